// Messages in folders on dovecot: queued in the outbox and sent from there to the
// SMTP and NNTP servers, bounced, copied to FCC folders; servers failing the
// message sent from the outbox; a sending thread while copies go to a folder.
#include "../folders/FolderServerTest.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Message.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SessionCheck.h"

// last: c-client's macros clash with the standard headers
#include "mail/cclient/SendMessageCC.h"

using namespace fstest;

namespace
{

// delivered to the user: delivery lines and recipients a bounce must not use
const char DELIVERED[] =
   "Received: from a.example.invalid by b.example.invalid;\n"
   "\tMon, 1 Jan 2024 10:00:00 +0000\n"
   "From: Sender <sender@example.invalid>\n"
   "To: orig@example.invalid\n"
   "Cc: origcc@example.invalid\n"
   "Subject: to be bounced\n"
   "Date: Mon, 1 Jan 2024 10:00:00 +0000\n"
   "Message-ID: <bounce.me@example.invalid>\n"
   "\n"
   "the text\n";

size_t Count(const std::string& text, const std::string& what)
{
   size_t n = 0;
   for ( size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1) )
      n++;
   return n;
}

// the header block of a message text, with a line end in front of its first
// line so that every line can be looked for as "\r\nName: "
std::string Header(const std::string& text)
{
   return "\r\n" + text.substr(0, text.find("\r\n\r\n") + 2);
}

std::unique_ptr<SendMessageCC> Owned(SendMessage *msg)
{
   return std::unique_ptr<SendMessageCC>(static_cast<SendMessageCC *>(msg));
}

class OutboxTest : public FolderServerTest
{
protected:
   void SetUp() override
   {
      FolderServerTest::SetUp();
      m_user = NewUser("outbox", 0);
      ASSERT_TRUE(Dovecot().Ok());

      m_root->writeEntry("HostName", "example.invalid");
      m_root->writeEntry("ReturnAddress", "me@example.invalid");
      m_root->writeEntry("KeepCopies", 0L);
      m_root->writeEntry("UseXFaces", 0L);
      m_root->writeEntry("GuessSender", 0L);
      m_root->writeEntry("MailHostSSL", 0L);
      m_root->writeEntry("NewsHostSSL", 0L);

      // folder names are the user's, as the configuration outlives the test
      m_outbox = Folder("Outbox", "Outbox");
      m_sent = Folder("Sent", "Sent");
      m_inbox = Folder("Inbox", "INBOX", false);
   }

   void TearDown() override
   {
      for ( Message *m : m_messages )
         m->DecRef();
      for ( MailFolder *mf : m_opened )
         mf->DecRef();
      FolderServerTest::TearDown();
   }

   // a folder of the user on dovecot; the mailbox made when asked for
   wxString Folder(const std::string& base, const std::string& mailbox, bool create = true)
   {
      const wxString name = wxString(base + "-" + m_user);
      if ( create )
      {
         EXPECT_EQ(Dovecot().Doveadm({ "mailbox", "create", "-u", m_user, mailbox }), 0);
      }
      ZFolder_obj f(ImapFolder(name, m_user, wxString(mailbox)));
      m_mailboxes[name] = mailbox;
      return name;
   }

   void UseOutbox()
   {
      m_root->writeEntry("UseOutBox", 1L);
      m_root->writeEntry("OutBoxName", m_outbox);
   }

   void UseSmtp(int port)
   {
      m_root->writeEntry("MailHost", wxString::Format("localhost:%d", port));
   }

