// A folder open that waits for its server keeps the window turning: menus open,
// the folder tree takes clicks, Cancel in the box ends the open with the folder
// closed, and a server that never answers is given up after the configured time.
// before X11's macros
#include "MailFolder.h"
#include "ZFolder.h"

#include "../../server/cclient/CClientTestHelpers.h"
#include "../mainframe/MainFrameTestUtil.h"

#include "gui/folderview/FolderOpenWait.h"
#include "gui/folderview/wxFolderView.h"

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/time.h>
#include <wx/timer.h>

#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <memory>

using namespace zmtest;

namespace
{

const char *const CAPS = "IMAP4rev1 AUTH=PLAIN";

std::atomic<bool> gs_hold{ true };
// what the servers got to, where they hold their answer
std::atomic<bool> gs_inSelect{ false }, gs_inThread{ false };
// whether a held answer was held to its end rather than ended by the client
std::atomic<bool> gs_heldOut{ false };

// holds its answer to SELECT for 5 s (while gs_hold), as a server that indexes a
// big mailbox first
void SlowSelect(cctest::ScriptConn& c)
{
   cctest::ImapScript(c, CAPS, [](cctest::ScriptConn& conn, const std::string&,
                                  const std::string& cmd) {
      if ( cmd.compare(0, 6, "SELECT") == 0 && gs_hold )
      {
         gs_inSelect = true;
         if ( conn.Idle(5) )
            gs_heldOut = true;
         gs_inSelect = false;
      }
      return false;
   });
}

// a mailbox of three messages whose threading the server takes 5 s to answer
void SlowThread(cctest::ScriptConn& c)
{
   cctest::ImapScript(c, "IMAP4rev1 AUTH=PLAIN THREAD=REFERENCES SORT",
                      [](cctest::ScriptConn& conn, const std::string& tag,
                         const std::string& cmd) {
      if ( cmd.compare(0, 6, "SELECT") == 0 )
         return conn.Send("* 3 EXISTS\r\n* 0 RECENT\r\n* OK [UIDVALIDITY 7] ok\r\n"
                          "* OK [UIDNEXT 4] ok\r\n" + tag + " OK [READ-WRITE] done\r\n");
      if ( cmd.find("THREAD") != std::string::npos )
      {
         if ( gs_hold )
         {
            gs_inThread = true;
            if ( conn.Idle(5) )
               gs_heldOut = true;
            gs_inThread = false;
         }
         return conn.Send("* THREAD (1)(2)(3)\r\n" + tag + " OK done\r\n");
      }
      return false;
   });
}

// a mailbox of three messages whose first rows the server takes 4 s to send,
// longer than the counts of a folder just shown wait for them
std::atomic<bool> gs_inFetch{ false }, gs_fetchHeld{ false };

void SlowFetch(cctest::ScriptConn& c)
{
   cctest::ImapScript(c, CAPS, [](cctest::ScriptConn& conn, const std::string& tag,
                                  const std::string& cmd) {
      if ( cmd.compare(0, 6, "SELECT") == 0 )
      {
         gs_fetchHeld = false;
         return conn.Send("* 3 EXISTS\r\n* 0 RECENT\r\n* OK [UIDVALIDITY 7] ok\r\n"
                          "* OK [UIDNEXT 4] ok\r\n" + tag + " OK [READ-WRITE] done\r\n");
      }
      if ( cmd.find("FETCH") != std::string::npos && !gs_fetchHeld )
      {
         gs_fetchHeld = true;
         gs_inFetch = true;
         conn.Idle(4);
         gs_inFetch = false;
      }
      return false;
   });
}

// accepts and never says a word
void Silent(cctest::ScriptConn& c)
{
   c.Idle(60);
}

std::unique_ptr<cctest::ScriptServer> gs_slow, gs_thread, gs_silent, gs_fetch;

// threads of ten: each message answers the one before it
std::vector<std::string> LocalMessages(size_t count)
{
   std::vector<std::string> messages;
   messages.reserve(count);
   for ( size_t k = 0; k < count; k++ )
   {
      std::string headers = "Message-ID: <l" + std::to_string(k) + "@example.org>\n";
      if ( k % 10 )
         headers += "References: <l" + std::to_string(k - 1) + "@example.org>\n";
      messages.push_back(MboxMessage("s" + std::to_string(k % 89) + "@example.org",
                                     "Topic " + std::to_string(k / 10), headers));
   }
   return messages;
}

long long Now()
{
   return wxGetLocalTimeMillis().GetValue();
}

// Steps run one after the other from a timer, so that everything they cause is
// handled by the loop the open runs, not by a wait of the test's; a step returns
// true when it is done.
class Steps
{
public:
   typedef std::function<bool()> Step;

