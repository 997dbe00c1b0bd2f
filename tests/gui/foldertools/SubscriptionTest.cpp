// Subfolders into the tree from a dovecot whose separator is ".": all of them
// at once after Yes to the question, or chosen in the subscription dialog by
// typing in its find field; and the names a server must not make entries of.
// before X11's macros
#include "ASMailFolder.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZFolder.h"

#include "../commonwin/CommonWinTest.h"
#include "FolderToolsTest.h"

#include "gui/foldertree/wxSubscriptionDialog.h"

#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

using namespace zmtest;

namespace
{

// Runs against one dovecot shared by the whole suite, whose mailboxes are seeded once. The tests
// change the configuration below /Profiles/SubTest and the remembered answer, and both are dropped
// after each test, so the tests don't depend on their order.
class Subscription : public DotDovecotSuite
{
protected:
   static void SetUpTestSuite()
   {
      // The base goes first: ms_dovecot is used right after it.
      DotDovecotSuite::SetUpTestSuite();
      const std::string& user = ms_dovecot->User();
      // In the mbox store "a/b/c" gives the directories a and a/b with the mailbox file c in them.
      // The server lists that mailbox as "a.b.c".
      for ( const char *box : { "a/b/c", "x" } )
         ms_dovecot->SeedMbox(user, box, 1);
      // a directory with nothing in it: a level that lists nothing
      mkdir((ms_dovecot->MailDir(user) + "/e").c_str(), 0700);
   }
   void SetUp() override
   {
      // A fatal failure in SetUp() keeps the test body from running, so the tests can use the
      // server without asking again.
      ASSERT_TRUE(ms_dovecot->Ok()) << ms_dovecot->Error();
      Config()->DeleteGroup("/Profiles/SubTest");
   }
   void TearDown() override
   {
      Config()->DeleteGroup("/Profiles/SubTest");
      // Left behind, the answer would also settle the question in tests that come later.
      Config()->DeleteEntry("/Settings/MessageBox/AddAllSubfolders");
   }

   /// A server folder that may have subfolders.
   static ZFolder *ImapFolder(const wxString& name, const wxString& path)
   {
      ZFolder *folder = MakeImapFolder(*ms_dovecot, name, path);
      // A failed creation is passed on as null, for the caller's ASSERT_TRUE to report. Callers
      // put the result into a ZFolder_obj at once.
      if ( folder )
         folder->AddFlags(ZF_FLAG_HAS_CHILDREN);
      return folder;
   }
};

// What a test wants to know of one entry in the folder tree, copied so that it can be compared
// after the folder object is released.
struct Entry
{
   // Tells a missing entry from one that has an empty path and no flags, as the other two members
   // look the same for both.
   bool exists = false;
   wxString path;
   int flags = 0;
};

// Takes the name in the folder tree, with "/" between levels, not the server's path. The result is
// a snapshot: after another run of the dialog it has to be taken again.
Entry EntryOf(const wxString& fullName)
{
   Entry e;
   ZFolder_obj folder(ZFolder::Get(fullName));
   if ( folder )
   {
      e.exists = true;
      e.path = folder->GetPath();
      e.flags = folder->GetFlags();
   }
   return e;
}

// Reads the direct children the control holds at this moment, in its order, and expands nothing. A
// level that was not listed yet therefore gives an empty vector.
std::vector<wxString> ChildrenOf(wxTreeCtrl *tree, const wxTreeItemId& item)
{
   std::vector<wxString> names;
   wxTreeItemIdValue cookie;
   for ( wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
         c = tree->GetNextChild(item, cookie) )
      names.push_back(tree->GetItemText(c));
   return names;
}

// Compares the text of direct children exactly. The id returned is invalid when there is no such
// child, or not yet, so callers check IsOk() before using it.
wxTreeItemId ChildNamed(wxTreeCtrl *tree, const wxTreeItemId& item, const wxString& name)
{
   wxTreeItemIdValue cookie;
   for ( wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
         c = tree->GetNextChild(item, cookie) )
      if ( tree->GetItemText(c) == name )
         return c;
   return wxTreeItemId();
}

const char *const DIALOG_TITLE = "Zelmarin: Select subfolders to add to the tree";

} // anonymous namespace

