// Persistent message boxes answered by clicks and keys, what they store, the
// answers given from the configuration without showing anything, and the common
// boxes on top of them (busy cursor, per-folder answers, expunging).
#include "DialogDriver.h"
#include "FixtureUtil.h"

#include "ASMailFolder.h"
#include "MailFolder.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZFolder.h"
#include "gui/dialogs/PersMessageBox.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <memory>

using namespace zmtest;

namespace
{

// The configuration entry behind the box name "TestBox" that Ask() passes. The tests read and
// write the raw number here, and wxPMessageBoxEnable("TestBox") removes it.
const char *const BOX = "/Settings/MessageBox/TestBox";

// Get(false) creates nothing on demand and returns null while no configuration is set. The callers
// use the result unchecked, so this is for code that runs after SetUp() has started the session.
wxConfigBase *Config() { return wxConfigBase::Get(false); }

// Members are destroyed in reverse order, so the guard's timer stops before the session goes. Its
// 30 seconds count from construction and so include the start of the session.
class MessageBoxTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // A fatal failure here makes gtest skip the test body, so the tests can rely on a running
      // session.
      ASSERT_TRUE(session.Start()) << session.AllLogged();
   }

   // Returns only once the box is answered, by a stored answer or by a DialogScript armed before
   // the call. The scripts find the box by the title used here, so the two must stay the same.
   int Ask(long style, wxPMessageBoxParams *params = nullptr)
   {
      return wxPMessageBox("TestBox", "Go on?", "Zelmarin: Test", style,
                           session.MainFrame(), nullptr, params);
   }

   AppSession session;
   Watchdog guard{30000};        // a failed script ends its test, not the run
};

} // anonymous namespace

TEST_F(MessageBoxTest, StoredAnswersAreGivenWithoutShowing)
{
   // 2, 8 and 4 are the values of wxYES, wxNO and wxOK themselves, while 32 and 64 are further
   // numbers taken for yes and no. A stored 4 comes back as wxOK although the box asked for has
   // only Yes and No.
   const struct { long stored; int answer; } cases[] = {
      { 2, wxYES }, { 32, wxYES }, { 8, wxNO }, { 64, wxNO }, { 4, wxOK },
   };
   for ( const auto& c : cases )
   {
      Config()->Write(BOX, c.stored);
      // Ended() is what tells a stored answer from a shown box: a box shown by mistake would be
      // ended with wxID_NO, which alone could pass for the expected wxNO. A new watchdog for each
      // case gives each its own 8 seconds and its own count.
      Watchdog watchdog;
      EXPECT_EQ(Ask(wxYES_NO | wxICON_QUESTION), c.answer) << c.stored;
      EXPECT_EQ(watchdog.Ended(), 0) << "shown for " << c.stored;
      EXPECT_EQ(wxPMessageBoxIsDisabled("TestBox"), c.answer);
   }

   // switching it on again removes the entry
   wxPMessageBoxEnable("TestBox");
   EXPECT_FALSE(Config()->HasEntry(BOX));
   EXPECT_EQ(wxPMessageBoxIsDisabled("TestBox"), 0);
}

