// Delimited text import and export.
#include "modules/adb/AdbText.h"

#include "ZFile.h"
#include "adb/AdbModel.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

// Imports and exports address books as delimited text. The importer knows two kinds of file: lines
// the exporter wrote, with all fields and the group path, and plain TAB or comma tables, of which
// fixed columns are read. Open loads the lines and lets DetectExported look for the first kind;
// CanImport tries delimiters for the second. The listing and import methods then branch on
// m_exported. DoExportEntry and DetectExported have to agree on the separator, the escapes and the
// number of fields, so change them together.
ADB_MODULE_DEFINE(AdbTextImporter, "AdbTextImporter", ADB_IMPORTER_INTERFACE,
                  wxTRANSLATE("Comma/TAB separated values"));
ADB_MODULE_DEFINE(AdbTextExporter, "AdbTextExporter", ADB_EXPORTER_INTERFACE,
                  wxTRANSLATE("Simple text format"));

// ----------------------------------------------------------------------------
// import
// ----------------------------------------------------------------------------

namespace
{
// the columns of a line (from 1) and the fields they fill
const struct
{
   // Columns 2 and 9 fill no field; ImportEntry reports their contents as dropped.
   size_t column;
   int field;
} gs_columns[] =
{
   { 1, AdbField_FullName },
   { 3, AdbField_FirstName },
   { 4, AdbField_Comments },
   { 5, AdbField_H_City },
   { 6, AdbField_H_Locality },
   { 7, AdbField_EMail },
   { 8, AdbField_Title },
   { 10, AdbField_H_Street },
   { 11, AdbField_H_Postcode },
   { 12, AdbField_H_Country },
   { 13, AdbField_O_Phone },
   { 14, AdbField_H_Fax },
   { 15, AdbField_H_Phone },
};

// Only spaces and TABs count, and an empty line is blank too. A line of nothing but TAB delimiters
// therefore holds no entry.
bool IsBlank(const wxString& line)
{
   for ( wxUniChar c : line )
      if ( c != ' ' && c != '\t' )
         return false;
   return true;
}
} // namespace

namespace
{
// On failure the outputs are left alone, so callers set them to -1 beforehand. The time is one
// number in nanoseconds: 2 s and 5 ns give 2000000005.
bool FileState(const wxString& filename, long long *size, long long *mtimeNs)
{
   struct stat st;
   if ( stat(filename.fn_str(), &st) != 0 )
      return false;
   *size = st.st_size;
   *mtimeNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
   return true;
}
} // namespace

bool AdbTextImporter::IsCurrent(const wxString& filename) const
{
   if ( filename.empty() || filename != m_filename )
      return false;
   // A file that could not be examined when it was opened and still cannot be compares equal with
   // -1 on both sides, and its earlier answer stands.
   long long size = -1, mtime = -1;
   FileState(filename, &size, &mtime);
   return size == m_size && mtime == m_mtimeNs;
}

namespace
{
// The fields of a line of the exporter's format, still escaped: each one is
// followed by the delimiter, which a backslash makes an ordinary character.
std::vector<wxString> SplitEscaped(const wxString& line, wxUniChar delimiter,
                                   bool *endsWithDelimiter = nullptr)
{
   std::vector<wxString> fields;
   wxString field;
   bool ended = false;
   for ( size_t n = 0; n < line.length(); n++ )
   {
      const wxUniChar c = line[n];
      ended = false;
      // The backslash is kept, because the first field is split a second time at the group
      // separator and may be unescaped only after that. With ';' the line "a\;b;c;" gives "a\;b"
      // and "c".
      if ( c == '\\' && n + 1 < line.length() )
      {
         field += c;
         field += line[++n];
      }
      else if ( c == delimiter )
      {
         fields.push_back(field);
         field.clear();
         ended = true;
      }
      else
         field += c;
   }
   // Text after the last delimiter is a field of its own. An empty line gives one empty field, so
   // the result has at least one element, which DetectExported relies on.
   if ( !ended )
      fields.push_back(field);
   if ( endsWithDelimiter )
      *endsWithDelimiter = ended;
   return fields;
}

// Undoes Escaped: "\n" and "\r" become line ends, and any other character after a backslash stands
// for itself. A lone backslash at the end is kept.
wxString Unescaped(const wxString& value)
{
   wxString text;
   text.reserve(value.length());
   for ( size_t n = 0; n < value.length(); n++ )
   {
      wxUniChar c = value[n];
      if ( c == '\\' && n + 1 < value.length() )
      {
         c = value[++n];
         if ( c == 'n' )
            c = '\n';
         else if ( c == 'r' )
            c = '\r';
      }
      text += c;
   }
   return text;
}
} // namespace

