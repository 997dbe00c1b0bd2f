// What the record of a collection knows the messages of a c-client folder by,
// and the batches of appends to a local mailbox file.
#include "mail/cclient/MailFolderCC.h"
#include "mail/cclient/CClientCallbacks.h"
#include "LocalMailboxCC.h"
#include "mail/cclient/Pop3Flags.h"

#include <wx/arrstr.h>
#include <wx/log.h>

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

bool MailFolderCC::BeginAppendBatch(const std::string& commitFile, const std::string& token)
{
   m_appendBatch.reset();
   // an empty file is no mailbox of any format to c-client yet: it is still
   // the file the appends go to
   std::string file = m_localFile;
   if ( file.empty() && GetType() == ZF_FILE )
      file = LocalMailboxCC::FileOfLocalName(CClient_MailboxBytes(m_ImapSpec));
   if ( file.empty() )
      return true;
   m_appendBatch.reset(new LocalMailboxCC::AppendGuard(file, commitFile, token));
   wxLogTrace(TRACE_NEW, "Batch of appends to %s begun", GetName());
   return m_appendBatch->IsOk();
}

void MailFolderCC::EndAppendBatch()
{
   m_appendBatch.reset();
}
