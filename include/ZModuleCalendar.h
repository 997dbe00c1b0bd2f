// The interface of a module that sends messages at a later time.
#ifndef ZMODULECALENDAR_H
#define ZMODULECALENDAR_H

#include "ZModule.h"

class SendMessage;

/// A module of interface "Calendar".
class ZModule_Calendar : public ZModule
{
public:
   explicit ZModule_Calendar(ZInterface *zif = nullptr) : ZModule(zif) { }

   /// Keeps what it needs of the message, which the caller deletes right after;
   /// false when it could not be scheduled.
   virtual bool ScheduleMessage(SendMessage *message) = 0;

protected:
   ~ZModule_Calendar() override { }
};

#endif // ZMODULECALENDAR_H
