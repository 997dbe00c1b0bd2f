// The log's window and file, the network state from the dial-up manager, and
// the away mode, in the program started on the private display.
#include "AppSession.h"
#include "FakeDialUp.h"

#include "Options.h"
#include "Profile.h"
#include "gui/app/wxZApp.h"

#include <gtest/gtest.h>

#include <wx/dialup.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <ctime>

namespace
{

// The window test and the away-mode test both find the log frame by this title, so changing the
// program's title makes their frame assertions fail.
const char *const LOG_TITLE = "Zelmarin : Activity Log";

// Searches depth first, starting with the window itself, and returns the first text control in
// child order. It gives null when the tree holds none. The window passed in must not be null,
// since its children are read without a check.
wxTextCtrl *FindText(wxWindow *win)
{
   if ( wxTextCtrl *text = dynamic_cast<wxTextCtrl *>(win) )
      return text;
   for ( wxWindow *child : win->GetChildren() )
      if ( wxTextCtrl *text = FindText(child) )
         return text;
   return nullptr;
}

// Formats a second with "%c", in local time and in the locale in force at the call. The result can
// match a line in the log file only if that line was stamped in the same format and locale.
std::string TimeStamp(time_t t)
{
   char buf[128];
   strftime(buf, sizeof(buf), "%c", localtime(&t));
   return buf;
}

// The text must equal the whole content of a field, and any field may hold it. A frame without a
// status bar ends the loop before its first step and gives false.
bool HasStatusText(wxFrame *frame, const wxString& text)
{
   wxStatusBar *bar = frame->GetStatusBar();
   for ( int n = 0; bar && n < bar->GetFieldsCount(); n++ )
      if ( bar->GetStatusText(n) == text )
         return true;
   return false;
}

TEST(LogFile, LinesCarryTheTimeAndTheLevelAndASecondFileReplacesTheFirst)
{
   zmtest::AppSession session;
   const std::string first = session.File("first.log"), second = session.File("second.log");
   session.Config().SetGlobal("LogFile", first);
   ASSERT_TRUE(session.Start());

   // The clock may tick between logging and reading, so the times on both sides bracket the stamp.
   // With 100 before and 101 after, the loop below tries the stamps of both seconds and accepts
   // either.
   const time_t before = time(nullptr);
   wxLogError("boom one");
   wxLogWarning("careful");
   // Messages may still be pending in the log target; without the flush the file could be read
   // before they are in it.
   wxLog::FlushActive();
   const time_t after = time(nullptr);

   const std::string text = zmtest::ReadFile(first);
   bool found = false;
   for ( time_t t = before; t <= after && !found; t++ )
      found = text.find(TimeStamp(t) + ": Error: boom one\n") != std::string::npos;
   EXPECT_TRUE(found) << text;
   EXPECT_NE(text.find(": Warning: careful\n"), std::string::npos) << text;

   // The new log file starts with old content, so its absence afterwards shows that the switch
   // replaces a file instead of appending to it.
   ASSERT_TRUE(zmtest::WriteFile(second, "what was there before\n"));
   session.App().SetLogFile(second);
   wxLogError("boom two");
   wxLog::FlushActive();
   EXPECT_EQ(zmtest::ReadFile(second).find("what was there before"), std::string::npos);
   EXPECT_NE(zmtest::ReadFile(second).find(": Error: boom two\n"), std::string::npos);
   EXPECT_EQ(zmtest::ReadFile(first).find("boom two"), std::string::npos);

   // a file that cannot be made keeps the one there is
   session.App().SetLogFile(session.File("no/such/dir/x.log"));
   EXPECT_TRUE(session.Logged("Failed to open log file for writing."));
   wxLogError("boom three");
   wxLog::FlushActive();
   EXPECT_NE(zmtest::ReadFile(second).find("boom three"), std::string::npos);
}

TEST(LogWindow, ClosingItAsksWhetherItComesBackNextTime)
{
   // The answer is 1 for Yes, 0 for No and -1 for Cancel. The last field is the stored option
   // expected afterwards: Yes closes the window but leaves it at 1, so only No changes what the
   // next start does.
   struct Case { const char *what; int answer; bool closed; long showLog; };
   const Case cases[] =
   {
      { "Yes: only for this session", 1, true, 1 },
      { "No: for good", 0, true, 0 },
      { "Cancel: stays", -1, false, 1 },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      // Each case gets a session of its own, because a closed window or a changed option would
      // carry over into the next case.
      zmtest::AppSession session;
      session.Config().SetGlobal("ShowLog", 1L);
      ASSERT_TRUE(session.Start());
      ASSERT_TRUE(session.App().IsLogShown());
      wxFrame *frame = dynamic_cast<wxFrame *>(zmtest::FindTopLevelByTitle(LOG_TITLE));
      ASSERT_TRUE(frame);

      if ( c.answer == 1 )
      {
         wxLogMessage("a line for the log window");
         frame->Raise();
         session.RunFor(300);
         session.Screenshot("log-window", frame);
         session.UI().AnswerYes();
      }
      else if ( c.answer == 0 )
         session.UI().AnswerNo();
      else
         session.UI().AnswerCancel();

      // as a person does: once it is there (a late map would show it again)
      session.RunFor(300);
      frame->Close();
      session.Settle();
      // Guards the call to back() below, which is undefined on an empty list.
      ASSERT_FALSE(session.UI().Calls().empty());
      const zmtest::UICall& call = session.UI().Calls().back();
      EXPECT_EQ(call.kind, "yesnocancel");
      EXPECT_EQ(call.box, "ShowLogWinHint");
      EXPECT_TRUE(call.text.StartsWith("Would you like to close the log window only for the "
                                       "rest of this session or permanently?"));
      EXPECT_EQ(session.App().IsLogShown(), !c.closed);
      EXPECT_EQ(GetNumericOptionValue(session.App().GetProfile(), ZOPT_ShowLog), c.showLog);
      session.ForceClose();
   }
}

using zmtest::FakeDialUp;

// Puts a fake dial-up manager in place of the real one. The factory has to be set before a session
// starts, which is why the tests start theirs in their own bodies, after SetUp.
class Online : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The fake keeps its state and counters in static members, which outlive a test; the exact
      // counts of dials and hang-ups expected below need a fresh start.
      FakeDialUp::Reset();
      wxZApp::SetDialUpFactory([] { return new FakeDialUp; });
   }
   void TearDown() override { wxZApp::SetDialUpFactory(nullptr); }

   // Plays a change of the network. The fake's state is set before the event goes out, so code
   // that asks the manager while handling it gets the same answer as the event. The second
   // argument of the event marks the change as not started by the program itself.
   static void Deliver(zmtest::AppSession& session, bool connected)
   {
      FakeDialUp::online = connected;
      wxDialUpEvent event(connected, false);
      session.App().ProcessEvent(event);
      session.Settle();
   }
};

