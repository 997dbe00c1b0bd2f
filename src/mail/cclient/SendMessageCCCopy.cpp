// Outgoing messages made from messages of folders: copies (how the outbox sends
// what it holds), resent messages and bounces.
#include "SendMessage.h"

#include "Address.h"
#include "HeaderIterator.h"
#include "MailFolder.h"
#include "Message.h"
#include "MimeDecode.h"
#include "ZUI.h"
#include "strutil.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <strings.h>

#include <cstring>
#include <string>

#include "mail/cclient/SendMessageCC.h"

namespace
{

// the first address of a list written out, empty without one
wxString FirstAddress(const AddressList *list)
{
   const Address *a = list ? list->GetFirst() : nullptr;
   return a ? a->GetAddress() : wxString();
}

bool StartsWithNoCase(const std::string& text, size_t pos, const char *prefix)
{
   const size_t len = strlen(prefix);
   return text.size() - pos >= len && strncasecmp(text.c_str() + pos, prefix, len) == 0;
}

// where the line starting at pos ends, its CR LF included
size_t LineEnd(const std::string& text, size_t pos)
{
   const size_t eol = text.find("\r\n", pos);
   return eol == std::string::npos ? text.size() : eol + 2;
}

// where the header starting at pos ends, with its continuation lines
size_t HeaderEnd(const std::string& text, size_t pos)
{
   size_t end = LineEnd(text, pos);
   // the blank line ends the block and is nobody's continuation
   if ( end == pos + 2 )
      return end;
   while ( end < text.size() && (text[end] == ' ' || text[end] == '\t') )
      end = LineEnd(text, end);
   return end;
}

// the lines of a message's own delivery and resending, which a resent message
// must not claim as its own
bool IsTraceLine(const std::string& text, size_t pos)
{
   return StartsWithNoCase(text, pos, "Delivered-To:") ||
          StartsWithNoCase(text, pos, "Received:") ||
          StartsWithNoCase(text, pos, "Resent-");
}

bool HasQueuedResentMark(const wxString& header)
{
   HeaderIterator hi(header);
   wxString name;
   while ( hi.GetNext(&name, nullptr) )
   {
      if ( name.IsSameAs(SENDCC_QUEUED_RESENT, false) )
         return true;
   }
   return false;
}

// the value of a header line, unfolded
wxString HeaderValue(const std::string& text, size_t pos, size_t end)
{
   const size_t colon = text.find(':', pos);
   if ( colon == std::string::npos || colon >= end )
      return wxString();
   std::string value;
   for ( size_t i = colon + 1; i < end; i++ )
   {
      if ( text[i] != '\r' && text[i] != '\n' )
         value += text[i];
   }
   wxString result = SendCC_FromBytes(value.data(), value.size());
   result.Trim(true).Trim(false);
   return result;
}

void AppendList(wxString *list, const wxString& more)
{
   if ( more.empty() )
      return;
   if ( !list->empty() )
      *list += ", ";
   *list += more;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// creation
// ----------------------------------------------------------------------------

SendMessage *SendMessage::CreateFromMsg(Profile *profile, const Message *message,
                                        Protocol protocol, wxFrame *frame,
                                        const wxArrayInt *partsToOmit)
{
   wxCHECK_MSG( message, nullptr, "no Message in SendMessage::CreateFromMsg()" );

   SendMessageCC *msg = new SendMessageCC(profile, protocol, frame, message);

   // a bounce waiting in the outbox goes to the bounce address: a copy would
   // take the recipients of the message bounced
   if ( HasQueuedResentMark(message->GetHeader()) )
      msg->InitResent(message);
   else
      msg->InitFromMsg(message, partsToOmit);

   return msg;
}

SendMessage *SendMessage::CreateResent(Profile *profile, const Message *message,
                                       wxFrame *frame)
{
   wxCHECK_MSG( message, nullptr, "no Message in SendMessage::CreateResent()" );

   SendMessageCC *msg = new SendMessageCC(profile, Prot_Default, frame, message);
   msg->InitResent(message);
   return msg;
}

bool SendMessage::Bounce(const wxString& address, Profile *profile,
                         const Message *message, wxFrame *frame)
{
   SendMessage *msg = CreateResent(profile, message, frame);
   if ( !msg )
   {
      CloseSplash();
      wxLogError(_("Failed to create the message to bounce."));
      return false;
   }

   msg->SetAddresses(address);
   msg->SetFcc(wxString());

   const bool ok = msg->SendOrQueue();
   if ( !ok )
   {
      CloseSplash();
      wxLogError(_("Failed to bounce the message to \"%s\"."), address);
   }

   delete msg;
   return ok;
}

// ----------------------------------------------------------------------------
// a copy
// ----------------------------------------------------------------------------

void SendMessageCC::InitFromMsg(const Message *message, const wxArrayInt *partsToOmit)
{
   wxCHECK_RET( message, "no Message in SendMessageCC::InitFromMsg()" );

   m_cloneOfExisting = true;

   AddressList *from = message->GetAddressList(MAT_FROM);
   AddressList *replyTo = message->GetAddressList(MAT_REPLYTO);
   if ( from || replyTo )
   {
      wxString originator = FirstAddress(from);
      if ( originator.empty() )
         originator = FirstAddress(replyTo);
      SetFrom(originator, FirstAddress(replyTo));
   }
   SafeDecRef(from);
   SafeDecRef(replyTo);

   if ( m_Protocol == Prot_NNTP )
   {
      wxString groups;
      if ( message->GetHeaderLine("Newsgroups", groups) )
      {
         // repeated lines come joined by LF, which must not reach the header
         groups.Replace("\n", ",");
         SetNewsgroups(groups);
      }
   }
   else
   {
      const char *names[] = { "To", "Cc", "Bcc", nullptr };
      const wxArrayString values = message->GetHeaderLines(names);
      if ( values.size() == 3 )
         SetAddresses(values[0], values[1], values[2]);
   }

   // a message sent from the outbox is the one queued: a receiver tells a
   // second copy of it by its Message-ID (other copies are new messages)
   const MailFolder *folder = message->GetFolder();
   const bool queued = folder && !m_OutboxName.empty() && folder->GetName() == m_OutboxName;

   HeaderIterator hi(message->GetHeader());
   wxString name, value;
   while ( hi.GetNext(&name, &value) )
   {
      const wxString upper = name.Upper();
      if ( queued && upper == "MESSAGE-ID" )
      {
         m_queuedMessageId = value;
         m_queuedMessageId.Trim(true).Trim(false);
         continue;
      }
      if ( SendCC_IsAddressHeader(upper) || !SendCC_IsModifiableHeader(upper) )
         continue;

      if ( upper == "SUBJECT" )
      {
         SetSubject(value);
         continue;
      }

      // The envelope has its own Date and Newsgroups lines: a second one makes
      // the message invalid, and news servers refuse such an article. The date
      // of the original goes into the envelope and stays there.
      if ( upper == "DATE" )
      {
         if ( m_Envelope->date )
            fs_give((void **)&m_Envelope->date);
         m_Envelope->date = (unsigned char *)SendCC_CopyBytes(SendCC_To7Bit(value));
         m_keepDate = true;
         continue;
      }
      if ( upper == "NEWSGROUPS" && m_Envelope->newsgroups )
         continue;
      // the sender is the envelope's too, and the return path is made from it
      if ( upper == "SENDER" )
      {
         m_Sender = DecodeHeader(value);
         continue;
      }

      m_extraHeaders.push_back({ name, value, true });
   }

   const int count = message->CountParts();
   for ( int n = 0; n < count; n++ )
   {
      if ( partsToOmit && partsToOmit->Index(n) != wxNOT_FOUND )
         continue;

      unsigned long len = 0;
      const void *data = message->GetPartContent(n, &len);
      if ( !data )
         len = 0;

      wxString disposition;
      const MessageParameterList& dispositionParams =
         message->GetDisposition(n, &disposition);

      AddPart(message->GetPartType(n), data, len,
              strutil_after(message->GetPartMimeType(n), '/'), disposition,
              &dispositionParams, &message->GetParameters(n), wxFONTENCODING_SYSTEM);
   }
}

// ----------------------------------------------------------------------------
// a resent message
// ----------------------------------------------------------------------------

std::string SendCC_MakeRemail(const std::string& header, SendCC_ResentAddresses *queued)
{
   std::string remail;
   remail.reserve(header.size() + 64);
   for ( size_t pos = 0; pos < header.size(); )
   {
      const size_t end = queued ? HeaderEnd(header, pos) : LineEnd(header, pos);

      if ( queued && StartsWithNoCase(header, pos, "Resent-") )
      {
         const wxString value = HeaderValue(header, pos, end);
         if ( StartsWithNoCase(header, pos, "Resent-To:") )
            AppendList(&queued->to, value);
         else if ( StartsWithNoCase(header, pos, "Resent-Cc:") )
            AppendList(&queued->cc, value);
         else if ( StartsWithNoCase(header, pos, "Resent-Bcc:") )
            AppendList(&queued->bcc, value);
         else if ( StartsWithNoCase(header, pos, "Resent-From:") )
            queued->from = value;
         else if ( StartsWithNoCase(header, pos, "Resent-Message-ID:") )
            queued->messageId = value;
      }
      else if ( queued && StartsWithNoCase(header, pos, SENDCC_QUEUED_RESENT) &&
                header.compare(pos + strlen(SENDCC_QUEUED_RESENT), 1, ":") == 0 )
      {
         // our mark, not part of the message
      }
      else
      {
         if ( IsTraceLine(header, pos) )
            remail += "X-";
         remail.append(header, pos, end - pos);
      }

      pos = end;
   }

   return remail;
}

void SendMessageCC::InitResent(const Message *message)
{
   wxCHECK_RET( message, "message being resent can't be NULL" );
   wxCHECK_RET( m_Envelope, "envelope must be created in InitResent" );

   // bytes as they were: the header goes out again unchanged
   const wxString header = message->GetHeader();

   // A resent message coming back from the outbox: the resent lines written
   // when it was queued give its recipients and are made again when it is sent.
   SendCC_ResentAddresses addresses;
   const bool queued = HasQueuedResentMark(header);
   const std::string remail = SendCC_MakeRemail(SendCC_ToBytes(header),
                                                queued ? &addresses : nullptr);

   if ( m_Envelope->remail )
      fs_give((void **)&m_Envelope->remail);
   m_Envelope->remail = SendCC_CopyBytes(remail);

   if ( queued )
   {
      SetAddresses(DecodeHeader(addresses.to), DecodeHeader(addresses.cc),
                   DecodeHeader(addresses.bcc));
      SetFrom(DecodeHeader(addresses.from));
      m_queuedMessageId = addresses.messageId;
   }

   // The body as it was stored, marked 7bit so that nothing re-encodes it; it is
   // written as it is, with a line end added only when its last line has none.
   std::string text = SendCC_ToBytes(message->FetchText());
   // a message made from text gives its header in its text too: it goes out
   // once, as the header above
   const std::string head = SendCC_ToBytes(header);
   if ( !message->GetFolder() && !head.empty() && text.compare(0, head.size(), head) == 0 )
   {
      size_t from = head.size();
      if ( text.compare(from, 2, "\r\n") == 0 )
         from += 2;
      else if ( text.compare(from, 1, "\n") == 0 )
         from++;
      text.erase(0, from);
   }
   if ( m_Body )
      mail_free_body_part(&m_Body);
   m_Body = mail_newbody_part();
   BODY *body = &m_Body->body;
   body->type = TYPETEXT;
   body->encoding = ENC7BIT;
   body->subtype = cpystr("PLAIN");
   body->contents.text.data = (unsigned char *)SendCC_CopyBytes(text);
   body->contents.text.size = text.size();
}
