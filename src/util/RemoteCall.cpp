/*
 * Lets one process of a user hand a short request to another over a Unix domain socket and get
 * back a yes or no. The client writes topic and data, closes its sending half and waits; the
 * server reads to that end, runs its handler on its own thread and answers "1" or "0". Both sides
 * ask the kernel who the peer is before any payload is used. Socket and lock file live in a
 * directory that must belong to the user, and an empty path from the name functions means there is
 * none.
 */
#include "RemoteCall.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

namespace
{

// a peer that stops talking must not hold the other side forever
constexpr int IO_TIMEOUT_MS = 30000;

// nothing legitimate comes near this; it only bounds what a confused peer costs
constexpr size_t MAX_REQUEST = 64u * 1024u * 1024u;

// The length is counted in UTF-8 bytes, and the strict bound leaves one byte of the zeroed array
// as terminator: with a 108-byte sun_path, 107 bytes fit and 108 are refused.
bool FillAddress(const wxString& path, sockaddr_un *addr)
{
   const wxScopedCharBuffer buf = path.utf8_str();
   if ( buf.length() >= sizeof(addr->sun_path) )
   {
      wxLogError(_("The socket path '%s' is too long."), path);
      return false;
   }
   memset(addr, 0, sizeof(*addr));
   addr->sun_family = AF_UNIX;
   memcpy(addr->sun_path, buf.data(), buf.length());
   return true;
}

// The kernel supplies these credentials, so they don't depend on anything the peer writes.
bool PeerUid(int fd, uid_t *uid)
{
   struct ucred cred;
   socklen_t len = sizeof(cred);
   if ( getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 )
      return false;
   *uid = cred.uid;
   return true;
}

// True also when poll reports only a hang-up or an error; the send or recv that follows then finds
// out which. A signal restarts the wait with the full timeout.
bool WaitFor(int fd, short events)
{
   pollfd p = { fd, events, 0 };
   int rc;
   do
      rc = poll(&p, 1, IO_TIMEOUT_MS);
   while ( rc < 0 && errno == EINTR );
   return rc > 0;
}

// The timeout covers each wait, not the whole transfer, so a slow peer that keeps reading is never
// cut off.
bool SendAll(int fd, const char *data, size_t len)
{
   while ( len )
   {
      if ( !WaitFor(fd, POLLOUT) )
         return false;
      // Without MSG_NOSIGNAL a peer that has gone away would raise SIGPIPE, which by default ends
      // the process.
      const ssize_t n = send(fd, data, len, MSG_NOSIGNAL);
      if ( n < 0 )
      {
         if ( errno == EINTR || errno == EAGAIN )
            continue;
         return false;
      }
      data += n;
      len -= (size_t)n;
   }
   return true;
}

// Reads up to EOF; false on error, timeout or a request past the bound.
bool ReceiveAll(int fd, std::string *out)
{
   char buf[16384];
   for ( ;; )
   {
      if ( !WaitFor(fd, POLLIN) )
         return false;
      const ssize_t n = recv(fd, buf, sizeof(buf), 0);
      if ( n < 0 )
      {
         if ( errno == EINTR || errno == EAGAIN )
            continue;
         return false;
      }
      if ( n == 0 )
         return true;
      // Tested before appending, so the buffer never grows past the bound; exactly MAX_REQUEST
      // bytes still pass.
      if ( out->size() + (size_t)n > MAX_REQUEST )
         return false;
      out->append(buf, (size_t)n);
   }
}

} // anonymous namespace

