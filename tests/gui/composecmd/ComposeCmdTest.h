// What the tests of the composer's commands, attachments and external editor
// share: one program for the test program, with local mailboxes of MIME
// messages, a dovecot folder to drag from, identities, and helpers reading
// what the composer holds.
#ifndef ZMTEST_COMPOSECMDTEST_H
#define ZMTEST_COMPOSECMDTEST_H

// before the X headers the dialog helpers bring, whose macros clash
#include "MessageEditor.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/dialogs/PersMessageBox.h"

#include "../composer/ComposerTestUtil.h"
#include "../commonwin/CommonWinTest.h"

#include "Fixtures.h"

#include <wx/statusbr.h>

#include <fstream>
#include <string>
#include <vector>

namespace zmtest
{

/// One part of the editor's export, copied.
struct ExportedPart
{
   // The fields are copies, so they stay valid after the editor's part has been released.
   EditorContentPart::Type type;
   wxString text, name, fileName, disposition, mimeType;
   // Raw bytes, which may include zeros; empty when the part has no data in memory.
   std::string data;
};

// Base of the composer's command tests. SetUpTestSuite() prepares the mailboxes and settings and
// starts the program once, and SetUp() clears the recorded dialogs before each test. The static
// helpers turn a composer's state into plain values that can be compared.
class ComposeCmdSuite : public ComposerSuite
{
protected:
   static constexpr const char *USER = "h46cmd";
   static constexpr const char *PASSWORD = "cmd pw";

   // The order matters: the server's folders and the local mailboxes are filled first, then the
   // settings are written, and the program is started last so that it finds them all.
   static void SetUpTestSuite()
   {
      Dovecot& d = Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.AddUser(USER, PASSWORD));
      // Makes "Dropped 1" to "Dropped 3", kept in ms_dropped so that tests can refer to the same
      // messages that were put on the server.
      for ( int n = 1; n <= 3; n++ )
         ms_dropped.push_back(MboxMessage("Sender " + std::to_string(n) + " <s@example.test>",
                                          "Dropped " + std::to_string(n), "",
                                          "Body of message " + std::to_string(n) + ".\n"));
      ASSERT_TRUE(d.SeedMbox(USER, "Drops", ms_dropped));

      ms_session = new AppSession;
      AppSession& s = *ms_session;
      // Static, so the directory lasts beyond this function; the program uses it as its home for
      // as long as it runs.
      static ScratchDir s_home("composecmd-home");
      const std::string mail = s_home.Path() + "/mail";
      std::filesystem::create_directories(mail);
      // Must be set before the first MimeBox() call, which builds its paths from it.
      ms_mailDir = mail;

      const std::string mime = "MIME-Version: 1.0\n";
      MimeBox(s, "Alt", mime +
         "Content-Type: multipart/alternative; boundary=\"b1\"\n",
         "--b1\nContent-Type: text/plain; charset=us-ascii\n\nplain body\n"
         "--b1\nContent-Type: text/html; charset=us-ascii\n\n<p>html body</p>\n--b1--\n");
      // One text followed by two named attachments of different types, both encoded in base64.
      MimeBox(s, "Mixed", mime +
         "Content-Type: multipart/mixed; boundary=\"m1\"\n",
         "--m1\nContent-Type: text/plain; charset=us-ascii\n\nsee the two files\n"
         "--m1\nContent-Type: application/pdf; name=\"doc.pdf\"\n"
         "Content-Disposition: attachment; filename=\"doc.pdf\"\n"
         "Content-Transfer-Encoding: base64\n\nJVBERi0xLjQKZmFrZQo=\n"
         "--m1\nContent-Type: image/png; name=\"pic.png\"\n"
         "Content-Disposition: attachment; filename=\"pic.png\"\n"
         "Content-Transfer-Encoding: base64\n\niVBORw0KGgo=\n--m1--\n");
      // The Cyrillic text is stored as raw KOI8-R bytes. The outer multipart and the last part
      // name no charset, so only the inner text parts tell the encoding.
      MimeBox(s, "Koi", mime +
         "Content-Type: multipart/mixed; boundary=\"k1\"\n",
         "--k1\nContent-Type: multipart/alternative; boundary=\"k2\"\n\n"
         "--k2\nContent-Type: text/plain; charset=koi8-r\n\n\xf0\xd2\xc9\xd7\xc5\xd4\n"
         "--k2\nContent-Type: text/html; charset=koi8-r\n\n<p>x</p>\n--k2--\n"
         "--k1\nContent-Type: application/octet-stream\n\nxx\n--k1--\n");
      // No extra headers at all, not even a MIME version, for the case where a message says
      // nothing about its encoding.
      MimeBox(s, "Plain", "", "no charset anywhere\n");

      const std::string server = d.Host() + ":" + std::to_string(d.ImapPort());
      s.Config().ImapFolder("Drops", server, "Drops", USER, PASSWORD);
      // Seeded with an empty list, so the folder exists on the server but starts without messages.
      ASSERT_TRUE(d.SeedMbox(USER, "Drafts", std::vector<std::string>()));
      s.Config().ImapFolder("ImapDrafts", server, "Drafts", USER, PASSWORD);

