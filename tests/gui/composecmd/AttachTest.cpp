// Attachments of the composer: files by type, the properties dialog driven by
// keys, message parts of reopened messages, dropped messages, "View as text",
// and the question before a message that announces an attachment goes without.
#include "ComposeCmdTest.h"


#include "MailFolder.h"
#include "Message.h"
#include "SendMessage.h"
#include "ZFolder.h"
#include "gui/compose/ComposeAttach.h"
#include "gui/folderview/MessagesDnD.h"
#include "gui/msgview/wxAttachmentDialog.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>

using namespace zmtest;

namespace
{

// Exercises the attachments of the composer from the moment they are added until they are sent.
// Files, memory blocks, message parts and drops go into a composer, and Attachments reads them
// back as exported parts for comparison; the tests that send start an SmtpServer, point the global
// profile at it with SendThrough and examine the raw message it received. Modal dialogs are
// answered by a DialogScript that must be set up before the call that opens them. Changes to the
// global profile, to message box states and to the drop seams outlast a composer, so the tests
// undo them.
const char *const DIALOG_TITLE = "Zelmarin: Attachment properties";

class ComposeAttach : public ComposeCmdSuite
{
protected:
   /// The program's settings for sending at once through the server; they
   /// stay until MailHost is emptied again.
   static Profile *SendThrough(const SmtpServer& smtp)
   {
      Profile *p = Global();
      p->writeEntry("HostName", "example.invalid");
      // With confirmation, preview and the outbox all off, Send goes to the server without a
      // question in between.
      p->writeEntry("ConfirmSend", 0L);
      p->writeEntry("PreviewSend", 0L);
      p->writeEntry("UseOutBox", 0L);
      p->writeEntry("MailHostSSL", 0L);
      p->writeEntry("MailHost", wxString::Format("localhost:%d", smtp.Port()));
      return p;
   }
};

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". The input must have bare LFs: a CR that is
// already there stays, and the line would end in two.
std::string Crlf(const std::string& lf)
{
   std::string out;
   for ( char c : lf )
   {
      if ( c == '\n' )
         out += '\r';
      out += c;
   }
   return out;
}

// Copies the bytes into a malloc block for InsertData. No terminating null is added, so the length
// has to be passed alongside, such as 10 for "hello data". The tests do not free the block after
// handing it over.
void *Malloced(const std::string& bytes)
{
   void *p = malloc(bytes.size());
   memcpy(p, bytes.data(), bytes.size());
   return p;
}

// the editor's own part (no reference added) that carries the name
EditorContentPart *PartNamed(wxComposeView *cv, const wxString& name)
{
   MessageEditor *editor = cv->GetEditor();
   EditorContentPart *found = nullptr;
   // GetFirstPart and GetNextPart each return a part with a reference, which the DecRef below
   // gives back. The result stays valid only as long as the editor keeps the part. If several
   // parts share the name the last one is returned, and null if none has it.
   for ( EditorContentPart *p = editor->GetFirstPart(); p; p = editor->GetNextPart() )
   {
      if ( p->GetName() == name )
         found = p;
      p->DecRef();
   }
   return found;
}

// A script that failed half-way must not leave the modal dialog up for good.
DialogScript::Script Closing(DialogScript::Script script)
{
   // The script is captured by value, because the returned wrapper is run after this function's
   // argument is gone. An ASSERT that fails inside the script leaves only the script, so the check
   // for a dialog still open is made in that case too.
   return [script](AppSession& s, wxDialog *dlg) {
      script(s, dlg);
      s.WaitUntil([dlg] { return !dlg->IsModal(); }, 3000, true);
      if ( dlg->IsModal() )
      {
         ADD_FAILURE() << "the dialog stayed open";
         // Without this the call that opened the dialog would not return, and the test run would
         // hang instead of failing.
         dlg->EndModal(wxID_CANCEL);
      }
   };
}

// replaces what is in the field by the text, as the user selects all and types
void Retype(AppSession& s, wxWindow *field, const wxString& text)
{
   // Ctrl+A selects the old text, so the first character typed replaces it. A failing ASSERT
   // returns from this helper only; the calling script carries on.
   ASSERT_TRUE(KeyInto(s, field, 'a', wxMOD_CONTROL));
   ASSERT_TRUE(TypeIn(s, field, text));
}

// the texts the composer asked to show
class TextRecordingUI : public ScriptedUI
{
public:
   struct Shown { wxString title, text, configName; };
   std::vector<Shown> shown;

   // Records the text instead of opening a dialog, so a test can compare it without looking for a
   // window. The parent is ignored.
   void ShowText(wxWindow *, const wxString& title, const wxString& text,
                 const wxString& configName) override
   {
      shown.push_back({ title, text, configName });
   }
};

// what the toolkit hands the composer's drop target
std::string gs_dropped;
// Goes with gs_dropped: both are set before a call to OnData, because the replaced getData reads
// them at that moment.
wxDataFormat gs_droppedFormat;

} // anonymous namespace

