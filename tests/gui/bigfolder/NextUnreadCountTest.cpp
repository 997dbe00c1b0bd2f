// "Next unread" in a folder of 100 000 messages on dovecot: the open asks the
// server for the unseen and the flagged messages once each, and the steps through
// them by Page Down and by the menu's key ask it nothing of the kind again.
// before X11's macros
#include "HeaderInfoList.h"
#include "mail/MfStatusCache.h"
#include "MailFolder.h"
#include "ZFolder.h"

#include "../mainframe/MainFrameTestUtil.h"

#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"

#include "Fixtures.h"
#include "FixtureUtil.h"
#include "ImapRelay.h"

#include <wx/regex.h>

#include <poll.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace zmtest;

namespace
{

// The expected figures further down follow from this number and the marking in BigMailbox: 100000
// / 3 gives 33333 unread and 100000 / 7 gives 14285 flagged, both rounded down. They are written
// out as literals there, also in the title text, so a new count needs new literals.
const size_t COUNT = 100000;

// the searches of the whole mailbox for the unseen (not the new) and the flagged
// messages among the commands from 'from' on, and every search at all
struct Searches { int unseen = 0, flagged = 0, any = 0; };

// Works on a copy of the relay's command list, with 'from' being the list's size noted earlier, so
// that only later commands count. "SEARCH UNSEEN" raises any and unseen; "SEARCH 5:9 UNSEEN"
// raises any alone, because a colon anywhere in the command marks it as ranged. A command naming
// both UNSEEN and FLAGGED counts under both.
Searches SearchesIn(const std::vector<std::string>& commands, size_t from)
{
   Searches s;
   for ( size_t i = from; i < commands.size(); i++ )
   {
      const std::string& c = commands[i];
      if ( c.find("SEARCH") == std::string::npos )
         continue;
      s.any++;
      // a range of messages (new mail) is no search of the whole mailbox
      const bool ranged = c.find(':') != std::string::npos;
      if ( ranged )
         continue;
      // UNSEEN together with RECENT asks for the new messages, which is a different question and
      // must not count as a search for the unseen.
      if ( c.find("UNSEEN") != std::string::npos && c.find("RECENT") == std::string::npos )
         s.unseen++;
      if ( c.find("FLAGGED") != std::string::npos )
         s.flagged++;
   }
   return s;
}

// message k (from 1) is unread when k is a multiple of 3, flagged when of 7
std::vector<std::string> BigMailbox()
{
   std::vector<std::string> messages;
   messages.reserve(COUNT);
   for ( size_t k = 1; k <= COUNT; k++ )
   {
      char date[64];
      // One minute apart and rising with k, so sorting by date gives the same order as the message
      // numbers.
      const time_t t = time_t(1600000000) + time_t(k) * 60;
      strftime(date, sizeof(date), "%a, %d %b %Y %H:%M:%S +0000", gmtime(&t));
      std::string m = "From: Sender " + std::to_string(k % 97) + " <s" +
                      std::to_string(k % 97) + "@example.org>\n"
                      "To: big@example.org\n"
                      "Subject: Message " + std::to_string(k) + "\n"
                      "Date: " + date + "\n"
                      "Message-ID: <big" + std::to_string(k) + "@example.org>\n";
      std::string status;
      // R in the Status line stands for read, so a message without the line arrives unseen.
      // Message 3 is unread, 7 is read and flagged, 21 is both unread and flagged.
      if ( k % 3 != 0 )
         m += "Status: RO\n";
      if ( k % 7 == 0 )
         m += "X-Status: F\n";
      m += "\nBody of message " + std::to_string(k) + ".\n";
      messages.push_back(m);
   }
   return messages;
}

// Shared by all tests of the suite, and its command list grows from one to the next. Each test
// that looks at commands therefore notes the size first and reads from there.
std::unique_ptr<ImapRelay> gs_relay;

class NextUnreadCount : public SessionSuite
{
protected:
   static void SetUpTestSuite()
   {
      Dovecot& dc = Dovecot::Shared();
      ASSERT_TRUE(dc.Ok()) << dc.Error();
      ASSERT_TRUE(dc.AddUser("big67", "b1g pw"));
      ASSERT_TRUE(dc.SeedMbox("big67", "INBOX", BigMailbox()));
      // The relay must exist before the session starts, since the folder is configured with the
      // relay's port rather than dovecot's; that is how the client's commands come to be recorded.
      gs_relay = std::make_unique<ImapRelay>(dc.ImapPort());
      ASSERT_TRUE(gs_relay->Ok());
      StartSession([](AppSession& s) {
         s.Config().ImapFolder("Big", "127.0.0.1:" + std::to_string(gs_relay->Port()),
                               "INBOX", "big67", "b1g pw");
         // a selected message is shown at once
         s.Config().Set(GroupOf("Big"), "FViewPreviewDelay", 0L);
      });
   }

