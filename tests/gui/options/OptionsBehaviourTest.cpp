// How the pages behave under clicks: where each value comes from, the
// identity dialog over global values, and the enabling chains of the rows.
#include "OptionsTestUtil.h"

#include <wx/tooltip.h>

using namespace zmtest;

namespace
{

// Drives the options dialogs with simulated clicks and typing and checks what they show: tooltips,
// label colours, greyed rows and, for the identity dialog, the entries that reach the
// configuration file. Starting values go through global before a dialog is built. The checks then
// run in a callback while the modal dialog is up, and the callback's last step presses OK or
// Cancel so that the blocking call can return. What was saved is compared only after that.
class OptionsBehaviourTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with an
      // application that did not start.
      ASSERT_TRUE(session.Start()) << session.AllLogged();
      global = zApp->GetProfile();
   }

   static wxString TipOf(wxWindow *w)
   {
      // A missing control and a control without a tooltip both give the empty string, so callers
      // assert the pointer before they compare tips.
      return w && w->GetToolTip() ? w->GetToolTip()->GetTip() : wxString();
   }

   static wxColour LabelColour(wxWindow *control)
   {
      // Relies on the label being the sibling just before the control. The control must not be
      // null and must have such a sibling.
      return control->GetPrevSibling()->GetForegroundColour();
   }

   static bool Greyed(wxOptionsPage *page, int n)
   {
      wxWindow *w = page->GetControl(n);
      // A greyed text field is recognised by being read-only with a disabled label, not by being
      // disabled itself. Other controls count as greyed when disabled, and a null control counts
      // as not greyed.
      if ( auto *text = dynamic_cast<wxTextCtrl *>(w) )
         return !text->IsEditable() && !text->GetPrevSibling()->IsEnabled();
      return w && !w->IsEnabled();
   }

   AppSession session;
   Profile *global = nullptr;
   // Declared after session, so it is built after it and destroyed before it. It already exists
   // when SetUp starts the application.
   Watchdog guard{90000};
};

} // anonymous namespace

TEST_F(OptionsBehaviourTest, OriginsOverAFolderProfile)
{
   Profile *folder = Profile::CreateProfile("OriginFolder");
   ASSERT_TRUE(folder);
   // The values make one case of each origin: MailHost is set in the folder, NewsHost only in the
   // global profile, and UpdateInterval in neither.
   global->writeEntry("ShowOptionOrigin", 1L);
   global->writeEntry("NewsHost", wxString("news.parent.org"));
   folder->writeEntry("MailHost", wxString("smtp.here.org"));

   // The script has to exist before ShowModal, which blocks until the script's own Cancel click
   // ends the dialog.
   auto run = [&](const std::function<void(wxOptionsPage *)>& check, const char *shot) {
      DialogScript script(session, "Zelmarin: Hosted pages", Ending([&](AppSession& s, wxDialog *dlg) {
         check(PageOf(dlg, 0));
         Shot(s, shot, dlg);
         ClickButton(s, dlg, wxID_CANCEL);
      }));
      static const char *const icons[] = { "network", nullptr };
      HostDialog dlg(session.MainFrame(), "Hosted pages", folder, icons,
                     [](wxBookCtrlBase *book, Profile *profile) {
                        new wxOptionsPageNetwork(book, profile);
                     });
      dlg.ShowModal();
      // Expectations inside a callback that never ran cannot fail, so the run itself is checked.
      EXPECT_TRUE(script.Ran());
   };

   run([&](wxOptionsPage *page) {
      wxWindow *here = page->GetControl(ConfigField_MailHost);
      wxWindow *above = page->GetControl(ConfigField_NewsHost);
      wxWindow *def = page->GetControl(ConfigField_UpdateInterval);
      // A failed ASSERT leaves only this lambda. The script around it still takes the shot and
      // presses Cancel, so the dialog does not stay open.
      ASSERT_TRUE(here && above && def);
      EXPECT_EQ(TipOf(here), "Set at this level");
      EXPECT_EQ(TipOf(above), "Inherited from parent");
      EXPECT_EQ(TipOf(def), "Default value");
      EXPECT_EQ(LabelColour(here), wxColour("blue"));
      EXPECT_EQ(LabelColour(above), wxColour(0, 0, 127));
      // The ordinary label colour depends on the theme, so a default value is checked only for
      // having neither of the two marking colours.
      EXPECT_NE(LabelColour(def), wxColour("blue"));
      EXPECT_NE(LabelColour(def), wxColour(0, 0, 127));
      EXPECT_EQ(static_cast<wxTextCtrl *>(above)->GetValue(), "news.parent.org");
   }, "options-origins-shown");

   // The second run uses the same two profiles and a newly built dialog, so only this setting can
   // account for the missing marks.
   global->writeEntry("ShowOptionOrigin", 0L);
   run([&](wxOptionsPage *page) {
      wxWindow *here = page->GetControl(ConfigField_MailHost);
      wxWindow *above = page->GetControl(ConfigField_NewsHost);
      ASSERT_TRUE(here && above);
      EXPECT_EQ(TipOf(here), "");
      EXPECT_EQ(TipOf(above), "");
      EXPECT_NE(LabelColour(here), wxColour("blue"));
      EXPECT_NE(LabelColour(above), wxColour(0, 0, 127));
   }, "options-origins-off");
   // Both dialogs that used the profile were local to run and are gone by now.
   folder->DecRef();
}

