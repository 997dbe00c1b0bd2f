// The folder tree of the main frame on a real configuration: what it shows, how
// it builds branches, the status texts and colours and how they travel up, and
// how it follows changes of the configured tree.
#include "MainFrameTestUtil.h"

#include "gui/dialogs/Colour.h"

#include "mail/MfStatusCache.h"

#include "ConfigFixture.h"
#include "MailFolder.h"
#include "Profile.h"

#include <wx/menu.h>
#include <wx/uiaction.h>

#include <sys/stat.h>

using namespace zmtest;

namespace
{

// The session is started once for the suite, so folders, settings, statuses and the selection that
// one test leaves can reach the next one in the same run. Tests therefore work on folders of their
// own or set the statuses they need first. Folders are named by their full stored name, such as
// "Arch/b", never by the label shown.
class FolderTree : public SessionSuite
{
protected:
   static void SetUpTestSuite()
   {
      StartSession([](AppSession& s)
      {
         ConfigFixture& c = s.Config();
         const std::string dir = MailDirOf(s);
         c.Set(GroupOf("Lists"), "Type", long(ZF_GROUP));
         c.MboxTree(dir, { "Lists/Work", "Lists/Home", "Lists/Alpha" });
         // Work alone gets an index, so it must come before its siblings, which have none and sort
         // by name: Work, Alpha, Home.
         c.Set(GroupOf("Lists/Work"), "Index", 1L);
         c.MboxTree(dir, { "Entw&APw-rfe", "R&-D", "a&AOQ", "Quiet", "NewA", "NewB" });
         c.Set(GroupOf("Quiet"), "FTreeFormat", "");

         WriteMbox(dir + "/Inbox", { MboxMessage("a@example.org", "one"),
                                     MboxMessage("b@example.org", "two"),
                                     MboxMessage("c@example.org", "three") });
         c.MboxFolder("Inbox", dir + "/Inbox");
         // The inner quotes are part of the stored value and enclose the leading space. With three
         // unread messages %u gives 3, so the label reads "Inbox (3)" and not the pair of total
         // and unread that a folder without its own format shows, such as "(5, 2)".
         c.Set(GroupOf("Inbox"), "FTreeFormat", "\" (%u)\"");

         // new mail two levels below a group
         c.Set(GroupOf("Srv"), "Type", long(ZF_GROUP));
         c.Set(GroupOf("Srv/Mid"), "Type", long(ZF_GROUP));
         // This folder lives on the server, so mail delivered there stays unknown to the tree
         // until the folder is updated.
         DovecotFolder(s, "Srv/Mid/Leaf", "Leaf");

         // The test of created and deleted folders needs this branch unbuilt, so nothing that runs
         // before it may expand Arch.
         c.Set(GroupOf("Arch"), "Type", long(ZF_GROUP));
         c.MboxTree(dir, { "Arch/b", "Arch/c" });
      });
   }

   static wxFolderTreeImpl *Tree() { return TreeOf(*ms_session); }

   // Takes the full stored name; the id returned is not Ok when the tree has no such folder, which
   // the rename test relies on.
   static wxTreeItemId Item(const wxString& name)
   {
      return Tree()->GetTreeItemFromName(name);
   }

   // Puts a status straight into the cache without opening a mailbox, so the folder's file need
   // not hold that many messages. The delivery afterwards lets the tree take the change in before
   // the caller looks at it. Leaving out newmsgs means no new mail, which is how tests clear it.
   static void SetStatus(const wxString& name, unsigned long total, unsigned long unread,
                         unsigned long newmsgs = 0)
   {
      MailFolderStatus status;
      status.total = total;
      status.unread = unread;
      status.newmsgs = newmsgs;
      MfStatusCache::Get()->UpdateStatus(name, status);
      Deliver(*ms_session);
   }

   static wxColour Colour(const char *name)
   {
      wxColour c;
      ParseColour(name, &c);
      return c;
   }
};

} // anonymous namespace

