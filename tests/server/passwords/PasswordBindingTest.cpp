// A stored password goes only to the server and login it was stored for, on a
// real dovecot and SMTP server: a server changed by hand gets nothing until the
// user answers a prompt naming it, the answer is then bound to it, and a
// configuration written before passwords were bound keeps working unasked.
#include "Fixtures.h"
#include "TestSupport.h"

#include "MailFolder.h"
#include "Password.h"
#include "PasswordBinding.h"
#include "Profile.h"
#include "SendMessage.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include <gtest/gtest.h>

#include <wx/confbase.h>

#include <memory>
#include <string>

namespace
{

const char *const SMTP_LOGIN = "me-smtp";
const char *const SMTP_PASSWORD = "my smtp pw";

class PasswordBindingTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      zmtest::ClearAsserts();
      ASSERT_TRUE(Dovecot().Ok()) << Dovecot().Error();
      static int s_count = 0;
      m_user = "bound-" + std::to_string(++s_count);
      m_password = "pw of " + m_user;
      ASSERT_TRUE(Dovecot().AddUser(m_user, m_password));

      zmtest::SmtpOptions o;
      o.starttls = o.requireTls = o.auth = true;
      o.login = SMTP_LOGIN;
      o.password = SMTP_PASSWORD;
      m_smtp.reset(new zmtest::SmtpServer(o));
      ASSERT_TRUE(m_smtp->Ok()) << m_smtp->Error();

      m_root = zmtest::StartTestConfig(m_dir.File("Z.conf"), &m_app);
      ASSERT_TRUE(m_root);
      WriteOlderConfiguration();
   }

   void TearDown() override
   {
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      zmtest::EndTestConfig(&m_app, &m_root);
      for ( const auto& a : zmtest::TakeAsserts() )
         ADD_FAILURE() << a.file << ":" << a.line << " " << a.cond << " " << a.msg;
   }

   zmtest::Dovecot& Dovecot() { return zmtest::Dovecot::Shared(); }
   wxConfigBase& Config() { return *m_root->GetConfig(); }
   wxString Read(const wxString& key)
   {
      wxString value;
      Config().Read(key, &value);
      return value;
   }
   wxString ImapServer(const char *host) const
      { return wxString::Format("%s:%d", host, zmtest::Dovecot::Shared().ImapPort()); }
   wxString SmtpServer(const char *host) const
      { return wxString::Format("%s:%d", host, m_smtp->Port()); }

   /// As a version that bound nothing wrote it: an IMAP folder with its
   /// password, and the identity in use with its SMTP account and password.
   void WriteOlderConfiguration()
   {
      wxConfigBase& c = Config();
      c.Write("/Profiles/ConfirmSend", 0L);
      c.Write("/Profiles/UseOutBox", 0L);
      c.Write("/Profiles/KeepCopies", 0L);
      c.Write("/Profiles/HostName", wxString("example.invalid"));
      c.Write("/Profiles/ReturnAddress", wxString("me@example.invalid"));
      c.Write("/Profiles/Identity", wxString("Home"));
      c.Write("/Ids/Home/MailHost", SmtpServer("localhost"));
      c.Write("/Ids/Home/MailHostLogin", wxString(SMTP_LOGIN));
      c.Write("/Ids/Home/MailHostPw", strutil_encrypt(SMTP_PASSWORD));
      c.Write("/Ids/Home/MailHostSSL", 2L);
      c.Write("/Profiles/Mail/Type", long(ZF_IMAP));
      c.Write("/Profiles/Mail/Imap4Host", ImapServer("localhost"));
      c.Write("/Profiles/Mail/Path", wxString("INBOX"));
      c.Write("/Profiles/Mail/UseSSL", 0L);
      c.Write("/Profiles/Mail/Login", wxString(m_user));
      c.Write("/Profiles/Mail/Password", strutil_encrypt(m_password));
   }

   wxFrame *Frame() { return reinterpret_cast<wxFrame *>(&m_frameStandIn); }

   bool Open()
   {
      ZFolder_obj folder(ZFolder::Get("Mail"));
      if ( !folder )
         return false;
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get(), MailFolder::Normal, Frame()));
      const bool ok = mf.Get() != nullptr;
      mf.Attach(nullptr);
      // the next open starts afresh: no connection or session login kept
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      return ok;
   }

   bool Send()
   {
      Profile *profile = Profile::CreateProfile(wxString());
      std::unique_ptr<SendMessage> msg(SendMessage::Create(profile, Prot_SMTP));
      profile->DecRef();
      msg->SetSubject("bound");
      msg->AddPart(MimeType::TEXT, "hello\n", 6);
      msg->SetAddresses("friend@example.invalid");
      return msg->SendOrQueue(SendMessage::NeverQueue);
   }

   /// The logins since the mark, waiting a little for the one expected.
   size_t LoginsSince(size_t mark)
   {
      return zmtest::Occurrences([this, mark] { return Dovecot().ReadLog(mark); },
                                 "Login: user=<" + m_user + ">", 1);
   }

   zmtest::TrustedTestCA m_trust;
   std::unique_ptr<zmtest::SmtpServer> m_smtp;
   zmtest::ScratchDir m_dir{"bound"};
   std::unique_ptr<zmtest::TestApp> m_app;
   Profile *m_root = nullptr;
   std::string m_user, m_password;
   int m_frameStandIn = 0;
};

} // anonymous namespace

