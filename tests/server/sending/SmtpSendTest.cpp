// Sending over SMTP: envelope, recipients, 8BITMIME, STARTTLS with AUTH, the
// password asked once, and servers that refuse or drop the message.
#include "Fixtures.h"
#include "MemoryProfile.h"
#include "Password.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// last: c-client's macros clash with the standard headers
#include "mail/cclient/SendMessageCC.h"

namespace
{

// Owns one reference to a profile of its own, released in the destructor, so pass it by reference
// and don't copy it. The tests declare it before their messages, which are therefore destroyed
// first.
struct Settings
{
   // The tests whose server requires STARTTLS pass 2 for ssl, the others keep 0.
   explicit Settings(int port, int ssl = 0)
      : profile(new zmtest::MemoryProfile("/Profiles"))
   {
      profile->writeEntry("HostName", "example.invalid");
      profile->writeEntry("ReturnAddress", "me@example.invalid");
      profile->writeEntry("KeepCopies", 0L);
      profile->writeEntry("UseXFaces", 0L);
      profile->writeEntry("GuessSender", 0L);
      profile->writeEntry("MailHost", wxString::Format("localhost:%d", port));
      profile->writeEntry("MailHostSSL", (long)ssl);
   }
   ~Settings() { profile->DecRef(); }

   // The message has a subject and a text but no recipients: the caller must call SetAddresses()
   // before sending it.
   std::unique_ptr<SendMessageCC> New() const
   {
      // The cast isn't checked at run time: it relies on Create() making a SendMessageCC for
      // Prot_SMTP.
      auto msg = std::unique_ptr<SendMessageCC>(
         static_cast<SendMessageCC *>(SendMessage::Create(profile, Prot_SMTP)));
      msg->SetSubject("test");
      // The length is given without the terminating zero: five letters and the line feed make 6.
      msg->AddPart(MimeType::TEXT, "hello\n", 6);
      return msg;
   }

   zmtest::MemoryProfile *profile;
};

// A server speaking just enough SMTP to misbehave at the end of a message: it may
// leave 8BITMIME out, close the connection in the middle of DATA, or refuse the
// message once it has it all.
class FaultySmtp
{
public:
   // Accept takes the message with a 250 reply, but like the other modes it doesn't offer
   // 8BITMIME.
   enum Mode { Accept, DropInData, RefuseMessage };

   explicit FaultySmtp(Mode mode) : m_mode(mode)
   {
      m_listen = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a = {};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // The port in the zeroed address is 0, so the system picks a free one and getsockname()
      // below tells which.
      bind(m_listen, (sockaddr *)&a, sizeof(a));
      socklen_t len = sizeof(a);
      getsockname(m_listen, (sockaddr *)&a, &len);
      m_port = ntohs(a.sin_port);
      // Listening starts before the constructor returns, so a client can connect at once even if
      // the thread hasn't reached accept() yet.
      listen(m_listen, 1);
      // Started last, as Serve() uses the listening socket and the members set up before.
      m_thread = std::thread([this] { Serve(); });
   }

   ~FaultySmtp()
   {
      // Wakes a Serve() still waiting in accept() when no client came; otherwise join() would
      // block. A session in progress isn't interrupted: join() then waits until Serve() has
      // finished with it.
      shutdown(m_listen, SHUT_RDWR);
      close(m_listen);
      m_thread.join();
   }