TEST_F(Online, WithoutDialUpSupportNothingProbesAndTheEntriesAreOff)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());
   wxMenuBar *menu = session.MainFrame()->GetMenuBar();
   // Both entries must exist before their state is asked. Entry 112 is enabled while the network
   // is offline and 113 while it is online; without dial-up support both stay disabled.
   ASSERT_TRUE(menu->FindItem(112) && menu->FindItem(113));
   EXPECT_FALSE(menu->IsEnabled(112));
   EXPECT_FALSE(menu->IsEnabled(113));
   EXPECT_TRUE(session.App().IsOnline());
   EXPECT_EQ(FakeDialUp::made, 0) << "no manager, so nothing probes the network";
   EXPECT_FALSE(HasStatusText(session.MainFrame(), "Online"));
   EXPECT_FALSE(HasStatusText(session.MainFrame(), "Offline"));

   // a stray connection event changes nothing
   Deliver(session, false);
   EXPECT_TRUE(session.App().IsOnline());
   EXPECT_TRUE(session.UI().Calls().empty());
}

TEST_F(Online, TheManagerDrivesTheFieldTheEntriesAndTheNotes)
{
   zmtest::AppSession session;
   session.Config().SetGlobal("DialUpNetSupport", 1L);
   session.Config().SetGlobal("MailHost", "smtp.example.test");
   // Three blanks count as no beacon at all, so the probe falls back to the mail host, on port 25.
   session.Config().SetGlobal("BeaconHost", "   ");
   ASSERT_TRUE(session.Start());
   EXPECT_EQ(FakeDialUp::host, "smtp.example.test") << "a blank beacon probes the mail host";
   EXPECT_EQ(FakeDialUp::port, 25);

   wxFrame *frame = session.MainFrame();
   wxMenuBar *menu = frame->GetMenuBar();
   EXPECT_TRUE(HasStatusText(frame, "Online"));
   EXPECT_TRUE(menu->IsEnabled(113));
   EXPECT_FALSE(menu->IsEnabled(112));

   Deliver(session, false);
   EXPECT_TRUE(HasStatusText(frame, "Offline"));
   EXPECT_TRUE(menu->IsEnabled(112));
   EXPECT_FALSE(menu->IsEnabled(113));
   ASSERT_FALSE(session.UI().Calls().empty());
   EXPECT_EQ(session.UI().Calls().back().text, "Dial-Up network shut down.");
   EXPECT_EQ(session.UI().Calls().back().box, "DialUpDisconnectedMsg");
   session.Screenshot("online-offline-field", frame);

   Deliver(session, true);
   EXPECT_TRUE(HasStatusText(frame, "Online"));
   EXPECT_EQ(session.UI().Calls().back().text, "Dial-Up network connection established.");
   EXPECT_EQ(session.UI().Calls().back().box, "DialUpConnectedMsg");

   // already online: says so and dials nothing
   session.App().GoOnline();
   EXPECT_TRUE(session.Logged("Dial-up network is already online."));
   EXPECT_EQ(FakeDialUp::dials, 0);

   // No event is delivered between these calls: the second GoOffline must already find the network
   // down after the first one's hang-up, and the GoOnline after it must then really dial, taking
   // the count from 0 to 1.
   session.App().GoOffline();
   EXPECT_EQ(FakeDialUp::hangUps, 1);
   session.App().GoOffline();
   EXPECT_TRUE(session.Logged("Dial-up network is already offline."));
   session.App().GoOnline();
   EXPECT_EQ(FakeDialUp::dials, 1);

   // switched off: the manager goes and the program counts as online
   session.App().GetProfile()->writeEntry("DialUpNetSupport", 0L);
   // Applies the changed option to the running program.
   session.App().SetupOnlineManager();
   EXPECT_TRUE(session.App().IsOnline());
   EXPECT_FALSE(menu->IsEnabled(112));
   EXPECT_FALSE(menu->IsEnabled(113));
}

