// A person reads signed mail in the real program: INBOX on dovecot opened from
// the folder tree, a signed message clicked in the list shows the green item of
// a good signature in the preview, a tampered one the red item of a bad one.
#include "ProgramRunner.h"

#include "ConfigFixture.h"
#include "Fixtures.h"
#include "GpgKeys.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{

using zmtest::Eventually;

const char *const USER = "pgpprog";
const char *const PASSWORD = "pgp prog pw";
// where the preview starts, as a share of the frame's width, and the first
// row below the tool bar
const double PREVIEW = 0.68;
const int BELOW_TOOLBAR = 80;

bool Green(int r, int g, int b) { return r < 80 && g > 180 && b < 80; }
bool Red(int r, int g, int b) { return r > 180 && g < 80 && b < 80; }

std::string SignedMessage(const std::string& subject, bool tamper)
{
   zmtest::GpgKeys& keys = zmtest::GpgKeys::Shared();
   const std::string part = "Content-Type: text/plain; charset=us-ascii\n\nThe signed text.\n";
   std::string crlf;
   for ( char c : part )
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
   const std::string sig = keys.DetachSign(zmtest::GpgKeys::Own, crlf);
   std::string shown = part;
   if ( tamper )
      shown.replace(shown.find("text."), 5, "text!");
   return "From: Test <t@example.org>\nTo: pgpprog@example.test\nSubject: " + subject +
          "\nDate: 20 Dec 2026 10:00:00 +0000\nMessage-ID: <" + subject + "@example.test>\n"
          "MIME-Version: 1.0\nContent-Type: multipart/signed; boundary=\"BND\"; "
          "micalg=pgp-sha256; protocol=\"application/pgp-signature\"\n\n--BND\n" + shown +
          "\n--BND\nContent-Type: application/pgp-signature\n\n" + sig + "\n--BND--\n";
}

} // anonymous namespace

TEST(PGPProgramTest, AClickOnASignedMessageShowsItsVerdictInThePreview)
{
   zmtest::GpgKeys& keys = zmtest::GpgKeys::Shared();
   ASSERT_TRUE(keys.Ok()) << keys.Error();
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.AddUser(USER, PASSWORD));
   ASSERT_TRUE(d.SeedMbox(USER, "INBOX", { SignedMessage("Signed", false),
                                           SignedMessage("Tampered", true) }));

   zmtest::ProgramHome home("zpgpprog");
   ASSERT_TRUE(home.Ok());
   {
      zmtest::ConfigFixture c(home.ConfigFile());
      zmtest::ConfigureInboxRun(c, d, USER, PASSWORD, 25, "pgpprog@example.test", "PGP Prog");
      for ( const char *key : { "FViewNewColour", "FViewRecentColour", "FViewUnreadColour" } )
         c.SetGlobal(key, zmtest::MARKED_COLOUR);
      c.SetGlobal("MsgViewer", "TextViewer");
      c.SetGlobal("MsgViewHeaders", "Subject:");
      // the preview beside the list, in the right third of the frame
      c.SetGlobal("FViewVertSplit", 1L);
      // room for the preview's text under the list
      for ( const auto& kv : { std::make_pair("XPos", 0L), std::make_pair("YPos", 0L),
                               std::make_pair("Width", 1000L), std::make_pair("Height", 740L) } )
         c.Set("/Frames/wxMainFrame", kv.first, kv.second);
      c.SetGlobal("PGPCommand", keys.Command());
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

   const struct
   {
      const char *name;
      bool (*shows)(int, int, int);
      bool (*not_)(int, int, int);
   } steps[] = { { "pgp-program-good", &Green, &Red }, { "pgp-program-bad", &Red, &Green } };
   for ( const auto& step : steps )
   {
      SCOPED_TRACE(step.name);
      // the first unread row: the signed one, then the tampered one
      int x = 0, y = 0;
      ASSERT_TRUE(Eventually([&] {
         return zmtest::FindColour(run.Dpy(), main, &zmtest::IsMarked, &x, &y, BELOW_TOOLBAR);
      }))
         << zmtest::Xvfb::Screenshot(std::string(step.name) + "-no-unread") << run.Output();
      input.Click(x + 2, y + 2);
      int cx = 0, cy = 0;
      EXPECT_TRUE(Eventually([&] {
         return zmtest::FindColour(run.Dpy(), main, step.shows, &cx, &cy, BELOW_TOOLBAR,
                                   PREVIEW);
      }))
         << zmtest::Xvfb::Screenshot(std::string(step.name) + "-missing") << run.Output();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      EXPECT_FALSE(zmtest::FindColour(run.Dpy(), main, step.not_, &cx, &cy, BELOW_TOOLBAR,
                                      PREVIEW));
      EXPECT_FALSE(zmtest::Xvfb::Screenshot(step.name).empty());
   }

   run.CloseWindow(main);
   zmtest::ConfirmExit(run);
}
