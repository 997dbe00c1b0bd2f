// The program asks at its end whether to empty a trash that holds messages; a
// person ticks "don't show again" and answers Yes: the trash is emptied, the
// answer kept in the configuration, and the next end does not ask.
#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <sys/stat.h>

namespace
{

const char *const QUESTION_TITLE = "Zelmarin: Empty trash?";
const char *const HINT_TITLE = "Zelmarin: Information";

// The value of the entry in the group of an INI text, empty when missing.
std::string IniValue(const std::string& text, const std::string& group,
                     const std::string& key)
{
   const std::string header = "[" + group + "]\n";
   size_t pos = text.compare(0, header.size(), header) == 0 ? 0 : text.find("\n" + header);
   if ( pos == std::string::npos )
      return std::string();
   pos = text.find('\n', pos + 1) + 1;
   while ( pos < text.size() && text[pos] != '[' )
   {
      const size_t eol = std::min(text.find('\n', pos), text.size());
      const std::string line = text.substr(pos, eol - pos);
      if ( line.compare(0, key.size() + 1, key + "=") == 0 )
         return line.substr(key.size() + 1);
      pos = eol + 1;
   }
   return std::string();
}

class EmptyTrashTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      home = dir.File("home");
      configDir = home + "/.config";
      trash = home + "/mail/Trash";
      ASSERT_TRUE(zmtest::fixture::MakeDirs(configDir, 0700));
      ASSERT_TRUE(zmtest::fixture::MakeDirs(home + "/mail", 0700));
      ASSERT_TRUE(FillTrash("first"));

      // the configuration where the program looks by itself
      zmtest::ConfigFixture config(ConfigFile());
      config.SetGlobal("UseTrash", 1L);
      config.SetGlobal("TrashFolder", "Trash");
      config.MboxFolder("Trash", trash);
      ASSERT_TRUE(config.Write());
   }

   std::string ConfigFile() const { return configDir + "/Z.conf"; }

   bool FillTrash(const std::string& round)
   {
      return zmtest::WriteMbox(trash, {
         zmtest::MboxMessage("a@example.invalid", "Deleted " + round + " one"),
         zmtest::MboxMessage("b@example.invalid", "Deleted " + round + " two") });
   }

   bool Start(zmtest::ProgramRun& run)
   {
      mkdir(dir.File("run").c_str(), 0700);
      return run.Start({ "--noremote" },
                       { { "HOME", home }, { "XDG_CONFIG_HOME", configDir },
                         { "XDG_RUNTIME_DIR", dir.File("run") } });
   }

   // closes the main frame as a window manager does once it is shown; the
   // window of the question then asked, 0 when none came
   Window CloseAndWaitForQuestion(zmtest::ProgramRun& run)
   {
      const Window frame = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
      EXPECT_TRUE(frame) << run.Output();
      if ( !frame )
         return 0;
      run.CloseWindow(frame);
      const Window question = run.WaitForWindow(QUESTION_TITLE, 30);
      EXPECT_TRUE(question) << run.Output();
      // drawn before it is answered
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      return question;
   }

   zmtest::ScratchDir dir{"ztrash"};
   std::string home, configDir, trash;
};

} // anonymous namespace

TEST_F(EmptyTrashTest, TickedYesEmptiesTheTrashAndIsNotAskedAgain)
{
   {
      zmtest::ProgramRun run;
      ASSERT_TRUE(Start(run));
      const Window question = CloseAndWaitForQuestion(run);
      ASSERT_TRUE(question);
      EXPECT_FALSE(zmtest::Xvfb::Screenshot("empty-trash-question").empty());

      // No is the default, so Return alone would keep the trash. The check box
      // fills the box's last row; a click ticks it and takes the focus, from
      // which the previous control is Yes
      XWindowAttributes at;
      ASSERT_TRUE(XGetWindowAttributes(run.Dpy(), question, &at));
      zmtest::FakeInput input(run.Dpy());
      ASSERT_TRUE(input.IsOk()) << "no X test extension library";
      input.Click(at.x + at.width / 2, at.y + at.height - 13);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_FALSE(zmtest::Xvfb::Screenshot("empty-trash-question-ticked").empty());
      run.Focus(question);
      input.Key(XK_ISO_Left_Tab, XK_Shift_L);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      input.Key(XK_space);

      // the first box switched off is followed by the hint on switching it on
      // again, whose OK has the focus
      const Window hint = run.WaitForWindow(HINT_TITLE, 30);
      ASSERT_TRUE(hint) << run.Output();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      run.Focus(hint);
      input.Key(XK_Return);

      EXPECT_EQ(run.Wait(30), 0) << run.Output();
   }

   // emptied, not removed
   struct stat st;
   EXPECT_EQ(stat(trash.c_str(), &st), 0);
   const std::string mailbox = zmtest::ReadFile(trash);
   EXPECT_EQ(mailbox.find("Deleted first"), std::string::npos) << mailbox;
   const std::string saved = zmtest::ReadFile(ConfigFile());
   EXPECT_EQ(IniValue(saved, "Settings/MessageBox", "EmptyTrashOnExit"), "2") << saved;

   // the next end answers from the configuration: it empties without asking
   ASSERT_TRUE(FillTrash("second"));
   {
      zmtest::ProgramRun run;
      ASSERT_TRUE(Start(run));
      const Window frame = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
      ASSERT_TRUE(frame) << run.Output();
      run.CloseWindow(frame);
      bool asked = false;
      EXPECT_EQ(run.Wait(30, QUESTION_TITLE, &asked), 0) << run.Output();
      EXPECT_FALSE(asked);
   }
   EXPECT_EQ(zmtest::ReadFile(trash).find("Deleted second"), std::string::npos);
}

TEST_F(EmptyTrashTest, ReturnAnswersTheDefaultNoAndKeepsTheTrash)
{
   {
      zmtest::ProgramRun run;
      ASSERT_TRUE(Start(run));
      const Window question = CloseAndWaitForQuestion(run);
      ASSERT_TRUE(question);
      run.Focus(question);
      zmtest::FakeInput input(run.Dpy());
      ASSERT_TRUE(input.IsOk()) << "no X test extension library";
      input.Key(XK_Return);

      EXPECT_EQ(run.Wait(30), 0) << run.Output();
   }

   const std::string mailbox = zmtest::ReadFile(trash);
   EXPECT_NE(mailbox.find("Deleted first one"), std::string::npos) << mailbox;
   EXPECT_NE(mailbox.find("Deleted first two"), std::string::npos) << mailbox;
   const std::string saved = zmtest::ReadFile(ConfigFile());
   EXPECT_NE(IniValue(saved, "Settings/MessageBox", "EmptyTrashOnExit"), "2") << saved;
}
