// The test harness itself: the program starts in the test process, shows its
// main frame, takes input, is pictured and ends with exit code 0, and starts
// afresh after that.
#include "AppSession.h"
#include "ConfigFixture.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "gui/app/wxZApp.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

namespace
{

// Serves both as the expected title and as the key for finding the window by its title.
const char *const gs_mainTitle = "Zelmarin : Mail and news";

} // anonymous namespace

// Follows one session through its whole life: Start, the checks on the running program, then
// Close, whose result is the program's exit code. Whatever needs the windows has to come before
// Close.
TEST(Harness, StartsPicturesAndEndsCleanly)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start()) << session.AllLogged();

   wxFrame *frame = session.MainFrame();
   ASSERT_TRUE(frame);
   EXPECT_EQ(frame->GetTitle(), gs_mainTitle);
   EXPECT_EQ(zmtest::FindTopLevelByTitle(gs_mainTitle), frame);
   EXPECT_TRUE(zmtest::FindByName<wxStatusBar>("status_line"));
   // A name that no window has gives null, so the lookups by name elsewhere can be trusted to fail
   // when a window is missing.
   EXPECT_EQ(zmtest::FindByName("no such window"), nullptr);

   // Screenshot returns the path of the picture, and an empty path means that none was made. The
   // size check below rules out an empty file.
   const std::string shot = session.Screenshot("harness-main-frame", frame);
   ASSERT_FALSE(shot.empty());
   struct stat st;
   ASSERT_EQ(stat(shot.c_str(), &st), 0);
   EXPECT_GT(st.st_size, 100);

   EXPECT_EQ(session.Close(), 0) << session.AllLogged();
   EXPECT_FALSE(session.IsRunning());

   // the configuration and the user directory are the ones named on the command line
   const std::string saved = zmtest::ReadFile(session.File("z.conf"));
   EXPECT_NE(saved.find("Version=" ZM_VERSION), std::string::npos) << saved;
   ASSERT_EQ(stat(session.File("user").c_str(), &st), 0);
   EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(Harness, StartsAfreshInTheSameProcess)
{
   // The session is local to the loop body, so the first one is destroyed before the second is
   // created. Anything global that the first run left behind would show up in the second round,
   // which the trace names by its number.
   for ( int n = 0; n < 2; n++ )
   {
      SCOPED_TRACE(n);
      zmtest::AppSession session;
      ASSERT_TRUE(session.Start()) << session.AllLogged();
      ASSERT_TRUE(session.MainFrame());
      EXPECT_EQ(session.Close(), 0);
   }
}

TEST(Harness, InputReachesTheFocusedControl)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());

   wxFrame *frame = session.MainFrame();
   const zmtest::TestControls c = zmtest::AddTestControls(session);
   wxTextCtrl *text = c.text;
   wxButton *button = c.button;

   int pressed = 0;
   button->Bind(wxEVT_BUTTON, [&pressed](wxCommandEvent&) { pressed++; });

   ASSERT_EQ(zmtest::FindByName<wxTextCtrl>("testText", frame), text);
   ASSERT_TRUE(zmtest::TypeText(session, text, "hello"));
   // Typed keys are handled once the event loop runs, so the text is waited for and not read
   // straight after typing.
   EXPECT_TRUE(session.WaitUntil([text] { return text->GetValue() == "hello"; }))
      << text->GetValue();

   ASSERT_TRUE(zmtest::Click(session, button));
   EXPECT_TRUE(session.WaitUntil([&pressed] { return pressed == 1; })) << pressed;

   session.Screenshot("harness-input", frame);
   EXPECT_EQ(session.Close(), 0);
}

// The folders are described to the fixture before Start, so the program finds them in its
// configuration when it comes up. The test then reads the entries back through the running
// program's own profile.
TEST(Harness, ConfigFixtureGivesTheFolders)
{
   zmtest::AppSession session;
   zmtest::ConfigFixture& config = session.Config();
   config.Inbox();
   // A path with a slash gives nested folders: "Lists/Jobs" becomes the group /Profiles/Lists/Jobs
   // and the file home/mail/Lists/Jobs.
   config.MboxTree(session.File("home/mail"), { "Lists/Jobs", "Saved" });
   config.ImapFolder("Server", "localhost:10143", "INBOX", "tester", "secret");

   ASSERT_TRUE(session.Start()) << session.AllLogged();
   Profile *root = zApp->GetProfile();
   ASSERT_TRUE(root);

   struct Case { const char *group, *key, *value; };
   const Case cases[] =
   {
      { "/Profiles/INBOX", "Type", "0" },
      { "/Profiles/Lists/Jobs", "Path", "" },
      { "/Profiles/Server", "Imap4Host", "localhost:10143" },
      { "/Profiles/Server", "Login", "tester" },
   };
   wxConfigBase *cfg = root->GetConfig();
   ASSERT_TRUE(cfg);
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.group);
      const wxString key = wxString(c.group) + "/" + c.key;
      // Checked first because Read returns its default, an empty string, for a missing entry.
      ASSERT_TRUE(cfg->HasEntry(key));
      // An empty value in the table means that the entry just has to exist, as for Path, which
      // depends on the session's directory.
      if ( *c.value )
      {
         EXPECT_EQ(cfg->Read(key, wxString()), c.value);
      }
   }
   // stored protected, never as typed
   const wxString stored = cfg->Read("/Profiles/Server/Password", wxString());
   // An empty string would pass the next check too, so the entry must first be shown to hold
   // something.
   EXPECT_FALSE(stored.empty());
   EXPECT_EQ(stored.Find("secret"), wxNOT_FOUND);
   // the mbox files are there for the folders to open
   struct stat st;
   EXPECT_EQ(stat(session.File("home/mail/Lists/Jobs").c_str(), &st), 0);

   EXPECT_EQ(session.Close(), 0);
}
