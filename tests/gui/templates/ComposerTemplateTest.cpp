// A real composer window filled from its template: the placeholder of a new
// message until the first key, the second expansion at the first key with the
// key at the template's cursor, text a caller adds, a broken template and the
// offer to fix it, the vCard, and a reply made without the original text.
#include "../composer/ComposerTestUtil.h"
#include "../dialogs/DialogDriver.h"

#include "MessageTemplate.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/folderview/MsgCmdProc.h"

using namespace zmtest;

namespace
{

// Expected in the editor while the template needs a value that isn't known yet. Templates without
// such a variable are expanded straight away, as the tests below with "Hi" show.
const char *const PLACEHOLDER =
   "--- Please choose evaluate template from ---\n"
   "--- the menu after filling the headers or ---\n"
   "--- just type something in the composer ---";

std::string Text(const wxString& s)
{
   // UTF-8 bytes let gtest compare with plain literals and print a readable text on failure.
   return s.ToStdString(wxConvUTF8);
}

class ComposerTemplates : public ComposerSuite
{
protected:
   void SetUp() override
   {
      // With both options off, the expected texts hold the template alone and no vCard question is
      // counted. Tests about either option write 1 after this has run.
      Global()->writeEntry("ComposeInsertSignature", 0L);
      Global()->writeEntry("UseVCard", 0L);
   }

   void TearDown() override
   {
      // Covers the kinds from 0 to TemplateKind_Max - 1, whether or not the test stored a template
      // there, so that one test's template can't fill the next test's composer.
      for ( int kind = 0; kind < TemplateKind_Max; kind++ )
         DeleteTemplate(kind, "Standard");
      ComposerSuite::TearDown();
      MsgCmdSeamCalls().clear();
   }

   static Profile *Global() { return zApp->GetProfile(); }

   /// A new message composer filled as the frames' command fills it.
   wxComposeView *NewFilledComposer()
   {
      // May be null, and the null is passed on, so callers assert the result before using it.
      wxComposeView *cv = NewComposer();
      if ( cv )
      {
         cv->InitText();
         Session().Settle();
      }
      return cv;
   }

   wxString Value(wxComposeView *cv) { return EditorText(cv)->GetValue(); }
};

} // anonymous namespace

TEST_F(ComposerTemplates, PlaceholderUntilTheFirstKeyThenTheTypedRecipient)
{
   // The first name comes from the recipient, and the composer has none while it is being filled.
   SetTemplateValue("Standard", "Dear ${message:firstname},\n$CURSOR\nbye",
                    TemplateKind_NewMessage);
   wxComposeView *cv = NewFilledComposer();
   ASSERT_TRUE(cv);
   wxTextCtrl *text = EditorText(cv);
   ASSERT_TRUE(text);
   EXPECT_EQ(Text(text->GetValue()), PLACEHOLDER);
   // Showing the placeholder must not count as an edit by the user.
   EXPECT_FALSE(cv->IsModified());

   // The recipient has to be there before the key, because the key starts the expansion that reads
   // it. "Alpha B. Gamma" gives the first name "Alpha B.", and X lands on the line that held
   // $CURSOR.
   cv->AddRecipients("Alpha B. Gamma <ab@example.org>", Recipient_To, false);
   ASSERT_TRUE(TypeText(Session(), text, "X"));
   EXPECT_TRUE(Session().WaitUntil([&] { return text->GetValue() == "Dear Alpha B.,\nX\nbye"; }))
      << Text(text->GetValue());
   Session().Screenshot("template-placeholder-expanded", cv);
}

TEST_F(ComposerTemplates, SecondExpansionPutsTheKeyAtTheTemplatesCursor)
{
   SetTemplateValue("Standard", "Hi\n$CURSOR\nbye", TemplateKind_NewMessage);
   wxComposeView *cv = NewFilledComposer();
   ASSERT_TRUE(cv);
   wxTextCtrl *text = EditorText(cv);
   ASSERT_TRUE(text);
   // $CURSOR leaves no text behind, so its line stays empty between "Hi" and "bye".
   EXPECT_EQ(Text(text->GetValue()), "Hi\n\nbye");

   // the user clicked at the end before typing
   ASSERT_TRUE(GiveFocus(Session(), text));
   // Keys simply inserted at this caret would give "Hi\n\nbyeXY". The expected "Hi\nXY\nbye" needs
   // the first key moved to the template's cursor and the second one to follow it there.
   text->SetInsertionPointEnd();
   ASSERT_TRUE(TypeText(Session(), text, "XY"));
   EXPECT_TRUE(Session().WaitUntil([&] { return text->GetValue() == "Hi\nXY\nbye"; }))
      << Text(text->GetValue());
}

