// Ending the program: the exit question in the real box answered by clicks,
// every other frame asked once, the end-of-session query, and the clean-up in
// its order, also after a failed start.
#include "../frames/FrameTestUtil.h"
#include "../frames/TestFrame.h"

#include "gui/dialogs/PersMessageBox.h"
#include "gui/app/wxZApp.h"

#include <wx/event.h>
#include <wx/stattext.h>
#include <wx/frame.h>
#include <wx/weakref.h>

// last: it brings in Xlib, whose macros clash with names above
#include "../dialogs/DialogDriver.h"

using namespace zmtest;

namespace
{

const char *const QUESTION_TITLE = "Zelmarin: Please choose";
const char *const QUESTION = "Do you really want to exit Zelmarin?";

// A frame that counts how often it is asked whether it may close.
class CountingFrame : public TestFrame
{
public:
   explicit CountingFrame(const wxString& name) : TestFrame(name, nullptr) { Show(); }

   bool CanClose() const override
   {
      asked++;
      return canClose;
   }

   mutable int asked = 0;
};

// A session whose exit question is not switched off, with the real boxes.
class Exit : public ::testing::Test
{
protected:
   void SetUp() override
   {
      session.Config().Set("/Settings/MessageBox", "ConfirmExit", 0L);
      ASSERT_TRUE(session.Start()) << session.AllLogged();
   }

   // Closes the main frame as the user does, answering the exit question
   // with the button given; whether the question was asked.
   bool CloseAnswering(int button, int *code, const std::string& shot = std::string())
   {
      wxString text;
      DialogScript script(session, QUESTION_TITLE, [&](AppSession& s, wxDialog *dlg) {
         for ( wxWindow *child : dlg->GetChildren() )
            if ( auto *label = dynamic_cast<wxStaticText *>(child) )
               text += label->GetLabel();
         if ( !shot.empty() )
            Shot(s, shot, dlg);
         ClickButton(s, dlg, button);
      });
      Watchdog watchdog;
      *code = session.Close();
      EXPECT_EQ(watchdog.Ended(), 0) << "a box was left open";
      if ( script.Ran() )
      {
         EXPECT_TRUE(text.Contains(QUESTION)) << text;
      }
      return script.Ran();
   }

   AppSession session;
   RealDialogs real;
};

} // anonymous namespace

TEST_F(Exit, NoKeepsEveryFrameOpenAndForgetsWhichAgreed)
{
   auto *other = new CountingFrame("Other");
   session.App().AddToFramesOkToClose(other);

   int code = 0;
   ASSERT_TRUE(CloseAnswering(wxID_NO, &code, "exit-question"));
   EXPECT_EQ(code, -1);
   EXPECT_TRUE(session.MainFrame() && session.MainFrame()->IsShown());
   EXPECT_TRUE(other->IsShown());
   EXPECT_FALSE(session.App().IsOkToClose(other));
   EXPECT_EQ(other->asked, 0) << "asked after the user said No";
   // No is never remembered
   EXPECT_EQ(wxPMessageBoxIsDisabled("ConfirmExit"), 0);

   ASSERT_TRUE(CloseAnswering(wxID_YES, &code));
   EXPECT_EQ(code, 0);
}

TEST_F(Exit, ARememberedNoIsSwitchedBackOnAndARememberedYesExitsUnasked)
{
   wxPMessageBoxDisable("ConfirmExit", wxNO);
   int code = 0;
   ASSERT_TRUE(CloseAnswering(wxID_NO, &code)) << "a remembered No made exiting impossible";
   EXPECT_TRUE(session.Logged(
      "Exit confirmation msg box has been disabled on [No], reenabling it."));
   EXPECT_EQ(code, -1);

   wxPMessageBoxDisable("ConfirmExit", wxYES);
   EXPECT_FALSE(CloseAnswering(wxID_NO, &code)) << "asked though Yes was remembered";
   EXPECT_EQ(code, 0);
}

