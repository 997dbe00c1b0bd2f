// The HTML viewer: the exact page it builds, the names of its pictures, what
// the page may load (counted at a loopback web server and at the file
// system), related pictures in two views of one message, and links clicked
// and hovered with the mouse.
#include "MsgViewTestUtil.h"

#include "GpgKeys.h"
#include "Profile.h"
#include "TestSupport.h"

#include "../../../src/modules/viewers/HtmlViewer.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/frame.h>
#include <wx/regex.h>
#include <wx/html/htmlcell.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

using zmtest::GpgKeys;
using zmtest::ViewHarness;

namespace
{

// Writes one mailbox with web, local, related, linked and encrypted content, shows its messages in
// real views, and checks the page text and what was fetched or opened. Loading is measured outside
// the viewer: the web server logs requested paths, gs_counter keeps locations opened through
// wxFileSystem, and a script standing in as the browser writes down its arguments. Session, server
// and mailbox are made once for the suite, so tests reset the logs they read and delete the
// profile entries they wrote. Tests pick messages by position, which ties them to the order of the
// list in SetUpTestSuite.
zmtest::AppSession *gs_session = nullptr;

// The memory file system, which also serves the "cid" names, counting the
// locations the page opens; it comes before the program's handlers.
class CountingFSHandler : public wxMemoryFSHandler
{
public:
   // The protocol is the part before the colon, so "memory:x.png" gives "memory". Other protocols
   // are left to the handlers behind this one.
   bool CanOpen(const wxString& location) override
   {
      const wxString p = GetProtocol(location);
      return p == "memory" || p == "cid";
   }
   wxFSFile *OpenFile(wxFileSystem& fs, const wxString& location) override
   {
      // Noted before the lookup, so an attempt that finds nothing counts too. The base class keeps
      // its files in a table common to all memory handlers, so pictures added elsewhere are found
      // through this one.
      opened.push_back(location);
      return wxMemoryFSHandler::OpenFile(fs, location);
   }

