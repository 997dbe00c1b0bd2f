// The composer's commands given with real keys (menus through their
// mnemonics), its encoding from the Language menu and from the message
// answered, and a change of identity in the From row.
#include "ComposeCmdTest.h"

#include "gui/dialogs/IdentCombo.h"

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

using namespace zmtest;

namespace
{

// Drives a composer window through its own commands and checks the encoding, identity and text
// that result. The tests open composers with NewComposer() or WithText() and act on them through
// ChooseFromMenu() or ChooseIdentity(). They then read the state back with Text(), Checked() and
// the composer's getters. The running program is shared by all the tests, so a test that writes
// signature settings deletes them at its end. Questions the program asks are answered and recorded
// by Session().UI().
class ComposeCommands : public ComposeCmdSuite
{
protected:
   /// Opens the menu of the mnemonic in the frame and chooses its item.
   void ChooseFromMenu(wxComposeView *cv, char menu, char item)
   {
      // The simulator sends keys to whichever window has the focus, so the composer's editor must
      // have it before Alt and the mnemonic open a menu of this frame.
      ASSERT_TRUE(GiveFocus(Session(), EditorText(cv)));
      wxUIActionSimulator sim;
      sim.Char(menu, wxMOD_ALT);
      Session().RunFor(300);
      // The item's letter goes without Alt, and only after the event loop has run for a while,
      // because the menu must be open to receive it.
      sim.Char(item);
      Session().RunFor(300);
      Session().Settle();
   }

   // An id missing from the menu bar gives false as well, so only a true result proves that the
   // entry exists.
   static bool Checked(wxComposeView *cv, int id)
   {
      wxMenuItem *item = cv->GetMenuBar()->FindItem(id);
      return item && item->IsChecked();
   }

   static void ChooseIdentity(wxComposeView *cv, const wxString& name)
   {
      auto *choice = dynamic_cast<wxChoice *>(cv->FindWindow(4998));
      ASSERT_TRUE(choice);
      const int n = choice->FindString(name);
      ASSERT_NE(n, wxNOT_FOUND) << name;
      choice->SetSelection(n);
      // SetSelection() sends no event in wxWidgets, so the choice event is built and processed by
      // hand. Without it the list would show the new name while the composer's handlers heard
      // nothing.
      wxCommandEvent event(wxEVT_CHOICE, 4998);
      event.SetEventObject(choice);
      event.SetInt(n);
      event.SetString(name);
      choice->ProcessWindowEvent(event);
      Session().Settle();
   }
};

// Asked() compares the whole string, so this must match the question to the letter, line breaks
// included.
const char *const CLEAR_QUESTION =
   "Are you sure you want to clear this window?\n\nPlease notice that it is currently "
   "impossible to\nundo this operation.";

} // anonymous namespace

TEST_F(ComposeCommands, ClearAsksOnlyWhenModifiedAndOnlyYesClears)
{
   wxComposeView *cv = WithText("untouched\n");
   ASSERT_TRUE(cv);
   // WithText() resets the modified state after inserting, so this clear goes through with no
   // question.
   ChooseFromMenu(cv, 'c', 'c');
   EXPECT_EQ(Text(cv), "");
   EXPECT_EQ(CountCalls("yesnocancel"), 0u);

   ASSERT_TRUE(TypeText(Session(), EditorText(cv), "typed"));
   ASSERT_TRUE(Session().WaitUntil([&] { return Text(cv) == "typed"; })) << Text(cv);
   // The answer is set first because the question comes up while ChooseFromMenu() is still
   // running.
   Session().UI().AnswerNo();
   ChooseFromMenu(cv, 'c', 'c');
   EXPECT_EQ(Text(cv), "typed");
   ASSERT_TRUE(Asked("yesnocancel", CLEAR_QUESTION));
   // Asked() has just proved that the list isn't empty, so back() is valid. Masking with the flag
   // ignores the other bits set in the call.
   EXPECT_EQ(Session().UI().Calls().back().flags & ZDlg_NoDefault, ZDlg_NoDefault);

   Session().UI().AnswerCancel();
   ChooseFromMenu(cv, 'c', 'c');
   EXPECT_EQ(Text(cv), "typed");

   Session().UI().AnswerYes();
   ChooseFromMenu(cv, 'c', 'c');
   EXPECT_EQ(Text(cv), "");
   EXPECT_FALSE(cv->IsModified());
   // One question each for No, Cancel and Yes. The clear of the untouched text added none, and
   // SetUp() emptied the list before the test.
   EXPECT_EQ(CountCalls("yesnocancel"), 3u);
}

