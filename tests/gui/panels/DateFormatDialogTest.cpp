// The date format dialog: the specifier menu, the live example, what OK and
// Cancel store and what the dialog answers.
// before X11's macros
#include "Options.h"

#include "PanelTest.h"

#include "ZAppBase.h"
#include "strutil.h"
#include "gui/dialogs/DateFormatDialog.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <ctime>

using namespace zmtest;

namespace
{

const char *const TITLE = "Zelmarin: Date Format";

class DateFormat : public PanelSuite
{
protected:
   // Selects the profile that the tests write to and that they read back after the dialog has
   // closed.
   void SetUp() override
   {
      UseProfile("DateTest");
   }

   // shows the dialog for the profile, running the script on it
   bool Show(Profile *p, const DialogScript::Script& script)
   {
      // The script has to exist before the call below, which returns once the dialog has been
      // closed. Each script therefore ends by pressing OK or Cancel. The result is the dialog's
      // own answer, separate from what it stored.
      DialogScript run(Session(), TITLE, script);
      const bool changed = ShowDateFormatDialog(p, nullptr);
      EXPECT_TRUE(run.Ran());
      return changed;
   }

};

wxDateTextCtrl *EntryOf(wxDialog *dlg)
{
   return FindByName<wxDateTextCtrl>("text", dlg);
}

wxStaticText *ExampleOf(wxDialog *dlg)
{
   return FindByName<wxStaticText>("example", dlg);
}

// presses keys in the menu that pops up while the right button's handler runs
class MenuKeys : public wxTimer
{
public:
   // The clock starts at construction: the keys come 400 ms later, whether or not a menu is open.
   // Create the object right before the right click, so that the short mouse move and the click
   // fit into that time.
   MenuKeys(AppSession& s, std::vector<int> keys) : m_session(s), m_keys(std::move(keys))
   {
      StartOnce(400);
   }

   // Runs from the timer while the menu is open, when the test's own code is held up in the
   // click's handler. The screenshot comes first because the keys close the menu.
   void Notify() override
   {
      m_session.Screenshot("date-format-specifier-menu");
      wxUIActionSimulator sim;
      for ( int key : m_keys )
      {
         sim.Char(key);
         wxMilliSleep(50);
      }
      // Set after the last key, so the waiting test cannot go on while some are still to be sent.
      fired = true;
   }

   bool fired = false;

private:
   AppSession& m_session;
   std::vector<int> m_keys;
};

} // anonymous namespace

TEST_F(DateFormat, BoxNamesTheFolderOrTheDefault)
{
   // CreateProfile hands over a reference, which the DecRef at the end of the test gives back.
   Profile *inbox = Profile::CreateProfile("INBOX");
   ASSERT_TRUE(inbox);
   static const struct
   {
      bool folder;
      const char *label;
   } cases[] =
   {
      { true, "&Date format for folder 'INBOX'" },
      { false, "&Default date format" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.label);
      wxString label;
      // The label is copied out inside the script, because the dialog is closed by the time Show
      // returns. Cancel makes the answer false in both cases.
      EXPECT_FALSE(Show(c.folder ? inbox : zApp->GetProfile(), [&](AppSession& s, wxDialog *dlg) {
         auto *box = FindByName<wxStaticBox>("groupBox", dlg);
         ASSERT_TRUE(box);
         label = box->GetLabel();
         Shot(s, c.folder ? "date-format-folder" : "date-format-default", dlg);
         ClickButton(s, dlg, wxID_CANCEL);
      }));
      EXPECT_EQ(label, c.label);
   }
   inbox->DecRef();
}

