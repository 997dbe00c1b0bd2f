// Copy, cut and paste between real books, and the search with its dialog,
// "Find next" and the results it goes to.
#include "AdbEditTestUtil.h"

#include <wx/menu.h>

using namespace zmtest;

namespace
{
// Works on real book files through the editor's menu commands, keys and dialogs. Both fixtures
// write and list their books before the editor opens, and tests that check the files close the
// editor and call AdbManager::ReleaseAll() before reading them. The find dialog is modal, so its
// answers are prepared as scripts which a timer runs while the menu command is still waiting. This
// second book has a group Holds with its own carol, which collides with the carol of PrivateBook.
const char OtherBook[] =
   "[ADB_Header]\n"
   "Name=Other\n"
   "[ADB_Entries]\n"
   "x=X Ray\n"
   "[ADB_Entries/Holds]\n"
   "carol=Another Carol\n";
} // namespace

class AdbEditClipboardTest : public AdbEditTest
{
protected:
   // The base class goes first: it starts the program and sets userDir, which AddBook() needs to
   // place the files.
   void SetUp() override
   {
      AdbEditTest::SetUp();
      AddBook("private.adb", PrivateBook);
      AddBook("other.adb", OtherBook);
      ASSERT_TRUE(Open()) << session.AllLogged();
   }
};

TEST_F(AdbEditClipboardTest, GroupNeverExpandedIsCopiedWholeIntoAnotherBook)
{
   ASSERT_TRUE(Select("/Private/Friends"));
   // A precondition of the test: with the group collapsed, its contents have to be copied without
   // the user ever having opened it.
   ASSERT_FALSE(tree->IsExpanded(tree->GetSelection()));
   ASSERT_TRUE(frame->OnMenuCommand(309));
   ASSERT_TRUE(Select("/Other"));
   ASSERT_TRUE(frame->OnMenuCommand(310));
   const wxTreeItemId pasted = Item("/Other/Friends");
   ASSERT_TRUE(pasted.IsOk()) << session.AllLogged();
   // The labels are read from the tree, so the pasted group is expanded first to have its children
   // there.
   tree->Expand(pasted);
   EXPECT_EQ(Labels(pasted), (std::vector<wxString>{ "carol", "Close", "Nobody" }));
   // One level further down: the copy has to take subgroups with their entries too.
   EXPECT_TRUE(Item("/Other/Friends/Close/dave").IsOk());
   session.Screenshot("adbedit-pasted-group", frame);

   // the same again: the name is taken
   ASSERT_TRUE(Select("/Other"));
   // Nothing is copied again in between, so this also shows that the clipboard survives a paste.
   ASSERT_TRUE(frame->OnMenuCommand(310));
   EXPECT_TRUE(session.LoggedAt(wxLOG_Error,
      "Cannot paste entry 'Friends' at the root level of the addressbook 'Other': "
      "an entry with\nthe same name already exists.")) << session.AllLogged();

   ASSERT_TRUE(CloseEditor());
   AdbManager::ReleaseAll();
   const std::string text = ReadFile(Book("other.adb"));
   // Each text joins a group's header to the line that follows it, which proves the entry lies in
   // that very group. The last one covers Nobody, a group without entries that must not get lost
   // in the copy.
   for ( const char *line : { "[ADB_Entries/Friends]\ncarol=Carol White::::::::carol@example.test\n",
                              "[ADB_Entries/Friends/Close]\ndave=Dave Brown::::::::dave@example.test:"
                              "dave.example.test\n",
                              "[ADB_Entries/Friends/Nobody]\n" } )
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
   // the source is untouched
   EXPECT_EQ(ReadFile(Book("private.adb")), PrivateBook);
}

