/*
 * Listens on a loopback port and gives each accepted client a thread with its own connection to
 * the real server. One accept thread runs Loop(), and each Serve() thread copies bytes both ways,
 * handing the client's bytes to Note(), which cuts them into commands. The command list is shared
 * by all threads under m_lock, while the stop flag and the pace are atomics.
 */
#include "ImapRelay.h"

#include "FixtureUtil.h"

#include <algorithm>
#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zmtest
{

namespace
{

bool WriteAll(int fd, const char *data, size_t n)
{
   // write() may take only part of the data, so the rest is sent in further rounds.
   for ( size_t done = 0; done < n; )
   {
      const ssize_t w = write(fd, data + done, n - done);
      if ( w <= 0 )
         return false;
      done += size_t(w);
   }
   return true;
}

} // anonymous namespace

ImapRelay::ImapRelay(int serverPort) : m_serverPort(serverPort)
{
   m_fd = fixture::ListenOnLoopback(&m_port);
   if ( m_fd >= 0 )
      m_thread = std::thread([this] { Loop(); });
}

ImapRelay::~ImapRelay()
{
   // The accept thread is joined first because it alone adds to m_conns; after that the list can
   // be walked without a lock. The listening socket is closed last, when nobody polls it any more.
   m_stop = true;
   if ( m_thread.joinable() )
      m_thread.join();
   for ( std::thread& t : m_conns )
      t.join();
   if ( m_fd >= 0 )
      close(m_fd);
}

std::vector<std::string> ImapRelay::Commands()
{
   std::lock_guard<std::mutex> lock(m_lock);
   return m_commands;
}

size_t ImapRelay::Fetches()
{
   std::lock_guard<std::mutex> lock(m_lock);
   // The tag is already cut off: "FETCH 1 FLAGS" matches at the start, "UID FETCH 5 FLAGS" by the
   // inner word.
   return size_t(std::count_if(m_commands.begin(), m_commands.end(), [](const std::string& c) {
      return c.compare(0, 6, "FETCH ") == 0 || c.find(" FETCH ") != std::string::npos;
   }));
}

void ImapRelay::Loop()
{
   while ( !m_stop )
   {
      pollfd p = { m_fd, POLLIN, 0 };
      // The timeout lets the loop notice m_stop within about 100 ms even if no client comes.
      if ( poll(&p, 1, 100) <= 0 )
         continue;
      const int client = accept(m_fd, nullptr, nullptr);
      if ( client >= 0 )
         m_conns.emplace_back([this, client] { Serve(client); });
   }
}

void ImapRelay::Serve(int client)
{
   const int server = socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in a = {};
   a.sin_family = AF_INET;
   a.sin_port = htons(uint16_t(m_serverPort));
   a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   if ( connect(server, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 )
   {
      close(client);
      close(server);
      return;
   }

   std::string line;
   char buf[65536];
   bool gone = false;
   while ( !m_stop && !gone )
   {
      pollfd p[2] = { { client, POLLIN, 0 }, { server, POLLIN, 0 } };
      if ( poll(p, 2, 100) <= 0 )
         continue;
      for ( int i = 0; i < 2 && !gone; i++ )
      {
         if ( !(p[i].revents & (POLLIN | POLLHUP | POLLERR)) )
            continue;
         // Read once per round, so a pace set during a transfer applies from the next read. At
         // 50000 bytes a second a slice is 500 bytes followed by a 10 ms pause. The minimum of 1
         // matters: a read of 0 bytes returns 0 and would look like a closed connection.
         const long pace = m_pace;
         // a slice of 10 ms at the pace
         const size_t most = pace && i == 1 ? std::max<size_t>(size_t(pace / 100), 1)
                                            : sizeof(buf);
         const ssize_t n = read(p[i].fd, buf, std::min(most, sizeof(buf)));
         if ( n <= 0 )
         {
            gone = true;
            break;
         }
         // Noted before it is passed on, so a command is already in the list when its answer
         // reaches the program.
         if ( i == 0 )
            Note(line, buf, size_t(n));
         gone = !WriteAll(p[1 - i].fd, buf, size_t(n));
         if ( pace && i == 1 )
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
   }
   close(client);
   close(server);
}

// A read can end in the middle of a line, so the unfinished rest stays in line for the next call.
// "A1 NOOP" is kept as "NOOP"; a line without a space, such as "DONE", is kept whole.
void ImapRelay::Note(std::string& line, const char *data, size_t n)
{
   line.append(data, n);
   for ( size_t eol; (eol = line.find("\r\n")) != std::string::npos; )
   {
      const std::string cmd = line.substr(0, eol);
      line.erase(0, eol + 2);
      const size_t sp = cmd.find(' ');
      std::lock_guard<std::mutex> lock(m_lock);
      m_commands.push_back(sp == std::string::npos ? cmd : cmd.substr(sp + 1));
   }
}

} // namespace zmtest
