// Deleting, renaming and moving configured folders over a real configuration
// file: what the file holds afterwards, the tree change events, folder objects
// that outlive their groups, and the filter rules a move points elsewhere.
#include "TreeTestUtil.h"

#include "FilterRule.h"
#include "MailFolder.h"

#include <algorithm>

using namespace treetest;

namespace
{

// Runs ZFolder::Delete(), Rename() and Move() on a real configuration file, then compares the
// flushed groups, the events and the folder objects still held. The operations differ in what
// becomes of a held object: after Delete() it can no longer write, after Rename() it follows to
// the new name, and after Move() it keeps the old name while the settings live on in a new folder.
// Failed preconditions are seen as captured asserts, refusals at run time as log messages.
typedef ZEventFolderTreeChangeData Change;

// records which folders had their compiled filter program dropped
class RecordingFilters : public FilterProvider
{
public:
   // Installs itself as the provider and keeps the one it replaces, so the object must be alive
   // during the move whose calls it records.
   RecordingFilters() { m_old = FilterProvider_Set(this); }
   ~RecordingFilters() override { FilterProvider_Set(m_old); }

   // No folder has a compiled filter here; only the invalidation calls matter.
   FilterRule *GetFilterForFolder(const ZFolder *) override { return nullptr; }
   void InvalidateFilterForFolder(const ZFolder *folder) override
   {
      // Keeps the name and not the pointer, so the record stays valid after the folder object is
      // gone.
      invalidated.push_back(folder->GetFullName());
   }

   std::vector<wxString> invalidated;

private:
   // The provider that was installed before; it is put back by the destructor and not deleted.
   FilterProvider *m_old;
};

// Compares the whole message, so a case can't pass on the assert of another check. Further asserts
// in the list do no harm.
bool HasAssert(const std::vector<zmtest::AssertReport>& asserts, const std::string& msg)
{
   return std::any_of(asserts.begin(), asserts.end(),
                      [&](const zmtest::AssertReport& a) { return a.msg == msg; });
}

} // anonymous namespace

TEST_F(TreeTest, DeleteRemovesTheSubtreeAndForgetsItsObjects)
{
   ZFolder_obj a(ZFolder::Create("A", ZF_GROUP));
   ZFolder_obj b(ZFolder::Create("A/B", ZF_FILE));
   ZFolder_obj c(ZFolder::Create("A/B/C", ZF_FILE));
   ZFolder_obj keep(ZFolder::Create("A/Keep", ZF_FILE));
   ASSERT_TRUE(a && b && c && keep);
   c->SetComment("below");
   EXPECT_EQ(a->GetSubfolderCount(), 2u);

   TreeEventRecorder events;
   b->Delete();

   // Two groups go, A/B and A/B/C, but only the top of the deleted subtree is announced.
   EXPECT_EQ(events.Take(), (std::vector<TreeEvent>{ { Change::Delete, "A/B", "" } }));
   EXPECT_FALSE(HasGroup("Profiles/A/B"));
   EXPECT_FALSE(HasGroup("Profiles/A/B/C"));
   EXPECT_TRUE(HasGroup("Profiles/A/Keep"));
   EXPECT_EQ(a->GetSubfolderCount(), 1u);
   EXPECT_FALSE(ZFolder_obj(ZFolder::Get("A/B")));
   EXPECT_FALSE(ZFolder_obj(ZFolder::Get("A/B/C")));

   // the objects still held write nothing that would bring the groups back
   {
      zmtest::LogCapture log;
      b->SetComment("late");
      b->SetFlags(ZF_FLAG_MONITOR);
      c->SetPath("late");
      c->AddFilter("f");
      EXPECT_FALSE(b->CreateSubfolder("New", ZF_FILE));
      EXPECT_FALSE(c->Rename("D"));
      // This folder already went with its parent, so deleting it again must do nothing and send no
      // second event.
      c->Delete();
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "The folder 'A/B' doesn't exist any more."));
   }
   EXPECT_TRUE(events.Take().empty());
   EXPECT_FALSE(HasGroup("Profiles/A/B"));
   EXPECT_FALSE(HasGroup("Profiles/A/B/C"));

   // a folder made again under the old name is a new one
   ZFolder_obj again(ZFolder::Create("A/B", ZF_IMAP));
   ASSERT_TRUE(again);
   // The old object is still held, so its address can't have been reused and a different pointer
   // does mean a new object.
   EXPECT_NE(again.Get(), b.Get());
   EXPECT_EQ(again->GetType(), ZF_IMAP);
   // The full list of entries shows that neither the late comment nor the late flags leaked into
   // the new group.
   EXPECT_EQ(GroupLines("Profiles/A/B"),
             (std::vector<std::string>{ "Type=3", "TryCreate=1" }));
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

