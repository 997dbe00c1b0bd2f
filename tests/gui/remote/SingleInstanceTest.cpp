// A second start of the program hands its command line to the running one and
// ends; only starts of our own user, through a directory of ours, are heard.
#include "AppSession.h"
#include "../app/ProgramRunner.h"

#include "gui/compose/ComposeView.h"
#include "gui/app/wxZApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using zmtest::MAIN_FRAME_TITLE;

// Starts the program again beside a running instance and tells from windows, composers and exit
// status whether the command line was handed over or the later start ran on its own. CountXWindows
// walks the window tree recursively and counts exact title matches; as the session's own frame is
// included, 1 means the second start showed none and 2 means it did. The fixture is the first
// instance and lives in this process, so its event loop has to run while a second start waits for
// an answer. The last test needs no session and uses separate program processes.
int CountXWindows(Display *dpy, Window w, const std::string& title)
{
   int count = zmtest::WindowName(dpy, w) == title ? 1 : 0;
   Window root, parent, *children = nullptr;
   unsigned int n = 0;
   if ( XQueryTree(dpy, w, &root, &parent, &children, &n) )
   {
      for ( unsigned int i = 0; i < n; i++ )
         count += CountXWindows(dpy, children[i], title);
      if ( children )
         XFree(children);
   }
   return count;
}

// The multi-line text of the composer: its editor.
wxTextCtrl *EditorText(wxWindow *win)
{
   // Depth first, and the first match wins. A single-line control fails IsMultiLine() and the
   // search goes on past it; null means no multi-line text was found.
   if ( wxTextCtrl *text = dynamic_cast<wxTextCtrl *>(win) )
      if ( text->IsMultiLine() )
         return text;
   for ( wxWindow *child : win->GetChildren() )
      if ( wxTextCtrl *text = EditorText(child) )
         return text;
   return nullptr;
}

// The program as the first instance, in this process, with what it serves.
class SingleInstance : public ::testing::Test
{
protected:
   void SetUp() override
   {
      zmtest::AppOptions options;
      options.remote = true;
      ASSERT_TRUE(m_session.Start(options));
      ASSERT_TRUE(m_session.MainFrame());
   }

   void TearDown() override
   {
      // Loops over a copy, so that a composer leaving the list behind GetAll() cannot upset the
      // iteration.
      for ( wxComposeView *cv : std::vector<wxComposeView *>(wxComposeView::GetAll()) )
         cv->Destroy();
      m_session.ForceClose();
   }

   std::string RunDir() const { return m_session.File("run"); }

   // Starts the real program as a later instance of the same user.
   bool StartSecond(zmtest::ProgramRun& run, std::vector<std::string> args,
                    long runOneOnly = 1)
   {
      // Each start gets a configuration file of its own, second0.conf, second1.conf and so on, so
      // that several starts in one test do not share settings.
      const std::string config = m_session.File("second" + std::to_string(m_starts++) + ".conf");
      zmtest::ConfigFixture fixture(config);
      fixture.SetGlobal("RunOneOnly", runOneOnly);
      if ( !fixture.Write() )
         return false;
      args.insert(args.begin(), { "--config", config });
      // The same runtime directory as the session's is what lets the later start find the first
      // one's lock and socket.
      return run.Start(args, { { "XDG_RUNTIME_DIR", RunDir() },
                               { "HOME", m_session.File("home") } });
   }

   // Runs the loop while the later instance runs; its exit status.
   int WaitForSecond(zmtest::ProgramRun& run)
   {
      // Blocking in Wait() alone would stop this process from serving the request the other one is
      // waiting on. Once the program has ended, Wait(1) merely collects its status.
      m_session.WaitUntil([&] { return !run.Running(); }, 60000);
      return run.Wait(1);
   }

   int MainFrames(zmtest::ProgramRun& run)
   {
      return CountXWindows(run.Dpy(), DefaultRootWindow(run.Dpy()), MAIN_FRAME_TITLE);
   }

   zmtest::AppSession m_session;
   int m_starts = 0;
};

