// The subdialogs the option pages open that other parts of the program will
// supply, and the folder properties reached by a folder's name.
#ifndef GUI_OPTIONSSUBDIALOGS_H
#define GUI_OPTIONSSUBDIALOGS_H

#include <wx/string.h>

class Profile;
class wxWindow;

// until its dialog comes this records the call (StandinCalls()) and answers
// what OptionsStandinAnswer() holds, false unless a test says otherwise
bool ConfigureTemplates(Profile *profile, wxWindow *parent);
bool& OptionsStandinAnswer();

/// The headers the message view shows, in their order; true when OK changed them.
bool ConfigureMsgViewHeaders(Profile *profile, wxWindow *parent);

/// The properties of the configured folder of that full name; a name without a
/// folder does nothing.
void ShowFolderPropertiesDialog(wxWindow *parent, const wxString& folderName);

#endif // GUI_OPTIONSSUBDIALOGS_H
