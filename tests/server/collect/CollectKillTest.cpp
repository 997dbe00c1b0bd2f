// New mail collected from dovecot (POP3 and IMAP INBOX) into a local mailbox,
// or into a mailbox on dovecot, by a child program killed at each step of the
// road and at random moments: a second start run to its end leaves every
// message in the target once, whole, and none on the server. Also a cut-off collection followed by changes
// of another client, the record file itself, and a collection that failed.
#include "../folders/FolderServerTest.h"

#include "FolderTestText.h"

#include "mail/MfStatusCache.h"

#include "ProgressRecord.h"
#include "ZEvent.h"

#include <wx/utils.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <random>
#include <string>
#include <vector>

using namespace fstest;

namespace
{

using Clock = std::chrono::steady_clock;

enum class Proto { Pop3, Imap };

const char *ProtoName(Proto p)
{
   return p == Proto::Pop3 ? "pop3" : "imap";
}

std::string Unfold(std::string s)
{
   std::string out;
   for ( size_t i = 0; i < s.size(); i++ )
   {
      if ( s[i] != '\r' )
         out += s[i];
   }
   return out;
}

// The Message-ID line's value and the body of a message's text.
void Split(const std::string& raw, std::string *id, std::string *body)
{
   const std::string text = Unfold(raw);
   const size_t end = text.find("\n\n");
   const std::string head = "\n" + text.substr(0, end);
   const size_t at = head.find("\nMessage-ID: ");
   *id = at == std::string::npos ? std::string()
       : head.substr(at + 13, head.find('\n', at + 1) - at - 13);
   *body = end == std::string::npos ? std::string() : text.substr(end + 2);
}

// the kills of one case, one per start, the last start then runs to its end
struct KillCase
{
   std::vector<const char *> points;
};

// What the collection tests share: starts of the program and the collected mail.
class CollectTestBase : public FolderServerTest
{
protected:
   void TearDown() override
   {
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
      MfStatusCache::CleanUp();
   }

   // One start of the program: the folder's new mail checked as the monitor
   // does, and everything closed. Killed at the point (or after the delay);
   // how the child ended.
   static int StartChecking(const wxString& folder, const std::string& point,
                            double killAfterMs = 0, double *tookMs = nullptr)
   {
      ZEventManager::DispatchPending();
      return zmtest::RunKilledChild(point, killAfterMs, tookMs, [&] {
         bool ok;
         {
            ZFolder_obj f(ZFolder::Get(folder));
            ok = f && MailFolder::CheckFolder(f.Get(), nullptr);
         }
         ZEventManager::DispatchPending();
         MailFolder::CloseAll();
         ZEventManager::DispatchPending();
         return ok ? 0 : 3;
      });
   }

   // The texts of the folder's messages.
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