   // the messages of a folder as dovecot has them, with CR LF line ends
   std::vector<std::string> Stored(const wxString& folder)
   {
      const std::string mailbox = m_mailboxes[folder];
      std::string uids;
      Dovecot().Doveadm({ "fetch", "-u", m_user, "uid", "mailbox", mailbox, "all" }, &uids);
      std::vector<std::string> messages;
      for ( size_t at = uids.find("uid: "); at != std::string::npos;
            at = uids.find("uid: ", at + 1) )
      {
         const std::string uid = uids.substr(at + 5, uids.find('\n', at) - at - 5);
         std::string out;
         Dovecot().Doveadm({ "fetch", "-u", m_user, "text", "mailbox", mailbox, "uid", uid },
                           &out);
         if ( out.compare(0, 6, "text:\n") == 0 )
            out.erase(0, 6);
         std::string crlf;
         for ( char c : out )
         {
            if ( c == '\n' && (crlf.empty() || crlf.back() != '\r') )
               crlf += '\r';
            crlf += c;
         }
         messages.push_back(crlf);
      }
      return messages;
   }

   // message n of the folder, alive until the test ends
   const Message *Get(const wxString& folder, size_t n = 0)
   {
      ZFolder_obj f(ZFolder::Get(folder));
      EXPECT_TRUE(f) << folder;
      if ( !f )
         return nullptr;
      MailFolder *mf = MailFolder::OpenFolder(f.Get());
      EXPECT_TRUE(mf) << folder;
      if ( !mf )
         return nullptr;
      m_opened.push_back(mf);
      HeaderInfoList *headers = mf->GetHeaders();
      EXPECT_TRUE(headers && n < headers->Count()) << folder;
      if ( !headers || n >= headers->Count() )
      {
         SafeDecRef(headers);
         return nullptr;
      }
      const UIdType uid = headers->GetItemByIndex(n)->GetUId();
      headers->DecRef();
      Message *msg = mf->GetMessage(uid);
      EXPECT_TRUE(msg) << folder;
      if ( msg )
         m_messages.push_back(msg);
      return msg;
   }

   // sends what the outbox holds as the outbox does: a copy, sent at once
   bool SendQueued(wxString *log = nullptr)
   {
      const Message *queued = Get(m_outbox);
      if ( !queued )
         return false;
      auto copy = Owned(SendMessage::CreateFromMsg(m_root, queued));
      zmtest::LogCapture capture;
      const bool ok = copy && copy->SendOrQueue(SendMessage::NeverQueue);
      if ( log )
         *log = capture.All();
      return ok;
   }

   std::string m_user;
   wxString m_outbox, m_sent, m_inbox;
   std::map<wxString, std::string> m_mailboxes;
   std::vector<MailFolder *> m_opened;
   std::vector<Message *> m_messages;
};

// A server speaking SMTP up to the message's text, then dropping the
// connection in the middle of it or refusing it at its end.
TinyServer::Script FaultySmtp(bool drop)
{
   return [drop](int fd, const std::atomic<bool>& stop)
   {
      TinyServer::Send(fd, "220 faulty ESMTP\r\n");
      std::string line;
      while ( TinyServer::ReadLine(fd, stop, &line) )
      {
         const std::string cmd = line.substr(0, 4);
         if ( cmd == "EHLO" )
            TinyServer::Send(fd, "250-faulty\r\n250 8BITMIME\r\n");
         else if ( cmd == "DATA" )
         {
            TinyServer::Send(fd, "354 go on\r\n");
            if ( drop )
            {
               TinyServer::ReadLine(fd, stop, &line);
               return;
            }
            while ( TinyServer::ReadLine(fd, stop, &line) && line != "." )
               ;
            TinyServer::Send(fd, "554 5.7.1 Message refused\r\n");
         }
         else if ( cmd == "QUIT" )
         {
            TinyServer::Send(fd, "221 bye\r\n");
            return;
         }
         else
            TinyServer::Send(fd, "250 OK\r\n");
      }
   };
}

// The header lines of a message text but its transfer encoding, which differs
// between the written copy (7-bit) and what an 8BITMIME server received.
std::vector<std::string> HeaderLinesButEncoding(const std::string& text)
{
   std::vector<std::string> lines;
   const std::string header = wirecheck::HeaderOf(text);
   for ( size_t pos = 0; pos < header.size(); )
   {
      const size_t eol = header.find("\r\n", pos);
      const std::string line = header.substr(pos, eol - pos);
      pos = eol == std::string::npos ? header.size() : eol + 2;
      if ( strncasecmp(line.c_str(), "Content-Transfer-Encoding:", 26) != 0 )
         lines.push_back(line);
   }
   return lines;
}

} // anonymous namespace

