// Message flags of a c-client folder: setting them on the server and following
// the changes c-client reports (see MailFolderCC.h).
#include "mail/cclient/MailFolderCC.h"
#include "mail/cclient/CClientCallbacks.h"

#include "mail/FolderEventDetails.h"
#include "mail/Sequence.h"

#include "HeaderInfoList.h"
#include "ZEvent.h"
#include "ZUI.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <string>

#include <c-client/c-client.h>

namespace
{

// the IMAP names of the flags that can be set, in the order they are sent
struct FlagName
{
   int bit;
   const char *name;
};

const FlagName gs_flagNames[] =
{
   { MailFolder::MSG_STAT_SEEN, "\\SEEN" },
   { MailFolder::MSG_STAT_ANSWERED, "\\ANSWERED" },
   { MailFolder::MSG_STAT_DELETED, "\\DELETED" },
   { MailFolder::MSG_STAT_FLAGGED, "\\FLAGGED" },
   { MailFolder::MSG_STAT_DRAFT, "\\DRAFT" },
};

} // anonymous namespace

/// The flag names of the status bits, joined by blanks.
wxString GetImapFlags(int flag)
{
   wxString flags;
   for ( const FlagName& f : gs_flagNames )
   {
      if ( flag & f.bit )
      {
         if ( !flags.empty() )
            flags += ' ';
         flags += f.name;
      }
   }
   return flags;
}

bool MailFolderCC::IsReadOnly() const
{
   wxCHECK_MSG( m_MailStream, true, "MailFolderCC::IsReadOnly(): folder is closed" );
   return m_MailStream->rdonly != 0;
}

bool MailFolderCC::CanSetFlag(int flag) const
{
   wxCHECK_MSG( m_MailStream, false, "MailFolderCC::CanSetFlag(): folder is closed" );

   if ( !m_MailStream->rdonly )
      return true;

   // a read-only folder stores only the flags the server keeps for good
   if ( (flag & MSG_STAT_SEEN) && !m_MailStream->perm_seen )
      return false;
   if ( (flag & MSG_STAT_DELETED) && !m_MailStream->perm_deleted )
      return false;
   if ( (flag & MSG_STAT_ANSWERED) && !m_MailStream->perm_answered )
      return false;
   if ( (flag & MSG_STAT_FLAGGED) && !m_MailStream->perm_flagged )
      return false;
   return true;
}

bool MailFolderCC::SetMessageFlag(UIdType uid, int flag, bool set)
{
   Sequence seq;
   seq.Add(uid);
   return SetSequenceFlag(SEQ_UID, seq, flag, set);
}

bool MailFolderCC::SetSequenceFlag(SequenceKind kind, const Sequence& seq, int flag,
                                   bool set)
{
   if ( !CanSetFlag(flag) )
   {
      CloseSplash();
      wxLogError(_("Impossible to set this flag for the folder '%s'."), GetName());
      return false;
   }

   const wxString flags = GetImapFlags(flag);
   long options = set ? ST_SET : 0;
   if ( kind == SEQ_UID )
      options |= ST_UID;

   if ( !CheckConnection() )
   {
      wxLogError(_("Failed to update message flags in folder '%s'."), GetName());
      return false;
   }

   std::string sequence = CClient_ToBytes(seq.GetString());
   std::string names = CClient_ToBytes(flags);

   // c-client's flag call has no result: a refusal of the server shows only as
   // an error in its log
   wxString errors;
   {
      CCErrorCollector collect;
      CCCurrentFolderSetter current(this);
      mail_flag(m_MailStream, &sequence[0], &names[0], options);
      errors = collect.GetText();
   }

   if ( !errors.empty() || !m_MailStream )
   {
      if ( !errors.empty() )
         wxLogError("%s", errors);
      wxLogError(_("Failed to update message flags in folder '%s'."), GetName());
      return false;
   }
   return true;
}

void MailFolderCC::HandleMsgFlags(MsgnoType msgno)
{
   // a message the views do not know yet comes with the next update
   if ( m_msgCountLastUpdate && msgno > m_msgCountLastUpdate )
      return;
   if ( IsLocked() || m_expungeData )
      return;

   HeaderInfoList *headers = GetHeaders();
   wxCHECK_RET( headers, "HandleMsgFlags: couldn't get headers" );

   if ( msgno == 0 || msgno > headers->Count() )
   {
      headers->DecRef();
      wxFAIL_MSG( "HandleMsgFlags: no header info for the given msgno?" );
      return;
   }

   // the entry as the listing shows it, without fetching anything
   HeaderInfo *entry = headers->GetItemByMsgno(msgno);
   const int status = entry ? entry->GetStatus() : 0;
   headers->DecRef();
   if ( !entry )
   {
      wxFAIL_MSG( "HandleMsgFlags: no header info for the given msgno?" );
      return;
   }

   if ( !m_statusChangeData )
   {
      m_statusChangeData = new StatusChangeData;
      ZEventManager::Send(new ZEventFolderOnMsgStatusData(this));
   }

   m_statusChangeData->msgnos.push_back(msgno);
   m_statusChangeData->statusOld.push_back(status);
   m_statusChangeData->statusNew.push_back(-1);
}

void MailFolderCC::OnMsgStatusChanged()
{
   wxCHECK_RET( m_statusChangeData, "OnMsgStatusChanged() shouldn't be called!" );

   if ( m_statusChangeData->msgnos.empty() )
   {
      // queued before the folder closed, nothing changed since
      delete m_statusChangeData;
      m_statusChangeData = nullptr;
      return;
   }

   HeaderInfoList *headers = GetHeaders();
   wxCHECK_RET( headers, "OnMsgStatusChanged(): couldn't get headers" );

   StatusChangeData& data = *m_statusChangeData;
   for ( size_t i = 0; i < data.msgnos.size(); i++ )
   {
      const unsigned long msgno = data.msgnos[i];
      if ( !msgno )
         continue;   // expunged meanwhile

      int status = 0;
      if ( m_MailStream && msgno <= m_MailStream->nmsgs )
         status = GetMsgStatus(mail_elt(m_MailStream, msgno));
      data.statusNew[i] = status;

      if ( msgno <= headers->Count() )
      {
         if ( HeaderInfo *entry = headers->GetItemByMsgno(msgno) )
            entry->SetStatus(status);
      }
   }
   headers->DecRef();

   SendMsgStatusChangeEvent();
}
