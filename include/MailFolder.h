// An opened mail folder.
#ifndef MAILFOLDER_H
#define MAILFOLDER_H

#include "ZObject.h"

class ZLogCircle;

class MailFolder : public ZObjectRC
{
public:
   /// The process-wide ring of recent mail log lines.
   static ZLogCircle& GetLogCircle();

protected:
   MailFolder() { }
};

#endif // MAILFOLDER_H
