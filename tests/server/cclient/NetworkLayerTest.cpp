// c-client's network layer under connections opened from several threads at once,
// as the sending thread and the GUI thread do.
#include "CClientTestHelpers.h"
#include "FixtureUtil.h"

#include "mail/CClientNet.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

// last: c-client's macros clash with everything else
#include <c-client/c-client.h>

namespace
{

// accepts and drops every connection until destroyed
class DroppingListener
{
public:
   DroppingListener()
   {
      m_fd = zmtest::fixture::ListenOnLoopback(&m_port);
      // room for every connection the threads make before one is accepted
      if ( m_fd >= 0 && listen(m_fd, 1024) != 0 )
      {
         close(m_fd);
         m_fd = -1;
      }
      if ( m_fd >= 0 )
         m_thread = std::thread([this] { Run(); });
   }

   ~DroppingListener()
   {
      m_stop = true;
      if ( m_thread.joinable() )
         m_thread.join();
      if ( m_fd >= 0 )
         close(m_fd);
   }

   bool Ok() const { return m_fd >= 0; }
   int Port() const { return m_port; }

private:
   void Run()
   {
      while ( !m_stop )
      {
         pollfd p = { m_fd, POLLIN, 0 };
         if ( poll(&p, 1, 50) > 0 )
         {
            const int c = accept(m_fd, nullptr, nullptr);
            if ( c >= 0 )
               close(c);
         }
      }
   }

   int m_fd = -1;
   int m_port = 0;
   std::atomic<bool> m_stop { false };
   std::thread m_thread;
};

} // anonymous namespace

TEST(NetworkLayer, TheLibrarysOwnCallsAreSerialised)
{
   cctest::Prepare();
   EXPECT_TRUE(CClient_NetIsSerialised());

   DroppingListener server;
   ASSERT_TRUE(server.Ok());

   zmtest::LogCapture log;
   const unsigned long before = CClient_SerialisedNetCalls();
   const std::string spec = "{127.0.0.1:" + std::to_string(server.Port()) +
                            "/imap/notls}INBOX";
   EXPECT_FALSE(cctest::OpenOnce(spec, "user", "secret"));
   EXPECT_GT(CClient_SerialisedNetCalls(), before);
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
