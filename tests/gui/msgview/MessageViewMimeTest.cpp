// The parts of messages on dovecot as a view shows them: alternatives,
// related parts and their names, signed and encrypted structures through gpg,
// attachments and images, the size questions and what may
// happen while they are open, the viewer chosen per message, options changes,
// the command table and X-Face pictures.
#include "MsgViewTestUtil.h"

#include "Fixtures.h"
#include "GpgKeys.h"

#include "Message.h"
#include "MessageEditor.h"
#include "MimePart.h"
#include "Profile.h"
#include "XFace.h"
#include "ZEvent.h"
#include "gui/msgview/ClickInfo.h"
#include "gui/dialogs/XFaceImage.h"
#include "gui/dialogs/XFaceLoader.h"
#include "Password.h"
#include "strutil.h"

#include <wx/base64.h>
#include <wx/filesys.h>
#include <wx/fontmap.h>
#include <wx/mstream.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

using zmtest::CallsBetween;
using zmtest::ViewHarness;
using zmtest::ViewerCalls;

namespace
{

// Made near the end of the suite's setup, once the server and the gpg keys are known to work. If
// an earlier assertion ends the setup it stays null, which the delete in the teardown allows.
zmtest::AppSession *gs_session = nullptr;
const char *const gs_user = "mviewmime";
const char *const gs_password = "mime pw";
// A separate account, because its INBOX is read over POP3 while gs_user owns the two IMAP
// mailboxes.
const char *const gs_popUser = "mviewpop";

// Puts a message together with plain LF line ends. The subject also becomes the Message-ID, so
// subjects within a mailbox should differ and hold no blanks. The type is copied as it is: it may
// carry a blank line and a whole body behind it, which is how results of Multipart() are passed,
// with an empty body argument. Each line in extra must end with its own LF, or it would run into
// MIME-Version.
std::string Mime(const std::string& subject, const std::string& type, const std::string& body,
                 const std::string& extra = std::string())
{
   return "From: Sender <s@example.org>\nTo: r@example.org\nSubject: " + subject +
          "\nDate: 01 Dec 2026 10:00:00 +0000\nMessage-ID: <" + subject + "@x>\n" + extra +
          "MIME-Version: 1.0\nContent-Type: " + type + "\n\n" + body;
}

// a PNG of the size, padded with zero bytes to the decoded length
std::string PngBytes(size_t length)
{
   // Saving needs the handler, and the mailboxes are built before the application is started, so
   // it can't be left to the application. The check keeps a second call from adding another one.
   if ( !wxImage::FindHandler(wxBITMAP_TYPE_PNG) )
      wxImage::AddHandler(new wxPNGHandler);
   // The viewer reports these dimensions, so the expected "Image:4x3" of the size test depends on
   // them.
   wxImage image(4, 3);
   image.SetRGB(wxRect(0, 0, 4, 3), 10, 200, 10);
   wxMemoryOutputStream out;
   image.SaveFile(out, wxBITMAP_TYPE_PNG);
   std::string png(out.GetLength(), '\0');
   out.CopyTo(&png[0], png.size());
   // The zero bytes come after the end of the PNG data, so the picture still loads while its
   // decoded length is exactly what was asked for. A length below the real PNG size would cut the
   // picture instead.
   png.resize(length, '\0');
   return png;
}

// base64 of 99200 characters in 1601 lines: as mail carries it (CR LF)
// exactly 100 KiB; extra blanks add a byte each
std::string ImageBody(size_t extraBlanks)
{
   // 74400 is divisible by 3, so the encoding is 74400 / 3 * 4 = 99200 characters without any '='
   // at the end, and 99200 / 62 gives 1600 full lines. The temporary string lives until the end of
   // the statement, so the pointer into it stays valid for the encoder.
   const std::string b64(wxBase64Encode(PngBytes(74400).data(), 74400).utf8_str());
   std::string body;
   for ( size_t at = 0; at < b64.size(); at += 62 )
      body += b64.substr(at, 62) + "\n";
   // the line end before the boundary is the boundary's: 1601 lines fill it
   body.insert(body.size() - 32, "\n");
   // Blanks are no base64 characters and a decoder skips them, so they raise the size as sent and
   // leave the decoded 74400 bytes alone. The sum without them: 1601 lines have 1600 line ends
   // between them, 99200 + 1600 * 2 = 102400 = 100 * 1024. One blank makes it 102401.
   body.insert(body.size() - 1, extraBlanks, ' ');
   return body.substr(0, body.size() - 1);
}

// Returns the Content-Type value, a blank line and the body in one string, ready to be the type
// argument of Mime(). Each part brings its own headers, blank line and content. The boundary is
// fixed, so a result can't be nested in another one. Further parameters must start with "; ".
std::string Multipart(const std::string& subtype, const std::vector<std::string>& parts,
                      const std::string& params = std::string())
{
   std::string body;
   // The LF added after a part belongs to the boundary that follows. A part ending in its own LF
   // therefore keeps it, and the text arrives as "The plain one.\n".
   for ( const std::string& p : parts )
      body += "--BND\n" + p + "\n";
   body += "--BND--\n";
   return "multipart/" + subtype + "; boundary=\"BND\"" + params + "\n\n" + body;
}

// the table of structures, in the order of the mailbox "Table"
struct TableMessage
{
   // Besides being the header, this is the key by which TableIndex() and the tests find the
   // message, so it has to be unique in the table.
   const char *subject;
   std::string type, body;
};

std::vector<TableMessage> MakeTableMessages()
{
   const std::string plain = "Content-Type: text/plain; charset=us-ascii\n\nThe plain one.\n";
   const std::string html = "Content-Type: text/html\n\n<p>The <b>HTML</b> one.</p>\n";
   const std::string alt = Multipart("alternative", { plain, html });
   // The type value holds no blank line, so the first one found is the border between type and
   // body. Both halves leave it out, because Mime() writes it again.
   const size_t split = alt.find("\n\n");
   // Sizes expected by the tests come from these bodies. "aGVsbG8=" decodes to "hello", 5 bytes
   // that are no picture despite the image type or the .jpg name. "SIG" with its CR LF is 5 bytes
   // too, as the second line end belongs to the boundary. The Content-IDs come in three spellings:
   // in brackets, bare, and without a blank after the colon. A new entry changes the positions in
   // the mailbox, but the tests look messages up by subject.
   return {
      { "alternative", alt.substr(0, split), alt.substr(split + 2) },
      { "related", "multipart/related; boundary=\"BND\"",
        "--BND\n" + html + "\n--BND\nContent-Type: image/png\nContent-ID: <img1@x>\n"
        "Content-Transfer-Encoding: base64\n\naGVsbG8=\n\n--BND\nContent-Type: text/plain\n"
        "Content-ID: bare@x\n\nbare\n\n--BND\nContent-Type: text/plain\nContent-ID:nospace@x\n"
        "\nno blank\n\n--BND--\n" },
      { "signedcase", "multipart/signed; boundary=\"BND\"; protocol=\"APPLICATION/PGP-SIGNATURE\"",
        "--BND\n" + plain + "\n--BND\nContent-Type: application/pgp-signature\n\nSIG\n\n"
        "--BND--\n" },
      { "attached", "multipart/mixed; boundary=\"BND\"",
        "--BND\nContent-Type: text/plain\nContent-Disposition: attachment; filename=\"a.txt\"\n"
        "\nline one\nline two\n\n--BND\nContent-Type: text/plain\n"
        "Content-Disposition: inline; filename=\"b.txt\"\n\ninline named\n\n--BND--\n" },
      { "jpeg", "multipart/mixed; boundary=\"BND\"",
        "--BND\nContent-Type: application/octet-stream; name=\"x.jpg\"\n"
        "Content-Transfer-Encoding: base64\n\naGVsbG8=\n\n--BND--\n" },
      { "encrypted", "multipart/encrypted; boundary=\"BND\"; protocol=\"application/pgp-encrypted\"",
        "--BND\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n\n--BND\n"
        "Content-Type: application/octet-stream\n\n" +
        zmtest::GpgKeys::Shared().Encrypt("Content-Type: text/plain\r\n\r\nThe secret text.\r\n") +
        "\n--BND--\n" },
      { "encryptedbad", "multipart/encrypted; boundary=\"BND\"; protocol=\"application/pgp-encrypted\"",
        "--BND\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n\n--BND\n"
        "Content-Type: application/octet-stream\n\n-----BEGIN PGP MESSAGE-----\nBAD\n"
        "-----END PGP MESSAGE-----\n\n--BND--\n" },
      { "htmlonly", "text/html", "<p>Only <i>HTML</i>.</p>\n" },
      { "plainonly", "text/plain", "Only plain.\n" },
   };
}

// made once: the encrypted one is new each time gpg makes it
const std::vector<TableMessage>& TableMessages()
{
   // The first call comes from the suite's setup after the keys were checked, so gpg is ready when
   // the encrypted entry is made.
   static const std::vector<TableMessage> s_messages = MakeTableMessages();
   return s_messages;
}

// hostile structures and the text each must still show
struct HostileMessage
{
   const char *what;
   std::string message;
   // UTF-8, searched for anywhere in the displayed text, so headers or other output around it do
   // no harm.
   const char *readable;
};

// Called twice, once to write the mailbox and once by the test to get the expected texts. The two
// are matched by position, so the result must be the same each time and in the same order.
std::vector<HostileMessage> HostileMessages()
{
   std::string nested = "Content-Type: text/plain\n\nDeep text\n";
   for ( int n = 0; n < 300; n++ )
   {
      // Each level gets a boundary of its own, b0 innermost and b299 outermost, so that the end of
      // one level isn't taken for that of another.
      const std::string b = "b" + std::to_string(n);
      nested = "Content-Type: multipart/mixed; boundary=\"" + b + "\"\n\n--" + b + "\n" +
               nested + "\n--" + b + "--\n";
   }
   // Mime() writes the Content-Type header itself, so the outermost one is taken apart again: the
   // 14 characters of "Content-Type: " are skipped, the rest up to the blank line is the type and
   // what follows it is the body.
   const size_t split = nested.find("\n\n");
   // Where decoding fails, the expected text says what takes its place. Text that is no base64 is
   // to appear as it was sent. In the broken UTF-8 each bad byte becomes one U+FFFD: two for ff fe
   // and two for the cut sequence e2 82, while the valid c3 a9 before them is kept.
   return {
      { "no boundary", Mime("noboundary", "multipart/mixed", "Readable without boundary\n"),
        "Readable without boundary" },
      { "unclosed", Mime("unclosed", "multipart/mixed; boundary=\"u\"",
                         "--u\nContent-Type: text/plain\n\nUnclosed text\n"),
        "Unclosed text" },
      { "300 nested", Mime("nested", nested.substr(14, split - 14), nested.substr(split + 2)),
        "Deep text" },
      { "empty parts", Mime("empty", "multipart/mixed; boundary=\"e\"",
                            "--e\n\n--e\nContent-Type: text/plain\n\n\n--e\n"
                            "Content-Type: text/plain\n\nAfter empty\n--e--\n"),
        "After empty" },
      { "garbage base64", Mime("garbage", "text/plain",
                               "!!!*** not base64 at all ***\n",
                               "Content-Transfer-Encoding: base64\n"),
        "not base64 at all" },
      { "unknown charset", Mime("charset", "text/plain; charset=x-unknown-zz",
                                "Plain enough to read\n"),
        "Plain enough to read" },
      { "invalid UTF-8", Mime("utf8", "text/plain; charset=UTF-8",
                              "Caf\xc3\xa9 \xff\xfe broken \xe2\x82 end\n",
                              "Content-Transfer-Encoding: 8bit\n"),
        "Caf\xc3\xa9 \xef\xbf\xbd\xef\xbf\xbd broken \xef\xbf\xbd\xef\xbf\xbd end" },
      { "1 MiB header", Mime("bigheader", "text/plain", "Body after the big header\n",
                             "X-Big: " + std::string(1 << 20, 'H') + "\n"),
        "Body after the big header" },
   };
}

// The position in the table is also the position in the mailbox, since the setup seeds it in this
// order. An unknown subject gives the largest size_t, which fails the range check in UidOf().
size_t TableIndex(const std::string& subject)
{
   const std::vector<TableMessage> all = TableMessages();
   for ( size_t n = 0; n < all.size(); n++ )
      if ( subject == all[n].subject )
         return n;
   return size_t(-1);
}

// ----------------------------------------------------------------------------
// stand-ins of the HTML and layout viewers: recorders that take HTML
// ----------------------------------------------------------------------------

class FakeHtmlViewer : public zmtest::RecordingViewer
{
public:
   // A fixed answer that doesn't depend on Abilities().types, so this viewer takes HTML even in a
   // test that leaves the abilities at their defaults.
   bool CanProcess(const wxString& type) const override { return type == "TEXT/HTML"; }
};

// The parameter picks both the name and the kind of viewer made. Two instantiations are two
// classes, each with its own static Make(), which is what registering them under two names needs.
template <bool HTML>
class FakeViewerFactory : public MessageViewerFactory
{
public:
   explicit FakeViewerFactory(ZInterface *zif) : MessageViewerFactory(zif) { }
   wxString GetName() const override { return HTML ? "HtmlViewer" : "LayoutViewer"; }
   wxString GetInterface() const override { return MESSAGEVIEWER_INTERFACE; }
   wxString GetDescription() const override { return GetName(); }
   wxString GetVersion() const override { return "1.00"; }
   void GetZVersion(int *major, int *minor, int *release) const override
   {
      *major = ZMODULE_ZVERSION_MAJOR;
      *minor = ZMODULE_ZVERSION_MINOR;
      *release = ZMODULE_ZVERSION_RELEASE;
   }
   MessageViewer *Create() override
   {
      if ( HTML )
         return new FakeHtmlViewer;
      return new zmtest::RecordingViewer;
   }

