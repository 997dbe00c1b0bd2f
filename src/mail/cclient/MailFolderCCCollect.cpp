// What the record of a collection knows the messages of a c-client folder by,
// and the batches of appends to a local mailbox file.
#include "mail/cclient/MailFolderCC.h"
#include "mail/cclient/CClientCallbacks.h"
#include "LocalMailboxCC.h"
#include "mail/cclient/Pop3Flags.h"

#include <wx/arrstr.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include <c-client/c-client.h>

namespace
{

const char *TRACE_NEW = "mfnew";

// POP3 messages have no UID of their own in c-client: the flags cache's keys
// tell them apart from one session to the next
const char *POP3_VALIDITY = "pop3";

} // anonymous namespace

// What a copy of the message is found by: its Message-ID, or for one without a
// digest of what its envelope says, which a copy keeps ('#' and 16 hex
// digits). Messages alike in all of it are told apart by their number alone.
std::string CopyIdOfEnvelope(const mail_envelope *env)
{
   if ( !env )
      return std::string();
   if ( env->message_id && *env->message_id )
      return env->message_id;

   uint64_t hash = 14695981039346656037ull;   // FNV-1a
   auto add = [&hash](const void *text)
   {
      for ( const char *p = static_cast<const char *>(text); p && *p; p++ )
      {
         hash ^= (unsigned char)*p;
         hash *= 1099511628211ull;
      }
      hash ^= '\n';
      hash *= 1099511628211ull;
   };
   auto addAddresses = [&add](const ADDRESS *a)
   {
      for ( ; a; a = a->next )
      {
         add(a->mailbox);
         add(a->host);
      }
      add(nullptr);
   };
   add(env->date);
   add(env->subject);
   addAddresses(env->from);
   addAddresses(env->to);
   addAddresses(env->cc);
   add(env->in_reply_to);

   char word[24];
   snprintf(word, sizeof(word), "#%016llx", (unsigned long long)hash);
   return word;
}

bool MailFolderCC::GetCollectKeys(const UIdArray& uids, std::vector<std::string> *keys,
                                  std::string *validity)
{
   if ( !m_MailStream )
      return false;

   std::vector<std::string> found;
   found.reserve(uids.size());
   switch ( GetType() )
   {
      case ZF_IMAP:
         if ( !m_MailStream->uid_validity )
            return false;
         for ( UIdType uid : uids )
            found.push_back(std::to_string((unsigned long)uid));
         *validity = std::to_string(m_MailStream->uid_validity);
         break;

      case ZF_POP:
      {
         wxArrayString all;
         if ( !uids.empty() && !Pop3_GetAllUIDLs(m_MailStream, all) )
            return false;
         for ( UIdType uid : uids )
         {
            const MsgnoType msgno = GetMsgnoFromUID(uid);
            if ( !msgno || msgno > all.size() )
               return false;
            found.push_back(std::string(all[msgno - 1].ToAscii()));
         }
         *validity = POP3_VALIDITY;
         break;
      }

      default:
         return false;
   }

   keys->swap(found);
   return true;
}

std::map<std::string, UIdType> MailFolderCC::FindCollectKeys(const std::vector<std::string>& keys)
{
   std::map<std::string, UIdType> present;
   if ( !m_MailStream || keys.empty() )
      return present;

   if ( GetType() == ZF_POP )
   {
      wxArrayString all;
      if ( !Pop3_GetAllUIDLs(m_MailStream, all) )
         return present;
      std::unordered_map<std::string, unsigned long> index;
      for ( size_t i = 0; i < all.size(); i++ )
         index.emplace(std::string(all[i].ToAscii()), i + 1);
      for ( const std::string& key : keys )
      {
         const auto i = index.find(key);
         if ( i != index.end() )
            present[key] = mail_uid(m_MailStream, i->second);
      }
      return present;
   }

   for ( const std::string& key : keys )
   {
      char *end = nullptr;
      const unsigned long uid = strtoul(key.c_str(), &end, 10);
      if ( !uid || !end || *end )
         continue;
      const MsgnoType msgno = GetMsgnoFromUID(uid);
      if ( msgno && msgno <= m_MailStream->nmsgs && mail_uid(m_MailStream, msgno) == uid )
         present[key] = uid;
   }
   return present;
}

