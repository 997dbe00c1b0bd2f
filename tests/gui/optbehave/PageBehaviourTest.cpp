// The option pages' own behaviour, by clicks and typing in the real dialogs:
// folder flags, the monitor and the home folder from a folder's pages and put
// back by a Cancel after an Apply; timers refusing a delay of 0; the keyless
// rows of the view pages; the exit question's box; buttons reaching their
// dialogs; the interpreter switched with "UsePython".
#include "ZAppBase.h"
#include "ZFolder.h"
#include "FolderMonitor.h"
#include "gui/msgview/MessageView.h"
#include "gui/options/OptionsSubdialogs.h"
#include "gui/dialogs/PersMessageBox.h"
#include "MessageTemplate.h"

#include "../options/OptionsTestUtil.h"

#include <wx/checklst.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace zmtest;

namespace
{

using Entries = std::map<std::string, std::string>;

// HostDialog is given just "Folder pages" below, while the script looks for the window under this
// title with its prefix.
const char *const FOLDER_PAGES = "Zelmarin: Folder pages";

// Checks results from two sides: the live state through zApp and ZFolder, and what reached the
// configuration file through Group(). The tests open several dialogs in a row, and later ones rely
// on what earlier ones stored.
class PageBehaviourTest : public ::testing::Test
{
protected:
   // The settings are written before Start(), so the program finds them when it comes up. Both
   // AutoShow options at 0 and the unknown viewer are the starting point of the keyless rows test,
   // and ReturnAddress is the address its list shows.
   void SetUp() override
   {
      session.Config().MboxFolder("Mail", session.File("home/Mail"));
      session.Config().MboxFolder("Other", session.File("home/Other"));
      session.Config().SetGlobal("AutoShowFirstUnread", 0L);
      session.Config().SetGlobal("AutoShowFirstMessage", 0L);
      session.Config().SetGlobal("MsgViewer", "NoSuchViewer");
      session.Config().SetGlobal("ReturnAddress", "me@example.org");
      ASSERT_TRUE(session.Start()) << session.AllLogged();
   }

   // Returns a copy, so indexing it with [] for an absent key gives an empty string and changes
   // nothing in the configuration; a missing FTreeHome thus simply differs from "Mail".
   Entries Group(const char *group) { return GroupEntries(session.Config().Path(), group); }

   // -1 stands for a missing entry. It has every bit set, so a test that some flag bits are 0
   // fails for a missing type too, instead of passing by accident.
   long StoredType(const char *folder)
   {
      const Entries e = Group(folder);
      auto it = e.find("Type");
      return it == e.end() ? -1 : std::stol(it->second);
   }

   // a folder's New Mail and Folder Tree pages, as its properties show them
   void ShowFolderPages(const char *name, const DialogScript::Script& script)
   {
      Profile *profile = Profile::CreateProfile(name);
      ASSERT_TRUE(profile);
      // Set up before ShowModal(), which returns only once the dialog has ended: the script has to
      // run from inside that call.
      DialogScript run(session, FOLDER_PAGES, Ending(script));
      {
         // One icon for each page in the order the pages are created, ended by a null pointer. The
         // same order gives the page numbers used in the scripts: 0 is New Mail, 1 is Folder Tree.
         static const char *const icons[] = { "newmail", "foldertree", nullptr };
         // The enclosing block destroys the dialog and its pages before the profile they were
         // given is released by DecRef().
         HostDialog dlg(session.MainFrame(), "Folder pages", profile, icons,
                        [](wxBookCtrlBase *book, Profile *p) {
                           new wxOptionsPageNewMail(book, p);
                           new wxOptionsPageFolderTree(book, p);
                        });
         dlg.ShowModal();
      }
      EXPECT_TRUE(run.Ran());
      profile->DecRef();
   }

   bool HasError(const wxString& text) const { return session.LoggedAt(wxLOG_Error, text); }