TEST_F(DateFormat, MenuInsertsTheSpecifierAtTheCursorAndTheExampleFollows)
{
   profile->writeEntry("DateFormat", "ab");
   wxString example, text;
   EXPECT_TRUE(Show(profile, [&](AppSession& s, wxDialog *dlg) {
      wxDateTextCtrl *entry = EntryOf(dlg);
      ASSERT_TRUE(entry);
      EXPECT_EQ(entry->GetMenu()->GetTitle(), "Format Specifiers:");
      // The item ids count from 0, so id 2 is the third entry. The first Down highlights the first
      // item, hence three of them below to reach it.
      ASSERT_TRUE(entry->GetMenu()->FindItem(2));
      EXPECT_EQ(entry->GetMenu()->FindItem(2)->GetItemLabelText(), "Monday");

      // the cursor between "a" and "b"
      GiveFocus(s, entry);
      // Set after the focus, since taking the focus can move the cursor or select the text. At
      // position 1 "%A" goes between the two letters and gives "a%Ab".
      entry->SetInsertionPoint(1);

      // right button, then the third item ("Monday") chosen by keys
      MenuKeys keys(s, { WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN });
      wxUIActionSimulator sim;
      sim.MouseMove(entry->ClientToScreen(wxPoint(entry->GetClientSize().x / 2,
                                                  entry->GetClientSize().y / 2)));
      s.RunFor(50, true);
      sim.MouseClick(wxMOUSE_BTN_RIGHT);
      // The menu's command may arrive after the keys were sent, so the changed text is awaited as
      // well as the flag.
      s.WaitUntil([&] { return keys.fired && entry->GetValue() != "ab"; }, 4000, true);
      EXPECT_TRUE(keys.fired);
      text = entry->GetValue();
      example = ExampleOf(dlg)->GetLabel();
      Shot(s, "date-format-weekday-inserted", dlg);
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_EQ(text, "a%Ab");
   // the example at once, not at the next tick
   EXPECT_EQ(example, strutil_ftime(time(nullptr), "a%Ab"));
   EXPECT_EQ(profile->readEntry("DateFormat", wxString()), "a%Ab");
}

TEST_F(DateFormat, ExampleSecondsAdvanceWithoutInput)
{
   profile->writeEntry("DateFormat", "%H:%M:%S");
   std::vector<wxString> seen;
   Show(profile, [&](AppSession& s, wxDialog *dlg) {
      wxStaticText *example = ExampleOf(dlg);
      ASSERT_TRUE(example);
      seen.push_back(example->GetLabel());
      // Three seconds leave room for more than one tick. If the label never changes, the wait runs
      // out, both samples are equal and the last check fails.
      s.WaitUntil([&] { return example->GetLabel() != seen[0]; }, 3000, true);
      seen.push_back(example->GetLabel());
      ClickButton(s, dlg, wxID_CANCEL);
   });
   ASSERT_EQ(seen.size(), 2u);
   EXPECT_EQ(seen[0].length(), 8u);
   EXPECT_NE(seen[0], seen[1]);
}

TEST_F(DateFormat, GmtAloneIsStoredButIsNoChangeAndVariablesStayUnexpanded)
{
   profile->writeEntry("DateFormat", "$HOME %c");
   // Expansion is on while the dialog is open, so an expanded $HOME would show up in the entry. It
   // is switched off again before the value is read back, as the comparison needs the raw text.
   profile->SetExpandEnvVars(true);
   wxString shown;
   // OK is pressed, yet the answer is false: the format itself is unchanged, although GMTDate is
   // stored.
   EXPECT_FALSE(Show(profile, [&](AppSession& s, wxDialog *dlg) {
      shown = EntryOf(dlg)->GetValue();
      auto *gmt = FindByName<wxCheckBox>("check", dlg);
      if ( !gmt )
         gmt = FindChildOf<wxCheckBox>(dlg);
      ASSERT_TRUE(gmt);
      ClickIn(s, gmt);
      EXPECT_TRUE(gmt->GetValue());
      ClickButton(s, dlg, wxID_OK);
   }));
   profile->SetExpandEnvVars(false);
   EXPECT_EQ(shown, "$HOME %c");
   EXPECT_EQ(profile->readEntry("DateFormat", wxString()), "$HOME %c");
   EXPECT_EQ(profile->readEntry("GMTDate", 0L), 1);
}

TEST_F(DateFormat, CancelWritesNothing)
{
   EXPECT_FALSE(Show(profile, [&](AppSession& s, wxDialog *dlg) {
      EXPECT_EQ(EntryOf(dlg)->GetValue(), "%c");   // the default
      TypeText(s, EntryOf(dlg), " %Y", true);
      ClickIn(s, FindChildOf<wxCheckBox>(dlg));
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   // Asks whether the entries exist instead of reading them, since a read would give a default and
   // hide the difference.
   EXPECT_FALSE(profile->HasEntry("DateFormat"));
   EXPECT_FALSE(profile->HasEntry("GMTDate"));
}