   std::vector<wxString> opened;
};
CountingFSHandler *gs_counter = nullptr;

// A web server on the loopback that answers every GET with a small PNG and
// writes its path to a log; stopped by the test, else after ten minutes.
class CountingWebServer
{
public:
   // Writes the script, starts it in a child process and waits for its port. Url() gives usable
   // addresses only after this has returned true.
   bool Start(const std::string& dir)
   {
      m_log = dir + "/web.log";
      const std::string script = dir + "/web.py";
      // The temporary stream closes at the end of this statement, so the script is complete on
      // disk before the fork. The server binds to port 0, which lets the system choose a free one,
      // and writes the number to a file only once it is listening.
      std::ofstream(script) <<
         "import http.server, sys, threading, zlib, struct\n"
         "log = sys.argv[1]\n"
         "def chunk(t, d):\n"
         "    c = struct.pack('>I', len(d)) + t + d\n"
         "    return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)\n"
         "png = (b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 2, 0, 0, 0))"
         " + chunk(b'IDAT', zlib.compress(b'\\x00\\xff\\x00\\x00')) + chunk(b'IEND', b''))\n"
         "class H(http.server.BaseHTTPRequestHandler):\n"
         "    def do_GET(self):\n"
         "        with open(log, 'a') as f: f.write(self.path + '\\n')\n"
         "        self.send_response(200)\n"
         "        self.send_header('Content-Type', 'image/png')\n"
         "        self.send_header('Content-Length', str(len(png)))\n"
         "        self.end_headers()\n"
         "        self.wfile.write(png)\n"
         "    def log_message(self, *a): pass\n"
         "s = http.server.HTTPServer(('127.0.0.1', 0), H)\n"
         "open(log + '.port', 'w').write(str(s.server_address[1]))\n"
         "t = threading.Timer(600, s.shutdown); t.daemon = True; t.start()\n"
         "s.serve_forever()\n";
      m_pid = fork();
      if ( m_pid == 0 )
      {
         execl("/usr/bin/python3", "python3", script.c_str(), m_log.c_str(), (char *)nullptr);
         // Reached only if python could not be started; _exit keeps the child from running the
         // exit handlers and flushing the buffers it copied from the test process.
         _exit(127);
      }
      if ( m_pid < 0 )
         return false;
      // At most 100 tries with 50 ms between them, about five seconds. While the port file is
      // absent or empty the port stays 0 and the loop goes on.
      for ( int n = 0; n < 100 && !m_port; n++ )
      {
         std::ifstream in(m_log + ".port");
         in >> m_port;
         if ( !m_port )
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return m_port != 0;
   }

   ~CountingWebServer()
   {
      // The check matters: kill() with -1, the value before Start, would signal every process the
      // user may reach.
      if ( m_pid > 0 )
      {
         kill(m_pid, SIGTERM);
         // Collects the child, so no zombie is left.
         waitpid(m_pid, nullptr, 0);
      }
   }

   std::string Url(const std::string& path) const
      { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

   // Paths in order of arrival, one for each request. A missing log reads as no requests, which is
   // why Reset() can simply delete it: the server opens it for appending at each GET and so makes
   // it again.
   std::vector<std::string> Requests() const
   {
      std::vector<std::string> out;
      std::ifstream in(m_log);
      for ( std::string line; std::getline(in, line); )
         out.push_back(line);
      return out;
   }

   void Reset() { std::remove(m_log.c_str()); }

private:
   std::string m_log;
   pid_t m_pid = -1;
   int m_port = 0;
};
CountingWebServer *gs_web = nullptr;

std::string Html(const std::string& subject, const std::string& html)
{
   return "From: a@x.org\nTo: b@x.org\nSubject: " + subject +
          "\nMIME-Version: 1.0\nContent-Type: text/html; charset=us-ascii\n\n" + html + "\n";
}

// a red 24x24 PNG, base64
const char *const PNG64 =
   "iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAIAAABvFaqvAAAAH0lEQVR4nGO4oKBAFcQwatCoQaMGjRo0atCoQQNvEAA9qGQfthy7NgAAAABJRU5ErkJggg==";

std::string Related(const std::string& subject)
{
   return "From: a@x.org\nTo: b@x.org\nSubject: " + subject +
          "\nMIME-Version: 1.0\nContent-Type: multipart/related; boundary=\"RB\"\n\n"
          "--RB\nContent-Type: text/html\n\n<p>Picture: <img src=\"cid:pic@x.org\"></p>\n"
          "--RB\nContent-Type: image/png\nContent-ID: <pic@x.org>\n"
          "Content-Transfer-Encoding: base64\n\n" + std::string(PNG64) + "\n--RB--\n";
}

// an HTML part with a web picture, then a part encrypted to the own key
std::string WithEncrypted(const std::string& subject, const std::string& picture,
                          GpgKeys& keys)
{
   // The encrypted content is a MIME part of its own, so it brings its own Content-Type and a
   // blank line before the text.
   const std::string inner =
      "Content-Type: text/plain\r\n\r\nThe decrypted words.\r\n";
   return "From: a@x.org\nTo: b@x.org\nSubject: " + subject +
          "\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"MX\"\n\n"
          "--MX\nContent-Type: text/html\n\n<p>Hidden: <img src=\"" + picture + "\"></p>\n"
          "--MX\nContent-Type: multipart/encrypted; boundary=\"EN\"; "
          "protocol=\"application/pgp-encrypted\"\n\n"
          "--EN\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n\n"
          "--EN\nContent-Type: application/octet-stream\n\n" + keys.Encrypt(inner) +
          "\n--EN--\n--MX--\n";
}

wxString Joined(const std::vector<wxString>& v)
{
   wxString all;
   for ( const wxString& x : v )
      all += x + "\n";
   return all;
}

size_t Count(const std::vector<std::string>& v, const std::string& s)
{
   size_t n = 0;
   // Each comparison adds 1 or 0; only the whole path counts as equal.
   for ( const std::string& x : v )
      n += x == s;
   return n;
}

// the windows' idle work (the HTML window looks at the mouse then); false
bool Idle()
{
   // Since the result is false, WaitUntil(Idle, ...) does not end early but does idle work for its
   // whole time.
   wxTheApp->ProcessIdle();
   return false;
}

size_t CountPrefix(const std::vector<wxString>& v, const wxString& prefix)
{
   // With "memory:" this counts all memory pictures, with a full location just that one.
   size_t n = 0;
   for ( const wxString& x : v )
      n += x.StartsWith(prefix);
   return n;
}

} // anonymous namespace

class HtmlViewerTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      gs_session = new zmtest::AppSession;
      zmtest::AppSession& s = *gs_session;
      const std::string home = s.Dir().Path() + "/home";
      std::filesystem::create_directories(home + "/mail");

