// The real program with a new configuration: Ctrl-D opens the address book
// editor on the collected addresses; quitting with it open brings it back at
// the next start with the branch and entry left, and closing it while the
// program runs keeps it closed.
#include "../app/ProgramRunner.h"

#include <X11/keysym.h>

using namespace zmtest;

namespace
{
const char EDITOR_TITLE[] = "Zelmarin : Address Book Editor";

void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/// The value of the key in the group of the configuration text.
std::string Value(const std::string& conf, const std::string& group, const std::string& key)
{
   size_t at = group.empty() ? 0 : conf.find("[" + group + "]\n");
   if ( at == std::string::npos )
      return "(no group)";
   at = group.empty() ? 0 : at + group.size() + 3;
   const size_t end = conf.find("\n[", at);
   const std::string body = "\n" + conf.substr(at, end == std::string::npos ? end : end - at + 1);
   const size_t k = body.find("\n" + key + "=");
   if ( k == std::string::npos )
      return "(none)";
   const size_t v = k + key.size() + 2;
   return body.substr(v, body.find('\n', v) - v);
}
} // namespace

TEST(AdbEditProgram, CtrlDOpensTheEditorWhichComesBackAsItWasLeft)
{
   ScratchDir dir("zadbedit");
   const std::string home = dir.File("home"), user = dir.File("user");
   ASSERT_TRUE(fixture::MakeDirs(user, 0700));
   ConfigFixture config(dir.File("z.conf"));
   config.Inbox();
   ASSERT_TRUE(config.Write());
   // the collected addresses, as the program writes them, without a name
   const std::string book = user + "/autocollect.adb";
   ASSERT_TRUE(WriteFile(book, "[ADB_Entries]\nsam=Sam Sender::::::::sam@example.test\n"));
   const std::vector<std::string> args = { "--config", config.Path(), "--userdir", user,
                                           "--noremote" };

   {
      ProgramRun run;
      ASSERT_TRUE(run.Start(args, { { "HOME", home } }));
      FakeInput input(run.Dpy());
      ASSERT_TRUE(input.IsOk()) << "no X test extension library";
      const Window main = run.WaitForWindow(MAIN_FRAME_TITLE);
      ASSERT_TRUE(main) << run.Output();
      const Window editor = OpenAdbEditorByKeys(run, input, main);
      ASSERT_TRUE(editor) << run.Output();
      EXPECT_FALSE(Xvfb::Screenshot("adbedit-program-opened").empty());

      // the tree has the keyboard: the book, opened, and its entry
      run.Focus(editor);
      for ( KeySym key : { XK_Down, XK_Right, XK_Down } )
      {
         input.Key(key);
         Pause(400);
      }
      Pause(600);
      EXPECT_FALSE(Xvfb::Screenshot("adbedit-program-entry").empty());

      // the program ends with the editor open
      run.CloseWindow(main);
      EXPECT_EQ(run.Wait(30), 0) << run.Output();
   }
   std::string saved = ReadFile(config.Path());
   EXPECT_EQ(Value(saved, "", "ShowAdb"), "1") << saved;
   EXPECT_EQ(Value(saved, "Settings/AdbEditor/AddressBooks", "0"), book) << saved;
   EXPECT_EQ(Value(saved, "Settings/AdbEditor/Providers", "0"), "FCDataProvider") << saved;
   EXPECT_EQ(Value(saved, "Settings/AdbEditor/ExpandedBranches", "0"), "/" + book) << saved;
   EXPECT_EQ(Value(saved, "Settings/AdbEditor", "TreeSelection"), "/" + book + "/sam") << saved;

   {
      ProgramRun run;
      ASSERT_TRUE(run.Start(args, { { "HOME", home } }));
      const Window main = run.WaitForWindow(MAIN_FRAME_TITLE);
      ASSERT_TRUE(main) << run.Output();
      // reopened by itself
      const Window editor = run.WaitForWindow(EDITOR_TITLE, 20);
      ASSERT_TRUE(editor) << run.Output();
      Pause(1500);
      EXPECT_FALSE(Xvfb::Screenshot("adbedit-program-reopened").empty());
      run.CloseWindow(editor);
      Pause(1000);
      run.CloseWindow(main);
      EXPECT_EQ(run.Wait(30), 0) << run.Output();
   }
   saved = ReadFile(config.Path());
   EXPECT_EQ(Value(saved, "", "ShowAdb"), "0") << saved;
   // what was restored was stored again as it came
   EXPECT_EQ(Value(saved, "Settings/AdbEditor/ExpandedBranches", "0"), "/" + book) << saved;
   EXPECT_EQ(Value(saved, "Settings/AdbEditor", "TreeSelection"), "/" + book + "/sam") << saved;
}
