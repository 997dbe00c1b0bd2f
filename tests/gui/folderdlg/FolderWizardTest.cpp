// The folder creation and MH import wizards under real typing and clicks: the
// route through the pages, what each kind of entry stores, the refusals, the
// ways around the wizard and the import of an MH tree under the scratch home.
#include "FolderDialogTestUtil.h"

#include "MailFolder.h"
#include "gui/dialogs/PersMessageBox.h"
#include "gui/foldertree/wxFolderTree.h"
#include "gui/frame/wxMainFrame.h"

#include <wx/button.h>
#include <wx/treectrl.h>

#include <sys/stat.h>

using namespace zmtest;

namespace
{

/// Presses the forward button and waits for the page (-1: the wizard ended).
bool Forward(AppSession& s, wxDialog *dlg, int expected)
{
   // A page that refuses its entries leaves the page id as it was, so the wait below runs out and
   // false comes back.
   ClickButton(s, dlg, wxID_FORWARD);
   return s.WaitUntil([&] {
      // No page has the id -1, so the end of the wizard is read from the modal loop and the page
      // is not looked at.
      return expected == -1 ? !dlg->IsModal() : PageIdOf(dlg) == expected;
   }, 3000, true);
}

/// Chooses the entry type on the type page by keys and goes on.
bool ChooseType(AppSession& s, wxDialog *dlg, int index)
{
   // Must be called with the welcome page (0) up: the first step goes to the type page (1).
   if ( !Forward(s, dlg, 1) )
      return false;
   auto *choice = OnPage<wxChoice>(dlg, "entryType");
   if ( !choice || !StepSelection(s, choice, index, WXK_DOWN) )
      return false;
   // Server pages are numbered in the order of the entries, starting at 2: entry 3, the POP3
   // server, leads to page 5. A new entry in the middle of the list would shift the ids the tests
   // expect.
   return Forward(s, dlg, 2 + index);
}

// One program session serves the whole suite, and the folders made by one test are not removed
// after it. Each test that finishes the wizard therefore uses a folder name of its own (Pop, News,
// Imap, MHTop, Lost).
class FolderWizard : public ::testing::Test
{
protected:
   // The files and the configuration must be in place before Start(), because the program reads
   // them as it comes up.
   static void SetUpTestSuite()
   {
      ms_session = new AppSession;
      // an MH tree where the program keeps its files
      const std::string mail = ms_session->File("home") + "/Mail";
      mkdir(ms_session->File("home").c_str(), 0700);
      // mkdir() makes no parents, so the order counts: "" is the root itself, and "/lists" has to
      // come before "/lists/x".
      for ( const char *d : { "", "/inbox", "/lists", "/lists/x" } )
         mkdir((mail + d).c_str(), 0700);
      const char *msg = "From: a@example.org\nSubject: hi\n\nbody\n";
      // An MH folder is a directory with one file per message, named by its number. "lists" gets
      // no message of its own, just the subfolder, and the import still has to find it.
      WriteFileAt(mail + "/inbox/1", msg);
      WriteFileAt(mail + "/lists/x/1", msg);
      // MH takes a relative Path as lying below the home directory, so this names the same
      // directory as `mail`.
      WriteFileAt(ms_session->File("home") + "/.mh_profile", "Path: Mail\n");
      ms_session->Config().Inbox();
      ms_session->Config().SetGlobal("UserDirectory", mail);
      AppOptions options;
      options.userDir = mail;
      ASSERT_TRUE(ms_session->Start(options)) << ms_session->AllLogged();
   }
   static void TearDownTestSuite()
   {
      delete ms_session;
      ms_session = nullptr;
   }

   // Replaces a file that is there. A file that can't be opened is skipped without a word, and
   // shows later as a failed expectation.
   static void WriteFileAt(const std::string& path, const std::string& text)
   {
      if ( FILE *f = fopen(path.c_str(), "w") )
      {
         fputs(text.c_str(), f);
         fclose(f);
      }
   }

