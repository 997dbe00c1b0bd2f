// The folder create and properties dialogs under real typing and clicks: the
// name and the path keeping step, the refusals, and what a save writes into
// the configuration file, compared before and after.
#include "FolderDialogTestUtil.h"

#include "AllConfigSources.h"
#include "FixtureUtil.h"
#include "MailFolder.h"

#include <wx/checkbox.h>
#include <wx/choice.h>

using namespace zmtest;

namespace
{

// One session and one configuration serve the whole suite, so what a test saves is there for the
// tests after it: Work/Old is edited by two of them. Each test therefore writes LastFolderType
// itself where it relies on it after the first create tests, and compares the file before and
// after instead of expecting fixed contents.
class FolderDialog : public SessionSuite
{
protected:
   static void SetUpTestSuite()
   {
      StartSession([](AppSession& s)
      {
         ConfigFixture& c = s.Config();
         c.Inbox();
         // The first test opens the create dialog without choosing a type and expects a file
         // folder to be shown.
         c.SetGlobal("LastFolderType", long(ZF_FILE));
         const std::string dir = s.File("home") + "/Mail";
         c.MboxTree(dir, { "Taken", "Box", "Flags" });
         // SavesKeepWhatThePageDoesNotShow expects this 1 as the selected index of the format
         // choice and again in the entry after a save.
         c.Set("/Profiles/Box", "MailboxFileFormat", 1L);
         // Two bits on top of the type, looked for again after a save of the dialog.
         c.Set("/Profiles/Flags", "Type", long(ZF_FILE | 0x80000 | 0x800000));
         // a group of IMAP folders holding their server and login
         c.Set("/Profiles/Work", "Type", long(ZF_GROUP));
         // Work/Jobs is created below this group and must show these values in its dialog without
         // storing them again, so they have to sit in the group and not in the test.
         c.Set("/Profiles/Work", "Imap4Host", "imap.example.org");
         c.Set("/Profiles/Work", "Login", "joe");
         c.Set("/Profiles/Work", "Password", std::string(strutil_encrypt("pw").utf8_str()));
         c.ImapFolder("Work/Old", "imap.example.org", "Old", "joe", "pw");
         c.Set("/Profiles/Empty", "Type", long(ZF_GROUP));
         c.SetGlobal("ReturnAddress", "me@mail.example.org");
      });
   }

   // ConfigLines flushes the profiles and then parses the file afresh, so a comparison of two
   // results sees what reached the disk, not what the running program holds in memory.
   static std::set<std::string> Lines() { return ConfigLines(ms_session->Config().Path()); }
   // Gives -1 when the folder has no Type entry, which the tests take as the sign that it was
   // never created.
   static long TypeOf(const wxString& folder)
   {
      return wxConfigBase::Get()->ReadLong("/Profiles/" + folder + "/Type", -1);
   }
};

} // anonymous namespace

TEST_F(FolderDialog, NameAndFilePathFollowEachOtherUntilTyped)
{
   bool ran = false;
   ZFolder *made = RunCreateDialog(*ms_session, wxString(), [](AppSession& s, wxDialog *dlg) {
      wxFolderPropertiesPage *page = AccessOf(dlg);
      wxTextCtrl *name = NameOf(dlg);
      // A failed ASSERT leaves only this script, not the test: the checks after RunCreateDialog
      // are still made.
      ASSERT_TRUE(page && name);
      EXPECT_EQ(page->GetShownType(), ZF_FILE);
      EXPECT_TRUE(OkEnabled(s, dlg, false));

      // the name drives the file name
      ASSERT_TRUE(TypeInto(s, name, "Notes"));
      EXPECT_EQ(page->GetPathCtrl()->GetValue(), "Notes");
      EXPECT_TRUE(OkEnabled(s, dlg, true));
      Shot(s, "folderdlg-create-access", dlg);

      // an empty path keeps OK disabled
      ASSERT_TRUE(TypeInto(s, page->GetPathCtrl(), ""));
      EXPECT_TRUE(OkEnabled(s, dlg, false));

      // typed in the path: the name no longer drives it, nor it the name
      ASSERT_TRUE(TypeInto(s, page->GetPathCtrl(), "/tmp/other.mbox"));
      EXPECT_EQ(name->GetValue(), "Notes");
      ASSERT_TRUE(TypeInto(s, name, "Memo"));
      EXPECT_EQ(page->GetPathCtrl()->GetValue(), "/tmp/other.mbox");

      // an empty name keeps OK disabled
      ASSERT_TRUE(TypeInto(s, name, ""));
      EXPECT_TRUE(OkEnabled(s, dlg, false));
   }, &ran);
   EXPECT_TRUE(ran);
   EXPECT_EQ(made, nullptr);
   SafeDecRef(made);
   // The name box held Memo before it was emptied, so a folder saved along the way would show up
   // under that name.
   EXPECT_EQ(TypeOf("Memo"), -1);
}

