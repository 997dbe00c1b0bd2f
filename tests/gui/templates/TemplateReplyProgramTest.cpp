// A person answers and forwards a message in the real program against dovecot:
// the folder opened from the tree shows its first message, Ctrl-R opens the
// reply with the text quoted, keys typed land on the template's cursor line,
// and what is sent is exactly the reply template's text; Ctrl-F gives the
// forward template; a reply template edited from the menu starts the next
// reply.
#include "../app/ProgramRunner.h"

#include <gtest/gtest.h>

#include <functional>

#include <X11/keysym.h>

namespace
{

using zmtest::Eventually;
using zmtest::TitleStartingWith;

const char *const USER = "templprog";
const char *const PASSWORD = "templ pw";

// the body of a message the SMTP server kept
std::string Body(const std::string& raw)
{
   const size_t end = raw.find("\r\n\r\n");
   return end == std::string::npos ? std::string() : raw.substr(end + 4);
}

void Type(zmtest::FakeInput& input, const std::vector<KeySym>& keys)
{
   for ( KeySym k : keys )
   {
      input.Key(k, k == XK_at ? XK_Shift_L : NoSymbol);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
   }
}

// A dovecot user with the one message in INBOX, and the program's home set up
// for that INBOX and the SMTP server; more settings through the function.
void PrepareInbox(zmtest::ProgramHome& home, int smtpPort, const char *user,
                  const char *password, const std::string& message, const char *address,
                  const char *name, const std::function<void(zmtest::ConfigFixture&)>& more)
{
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.AddUser(user, password));
   ASSERT_TRUE(d.SeedMbox(user, "INBOX", { message }));
   ASSERT_TRUE(home.Ok());
   zmtest::ConfigFixture c(home.ConfigFile());
   zmtest::ConfigureInboxRun(c, d, user, password, smtpPort, address, name);
   // the folder shows its first message, which the commands then act on
   c.SetGlobal("AutoShowFirstMessage", 1L);
   more(c);
   ASSERT_TRUE(c.Write());
}

// the "Message sent." box read, so that the next command gets the keys
void AcknowledgeSent(zmtest::ProgramRun& run, zmtest::FakeInput& input)
{
   const Window box = run.WaitForWindow("Zelmarin: Information", 20);
   EXPECT_TRUE(box) << run.Output();
   if ( box )
   {
      run.Focus(box);
      input.Key(XK_Return);
   }
}

} // anonymous namespace

