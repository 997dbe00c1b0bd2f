// c-client's process-wide set-up (see CClientInit.h).
#include "CClientInit.h"

#include "SSLLayerCC.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/string.h>
#include <wx/utils.h>

#include <arpa/inet.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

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

// set while CRAM-MD5 runs: it asks for the password but sends only a keyed hash
thread_local bool gs_passwordKept = false;

// c-client's CRAM-MD5, telling the login check that the password stays here
AUTHENTICATOR gs_cramMd5;

long CramMd5Client(authchallenge_t challenger, authrespond_t responder, char *service,
                   NETMBX *mb, void *stream, unsigned long *trial, char *user)
{
   gs_passwordKept = true;
   const long ok = (*auth_md5.client)(challenger, responder, service, mb, stream,
                                      trial, user);
   gs_passwordKept = false;
   return ok;
}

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

void CClientInit()
{
   std::unique_lock<std::mutex> lock(gs_initLock);

   DRIVER *drivers[] = { &imapdriver, &nntpdriver, &pop3driver, &mbxdriver,
                         &mtxdriver, &tenexdriver, &unixdriver, &mhdriver,
                         &dummydriver };
   for ( DRIVER *d : drivers )
   {
      if ( !IsLinked(d) )
         mail_link(d);
   }

   if ( !gs_cramMd5.name )
   {
      gs_cramMd5 = auth_md5;
      gs_cramMd5.client = CramMd5Client;
      gs_cramMd5.next = nullptr;
   }

   AUTHENTICATOR *auths[] = { &auth_ext, &gs_cramMd5, &auth_pla, &auth_log };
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
   mail_parameters(NIL, SET_BLOCKNOTIFY, (void *) BlockNotify);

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

   // c-client sets tlsflag once STARTTLS succeeded, sslflag for "/ssl"
   if ( mb->tlsflag || mb->sslflag )
      return true;
   // "/notls" is the user's own choice of a plain connection
   if ( mb->notlsflag )
      return true;
   if ( gs_passwordKept )
      return true;

   const char *host = *mb->orighost ? mb->orighost : mb->host;
   const wxString hostName(host, wxConvISO8859_1);
   if ( CClient_IsLoopbackHost(hostName) )
      return true;

   const wxString why = wxString::Format(
      _("The server %s offered no encrypted connection (TLS), so the password was not "
        "sent to it in clear. Choose \"TLS only\" or \"SSL only\" for a server that "
        "supports them."), hostName);
   // c-client's texts are bytes, read back as Latin-1
   std::string text;
   for ( wxString::const_iterator i = why.begin(); i != why.end(); ++i )
      text += (*i).GetValue() < 256 ? char((*i).GetValue()) : '?';
   mm_log(&text[0], ERROR);
   return false;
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
