// Counting the messages of a c-client folder, the flag searches the counts and
// the new-mail handling use, and the status of folders that are not open,
// learnt with STATUS (see MailFolderCC.h).
#include "mail/cclient/MailFolderCC.h"
#include "mail/cclient/CClientCallbacks.h"

#include "mail/MfStatusCache.h"

#include "ProgressRecord.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <c-client/c-client.h>

namespace
{

const char *TRACE_CALL = "mfcall";

// the criterion of a status bit; false for bits no search can look for
bool SetCriterion(SEARCHPGM *pgm, MailFolder::MessageStatus flag, bool set)
{
   switch ( flag )
   {
      case MailFolder::MSG_STAT_NEW:
         // "not new" (seen or old) is asked for by nobody
         if ( !set )
            return false;
         pgm->recent = 1;
         pgm->unseen = 1;
         return true;
      case MailFolder::MSG_STAT_SEEN:
         if ( set )
            pgm->seen = 1;
         else
            pgm->unseen = 1;
         return true;
      case MailFolder::MSG_STAT_DELETED:
         if ( set )
            pgm->deleted = 1;
         else
            pgm->undeleted = 1;
         return true;
      case MailFolder::MSG_STAT_ANSWERED:
         if ( set )
            pgm->answered = 1;
         else
            pgm->unanswered = 1;
         return true;
      case MailFolder::MSG_STAT_RECENT:
         if ( set )
            pgm->recent = 1;
         else
            pgm->old = 1;
         return true;
      case MailFolder::MSG_STAT_FLAGGED:
         if ( set )
            pgm->flagged = 1;
         else
            pgm->unflagged = 1;
         return true;
      default:
         return false;
   }
}

// c-client's entries of the messages it already holds, looked at without
// making the others as mail_elt() would: for every message of a server folder
// just opened that costs the memory and time of the whole listing
class ExistingElts
{
public:
   explicit ExistingElts(MAILSTREAM *stream)
      : m_stream(stream), m_cache((mailcache_t) mail_parameters(NIL, GET_CACHE, NIL)),
        m_ownCache(CClient_CacheIsLibrarys()) { }

   MESSAGECACHE *operator()(unsigned long msgno) const
   {
      // c-client's own cache answers from the stream's array: read there, as a
      // call for each of 100 000 messages costs more than the search it
      // comes before
      if ( m_ownCache )
         return msgno >= 1 && msgno <= m_stream->cachesize ? m_stream->cache[msgno - 1]
                                                           : nullptr;
      return static_cast<MESSAGECACHE *>(m_cache(m_stream, msgno, CH_ELT));
   }