   // The Message-IDs of the folder, with how often each is there.
   static std::map<std::string, int> CollectedIn(const wxString& name)
   {
      std::map<std::string, int> seen;
      for ( const std::string& text : TextsOf(name) )
      {
         std::string id, body;
         Split(text, &id, &body);
         seen[id]++;
      }
      return seen;
   }
};

class CollectKillTest : public CollectTestBase,
                        public ::testing::WithParamInterface<Proto>
{
protected:
   void SetUp() override
   {
      FolderServerTest::SetUp();
      if ( HasFatalFailure() )
         return;
      m_root->writeEntry("ShowNewMail", 0L);
      m_root->writeEntry("NewMailPlaySound", 0L);
      if ( m_serverTarget )
         return;
      m_target = std::string(wxGetHomeDir().fn_str()) + "/newmail-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
      for ( char& c : m_target )
      {
         if ( c == '/' && &c > &m_target[0] + wxGetHomeDir().length() )
            c = '_';
      }
      ZFolder_obj target(ZFolder::Create("NewMail", ZF_FILE, true));
      ASSERT_TRUE(target);
      Set(target.Get(), "Path", wxString(m_target));
      Set(target.Get(), "MailboxFileFormat", 1L);
   }

   // A new user with count messages and a folder of its own that moves its new
   // mail into "NewMail", which starts empty.
   std::string Prepare(size_t count)
   {
      m_user = NewUser(std::string("col") + ProtoName(GetParam()), count);
      m_folder = wxString::Format("Src%d", ++m_folders);
      ZFolder_obj f(GetParam() == Proto::Pop3 ? Pop3Folder(m_folder, m_user)
                                              : ImapFolder(m_folder, m_user, "INBOX"));
      EXPECT_TRUE(f);
      if ( !f )
         return m_user;
      f->AddFlags(ZF_FLAG_COLLECT | ZF_FLAG_MONITOR);
      Set(f.Get(), "NewMailFolder", m_targetName);
      Set(f.Get(), "MoveNewMail", 1L);
      Set(f.Get(), "NewMailPlaySound", 0L);
      Set(f.Get(), "ShowNewMail", 0L);
      if ( m_serverTarget )
      {
         // a mailbox of the same account: an IMAP source is copied by the
         // server, a POP3 one by appends
         m_targetName = wxString::Format("Target%d", m_folders);
         EXPECT_EQ(Dovecot().Doveadm({ "mailbox", "create", "-u", m_user, "NewMail" }), 0);
         ZFolder_obj target(ImapFolder(m_targetName, m_user, "NewMail"));
         EXPECT_TRUE(target);
         Set(f.Get(), "NewMailFolder", m_targetName);
      }
      else
         EXPECT_TRUE(zmtest::WriteFile(m_target, ""));
      m_expected.clear();
      for ( size_t k = 1; k <= count; k++ )
         Expect(zmtest::MakeTestMessage(k, m_user + "/INBOX"));
      return m_user;
   }

   void Expect(const std::string& raw)
   {
      std::string id, body;
      Split(raw, &id, &body);
      m_expected[id] = body;
   }

   int Start(const std::string& point, double killAfterMs = 0, double *tookMs = nullptr)
   {
      return StartChecking(m_folder, point, killAfterMs, tookMs);
   }

   static bool Killed(int status)
   {
      return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
   }

   static bool Ended(int status)
   {
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
   }

   // The messages of the local mailbox, by Message-ID: how often each is there,
   // and whether each copy holds the body it had on the server.
   void CheckCollected(const std::string& how)
   {
      SCOPED_TRACE(how);
      std::map<std::string, int> seen;
      for ( const std::string& text : TextsOf(m_targetName) )
      {
         std::string id, body;
         Split(text, &id, &body);
         seen[id]++;
         const auto e = m_expected.find(id);
         if ( e == m_expected.end() )
            ADD_FAILURE() << "a message that was not on the server: " << id;
         else
            EXPECT_EQ(body, e->second) << id;
      }

      std::string doubled, missing;
      for ( const auto& e : m_expected )
      {
         const int n = seen.count(e.first) ? seen[e.first] : 0;
         if ( n > 1 )
            doubled += " " + e.first;
         if ( n == 0 )
            missing += " " + e.first;
      }
      EXPECT_EQ(doubled, "") << "messages collected twice";
      EXPECT_EQ(missing, "") << "messages not collected";
      EXPECT_EQ(ServerCount(), 0u) << "messages left on the server";
   }

   std::map<std::string, int> Collected() { return CollectedIn(m_targetName); }

   size_t ServerCount()
   {
      std::string out;
      EXPECT_EQ(Dovecot().Doveadm({ "mailbox", "status", "-u", m_user, "messages", "INBOX" },
                                  &out), 0);
      const size_t at = out.find("messages=");
      return at == std::string::npos ? size_t(-1) : size_t(strtoul(out.c_str() + at + 9,
                                                                   nullptr, 10));
   }

   std::string RecordPath() const
   {
      return std::string(ProgressRecord(MailFolderCmnRecord()).GetPath().fn_str());
   }

   wxString MailFolderCmnRecord() const { return "collect-" + m_folder; }

   /// Each case, then with random kills too when asked.
   void KillAtEverySteps(const std::vector<KillCase>& cases, bool random);
   // cut off at each point, then another client deletes one message and adds one
   void CutOffThenChanged(const std::vector<const char *>& points);

   bool m_serverTarget = false;
   std::string m_target, m_user;
   wxString m_folder, m_targetName = "NewMail";
   int m_folders = 0;
   std::map<std::string, std::string> m_expected;
};

// The same into a mailbox on the server, where a copy is no batch of appends
// and a kill can come between the server's copy and its record.
class CollectToServerTest : public CollectKillTest
{
protected:
   CollectToServerTest() { m_serverTarget = true; }
};

} // anonymous namespace

