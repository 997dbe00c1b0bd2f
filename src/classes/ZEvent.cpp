/*
 * Delivers events to the receivers registered for an event's id, usually some time after they were
 * sent. Send() puts an event at the back of a queue, and DispatchPending() takes events from the
 * front and hands them to Dispatch(), which offers each to the matching receivers in order of
 * registration and then deletes it. Both lists are changed under the EventManager section, which
 * DispatchPending() gives up while receivers run. While the suspension count is above zero nothing
 * is delivered, but Send() still queues.
 */
#include "ZEvent.h"

#include "ZAppBase.h"
#include "ZUI.h"
#include "Profile.h"
#include "MailFolder.h"
#include "ASMailFolder.h"
#include "mail/FolderEventDetails.h"

#include <wx/log.h>

#include <algorithm>
#include <cstdarg>
#include <deque>
#include <vector>

namespace
{

// The address of this object is the handle Register() gives out, and Deregister() deletes it. The
// receiver is merely pointed to, so it has to deregister before it is destroyed.
struct Registration
{
   ZEventReceiver *receiver;
   int id;
};

// constructed on first use so that static objects may register too
std::vector<Registration *>& Registrations()
{
   static std::vector<Registration *> s_regs;
   return s_regs;
}

std::deque<ZEventData *>& Queue()
{
   static std::deque<ZEventData *> s_queue;
   return s_queue;
}

// A count, not a flag: after two Suspend(true) calls, two Suspend(false) calls are needed before
// events flow again.
int gs_IsSuspended = 0;
bool gs_dispatching = false;

// Compares addresses without looking inside the object, so it may be asked about a registration
// that has already been deleted.
bool IsRegistered(Registration *reg)
{
   const auto& regs = Registrations();
   return std::find(regs.begin(), regs.end(), reg) != regs.end();
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// payloads
// ----------------------------------------------------------------------------

ZEventWithFolderData::ZEventWithFolderData(int id, MailFolder *folder)
   : ZEventData(id), m_folder(folder)
{
   // The event may wait in the queue for long, so it holds the folder until it is deleted itself.
   SafeIncRef(m_folder);
}

ZEventWithFolderData::~ZEventWithFolderData()
{
   SafeDecRef(m_folder);
}

// The details are taken over, not shared: the destructor deletes them, so the caller must not.
ZEventFolderExpungeData::ZEventFolderExpungeData(MailFolder *f, ExpungeData *details)
   : ZEventWithFolderData(ZEventId_FolderExpunge, f), m_details(details)
{
}

ZEventFolderExpungeData::~ZEventFolderExpungeData()
{
   delete m_details;
}

ZEventMsgStatusData::ZEventMsgStatusData(MailFolder *f, StatusChangeData *details)
   : ZEventWithFolderData(ZEventId_MsgStatus, f), m_details(details)
{
}

ZEventMsgStatusData::~ZEventMsgStatusData()
{
   delete m_details;
}

ZEventASFolderResultData::ZEventASFolderResultData(ASMailFolderResult *result)
   : ZEventData(ZEventId_ASFolderResult), m_result(result)
{
   SafeIncRef(m_result);
}

ZEventASFolderResultData::~ZEventASFolderResultData()
{
   SafeDecRef(m_result);
}

// The caller gets a reference of its own and has to release it; the event keeps the other until it
// is deleted.
ASMailFolderResult *ZEventASFolderResultData::GetResult() const
{
   SafeIncRef(m_result);
   return m_result;
}

ZEventOptionsChangeData::ZEventOptionsChangeData(Profile *profile, int kind)
   : ZEventData(ZEventId_OptionsChange), m_profile(profile), m_kind(kind)
{
   SafeIncRef(m_profile);
}

ZEventOptionsChangeData::~ZEventOptionsChangeData()
{
   SafeDecRef(m_profile);
}

ZEventFolderRestoreInterData::ZEventFolderRestoreInterData(ZFolderRestoreRecord *record)
   : ZEventData(ZEventId_FolderRestoreInter), m_record(record)
{
}

ZEventFolderRestoreInterData::~ZEventFolderRestoreInterData()
{
   delete m_record;
}

// ----------------------------------------------------------------------------
// ZCritSectLocker
// ----------------------------------------------------------------------------

ZCritSectLocker::ZCritSectLocker(int section)
   : m_section(section), m_locked(false)
{
   Lock();
}

// After an explicit Unlock() m_locked is false, so the section is not released a second time here.
ZCritSectLocker::~ZCritSectLocker()
{
   if ( m_locked && zApp )
      zApp->Unlock(m_section, true);
}

void ZCritSectLocker::Lock()
{
   if ( zApp )
      zApp->Lock(m_section);
   m_locked = true;
}

void ZCritSectLocker::Unlock()
{
   if ( zApp )
      zApp->Unlock(m_section, false);
   m_locked = false;
}

// ----------------------------------------------------------------------------
// ZEventManager
// ----------------------------------------------------------------------------

ZEventManager::Handle ZEventManager::Register(ZEventReceiver& who, int id)
{
   // Existing entries are not searched: a receiver registered twice for one id gets two handles
   // and sees the event twice.
   Registration *reg = new Registration{ &who, id };

   ZCritSectLocker lock(ZCritSectLocker::EventManager);
   Registrations().push_back(reg);
   return reg;
}

// The arguments after the receiver are pairs of an int id and a Handle pointer, ended by a lone
// -1, as in (who, id1, &h1, id2, &h2, -1).
bool ZEventManager::RegisterAll(ZEventReceiver *who, ...)
{
   wxCHECK_MSG( who, false, "ZEventManager::RegisterAll(): NULL receiver" );

   bool ok = true;
   va_list ap;
   va_start(ap, who);
   for ( ;; )
   {
      int id = va_arg(ap, int);
      if ( id == -1 )
         break;

      Handle *handle = va_arg(ap, Handle *);
      *handle = Register(*who, id);
      if ( !*handle )
         ok = false;
   }
   va_end(ap);

   return ok;
}

bool ZEventManager::Deregister(Handle handle)
{
   ZCritSectLocker lock(ZCritSectLocker::EventManager);

   auto& regs = Registrations();
   auto it = std::find(regs.begin(), regs.end(), static_cast<Registration *>(handle));
   wxCHECK_MSG( it != regs.end(), false,
                "unregistering event handler which was not registered (index != (-1))" );

   delete *it;
   regs.erase(it);
   return true;
}

// The list of handle pointers must end with a null pointer. A failure is remembered but does not
// stop the rest from being deregistered.
bool ZEventManager::DeregisterAll(Handle *first, ...)
{
   bool ok = true;
   va_list ap;
   va_start(ap, first);
   for ( Handle *h = first; h; h = va_arg(ap, Handle *) )
   {
      if ( !Deregister(*h) )
         ok = false;
   }
   va_end(ap);

   return ok;
}

void ZEventManager::Send(ZEventData *data)
{
   wxCHECK_RET( data, "NULL event in Send()" );

   wxLogTrace("event", "Queuing event %d", data->GetId());

   ZCritSectLocker lock(ZCritSectLocker::EventManager);
   Queue().push_back(data);
}

// Deletes the event once it has been offered round. When it returns false because of suspension,
// the event has not been deleted.
bool ZEventManager::Dispatch(ZEventData *data)
{
   wxCHECK_MSG( data, false, "NULL event in Dispatch() (dataptr)" );

   if ( gs_IsSuspended )
      return false;

   wxLogTrace("event", "Dispatching event %d", data->GetId());

   std::vector<Registration *> regs;
   {
      ZCritSectLocker lock(ZCritSectLocker::EventManager);
      // The loop runs over a copy, since receivers may register or deregister meanwhile and so
      // change the list. One registered during the loop does not get this event.
      regs = Registrations();
   }

   const int id = data->GetId();
   for ( Registration *reg : regs )
   {
      // a receiver may have deregistered a later one while handling this event
      if ( !IsRegistered(reg) || reg->id != id )
         continue;

      // A receiver returning false ends the event's round, and later receivers do not see it.
      if ( !reg->receiver->OnZEvent(*data) )
         break;
   }

   delete data;
   return true;
}

void ZEventManager::DispatchPending()
{
   if ( gs_IsSuspended )
      return;

   ZCritSectLocker lock(ZCritSectLocker::EventManager);
   for ( ;; )
   {
      auto& queue = Queue();
      // a receiver may suspend the manager: keep what is left for later
      if ( queue.empty() || gs_IsSuspended )
         break;

      ZEventData *data = queue.front();
      queue.pop_front();

      // The section is released so that receivers can call back into the manager, and taken again
      // before the queue is next looked at.
      lock.Unlock();
      Dispatch(data);
      lock.Lock();
   }
}

void ZEventManager::DispatchPendingChecked()
{
   // Stops a receiver that gets back here, for instance through a nested event loop, from starting
   // a second round inside the first.
   if ( gs_dispatching || ZBusyCursorIsSwitching() )
      return;

   gs_dispatching = true;
   DispatchPending();
   gs_dispatching = false;
}

void ZEventManager::Suspend(bool suspend)
{
   ZCritSectLocker lock(ZCritSectLocker::EventManager);

   if ( suspend )
   {
      ++gs_IsSuspended;
   }
   else
   {
      wxCHECK_RET( gs_IsSuspended > 0,
                   "resuming events but not suspended (suspend || gs_IsSuspended > 0)" );
      --gs_IsSuspended;
   }
}

bool ZEventManager::IsSuspended()
{
   return gs_IsSuspended != 0;
}

size_t ZEventManager::GetPendingCount()
{
   // An event that DispatchPending() is delivering has left the queue already and is not counted.
   return Queue().size();
}
