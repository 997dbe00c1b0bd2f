// A relay between the program and a server on 127.0.0.1: passes everything on,
// what the server sends at most at the pace set, and keeps the commands the
// program sent.
#ifndef ZMTEST_IMAPRELAY_H
#define ZMTEST_IMAPRELAY_H

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zmtest
{

class ImapRelay
{
public:
   explicit ImapRelay(int serverPort);
   ~ImapRelay();
   ImapRelay(const ImapRelay&) = delete;
   ImapRelay& operator=(const ImapRelay&) = delete;

   bool Ok() const { return m_fd >= 0; }
   int Port() const { return m_port; }
   /// Bytes a second from the server; 0: as fast as they come.
   void SetPace(long bytesPerSecond) { m_pace = bytesPerSecond; }

   /// The commands so far (each line the program sent, after its tag).
   std::vector<std::string> Commands();
   /// How many of them fetch, by number or by UID.
   size_t Fetches();

private:
   void Loop();
   void Serve(int client);
   void Note(std::string& line, const char *data, size_t n);

   int m_serverPort, m_port = 0, m_fd = -1;
   std::atomic<bool> m_stop{ false };
   std::atomic<long> m_pace{ 0 };
   std::thread m_thread;
   std::vector<std::thread> m_conns;
   std::mutex m_lock;
   std::vector<std::string> m_commands;
};

} // namespace zmtest

#endif // ZMTEST_IMAPRELAY_H