// Rename() takes just the last part of the name: "D" turns A/B into A/D, and the objects held for
// the folder and for its child both learn their new full names.
TEST_F(TreeTest, RenameMovesTheGroupAndTheObjectsBelow)
{
   ZFolder_obj b(ZFolder::Create("A/B", ZF_FILE));
   ZFolder_obj c(ZFolder::Create("A/B/C", ZF_FILE));
   ZFolder_obj sibling(ZFolder::Create("A/S", ZF_FILE));
   ASSERT_TRUE(b && c && sibling);
   b->SetComment("mine");
   c->SetPath("inner");

   TreeEventRecorder events;
   ASSERT_TRUE(b->Rename("D"));

   EXPECT_EQ(events.Take(), (std::vector<TreeEvent>{ { Change::Rename, "A/B", "A/D" } }));
   EXPECT_FALSE(HasGroup("Profiles/A/B"));
   EXPECT_EQ(b->GetFullName(), "A/D");
   EXPECT_EQ(b->GetComment(), "mine");
   EXPECT_EQ(c->GetFullName(), "A/D/C");
   EXPECT_EQ(c->GetPath(), "inner");
   // Looking up the new name must find the object already held, or two objects would stand for one
   // folder.
   EXPECT_EQ(ZFolder_obj(ZFolder::Get("A/D/C")).Get(), c.Get());

   // writes through the objects land under the new name
   c->SetComment("after");
   EXPECT_EQ(GroupLines("Profiles/A/D/C"),
             (std::vector<std::string>{ "Type=1", "TryCreate=1", "Path=inner",
                                        "Comment=after" }));
   // Checked again after the write, since an object still using its old name would have created
   // the group anew.
   EXPECT_FALSE(HasGroup("Profiles/A/B"));

   // the name of a sibling is refused and nothing changes
   zmtest::LogCapture log;
   EXPECT_FALSE(b->Rename("S"));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Cannot rename folder 'A/D' to 'S': the folder "
                                           "with the new name already exists."));
   EXPECT_EQ(b->GetFullName(), "A/D");
   EXPECT_TRUE(HasGroup("Profiles/A/D/C"));
   EXPECT_TRUE(events.Take().empty());
}

