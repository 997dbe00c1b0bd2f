// The dialogs over the configuration as a whole, driven by clicks and typing:
// the list of configuration sources and restoring chosen settings to their
// defaults; and the font a view makes from its settings.
// the project's headers before X11's, which defines None
#include "Options.h"
#include "Profile.h"
#include "gui/options/OptionsDialogsExtra.h"
#include "gui/options/OptionsFields.h"

#include "../dialogs/DialogDriver.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/settings.h>

using namespace zmtest;

namespace
{

// clicks the point of the window (client coordinates)
void ClickAt(AppSession& s, wxWindow *window, const wxPoint& pt)
{
   // The simulator works in screen coordinates. The pause between moving and clicking lets the
   // program handle the motion first, and the one at the end lets it handle the click.
   wxUIActionSimulator sim;
   sim.MouseMove(window->ClientToScreen(pt));
   s.RunFor(50, true);
   sim.MouseClick();
   s.RunFor(150, true);
}

void ClickCell(AppSession& s, wxGrid *grid, int row, int col)
{
   // The rectangle is in the grid's unscrolled coordinates and has to be shifted by the scroll
   // position. With the grid scrolled down by 50, a centre at y 210 is clicked at y 160. The point
   // is relative to the cell area without the labels, hence GetGridWindow().
   const wxRect r = grid->CellToRect(row, col);
   const wxPoint centre = grid->CalcScrolledPosition(r.GetPosition() +
                                                     wxSize(r.width / 2, r.height / 2));
   ClickAt(s, grid->GetGridWindow(), centre);
}

// types into the cell, replacing what it held
void TypeInCell(AppSession& s, wxGrid *grid, int row, int col, const wxString& text)
{
   ClickCell(s, grid, row, col);
   // The keys go to the cell with the grid cursor, so the click has to have taken effect first.
   s.WaitUntil([&] { return grid->GetGridCursorRow() == row &&
                            grid->GetGridCursorCol() == col; }, 3000, true);
   wxUIActionSimulator sim;
   // The first character opens the cell's editor in place of the old value. The editor is still
   // open on return, and the text reaches the cell when another one is clicked, so callers do that
   // before relying on the value.
   sim.Text(text.utf8_str());
   s.RunFor(200, true);
}

bool IsEnabledNow(wxDialog *dlg, int id)
{
   // Button states set by update handlers normally change when the program is idle. Forcing the
   // update for the dialog and its children gives the current state. The id has to exist in the
   // dialog.
   dlg->UpdateWindowUI(wxUPDATE_UI_RECURSE);
   return dlg->FindWindow(id)->IsEnabled();
}

class ConfigDialogsTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Written before the session starts, so that the program finds it. The personal name is set
      // at both levels and the organization just for the folder, which lets a test remove the one
      // and see the other kept.
      session.Config().MboxFolder("Mail", session.File("home/Mail"));
      session.Config().SetGlobal("PersonalName", "Global Name");
      session.Config().Set("/Profiles/Mail", "PersonalName", "Folder Name");
      session.Config().Set("/Profiles/Mail", "Organization", "Folder Org");
      ASSERT_TRUE(session.Start()) << session.AllLogged();
   }

   AppSession session;
   Watchdog guard{30000};
};

// These have to match the ids of the dialog's buttons, which are looked up by number.
enum { Button_Add = 5118, Button_Delete = 5038, Button_Up = 5120, Button_Down = 5121 };

} // anonymous namespace