// The rounds share one entry, so wxPMessageBoxEnable() is called wherever a round must begin
// without a stored answer. A script stops its timer once it has run, so the earlier ones can stay
// in scope without touching later boxes of the same title.
TEST_F(MessageBoxTest, TickedYesStoresTwoAndClearNoStoresMinusOne)
{
   // ticked by a click, then Yes
   bool startedClear = false;
   // The flag starts as false and is set only in the script, so the check after Ask() also fails
   // when the script did not run.
   DialogScript script1(session, "Zelmarin: Test", [&](AppSession& s, wxDialog *dlg) {
      auto *check = FindChildOf<wxCheckBox>(dlg);
      ASSERT_TRUE(check);
      EXPECT_EQ(check->GetLabel(), "Don't show this message again ");
      startedClear = !check->GetValue();
      ClickIn(s, check);
      // The click is real input and takes effect only when its events are handled. Pressing Yes
      // before the box is ticked would store -1 in place of 2.
      s.WaitUntil([&] { return check->GetValue(); }, 3000, true);
      Shot(s, "pmsgbox-ticked", dlg);
      ClickButton(s, dlg, wxID_YES);
   });
   EXPECT_EQ(Ask(wxYES_NO | wxICON_QUESTION), wxYES);
   EXPECT_TRUE(startedClear);
   // The default of 0 stands for a missing entry, so this also proves that something was written.
   EXPECT_EQ(Config()->Read(BOX, 0L), 2);

   // asked again once switched on; a clear box and No stores -1
   wxPMessageBoxEnable("TestBox");
   DialogScript script8(session, "Zelmarin: Test", [&](AppSession& s, wxDialog *dlg) {
      ClickButton(s, dlg, wxID_NO);
   });
   EXPECT_EQ(Ask(wxYES_NO | wxICON_QUESTION), wxNO);
   // -1 records that the box was answered with the check box clear. It is no answer: the next
   // Ask() shows the box again.
   EXPECT_EQ(Config()->Read(BOX, 0L), -1);

   // -1 shows the check box clear even when the caller wants it ticked
   bool clearAgain = false;
   wxPMessageBoxParams params;
   // Asks for a ticked check box at the start. The field is also written on return: it goes in as
   // 0 and comes out as -1, since the box was left clear.
   params.indexDisable = 0;
   DialogScript script2(session, "Zelmarin: Test", [&](AppSession& s, wxDialog *dlg) {
      clearAgain = !FindChildOf<wxCheckBox>(dlg)->GetValue();
      ClickButton(s, dlg, wxID_YES);
   });
   EXPECT_EQ(Ask(wxYES_NO | wxICON_QUESTION, &params), wxYES);
   EXPECT_TRUE(clearAgain);
   EXPECT_EQ(params.indexDisable, -1);
   EXPECT_EQ(Config()->Read(BOX, 0L), -1);

   // Cancel stores nothing
   wxPMessageBoxEnable("TestBox");
   DialogScript script3(session, "Zelmarin: Test", [&](AppSession& s, wxDialog *dlg) {
      // Ticked on purpose: even then Cancel must leave no entry at all, not even -1. That can be
      // checked only because the -1 of the round before was removed first.
      ClickIn(s, FindChildOf<wxCheckBox>(dlg));
      ClickButton(s, dlg, wxID_CANCEL);
   });
   EXPECT_EQ(Ask(wxYES_NO | wxCANCEL | wxICON_QUESTION), wxCANCEL);
   EXPECT_FALSE(Config()->HasEntry(BOX));
}

TEST_F(MessageBoxTest, YesNoBoxStaysOpenOnEscapeAndCloseRequest)
{
   // Both are read inside the running modal loop, since after Ask() returns the box is no longer
   // modal in any case.
   bool openAfterEscape = false, openAfterClose = false;
   DialogScript script4(session, "Zelmarin: Test", [&](AppSession& s, wxDialog *dlg) {
      KeyIn(s, dlg->FindWindow(wxID_YES), WXK_ESCAPE);
      // Gives the key time to end the box, if it were going to, before the state is read. The same
      // goes for the wait after Close().
      s.RunFor(200, true);
      openAfterEscape = dlg->IsModal();
      dlg->Close();
      s.RunFor(200, true);
      openAfterClose = dlg->IsModal();
      ClickButton(s, dlg, wxID_NO);
   });
   EXPECT_EQ(Ask(wxYES_NO | wxICON_QUESTION), wxNO);
   EXPECT_TRUE(openAfterEscape);
   EXPECT_TRUE(openAfterClose);

   // with Cancel among the buttons Escape is Cancel
   wxPMessageBoxEnable("TestBox");
   DialogScript script5(session, "Zelmarin: Test", [&](AppSession& s, wxDialog *dlg) {
      // No button is clicked here, so Ask() returns only because Escape itself ends the box.
      KeyIn(s, dlg->FindWindow(wxID_YES), WXK_ESCAPE);
   });
   EXPECT_EQ(Ask(wxYES_NO | wxCANCEL | wxICON_QUESTION), wxCANCEL);
   EXPECT_FALSE(Config()->HasEntry(BOX));
}

