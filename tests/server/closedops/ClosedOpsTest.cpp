// Operations on mailboxes of folders that need not be open, against the real
// dovecot and local files: emptying (with the count, or -1 when it failed),
// renaming, deleting and subscribing.
#include "../folders/FolderServerTest.h"

#include "mail/FolderEventDetails.h"
#include "mail/MfStatusCache.h"

#include "HeaderInfoList.h"
#include "ZEvent.h"

#include <wx/filefn.h>
#include <wx/utils.h>

#include <algorithm>
#include <sstream>

using namespace fstest;

namespace
{

class ClosedOpsTest : public FolderServerTest
{
protected:
   void SetUp() override
   {
      FolderServerTest::SetUp();
      // what the folders find is announced, but quietly
      m_root->writeEntry("NewMailPlaySound", 0L);
   }

   void TearDown() override
   {
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
      MfStatusCache::CleanUp();
   }

   /// The user's mailboxes (only the subscribed ones when asked), one a line.
   std::vector<std::string> Mailboxes(const std::string& user, bool subscribed = false)
   {
      std::vector<std::string> args = { "mailbox", "list", "-u", user };
      if ( subscribed )
         args.push_back("-s");
      std::string out;
      EXPECT_EQ(Dovecot().Doveadm(args, &out), 0);
      std::vector<std::string> names;
      std::istringstream in(out);
      for ( std::string line; std::getline(in, line); )
         if ( !line.empty() )
            names.push_back(line);
      return names;
   }

   static bool Has(const std::vector<std::string>& names, const std::string& name)
   {
      return std::find(names.begin(), names.end(), name) != names.end();
   }

   /// The number of messages dovecot has in the mailbox.
   long Count(const std::string& user, const std::string& mailbox)
   {
      std::string out;
      if ( Dovecot().Doveadm({ "mailbox", "status", "-u", user, "messages", mailbox },
                             &out) != 0 )
         return -1;
      return std::stol(out.substr(out.find('=') + 1));
   }

   static void Cache(const wxString& name, unsigned long total)
   {
      MailFolderStatus s;
      s.total = total;
      MfStatusCache::Get()->UpdateStatus(name, s);
   }

   static long Cached(const wxString& name)
   {
      MailFolderStatus s;
      return MfStatusCache::Get()->GetStatus(name, &s) ? long(s.total) : -1;
   }

   /// A local mailbox file of the scratch HOME with a configured folder.
   ZFolder *LocalFolder(const wxString& name, const std::string& file, size_t messages)
   {
      std::string text;
      for ( size_t n = 1; n <= messages; n++ )
         text += "From x@example.invalid Mon Jan  1 10:00:00 2024\n" +
                 zmtest::MakeTestMessage(n, "local") + "\n";
      EXPECT_TRUE(zmtest::WriteFile(HomeFile(file), text));
      ZFolder *f = ZFolder::Create(name, ZF_FILE, false);
      EXPECT_TRUE(f);
      if ( f )
         f->SetPath(HomeFile(file));
      return f;
   }

   static std::string HomeFile(const std::string& name)
   {
      return (wxGetHomeDir() + "/").ToStdString() + name;
   }
};

// counts the expunge notices of one folder
class ExpungeCounter : public ZEventReceiver
{
public:
   ExpungeCounter() { m_handle = ZEventManager::Register(*this, ZEventId_FolderExpunge); }
   ~ExpungeCounter() override { ZEventManager::Deregister(m_handle); }
   bool OnZEvent(ZEventData& event) override
   {
      removed += static_cast<ZEventFolderExpungeData&>(event).GetDetails()->msgnos.size();
      return true;
   }
   size_t removed = 0;

private:
   ZEventManager::Handle m_handle;
};

} // anonymous namespace

TEST_F(ClosedOpsTest, ClearingAClosedFolderReturnsItsCount)
{
   const std::string user = NewUser("clear", 4);
   ZFolder_obj folder(ImapFolder("Clear", user, "INBOX"));
   ASSERT_TRUE(folder);

   zmtest::LogCapture log;
   EXPECT_EQ(MailFolder::ClearFolder(folder.Get()), 4) << log.All();
   EXPECT_EQ(Count(user, "INBOX"), 0);
   EXPECT_EQ(Cached("Clear"), 0);

   // empty now: opened and asked, nothing marked, the cache as it was
   Cache("Clear", 9);
   EXPECT_EQ(MailFolder::ClearFolder(folder.Get()), 0) << log.All();
   EXPECT_EQ(Cached("Clear"), 9);
   EXPECT_FALSE(CClient_HasLoginData());
}

