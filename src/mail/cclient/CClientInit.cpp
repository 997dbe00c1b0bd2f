// c-client's process-wide set-up (see CClientInit.h).
#include "mail/cclient/CClientInit.h"
#include "mail/cclient/CClientCallbacks.h"

#include "mail/cclient/MHImportCC.h"
#include "mail/cclient/SSLLayerCC.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/string.h>
#include <wx/utils.h>

#include <arpa/inet.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string.h>

// after the toolkit: c-client's macros (T, NIL, ERROR...) clash with its headers
#include <c-client/c-client.h>

// exported by c-client but declared in none of its headers
extern "C"
{
void *imap_parameters(long function, void *value);
void *pop3_parameters(long function, void *value);
}

namespace
{

std::mutex gs_initLock;
bool gs_envDone = false;
CClientHook gs_folderInit = nullptr;
CClientHook gs_folderCleanup = nullptr;

// what this thread's connections were refused for: the logins the password was
// withheld from, and every refusal with the text of the last one
thread_local unsigned long gs_withheld = 0;
thread_local unsigned long gs_refusals = 0;
thread_local wxString gs_refusal;

void Refuse(const wxString& why)
{
   gs_refusals++;
   gs_refusal = why;

   // c-client's texts are bytes, read back as Latin-1
   std::string text;
   for ( wxString::const_iterator i = why.begin(); i != why.end(); ++i )
      text += (*i).GetValue() < 256 ? char((*i).GetValue()) : '?';
   mm_log(&text[0], ERROR);
}

// c-client's PLAIN, LOGIN and CRAM-MD5 clients cancel a login that got no password
// and take the server's answer to the cancellation for the result, so a server
// that answers "logged in" gets a session: these report the failure instead
AUTHENTICATOR *const gs_realAuths[] = { &auth_md5, &auth_pla, &auth_log };
AUTHENTICATOR gs_guardedAuths[3];

template <int N>
long GuardedClient(authchallenge_t challenger, authrespond_t responder, char *service,
                   NETMBX *mb, void *stream, unsigned long *trial, char *user)
{
   const unsigned long withheld = gs_withheld;
   const long ok = (*gs_realAuths[N]->client)(challenger, responder, service, mb, stream,
                                              trial, user);
   return gs_withheld == withheld ? ok : NIL;
}

const authclient_t gs_guardedClients[] = { GuardedClient<0>, GuardedClient<1>,
                                           GuardedClient<2> };

// The mailbox drivers that connect to servers open through these, so that every
// connection is checked once it is up, also those that c-client opens by itself
// (for a status, an append or a rename without a stream).
DRIVER *const gs_netDrivers[] = { &imapdriver, &pop3driver, &nntpdriver };
MAILSTREAM *(*gs_realOpens[3])(MAILSTREAM *) = { nullptr, nullptr, nullptr };

bool AsksForTls(const char *mailbox, wxString *host)
{
   if ( !mailbox )
      return false;
   std::string name(mailbox);
   NETMBX mb;
   memset(&mb, 0, sizeof(mb));
   if ( !mail_valid_net_parse(&name[0], &mb) )
      return false;
   *host = wxString(*mb.orighost ? mb.orighost : mb.host, wxConvISO8859_1);
   return mb.tlsflag || mb.sslflag;
}

MAILSTREAM *GuardedOpen(MAILSTREAM *(*open)(MAILSTREAM *), MAILSTREAM *stream)
{
   // without a stream c-client only asks for the driver's prototype
   if ( !stream )
      return (*open)(stream);

   wxString host;
   const bool tls = AsksForTls(stream->mailbox, &host);
   const unsigned long withheld = gs_withheld;

   MAILSTREAM *opened = (*open)(stream);
   if ( !opened )
      return opened;

   // the name it was opened with is what counts; c-client's may say more
   wxString hostNow;
   const bool tlsNow = AsksForTls(opened->mailbox, &hostNow);
   if ( CClient_ConnectionUsable(CClient_ConnectionOf(opened), host.empty() ? hostNow : host,
                                 tls || tlsNow, withheld) )
      return opened;

   // c-client closes the stream of a failed open, and with it the connection
   return nullptr;
}

template <int N>
MAILSTREAM *GuardedDriverOpen(MAILSTREAM *stream)
{
   return GuardedOpen(gs_realOpens[N], stream);
}

MAILSTREAM *(*const gs_guardedOpens[])(MAILSTREAM *) = {
   GuardedDriverOpen<0>, GuardedDriverOpen<1>, GuardedDriverOpen<2> };

// c-client's mail_link appends without looking, and appending a driver that is
// already there cuts the list short
bool IsLinked(DRIVER *driver)
{
   for ( DRIVER *d = (DRIVER *) mail_parameters(NIL, GET_DRIVERS, NIL); d; d = d->next )
   {
      if ( d == driver )
         return true;
   }
   return false;
}

bool IsLinked(AUTHENTICATOR *auth)
{
   for ( AUTHENTICATOR *a = mail_lookup_auth(1); a; a = a->next )
   {
      if ( a == auth )
         return true;
   }
   return false;
}

// Run as root, c-client takes itself for a server nobody has logged in to yet and
// refuses local mailboxes; give it the user and the home directory that local names
// are relative to. A normal user's environment comes from the system and $HOME.
void InitEnvironment()
{
   if ( gs_envDone )
      return;
   gs_envDone = true;

   if ( getuid() != 0 )
      return;

   const passwd *pw = getpwuid(getuid());
   std::string user = pw && pw->pw_name ? pw->pw_name : "root";
   std::string home(wxGetHomeDir().fn_str());
   if ( !env_init(&user[0], &home[0]) )
      wxLogWarning(_("The mail library could not be set up for the user '%s'."),
                   wxString(user.c_str(), wxConvLibc));
}

} // anonymous namespace