   /// Runs the wizard under the root with the script; the folder made.
   static ZFolder *RunWizard(const DialogScript::Script& script, bool *useDialog = nullptr,
                             bool *ran = nullptr)
   {
      // Set up before the wizard is started, as RunCreateFolderWizard() returns only when the
      // modal dialog is over.
      DialogScript run(*ms_session, WIZARD_TITLE, [script](AppSession& s, wxDialog *dlg) {
         script(s, dlg);
         // An ASSERT that fails in the script leaves just the script, with the wizard still up.
         // Cancelling it here lets the modal loop end; scripts that stop halfway on purpose rely
         // on this too.
         if ( dlg->IsModal() )
            dlg->EndModal(wxID_CANCEL);
      });
      // A local flag starting at false, so a true left in the caller's variable by an earlier run
      // can't be taken for this run's answer.
      bool flag = false;
      ZFolder *made = RunCreateFolderWizard(&flag, nullptr, ms_session->MainFrame());
      if ( useDialog )
         *useDialog = flag;
      if ( ran )
         *ran = run.Ran();
      // Null when no folder was made. Otherwise the caller holds a reference and has to call
      // DecRef().
      return made;
   }

   static wxString Read(const wxString& key, const wxString& def = "<none>")
   {
      return wxConfigBase::Get()->Read("/Profiles/" + key, def);
   }
   // Gives -1 for a key that isn't there, so a stored 0 can be told from a missing entry.
   static long ReadLong(const wxString& key)
   {
      return wxConfigBase::Get()->ReadLong("/Profiles/" + key, -1);
   }

   static inline AppSession *ms_session = nullptr;
   Watchdog guard{60000};
};

} // anonymous namespace

// The route is checked by asking the pages for their neighbours, without walking through them. The
// pages are asked anew after each change of the entry type, because the answers depend on it.
TEST_F(FolderWizard, PageGraph)
{
   struct Case
   {
      int entry;            // on the type page
      int serverPage;
      int afterServer;      // 9 the new mail page, 10 the last one
   };
   // The first four entries pass the new mail page (9), the last three skip it: entry 1 goes 1, 3,
   // 9, 10, while entry 4 goes 1, 6, 10.
   const Case cases[] =
   {
      { 0, 2, 9 }, { 1, 3, 9 }, { 2, 4, 9 }, { 3, 5, 9 },
      { 4, 6, 10 }, { 5, 7, 10 }, { 6, 8, 10 },
   };

   // The checks live in the script, so without this flag the test would pass if the wizard never
   // opened.
   bool ran = false;
   RunWizard([&](AppSession& s, wxDialog *dlg) {
      auto *wizard = dynamic_cast<ZWizard *>(dlg);
      ASSERT_TRUE(wizard);
      Shot(s, "folderdlg-wizard-welcome", dlg);
      // -1 stands for no neighbour: the welcome page has nothing before it, and the last page
      // nothing after it.
      EXPECT_EQ(wizard->GetPageById(0)->GetPreviousPageId(), -1);
      EXPECT_EQ(wizard->GetPageById(0)->GetNextPageId(), 1);
      ASSERT_TRUE(Forward(s, dlg, 1));
      Shot(s, "folderdlg-wizard-type", dlg);
      auto *choice = OnPage<wxChoice>(dlg, "entryType");
      ASSERT_TRUE(choice);
      for ( const Case& c : cases )
      {
         SCOPED_TRACE(c.entry);
         // SetSelection() sends no event, so the next page has to be worked out from the control's
         // present state when it is asked for.
         choice->SetSelection(c.entry);
         ZWizardPage *type = wizard->GetPageById(1);
         ASSERT_EQ(type->GetNextPageId(), c.serverPage);
         ZWizardPage *server = wizard->GetPageById(c.serverPage);
         ASSERT_TRUE(server);
         EXPECT_EQ(server->GetPageId(), c.serverPage);
         EXPECT_EQ(server->GetPreviousPageId(), 1);
         EXPECT_EQ(server->GetNextPageId(), c.afterServer);
         // Back from the last page has to retrace the way taken: to 9 for entry 0, but to server
         // page 6 for entry 4.
         EXPECT_EQ(wizard->GetPageById(10)->GetPreviousPageId(), c.afterServer == 9 ? 9 : c.serverPage);
         // Holds for the entries that skip page 9 as well: with entry 4 chosen it still names page
         // 6.
         EXPECT_EQ(wizard->GetPageById(9)->GetPreviousPageId(), c.serverPage);
      }
      EXPECT_EQ(wizard->GetPageById(10)->GetNextPageId(), -1);
      // made once, found again
      EXPECT_EQ(wizard->GetPageById(4), wizard->GetPageById(4));

      AssertCatcher asserts;
      EXPECT_EQ(wizard->GetPageById(-1), nullptr);
      EXPECT_EQ(wizard->GetPageById(wizard->GetPageCount()), nullptr);
      // Has to come before the next call, which raises an assert: -1 and the page count itself
      // give null quietly, one past the count gives null with an assert.
      EXPECT_TRUE(asserts.Messages().empty());
      EXPECT_EQ(wizard->GetPageById(wizard->GetPageCount() + 1), nullptr);
      EXPECT_TRUE(asserts.Caught("page index out of range"));
   }, nullptr, &ran);
   EXPECT_TRUE(ran);
}