TEST_F(Subscription, YesAddsEveryLevelWithPathsAndFlagsKeepingExistingEntries)
{
   // With an empty path the whole server is browsed, so the entries begin with its top level.
   ZFolder_obj server(ImapFolder("SubTest", ""));
   ASSERT_TRUE(server);
   // an entry the user made himself keeps what he gave it
   {
      ZFolder_obj x(server->CreateSubfolder("x", ZF_IMAP, false));
      ASSERT_TRUE(x);
      // Neither value is what the listing would give for the mailbox "x", so overwriting either of
      // them would show in the checks at the end.
      x->SetPath("my-x");
      x->SetFlags(0);
   }
   // the remembered answer Yes
   Config()->Write("/Settings/MessageBox/AddAllSubfolders", 2L);

   // No dialog script is needed: the remembered answer stands in for the question, and Yes adds
   // everything without a dialog.
   EXPECT_TRUE(ShowFolderSubfoldersDialog(server.Get(), nullptr));
   EXPECT_EQ(guard.Ended(), 0);

   const Entry a = EntryOf("SubTest/a"), ab = EntryOf("SubTest/a/b"),
               abc = EntryOf("SubTest/a/b/c"), x = EntryOf("SubTest/x");
   // Fatal, because the checks below would otherwise compare the defaults of a missing entry.
   ASSERT_TRUE(a.exists && ab.exists && abc.exists && x.exists);
   EXPECT_EQ(a.path, "a");
   // The entry's name and its path use different separators: "SubTest/a/b" in the tree is "a.b" on
   // the server.
   EXPECT_EQ(ab.path, "a.b");
   EXPECT_EQ(abc.path, "a.b.c");
   // directories of an mbox store hold folders and open as none
   EXPECT_TRUE(a.flags & ZF_FLAG_HAS_CHILDREN);
   EXPECT_TRUE(a.flags & ZF_FLAG_NOT_OPENABLE);
   // c is a mailbox file: it can be opened but holds no folders, the reverse of the directories
   // above it.
   EXPECT_FALSE(abc.flags & ZF_FLAG_HAS_CHILDREN);
   EXPECT_FALSE(abc.flags & ZF_FLAG_NOT_OPENABLE);
   EXPECT_EQ(x.path, "my-x");
   EXPECT_EQ(x.flags, 0);
}

TEST_F(Subscription, FolderWithoutSubfoldersOrUnopenableOffersNothing)
{
   LogCapture log;
   // Made below SubTest, so that deleting that one group removes it as well.
   ZFolder_obj pop(ZFolder::Create("SubTest/pop", ZF_POP, false));
   ASSERT_TRUE(pop);
   pop->SetPath("INBOX");
   EXPECT_FALSE(ShowFolderSubfoldersDialog(pop.Get(), nullptr));
   // The messages name a folder by its path, here "INBOX", and not by its entry "pop".
   EXPECT_TRUE(log.Contains("The folder 'INBOX' has no subfolders.")) << log.All();

   // nobody listens on this port
   ZFolder_obj gone(ImapFolder("SubTest/gone", "a"));
   ASSERT_TRUE(gone);
   {
      // GetProfile() hands out a reference that has to be given back with DecRef(). The host is
      // replaced after ImapFolder() has set up the entry.
      Profile *profile = gone->GetProfile();
      profile->writeEntry("Imap4Host", wxString("localhost:1"));
      profile->DecRef();
   }
   EXPECT_FALSE(ShowFolderSubfoldersDialog(gone.Get(), nullptr));
   EXPECT_TRUE(log.Contains("Impossible to browse subfolders of folder 'a' because the "
                            "folder cannot be opened.")) << log.All();
   EXPECT_EQ(guard.Ended(), 0);
}