   int Port() const { return m_port; }
   std::string MailFrom() const { return m_mailFrom; }
   bool GotData() const { return m_gotData; }

private:
   // Gives one line without its LF or CR LF. False means that the connection was closed or failed,
   // and an unfinished line doesn't count as read.
   bool ReadLine(int fd, std::string *line)
   {
      line->clear();
      char c;
      // Reading byte by byte takes nothing beyond the line end, so no buffer has to be kept
      // between calls.
      while ( recv(fd, &c, 1, 0) == 1 )
      {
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

   void Say(int fd, const std::string& text)
   {
      // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE
      // and end the whole test program.
      send(fd, text.data(), text.size(), MSG_NOSIGNAL);
   }

   void Serve()
   {
      // One connection is served per object, so a test needs a new server for each session.
      const int fd = accept(m_listen, nullptr, nullptr);
      if ( fd < 0 )
         return;
      Say(fd, "220 faulty ESMTP\r\n");
      std::string line;
      while ( ReadLine(fd, &line) )
      {
         // A line shorter than four characters is taken whole. The comparisons below are case
         // sensitive, and a command not listed gets 250 OK.
         const std::string cmd = line.substr(0, 4);
         if ( cmd == "EHLO" )
            Say(fd, "250-faulty\r\n250 SIZE 1000000\r\n");
         else if ( cmd == "MAIL" )
         {
            m_mailFrom = line;
            Say(fd, "250 OK\r\n");
         }
         else if ( cmd == "RCPT" )
            Say(fd, "250 OK\r\n");
         else if ( cmd == "DATA" )
         {
            Say(fd, "354 go on\r\n");
            if ( m_mode == DropInData )
            {
               // Waits for the first line of the message, so that the connection closes while the
               // text is under way and not before it has begun.
               ReadLine(fd, &line);
               break;
            }
            // ReadLine() has removed the CR, so the end of the message is exactly ".". A text line
            // of one dot arrives as ".." and doesn't end the loop.
            while ( ReadLine(fd, &line) && line != "." )
               ;
            // Set before the reply goes out, so a client that has read the reply finds GotData()
            // true.
            m_gotData = true;
            Say(fd, m_mode == RefuseMessage ? "554 5.7.1 Message refused: looks like spam\r\n"
                                            : "250 OK queued\r\n");
         }
         else if ( cmd == "QUIT" )
         {
            Say(fd, "221 bye\r\n");
            break;
         }
         else
            Say(fd, "250 OK\r\n");
      }
      close(fd);
   }

   Mode m_mode;
   int m_listen = -1;
   int m_port = 0;
   std::thread m_thread;
   // Written by the server thread before it sets m_gotData: a test must see GotData() return true
   // before it reads this string, which has no lock.
   std::string m_mailFrom;
   std::atomic<bool> m_gotData { false };
};

// Compares the whole option, case included: "BODY=8BITMIME" isn't found in a message that has just
// "BODY=7BIT".
bool HasOption(const zmtest::SmtpMessage& m, const std::string& option)
{
   for ( const std::string& o : m.options )
   {
      if ( o == option )
         return true;
   }
   return false;
}

} // anonymous namespace

TEST(SmtpSend, EnvelopeAndRecipients)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   Settings s(smtp.Port());
   s.profile->writeEntry("Mail8Bit", 1L);

   auto msg = s.New();
   msg->SetFrom("Me <me@example.invalid>", wxString(), "Secretary <sec@example.invalid>");
   msg->SetAddresses("to@example.invalid", "cc@example.invalid", "bcc@example.invalid");
   msg->AddHeaderEntry("X-Custom", "kept");
   ASSERT_TRUE(msg->SendOrQueue());

   const auto got = smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   // the return path is the sender's address when there is one
   EXPECT_EQ(got[0].from, "sec@example.invalid");
   EXPECT_EQ(got[0].rcpts, (std::vector<std::string>{ "to@example.invalid",
                                                      "cc@example.invalid",
                                                      "bcc@example.invalid" }));
   EXPECT_TRUE(HasOption(got[0], "BODY=8BITMIME"));
   // The hidden recipient has to be in the envelope, checked above, but nowhere in the text.
   EXPECT_EQ(got[0].raw.find("bcc@"), std::string::npos) << got[0].raw;
   EXPECT_EQ(got[0].raw.find("Bcc:"), std::string::npos);
   EXPECT_NE(got[0].raw.find("\r\nX-Custom: kept\r\n"), std::string::npos) << got[0].raw;
   EXPECT_NE(got[0].raw.find("\r\nX-Mailer: Zelmarin 0.68.0"), std::string::npos);