// The queued text keeps the hidden recipients for later and has no date; sent
// from the outbox it reaches all of them, without showing the hidden ones, and
// carries the date of its sending and the queued header lines once each.
TEST_F(OutboxTest, QueuedMailIsSentToEveryRecipient)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp.Port());
   UseOutbox();

   auto msg = Owned(SendMessage::Create(m_root, Prot_SMTP));
   msg->SetSubject("queued");
   msg->SetAddresses("To One <to@example.invalid>", "cc@example.invalid",
                     "Hidden Person <hidden@example.invalid>");
   msg->AddHeaderEntry("X-Note", wxString::FromUTF8("caf\xc3\xa9 au lait"));
   msg->AddPart(MimeType::TEXT, "queued text\n", 12);
   zmtest::LogCapture log;
   ASSERT_TRUE(msg->SendOrQueue()) << log.All();
   EXPECT_TRUE(smtp.Received().empty());

   const auto stored = Stored(m_outbox);
   ASSERT_EQ(stored.size(), 1u);
   const std::string queued = Header(stored[0]);
   EXPECT_NE(queued.find("\r\nX-BCC: Hidden Person <hidden@example.invalid>\r\n"),
             std::string::npos) << queued;
   EXPECT_NE(queued.find("\r\nBcc: "), std::string::npos);
   EXPECT_EQ(queued.find("\r\nDate:"), std::string::npos);
   const size_t note = queued.find("\r\nX-Note: ");
   ASSERT_NE(note, std::string::npos);
   const std::string noteLine = queued.substr(note, queued.find("\r\n", note + 2) - note);

   wxString sendLog;
   ASSERT_TRUE(SendQueued(&sendLog)) << sendLog;
   const auto got = smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   EXPECT_EQ(got[0].from, "me@example.invalid");
   EXPECT_EQ(got[0].rcpts, (std::vector<std::string>{ "to@example.invalid", "cc@example.invalid",
                                                      "hidden@example.invalid" }));
   const std::string sent = Header(got[0].raw);
   EXPECT_EQ(sent.find("hidden@"), std::string::npos) << sent;
   EXPECT_EQ(sent.find("X-BCC"), std::string::npos);
   for ( const char *line : { "\r\nDate: ", "\r\nSubject: queued\r\n", "\r\nMessage-ID: ",
                              "\r\nX-Mailer: ", "\r\nMIME-Version: " } )
      EXPECT_EQ(Count(sent, line), 1u) << line << "\n" << sent;
   // the encoded value goes out as it was queued, not encoded a second time
   EXPECT_NE(sent.find(noteLine + "\r\n"), std::string::npos) << noteLine << "\n" << sent;
   EXPECT_NE(got[0].raw.find("\r\n\r\nqueued text\r\n"), std::string::npos);
}

// a news server refuses an article with two Newsgroups lines
TEST_F(OutboxTest, QueuedArticleIsPostedWithOneDateAndNewsgroupsLine)
{
   auto& news = zmtest::NntpServer::Shared();
   ASSERT_TRUE(news.Ok()) << news.Error();
   m_root->writeEntry("NewsHost", wxString::Format("localhost:%d", news.Port()));
   UseOutbox();

   const std::string subject = "queued article " + m_user + " " + std::to_string(time(nullptr));
   auto article = Owned(SendMessage::Create(m_root, Prot_NNTP));
   article->SetNewsgroups("local.test");
   article->SetSubject(wxString(subject));
   article->AddPart(MimeType::TEXT, "news body\n", 10);
   ASSERT_TRUE(article->SendOrQueue());
   ASSERT_EQ(Stored(m_outbox).size(), 1u);

   const Message *queued = Get(m_outbox);
   ASSERT_TRUE(queued);
   auto copy = Owned(SendMessage::CreateFromMsg(m_root, queued));
   EXPECT_EQ(copy->GetProtocol(), Prot_NNTP);
   zmtest::LogCapture log;
   ASSERT_TRUE(copy->SendOrQueue(SendMessage::NeverQueue)) << log.All();

   size_t found = 0;
   for ( const auto& a : news.Articles("local.test") )
   {
      if ( a.raw.find("\r\nSubject: " + subject + "\r\n") == std::string::npos )
         continue;
      found++;
      const std::string header = Header(a.raw);
      EXPECT_EQ(Count(header, "\r\nNewsgroups: "), 1u) << header;
      EXPECT_EQ(Count(header, "\r\nDate: "), 1u) << header;
   }
   EXPECT_EQ(found, 1u);
}