TEST(FolderNames, ModifiedUtf7IsShownDecodedOrUnchanged)
{
   // In a run between & and -, each character carries six bits, read as 16-bit units: APw gives
   // 0x00FC, the ü, with two zero bits left over. 2D0 gives only 0xD83D, the first half of a
   // surrogate pair, so that name must stay as stored. A name that can't be decoded as a whole is
   // shown unchanged rather than in part.
   const struct { const char *stored, *shown; } cases[] =
   {
      { "Entw&APw-rfe", "Entwürfe" },
      { "R&-D", "R&D" },
      { "a&AOQ", "a&AOQ" },                  // the run never ends
      { "&ZeVnLIqe-", "日本語" },
      { "&2D3eAA-", "\xf0\x9f\x98\x80" },     // a surrogate pair
      { "&2D0-", "&2D0-" },                  // half a pair
      { "x&A.B-", "x&A.B-" },                // not a base64 character
      { "Plain", "Plain" },
      { "", "" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(DecodeFolderName(wxString::FromUTF8(c.stored)), wxString::FromUTF8(c.shown))
         << c.stored;

   // a name with 8-bit characters was never encoded
   EXPECT_EQ(DecodeFolderName(wxString::FromUTF8("Gr\xc3\xbc&-n")),
             wxString::FromUTF8("Gr\xc3\xbc&-n"));
}

TEST_F(FolderTree, ShowsAllFoldersWithDecodedNames)
{
   wxFolderTreeImpl *tree = Tree();
   ASSERT_TRUE(tree);
   const wxTreeItemId root = tree->GetRootItem();
   EXPECT_EQ(tree->GetItemText(root), "All folders");
   EXPECT_TRUE(tree->IsExpanded(root));

   // Only presence is checked, as the top level also holds folders that the list leaves out, such
   // as Quiet and NewA.
   const std::vector<wxString> top = ChildLabels(tree, root);
   for ( const char *name : { "Inbox", "Lists", "Entwürfe", "R&D", "a&AOQ", "Srv" } )
      EXPECT_NE(std::find(top.begin(), top.end(), wxString::FromUTF8(name)), top.end())
         << name;

   // the stored name finds the item, whatever is shown
   const wxTreeItemId encoded = Item("Entw&APw-rfe");
   ASSERT_TRUE(encoded.IsOk());
   EXPECT_EQ(tree->GetItemText(encoded), wxString::FromUTF8("Entwürfe"));
   SetStatus("Entw&APw-rfe", 5, 2);
   EXPECT_EQ(tree->GetItemText(encoded), wxString::FromUTF8("Entwürfe (5, 2)"));

   ms_session->Screenshot("mainframe-tree", ms_session->MainFrame());
}

TEST_F(FolderTree, ExpandingABranchBuildsItsChildrenInIndexThenNameOrder)
{
   wxFolderTreeImpl *tree = Tree();
   ASSERT_TRUE(tree);
   const wxTreeItemId lists = Item("Lists");
   ASSERT_TRUE(lists.IsOk());
   // The item claims children while it has no child items, so that it can be expanded at all; the
   // items themselves come with the expansion.
   EXPECT_TRUE(tree->ItemHasChildren(lists));
   // nothing below it is made before it is needed
   EXPECT_EQ(tree->GetChildrenCount(lists, false), 0u);

   wxMainFrame *main = MainOf(*ms_session);
   // The simulator moves the real pointer, so the frame gets a known place and size, and the
   // layout must settle before the item's position is worked out.
   main->SetSize(0, 0, 800, 600);
   ms_session->Settle();
   ASSERT_TRUE(PointAtItem(*ms_session, tree, lists));
   wxUIActionSimulator sim;
   sim.MouseClick();
   // Simulated input arrives through the event loop, so its effect has to be waited for, not read
   // right after the click.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return tree->GetSelection() == lists; }));
   ZFolder_obj selected(main->GetFolderTree()->GetSelection());
   ASSERT_TRUE(selected);
   EXPECT_EQ(selected->GetFullName(), "Lists");

   // The key acts on the selected item, which is why the click has to have selected Lists first.
   sim.Char(WXK_RIGHT);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return tree->IsExpanded(lists); }));
   // The folders were configured as Work, Home, Alpha, so Alpha before Home shows sorting and not
   // the order of creation.
   EXPECT_EQ(ChildLabels(tree, lists), Labels({ "Work", "Alpha", "Home" }));
   ms_session->Screenshot("mainframe-tree-lists-expanded", main);
}

