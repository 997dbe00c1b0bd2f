// What the importers of other mail programs share: their files read as lines,
// each line that can't be text refused with its reason, "name=value" lines, and
// the options written with every failure reported.
#ifndef MODULES_IMPORT_IMPORTFILES_H
#define MODULES_IMPORT_IMPORTFILES_H

#include <wx/string.h>

#include <string>
#include <vector>

class ZFolder;

/// The longest line an importer reads; a longer one is refused.
const size_t ImportMaxLineLength = 64 * 1024;

/// One line of an imported file.
struct ImportLine
{
   wxString text;
   /// Why the line can't be read (untranslated), or null.
   const char *refusal = nullptr;
   /// Whether it begins with a space or a tab.
   bool indented = false;
};

/// How a line that is not UTF-8 is read.
enum ImportEncoding
{
   /// refused
   ImportEncoding_UTF8,
   /// each byte one ISO 8859-1 character
   ImportEncoding_UTF8OrLatin1
};

/// The lines of a file's bytes: cut at LF, a CR before it dropped, no line
/// after a final LF. A line holding a NUL, one longer than ImportMaxLineLength
/// and, unless the encoding falls back to Latin-1, one that is not UTF-8 come
/// with their refusal and no text.
std::vector<ImportLine> ImportSplitLines(const std::string& bytes,
                                         ImportEncoding encoding = ImportEncoding_UTF8);

/// The lines of the file; false, saying nothing, when it can't be read.
bool ImportReadLines(const wxString& path, std::vector<ImportLine> *lines,
                     ImportEncoding encoding = ImportEncoding_UTF8);

/// "name=value" cut at the first "=", neither part trimmed; false without "=".
bool ImportSplitAssignment(const wxString& line, wxString *name, wxString *value);

/// The whole text as a base-10 number of digits only; false for anything else.
bool ImportParseUnsigned(const wxString& text, unsigned long *number);

/// The home directory, without a final "/".
wxString ImportHomeDir();

/// Writes an option of the application's profile: on success the message, on
/// failure the warning "Failed to write '%s' entry to profile" with the key
/// instead; the write's result.
bool ImportWriteOption(const wxString& key, const wxString& value, const wxString& message);
bool ImportWriteOption(const wxString& key, long value, const wxString& message);

/// A folder name from an imported file as the folder tree's name below the
/// import's parent: true when it can be one, else the warning naming the
/// folder and why it is refused.
bool ImportCheckFolderName(const wxString& progName, const wxString& name);

/// The folder-tree event announcing folders made below the parent (none: the
/// root).
void ImportAnnounceFolders(ZFolder *parent);

#endif // MODULES_IMPORT_IMPORTFILES_H
