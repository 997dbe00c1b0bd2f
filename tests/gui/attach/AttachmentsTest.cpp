// What the message view does with attachments and links: external viewers
// from the user's mailcap on private temporary copies, no shell anywhere,
// saving, the MIME details, attached messages in a frame, the open-with
// dialog, the link items and their menu, the attachment menu from a real
// right click and the MIME structure dialog. Recorder scripts stand in for
// the viewers and the browser.
#include "../msgview/MsgViewTestUtil.h"

#include "Fixtures.h"

#include "Composer.h"
#include "ExternalCommand.h"
#include "Message.h"
#include "MimePart.h"
#include "MimeType.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/compose/ComposeView.h"
#include "gui/msgview/ClickInfo.h"
#include "mail/cclient/CClientCallbacks.h"
#include "gui/msgview/MIMETreeDialog.h"
#include "gui/msgview/MimeOpenWith.h"
#include "gui/msgview/wxMessageView.h"
#include "modules/viewers/TextViewer.h"

#include <wx/base64.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/regex.h>
#include <wx/timer.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "MenuWatcher.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

// last: it brings X11 names
#include "../dialogs/DialogDriver.h"

using zmtest::MenuWatcher;
using zmtest::ViewHarness;

namespace
{

// One application session for the whole suite: SetUpTestSuite() creates it, TearDownTestSuite()
// deletes it, and Session() dereferences it unchecked. Settings, windows and recorders a test
// leaves behind are therefore still there for the next one.
zmtest::AppSession *gs_session = nullptr;
const char *const gs_user = "attachuser";
const char *const gs_password = "attach pw";

// bytes a text conversion would change: NUL, CR, high bytes
const char gs_pdfBytes[] = "%PDF-1.4\n\0\x01\r\n\xff\xfe binary";
// The length is passed because the bytes hold a NUL, where a plain C string constructor would
// stop. The "- 1" drops the terminator of the literal, leaving 22 bytes.
const std::string gs_pdf(gs_pdfBytes, sizeof gs_pdfBytes - 1);

std::string B64(const std::string& bytes)
{
   // wxBase64Encode() gives one unbroken line. That does for the short PDF bytes; the longer
   // sample gets its line breaks in SetUpTestSuite().
   return std::string(wxBase64Encode(bytes.data(), bytes.size()).utf8_str());
}

// 1000 bytes of every value: base64 of 17 full lines of 76 and a short last one
const std::string gs_sized = []
{
   std::string bytes(1000, '\0');
   // 131 is odd, so the first 256 steps hit each byte value once: 7, 138, 13 and so on. After that
   // the pattern repeats until the 1000 bytes are full.
   for ( size_t i = 0; i < bytes.size(); i++ )
      bytes[i] = char((i * 131 + 7) % 256);
   return bytes;
}();

// 300 bytes, each written as "=XX", in lines ended by soft line breaks
const size_t gs_quotedLength = 300;
std::string QuotedBody()
{
   std::string qp;
   for ( size_t i = 0; i < gs_quotedLength; i++ )
   {
      // Room for "=", two hex digits and the terminator. The value is reduced modulo 256, so two
      // digits suffice: i = 0 gives 200, written "=C8", and i = 1 gives 237, "=ED".
      char hex[4];
      snprintf(hex, sizeof hex, "=%02X", unsigned((i * 37 + 200) % 256));
      qp += hex;
      // 24 triples make 72 characters, and with the "=" of the soft break a line has 73, within
      // the 76 that quoted-printable allows. 300 bytes get 12 such breaks. The second condition
      // keeps the body from ending in a soft break should the length become a multiple of 24.
      if ( i % 24 == 23 && i + 1 < gs_quotedLength )
         qp += "=\n";
   }
   return qp;
}

// Each part brings its own headers, a blank line and its body. The subject also becomes the
// Message-ID, so it must be unique among the messages and fit into one; ShowMessage() finds
// messages by it.
std::string MimeMessage(const std::string& subject, const std::vector<std::string>& parts)
{
   std::string text = "From: Sender <s@example.org>\nTo: r@example.org\nSubject: " + subject +
                      "\nDate: 01 Dec 2026 10:00:00 +0000\nMessage-ID: <" + subject +
                      "@x>\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"BND\"\n\n";
   // The line break before a boundary belongs to the boundary and not to the part. A part given as
   // "notes\n" thus keeps its one line end, while "seven bit data" has none and is exactly 14
   // bytes long.
   for ( const std::string& p : parts )
      text += "--BND\n" + p + "\n";
   return text + "--BND--\n";
}

// The first header and blank line belong to the enclosing part; what follows is the attached
// message with headers and a body of its own. The subject shows up in the body too, so that a
// saved copy can be told from the other one.
std::string Inner(const std::string& subject)
{
   return "Content-Type: message/rfc822\n\nFrom: inner@example.org\nSubject: " + subject +
          "\nMessage-ID: <" + subject + "@inner>\n\nInner body of " + subject + ".\n";
}

// Read in binary mode, so that CR and NUL bytes compare exactly. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string Slurp(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream ss;
   ss << in.rdbuf();
   return ss.str();
}

// Any failure of stat() counts as absent, not just a missing file.
bool Exists(const std::string& path)
{
   struct stat st;
   return stat(path.c_str(), &st) == 0;
}

/// A recorder script: its arguments (one per line in brackets), a copy and
/// the mode of any file among them, then a sleep and an exit code.
std::string MakeRecorder(const std::string& dir, const std::string& name, int exitCode,
                         int sleepSeconds = 0)
{
   const std::string path = dir + "/" + name;
   // a new file in its place: one still running reads on in its own
   const std::string written = path + ".new";
   // The unnamed stream is closed at the end of this statement, so the script is complete on disk
   // before it is made executable and moved. The script collects its arguments in ".tmp" and
   // renames that to ".args" after copying the files. A test that sees ".args" can therefore read
   // the full list, the copy and the mode, while ".done" comes after the sleep.
   std::ofstream(written)
      << "#!/bin/sh\n"
      << "d='" << dir << "'\n"
      << "printf '%s\\n' \"$#\" > \"$d/" << name << ".tmp\"\n"
      << "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$d/" << name << ".tmp\"\n"
      << "  if [ -f \"$a\" ]; then cp \"$a\" \"$d/" << name << ".copy\"; "
      << "stat -c %a \"$a\" > \"$d/" << name << ".mode\"; fi; done\n"
      << "mv \"$d/" << name << ".tmp\" \"$d/" << name << ".args\"\n"
      << "sleep " << sleepSeconds << "\n"
      << "touch \"$d/" << name << ".done\"\n"
      << "exit " << exitCode << "\n";
   // Made executable before the rename, so that the final path does not name a script that cannot
   // be run.
   chmod(written.c_str(), 0755);
   rename(written.c_str(), path.c_str());
   return path;
}

/// The arguments a recorder got, one per element; empty before it ran.
std::vector<std::string> RecordedArgs(const std::string& dir, const std::string& name)
{
   std::vector<std::string> args;
   std::ifstream in(dir + "/" + name + ".args");
   std::string line;
   // The first line is the argument count and is skipped. Without the file there is no such line
   // and the result is empty; a recorder run without arguments gives an empty result as well.
   if ( !std::getline(in, line) )
      return args;
   // The brackets come off here: "[a b]" becomes "a b", and "[]" becomes an empty argument that
   // still counts. An argument containing a line break would not come back whole.
   while ( std::getline(in, line) )
      if ( line.size() >= 2 )
         args.push_back(line.substr(1, line.size() - 2));
   return args;
}

