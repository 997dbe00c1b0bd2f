// The commands every frame shares, sent to the main frame as its menu sends
// them, answered in the real dialogs by keys and clicks, and checked in the
// widgets and the configuration.
#include "../frames/FrameTestUtil.h"

#include "gui/compose/ComposeView.h"
#include "gui/folderview/MsgCmdProc.h"
#include "gui/app/wxZApp.h"

#include "ConfigFixture.h"
#include "Profile.h"

#include <wx/choice.h>
#include <wx/config.h>
#include <wx/dialup.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <fstream>
#include <sys/stat.h>

#include "FakeDialUp.h"

// last: it brings in Xlib, whose macros clash with names above
#include "../commonwin/CommonWinTest.h"

using namespace zmtest;

namespace
{

// Runs shared menu commands against one real application session, started once for the suite with
// a fake dial-up manager and a prepared configuration. A test sends a command id to the main
// frame, with scripts set up beforehand to answer the dialogs it opens, and then looks at the
// recorded questions, the log, the configuration or the widgets. The session and its configuration
// are shared, so what one test writes or deletes is there for those that run after it in the same
// process.
class Commands : public SessionSuite
{
protected:
   // The session ends first, so the fake factory is still installed while the application shuts
   // down.
   static void TearDownTestSuite()
   {
      SessionSuite::TearDownTestSuite();
      wxZApp::SetDialUpFactory(nullptr);
   }

   static void SetUpTestSuite()
   {
      // Installed before the session starts, so the application finds the fake from the beginning.
      wxZApp::SetDialUpFactory([] { return new FakeDialUp; });
      StartSession([](AppSession& s)
      {
         ConfigFixture& c = s.Config();
         c.Inbox();
         const std::string dir = s.File("home") + "/Mail";
         wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
         // One folder with a message and one without: pointing "OutBoxName" at either decides
         // whether mail counts as queued.
         ASSERT_TRUE(WriteMbox(dir + "/Queued",
                               { MboxMessage("me@example.org", "Waiting") }));
         ASSERT_TRUE(WriteMbox(dir + "/Empty", {}));
         c.MboxFolder("Queued", dir + "/Queued");
         c.MboxFolder("Empty", dir + "/Empty");
         c.SetGlobal("UseOutBox", 1L);
         c.SetGlobal("OutBoxName", "Empty");
         c.SetGlobal("DialUpNetSupport", 1L);
         // Three different values, one of them in a folder's own profile, so the export test can
         // tell which password got out and covers nested groups too.
         c.SetGlobal("Password", "secret-global");
         c.SetGlobal("MailHostPw", "secret-smtp");
         c.Set("/Profiles/INBOX", "NewsHostPw", "secret-nntp");
         c.Set("/Ids/Work", "ReturnAddress", "work@example.org");
         c.Set("/Ids/Home", "ReturnAddress", "home@example.org");
      });
   }

   // Only the recorded calls are cleared here; configuration entries stay as the previous test
   // left them.
   void SetUp() override
   {
      ms_session->UI().ClearCalls();
      MsgCmdSeamCalls().clear();
   }

   static wxFrame *Main() { return ms_session->MainFrame(); }
   static Profile *Global() { return zApp->GetProfile(); }
   // With false, Get() returns the current configuration object and does not create one if there
   // is none.
   static wxConfigBase *Config() { return wxConfigBase::Get(false); }

   // The event is handled before ProcessWindowEvent() returns, and a modal dialog keeps it from
   // returning. Whatever answers the dialog must therefore exist before this is called.
   static void Command(int id)
   {
      wxCommandEvent event(wxEVT_MENU, id);
      Main()->ProcessWindowEvent(event);
      ms_session->Settle();
   }