TEST(TemplateReplyProgramTest, ReplyAndForwardOpenWithTheirTemplates)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   zmtest::ProgramHome home("ztemplprog");
   ASSERT_TRUE(zmtest::WriteFile(home.Home() + "/.signature", "Me Myself\nexample.test\n"));
   PrepareInbox(home, smtp.Port(), USER, PASSWORD,
      "From: Ann Lee <ann@example.test>\nTo: templprog@example.test\nSubject: Meeting\n"
      "Date: 20 Dec 2026 10:00:00 +0000\nMessage-ID: <t1@example.test>\n\n"
      "Shall we meet?\nAt noon.\n", "templprog@example.test", "Templ Prog",
      [](zmtest::ConfigFixture& c) {
         c.SetGlobal("SignatureFile", "~/.signature");
         c.SetGlobal("ComposeInsertSignature", 1L);
      });
   if ( HasFatalFailure() )
      return;

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   const Window main = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(main) << run.Output();
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   std::this_thread::sleep_for(std::chrono::milliseconds(1000));

   // the folder opened shows its first message
   ASSERT_FALSE(zmtest::OpenTreeHome(run, main, input).empty()) << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(1500));
   input.Key(XK_r, XK_Control_L);

   const Window composer = run.WaitForWindow("Zelmarin : Composer - Re: Meeting", 30);
   ASSERT_TRUE(composer) << zmtest::Xvfb::Screenshot("template-reply-no-composer")
                         << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   run.Focus(composer);
   Type(input, { XK_x, XK_y, XK_z });
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("template-reply-composer").empty());
   input.Key(XK_x, { XK_Control_L, XK_Shift_L });

   std::vector<zmtest::SmtpMessage> got;
   Eventually([&] { got = smtp.Received(); return !got.empty(); }, 30);
   ASSERT_EQ(got.size(), 1u) << zmtest::Xvfb::Screenshot("template-reply-not-sent")
                             << run.Output();
   // the attribution with the Date text and the whole From value, the quote
   // with a last line of only the prefix (the text ended with a line end), the
   // cursor line with what was typed, the signature
   const std::string reply = Body(got[0].raw);
   EXPECT_EQ(reply.rfind("On 20 Dec 2026 10:00:00 +0000 Ann Lee <ann@example.test> wrote:\r\n"
                         "\r\n> Shall we meet?\r\n> At noon.\r\n> \r\nxyz\r\n"
                         "-- \r\nMe Myself\r\nexample.test", 0), 0u) << got[0].raw;
   AcknowledgeSent(run, input);

   // the same message forwarded: the forward template, the cursor above it
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   run.Focus(main);
   input.Key(XK_f, XK_Control_L);
   std::string forward;
   ASSERT_TRUE(Eventually([&] {
      forward = TitleStartingWith(run.Dpy(), "Zelmarin : Composer - ");
      return !forward.empty();
   })) << zmtest::Xvfb::Screenshot("template-forward-no-composer") << run.Output();
   const Window fwd = run.WaitForWindow(forward, 5);
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   run.Focus(fwd);
   // without a recipient the main row has the focus
   Type(input, { XK_c, XK_at, XK_e, XK_x, XK_period, XK_t, XK_e, XK_s, XK_t, XK_Return });
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("template-forward-composer").empty());
   input.Key(XK_x, { XK_Control_L, XK_Shift_L });
   Eventually([&] { got = smtp.Received(); return got.size() == 2; }, 30);
   ASSERT_EQ(got.size(), 2u) << zmtest::Xvfb::Screenshot("template-forward-not-sent")
                             << run.Output();
   EXPECT_EQ(Body(got[1].raw).rfind(
                "\r\n\r\n------ Forwarded message ------\r\n"
                "From: Ann Lee <ann@example.test>\r\nDate: 20 Dec 2026 10:00:00 +0000\r\n"
                "Subject: Meeting\r\nTo: templprog@example.test\r\n\r\n"
                "Shall we meet?\r\nAt noon.\r\n\r\n-------- End of message -------\r\n"
                "-- \r\nMe Myself\r\nexample.test", 0), 0u) << got[1].raw;
   AcknowledgeSent(run, input);

   run.CloseWindow(main);
   zmtest::ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
}

// A person edits the reply template from the menu by keys, then answers a
// message: the reply starts with the edited text.
TEST(TemplateReplyProgramTest, TheReplyTemplateEditedFromTheMenuStartsTheNextReply)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   zmtest::ProgramHome home("ztempledit");
   PrepareInbox(home, smtp.Port(), "templedit", "templ edit pw",
      "From: Ann Lee <ann@example.test>\nTo: templedit@example.test\nSubject: Lunch\n"
      "Date: 21 Dec 2026 10:00:00 +0000\nMessage-ID: <te1@example.test>\n\n"
      "Lunch today?\n", "templedit@example.test", "Templ Edit",
      [](zmtest::ConfigFixture& c) { c.SetGlobal("ComposeInsertSignature", 0L); });
   if ( HasFatalFailure() )
      return;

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
   EXPECT_EQ(Body(got[0].raw).rfind("Hi Ann Lee", 0), 0u) << got[0].raw;

   zmtest::FakeInput ack(run.Dpy());
   AcknowledgeSent(run, ack);
   run.CloseWindow(main);
   zmtest::ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
}