   explicit Steps(std::vector<Step> steps) : m_steps(std::move(steps))
   {
      m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
      m_timer.Start(20);
   }

   size_t Done() const { return m_next; }
   bool AllDone() const { return m_next == m_steps.size(); }

private:
   void Tick()
   {
      if ( m_inside || AllDone() )
         return;
      m_inside = true;
      if ( m_steps[m_next]() )
         m_next++;
      m_inside = false;
   }

   std::vector<Step> m_steps;
   size_t m_next = 0;
   bool m_inside = false;
   wxTimer m_timer;
};

// whether GTK shows the menu now
bool IsShown(wxMenu *menu)
{
   static auto mapped = reinterpret_cast<int (*)(void *)>(dlsym(RTLD_DEFAULT,
                                                                "gtk_widget_get_mapped"));
   return mapped && menu && menu->m_menu && mapped(menu->m_menu);
}

// clicks Cancel in the box of the open (false while there is none), noting when
bool ClickCancel(long long *at)
{
   wxDialog *box = FolderOpenWait::GetBox();
   wxWindow *cancel = box ? box->FindWindow(wxID_CANCEL) : nullptr;
   if ( !cancel )
      return false;
   const wxSize size = cancel->GetSize();
   wxUIActionSimulator sim;
   sim.MouseMove(cancel->GetScreenPosition() + wxPoint(size.x / 2, size.y / 2));
   sim.MouseClick();
   *at = Now();
   return true;
}

class FolderOpenWaitTest : public SessionSuite
{
protected:
   static void SetUpTestSuite()
   {
      gs_slow = std::make_unique<cctest::ScriptServer>(SlowSelect);
      gs_thread = std::make_unique<cctest::ScriptServer>(SlowThread);
      gs_silent = std::make_unique<cctest::ScriptServer>(Silent);
      gs_fetch = std::make_unique<cctest::ScriptServer>(SlowFetch);
      StartSession([](AppSession& s) {
         s.Config().ImapFolder("Slow", "127.0.0.1:" + std::to_string(gs_slow->Port()),
                               "INBOX", "tester", "s3cret");
         s.Config().ImapFolder("Threads", "127.0.0.1:" + std::to_string(gs_thread->Port()),
                               "INBOX", "tester", "s3cret");
         s.Config().ImapFolder("Silent", "127.0.0.1:" + std::to_string(gs_silent->Port()),
                               "INBOX", "tester", "s3cret");
         s.Config().ImapFolder("Fetches", "127.0.0.1:" + std::to_string(gs_fetch->Port()),
                               "INBOX", "tester", "s3cret");
         s.Config().Set(GroupOf("Silent"), "TCPReadTimeout", 2L);
         // the same server with the default timeout of a minute and a half
         s.Config().ImapFolder("Mute", "127.0.0.1:" + std::to_string(gs_silent->Port()),
                               "INBOX", "tester", "s3cret");
         // written by the test that opens it
         s.Config().MboxFolder("Local", s.File("home/Local"));
         s.Config().Set(GroupOf("Local"), "ThreadMessages", 1L);
         // written by the test that opens it, threaded so that its open
         // lasts long enough on any machine
         s.Config().MboxFolder("Big", s.File("home/Big"));
         s.Config().Set(GroupOf("Big"), "ThreadMessages", 1L);
      });
   }

