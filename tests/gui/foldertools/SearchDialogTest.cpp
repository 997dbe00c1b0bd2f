// The message search dialog: what it shows from the profile, when OK may be
// pressed, and what OK and Cancel leave in the criterion and the profile.
// before X11's macros
#include "Profile.h"
#include "SearchCriterium.h"
#include "ZFolder.h"

#include "../commonwin/CommonWinTest.h"

#include "gui/dialogs/PersistentControls.h"
#include "gui/folderview/wxMessageSearchDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>

using namespace zmtest;

namespace
{

class SearchDialog : public CommonWinSuite
{
protected:
   void SetUp() override
   {
      Config()->DeleteGroup("/Profiles/SearchDlgTest");
      profile = Profile::CreateProfile("SearchDlgTest");
      ASSERT_TRUE(profile);
   }
   void TearDown() override
   {
      if ( profile )
         profile->DecRef();
      Config()->DeleteGroup("/Profiles/SearchDlgTest");
   }

   Profile *profile = nullptr;
};

const char *const TITLE = "Zelmarin: Search for messages";

// waits for the idle time updates of the buttons
bool EnabledAfterIdle(AppSession& s, wxWindow *w)
{
   s.RunFor(300, true);
   return w->IsEnabled();
}

} // anonymous namespace

TEST_F(SearchDialog, StoredCriterionShowsAndOkFillsTheCriterionAndProfile)
{
   profile->writeEntry("SearchCriterium", 0x1003L);
   profile->writeEntry("SearchArgument", wxString("lottery"));
   Config()->DeleteGroup("/Profiles/SearchIn");
   ZFolder_obj folder(ZFolder::Create("SearchIn", ZF_FILE, false));
   ASSERT_TRUE(folder);

   int shownWhere = -1;
   bool shownNot = false;
   wxString shownText;
   std::vector<wxString> listed;
   DialogScript run(Session(), TITLE, [&](AppSession& s, wxDialog *dlg) {
      // GTK's combo box is a choice too: take the one that is not
      shownWhere = FindChildOf<wxPChoice>(dlg)->GetSelection();
      shownNot = FindChildOf<wxCheckBox>(dlg)->GetValue();
      auto *text = FindChildOf<wxComboBox>(dlg);
      shownText = text->GetValue();
      auto *list = FindByName<wxListBox>("folders", dlg);
      for ( unsigned n = 0; n < list->GetCount(); n++ )
         listed.push_back(list->GetString(n));
      EXPECT_TRUE(EnabledAfterIdle(s, dlg->FindWindow(wxID_OK)));
      // without a selection there is nothing to remove
      EXPECT_FALSE(dlg->FindWindow(wxMessageSearchDialog::Btn_Remove)->IsEnabled());

      // "not" off, a new text; GiveFocus() fills the dialog again, so first
      GiveFocus(s, text);
      ClickIn(s, FindChildOf<wxCheckBox>(dlg));
      text->SetFocus();
      s.RunFor(100, true);
      wxUIActionSimulator sim;
      sim.Char('a', wxMOD_CONTROL);
      sim.Text("invoice");
      s.RunFor(200, true);
      Shot(s, "search-dialog", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   SearchCriterium crit;
   EXPECT_TRUE(ShowMessageSearchDialog(&crit, profile, folder.Get(), nullptr));
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(shownWhere, 3);
   EXPECT_TRUE(shownNot);
   EXPECT_EQ(shownText, "lottery");
   EXPECT_EQ(listed, std::vector<wxString>({ "/SearchIn" }));

   EXPECT_EQ(crit.m_What, 3);
   EXPECT_FALSE(crit.m_Invert);
   EXPECT_EQ(crit.m_Key, "invoice");
   EXPECT_EQ(std::vector<wxString>(crit.m_Folders.begin(), crit.m_Folders.end()),
             std::vector<wxString>({ "SearchIn" }));
   EXPECT_EQ(profile->readEntry("SearchCriterium", -1L), 3);
   EXPECT_EQ(profile->readEntry("SearchArgument", wxString()), "invoice");
   Config()->DeleteGroup("/Profiles/SearchIn");
}

TEST_F(SearchDialog, OkNeedsAFolderAndATextAndCancelLeavesEverything)
{
   profile->writeEntry("SearchCriterium", 5L);
   bool okWithoutFolder = true, okWithoutText = true;
   DialogScript run(Session(), TITLE, [&](AppSession& s, wxDialog *dlg) {
      wxWindow *ok = dlg->FindWindow(wxID_OK);
      // no folder: never, even with a text
      auto *text = FindChildOf<wxComboBox>(dlg);
      GiveFocus(s, text);
      wxUIActionSimulator sim;
      sim.Text("x");
      okWithoutFolder = EnabledAfterIdle(s, ok);
      Shot(s, "search-dialog-no-folder", dlg);
      ClickButton(s, dlg, wxID_CANCEL);
   });
   SearchCriterium crit;
   EXPECT_FALSE(ShowMessageSearchDialog(&crit, profile, nullptr, nullptr));
   EXPECT_TRUE(run.Ran());
   EXPECT_FALSE(okWithoutFolder);
   EXPECT_EQ(crit.m_What, SearchCriterium::SC_NONE);
   EXPECT_EQ(profile->readEntry("SearchCriterium", -1L), 5);
   EXPECT_EQ(profile->readEntry("SearchArgument", wxString("none")), "none");

   // a folder but no text: OK stays off
   Config()->DeleteGroup("/Profiles/SearchIn");
   ZFolder_obj in(ZFolder::Create("SearchIn", ZF_FILE, false));
   ASSERT_TRUE(in);
   DialogScript noText(Session(), TITLE, [&](AppSession& s, wxDialog *dlg) {
      okWithoutText = EnabledAfterIdle(s, dlg->FindWindow(wxID_OK));
      ClickButton(s, dlg, wxID_CANCEL);
   });
   EXPECT_FALSE(ShowMessageSearchDialog(&crit, profile, in.Get(), nullptr));
   EXPECT_TRUE(noText.Ran());
   EXPECT_FALSE(okWithoutText);
   Config()->DeleteGroup("/Profiles/SearchIn");
}