// Neither call gives a type or a disposition, so both follow from the file: the text file goes
// inline and the PDF as an attachment.
TEST_F(ComposeAttach, FilesAreInlineOrAttachedByTheirType)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   const std::string txt = WriteFile("a.txt", "some text\n");
   const std::string pdf = WriteFile("a.pdf", "%PDF-1.4\n");

   cv->InsertFile(txt);
   EXPECT_EQ(StatusText(cv), wxString::Format("Inserted file '%s' (as '%s')", txt,
                                              GuessMimeTypeFromFile(txt)));
   cv->InsertFile(pdf);

   const std::vector<ExportedPart> parts = Attachments(cv);
   ASSERT_EQ(parts.size(), 2u);
   EXPECT_EQ(parts[0].type, EditorContentPart::Type_File);
   EXPECT_EQ(parts[0].name, "a.txt");
   EXPECT_EQ(parts[0].fileName, txt);
   EXPECT_EQ(parts[0].disposition, "INLINE");
   EXPECT_EQ(parts[1].name, "a.pdf");
   EXPECT_EQ(parts[1].disposition, "ATTACHMENT");
   EXPECT_EQ(parts[1].mimeType, "APPLICATION/PDF");
   // no dialog came up
   EXPECT_EQ(FindTopLevelByTitle(DIALOG_TITLE), nullptr);
}

TEST_F(ComposeAttach, CtrlIChoosesAFileThatTheAttachmentsPageShows)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   const std::string path = WriteFile("pick.txt", "picked\n");
   {
      GtkDialogScript script(Session(), "Please choose files to insert.",
                             [&](AppSession& s, void *dlg) {
                                TypePathAndReturn(s, dlg, wxString::FromUTF8(path), true);
                             });
      ASSERT_TRUE(PressKey(Session(), EditorText(cv), 'i', wxMOD_CONTROL));
      // Two separate waits: first for the file chooser to have been answered, then for the chosen
      // file to turn up as a part. The second failure prints the log, which may say why the file
      // was refused.
      ASSERT_TRUE(Session().WaitUntil([&] { return script.Ran(); }, 30000));
      ASSERT_TRUE(Session().WaitUntil([&] { return Attachments(cv).size() == 1; }, 30000))
         << Session().AllLogged();
   }

   auto *list = FindByName<wxListView>("listCtrl", cv->GetEditor()->GetWindow());
   ASSERT_TRUE(list);
   ASSERT_EQ(list->GetItemCount(), 1);
   EXPECT_EQ(list->GetItemText(0), "pick.txt");
   // The editor's window is itself the notebook, and its page 1 is the one that lists the
   // attachments.
   auto *book = dynamic_cast<wxNotebook *>(cv->GetEditor()->GetWindow());
   ASSERT_TRUE(book);
   book->SetSelection(1);
   EXPECT_EQ(book->GetPageText(1), "Attachments");
   Session().Settle();
   Session().Screenshot("composecmd-attachments-page", cv);
}

TEST_F(ComposeAttach, GuessedTypeDialogCancelsOrSwitchesItselfOff)
{
   // Enabled first, so that InsertFile brings up the properties dialog. The check box in the
   // dialog disables this same box, and the last line of the test relies on that.
   const wxString box = GetPersMsgBoxName(M_MSGBOX_MIME_TYPE_CORRECT);
   wxPMessageBoxEnable(box);
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   const std::string txt = WriteFile("b.txt", "more text\n");

   {
      DialogScript script(Session(), DIALOG_TITLE, Closing([](AppSession& s, wxDialog *dlg) {
         KeyInto(s, FindByName("attachName", dlg), WXK_ESCAPE);
      }));
      cv->InsertFile(txt);
      EXPECT_TRUE(script.Ran());
   }
   EXPECT_EQ(StatusText(cv), "Attachment not added.");
   EXPECT_TRUE(Attachments(cv).empty());
   // Cancelling must not count as "do not ask again": the box is still enabled for the second
   // round.
   EXPECT_EQ(wxPMessageBoxIsDisabled(box), 0);

   wxString shownName, shownType;
   {
      DialogScript script(Session(), DIALOG_TITLE, Closing([&](AppSession& s, wxDialog *dlg) {
         // The fields are read while the dialog is up and compared after InsertFile has returned,
         // when the controls are no longer there to ask.
         shownName = FindByName<wxTextCtrl>("attachName", dlg)->GetValue();
         shownType = FindByName<wxComboBox>("attachMimeType", dlg)->GetValue();
         Shot(s, "composecmd-attachment-dialog", dlg);
         auto *check = FindByName<wxCheckBox>("check", dlg);
         ASSERT_TRUE(check);
         ClickIn(s, check);
         // Waits until the tick has arrived before typing, so that the Return below cannot close
         // the dialog with the box still unticked.
         s.WaitUntil([check] { return check->GetValue(); }, 3000, true);
         Retype(s, FindByName("attachName", dlg), "renamed.txt");
         KeyInto(s, FindByName("attachName", dlg), WXK_RETURN);
      }));
      cv->InsertFile(txt);
      EXPECT_TRUE(script.Ran());
   }
   EXPECT_EQ(shownName, "b.txt");
   EXPECT_EQ(shownType, "TEXT/PLAIN");
   const std::vector<ExportedPart> parts = Attachments(cv);
   ASSERT_EQ(parts.size(), 1u);
   // The name in the dialog is only the label of the part; changing it does not rename or replace
   // the source file.
   EXPECT_EQ(parts[0].name, "renamed.txt");
   // the file is still the one chosen
   EXPECT_EQ(parts[0].fileName, txt);
   EXPECT_NE(wxPMessageBoxIsDisabled(box), 0);
}