// Expanded again into a text that is there (as "Evaluate template" does), the
// cursor goes to the mark within the new block, not from the end of the text.
TEST_F(ComposerTemplates, CursorCountsFromTheStartOfTheInsertedBlock)
{
   SetTemplateValue("Standard", "one\nA$CURSOR B\nend", TemplateKind_NewMessage);
   wxComposeView *cv = NewFilledComposer();
   ASSERT_TRUE(cv);
   wxTextCtrl *text = EditorText(cv);
   ASSERT_TRUE(text);
   // Starting from -1 keeps an unset coordinate from passing. Both count from 0: the mark follows
   // the "A" of the second line, so column 1, row 1.
   long x = -1, y = -1;
   ASSERT_TRUE(text->PositionToXY(text->GetInsertionPoint(), &x, &y));
   EXPECT_EQ(x, 1);
   EXPECT_EQ(y, 1);

   // The second block starts on a new line below the first, which takes rows 0 to 2. Its mark is
   // therefore on row 3 + 1 = 4, still in column 1.
   cv->DoInitText();
   Session().Settle();
   EXPECT_EQ(Text(text->GetValue()), "one\nA B\nend\none\nA B\nend");
   ASSERT_TRUE(text->PositionToXY(text->GetInsertionPoint(), &x, &y));
   EXPECT_EQ(x, 1);
   EXPECT_EQ(y, 4);
   EXPECT_FALSE(cv->IsModified());
}

TEST_F(ComposerTemplates, TextACallerInsertsSurvivesTheFirstKey)
{
   SetTemplateValue("Standard", "Hi\n$CURSOR\nbye", TemplateKind_NewMessage);
   wxComposeView *cv = NewFilledComposer();
   ASSERT_TRUE(cv);
   wxTextCtrl *text = EditorText(cv);
   ASSERT_TRUE(text);
   // Once a caller has added text, the first key must not expand the template again: that would
   // lose the added line. Z therefore stays at the end, where the caret was, and not at $CURSOR.
   cv->InsertText("\nfrom the command line");
   ASSERT_TRUE(GiveFocus(Session(), text));
   text->SetInsertionPointEnd();
   ASSERT_TRUE(TypeText(Session(), text, "Z"));
   EXPECT_TRUE(Session().WaitUntil([&] {
      return text->GetValue() == "Hi\n\nbye\nfrom the command lineZ"; }))
      << Text(text->GetValue());
}

TEST_F(ComposerTemplates, BrokenTemplateOffersToBeFixed)
{
   // No variable is called foo, so filling fails with a warning and then asks. After No the editor
   // is left empty.
   SetTemplateValue("Standard", "$foo", TemplateKind_NewMessage);
   {
      // The answer is set before the composer is filled, because the question comes up during the
      // filling.
      LogCapture log;
      Session().UI().AnswerNo();
      wxComposeView *cv = NewFilledComposer();
      ASSERT_TRUE(cv);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
         "Unknown variable 'foo' at line 1, position 1 in the file 'template'.")) << log.All();
      const auto& ui = Session().UI().Calls();
      ASSERT_EQ(ui.size(), 1u);
      EXPECT_EQ(ui[0].kind, "yesno");
      EXPECT_EQ(Text(ui[0].text),
                "There were errors in the template. Would you like to edit it now?");
      EXPECT_EQ(Text(ui[0].title), "Please choose");
      EXPECT_EQ(Text(ui[0].box), "FixTemplate");
      EXPECT_EQ(Text(Value(cv)), "");
      cv->Destroy();
      Session().Settle();
   }

   // the composer's own template: another one is chosen (none is, here)
   Session().UI().ClearCalls();
   Session().UI().AnswerYes();
   // Declared outside the block, as the composer is still checked and destroyed after the dialog's
   // script has gone.
   wxComposeView *cv = nullptr;
   {
      // The script must be waiting before the call that opens the dialog. Cancel chooses no
      // template, and the single recorded question shows that the filling doesn't ask again.
      DialogScript choose(Session(), "Zelmarin: Please choose template for the new message",
                          [](AppSession& s, wxDialog *dlg) { ClickButton(s, dlg, wxID_CANCEL); });
      cv = NewFilledComposer();
      EXPECT_TRUE(choose.Ran());
   }
   ASSERT_TRUE(cv);
   EXPECT_EQ(Session().UI().Calls().size(), 1u);
   cv->Destroy();
   Session().Settle();

   // a reply uses the configured templates: they are offered for editing
   SetTemplateValue("Standard", "$foo", TemplateKind_Reply);
   Session().UI().ClearCalls();
   Session().UI().AnswerYes();
   FolderMessage original("Local");
   ASSERT_TRUE(original.Get());
   // The cast gives null if the reply isn't a wxComposeView, and the assertion then ends the test
   // before the pointer is used.
   wxComposeView *reply = dynamic_cast<wxComposeView *>(
      Composer::CreateReplyMessage(MailFolder::Params(MailFolder::REPLY), nullptr,
                                   original.Get()));
   ASSERT_TRUE(reply);
   {
      DialogScript configure(Session(), "Zelmarin: Configure message templates",
                             [](AppSession& s, wxDialog *dlg) { ClickButton(s, dlg, wxID_CANCEL); });
      reply->InitText(original.Get());
      Session().Settle();
      EXPECT_TRUE(configure.Ran());
   }
   EXPECT_EQ(Session().UI().Calls().size(), 1u);
}