// Whether every line is one the exporter wrote: all its fields, each ended by
// the same single-character delimiter.
bool AdbTextImporter::DetectExported()
{
   m_exported = false;
   m_paths.clear();
   m_names.clear();
   m_entriesAt.clear();
   m_groupsAt.clear();
   if ( m_lines.empty() || m_lines[0].empty() )
      return false;

   // The exporter ends each field with the delimiter, the last one too, so the last character of a
   // line gives it away.
   const wxUniChar delimiter = m_lines[0].Last();
   // Must be chosen as in DoExportEntry: '/' unless that is the delimiter itself.
   const wxUniChar sep = delimiter == '/' ? '0' : '/';
   for ( const wxString& line : m_lines )
   {
      bool ended = false;
      const std::vector<wxString> fields = SplitEscaped(line, delimiter, &ended);
      if ( !ended || fields.size() != AdbField_Max )
         return false;

      // the first field is the group path, innermost group first, and the
      // entry's name
      std::vector<wxString> parts = SplitEscaped(fields[0], sep);
      wxString path;
      // The last part is the entry's name and is left out; the rest is walked backwards, from the
      // outermost group in. "team/office/Bob" gives the path "/office/team" and the name "Bob".
      for ( size_t n = parts.size() - 1; n-- > 0; )
      {
         const wxString group = Unescaped(parts[n]);
         if ( group.empty() )
            continue;
         // no name the book could hold: not a line of ours
         if ( group.find('/') != wxString::npos )
         {
            m_groupsAt.clear();
            m_entriesAt.clear();
            m_paths.clear();
            m_names.clear();
            return false;
         }
         std::vector<wxString>& groups = m_groupsAt[path];
         // Many entries share a group, but it is to be listed once, in the order of first
         // appearance.
         if ( std::find(groups.begin(), groups.end(), group) == groups.end() )
            groups.push_back(group);
         path += "/" + group;
      }
      // The size before the push is the number of this line, so m_paths, m_names and m_lines share
      // one index.
      m_entriesAt[path].push_back(m_paths.size());
      m_paths.push_back(path);
      m_names.push_back(Unescaped(parts.back()));
   }
   m_exported = true;
   m_delimiter = delimiter;
   return true;
}

bool AdbTextImporter::Open(const wxString& filename)
{
   m_filename = filename;
   m_size = m_mtimeNs = -1;
   // Taken before the file is read: if it changes meanwhile, the stored state is the older one and
   // IsCurrent will notice.
   FileState(filename, &m_size, &m_mtimeNs);
   m_lines.clear();
   wxArrayString lines;
   m_opened = AdbReadTextFileLines(filename, lines);
   // a blank line is no entry: it neither gets a made-up name nor ends the import
   for ( const wxString& line : lines )
      if ( !IsBlank(line) )
         m_lines.push_back(line);
   // Works on the filtered lines, so blank ones do not spoil the detection.
   DetectExported();
   return m_opened;
}

bool AdbTextImporter::CanImport(const wxString& filename)
{
   if ( IsCurrent(filename) )
      return m_canImport;
   // The order matters, as the first test that succeeds fixes the delimiter. An exported file has
   // already brought its own, and TAB goes before the comma, which is common inside ordinary text.
   m_canImport = Open(filename) &&
                 (m_exported || TestDelimiter('\t') || TestDelimiter(','));
   return m_canImport;
}

bool AdbTextImporter::StartImport(const wxString& filename)
{
   if ( IsCurrent(filename) )
      return m_opened;
   // The answer belonged to the previous file and must not be given for this one.
   m_canImport = false;
   return Open(filename);
}

bool AdbTextImporter::TestDelimiter(wxUniChar c)
{
   // At most the first ten lines are judged; the characters are counted even inside quotes.
   const size_t n = std::min<size_t>(10, m_lines.size());
   std::vector<size_t> counts(n);
   size_t sum = 0;
   for ( size_t i = 0; i < n; i++ )
   {
      for ( wxUniChar ch : m_lines[i] )
         if ( ch == c )
            counts[i]++;
      sum += counts[i];
   }
   // Asks for more than one delimiter per line on average, so ten lines with one comma each are
   // refused. Without lines it also returns before the division by n.
   if ( n == 0 || sum <= n )
      return false;
   // Both divisions round down. Below an average of 10 the tolerance is 0 and every line must have
   // the same count; at 20 it is 2, so 18 to 22 pass.
   const size_t average = sum / n, tolerance = average / 10;
   for ( size_t count : counts )
   {
      // The counts are unsigned, so the smaller is subtracted from the larger.
      const size_t diff = count > average ? count - average : average - count;
      if ( diff > tolerance )
         return false;
   }
   m_delimiter = c;
   return true;
}