   static void TearDownTestSuite()
   {
      SessionSuite::TearDownTestSuite();
      gs_slow.reset();
      gs_thread.reset();
      gs_silent.reset();
      gs_fetch.reset();
   }

   void SetUp() override
   {
      ASSERT_TRUE(gs_slow->Ok() && gs_thread->Ok() && gs_silent->Ok() && gs_fetch->Ok());
      m_main = MainOf(*ms_session);
      ASSERT_TRUE(m_main);
      m_main->SetSize(0, 0, 900, 650);
      m_main->Raise();
      ms_session->Settle();
      m_main->Bind(wxEVT_MENU_OPEN, &FolderOpenWaitTest::OnMenuOpen, this);
      m_main->Bind(wxEVT_MENU_CLOSE, &FolderOpenWaitTest::OnMenuClose, this);
   }

   void TearDown() override
   {
      m_main->Unbind(wxEVT_MENU_OPEN, &FolderOpenWaitTest::OnMenuOpen, this);
      m_main->Unbind(wxEVT_MENU_CLOSE, &FolderOpenWaitTest::OnMenuClose, this);
      gs_hold = true;
   }

   void OnMenuOpen(wxMenuEvent& e) { m_opened = e.GetMenu(); e.Skip(); }
   void OnMenuClose(wxMenuEvent& e) { m_opened = nullptr; e.Skip(); }

   // opens the folder from the loop as a double click does; true when it opened,
   // *endedAt when the open returned
   bool Open(const char *name, long long *endedAt = nullptr)
   {
      ZFolder_obj folder(ZFolder::Get(name));
      if ( !folder )
         return false;
      bool done = false, opened = false;
      long long ended = 0;
      ZFolder *f = folder.Get();
      // from a timer, as from an input event: not from idle time
      wxTimer start;
      start.Bind(wxEVT_TIMER, [&, f](wxTimerEvent&) {
         opened = m_main->OpenFolder(f, m_readOnly);
         ended = Now();
         done = true;
      });
      start.StartOnce(10);
      EXPECT_TRUE(ms_session->WaitUntil([&] { return done; }, 60000));
      ms_session->Settle();
      if ( endedAt )
         *endedAt = ended;
      return opened;
   }

   // the steps that click the first menu title and wait for its menu on screen
   void MenuSteps(std::vector<Steps::Step>& steps, const std::string& shot)
   {
      wxMenu *first = m_main->GetMenuBar()->GetMenu(0);
      steps.push_back([this] {
         m_opened = nullptr;
         wxUIActionSimulator sim;
         sim.MouseMove(m_main->GetScreenPosition() + wxPoint(15, 10));
         sim.MouseClick();
         m_clickedAt = Now();
         return true;
      });
      steps.push_back([this, first, shot] {
         if ( m_opened != first || !IsShown(first) )
            return false;
         m_menuLatency = Now() - m_clickedAt;
         m_menuWhileWaiting = FolderOpenWait::IsOpening();
         ms_session->Screenshot(shot);
         wxUIActionSimulator().Char(WXK_ESCAPE);
         return true;
      });
      steps.push_back([first] { return !IsShown(first); });
   }

   // opens the folder while its server holds an answer (held once it does):
   // a menu opens, the tree takes a click and Cancel ends the open at once
   // (with cancelNow; otherwise once the work under way gives up), quietly,
   // with the folder closed; the next open works
   void CheckCancelledOpen(const char *name, const std::atomic<bool>& held, bool selected,
                           const std::string& shot, bool cancelNow = true);