   static ZModule *Make(int major, int minor, int, ZInterface *zif, int *err)
   {
      // On a version mismatch no factory is made; the check is given err to report the reason.
      if ( !ZModule_CheckZVersion(major, minor, err) )
         return nullptr;
      return new FakeViewerFactory(zif);
   }
};

// questions that run something of the test's while they are open
class HookUI : public zmtest::ScriptedUI
{
public:
   // Runs for one question only. A test has to set it again to hook a second one.
   std::function<void()> onYesNo;

   bool YesNo(const wxString& question, wxWindow *parent, const wxString& title, int flags,
              const ZMsgBoxName& box, const wxString& folder) override
   {
      if ( onYesNo )
      {
         // Cleared before the call because the hook may run the event loop, and a question coming
         // up in there must not start it again. The local copy keeps the function alive while it
         // runs, as the member is already empty by then. The base class gets the question only
         // afterwards, so the answer is given after everything the hook did.
         auto hook = onYesNo;
         onYesNo = nullptr;
         hook();
      }
      return ScriptedUI::YesNo(question, parent, title, flags, box, folder);
   }
};

// mail comes with CR LF, the cases are written with LF
wxString Lf(wxString s)
{
   s.Replace("\r\n", "\n");
   return s;
}

// The whole record in one string, added to failed expectations so that the log shows what the
// viewer got instead.
wxString Joined()
{
   wxString all;
   for ( const wxString& c : ViewerCalls() )
      all << Lf(c) << '\n';
   return all;
}

// Compares the whole call, including the LF at the end of a text: "Text:Only plain." without it
// would not match.
bool HasCall(const wxString& call)
{
   for ( const wxString& c : ViewerCalls() )
      if ( Lf(c) == call )
         return true;
   return false;
}

// For calls whose rest is long or not known exactly. With a bare kind such as "Raw:" it tells
// whether there was any call of that kind.
bool HasCallStarting(const wxString& prefix)
{
   for ( const wxString& c : ViewerCalls() )
      if ( Lf(c).StartsWith(prefix) )
         return true;
   return false;
}

wxString StatusOf(wxFrame *frame)
{
   wxStatusBar *bar = frame->GetStatusBar();
   // Without a status bar the text is empty, so a test fails on its comparison and not on a null
   // pointer.
   return bar ? bar->GetStatusText(0) : wxString();
}

} // anonymous namespace

