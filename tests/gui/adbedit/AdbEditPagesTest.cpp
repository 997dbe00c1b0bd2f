// The entry pages over a real book file: typed edits stored when the selection
// moves on, entries only looked at left alone, Undo, the check box and the
// address list, read-only books, and an entry deleted while edited.
#include "AdbEditTestUtil.h"

#include <wx/listbox.h>
#include <wx/notebook.h>

#include <sys/stat.h>

using namespace zmtest;

// Edits entries on the notebook pages and checks what reaches the book file. An edit is stored
// when another item is selected, so the tests type, select something else and then compare the
// text Written() returns. Written() closes the editor, so the frame, the tree and the controls
// cannot be used after it. Where nothing should change, the file is compared with PrivateBook byte
// for byte.
class AdbEditPagesTest : public AdbEditTest
{
protected:
   /// The book's bytes once the program wrote what it holds.
   std::string Written(const std::string& name)
   {
      // The editor may have been closed already, and CloseEditor() then has nothing to close. The
      // books are released after it, and only then is the file read.
      if ( frame )
         CloseEditor();
      AdbManager::ReleaseAll();
      return ReadFile(Book(name));
   }

   /// Types into the field after selecting all of it.
   bool Type(int field, const wxString& text)
   {
      // Field() also turns the notebook to the field's page, so the control is visible when it
      // gets the focus.
      wxTextCtrl *control = Field(field);
      if ( !control || !GiveFocus(session, control) )
         return false;
      control->SelectAll();
      return TypeText(session, control, text);
   }

   // Field() casts to a text control and would give null for a check box, hence this lookup. It
   // does not turn the page: select page 1 before clicking the box.
   wxCheckBox *HtmlBox()
   {
      return dynamic_cast<wxCheckBox *>(
         frame->GetNotebook()->GetAdbPage(1)->GetControl(AdbField_PrefersHtml));
   }
};

TEST_F(AdbEditPagesTest, TypedFieldIsStoredWhenAnotherItemIsChosen)
{
   AddBook("private.adb", PrivateBook);
   ASSERT_TRUE(Open()) << session.AllLogged();
   ASSERT_TRUE(Select("/Private/bob"));
   EXPECT_TRUE(frame->GetNotebook()->IsShown());
   EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1),
             "Editing entry 'bob' at the root level of the addressbook 'Private'");
   ASSERT_TRUE(Type(AdbField_FullName, "Robert Smith"));
   ASSERT_TRUE(Type(AdbField_O_City, "Leeds"));
   session.Screenshot("adbedit-pages-edited", frame);
   // Choosing another entry is what stores both edits; no save command is given.
   ASSERT_TRUE(Select("/Private/alice"));
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Entry 'bob' saved.")) << session.AllLogged();
   // The same controls now have to show alice, with nothing left over from bob.
   EXPECT_EQ(Field(AdbField_FullName)->GetValue(), "Alice Jones");
   EXPECT_EQ(Field(AdbField_Organization)->GetValue(), "ACME");

   const std::string text = Written("private.adb");
   EXPECT_NE(text.find("bob=Robert Smith:"), std::string::npos) << text;
   // Empty fields keep their place as colons up to the city, and the line ends right after it,
   // without colons for the empty fields that follow.
   EXPECT_NE(text.find("bob3@example.test:::::::::::::Leeds\n"), std::string::npos) << text;
   // the others as they were
   EXPECT_NE(text.find("alice=Alice Jones:::::ACME:::alice@example.test\n"), std::string::npos)
      << text;
}

TEST_F(AdbEditPagesTest, EntriesOnlyLookedAtLeaveTheFileAlone)
{
   AddBook("private.adb", PrivateBook);
   ASSERT_TRUE(Open()) << session.AllLogged();
   for ( const char *path : { "/Private/bob", "/Private/alice", "/Private/Friends/carol",
                              "/Private/Friends/Close/dave", "/Private/Work/erin" } )
      ASSERT_TRUE(Select(path)) << path;

   // ticking and unticking the check box writes nothing, though it tells
   ASSERT_TRUE(Select("/Private/bob"));
   // The check box is on this page and can be clicked only while the page is shown.
   frame->GetNotebook()->SetSelection(1);
   session.Settle();
   ASSERT_TRUE(Click(session, HtmlBox()));
   EXPECT_TRUE(HtmlBox()->GetValue());
   ASSERT_TRUE(Click(session, HtmlBox()));
   EXPECT_FALSE(HtmlBox()->GetValue());
   ASSERT_TRUE(Select("/Private/alice"));
   // The two clicks cancel each other out but still count as an edit, so the message comes while
   // the file keeps its bytes.
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Entry 'bob' saved."));
   EXPECT_FALSE(session.Logged("Entry 'alice' saved."));
   EXPECT_EQ(Written("private.adb"), PrivateBook);
}

