// What a command did, told where the user looks: checking mail, applying filter
// rules and checking for spam in the main frame driven by keys, the activity
// log beside the main frame, and the new-mail sound on a machine without one.
#include "MainFrameTestUtil.h"

#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "TestSupport.h"

#include "Profile.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

using namespace zmtest;

namespace
{

const char *const LOG_TITLE = "Zelmarin : Activity Log";

// The subject "Note k" is what the spam check's expected status is built from. The day is a
// literal 0 followed by k + 1, so k = 0 gives "01 Dec" and k = 3 gives "04 Dec"; k has to stay
// from 0 to 8 for a two-digit day.
std::string Mail(int k)
{
   return "From: Writer " + std::to_string(k) + " <w" + std::to_string(k) +
          "@example.org>\nTo: me@example.org\nSubject: Note " + std::to_string(k) +
          "\nDate: 0" + std::to_string(k + 1) + " Dec 2026 10:00:00 +0000\nMessage-ID: <n" +
          std::to_string(k) + "@example.org>\n\nText " + std::to_string(k) + ".\n";
}

wxString StatusOf(wxFrame *frame)
{
   // A missing frame or bar reads as empty text, so a wait on the status just goes on and a
   // failure message can still print it.
   wxStatusBar *bar = frame ? frame->GetStatusBar() : nullptr;
   return bar ? bar->GetStatusText(0) : wxString();
}

// the times the text was logged
size_t TimesLogged(AppSession& s, const wxString& text)
{
   const wxString all = s.AllLogged();
   size_t n = 0;
   // The search resumes one character behind the start of each hit, not behind its end, so
   // overlapping hits would count too.
   for ( size_t pos = all.find(text); pos != wxString::npos; pos = all.find(text, pos + 1) )
      n++;
   return n;
}

// A session with the folder "Box" of two messages, monitored or not; box is
// its file.
bool StartWithBox(AppSession& session, bool monitored, std::string *box,
                  const std::vector<std::pair<std::string, long>>& globals = {})
{
   const std::string home = session.File("home");
   *box = home + "/Box";
   // The directory has to exist before the mailbox is written into it; a failure of either ends
   // the start before the session is touched further.
   if ( zmtest::Run({ "mkdir", "-p", home }) != 0 || !WriteMbox(*box, { Mail(0), Mail(1) }) )
      return false;
   ConfigFixture& c = session.Config();
   c.MboxFolder("Box", *box);
   // Type and flags share one number in the entry, so the monitor flag is added to ZF_FILE instead
   // of being set alone, which would lose the type.
   if ( monitored )
      c.Set(GroupOf("Box"), "Type", long(ZF_FILE) | long(ZF_FLAG_MONITOR));
   c.SetGlobal("CollectAtStartup", 0L);
   c.SetGlobal("ShowNewMail", 0L);
   // The caller's settings go in after the two above and before Start, so the program comes up
   // with them already in place.
   for ( const auto& g : globals )
      c.SetGlobal(g.first, g.second);
   AppOptions options;
   options.userDir = home + "/.zelmarin";
   return session.Start(options);
}

bool OpenBox(AppSession& session)
{
   wxMainFrame *main = MainOf(session);
   ZFolder_obj folder(ZFolder::Get("Box"));
   if ( !main || !folder || !main->OpenFolder(folder.Get()) )
      return false;
   // The opened folder fills its list later, so success means the rows are there: 2, the count
   // StartWithBox wrote.
   return session.WaitUntil([&] {
      return main->GetFolderView()->GetListCtrl()->GetItemCount() == 2;
   });
}

// the first row selected by a click, as the user does
bool SelectFirst(AppSession& session)
{
   // The main frame and its list are used unchecked here, so a test calls this after OpenBox has
   // succeeded.
   wxFolderListCtrl *list = MainOf(session)->GetFolderView()->GetListCtrl();
   wxRect rect;
   if ( !GiveFocus(session, list) || !list->GetItemRect(0, rect) )
      return false;
   wxUIActionSimulator sim;
   // The point is 20 pixels in from the row's left edge and at half its height, which keeps the
   // click on row 0 and off its border.
   sim.MouseMove(list->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
   // The move is let through before the click, so the press is not handled while the list still
   // has the old pointer position.
   session.Settle();
   sim.MouseClick();
   return session.WaitUntil([&] { return list->GetSelectedItemCount() == 1; });
}

} // anonymous namespace

// Each pass has a session of its own, because whether the folder is monitored is fixed in the
// configuration before the start.
TEST(Outcomes, CheckMailSaysWhatItCheckedInTheStatusBar)
{
   // nothing monitored, then one folder
   for ( bool monitored : { false, true } )
   {
      SCOPED_TRACE(monitored ? "one monitored folder" : "nothing to check");
      AppSession session;
      std::string box;
      ASSERT_TRUE(StartWithBox(session, monitored, &box)) << session.AllLogged();
      wxMainFrame *main = MainOf(session);
      ASSERT_TRUE(main);
      // The bar is emptied first, so a text found there afterwards was put there after this point
      // and is not left over from the start.
      main->SetStatusText(wxString());
      ASSERT_TRUE(PressKey(session, TreeOf(session), 'C', wxMOD_SHIFT | wxMOD_CONTROL));
      const wxString expected = monitored ? "Checked 1 folder for new mail."
                                          : "No folders are monitored for new mail.";
      EXPECT_TRUE(session.WaitUntil([&] { return StatusOf(main) == expected; }))
         << "status: " << StatusOf(main) << "\n" << session.AllLogged();
      session.Screenshot(monitored ? "check-mail-one-folder" : "check-mail-nothing", main);
      // The outcome belongs in the status bar alone: a log box with the same news would stop the
      // user for nothing.
      EXPECT_TRUE(session.Dialogs().LogBoxes().empty());
      session.ForceClose();
   }
}

// Both commands run in one session on row 0. Each is preceded by a pause and an emptied status
// bar, so that late messages from showing the mail do not pass for the command's answer.
TEST(Outcomes, ApplyFilterRulesWithoutRulesAndTheSpamCheckTellTheirOutcome)
{
   AppSession session;
   std::string box;
   ASSERT_TRUE(StartWithBox(session, false, &box)) << session.AllLogged();
   wxMainFrame *main = MainOf(session);
   ASSERT_TRUE(OpenBox(session));
   ASSERT_TRUE(SelectFirst(session));
   // the message shown and its folder's status told before the command
   session.RunFor(1000);

   // Message > Apply filter rules, from the keyboard
   main->SetStatusText(wxString());
   wxUIActionSimulator sim;
   // Alt+S opens the menu and the plain "y" picks the entry in it; the pause between them lets the
   // menu come up, or the letter would go to the list.
   sim.Char('s', wxMOD_ALT);
   session.RunFor(300);
   sim.Char('y');
   EXPECT_TRUE(session.WaitUntil([&] {
      return StatusOf(main) == "No filters configured for this folder.";
   })) << "status: " << StatusOf(main);
   // and it stays to be read
   session.RunFor(500);
   // The wait above ends at the first match, so this second look half a second later is what
   // notices a text that was overwritten at once.
   EXPECT_EQ(StatusOf(main), "No filters configured for this folder.");
   session.Screenshot("apply-filters-without-rules", main);

   // Message > Spam > Check message
   ASSERT_TRUE(SelectFirst(session));
   session.RunFor(1000);
   main->SetStatusText(wxString());
   ASSERT_TRUE(PressKey(session, MainOf(session)->GetFolderView()->GetListCtrl(), 'K',
                        wxMOD_SHIFT | wxMOD_CONTROL));
   // Either verdict passes, since the point is that one is told and names the message, not how the
   // mail is rated. The wait gets a limit of its own, 10000, for the check to finish.
   EXPECT_TRUE(session.WaitUntil([&] {
      const wxString status = StatusOf(main);
      return status == "\"Note 0\" doesn't seem to be a spam." ||
             (status.StartsWith("\"Note 0\" seems to be a spam (") && status.EndsWith(").")); },
      10000))
      << "status: " << StatusOf(main) << "\n" << session.AllLogged();
   session.Screenshot("spam-check-verdict", main);
   session.ForceClose();
}

TEST(Outcomes, ActivityLogOpensBesideTheMainFrame)
{
   // its own default place, and a stored one on the main frame's
   for ( bool stored : { false, true } )
   {
      SCOPED_TRACE(stored ? "stored on the main frame's place" : "first opening");
      AppSession session;
      std::string box;
      std::vector<std::pair<std::string, long>> globals = { { "ShowLog", 1L } };
      if ( stored )
      {
         // Both frames get the very same rectangle, 640x420 at 30,40. Taken as stored they would
         // cover each other completely, so this pass holds only if a place is chosen anew.
         for ( const char *frame : { "/Frames/LogWindow", "/Frames/wxMainFrame" } )
         {
            session.Config().Set(frame, "XPos", 30L);
            session.Config().Set(frame, "YPos", 40L);
            session.Config().Set(frame, "Width", 640L);
            session.Config().Set(frame, "Height", 420L);
         }
      }
      ASSERT_TRUE(StartWithBox(session, false, &box, globals)) << session.AllLogged();
      wxFrame *main = session.MainFrame();
      auto *log = dynamic_cast<wxFrame *>(FindTopLevelByTitle(LOG_TITLE));
      ASSERT_TRUE(main && log);
      session.RunFor(300);
      const wxRect mainRect = main->GetScreenRect(), logRect = log->GetScreenRect();
      EXPECT_FALSE(mainRect.Intersects(logRect))
         << "main " << mainRect.x << "," << mainRect.y << " " << mainRect.width << "x"
         << mainRect.height << ", log " << logRect.x << "," << logRect.y << " "
         << logRect.width << "x" << logRect.height;
      const wxRect screen = wxDisplay(0u).GetClientArea();
      // Not overlapping is not enough: a log pushed off the screen would pass that too. The least
      // size below likewise rules out a log squeezed to a sliver.
      EXPECT_TRUE(screen.Contains(logRect));
      EXPECT_GE(logRect.width, 200);
      EXPECT_GE(logRect.height, 120);
      session.Screenshot(stored ? "log-beside-main-stored" : "log-beside-main");
      session.ForceClose();
   }
}

// The check is made twice with a sound that fails, to see that the failure is logged once and not
// once per check.
TEST(Outcomes, NewMailSoundThatCannotPlayIsOneLogLineAndNoBox)
{
   AppSession session;
   std::string box;
   // Nothing creates this file, so playing it has to fail.
   const std::string missing = session.File("no-such-sound.wav");
   ASSERT_TRUE(StartWithBox(session, true, &box, { { "NewMailPlaySound", 1L } }))
      << session.AllLogged();
   ZFolder_obj folder(ZFolder::Get("Box"));
   ASSERT_TRUE(folder);
   Profile *profile = folder->GetProfile();
   ASSERT_TRUE(profile);
   profile->writeEntry("NewMailSound", wxString::FromUTF8(missing.c_str()));
   // The reference got from GetProfile is given back here, after the last use of the pointer.
   profile->DecRef();
   wxMainFrame *main = MainOf(session);

   const wxString failed = "Failed to play new mail sound.";
   for ( int round = 0; round < 2; round++ )
   {
      SCOPED_TRACE(round);
      // The mailbox is rewritten whole with one message more each time: round 0 writes Mail 0 to
      // 2, round 1 writes Mail 0 to 3. So both checks find something new.
      std::vector<std::string> mails = { Mail(0), Mail(1) };
      for ( int k = 0; k <= round; k++ )
         mails.push_back(Mail(2 + k));
      ASSERT_TRUE(WriteMbox(box, mails));
      // Both rounds wait for the same text, so without emptying the bar round 1 would be satisfied
      // by the answer of round 0.
      main->SetStatusText(wxString());
      // the log window the first line opened settles before the next key
      session.RunFor(500);
      ASSERT_TRUE(PressKey(session, TreeOf(session), 'C', wxMOD_SHIFT | wxMOD_CONTROL));
      ASSERT_TRUE(session.WaitUntil([&] {
         return StatusOf(main) == "Checked 1 folder for new mail.";
      })) << session.AllLogged();
      session.Settle();
   }
   session.Screenshot("new-mail-without-sound", main);
   EXPECT_EQ(TimesLogged(session, failed), 1u) << session.AllLogged();
   EXPECT_TRUE(session.LoggedAt(wxLOG_Message, failed));
   // Other boxes are allowed; what must not appear in one is this failure.
   for ( const SystemBoxCall& b : session.Dialogs().LogBoxes() )
      EXPECT_FALSE(b.text.Contains(failed)) << b.text;
   session.ForceClose();
}
