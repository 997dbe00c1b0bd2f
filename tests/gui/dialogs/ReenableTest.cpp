// Switched-off boxes listed from every configuration source and switched on
// again from the list; the settings dialog's choice of the source it writes to.
#include "DialogDriver.h"
#include "FixtureUtil.h"

#include "AllConfigSources.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/PersMessageBox.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/choice.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <memory>

using namespace zmtest;

namespace
{

// Profile writes are flushed first, then the file at the path is parsed into a new object with the
// application, vendor and global names left empty. The caller owns the result, which is a
// snapshot, so a test must call this again to see later changes.
std::unique_ptr<wxFileConfig> Read(const std::string& path)
{
   Profile::FlushAll();
   return std::make_unique<wxFileConfig>(wxString(), wxString(), path, wxString(),
                                         wxCONFIG_USE_LOCAL_FILE);
}

// There is no SetUp: each test calls Start itself, because the stored answers it wants have to be
// in the files before the session starts.
class ReenableTest : public ::testing::Test
{
protected:
   // a second source with answers of its own, when asked for
   bool Start(bool withAnswers)
   {
      // Both files get a ConfirmExit of 2 when answers are wanted, so that one box is switched off
      // in two sources at once.
      extra = session.File("extra.conf");
      fixture::WriteFileMode(extra, withAnswers ? "[Settings/MessageBox]\nConfirmExit=2\n"
                                                : "", 0600);
      session.Config().Set("/Configs/Extra", "Type", "file");
      session.Config().Set("/Configs/Extra", "FileName", extra);
      session.Config().MboxTree(session.File("home/mail"), { "Lists/my_list" });
      // the fixture's own remembered answer would be one too
      session.Config().Remove("/Settings/MessageBox", "ConfirmExit");
      // Stored values and the rows they lead to: 2 is listed as "yes", 8 as "no", and the
      // SendOffline value of -1 gives no row. The group Lists_my_list is listed as
      // "Lists/my_list", so only the first underscore stands for a slash.
      if ( withAnswers )
      {
         session.Config().Set("/Settings/MessageBox", "ConfirmExit", 2L);
         session.Config().Set("/Settings/MessageBox", "SendOffline", -1L);
         session.Config().Set("/Settings/MessageBox/Lists_my_list", "AutoExpunge", 8L);
      }
      if ( !session.Start() )
         return false;
      real = std::make_unique<RealDialogs>();
      // Two sources means the main file and extra.conf. Were the second one not loaded, the checks
      // on it would prove nothing, so the test stops here.
      return AllConfigSources::Get()->GetSourceCount() == 2;
   }

   // Members go in reverse order, so the dialogs object is destroyed before the session it was
   // made after.
   AppSession session;
   std::string extra;
   std::unique_ptr<RealDialogs> real;
   Watchdog guard{30000};
};

} // anonymous namespace

