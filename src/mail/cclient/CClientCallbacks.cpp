// The callbacks c-client requires of its user, routed to the folder that caused
// them, the state they work with, and the registration of the "cclient" driver.
#include "mail/cclient/CClientCallbacks.h"
#include "mail/cclient/CClientInit.h"
#include "mail/cclient/MailFolderCC.h"
#include "MailFolderCCList.h"

#include "mail/LogCircle.h"
#include "mail/MFPool.h"
#include "mail/ZFDriver.h"

#include "PasswordBinding.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "strutil.h"

#include <wx/arrstr.h>
#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/string.h>
#include <wx/thread.h>
#include <wx/time.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// after the toolkit: c-client's macros (T, NIL, ERROR...) clash with its headers
#include <c-client/c-client.h>

namespace
{

// Answers the callbacks that c-client makes while one of its calls runs, and keeps the state
// needed to decide what each answer means. A stream is turned into its folder by LookupObject, and
// the folder then gets the search hit, count, flag change or notice. Scope objects switch
// callbacks, logging or flag updates off, or send list and status answers elsewhere, for as long
// as they live. Login data are stored before an open and used up by mm_login on the same thread.
// Names pass through conversion helpers on their way to and from c-client, and work that has to
// wait until c-client returns goes through the event queue.
const char *TRACE_CCCBACK = "cccback";

// ----------------------------------------------------------------------------
// per-thread state
// ----------------------------------------------------------------------------

// login data exist once per thread: the sending thread logs in on its own
struct LoginData
{
   // Kept as the bytes c-client will be given, already converted, so that mm_login has just to
   // copy them and Wipe can overwrite them in place.
   std::string login, password;
   // the server they are for: host (lower case) and port, 0 for any
   wxString host;
   unsigned long port = 0;

   // The bytes are zeroed before clear(), because clear() sets the size to 0 and would leave
   // nothing for explicit_bzero to cover. Unlike a plain memset, explicit_bzero is not dropped by
   // the optimizer when the memory is not read again.
   void Wipe()
   {
      // the secret must not linger in freed memory
      if ( !password.empty() )
         explicit_bzero(&password[0], password.size());
      if ( !login.empty() )
         explicit_bzero(&login[0], login.size());
      password.clear();
      login.clear();
      host.clear();
      port = 0;
   }

   ~LoginData() { Wipe(); }
};

// Being per thread, the data must be set on the thread that makes the c-client call; another
// thread's mm_login finds its own copy empty.
thread_local LoginData gs_loginData;
thread_local MailFolderCC *gs_currentFolder = nullptr;
thread_local CCErrorCollector *gs_errorCollector = nullptr;

// ----------------------------------------------------------------------------
// process-wide state, set on the GUI thread only
// ----------------------------------------------------------------------------

bool gs_callbacksOff = false;
bool gs_logOff = false;
bool gs_flagsOff = false;
bool gs_mailDebug = false;

// Set just for the duration of mail_open and mail_create. While no folder owns the stream yet,
// this is how HostOf learns which server a message is about.
wxString gs_nameBeingOpened;
// The mailbox of the last mm_critical without a matching mm_nocritical; mm_fatal adds it to its
// message, as that mailbox is the one most likely half written.
wxString gs_criticalName;

// the status redirection
bool gs_statusRedirected = false;
// The mailbox whose status is awaited, in parsed form: gs_statusTarget for a name in braces,
// gs_statusTargetFile for a local one. An empty file name means that the parsed form counts.
NETMBX gs_statusTarget;
wxString gs_statusTargetFile;
MAILSTATUS *gs_statusResult = nullptr;

// the list redirection
MMListRedirector::Function gs_listFunc = nullptr;
void *gs_listData = nullptr;

// the disk error back-off
unsigned gs_diskErrorAttempts = 0;
wxLongLong gs_diskErrorLast = 0;
void (*gs_diskErrorSleeper)(unsigned) = nullptr;

// c-client's buffers hold MAILTMPLEN bytes
void CopyOut(char *dst, const std::string& src)
{
   // Text longer than MAILTMPLEN - 1 bytes is cut, which leaves room for the terminating zero.
   const size_t len = src.size() < size_t(MAILTMPLEN - 1) ? src.size() : size_t(MAILTMPLEN - 1);
   memcpy(dst, src.data(), len);
   dst[len] = '\0';
}

// the current conversion, UTF-8 when it cannot represent the text
// A protocol line that would carry a secret loses everything after its command.
// c-client hides its own logins already; this keeps it so whatever the build.
wxString Redacted(const wxString& line)
{
   static const char *commands[] = { "LOGIN ", "PASS ", "AUTHINFO PASS ", "AUTH PLAIN ",
                                     "AUTHENTICATE PLAIN " };
   // IMAP lines start with a tag
   const wxString rest = line.AfterFirst(' ');
   // Each command is tried at the start of the line and again after its first word. For "A1 LOGIN
   // joe pw" the second try matches: 15 - 12 + 6 keeps 9 characters, giving "A1 LOGIN
   // <suppressed>". A bare command with nothing after it is returned unchanged.
   for ( const char *cmd : commands )
   {
      for ( const wxString& text : { line, rest } )
      {
         if ( text.Upper().StartsWith(cmd) && text.length() > strlen(cmd) )
         {
            const size_t keep = line.length() - text.length() + strlen(cmd);
            return line.substr(0, keep) + "<suppressed>";
         }
      }
   }
   return line;
}

// ----------------------------------------------------------------------------
// the event reflector: work that must not run inside c-client's callbacks
// ----------------------------------------------------------------------------

// the ping of every folder after a server said goodbye, run after the callback
const int ZEventId_CCPingAll = 1102;

// Receives the new mail and status events and hands them to the folder they name, and turns a
// server's goodbye into one ping of the open folders. Since this happens from the event queue, the
// folders may call c-client again, which a callback must not do.
class CCEventReflector : public ZEventReceiver
{
public:
   CCEventReflector()
   {
      m_newMail = ZEventManager::Register(*this, ZEventId_FolderOnNewMail);
      m_msgStatus = ZEventManager::Register(*this, ZEventId_FolderOnMsgStatus);
      m_pingAll = ZEventManager::Register(*this, ZEventId_CCPingAll);
   }