TEST_F(ConfigDialogsTest, SourcesKeepTheLocalOneFirstAndRefuseDuplicateNames)
{
   // With false, Get() returns the configuration object already in use and does not create one.
   wxConfigBase *config = wxConfigBase::Get(false);
   bool refused = false;

   DialogScript run(session, "Zelmarin: Configuration sources", [&](AppSession& s,
                                                                    wxDialog *dlg) {
      GiveFocus(s, dlg->FindWindow(wxID_OK));
      auto *grid = dynamic_cast<wxGrid *>(dlg->FindWindow("grid"));
      ASSERT_TRUE(grid);
      ASSERT_EQ(grid->GetNumberRows(), 1);
      EXPECT_TRUE(grid->IsReadOnly(0, 0));
      EXPECT_EQ(grid->GetCellValue(0, 2), wxString(session.Config().Path()));

      // The buttons act on the current row, so the local source is made current before they are
      // checked.
      ClickCell(s, grid, 0, 2);
      EXPECT_FALSE(IsEnabledNow(dlg, Button_Delete)) << "the local source stays";
      EXPECT_FALSE(IsEnabledNow(dlg, Button_Up));
      EXPECT_FALSE(IsEnabledNow(dlg, Button_Down));

      ClickButton(s, dlg, Button_Add);
      ClickButton(s, dlg, Button_Add);
      ASSERT_EQ(grid->GetNumberRows(), 3);
      // The names in rows 1 and 2 are made equal on purpose, for the first refusal below.
      TypeInCell(s, grid, 1, 0, "work");
      TypeInCell(s, grid, 2, 0, "work");
      for ( int row : { 1, 2 } )
      {
         // the type and description cells are choice and path texts; only the
         // names matter here
         grid->SetCellValue(row, 1, "file");
         grid->SetCellValue(row, 2, session.File("other.conf"));
      }
      // Leaving the cell stores the name typed last, and row 1 becomes current for the button
      // checks: the local source is above it, another row below.
      ClickCell(s, grid, 1, 2);
      EXPECT_EQ(grid->GetCellValue(2, 0), "work");

      // nothing moves above the local source
      EXPECT_FALSE(IsEnabledNow(dlg, Button_Up));
      EXPECT_TRUE(IsEnabledNow(dlg, Button_Down));
      EXPECT_TRUE(IsEnabledNow(dlg, Button_Delete));

      ClickButton(s, dlg, wxID_OK);
      s.RunFor(300, true);
      // A refusal means that the dialog is still open and the reason logged. Nothing may have been
      // stored by then either, as the next check shows.
      refused = dlg->IsShown() && session.Logged("Name \"work\" is not unique.");
      EXPECT_FALSE(config->HasGroup("/Configs/work"));
      Shot(s, "config-sources-duplicate", dlg);

      // the file's groups ignore case: one would overwrite the other
      grid->SetCellValue(2, 0, "Work");
      ClickButton(s, dlg, wxID_OK);
      s.RunFor(300, true);
      // Joined with the first result, so the flag ends up true if both attempts were refused.
      refused = refused && dlg->IsShown() && session.Logged("Name \"Work\" is not unique.");

      TypeInCell(s, grid, 2, 0, "home");
      // Moves off the edited cell so that "home" is stored before OK reads the names.
      ClickCell(s, grid, 1, 2);
      Shot(s, "config-sources-two", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   ShowConfigSourcesDialog(session.MainFrame());
   EXPECT_TRUE(run.Ran());
   EXPECT_TRUE(refused) << session.AllLogged();

   EXPECT_EQ(config->Read("/Configs/work/Type", wxString()), "file");
   // The priorities follow the order of the rows: 10 for row 1, 20 for row 2.
   EXPECT_EQ(config->ReadLong("/Configs/work/Priority", 0), 10);
   EXPECT_EQ(config->ReadLong("/Configs/home/Priority", 0), 20);

   // Looks through the recorded messages for the notice that follows a successful change.
   bool told = false;
   for ( const UICall& call : session.UI().Calls() )
      told = told || call.title == "Configuration Sources Updated";
   EXPECT_TRUE(told);
}

TEST_F(ConfigDialogsTest, RestoreDefaultsDeletesExactlyTheTickedKeyOfTheProfile)
{
   // The reference obtained here is given back by DecRef() at the end of the test.
   Profile *folder = Profile::CreateProfile("Mail");
   ASSERT_TRUE(folder);
   wxConfigBase *config = wxConfigBase::Get(false);

   struct Run
   {
      int button;
      bool expected;
   };
   // Cancel comes first because it must leave the entry in place; the run with OK then has
   // something to delete.
   for ( const Run& r : { Run{ wxID_CANCEL, false }, Run{ wxID_OK, true } } )
   {
      SCOPED_TRACE(r.button);
      DialogScript run(session, "Zelmarin: Restore default options", [&](AppSession& s,
                                                                          wxDialog *dlg) {
         auto *list = dynamic_cast<wxCheckListBox *>(dlg->FindWindow("listBox"));
         ASSERT_TRUE(list);
         // Depends on the table of options, so adding or removing a row that can be restored
         // changes this number.
         EXPECT_EQ(list->GetCount(), 211u);

         const int entry = list->FindString("Personal name");
         ASSERT_NE(entry, wxNOT_FOUND);
         GiveFocus(s, list);
         // Selecting does not tick the entry. The space key does, as it would for a user.
         list->SetSelection(entry);
         wxUIActionSimulator sim;
         sim.Char(' ');
         s.WaitUntil([&] { return list->IsChecked(entry); }, 3000, true);
         EXPECT_TRUE(list->IsChecked(entry));
         Shot(s, "restore-defaults-ticked", dlg);

         // a persistent control leaves the configuration in a group of its own
         config->SetPath("/Settings/Elsewhere");
         ClickButton(s, dlg, r.button);
      });
      EXPECT_EQ(ShowRestoreDefaultsDialog(folder, session.MainFrame()), r.expected);
      EXPECT_TRUE(run.Ran());
      // The current path belongs to the shared configuration object and would otherwise carry over
      // into the next round.
      config->SetPath("/");

      // After Cancel the folder's entry is still there, after OK it is gone. The global name and
      // the folder's organization survive both.
      EXPECT_EQ(config->HasEntry("/Profiles/Mail/PersonalName"), !r.expected);
      EXPECT_EQ(config->Read("/Profiles/PersonalName", wxString()), "Global Name");
      EXPECT_EQ(config->Read("/Profiles/Mail/Organization", wxString()), "Folder Org");
      // A key written by relative name would have ended up in this group, the current one when the
      // button was clicked.
      EXPECT_FALSE(config->HasEntry("/Settings/Elsewhere/PersonalName"));
   }
   // and the folder now shows the global value
   EXPECT_EQ(folder->readEntry("PersonalName", wxString()), "Global Name");
   folder->DecRef();
}

TEST_F(ConfigDialogsTest, RestoreListHoldsEveryStoredKindOfRow)
{
   // The dialog is created but not shown, and no profile is needed to look at its list.
   wxRestoreDefaultsDialog dlg(nullptr, session.MainFrame());
   const std::vector<int>& rows = dlg.GetRows();
   // Entry i of the list box belongs to option row rows[i], and the loop below uses one index for
   // both, so unequal sizes end the test here.
   ASSERT_EQ(rows.size(), dlg.GetListBox()->GetCount());

   // Counted afresh from the table of options, leaving out the three kinds of field that the list
   // does not offer.
   size_t expected = 0;
   for ( int n = 0; n < ConfigField_Max; n++ )
   {
      const int type = GetOptionFieldType(gs_aOptionFields[n].flags);
      if ( type != Field_Message && type != Field_SubDlg && type != Field_XFace )
         expected++;
   }
   EXPECT_EQ(rows.size(), expected);
   // Equal totals could hide one wrong row standing in for a right one, so each is checked by
   // itself. Labels must have lost the "&" that marks a mnemonic.
   for ( size_t i = 0; i < rows.size(); i++ )
   {
      const int type = GetOptionFieldType(gs_aOptionFields[rows[i]].flags);
      EXPECT_TRUE(type != Field_Message && type != Field_SubDlg && type != Field_XFace);
      EXPECT_FALSE(dlg.GetListBox()->GetString(i).Contains("&")) << rows[i];
   }
}

TEST_F(ConfigDialogsTest, FontFromDescription)
{
   // The reference for whatever a call leaves open: size and family are expected to come from this
   // font.
   const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);

   // No description, no size (-1) and the default family leave nothing to make a font from, and
   // the result is an invalid font.
   EXPECT_FALSE(CreateFontFromDesc("", -1, wxFONTFAMILY_DEFAULT).IsOk());

   const wxFont sized = CreateFontFromDesc("", 12, wxFONTFAMILY_DEFAULT);
   ASSERT_TRUE(sized.IsOk());
   EXPECT_EQ(sized.GetPointSize(), 12);
   EXPECT_EQ(sized.GetFamily(), normal.GetFamily());

   // With a family alone the size is taken from the default font, and teletype has to give a
   // fixed-width one.
   const wxFont family = CreateFontFromDesc("", -1, wxFONTFAMILY_TELETYPE);
   ASSERT_TRUE(family.IsOk());
   EXPECT_EQ(family.GetPointSize(), normal.GetPointSize());
   EXPECT_TRUE(family.IsFixedWidth());

   // The description says 9 and the size argument 14, so the two can be told apart in the result.
   const wxFont described = CreateFontFromDesc("Monospace Bold 9", 14, wxFONTFAMILY_DEFAULT);
   ASSERT_TRUE(described.IsOk());
   EXPECT_EQ(described.GetPointSize(), 9) << "the description wins over the size";
   EXPECT_EQ(described.GetWeight(), wxFONTWEIGHT_BOLD);
}