// Fixture whose tests share one server, one running application and its profiles. Creating a
// ViewHarness opens a folder with a view on it, Show() displays a message and the recorded calls
// tell what the viewer was given. A profile entry written by one test would be seen by the next,
// so each test puts back what it wrote.
class MessageViewMimeTest : public ::testing::Test
{
protected:
   // The order matters: the mailboxes must be filled before a folder is opened, and the
   // configuration and the files of the home directory are in place before the application starts.
   // An assertion failing here leaves the rest of the setup undone.
   static void SetUpTestSuite()
   {
      zmtest::Dovecot& d = zmtest::Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.AddUser(gs_user, gs_password));
      ASSERT_TRUE(d.AddUser(gs_popUser, gs_password));
      ASSERT_TRUE(zmtest::GpgKeys::Shared().Ok()) << zmtest::GpgKeys::Shared().Error();

      std::vector<std::string> table;
      for ( const TableMessage& m : TableMessages() )
         table.push_back(Mime(m.subject, m.type, m.body));
      ASSERT_TRUE(d.SeedMbox(gs_user, "Table", table));

      // 2050 lines of 98 characters and CR LF: 200 KiB as IMAP counts it
      std::string big;
      // The letter changes from line to line, starting with 97 times 'a'. That is why the tests
      // look for "Text:aaaa" to see whether this part was shown.
      for ( int n = 0; n < 2050; n++ )
         big += std::string(97, 'a' + n % 26) + ".\n";
      // Multipart() adds the line end before the boundary, so the text must not bring its own. The
      // POP3 message below has no boundary after it and gets the LF back.
      big.pop_back();
      const std::string bigPart = "Content-Type: text/plain\n\n" + big;
      const std::string imagePart = "Content-Type: image/png\nContent-Transfer-Encoding: base64\n\n";
      // The tests address these by position: 0 the big text, 1 the image of exactly the limit, 2
      // the image one byte above it, 3 the small message.
      ASSERT_TRUE(d.SeedMbox(gs_user, "Big", std::vector<std::string>{
         Mime("bigpart", Multipart("mixed", { "Content-Type: text/plain\n\nsmall first\n",
                                              bigPart }), ""),
         Mime("image100", Multipart("mixed", { imagePart + ImageBody(0) }), ""),
         Mime("image100plus", Multipart("mixed", { imagePart + ImageBody(1) }), ""),
         Mime("small", "text/plain", "A small one.\n"),
      }));

      // Again used by position: the small one is shown first, then the big one is refused.
      ASSERT_TRUE(d.SeedMbox(gs_popUser, "INBOX", std::vector<std::string>{
         Mime("popsmall", "text/plain", "Small by POP3.\n"),
         Mime("popbig", "text/plain", big + "\n"),
      }));