// The bounce address gets the message, the original recipients don't: sent at
// once, and queued and later sent from the outbox.
TEST_F(OutboxTest, BounceGoesOnlyToTheBounceAddress)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp.Port());
   ASSERT_TRUE(Dovecot().SeedMbox(m_user, "INBOX", { DELIVERED }));
   const Message *orig = Get(m_inbox);
   ASSERT_TRUE(orig);

   for ( bool queue : { false, true } )
   {
      SCOPED_TRACE(queue ? "queued" : "sent at once");
      smtp.Clear();
      if ( queue )
         UseOutbox();

      zmtest::LogCapture log;
      ASSERT_TRUE(SendMessage::Bounce("Bounce <bounce@example.invalid>", m_root, orig))
         << log.All();
      if ( queue )
      {
         EXPECT_TRUE(smtp.Received().empty());
         const auto stored = Stored(m_outbox);
         ASSERT_EQ(stored.size(), 1u);
         EXPECT_NE(stored[0].find("\r\nSubject: to be bounced\r\n"), std::string::npos)
            << stored[0];
         EXPECT_NE(stored[0].find("\r\nReSent-To: Bounce <bounce@example.invalid>\r\n"),
                   std::string::npos);
         wxString sendLog;
         ASSERT_TRUE(SendQueued(&sendLog)) << sendLog;
      }

      const auto got = smtp.Received();
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].rcpts, std::vector<std::string>{ "bounce@example.invalid" });
      const std::string header = Header(got[0].raw);
      EXPECT_EQ(header.find("\r\nX-Received: from a.example.invalid"), 0u) << header;
      EXPECT_EQ(Count(header, "\r\nReSent-To: Bounce <bounce@example.invalid>\r\n"), 1u)
         << header;
      EXPECT_EQ(Count(header, "\r\nTo: orig@example.invalid\r\n"), 1u);
      EXPECT_EQ(Count(header, "\r\nMessage-ID: <bounce.me@example.invalid>\r\n"), 1u);
      EXPECT_EQ(Count(header, "\r\nReSent-Message-ID: "), 1u);
      EXPECT_EQ(header.find("Zelmarin-Resent"), std::string::npos);
      EXPECT_NE(got[0].raw.find("\r\n\r\nthe text\r\n"), std::string::npos);
   }
}