      // an identity of its own address and signature
      s.Config().Set("/Ids/Work", "ReturnAddress", "me@work.example");
      s.Config().Set("/Ids/Work", "PersonalName", "Me At Work");

      s.Config().SetGlobal("ReturnAddress", "me@example.org");
      s.Config().SetGlobal("PersonalName", "Me Myself");
      s.Config().SetGlobal("KeepCopies", 0L);
      AppOptions options;
      options.home = s_home.Path();
      ASSERT_TRUE(s.Start(options)) << s.AllLogged();
   }

   void SetUp() override
   {
      // The pointer is tested first, as a suite setup that failed early leaves no session to ask.
      // A failure here keeps the test's body from running.
      ASSERT_TRUE(ms_session && ms_session->IsRunning());
      // The session is shared, so without this CountCalls() and Asked() would also see the dialogs
      // of earlier tests.
      Session().UI().ClearCalls();
      // the dialog for guessed types is a test of its own
      wxPMessageBoxDisable(GetPersMsgBoxName(M_MSGBOX_MIME_TYPE_CORRECT), wxYES);
   }

   static Profile *Global() { return zApp->GetProfile(); }

   /// A new composer holding the text, not modified.
   static wxComposeView *WithText(const wxString& text)
   {
      wxComposeView *cv = NewComposer();
      if ( cv )
      {
         cv->InsertText(text);
         // Inserting may mark the composer as modified, so the reset has to come second.
         cv->ResetDirty();
      }
      return cv;
   }

   // Gives an empty string when the window has no status bar, so callers need no check of their
   // own.
   static wxString StatusText(wxComposeView *cv, int field = 0)
   {
      return cv->GetStatusBar() ? cv->GetStatusBar()->GetStatusText(field) : wxString();
   }

   // Walks the editor's parts in order and copies each one. GetFirstPart() and GetNextPart() share
   // a position inside the editor, so two such walks must not be mixed.
   static std::vector<ExportedPart> Parts(wxComposeView *cv)
   {
      std::vector<ExportedPart> parts;
      MessageEditor *editor = cv->GetEditor();
      for ( EditorContentPart *p = editor->GetFirstPart(); p; p = editor->GetNextPart() )
      {
         ExportedPart e{ p->GetType(), p->GetText(), p->GetName(), p->GetFileName(),
                         p->GetDisposition(), p->GetMimeType().GetFull(), std::string() };
         // The size is passed explicitly because the data is binary and may contain zero bytes, at
         // which a plain string copy would stop.
         if ( p->GetData() )
            e.data.assign(static_cast<const char *>(p->GetData()), p->GetSize());
         parts.push_back(e);
         // Each part comes with a reference that is given back here, after the last use of its
         // pointers.
         p->DecRef();
      }
      return parts;
   }

   /// The parts after the text.
   static std::vector<ExportedPart> Attachments(wxComposeView *cv)
   {
      std::vector<ExportedPart> parts = Parts(cv);
      if ( !parts.empty() )
         parts.erase(parts.begin());
      return parts;
   }

   // A missing text control reads as an empty string, the same as an empty text.
   static wxString Text(wxComposeView *cv)
   {
      wxTextCtrl *text = EditorText(cv);
      return text ? text->GetValue() : wxString();
   }

   /// A file of the test's own directory with the bytes.
   static std::string WriteFile(const std::string& name, const std::string& bytes)
   {
      const std::string dir = ms_session->File("files");
      std::filesystem::create_directories(dir);
      const std::string path = dir + "/" + name;
      // The temporary stream is closed at the end of this statement, so the file is complete
      // before its path is returned. A file of the same name is overwritten, and binary mode keeps
      // the bytes as given.
      std::ofstream(path, std::ios::binary) << bytes;
      return path;
   }

   // A file that can't be opened reads as an empty string, so an empty result doesn't prove that
   // the file exists.
   static std::string ReadFile(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   // Searches all the calls since SetUp(), not just the latest, and needs both the kind and the
   // full text to be equal.
   bool Asked(const char *kind, const wxString& text) const
   {
      for ( const UICall& c : Session().UI().Calls() )
         if ( c.kind == kind && c.text == text )
            return true;
      return false;
   }

   // Counts by kind alone, whatever the text, so an unexpected question of the same kind changes
   // the number too.
   size_t CountCalls(const char *kind) const
   {
      size_t n = 0;
      for ( const UICall& c : Session().UI().Calls() )
         if ( c.kind == kind )
            n++;
      return n;
   }

   // Filled once by SetUpTestSuite(); being inline, it needs no definition in a source file.
   static inline std::vector<std::string> ms_dropped;

private:
   // Writes a mailbox of a single message and registers it as a folder. The name serves for the
   // file, the message and the folder alike, and it is what tests pass to FolderMessage.
   static void MimeBox(AppSession& s, const std::string& name, const std::string& headers,
                       const std::string& body)
   {
      const std::string path = ms_mailDir + "/" + name;
      ASSERT_TRUE(WriteMbox(path, { MboxMessage("Ann <ann@example.com>", name, headers,
                                                body) }));
      s.Config().MboxFolder(name, path);
   }
};

} // namespace zmtest

#endif // ZMTEST_COMPOSECMDTEST_H
