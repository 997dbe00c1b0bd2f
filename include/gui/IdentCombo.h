// The identity choice of the main frame's tool bar.
#ifndef GUI_IDENTCOMBO_H
#define GUI_IDENTCOMBO_H

class wxChoice;
class wxWindow;

/// A choice (id 4998) of "Default" and the configured identities; null when
/// there is none.
wxChoice *CreateIdentCombo(wxWindow *parent);

#endif // GUI_IDENTCOMBO_H
