// A screen reader works through the accessibility layer's actions, which a
// modal dialog's grab does not hold back: while the composer's signature
// question is up, its Send and Attach do nothing; once it is answered they
// work again.
#include "ProgramRunner.h"

#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FixtureUtil.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const char *const COMPOSER = "Zelmarin : Composer";
const char *const QUESTION = "Zelmarin: Please choose";

// What the helper said: "done", "missing", or why it could not run.
std::string Access(const std::vector<std::string>& args)
{
   std::vector<std::string> all = { "zelmarin" };
   all.insert(all.end(), args.begin(), args.end());
   return zmtest::AtspiScript("atspi_action.py", all);
}

} // anonymous namespace

TEST(ModalAccessProgramTest, ActionsBehindTheSignatureQuestionAreRefused)
{
   if ( !zmtest::AccessibilityBus::Available() )
      GTEST_SKIP() << "no at-spi2-core or python3-pyatspi here";

   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   zmtest::ProgramHome home("zmodalaccess");
   ASSERT_TRUE(home.Ok());
   {
      zmtest::ConfigFixture c(home.ConfigFile());
      c.SetGlobal("MailHost", "localhost:" + std::to_string(smtp.Port()));
      c.SetGlobal("MailHostSSL", 0L);
      c.SetGlobal("HostName", "example.invalid");
      c.SetGlobal("ReturnAddress", "me@example.org");
      c.SetGlobal("PersonalName", "Me Myself");
      for ( const char *key : { "KeepCopies", "UseXFaces", "GuessSender", "ConfirmSend",
                                "NewMailPlaySound" } )
         c.SetGlobal(key, 0L);
      // no signature file: a new message asks for one
      c.SetGlobal("ComposeInsertSignature", 1L);
      ASSERT_TRUE(c.Write());
   }

   // the program's accessibility bridge finds the bus of the test's session
   ASSERT_TRUE(zmtest::Xvfb::Start());
   zmtest::AccessibilityBus bus;
   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   ASSERT_TRUE(run.WaitForWindow(zmtest::MAIN_FRAME_TITLE)) << run.Output();

   ASSERT_EQ(Access({ "do", zmtest::MAIN_FRAME_TITLE, "menu item", "Compose new message" }),
             "done");
   const Window question = run.WaitForWindow(QUESTION, 30);
   ASSERT_TRUE(question) << run.Output();

   // behind the question: a recipient put in the field (the toolkit's own
   // text, nothing the program can hold back), then Send from the tool bar
   // and the menu, and Attach, whose file dialog must not open
   EXPECT_EQ(Access({ "settext", COMPOSER, "1", "a@example.test" }), "done");
   EXPECT_EQ(Access({ "settext", COMPOSER, "2", "Hello" }), "done");
   EXPECT_EQ(Access({ "do", COMPOSER, "push button", "Send" }), "done");
   EXPECT_EQ(Access({ "do", COMPOSER, "menu item", "Send" }), "done");
   EXPECT_EQ(Access({ "do", COMPOSER, "push button", "Attach" }), "done");
   std::this_thread::sleep_for(std::chrono::seconds(3));
   EXPECT_TRUE(smtp.Received().empty());
   for ( const char *title : { "Please choose files", "Zelmarin: Please choose files" } )
      EXPECT_EQ(zmtest::TitleStartingWith(run.Dpy(), title), "");
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("modal-access-signature-question").empty());

   // the question itself takes its actions
   EXPECT_EQ(Access({ "do", QUESTION, "push button", "No" }), "done");
   EXPECT_TRUE(zmtest::Eventually([&] {
      return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), QUESTION);
   }, 10));

   // and then the composer's do too: the one message goes out
   EXPECT_EQ(Access({ "do", COMPOSER, "push button", "Send" }), "done");
   std::vector<zmtest::SmtpMessage> got;
   zmtest::Eventually([&] { got = smtp.Received(); return !got.empty(); }, 20);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("modal-access-sent").empty());
   ASSERT_EQ(got.size(), 1u) << run.Output();
   EXPECT_EQ(got[0].rcpts, std::vector<std::string>{ "a@example.test" });
   EXPECT_NE(got[0].raw.find("\r\nSubject: Hello\r\n"), std::string::npos) << got[0].raw;
   std::this_thread::sleep_for(std::chrono::seconds(1));
   EXPECT_EQ(smtp.Received().size(), 1u);

   EXPECT_TRUE(run.Running()) << run.Output();
}
