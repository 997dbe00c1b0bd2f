// One running instance per user: the lock that tells a second start the first
// one runs, and the local socket over which the second hands its command line
// to the first.
#ifndef REMOTECALL_H
#define REMOTECALL_H

#include <wx/string.h>

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <thread>

namespace RemoteCall
{

/// The user's login name, as the lock and socket names carry it.
wxString GetLoginName();

/// Where the lock and the socket live: $XDG_RUNTIME_DIR when it is set, else a
/// directory only we can use under the default user directory (made if
/// missing). Empty, after a warning, when that directory is not ours alone:
/// nobody else may be able to place a socket we would talk to.
wxString GetRuntimeDir();

/// True when the directory exists, is ours and no one else can write in it.
bool IsPrivateDir(const wxString& dir);

/// The lock file ".zelmarin-<login>.lock" and the socket ".zelmarin-<login>.ipc"
/// in the runtime directory; empty when there is none.
wxString GetLockFileName();
wxString GetIPCServiceName();

/// Sends topic and data to the server on the socket and gives its answer: true
/// only when a server of the expected user accepted the topic and handled the
/// data. The socket must lie in a private directory of ours.
bool Execute(const wxString& socketPath, const wxString& topic, const wxString& data,
             uid_t expectedServerUid);

} // namespace RemoteCall

/// Held while this process is the running instance; the kernel drops the lock
/// with the process however it ends, so a killed instance leaves nothing stale.
class SingleInstanceLock
{
public:
   SingleInstanceLock() = default;
   ~SingleInstanceLock();
   SingleInstanceLock(const SingleInstanceLock&) = delete;
   SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

   /// Opens the lock file and tries to take it; false (reported) when the file
   /// cannot be opened at all.
   bool Create(const wxString& path);

   /// True when another process holds the lock.
   bool IsAnotherRunning() const { return m_fd != -1 && !m_held; }

   bool IsHeld() const { return m_held; }

private:
   int m_fd = -1;
   bool m_held = false;
};

/// Serves requests on a local socket from a thread of its own. Only peers of the
/// expected user are heard; the handler runs on the server's thread and must
/// pass the work on to where it belongs.
class RemoteCallServer
{
public:
   /// Gets the data of an accepted request; its result is the peer's answer.
   using Handler = std::function<bool (const wxString& data)>;

   RemoteCallServer() = default;
   ~RemoteCallServer() { Stop(); }
   RemoteCallServer(const RemoteCallServer&) = delete;
   RemoteCallServer& operator=(const RemoteCallServer&) = delete;

   /// Binds the socket (replacing a stale one) and starts serving; false
   /// (reported) when the socket cannot be made.
   bool Start(const wxString& socketPath, const wxString& topic, Handler handler);

   /// Stops serving and removes the socket; waits for the thread.
   void Stop();

   /// True while Stop() runs: a handler waiting on another thread gives up.
   bool IsStopping() const { return m_stop.load(); }

   /// Which user may call us; our own unless a test says otherwise.
   void SetExpectedPeerUid(uid_t uid) { m_peerUid = uid; }

private:
   void Serve();
   void HandleConnection(int fd);

   wxString m_path, m_topic;
   Handler m_handler;
   uid_t m_peerUid = (uid_t)-1;
   int m_listenFd = -1;
   int m_wakeFd[2] = { -1, -1 };
   std::atomic<bool> m_stop{false};
   std::thread m_thread;
};

#endif // REMOTECALL_H