   wxMainFrame *m_main = nullptr;
   bool m_readOnly = false;
   wxMenu *m_opened = nullptr;
   long long m_clickedAt = 0, m_menuLatency = -1;
   bool m_menuWhileWaiting = false;
};

} // anonymous namespace

TEST_F(FolderOpenWaitTest, SlowAnswersKeepTheWindowTurningAndCancelClosesTheFolder)
{
   // the threading comes with the first rows, after the mailbox was selected
   struct { const char *folder; std::atomic<bool> *held; bool selected; const char *shot; }
   cases[] = {
      { "Slow", &gs_inSelect, false, "folderopen-slow-select" },
      { "Threads", &gs_inThread, true, "folderopen-slow-thread" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.folder);
      gs_hold = true;
      m_menuLatency = -1;
      m_menuWhileWaiting = false;
      ms_session->UI().ClearCalls();
      CheckCancelledOpen(c.folder, *c.held, c.selected, c.shot);
   }
}

void FolderOpenWaitTest::CheckCancelledOpen(const char *name, const std::atomic<bool>& held,
                                            bool selected, const std::string& shot,
                                            bool cancelNow)
{
   wxFolderTreeImpl *tree = TreeOf(*ms_session);
   ASSERT_TRUE(tree);
   wxTreeItemId other;
   wxTreeItemIdValue cookie;
   for ( wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie); c.IsOk();
         c = tree->GetNextChild(tree->GetRootItem(), cookie) )
   {
      if ( tree->GetItemText(c).StartsWith("Silent") )
         other = c;
   }
   ASSERT_TRUE(other.IsOk());
   wxRect rect;
   ASSERT_TRUE(tree->GetBoundingRect(other, rect, true));
   const wxPoint otherAt = tree->ClientToScreen(rect.GetPosition() +
                                                wxPoint(5, rect.height / 2));

   long long cancelledAt = 0;
   std::vector<Steps::Step> steps;
   steps.push_back([&held] { return held && FolderOpenWait::GetBox() != nullptr; });
   MenuSteps(steps, shot + "-menu");
   steps.push_back([otherAt] {
      wxUIActionSimulator sim;
      sim.MouseMove(otherAt);
      sim.MouseClick();
      return true;
   });
   steps.push_back([tree, other] { return tree->GetSelection() == other; });
   steps.push_back([&cancelledAt, &held, shot] {
      if ( !FolderOpenWait::GetBox() || !held )
         return false;
      ms_session->Screenshot(shot + "-box");
      return ClickCancel(&cancelledAt);
   });
   // whether the server had held its answer to the end when the folder closed
   bool heldOutAtClose = true;
   gs_heldOut = false;
   steps.push_back([this, &heldOutAtClose] {
      if ( m_main->GetFolderView()->HasFolder() || FolderOpenWait::IsOpening() )
         return false;
      heldOutAtClose = gs_heldOut;
      return true;
   });
   Steps run(steps);

   EXPECT_EQ(Open(name), selected);
   EXPECT_TRUE(ms_session->WaitUntil([&] { return run.AllDone(); }, 15000))
      << "stopped at step " << run.Done();
   EXPECT_TRUE(m_menuWhileWaiting);
   EXPECT_GE(m_menuLatency, 0);
   ASSERT_GT(cancelledAt, 0);
   // at once: the server's held answer was cut short by the close
   if ( cancelNow )
   {
      EXPECT_FALSE(heldOutAtClose);
   }

   // closed, silently
   ZFolder_obj slow(ZFolder::Get(name));
   EXPECT_FALSE(MailFolder_obj(MailFolder::GetOpenedFolderFor(slow.Get())));
   EXPECT_FALSE(m_main->GetFolderView()->GetMailFolder());
   EXPECT_FALSE(ms_session->LoggedAt(wxLOG_Error, name)) << ms_session->AllLogged();
   EXPECT_FALSE(ms_session->LoggedAt(wxLOG_Error, "connection")) << ms_session->AllLogged();
   EXPECT_TRUE(ms_session->UI().Calls().empty());
   EXPECT_TRUE(ms_session->Logged(wxString::Format("Opening folder '%s' cancelled.", name)));
   EXPECT_FALSE(FolderOpenWait::GetBox());

   // and the next open works
   gs_hold = false;
   EXPECT_TRUE(Open(name));
   MailFolder *mf = m_main->GetFolderView()->GetMailFolder();
   EXPECT_TRUE(mf);
   if ( mf )
      mf->DecRef();
   m_main->GetFolderView()->SetFolder(nullptr);
   ms_session->Settle();
}

