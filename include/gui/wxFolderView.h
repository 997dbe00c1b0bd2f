// The view of one open folder and the frames that show it.
#ifndef GUI_WXFOLDERVIEW_H
#define GUI_WXFOLDERVIEW_H

class wxWindow;
class ZFolder;

/// Opens the configured folder in a new folder-view frame; false when it cannot.
bool OpenFolderViewFrame(ZFolder *folder, wxWindow *parent, bool readOnly = false);

#endif // GUI_WXFOLDERVIEW_H
