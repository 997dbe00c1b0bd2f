// Message: what the base class answers from the other operations.
#include "Message.h"

#include "Address.h"
#include "MailFolder.h"
#include "MimeDecode.h"

namespace
{

// what the shortcuts hand out for a part that does not exist
const MessageParameterList& NoParameters()
{
   static const MessageParameterList s_empty;
   return s_empty;
}

bool IsNumbered(const MimePart *part)
{
   return part->GetType().GetPrimary() != MimeType::MULTIPART;
}

} // anonymous namespace

MsgStatus AnalyzeStatus(int status)
{
   MsgStatus result;
   result.recent = (status & MailFolder::MSG_STAT_RECENT) != 0;
   result.unread = !(status & MailFolder::MSG_STAT_SEEN);
   result.newmsgs = result.recent && result.unread;
   result.flagged = (status & MailFolder::MSG_STAT_FLAGGED) != 0;
   result.searched = (status & MailFolder::MSG_STAT_SEARCHED) != 0;
   return result;
}

// ----------------------------------------------------------------------------
// headers and addresses
// ----------------------------------------------------------------------------

size_t Message::ExtractAddressesFromHeader(wxArrayString& addresses) const
{
   static const MessageAddressType kinds[] =
   {
      MAT_FROM, MAT_SENDER, MAT_REPLYTO, MAT_RETURNPATH, MAT_TO, MAT_CC, MAT_BCC
   };

   for ( MessageAddressType kind : kinds )
      GetAddresses(kind, addresses);

   return addresses.size();
}

bool Message::GetHeaderLine(const wxString& name, wxString& value,
                            wxFontEncoding *encoding) const
{
   // header names are ASCII; anything else goes through byte for byte
   const wxScopedCharBuffer name8 = name.mb_str(wxConvISO8859_1);
   const char *names[] = { name8.data(), nullptr };

   wxArrayInt encodings;
   const wxArrayString values = GetHeaderLines(names, encoding ? &encodings : nullptr);

   if ( encoding )
      *encoding = encodings.empty() ? wxFONTENCODING_SYSTEM
                                    : static_cast<wxFontEncoding>(encodings[0]);

   value = values.empty() ? wxString() : values[0];

   return !value.empty();
}

bool Message::GetDecodedHeaderLine(const wxString& name, wxString& value) const
{
   if ( !GetHeaderLine(name, value) )
      return false;

   value = DecodeHeader(value);
   return true;
}

wxString Message::GetAddressesString(MessageAddressType type) const
{
   AddressList *list = GetAddressList(type);
   if ( !list )
      return wxString();

   const wxString addresses = list->GetAddresses();
   list->DecRef();

   return addresses;
}

size_t Message::GetAllHeaders(wxArrayString *names, wxArrayString *values) const
{
   return GetHeaderIterator().GetAll(names, values);
}

// ----------------------------------------------------------------------------
// part numbers
// ----------------------------------------------------------------------------

const MimePart *Message::NextMimePart(const MimePart *part)
{
   if ( const MimePart *nested = part->GetNested() )
      return nested;

   for ( ; part; part = part->GetParent() )
   {
      if ( const MimePart *next = part->GetNext() )
         return next;
   }

   return nullptr;
}

int Message::CountMimeParts(const MimePart *top)
{
   int count = 0;
   for ( const MimePart *part = top; part; part = NextMimePart(part) )
   {
      if ( IsNumbered(part) )
         count++;
   }

   return count;
}

const MimePart *Message::FindMimePart(const MimePart *top, int n)
{
   if ( n < 0 )
      return nullptr;

   for ( const MimePart *part = top; part; part = NextMimePart(part) )
   {
      if ( IsNumbered(part) && n-- == 0 )
         return part;
   }

   return nullptr;
}

const MimePart *Message::GetNumberedPart(int n) const
{
   wxCHECK_MSG( n >= 0 && n < CountParts(), nullptr, "invalid part number" );

   return FindMimePart(GetTopMimePart(), n);
}

// ----------------------------------------------------------------------------
// part shortcuts
// ----------------------------------------------------------------------------

const void *Message::GetPartContent(int n, unsigned long *len) const
{
   const MimePart *part = GetMimePart(n);
   return part ? part->GetContent(len) : nullptr;
}

MimeType::Primary Message::GetPartType(int n) const
{
   const MimePart *part = GetMimePart(n);
   return part ? part->GetType().GetPrimary() : MimeType::INVALID;
}

wxString Message::GetPartMimeType(int n) const
{
   const MimePart *part = GetMimePart(n);
   return part ? part->GetType().GetFull() : wxString();
}

const MessageParameterList& Message::GetParameters(int n) const
{
   const MimePart *part = GetMimePart(n);
   return part ? part->GetParameters() : NoParameters();
}

const MessageParameterList& Message::GetDisposition(int n, wxString *type) const
{
   const MimePart *part = GetMimePart(n);
   if ( !part )
   {
      if ( type )
         type->clear();
      return NoParameters();
   }

   if ( type )
      *type = part->GetDisposition();

   return part->GetDispositionParameters();
}

wxFontEncoding Message::GetTextPartEncoding(int n) const
{
   const MimePart *part = GetMimePart(n);
   return part ? part->GetTextEncoding() : wxFONTENCODING_SYSTEM;
}

MimeXferEncoding Message::GetPartTransferEncoding(int n) const
{
   const MimePart *part = GetMimePart(n);
   return part ? part->GetTransferEncoding() : MIME_ENC_INVALID;
}

unsigned long Message::GetPartSize(int n, bool naturalUnits) const
{
   const MimePart *part = GetMimePart(n);
   if ( !part )
      return 0;

   if ( naturalUnits && part->GetType().IsText() )
      return part->GetNumberOfLines();

   return part->GetSize();
}

wxString Message::GetPartDesc(int n) const
{
   const MimePart *part = GetMimePart(n);
   return part ? part->GetDescription() : wxString();
}

wxString Message::GetPartSpec(int n) const
{
   const MimePart *part = GetMimePart(n);
   return part ? part->GetPartSpec() : wxString();
}

bool Message::IsBodyPart(int n) const
{
   const MimePart *part = n == 0 ? GetMimePart(n) : nullptr;
   return part && !part->IsAttachment();
}