void CollectKillTest::KillAtEverySteps(const std::vector<KillCase>& cases, bool random)
{
   const size_t count = 200;
   for ( const KillCase& c : cases )
   {
      Prepare(count);
      std::string how = ProtoName(GetParam());
      for ( const char *point : c.points )
      {
         how += std::string(", killed at ") + point;
         const int status = Start(point);
         ASSERT_TRUE(Killed(status)) << how << ": the point was not reached (" << status << ")";
      }
      ASSERT_TRUE(Ended(Start(std::string()))) << how;
      CheckCollected(how);
      if ( HasFailure() )
         return;
      struct stat st;
      EXPECT_NE(stat(RecordPath().c_str(), &st), 0) << how << ": the record stayed";
   }
   if ( !random )
      return;

   // kills at random moments of an uninterrupted run's length
   Prepare(count);
   double took = 0;
   ASSERT_TRUE(Ended(Start(std::string(), 0, &took)));
   CheckCollected("uninterrupted");

   std::mt19937 randomness(GetParam() == Proto::Pop3 ? 64 : 65);
   std::uniform_real_distribution<double> when(0.05, 1.0);
   int killed = 0;
   for ( int run = 0; run < 4; run++ )
   {
      Prepare(count);
      const double delay = when(randomness) * took;
      if ( Killed(Start(std::string(), delay)) )
         killed++;
      ASSERT_TRUE(Ended(Start(std::string())));
      CheckCollected("killed after " + std::to_string(delay) + " ms");
      if ( HasFailure() )
         return;
   }
   printf("[ collect ] %s: %zu messages, %.0f ms uninterrupted, %zu kills at step "
          "boundaries, %d of 4 at random moments\n", ProtoName(GetParam()), count, took,
          cases.size(), killed);
}

TEST_P(CollectKillTest, KilledAtEveryStepThenFinishedCollectsEachMessageOnce)
{
   std::vector<KillCase> cases = {
      // opened, nothing chosen yet: IMAP mail is no longer \Recent
      { { "folder-opened" } },
      { { "collect-chosen" } },
      { { "append-noted" } },
      { { "append-done" } },
      { { "append-done@100" } },
      { { "collect-copied" } },
      { { "batch-done" } },
      { { "collect-recorded" } },
      { { "collect-deleted" } },
      { { "collect-expunged" } },
      { { "session-closed" } },
      // the second start killed too, while it finishes the first one's work
      { { "batch-done", "resume-deleted" } },
      { { "collect-deleted", "resume-deleted" } },
      { { "append-done@50", "append-done@50" } },
   };
   if ( GetParam() == Proto::Imap )
      cases.push_back({ { "new-recorded" } });
   KillAtEverySteps(cases, true);
}

TEST_P(CollectToServerTest, KilledAtEveryStepThenFinishedCollectsEachMessageOnce)
{
   // the server copies from IMAP at once; from POP3 each message is appended
   std::vector<KillCase> cases = {
      { { "folder-opened" } },
      { { "collect-chosen" } },
      { { "collect-copied" } },
      { { "collect-recorded" } },
      { { "collect-deleted" } },
      { { "collect-expunged" } },
      { { "session-closed" } },
      // the second start killed too, once it found the copies
      { { "collect-copied", "resume-deleted" } },
      { { "collect-deleted", "resume-deleted" } },
   };
   if ( GetParam() == Proto::Pop3 )
   {
      cases.push_back({ { "append-sent" } });
      cases.push_back({ { "append-sent@100" } });
      cases.push_back({ { "append-sent@50", "append-sent@50" } });
   }
   else
   {
      cases.push_back({ { "new-recorded" } });
      cases.push_back({ { "folder-opened", "folder-opened" } });
   }
   KillAtEverySteps(cases, true);
}