      gs_session = new zmtest::AppSession;
      zmtest::AppSession& s = *gs_session;
      zmtest::ConfigFixture& c = s.Config();
      const std::string host = d.Host() + ":" + std::to_string(d.ImapPort());
      // The name serves as folder, profile and mailbox name at once.
      for ( const char *name : { "Table", "Big" } )
      {
         c.ImapFolder(name, host, name, gs_user, gs_password);
         c.Set(std::string("/Profiles/") + name, "MsgViewer", "RecordingViewer");
      }
      c.Set("/Profiles/Pop", "Type", 2L);
      c.Set("/Profiles/Pop", "Pop3Host", d.Host() + ":" + std::to_string(d.Pop3Port()));
      c.Set("/Profiles/Pop", "Login", gs_popUser);
      // The profile keeps the password in the form strutil_encrypt() makes, so the plain one can't
      // be written here.
      c.Set("/Profiles/Pop", "Password",
            std::string(strutil_encrypt(wxString::FromUTF8(gs_password)).utf8_str()));
      c.Set("/Profiles/Pop", "MsgViewer", "RecordingViewer");
      c.Set("/Profiles/Pop", "UseSSL", 0L);
      // With only the subject shown by default, a "Name:From" call can come only from a test that
      // changed this setting.
      c.SetGlobal("MsgViewHeaders", "Subject:");
      // In KiB: the "threshold of 100 KiB" in the questions is this value.
      c.SetGlobal("MaxMsgSize", 100L);
      c.SetGlobal("NewMailPlaySound", 0L);
      // The viewer stays the configured one unless a test turns the automatic choice on.
      c.SetGlobal("AutoViewer", 0L);
      c.SetGlobal("CollectAtStartup", 0L);
      c.SetGlobal("PGPCommand", zmtest::GpgKeys::Shared().Command());

      // jpg is an image to this user's MIME database
      const std::string home = s.Dir().Path() + "/home";
      // Creates the home directory as well as mail in it; both the mbox and .mime.types written
      // below need them to exist.
      std::filesystem::create_directories(home + "/mail");
      std::vector<std::string> hostile;
      for ( const HostileMessage& m : HostileMessages() )
         hostile.push_back(m.message);
      ASSERT_TRUE(zmtest::WriteMbox(home + "/mail/Hostile", hostile));
      c.MboxFolder("Hostile", home + "/mail/Hostile");
      // This folder uses the text viewer and not the recorder, because its test reads the text
      // control the user would see.
      c.Set("/Profiles/Hostile", "MsgViewer", "TextViewer");
      std::ofstream(home + "/.mime.types") << "image/jpeg jpg jpeg\n";

      ZModule::UnloadAll();
      // Asking for these two names now gives viewers that record their calls, so no test depends
      // on a real HTML viewer.
      ZModule_SetBuiltinCreateFunc("HtmlViewer", &FakeViewerFactory<true>::Make);
      ZModule_SetBuiltinCreateFunc("LayoutViewer", &FakeViewerFactory<false>::Make);

      zmtest::AppOptions options;
      options.home = home;
      ASSERT_TRUE(s.Start(options)) << s.AllLogged();
      // The folders are configured with this viewer, so it must be registered before the first
      // test opens one of them.
      zmtest::RecordingViewerFactory::Register();
   }

   static void TearDownTestSuite()
   {
      delete gs_session;
      gs_session = nullptr;
   }

   void SetUp() override
   {
      zmtest::Abilities() = zmtest::ViewerAbilities();
      // The decryption test leaves a hook that refers to one of its local variables. It must be
      // gone before another test shows a message.
      zmtest::OnRawContents() = nullptr;
      Session().UI().ClearCalls();
   }

   zmtest::AppSession& Session() { return *gs_session; }

   // Relies on the harness listing UIDs in mailbox order. A subject not in the table, or a listing
   // that is too short, gives UID_ILLEGAL.
   static UIdType UidOf(ViewHarness& h, const std::string& subject)
   {
      const size_t n = TableIndex(subject);
      const UIdArray uids = h.Uids();
      return n < uids.size() ? uids[n] : UID_ILLEGAL;
   }
};

// ----------------------------------------------------------------------------
// structures
// ----------------------------------------------------------------------------

TEST_F(MessageViewMimeTest, EachStructureReachesTheViewerAsItShould)
{
   const struct
   {
      const char *subject;
      std::vector<wxString> htmlTypes;   // what the viewer takes besides text
      // Beginnings of calls, not whole ones. An absent "Raw:" therefore means that no HTML was
      // passed at all, whatever its text.
      std::vector<wxString> present, absent;
   } cases[] =
   {
      { "alternative", { },
        { "Text:The plain one.\n" }, { "Raw:" } },
      { "alternative", { "TEXT/HTML" },
        { "Raw:<p>The <b>HTML</b> one.</p>\n" }, { "Text:The plain one.\n" } },
      // the start part (the first) is shown, the others are kept by name
      { "related", { "TEXT/HTML" },
        { "Raw:<p>The <b>HTML</b> one.</p>\n" }, { "Text:bare\n", "Attachment:" } },
      // a protocol in the wrong case is no signature: the parts as they are
      { "signedcase", { },
        { "Text:The plain one.\n", "Attachment:APPLICATION/PGP-SIGNATURE, 5 bytes" },
        { "Clickable:" } },
      // an attached text is an item; a named inline one is text
      { "attached", { },
        { "Attachment:a.txt : TEXT/PLAIN, 2 lines", "Text:inline named\n" },
        { "Text:line one" } },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.subject);
      // Set before the message is shown, since it decides which alternative is taken: the same
      // message gives its plain part with no types and its HTML part with TEXT/HTML.
      zmtest::Abilities().types = c.htmlTypes;
      ViewHarness h(Session(), "Table");
      ASSERT_TRUE(h.Ok());
      ASSERT_TRUE(h.Show(UidOf(h, c.subject), 15000)) << Session().AllLogged();
      for ( const wxString& p : c.present )
         EXPECT_TRUE(HasCallStarting(p)) << p << "\n" << Joined();
      for ( const wxString& a : c.absent )
         EXPECT_FALSE(HasCallStarting(a)) << a << "\n" << Joined();
   }
}