// Depth first and in message order: a part is tested before the parts nested in it, and those
// before its next sibling. The first match wins, so looking for a message in "embedded" yields
// "first". A null part gives null.
const MimePart *FindPart(const MimePart *part, const std::function<bool(const MimePart *)>& is)
{
   for ( ; part; part = part->GetNext() )
   {
      if ( is(part) )
         return part;
      if ( const MimePart *inner = FindPart(part->GetNested(), is) )
         return inner;
   }
   return nullptr;
}

// The comparison respects case, which keeps "report.pdf" and "Report.PDF" of the same message
// apart. Null means that the view shows no message or that no part has the name.
const MimePart *PartNamed(MessageView *view, const wxString& name)
{
   Message *msg = view->GetMessage();
   return msg ? FindPart(msg->GetTopMimePart(),
                         [&](const MimePart *p) { return p->GetFilename() == name; })
              : nullptr;
}

wxString StatusOf(wxFrame *frame)
{
   return frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText(0) : wxString();
}

// A destroyed frame stays in the list of top-level windows until wxWidgets really deletes it, so
// those being deleted are skipped. The result is a copy of the list, which lets CloseAll() destroy
// windows while going through it.
template <class T>
std::vector<T *> TopLevelsOf()
{
   std::vector<T *> found;
   for ( wxWindow *w : wxTopLevelWindows )
      if ( T *t = dynamic_cast<T *>(w) )
         if ( !t->IsBeingDeleted() )
            found.push_back(t);
   return found;
}

// Destroy() skips the close event, so a composer gets no chance to ask about unsent text. It
// merely schedules the deletion of a frame, which is why the event loop gets its turn at the end.
void CloseAll(zmtest::AppSession& s)
{
   for ( wxComposeView *cv : TopLevelsOf<wxComposeView>() )
      cv->Destroy();
   for ( wxMessageViewFrame *f : TopLevelsOf<wxMessageViewFrame>() )
      f->Destroy();
   s.Settle();
}

} // anonymous namespace

// The expensive parts, mail server, mail files and running application, are set up once for the
// suite. Before each test only the recorded user interface calls and the output of the recorders
// are cleared. A test that changes a setting, a recorder or the environment has to put it back
// where a later test depends on it.
class AttachmentsTest : public ::testing::Test
{
protected:
   // The order matters: accounts and mailboxes on the server first, then mail files, folder
   // settings, recorders and mailcap in the private home, and the application last, so that it
   // starts with all of it in place.
   static void SetUpTestSuite()
   {
      zmtest::Dovecot& d = zmtest::Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.AddUser(gs_user, gs_password));
      // Starts out empty and serves as the target when attached messages are copied to the server.
      ASSERT_TRUE(d.SeedMbox(gs_user, "Saved", std::vector<std::string>{}));

      gs_session = new zmtest::AppSession;
      zmtest::AppSession& s = *gs_session;
      zmtest::ConfigFixture& c = s.Config();
      const std::string home = s.Dir().Path() + "/home";
      s_home = home;
      s_rec = s.Dir().Path() + "/rec";
      std::filesystem::create_directories(home + "/mail");
      std::filesystem::create_directories(s_rec);

      // "report" has two files whose names differ by case alone, and its PDF is declared as a
      // plain octet stream. "hostile" carries shell syntax in a name and in a parameter.
      // "embedded" has two attached messages and two files whose names try to leave the directory.
      ASSERT_TRUE(zmtest::WriteMbox(home + "/mail/Attach", std::vector<std::string>{
         MimeMessage("report", {
            "Content-Type: text/plain\n\nSee the report and https://example.org/r.\n",
            "Content-Type: application/octet-stream; name=\"report.pdf\"\n"
               "Content-Disposition: attachment; filename=\"report.pdf\"\n"
               "Content-Transfer-Encoding: base64\n\n" + B64(gs_pdf),
            "Content-Type: text/plain; charset=UTF-8; name=\"Report.PDF\"\n"
               "Content-Disposition: Attachment; filename=\"Report.PDF\"\n\nnotes\n",
         }),
         MimeMessage("hostile", {
            "Content-Type: text/plain\n\nHostile names.\n",
            "Content-Type: application/octet-stream; name=\"$(touch pwned).pdf\"\n"
               "Content-Transfer-Encoding: base64\n\n" + B64(gs_pdf),
            "Content-Type: application/x-zmtest; name=\"a;touch pwned\"\n"
               "Content-Disposition: attachment; filename=\"zm.dat\"\n\nzm data\n",
         }),
         MimeMessage("embedded", {
            "Content-Type: text/plain\n\nTwo messages and two files.\n",
            Inner("first"),
            Inner("second"),
            "Content-Type: application/octet-stream; name=\"../x\"\n\nup\n",
            "Content-Type: application/octet-stream; name=\"/etc/evil\"\n\nabs\n",
         }),
      }));
      c.MboxFolder("Attach", home + "/mail/Attach");

      // one message of three encoded files, in a local file and on the server
      std::string b64 = B64(gs_sized);
      // Puts a line break after every 76 characters. The step is 77 because the break just
      // inserted counts too: 76, 153, 230. The 1336 characters get 17 breaks and end in a line of
      // 44.
      for ( size_t at = 76; at < b64.size(); at += 77 )
         b64.insert(at, "\n");
      // One part for each way a size can be worked out: base64, quoted-printable and unencoded.
      // The last one states no encoding and ends without a line break, so its size as sent is its
      // real size of 14 bytes.
      const std::string sizes = MimeMessage("sizes", {
         "Content-Type: text/plain\n\nThree files.\n",
         "Content-Type: application/x-zmsize; name=\"sample.bin\"\n"
            "Content-Transfer-Encoding: base64\n\n" + b64,
         "Content-Type: application/x-zmsize; name=\"quoted.bin\"\n"
            "Content-Transfer-Encoding: quoted-printable\n\n" + QuotedBody(),
         "Content-Type: application/x-zmsize; name=\"plain.bin\"\n\nseven bit data",
      });
      ASSERT_TRUE(zmtest::WriteMbox(home + "/mail/Sizes", std::vector<std::string>{ sizes }));
      c.MboxFolder("Sizes", home + "/mail/Sizes");
      // The text viewer is chosen because ShownText() and the right click test cast the viewer's
      // window to TextViewerWindow.
      c.Set("/Profiles/Sizes", "MsgViewer", "TextViewer");
      ASSERT_TRUE(d.SeedMbox(gs_user, "Sizes", std::vector<std::string>{ sizes }));
      c.ImapFolder("SizesImap", d.Host() + ":" + std::to_string(d.ImapPort()), "Sizes",
                   gs_user, gs_password);
      c.Set("/Profiles/SizesImap", "MsgViewer", "TextViewer");
      // The IMAP test searches the log for fetches of body parts, so the mail debugging is turned
      // on for this folder.
      c.Set("/Profiles/SizesImap", "MailDebug", 1L);
      c.Set("/Profiles/Attach", "MsgViewer", "TextViewer");
      c.ImapFolder("Saved", d.Host() + ":" + std::to_string(d.ImapPort()), "Saved", gs_user,
                   gs_password);
      c.SetGlobal("NewMailPlaySound", 0L);
      c.SetGlobal("AutoViewer", 0L);
      c.SetGlobal("CollectAtStartup", 0L);
      c.SetGlobal("MsgViewHeaders", "Subject:");

      // The exit code 3 provides the failure that the first test expects to be reported, and the
      // second of sleep leaves time to see the viewer counted as running. The other recorder
      // succeeds at once.
      MakeRecorder(s_rec, "pdfview", 3, 1);
      MakeRecorder(s_rec, "zmview", 0);
      // Octet streams have no entry of their own. The PDF of "report" can reach its viewer only
      // through its extension, which .mime.types below maps to application/pdf.
      std::ofstream(home + "/.mailcap")
         << "application/pdf; " << s_rec << "/pdfview %s\n"
         << "application/x-zmtest; " << s_rec << "/zmview --name=%{name} %s\n";
      std::ofstream(home + "/.mime.types") << "application/pdf pdf\n";

