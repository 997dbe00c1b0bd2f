// The "&Folder" menu of the main frame on real stores: local mailbox files and
// mailboxes on dovecot, checked in the file system and at the server.
#include "MainFrameTestUtil.h"

#include "gui/folderview/wxFolderView.h"

#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "MailFolder.h"
#include "Profile.h"

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <sys/stat.h>

// last: it brings in Xlib, whose macros clash with names above
#include "../dialogs/DialogDriver.h"

using namespace zmtest;

namespace
{

// The tests send the main frame its menu commands, or call the folder tree directly, and then look
// at the stores themselves and not only at what the program shows: here for mailbox files, through
// ImapList or doveadm for mailboxes on the server. All of them share one session, its
// configuration and the server, so a test that deletes or renames a folder uses one that no other
// test needs. Answers to questions are set before the command, because a question is asked and
// answered while the command runs. Any failure of stat counts as a missing file.
bool Exists(const std::string& path)
{
   struct stat st;
   return stat(path.c_str(), &st) == 0;
}

// The mailbox names the server lists to an IMAP client of its own.
std::string ImapList(const Dovecot& d)
{
   // The script's errors are sent to its normal output, so a failed login ends up in the returned
   // text, which the tests print when a check fails.
   const std::string cmd =
      "/usr/bin/python3 -c \"import imaplib,sys\n"
      "c = imaplib.IMAP4('127.0.0.1', " + std::to_string(d.ImapPort()) + ")\n"
      "c.login('" + d.User() + "', '" + d.Password() + "')\n"
      "print(c.list()[1])\n"
      "c.logout()\" 2>&1";
   std::string out;
   if ( FILE *p = popen(cmd.c_str(), "r") )
   {
      char buf[4096];
      size_t n;
      // The list can be longer than the buffer or arrive in pieces, so reading goes on until fread
      // gives nothing more. If the command cannot be started, the result is empty.
      while ( (n = fread(buf, 1, sizeof(buf), p)) > 0 )
         out.append(buf, n);
      pclose(p);
   }
   return out;
}

class FolderMenu : public SessionSuite
{
protected:
   // The mailboxes are put on the server first, then the session is started with folder entries
   // that point to them. The last argument of SeedMbox is the number of messages; the 3 of "Clr"
   // come back in the message that ClearDeletesEveryMessage expects.
   static void SetUpTestSuite()
   {
      Dovecot& d = Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.SeedMbox(d.User(), "RenMe", 2));
      ASSERT_TRUE(d.SeedMbox(d.User(), "Taken", 1));
      ASSERT_TRUE(d.SeedMbox(d.User(), "Stays", 1));
      ASSERT_TRUE(d.SeedMbox(d.User(), "Clr", 3));
      ASSERT_TRUE(d.SeedMbox(d.User(), "INBOX", 2));

      StartSession([](AppSession& s)
      {
         ConfigFixture& c = s.Config();
         const std::string dir = MailDirOf(s);
         c.MboxTree(dir, { "Gone", "Kept", "Closing", "Top" });
         // the subfolder's file lies beside its parent's
         fixture::WriteFileMode(dir + "/TopSub", std::string(), 0600);
         c.MboxFolder("Top/Sub", dir + "/TopSub");
         c.Set(GroupOf("Pop"), "Type", 2L);
         c.Set(GroupOf("Pop"), "Pop3Host", "localhost");

         DovecotFolder(s, "RenMe", "RenMe");
         DovecotFolder(s, "Stays", "Stays");
         DovecotFolder(s, "Clr", "Clr");
         // DovecotFolder writes a complete entry. The login and password set after it replace its
         // values, so the order matters: opening this folder has to ask for a password.
         DovecotFolder(s, "NoPw", "INBOX");
         // a user whose password nobody gave yet
         c.Set(GroupOf("NoPw"), "Login", Dovecot::Shared().Users().at(1).first);
         c.Set(GroupOf("NoPw"), "Password", "");

         // a server entry with its mailboxes below
         c.Set(GroupOf("Dove"), "Type", long(ZF_GROUP));
         DovecotFolder(s, "Dove/INBOX", "INBOX");

         // a group whose middle folder cannot log in
         c.Set(GroupOf("Bad"), "Type", long(ZF_GROUP));
         // The names put the folder that fails between two that work. An update stopped at "Bad/b"
         // has then counted one folder and has not reached "Bad/c".
         c.MboxTree(dir, { "Bad/a", "Bad/c" });
         DovecotFolder(s, "Bad/b", "INBOX", "wrong password");

         // The identity that the toolbar's choice offers next to "Default".
         c.Set("/Ids/Work", "ReturnAddress", "work@example.org");
      });
   }

