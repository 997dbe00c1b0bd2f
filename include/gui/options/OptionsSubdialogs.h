// The subdialogs the option pages open, and the folder properties reached by a
// folder's name.
#ifndef GUI_OPTIONSSUBDIALOGS_H
#define GUI_OPTIONSSUBDIALOGS_H

#include <wx/string.h>

class Profile;
class wxWindow;

/// The headers the message view shows, in their order; true when OK changed them.
bool ConfigureMsgViewHeaders(Profile *profile, wxWindow *parent);

/// The properties of the configured folder of that full name; a name without a
/// folder does nothing.
void ShowFolderPropertiesDialog(wxWindow *parent, const wxString& folderName);

#endif // GUI_OPTIONSSUBDIALOGS_H
