// What the address book editor decides without its window: tree paths, the
// command rules, the selection after a deletion, the remembered branches and
// the settings it reopens with.
#include "AdbTestUtil.h"

#include "adb/AdbEditorState.h"

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <map>

using namespace adbtest;
using zmtest::LogCapture;

namespace
{
// Checks the editor's decision functions with tables of cases, callbacks over a small integer
// tree, and configurations held in memory or in a scratch directory. The path, command and tree
// tests need no files. The settings tests read, write and reread a configuration, then check how
// the lists of books and providers are cleaned up, searched and finally loaded by the manager.
// Those two lists pair by position, so a change to one must keep the other in step.
wxArrayString Arr(std::initializer_list<wxString> items)
{
   wxArrayString a;
   for ( const wxString& s : items )
      a.push_back(s);
   return a;
}
} // namespace

TEST(AdbTreePath, SplitsLikeConfigurationPaths)
{
   // Empty parts and "." vanish, and ".." removes the part before it: "/Private/Friends/../Work/x"
   // collects Private and Friends, drops Friends, then adds Work and x. A leading slash makes no
   // difference to the result.
   const struct { const char *path; std::vector<wxString> parts; } cases[] =
   {
      { "/Private/Friends", { "Private", "Friends" } },
      { "Friends/bob", { "Friends", "bob" } },
      { "//Private///Friends/", { "Private", "Friends" } },
      { "/Private/./Friends", { "Private", "Friends" } },
      { "/Private/Friends/..", { "Private" } },
      { "/Private/Friends/../Work/x", { "Private", "Work", "x" } },
      { "../Work", { "Work" } },   // nothing before it to drop
      { "/", {} },
      { "", {} },
   };
   for ( const auto& c : cases )
   {
      const wxArrayString parts = AdbSplitTreePath(c.path);
      EXPECT_EQ(std::vector<wxString>(parts.begin(), parts.end()), c.parts) << c.path;
   }
}

TEST(AdbEditorCommands, EnablingFollowsTheSelectionClipboardAndEdits)
{
   // Leaves lookupText at its default; the command that depends on it is checked apart, after the
   // table.
   auto state = [](int selection, bool clipboard = false, bool changed = false)
   {
      AdbEditorCommandState s;
      s.selection = selection;
      s.clipboard = clipboard;
      s.entryChanged = changed;
      return s;
   };
   // The rows lie on both sides of each rule. Command 310, for example, is off for a group until
   // the clipboard is filled, and stays off for the root even then.
   const struct { int id; AdbEditorCommandState state; bool enabled; } cases[] =
   {
      { 303, state(AdbTree_Book), true },       // properties: books only
      { 303, state(AdbTree_Group), false },
      { 304, state(AdbTree_Root), true },       // new entry: always
      { 305, state(AdbTree_Root), false },      // delete: not the root
      { 305, state(AdbTree_Book), true },
      { 306, state(AdbTree_Entry), true },
      { 308, state(AdbTree_Book), false },      // cut and copy: entries and groups
      { 309, state(AdbTree_Group), true },
      { 309, state(AdbTree_Entry), true },
      { 310, state(AdbTree_Group), false },     // paste: something copied
      { 310, state(AdbTree_Group, true), true },
      { 310, state(AdbTree_Root, true), false },
      { 312, state(AdbTree_Entry), false },     // undo: edits pending
      { 312, state(AdbTree_Entry, false, true), true },
      { 312, state(AdbTree_Group, false, true), false },
      { 313, state(AdbTree_Root), true },
      { 316, state(AdbTree_Root), true },
      { 293, state(AdbTree_Root), true },       // new, open and import books: always
      { 294, state(AdbTree_Entry), true },
      { 297, state(AdbTree_Group), true },
      { 296, state(AdbTree_Book), true },       // export and vCard import: nodes
      { 296, state(AdbTree_Group), true },
      { 296, state(AdbTree_Root), false },
      { 296, state(AdbTree_Entry), false },
      { 299, state(AdbTree_Group), true },
      { 299, state(AdbTree_Root), false },
      { 300, state(AdbTree_Entry), true },      // vCard export: entries
      { 300, state(AdbTree_Book), false },
      { 295, state(AdbTree_Book), false },      // no command
   };
   for ( const auto& c : cases )
      EXPECT_EQ(AdbEditorCommandEnabled(c.id, c.state), c.enabled)
         << c.id << " selection " << c.state.selection;

   // A fresh state must count as having lookup text, or the first expectation fails.
   AdbEditorCommandState emptied;
   EXPECT_TRUE(AdbEditorCommandEnabled(314, emptied));
   emptied.lookupText = false;
   EXPECT_FALSE(AdbEditorCommandEnabled(314, emptied));
}

