// The INI layout of a native address book file, read and written in the form
// the toolkit's file configuration class uses, so that books stay exchangeable
// with it. Comments and blank lines are kept; a save replaces the file
// atomically.
#ifndef ADB_ADBINIFILE_H
#define ADB_ADBINIFILE_H

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AdbIniFile
{
public:
   struct Line
   {
      bool isEntry;
      wxString key;     // entries: the key, unquoted
      wxString value;   // entries: the value, unquoted; other lines: the raw text
   };

   struct Group
   {
      wxString path;    // "/" for the top, "/A/B" below it
      bool hasLine = false;
      std::vector<Line> lines;
      std::unordered_map<wxString, size_t, wxStringHash, wxStringEqual> index;
      /// Changes whenever an entry of this group is written or removed; never
      /// the same for two states of the file's groups.
      unsigned long generation = 0;

      const Line *Find(const wxString& key) const;
      void Reindex();
   };

   AdbIniFile();

   /// Parses the bytes of a file; malformed lines are reported as warnings
   /// naming the file and skipped.
   void Parse(const std::string& bytes, const wxString& fileName);
   /// Reads the file: true for a missing file (empty), false when it can't be read.
   bool Load(const wxString& path);
   std::string Serialise() const;
   /// Writes a temporary file beside the target and renames it over it; a new
   /// file gets mode 0600, an existing one keeps its mode. False (with errno
   /// set) when anything failed; the target is then untouched.
   bool Save(const wxString& path) const;

   bool IsDirty() const { return m_dirty; }
   void ClearDirty() { m_dirty = false; }

   const Group *FindGroup(const wxString& path) const;
   /// Creates the group (and its parents) when needed; it gets its header line.
   Group *CreateGroup(const wxString& path);
   void DeleteGroup(const wxString& path);

   /// The direct subgroups' last components, in file order.
   void GetSubgroups(const wxString& path, wxArrayString& names) const;
   void GetKeys(const wxString& path, wxArrayString& keys) const;

   bool Read(const wxString& path, const wxString& key, wxString *value) const;
   void Write(const wxString& path, const wxString& key, const wxString& value);
   void DeleteEntry(const wxString& path, const wxString& key);
   /// The number of entries of the group and every group below it.
   size_t CountEntries(const wxString& path) const;

   /// The quoting of keys and values in the file.
   static wxString QuoteKey(const wxString& key);
   static wxString QuoteValue(const wxString& value);
   static wxString UnquoteValue(const wxString& text);

private:
   Group *DoFindGroup(const wxString& path) const;
   Group *AddGroup(const wxString& path, bool withLine);

   std::vector<std::unique_ptr<Group>> m_groups;   // file order, the top first
   std::map<wxString, Group *> m_byPath;
   bool m_dirty = false;
   unsigned long m_changes = 0;
};

#endif // ADB_ADBINIFILE_H