TEST_P(CollectToServerTest, TargetThatIsNotThereYetIsMadeAndTakesTheMail)
{
   Prepare(20);
   ASSERT_EQ(Dovecot().Doveadm({ "mailbox", "delete", "-u", m_user, "NewMail" }), 0);
   ASSERT_TRUE(Ended(Start(std::string())));
   CheckCollected("into a folder made for it");
   EXPECT_EQ(Collected().size(), 20u);
}

TEST_P(CollectToServerTest, MessagesWithoutMessageIdCutOffAfterTheirCopyAreThereOnce)
{
   // killed once copies are on the server and before they are recorded
   const char *point = GetParam() == Proto::Pop3 ? "append-sent@6" : "collect-copied";
   Prepare(0);
   // three alike in all but their body, which only their number tells apart
   std::vector<std::string> messages;
   for ( int k = 1; k <= 10; k++ )
   {
      const int n = k <= 3 ? 1 : k;
      messages.push_back("From: someone@example.invalid\nTo: " + m_user + "@example.invalid\n"
                         "Subject: no id " + std::to_string(n) + "\n"
                         "Date: Mon, 3 Feb 2025 10:0" + std::to_string(n % 10) +
                         ":00 +0000\n\nbody " + std::to_string(k) + "\n");
   }
   ASSERT_TRUE(Dovecot().SeedMbox(m_user, "INBOX", messages));

   ASSERT_TRUE(Killed(Start(point)));
   ASSERT_TRUE(Ended(Start(std::string())));

   std::map<std::string, int> bodies;
   for ( const std::string& text : TextsOf(m_targetName) )
   {
      std::string id, body;
      Split(text, &id, &body);
      bodies[body]++;
   }
   EXPECT_EQ(bodies.size(), messages.size());
   for ( const auto& b : bodies )
      EXPECT_EQ(b.second, 1) << b.first;
   EXPECT_EQ(ServerCount(), 0u);
}

TEST_P(CollectToServerTest, CutOffThenChangedByAnotherClientLosesAndDoublesNothing)
{
   CutOffThenChanged({ "collect-copied", "collect-chosen" });
}

void CollectKillTest::CutOffThenChanged(const std::vector<const char *>& points)
{
   for ( const char *point : points )
   {
      SCOPED_TRACE(point);
      Prepare(30);
      ASSERT_TRUE(Killed(Start(point)));

      // another client deletes a message and a new one arrives
      ASSERT_EQ(Dovecot().Doveadm({ "expunge", "-u", m_user, "mailbox", "INBOX", "uid", "2" }),
                0);
      if ( std::string(point) == "collect-chosen" )
         m_expected.erase("<2." + m_user + "/INBOX@seed.example.invalid>");
      const std::string late = "From: late@example.invalid\nSubject: late\n"
                               "Message-ID: <late." + m_user + "@example.invalid>\n\nlate body\n";
      ASSERT_TRUE(Dovecot().Deliver(m_user, "INBOX", late));
      Expect(late);

      ASSERT_TRUE(Ended(Start(std::string())));
      CheckCollected(point);
      if ( HasFailure() )
         return;
   }
}

TEST_P(CollectKillTest, CutOffThenChangedByAnotherClientLosesAndDoublesNothing)
{
   // killed with every copy recorded and none deleted, or with none copied
   CutOffThenChanged({ "batch-done", "collect-chosen" });
}

TEST_P(CollectKillTest, MailComingWhileOpenIsCollectedAfterAKill)
{
   if ( GetParam() != Proto::Imap )
      GTEST_SKIP() << "new to one session alone on IMAP";
   Prepare(10);
   const std::string late = "From: late@example.invalid\nSubject: late\n"
                            "Message-ID: <late." + m_user + "@example.invalid>\n\nlate body\n";
   Expect(late);

   ASSERT_TRUE(Ended(Start(std::string())));

   // the folder stays open: the new message is new to that session alone,
   // which is killed once it found it
   const int status = zmtest::RunKilledChild("new-found", 0, nullptr, [&] {
      ZFolder_obj f(ZFolder::Get(m_folder));
      MailFolder_obj mf(MailFolder::OpenFolder(f.Get(), MailFolder::Normal));
      if ( !mf || !Dovecot().Deliver(m_user, "INBOX", late) )
         return 3;
      mf->Ping();
      ZEventManager::DispatchPending();
      return 4;
   });
   ASSERT_TRUE(Killed(status)) << status;
   EXPECT_EQ(ServerCount(), 1u);

   ASSERT_TRUE(Ended(Start(std::string())));
   CheckCollected("killed once it found the late message");
}

