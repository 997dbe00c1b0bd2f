// Servers that never answer, hang up at once or break the rules of STARTTLS: every
// open fails, and none waits longer than the configured timeout.
#include "CClientTestHelpers.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <string>

#include <c-client/c-client.h>

namespace
{

int gs_timeouts = 0;

// c-client calls this when a wait expires; returning 0 makes it give up, where any other value
// would make it go on waiting.
long GiveUp(long, long)
{
   gs_timeouts++;
   return 0;
}

// short timeouts for the test's duration, and a callback that counts the expiries
class ShortTimeouts
{
public:
   ShortTimeouts()
      : m_open(mail_parameters(NIL, GET_OPENTIMEOUT, NIL)),
        m_read(mail_parameters(NIL, GET_READTIMEOUT, NIL)),
        m_write(mail_parameters(NIL, GET_WRITETIMEOUT, NIL)),
        m_callback(mail_parameters(NIL, GET_TIMEOUT, NIL))
   {
      // These settings hold for the whole process, so the old values were read first and the
      // destructor puts them back. The number of seconds travels in the pointer value itself.
      mail_parameters(NIL, SET_OPENTIMEOUT, (void *) 2);
      mail_parameters(NIL, SET_READTIMEOUT, (void *) 1);
      mail_parameters(NIL, SET_WRITETIMEOUT, (void *) 1);
      mail_parameters(NIL, SET_TIMEOUT, (void *) GiveUp);
   }

   ~ShortTimeouts()
   {
      mail_parameters(NIL, SET_OPENTIMEOUT, m_open);
      mail_parameters(NIL, SET_READTIMEOUT, m_read);
      mail_parameters(NIL, SET_WRITETIMEOUT, m_write);
      mail_parameters(NIL, SET_TIMEOUT, m_callback);
   }

private:
   void *m_open, *m_read, *m_write, *m_callback;
};

const char *STARTTLS_CAPS = "* OK [CAPABILITY IMAP4rev1 STARTTLS AUTH=PLAIN] ready\r\n";

// answers the greeting and STARTTLS, then does what 'after' says
void StartTlsThen(cctest::ScriptConn& c, const std::string& extra, bool hangUp)
{
   c.Send(STARTTLS_CAPS);
   std::string line;
   while ( c.ReadLine(&line) )
   {
      const std::string tag = line.substr(0, line.find(' '));
      // The leading space makes this match the command after a tag, as in "a2 STARTTLS".
      if ( line.find(" STARTTLS") == std::string::npos )
      {
         c.Send(tag + " OK done\r\n");
         continue;
      }
      // The OK and extra go out in one Send, so extra arrives as plain text right behind the OK,
      // before the client can have begun TLS.
      c.Send(tag + " OK Begin TLS negotiation now.\r\n" + extra);
      // Idling keeps the connection open without a TLS answer, well past the 1 and 2 second
      // timeouts; returning instead makes the server close it.
      if ( !hangUp )
         c.Idle(30);
      return;
   }
}

} // anonymous namespace

// Each script keeps the connection open for up to 30 seconds, so the open has to end by an expired
// timeout, which the count of at least one shows. The server's destructor cuts short a script that
// still idles.
TEST(FaultyServer, SilentServerFailsAfterTheTimeout)
{
   cctest::Prepare();
   ShortTimeouts timeouts;

   struct { const char *flags; cctest::ScriptServer::Script script; const char *ours; } cases[] = {
      { "/notls", [](cctest::ScriptConn& c) { c.Idle(30); }, nullptr },
      { "/ssl", [](cctest::ScriptConn& c) { c.Idle(30); },
        "TLS negotiation with localhost failed: no answer in time" },
      { "/tls", [](cctest::ScriptConn& c) { StartTlsThen(c, "", false); },
        "TLS negotiation with localhost failed: no answer in time" },
   };
   for ( const auto& c : cases )
   {
      cctest::ScriptServer server(c.script);
      ASSERT_TRUE(server.Ok());
      gs_timeouts = 0;
      zmtest::LogCapture log;
      EXPECT_FALSE(cctest::OpenOnce("{localhost:" + std::to_string(server.Port()) + c.flags +
                                    "/user=tester}INBOX", "tester", "s3cret")) << c.flags;
      EXPECT_GE(gs_timeouts, 1) << c.flags;
      if ( c.ours )
      {
         EXPECT_TRUE(log.ContainsAt(wxLOG_Error, c.ours)) << c.flags << "\n" << log.All();
      }
   }
}

// These opens must fail without an expiry: the first three because the connection is closed, the
// last because the client itself refuses, since its script goes on idling after the extra line. An
// empty script returns at once, so the server closes right after the accept.
TEST(FaultyServer, HangUpAndInjectionFailCleanly)
{
   cctest::Prepare();
   ShortTimeouts timeouts;

   struct { const char *flags; cctest::ScriptServer::Script script; const char *ours; } cases[] = {
      { "/notls", [](cctest::ScriptConn&) { }, nullptr },
      { "/ssl", [](cctest::ScriptConn&) { },
        "TLS negotiation with localhost failed: " },
      { "/tls", [](cctest::ScriptConn& c) { StartTlsThen(c, "", true); },
        "TLS negotiation with localhost failed: " },
      // what comes before the negotiation may come from anybody on the way
      { "/tls", [](cctest::ScriptConn& c) {
           StartTlsThen(c, "* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] injected\r\n", false); },
        "TLS negotiation with localhost failed: the server sent data before it" },
   };
   for ( const auto& c : cases )
   {
      cctest::ScriptServer server(c.script);
      ASSERT_TRUE(server.Ok());
      gs_timeouts = 0;
      zmtest::LogCapture log;
      EXPECT_FALSE(cctest::OpenOnce("{localhost:" + std::to_string(server.Port()) + c.flags +
                                    "/user=tester}INBOX", "tester", "s3cret")) << c.flags;
      EXPECT_EQ(gs_timeouts, 0) << c.flags;
      if ( c.ours )
      {
         EXPECT_TRUE(log.ContainsAt(wxLOG_Error, c.ours)) << c.flags << "\n" << log.All();
      }
   }
}