wxString AdbTextImporter::SplitField(const wxString& line, size_t pos, size_t *next) const
{
   wxString value;
   const size_t len = line.length();
   while ( pos < len )
   {
      const wxUniChar c = line[pos];
      // With delimiter 0 nothing splits the line and it is read as one field.
      if ( m_delimiter != 0 && c == m_delimiter )
      {
         pos++;
         break;
      }
      // A quoted part may stand anywhere in the field. Its quotes are dropped and delimiters
      // within it are plain text: from "Doe, Joe",x the value is Doe, Joe and the next position is
      // 11, at the x.
      if ( c == '"' )
      {
         const size_t end = line.find('"', pos + 1);
         if ( end == wxString::npos )
         {
            wxLogDebug("AdbTextImporter: unterminated quote.");
            // Without a closing quote the rest of the line belongs to the field.
            value += line.substr(pos + 1);
            pos = len;
            break;
         }
         value += line.substr(pos + 1, end - pos - 1);
         pos = end + 1;
         continue;
      }
      value += c;
      pos++;
   }
   if ( next )
      *next = pos;
   return value;
}

size_t AdbTextImporter::SplitLine(const wxString& line, wxArrayString& fields) const
{
   fields.clear();
   size_t pos = 0;
   // Each round uses up at least one character, so the loop ends. A delimiter at the very end adds
   // no empty field: "a,b," has two.
   while ( pos < line.length() )
      fields.push_back(SplitField(line, pos, &pos));
   return fields.size();
}

size_t AdbTextImporter::GetEntryNames(const wxString& path, wxArrayString& names) const
{
   if ( m_exported )
   {
      names.clear();
      // The position of a name in this list is the index ImportExported expects; both go through
      // m_entriesAt.
      const auto it = m_entriesAt.find(path);
      if ( it != m_entriesAt.end() )
         for ( size_t n : it->second )
            names.push_back(m_names[n]);
      return names.size();
   }
   // A plain table has no groups, so only the empty path has entries.
   if ( !path.empty() )
      return 0;
   wxCHECK_MSG( m_opened, 0, "forgot to call StartImport?" );
   names.clear();
   names.reserve(m_lines.size());
   // One name per line, taken from the first column, so an index is also the number of the line in
   // m_lines.
   for ( const wxString& line : m_lines )
      names.push_back(SplitField(line, 0));
   return m_lines.size();
}

size_t AdbTextImporter::GetGroupNames(const wxString& path, wxArrayString& names) const
{
   names.clear();
   const auto it = m_groupsAt.find(path);
   // The flag is tested as well because detection may have recorded groups before a later line
   // turned the file down.
   if ( m_exported && it != m_groupsAt.end() )
      for ( const wxString& group : it->second )
         names.push_back(group);
   return names.size();
}

bool AdbTextImporter::ImportExported(const wxString& path, size_t index, AdbEntry *entry)
{
   const auto it = m_entriesAt.find(path);
   wxCHECK_MSG( entry && it != m_entriesAt.end() && index < it->second.size(), false,
                "no such entry to import" );
   const std::vector<wxString> fields = SplitEscaped(m_lines[it->second[index]],
                                                     m_delimiter);
   // the name is the entry's already
   for ( size_t n = AdbField_NickName + 1; n < fields.size() && n < AdbField_Max; n++ )
   {
      const wxString value = Unescaped(fields[n]);
      if ( n != AdbField_OtherEMails )
      {
         entry->SetField(n, value);
         continue;
      }
      // The further addresses were written as one value with line ends between them, which
      // Unescaped has restored. The '\0' switches off the escape character of wxSplit, so a
      // backslash in an address is not interpreted.
      for ( const wxString& address : wxSplit(value, '\n', '\0') )
         if ( !address.empty() )
            entry->AddEMail(address);
   }
   return true;
}

bool AdbTextImporter::ImportEntry(const wxString& path, size_t index, AdbEntry *entry)
{
   if ( m_exported )
      return ImportExported(path, index, entry);

   wxCHECK_MSG( entry && index < m_lines.size(), false, "no such entry to import" );
   wxArrayString fields;
   if ( !SplitLine(m_lines[index], fields) )
      return false;
   // Short lines are fine: with 7 columns, only the fields up to the e-mail address are set and
   // the others are not touched.
   for ( const auto& c : gs_columns )
      if ( c.column <= fields.size() )
         entry->SetField(c.field, fields[c.column - 1]);
   // the columns no field is read from
   for ( size_t n = 0; n < fields.size(); n++ )
   {
      const size_t column = n + 1;
      // Looks the column up in the table itself, so a column added there is no longer reported as
      // dropped.
      const bool read = std::any_of(std::begin(gs_columns), std::end(gs_columns),
                                    [column](const auto& c) { return c.column == column; });
      if ( !read && !fields[n].empty() )
         NoteDropped(wxString::Format(_("column %lu"), static_cast<unsigned long>(column)));
   }
   return true;
}