      zmtest::AppOptions options;
      options.home = home;
      ASSERT_TRUE(s.Start(options)) << s.AllLogged();
   }

   static void TearDownTestSuite()
   {
      delete gs_session;
      gs_session = nullptr;
   }

   void SetUp() override
   {
      Session().UI().ClearCalls();
      // The scripts in this directory have no extension and stay; what they wrote, such as
      // ".args", ".copy", ".mode" and ".done", goes. Without this a test could take the output of
      // an earlier one for its own.
      for ( const auto& e : std::filesystem::directory_iterator(s_rec) )
         if ( e.path().extension() != "" )
            std::filesystem::remove(e.path());
   }

   zmtest::AppSession& Session() { return *gs_session; }

   /// A view on the folder showing the message of that subject.
   std::unique_ptr<ViewHarness> ShowMessage(const wxString& subject,
                                            const wxString& folder = "Attach")
   {
      auto h = std::make_unique<ViewHarness>(Session(), folder);
      if ( !h->Ok() )
         return h;
      // Shows one message after another until the subject fits, so the harness comes back with the
      // wanted message on display.
      for ( UIdType uid : h->Uids() )
      {
         if ( !h->Show(uid) )
            break;
         if ( h->view->GetMessage() && h->view->GetMessage()->Subject() == subject )
            return h;
      }
      // This records a failure but does not end the test, and the harness returned can still be
      // Ok(). Callers that need a certain part therefore check the result of PartNamed() or
      // FindPart() where it matters.
      ADD_FAILURE() << "no message " << subject;
      return h;
   }

   // The private home with mail and mailcap, and the directory with the recorders and their
   // output. SetUpTestSuite() fills in both.
   static std::string s_home, s_rec;
};

std::string AttachmentsTest::s_home;
std::string AttachmentsTest::s_rec;

// ----------------------------------------------------------------------------
// external viewers
// ----------------------------------------------------------------------------

TEST_F(AttachmentsTest, AnOctetStreamPdfOpensInTheMailcapViewerOnAPrivateCopy)
{
   auto h = ShowMessage("report");
   ASSERT_TRUE(h->Ok());
   const MimePart *pdf = PartNamed(h->view, "report.pdf");
   ASSERT_TRUE(pdf);
   // Guards the point of the test: the declared type says nothing about PDF, so the viewer must
   // have been found by the file name.
   ASSERT_EQ(pdf->GetType().GetFull(), "APPLICATION/OCTET-STREAM");

   h->view->MimeHandle(pdf);
   ASSERT_TRUE(Session().WaitUntil([&] { return !RecordedArgs(s_rec, "pdfview").empty(); }))
      << Session().AllLogged();
   const std::vector<std::string> args = RecordedArgs(s_rec, "pdfview");
   ASSERT_EQ(args.size(), 1u);
   const std::string tmp = args[0];
   const std::string base = std::filesystem::path(tmp).filename().string();
   // rfind() with position 0 looks at the start of the string only, which makes this a test for
   // the prefix.
   EXPECT_EQ(base.rfind("Ztemp", 0), 0u) << tmp;
   EXPECT_EQ(std::filesystem::path(tmp).extension(), ".pdf");
   EXPECT_EQ(Slurp(s_rec + "/pdfview.copy"), gs_pdf);
   EXPECT_EQ(Slurp(s_rec + "/pdfview.mode"), "600\n");
   // The file's own mode was recorded by the viewer above; here the directory around it is
   // checked, which must be closed to other users as well.
   struct stat st;
   ASSERT_EQ(stat(std::filesystem::path(tmp).parent_path().c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0700u);
   // The recorder is still in its sleep of one second, since it writes its arguments before that.
   EXPECT_EQ(h->view->GetProcessCount(), 1u);

   // the end is reported with the code, and the copy goes
   ASSERT_TRUE(Session().WaitUntil([&] { return h->view->GetProcessCount() == 0; }, 10000));
   // The 3 is the exit code given to the recorder in SetUpTestSuite(). The text quotes the command
   // with the temporary file in place of "%s".
   EXPECT_EQ(StatusOf(h->frame), wxString::Format(
      "External viewer \"%s/pdfview %s\" possibly failed (non null exit code 3)",
      s_rec, tmp));
   EXPECT_FALSE(Exists(tmp));
}

TEST_F(AttachmentsTest, ClosingTheViewRemovesTheCopyWhileTheViewerRunsOn)
{
   // a viewer that outlives a close slowed down by a loaded machine
   MakeRecorder(s_rec, "pdfview", 3, 5);
   // Puts the usual recorder back when the test ends, also when an ASSERT_ leaves it early.
   // Otherwise later tests would wait for a viewer that sleeps five seconds.
   struct Restore
   {
      ~Restore() { MakeRecorder(s_rec, "pdfview", 3, 1); }
   } restore;
   auto h = ShowMessage("report");
   ASSERT_TRUE(h->Ok());
   h->view->MimeHandle(PartNamed(h->view, "report.pdf"));
   ASSERT_TRUE(Session().WaitUntil([&] { return !RecordedArgs(s_rec, "pdfview").empty(); }));
   const std::string tmp = RecordedArgs(s_rec, "pdfview")[0];
   ASSERT_TRUE(Exists(tmp));

   // Destroys the view while the recorder sleeps. The copy must be gone right afterwards, and the
   // absent ".done" shows that the viewer had not ended by then, so it was the closing that
   // removed the file.
   h.reset();
   EXPECT_FALSE(Exists(tmp));
   EXPECT_FALSE(Exists(s_rec + "/pdfview.done"));
   // the program was not killed: it ends by itself, reported to nobody
   EXPECT_TRUE(Session().WaitUntil([&] { return Exists(s_rec + "/pdfview.done"); }, 15000));
   // Lets the application handle the end of the process after its view is gone; a report to the
   // destroyed view would show up here.
   Session().RunFor(300);
}

TEST_F(AttachmentsTest, NothingFromTheMessageReachesAShell)
{
   auto h = ShowMessage("hostile");
   ASSERT_TRUE(h->Ok());
   const std::string cwd = std::filesystem::current_path().string();
   // A command run by a shell could leave its file in any of these: the working directory, the
   // home, the recorder directory or the session's directory. It is called once, at the end, to
   // cover all the steps of the test.
   auto nothingPwned = [&]
   {
      for ( const std::string& dir : { cwd, s_home, s_rec, Session().Dir().Path() } )
         EXPECT_FALSE(Exists(dir + "/pwned")) << dir;
   };

   // a name made to run a command is no part of any command
   h->view->MimeHandle(PartNamed(h->view, "$(touch pwned).pdf"));
   ASSERT_TRUE(Session().WaitUntil([&] { return Exists(s_rec + "/pdfview.done"); }, 10000));
   std::vector<std::string> args = RecordedArgs(s_rec, "pdfview");
   ASSERT_EQ(args.size(), 1u);
   // The temporary file takes nothing of the base name from the message, although the extension
   // still led to the PDF viewer.
   EXPECT_EQ(args[0].find("pwned"), std::string::npos);
   EXPECT_EQ(Slurp(s_rec + "/pdfview.copy"), gs_pdf);

   // "%{name}" of a value with ";" is dropped, and the file stays one argument
   h->view->MimeHandle(PartNamed(h->view, "zm.dat"));
   ASSERT_TRUE(Session().WaitUntil([&] { return Exists(s_rec + "/zmview.done"); }, 10000));
   args = RecordedArgs(s_rec, "zmview");
   // Two arguments prove that the value was not split at blanks or at the ";". The part is found
   // by its file name "zm.dat", while "%{name}" refers to the other parameter, "a;touch pwned".
   ASSERT_EQ(args.size(), 2u);
   EXPECT_EQ(args[0], "--name=");
   // a text part is decoded as mail carries it, with CR LF
   EXPECT_EQ(Slurp(s_rec + "/zmview.copy"), "zm data\r\n");

   // a link with blanks and quotes is one argument, encoded
   MakeRecorder(s_rec, "browser", 0);
   Profile *app = zApp->GetProfile();
   app->writeEntry("Browser", wxString(s_rec + "/browser"));
   ClickableURL link(h->view, "http://example.org/a b\"c'$(touch pwned)");
   h->view->DoMouseCommand(WXMENU_LAYOUT_LCLICK, &link, wxPoint());
   ASSERT_TRUE(Session().WaitUntil([&] { return Exists(s_rec + "/browser.done"); }, 10000));
   args = RecordedArgs(s_rec, "browser");
   ASSERT_EQ(args.size(), 1u);
   // The blanks become %20, the double quote %22 and the single quote %27, while "$(" and ")" pass
   // unchanged. They do no harm as no shell reads the argument. The status line shows the link as
   // it was written.
   EXPECT_EQ(args[0], "http://example.org/a%20b%22c%27$(touch%20pwned)");
   EXPECT_EQ(StatusOf(h->frame),
             "Opening URL 'http://example.org/a b\"c'$(touch pwned)'... done.");

   // and other schemes start nothing at all
   for ( const char *url : { "file:///etc/passwd", "javascript:alert(1)", "smb://h/share" } )
   {
      // The arguments of the earlier, permitted link are still there and would look like a start
      // of the browser for this one.
      std::filesystem::remove(s_rec + "/browser.args");
      ClickableURL bad(h->view, url);
      h->view->DoMouseCommand(WXMENU_LAYOUT_LCLICK, &bad, wxPoint());
      // That something does not happen can only be seen after some time, hence the fixed wait
      // instead of WaitUntil().
      Session().RunFor(300);
      EXPECT_FALSE(Exists(s_rec + "/browser.args")) << url;
      EXPECT_EQ(StatusOf(h->frame), wxString::Format("Opening URL '%s' failed.", url));
      EXPECT_TRUE(Session().Logged(wxString::Format("\"%s\"", UrlScheme(url)))) << url;
   }
   // The setting lives in the application's profile, which the tests share. Left in place, it
   // would keep the next test from reaching the desktop's opener.
   app->DeleteEntry("Browser");
   // Gives a command started by mistake the time to create its file before the directories are
   // checked.
   Session().RunFor(500);
   nothingPwned();
}

TEST_F(AttachmentsTest, TheDesktopOpenersOutcomeIsTheLinksOutcome)
{
   auto h = ShowMessage("report");
   ASSERT_TRUE(h->Ok());
   // the desktop's opener of this test: its exit code says whether a program
   // took the link (3: none found), or it waits for the browser it started
   const std::string bin = s_rec + "/opener-bin";
   std::filesystem::create_directories(bin);
   // The value is copied into a string before setenv(), which may invalidate the pointer from
   // getenv(). The test's directory goes in front, so its xdg-open is found before one of the
   // system.
   const char *oldPath = getenv("PATH");
   const std::string path = oldPath ? std::string(oldPath) : std::string();
   setenv("PATH", (bin + ":" + path).c_str(), 1);

   // The first opener fails, the second succeeds at once, and the third still runs for eight
   // seconds as one that waits for its browser. The last two must lead to the same text.
   const struct
   {
      int exitCode, sleepSeconds;
      const char *status;
   } cases[] =
   {
      { 3, 0, "Opening URL 'http://example.org/x' failed." },
      { 0, 0, "Opening URL 'http://example.org/x'... done." },
      { 0, 8, "Opening URL 'http://example.org/x'... done." },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(testing::Message() << "exit " << c.exitCode << " after " << c.sleepSeconds);
      std::filesystem::remove(bin + "/xdg-open.done");
      MakeRecorder(bin, "xdg-open", c.exitCode, c.sleepSeconds);
      // Clears the outcome of the previous case, which can be the very text expected now.
      h->frame->SetStatusText(wxString());
      ClickableURL link(h->view, "http://example.org/x");
      h->view->DoMouseCommand(WXMENU_LAYOUT_LCLICK, &link, wxPoint());
      // nothing is told before the opener's outcome is known
      EXPECT_EQ(StatusOf(h->frame), "Opening URL 'http://example.org/x'...");
      EXPECT_TRUE(Session().WaitUntil([&] { return StatusOf(h->frame) == c.status; }, 10000))
         << StatusOf(h->frame);
      EXPECT_EQ(RecordedArgs(bin, "xdg-open"), std::vector<std::string>{ "http://example.org/x" });
   }
   Session().Screenshot("url-opener-outcome", h->frame);
   // Reached even when a case fails, since the checks after the change of PATH are all EXPECT_
   // ones, which do not leave the test.
   setenv("PATH", path.c_str(), 1);
}

TEST_F(AttachmentsTest, AViewerThatCannotStartLeavesItsMessageWithAFullStop)
{
   auto h = ShowMessage("report");
   ASSERT_TRUE(h->Ok());
   wxArrayString argv;
   argv.push_back(s_rec + "/no-such-viewer");
   argv.push_back("/x");
   // The message is passed without a full stop and must be logged with one. A program that did not
   // start must not be counted either, or the view would wait for an end that does not come.
   EXPECT_FALSE(h->view->LaunchProcess(argv, "Viewer gone", wxString()));
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Error, "Viewer gone."));
   EXPECT_EQ(h->view->GetProcessCount(), 0u);
}