   // Sends the command, picking the row of the selection dialog it shows.
   static bool CommandChoosing(int id, const wxString& title, int row,
                               wxArrayString *shown = nullptr)
   {
      DialogScript script(*ms_session, title, [&](AppSession& s, wxDialog *dlg) {
         auto *list = FindChildOf<wxListBox>(dlg);
         ASSERT_TRUE(list);
         if ( shown )
            *shown = list->GetStrings();
         ASSERT_TRUE(FocusControl(s, list));
         wxUIActionSimulator sim;
         // Down is pressed once per row and nothing moves up, so the list must open on row 0: row
         // 26 takes 26 presses and row 0 none.
         for ( int n = 0; n < row; n++ )
         {
            sim.Char(WXK_DOWN);
            s.RunFor(60, true);
         }
         // Key presses arrive as events, so the selection is awaited before OK takes whatever is
         // selected.
         s.WaitUntil([&] { return list->GetSelection() == row; }, 3000, true);
         Shot(s, "commands-choice-" + std::to_string(id), dlg);
         ClickButton(s, dlg, wxID_OK);
      });
      Command(id);
      return script.Ran();
   }

   // Compares the whole text, line breaks included, with the calls recorded since the last
   // ClearCalls().
   static bool Asked(const wxString& text)
   {
      for ( const UICall& call : ms_session->UI().Calls() )
         if ( call.text == text )
            return true;
      return false;
   }

   static bool StatusSaid(const wxString& text)
   {
      return ms_session->LoggedAt(wxLOG_Status, text);
   }
};

} // anonymous namespace

TEST_F(Commands, ComposeWithTemplateCancelledOpensNoComposer)
{
   // Compared with the count before the command, so composers already open do not matter.
   const size_t before = wxComposeView::GetAll().size();
   // the new-message templates offered, the choice cancelled
   DialogScript choose(*ms_session, "Zelmarin: Please choose template for the new message",
                       [](AppSession& s, wxDialog *dlg) { ClickButton(s, dlg, wxID_CANCEL); });
   Command(101);
   EXPECT_TRUE(choose.Ran());
   EXPECT_EQ(wxComposeView::GetAll().size(), before);
}

TEST_F(Commands, GoingOfflineAsksAboutQueuedMailOnly)
{
   const wxString question = "You have outgoing messages queued.\n"
                             "Do you want to send them before going offline?";
   struct Case { const char *outbox; bool asks; };
   for ( const Case& c : { Case{ "Empty", false }, Case{ "Queued", true } } )
   {
      SCOPED_TRACE(c.outbox);
      // SetUp() runs once for both rounds; without this the second would still see calls from the
      // first.
      ms_session->UI().ClearCalls();
      Global()->writeEntry("OutBoxName", c.outbox);
      // Each round ends offline with one hang-up counted, so both are reset for the next.
      FakeDialUp::online = true;
      FakeDialUp::hangUps = 0;
      ASSERT_TRUE(zApp->IsOnline());

      // unanswered is No: nothing is sent, but the network goes down all the same
      Command(113);
      EXPECT_EQ(Asked(question), c.asks);
      if ( c.asks )
         EXPECT_EQ(ms_session->UI().Calls().back().box, "GoOfflineSendFirst");
      else
         EXPECT_TRUE(ms_session->UI().Calls().empty());
      EXPECT_EQ(FakeDialUp::hangUps, 1);
      EXPECT_FALSE(zApp->IsOnline());
   }
   // Puts back the values other tests of the session start from.
   Global()->writeEntry("OutBoxName", "Empty");
   FakeDialUp::online = true;
}

