// vCards: the importer of every card of a .vcf file, and the exporter that
// writes one entry as a card or a whole group as a tree of card files.
#ifndef MODULES_ADB_ADBVCARD_H
#define MODULES_ADB_ADBVCARD_H

#include "AdbExporter.h"
#include "AdbImporter.h"
#include "adb/VCard.h"

#include <set>
#include <vector>

class AdbVCardImporter : public AdbImporter
{
public:
   explicit AdbVCardImporter(ZInterface *zif = nullptr) : AdbImporter(zif) { }

   bool CanImport(const wxString& filename) override;
   wxString GetDefaultFilename() const override { return wxString(); }
   bool StartImport(const wxString& filename) override { return CanImport(filename); }
   size_t GetEntryNames(const wxString& path, wxArrayString& names) const override;
   size_t GetGroupNames(const wxString&, wxArrayString& names) const override
      { names.clear(); return 0; }
   bool ImportEntry(const wxString& path, size_t index, AdbEntry *entry) override;

   /// Fills the entry from the card.
   void CardToEntry(const wxVCard& card, AdbEntry *entry);

   ADB_MODULE_DECLARE();

protected:
   ~AdbVCardImporter() override { Release(); }

private:
   void Release();

   wxString m_filename;
   ArrayCards m_cards;
   mutable std::vector<size_t> m_positions;
};

class AdbVCardExporter : public AdbExporter
{
public:
   explicit AdbVCardExporter(ZInterface *zif = nullptr) : AdbExporter(zif) { }

   bool ExportEntry(const AdbEntry& entry, const wxString& filename) override;
   bool Export(const AdbEntryGroup& group, const wxString& directory) override;

   /// Writes the entry as the one card of the file, replacing it at once.
   static bool DoExportEntry(const AdbEntry& entry, const wxString& filename);
   /// Writes everything below the group into the directory: a card file per
   /// entry, a subdirectory per group.
   static bool DoExportGroup(const AdbEntryGroup& group, const wxString& directory);
   /// The card of the entry.
   static void EntryToCard(const AdbEntry& entry, wxVCard& card);
   /// The name as one file name (without "/", "\", NUL or control characters,
   /// without leading dots), numbered when already used; empty when it can't
   /// be one.
   static wxString SafeFileName(const wxString& name, std::set<wxString>& used);

   ADB_MODULE_DECLARE();

protected:
   ~AdbVCardExporter() override { }

   /// The directory for a whole group; false when cancelled. Without windows
   /// there is nobody to ask.
   virtual bool AskDirectory(wxString *directory);
};

#endif // MODULES_ADB_ADBVCARD_H