      // The keys have to be there before the mailbox is written, because WithEncrypted encrypts
      // while the message list is built.
      GpgKeys& keys = GpgKeys::Shared();
      ASSERT_TRUE(keys.Ok()) << keys.Error();

      // Started before the messages are made, as its port becomes part of their picture addresses.
      gs_web = new CountingWebServer;
      ASSERT_TRUE(gs_web->Start(s.Dir().Path()));

      const std::string picture = s.Dir().Path() + "/local.png";
      std::ofstream(picture) << "not really a picture";
      // Positions used by the tests: 0 web, 1 local, 2 related, 3 links, 4 encrypted.
      ASSERT_TRUE(zmtest::WriteMbox(home + "/mail/Html", {
         Html("web", "<html><body background=\"" + gs_web->Url("/bg.png") + "\">"
                     "<p>Look: <img src=\"" + gs_web->Url("/img.png") + "\"></p></body></html>"),
         Html("local", "<p><img src=\"file://" + picture + "\"></p>"),
         Related("related"),
         Html("links", "<p><a href=\"http://example.org/page\">WEBLINK</a></p>"
                       "<p><a href=\"javascript:alert(1)\">SCRIPTLINK</a></p>"
                       "<p><a href=\"file:///etc/passwd\">FILELINK</a></p>"),
         WithEncrypted("encrypted", gs_web->Url("/secret.png"), keys),
      }));
      zmtest::ConfigFixture& c = s.Config();
      c.MboxFolder("Html", home + "/mail/Html");
      c.Set("/Profiles/Html", "MsgViewer", "HtmlViewer");
      c.SetGlobal("MsgViewHeaders", "Subject:");
      c.SetGlobal("NewMailPlaySound", 0L);
      c.SetGlobal("AutoViewer", 0L);
      c.SetGlobal("PGPCommand", keys.Command());
      // what a link opens is written down
      const std::string browser = s.Dir().Path() + "/browser.sh";
      // Appends one line for each call, so a second opening would show beside the first.
      std::ofstream(browser) << "#!/bin/sh\necho \"$@\" >> " << s.Dir().Path()
                             << "/opened.txt\n";
      std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
      c.SetGlobal("Browser", browser);

      zmtest::AppOptions options;
      options.home = home;
      ASSERT_TRUE(s.Start(options)) << s.AllLogged();

      // the handler the view adds for its related parts at the first one is
      // there: the counting one, added last, is asked first
      {
         ViewHarness h(s, "Html");
         ASSERT_TRUE(h.Show(h.Uids().at(2), 15000));
      }
      gs_counter = new CountingFSHandler;
      wxFileSystem::AddHandler(gs_counter);
   }

   static void TearDownTestSuite()
   {
      // RemoveHandler only unlinks the handler, so it is deleted here, before the session ends and
      // wxWidgets frees the handlers still in its list. It is null if the set-up stopped early.
      if ( gs_counter )
         delete wxFileSystem::RemoveHandler(gs_counter);
      gs_counter = nullptr;
      delete gs_session;
      gs_session = nullptr;
      delete gs_web;
      gs_web = nullptr;
   }