   ~CCEventReflector() override
   {
      ZEventManager::Deregister(m_newMail);
      ZEventManager::Deregister(m_msgStatus);
      ZEventManager::Deregister(m_pingAll);
   }

   bool OnZEvent(ZEventData& event) override
   {
      switch ( event.GetId() )
      {
         case ZEventId_FolderOnNewMail:
         case ZEventId_FolderOnMsgStatus:
         {
            ZEventWithFolderData& fe = static_cast<ZEventWithFolderData&>(event);
            // Events of folders that belong to another driver fail the cast and are passed over.
            if ( MailFolderCC *mf = dynamic_cast<MailFolderCC *>(fe.GetFolder()) )
            {
               if ( event.GetId() == ZEventId_FolderOnNewMail )
                  mf->OnNewMail();
               else
                  mf->OnMsgStatusChanged();
            }
            return false;
         }

         case ZEventId_CCPingAll:
            // Reset before the ping, not after it: a server that says goodbye during the ping can
            // then queue another one.
            m_pingQueued = false;
            if ( !MailFolder::PingAllOpened() )
               wxLogError("%s", _("Attempt to re-open all folders failed."));
            return false;
      }
      return true;
   }

   /// Queues one ping of all folders, however many servers said goodbye.
   void QueuePingAll()
   {
      if ( m_pingQueued )
         return;
      m_pingQueued = true;
      ZEventManager::Send(new ZEventData(ZEventId_CCPingAll));
   }

private:
   ZEventManager::Handle m_newMail, m_msgStatus, m_pingAll;
   bool m_pingQueued = false;
};

CCEventReflector *gs_eventReflector = nullptr;
CCStreamCleaner *gs_streamCleaner = nullptr;

// CClientInit's own part for the folders; it may run again
void FolderInit()
{
   MailFolderCC::InstallReadProgress();
   // Both objects are created just once, so a second run neither leaks them nor registers the
   // events twice.
   if ( !gs_streamCleaner )
      gs_streamCleaner = new CCStreamCleaner;
   if ( !gs_eventReflector )
      gs_eventReflector = new CCEventReflector;
}

void FolderCleanup()
{
   // the server entries close their kept connections
   ServerInfoEntry::DeleteAll();
   ServerInfoEntryCC::DeleteTimer();

   delete gs_eventReflector;
   gs_eventReflector = nullptr;

   // The global is cleared before the delete, so that CCStreamCleaner::Get() returns null, not a
   // half destroyed object, to whatever the destructor calls.
   CCStreamCleaner *cleaner = gs_streamCleaner;
   gs_streamCleaner = nullptr;
   delete cleaner;
}

bool DriverInit()
{
   CClientInit();
   return true;
}

struct HookRegistration
{
   // Runs during static initialization and, being declared above the driver, before
   // gs_cclientDriver is built. The hooks are thus in place before DriverInit can lead to
   // CClientInit.
   HookRegistration() { CClient_SetFolderHooks(FolderInit, FolderCleanup); }
} gs_hookRegistration;

ZFDriver gs_cclientDriver("cclient", DriverInit, MailFolderCC::OpenFolder,
                          MailFolderCC::CheckStatus, MailFolderCC::DeleteFolder,
                          MailFolderCC::Rename, MailFolderCC::ClearFolder,
                          MailFolder::GetImapSpec);

ZFDriverInitList gs_cclientCleanup(nullptr, CClientCleanup);

} // anonymous namespace

// ----------------------------------------------------------------------------
// state accessors
// ----------------------------------------------------------------------------

CCStreamCleaner *CCStreamCleaner::Get()
{
   return gs_streamCleaner;
}

wxString CClient_FromBytes(const char *s)
{
   // c-client's texts are bytes; show them as such
   return s ? wxString(s, wxConvISO8859_1) : wxString();
}

