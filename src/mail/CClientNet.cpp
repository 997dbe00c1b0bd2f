// c-client's network layer keeps the results of a name lookup and the text of an
// address in static storage, and the C library's getprotobyname() one protocol
// entry; the sending thread and the GUI thread both open connections, and two
// lookups at once freed each other's results. These definitions do what the
// library's do, on storage of each thread's own: c-client calls them by name,
// and with the names exported from the program (see CMakeLists.txt) they come
// before the library's. Connections are not serialised: a slow server on one
// thread holds up no other.
#include "mail/CClientNet.h"

#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

// after the system headers: c-client's macros clash with them
#include <c-client/c-client.h>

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

} // anonymous namespace

extern "C"
{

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

unsigned long CClient_NameLookups()
{
   return gs_lookups;
}