// Nothing to do for any reason: no alarm is ever armed, and blocking reads
// are reported through the read progress instead.
static void *BlockNotify(int /* reason */, void *data)
{
   return data;
}

// ----------------------------------------------------------------------------
// c-client's allocations
// ----------------------------------------------------------------------------
//
// c-client's own fs_get, fs_resize and fs_give ask mail_parameters for the
// block notifier on every call, and mail_parameters passes that question to
// every linked driver in turn: a fifth of the processor time of listing the
// first page of a server folder. The program's definitions take their place,
// in the library too (its calls go through the dynamic linker, and the
// program's symbols come first), with the same contract: the notifier around
// the allocation, storage even for a size of 0 and never a null pointer, the
// pointer cleared on release. The notifier is kept here when the set-up sets
// it; before that c-client is asked, as its own functions do. Both kinds of
// block come from malloc, so one made by either side may be freed by the other.

namespace
{

std::atomic<blocknotify_t> gs_blockNotify{nullptr};

blocknotify_t CurrentBlockNotify()
{
   const blocknotify_t kept = gs_blockNotify.load(std::memory_order_acquire);
   return kept ? kept : (blocknotify_t) mail_parameters(NIL, GET_BLOCKNOTIFY, NIL);
}

// runs the call into the C library between the two calls of the notifier
template <typename F>
void Sensitive(F call)
{
   const blocknotify_t notify = CurrentBlockNotify();
   void *data = (*notify)(BLOCK_SENSITIVE, NIL);
   call();
   (*notify)(BLOCK_NONSENSITIVE, data);
}

} // anonymous namespace

void CClient_SetBlockNotify(CClientBlockNotify notify)
{
   mail_parameters(NIL, SET_BLOCKNOTIFY, (void *) notify);
   gs_blockNotify.store(notify, std::memory_order_release);
}

extern "C"
{

void *fs_get(size_t size)
{
   void *block = nullptr;
   Sensitive([&] {
      block = malloc(size ? size : 1);
      if ( !block )
         fatal(const_cast<char *>("Out of memory"));
   });
   return block;
}

void fs_resize(void **block, size_t size)
{
   Sensitive([&] {
      *block = realloc(*block, size ? size : 1);
      if ( !*block )
         fatal(const_cast<char *>("Can't resize memory"));
   });
}

void fs_give(void **block)
{
   Sensitive([&] {
      free(*block);
      *block = NIL;
   });
}

} // extern "C"

void CClientInit()
{
   std::unique_lock<std::mutex> lock(gs_initLock);

   DRIVER *drivers[] = { &imapdriver, &nntpdriver, &pop3driver, &mbxdriver,
                         &mtxdriver, &tenexdriver, &mmdfdriver, &unixdriver, &mhdriver,
                         &dummydriver };
   for ( DRIVER *d : drivers )
   {
      if ( !IsLinked(d) )
         mail_link(d);
   }

   MHCClient_GuardDriver();

   for ( size_t n = 0; n < WXSIZEOF(gs_netDrivers); n++ )
   {
      if ( gs_netDrivers[n]->open != gs_guardedOpens[n] )
      {
         gs_realOpens[n] = gs_netDrivers[n]->open;
         gs_netDrivers[n]->open = gs_guardedOpens[n];
      }
   }

   for ( size_t n = 0; n < WXSIZEOF(gs_realAuths); n++ )
   {
      if ( !gs_guardedAuths[n].name )
      {
         gs_guardedAuths[n] = *gs_realAuths[n];
         gs_guardedAuths[n].client = gs_guardedClients[n];
         gs_guardedAuths[n].next = nullptr;
      }
   }

   AUTHENTICATOR *auths[] = { &auth_ext, &gs_guardedAuths[0], &gs_guardedAuths[1],
                              &gs_guardedAuths[2] };
   for ( AUTHENTICATOR *a : auths )
   {
      if ( !IsLinked(a) )
         auth_link(a);
   }

   InitEnvironment();
   myusername();

   // one login attempt per connection
   mail_parameters(NIL, SET_MAXLOGINTRIALS, (void *) 1);
   imap_parameters(SET_MAXLOGINTRIALS, (void *) 1);
   pop3_parameters(SET_MAXLOGINTRIALS, (void *) 1);

   mail_parameters(NIL, SET_DISABLE822TZTEXT, (void *) T);

   // c-client's own notifier suspends a pending alarm() around every memory
   // allocation, two system calls each; the program never arms one
   CClient_SetBlockNotify(BlockNotify);

   // a big local mailbox is read with the window turning
   CClient_WatchParses();

   // no pre-authenticated sessions through rsh or ssh
   mail_parameters(NIL, SET_RSHTIMEOUT, (void *) 0);
   mail_parameters(NIL, SET_SSHTIMEOUT, (void *) 0);

   SSLLayerCC_Install();

   // As c-client's own linkage does: plain-text logins only over TLS. Only c-client's
   // server side reads this; our logins are guarded by CClient_LoginAllowed.
   mail_parameters(NIL, SET_DISABLEPLAINTEXT, (void *) 2);

   // the read progress, the stream cleaner and the event reflector; the folder's
   // part may well come back here
   const CClientHook folderInit = gs_folderInit;
   lock.unlock();
   if ( folderInit )
      (*folderInit)();
}

