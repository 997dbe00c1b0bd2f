// The real program keeps the main frame's size and place across a restart: the
// frame resized from outside, as a window manager does for a person (there is
// none on the private display), and closed comes back as it was left, also
// where its place is the one a first start gives.
#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/init.h>

namespace
{

void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct Geometry
{
   int x = -1, y = -1, width = -1, height = -1;
};

Geometry Of(Display *dpy, Window w)
{
   Geometry g;
   XWindowAttributes at;
   if ( XGetWindowAttributes(dpy, w, &at) )
      g = { at.x, at.y, at.width, at.height };
   return g;
}

std::string Entry(const std::string& file, const std::string& key)
{
   wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(file), wxString(),
                       wxCONFIG_USE_LOCAL_FILE);
   wxString value;
   return config.Read(wxString::FromUTF8(key), &value) ? std::string(value.utf8_str())
                                                        : std::string("(none)");
}

// Starts the program and waits for its main frame, which has settled.
Window StartAndWait(zmtest::ProgramRun& run, const zmtest::ProgramHome& home)
{
   if ( !run.Start({ "--noremote" }, home.Env()) )
      return 0;
   const Window frame = zmtest::WaitForMainFrame(run);
   if ( frame )
   {
      zmtest::CloseWarningBox(run);
      Pause(1000);
   }
   return frame;
}

bool Quit(zmtest::ProgramRun& run, Window frame)
{
   run.CloseWindow(frame);
   zmtest::ConfirmExit(run, 10);
   return run.Wait(60) == 0;
}

} // anonymous namespace

TEST(FrameSizeProgram, ResizedMainFrameComesBackAfterARestart)
{
   wxInitializer init;
   zmtest::Xvfb::SetScreenSize(1280, 900);
   zmtest::ProgramHome home("zframesize");
   ASSERT_TRUE(home.Ok());

   Geometry first;
   {
      zmtest::ProgramRun run;
      const Window frame = StartAndWait(run, home);
      ASSERT_TRUE(frame) << run.Output();
      first = Of(run.Dpy(), frame);
      ASSERT_NE(first.width, 1240);

      XResizeWindow(run.Dpy(), frame, 1240, 850);
      XSync(run.Dpy(), False);
      ASSERT_TRUE(zmtest::Eventually([&] {
         const Geometry g = Of(run.Dpy(), frame);
         return g.width == 1240 && g.height == 850;
      }, 10));
      Pause(1000);
      EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-frame-resized").empty());
      ASSERT_TRUE(Quit(run, frame)) << run.Output();
   }

   const std::string conf = home.ConfigFile();
   EXPECT_EQ(Entry(conf, "/Frames/wxMainFrame/Width"), "1240");
   EXPECT_EQ(Entry(conf, "/Frames/wxMainFrame/Height"), "850");
   // its place too, though it is the one every first start gives
   EXPECT_EQ(Entry(conf, "/Frames/wxMainFrame/XPos"), std::to_string(first.x));
   EXPECT_EQ(Entry(conf, "/Frames/wxMainFrame/YPos"), std::to_string(first.y));

   for ( int restart = 0; restart < 2; restart++ )
   {
      SCOPED_TRACE(restart);
      zmtest::ProgramRun run;
      const Window frame = StartAndWait(run, home);
      ASSERT_TRUE(frame) << run.Output();
      const Geometry g = Of(run.Dpy(), frame);
      EXPECT_EQ(g.width, 1240);
      EXPECT_EQ(g.height, 850);
      EXPECT_EQ(g.x, first.x);
      EXPECT_EQ(g.y, first.y);
      if ( restart == 0 )
      {
         EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-frame-restored").empty());
      }
      ASSERT_TRUE(Quit(run, frame)) << run.Output();
   }
}
