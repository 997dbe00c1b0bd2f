// What the tests of the message operations of c-client folders share: folders
// on dovecot and in local mailbox files, the protocol lines c-client sent, and a
// proxy in front of dovecot that edits what the client is told or drops the
// connection at a chosen command.
#ifndef ZMTEST_OPERATIONSTEST_H
#define ZMTEST_OPERATIONSTEST_H

#include "../folders/FolderServerTest.h"

#include "mail/MfStatusCache.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Message.h"
#include "ZEvent.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace optest
{

using fstest::MailFolder_obj;
using fstest::ZFolder_obj;

/// Generated messages of a test, in LF form as dovecot's mbox keeps them.
struct Msg
{
   Msg(const std::string& from_, const std::string& subject_, const std::string& date_,
       const std::string& body_, const std::string& extra_ = std::string())
      : from(from_), subject(subject_), date(date_), body(body_), extra(extra_) { }

   std::string from, subject, date, body, extra;   // extra: more header lines
};

/// The text of the message, with a Message-ID made of n.
std::string RawMessage(const Msg& m, int n);
/// The text with CR LF line ends, as a message made from text wants.
std::string Crlf(const std::string& lf);

class OperationsTest : public fstest::FolderServerTest
{
protected:
   void TearDown() override;

   /// A user of the test's own with these messages in INBOX.
   std::string UserWith(const std::string& base, const std::vector<std::string>& raws);

   /// A configured local mailbox file folder under HOME.
   ZFolder *LocalFolder(const wxString& name, const std::string& file);

   /// The protocol lines c-client sent with this command (plain or UID).
   static size_t Sent(const zmtest::LogCapture& log, const std::string& command);

   /// The UIDs of the folder in msgno order.
   static UIdArray Uids(MailFolder *mf);
   /// The whole text of each message as bytes, in msgno order.
   static std::vector<std::string> Texts(MailFolder *mf);
   /// The subjects in msgno order.
   static std::vector<std::string> Subjects(MailFolder *mf);

   /// What doveadm says of the mailbox's messages: "uid flags" lines.
   std::string DoveFlags(const std::string& user, const std::string& mailbox);
   /// How many messages the mailbox holds, as dovecot counts them.
   size_t DoveCount(const std::string& user, const std::string& mailbox);
};

/// A TCP proxy on 127.0.0.1 in front of dovecot's plain IMAP port. Lines from the
/// server have the rewrites applied; the connection is closed when the client
/// sends the n-th line containing the drop text.
class ImapProxy
{
public:
   explicit ImapProxy(int serverPort);
   ~ImapProxy();

   bool Ok() const { return m_fd >= 0; }
   int Port() const { return m_port; }

   /// Replaces from by to in every line of the server; before the first client.
   void RewriteFromServer(const std::string& from, const std::string& to)
      { m_fromServer.push_back({ from, to }); }
   /// The same for lines of the client.
   void RewriteFromClient(const std::string& from, const std::string& to)
      { m_fromClient.push_back({ from, to }); }
   /// Closes the connection instead of passing on the nth such line of the client.
   void DropAt(const std::string& text, int nth = 1) { m_dropText = text; m_dropAt = nth; }

   bool Dropped() const { return m_dropped; }

private:
   void Serve(int client);

   int m_serverPort;
   int m_fd = -1;
   int m_port = 0;
   std::vector<std::pair<std::string, std::string>> m_fromServer, m_fromClient;
   std::string m_dropText;
   int m_dropAt = 0;
   std::atomic<int> m_seen{0};
   std::atomic<bool> m_dropped{false};
   std::atomic<bool> m_stop{false};
   std::thread m_accept;
   std::mutex m_lock;
   std::vector<std::thread> m_workers;
};

} // namespace optest

#endif // ZMTEST_OPERATIONSTEST_H