// ----------------------------------------------------------------------------
// saving, details, attached messages
// ----------------------------------------------------------------------------

TEST_F(AttachmentsTest, SavingWritesTheExactBytesAndAMessageAsAMailbox)
{
   auto h = ShowMessage("report");
   ASSERT_TRUE(h->Ok());
   const std::string target = Session().Dir().Path() + "/saved.pdf";
   // Answers one question. The second MimeSave() below finds no answer left and so behaves as if
   // the user had cancelled.
   Session().UI().AnswerText(wxString::FromUTF8(target));
   ASSERT_TRUE(h->view->MimeSave(PartNamed(h->view, "report.pdf")));
   EXPECT_EQ(Slurp(target), gs_pdf);
   EXPECT_EQ(StatusOf(h->frame),
             wxString::Format("Wrote %lu bytes to file '%s'", (unsigned long)gs_pdf.size(),
                              target));
   // the question proposed the part's name
   ASSERT_FALSE(Session().UI().Calls().empty());
   EXPECT_EQ(Session().UI().Calls().back().kind, "save");

   // a cancelled question saves nothing
   EXPECT_FALSE(h->view->MimeSave(PartNamed(h->view, "report.pdf")));

   auto e = ShowMessage("embedded");
   ASSERT_TRUE(e->Ok());
   // The search runs in message order, so this is the message "first".
   const MimePart *inner = FindPart(e->view->GetMessage()->GetTopMimePart(),
      [](const MimePart *p) { return p->GetType().GetPrimary() == MimeType::MESSAGE; });
   ASSERT_TRUE(inner);
   const std::string mbox = Session().Dir().Path() + "/inner.mbox";
   // With a file name given, the user is not asked.
   ASSERT_TRUE(e->view->MimeSave(inner, wxString::FromUTF8(mbox)));
   const std::string text = Slurp(mbox);
   // A mailbox file begins with a "From " separator line, which the attached message itself does
   // not have; its own header starts with "From:".
   EXPECT_EQ(text.rfind("From ", 0), 0u) << text;
   EXPECT_NE(text.find("Subject: first"), std::string::npos);
   EXPECT_NE(text.find("Inner body of first."), std::string::npos);
}