TEST_F(FolderTree, StatusSuffixFollowsTheFolderFormat)
{
   wxFolderTreeImpl *tree = Tree();
   ASSERT_TRUE(tree);

   ZFolder_obj inbox(ZFolder::Get("Inbox"));
   ASSERT_TRUE(inbox);
   // The check counts the messages in the mbox file; the label changes only once the resulting
   // events are delivered.
   ASSERT_TRUE(MailFolder::CheckFolder(inbox.Get()));
   Deliver(*ms_session);
   const wxTreeItemId item = Item("Inbox");
   ASSERT_TRUE(item.IsOk());
   EXPECT_EQ(tree->GetItemText(item), "Inbox (3)");
   // never seen by anybody, they are new
   EXPECT_EQ(tree->GetItemTextColour(item), Colour("orange"));

   // without a format the folder's events change nothing
   const wxTreeItemId quiet = Item("Quiet");
   ASSERT_TRUE(quiet.IsOk());
   // The colour is compared with what it was before, so the test holds whatever the default colour
   // is.
   const wxColour before = tree->GetItemTextColour(quiet);
   // Four new messages would change both text and colour of a folder that has a format.
   SetStatus("Quiet", 4, 4, 4);
   EXPECT_EQ(tree->GetItemText(quiet), "Quiet");
   EXPECT_EQ(tree->GetItemTextColour(quiet), before);
}

TEST_F(FolderTree, NewMailBelowACollapsedGroupColoursItWhilePropagated)
{
   wxFolderTreeImpl *tree = Tree();
   ASSERT_TRUE(tree);
   Dovecot& d = Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.Deliver(d.User(), "Leaf", MakeTestMessage(1, "leaf")));

   wxMainFrame *main = MainOf(*ms_session);
   ZFolder_obj srv(ZFolder::Get("Srv"));
   // The update command works on the selected folder, so the group must be selected, and selecting
   // it must not expand it.
   ASSERT_TRUE(main->GetFolderTree()->SelectFolder(srv.Get()));
   const wxTreeItemId group = Item("Srv");
   EXPECT_FALSE(tree->IsExpanded(group));

   // "&Update" on a group goes through the folders below it
   wxCommandEvent update(wxEVT_MENU, 140);
   main->ProcessWindowEvent(update);
   Deliver(*ms_session);
   // Srv and Mid are groups and are not counted; only Leaf is.
   EXPECT_TRUE(ms_session->Logged("Updated status of 1 folder."));
   EXPECT_FALSE(tree->IsExpanded(group));
   EXPECT_EQ(tree->GetItemTextColour(group), Colour("orange"));
   EXPECT_EQ(tree->GetItemTextColour(Item("Srv/Mid/Leaf")), Colour("orange"));

   // once the middle folder keeps it, the group shows nothing of it
   Profile *mid = Profile::CreateProfile("Srv/Mid");
   mid->writeEntry("FTreePropagate", 0L);
   // Gives back the reference that CreateProfile returned; the entry written stays in the
   // configuration.
   mid->DecRef();
   // Building the branch again makes the tree work out the colours under the new setting. The leaf
   // keeps its colour without another update, as its status is still known.
   tree->ReopenBranch(group);
   EXPECT_NE(tree->GetItemTextColour(group), Colour("orange"));
   EXPECT_EQ(tree->GetItemTextColour(Item("Srv/Mid/Leaf")), Colour("orange"));
   // Looked at again because the leaf has been looked up in between, and that must not bring the
   // colour back to the group.
   EXPECT_NE(tree->GetItemTextColour(group), Colour("orange"));
}

TEST_F(FolderTree, FrameIconShowsNewMailWhileAnyTopLevelFolderHasIt)
{
   wxMainFrame *main = MainOf(*ms_session);
   ASSERT_TRUE(main);
   ASSERT_TRUE(Item("NewA").IsOk() && Item("NewB").IsOk());
   // This needs every top-level folder to be without new mail at this point, or the icon would
   // already be the other one.
   EXPECT_EQ(main->GetFrameIconName(), "MainFrame");

   SetStatus("NewA", 2, 1, 1);
   SetStatus("NewB", 2, 1, 1);
   EXPECT_EQ(main->GetFrameIconName(), "MainFrameNewMail");

   // NewB still has new mail. A frame that just followed the latest event would wrongly go back to
   // the plain icon here.
   SetStatus("NewA", 2, 0);
   EXPECT_EQ(main->GetFrameIconName(), "MainFrameNewMail");

   SetStatus("NewB", 2, 0);
   EXPECT_EQ(main->GetFrameIconName(), "MainFrame");
}

