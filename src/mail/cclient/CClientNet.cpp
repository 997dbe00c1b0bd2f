// c-client's network layer keeps the results of a name lookup and the text of an
// address in static storage, and the C library's getprotobyname() one protocol
// entry; the sending thread and the GUI thread both open connections, and two
// lookups at once freed each other's results. These definitions do what the
// library's do, on storage of each thread's own: c-client calls them by name,
// and with the names exported from the program (see CMakeLists.txt) they come
// before the library's. Connections are not serialised: a slow server on one
// thread holds up no other.
//
// The same way, every line a server sends comes through here: plain connections
// read lines with tcp_getline, which c-client's TCP driver names, and every
// protocol reads its replies with net_getline, whatever the driver underneath
// (ours for TLS). Lines are bounded in length, and the lines of an IMAP
// connection in the nesting of their parentheses, before c-client parses them.
#include "mail/CClientNet.h"

#include "mail/cclient/CClientCallbacks.h"
#include "mail/cclient/CClientInit.h"
#include "mail/cclient/CClientResponse.h"

#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <strings.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <wx/intl.h>
#include <wx/string.h>

// after the system headers: c-client's macros clash with them; tcp_unix.h first so
// that its TCP stream is a complete type here
#include <c-client/tcp_unix.h>
#include <c-client/c-client.h>

// exported by c-client but declared in none of its headers
extern "C" long tcp_abort(TCPSTREAM *stream);

namespace
{

// one thread's last lookup: what the addresses and the canonical name handed out
// point into, freed by the thread's next lookup or when it ends
struct ThreadLookup
{
   ~ThreadLookup() { Free(); }

   void Free()
   {
      if ( results )
         freeaddrinfo(results);
      results = nullptr;
   }

