// Eudora for Windows' nickname file: "alias" lines, each perhaps followed by a
// "note" line of tagged values, beside a table-of-contents file.
#ifndef MODULES_ADB_ADBEUDORA_H
#define MODULES_ADB_ADBEUDORA_H

#include "AdbImporter.h"

#include <vector>

class AdbEudoraImporter : public AdbImporter
{
public:
   explicit AdbEudoraImporter(ZInterface *zif = nullptr) : AdbImporter(zif) { }

   bool CanImport(const wxString& filename) override;
   wxString GetDefaultFilename() const override { return wxString(); }
   bool StartImport(const wxString& filename) override;
   size_t GetEntryNames(const wxString& path, wxArrayString& names) const override;
   size_t GetGroupNames(const wxString&, wxArrayString& names) const override
      { names.clear(); return 0; }
   bool ImportEntry(const wxString& path, size_t index, AdbEntry *entry) override;

   /// Why the file can't be Eudora's (its name, the table of contents that
   /// must lie beside it), or "" when it can.
   static wxString CheckFile(const wxString& filename);
   /// Whether the line is an alias line; its nickname, and the entry filled
   /// from it and its note line when one is given.
   bool ParseEudoraAdbEntry(size_t line, wxString *nickname, AdbEntry *entry = nullptr) const;
   /// Reads the tag of the line starting at the position (an opening angle
   /// bracket) into the entry; false when it is incomplete.
   bool ParseTagValue(const wxString& line, size_t *pos, AdbEntry *entry) const;

   ADB_MODULE_DECLARE();

protected:
   ~AdbEudoraImporter() override { }

private:
   wxString m_filename;
   wxArrayString m_lines;
   mutable std::vector<size_t> m_aliasLines;
};

#endif // MODULES_ADB_ADBEUDORA_H
