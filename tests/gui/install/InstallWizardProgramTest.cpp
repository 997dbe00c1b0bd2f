// The real program as the README starts it, with a new HOME and no settings:
// the installation wizard comes first and is filled by key presses, the test
// message reaches the SMTP fixture, and the tree and the new mail show what
// the wizard made.
#include "../app/ProgramRunner.h"

#include "FixtureUtil.h"
#include "Fixtures.h"
#include "TestSupport.h"

#include <X11/keysym.h>

#include <sys/stat.h>

using namespace zmtest;

namespace
{

void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // anonymous namespace

TEST(InstallWizardProgram, FirstStartFilledByKeysEndsInTheNewMail)
{
   SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   ProgramHome home("zinstall");
   ASSERT_TRUE(home.Ok());

   ProgramRun run;
   run.firstStart = true;
   ASSERT_TRUE(run.Start({}, home.Env()));
   const Window wizard = run.WaitForWindow(INSTALL_WIZARD_TITLE);
   ASSERT_TRUE(wizard) << run.Output();
   // nothing else before it
   EXPECT_FALSE(WaitForMainFrame(run, 0));
   Pause(700);
   EXPECT_FALSE(Xvfb::Screenshot("install-program-welcome").empty());

   Typist keys(run.Dpy());
   ASSERT_TRUE(keys.IsOk());
   run.Focus(wizard);
   Pause(300);
   // Welcome: Next; Identity opens in its first field, the address is the fourth
   keys.Press(XK_Return);
   Pause(700);
   for ( int i = 0; i < 3; i++ )
      keys.Press(XK_Tab);
   keys.Type("me@example.test");
   Pause(300);
   EXPECT_FALSE(Xvfb::Screenshot("install-program-identity").empty());
   keys.Press(XK_Return);
   Pause(700);

   // Servers: the IMAP server first, then past the POP one (the default "pop"
   // qualified) and its box, enabled by that name, to SMTP
   keys.Type("imap.example.test");
   for ( int i = 0; i < 3; i++ )
      keys.Press(XK_Tab);
   keys.Type("127.0.0.1:" + std::to_string(smtp.Port()));
   Pause(300);
   EXPECT_FALSE(Xvfb::Screenshot("install-program-servers").empty());
   keys.Press(XK_Return);
   Pause(700);
   // Operations as they are, then Finish with the test message
   keys.Press(XK_Return);
   Pause(700);
   EXPECT_FALSE(Xvfb::Screenshot("install-program-final").empty());
   keys.Press(XK_Return);

   const Window box = run.WaitForWindow("Zelmarin: Testing your configuration", 60);
   ASSERT_TRUE(box) << run.Output();
   Pause(500);
   EXPECT_FALSE(Xvfb::Screenshot("install-program-test-sent").empty());
   run.Focus(box);
   keys.Press(XK_Return);

   const Window frame = WaitForMainFrame(run);
   ASSERT_TRUE(frame) << run.Output();
   // a finished wizard leaves the tips on: the first one comes with the frame,
   // read from the tips file beside the program
   Window tip = 0;
   Eventually([&] {
      CloseWarningBox(run, 0);
      tip = FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), "Tip of the Day");
      return tip != 0;
   }, 30);
   ASSERT_TRUE(tip) << run.Output();
   Pause(700);
   EXPECT_FALSE(Xvfb::Screenshot("install-program-tip").empty());
   run.Focus(tip);
   Pause(300);
   keys.Press(XK_Escape);
   EXPECT_TRUE(Eventually([&] {
      return !FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), "Tip of the Day");
   }, 10));
   CloseWarningBox(run);
   Pause(1000);
   EXPECT_FALSE(Xvfb::Screenshot("install-program-tree").empty());

   // the test message went to the address typed
   const std::vector<SmtpMessage> got = smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   EXPECT_EQ(got[0].rcpts, std::vector<std::string>({ "me@example.test" }));
   EXPECT_NE(got[0].raw.find("Subject: Zelmarin Test Message\r\n"), std::string::npos);

   // a double click on the first entry below the root, "New Mail", shows its one
   // message in the frame
   XWindowAttributes at;
   ASSERT_TRUE(XGetWindowAttributes(run.Dpy(), frame, &at));
   FakeInput input(run.Dpy());
   run.Focus(frame);
   input.Click(at.x + 140, at.y + 121);
   input.Click(at.x + 140, at.y + 121);
   std::string title;
   EXPECT_TRUE(Eventually([&] {
      title = TitleStartingWith(run.Dpy(), "Zelmarin : New Mail (1 unread");
      return !title.empty();
   }, 30)) << TitleStartingWith(run.Dpy(), "Zelmarin : ");
   Pause(500);
   EXPECT_FALSE(Xvfb::Screenshot("install-program-new-mail").empty());

   run.CloseWindow(frame);
   EXPECT_TRUE(ConfirmExit(run)) << run.Output();
   EXPECT_EQ(run.Wait(30), 0) << run.Output();

   // what the tree showed is what was kept
   const std::string saved = ReadFile(home.ConfigFile());
   for ( const char *group : { "[Profiles/New\\ Mail]", "[Profiles/SentMail]",
                               "[Profiles/Trash]", "[Profiles/IMAP\\ Server]" } )
      EXPECT_NE(saved.find(group), std::string::npos) << group << "\n" << saved;
   EXPECT_NE(saved.find("ReturnAddress=me@example.test"), std::string::npos) << saved;
   EXPECT_NE(saved.find("Imap4Host=imap.example.test"), std::string::npos) << saved;
   // a tip was read from the file: the next start goes on from there
   EXPECT_NE(saved.find("LastTip="), std::string::npos) << saved;
   EXPECT_EQ(saved.find("LastTip=0\n"), std::string::npos) << saved;
   const std::string newMail = ReadFile(home.Home() + "/.zelmarin/New Mail");
   EXPECT_NE(newMail.find("Subject: Welcome to Zelmarin!\r\n"), std::string::npos);
}
