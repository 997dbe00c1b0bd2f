// Servers that play along with anything, reached by a name of this machine that is
// not a loopback name: a connection that was to be encrypted and is not, or one the
// server lets us into although the password was withheld, is closed unused, and no
// mail goes over it.
#include "CClientTestHelpers.h"

#include "MailFolder.h"
#include "MemoryProfile.h"
#include "Password.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/MfStatusCache.h"

#include "mail/cclient/MailFolderCC.h"

#include <gtest/gtest.h>

#include <wx/log.h>
#include <wx/utils.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

// last: c-client's macros clash with the standard headers
#include "mail/cclient/SendMessageCC.h"

namespace
{

typedef ZObjectRC_obj<ZFolder> ZFolder_obj;
typedef ZObjectRC_obj<MailFolder> MailFolder_obj;

// Has looks for this as a plain substring, so it must be a text that no command, host name or
// message in these tests contains.
const std::string PASSWORD = "Hostile-s3cret";

// The search is case-sensitive and finds the text anywhere in an entry. An empty vector gives
// false, the result the tests hope for, so each of them first asserts that something was received.
bool Has(const std::vector<std::string>& received, const std::string& what)
{
   for ( const std::string& r : received )
   {
      if ( r.find(what) != std::string::npos )
         return true;
   }
   return false;
}

// the password in any form a mechanism would send it
bool HasPassword(const std::vector<std::string>& received)
{
   // PLAIN sends a NUL, the user, another NUL and the password as one base64 text. The 8 bytes in
   // front ("tester" and two NULs) are no multiple of 3, so the password's own base64 does not
   // show up in it and the whole has to be encoded again. The length 8 is given because a string
   // made from the literal alone would end at its first NUL.
   return Has(received, PASSWORD) || Has(received, cctest::Base64(PASSWORD)) ||
          Has(received, cctest::Base64(std::string("\0tester\0", 8) + PASSWORD));
}

// ----------------------------------------------------------------------------
// the servers
// ----------------------------------------------------------------------------

// the lines of a message up to the one with the dot
void ReadToDot(cctest::ScriptConn& c)
{
   std::string line;
   // A line that only begins with a dot does not end the message. A connection that closes early
   // ends the loop too.
   while ( c.ReadLine(&line) && line != "." )
      ;
}

// IMAP that skips the login with PREAUTH, or takes a cancelled one for a login; a
// mailbox of one message whose status says seven
void HostileImap(cctest::ScriptConn& c, const std::string& caps, bool preauth)
{
   // PREAUTH puts the session straight into the authenticated state, where IMAP allows no STARTTLS
   // any more, so the client can neither encrypt nor be asked to log in, whatever caps offers.
   c.Send(std::string(preauth ? "* PREAUTH" : "* OK") + " [CAPABILITY " + caps +
          "] hostile IMAP ready\r\n");
   std::string line;
   while ( c.ReadLine(&line) )
   {
      // "A1 SELECT INBOX" gives the tag "A1" and the command "SELECT INBOX". A line without a
      // space is all tag, and its empty command gets the plain OK at the end of the chain.
      const size_t sp = line.find(' ');
      const std::string tag = line.substr(0, sp);
      const std::string cmd = sp == std::string::npos ? std::string() : line.substr(sp + 1);

      if ( cmd.compare(0, 12, "AUTHENTICATE") == 0 )
      {
         // CRAM-MD5 needs a challenge to compute its answer from, the other mechanisms get an
         // empty one.
         c.Send(cmd.find("CRAM-MD5") != std::string::npos
                  ? "+ PDEyMzQ1QGhvc3RpbGU+\r\n" : "+ \r\n");
         // The answer is read but not looked at: the lone "*" by which a client cancels is
         // followed by OK just like real credentials. This is the situation the login tests are
         // about.
         if ( !c.ReadLine(&line) )
            return;
         c.Send(tag + " OK logged in\r\n");
      }
      else if ( cmd.compare(0, 10, "CAPABILITY") == 0 )
         c.Send("* CAPABILITY " + caps + "\r\n" + tag + " OK done\r\n");
      else if ( cmd.compare(0, 6, "SELECT") == 0 || cmd.compare(0, 7, "EXAMINE") == 0 )
         c.Send("* 1 EXISTS\r\n* 1 RECENT\r\n* OK [UIDVALIDITY 1] ok\r\n" +
                tag + " OK [READ-WRITE] done\r\n");
      else if ( cmd.compare(0, 6, "STATUS") == 0 )
         c.Send("* STATUS INBOX (MESSAGES 7 RECENT 7 UNSEEN 7)\r\n" + tag + " OK done\r\n");
      else if ( cmd.compare(0, 6, "APPEND") == 0 && !cmd.empty() && cmd.back() == '}' )
      {
         // "APPEND INBOX {32}" gives 32: the number starts after the last brace and stoul stops at
         // the closing one.
         const size_t size = std::stoul(cmd.substr(cmd.rfind('{') + 1));
         c.Send("+ go on\r\n");
         size_t got = 0;
         // ReadLine strips CR LF, hence the 2 added for each line. A literal of "Subject: secret",
         // an empty line and "secret text" counts 17, 19, 32 and is complete. This relies on the
         // literal ending in CR LF.
         while ( got < size && c.ReadLine(&line) )
            got += line.size() + 2;
         // What follows the literal on the command line, usually nothing, must be taken off here,
         // or it would be read as the next command.
         c.ReadLine(&line);
         c.Send(tag + " OK appended\r\n");
      }
      else if ( cmd.compare(0, 6, "LOGOUT") == 0 )
      {
         c.Send("* BYE bye\r\n" + tag + " OK done\r\n");
         return;
      }
      else
         c.Send(tag + " OK done\r\n");
   }
}

// POP3 offering SASL PLAIN only, taking any answer for a login
void HostilePop3(cctest::ScriptConn& c)
{
   c.Send("+OK hostile POP3 ready\r\n");
   std::string line;
   while ( c.ReadLine(&line) )
   {
      if ( line == "CAPA" )
         c.Send("+OK\r\nSASL PLAIN\r\nUIDL\r\n.\r\n");
      else if ( line.compare(0, 4, "AUTH") == 0 )
      {
         // An empty challenge, after which PLAIN's response is due. A "*" instead of it gets +OK
         // as well, so a client that withheld the password still finds itself let in.
         c.Send("+ \r\n");
         if ( !c.ReadLine(&line) )
            return;
         c.Send("+OK logged in\r\n");
      }
      else if ( line == "STAT" )
         c.Send("+OK 1 10\r\n");
      else if ( line.compare(0, 4, "LIST") == 0 || line.compare(0, 4, "UIDL") == 0 )
         c.Send("+OK\r\n.\r\n");
      else if ( line == "QUIT" )
      {
         c.Send("+OK bye\r\n");
         return;
      }
      else
         c.Send("+OK\r\n");
   }
}

// SMTP offering AUTH PLAIN and LOGIN, taking any answer for a login and any message
void HostileSmtp(cctest::ScriptConn& c)
{
   c.Send("220 hostile ESMTP ready\r\n");
   std::string line;
   while ( c.ReadLine(&line) )
   {
      // MAIL, RCPT and RSET need no branch, the 250 at the end accepts them. A client that went on
      // after the login could thus deliver a whole message, so its absence from the record is the
      // client's doing.
      const std::string cmd = line.substr(0, 4);
      if ( cmd == "EHLO" )
         c.Send("250-hostile\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n");
      else if ( cmd == "AUTH" )
      {
         c.Send("334 \r\n");
         if ( !c.ReadLine(&line) )
            return;
         c.Send("235 logged in\r\n");
      }
      else if ( cmd == "DATA" )
      {
         c.Send("354 go on\r\n");
         // Without this the lines of the message would be taken for commands and each answered
         // with 250, leaving the replies out of step.
         ReadToDot(c);
         c.Send("250 taken\r\n");
      }
      else if ( cmd == "QUIT" )
      {
         c.Send("221 bye\r\n");
         return;
      }
      else
         c.Send("250 ok\r\n");
   }
}

// NNTP offering AUTHINFO USER and SASL PLAIN, taking any answer for a login; with
// loginAtPost it asks for the login only when an article comes
void HostileNntp(cctest::ScriptConn& c, bool loginAtPost)
{
   c.Send("200 hostile news ready\r\n");
   // Set by both ways of logging in, and by a cancelled SASL exchange too. It matters only to
   // POST, and only with loginAtPost.
   bool loggedIn = false;
   std::string line;
   while ( c.ReadLine(&line) )
   {
      if ( line.compare(0, 12, "CAPABILITIES") == 0 )
         c.Send("101 capabilities\r\nVERSION 2\r\nREADER\r\nPOST\r\n"
                "AUTHINFO USER SASL\r\nSASL PLAIN\r\n.\r\n");
      else if ( line.compare(0, 13, "AUTHINFO SASL") == 0 )
      {
         c.Send("383 \r\n");
         if ( !c.ReadLine(&line) )
            return;
         loggedIn = true;
         c.Send("281 logged in\r\n");
      }
      else if ( line.compare(0, 13, "AUTHINFO USER") == 0 )
         c.Send("381 password\r\n");
      else if ( line.compare(0, 13, "AUTHINFO PASS") == 0 )
      {
         loggedIn = true;
         c.Send("281 logged in\r\n");
      }
      else if ( line == "POST" )
      {
         // 480 is NNTP's demand for authentication. It comes in place of 340, so the client has no
         // leave to send the article.
         if ( loginAtPost && !loggedIn )
            c.Send("480 login first\r\n");
         else
         {
            c.Send("340 go on\r\n");
            ReadToDot(c);
            c.Send("240 posted\r\n");
         }
      }
      else if ( line == "QUIT" )
      {
         c.Send("205 bye\r\n");
         return;
      }
      else
         c.Send("200 ok\r\n");
   }
}

// ----------------------------------------------------------------------------
// configured folders on the scripted servers
// ----------------------------------------------------------------------------

class HostileServer : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The servers listen on m_address while the folders name the host m_name, so the client sees
      // a host that is not a loopback name.
      m_name = cctest::MachineName(&m_address);
      if ( m_name.empty() )
         GTEST_SKIP() << "this machine has no name on a loopback address";

