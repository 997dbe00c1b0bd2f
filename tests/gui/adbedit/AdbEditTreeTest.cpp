// The address book editor's tree driven by clicks and keys over real book
// files: what a fresh configuration shows, the order of entries and groups,
// Go To, creating and deleting, and what the window leaves in the
// configuration when it closes.
#include "AdbEditTestUtil.h"


#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <dlfcn.h>

using namespace zmtest;

namespace
{
// The default of -1 keeps a missing entry apart from a stored 0 or 1, so a test that expects
// either value fails when nothing was written.
long ShowAdb()
{
   return wxConfigBase::Get()->ReadLong("/Profiles/ShowAdb", -1);
}
} // namespace

TEST_F(AdbEditTest, FreshConfigurationShowsTheCollectionBookAndClosingWritesTheSettings)
{
   ASSERT_TRUE(Open()) << session.AllLogged();
   EXPECT_EQ(frame->GetTitle(), ADB_EDITOR_TITLE);
   const wxTreeItemId root = tree->GetRootItem();
   EXPECT_EQ(tree->GetItemText(root), "Address Books");
   EXPECT_TRUE(tree->IsExpanded(root));
   const std::vector<wxString> books = Labels(root);
   // This has to be fatal: the next check indexes the first element, which an empty list does not
   // have.
   ASSERT_EQ(books.size(), 1u);
   // a book without a name of its own shows its file
   EXPECT_EQ(books[0], wxString(Book("autocollect.adb")));
   EXPECT_EQ(frame->GetBooks(), Arr({ wxString(Book("autocollect.adb")) }));
   auto *placeholder = FindByName<wxWindow>("groupBox", frame);
   ASSERT_TRUE(placeholder);
   EXPECT_TRUE(placeholder->IsShown());
   EXPECT_FALSE(frame->GetNotebook()->IsShown());
   // The flag follows the window: 1 while it is open, and 0 once CloseEditor() has run, which is
   // checked further down.
   EXPECT_EQ(ShowAdb(), 1);
   session.Screenshot("adbedit-fresh", frame);

   // the book's own path leads to it, though its name holds slashes
   ASSERT_TRUE(Select("/" + Book("autocollect.adb")));
   EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString(Book("autocollect.adb")));

   ASSERT_TRUE(CloseEditor());
   EXPECT_EQ(ShowAdb(), 0);
   wxConfigBase *conf = wxConfigBase::Get();
   // The settings may still be held in memory at this point; the file read next shows them only
   // after a flush.
   conf->Flush();
   const std::string saved = ReadFile(session.Config().Path());
   // In the three list sections the text runs from the heading straight into "0=", so a match also
   // proves that the value is the first line of its section. The other settings are looked for
   // anywhere in the file.
   for ( const std::string& line :
         { "[Settings/AdbEditor/AddressBooks]\n0=" + Book("autocollect.adb") + "\n",
           std::string("[Settings/AdbEditor/Providers]\n0=FCDataProvider\n"),
           std::string("[Settings/AdbEditor/ExpandedBranches]\n0=/\n"),
           "TreeSelection=/" + Book("autocollect.adb") + "\n",
           std::string("FindWhere=1\n"), std::string("FindOptions=0\n") } )
      EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
}