TEST_F(AdbEditClipboardTest, CutDeletesWithoutAskingAndPasteKeepsEveryField)
{
   ASSERT_TRUE(Select("/Private/bob"));
   // Counted before the cut, because deleting with the Delete key does ask a question and the cut
   // must add none.
   const size_t questions = session.UI().Calls().size();
   ASSERT_TRUE(frame->OnMenuCommand(308));
   EXPECT_EQ(session.UI().Calls().size(), questions);
   EXPECT_FALSE(Item("/Private/bob").IsOk());
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Entry 'bob' deleted."));

   ASSERT_TRUE(Select("/Other/x"));   // pastes beside the entry
   ASSERT_TRUE(frame->OnMenuCommand(310));
   // The paste was made with the entry x selected, so bob has to appear in the root of Other, the
   // group x is in.
   ASSERT_TRUE(Select("/Other/bob"));
   EXPECT_EQ(Field(AdbField_FullName)->GetValue(), "Bob Smith");

   // into a group never expanded that holds the name: the store refuses it
   ASSERT_TRUE(Select("/Private/Friends/carol"));
   ASSERT_TRUE(frame->OnMenuCommand(309));
   ASSERT_TRUE(Select("/Other/Holds"));
   ASSERT_FALSE(tree->IsExpanded(tree->GetSelection()));
   ASSERT_TRUE(frame->OnMenuCommand(310));
   // Two messages are expected: the reason given by the store, then the general one for the paste
   // that failed.
   EXPECT_TRUE(session.LoggedAt(wxLOG_Error, "Entry 'carol' already exists in this group."))
      << session.AllLogged();
   EXPECT_TRUE(session.LoggedAt(wxLOG_Error, "Cannot paste the clipboard contents here."));

   ASSERT_TRUE(CloseEditor());
   AdbManager::ReleaseAll();
   const std::string other = ReadFile(Book("other.adb"));
   // The line is compared up to its end, so the empty fields and both additional addresses must
   // have come through the clipboard.
   EXPECT_NE(other.find("bob=Bob Smith::::::::bob@example.test::::"
                        "bob2@example.test,bob3@example.test\n"), std::string::npos) << other;
   // The refused paste must not have replaced the carol that was there.
   EXPECT_NE(other.find("carol=Another Carol\n"), std::string::npos) << other;
   EXPECT_EQ(ReadFile(Book("private.adb")).find("bob="), std::string::npos);
}

class AdbEditFindTest : public AdbEditTest
{
protected:
   void SetUp() override
   {
      AdbEditTest::SetUp();
      AddBook("private.adb", PrivateBook);
      ASSERT_TRUE(Open()) << session.AllLogged();
   }

   /// Ticks exactly the boxes of the find dialog given and presses OK.
   static DialogScript::Script FindAnswer(const wxString& text, std::vector<wxString> ticked,
                                          bool *stayedOpen = nullptr)
   {
      // Everything is captured by value because the script runs after this function has returned.
      // The variable stayedOpen points to must still exist at that time.
      return [=](AppSession& s, wxDialog *dlg)
      {
         auto *field = FindByName<wxTextCtrl>("text", dlg);
         // Selecting all first makes the typed text replace whatever the dialog proposes.
         field->SelectAll();
         TypeText(s, field, text, true);
         for ( wxWindow *w : AllChildren(dlg) )
            if ( auto *box = dynamic_cast<wxCheckBox *>(w) )
            {
               // The labels are compared with their & mnemonics, so callers have to write "&Nick
               // name".
               const bool want = std::find(ticked.begin(), ticked.end(),
                                           box->GetLabel()) != ticked.end();
               // Only boxes in the wrong state are clicked. The result therefore does not depend
               // on the boxes left ticked by an earlier search.
               if ( box->GetValue() != want )
                  ClickIn(s, box);
            }
         Shot(s, "adbedit-find-dialog", dlg);
         ClickButton(s, dlg, wxID_OK);
         s.RunFor(200, true);
         // A dialog still modal after OK has refused the input; this is noted before Cancel ends
         // it below.
         if ( stayedOpen )
            *stayedOpen = dlg->IsModal();
         // Without this the modal loop would go on and the menu command that opened the dialog
         // would not return.
         if ( dlg->IsModal() )
            ClickButton(s, dlg, wxID_CANCEL);
      };
   }