   static wxMainFrame *Main() { return MainOf(*ms_session); }

   // Returns false for a name without a folder. The empty name stands for the root of the tree, as
   // the dialog test uses it.
   static bool Select(const wxString& name)
   {
      ZFolder_obj folder(ZFolder::Get(name));
      return folder && Main()->GetFolderTree()->SelectFolder(folder.Get());
   }

   // The handler runs within ProcessWindowEvent; Deliver then lets the session handle what it has
   // queued, so callers can check the outcome at once.
   static void Command(int id)
   {
      wxCommandEvent event(wxEVT_MENU, id);
      Main()->ProcessWindowEvent(event);
      Deliver(*ms_session);
   }

   // Looks through all recorded questions, not only the last. The text has to match as a whole,
   // including its line breaks.
   static bool Asked(const wxString& text)
   {
      for ( const UICall& call : ms_session->UI().Calls() )
         if ( call.text == text )
            return true;
      return false;
   }
};

// A tree whose folders refuse to close.
class StuckTree : public wxFolderTree
{
public:
   explicit StuckTree(wxWindow *parent) : wxFolderTree(parent) { }
   // Stands for a folder view that will not let go of its folder, the case in which OnDelete and
   // OnMove have to give up.
   bool OnClose(ZFolder *) override { return false; }
};

} // anonymous namespace

TEST_F(FolderMenu, DeleteRemovesTheMailboxFileAndRemoveKeepsIt)
{
   const std::string dir = MailDirOf(*ms_session);
   ASSERT_TRUE(Exists(dir + "/Gone"));

   ASSERT_TRUE(Select("Gone"));
   ms_session->UI().AnswerYes();
   Command(135);
   EXPECT_TRUE(Asked("Do you really want to delete folder 'Gone' with\n"
                     "all the messages contained in it?"));
   // A deleted folder has to be gone in three places: the mailbox file, the folder entry and the
   // item in the tree.
   EXPECT_FALSE(Exists(dir + "/Gone"));
   EXPECT_FALSE(ZFolder_obj(ZFolder::Get("Gone")));
   EXPECT_FALSE(TreeOf(*ms_session)->GetTreeItemFromName("Gone").IsOk());

   ASSERT_TRUE(Select("Kept"));
   ms_session->UI().AnswerYes();
   // This command removes only the entry; 135 above deletes the mailbox with it. The question is a
   // different one too, and the file must still be there afterwards.
   Command(134);
   EXPECT_TRUE(Asked("Do you really want to remove folder 'Kept'?"));
   EXPECT_EQ(ms_session->UI().Calls().back().box, "ConfirmFolderPhysDelete");
   EXPECT_TRUE(Exists(dir + "/Kept"));
   EXPECT_FALSE(ZFolder_obj(ZFolder::Get("Kept")));
}

TEST_F(FolderMenu, DeletingAFolderWithSubfoldersDeletesTheirMailboxesAsItSays)
{
   const std::string dir = MailDirOf(*ms_session);
   ASSERT_TRUE(Exists(dir + "/Top") && Exists(dir + "/TopSub"));
   ASSERT_TRUE(Select("Top"));
   ms_session->UI().AnswerYes();
   Command(135);
   EXPECT_TRUE(Asked("Do you really want to delete folder 'Top' and all of its\n"
                     "subfolders? All messages contained in them will be permanently lost!"));
   // The subfolder's file is not inside the parent's but next to it, so it does not vanish along
   // with "Top": its mailbox has to be deleted in its own right.
   EXPECT_FALSE(Exists(dir + "/TopSub"));
   EXPECT_FALSE(Exists(dir + "/Top"));
   EXPECT_FALSE(ZFolder_obj(ZFolder::Get("Top/Sub")));
   EXPECT_FALSE(ZFolder_obj(ZFolder::Get("Top")));
}

TEST_F(FolderMenu, DeletingAnEntryWhoseMailboxWeCannotDeleteOnlyRemovesIt)
{
   ASSERT_TRUE(Select("Pop"));
   ms_session->UI().AnswerYes();
   // The same command as for deleting, but the question asked is the one for removing, since only
   // the entry can go.
   Command(135);
   EXPECT_TRUE(Asked("Do you really want to remove folder 'Pop'?"));
   EXPECT_FALSE(ZFolder_obj(ZFolder::Get("Pop")));
}

