// The c-client folder fixture of the folder tests is built once more into this
// program; the helpers of the operations tests follow.
#include "../folders/FolderServerTest.cpp"

#include "OperationsTest.h"

#include "FixtureUtil.h"
#include "FolderTestText.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/utils.h>

#include <cstring>

namespace optest
{

// Header lines come first, then one blank line, then the body. No newline is added after extra, so
// each line in it must end with its own; otherwise the blank line that separates headers from body
// is lost.
std::string RawMessage(const Msg& m, int n)
{
   std::string raw = "From: " + m.from + "\n"
                     "To: list@example.org\n"
                     "Subject: " + m.subject + "\n";
   // An empty date leaves the header out altogether, which gives a message with no Date line.
   if ( !m.date.empty() )
      raw += "Date: " + m.date + "\n";
   raw += "Message-ID: <" + std::to_string(n) + "@ops.example.org>\n";
   raw += m.extra;
   raw += "\n" + m.body;
   return raw;
}

// Each LF gains a CR without a look at the character before it, so the input must be in plain LF
// form: "a\r\n" would become "a\r\r\n".
std::string Crlf(const std::string& lf)
{
   std::string crlf;
   for ( char ch : lf )
      crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
   return crlf;
}

void OperationsTest::TearDown()
{
   // Events are dispatched on both sides of the base teardown: first those the test left queued,
   // then those the teardown itself may queue. The status cache is cleaned up only after that.
   ZEventManager::DispatchPending();
   CClient_SetMailDebug(false);
   FolderServerTest::TearDown();
   ZEventManager::DispatchPending();
   MfStatusCache::CleanUp();
}

std::string OperationsTest::UserWith(const std::string& base,
                                     const std::vector<std::string>& raws)
{
   const std::string user = NewUser(base, 0);
   if ( !raws.empty() )
   {
      EXPECT_TRUE(Dovecot().SeedMbox(user, "INBOX", raws));
   }
   return user;
}

// The file is taken relative to the home directory. A failed creation is recorded without ending
// the test, so the caller can receive null.
ZFolder *OperationsTest::LocalFolder(const wxString& name, const std::string& file)
{
   ZFolder *f = ZFolder::Create(name, ZF_FILE, true);
   EXPECT_TRUE(f) << name;
   if ( f )
      Set(f, "Path", wxGetHomeDir() + "/" + wxString(file));
   return f;
}

size_t OperationsTest::Sent(const zmtest::LogCapture& log, const std::string& command)
{
   return log.SentCommands(command);
}

UIdArray OperationsTest::Uids(MailFolder *mf)
{
   UIdArray uids;
   HeaderInfoList *hil = mf->GetHeaders();
   if ( !hil )
      return uids;
   const MsgnoType count = mf->GetMessageCount();
   // Msgnos count from 1 while list indexes count from 0; an empty folder has no valid range to
   // ask for.
   if ( count )
      hil->CacheMsgnos(1, count);
   for ( MsgnoType i = 0; i < count && i < hil->Count(); i++ )
   {
      const HeaderInfo *hi = hil->GetItemByIndex(i);
      // A missing header still takes its place, so index i keeps standing for msgno i + 1.
      uids.push_back(hi ? hi->GetUId() : UID_ILLEGAL);
   }
   hil->DecRef();
   return uids;
}

std::vector<std::string> OperationsTest::Texts(MailFolder *mf)
{
   return zmtest::MessageTexts(mf, Uids(mf));
}

std::vector<std::string> OperationsTest::Subjects(MailFolder *mf)
{
   std::vector<std::string> subjects;
   HeaderInfoList *hil = mf->GetHeaders();
   if ( !hil )
      return subjects;
   const MsgnoType count = hil->Count();
   if ( count )
      hil->CacheMsgnos(1, count);
   for ( MsgnoType i = 0; i < count; i++ )
   {
      const HeaderInfo *hi = hil->GetItemByIndex(i);
      subjects.push_back(hi ? hi->GetSubject().ToStdString() : std::string());
   }
   hil->DecRef();
   return subjects;
}

// The exit status is not checked, so a failed fetch shows up only as text without the expected
// lines.
std::string OperationsTest::DoveFlags(const std::string& user, const std::string& mailbox)
{
   std::string out;
   Dovecot().Doveadm({ "fetch", "-u", user, "uid flags", "mailbox", mailbox, "all" }, &out);
   return out;
}

// A failed command or an answer without a count gives size_t(-1), which can't be mistaken for an
// empty mailbox.
size_t OperationsTest::DoveCount(const std::string& user, const std::string& mailbox)
{
   std::string out;
   if ( Dovecot().Doveadm({ "mailbox", "status", "-u", user, "messages", mailbox }, &out) != 0 )
      return size_t(-1);
   const size_t at = out.find("messages=");
   // The 9 skips "messages=", and stoul stops at the first non-digit, so "messages=6" yields 6.
   return at == std::string::npos ? size_t(-1) : std::stoul(out.substr(at + 9));
}

// ----------------------------------------------------------------------------
// ImapProxy
// ----------------------------------------------------------------------------

namespace
{

// Returns a connected descriptor that the caller must close, or -1.
int ConnectTo(int port)
{
   const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
   sockaddr_in sa;
   memset(&sa, 0, sizeof(sa));
   sa.sin_family = AF_INET;
   sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   sa.sin_port = htons(port);
   if ( fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)) != 0 )
   {
      close(fd);
      return -1;
   }
   return fd;
}

