// The filter rule dialogs: one rule in condition rows or as program text, all
// stored rules, the ordered rules of one folder, the rules filing into a
// folder, and a quick rule made from a message.
#ifndef GUI_FILTERDIALOGS_H
#define GUI_FILTERDIALOGS_H

#include "FilterLists.h"
#include "Profile.h"

#include <wx/string.h>

class ConfigSource;
class ZFilterDesc;
class ZFolder;
class wxWindow;

/// Edits the desc, which holds the edited rule afterwards; true when the
/// dialog ended with OK and the rule changed.
bool ShowOneFilterDialog(ZFilterDesc *desc, wxWindow *parent);

/// Edits the stored rule; true when it changed and was stored.
bool EditFilter(const wxString& name, wxWindow *parent, ConfigSource *source = nullptr);
/// Makes and stores a new rule; its name, or empty when nothing was stored.
wxString CreateNewFilter(wxWindow *parent, ConfigSource *source = nullptr);

/// Writes the profile into the source (none: where it writes anyway) for its
/// lifetime.
using ConfigSourceWriteChange = WriteSourceGuard;

/// All rules; true when the dialog ended with OK after any change.
bool ConfigureAllFilters(wxWindow *parent);
/// The rules the folder uses, in order; true when OK changed the list.
bool ConfigureFiltersForFolder(ZFolder *folder, wxWindow *parent);
/// The simple rules copying or moving into the folder, in a list of their own;
/// false (with a status message) when there are none.
bool FindFiltersForFolder(ZFolder *folder, wxWindow *parent);

/// A rule looking for the message's sender, subject or recipients, put first
/// in the folder's list; true when a rule was stored.
bool CreateQuickFilter(ZFolder *folder, const wxString& from, const wxString& subject,
                       const wxString& to, wxWindow *parent);

#endif // GUI_FILTERDIALOGS_H