TEST_F(FolderOpenWaitTest, CountsHeldForTheFirstRowsWaitForTheirSlowAnswer)
{
   // the counts, held for the first rows, are not asked for while the fetch of
   // those rows waits on the same connection (c-client would end the program)
   ASSERT_TRUE(Open("Fetches"));
   EXPECT_TRUE(ms_session->WaitUntil([] { return gs_fetchHeld.load(); }, 10000));
   EXPECT_TRUE(ms_session->WaitUntil([] { return gs_fetchHeld && !gs_inFetch; }, 15000));
   ms_session->RunFor(500);
   MailFolder *mf = m_main->GetFolderView()->GetMailFolder();
   ASSERT_TRUE(mf);
   EXPECT_EQ(mf->GetMessageCount(), 3u);
   mf->DecRef();
   EXPECT_TRUE(m_main->GetTitle().Contains("Fetches")) << m_main->GetTitle();
   m_main->GetFolderView()->SetFolder(nullptr);
   ms_session->Settle();
}

TEST_F(FolderOpenWaitTest, SilentServerPaintsAndCancelEndsTheWaitAtOnce)
{
   long long cancelledAt = 0;
   std::vector<Steps::Step> steps;
   steps.push_back([] { return FolderOpenWait::GetBox() != nullptr; });
   MenuSteps(steps, "folderopen-silent-menu");
   steps.push_back([&cancelledAt] { return ClickCancel(&cancelledAt); });
   Steps run(steps);

   ms_session->UI().ClearCalls();
   long long endedAt = 0;
   EXPECT_FALSE(Open("Mute", &endedAt));
   EXPECT_TRUE(run.AllDone()) << "stopped at step " << run.Done();
   EXPECT_TRUE(m_menuWhileWaiting);
   ASSERT_GT(cancelledAt, 0);
   // ended by the Cancel, not by the read timeout of a minute and a half
   EXPECT_GE(endedAt, cancelledAt);
   EXPECT_FALSE(ms_session->LoggedAt(wxLOG_Error, "did not answer"));
   EXPECT_TRUE(ms_session->UI().Calls().empty());
}

TEST_F(FolderOpenWaitTest, SilentServerIsGivenUpAfterTheConfiguredTimeout)
{
   ms_session->UI().ClearCalls();
   const long long start = Now();
   long long endedAt = 0;
   EXPECT_FALSE(Open("Silent", &endedAt));
   // the folder's 2 s, not c-client's default
   EXPECT_LT(endedAt - start, 10000);
   EXPECT_TRUE(ms_session->LoggedAt(wxLOG_Error, "did not answer for 2 seconds"))
      << ms_session->AllLogged();
}

TEST_F(FolderOpenWaitTest, ReadingAndThreadingABigLocalFolderKeepTheWindowTurning)
{
   // nothing waits for a server here: the program's own work is the open, up to
   // the first rows shown. Read-only, the library has nothing to write back to
   // the file when the folder closes.
   m_readOnly = true;
   // big enough that reading and threading it takes the program a second or more
   mkdir(ms_session->File("home").c_str(), 0700);
   ASSERT_TRUE(WriteMbox(ms_session->File("home/Local"), LocalMessages(150000)));
   const std::atomic<bool> working{ true };
   // a Cancel during the threading takes effect once the threads are made,
   // which takes as long as the machine makes it
   CheckCancelledOpen("Local", working, false, "folderopen-local-threading", false);
}