TEST_F(FolderWizard, EachEntryTypeShowsItsServerPage)
{
   // the page each entry of the type page leads to, as the user sees it
   const char *const shots[] =
   {
      "file", "mh", "imap", "pop3", "nntp", "local-news", "group",
   };
   for ( int entry = 0; entry < 7; entry++ )
   {
      SCOPED_TRACE(entry);
      bool ran = false;
      // A new wizard for each entry. The script stops on the server page and RunWizard() cancels
      // it there, so nothing needs to be filled in.
      RunWizard([&](AppSession& s, wxDialog *dlg) {
         // chosen by keys elsewhere; here only the page that follows counts
         ASSERT_TRUE(Forward(s, dlg, 1));
         auto *choice = OnPage<wxChoice>(dlg, "entryType");
         ASSERT_TRUE(choice);
         choice->SetSelection(entry);
         ASSERT_TRUE(Forward(s, dlg, 2 + entry));
         Shot(s, std::string("folderdlg-wizard-page-") + shots[entry], dlg);
      }, nullptr, &ran);
      EXPECT_TRUE(ran);
   }
}

TEST_F(FolderWizard, Pop3ServerKeepingMailOnTheServer)
{
   // The session keeps the calls of earlier tests; the loop at the end must see this run's alone.
   ms_session->UI().ClearCalls();
   ZFolder *made = RunWizard([](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(ChooseType(s, dlg, 3));
      Shot(s, "folderdlg-wizard-pop3", dlg);
      // Typed in capitals to check that the host is stored as entered, not in lower case.
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "serverHost"), "LOCALHOST"));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "login"), "joe"));
      ASSERT_TRUE(ClickCheck(s, OnPage<wxCheckBox>(dlg, "keepOnServer"), true));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "folderName"), "Pop"));
      ASSERT_TRUE(Forward(s, dlg, 9));
      Shot(s, "folderdlg-wizard-newmail", dlg);
      auto *startup = OnPage<wxCheckBox>(dlg, "checkStartup");
      ASSERT_TRUE(startup);
      // Collecting at startup can be chosen only once the folder is monitored, so the box starts
      // disabled and the tick below enables it.
      EXPECT_FALSE(startup->IsEnabled());
      ASSERT_TRUE(ClickCheck(s, OnPage<wxCheckBox>(dlg, "monitor"), true));
      EXPECT_TRUE(s.WaitUntil([&] { return startup->IsEnabled(); }, 2000, true));
      ASSERT_TRUE(Forward(s, dlg, 10));
      Shot(s, "folderdlg-wizard-final", dlg);
      EXPECT_EQ(ForwardLabel(dlg), "&Finish");
      ASSERT_TRUE(Forward(s, dlg, -1));
   });
   ASSERT_TRUE(made);
   // The reference can go at once: what follows reads the configuration, not the folder object.
   made->DecRef();

   EXPECT_EQ(ReadLong("Pop/Type"), long(ZF_POP | ZF_FLAG_COLLECT | ZF_FLAG_LOCAL |
                                        ZF_FLAG_MONITOR));
   // With an empty default, a missing key and an empty one both pass here.
   EXPECT_EQ(Read("Pop/Path", wxString()), "");
   EXPECT_EQ(Read("Pop/Pop3Host"), "LOCALHOST");
   EXPECT_EQ(Read("Pop/UserName"), "joe");
   EXPECT_EQ(Read("Pop/Password"), "<none>");
   // 0 comes from the ticked "keepOnServer" and is a stored value, since a missing key would read
   // as -1.
   EXPECT_EQ(ReadLong("Pop/MoveNewMail"), 0);
   // -1 means the key was not written: the startup box was enabled but left unticked.
   EXPECT_EQ(ReadLong("Pop/CollectAtStartup"), -1);
   // no password typed: nothing to ask about
   for ( const UICall& call : ms_session->UI().Calls() )
      EXPECT_NE(call.box, "SavePwd");
}