TEST_F(Subscription, TypingSelectsTabCompletesAndOkMakesTheMissingLevels)
{
   // Browsing starts at "a", so entries are named relative to it while their paths stay complete:
   // "a.b.c" becomes SubTest/b/c.
   ZFolder_obj top(ImapFolder("SubTest", "a"));
   ASSERT_TRUE(top);
   // The remembered answer No, which leads to the dialog for choosing.
   Config()->Write("/Settings/MessageBox/AddAllSubfolders", 8L);

   std::vector<wxString> level1, level2;
   bool bBold = false, completed = false;
   wxString afterTab;
   // Has to exist before the dialog is shown, since that call returns when the dialog is closed.
   // What the lambda reads is kept in variables outside it, as the tree is gone by the time they
   // are compared. A failing ASSERT in here leaves the lambda, not the test.
   DialogScript run(Session(), DIALOG_TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *sd = dynamic_cast<wxSubscriptionDialog *>(dlg);
      ASSERT_TRUE(sd);
      wxSubfoldersTree *tree = sd->GetTree();
      const wxTreeItemId root = tree->GetRootItem();
      EXPECT_EQ(tree->GetItemText(root), "a");
      level1 = ChildrenOf(tree, root);
      const wxTreeItemId b = ChildNamed(tree, root, "b");
      ASSERT_TRUE(b.IsOk());
      bBold = tree->IsShownBold(b);
      // not listed before it is expanded
      EXPECT_TRUE(ChildrenOf(tree, b).empty());

      auto *find = FindByName<wxTextCtrl>("findText", dlg);
      ASSERT_TRUE(find);
      // Simulated keys go to whatever has the focus, so the field needs it before anything is
      // typed.
      GiveFocus(s, find);
      wxUIActionSimulator sim;
      // The field takes the server's full name, the browsed folder "a" included.
      sim.Text("a.b");
      s.WaitUntil([&] { return tree->GetSelection() == b || tree->IsSelected(b); }, 3000,
                  true);
      EXPECT_TRUE(tree->IsSelected(b));
      // selecting expanded it: one level more
      level2 = ChildrenOf(tree, b);

      // Tab completes "a.b" to "a.b." by adding the separator, so that the "c" typed next makes
      // "a.b.c".
      sim.Char(WXK_TAB);
      s.RunFor(300, true);
      afterTab = find->GetValue();
      // Tab must not move on to the next control, or the "c" below would be typed there.
      completed = wxWindow::FindFocus() == find;

      sim.Text("c");
      // Can be looked up before the wait, because selecting b has already listed its children.
      const wxTreeItemId c = ChildNamed(tree, b, "c");
      s.WaitUntil([&] { return c.IsOk() && tree->IsSelected(c); }, 3000, true);
      EXPECT_TRUE(c.IsOk() && tree->IsSelected(c));
      // c is a mailbox file: no button
      EXPECT_FALSE(c.IsOk() && tree->ItemHasChildren(c));
      Shot(s, "subscription-dialog", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ShowFolderSubfoldersDialog(top.Get(), nullptr));
   // Without this, a script that was never started would leave its expectations unchecked and
   // unnoticed.
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(level1, std::vector<wxString>({ "b" }));
   EXPECT_EQ(level2, std::vector<wxString>({ "c" }));
   EXPECT_TRUE(bBold);
   EXPECT_EQ(afterTab, "a.b.");
   EXPECT_TRUE(completed);

   // c was the last selection. b is the level above it and has to be made for c to have a parent.
   const Entry b = EntryOf("SubTest/b"), c = EntryOf("SubTest/b/c");
   ASSERT_TRUE(b.exists && c.exists);
   EXPECT_EQ(b.path, "a.b");
   EXPECT_EQ(c.path, "a.b.c");
   EXPECT_FALSE(c.flags & ZF_FLAG_HAS_CHILDREN);
}

TEST_F(Subscription, ExpandingALevelThatListsNothingTakesItsButtonAway)
{
   ZFolder_obj server(ImapFolder("SubTest", ""));
   ASSERT_TRUE(server);
   // in the folder tree already: not shown in bold
   ZFolder_obj known(server->CreateSubfolder("x", ZF_IMAP, false));
   ASSERT_TRUE(known);
   Config()->Write("/Settings/MessageBox/AddAllSubfolders", 8L);

   // Each starts as the opposite of what is expected, so a script that ends early fails the checks
   // below.
   bool eButtonBefore = false, eButtonAfter = true, aButtonAfter = false;
   std::vector<bool> bold;
   std::vector<wxString> top;
   DialogScript run(Session(), DIALOG_TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *sd = dynamic_cast<wxSubscriptionDialog *>(dlg);
      ASSERT_TRUE(sd);
      wxSubfoldersTree *tree = sd->GetTree();
      const wxTreeItemId root = tree->GetRootItem();
      top = ChildrenOf(tree, root);
      const wxTreeItemId a = ChildNamed(tree, root, "a"), e = ChildNamed(tree, root, "e");
      ASSERT_TRUE(a.IsOk() && e.IsOk());
      // A level is not listed until it is expanded, so e still has a button although it holds
      // nothing.
      eButtonBefore = tree->ItemHasChildren(e);
      // The order root, a, x is that of the expected vector below. A missing item would count as
      // not bold; the comparison of top shows that x is there.
      for ( const wxTreeItemId& item : { root, a, ChildNamed(tree, root, "x") } )
         bold.push_back(item.IsOk() && tree->IsShownBold(item));

      // each opened from the keyboard as a person would
      GiveFocus(s, tree);
      wxUIActionSimulator sim;
      for ( const wxTreeItemId& item : { e, a } )
      {
         // Leaves the item as the sole selection for the Right key to act on.
         tree->UnselectAll();
         tree->SelectItem(item);
         s.RunFor(100, true);
         sim.Char(WXK_RIGHT);
         // The two items end differently: a gets expanded, while e loses its button and has
         // nothing to expand. Waiting for the expansion alone would time out on e.
         s.WaitUntil([&] { return tree->IsExpanded(item) || !tree->ItemHasChildren(item); },
                     3000, true);
      }
      s.RunFor(200, true);
      eButtonAfter = tree->ItemHasChildren(e);
      // Counts direct children without going deeper: b, and not the c below it.
      aButtonAfter = tree->ItemHasChildren(a) && tree->GetChildrenCount(a, false) == 1;
      Shot(s, "subscription-empty-level", dlg);
      ClickButton(s, dlg, wxID_CANCEL);
   });
   // True although Cancel was pressed: the result does not tell whether entries were made.
   EXPECT_TRUE(ShowFolderSubfoldersDialog(server.Get(), nullptr));
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(top, std::vector<wxString>({ "INBOX", "a", "e", "x" }));
   // the root and x are in the folder tree, a is not
   EXPECT_EQ(bold, std::vector<bool>({ false, true, false }));
   EXPECT_TRUE(eButtonBefore);
   EXPECT_FALSE(eButtonAfter);
   EXPECT_TRUE(aButtonAfter);
   // Cancel makes nothing
   EXPECT_FALSE(EntryOf("SubTest/e").exists);
}

