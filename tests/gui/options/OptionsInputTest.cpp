// Real input in the program options and what reaches the configuration file:
// only the changed fields, lists with escaped separators, numbers from their
// leading digits, passwords never in clear; nothing on Cancel or an OK without
// visits; the settings test and restart notices; the start-up folder list
// around the main folder; the chosen configuration source.
#include "AllConfigSources.h"
#include "ConfigSource.h"
#include "ZFolder.h"

#include "OptionsTestUtil.h"
#include "Password.h"
#include "FixtureUtil.h"

#include <array>
#include <fstream>
#include <sstream>

using namespace zmtest;

namespace
{

using Entries = std::map<std::string, std::string>;

// Types and clicks in the program options dialog and compares the configuration file's entries
// before and after. Tests store their starting values through the profile, take a snapshot where
// they need one, and set the answers to message and input boxes before the dialog opens, because
// the callback runs inside the modal dialog. Pages create their controls when first shown, so a
// callback switches to a page before it asks for a control there. The results are read once the
// dialog has closed.
class OptionsInputTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(session.Start()) << session.AllLogged();
   }

   // Returns a copy, so a snapshot taken earlier stays as it was when the file changes.
   Entries Profiles() { return GroupEntries(session.Config().Path(), "/Profiles"); }

   // the entries added or changed since before
   static Entries Changed(const Entries& before, const Entries& after)
   {
      // Two passes are needed, as the first sees only keys that still exist. With before {A=1,
      // B=2} and after {A=1, C=3}, the first pass gives C=3 and the second adds B=<removed>, so a
      // lost key shows up in the comparison too.
      Entries changed;
      for ( const auto& e : after )
      {
         auto it = before.find(e.first);
         if ( it == before.end() || it->second != e.second )
            changed.insert(e);
      }
      for ( const auto& e : before )
      {
         if ( !after.count(e.first) )
            changed[e.first] = "<removed>";
      }
      return changed;
   }

   bool AskedTest() const
   {
      // The cast drops the const that this method puts on session; the loop only reads the calls.
      // They pile up until ClearCalls, so the answer covers everything since then.
      for ( const UICall& call : const_cast<AppSession&>(session).UI().Calls() )
      {
         if ( call.title == "Test setup?" && call.box == "OptTestAsk" )
            return true;
      }
      return false;
   }

   bool WarnedRestart() const
   {
      for ( const UICall& call : const_cast<AppSession&>(session).UI().Calls() )
      {
         if ( call.box == "WarnRestartOpt" )
            return true;
      }
      return false;
   }

   AppSession session;
   Watchdog guard{90000};
};

} // anonymous namespace