TEST_F(FolderWizard, NewsgroupGoesStraightToTheEnd)
{
   ZFolder *made = RunWizard([](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(ChooseType(s, dlg, 4));
      Shot(s, "folderdlg-wizard-nntp", dlg);
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "serverHost"), "news.example.org"));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "mailbox"), "zt.test"));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "folderName"), "News"));
      // Page 10 comes right after the server page, with no new mail page between them.
      ASSERT_TRUE(Forward(s, dlg, 10));
      ASSERT_TRUE(Forward(s, dlg, -1));
   });
   ASSERT_TRUE(made);
   made->DecRef();
   EXPECT_EQ(ReadLong("News/Type"), long(ZF_NNTP | 0x40100));
   EXPECT_EQ(Read("News/UserName"), "");
   EXPECT_EQ(Read("News/NewsHost"), "news.example.org");
   EXPECT_EQ(Read("News/Path"), "zt.test");
}

TEST_F(FolderWizard, PasswordKeptOutWhenNotToBeSaved)
{
   ms_session->UI().ClearCalls();
   // Set before the wizard runs, because the question about saving the password comes up while it
   // does.
   ms_session->UI().AnswerNo();
   ZFolder *made = RunWizard([](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(ChooseType(s, dlg, 2));
      Shot(s, "folderdlg-wizard-imap", dlg);
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "serverHost"), "imap.example.org"));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "login"), "ann"));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "password"), "t0p secret"));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "mailbox"), "Lists"));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "folderName"), "Imap"));
      ASSERT_TRUE(Forward(s, dlg, 9));
      ASSERT_TRUE(Forward(s, dlg, 10));
      ASSERT_TRUE(Forward(s, dlg, -1));
   });
   ASSERT_TRUE(made);
   made->DecRef();
   // Fatal, as front() on an empty list is undefined.
   ASSERT_FALSE(ms_session->UI().Calls().empty());
   EXPECT_EQ(ms_session->UI().Calls().front().box, "SavePwd");
   EXPECT_EQ(ReadLong("Imap/Type"), long(ZF_IMAP | ZF_FLAG_HAS_CHILDREN));
   // No key at all, rather than an empty password.
   EXPECT_EQ(Read("Imap/Password"), "<none>");
   EXPECT_EQ(Read("Imap/Imap4Host"), "imap.example.org");
}

