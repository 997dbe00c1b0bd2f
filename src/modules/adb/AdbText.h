// Delimited text: the importer of comma- or TAB-separated files with one entry
// per line, and the exporter that writes a book as one line per entry.
#ifndef MODULES_ADB_ADBTEXT_H
#define MODULES_ADB_ADBTEXT_H

#include "AdbExporter.h"
#include "AdbImporter.h"

#include <map>
#include <string>
#include <vector>

class AdbTextImporter : public AdbImporter
{
public:
   explicit AdbTextImporter(ZInterface *zif = nullptr) : AdbImporter(zif) { }

   bool CanImport(const wxString& filename) override;
   wxString GetDefaultFilename() const override { return wxString(); }
   bool StartImport(const wxString& filename) override;
   size_t GetEntryNames(const wxString& path, wxArrayString& names) const override;
   /// Groups come only in the exporter's own lines.
   size_t GetGroupNames(const wxString& path, wxArrayString& names) const override;
   bool ImportEntry(const wxString& path, size_t index, AdbEntry *entry) override;

   /// Whether the current file uses the character as delimiter consistently
   /// over its first lines; it then becomes the delimiter.
   bool TestDelimiter(wxUniChar c);
   /// The value of the field of the line starting at the position; the
   /// out-position is set past the field's delimiter, or to the line end.
   wxString SplitField(const wxString& line, size_t pos, size_t *next = nullptr) const;
   /// The fields of the line; their number.
   size_t SplitLine(const wxString& line, wxArrayString& fields) const;

   wxUniChar GetDelimiter() const { return m_delimiter; }
   /// Whether the file is one the exporter wrote, with its groups.
   bool IsExported() const { return m_exported; }
   /// The lines that hold entries (blank ones are none).
   const std::vector<wxString>& GetLines() const { return m_lines; }

   ADB_MODULE_DECLARE();

protected:
   ~AdbTextImporter() override { }

private:
   bool Open(const wxString& filename);
   bool DetectExported();
   bool ImportExported(const wxString& path, size_t index, AdbEntry *entry);
   /// Whether the file is the current one as it was read.
   bool IsCurrent(const wxString& filename) const;

   wxString m_filename;
   // the file as it was when read: a changed file is read again
   long long m_size = -1, m_mtimeNs = -1;
   std::vector<wxString> m_lines;
   bool m_opened = false;
   wxUniChar m_delimiter = 0;   // 0: none, a line is one field
   bool m_canImport = false;

   // a file the exporter wrote: its lines carry all fields and the groups
   bool m_exported = false;
   std::vector<wxString> m_paths, m_names;   // of each line
   std::map<wxString, std::vector<size_t>> m_entriesAt;
   std::map<wxString, std::vector<wxString>> m_groupsAt;
};

class AdbTextExporter : public AdbExporter
{
public:
   explicit AdbTextExporter(ZInterface *zif = nullptr) : AdbExporter(zif) { }

   bool ExportEntry(const AdbEntry&, const wxString&) override { return false; }
   bool Export(const AdbEntryGroup& group, const wxString& destination) override;

   /// Writes the group to the file (replacing it as a whole) with the message
   /// of success or the error "Export failed.".
   bool ExportToFile(const AdbEntryGroup& group, const wxString& filename,
                     const wxString& delimiter);

   /// The lines of everything below the group, subgroups first.
   static bool DoExportGroup(const AdbEntryGroup& group, std::string& out,
                             const wxString& delimiter);
   /// The line of the entry: its group path, then its 34 fields, each
   /// followed by the delimiter.
   static bool DoExportEntry(const AdbEntry& entry, std::string& out,
                             const wxString& delimiter);

   ADB_MODULE_DECLARE();

protected:
   ~AdbTextExporter() override { }

   /// The file and delimiter the user chose for the proposed file name; false
   /// when cancelled. Without windows there is nobody to ask.
   virtual bool AskDestination(const wxString& proposed, wxString *filename,
                               wxString *delimiter);
};

#endif // MODULES_ADB_ADBTEXT_H
