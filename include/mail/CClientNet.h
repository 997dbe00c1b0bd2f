// c-client's connection set-up, one thread at a time.
#ifndef MAIL_CCLIENTNET_H
#define MAIL_CCLIENTNET_H

/// Whether c-client's own calls of its network layer reach the serialised
/// functions of the program (false when the program was linked without them).
bool CClient_NetIsSerialised();

/// How many calls of the network layer have been serialised so far.
unsigned long CClient_SerialisedNetCalls();

#endif // MAIL_CCLIENTNET_H