   zmtest::AppSession& Session() { return *gs_session; }

   Profile *FolderProfile(ViewHarness& h) { return h.asmf->GetProfile(); }

   // the folder's profile, web pictures allowed there and in the view
   Profile *AllowWebPictures(ViewHarness& h)
   {
      Profile *p = FolderProfile(h);
      p->writeEntry("InlineExtGraphics", 1L);
      // The view keeps values it has read, so a changed entry needs this call to reach a view that
      // already exists. The caller deletes the entry when done.
      h.view->UpdateProfileValues();
      return p;
   }

   static UIdType Uid(ViewHarness& h, size_t n) { return h.Uids().at(n); }

   std::string OpenedByBrowser() const
   {
      // If no link has been opened the file does not exist and the result is empty.
      std::ifstream in(gs_session->Dir().Path() + "/opened.txt");
      std::stringstream ss;
      ss << in.rdbuf();
      return ss.str();
   }
};

// ----------------------------------------------------------------------------
// the page
// ----------------------------------------------------------------------------

TEST_F(HtmlViewerTest, OneHeaderAndOneTextRunMakeThisPage)
{
   // The viewer is driven by hand here, without a message, so the page consists of just these
   // calls. Their order is the order of the markup expected below.
   ViewHarness h(Session(), "");
   HtmlViewer viewer;
   viewer.Create(h.view, h.frame);
   viewer.Clear();
   viewer.StartHeaders();
   viewer.ShowHeaderName("<b>");
   viewer.ShowHeaderValue("two  blanks", wxFONTENCODING_SYSTEM);
   viewer.EndHeader();
   viewer.EndHeaders();
   viewer.StartBody();
   viewer.StartPart();
   // One run with each special case: the tab becomes eight hard blanks, the ampersand and angle
   // brackets become entities, and the line end becomes <br>. The double blank stays as it is,
   // unlike the one in the header value.
   viewer.InsertText("a\tb  c & <d>\n", wxTextAttr(*wxRED));
   viewer.EndPart();
   viewer.EndBody();

   const AllProfileValues& v = h.view->GetProfileValues();
   auto hex = [](const wxColour& c) { return c.GetAsString(wxC2S_HTML_SYNTAX).Lower(); };
   // An attribute appears only for a colour that is set, so the expected text is put together from
   // the view's own values instead of fixed ones.
   wxString body = "<html><body";
   if ( v.FgCol.IsOk() )
      body += " text=\"" + hex(v.FgCol) + "\"";
   if ( v.BgCol.IsOk() )
      body += " bgcolor=\"" + hex(v.BgCol) + "\"";
   if ( v.UrlCol.IsOk() )
      body += " link=\"" + hex(v.UrlCol) + "\"";
   const wxString names = v.HeaderNameCol.IsOk()
                             ? "<font color=\"" + hex(v.HeaderNameCol) + "\">" : "";
   const wxString values = v.HeaderValueCol.IsOk()
                              ? "<font color=\"" + hex(v.HeaderValueCol) + "\">" : "";
   const wxString nbsp8 = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
   EXPECT_EQ(viewer.GetHtmlText(),
             body + ">"
             "<table cellspacing=1 cellpadding=1 border=0>"
             "<tr><td align=\"right\" valign=\"top\" width=\"1\">" + names +
             "<tt>&lt;b&gt;:&nbsp;</tt>" + (names.empty() ? "" : "</font>") +
             "</td><td>" + values + "two&nbsp;&nbsp;blanks" + (values.empty() ? "" : "</font>") +
             "</td></tr></table><br><br><p>"
             "<font color=\"#ff0000\">a" + nbsp8 + "b  c &amp; &lt;d&gt;<br></font>"
             "<br></body></html>");
}