std::string CClient_NameBytes(const wxString& s)
{
   // A failed conversion shows as a null buffer, or as an empty one for text that is not empty.
   // Both cases fall back to UTF-8, so a name the locale cannot express does not turn into an
   // empty name.
   wxCharBuffer buf = s.mb_str();
   if ( !buf.data() || (!s.empty() && !*buf.data()) )
      buf = s.utf8_str();
   return std::string(buf.data(), buf.length());
}

namespace
{

bool IsAscii(const std::string& bytes)
{
   for ( unsigned char c : bytes )
   {
      if ( c >= 0x80 )
         return false;
   }
   return true;
}

} // anonymous namespace

// Sets charset to null or to a string literal, so the caller must not free it. The returned bytes
// are UTF-8 in both cases, as ASCII is the same in UTF-8.
std::string CClient_SearchBytes(const wxString& s, const char **charset)
{
   const wxScopedCharBuffer utf8 = s.utf8_str();
   std::string bytes(utf8.data(), utf8.length());
   // old servers know nothing of charsets, and need none for ASCII
   *charset = IsAscii(bytes) ? nullptr : "UTF-8";
   return bytes;
}

// Tells whether the mailbox part of a spec follows IMAP's naming rules. Local names and specs
// without a closing brace do not.
bool CClient_IsImapSpec(const wxString& spec)
{
   if ( !spec.StartsWith("{") )
      return false;

   const size_t end = spec.find('}');
   if ( end == wxString::npos )
      return false;

   // c-client's default service is IMAP
   const wxArrayString parts = wxSplit(spec.substr(1, end - 1).Lower(), '/', '\0');
   // The first part is the host and is skipped, so a host called "news" does not count as a
   // service. "{host/nntp}group" and "{host/service=nntp}group" both give false, while
   // "{host/user=joe}INBOX" gives true.
   for ( size_t n = 1; n < parts.size(); n++ )
   {
      wxString service = parts[n];
      service.StartsWith("service=", &service);
      if ( service == "pop3" || service == "nntp" || service == "news" )
         return false;
   }
   return true;
}

// Gives a mailbox name, without its server part, in the form the server or the file system
// expects. IMAP names with other than ASCII characters become modified UTF-7: "Entwürfe" is sent
// as "Entw&APw-rfe".
std::string CClient_MailboxNameBytes(const wxString& name, bool imap)
{
   if ( !imap )
      return CClient_NameBytes(name);

   const wxScopedCharBuffer utf8 = name.utf8_str();
   std::string bytes(utf8.data(), utf8.length());
   // ASCII goes out as it is, even with an '&' in it. CClient_MailboxFromBytes leaves such names
   // encoded ("A&-B" stays "A&-B"), and encoding the '&' again here would name another mailbox.
   if ( IsAscii(bytes) )
      return bytes;

   unsigned char *mutf7 = utf8_to_mutf7(reinterpret_cast<unsigned char *>(&bytes[0]));
   if ( !mutf7 )
      return bytes;
   std::string result(reinterpret_cast<char *>(mutf7));
   // The converted name was allocated by c-client and has to go back through fs_give, after it has
   // been copied.
   fs_give(reinterpret_cast<void **>(&mutf7));
   return result;
}

// The two parts of a spec are encoded differently: the server part in braces as a file name is,
// the mailbox after it by the rules of its service. Without a complete server part the whole spec
// is a local name.
std::string CClient_MailboxBytes(const wxString& spec)
{
   const size_t end = spec.StartsWith("{") ? spec.find('}') : wxString::npos;
   if ( end == wxString::npos )
      return CClient_MailboxNameBytes(spec, false);

   return CClient_NameBytes(spec.substr(0, end + 1)) +
          CClient_MailboxNameBytes(spec.substr(end + 1), CClient_IsImapSpec(spec));
}

// The reverse of CClient_MailboxNameBytes. Whatever cannot be decoded is shown byte for byte, so a
// malformed name still gives a visible folder and not an empty string.
wxString CClient_MailboxFromBytes(const char *bytes, bool imap)
{
   if ( !bytes )
      return wxString();

   const std::string raw(bytes);
   if ( imap )
   {
      // Modified UTF-7 is pure ASCII and marks its encoded parts with '&'. A name without one, or
      // with raw 8 bit bytes, is not in that encoding and must not be decoded.
      if ( raw.find('&') == std::string::npos || !IsAscii(raw) )
         return CClient_FromBytes(bytes);

      std::string copy = raw;
      unsigned char *utf8 = utf8_from_mutf7(reinterpret_cast<unsigned char *>(&copy[0]));
      if ( !utf8 )
         return CClient_FromBytes(bytes);
      const std::string decoded(reinterpret_cast<char *>(utf8));
      fs_give(reinterpret_cast<void **>(&utf8));
      // a name that decodes to ASCII ("&-" alone) goes back as it came
      if ( IsAscii(decoded) )
         return CClient_FromBytes(bytes);
      const wxString name = wxString::FromUTF8(decoded.c_str());
      return name.empty() ? CClient_FromBytes(bytes) : name;
   }

   if ( IsAscii(raw) )
      return CClient_FromBytes(bytes);
   // The order mirrors CClient_NameBytes: the current conversion first, then UTF-8, so that a name
   // written by one is read back by the other.
   wxString name(bytes, *wxConvCurrent);
   if ( name.empty() )
      name = wxString::FromUTF8(bytes);
   return name.empty() ? CClient_FromBytes(bytes) : name;
}