TEST_F(ComposeAttach, PropertiesDialogReportsOnlyRealChanges)
{
   AttachmentProperties props;
   props.filename = "/tmp/a.txt";
   props.name = "a.txt";
   props.disposition = AttachmentProperties::Disposition_Inline;
   props.mimetype = MimeType("TEXT/PLAIN");
   // A copy to compare with after the two rounds in which OK is pressed with nothing changed.
   const AttachmentProperties original = props;
   wxWindow *parent = Session().MainFrame();

   auto pressOk = [](AppSession& s, wxDialog *dlg) {
      KeyInto(s, FindByName("attachName", dlg), WXK_RETURN);
   };
   {
      DialogScript script(Session(), DIALOG_TITLE, Closing(pressOk));
      // OK without a change gives false here, while ShowAttachmentDialog below gives true for the
      // same keys: the first result tells whether anything changed, the second whether the dialog
      // was accepted.
      EXPECT_FALSE(EditAttachmentProperties(parent, &props));
      EXPECT_TRUE(script.Ran());
   }
   {
      DialogScript script(Session(), DIALOG_TITLE, Closing(pressOk));
      bool dontShow = false;
      EXPECT_TRUE(ShowAttachmentDialog(parent, &props, &dontShow));
      EXPECT_FALSE(dontShow);
   }
   EXPECT_TRUE(props == original);

   // a name differing in case only is another name
   {
      DialogScript script(Session(), DIALOG_TITLE, Closing([&](AppSession& s, wxDialog *dlg) {
         Retype(s, FindByName("attachName", dlg), "A.txt");
         pressOk(s, dlg);
      }));
      EXPECT_TRUE(EditAttachmentProperties(parent, &props));
   }
   EXPECT_EQ(props.name, "A.txt");

   // an illegal type keeps the dialog open until it is cancelled
   bool stillOpen = false;
   {
      DialogScript script(Session(), DIALOG_TITLE, Closing([&](AppSession& s, wxDialog *dlg) {
         wxWindow *type = FindByName("attachMimeType", dlg);
         Retype(s, type, "nonsense");
         pressOk(s, dlg);
         // Gives the dialog time to act on Return before it is looked at; checked at once, a
         // dialog about to close would still count as open.
         s.RunFor(300, true);
         stillOpen = dlg->IsShownOnScreen() && dlg->IsModal();
         Shot(s, "composecmd-attachment-illegal-type", dlg);
         KeyInto(s, type, WXK_ESCAPE);
      }));
      EXPECT_FALSE(EditAttachmentProperties(parent, &props));
   }
   EXPECT_TRUE(stillOpen);
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Error, "MIME type \"nonsense\" is illegal."))
      << Session().AllLogged();
   // Still the name from the round before: the cancelled round has changed neither name nor type.
   EXPECT_EQ(props.name, "A.txt");
   EXPECT_EQ(props.mimetype.GetFull(), "TEXT/PLAIN");
}

TEST(AttachmentProperties, DispositionTextsInAnyCase)
{
   // In the first two rows the starting value differs from the expected one, so a call that did
   // nothing would fail. In the last two it is the same, because an unknown or empty text must
   // leave the disposition as it was, even when that is Disposition_Max.
   const struct { const char *text; AttachmentProperties::Disposition from, to; } cases[] =
   {
      { "inline", AttachmentProperties::Disposition_Attachment,
        AttachmentProperties::Disposition_Inline },
      { "AttachMent", AttachmentProperties::Disposition_Inline,
        AttachmentProperties::Disposition_Attachment },
      { "bogus", AttachmentProperties::Disposition_Inline,
        AttachmentProperties::Disposition_Inline },
      { "", AttachmentProperties::Disposition_Max, AttachmentProperties::Disposition_Max },
   };
   for ( const auto& c : cases )
   {
      AttachmentProperties p;
      p.disposition = c.from;
      p.SetDisposition(c.text);
      EXPECT_EQ(p.disposition, c.to) << c.text;
   }
}

