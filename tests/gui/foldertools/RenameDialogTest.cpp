// Renaming folders: the rename dialog typed into on an IMAP folder of a
// dovecot whose separator is ".", on file folders and on an IMAP INBOX; the
// one-line box for a folder whose mailbox cannot be renamed; and the tree's
// rename on the server with what the dialog answered.
// before X11's macros
#include "MailFolder.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"

#include "../commonwin/CommonWinTest.h"
#include "FolderToolsTest.h"

#include "gui/foldertree/wxFolderRenameDialog.h"
#include "gui/foldertree/wxFolderTree.h"

#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <memory>

using namespace zmtest;

namespace
{

// Each test puts a folder under "RenTest" or a name of its own, drives the dialog with a script
// and, where the outcome on the server or the disk matters, hands the answers to RenameInTree().
class RenameDialog : public DotDovecotSuite
{
protected:
   // A server that did not start ends the test here, before its body. Clearing the group first
   // matters because MakeImapFolder() returns null for a folder that already exists.
   void SetUp() override
   {
      ASSERT_TRUE(ms_dovecot->Ok()) << ms_dovecot->Error();
      Config()->DeleteGroup("/Profiles/RenTest");
   }
   void TearDown() override { Config()->DeleteGroup("/Profiles/RenTest"); }

   // The caller gets one reference, or null if the tree already has the name; the tests let a
   // ZFolder_obj hold it.
   static ZFolder *ImapFolder(const wxString& name, const wxString& path)
   {
      return MakeImapFolder(*ms_dovecot, name, path);
   }

   // Sets only the path, with no server or login, and creates nothing at that path: a test that
   // needs a real mailbox file has to write it first.
   static ZFolder *OtherFolder(const wxString& name, ZFolderType type, const wxString& path)
   {
      ZFolder *folder = ZFolder::Create(name, type, false);
      if ( folder )
         folder->SetPath(path);
      return folder;
   }

   /// What the folder tree does with the dialog's answer.
   static bool RenameInTree(ZFolder *folder, const wxString& name, const wxString& mbox)
   {
      auto *frame = new wxFrame(nullptr, wxID_ANY, "Rename test");
      bool ok;
      {
         // The tree is on the stack but has the frame as its parent, so the block must end its
         // life before the frame is destroyed.
         wxFolderTree tree(frame);
         ok = tree.OnRename(folder, name, mbox);
      }
      frame->Destroy();
      // Destroying a top level window is deferred by wxWidgets, so the events have to run for the
      // frame to be really gone before the test goes on.
      Session().Settle();
      return ok;
   }

   // The plain listing as doveadm prints it. The result of the command is not looked at, so check
   // for a name that must be there as well as for one that must not: an empty listing would
   // satisfy the latter alone.
   static std::string Mailboxes()
   {
      std::string out;
      ms_dovecot->Doveadm({ "mailbox", "list", "-u", ms_dovecot->User() }, &out);
      return out;
   }
};

// Both fields are found by their window names, which must stay the same as those the dialog gives
// them.
wxTextCtrl *FolderText(wxDialog *dlg) { return FindByName<wxTextCtrl>("folderName", dlg); }
wxTextCtrl *MboxText(wxDialog *dlg) { return FindByName<wxTextCtrl>("mboxName", dlg); }

// the folder name typed over as a person does
void TypeName(AppSession& s, wxTextCtrl *text, const wxString& name)
{
   // Simulated keys go to whatever window has the focus, so typing has to wait until the field
   // really has it.
   text->SetFocus();
   s.WaitUntil([text] { return wxWindow::FindFocus() == text; }, 2000, true);
   wxUIActionSimulator sim;
   // Selecting everything first makes the typed text replace the old name instead of being added
   // to it.
   sim.Char('a', wxMOD_CONTROL);
   s.RunFor(100, true);
   sim.Text(name.utf8_str());
   // Gives the dialog time to handle the keys, so that a caller may read the mailbox field right
   // afterwards.
   s.RunFor(300, true);
}

// the remembered state of the box may be anything: bring it where wanted
void SetSeparately(AppSession& s, wxDialog *dlg, bool on)
{
   auto *box = FindChildOf<wxCheckBox>(dlg);
   ASSERT_TRUE(box);
   // A click toggles the box, so it is made only if the state differs. The check after it catches
   // a click that had no effect, but a failed ASSERT leaves only this helper, not the calling
   // script.
   if ( box->GetValue() != on )
      ClickIn(s, box);
   ASSERT_EQ(box->GetValue(), on);
}

} // anonymous namespace

