// The state that c-client's callbacks work with: the login data and the folder
// being opened (once per thread), the switches that quiet the callbacks, error
// collection, status and list redirection, mail debugging, and the wrappers that
// every mail_open and mail_create of the backend goes through.
#ifndef MAIL_CCLIENTCALLBACKS_H
#define MAIL_CCLIENTCALLBACKS_H

#include <wx/string.h>

#include <string>

// c-client's types, without its headers
struct mail_stream;
struct net_mailbox;
struct mbx_status;
struct search_set;

class MailFolderCC;

/// The login and password that c-client's next login callback on this thread hands
/// over, to the server given ("host", "host:port", "[v6]:port") and no other;
/// they are wiped once used.
void CClient_SetLoginData(const wxString& login, const wxString& password,
                          const wxString& server);

/// Wipes this thread's login data without using it.
void CClient_ClearLoginData();

/// Whether login data wait for the next login on this thread.
bool CClient_HasLoginData();

/// Protocol debugging of every stream opened from now on.
void CClient_SetMailDebug(bool debug);
bool CClient_IsMailDebug();

/// Lets c-client's parse of a local mailbox tell the thread's NetWaitParse of
/// each message (installed once, with the drivers).
void CClient_WatchParses();

/// Whether c-client keeps its cache elements itself, in the stream's array
/// (our watching of parses included).
bool CClient_CacheIsLibrarys();

/// mail_open and mail_create as the backend calls them: the name is remembered
/// while c-client works on it, and debugging is added when it is on.
mail_stream *CClient_Open(mail_stream *stream, const wxString& name, long options);
long CClient_Create(mail_stream *stream, const wxString& name);

/// The name handed to the open or create under way, empty otherwise.
wxString CClient_GetNameBeingOpened();
/// The mailbox that c-client is in a critical section for, empty otherwise.
wxString CClient_GetCriticalName();

/// The folder opening on this thread, or null.
MailFolderCC *CClient_GetCurrentFolder();

/// Texts from c-client are bytes: each becomes one character.
wxString CClient_FromBytes(const char *s);
/// The reverse, for texts that c-client logs or parses.
std::string CClient_ToBytes(const wxString& s);
/// Texts the user gave (logins, passwords) for c-client: in the current
/// conversion, or UTF-8 where it cannot take them.
std::string CClient_NameBytes(const wxString& s);
/// A search word for c-client: UTF-8, with *charset "UTF-8" when it holds more
/// than ASCII and null otherwise (ASCII goes without a charset, as every
/// server takes it).
std::string CClient_SearchBytes(const wxString& s, const char **charset);

/// Whether a mailbox string ("{server...}name") names a mailbox of an IMAP
/// server: braces without a POP3 or NNTP service.
bool CClient_IsImapSpec(const wxString& spec);
/// A mailbox name as c-client hands it on: in modified UTF-7 for an IMAP server
/// when it holds more than ASCII (ASCII names go as they are), else as a file
/// name (the current conversion, or UTF-8 where it cannot take them).
std::string CClient_MailboxNameBytes(const wxString& name, bool imap);
/// A whole mailbox string: the part in braces as bytes, the name after it as
/// above. Every name that reaches c-client comes through here, so that opening,
/// appending, listing, status, renaming and deleting name the same mailbox.
std::string CClient_MailboxBytes(const wxString& spec);
/// The reverse, for names c-client reports: from modified UTF-7 for an IMAP
/// server when that gives more than ASCII, else from the file name conversion;
/// bytes neither takes stay one character each.
wxString CClient_MailboxFromBytes(const char *bytes, bool imap);
/// A whole mailbox string as c-client reports it (a stream's mailbox), back as
/// the text that CClient_MailboxBytes() turns into the same bytes.
wxString CClient_SpecFromBytes(const char *bytes);

/// What mm_diskerror does with a serious error: the seconds it waits before
/// c-client retries, growing with the attempts (1, 2, 4 ... up to 30). The
/// sleeper replaces the real wait (tests); null restores it.
unsigned CClient_DiskErrorBackoff(unsigned attempt);
void CClient_SetDiskErrorSleeper(void (*sleeper)(unsigned seconds));
/// How many write errors c-client has reported so far: a call during which
/// the count changed failed to write some file.
unsigned long CClient_DiskErrorCount();

/// Adds a message number at the end of a set of numbers in the form c-client's
/// searches and look-ahead take, the last range growing when the number follows
/// it; first and last are the set's ends, both null for an empty set.
void CClient_AddToSearchSet(search_set **first, search_set **last, unsigned long msgno);

// ----------------------------------------------------------------------------
// scope objects
// ----------------------------------------------------------------------------

/// The callbacks do nothing while one lives (the login, list and status ones
/// still work).
class CCCallbackDisabler
{
public:
   CCCallbackDisabler();
   ~CCCallbackDisabler();
   static bool IsOn();

private:
   bool m_old;
};

/// c-client's log is silenced while one lives.
class CCLogDisabler
{
public:
   CCLogDisabler();
   ~CCLogDisabler();
   static bool IsOn();

private:
   bool m_old;
};

/// Flag notifications are ignored while one lives.
class CCFlagsDisabler
{
public:
   CCFlagsDisabler();
   ~CCFlagsDisabler();
   static bool IsOn();

private:
   bool m_old;
};

/// Both the callbacks and the log quiet.
class CCAllDisabler
{
private:
   CCCallbackDisabler m_callbacks;
   CCLogDisabler m_log;
};

/// Makes the folder this thread's current folder while it lives.
class CCCurrentFolderSetter
{
public:
   explicit CCCurrentFolderSetter(MailFolderCC *folder);
   ~CCCurrentFolderSetter();

private:
   MailFolderCC *m_old;
};

/// Collects the errors c-client logs on this thread, one per line, instead of
/// logging them.
class CCErrorCollector
{
public:
   CCErrorCollector();
   ~CCErrorCollector();

   void Add(const wxString& text);
   const wxString& GetText() const { return m_text; }

   static CCErrorCollector *GetCurrent();

private:
   wxString m_text;
   CCErrorCollector *m_old;
};

/// Receives mm_list's arguments while it lives.
class MMListRedirector
{
public:
   typedef void (*Function)(mail_stream *stream, int delimiter, const char *name,
                            long attributes, void *data);

   MMListRedirector(Function func, void *data);
   ~MMListRedirector();

private:
   Function m_oldFunc;
   void *m_oldData;
};

/// Catches the status c-client reports for one mailbox into a record.
class MMStatusRedirector
{
public:
   MMStatusRedirector(const wxString& mailbox, mbx_status *status);
   ~MMStatusRedirector();

   /// A network mailbox into *mb, a local one into its file name.
   static bool CanonicalizeMailbox(const char *mailbox, net_mailbox *mb,
                                   wxString *filename);
};

#endif // MAIL_CCLIENTCALLBACKS_H