TEST_F(ComposeAttach, EditedDataPartIsSentUnderItsNewNameAndType)
{
   SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   Profile *p = SendThrough(smtp);

   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->AddRecipients("a@example.test", Recipient_To, false);
   cv->SetSubject("Data");
   cv->InsertText("the data follows\n");
   // The part starts out with a name and a type that are both replaced below, so any trace of the
   // old ones in the sent message would show that the edit was lost.
   cv->InsertData(Malloced("hello data"), 10, "APPLICATION/OCTET-STREAM", "old.bin");
   EditorContentPart *part = PartNamed(cv, "old.bin");
   ASSERT_TRUE(part);
   {
      DialogScript script(Session(), DIALOG_TITLE, Closing([&](AppSession& s, wxDialog *dlg) {
         Retype(s, FindByName("attachFileName", dlg), "report.txt");
         Retype(s, FindByName("attachName", dlg), "report.txt");
         Retype(s, FindByName("attachMimeType", dlg), "text/plain");
         KeyInto(s, FindByName("attachName", dlg), WXK_RETURN);
      }));
      // The dialog is modal: the script retypes the fields and presses Return while this call is
      // running.
      cv->GetEditor()->ShowAttachmentProperties(part);
      EXPECT_TRUE(script.Ran());
   }
   // still the buffer: the file name only labels it
   const std::vector<ExportedPart> parts = Attachments(cv);
   ASSERT_EQ(parts.size(), 1u);
   EXPECT_EQ(parts[0].type, EditorContentPart::Type_Data);
   EXPECT_EQ(parts[0].data, "hello data");

   cv->Send(wxComposeView::SendMode_Now);
   ASSERT_TRUE(Session().WaitUntil([&] { return smtp.Received().size() == 1; }, 20000))
      << Session().AllLogged();
   // The server may have the message before the sending thread has finished, so the thread is
   // waited for as well.
   ASSERT_TRUE(wxComposeView::WaitForSendThreads(10000));
   const std::string raw = smtp.Received()[0].raw;
   // Searches the whole message, since the old name could survive in the type, in the disposition
   // or in both.
   EXPECT_EQ(raw.find("old.bin"), std::string::npos) << raw;
   // A long header may be folded, and the lines that continue it start with a space or a tab. The
   // middle group steps over such lines, so "Content-Type: TEXT/PLAIN;", a line break and "
   // name=report.txt" match just as the unfolded form does.
   const std::regex sentPart(R"(Content-Type: TEXT/PLAIN[^\r\n]*(\r\n[ \t][^\r\n]*)*name="?report\.txt)",
                         std::regex::icase);
   EXPECT_TRUE(std::regex_search(raw, sentPart)) << raw;
   // The transfer encoding is left open, so either spelling of the body passes.
   EXPECT_TRUE(raw.find("hello data") != std::string::npos ||
               raw.find("aGVsbG8gZGF0YQ==") != std::string::npos) << raw;
   p->writeEntry("MailHost", "");
   Session().Settle();
}

// Two messages, two outcomes: "Alt" gives nothing but its plain text, while "Mixed" gives its text
// and two data parts that keep their own name, type and disposition.
TEST_F(ComposeAttach, MessagePartsOfAReopenedMessage)
{
   {
      wxComposeView *cv = NewComposer();
      ASSERT_TRUE(cv);
      FolderMessage alt("Alt");
      ASSERT_TRUE(alt.Get());
      cv->InsertMimePart(alt.Get()->GetTopMimePart());
      EXPECT_EQ(Text(cv), "plain body");
      EXPECT_TRUE(Attachments(cv).empty());
   }
   {
      wxComposeView *cv = NewComposer();
      ASSERT_TRUE(cv);
      FolderMessage mixed("Mixed");
      ASSERT_TRUE(mixed.Get());
      cv->InsertMimePart(mixed.Get()->GetTopMimePart());
      EXPECT_EQ(Text(cv), "see the two files");
      const std::vector<ExportedPart> parts = Attachments(cv);
      ASSERT_EQ(parts.size(), 2u);
      EXPECT_EQ(parts[0].type, EditorContentPart::Type_Data);
      EXPECT_EQ(parts[0].name, "doc.pdf");
      EXPECT_EQ(parts[0].mimeType, "APPLICATION/PDF");
      EXPECT_EQ(parts[0].disposition, "ATTACHMENT");
      EXPECT_EQ(parts[0].data, "%PDF-1.4\nfake\n");
      EXPECT_EQ(parts[1].name, "pic.png");
      EXPECT_EQ(parts[1].mimeType, "IMAGE/PNG");
      EXPECT_EQ(parts[1].disposition, "INLINE");
      EXPECT_EQ(parts[1].data, std::string("\x89PNG\r\n\x1a\n", 8));
   }
}

