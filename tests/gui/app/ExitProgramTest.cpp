// The real program in a scratch HOME, used as a new user would: compose and
// preferences from the keyboard, then exit by the accelerator and by the menu;
// it asks before it ends and ends with 0.
#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{

const char *const QUESTION_TITLE = "Zelmarin: Please choose";

void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class ExitProgramTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      home = dir.File("home");
      configDir = home + "/.config";
      ASSERT_TRUE(zmtest::fixture::MakeDirs(configDir, 0700));
      zmtest::ConfigFixture config(configDir + "/Z.conf");
      // the question is asked, as for a new user
      config.Set("/Settings/MessageBox", "ConfirmExit", 0L);
      // a new composer does not ask for the signature file first
      config.SetGlobal("ComposeInsertSignature", 0L);
      ASSERT_TRUE(config.Write());
      mkdir(dir.File("run").c_str(), 0700);
   }

   bool Start(zmtest::ProgramRun& run)
   {
      return run.Start({ "--noremote" },
                       { { "HOME", home }, { "XDG_CONFIG_HOME", configDir },
                         { "XDG_RUNTIME_DIR", dir.File("run") } });
   }

   // The main frame, shown and focused.
   Window MainFrame(zmtest::ProgramRun& run)
   {
      const Window frame = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
      if ( frame )
      {
         Pause(700);
         run.Focus(frame);
      }
      return frame;
   }

   // Answers the exit question with the key; whether it was asked.
   bool Answer(zmtest::ProgramRun& run, zmtest::FakeInput& input, KeySym key,
               const std::string& shot = std::string())
   {
      const Window box = run.WaitForWindow(QUESTION_TITLE, 20);
      if ( !box )
         return false;
      Pause(500);
      if ( !shot.empty() )
      {
         EXPECT_FALSE(zmtest::Xvfb::Screenshot(shot).empty());
      }
      run.Focus(box);
      input.Key(key);
      return true;
   }

   zmtest::ScratchDir dir{"zexit"};
   std::string home, configDir;
};

} // anonymous namespace

TEST_F(ExitProgramTest, ComposeAndPreferencesOpenThenCtrlQAsksAndNoKeepsItRunning)
{
   zmtest::ProgramRun run;
   ASSERT_TRUE(Start(run));
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   const Window frame = MainFrame(run);
   ASSERT_TRUE(frame) << run.Output();

   // Compose on the tool bar, its second button (after "Check mail"): a
   // composer opens; closing it unchanged asks nothing
   int fx = 0, fy = 0;
   Window child;
   XTranslateCoordinates(run.Dpy(), frame, DefaultRootWindow(run.Dpy()), 0, 0, &fx, &fy,
                         &child);
   Pause(500);
   input.Click(fx + 73, fy + 46);
   const Window composer = run.WaitForWindow("Zelmarin : Composer", 30);
   ASSERT_TRUE(composer) << run.Output();
   Pause(500);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("exit-program-composer").empty());
   run.CloseWindow(composer);
   Pause(700);

   // Preferences: the options dialog, left with Escape
   run.Focus(frame);
   // "&Edit", then its "Pr&eferences..."
   input.Key(XK_e, XK_Alt_L);
   Pause(500);
   input.Key(XK_e);
   Window options = run.WaitForWindow("Zelmarin: Program options", 5);
   if ( !options )
   {
      // the mnemonic is shared: it only moved to the entry
      input.Key(XK_Return);
      options = run.WaitForWindow("Zelmarin: Program options", 30);
   }
   EXPECT_TRUE(options) << run.Output();
   if ( options )
   {
      Pause(700);
      EXPECT_FALSE(zmtest::Xvfb::Screenshot("exit-program-preferences").empty());
      run.Focus(options);
      input.Key(XK_Escape);
      Pause(700);
   }

   // Ctrl-Q asks; No keeps the program running
   run.Focus(frame);
   input.Key(XK_q, XK_Control_L);
   ASSERT_TRUE(Answer(run, input, XK_Escape, "exit-program-question")) << run.Output();
   Pause(1000);
   EXPECT_TRUE(run.Running()) << run.Output();
   EXPECT_TRUE(zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()),
                                   zmtest::MAIN_FRAME_TITLE));

   // and Yes ends it
   run.Focus(frame);
   input.Key(XK_q, XK_Control_L);
   ASSERT_TRUE(Answer(run, input, XK_Return)) << run.Output();
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
}

TEST_F(ExitProgramTest, ExitFromTheMenuAsksAndEndsWithZero)
{
   zmtest::ProgramRun run;
   ASSERT_TRUE(Start(run));
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   const Window frame = MainFrame(run);
   ASSERT_TRUE(frame) << run.Output();

   // F10 opens "&Mail", whose last entry is "E&xit"
   input.Key(XK_F10);
   Pause(400);
   input.Key(XK_Up);
   Pause(300);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("exit-program-menu").empty());
   input.Key(XK_Return);
   ASSERT_TRUE(Answer(run, input, XK_Return)) << run.Output();
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
}