wxString CClient_SpecFromBytes(const char *bytes)
{
   if ( !bytes )
      return wxString();

   // Splits at the first closing brace, as CClient_MailboxBytes does; the service named in the
   // server part then decides how the rest is decoded.
   const char *end = bytes[0] == '{' ? strchr(bytes, '}') : nullptr;
   if ( !end )
      return CClient_MailboxFromBytes(bytes, false);

   // the part in braces went as a file name goes
   const wxString server = CClient_MailboxFromBytes(std::string(bytes, end + 1).c_str(),
                                                     false);
   return server + CClient_MailboxFromBytes(end + 1, CClient_IsImapSpec(server));
}

// Appends a message number to a list of ranges, growing the last range when the number follows
// directly on it. Adding 3, 4, 5 and 9 gives 3:5 and 9. Both pointers must be null for the first
// call, and the numbers should ascend for the list to stay short. The caller owns the list.
void CClient_AddToSearchSet(SEARCHSET **first, SEARCHSET **last, unsigned long msgno)
{
   SEARCHSET *end = *last;
   // A set's last is 0 while it holds a single message, and its first is then also its end.
   if ( end && (end->last ? end->last : end->first) + 1 == msgno )
   {
      end->last = msgno;
      return;
   }
   SEARCHSET *set = mail_newsearchset();
   set->first = msgno;
   if ( end )
      end->next = set;
   else
      *first = set;
   *last = set;
}

std::string CClient_ToBytes(const wxString& s)
{
   std::string out;
   out.reserve(s.length());
   for ( wxString::const_iterator i = s.begin(); i != s.end(); ++i )
   {
      // Undoes CClient_FromBytes for characters below 256, one byte each. Others have no byte of
      // their own and become '?', so the length in characters stays the same.
      const wxUint32 ch = (*i).GetValue();
      out += ch < 256 ? char(ch) : '?';
   }
   return out;
}

void CClient_SetLoginData(const wxString& login, const wxString& password,
                          const wxString& server)
{
   // The old data go first, so that a server name that cannot be split leaves no login behind,
   // rather than the one of an earlier server.
   gs_loginData.Wipe();
   wxString host;
   unsigned long port = 0;
   if ( !SplitServerName(server, &host, &port) )
   {
      wxLogTrace(TRACE_CCCBACK, "No login data for the server \"%s\".", server);
      return;
   }
   gs_loginData.login = CClient_NameBytes(login);
   gs_loginData.password = CClient_NameBytes(password);
   gs_loginData.host = host.Lower();
   gs_loginData.port = port;
}

void CClient_ClearLoginData()
{
   gs_loginData.Wipe();
}

// mm_login wipes the data whether it hands them out or refuses, so true after a c-client call
// means that no login was asked for on this thread.
bool CClient_HasLoginData()
{
   return !gs_loginData.login.empty();
}

void CClient_SetMailDebug(bool debug)
{
   gs_mailDebug = debug;
}

bool CClient_IsMailDebug()
{
   return gs_mailDebug;
}

wxString CClient_GetNameBeingOpened()
{
   return gs_nameBeingOpened;
}

wxString CClient_GetCriticalName()
{
   return gs_criticalName;
}

MailFolderCC *CClient_GetCurrentFolder()
{
   return gs_currentFolder;
}

MAILSTREAM *CClient_Open(MAILSTREAM *stream, const wxString& name, long options)
{
   // c-client takes the name as a writable char pointer, hence the local copy.
   std::string bytes = CClient_MailboxBytes(name);
   gs_nameBeingOpened = name;
   if ( gs_mailDebug )
      options |= OP_DEBUG;
   MAILSTREAM *result = mail_open(stream, &bytes[0], options);
   gs_nameBeingOpened.clear();
   return result;
}

long CClient_Create(MAILSTREAM *stream, const wxString& name)
{
   std::string bytes = CClient_MailboxBytes(name);
   gs_nameBeingOpened = name;
   const long ok = mail_create(stream, &bytes[0]);
   gs_nameBeingOpened.clear();
   return ok;
}

// Counted for serious and other errors alike, and not reset here: a caller compares the values
// before and after an operation to learn whether a write failed in between.
static std::atomic<unsigned long> gs_diskErrors{0};

unsigned long CClient_DiskErrorCount()
{
   return gs_diskErrors;
}

