// The real program with INBOX on dovecot: Message > Spam > Check message
// (Shift-Ctrl-K) on a message SpamAssassin tagged says it seems to be spam and
// why; a folder rule "if(isspam(0)){move("Junk");}" moves such new mail to Junk
// and leaves the rest.
#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FixtureUtil.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <sys/stat.h>

namespace
{

const char *const USER = "zspamprog";
const char *const PASSWORD = "spam pw";

std::string Mail(const std::string& subject, const std::string& id, bool tagged)
{
   return "From: Sender <sender@example.org>\r\nTo: zspamprog@example.org\r\n"
          "Subject: " + subject + "\r\nDate: 05 Dec 2026 10:00:00 +0000\r\n"
          "Message-ID: <" + id + "@example.org>\r\n" +
          (tagged ? "X-Spam-Status: Yes, score=9.1 required=5.0\r\n" : "") +
          "\r\nText of " + id + ".\r\n";
}

// saved by another IMAP client: the program's session is the first to see
// the messages, so they are new to it
bool AppendElsewhere(zmtest::Dovecot& d, const std::vector<std::string>& messages,
                     std::string *out)
{
   std::vector<std::string> args = { std::to_string(d.ImapPort()), USER, PASSWORD };
   args.insert(args.end(), messages.begin(), messages.end());
   return zmtest::RunPython(
      "import imaplib, sys\n"
      "m = imaplib.IMAP4('127.0.0.1', int(sys.argv[1]))\n"
      "m.login(sys.argv[2], sys.argv[3])\n"
      "for text in sys.argv[4:]:\n"
      "    typ, data = m.append('INBOX', None, None, text.encode())\n"
      "    assert typ == 'OK', data\n"
      "m.logout()\n", args, out) == 0;
}

std::string Subjects(zmtest::Dovecot& d, const std::string& mailbox)
{
   std::string out;
   d.Doveadm({ "fetch", "-u", USER, "hdr.subject", "mailbox", mailbox, "all" }, &out);
   return out;
}

} // anonymous namespace

TEST(SpamProgram, CheckNamesTheHeadersReasonAndTheRuleMovesSpamToJunk)
{
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.AddUser(USER, PASSWORD));
   // read already: the rule is for new mail
   std::string old = Mail("Tagged and read", "old", true);
   old.insert(old.find("\r\n\r\n") + 2, "Status: RO\r\n");
   ASSERT_TRUE(d.SeedMbox(USER, "INBOX", { old }));
   ASSERT_TRUE(d.SeedMbox(USER, "Junk", std::vector<std::string>()));

   zmtest::ProgramHome home("zspamprog");
   ASSERT_TRUE(home.Ok());
   {
      zmtest::ConfigFixture c(home.ConfigFile());
      // the language wants the parameters: a number stands for every enabled filter
      zmtest::ConfigureFilteredInbox(c, d, USER, PASSWORD, "Spam",
                                     "if(isspam(0)){move(\"Junk\");}");
      ASSERT_TRUE(c.Write());
   }

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   std::string shown;
   ASSERT_TRUE(zmtest::Eventually([&] {
      shown = zmtest::TitleStartingWith(run.Dpy(), "Zelmarin : INBOX (");
      return !shown.empty();
   }, 60)) << run.Output();
   ASSERT_TRUE(zmtest::Eventually([&] {
      return run.Output().find("Retrieving 1 header... done") != std::string::npos;
   }, 30)) << run.Output();

   // the first message chosen in the list, right of the folder tree
   const Window frame = run.WaitForWindow(shown, 5);
   ASSERT_TRUE(frame);
   XWindowAttributes at;
   ASSERT_TRUE(XGetWindowAttributes(run.Dpy(), frame, &at));
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   run.Focus(frame);
   input.Click(at.x + at.width * 7 / 10, at.y + at.height * 45 / 100);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   input.Key(XK_Home);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   input.Key(XK_k, { XK_Shift_L, XK_Control_L });

   const std::string verdict =
      "seems to be a spam (recognized as spam by headers filter: tagged by SpamAssassin).";
   EXPECT_TRUE(zmtest::Eventually([&] {
      return run.Output().find(verdict) != std::string::npos;
   }, 20)) << run.Output();
   EXPECT_NE(run.Output().find("The message with subject \"Tagged and read\""),
             std::string::npos) << run.Output();
   // the warning's box, over the main frame, goes with Return
   const Window box = run.WaitForWindow("Warning", 20);
   EXPECT_TRUE(box) << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   zmtest::Xvfb::Screenshot("spam-program-check");
   if ( box )
   {
      run.Focus(box);
      input.Key(XK_Return);
   }
   ASSERT_TRUE(zmtest::Eventually([&] {
      return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), "Warning");
   }, 10));

   // new mail: the tagged one goes to Junk at the next check, the other stays
   std::string appended;
   ASSERT_TRUE(AppendElsewhere(d, { Mail("Cheap watches", "tagged", true),
                                    Mail("Minutes of the meeting", "minutes", false) },
                               &appended)) << appended;
   run.Focus(frame);
   input.Click(at.x + at.width * 7 / 10, at.y + at.height * 45 / 100);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   input.Key(XK_F5);

   std::string junk, inbox;
   EXPECT_TRUE(zmtest::Eventually([&] {
      junk = Subjects(d, "Junk");
      inbox = Subjects(d, "INBOX");
      return junk.find("Cheap watches") != std::string::npos &&
             inbox.find("Cheap watches") == std::string::npos;
   }, 30)) << junk << "\n" << inbox << "\n" << run.Output();
   EXPECT_EQ(junk.find("Minutes"), std::string::npos) << junk;
   EXPECT_NE(inbox.find("Minutes of the meeting"), std::string::npos) << inbox;
   EXPECT_NE(inbox.find("Tagged and read"), std::string::npos) << inbox;
   zmtest::Xvfb::Screenshot("spam-program-moved");

   run.CloseWindow(run.WaitForWindow(zmtest::TitleStartingWith(run.Dpy(), "Zelmarin : INBOX ("),
                                     1));
   run.Wait(30);
}