TEST_F(OptionsInputTest, TypedValuesWriteExactlyTheChangedKeys)
{
   const Entries before = Profiles();
   // The answer must be waiting before Add is clicked. Its colon is also the separator of this
   // list, which forces the escaping checked below.
   session.UI().AnswerText("lists:a@example.org");

   EXPECT_TRUE(RunProgramOptions(session, 0, [&](AppSession& s, wxDialog *dlg) {
      wxBookCtrlBase *book = BookOf(dlg);
      wxWindow *name = PageOf(dlg, 0)->GetControl(ConfigField_PersonalName);
      ASSERT_TRUE(name);
      EXPECT_EQ(name->GetPrevSibling()->GetLabel(), "&Personal name");
      ASSERT_TRUE(TypeInto(s, name, "Ann Example"));

      ASSERT_TRUE(ShowPageByClick(s, book, 1));
      wxOptionsPage *net = PageOf(dlg, 1);
      auto *eightBit = dynamic_cast<wxCheckBox *>(net->GetControl(ConfigField_Mail8Bit));
      ASSERT_TRUE(eightBit);
      EXPECT_EQ(eightBit->GetLabel(), "Send &8 bit data");
      ASSERT_TRUE(ClickCheck(s, eightBit, false));
      auto *ssl = dynamic_cast<wxChoice *>(net->GetControl(ConfigField_MailHostSSL));
      ASSERT_TRUE(ssl);
      ASSERT_TRUE(StepSelection(s, ssl, 2, WXK_DOWN)) << ssl->GetSelection();
      // The file gets a number for this choice, not its text: it is the 2 expected for MailHostSSL
      // below.
      EXPECT_EQ(ssl->GetStringSelection(), "Use TLS only");
      // Reading stops at the first character that is not a digit, so "12abc" is saved as 12.
      ASSERT_TRUE(TypeInto(s, net->GetControl(ConfigField_UpdateInterval), "12abc"));
      Shot(s, "options-input-network", dlg);

      ASSERT_TRUE(ShowPageByClick(s, book, 9));
      auto *ml = dynamic_cast<wxListBox *>(PageOf(dlg, 9)->GetControl(ConfigField_MLAddresses));
      ASSERT_TRUE(ml);
      ASSERT_TRUE(ClickIn(s, ListButton(ml, wxEnhancedPanel_BtnAdd)));
      // The entry appears only after the input box has been answered, so the test keeps events
      // running until the count changes.
      ASSERT_TRUE(s.WaitUntil([&] { return ml->GetCount() == 1; }, 3000, true));
      EXPECT_EQ(ml->GetString(0), "lists:a@example.org");
      Shot(s, "options-input-addresses", dlg);

      // the input box asked as the list's record says
      bool asked = false;
      for ( const UICall& call : s.UI().Calls() )
         asked |= call.kind == "input" && call.title == "Mailing list addresses";
      EXPECT_TRUE(asked);

      ClickButton(s, dlg, wxID_OK);
   }));

   EXPECT_EQ(Changed(before, Profiles()), (Entries{
      { "PersonalName", "Ann Example" },
      { "Mail8Bit", "0" },
      { "MailHostSSL", "2" },
      { "UpdateInterval", "12" },
      { "MLAddresses", "lists\\:a@example.org" },
   }));

   // and it reads back as one entry
   EXPECT_TRUE(RunProgramOptions(session, 9, [&](AppSession& s, wxDialog *dlg) {
      auto *ml = dynamic_cast<wxListBox *>(PageOf(dlg, 9)->GetControl(ConfigField_MLAddresses));
      ASSERT_TRUE(ml);
      ASSERT_EQ(ml->GetCount(), 1u);
      EXPECT_EQ(ml->GetString(0), "lists:a@example.org");
      ClickButton(s, dlg, wxID_CANCEL);
   }));
}