TEST_F(MessageViewMimeTest, RelatedPartsAreStoredByContentIdWithoutBrackets)
{
   zmtest::Abilities().types = { "TEXT/HTML" };
   ViewHarness h(Session(), "Table");
   ASSERT_TRUE(h.Ok());
   ASSERT_TRUE(h.Show(UidOf(h, "related"), 15000));

   const wxArrayString names = h.view->GetMIMEPartNames();
   // The HTML part is the start part and has no name, and the part whose Content-ID has no blank
   // after the colon gets none either. That leaves two of the four. What precedes the slash in a
   // name is the view's own, so only the ends are compared.
   ASSERT_EQ(names.size(), 2u) << wxJoin(names, ' ');
   EXPECT_TRUE(names[0].EndsWith("/img1@x")) << names[0];
   EXPECT_TRUE(names[1].EndsWith("/bare@x")) << names[1];

   // served under the view's own location, decoded
   wxFileSystem fs;
   // Asked for with the brackets, as a header has them, although the stored name has none: both
   // spellings have to lead to the same part.
   std::unique_ptr<wxFSFile> file(fs.OpenFile(h.view->GetMIMEPartLocation("<img1@x>")));
   ASSERT_TRUE(file);
   char buf[16] = { 0 };
   // One byte less than the buffer is read, so the zero at its end always closes the string.
   file->GetStream()->Read(buf, sizeof(buf) - 1);
   EXPECT_STREQ(buf, "hello");
   std::unique_ptr<wxFSFile> none(fs.OpenFile(h.view->GetMIMEPartLocation("nospace@x")));
   EXPECT_FALSE(none);
}

TEST_F(MessageViewMimeTest, TwoViewsOfOneMessageKeepTheirOwnParts)
{
   zmtest::Abilities().types = { "TEXT/HTML" };
   ViewHarness preview(Session(), "Table");
   ViewHarness frame(Session(), "Table");
   ASSERT_TRUE(preview.Ok() && frame.Ok());
   const UIdType uid = UidOf(preview, "related");
   ASSERT_TRUE(preview.Show(uid, 15000));
   ASSERT_TRUE(frame.Show(uid, 15000));
   // The text looked for is the complaint about storing a part under a name that is taken, which
   // would happen if both views used the bare Content-ID.
   EXPECT_FALSE(Session().Logged("already contains")) << Session().AllLogged();

   wxFileSystem fs;
   // Kept as a string, so that the same place can be tried again after the other view was cleared.
   const wxString location = preview.view->GetMIMEPartLocation("img1@x");
   EXPECT_NE(location, frame.view->GetMIMEPartLocation("img1@x"));

   // clearing the frame's view leaves the preview's parts where they were
   frame.view->ShowMessage(UID_ILLEGAL);
   EXPECT_TRUE(frame.view->GetMIMEPartNames().empty());
   EXPECT_TRUE(std::unique_ptr<wxFSFile>(fs.OpenFile(location)));

   // redisplays replace the names, and only the current ones remain
   const wxArrayString first = preview.view->GetMIMEPartNames();
   // Even turns show the plain message and odd ones the related one. The last turn is n = 9, so
   // the view ends on the related message and must have the same names as at the start.
   for ( int n = 0; n < 10; n++ )
   {
      ASSERT_TRUE(preview.Show(UidOf(preview, n % 2 ? "related" : "plainonly"), 15000));
   }
   EXPECT_EQ(preview.view->GetMIMEPartNames(), first);
   ASSERT_TRUE(preview.Show(UidOf(preview, "plainonly"), 15000));
   EXPECT_TRUE(preview.view->GetMIMEPartNames().empty());
   // The names were saved while the parts were there; opening them now shows that the data went
   // too and not only the list of names.
   for ( const wxString& name : first )
      EXPECT_FALSE(std::unique_ptr<wxFSFile>(fs.OpenFile("cid:" + name))) << name;
   EXPECT_FALSE(Session().Logged("already contains")) << Session().AllLogged();
}

TEST_F(MessageViewMimeTest, AnOctetStreamNamedJpgIsAnImageToTheMimeDatabase)
{
   // The message is sent as APPLICATION/OCTET-STREAM, and only its name x.jpg together with the
   // .mime.types of the setup makes it an image. Its data is the 5 bytes "hello", which can't be
   // loaded as one.
   zmtest::Abilities().inlineImages = true;
   ViewHarness h(Session(), "Table");
   ASSERT_TRUE(h.Ok());
   h.asmf->GetProfile()->writeEntry("InlineGraphicsSize", -1L);
   ASSERT_TRUE(h.Show(UidOf(h, "jpeg"), 15000));
   // treated as an image: not an image after all, so its item is shown, with
   // the size of the data it fetched
   EXPECT_TRUE(HasCall("Attachment:x.jpg : APPLICATION/OCTET-STREAM, 5 bytes")) << Joined();
   h.asmf->GetProfile()->DeleteEntry("InlineGraphicsSize");
}

TEST_F(MessageViewMimeTest, DecryptionThroughTheEngineShowsTheInnerEntityOrTheFailure)
{
   bool loadOutside = true;
   zmtest::OnRawContents() = [&](MessageView *v) { loadOutside = v->MayLoadExternalImages(); };

   ViewHarness h(Session(), "Table");
   ASSERT_TRUE(h.Ok());
   ASSERT_TRUE(h.Show(UidOf(h, "encrypted"), 15000));
   // The encrypted data is an entity with a header of its own. Its Content-Type line is parsed and
   // not shown, so the text is the body alone.
   EXPECT_TRUE(HasCall("Text:The secret text.\n")) << Joined();
   EXPECT_TRUE(HasCall("Clickable:Decrypted PGP message")) << Joined();
   EXPECT_FALSE(HasCallStarting("Attachment:")) << Joined();
   // Asked after the display is complete: a message with decrypted content must not fetch pictures
   // from outside at a later time either.
   EXPECT_FALSE(h.view->MayLoadExternalImages());

   ASSERT_TRUE(h.Show(UidOf(h, "encryptedbad"), 15000));
   EXPECT_TRUE(Session().Logged("Decrypting the PGP message failed.")) << Session().AllLogged();
   EXPECT_TRUE(HasCall("Clickable:Encrypted PGP message")) << Joined();
   // only the blank lines around the item: the encrypted text is not shown
   EXPECT_FALSE(HasCallStarting("Text:-----BEGIN")) << Joined();
   EXPECT_FALSE(HasCallStarting("Attachment:")) << Joined();
}

// ----------------------------------------------------------------------------
// size questions
// ----------------------------------------------------------------------------

