// Building the tree: one folder with its path and flags, and the subtree made
// from a directory of mbox files.
#include "TreeTestUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

using namespace treetest;

namespace
{

// Runs CreateFolderTreeEntry() and CreateMboxSubtree() over the scratch configuration of TreeTest
// and compares the folder objects, the stored entries and the tree change events with what is
// expected. A TreeEventRecorder registers itself when constructed, so it has to exist before the
// call being tested. Its Take() delivers the queue and empties the record, so a later check sees
// just the events that came since the one before.
typedef ZEventFolderTreeChangeData Change;

} // anonymous namespace

TEST_F(TreeTest, TreeEntryWritesPathAndFlagsAndTellsTheTree)
{
   ZFolder_obj group(ZFolder::Create("G", ZF_GROUP));
   ASSERT_TRUE(group);

   TreeEventRecorder events;
   ZFolder_obj f(CreateFolderTreeEntry(group.Get(), "Box", ZF_FILE, ZF_FLAG_MONITOR,
                                       "mail/box", true));
   ASSERT_TRUE(f);
   EXPECT_EQ(f->GetFullName(), "G/Box");
   // Type keeps the folder type and the flags in one number: 4194305 is 4194304 for
   // ZF_FLAG_MONITOR plus 1 for ZF_FILE.
   EXPECT_EQ(GroupLines("Profiles/G/Box"),
             (std::vector<std::string>{ "Type=4194305", "TryCreate=1", "Path=mail/box" }));
   EXPECT_EQ(events.Take(), (std::vector<TreeEvent>{ { Change::Create, "G/Box", "" } }));

   // at the top through the root, and without telling anybody
   ZFolder_obj root(ZFolder::Get(""));
   ZFolder_obj top(CreateFolderTreeEntry(root.Get(), "Top", ZF_FILE, 0, "top", false));
   ASSERT_TRUE(top);
   EXPECT_EQ(top->GetFullName(), "Top");
   EXPECT_TRUE(events.Take().empty());

   zmtest::LogCapture log;
   // A null parent fails with the same message as a name clash. The different path "again" would
   // show up in the existing folder if the call had touched it.
   EXPECT_FALSE(CreateFolderTreeEntry(nullptr, "Top", ZF_FILE, 0, "again", true));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Cannot create a folder 'Top'.\n"
                                           "Maybe a folder of this name already exists?"));
   EXPECT_EQ(top->GetPath(), "top");
   EXPECT_TRUE(events.Take().empty());
}

// An IMAP folder with an empty path stands for the server itself. A child that is the INBOX, in
// upper or lower case, or has an empty path makes that parent not openable; the child stays
// openable.
TEST_F(TreeTest, ImapInboxMakesItsServerEntryAContainer)
{
   struct Case
   {
      ZFolderType parentType;
      const char *parentPath;
      const char *childPath;
      // Whether the parent must end up with ZF_FLAG_NOT_OPENABLE.
      bool container;
   };
   const Case cases[] =
   {
      { ZF_IMAP, "", "INBOX", true },
      { ZF_IMAP, "", "inbox", true },
      { ZF_IMAP, "", "", true },
      { ZF_IMAP, "", "Lists", false },
      { ZF_IMAP, "Sub", "INBOX", false },   // a mailbox, not a server entry
      { ZF_GROUP, "", "INBOX", false },
   };

   int n = 0;
   for ( const Case& c : cases )
   {
      // The cases share one configuration, so the number gives each its own parent: Server0,
      // Server1 and so on.
      const wxString name = wxString::Format("Server%d", n++);
      SCOPED_TRACE(name + " / " + c.childPath);
      ZFolder_obj server(ZFolder::Create(name, c.parentType, false));
      ASSERT_TRUE(server);
      // Has to come before the child is made, because creating the child is what looks at the
      // parent's path.
      server->SetPath(c.parentPath);

      ZFolder_obj child(CreateFolderTreeEntry(server.Get(), "In", ZF_IMAP, 0,
                                              c.childPath, false));
      ASSERT_TRUE(child);
      EXPECT_EQ((server->GetFlags() & ZF_FLAG_NOT_OPENABLE) != 0, c.container);
      EXPECT_EQ(child->GetFlags() & ZF_FLAG_NOT_OPENABLE, 0);
   }
}

