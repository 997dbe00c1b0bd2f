// The outbox sent by a child program that is killed at each step of the road
// and at random moments, then sent again by a second start run to its end: the
// SMTP server receives every message once, with the Message-ID it was queued
// with; only a kill between the server's 250 and the record of it doubles a
// message, received twice with the same Message-ID.
#include "../folders/FolderServerTest.h"

#include "ProgressRecord.h"
#include "SendMessage.h"
#include "ZEvent.h"

#include <wx/utils.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace fstest;

namespace
{

using Clock = std::chrono::steady_clock;

std::string MessageIdOf(const std::string& raw)
{
   const std::string head = "\n" + raw.substr(0, raw.find("\r\n\r\n"));
   const size_t at = head.find("\nMessage-ID: ");
   if ( at == std::string::npos )
      return std::string();
   const size_t end = head.find('\r', at + 1);
   return head.substr(at + 13, end == std::string::npos ? end : end - at - 13);
}

class OutboxKillTest : public FolderServerTest
{
protected:
   void SetUp() override
   {
      FolderServerTest::SetUp();
      if ( HasFatalFailure() )
         return;
      m_root->writeEntry("HostName", "example.invalid");
      m_root->writeEntry("ReturnAddress", "me@example.invalid");
      m_root->writeEntry("KeepCopies", 0L);
      m_root->writeEntry("UseXFaces", 0L);
      m_root->writeEntry("GuessSender", 0L);
      m_root->writeEntry("MailHostSSL", 0L);
      m_root->writeEntry("ShowNewMail", 0L);
      m_root->writeEntry("NewMailPlaySound", 0L);
      m_root->writeEntry("UseOutBox", 1L);
      m_root->writeEntry("OutBoxName", "Outbox");
      m_path = std::string(wxGetHomeDir().fn_str()) + "/outbox-kill";
      ASSERT_TRUE(zmtest::WriteFile(m_path, ""));
      ZFolder_obj outbox(ZFolder::Create("Outbox", ZF_FILE));
      ASSERT_TRUE(outbox);
      Set(outbox.Get(), "Path", wxString(m_path));
   }

   void TearDown() override
   {
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
   }

   void Queue(int n)
   {
      std::unique_ptr<SendMessage> msg(SendMessage::Create(m_root, Prot_SMTP));
      msg->SetSubject(wxString::Format("Queued %d", n));
      msg->SetAddresses(wxString::Format("rcpt%d@example.invalid", n));
      const std::string text = "text of message " + std::to_string(n) + "\n";
      msg->AddPart(MimeType::TEXT, text.data(), text.size());
      zmtest::LogCapture log;
      ASSERT_TRUE(msg->SendOrQueue()) << log.All();
   }

   // One start that sends the outbox, killed at the point or after the delay.
   int Start(const std::string& point, double killAfterMs = 0, double *tookMs = nullptr)
   {
      ZEventManager::DispatchPending();
      MailFolder::CloseAll();
      ZEventManager::DispatchPending();
      return zmtest::RunKilledChild(point, killAfterMs, tookMs, [&] {
         m_app->SendOutbox("Outbox", false);
         ZEventManager::DispatchPending();
         MailFolder::CloseAll();
         return 0;
      });
   }

   // How often the server received each Message-ID.
   static std::map<std::string, int> Received(const zmtest::SmtpServer& smtp)
   {
      std::map<std::string, int> ids;
      for ( const auto& m : smtp.Received() )
         ids[MessageIdOf(m.raw)]++;
      return ids;
   }

   std::string m_path;
};

} // anonymous namespace

TEST_F(OutboxKillTest, KilledWhileSendingThenSentAgainDeliversEachOnce)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   m_root->writeEntry("MailHost", wxString::Format("localhost:%d", smtp.Port()));

   const int count = 20;
   for ( int n = 1; n <= count; n++ )
      Queue(n);
   MailFolder::CloseAll();
   ZEventManager::DispatchPending();
   const std::string queued = zmtest::ReadFile(m_path);
   const std::string record = std::string(ProgressRecord("outbox-sent").GetPath().fn_str());

   auto reset = [&]()
   {
      MailFolder::CloseAll();
      ZEventManager::DispatchPending();
      ASSERT_TRUE(zmtest::WriteFile(m_path, queued));
      unlink(record.c_str());
      smtp.Clear();
   };

   // uninterrupted: each message once, with the Message-ID of its queueing
   double took = 0;
   ASSERT_TRUE(WIFEXITED(Start(std::string(), 0, &took)));
   const std::map<std::string, int> once = Received(smtp);
   ASSERT_EQ(once.size(), size_t(count));
   for ( const auto& id : once )
   {
      EXPECT_EQ(id.second, 1) << id.first;
      EXPECT_NE(queued.find("Message-ID: " + id.first + "\n"), std::string::npos)
         << id.first << " is not the Message-ID the message was queued with";
   }
   EXPECT_EQ(zmtest::ReadFile(m_path).find("Subject: Queued"), std::string::npos);

   struct
   {
      const char *point;
      bool doubled;   // the one message between the 250 and its record
   } cases[] = {
      { "send-begin", false },
      { "send-accepted", true },
      { "send-recorded", false },
      { "outbox-deleted", false },
      { "outbox-expunged", false },
      { "send-begin@7", false },
      { "send-accepted@7", true },
      { "send-recorded@7", false },
      { "outbox-deleted@7", false },
      // all sent and recorded, the outbox not rewritten yet or half-way
      { "outbox-deleted@20", false },
      { "outbox-expunging", false },
      { "rewrite-written", false },
      { "renamed", false },
      { "outbox-expunged", false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.point);
      reset();
      ASSERT_FALSE(HasFatalFailure());
      const int status = Start(c.point);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
         << "the point was not reached (" << status << ")";
      ASSERT_TRUE(WIFEXITED(Start(std::string())));

      const std::map<std::string, int> got = Received(smtp);
      EXPECT_EQ(got.size(), size_t(count)) << "messages lost or with new Message-IDs";
      int twice = 0;
      for ( const auto& id : got )
      {
         EXPECT_TRUE(once.count(id.first)) << id.first;
         EXPECT_LE(id.second, 2) << id.first;
         if ( id.second == 2 )
            twice++;
      }
      EXPECT_EQ(twice, c.doubled ? 1 : 0);
      EXPECT_EQ(zmtest::ReadFile(m_path).find("Subject: Queued"), std::string::npos)
         << "the outbox kept messages";
      if ( HasFailure() )
         return;
   }

   // at random moments at most the one message of that window comes twice
   std::mt19937 random(64);
   // a later run is quicker than the first one, which sets up more
   std::uniform_real_distribution<double> when(0.02, 0.6);
   int killed = 0;
   for ( int run = 0; run < 3; run++ )
   {
      reset();
      const double delay = when(random) * took;
      const int status = Start(std::string(), delay);
      if ( WIFSIGNALED(status) )
         killed++;
      ASSERT_TRUE(WIFEXITED(Start(std::string())));
      const std::map<std::string, int> got = Received(smtp);
      EXPECT_EQ(got.size(), size_t(count)) << "killed after " << delay << " ms";
      int twice = 0;
      for ( const auto& id : got )
         twice += id.second > 1 ? id.second - 1 : 0;
      EXPECT_LE(twice, 1) << "killed after " << delay << " ms";
   }
   printf("[ outbox ] %d messages, %.0f ms uninterrupted, %zu kills at step boundaries, "
          "%d of 3 at random moments\n", count, took, sizeof(cases) / sizeof(cases[0]), killed);
}
