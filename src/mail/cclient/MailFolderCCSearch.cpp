// Searching, sorting and threading a c-client folder on its server, with the
// client-side operations of the common layer as the fallback.
#include "mail/cclient/MailFolderCC.h"
#include "mail/cclient/CClientCallbacks.h"

#include "HeaderInfoList.h"
#include "Options.h"
#include "Profile.h"
#include "SearchCriterium.h"
#include "SortParams.h"
#include "ThreadParams.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstring>
#include <string>
#include <vector>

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

// what the criteria and the capabilities are read from
bool IsImapStream(const MAILSTREAM *stream)
{
   return stream && stream->dtb && stream->dtb->name &&
          strcmp(stream->dtb->name, "imap") == 0;
}

// The server criterion's slot of the search program; null for what the server
// cannot look for.
STRINGLIST **GetServerCriterion(SEARCHPGM *pgm, int what)
{
   switch ( what )
   {
      case SearchCriterium::SC_FULL:    return &pgm->text;
      case SearchCriterium::SC_BODY:    return &pgm->body;
      case SearchCriterium::SC_SUBJECT: return &pgm->subject;
      case SearchCriterium::SC_TO:      return &pgm->to;
      case SearchCriterium::SC_FROM:    return &pgm->from;
      case SearchCriterium::SC_CC:      return &pgm->cc;
      default:                          return nullptr;
   }
}

long ReadOption(const Profile *profile, const ZOption& opt)
{
   return profile ? GetNumericOptionValue(profile, opt) : GetNumericOptionDefault(opt);
}