TEST_F(AdbEditTest, EntriesComeFirstAndAGroupCreatedLaterFollowsTheOlderGroups)
{
   AddBook("private.adb", PrivateBook);
   ASSERT_TRUE(Open()) << session.AllLogged();
   const wxTreeItemId book = Item("/Private");
   ASSERT_TRUE(book.IsOk()) << session.AllLogged();
   tree->Expand(book);
   // The order is not alphabetical, bob stands before alice, but both entries come before all
   // three groups.
   EXPECT_EQ(Labels(book), (std::vector<wxString>{ "bob", "alice", "Friends", "Work", "Empty" }));

   // Insert on the book: a group, then an entry
   ASSERT_TRUE(ClickItem(book));
   // One series answers both presses of Insert in turn, "Later" as a group for the first and "zoe"
   // as an entry for the second, so it has to live across both.
   DialogSeries dialogs(session, "Create a new entry/group",
                        { CreateAnswer("Later", true), CreateAnswer("zoe", false) });
   ASSERT_TRUE(PressKey(session, tree, WXK_INSERT));
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status,
      "Created new group 'Later' at the root level of the addressbook 'Private'."))
      << session.AllLogged();
   EXPECT_EQ(SelectedPath(), "/Private/Later");
   // Creating the group moved the selection to it. Without this click the second Insert would
   // start from /Private/Later and not from the book.
   ASSERT_TRUE(ClickItem(book));
   ASSERT_TRUE(PressKey(session, tree, WXK_INSERT));
   EXPECT_EQ(dialogs.Ran(), 2u);
   // What is created goes to the end of the children already shown, so the entry zoe stands behind
   // the groups here. Entries come first only among those the book was opened with.
   EXPECT_EQ(Labels(book),
             (std::vector<wxString>{ "bob", "alice", "Friends", "Work", "Empty", "Later", "zoe" }));

   // the empty group loses its button on its first expansion
   const wxTreeItemId empty = Item("/Private/Empty");
   ASSERT_TRUE(ClickItem(empty));
   ASSERT_TRUE(PressKey(session, tree, WXK_RIGHT));
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "This group has no entries"));
   EXPECT_FALSE(tree->ItemHasChildren(empty));
   EXPECT_FALSE(tree->IsExpanded(empty));
   session.Screenshot("adbedit-tree-order", frame);

   // in the file: the new group and entry
   ASSERT_TRUE(CloseEditor());
   // The checks below are about what has reached the disk, so the file is read only after the
   // window is closed and the manager has let go of its books.
   AdbManager::ReleaseAll();
   const std::string text = ReadFile(Book("private.adb"));
   EXPECT_NE(text.find("[ADB_Entries/Later]"), std::string::npos) << text;
   EXPECT_NE(text.find("zoe="), std::string::npos) << text;
}

TEST_F(AdbEditTest, GoToFollowsPathsAndReportsWhatIsMissing)
{
   AddBook("private.adb", PrivateBook);
   ASSERT_TRUE(Open()) << session.AllLogged();
   // A row holds either the path reached or the error, with a null for the other. A relative path
   // starts at the selected group, or at the group around a selected entry: "Close" from carol
   // gives /Private/Friends/Close. The book's name is matched in any case ("pRIVATE"), a group's
   // name is not ("friends"). An error names the first part that cannot be followed, so
   // "/Private/Nowhere/x" complains of Nowhere and not of x.
   const struct { const char *from, *path, *reached, *error; } cases[] =
   {
      { "/", "/Private/Friends", "/Private/Friends", nullptr },
      { "/Private/Friends", "Close/dave", "/Private/Friends/Close/dave", nullptr },
      { "/Private/Friends/carol", "Close", "/Private/Friends/Close", nullptr },
      { "/", "/pRIVATE/Work/erin", "/Private/Work/erin", nullptr },
      { "/", "/Private/Friends/..", "/Private", nullptr },
      { "/", "/Private/friends", nullptr,
        "No entry '/Private/friends':\n'Private' has no entry/subgroup 'friends'." },
      { "/", "/Private/Nowhere/x", nullptr,
        "No entry '/Private/Nowhere/x':\n'Private' has no entry/subgroup 'Nowhere'." },
      { "/", "/Private/bob/x", nullptr, "Entry 'bob' cannot have subgroup/entry 'x'!" },
   };
   for ( const auto& c : cases )
   {
      ASSERT_TRUE(Select(c.from)) << c.from;
      // Taken after the starting item is selected, because a path that fails must leave the
      // selection exactly there.
      const wxString before = SelectedPath();
      // The answer has to be waiting before the command runs, since the command asks for the path
      // while it is being handled.
      session.UI().AnswerText(c.path);
      ASSERT_TRUE(frame->OnMenuCommand(316));
      session.Settle();
      EXPECT_EQ(session.UI().Calls().back().title, "Go to entry/group");
      if ( c.reached )
         EXPECT_EQ(SelectedPath(), c.reached) << c.path;
      else
      {
         EXPECT_EQ(SelectedPath(), before) << c.path;
         EXPECT_TRUE(session.LoggedAt(wxLOG_Error, c.error)) << c.path << session.AllLogged();
      }
   }
   session.Screenshot("adbedit-goto", frame);
}