   AppSession session;
   Watchdog guard{90000};
};

// Null when the control is missing or is no check box, which is why the scripts assert the result
// before its first use.
wxCheckBox *Check(wxDialog *dlg, int page, int field)
{
   return dynamic_cast<wxCheckBox *>(PageOf(dlg, page)->GetControl(field));
}

// whether the monitor has the folder: removing it tells, and leaves it out
bool MonitorHad(const char *name)
{
   ZFolder *folder = ZFolder::Get(name);
   // The answer comes from the removal itself, so asking changes the state: a second call for the
   // same folder would no longer find it there. A folder that can't be found counts as not
   // monitored.
   const bool had = folder && zApp->GetFolderMonitor()->AddOrRemoveFolder(folder, false);
   if ( folder )
      folder->DecRef();
   return had;
}

} // anonymous namespace

// Three dialogs, each starting from what the one before stored: OK sets everything, Apply then
// Cancel clears and restores it, and a second folder finally takes over the home setting.
TEST_F(PageBehaviourTest, FolderBoxesSetFlagsMonitorAndHomeAndCancelAfterApplyPutsThemBack)
{
   ASSERT_TRUE(zApp->GetFolderMonitor());
   const long plain = StoredType("/Profiles/Mail");
   // Both bits must start clear, or the later comparison with plain and the two flags would not
   // show that the clicks set them.
   ASSERT_EQ(plain & (ZF_FLAG_COLLECT | ZF_FLAG_MONITOR), 0);

   ShowFolderPages("Mail", [&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(Check(dlg, 0, ConfigField_CollectNewMail));
      ASSERT_TRUE(Check(dlg, 0, ConfigField_MonitorFolder));
      EXPECT_FALSE(Check(dlg, 0, ConfigField_MonitorFolder)->GetValue());
      ASSERT_TRUE(ClickCheck(s, Check(dlg, 0, ConfigField_CollectNewMail), true));
      ASSERT_TRUE(ClickCheck(s, Check(dlg, 0, ConfigField_MonitorFolder), true));
      // the button opens the rules of this folder
      DialogScript filters(s, "Zelmarin: Configure filters for 'Mail'",
                           [](AppSession&, wxDialog *d) { d->EndModal(wxID_CANCEL); });
      // The script for the filters dialog already exists when the button is pressed, so it is
      // there to end that dialog as soon as it opens.
      ASSERT_TRUE(PressButton(s, PageOf(dlg, 0)->GetControl(ConfigField_ConfigureFilters)));
      EXPECT_TRUE(s.WaitUntil([&] { return filters.Ran(); }, 5000, true));
      // The Folder Tree page must be the one showing before its box can be clicked.
      ASSERT_TRUE(ShowPageByClick(s, BookOf(dlg), 1));
      ASSERT_TRUE(ClickCheck(s, Check(dlg, 1, ConfigField_IsHomeFolder), true));
      Shot(s, "folder-pages-home-ticked", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   // Compares the whole number and not just the two bits, so a page that lost or added any other
   // part of the type would fail here.
   EXPECT_EQ(StoredType("/Profiles/Mail"), plain | ZF_FLAG_COLLECT | ZF_FLAG_MONITOR);
   EXPECT_EQ(Group("/Profiles")["FTreeHome"], "Mail");

   // cleared and applied: all gone; then cancelled: all back
   ShowFolderPages("Mail", [&](AppSession& s, wxDialog *dlg) {
      EXPECT_TRUE(Check(dlg, 0, ConfigField_MonitorFolder)->GetValue());
      ASSERT_TRUE(ClickCheck(s, Check(dlg, 0, ConfigField_CollectNewMail), false));
      ASSERT_TRUE(ClickCheck(s, Check(dlg, 0, ConfigField_MonitorFolder), false));
      ASSERT_TRUE(ShowPageByClick(s, BookOf(dlg), 1));
      EXPECT_TRUE(Check(dlg, 1, ConfigField_IsHomeFolder)->GetValue());
      ASSERT_TRUE(ClickCheck(s, Check(dlg, 1, ConfigField_IsHomeFolder), false));
      ClickButton(s, dlg, wxID_APPLY);
      // Lets the events of the Apply be handled before the live state is read.
      s.Settle(true);
      ZFolder *folder = ZFolder::Get("Mail");
      ASSERT_TRUE(folder);
      // Looked at while the dialog is still open: this proves that Apply really cleared the flags.
      // Without it, the restored values found after the Cancel could also mean that nothing had
      // ever been written.
      EXPECT_EQ(folder->GetFlags() & (ZF_FLAG_COLLECT | ZF_FLAG_MONITOR), 0);
      folder->DecRef();
      EXPECT_FALSE(zApp->GetProfile()->HasEntry("FTreeHome"));
      ClickButton(s, dlg, wxID_CANCEL);
   });
   EXPECT_EQ(StoredType("/Profiles/Mail"), plain | ZF_FLAG_COLLECT | ZF_FLAG_MONITOR);
   EXPECT_EQ(Group("/Profiles")["FTreeHome"], "Mail");
   // The last check made on this folder's monitoring, because MonitorHad() takes it out of the
   // monitor.
   EXPECT_TRUE(MonitorHad("Mail")) << "the Cancel put the folder back in the monitor";

   // another folder's page replaces the home folder
   ShowFolderPages("Other", [&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(ShowPageByClick(s, BookOf(dlg), 1));
      // "Mail" is still the home folder, so the box of "Other" starts off.
      EXPECT_FALSE(Check(dlg, 1, ConfigField_IsHomeFolder)->GetValue());
      ASSERT_TRUE(ClickCheck(s, Check(dlg, 1, ConfigField_IsHomeFolder), true));
      ClickButton(s, dlg, wxID_OK);
   });
   // A single entry holds the home folder's name, so ticking the box for "Other" replaces "Mail"
   // with no need to untick it there.
   EXPECT_EQ(Group("/Profiles")["FTreeHome"], "Other");
}

// Covers two kinds of refusal in one dialog: the polling delay on page 2 with OK, then the two
// delays on page 13 with Apply. The log file named in the same Apply is followed until after the
// Cancel.
TEST_F(PageBehaviourTest, InvalidTimerDelaysAreReportedAndKeepTheDialogOpen)
{
   const std::string logFile = session.File("run.log");
   // delays that 0 changes
   zApp->GetProfile()->writeEntry("AutoSaveDelay", 60L);
   zApp->GetProfile()->writeEntry("AutoAway", 5L);
   zApp->GetProfile()->writeEntry("PollIncomingDelay", 300L);
   EXPECT_TRUE(RunProgramOptions(session, 2, [&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(TypeInto(s, PageOf(dlg, 2)->GetControl(ConfigField_PollIncomingDelay), "0"));
      ClickButton(s, dlg, wxID_OK);
      s.Settle(true);
      // OK has been clicked, yet the dialog must still be running modally, so the user can correct
      // the value.
      EXPECT_TRUE(dlg->IsModal());
      EXPECT_TRUE(HasError("Failed to restart polling timer, please change the delay to "
                           "a valid value."));
      // written all the same
      EXPECT_EQ(zApp->GetProfile()->readEntry("PollIncomingDelay", -1L), 0);
      // the failing page stops the transfer: a valid delay lets the later
      // pages be transferred
      ASSERT_TRUE(TypeInto(s, PageOf(dlg, 2)->GetControl(ConfigField_PollIncomingDelay), "300"));

      ASSERT_TRUE(ShowPageByClick(s, BookOf(dlg), 13));
      wxOptionsPage *others = PageOf(dlg, 13);
      ASSERT_TRUE(TypeInto(s, others->GetControl(ConfigField_AutoSaveDelay), "0"));
      ASSERT_TRUE(TypeInto(s, others->GetControl(ConfigField_AutoAway), "0"));
      ASSERT_TRUE(TypeInto(s, others->GetControl(ConfigField_LogFile), logFile, 15000));
      // Apply and not OK, as the dialog has to stay open: a message is logged while the new log
      // file is in use, and only then does Cancel withdraw it.
      ClickButton(s, dlg, wxID_APPLY);
      s.Settle(true);
      // Both errors are expected from one Apply, so the refused autosave delay must not keep the
      // auto away delay on the same page from being tried.
      EXPECT_TRUE(HasError("Invalid delay value for autosave timer."));
      EXPECT_TRUE(HasError("Invalid delay value for auto away timer."));
      Shot(s, "options-invalid-delays", dlg);
      wxLogError("logged while applied");
      ClickButton(s, dlg, wxID_CANCEL);
   }));

   // the log file of the same transfer was opened, for the user alone
   struct stat st;
   ASSERT_EQ(stat(logFile.c_str(), &st), 0);
   // The mask drops the file type bits and leaves the permissions: a regular file with mode
   // 0100600 gives 0600, read and write for the owner and nothing for group or others.
   EXPECT_EQ(st.st_mode & 0777, 0600);

   // and the Cancel stopped it again, the setting being gone
   wxLogError("logged after the cancel");
   // Messages still held back by the active log are written out first, so the second one would be
   // in the file by now if it went there.
   wxLog::FlushActive();
   std::ifstream in(logFile);
   // The parentheses around the first iterator are needed: without them the line would declare a
   // function named text.
   const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   // The first message shows that the file was in use at all, which gives the absence of the
   // second its meaning.
   EXPECT_NE(text.find("logged while applied"), std::string::npos) << text;
   EXPECT_EQ(text.find("logged after the cancel"), std::string::npos) << text;
}

// The opposite direction of the test before: 0 is the stored value and a positive delay is typed,
// so OK must close the dialog.
TEST_F(PageBehaviourTest, DelaysRaisedFromZeroStartTheirTimersWithoutError)
{
   zApp->GetProfile()->writeEntry("AutoSaveDelay", 0L);
   zApp->GetProfile()->writeEntry("AutoAway", 0L);
   EXPECT_TRUE(RunProgramOptions(session, 13, [&](AppSession& s, wxDialog *dlg) {
      wxOptionsPage *others = PageOf(dlg, 13);
      ASSERT_TRUE(TypeInto(s, others->GetControl(ConfigField_AutoSaveDelay), "60"));
      ASSERT_TRUE(TypeInto(s, others->GetControl(ConfigField_AutoAway), "5"));
      ClickButton(s, dlg, wxID_OK);
      s.WaitUntil([&] { return !dlg->IsModal(); }, 3000, true);
      EXPECT_FALSE(dlg->IsModal());
   }));
   // The part that the autosave and auto away messages have in common, so one check stands for
   // both timers.
   EXPECT_FALSE(HasError("Invalid delay value")) << session.AllLogged();
   EXPECT_EQ(Group("/Profiles")["AutoSaveDelay"], "60");
}

TEST_F(PageBehaviourTest, KeylessRowsOfTheViewPagesStandForTheirOptions)
{
   // Taken before the dialog opens, to be compared with the group after OK.
   const Entries before = Group("/Profiles");
   EXPECT_TRUE(RunProgramOptions(session, 6, [&](AppSession& s, wxDialog *dlg) {
      auto *viewer = dynamic_cast<wxChoice *>(PageOf(dlg, 6)->GetControl(ConfigField_MsgViewer));
      ASSERT_TRUE(viewer);
      wxArrayString names, descs;
      MessageView::GetAllAvailableViewers(&names, &descs);
      EXPECT_EQ(viewer->GetCount(), descs.size());
      // With nothing selected, OK must also leave the stored "NoSuchViewer" alone, which the
      // comparison at the end confirms.
      EXPECT_EQ(viewer->GetSelection(), wxNOT_FOUND) << "an unknown viewer selects nothing";

      ASSERT_TRUE(ShowPageByClick(s, BookOf(dlg), 7));
      auto *initial = dynamic_cast<wxRadioBox *>(PageOf(dlg, 7)->GetControl(
                                                    ConfigField_InitialMessage));
      ASSERT_TRUE(initial);
      // With AutoShowFirstUnread and AutoShowFirstMessage both 0 the row shows "Last"; clicking
      // button 0 is what later turns the first of them to 1.
      EXPECT_EQ(initial->GetString(initial->GetSelection()), "Last");
      ASSERT_TRUE(ClickRadio(s, initial, 0));

      ASSERT_TRUE(ShowPageByClick(s, BookOf(dlg), 9));
      auto *own = dynamic_cast<wxListBox *>(PageOf(dlg, 9)->GetControl(
                                               ConfigField_ReplaceFromAdr));
      ASSERT_TRUE(own);
      // The list shows the return address although no address list of its own was stored. OK must
      // not turn this shown default into a stored entry.
      ASSERT_EQ(own->GetCount(), 1u);
      EXPECT_EQ(own->GetString(0), "me@example.org");
      Shot(s, "options-own-addresses-default", dlg);
      ClickButton(s, dlg, wxID_OK);
   }));

   // only the initial message's option: no viewer, no own address stored
   Entries changed;
   // Keeps entries that are new or have another value. AutoShowFirstUnread went from "0" to "1"
   // and is kept, while MsgViewer, still "NoSuchViewer", is left out.
   for ( const auto& e : Group("/Profiles") )
      if ( !before.count(e.first) || before.at(e.first) != e.second )
         changed.insert(e);
   EXPECT_EQ(changed, (Entries{ { "AutoShowFirstUnread", "1" } }));
}

TEST_F(PageBehaviourTest, ConfirmExitShowsTheBoxAndTickingReenablesIt)
{
   // Switches the question off beforehand, with Yes as the answer to use, so the box on the page
   // has to start unticked.
   wxPMessageBoxDisable("ConfirmExit", wxYES);
   EXPECT_TRUE(RunProgramOptions(session, 13, [&](AppSession& s, wxDialog *dlg) {
      wxCheckBox *confirm = Check(dlg, 13, ConfigField_ConfirmExit);
      ASSERT_TRUE(confirm);
      EXPECT_FALSE(confirm->GetValue()) << "the box is off";
      ASSERT_TRUE(ClickCheck(s, confirm, true));
      ClickButton(s, dlg, wxID_OK);
   }));
   // 0 means that the question is not disabled, so it will be asked again.
   EXPECT_EQ(wxPMessageBoxIsDisabled("ConfirmExit"), 0);
}

TEST_F(PageBehaviourTest, SubdialogButtonsCallTheirEntryPointsAndAChangeMarksTheDialog)
{
   const char *const HEADERS = "Zelmarin: Configure message view headers";
   // the first header unticked by keys in the headers dialog, then OK
   auto untickDate = [](AppSession& s, wxDialog *dlg) {
      auto *list = dynamic_cast<wxCheckListBox *>(dlg->FindWindow("listBox"));
      ASSERT_TRUE(list);
      // The list needs the focus to receive the keys; Home then makes sure that Space toggles the
      // first row, wherever the selection was.
      GiveFocus(s, list);
      KeyIn(s, list, WXK_HOME);
      KeyIn(s, list, WXK_SPACE);
      ClickButton(s, dlg, wxID_OK);
   };

   EXPECT_TRUE(RunProgramOptions(session, 6, [&](AppSession& s, wxDialog *dlg) {
      auto *opts = dynamic_cast<wxOptionsEditDialog *>(dlg);
      ASSERT_TRUE(opts);
      wxWindow *headers = PageOf(dlg, 6)->GetControl(ConfigField_MsgViewHeaders);
      // a dialog ended with nothing changed leaves the options unchanged
      {
         DialogScript sub(s, HEADERS, [](AppSession& s2, wxDialog *d) {
            ClickButton(s2, d, wxID_OK);
         });
         ASSERT_TRUE(PressButton(s, headers));
         // Waits for the window to be gone as well as for the script to have run, so that what
         // follows acts on the options dialog alone.
         s.WaitUntil([&] { return sub.Ran() && !FindTopLevelByTitle(HEADERS); }, 5000, true);
         EXPECT_TRUE(sub.Ran());
      }
      EXPECT_FALSE(opts->HasChanges());

      // the folder's templates: the Reply one edited and kept
      ASSERT_TRUE(ShowPageByClick(s, BookOf(dlg), 3));
      {
         DialogScript sub(s, "Zelmarin: Configure message templates",
                          [](AppSession& s2, wxDialog *d) {
            auto *kinds = FindChildOf<wxListBox>(d);
            ASSERT_TRUE(kinds);
            ASSERT_TRUE(GiveFocus(s2, kinds));
            // Home and two steps down go from row 0 to row 2, the Reply template that is read back
            // at the end.
            KeyIn(s2, kinds, WXK_HOME);
            KeyIn(s2, kinds, WXK_DOWN);
            KeyIn(s2, kinds, WXK_DOWN);
            auto *editor = dynamic_cast<wxTextCtrl *>(d->FindWindow("text"));
            ASSERT_TRUE(editor);
            ASSERT_TRUE(GiveFocus(s2, editor));
            // Typing has to start after the existing text, as the check is that the template ends
            // with "Bye".
            editor->SetInsertionPointEnd();
            wxUIActionSimulator sim;
            sim.Text("Bye");
            s2.Settle(true);
            ClickButton(s2, d, wxID_OK);
         });
         ASSERT_TRUE(PressButton(s, PageOf(dlg, 3)->GetControl(ConfigField_ConfigureTemplates)));
         s.WaitUntil([&] { return sub.Ran() && !FindTopLevelByTitle("Zelmarin: Configure "
                                                                    "message templates"); },
                     5000, true);
         EXPECT_TRUE(sub.Ran());
      }
      EXPECT_TRUE(opts->HasChanges());
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   // The template is kept although the options dialog was cancelled: the OK of the templates
   // dialog is enough to store it. The header list below behaves differently and goes back with
   // the Cancel.
   EXPECT_TRUE(GetTemplateValue(TemplateKind_Reply, "_Profiles_Reply").EndsWith("Bye"))
      << GetTemplateValue(TemplateKind_Reply, "_Profiles_Reply");

   // a change there marks the options, and their Cancel takes it back
   for ( int ending : { wxID_CANCEL, wxID_OK } )
   {
      // Cancel has to come first. After an OK the header would stay unticked in the configuration,
      // so the next run's Space would tick it again and the entry would no longer be absent.
      SCOPED_TRACE(ending);
      EXPECT_TRUE(RunProgramOptions(session, 6, [&](AppSession& s, wxDialog *dlg) {
         auto *opts = dynamic_cast<wxOptionsEditDialog *>(dlg);
         ASSERT_TRUE(opts);
         {
            DialogScript sub(s, HEADERS, untickDate);
            ASSERT_TRUE(PressButton(s, PageOf(dlg, 6)->GetControl(ConfigField_MsgViewHeaders)));
            s.WaitUntil([&] { return sub.Ran() && !FindTopLevelByTitle(HEADERS); }, 5000, true);
            EXPECT_TRUE(sub.Ran());
         }
         EXPECT_TRUE(opts->HasChanges());
         ClickButton(s, dlg, ending);
      }));
      const Entries global = Group("/Profiles");
      auto it = global.find("MsgViewHeaders");
      // The text streamed after EXPECT_TRUE is evaluated only on failure, that is when the entry
      // exists, so the end iterator is not dereferenced when the check passes.
      if ( ending == wxID_CANCEL )
         EXPECT_TRUE(it == global.end()) << it->second;
      else
         EXPECT_EQ(it == global.end() ? "(none)" : it->second,
                   "From:Subject:Newsgroups:To:Cc:Bcc:Reply-To:");
   }
}

TEST_F(PageBehaviourTest, UsePythonOffThenOnStopsAndStartsTheInterpreter)
{
   // Static, so the lambdas below can use it without a capture. It outlives the test body, hence
   // the clear() for a repeated run in the same process.
   static std::vector<std::string> calls;
   calls.clear();
   // A reference to the shared services, so the assignments below take effect for the pages; the
   // copy beside it keeps the previous functions.
   OptionsPageServices& services = GetOptionsPageServices();
   const OptionsPageServices saved = services;
   services.initPython = [] { calls.push_back("InitPython"); return true; };
   services.freePython = [] { calls.push_back("FreePython"); };

   // The option starts on, so the three rounds go on to off (FreePython), off to on (InitPython)
   // and on to on (no call).
   zApp->GetProfile()->writeEntry("UsePython", 1L);
   for ( bool on : { false, true, true } )
   {
      EXPECT_TRUE(RunProgramOptions(session, 12, [&](AppSession& s, wxDialog *dlg) {
         wxCheckBox *use = Check(dlg, 12, ConfigField_UsePython);
         ASSERT_TRUE(use);
         ASSERT_TRUE(ClickCheck(s, use, on));
         ClickButton(s, dlg, wxID_OK);
      }));
   }
   // Reached even if an assertion in a script fails, since that returns only from the lambda.
   // Later tests would otherwise go on calling the recorders.
   services = saved;
   // the third dialog found it on already: nothing more
   EXPECT_EQ(calls, (std::vector<std::string>{ "FreePython", "InitPython" }));
}