// One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
// peer into an error instead of a SIGPIPE that would end the test program.
void SendAll(int fd, const std::string& data)
{
   size_t done = 0;
   while ( done < data.size() )
   {
      const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if ( n <= 0 )
         return;
      done += size_t(n);
   }
}

// Rules run in order, so a later one sees the output of an earlier one. The search resumes behind
// the inserted text, so replacing "A" by "AA" ends.
void Rewrite(std::string& line, const std::vector<std::pair<std::string, std::string>>& rules)
{
   for ( const auto& r : rules )
   {
      for ( size_t at = line.find(r.first); at != std::string::npos;
            at = line.find(r.first, at + r.second.size()) )
         line.replace(at, r.first.size(), r.second);
   }
}

} // anonymous namespace

// The socket listens before the constructor returns, so Port() can be used at once. If that fails,
// no thread is started.
ImapProxy::ImapProxy(int serverPort) : m_serverPort(serverPort)
{
   m_fd = zmtest::fixture::ListenOnLoopback(&m_port);
   if ( m_fd < 0 )
      return;

   m_accept = std::thread([this]
   {
      while ( !m_stop )
      {
         pollfd p = { m_fd, POLLIN, 0 };
         // The timeout lets the loop notice m_stop within about 100 ms even when nobody connects.
         if ( poll(&p, 1, 100) <= 0 )
            continue;
         const int client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
         if ( client < 0 )
            continue;
         std::lock_guard<std::mutex> lock(m_lock);
         m_workers.emplace_back([this, client] { Serve(client); });
      }
   });
}

// The accept thread is joined first because it alone adds workers; after that the vector can be
// walked without the lock. The listening socket is closed last, as that thread polls it.
ImapProxy::~ImapProxy()
{
   m_stop = true;
   if ( m_accept.joinable() )
      m_accept.join();
   for ( std::thread& t : m_workers )
      t.join();
   if ( m_fd >= 0 )
      close(m_fd);
}

void ImapProxy::Serve(int client)
{
   const int server = ConnectTo(m_serverPort);
   // whole lines only: a rewrite or a drop sees each line at once
   std::string fromClient, fromServer;
   // Without a server connection the loop is skipped and the client is closed straight away.
   bool open = server >= 0;
   while ( open && !m_stop )
   {
      pollfd p[2] = { { client, POLLIN, 0 }, { server, POLLIN, 0 } };
      if ( poll(p, 2, 100) <= 0 )
         continue;
      for ( int side = 0; side < 2 && open; side++ )
      {
         if ( !(p[side].revents & (POLLIN | POLLHUP | POLLERR)) )
            continue;
         char buf[4096];
         const ssize_t n = recv(p[side].fd, buf, sizeof(buf), 0);
         if ( n <= 0 )
         {
            open = false;
            break;
         }
         std::string& pending = side == 0 ? fromClient : fromServer;
         pending.append(buf, size_t(n));
         // A read can end in mid-line; the remainder stays in pending until its newline arrives.
         for ( size_t eol = pending.find('\n'); eol != std::string::npos;
               eol = pending.find('\n') )
         {
            std::string line = pending.substr(0, eol + 1);
            pending.erase(0, eol + 1);
            if ( side == 0 )
            {
               // Only matching lines are counted, before any rewrite, and the count spans all
               // connections. With nth 1 the first match drops the connection; the next makes
               // m_seen 2, so a reconnected client is served normally.
               if ( !m_dropText.empty() && line.find(m_dropText) != std::string::npos &&
                    ++m_seen == m_dropAt )
               {
                  // Set before the sockets are closed, so a test that has seen the connection end
                  // finds Dropped() true.
                  m_dropped = true;
                  open = false;
                  break;
               }
               Rewrite(line, m_fromClient);
               SendAll(server, line);
            }
            else
            {
               Rewrite(line, m_fromServer);
               SendAll(client, line);
            }
         }
      }
   }
   if ( server >= 0 )
      close(server);
   close(client);
}

} // namespace optest