TEST_F(TreeTest, MboxSubtreeFromADirectory)
{
   // two files, one of them named with a "$", and a directory with one file
   // and a link back to the top
   const std::string top = m_dir.File("mboxes");
   ASSERT_EQ(mkdir(top.c_str(), 0700), 0);
   ASSERT_EQ(mkdir((top + "/lists").c_str(), 0700), 0);
   ASSERT_TRUE(zmtest::WriteFile(top + "/work", ""));
   ASSERT_TRUE(zmtest::WriteFile(top + "/$HOME", ""));
   ASSERT_TRUE(zmtest::WriteFile(top + "/lists/zm", ""));
   // A walk that followed this link would meet the same files again below itself.
   ASSERT_EQ(symlink(top.c_str(), (top + "/lists/loop").c_str()), 0);

   ZFolder_obj parent(ZFolder::Create("Imported", ZF_GROUP));
   ASSERT_TRUE(parent);

   TreeEventRecorder events;
   zmtest::LogCapture log;
   // The result counts mbox files and not groups: work, $HOME and lists/zm make 3, while lists and
   // the link add nothing.
   EXPECT_EQ(CreateMboxSubtree(parent.Get(), top), 3) << log.All();
   // The whole subtree is announced by one event naming the parent, not by one for each folder
   // made.
   EXPECT_EQ(events.Take(), (std::vector<TreeEvent>{ { Change::CreateUnder, "Imported", "" } }));

   struct Expected
   {
      const char *name;
      ZFolderType type;
      std::string path;
   };
   const Expected expected[] =
   {
      { "Imported/work", ZF_FILE, top + "/work" },
      { "Imported/$HOME", ZF_FILE, top + "/$HOME" },
      { "Imported/lists", ZF_GROUP, top + "/lists" },
      { "Imported/lists/zm", ZF_FILE, top + "/lists/zm" },
   };
   for ( const Expected& e : expected )
   {
      SCOPED_TRACE(e.name);
      ZFolder_obj f(ZFolder::Get(e.name));
      ASSERT_TRUE(f);
      EXPECT_EQ(f->GetType(), e.type);
      // read through the profile, which expands variables elsewhere
      EXPECT_EQ(f->GetPath(), wxString(e.path));
   }
   // Direct children only: work, $HOME and lists. The folder zm is counted under lists.
   EXPECT_EQ(parent->GetSubfolderCount(), 3u);

   // the link led nowhere new
   ZFolder_obj loop(ZFolder::Get("Imported/lists/loop"));
   // The link may or may not get a folder of its own; either passes as long as nothing was
   // imported below it.
   if ( loop )
   {
      EXPECT_EQ(loop->GetSubfolderCount(), 0u);
   }
}

// Both directories give 0, so the return value can't tell them apart. An empty one still sends
// CreateUnder, while a missing one logs two errors and sends no event.
TEST_F(TreeTest, MboxSubtreeOfAnEmptyOrMissingDirectory)
{
   ZFolder_obj parent(ZFolder::Create("Imported", ZF_GROUP));
   ASSERT_TRUE(parent);
   const std::string empty = m_dir.File("empty");
   ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);

   TreeEventRecorder events;
   EXPECT_EQ(CreateMboxSubtree(parent.Get(), empty), 0);
   EXPECT_EQ(events.Take(), (std::vector<TreeEvent>{ { Change::CreateUnder, "Imported", "" } }));

   zmtest::LogCapture log;
   EXPECT_EQ(CreateMboxSubtree(parent.Get(), m_dir.File("missing")), 0);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Directory doesn't exist - no MBOX folders found."));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to import MBOX folders."));
   EXPECT_TRUE(events.Take().empty());
   EXPECT_EQ(parent->GetSubfolderCount(), 0u);
}