TEST_F(ComposeAttach, DroppedMessagesBecomeTheirStoredTextInUidOrder)
{
   ZFolder *folder = ZFolder::Get("Drops");
   ASSERT_TRUE(folder);
   MailFolder *mf = MailFolder::OpenFolder(folder);
   // Gives back the reference from ZFolder::Get; from here on the test works with mf alone, which
   // it releases at the end.
   folder->DecRef();
   ASSERT_TRUE(mf) << Session().AllLogged();

   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   auto *target = dynamic_cast<wxComposeViewDropTarget *>(cv->GetDropTarget());
   ASSERT_TRUE(target);

   // Replaces the step that fetches the data from the toolkit, so OnData can be called directly
   // with bytes of the test's choice. It stays in force until the defaults are restored at the end
   // of the test.
   MessagesDnDSeams::Get().getData = [](wxDropTarget& t)
   {
      return t.GetDataObject()->SetData(gs_droppedFormat, gs_dropped.size(),
                                        gs_dropped.data());
   };

   std::string valid;
   {
      UIdArray uids;
      for ( UIdType uid = 1; uid <= 3; uid++ )
         uids.push_back(uid);
      // The data object lives only to the end of this block. The bytes copied into "valid" outlive
      // it, and that makes it possible to replay them once the drag is over.
      ZMessagesDataObject drag(nullptr, mf, uids);
      // The buffer must have its full size before GetDataHere writes into it.
      valid.resize(drag.GetDataSize());
      drag.GetDataHere(&valid[0]);

      gs_droppedFormat = wxDataFormat(ZMessagesDataObject::FormatId());
      gs_dropped = valid;
      EXPECT_EQ(target->OnData(5, 5, wxDragCopy), wxDragCopy) << Session().AllLogged();

      // a token this program never issued names nothing
      gs_dropped[3] ^= 0x5a;
      // The xor with a nonzero value is sure to change the byte. It is done on gs_dropped, so
      // "valid" stays intact for the replay further down.
      EXPECT_EQ(target->OnData(5, 5, wxDragCopy), wxDragNone);
   }

   const std::vector<ExportedPart> parts = Attachments(cv);
   // Three parts from the one good drop; the refused one must not have added any.
   ASSERT_EQ(parts.size(), 3u);
   for ( size_t n = 0; n < parts.size(); n++ )
   {
      EXPECT_EQ(parts[n].mimeType, "MESSAGE/RFC822") << n;
      EXPECT_EQ(parts[n].type, EditorContentPart::Type_Data) << n;
      // The expected texts are kept with bare LFs and the parts have CRLF line ends, so Crlf
      // converts before comparing.
      EXPECT_EQ(parts[n].data, Crlf(ms_dropped[n])) << n;
   }

   // the drag is over: its data names no folder any more
   gs_dropped = valid;
   EXPECT_EQ(target->OnData(5, 5, wxDragCopy), wxDragNone);

   // dropped files are attached as files
   const std::string file = WriteFile("dropped.pdf", "%PDF-1.4\n");
   gs_droppedFormat = wxDataFormat(wxDF_FILENAME);
   // Dropped files arrive as a list of URIs, each ended by CRLF, and not as a plain path.
   gs_dropped = "file://" + file + "\r\n";
   EXPECT_EQ(target->OnData(5, 5, wxDragCopy), wxDragCopy);
   const std::vector<ExportedPart> after = Attachments(cv);
   // Three messages and one file: the replayed drag left nothing behind.
   ASSERT_EQ(after.size(), 4u);
   EXPECT_EQ(after[3].type, EditorContentPart::Type_File);
   EXPECT_EQ(after[3].fileName, file);

   MessagesDnDSeams::Get() = MessagesDnDSeams::Defaults();
   mf->DecRef();
}

