// The MH import wizard on a system without MH folders: one page that says so,
// and finishing it imports nothing.
#include "FolderDialogTestUtil.h"

#include <sys/stat.h>

using namespace zmtest;

namespace
{

class ImportWithoutMH : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // a user directory of its own, empty: no MH inbox anywhere
      const std::string user = session.File("home") + "/empty";
      mkdir(user.c_str(), 0700);
      session.Config().Inbox();
      AppOptions options;
      options.userDir = user;
      ASSERT_TRUE(session.Start(options)) << session.AllLogged();
   }

   AppSession session;
   Watchdog guard{30000};
};

} // anonymous namespace

TEST_F(ImportWithoutMH, OnePageThatFinishesWithNothingImported)
{
   DialogScript run(session, "Import existing mail folders",
                    Ending([](AppSession& s, wxDialog *dlg) {
      auto *wizard = dynamic_cast<wxWizard *>(dlg);
      ASSERT_TRUE(wizard && wizard->GetCurrentPage());
      bool found = false;
      for ( wxWindow *w : wizard->GetCurrentPage()->GetChildren() )
      {
         if ( auto *text = dynamic_cast<wxStaticText *>(w) )
            found |= text->GetLabel() ==
                     "Zelmarin didn't find any folders to import on this system.";
      }
      EXPECT_TRUE(found);
      EXPECT_EQ(FindByName("importMH", wizard->GetCurrentPage()), nullptr);
      EXPECT_EQ(dlg->FindWindow(wxID_FORWARD)->GetLabel(), "&Finish");
      Shot(s, "folderdlg-import-nothing", dlg);
      ClickButton(s, dlg, wxID_FORWARD);
      s.WaitUntil([&] { return !dlg->IsModal(); }, 2000, true);
   }));
   EXPECT_FALSE(RunImportFoldersWizard(session.MainFrame()));
   EXPECT_TRUE(run.Ran());
   ZFolder_obj mh(ZFolder::Get("MH folders"));
   EXPECT_FALSE(mh);
}
