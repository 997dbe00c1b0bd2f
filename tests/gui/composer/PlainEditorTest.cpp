// The plain text editor: what its content exports as, how its buttons wrap
// paragraphs, what it asks before the text is used, and the question asked for
// a second reply to one message.
#include "ComposerTestUtil.h"

#include "Message.h"
#include "PersMsgBox.h"
#include "ZFolder.h"
#include "gui/dialogs/PersMessageBox.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/listctrl.h>
#include <wx/notebook.h>

#include <cstdlib>
#include <cstring>

using namespace zmtest;

namespace
{

class PlainEditor : public ComposerSuite
{
protected:
   void SetUp() override
   {
      m_cv = NewComposer();
      ASSERT_TRUE(m_cv) << Session().AllLogged();
      m_editor = m_cv->GetEditor();
      m_text = EditorText(m_cv);
      ASSERT_TRUE(m_text);
   }

   void TearDown() override
   {
      wxConfigBase::Get()->DeleteEntry("/Profiles/WrapMargin");
      ComposerSuite::TearDown();
   }

   // the text after the button was clicked the way a person clicks it
   wxString ClickWrapAll(const wxString& text)
   {
      m_editor->InsertText(text, MessageEditor::Insert_Replace);
      wxButton *button = EditorButton(m_cv, 101);
      EXPECT_TRUE(button);
      if ( !button )
         return wxString();
      EXPECT_EQ(button->GetLabel(), "&Wrap All");
      const wxString before = m_text->GetValue();
      EXPECT_TRUE(Click(Session(), button));
      // the focus goes back to the text once the command ran
      EXPECT_TRUE(Session().WaitUntil([&] { return wxWindow::FindFocus() == m_text; }));
      return m_text->GetValue();
   }

   // the parts of one export, each released
   std::vector<wxString> Export()
   {
      std::vector<wxString> texts;
      for ( EditorContentPart *part = m_editor->GetFirstPart(); part;
            part = m_editor->GetNextPart() )
      {
         texts.push_back(part->GetType() == EditorContentPart::Type_Text
                           ? part->GetText() : "attachment " + part->GetName());
         part->DecRef();
      }
      return texts;
   }

   wxComposeView *m_cv = nullptr;
   MessageEditor *m_editor = nullptr;
   wxTextCtrl *m_text = nullptr;
};

void SetMargin(long margin)
{
   wxConfigBase::Get()->Write("/Profiles/WrapMargin", margin);
}

} // anonymous namespace

TEST_F(PlainEditor, ExportGivesTheTextWithCrLfAndTheAttachments)
{
   EXPECT_TRUE(m_editor->IsEmpty());
   EXPECT_EQ(Export(), std::vector<wxString>{ "" });

   m_editor->InsertText("a\r\nb", MessageEditor::Insert_Append);
   EXPECT_EQ(m_text->GetValue(), "a\nb");
   EXPECT_EQ(Export(), std::vector<wxString>{ "a\r\nb" });

   EditorContentPart *part = new EditorContentPart;
   char *data = static_cast<char *>(malloc(3));
   memcpy(data, "xyz", 3);
   part->SetData(data, 3, wxString(), "x.bin");
   EXPECT_EQ(part->GetName(), "x.bin");
   EXPECT_EQ(part->GetDisposition(), "ATTACHMENT");
   m_editor->ResetDirty();
   m_editor->InsertAttachment(wxBitmap(16, 16), part);
   EXPECT_TRUE(m_editor->IsModified());
   EXPECT_EQ(Export(), (std::vector<wxString>{ "a\r\nb", "attachment x.bin" }));

   // the part handed out stays the caller's after the editor let it go
   EditorContentPart *text = m_editor->GetFirstPart();
   ASSERT_TRUE(text);
   text->DecRef();
   EditorContentPart *held = m_editor->GetNextPart();
   ASSERT_EQ(held, part);
   EXPECT_EQ(held->GetRefCount(), 2u);
   EXPECT_EQ(m_editor->GetNextPart(), nullptr);

   Session().UI().AnswerYes();
   wxButton *removeAll = EditorButton(m_cv, 201);
   ASSERT_TRUE(removeAll);
   EXPECT_EQ(removeAll->GetLabel(), "&Remove all");
   // the button is on the second page
   wxNotebook *notebook = dynamic_cast<wxNotebook *>(m_editor->GetWindow());
   ASSERT_TRUE(notebook);
   notebook->SetSelection(1);
   Session().Settle();
   ASSERT_TRUE(Click(Session(), removeAll));
   auto *list = FindByName<wxListCtrl>("listCtrl", notebook);
   ASSERT_TRUE(list);
   ASSERT_TRUE(Session().WaitUntil([&] { return list->GetItemCount() == 0; }));
   ASSERT_EQ(Session().UI().Calls().size(), 1u);
   EXPECT_EQ(Session().UI().Calls()[0].text,
             "Remove all the attachments from this message\n"
             "(files on the disk will not be affected)?");
   EXPECT_EQ(Session().UI().Calls()[0].box, "RemoveAllAttach");
   EXPECT_EQ(held->GetRefCount(), 1u);
   EXPECT_EQ(held->GetSize(), 3u);
   EXPECT_EQ(memcmp(held->GetData(), "xyz", 3), 0);
   held->DecRef();
   EXPECT_EQ(Export(), std::vector<wxString>{ "a\r\nb" });

   // no export running
   AssertCatcher asserts;
   EXPECT_EQ(m_editor->GetNextPart(), nullptr);
   EXPECT_TRUE(asserts.Caught("forgot to call BareBonesEditor::GetFirstPart()?"));
}