namespace
{

std::string FileBytes(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream bytes;
   bytes << in.rdbuf();
   return bytes.str();
}

} // anonymous namespace

TEST_F(FolderOpenWaitTest, ReadingABigLocalFileTakesKeysAndCommandsAndCancelLeavesItAsItWas)
{
   // opened for writing: the library gives every message a UID and its flags
   // while it reads the file, and would write them at the close. The Cancel
   // comes while the file is read or its headers are, or while they are
   // threaded: how long each takes is the machine's affair
   const std::string path = ms_session->File("home/Big");
   mkdir(ms_session->File("home").c_str(), 0700);
   ASSERT_TRUE(WriteMbox(path, LocalMessages(200000)));
   const std::string before = FileBytes(path);
   ASSERT_FALSE(before.empty());

   // the keyboard is with the folder tree: it takes no keys that act on
   // folders while one opens, but those that open the menus
   ASSERT_TRUE(GiveFocus(*ms_session, TreeOf(*ms_session)));

   const size_t windows = wxTopLevelWindows.size();
   wxMenu *mail = m_main->GetMenuBar()->GetMenu(0);
   long long cancelledAt = 0;
   bool menuWhileOpening = false, toldWhileOpening = false;
   std::vector<Steps::Step> steps;
   steps.push_back([] { return FolderOpenWait::GetBox() != nullptr; });
   steps.push_back([this] {
      ms_session->Screenshot("folderopen-local-reading-box");
      m_opened = nullptr;
      wxUIActionSimulator().Char('m', wxMOD_ALT);
      return true;
   });
   // the key opens the Mail menu; its first command is held back with a word
   steps.push_back([this, mail, &menuWhileOpening] {
      if ( m_opened != mail || !IsShown(mail) )
         return false;
      menuWhileOpening = FolderOpenWait::IsOpening();
      ms_session->Screenshot("folderopen-local-reading-menu");
      wxUIActionSimulator sim;
      sim.Char(WXK_DOWN);
      sim.Char(WXK_RETURN);
      return true;
   });
   steps.push_back([mail, &toldWhileOpening] {
      if ( IsShown(mail) || !ms_session->Logged("is being opened: please wait") )
         return false;
      toldWhileOpening = FolderOpenWait::IsOpening();
      return true;
   });
   steps.push_back([&cancelledAt] { return ClickCancel(&cancelledAt); });
   Steps run(steps);

   ms_session->UI().ClearCalls();
   // the open ends without the folder shown: it was cancelled while read
   EXPECT_FALSE(Open("Big"));
   EXPECT_TRUE(run.AllDone()) << "stopped at step " << run.Done();
   EXPECT_TRUE(menuWhileOpening);
   EXPECT_TRUE(toldWhileOpening);
   ASSERT_GT(cancelledAt, 0);

   // the command did not run behind the user's back, later either
   ms_session->RunFor(300);
   EXPECT_EQ(wxTopLevelWindows.size(), windows);
   ZFolder_obj big(ZFolder::Get("Big"));
   EXPECT_FALSE(MailFolder_obj(MailFolder::GetOpenedFolderFor(big.Get())));
   EXPECT_FALSE(m_main->GetFolderView()->GetMailFolder());
   EXPECT_FALSE(FolderOpenWait::GetBox());
   EXPECT_TRUE(ms_session->Logged("Opening folder 'Big' cancelled."));
   EXPECT_FALSE(ms_session->LoggedAt(wxLOG_Error, "Big")) << ms_session->AllLogged();
   EXPECT_TRUE(ms_session->UI().Calls().empty());

   // not a byte of the file changed: no UIDs, no Status headers
   EXPECT_TRUE(FileBytes(path) == before);
}
