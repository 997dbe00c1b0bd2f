// New and expunged messages of an open c-client folder: the count and the
// listing kept in step with c-client's reports, new mail found and handed on
// outside the callbacks (see MailFolderCC.h).
#include "mail/cclient/MailFolderCC.h"

#include "mail/FolderEventDetails.h"
#include "mail/MfStatusCache.h"

#include "CrashPoint.h"
#include "HeaderInfoList.h"
#include "Options.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <memory>
#include <set>

#include <c-client/c-client.h>

namespace
{

const char *TRACE_EVENT = "mfevent";
const char *TRACE_NEW = "mfnew";

} // anonymous namespace

void MailFolderCC::HandleMailExists(MAILSTREAM *stream, MsgnoType count)
{
   if ( !stream || stream->halfopen )
      return;

   if ( count != m_nMessages || m_LastUId == UID_ILLEGAL )
   {
      if ( m_headers )
      {
         wxLogTrace(TRACE_EVENT, "Adding msgno %u to headers", (unsigned)count);
         m_headers->OnAdd(count);
      }

      m_nMessages = count;

      if ( count )
      {
         ZEventManager::Send(new ZEventFolderOnNewMailData(this));
      }
      else if ( !GetName().empty() )
      {
         MailFolderStatus empty;
         empty.Init();
         empty.total = 0;
         MfStatusCache::Get()->UpdateStatus(GetName(), empty);
      }
   }
   else if ( m_expungeData )
   {
      RequestUpdateAfterExpunge();
   }

   m_LastUId = stream->uid_last;
}

void MailFolderCC::HandleMailExpunge(MsgnoType msgno)
{
   if ( m_headers && msgno >= 1 && msgno - 1 < m_headers->Count() )
   {
      if ( m_msgCountLastUpdate && msgno <= m_msgCountLastUpdate )
      {
         if ( !m_expungeData )
            m_expungeData = new ExpungeData;
         m_expungeData->msgnos.push_back(msgno);
         m_expungeData->positions.push_back(m_headers->GetOldPosFromIdx(msgno - 1));
      }

      wxLogTrace(TRACE_EVENT, "Removing msgno %u from headers", (unsigned)msgno);
      m_headers->OnRemove(msgno - 1);
   }

   if ( m_statusChangeData )
   {
      for ( unsigned long& n : m_statusChangeData->msgnos )
      {
         if ( n == msgno )
            n = 0;
         else if ( n > msgno )
            n--;
      }
   }

   if ( msgno >= 1 && msgno <= m_marksWithoutEntry.size() )
      m_marksWithoutEntry.erase(m_marksWithoutEntry.begin() + (msgno - 1));

   if ( m_nMessages > 0 )
      m_nMessages--;
}

void MailFolderCC::OnNewMail()
{
   if ( !m_MailStream )
      return;
   wxCHECK_RET( !m_MailStream->lock, "OnNewMail: folder is locked" );

   const wxString name = GetName();
   wxLogTrace(TRACE_EVENT, "Got new mail notification for '%s'", name);

   if ( !name.empty() )
      MfStatusCache::Get()->InvalidateStatus(name);

   // The last new UID only means something among the UIDs it came from. The
   // mailbox may have been made anew without the UID validity changing (a file
   // rewritten by another program within the same second): its UIDs then went
   // back below it, and the messages under it would never be new.
   if ( m_LastNewUId != UID_ILLEGAL && m_MailStream->uid_last &&
        m_MailStream->uid_last < m_LastNewUId )
   {
      wxLogTrace(TRACE_NEW, "Folder %s: UIDs went back to %lu, last new UID %ld dropped",
                 name, m_MailStream->uid_last, (long)m_LastNewUId);
      m_LastNewUId = UID_ILLEGAL;
   }

   bool fullUpdate = true;

   // a collection cut off in an earlier session: the messages it had copied go,
   // the ones it had not copied are new whatever the server says of them now
   UIdArray pending, done;
   const bool firstCheck = !m_collectResumed;
   if ( firstCheck )
   {
      m_collectResumed = true;
      ZEventManagerSuspender noEvents;
      m_newMailLock = true;
      ResumeCollection(pending, done);
      m_newMailLock = false;
      if ( !m_MailStream )
         return;
   }

   bool processed = true, recorded = false;
   if ( m_MailStream->recent || !pending.empty() )
   {
      ZEventManagerSuspender noEvents;
      m_newMailLock = true;

      const bool unseenOnly = !m_Profile ||
                              GetNumericOptionValue(m_Profile, ZOPT_NewUnseenOnly) != 0;
      const MessageStatus flag = unseenOnly ? MSG_STAT_NEW : MSG_STAT_RECENT;
      const MsgnoType after = m_LastNewUId == UID_ILLEGAL ? 0 : m_LastNewUId;
      std::unique_ptr<UIdArray> found(m_MailStream->recent
         ? SearchByFlag(flag, SEARCH_SET | SEARCH_UNDELETED | SEARCH_UID, after)
         : new UIdArray);

      if ( found && (!pending.empty() || !done.empty()) )
      {
         std::set<UIdType> all(found->begin(), found->end());
         all.insert(pending.begin(), pending.end());
         for ( UIdType uid : done )
            all.erase(uid);
         found->assign(all.begin(), all.end());
      }

      // new mail that came while the folder is open is new to this session
      // alone: the next start knows of it if this one is killed
      if ( found && !found->empty() && GetType() == ZF_IMAP && m_folder &&
           (m_folder->GetFlags() & ZF_FLAG_COLLECT) )
         recorded = RecordNewMail(*found);
      ZCrashPoint("new-found");

      if ( found && !found->empty() )
      {
         const UIdType last = found->back();
         wxLogTrace(TRACE_NEW, "Folder %s: last new UID %ld -> %ld", name,
                    (long)m_LastNewUId, (long)last);
         m_LastNewUId = last;

         if ( HeaderInfoList *headers = GetHeaders() )
         {
            processed = ProcessNewMail(*found, nullptr);
            if ( processed && found->empty() )
               fullUpdate = false;
            headers->DecRef();
         }
         else
            processed = false;
      }
      else if ( !found )
         processed = false;

      m_newMailLock = false;
   }

   // what was found new went its road; what failed stays new
   if ( (firstCheck || recorded) && processed && m_MailStream )
      ForgetRecordedNewMail();

   if ( fullUpdate )
   {
      DiscardExpungeData();
      RequestUpdate();
   }
   else if ( m_expungeData )
   {
      RequestUpdateAfterExpunge();
   }
}
