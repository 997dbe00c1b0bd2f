// The record of a copy into a folder on an IMAP server, and the repair of a copy
// a kill cut off: what it had appended goes again, so that a copy or a move is
// there whole or not at all.
//
// The record's lines: "target NAME VALIDITY UIDNEXT" (the folder, its UID
// validity and the UID its next message was to get when the copy began) and
// "id ID" for each message in its order, written and synced together before the
// first append; then "sent INDEX STATUS" before each append goes out, and
// "uid INDEX UID" once the server named its UID (APPENDUID), written along
// with the next "sent" line; while a repair
// without UIDPLUS takes their mark away from other deleted messages,
// "undeleted UID" for each.
#include "mail/cclient/MailFolderCC.h"

#include "mail/Sequence.h"

#include "CrashPoint.h"
#include "ProgressRecord.h"
#include "ZFolder.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <c-client/c-client.h>
// a member of the capability record is named like a C++ keyword
#define namespace namespace_
extern "C" {
#include <c-client/imap4r1.h>
}
#undef namespace

namespace
{

const char *TRACE_CALL = "mfcall";

// the flags an append gives a message and the user may change afterwards; a
// deleted mark is no change that keeps a copy, and a repair cut off after it
// marked the copies leaves them so
const int COPY_FLAGS = MailFolder::MSG_STAT_SEEN | MailFolder::MSG_STAT_ANSWERED |
                       MailFolder::MSG_STAT_FLAGGED | MailFolder::MSG_STAT_DRAFT;

// What the server said of the last append (APPENDUID), for the record.
unsigned long gs_appendedUid = 0;
unsigned long gs_appendedValidity = 0;
appenduid_t gs_previousAppendUid = nullptr;

void OnAppendUid(char *, unsigned long validity, SEARCHSET *set)
{
   gs_appendedValidity = validity;
   gs_appendedUid = set ? set->first : 0;
}

unsigned long Number(const std::string& word)
{
   char *end = nullptr;
   const unsigned long n = strtoul(word.c_str(), &end, 10);
   return end && !*end ? n : 0;
}

// What a copy's record says.
struct CopyState
{
   std::string target;
   unsigned long validity = 0, uidNext = 0;
   std::vector<std::string> ids;
   std::map<size_t, int> sent;               // by index, the status it went with
   std::map<unsigned long, size_t> uids;     // the UIDs the server gave, to their index
   std::set<size_t> withUid;
   std::vector<unsigned long> undeleted;

   bool IsOk() const { return validity && uidNext; }

