// The modules dialog over modules registered for the test: the check marks as
// "ModulesIgnore" says, ticked by clicks, and what OK and Cancel store and show.
#include "../frames/FrameTestUtil.h"

#include "gui/app/ModulesDialog.h"

#include "Profile.h"
#include "ZModule.h"

#include <wx/checklst.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

// last: it brings in Xlib, whose macros clash with names above
#include "../commonwin/CommonWinTest.h"

using namespace zmtest;

namespace
{

const char *const TITLE = "Zelmarin: Loadable Modules Configuration";

ZModule *NoModule(int, int, int, ZInterface *, int *errorCode)
{
   if ( errorCode )
      *errorCode = 1;
   return nullptr;
}

class ModulesDialog : public SessionSuite
{
protected:
   static void SetUpTestSuite()
   {
      // a name with the separator in it, and one without a description
      ZModule_Register("a:b", "TestIface", "The colon module", "1.0", &NoModule);
      ZModule_Register("c", "TestIface", "The c module", "2.0", &NoModule);
      ZModule_Register("plain", "TestIface", "", "3.0", &NoModule);
      SessionSuite::SetUpTestSuite();
   }

   static Profile *Global() { return zApp->GetProfile(); }

   static int Item(wxCheckListBox *list, const wxString& label)
   {
      return list->FindString(label, true);
   }

   // Ticks the item as a person does: walks to it with the keys, then Space.
   static void Tick(AppSession& s, wxCheckListBox *list, int item)
   {
      // mapped before it can take the X focus
      s.RunFor(300, true);
      ASSERT_TRUE(FocusControl(s, list));
      wxUIActionSimulator sim;
      sim.Char(WXK_HOME);
      s.RunFor(100, true);
      for ( int n = 0; n < item; n++ )
      {
         sim.Char(WXK_DOWN);
         s.RunFor(60, true);
      }
      s.WaitUntil([&] { return list->GetSelection() == item; }, 3000, true);
      sim.Char(WXK_SPACE);
      s.RunFor(200, true);
   }
};

} // anonymous namespace

TEST_F(ModulesDialog, IgnoredModulesShowUncheckedAndOkStoresOnlyListedNames)
{
   Global()->writeEntry("ModulesIgnore", "a\\:b:c:gone");
   RealDialogs real;
   Watchdog watchdog(30000);
   bool ran = false;
   DialogScript script(*ms_session, TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *list = FindByName<wxCheckListBox>("listBox", dlg);
      auto *text = FindByName<wxTextCtrl>("text", dlg);
      ASSERT_TRUE(list && text);
      const int ab = Item(list, "The colon module"), c = Item(list, "The c module"),
                plain = Item(list, "plain");
      ASSERT_NE(ab, wxNOT_FOUND);
      ASSERT_NE(c, wxNOT_FOUND);
      ASSERT_NE(plain, wxNOT_FOUND) << "listed under its name";
      EXPECT_FALSE(list->IsChecked(ab));
      EXPECT_FALSE(list->IsChecked(c));
      EXPECT_TRUE(list->IsChecked(plain));
      Shot(s, "modules-dialog", dlg);

      // the details follow the selection
      s.RunFor(300, true);
      ASSERT_TRUE(FocusControl(s, list));
      wxUIActionSimulator sim;
      sim.Char(WXK_HOME);
      s.RunFor(100, true);
      for ( int n = 0; n < c; n++ )
      {
         sim.Char(WXK_DOWN);
         s.RunFor(60, true);
      }
      s.WaitUntil([&] { return text->GetValue().StartsWith("Module: c\n"); }, 3000, true);
      const wxString details = text->GetValue();
      EXPECT_TRUE(details.StartsWith("Module: c\nInterface: TestIface\nVersion: 2.0"))
         << details;
      EXPECT_TRUE(details.Contains("\nAuthor: ")) << details;

      Tick(s, list, ab);
      Tick(s, list, c);
      EXPECT_TRUE(list->IsChecked(ab));
      EXPECT_TRUE(list->IsChecked(c));
      ran = true;
      ClickButton(s, dlg, wxID_OK);
   });
   // the notice comes after the dialog
   DialogScript notice(*ms_session, "Zelmarin: Information", [&](AppSession& s, wxDialog *box) {
      Shot(s, "modules-notice", box);
      ClickButton(s, box, wxID_OK);
   });
   ShowModulesDialog(ms_session->MainFrame());
   ASSERT_TRUE(ran);
   EXPECT_TRUE(notice.Ran()) << "no \"ModulesWarning\" notice";
   // every module checked, and the unknown name dropped
   EXPECT_EQ(Global()->readEntry("ModulesIgnore", "<none>"), "");
}

TEST_F(ModulesDialog, UncheckingStoresTheEscapedName)
{
   Global()->writeEntry("ModulesIgnore", "");
   RealDialogs real;
   Watchdog guard(30000);
   {
      DialogScript script(*ms_session, TITLE, [&](AppSession& s, wxDialog *dlg) {
         auto *list = FindByName<wxCheckListBox>("listBox", dlg);
         ASSERT_TRUE(list);
         Tick(s, list, Item(list, "The colon module"));
         ClickButton(s, dlg, wxID_OK);
      });
      DialogScript notice(*ms_session, "Zelmarin: Information", [&](AppSession& s, wxDialog *box) {
         ClickButton(s, box, wxID_OK);
      });
      ShowModulesDialog(ms_session->MainFrame());
      EXPECT_TRUE(script.Ran());
      EXPECT_TRUE(notice.Ran());
   }
   EXPECT_EQ(Global()->readEntry("ModulesIgnore", "<none>"), "a\\:b");
}

// a process of its own: two dialogs one after the other in one process can
// meet an X focus error
TEST_F(ModulesDialog, CancelStoresAndShowsNothing)
{
   Global()->writeEntry("ModulesIgnore", "c");
   RealDialogs real;
   Watchdog watchdog(8000);
   DialogScript script(*ms_session, TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *list = FindByName<wxCheckListBox>("listBox", dlg);
      ASSERT_TRUE(list);
      Tick(s, list, Item(list, "The c module"));
      ClickButton(s, dlg, wxID_CANCEL);
   });
   ShowModulesDialog(ms_session->MainFrame());
   EXPECT_TRUE(script.Ran());
   EXPECT_EQ(watchdog.Ended(), 0) << "a notice after Cancel";
   EXPECT_EQ(Global()->readEntry("ModulesIgnore", "<none>"), "c");
}