TEST_P(CollectKillTest, NewUidValidityEndsTheRecordWithoutTouchingMail)
{
   if ( GetParam() != Proto::Imap )
      GTEST_SKIP() << "POP3 has no UID validity";
   Prepare(30);
   ASSERT_TRUE(Killed(Start("collect-chosen")));
   ASSERT_EQ(Dovecot().Doveadm({ "mailbox", "update", "-u", m_user, "--uid-validity",
                                 "4242", "INBOX" }), 0);
   const std::string late = "From: late@example.invalid\nSubject: late\n"
                            "Message-ID: <late." + m_user + "@example.invalid>\n\nlate body\n";
   ASSERT_TRUE(Dovecot().Deliver(m_user, "INBOX", late));
   Expect(late);

   zmtest::LogCapture log;
   ASSERT_TRUE(Ended(Start(std::string())));
   const std::map<std::string, int> seen = Collected();
   for ( const auto& s : seen )
      EXPECT_EQ(s.second, 1) << s.first;
   EXPECT_EQ(seen.count("<late." + m_user + "@example.invalid>"), 1u);
   // what was not collected is still on the server
   const size_t left = ServerCount();
   EXPECT_EQ(seen.size() + left, m_expected.size());
   printf("[ collect ] after a new UID validity: %zu collected, %zu left on the server\n",
          seen.size(), left);
   struct stat st;
   EXPECT_NE(stat(RecordPath().c_str(), &st), 0);
}

TEST_P(CollectKillTest, FailedCollectionIsCollectedNextTime)
{
   Prepare(5);
   // the target can't be written for one collection: a directory at its name
   // (the tests may run as root, whom a file's mode does not stop)
   ASSERT_EQ(unlink(m_target.c_str()), 0);
   ASSERT_EQ(mkdir(m_target.c_str(), 0700), 0);
   Start(std::string());
   EXPECT_EQ(ServerCount(), 5u);
   ASSERT_EQ(rmdir(m_target.c_str()), 0);
   ASSERT_TRUE(zmtest::WriteFile(m_target, ""));

   // the messages are no longer new to the server nor to the flags cache
   ASSERT_TRUE(Ended(Start(std::string())));
   CheckCollected("collected after the failure");
   ASSERT_TRUE(Ended(Start(std::string())));
   CheckCollected("and not again");
}

TEST_P(CollectKillTest, NewMessagesAreListedInOneRequest)
{
   if ( GetParam() != Proto::Imap )
      GTEST_SKIP() << "a POP3 server lists no envelopes";
   Prepare(40);
   {
      ZFolder_obj f(ZFolder::Get(m_folder));
      Set(f.Get(), "MailDebug", 1L);
   }

   size_t envelopes = 0, unseen = 0;
   {
      zmtest::LogCapture log;
      {
         ZFolder_obj f(ZFolder::Get(m_folder));
         ASSERT_TRUE(MailFolder::CheckFolder(f.Get(), nullptr));
      }
      ZEventManager::DispatchPending();
      MailFolder::CloseAll();
      ZEventManager::DispatchPending();
      // the commands sent, not the server's answers
      for ( const auto& r : log.Records() )
      {
         const int at = r.text.Find("Mail log: ");
         if ( at != wxNOT_FOUND && !r.text.Mid(at + 10).StartsWith("*") &&
              r.text.Contains(" FETCH ") && r.text.Contains("ENVELOPE") )
            envelopes++;
         // the look before the select and the select share one answer
         if ( at != wxNOT_FOUND && !r.text.Mid(at + 10).StartsWith("*") &&
              r.text.Contains(" SEARCH ") && r.text.Contains("UNSEEN") )
            unseen++;
      }
      EXPECT_EQ(envelopes, 1u) << log.All();
      EXPECT_EQ(unseen, 1u) << log.All();
   }
   CheckCollected("listed in one request");
}