TEST_F(AttachmentsTest, TheDetailsKeepTheCaseOfNamesOnly)
{
   auto h = ShowMessage("report");
   ASSERT_TRUE(h->Ok());
   const wxString info = MessageView::GetMimeInfoText(PartNamed(h->view, "Report.PDF"));
   // The message says "UTF-8" and "Attachment", and both come out in lower case, while the type is
   // in upper case and "Report.PDF" stays as written. A text part is measured in lines: "notes" is
   // one.
   EXPECT_EQ(info,
             "MIME type: TEXT/PLAIN\n"
             "Size: 1 line\n"
             "\nParameters:\nCharset: utf-8\nName: Report.PDF\n"
             "\nDisposition: attachment\n"
             "\nDisposition parameters:\nFilename: Report.PDF\n");
}

// the text the view shows for the message
wxString ShownText(ViewHarness& h)
{
   // The cast fails for any other viewer, and the text is then empty. Folders used with this need
   // the TextViewer setting.
   auto *window = dynamic_cast<TextViewerWindow *>(h.view->GetViewer()->GetWindow());
   return window ? window->GetValue() : wxString();
}

// the details box MimeInfo shows for the part
wxString InfoShown(zmtest::AppSession& s, ViewHarness& h, const MimePart *part)
{
   // Clearing first makes the last call the one from this MimeInfo(), and an empty result mean
   // that no box came up. Calls recorded earlier in the test are lost by it.
   s.UI().ClearCalls();
   h.view->MimeInfo(part);
   const auto& calls = s.UI().Calls();
   return calls.empty() ? wxString() : calls.back().text;
}

TEST_F(AttachmentsTest, ALocalMessageShowsTheDecodedSizesInLabelAndDetails)
{
   auto h = ShowMessage("sizes", "Sizes");
   ASSERT_TRUE(h->Ok());
   // The sizes expected are those after decoding: 1000, 300 and 14 bytes.
   const struct
   {
      const char *name;
      size_t decoded;
   } cases[] =
   {
      { "sample.bin", gs_sized.size() },
      { "quoted.bin", gs_quotedLength },
      { "plain.bin", strlen("seven bit data") },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.name);
      const MimePart *part = PartNamed(h->view, c.name);
      ASSERT_TRUE(part);
      const wxString size = wxString::Format("%zu bytes", c.decoded);
      EXPECT_TRUE(ShownText(*h).Contains(wxString("[Attachment: ") + c.name +
                                         " : APPLICATION/X-ZMSIZE, " + size + "]"))
         << ShownText(*h);
      EXPECT_TRUE(InfoShown(Session(), *h, part).Contains("\nSize: " + size + "\n"));
      // what a save writes is what was said
      unsigned long len = 0;
      ASSERT_TRUE(part->GetContent(&len));
      EXPECT_EQ(len, c.decoded);
   }
   // sizing a part read nothing but its size: base64 is longer as sent
   EXPECT_GT(PartNamed(h->view, "sample.bin")->GetSize(), gs_sized.size() + 300);
}

TEST_F(AttachmentsTest, OnImapTheLabelReckonsWithoutFetchingAndTheDetailsCount)
{
   // Captures from before the folder is opened, so that a fetch made while opening it or showing
   // the message counts too.
   zmtest::LogCapture log({"cccback"});
   auto h = ShowMessage("sizes", "SizesImap");
   ASSERT_TRUE(h->Ok()) << Session().AllLogged();
   CClient_SetMailDebug(false);
   const MimePart *sample = PartNamed(h->view, "sample.bin");
   const MimePart *quoted = PartNamed(h->view, "quoted.bin");
   ASSERT_TRUE(sample && quoted);
   const wxString shown = ShownText(*h);
   // Looks for the four ways to ask an IMAP server for the content of a part, plain or decoded,
   // with or without marking it as seen. The section number in brackets, such as "BODY[2]", ties
   // the match to this part.
   auto fetched = [&log](const MimePart *part)
   {
      const wxString spec = part->GetPartSpec();
      return log.Contains("BODY[" + spec + "]") || log.Contains("BODY.PEEK[" + spec + "]") ||
             log.Contains("BINARY[" + spec + "]") || log.Contains("BINARY.PEEK[" + spec + "]");
   };

   // base64 within two bytes, said to be about that; quoted-printable its
   // size as sent as the most it can be; seven bits exactly
   wxRegEx about("sample.bin : APPLICATION/X-ZMSIZE, about ([0-9]+) bytes\\]");
   ASSERT_TRUE(about.Matches(shown)) << shown;
   unsigned long reckoned = 0;
   ASSERT_TRUE(about.GetMatch(shown, 1).ToULong(&reckoned));
   // Four base64 characters stand for three bytes, so 1336 of them can hold up to 1002. The
   // padding takes away at most two, here giving the real 1000. The label may thus be off by two
   // in either direction.
   EXPECT_LE(reckoned, gs_sized.size() + 2);
   EXPECT_GE(reckoned + 2, gs_sized.size());
   EXPECT_TRUE(shown.Contains(wxString::Format(
      "[Attachment: quoted.bin : APPLICATION/X-ZMSIZE, at most %lu bytes]",
      quoted->GetSize()))) << shown;
   // Each byte takes three characters, which makes 900, and the soft line breaks come on top. The
   // size as sent is therefore a true upper limit for the 300 bytes.
   EXPECT_GT(quoted->GetSize(), gs_quotedLength * 3);
   EXPECT_TRUE(shown.Contains("[Attachment: plain.bin : APPLICATION/X-ZMSIZE, 14 bytes]"))
      << shown;
   // Must come before the details are opened below, since those do fetch the parts.
   EXPECT_FALSE(fetched(sample)) << log.All();
   EXPECT_FALSE(fetched(quoted)) << log.All();

   // the details of a part bigger than the download limit keep the reckoning
   h->asmf->GetProfile()->writeEntry("MaxMsgSize", 0L);
   EXPECT_TRUE(InfoShown(Session(), *h, sample).Contains(
      wxString::Format("\nSize: about %lu bytes\n", reckoned)));
   // Lifts the limit of zero again, so that the next look at the details may download the part.
   h->asmf->GetProfile()->DeleteEntry("MaxMsgSize");
   EXPECT_FALSE(fetched(sample)) << log.All();

   // within it they fetch and count, and the label counts from then on
   EXPECT_TRUE(InfoShown(Session(), *h, sample).Contains("\nSize: 1000 bytes\n"));
   EXPECT_TRUE(InfoShown(Session(), *h, quoted).Contains(
      wxString::Format("\nSize: %zu bytes\n", gs_quotedLength)));
   EXPECT_TRUE(fetched(sample)) << log.All();
   // The label is built anew here and gives the exact size without "about", because the part's
   // content has been fetched in the meantime.
   EXPECT_TRUE(ClickableAttachment::GetLabelFor(sample).EndsWith(", 1000 bytes"))
      << ClickableAttachment::GetLabelFor(sample);
   EXPECT_TRUE(ClickableAttachment::GetLabelFor(quoted).EndsWith(
      wxString::Format(", %zu bytes", gs_quotedLength)));
   unsigned long len = 0;
   ASSERT_TRUE(sample->GetContent(&len));
   EXPECT_EQ(len, gs_sized.size());
}

