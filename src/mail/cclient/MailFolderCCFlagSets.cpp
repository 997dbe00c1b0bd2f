// The unseen and flagged messages of an open folder, kept (see MailFolderCC.h):
// "next unread" and the counts read them instead of searching the whole mailbox
// on the server at every step.
#include "mail/cclient/MailFolderCC.h"

#include <algorithm>
#include <iterator>

// after the toolkit: c-client's macros clash with its headers
#include <c-client/c-client.h>

int MailFolderCC::FlagSetFor(MessageStatus flag, int flags, MsgnoType last)
{
   // only the whole folder, by msgno, leaving out the deleted messages
   if ( (last != 0 && last != UID_ILLEGAL) || (flags & SEARCH_UID) ||
        !(flags & SEARCH_UNDELETED) )
      return -1;
   if ( flag == MSG_STAT_SEEN && (flags & SEARCH_UNSET) )
      return FlagSet_Unseen;
   if ( flag == MSG_STAT_FLAGGED && !(flags & SEARCH_UNSET) )
      return FlagSet_Flagged;
   if ( flag == MSG_STAT_NEW && !(flags & SEARCH_UNSET) )
      return FlagSet_New;
   return -1;
}

const MailFolderCC::FlagSet *MailFolderCC::UpToDateFlagSet(int which) const
{
   FlagSet& set = m_flagSets[which];
   const MsgnoType count = m_MailStream->nmsgs;
   if ( !set.valid || set.stream != m_MailStream ||
        set.uidValidity != m_MailStream->uid_validity || set.known > count )
   {
      set = FlagSet();
      set.stream = m_MailStream;
      set.uidValidity = m_MailStream->uid_validity;
      set.uidLast = m_MailStream->uid_last;
      set.recent = m_MailStream->recent;
   }
   if ( set.valid && set.known == count )
      return &set;

   if ( which == FlagSet_New && !set.known && DeriveNewSet(set) )
      return &set;

   // the messages not covered yet: all of them once, then those that arrived
   SEARCHPGM *pgm = mail_newsearchpgm();
   switch ( which )
   {
      case FlagSet_Unseen: pgm->unseen = 1; break;
      case FlagSet_Flagged: pgm->flagged = 1; break;
      default: pgm->recent = pgm->unseen = 1;
   }
   pgm->undeleted = 1;
   if ( set.known )
   {
      pgm->msgno = mail_newsearchset();
      pgm->msgno->first = set.known + 1;
      pgm->msgno->last = count;
   }

   const MsgnoType from = set.known;
   UIdArray *found = DoSearch(pgm, SEARCH_MSGNO);
   if ( !found || !m_MailStream )
   {
      delete found;
      set.valid = false;
      return nullptr;
   }
   for ( UIdType n : *found )
   {
      if ( n > from && n <= count )
         set.msgnos.push_back(MsgnoType(n));
   }
   delete found;
   std::sort(set.msgnos.begin(), set.msgnos.end());
   set.msgnos.erase(std::unique(set.msgnos.begin(), set.msgnos.end()), set.msgnos.end());
   set.known = count;
   set.valid = true;
   return &set;
}

bool MailFolderCC::DeriveNewSet(FlagSet& set) const
{
   // The new messages are the unseen ones that are recent: the select counted
   // the recent ones, and when none or all are, the unseen set, searched for
   // anyway for the counts, tells the rest; else a search for the recent ones
   // alone answers with no more numbers than that count.
   const MsgnoType count = m_MailStream->nmsgs;
   const unsigned long recent = m_MailStream->recent;
   const FlagSet *unseen = UpToDateFlagSet(FlagSet_Unseen);
   if ( !unseen || !m_MailStream || m_MailStream->nmsgs != count )
      return false;

   set.msgnos.clear();
   if ( recent >= count )
   {
      set.msgnos = unseen->msgnos;
   }
   else if ( recent )
   {
      SEARCHPGM *pgm = mail_newsearchpgm();
      pgm->recent = 1;
      UIdArray *found = DoSearch(pgm, SEARCH_MSGNO);
      if ( !found || !m_MailStream )
      {
         delete found;
         return false;
      }
      std::sort(found->begin(), found->end());
      std::set_intersection(found->begin(), found->end(),
                            unseen->msgnos.begin(), unseen->msgnos.end(),
                            std::back_inserter(set.msgnos));
      delete found;
   }
   set.known = count;
   set.valid = true;
   return true;
}

void MailFolderCC::NoteFlagsOf(MsgnoType msgno)
{
   if ( !m_MailStream || msgno < 1 || msgno > m_MailStream->nmsgs )
      return;

   const MESSAGECACHE *elt = nullptr;
   if ( msgno < m_firstUnseen )
   {
      elt = mail_elt(m_MailStream, msgno);
      if ( !elt->seen )
         m_firstUnseen = msgno;
   }
   for ( FlagSet& set : m_flagSets )
   {
      if ( !set.valid || set.stream != m_MailStream || msgno > set.known )
         continue;
      if ( !elt )
         elt = mail_elt(m_MailStream, msgno);
      const size_t which = size_t(&set - m_flagSets);
      const bool member = !elt->deleted &&
                          (which == FlagSet_Unseen ? !elt->seen
                           : which == FlagSet_Flagged ? bool(elt->flagged)
                           : elt->recent && !elt->seen);
      auto i = std::lower_bound(set.msgnos.begin(), set.msgnos.end(), msgno);
      const bool there = i != set.msgnos.end() && *i == msgno;
      if ( member && !there )
         set.msgnos.insert(i, msgno);
      else if ( !member && there )
         set.msgnos.erase(i);
   }
}

void MailFolderCC::NoteExpunged(MsgnoType msgno)
{
   // the messages below the first unseen stay seen; those above move down
   if ( msgno >= 1 && msgno < m_firstUnseen )
      m_firstUnseen--;

   for ( FlagSet& set : m_flagSets )
   {
      if ( !set.valid || msgno < 1 || msgno > set.known )
         continue;
      auto i = std::lower_bound(set.msgnos.begin(), set.msgnos.end(), msgno);
      if ( i != set.msgnos.end() && *i == msgno )
         i = set.msgnos.erase(i);
      for ( ; i != set.msgnos.end(); ++i )
         --*i;
      set.known--;
   }
}

void MailFolderCC::ForgetFlagSets()
{
   for ( FlagSet& set : m_flagSets )
      set = FlagSet();
}

bool MailFolderCC::FlagSetsStillHold() const
{
   for ( const FlagSet& set : m_flagSets )
   {
      if ( !set.valid )
         continue;
      if ( set.stream != m_MailStream || set.uidValidity != m_MailStream->uid_validity ||
           set.known != m_MailStream->nmsgs || set.uidLast != m_MailStream->uid_last ||
           set.recent != m_MailStream->recent )
         return false;
   }
   return true;
}

void MailFolderCC::NoteSelectAnswer(const wxString& text)
{
   if ( !m_selecting )
      return;
   unsigned long n = 0;
   wxString rest;
   if ( text.StartsWith("[UNSEEN ", &rest) && rest.BeforeFirst(']').ToULong(&n) && n )
      m_firstUnseen = MsgnoType(n);
}

MsgnoType MailFolderCC::GetFirstUnseenBound() const
{
   if ( !m_MailStream || !m_firstUnseen || m_firstUnseen > m_MailStream->nmsgs )
      return 0;
   // the kept set answers a search at no cost
   const FlagSet& set = m_flagSets[FlagSet_Unseen];
   if ( set.valid && set.stream == m_MailStream && set.known == m_MailStream->nmsgs )
      return 0;
   return m_firstUnseen;
}