TEST_F(MessageViewMimeTest, ABigImapPartIsAskedAboutAndNoShowsNothingForIt)
{
   ViewHarness h(Session(), "Big");
   ASSERT_TRUE(h.Ok());
   // Given in advance, because the question comes up while Show() is running.
   Session().UI().AnswerNo();
   ASSERT_TRUE(h.Show(h.Uids().at(0), 15000));

   const std::vector<zmtest::UICall>& calls = Session().UI().Calls();
   // One question for two parts: the small first part is under the limit and shown without asking.
   // The big one is 2050 * 100 - 2 = 204998 bytes, which divided by 1024 gives the 200 KiB in the
   // text.
   ASSERT_EQ(calls.size(), 1u);
   EXPECT_EQ(calls[0].text,
             "The selected message part is 200 KiB long which is more than the current "
             "threshold of 100 KiB for inline display.\n\nDo you still want to download it "
             "and show it inline?");
   EXPECT_EQ(calls[0].title, "Please choose");
   EXPECT_TRUE(HasCall("Text:small first\n")) << Joined();
   EXPECT_FALSE(HasCallStarting("Text:aaaa")) << Joined();

   // yes shows it
   Session().UI().ClearCalls();
   Session().UI().AnswerYes();
   // Displays the same message again and so asks again; the earlier no isn't remembered.
   h.view->Update();
   EXPECT_TRUE(HasCallStarting("Text:aaaa")) << Joined();
}

TEST_F(MessageViewMimeTest, AnImageOfTheLimitInlinesAndOneByteMoreAsks)
{
   zmtest::Abilities().inlineImages = true;
   ViewHarness h(Session(), "Big");
   ASSERT_TRUE(h.Ok());
   h.asmf->GetProfile()->writeEntry("InlineGraphicsSize", 100L);

   // The limit is compared with the size as sent, 102400 bytes, which equals 100 KiB and is still
   // allowed. The call reports the decoded 74400 bytes.
   ASSERT_TRUE(h.Show(h.Uids().at(1), 15000));
   EXPECT_TRUE(Session().UI().Calls().empty());
   EXPECT_TRUE(HasCallStarting("Image:4x3 IMAGE/PNG, 74400 bytes")) << Joined();

   Session().UI().AnswerNo();
   // This image has the same decoded length and one blank more in its base64, 102401 bytes as
   // sent. That byte alone brings up the question.
   ASSERT_TRUE(h.Show(h.Uids().at(2), 15000));
   const std::vector<zmtest::UICall>& calls = Session().UI().Calls();
   ASSERT_EQ(calls.size(), 1u);
   EXPECT_EQ(calls[0].box, "GfxNotInlined");
   EXPECT_TRUE(calls[0].flags & ZDlg_NoDefault);
   EXPECT_TRUE(calls[0].text.Contains("100")) << calls[0].text;
   // not fetched: its size reckoned from the one as sent
   EXPECT_TRUE(HasCallStarting("Attachment:IMAGE/PNG, about ")) << Joined();
   h.asmf->GetProfile()->DeleteEntry("InlineGraphicsSize");
}

TEST_F(MessageViewMimeTest, AWholePop3MessageIsAskedAboutAndNoKeepsThePreviousOne)
{
   ViewHarness h(Session(), "Pop");
   ASSERT_TRUE(h.Ok()) << Session().AllLogged();
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 2u);
   ASSERT_TRUE(h.Show(uids[0], 15000));
   ASSERT_TRUE(HasCall("Text:Small by POP3.\n")) << Joined();
   // A copy, compared later with the record after the refusal: nothing may be cleared or drawn for
   // a message that was turned down.
   const std::vector<wxString> before = ViewerCalls();

   Session().UI().AnswerNo();
   h.view->ShowMessage(uids[1]);
   // Waits for the question and not for the message, because after a no the new message isn't
   // displayed.
   ASSERT_TRUE(Session().WaitUntil([&] { return !Session().UI().Calls().empty(); }, 15000));
   // Leaves time for a wrong redraw to happen before the record is compared.
   Session().Settle();
   const std::vector<zmtest::UICall>& calls = Session().UI().Calls();
   ASSERT_EQ(calls.size(), 1u);
   // Only the first digit is checked, as the size of a whole message includes its headers.
   EXPECT_TRUE(calls[0].text.StartsWith("The selected message is 2")) << calls[0].text;
   EXPECT_EQ(ViewerCalls(), before);
   EXPECT_EQ(h.view->GetUId(), uids[0]);
}

TEST_F(MessageViewMimeTest, WhatArrivesDuringAQuestionWaitsAndTheNewestWins)
{
   ViewHarness h(Session(), "Big");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   HookUI ui;
   // Stays -1 if the hook never runs, so the later comparison with 0 also proves that the question
   // was asked.
   int shownDuring = -1;
   // While the question is open another message is requested and an option changes, then events
   // run for a while. Both have to wait: the show count must not move in that time.
   ui.onYesNo = [&]
   {
      const unsigned long count = h.view->GetShowCount();
      h.view->ShowMessage(uids[3]);
      Profile *p = h.asmf->GetProfile();
      // Written before the event is sent, since receivers of the event read the profile.
      p->writeEntry("MsgViewHeaders", "Subject:From:");
      ZEventManager::Dispatch(new ZEventOptionsChangeData(p, ZEventOptionsChangeData::Ok));
      Session().RunFor(300);
      shownDuring = int(h.view->GetShowCount() - count);
   };
   ui.AnswerNo();

   const unsigned long before = h.view->GetShowCount();
   h.view->ShowMessage(uids[0]);
   // Both conditions are needed: the UID tells which message the view is on, the recorded text
   // that it was drawn.
   ASSERT_TRUE(Session().WaitUntil([&] { return h.view->GetUId() == uids[3] &&
                                                HasCall("Text:A small one.\n"); }, 15000))
      << Joined();
   EXPECT_EQ(shownDuring, 0);
   EXPECT_GT(h.view->GetShowCount(), before);
   // The option changed during the question was not lost: the display that came afterwards already
   // used it.
   EXPECT_TRUE(HasCall("Name:From")) << Joined();
   h.asmf->GetProfile()->DeleteEntry("MsgViewHeaders");
}

TEST_F(MessageViewMimeTest, AViewDeletedDuringAQuestionCrashesNothing)
{
   // On the heap, so that the moment of its end can be chosen: after the pending events were
   // handled and before the test returns.
   auto *h = new ViewHarness(Session(), "Big");
   ASSERT_TRUE(h->Ok());
   const UIdType uid = h->Uids().at(0);
   HookUI ui;
   // The harness gets a new view at once, so its pointer never refers to the deleted one when the
   // harness itself is destroyed.
   ui.onYesNo = [&] { delete h->view; h->view = MessageView::Create(h->frame); };
   // With a yes the code that asked would go on to show the part, which is the path on which a
   // deleted view matters most.
   ui.AnswerYes();
   h->view->ShowMessage(uid);
   // HookUI passes the question on only after its hook, so a recorded call means that the view has
   // already been replaced.
   ASSERT_TRUE(Session().WaitUntil([&] { return !ui.Calls().empty(); }, 15000));
   Session().Settle();
   delete h;
}

