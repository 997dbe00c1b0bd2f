// PINE's address book: one entry per line, TAB-separated fields, continuation
// lines, and mailing lists written as parenthesised address lists that
// become groups.
#ifndef MODULES_ADB_ADBPINE_H
#define MODULES_ADB_ADBPINE_H

#include "AdbImporter.h"

#include <vector>

class AdbPineImporter : public AdbImporter
{
public:
   explicit AdbPineImporter(ZInterface *zif = nullptr) : AdbImporter(zif) { }

   bool CanImport(const wxString& filename) override;
   wxString GetDefaultFilename() const override { return wxString(); }
   bool StartImport(const wxString& filename) override;
   size_t GetEntryNames(const wxString& path, wxArrayString& names) const override;
   size_t GetGroupNames(const wxString& path, wxArrayString& names) const override;
   bool ImportEntry(const wxString& path, size_t index, AdbEntry *entry) override;

   /// Whether the entry starting at the line is well formed; the line number
   /// is left on the last line the entry used.
   bool ParsePineADBEntry(size_t *line, wxString *nickname = nullptr,
                          wxString *address = nullptr, wxString *fullname = nullptr,
                          wxString *comment = nullptr, wxString *fcc = nullptr) const;
   /// Names what the line of the list at the path carries that its group
   /// cannot keep.
   void NoteListDropped(const wxString& path);
   /// The value of the field at the position, following comma continuations;
   /// the position is left at the TAB after it or at the line end.
   wxString ExtractField(size_t *line, wxString *current, size_t *pos) const;
   /// Whether another field follows the one ending at the position; the
   /// position is then at its first character (perhaps on the next line).
   bool CheckHasNextField(size_t *line, wxString *current, size_t *pos) const;
   /// The names (and addresses) of the items of a list text; their number.
   static size_t SplitMailingListAddresses(const wxString& list, wxArrayString *names,
                                           wxArrayString *addresses = nullptr);
   /// The nicknames of the plain entries (true) or of the lists (false).
   size_t ListEntries(wxArrayString& names, bool plain) const;
   /// The list text of the mailing list the group path names, or "".
   wxString GetListText(const wxString& path) const;

   ADB_MODULE_DECLARE();

protected:
   ~AdbPineImporter() override { }

private:
   bool Open(const wxString& filename);
   bool NextLineContinues(size_t *line, wxString *current, size_t *pos) const;

   wxString m_filename;
   wxArrayString m_lines;
   bool m_canImport = false;
   // where the entries and lists start, rebuilt by the root's listings
   mutable std::vector<size_t> m_entryLines, m_listLines;
   mutable wxArrayString m_listNames;
   // the items of the list imported last: its members are imported one by
   // one, and splitting the list for each would make a long list slow
   mutable wxString m_splitPath;
   mutable wxArrayString m_splitAddresses;
   mutable bool m_splitDone = false;
};

#endif // MODULES_ADB_ADBPINE_H
