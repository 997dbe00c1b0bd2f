// The real program with synchronisation switched on, answered from the
// keyboard: a configuration server that is down does not stop the start, and
// with dovecot up the shared filters arrive at the start and the settings go
// back at shut-down.
#include "../app/ProgramRunner.h"

#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include <X11/keysym.h>

#include <sys/stat.h>

namespace
{

const char *const MAILBOX = "ZelmarinSharedConfig";
const char *const SUBJECT = "DO NOT DELETE! Zelmarin remote configuration info";
const char *const OPTIONS_TITLE = "Zelmarin: Program options";

void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool Contains(const std::string& text, const std::string& what)
{
   return text.find(what) != std::string::npos;
}

class RemoteConfigProgramTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      home = dir.File("home");
      ASSERT_TRUE(zmtest::fixture::MakeDirs(home + "/.config", 0700));
      mkdir(dir.File("run").c_str(), 0700);
   }

   std::string ConfigFile() const { return home + "/.config/Z.conf"; }

   /// The configuration with synchronisation on, the mailbox on that port.
   zmtest::ConfigFixture Config(int port, const std::string& user)
   {
      zmtest::ConfigFixture config(ConfigFile());
      config.Inbox();
      config.ImapFolder(MAILBOX, "localhost:" + std::to_string(port), MAILBOX, user,
                        "pw of " + user);
      config.SetGlobal("SyncRemote", 1L);
      config.SetGlobal("SyncFilters", 1L);
      config.SetGlobal("TCPOpenTimeout", 3L);
      config.SetGlobal("ShowTips", 0L);
      config.SetGlobal("NewMailPlaySound", 0L);
      config.SetGlobal("ShowNewMail", 0L);
      config.Set("/Filters/Local", "Criterium", "from me");
      return config;
   }

   bool Start(zmtest::ProgramRun& run)
   {
      return run.Start({ "--noremote" },
                       { { "HOME", home }, { "XDG_CONFIG_HOME", home + "/.config" },
                         { "XDG_RUNTIME_DIR", dir.File("run") } });
   }

   /// Answers the question of that title with Return (Yes is its default).
   bool PressReturnIn(zmtest::ProgramRun& run, const std::string& title, int seconds = 60)
   {
      const Window box = run.WaitForWindow("Zelmarin: " + title, seconds);
      if ( !box )
         return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      run.Focus(box);
      zmtest::FakeInput(run.Dpy()).Key(XK_Return);
      return true;
   }

   /// Answers the question of that title with No, by its mnemonic.
   bool AnswerNo(zmtest::ProgramRun& run, const std::string& title, int seconds = 60)
   {
      const std::string full = "Zelmarin: " + title;
      const Window box = run.WaitForWindow(full, seconds);
      if ( !box )
         return false;
      Pause(500);
      run.Focus(box);
      zmtest::FakeInput(run.Dpy()).Key(XK_n, XK_Alt_L);
      return zmtest::Eventually([&] {
         return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), full);
      }, 10);
   }

   /// Another installation's store in the mailbox, with those settings.
   static bool DeliverOtherStore(zmtest::Dovecot& dc, const std::string& user,
                                 const std::string& settings)
   {
      return dc.Deliver(user, MAILBOX,
                        std::string("From: other@example.invalid\nSubject: ") + SUBJECT +
                        "\nDate: Mon, 21 Dec 2026 10:00:00 +0000\n\n"
                        "Zelmarin configuration info:\n" + settings);
   }

   /// The messages of the mailbox as the server has them, and their count.
   static size_t OnServer(zmtest::Dovecot& dc, const std::string& user, std::string *out)
   {
      out->clear();
      if ( dc.Doveadm({ "fetch", "-u", user, "text", "mailbox", MAILBOX, "all" }, out) != 0 )
         return 0;
      size_t messages = 0;
      for ( size_t at = out->find("text:\n"); at != std::string::npos;
            at = out->find("text:\n", at + 1) )
         messages++;
      return messages;
   }

   std::string Stored(const std::string& entry)
   {
      wxFileConfig conf(wxString(), wxString(), ConfigFile(), wxString(),
                        wxCONFIG_USE_LOCAL_FILE);
      conf.SetExpandEnvVars(false);
      return conf.Read(wxString(entry), wxString("<none>")).ToStdString();
   }

   zmtest::ScratchDir dir{"zremotecfg"};
   std::string home;
};

} // anonymous namespace

TEST_F(RemoteConfigProgramTest, ServerDownDoesNotStopTheStart)
{
   zmtest::ConfigFixture config = Config(zmtest::FreePort(), "nobody-here");
   // nothing to store at the end either
   config.Set("/Settings/MessageBox", "StoreRemote", 8L);
   ASSERT_TRUE(config.Write());

   zmtest::ProgramRun run;
   ASSERT_TRUE(Start(run));
   ASSERT_TRUE(zmtest::FakeInput(run.Dpy()).IsOk()) << "no X test extension library";
   ASSERT_TRUE(PressReturnIn(run, "Retrieve remote settings?")) << run.Output();

   const Window frame = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE, 60);
   ASSERT_TRUE(frame) << run.Output();
   EXPECT_TRUE(zmtest::Eventually([&] {
      return Contains(run.Output(), "Remote configuration information could not be retrieved.");
   }, 10)) << run.Output();
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("remote-config-server-down").empty());

   run.CloseWindow(frame);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
   EXPECT_EQ(Stored("/Filters/Local/Criterium"), "from me");
}