// The c-client sort program of the server keys; the caller frees it.
SORTPGM *MakeSortProgram(const std::vector<ServerSortKey>& keys)
{
   SORTPGM *first = nullptr;
   SORTPGM **tail = &first;
   for ( const ServerSortKey& key : keys )
   {
      SORTPGM *pgm = mail_newsortpgm();
      switch ( key.kind )
      {
         case ServerSortKey::Date:    pgm->function = SORTDATE; break;
         case ServerSortKey::Subject: pgm->function = SORTSUBJECT; break;
         case ServerSortKey::From:    pgm->function = SORTFROM; break;
         case ServerSortKey::Size:    pgm->function = SORTSIZE; break;
      }
      pgm->reverse = key.reverse ? 1 : 0;
      *tail = pgm;
      tail = &pgm->next;
   }
   return first;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// searching
// ----------------------------------------------------------------------------

UIdArray *MailFolderCC::SearchMessages(const SearchCriterium *crit, int flags)
{
   wxCHECK_MSG( crit, nullptr, "no criterium in SearchMessages" );

   if ( m_MailStream )
   {
      SEARCHPGM *pgm = mail_newsearchpgm();
      STRINGLIST **slot = GetServerCriterion(pgm, crit->m_What);
      if ( !slot )
      {
         mail_free_searchpgm(&pgm);
      }
      else if ( crit->m_Invert && !m_MailStream->nmsgs )
      {
         // every message of none: no set to write for the server
         mail_free_searchpgm(&pgm);
         return new UIdArray;
      }
      else
      {
         // a strict server reads words without a charset as US-ASCII and finds
         // nothing for the others
         const char *charset = nullptr;
         const std::string key = CClient_SearchBytes(crit->m_Key, &charset);
         *slot = mail_newstringlist();
         (*slot)->text.data = (unsigned char *)cpystr(key.c_str());
         (*slot)->text.size = key.size();

         if ( crit->m_Invert )
         {
            // every message that the criterion does not match
            SEARCHPGM *outer = mail_newsearchpgm();
            outer->msgno = mail_newsearchset();
            outer->msgno->first = 1;
            outer->msgno->last = m_MailStream->nmsgs;
            // the new list comes with an empty program of its own
            outer->cclientNot = mail_newsearchpgmlist();
            mail_free_searchpgm(&outer->cclientNot->pgm);
            outer->cclientNot->pgm = pgm;
            pgm = outer;
         }

         if ( UIdArray *found = DoSearch(pgm, flags, charset) )
            return found;
      }
   }

   // what the server cannot search for, or could not search
   return MailFolderCmn::SearchMessages(crit, flags);
}

// ----------------------------------------------------------------------------
// sorting
// ----------------------------------------------------------------------------

bool MailFolderCC::SortMessages(MsgnoType *result, const SortParams& params)
{
   wxCHECK_MSG( m_MailStream, false, "can't sort closed folder" );

   std::vector<ServerSortKey> keys;
   if ( GetType() == ZF_IMAP && IsImapStream(m_MailStream) && LEVELSORT(m_MailStream) &&
        ReadOption(m_Profile, ZOPT_SortOnServer) &&
        GetServerSortKeys(params, &keys) && !keys.empty() )
   {
      // the caller's array has one element for each message of the listing
      HeaderInfoList *headers = GetHeaders();
      const MsgnoType count = headers ? headers->Count() : 0;
      SafeDecRef(headers);

      wxLogTrace(TRACE_CALL, "MailFolderCC(%s)::SortMessages()", GetName());

      char charset[] = "US-ASCII";
      unsigned long *sorted = mail_sort(m_MailStream, charset, mail_newsearchpgm(),
                                        MakeSortProgram(keys), SE_FREE | SO_FREE);
      if ( sorted )
      {
         // a message that came or went meanwhile makes the answer unusable:
         // every element must be filled, and none beyond the array
         std::vector<bool> seen(count, false);
         MsgnoType n = 0;
         bool ok = true;
         for ( const unsigned long *p = sorted; *p && ok; p++ )
         {
            const MsgnoType msgno = *p;
            ok = msgno <= count && n < count && !seen[msgno - 1];
            if ( ok )
            {
               seen[msgno - 1] = true;
               result[n++] = msgno;
            }
         }
         fs_give((void **)&sorted);

         if ( ok && n == count )
            return true;
      }

      // nothing is left to sort when the connection went with the command
      if ( !m_MailStream )
      {
         wxLogWarning(_("Connection lost while sorting messages."));
         return false;
      }

      wxLogWarning(_("Server side sorting failed, trying to sort messages locally."));
   }

   return MailFolderCmn::SortMessages(result, params);
}

// ----------------------------------------------------------------------------
// threading
// ----------------------------------------------------------------------------

bool MailStreamHasThreader(struct mail_stream *stream, const char *name)
{
   wxCHECK_MSG( stream, false, "MailStreamHasThreader: folder is closed" );

   // only an IMAP stream has the capability record
   if ( !name || !IsImapStream(stream) )
      return false;

   for ( THREADER *t = imap_cap(stream)->threader; t; t = t->next )
   {
      if ( t->name && wxString(t->name).CmpNoCase(name) == 0 )
         return true;
   }
   return false;
}

bool MailFolderCC::ThreadMessages(const ThreadParams& params, ThreadData *data)
{
   wxCHECK_MSG( m_MailStream, false, "can't thread closed folder" );
   wxCHECK_MSG( data, false, "ThreadMessages: no thread data" );

   // the server's list of algorithms is what it announced with THREAD=...
   wxString algorithm;
   if ( GetType() == ZF_IMAP && IsImapStream(m_MailStream) && params.useServer &&
        m_MailStream->nmsgs )
   {
      const THREADER *first = imap_cap(m_MailStream)->threader;
      if ( MailStreamHasThreader(m_MailStream, "REFERENCES") )
         algorithm = "REFERENCES";
      else if ( !params.threadByRefOnly )
      {
         if ( MailStreamHasThreader(m_MailStream, "ORDEREDSUBJECT") )
            algorithm = "ORDEREDSUBJECT";
         else if ( first && first->name )
            algorithm = first->name;
      }
   }

   if ( !algorithm.empty() )
   {
      wxLogTrace(TRACE_CALL, "MailFolderCC(%s)::ThreadMessages()", GetName());

      std::string type(algorithm.ToStdString());
      THREADNODE *tree = mail_thread(m_MailStream, &type[0], NIL, mail_newsearchpgm(),
                                     SE_FREE);
      // a connection cut while the server threaded (a cancelled open) closed the
      // folder and freed the listing's thread data with it
      if ( !m_MailStream )
      {
         if ( tree )
            mail_free_threadnode(&tree);
         wxLogWarning(_("Connection lost while threading messages."));
         return false;
      }
      data->KillTree();
      data->m_tree = tree;
      if ( tree )
         return true;

      if ( !m_MailStream )
      {
         wxLogWarning(_("Connection lost while threading messages."));
         return false;
      }

      wxLogWarning(_("Server side threading failed, trying to thread messages locally."));
   }

   return MailFolderCmn::ThreadMessages(params, data);
}