namespace RemoteCall
{

wxString GetLoginName()
{
   if ( const passwd *pw = getpwuid(geteuid()) )
      return wxString::FromUTF8(pw->pw_name);
   const wxString name = wxGetUserId();
   return name.empty() ? wxString::Format("%lu", (unsigned long)geteuid()) : name;
}

// lstat makes a symbolic link fail even if it points to a private directory. Only write access by
// others matters: mode 0755 passes, 0775 doesn't.
bool IsPrivateDir(const wxString& dir)
{
   struct stat st;
   if ( dir.empty() || lstat(dir.utf8_str(), &st) != 0 )
      return false;
   return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

wxString GetRuntimeDir()
{
   wxString dir;
   if ( !wxGetEnv("XDG_RUNTIME_DIR", &dir) || dir.empty() )
   {
      const wxString userDir = wxGetHomeDir() + "/.zelmarin";
      dir = userDir + "/run";
      // made private from the start; an existing one is checked below
      if ( !wxDirExists(userDir) )
         mkdir(userDir.utf8_str(), 0700);
      if ( !wxDirExists(dir) )
         mkdir(dir.utf8_str(), 0700);
   }

   // This also catches a failed mkdir above, since a missing directory isn't private either.
   if ( !IsPrivateDir(dir) )
   {
      wxLogWarning(_("The directory '%s' is not private to you: Zelmarin will not "
                     "talk to other Zelmarin processes through it."), dir);
      return wxString();
   }
   return dir;
}

wxString GetLockFileName()
{
   const wxString dir = GetRuntimeDir();
   return dir.empty() ? dir : dir + "/.zelmarin-" + GetLoginName() + ".lock";
}

wxString GetIPCServiceName()
{
   const wxString dir = GetRuntimeDir();
   return dir.empty() ? dir : dir + "/.zelmarin-" + GetLoginName() + ".ipc";
}

// True only if the handler accepted the request; no server, a refusal and a timeout all give
// false.
bool Execute(const wxString& socketPath, const wxString& topic, const wxString& data,
             uid_t expectedServerUid)
{
   const wxString dir = socketPath.BeforeLast('/');
   if ( !IsPrivateDir(dir) )
   {
      wxLogDebug("Not connecting to '%s': its directory is not private.", socketPath);
      return false;
   }

   struct stat st;
   if ( lstat(socketPath.utf8_str(), &st) != 0 || !S_ISSOCK(st.st_mode) ||
        st.st_uid != geteuid() )
      return false;

   sockaddr_un addr;
   if ( !FillAddress(socketPath, &addr) )
      return false;

   const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
   if ( fd < 0 )
      return false;

   bool ok = false;
   uid_t peer;
   if ( connect(fd, (sockaddr *)&addr, sizeof(addr)) == 0 && PeerUid(fd, &peer) )
   {
      if ( peer != expectedServerUid )
      {
         wxLogWarning(_("The process serving '%s' belongs to another user, "
                        "not sending it anything."), socketPath);
      }
      else
      {
         std::string msg(topic.utf8_str());
         msg += '\0';
         const wxScopedCharBuffer body = data.utf8_str();
         msg.append(body.data(), body.length());
         msg += '\0';

         std::string answer;
         // The server reads up to EOF before it answers, so without the shutdown both sides would
         // wait until the timeout.
         if ( SendAll(fd, msg.data(), msg.size()) && shutdown(fd, SHUT_WR) == 0 &&
              ReceiveAll(fd, &answer) )
            ok = answer == "1";
      }
   }

   close(fd);
   return ok;
}

} // namespace RemoteCall

SingleInstanceLock::~SingleInstanceLock()
{
   if ( m_fd != -1 )
      close(m_fd);
}

// True means the file could be opened, not that the lock was obtained: if another process has it,
// the result is still true and m_held is false.
bool SingleInstanceLock::Create(const wxString& path)
{
   if ( m_fd != -1 )
   {
      close(m_fd);
      m_fd = -1;
      m_held = false;
   }

   // A flock lasts as long as any copy of the descriptor is open, so a program started from here
   // must not inherit it.
   m_fd = open(path.utf8_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
   if ( m_fd < 0 )
   {
      wxLogSysError(_("Cannot open the lock file '%s'"), path);
      return false;
   }

   int rc;
   do
      rc = flock(m_fd, LOCK_EX | LOCK_NB);
   while ( rc != 0 && errno == EINTR );
   m_held = rc == 0;
   return true;
}

bool RemoteCallServer::Start(const wxString& socketPath, const wxString& topic,
                             Handler handler)
{
   Stop();

   sockaddr_un addr;
   if ( !FillAddress(socketPath, &addr) )
      return false;

   struct stat st;
   if ( lstat(socketPath.utf8_str(), &st) == 0 )
   {
      if ( !S_ISSOCK(st.st_mode) || st.st_uid != geteuid() )
      {
         wxLogError(_("Cannot serve on '%s': another file is in the way."), socketPath);
         return false;
      }

      // a socket someone still answers on is not stale
      const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const bool live = probe >= 0 && connect(probe, (sockaddr *)&addr, sizeof(addr)) == 0;
      if ( probe >= 0 )
         close(probe);
      if ( live )
      {
         wxLogError(_("Cannot serve on '%s': another process serves there."), socketPath);
         return false;
      }
      // bind fails on an existing path, so the stale socket has to go first.
      unlink(socketPath.utf8_str());
   }

   m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
   if ( m_listenFd < 0 )
   {
      wxLogSysError(_("Cannot create a socket"));
      return false;
   }

   // the socket is ours alone from the moment it exists
   const mode_t old = umask(077);
   const int rc = bind(m_listenFd, (sockaddr *)&addr, sizeof(addr));
   umask(old);

   if ( rc != 0 || listen(m_listenFd, 8) != 0 || pipe2(m_wakeFd, O_CLOEXEC) != 0 )
   {
      wxLogSysError(_("Cannot serve on the socket '%s'"), socketPath);
      close(m_listenFd);
      m_listenFd = -1;
      // Only a socket that this bind created is removed; after a failed bind the path may be
      // someone else's.
      if ( rc == 0 )
         unlink(socketPath.utf8_str());
      return false;
   }

   m_path = socketPath;
   m_topic = topic;
   m_handler = std::move(handler);
   if ( m_peerUid == (uid_t)-1 )
      m_peerUid = geteuid();
   m_stop = false;
   // Started last, because the thread reads the members set above.
   m_thread = std::thread(&RemoteCallServer::Serve, this);
   return true;
}

void RemoteCallServer::Stop()
{
   if ( m_listenFd == -1 )
      return;

   m_stop = true;
   const char c = 0;
   if ( write(m_wakeFd[1], &c, 1) < 0 )
   {
      // the thread also polls for the stop flag
   }
   if ( m_thread.joinable() )
      m_thread.join();

   // Closed only after the join, as the thread polls these descriptors until it ends.
   close(m_listenFd);
   close(m_wakeFd[0]);
   close(m_wakeFd[1]);
   m_listenFd = m_wakeFd[0] = m_wakeFd[1] = -1;
   unlink(m_path.utf8_str());
   m_handler = nullptr;
}

// Connections are handled one at a time, so a slow client delays the next one and Stop.
void RemoteCallServer::Serve()
{
   while ( !m_stop )
   {
      pollfd fds[2] = { { m_listenFd, POLLIN, 0 }, { m_wakeFd[0], POLLIN, 0 } };
      const int rc = poll(fds, 2, 1000);
      if ( rc <= 0 || m_stop )
         continue;
      if ( !(fds[0].revents & POLLIN) )
         continue;

      const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if ( fd < 0 )
         continue;
      HandleConnection(fd);
      close(fd);
   }
}

// Each early return closes the connection without an answer, which Execute reports as false.
void RemoteCallServer::HandleConnection(int fd)
{
   uid_t peer;
   if ( !PeerUid(fd, &peer) || peer != m_peerUid )
   {
      wxLogWarning(_("Refused a request from a process of another user."));
      return;
   }

   std::string msg;
   if ( !ReceiveAll(fd, &msg) )
      return;

   // "<topic>\0<data>\0"
   const size_t end = msg.find('\0');
   // The npos test comes first because back() needs a non-empty string. A topic with just one
   // terminator is refused by the last test.
   if ( end == std::string::npos || msg.back() != '\0' || end + 1 >= msg.size() )
      return;
   if ( wxString::FromUTF8(msg.data(), end) != m_topic )
      return;

   // For "T\0ab\0" the size is 5 and end is 1, so 2 bytes are taken from offset 2: "ab".
   const std::string data = msg.substr(end + 1, msg.size() - end - 2);
   const bool ok = m_handler && m_handler(wxString::FromUTF8(data.data(), data.size()));
   SendAll(fd, ok ? "1" : "0", 1);
}