TEST_F(HtmlViewerTest, PictureNamesCountFromZeroAfterEachClear)
{
   ViewHarness h(Session(), "");
   HtmlViewer viewer;
   viewer.Create(h.view, h.frame);
   viewer.Clear();
   wxBitmap icon(wxImage(4, 4));
   viewer.InsertAttachment(icon, new ClickableURL(h.view, "http://a.org/"));
   viewer.InsertAttachment(icon, new ClickableURL(h.view, "http://b.org/"));
   // Kept for the end of the test, where a new picture must get the first name again.
   const wxString first = viewer.GetImageName(0), second = viewer.GetImageName(1);
   // the viewer's address in at least eight hexadecimal digits, the number
   EXPECT_TRUE(wxRegEx("^Zhtml[0-9a-f]{8,}0\\.png$").Matches(first)) << first;
   EXPECT_TRUE(wxRegEx("^Zhtml[0-9a-f]{8,}1\\.png$").Matches(second)) << second;
   // The link leads to the picture's own location; the address it stands for appears only as the
   // alternative text.
   EXPECT_NE(viewer.GetHtmlText().Find("<a href=\"memory:" + second + "\"><img alt=\"http://b.org/\" "
                                       "src=\"memory:" + second + "\"></a>"), wxNOT_FOUND)
      << viewer.GetHtmlText();

   // Asks the file system directly, which shows whether the name is really served and not merely
   // written in the page.
   wxFileSystem fs;
   std::unique_ptr<wxFSFile> f(fs.OpenFile("memory:" + second));
   EXPECT_TRUE(f);
   // Closed first, because Clear removes the picture this stream belongs to.
   f.reset();

   viewer.Clear();
   EXPECT_EQ(viewer.GetImageCount(), 0u);
   {
      // The opening is meant to fail, and the error it may log is kept quiet.
      wxLogNull quiet;
      f.reset(fs.OpenFile("memory:" + second));
   }
   EXPECT_FALSE(f);
   // After Clear the number starts at 0 again, so this image is found under the name the first
   // icon had.
   viewer.InsertImage(wxImage(3, 3), new ClickableURL(h.view, "http://c.org/"));
   EXPECT_NE(viewer.GetHtmlText().Find("\"><p><img alt=\"http://c.org/\" src=\"memory:" + first),
             wxNOT_FOUND) << viewer.GetHtmlText();
}

TEST_F(HtmlViewerTest, RawHtmlGivesItsBodyOrAllOfItself)
{
   ViewHarness h(Session(), "");
   HtmlViewer viewer;
   viewer.Create(h.view, h.frame);
   // With a BODY tag only what is inside it is kept, so the title and the red background drop out;
   // without one the text is taken whole.
   const struct
   {
      const char *raw, *inserted;
   } cases[] =
   {
      { "<html><head><title>T</title></head><body bgcolor=\"red\"><p>In</p></body></html>",
        "<p>In</p>" },
      { "<p>No body tag</p>", "<p>No body tag</p>" },
   };
   for ( const auto& c : cases )
   {
      // Without this the second case would be appended to the first and the exact comparison would
      // fail.
      viewer.Clear();
      viewer.InsertRawContents(c.raw);
      EXPECT_EQ(viewer.GetHtmlText(), c.inserted) << c.raw;
   }
   // The type is compared in upper case, so a caller has to convert it first.
   EXPECT_TRUE(viewer.CanProcess("TEXT/HTML"));
   EXPECT_FALSE(viewer.CanProcess("text/html"));
}

// ----------------------------------------------------------------------------
// what the page loads
// ----------------------------------------------------------------------------