// ----------------------------------------------------------------------------
// viewers and settings
// ----------------------------------------------------------------------------

TEST_F(MessageViewMimeTest, HtmlOnlyMailSwitchesToTheHtmlViewerAndPlainMailBack)
{
   ViewHarness h(Session(), "Table");
   ASSERT_TRUE(h.Ok());
   Profile *p = h.asmf->GetProfile();
   p->writeEntry("AutoViewer", 1L);
   p->writeEntry("AllowHTML", 1L);
   // Makes the view read the entries just written; no options event is sent here.
   ASSERT_TRUE(h.view->UpdateProfileValues());

   ASSERT_TRUE(h.Show(UidOf(h, "htmlonly"), 15000));
   EXPECT_EQ(h.view->GetViewerName(), "HtmlViewer");
   // Checks the object in use as well as the name, as the two could disagree.
   EXPECT_NE(dynamic_cast<FakeHtmlViewer *>(h.view->GetViewer()), nullptr);
   EXPECT_TRUE(HasCall("Raw:<p>Only <i>HTML</i>.</p>\n")) << Joined();

   ASSERT_TRUE(h.Show(UidOf(h, "plainonly"), 15000));
   EXPECT_EQ(h.view->GetViewerName(), "RecordingViewer");
   EXPECT_TRUE(HasCall("Text:Only plain.\n")) << Joined();

   // both alternatives: the configured viewer stays
   ASSERT_TRUE(h.Show(UidOf(h, "alternative"), 15000));
   EXPECT_EQ(h.view->GetViewerName(), "RecordingViewer");

   p->DeleteEntry("AutoViewer");
   p->DeleteEntry("AllowHTML");
}

TEST_F(MessageViewMimeTest, AMissingConfiguredViewerFallsBackAndKeepsItsName)
{
   ViewHarness h(Session(), "Table");
   ASSERT_TRUE(h.Ok());
   Profile *p = h.asmf->GetProfile();
   p->writeEntry("MsgViewer", "NoSuchViewer");
   ASSERT_TRUE(h.view->UpdateProfileValues());

   wxArrayString names, descs;
   ASSERT_GT(MessageView::GetAllAvailableViewers(&names, &descs), 0u);
   wxString first;
   // The expected replacement is the first available viewer. The missing name is skipped in case
   // the list contains it.
   for ( const wxString& n : names )
   {
      if ( n == "NoSuchViewer" )
         continue;
      first = n;
      break;
   }
   EXPECT_TRUE(Session().Logged("Failed to load the configured message viewer 'NoSuchViewer'."
                                "\n\nReverting to the available message viewer '" + first +
                                "'.")) << Session().AllLogged();
   EXPECT_EQ(h.view->GetViewerName(), first);
   // The viewer in use and the configured one are told apart: the replacement must not overwrite
   // the user's choice.
   EXPECT_EQ(h.view->GetProfileValues().msgViewer, "NoSuchViewer");
   // Written back and not deleted, because the folder had this value of its own from the setup.
   p->writeEntry("MsgViewer", "RecordingViewer");
}

TEST_F(MessageViewMimeTest, OptionsChangesOfParentsRedrawAndOthersDoNot)
{
   ViewHarness h(Session(), "Table");
   ASSERT_TRUE(h.Ok());
   ASSERT_TRUE(h.Show(UidOf(h, "plainonly"), 15000));
   Profile *global = zApp->GetProfile();
   ZFolder_obj other(ZFolder::Get("Big"));
   ASSERT_TRUE(other);
   // This pointer holds a reference, which the DecRef() at the end of the test gives back.
   Profile *otherProfile = other->GetProfile();

   // The order counts: the last case sets the global value back to 0 and is a change only because
   // the first one made it 1. The folder "Big" is not a parent of the one shown, so its event must
   // not redraw. AutoCollect belongs to the shown folder but doesn't affect the display.
   const struct
   {
      Profile *where;
      const char *key;
      long value;
      bool redraws;
   } cases[] =
   {
      { global, "ShowHeaders", 1, true },
      { otherProfile, "ShowHeaders", 0, false },
      { h.asmf->GetProfile(), "AutoCollect", 2, false },
      { global, "ShowHeaders", 0, true },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.key);
      // Taken before the write, as the redraw may come during the dispatch. The pause at the end
      // of each turn keeps a late redraw from being counted for the next case.
      const unsigned long count = h.view->GetShowCount();
      c.where->writeEntry(c.key, c.value);
      ZEventManager::Dispatch(new ZEventOptionsChangeData(c.where,
                                                          ZEventOptionsChangeData::Apply));
      if ( c.redraws )
         EXPECT_TRUE(Session().WaitUntil([&] { return h.view->GetShowCount() > count; },
                                         10000));
      else
         EXPECT_EQ(h.view->GetShowCount(), count);
      // the message fetched again arrives too
      Session().RunFor(500);
   }
   // No redraw doesn't mean the event was ignored: the new value has been read.
   EXPECT_EQ(h.view->GetProfileValues().autocollect, 2);
   h.asmf->GetProfile()->DeleteEntry("AutoCollect");
   otherProfile->DeleteEntry("ShowHeaders");
   global->DeleteEntry("ShowHeaders");
   otherProfile->DecRef();
}