   // GetChildren() gives direct children only, so this descends into each of them to reach boxes
   // nested in other windows. A parent comes before its own children in the result.
   static std::vector<wxWindow *> AllChildren(wxWindow *win)
   {
      std::vector<wxWindow *> all;
      for ( wxWindow *child : win->GetChildren() )
      {
         all.push_back(child);
         for ( wxWindow *w : AllChildren(child) )
            all.push_back(w);
      }
      return all;
   }

   // Converted to a vector so that the paths compare directly with the expected lists.
   std::vector<wxString> Found() const
   {
      const wxArrayString& f = frame->GetFoundPaths();
      return std::vector<wxString>(f.begin(), f.end());
   }
};

TEST_F(AdbEditFindTest, FindNextBeforeAnySearchOpensTheDialogAndMasksChooseTheFields)
{
   // Each row gives the text, the boxes ticked and the paths expected. "o" alone matches no nick
   // name, but as a substring it is in bob and carol. The last two rows repeat texts found above
   // with every box but the right one ticked, or some others, and must find nothing.
   const struct { const char *text; std::vector<wxString> boxes; std::vector<wxString> found; } cases[] =
   {
      { "bob", { "&Nick name" }, { "/Private/bob" } },
      { "BOB", { "&Nick name" }, { "/Private/bob" } },
      { "BOB", { "&Nick name", "&Case sensitive" }, {} },
      { "o", { "&Nick name" }, {} },
      { "o", { "&Nick name", "&Substring search" },
        { "/Private/bob", "/Private/Friends/carol" } },
      { "acme", { "&Organization" }, { "/Private/alice", "/Private/Work/erin" } },
      { "*acme.test", { "&E-mail address" }, { "/Private/Work/erin" } },
      { "carol white", { "&Full name" }, { "/Private/Friends/carol" } },
      { "dave.example.test", { "&Home page" }, { "/Private/Friends/Close/dave" } },
      { "dave.example.test", { "&Nick name", "&Full name", "&Organization" }, {} },
      { "carol white", { "&Nick name", "&E-mail address" }, {} },
   };
   bool first = true;
   for ( const auto& c : cases )
   {
      // A new series for each row; its destructor stops the timer before the next row waits for
      // the same title.
      DialogSeries dialogs(session, "Find address book entry", { FindAnswer(c.text, c.boxes) });
      // Ctrl-G opens the dialog until a search ran, then goes on
      if ( first )
         ASSERT_TRUE(PressKey(session, tree, 'G', wxMOD_CONTROL));
      else
         ASSERT_TRUE(frame->OnMenuCommand(313));
      first = false;
      ASSERT_EQ(dialogs.Ran(), 1u) << c.text;
      EXPECT_EQ(Found(), c.found) << c.text;
      // A search without a match warns with the text as typed; otherwise the first result becomes
      // the selection.
      if ( c.found.empty() )
         EXPECT_TRUE(session.LoggedAt(wxLOG_Warning,
            wxString::Format("Cannot find any matches for '%s'.", c.text)));
      else
         EXPECT_EQ(SelectedPath(), c.found[0]) << c.text;
   }
}

