// The pieces of the native address book format that tests, fuzzers and the
// benchmark reach directly.
#ifndef ADB_ADBFILEFORMAT_H
#define ADB_ADBFILEFORMAT_H

#include <wx/string.h>

#include <vector>

class AdbDataProvider;

/// A nickname or group name as one key component: "%" and "/" percent-encoded.
wxString AdbEncodeName(const wxString& name);
wxString AdbDecodeName(const wxString& key);

/// An entry's value: fields 1 and later joined with ":", field 13 made of the
/// additional addresses.
wxString AdbFormatEntryValue(const std::vector<wxString>& fields,
                             const std::vector<wxString>& emails, bool emailsChanged);
/// The reverse: fields[0] is the nickname; warns of too many fields and of a
/// trailing backslash.
void AdbParseEntryValue(const wxString& value, const wxString& nickname,
                        std::vector<wxString>& fields, std::vector<wxString>& emails);

/// The file of a book name: an absolute path as it is, anything else in the
/// user's directory.
wxString AdbGetFullBookPath(const wxString& name);
/// Whether two paths name the same file once made absolute and normalised
/// (symbolic links resolved when the file exists); letter case counts.
bool AdbSameFile(const wxString& first, const wxString& second);

AdbDataProvider *AdbCreateFileProvider();
AdbDataProvider *AdbCreateDummyProvider();

#endif // ADB_ADBFILEFORMAT_H