TEST_F(FolderWizard, MHPathMustLieUnderTheRoot)
{
   const wxString root = MailFolder::InitializeMH();
   ASSERT_FALSE(root.empty());
   ZFolder *made = RunWizard([&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(ChooseType(s, dlg, 1));
      auto *path = OnPage<wxTextCtrl>(dlg, "mailbox");
      ASSERT_TRUE(path);
      EXPECT_EQ(path->GetValue(), root);
      ASSERT_TRUE(TypeInto(s, path, "/tmp/elsewhere"));
      // Clicked directly and not through Forward(), which waits for a page change that must not
      // come. The short run after it gives a wrong change the time to show.
      ClickButton(s, dlg, wxID_FORWARD);
      s.RunFor(300, true);
      EXPECT_EQ(PageIdOf(dlg), 3);
      EXPECT_TRUE(s.Logged(wxString::Format("The path '/tmp/elsewhere' is invalid for a MH "
                                            "folder. All MH folders should be under the "
                                            "directory '%s'.", root))) << s.AllLogged();
      // the root itself is the top MH folder
      ASSERT_TRUE(TypeInto(s, path, root));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "folderName"), "MHTop"));
      ASSERT_TRUE(Forward(s, dlg, 9));
      ASSERT_TRUE(Forward(s, dlg, 10));
      ASSERT_TRUE(Forward(s, dlg, -1));
   });
   ASSERT_TRUE(made);
   EXPECT_EQ(made->GetType(), ZF_MH);
   // The path is kept relative to the MH root, so the root itself becomes an empty path.
   EXPECT_EQ(made->GetPath(), "");
   made->DecRef();
}

TEST_F(FolderWizard, AFilePathInAMissingDirectoryIsRefusedWithItsReason)
{
   const std::string home = ms_session->File("home");
   ZFolder *made = RunWizard([&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(Forward(s, dlg, 1));
      // the kind Next takes without a choice is shown chosen
      auto *choice = OnPage<wxChoice>(dlg, "entryType");
      ASSERT_TRUE(choice);
      EXPECT_EQ(choice->GetStringSelection(), "Local Mailbox File");
      EXPECT_EQ(zmtest::LayoutFaults(dlg, dlg->GetParent()), "");
      // No entry was picked by hand: page 2 follows from the selection the type page opens with.
      ASSERT_TRUE(Forward(s, dlg, 2));
      auto *path = OnPage<wxTextCtrl>(dlg, "mailbox");
      ASSERT_TRUE(path);
      const wxString missing = wxString::FromUTF8((home + "/no/such/dir/box").c_str());
      ASSERT_TRUE(TypeInto(s, path, missing));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "folderName"), "Lost"));
      ClickButton(s, dlg, wxID_FORWARD);
      s.RunFor(300, true);
      EXPECT_EQ(PageIdOf(dlg), 2);
      // The message names the directory apart from the file: for ".../no/such/dir/box" it is
      // ".../no/such/dir".
      EXPECT_TRUE(s.LoggedAt(wxLOG_Error, wxString::Format(
         "The directory '%s/no/such/dir' of the mailbox file '%s' doesn't exist.",
         wxString::FromUTF8(home.c_str()), missing))) << s.AllLogged();
      // a file still to be made in a directory that is there goes on
      ASSERT_TRUE(TypeInto(s, path, wxString::FromUTF8((home + "/new-box").c_str())));
      ASSERT_TRUE(Forward(s, dlg, 9));
      ASSERT_TRUE(Forward(s, dlg, 10));
      ASSERT_TRUE(Forward(s, dlg, -1));
   });
   ASSERT_TRUE(made);
   EXPECT_EQ(made->GetType(), ZF_FILE);
   made->DecRef();
}