TEST_F(PlainEditor, WrapAllFormatsEveryUnquotedParagraphBeforeTheSignature)
{
   const wxString under39(wxString('_', 39)), under40(wxString('_', 40));
   const struct { long margin; wxString text, wrapped; } cases[] =
   {
      // after a cut only one separating blank is dropped
      { 5, "abc   def", "abc\n  def" },
      { 9, "one two three four", "one two\nthree\nfour" },
      // lines that fit are joined
      { 75, "one\ntwo\n\nthree", "one two\n\nthree" },
      // an over-long word stays whole, and the text gets its line end
      { 3, "abcdefgh", "abcdefgh\n" },
      // a quoted paragraph stays; one unquoted line makes it wrappable
      { 5, "> aaa bbb\n> ccc ddd", "> aaa bbb\n> ccc ddd" },
      { 5, "> aaa bbb\nccc ddd", "> aaa\nbbb\nccc\nddd" },
      // the separator lines end the formatting
      { 3, "aa bb\n\n--\ncc dd", "aa\nbb\n\n--\ncc dd" },
      { 3, "aa bb\n\n-- \ncc dd", "aa\nbb\n\n-- \ncc dd" },
      { 3, "aa bb\n\n--- \ncc dd", "aa\nbb\n\n---\n cc\ndd" },
      { 3, "aa bb\n\n-- x\ncc dd", "aa\nbb\n\n--\nx\ncc\ndd" },
      { 3, "aa bb\n\n" + under39 + "\ncc dd", "aa\nbb\n\n" + under39 + "\ncc\ndd" },
      { 3, "aa bb\n\n" + under40 + "\ncc dd", "aa\nbb\n\n" + under40 + "\ncc dd" },
      // a margin below 1 counts as 1: a word a line
      { 0, "a b c", "a\nb\nc" },
   };
   for ( const auto& c : cases )
   {
      SetMargin(c.margin);
      EXPECT_EQ(ClickWrapAll(c.text), c.wrapped) << "margin " << c.margin << ": " << c.text;
   }
   EXPECT_TRUE(m_editor->IsModified());
   Session().Screenshot("composer-wrapped", m_cv);
}

TEST_F(PlainEditor, ParagraphAtTheCursorWrapsAndUnwraps)
{
   SetMargin(5);
   m_editor->InsertText("aaa bbb\n\nccc ddd\neee", MessageEditor::Insert_Replace);
   // on the blank line right below the first paragraph
   m_text->SetInsertionPoint(8);
   ASSERT_TRUE(Click(Session(), EditorButton(m_cv, 100)));
   ASSERT_TRUE(Session().WaitUntil([&] { return m_text->GetValue() ==
                                             "aaa\nbbb\n\nccc ddd\neee"; }))
      << m_text->GetValue();

   m_text->SetInsertionPoint(m_text->GetLastPosition());
   ASSERT_TRUE(Click(Session(), EditorButton(m_cv, 102)));
   ASSERT_TRUE(Session().WaitUntil([&] { return m_text->GetValue() ==
                                             "aaa\nbbb\n\nccc ddd eee"; }))
      << m_text->GetValue();

   ASSERT_TRUE(Click(Session(), EditorButton(m_cv, 103)));
   ASSERT_TRUE(Session().WaitUntil([&] { return m_text->GetValue() ==
                                             "aaa bbb\n\nccc ddd eee"; }))
      << m_text->GetValue();
}

