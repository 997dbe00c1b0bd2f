// The folder chooser over a real folder tree: double click and OK, the folder
// remembered for the next time, a mailbox file picked with the file button,
// and the folder entry's browse button.
// before X11's macros
#include "Options.h"

#include "PanelTest.h"

#include "ZFolder.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/EnhancedPanel.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/foldertree/wxFolderTree.h"

#include <wx/textctrl.h>

#include <fstream>

using namespace zmtest;

namespace
{

// Works the folder chooser with simulated mouse input and checks both the folder it gives back and
// what it leaves in the configuration. Choose() sets up a DialogScript for the dialog's title and
// then makes the modal call; the script acts on the dialog while that call is still running, so
// results travel out through captured variables. The session and its folders are shared by the
// whole suite, so SetUp() clears the remembered folder before each test. The last test opens the
// same dialog through a browse button and waits for it to close instead of calling Choose().
const char *const TITLE = "Zelmarin: Choose folder";

class FolderChooser : public PanelSuite
{
protected:
   // INBOX, a group of local mbox folders, and a dovecot folder
   static void SetUpTestSuite()
   {
      // Has to come before the session exists, since GSettings picks its backend from the
      // environment on first use. The memory backend keeps GTK's own settings inside the process,
      // so the desktop's stored ones neither influence the tests nor get changed.
      setenv("GSETTINGS_BACKEND", "memory", 1);
      ms_session = new AppSession;
      ConfigFixture& config = ms_session->Config();
      config.Inbox();
      config.MboxTree(ms_session->File("home") + "/Mail", { "Lists/Jobs", "Lists/News",
                                                             "Archive" });
      config.ImapFolder("Dovecot", "127.0.0.1:10143", "INBOX", "tester", "secret");
      ASSERT_TRUE(ms_session->Start()) << ms_session->AllLogged();
      ms_oldHooks = ZAppDialogs_SetHooks(ZAppDialogHooks());
   }

   void SetUp() override
   {
      // The session outlives a single test, so a folder remembered by one would otherwise be
      // preselected in the next.
      Config()->DeleteEntry(LAST);
      Config()->DeleteGroup("/Settings/FilePrompts");
   }

   static wxTreeCtrl *TreeOf(wxDialog *dlg) { return FindChildOf<wxTreeCtrl>(dlg); }

   // the item of the folder, made visible
   static wxTreeItemId ItemOf(wxDialog *dlg, const wxString& name)
   {
      // Looking up by full name needs wxFolderTreeImpl, not plain wxTreeCtrl. A null tree passes
      // through the cast as null, so one check covers both a missing and a foreign tree.
      auto *tree = dynamic_cast<wxFolderTreeImpl *>(TreeOf(dlg));
      if ( !tree )
         return wxTreeItemId();
      const wxTreeItemId item = tree->GetTreeItemFromName(name);
      if ( item.IsOk() )
         tree->EnsureVisible(item);
      return item;
   }

   static void ClickItem(AppSession& s, wxDialog *dlg, const wxString& name, bool twice)
   {
      wxTreeCtrl *tree = TreeOf(dlg);
      const wxTreeItemId item = ItemOf(dlg, name);
      ASSERT_TRUE(item.IsOk()) << name;
      // Lets the expanding and scrolling done by ItemOf() reach the screen before the item's
      // position is read.
      s.RunFor(150, true);
      wxRect r;
      // The last argument asks for the label's rectangle only, so its middle lies on the text and
      // not on empty row space. A label at (40, 60) sized 80 by 20 is clicked at (80, 70), turned
      // into screen coordinates for the simulator.
      ASSERT_TRUE(tree->GetBoundingRect(item, r, true));
      wxUIActionSimulator sim;
      sim.MouseMove(tree->ClientToScreen(r.GetPosition() + r.GetSize() / 2));
      s.RunFor(50, true);
      if ( twice )
         sim.MouseDblClick();
      else
         sim.MouseClick();
      s.RunFor(300, true);
   }

   // Gives the item's own label, not the full name: "Lists/Jobs" selected reads as "Jobs". Empty
   // when there is no tree or no selection.
   static wxString Selected(wxDialog *dlg)
   {
      wxTreeCtrl *tree = TreeOf(dlg);
      const wxTreeItemId item = tree ? tree->GetSelection() : wxTreeItemId();
      return item.IsOk() ? tree->GetItemText(item) : wxString();
   }

   static wxString Home() { return wxString::FromUTF8(ms_session->File("home")); }

   // the chooser's answer, with the folder's full name and path
   struct Chosen
   {
      bool some = false;
      wxString name, fullName, path;
   };
   // Copies the strings out and releases the folder reference, so the tests have nothing to free.
   // A null folder leaves the default answer: some is false and the names are empty.
   Chosen Choose(int flags, const DialogScript::Script& script)
   {
      // Must be in place before the next call, which does not return until the dialog is closed.
      DialogScript run(Session(), TITLE, script);
      ZFolder *folder = ZDialog_ChooseFolder(nullptr, nullptr, flags);
      EXPECT_TRUE(run.Ran());
      Chosen c;
      if ( folder )
      {
         c = { true, folder->GetName(), folder->GetFullName(), folder->GetPath() };
         folder->DecRef();
      }
      return c;
   }

   static inline const char *const LAST = "/Settings/LastPickedFolder";
   ScratchDir dir{"chooser"};
};

} // anonymous namespace