   static void TearDownTestSuite()
   {
      // The session goes first, while the relay it is connected through still stands.
      SessionSuite::TearDownTestSuite();
      gs_relay.reset();
   }

   // the big folder open in the main frame with all its rows; null on failure
   static wxFolderListCtrl *OpenBig(wxMainFrame *main)
   {
      // Failures are reported with ADD_FAILURE and a null return because the ASSERT macros only
      // work in functions returning void. Callers have to check the result with an ASSERT of their
      // own.
      ZFolder_obj big(ZFolder::Get("Big"));
      if ( !big || !main->OpenFolder(big.Get(), false) )
      {
         ADD_FAILURE() << "the folder did not open\n" << ms_session->AllLogged();
         return nullptr;
      }
      wxFolderListCtrl *list = main->GetFolderView()->GetListCtrl();
      if ( !ms_session->WaitUntil([&] { return list->GetItemCount() == long(COUNT); }, 60000) )
      {
         ADD_FAILURE() << "not all rows listed: " << list->GetItemCount();
         return nullptr;
      }
      return list;
   }
};

} // anonymous namespace

TEST_F(NextUnreadCount, StepsReadTheKeptSetsAndLandOnTheNextUnread)
{
   wxMainFrame *main = MainOf(*ms_session);
   ASSERT_TRUE(main);
   main->SetSize(0, 0, 1000, 700);
   ms_session->Settle();

   ZFolder_obj big(ZFolder::Get("Big"));
   ASSERT_TRUE(big);
   const size_t before = gs_relay->Commands().size();
   ASSERT_TRUE(main->OpenFolder(big.Get(), false)) << ms_session->AllLogged();
   wxFolderView *view = main->GetFolderView();
   wxFolderListCtrl *list = view->GetListCtrl();
   ASSERT_TRUE(list);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemCount() == long(COUNT); },
                                     60000));
   ms_session->Settle();

   // Taken after settling, so that searches still trailing from the open are counted here. Its
   // size is also where the count for the steps begins.
   const std::vector<std::string> opening = gs_relay->Commands();
   const Searches atOpen = SearchesIn(opening, before);
   // An upper limit: an open that manages without the search passes as well.
   EXPECT_LE(atOpen.unseen, 1);
   EXPECT_LE(atOpen.flagged, 1);

   // from the first message, shown
   ASSERT_TRUE(GiveFocus(*ms_session, list));
   wxUIActionSimulator sim;
   sim.Char(WXK_HOME);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetFocusedItem() == 0; }));
   sim.Char(WXK_RETURN);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return view->GetPreviewUId() == 1; }, 10000))
      << view->GetPreviewUId();
   long expected = 0;
   // Unread messages are the multiples of 3, so from UID 1 the previews must go 3, 6, 9 and so on:
   // 300 after the Page Downs, 600 after the Ctrl-Us. Each press waits for its preview before the
   // next is sent, so none starts from a row not yet reached. The comma expression makes the
   // lambda return false once the failure is recorded.
   const auto step = [&](const std::function<void()>& press, const char *how) {
      expected += 3;
      press();
      return ms_session->WaitUntil([&] { return view->GetPreviewUId() == expected; }, 10000)
         || (ADD_FAILURE() << how << ": expected UID " << expected << ", previewing "
                           << view->GetPreviewUId(), false);
   };
   for ( int n = 0; n < 100; n++ )
   {
      // Stopping at the first miss avoids up to a hundred waits of ten seconds each.
      if ( !step([&] { sim.Char(WXK_PAGEDOWN); }, "Page Down") )
         break;
   }
   for ( int n = 0; n < 100; n++ )
   {
      if ( !step([&] { sim.Char('U', wxMOD_CONTROL); }, "Ctrl-U") )
         break;
   }
   ms_session->Screenshot("bigfolder-next-unread", main);

   const Searches steps = SearchesIn(gs_relay->Commands(), opening.size());
   // Stricter than the check of the open: even a ranged search during the steps fails it.
   EXPECT_EQ(steps.any, 0);

   view->SetFolder(nullptr);
   ms_session->Settle();
}