TEST_F(MessageViewMimeTest, EveryCommandOfTheTableIsHandled)
{
   ViewHarness h(Session(), "Table");
   ASSERT_TRUE(h.Ok());
   Profile *p = h.asmf->GetProfile();

   // without a message shown nothing changes, yet every id is the view's
   const long headers = p->readEntry("ShowHeaders", 0L);
   // Among them are 232, which toggles the headers, and 165, which asks for a text to find. With
   // no message they report success but must neither write the profile nor ask anything.
   const std::vector<int> quiet = { 160, 163, 165, 166, 232 };
   for ( int id : quiet )
      EXPECT_TRUE(h.view->DoMenuCommand(id)) << id;
   EXPECT_EQ(p->readEntry("ShowHeaders", 0L), headers);
   EXPECT_TRUE(Session().UI().Calls().empty());
   // A false result leaves the command to others. 258 is the id just below the range tried at the
   // end of this test.
   EXPECT_FALSE(h.view->DoMenuCommand(161));
   EXPECT_FALSE(h.view->DoMenuCommand(10103));
   EXPECT_FALSE(h.view->DoMenuCommand(258));

   ASSERT_TRUE(h.Show(UidOf(h, "plainonly"), 15000));
   const unsigned long count = h.view->GetShowCount();
   EXPECT_TRUE(h.view->DoMenuCommand(232));
   // The command writes the opposite of the current value and redraws before it returns, so the
   // count can be checked right away. Running it twice brings back the value from the start.
   EXPECT_EQ(p->readEntry("ShowHeaders", 0L), !headers);
   EXPECT_GT(h.view->GetShowCount(), count);
   EXPECT_TRUE(h.view->DoMenuCommand(232));
   EXPECT_EQ(p->readEntry("ShowHeaders", 0L), headers);
   p->DeleteEntry("ShowHeaders");

   // the recorder finds nothing
   Session().UI().AnswerText("needle");
   EXPECT_TRUE(h.view->DoMenuCommand(165));
   EXPECT_EQ(StatusOf(h.frame), "'needle' not found");
   // Repeats the search without asking for the text again, and a failure has a message different
   // from that of a first search.
   EXPECT_TRUE(h.view->DoMenuCommand(166));
   EXPECT_EQ(StatusOf(h.frame), "No more matches");

   // the Language menu's ids and the help
   for ( int id = 259; id <= 291; id++ )
      EXPECT_TRUE(h.view->DoMenuCommand(id)) << id;
   EXPECT_TRUE(h.view->DoMenuCommand(259));
}

// ----------------------------------------------------------------------------
// X-Face pictures
// ----------------------------------------------------------------------------

TEST_F(MessageViewMimeTest, PictureFilesBecomeFacesWithTheThresholdOf382)
{
   zmtest::ScratchDir dir("xfacepic");
   // Neither square nor 48 pixels wide, so the picture has to be scaled before it can become a
   // face.
   wxImage image(100, 60);
   // The sum of the three colours decides: 128 + 127 + 128 = 383 for the whole picture, then the
   // left half is painted over with 127 + 127 + 128 = 382. One step of one colour separates white
   // from black.
   image.SetRGB(wxRect(0, 0, 100, 60), 128, 127, 128);
   image.SetRGB(wxRect(0, 0, 50, 60), 127, 127, 128);
   const std::string file = dir.File("face.png");
   ASSERT_TRUE(image.SaveFile(file, wxBITMAP_TYPE_PNG));

   wxString data;
   ASSERT_TRUE(XFace_LoadImageData(file, &data));
   XFace face;
   ASSERT_TRUE(face.CreateFromFile(file));
   XFace back;
   // Goes through the header line and back, so the pixels checked below have been encoded and
   // decoded as they would be in a mail.
   ASSERT_TRUE(back.CreateFromXFace(face.GetHeaderLine().mb_str(wxConvISO8859_1)));
   char **xpm = nullptr;
   ASSERT_TRUE(back.CreateXpm(&xpm));
   // scaled to 48: the left half (sum 382) black, the right (383) white
   const std::string row = xpm[3 + 20];
   XFace::FreeXpm(xpm);
   EXPECT_EQ(row.substr(2, 20), std::string(20, '#'));
   EXPECT_EQ(row.substr(26, 20), std::string(20, '.'));
}

TEST_F(MessageViewMimeTest, WithoutAnyPictureThereIsNoFaceAndADefaultOfAnySizeIsScaled)
{
   // the default picture is looked for in this directory alone
   ASSERT_FALSE(wxFileExists(zApp->GetDataDir() + "/icons/xface.xpm"));
   ASSERT_FALSE(wxFileExists(zApp->GetLocalDir() + "/icons/xface.xpm"));
   zmtest::ScratchDir dir("xfaceicons");
   const std::string icons = dir.Path();
   // The directory is still empty, so the first attempts find neither the file nor a default.
   zApp->GetProfile()->writeEntry("IconDirectory", wxString(icons));

   wxString data;
   EXPECT_FALSE(XFace_LoadImageData("/nonexistent/face.png", &data));
   EXPECT_FALSE(XFace().CreateFromFile("/nonexistent/face.png"));

   wxImage big(60, 60);
   big.SetRGB(wxRect(0, 0, 60, 60), 0, 0, 0);
   // PNG data under the name: the toolkit's XPM reader trips the address checker
   ASSERT_TRUE(big.SaveFile(icons + "/xface.xpm", wxBITMAP_TYPE_PNG));
   // The same missing file as before, but now the default is found and used in its place.
   ASSERT_TRUE(XFace_LoadImageData("/nonexistent/face.png", &data));
   EXPECT_EQ(data.length(), 1056u);
   XFace face;
   // An empty name leads to the default as well.
   EXPECT_TRUE(face.CreateFromFile(wxString()));
   zApp->GetProfile()->DeleteEntry("IconDirectory");
}

// ----------------------------------------------------------------------------
// hostile messages
// ----------------------------------------------------------------------------

TEST_F(MessageViewMimeTest, HostileStructuresStillShowTheirReadableText)
{
   // an unknown charset is not asked about here: there is nobody to answer
   struct QuietMapper : public wxFontMapper
   {
      // Ignores what the caller wants and passes false for the interactive argument, which keeps
      // the mapper from opening a dialog that would block the test.
      wxFontEncoding CharsetToEncoding(const wxString& charset, bool) override
         { return wxFontMapper::CharsetToEncoding(charset, false); }
   };
   // Set() returns the previous mapper and leaves it to the caller to delete; the new one belongs
   // to the toolkit from here on.
   delete wxFontMapper::Set(new QuietMapper);
   ViewHarness h(Session(), "Hostile");
   ASSERT_TRUE(h.Ok());
   const std::vector<HostileMessage> cases = HostileMessages();
   const UIdArray uids = h.Uids();
   // The cases are matched to the messages by position, so a message lost or split when the
   // mailbox is read must stop the test here.
   ASSERT_EQ(uids.size(), cases.size());
   for ( size_t n = 0; n < cases.size(); n++ )
   {
      SCOPED_TRACE(cases[n].what);
      ASSERT_TRUE(h.Show(uids[n], 15000));
      // Looked up again for each message, so no pointer is kept to a control that a new display
      // might have replaced.
      wxTextCtrl *text = zmtest::FindByName<wxTextCtrl>("text", h.frame);
      ASSERT_TRUE(text);
      EXPECT_TRUE(text->GetValue().Contains(wxString::FromUTF8(cases[n].readable)))
         << text->GetValue();
   }
}
