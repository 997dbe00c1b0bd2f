// A composer of the real program is autosaved, the program is killed, and the
// next run brings the composer back as it was; sending it leaves no file.
#include "ProgramRunner.h"

#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FixtureUtil.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <dirent.h>
#include <dlfcn.h>
#include <memory>
#include <sys/stat.h>

namespace
{

// Two program processes run in turn over one home directory, so what passes between them is what
// the first left on disk. The first has a message typed into it and is ended only after its
// autosave file holds the last typed word; the second must rebuild the composer from that file.
// One SMTP server outlives both and keeps the sent message, whose recipients, headers and body are
// compared with what was typed. The directory listing is polled throughout, before the kill and
// again after the send.
const char *const COMPOSER_TITLE = "Zelmarin : Composer";

// The autosave files (not the hidden ones) of the directory.
std::vector<std::string> PlainFiles(const std::string& dir)
{
   // A directory that cannot be opened gives an empty list, the same as one without files, so
   // callers can poll before it exists.
   std::vector<std::string> names;
   if ( DIR *d = opendir(dir.c_str()) )
   {
      while ( dirent *e = readdir(d) )
         if ( e->d_name[0] != '.' )
            names.push_back(e->d_name);
      closedir(d);
   }
   return names;
}

} // anonymous namespace