TEST_F(ClosedOpsTest, ClearingAnOpenFolderExpungesThroughIt)
{
   const std::string user = NewUser("clearopen", 3);
   ZFolder_obj folder(ImapFolder("Open", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   ASSERT_EQ(mf->GetMessageCount(), 3u);
   // as a view shows it
   HeaderInfoList *listing = mf->GetHeaders();
   ASSERT_TRUE(listing);
   mf->RequestUpdate();
   ZEventManager::DispatchPending();
   listing->CacheMsgnos(1, 3);

   ExpungeCounter expunged;
   EXPECT_EQ(MailFolder::ClearFolder(folder.Get()), 3);
   ZEventManager::DispatchPending();
   EXPECT_EQ(expunged.removed, 3u);
   EXPECT_EQ(listing->Count(), 0u);
   listing->DecRef();
   EXPECT_EQ(mf->GetMessageCount(), 0u);
   EXPECT_EQ(Count(user, "INBOX"), 0);
   EXPECT_EQ(Cached("Open"), 0);
}

TEST_F(ClosedOpsTest, ClearingThatFailsReturnsMinusOne)
{
   const std::string user = NewUser("clearfail", 2);

   // a mailbox that isn't there
   {
      ZFolder_obj folder(ImapFolder("Missing", user, "NoSuchBox"));
      zmtest::LogCapture log;
      EXPECT_EQ(MailFolder::ClearFolder(folder.Get()), -1);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Impossible to open folder 'Missing'"))
         << log.All();
   }

   // opened read-only: nothing can be removed, and the cache keeps its count
   {
      ZFolder_obj folder(ImapFolder("ReadOnly", user, "INBOX"));
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get(), MailFolder::ReadOnly));
      ASSERT_TRUE(mf);
      Cache("ReadOnly", 2);
      zmtest::LogCapture log;
      EXPECT_EQ(MailFolder::ClearFolder(folder.Get()), -1);
      EXPECT_EQ(Cached("ReadOnly"), 2);
      EXPECT_EQ(Count(user, "INBOX"), 2);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                                 "Failed to remove the messages of the folder 'ReadOnly'."))
         << log.All();
   }
}

TEST_F(ClosedOpsTest, RenameKeepsTheServerPart)
{
   const std::string user = NewUser("rename", 0);
   ASSERT_TRUE(Dovecot().SeedMbox(user, "old/box", 2));
   ASSERT_TRUE(Dovecot().SeedMbox(user, "taken", 1));
   ZFolder_obj folder(ImapFolder("Ren", user, "old/box"));

   // an open folder is closed first
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);

   zmtest::LogCapture log({ "mfcall" });
   EXPECT_TRUE(MailFolder::Rename(folder.Get(), "new/box")) << log.All();
   EXPECT_TRUE(log.Contains("MailFolderCC::Rename(): old/box -> new/box"));
   EXPECT_FALSE(mf->IsOpened());
   std::vector<std::string> boxes = Mailboxes(user);
   EXPECT_TRUE(Has(boxes, "new/box"));
   EXPECT_FALSE(Has(boxes, "old/box"));
   EXPECT_EQ(Count(user, "new/box"), 2);
   // the configured folder is the caller's to change
   EXPECT_EQ(folder->GetPath(), "old/box");

   // a name that is taken
   folder->SetPath("new/box");
   log.Clear();
   EXPECT_FALSE(MailFolder::Rename(folder.Get(), "taken"));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to rename the mailbox for folder 'Ren' "
                                           "from 'new/box' to 'taken'."));
   EXPECT_EQ(Count(user, "new/box"), 2);
   EXPECT_EQ(Count(user, "taken"), 1);
}

TEST_F(ClosedOpsTest, RenameOfALocalFolderTakesTheNameAsGiven)
{
   ZFolder_obj folder(LocalFolder("Local", "before", 1));
   ASSERT_TRUE(folder);

   // c-client takes a relative name from the home directory
   EXPECT_TRUE(MailFolder::Rename(folder.Get(), "after"));
   EXPECT_FALSE(wxFileExists(HomeFile("before")));
   EXPECT_TRUE(wxFileExists(HomeFile("after")));
}

