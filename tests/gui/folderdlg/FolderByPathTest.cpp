// A folder named by its full path, as the filters ask for one: below an IMAP
// folder it is made at once and the mailbox appears on the server when it is
// first opened; anywhere else the user is asked through the usual road.
#include "FolderDialogTestUtil.h"

#include "MailFolder.h"
#include "gui/foldertree/wxFolderTree.h"
#include "gui/frame/wxMainFrame.h"

using namespace zmtest;

namespace
{

class FolderByPath : public SessionSuite
{
protected:
   static void SetUpTestSuite()
   {
      Dovecot& d = Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.SeedMbox(d.User(), "Lists/Old", 1));
      StartSession([](AppSession& s)
      {
         Dovecot& dove = Dovecot::Shared();
         s.Config().Inbox();
         // the parent's path as the folder tree stores a directory of mailboxes
         s.Config().ImapFolder("Mail", dove.Host() + ":" + std::to_string(dove.ImapPort()),
                               "Lists.messages", dove.User(), dove.Password());
         s.Config().Set("/Profiles/Mail", "Type", long(ZF_IMAP | ZF_FLAG_HAS_CHILDREN));
         s.Config().Set("/Profiles/Local", "Type", long(ZF_GROUP));
      });
   }
};

} // anonymous namespace

TEST_F(FolderByPath, BelowAnImapFolderNoDialogAndTheMailboxFollows)
{
   Watchdog noDialog(20000);
   ZFolder_obj made(CreateFolderByPath(ms_session->MainFrame(), "Mail/Sent"));
   ASSERT_TRUE(made);
   EXPECT_EQ(noDialog.Ended(), 0);
   EXPECT_EQ(made->GetFullName(), "Mail/Sent");
   EXPECT_EQ(made->GetType(), ZF_IMAP);
   // ".messages" goes and the server's delimiter joins the name
   EXPECT_EQ(made->GetPath(), "Lists/Sent");

   MailFolder_obj opened(MailFolder::OpenFolder(made.Get()));
   ASSERT_TRUE(opened) << ms_session->AllLogged();
   std::string list;
   Dovecot::Shared().Doveadm({ "mailbox", "list", "-u", Dovecot::Shared().User() }, &list);
   EXPECT_NE(list.find("Lists/Sent"), std::string::npos) << list;
}

TEST_F(FolderByPath, DottedServerBelowItsInbox)
{
   // a server whose hierarchy separator is "."
   DovecotOptions options;
   options.separator = ".";
   Dovecot dotted(options);
   ASSERT_TRUE(dotted.Ok()) << dotted.Error();
   ASSERT_TRUE(dotted.SeedMbox(dotted.User(), "INBOX", 1));
   const std::string host = dotted.Host() + ":" + std::to_string(dotted.ImapPort());
   ZFolder_obj mail(ZFolder::Create("Dotted", ZF_IMAP, false));
   ASSERT_TRUE(mail);
   Profile *profile = mail->GetProfile();
   profile->writeEntry("Imap4Host", wxString(host));
   profile->writeEntry("Login", wxString(dotted.User()));
   profile->writeEntry("Password", strutil_encrypt(dotted.Password()));
   profile->writeEntry("UseSSL", 0L);
   profile->DecRef();
   mail->SetPath("INBOX");
   mail->AddFlags(ZF_FLAG_HAS_CHILDREN);

   Watchdog noDialog(20000);
   ZFolder_obj made(CreateFolderByPath(ms_session->MainFrame(), "Dotted/Sent"));
   ASSERT_TRUE(made);
   EXPECT_EQ(noDialog.Ended(), 0);
   EXPECT_EQ(made->GetPath(), "INBOX.Sent");

   MailFolder_obj opened(MailFolder::OpenFolder(made.Get()));
   EXPECT_TRUE(opened) << ms_session->AllLogged();
   std::string list;
   dotted.Doveadm({ "mailbox", "list", "-u", dotted.User() }, &list);
   EXPECT_NE(list.find("INBOX.Sent"), std::string::npos) << list;
   opened.Attach(nullptr);
   MailFolder::CloseAll();
}

TEST_F(FolderByPath, ElsewhereTheUserIsAsked)
{
   // below a group: the wizard asks; cancelled, nothing is made
   DialogScript wizard(*ms_session, WIZARD_TITLE, [](AppSession&, wxDialog *dlg) {
      dlg->EndModal(wxID_CANCEL);
   });
   EXPECT_EQ(CreateFolderByPath(ms_session->MainFrame(), "Local/Filed"), nullptr);
   EXPECT_TRUE(wizard.Ran());
   ZFolder_obj none(ZFolder::Get("Local/Filed"));
   EXPECT_FALSE(none);
}

TEST_F(FolderByPath, TheTreesCreateEntryOpensTheWizard)
{
   auto *main = dynamic_cast<wxMainFrame *>(ms_session->MainFrame());
   ASSERT_TRUE(main && main->GetFolderTree());
   ZFolder_obj local(ZFolder::Get("Local"));
   ASSERT_TRUE(local && main->GetFolderTree()->SelectFolder(local.Get()));

   // "Create &new folder..." of the tree's menu
   DialogScript wizard(*ms_session, WIZARD_TITLE, [](AppSession&, wxDialog *dlg) {
      dlg->EndModal(wxID_CANCEL);
   });
   wxCommandEvent create(wxEVT_MENU, 2);
   main->GetFolderTree()->GetTreeCtrl()->ProcessWindowEvent(create);
   EXPECT_TRUE(wizard.Ran());
}
