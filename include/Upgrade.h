// The start-up configuration check and the upgrade of settings written by older
// versions of the program.
#ifndef UPGRADE_H
#define UPGRADE_H

#include <wx/string.h>

/// The version stamped into a checked configuration.
#define ZM_CONFIG_VERSION "0.68.0"

/// Makes sure the configuration is usable by this version; false (after an error
/// message) means the program must not start.
bool CheckConfiguration();

/// Brings settings of the stored version up to date; false only for a version
/// that it refuses (written by a newer program).
bool Upgrade(const wxString& fromVersion);

/// Stores the settings synchronised through the configuration mailbox; true
/// when nothing had to be stored or storing succeeded.
bool SaveRemoteConfigSettings(bool ask = true);

#endif // UPGRADE_H
