// c-client's connection set-up from several threads at once.
#ifndef MAIL_CCLIENTNET_H
#define MAIL_CCLIENTNET_H

/// Whether c-client's own calls reach the program's thread-safe name lookup,
/// address text and protocol entry (false when the program was linked without
/// them).
bool CClient_NetIsThreadSafe();

/// How many name lookups have been made through them so far.
unsigned long CClient_NameLookups();

#endif // MAIL_CCLIENTNET_H
