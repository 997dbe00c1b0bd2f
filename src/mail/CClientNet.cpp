// c-client's network layer keeps a name lookup's results, the protocol entry and
// the text of an address in static storage, and the sending thread and the GUI
// thread both open connections. Every call of the layer that touches that state
// comes through here and runs alone: c-client calls them by name, and with the
// names exported from the program (see CMakeLists.txt) these definitions come
// before the library's own.
#include "mail/CClientNet.h"

#include <wx/log.h>

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

// after the toolkit: c-client's macros clash with its headers
#include <c-client/c-client.h>

extern "C"
{
// exported by c-client but declared in none of its headers
char *tcp_name(struct sockaddr *sadr, long flag);
}

namespace
{

std::recursive_mutex& NetLock()
{
   static std::recursive_mutex lock;
   return lock;
}

std::atomic<unsigned long> gs_serialisedCalls { 0 };

// The library's definition of a function of ours; null (and reported) when it
// cannot be found, which leaves the call failing rather than calling itself.
template <typename F>
F Real(F *cache, const char *name)
{
   if ( !*cache )
   {
      *cache = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
      if ( !*cache )
         wxLogError("c-client's network function %s is missing.", name);
   }
   return *cache;
}

struct NetCall
{
   NetCall() : guard(NetLock()) { gs_serialisedCalls++; }
   std::lock_guard<std::recursive_mutex> guard;
};

} // anonymous namespace

extern "C"
{

TCPSTREAM *tcp_open(char *host, char *service, unsigned long port)
{
   static TCPSTREAM *(*real)(char *, char *, unsigned long) = nullptr;
   NetCall call;
   auto f = Real(&real, "tcp_open");
   return f ? f(host, service, port) : nullptr;
}

TCPSTREAM *tcp_aopen(NETMBX *mb, char *service, char *usrbuf)
{
   static TCPSTREAM *(*real)(NETMBX *, char *, char *) = nullptr;
   NetCall call;
   auto f = Real(&real, "tcp_aopen");
   return f ? f(mb, service, usrbuf) : nullptr;
}

char *tcp_canonical(char *name)
{
   static char *(*real)(char *) = nullptr;
   // the library's answer lies in the lookup's static results, which the next
   // lookup frees: the caller gets a copy of its own thread
   thread_local std::string canonical;
   NetCall call;
   auto f = Real(&real, "tcp_canonical");
   char *result = f ? f(name) : name;
   if ( !result || result == name )
      return result;
   canonical = result;
   return &canonical[0];
}

char *tcp_name(struct sockaddr *sadr, long flag)
{
   static char *(*real)(struct sockaddr *, long) = nullptr;
   NetCall call;
   auto f = Real(&real, "tcp_name");
   return f ? f(sadr, flag) : cpystr("UNKNOWN");
}

char *tcp_remotehost(TCPSTREAM *stream)
{
   static char *(*real)(TCPSTREAM *) = nullptr;
   NetCall call;
   auto f = Real(&real, "tcp_remotehost");
   return f ? f(stream) : nullptr;
}

char *tcp_localhost(TCPSTREAM *stream)
{
   static char *(*real)(TCPSTREAM *) = nullptr;
   NetCall call;
   auto f = Real(&real, "tcp_localhost");
   return f ? f(stream) : nullptr;
}

} // extern "C"

bool CClient_NetIsSerialised()
{
   // what c-client itself reaches by these names
   void *reached = dlsym(RTLD_DEFAULT, "tcp_open");
   return reached == reinterpret_cast<void *>(&tcp_open);
}

unsigned long CClient_SerialisedNetCalls()
{
   return gs_serialisedCalls;
}