TEST_F(FolderTree, FollowsCreateDeleteRenameAndAddedSubfolders)
{
   wxFolderTreeImpl *tree = Tree();
   wxMainFrame *main = MainOf(*ms_session);
   ASSERT_TRUE(tree && main);
   const std::string dir = MailDirOf(*ms_session);

   // a folder made below a branch never built builds the branch
   const wxTreeItemId arch = Item("Arch");
   ASSERT_EQ(tree->GetChildrenCount(arch, false), 0u);
   ZFolder_obj archFolder(ZFolder::Get("Arch"));
   // The call returns a reference that nobody here needs, so it is given back at once; the folder
   // itself stays in the configuration.
   SafeDecRef(CreateFolderTreeEntry(archFolder.Get(), "a", ZF_FILE, 0, "Mail/Arch/a", true));
   Deliver(*ms_session);
   EXPECT_TRUE(tree->IsExpanded(arch));
   EXPECT_EQ(ChildLabels(tree, arch), Labels({ "a", "b", "c" }));

   // and in a built one it goes where it sorts
   SafeDecRef(CreateFolderTreeEntry(archFolder.Get(), "bb", ZF_FILE, 0, "Mail/Arch/bb", true));
   Deliver(*ms_session);
   EXPECT_EQ(ChildLabels(tree, arch), Labels({ "a", "b", "bb", "c" }));

   // the selected folder gives the selection to its parent before it goes
   ZFolder_obj b(ZFolder::Get("Arch/b"));
   ASSERT_TRUE(main->GetFolderTree()->SelectFolder(b.Get()));
   // The holder b keeps the folder object alive while the deletion is delivered.
   b->Delete();
   Deliver(*ms_session);
   EXPECT_EQ(tree->GetSelection(), arch);
   ZFolder_obj selected(main->GetFolderTree()->GetSelection());
   ASSERT_TRUE(selected);
   EXPECT_EQ(selected->GetFullName(), "Arch");
   EXPECT_EQ(ChildLabels(tree, arch), Labels({ "a", "bb", "c" }));

   // a rename keeps the status after the new name
   SetStatus("Arch/c", 4, 1);
   EXPECT_EQ(tree->GetItemText(Item("Arch/c")), "c (4, 1)");
   ZFolder_obj c(ZFolder::Get("Arch/c"));
   // Rename takes just the last part of the name: "d" turns Arch/c into Arch/d.
   ASSERT_TRUE(c->Rename("d"));
   Deliver(*ms_session);
   EXPECT_FALSE(Item("Arch/c").IsOk());
   ASSERT_TRUE(Item("Arch/d").IsOk());
   EXPECT_EQ(tree->GetItemText(Item("Arch/d")), "d (4, 1)");

   // folders added below: an open branch is built again and keeps what was open
   SafeDecRef(ZFolder::Create("Arch/a/in", ZF_FILE));
   // CreateUnder names the parent whose children changed, not the new folder. Arch/a had no
   // children until now and must end up open with "in" below it.
   ZEventManager::Send(new ZEventFolderTreeChangeData("Arch/a",
                                                      ZEventFolderTreeChangeData::CreateUnder));
   Deliver(*ms_session);
   const wxTreeItemId a = Item("Arch/a");
   EXPECT_TRUE(tree->IsExpanded(a));
   EXPECT_EQ(ChildLabels(tree, a), Labels({ "in" }));

   SafeDecRef(ZFolder::Create("Arch/e", ZF_FILE));
   ZEventManager::Send(new ZEventFolderTreeChangeData("Arch",
                                                      ZEventFolderTreeChangeData::CreateUnder));
   Deliver(*ms_session);
   EXPECT_EQ(ChildLabels(tree, arch), Labels({ "a", "bb", "d (4, 1)", "e" }));
   // The item is looked up again, since building Arch anew replaces the items below it and the id
   // held in a may be stale.
   EXPECT_TRUE(tree->IsExpanded(Item("Arch/a")));
   EXPECT_EQ(tree->GetItemText(Item("Arch/d")), "d (4, 1)");
}

TEST_F(FolderTree, AppliedIconShowsAtOnceAndCancelRestoresIt)
{
   wxFolderTreeImpl *tree = Tree();
   ASSERT_TRUE(tree);
   const wxTreeItemId item = Item("R&-D");
   ASSERT_TRUE(item.IsOk());
   EXPECT_EQ(tree->GetItemImage(item), 1);

   Profile *profile = Profile::CreateProfile("R&-D");
   profile->writeEntry("Icon", 15L);
   // Dispatch handles the event at once, unlike Send, so the new image can be checked without a
   // delivery in between.
   ZEventManager::Dispatch(new ZEventOptionsChangeData(profile, ZEventOptionsChangeData::Apply));
   EXPECT_EQ(tree->GetItemImage(item), 15);

   // The entry has to go before Cancel is dispatched: image 1 is what the folder shows without it.
   profile->DeleteEntry("Icon");
   ZEventManager::Dispatch(new ZEventOptionsChangeData(profile, ZEventOptionsChangeData::Cancel));
   EXPECT_EQ(tree->GetItemImage(item), 1);
   // Both events carry this profile, so the reference is kept until they have been handled.
   profile->DecRef();
}

