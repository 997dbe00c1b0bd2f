// What the server fixtures share: temp directories and process groups that a watchdog
// cleans up if the test program dies, starting and stopping servers, a line client.
#ifndef ZMTEST_FIXTUREUTIL_H
#define ZMTEST_FIXTUREUTIL_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace zmtest
{
namespace fixture
{

/// A new directory under $TMPDIR (or /tmp, and always /tmp when 'shortPath' is set and
/// $TMPDIR is long), removed by the watchdog if we die; empty on failure.
std::string MakeTempDir(const std::string& tag, bool shortPath = false);
/// Removes a tree made by MakeTempDir.
void RemoveTempDir(const std::string& path);

/// A gpg home whose agent the watchdog stops if we die.
void WatchGpgHome(const std::string& home, bool watch);

/// Starts a program in a process group of its own, which the watchdog kills if we die.
/// stdout and stderr go to 'logFile' (appended; /dev/null if empty); with 'stdoutPipe'
/// stdout goes to a pipe instead, whose read end is returned there. Returns the pid, 0 on
/// failure.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& logFile, int *stdoutPipe = nullptr);

/// Whether the process has ended (reaping it); its wait status in *status.
bool HasExited(pid_t pid, int *status = nullptr);

/// Whether a process of the group is still running (zombies do not count).
bool GroupAlive(pid_t pgid);

/// Ends a process started by Spawn and everything left in its group: SIGTERM, after
/// 'graceMs' SIGKILL.
void StopProcess(pid_t pid, int graceMs);

/// Waits until the server on 127.0.0.1:port greets with a line containing 'token', while
/// the process lives. False (with the reason in *error) if it died or took too long.
bool WaitForGreeting(pid_t pid, int port, const std::string& token, int timeoutMs,
                     std::string *error);

/// Reads the "READY <port>" line our own server scripts print once they listen (and
/// closes fd); the port, 0 if none came in time.
int ReadReadyPort(int fd, int timeoutMs);

/// Creates a directory and its parents (mode for the new ones).
bool MakeDirs(const std::string& path, mode_t mode);

/// Makes a file or directory belong to the user when we are root; no-op otherwise.
bool GiveTo(const std::string& path, uid_t uid, gid_t gid);

bool WriteFileMode(const std::string& path, const std::string& data, mode_t mode);

/// A listening TCP socket (close-on-exec) on a free port of a loopback address
/// (127.0.0.1 unless another of 127/8 is given); its port in *port. -1 on failure,
/// also for an address outside the loopback range.
int ListenOnLoopback(int *port, const std::string& address = "127.0.0.1");

/// A line-oriented TCP client for 127.0.0.1.
class LineClient
{
public:
   LineClient() { }
   ~LineClient();
   LineClient(const LineClient&) = delete;
   LineClient& operator=(const LineClient&) = delete;

   bool Connect(int port, int timeoutMs = 5000);
   /// One line without its CRLF or LF.
   bool ReadLine(std::string *line, int timeoutMs = 10000);
   bool Send(const std::string& data);
   void Close();

private:
   int m_fd = -1;
   std::string m_buf;
};

} // namespace fixture
} // namespace zmtest

#endif // ZMTEST_FIXTUREUTIL_H