namespace
{
// a tree as parent and child lists; 0 is "no item"
struct FakeTree
{
   // The order within each list is the sibling order that Next() follows.
   std::map<int, std::vector<int>> children;
   std::map<int, int> parents;

   // Fills both maps together, because Next() looks up the parent's list with at(), which throws
   // when there is none.
   void Add(int parent, int child)
   {
      children[parent].push_back(child);
      parents[child] = parent;
   }
   // Stops one short of the end, so the last sibling yields 0: with 4 and 5 below 3, Next(4) is 5
   // and Next(5) is 0. The root has no parent entry and yields 0 too.
   int Next(int item) const
   {
      auto p = parents.find(item);
      if ( p == parents.end() )
         return 0;
      const std::vector<int>& siblings = children.at(p->second);
      for ( size_t n = 0; n + 1 < siblings.size(); n++ )
         if ( siblings[n] == item )
            return siblings[n + 1];
      return 0;
   }
   // The root gives 0, which ends a climb through the parents.
   int Parent(int item) const
   {
      auto p = parents.find(item);
      return p == parents.end() ? 0 : p->second;
   }
};
} // namespace

TEST(AdbEditorDeletion, NextSelectionGoesUpUntilASiblingFollows)
{
   // 1 root: 2 book (3 group (4, 5 (6)), 7), 8 book (9)
   FakeTree t;
   t.Add(1, 2); t.Add(2, 3); t.Add(3, 4); t.Add(3, 5); t.Add(5, 6);
   t.Add(2, 7); t.Add(1, 8); t.Add(8, 9);
   // For 9 the climb passes 8, the last child of 1, and then the root, which has neither sibling
   // nor parent, so the answer is 0.
   const struct { int deleted, next; } cases[] =
   {
      { 4, 5 },   // the next sibling
      { 6, 7 },   // the last child: the parent's parent's next sibling
      { 5, 7 },   // last in its group: the parent's next sibling
      { 7, 8 },
      { 9, 0 },   // nothing follows: the tree control chooses
      { 8, 0 },
   };
   // The last callback is what marks 0 as no item.
   for ( const auto& c : cases )
      EXPECT_EQ(AdbNextSelection(c.deleted, [&](int i) { return t.Next(i); },
                                 [&](int i) { return t.Parent(i); },
                                 [](int i) { return i != 0; }), c.next) << c.deleted;
}

