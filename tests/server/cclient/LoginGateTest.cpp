// No password in clear to another machine: with "TLS if available" and no TLS, the
// login is cancelled before c-client sends anything that reveals the password.
#include "CClientTestHelpers.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <cstring>
#include <string>

#include <c-client/c-client.h>

// Checks the login gate at three depths: how a host name is classed, what is decided for a NETMBX
// filled in by hand, and what a scripted server receives during a whole login. The last two also
// tie the error message to the outcome: it has to appear when the login is refused and stay away
// when it is allowed.
TEST(LoginGate, LoopbackHosts)
{
   struct { const char *host; bool loopback; } cases[] = {
      { "localhost", true }, { "LocalHost", true }, { "localhost.", true },
      { "127.0.0.1", true }, { "127.1.2.3", true }, { "[127.0.0.1]", true },
      { "::1", true }, { "[::1]", true }, { "::ffff:127.0.0.1", true },
      { "", false }, { "[", false }, { "128.0.0.1", false }, { "10.0.0.1", false },
      { "::2", false }, { "localhost.example.com", false }, { "mylocalhost", false },
      { "127.0.0.1.example.com", false }, { "::ffff:10.0.0.1", false },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(CClient_IsLoopbackHost(c.host), c.loopback) << c.host;
}

TEST(LoginGate, DecidesByConnectionAndHost)
{
   CClientInit();

   struct { const char *host; bool tls, ssl, notls, allowed; } cases[] = {
      { "mail.example.com", true, false, false, true },    // STARTTLS came up
      { "mail.example.com", false, true, true, true },     // "/ssl"
      { "mail.example.com", false, false, true, true },    // "/notls": the user's choice
      { "localhost", false, false, false, true },
      { "[127.0.0.1]", false, false, false, true },
      { "mail.example.com", false, false, false, false },  // no TLS to be had
   };
   for ( const auto& c : cases )
   {
      // No connection is opened here, so zeroing the struct is what turns off every flag that the
      // row does not set.
      NETMBX mb;
      memset(&mb, 0, sizeof(mb));
      strcpy(mb.host, c.host);
      strcpy(mb.orighost, c.host);
      mb.tlsflag = c.tls;
      mb.sslflag = c.ssl;
      mb.notlsflag = c.notls;

      // A new capture for each row, so that an error logged for an earlier host cannot satisfy
      // this one.
      zmtest::LogCapture log;
      EXPECT_EQ(CClient_LoginAllowed(&mb), c.allowed) << c.host;
      EXPECT_EQ(log.ContainsAt(wxLOG_Error, wxString("The server ") + c.host +
                               " offered no encrypted connection"), !c.allowed)
         << c.host << "\n" << log.All();
   }
}

// the scripted servers offer no TLS; reached by a name that is not a loopback name
TEST(LoginGate, NoPasswordInClearToAnotherHost)
{
   CClientInit();
   std::string address;
   // The test needs a name that does not read as loopback but still leads to a loopback address.
   // The servers below listen on that address, so nothing leaves the machine although the gate
   // sees another host.
   const std::string name = cctest::MachineName(&address);
   if ( name.empty() )
      GTEST_SKIP() << "this machine has no name on a loopback address";

   // The capabilities announced decide how c-client logs in: by the SASL mechanism named, or by
   // the LOGIN command when there is none.
   auto imapPlain = [](cctest::ScriptConn& c) { cctest::ImapScript(c, "IMAP4rev1 AUTH=PLAIN"); };
   auto imapLogin = [](cctest::ScriptConn& c) { cctest::ImapScript(c, "IMAP4rev1"); };
   auto imapCram = [](cctest::ScriptConn& c) { cctest::ImapScript(c, "IMAP4rev1 AUTH=CRAM-MD5"); };
   auto pop3 = [](cctest::ScriptConn& c) { cctest::Pop3UserScript(c); };

   const std::string pw = "Secr3t-gate";
   // The length 8 is needed because the literal starts with a NUL: 1 + 6 for "tester" + 1. Without
   // it the std::string would be empty and the blob would not match what AUTH PLAIN sends.
   const std::string plainBlob = cctest::Base64(std::string("\0tester\0", 8) + pw);

   struct { const char *what; cctest::ScriptServer::Script script; std::string host;
            // loggedIn is the expected result of the open, and it also decides below whether the
            // password has to be seen and whether the error has to be logged.
            const char *flags; bool loggedIn; } cases[] = {
      { "AUTH PLAIN", imapPlain, name, "", false },
      { "LOGIN", imapLogin, name, "", false },
      { "USER/PASS", pop3, name, "/pop3", false },
      // the password stays here, but its keyed hash lets a listener try passwords
      { "CRAM-MD5", imapCram, name, "", false },
      { "AUTH PLAIN, plain chosen", imapPlain, name, "/notls", true },
      { "USER/PASS, plain chosen", pop3, name, "/notls/pop3", true },
      { "AUTH PLAIN to localhost", imapPlain, "localhost", "", true },
      { "LOGIN to localhost", imapLogin, "localhost", "", true },
      { "CRAM-MD5 to localhost", imapCram, "localhost", "", true },
   };
   for ( const auto& c : cases )
   {
      // Declared outside the block because the checks need it after the server is gone.
      std::vector<std::string> received;
      bool opened;
      zmtest::LogCapture log;
      {
         cctest::ScriptServer server(c.script, address);
         ASSERT_TRUE(server.Ok());
         opened = cctest::OpenOnce("{" + c.host + ":" + std::to_string(server.Port()) +
                                   c.flags + "/user=tester}INBOX", "tester", pw);
         received = server.Received();
      }
      // One connection exactly: a refused login must not be tried again over a second one. It also
      // guards the index below.
      ASSERT_EQ(received.size(), 1u) << c.what;
      const std::string& got = received[0];

      EXPECT_EQ(opened, c.loggedIn) << c.what << "\n" << log.All() << got;
      // Three ways the password could show: as typed (LOGIN, USER/PASS), inside the AUTH PLAIN
      // blob, or encoded alone as AUTH LOGIN sends it.
      const bool sawPassword = got.find(pw) != std::string::npos ||
                               got.find(plainBlob) != std::string::npos ||
                               got.find(cctest::Base64(pw)) != std::string::npos;
      // CRAM-MD5 sends only a keyed digest, so even its successful login must not show the
      // password. For the other successful logins the password has to be found, which proves that
      // this search would notice it in the refused ones.
      if ( c.loggedIn && std::string(c.what).find("CRAM-MD5") == std::string::npos )
         EXPECT_TRUE(sawPassword) << c.what << "\n" << got;
      else
         EXPECT_FALSE(sawPassword) << c.what << "\n" << got;
      EXPECT_EQ(log.ContainsAt(wxLOG_Error, "The server " + c.host +
                               " offered no encrypted connection (TLS), so the password was "
                               "not sent to it in clear."), !c.loggedIn)
         << c.what << "\n" << log.All();
   }
}
