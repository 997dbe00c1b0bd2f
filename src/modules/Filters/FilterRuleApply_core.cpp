// Running a compiled program over messages of one open folder: every message
// is evaluated first, then the copies go out grouped by destination and the
// deletions in one request.
#include "FilterRuleImpl.h"

#include "FilterFunctions.h"

#include "Address.h"
#include "MailFolder.h"
#include "Message.h"
#include "MimeDecode.h"
#include "ZInterface.h"
#include "ZProgress.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <map>
#include <memory>
#include <vector>

namespace
{

// One object serves one Run(). The actions and destinations run parallel to the UID array, so an
// index means the same message in all three until DeletePhase() compacts the UIDs as the last
// step.
class FilterRuleApply
{
public:
   FilterRuleApply(FilterRuleImpl *rule, MailFolder *mf, UIdArray& uids)
      : m_rule(rule), m_mf(mf), m_uids(uids), m_expunge(false), m_index(0)
   {
   }

   int Run();

private:
   void CreateProgressDialog();
   /// The message at the current index, null when it is skipped.
   Message *GetMessage();
   void Prefetch(Message *msg);
   /// False when the user aborted.
   bool UpdateProgressDialog(Message *msg);
   void GetSenderAndSubject(Message *msg, wxString& senderShort, wxString& senderLong,
                            wxString& subject) const;
   /// False when a copy failed; *aborted tells whether the user stopped it.
   bool CopyPhase(bool *aborted);
   /// Marks the messages to delete; false when that failed. *deleted is set
   /// when something was deleted.
   bool DeletePhase(bool *deleted);