TEST_F(AdbEditTest, CreateRefusesEmptyAndTakenNames)
{
   AddBook("private.adb", PrivateBook);
   ASSERT_TRUE(Open()) << session.AllLogged();

   // an empty name: the dialog stays until cancelled
   ASSERT_TRUE(Select("/Private/Friends"));
   {
      DialogSeries dialogs(session, "Create a new entry/group", { CreateAnswer("", false) });
      ASSERT_TRUE(PressKey(session, tree, WXK_INSERT));
      EXPECT_TRUE(session.LoggedAt(wxLOG_Error, "Please specify a name for the new entry!"))
         << session.AllLogged();
      EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "New entry creation cancelled."));
   }
   // a name among the shown children; the dialog comes again
   {
      // Opening the group makes carol one of its shown children, and that decides which check
      // refuses the name. This one names the group in its message; the one for the closed group
      // Work below says only "in this group".
      ASSERT_TRUE(PressKey(session, tree, WXK_RIGHT));
      DialogSeries dialogs(session, "Create a new entry/group",
                           { CreateAnswer("carol", false), CancelAnswer() });
      ASSERT_TRUE(PressKey(session, tree, WXK_INSERT));
      // Two runs mean that the refused name brought the dialog back; the second answer cancels it
      // and ends the loop.
      EXPECT_EQ(dialogs.Ran(), 2u);
      EXPECT_TRUE(session.LoggedAt(wxLOG_Error,
                                   "entry 'carol' already exists in group 'Friends'."))
         << session.AllLogged();
   }
   // a group never expanded finds the clash in the store
   ASSERT_TRUE(Select("/Private/Work"));
   // Were Work already expanded, erin would be among the shown children and the case would only
   // repeat the one before it.
   ASSERT_FALSE(tree->IsExpanded(tree->GetSelection()));
   {
      DialogSeries dialogs(session, "Create a new entry/group",
                           { CreateAnswer("erin", false), CancelAnswer() });
      ASSERT_TRUE(PressKey(session, tree, WXK_INSERT));
      EXPECT_EQ(dialogs.Ran(), 2u);
      EXPECT_TRUE(session.LoggedAt(wxLOG_Error, "Entry 'erin' already exists in this group."))
         << session.AllLogged();
      EXPECT_TRUE(session.LoggedAt(wxLOG_Error,
                                   "Can't create entry named 'erin' in group 'Work'."));
   }

   // the last name and kind are proposed when the window opens again
   {
      // This is the last name accepted before the window closes. Its kind, a group, differs from
      // the entries tried above, so a kind left over from those would be noticed.
      DialogSeries dialogs(session, "Create a new entry/group",
                           { CreateAnswer("Projects", true) });
      ASSERT_TRUE(PressKey(session, tree, WXK_INSERT));
   }
   ASSERT_TRUE(CloseEditor());
   // A new window is opened so that the proposal has to outlive the old one.
   ASSERT_TRUE(Open());
   wxString proposed;
   // It starts as false and the text as empty, so the values expected at the end can come only
   // from the dialog.
   bool proposedGroup = false;
   ASSERT_TRUE(Select("/Private"));
   {
      // The script only records what the dialog proposes and then cancels, which leaves the book
      // as it was. The comparison waits until the dialog is gone.
      DialogSeries dialogs(session, "Create a new entry/group",
                           { [&](AppSession& s, wxDialog *dlg)
                             {
                                proposed = FindByName<wxTextCtrl>("text", dlg)->GetValue();
                                proposedGroup = FindByName<wxCheckBox>("check", dlg)->GetValue();
                                Shot(s, "adbedit-create-proposed", dlg);
                                ClickButton(s, dlg, wxID_CANCEL);
                             } });
      ASSERT_TRUE(PressKey(session, tree, WXK_INSERT));
   }
   EXPECT_EQ(proposed, "Projects");
   EXPECT_TRUE(proposedGroup);
}