TEST_F(Exit, AFrameRefusingCancelsTheExitAndOneAgreeingIsAskedOnce)
{
   auto *refusing = new CountingFrame("Refusing");
   refusing->canClose = false;
   auto *agreeing = new CountingFrame("Agreeing");

   int code = 0;
   ASSERT_TRUE(CloseAnswering(wxID_YES, &code));
   EXPECT_EQ(code, -1);
   EXPECT_TRUE(session.MainFrame());
   EXPECT_EQ(refusing->asked, 1);
   EXPECT_TRUE(refusing->IsShown());
   EXPECT_TRUE(agreeing->IsShown());
   EXPECT_FALSE(session.App().IsOkToClose(agreeing));

   refusing->canClose = true;
   agreeing->asked = 0;
   refusing->asked = 0;
   wxWeakRef<wxFrame> a(agreeing), r(refusing);
   ASSERT_TRUE(CloseAnswering(wxID_YES, &code));
   EXPECT_EQ(code, 0);
   EXPECT_FALSE(a);
   EXPECT_FALSE(r);
}

TEST_F(Exit, ExitFromAnotherFrameAsksItOnceThenClosesTheMainFrame)
{
   auto *frame = new CountingFrame("Viewer");
   wxWeakRef<wxFrame> gone(frame);
   // the question comes from the main frame's close, while the command runs
   DialogScript script(session, QUESTION_TITLE, [&](AppSession& s, wxDialog *dlg) {
      ClickButton(s, dlg, wxID_YES);
   });
   frame->commands.clear();
   wxCommandEvent exit(wxEVT_MENU, 127);
   frame->ProcessWindowEvent(exit);
   EXPECT_TRUE(script.Ran());
   EXPECT_EQ(frame->asked, 1) << "the frame was asked again during the shut-down";
   ASSERT_TRUE(session.WaitUntil([] { return !zApp || !zApp->GetTopLevelFrame(); }));
   EXPECT_EQ(session.Close(), -1) << "no main frame is left to close";
   EXPECT_EQ(session.ForceClose(), 0);
   EXPECT_FALSE(gone);
}

TEST_F(Exit, TheEndOfTheSessionIsVetoedWhileAFrameRefuses)
{
   wxPMessageBoxDisable("ConfirmExit", wxYES);
   auto *refusing = new CountingFrame("Refusing");
   refusing->canClose = false;

   for ( bool refuses : { true, false } )
   {
      SCOPED_TRACE(refuses);
      refusing->canClose = !refuses;
      wxCloseEvent query(wxEVT_QUERY_END_SESSION);
      query.SetCanVeto(true);
      session.App().ProcessEvent(query);
      EXPECT_EQ(query.GetVeto(), refuses);
   }
   refusing->canClose = true;
   EXPECT_EQ(session.Close(), 0);
}

TEST_F(Exit, CleanupRunsInItsOrder)
{
   wxPMessageBoxDisable("ConfirmExit", wxYES);
   session.TraceMask("cleanup");
   ASSERT_EQ(session.Close(), 0);

   const wxString log = session.AllLogged();
   size_t last = 0;
   for ( const char *step : { "1 single instance", "2 timers", "3 print settings", "4 help",
                              "5 start-up modules", "6 core shut-down", "7 module registry",
                              "8 icon manager", "9 configuration" } )
   {
      const size_t at = log.find(step);
      ASSERT_NE(at, wxString::npos) << step << "\n" << log;
      EXPECT_GT(at, last) << step << " out of order";
      last = at;
   }
}

TEST(ExitAfterFailedStart, CleanupToleratesWhatWasNeverMade)
{
   AppSession session;
   // written by a newer program: the start-up gives up
   session.Config().SetGlobal("Version", "0.99");
   session.TraceMask("cleanup");
   EXPECT_FALSE(session.Start());
   EXPECT_TRUE(session.Logged("Can't initialize application, terminating."))
      << session.AllLogged();
   EXPECT_TRUE(session.Logged("9 configuration")) << session.AllLogged();
}