// Each case breaks one precondition of Move() and is told apart by its assert text. Whatever the
// reason, a refused move must leave the file and the tree as they were.
TEST_F(TreeTest, MoveRefusesWhatItCannotCarry)
{
   ZFolder_obj target(ZFolder::Create("Target", ZF_GROUP));
   ZFolder_obj parentOfOne(ZFolder::Create("Parent", ZF_FILE));
   ZFolder_obj child(ZFolder::Create("Parent/Child", ZF_FILE));
   ZFolder_obj imap(ZFolder::Create("Imap", ZF_IMAP));
   ZFolder_obj news(ZFolder::Create("News", ZF_NEWS));
   ZFolder_obj inbox(ZFolder::Create("Inbox", ZF_INBOX));
   ZFolder_obj illegal(ZFolder::Create("Illegal", ZF_ILLEGAL));
   ZFolder_obj root(ZFolder::Get(""));
   ZFolder_obj plain(ZFolder::Create("Plain", ZF_FILE));
   ASSERT_TRUE(target && child && imap && news && inbox && illegal && root && plain);

   struct Case
   {
      // Borrowed from the ZFolder_obj variables above, which outlive the table.
      ZFolder *folder;
      ZFolder *parent;
      const char *assert;
   };
   const Case cases[] =
   {
      { plain.Get(), nullptr, "no new parent in ZFolder::Move()" },
      { illegal.Get(), target.Get(), "How did you manage to try to move an ZF_ILLEGAL folder ?" },
      { news.Get(), target.Get(), "can't move News folders" },
      { inbox.Get(), target.Get(), "can't move system Inbox" },
      { root.Get(), target.Get(), "can't move the root pseudo-folder" },
      { parentOfOne.Get(), target.Get(), "can't move a folder with sub-folders (yet)" },
      { imap.Get(), target.Get(), "can't move IMAP folders (yet)" },
      { plain.Get(), plain.Get(), "can't move a folder into itself" },
   };

   // Taken once all the folders exist, so that a difference afterwards can only come from the
   // moves.
   const std::string before = FlushedFile();
   TreeEventRecorder events;
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.assert);
      // Drops what earlier steps left behind, so the message found below belongs to this case.
      zmtest::ClearAsserts();
      EXPECT_FALSE(c.folder->Move(c.parent));
      EXPECT_TRUE(HasAssert(zmtest::TakeAsserts(), c.assert));
   }
   EXPECT_EQ(FlushedFile(), before);
   EXPECT_TRUE(events.Take().empty());

   // a parent that already has a folder of that name
   ZFolder_obj taken(ZFolder::Create("Target/Plain", ZF_FILE));
   zmtest::LogCapture log;
   // A name clash is an ordinary failure and is logged, unlike the misuse above, which asserts.
   EXPECT_FALSE(plain->Move(target.Get()));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Could not create subfolder 'Plain' in 'Target'."));
   // The old folder is deleted only after the new one has been made, so a failure to create leaves
   // it in place.
   EXPECT_TRUE(HasGroup("Profiles/Plain"));
}