TEST_F(AdbEditTest, DeleteAsksWithNoAsDefaultAndSelectsWhatFollows)
{
   AddBook("private.adb", PrivateBook);
   // Added second, this book becomes the sibling after Private, which the last of the deletion
   // cases needs.
   AddBook("other.adb", "[ADB_Header]\nName=Other\n[ADB_Entries]\nx=X\n");
   ASSERT_TRUE(Open()) << session.AllLogged();

   ASSERT_TRUE(Select("/Private/bob"));
   session.UI().AnswerNo();
   ASSERT_TRUE(PressKey(session, tree, WXK_DELETE));
   // The reference is used only until the next question is asked, because adding a record to the
   // list could move the ones already there.
   const UICall& asked = session.UI().Calls().back();
   EXPECT_EQ(asked.kind, "yesno");
   EXPECT_EQ(asked.text, "Really delete the entry 'bob'?");
   EXPECT_EQ(asked.title, "Address book editor");
   // The flags are a bit set, so the one bit is tested and others may be present.
   EXPECT_TRUE(asked.flags & ZDlg_NoDefault);
   EXPECT_EQ(asked.box, "AdbDeleteEntry");
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Cancelled: 'bob' not deleted."));
   EXPECT_TRUE(Item("/Private/bob").IsOk());

   // what is selected after the deletion
   const struct { const char *deleted, *next; } cases[] =
   {
      { "/Private/bob", "/Private/alice" },                       // the next sibling
      { "/Private/Friends/Close/dave", "/Private/Friends/Nobody" }, // the parent's sibling
      { "/Private/Friends/Nobody", "/Private/Work" },             // a group, asked too
      { "/Private/Empty", "/Other" },                             // the book's sibling
   };
   for ( const auto& c : cases )
   {
      ASSERT_TRUE(Select(c.deleted)) << c.deleted;
      session.UI().AnswerYes();
      ASSERT_TRUE(PressKey(session, tree, WXK_DELETE));
      EXPECT_EQ(SelectedPath(), c.next) << c.deleted;
      EXPECT_FALSE(Item(c.deleted).IsOk()) << c.deleted;
   }
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Group 'Nobody' deleted."));
   EXPECT_EQ(session.UI().Calls().back().text, "Really delete the group 'Empty'?");
   session.Screenshot("adbedit-deleted", frame);

   // a book goes from the list without a question; its file stays
   const size_t questions = session.UI().Calls().size();
   ASSERT_TRUE(Select("/Other"));
   ASSERT_TRUE(PressKey(session, tree, WXK_DELETE));
   EXPECT_EQ(session.UI().Calls().size(), questions);
   EXPECT_EQ(Labels(tree->GetRootItem()), std::vector<wxString>{ "Private" });
   EXPECT_EQ(frame->GetBooks(), Arr({ "private.adb" }));
   ASSERT_TRUE(CloseEditor());
   EXPECT_EQ(wxConfigBase::Get()->Read("/Settings/AdbEditor/AddressBooks/0"), "private.adb");
   // Two books were open and one is left, so index 1 has to vanish from both parallel lists. A
   // leftover would still name the book that was taken off.
   EXPECT_FALSE(wxConfigBase::Get()->HasEntry("/Settings/AdbEditor/AddressBooks/1"));
   EXPECT_FALSE(wxConfigBase::Get()->HasEntry("/Settings/AdbEditor/Providers/1"));
   AdbManager::ReleaseAll();
   EXPECT_TRUE(wxFileExists(Book("other.adb")));
   const std::string text = ReadFile(Book("private.adb"));
   EXPECT_EQ(text.find("bob="), std::string::npos) << text;
   EXPECT_EQ(text.find("dave="), std::string::npos) << text;
   // Searched without an equals sign, so that a section heading with the group's name is found
   // too.
   EXPECT_EQ(text.find("Nobody"), std::string::npos) << text;
   // The three checks above would also pass on an empty text; this one shows that the book was
   // really read and kept its other entry.
   EXPECT_NE(text.find("alice="), std::string::npos) << text;
}