TEST_F(FolderWizard, CancelAnsweredNoKeepsTheEntries)
{
   bool ran = false;
   ZFolder *made = RunWizard([](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(ChooseType(s, dlg, 3));
      auto *server = OnPage<wxTextCtrl>(dlg, "serverHost");
      ASSERT_TRUE(TypeInto(s, server, "pop.example.org"));
      // The answer has to be set before the click, which brings up the question.
      s.UI().AnswerNo();
      ClickButton(s, dlg, wxID_CANCEL);
      s.RunFor(300, true);
      EXPECT_TRUE(dlg->IsModal());
      EXPECT_EQ(PageIdOf(dlg), 5);
      // The same control is read again: still being on page 5 is not enough, the typed text must
      // have survived.
      EXPECT_EQ(server->GetValue(), "pop.example.org");
      EXPECT_TRUE(s.UI().Calls().back().text == "Do you really want to abort the wizard?");
      s.UI().AnswerYes();
      ClickButton(s, dlg, wxID_CANCEL);
      EXPECT_TRUE(s.WaitUntil([&] { return !dlg->IsModal(); }, 2000, true));
   }, nullptr, &ran);
   EXPECT_TRUE(ran);
   EXPECT_EQ(made, nullptr);
}

TEST_F(FolderWizard, BypassedThisTimeThenForGood)
{
   Profile *global = zApp->GetProfile();

   // this time: the flag is stored and the caller is to use the dialog
   bool useDialog = false;
   ZFolder *made = RunWizard([](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(ClickCheck(s, OnPage<wxCheckBox>(dlg, "dontUseThisTime"), true));
      // The tick makes the first page the last one. The label follows the click's event, so it is
      // waited for before going on.
      EXPECT_TRUE(s.WaitUntil([&] { return ForwardLabel(dlg) == "&Finish"; }, 2000, true));
      ASSERT_TRUE(Forward(s, dlg, -1));
   }, &useDialog);
   EXPECT_EQ(made, nullptr);
   EXPECT_TRUE(useDialog);
   // The -1 default shows that 0 was really stored.
   EXPECT_EQ(global->readEntry("FolderCreateWizard", -1L), 0);

   // shown ticked the next time; unticked, the wizard goes on and stores 1
   made = RunWizard([](AppSession& s, wxDialog *dlg) {
      auto *box = OnPage<wxCheckBox>(dlg, "dontUseThisTime");
      ASSERT_TRUE(box);
      EXPECT_TRUE(box->GetValue());
      EXPECT_EQ(ForwardLabel(dlg), "&Finish");
      ASSERT_TRUE(ClickCheck(s, box, false));
      EXPECT_TRUE(s.WaitUntil([&] { return ForwardLabel(dlg) == "&Next >"; }, 2000, true));
      // Reaching the type page is enough: RunWizard() cancels there, and the 1 is expected to be
      // stored even so.
      ASSERT_TRUE(Forward(s, dlg, 1));
   }, &useDialog);
   EXPECT_FALSE(useDialog);
   EXPECT_EQ(global->readEntry("FolderCreateWizard", -1L), 1);

   // for good: the create dialog opens in its place, now and next time
   DialogScript dialog(*ms_session, CREATE_TITLE, [](AppSession&, wxDialog *dlg) {
      dlg->EndModal(wxID_CANCEL);
   });
   // Both scripts are set up before the one call below, which shows the wizard first and then the
   // create dialog from within it.
   DialogScript wizard(*ms_session, WIZARD_TITLE, [](AppSession& s, wxDialog *dlg) {
      Shot(s, "folderdlg-wizard-never", dlg);
      ClickCheck(s, OnPage<wxCheckBox>(dlg, "neverUseWizard"), true);
      Forward(s, dlg, -1);
   });
   EXPECT_EQ(ShowFolderCreateDialog(ms_session->MainFrame(), nullptr), nullptr);
   EXPECT_TRUE(wizard.Ran());
   EXPECT_TRUE(dialog.Ran());
   // Nonzero means the question is suppressed, which is what keeps the wizard away from now on.
   EXPECT_NE(wxPMessageBoxIsDisabled("UseCreateFolderWizard"), 0);
   EXPECT_TRUE(ms_session->Logged("You have chosen to never use the wizard for the folder "
                                  "creation."));

   DialogScript again(*ms_session, CREATE_TITLE, [](AppSession&, wxDialog *dlg) {
      dlg->EndModal(wxID_CANCEL);
   });
   // The script must not run: a wizard that opens in spite of the choice fails the test here. The
   // flag still has to send the caller to the dialog.
   EXPECT_EQ(RunWizard([](AppSession&, wxDialog *) { ADD_FAILURE() << "wizard shown"; },
                       &useDialog), nullptr);
   EXPECT_TRUE(useDialog);
   EXPECT_EQ(ShowFolderCreateDialog(ms_session->MainFrame(), nullptr), nullptr);
   EXPECT_TRUE(again.Ran());

   // The session is shared, so with the choice left in force no later test could open the wizard.
   wxPMessageBoxEnable("UseCreateFolderWizard");
}