TEST_F(NextUnreadCount, CountsOfTheOpenComeAfterItsFirstRows)
{
   wxMainFrame *main = MainOf(*ms_session);
   ASSERT_TRUE(main);
   // Counts kept from an earlier open would otherwise satisfy the checks below without the server
   // being asked.
   MfStatusCache::Get()->InvalidateStatus("Big");
   const size_t before = gs_relay->Commands().size();
   wxFolderListCtrl *list = OpenBig(main);
   ASSERT_TRUE(list);

   // the first screen of rows and the title's counts
   ASSERT_TRUE(ms_session->WaitUntil([&] {
      // Column 1 reads "..." until the row's header has arrived. The top and the bottom row of the
      // page stand for the whole screen.
      const long top = list->GetTopItem();
      return list->GetItemText(top, 1) != "..." &&
             list->GetItemText(top + list->GetCountPerPage() - 1, 1) != "...";
   }, 30000));
   ASSERT_TRUE(ms_session->WaitUntil([&] { return main->GetTitle().Contains("33333 unread"); },
                                     30000)) << main->GetTitle();
   MailFolderStatus status;
   ASSERT_TRUE(MfStatusCache::Get()->GetStatus("Big", &status));
   EXPECT_EQ(status.total, COUNT);
   EXPECT_EQ(status.unread, 33333u);
   EXPECT_EQ(status.flagged, 14285u);

   // the rows were fetched before the flagged and the new were searched for
   const std::vector<std::string> all = gs_relay->Commands();
   const std::vector<std::string> cmds(all.begin() + long(before), all.end());
   std::string dialogue;
   for ( const std::string& c : cmds )
      dialogue += c.substr(0, 80) + "\n";
   // Gives the position of the first matching command, or -1. Both results must be checked against
   // -1 before they are compared, as a missing FETCH would otherwise count as earlier than the
   // search.
   const auto at = [&](const std::function<bool(const std::string&)>& is) {
      for ( size_t i = 0; i < cmds.size(); i++ )
         if ( is(cmds[i]) )
            return long(i);
      return -1L;
   };
   const long rows = at([](const std::string& c) { return c.find("FETCH") != std::string::npos; });
   const long flagged = at([](const std::string& c) {
      return c.find("SEARCH") != std::string::npos && c.find("FLAGGED") != std::string::npos &&
             c.find(':') == std::string::npos; });
   ASSERT_NE(rows, -1) << dialogue;
   ASSERT_NE(flagged, -1) << dialogue;
   EXPECT_LT(rows, flagged) << dialogue;
   ms_session->Screenshot("bigfolder-counts", main);

   main->GetFolderView()->SetFolder(nullptr);
   ms_session->Settle();
}

TEST_F(NextUnreadCount, WheelStepsFasterThanPaintingScrollByTheirSumAtOnce)
{
   wxMainFrame *main = MainOf(*ms_session);
   wxFolderListCtrl *list = OpenBig(main);
   ASSERT_TRUE(list);
   list->EnsureVisible(0);
   ms_session->Settle();
   ASSERT_EQ(list->GetTopItem(), 0);

   ms_session->TraceMask("fvscroll");
   // sent all at once, before the loop runs: the queue holds them all
   const int steps = 40;
   // Wheel events go to the window under the pointer, so it has to be over the list before the
   // steps are sent.
   wxUIActionSimulator().MouseMove(list->GetScreenPosition() + wxPoint(100, 100));
   ms_session->Settle();
   ASSERT_TRUE(WheelDown(steps));
   // Waiting for "at least" lets an overshoot through to the exact check after settling: 40 steps
   // of 3 lines must end at row 120.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetTopItem() >= 3 * steps; }, 10000))
      << list->GetTopItem();
   ms_session->Settle();
   // three lines a step, as the toolkit scrolls, and in fewer moves than steps
   EXPECT_EQ(list->GetTopItem(), 3 * steps);
   const wxString log = ms_session->AllLogged();
   int moves = 0;
   for ( size_t at = log.find("lines at once"); at != wxString::npos;
         at = log.find("lines at once", at + 1) )
      moves++;
   // Without this, a log with no trace lines at all would pass the next check with zero moves.
   EXPECT_GE(moves, 1);
   EXPECT_LT(moves, steps);
   ms_session->Screenshot("bigfolder-wheel", main);

   main->GetFolderView()->SetFolder(nullptr);
   ms_session->Settle();
}

