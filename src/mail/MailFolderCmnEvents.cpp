// How an opened folder tells the rest of the program about changes: update
// requests, expunge reports and message status reports, with the folder status
// cache kept in step (see MailFolderCmn.h).
#include "mail/MailFolderCmn.h"

#include "mail/FolderEventDetails.h"
#include "mail/MfStatusCache.h"

#include "HeaderInfoList.h"
#include "ZEvent.h"

#include <wx/debug.h>
#include <wx/log.h>

namespace
{

// Announces changes of an opened folder as events, and corrects its cached counts before the
// reports that affect them. What was expunged or got new flags waits in m_expungeData and
// m_statusChangeData; each pointer is cleared before its data is passed to an event, so changes
// made meanwhile start a new report. General update requests are dropped while updates are
// suspended, and the last ResumeUpdates() makes one for them all. The cache is updated only if it
// already knows the folder.
const char *TRACE_EVENT = "mfevent";
const char *TRACE_STATUS = "mfstatus";

// the parts of a message's flags that the cached counts follow
struct AnalysedStatus
{
   // MSG_STAT_RECENT alone gives recent, unread and newmsgs; with MSG_STAT_SEEN added only recent
   // remains.
   explicit AnalysedStatus(int status)
   {
      recent = (status & MailFolder::MSG_STAT_RECENT) != 0;
      // Unread is a missing bit, so a status of 0 counts as unread.
      unread = (status & MailFolder::MSG_STAT_SEEN) == 0;
      newmsgs = recent && unread;
      flagged = (status & MailFolder::MSG_STAT_FLAGGED) != 0;
      searched = (status & MailFolder::MSG_STAT_SEARCHED) != 0;
   }

   bool recent, unread, newmsgs, flagged, searched;
};

// (called for each changed message: the trace's text is made only when the
// mask is on, not for every one of a command on many messages)
void Adjust(const wxString& name, const char *what, unsigned long& count,
            bool was, bool is)
{
   // The count moves only when the message enters or leaves the category. It stops at zero, since
   // an unsigned count that was too low would otherwise wrap to a huge number.
   if ( is && !was )
   {
      count++;
      if ( wxLog::IsAllowedTraceMask(TRACE_STATUS) )
         wxLogTrace(TRACE_STATUS, "%s: %s++ (now %lu)", name, what, count);
   }
   else if ( was && !is && count > 0 )
   {
      count--;
      if ( wxLog::IsAllowedTraceMask(TRACE_STATUS) )
         wxLogTrace(TRACE_STATUS, "%s: %s-- (now %lu)", name, what, count);
   }
}

} // anonymous namespace

// Makes the listing on first use and keeps one reference in m_headers until the folder closes. The
// caller gets another and must release it. When creation fails the result is null and the next
// call tries again.
HeaderInfoList *MailFolderCmn::GetHeaders() const
{
   if ( !m_headers )
   {
      m_headers = HeaderInfoList::Create(const_cast<MailFolderCmn *>(this));
      if ( !m_headers )
         return nullptr;
      m_headers->SetSortOrder(m_config.m_SortParams);
      m_headers->SetThreadParameters(m_config.m_ThrParams);
   }
   m_headers->IncRef();
   return m_headers;
}

void MailFolderCmn::SuspendUpdates()
{
   m_suspendUpdates++;
}

// Calls nest: after two suspensions only the second call here has any effect.
void MailFolderCmn::ResumeUpdates()
{
   wxCHECK_RET( m_suspendUpdates > 0, "ResumeUpdates() without SuspendUpdates()" );
   if ( --m_suspendUpdates == 0 )
   {
      RequestUpdate();
      // Pinged with the counter already at zero, so that updates it asks for are not dropped.
      Ping();
   }
}

void MailFolderCmn::RequestUpdate()
{
   if ( m_suspendUpdates )
      return;

   wxLogTrace(TRACE_EVENT, "Sending FolderUpdate event for folder '%s'", GetName());
   // A closed folder is not asked for its count.
   m_msgCountLastUpdate = IsOpened() ? GetMessageCount() : 0;
   ZEventManager::Send(new ZEventFolderUpdateData(this));
}