TEST(AdbEditorBranches, OnlyTheDeepestExpandedNodesAreKept)
{
   // 1 root: 2 (3, 4 (5)), 6.
   FakeTree t;
   t.Add(1, 2); t.Add(2, 3); t.Add(2, 4); t.Add(4, 5); t.Add(1, 6);
   // Appends -1, which is no node, when the call returns false, so one comparison checks both the
   // collected nodes and the result.
   auto collect = [&](std::vector<int> expanded)
   {
      std::vector<int> added;
      // The children are looked up with operator[], which gives a leaf an empty list where at()
      // would throw.
      const bool any = AdbCollectBranches(1,
         [&](int n) { return std::find(expanded.begin(), expanded.end(), n) != expanded.end(); },
         [&](int n) { return t.children[n]; },
         [&](int n) { added.push_back(n); });
      if ( !any )
         added.push_back(-1);
      return added;
   };
   EXPECT_EQ(collect({}), std::vector<int>{ -1 });
   EXPECT_EQ(collect({ 1 }), std::vector<int>{ 1 });
   // With everything expanded, 1, 2 and 4 are left out because an expanded node lies below each of
   // them.
   EXPECT_EQ(collect({ 1, 2, 3, 4, 5, 6 }), (std::vector<int>{ 3, 5, 6 }));
   // Here 2 is kept itself, as both of its children are collapsed.
   EXPECT_EQ(collect({ 1, 2, 6 }), (std::vector<int>{ 2, 6 }));
   // a collapsed node hides what is expanded below it
   EXPECT_EQ(collect({ 1, 3, 4, 5 }), std::vector<int>{ 1 });
}

class AdbEditorSettingsTest : public AdbTest
{
protected:
   // The text is parsed in the constructor, so the stream may end with this call. The result is
   // built directly in the caller, as wxFileConfig can't be copied.
   wxFileConfig Config(const char *text)
   {
      wxStringInputStream in(text);
      return wxFileConfig(in);
   }
};

TEST_F(AdbEditorSettingsTest, StoredFieldMaskZeroReadsAsNicknameAndAllRoundTrip)
{
   wxFileConfig conf = Config("[Settings/AdbEditor]\nFindWhere=0\nFindOptions=3\n"
                              "TreeSelection=/Friends/bob\nLastNewEntry=carol\n"
                              "LastNewWasGroup=1\n"
                              "[Settings/AdbEditor/ExpandedBranches]\n0=/Friends/Work\n");
   AdbEditorSettings s;
   AdbReadEditorSettings(conf, s);
   // The stored 0 comes back as the nickname field, while the options value 3 is taken as it is.
   EXPECT_EQ(s.findWhere, AdbLookup_NickName);
   EXPECT_EQ(s.findOptions, 3);
   EXPECT_EQ(s.treeSelection, "/Friends/bob");
   EXPECT_EQ(s.lastNewEntry, "carol");
   EXPECT_TRUE(s.lastNewWasGroup);
   ASSERT_EQ(s.branches.size(), 1u);

   s.findWhere = AdbLookup_EMail | AdbLookup_FullName;
   s.books = Arr({ "a.adb", "b.adb" });
   s.providers = Arr({ "FCDataProvider", "" });
   s.branches = Arr({ "/A" });
   AdbWriteEditorSettings(conf, s);
   // A fresh object, so that what is compared comes from the configuration and not from the
   // earlier read.
   AdbEditorSettings back;
   AdbReadEditorSettings(conf, back);
   EXPECT_EQ(back.findWhere, AdbLookup_EMail | AdbLookup_FullName);
   EXPECT_EQ(back.books, s.books);
   EXPECT_EQ(back.providers, s.providers);
   EXPECT_EQ(back.branches, s.branches);
   // The single branch is stored as entry 0, with nothing after it.
   EXPECT_FALSE(conf.HasEntry("/Settings/AdbEditor/ExpandedBranches/1"));
}