TEST_F(NextUnreadCount, PageKeysFasterThanPaintingMoveOnceToWhereThePressesLead)
{
   wxMainFrame *main = MainOf(*ms_session);
   wxFolderListCtrl *list = OpenBig(main);
   ASSERT_TRUE(list);
   // a shown row would take Page Down for itself
   list->SetPreviewOnSelect(false);
   ASSERT_TRUE(GiveFocus(*ms_session, list));
   ms_session->TraceMask("fvscroll");

   // a page less one row a press, each stopping at the ends on its own
   const long step = list->GetCountPerPage() - 1;
   // With a step of 0 the expected rows would equal the starting ones and the waits would prove
   // nothing.
   ASSERT_GT(step, 1);
   const long last = long(COUNT) - 1;
   const int D = WXK_PAGEDOWN, U = WXK_PAGEUP;
   // The mixed cases tell presses applied in turn from presses merely added up. With 25 rows a
   // page the step is 24: from the end, two downs change nothing and three ups lead to 99999 - 72
   // = 99927, while a plain sum would give 99975. From the top, two ups and a down lead to row 24,
   // not to 0.
   struct Case { const char *what; int from; std::vector<int> keys; long expected; };
   const Case cases[] = {
      { "down from the top", WXK_HOME, std::vector<int>(30, D), 30 * step },
      { "at the end, then back", WXK_END, { D, D, U, U, U }, last - 3 * step },
      { "at the top, then down", WXK_HOME, { U, U, D }, step },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      const long target = c.from == WXK_HOME ? 0 : last;
      ASSERT_TRUE(QueueKeys({ c.from }));
      ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetFocusedItem() == target; }));
      ms_session->Settle();
      // Marked after the jump to the start row has settled, so its log lines stay out of the
      // count.
      const size_t mark = ms_session->AllLogged().length();

      ASSERT_TRUE(QueueKeys(c.keys));
      ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetFocusedItem() == c.expected; },
                                        10000))
         << list->GetFocusedItem();
      ms_session->Settle();
      EXPECT_EQ(list->GetFocusedItem(), c.expected);
      EXPECT_EQ(list->GetSelectedItemCount(), 1);
      EXPECT_TRUE(list->IsSelected(c.expected));
      // The focused row must also lie within the visible page, so the list has scrolled along with
      // it.
      EXPECT_LE(list->GetTopItem(), c.expected);
      EXPECT_LT(c.expected, list->GetTopItem() + list->GetCountPerPage());

      wxString log = ms_session->AllLogged().Mid(mark);
      int moves = 0, keys = 0;
      wxRegEx move("([0-9]+) page keys: one move");
      size_t start, len;
      // Matches finds only the first hit, so the log is cut behind each one before the next try.
      // Thirty presses logged as 12 and 18 page keys give two moves and a sum of 30.
      for ( ; move.Matches(log) && move.GetMatch(&start, &len); log = log.Mid(start + len) )
      {
         moves++;
         keys += wxAtoi(move.GetMatch(log, 1));
      }
      // every press went into a move
      EXPECT_EQ(keys, int(c.keys.size())) << log;
      // Only the long run has to be merged; a handful of keys may be handled one by one.
      if ( c.keys.size() > 10 )
      {
         EXPECT_GE(moves, 1);
         EXPECT_LT(moves, int(c.keys.size()));
      }
   }
   ms_session->Screenshot("bigfolder-page-down", main);

   // The session is shared by the suite, so the setting is put back.
   list->SetPreviewOnSelect(true);
   main->GetFolderView()->SetFolder(nullptr);
   ms_session->Settle();
}