// A plain TEST, as splitting a name needs neither a server nor a profile.
TEST(SubfolderNames, ComponentsOutsideTheBrowsedFolderAreRefused)
{
   struct Case
   {
      const char *name;
      // 0 stands for a server that gives no separator: the whole name is then one component.
      wxChar delim;
      std::vector<wxString> expect;   // empty: refused
   };
   // The refused names have a component that is "." or "..", is empty as in "a..b", or contains
   // "/" though the separator is another one. As "/" parts the levels of the folder tree, "evil/x"
   // would make two levels out of one name.
   const Case cases[] =
   {
      { "a.b.c", '.', { "a", "b", "c" } },
      { "plain", 0, { "plain" } },
      { "../Ids", '/', { } },
      { "a/../../Filters", '/', { } },
      { "evil/x", '.', { } },
      { "a..b", '.', { } },
      { ".", 0, { } },
   };
   for ( const Case& t : cases )
   {
      SCOPED_TRACE(t.name);
      // Refused names are logged as warnings, which are expected here.
      wxLogNull quiet;
      wxArrayString parts;
      EXPECT_EQ(SplitListedName(t.name, t.delim, &parts), !t.expect.empty());
      // A refused name must leave no parts at all: "a/../../Filters" does not give back the "a"
      // that came before the bad component.
      EXPECT_EQ(std::vector<wxString>(parts.begin(), parts.end()), t.expect);
   }
}

namespace
{

// A news server of its own with groups of two and three levels below "zt",
// itself a group: a news server entry is opened as a group, so one with an
// empty path cannot be (nothing to select), one of a hierarchy that is a
// group can.
class NewsSubscription : public CommonWinSuite
{
protected:
   static void SetUpTestSuite()
   {
      CommonWinSuite::SetUpTestSuite();
      NntpOptions options;
      // "zt.b" is left out on purpose: it exists as the level above "zt.b.c" without being a
      // group.
      options.groups = { "zt", "zt.a", "zt.b.c" };
      ms_news.reset(new NntpServer(options));
   }
   static void TearDownTestSuite()
   {
      // Ends the server before the base tears down, the reverse of the set-up. The pointer is
      // static and would otherwise keep it until the program exits.
      ms_news.reset();
      CommonWinSuite::TearDownTestSuite();
   }
   void SetUp() override
   {
      ASSERT_TRUE(ms_news->Ok()) << ms_news->Error();
      Config()->DeleteGroup("/Profiles/NewsTest");
   }
   void TearDown() override
   {
      // Folders are closed while their configuration still exists.
      MailFolder::CloseAll();
      Config()->DeleteGroup("/Profiles/NewsTest");
      Config()->DeleteEntry("/Settings/MessageBox/AddAllSubfolders");
   }