// Copies go to every FCC folder that can take one: a folder that can't is
// reported and the sent message still counts as sent.
TEST_F(OutboxTest, FccCopyReachesTheSecondFolderWhenTheFirstIsMissing)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp.Port());

   struct Case
   {
      bool removeConfiguration;  // else its mailbox is missing on the server
      const char *error;
   };
   const Case cases[] = {
      { false, "Can't open folder '%s' to save the message to." },
      { true, "Can't save sent message in the folder '%s' which doesn't exist." },
   };
   size_t copies = 0;
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.error);
      const wxString missing = Folder(c.removeConfiguration ? "Gone" : "Lost",
                                      c.removeConfiguration ? "Gone" : "NoSuchMailbox",
                                      c.removeConfiguration);

      auto msg = Owned(SendMessage::Create(m_root, Prot_SMTP));
      msg->SetSubject("fcc");
      msg->SetAddresses("to@example.invalid", wxString(), "hidden@example.invalid");
      msg->AddPart(MimeType::TEXT, "copied\n", 7);
      ASSERT_TRUE(msg->SetFcc(missing + ", " + m_sent));
      if ( c.removeConfiguration )
      {
         ZFolder_obj(ZFolder::Get(missing))->Delete();
         ASSERT_FALSE(ZFolder_obj(ZFolder::Get(missing)));
      }

      zmtest::LogCapture log;
      EXPECT_TRUE(msg->SendOrQueue());
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, wxString::Format(c.error, missing)))
         << log.All();

      const auto stored = Stored(m_sent);
      ASSERT_EQ(stored.size(), ++copies);
      // the copy is the message sent, with the hidden recipients written down
      const std::string header = Header(stored.back());
      EXPECT_NE(header.find("\r\nSubject: fcc\r\n"), std::string::npos) << header;
      EXPECT_NE(header.find("\r\nBcc: hidden@example.invalid\r\n"), std::string::npos);
      EXPECT_EQ(Count(header, "\r\nDate: "), 1u);
   }
   EXPECT_EQ(smtp.Received().size(), 2u);
}

// A message the server loses or refuses stays in the outbox, and no copy of it
// says it was sent; the next try delivers it.
TEST_F(OutboxTest, FailedSendFromTheOutboxKeepsTheMessage)
{
   UseOutbox();
   m_root->writeEntry("KeepCopies", 1L);
   m_root->writeEntry("SentMailFolder", m_sent);

   auto msg = Owned(SendMessage::Create(m_root, Prot_SMTP));
   msg->SetSubject("try again");
   msg->SetAddresses("to@example.invalid");
   msg->AddPart(MimeType::TEXT, "x\n", 2);
   ASSERT_TRUE(msg->SendOrQueue());
   ASSERT_EQ(Stored(m_outbox).size(), 1u);

   for ( bool drop : { true, false } )
   {
      SCOPED_TRACE(drop ? "dropped in DATA" : "refused");
      TinyServer server(FaultySmtp(drop));
      ASSERT_TRUE(server.Ok());
      UseSmtp(server.Port());

      wxString log;
      EXPECT_FALSE(SendQueued(&log));
      EXPECT_TRUE(log.Contains("Failed to send the message")) << log;
      if ( !drop )
      {
         EXPECT_TRUE(log.Contains("554 5.7.1 Message refused")) << log;
      }
      EXPECT_EQ(Stored(m_outbox).size(), 1u);
      EXPECT_TRUE(Stored(m_sent).empty());
   }

   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp.Port());
   wxString log;
   ASSERT_TRUE(SendQueued(&log)) << log;
   ASSERT_EQ(smtp.Received().size(), 1u);
   EXPECT_EQ(Stored(m_sent).size(), 1u);
}

// the signature would be lost on the way through the outbox
TEST_F(OutboxTest, MessageToSignIsNotQueued)
{
   UseOutbox();
   auto msg = Owned(SendMessage::Create(m_root, Prot_SMTP));
   msg->SetAddresses("to@example.invalid");
   msg->AddPart(MimeType::TEXT, "x\n", 2);
   msg->EnableSigning();

   zmtest::LogCapture log;
   EXPECT_FALSE(msg->SendOrQueue());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "A message to be signed can't be put into the "
                                           "outbox: please send it right now."))
      << log.All();
   EXPECT_TRUE(Stored(m_outbox).empty());
}