// Move() makes a new folder under the target, copies the entries and the cached status, points the
// simple filter rules at the new path and removes the old folder. The rules are compared as stored
// text, so a change to one that should stay is noticed.
TEST_F(TreeTest, MoveCarriesSettingsStatusAndTheFiltersThatTargetIt)
{
   // the folder, with a value the environment must not touch
   ZFolder_obj lists(ZFolder::Create("Lists", ZF_FILE));
   ZFolder_obj archive(ZFolder::Create("Archive", ZF_GROUP));
   ZFolder_obj user(ZFolder::Create("Inbox2", ZF_FILE));
   ZFolder_obj other(ZFolder::Create("Other", ZF_FILE));
   ASSERT_TRUE(lists && archive && user && other);
   // If the copy read this entry with variables expanded, the new group would hold the value of
   // HOME in place of the text "$HOME".
   lists->SetPath("mail/$HOME/lists");
   lists->SetComment("the lists");
   lists->SetFlags(ZF_FLAG_MONITOR | ZF_FLAG_COLLECT);
   lists->SetAuthInfo("me", "secret");
   std::vector<std::string> settings = GroupLines("Profiles/Lists");
   // Both lists are sorted before comparing, so the order in which entries are copied doesn't
   // matter.
   std::sort(settings.begin(), settings.end());

   // rules by their stored text: which of them the move must change
   struct Rule
   {
      const char *name;
      // The entry that holds the rule: "Settings" for the simple form, "Rule" for program text.
      const char *key;
      const char *before;
      const char *after;   // null: unchanged
   };
   // In the first text the 2 before the last string is the action and "Lists" its argument.
   // Actions 1 and 2 name a folder there and are updated, while action 5 is left alone although
   // its text is also "Lists". The match covers the whole path or a leading part ending at a
   // slash: "Lists/sub" changes, "Lists2" and "Old/Lists" don't.
   const Rule rules[] =
   {
      { "move", "Settings", "1 -1 0 1 \"cheap\" 0 2 \"Lists\"",
        "1 -1 0 1 \"cheap\" 0 2 \"Archive/Lists\"" },
      { "below", "Settings", "1 -1 0 1 \"x\" 0 1 \"Lists/sub\"",
        "1 -1 0 1 \"x\" 0 1 \"Archive/Lists/sub\"" },
      // written by hand: the fields are read, the text is written afresh
      { "spaced", "Settings", "1  -1 1 4 \"a \\\"q\\\"\" 8 \"X-List\"  2 \"Lists\"",
        "1 -1 1 4 \"a \\\"q\\\"\" 8 \"X-List\" 2 \"Archive/Lists\"" },
      { "lists2", "Settings", "1 -1 0 1 \"x\" 0 2 \"Lists2\"", nullptr },
      { "old", "Settings", "1 -1 0 1 \"x\" 0 2 \"Old/Lists\"", nullptr },
      { "logtext", "Settings", "1 -1 0 1 \"x\" 0 5 \"Lists\"", nullptr },
      { "program", "Rule", "if((matchi(subject(),\"x\"))){move(\"Lists\");}", nullptr },
      { "broken", "Settings", "1 -1 0 1 \"x\" 0 2 \"Lists", nullptr },
   };
   for ( const Rule& r : rules )
      WriteFilter(r.name, r.key, r.before);
   // This folder has one rule that changes and one that doesn't. The other folder has only a rule
   // that stays, so its filter need not be dropped.
   user->SetFilters(wxSplit("logtext:move", ':'));
   other->SetFilters(wxSplit("lists2", ':'));

   MailFolderStatus status;
   status.total = 7;
   status.unread = 2;
   // The cache is keyed by full name, so the counts would be lost to the new folder if the move
   // didn't carry them over.
   MfStatusCache::Get()->UpdateStatus("Lists", status);

   // Installed after the filters were assigned, so only calls made from here on are counted.
   RecordingFilters filters;
   TreeEventRecorder events;
   zmtest::LogCapture log;
   ASSERT_TRUE(lists->Move(archive.Get())) << log.All();

   // The order matters: the new folder is announced before the old one goes.
   EXPECT_EQ(events.Take(), (std::vector<TreeEvent>{ { Change::Create, "Archive/Lists", "" },
                                                     { Change::Delete, "Lists", "" } }));
   EXPECT_FALSE(HasGroup("Profiles/Lists"));
   // every entry as stored, the "$" included
   std::vector<std::string> copied = GroupLines("Profiles/Archive/Lists");
   std::sort(copied.begin(), copied.end());
   EXPECT_EQ(copied, settings);

   ZFolder_obj moved(ZFolder::Get("Archive/Lists"));
   ASSERT_TRUE(moved);
   EXPECT_EQ(moved->GetFlags(), ZF_FLAG_MONITOR | ZF_FLAG_COLLECT);
   EXPECT_EQ(moved->GetPassword(), "secret");

   for ( const Rule& r : rules )
   {
      SCOPED_TRACE(r.name);
      EXPECT_EQ(ReadFilter(r.name, r.key), r.after ? r.after : r.before);
      const wxString updated = wxString::Format("Filter '%s' has been updated.", r.name);
      // The status message must appear for the changed rules and must be absent for the rest.
      EXPECT_EQ(log.ContainsAt(wxLOG_Status, updated), r.after != nullptr);
   }
   // Program text isn't rewritten, even where it moves mail to this folder, so the user is told
   // that the rule still has the old name.
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                              "Filter 'program' is not \"simple\" and has not been updated."));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                              "Filter 'broken' is not \"simple\" and has not been updated."));

   // the folder whose rules changed compiles them again; the other need not
   EXPECT_EQ(std::count(filters.invalidated.begin(), filters.invalidated.end(), "Inbox2"), 1);
   EXPECT_EQ(std::count(filters.invalidated.begin(), filters.invalidated.end(), "Other"), 0);

   MailFolderStatus cached;
   ASSERT_TRUE(MfStatusCache::Get()->GetStatus("Archive/Lists", &cached));
   EXPECT_EQ(cached.total, 7u);
   EXPECT_EQ(cached.unread, 2u);

   // the moved object keeps its old name and brings nothing back
   EXPECT_EQ(lists->GetFullName(), "Lists");
   lists->SetComment("stale");
   EXPECT_FALSE(HasGroup("Profiles/Lists"));
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}