TEST_F(AttachmentsTest, AnAttachedMessageOpensInAFrameOfItsOwn)
{
   auto h = ShowMessage("embedded");
   ASSERT_TRUE(h->Ok());
   const MimePart *inner = FindPart(h->view->GetMessage()->GetTopMimePart(),
      [](const MimePart *p) { return p->GetType().GetPrimary() == MimeType::MESSAGE; });
   ASSERT_TRUE(inner);

   h->view->MimeOpenAsMessage(inner);
   MessageView *shown = nullptr;
   // A frame can exist before its message is there, so the wait goes on until some view has a
   // message. The pointer is set by the condition itself and stays null when the time runs out.
   ASSERT_TRUE(Session().WaitUntil([&]
   {
      for ( wxMessageViewFrame *f : TopLevelsOf<wxMessageViewFrame>() )
      {
         MessageView *v = f->GetMessageView();
         if ( v && v->GetMessage() )
            shown = v;
      }
      return shown != nullptr;
   })) << Session().AllLogged();
   EXPECT_EQ(shown->GetUId(), 1u);
   ASSERT_TRUE(shown->GetFolder());
   EXPECT_EQ(shown->GetFolder()->GetName(), "Attached message ''");
   EXPECT_EQ(shown->GetMessage()->Subject(), "first");
   Session().Screenshot("attach-attached-message");
   // The frame does not belong to the harness, so it would stay open for the following tests.
   CloseAll(Session());
}

// ----------------------------------------------------------------------------
// the open-with dialog
// ----------------------------------------------------------------------------

namespace
{

/// Empties the command field and types the text into it, as a person does.
void Retype(zmtest::AppSession& s, wxComboBox *field, const wxString& text)
{
   // A failed ASSERT_ leaves this helper and not the test calling it, which then goes on with the
   // field unchanged.
   ASSERT_TRUE(zmtest::GiveFocus(s, field));
   wxUIActionSimulator sim;
   sim.Char('a', wxMOD_CONTROL);
   // The simulated keys arrive as real events. The pauses let the selection take effect before the
   // deletion, and the deletion before the typing.
   s.RunFor(100, true);
   sim.Char(WXK_BACK);
   s.RunFor(100, true);
   // An empty text ends here, leaving the field cleared, which is how the refused empty command is
   // entered.
   if ( !text.empty() )
      sim.Text(text.utf8_str());
   s.RunFor(200, true);
}

} // anonymous namespace

TEST_F(AttachmentsTest, TheOpenWithDialogChecksThePlaceholderAndRemembersTheCommand)
{
   const wxString tooMany = "Please use at most one % sign in the command string or use %% "
                            "if you need to insert an additional one.";
   struct Step
   {
      const char *typed;
      bool accepted;
   };
   // A placeholder other than "%s", two placeholders, nothing at all and blanks only. After each
   // the dialog must still be open.
   const Step refused[] = { { "x %d", false }, { "a %s %s", false }, { "", false },
                            { "   ", false } };

   // Collected inside the dialog and checked after it has closed, so that a failed check does not
   // leave the dialog open and the test hanging.
   std::vector<std::string> problems;
   zmtest::DialogScript script(Session(), "Zelmarin: Open with", [&](zmtest::AppSession& s,
                                                                  wxDialog *dlg)
   {
      auto *field = zmtest::FindChildOf<wxComboBox>(dlg);
      if ( !field )
      {
         // The dialog must be ended here, as GetCommandForMimeType() would not return otherwise.
         problems.push_back("no field");
         dlg->EndModal(wxID_CANCEL);
         return;
      }
      for ( const Step& step : refused )
      {
         Retype(s, field, step.typed);
         zmtest::KeyIn(s, field, WXK_RETURN);
         s.RunFor(200, true);
         // No longer modal means that the command was accepted. The script has to stop, since the
         // dialog is on its way out and takes no more input.
         if ( !dlg->IsModal() )
         {
            problems.push_back(std::string("accepted: '") + step.typed + "'");
            return;
         }
      }
      Retype(s, field, "view");
      zmtest::Shot(s, "attach-open-with", dlg);
      zmtest::ClickButton(s, dlg, wxID_OK);
   });
   // Blocks until the script above has closed the dialog, so the script must be set up before. The
   // command typed was "view", and "%s" is added for the file.
   EXPECT_EQ(GetCommandForMimeType(Session().MainFrame(), "IMAGE/GIF"), "view %s");
   EXPECT_TRUE(script.Ran());
   // The message is evaluated only when the check fails, so front() is not called on an empty
   // list.
   EXPECT_TRUE(problems.empty()) << problems.front();
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Error, tooMany)) << Session().AllLogged();

   // the last command comes back; one "%s" is taken as it stands
   wxString offered;
   zmtest::DialogScript again(Session(), "Zelmarin: Open with", [&](zmtest::AppSession& s,
                                                                 wxDialog *dlg)
   {
      auto *field = zmtest::FindChildOf<wxComboBox>(dlg);
      // What was typed is remembered, "view", and not the completed "view %s" that was returned.
      offered = field->GetValue();
      Retype(s, field, "view %s");
      zmtest::ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_EQ(GetCommandForMimeType(Session().MainFrame(), "IMAGE/GIF"), "view %s");
   EXPECT_EQ(offered, "view");

   // the box greys the field and answers with the marker
   bool fieldEnabledAfterTick = true, labelEnabledAfterTick = true;
   // Both flags start as true, the value the checks below reject, so the test also fails if the
   // script does not run.
   zmtest::DialogScript tick(Session(), "Zelmarin: Open with", [&](zmtest::AppSession& s,
                                                                wxDialog *dlg)
   {
      auto *check = dynamic_cast<wxCheckBox *>(dlg->FindWindow("check"));
      ASSERT_TRUE(check);
      zmtest::ClickIn(s, check);
      // The states are read while the dialog is open, as its controls are gone once the call
      // returns.
      fieldEnabledAfterTick = zmtest::FindChildOf<wxComboBox>(dlg)->IsEnabled();
      labelEnabledAfterTick = dlg->FindWindow("staticText")->IsEnabled();
      zmtest::Shot(s, "attach-open-with-as-message", dlg);
      zmtest::ClickButton(s, dlg, wxID_OK);
   });
   bool asMessage = false;
   EXPECT_EQ(GetCommandForMimeType(Session().MainFrame(), "MESSAGE/RFC822", &asMessage), "Z");
   EXPECT_TRUE(asMessage);
   EXPECT_FALSE(fieldEnabledAfterTick);
   EXPECT_FALSE(labelEnabledAfterTick);
}

// ----------------------------------------------------------------------------
// links and addresses
// ----------------------------------------------------------------------------

TEST_F(AttachmentsTest, LinksAreClassifiedOnceAndTitledByTheirScheme)
{
   struct Case
   {
      const char *text;
      bool mail;
      const char *label;
      const char *title;
   };
   const Case cases[] =
   {
      { "mailto:a@b", true, "a@b", "EMail address" },
      { "MAILTO:x:y@z", false, "MAILTO:x:y@z", "MAILTO url" },
      { "u@h:x", true, "u@h:x", "EMail address" },
      { "user:pw@host", false, "user:pw@host", "USER url" },
      { "http://exa\r\nmple.org/", false, "http://example.org/", "HTTP url" },
      { "ftp://h/f", false, "ftp://h/f", "FTP url" },
      { "www.example.org", false, "www.example.org", "HTTP url" },
      { "plain@example.org", true, "plain@example.org", "EMail address" },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.text);
      // No view is needed to classify a link, so none is given.
      ClickableURL url(nullptr, c.text);
      EXPECT_EQ(url.GetLabel(), c.label);
      EXPECT_EQ(url.IsMail(), c.mail);
      EXPECT_EQ(url.GetMenuTitle(), c.title);
      // decided once: asking again changes nothing
      EXPECT_EQ(url.GetUrl(), c.label);
   }
}

