// The header listing of a c-client folder: envelopes fetched in ranges and turned
// into the lines of the message list (see MailFolderCC.h).
#include "MailFolderCC.h"
#include "AddressCC.h"
#include "CClientCallbacks.h"

#include "Address.h"
#include "HeaderInfo.h"
#include "MimeDecode.h"
#include "ZUI.h"
#include "mail/Sequence.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstring>

#include <c-client/c-client.h>

namespace
{

const char *TRACE_CALL = "mfcall";

wxString Bytes(const char *s)
{
   return s ? CClient_FromBytes(s) : wxString();
}

// the raw personal names of a chain, for the charset of their encoded words
wxString RawPersonals(const ADDRESS *adr)
{
   wxString raw;
   for ( ; adr; adr = adr->next )
   {
      if ( adr->personal )
         raw << CClient_FromBytes(adr->personal) << ' ';
   }
   return raw;
}

// the address chain formatted as one decoded text, and the charset met
wxString FormatAddresses(const ADDRESS *adr, wxFontEncoding *encoding)
{
   *encoding = wxFONTENCODING_SYSTEM;
   if ( !adr )
      return wxString();

   wxString text;
   if ( AddressList *list = AddressList::CreateFromAdr(adr) )
   {
      text = list->GetAddresses();
      list->DecRef();
   }
   // the list hands out decoded text: the charset comes from the raw names
   DecodeHeader(RawPersonals(adr), encoding);
   return DecodeHeader(text);
}

int64_t DateOf(const ENVELOPE *env)
{
   if ( !env->date )
      return 0;
   MESSAGECACHE scratch;
   memset(&scratch, 0, sizeof(scratch));
   // c-client parses the text it is given in place of nothing: a copy is ours
   std::string date(reinterpret_cast<const char *>(env->date));
   if ( !mail_parse_date(&scratch, reinterpret_cast<unsigned char *>(&date[0])) )
      return 0;
   return int64_t(mail_longdate(&scratch));
}

} // anonymous namespace

int GetMsgStatus(const MESSAGECACHE *elt)
{
   int status = MailFolder::MSG_STAT_NEW;
   if ( !elt )
      return status;
   if ( elt->recent )
      status |= MailFolder::MSG_STAT_RECENT;
   if ( elt->seen )
      status |= MailFolder::MSG_STAT_SEEN;
   if ( elt->flagged )
      status |= MailFolder::MSG_STAT_FLAGGED;
   if ( elt->answered )
      status |= MailFolder::MSG_STAT_ANSWERED;
   if ( elt->deleted )
      status |= MailFolder::MSG_STAT_DELETED;
   return status;
}

void MailFolderCC::FillHeaderInfo(HeaderInfo& entry, unsigned long msgno,
                                  const MESSAGECACHE *elt, const ENVELOPE *env) const
{
   entry.SetStatus(GetMsgStatus(elt));
   entry.SetDate(DateOf(env));

   wxFontEncoding encTo = wxFONTENCODING_SYSTEM, encFrom, encSubject;
   const ZFolderType type = GetType();
   if ( type == ZF_NNTP || type == ZF_NEWS )
   {
      entry.SetNewsgroups(Bytes(env->newsgroups));
      entry.SetTo(wxString());
   }
   else
   {
      entry.SetTo(FormatAddresses(env->to, &encTo));
   }
   entry.SetFrom(FormatAddresses(env->from, &encFrom));
   entry.SetSubject(DecodeHeader(Bytes(env->subject), &encSubject));

   wxFontEncoding enc = encTo;
   if ( enc == wxFONTENCODING_SYSTEM )
      enc = encFrom;
   if ( enc == wxFONTENCODING_SYSTEM )
      enc = encSubject;

   entry.SetSize(elt->rfc822_size);
   entry.SetLines(0);
   entry.SetId(Bytes(env->message_id));
   entry.SetReferences(Bytes(env->references));
   entry.SetInReplyTo(Bytes(env->in_reply_to));
   entry.SetUId(mail_uid(m_MailStream, msgno));
   entry.SetEncoding(enc);
}

size_t MailFolderCC::GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq)
{
   wxCHECK_MSG( m_MailStream, 0, "GetHeaderInfo: folder is closed" );

   Lock();

   const wxString name = GetName();
   wxLogTrace(TRACE_CALL, "Retrieving headers %s for '%s'...", seq.GetString(), name);

   const size_t total = seq.GetCount();

   // one FETCH for the whole range: c-client fetches the envelopes of up to this
   // many following messages with the first one it needs
   long lookAhead = 0;
   if ( m_lookAhead != -1 )
   {
      lookAhead = long(total) + 1;
      if ( m_lookAhead > lookAhead )
         lookAhead = m_lookAhead;
   }
   mail_parameters(m_MailStream, SET_LOOKAHEAD, (void *) lookAhead);

   size_t filled = 0;
   size_t cookie;
   for ( UIdType msgno = seq.GetFirst(cookie); msgno != UID_ILLEGAL && m_MailStream;
         msgno = seq.GetNext(msgno, cookie) )
   {
      // numbers the server no longer has (an expunge or a shrinking count in the
      // meantime) are left for the next update
      if ( msgno == 0 || msgno > m_MailStream->nmsgs )
         continue;
      if ( msgno > headers.size() || !headers[msgno - 1] )
      {
         wxFAIL_MSG( "GetHeaderInfo: no entry for the msgno" );
         continue;
      }

      MESSAGECACHE *elt = mail_elt(m_MailStream, msgno);
      if ( !elt )
         continue;
      ENVELOPE *env = mail_fetch_structure(m_MailStream, msgno, NIL, NIL);
      if ( !env || !m_MailStream )
         continue;

      if ( filled == total )
      {
         wxLogDebug("New message(s) appeared in folder while overviewing it, ignored.");
         break;
      }

      FillHeaderInfo(*headers[msgno - 1], msgno, elt, env);
      filled++;
   }

   if ( !m_MailStream )
   {
      CloseSplash();
      wxLogError(_("Error retrieving the message headers from folder '%s'"), name);
   }

   UnLock();
   return filled;
}
