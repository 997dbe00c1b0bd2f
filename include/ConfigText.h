// Settings text in the file configuration's layout ("[group/path]" lines and
// "name=value" lines with its quoting), read once into a tree of groups and
// looked at through the configuration interface. It reads what the toolkit's
// file configuration reads from the same text, in one pass: group and entry
// names compare without case and list in that order, a later group of the
// same name adds to the first, a later value replaces an earlier one.
//
// It is for reading and pruning: entries and groups can be deleted, nothing
// can be written or renamed.
#ifndef CONFIGTEXT_H
#define CONFIGTEXT_H

#include <wx/confbase.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

class ConfigText : public wxConfigBase
{
public:
   /// Reads the text. A line that can't be read is reported as a warning
   /// naming the origin (e.g. "Remote settings") and its number, and skipped;
   /// so is an entry whose name is empty or holds a "/", which no reader
   /// could ask for by name, and a group nested absurdly deep, with its
   /// entries.
   ConfigText(const wxString& text, const wxString& origin);

   void SetPath(const wxString& path) override;
   const wxString& GetPath() const override { return m_path; }

   bool GetFirstGroup(wxString& name, long& index) const override;
   bool GetNextGroup(wxString& name, long& index) const override;
   bool GetFirstEntry(wxString& name, long& index) const override;
   bool GetNextEntry(wxString& name, long& index) const override;

   size_t GetNumberOfEntries(bool recursive = false) const override;
   size_t GetNumberOfGroups(bool recursive = false) const override;

   bool HasGroup(const wxString& path) const override;
   bool HasEntry(const wxString& path) const override;

   bool Flush(bool) override { return true; }
   bool RenameEntry(const wxString&, const wxString&) override { return false; }
   bool RenameGroup(const wxString&, const wxString&) override { return false; }

   bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
   bool DeleteGroup(const wxString& key) override;
   bool DeleteAll() override;

   /// Walks the group of the path and each group below it, a group's own
   /// entries before its subgroups, all in name order: a group for which
   /// keepGroup(path) is false goes with all below it unseen, an entry for
   /// which keepEntry(group path, name) is false goes. The paths given are
   /// the path as asked for with the names below it as read. False when the
   /// group of the path itself went.
   bool Prune(const wxString& path,
              const std::function<bool(const wxString&)>& keepGroup,
              const std::function<bool(const wxString&, const wxString&)>& keepEntry);

   /// Writes the entries of the group of the path and of each group below it
   /// into the same groups of the destination (the path as asked for, the
   /// names below it as read), a group's own entries before
   /// its subgroups', all in name order, moving the destination's path once
   /// per group. An entry that the destination already holds with that very
   /// text is not written again: meant for a destination that reads back what
   /// it holds, as a file configuration does. Returns the count a copy of
   /// configuration groups gives: one for each group plus one for each entry
   /// written or already there.
   int CopyTo(const wxString& path, wxConfigBase& dest) const;

protected:
   bool DoReadString(const wxString& key, wxString *value) const override;
   bool DoReadLong(const wxString& key, long *value) const override;
   bool DoReadBinary(const wxString&, wxMemoryBuffer *) const override { return false; }

   bool DoWriteString(const wxString&, const wxString&) override { return false; }
   bool DoWriteLong(const wxString&, long) override { return false; }
   bool DoWriteBinary(const wxString&, const wxMemoryBuffer&) override { return false; }

private:
   struct Group
   {
      wxString name;
      uint32_t hash = 0;
      int parent = -1;           // -1 for the root
      std::vector<int> groups;   // in name order
      std::vector<int> entries;  // in name order
      bool deleted = false;
   };

   struct Entry
   {
      wxString name;
      wxString value;
      uint32_t hash = 0;
      int group = 0;
      bool immutable = false;            // written as "!name": a later plain value is ignored
      bool deleted = false;
   };

   wchar_t Fold(wchar_t c) const;
   uint32_t HashOf(const wchar_t *name, size_t len) const;
   bool SameName(const wxString& name, const wchar_t *other, size_t len) const;
   int Compare(const wxString& a, const wxString& b) const;

   int FindGroup(int parent, const wchar_t *name, size_t len) const;
   int FindEntry(int group, const wchar_t *name, size_t len) const;
   // the names and the value are taken, not copied
   int AddGroup(int parent, wxString name);
   int AddEntry(int group, wxString& name, wxString& value, bool immutable);
   // open addressing: the key of the name and owner, and the item (-1: free)
   struct Slot
   {
      uint32_t key = 0;
      int item = -1;
   };
   static void Insert(std::vector<Slot>& slots, uint32_t key, int item);
   static int OwnerOf(const Group& g) { return g.parent; }
   static int OwnerOf(const Entry& e) { return e.group; }
   template <class Item>
   int FindIn(const std::vector<Slot>& slots, const std::vector<Item>& items, int owner,
              const wchar_t *name, size_t len) const;
   /// Puts the last item into the index, making the index larger first when due.
   template <class Item>
   void IndexLast(std::vector<Slot>& slots, const std::vector<Item>& items);
   static uint32_t SlotKey(uint32_t hash, int owner);

   /// The group of the path (relative to the group from unless absolute),
   /// its missing groups made when create, else -1 when one is missing.
   int Walk(int from, const wxString& path, bool create);
   /// The group of the path from the current one, -1 when missing.
   int GroupOfPath(const wxString& path) const;
   /// The group of a key that may hold a path (-1 when it is missing) and
   /// where the entry's own name starts in the key.
   int Locate(const wxString& key, size_t *nameAt) const;
   const Entry *EntryOf(const wxString& key) const;

   /// The name of the subgroup (or entry) of the current group at the index, moving on.
   bool NextName(bool groups, wxString& name, long& index) const;
   /// The entries (or groups) of the current group, with those below it when recursive.
   size_t Count(bool entries, bool recursive) const;
   void Parse(const wxString& text, const wxString& origin);
   void SortChildren();
   void DropGroup(int group);
   bool PruneGroup(int group, const wxString& path,
                   const std::function<bool(const wxString&)>& keepGroup,
                   const std::function<bool(const wxString&, const wxString&)>& keepEntry);
   wxString PathOf(int group) const;

   std::vector<Group> m_groups;     // the root first
   std::vector<Entry> m_entries;
   // groups by (parent, name), entries by (group, name)
   std::vector<Slot> m_groupSlots, m_entrySlots;
   int m_current = 0;
   bool m_sorted = false;       // new groups go to their place in the order
   wxString m_path;
   wchar_t m_ascii[128];
};

#endif // CONFIGTEXT_H