   /// The hierarchy "zt" as a folder of the tree, or the whole server.
   static ZFolder *NewsHierarchy(const wxString& path = "zt")
   {
      ZFolder *folder = ZFolder::Create("NewsTest", ZF_NNTP, false);
      if ( !folder )
         return nullptr;
      Profile *profile = folder->GetProfile();
      profile->writeEntry("NewsHost", wxString::Format("localhost:%d", ms_news->Port()));
      profile->writeEntry("Path", path);
      profile->DecRef();
      // No login is given to this entry, unlike the scripted IMAP one: it is browsed anonymously.
      folder->AddFlags(ZF_FLAG_ANONYMOUS | ZF_FLAG_HAS_CHILDREN);
      return folder;
   }

   static inline std::unique_ptr<NntpServer> ms_news;
};

} // anonymous namespace

TEST_F(NewsSubscription, AddAllMakesEachGroupWithItsName)
{
   ZFolder_obj server(NewsHierarchy());
   ASSERT_TRUE(server);
   Config()->Write("/Settings/MessageBox/AddAllSubfolders", 2L);

   LogCapture log;
   EXPECT_TRUE(ShowFolderSubfoldersDialog(server.Get(), nullptr)) << log.All();
   // The browsed hierarchy "zt" is left out of the entry names but kept in the paths: "zt.b.c" is
   // NewsTest/b/c.
   const Entry za = EntryOf("NewsTest/a"), zbc = EntryOf("NewsTest/b/c");
   ASSERT_TRUE(za.exists && zbc.exists) << log.All();
   EXPECT_EQ(za.path, "zt.a");
   EXPECT_EQ(zbc.path, "zt.b.c");
   EXPECT_FALSE(za.flags & ZF_FLAG_NOT_OPENABLE);
   // the level between, never listed itself, holds groups and opens as none
   const Entry zb = EntryOf("NewsTest/b");
   ASSERT_TRUE(zb.exists);
   EXPECT_EQ(zb.path, "zt.b");
   EXPECT_TRUE(zb.flags & ZF_FLAG_HAS_CHILDREN);
   EXPECT_TRUE(zb.flags & ZF_FLAG_NOT_OPENABLE);
   EXPECT_EQ(guard.Ended(), 0);
}