TEST_F(ComposeAttach, ViewAsTextShowsTheDataOrTheFile)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   const std::string empty = WriteFile("empty.txt", "");
   cv->InsertFile(empty);
   // 14 is the length of "buffered words"; the block has no terminator that could mark its end.
   cv->InsertData(Malloced("buffered words"), 14, "TEXT/PLAIN", "label.txt");
   // a file of the data's name in the working directory must not be read
   EditorContentPart *filePart = PartNamed(cv, "empty.txt");
   EditorContentPart *dataPart = PartNamed(cv, "label.txt");
   ASSERT_TRUE(filePart && dataPart);

   // It is not passed to ViewAsText: creating it is enough for the texts to arrive in it.
   TextRecordingUI ui;
   AttachmentMenu::ViewAsText(cv, filePart);
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Warning,
                                  wxString::Format("Attached file \"%s\" is empty", empty)))
      << Session().AllLogged();
   // An empty file leads to a warning and no window at all.
   EXPECT_TRUE(ui.shown.empty());

   AttachmentMenu::ViewAsText(cv, dataPart);
   ASSERT_EQ(ui.shown.size(), 1u);
   EXPECT_EQ(ui.shown[0].text, "buffered words");
   EXPECT_EQ(ui.shown[0].title, "Attached file \"label.txt\"");
   EXPECT_EQ(ui.shown[0].configName, "AttachView");

   const std::string text = WriteFile("words.txt", "file words\n");
   cv->InsertFile(text);
   // The new part is looked up by the name it took from the path, "words.txt".
   AttachmentMenu::ViewAsText(cv, PartNamed(cv, "words.txt"));
   ASSERT_EQ(ui.shown.size(), 2u);
   EXPECT_EQ(ui.shown[1].text, "file words\n");
}

// ----------------------------------------------------------------------------
// forgotten attachments
// ----------------------------------------------------------------------------

TEST_F(ComposeAttach, AnnouncedAttachmentIsAskedForOnlyInUnquotedText)
{
   const wxString question =
      "You might have intended to attach a file to this message but you are about to "
      "send it without any attachments\n\nWould you like to attach anything before sending?";
   // The rows cover both words in different case, quoted lines at the start and in the middle of a
   // text, and "detached", which contains "attached" but is another word and must not ask.
   const struct { const char *text; bool asks; } cases[] =
   {
      { "Hi,\nplease see attached.\n", true },
      { "Hi,\nthe file is ENCLOSED.\n", true },
      { "> see attached\n", false },
      { "Hi,\n> see attached\n> the rest\nthanks\n", false },
      { "I am no detached observer.\n", false },
   };
   for ( const auto& c : cases )
   {
      wxComposeView *cv = NewComposer();
      ASSERT_TRUE(cv);
      cv->InsertText(c.text);
      // Forgets the calls of the previous round, so that what is asked and counted below belongs
      // to this text alone.
      Session().UI().ClearCalls();
      // the empty queue answers No: sending goes on
      EXPECT_TRUE(cv->CheckForgottenAttachments()) << c.text;
      EXPECT_EQ(Asked("yesno", question), c.asks) << c.text;
      // the default pattern compiles
      EXPECT_EQ(CountCalls("message"), 0u) << c.text;
      // Each round starts with a new composer, since text left in the old one would decide the
      // next case too.
      cv->Destroy();
      Session().Settle();
   }

   // an attachment answers the text
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->InsertText("see attached\n");
   cv->InsertFile(WriteFile("c.txt", "c\n"));
   Session().UI().ClearCalls();
   // The text announces an attachment and there is one, so the check passes without a question.
   EXPECT_TRUE(cv->CheckForgottenAttachments());
   EXPECT_EQ(CountCalls("yesno"), 0u);
}

TEST_F(ComposeAttach, InvalidPatternSwitchesTheCheckOffInTheComposerAfterOneError)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   // Written to the composer's own profile, so the broken pattern does not reach other composers.
   cv->GetProfile()->writeEntry("AttachmentsCheckRegex", "(");
   cv->InsertText("see attached\n");
   Session().UI().ClearCalls();
   EXPECT_TRUE(cv->CheckForgottenAttachments());
   // The first call reports the bad pattern and writes 0 to the option; the second finds the check
   // switched off and stays silent. That is why two calls give one message.
   EXPECT_TRUE(cv->CheckForgottenAttachments());
   ASSERT_EQ(CountCalls("message"), 1u);
   const UICall& box = Session().UI().Calls()[0];
   EXPECT_EQ(box.title, "Error");
   EXPECT_TRUE(box.text.StartsWith("The regular expression \"(\" for detecting missing "
                                   "attachments is invalid")) << box.text;
   // The odd default of 7 would come back if the entry were missing, so 0 proves that it was
   // written. The global option is still 1.
   EXPECT_EQ(cv->GetProfile()->readEntry("CheckForgottenAttachments", 7L), 0L);
   EXPECT_EQ(GetNumericOptionValue(Global(), ZOPT_CheckForgottenAttachments), 1L);

   // another composer checks again
   wxComposeView *other = NewComposer();
   ASSERT_TRUE(other);
   EXPECT_EQ(GetNumericOptionValue(other->GetProfile(), ZOPT_CheckForgottenAttachments), 1L);
}

