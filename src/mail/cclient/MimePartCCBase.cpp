// MimePartCCBase: what a MIME part answers from its c-client body record.
#include "MimePartCC.h"

#include "MimeDecode.h"

#include <string>

#include <wx/fontmap.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <cstring>

// after the toolkit: c-client's macros (T, NIL, ERROR...) clash with its headers
#include <c-client/c-client.h>

namespace
{

// A null pointer, which c-client uses for an absent field, gives an empty string. ISO 8859-1 maps
// each byte to one character, so this conversion cannot fail on odd bytes.
wxString Latin1(const char *s)
{
   return s ? wxString(s, wxConvISO8859_1) : wxString();
}

// parameters come in the system's charset; bytes that are not valid there are
// kept one per character rather than lost
wxString FromSystem(const char *s)
{
   if ( !s || !*s )
      return wxString();

   // wxString comes out empty when the bytes are not valid in the charset. As the input is known
   // not to be empty here, an empty result can only mean a failed conversion.
   wxString text(s, wxConvLibc);
   return text.empty() ? Latin1(s) : text;
}

void BuildList(const PARAMETER *par, MessageParameterList& list)
{
   for ( ; par; par = par->next )
   {
      MessageParameter p;
      p.name = FromSystem(par->attribute);
      p.value = FromSystem(par->value);
      list.push_back(p);
   }
}

// Names compare without regard to case and the first match wins, so a repeated parameter is
// ignored. An absent parameter and an empty one both give an empty string.
wxString FindParam(const MessageParameterList& list, const wxString& name)
{
   for ( const MessageParameter& p : list )
   {
      if ( p.name.CmpNoCase(name) == 0 )
         return DecodeHeader(p.value);
   }

   return wxString();
}

// Line breaks count as base64 because the encoded text is wrapped. The padding sign is left out on
// purpose: it ends the data, and ScanBase64 handles it.
bool IsBase64Char(unsigned char c)
{
   return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
          (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '\r' || c == '\n';
}

// how much of a whole-message base64 body is base64: a mailing list may have
// added a plain trailer behind it
size_t ScanBase64(const unsigned char *data, size_t len)
{
   // For "QUJD", CR LF, "QQ==", CR LF and then "-- ", the loop stops at 8, the padding takes it to
   // 10 and the line end to 12, so the trailer starts at offset 12.
   size_t i = 0;
   while ( i < len && IsBase64Char(data[i]) )
      i++;

   if ( i < len && data[i] == '=' )
   {
      i++;
      if ( i < len && data[i] == '=' )
         i++;
      if ( i + 1 < len && data[i] == '\r' && data[i + 1] == '\n' )
         i += 2;
   }

   return i;
}

// The result is empty when the encoding has no converter or when the data is not valid in it.
// GetTextEncoding relies on this to test whether a declared charset fits.
wxString ConvertText(const char *data, size_t len, wxFontEncoding enc)
{
   if ( enc == wxFONTENCODING_ISO8859_1 )
      return wxString(data, wxConvISO8859_1, len);

   wxCSConv conv(enc);
   if ( !conv.IsOk() )
      return wxString();

   return wxString(data, conv, len);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// construction
// ----------------------------------------------------------------------------

MimePartCCBase::MimePartCCBase() { }

MimePartCCBase::MimePartCCBase(BODY *body, MimePartCCBase *parent, size_t n)
{
   Create(body, parent, n);
}

// Works out the section number from the parent's, so the parent must have been set up first. The
// body record is only pointed to, and the destructor does not free it.
void MimePartCCBase::Create(BODY *body, MimePartCCBase *parent, size_t n)
{
   m_body = body;
   m_parent = parent;
   m_spec.clear();

   // the multipart level inside a message part is skipped, as in IMAP section
   // numbers: the parts of the body of message part "2" are "2.1", "2.2"...
   if ( parent && parent->m_parent )
   {
      // With message part "2", the multipart directly in it has the parent "2" and becomes "2.1".
      // That multipart's second child finds a message as its grandparent, takes the prefix "2"
      // instead of "2.1", and becomes "2.2".
      wxString prefix;
      if ( parent->m_body && parent->m_body->type == TYPEMULTIPART )
      {
         const MimePartCCBase *grand = parent->m_parent;
         if ( grand->m_parent && grand->m_body && grand->m_body->type == TYPEMESSAGE )
            prefix = grand->m_spec;
      }

      // The ordinary case: the children of a multipart "3" are "3.1", "3.2" and so on. Children of
      // the top part skip this whole block and are numbered plainly "1", "2".
      if ( prefix.empty() )
         prefix = parent->m_spec;

      m_spec << prefix << '.';
   }

   m_spec << n;
}

MimePartCCBase::~MimePartCCBase()
{
   // siblings one after the other: a multipart may have a great many parts,
   // and deleting them through each other would nest as deep
   MimePartCCBase *next = m_next;
   // Each sibling is unlinked before it is deleted, so its own destructor finds no chain to
   // follow. Recursion then goes only as deep as the parts are nested.
   m_next = nullptr;
   while ( next )
   {
      MimePartCCBase *after = next->m_next;
      next->m_next = nullptr;
      delete next;
      next = after;
   }

   delete m_nested;

   // Only decoded content is owned. It was allocated by c-client's allocator, so it has to go back
   // through fs_give and not through delete or free.
   if ( m_ownsContent )
   {
      void *content = const_cast<void *>(m_content);
      fs_give(&content);
   }
}

size_t MimePartCCBase::GetDepth() const
{
   size_t depth = 0;
   for ( const MimePartCCBase *p = m_parent; p; p = p->m_parent )
      depth++;
   return depth;
}

// ----------------------------------------------------------------------------
// what the body record tells
// ----------------------------------------------------------------------------

MimeType MimePartCCBase::GetType() const
{
   if ( !m_body )
      return MimeType();

   // The cast relies on MimeType::Primary having the same order as c-client's type codes. A code
   // beyond TYPEMAX becomes INVALID.
   const unsigned type = m_body->type;
   return MimeType(type <= TYPEMAX ? static_cast<MimeType::Primary>(type)
                                   : MimeType::INVALID,
                   Latin1(m_body->subtype));
}

wxString MimePartCCBase::GetDescription() const
{
   return m_body ? DecodeHeader(Latin1(m_body->description)) : wxString();
}

wxString MimePartCCBase::GetDisposition() const
{
   return m_body ? Latin1(m_body->disposition.type) : wxString();
}

MimeXferEncoding MimePartCCBase::GetTransferEncoding() const
{
   if ( !m_body )
      return MIME_ENC_INVALID;

   return m_body->encoding <= ENCMAX ? static_cast<MimeXferEncoding>(m_body->encoding)
                                     : MIME_ENC_INVALID;
}

unsigned long MimePartCCBase::GetSize() const
{
   return m_body ? m_body->size.bytes : 0;
}

unsigned long MimePartCCBase::GetNumberOfLines() const
{
   return m_body ? m_body->size.lines : 0;
}

const MessageParameterList& MimePartCCBase::GetParameters() const
{
   // The list is built on the first call and kept, so the returned reference stays good for later
   // calls. Without a body record it is an empty list.
   if ( !m_parameterList )
   {
      m_parameterList.reset(new MessageParameterList);
      if ( m_body )
         BuildList(m_body->parameter, *m_parameterList);
   }

   return *m_parameterList;
}

const MessageParameterList& MimePartCCBase::GetDispositionParameters() const
{
   if ( !m_dispositionParameterList )
   {
      m_dispositionParameterList.reset(new MessageParameterList);
      if ( m_body )
         BuildList(m_body->disposition.parameter, *m_dispositionParameterList);
   }

   return *m_dispositionParameterList;
}

wxString MimePartCCBase::GetParam(const wxString& name) const
{
   return FindParam(GetParameters(), name);
}

wxString MimePartCCBase::GetDispositionParam(const wxString& name) const
{
   return FindParam(GetDispositionParameters(), name);
}

wxString MimePartCCBase::GetFilename() const
{
   // The disposition's name is preferred, and the content type's parameters serve only as
   // fallbacks, "filename" before "name".
   wxString name = GetDispositionParam("filename");
   if ( name.empty() )
      name = GetParam("filename");
   if ( name.empty() )
      name = GetParam("name");
   return name;
}

// ----------------------------------------------------------------------------
// content
// ----------------------------------------------------------------------------

void *MimePartCCBase::Decode(const unsigned char *raw, unsigned long lenRaw,
                             unsigned long *len, bool quiet) const
{
   // the size the body record gives may be more than what was fetched: never
   // read behind the data
   unsigned long size = GetSize();
   // With 800 bytes fetched, a recorded size of 1000 gives 800 and one of 600 stays 600. A
   // recorded size of 0 means that all the fetched bytes are used.
   if ( size > lenRaw || !size )
      size = lenRaw;

   *len = lenRaw;

   switch ( GetTransferEncoding() )
   {
      case MIME_ENC_BASE64:
      {
         unsigned long lenEncoded = size;
         // Only the top part, which has no parent, is searched for a trailer. A nested part is
         // handed to the decoder whole.
         if ( !m_parent )
            lenEncoded = ScanBase64(raw, size);

         const unsigned long lenTrailer = size - lenEncoded;
         unsigned long lenDecoded = 0;
         // c-client quotes the data after a bad character as a C string: give it
         // a terminated copy so that it never reads past the part
         std::string encoded(reinterpret_cast<const char *>(raw), lenEncoded);
         void *decoded = lenEncoded
            ? rfc822_base64(reinterpret_cast<unsigned char *>(&encoded[0]), lenEncoded,
                            &lenDecoded)
            : nullptr;
         // Nothing to decode and a decoder failure end up here alike. The null result makes
         // GetContent fall back to the raw bytes, with the length set here.
         if ( !decoded )
         {
            if ( !quiet )
               wxLogWarning("%s",
                  "Failed to decode binary message part, message could be corrupted.");
            *len = lenEncoded;
            return nullptr;
         }

         if ( lenTrailer )
         {
            // The decoded data and the plain trailer are joined in one block. If 120 bytes hold
            // 100 of base64 that decode to 72, the trailer is 20 and the result 92 bytes, plus a
            // terminating NUL that the length does not count.
            unsigned char *all =
               static_cast<unsigned char *>(fs_get(lenDecoded + lenTrailer + 1));
            memcpy(all, decoded, lenDecoded);
            memcpy(all + lenDecoded, raw + lenEncoded, lenTrailer);
            all[lenDecoded + lenTrailer] = '\0';
            fs_give(&decoded);
            decoded = all;
            lenDecoded += lenTrailer;
         }

         *len = lenDecoded;
         return decoded;
      }

      case MIME_ENC_QUOTEDPRINTABLE:
      {
         unsigned long lenDecoded = 0;
         std::string encoded(reinterpret_cast<const char *>(raw), size);
         unsigned char *decoded =
            rfc822_qprint(reinterpret_cast<unsigned char *>(&encoded[0]), size,
                          &lenDecoded);
         *len = decoded ? lenDecoded : size;
         return decoded;
      }

      default:
         // Null here means there is nothing to undo: the caller uses the raw data as it is, with
         // the full raw length already stored in *len.
         return nullptr;
   }
}

// Returns either the decoded block, which the part keeps until it is destroyed, or the pointer
// GetRawContent gave. In neither case may the caller free it. Null means no content or empty
// content.
const void *MimePartCCBase::GetContent(unsigned long *len) const
{
   if ( m_ownsContent )
   {
      if ( len )
         *len = m_lenContent;
      return m_content;
   }

   unsigned long lenRaw = 0;
   const unsigned char *raw =
      static_cast<const unsigned char *>(GetRawContent(len ? len : &lenRaw));
   // The length went either to the caller's variable or to the local one, so it is brought
   // together here before the check.
   if ( len )
      lenRaw = *len;
   if ( !raw || !lenRaw )
      return nullptr;

   unsigned long lenContent = 0;
   const void *content = raw;
   if ( void *decoded = Decode(raw, lenRaw, &lenContent, false) )
   {
      // Only a successful decoding is remembered. Raw content is asked for again on the next call,
      // and a failed decoding is tried again.
      m_content = decoded;
      m_lenContent = lenContent;
      m_ownsContent = true;
      content = decoded;
   }

   if ( len )
      *len = lenContent;

   return content;
}

// An exact size needs the data itself, so it is worked out only if the content is already decoded,
// is at hand, or the caller allows a fetch. Otherwise the result is an estimate from the recorded
// size.
unsigned long MimePartCCBase::GetDecodedSize(MimeSizeAccuracy *accuracy, bool fetch) const
{
   const MimeXferEncoding encoding = GetTransferEncoding();
   if ( encoding != MIME_ENC_BASE64 && encoding != MIME_ENC_QUOTEDPRINTABLE )
      return EstimateDecodedSize(encoding, GetSize(), accuracy);

   if ( m_ownsContent )
   {
      m_decodedSize = m_lenContent;
      m_hasDecodedSize = true;
   }
   else if ( !m_hasDecodedSize && (fetch || IsContentAtHand()) )
   {
      unsigned long lenRaw = 0;
      // Peeking instead of calling GetRawContent keeps a mere question about the size from marking
      // the message as seen.
      const unsigned char *raw =
         static_cast<const unsigned char *>(PeekRawContent(&lenRaw));
      if ( raw && lenRaw )
      {
         // counted and dropped: holding every attachment of a message shown
         // decoded would cost far more than decoding again on a save
         unsigned long len = 0;
         void *decoded = Decode(raw, lenRaw, &len, true);
         if ( decoded )
            fs_give(&decoded);
         // Decode sets the length on failure too, so the size then matches the raw bytes
         // GetContent would hand out.
         m_decodedSize = len;
         m_hasDecodedSize = true;
      }
      else if ( !GetSize() )
      {
         // No data for a part recorded as empty is an exact zero. If the record gives a size,
         // nothing is stored, so a later call can try again.
         m_decodedSize = 0;
         m_hasDecodedSize = true;
      }
   }

   if ( !m_hasDecodedSize )
      return EstimateDecodedSize(encoding, GetSize(), accuracy);

   if ( accuracy )
      *accuracy = MIME_SIZE_EXACT;
   return m_decodedSize;
}

wxFontEncoding MimePartCCBase::GetTextEncoding() const
{
   // wxFONTENCODING_SYSTEM stands for "not determined yet". The fallback below replaces that
   // value, so the result stored at the end always stops a second search.
   if ( m_encoding != wxFONTENCODING_SYSTEM )
      return m_encoding;

   wxFontEncoding enc = wxFONTENCODING_SYSTEM;
   const wxString charset = GetParam("charset");
   if ( IsPlainCharsetName(charset) )
      enc = MapCharsetToEncoding(charset, true /* may ask */);

   if ( enc == wxFONTENCODING_SYSTEM || enc == wxFONTENCODING_DEFAULT )
      enc = wxFONTENCODING_ISO8859_1;

   if ( enc == wxFONTENCODING_UTF8 || enc == wxFONTENCODING_UTF7 )
   {
      unsigned long len = 0;
      const char *data = static_cast<const char *>(GetContent(&len));
      // Text that claims to be UTF-8 or UTF-7 but does not convert is shown as ISO 8859-1 instead
      // of coming out empty. This test needs the content, so asking for the encoding may fetch it.
      if ( data && len && ConvertText(data, len, enc).empty() )
         enc = wxFONTENCODING_ISO8859_1;
   }

   m_encoding = enc;
   return enc;
}

wxString MimePartCCBase::GetTextContent() const
{
   unsigned long len = 0;
   const char *data = static_cast<const char *>(GetContent(&len));
   if ( !data || !len )
      return wxString();

   return ConvertText(data, len, GetTextEncoding());
}