// the usual way to subscribe: the server itself, which names no group
TEST_F(NewsSubscription, AServerEntryWithoutAGroupBrowsesEveryGroup)
{
   // Without a group as the starting point "zt" becomes a level of its own: "zt.a" is
   // NewsTest/zt/a here, not NewsTest/a.
   ZFolder_obj server(NewsHierarchy(wxString()));
   ASSERT_TRUE(server);

   Config()->Write("/Settings/MessageBox/AddAllSubfolders", 8L);
   std::vector<wxString> top;
   wxString rootText;
   DialogScript run(Session(), DIALOG_TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *sd = dynamic_cast<wxSubscriptionDialog *>(dlg);
      ASSERT_TRUE(sd);
      wxTreeCtrl *tree = sd->GetTree();
      rootText = tree->GetItemText(tree->GetRootItem());
      top = ChildrenOf(tree, tree->GetRootItem());
      // listed as a group and as the hierarchy above "zt.a": it is both
      const wxTreeItemId zt = ChildNamed(tree, tree->GetRootItem(), "zt");
      ASSERT_TRUE(zt.IsOk());
      auto *data = static_cast<SubfoldersTreeItemData *>(tree->GetItemData(zt));
      ASSERT_TRUE(data);
      EXPECT_FALSE(data->GetAttributes() & 2);
      EXPECT_TRUE(tree->ItemHasChildren(zt));

      auto *find = FindByName<wxTextCtrl>("findText", dlg);
      ASSERT_TRUE(find);
      GiveFocus(s, find);
      wxUIActionSimulator sim;
      sim.Text("zt");
      s.WaitUntil([&] { return tree->IsSelected(zt); }, 5000, true);
      EXPECT_TRUE(tree->IsSelected(zt));
      Shot(s, "subscription-news-server", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   LogCapture log;
   EXPECT_TRUE(ShowFolderSubfoldersDialog(server.Get(), nullptr)) << log.All();
   EXPECT_TRUE(run.Ran());
   // An empty path gives the root no name to show, so it has a general label instead.
   EXPECT_EQ(rootText, "News server");
   // with the groups every inn2 has ("control", "junk")
   EXPECT_EQ(std::count(top.begin(), top.end(), "zt"), 1) << top.size();
   // subscribed as the group it is, with the groups below it to come
   const Entry subscribed = EntryOf("NewsTest/zt");
   ASSERT_TRUE(subscribed.exists) << log.All();
   EXPECT_EQ(subscribed.path, "zt");
   EXPECT_FALSE(subscribed.flags & ZF_FLAG_NOT_OPENABLE);
   EXPECT_TRUE(subscribed.flags & ZF_FLAG_HAS_CHILDREN);

   // Now Yes, on the same entry: "zt" exists from the first run, and the levels below it are
   // added.
   Config()->Write("/Settings/MessageBox/AddAllSubfolders", 2L);
   EXPECT_TRUE(ShowFolderSubfoldersDialog(server.Get(), nullptr)) << log.All();
   // Looked up again, since the snapshot above is from before this run.
   const Entry zt = EntryOf("NewsTest/zt"), za = EntryOf("NewsTest/zt/a"),
               zb = EntryOf("NewsTest/zt/b"), zbc = EntryOf("NewsTest/zt/b/c");
   ASSERT_TRUE(zt.exists && za.exists && zb.exists && zbc.exists) << log.All();
   EXPECT_EQ(zt.path, "zt");
   EXPECT_EQ(za.path, "zt.a");
   EXPECT_EQ(zbc.path, "zt.b.c");
   EXPECT_FALSE(zt.flags & ZF_FLAG_NOT_OPENABLE);
   EXPECT_TRUE(zb.flags & ZF_FLAG_NOT_OPENABLE);
   // The log covers both runs. An entry without a group must not be opened as if it were one.
   EXPECT_FALSE(log.Contains("No such group")) << log.All();
}

TEST_F(NewsSubscription, DialogListsALevelAtATimeAndOkSubscribesTheGroup)
{
   ZFolder_obj server(NewsHierarchy());
   ASSERT_TRUE(server);
   Config()->Write("/Settings/MessageBox/AddAllSubfolders", 8L);

   std::vector<wxString> top, underB;
   bool bListedBefore = true;
   DialogScript run(Session(), DIALOG_TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *sd = dynamic_cast<wxSubscriptionDialog *>(dlg);
      ASSERT_TRUE(sd);
      wxTreeCtrl *tree = sd->GetTree();
      const wxTreeItemId root = tree->GetRootItem();
      EXPECT_EQ(tree->GetItemText(root), "zt");
      top = ChildrenOf(tree, root);
      const wxTreeItemId b = ChildNamed(tree, root, "b");
      ASSERT_TRUE(b.IsOk());
      // Read before anything is typed, as typing the name expands b.
      bListedBefore = tree->GetChildrenCount(b, false) > 0;

      auto *find = FindByName<wxTextCtrl>("findText", dlg);
      ASSERT_TRUE(find);
      GiveFocus(s, find);
      wxUIActionSimulator sim;
      // Crosses two levels in one go: b has to be listed before c can be found and selected.
      sim.Text("zt.b.c");
      wxTreeItemId c;
      // c is looked up anew at each try, because its item does not exist until b has been
      // expanded.
      s.WaitUntil([&] {
         c = ChildNamed(tree, b, "c");
         return c.IsOk() && tree->IsSelected(c);
      }, 5000, true);
      underB = ChildrenOf(tree, b);
      EXPECT_TRUE(c.IsOk() && tree->IsSelected(c)) << find->GetValue() << " / "
         << (tree->GetSelection().IsOk() ? tree->GetItemText(tree->GetSelection()) : "none");
      Shot(s, "subscription-news", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ShowFolderSubfoldersDialog(server.Get(), nullptr));
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(top, std::vector<wxString>({ "a", "b" }));
   EXPECT_FALSE(bListedBefore);
   EXPECT_EQ(underB, std::vector<wxString>({ "c" }));
   const Entry zbc = EntryOf("NewsTest/b/c");
   ASSERT_TRUE(zbc.exists);
   EXPECT_EQ(zbc.path, "zt.b.c");
   // Made as the level above the chosen group, with a path of its own, while "a" was not chosen
   // and stays out.
   EXPECT_EQ(EntryOf("NewsTest/b").path, "zt.b");
   EXPECT_FALSE(EntryOf("NewsTest/a").exists);
}
