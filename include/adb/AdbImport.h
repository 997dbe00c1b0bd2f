// Copying an address book of another program into the system's own model: an
// importer module reads the file, the driver walks its tree of groups and
// entries and makes the same in the target group.
#ifndef ADB_ADBIMPORT_H
#define ADB_ADBIMPORT_H

#include <wx/string.h>

class AdbEntryGroup;
class AdbImporter;

/// The importer to use for the file, with a new reference: with none given,
/// the first module that recognises the file; a given one that does not is
/// used only when the user says so (the last error is -1 when not). None when
/// no importer applies.
AdbImporter *AdbChooseImporter(const wxString& filename, AdbImporter *importer = nullptr);

/// Starts the import and imports the whole tree into the group; the error text
/// is set when the importer can't start.
bool AdbDoImport(const wxString& filename, AdbEntryGroup *group, AdbImporter *importer,
                 wxString *errmsg = nullptr);

/// Imports the entries and then the groups at the importer's path into the
/// group, stopping at the first failure (what was made so far stays).
bool AdbImportGroup(AdbImporter *importer, AdbEntryGroup *group, const wxString& path);

/// Imports the file into an existing group; none detects the importer.
bool AdbImport(const wxString& filename, AdbEntryGroup *group,
               AdbImporter *importer = nullptr);

/// Imports the file into a new native book of that name, saves it and hands it
/// to the address book editor; an empty description keeps the book's own.
bool AdbImportToNativeBook(const wxString& filename, const wxString& adbname,
                           const wxString& desc = wxString(),
                           AdbImporter *importer = nullptr);

#endif // ADB_ADBIMPORT_H
