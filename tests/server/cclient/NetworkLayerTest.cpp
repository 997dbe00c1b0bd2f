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

// accepts every connection until destroyed, and drops it at once or keeps it
class Listener
{
public:
   explicit Listener(bool keep) : m_keep(keep)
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

   ~Listener()
   {
      m_stop = true;
      if ( m_thread.joinable() )
         m_thread.join();
      for ( int fd : m_kept )
         close(fd);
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
            if ( c >= 0 && m_keep )
               m_kept.push_back(c);
            else if ( c >= 0 )
               close(c);
         }
      }
   }

   const bool m_keep;
   std::vector<int> m_kept;   // the thread's own until it is joined
   int m_fd = -1;
   int m_port = 0;
   std::atomic<bool> m_stop { false };
   std::thread m_thread;
};

} // anonymous namespace

TEST(NetworkLayer, TheLibrarysOwnCallsReachTheThreadSafeLookup)
{
   cctest::Prepare();
   EXPECT_TRUE(CClient_NetIsThreadSafe());

   Listener server(false);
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
   Listener server(true);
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