TEST_F(ReenableTest, NothingSwitchedOffShowsOnlyTheNotice)
{
   ASSERT_TRUE(Start(false)) << session.AllLogged();
   wxString text;
   // The script has to exist before the call below, since it answers the box while that call is
   // still running. The label is copied out because the control goes away with the dialog.
   DialogScript info(session, "Zelmarin: Information", [&](AppSession& s, wxDialog *dlg) {
      text = FindChildOf<wxStaticText>(dlg)->GetLabel();
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_FALSE(ReenablePersistentMessageBoxes(session.MainFrame()));
   EXPECT_TRUE(info.Ran());
   EXPECT_EQ(text, "No message boxes have been disabled yet.");
}

TEST_F(ReenableTest, RowsFromBothSourcesAndOkDeletesTheChosenOneEverywhere)
{
   ASSERT_TRUE(Start(true)) << session.AllLogged();

   std::vector<std::vector<wxString>> rows;
   DialogScript pick(session, "Zelmarin: Zelmarin", [&](AppSession& s, wxDialog *dlg) {
      auto *list = FindChildOf<wxListCtrl>(dlg);
      ASSERT_TRUE(list);
      for ( long n = 0; n < list->GetItemCount(); n++ )
         rows.push_back({ list->GetItemText(n, 0), list->GetItemText(n, 1),
                          list->GetItemText(n, 2) });
      // The row is chosen by a real click, 20 pixels in from its left edge and at half its height,
      // converted from list to screen coordinates. The pauses let the move and the click be
      // handled before OK is pressed.
      wxRect r;
      ASSERT_TRUE(list->GetItemRect(0, r));
      wxUIActionSimulator sim;
      sim.MouseMove(list->ClientToScreen(wxPoint(r.x + 20, r.y + r.height / 2)));
      s.RunFor(50, true);
      sim.MouseClick();
      s.RunFor(200, true);
      Shot(s, "reenable-dialog", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ReenablePersistentMessageBoxes(session.MainFrame()));
   ASSERT_TRUE(pick.Ran());

   const wxString exitHelp = GetPersMsgBoxDescription("ConfirmExit");
   // Rows come source by source: two from the main file, then the one from extra.conf. The first
   // and third are equal in all columns, as the source isn't shown.
   const std::vector<std::vector<wxString>> expected = {
      { exitHelp, "yes", "all folders" },
      { GetPersMsgBoxDescription("AutoExpunge"), "no", "Lists/my_list" },
      { exitHelp, "yes", "all folders" },
   };
   EXPECT_EQ(rows, expected);

   // the chosen row is gone from both sources, the others stay
   EXPECT_FALSE(Read(session.Config().Path())->HasEntry("/Settings/MessageBox/ConfirmExit"));
   // Row 0 alone was clicked, yet the equal entry of the second source has to go as well. Left
   // there, it would keep the box switched off.
   EXPECT_FALSE(Read(extra)->HasEntry("/Settings/MessageBox/ConfirmExit"));
   EXPECT_EQ(Read(session.Config().Path())->Read(
                "/Settings/MessageBox/Lists_my_list/AutoExpunge", 0L), 8);
   // The count is of chosen rows, not of deleted entries: two entries went, and the text says 1.
   EXPECT_EQ(session.MainFrame()->GetStatusBar()->GetStatusText(0),
             "Reenabled 1 previously disabled message boxes.");
}

// ----------------------------------------------------------------------------
// the source a settings dialog writes to
// ----------------------------------------------------------------------------

namespace
{

class SourceDialog : public wxOptionsEditDialog
{
public:
   SourceDialog(wxWindow *parent, Profile *profile)
      : wxOptionsEditDialog(parent, "Sources", wxString()), m_profile(profile)
   {
      // This can't be left to the base constructor: virtual calls made there don't reach the
      // overrides below, and m_profile isn't set until the base is built.
      CreateAllControls();
   }

   // The caller gets a reference of its own and has to release it, hence the IncRef before the
   // return.
   Profile *GetProfile() const override
   {
      m_profile->IncRef();
      return m_profile;
   }

   void CreateNotebook(wxPanel *panel) override
   {
      m_notebook = new wxNotebook(panel, wxID_ANY);
      m_notebook->AddPage(new wxPanel(m_notebook), "Page");
   }

private:
   // Not counted, so the profile has to outlive the dialog. The test releases its reference after
   // the dialog's block has ended.
   Profile *m_profile;
};

// SetSelection sends no event, so one is built with the id, the object and the index a user's
// choice would carry. ProcessEvent runs the handlers at once, and their effect can be checked on
// the next line.
void Choose(wxChoice *choice, int n)
{
   choice->SetSelection(n);
   wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
   event.SetEventObject(choice);
   event.SetInt(n);
   choice->GetEventHandler()->ProcessEvent(event);
}

} // anonymous namespace

TEST_F(ReenableTest, ChosenSourceGetsTheChangesOnlyForTheDialog)
{
   ASSERT_TRUE(Start(false)) << session.AllLogged();
   Profile *profile = Profile::CreateProfile("SrcTest");
   ConfigSource *before = profile->GetWriteSource();
   AllConfigSources *sources = AllConfigSources::Get();

   wxString label;
   DialogScript run(session, "Zelmarin: Sources", [&](AppSession& s, wxDialog *dlg) {
      auto *choice = dynamic_cast<wxChoice *>(FindByName("choice", dlg));
      ASSERT_TRUE(choice);
      ASSERT_EQ(choice->GetCount(), 2u);
      for ( wxWindow *w : dlg->GetChildren().front()->GetChildren() )
      {
         if ( auto *text = dynamic_cast<wxStaticText *>(w) )
            label = text->GetLabel();
      }
      Shot(s, "settings-dialog-sources", dlg);
      // two choices: the source before the first is what comes back
      Choose(choice, 1);
      Choose(choice, 0);
      EXPECT_EQ(profile->GetWriteSource(), sources->GetSource(0));
      // The entry goes to whichever source is the write source at this moment, here source 0. That
      // is why it is written while the dialog is still open.
      profile->writeEntry("Chosen", "here");
      static_cast<wxOptionsEditDialog *>(dlg)->SetDirty();
      ClickButton(s, dlg, wxID_OK);
   });
   {
      // The inner block destroys the dialog before the checks, so whatever it puts back on closing
      // has been put back by then.
      SourceDialog dlg(session.MainFrame(), profile);
      EXPECT_EQ(dlg.ShowModal(), wxID_OK);
   }
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(label, "&Save changes to:");
   EXPECT_EQ(profile->GetWriteSource(), before);
   EXPECT_EQ(Read(session.Config().Path())->Read("/Profiles/SrcTest/Chosen", ""), "here");
   EXPECT_FALSE(Read(extra)->HasEntry("/Profiles/SrcTest/Chosen"));
   profile->DecRef();
}