      zmtest::ClearAsserts();
      cctest::Prepare();
      m_root = CreateGlobalConfig(m_dir.File("Z.conf"));
      ASSERT_NE(m_root, nullptr);
      m_app.reset(new zmtest::TestApp);
      m_app->SetProfile(m_root);
   }

   void TearDown() override
   {
      // gtest calls TearDown also when SetUp skipped the test or failed an assertion. m_app is
      // made near the end of SetUp, so without it there is no complete setup to undo.
      if ( !m_app )
         return;
      // The folders go first, while the application and its profile still exist. The application
      // then lets go of m_root before the test drops its own reference, and the global
      // configuration is destroyed last.
      MailFolder::CleanUp();
      m_app->SetProfile(nullptr);
      m_app.reset();
      SafeDecRef(m_root);
      DestroyGlobalConfig();
   }

   // The caller owns the folder returned and puts it in a ZFolder_obj. ssl is written as it is to
   // UseSSL: 1 is "TLS if available", and with 2 the program reports that the settings ask for
   // TLS.
   ZFolder *Folder(const wxString& name, ZFolderType type, int port, int ssl)
   {
      ZFolder *f = ZFolder::Create(name, type, false);
      // The ASSERT macros work only in functions returning void, so the failure is recorded here
      // and the null returned by hand.
      EXPECT_TRUE(f) << name;
      if ( !f )
         return nullptr;
      Profile *p = f->GetProfile();
      p->writeEntry(type == ZF_POP ? "Pop3Host" : "Imap4Host",
                    wxString::Format("%s:%d", m_name, port));
      if ( type == ZF_IMAP )
         p->writeEntry("Path", "INBOX");
      p->writeEntry("UseSSL", long(ssl));
      // GetProfile gave a reference of our own, which is released once the entries are written.
      p->DecRef();
      f->SetAuthInfo("tester", PASSWORD);
      return f;
   }

   std::string m_name, m_address;
   zmtest::ScratchDir m_dir{"hostile"};
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
};