   void Free(unsigned long msgno) const { m_cache(m_stream, msgno, CH_FREE); }

private:
   MAILSTREAM *m_stream;
   mailcache_t m_cache;
   bool m_ownCache;
};

// A search marks what it finds and forgets the marks of the one before; only
// the messages c-client holds can carry one.
void ForgetSearchMarks(MAILSTREAM *stream)
{
   const ExistingElts elts(stream);
   for ( unsigned long msgno = 1; msgno <= stream->nmsgs; msgno++ )
   {
      if ( MESSAGECACHE *elt = elts(msgno) )
         elt->searched = NIL;
   }
}

bool IsImap(const MAILSTREAM *stream)
{
   return stream->dtb && stream->dtb->name && strcmp(stream->dtb->name, "imap") == 0;
}

// An entry c-client made only to mark a message found holds nothing else: no
// flags, UID, size, date, envelope or text, nobody else's reference. It costs
// as much as one that does, and making it again later loses nothing.
bool HoldsOnlyTheMark(const MESSAGECACHE *elt)
{
   if ( elt->lockcount != 1 )
      return false;
   MESSAGECACHE rest;
   memcpy(&rest, elt, sizeof(rest));
   rest.msgno = 0;
   rest.lockcount = 0;
   rest.searched = 0;
   static const MESSAGECACHE empty = { };
   return memcmp(&rest, &empty, sizeof(rest)) == 0;
}

// The counts of the flags c-client already holds for every message of the
// folder, without asking the server; false when some message has no entry
// or its flags were never learnt, so that only a search can tell.
struct HeldCounts
{
   unsigned long unread = 0;    // unseen and undeleted
   unsigned long newmsgs = 0;   // recent, unseen and undeleted
   unsigned long flagged = 0;   // flagged and undeleted
};

bool CountHeldFlags(MAILSTREAM *stream, HeldCounts *counts)
{
   const ExistingElts elts(stream);
   HeldCounts c;
   for ( unsigned long msgno = 1; msgno <= stream->nmsgs; msgno++ )
   {
      const MESSAGECACHE *elt = elts(msgno);
      if ( !elt || !elt->valid )
         return false;
      if ( elt->deleted )
         continue;
      if ( !elt->seen )
      {
         c.unread++;
         if ( elt->recent )
            c.newmsgs++;
      }
      if ( elt->flagged )
         c.flagged++;
   }
   *counts = c;
   return true;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// searching by flag
// ----------------------------------------------------------------------------

UIdArray *MailFolderCC::DoSearch(void *program, int kind, const char *charset,
                                 unsigned long *count) const
{
   SEARCHPGM *pgm = static_cast<SEARCHPGM *>(program);
   if ( !m_MailStream )
   {
      mail_free_searchpgm(&pgm);
      wxFAIL_MSG( "DoSearch(): folder is closed" );
      return nullptr;
   }

   m_SearchMessagesFound = new UIdArray;
   m_searchCount = count;
   if ( count )
      *count = 0;

   // the old marks are forgotten here, not by c-client
   long options = SE_NOPREFETCH | SE_RETAIN;
   if ( kind & SEARCH_UID )
      options |= SE_UID;

   // c-client's own search converts the words from the charset, so it is given
   // there too; a server's refusal is no error when c-client then finds them
   std::string cs(charset ? charset : "");
   char *csArg = charset ? &cs[0] : NIL;
   wxString refusal;
   bool ok;
   m_dropBareEntries = !(kind & SEARCH_UID) && IsImap(m_MailStream);
   // each message found is reported on its own: let the callback find us at once
   CCCurrentFolderSetter current(const_cast<MailFolderCC *>(this));
   {
      CCErrorCollector collect;
      ForgetSearchMarks(m_MailStream);
      m_marksWithoutEntry.clear();
      ok = mail_search_full(m_MailStream, csArg, pgm, options) != 0;
      refusal = collect.GetText();
   }
   if ( !ok && m_MailStream )
   {
      m_SearchMessagesFound->clear();
      if ( count )
         *count = 0;
      ForgetSearchMarks(m_MailStream);
      m_marksWithoutEntry.clear();
      ok = mail_search_full(m_MailStream, csArg, pgm, options | SE_NOSERVER) != 0;
   }
   m_dropBareEntries = false;
   m_searchCount = nullptr;
   mail_free_searchpgm(&pgm);

   if ( !refusal.empty() )
   {
      const wxString msg = _("Mail log") + " (" + GetName() + "): " + refusal;
      if ( ok )
         wxLogGeneric(wxLOG_Status, "%s", msg);
      else
         wxLogError("%s", msg);
   }

   UIdArray *found = m_SearchMessagesFound;
   m_SearchMessagesFound = nullptr;
   if ( !ok )
   {
      delete found;
      return nullptr;
   }
   wxCHECK_MSG( found, nullptr, "who deleted m_SearchMessagesFound?" );
   return found;
}

void MailFolderCC::AddSearchResult(unsigned long n)
{
   wxCHECK_RET( m_SearchMessagesFound, "logic error in search code" );
   if ( m_searchCount )
      ++*m_searchCount;
   else
      m_SearchMessagesFound->push_back(n);

   // c-client marked the message in its entry, made for the mark if need be
   if ( !m_dropBareEntries || !m_MailStream || n < 1 || n > m_MailStream->nmsgs )
      return;
   const ExistingElts elts(m_MailStream);
   const MESSAGECACHE *elt = elts(n);
   if ( !elt || !elt->searched || !HoldsOnlyTheMark(elt) )
      return;
   elts.Free(n);
   if ( m_marksWithoutEntry.size() < n )
      m_marksWithoutEntry.resize(m_MailStream->nmsgs, false);
   m_marksWithoutEntry[n - 1] = true;
}

UIdArray *MailFolderCC::SearchByFlag(MessageStatus flag, int flags, MsgnoType last) const
{
   return SearchByFlag(flag, flags, last, nullptr);
}

unsigned long MailFolderCC::CountByFlag(MessageStatus flag, int flags) const
{
   unsigned long count = 0;
   UIdArray *found = SearchByFlag(flag, flags, 0, &count);
   if ( !found )
      return 0;
   delete found;
   return count;
}

UIdArray *MailFolderCC::SearchByFlag(MessageStatus flag, int flags, MsgnoType last,
                                     unsigned long *count) const
{
   const int kept = FlagSetFor(flag, flags, last);
   if ( kept != -1 && m_MailStream )
   {
      if ( const FlagSet *set = UpToDateFlagSet(kept) )
      {
         if ( count )
         {
            *count = set->msgnos.size();
            return new UIdArray;
         }
         return new UIdArray(set->msgnos.begin(), set->msgnos.end());
      }
   }

   // the new mail of the whole folder by UID: the kept set knows which
   // messages, and their UIDs take no second search of their flags
   if ( flag == MSG_STAT_NEW && !(flags & SEARCH_UNSET) && (flags & SEARCH_UNDELETED) &&
        (flags & SEARCH_UID) && (last == 0 || last == UID_ILLEGAL) && m_MailStream )
   {
      if ( const FlagSet *set = UpToDateFlagSet(FlagSet_New) )
      {
         if ( count )
         {
            *count = set->msgnos.size();
            return new UIdArray;
         }
         return UIdsOf(set->msgnos);
      }
   }

   SEARCHPGM *pgm = mail_newsearchpgm();
   if ( !SetCriterion(pgm, flag, !(flags & SEARCH_UNSET)) )
   {
      mail_free_searchpgm(&pgm);
      return nullptr;
   }

   if ( flags & SEARCH_UNDELETED )
      pgm->undeleted = 1;

   // a limit of UID_ILLEGAL means none, like 0
   if ( last != 0 && last != UID_ILLEGAL )
   {
      if ( !m_MailStream )
      {
         mail_free_searchpgm(&pgm);
         wxFAIL_MSG( "SearchByFlag: folder is closed" );
         return nullptr;
      }

      const bool uids = (flags & SEARCH_UID) != 0;
      const unsigned long count = m_MailStream->nmsgs;
      const unsigned long top = !count ? 0 : uids ? mail_uid(m_MailStream, count) : count;

      // nothing after the limit: a reversed set would make IMAP search all
      // messages between the two numbers again
      if ( last >= top )
      {
         mail_free_searchpgm(&pgm);
         return new UIdArray;
      }

      SEARCHSET *set = mail_newsearchset();
      set->first = last + 1;
      set->last = top;
      if ( uids )
         pgm->uid = set;
      else
         pgm->msgno = set;
   }

   return DoSearch(pgm, flags & SEARCH_UID, nullptr, count);
}

UIdArray *MailFolderCC::UIdsOf(const std::vector<MsgnoType>& msgnos) const
{
   wxCHECK_MSG( m_MailStream, nullptr, "UIdsOf: folder is closed" );

   // those c-client holds, else one search by number answers with them all
   const ExistingElts elts(m_MailStream);
   std::unique_ptr<UIdArray> uids(new UIdArray);
   uids->reserve(msgnos.size());
   for ( MsgnoType msgno : msgnos )
   {
      const MESSAGECACHE *elt = elts(msgno);
      if ( !elt || !elt->cclientPrivate.uid )
      {
         uids.reset();
         break;
      }
      uids->push_back(elt->cclientPrivate.uid);
   }
   if ( uids )
      return uids.release();

   // (with a criterion beside the numbers c-client asks with SEARCH: bare
   // numbers it fetches, an answer of a line per message)
   SEARCHPGM *pgm = mail_newsearchpgm();
   pgm->undeleted = 1;
   SEARCHSET **tail = &pgm->msgno;
   for ( size_t i = 0; i < msgnos.size(); )
   {
      size_t j = i;
      while ( j + 1 < msgnos.size() && msgnos[j + 1] == msgnos[j] + 1 )
         j++;
      SEARCHSET *range = mail_newsearchset();
      range->first = msgnos[i];
      range->last = j > i ? msgnos[j] : 0;
      *tail = range;
      tail = &range->next;
      i = j + 1;
   }
   UIdArray *found = DoSearch(pgm, SEARCH_UID);
   if ( found )
      std::sort(found->begin(), found->end());
   return found;
}

MsgnoType MailFolderCC::GetMsgnoFromUID(UIdType uid) const
{
   wxCHECK_MSG( uid != UID_ILLEGAL, 0, "GetMsgnoFromUID: bad uid" );
   wxCHECK_MSG( m_MailStream, 0, "GetMsgnoFromUID: folder closed" );

   // c-client's own look-up on a server makes an entry for every message and
   // asks the server for the UID whenever one of them lacks its own: the new
   // mail of a large folder just opened would cost as much as its listing
   if ( !IsImap(m_MailStream) || m_SearchMessagesFound )
      return mail_msgno(m_MailStream, uid);

   const ExistingElts elts(m_MailStream);

   // UIDs grow with the numbers: halving over the messages that have theirs
   // finds it without a walk through a large folder for each message read in
   // turn. A probe without one looks lower, where a listing read in order has
   // been; what halving misses is left to the walk
   for ( unsigned long lo = 1, hi = m_MailStream->nmsgs; lo <= hi; )
   {
      const unsigned long mid = lo + (hi - lo) / 2;
      const MESSAGECACHE *elt = elts(mid);
      if ( !elt || !elt->cclientPrivate.uid )
      {
         hi = mid - 1;
         continue;
      }
      if ( elt->cclientPrivate.uid == uid )
         return mid;
      if ( elt->cclientPrivate.uid < uid )
         lo = mid + 1;
      else
         hi = mid - 1;
   }

   // from the end, where new mail is
   std::vector<unsigned long> marked;
   for ( unsigned long msgno = m_MailStream->nmsgs; msgno >= 1; msgno-- )
   {
      const MESSAGECACHE *elt = elts(msgno);
      if ( !elt )
         continue;
      if ( elt->cclientPrivate.uid == uid )
         return msgno;
      if ( elt->searched )
         marked.push_back(msgno);
   }

   // the server names the number of the UID in one answer
   SEARCHPGM *pgm = mail_newsearchpgm();
   pgm->uid = mail_newsearchset();
   pgm->uid->first = uid;
   UIdArray found;
   m_SearchMessagesFound = &found;
   bool ok;
   {
      CCErrorCollector quiet;
      ok = mail_search_full(m_MailStream, NIL, pgm,
                            SE_RETAIN | SE_NOPREFETCH | SE_NOLOCAL | SE_FREE) != 0;
   }
   m_SearchMessagesFound = nullptr;
   if ( !m_MailStream )
      return 0;
   // a UID the server does not know (or an answer that makes no sense) is
   // left to c-client's own look-up
   if ( !ok || found.size() != 1 || found.front() > m_MailStream->nmsgs )
      return mail_msgno(m_MailStream, uid);

   // the look-up is no search of the user's: the message keeps the mark it had
   const MsgnoType msgno = found.front();
   if ( MESSAGECACHE *elt = elts(msgno) )
      elt->searched = std::find(marked.begin(), marked.end(), msgno) != marked.end();
   return msgno;
}

// ----------------------------------------------------------------------------
// counts of an open folder
// ----------------------------------------------------------------------------

unsigned long MailFolderCC::CountNewMessages() const
{
   return CountByFlag(MSG_STAT_NEW, SEARCH_SET | SEARCH_UNDELETED);
}

unsigned long MailFolderCC::CountUnseenMessages() const
{
   return CountByFlag(MSG_STAT_SEEN, SEARCH_UNSET | SEARCH_UNDELETED);
}

unsigned long MailFolderCC::CountDeletedMessages() const
{
   return CountByFlag(MSG_STAT_DELETED, SEARCH_SET);
}

bool MailFolderCC::DoCountMessages(MailFolderStatus *status) const
{
   wxCHECK_MSG( status, false, "DoCountMessages: NULL pointer" );
   wxCHECK_MSG( m_MailStream, false, "DoCountMessages: folder is closed" );

   wxLogTrace(TRACE_CALL, "MailFolderCC(%s)::DoCountMessages()", GetName());

   status->Init();
   status->total = m_MailStream->nmsgs;
   status->recent = m_MailStream->recent;
   status->searched = 0;

   // after a command on many messages c-client knows every message's flags
   // from the server's answers: three searches of the whole folder would only
   // repeat them
   HeldCounts held;
   if ( CountHeldFlags(m_MailStream, &held) )
   {
      status->unread = held.unread;
      status->newmsgs = status->recent && held.unread ? held.newmsgs : 0;
      status->flagged = held.flagged;
      return true;
   }

   status->unread = CountUnseenMessages();
   status->newmsgs = status->recent && status->unread ? CountNewMessages() : 0;
   status->flagged = CountByFlag(MSG_STAT_FLAGGED, SEARCH_SET | SEARCH_UNDELETED);
   return true;
}

// ----------------------------------------------------------------------------
// status of folders that are not open
// ----------------------------------------------------------------------------

bool MailFolderCC::DoCheckStatus(const ZFolder *folder, MAILSTATUS *status)
{
   wxCHECK_MSG( folder && status, false, "DoCheckStatus: NULL parameter" );

   ZBusyCursor busy;

   // a kept connection of the same account serves the check; without an
   // entry c-client connects for the one command itself
   ServerInfoEntryCC *entry = nullptr;
   MAILSTREAM *stream = nullptr;
   if ( IsReusableFolder(folder) )
   {
      entry = dynamic_cast<ServerInfoEntryCC *>(ServerInfoEntry::Get(folder));
      if ( entry )
         stream = entry->TakeStream();
   }

   wxString login, password;
   const bool fromEntry = entry && entry->GetAuthInfo(login, password);
   if ( !fromEntry )
   {
      login = folder->GetLogin();
      password = folder->GetPassword();
      if ( !MailFolder::GetAuthInfoForFolder(folder, login, password,
                                             zApp ? zApp->GetTopLevelFrame() : nullptr) )
         return false;
   }
   if ( !login.empty() )
      SetLoginData(login, password, folder->GetServer());

   const wxString spec = MailFolder::GetImapSpec(folder, login);
   if ( spec.empty() )
   {
      CClient_ClearLoginData();
      return false;
   }

   if ( stream && !stream->halfopen )
   {
      // a connection kept from the open folder still has its mailbox selected,
      // and a server answers STATUS of the selected mailbox from that session's
      // old view: leave the mailbox first
      CCCallbackDisabler quiet;
      stream = CClient_Open(stream, spec, OP_HALFOPEN | OP_READONLY);
      if ( !login.empty() )
         SetLoginData(login, password, folder->GetServer());
   }

   if ( entry && !stream )
   {
      CCCallbackDisabler quiet;
      stream = CClient_Open(nullptr, spec, OP_HALFOPEN | OP_READONLY);
      if ( !stream )
      {
         CClient_ClearLoginData();
         return false;
      }
   }

   {
      MMStatusRedirector redirect(spec, status);
      wxLogTrace(TRACE_CALL, "MailFolderCC::CheckStatus() on %s.", spec);
      std::string name = CClient_MailboxBytes(spec);
      mail_status(stream, &name[0], SA_MESSAGES | SA_RECENT | SA_UNSEEN);
   }

   CClient_ClearLoginData();

   if ( entry )
   {
      if ( stream )
         entry->KeepStream(stream, folder);
      if ( !fromEntry && !login.empty() )
         entry->SetAuthInfo(login, password);
   }

   const long all = SA_MESSAGES | SA_RECENT | SA_UNSEEN;
   return (status->flags & all) == all;
}

bool MailFolderCC::CheckStatus(const ZFolder *folder)
{
   wxCHECK_MSG( folder, false, "MailFolderCC::CheckStatus(): NULL folder" );

   // a collection cut off earlier is finished by the open, whatever the
   // counts say: the messages it left may be neither recent nor unseen now
   const bool resume = (folder->GetFlags() & ZF_FLAG_COLLECT) &&
                       ProgressRecord(CollectRecordName(folder->GetFullName())).Exists();
   if ( folder->GetType() == ZF_POP || resume )
   {
      // no STATUS in POP3: opening it makes c-client report its messages
      MailFolder *mf = MailFolder::OpenFolder(folder, MailFolder::Normal, nullptr);
      if ( !mf )
         return false;
      mf->DecRef();
      return true;
   }

   const wxString name = folder->GetFullName();
   MfStatusCache *cache = MfStatusCache::Get();
   MailFolderStatus cached;
   if ( !cache->GetStatus(name, &cached) )
      cached.Init();

   MAILSTATUS status;
   if ( !DoCheckStatus(folder, &status) )
   {
      CloseSplash();
      wxLogError(_("Failed to check status of the folder '%s'"), name);
      return false;
   }

   if ( status.messages != cached.total || status.recent != cached.recent ||
        status.unseen != cached.unread )
   {
      unsigned long newCount = status.recent < status.unseen ? status.recent
                                                            : status.unseen;

      // Recent messages stay recent until someone opens the folder: what the
      // last known counts already held was announced then, and only what came
      // since is new now.
      if ( cached.IsValid() )
      {
         const unsigned long moreMessages = status.messages > cached.total
                                            ? status.messages - cached.total : 0;
         const unsigned long moreRecent = status.recent > cached.recent
                                          ? status.recent - cached.recent : 0;
         const unsigned long arrived = moreMessages > moreRecent ? moreMessages
                                                                 : moreRecent;
         if ( arrived < newCount )
            newCount = arrived;
      }

      wxLogTrace(TRACE_CALL, "Folder '%s' has %lu new messages.", name, newCount);
      if ( newCount )
         MailFolderCmn::ProcessClosedFolderNewMail(folder, newCount);

      if ( !cached.IsValid() )
      {
         cached.Init();
         cached.total = 0;
      }
      cached.total = status.messages;
      cached.recent = status.recent;
      cached.unread = status.unseen;
      cache->UpdateStatus(name, cached);
   }
   return true;
}