TEST_F(Online, ABeaconHostIsProbedOnPort80)
{
   zmtest::AppSession session;
   session.Config().SetGlobal("DialUpNetSupport", 1L);
   session.Config().SetGlobal("MailHost", "smtp.example.test");
   // The leading blanks are trimmed before the name is used. A beacon also takes precedence over
   // the mail host set above, and moves the probe from port 25 to 80.
   session.Config().SetGlobal("BeaconHost", "  beacon.example.test");
   ASSERT_TRUE(session.Start());
   EXPECT_EQ(FakeDialUp::host, "beacon.example.test");
   EXPECT_EQ(FakeDialUp::port, 80);
}

TEST(AwayMode, ChecksItsEntryKeepsBoxesAwayAndAKeyEndsIt)
{
   zmtest::AppSession session;
   // The log window has to be open, since the test reads the message logged while away from its
   // text control. The option after it lets a key press end the mode.
   session.Config().SetGlobal("ShowLog", 1L);
   session.Config().SetGlobal("AutoExitAway", 1L);
   ASSERT_TRUE(session.Start());
   wxFrame *frame = session.MainFrame();
   wxMenuBar *menu = frame->GetMenuBar();
   ASSERT_TRUE(menu->FindItem(126));

   session.App().SetAwayMode(true);
   EXPECT_TRUE(session.App().IsInAwayMode());
   EXPECT_TRUE(menu->IsChecked(126));
   EXPECT_TRUE(HasStatusText(frame, "Zelmarin is now in unattended mode"));

   // collected in the window, not passed on to what shows boxes
   wxLogError("logged while away");
   wxLog::FlushActive();
   session.Settle();
   EXPECT_FALSE(session.Logged("logged while away"));
   wxFrame *log = dynamic_cast<wxFrame *>(zmtest::FindTopLevelByTitle(LOG_TITLE));
   ASSERT_TRUE(log);
   wxTextCtrl *text = FindText(log);
   ASSERT_TRUE(text);
   EXPECT_NE(text->GetValue().Find("logged while away"), wxNOT_FOUND);

   zmtest::TestControls controls = zmtest::AddTestControls(session);
   ASSERT_TRUE(zmtest::PressKey(session, controls.text, 'a'));
   // The mode ends when the program handles the key, so the test waits for it before checking the
   // menu and the status bar.
   EXPECT_TRUE(session.WaitUntil([&] { return !session.App().IsInAwayMode(); }));
   EXPECT_FALSE(menu->IsChecked(126));
   EXPECT_TRUE(HasStatusText(frame, "Zelmarin is not in unattended mode any more"));

   // The counterpart of the error logged while away: the same check that failed to find that one
   // must find this one, which shows that messages are passed on again.
   wxLogError("logged when back");
   wxLog::FlushActive();
   session.Settle();
   EXPECT_TRUE(session.Logged("logged when back"));
}

} // anonymous namespace
