// Messages of a local mailbox moved into an IMAP INBOX on dovecot by a child
// program killed at random moments, at the copy's steps and between an APPEND's
// data and its tagged answer (a proxy in front of dovecot kills the child when
// the answer comes, so that the server has the message and the program never
// heard of it); then another start and the same move again: each message is
// once on the server and none in the source, with and without UIDPLUS (the
// proxy hides it from the program). Also what the repair must leave alone.
#include "../folders/FolderServerTest.h"

#include "FixtureUtil.h"
#include "FolderTestText.h"

#include "mail/MailFolderCmn.h"
#include "mail/MfStatusCache.h"

#include "ProgressRecord.h"
#include "ZEvent.h"

#include <wx/utils.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace fstest;

namespace
{

using Clock = std::chrono::steady_clock;

double NowMs()
{
   return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// The byte count of a literal that ends the line ("{N}" or "{N+}"), or -1.
long LiteralAtEnd(const std::string& line)
{
   size_t end = line.size();
   while ( end && (line[end - 1] == '\n' || line[end - 1] == '\r') )
      end--;
   if ( !end || line[end - 1] != '}' )
      return -1;
   const size_t open = line.rfind('{', end - 1);
   if ( open == std::string::npos )
      return -1;
   std::string digits = line.substr(open + 1, end - 1 - open - 1);
   if ( !digits.empty() && digits.back() == '+' )
      digits.pop_back();
   if ( digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos )
      return -1;
   return strtol(digits.c_str(), nullptr, 10);
}

// An IMAP proxy in front of dovecot: it can hide UIDPLUS (the capability and
// the UIDs of appends and copies), and kill the child program when the
// tagged answer to its Nth APPEND comes, before passing it on.
class ImapProxy
{
public:
   explicit ImapProxy(int upstream) : m_upstream(upstream)
   {
      m_fd = zmtest::fixture::ListenOnLoopback(&m_port);
      if ( m_fd >= 0 )
         m_thread = std::thread([this] { Accept(); });
   }

   ~ImapProxy()
   {
      m_stop = true;
      if ( m_thread.joinable() )
         m_thread.join();
      for ( std::thread& t : m_connections )
         t.join();
      if ( m_fd >= 0 )
         close(m_fd);
   }

   int Port() const { return m_port; }

   std::atomic<bool> hideUidPlus{false};
   std::atomic<int> killAtAnswer{0};
   std::atomic<int> answers{0};
   std::atomic<pid_t> child{0};

private:
   void Accept()
   {
      while ( !m_stop )
      {
         pollfd p = { m_fd, POLLIN, 0 };
         if ( poll(&p, 1, 100) <= 0 )
            continue;
         const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
         if ( fd >= 0 )
            m_connections.emplace_back([this, fd] { Relay(fd); close(fd); });
      }
   }

   // the lines of one direction, with the literals they announce passed whole
   struct Direction
   {
      std::string buffer;
      long literal = 0;
      bool continued = false;
   };

   static void SendAll(int fd, const std::string& data)
   {
      for ( size_t done = 0; done < data.size(); )
      {
         const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
         if ( n <= 0 )
            return;
         done += size_t(n);
      }
   }

   std::string Rewrite(const std::string& line) const
   {
      if ( !hideUidPlus )
         return line;
      std::string out = line;
      if ( out.find("CAPABILITY") != std::string::npos )
      {
         for ( size_t at; (at = out.find(" UIDPLUS")) != std::string::npos; )
            out.erase(at, 8);
      }
      for ( const char *code : { "[APPENDUID ", "[COPYUID " } )
      {
         const size_t at = out.find(code);
         const size_t end = at == std::string::npos ? at : out.find("] ", at);
         if ( end != std::string::npos )
            out.erase(at, end + 2 - at);
      }
      return out;
   }

   void Relay(int client)
   {
      const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in addr = {};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(uint16_t(m_upstream));
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if ( connect(server, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 )
      {
         close(server);
         return;
      }

      std::set<std::string> appends;
      Direction up, down;
      bool open = true;
      while ( open && !m_stop )
      {
         pollfd p[2] = { { client, POLLIN, 0 }, { server, POLLIN, 0 } };
         if ( poll(p, 2, 100) <= 0 )
            continue;
         for ( int side = 0; side < 2 && open; side++ )
         {
            if ( !(p[side].revents & (POLLIN | POLLHUP | POLLERR)) )
               continue;
            char buf[65536];
            const ssize_t n = recv(p[side].fd, buf, sizeof(buf), 0);
            if ( n <= 0 )
            {
               open = false;
               break;
            }
            Direction& d = side == 0 ? up : down;
            d.buffer.append(buf, size_t(n));
            std::string out;
            while ( !d.buffer.empty() )
            {
               if ( d.literal > 0 )
               {
                  const size_t take = std::min(size_t(d.literal), d.buffer.size());
                  out += d.buffer.substr(0, take);
                  d.buffer.erase(0, take);
                  d.literal -= long(take);
                  continue;
               }
               const size_t eol = d.buffer.find('\n');
               if ( eol == std::string::npos )
                  break;
               std::string line = d.buffer.substr(0, eol + 1);
               d.buffer.erase(0, eol + 1);
               const std::string tag = line.substr(0, line.find(' '));
               if ( side == 0 )
               {
                  // a command's first line names it; the rest follows its literals
                  if ( !d.continued && line.size() > tag.size() + 7 &&
                       strncasecmp(line.c_str() + tag.size() + 1, "APPEND ", 7) == 0 )
                     appends.insert(tag);
               }
               else
               {
                  if ( !d.continued && appends.count(tag) )
                  {
                     appends.erase(tag);
                     if ( ++answers == killAtAnswer )
                     {
                        // the server has the message, the program never learns it
                        while ( !child )
                           std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        kill(child, SIGKILL);
                        open = false;
                        out.clear();
                        break;
                     }
                  }
                  line = Rewrite(line);
               }
               d.literal = LiteralAtEnd(line);
               d.continued = d.literal >= 0;
               if ( d.literal < 0 )
                  d.literal = 0;
               out += line;
            }
            if ( open )
               SendAll(side == 0 ? server : client, out);
         }
      }
      close(server);
   }

   int m_upstream;
   int m_fd = -1;
   int m_port = 0;
   std::atomic<bool> m_stop{false};
   std::thread m_thread;
   std::vector<std::thread> m_connections;
};

// The Message-ID line's value and the body of a message's text.
void Split(const std::string& raw, std::string *id, std::string *body)
{
   std::string text;
   for ( char c : raw )
   {
      if ( c != '\r' )
         text += c;
   }
   const size_t end = text.find("\n\n");
   const std::string head = "\n" + text.substr(0, end);
   const size_t at = head.find("\nMessage-ID: ");
   *id = at == std::string::npos ? std::string()
       : head.substr(at + 13, head.find('\n', at + 1) - at - 13);
   *body = end == std::string::npos ? std::string() : text.substr(end + 2);
}

// A kill of one start: at the Nth APPEND's answer, or at a point of the program.
struct Kill
{
   int answer;
   const char *point;
};

class CopyToServerKillTest : public FolderServerTest,
                             public ::testing::WithParamInterface<bool>
{
protected:
   void SetUp() override
   {
      FolderServerTest::SetUp();
      if ( HasFatalFailure() )
         return;
      m_root->writeEntry("ShowNewMail", 0L);
      m_root->writeEntry("NewMailPlaySound", 0L);
      m_proxy.reset(new ImapProxy(Dovecot().ImapPort()));
      ASSERT_GT(m_proxy->Port(), 0);
      m_proxy->hideUidPlus = !GetParam();
   }

   void TearDown() override
   {
      ZEventManager::DispatchPending();
      MailFolder::CloseAll();
      ZEventManager::DispatchPending();
      m_proxy.reset();
      MailFolder::CleanUp();
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
      MfStatusCache::CleanUp();
   }

   // A new user whose INBOX holds an older message with the Message-ID of the
   // first one to move and a deleted one, and a source mailbox of count.
   void Prepare(size_t count)
   {
      m_n++;
      m_user = NewUser(std::string("mv") + (GetParam() ? "p" : "n"), 0);
      const std::string tag = m_user + "/src";
      m_expected.clear();
      std::string mbox;
      for ( size_t k = 1; k <= count; k++ )
      {
         const std::string raw = zmtest::MakeTestMessage(k, tag);
         mbox += "From sender@example.invalid Thu Jan  1 10:00:00 2004\n" + raw + "\n";
         std::string id, body;
         Split(raw, &id, &body);
         m_expected[id] = body;
      }
      m_file = std::string(wxGetHomeDir().fn_str()) + "/move-" + std::to_string(m_n);
      ASSERT_TRUE(zmtest::WriteFile(m_file, mbox));

      m_older = "From: old@example.invalid\nSubject: older\nMessage-ID: <1." + tag +
                "@seed.example.invalid>\n\nthe older body\n";
      ASSERT_TRUE(Dovecot().Deliver(m_user, "INBOX", m_older));
      ASSERT_TRUE(Dovecot().Deliver(m_user, "INBOX", "From: del@example.invalid\n"
                                    "Subject: deleted\nMessage-ID: <deleted." + tag +
                                    "@example.invalid>\n\nmarked deleted\n"));
      ASSERT_EQ(Dovecot().Doveadm({ "flags", "add", "-u", m_user, "\\Deleted", "mailbox",
                                    "INBOX", "uid", "2" }), 0);

      m_source = wxString::Format("Src%d", m_n);
      ZFolder_obj src(ZFolder::Create(m_source, ZF_FILE, true));
      ASSERT_TRUE(src);
      Set(src.Get(), "Path", wxString(m_file));
      m_target = wxString::Format("Dest%d", m_n);
      ZFolder_obj dst(ImapFolder(m_target, m_user, "INBOX"));
      ASSERT_TRUE(dst);
      Set(dst.Get(), "Imap4Host", wxString::Format("localhost:%d", m_proxy->Port()));
      m_direct = wxString::Format("Direct%d", m_n);
      ZFolder_obj direct(ImapFolder(m_direct, m_user, "INBOX"));
      ASSERT_TRUE(direct);
   }

   // The move as the program does it: the copy, then the originals deleted.
   static bool Move(const wxString& source, const wxString& target, const char *endFile)
   {
      ZFolder_obj src(ZFolder::Get(source)), dst(ZFolder::Get(target));
      MailFolder_obj mf(MailFolder::OpenFolder(src.Get(), MailFolder::Normal));
      if ( !mf || !dst )
         return false;
      UIdArray uids = zmtest::ListedUids(mf.Get());
      if ( uids.empty() )
         return true;
      if ( !mf->SaveMessages(&uids, dst.Get()) )
         return false;
      if ( endFile )
         zmtest::WriteFile(endFile, std::to_string(NowMs()));
      return mf->DeleteMessages(&uids, MailFolder::DELETE_EXPUNGE);
   }

   // One start of the program: the repair of the start, then the move unless
   // only the repair is asked for. Killed at the kill's point or answer, or
   // after the delay; how it ended.
   int Start(const Kill& how, double killAfterMs = 0, bool move = true,
             const char *endFile = nullptr, double *startedMs = nullptr)
   {
      ZEventManager::DispatchPending();
      m_proxy->killAtAnswer = how.answer;
      m_proxy->answers = 0;
      m_proxy->child = 0;
      fflush(nullptr);
      const wxString source = m_source, target = m_target;
      if ( startedMs )
         *startedMs = NowMs();
      const pid_t pid = fork();
      if ( pid == 0 )
      {
         if ( how.point )
            setenv("ZM_CRASH_POINT", how.point, 1);
         MailFolderCmn::RepairInterruptedCopies();
         const bool ok = !move || Move(source, target, endFile);
         ZEventManager::DispatchPending();
         MailFolder::CloseAll();
         ZEventManager::DispatchPending();
         _exit(ok ? 0 : 3);
      }
      m_proxy->child = pid;
      if ( killAfterMs > 0 )
      {
         usleep(useconds_t(killAfterMs * 1000));
         kill(pid, SIGKILL);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      m_proxy->killAtAnswer = 0;
      return status;
   }

   static bool Killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
   static bool Ended(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

   // The texts of a folder's messages.
   static std::vector<std::string> TextsOf(const wxString& name)
   {
      std::vector<std::string> texts;
      {
         ZFolder_obj f(ZFolder::Get(name));
         MailFolder_obj mf(MailFolder::OpenFolder(f.Get(), MailFolder::ReadOnly));
         EXPECT_TRUE(mf) << name;
         if ( !mf )
            return texts;
         texts = zmtest::MessageTexts(mf.Get(), zmtest::ListedUids(mf.Get()));
         mf->Close(false);
      }
      ZEventManager::DispatchPending();
      return texts;
   }

   // The bodies on the server by Message-ID.
   std::map<std::string, std::vector<std::string>> OnServer()
   {
      std::map<std::string, std::vector<std::string>> seen;
      for ( const std::string& text : TextsOf(m_direct) )
      {
         std::string id, body;
         Split(text, &id, &body);
         seen[id].push_back(body);
      }
      return seen;
   }

   size_t DeletedOnServer()
   {
      std::string out;
      EXPECT_EQ(Dovecot().Doveadm({ "search", "-u", m_user, "mailbox", "INBOX", "deleted" },
                                  &out), 0);
      return size_t(std::count(out.begin(), out.end(), '\n'));
   }

   // Every moved message once on the server as it was, none in the source,
   // and the messages the server held before as they were.
   void CheckMoved(const std::string& how)
   {
      SCOPED_TRACE(how);
      std::map<std::string, std::vector<std::string>> seen = OnServer();
      std::string olderId, olderBody;
      Split(m_older, &olderId, &olderBody);
      std::string doubled, missing, wrong;
      for ( const auto& e : m_expected )
      {
         std::vector<std::string>& bodies = seen[e.first];
         const size_t copies = std::count(bodies.begin(), bodies.end(), e.second);
         if ( copies > 1 )
            doubled += " " + e.first;
         if ( copies == 0 )
            missing += " " + e.first;
         // only the older message shares a Message-ID, and it stays
         const size_t others = bodies.size() - copies;
         const bool older = e.first == olderId &&
                            std::count(bodies.begin(), bodies.end(), olderBody) == 1;
         if ( others != (older ? 1u : 0u) )
            wrong += " " + e.first;
      }
      EXPECT_EQ(doubled, "") << "messages there twice";
      EXPECT_EQ(missing, "") << "messages not there";
      EXPECT_EQ(wrong, "") << "messages of another text under the same Message-ID";
      EXPECT_EQ(seen.size(), m_expected.size() + 1) << "the server's own ones lost";
      EXPECT_EQ(DeletedOnServer(), 1u) << "the deleted message of the server";
      EXPECT_EQ(TextsOf(m_source).size(), 0u) << "messages left in the source";
      EXPECT_FALSE(ProgressRecord(MailFolderCmn::CopyRecordName(m_target)).Exists());
   }

   std::unique_ptr<ImapProxy> m_proxy;
   std::string m_user, m_file, m_older;
   wxString m_source, m_target, m_direct;
   std::map<std::string, std::string> m_expected;
   int m_n = 0;
};

} // anonymous namespace

TEST_P(CopyToServerKillTest, MoveKilledThenMadeAgainHasEachMessageOnceOnTheServer)
{
   const size_t count = 300;
   const std::vector<std::vector<Kill>> cases = {
      { { 0, "copy-recorded" } },
      // the server stored it and answered: the answer never reached the program
      { { 1, nullptr } },
      { { 137, nullptr } },
      { { int(count), nullptr } },
      { { 0, "append-sent@200" } },
      // the repair of the next start killed too
      { { 90, nullptr }, { 0, "copy-marked" } },
      { { 60, nullptr }, { 20, nullptr } },
   };
   for ( const std::vector<Kill>& kills : cases )
   {
      Prepare(count);
      std::string how = GetParam() ? "UIDPLUS" : "no UIDPLUS";
      for ( const Kill& k : kills )
      {
         how += k.point ? std::string(", killed at ") + k.point
                        : ", killed at the answer to APPEND " + std::to_string(k.answer);
         ASSERT_TRUE(Killed(Start(k))) << how << ": not reached";
      }
      ASSERT_TRUE(Ended(Start({ 0, nullptr }))) << how;
      CheckMoved(how);
      if ( HasFailure() )
         return;
   }

   // kills at random moments of the copy
   Prepare(count);
   const std::string endFile = m_file + ".copied";
   double started = 0;
   ASSERT_TRUE(Ended(Start({ 0, nullptr }, 0, true, endFile.c_str(), &started)));
   CheckMoved("uninterrupted");
   const std::string end = zmtest::ReadFile(endFile);
   ASSERT_FALSE(end.empty());
   const double copyMs = strtod(end.c_str(), nullptr) - started;

   std::mt19937 randomness(GetParam() ? 86 : 87);
   std::uniform_real_distribution<double> when(0.05, 0.95);
   int killed = 0;
   for ( int run = 0; run < 4; run++ )
   {
      Prepare(count);
      const double delay = when(randomness) * copyMs;
      if ( Killed(Start({ 0, nullptr }, delay)) )
         killed++;
      ASSERT_TRUE(Ended(Start({ 0, nullptr })));
      CheckMoved("killed after " + std::to_string(delay) + " ms");
      if ( HasFailure() )
         return;
   }
   printf("[ move ] %s: %zu messages, copied in %.0f ms, %d of 4 random kills\n",
          GetParam() ? "UIDPLUS" : "no UIDPLUS", count, copyMs, killed);
}

TEST_P(CopyToServerKillTest, RepairLeavesChangedMessagesAndANewUidValidityAlone)
{
   // a message the user flagged meanwhile stays, the others of the copy go
   Prepare(30);
   ASSERT_TRUE(Killed(Start({ 20, nullptr })));
   ASSERT_EQ(OnServer().size(), 2u + 20u - 1u);   // the first shares the older one's ID
   ASSERT_EQ(Dovecot().Doveadm({ "flags", "add", "-u", m_user, "\\Flagged", "mailbox", "INBOX",
                                 "uid", "7" }), 0);
   ASSERT_TRUE(Ended(Start({ 0, nullptr }, 0, false)));
   std::map<std::string, std::vector<std::string>> seen = OnServer();
   EXPECT_EQ(seen.size(), 3u);
   EXPECT_EQ(seen["<5." + m_user + "/src@seed.example.invalid>"].size(), 1u)
      << "the flagged copy (UID 7 is the fifth moved) stays";
   EXPECT_EQ(TextsOf(m_source).size(), 30u);
   EXPECT_FALSE(ProgressRecord(MailFolderCmn::CopyRecordName(m_target)).Exists());

   // a mailbox made anew keeps whatever it holds
   Prepare(30);
   ASSERT_TRUE(Killed(Start({ 20, nullptr })));
   ASSERT_EQ(Dovecot().Doveadm({ "mailbox", "update", "-u", m_user, "--uid-validity", "4242",
                                 "INBOX" }), 0);
   ASSERT_TRUE(Ended(Start({ 0, nullptr }, 0, false)));
   EXPECT_EQ(TextsOf(m_direct).size(), 2u + 20u);
   EXPECT_FALSE(ProgressRecord(MailFolderCmn::CopyRecordName(m_target)).Exists());
}

TEST_P(CopyToServerKillTest, OpeningTheTargetRepairsBeforeAnyStart)
{
   Prepare(40);
   ASSERT_TRUE(Killed(Start({ 25, nullptr })));
   {
      // the target's next use, not the start, comes first
      ZFolder_obj f(ZFolder::Get(m_target));
      MailFolder_obj mf(MailFolder::OpenFolder(f.Get(), MailFolder::Normal));
      ASSERT_TRUE(mf);
      EXPECT_EQ(mf->GetMessageCount(), 2u);
   }
   MailFolder::CloseAll();
   ZEventManager::DispatchPending();
   EXPECT_FALSE(ProgressRecord(MailFolderCmn::CopyRecordName(m_target)).Exists());
   ASSERT_TRUE(Ended(Start({ 0, nullptr })));
   CheckMoved("repaired by the open");
}

INSTANTIATE_TEST_SUITE_P(Uidplus, CopyToServerKillTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                            return p.param ? "Uidplus" : "NoUidplus";
                         });
