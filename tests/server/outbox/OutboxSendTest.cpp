// The outbox emptied into a real SMTP server: what goes, what stays, what the
// user is told; going online first; and an outbox whose messages can't be
// removed once they went.
#include "../folders/FolderServerTest.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Message.h"
#include "SendMessage.h"

#include <wx/utils.h>

#include <memory>
#include <string>
#include <vector>

// last: c-client's macros clash with the standard headers
#include "../../unit/shutdown/MailboxHolder.h"

using namespace fstest;

namespace
{

// The tests point the application at an SMTP server with UseSmtp, fill the outbox, empty it with
// SendOutbox and then compare three things: what the server received, what Queued still finds and
// what the log told the user.
class OutboxSendTest : public FolderServerTest
{
protected:
   void SetUp() override
   {
      FolderServerTest::SetUp();
      m_root->writeEntry("HostName", "example.invalid");
      m_root->writeEntry("ReturnAddress", "me@example.invalid");
      m_root->writeEntry("KeepCopies", 0L);
      m_root->writeEntry("UseXFaces", 0L);
      m_root->writeEntry("GuessSender", 0L);
      // The test server is spoken to without SSL.
      m_root->writeEntry("MailHostSSL", 0L);
      // the queued messages are new mail to nobody
      m_root->writeEntry("ShowNewMail", 0L);
      m_root->writeEntry("NewMailPlaySound", 0L);
      // With this set, SendOrQueue puts a message into the outbox and does not send it; the first
      // test checks that the server has received nothing after queueing.
      m_root->writeEntry("UseOutBox", 1L);
      m_root->writeEntry("OutBoxName", "Outbox");

      // The name of the running test is part of the path, so each test has a mailbox file of its
      // own and finds no messages left by another.
      m_path = std::string(wxGetHomeDir().fn_str()) + "/outbox-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
      ASSERT_TRUE(zmtest::WriteFile(m_path, ""));
      // The name must be the one given as OutBoxName above; the path then leads to the empty file
      // just written.
      ZFolder_obj outbox(ZFolder::Create("Outbox", ZF_FILE));
      ASSERT_TRUE(outbox);
      Set(outbox.Get(), "Path", wxString(m_path));
   }

   void TearDown() override
   {
      // Events still waiting are delivered while everything the base class set up is there.
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
   }

   void UseSmtp(const zmtest::SmtpServer& smtp)
   {
      // Needed before SendOutbox, which otherwise would not know the port this server happened to
      // get.
      m_root->writeEntry("MailHost", wxString::Format("localhost:%d", smtp.Port()));
   }

   // queued as a composer queues it
   void Queue(const wxString& subject, const wxString& to)
   {
      std::unique_ptr<SendMessage> msg(SendMessage::Create(m_root, Prot_SMTP));
      msg->SetSubject(subject);
      msg->SetAddresses(to);
      const std::string text = "text of " + std::string(subject.utf8_str()) + "\n";
      msg->AddPart(MimeType::TEXT, text.data(), text.size());
      zmtest::LogCapture log;
      // A failed ASSERT leaves this function but not the test that called it, which goes on with
      // the message missing.
      ASSERT_TRUE(msg->SendOrQueue()) << log.All();
   }

   // the subjects of what the outbox holds now
   std::vector<std::string> Queued()
   {
      std::vector<std::string> subjects;
      ZFolder_obj outbox(ZFolder::Get("Outbox"));
      MailFolder_obj mf(MailFolder::OpenFolder(outbox.Get()));
      EXPECT_TRUE(mf);
      // The function returns a value, so it can't use ASSERT_TRUE: the failure is recorded above
      // and an empty list returned.
      if ( !mf )
         return subjects;
      // The list comes with a reference that is given back below. Null headers give an empty
      // result, as the loop condition and SafeDecRef both allow for them.
      HeaderInfoList *headers = mf->GetHeaders();
      for ( MsgnoType n = 0; headers && n < headers->Count(); n++ )
         subjects.push_back(std::string(headers->GetItemByIndex(n)->GetSubject().utf8_str()));
      SafeDecRef(headers);
      return subjects;
   }