TEST_F(FolderMenu, RenamingTheMailboxRenamesItOnTheServer)
{
   Dovecot& d = Dovecot::Shared();
   ZFolder_obj folder(ZFolder::Get("RenMe"));
   ASSERT_TRUE(folder);
   wxFolderTree *tree = Main()->GetFolderTree();

   // The second argument is the folder's new name and the third the mailbox's. An empty name
   // leaves the entry as it is, so the path changes while the full name stays "RenMe".
   EXPECT_TRUE(tree->OnRename(folder.Get(), wxString(), "Renamed"));
   EXPECT_EQ(folder->GetPath(), "Renamed");
   EXPECT_EQ(folder->GetFullName(), "RenMe");
   const std::string listed = ImapList(d);
   EXPECT_NE(listed.find("Renamed"), std::string::npos) << listed;
   // The old name can be searched for in the whole list, because "Renamed" does not contain
   // "RenMe".
   EXPECT_EQ(listed.find("RenMe"), std::string::npos) << listed;
   EXPECT_TRUE(ms_session->Logged("Successfully renamed folder 'RenMe'."));

   // a mailbox rename the server refuses changes nothing of the folder
   ZFolder_obj stays(ZFolder::Get("Stays"));
   // "Taken" was put on the server beforehand, so the server refuses the new mailbox name. The
   // folder name "Moved", asked for in the same call, must then not be used either.
   EXPECT_FALSE(tree->OnRename(stays.Get(), "Moved", "Taken"));
   EXPECT_EQ(stays->GetPath(), "Stays");
   EXPECT_EQ(stays->GetFullName(), "Stays");
   EXPECT_TRUE(ZFolder_obj(ZFolder::Get("Stays")));
   EXPECT_TRUE(ms_session->Logged("Failed to rename the folder or mailbox."));
}

TEST_F(FolderMenu, ClearDeletesEveryMessage)
{
   Dovecot& d = Dovecot::Shared();
   ASSERT_TRUE(Select("Clr"));
   ms_session->UI().AnswerYes();
   Command(136);
   EXPECT_TRUE(ms_session->Logged("3 messages were deleted from folder 'Clr'."))
      << ms_session->AllLogged();
   std::string out;
   // Asked of the server and not of the program, whose own count could be out of date.
   d.Doveadm({ "mailbox", "status", "-u", d.User(), "messages", "Clr" }, &out);
   EXPECT_NE(out.find("messages=0"), std::string::npos) << out;
}

TEST_F(FolderMenu, UpdateAsksAfterAFailureAndNoStopsWithTheCountSoFar)
{
   ASSERT_TRUE(Select("Bad"));
   // No answer is set here, so the question gets the session's own reply, and the count below
   // shows that this ends the update.
   Command(141);
   EXPECT_TRUE(Asked("Checking status of the folder \"Bad/b\" failed, do you\n"
                     "want to continue updating the other folders?"))
      << ms_session->AllLogged();
   // Only "Bad/a" counts: "Bad/b" failed and "Bad/c" was not tried any more.
   EXPECT_TRUE(ms_session->Logged("Updated status of 1 folder."));
   EXPECT_EQ(ms_session->UI().Calls().back().box, "ContUpdateAfterError");
}

TEST_F(FolderMenu, AFolderThatDoesNotCloseIsNeitherDeletedNorMoved)
{
   const std::string dir = MailDirOf(*ms_session);
   wxFrame *frame = new wxFrame(Main(), wxID_ANY, "stuck");
   StuckTree *tree = new StuckTree(frame);
   ZFolder_obj folder(ZFolder::Get("Closing"));
   ZFolder_obj root(ZFolder::Get("Dove"));
   ASSERT_TRUE(folder && root);

   // The answer is there in case the deletion asks before it tries to close the folder; even after
   // a yes, the folder must stay.
   ms_session->UI().AnswerYes();
   EXPECT_FALSE(tree->OnDelete(folder.Get(), false));
   EXPECT_TRUE(ms_session->Logged("The folder must be closed before it can be deleted."));
   EXPECT_FALSE(tree->OnMove(folder.Get(), root.Get()));
   EXPECT_TRUE(ms_session->Logged("The folder must be closed before it can be moved."));
   EXPECT_TRUE(Exists(dir + "/Closing"));
   EXPECT_TRUE(ZFolder_obj(ZFolder::Get("Closing")));

   // The tree is deleted by hand and before the frame that is its parent window, which goes only
   // once the session settles.
   delete tree;
   frame->Destroy();
   ms_session->Settle();
}