TEST_F(ComposeCommands, LanguageEntriesSetTheEncodingAndTheDefaultFollowsTheOption)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   EXPECT_EQ(cv->GetEncoding(), wxFONTENCODING_SYSTEM);

   ChooseFromMenu(cv, 'l', 'w');
   EXPECT_EQ(cv->GetEncoding(), wxFONTENCODING_ISO8859_1);
   EXPECT_TRUE(Checked(cv, 260));
   Session().Screenshot("composecmd-language-western", cv);

   // "DefEncoding" 0 is the system's: the check goes back to "Default"
   ChooseFromMenu(cv, 'l', 'f');
   EXPECT_EQ(cv->GetEncoding(), wxFONTENCODING_SYSTEM);
   EXPECT_TRUE(Checked(cv, 259));
   // The entry chosen before must lose its check, as the Language entries exclude each other.
   EXPECT_FALSE(Checked(cv, 260));

   // a default of its own; choosing the entry checked already sends nothing
   cv->GetProfile()->writeEntry("DefEncoding", long(wxFONTENCODING_KOI8));
   ChooseFromMenu(cv, 'l', 'w');
   ChooseFromMenu(cv, 'l', 'f');
   // "Default" was chosen, yet the check lands on the entry of the encoding it resolved to, 283,
   // and not on 259 as it did when the option was 0.
   EXPECT_EQ(cv->GetEncoding(), wxFONTENCODING_KOI8);
   EXPECT_TRUE(Checked(cv, 283));
}

TEST_F(ComposeCommands, EncodingOfTheMessageAnswered)
{
   {
      wxComposeView *cv = NewComposer();
      ASSERT_TRUE(cv);
      // The charset of this message is given only two levels down, in the text parts of a
      // multipart/alternative inside a multipart/mixed, so the search has to descend into nested
      // parts.
      FolderMessage koi("Koi");
      ASSERT_TRUE(koi.Get());
      cv->SetEncodingToSameAs(koi.Get());
      EXPECT_EQ(cv->GetEncoding(), wxFONTENCODING_KOI8);
      EXPECT_TRUE(Checked(cv, 283));
   }
   {
      // A new composer starts from the system's encoding, so nothing set from the previous message
      // can influence this check.
      wxComposeView *cv = NewComposer();
      ASSERT_TRUE(cv);
      FolderMessage plain("Plain");
      ASSERT_TRUE(plain.Get());
      cv->SetEncodingToSameAs(plain.Get());
      EXPECT_EQ(cv->GetEncoding(), wxFONTENCODING_SYSTEM);
      EXPECT_TRUE(Checked(cv, 259));
   }
}

TEST_F(ComposeCommands, IdentityChangesFromInThisComposerOnly)
{
   // The second window is there to show that choosing an identity in one composer leaves its
   // neighbour alone.
   wxComposeView *other = NewComposer();
   ASSERT_TRUE(other);
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   ASSERT_EQ(cv->GetFrom(), "Me Myself <me@example.org>");

   ChooseIdentity(cv, "Work");
   EXPECT_EQ(cv->GetFrom(), "Me At Work <me@work.example>");
   // The identity may come as a path, and AfterLast() keeps what follows the last slash, or the
   // whole string if there is none.
   EXPECT_EQ(cv->GetProfile()->GetIdentity().AfterLast('/'), "Work");
   EXPECT_TRUE(Global()->GetIdentity().empty()) << Global()->GetIdentity();
   EXPECT_EQ(other->GetFrom(), "Me Myself <me@example.org>");
   EXPECT_TRUE(other->GetProfile()->GetIdentity().empty());

   // typed text stays when only the From changes
   ASSERT_TRUE(TypeText(Session(), EditorText(cv), "mine"));
   ASSERT_TRUE(Session().WaitUntil([&] { return Text(cv).Contains("mine"); })) << Text(cv);
   // Taken after the keys have arrived, so the comparison below covers the entire text and not
   // just the typed word.
   const wxString typed = Text(cv);
   ChooseIdentity(cv, "Default");
   EXPECT_EQ(cv->GetFrom(), "Me Myself <me@example.org>");
   EXPECT_TRUE(cv->GetProfile()->GetIdentity().empty());
   EXPECT_EQ(Text(cv), typed);
}