   static std::vector<std::string> Subjects(const std::vector<zmtest::SmtpMessage>& got)
   {
      std::vector<std::string> subjects;
      for ( const auto& m : got )
      {
         // The pattern is 11 characters long, line break included. Found at 100, the subject
         // starts at 111; the search for its end starts at 102, past that first line break, and an
         // end at 116 gives the 5 characters of "First". A message without the header yields an
         // empty string, so the positions still match those of the messages.
         const size_t at = m.raw.find("\r\nSubject: ");
         subjects.push_back(at == std::string::npos ? std::string()
            : m.raw.substr(at + 11, m.raw.find("\r\n", at + 2) - at - 11));
      }
      return subjects;
   }

   static std::vector<std::string> At(const zmtest::LogCapture& log, wxLogLevel level)
   {
      // The level has to match exactly, and the texts keep the order in which they were logged.
      std::vector<std::string> texts;
      for ( const auto& r : log.Records() )
         if ( r.level == level )
            texts.push_back(std::string(r.text.utf8_str()));
      return texts;
   }

   std::string m_path;
};

} // anonymous namespace

TEST_F(OutboxSendTest, RejectedMessageStaysTheOthersGo)
{
   zmtest::SmtpOptions options;
   // The server turns down this one recipient, so of the three messages the middle one fails and
   // shows whether the sending goes on after it.
   options.rejectRecipients = { "refused@example.invalid" };
   zmtest::SmtpServer smtp(options);
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp);

   Queue("First", "one@example.invalid");
   Queue("Second", "refused@example.invalid");
   Queue("Third", "three@example.invalid");
   ASSERT_EQ(Queued(), (std::vector<std::string>{ "First", "Second", "Third" }));
   ASSERT_TRUE(smtp.Received().empty());

   unsigned long mail = 0, news = 0;
   EXPECT_TRUE(m_app->CheckOutbox(&mail, &news));
   EXPECT_EQ(mail, 3u);
   EXPECT_EQ(news, 0u);

   zmtest::LogCapture log;
   m_app->SendOutbox();

   const auto got = smtp.Received();
   EXPECT_EQ(Subjects(got), (std::vector<std::string>{ "First", "Third" }));
   ASSERT_EQ(got.size(), 2u);
   EXPECT_EQ(got[0].rcpts, std::vector<std::string>{ "one@example.invalid" });
   EXPECT_EQ(got[1].rcpts, std::vector<std::string>{ "three@example.invalid" });

   // The numbers count attempts, so the refused message is 2/3 as well; the last line counts what
   // really went.
   EXPECT_EQ(At(log, wxLOG_Status), (std::vector<std::string>{
      "Checking for queued messages...",
      "Sending message 1/3: First",
      "Sending message 2/3: Second",
      "Sending message 3/3: Third",
      "Sent 2 messages from outbox \"Outbox\".",
   }));
   const auto errors = At(log, wxLOG_Error);
   ASSERT_FALSE(errors.empty()) << log.All();
   // Other errors may come before it, such as the server's answer, so the last one is compared.
   EXPECT_EQ(errors.back(), "Cannot send message 'Second'.");
   EXPECT_TRUE(log.Contains("refused@example.invalid")) << log.All();

   EXPECT_EQ(Queued(), std::vector<std::string>{ "Second" });
   EXPECT_TRUE(m_app->CheckOutbox(&mail, &news));
   EXPECT_EQ(mail, 1u);

   // the next time only the one left is tried
   smtp.Clear();
   // Both the server and the log start empty again, so the checks below see the second sending
   // alone.
   log.Clear();
   m_app->SendOutbox();
   EXPECT_TRUE(smtp.Received().empty());
   EXPECT_EQ(At(log, wxLOG_Status), (std::vector<std::string>{
      "Checking for queued messages...",
      "Sending message 1/1: Second",
   }));
   // When nothing went there is no closing "Sent ..." line either: the list above is complete.
   EXPECT_EQ(Queued(), std::vector<std::string>{ "Second" });
}