// Reports the messages gathered in m_expungeData, which must exist. Unlike RequestUpdate() it is
// not held back by suspended updates.
void MailFolderCmn::RequestUpdateAfterExpunge()
{
   wxCHECK_RET( m_expungeData, "shouldn't be called if we didn't expunge" );

   MfStatusCache *cache = MfStatusCache::Get();
   MailFolderStatus status;
   if ( cache->GetStatus(GetName(), &status) )
   {
      wxCHECK_RET( IsOpened(), "RequestUpdateAfterExpunge(): closed folder?" );
      // Only the total is set here; the counts by flag are adjusted in SendMsgStatusChangeEvent().
      status.total = GetMessageCount();
      cache->UpdateStatus(GetName(), status);
   }

   wxLogTrace(TRACE_EVENT, "Sending FolderExpunged event for folder '%s'", GetName());

   ExpungeData *data = m_expungeData;
   m_expungeData = nullptr;
   // Taken before the event gets the data, which may no longer exist after Send().
   const unsigned long gone = data->msgnos.size();
   ZEventManager::Send(new ZEventFolderExpungeData(this, data));

   // Keeps the remembered count in step: 100 with 3 gone becomes 97, while 2 with 5 gone becomes 0
   // rather than wrapping.
   if ( m_msgCountLastUpdate )
      m_msgCountLastUpdate = m_msgCountLastUpdate > gone ? m_msgCountLastUpdate - gone : 0;
}

void MailFolderCmn::SendMsgStatusChangeEvent()
{
   if ( !m_statusChangeData )
      return;

   StatusChangeData *data = m_statusChangeData;
   m_statusChangeData = nullptr;

   const wxString name = GetName();
   MfStatusCache *cache = MfStatusCache::Get();
   MailFolderStatus status;
   const bool cached = cache->GetStatus(name, &status);

   for ( size_t i = 0; i < data->msgnos.size(); )
   {
      // A message number of 0 marks a message expunged since its change was noted.
      const bool expunged = data->msgnos[i] == 0;
      if ( cached )
      {
         const AnalysedStatus oldS(data->statusOld[i]);
         const bool oldDeleted = (data->statusOld[i] & MSG_STAT_DELETED) != 0;
         const int newBits = expunged ? 0 : data->statusNew[i];
         const AnalysedStatus newS(newBits);
         // An expunged message counts as deleted. Its newBits of 0 would otherwise read as unread
         // and keep it in that count.
         const bool newDeleted = expunged || (newBits & MSG_STAT_DELETED) != 0;

         // Deleted messages belong to none of these counts: marking an unread message deleted
         // takes unread from 5 to 4, and undeleting it brings back 5.
         Adjust(name, "recent", status.recent, !oldDeleted && oldS.recent,
                !newDeleted && newS.recent);
         Adjust(name, "unread", status.unread, !oldDeleted && oldS.unread,
                !newDeleted && newS.unread);
         Adjust(name, "newmsgs", status.newmsgs, !oldDeleted && oldS.newmsgs,
                !newDeleted && newS.newmsgs);
         Adjust(name, "flagged", status.flagged, !oldDeleted && oldS.flagged,
                !newDeleted && newS.flagged);
         Adjust(name, "searched", status.searched, !oldDeleted && oldS.searched,
                !newDeleted && newS.searched);
      }

      if ( expunged )
      {
         // The three lists run in parallel and must lose the same place. The index stays, as the
         // next message has moved into it.
         data->msgnos.erase(data->msgnos.begin() + i);
         data->statusOld.erase(data->statusOld.begin() + i);
         data->statusNew.erase(data->statusNew.begin() + i);
      }
      else
      {
         i++;
      }
   }

   if ( cached )
      cache->UpdateStatus(name, status);

   wxLogTrace(TRACE_EVENT, "Sending MsgStatus event for %lu msgs in folder '%s'",
              (unsigned long)data->msgnos.size(), name);
   // The event takes over the data, now naming only messages that still exist.
   ZEventManager::Send(new ZEventMsgStatusData(this, data));
}