TEST_F(SingleInstance, TheLockAndTheSocketAreOursAloneAndInTheRuntimeDirectoryOnly)
{
   const wxString login = RemoteCall::GetLoginName();
   struct stat st;
   const std::string lock = RunDir() + "/.zelmarin-" + login.utf8_string() + ".lock";
   const std::string sock = RunDir() + "/.zelmarin-" + login.utf8_string() + ".ipc";
   ASSERT_EQ(stat(lock.c_str(), &st), 0);
   // 077 covers the bits of group and others: 0600 gives 0 and passes, 0644 gives 044 and fails.
   EXPECT_EQ(st.st_mode & 077, 0u);
   // lstat looks at the entry itself, so a symbolic link to a socket would not pass as one.
   ASSERT_EQ(lstat(sock.c_str(), &st), 0);
   EXPECT_TRUE(S_ISSOCK(st.st_mode));
   EXPECT_EQ(st.st_mode & 077, 0u);

   // nothing in the temporary directory anyone can write
   for ( const char *tmp : { "/tmp/.zelmarin-", "/var/tmp/.zelmarin-" } )
   {
      EXPECT_NE(stat((tmp + login.utf8_string() + ".ipc").c_str(), &st), 0);
      EXPECT_NE(stat((tmp + login.utf8_string() + ".lock").c_str(), &st), 0);
   }
}

TEST_F(SingleInstance, ASecondStartWithAnAddressOpensAComposerHereAndEnds)
{
   // 64 KB in lines, as a body is (one line that long takes the editor ages)
   std::string body;
   // A line is its number, 60 letters and a newline: 1024 * 61 plus 2986 digits is 65450 bytes,
   // 65457 with the closing words. The numbers make a lost or swapped piece show, the closing
   // words a cut end.
   for ( int n = 0; n < 1024; n++ )
      body += std::to_string(n) + std::string(60, 'x') + "\n";
   body += "the end";
   zmtest::ProgramRun run;
   ASSERT_TRUE(StartSecond(run, { "--cc", "c@example.test", "--bcc", "b@example.test",
                                  "--subject", "Hello", "--body", body, "a@example.test" }));
   ASSERT_TRUE(m_session.WaitUntil([] { return !wxComposeView::GetAll().empty(); }, 60000))
      << run.Output();
   // The composer can appear before the second program has finished, so its end is waited for
   // separately.
   EXPECT_EQ(WaitForSecond(run), 0) << run.Output();
   EXPECT_EQ(MainFrames(run), 1) << "the second start showed a window of its own";

   ASSERT_EQ(wxComposeView::GetAll().size(), 1u);
   wxComposeView *cv = wxComposeView::GetAll()[0];
   EXPECT_EQ(cv->GetMode(), wxComposeView::Mode_Mail);
   EXPECT_EQ(cv->GetRecipients(Recipient_To), "a@example.test");
   EXPECT_EQ(cv->GetRecipients(Recipient_Cc), "c@example.test");
   EXPECT_EQ(cv->GetRecipients(Recipient_Bcc), "b@example.test");
   EXPECT_EQ(cv->GetSubject(), "Hello");
   wxTextCtrl *text = EditorText(cv);
   ASSERT_TRUE(text);
   EXPECT_EQ(text->GetValue().utf8_string(), body) << "the long body came whole";
   m_session.Screenshot("remote-composer-from-second-start", cv);
}

TEST_F(SingleInstance, ASecondStartWithANewsgroupOpensAnArticleComposer)
{
   zmtest::ProgramRun run;
   ASSERT_TRUE(StartSecond(run, { "--newsgroup", "comp.mail.misc" }));
   ASSERT_TRUE(m_session.WaitUntil([] { return !wxComposeView::GetAll().empty(); }, 60000))
      << run.Output();
   EXPECT_EQ(WaitForSecond(run), 0);
   wxComposeView *cv = wxComposeView::GetAll()[0];
   EXPECT_EQ(cv->GetMode(), wxComposeView::Mode_News);
   EXPECT_EQ(cv->GetRecipients(Recipient_Newsgroup), "comp.mail.misc");
}