TEST_F(AdbEditTest, StoredBranchesAndSelectionComeBackAndListsOfDifferentLengthsKeepEveryBook)
{
   AddBook("private.adb", PrivateBook);
   AddBook("other.adb", "[ADB_Header]\nName=Other\n");
   wxConfigBase *conf = wxConfigBase::Get();
   // Two books are now matched by a single provider. This and the writes below have to come before
   // Open(), which reads these lists.
   conf->DeleteEntry("/Settings/AdbEditor/Providers/1");
   conf->Write("/Settings/AdbEditor/ExpandedBranches/0", "/Private/Friends/Close");
   // There is no such group, and this is what causes the warning expected below.
   conf->Write("/Settings/AdbEditor/ExpandedBranches/1", "/Private/Gone");
   conf->Write("/Settings/AdbEditor/TreeSelection", "/Private/Friends/carol");
   ASSERT_TRUE(Open()) << session.AllLogged();
   EXPECT_EQ(Labels(tree->GetRootItem()), (std::vector<wxString>{ "Private", "Other" }));
   EXPECT_TRUE(tree->IsExpanded(Item("/Private/Friends/Close")));
   EXPECT_EQ(SelectedPath(), "/Private/Friends/carol");
   EXPECT_TRUE(session.LoggedAt(wxLOG_Warning, "Not all tree branches could be reopened."));
   EXPECT_EQ(frame->GetNotebook()->GetElement(), Element("/Private/Friends/carol"));
   session.Screenshot("adbedit-restored", frame);
   ASSERT_TRUE(CloseEditor());
   wxArrayString providers;
   // Reading one index more than there are books shows that the list ends after the second.
   for ( int n = 0; n < 3; n++ )
      providers.push_back(conf->Read(wxString::Format("/Settings/AdbEditor/Providers/%d", n),
                                     "none"));
   // the manager named the provider it chose for the book that had none
   EXPECT_EQ(providers, Arr({ "FCDataProvider", "FCDataProvider", "none" }));
   EXPECT_EQ(conf->Read("/Settings/AdbEditor/ExpandedBranches/0"), "/Private/Friends/Close");
   // The list is written anew from the branches that are open, so Gone is dropped. Only the
   // innermost open branch is stored: /Private and /Private/Friends are open as well but get no
   // line of their own.
   EXPECT_FALSE(conf->HasEntry("/Settings/AdbEditor/ExpandedBranches/1"));
}

TEST_F(AdbEditTest, TheToolBarsAddressesButtonOpensTheEditor)
{
   wxToolBar *bar = session.MainFrame()->GetToolBar();
   ASSERT_TRUE(bar);
   ASSERT_TRUE(GiveFocus(session, bar));
   // the native tool bar's item of the button, through the toolkit's GTK
   struct Alloc { int x, y, width, height; };
   // The lookup covers the libraries already loaded into the process and gives null for an unknown
   // name. The signatures below are written by hand, so no compiler compares them with GTK's own.
   auto fn = [](const char *name) { return dlsym(RTLD_DEFAULT, name); };
   auto isA = reinterpret_cast<int (*)(void *, unsigned long)>(fn("g_type_check_instance_is_a"));
   auto toolbarType = reinterpret_cast<unsigned long (*)()>(fn("gtk_toolbar_get_type"));
   auto binType = reinterpret_cast<unsigned long (*)()>(fn("gtk_bin_get_type"));
   auto binChild = reinterpret_cast<void *(*)(void *)>(fn("gtk_bin_get_child"));
   auto nthItem = reinterpret_cast<void *(*)(void *, int)>(fn("gtk_toolbar_get_nth_item"));
   auto allocation = reinterpret_cast<void (*)(void *, Alloc *)>(fn("gtk_widget_get_allocation"));
   auto translate = reinterpret_cast<int (*)(void *, void *, int, int, int *, int *)>(
      fn("gtk_widget_translate_coordinates"));
   // Each pointer is checked before the first call through any of them, as calling a null one
   // would crash the whole test program.
   ASSERT_TRUE(isA && toolbarType && binType && binChild && nthItem && allocation && translate);
   void *widget = bar->GetHandle();
   // The handle may be a container wrapped around the real tool bar. The loop goes down through
   // containers with a single child and stops at the tool bar, at a widget that is no such
   // container, or at null; the check after it tells these apart.
   while ( widget && !isA(widget, toolbarType()) && isA(widget, binType()) )
      widget = binChild(widget);
   ASSERT_TRUE(widget && isA(widget, toolbarType()));
   // The position is -1 for a tool the bar does not have. It is then used as an index into the
   // native bar, which relies on both counting their items alike.
   const int pos = bar->GetToolPos(168);
   ASSERT_GE(pos, 0);
   void *item = nthItem(widget, pos);
   ASSERT_TRUE(item);
   Alloc alloc;
   allocation(item, &alloc);
   int x = -1, y = -1;
   // The centre of the button is turned from its own coordinates into those of the tool bar. For a
   // button of 40 by 30 the point (20, 15) is moved by the button's offset within the bar.
   ASSERT_TRUE(translate(item, widget, alloc.width / 2, alloc.height / 2, &x, &y));
   const wxPoint at(x, y);
   ASSERT_GE(at.x, 0) << "no Addresses button";
   wxUIActionSimulator sim;
   sim.MouseMove(bar->ClientToScreen(at));
   session.Settle();
   sim.MouseClick();
   ASSERT_TRUE(session.WaitUntil([] { return wxAdbEditFrame::GetCount() == 1; }))
      << session.AllLogged();
   // Open() is not called in this test, so the fixture's pointer is set by hand to the window the
   // click brought up.
   frame = dynamic_cast<wxAdbEditFrame *>(FindTopLevelByTitle(ADB_EDITOR_TITLE));
   ASSERT_TRUE(frame);
   session.Settle();
   session.Screenshot("adbedit-from-toolbar", frame);
}