// A sending thread transmits while this thread copies another message into a
// folder, as the composer and its sending thread do: each output is whole.
TEST_F(OutboxTest, SendingThreadAndFolderCopiesDoNotInterleave)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp.Port());
   const int count = 4;
   // long enough for each output to take a while, in lines that stay 7bit
   auto text = [](char c)
   {
      std::string line(70, c), all;
      for ( int n = 0; n < 300; n++ )
         all += line + "\n";
      return all;
   };
   const std::string sentText = text('s'), copyText = text('c');
   const std::string sentLine = std::string(70, 's') + "\r\n";
   const std::string copyLine = std::string(70, 'c') + "\r\n";

   std::vector<std::unique_ptr<SendMessageCC>> outgoing;
   for ( int n = 0; n < count; n++ )
   {
      auto msg = Owned(SendMessage::Create(m_root, Prot_SMTP));
      msg->SetAddresses("to@example.invalid");
      msg->AddHeaderEntry("X-Sent", wxString::Format("%d", n));
      msg->AddPart(MimeType::TEXT, sentText.data(), sentText.size());
      ASSERT_EQ(msg->PrepareForSending(0), SendMessage::Prepare_SendNow);
      outgoing.push_back(std::move(msg));
   }
   auto copy = Owned(SendMessage::Create(m_root, Prot_SMTP));
   copy->SetAddresses("to@example.invalid");
   copy->AddHeaderEntry("X-Copy", "yes");
   copy->AddPart(MimeType::TEXT, copyText.data(), copyText.size());

   // The folder stays open, so that copying needs no new connection: c-client's
   // name lookup keeps its results in static storage, and two threads opening
   // connections at once may free each other's.
   ZFolder_obj sentFolder(ZFolder::Get(m_sent));
   MailFolder_obj open(MailFolder::OpenFolder(sentFolder.Get()));
   ASSERT_TRUE(open);

   std::atomic<int> sent { 0 };
   std::atomic<bool> done { false };
   std::thread sender([&]
   {
      for ( auto& msg : outgoing )
      {
         wxString general, detailed;
         if ( msg->SendNow(&general, &detailed) )
            sent++;
      }
      done = true;
   });

   int copies = 0;
   while ( !done && copies < 100 )
   {
      EXPECT_TRUE(copy->WriteToFolder(m_sent));
      copies++;
   }
   sender.join();
   ASSERT_EQ(sent, count);

   const auto got = smtp.Received();
   ASSERT_EQ(got.size(), (size_t)count);
   for ( const auto& m : got )
   {
      EXPECT_EQ(m.raw.find("X-Copy"), std::string::npos);
      EXPECT_EQ(Count(m.raw, sentLine), 300u);
      EXPECT_EQ(m.raw.find(copyLine), std::string::npos);
   }

   const auto stored = Stored(m_sent);
   ASSERT_EQ(stored.size(), (size_t)copies);
   for ( const std::string& m : stored )
   {
      EXPECT_EQ(Count(Header(m), "\r\nX-Copy: yes\r\n"), 1u);
      EXPECT_EQ(m.find("X-Sent"), std::string::npos);
      EXPECT_EQ(Count(m, copyLine), 300u);
      EXPECT_EQ(m.find(sentLine), std::string::npos);
   }
}

// The sent-mail copy is the message the server received, and a message that
// waits in the outbox goes out as written: dot lines and all.
TEST_F(OutboxTest, CopiesAndQueuedMessagesCarryTheTextAsWritten)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp.Port());
   m_root->writeEntry("Mail8Bit", 1L);
   m_root->writeEntry("KeepCopies", 1L);
   m_root->writeEntry("SentMailFolder", m_sent);
   const std::string text = wirecheck::GREETING + wirecheck::SMUGGLER;

   auto msg = Owned(SendMessage::Create(m_root, Prot_SMTP));
   msg->SetSubject("kept");
   msg->SetAddresses("to@example.invalid");
   msg->AddPart(MimeType::TEXT, text.data(), text.size(), wxString(), wxString(), nullptr,
                nullptr, wxFONTENCODING_UTF8);
   zmtest::LogCapture log;
   ASSERT_TRUE(msg->SendOrQueue()) << log.All();
   wirecheck::ExpectOneCleanMessage(smtp, text);

   const std::string received = smtp.Received().at(0).raw;
   const auto sent = Stored(m_sent);
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(HeaderLinesButEncoding(sent[0]), HeaderLinesButEncoding(received));
   EXPECT_EQ(wirecheck::DecodedBody(sent[0]), wirecheck::DecodedBody(received)) << sent[0];

   // through the outbox
   UseOutbox();
   smtp.Clear();
   auto queued = Owned(SendMessage::Create(m_root, Prot_SMTP));
   queued->SetSubject("queued dots");
   queued->SetAddresses("to@example.invalid");
   queued->AddPart(MimeType::TEXT, text.data(), text.size(), wxString(), wxString(), nullptr,
                   nullptr, wxFONTENCODING_UTF8);
   ASSERT_TRUE(queued->SendOrQueue()) << log.All();
   const auto inOutbox = Stored(m_outbox);
   ASSERT_EQ(inOutbox.size(), 1u);
   EXPECT_EQ(wirecheck::DecodedBody(inOutbox[0]), wirecheck::AsSinglePart(text)) << inOutbox[0];

   wxString sendLog;
   ASSERT_TRUE(SendQueued(&sendLog)) << sendLog;
   wirecheck::ExpectOneCleanMessage(smtp, text);
}