TEST_P(CollectKillTest, DamagedRecordLinesAreReadAsNothing)
{
   Prepare(10);
   ASSERT_TRUE(Killed(Start("batch-done")));
   const std::string path = RecordPath();
   std::string text = zmtest::ReadFile(path);
   ASSERT_FALSE(text.empty());
   struct stat st;
   ASSERT_EQ(stat(path.c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);

   // a line made bad and the last one torn: the copies they named count as
   // not made, so they are collected again from the start of the batch
   const size_t first = text.find("\ncopied ");
   ASSERT_NE(first, std::string::npos);
   text[first + 7] = '\x01';
   text.erase(text.size() - 3);
   ASSERT_TRUE(zmtest::WriteFile(path, text));

   zmtest::LogCapture log;
   ASSERT_TRUE(Ended(Start(std::string())));
   CheckCollected("after a damaged record");
}

INSTANTIATE_TEST_SUITE_P(Protocols, CollectKillTest,
                         ::testing::Values(Proto::Pop3, Proto::Imap),
                         [](const ::testing::TestParamInfo<Proto>& info)
                         { return std::string(ProtoName(info.param)); });
INSTANTIATE_TEST_SUITE_P(Protocols, CollectToServerTest,
                         ::testing::Values(Proto::Pop3, Proto::Imap),
                         [](const ::testing::TestParamInfo<Proto>& info)
                         { return std::string(ProtoName(info.param)); });

namespace
{

// A POP3 maildrop that deletes what a session marked only when its QUIT
// succeeds; the first session's QUIT fails as the case says.
class Pop3Maildrop
{
public:
   enum class Quit { Refused, Dropped };

   Pop3Maildrop(const std::vector<std::string>& messages, Quit first)
      : m_messages(messages), m_first(first) { }

   size_t Left()
   {
      std::lock_guard<std::mutex> lock(m_lock);
      return m_messages.size();
   }

   void Serve(int fd, const std::atomic<bool>& stop)
   {
      std::vector<std::string> messages;
      bool first;
      {
         std::lock_guard<std::mutex> lock(m_lock);
         messages = m_messages;
         first = m_sessions++ == 0;
      }
      std::set<size_t> deleted;
      TinyServer::Send(fd, "+OK ready\r\n");
      std::string line;
      while ( TinyServer::ReadLine(fd, stop, &line) )
      {
         char verb[16] = "";
         unsigned long n = 0, k = 0;
         const int words = sscanf(line.c_str(), "%15s %lu %lu", verb, &n, &k);
         const std::string cmd(verb);
         const bool valid = words >= 2 && n >= 1 && n <= messages.size();
         if ( cmd == "CAPA" )
            TinyServer::Send(fd, "+OK\r\nUSER\r\nTOP\r\nUIDL\r\n.\r\n");
         else if ( cmd == "USER" || cmd == "PASS" || cmd == "NOOP" )
            TinyServer::Send(fd, "+OK\r\n");
         else if ( cmd == "STAT" )
            TinyServer::Send(fd, "+OK " + std::to_string(messages.size()) + " 0\r\n");
         else if ( (cmd == "LIST" || cmd == "UIDL") && words == 1 )
         {
            std::string out = "+OK\r\n";
            for ( size_t i = 0; i < messages.size(); i++ )
               out += std::to_string(i + 1) + " " + Column(cmd, messages, i) + "\r\n";
            TinyServer::Send(fd, out + ".\r\n");
         }
         else if ( (cmd == "LIST" || cmd == "UIDL") && valid )
            TinyServer::Send(fd, "+OK " + std::to_string(n) + " " +
                                 Column(cmd, messages, n - 1) + "\r\n");
         else if ( (cmd == "RETR" || cmd == "TOP") && valid )
         {
            std::string text = messages[n - 1];
            if ( cmd == "TOP" )
               text = text.substr(0, text.find("\r\n\r\n") + 4);
            TinyServer::Send(fd, "+OK\r\n" + text + ".\r\n");
         }
         else if ( cmd == "DELE" && valid )
         {
            deleted.insert(n - 1);
            TinyServer::Send(fd, "+OK\r\n");
         }
         else if ( cmd == "RSET" )
         {
            deleted.clear();
            TinyServer::Send(fd, "+OK\r\n");
         }
         else if ( cmd == "QUIT" )
         {
            if ( first && m_first == Quit::Dropped )
               return;
            if ( first )
            {
               TinyServer::Send(fd, "-ERR some deleted messages not removed\r\n");
               return;
            }
            std::lock_guard<std::mutex> lock(m_lock);
            std::vector<std::string> kept;
            for ( size_t i = 0; i < m_messages.size(); i++ )
            {
               if ( !deleted.count(i) )
                  kept.push_back(m_messages[i]);
            }
            m_messages.swap(kept);
            TinyServer::Send(fd, "+OK bye\r\n");
            return;
         }
         else
            TinyServer::Send(fd, "-ERR unknown\r\n");
      }
   }

private:
   static std::string Column(const std::string& cmd, const std::vector<std::string>& messages,
                             size_t i)
   {
      return cmd == "LIST" ? std::to_string(messages[i].size())
                           : "u" + std::to_string(std::hash<std::string>()(messages[i]));
   }

   std::mutex m_lock;
   std::vector<std::string> m_messages;
   Quit m_first;
   int m_sessions = 0;
};

using Pop3QuitTest = CollectTestBase;

} // anonymous namespace

TEST_F(Pop3QuitTest, CopiedMessagesStayRecordedUntilTheServerDeletedThem)
{
   m_root->writeEntry("ShowNewMail", 0L);
   m_root->writeEntry("NewMailPlaySound", 0L);
   const struct { const char *name; Pop3Maildrop::Quit quit; } cases[] = {
      { "QUIT refused", Pop3Maildrop::Quit::Refused },
      { "connection dropped at QUIT", Pop3Maildrop::Quit::Dropped },
   };
   int n = 0;
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.name);
      std::vector<std::string> messages;
      for ( int k = 1; k <= 3; k++ )
      {
         std::string raw = "From: a@example.invalid\r\nSubject: m" + std::to_string(k) +
                           "\r\nMessage-ID: <" + std::to_string(k) + "." + c.name[0] +
                           "@example.invalid>\r\n\r\nbody " + std::to_string(k) + "\r\n";
         messages.push_back(raw);
      }
      Pop3Maildrop drop(messages, c.quit);
      TinyServer server([&](int fd, const std::atomic<bool>& stop) { drop.Serve(fd, stop); });
      ASSERT_TRUE(server.Ok());

      const wxString name = wxString::Format("Drop%d", ++n), target = name + "New";
      const std::string file = m_dir.Path() + "/" + std::string(target.fn_str());
      ASSERT_TRUE(zmtest::WriteFile(file, ""));
      {
         ZFolder_obj t(ZFolder::Create(target, ZF_FILE, true));
         ASSERT_TRUE(t);
         Set(t.Get(), "Path", wxString(file));
         Set(t.Get(), "MailboxFileFormat", 1L);
         ZFolder_obj f(ZFolder::Create(name, ZF_POP, false));
         ASSERT_TRUE(f);
         Set(f.Get(), "Pop3Host", wxString::Format("localhost:%d", server.Port()));
         Set(f.Get(), "UseSSL", 0L);
         Set(f.Get(), "TCPReadTimeout", 5L);
         f->SetAuthInfo("someone", "secret");
         f->AddFlags(ZF_FLAG_COLLECT | ZF_FLAG_MONITOR);
         Set(f.Get(), "NewMailFolder", target);
         Set(f.Get(), "MoveNewMail", 1L);
      }

      // each session a start of the program of its own
      for ( int session = 0; session < 3; session++ )
      {
         const int status = StartChecking(name, std::string());
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
         if ( session == 0 )
         {
            EXPECT_EQ(drop.Left(), 3u) << "the server kept them";
         }
      }

      const std::map<std::string, int> seen = CollectedIn(target);
      EXPECT_EQ(seen.size(), 3u);
      for ( const auto& s : seen )
         EXPECT_EQ(s.second, 1) << s.first;
      EXPECT_EQ(drop.Left(), 0u) << "messages left on the server";
      struct stat st;
      EXPECT_NE(stat(ProgressRecord("collect-" + name).GetPath().fn_str(), &st), 0)
         << "the record stayed";
   }
}
