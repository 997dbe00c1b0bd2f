// Ticketed folder operations and their results.
#ifndef ASMAILFOLDER_H
#define ASMAILFOLDER_H

#include "ZObject.h"

/// An int from a process-wide counter; -1 is never handed out.
typedef int Ticket;
enum { ILLEGAL_TICKET = -1 };

class ASMailFolderResult : public ZObjectRC
{
protected:
   ASMailFolderResult() { }
};

#endif // ASMAILFOLDER_H