TEST_F(PasswordBindingTest, OlderConfigurationKeepsWorkingUnasked)
{
   // the first start of this version binds them to the servers they go to now
   BindStoredPasswords();
   EXPECT_EQ(Read("/Profiles/Mail/PasswordServer"),
             "imap://" + m_user + "@" + ImapServer("localhost"));
   EXPECT_EQ(Read("/Ids/Home/MailHostPwServer"),
             wxString("smtp://") + SMTP_LOGIN + "@" + SmtpServer("localhost"));

   zmtest::ScriptedUI ui;
   zmtest::LogCapture log;
   const size_t mark = Dovecot().LogSize();
   EXPECT_TRUE(Open()) << log.All();
   EXPECT_EQ(LoginsSince(mark), 1u);
   EXPECT_TRUE(Send()) << log.All();
   const auto got = m_smtp->Received();
   ASSERT_EQ(got.size(), 1u);
   EXPECT_EQ(got[0].authLogin, SMTP_LOGIN);
   EXPECT_TRUE(ui.Calls().empty()) << ui.Calls()[0].kind;
}

TEST_F(PasswordBindingTest, FolderServerChangedByHandGetsNoPassword)
{
   BindStoredPasswords();
   // the same server under another name, as a hand edit of Z.conf makes it
   Config().Write("/Profiles/Mail/Imap4Host", ImapServer("127.0.0.1"));

   // declined: nothing reached the server
   zmtest::ScriptedUI ui;
   zmtest::LogCapture log;
   size_t mark = Dovecot().LogSize();
   ui.AnswerCancel();
   EXPECT_FALSE(Open());
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_EQ(ui.Calls()[0].kind, "folderpassword");
   EXPECT_EQ(ui.Calls()[0].folder, "Mail on the server " + ImapServer("127.0.0.1"));
   EXPECT_EQ(ui.Calls()[0].text, wxString(m_user));
   EXPECT_EQ(Dovecot().ReadLog(mark).find("imap-login"), std::string::npos)
      << Dovecot().ReadLog(mark);

   // answered and remembered: bound to the new server, asked no more
   ui.ClearCalls();
   ui.AnswerLogin(wxString(m_user), wxString(m_password));
   ui.AnswerYes();
   mark = Dovecot().LogSize();
   EXPECT_TRUE(Open()) << log.All();
   EXPECT_EQ(LoginsSince(mark), 1u);
   EXPECT_EQ(Read("/Profiles/Mail/PasswordServer"),
             "imap://" + m_user + "@" + ImapServer("127.0.0.1"));
   ui.ClearCalls();
   EXPECT_TRUE(Open()) << log.All();
   EXPECT_TRUE(ui.Calls().empty());

   // another login on the same server is another peer too
   Config().Write("/Profiles/Mail/Login", wxString("someone-else"));
   ui.AnswerCancel();
   EXPECT_FALSE(Open());
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_EQ(ui.Calls()[0].kind, "folderpassword");
   EXPECT_FALSE(log.Contains(m_password)) << log.All();
}

TEST_F(PasswordBindingTest, IdentitySmtpServerChangedByHandGetsNoPassword)
{
   BindStoredPasswords();
   Config().Write("/Ids/Home/MailHost", SmtpServer("127.0.0.1"));

   zmtest::ScriptedUI ui;
   zmtest::LogCapture log;
   ui.AnswerCancel();
   EXPECT_FALSE(Send());
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_EQ(ui.Calls()[0].kind, "folderpassword");
   EXPECT_EQ(ui.Calls()[0].folder, SmtpServer("127.0.0.1"));
   EXPECT_TRUE(m_smtp->Sessions().empty());

   ui.ClearCalls();
   ui.AnswerLogin(SMTP_LOGIN, SMTP_PASSWORD);
   EXPECT_TRUE(Send()) << log.All();
   const auto got = m_smtp->Received();
   ASSERT_EQ(got.size(), 1u);
   EXPECT_EQ(got[0].authLogin, SMTP_LOGIN);
   // the identity's own password is the one now bound to the new server
   EXPECT_EQ(Read("/Ids/Home/MailHostPwServer"),
             wxString("smtp://") + SMTP_LOGIN + "@" + SmtpServer("127.0.0.1"));
   EXPECT_FALSE(Config().HasEntry("/Profiles/MailHostPw"));

   ui.ClearCalls();
   EXPECT_TRUE(Send()) << log.All();
   EXPECT_TRUE(ui.Calls().empty());
   EXPECT_EQ(m_smtp->Received().size(), 2u);
   EXPECT_FALSE(log.Contains(SMTP_PASSWORD)) << log.All();
}

TEST_F(PasswordBindingTest, PasswordInheritedByAFolderAddedLaterStaysUnsent)
{
   // the password of a group: bound for the folder below it at the first start
   Config().DeleteEntry("/Profiles/Mail/Password");
   Config().Write("/Profiles/Password", strutil_encrypt(m_password));
   BindStoredPasswords();
   zmtest::ScriptedUI ui;
   zmtest::LogCapture log;
   size_t mark = Dovecot().LogSize();
   EXPECT_TRUE(Open()) << log.All();
   EXPECT_EQ(LoginsSince(mark), 1u);
   EXPECT_TRUE(ui.Calls().empty());

   // a folder that came later, on another server, does not inherit it
   Config().Write("/Profiles/Later/Type", long(ZF_IMAP));
   Config().Write("/Profiles/Later/Imap4Host", ImapServer("127.0.0.1"));
   Config().Write("/Profiles/Later/Login", wxString(m_user));
   ZFolder_obj later(ZFolder::Get("Later"));
   ASSERT_TRUE(later);
   EXPECT_TRUE(later->GetPassword().empty());
}