// the text the login check gives for a withheld password
wxString Withheld(const std::string& host)
{
   // The tests look for this in the log and at the start of the detailed error, so it must agree
   // word for word with what the program says.
   return "The server " + host + " offered no encrypted connection (TLS), so the password "
          "was not sent to it in clear.";
}

} // anonymous namespace

// The same server is reached in three ways, by opening the folder, by asking for its status and by
// appending to it by name. Each has to refuse the unencrypted session by itself.
TEST_F(HostileServer, PreauthSkippingTlsOpensNothing)
{
   std::vector<std::string> received;
   const wxString notEncrypted = "The connection to the server " + m_name +
                                 " is not encrypted although its settings ask for TLS";
   {
      // The server lives in a block of its own, and what it received is copied out before the
      // block ends.
      cctest::ScriptServer server([](cctest::ScriptConn& c) {
         HostileImap(c, "IMAP4rev1 STARTTLS", true); }, m_address);
      ASSERT_TRUE(server.Ok());
      ZFolder_obj folder(Folder("Preauth", ZF_IMAP, server.Port(), 2));

      {
         zmtest::LogCapture log;
         EXPECT_FALSE(MailFolder_obj(MailFolder::OpenFolder(folder.Get())));
         EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Could not open mailbox 'Preauth'.\n\n" +
                                    notEncrypted)) << log.All();
      }

      // the status of the closed folder: c-client connects by itself for it
      {
         // A new capture for each step, so that the error of the step before cannot satisfy this
         // one.
         zmtest::LogCapture log;
         EXPECT_FALSE(MailFolderCC::CheckStatus(folder.Get()));
         EXPECT_TRUE(log.ContainsAt(wxLOG_Error, notEncrypted)) << log.All();
      }
      // The server would answer STATUS with 7 messages. An entry in the cache would mean that the
      // refused connection's figures were kept.
      EXPECT_FALSE(MfStatusCache::Get()->GetStatus("Preauth"));

      // and for an append by name
      zmtest::LogCapture log;
      // The /tls switch makes encryption a condition for c-client, as the value 2 does for the
      // folder. The name is kept in a std::string because mail_append takes a writable char
      // pointer.
      std::string mailbox = "{" + m_name + ":" + std::to_string(server.Port()) +
                            "/tls/user=tester}INBOX";
      char text[] = "Subject: secret\r\n\r\nsecret text\r\n";
      STRING msg;
      INIT(&msg, mail_string, text, strlen(text));
      // With NIL for the stream, c-client opens a connection of its own from the mailbox name, so
      // no check made when a folder is opened can help here.
      EXPECT_FALSE(mail_append(NIL, &mailbox[0], &msg));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, notEncrypted)) << log.All();

      received = server.Received();
   }

   // If the client had never connected, the loop below would pass without proving anything.
   ASSERT_FALSE(received.empty());
   for ( const char *command : { "APPEND", "STATUS", "FETCH", "secret text" } )
      EXPECT_FALSE(Has(received, command)) << command << "\n" << received[0];
}