TEST_F(MessageBoxTest, NeverRememberedNoIsDisabledWhileTicked)
{
   // Needed for ZDialog_YesNoDialog() to show a real box for the scripts. The services set before
   // come back when the test ends.
   RealDialogs real;
   // Each flag starts with the value that fails its check, so a script that did not run is
   // noticed.
   bool noWhileClear = false, noWhileTicked = true;
   // the reminder that comes after a box was switched off
   DialogScript hint(session, "Zelmarin: Information", [&](AppSession& s, wxDialog *dlg) {
      // The reminder is shown before ZDialog_YesNoDialog() returns, so its script has to be armed
      // together with that of the question. The different titles keep the two apart.
      ClickButton(s, dlg, wxID_OK);
   });
   DialogScript script6(session, "Zelmarin: Please choose", [&](AppSession& s, wxDialog *dlg) {
      wxWindow *no = dlg->FindWindow(wxID_NO);
      noWhileClear = no->IsEnabled();
      ClickIn(s, FindChildOf<wxCheckBox>(dlg));
      // The button changes only when the click on the check box has been handled. The wait may run
      // out, so the state is read again afterwards.
      s.WaitUntil([&] { return !no->IsEnabled(); }, 3000, true);
      noWhileTicked = no->IsEnabled();
      Shot(s, "pmsgbox-no-disabled", dlg);
      ClickButton(s, dlg, wxID_YES);
   });
   // Covers the question and the reminder together: a count of 0 means that both were closed by
   // their scripts.
   Watchdog watchdog;
   EXPECT_TRUE(ZDialog_YesNoDialog("Really?", nullptr, "Please choose",
                                   ZDlg_NeverRememberNo, ZMsgBoxName("TestBox")));
   EXPECT_TRUE(noWhileClear);
   EXPECT_FALSE(noWhileTicked);
   EXPECT_TRUE(hint.Ran());
   EXPECT_EQ(watchdog.Ended(), 0);
   EXPECT_EQ(Config()->Read(BOX, 0L), 2);
}