TEST_F(AdbEditTest, AltReturnOnABookShowsItsPropertiesAndARenameShowsInTheTree)
{
   AddBook("private.adb", PrivateBook);
   ASSERT_TRUE(Open()) << session.AllLogged();
   ASSERT_TRUE(Select("/Private"));
   wxString file, size, count;
   DialogSeries dialogs(session, "Properties for 'Private'", { [&](AppSession& s, wxDialog *dlg)
   {
      std::vector<wxString> labels;
      for ( wxWindow *w : dlg->GetChildren() )
         for ( wxWindow *c : w->GetChildren() )
            if ( auto *t = dynamic_cast<wxStaticText *>(c) )
               labels.push_back(t->GetLabel());
      // the labels, then the size and count, in the order they stand
      if ( labels.size() == 7 )
      {
         size = labels[3];
         count = labels[6];
      }
      auto *name = FindByName<wxTextCtrl>("name", dlg);
      name->SelectAll();
      TypeText(s, name, "Personal", true);
      Shot(s, "adbedit-properties", dlg);
      ClickButton(s, dlg, wxID_OK);
   } });
   ASSERT_TRUE(PressKey(session, tree, WXK_RETURN, wxMOD_ALT));
   ASSERT_EQ(dialogs.Ran(), 1u) << session.AllLogged();
   // The dialog shows the length of the file in bytes, which is that of the text the book was made
   // from, as nothing has been changed in it yet.
   EXPECT_EQ(size, wxString::Format("%zu", std::string(PrivateBook).size()));
   // These are bob, alice, carol, dave and erin; the groups themselves are not counted.
   EXPECT_EQ(count, "5");   // in every group
   EXPECT_EQ(tree->GetItemText(tree->GetSelection()), "Personal");
   // paths name the book by its new name
   ASSERT_TRUE(Select("/Personal/Work"));
   ASSERT_TRUE(CloseEditor());
   AdbManager::ReleaseAll();
   EXPECT_NE(ReadFile(Book("private.adb")).find("Name=Personal\n"), std::string::npos);
}

namespace
{
// a key pressed once the menu that a click opens is up
class KeyLater : public wxTimer
{
public:
   explicit KeyLater(int key) : m_key(key) { StartOnce(600); }
   void Notify() override
   {
      Xvfb::Screenshot("adbedit-popup");
      wxUIActionSimulator sim;
      sim.Char(m_key);
      // This waits until the X server has taken the simulated key; False keeps the events already
      // queued.
      XSync(static_cast<Display *>(wxGetDisplay()), False);
   }

private:
   int m_key;
};
} // namespace

TEST_F(AdbEditTest, ThePopupMenuOfAnItemDeletesIt)
{
   AddBook("private.adb", PrivateBook);
   ASSERT_TRUE(Open()) << session.AllLogged();
   const wxTreeItemId alice = Item("/Private/alice");
   // Another entry is selected first, so that the deletion of alice shows that the menu acts on
   // the item under the pointer and not on the earlier selection.
   ASSERT_TRUE(ClickItem(Item("/Private/bob")));
   wxRect r;
   // The call fails for an item that is not visible, and the rectangle would then be useless for
   // aiming. The last argument limits it to the label.
   ASSERT_TRUE(tree->GetBoundingRect(alice, r, true));
   session.UI().AnswerYes();
   // The delay counts from here, so the move, the settling and the click all have to fit into its
   // 600 ms. The object must also live until the key is sent, since a destroyed timer never fires.
   KeyLater key('d');   // "&Delete"
   wxUIActionSimulator sim;
   sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
   session.Settle();
   sim.MouseClick(wxMOUSE_BTN_RIGHT);
   ASSERT_TRUE(session.WaitUntil([this] { return !Item("/Private/alice").IsOk(); }))
      << session.AllLogged();
   EXPECT_EQ(session.UI().Calls().back().text, "Really delete the entry 'alice'?");
   EXPECT_TRUE(Item("/Private/bob").IsOk());
}