   FilterRuleImpl *m_rule;
   MailFolder *m_mf;
   // The caller's own array, changed in place: after a successful deletion it holds just the
   // messages that were not deleted.
   UIdArray& m_uids;
   // Stays null when the folder has no interactive frame, so each use tests it first.
   std::unique_ptr<ZProgressDialog> m_dialog;
   std::vector<int> m_actions;
   std::vector<wxString> m_destinations;
   bool m_expunge;
   // Set by the loop in Run(); GetMessage() and UpdateProgressDialog() read it instead of taking
   // an index.
   size_t m_index;
   Value m_value;
};

const wxString FilterDots(120, '.');

int FilterRuleApply::Run()
{
   const size_t n = m_uids.size();
   int rc = 0;

   CreateProgressDialog();

   // A skipped message keeps zero flags and an empty destination, so neither later phase touches
   // it.
   m_actions.assign(n, 0);
   m_destinations.assign(n, wxString());

   bool aborted = false;
   for ( m_index = 0; m_index < n; m_index++ )
   {
      Message *msg = GetMessage();
      if ( !msg )
         continue;

      Prefetch(msg);

      m_value = m_rule->Evaluate(msg, m_mf, m_uids[m_index]);
      // Flags and destination are saved right after the evaluation, because the next Evaluate()
      // clears them in the rule.
      m_actions[m_index] = m_rule->GetActionFlags();
      m_destinations[m_index] = m_rule->GetDestination();
      if ( m_actions[m_index] & FilterRuleImpl::Action_Expunge )
         m_expunge = true;

      // a text result stands for its truth value; only an invalid one failed
      if ( !m_value.IsValid() )
         rc |= FilterRule::Error;

      // The message is released only after this call, which still reads its sender and subject,
      // and before the break, so an abort releases it too.
      const bool goOn = UpdateProgressDialog(msg);
      msg->DecRef();
      if ( !goOn )
      {
         aborted = true;
         break;
      }
   }

   // Nothing has been copied or deleted yet, so stopping here leaves the folder and the UID array
   // as they were.
   if ( aborted )
      return rc;

   if ( m_dialog &&
        !m_dialog->Update(int(n), _("Executing filter actions...") + "\n") )
      return rc;

   // A failed copy does not end the run. CopyPhase() takes the delete flag from the messages of
   // that group, so the deletions that follow are still right for the others.
   if ( !CopyPhase(&aborted) )
      rc |= FilterRule::Error;
   if ( aborted )
      return rc;

   bool deleted = false;
   if ( DeletePhase(&deleted) )
   {
      // only a deletion that took messages away is an action the callers act on
      if ( deleted )
         rc |= FilterRule::ActionsDone;
   }
   else
   {
      rc |= FilterRule::Error;
   }

   // Nothing is expunged here, since the deletion asks for DELETE_NO_EXPUNGE; the request goes to
   // the caller as a bit of the result.
   if ( m_expunge )
      rc |= FilterRule::Expunge;
   return rc;
}

void FilterRuleApply::CreateProgressDialog()
{
   if ( !m_mf->GetInteractiveFrame() )
      return;

   const size_t n = m_uids.size();
   m_dialog.reset(new ZProgressDialog(
      wxString::Format(wxPLURAL("Filtering %lu message in folder \"%s\":",
                                "Filtering %lu messages in folder \"%s\":", n),
                       (unsigned long)n, m_mf->GetName()),
      wxString::Format("%s\n    %s%s\n    %s%s\n",
                       _("Preparing to filter the messages, please wait ..."),
                       _("From: "), FilterDots, _("Subject: "), FilterDots),
      int(2 * n), nullptr, ZProgress_CanAbort | ZProgress_AppModal));
}

Message *FilterRuleApply::GetMessage()
{
   const UIdType uid = m_uids[m_index];
   if ( uid == UID_ILLEGAL )
      return nullptr;

   // The caller must release the returned message with DecRef(), as Run() does.
   Message *msg = m_mf->GetMessage(uid);
   if ( !msg )
   {
      wxLogDebug("Filter error: message with UID %ld in folder '%s' doesn't exist any more.",
                 long(uid), m_mf->GetName());
   }
   return msg;
}

// Asks for the needed header parts at once before the program runs, dropping the results. A
// program that uses just one of these kinds gets no request here: with Uses_To alone, neither
// branch is taken.
void FilterRuleApply::Prefetch(Message *msg)
{
   const bool header = m_rule->Uses(FilterRuleImpl::Uses_Header);
   const bool others = m_rule->Uses(FilterRuleImpl::Uses_To |
                                    FilterRuleImpl::Uses_Recipients |
                                    FilterRuleImpl::Uses_HeaderLine);
   if ( header && others )
   {
      (void)msg->GetHeader();
   }
   else if ( m_rule->Uses(FilterRuleImpl::Uses_Recipients) &&
             m_rule->Uses(FilterRuleImpl::Uses_To) )
   {
      static const char *recipients[] =
         { "To", "Cc", "Bcc", "Resent-To", "Resent-Cc", "Resent-Bcc", nullptr };
      (void)msg->GetHeaderLines(recipients);
   }
}

void FilterRuleApply::GetSenderAndSubject(Message *msg, wxString& senderShort,
                                          wxString& senderLong, wxString& subject) const
{
   subject = DecodeHeader(msg->Subject());

   senderShort.clear();
   senderLong.clear();
   // The list can be null and must be released at the end; the addresses taken from it are read
   // before that.
   AddressList *list = msg->GetAddressList(MAT_FROM);
   const Address *first = list ? list->GetFirst() : nullptr;
   if ( first )
   {
      senderShort = first->GetName();
      // A sender without a name is shown by the bare address in angle brackets.
      if ( senderShort.empty() )
         senderShort = "<" + first->GetEMail() + ">";
      senderShort = DecodeHeader(senderShort);
      senderLong = DecodeHeader(first->GetAddress());
      if ( list->HasNext(first) )
      {
         senderShort += ", ...";
         senderLong += ", ...";
      }
   }
   else
   {
      senderShort = senderLong = _("unknown sender");
   }
   SafeDecRef(list);
}

bool FilterRuleApply::UpdateProgressDialog(Message *msg)
{
   const size_t n = m_uids.size();
   const int actions = m_actions[m_index];
   const wxString& destination = m_destinations[m_index];

   wxString result;
   if ( !m_value.IsValid() )
   {
      result = _("error!");
   }
   else
   {
      // The text is held by reference and cleared once shown, otherwise the next message's line
      // would repeat it.
      wxString& spam = FilterSpamResultText();
      if ( !spam.empty() )
      {
         result << spam << "; ";
         spam.clear();
      }
      // The wording tells what the program decided; the copies and deletions themselves run after
      // all messages are evaluated. Delete with a destination reads as a move, without one as a
      // plain deletion.
      if ( destination.empty() )
         result << ((actions & FilterRuleImpl::Action_Delete) ? _("deleted") : _("done"));
      else
         result << ((actions & FilterRuleImpl::Action_Delete) ? _("moved to ")
                                                              : _("copied to "))
                << destination;
   }

   wxString heading = _("Filtering message");
   if ( n != 1 )
      heading += wxString::Format(" %lu/%lu", (unsigned long)(m_index + 1), (unsigned long)n);

   wxString senderShort, senderLong, subject;
   GetSenderAndSubject(msg, senderShort, senderLong, subject);

   wxString line = heading + " (";
   if ( !senderShort.empty() )
      line << _("from ") << senderShort << ' ';
   if ( subject.empty() )
   {
      line << _("without subject");
   }
   else
   {
      wxString shown = subject;
      // 40 characters are shown whole; 41 become 18 + 3 + 18 = 39. The dialog text below uses the
      // full subject.
      if ( shown.length() > 40 )
         shown = shown.Left(18) + "..." + shown.Right(18);
      line << _("about '") << shown << '\'';
   }
   line << ")" << " - " << result;

   bool goOn = true;
   if ( m_dialog )
   {
      wxString text;
      text << heading << "\n    " << _("From: ") << senderLong
           << "\n    " << _("Subject: ") << subject
           << "\n" << _("Result: ") << result;
      // Update() returns false once the user has aborted, and then the line is not logged.
      if ( !m_dialog->Update(int(m_index), text) )
         goOn = false;
      else
         wxLogGeneric(wxLOG_User, "%s", line);
   }
   else
   {
      ZInterface_Get()->StatusMessage(line);
   }

   return goOn;
}

bool FilterRuleApply::CopyPhase(bool *aborted)
{
   *aborted = false;
   const size_t n = m_uids.size();

   std::vector<bool> copy(n, false);
   for ( size_t i = 0; i < n; i++ )
      copy[i] = (m_actions[i] & FilterRuleImpl::Action_Copy) != 0;
   const std::vector<FilterCopyGroup> groups = GroupFilterCopies(m_destinations, copy);

   bool ok = true;
   UIdArray work;
   for ( const FilterCopyGroup& group : groups )
   {
      const wxString& dest = group.destination;
      const std::vector<size_t>& members = group.members;
      // Groups come in the order of their first members, so the gauge never moves back. With 5
      // messages, where 0 and 2 go to A and 1 goes to B, it shows 5 and then 6.
      if ( m_dialog &&
           !m_dialog->Update(int(n + members.front()),
                             _("Executing filter actions...") + "\n" +
                             wxString::Format(_("Copying messages to '%s'..."), dest)) )
      {
         *aborted = true;
         break;
      }

      work.clear();
      for ( size_t i : members )
         work.push_back(m_uids[i]);

      // One request saves the whole group, so success or failure counts for all its members alike.
      const bool copied = m_mf->SaveMessages(&work, dest);
      for ( size_t i : members )
      {
         m_actions[i] &= ~FilterRuleImpl::Action_Copy;
         // a message that did not reach its destination stays where it is
         if ( !copied )
            m_actions[i] &= ~FilterRuleImpl::Action_Delete;
      }
      if ( !copied )
         ok = false;
   }
   return ok;
}

bool FilterRuleApply::DeletePhase(bool *deleted)
{
   *deleted = false;
   const size_t n = m_uids.size();

   UIdArray work;
   // Marks positions rather than UIDs, as CompactUIdArray() needs, while the work array holds the
   // UIDs for the request.
   std::vector<bool> remove(n, false);
   for ( size_t i = 0; i < n; i++ )
   {
      if ( m_actions[i] & FilterRuleImpl::Action_Delete )
      {
         work.push_back(m_uids[i]);
         remove[i] = true;
      }
   }
   // Nothing to delete is a success, but the deleted flag stays false, so Run() does not report
   // ActionsDone.
   if ( work.empty() )
      return true;

   if ( m_dialog )
   {
      // too late to stop here: the copies are made
      (void)m_dialog->Update(int(2 * n), _("Executing filter actions...") + "\n" +
                                         _("Deleting moved messages..."));
   }

   // On failure the UID array is left whole, because compaction comes after this check.
   if ( !m_mf->DeleteMessages(&work, MailFolder::DELETE_NO_EXPUNGE) )
      return false;

   CompactUIdArray(m_uids, remove);

   *deleted = true;
   return true;
}

} // anonymous namespace

