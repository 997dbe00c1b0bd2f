// What the upgrade tests share: a configuration over a scratch file with the
// application object, the log with the upgrade's traces, scripted dialogs, and
// an in-memory configuration that keeps the types of its entries.
#ifndef ZMTEST_UPGRADETESTUTIL_H
#define ZMTEST_UPGRADETESTUTIL_H

#include "Profile.h"
#include "ZFolder.h"
#include "mail/MfStatusCache.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/confbase.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace upgradetest
{

typedef std::vector<std::string> Texts;

/// A configuration in memory whose entries keep the type they were written with.
/// With failTypedWrites, every write other than a text fails.
class TypedConfig : public wxConfigBase
{
public:
   // The type decides which of the other members counts. The default of Type_String lets a text
   // write set the text alone.
   struct Entry
   {
      EntryType type = Type_String;
      wxString text;
      long number = 0;
      double real = 0;
      bool flag = false;
   };

   // Tests set this directly. A refused write returns before it touches m_entries, so an entry
   // already at that path keeps its old value and type.
   bool failTypedWrites = false;

   TypedConfig() : wxConfigBase("test", "test") { }

   /// The entry at the absolute path, or null.
   const Entry *Get(const wxString& path) const
   {
      // The lookup is by the full path as stored, such as "/Profiles/Box/Type". The current path
      // plays no part here, so the other methods pass their keys through Abs() first.
      auto i = m_entries.find(path);
      return i == m_entries.end() ? nullptr : &i->second;
   }

   // Rebuilds the current path from its components. With "/Profiles/Box" current, "../Trash" gives
   // "/Profiles/Trash". The root is kept as an empty text, which is why Abs() and Children() can
   // put "/" after m_path without doubling it.
   void SetPath(const wxString& path) override
   {
      wxString p = path.StartsWith("/") ? path : m_path + "/" + path;
      wxArrayString parts;
      // The '\0' turns off the escape character of wxSplit(), so a backslash in a group name stays
      // part of the name.
      for ( const wxString& c : wxSplit(p, '/', '\0') )
      {
         if ( c.empty() || c == "." )
            continue;
         if ( c == ".." )
         {
            // A ".." at the root has nothing to remove and is ignored.
            if ( !parts.empty() )
               parts.pop_back();
            continue;
         }
         parts.Add(c);
      }
      m_path.clear();
      for ( const wxString& c : parts )
         m_path << "/" << c;
   }
   const wxString& GetPath() const override { return m_path; }

   bool GetFirstGroup(wxString& str, long& index) const override
      { index = 0; return GetNextGroup(str, index); }
   // The index is a position in a list that is built anew on each call. Adding or deleting entries
   // between two calls therefore shifts what the next call returns.
   bool GetNextGroup(wxString& str, long& index) const override
      { return Nth(Children(true), index, str); }
   bool GetFirstEntry(wxString& str, long& index) const override
      { index = 0; return GetNextEntry(str, index); }
   bool GetNextEntry(wxString& str, long& index) const override
      { return Nth(Children(false), index, str); }
   // Counts the direct children of the current group; the flag asking for recursion is not looked
   // at.
   size_t GetNumberOfEntries(bool) const override { return Children(false).size(); }
   size_t GetNumberOfGroups(bool) const override { return Children(true).size(); }

   bool HasGroup(const wxString& name) const override
   {
      // The slash at the end keeps "/Box" from matching an entry such as "/Boxes/Type".
      const wxString prefix = Abs(name) + "/";
      for ( const auto& e : m_entries )
         if ( e.first.StartsWith(prefix) )
            return true;
      // An empty group also makes its parents exist: "/A/B" in the list answers for "/A" too.
      for ( const wxString& g : m_emptyGroups )
         if ( g == Abs(name) || g.StartsWith(prefix) )
            return true;
      return false;
   }
   bool HasEntry(const wxString& name) const override
      { return m_entries.count(Abs(name)) != 0; }
   EntryType GetEntryType(const wxString& name) const override
   {
      const Entry *e = Get(Abs(name));
      return e ? e->type : Type_Unknown;
   }

   /// An empty group, which a file configuration cannot hold.
   void AddEmptyGroup(const wxString& path) { m_emptyGroups.push_back(path); }

   bool Flush(bool) override { return true; }
   bool RenameEntry(const wxString&, const wxString&) override { return false; }
   bool RenameGroup(const wxString&, const wxString&) override { return false; }
   // A group that has entries exists through their paths alone, so there is nothing more to remove
   // when its last entry goes, and the flag is ignored.
   bool DeleteEntry(const wxString& key, bool) override
      { return m_entries.erase(Abs(key)) != 0; }
   // Erases the entries at any depth below the group. The result is false if there were none.
   bool DeleteGroup(const wxString& key) override
   {
      const wxString prefix = Abs(key) + "/";
      bool any = false;
      for ( auto i = m_entries.begin(); i != m_entries.end(); )
      {
         if ( i->first.StartsWith(prefix) )
         {
            // erase() invalidates the iterator it is given, so the loop goes on from the one it
            // returns and advances by itself only when nothing was erased.
            i = m_entries.erase(i);
            any = true;
         }
         else
         {
            ++i;
         }
      }
      return any;
   }
   bool DeleteAll() override { m_entries.clear(); return true; }

protected:
   // Any type can be read as text: an integer 42 gives "42" and a true flag gives "1".
   // GetEntryType() is what tells such entries from real texts.
   bool DoReadString(const wxString& key, wxString *str) const override
   {
      const Entry *e = Get(Abs(key));
      if ( !e )
         return false;
      switch ( e->type )
      {
         case Type_Integer: *str = wxString::Format("%ld", e->number); break;
         case Type_Float: *str = wxString::Format("%g", e->real); break;
         case Type_Boolean: *str = e->flag ? "1" : "0"; break;
         default: *str = e->text;
      }
      return true;
   }
   bool DoReadLong(const wxString& key, long *value) const override
   {
      const Entry *e = Get(Abs(key));
      if ( !e )
         return false;
      // A flag reads as 0 or 1 and a text is parsed. A Type_Float entry ends up in the last
      // branch, where its text is empty and the conversion fails, so a real number is not readable
      // as a long.
      if ( e->type == Type_Integer )
         *value = e->number;
      else if ( e->type == Type_Boolean )
         *value = e->flag;
      else
         return e->text.ToLong(value);
      return true;
   }
   bool DoReadDouble(const wxString& key, double *value) const override
   {
      const Entry *e = Get(Abs(key));
      // Stricter than DoReadLong(): an integer or a text is not converted but reported as not
      // found.
      if ( !e || e->type != Type_Float )
         return false;
      *value = e->real;
      return true;
   }
   bool DoReadBool(const wxString& key, bool *value) const override
   {
      const Entry *e = Get(Abs(key));
      if ( !e || e->type != Type_Boolean )
         return false;
      *value = e->flag;
      return true;
   }
   bool DoReadBinary(const wxString&, wxMemoryBuffer *) const override { return false; }

   bool DoWriteString(const wxString& key, const wxString& value) override
   {
      // A whole new Entry replaces the old one, type included, so a text written over an integer
      // turns the entry into a text. This write ignores failTypedWrites.
      Entry e;
      e.text = value;
      m_entries[Abs(key)] = e;
      return true;
   }
   bool DoWriteLong(const wxString& key, long value) override
   {
      if ( failTypedWrites )
         return false;
      Entry e;
      e.type = Type_Integer;
      e.number = value;
      m_entries[Abs(key)] = e;
      return true;
   }
   bool DoWriteDouble(const wxString& key, double value) override
   {
      if ( failTypedWrites )
         return false;
      Entry e;
      e.type = Type_Float;
      e.real = value;
      m_entries[Abs(key)] = e;
      return true;
   }
   bool DoWriteBool(const wxString& key, bool value) override
   {
      if ( failTypedWrites )
         return false;
      Entry e;
      e.type = Type_Boolean;
      e.flag = value;
      m_entries[Abs(key)] = e;
      return true;
   }
   bool DoWriteBinary(const wxString&, const wxMemoryBuffer&) override { return false; }

private:
   // Makes the key under which m_entries holds an entry. In "/Profiles", "Box/Type" becomes
   // "/Profiles/Box/Type"; a name that starts with a slash is taken as it is.
   wxString Abs(const wxString& name) const
      { return name.StartsWith("/") ? name : m_path + "/" + name; }

   /// The names of the direct subgroups (or entries) of the current group.
   std::vector<wxString> Children(bool groups) const
   {
      std::vector<wxString> names;
      auto add = [&](const wxString& path, bool isEntry)
      {
         wxString rest;
         if ( !path.StartsWith(m_path + "/", &rest) || rest.empty() )
            return;
         // What follows the current path decides the kind. From "/Profiles", the entry
         // "/Profiles/Box/Type" leaves "Box/Type", which is nested and so stands for the group
         // "Box"; "/Profiles/Sort" leaves the entry "Sort". A path from m_emptyGroups is a group
         // even without a further slash.
         const bool nested = rest.Contains("/");
         wxString name = rest.BeforeFirst('/');
         if ( (groups && (nested || !isEntry)) || (!groups && !nested && isEntry) )
         {
            // Several entries of one group give the same name, which must be listed once.
            for ( const wxString& n : names )
               if ( n == name )
                  return;
            names.push_back(name);
         }
      };
      for ( const auto& e : m_entries )
         add(e.first, true);
      for ( const wxString& g : m_emptyGroups )
         add(g, false);
      return names;
   }

   // Steps through a list for the GetNext methods. At the end, or for a negative index, it returns
   // false and leaves both the index and the text alone.
   static bool Nth(const std::vector<wxString>& names, long& index, wxString& str)
   {
      if ( index < 0 || size_t(index) >= names.size() )
         return false;
      str = names[index++];
      return true;
   }

   wxString m_path;
   std::map<wxString, Entry> m_entries;
   std::vector<wxString> m_emptyGroups;
};

/// Records the boxes shown, and how many log records came before each.
class OrderedUI : public zmtest::ScriptedUI
{
public:
   // Keeps a reference, so the log must outlive this object. UpgradeTest sees to that by declaring
   // m_log before m_ui.
   explicit OrderedUI(const zmtest::LogCapture& log) : m_log(log) { }

   bool Message(const wxString& message, wxWindow *parent, const wxString& title,
                const ZMsgBoxName& box, int flags) override
   {
      // Taken before the box is passed on, so the count leaves out anything logged while it is
      // handled. A box that comes after two records stores 2.
      logsBefore.push_back(m_log.Records().size());
      return ScriptedUI::Message(message, parent, title, box, flags);
   }

   std::vector<size_t> logsBefore;

private:
   const zmtest::LogCapture& m_log;
};

/// The global configuration over the scratch file "Z.conf" with the text given
/// to Open(), and the application object on its root profile.
class UpgradeTest : public ::testing::Test
{
protected:
   void SetUp() override { zmtest::ClearAsserts(); }

   void TearDown() override { Close(); }

   // May be called repeatedly in one test, as the table tests do: the previous configuration is
   // closed first and the file written anew.
   void Open(const std::string& text)
   {
      Close();
      ASSERT_TRUE(zmtest::WriteFile(m_file, text));
      m_root = zmtest::StartTestConfig(m_file, &m_app);
      ASSERT_NE(m_root, nullptr);
      // Drops what the start itself logged and showed, so that a test sees only what its own calls
      // cause.
      m_log.Clear();
      m_ui.ClearCalls();
      m_ui.logsBefore.clear();
      // SplashCloses() below reports the difference to this count, so closings before this point
      // do not show up in a test.
      m_splashBefore = m_ui.SplashCloses();
   }

   int SplashCloses() const { return m_ui.SplashCloses() - m_splashBefore; }

   void Close()
   {
      // Without an application object nothing is open. This covers the first Open() of a test and
      // a TearDown() after a test that opened nothing.
      if ( !m_app )
         return;
      MfStatusCache::CleanUp();
      zmtest::EndTestConfig(&m_app, &m_root);
   }

   std::string FlushedFile()
   {
      return zmtest::FlushedConfig(m_file);
   }

   /// The upgrade steps that ran, from the traces.
   std::vector<int> StepsRun() const
   {
      std::vector<int> steps;
      for ( const zmtest::CapturedLog& r : m_log.Records() )
      {
         long n;
         wxString rest;
         // The rest of the text must be a number and nothing else: "(upgrade) Upgrade step 4"
         // gives 4, while a trace with words after the number is left out.
         if ( r.level == wxLOG_Trace &&
              r.text.StartsWith("(upgrade) Upgrade step ", &rest) &&
              rest.ToLong(&n) )
            steps.push_back(int(n));
      }
      return steps;
   }

   /// What was logged at message level and above, in order.
   Texts Logged() const
   {
      Texts texts;
      for ( const zmtest::CapturedLog& r : m_log.Records() )
         if ( r.level <= wxLOG_Message )
            texts.push_back(r.text.ToStdString());
      return texts;
   }

   // The unlikely default lets a test tell a missing entry from a stored 0.
   long Number(const wxString& key, long def = -12345) const
   {
      LookupData ld(key, def);
      m_root->readEntry(ld, 0);
      return ld.GetLong();
   }
   wxString Text(const wxString& key) const
   {
      // Differs from an empty text, so that a missing entry does not pass for one stored without a
      // value.
      LookupData ld(key, wxString("<none>"));
      m_root->readEntry(ld, 0);
      return ld.GetString();
   }

   // The order of these members matters, since they are initialised in the order of declaration:
   // m_file needs m_dir, and m_ui needs m_log.
   zmtest::ScratchDir m_dir{"upgrade"};
   std::string m_file = m_dir.File("Z.conf");
   zmtest::LogCapture m_log{ { "upgrade" } };
   OrderedUI m_ui{ m_log };
   std::unique_ptr<zmtest::TestApp> m_app;
   Profile *m_root = nullptr;
   int m_splashBefore = 0;
};

} // namespace upgradetest

#endif // ZMTEST_UPGRADETESTUTIL_H
