// An opened mail folder.
#ifndef MAILFOLDER_H
#define MAILFOLDER_H

#include "ZObject.h"

class ZLogCircle;

class MailFolder : public ZObjectRC
{
public:
   /// The flags of a message, as bits.
   enum MessageStatus
   {
      MSG_STAT_NEW = 0,
      MSG_STAT_SEEN = 1,
      MSG_STAT_DELETED = 2,
      MSG_STAT_ANSWERED = 4,
      MSG_STAT_RECENT = 8,
      MSG_STAT_SEARCHED = 0x10,
      MSG_STAT_FLAGGED = 0x40
   };

   /// The process-wide ring of recent mail log lines.
   static ZLogCircle& GetLogCircle();

protected:
   MailFolder() { }
};

#endif // MAILFOLDER_H