TEST_F(RenameDialog, MailboxNameFollowsTheNewFolderName)
{
   // Seeded once, as only the first case needs a mailbox on the server. "Lists/Work" here is
   // "Lists.Work" to the folder, the separator being a dot.
   ASSERT_TRUE(ms_dovecot->SeedMbox(ms_dovecot->User(), "Lists/Work", 1));
   struct Case
   {
      const char *what;
      ZFolderType type;
      const char *path, *expect;
   };
   // Only the last part of the path follows the new name: "Lists.Work" is cut at the dot,
   // "/var/mail/x/Work" at the last slash, and "Work" is replaced as a whole.
   const Case cases[] =
   {
      { "IMAP with a dot separator", ZF_IMAP, "Lists.Work", "Lists.Jobs" },
      { "file without directory", ZF_FILE, "Work", "Jobs" },
      { "file in a directory", ZF_FILE, "/var/mail/x/Work", "/var/mail/x/Jobs" },
   };
   for ( const Case& t : cases )
   {
      SCOPED_TRACE(t.what);
      // All the cases use the same tree name, so the entry of the case before has to go first.
      Config()->DeleteGroup("/Profiles/RenTest");
      ZFolder_obj folder(t.type == ZF_IMAP ? ImapFolder("RenTest/Work", t.path)
                                           : OtherFolder("RenTest/Work", t.type, t.path));
      ASSERT_TRUE(folder);
      wxString shown;
      // Starts as true so that a script which never got to the dialog fails the check below
      // instead of passing it.
      bool enabled = true;
      // The script must exist before the dialog is shown: the call below returns only when the
      // dialog is closed, and the script is what closes it.
      DialogScript run(Session(), "Zelmarin: Rename folder 'RenTest/Work'",
                       [&](AppSession& s, wxDialog *dlg) {
         GiveFocus(s, dlg);
         SetSeparately(s, dlg, false);
         ASSERT_TRUE(FolderText(dlg) && MboxText(dlg));
         enabled = MboxText(dlg)->IsEnabled();
         TypeName(s, FolderText(dlg), "Jobs");
         shown = MboxText(dlg)->GetValue();
         Shot(s, "rename-dialog", dlg);
         ClickButton(s, dlg, wxID_OK);
      });
      wxString name, mbox;
      EXPECT_TRUE(ShowFolderRenameDialog(folder.Get(), &name, &mbox, nullptr));
      EXPECT_TRUE(run.Ran());
      EXPECT_FALSE(enabled);
      EXPECT_EQ(shown, t.expect);
      EXPECT_EQ(name, "Jobs");
      EXPECT_EQ(mbox, t.expect);

      // The file cases stop at the dialog's answers, as there are no files behind their paths.
      if ( t.type == ZF_IMAP )
      {
         // the tree renames the mailbox on the server and the folder's path
         EXPECT_TRUE(RenameInTree(folder.Get(), name, mbox));
         const std::string boxes = Mailboxes();
         EXPECT_NE(boxes.find("Lists.Jobs"), std::string::npos) << boxes;
         EXPECT_EQ(boxes.find("Lists.Work"), std::string::npos) << boxes;
         EXPECT_EQ(folder->GetPath(), "Lists.Jobs");
         // The path is checked in the stored entry too, not only in the folder object.
         Profile *profile = folder->GetProfile();
         EXPECT_EQ(profile->readEntry("Path", wxString()), "Lists.Jobs");
         profile->DecRef();
      }
   }
}