TEST_F(SingleInstance, ASecondStartWithoutArgumentsEndsWithoutAWindow)
{
   zmtest::ProgramRun run;
   ASSERT_TRUE(StartSecond(run, {}));
   EXPECT_EQ(WaitForSecond(run), 0) << run.Output();
   EXPECT_EQ(MainFrames(run), 1);
   EXPECT_TRUE(wxComposeView::GetAll().empty());
   EXPECT_TRUE(m_session.MainFrame()->IsShown());
}

TEST_F(SingleInstance, StartsThatAreToldSoRunApart)
{
   struct Case { const char *what; std::vector<std::string> args; long runOneOnly; };
   const Case cases[] =
   {
      { "--noremote", { "--noremote" }, 1 },
      { "--safe", { "--safe" }, 1 },
      { "RunOneOnly 0", {}, 0 },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      // The 2 expected below is our frame and this case's, so the program of the case before must
      // be gone: the destructor kills it at the end of each pass.
      zmtest::ProgramRun run;
      ASSERT_TRUE(StartSecond(run, c.args, c.runOneOnly));
      // Also stops when the program ends, so a start that wrongly hands over fails at once instead
      // of after the full minute; the checks below tell the two outcomes apart.
      EXPECT_TRUE(m_session.WaitUntil([&] { return MainFrames(run) == 2 || !run.Running(); },
                                      60000))
         << run.Output();
      EXPECT_EQ(MainFrames(run), 2);
      EXPECT_TRUE(run.Running()) << run.Output();
      EXPECT_TRUE(wxComposeView::GetAll().empty());
   }
}

TEST_F(SingleInstance, ADirectoryOthersCanWriteMakesTheSecondStartRunAlone)
{
   // Opened up only after the first instance is already serving, so it is the second start that
   // has to notice the mode and refuse a socket that would answer.
   chmod(RunDir().c_str(), 0777);
   zmtest::ProgramRun run;
   ASSERT_TRUE(StartSecond(run, { "a@example.test" }));
   const bool own = m_session.WaitUntil([&] { return MainFrames(run) == 2 || !run.Running(); },
                                        60000);
   chmod(RunDir().c_str(), 0700);
   EXPECT_TRUE(own);
   EXPECT_TRUE(run.Running()) << run.Output();
   EXPECT_NE(run.Output().find("is not private"), std::string::npos) << run.Output();
   // A request on its way would be handled only by the event loop, so the loop runs once more
   // before the absence of a composer is believed.
   m_session.Settle();
   EXPECT_TRUE(wxComposeView::GetAll().empty()) << "nothing was handed over";
}

TEST_F(SingleInstance, MalformedRequestsAreRefusedWithTheirText)
{
   const wxString sep(wxChar(0x0001));
   // Eight separators make nine fields: the version, seven empty ones and the address. The
   // accepted request further down cuts off the address with its separator, which leaves seven,
   // and adds two, so nine separators make ten fields.
   const wxString nine = "1.200000" + sep + sep + sep + sep + sep + sep + sep + sep + "a@x.org";
   EXPECT_FALSE(m_session.App().OnRemoteRequest(nine));
   EXPECT_TRUE(m_session.Logged("Ignoring unrecognized remote request '" + nine + "'."));

   // ten fields, the last empty, no address: understood, nothing opened
   EXPECT_TRUE(m_session.App().OnRemoteRequest(nine.BeforeLast(sep.GetChar(0)) + sep + sep));
   EXPECT_TRUE(wxComposeView::GetAll().empty());
}

