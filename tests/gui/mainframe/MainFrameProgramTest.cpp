// The real program on the private display with folders of every kind: its main
// frame comes up with the tree, and closing it ends the program cleanly,
// remembering that it showed no folder.
#include "../app/ProgramRunner.h"

#include "MainFrameTestUtil.h"

#include "ConfigFixture.h"

using namespace zmtest;

TEST(MainFrameProgram, ShowsTheFolderTreeAndExitsCleanly)
{
   Dovecot& d = Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.SeedMbox(d.User(), "Lists/Jobs", 1));

   ScratchDir dir("zmain");
   const std::string home = dir.File("home");
   ConfigFixture config(dir.File("z.conf"));
   config.Inbox();
   config.Set("/Profiles/Lists", "Type", long(ZF_GROUP));
   config.MboxTree(home + "/Mail", { "Lists/Work", "Lists/Home" });
   config.Set("/Profiles/Server", "Type", long(ZF_GROUP));
   const std::string host = d.Host() + ":" + std::to_string(d.ImapPort());
   config.ImapFolder("Server/INBOX", host, "INBOX", d.User(), d.Password());
   config.ImapFolder("Server/Jobs", host, "Lists/Jobs", d.User(), d.Password());
   config.Set("/Profiles", "ReopenLastFolder", 1L);
   ASSERT_TRUE(config.Write());

   ProgramRun run;
   ASSERT_TRUE(run.Start({ "--config", config.Path(), "--userdir", dir.File("user"),
                           "--noremote" }, { { "HOME", home } }));
   const Window w = run.WaitForWindow(MAIN_FRAME_TITLE);
   ASSERT_TRUE(w) << run.Output();

   // time to draw the tree
   std::this_thread::sleep_for(std::chrono::milliseconds(1500));
   EXPECT_FALSE(Xvfb::Screenshot("mainframe-program").empty());

   run.CloseWindow(w);
   const int status = run.Wait(30);
   if ( status != 0 )
      Xvfb::Screenshot("mainframe-program-closing");
   EXPECT_EQ(status, 0) << run.Output();

   // it showed no folder: none is reopened
   const std::string saved = ReadFile(config.Path());
   EXPECT_NE(saved.find("MainFolder=\n"), std::string::npos) << saved;
}