// Both dialogs are opened because each builds its own layout. Only RunPropertiesDialog checks by
// itself that its script ran; RunCreateDialog reports that through its last argument, which is not
// used here.
TEST_F(FolderDialog, EveryWindowNamedInTheLayoutKnowsOfIt)
{
   // a window named by another's layout and not told of it leaves that layout
   // dangling when the dialog is destroyed: a crash, now and then
   ZFolder *made = RunCreateDialog(*ms_session, wxString(), [](AppSession&, wxDialog *dlg) {
      EXPECT_EQ(UntoldConstraints(dlg), "");
   });
   SafeDecRef(made);
   // cancelled: only the layout is looked at
   RunPropertiesDialog(*ms_session, "Taken", [](AppSession&, wxDialog *dlg) {
      EXPECT_EQ(UntoldConstraints(dlg), "");
   });
}

// The opposite direction to the name driving the path: directory and extension are dropped, so
// /var/tmp/Archive.mbox gives Archive. It works because nothing was typed in the name box before;
// a typed name stays as it is.
TEST_F(FolderDialog, PathTypedFirstGivesTheName)
{
   ZFolder *made = RunCreateDialog(*ms_session, wxString(), [](AppSession& s, wxDialog *dlg) {
      wxFolderPropertiesPage *page = AccessOf(dlg);
      ASSERT_TRUE(page);
      ASSERT_TRUE(TypeInto(s, page->GetPathCtrl(), "/var/tmp/Archive.mbox"));
      EXPECT_EQ(NameOf(dlg)->GetValue(), "Archive");
   });
   SafeDecRef(made);
}