TEST_F(OptionsInputTest, OkUnvisitedOrCancelWritesNothing)
{
   const Entries before = Profiles();

   // OK is enabled only by a change: press it through the keyboard's default
   EXPECT_TRUE(RunProgramOptions(session, 0, [&](AppSession&, wxDialog *dlg) {
      auto *opts = dynamic_cast<wxOptionsEditDialog *>(dlg);
      EXPECT_FALSE(opts->HasChanges());
      // Page 0 is the one on show; pages 1 to 13 have not been visited and so have no controls
      // that an OK could save.
      for ( int k = 1; k < 14; k++ )
         EXPECT_FALSE(PageOf(dlg, k)->HasControls()) << k;
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      dlg->GetEventHandler()->ProcessEvent(ok);
   }));
   EXPECT_EQ(Profiles(), before);

   EXPECT_TRUE(RunProgramOptions(session, 0, [&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(TypeInto(s, PageOf(dlg, 0)->GetControl(ConfigField_PersonalName), "Bob"));
      ASSERT_TRUE(ShowPageByClick(s, BookOf(dlg), 1));
      ASSERT_TRUE(TypeInto(s, PageOf(dlg, 1)->GetControl(ConfigField_MailHost), "smtp.x"));
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   EXPECT_EQ(Profiles(), before);
   // A changed MailHost brings up the test question after OK, as
   // ImportantChangeAsksForTestAndLayoutChangeWarnsOfRestart shows, so Cancel has to suppress the
   // question as well as the writes.
   EXPECT_FALSE(AskedTest());
}

TEST_F(OptionsInputTest, PasswordIsStoredProtectedAndShownMasked)
{
   const wxString secret = "s3cret-Pw";
   // the password is editable once there is a user name
   zApp->GetProfile()->writeEntry("MailHostLogin", wxString("ann"));
   EXPECT_TRUE(RunProgramOptions(session, 1, [&](AppSession& s, wxDialog *dlg) {
      auto *pw = dynamic_cast<wxTextCtrl *>(PageOf(dlg, 1)->GetControl(ConfigField_MailHostPw));
      ASSERT_TRUE(pw);
      EXPECT_TRUE(pw->HasFlag(wxTE_PASSWORD));
      ASSERT_TRUE(TypeInto(s, pw, secret));
      ClickButton(s, dlg, wxID_OK);
   }));

   const Entries after = Profiles();
   // Checked first because at() throws when the key is missing.
   ASSERT_TRUE(after.count("MailHostPw"));
   EXPECT_EQ(after.at("MailHostPw").find(secret.ToStdString()), std::string::npos);
   // The whole file is searched as well, so that a clear copy under another key or group is found
   // too.
   std::ifstream in(session.Config().Path());
   std::stringstream file;
   file << in.rdbuf();
   EXPECT_EQ(file.str().find(secret.ToStdString()), std::string::npos);

   EXPECT_TRUE(RunProgramOptions(session, 1, [&](AppSession& s, wxDialog *dlg) {
      auto *pw = dynamic_cast<wxTextCtrl *>(PageOf(dlg, 1)->GetControl(ConfigField_MailHostPw));
      ASSERT_TRUE(pw);
      // The stored form can be turned back: the control holds the real text, and wxTE_PASSWORD
      // hides it only on the screen.
      EXPECT_EQ(pw->GetValue(), secret);
      Shot(s, "options-password-masked", dlg);
      ClickButton(s, dlg, wxID_CANCEL);
   }));
}

TEST_F(OptionsInputTest, ImportantChangeAsksForTestAndLayoutChangeWarnsOfRestart)
{
   // Declines the offered settings test, so the run ends with the question.
   session.UI().AnswerNo();
   EXPECT_TRUE(RunProgramOptions(session, 1, [&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(TypeInto(s, PageOf(dlg, 1)->GetControl(ConfigField_MailHost), "smtp.example.org"));
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_TRUE(AskedTest());
   EXPECT_FALSE(WarnedRestart());
   // The No applies to the test alone; the new value is saved all the same.
   EXPECT_EQ(Profiles()["MailHost"], "smtp.example.org");

   // Otherwise the question from the first run would still be in the list and AskedTest would
   // return true at the end.
   session.UI().ClearCalls();
   EXPECT_TRUE(RunProgramOptions(session, 8, [&](AppSession& s, wxDialog *dlg) {
      wxWindow *format = PageOf(dlg, 8)->GetControl(ConfigField_FTreeFormat);
      ASSERT_TRUE(format);
      EXPECT_EQ(format->GetPrevSibling()->GetLabel(), "Folder tree &format");
      ASSERT_TRUE(TypeInto(s, format, "1"));
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_TRUE(WarnedRestart());
   EXPECT_FALSE(AskedTest());
}

TEST_F(OptionsInputTest, MainFolderIsShownAmongStartupFoldersButNeverStored)
{
   Profile *global = zApp->GetProfile();
   global->writeEntry("ReopenLastFolder", 0L);
   global->writeEntry("MainFolder", wxString("INBOX"));
   // This list is joined with semicolons. INBOX is left out on purpose, to see the dialog add it
   // for display.
   global->writeEntry("OpenFolders", wxString("Lists/one;Lists/two"));
   // "Add" picks configured folders from the folder chooser
   const struct { const char *name; ZFolderType type; } folders[] = {
      { "Lists", ZF_GROUP }, { "Lists/three", ZF_FILE }, { "Lists/four", ZF_FILE },
   };
   // The group comes first in the table, so it exists before the two folders inside it are
   // created.
   for ( const auto& f : folders )
   {
      ZFolder *folder = ZFolder::Create(f.name, f.type, false);
      ASSERT_TRUE(folder) << f.name;
      folder->DecRef();
   }

   EXPECT_TRUE(RunProgramOptions(session, 5, [&](AppSession& s, wxDialog *dlg) {
      auto *list = dynamic_cast<wxListBox *>(PageOf(dlg, 5)->GetControl(ConfigField_OpenFolders));
      ASSERT_TRUE(list);
      // The main folder is shown after the two stored entries. The temporary array lives until the
      // end of the full expression, long enough for wxArrayString to copy its three strings.
      EXPECT_EQ(list->GetStrings(), wxArrayString(3, std::array<wxString, 3>{
                   "Lists/one", "Lists/two", "INBOX" }.data()));
      {
         // Each chooser has a block of its own, so the first is gone before the next one waits for
         // the folder dialog.
         ChooseFolderWhenAsked chooser(s, "Lists/three");
         ASSERT_TRUE(ClickIn(s, ListButton(list, wxEnhancedPanel_BtnAdd)));
         ASSERT_TRUE(s.WaitUntil([&] { return list->GetCount() == 4; }, 5000, true));
      }
      // a group is no folder to open
      {
         ChooseFolderWhenAsked chooser(s, "Lists");
         ASSERT_TRUE(ClickIn(s, ListButton(list, wxEnhancedPanel_BtnAdd)));
         // A refused group leaves the count at 4, so there is no change to wait for. The test
         // waits for the chooser to finish, then runs events a little longer so that a late
         // addition would still be noticed.
         ASSERT_TRUE(s.WaitUntil([&] { return chooser.Ran(); }, 5000, true));
         s.RunFor(300, true);
         EXPECT_EQ(list->GetCount(), 4u);
      }
      Shot(s, "options-startup-folders", dlg);
      ClickButton(s, dlg, wxID_OK);
   }));
   // Four entries were shown and three are stored: INBOX is dropped again on saving.
   EXPECT_EQ(Profiles()["OpenFolders"], "Lists/one;Lists/two;Lists/three");

   // a main folder renamed in the dialog: neither name joins the list
   EXPECT_TRUE(RunProgramOptions(session, 5, [&](AppSession& s, wxDialog *dlg) {
      wxOptionsPage *page = PageOf(dlg, 5);
      auto *list = dynamic_cast<wxListBox *>(page->GetControl(ConfigField_OpenFolders));
      ASSERT_TRUE(list);
      ASSERT_TRUE(TypeInto(s, page->GetControl(ConfigField_MainFolder), "Lists/one"));
      ChooseFolderWhenAsked chooser(s, "Lists/four");
      ASSERT_TRUE(ClickIn(s, ListButton(list, wxEnhancedPanel_BtnAdd)));
      // The list opens with three stored folders and INBOX, and the added one makes five.
      ASSERT_TRUE(s.WaitUntil([&] { return list->GetCount() == 5; }, 5000, true));
      ClickButton(s, dlg, wxID_OK);
   }));
   const Entries after = Profiles();
   // Of the five entries shown, INBOX goes as the old main folder and Lists/one as the new one,
   // which leaves three. Lists/one was stored before, so the new name is also taken out of an
   // existing list.
   EXPECT_EQ(after.at("OpenFolders"), "Lists/two;Lists/three;Lists/four");
   EXPECT_EQ(after.at("MainFolder"), "Lists/one");
}

TEST_F(OptionsInputTest, ListsOtherThanStartupFoldersJoinWithColons)
{
   // The colons split this value into three entries. The next line stores similar text under
   // OpenFolders, where a colon is ordinary text because that list splits at semicolons.
   zApp->GetProfile()->writeEntry("MLAddresses", wxString("a@x.org:b@x.org:c@x.org"));
   zApp->GetProfile()->writeEntry("OpenFolders", wxString("a@x.org:b@x.org"));
   zApp->GetProfile()->writeEntry("ReopenLastFolder", 0L);
   session.UI().AnswerText("d@x.org");
   EXPECT_TRUE(RunProgramOptions(session, 9, [&](AppSession& s, wxDialog *dlg) {
      auto *ml = dynamic_cast<wxListBox *>(PageOf(dlg, 9)->GetControl(ConfigField_MLAddresses));
      ASSERT_TRUE(ml);
      EXPECT_EQ(ml->GetCount(), 3u);
      ASSERT_TRUE(ClickIn(s, ListButton(ml, wxEnhancedPanel_BtnAdd)));
      ASSERT_TRUE(s.WaitUntil([&] { return ml->GetCount() == 4; }, 3000, true));

      // the same text under the start-up folders is one entry (and the main folder)
      ASSERT_TRUE(ShowPageByClick(s, BookOf(dlg), 5));
      auto *open = dynamic_cast<wxListBox *>(PageOf(dlg, 5)->GetControl(ConfigField_OpenFolders));
      ASSERT_TRUE(open);
      EXPECT_EQ(open->GetString(0), "a@x.org:b@x.org");
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_EQ(Profiles()["MLAddresses"], "a@x.org:b@x.org:c@x.org:d@x.org");
}

TEST_F(OptionsInputTest, DuplicateListEntryIsRefused)
{
   zApp->GetProfile()->writeEntry("MLAddresses", wxString("list@x.org"));
   const Entries before = Profiles();
   // Differs from the stored entry only in case, so the refusal shows that the comparison ignores
   // case.
   session.UI().AnswerText("LIST@x.org");
   EXPECT_TRUE(RunProgramOptions(session, 9, [&](AppSession& s, wxDialog *dlg) {
      auto *ml = dynamic_cast<wxListBox *>(PageOf(dlg, 9)->GetControl(ConfigField_MLAddresses));
      ASSERT_TRUE(ml);
      ClickIn(s, ListButton(ml, wxEnhancedPanel_BtnAdd));
      // Waits for the message because a refused entry never changes the count. The outcome is
      // checked after the dialog has closed.
      s.WaitUntil([&] { return s.Logged("is already present in the list"); }, 3000, true);
      EXPECT_EQ(ml->GetCount(), 1u);
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   EXPECT_TRUE(session.Logged("String 'LIST@x.org' is already present in the list, not added."));
   EXPECT_EQ(Profiles(), before);
}

// Does not use the fixture, whose SetUp starts the application at once: the second source has to
// be in the configuration before Start reads it.
TEST(OptionsSources, ChangesGoToTheChosenSource)
{
   AppSession session;
   Watchdog guard{60000};
   const std::string extra = session.File("extra.conf");
   // The file starts empty, so an entry found in it later was written by this run.
   fixture::WriteFileMode(extra, "", 0600);
   session.Config().Set("/Configs/Extra", "Type", "file");
   session.Config().Set("/Configs/Extra", "FileName", extra);
   ASSERT_TRUE(session.Start()) << session.AllLogged();
   ASSERT_EQ(AllConfigSources::Get()->GetSourceCount(), 2u);

   EXPECT_TRUE(RunProgramOptions(session, 0, [&](AppSession& s, wxDialog *dlg) {
      wxChoice *sources = nullptr;
      wxString label;
      // The source selector belongs to the dialog and not to a page, so GetControl cannot supply
      // it. It is looked for among the children of the dialog's first child; if there were several
      // choices, the last would be taken, and the label check confirms which one it is.
      for ( wxWindow *w : dlg->GetChildren().front()->GetChildren() )
      {
         if ( auto *c = dynamic_cast<wxChoice *>(w) )
         {
            sources = c;
            label = c->GetPrevSibling()->GetLabel();
         }
      }
      ASSERT_TRUE(sources);
      EXPECT_EQ(label, "&Save changes to:");
      ASSERT_TRUE(StepSelection(s, sources, 1, WXK_DOWN));
      ASSERT_TRUE(TypeInto(s, PageOf(dlg, 0)->GetControl(ConfigField_PersonalName), "Sourced"));
      Shot(s, "options-two-sources", dlg);
      ClickButton(s, dlg, wxID_OK);
   }));

   EXPECT_EQ(GroupEntries(extra, "/Profiles")["PersonalName"], "Sourced");
   // Finding the value in the extra file is not enough: it must also be absent from the main one,
   // or the change would have gone to both.
   EXPECT_EQ(GroupEntries(session.Config().Path(), "/Profiles").count("PersonalName"), 0u);
}

TEST_F(OptionsInputTest, PasswordThatCannotBeProtectedKeepsTheStoredOne)
{
   Profile *global = zApp->GetProfile();
   global->writeEntry("MailHostLogin", wxString("ann"));
   global->writeEntry("MailHostPw", strutil_encrypt("old-pw"));
   // the strong form, and the global password it needs is refused when asked
   global->writeEntry("CryptAlgo", 1L);
   // Taken after the three writes above, so it includes the old password in its stored form.
   const Entries before = Profiles();

   bool stayedOpen = false;
   EXPECT_TRUE(RunProgramOptions(session, 1, [&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(TypeInto(s, PageOf(dlg, 1)->GetControl(ConfigField_MailHostPw), "new-pw"));
      ClickButton(s, dlg, wxID_OK);
      // Read right after OK and before Cancel, since the dialog is modal at this point only if OK
      // did not close it.
      stayedOpen = dlg->IsModal();
      Shot(s, "options-password-not-protected", dlg);
      // The refused OK leaves the dialog running, so Cancel is needed for RunProgramOptions to
      // return.
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   EXPECT_TRUE(stayedOpen);
   EXPECT_TRUE(session.Logged("could not be encrypted and was not changed"));
   // Comparing the whole group shows that the old password was neither emptied nor replaced, and
   // that nothing else was saved by the failed OK.
   EXPECT_EQ(Profiles(), before);
}