   // without "Mail8Bit" nothing is asked for
   smtp.Clear();
   s.profile->writeEntry("Mail8Bit", 0L);
   // SetFrom() isn't called here, so the return path falls back to the ReturnAddress of the
   // profile.
   auto plain = s.New();
   plain->SetAddresses("to@example.invalid");
   ASSERT_TRUE(plain->SendOrQueue());
   ASSERT_EQ(smtp.Received().size(), 1u);
   EXPECT_EQ(smtp.Received()[0].from, "me@example.invalid");
   EXPECT_FALSE(HasOption(smtp.Received()[0], "BODY=8BITMIME"));
}

TEST(SmtpSend, NoEightBitWhenNotOffered)
{
   FaultySmtp server(FaultySmtp::Accept);
   Settings s(server.Port());
   s.profile->writeEntry("Mail8Bit", 1L);
   auto msg = s.New();
   msg->SetAddresses("to@example.invalid");
   // The profile asks for 8 bit and the server doesn't offer it: the message must still go out,
   // just without the BODY parameter.
   ASSERT_TRUE(msg->SendOrQueue());
   EXPECT_TRUE(server.GotData());
   EXPECT_EQ(server.MailFrom().find("BODY="), std::string::npos) << server.MailFrom();
}

TEST(SmtpSend, StartTlsWithStoredPassword)
{
   zmtest::SmtpOptions o;
   o.starttls = o.requireTls = o.auth = true;
   zmtest::SmtpServer smtp(o);
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   zmtest::TrustedTestCA trust;

   Settings s(smtp.Port(), 2);
   s.profile->writeEntry("MailHostLogin", "tester");
   s.profile->writeEntry("MailHostPw", strutil_encrypt("s3cret"));
   auto msg = s.New();
   msg->SetAddresses("to@example.invalid");

   // In place before the sending starts, so that the search for the password at the end covers
   // what is logged meanwhile.
   zmtest::LogCapture log({ "cccback", "send" });
   ASSERT_TRUE(msg->SendOrQueue()) << log.All();
   const auto got = smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   EXPECT_TRUE(got[0].tls);
   EXPECT_EQ(got[0].authLogin, "tester");
   EXPECT_FALSE(log.Contains("s3cret"));
}

TEST(SmtpSend, TypedPasswordIsAskedOnce)
{
   zmtest::SmtpOptions o;
   o.starttls = o.requireTls = o.auth = true;
   zmtest::SmtpServer smtp(o);
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   zmtest::TrustedTestCA trust;

   Settings s(smtp.Port(), 2);
   // The login is set without a password, so PrepareForSending() has to ask for it.
   s.profile->writeEntry("MailHostLogin", "tester");
   auto msg = s.New();
   msg->SetAddresses("to@example.invalid");

   zmtest::ScriptedUI ui;
   // One answer is scripted for the whole test: the dialog of the second message finds none left,
   // which counts as Cancel.
   ui.AnswerLogin("tester", "s3cret");
   ASSERT_EQ(msg->PrepareForSending(0), SendMessage::Prepare_SendNow);
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_EQ(ui.Calls()[0].kind, "folderpassword");

   // the transmission runs on a thread of its own and asks nothing
   bool ok = false;
   wxString general, detailed;
   // The thread is joined at once, so the result and both texts can be read below without a lock.
   std::thread([&] { ok = msg->SendNow(&general, &detailed); }).join();
   EXPECT_TRUE(ok) << general << "\n" << detailed;
   EXPECT_EQ(ui.Calls().size(), 1u);
   ASSERT_EQ(smtp.Received().size(), 1u);
   EXPECT_EQ(smtp.Received()[0].authLogin, "tester");

   // Cancel in the password dialog cancels the sending
   auto other = s.New();
   other->SetAddresses("to@example.invalid");
   // The password typed for the first message isn't reused for another one: a new message asks
   // again.
   EXPECT_EQ(other->PrepareForSending(0), SendMessage::Prepare_Cancelled);
}

TEST(SmtpSend, UntrustedCertificateFails)
{
   zmtest::SmtpOptions o;
   o.starttls = o.requireTls = true;
   zmtest::SmtpServer smtp(o);
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();

   Settings s(smtp.Port(), 2);
   auto msg = s.New();
   msg->SetAddresses("to@example.invalid");
   // Preparing succeeds, as the certificate matters first when SendNow() connects. Unlike the
   // password tests, this one sets up no TrustedTestCA.
   ASSERT_EQ(msg->PrepareForSending(0), SendMessage::Prepare_SendNow);
   wxString general, detailed;
   zmtest::LogCapture log;
   EXPECT_FALSE(msg->SendNow(&general, &detailed));
   EXPECT_TRUE(general.StartsWith("Failed to send the message")) << general;
   EXPECT_TRUE(smtp.Received().empty());
}

TEST(SmtpSend, RejectedRecipient)
{
   zmtest::SmtpOptions o;
   o.rejectRecipients = { "bad@example.invalid" };
   zmtest::SmtpServer smtp(o);
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   Settings s(smtp.Port());

   auto msg = s.New();
   // One refused recipient fails the whole message: the good address must get nothing either.
   msg->SetAddresses("good@example.invalid, bad@example.invalid");
   ASSERT_EQ(msg->PrepareForSending(0), SendMessage::Prepare_SendNow);
   wxString general, detailed;
   EXPECT_FALSE(msg->SendNow(&general, &detailed));
   EXPECT_TRUE(general.StartsWith("Failed to send the message")) << general;
   EXPECT_TRUE(detailed.Contains("550 5.1.1 <bad@example.invalid>: Recipient address rejected"))
      << detailed;
   EXPECT_TRUE(smtp.Received().empty());

   // SendOrQueue logs the server's reply first, then the general text
   zmtest::LogCapture log;
   auto again = s.New();
   again->SetAddresses("bad@example.invalid");
   EXPECT_FALSE(again->SendOrQueue());
   const auto& records = log.Records();
   // Must stop the test here: with fewer than two records, size() - 2 below would wrap around to a
   // huge index.
   ASSERT_GE(records.size(), 2u) << log.All();
   EXPECT_TRUE(records[records.size() - 2].text.Contains("Recipient address rejected"));
   EXPECT_TRUE(records.back().text.StartsWith("Failed to send the message"));
}

TEST(SmtpSend, ServerFaultsAreNotReportedAsSent)
{
   for ( FaultySmtp::Mode mode : { FaultySmtp::DropInData, FaultySmtp::RefuseMessage } )
   {
      FaultySmtp server(mode);
      Settings s(server.Port());
      auto msg = s.New();
      msg->SetAddresses("to@example.invalid");
      ASSERT_EQ(msg->PrepareForSending(0), SendMessage::Prepare_SendNow);

      wxString general, detailed;
      EXPECT_FALSE(msg->SendNow(&general, &detailed)) << mode;
      EXPECT_TRUE(general.StartsWith("Failed to send the message")) << general;
      // A dropped connection leaves no reply of the server to look for, so the details are checked
      // for the refusal alone.
      if ( mode == FaultySmtp::RefuseMessage )
      {
         EXPECT_TRUE(detailed.Contains("554 5.7.1 Message refused")) << detailed;
      }

      // the message is intact and can be written or sent again
      wxString text;
      EXPECT_TRUE(msg->WriteToString(text));
      EXPECT_TRUE(text.Contains("hello"));
   }
}

TEST(SmtpSend, UnreachableServer)
{
   // The test starts no server on this port, so the connection itself fails.
   Settings s(zmtest::FreePort());
   auto msg = s.New();
   msg->SetAddresses("to@example.invalid");
   zmtest::LogCapture log;
   EXPECT_FALSE(msg->SendOrQueue());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to send the message")) << log.All();
}

// a sending thread transmits while this thread writes copies: each output is
// whole, as the shared header writer serves one message at a time
TEST(SmtpSend, SendingThreadAndCopiesDoNotInterleave)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   Settings s(smtp.Port());
   const int count = 5;