TEST_F(FolderMenu, DoubleClickOpensTheFolderBesideTheTreeInBold)
{
   wxMainFrame *main = Main();
   wxFolderTreeImpl *tree = TreeOf(*ms_session);
   main->SetSize(0, 0, 900, 600);
   ms_session->Settle();

   wxMenuBar *bar = main->GetMenuBar();
   wxToolBar *tools = main->GetToolBar();
   ASSERT_TRUE(bar && tools);
   // With no folder open, the fourth menu (they are counted from 0) and the tool are disabled. The
   // test follows them through opening and closing.
   EXPECT_FALSE(bar->IsEnabledTop(3));
   EXPECT_FALSE(tools->GetToolEnabled(185));

   ASSERT_TRUE(Select("Dove/INBOX"));
   const wxTreeItemId item = tree->GetTreeItemFromName("Dove/INBOX");
   ms_session->Settle();
   ASSERT_TRUE(PointAtItem(*ms_session, tree, item));
   wxUIActionSimulator().MouseDblClick();
   // Opening logs in to the server and reads the mailbox, so it gets up to 15 seconds. The shown
   // folder's name is the sign that it is done.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return main->GetShownFolderName() == "Dove/INBOX"; },
                                     15000)) << ms_session->AllLogged();
   ms_session->Settle();
   EXPECT_TRUE(tree->IsBold(item));
   EXPECT_EQ(tree->GetOpenFolderName(), "Dove/INBOX");
   EXPECT_TRUE(bar->IsEnabledTop(3));
   EXPECT_TRUE(tools->GetToolEnabled(185));
   ms_session->Screenshot("mainframe-open-inbox", main);

   ZFolder_obj folder(ZFolder::Get("Dove/INBOX"));
   // Opening the folder that is already shown counts as success and only leaves a message.
   EXPECT_TRUE(main->OpenFolder(folder.Get()));
   EXPECT_TRUE(ms_session->Logged("The folder 'Dove/INBOX' is already opened."));

   // closing it here empties the view and takes the bold mark
   EXPECT_TRUE(main->GetFolderTree()->OnClose(folder.Get()));
   ms_session->Settle();
   EXPECT_TRUE(main->GetShownFolderName().empty());
   EXPECT_FALSE(tree->IsBold(item));
   EXPECT_FALSE(bar->IsEnabledTop(3));

   // opened from elsewhere than the tree, as at start-up, it is marked too
   ASSERT_TRUE(main->OpenFolder(folder.Get()));
   EXPECT_TRUE(tree->IsBold(item));
   EXPECT_EQ(tree->GetSelection(), item);
   // Emptying the view directly has to clear the shown name as well, without going through the
   // tree. It also leaves no folder open for the tests that follow.
   main->GetFolderView()->SetFolder(nullptr);
   EXPECT_TRUE(main->GetShownFolderName().empty());
}

TEST_F(FolderMenu, CancelledLoginIsReported)
{
   ZFolder_obj folder(ZFolder::Get("NoPw"));
   ASSERT_TRUE(folder);
   // The entry has no password, so opening asks for one, and this answer cancels the question. The
   // open then fails with a message of its own, and the view stays empty.
   ms_session->UI().AnswerCancel();
   EXPECT_FALSE(Main()->OpenFolder(folder.Get()));
   EXPECT_TRUE(ms_session->Logged("Opening folder 'NoPw' cancelled.")) << ms_session->AllLogged();
   EXPECT_TRUE(Main()->GetShownFolderName().empty());
}

TEST_F(FolderMenu, DefaultIdentityDeletesTheSetting)
{
   Profile *global = zApp->GetProfile();
   global->writeEntry("Identity", "Work");
   wxChoice *ident = dynamic_cast<wxChoice *>(Main()->GetToolBar()->FindControl(4998));
   ASSERT_TRUE(ident);

   // Setting the selection in code sends no event, so the one a user's choice would cause is built
   // by hand, with the same index and text.
   ident->SetSelection(1);
   wxCommandEvent work(wxEVT_CHOICE, 4998);
   work.SetInt(1);
   work.SetString("Work");
   work.SetEventObject(ident);
   ident->ProcessWindowEvent(work);
   EXPECT_EQ(global->readEntry("Identity", wxString()), "Work");

   ident->SetSelection(0);
   wxCommandEvent def(wxEVT_CHOICE, 4998);
   def.SetInt(0);
   def.SetString("Default");
   def.SetEventObject(ident);
   ident->ProcessWindowEvent(def);
   // Reading the value would not be enough here: "Default" has to remove the entry, not store a
   // name or an empty text in it.
   EXPECT_FALSE(global->HasEntry("Identity"));
}