TEST(AutoSaveKillProgramTest, KilledComposerComesBackAndIsSent)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();

   zmtest::ProgramHome home("zautosavekill");
   ASSERT_TRUE(home.Ok());
   {
      zmtest::ConfigFixture c(home.ConfigFile());
      // The port is known only once the server runs, so the server has to come before the
      // configuration.
      c.SetGlobal("MailHost", "localhost:" + std::to_string(smtp.Port()));
      c.SetGlobal("MailHostSSL", 0L);
      c.SetGlobal("HostName", "example.invalid");
      c.SetGlobal("ReturnAddress", "me@example.org");
      c.SetGlobal("PersonalName", "Me Myself");
      for ( const char *key : { "KeepCopies", "UseXFaces", "GuessSender", "ConfirmSend",
                                "ComposeInsertSignature", "NewMailPlaySound" } )
         c.SetGlobal(key, 0L);
      c.SetGlobal("AutoSaveDelay", 1L);
      c.Set("/Settings/MessageBox", "FormatParagraphBeforeExit", 8L);
      ASSERT_TRUE(c.Write());
   }
   const std::string autosaveDir = home.Home() + "/.zelmarin/composer";

   {
      // The runner and the typist on its display end with this block, before the second run is
      // made.
      auto run = std::make_unique<zmtest::ProgramRun>();
      ASSERT_TRUE(run->Start({ "--noremote" }, home.Env()));
      const Window main = run->WaitForWindow(zmtest::MAIN_FRAME_TITLE);
      ASSERT_TRUE(main) << run->Output();
      zmtest::Typist keys(run->Dpy());
      ASSERT_TRUE(keys.IsOk());
      // To, then a Cc row chosen in the type choice of the row before it
      ASSERT_TRUE(zmtest::ComposeToAndCc(*run, keys, main, COMPOSER_TITLE, 30))
         << run->Output();
      keys.Type("Kept\n");
      // The title takes up the subject, which shows that the subject arrived before the body is
      // typed.
      ASSERT_TRUE(run->WaitForWindow(std::string(COMPOSER_TITLE) + " - Kept", 20));
      // The literal is split before the "e" because a hex escape takes every hex digit that
      // follows: "\x9fe" would be read as one value too large for a char.
      keys.Type("From the start\nGr\xc3\xbc\xc3\x9f" "e");

      // the timer writes what was typed by then: wait for the whole text
      std::vector<std::string> files;
      EXPECT_TRUE(zmtest::Eventually([&] {
         files = PlainFiles(autosaveDir);
         // This also guards files[0] while nothing is saved yet.
         if ( files.size() != 1 )
            return false;
         const std::string saved = zmtest::ReadFile(autosaveDir + "/" + files[0]);
         // The last word typed stands for the whole text. It may be stored as raw UTF-8 or as
         // quoted-printable, where the bytes C3 BC become =C3=BC.
         return saved.find("Gr\xc3\xbc\xc3\x9f" "e") != std::string::npos ||
                saved.find("Gr=C3=BC=C3=9Fe") != std::string::npos;
      }, 60)) << run->Output();
      ASSERT_EQ(files.size(), 1u);
      EXPECT_FALSE(zmtest::Xvfb::Screenshot("zelmarin-autosave-before-kill").empty());
      // kill -9
      EXPECT_EQ(run->Wait(0), -1);
   }
   ASSERT_EQ(PlainFiles(autosaveDir).size(), 1u);

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   const Window main = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(main) << run.Output();
   const Window cv = run.WaitForWindow(std::string(COMPOSER_TITLE) + " - Kept", 60);
   ASSERT_TRUE(cv) << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("zelmarin-autosave-restored").empty());

   // the restored composer is a draft: sending it deletes it, as the box says
   zmtest::Typist keys(run.Dpy());
   const Window tip = run.WaitForWindow("Zelmarin: Information", 20);
   EXPECT_TRUE(tip);
   if ( tip )
   {
      run.Focus(tip);
      keys.Press(XK_Return);
      // The box must be gone before the send shortcut, or the key could go to it instead of the
      // composer.
      EXPECT_TRUE(zmtest::Eventually([&] {
         return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()),
                                     "Zelmarin: Information");
      }, 20));
   }
   EXPECT_TRUE(zmtest::Eventually([&] {
      return run.Output().find("1 previously interrupted composer window has been restored") !=
             std::string::npos;
   }, 30)) << run.Output();
   run.Focus(cv);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   keys.Press(XK_k, { XK_Control_L, XK_Shift_L });

   std::vector<zmtest::SmtpMessage> got;
   // The result is not checked here: got keeps the last poll, and the size check below fails if it
   // is empty.
   zmtest::Eventually([&] {
      got = smtp.Received();
      return !got.empty();
   }, 60);
   ASSERT_EQ(got.size(), 1u) << run.Output();
   EXPECT_EQ(got[0].rcpts, (std::vector<std::string>{ "a@example.test", "b@example.test" }));
   const std::string& raw = got[0].raw;
   EXPECT_NE(raw.find("\r\nSubject: Kept\r\n"), std::string::npos) << raw;
   EXPECT_NE(raw.find("\r\nTo: a@example.test\r\n"), std::string::npos) << raw;
   EXPECT_NE(raw.find("\r\ncc: b@example.test\r\n"), std::string::npos) << raw;
   // The first empty line ends the headers; adding 4 skips its two CRLF pairs.
   const size_t body = raw.find("\r\n\r\n");
   ASSERT_NE(body, std::string::npos);
   EXPECT_EQ(raw.substr(body + 4), "From the start\r\nGr\xc3\xbc\xc3\x9f" "e\r\n");

   const Window box = run.WaitForWindow("Zelmarin: Information", 20);
   // Unlike the earlier box, this one may be absent without failing the test.
   if ( box )
   {
      run.Focus(box);
      keys.Press(XK_Return);
   }
   // "Send and keep": the composer stays; once it is closed its file is gone
   const Window kept = run.WaitForWindow(std::string(COMPOSER_TITLE) + " - Kept", 10);
   EXPECT_TRUE(kept);
   if ( kept )
      run.CloseWindow(kept);
   EXPECT_TRUE(zmtest::Eventually([&] { return PlainFiles(autosaveDir).empty(); }, 30))
      << run.Output();
   run.CloseWindow(main);
   zmtest::ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
   // Checked again after the exit, since closing down must not leave a new file either.
   EXPECT_TRUE(PlainFiles(autosaveDir).empty());
}
