// A folder on the real IMAP server with a login and no stored password opens
// after the password is typed into the folder's own dialog, and the password
// reaches no log or trace on the way.
#include "CommonWinTest.h"

#include "MailFolder.h"
#include "Profile.h"
#include "ZFolder.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

using namespace zmtest;

namespace
{

typedef ZObjectRC_obj<ZFolder> ZFolder_obj;
typedef ZObjectRC_obj<MailFolder> MailFolder_obj;

// every trace mask of the program
const std::vector<wxString> gs_masks = {
   "cccback", "fvupdate", "jwz", "logcircle", "mfcall", "mfclose", "mfevent",
   "mfkeepalive", "mflocal", "mfnew", "mfpool", "mfref", "mfstatus", "monitor",
   "msgcmd", "msgsel", "servercache", "upgrade",
};

class FolderPassword : public CommonWinSuite
{
};

} // anonymous namespace

TEST_F(FolderPassword, TypedIntoTheDialogOpensTheFolderAndIsLoggedNowhere)
{
   Dovecot& dc = Dovecot::Shared();
   ASSERT_TRUE(dc.Ok()) << dc.Error();
   const std::string user = "typist", password = "Typed-Pw-4711";
   ASSERT_TRUE(dc.AddUser(user, password));
   ASSERT_TRUE(dc.SeedMbox(user, "INBOX", 2));

   // the questions after a login are answered No from the configuration
   Config()->Write("/Settings/MessageBox/RememberPwd", 8L);
   Config()->Write("/Settings/MessageBox/KeepPwd", 8L);
   Config()->Write("/Profiles/MailDebug", 1L);

   ZFolder_obj folder(ZFolder::Create("TypedImap", ZF_IMAP, false));
   ASSERT_TRUE(folder);
   Profile *profile = folder->GetProfile();
   ASSERT_TRUE(profile);
   profile->writeEntry("Imap4Host", wxString::Format("localhost:%d", dc.ImapPort()));
   profile->writeEntry("Path", wxString("INBOX"));
   profile->writeEntry("UseSSL", 0L);
   profile->DecRef();
   folder->SetAuthInfo(wxString::FromUTF8(user), "");

   LogCapture log(gs_masks);
   wxString shownLogin;
   DialogScript script(Session(), "Zelmarin: Password required",
                       [&](AppSession& s, wxDialog *dlg) {
      auto *login = FindChildOf<wxTextCtrl>(dlg, 0);
      auto *pass = FindChildOf<wxTextCtrl>(dlg, 1);
      ASSERT_TRUE(login && pass);
      shownLogin = login->GetValue();
      TypeIn(s, pass, wxString::FromUTF8(password));
      Shot(s, "imap-folder-password", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get(), MailFolder::Normal,
                                            Session().MainFrame()));
   ASSERT_TRUE(script.Ran());
   ASSERT_TRUE(mf) << log.All();
   EXPECT_EQ(shownLogin, wxString::FromUTF8(user));
   EXPECT_EQ(mf->GetMessageCount(), 2u);
   mf->Close(false);

   const std::string logged(log.All().utf8_str());
   // the exchange itself was traced, with the login but not the password
   EXPECT_NE(logged.find(user), std::string::npos) << logged;
   EXPECT_EQ(logged.find(password), std::string::npos) << logged;
   EXPECT_EQ(folder->GetPassword(), "");
}