TEST_F(ComposeCommands, IdentityRebuildsAnUntouchedTextWithItsSignature)
{
   // Both signatures are set before the composer is opened, the common one in the global profile
   // and the other under the identity's own config path.
   Global()->writeEntry("SignatureFile", wxString::FromUTF8(WriteFile("home.sig", "Home sig\n")));
   wxConfigBase::Get()->Write("/Ids/Work/SignatureFile",
                              wxString::FromUTF8(WriteFile("work.sig", "Work sig\n")));
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->InitText();
   ASSERT_TRUE(Text(cv).Contains("Home sig")) << Text(cv);

   ChooseIdentity(cv, "Work");
   EXPECT_EQ(cv->GetFrom(), "Me At Work <me@work.example>");
   EXPECT_TRUE(Text(cv).Contains("Work sig")) << Text(cv);
   EXPECT_FALSE(Text(cv).Contains("Home sig")) << Text(cv);
   // The rebuilt text still counts as untouched, so a further change of identity could replace it
   // again.
   EXPECT_FALSE(cv->IsModified());

   // The program and its settings outlive this test; left in place, the signatures would show up
   // in the texts of later ones.
   Global()->DeleteEntry("SignatureFile");
   wxConfigBase::Get()->DeleteEntry("/Ids/Work/SignatureFile");
}

TEST_F(ComposeCommands, EvaluateTemplateAppendsToATextTheUserWrote)
{
   Global()->writeEntry("SignatureFile", wxString::FromUTF8(WriteFile("eval.sig", "Eval sig\n")));
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->InitText();
   const wxString expanded = Text(cv);
   ASSERT_TRUE(expanded.Contains("Eval sig")) << expanded;

   // untouched: the same text again, not twice
   ChooseFromMenu(cv, 'c', 'v');
   EXPECT_EQ(Text(cv), expanded);

   ASSERT_TRUE(TypeText(Session(), EditorText(cv), "mine"));
   ASSERT_TRUE(Session().WaitUntil([&] { return Text(cv).Contains("mine"); })) << Text(cv);
   const wxString typed = Text(cv);
   ChooseFromMenu(cv, 'c', 'v');
   const wxString after = Text(cv);
   EXPECT_TRUE(after.StartsWith(typed)) << after;
   // Only the part beyond the typed text is searched, since the signature is already in that text
   // from InitText() and would satisfy a search of the whole.
   EXPECT_TRUE(after.Mid(typed.length()).Contains("Eval sig")) << after;
   Session().Screenshot("composecmd-evaluated-template", cv);

   Global()->DeleteEntry("SignatureFile");
}

TEST_F(ComposeCommands, PasteQuotedInsertsTheClipboardAsAQuoteAtTheCursor)
{
   {
      // The lock lives only in this block, so the clipboard is closed again before the composer
      // opens it to paste. SetData() takes ownership of the data object, which must not be deleted
      // here.
      wxClipboardLocker lock;
      ASSERT_TRUE(!!lock);
      wxTheClipboard->SetData(new wxTextDataObject("first line\nsecond line"));
   }
   wxComposeView *cv = WithText("Above\n");
   ASSERT_TRUE(cv);
   FolderMessage original("Alt");
   ASSERT_TRUE(original.Get());
   // The composer is given an original message before the state of the menu entry is checked and
   // the paste is made.
   cv->SetOriginal(original.Get());
   EXPECT_TRUE(cv->GetMenuBar()->IsEnabled(162));

   ASSERT_TRUE(PressKey(Session(), EditorText(cv), 'v', wxMOD_CONTROL | wxMOD_SHIFT));
   // Waiting for the last line of the clipboard's text ensures that the first one is there too
   // when the quote is compared.
   ASSERT_TRUE(Session().WaitUntil([&] { return Text(cv).Contains("second line"); }))
      << Text(cv);
   // Every pasted line gets its own prefix: "first line\nsecond line" becomes "> first line\n>
   // second line".
   EXPECT_TRUE(Text(cv).Contains("> first line\n> second line")) << Text(cv);
   EXPECT_TRUE(Text(cv).StartsWith("Above\n")) << Text(cv);
}