TEST_F(PlainEditor, SignatureRightBelowTheTypedLineIsNeverJoined)
{
   const wxString text = "Thanks for the lunch, see you.\n-- \nAnn Lee\nExample Ltd.\n";

   // nothing to wrap: no question
   SetMargin(75);
   m_editor->InsertText(text, MessageEditor::Insert_Replace);
   EXPECT_EQ(ClickWrapAll(text), text);
   EXPECT_TRUE(m_editor->FinishWork());
   EXPECT_TRUE(Session().UI().Calls().empty());

   // Yes wraps the text above the signature, which is then ready to go
   SetMargin(10);
   m_editor->InsertText(text, MessageEditor::Insert_Replace);
   Session().UI().AnswerYes();
   EXPECT_TRUE(m_editor->FinishWork());
   ASSERT_EQ(Session().UI().Calls().size(), 1u);
   EXPECT_EQ(Session().UI().Calls()[0].kind, "yesnocancel");
   EXPECT_EQ(Session().UI().Calls()[0].text, "Would you like to format all paragraphs first?");
   EXPECT_EQ(Session().UI().Calls()[0].box, "FormatParagraphBeforeExit");
   EXPECT_EQ(m_text->GetValue(),
             "Thanks for\nthe lunch,\nsee you.\n-- \nAnn Lee\nExample Ltd.\n");
   // and is not asked about again
   EXPECT_TRUE(m_editor->FinishWork());
   EXPECT_EQ(Session().UI().Calls().size(), 1u);

   // Cancel stops, No goes on unformatted
   m_editor->InsertText(text, MessageEditor::Insert_Replace);
   Session().UI().AnswerCancel();
   EXPECT_FALSE(m_editor->FinishWork());
   Session().UI().AnswerNo();
   EXPECT_TRUE(m_editor->FinishWork());
   EXPECT_EQ(m_text->GetValue(), text);
}

TEST_F(PlainEditor, SecondReplyToOneMessageAsksWhetherToReuseTheFirst)
{
   FolderMessage original("Local");
   Message *msg = original.Get();
   ASSERT_TRUE(msg);

   const MailFolder::Params params(MailFolder::REPLY);
   wxComposeView *first = dynamic_cast<wxComposeView *>(MailFolder::ReplyMessage(msg, params));
   ASSERT_TRUE(first);
   EXPECT_TRUE(first->IsReply());
   EXPECT_TRUE(first->IsReplyTo(msg));
   const wxString subject = first->GetSubject();
   const wxString to = first->GetRecipients(Recipient_To);
   EXPECT_TRUE(to.Contains("ann@example.com")) << to;

   // the remembered answers of the real question
   ZUIServices *scripted = ZUI_GetServices();
   wxZUIServices real;
   ZUI_SetServices(&real);
   const wxString box = GetPersMsgBoxName(M_MSGBOX_OPEN_ANOTHER_COMPOSER);
   EXPECT_EQ(box, "OpenAnotherComposer");

   wxPMessageBoxDisable(box, wxYES);
   EXPECT_EQ(MailFolder::ReplyMessage(msg, params), first);
   EXPECT_EQ(wxComposeView::GetAll().size(), 2u);   // with the suite's SetUp one
   EXPECT_EQ(first->GetSubject(), subject);
   EXPECT_EQ(first->GetRecipients(Recipient_To), to);

   wxPMessageBoxDisable(box, wxNO);
   Composer *second = MailFolder::ReplyMessage(msg, params);
   ZUI_SetServices(scripted);
   wxPMessageBoxEnable(box);
   ASSERT_TRUE(second);
   EXPECT_NE(second, first);
   EXPECT_EQ(wxComposeView::GetAll().size(), 3u);

   // the same UID in another folder is another message
   FolderMessage otherMessage("Other");
   Message *same = otherMessage.Get();
   ASSERT_TRUE(same);
   EXPECT_EQ(same->GetUId(), msg->GetUId());
   EXPECT_FALSE(first->IsReplyTo(same));
   EXPECT_EQ(Composer::CheckForExistingReply(same), nullptr);
}
