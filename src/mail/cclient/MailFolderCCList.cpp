// Listing the mailboxes below an opened c-client folder (see MailFolderCC.h):
// every mailbox that LIST or LSUB reports reaches the receivers at once, as
// the result of the ticketed listing; the closing result is queued after.
#include "mail/cclient/MailFolderCC.h"
#include "MailFolderCCList.h"
#include "mail/cclient/CClientCallbacks.h"

#include "ASMailFolder.h"
#include "ZEvent.h"
#include "mail/CClientNet.h"
#include "mail/FolderListing.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// after the toolkit: c-client's macros (T, NIL, ERROR...) clash with its headers
#include <c-client/c-client.h>

namespace
{

const char *TRACE_LIST = "mfcall";

// one listing under way: at most one per folder
struct ListData
{
   MailFolderCC *folder;
   MAILSTREAM *stream;
   ASMailFolder *asmf;   // a reference held while the listing runs
   std::string base;     // what the names found are relative to, as sent
   bool imap;            // names of an IMAP server: in modified UTF-7
   Ticket ticket;
   UserData ud;
   // the bound on the whole listing, the receivers' work included: whoever
   // waits for it waits no longer
   std::chrono::steady_clock::time_point end;
   bool cut = false;    // past the bound: the rest is not ours to deliver
};

long gs_limitMs = 60000;

// listings may nest when a receiver lists another folder
std::vector<ListData *> gs_listings;

ListData *FindListing(const MailFolderCC *folder)
{
   for ( ListData *data : gs_listings )
      if ( data->folder == folder )
         return data;
   return nullptr;
}

ListData *FindListing(const MAILSTREAM *stream)
{
   for ( ListData *data : gs_listings )
      if ( data->stream == stream )
         return data;
   return nullptr;
}

// The mailboxes found go to the receivers while c-client lists; while event
// delivery is suspended they wait in the queue instead of being lost.
void DeliverNow(ASMailFolderResult *result)
{
   ZEventASFolderResultData *event = new ZEventASFolderResultData(result);
   result->DecRef();
   if ( !ZEventManager::Dispatch(event) )
      ZEventManager::Send(event);
}

void QueueNoMore(ASMailFolder *asmf, UserData ud, Ticket ticket)
{
   ASMailFolderResult *result = ASMailFolderResultFolderExists::CreateNoMore(asmf, ud, ticket);
   ZEventManager::Send(new ZEventASFolderResultData(result));
   result->DecRef();
}

} // anonymous namespace

void MailFolderCC::ListFolders(ASMailFolder *asmf, const wxString& pattern, bool subscribedOnly,
                               const wxString& reference, UserData ud, Ticket ticket)
{
   // whoever waits for the end of the listing must not wait for ever
   auto refuse = [&]()
   {
      wxLogError(_("Cannot list subfolders of folder '%s'."), GetName());
      if ( asmf )
         QueueNoMore(asmf, ud, ticket);
   };

   if ( !CheckConnection() )
   {
      refuse();
      return;
   }

   wxCHECK_RET( asmf, "no ASMailFolder in ListFolders" );
   wxCHECK_RET( !FindListing(this), "reentrancy in MailFolderCC::ListFolders (!m_listData)" );

   wxString base = GetLogicalMailboxName(m_ImapSpec);
   if ( !base.empty() && !pattern.empty() && !base.EndsWith("}") )
   {
      // a flat server has no delimiter: nothing goes between the two then
      const char delimiter = GetFolderDelimiter();
      const wxString delim(wxUniChar((unsigned char)delimiter));
      if ( delimiter && !base.EndsWith(delim) )
         base += delim;
   }

   // the delimiter lookup may have lost the connection
   if ( !CheckConnection() )
   {
      refuse();
      return;
   }

   ListData data;
   data.folder = this;
   data.stream = m_MailStream;
   data.asmf = asmf;
   data.base = CClient_MailboxBytes(base);
   data.imap = CClient_IsImapSpec(base);
   data.ticket = ticket;
   data.ud = ud;
   data.end = std::chrono::steady_clock::now() + std::chrono::milliseconds(gs_limitMs);
   asmf->IncRef();
   gs_listings.push_back(&data);

   std::string spec = CClient_MailboxBytes(base + reference +
                                           (pattern.empty() ? wxString("*") : pattern));
   wxLogTrace(TRACE_LIST, "%s '%s' (ticket %d)", subscribedOnly ? "LSUB" : "LIST",
              CClient_FromBytes(spec.c_str()), ticket);
   {
      // a stream c-client opens for the listing is ours too
      CCCurrentFolderSetter current(this);
      if ( subscribedOnly )
         mail_lsub(m_MailStream, NIL, &spec[0]);
      else
         mail_list(m_MailStream, NIL, &spec[0]);
   }

   gs_listings.erase(std::find(gs_listings.begin(), gs_listings.end(), &data));

   // a driver that does not notice the cut (news) would go on with the broken
   // connection: the folder closes with it, as when an IMAP server says bye.
   // Nothing more is read from it, so its goodbye waits for no answer, and the
   // socket closes, which lets the server go.
   if ( data.cut && m_MailStream )
   {
      Close(false);
      ZEventManager::Send(new ZEventFolderClosedData(this));
   }

   QueueNoMore(asmf, ud, ticket);
   asmf->DecRef();
}

void MailFolderCC_OnListed(MAILSTREAM *stream, int delimiter, const char *name, long attributes)
{
   MailFolderCC *mf = MailFolderCC::LookupObject(stream);
   ListData *data = FindListing(stream);
   if ( !data && mf )
      data = FindListing(mf);
   if ( !data )
   {
      if ( !mf )
         wxFAIL_MSG( "NULL mailfolder" );
      else
         wxFAIL_MSG( "mm_list() without preceding mail_list()?" );
      return;
   }

   if ( !name || data->cut )
      return;

   // c-client lists inside mail_list and returns only at the server's end: one
   // that lists without end is cut off, and c-client then finds the connection
   // broken at its next read
   if ( std::chrono::steady_clock::now() > data->end )
   {
      data->cut = true;
      wxLogError(_("The server did not end the list of subfolders of the folder '%s' "
                   "in time: the listing was stopped and the connection closed."),
                 data->folder->GetName());
      CClient_CutConnection(stream);
      return;
   }

   // the server may answer in another case than we asked
   const size_t len = data->base.length();
   const char *relative = name;
   if ( strlen(name) >= len && strncasecmp(name, data->base.c_str(), len) == 0 )
      relative += len;
   const wxString mailbox = CClient_MailboxFromBytes(relative, data->imap);

   // asked first: the trace's texts cost more than the rest for a long listing
   if ( !wxLog::GetTraceMasks().empty() && wxLog::IsAllowedTraceMask(TRACE_LIST) )
      wxLogTrace(TRACE_LIST, "Listed '%s' as '%s' (attributes %ld)", CClient_FromBytes(name),
                 mailbox, attributes);

   DeliverNow(ASMailFolderResultFolderExists::Create(data->asmf, mailbox, char(delimiter),
                                                     attributes, data->ud, data->ticket));
}

void FolderListing_SetTimeLimit(long ms)
{
   gs_limitMs = ms;
}

long FolderListing_GetTimeLimit()
{
   return gs_limitMs;
}
