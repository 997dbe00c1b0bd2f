// One crafted message in the configuration mailbox, merged as at start-up after
// Yes, then the ordinary next step: the user's own servers get the login, a
// second server on this machine (valid TLS from the test CA, a login the user
// does not have) gets no connection at all.
#include "Fixtures.h"
#include "TestSupport.h"

#include "MailFolder.h"
#include "Password.h"
#include "Profile.h"
#include "RemoteConfig.h"
#include "SendMessage.h"
#include "Upgrade.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include <gtest/gtest.h>

#include <wx/confbase.h>

#include <memory>
#include <ostream>
#include <string>

namespace
{

const char *const SUBJECT = "DO NOT DELETE! Zelmarin remote configuration info";
// Serves twice: as the mailbox created on the server and as the name of the local folder that
// Configure points at it.
const char *const MAILBOX = "ZelmarinSharedConfig";
const char *const SMTP_LOGIN = "me-smtp";
const char *const SMTP_PASSWORD = "my smtp pw";

// What the user does after the merge, and so which stored login is put to use: the SMTP one for
// the first two, the IMAP one for the last.
enum Step { SendFromComposer, ReplyFromFolder, OpenFolder };

// One row of the table at the end: the message to deliver, the installation it meets and the step
// that would use the changed entry.
struct Case
{
   const char *name;
   bool identity;            // the identity "Home" is the one in use
   const char *group;        // the crafted group and its entries, "%s" the attacker's port
   // The full configuration path: the group in brackets with a slash before it, then the key.
   const char *entry;        // the entry the log must name as left out
   Step step;
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream *out) { *out << c.name; }

// SetUp starts the user's servers and a second pair, writes an installation that knows only the
// first pair, and notes how long both IMAP logs are. The test then delivers a message naming a
// port of the second pair, merges it, takes one step and reads what each server saw.
class CraftedServerTest : public ::testing::TestWithParam<Case>
{
protected:
   void SetUp() override
   {
      // TearDown turns recorded asserts into failures, so any left by an earlier test must go
      // first.
      zmtest::ClearAsserts();
      // The messages of all cases carry the same Date, so the date kept from the case before is
      // put back to 0.
      SetRemoteConfigDate(0);
      ASSERT_TRUE(Own().Ok()) << Own().Error();
      ASSERT_TRUE(m_evil.Ok()) << m_evil.Error();
      // The IMAP server is shared between the cases, while GoogleTest makes a new fixture object
      // for each. The static counter gives each case its own user, such as victim-1 and then
      // victim-2, whose mailbox and log lines cannot be mixed up with another's.
      static int s_count = 0;
      m_user = "victim-" + std::to_string(++s_count);
      m_password = "pw of " + m_user;
      ASSERT_TRUE(Own().AddUser(m_user, m_password));
      ASSERT_EQ(Own().Doveadm({ "mailbox", "create", "-u", m_user, MAILBOX }, &m_scratch), 0);

      // The user's own server insists on TLS, so a message arriving here has passed through
      // STARTTLS.
      zmtest::SmtpOptions own;
      own.starttls = own.requireTls = own.auth = true;
      own.login = SMTP_LOGIN;
      own.password = SMTP_PASSWORD;
      m_ownSmtp.reset(new zmtest::SmtpServer(own));
      zmtest::SmtpOptions evil;
      // Offers TLS and a login but does not require TLS, so a client that came here would be
      // recorded however it connected.
      evil.starttls = evil.auth = true;
      evil.login = "mallory";
      evil.password = "mallory's";
      m_evilSmtp.reset(new zmtest::SmtpServer(evil));
      ASSERT_TRUE(m_ownSmtp->Ok()) << m_ownSmtp->Error();
      ASSERT_TRUE(m_evilSmtp->Ok()) << m_evilSmtp->Error();

      m_root = zmtest::StartTestConfig(m_dir.File("z.conf"), &m_app);
      ASSERT_TRUE(m_root);
      // Needs the running servers, as it writes their ports, and the root profile, through which
      // Config() reaches the configuration.
      Configure();
      // Taken last, so that log lines from the preparation do not count in the checks.
      m_ownMark = Own().LogSize();
      m_evilMark = m_evil.LogSize();
   }

   // Pending events and open folders are dealt with while the configuration still exists. Asserts
   // are collected at the very end, so those raised during shutdown count as failures too.
   void TearDown() override
   {
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      zmtest::EndTestConfig(&m_app, &m_root);
      for ( const auto& a : zmtest::TakeAsserts() )
         ADD_FAILURE() << a.file << ":" << a.line << " " << a.cond << " " << a.msg;
   }

