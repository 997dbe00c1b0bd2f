// The address book editor window.
#ifndef GUI_ADBFRAME_H
#define GUI_ADBFRAME_H

class wxFrame;

/// Opens the address book editor.
void ShowAdbFrame(wxFrame *parent);

#endif // GUI_ADBFRAME_H