TEST_F(ClosedOpsTest, DeleteRemovesTheMailbox)
{
   const std::string user = NewUser("delete", 0);
   ASSERT_TRUE(Dovecot().SeedMbox(user, "doomed", 2));
   ZFolder_obj folder(ImapFolder("Doomed", user, "doomed"));

   zmtest::LogCapture log({ "mfcall" });
   EXPECT_TRUE(MailFolder::DeleteFolder(folder.Get())) << log.All();
   EXPECT_FALSE(Has(Mailboxes(user), "doomed"));
   EXPECT_FALSE(CClient_HasLoginData());

   // again: there is nothing to delete
   EXPECT_FALSE(MailFolder::DeleteFolder(folder.Get()));

   // no password to be had: nothing is asked of the server
   ZFolder_obj nopw(ImapFolder("NoPassword", user, "INBOX"));
   nopw->SetAuthInfo(user, "");
   const size_t mark = Dovecot().LogSize();
   log.Clear();
   EXPECT_FALSE(MailFolder::DeleteFolder(nopw.Get()));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                              "Cannot access folder \"NoPassword\" without a password."));
   EXPECT_EQ(LoginsSince(mark, user), 0u);
}

TEST_F(ClosedOpsTest, DeletingAnOpenLocalFolderClosesItFirst)
{
   ZFolder_obj folder(LocalFolder("Open", "open-box", 2));
   ASSERT_TRUE(folder);
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);

   EXPECT_TRUE(MailFolder::DeleteFolder(folder.Get()));
   EXPECT_FALSE(mf->IsOpened());
   EXPECT_FALSE(wxFileExists(HomeFile("open-box")));

   // nothing writes the file back once the folder goes
   mf.Attach(nullptr);
   MailFolder::CleanUp();
   EXPECT_FALSE(wxFileExists(HomeFile("open-box")));
}

TEST_F(ClosedOpsTest, SubscribingUsesTheAccountOfTheConfiguredServer)
{
   zmtest::TrustedTestCA trust;
   const std::string user = NewUser("subscribe", 0);
   // dovecot subscribes only to mailboxes it has
   ASSERT_TRUE(Dovecot().SeedMbox(user, "news/list", 1));

   struct Case
   {
      int ssl;
      const char *option;
      bool tls;
   };
   const Case cases[] =
   {
      { 0, "/notls", false },
      { 2, "/tls", true },
      { 3, "/ssl", true },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.option);
      ZFolder_obj server(ImapFolder("Server", user, "INBOX", c.ssl));
      ASSERT_TRUE(server);
      const int port = c.ssl == 3 ? Dovecot().ImapsPort() : Dovecot().ImapPort();

      const size_t mark = Dovecot().LogSize();
      zmtest::LogCapture log({ "mfcall" });
      EXPECT_TRUE(MailFolder::Subscribe("localhost", ZF_IMAP, "news/list")) << log.All();
      const wxString spec = wxString::Format("{localhost:%d%s/user=%s}news/list", port,
                                             c.option, user);
      EXPECT_TRUE(log.Contains("MailFolder::Subscribe(" + spec + ", 1)")) << log.All();
      EXPECT_TRUE(Has(Mailboxes(user, true), "news/list"));

      // the login went over TLS exactly when the configured folder wants it
      const std::string logged = Dovecot().ReadLog(mark);
      const size_t login = logged.find("Login: user=<" + user + ">");
      ASSERT_NE(login, std::string::npos) << logged;
      const std::string line = logged.substr(login, logged.find('\n', login) - login);
      EXPECT_EQ(line.find(", TLS") != std::string::npos, c.tls) << line;

      EXPECT_TRUE(MailFolder::Subscribe("localhost", ZF_IMAP, "news/list", false));
      EXPECT_FALSE(Has(Mailboxes(user, true), "news/list"));

      server->Delete();
      ZEventManager::DispatchPending();
   }

   // a server no folder is configured for: TLS is required, and without a
   // login nothing is sent
   zmtest::LogCapture log({ "mfcall" });
   EXPECT_FALSE(MailFolder::Subscribe("127.0.0.1", ZF_IMAP, "news/list"));
   EXPECT_TRUE(log.Contains("MailFolder::Subscribe({127.0.0.1/tls}news/list, 1)"))
      << log.All();
   EXPECT_FALSE(Has(Mailboxes(user, true), "news/list"));
}