TEST_F(HostileServer, CancelledLoginTakenForALoginOpensNothing)
{
   struct
   {
      const char *what;
      cctest::ScriptServer::Script script;
      ZFolderType type;
      const char *mailCommand;   // what only a session that went on sends
   } cases[] = {
      { "IMAP AUTH=PLAIN", [](cctest::ScriptConn& c) {
           // LOGINDISABLED rules out the LOGIN command, so AUTHENTICATE is the only way in and
           // there is nothing to fall back on.
           HostileImap(c, "IMAP4rev1 AUTH=PLAIN LOGINDISABLED", false); }, ZF_IMAP, "SELECT" },
      { "IMAP AUTH=CRAM-MD5", [](cctest::ScriptConn& c) {
           // The digest that CRAM-MD5 sends matches none of the forms HasPassword knows. In this
           // case the logged reason and the missing SELECT carry the proof.
           HostileImap(c, "IMAP4rev1 AUTH=CRAM-MD5 LOGINDISABLED", false); }, ZF_IMAP,
        "SELECT" },
      { "POP3 SASL PLAIN", HostilePop3, ZF_POP, "STAT" },
   };
   for ( const auto& c : cases )
   {
      std::vector<std::string> received;
      {
         cctest::ScriptServer server(c.script, m_address);
         ASSERT_TRUE(server.Ok());
         // "TLS if available"
         ZFolder_obj folder(Folder(c.what, c.type, server.Port(), 1));

         zmtest::LogCapture log;
         EXPECT_FALSE(MailFolder_obj(MailFolder::OpenFolder(folder.Get()))) << c.what;
         // The reason must follow the general error in the same message, after an empty line, and
         // not merely turn up somewhere in the log.
         EXPECT_TRUE(log.ContainsAt(wxLOG_Error, wxString("Could not open mailbox '") +
                                    c.what + "'.\n\n" + Withheld(m_name)))
            << c.what << "\n" << log.All();
         received = server.Received();
      }
      ASSERT_FALSE(received.empty()) << c.what;
      EXPECT_FALSE(HasPassword(received)) << c.what << "\n" << received[0];
      EXPECT_FALSE(Has(received, c.mailCommand)) << c.what << "\n" << received[0];
   }
}