// The seconds to wait before a retry, doubling from the second attempt on: attempts 1 to 7 give 0,
// 1, 2, 4, 8, 16 and 30, and it stays at 30 from there. Returning early for high attempts also
// keeps the shift within the width of the type.
unsigned CClient_DiskErrorBackoff(unsigned attempt)
{
   if ( attempt <= 1 )
      return 0;
   if ( attempt >= 7 )
      return 30;
   const unsigned seconds = 1u << (attempt - 2);
   return seconds > 30 ? 30 : seconds;
}

void CClient_SetDiskErrorSleeper(void (*sleeper)(unsigned seconds))
{
   gs_diskErrorSleeper = sleeper;
}

// ----------------------------------------------------------------------------
// scope objects
// ----------------------------------------------------------------------------

CCCallbackDisabler::CCCallbackDisabler() : m_old(gs_callbacksOff) { gs_callbacksOff = true; }
CCCallbackDisabler::~CCCallbackDisabler() { gs_callbacksOff = m_old; }
bool CCCallbackDisabler::IsOn() { return gs_callbacksOff; }

CCLogDisabler::CCLogDisabler() : m_old(gs_logOff) { gs_logOff = true; }
CCLogDisabler::~CCLogDisabler() { gs_logOff = m_old; }
bool CCLogDisabler::IsOn() { return gs_logOff; }

CCFlagsDisabler::CCFlagsDisabler() : m_old(gs_flagsOff) { gs_flagsOff = true; }
CCFlagsDisabler::~CCFlagsDisabler() { gs_flagsOff = m_old; }
bool CCFlagsDisabler::IsOn() { return gs_flagsOff; }

CCCurrentFolderSetter::CCCurrentFolderSetter(MailFolderCC *folder) : m_old(gs_currentFolder)
{
   gs_currentFolder = folder;
}

CCCurrentFolderSetter::~CCCurrentFolderSetter()
{
   gs_currentFolder = m_old;
}

// While one exists on the thread, MailFolderCC::mm_log gives it the error texts instead of showing
// them. The innermost collector gets them, and the outer one takes over again when it ends.
CCErrorCollector::CCErrorCollector() : m_old(gs_errorCollector)
{
   gs_errorCollector = this;
}

CCErrorCollector::~CCErrorCollector()
{
   gs_errorCollector = m_old;
}

void CCErrorCollector::Add(const wxString& text)
{
   if ( !m_text.empty() )
      m_text += '\n';
   m_text += text;
}

CCErrorCollector *CCErrorCollector::GetCurrent()
{
   return gs_errorCollector;
}

// Applies to mm_list and mm_lsub alike. The data pointer is handed back to the function untouched
// and must stay valid as long as the redirection lasts.
MMListRedirector::MMListRedirector(Function func, void *data)
   : m_oldFunc(gs_listFunc), m_oldData(gs_listData)
{
   gs_listFunc = func;
   gs_listData = data;
}

MMListRedirector::~MMListRedirector()
{
   gs_listFunc = m_oldFunc;
   gs_listData = m_oldData;
}

bool MMStatusRedirector::CanonicalizeMailbox(const char *mailbox, net_mailbox *mb,
                                             wxString *filename)
{
   wxCHECK_MSG( mailbox && mb && filename, false, "CanonicalizeMailbox: NULL parameter" );

   // A local name is expanded to a file name, as the same mailbox can be written in several ways;
   // mb is left untouched then. A name in braces fills mb and leaves filename empty, which is how
   // callers tell the two apart.
   if ( *mailbox != '{' )
   {
      *filename = strutil_expandfoldername(CClient_FromBytes(mailbox), ZF_FILE);
      return true;
   }

   std::string name(mailbox);
   return mail_valid_net_parse(&name[0], mb) != 0;
}

MMStatusRedirector::MMStatusRedirector(const wxString& mailbox, mbx_status *status)
{
   // Zeroed before the request, so a caller whose mailbox never gets an answer sees no flags set
   // rather than leftover values. The structure must outlive this object, because mm_status writes
   // to it through gs_statusResult.
   memset(status, 0, sizeof(*status));
   memset(&gs_statusTarget, 0, sizeof(gs_statusTarget));
   gs_statusTargetFile.clear();
   const std::string name = CClient_MailboxBytes(mailbox);
   CanonicalizeMailbox(name.c_str(), &gs_statusTarget, &gs_statusTargetFile);
   gs_statusResult = status;
   gs_statusRedirected = true;
}

MMStatusRedirector::~MMStatusRedirector()
{
   // Switches the redirection off without restoring an earlier one, so just one may exist at a
   // time.
   gs_statusRedirected = false;
   gs_statusResult = nullptr;
}