TEST_F(AdbEditFindTest, FindNextWalksTheResultsAndWraps)
{
   const wxTreeItemId work = Item("/Private/Work");
   ASSERT_FALSE(tree->IsExpanded(work));
   // Enter in the lookup field searches with the stored masks
   ASSERT_TRUE(CloseEditor());
   // Written while no editor is open, so that the one opened next works with it.
   wxConfigBase::Get()->Write("/Settings/AdbEditor/FindOptions", 2L);
   ASSERT_TRUE(Open());
   // the window active first: its activation gives the tree the keyboard
   ASSERT_TRUE(GiveFocus(session, tree));
   ASSERT_TRUE(Click(session, frame->GetLookup()));
   ASSERT_TRUE(TypeText(session, frame->GetLookup(), "e"));
   // Makes sure the key went to the lookup field and not to the tree before Enter starts the
   // search.
   ASSERT_EQ(frame->GetLookup()->GetValue(), "e");
   ASSERT_TRUE(PressKey(session, frame->GetLookup(), WXK_RETURN));
   // in tree order: a node's entries before its groups
   const std::vector<wxString> all = { "/Private/alice", "/Private/Friends/Close/dave",
                                       "/Private/Work/erin" };
   // The nick names alice, dave and erin hold an "e". Bob and carol are absent although their
   // addresses hold one too, so only nick names were searched.
   EXPECT_EQ(Found(), all);
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Search for 'e' found 3 entries."))
      << session.AllLogged();
   EXPECT_EQ(SelectedPath(), all[0]);
   // Starts at 1 because the search itself has already selected the first result.
   for ( size_t n = 1; n < all.size(); n++ )
   {
      ASSERT_TRUE(PressKey(session, tree, 'G', wxMOD_CONTROL));
      EXPECT_EQ(SelectedPath(), all[n]);
   }
   // Two steps lead from the first to the third and last result without wrapping; only the next
   // one starts over.
   EXPECT_FALSE(session.Logged("Search wrapped to the beginning."));
   ASSERT_TRUE(PressKey(session, tree, 'G', wxMOD_CONTROL));
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Search wrapped to the beginning."));
   EXPECT_EQ(SelectedPath(), "/Private/alice");

   // "Find next" goes with the lookup field's text
   wxMenuBar *menus = frame->GetMenuBar();
   EXPECT_TRUE(menus->IsEnabled(314));
   ASSERT_TRUE(GiveFocus(session, tree));
   ASSERT_TRUE(Click(session, frame->GetLookup()));
   // The field holds the single letter "e", so one Backspace empties it.
   ASSERT_TRUE(PressKey(session, frame->GetLookup(), WXK_BACK));
   EXPECT_TRUE(frame->GetLookup()->GetValue().empty());
   session.Settle();
   EXPECT_FALSE(menus->IsEnabled(314));
   session.Screenshot("adbedit-find-wrapped", frame);
}

TEST_F(AdbEditFindTest, SearchLeavesUnexpandedGroupsAndNeedsAField)
{
   ASSERT_TRUE(Select("/Private"));
   bool stayedOpen = false;
   {
      // No box is ticked here, so OK must be refused and the dialog stay open until the script
      // cancels it.
      DialogSeries dialogs(session, "Find address book entry",
                           { FindAnswer("dave", {}, &stayedOpen) });
      ASSERT_TRUE(frame->OnMenuCommand(313));
   }
   EXPECT_TRUE(stayedOpen);
   EXPECT_TRUE(session.LoggedAt(wxLOG_Error, "Please specify where to search!"));
   EXPECT_TRUE(frame->GetFoundPaths().empty());

   {
      DialogSeries dialogs(session, "Find address book entry",
                           { FindAnswer("dave", { "&Nick name" }) });
      ASSERT_TRUE(frame->OnMenuCommand(313));
   }
   EXPECT_EQ(Found(), std::vector<wxString>{ "/Private/Friends/Close/dave" });
   // going to the result expanded its way; the other groups stay as they were
   AdbTreeElement *work = nullptr;
   // Work is taken from the children the tree already holds, not by Item(), whose ExpandBranch()
   // call opens branches on its way.
   for ( AdbTreeElement *e : static_cast<AdbTreeNode *>(
            tree->GetElement(Item("/Private")))->GetChildren() )
      if ( e->GetName() == "Work" )
         work = e;
   ASSERT_TRUE(work);
   EXPECT_FALSE(static_cast<AdbTreeNode *>(work)->WasExpanded());
   // The search went through the whole book, yet it must not have loaded the entries of a group it
   // had no result in.
   EXPECT_TRUE(static_cast<AdbTreeNode *>(work)->GetChildren().empty());
   EXPECT_FALSE(tree->IsExpanded(work->GetId()));
   ASSERT_TRUE(CloseEditor());
   // The box ticked in the last dialog is remembered as the place to search. The default of -1
   // tells a missing value from a stored one.
   EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Settings/AdbEditor/FindWhere", -1),
             long(AdbLookup_NickName));
}