   addrinfo *results = nullptr;
   char name[MAILTMPLEN];
};

thread_local ThreadLookup gs_lookup;

std::atomic<unsigned long> gs_lookups { 0 };

void *AddressOf(const addrinfo *ai, size_t *len)
{
   switch ( ai->ai_family )
   {
      case AF_INET:
         if ( len )
            *len = sizeof(in_addr);
         return &reinterpret_cast<sockaddr_in *>(ai->ai_addr)->sin_addr;

      case AF_INET6:
         if ( len )
            *len = sizeof(in6_addr);
         return &reinterpret_cast<sockaddr_in6 *>(ai->ai_addr)->sin6_addr;
   }

   if ( len )
      *len = 0;
   return nullptr;
}

// ----------------------------------------------------------------------------
// the IMAP connections, whose responses are bounded in nesting
// ----------------------------------------------------------------------------

struct ImapReplies
{
   CClientResponseNesting nesting;
   bool refused = false;   // a response was refused: the connection is over
};

// by connection; never destroyed, as streams may still be closed at exit
std::mutex& ImapLock()
{
   static std::mutex *lock = new std::mutex;
   return *lock;
}

std::unordered_map<const NETSTREAM *, std::unique_ptr<ImapReplies>>& ImapStreams()
{
   static auto *streams =
      new std::unordered_map<const NETSTREAM *, std::unique_ptr<ImapReplies>>;
   return *streams;
}

// the connections nothing more is read from, under the same lock; counted so that
// reading asks nothing while there are none
std::atomic<size_t> gs_cutCount { 0 };

std::unordered_set<const NETSTREAM *>& CutStreams()
{
   static auto *streams = new std::unordered_set<const NETSTREAM *>;
   return *streams;
}

bool IsCut(const NETSTREAM *stream)
{
   if ( !gs_cutCount )
      return false;
   std::lock_guard<std::mutex> lock(ImapLock());
   return CutStreams().count(stream) != 0;
}

// with the lock held
void Forget(const NETSTREAM *stream)
{
   ImapStreams().erase(stream);
   if ( CutStreams().erase(stream) )
      gs_cutCount--;
}

// a connection just opened replaces whatever had its address before
void Track(const NETSTREAM *stream, const NETMBX *mb)
{
   if ( !stream )
      return;

   const bool imap = mb && strncasecmp(mb->service, "imap", 4) == 0;
   std::lock_guard<std::mutex> lock(ImapLock());
   Forget(stream);
   if ( imap )
      ImapStreams()[stream].reset(new ImapReplies);
}

ImapReplies *FindImap(const NETSTREAM *stream)
{
   std::lock_guard<std::mutex> lock(ImapLock());
   auto i = ImapStreams().find(stream);
   return i == ImapStreams().end() ? nullptr : i->second.get();
}

// the library's own definition of a function we stand in front of
template <typename F>
F Library(const char *name)
{
   return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool FillTcp(void *stream)
{
   return tcp_getdata(static_cast<TCPSTREAM *>(stream)) != NIL;
}

} // anonymous namespace

extern "C"
{

// c-client's TCP driver reads every line of a plain connection with this.
char *tcp_getline(TCPSTREAM *stream)
{
   bool tooLong;
   char *line = CClient_ReadLine(stream->iptr, stream->ictr, FillTcp, stream,
                                 stream->host, &tooLong);
   if ( tooLong )
      tcp_abort(stream);
   return line;
}

NETSTREAM *net_open(NETMBX *mb, NETDRIVER *dv, unsigned long port, NETDRIVER *ssld,
                    char *ssls, unsigned long sslp)
{
   static const auto real = Library<NETSTREAM *(*)(NETMBX *, NETDRIVER *, unsigned long,
                                                    NETDRIVER *, char *, unsigned long)>
                               ("net_open");
   if ( !real )
      return nullptr;
   NETSTREAM *stream = real(mb, dv, port, ssld, ssls, sslp);
   Track(stream, mb);
   return stream;
}

NETSTREAM *net_aopen(NETDRIVER *dv, NETMBX *mb, char *service, char *usrbuf)
{
   static const auto real = Library<NETSTREAM *(*)(NETDRIVER *, NETMBX *, char *, char *)>
                               ("net_aopen");
   if ( !real )
      return nullptr;
   NETSTREAM *stream = real(dv, mb, service, usrbuf);
   Track(stream, mb);
   return stream;
}

void net_close(NETSTREAM *stream)
{
   static const auto real = Library<void (*)(NETSTREAM *)>("net_close");
   {
      std::lock_guard<std::mutex> lock(ImapLock());
      Forget(stream);
   }
   if ( real )
      real(stream);
}

// Every protocol reads its replies with this; on an IMAP connection a response
// nested too deeply for c-client's recursive parsers never reaches them: the line
// is dropped and the connection reads as broken from then on (lines and literals),
// so that c-client closes it.
char *net_getline(NETSTREAM *stream)
{
   if ( IsCut(stream) )
      return nullptr;
   ImapReplies *imap = FindImap(stream);
   if ( imap && imap->refused )
      return nullptr;

   const bool goesOn = imap && imap->nesting.GoesOn();
   char *line = (*stream->dtb->getline)(stream->stream);
   if ( line && imap && !imap->nesting.Line(line) )
   {
      imap->refused = true;
      fs_give(reinterpret_cast<void **>(&line));

      // Inside a response (after a literal) c-client's parser takes a missing line
      // for an empty one and reads on past its end; closing parentheses let it
      // climb out of every level it is in instead.
      if ( goesOn )
      {
         const size_t closes = 64 * size_t(CClient_MaxNesting + 2);
         line = static_cast<char *>(fs_get(closes + 1));
         memset(line, ')', closes);
         line[closes] = '\0';
      }

      const char *host = (*stream->dtb->host)(stream->stream);
      std::string text = CClient_ToBytes(wxString::Format(
         _("The server %s sent a response nested more than %u levels deep; the "
           "connection to it was closed."),
         CClient_FromBytes(host ? host : ""), CClient_MaxNesting));
      mm_log(&text[0], ERROR);
   }
   return line;
}

// Literals are read with this. After a refusal c-client may still be inside the
// response, parsing on from an empty line: it must find the connection broken, not
// wait for bytes the server never announced to it.
long net_getbuffer(void *stream, unsigned long size, char *buffer)
{
   NETSTREAM *net = static_cast<NETSTREAM *>(stream);
   const ImapReplies *imap = FindImap(net);
   if ( (imap && imap->refused) || IsCut(net) )
   {
      *buffer = '\0';
      return NIL;
   }
   return (*net->dtb->getbuffer)(net->stream, size, buffer);
}

// With a name: looks it up (in lower case) and gives the first address, its
// length and family, the canonical name and a cursor. Without one: the address
// after the cursor's, which moves on. Null when there is none.
void *ip_nametoaddr(char *name, size_t *len, int *family, char **canonical, void **next)
{
   addrinfo *cur = nullptr;

   if ( name )
   {
      gs_lookups++;
      gs_lookup.Free();

      if ( strlen(name) < sizeof(gs_lookup.name) )
      {
         strcpy(gs_lookup.name, name);
         lcase(reinterpret_cast<unsigned char *>(gs_lookup.name));

         addrinfo hints;
         memset(&hints, 0, sizeof(hints));
         hints.ai_flags = AI_CANONNAME;
         hints.ai_family = AF_UNSPEC;
         hints.ai_socktype = SOCK_STREAM;
         if ( getaddrinfo(gs_lookup.name, nullptr, &hints, &gs_lookup.results) == 0 )
            cur = gs_lookup.results;
         else
            gs_lookup.results = nullptr;
      }

      if ( !cur )
      {
         if ( family )
            *family = 0;
         if ( canonical )
            *canonical = nullptr;
         if ( next )
            *next = nullptr;
         if ( len )
            *len = 0;
         return nullptr;
      }

      if ( canonical )
         *canonical = cur->ai_canonname ? cur->ai_canonname : gs_lookup.name;
      if ( next )
         *next = cur;
   }
   else
   {
      if ( next && *next )
         cur = static_cast<addrinfo *>(*next)->ai_next;
      if ( !cur )
      {
         if ( len )
            *len = 0;
         return nullptr;
      }

      *next = cur;
      if ( canonical && cur->ai_canonname )
         *canonical = cur->ai_canonname;
   }

   if ( family )
      *family = cur->ai_family;
   return AddressOf(cur, len);
}

// The address as numbers, in storage of the calling thread.
char *ip_sockaddrtostring(struct sockaddr *sadr)
{
   thread_local char text[NI_MAXHOST];

   const socklen_t len = sadr->sa_family == AF_INET ? sizeof(sockaddr_in)
                       : sadr->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : 0;
   if ( len && getnameinfo(sadr, len, text, sizeof(text), nullptr, 0,
                           NI_NUMERICHOST) == 0 )
      return text;

   static char nonIp[] = "NON-IP";
   return nonIp;
}

struct protoent *getprotobyname(const char *name)
{
   thread_local protoent entry;
   thread_local char buffer[1024];

   protoent *found = nullptr;
   if ( getprotobyname_r(name, &entry, buffer, sizeof(buffer), &found) != 0 )
      return nullptr;
   return found;
}

} // extern "C"

bool CClient_NetIsThreadSafe()
{
   // what c-client itself reaches by these names
   return dlsym(RTLD_DEFAULT, "ip_nametoaddr") == reinterpret_cast<void *>(&ip_nametoaddr) &&
          dlsym(RTLD_DEFAULT, "ip_sockaddrtostring") ==
             reinterpret_cast<void *>(&ip_sockaddrtostring) &&
          dlsym(RTLD_DEFAULT, "getprotobyname") == reinterpret_cast<void *>(&getprotobyname);
}

bool CClient_NetIsBounded()
{
   return dlsym(RTLD_DEFAULT, "tcp_getline") == reinterpret_cast<void *>(&tcp_getline) &&
          dlsym(RTLD_DEFAULT, "net_getline") == reinterpret_cast<void *>(&net_getline) &&
          dlsym(RTLD_DEFAULT, "net_getbuffer") == reinterpret_cast<void *>(&net_getbuffer) &&
          dlsym(RTLD_DEFAULT, "net_open") == reinterpret_cast<void *>(&net_open) &&
          dlsym(RTLD_DEFAULT, "net_aopen") == reinterpret_cast<void *>(&net_aopen) &&
          dlsym(RTLD_DEFAULT, "net_close") == reinterpret_cast<void *>(&net_close) &&
          Library<void *>("net_open") && Library<void *>("net_aopen") &&
          Library<void *>("net_close");
}

bool CClient_CutConnection(MAILSTREAM *stream)
{
   const NETSTREAM *connection = CClient_ConnectionOf(stream);
   if ( !connection )
      return false;
   std::lock_guard<std::mutex> lock(ImapLock());
   if ( CutStreams().insert(connection).second )
      gs_cutCount++;
   return true;
}

unsigned long CClient_NameLookups()
{
   return gs_lookups;
}