TEST_F(FolderDialog, RefusedNamesKeepTheDialogOpenAsTyped)
{
   struct Case
   {
      // The texts are UTF-8 and go through FromUTF8 before they are compared. An empty parent
      // leaves the dialog's parent box untouched.
      const char *name, *parent, *error;
   };
   // The three cases fail on the name's letters, on a parent that is not there and on a name in
   // use. A hex escape in a literal takes every hex digit that follows it, so a name with a letter
   // from a to f right after \xbc would have to be split into two literals.
   const Case cases[] =
   {
      { "B\xc3\xbcro", "",
        "Sorry, international characters (like '\xc3\xbc') are not supported in the mailbox "
        "folder names, please don't use them." },
      { "Fine", "NoSuchParent",
        "Folder 'NoSuchParent' specified as the parent for the new folder doesn't exist. "
        "Please choose an existing folder as parent or leave it blank." },
      { "Taken", "",
        "Cannot create subfolder 'Taken': folder with this name already exists." },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.name);
      const std::set<std::string> before = Lines();
      ZFolder *made = RunCreateDialog(*ms_session, wxString(),
                                      [&](AppSession& s, wxDialog *dlg) {
         const wxString name = wxString::FromUTF8(c.name);
         if ( name.IsAscii() )
         {
            ASSERT_TRUE(TypeInto(s, NameOf(dlg), name));
         }
         else
         {
            // the input simulator types no letter outside ASCII
            ASSERT_TRUE(TypeInto(s, NameOf(dlg), "B"));
            // SetValue sends a text event just as typing does, so the dialog hears of the complete
            // name.
            NameOf(dlg)->SetValue(name);
         }
         if ( *c.parent )
         {
            ASSERT_TRUE(TypeInto(s, dynamic_cast<wxFolderBaseDialog *>(dlg)->GetParentCtrl(),
                                 c.parent));
         }
         // OK is enabled even for these names: the dialog looks for an empty field while typing,
         // and the refusals come only when OK is pressed.
         ASSERT_TRUE(OkEnabled(s, dlg, true));
         ClickButton(s, dlg, wxID_OK);
         // Gives the click time to take effect. Without the wait the dialog could still be modal
         // merely because the click had not been handled.
         s.RunFor(300, true);
         EXPECT_TRUE(dlg->IsModal());
         EXPECT_EQ(NameOf(dlg)->GetValue(), wxString::FromUTF8(c.name));
         EXPECT_TRUE(s.Logged(wxString::FromUTF8(c.error))) << s.AllLogged();
      });
      EXPECT_EQ(made, nullptr);
      // The check above does not end the test, so a folder made against expectation still has its
      // reference released here.
      SafeDecRef(made);
      // Added reports new and changed lines only; a line that vanished from the file would not be
      // noticed here.
      EXPECT_EQ(Joined(Added(before, Lines())), "");
   }
}

TEST_F(FolderDialog, NewFolderUnderAGroupStoresOnlyWhatDiffers)
{
   // The file type has to be on disk in the first snapshot. If the entry already held the IMAP
   // type there, LastFolderType=3 would not count as added and the list below would not match.
   wxConfigBase::Get()->Write("/Profiles/LastFolderType", long(ZF_FILE));
   const std::set<std::string> before = Lines();
   // the type a group's subfolder starts from
   wxConfigBase::Get()->Write("/Profiles/LastFolderType", long(ZF_IMAP));
   ZFolder *made = RunCreateDialog(*ms_session, "Work", [](AppSession& s, wxDialog *dlg) {
      wxFolderPropertiesPage *page = AccessOf(dlg);
      ASSERT_TRUE(page);
      EXPECT_EQ(page->GetShownType(), ZF_IMAP);
      // Server and login come from the Work group, as the new folder has no entries of its own
      // yet.
      EXPECT_EQ(page->GetServerCtrl()->GetValue(), "imap.example.org");
      EXPECT_EQ(page->GetUserCtrl()->GetValue(), "joe");
      ASSERT_TRUE(TypeInto(s, NameOf(dlg), "Jobs"));
      EXPECT_EQ(page->GetMailboxCtrl()->GetValue(), "Jobs");
      ASSERT_TRUE(TypeInto(s, page->GetCommentCtrl(), "job offers"));
      ASSERT_TRUE(OkEnabled(s, dlg, true));
      ClickButton(s, dlg, wxID_OK);
   });
   ASSERT_TRUE(made);
   EXPECT_EQ(made->GetFullName(), "Work/Jobs");
   made->DecRef();

   const std::set<std::string> added = Added(before, Lines());
   // Imap4Host, Login and Password are absent because they equal what Work/Jobs inherits from
   // Work. Both sides are sorted sets, so the order in which the expected lines are written does
   // not matter.
   EXPECT_EQ(Joined(added),
             Joined({ "/Profiles/LastFolderType=3",
                      "/Profiles/Work/Jobs/Comment=job offers",
                      "/Profiles/Work/Jobs/Path=Jobs",
                      "/Profiles/Work/Jobs/TryCreate=1",
                      "/Profiles/Work/Jobs/Type=3" }));
   // The entry is shared by the whole suite, so it goes back to the value the suite started with.
   wxConfigBase::Get()->Write("/Profiles/LastFolderType", long(ZF_FILE));
}