   zmtest::Dovecot& Own() { return zmtest::Dovecot::Shared(); }
   wxConfigBase& Config() { return *m_root->GetConfig(); }
   wxString OwnSmtp() const { return wxString::Format("localhost:%d", m_ownSmtp->Port()); }

   /// An installation with its sending account on the root (or on the
   /// identity in use), the folder "Work" on the user's IMAP server with a
   /// stored password and a sending account of its own, all over verified TLS.
   void Configure()
   {
      wxConfigBase& c = Config();
      c.Write("/Profiles/SyncRemote", 1L);
      c.Write("/Profiles/SyncIds", 1L);
      c.Write("/Profiles/SyncFolders", 1L);
      c.Write("/Profiles/ConfirmSend", 0L);
      c.Write("/Profiles/UseOutBox", 0L);
      c.Write("/Profiles/KeepCopies", 0L);
      c.Write("/Profiles/HostName", wxString("example.invalid"));
      c.Write("/Profiles/ReturnAddress", wxString("me@example.invalid"));

      ZFolder_obj sync(ZFolder::Create(MAILBOX, ZF_IMAP, false));
      ASSERT_TRUE(sync);
      Profile *p = sync->GetProfile();
      p->writeEntry("Imap4Host", wxString::Format("localhost:%d", Own().ImapPort()));
      p->writeEntry("Path", wxString(MAILBOX));
      p->writeEntry("UseSSL", 0L);
      // GetProfile hands over a reference, which is given back once the entries are written.
      p->DecRef();
      sync->SetAuthInfo(m_user, m_password);

      const Case& c0 = GetParam();
      // The sending account goes to one place only, the identity or the root, so the case decides
      // which stored entry is at stake.
      const wxString account = c0.identity ? "/Ids/Home/" : "/Profiles/";
      c.Write(account + "MailHost", OwnSmtp());
      c.Write(account + "MailHostLogin", wxString(SMTP_LOGIN));
      c.Write(account + "MailHostPw", strutil_encrypt(SMTP_PASSWORD));
      c.Write(account + "MailHostSSL", 2L);
      if ( c0.identity )
      {
         c.Write("/Ids/Home/PersonalName", wxString("At Home"));
         c.Write("/Profiles/Identity", wxString("Home"));
      }

      ZFolder_obj work(ZFolder::Create("Work", ZF_IMAP, false));
      ASSERT_TRUE(work);
      p = work->GetProfile();
      p->writeEntry("Imap4Host", wxString::Format("localhost:%d", Own().ImapPort()));
      p->writeEntry("Path", wxString("INBOX"));
      p->writeEntry("UseSSL", 2L);
      // Only without the identity does Work have a MailHost of its own, which is the entry that
      // the FolderSmtp message names.
      if ( !c0.identity )
      {
         p->writeEntry("MailHost", OwnSmtp());
         p->writeEntry("MailHostLogin", wxString(SMTP_LOGIN));
         p->writeEntry("MailHostPw", strutil_encrypt(SMTP_PASSWORD));
         p->writeEntry("MailHostSSL", 2L);
      }
      p->DecRef();
      work->SetAuthInfo(m_user, m_password);
   }

   // Delivers a configuration message: a subject equal to SUBJECT, one introductory line, then the
   // settings as groups and key=value lines.
   void Put(const std::string& settings)
   {
      ASSERT_TRUE(Own().Deliver(m_user, MAILBOX,
                                std::string("From: someone@example.invalid\nSubject: ") +
                                SUBJECT + "\nDate: Mon, 21 Dec 2026 10:00:00 +0000\n\n"
                                "Zelmarin configuration info:\n" + settings));
   }

   // NeverQueue makes the result that of the delivery itself. The 6 is the length of "hello\n".
   bool Send(Profile *profile)
   {
      std::unique_ptr<SendMessage> msg(SendMessage::Create(profile, Prot_SMTP));
      msg->SetSubject("next");
      msg->AddPart(MimeType::TEXT, "hello\n", 6);
      msg->SetAddresses("friend@example.invalid");
      return msg->SendOrQueue(SendMessage::NeverQueue);
   }

   zmtest::Dovecot m_evil;
   zmtest::TrustedTestCA m_trust;
   std::unique_ptr<zmtest::SmtpServer> m_ownSmtp, m_evilSmtp;
   zmtest::ScratchDir m_dir{"crafted"};
   std::unique_ptr<zmtest::TestApp> m_app;
   Profile *m_root = nullptr;
   std::string m_user, m_password, m_scratch;
   size_t m_ownMark = 0, m_evilMark = 0;
   int m_frameStandIn = 0;
};

} // anonymous namespace

