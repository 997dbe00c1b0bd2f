// A person writes a mail in the real program and sends it with the keyboard:
// Ctrl-N, the recipients, the subject and three lines, then Shift-Ctrl-K; the
// SMTP server gets the message as the program built it.
#include "ProgramRunner.h"

#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FixtureUtil.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <dlfcn.h>
#include <sys/stat.h>

namespace
{

const char *const COMPOSER_TITLE = "Zelmarin : Composer";

// the line of the header that begins with the name, as it was sent
std::string HeaderLine(const std::string& raw, const std::string& name)
{
   const size_t pos = raw.find("\r\n" + name);
   if ( pos == std::string::npos )
      return std::string();
   return raw.substr(pos + 2, raw.find("\r\n", pos + 2) - pos - 2);
}

} // anonymous namespace

TEST(ComposerSendProgramTest, TypedMailGoesOutWithItsCopyRecipient)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();

   zmtest::ScratchDir dir("zcomposesend");
   const std::string home = dir.File("home"), configDir = home + "/.config";
   ASSERT_TRUE(zmtest::fixture::MakeDirs(configDir, 0700));
   mkdir(dir.File("run").c_str(), 0700);
   {
      zmtest::ConfigFixture c(configDir + "/Z.conf");
      c.SetGlobal("MailHost", "localhost:" + std::to_string(smtp.Port()));
      c.SetGlobal("MailHostSSL", 0L);
      c.SetGlobal("HostName", "example.invalid");
      c.SetGlobal("ReturnAddress", "me@example.org");
      c.SetGlobal("PersonalName", "Me Myself");
      c.SetGlobal("KeepCopies", 0L);
      c.SetGlobal("UseXFaces", 0L);
      c.SetGlobal("GuessSender", 0L);
      c.SetGlobal("ConfirmSend", 0L);
      // the new message does not ask for the signature file first
      c.SetGlobal("ComposeInsertSignature", 0L);
      c.SetGlobal("NewMailPlaySound", 0L);
      ASSERT_TRUE(c.Write());
   }

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" },
                         { { "HOME", home }, { "XDG_CONFIG_HOME", configDir },
                           { "XDG_RUNTIME_DIR", dir.File("run") } }));
   const Window main = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(main) << run.Output();
   zmtest::Typist keys(run.Dpy());
   ASSERT_TRUE(keys.IsOk());
   // the main row makes a row of its type of each address: To, then Cc as
   // chosen in its type choice, just before it; Enter in the empty main row
   // goes to the subject, and from there to the text
   const Window w = zmtest::ComposeToAndCc(run, keys, main, COMPOSER_TITLE, 20);
   ASSERT_TRUE(w) << run.Output();
   keys.Type("Hello\n");
   EXPECT_TRUE(run.WaitForWindow(std::string(COMPOSER_TITLE) + " - Hello", 10));
   keys.Type("Gr\xc3\xbc\xc3\x9f" "e\n\n.a line with a dot\n\nthird line");
   keys.Press(XK_k, { XK_Control_L, XK_Shift_L });

   std::vector<zmtest::SmtpMessage> got;
   for ( int i = 0; i < 200 && got.empty(); i++ )
   {
      got = smtp.Received();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   ASSERT_EQ(got.size(), 1u) << run.Output();
   EXPECT_EQ(got[0].rcpts, (std::vector<std::string>{ "a@example.test", "b@example.test" }));

   const std::string& raw = got[0].raw;
   const std::string expected =
      HeaderLine("\r\n" + raw, "Date: ") + "\r\n"
      "From: Me Myself <me@example.org>\r\n"
      "Subject: Hello\r\n"
      "To: a@example.test\r\n"
      "cc: b@example.test\r\n" +
      HeaderLine(raw, "Message-ID: ") + "\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-Type: TEXT/PLAIN; CHARSET=UTF-8\r\n"
      "Content-Transfer-Encoding: 8BIT\r\n"
      "Content-Disposition: INLINE\r\n" +
      HeaderLine(raw, "X-Mailer: ") + "\r\n"
      "\r\n"
      "Gr\xc3\xbc\xc3\x9f" "e\r\n"
      "\r\n"
      ".a line with a dot\r\n"
      "\r\n"
      "third line\r\n";
   EXPECT_EQ(raw, expected);

   // the box that says so, over the composer, which shows it in its status line
   const Window box = run.WaitForWindow("Zelmarin: Information", 20);
   EXPECT_TRUE(box) << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("zelmarin-composer-sent").empty());
   if ( box )
   {
      run.Focus(box);
      keys.Press(XK_Return);
   }

   // "Send and keep": the composer is still there
   const Window kept = run.WaitForWindow(std::string(COMPOSER_TITLE) + " - Hello", 10);
   EXPECT_TRUE(kept);
   if ( kept )
      run.CloseWindow(kept);
   run.CloseWindow(main);
   zmtest::ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
}
