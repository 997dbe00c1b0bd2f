// The rich text editor: the composer's text in a layout window with the
// attachments as icons in it, exported in document order, clicked and hovered
// with the real mouse, and sent in that order.
#include "ComposerTestUtil.h"
#include "../dialogs/DialogDriver.h"

#include "Fixtures.h"
#include "MessageEditor.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/dialogs/PersMessageBox.h"
#include "gui/layout/wxlwindow.h"

#include <wx/bitmap.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <fstream>

using namespace zmtest;

namespace
{

std::string Text(const wxString& s)
{
   return s.ToStdString(wxConvUTF8);
}

class LayoutEditorTest : public ComposerSuite
{
protected:
   void SetUp() override
   {
      wxConfigBase::Get()->Write("/Profiles/ModulesIgnore", "BareBonesEditor");
   }

   void TearDown() override
   {
      ComposerSuite::TearDown();
      wxConfigBase::Get()->DeleteEntry("/Profiles/ModulesIgnore");
   }

   static wxLayoutWindow *Window(wxComposeView *cv)
   {
      return cv->GetEditor() ? dynamic_cast<wxLayoutWindow *>(cv->GetEditor()->GetWindow())
                             : nullptr;
   }

   // the export, a part a line: "text:..." or "file:<name>"
   static std::vector<std::string> Parts(MessageEditor *editor,
                                         std::vector<EditorContentPart *> *kept = nullptr)
   {
      std::vector<std::string> parts;
      for ( EditorContentPart *p = editor->GetFirstPart(); p; p = editor->GetNextPart() )
      {
         if ( p->GetType() == EditorContentPart::Type_Text )
            parts.push_back("text:" + Text(p->GetText()));
         else
            parts.push_back("file:" + Text(p->GetName()));
         if ( kept )
            kept->push_back(p);
         else
            p->DecRef();
      }
      return parts;
   }

   static EditorContentPart *Attachment(const wxString& name)
   {
      auto *part = new EditorContentPart;
      part->SetData(strdup("%PDF-1.4\n"), 9, name, name);
      part->SetMimeType("APPLICATION/PDF");
      return part;
   }

   static wxBitmap Icon()
   {
      return wxBitmap(32, 32);
   }
};

} // anonymous namespace

TEST_F(LayoutEditorTest, TheComposerTakesItWhenThePlainEditorIsSwitchedOff)
{
   LogCapture log;
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   ASSERT_TRUE(Window(cv)) << "not the layout editor";
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
                              "Failed to load the configured message editor 'BareBonesEditor'."))
      << log.All();
   ZModule *module = ZModule::LoadModule("LayoutEditor");
   ASSERT_TRUE(module);
   EXPECT_TRUE(dynamic_cast<MessageEditorFactory *>(module));
   EXPECT_EQ(module->GetDescription(), "Default message editor");
   module->DecRef();
}

TEST_F(LayoutEditorTest, TheExportGivesTextAndIconsInDocumentOrder)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   MessageEditor *editor = cv->GetEditor();
   ASSERT_TRUE(Window(cv));

   // empty: no part at all
   editor->InsertText("", MessageEditor::Insert_Replace);
   EXPECT_TRUE(editor->IsEmpty());
   EXPECT_EQ(editor->GetTextLength(), 0);
   EXPECT_EQ(Parts(editor), std::vector<std::string>{});

   // one line: the line and its line end
   editor->InsertText("line", MessageEditor::Insert_Replace);
   EXPECT_FALSE(editor->IsEmpty());
   EXPECT_EQ(Parts(editor), std::vector<std::string>{ "text:line\r\n" });
   // every line end counts 2, the last line's too
   editor->InsertText("a\nb", MessageEditor::Insert_Replace);
   EXPECT_EQ(editor->GetTextLength(), 6);

   // emptiness as the text length says, whatever the document holds
   const struct { const char *text; bool icon; } docs[] = {
      { "", false }, { "", true }, { "line", false }, { "\n", false }, { "a\nb", false },
      { "\n", true }, { " ", false },
   };
   for ( const auto& d : docs )
   {
      SCOPED_TRACE(testing::Message() << '"' << d.text << '"' << (d.icon ? " and an icon" : ""));
      editor->Clear();
      editor->InsertText(d.text, MessageEditor::Insert_Replace);
      if ( d.icon )
         editor->InsertAttachment(Icon(), Attachment("i.pdf"));
      EXPECT_EQ(editor->IsEmpty(), editor->GetTextLength() == 0) << editor->GetTextLength();
   }

   // text, icon, text: three parts, the icon's with one reference more
   editor->Clear();
   editor->InsertText("before ", MessageEditor::Insert_Replace);
   EditorContentPart *pdf = Attachment("a.pdf");
   pdf->IncRef();     // ours, to look at it
   editor->InsertAttachment(Icon(), pdf);
   editor->InsertText(" after\nend", MessageEditor::Insert_AtCursor);
   std::vector<EditorContentPart *> kept;
   EXPECT_EQ(Parts(editor, &kept),
             (std::vector<std::string>{ "text:before ", "file:a.pdf", "text: after\r\nend\r\n" }));
   ASSERT_EQ(kept.size(), 3u);
   EXPECT_EQ(kept[1], pdf);
   // ours, the icon's and the export's
   EXPECT_EQ(pdf->GetRefCount(), 3u);
   for ( EditorContentPart *p : kept )
      p->DecRef();
   EXPECT_EQ(editor->GetTextLength(), 20);

   // a new text in place of the old: the icon follows it, no empty line between
   editor->InsertText("x\n", MessageEditor::Insert_Replace);
   EXPECT_EQ(Parts(editor), (std::vector<std::string>{ "text:x", "file:a.pdf" }));
   EXPECT_TRUE(editor->IsModified());

   // the icons go with the document
   editor->InsertText("", MessageEditor::Insert_Replace);
   cv->Destroy();
   Session().Settle();
   EXPECT_EQ(pdf->GetRefCount(), 1u);
   pdf->DecRef();
}