TEST_F(AdbEditPagesTest, UndoRestoresTheStoredValuesAndIsThenDisabled)
{
   AddBook("private.adb", PrivateBook);
   ASSERT_TRUE(Open()) << session.AllLogged();
   ASSERT_TRUE(Select("/Private/alice"));
   auto *cancel = dynamic_cast<wxButton *>(frame->FindWindow(1005));
   ASSERT_TRUE(cancel);
   session.Settle();
   EXPECT_FALSE(cancel->IsEnabled());
   ASSERT_TRUE(Type(AdbField_Organization, "Initech"));
   // Buttons are updated as events are handled, so the test waits for the change; the check after
   // it reports a failure.
   session.WaitUntil([cancel] { return cancel->IsEnabled(); });
   EXPECT_TRUE(cancel->IsEnabled());
   ASSERT_TRUE(Click(session, cancel));
   EXPECT_EQ(Field(AdbField_Organization)->GetValue(), "ACME");
   EXPECT_TRUE(session.LoggedAt(wxLOG_Status, "Changes to 'alice' undone"));
   session.WaitUntil([cancel] { return !cancel->IsEnabled(); });
   EXPECT_FALSE(cancel->IsEnabled());
   ASSERT_TRUE(Select("/Private/bob"));
   // After Undo the entry no longer counts as edited, so moving on to bob must not save it.
   EXPECT_FALSE(session.Logged("Entry 'alice' saved."));
   EXPECT_EQ(Written("private.adb"), PrivateBook);
}

TEST_F(AdbEditPagesTest, TheAddressListButtonsReplaceTheWholeList)
{
   AddBook("private.adb", PrivateBook);
   ASSERT_TRUE(Open()) << session.AllLogged();
   ASSERT_TRUE(Select("/Private/bob"));
   wxAdbNotebook *nb = frame->GetNotebook();
   nb->SetSelection(1);
   session.Settle();
   wxWindow *page = nb->GetAdbPage(1);
   auto *list = FindByName<wxListBox>("listBox", page);
   ASSERT_TRUE(list);
   // The list shows the additional addresses only, bob2 and bob3, and not the main one.
   ASSERT_EQ(list->GetCount(), 2u);

   // no line chosen: nothing to delete
   ASSERT_TRUE(Click(session, page->FindWindow(1008)));
   EXPECT_TRUE(session.LoggedAt(wxLOG_Error, "Please select an entry to delete."));
   EXPECT_EQ(list->GetCount(), 2u);

   // Index 0 is bob2, the address the next click removes.
   list->SetSelection(0);
   ASSERT_TRUE(Click(session, page->FindWindow(1008)));
   // The answer is queued before the click, because the button asks for the address while the
   // click is being handled.
   session.UI().AnswerText("new@example.test");
   ASSERT_TRUE(Click(session, page->FindWindow(1006)));
   EXPECT_EQ(session.UI().Calls().back().title, "Add another address");
   // Two addresses less one plus one gives two again, so the file has to show which ones they are.
   ASSERT_EQ(list->GetCount(), 2u);
   session.Screenshot("adbedit-email-list", frame);
   ASSERT_TRUE(Select("/Private/alice"));

   const std::string text = Written("private.adb");
   // The list follows the empty fields directly, so bob2 cannot still be in front of bob3.
   EXPECT_NE(text.find("bob=Bob Smith::::::::bob@example.test::::"
                       "bob3@example.test,new@example.test\n"), std::string::npos) << text;
}

TEST_F(AdbEditPagesTest, ReadOnlyBookShowsDisabledPages)
{
   AddBook("private.adb", PrivateBook);
   // The file is made read-only before the editor opens the book.
   ASSERT_EQ(chmod(Book("private.adb").c_str(), 0444), 0);
   ASSERT_TRUE(Open()) << session.AllLogged();
   ASSERT_TRUE(Select("/Private/alice"));
   wxAdbNotebook *nb = frame->GetNotebook();
   EXPECT_TRUE(nb->IsReadOnly());
   for ( size_t n = 0; n < nb->GetPageCount(); n++ )
      EXPECT_FALSE(nb->GetAdbPage(n)->IsEnabled()) << n;
   // Disabled pages still have to show the values of the entry.
   EXPECT_EQ(Field(AdbField_FullName)->GetValue(), "Alice Jones");
   session.Screenshot("adbedit-readonly", frame);
   // Write permission is back before TearDown() releases the books.
   chmod(Book("private.adb").c_str(), 0644);
}

TEST_F(AdbEditPagesTest, EntryDeletedWithUnsavedEditsStaysDeleted)
{
   AddBook("private.adb", PrivateBook);
   ASSERT_TRUE(Open()) << session.AllLogged();
   ASSERT_TRUE(Select("/Private/Friends/carol"));
   ASSERT_TRUE(Type(AdbField_FullName, "Carol Black"));
   // The Delete key asks for confirmation, so the answer must be waiting before it is pressed.
   session.UI().AnswerYes();
   ASSERT_TRUE(PressKey(session, tree, WXK_DELETE));
   EXPECT_FALSE(Item("/Private/Friends/carol").IsOk());
   // The typed name is still unsaved when the entry goes, and must not bring it back.
   EXPECT_FALSE(session.Logged("Entry 'carol' saved."));
   const std::string text = Written("private.adb");
   // Lower case covers the nick name and the address, the capital below both the old and the typed
   // full name.
   EXPECT_EQ(text.find("carol"), std::string::npos) << text;
   EXPECT_EQ(text.find("Carol"), std::string::npos) << text;
}