   explicit CopyState(const ProgressRecord& record)
   {
      for ( const ProgressRecord::Line& line : record.Read() )
      {
         if ( line.size() == 4 && line[0] == "target" )
         {
            target = ProgressRecord::FromWord(line[1]);
            validity = Number(line[2]);
            uidNext = Number(line[3]);
         }
         else if ( line.size() == 2 && line[0] == "id" )
            ids.push_back(ProgressRecord::FromWord(line[1]));
         else if ( line.size() == 3 && line[0] == "sent" )
            sent[Number(line[1])] = int(Number(line[2]));
         else if ( line.size() == 3 && line[0] == "uid" && Number(line[2]) )
         {
            uids[Number(line[2])] = Number(line[1]);
            withUid.insert(Number(line[1]));
         }
         else if ( line.size() == 2 && line[0] == "undeleted" && Number(line[1]) )
            undeleted.push_back(Number(line[1]));
         else
            wxLogWarning(_("A line of the record '%s' was not understood and was ignored."),
                         record.GetPath());
      }
   }
};

// The UIDs as a c-client sequence.
std::string UidSequence(const std::vector<unsigned long>& uids)
{
   Sequence seq;
   for ( unsigned long uid : uids )
      seq.Add(uid);
   return std::string(seq.GetString().ToAscii());
}

void SetDeleted(MAILSTREAM *stream, const std::vector<unsigned long>& uids, bool on)
{
   if ( uids.empty() )
      return;
   std::string seq = UidSequence(uids);
   char flag[] = "\\Deleted";
   mail_flag(stream, &seq[0], flag, ST_UID | (on ? ST_SET : 0));
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// the record of a copy under way
// ----------------------------------------------------------------------------

bool MailFolderCC::BeginCopyRecord(const std::vector<std::string>& ids)
{
   m_copyRecorded = false;
   m_copyIndex = 0;
   // a closed folder gets no appends either
   if ( GetType() != ZF_IMAP || !CheckConnection() || !m_MailStream )
      return true;

   // a copy cut off before is taken out before this one goes on record
   if ( !RepairInterruptedCopy() )
   {
      wxLogError(_("A copy into the folder '%s' that was cut off could not be taken out "
                   "again: no other copy goes there before it is."), GetName());
      return false;
   }

   // what comes next gets a UID above the last one present and the next one
   // the server announced; a connection lost meanwhile closed the folder
   MAILSTREAM *stream = m_MailStream;
   const unsigned long validity = stream ? stream->uid_validity : 0;
   unsigned long next = stream ? stream->uid_last + 1 : 0;
   if ( stream && stream->nmsgs )
   {
      const unsigned long last = mail_uid(stream, stream->nmsgs);
      if ( last >= next )
         next = last + 1;
   }
   if ( !m_MailStream )
   {
      wxLogError(_("Failed to save messages to closed folder '%s'."), GetName());
      return false;
   }
   // a server that keeps no UIDs from one session to the next: nothing to find
   if ( !validity )
      return true;

   std::vector<ProgressRecord::Line> lines;
   lines.push_back({ "target", ProgressRecord::ToWord(std::string(GetName().utf8_str())),
                     std::to_string(validity), std::to_string(next) });
   for ( const std::string& id : ids )
      lines.push_back({ "id", ProgressRecord::ToWord(id) });
   ProgressRecord record(CopyRecordName(GetName()));
   if ( !record.Replace(lines) )
      return false;
   m_copyRecordFd = open(record.GetPath().fn_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
   if ( m_copyRecordFd < 0 )
   {
      wxLogError(_("The record '%s' could not be written: %s"), record.GetPath(),
                 wxString(strerror(errno)));
      record.Replace(std::vector<ProgressRecord::Line>());
      return false;
   }
   m_copyLines.clear();

   wxLogTrace(TRACE_CALL, "MailFolderCC(%s): copy of %lu messages recorded from UID %lu",
              GetName(), (unsigned long)ids.size(), next);
   m_copyRecorded = true;
   gs_previousAppendUid = (appenduid_t)mail_parameters(NIL, GET_APPENDUID, NIL);
   mail_parameters(NIL, SET_APPENDUID, (void *)OnAppendUid);
   ZCrashPoint("copy-recorded");
   return true;
}

void MailFolderCC::NoteCopyIndex(size_t index)
{
   m_copyIndex = index;
}

void MailFolderCC::EndCopyRecord()
{
   if ( !m_copyRecorded )
      return;
   m_copyRecorded = false;
   mail_parameters(NIL, SET_APPENDUID, (void *)gs_previousAppendUid);
   close(m_copyRecordFd);
   m_copyRecordFd = -1;
   // whatever failed meanwhile, what the server has now stays
   ProgressRecord(CopyRecordName(GetName())).Replace(std::vector<ProgressRecord::Line>());
}

bool MailFolderCC::NoteCopySent(int status)
{
   gs_appendedUid = 0;
   // written without a sync: the Message-IDs were synced, and what a crash of
   // the machine loses here leaves a copy in place rather than take one out;
   // the UID of the append before goes along, a kill before it leaving that
   // one to be found by its Message-ID
   m_copyLines += "sent " + std::to_string(m_copyIndex) + " " +
                  std::to_string(status & COPY_FLAGS) + "\n";
   for ( size_t done = 0; done < m_copyLines.size(); )
   {
      const ssize_t n = write(m_copyRecordFd, m_copyLines.data() + done,
                              m_copyLines.size() - done);
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n <= 0 )
      {
         wxLogError(_("The record '%s' could not be written: %s"),
                    ProgressRecord(CopyRecordName(GetName())).GetPath(),
                    wxString(strerror(errno)));
         m_copyLines.clear();
         return false;
      }
      done += size_t(n);
   }
   m_copyLines.clear();
   return true;
}

void MailFolderCC::NoteCopyAppended()
{
   if ( !gs_appendedUid || !m_MailStream || gs_appendedValidity != m_MailStream->uid_validity )
      return;
   m_copyLines += "uid " + std::to_string(m_copyIndex) + " " + std::to_string(gs_appendedUid) +
                  "\n";
   gs_appendedUid = 0;
}

// ----------------------------------------------------------------------------
// the repair of a cut-off copy
// ----------------------------------------------------------------------------

bool MailFolderCC::RepairInterruptedCopy()
{
   if ( GetType() != ZF_IMAP || !m_MailStream || m_repairingCopy || m_copyRecorded )
      return true;
   ProgressRecord record(CopyRecordName(GetName()));
   if ( !record.Exists() )
      return true;
   if ( m_MailStream->rdonly )
      return false;

   m_repairingCopy = true;
   const CopyState state(record);
   MAILSTREAM *stream = m_MailStream;
   bool done = true;

   if ( !state.IsOk() )
   {
      wxLogWarning(_("The record '%s' of a copy into the folder '%s' could not be read: "
                     "what that copy had appended was left there."), record.GetPath(),
                   GetName());
   }
   else if ( state.validity != stream->uid_validity )
   {
      wxLogWarning(_("The folder '%s' was made anew on its server since a copy into it was "
                     "cut off: what that copy had appended was left there."), GetName());
   }
   else
   {
      // a repair cut off itself had taken their mark from these
      SetDeleted(stream, state.undeleted, true);

      // only what came after the copy began can be its own
      std::vector<unsigned long> msgnos;
      for ( unsigned long msgno = stream->nmsgs; msgno >= 1; msgno-- )
      {
         if ( mail_uid(stream, msgno) < state.uidNext )
            break;
         msgnos.push_back(msgno);
      }
      std::reverse(msgnos.begin(), msgnos.end());
      if ( !msgnos.empty() )
      {
         std::string seq = std::to_string(msgnos.front()) + ":" +
                           std::to_string(msgnos.back());
         mail_fetch_flags(stream, &seq[0], NIL);
      }

      // the UIDs the server gave, and the copies whose answer never came found
      // by what they are found by, in the order they went
      std::vector<unsigned long> remove;
      size_t changed = 0, next = 0;
      for ( unsigned long msgno : msgnos )
      {
         const unsigned long uid = mail_uid(stream, msgno);
         size_t index;
         const auto known = state.uids.find(uid);
         if ( known != state.uids.end() )
            index = known->second;
         else
         {
            const std::string id = CopyIdOfEnvelope(mail_fetchenvelope(stream, msgno));
            if ( id.empty() )
               continue;
            index = state.ids.size();
            for ( size_t j = next; j < state.ids.size(); j++ )
            {
               if ( state.ids[j] == id && state.sent.count(j) && !state.withUid.count(j) )
               {
                  index = j;
                  break;
               }
            }
            if ( index == state.ids.size() )
               continue;
         }
         if ( index + 1 > next )
            next = index + 1;

         // one the user changed meanwhile is the user's
         const auto sent = state.sent.find(index);
         if ( sent != state.sent.end() &&
              (GetMsgStatus(mail_elt(stream, msgno)) & COPY_FLAGS) != sent->second )
         {
            changed++;
            continue;
         }
         remove.push_back(uid);
      }

      if ( !remove.empty() )
      {
         std::string seq = UidSequence(remove);
         if ( LEVELUIDPLUS(stream) )
         {
            SetDeleted(stream, remove, true);
            ZCrashPoint("copy-marked");
            done = mail_expunge_full(stream, &seq[0], EX_UID) != NIL;
         }
         else
         {
            // an expunge takes every deleted message: the others lose their
            // mark meanwhile, the record keeping it
            std::set<unsigned long> ours(remove.begin(), remove.end());
            std::vector<unsigned long> others;
            std::string all = "1:*";
            if ( stream->nmsgs )
               mail_fetch_flags(stream, &all[0], NIL);
            for ( unsigned long msgno = 1; msgno <= stream->nmsgs; msgno++ )
            {
               const unsigned long uid = mail_uid(stream, msgno);
               if ( mail_elt(stream, msgno)->deleted && !ours.count(uid) )
                  others.push_back(uid);
            }
            std::vector<ProgressRecord::Line> lines;
            for ( unsigned long uid : others )
               lines.push_back({ "undeleted", std::to_string(uid) });
            done = record.Add(lines);
            if ( done )
            {
               SetDeleted(stream, others, false);
               SetDeleted(stream, remove, true);
               ZCrashPoint("copy-marked");
               done = mail_expunge_full(stream, NIL, NIL) != NIL;
               SetDeleted(stream, others, true);
            }
         }
      }

      if ( done && !remove.empty() )
         wxLogMessage(_("%lu messages that a copy cut off had left in the folder '%s' were "
                        "taken out again."), (unsigned long)remove.size(), GetName());
      if ( changed )
         wxLogWarning(_("%lu messages that a copy cut off had left in the folder '%s' were "
                        "changed since and stay there."), (unsigned long)changed, GetName());
      wxLogTrace(TRACE_CALL, "MailFolderCC(%s): cut-off copy from UID %lu: %lu taken out, "
                 "%lu changed", GetName(), state.uidNext, (unsigned long)remove.size(),
                 (unsigned long)changed);
   }

   if ( done )
      record.Replace(std::vector<ProgressRecord::Line>());
   m_repairingCopy = false;
   return done;
}