TEST_F(FolderChooser, DoubleClickPicksAsOkAndTheNextOpeningStartsThere)
{
   Chosen c = Choose(0, [&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(TreeOf(dlg));
      // These two calls are made for their side effect, bringing the entries into view; the
      // returned items are not needed.
      ItemOf(dlg, "Dovecot");
      ItemOf(dlg, "INBOX");
      ClickItem(s, dlg, "Lists/Jobs", true);
      Shot(s, "folder-chooser-double-click", dlg);
   });
   EXPECT_TRUE(c.some);
   EXPECT_EQ(c.fullName, "Lists/Jobs");
   EXPECT_EQ(Config()->Read(LAST, ""), "Lists/Jobs");

   // opened again: there, and Cancel gives nothing
   wxString selected;
   c = Choose(0, [&](AppSession& s, wxDialog *dlg) {
      s.RunFor(200, true);
      // Read here because the dialog is gone once Choose() returns.
      selected = Selected(dlg);
      Shot(s, "folder-chooser-preselected", dlg);
      ClickButton(s, dlg, wxID_CANCEL);
   });
   EXPECT_EQ(selected, "Jobs");
   EXPECT_FALSE(c.some);

   // OK takes the selected one
   c = Choose(0, [&](AppSession& s, wxDialog *dlg) {
      ClickItem(s, dlg, "Archive", false);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_EQ(c.fullName, "Archive");
   EXPECT_EQ(Config()->Read(LAST, ""), "Archive");
}

TEST_F(FolderChooser, FileButtonGivesATemporaryFolderAndIsNotRemembered)
{
   // Seeded so that the final check can tell a value left alone from one overwritten by the picked
   // file.
   Config()->Write(LAST, "Archive");
   // a file outside HOME is taken as one inside it is: the folder opens it
   // through a link of the program's own
   const wxString outside = wxString::FromUTF8(dir.File("outside.mbx"));
   // The temporary stream creates the empty file and closes it at the end of the statement, before
   // the chooser looks for it.
   std::ofstream(outside.utf8_str().data()) << "";

   ErrorRecorder log;
   Chosen c = Choose(ZFolderDialog_OpenFile, [&](AppSession& s, wxDialog *dlg) {
      wxWindow *btn = dlg->FindWindow(5000);
      ASSERT_TRUE(btn);
      // Set up before the click, as GTK's chooser opens on top of the folder dialog. It refers to
      // locals of this script, which therefore waits below until the chooser has been answered and
      // is gone.
      ChooserScript answer(s, [&](AppSession& s2, void *chooser) {
         AnswerChooser(s2, chooser, outside, true);
      });
      ClickIn(s, btn);
      s.WaitUntil([&] { return answer.Ran() && !ShownFileChooser(); }, 8000, true);
   });
   // The streamed part is evaluated only when the check fails, so errors[0] is not read from an
   // empty list.
   EXPECT_TRUE(log.errors.empty()) << log.errors[0];
   ASSERT_TRUE(c.some);
   EXPECT_EQ(c.name, "outside");
   EXPECT_EQ(c.path, outside);
   EXPECT_EQ(Config()->Read(LAST, ""), "Archive");
}

TEST_F(FolderChooser, NoFileButtonWithFlagTwo)
{
   // Starts as the opposite of the expected value, so a script that never ran fails the test too.
   bool hasFile = true;
   Chosen c = Choose(ZFolderDialog_NoFileButton, [&](AppSession& s, wxDialog *dlg) {
      hasFile = dlg->FindWindow(5000) != nullptr;
      Shot(s, "folder-chooser-no-file-button", dlg);
      ClickButton(s, dlg, wxID_CANCEL);
   });
   EXPECT_FALSE(hasFile);
   EXPECT_FALSE(c.some);
}

TEST_F(FolderChooser, FolderEntryWritesTheFullNameAndIgnoresTheSameFolder)
{
   wxEnhancedPanel *panel = MakePanel(false, wxSize(400, 100));
   wxTextCtrl *text = panel->CreateFolderEntry("Folder:", 60, nullptr);
   // CreateFolderEntry() returns just the text control; the button is reached as the window
   // created right after it.
   auto *btn = dynamic_cast<wxFolderBrowseButton *>(text->GetNextSibling());
   ASSERT_TRUE(btn);
   LayOut(panel);

   for ( int round = 0; round < 2; round++ )
   {
      SCOPED_TRACE(round);
      DialogScript run(Session(), TITLE, [&](AppSession& s, wxDialog *dlg) {
         ClickItem(s, dlg, "Lists/News", true);
      });
      ClickIn(Session(), btn);
      // No modal call blocks the test here, so it waits for the dialog to close. The script object
      // must live until then, as it ends with the round.
      ASSERT_TRUE(Session().WaitUntil([&] {
         return run.Ran() && !FindTopLevelByTitle(TITLE);
      }, 8000, true));
      Session().Settle();
      if ( round == 0 )
      {
         EXPECT_EQ(text->GetValue(), "Lists/News");
         // edited by hand meanwhile: the same folder again writes nothing
         text->ChangeValue("edited");
      }
      else
         EXPECT_EQ(text->GetValue(), "edited");
      // Taken from the button, not the text: it stays "Lists/News" even in the second round, when
      // the text says "edited". The reference is released each time.
      ZFolder *held = btn->GetFolder();
      ASSERT_TRUE(held);
      EXPECT_EQ(held->GetFullName(), "Lists/News");
      held->DecRef();
   }
}