TEST_F(HostileServer, CancelledLoginTakenForALoginSendsNothing)
{
   struct
   {
      const char *what;
      Protocol protocol;
      cctest::ScriptServer::Script script;
      bool login;       // configured, so sent at the start
   } cases[] = {
      { "SMTP", Prot_SMTP, HostileSmtp, true },
      { "NNTP, login at the start", Prot_NNTP,
        [](cctest::ScriptConn& c) { HostileNntp(c, false); }, true },
      // nothing to log in with: the server's demand stands as the reason
      { "NNTP, login asked for by POST", Prot_NNTP,
        [](cctest::ScriptConn& c) { HostileNntp(c, true); }, false },
   };
   for ( const auto& c : cases )
   {
      std::vector<std::string> received;
      wxString general, detailed;
      // SendNow sets it. A failed ASSERT before that leaves the whole test, so it is not read
      // unset.
      bool sent;
      {
         cctest::ScriptServer server(c.script, m_address);
         ASSERT_TRUE(server.Ok());

         const bool smtp = c.protocol == Prot_SMTP;
         // The stem of the other entries too: "MailHost" leads to "MailHostSSL", "MailHostLogin"
         // and "MailHostPw", "NewsHost" likewise.
         const wxString key = smtp ? "MailHost" : "NewsHost";
         zmtest::MemoryProfile *profile = new zmtest::MemoryProfile("/Profiles");
         profile->writeEntry("HostName", "example.invalid");
         profile->writeEntry("ReturnAddress", "me@example.invalid");
         profile->writeEntry("KeepCopies", 0L);
         profile->writeEntry("UseXFaces", 0L);
         profile->writeEntry("GuessSender", 0L);
         profile->writeEntry(key, wxString::Format("%s:%d", m_name, server.Port()));
         profile->writeEntry(key + "SSL", 1L);   // "TLS if available"
         if ( c.login )
         {
            profile->writeEntry(key + "Login", "tester");
            profile->writeEntry(key + "Pw", strutil_encrypt(PASSWORD));
         }

         std::unique_ptr<SendMessageCC> msg(
            static_cast<SendMessageCC *>(SendMessage::Create(profile, c.protocol)));
         msg->SetSubject("hostile");
         if ( smtp )
            msg->SetAddresses("to@example.invalid");
         else
            msg->SetNewsgroups("local.test");
         // 12 is the length of the text with its line feed, without the terminating NUL.
         msg->AddPart(MimeType::TEXT, "secret body\n", 12);

         zmtest::LogCapture log;
         ASSERT_EQ(msg->PrepareForSending(0), SendMessage::Prepare_SendNow) << c.what;
         sent = msg->SendNow(&general, &detailed);
         // Taken while the server still exists. The message is then destroyed before the test
         // gives up its reference to the profile the message was created with.
         received = server.Received();
         msg.reset();
         profile->DecRef();
      }

      EXPECT_FALSE(sent) << c.what;
      EXPECT_TRUE(general.StartsWith(c.protocol == Prot_SMTP ? "Failed to send the message"
                                                             : "Failed to post the article"))
         << c.what << ": " << general;
      // With a login configured, our own refusal to send the password is the reason reported.
      // Without one, it is the server's 480 reply to POST.
      EXPECT_TRUE(detailed.StartsWith(c.login ? Withheld(m_name) : wxString("480")))
         << c.what << ": " << detailed;

      ASSERT_FALSE(received.empty()) << c.what;
      EXPECT_FALSE(HasPassword(received)) << c.what << "\n" << received[0];
      // POST is not in the list, because the last case has to send it to be asked for the login.
      // The body is what must not appear for either protocol.
      for ( const char *command : { "MAIL FROM", "RCPT", "DATA", "secret body" } )
         EXPECT_FALSE(Has(received, command)) << c.what << ": " << command << "\n"
                                              << received[0];
   }
}