// The save of the comment has to come first: once the server has been changed, the flag is in the
// same Type entry and the check for 0 would fail.
TEST_F(FolderDialog, EditingMarksChangedAccessOnly)
{
   const wxString type = "/Profiles/Work/Old/Type";

   // only the comment: the folder is not marked as changed
   EXPECT_TRUE(RunPropertiesDialog(*ms_session, "Work/Old", [](AppSession& s, wxDialog *dlg) {
      Shot(s, "folderdlg-properties-imap", dlg);
      ASSERT_TRUE(TypeInto(s, AccessOf(dlg)->GetCommentCtrl(), "kept"));
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_EQ(wxConfigBase::Get()->Read("/Profiles/Work/Old/Comment", wxString()), "kept");
   EXPECT_EQ(wxConfigBase::Get()->ReadLong(type, 0) & ZF_FLAG_CHANGED, 0);

   // the server and the password: marked, the password never in the clear
   EXPECT_TRUE(RunPropertiesDialog(*ms_session, "Work/Old", [](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(TypeInto(s, AccessOf(dlg)->GetServerCtrl(), "imap2.example.org"));
      ASSERT_TRUE(TypeInto(s, AccessOf(dlg)->GetPasswordCtrl(), "n3w secret"));
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_EQ(wxConfigBase::Get()->ReadLong(type, 0) & ZF_FLAG_CHANGED, ZF_FLAG_CHANGED);
   EXPECT_EQ(wxConfigBase::Get()->Read("/Profiles/Work/Old/Imap4Host", wxString()),
             "imap2.example.org");
   const wxString stored = wxConfigBase::Get()->Read("/Profiles/Work/Old/Password", wxString());
   EXPECT_EQ(strutil_decrypt(stored), "n3w secret");
   // Searches every line of the file, so the plain password would be found under any key, not just
   // under Password.
   EXPECT_EQ(Joined(Lines()).find("n3w secret"), std::string::npos);
}

TEST_F(FolderDialog, LoginQuestionsAndAnonymousAccess)
{
   // an empty login asks; No keeps the dialog open and stores nothing
   ms_session->UI().ClearCalls();
   ms_session->UI().AnswerNo();
   // Taken before the dialog opens, so that a login emptied in spite of the No would show up as a
   // changed line.
   const std::set<std::string> before = Lines();
   RunPropertiesDialog(*ms_session, "Work/Old", [](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(TypeInto(s, AccessOf(dlg)->GetUserCtrl(), ""));
      ClickButton(s, dlg, wxID_OK);
      s.RunFor(300, true);
      EXPECT_TRUE(dlg->IsModal());
   });
   // Must stop the test when no question was asked, since front() on an empty list is undefined.
   ASSERT_FALSE(ms_session->UI().Calls().empty());
   EXPECT_EQ(ms_session->UI().Calls().front().box, "AskLogin");
   EXPECT_TRUE(ms_session->UI().Calls().front().text.Contains(
      "You have not specified a login name for this folder, although it requires one."));
   EXPECT_EQ(Joined(Added(before, Lines())), "");

   // "anonymous" needs no password and sets the flag without asking
   ms_session->UI().ClearCalls();
   RunPropertiesDialog(*ms_session, "Work/Old", [](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(TypeInto(s, AccessOf(dlg)->GetUserCtrl(), "anonymous"));
      ASSERT_TRUE(TypeInto(s, AccessOf(dlg)->GetPasswordCtrl(), ""));
      ClickButton(s, dlg, wxID_OK);
   });
   // The record was cleared before this dialog; otherwise the login question of the first half
   // would still be in it.
   EXPECT_TRUE(ms_session->UI().Calls().empty());
   EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Profiles/Work/Old/Type", 0) & ZF_FLAG_ANONYMOUS,
             ZF_FLAG_ANONYMOUS);
}

TEST_F(FolderDialog, SavesKeepWhatThePageDoesNotShow)
{
   // the stored format is shown, so a save of the comment keeps it
   EXPECT_TRUE(RunPropertiesDialog(*ms_session, "Box", [](AppSession& s, wxDialog *dlg) {
      wxFolderPropertiesPage *page = AccessOf(dlg);
      EXPECT_EQ(page->GetSubtypeChoice()->GetSelection(), 1);
      EXPECT_FALSE(page->GetSubtypeChoice()->IsEnabled());
      ASSERT_TRUE(TypeInto(s, page->GetCommentCtrl(), "mbox"));
      ClickButton(s, dlg, wxID_OK);
   }));
   // The default of -1 makes a lost entry fail too, instead of passing for a format.
   EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Profiles/Box/MailboxFileFormat", -1), 1);

   // flags the page knows nothing of survive a save
   EXPECT_TRUE(RunPropertiesDialog(*ms_session, "Flags", [](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(ClickCheck(s, AccessOf(dlg)->GetHiddenCheck(), true));
      ClickButton(s, dlg, wxID_OK);
   }));
   // The whole value is compared without a mask, so a bit that was lost and one that was added
   // both fail.
   EXPECT_EQ(TypeOf("Flags"), long(ZF_FILE | 0x80000 | 0x800000 | ZF_FLAG_HIDDEN));
}

TEST_F(FolderDialog, AGroupServerLeavesTheSenderDomainAlone)
{
   EXPECT_TRUE(RunPropertiesDialog(*ms_session, "Empty", [](AppSession& s, wxDialog *dlg) {
      Shot(s, "folderdlg-properties-group", dlg);
      ASSERT_TRUE(TypeInto(s, AccessOf(dlg)->GetServerCtrl(), "srv.example.net"));
      ClickButton(s, dlg, wxID_OK);
   }));
   // A group has no protocol of its own, so the one server typed is stored under the key of each
   // of the three.
   for ( const char *key : { "Pop3Host", "Imap4Host", "NewsHost" } )
      EXPECT_EQ(wxConfigBase::Get()->Read(wxString("/Profiles/Empty/") + key, wxString()),
                "srv.example.net") << key;
   EXPECT_FALSE(wxConfigBase::Get()->HasEntry("/Profiles/Empty/HostName"));

   // A folder below the group inherits from it, so a domain derived from srv.example.net would
   // show in its HostName option. It must equal the application's own value instead.
   ZFolder_obj child(ZFolder::Create("Empty/Below", ZF_FILE, false));
   ASSERT_TRUE(child);
   Profile *profile = child->GetProfile();
   EXPECT_EQ(GetOptionValue(profile, ZOPT_HostName).GetText(),
             GetOptionValue(zApp->GetProfile(), ZOPT_HostName).GetText());
   profile->DecRef();
}

TEST_F(FolderDialog, AFileFolderNamedInboxIsTheInbox)
{
   // a group's subfolder starts from the type created last
   wxConfigBase::Get()->Write("/Profiles/LastFolderType", long(ZF_FILE));
   ZFolder *made = RunCreateDialog(*ms_session, "Empty", [](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(TypeInto(s, NameOf(dlg), "INBOX"));
      ASSERT_TRUE(OkEnabled(s, dlg, true));
      ClickButton(s, dlg, wxID_OK);
   });
   ASSERT_TRUE(made);
   made->DecRef();
   // The mask leaves the low byte, which holds the type, and drops flags stored above it.
   EXPECT_EQ(TypeOf("Empty/INBOX") & 0xff, long(ZF_INBOX));
   // The type remembered is the one the folder ended up with, not the file type the dialog started
   // from.
   EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Profiles/LastFolderType", -1), long(ZF_INBOX));
}

TEST_F(FolderDialog, EveryPageOfTheNotebookIsTheFolders)
{
   const char *const titles[] =
   {
      "Access", "Identity", "Network", "New Mail", "Compose", "Reply", "Folders",
      "Message View", "Folder View", "Folder Tree", "Addresses", "Helpers", "Python"
   };
   RunPropertiesDialog(*ms_session, "Box", [&](AppSession& s, wxDialog *dlg) {
      wxBookCtrlBase *book = BookOf(dlg);
      ASSERT_TRUE(book);
      // The loop uses the same index for titles and pages, so a different number of pages must end
      // the script before a page is asked for that does not exist.
      ASSERT_EQ(book->GetPageCount(), WXSIZEOF(titles));
      for ( size_t n = 0; n < WXSIZEOF(titles); n++ )
      {
         SCOPED_TRACE(titles[n]);
         EXPECT_EQ(book->GetPageText(n), titles[n]);
         ASSERT_TRUE(ShowPageByClick(s, book, (int)n));
         Shot(s, "folderdlg-page-" + std::to_string(n), dlg);
         // the option pages edit the folder's own profile
         if ( auto *page = PageOf(dlg, (int)n) )
         {
            // Reached only for pages on which PageOf finds an option page; the others are just
            // clicked, compared by title and pictured.
            EXPECT_EQ(page->GetFolderName(), "Box");
         }
      }
      ClickButton(s, dlg, wxID_CANCEL);
   });
}

// With a second configuration source chosen under "Save changes to:", the new
// folder's settings are written there and not into the main file.
TEST(FolderDialogSources, NewFolderIsWrittenToTheChosenSource)
{
   // Has a session of its own because the second source must be in the configuration before the
   // program starts.
   AppSession session;
   Watchdog guard{60000};
   const std::string extra = session.File("extra.conf");
   // The file starts out empty, so the settings found in it at the end were written by this run.
   fixture::WriteFileMode(extra, "", 0600);
   ConfigFixture& c = session.Config();
   c.Inbox();
   c.SetGlobal("LastFolderType", long(ZF_FILE));
   c.Set("/Configs/Extra", "Type", "file");
   c.Set("/Configs/Extra", "FileName", extra);
   ASSERT_TRUE(session.Start()) << session.AllLogged();
   // The main file and Extra.
   ASSERT_EQ(AllConfigSources::Get()->GetSourceCount(), 2u);

   ZFolder *made = RunCreateDialog(session, wxString(), [](AppSession& s, wxDialog *dlg) {
      wxChoice *sources = nullptr;
      // The choice is recognised by the label just before it among its siblings, so the label must
      // be created right before the choice and keep its text, the ampersand included.
      for ( wxWindow *w : dlg->GetChildren().front()->GetChildren() )
      {
         auto *choice = dynamic_cast<wxChoice *>(w);
         if ( choice && choice->GetPrevSibling() &&
              choice->GetPrevSibling()->GetLabel() == "&Save changes to:" )
            sources = choice;
      }
      ASSERT_TRUE(sources);
      ASSERT_TRUE(TypeInto(s, NameOf(dlg), "Sourced"));
      // One step down, from the main file at index 0 to Extra at index 1.
      ASSERT_TRUE(StepSelection(s, sources, 1, WXK_DOWN));
      Shot(s, "folderdlg-create-two-sources", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   ASSERT_TRUE(made) << session.AllLogged();
   made->DecRef();

   // Both files are read directly here, one by one, because the running configuration merges them
   // and could not tell which of them holds the entry.
   EXPECT_EQ(GroupEntries(extra, "/Profiles/Sourced")["Path"], "Sourced");
   EXPECT_EQ(GroupEntries(c.Path(), "/Profiles/Sourced").count("Path"), 0u);
   // the folder is there, read through both sources
   EXPECT_EQ(wxConfigBase::Get()->Read("/Profiles/Sourced/Path", wxString()), "Sourced");
   EXPECT_EQ(session.Close(), 0);
}
