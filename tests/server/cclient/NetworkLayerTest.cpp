// c-client's network layer under connections opened from several threads at once,
// as the sending thread and the GUI thread do.
#include "CClientTestHelpers.h"

#include "mail/CClientNet.h"

#include <gtest/gtest.h>

#include <cstring>

// last: c-client's macros clash with everything else
#include <c-client/c-client.h>

namespace
{

// drops every connection at once
void Drop(cctest::ScriptConn&) { }

// keeps each until the client goes
void Keep(cctest::ScriptConn& c) { c.Idle(10); }

} // anonymous namespace

TEST(NetworkLayer, TheLibrarysOwnCallsReachTheThreadSafeLookup)
{
   cctest::Prepare();
   EXPECT_TRUE(CClient_NetIsThreadSafe());

   cctest::ScriptServer server(Drop);
   ASSERT_TRUE(server.Ok());

   zmtest::LogCapture log;
   const unsigned long before = CClient_NameLookups();
   const std::string spec = "{127.0.0.1:" + std::to_string(server.Port()) +
                            "/imap/notls}INBOX";
   EXPECT_FALSE(cctest::OpenOnce(spec, "user", "secret"));
   EXPECT_GT(CClient_NameLookups(), before);
}

// the name lookup behind every connection: its results are static in c-client,
// and two threads looking up at once freed each other's (an abort every run)
TEST(NetworkLayer, ThreadsLookingUpNamesAtOnce)
{
   cctest::Prepare();

   std::atomic<int> wrongName { 0 };
   std::vector<std::thread> threads;
   for ( int t = 0; t < 8; t++ )
   {
      threads.emplace_back([&]
      {
         char host[] = "localhost";
         for ( int n = 0; n < 500; n++ )
         {
            const char *canonical = tcp_canonical(host);
            if ( !canonical || strcmp(canonical, "localhost") != 0 )
               wrongName++;
         }
      });
   }
   for ( auto& t : threads )
      t.join();

   EXPECT_EQ(wrongName, 0);
}

// the sending thread and the GUI thread connect at once, each with its own lookup
TEST(NetworkLayer, ThreadsConnectingAtOnce)
{
   cctest::Prepare();
   cctest::ScriptServer server(Keep);
   ASSERT_TRUE(server.Ok());

   zmtest::LogCapture log;
   std::atomic<int> failed { 0 };
   std::vector<std::thread> threads;
   for ( int t = 0; t < 8; t++ )
   {
      threads.emplace_back([&]
      {
         char host[] = "localhost";
         for ( int n = 0; n < 25; n++ )
         {
            TCPSTREAM *stream = tcp_open(host, nullptr, server.Port());
            if ( stream )
               tcp_close(stream);
            else
               failed++;
         }
      });
   }
   for ( auto& t : threads )
      t.join();

   EXPECT_EQ(failed, 0) << log.All();
}