TEST_F(AttachmentsTest, TheBrowserCommandTakesTheUrlInItsPlaceOrAtTheEnd)
{
   auto h = ShowMessage("report");
   ASSERT_TRUE(h->Ok());
   MakeRecorder(s_rec, "browser", 0);
   Profile *app = zApp->GetProfile();
   // Without "%s" the link is added as the last argument. With it the link goes in its place, even
   // within an argument, and what follows, here "-x", stays behind it.
   const struct
   {
      std::string setting;
      std::vector<std::string> args;
   } cases[] =
   {
      { s_rec + "/browser", { "https://example.org/r" } },
      { s_rec + "/browser --url=%s -x", { "--url=https://example.org/r", "-x" } },
   };
   for ( const auto& c : cases )
   {
      // Otherwise the second round would see the mark of the first and read its arguments too
      // early.
      std::filesystem::remove(s_rec + "/browser.done");
      app->writeEntry("Browser", wxString(c.setting));
      ClickableURL link(h->view, "https://example.org/r");
      link.OnLeftClick(wxPoint());
      ASSERT_TRUE(Session().WaitUntil([&] { return Exists(s_rec + "/browser.done"); }));
      EXPECT_EQ(RecordedArgs(s_rec, "browser"), c.args) << c.setting;
      // the browser is not one of the programs the view waits for
      EXPECT_EQ(h->view->GetProcessCount(), 0u);
   }
   app->DeleteEntry("Browser");
}

TEST_F(AttachmentsTest, AddressMenuCommandsReachComposerWhiteListAndClipboard)
{
   auto h = ShowMessage("report");
   ASSERT_TRUE(h->Ok());
   // The waits below accept any composer they find, so none may be left over from before.
   CloseAll(Session());

   // "mailto:" with a query: a real composer with the recipient and subject
   ClickableURL mailto(h->view, "mailto:a@b?subject=x%20y");
   mailto.OnLeftClick(wxPoint());
   std::vector<wxComposeView *> composers;
   // The condition stores the list it finds, so the composers are at hand once the wait succeeds.
   ASSERT_TRUE(Session().WaitUntil([&]
      { return !(composers = TopLevelsOf<wxComposeView>()).empty(); }));
   EXPECT_EQ(composers[0]->GetRecipients(Recipient_To), "a@b");
   EXPECT_EQ(composers[0]->GetSubject(), "x y");
   Session().Screenshot("attach-mailto-composer", composers[0]);
   CloseAll(Session());

   // reply to and forward to: composers on the shown message with the address
   ClickableURL addr(h->view, "c@d.example");
   // 4 replies to the address and 5 forwards to it. The shown message must be quoted in both
   // subjects, but only the reply may begin with "Re".
   for ( int id : { 4, 5 } )
   {
      addr.DoPopupCommand(id);
      ASSERT_TRUE(Session().WaitUntil([&]
         { return !(composers = TopLevelsOf<wxComposeView>()).empty(); })) << id;
      EXPECT_NE(composers[0]->GetRecipients(Recipient_To).Find("c@d.example"), wxNOT_FOUND);
      const wxString subject = composers[0]->GetSubject();
      EXPECT_TRUE(subject.Contains("report")) << subject;
      EXPECT_TRUE(id == 4 ? subject.StartsWith("Re") : !subject.StartsWith("Re")) << subject;
      CloseAll(Session());
   }

   // the white list: once, then "already"; another case is another entry
   Profile *app = zApp->GetProfile();
   // Starts from a list without entries of earlier runs, as the full content is compared below.
   app->DeleteEntry("WhiteList");
   ClickableURL white(h->view, "a@b");
   white.DoPopupCommand(7);
   EXPECT_EQ(StatusOf(h->frame), "Added \"a@b\" to the white list");
   white.DoPopupCommand(7);
   EXPECT_EQ(StatusOf(h->frame), "\"a@b\" is already in the white list");
   ClickableURL(h->view, "A@b").DoPopupCommand(7);
   ClickableURL(h->view, "u@dom.example").DoPopupCommand(8);
   // Command 7 adds the whole address and 8 just its domain. The entries are separated by colons
   // in the order they came, and the repeated "a@b" is not there twice.
   EXPECT_EQ(GetOptionValue(app, ZOPT_WhiteList).GetText(), "a@b:A@b:dom.example");
   ClickableURL(h->view, "").DoPopupCommand(7);
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Error, "Failed to parse address \"\""));

   // the clipboard gives the text back
   ClickableURL(h->view, "https://example.org/clip").DoPopupCommand(9);
   // Lets pending events be handled before the clipboard is read back.
   Session().Settle();
   ASSERT_TRUE(wxTheClipboard->Open());
   wxTextDataObject data;
   EXPECT_TRUE(wxTheClipboard->GetData(data));
   wxTheClipboard->Close();
   EXPECT_EQ(data.GetText(), "https://example.org/clip");
}

// ----------------------------------------------------------------------------
// the attachment menu from a real right click
// ----------------------------------------------------------------------------

TEST_F(AttachmentsTest, ARightClickOnTheAttachmentLabelOffersItsMenuAndSaveWrites)
{
   auto h = ShowMessage("report");
   ASSERT_TRUE(h->Ok());
   auto *window = dynamic_cast<TextViewerWindow *>(h->view->GetViewer()->GetWindow());
   ASSERT_TRUE(window);
   // The offset in the text is turned into a place on the screen below. The label is matched up to
   // the size, which is not what this test is about.
   const long at = window->GetValue().Find("[Attachment: report.pdf : APPLICATION/OCTET-STREAM, ");
   ASSERT_NE(at, wxNOT_FOUND) << window->GetValue();
   Session().Settle();

   const std::string target = Session().Dir().Path() + "/clicked.pdf";
   Session().UI().AnswerText(wxString::FromUTF8(target));
   // Has to be in place before the click, because a popup menu holds the program until it is
   // closed. 330 is the "&Save..." item, and the file's appearance tells that the choice has been
   // carried out.
   MenuWatcher watcher(window, 330, [&] { return Exists(target); });
   // Three characters into the label, then two pixels to the right and half a line down, so the
   // pointer is well inside the text and not on an edge where the click could miss it.
   const wxPoint onItem = window->PositionToCoords(at + 3) +
                          wxPoint(2, window->GetCharHeight() / 2);
   wxUIActionSimulator sim;
   // The simulator works in screen coordinates, while the text window gives its own.
   sim.MouseMove(window->ClientToScreen(onItem));
   Session().RunFor(100);
   sim.MouseClick(wxMOUSE_BTN_RIGHT);
   ASSERT_TRUE(Session().WaitUntil([&] { return Exists(target); }, 8000))
      << Session().AllLogged();
   Session().Screenshot("attach-right-click", h->frame);

   const std::vector<std::pair<int, wxString>> expected =
   {
      { 327, "&Info" }, { wxID_SEPARATOR, "-" }, { 328, "&Open" },
      { 329, "Open &with..." }, { 330, "&Save..." }, { 331, "&View as text" },
   };
   // The loop below indexes both lists, so a different number of items must end the test here.
   ASSERT_EQ(watcher.items.size(), expected.size());
   for ( size_t n = 0; n < expected.size(); n++ )
   {
      // A separator is recognised by its text "-" alone; its id is not compared.
      if ( expected[n].second != "-" )
      {
         EXPECT_EQ(watcher.items[n].first, expected[n].first) << n;
      }
      EXPECT_EQ(watcher.items[n].second, expected[n].second) << n;
   }
   EXPECT_EQ(Slurp(target), gs_pdf);
}

