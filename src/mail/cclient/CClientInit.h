// c-client's process-wide set-up, and what decides whether a login may travel
// without encryption.
#ifndef MAIL_CCLIENTINIT_H
#define MAIL_CCLIENTINIT_H

#include <wx/string.h>

/// Sets c-client up: the mailbox drivers imap, nntp, pop3, mbx, mtx, tenex, unix, mh
/// and dummy, the authenticators EXTERNAL, CRAM-MD5, PLAIN and LOGIN, the user's
/// environment (when running as root), one login attempt per connection, dates
/// without a time-zone comment, no rsh or ssh pre-authentication, and our TLS layer
/// (SSLLayerCC.h). Running it again changes nothing that is already set; then the
/// folder layer's hook runs (CClient_SetFolderHooks).
void CClientInit();

/// c-client's block notifier (SET_BLOCKNOTIFY), also for its allocations, whose
/// functions (fs_get, fs_resize, fs_give) are the program's own: they call the
/// notifier set here directly instead of asking every driver for it each time.
typedef void *(*CClientBlockNotify)(int reason, void *data);
void CClient_SetBlockNotify(CClientBlockNotify notify);

/// Runs the folder layer's clean-up hook.
void CClientCleanup();

/// The c-client folder's own part of the set-up: the read-progress callback
/// (SET_READPROGRESS), the stream cleaner and the event reflector. `init` runs at the
/// end of every CClientInit and must tolerate running again; `cleanup` runs from
/// CClientCleanup. Either may be null.
typedef void (*CClientHook)();
void CClient_SetFolderHooks(CClientHook init, CClientHook cleanup);

// ----------------------------------------------------------------------------
// no password in clear over the network
// ----------------------------------------------------------------------------
//
// With "TLS if available" (none of "/tls", "/ssl", "/notls") c-client starts TLS
// when the server offers it and would otherwise log in over the plain connection.
// c-client's own "/secure" does not fit: it refuses AUTH PLAIN and LOGIN over TLS
// as well, and so almost every server. Instead the login callback (mm_login) asks
// CClient_LoginAllowed before it hands over the password. c-client calls mm_login
// for plain LOGIN, USER/PASS and every SASL mechanism alike, once it knows whether
// TLS came up, and an empty answer makes it cancel the login without sending
// anything.
//
// A cancelled login is not the end of the session for c-client: the server's answer
// to the cancellation decides, and a server that skips the login altogether (IMAP's
// PREAUTH) also skips STARTTLS. So every connection to a server is checked once it
// is open (CClient_ConnectionUsable): the IMAP, POP3 and NNTP drivers' opens through
// a hook that CClientInit installs, the SMTP and NNTP sessions for sending by the
// sender. A refused one is closed unused and the open or the send fails.

struct net_mailbox;   // c-client's NETMBX
struct net_stream;    // c-client's NETSTREAM

/// Whether the password may be handed to c-client for this login: false when the
/// connection is not encrypted although the user did not choose "/notls" and the
/// server is not this machine, whatever the mechanism (CRAM-MD5 included: its answer
/// lets a listener try passwords). A refusal is reported through c-client's log
/// with the reason and counted for this thread.
bool CClient_LoginAllowed(const net_mailbox *mb);

/// How many logins this thread's CClient_LoginAllowed refused so far.
unsigned long CClient_LoginsWithheld();

/// Whether a connection just opened may be used: false when a login was refused on
/// this thread since CClient_LoginsWithheld() gave withheldBefore (reported by the
/// refusal), or when TLS was asked for ("/tls" or "/ssl") but our TLS layer did not
/// start on the connection (reported here, naming the host).
bool CClient_ConnectionUsable(const net_stream *connection, const wxString& host,
                              bool tlsAsked, unsigned long withheldBefore);

struct mail_stream;   // c-client's MAILSTREAM

/// The connection of an open IMAP, POP3 or NNTP stream; null for a local one.
const net_stream *CClient_ConnectionOf(struct mail_stream *stream);

/// This thread's count of refused logins and connections, and the reason given
/// for the last one when there was one since the mark (else empty).
unsigned long CClient_RefusalMark();
wxString CClient_RefusalSince(unsigned long mark);

/// True for a name or address of this machine's loopback interface: "localhost",
/// 127.0.0.0/8, ::1 (bracketed or not). No name is looked up.
bool CClient_IsLoopbackHost(const wxString& host);

#endif // MAIL_CCLIENTINIT_H