TEST_F(ComposeAttach, NoWithTheBoxSwitchedOffEndsTheCheckEverywhere)
{
   const wxString box = GetPersMsgBoxName(M_MSGBOX_CHECK_FORGOTTEN_ATTACHMENTS);
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->InsertText("see attached\n");

   // a plain No leaves the option alone
   Session().UI().AnswerNo();
   EXPECT_TRUE(cv->CheckForgottenAttachments());
   // Compare with the end of the test: the answer is the same, and only the disabled box makes it
   // permanent.
   EXPECT_EQ(GetNumericOptionValue(Global(), ZOPT_CheckForgottenAttachments), 1L);

   // as when the user ticked the box before answering No
   wxPMessageBoxDisable(box, wxNO);
   Session().UI().AnswerNo();
   EXPECT_TRUE(cv->CheckForgottenAttachments());
   // Read from the global profile, not from that of the composer, so the check is now off for
   // other composers as well.
   EXPECT_EQ(Global()->readEntry("CheckForgottenAttachments", 7L), 0L);

   // Both changes are global, so they are undone here or later tests would find the check switched
   // off.
   Global()->DeleteEntry("CheckForgottenAttachments");
   wxPMessageBoxEnable(box);
}

// An attached text file is labelled with what its bytes are: US-ASCII, UTF-8
// when they are well-formed UTF-8, the configured charset otherwise; the
// message text keeps its own.
TEST_F(ComposeAttach, AttachedTextFilesAreLabelledWithTheCharsetOfTheirBytes)
{
   SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   Profile *p = SendThrough(smtp);
   // The fallback for bytes that are neither ASCII nor UTF-8. It differs from the other two
   // labels, so each expected value points to a single rule.
   p->writeEntry("CharSet", "ISO-8859-15");

   struct Case
   {
      const char *file, *bytes, *charset;
   };
   // In "utf8.txt" each lead byte c3 is followed by a continuation byte. In "latin.txt" e4 would
   // open a longer sequence, but f6 cannot continue it, so the file falls back to the configured
   // charset.
   const Case cases[] =
   {
      { "ascii.txt", "plain text\n", "US-ASCII" },
      { "utf8.txt", "\xc3\xa4\xc3\xb6\xc3\xbc\n", "UTF-8" },
      { "latin.txt", "\xe4\xf6\xfc\n", "ISO-8859-15" },
      // a lone lead byte at the end is no UTF-8
      { "cut.txt", "\xc3\xa4\xc3\n", "ISO-8859-15" },
   };
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->AddRecipients("a@example.test", Recipient_To, false);
   cv->SetSubject("Charsets");
   cv->InsertText("the files follow\n");
   for ( const Case& c : cases )
      cv->InsertFile(WriteFile(c.file, c.bytes), "TEXT/PLAIN");
   cv->Send(wxComposeView::SendMode_Now);
   ASSERT_TRUE(Session().WaitUntil([&] { return smtp.Received().size() == 1; }, 20000))
      << Session().AllLogged();
   ASSERT_TRUE(wxComposeView::WaitForSendThreads(10000));
   const std::string raw = smtp.Received()[0].raw;

   // the header block of the part of each file
   const std::regex headers("\r\n--[^\r\n]+\r\n((?:[^\r\n]+\r\n)+)\r\n");
   // Maps a file name to the charset in its header block. A block with a charset but no name is
   // filed under "text", which is how the message text is found.
   std::map<std::string, std::string> charsetOf;
   const std::regex name("name=\"?([a-z0-9.]+)", std::regex::icase);
   const std::regex charset("charset=\"?([A-Za-z0-9-]+)", std::regex::icase);
   // Each match is a boundary line, the header lines after it and the empty line that ends them;
   // group 1 holds the header lines. A block with utf8.txt as name and UTF-8 as charset yields
   // charsetOf["utf8.txt"] = "UTF-8".
   for ( std::sregex_iterator it(raw.begin(), raw.end(), headers), end; it != end; ++it )
   {
      const std::string block = (*it)[1];
      std::smatch n, cs;
      if ( std::regex_search(block, cs, charset) )
         charsetOf[std::regex_search(block, n, name) ? n[1].str() : "text"] = cs[1];
   }
   // A file that was not found gets an empty entry from operator[], so it fails the comparison
   // instead of being passed over.
   for ( const Case& c : cases )
      EXPECT_EQ(charsetOf[c.file], c.charset) << c.file << "\n" << raw;
   // The message text is pure ASCII, so it is labelled as such although another charset is
   // configured.
   EXPECT_EQ(charsetOf["text"], "US-ASCII") << raw;
   // the bytes went as they were
   EXPECT_TRUE(raw.find("\xc3\xa4\xc3\xb6\xc3\xbc") != std::string::npos ||
               raw.find("w6TDtsO8") != std::string::npos ||
               raw.find("=C3=A4=C3=B6=C3=BC") != std::string::npos) << raw;
   p->writeEntry("MailHost", "");
   p->DeleteEntry("CharSet");
   Session().Settle();
}

