// The dialogs the folder view opens: sorting, threading, the columns and the
// server's subfolders.
#ifndef GUI_FOLDERVIEWDIALOGS_H
#define GUI_FOLDERVIEWDIALOGS_H

#include <wx/arrstr.h>
#include <wx/dynarray.h>

class wxWindow;
class MailFolder;
class Profile;
class ZFolder;

/// The sorting dialog; true when it wrote into the profile.
bool ConfigureSortOrder(Profile *profile, wxWindow *parent);
/// The threading dialog; true when it wrote into the profile.
bool ConfigureThreading(Profile *profile, wxWindow *parent);
/// The columns dialog over the names (in order), their check marks and widths;
/// an empty widths array on return means "reset to the defaults".
bool ShowFolderViewColumnDialog(const wxString& folderName, wxArrayString *names,
                                wxArrayInt *checked, wxArrayInt *widths,
                                bool *asDefault, wxWindow *parent);
/// Creates every mailbox of the server below the folder; how many were added.
long AddAllSubfoldersToTree(ZFolder *folder, MailFolder *mf);

#endif // GUI_FOLDERVIEWDIALOGS_H