// ----------------------------------------------------------------------------
// export
// ----------------------------------------------------------------------------

namespace
{
// the value as one piece of one line: line ends and backslashes are written
// as "\n", "\r" and "\\", a one-character delimiter (and the group path's
// separator, in names) as "\" and itself
wxString Escaped(const wxString& value, const wxString& delimiter, wxUniChar sep = 0)
{
   // Only a delimiter of one character can be masked by a single backslash.
   const bool single = delimiter.length() == 1;
   wxString escaped;
   escaped.reserve(value.length());
   for ( wxUniChar c : value )
   {
      // Line ends must go, as one entry is one line in the file. With ';' the value a;b\c becomes
      // a\;b\\c, from which Unescaped restores the original.
      if ( c == '\n' )
         escaped += "\\n";
      else if ( c == '\r' )
         escaped += "\\r";
      else if ( c == '\\' )
         escaped += "\\\\";
      else
      {
         if ( (single && c == delimiter[0]) || (sep != 0 && c == sep) )
            escaped += '\\';
         escaped += c;
      }
   }
   return escaped;
}

// Appends by the length of the converted buffer, since a character may take several bytes in
// UTF-8.
void AppendUtf8(std::string& out, const wxString& text)
{
   const wxScopedCharBuffer utf8 = text.utf8_str();
   out.append(utf8.data(), utf8.length());
}
} // namespace

bool AdbTextExporter::DoExportEntry(const AdbEntry& entry, std::string& out,
                                    const wxString& delimiter)
{
   // the groups from the entry's outwards; "/" cannot separate them when it
   // is the delimiter
   const wxString sep = delimiter == "/" ? "0" : "/";
   wxString path;
   // Set when a group without a name has just been passed: the separator before it is already
   // written, and a second one is not wanted. For "team" in "office" below an unnamed root the
   // path is "team/office/".
   bool endsWithSep = false;
   for ( const AdbEntryGroup *g = entry.GetGroup(); g; g = g->GetGroup() )
   {
      if ( !path.empty() && !endsWithSep )
         path += sep;
      // A separator within a group name is escaped, or it would be read back as a border between
      // two groups.
      const wxString name = Escaped(g->GetName(), delimiter, sep[0]);
      path += name;
      endsWithSep = name.empty() && !path.empty();
   }
   if ( !path.empty() && !endsWithSep )
      path += sep;
   // No delimiter follows the path, so the first field value continues the same column. That keeps
   // the number of columns at AdbField_Max, which DetectExported checks.
   AppendUtf8(out, path);

   for ( size_t n = 0; n < AdbField_Max; n++ )
   {
      wxString value;
      entry.GetField(n, &value);
      // the additional addresses, one a line
      if ( n == AdbField_OtherEMails )
      {
         value.clear();
         for ( size_t k = 0; k < entry.GetEMailCount(); k++ )
         {
            wxString address;
            entry.GetEMail(k, &address);
            if ( k )
               value += '\n';
            value += address;
         }
      }
      // Only the name needs the separator escaped, because just the column it shares with the path
      // is split at it.
      AppendUtf8(out, Escaped(value, delimiter, n == AdbField_NickName ? sep[0] : wxUniChar(0)));
      // Written after the last field too; DetectExported reads the delimiter from there.
      AppendUtf8(out, delimiter);
   }
   out += '\n';
   return true;
}

bool AdbTextExporter::DoExportGroup(const AdbEntryGroup& group, std::string& out,
                                    const wxString& delimiter)
{
   return AdbForEachEntryBelow(group, [&](const AdbEntry& entry) {
      return DoExportEntry(entry, out, delimiter);
   });
}

bool AdbTextExporter::ExportToFile(const AdbEntryGroup& group, const wxString& filename,
                                   const wxString& delimiter)
{
   // The whole text is built in memory first, and the writer is told whether that worked.
   std::string out;
   const bool made = DoExportGroup(group, out, delimiter);
   return AdbWriteExportFile(made, filename, out);
}

bool AdbTextExporter::AskDestination(const wxString&, wxString *, wxString *)
{
   // An exporter without an override has nobody to ask, so Export returns false and no file is
   // written.
   return false;
}

bool AdbTextExporter::Export(const AdbEntryGroup& group, const wxString& destination)
{
   // Only a proposal: the file written is the one AskDestination returns.
   const wxString proposed = destination.empty() ? group.GetDescription() + ".txt"
                                                 : destination;
   wxString filename, delimiter;
   if ( !AskDestination(proposed, &filename, &delimiter) )
      return false;
   return ExportToFile(group, filename, delimiter);
}