TEST_F(OptionsBehaviourTest, IdentityShowsGlobalValuesAndWritesOnlyItsChange)
{
   global->writeEntry("ShowOptionOrigin", 1L);
   global->writeEntry("PersonalName", wxString("Global Person"));
   // Taken after the two writes above, so a later difference can come only from the dialog.
   const auto globalBefore = GroupEntries(session.Config().Path(), "/Profiles");

   DialogScript run(session, "Settings for identity 'work'", Ending([&](AppSession& s, wxDialog *dlg) {
      wxOptionsPage *page = PageOf(dlg, 0);
      auto *name = dynamic_cast<wxTextCtrl *>(page->GetControl(ConfigField_PersonalName));
      ASSERT_TRUE(name);
      EXPECT_EQ(name->GetValue(), "Global Person");
      EXPECT_EQ(TipOf(name), "Inherited from parent");
      wxWindow *mail = page->GetControl(ConfigField_ReturnAddress);
      ASSERT_TRUE(mail);
      EXPECT_EQ(mail->GetPrevSibling()->GetLabel(), "&E-mail address");
      ASSERT_TRUE(TypeInto(s, mail, "ann@work.example"));
      Shot(s, "identity-options-changed", dlg);
      ClickButton(s, dlg, wxID_OK);
   }));
   ShowIdentityOptionsDialog("work", session.MainFrame());
   EXPECT_TRUE(run.Ran());

   // The whole group is compared: PersonalName was shown with the global value but not edited, so
   // it must not be copied into the identity.
   EXPECT_EQ(GroupEntries(session.Config().Path(), "/Ids/work"),
             (std::map<std::string, std::string>{ { "ReturnAddress", "ann@work.example" } }));
   EXPECT_EQ(GroupEntries(session.Config().Path(), "/Profiles"), globalBefore);
   for ( const UICall& call : session.UI().Calls() )
      EXPECT_NE(call.box, "OptTestAsk");
}

