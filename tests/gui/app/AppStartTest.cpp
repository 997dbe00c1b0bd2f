// The program run on a private display: it shows its main frame and exits cleanly
// when the frame is closed the way a window manager closes it, and it ends with a
// clear message and a failure status when it cannot start.
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

using zmtest::MAIN_FRAME_TITLE;

struct RunResult
{
   int status = -1;      // exit status, -1 for a crash or a hang
   bool window = false;  // the main frame appeared
   std::string output;   // standard output and error
};

// Runs the program with the arguments. When its main frame appears, takes a
// picture when a name is given and closes the frame.
RunResult RunProgram(const std::vector<std::string>& args, const std::string& shot = "")
{
   RunResult result;
   zmtest::ProgramRun run;
   // each run meets the first start, which the expert passes at once
   run.firstStart = true;
   if ( !run.Start(args) )
      return result;
   zmtest::PassInstallWizard(run);

   if ( Window w = zmtest::WaitForMainFrame(run) )
   {
      result.window = true;
      zmtest::CloseWarningBox(run);
      if ( !shot.empty() )
      {
         // let it draw before the picture is taken
         std::this_thread::sleep_for(std::chrono::milliseconds(700));
         EXPECT_FALSE(zmtest::Xvfb::Screenshot(shot).empty());
      }
      run.CloseWindow(w);
      // a new configuration asks before the program exits
      zmtest::ConfirmExit(run, 10);
   }
   result.status = run.Wait(30);
   result.output = run.Output();
   return result;
}

bool Contains(const std::string& text, const std::string& what)
{
   return text.find(what) != std::string::npos;
}

} // anonymous namespace

TEST(AppStartTest, MainFrameShowsAndClosesCleanly)
{
   zmtest::ScratchDir dir("zstart");
   const std::string config = dir.File("z.conf");

   const RunResult run = RunProgram({ "--config", config, "--noremote" },
                                    "zelmarin-main-frame");
   ASSERT_TRUE(run.window) << "no window titled \"" << MAIN_FRAME_TITLE << "\" appeared\n"
                           << run.output;
   EXPECT_EQ(run.status, 0) << "the program did not exit cleanly on close\n" << run.output;

   // the first run stamped and saved its configuration
   const std::string saved = zmtest::ReadFile(config);
   EXPECT_TRUE(Contains(saved, "Version=0.68.0")) << saved;
   EXPECT_TRUE(Contains(saved, "FirstRun=0")) << saved;
   const char *home = getenv("HOME");
   ASSERT_NE(home, nullptr);
   EXPECT_TRUE(Contains(saved, std::string("UserDirectory=") + home + "/.zelmarin")) << saved;
   struct stat st;
   ASSERT_EQ(stat(config.c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AppStartTest, FailedConfigurationCheckEndsTheProgram)
{
   zmtest::ScratchDir dir("zcheck");
   const std::string config = dir.File("z.conf");
   // written by a newer program
   ASSERT_TRUE(zmtest::WriteFile(config, "[Profiles]\nVersion=0.99\nFirstRun=0\n"));

   const RunResult run = RunProgram({ "--config", config, "--noremote" });
   EXPECT_FALSE(run.window);
   EXPECT_NE(run.status, 0);
   EXPECT_NE(run.status, -1) << "crashed or hung\n" << run.output;

   const size_t aborted = run.output.find("Program execution aborted.");
   const size_t terminating = run.output.find("Can't initialize application, terminating.");
   ASSERT_NE(aborted, std::string::npos) << run.output;
   ASSERT_NE(terminating, std::string::npos) << run.output;
   EXPECT_LT(aborted, terminating) << run.output;
   EXPECT_TRUE(Contains(zmtest::ReadFile(config), "Version=0.99"));
}

TEST(AppStartTest, CommandLinesThatCannotStart)
{
   zmtest::ScratchDir dir("zbad");
   const std::string config = dir.File("z.conf");
   ASSERT_TRUE(zmtest::WriteFile(dir.File("plain"), "not a directory"));

   struct Case
   {
      const char *what;
      std::vector<std::string> args;
      std::vector<std::string> messages;
   };
   const Case cases[] =
   {
      { "unknown option", { "--bogus" }, { "Unknown long option 'bogus'", "Usage:" } },
      { "help", { "--help" }, { "Usage:" } },
      { "composer option without a recipient",
        { "--config", config, "--noremote", "--subject", "hello" },
        { "A message recipient or a newsgroup must be specified if any of the "
          "composer-related options are used." } },
      { "user directory that cannot be made",
        { "--config", config, "--noremote", "--userdir", dir.File("plain/sub") },
        { "Cannot create the directory '" + dir.File("plain/sub") + "'",
          "Can't initialize application, terminating." } },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      const RunResult run = RunProgram(c.args);
      EXPECT_FALSE(run.window);
      EXPECT_NE(run.status, 0) << run.output;
      EXPECT_NE(run.status, -1) << "crashed or hung\n" << run.output;
      for ( const std::string& m : c.messages )
         EXPECT_TRUE(Contains(run.output, m)) << m << "\n" << run.output;
   }
}

TEST(AppStartTest, StartsDespiteWhatItCanWorkAround)
{
   zmtest::ScratchDir dir("zaround");
   ASSERT_EQ(mkdir(dir.File("confdir").c_str(), 0700), 0);

   struct Case
   {
      const char *what;
      std::vector<std::string> args;
      std::string message;
   };
   const Case cases[] =
   {
      // the settings cannot be read: run on the defaults, never overwrite the file
      { "unreadable configuration", { "--config", dir.File("confdir"), "--noremote" },
        "The configuration file '" + dir.File("confdir") + "' could not be read" },
      { "composer options in safe mode",
        { "--config", dir.File("safe.conf"), "--safe", "--subject", "hello" },
        "Composer options are ignored in safe mode." },
      { "import of a missing file",
        { "--config", dir.File("import.conf"), "--noremote", "--import",
          dir.File("missing.conf") },
        "Failed to import Zelmarin settings from \"" + dir.File("missing.conf") + "\"." },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      const RunResult run = RunProgram(c.args);
      EXPECT_TRUE(run.window) << run.output;
      EXPECT_EQ(run.status, 0) << run.output;
      EXPECT_TRUE(Contains(run.output, c.message)) << run.output;
   }
}