TEST_F(AttachmentsTest, ClicksDoNothingWhileAFolderOperationHoldsTheApplication)
{
   auto h = ShowMessage("report");
   ASSERT_TRUE(h->Ok());
   ClickableAttachment item(h->view, PartNamed(h->view, "report.pdf"));
   // No check stands between the two calls that could leave the test, so the application does not
   // stay locked for later tests.
   zApp->EnterCritical();
   h->view->DoMouseCommand(WXMENU_LAYOUT_DBLCLICK, &item, wxPoint());
   h->view->DoMouseCommand(WXMENU_LAYOUT_LCLICK, &item, wxPoint());
   zApp->LeaveCritical();
   EXPECT_EQ(h->view->GetProcessCount(), 0u);
   // A viewer started against the rule would need a moment to write its arguments.
   Session().RunFor(300);
   EXPECT_TRUE(RecordedArgs(s_rec, "pdfview").empty());

   // and the same click afterwards opens it
   h->view->DoMouseCommand(WXMENU_LAYOUT_DBLCLICK, &item, wxPoint());
   EXPECT_EQ(h->view->GetProcessCount(), 1u);
   // Waits for the viewer to end, so that it does not write its files into the next test.
   ASSERT_TRUE(Session().WaitUntil([&] { return h->view->GetProcessCount() == 0; }, 10000));
}

// ----------------------------------------------------------------------------
// the MIME structure dialog
// ----------------------------------------------------------------------------

namespace
{

const char *const TREE_TITLE = "Zelmarin: MIME structure of the message";

// Goes through the item and all below it and selects those whose label starts with one of the
// texts. Several can be selected together, so the caller clears the old selection first.
void SelectLabelled(wxTreeCtrl *tree, const wxTreeItemId& from,
                    const std::vector<wxString>& starts)
{
   for ( const wxString& start : starts )
      if ( tree->GetItemText(from).StartsWith(start) )
         tree->SelectItem(from);
   // The cookie holds the position among the children of this one item, so each level of the
   // recursion has its own.
   wxTreeItemIdValue cookie;
   for ( wxTreeItemId c = tree->GetFirstChild(from, cookie); c.IsOk();
         c = tree->GetNextChild(from, cookie) )
      SelectLabelled(tree, c, starts);
}

/// Selects the parts whose labels start so, presses "&Save..." and closes.
zmtest::DialogScript::Script SaveParts(const std::vector<wxString>& starts)
{
   // The list is captured by value because the script runs later, when the argument of SaveParts()
   // is already gone.
   return [starts](zmtest::AppSession& s, wxDialog *dlg)
   {
      auto *tree = dynamic_cast<wxTreeCtrl *>(dlg->FindWindow("treeCtrl"));
      tree->ExpandAll();
      // Removes any selection present at the start, which would be saved along with the wanted
      // parts.
      tree->UnselectAll();
      SelectLabelled(tree, tree->GetRootItem(), starts);
      // 100 is the id of the save button. The dialog has it only when it was given a view, so this
      // script must not be used without one.
      zmtest::ClickIn(s, dlg->FindWindow(100));
      // Leaves time for the saving and its questions before the dialog is closed.
      s.RunFor(500, true);
      zmtest::ClickButton(s, dlg, wxID_CANCEL);
   };
}

// Asks the server itself and not the application, so a copy counts only when it has really
// arrived. The result is -1 if the answer has no count.
long DovecotCount(const std::string& mailbox)
{
   std::string out;
   zmtest::Dovecot::Shared().Doveadm({ "-f", "flow", "mailbox", "status", "-u", gs_user,
                                       "messages", mailbox }, &out);
   const size_t eq = out.find("messages=");
   // "messages=" has nine characters, and std::stol() stops at the first character that is no
   // digit: "messages=2" gives 2.
   return eq == std::string::npos ? -1 : std::stol(out.substr(eq + 9));
}

} // anonymous namespace

TEST_F(AttachmentsTest, TheTreeShowsEveryPartAndSavesOnlyInsideTheChosenDirectory)
{
   auto h = ShowMessage("embedded");
   ASSERT_TRUE(h->Ok());
   const MimePart *top = h->view->GetMessage()->GetTopMimePart();

   // without a view: the parts, no saving
   wxString boxLabel;
   // Starts as true, so that the check below fails if the dialog is not seen.
   bool saveWithoutView = true;
   zmtest::DialogScript bare(Session(), TREE_TITLE, [&](zmtest::AppSession& s, wxDialog *dlg)
   {
      boxLabel = dlg->FindWindow("groupBox")->GetLabel();
      saveWithoutView = dlg->FindWindow(100) != nullptr;
      zmtest::Shot(s, "attach-mime-tree", dlg);
      zmtest::ClickButton(s, dlg, wxID_CANCEL);
   });
   ShowMIMETreeDialog(top, h->frame, nullptr);
   ASSERT_TRUE(bare.Ran());
   // the top, its text, two messages with their bodies and two files
   EXPECT_EQ(boxLabel, "8 MIME parts");
   EXPECT_FALSE(saveWithoutView);

   // with the view: "../x" and "/etc/evil" land as "x" and "evil" in the directory
   const std::string dir = Session().Dir().Path() + "/parts";
   std::filesystem::create_directories(dir);
   Session().Dialogs().AnswerDirectory(wxString::FromUTF8(dir));
   zmtest::DialogScript save(Session(), TREE_TITLE, SaveParts({ "../x", "/etc/evil" }));
   ShowMIMETreeDialog(top, h->frame, h->view);
   ASSERT_TRUE(save.Ran());
   EXPECT_EQ(Slurp(dir + "/x"), "up\r\n");
   EXPECT_EQ(Slurp(dir + "/evil"), "abs\r\n");
   // Exactly two entries: nothing else was written, and neither name created a directory of its
   // own.
   EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                           std::filesystem::directory_iterator()), 2);
   // This is where "../x" would have led from the chosen directory.
   EXPECT_FALSE(Exists(Session().Dir().Path() + "/x"));

   // a first part that cannot be saved is reported by its position, 0
   std::filesystem::remove(dir + "/evil");
   // "x" is left from the first save and "evil" is removed so that it can be written afresh. The
   // text answer, a path in a directory that does not exist, makes the saving of "x" fail.
   Session().Dialogs().AnswerDirectory(wxString::FromUTF8(dir));
   Session().UI().AnswerText("/nonexistent-dir/x");
   zmtest::DialogScript fail(Session(), TREE_TITLE, SaveParts({ "../x", "/etc/evil" }));
   ShowMIMETreeDialog(top, h->frame, h->view);
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Warning, "Failed to save attachment 0"))
      << Session().AllLogged();
   EXPECT_FALSE(Session().Logged("Failed to save attachment 1"));
   // The failure of the first part must not keep the second from being saved.
   EXPECT_EQ(Slurp(dir + "/evil"), "abs\r\n");
}

TEST_F(AttachmentsTest, TwoEmbeddedMessagesGoToTheServerFolderInOneCopy)
{
   auto h = ShowMessage("embedded");
   ASSERT_TRUE(h->Ok());
   // The folder's content is counted first and the difference compared, so the test does not
   // depend on the folder being empty. A count of -1 means that the server gave none.
   const long before = DovecotCount("Saved");
   ASSERT_GE(before, 0);

   // The chooser can be replaced, which answers the question for the folder without a dialog. It
   // is shared by the whole program and is therefore put back right after the call, before a check
   // can leave the test.
   auto old = MIMETreeDialogFolderChooser();
   MIMETreeDialogFolderChooser() = [](wxWindow *) { return ZFolder::Get("Saved"); };
   // The label of an attached message starts with its type, so this one text selects both of them.
   zmtest::DialogScript script(Session(), TREE_TITLE, SaveParts({ "MESSAGE/RFC822" }));
   ShowMIMETreeDialog(h->view->GetMessage()->GetTopMimePart(), h->frame, h->view);
   MIMETreeDialogFolderChooser() = old;
   ASSERT_TRUE(script.Ran());
   EXPECT_EQ(DovecotCount("Saved"), before + 2) << Session().AllLogged();
   EXPECT_FALSE(Session().Logged("Copying messages failed."));
}
