// The first start of a new user, with no configuration at all: the program
// makes its standard folders, shows them in the tree, and makes their mailbox
// files only when they are first opened.
#include "../app/ProgramRunner.h"
#include "../mainframe/MainFrameTestUtil.h"

#include "FixtureUtil.h"
#include "TestSupport.h"

#include <wx/uiaction.h>

#include <algorithm>

#include <sys/stat.h>

using namespace zmtest;

namespace
{

bool Exists(const std::string& path)
{
   struct stat st;
   return stat(path.c_str(), &st) == 0;
}

// An MBX file with no message: its signature and nothing after the header.
bool IsEmptyMbx(const std::string& path, std::string& why)
{
   const std::string text = ReadFile(path);
   if ( text.compare(0, 7, "*mbx*\r\n") != 0 )
   {
      why = "not an MBX file: " + text.substr(0, 20);
      return false;
   }
   // the header is 2048 bytes; every message would follow it
   if ( text.size() != 2048 )
   {
      why = "MBX file of " + std::to_string(text.size()) + " bytes";
      return false;
   }
   return true;
}

} // anonymous namespace

TEST(FreshStart, StandardFoldersAreShownAndMadeWhenFirstOpened)
{
   AppSession session;
   const std::string userDir = session.File("home") + "/.zelmarin";
   AppOptions options;
   options.userDir = userDir;
   // nothing written: the configuration file does not exist
   ASSERT_FALSE(Exists(session.Config().Path()));
   ASSERT_TRUE(session.Start(options)) << session.AllLogged();

   wxMainFrame *main = MainOf(session);
   wxFolderTreeImpl *tree = TreeOf(session);
   ASSERT_TRUE(main && tree);
   main->SetSize(0, 0, 900, 600);
   session.Settle();

   const wxTreeItemId root = tree->GetRootItem();
   ASSERT_TRUE(root.IsOk());
   EXPECT_EQ(tree->GetItemText(root), "All folders");

   struct Standard
   {
      const char *name;
      int icon;
   };
   const Standard standard[] = { { "New Mail", 11 }, { "SentMail", 12 }, { "Trash", 15 } };

   // they come in this order, whatever else the tree shows
   const std::vector<wxString> shown = ChildLabels(tree, root);
   size_t last = 0;
   for ( const Standard& s : standard )
   {
      SCOPED_TRACE(s.name);
      const auto at = std::find(shown.begin(), shown.end(), wxString(s.name));
      ASSERT_NE(at, shown.end());
      const size_t pos = size_t(at - shown.begin());
      EXPECT_GE(pos, last);
      last = pos;

      const wxTreeItemId item = tree->GetTreeItemFromName(s.name);
      ASSERT_TRUE(item.IsOk());
      EXPECT_EQ(tree->GetItemImage(item), s.icon);
      // not made before it is opened
      EXPECT_FALSE(Exists(userDir + "/" + s.name));
   }
   session.Screenshot("fresh-start-standard-folders", main);

   for ( const char *name : { "New Mail", "Trash" } )
   {
      SCOPED_TRACE(name);
      const wxTreeItemId item = tree->GetTreeItemFromName(name);
      ASSERT_TRUE(PointAtItem(session, tree, item));
      wxUIActionSimulator().MouseDblClick();
      ASSERT_TRUE(session.WaitUntil([&] { return main->GetShownFolderName() == name; },
                                    15000)) << session.AllLogged();

      const std::string file = userDir + "/" + name;
      std::string why;
      EXPECT_TRUE(IsEmptyMbx(file, why)) << why;
      struct stat st;
      ASSERT_EQ(stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
   }

   EXPECT_EQ(session.Close(), 0);
}

// The program as the README starts it: no argument, a new HOME, no settings
TEST(FreshStart, ProgramStartsOnItsDefaultsAndKeepsThem)
{
   ScratchDir dir("zfresh");
   const std::string home = dir.File("home");
   ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
   ASSERT_EQ(mkdir(dir.File("run").c_str(), 0700), 0);

   ProgramRun run;
   run.firstStart = true;
   ASSERT_TRUE(run.Start({}, { { "HOME", home }, { "XDG_CONFIG_HOME", "" },
                               { "XDG_RUNTIME_DIR", dir.File("run") } }));
   ASSERT_TRUE(PassInstallWizard(run)) << run.Output();
   const Window frame = WaitForMainFrame(run);
   ASSERT_TRUE(frame) << run.Output();
   CloseWarningBox(run);
   run.CloseWindow(frame);
   EXPECT_TRUE(ConfirmExit(run)) << "no exit question\n" << run.Output();
   EXPECT_EQ(run.Wait(30), 0) << run.Output();

   // the settings went where a user's settings go, with the standard folders;
   // the expert who passed the wizard gets no Trash
   const std::string saved = ReadFile(home + "/.config/Z.conf");
   // the configuration file escapes the blank
   for ( const char *group : { "[Profiles/New\\ Mail]", "[Profiles/SentMail]" } )
      EXPECT_NE(saved.find(group), std::string::npos) << group << "\n" << saved;
   EXPECT_EQ(saved.find("[Profiles/Trash]"), std::string::npos) << saved;
   EXPECT_NE(saved.find("FirstRun=0"), std::string::npos) << saved;
   EXPECT_TRUE(Exists(home + "/.zelmarin")) << run.Output();
}