std::vector<FilterCopyGroup> GroupFilterCopies(const std::vector<wxString>& destinations,
                                               const std::vector<bool>& copy)
{
   // The loop indexes both arrays by the size of one, so unequal sizes are refused with an empty
   // result.
   wxCHECK_MSG( destinations.size() == copy.size(), std::vector<FilterCopyGroup>(),
                "GroupFilterCopies(): sizes differ" );

   // a name's group by its position in the result, so the groups keep the
   // order of their first members
   std::map<wxString, size_t> where;
   std::vector<FilterCopyGroup> groups;
   for ( size_t i = 0; i < copy.size(); i++ )
   {
      if ( !copy[i] )
         continue;
      // looked up first: emplace would make (and free) a node with a copy of
      // the name for every message of a known destination
      auto it = where.find(destinations[i]);
      if ( it == where.end() )
      {
         // The size is taken before the new group is appended, so it is that group's position.
         // Swapping the two steps would store an index one too high.
         it = where.emplace(destinations[i], groups.size()).first;
         groups.emplace_back();
         groups.back().destination = destinations[i];
      }
      groups[it->second].members.push_back(i);
   }
   return groups;
}

void CompactUIdArray(UIdArray& uids, const std::vector<bool>& remove)
{
   wxCHECK_RET( uids.size() == remove.size(), "CompactUIdArray(): sizes differ" );

   // Counts the kept entries and is the next slot to write. It never passes i, so no unread entry
   // is overwritten: 10, 11, 12 with the middle one removed becomes 10, 12, and the resize cuts
   // the tail.
   size_t kept = 0;
   for ( size_t i = 0; i < uids.size(); i++ )
   {
      if ( !remove[i] )
         uids[kept++] = uids[i];
   }
   uids.resize(kept);
}

int FilterRuleImpl::Apply(MailFolder *mf, UIdArray& uids)
{
   wxCHECK_MSG( mf, FilterRule::Error, "FilterRule::Apply(): NULL parameter" );

   // Without a compiled program no message is read and the result has no bits set.
   if ( !m_program )
      return 0;

   // Holds the folder for the whole run, as FilterRuleApply keeps a plain pointer to it.
   mf->IncRef();
   int rc;
   {
      // The inner block destroys this object, and its dialog with it, before the folder is
      // released.
      FilterRuleApply apply(this, mf, uids);
      rc = apply.Run();
   }
   SafeDecRef(m_folder);
   // Cleared so that the rule does not keep a pointer it has already released.
   m_folder = nullptr;
   mf->DecRef();
   return rc;
}