   std::vector<std::unique_ptr<SendMessageCC>> outgoing;
   for ( int n = 0; n < count; n++ )
   {
      auto msg = s.New();
      msg->SetAddresses("to@example.invalid");
      msg->AddHeaderEntry("X-Sent", wxString::Format("%d", n));
      // Prepared on this thread, which leaves just SendNow() to the sending thread.
      ASSERT_EQ(msg->PrepareForSending(0), SendMessage::Prepare_SendNow);
      outgoing.push_back(std::move(msg));
   }
   auto copy = s.New();
   copy->SetAddresses("to@example.invalid");
   copy->AddHeaderEntry("X-Copy", "yes");

   std::atomic<int> sent { 0 };
   std::thread sender([&]
   {
      for ( auto& msg : outgoing )
      {
         wxString general, detailed;
         if ( msg->SendNow(&general, &detailed) )
            sent++;
      }
   });

   zmtest::ScratchDir dir("sendcopies");
   int copies = 0;
   // The limit of 200 ends the loop when a sending fails and the counter stays below count.
   while ( sent < count && copies < 200 )
   {
      // With true the copies are added to one file, where they are counted at the end.
      ASSERT_TRUE(copy->WriteToFile(dir.File("copies"), true));
      copies++;
   }
   // Joined before the checks, as a failing ASSERT returns and would destroy a thread still
   // joinable, which ends the program.
   sender.join();
   ASSERT_EQ(sent, count);

   const auto got = smtp.Received();
   ASSERT_EQ(got.size(), (size_t)count);
   for ( const auto& m : got )
   {
      EXPECT_EQ(m.raw.find("X-Copy"), std::string::npos);
      EXPECT_NE(m.raw.find("\r\nX-Mailer: "), std::string::npos);
   }

   const std::string file = zmtest::ReadFile(dir.File("copies"));
   size_t found = 0;
   // The pos++ steps past the start of each match; without it find() would return the same place
   // forever.
   for ( size_t pos = 0; (pos = file.find("\r\nX-Copy: yes\r\n", pos)) != std::string::npos; pos++ )
      found++;
   EXPECT_EQ(found, (size_t)copies);
   EXPECT_EQ(file.find("X-Sent"), std::string::npos);
}
