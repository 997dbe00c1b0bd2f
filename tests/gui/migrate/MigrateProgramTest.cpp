// The real program in a scratch HOME with server A configured: "&Tools" >
// "&Migrate..." by keys, A's "Archive" copied into MBX files under HOME, Finish;
// the files are read back by c-client.
#include "../app/ProgramRunner.h"
#include "../../server/migrate/MigrateTest.h"
#include "../../server/cclient/CClientTestHelpers.h"

#include <X11/keysym.h>

#include <c-client/c-client.h>

namespace
{

const char *const WIZARD = "Zelmarin Migration Tool";

void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// types the text key by key, shifted where the character wants it
void TypeString(zmtest::FakeInput& input, const std::string& text)
{
   for ( char c : text )
   {
      KeySym sym = NoSymbol;
      bool shift = false;
      switch ( c )
      {
         case ':': sym = XK_colon; shift = true; break;
         case '/': sym = XK_slash; break;
         case '.': sym = XK_period; break;
         case '-': sym = XK_minus; break;
         case '_': sym = XK_underscore; shift = true; break;
         case ' ': sym = XK_space; break;
         default:
            sym = XStringToKeysym(std::string(1, char(tolower(c))).c_str());
            shift = isupper((unsigned char)c) != 0;
      }
      if ( shift )
         input.Key(sym, XK_Shift_L);
      else
         input.Key(sym);
      Pause(15);
   }
}

} // anonymous namespace

TEST(MigrateProgramTest, ArchiveOfServerAToLocalMbxFiles)
{
   zmtest::TrustedTestCA trust;
   zmtest::Dovecot& a = migtest::ServerA();
   ASSERT_TRUE(a.Ok()) << a.Error();
   const std::string user = migtest::SeedTreeUser("program", false);

   zmtest::ProgramHome home("zmigrate");
   ASSERT_TRUE(home.Ok());
   zmtest::ConfigFixture config(home.ConfigFile());
   config.ImapFolder("Server A", "localhost:" + std::to_string(a.ImapPort()), "Archive", user,
                     "pw of " + user, 0);
   ASSERT_TRUE(config.Write());

   zmtest::ProgramRun run;
   std::vector<std::pair<std::string, std::string>> env = home.Env();
   env.emplace_back("SSL_CERT_FILE", a.CaFile());
   ASSERT_TRUE(run.Start({ "--noremote" }, env));
   const Window frame = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(frame) << run.Output();
   Pause(700);
   run.Focus(frame);

   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk());
   input.Key(XK_t, XK_Alt_L);
   Pause(500);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-migrate-tools-menu").empty());
   input.Key(XK_m);
   const Window wizard = run.WaitForWindow(WIZARD, 30);
   ASSERT_TRUE(wizard) << run.Output();
   Pause(700);
   run.Focus(wizard);
   Pause(300);

   // the Source page: the server entry has the focus, the rest follows by Tab
   TypeString(input, "localhost:" + std::to_string(a.ImapPort()));
   for ( const std::string& field : { std::string("Archive"), user, "pw of " + user } )
   {
      // past the browse button to the next entry
      input.Key(XK_Tab);
      if ( field == "Archive" )
         input.Key(XK_Tab);
      Pause(100);
      TypeString(input, field);
   }
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-migrate-source").empty());
   input.Key(XK_n, XK_Alt_L);
   Pause(2500);

   // the Dst page: local files below HOME, in MBX, the first format
   input.Key(XK_f, XK_Alt_L);
   Pause(300);
   input.Key(XK_Tab);
   Pause(100);
   const std::string dir = home.Home() + "/old-mail";
   TypeString(input, dir);
   input.Key(XK_Tab);
   input.Key(XK_Tab);
   Pause(200);
   input.Key(XK_Up);
   Pause(300);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-migrate-dst").empty());
   input.Key(XK_n, XK_Alt_L);
   Pause(700);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-migrate-confirm").empty());
   input.Key(XK_n, XK_Alt_L);

   // the run ends with its outcome and the Finish button focused
   struct stat st;
   EXPECT_TRUE(zmtest::Eventually([&] {
      return stat((dir + "/Archive/x/y").c_str(), &st) == 0;
   }, 60)) << run.Output();
   Pause(1500);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-migrate-done").empty());
   input.Key(XK_Return);
   EXPECT_TRUE(zmtest::Eventually([&] {
      return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), WIZARD);
   }, 20)) << run.Output();
   EXPECT_EQ(run.Output().find("Error"), std::string::npos) << run.Output();

   // the files are MBX mailboxes c-client reads
   // (c-client's local names are relative to the HOME it first sees)
   setenv("HOME", home.Home().c_str(), 1);
   cctest::Prepare();
   unsigned long count = 0;
   MAILSTREAM *stream = cctest::Open("old-mail/Archive/a/b/c", "", "", OP_READONLY, &count);
   ASSERT_TRUE(stream);
   EXPECT_STREQ(stream->dtb->name, "mbx");
   EXPECT_EQ(count, 1u);
   cctest::Close(stream);
}