TEST_F(FolderTree, ShiftDeleteAsksToRemoveAndTheInboxIsNotRenamedInPlace)
{
   wxFolderTreeImpl *tree = Tree();
   wxFrame *main = ms_session->MainFrame();
   ZFolder_obj quiet(ZFolder::Get("Quiet"));
   ASSERT_TRUE(quiet);
   ASSERT_TRUE(static_cast<wxMainFrame *>(main)->GetFolderTree()->SelectFolder(quiet.Get()));
   // Forgets earlier calls, so that the last one recorded belongs to this key press. The answer No
   // is what leaves the folder in the tree.
   ms_session->UI().ClearCalls();
   ms_session->UI().AnswerNo();
   ASSERT_TRUE(PressKey(*ms_session, tree, WXK_DELETE, wxMOD_SHIFT));
   ASSERT_FALSE(ms_session->UI().Calls().empty());
   EXPECT_TRUE(ms_session->UI().Calls().back().text.StartsWith(
      "Do you really want to remove folder 'Quiet'")) << ms_session->UI().Calls().back().text;
   EXPECT_TRUE(Item("Quiet").IsOk());

   // the mail system's own inbox, under another name, for this test alone
   ZFolder_obj sysIn(ZFolder::Create("SysIn", ZF_INBOX, false));
   ASSERT_TRUE(sysIn);
   ZEventManager::Send(new ZEventFolderTreeChangeData("SysIn",
                                                      ZEventFolderTreeChangeData::Create));
   Deliver(*ms_session);

   // refused at once, before any edit control shows
   const wxTreeItemId inbox = Item("SysIn");
   ASSERT_TRUE(inbox.IsOk());
   tree->EditLabel(inbox);
   ms_session->Settle();
   EXPECT_TRUE(ms_session->LoggedAt(wxLOG_Error, "INBOX folder is a special folder used by "
                                    "the mail system and can not be renamed."));
   EXPECT_FALSE(tree->GetEditControl());
   // A status suffix may follow the name, so only the part before the first space is compared.
   EXPECT_EQ(tree->GetItemText(inbox).BeforeFirst(' '), "SysIn");
   sysIn->Delete();
   Deliver(*ms_session);
}

TEST_F(FolderTree, CtrlDownWalksTheFoldersWithUnreadMailAndSaysWhenNoneIsLeft)
{
   wxFolderTreeImpl *tree = Tree();
   wxFolderTree *facade = static_cast<wxMainFrame *>(ms_session->MainFrame())->GetFolderTree();
   SetStatus("NewA", 5, 2);
   SetStatus("NewB", 5, 1);
   ZFolder_obj start(ZFolder::Get("NewA"));
   ASSERT_TRUE(facade->SelectFolder(start.Get()));

   // every step lands on a folder with unread mail, until there is none
   MfStatusCache *cache = MfStatusCache::Get();
   bool saidNoMore = false;
   wxString last = "NewA";
   int steps = 0;
   // Other folders may have unread mail too, so the walk checks each step instead of a fixed list.
   // Twenty presses are the limit if the message never comes.
   for ( ; steps < 20 && !saidNoMore; steps++ )
   {
      ASSERT_TRUE(PressKey(*ms_session, tree, WXK_DOWN, wxMOD_CONTROL));
      saidNoMore = ms_session->Logged("No more folders with unread messages.");
      ZFolder_obj now(facade->GetSelection());
      ASSERT_TRUE(now);
      if ( saidNoMore )
      {
         // The press that finds nothing must leave the selection where it was.
         EXPECT_EQ(now->GetFullName(), last);
         break;
      }
      MailFolderStatus status;
      EXPECT_TRUE(cache->GetStatus(now->GetFullName(), &status) && status.unread)
         << now->GetFullName();
      EXPECT_NE(now->GetFullName(), last);
      last = now->GetFullName();
   }
   EXPECT_TRUE(saidNoMore);
   // NewB at least came after NewA
   EXPECT_GE(steps, 1);
}

