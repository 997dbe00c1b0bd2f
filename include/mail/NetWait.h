// The waits of the GUI thread for servers, and its own long work on a folder,
// watched: the window keeps turning while a slow or silent server keeps a command
// waiting or a big mailbox is read and threaded, and the user may give up.
#ifndef MAIL_NETWAIT_H
#define MAIL_NETWAIT_H

#include <wx/string.h>

/// How often a watcher is called while a server keeps the thread waiting, and at
/// most how long a long answer is read without it.
const long NetWait_IntervalMs = 100;

/// Told of a thread's waits for servers (and of the reading of long answers).
class NetWaitWatcher
{
public:
   virtual ~NetWaitWatcher() { }

   /// Called at least every NetWait_IntervalMs while the thread waits for the
   /// host (waitedMs since this wait began, 0 while an answer comes in). False
   /// gives up: the connection is cut and the command waiting on it fails as on
   /// a broken connection.
   virtual bool OnNetWait(const wxString& host, long waitedMs) = 0;

   /// The host did not answer within the configured read timeout: the connection
   /// is cut after this.
   virtual void OnNetTimeout(const wxString& host, long seconds) = 0;
};

/// Sets the watcher of the calling thread's waits (null: none), returning the one
/// before. Without one a timed-out wait is reported through the log.
NetWaitWatcher *NetWait_SetWatcher(NetWaitWatcher *watcher);

/// The calling thread's watcher, or null.
NetWaitWatcher *NetWait_GetWatcher();

/// Called now and then from the thread's own long work on a folder (reading the
/// headers of a whole local mailbox, threading): the watcher is told, as while
/// waiting for a server, when it was last told NetWait_IntervalMs ago or more.
/// False when it gave up: the work stops short.
bool NetWait_Busy();

/// While one lives on a thread, the library's reading of a local mailbox file
/// on that thread (the parse of an open, message after message) tells the
/// watcher as NetWait_Busy() does. The library cannot stop a parse half-way:
/// once the watcher gave up it reads on to the end, and Cancelled() says so.
class NetWaitParse
{
public:
   NetWaitParse();
   ~NetWaitParse();

   bool Cancelled() const { return m_cancelled; }

   /// Called by the library's hook for each message it parses.
   void OnMessage();

private:
   NetWaitParse *m_outer;
   bool m_cancelled = false;

   NetWaitParse(const NetWaitParse&) = delete;
   NetWaitParse& operator=(const NetWaitParse&) = delete;
};

/// What a plain connection's read, and the TLS layer's, wait with: the socket
/// becoming readable (or writable), within the configured read (write) timeout and
/// the watcher's consent. The host names the server in what is reported.
enum NetWaitResult { NetWait_Ready, NetWait_TimedOut, NetWait_Failed, NetWait_Cancelled };
NetWaitResult NetWait_ForSocket(int fd, bool forWrite, const char *host);

#endif // MAIL_NETWAIT_H