TEST_F(HtmlViewerTest, WebPicturesLoadOnlyWhenTheSettingAllowsThem)
{
   ViewHarness h(Session(), "Html");
   ASSERT_TRUE(h.Ok());
   Profile *p = FolderProfile(h);

   // The log is shared by the suite and may hold paths from an earlier test.
   gs_web->Reset();
   p->writeEntry("InlineExtGraphics", 0L);
   ASSERT_TRUE(h.Show(Uid(h, 0), 15000));
   Session().Settle();
   EXPECT_TRUE(dynamic_cast<HtmlViewer *>(h.view->GetViewer()));
   EXPECT_EQ(gs_web->Requests(), std::vector<std::string>{});

   p->writeEntry("InlineExtGraphics", 1L);
   h.view->UpdateProfileValues();
   // Another message comes in between, so that message 0 is shown anew under the changed setting.
   ASSERT_TRUE(h.Show(Uid(h, 1), 15000));
   ASSERT_TRUE(h.Show(Uid(h, 0), 15000));
   Session().Settle();
   const std::vector<std::string> requests = gs_web->Requests();
   // Exactly one request: the picture is neither left out nor fetched twice.
   EXPECT_EQ(Count(requests, "/img.png"), 1u);
   // the raw page's own BODY tag is not in the message's page
   EXPECT_EQ(Count(requests, "/bg.png"), 0u);
   Session().Screenshot("msgview-html-web-picture", h.frame);

   // the reply quotes the page's text once
   EXPECT_EQ(h.view->GetTextForReply().Trim(), "Look:");
   p->DeleteEntry("InlineExtGraphics");
}

TEST_F(HtmlViewerTest, AMessageWithADecryptedPartLoadsNoWebPictureEvenWhenAllowed)
{
   ViewHarness h(Session(), "Html");
   ASSERT_TRUE(h.Ok());
   Profile *p = AllowWebPictures(h);

   gs_web->Reset();
   ASSERT_TRUE(h.Show(Uid(h, 4), 15000));
   Session().Settle();
   const auto *html = dynamic_cast<HtmlViewer *>(h.view->GetViewer());
   ASSERT_TRUE(html);
   // gpg did open the part, and the page still asked the web for nothing
   EXPECT_NE(html->GetHtmlText().find("The decrypted words."), wxString::npos)
      << html->GetHtmlText() << Session().AllLogged();
   // The address is still in the page, so the picture is held back when it would load and not by
   // taking its tag out.
   EXPECT_NE(html->GetHtmlText().find("/secret.png"), wxString::npos) << html->GetHtmlText();
   EXPECT_EQ(gs_web->Requests(), std::vector<std::string>{});

   // the same setting lets a plain message's picture in
   ASSERT_TRUE(h.Show(Uid(h, 0), 15000));
   Session().Settle();
   // This is the counter-check: the setting was on and the server could be reached, so the empty
   // log above is due to the decrypted part.
   EXPECT_EQ(Count(gs_web->Requests(), "/img.png"), 1u);
   p->DeleteEntry("InlineExtGraphics");
}

TEST_F(HtmlViewerTest, LocalFilesNeverLoadAndNoInlinePicturesMeansNoneAtAll)
{
   ViewHarness h(Session(), "Html");
   ASSERT_TRUE(h.Ok());
   Profile *p = AllowWebPictures(h);

   // the local file is watched for any opening
   const std::string picture = Session().Dir().Path() + "/local.png";
   // Non-blocking, so that reading without any event returns -1 at once instead of hanging. An
   // opening of the file would give a positive length and fail the check below.
   const int watch = inotify_init1(IN_NONBLOCK);
   ASSERT_GE(watch, 0);
   ASSERT_GE(inotify_add_watch(watch, picture.c_str(), IN_OPEN | IN_ACCESS), 0);
   ASSERT_TRUE(h.Show(Uid(h, 1), 15000));
   Session().Settle();
   char events[4096];
   EXPECT_LT(read(watch, events, sizeof(events)), 0) << "the local file was opened";
   close(watch);

   // the related picture loads under the view's own name
   gs_counter->opened.clear();
   ASSERT_TRUE(h.Show(Uid(h, 2), 15000));
   Session().Settle();
   EXPECT_EQ(CountPrefix(gs_counter->opened, h.view->GetMIMEPartLocation("pic@x.org")), 1u)
      << Joined(gs_counter->opened) << dynamic_cast<HtmlViewer *>(h.view->GetViewer())->GetHtmlText();

   // Web pictures stay allowed while inline pictures are switched off, which shows that this
   // setting wins for the related picture as well.
   p->writeEntry("InlineGraphics", 0L);
   h.view->UpdateProfileValues();
   gs_counter->opened.clear();
   // Message 2 was the last one shown, so message 0 goes first to make the view build its page
   // again.
   ASSERT_TRUE(h.Show(Uid(h, 0), 15000));
   ASSERT_TRUE(h.Show(Uid(h, 2), 15000));
   Session().Settle();
   EXPECT_EQ(CountPrefix(gs_counter->opened, "memory:"), 0u);
   EXPECT_EQ(CountPrefix(gs_counter->opened, "cid:"), 0u);
   p->DeleteEntry("InlineGraphics");
   p->DeleteEntry("InlineExtGraphics");
}

