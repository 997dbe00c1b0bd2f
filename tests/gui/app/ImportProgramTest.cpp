// The real program in a scratch HOME: "I&mport..." of the Mail menu, chosen with
// the keys, finds no other mail program it can import from, says so in a
// warning box and opens no import dialog.
#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{

const char *const NONE_APPLIES = "None of Zelmarin's importers can be used, sorry.";

void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // anonymous namespace

TEST(ImportProgramTest, ImportMenuItemSaysNoImporterApplies)
{
   zmtest::ProgramHome home("zimport");
   ASSERT_TRUE(home.Ok());
   zmtest::ConfigFixture config(home.ConfigFile());
   ASSERT_TRUE(config.Write());

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   const Window frame = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(frame) << run.Output();
   Pause(700);
   run.Focus(frame);

   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk());
   EXPECT_TRUE(zmtest::ChooseImportByKeys(input, "program-import-mail-menu"));

   EXPECT_TRUE(zmtest::Eventually([&] {
      return run.Output().find(NONE_APPLIES) != std::string::npos;
   }, 30)) << run.Output();
   // the warning reaches the user in a box of its own, not only the log
   const Window box = run.WaitForWindow("Warning", 30);
   EXPECT_TRUE(box) << run.Output();
   Pause(500);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-import-none-applies").empty());
   EXPECT_TRUE(zmtest::TitleStartingWith(run.Dpy(), "Zelmarin: Import").empty());
   EXPECT_TRUE(run.Running());
   if ( box )
   {
      // Return presses its OK, which closes it
      run.Focus(box);
      Pause(300);
      input.Key(XK_Return);
      EXPECT_TRUE(zmtest::Eventually([&] {
         return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), "Warning");
      }, 10));
   }
}