// A server expecting another user: the later start is not heard and, as it
// cannot take over the live socket, runs on its own.
TEST(SingleInstanceOtherUser, AServerExpectingAnotherUserHandlesNothing)
{
   // One above our own user id, so the second start, which runs as us, cannot match.
   wxZApp::SetExpectedRemotePeerUid(geteuid() + 1);
   zmtest::AppSession session;
   zmtest::AppOptions options;
   options.remote = true;
   ASSERT_TRUE(session.Start(options));
   // The setting is static and would carry over into later tests of this process, so it is put
   // back once the server has started with it.
   wxZApp::SetExpectedRemotePeerUid((uid_t)-1);

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--config", session.File("second.conf"), "a@example.test" },
                         { { "XDG_RUNTIME_DIR", session.File("run") },
                           { "HOME", session.File("home") } }));
   EXPECT_TRUE(session.WaitUntil(
      [&] { return CountXWindows(run.Dpy(), DefaultRootWindow(run.Dpy()), MAIN_FRAME_TITLE) == 2 ||
                   !run.Running(); }, 60000)) << run.Output();
   EXPECT_TRUE(run.Running());
   session.Settle();
   EXPECT_TRUE(wxComposeView::GetAll().empty());
   session.ForceClose();
}

// Waits until one more main frame than before shows, while the program runs.
bool WaitForOwnMainFrame(zmtest::ProgramRun& run)
{
   // windows of programs gone before may still be on the display
   const int before = CountXWindows(run.Dpy(), DefaultRootWindow(run.Dpy()), MAIN_FRAME_TITLE);
   // At most 600 waits of 100 ms, about a minute, and less if the program ends. A plain sleep will
   // do, as no session in this process has to serve meanwhile.
   for ( int i = 0; i < 600 && run.Running(); i++ )
   {
      if ( CountXWindows(run.Dpy(), DefaultRootWindow(run.Dpy()), MAIN_FRAME_TITLE) > before )
         return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   return false;
}

// Two real program processes: a killed first instance leaves nothing that stops
// the next start from serving, and without a runtime directory both use the
// private one under the user directory.
TEST(SingleInstanceProgram, AfterTheFirstIsKilledTheNextStartServesAgain)
{
   zmtest::ScratchDir dir("zremote");
   const std::string home = dir.File("home");
   mkdir(home.c_str(), 0700);
   // One home for all three starts leads them to the same run directory, while each has its own
   // configuration file.
   const std::vector<std::pair<std::string, std::string>> env =
      { { "HOME", home }, { "XDG_RUNTIME_DIR", "" } };
   for ( const char *name : { "a.conf", "b.conf", "c.conf" } )
      ASSERT_TRUE(zmtest::ConfigFixture(dir.File(name)).Write());

   {
      // The block ends the first instance before the next start. A process killed that way cannot
      // clean up, so its socket file stays behind for the next one to deal with.
      zmtest::ProgramRun first;
      ASSERT_TRUE(first.Start({ "--config", dir.File("a.conf") }, env));
      ASSERT_TRUE(WaitForOwnMainFrame(first)) << first.Output();
      struct stat st;
      const std::string run = home + "/.zelmarin/run";
      ASSERT_EQ(stat(run.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      const std::string sock = run + "/.zelmarin-" + RemoteCall::GetLoginName().utf8_string() + ".ipc";
      EXPECT_EQ(lstat(sock.c_str(), &st), 0);
      // the first one's destructor kills it as kill -9 does
   }

   zmtest::ProgramRun next;
   ASSERT_TRUE(next.Start({ "--config", dir.File("b.conf") }, env));
   // A frame of its own shows that this start did not take the leftover files for a living
   // instance.
   ASSERT_TRUE(WaitForOwnMainFrame(next)) << next.Output();

   zmtest::ProgramRun third;
   ASSERT_TRUE(third.Start({ "--config", dir.File("c.conf") }, env));
   // A frame of the killed first instance may still be counted, so the third start is judged by
   // the number not growing, not by a fixed number.
   const int before = CountXWindows(third.Dpy(), DefaultRootWindow(third.Dpy()), MAIN_FRAME_TITLE);
   EXPECT_EQ(third.Wait(60), 0) << third.Output();
   EXPECT_EQ(CountXWindows(third.Dpy(), DefaultRootWindow(third.Dpy()), MAIN_FRAME_TITLE), before);
   // The third start was served by this instance and did not replace it.
   EXPECT_TRUE(next.Running());
}

} // anonymous namespace