namespace
{

// Copies a status answer to the waiting caller if it is for the mailbox that was asked about.
// Names are compared in parsed form, as c-client may spell the mailbox differently from the
// request. Other answers are dropped.
void RedirectStatus(const char *mailbox, MAILSTATUS *status)
{
   NETMBX mb;
   memset(&mb, 0, sizeof(mb));
   wxString file;
   if ( !mailbox || !status || !MMStatusRedirector::CanonicalizeMailbox(mailbox, &mb, &file) )
      return;

   bool same;
   if ( !file.empty() )
   {
      same = !gs_statusTargetFile.empty() && strutil_compareFilenames(file, gs_statusTargetFile);
   }
   else
   {
      // A request without a port accepts an answer with any, since the answer may carry the port
      // actually used.
      same = strcmp(mb.user, gs_statusTarget.user) == 0 &&
             strcmp(mb.mailbox, gs_statusTarget.mailbox) == 0 &&
             strcmp(mb.service, gs_statusTarget.service) == 0 &&
             (gs_statusTarget.port == 0 || mb.port == gs_statusTarget.port);
   }

   if ( same )
      *gs_statusResult = *status;
}

// the host a folder or the name being opened is on, for the plain-text warning
wxString HostOf(MailFolderCC *folder)
{
   if ( folder )
   {
      const ZFolder *f = folder->GetZFolder();
      return f ? f->GetServer().BeforeFirst(':') : wxString();
   }

   // Without a folder the name being opened must do: "{localhost:143/imap}INBOX" gives
   // "localhost".
   const wxString name = gs_nameBeingOpened;
   if ( !name.StartsWith("{") )
      return wxString();
   const wxString rest = name.substr(1);
   if ( rest.find(':') != wxString::npos )
      return rest.BeforeFirst(':');
   if ( rest.find('/') != wxString::npos )
      return rest.BeforeFirst('/');
   return wxString();
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// the folder-level handlers
// ----------------------------------------------------------------------------

MailFolderCC *MailFolderCC::LookupObject(const MAILSTREAM *stream)
{
   // a command's many answers come while its folder is the current one
   if ( stream && gs_currentFolder && gs_currentFolder->GetStream() == stream )
      return gs_currentFolder;

   if ( stream )
   {
      MFPool::Cookie cookie;
      wxString driver;
      // Folders of other drivers are skipped by name before the cast. Each step of the walk gives
      // a reference that has to be released, also for the folder that is returned.
      for ( MailFolder *mf = MFPool::GetFirst(cookie, &driver); mf;
            mf = MFPool::GetNext(cookie, &driver) )
      {
         MailFolderCC *cc = driver == "cclient" ? dynamic_cast<MailFolderCC *>(mf) : nullptr;
         const bool found = cc && cc->GetStream() == stream;
         // the pool keeps no reference: the folder lives on with its owners'
         mf->DecRef();
         if ( found )
            return cc;
      }
   }

   // Reached when no pooled folder has this stream, as while a folder is still being opened, or
   // when there is no stream at all. The result may be null, which callers must check.
   return gs_currentFolder;
}

void MailFolderCC::SetLoginData(const wxString& login, const wxString& password,
                                const wxString& server)
{
   CClient_SetLoginData(login, password, server);
}

void MailFolderCC::mm_log(const wxString& text, long level, MailFolderCC *folder)
{
   // A password in plain text does not leave the machine when the server is on it, so the warning
   // would be noise there.
   if ( text == "SECURITY PROBLEM: insecure server advertised AUTH=PLAIN" )
   {
      const wxString host = HostOf(folder);
      if ( host.CmpNoCase("localhost") == 0 || host == "127.0.0.1" )
         return;
   }

   // Goes to the debug log alone and does not reach the error case below, so neither a dialog nor
   // a CCErrorCollector sees it.
   if ( text.StartsWith("SELECT failed") )
   {
      mm_dlog(text);
      return;
   }

   MailFolder::GetLogCircle().Add(text);

   // Plain information is kept in the log circle, where it can explain a later error, but is shown
   // just in mail debug mode.
   if ( level == NIL && !gs_mailDebug )
      return;

   wxString msg = _("Mail log");
   if ( folder )
      msg << " (" << folder->GetName() << ")";
   msg << ": " << text;

   switch ( level )
   {
      case NIL:
         wxLogGeneric(wxLOG_User, "%s", msg);
         break;

      case WARN:
      case PARSE:
      case BYE:
         wxLogGeneric(wxLOG_Status, "%s", msg);
         break;

      // Takes c-client's ERROR level and whatever is not listed above. A collector gets the bare
      // text without the folder name, as its owner reports the error in its own words.
      default:
         if ( gs_errorCollector )
            gs_errorCollector->Add(text);
         else
            wxLogError("%s", msg);
   }
}

void MailFolderCC::mm_dlog(const wxString& textGiven)
{
   if ( textGiven.empty() )
      return;

   const wxString text = Redacted(textGiven);
   MailFolder::GetLogCircle().Add(text);
   wxLogGeneric(wxLOG_User, _("Mail log: %s"), text);
}

void MailFolderCC::mm_notify(MAILSTREAM *stream, const wxString& text, long level)
{
   MailFolderCC *mf = LookupObject(stream);
   if ( mf && level == NIL )
      mf->NoteSelectAnswer(text);
   // The goodbye closes the folder just when it is open; during a failed open it is merely logged
   // by the last line.
   if ( mf && mf->IsOpened() && level == BYE )
   {
      const wxString name = mf->GetName();
      // keep it alive until the warning is out
      mf->IncRef();
      mf->ForceClose();
      wxLogWarning(_("Connection to the folder '%s' lost unexpectedly."), name);
      mm_log(text, level, mf);
      mf->DecRef();
      return;
   }

   mm_log(text, level, mf);
}

void MailFolderCC::mm_status(MAILSTREAM *stream, const wxString& /* mailbox */,
                             const mbx_status *status)
{
   MailFolderCC *mf = LookupObject(stream);
   wxCHECK_RET( mf, "mm_status for non existent folder" );

   wxLogTrace(TRACE_CCCBACK, "mm_status: folder '%s', %lu messages", mf->GetName(),
              status ? status->messages : 0UL);
}

// The text goes to the log first, as the application may not return from OnFatalError. Before the
// application object exists, abort() ends the program.
void MailFolderCC::mm_fatal(const wxString& text)
{
   MailFolder::GetLogCircle().Add(text);
   wxLogError(_("Fatal error: %s"), text);

   wxString msg = text;
   if ( !gs_criticalName.empty() )
      msg << _("\nLast folder in a critical section was: ") << gs_criticalName;

   if ( zApp )
      zApp->OnFatalError(msg);
   else
      abort();
}

wxString MailFolderCC::GetNewsSpool()
{
   // The parameter is c-client's own and may be asked for before any folder was opened, so the
   // library has to be initialized first.
   CClientInit();
   return CClient_FromBytes((const char *)mail_parameters(NIL, GET_NEWSSPOOL, NIL));
}

// ----------------------------------------------------------------------------
// the callbacks
// ----------------------------------------------------------------------------

extern "C"
{

void mm_searched(MAILSTREAM *stream, unsigned long number)
{
   if ( gs_callbacksOff )
      return;
   MailFolderCC *mf = MailFolderCC::LookupObject(stream);
   wxCHECK_RET( mf, "messages found in unknown mail folder" );
   mf->AddSearchResult(number);
}

void mm_exists(MAILSTREAM *stream, unsigned long number)
{
   if ( gs_callbacksOff )
      return;
   if ( MailFolderCC *mf = MailFolderCC::LookupObject(stream) )
      mf->HandleMailExists(stream, number);
   else
      wxLogDebug("number of messages changed in unknown mail folder");
}

void mm_expunged(MAILSTREAM *stream, unsigned long number)
{
   // The folder is told of the expunge even while callbacks are off, because later message numbers
   // have shifted by one all the same. Just the visible handling is skipped.
   MailFolderCC *mf = MailFolderCC::LookupObject(stream);
   if ( mf )
      mf->NoteExpunged(number);
   if ( gs_callbacksOff )
      return;
   wxCHECK_RET( mf, "mm_expunged for non existent folder" );
   mf->HandleMailExpunge(number);
}

void mm_flags(MAILSTREAM *stream, unsigned long number)
{
   // a command on many messages reports each of them: the folder that sent it
   // is known without walking the pool every time
   MailFolderCC *mf = MailFolderCC::LookupObject(stream);
   if ( mf )
      mf->NoteFlagsOf(number);
   // NoteFlagsOf has already recorded the change, so switching flag updates off loses the handling
   // but not the knowledge of which messages changed.
   if ( gs_callbacksOff || gs_flagsOff )
      return;
   wxCHECK_RET( mf, "mm_flags for non existent folder" );
   mf->HandleMsgFlags(number);
}

void mm_notify(MAILSTREAM *stream, char *string, long errflg)
{
   if ( gs_callbacksOff )
      return;
   MailFolderCC::mm_notify(stream, CClient_FromBytes(string), errflg);
}

void mm_list(MAILSTREAM *stream, int delimiter, char *name, long attributes)
{
   if ( gs_listFunc )
      (*gs_listFunc)(stream, delimiter, name, attributes, gs_listData);
   else
      MailFolderCC_OnListed(stream, delimiter, name, attributes);
}

void mm_lsub(MAILSTREAM *stream, int delimiter, char *name, long attributes)
{
   // subscribed mailboxes arrive like any other
   if ( gs_listFunc )
      (*gs_listFunc)(stream, delimiter, name, attributes, gs_listData);
   else
      MailFolderCC_OnListed(stream, delimiter, name, attributes);
}

void mm_status(MAILSTREAM *stream, char *mailbox, MAILSTATUS *status)
{
   // Tested before gs_callbacksOff, so a caller can silence the other callbacks and still receive
   // the status it asked for.
   if ( gs_statusRedirected )
   {
      RedirectStatus(mailbox, status);
      return;
   }
   if ( gs_callbacksOff )
      return;
   MailFolderCC::mm_status(stream, CClient_FromBytes(mailbox), status);
}

void mm_log(char *string, long errflg)
{
   // Neither the log circle nor an error collector gets anything while either switch is on.
   if ( gs_callbacksOff || gs_logOff )
      return;

   // a server that says goodbye may have taken other folders along: check them
   // all once c-client is done with this call
   // (the folders and the event queue belong to the GUI thread)
   if ( errflg >= BYE && gs_eventReflector && wxThread::IsMain() )
      gs_eventReflector->QueuePingAll();

   // c-client gives no stream here, so no folder is passed on, and HostOf has to rely on the name
   // being opened.
   MailFolderCC::mm_log(CClient_FromBytes(string), errflg);
}

void mm_dlog(char *string)
{
   MailFolderCC::mm_dlog(CClient_FromBytes(string));
}

void mm_login(NETMBX *mb, char *user, char *pwd, long)
{
   // no password in clear to another machine
   if ( !CClient_LoginAllowed(mb) )
   {
      gs_loginData.Wipe();
      *user = *pwd = '\0';   // c-client cancels the login
      return;
   }

   if ( gs_loginData.login.empty() )
   {
      gs_loginData.Wipe();
      wxFAIL_MSG( "no username in mm_login()?" );
      return;
   }

   // only to the server the login was given for, not one a server sends us to
   wxString host = CClient_FromBytes(*mb->orighost ? mb->orighost : mb->host).Lower();
   if ( host.StartsWith("[") && host.EndsWith("]") )
      host = host.substr(1, host.length() - 2);
   // A stored port of 0 accepts any port. On a mismatch the data are wiped as well, so a second
   // request in the same call cannot get them.
   if ( host != gs_loginData.host || (gs_loginData.port && mb->port != gs_loginData.port) )
   {
      wxLogWarning(_("The login for the server '%s' was not sent to the server '%s'."),
                   gs_loginData.host, host);
      gs_loginData.Wipe();
      *user = *pwd = '\0';
      return;
   }

   // the data serve one login only
   CopyOut(user, gs_loginData.login);
   CopyOut(pwd, gs_loginData.password);
   // Used up at once: if the server rejects this login, the next request finds no data and the
   // same password is not sent again and again.
   gs_loginData.Wipe();
}

void mm_critical(MAILSTREAM *stream)
{
   // Noted even when no folder is found for the stream, since mm_fatal needs just the name.
   gs_criticalName = stream && stream->mailbox ? CClient_FromBytes(stream->mailbox)
                                               : wxString();
   if ( MailFolderCC *mf = MailFolderCC::LookupObject(stream) )
      mf->SetInCritical(true);
}

void mm_nocritical(MAILSTREAM *stream)
{
   gs_criticalName.clear();
   if ( MailFolderCC *mf = MailFolderCC::LookupObject(stream) )
      mf->SetInCritical(false);
}

long mm_diskerror(MAILSTREAM *stream, long errcode, long serious)
{
   gs_diskErrors++;
   const wxString mailbox = stream && stream->mailbox ? CClient_FromBytes(stream->mailbox)
                                                      : wxString();
   const wxString why = wxString(strerror(int(errcode)), wxConvLibc);

   if ( !serious )
   {
      // c-client can undo the write: give it up
      gs_diskErrorAttempts = 0;
      if ( !gs_callbacksOff )
         wxLogError(_("Writing the mailbox '%s' failed: %s"), mailbox, why);
      return 1;
   }

   // c-client retries a write it cannot undo whatever we answer: let the user
   // make room, and never let the retries spin
   const wxLongLong now = wxGetUTCTime();
   // Failures more than 300 seconds apart count as separate troubles, and the waiting starts
   // afresh. Closer ones belong to the same full disk and lengthen it.
   if ( now - gs_diskErrorLast > 300 )
      gs_diskErrorAttempts = 0;
   gs_diskErrorLast = now;
   const unsigned attempt = ++gs_diskErrorAttempts;

   const wxString msg = wxString::Format(
      _("Writing the mailbox '%s' failed: %s.\n"
        "The mailbox may be damaged unless the write is repeated.\n\n"
        "Free some disk space and choose \"Yes\" to try again, or choose \"No\" "
        "to end the program."), mailbox, why);
   MailFolder::GetLogCircle().Add(msg);
   wxLogError("%s", msg);
   // The splash screen could cover the question, and c-client stands still until it is answered.
   CloseSplash();
   if ( !ZDialog_YesNoDialog(msg, nullptr, _("Mailbox write error"), 0) )
   {
      if ( zApp )
         zApp->OnFatalError(msg);
      else
         abort();
   }

   // The first "Yes" retries at once, the second waits 1 second, the third 2. The wait comes after
   // the answer, so it slows down repeated retries without delaying the question.
   const unsigned wait = CClient_DiskErrorBackoff(attempt);
   if ( wait )
   {
      // A sleeper that was set replaces the real wait, so the back-off can be followed without
      // spending the time.
      if ( gs_diskErrorSleeper )
         (*gs_diskErrorSleeper)(wait);
      else
         sleep(wait);
   }

   // Zero asks c-client to repeat the write, where the 1 above tells it to give up.
   return 0;
}

void mm_fatal(char *string)
{
   MailFolderCC::mm_fatal(CClient_FromBytes(string));
}

} // extern "C"