TEST_F(OptionsBehaviourTest, ClicksGreyTheDependentRows)
{
   global->writeEntry("MailHostLogin", wxString("ann"));
   // The dialog opens on page 5, so Folders can be used at once. The other pages are shown by a
   // click before their controls are fetched.
   EXPECT_TRUE(RunProgramOptions(session, 5, [&](AppSession& s, wxDialog *dlg) {
      wxBookCtrlBase *book = BookOf(dlg);

      // Folders: 114 greys 115-117; 115 greys 116 and 117
      wxOptionsPage *folders = PageOf(dlg, 5);
      auto *none = dynamic_cast<wxCheckBox *>(folders->GetControl(114));
      auto *reopen = dynamic_cast<wxCheckBox *>(folders->GetControl(115));
      ASSERT_TRUE(none && reopen);
      ASSERT_TRUE(ClickCheck(s, none, true));
      for ( int n : { 115, 116, 117 } )
         EXPECT_TRUE(Greyed(folders, n)) << n;
      Shot(s, "options-enabling-folders", dlg);
      // 115 is greyed while 114 is ticked, so 114 is cleared before 115 can be clicked in its
      // turn.
      ASSERT_TRUE(ClickCheck(s, none, false));
      EXPECT_FALSE(Greyed(folders, 115));
      ASSERT_TRUE(ClickCheck(s, reopen, true));
      for ( int n : { 116, 117 } )
         EXPECT_TRUE(Greyed(folders, n)) << n;
      ASSERT_TRUE(ClickCheck(s, reopen, false));
      EXPECT_FALSE(Greyed(folders, 117));

      // Reply: "No" greys 108 and 109; an empty 109 greys 110-112
      ASSERT_TRUE(ShowPageByClick(s, book, 4));
      wxOptionsPage *reply = PageOf(dlg, 4);
      auto *quote = dynamic_cast<wxRadioBox *>(reply->GetControl(107));
      ASSERT_TRUE(quote);
      ASSERT_TRUE(ClickRadio(s, quote, 0)) << quote->GetSelection();
      for ( int n : { 108, 109 } )
         EXPECT_TRUE(Greyed(reply, n)) << n;
      // The greying passes down the chain: 109 is itself greyed here, and the rows that depend on
      // it follow.
      for ( int n : { 110, 111, 112 } )
         EXPECT_TRUE(Greyed(reply, n)) << n;
      ASSERT_TRUE(ClickRadio(s, quote, 1)) << quote->GetSelection();
      EXPECT_FALSE(Greyed(reply, 109));
      // 109 is active again, so its empty text is now the only reason for 110-112 to be greyed.
      ASSERT_TRUE(TypeInto(s, reply->GetControl(109), ""));
      for ( int n : { 110, 111, 112 } )
         EXPECT_TRUE(Greyed(reply, n)) << n;
      Shot(s, "options-enabling-reply", dlg);

      // Network: 30 greys 31; an empty 25 greys both
      ASSERT_TRUE(ShowPageByClick(s, book, 1));
      wxOptionsPage *net = PageOf(dlg, 1);
      auto *guess = dynamic_cast<wxCheckBox *>(net->GetControl(30));
      ASSERT_TRUE(guess);
      ASSERT_TRUE(ClickCheck(s, guess, false));
      EXPECT_FALSE(Greyed(net, 31));
      ASSERT_TRUE(ClickCheck(s, guess, true));
      EXPECT_TRUE(Greyed(net, 31));
      // Cleared again so that 31 can be greyed below only by the empty 25, not by a tick in 30.
      ASSERT_TRUE(ClickCheck(s, guess, false));
      ASSERT_TRUE(TypeInto(s, net->GetControl(25), ""));
      EXPECT_TRUE(Greyed(net, 30));
      EXPECT_TRUE(Greyed(net, 31));

      // Compose: 97 greys 98
      ASSERT_TRUE(ShowPageByClick(s, book, 3));
      wxOptionsPage *compose = PageOf(dlg, 3);
      auto *preview = dynamic_cast<wxCheckBox *>(compose->GetControl(97));
      ASSERT_TRUE(preview);
      ASSERT_TRUE(ClickCheck(s, preview, true));
      EXPECT_TRUE(Greyed(compose, 98));
      ASSERT_TRUE(ClickCheck(s, preview, false));
      EXPECT_FALSE(Greyed(compose, 98));

      // Miscellaneous: an unticked 290 greys 289, 291 and 292
      ASSERT_TRUE(ShowPageByClick(s, book, 13));
      wxOptionsPage *misc = PageOf(dlg, 13);
      auto *origin = dynamic_cast<wxCheckBox *>(misc->GetControl(290));
      ASSERT_TRUE(origin);
      ASSERT_TRUE(ClickCheck(s, origin, true));
      EXPECT_FALSE(Greyed(misc, 289));
      // The sense is the reverse of 114, 30 and 97: here the cleared box greys its rows.
      ASSERT_TRUE(ClickCheck(s, origin, false));
      for ( int n : { 289, 291, 292 } )
         EXPECT_TRUE(Greyed(misc, n)) << n;

      // Python: an unticked 143 greys the hooks
      ASSERT_TRUE(ShowPageByClick(s, book, 12));
      wxOptionsPage *python = PageOf(dlg, 12);
      auto *use = dynamic_cast<wxCheckBox *>(python->GetControl(143));
      ASSERT_TRUE(use);
      ASSERT_TRUE(ClickCheck(s, use, true));
      EXPECT_FALSE(Greyed(python, 151));
      ASSERT_TRUE(ClickCheck(s, use, false));
      for ( int n = 151; n <= 155; n++ )
         EXPECT_TRUE(Greyed(python, n)) << n;
      Shot(s, "options-enabling-python", dlg);

      ClickButton(s, dlg, wxID_CANCEL);
   }));
}