TEST_F(LayoutEditorTest, AnExportOutOfOrderIsReportedAndGivesNothing)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   MessageEditor *editor = cv->GetEditor();
   editor->InsertText("one\ntwo", MessageEditor::Insert_Replace);
   {
      AssertCatcher asserts;
      EXPECT_EQ(editor->GetNextPart(), nullptr);
      EXPECT_TRUE(asserts.Caught("must call GetFirstPart() first!"));
   }
   EditorContentPart *first = editor->GetFirstPart();
   ASSERT_TRUE(first);
   first->DecRef();
   {
      AssertCatcher asserts;
      EXPECT_EQ(editor->GetFirstPart(), nullptr);
      EXPECT_TRUE(asserts.Caught("GetNextPart() should be called, not GetFirstPart()"));
   }
   EXPECT_EQ(editor->GetNextPart(), nullptr);
}

TEST_F(LayoutEditorTest, AnIconShowsItsLabelAndAnswersTheMouseAndTheMailKeepsItsPlace)
{
   SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   zApp->GetProfile()->writeEntry("MailHost", wxString::Format("localhost:%d", smtp.Port()));

   Watchdog guard{60000};     // a script that failed ends its test, not the run
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   wxLayoutWindow *win = Window(cv);
   ASSERT_TRUE(win);
   cv->AddRecipients("a@example.test", Recipient_To, false);
   cv->SetSubject("Report");
   const std::string pdf = ms_mailDir + "/a.pdf";
   std::ofstream(pdf) << "%PDF-1.4\nreport\n";

   // typed text, the file inserted (Ctrl-I's road), more text
   ASSERT_TRUE(GiveFocus(Session(), win));
   wxUIActionSimulator sim;
   sim.Text("Here it is ");
   // all of it typed, the line end the export adds counted
   Session().WaitUntil([&] { return cv->GetEditor()->GetTextLength() == 13; }, 10000);
   // inserted as it is, without the question about its type
   const wxString typeBox = GetPersMsgBoxName(M_MSGBOX_MIME_TYPE_CORRECT);
   wxPMessageBoxDisable(typeBox, wxYES);
   cv->InsertFile(wxString::FromUTF8(pdf), "APPLICATION/PDF");
   wxPMessageBoxEnable(typeBox);
   sim.Text(" regards");
   Session().WaitUntil([&] { return cv->GetEditor()->GetTextLength() == 21; }, 10000);
   Session().Settle();
   EXPECT_EQ(Parts(cv->GetEditor()), (std::vector<std::string>{
      "text:Here it is ", "file:a.pdf", "text: regards\r\n" }));

   // the icon: where the text before it ends, on the first line
   wxLayoutList *llist = win->GetLayoutList();
   llist->MoveCursorTo(wxPoint(11, 0));
   win->ScrollToCursor();
   Session().Settle();
   const wxPoint cursor = llist->GetCursorScreenPos();
   const wxPoint onIcon = win->ClientToScreen(win->CalcScrolledPosition(cursor) +
                                              wxPoint(4 + 16, 4 + 4));
   sim.MouseMove(onIcon);
   Session().RunFor(400);
   wxStatusBar *status = cv->GetStatusBar();
   ASSERT_TRUE(status);
   EXPECT_EQ(Text(status->GetStatusText(0)), pdf + " [APPLICATION/PDF]");
   Session().Screenshot("layout-editor-icon-hovered", cv);

   // a left click: its properties at once
   {
      DialogScript props(Session(), "Zelmarin: Attachment properties",
                         [](AppSession& s, wxDialog *dlg) { ClickButton(s, dlg, wxID_CANCEL); });
      sim.MouseClick();
      Session().WaitUntil([&] { return props.Ran(); }, 10000);
      EXPECT_TRUE(props.Ran());
   }
   Session().Settle();

   // the right button: the attachment's menu, closed by a key
   {
      bool menuShown = false;
      wxTimer probe;
      probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
         menuShown = true;
         Session().Screenshot("layout-editor-attachment-menu");
         wxUIActionSimulator().Char(WXK_ESCAPE);
      });
      probe.StartOnce(600);
      sim.MouseMove(onIcon);
      Session().RunFor(100);
      sim.MouseClick(wxMOUSE_BTN_RIGHT);
      Session().WaitUntil([&] { return menuShown; }, 10000);
      EXPECT_TRUE(menuShown);
   }
   Session().Settle();

   // sent: the text, the PDF, the text
   Session().UI().AnswerNo();
   ASSERT_TRUE(cv->OnMenuCommand(246));
   Session().WaitUntil([cv] { return !cv->IsSending(); }, 20000);
   std::vector<SmtpMessage> got;
   Session().WaitUntil([&] { got = smtp.Received(); return !got.empty(); }, 20000);
   ASSERT_EQ(got.size(), 1u) << Session().AllLogged();
   const std::string& raw = got[0].raw;
   const size_t before = raw.find("Here it is");
   const size_t file = raw.find("a.pdf", before);
   const size_t after = raw.find("regards", file);
   EXPECT_NE(before, std::string::npos) << raw;
   EXPECT_NE(file, std::string::npos) << raw;
   EXPECT_NE(after, std::string::npos) << raw;
   zApp->GetProfile()->DeleteEntry("MailHost");
}
