// A person answers a message in the real program: INBOX on dovecot opened from
// the folder tree, the unread message clicked in the list, Ctrl-R, a line
// typed, Shift-Ctrl-X. The SMTP server gets the answer in the thread of the
// original, which the server then has marked answered; a forward sent the same
// way marks nothing.
#include "ProgramRunner.h"

#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FixtureUtil.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <regex>
#include <sstream>
#include <sys/stat.h>

namespace
{

using zmtest::Eventually;
using zmtest::TitleStartingWith;

const char *const USER = "replyprog";
const char *const PASSWORD = "reply pw";
// the lines doveadm prints for the query on INBOX
std::vector<std::string> Doveadm(const std::vector<std::string>& args)
{
   std::string out;
   std::vector<std::string> all = args;
   // The subcommand has to stay first, so the user goes in behind it: { "search", "mailbox",
   // "INBOX", "answered" } becomes search -u replyprog mailbox INBOX answered. An empty args has
   // no place to insert after, so callers pass at least the subcommand.
   all.insert(all.begin() + 1, { "-u", USER });
   // The outcome of the run is not looked at here. Callers compare the number of lines, so a run
   // that printed nothing counts as zero matches.
   zmtest::Dovecot::Shared().Doveadm(all, &out);
   std::vector<std::string> lines;
   std::istringstream in(out);
   for ( std::string line; std::getline(in, line); )
      if ( !line.empty() )
         lines.push_back(line);
   return lines;
}

} // anonymous namespace