bool MailFolderCC::GetMessageIds(const UIdArray& uids, std::vector<std::string> *ids)
{
   if ( !m_MailStream )
      return false;

   std::vector<std::string> found;
   found.reserve(uids.size());
   for ( UIdType uid : uids )
   {
      const MsgnoType msgno = GetMsgnoFromUID(uid);
      if ( !msgno || msgno > m_MailStream->nmsgs )
         return false;
      found.push_back(CopyIdOfEnvelope(mail_fetchenvelope(m_MailStream, msgno)));
   }
   ids->swap(found);
   return true;
}

std::string MailFolderCC::GetCopyMark()
{
   if ( !m_MailStream || GetType() != ZF_IMAP || !m_MailStream->uid_validity )
      return std::string();
   // what comes after the last message present has a greater UID
   const unsigned long last = m_MailStream->nmsgs ? mail_uid(m_MailStream, m_MailStream->nmsgs)
                                                  : 0;
   return std::to_string(m_MailStream->uid_validity) + "." + std::to_string(last);
}

std::map<std::string, size_t> MailFolderCC::FindCopiesSince(const std::string& mark,
                                                            const std::set<std::string>& ids)
{
   std::map<std::string, size_t> found;
   if ( !m_MailStream || ids.empty() )
      return found;
   // copies a cut-off copy left here go again: they are not found
   if ( !RepairInterruptedCopy() )
      return found;

   unsigned long validity = 0, last = 0;
   if ( sscanf(mark.c_str(), "%lu.%lu", &validity, &last) != 2 ||
        validity != m_MailStream->uid_validity )
      last = 0;
   if ( GetType() != ZF_IMAP )
      last = 0;

   // the envelopes of the newest messages only, from the mark on
   for ( unsigned long msgno = m_MailStream->nmsgs; msgno >= 1; msgno-- )
   {
      if ( last && mail_uid(m_MailStream, msgno) <= last )
         break;
      const std::string id = CopyIdOfEnvelope(mail_fetchenvelope(m_MailStream, msgno));
      if ( !id.empty() && ids.count(id) )
         found[id]++;
   }
   wxLogTrace(TRACE_NEW, "%s: %lu of %lu Message-IDs found after %s", GetName(),
              (unsigned long)found.size(), (unsigned long)ids.size(), mark.c_str());
   return found;
}

bool MailFolderCC::BeginAppendBatch(const std::string& commitFile, const std::string& token)
{
   // a batch begun inside one under way, without a commit of its own, joins
   // it: its appends stay or go with the outer batch's
   if ( m_appendBatchDepth > 0 && commitFile.empty() )
   {
      m_appendBatchDepth++;
      return true;
   }
   m_appendBatch.reset();
   m_appendBatchDepth = 1;
   // an empty file is no mailbox of any format to c-client yet: it is still
   // the file the appends go to
   std::string file = m_localFile;
   if ( file.empty() && GetType() == ZF_FILE )
      file = LocalMailboxCC::FileOfLocalName(CClient_MailboxBytes(m_ImapSpec));
   if ( file.empty() )
      return true;
   m_appendBatch.reset(new LocalMailboxCC::AppendGuard(file, commitFile, token));
   if ( !m_appendBatch->IsOk() )
   {
      // nothing may be appended under it, nor under a batch that would join it
      m_appendBatch.reset();
      m_appendBatchDepth = 0;
      return false;
   }
   wxLogTrace(TRACE_NEW, "Batch of appends to %s begun", GetName());
   return true;
}

void MailFolderCC::EndAppendBatch()
{
   if ( m_appendBatchDepth > 1 )
   {
      m_appendBatchDepth--;
      return;
   }
   m_appendBatchDepth = 0;
   m_appendBatch.reset();
}
