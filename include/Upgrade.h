// The start-up configuration check and the upgrade of settings written by older
// versions of the program.
#ifndef UPGRADE_H
#define UPGRADE_H

#include <wx/string.h>

class wxConfigBase;

/// The version stamped into a checked configuration.
#define ZM_CONFIG_VERSION "0.68.0"

/// Makes sure the configuration is usable by this version; false (after an error
/// message) means the program must not start.
bool CheckConfiguration();

/// Brings settings of the stored version up to date; false only for a version
/// that it refuses (written by a newer program). An empty version runs the
/// installation wizard instead.
bool Upgrade(const wxString& fromVersion);

/// The installation wizard: false only when it is running already. Without a
/// wizard installed it does nothing.
bool RunInstallWizard();

/// The windowed wizard that RunInstallWizard() runs; the one installed before.
typedef bool (*InstallWizardRunner)();
InstallWizardRunner RunInstallWizard_SetRunner(InstallWizardRunner runner);

/// Copies the entries of the group "from" of the source to the group "to" of
/// the destination (none: the configuration of the global profile), with the
/// subgroups when recursive. -1 when a typed value could not be copied, else 1
/// plus the texts written plus what the subgroups gave. A text is written as a
/// number only when it is the number's own canonical form, so "007" stays text.
int CopyEntries(wxConfigBase& source, const wxString& from, const wxString& to,
                bool recursive, wxConfigBase *dest = nullptr);

/// Converts the group at the configuration's current path and the folder
/// profiles below it to the layout without "ProfileType", "Template" and
/// "CustomHeaders" groups; other non-folder groups are removed.
void UpdateNonFolderProfiles(wxConfigBase& config);

/// The entries of the "Template" group of the current group become its own
/// entries "Template_<name>".
void UpdateTemplateGroup(wxConfigBase& config);

/// The "CustomHeaders/<kind>" groups of the current group become the entries
/// "CustomHeaders<kind>" (the names) and "CustomHeaders:<name>:<kind>".
void UpdateCustomHeaders(wxConfigBase& config);

/// Retrieves the settings synchronised through the configuration mailbox; true
/// when nothing was to be retrieved or retrieving succeeded.
bool RetrieveRemoteConfigSettings(bool ask = true);

/// Stores the settings synchronised through the configuration mailbox; true
/// when nothing had to be stored or storing succeeded.
bool SaveRemoteConfigSettings(bool ask = true);

#endif // UPGRADE_H