TEST_F(HtmlViewerTest, ARelatedPictureShowsInTwoViewsAndClosingOneKeepsTheOther)
{
   ViewHarness preview(Session(), "Html");
   ASSERT_TRUE(preview.Ok());
   ASSERT_TRUE(preview.Show(Uid(preview, 2), 15000));
   // Held by a pointer so that the second view can be closed in the middle of the test.
   std::unique_ptr<ViewHarness> frame(new ViewHarness(Session(), "Html"));
   ASSERT_TRUE(frame->Show(Uid(*frame, 2), 15000));
   Session().Settle();

   const wxString mine = preview.view->GetMIMEPartLocation("pic@x.org");
   const wxString theirs = frame->view->GetMIMEPartLocation("pic@x.org");
   // Each view has its own name for the same part. With a common name, closing one view would take
   // the picture away from the other.
   EXPECT_NE(mine, theirs);
   Session().Screenshot("msgview-html-related-two-views", preview.frame);

   frame.reset();
   wxFileSystem fs;
   // The name of the view still open must be served after the other one has gone.
   std::unique_ptr<wxFSFile> f(fs.OpenFile(mine));
   EXPECT_TRUE(f) << mine;
}

TEST_F(HtmlViewerTest, TwentyHtmlMessagesAddOneInternetHandler)
{
   ViewHarness h(Session(), "Html");
   ASSERT_TRUE(h.Ok());
   for ( int n = 0; n < 20; n++ )
   {
      // Even rounds use the HTML viewer and odd ones the text viewer, so the HTML viewer is chosen
      // again ten times, for messages 0 and 2 in turn.
      h.view->ChangeViewer(n % 2 ? "TextViewer" : "HtmlViewer");
      ASSERT_TRUE(h.Show(Uid(h, n % 4), 15000));
   }
   // The count is static and covers the whole program, so it must be 1 whichever tests ran before.
   EXPECT_EQ(HtmlViewer::GetInternetHandlersAdded(), 1);
}

// ----------------------------------------------------------------------------
// the mouse
// ----------------------------------------------------------------------------