TEST_F(MessageBoxTest, BusyCursorLevelsAreLiftedForTheBoxAndRestored)
{
   RealDialogs real;
   // Two levels, so that a box restoring just one of them would be found out below.
   ZBeginBusyCursor();
   ZBeginBusyCursor();
   ASSERT_TRUE(wxIsBusy());

   // Starts as true, so that the check for false also proves that the script ran.
   bool busyDuringBox = true;
   DialogScript script7(session, "Zelmarin: Notice", [&](AppSession& s, wxDialog *dlg) {
      busyDuringBox = wxIsBusy();
      // a plain notice has no check box
      EXPECT_EQ(FindChildOf<wxCheckBox>(dlg), nullptr);
      Shot(s, "pmsgbox-notice", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ZDialog_Message("Something happened.", nullptr, "Notice"));
   EXPECT_FALSE(busyDuringBox);

   // both levels are back
   ASSERT_TRUE(wxIsBusy());
   // Ends one level at a time: still busy after the first end and free after the second shows that
   // exactly two were restored.
   ZEndBusyCursor();
   EXPECT_TRUE(wxIsBusy());
   ZEndBusyCursor();
   EXPECT_FALSE(wxIsBusy());
}

TEST_F(MessageBoxTest, YesNoCancelAnswers)
{
   RealDialogs real;
   // The result has three values, so Cancel (-1) can be told from No (0); a plain test for true
   // would take both -1 and 1 as yes.
   const struct { int button; int result; } cases[] = {
      { wxID_YES, 1 }, { wxID_NO, 0 }, { wxID_CANCEL, -1 },
   };
   for ( const auto& c : cases )
   {
      // A script runs once only, so each case needs its own. The -1 stored by the case before does
      // not keep the box from showing again.
      DialogScript script9(session, "Zelmarin: Three ways", [&](AppSession& s, wxDialog *dlg) {
         ClickButton(s, dlg, c.button);
      });
      EXPECT_EQ(ZDialog_YesNoCancel("Which?", nullptr, "Three ways", 0,
                                    ZMsgBoxName("TestBox")), c.result);
   }
   // clear check box each time: -1 after Yes and No, nothing after Cancel
   EXPECT_EQ(Config()->Read(BOX, 0L), -1);
}

// ----------------------------------------------------------------------------
// expunging, asked per folder
// ----------------------------------------------------------------------------

namespace
{

// A folder with deleted messages for the expunge question. The mailbox file and its configuration
// are written before the session starts, the real dialogs are installed after it.
class ExpungeTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      const std::string file = session.File("home/mail/Lists/my_list");
      fixture::MakeDirs(session.File("home/mail/Lists"), 0700);
      // The first and the third message carry the D status, which Counts() reports as { 3, 2 }:
      // three messages, two of them deleted.
      ASSERT_TRUE(zmtest::WriteMbox(file, {
         zmtest::MboxMessage("a@example.invalid", "one", "X-Status: D\n"),
         zmtest::MboxMessage("b@example.invalid", "two"),
         zmtest::MboxMessage("c@example.invalid", "three", "X-Status: D\n"),
      }));
      session.Config().MboxFolder("Lists/my_list", file);
      ASSERT_TRUE(session.Start()) << session.AllLogged();
      // Held by pointer because it must be made after Start(). It is declared after the session,
      // so it is destroyed earlier and puts the old services back while the session still exists.
      real = std::make_unique<RealDialogs>();
   }

   // the folder opened afresh: its message count and deleted count
   std::pair<long, long> Counts()
   {
      // Get() and OpenFolder() hand out references that are released here. A failure gives { -1,
      // -1 }, which no real folder can have, so the comparison in the test fails visibly.
      ZFolder *folder = ZFolder::Get("Lists/my_list");
      if ( !folder )
         return { -1, -1 };
      MailFolder *mf = MailFolder::OpenFolder(folder);
      folder->DecRef();
      if ( !mf )
         return { -1, -1 };
      // Copied before DecRef(), as the folder may not be used after it.
      const std::pair<long, long> counts(mf->GetMessageCount(),
                                         mf->CountDeletedMessages());
      mf->DecRef();
      return counts;
   }

   // asks about the open folder, answering with the script
   void Confirm()
   {
      // The ASSERTs leave only this function, not the test calling it, so the test checks by
      // ask.Ran() that the question was really shown.
      ZFolder *folder = ZFolder::Get("Lists/my_list");
      ASSERT_TRUE(folder);
      ASMailFolder *asmf = ASMailFolder::OpenFolder(folder);
      folder->DecRef();
      ASSERT_TRUE(asmf);
      // Ends a box that its script left open, so that the call below returns after 8 seconds at
      // the latest and the folder is released.
      Watchdog watchdog;
      ZDialog_ConfirmExpunge(asmf, session.MainFrame());
      asmf->DecRef();
   }

   AppSession session;
   std::unique_ptr<RealDialogs> real;
   Watchdog guard{30000};
};

// The slash of "Lists/my_list" is an underscore here: in a configuration path it would begin
// another group.
const char *const FOLDER_ANSWER = "/Settings/MessageBox/Lists_my_list/AutoExpunge";
const char *const GLOBAL_ANSWER = "/Settings/MessageBox/AutoExpunge";

} // anonymous namespace