// Writes two lower-case digits for each byte, the form in which Python's hex() prints them. The
// loop variable is unsigned because a signed char of 0x89 would be negative and give an index
// before the table; as it is, 0x89 gives 8 and 9.
static std::string Hex(const std::string& bytes)
{
   static const char digits[] = "0123456789abcdef";
   std::string hex;
   for ( unsigned char c : bytes )
   {
      hex += digits[c >> 4];
      hex += digits[c & 15];
   }
   return hex;
}

// A forward carries the attachments of the original as parts of its own
// beside the text of its template, and they go out with it; the text
// alternative of a message is no attachment.
TEST_F(ComposeAttach, ForwardCarriesTheAttachmentsOfTheOriginal)
{
   SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   Profile *p = SendThrough(smtp);

   {
      FolderMessage alt("Alt");
      ASSERT_TRUE(alt.Get());
      // ForwardMessage returns a more general type, so the cast also checks that a wxComposeView
      // was opened.
      auto *cv = dynamic_cast<wxComposeView *>(
         MailFolder::ForwardMessage(alt.Get(), MailFolder::Params(), Global(), nullptr));
      ASSERT_TRUE(cv);
      EXPECT_TRUE(Attachments(cv).empty());
      cv->ResetDirty();
      cv->GetFrame()->Destroy();
   }

   FolderMessage mixed("Mixed");
   ASSERT_TRUE(mixed.Get());
   auto *cv = dynamic_cast<wxComposeView *>(
      MailFolder::ForwardMessage(mixed.Get(), MailFolder::Params(), Global(), nullptr));
   ASSERT_TRUE(cv);
   EXPECT_NE(Text(cv).find("------ Forwarded message ------"), wxString::npos) << Text(cv);
   const std::vector<ExportedPart> parts = Attachments(cv);
   // Compared before sending, so that a failure shows whether a part was lost on the way into the
   // composer or on the way out.
   ASSERT_EQ(parts.size(), 2u);
   EXPECT_EQ(parts[0].name, "doc.pdf");
   EXPECT_EQ(parts[0].mimeType, "APPLICATION/PDF");
   EXPECT_EQ(parts[0].data, "%PDF-1.4\nfake\n");
   EXPECT_EQ(parts[1].name, "pic.png");
   EXPECT_EQ(parts[1].data, std::string("\x89PNG\r\n\x1a\n", 8));
   Session().Screenshot("forward-attachments", cv->GetFrame());

   cv->AddRecipients("fwd@example.test", Recipient_To, false);
   cv->Send(wxComposeView::SendMode_Now);
   ASSERT_TRUE(Session().WaitUntil([&] { return smtp.Received().size() == 1; }, 20000))
      << Session().AllLogged();
   ASSERT_TRUE(wxComposeView::WaitForSendThreads(10000));
   const std::string raw = smtp.Received()[0].raw;
   // The CRLF straight after "Mixed" makes sure that nothing was appended to the subject, and the
   // text before it that no prefix was added.
   EXPECT_NE(raw.find("Subject: Mixed\r\n"), std::string::npos) << raw;
   // what a MIME parser decodes is the files byte for byte, line ends included
   const std::string eml = WriteFile("forwarded.eml", raw);
   std::string decoded;
   // Prints a line for each part that has a file name, with its decoded content in hex. Comparing
   // in hex shows up a changed line end: an LF is 0a, while a converted one would read 0d0a.
   ASSERT_EQ(RunPython("import email, sys\n"
                       "m = email.message_from_bytes(open(sys.argv[1], 'rb').read())\n"
                       "for p in m.walk():\n"
                       "    if p.get_filename():\n"
                       "        print(p.get_filename(), p.get_payload(decode=True).hex())\n",
                       { eml }, &decoded), 0) << decoded;
   EXPECT_NE(decoded.find("doc.pdf " + Hex("%PDF-1.4\nfake\n") + "\n"), std::string::npos)
      << decoded;
   EXPECT_NE(decoded.find("pic.png " + Hex(std::string("\x89PNG\r\n\x1a\n", 8)) + "\n"),
             std::string::npos) << decoded;
   // The parser may take the name from the type header, so the raw text is searched as well for a
   // filename parameter.
   EXPECT_TRUE(std::regex_search(raw, std::regex("filename=\"?doc\\.pdf", std::regex::icase)))
      << raw;
   p->writeEntry("MailHost", "");
   Session().Settle();
}