TEST_F(Commands, IdentityCommandsLeaveTheConfigurationAsTheySay)
{
   // "Default" removes the entry rather than writing it empty
   Global()->writeEntry("Identity", "Work");
   wxArrayString shown;
   ASSERT_TRUE(CommandChoosing(117, "Please choose", 0, &shown));
   // The rows here are shifted by one against the deletion list below, which has no "Default": row
   // 0 means "Default" here and "Home" there.
   EXPECT_EQ(shown, wxSplit("Default,Home,Work", ',')) << "Default first, then the identities";
   EXPECT_FALSE(Config()->HasEntry("/Profiles/Identity"));

   // the identity in use deleted: "Identity" written empty, its group gone
   Global()->writeEntry("Identity", "Home");
   ASSERT_TRUE(CommandChoosing(119, "Please choose", 0, &shown));
   EXPECT_EQ(shown, wxSplit("Home,Work", ','));
   EXPECT_TRUE(Config()->HasEntry("/Profiles/Identity"));
   EXPECT_EQ(Config()->Read("/Profiles/Identity", "<none>"), "");
   EXPECT_FALSE(Config()->HasGroup("/Ids/Home"));
   EXPECT_TRUE(Config()->HasGroup("/Ids/Work"));
   EXPECT_TRUE(StatusSaid("Identity 'Home' deleted."));

   // one identity, none in use: no dialog at all
   Global()->writeEntry("Identity", "");
   // A modal dialog would keep Command() from returning; the watchdog ends it, and the count shows
   // that it was there.
   Watchdog watchdog(1500);
   Command(118);
   ms_session->RunFor(300);
   EXPECT_EQ(watchdog.Ended(), 0) << "a dialog was shown";
}

TEST_F(Commands, IdentityNamesThatAreNoSingleGroupAreRefused)
{
   // As configuration paths below "/Ids", these names would lead elsewhere: "../Filters" to
   // "/Filters", "a/b" to a group inside "/Ids/a", and "." to "/Ids" itself, where "ReturnAddress"
   // would land directly. The checks after the loop look in those places.
   for ( const char *name : { "../Filters", "a/b", "..", ".", "" } )
   {
      SCOPED_TRACE(name);
      ms_session->UI().AnswerText(name);
      Watchdog watchdog(1500);
      Command(116);
      EXPECT_EQ(watchdog.Ended(), 0) << "the identity's options were offered";
      EXPECT_TRUE(ms_session->LoggedAt(wxLOG_Error, "cannot be the name of an identity"));
   }
   EXPECT_FALSE(Config()->HasGroup("/Filters"));
   EXPECT_FALSE(Config()->HasGroup("/Ids/a"));
   EXPECT_FALSE(Config()->HasEntry("/Ids/ReturnAddress"));
}

TEST_F(Commands, SavingPreferencesSaysSo)
{
   Global()->writeEntry("ReplyPrefix", "Re: ");
   Command(175);
   EXPECT_TRUE(StatusSaid("Program preferences successfully saved."));
   // A second object reads the file from disk, so a value held only in the memory of the running
   // program would not pass. The flag limits it to this one file.
   wxFileConfig saved(wxString(), wxString(), ms_session->Config().Path(), wxString(),
                      wxCONFIG_USE_LOCAL_FILE);
   EXPECT_EQ(saved.Read("/Profiles/ReplyPrefix", ""), "Re: ");
}