TEST_F(ExpungeTest, AnswerRememberedForTheFolderThenForAllFolders)
{
   // The starting point for the later { 1, 0 }: without two deleted messages an expunge could not
   // be seen.
   ASSERT_EQ(Counts(), std::make_pair(3L, 2L));

   // No is the default; "just for this folder" and Yes
   wxString question;
   bool noIsDefault = false;
   bool hintTicked = false;
   // Armed before the question because the reminder follows it inside the same call of Confirm().
   DialogScript hint(session, "Zelmarin: Information", [&](AppSession& s, wxDialog *dlg) {
      hintTicked = FindChildOf<wxCheckBox>(dlg)->GetValue();   // once by default
      ClickButton(s, dlg, wxID_OK);
   });
   DialogScript ask(session, "Zelmarin: Please choose", [&](AppSession& s, wxDialog *dlg) {
      question = FindChildOf<wxStaticText>(dlg)->GetLabel();
      auto *no = dynamic_cast<wxButton *>(dlg->FindWindow(wxID_NO));
      noIsDefault = no && dlg->GetDefaultItem() == no;
      ClickIn(s, FindChildOf<wxCheckBox>(dlg));
      auto *justThis = FindChildOf<wxRadioButton>(dlg, 0);
      // Leaves only the script. The box then stays open until the watchdog in Confirm() ends it.
      ASSERT_TRUE(justThis);
      EXPECT_EQ(justThis->GetLabel(), "just for this &folder");
      EXPECT_EQ(FindChildOf<wxRadioButton>(dlg, 1)->GetLabel(), "for &all folders");
      ClickIn(s, justThis);
      Shot(s, "pmsgbox-expunge-folder", dlg);
      ClickButton(s, dlg, wxID_YES);
   });
   Confirm();
   EXPECT_TRUE(ask.Ran());
   EXPECT_EQ(question, "Do you want to expunge all deleted messages\n"
                       "in folder 'Lists/my_list'?");
   EXPECT_TRUE(noIsDefault);
   EXPECT_TRUE(hint.Ran());
   EXPECT_TRUE(hintTicked);
   // 3 messages less the 2 deleted ones leave 1, counted in a folder opened again.
   EXPECT_EQ(Counts(), std::make_pair(1L, 0L));

   Profile::FlushAll();
   {
      // A separate config object reads the file itself, so the checks see what was flushed to disk
      // and not the values held in memory.
      wxFileConfig stored(wxString(), wxString(), session.Config().Path(), wxString(),
                          wxCONFIG_USE_LOCAL_FILE);
      EXPECT_EQ(stored.Read(FOLDER_ANSWER, 0L), 2);
      EXPECT_FALSE(stored.HasEntry(GLOBAL_ANSWER));
      // The reminder is a remembered box too: ticked and closed with OK, it stores 4, the value of
      // wxOK.
      EXPECT_EQ(stored.Read("/Settings/MessageBox/ReenableHint", 0L), 4);
   }

   // remembered for this folder: answered without asking
   {
      // No script is armed here, so a box shown by mistake would be ended and counted.
      Watchdog watchdog;
      EXPECT_TRUE(ZDialog_YesNoDialog("Expunge?", nullptr, "Please choose", 0,
                                      ZMsgBoxName(M_MSGBOX_AUTO_EXPUNGE), "Lists/my_list"));
      EXPECT_EQ(watchdog.Ended(), 0);
   }

   // the same question asked for all folders: the answer moves to the global name
   wxPMessageBoxEnable("Lists_my_list/AutoExpunge");
   DialogScript all(session, "Zelmarin: Please choose", [&](AppSession& s, wxDialog *dlg) {
      ClickIn(s, FindChildOf<wxCheckBox>(dlg));
      ClickIn(s, FindChildOf<wxRadioButton>(dlg, 1));
      ClickButton(s, dlg, wxID_NO);
   });
   EXPECT_FALSE(ZDialog_YesNoDialog("Expunge?", nullptr, "Please choose", ZDlg_NoDefault,
                                    ZMsgBoxName(M_MSGBOX_AUTO_EXPUNGE), "Lists/my_list"));
   EXPECT_TRUE(all.Ran());
   EXPECT_FALSE(Config()->HasEntry(FOLDER_ANSWER));
   // 8 is wxNO, so the remembered answer is now the opposite of the folder's earlier Yes.
   EXPECT_EQ(Config()->Read(GLOBAL_ANSWER, 0L), 8);

   // the global answer wins over a folder answer
   Config()->Write(FOLDER_ANSWER, 2L);
   Watchdog watchdog;
   // Folder says 2 (yes), global says 8 (no): the result false can come only from the global
   // entry.
   EXPECT_FALSE(ZDialog_YesNoDialog("Expunge?", nullptr, "Please choose", 0,
                                    ZMsgBoxName(M_MSGBOX_AUTO_EXPUNGE), "Lists/my_list"));
   EXPECT_EQ(watchdog.Ended(), 0);
}