TEST_F(OutboxSendTest, OfflineAsksToGoOnlineFirst)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp);
   Queue("Waiting", "one@example.invalid");

   // The order matters: the refusal comes first and leaves the message in the outbox for the
   // second round to send.
   struct Case { bool goOnline; size_t sent; } cases[] = { { false, 0 }, { true, 1 } };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.goOnline ? "goes online" : "stays offline");
      // Set in each round, independent of what the round before left behind.
      m_app->m_online = false;
      zmtest::ScriptedUI ui;
      if ( c.goOnline )
         ui.AnswerYes();
      else
         ui.AnswerNo();
      zmtest::LogCapture log;

      m_app->SendOutbox();

      // Exactly one question, and an ASSERT because the next line takes the first call.
      ASSERT_EQ(ui.Calls().size(), 1u);
      const zmtest::UICall& q = ui.Calls()[0];
      EXPECT_EQ(q.text, "Cannot send queued messages while dialup network is down.\n"
                        "Do you want to go online now?");
      EXPECT_EQ(q.title, "Please choose");
      EXPECT_EQ(q.flags, 0);
      EXPECT_EQ(q.box, "GoOnlineToSendOutbox");

      EXPECT_EQ(m_app->IsOnline(), c.goOnline);
      EXPECT_EQ(log.ContainsAt(wxLOG_Status, "Going online..."), c.goOnline);
      EXPECT_EQ(smtp.Received().size(), c.sent);
      // The message is in one place or the other: still queued when nothing went, gone from the
      // outbox when the server has it.
      EXPECT_EQ(Queued().size(), 1 - c.sent);
   }
}

// Another program holding the mailbox leaves this one reading it only: what
// was sent can't be deleted, and is not sent again and again.
TEST_F(OutboxSendTest, SentMessageThatCannotBeRemovedIsSentOnce)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp);
   // opened and closed once, so that the mail library is set up
   EXPECT_TRUE(Queued().empty());
   // written by hand: nothing of this process has the file open
   std::string box;
   for ( const char *what : { "Once", "Twice" } )
      box += std::string("From me@example.invalid Mon Jan  5 10:00:00 2004\n"
                         "From: me@example.invalid\nTo: one@example.invalid\n"
                         "Subject: ") + what + "\n\ntext\n\n";
   // Writing the file directly stands in for Queue, which would make this process open the mailbox
   // itself.
   ASSERT_TRUE(zmtest::WriteFile(m_path, box));

   zmtest::LogCapture log;
   {
      // The other process holds the mailbox for this block only; it is released before Queued
      // opens the file again below.
      zmtest::MailboxHolder holder(m_path);
      ASSERT_TRUE(holder.Ok()) << "the other process couldn't open the mailbox";
      m_app->SendOutbox();
   }

   // Both messages are still in the outbox after being sent, so the sending has to move on by
   // itself and can't wait for the outbox to get empty.
   EXPECT_EQ(Subjects(smtp.Received()), (std::vector<std::string>{ "Once", "Twice" }));
   for ( const char *subject : { "Once", "Twice" } )
   {
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, wxString::Format(
         "The message '%s' was sent but could not be removed from the outbox.", subject)))
         << log.All();
   }
   EXPECT_TRUE(log.ContainsAt(wxLOG_Status, "Sent 2 messages from outbox \"Outbox\"."));
   EXPECT_EQ(Queued(), (std::vector<std::string>{ "Once", "Twice" }));
}

// Sending removes only what it sent: a message the user marked deleted that
// could not go stays, marked, for the user to expunge.
TEST_F(OutboxSendTest, SendingExpungesOnlyWhatWasSent)
{
   zmtest::SmtpOptions options;
   options.rejectRecipients = { "refused@example.invalid" };
   zmtest::SmtpServer smtp(options);
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp);

   Queue("First", "one@example.invalid");
   Queue("Second", "refused@example.invalid");
   {
      ZFolder_obj outbox(ZFolder::Get("Outbox"));
      MailFolder_obj mf(MailFolder::OpenFolder(outbox.Get()));
      ASSERT_TRUE(mf);
      HeaderInfoList *headers = mf->GetHeaders();
      ASSERT_TRUE(headers);
      // Indices start at 0, so this is "Second". The UID is copied out before the list is
      // released, since the entry belongs to the list.
      const UIdType second = headers->GetItemByIndex(1)->GetUId();
      headers->DecRef();
      ASSERT_TRUE(mf->DeleteMessage(second));
   }

   zmtest::LogCapture log;
   m_app->SendOutbox();
   EXPECT_EQ(Subjects(smtp.Received()), std::vector<std::string>{ "First" });
   // An ordinary expunge removes every message marked deleted and would take "Second" along,
   // although it was refused and never reached anyone.
   EXPECT_EQ(Queued(), std::vector<std::string>{ "Second" });
}