TEST_F(ComposerTemplates, VCardAskedForOncePerNameAndAttachedByItsName)
{
   SetTemplateValue("Standard", "$CURSOR", TemplateKind_NewMessage);
   Global()->writeEntry("UseVCard", 1L);
   // No such file is there, so the card can't be read and the user is asked. After No the composer
   // opens without an attachment.
   Global()->writeEntry("VCard", "missing.vcf");
   Session().UI().AnswerNo();
   wxComposeView *cv = NewFilledComposer();
   ASSERT_TRUE(cv);
   const auto& ui = Session().UI().Calls();
   ASSERT_EQ(ui.size(), 1u);
   EXPECT_EQ(Text(ui[0].text),
             "Couldn't read vCard file 'missing.vcf'.\n\nWould you like to choose your vCard now?");
   EXPECT_EQ(Text(ui[0].box), "AskForVCard");
   // The part iterators hand out references that the caller has to release. Data parts are
   // returned with theirs still held, so whoever calls this must DecRef them; the others are
   // released here.
   auto dataParts = [](wxComposeView *view)
   {
      std::vector<EditorContentPart *> parts;
      MessageEditor *editor = view->GetEditor();
      for ( EditorContentPart *p = editor->GetFirstPart(); p; p = editor->GetNextPart() )
      {
         if ( p->GetType() == EditorContentPart::Type_Data )
            parts.push_back(p);
         else
            p->DecRef();
      }
      return parts;
   };
   EXPECT_TRUE(dataParts(cv).empty());
   cv->Destroy();
   Session().Settle();

   const std::string dir = Session().File("cards");
   std::filesystem::create_directories(dir);
   const std::string card = "BEGIN:VCARD\r\nFN:Me Myself\r\nEND:VCARD\r\n";
   ASSERT_TRUE(WriteFile(dir + "/vcard.vcf", card));
   // The setting holds the full path, while the attachment below must show "vcard.vcf" alone.
   Global()->writeEntry("VCard", wxString::FromUTF8((dir + "/vcard.vcf").c_str()));
   Session().UI().ClearCalls();
   cv = NewFilledComposer();
   ASSERT_TRUE(cv);
   EXPECT_TRUE(Session().UI().Calls().empty());
   const std::vector<EditorContentPart *> parts = dataParts(cv);
   ASSERT_EQ(parts.size(), 1u);
   EXPECT_EQ(Text(parts[0]->GetMimeType().GetFull().Lower()), "text/x-vcard");
   // named without the local path
   EXPECT_EQ(Text(parts[0]->GetName()), "vcard.vcf");
   // Built from pointer and size, so the CRLFs are compared too and no terminating zero is needed.
   EXPECT_EQ(std::string(static_cast<const char *>(parts[0]->GetData()), parts[0]->GetSize()),
             card);
   // Gives back the references that dataParts kept.
   for ( EditorContentPart *p : parts )
      p->DecRef();
   EXPECT_FALSE(cv->IsModified());
}

TEST_F(ComposerTemplates, ReplyWithoutTheOriginalTextKeepsWhatFollowsTheQuote)
{
   ASSERT_TRUE(WriteFile(Session().File("user/sig"), "Me\n"));
   Global()->writeEntry("ComposeInsertSignature", 1L);
   // A bare name, found in the "user" directory where the file was written.
   Global()->writeEntry("SignatureFile", "sig");
   FolderMessage original("Local");
   ASSERT_TRUE(original.Get());
   wxComposeView *reply = dynamic_cast<wxComposeView *>(
      Composer::CreateReplyMessage(MailFolder::Params(MailFolder::REPLY), nullptr,
                                   original.Get()));
   ASSERT_TRUE(reply);
   // The null second argument leaves the quote out. What remains is two line breaks, the "-- "
   // separator with its trailing space, and the signature without its final newline.
   reply->InitText(original.Get(), nullptr);
   Session().Settle();
   EXPECT_EQ(Text(Value(reply)), "\n\n-- \nMe");
   Global()->writeEntry("ComposeInsertSignature", 0L);
}

TEST_F(ComposerTemplates, FirstFocusWithoutAnExternalEditorSwitchesItOff)
{
   SetTemplateValue("Standard", "Hi\n$CURSOR", TemplateKind_NewMessage);
   Global()->writeEntry("AlwaysUseExtEditor", 1L);
   // The external editor is asked for but none is named, so the first focus can't start one and
   // has to turn the option off.
   Global()->writeEntry("ExternalEditor", "");
   wxComposeView *cv = NewFilledComposer();
   ASSERT_TRUE(cv);
   ASSERT_TRUE(GiveFocus(Session(), EditorText(cv)));
   // The default of 1 keeps a missing entry from passing for one that was switched off.
   EXPECT_TRUE(Session().WaitUntil([] {
      return Global()->readEntry("AlwaysUseExtEditor", 1L) == 0; }));
   EXPECT_TRUE(cv->WasExtEditorStarted());
   EXPECT_EQ(Text(Value(cv)), "Hi\n");
   // SetUp doesn't write these two entries, so they are removed here for the tests that follow.
   Global()->DeleteEntry("ExternalEditor");
   Global()->DeleteEntry("AlwaysUseExtEditor");
}
