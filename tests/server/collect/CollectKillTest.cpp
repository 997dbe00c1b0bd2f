// New mail collected from dovecot (POP3 and IMAP INBOX) into a local mailbox by
// a child program killed at each step of the road and at random moments: a
// second start run to its end leaves every message in the local mailbox once,
// whole, and none on the server. Also a cut-off collection followed by changes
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

class CollectKillTest : public FolderServerTest,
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

   void TearDown() override
   {
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
      MfStatusCache::CleanUp();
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
      Set(f.Get(), "NewMailFolder", wxString("NewMail"));
      Set(f.Get(), "MoveNewMail", 1L);
      Set(f.Get(), "NewMailPlaySound", 0L);
      Set(f.Get(), "ShowNewMail", 0L);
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

   // One start of the program: the folder's new mail checked as the monitor
   // does, and everything closed. Killed at the point (or after the delay);
   // how the child ended.
   int Start(const std::string& point, double killAfterMs = 0, double *tookMs = nullptr)
   {
      ZEventManager::DispatchPending();
      return zmtest::RunKilledChild(point, killAfterMs, tookMs, [&] {
         bool ok;
         {
            ZFolder_obj f(ZFolder::Get(m_folder));
            ok = f && MailFolder::CheckFolder(f.Get(), nullptr);
         }
         ZEventManager::DispatchPending();
         MailFolder::CloseAll();
         ZEventManager::DispatchPending();
         return ok ? 0 : 3;
      });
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
      {
         ZFolder_obj f(ZFolder::Get("NewMail"));
         MailFolder_obj mf(MailFolder::OpenFolder(f.Get(), MailFolder::ReadOnly));
         ASSERT_TRUE(mf);
         for ( const std::string& text : zmtest::MessageTexts(mf.Get(), zmtest::ListedUids(mf.Get())) )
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
         mf->Close(false);
      }
      ZEventManager::DispatchPending();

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

   // The Message-IDs of the local mailbox, with how often each is there.
   std::map<std::string, int> Collected()
   {
      std::map<std::string, int> seen;
      ZFolder_obj f(ZFolder::Get("NewMail"));
      MailFolder_obj mf(MailFolder::OpenFolder(f.Get(), MailFolder::ReadOnly));
      EXPECT_TRUE(mf);
      if ( !mf )
         return seen;
      for ( const std::string& text : zmtest::MessageTexts(mf.Get(), zmtest::ListedUids(mf.Get())) )
      {
         std::string id, body;
         Split(text, &id, &body);
         seen[id]++;
      }
      mf->Close(false);
      ZEventManager::DispatchPending();
      return seen;
   }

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

   std::string m_target, m_user;
   wxString m_folder;
   int m_folders = 0;
   std::map<std::string, std::string> m_expected;
};

// the kills of one case, one per start, the last start then runs to its end
struct KillCase
{
   std::vector<const char *> points;
};

} // anonymous namespace

TEST_P(CollectKillTest, KilledAtEveryStepThenFinishedCollectsEachMessageOnce)
{
   const size_t count = 200;
   const KillCase cases[] = {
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

   // kills at random moments of an uninterrupted run's length
   Prepare(count);
   double took = 0;
   ASSERT_TRUE(Ended(Start(std::string(), 0, &took)));
   CheckCollected("uninterrupted");

   std::mt19937 random(GetParam() == Proto::Pop3 ? 64 : 65);
   std::uniform_real_distribution<double> when(0.05, 1.0);
   int killed = 0;
   for ( int run = 0; run < 4; run++ )
   {
      Prepare(count);
      const double delay = when(random) * took;
      if ( Killed(Start(std::string(), delay)) )
         killed++;
      ASSERT_TRUE(Ended(Start(std::string())));
      CheckCollected("killed after " + std::to_string(delay) + " ms");
      if ( HasFailure() )
         return;
   }
   printf("[ collect ] %s: %zu messages, %.0f ms uninterrupted, %zu kills at step "
          "boundaries, %d of 4 at random moments\n", ProtoName(GetParam()), count, took,
          sizeof(cases) / sizeof(cases[0]), killed);
}

TEST_P(CollectKillTest, CutOffThenChangedByAnotherClientLosesAndDoublesNothing)
{
   // killed with every copy recorded and none deleted, or with none copied
   for ( const char *point : { "batch-done", "collect-chosen" } )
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
