// A person makes a quick filter in the real program: INBOX on dovecot opened
// from the folder tree, Message > "Quick filter..." by keys on the focused
// message, its subject ticked, "Move to" Junk typed, OK and Yes to applying it
// at once. Another IMAP client finds the message in Junk at once; marked
// deleted in INBOX, it leaves the list with Message > Expunge; the rule stays
// stored, first in INBOX's list.
#include "../app/ProgramRunner.h"

#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FixtureUtil.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{

using zmtest::Eventually;
using zmtest::TitleStartingWith;

const char *const USER = "quickprog";
const char *const PASSWORD = "quick pw";

// argv: host port user password mailbox; prints each message's subject line
const char *const IMAP_SUBJECTS = R"PY(
import imaplib, sys
host, port, user, pw, box = sys.argv[1:]
c = imaplib.IMAP4(host, int(port))
c.login(user, pw)
c.select('"%s"' % box, readonly=True)
typ, data = c.search(None, "ALL")
for num in data[0].split():
    typ, msg = c.fetch(num, "(BODY.PEEK[HEADER.FIELDS (SUBJECT)])")
    print(msg[0][1].decode().strip())
c.logout()
)PY";

std::string Subjects(const std::string& mailbox)
{
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   std::string out;
   zmtest::RunPython(IMAP_SUBJECTS, { d.Host(), std::to_string(d.ImapPort()), USER, PASSWORD,
                                      mailbox }, &out);
   return out;
}

} // anonymous namespace

TEST(QuickFilterProgram, TheFocusedMessageMovesToJunkByTheRuleMadeFromIt)
{
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.AddUser(USER, PASSWORD));
   // the last one is focused when the folder opens
   ASSERT_TRUE(d.SeedMbox(USER, "INBOX", {
      "From: Ann <ann@example.test>\nTo: quickprog@example.test\nSubject: Agenda\n"
      "Date: 20 Dec 2026 10:00:00 +0000\nMessage-ID: <q1@example.test>\n\nFirst.\n",
      "From: Shop <shop@example.test>\nTo: quickprog@example.test\nSubject: Special offer\n"
      "Date: 21 Dec 2026 09:00:00 +0000\nMessage-ID: <q2@example.test>\n\nBuy.\n" }));
   ASSERT_TRUE(d.SeedMbox(USER, "Junk", std::vector<std::string>()));

   zmtest::ProgramHome home("zquickprog");
   ASSERT_TRUE(home.Ok());
   {
      zmtest::ConfigFixture c(home.ConfigFile());
      zmtest::ConfigureInboxRun(c, d, USER, PASSWORD, 1, "quickprog@example.test",
                                "Quick Prog");
      c.ImapFolder("Junk", d.Host() + ":" + std::to_string(d.ImapPort()), "Junk", USER,
                   PASSWORD);
      // the number of messages in the title, read from outside
      c.SetGlobal("TitleBarFmt", "%f (%t messages)");
      ASSERT_TRUE(c.Write());
   }

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   const Window main = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(main) << run.Output();
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   zmtest::Typist keys(run.Dpy());
   ASSERT_TRUE(keys.IsOk());
   std::this_thread::sleep_for(std::chrono::milliseconds(1000));

   ASSERT_FALSE(zmtest::OpenTreeHome(run, main, input).empty()) << run.Output();
   ASSERT_TRUE(Eventually([&] {
      return !TitleStartingWith(run.Dpy(), "Zelmarin : INBOX (2 messages)").empty();
   }, 30)) << TitleStartingWith(run.Dpy(), "Zelmarin : INBOX") << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("quick-filter-program-folder").empty());

   // Message > Quick filter...
   run.Focus(main);
   input.Key(XK_s, XK_Alt_L);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   input.Key(XK_q);
   const Window quick = run.WaitForWindow("Zelmarin: Create quick filter", 30);
   ASSERT_TRUE(quick) << zmtest::Xvfb::Screenshot("quick-filter-program-no-dialog")
                      << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   run.Focus(quick);
   // the subject's box by its mnemonic, then along to the action's folder
   input.Key(XK_s, XK_Alt_L);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   for ( int n = 0; n < 5; n++ )
   {
      keys.Press(XK_Tab);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
   }
   keys.Type("Junk");
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("quick-filter-program-dialog").empty());
   keys.Press(XK_Return);

   // apply it now: Yes
   const Window apply = run.WaitForWindow("Zelmarin: Please choose", 30);
   ASSERT_TRUE(apply) << zmtest::Xvfb::Screenshot("quick-filter-program-no-question")
                      << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   run.Focus(apply);
   input.Key(XK_Return);

   // the copy is in Junk at once, for another client too
   EXPECT_TRUE(Eventually([&] { return Subjects("Junk") == "Subject: Special offer\n"; }, 30))
      << Subjects("Junk") << zmtest::Xvfb::Screenshot("quick-filter-program-not-moved")
      << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("quick-filter-program-moved").empty());

   // the moved one is marked deleted here and goes with Message > Expunge
   run.Focus(main);
   input.Key(XK_s, XK_Alt_L);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   input.Key(XK_g);
   EXPECT_TRUE(Eventually([&] {
      return !TitleStartingWith(run.Dpy(), "Zelmarin : INBOX (1 messages)").empty();
   }, 30)) << TitleStartingWith(run.Dpy(), "Zelmarin : INBOX")
           << zmtest::Xvfb::Screenshot("quick-filter-program-not-expunged") << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("quick-filter-program-after").empty());
   EXPECT_EQ(Subjects("INBOX"), "Subject: Agenda\n");
   EXPECT_EQ(Subjects("Junk"), "Subject: Special offer\n");

   run.CloseWindow(main);
   zmtest::ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
   const std::string conf = zmtest::ReadFile(home.ConfigFile());
   EXPECT_NE(conf.find("Filters=quick filter subject Special offer"), std::string::npos)
      << conf;
}