// One program run carries both halves, and each step builds on the one before: the reply must be
// sent and its composer gone before the forward starts. ASSERT stands where the next step could
// not go on, EXPECT where the rest still tells something.
TEST(ReplyProgramTest, ClickedMessageAnsweredWithCtrlRGoesOutInItsThreadAndIsMarked)
{
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.AddUser(USER, PASSWORD));
   // the one to answer, then one to forward
   ASSERT_TRUE(d.SeedMbox(USER, "INBOX", {
      "From: Ann Lee <ann@example.test>\nTo: replyprog@example.test\nSubject: Meeting\n"
      "Date: 20 Dec 2026 10:00:00 +0000\nMessage-ID: <m1@example.test>\n"
      "References: <m0@example.test>\n\nShall we meet?\n",
      "From: Bob <bob@example.test>\nTo: replyprog@example.test\nSubject: Later\n"
      "Date: 21 Dec 2026 09:00:00 +0000\nMessage-ID: <m2@example.test>\n\nSecond.\n" }));

   // Started ahead of the configuration, which has to name the port this server listens on.
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();

   zmtest::ProgramHome home("zreplyprog");
   ASSERT_TRUE(home.Ok());
   {
      zmtest::ConfigFixture c(home.ConfigFile());
      zmtest::ConfigureInboxRun(c, d, USER, PASSWORD, smtp.Port(), "replyprog@example.test",
                                "Reply Prog");
      // The list row is found on the screen by its colour. New, recent and unread share one colour
      // here, so it does not matter which of these states the program gives the seeded messages.
      for ( const char *key : { "FViewNewColour", "FViewRecentColour", "FViewUnreadColour" } )
         c.SetGlobal(key, zmtest::MARKED_COLOUR);
      ASSERT_TRUE(c.Write());
   }

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   const Window main = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(main) << run.Output();
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   std::this_thread::sleep_for(std::chrono::milliseconds(1000));

   ASSERT_FALSE(zmtest::OpenTreeHome(run, main, input).empty()) << run.Output();

   int x = 0, y = 0;
   ASSERT_TRUE(Eventually([&] { return zmtest::FindMarked(run.Dpy(), main, &x, &y); }))
      << zmtest::Xvfb::Screenshot("reply-program-no-unread") << run.Output();
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("reply-program-folder").empty());
   // FindMarked gives a point of the marked area; two pixels further in both directions lands
   // inside the row and not on its edge.
   input.Click(x + 2, y + 2);
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   // Ctrl-R acts on the message the click has chosen, hence the pause between the two.
   input.Key(XK_r, XK_Control_L);

   const std::string composerTitle = "Zelmarin : Composer - Re: Meeting";
   const Window composer = run.WaitForWindow(composerTitle, 30);
   ASSERT_TRUE(composer) << zmtest::Xvfb::Screenshot("reply-program-no-composer")
                         << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   // Simulated keys go to whichever window has the focus, so it is set before typing and again for
   // each box below.
   run.Focus(composer);
   // the text has the focus in a reply: a line, a word at a time
   for ( KeySym k : { XK_s, XK_e, XK_e, XK_space, XK_y, XK_o, XK_u, XK_space,
                      XK_t, XK_h, XK_e, XK_n, XK_Return } )
   {
      input.Key(k);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
   }
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("reply-program-composer").empty());
   input.Key(XK_x, { XK_Control_L, XK_Shift_L });

   std::vector<zmtest::SmtpMessage> got;
   // The result of the wait is dropped on purpose: got keeps the last list read, and the size
   // check below reports both nothing sent and more than one message.
   Eventually([&] { got = smtp.Received(); return !got.empty(); }, 30);
   ASSERT_EQ(got.size(), 1u) << zmtest::Xvfb::Screenshot("reply-program-not-sent")
                             << run.Output();
   EXPECT_EQ(got[0].rcpts, std::vector<std::string>{ "ann@example.test" });
   const std::string& raw = got[0].raw;
   // The line ends on both sides make this a match of the whole header line, so a longer subject
   // or a second "Re: " would fail.
   EXPECT_NE(raw.find("\r\nSubject: Re: Meeting\r\n"), std::string::npos) << raw;
   EXPECT_NE(raw.find("\r\nIn-Reply-To: <m1@example.test>\r\n"), std::string::npos) << raw;
   // The original's own References come first and its Message-ID is added: <m0> then <m1>. The
   // optional line break allows for a folded header, where the second id starts a continuation
   // line with a space.
   EXPECT_TRUE(std::regex_search(raw, std::regex("\r\nReferences: <m0@example.test>"
                                                 "(\r\n)? <m1@example.test>\r\n")))
      << raw;
   EXPECT_NE(raw.find("see you then\r\n"), std::string::npos) << raw;

   // the program says so; once that is read, the original is answered on the
   // server, the other message not
   const Window box = run.WaitForWindow("Zelmarin: Information", 20);
   EXPECT_TRUE(box) << run.Output();
   if ( box )
   {
      run.Focus(box);
      input.Key(XK_Return);
   }
   // The flag is polled for, since the server may show it some time after the mail has arrived at
   // the SMTP server.
   EXPECT_TRUE(Eventually([] {
      const auto flags = Doveadm({ "fetch", "flags", "mailbox", "INBOX",
                                   "header", "Message-ID", "<m1@example.test>" });
      return flags.size() == 1 && flags[0].find("\\Answered") != std::string::npos;
   })) << run.Output();
   // One of the two seeded messages: the count would be 2 if the flag had gone to the other as
   // well.
   EXPECT_EQ(Doveadm({ "search", "mailbox", "INBOX", "answered" }).size(), 1u);
   // Send closes the composer
   EXPECT_TRUE(Eventually([&] { return TitleStartingWith(run.Dpy(), composerTitle).empty(); }));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("reply-program-answered").empty());

   // the other message, still unread, forwarded the same way: it stays unanswered
   ASSERT_TRUE(Eventually([&] { return zmtest::FindMarked(run.Dpy(), main, &x, &y); }))
      << run.Output();
   // x and y were filled anew by the search above and now point at the row that is still marked.
   input.Click(x + 2, y + 2);
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   input.Key(XK_f, XK_Control_L);
   // Only the start of the title is fixed here; the full one is read from the display and kept in
   // forward. The prefix fits the reply's title too, so the reply's composer must have closed by
   // now.
   const std::string forwardTitle = "Zelmarin : Composer - ";
   std::string forward;
   ASSERT_TRUE(Eventually([&] {
      forward = TitleStartingWith(run.Dpy(), forwardTitle);
      return !forward.empty();
   })) << zmtest::Xvfb::Screenshot("reply-program-no-forward") << run.Output();
   const Window fwd = run.WaitForWindow(forward, 5);
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   run.Focus(fwd);
   // without a recipient the main row has the focus
   for ( KeySym k : { XK_c, XK_at, XK_e, XK_x, XK_period, XK_t, XK_e, XK_s, XK_t } )
   {
      // The at sign needs Shift on the keyboard; NoSymbol sends the other keys without a modifier.
      input.Key(k, k == XK_at ? XK_Shift_L : NoSymbol);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
   }
   input.Key(XK_Return);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("reply-program-forward").empty());
   input.Key(XK_x, { XK_Control_L, XK_Shift_L });
   // Received gives the whole list again, the reply at index 0 and the forward at index 1.
   Eventually([&] { got = smtp.Received(); return got.size() == 2; }, 30);
   ASSERT_EQ(got.size(), 2u) << zmtest::Xvfb::Screenshot("reply-program-forward-not-sent")
                             << run.Output();
   EXPECT_EQ(got[1].rcpts, std::vector<std::string>{ "c@ex.test" });
   EXPECT_EQ(got[1].raw.find("In-Reply-To:"), std::string::npos) << got[1].raw;
   const Window box2 = run.WaitForWindow("Zelmarin: Information", 20);
   EXPECT_TRUE(box2) << run.Output();
   if ( box2 )
   {
      run.Focus(box2);
      input.Key(XK_Return);
   }
   EXPECT_TRUE(Eventually([&] { return TitleStartingWith(run.Dpy(), forward).empty(); }));
   // Still the one from the reply. It is read after the composer has closed, when the sending is
   // over.
   EXPECT_EQ(Doveadm({ "search", "mailbox", "INBOX", "answered" }).size(), 1u);

   run.CloseWindow(main);
   zmtest::ConfirmExit(run, 10);
   // An exit status of 0 shows that the program ended by itself after the confirmation.
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
}
