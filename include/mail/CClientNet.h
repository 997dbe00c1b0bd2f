// c-client's connection set-up from several threads at once, and the bounds on
// what servers send.
#ifndef MAIL_CCLIENTNET_H
#define MAIL_CCLIENTNET_H

/// Whether c-client's own calls reach the program's thread-safe name lookup,
/// address text and protocol entry (false when the program was linked without
/// them).
bool CClient_NetIsThreadSafe();

/// Whether c-client's own reading of lines reaches the program's bounded one (plain
/// connections' lines, every protocol's replies) and the program's record of which
/// connections speak IMAP (false when the program was linked without them).
bool CClient_NetIsBounded();

struct mail_stream;   // c-client's MAILSTREAM

/// Reads nothing more from the connection of the stream (IMAP, POP3, NNTP): from
/// the next read on, every line and literal reads as a broken connection, which
/// c-client gives up and reports, also in the middle of a reply. False when the
/// stream has no connection.
bool CClient_CutConnection(struct mail_stream *stream);

/// How many name lookups have been made through them so far.
unsigned long CClient_NameLookups();

#endif // MAIL_CCLIENTNET_H