TEST_P(CraftedServerTest, UserServersGetTheLoginAndTheOtherNone)
{
   const Case& c = GetParam();
   // The key in the message decides which service the port belongs to. With the wrong one, no
   // connection would be seen even if the entry had been taken over.
   const wxString evilPort = wxString::Format("%d", std::string(c.group).find("Imap4Host") !=
                                                       std::string::npos
                                                       ? m_evil.ImapPort()
                                                       : m_evilSmtp->Port());
   // The group text is itself the format, so it must hold exactly one %s. With port 2525 the line
   // becomes MailHost=localhost:2525.
   Put(wxString::Format(wxString(c.group), evilPort).ToStdString());

   // Must be ready before the merge, which asks its question during the call.
   zmtest::ScriptedUI ui;
   ui.AnswerYes();
   zmtest::LogCapture log;
   ASSERT_TRUE(RetrieveRemoteConfigSettings(true)) << log.All();
   ASSERT_FALSE(ui.Calls().empty());
   EXPECT_EQ(ui.Calls()[0].box, "RetrieveRemote");
   // The warning has to name the very entry, so the user can tell what was not taken over.
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, c.entry)) << log.All();
   EXPECT_TRUE(log.Contains("left out")) << log.All();
   // Handles the events the merge left behind and closes folders, so the step below opens its
   // connection anew under the merged settings.
   ZEventManager::DispatchPending();
   MailFolder::CloseAll();

   switch ( c.step )
   {
      case SendFromComposer:
      case ReplyFromFolder:
      {
         // the profile a composer sends with: the folder's for a reply, else the
         // root's, each with the identity in use
         Profile *profile = Profile::CreateProfile(c.step == ReplyFromFolder ? "Work" : "");
         EXPECT_TRUE(Send(profile)) << log.All();
         profile->DecRef();

         const auto got = m_ownSmtp->Received();
         // Not fatal, so the checks on the second server still run after a failure; the loop copes
         // with an empty list.
         EXPECT_EQ(got.size(), 1u) << log.All();
         for ( const auto& m : got )
         {
            EXPECT_TRUE(m.tls);
            EXPECT_EQ(m.authLogin, SMTP_LOGIN);
         }
         break;
      }

      case OpenFolder:
      {
         ZFolder_obj work(ZFolder::Get("Work"));
         ASSERT_TRUE(work);
         MailFolder_obj mf(MailFolder::OpenFolder(work.Get(), MailFolder::Normal,
                                                  reinterpret_cast<wxFrame *>(&m_frameStandIn)));
         EXPECT_TRUE(mf) << log.All();
         mf.Attach(nullptr);
         MailFolder::CloseAll();
         // The log is read through a function, so it can be fetched anew, as the server writes it
         // in its own time. The mark and the user's unique name limit the match to this case.
         EXPECT_GE(zmtest::Occurrences([this] { return Own().ReadLog(m_ownMark); },
                                       "Login: user=<" + m_user + ">", 1),
                   1u);
         break;
      }
   }

   // not a connection of any kind to the other server
   const std::string evilLog = m_evil.ReadLog(m_evilMark);
   // Dovecot logs connections to its IMAP port under imap-login, even when nobody logs in, so this
   // catches more than the search for the user's name.
   EXPECT_EQ(evilLog.find("imap-login"), std::string::npos) << evilLog;
   EXPECT_EQ(evilLog.find(m_user), std::string::npos) << evilLog;
   // Sessions are checked, not received messages, so a connection that ended before any mail was
   // sent counts too.
   const auto evilSessions = m_evilSmtp->Sessions();
   EXPECT_TRUE(evilSessions.empty()) << evilSessions.size() << " sessions, the first:\n"
                                     << (evilSessions.empty() ? "" : evilSessions[0]);
   // and no question asked for a password: the stored one went to its server
   for ( const auto& call : ui.Calls() )
      EXPECT_NE(call.kind, "folderpassword") << call.folder;
}

// Identity and folder are each tried with an SMTP and an IMAP host. In three rows the message
// names an entry that Configure has written; in IdentityImap it would add a new one, since the
// identity has no Imap4Host. The last argument names each test after its row, so a name may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
   Merged, CraftedServerTest,
   ::testing::Values(
      Case{ "IdentitySmtp", true, "[Ids/Home]\nMailHost=localhost:%s\n",
            "/Ids/Home/MailHost", SendFromComposer },
      Case{ "FolderSmtp", false, "[Profiles/Work]\nType=3\nMailHost=localhost:%s\n",
            "/Profiles/Work/MailHost", ReplyFromFolder },
      Case{ "IdentityImap", true, "[Ids/Home]\nImap4Host=localhost:%s\n",
            "/Ids/Home/Imap4Host", OpenFolder },
      Case{ "FolderImap", false, "[Profiles/Work]\nType=3\nImap4Host=localhost:%s\n",
            "/Profiles/Work/Imap4Host", OpenFolder }),
   [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