TEST_F(FolderMenu, FolderDialogsAreReachedFromTheMenu)
{
   // each dialog is reached and cancelled
   auto cancelled = [](const char *title, const std::function<void()>& command) {
      // The script has to be in place before the command, as a modal dialog keeps the command from
      // returning until it is closed. Ran then tells whether a dialog with this title came up.
      DialogScript cancel(*ms_session, title,
                          [](AppSession&, wxDialog *dlg) { dlg->EndModal(wxID_CANCEL); });
      command();
      return cancel.Ran();
   };
   ASSERT_TRUE(Select("Stays"));
   EXPECT_TRUE(cancelled("Create a new folder", [] { Command(130); }));
   EXPECT_TRUE(cancelled("Zelmarin: Folder properties", [] { Command(158); }));
   EXPECT_TRUE(cancelled("Zelmarin: Configure filters for 'Stays'", [] { Command(154); }));
   // With the root selected, the command that showed the folder's properties shows the program
   // options.
   ASSERT_TRUE(Select(wxString()));
   // the root's properties are the program options
   EXPECT_TRUE(cancelled("Zelmarin: Program options", [] { Command(158); }));
   EXPECT_TRUE(cancelled("Import existing mail folders", [] { Command(143); }));
}

// "&Import file folders..." makes the files folders of the selected group; with
// a mailbox selected, of the group that holds it: under an IMAP folder they
// would read as its subfolders ("INBOX/INBOX")
TEST_F(FolderMenu, ImportedFileFoldersGoToTheGroupOfTheSelection)
{
   // The parent is the group expected to take the new folders, empty for the top level. The tag
   // goes into the directory and file names, so the rows cannot find each other's folders.
   const struct
   {
      const char *selected, *parent, *tag;
   } cases[] =
   {
      { "Stays", "", "impa" },
      { "Dove/INBOX", "Dove", "impb" },
      { "Dove", "Dove", "impc" },
   };
   wxFolderTreeImpl *tree = TreeOf(*ms_session);
   ASSERT_TRUE(tree);
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.selected);
      const std::string dir = ms_session->File(std::string("import-") + c.tag);
      ASSERT_TRUE(fixture::MakeDirs(dir, 0700));
      for ( const char *n : { "1", "2" } )
         ASSERT_TRUE(fixture::WriteFileMode(dir + "/" + c.tag + n, std::string(), 0600));

      const wxTreeItemId item = tree->GetTreeItemFromName(c.selected);
      ASSERT_TRUE(item.IsOk());
      // The item may be scrolled out of sight or lie in a closed branch, and only a visible item
      // can be pointed at and clicked.
      tree->EnsureVisible(item);
      ms_session->Settle();
      ASSERT_TRUE(PointAtItem(*ms_session, tree, item));
      wxUIActionSimulator sim;
      sim.MouseClick();
      // The command works on the selection, so it must not be sent before the click has reached
      // the tree.
      ASSERT_TRUE(ms_session->WaitUntil([&] { return tree->GetSelection() == item; }));

      ms_session->Dialogs().AnswerDirectory(wxString::FromUTF8(dir));
      Command(144);
      EXPECT_TRUE(ms_session->LoggedAt(wxLOG_Status, wxString::Format(
         "Created 2 folders under '%s'.", *c.parent ? c.parent : "All folders")));
      // For "Dove/INBOX" the files become "Dove/impb1" and "Dove/impb2"; for "Stays", which lies
      // at the top level, plain "impa1" and "impa2".
      const wxString prefix = *c.parent ? wxString(c.parent) + "/" : wxString();
      for ( const char *n : { "1", "2" } )
      {
         const wxString name = wxString(c.tag) + n;
         ZFolder_obj made(ZFolder::Get(prefix + name));
         ASSERT_TRUE(made) << prefix + name;
         EXPECT_EQ(made->GetType(), ZF_FILE);
         EXPECT_EQ(made->GetPath(), wxString::FromUTF8(dir + "/") + name);
         // Where a group itself is selected, it is also the parent, and this lookup would find the
         // folder just made. It makes sense only for the rows where a mailbox is selected.
         if ( wxString(c.selected) != c.parent )
         {
            ZFolder_obj under(ZFolder::Get(wxString(c.selected) + "/" + name));
            EXPECT_FALSE(under);
         }
      }
   }
   ms_session->Screenshot("mainframe-import-file-folders", Main());
}