// A second click on the selected "All folders", which starts an in-place edit
// on other folders, neither edits nor scolds
TEST_F(FolderTree, ClickOnTheSelectedRootStartsNoRename)
{
   wxFolderTreeImpl *tree = Tree();
   ASSERT_TRUE(tree);
   const wxTreeItemId root = tree->GetRootItem();
   ASSERT_TRUE(root.IsOk());
   ms_session->Dialogs().ClearLogBoxes();
   wxUIActionSimulator sim;
   // The first click selects the root and the second falls on a selected item, the case that can
   // start an edit. The wait in between also keeps the two from counting as a double click.
   for ( int click = 0; click < 2; click++ )
   {
      ASSERT_TRUE(PointAtItem(*ms_session, tree, root));
      sim.MouseClick();
      ASSERT_TRUE(ms_session->WaitUntil([&] { return tree->GetSelection() == root; }));
      // past the toolkit's wait before it starts an edit
      ms_session->RunFor(1200, true);
   }
   ms_session->Screenshot("mainframe-tree-root-clicked", ms_session->MainFrame());
   EXPECT_FALSE(tree->GetEditControl());
   EXPECT_FALSE(ms_session->Logged("The root folder can not be renamed."));
   EXPECT_TRUE(ms_session->Dialogs().LogBoxes().empty());
   EXPECT_EQ(tree->GetItemText(root), "All folders");
}

// A folder whose tree properties say "Skip this folder" is never where the walk
// to the next unread folder stops, down or up, however much it holds unread.
TEST_F(FolderTree, UnreadWalkPassesOverFoldersToSkip)
{
   wxFolderTreeImpl *tree = Tree();
   wxFolderTree *facade = static_cast<wxMainFrame *>(ms_session->MainFrame())->GetFolderTree();
   SetStatus("NewA", 5, 2);
   SetStatus("NewB", 5, 1);
   SetStatus("Quiet", 5, 3);
   SetStatus("R&-D", 5, 4);

   // where each Ctrl-key press lands, until the selection stays
   const auto walk = [&](int key) {
      std::vector<wxString> seen;
      for ( int steps = 0; steps < 40; steps++ )
      {
         ZFolder_obj before(facade->GetSelection());
         EXPECT_TRUE(PressKey(*ms_session, tree, key, wxMOD_CONTROL));
         ZFolder_obj now(facade->GetSelection());
         if ( !now || !before || now->GetFullName() == before->GetFullName() )
            break;
         seen.push_back(now->GetFullName());
      }
      return seen;
   };
   const auto fromTheTop = [&] {
      ZFolder_obj root(ZFolder::Get(wxString()));
      EXPECT_TRUE(root && facade->SelectFolder(root.Get()));
   };
   const auto has = [](const std::vector<wxString>& seen, const char *name) {
      return std::find(seen.begin(), seen.end(), name) != seen.end();
   };
   const auto shown = [](const std::vector<wxString>& seen) {
      wxString all;
      for ( const wxString& name : seen )
         all += name + " ";
      return all;
   };

   ZFolder_obj skipped(ZFolder::Get("NewA"));
   ASSERT_TRUE(skipped);
   Profile *profile = skipped->GetProfile();
   ASSERT_TRUE(profile);
   profile->writeEntry("FTreeNeverUnread", 1L);

   fromTheTop();
   const std::vector<wxString> down = walk(WXK_DOWN);
   for ( const char *name : { "NewB", "Quiet", "R&-D" } )
      EXPECT_TRUE(has(down, name)) << name << ": " << shown(down);
   EXPECT_FALSE(has(down, "NewA")) << shown(down);
   // back up from the last one: the others again, the skipped one never
   const std::vector<wxString> up = walk(WXK_UP);
   // The walk up starts on the last unread folder, which is not in its own list. With NewB, Quiet
   // and R&-D unread, at least two remain to be visited.
   EXPECT_GE(up.size(), 2u) << shown(up);
   EXPECT_FALSE(has(up, "NewA")) << shown(up);

   // not skipped any more: the walk stops there again
   profile->DeleteEntry("FTreeNeverUnread");
   profile->DecRef();
   // The walk up has left the selection near the top, maybe already past NewA, so the next one
   // starts at the root again.
   fromTheTop();
   const std::vector<wxString> again = walk(WXK_DOWN);
   EXPECT_TRUE(has(again, "NewA")) << shown(again);
   EXPECT_TRUE(has(again, "NewB")) << shown(again);
   // Takes these two out of any later walk over unread folders.
   SetStatus("Quiet", 5, 0);
   SetStatus("R&-D", 5, 0);
}