TEST_F(FolderWizard, ImportAllAddsTheGroupAndFindsEveryMHFolder)
{
   DialogScript run(*ms_session, "Import existing mail folders",
                    Ending([](AppSession& s, wxDialog *dlg) {
      Shot(s, "folderdlg-import-choice", dlg);
      auto *mh = OnPage<wxCheckBox>(dlg, "importMH");
      ASSERT_TRUE(mh);
      EXPECT_TRUE(mh->GetValue());
      // unticked: nothing follows
      ASSERT_TRUE(ClickCheck(s, mh, false));
      // With the box off, the first page is the last one. It is ticked again below to reach the MH
      // page.
      EXPECT_TRUE(s.WaitUntil([&] { return ForwardLabel(dlg) == "&Finish"; }, 2000, true));
      ASSERT_TRUE(ClickCheck(s, mh, true));
      ASSERT_TRUE(Forward(s, dlg, 1));
      Shot(s, "folderdlg-import-mh", dlg);
      EXPECT_TRUE(OnPage<wxCheckBox>(dlg, "importAll")->GetValue());
      EXPECT_EQ(OnPage<wxTextCtrl>(dlg, "mhRoot")->GetValue(), MailFolder::InitializeMH());
      ASSERT_TRUE(Forward(s, dlg, -1));
   }));
   EXPECT_TRUE(RunImportFoldersWizard(ms_session->MainFrame()));
   EXPECT_TRUE(run.Ran());
   // Folder events still queued by the import go out first, so that the tree has them before it is
   // looked at.
   ZEventManager::DispatchPending();
   ms_session->Settle();

   // the group is in the tree with every MH folder below the root
   ZFolder_obj group(ZFolder::Get("MH folders"));
   ASSERT_TRUE(group);
   EXPECT_EQ(group->GetType(), ZF_MH);
   for ( const char *name : { "inbox", "lists", "lists/x" } )
   {
      EXPECT_TRUE(ms_session->Logged(wxString("Found MH folder ") + name))
         << name << "\n" << ms_session->AllLogged();
      ZFolder_obj made(ZFolder::Get(wxString("MH folders/") + name));
      ASSERT_TRUE(made) << name;
      EXPECT_EQ(made->GetType(), ZF_MH);
      // The path leaves out the group: "MH folders/lists/x" is stored as "lists/x", relative to
      // the MH root.
      EXPECT_EQ(made->GetPath(), name);
   }

   auto *main = dynamic_cast<wxMainFrame *>(ms_session->MainFrame());
   ASSERT_TRUE(main && main->GetFolderTree());
   wxTreeCtrl *tree = main->GetFolderTree()->GetTreeCtrl();
   ASSERT_TRUE(tree);
   wxTreeItemId mh;
   wxTreeItemIdValue cookie;
   for ( wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie); c.IsOk();
         c = tree->GetNextChild(tree->GetRootItem(), cookie) )
      if ( tree->GetItemText(c).StartsWith("MH folders") )
         mh = c;
   ASSERT_TRUE(mh.IsOk());
   tree->Expand(mh);
   ms_session->Settle();
   // Not recursive: "lists/x" lies below "lists" and isn't counted, which leaves two.
   EXPECT_EQ(tree->GetChildrenCount(mh, false), 2u) << "inbox and lists below the group";
   ms_session->Screenshot("folderdlg-import-tree", ms_session->MainFrame());
}
