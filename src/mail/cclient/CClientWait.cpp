// The waits for servers (see NetWait.h). c-client's TCP layer waits for a whole
// read timeout in one system call, so the window stood still for as long as a
// server kept it waiting; its reads come here instead (the names are exported
// from the program, see CMakeLists.txt), and wait in slices that the thread's
// watcher is told of.
#include "mail/NetWait.h"

#include "mail/cclient/CClientCallbacks.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <wx/intl.h>
#include <wx/log.h>

// after the system headers: c-client's macros clash with them; tcp_unix.h first so
// that its TCP stream is a complete type here
#include <c-client/tcp_unix.h>
#include <c-client/c-client.h>

// exported by c-client but declared in none of its headers
extern "C" long tcp_abort(TCPSTREAM *stream);

namespace
{

thread_local NetWaitWatcher *gs_watcher = nullptr;

// when the watcher was last told, so that a long answer read without waiting
// still lets it in every interval
thread_local std::chrono::steady_clock::time_point gs_lastTold;

typedef std::chrono::steady_clock Clock;

long MsSince(Clock::time_point t)
{
   return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t)
                  .count());
}

bool Tell(const char *host, long waitedMs)
{
   gs_lastTold = Clock::now();
   return gs_watcher->OnNetWait(CClient_FromBytes(host ? host : ""), waitedMs);
}

} // anonymous namespace

NetWaitWatcher *NetWait_SetWatcher(NetWaitWatcher *watcher)
{
   NetWaitWatcher *old = gs_watcher;
   gs_watcher = watcher;
   gs_lastTold = Clock::now();
   return old;
}

NetWaitWatcher *NetWait_GetWatcher()
{
   return gs_watcher;
}

bool NetWait_Busy()
{
   if ( !gs_watcher )
      return true;
   // called once a message: the clock is read every few calls only
   static thread_local unsigned calls = 0;
   if ( ++calls % 32 || MsSince(gs_lastTold) < NetWait_IntervalMs )
      return true;
   return Tell(nullptr, 0);
}

namespace
{

thread_local NetWaitParse *gs_parse = nullptr;

// the cache manager that was there before ours
mailcache_t gs_libraryCache = nullptr;

// c-client's local drivers make room in the cache for each message they find
// while they read a mailbox file, and call nothing else of ours meanwhile
void *WatchingCache(MAILSTREAM *stream, unsigned long msgno, long op)
{
   if ( op == CH_SIZE && gs_parse )
      gs_parse->OnMessage();
   return gs_libraryCache(stream, msgno, op);
}

} // anonymous namespace

NetWaitParse::NetWaitParse() : m_outer(gs_parse)
{
   gs_parse = this;
}

NetWaitParse::~NetWaitParse()
{
   gs_parse = m_outer;
}

void NetWaitParse::OnMessage()
{
   // the watcher may let the window turn: nothing it does there parses again
   gs_parse = nullptr;
   if ( !NetWait_Busy() )
      m_cancelled = true;
   gs_parse = this;
}

void CClient_WatchParses()
{
   const mailcache_t current = (mailcache_t) mail_parameters(NIL, GET_CACHE, NIL);
   if ( current == WatchingCache )
      return;
   gs_libraryCache = current;
   mail_parameters(NIL, SET_CACHE, (void *) WatchingCache);
}

bool CClient_CacheIsLibrarys()
{
   const mailcache_t current = (mailcache_t) mail_parameters(NIL, GET_CACHE, NIL);
   return current == mm_cache || (current == WatchingCache && gs_libraryCache == mm_cache);
}

NetWaitResult NetWait_ForSocket(int fd, bool forWrite, const char *host)
{
   const long seconds = (long) mail_parameters(NIL, forWrite ? GET_WRITETIMEOUT
                                                             : GET_READTIMEOUT, NIL);
   const tcptimeout_t goOn = (tcptimeout_t) mail_parameters(NIL, GET_TIMEOUT, NIL);
   const Clock::time_point start = Clock::now();
   Clock::time_point last = start;

   if ( gs_watcher && MsSince(gs_lastTold) >= NetWait_IntervalMs && !Tell(host, 0) )
      return NetWait_Cancelled;

   for ( ;; )
   {
      // without a watcher one wait for the whole timeout, as c-client does
      int slice = seconds > 0 ? int(seconds * 1000 - MsSince(last)) : -1;
      if ( seconds > 0 && slice < 0 )
         slice = 0;
      if ( gs_watcher && (slice < 0 || slice > NetWait_IntervalMs) )
         slice = int(NetWait_IntervalMs);

      pollfd p;
      p.fd = fd;
      p.events = forWrite ? POLLOUT : POLLIN;
      p.revents = 0;
      const int r = poll(&p, 1, slice);
      if ( r > 0 )
         return NetWait_Ready;   // errors and hang-ups show in the next read or write
      if ( r < 0 && errno != EINTR )
         return NetWait_Failed;

      if ( gs_watcher && !Tell(host, MsSince(start)) )
         return NetWait_Cancelled;

      if ( seconds <= 0 || MsSince(last) < seconds * 1000 )
         continue;

      const long overall = MsSince(start) / 1000;
      if ( goOn && (*goOn)(overall, MsSince(last) / 1000) )
      {
         last = Clock::now();
         continue;
      }

      const wxString server = CClient_FromBytes(host ? host : "");
      if ( gs_watcher )
         gs_watcher->OnNetTimeout(server, overall);
      else
         wxLogTrace("cccback", "No answer from %s in %ld seconds.", server, overall);
      return NetWait_TimedOut;
   }
}

extern "C"
{

// c-client's TCP driver fills its buffer of a plain connection with this: what
// the socket has, at least one byte.
long tcp_getdata(TCPSTREAM *stream)
{
   if ( stream->tcpsi < 0 )
      return NIL;

   while ( stream->ictr < 1 )
   {
      if ( NetWait_ForSocket(stream->tcpsi, false, stream->host) != NetWait_Ready )
         return tcp_abort(stream);

      ssize_t n;
      while ( (n = read(stream->tcpsi, stream->ibuf, BUFLEN)) < 0 && errno == EINTR )
         ;
      if ( n < 1 )
         return tcp_abort(stream);
      stream->iptr = stream->ibuf;
      stream->ictr = int(n);
   }
   return LONGT;
}

// and reads literals of a known size with this: the buffered bytes first, then
// from the socket; the text is tied off with a NUL.
long tcp_getbuffer(TCPSTREAM *stream, unsigned long size, char *s)
{
   if ( stream->tcpsi < 0 )
      return NIL;

   while ( size > 0 )
   {
      if ( stream->ictr < 1 && !tcp_getdata(stream) )
         return NIL;
      const unsigned long have = (unsigned long) stream->ictr;
      const unsigned long n = size < have ? size : have;
      memcpy(s, stream->iptr, n);
      s += n;
      stream->iptr += n;
      stream->ictr -= int(n);
      size -= n;
   }
   *s = '\0';
   return LONGT;
}

} // extern "C"