// a bounce carries the stored body with its dot lines escaped like any other
TEST_F(OutboxTest, BouncedDotLinesStayInTheMessage)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp.Port());
   const std::string delivered = std::string("From: Sender <sender@example.invalid>\n"
                                             "To: orig@example.invalid\n"
                                             "Subject: dots to bounce\n"
                                             "\n") + wirecheck::SMUGGLER;
   ASSERT_TRUE(Dovecot().SeedMbox(m_user, "INBOX", { delivered }));
   const Message *orig = Get(m_inbox);
   ASSERT_TRUE(orig);

   zmtest::LogCapture log;
   ASSERT_TRUE(SendMessage::Bounce("bounce@example.invalid", m_root, orig)) << log.All();
   wirecheck::ExpectOneCleanMessage(smtp, wirecheck::SMUGGLER);
}

// Copies the program writes to its own folders, sent mail and the outbox, are
// stored seen: they count as no new mail.
TEST_F(OutboxTest, OwnCopiesAreStoredSeen)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp.Port());
   m_root->writeEntry("KeepCopies", 1L);
   m_root->writeEntry("SentMailFolder", m_sent);
   const auto count = [this](const wxString& folder, const char *which) {
      std::string out;
      Dovecot().Doveadm({ "search", "-u", m_user, "mailbox",
                          m_mailboxes[folder], which }, &out);
      return std::count(out.begin(), out.end(), '\n');
   };

   for ( int n = 0; n < 2; n++ )
   {
      auto msg = Owned(SendMessage::Create(m_root, Prot_SMTP));
      msg->SetSubject("own copy");
      msg->SetAddresses("to@example.invalid");
      msg->AddPart(MimeType::TEXT, "text\n", 5);
      zmtest::LogCapture log;
      ASSERT_TRUE(msg->SendOrQueue()) << log.All();
   }
   EXPECT_EQ(smtp.Received().size(), 2u);
   EXPECT_EQ(count(m_sent, "all"), 2);
   EXPECT_EQ(count(m_sent, "unseen"), 0);
   {
      ZFolder_obj sent(ZFolder::Get(m_sent));
      ASSERT_TRUE(sent);
      MailFolder *mf = MailFolder::OpenFolder(sent.Get());
      ASSERT_TRUE(mf);
      EXPECT_EQ(mf->CountNewMessages(), 0u);
      EXPECT_EQ(mf->CountUnseenMessages(), 0u);
      mf->DecRef();
   }

   UseOutbox();
   auto queued = Owned(SendMessage::Create(m_root, Prot_SMTP));
   queued->SetSubject("queued");
   queued->SetAddresses("to@example.invalid");
   queued->AddPart(MimeType::TEXT, "text\n", 5);
   ASSERT_TRUE(queued->SendOrQueue());
   EXPECT_EQ(count(m_outbox, "all"), 1);
   EXPECT_EQ(count(m_outbox, "unseen"), 0);
}