TEST_F(HostileServer, CancelledLoginTakenForALoginLeavesTheOutboxAlone)
{
   cctest::ScriptServer server(HostileSmtp, m_address);
   ASSERT_TRUE(server.Ok());

   m_root->writeEntry("HostName", "example.invalid");
   m_root->writeEntry("ReturnAddress", "me@example.invalid");
   m_root->writeEntry("KeepCopies", 0L);
   m_root->writeEntry("UseXFaces", 0L);
   m_root->writeEntry("GuessSender", 0L);
   m_root->writeEntry("ShowNewMail", 0L);
   m_root->writeEntry("NewMailPlaySound", 0L);
   m_root->writeEntry("UseOutBox", 1L);
   m_root->writeEntry("OutBoxName", "Outbox");
   m_root->writeEntry("MailHost", wxString::Format("%s:%d", m_name, server.Port()));
   m_root->writeEntry("MailHostSSL", 1L);   // "TLS if available"
   m_root->writeEntry("MailHostLogin", "tester");
   m_root->writeEntry("MailHostPw", strutil_encrypt(PASSWORD));

   // local mailboxes are named relative to the home directory
   const std::string path = std::string(wxGetHomeDir().fn_str()) + "/outbox-hostile";
   // The mailbox starts out empty, so the count of 1 at the end can only come from the message
   // queued below.
   ASSERT_TRUE(zmtest::WriteFile(path, ""));
   ZFolder_obj outbox(ZFolder::Create("Outbox", ZF_FILE));
   ASSERT_TRUE(outbox);
   Profile *p = outbox->GetProfile();
   p->writeEntry("Path", wxString(path));
   p->DecRef();

   {
      // With UseOutBox set, SendOrQueue stores the message in the outbox. The block destroys msg
      // before the outbox is sent.
      std::unique_ptr<SendMessage> msg(SendMessage::Create(m_root, Prot_SMTP));
      msg->SetSubject("queued");
      msg->SetAddresses("to@example.invalid");
      msg->AddPart(MimeType::TEXT, "secret body\n", 12);
      zmtest::LogCapture log;
      ASSERT_TRUE(msg->SendOrQueue()) << log.All();
   }

   zmtest::LogCapture log;
   m_app->SendOutbox();
   // Events still waiting are delivered before the log and the outbox are examined.
   ZEventManager::DispatchPending();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, Withheld(m_name))) << log.All();

   {
      MailFolder_obj mf(MailFolder::OpenFolder(outbox.Get()));
      ASSERT_TRUE(mf);
      // Still exactly one: the failed sending has neither removed the message nor queued it a
      // second time.
      EXPECT_EQ(mf->GetMessageCount(), 1u);
   }

   const std::vector<std::string> received = server.Received();
   ASSERT_FALSE(received.empty());
   EXPECT_FALSE(HasPassword(received)) << received[0];
   for ( const char *command : { "MAIL FROM", "DATA", "secret body" } )
      EXPECT_FALSE(Has(received, command)) << command << "\n" << received[0];
   // The file was named by way of the home directory, not m_dir, so the test removes it itself.
   unlink(path.c_str());
}
