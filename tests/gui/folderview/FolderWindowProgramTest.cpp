// The real program on dovecot, used from the keyboard as a new user would: the
// home folder's popup menu opens it in a window of its own, where D marks the
// message under the cursor deleted, X expunges it on the server and r answers
// a message in a composer.
#include "../app/ProgramRunner.h"
#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FixtureUtil.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <sstream>

namespace
{

using zmtest::Eventually;
using zmtest::TitleStartingWith;

const char *const gs_user = "fvwindow";
const char *const gs_password = "window pw";

size_t ServerCount(const std::string& mailbox, const std::string& which)
{
   std::string out;
   zmtest::Dovecot::Shared().Doveadm({ "search", "-u", gs_user, "mailbox", mailbox, which },
                                     &out);
   size_t n = 0;
   std::istringstream in(out);
   for ( std::string line; std::getline(in, line); )
      if ( !line.empty() )
         n++;
   return n;
}

} // anonymous namespace

TEST(FolderWindowProgram, HomeFolderOpensInItsOwnWindowWhereDMarksAndXExpunges)
{
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.AddUser(gs_user, gs_password));
   std::vector<std::string> msgs;
   for ( int k = 0; k < 3; k++ )
      msgs.push_back("From: w@example.org\nTo: fvwindow@example.org\nSubject: Window " +
                     std::to_string(k) + "\nMessage-ID: <window" + std::to_string(k) +
                     "@example.org>\n\nText.\n");
   ASSERT_TRUE(d.SeedMbox(gs_user, "Work", msgs));

   zmtest::ScratchDir dir("zfvwindow");
   const std::string home = dir.File("home"), configDir = home + "/.config";
   ASSERT_TRUE(zmtest::fixture::MakeDirs(configDir, 0700));
   {
      zmtest::ConfigFixture config(configDir + "/Z.conf");
      config.ImapFolder("Work", d.Host() + ":" + std::to_string(d.ImapPort()), "Work",
                        gs_user, gs_password);
      config.Set("/Profiles/Work", "ThreadMessages", 0L);
      config.SetGlobal("FTreeHome", "Work");
      config.SetGlobal("UseTrash", 0L);
      config.SetGlobal("AutoShowFirstUnread", 0L);
      config.SetGlobal("AutoShowLastSel", 0L);
      // the reply composer would otherwise ask for the signature file
      config.SetGlobal("ComposeInsertSignature", 0L);
      ASSERT_TRUE(config.Write());
   }

   zmtest::ProgramRun run;
   mkdir(dir.File("run").c_str(), 0700);
   ASSERT_TRUE(run.Start({ "--noremote" },
                         { { "HOME", home }, { "XDG_CONFIG_HOME", configDir },
                           { "XDG_RUNTIME_DIR", dir.File("run") } }));
   const Window main = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(main) << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(1000));

   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   XWindowAttributes at;
   ASSERT_TRUE(XGetWindowAttributes(run.Dpy(), main, &at));
   run.Focus(main);
   // into the tree, below its items, where a click selects nothing
   input.Click(at.x + 40, at.y + at.height - 60);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("folder-window-program-main").empty());

   // the menu key shows the selected home folder's menu; its first entry opens it
   input.Key(XK_F10, XK_Shift_L);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("folder-window-program-menu").empty());
   input.Key(XK_Down);
   input.Key(XK_Return);

   // the frame is titled with the folder's name, then in the program's own form
   // once the folder is open, with its counts as soon as they are known: on a
   // loaded machine the first may be gone before it is looked for
   Window frame = 0;
   Eventually([&] {
      const std::string counted = zmtest::TitleStartingWith(run.Dpy(), "Zelmarin : Work (");
      for ( const std::string& title : { std::string("Work"), std::string("Zelmarin : Work"),
                                         counted } )
         if ( !title.empty() &&
              (frame = zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), title)) )
            return true;
      return false;
   }, 30);
   if ( !frame )
   {
      EXPECT_FALSE(zmtest::Xvfb::Screenshot("folder-window-program-noframe").empty());
      Window root, parent, *children = nullptr;
      unsigned count = 0;
      std::string names;
      XQueryTree(run.Dpy(), DefaultRootWindow(run.Dpy()), &root, &parent, &children, &count);
      for ( unsigned i = 0; i < count; i++ )
         names += "[" + zmtest::WindowName(run.Dpy(), children[i]) + "]";
      if ( children )
         XFree(children);
      FAIL() << names << run.Output();
   }
   std::this_thread::sleep_for(std::chrono::milliseconds(1500));
   run.Focus(frame);
   XWindowAttributes fa;
   ASSERT_TRUE(XGetWindowAttributes(run.Dpy(), frame, &fa));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("folder-window-program-frame").empty());

   // the first row, then D: marked on the server, still there
   input.Key(XK_Down);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   input.Key(XK_d, XK_Shift_L);
   EXPECT_TRUE(Eventually([] { return ServerCount("Work", "deleted") == 1; }))
      << run.Output();
   EXPECT_EQ(ServerCount("Work", "all"), 3u);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("folder-window-program-marked").empty());

   input.Key(XK_x, XK_Shift_L);
   EXPECT_TRUE(Eventually([] { return ServerCount("Work", "all") == 2; })) << run.Output();
   EXPECT_EQ(ServerCount("Work", "deleted"), 0u);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("folder-window-program-expunged").empty());

   // r on a message answers it in a composer of the program's own
   input.Key(XK_Up);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   input.Key(XK_r);
   std::string composer;
   EXPECT_TRUE(Eventually([&] {
      composer = TitleStartingWith(run.Dpy(), "Zelmarin : Composer - Re: Window ");
      return !composer.empty();
   })) << run.Output();
   // drawn before it is shown in a picture
   std::this_thread::sleep_for(std::chrono::milliseconds(1000));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("folder-window-program-reply").empty());
   if ( !composer.empty() )
   {
      run.CloseWindow(run.WaitForWindow(composer, 5));
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
   }

   run.CloseWindow(frame);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   run.CloseWindow(main);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
}