TEST_F(RemoteConfigProgramTest, SharedFiltersArriveAndGoBackAtShutDown)
{
   zmtest::Dovecot& dc = zmtest::Dovecot::Shared();
   ASSERT_TRUE(dc.Ok()) << dc.Error();
   const std::string user = "progsync";
   ASSERT_TRUE(dc.AddUser(user, "pw of " + user));
   ASSERT_TRUE(DeliverOtherStore(dc, user,
                                 "[Filters/Shared]\nCriterium=subject contains \"news\"\n"));

   zmtest::ConfigFixture config = Config(dc.ImapPort(), user);
   ASSERT_TRUE(config.Write());

   zmtest::ProgramRun run;
   ASSERT_TRUE(Start(run));
   ASSERT_TRUE(zmtest::FakeInput(run.Dpy()).IsOk()) << "no X test extension library";
   ASSERT_TRUE(PressReturnIn(run, "Retrieve remote settings?")) << run.Output();
   const Window frame = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE, 60);
   ASSERT_TRUE(frame) << run.Output();
   EXPECT_FALSE(Contains(run.Output(), "could not be retrieved")) << run.Output();

   run.CloseWindow(frame);
   ASSERT_TRUE(PressReturnIn(run, "Store remote settings?", 30)) << run.Output();
   // the notice that it was stored
   PressReturnIn(run, "Saved settings", 15);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();

   // merged at the start, kept with the local one
   EXPECT_EQ(Stored("/Filters/Shared/Criterium"), "subject contains \"news\"");
   EXPECT_EQ(Stored("/Filters/Local/Criterium"), "from me");

   // and on the server, one message holding both now
   std::string out;
   EXPECT_EQ(OnServer(dc, user, &out), 1u) << out;
   EXPECT_TRUE(Contains(out, "Zelmarin configuration info:")) << out;
   EXPECT_TRUE(Contains(out, "[Filters/Local]")) << out;
   EXPECT_TRUE(Contains(out, "[Filters/Shared]")) << out;
   EXPECT_FALSE(Contains(out, "other@example.invalid")) << out;
}

TEST_F(RemoteConfigProgramTest, SyncPageButtonsRetrieveAndStore)
{
   zmtest::Dovecot& dc = zmtest::Dovecot::Shared();
   ASSERT_TRUE(dc.Ok()) << dc.Error();
   const std::string user = "progpage";
   ASSERT_TRUE(dc.AddUser(user, "pw of " + user));
   // another installation's store, sharing a filter and a folder
   ASSERT_TRUE(DeliverOtherStore(dc, user,
                                 "[Filters/Theirs]\nCriterium=from them\n"
                                 "[Profiles/Shared Lists]\nType=3\nPath=lists\n"
                                 "Imap4Host=imap.example.invalid\n"));

   zmtest::ConfigFixture config = Config(dc.ImapPort(), user);
   config.SetGlobal("SyncFolders", 1L);
   config.Set("/Filters/Mine", "Criterium", "from me");
   ASSERT_TRUE(config.Write());

   zmtest::ProgramRun run;
   ASSERT_TRUE(Start(run));
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   // No at the start: the page's buttons alone retrieve and store
   ASSERT_TRUE(AnswerNo(run, "Retrieve remote settings?")) << run.Output();
   const Window frame = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE, 60);
   ASSERT_TRUE(frame) << run.Output();
   Pause(700);
   run.Focus(frame);

   // the program options from the keyboard: the tree's root, then "Folder",
   // "Properties..." (its last item)
   for ( KeySym key : { XK_Home, XK_F10, XK_Right, XK_Up, XK_Return } )
   {
      input.Key(key);
      Pause(400);
   }
   const Window dlg = run.WaitForWindow(OPTIONS_TITLE, 30);
   ASSERT_TRUE(dlg) << run.Output();
   Pause(700);
   run.Focus(dlg);
   // the page list takes the keys: its last page, two up is "Synchronize"
   input.Key(XK_Next, XK_Control_L);
   Pause(300);
   for ( KeySym key : { XK_End, XK_Up, XK_Up } )
   {
      input.Key(key);
      Pause(300);
   }
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("remote-config-sync-page").empty());

   // "&Retrieve settings...", then "&Store settings..."
   input.Key(XK_r, XK_Alt_L);
   Pause(2000);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("remote-config-sync-retrieved").empty());
   input.Key(XK_s, XK_Alt_L);
   std::string server;
   EXPECT_TRUE(zmtest::Eventually([&] {
      return OnServer(dc, user, &server) && Contains(server, "[Filters/Mine]");
   }, 30)) << server << run.Output();

   input.Key(XK_Escape);
   EXPECT_TRUE(zmtest::Eventually([&] {
      return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), OPTIONS_TITLE);
   }, 10));
   Pause(1500);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("remote-config-sync-tree").empty());

   run.CloseWindow(frame);
   EXPECT_TRUE(AnswerNo(run, "Store remote settings?", 30)) << run.Output();
   EXPECT_EQ(run.Wait(30), 0) << run.Output();

   // the retrieval merged the other installation's filter and folder, and the
   // store then replaced its message with ours, which holds them too
   EXPECT_EQ(Stored("/Filters/Theirs/Criterium"), "from them");
   EXPECT_EQ(Stored("/Profiles/Shared Lists/Path"), "lists");
   EXPECT_EQ(OnServer(dc, user, &server), 1u) << server << run.Output();
   EXPECT_FALSE(Contains(server, "other@example.invalid")) << server;
   // (the configuration text escapes the space of a group name)
   for ( const char *group : { "[Filters/Mine]", "[Filters/Theirs]",
                              "[Profiles/Shared\\ Lists]" } )
      EXPECT_TRUE(Contains(server, group)) << group << "\n" << server;
}