// a name beyond ASCII travels in modified UTF-7, the same way for every request:
// as 8-bit bytes dovecot refused it, and each request named another mailbox
TEST_F(ClosedOpsTest, NamesBeyondAsciiReachTheSameMailboxEverywhere)
{
   const std::string user = NewUser("umlaut", 0);
   const std::string gruesse = "Gr\xc3\xbc\xc3\x9f" "e", aerger = "\xc3\x84rger";
   ASSERT_TRUE(Dovecot().Deliver(user, gruesse, "Subject: one\r\n\r\nx\r\n"));
   ASSERT_TRUE(Dovecot().Deliver(user, gruesse, "Subject: two\r\n\r\ny\r\n"));

   ZFolder_obj folder(ImapFolder("Gruss", user, wxString::FromUTF8(gruesse)));
   ASSERT_TRUE(folder);
   zmtest::LogCapture log;
   {
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf) << log.All();
      EXPECT_EQ(mf->GetMessageCount(), 2u);
   }
   MailFolder::CloseFolder(folder.Get(), false);

   // counted while closed
   Cache("Gruss", 0);
   EXPECT_TRUE(MailFolderCC::CheckStatus(folder.Get())) << log.All();
   EXPECT_EQ(Cached("Gruss"), 2);

   EXPECT_TRUE(MailFolder::Rename(folder.Get(), wxString::FromUTF8(aerger))) << log.All();
   EXPECT_TRUE(Has(Mailboxes(user), aerger));
   EXPECT_FALSE(Has(Mailboxes(user), gruesse));
   folder->SetPath(wxString::FromUTF8(aerger));

   EXPECT_EQ(MailFolder::ClearFolder(folder.Get()), 2) << log.All();
   EXPECT_EQ(Count(user, aerger), 0);

   EXPECT_TRUE(MailFolder::Subscribe("localhost", ZF_IMAP, wxString::FromUTF8(aerger)))
      << log.All();
   EXPECT_TRUE(Has(Mailboxes(user, true), aerger));

   EXPECT_TRUE(MailFolder::DeleteFolder(folder.Get())) << log.All();
   EXPECT_FALSE(Has(Mailboxes(user), aerger));

   // and one that is made on opening
   const std::string drafts = "Entw\xc3\xbc" "rfe";
   ZFolder_obj created(ImapFolder("Drafts", user, wxString::FromUTF8(drafts), 0, true));
   ASSERT_TRUE(created);
   {
      MailFolder_obj mf(MailFolder::OpenFolder(created.Get()));
      EXPECT_TRUE(mf) << log.All();
   }
   EXPECT_TRUE(Has(Mailboxes(user), drafts));
}

// a local file's name beyond ASCII: the same file for every request (as Latin-1
// bytes, emptying and deleting named another file than opening did); emptying
// a closed local folder asked for the status by a name c-client refuses
TEST_F(ClosedOpsTest, LocalNamesBeyondAsciiNameTheSameFile)
{
   const std::string gruesse = "Gr\xc3\xbc\xc3\x9f" "e";
   // the helper's names are ASCII: this one is written and configured here
   const auto home = [](const std::string& name)
      { return wxString::FromUTF8(HomeFile(name).c_str()); };
   std::string text;
   for ( size_t n = 1; n <= 2; n++ )
      text += "From x@example.invalid Mon Jan  1 10:00:00 2024\n" +
              zmtest::MakeTestMessage(n, "local") + "\n";
   ASSERT_TRUE(zmtest::WriteFile(HomeFile(gruesse), text));
   ZFolder_obj folder(ZFolder::Create("LocalGruss", ZF_FILE, false));
   ASSERT_TRUE(folder);
   folder->SetPath(home(gruesse));
   zmtest::LogCapture log;
   {
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf) << log.All();
      EXPECT_EQ(mf->GetMessageCount(), 2u);
   }
   MailFolder::CloseFolder(folder.Get(), false);

   EXPECT_EQ(MailFolder::ClearFolder(folder.Get()), 2) << log.All();
   EXPECT_TRUE(MailFolder::DeleteFolder(folder.Get())) << log.All();
   EXPECT_FALSE(wxFileExists(home(gruesse)));
}