TEST_F(AdbEditorSettingsTest, BookListAsTheEditorReopensIt)
{
   ASSERT_TRUE(zmtest::WriteFile(File("friends.adb"), "[ADB_Entries]\nbob=Bob\n"));
   ASSERT_TRUE(zmtest::WriteFile(File("notes.txt"), "just text\n"));
   // The directory is never created, so a book can be neither opened nor created there.
   const std::string missingDir = File("gone") + "/x.adb";

   // nothing stored: the collection book in the user directory, natively
   {
      wxArrayString books, providers;
      AdbCheckEditorBooks(books, providers, "autocollect.adb");
      EXPECT_EQ(books, Arr({ wxString(File("autocollect.adb")) }));
      EXPECT_EQ(providers, Arr({ "FCDataProvider" }));
   }
   // lists of different lengths keep every book, without providers
   {
      LogCapture log;
      wxArrayString books = Arr({ "friends.adb", "other.adb", missingDir });
      // One provider for three books can't be paired by position, so the result has three empty
      // providers. Even the book in the missing directory stays, and no warning is given.
      wxArrayString providers = Arr({ "FCDataProvider" });
      AdbCheckEditorBooks(books, providers, "autocollect.adb");
      EXPECT_EQ(books.size(), 3u);
      EXPECT_EQ(providers, Arr({ "", "", "" }));
      EXPECT_FALSE(log.ContainsAt(wxLOG_Warning, "Not all address books could be reopened."));
   }
   // a known provider that can neither open nor create the book drops it
   {
      LogCapture log;
      // Only the second book goes, and its provider with it, so the remaining pairs still match.
      // The plain text file stays with its provider, and a book whose provider is unknown is kept
      // too.
      wxArrayString books = Arr({ "friends.adb", missingDir, "notes.txt", "unknown.adb" });
      wxArrayString providers = Arr({ "FCDataProvider", "FCDataProvider", "FCDataProvider",
                                      "NoSuchProvider" });
      AdbCheckEditorBooks(books, providers, "autocollect.adb");
      EXPECT_EQ(books, Arr({ "friends.adb", "notes.txt", "unknown.adb" }));
      EXPECT_EQ(providers, Arr({ "FCDataProvider", "FCDataProvider", "NoSuchProvider" }));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, wxString::Format(
         "Address book '%s' couldn't be opened:\nthis format is not supported.",
         wxString(missingDir))));
      // The summary comes in addition to the message about the single book.
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Not all address books could be reopened."));
   }
}

TEST_F(AdbEditorSettingsTest, BookFoundInTheListByItsFullPath)
{
   // A relative entry matches the full path in the user directory, an absolute one only itself.
   // Case counts, so "Work.adb" is not "work.adb"; -1 means not found.
   const wxArrayString books = Arr({ "friends.adb", "/elsewhere/work.adb" });
   EXPECT_EQ(AdbFindBookInList(books, File("friends.adb")), 0);
   EXPECT_EQ(AdbFindBookInList(books, "/elsewhere/work.adb"), 1);
   EXPECT_EQ(AdbFindBookInList(books, "/elsewhere/Work.adb"), -1);
   EXPECT_EQ(AdbFindBookInList(books, File("other.adb")), -1);
}

TEST_F(AdbEditorSettingsTest, TheManagerOpensTheEditorsBooks)
{
   ASSERT_TRUE(zmtest::WriteFile(File("friends.adb"), "[ADB_Header]\nName=Friends\n"));
   wxFileConfig *conf = new wxFileConfig(wxString(), wxString(), File("z.conf"));
   // The manager is given no configuration, so the books are stored in the global one. The
   // previous object is kept to be put back at the end.
   wxConfigBase *old = wxConfigBase::Set(conf);
   conf->Write("/Settings/AdbEditor/AddressBooks/0", "friends.adb");
   // wxConfig expands variables on reading by default, so this name shows whether the book list is
   // read without expansion.
   conf->Write("/Settings/AdbEditor/AddressBooks/1", "$HOME.adb");   // stored as it stands
   {
      // The inner block releases the manager while the configuration still exists.
      AdbManagerHolder manager;
      manager->LoadAll();
      ASSERT_EQ(manager->GetBookCount(), 2u);
      // The name comes from the header in the file, not from the file name.
      EXPECT_EQ(manager->GetBook(0)->GetName(), "Friends");
      EXPECT_EQ(manager->GetBook(1)->GetFileName(), File("$HOME.adb"));
   }
   // Restored before the delete, or the global pointer would be left on a destroyed object.
   wxConfigBase::Set(old);
   delete conf;
}