void CClientCleanup()
{
   CClientHook cleanup;
   {
      std::lock_guard<std::mutex> lock(gs_initLock);
      cleanup = gs_folderCleanup;
   }
   if ( cleanup )
      (*cleanup)();
}

void CClient_SetFolderHooks(CClientHook init, CClientHook cleanup)
{
   std::lock_guard<std::mutex> lock(gs_initLock);
   gs_folderInit = init;
   gs_folderCleanup = cleanup;
}

// ----------------------------------------------------------------------------
// plain-text logins
// ----------------------------------------------------------------------------

bool CClient_LoginAllowed(const net_mailbox *mb)
{
   wxCHECK_MSG( mb, false, "CClient_LoginAllowed: NULL mailbox" );

   // c-client sets tlsflag once STARTTLS succeeded, sslflag for "/ssl"; that the
   // connection really is encrypted is checked once it is open
   if ( mb->tlsflag || mb->sslflag )
      return true;
   // "/notls" is the user's own choice of a plain connection
   if ( mb->notlsflag )
      return true;

   // CRAM-MD5 included: whoever listens can try passwords against its answer
   const char *host = *mb->orighost ? mb->orighost : mb->host;
   const wxString hostName(host, wxConvISO8859_1);
   if ( CClient_IsLoopbackHost(hostName) )
      return true;

   gs_withheld++;
   Refuse(wxString::Format(
      _("The server %s offered no encrypted connection (TLS), so the password was not "
        "sent to it in clear. Choose \"TLS only\" or \"SSL only\" for a server that "
        "supports them."), hostName));
   return false;
}

unsigned long CClient_LoginsWithheld()
{
   return gs_withheld;
}

bool CClient_ConnectionUsable(const net_stream *connection, const wxString& host,
                              bool tlsAsked, unsigned long withheldBefore)
{
   // the login check said why
   if ( gs_withheld != withheldBefore )
      return false;

   if ( tlsAsked && !SSLLayerCC_IsStarted(connection) )
   {
      Refuse(wxString::Format(
         _("The connection to the server %s is not encrypted although its settings ask "
           "for TLS, so it was closed without being used."), host));
      return false;
   }
   return true;
}

unsigned long CClient_RefusalMark()
{
   return gs_refusals;
}

wxString CClient_RefusalSince(unsigned long mark)
{
   return gs_refusals != mark ? gs_refusal : wxString();
}

bool CClient_IsLoopbackHost(const wxString& hostGiven)
{
   wxString host = hostGiven.Lower();
   if ( host.length() >= 2 && host[0] == '[' && host.Last() == ']' )
      host = host.substr(1, host.length() - 2);

   if ( host == "localhost" || host == "localhost." )
      return true;

   const std::string name(host.utf8_str());
   unsigned char addr[16];
   if ( inet_pton(AF_INET, name.c_str(), addr) == 1 )
      return addr[0] == 127;
   if ( inet_pton(AF_INET6, name.c_str(), addr) == 1 )
   {
      static const unsigned char loop6[16] = { 0,0,0,0, 0,0,0,0, 0,0,0,0, 0,0,0,1 };
      static const unsigned char mapped[12] = { 0,0,0,0, 0,0,0,0, 0,0,0xff,0xff };
      return memcmp(addr, loop6, 16) == 0 ||
             (memcmp(addr, mapped, 12) == 0 && addr[12] == 127);
   }
   return false;
}

// c-client keeps the connection first in the driver's data of the stream: IMAP and
// POP3 their network stream, NNTP its NNTP session.
const NETSTREAM *CClient_ConnectionOf(MAILSTREAM *stream)
{
   if ( !stream || !stream->dtb || !stream->local )
      return nullptr;
   if ( stream->dtb == &nntpdriver )
   {
      const SENDSTREAM *session = *static_cast<SENDSTREAM **>(stream->local);
      return session ? session->netstream : nullptr;
   }
   return *static_cast<NETSTREAM **>(stream->local);
}