TEST_F(HtmlViewerTest, ALinkGetsItsItemAtItsFirstClickAndItsLabelOnHoverAfter)
{
   ViewHarness h(Session(), "Html");
   ASSERT_TRUE(h.Ok());
   ASSERT_TRUE(h.Show(Uid(h, 3), 15000));
   auto *window = dynamic_cast<HtmlViewerWindow *>(h.view->GetViewer()->GetWindow());
   ASSERT_TRUE(window);
   // The simulated mouse works on the real screen, so the frame must not be covered by another
   // window.
   h.frame->Raise();
   Session().Settle();

   // the screen points of the three links' words
   std::function<const wxHtmlCell *(const wxHtmlCell *, const wxString&)> find =
      [&](const wxHtmlCell *cell, const wxString& word) -> const wxHtmlCell *
   {
      // Goes through the cells depth first: a cell with children is searched inside, a cell
      // without them is compared by its text. The link texts contain no blanks, so each is a
      // single cell.
      for ( const wxHtmlCell *c = cell; c; c = c->GetNext() )
      {
         if ( const wxHtmlCell *child = c->GetFirstChild() )
         {
            if ( const wxHtmlCell *found = find(child, word) )
               return found;
         }
         else if ( c->ConvertToText(nullptr) == word )
            return c;
      }
      return nullptr;
   };
   auto wordAt = [&](const wxString& word, wxPoint *pt)
   {
      const wxHtmlCell *t = find(window->GetInternalRepresentation(), word);
      if ( !t )
         return false;
      // The cell's position counts from the top of the page, while the window may be scrolled. The
      // view start is in scroll units: a start of 3 at 10 pixels a unit takes off 30. Half the
      // width and height then lead to the middle of the word.
      const wxPoint abs = t->GetAbsPos();
      int vx, vy, ux, uy;
      window->GetViewStart(&vx, &vy);
      window->GetScrollPixelsPerUnit(&ux, &uy);
      *pt = window->ClientToScreen(wxPoint(abs.x - vx * ux + t->GetWidth() / 2,
                                           abs.y - vy * uy + t->GetHeight() / 2));
      return true;
   };
   wxPoint web, script, file;
   ASSERT_TRUE(wordAt("WEBLINK", &web)) << window->ToText();
   ASSERT_TRUE(wordAt("SCRIPTLINK", &script));
   ASSERT_TRUE(wordAt("FILELINK", &file));

   wxStatusBar *bar = h.frame->GetStatusBar();
   // A known text, so that a hover which sets nothing can be told from one that does.
   bar->SetStatusText("before", 0);
   wxUIActionSimulator sim;
   // the window tells a hover by a second move inside the same word
   auto hover = [&](const wxPoint& pt)
   {
      sim.MouseMove(pt);
      Session().WaitUntil(Idle, 200);
      sim.MouseMove(pt + wxPoint(1, 0));
      Session().WaitUntil(Idle, 200);
   };
   hover(web);
   EXPECT_EQ(bar->GetStatusText(0), "before");
   // Before the first click the link has no item, and without one there is no label for the status
   // bar.
   EXPECT_EQ(window->FindClickable("http://example.org/page"), nullptr);
   Session().Screenshot("msgview-html-hover-before-click", h.frame);

   // The pointer still rests on the web link from the hover.
   sim.MouseClick();
   // The browser script runs as a process of its own, so its line may arrive some time after the
   // click.
   ASSERT_TRUE(Session().WaitUntil([&] {
      return OpenedByBrowser().find("http://example.org/page") != std::string::npos; }, 5000))
      << OpenedByBrowser();
   const ClickableInfo *ci = window->FindClickable("http://example.org/page");
   ASSERT_TRUE(dynamic_cast<const ClickableURL *>(ci));

   // away to another word and back: the item's label
   hover(file);
   hover(web);
   EXPECT_TRUE(Session().WaitUntil([&] {
      // Idle() returns false, so its negation is always true; it is there to do the idle work
      // before each look at the status bar.
      return !Idle() && bar->GetStatusText(0) == "http://example.org/page"; }, 3000))
      << bar->GetStatusText(0);
   Session().Screenshot("msgview-html-hover-after-click", h.frame);

   for ( const wxPoint& pt : { script, file } )
   {
      hover(pt);
      sim.MouseClick();
      // Gives an unwanted opening time to reach the file before it is compared.
      Session().WaitUntil(Idle, 500);
   }
   // The whole file is compared, so neither the script link nor the file link reached the browser
   // and the web link did so once.
   EXPECT_EQ(OpenedByBrowser(), "http://example.org/page\n");
   // The script link did get its item from the click, so the click landed on it and the missing
   // opening is not a missed target.
   EXPECT_TRUE(window->FindClickable("javascript:alert(1)"));
}
