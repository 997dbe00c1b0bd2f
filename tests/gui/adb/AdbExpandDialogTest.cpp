// The expansion choice dialog driven by clicks and keys inside a real
// expansion over a real book file.
#include "../dialogs/DialogDriver.h"

#include "AdbExpand.h"
#include "AdbManager.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/listbox.h>

using namespace zmtest;

namespace
{
// Drives the expansion choice dialog from inside AdbExpand(), which does not return before the
// modal dialog ends. Each test therefore constructs its DialogScript first and calls Expand()
// afterwards; the script reads the dialog into locals captured by reference, and they are checked
// once Expand() is back. For "bo" the book gives two kinds of match: the group bots and the nick
// names bob and boris, listed at once, and x1 to x3, which match only by their full names and wait
// behind the button with id 100.
const char Book[] =
   "[ADB_Entries]\n"
   "bob=Bob Smith::::::::bob@example.test\n"
   "boris=Boris Bell::::::::boris@example.test\n"
   "x1=Bo One::::::::one@example.test\n"
   "x2=Bo Two::::::::two@example.test\n"
   "x3=Bo Three::::::::three@example.test\n"
   "[ADB_Entries/bots]\n"
   "r1=Robot One::::::::r1@example.test\n";

// Returns copies of the strings, so that they can be compared after the list has changed or the
// dialog has gone.
std::vector<wxString> Items(wxListBox *list)
{
   std::vector<wxString> items;
   for ( unsigned n = 0; n < list->GetCount(); n++ )
      items.push_back(list->GetString(n));
   return items;
}

class AdbExpandDialogTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(session.Start()) << session.AllLogged();
      // Books already held are dropped before the user directory changes; the relative name
      // friends.adb is then looked up in the scratch directory.
      AdbManager::ReleaseAll();
      AdbSetUserDirectory(m_dir.Path());
      ASSERT_TRUE(WriteFile(m_dir.File("friends.adb"), Book));
      wxConfigBase::Get()->Write("/Settings/AdbEditor/AddressBooks/0", "friends.adb");
   }
   void TearDown() override
   {
      // The manager, the user directory and the configuration are process-wide, so each is put
      // back here for the tests that follow.
      AdbManager::ReleaseAll();
      AdbSetUserDirectory(wxString());
      wxConfigBase::Get()->DeleteGroup("/Settings/AdbEditor");
   }

   wxArrayString Expand(const wxString& text)
   {
      wxArrayString results;
      AdbExpand(results, text, AdbLookup_StartsWith, session.MainFrame());
      return results;
   }

   // Members are destroyed in reverse order: the scratch directory goes before the session, and
   // TearDown() has released the books by then.
   AppSession session;
   ScratchDir m_dir{"adbgui"};
   Watchdog guard{30000};
};
} // namespace

TEST_F(AdbExpandDialogTest, MoreMatchesShowsTheLessPreciseEntries)
{
   std::vector<wxString> before, after;
   bool moreHidden = false;
   DialogScript script(session, "Expansion options", [&](AppSession& s, wxDialog *dlg)
   {
      auto *list = FindByName<wxListBox>("listBox", dlg);
      ASSERT_TRUE(list);
      before = Items(list);
      Shot(s, "adb-expand-precise", dlg);
      ClickButton(s, dlg, 100);
      after = Items(list);
      // Read before OK ends the dialog: the button is expected to hide itself once the further
      // entries are listed.
      moreHidden = !dlg->FindWindow(100)->IsShown();
      Shot(s, "adb-expand-more", dlg);
      // Four steps down from the first item, index 0, reach index 4: bots, Bob, Boris, Bo One, Bo
      // Two.
      for ( int n = 0; n < 4; n++ )
         KeyIn(s, list, WXK_DOWN);
      ClickButton(s, dlg, wxID_OK);
   });
   const wxArrayString results = Expand("bo");
   ASSERT_TRUE(script.Ran());
   EXPECT_EQ(before, (std::vector<wxString>{ "bots", "Bob Smith <bob@example.test>",
                                             "Boris Bell <boris@example.test>" }));
   ASSERT_EQ(after.size(), 6u);
   EXPECT_TRUE(moreHidden);
   // the fifth item is the second less precise entry
   EXPECT_EQ(results, wxArrayString(1, after[4]));
   EXPECT_EQ(after[4], "Bo Two <two@example.test>");
}

TEST_F(AdbExpandDialogTest, DeleteStrikesAnEntryOffForGood)
{
   // Both flags start as the opposite of what is expected, so a script that never sets them fails
   // the test.
   bool enabledOnGroup = true, enabledOnEntry = false;
   std::vector<wxString> left;
   DialogScript script(session, "Expansion options", [&](AppSession& s, wxDialog *dlg)
   {
      auto *list = FindByName<wxListBox>("listBox", dlg);
      wxWindow *del = dlg->FindWindow(101);
      ASSERT_TRUE(list && del);
      s.RunFor(200, true);
      enabledOnGroup = del->IsEnabled();
      KeyIn(s, list, WXK_DOWN);
      s.RunFor(200, true);
      enabledOnEntry = del->IsEnabled();
      ClickButton(s, dlg, 101);
      left = Items(list);
      Shot(s, "adb-expand-deleted", dlg);
      ClickButton(s, dlg, wxID_CANCEL);
   });
   // Cancel gives no result, yet the deletion made in the dialog before it has to last.
   EXPECT_TRUE(Expand("bo").empty());
   ASSERT_TRUE(script.Ran());
   EXPECT_FALSE(enabledOnGroup);
   EXPECT_TRUE(enabledOnEntry);
   EXPECT_EQ(left, (std::vector<wxString>{ "bots", "Boris Bell <boris@example.test>" }));

   std::vector<wxString> offered;
   DialogScript again(session, "Expansion options", [&](AppSession& s, wxDialog *dlg)
   {
      offered = Items(FindByName<wxListBox>("listBox", dlg));
      ClickButton(s, dlg, wxID_CANCEL);
   });
   Expand("bo");
   ASSERT_TRUE(again.Ran());
   EXPECT_EQ(offered, left);

   // and the file says so
   AdbManager::ReleaseAll();
   // None of the lines in Book ends in -1, so the mark can only come from the deletion.
   EXPECT_NE(ReadFile(m_dir.File("friends.adb")).find(":-1\n"), std::string::npos);
}