TEST_F(Commands, ExportedSettingsComeBackOnImportWithoutPasswords)
{
   ScratchDir dir("export");
   const wxString file = wxString::FromUTF8(dir.File("settings.conf"));
   // The mark is exported as "before" and then changed to "after", so reading "before" at the end
   // proves that the import wrote it.
   Global()->writeEntry("ExportMark", "before");
   {
      GtkDialogScript script(*ms_session, "Choose file to export settings to",
                             [&](AppSession& s, void *dlg) {
         TypePathAndReturn(s, dlg, file, false);
      });
      Command(176);
      EXPECT_TRUE(script.Ran());
   }
   EXPECT_TRUE(StatusSaid("Settings successfully exported to file \"" + file + "\""))
      << ms_session->AllLogged();

   struct stat st;
   ASSERT_EQ(stat(file.fn_str(), &st), 0);
   // The mask drops the file type bits, leaving read and write for the owner alone.
   EXPECT_EQ(st.st_mode & 0777, 0600u);
   const std::string text = ReadFile(dir.File("settings.conf"));
   EXPECT_NE(text.find("ExportMark=before"), std::string::npos);
   // Key names are searched for as well as values, so an entry exported with an altered or empty
   // value is noticed too.
   for ( const char *secret : { "secret-global", "secret-smtp", "secret-nntp", "Password=",
                                "MailHostPw", "NewsHostPw" } )
      EXPECT_EQ(text.find(secret), std::string::npos) << secret;

   Global()->writeEntry("ExportMark", "after");
   {
      GtkDialogScript script(*ms_session, "Choose file to import settings from",
                             [&](AppSession& s, void *dlg) {
         TypePathAndReturn(s, dlg, file, true);
      });
      Command(177);
      EXPECT_TRUE(script.Ran());
   }
   EXPECT_TRUE(StatusSaid("Settings successfully imported from \"" + file + "\""))
      << ms_session->AllLogged();
   EXPECT_EQ(Global()->readEntry("ExportMark", ""), "before");
   // what the file did not carry stays
   EXPECT_EQ(Global()->readEntry("MailHostPw", ""), "secret-smtp");
}

TEST_F(Commands, ToolBarSwitchedOffGoesAndBackOnIsMadeAfresh)
{
   wxMenuBar *bar = Main()->GetMenuBar();
   ASSERT_TRUE(bar->FindItem(236));
   ASSERT_TRUE(Main()->GetToolBar());
   // Becomes null when the tool bar object is destroyed, which GetToolBar() cannot show: that only
   // tells whether the frame still holds one.
   wxWeakRef<wxToolBar> old(Main()->GetToolBar());

   // Check() only sets the mark and sends no event, so the command follows separately.
   bar->Check(236, false);
   Command(236);
   EXPECT_FALSE(Main()->GetToolBar());
   ms_session->Settle();
   EXPECT_FALSE(old) << "the tool bar was not destroyed";

   bar->Check(236, true);
   Command(236);
   ASSERT_TRUE(Main()->GetToolBar());
   EXPECT_TRUE(Main()->GetToolBar()->FindById(103)) << "built from the table";
   EXPECT_TRUE(dynamic_cast<wxChoice *>(Main()->GetToolBar()->FindWindow(4998)))
      << "the identity choice is back";
   ms_session->Screenshot("commands-toolbar-rebuilt", Main());
}

TEST_F(Commands, DefaultEncodingIsStoredInTheNumbersConfigurationsKeep)
{
   // the last row: UTF-8, 41 in the numbering stored configurations use
   wxArrayString shown;
   ASSERT_TRUE(CommandChoosing(292, "Choose default encoding", 26, &shown));
   ASSERT_EQ(shown.size(), 27u);
   EXPECT_EQ(shown[0], "Default 7 bit (US ASCII)");
   // The row number is not what gets stored: row 26 becomes 41. The default of -1 is neither
   // expected value, so a missing entry fails.
   EXPECT_EQ(Global()->readEntry("DefEncoding", -1L), 41L);

   // Follows the choice of 41, so the 0 read back must have been written by this command.
   ASSERT_TRUE(CommandChoosing(292, "Choose default encoding", 0));
   EXPECT_EQ(Global()->readEntry("DefEncoding", -1L), 0L);
}

TEST_F(Commands, IdsOfNoSharedCommandDoNothing)
{
   const size_t windows = wxTopLevelWindows.size();
   for ( int id : { 104, 200 } )
   {
      SCOPED_TRACE(id);
      Watchdog watchdog(1000);
      Command(id);
      // Gives a window that opens late the time to appear before the counts are compared.
      ms_session->RunFor(200);
      EXPECT_EQ(watchdog.Ended(), 0);
   }
   EXPECT_TRUE(ms_session->UI().Calls().empty());
   EXPECT_EQ(wxTopLevelWindows.size(), windows);
}