TEST_F(RenameDialog, OkUnchangedIsFalseAndAMailboxAloneLeavesTheTreeName)
{
   ZFolder_obj folder(OtherFolder("RenTest/Box", ZF_FILE, "/var/mail/x/Box"));
   ASSERT_TRUE(folder);
   const char *const title = "Zelmarin: Rename folder 'RenTest/Box'";

   DialogScript same(Session(), title, [&](AppSession& s, wxDialog *dlg) {
      GiveFocus(s, dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   wxString name, mbox;
   // OK with nothing changed counts as no rename, so a caller need not compare the names itself.
   EXPECT_FALSE(ShowFolderRenameDialog(folder.Get(), &name, &mbox, nullptr));
   EXPECT_TRUE(same.Ran());

   // set apart: the mailbox alone changes, the tree name stays
   DialogScript apart(Session(), title, [&](AppSession& s, wxDialog *dlg) {
      GiveFocus(s, dlg);
      SetSeparately(s, dlg, true);
      EXPECT_TRUE(MboxText(dlg)->IsEnabled());
      // The mailbox is typed before the folder name on purpose: if the name still drove it, typing
      // "Box" would overwrite "/var/mail/y/Other".
      TypeName(s, MboxText(dlg), "/var/mail/y/Other");
      // the folder name no longer drives the mailbox
      TypeName(s, FolderText(dlg), "Box");
      EXPECT_EQ(MboxText(dlg)->GetValue(), "/var/mail/y/Other");
      Shot(s, "rename-dialog-separately", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ShowFolderRenameDialog(folder.Get(), &name, &mbox, nullptr));
   EXPECT_TRUE(apart.Ran());
   // An empty name stands for an unchanged one: "Box" was typed again, which is what the folder is
   // called already.
   EXPECT_EQ(name, "");
   EXPECT_EQ(mbox, "/var/mail/y/Other");

   // Cancel: nothing
   DialogScript cancel(Session(), title, [&](AppSession& s, wxDialog *dlg) {
      GiveFocus(s, dlg);
      TypeName(s, FolderText(dlg), "Gone");
      ClickButton(s, dlg, wxID_CANCEL);
   });
   EXPECT_FALSE(ShowFolderRenameDialog(folder.Get(), &name, &mbox, nullptr));
   EXPECT_TRUE(cancel.Ran());
}

TEST_F(RenameDialog, ImapInboxInAnyCaseKeepsItsMailbox)
{
   for ( const char *treeName : { "inbox", "InBox" } )
   {
      SCOPED_TRACE(treeName);
      // These folders are at the top of the tree, out of reach of the clean-up in SetUp() and
      // TearDown().
      Config()->DeleteGroup(wxString("/Profiles/") + treeName);
      ZFolder_obj folder(ImapFolder(treeName, "INBOX"));
      ASSERT_TRUE(folder);
      bool boxEnabled = true;
      wxString shown;
      DialogScript run(Session(), wxString::Format("Zelmarin: Rename folder '%s'", treeName),
                       [&](AppSession& s, wxDialog *dlg) {
         GiveFocus(s, dlg);
         // With this mailbox the check box itself is disabled, which is why SetSeparately() is not
         // used here.
         boxEnabled = FindChildOf<wxCheckBox>(dlg)->IsEnabled();
         TypeName(s, FolderText(dlg), "Mail");
         shown = MboxText(dlg)->GetValue();
         EXPECT_FALSE(MboxText(dlg)->IsEnabled());
         Shot(s, "rename-dialog-inbox", dlg);
         ClickButton(s, dlg, wxID_OK);
      });
      wxString name, mbox;
      EXPECT_TRUE(ShowFolderRenameDialog(folder.Get(), &name, &mbox, nullptr));
      EXPECT_TRUE(run.Ran());
      EXPECT_FALSE(boxEnabled);
      // Read after "Mail" was typed, so the field did not follow the folder name.
      EXPECT_EQ(shown, "INBOX");
      EXPECT_EQ(name, "Mail");

      // the tree renames the entry but no mailbox: the INBOX is still there
      EXPECT_TRUE(RenameInTree(folder.Get(), name, mbox));
      EXPECT_EQ(folder->GetPath(), "INBOX");
      EXPECT_EQ(folder->GetFullName(), "Mail");
      // Both rounds rename to "Mail", so the first must free the name for the second.
      Config()->DeleteGroup("/Profiles/Mail");
   }
}

TEST_F(RenameDialog, FoldersWithoutRenamableMailboxGetTheOneLineBox)
{
   struct Case
   {
      const char *what;
      ZFolderType type;
      bool withMbox;
   };
   // The first two are refused a mailbox field for their type, though one is asked for; the last
   // is of a type that has one, but the caller passes no place for the answer.
   const Case cases[] =
   {
      { "POP3", ZF_POP, true },
      { "group", ZF_GROUP, true },
      { "file, no mailbox asked for", ZF_FILE, false },
   };
   for ( const Case& t : cases )
   {
      SCOPED_TRACE(t.what);
      Config()->DeleteGroup("/Profiles/RenTest");
      ZFolder_obj folder(OtherFolder("RenTest/Pop", t.type, "INBOX"));
      ASSERT_TRUE(folder);
      wxString initial;
      // The title has no program name in front, unlike that of the full dialog, so the script also
      // tells which of the two was shown.
      DialogScript run(Session(), "Rename folder 'RenTest/Pop'",
                       [&](AppSession& s, wxDialog *dlg) {
         auto *text = FindChildOf<wxTextCtrl>(dlg);
         ASSERT_TRUE(text);
         GiveFocus(s, text);
         initial = text->GetValue();
         TypeName(s, text, "Mine");
         Shot(s, "rename-one-line", dlg);
         ClickButton(s, dlg, wxID_OK);
      });
      // A marker value: it shows that the one-line box leaves the caller's mailbox string alone
      // instead of emptying it.
      wxString name, mbox = "untouched";
      EXPECT_TRUE(ShowFolderRenameDialog(folder.Get(), &name, t.withMbox ? &mbox : nullptr,
                                         nullptr));
      EXPECT_TRUE(run.Ran());
      // Only the last part of "RenTest/Pop" is offered for editing, without its parent.
      EXPECT_EQ(initial, "Pop");
      EXPECT_EQ(name, "Mine");
      EXPECT_EQ(mbox, "untouched");
   }

   // Forgets earlier asserts, so that the one counted below can only come from the call without a
   // name. No script is set up, as that call must return before showing anything.
   ClearAsserts();
   Config()->DeleteGroup("/Profiles/RenTest");
   ZFolder_obj folder(OtherFolder("RenTest/Pop", ZF_POP, "INBOX"));
   EXPECT_FALSE(ShowFolderRenameDialog(folder.Get(), nullptr, nullptr, nullptr));
   const std::vector<AssertReport> asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "invalid parameter in ShowFolderRenameDialog");
}

// A file folder of a relative path, renamed through the dialog while the
// working directory is elsewhere than the home directory: the renamed folder
// opens the moved file with its message. A rename that leaves the folder
// without its mailbox (here the tree name is taken) puts the file back.
TEST_F(RenameDialog, LocalFileFolderKeepsItsMessagesWhereverTheProgramRuns)
{
   Config()->DeleteGroup("/Profiles/CwdTest");
   Config()->DeleteGroup("/Profiles/CwdTaken");
   ScratchDir elsewhere("cwd");
   const wxString oldCwd = wxGetCwd();
   ASSERT_TRUE(wxSetWorkingDirectory(elsewhere.Path()));
   // Goes back in a destructor, so a failed ASSERT does not leave later tests in the wrong
   // directory. Being declared after the scratch directory, it runs before that one is destroyed.
   struct RestoreCwd
   {
      wxString dir;
      ~RestoreCwd() { wxSetWorkingDirectory(dir); }
   } restore{ oldCwd };

   // relative names are found in the program's directory below the home
   Profile *global = zApp->GetProfile();
   const wxString folderDir = wxGetHomeDir() + "/.zelmarin";
   wxMkdir(folderDir, 0700);
   global->writeEntry("FolderDir", folderDir);
   struct RestoreFolderDir
   {
      Profile *p;
      ~RestoreFolderDir() { p->DeleteEntry("FolderDir"); }
   } restoreDir{ global };
   // Expanded only now, since the result depends on the "FolderDir" entry just written: "cwdbox"
   // becomes that directory plus "/cwdbox".
   const std::string oldFile = strutil_expandfoldername("cwdbox", ZF_FILE).ToStdString();
   const std::string newFile = strutil_expandfoldername("CwdRenamed", ZF_FILE).ToStdString();
   ASSERT_EQ(oldFile, (folderDir + "/cwdbox").ToStdString());
   ASSERT_TRUE(WriteFile(oldFile, "From a@example.test Mon Dec 28 07:00:00 2026\n"
                                  "From: a@example.test\nSubject: kept\n\nbody\n\n"));
   ZFolder_obj folder(OtherFolder("CwdTest", ZF_FILE, "cwdbox"));
   ASSERT_TRUE(folder);

   DialogScript run(Session(), "Zelmarin: Rename folder 'CwdTest'",
                    [&](AppSession& s, wxDialog *dlg) {
      GiveFocus(s, dlg);
      SetSeparately(s, dlg, false);
      TypeName(s, FolderText(dlg), "CwdRenamed");
      Shot(s, "rename-local-relative", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   wxString name, mbox;
   ASSERT_TRUE(ShowFolderRenameDialog(folder.Get(), &name, &mbox, nullptr));
   // The whole relative path is replaced, even though "cwdbox" did not match the old tree name
   // "CwdTest".
   EXPECT_EQ(mbox, "CwdRenamed");
   ASSERT_TRUE(RenameInTree(folder.Get(), name, mbox));
   EXPECT_EQ(folder->GetFullName(), "CwdRenamed");
   EXPECT_EQ(folder->GetPath(), "CwdRenamed");
   EXPECT_TRUE(wxFileExists(newFile)) << newFile;
   EXPECT_FALSE(wxFileExists(oldFile));
   // A rename that took the relative name from the working directory would have put the file here.
   EXPECT_FALSE(wxFileExists(elsewhere.File("CwdRenamed")));
   {
      MailFolder *mf = MailFolder::OpenFolder(folder.Get());
      ASSERT_TRUE(mf);
      EXPECT_EQ(mf->GetMessageCount(), 1u);
      mf->DecRef();
      MailFolder::CloseFolder(folder.Get(), false);
   }

   // the tree name is taken: the mailbox goes back under its old name
   ZFolder_obj taken(OtherFolder("CwdTaken", ZF_FILE, "other"));
   ASSERT_TRUE(taken);
   // The mailbox name "CwdMoved" is free and only the tree name is taken, so the refusal comes
   // from the tree and the file must end up where it was.
   EXPECT_FALSE(RenameInTree(folder.Get(), "CwdTaken", "CwdMoved"));
   EXPECT_EQ(folder->GetPath(), "CwdRenamed");
   EXPECT_TRUE(wxFileExists(newFile));
   EXPECT_FALSE(wxFileExists(strutil_expandfoldername("CwdMoved", ZF_FILE)));
   // The entry is now stored under its new name, and the fixture clears only "RenTest", so the
   // test removes its own groups and file.
   Config()->DeleteGroup("/Profiles/CwdRenamed");
   Config()->DeleteGroup("/Profiles/CwdTaken");
   wxRemoveFile(newFile);
}
