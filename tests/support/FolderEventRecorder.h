// Records the folder events of the message list: expunges, status changes and
// update requests, with the details the expunge and status events carry.
#ifndef ZMTEST_FOLDEREVENTRECORDER_H
#define ZMTEST_FOLDEREVENTRECORDER_H

#include "ZEvent.h"
#include "mail/FolderEventDetails.h"

#include <algorithm>
#include <vector>

namespace zmtest
{

class FolderEventRecorder : public ZEventReceiver
{
public:
   FolderEventRecorder()
   {
      for ( int id : { int(ZEventId_FolderExpunge), int(ZEventId_MsgStatus),
                       int(ZEventId_FolderUpdate) } )
         m_handles.push_back(ZEventManager::Register(*this, id));
   }
   ~FolderEventRecorder() override
   {
      for ( auto h : m_handles )
         ZEventManager::Deregister(h);
   }

   bool OnZEvent(ZEventData& event) override
   {
      ids.push_back(event.GetId());
      if ( event.GetId() == ZEventId_FolderExpunge )
         expunged.push_back(*static_cast<ZEventFolderExpungeData&>(event).GetDetails());
      else if ( event.GetId() == ZEventId_MsgStatus )
         changes.push_back(*static_cast<ZEventMsgStatusData&>(event).GetDetails());
      return true;
   }

   size_t Count(int id) const { return size_t(std::count(ids.begin(), ids.end(), id)); }

   std::vector<int> ids;
   std::vector<ExpungeData> expunged;
   std::vector<StatusChangeData> changes;

private:
   std::vector<ZEventManager::Handle> m_handles;
};

} // namespace zmtest

#endif // ZMTEST_FOLDEREVENTRECORDER_H
