// Delimited text import and export.
#include "modules/adb/AdbText.h"

#include "ZFile.h"
#include "adb/AdbModel.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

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
   long long size = -1, mtime = -1;
   FileState(filename, &size, &mtime);
   return size == m_size && mtime == m_mtimeNs;
}

bool AdbTextImporter::Open(const wxString& filename)
{
   m_filename = filename;
   m_size = m_mtimeNs = -1;
   FileState(filename, &m_size, &m_mtimeNs);
   m_lines.clear();
   wxArrayString lines;
   m_opened = AdbReadTextFileLines(filename, lines);
   // a blank line is no entry: it neither gets a made-up name nor ends the import
   for ( const wxString& line : lines )
      if ( !IsBlank(line) )
         m_lines.push_back(line);
   return m_opened;
}

bool AdbTextImporter::CanImport(const wxString& filename)
{
   if ( IsCurrent(filename) )
      return m_canImport;
   m_canImport = Open(filename) && (TestDelimiter('\t') || TestDelimiter(','));
   return m_canImport;
}

bool AdbTextImporter::StartImport(const wxString& filename)
{
   if ( IsCurrent(filename) )
      return m_opened;
   m_canImport = false;
   return Open(filename);
}

bool AdbTextImporter::TestDelimiter(wxUniChar c)
{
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
   if ( n == 0 || sum <= n )
      return false;
   const size_t average = sum / n, tolerance = average / 10;
   for ( size_t count : counts )
   {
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
      if ( m_delimiter != 0 && c == m_delimiter )
      {
         pos++;
         break;
      }
      if ( c == '"' )
      {
         const size_t end = line.find('"', pos + 1);
         if ( end == wxString::npos )
         {
            wxLogDebug("AdbTextImporter: unterminated quote.");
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
   while ( pos < line.length() )
      fields.push_back(SplitField(line, pos, &pos));
   return fields.size();
}

size_t AdbTextImporter::GetEntryNames(const wxString& path, wxArrayString& names) const
{
   if ( !path.empty() )
      return 0;
   wxCHECK_MSG( m_opened, 0, "forgot to call StartImport?" );
   names.clear();
   names.reserve(m_lines.size());
   for ( const wxString& line : m_lines )
      names.push_back(SplitField(line, 0));
   return m_lines.size();
}

bool AdbTextImporter::ImportEntry(const wxString&, size_t index, AdbEntry *entry)
{
   wxCHECK_MSG( entry && index < m_lines.size(), false, "no such entry to import" );
   wxArrayString fields;
   if ( !SplitLine(m_lines[index], fields) )
      return false;
   for ( const auto& c : gs_columns )
      if ( c.column <= fields.size() )
         entry->SetField(c.field, fields[c.column - 1]);
   return true;
}

// ----------------------------------------------------------------------------
// export
// ----------------------------------------------------------------------------

namespace
{
// the value as one piece of one line: line ends and backslashes are written
// as "\n", "\r" and "\\", a one-character delimiter as "\" and itself
void AppendValue(std::string& out, const wxString& value, const wxString& delimiter)
{
   const bool single = delimiter.length() == 1;
   wxString escaped;
   escaped.reserve(value.length());
   for ( wxUniChar c : value )
   {
      if ( c == '\n' )
         escaped += "\\n";
      else if ( c == '\r' )
         escaped += "\\r";
      else if ( c == '\\' )
         escaped += "\\\\";
      else
      {
         if ( single && c == delimiter[0] )
            escaped += '\\';
         escaped += c;
      }
   }
   const wxScopedCharBuffer utf8 = escaped.utf8_str();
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
   for ( const AdbEntryGroup *g = entry.GetGroup(); g; g = g->GetGroup() )
   {
      if ( !path.empty() && !path.EndsWith(sep) )
         path += sep;
      path += g->GetName();
   }
   if ( !path.empty() && !path.EndsWith(sep) )
      path += sep;
   const wxScopedCharBuffer start = path.utf8_str();
   out.append(start.data(), start.length());

   const wxScopedCharBuffer delim = delimiter.utf8_str();
   for ( size_t n = 0; n < AdbField_Max; n++ )
   {
      wxString value;
      entry.GetField(n, &value);
      AppendValue(out, value, delimiter);
      out.append(delim.data(), delim.length());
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
   std::string out;
   const bool made = DoExportGroup(group, out, delimiter);
   return AdbWriteExportFile(made, filename, out);
}

bool AdbTextExporter::AskDestination(const wxString&, wxString *, wxString *)
{
   return false;
}

bool AdbTextExporter::Export(const AdbEntryGroup& group, const wxString& destination)
{
   const wxString proposed = destination.empty() ? group.GetDescription() + ".txt"
                                                 : destination;
   wxString filename, delimiter;
   if ( !AskDestination(proposed, &filename, &delimiter) )
      return false;
   return ExportToFile(group, filename, delimiter);
}
