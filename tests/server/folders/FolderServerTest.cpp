/*
 * Puts each test into a fresh configuration and application object and gives it accounts on the
 * dovecot the tests share, or a scripted TCP peer. NewUser and the two folder makers derive the
 * password with PasswordOf, so they agree without passing it on. TinyServer accepts connections
 * and runs its script on one thread; the accept loop, ReadLine and Idle poll a stop flag so that
 * the destructor can join that thread.
 */
#include "FolderServerTest.h"
#include "FixtureUtil.h"

#include "mail/cclient/SSLLayerCC.h"

#include "PasswordBinding.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace fstest
{

void FolderServerTest::SetUp()
{
   zmtest::ClearAsserts();
   m_root = CreateGlobalConfig(m_dir.File("Z.conf"));
   ASSERT_NE(m_root, nullptr);
   m_app.reset(new zmtest::TestApp);
   m_app->SetProfile(m_root);
   // A pin left by an earlier test would decide about the certificate without the question some
   // tests expect.
   unlink(SSLLayerCC_GetPinFile().fn_str());
}

void FolderServerTest::TearDown()
{
   // Lingering folders and kept connections go first, while the application object and the profile
   // still exist.
   MailFolder::CleanUp();
   m_app->SetProfile(nullptr);
   m_app.reset();
   SafeDecRef(m_root);
   m_root = nullptr;
   DestroyGlobalConfig();
}

zmtest::Dovecot& FolderServerTest::Dovecot()
{
   zmtest::Dovecot& dc = zmtest::Dovecot::Shared();
   EXPECT_TRUE(dc.Ok()) << dc.Error();
   return dc;
}

std::string FolderServerTest::NewUser(const std::string& base, size_t messages)
{
   // The count runs on across tests because the mailboxes on the shared server do too: "pinned" as
   // the second user becomes "pinned-2".
   static int s_count = 0;
   const std::string name = base + "-" + std::to_string(++s_count);
   EXPECT_TRUE(Dovecot().AddUser(name, PasswordOf(name)));
   if ( messages )
   {
      EXPECT_TRUE(Dovecot().SeedMbox(name, "INBOX", messages));
   }
   return name;
}

void FolderServerTest::Set(ZFolder *folder, const wxString& key, long value)
{
   Profile *p = folder->GetProfile();
   ASSERT_TRUE(p);
   p->writeEntry(key, value);
   p->DecRef();
}

void FolderServerTest::Set(ZFolder *folder, const wxString& key, const wxString& value)
{
   Profile *p = folder->GetProfile();
   ASSERT_TRUE(p);
   p->writeEntry(key, value);
   // as the folder's dialog does: its password is for the server given now
   if ( key.EndsWith("Host") || key.EndsWith("Login") )
      RebindOwnPasswords(p, folder);
   p->DecRef();
}

ZFolder *FolderServerTest::ImapFolder(const wxString& name, const std::string& user,
                                      const wxString& mailbox, int ssl, bool tryCreate)
{
   ZFolder *f = ZFolder::Create(name, ZF_IMAP, tryCreate);
   EXPECT_TRUE(f) << name;
   if ( !f )
      return nullptr;
   // STARTTLS (2) begins on the plain port; only 3 uses the TLS port.
   const int port = ssl == 3 ? Dovecot().ImapsPort() : Dovecot().ImapPort();
   Set(f, "Imap4Host", wxString::Format("localhost:%d", port));
   Set(f, "Path", mailbox);
   Set(f, "UseSSL", long(ssl));
   f->SetAuthInfo(user, PasswordOf(user));
   return f;
}

ZFolder *FolderServerTest::Pop3Folder(const wxString& name, const std::string& user, int ssl)
{
   ZFolder *f = ZFolder::Create(name, ZF_POP, false);
   EXPECT_TRUE(f) << name;
   if ( !f )
      return nullptr;
   const int port = ssl == 3 ? Dovecot().Pop3sPort() : Dovecot().Pop3Port();
   Set(f, "Pop3Host", wxString::Format("localhost:%d", port));
   Set(f, "UseSSL", long(ssl));
   f->SetAuthInfo(user, PasswordOf(user));
   return f;
}

size_t FolderServerTest::LoginsSince(size_t mark, const std::string& user)
{
   const std::string log = Dovecot().ReadLog(mark);
   // The closing '>' keeps "reuse-1" from counting the logins of "reuse-12".
   const std::string needle = "Login: user=<" + user + ">";
   size_t n = 0;
   for ( size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1) )
      n++;
   return n;
}

// ----------------------------------------------------------------------------
// TinyServer
// ----------------------------------------------------------------------------

TinyServer::TinyServer(const Script& script) : m_script(script)
{
   m_fd = zmtest::fixture::ListenOnLoopback(&m_port);
   if ( m_fd < 0 )
      return;

   m_thread = std::thread([this]
   {
      while ( !m_stop )
      {
         pollfd p = { m_fd, POLLIN, 0 };
         // The wait ends after 100 ms at most, so m_stop is seen soon even with no client.
         if ( poll(&p, 1, 100) <= 0 )
            continue;
         const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
         if ( fd < 0 )
            continue;
         m_connections++;
         // Runs on the accepting thread, so a second client waits until the script returns. The
         // socket is closed here, not by the script.
         m_script(fd, m_stop);
         close(fd);
      }
   });
}

TinyServer::~TinyServer()
{
   m_stop = true;
   // The thread uses m_fd, so it is joined before the socket is closed. A script that ignores the
   // stop flag holds this up.
   if ( m_thread.joinable() )
      m_thread.join();
   if ( m_fd >= 0 )
      close(m_fd);
}

void TinyServer::Send(int fd, const std::string& text)
{
   // Without MSG_NOSIGNAL a peer that has hung up could raise SIGPIPE and end the test process.
   const ssize_t n = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
   (void)n;
}

bool TinyServer::ReadLine(int fd, const std::atomic<bool>& stop, std::string *line)
{
   line->clear();
   while ( !stop )
   {
      pollfd p = { fd, POLLIN, 0 };
      if ( poll(&p, 1, 100) <= 0 )
         continue;
      char c;
      // One byte at a time, so nothing past the newline is taken from the next reader. An end or
      // error in mid-line returns false.
      if ( recv(fd, &c, 1, 0) != 1 )
         return false;
      if ( c == '\n' )
      {
         if ( !line->empty() && line->back() == '\r' )
            line->pop_back();
         return true;
      }
      *line += c;
   }
   return false;
}

void TinyServer::Idle(int fd, const std::atomic<bool>& stop)
{
   while ( !stop )
   {
      pollfd p = { fd, POLLIN, 0 };
      if ( poll(&p, 1, 100) > 0 )
      {
         char buf[512];
         if ( recv(fd, buf, sizeof(buf), 0) <= 0 )
            return;
      }
   }
}

} // namespace fstest
