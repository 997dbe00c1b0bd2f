// What the c-client folder tests share: a configuration over a scratch file with
// the application object, configured folders on the test servers, and a small
// TCP server for the peers the real servers cannot play; and listing entries a
// test owns, for a folder's GetHeaderInfo to fill.
#ifndef ZMTEST_FOLDERSERVERTEST_H
#define ZMTEST_FOLDERSERVERTEST_H

#include "Fixtures.h"
#include "TestSupport.h"

#include "HeaderInfo.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZFolder.h"

#include "mail/cclient/CClientCallbacks.h"
#include "mail/cclient/MailFolderCC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fstest
{

typedef ZObjectRC_obj<ZFolder> ZFolder_obj;
typedef ZObjectRC_obj<MailFolder> MailFolder_obj;

class FolderServerTest : public ::testing::Test
{
protected:
   void SetUp() override;
   void TearDown() override;

   /// The shared dovecot, failing the test when it did not start.
   zmtest::Dovecot& Dovecot();

   /// A dovecot user of the test's own with this many messages in INBOX; the
   /// password is PasswordOf(user).
   std::string NewUser(const std::string& base, size_t messages);
   static std::string PasswordOf(const std::string& user) { return "pw of " + user; }

   /// A configured IMAP folder on dovecot: "UseSSL" ssl (0 plain, 2 STARTTLS, 3
   /// TLS on the TLS port), the user's login and password.
   ZFolder *ImapFolder(const wxString& name, const std::string& user,
                       const wxString& mailbox, int ssl = 0, bool tryCreate = false);
   ZFolder *Pop3Folder(const wxString& name, const std::string& user, int ssl = 0);

   /// Writes one entry into the folder's own profile; a server or login as the
   /// folder dialog sets it, its stored password going along.
   static void Set(ZFolder *folder, const wxString& key, long value);
   static void Set(ZFolder *folder, const wxString& key, const wxString& value);

   /// How often dovecot logged a login of the user since the mark.
   size_t LoginsSince(size_t mark, const std::string& user);

   /// The folder as MailFolderCC, for a look at its stream.
   static MailFolderCC *CC(MailFolder *mf) { return dynamic_cast<MailFolderCC *>(mf); }

   zmtest::ScratchDir m_dir{"cfolders"};
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
};

/// A TCP server on 127.0.0.1 that runs the script with each connection on a
/// thread of its own, and stops when destroyed.
class TinyServer
{
public:
   /// The script gets the connection's socket; it returns when it is done.
   typedef std::function<void(int fd, const std::atomic<bool>& stop)> Script;

   explicit TinyServer(const Script& script);
   ~TinyServer();

   bool Ok() const { return m_fd >= 0; }
   int Port() const { return m_port; }
   int Connections() const { return m_connections; }

   // pieces of scripts
   static void Send(int fd, const std::string& text);
   /// One line without its end; false at the end or on stop.
   static bool ReadLine(int fd, const std::atomic<bool>& stop, std::string *line);
   /// Reads and ignores until the peer goes or the stop comes.
   static void Idle(int fd, const std::atomic<bool>& stop);

private:
   Script m_script;
   int m_fd = -1;
   int m_port = 0;
   std::atomic<bool> m_stop{false};
   std::atomic<int> m_connections{0};
   std::thread m_thread;
};

/// Entries the test owns, for GetHeaderInfo to fill.
struct HeaderEntries
{
   ArrayHeaderInfo array;
   std::vector<std::unique_ptr<HeaderInfo>> owned;

   explicit HeaderEntries(size_t n)
   {
      for ( size_t i = 0; i < n; i++ )
      {
         owned.emplace_back(new HeaderInfo);
         array.push_back(owned.back().get());
      }
   }
};

} // namespace fstest

#endif // ZMTEST_FOLDERSERVERTEST_H
