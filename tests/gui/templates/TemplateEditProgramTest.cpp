// A person edits the reply template in the real program by keys, then answers
// a message from dovecot: the reply starts with the edited text.
#include "../app/ProgramRunner.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{

// Plays a whole user session against the real program on an X display: Dovecot holds the message
// to answer, a test SMTP server catches the reply, and keys sent to the focused window do the work
// in between. Mailbox and configuration have to exist before the program starts, and the template
// has to be saved before the reply is opened. The proof is taken from the mail that arrives, so it
// covers saving, expanding and sending together.
const char *const USER = "templedit";
const char *const PASSWORD = "templ edit pw";

// The first empty line ends the headers, so later empty lines stay in the body: "A: b\r\n\r\nHi"
// has end 4 and gives "Hi" from 8. Without one the result is empty.
std::string Body(const std::string& raw)
{
   const size_t end = raw.find("\r\n\r\n");
   return end == std::string::npos ? std::string() : raw.substr(end + 4);
}

} // anonymous namespace

TEST(TemplateEditProgramTest, TheReplyTemplateEditedFromTheMenuStartsTheNextReply)
{
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.AddUser(USER, PASSWORD));
   ASSERT_TRUE(d.SeedMbox(USER, "INBOX", {
      "From: Ann Lee <ann@example.test>\nTo: templedit@example.test\nSubject: Lunch\n"
      "Date: 21 Dec 2026 10:00:00 +0000\nMessage-ID: <te1@example.test>\n\n"
      "Lunch today?\n" }));

   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();

   zmtest::ProgramHome home("ztempledit");
   ASSERT_TRUE(home.Ok());
   {
      zmtest::ConfigFixture c(home.ConfigFile());
      zmtest::ConfigureInboxRun(c, d, USER, PASSWORD, smtp.Port(), "templedit@example.test",
                                "Templ Edit");
      // With signatures off the program has no reason to ask for a signature file, a box that
      // would take the keys meant for the composer.
      c.SetGlobal("ComposeInsertSignature", 0L);
      c.SetGlobal("AutoShowFirstMessage", 1L);
      ASSERT_TRUE(c.Write());
   }

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   const Window main = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(main) << run.Output();
   zmtest::Typist keys(run.Dpy());
   ASSERT_TRUE(keys.IsOk()) << "no X test extension library";
   std::this_thread::sleep_for(std::chrono::milliseconds(1000));

   // Edit > Templates...
   run.Focus(main);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   // Alt+E opens the menu and M then picks the entry by its letter; the pause lets the menu open
   // first, as M sent too early would go to the main window.
   keys.Press(XK_e, { XK_Alt_L });
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   keys.Press(XK_m);
   const Window dlg = run.WaitForWindow("Zelmarin: Configure templates for replying", 20);
   ASSERT_TRUE(dlg) << zmtest::Xvfb::Screenshot("template-edit-no-dialog") << run.Output();
   run.Focus(dlg);
   std::this_thread::sleep_for(std::chrono::milliseconds(800));

   // the list has the keyboard: "Standard", then its text replaced, then OK
   keys.Press(XK_Home);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   keys.Press(XK_Tab);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   keys.Press(XK_a, { XK_Control_L });
   keys.Type("Hi $SENDER\n$CURSOR");
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("template-edit-dialog").empty());
   // Return inside the text would only add a line, so Tab moves on to the button first.
   keys.Press(XK_Tab);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   keys.Press(XK_Return);
   ASSERT_TRUE(zmtest::Eventually([&] {
      return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()),
                                  "Zelmarin: Configure templates for replying");
   }, 10)) << zmtest::Xvfb::Screenshot("template-edit-dialog-stays");

   // the message opened from the tree, answered
   zmtest::FakeInput input(run.Dpy());
   ASSERT_FALSE(zmtest::OpenTreeHome(run, main, input).empty())
      << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(1500));
   keys.Press(XK_r, { XK_Control_L });
   const Window composer = run.WaitForWindow("Zelmarin : Composer - Re: Lunch", 30);
   ASSERT_TRUE(composer) << zmtest::Xvfb::Screenshot("template-edit-no-composer")
                         << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("template-edit-composer").empty());
   run.Focus(composer);
   keys.Press(XK_x, { XK_Control_L, XK_Shift_L });

   std::vector<zmtest::SmtpMessage> got;
   zmtest::Eventually([&] { got = smtp.Received(); return !got.empty(); }, 30);
   ASSERT_EQ(got.size(), 1u) << zmtest::Xvfb::Screenshot("template-edit-not-sent")
                             << run.Output();
   // rfind from position 0 can match only at the start, so this is a prefix test; the rest of what
   // $SENDER expands to is not compared.
   EXPECT_EQ(Body(got[0].raw).rfind("Hi Ann Lee", 0), 0u) << got[0].raw;

   const Window box = run.WaitForWindow("Zelmarin: Information", 20);
   if ( box )
   {
      run.Focus(box);
      keys.Press(XK_Return);
   }
   run.CloseWindow(main);
   zmtest::ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
}
