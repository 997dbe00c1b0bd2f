// The outgoing message: creation from the profile, the setters, the custom headers
// and the MIME parts.
#include "SendMessage.h"

#include "Address.h"
#include "Message.h"
#include "MimeDecode.h"
#include "Options.h"
#include "PasswordBinding.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "strutil.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstring>

#include "AddressCC.h"
#include "mail/cclient/SendMessageCC.h"

namespace
{

// c-client's marks for an address it could not parse
const char HOST_SYNTAX_ERROR[] = ".SYNTAX-ERROR.";
// c-client stores this as the host when nothing usable follows the "@", as in "joe@"; the mailbox
// is still filled in, so ParseAddresses can name the culprit.
const char HOST_MISSING[] = ".MISSING-HOST-NAME.";

// c-client's address parser recurses for nested comments with a large frame each
const int MAX_COMMENT_DEPTH = 50;
// Measured on the UTF-8 form, not in characters: a text of more than 131072 bytes is refused whole
// by ParseAddresses and never reaches the parser.
const size_t MAX_ADDRESS_BYTES = 128 * 1024;

// the longest line a 7bit part may have
const size_t MAX_7BIT_LINE = 800;

// an address we can't send to: the parser's marks, or no host to deliver to
bool IsErroneous(const ADDRESS *a)
{
   // The parser's own error flag comes first, as a marked entry counts as bad whatever its host
   // and mailbox hold.
   if ( a->error )
      return true;
   // group start (mailbox, no host) and end (neither) are fine
   if ( !a->host )
      return false;
   // "@" is the default host that ParseAddresses passes when none is configured, so a bare "joe"
   // ends up here as undeliverable. A host without a mailbox is refused too.
   return strcmp(a->host, HOST_SYNTAX_ERROR) == 0 ||
          strcmp(a->host, HOST_MISSING) == 0 || strcmp(a->host, "@") == 0 ||
          !a->mailbox || !*a->mailbox;
}

// Finds the deepest nesting of parentheses outside quoted strings, so that ParseAddresses can
// refuse a text before c-client recurses into it. It works in a plain loop, so deep input costs no
// stack here. For example, a (b (c) d) gives 2, and unclosed parentheses count as well.
int CommentDepth(const wxString& text)
{
   int depth = 0, deepest = 0;
   // A quote only opens a string outside comments. Within a comment it is an ordinary character,
   // so (it" (x)) still counts as 2; treating it as an opening quote would hide the inner level.
   bool quoted = false;
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUniChar c = *i;
      if ( c == '\\' )
      {
         // A backslash makes the next character literal, so \( opens nothing. When the backslash
         // is the last character the loop has to stop here, as the loop's own increment would step
         // past the end.
         if ( ++i == text.end() )
            break;
      }
      else if ( quoted )
      {
         if ( c == '"' )
            quoted = false;
      }
      else if ( c == '"' && depth == 0 )
         quoted = true;
      else if ( c == '(' )
      {
         if ( ++depth > deepest )
            deepest = depth;
      }
      else if ( c == ')' && depth > 0 )
         depth--;
   }
   return deepest;
}

// The content made 7-bit with CR LF line ends, or false (content untouched) when
// it has a NUL, an 8-bit byte or a line longer than we may send as 7bit.
bool MakeTextSevenBit(unsigned char **data, unsigned long *len)
{
   // No content at all counts as 7-bit.
   if ( !*data )
      return true;

   const unsigned char *p = *data;
   size_t line = 0;
   for ( unsigned long i = 0; i < *len; i++ )
   {
      const unsigned char c = p[i];
      if ( c == 0 || c >= 128 )
         return false;
      // CR and LF each end a line here, since the conversion below turns bare ones into CR LF too.
      // A line of 800 characters passes, the 801st fails.
      if ( c == '\r' || c == '\n' )
         line = 0;
      else if ( ++line > MAX_7BIT_LINE )
         return false;
   }

   // Only done once all bytes have passed, which keeps the promise that a refused content is
   // untouched. It may replace the buffer and raise *len, so p must not be used after it.
   SendCC_MakeCRLF(data, len);
   return true;
}

// Whether bytes can go out 7bit unchanged: ASCII without NUL, every line end
// already CR LF and no line longer than we may send as 7bit.
bool CanGoAsTheyStand(const unsigned char *p, unsigned long len)
{
   size_t line = 0;
   for ( unsigned long i = 0; i < len; i++ )
   {
      const unsigned char c = p[i];
      if ( c == 0 || c >= 128 )
         return false;
      if ( c == '\r' )
      {
         // A CR must be followed by LF within the content; a CR as the last byte fails as well.
         if ( i + 1 >= len || p[i + 1] != '\n' )
            return false;
         // Steps over the LF of the pair, which the next round would otherwise take for a bare
         // one.
         i++;
         line = 0;
      }
      else if ( c == '\n' )
         return false;
      else if ( ++line > MAX_7BIT_LINE )
         return false;
   }
   // Empty content gets here too and can go as it is.
   return true;
}

// Builds one unlinked parameter; the caller chains it into a list that c-client frees with the
// body. The name is forced to ASCII, while the value goes through EncodeHeader and so may hold
// other characters. A failed encoding gives an empty value, not a null one.
PARAMETER *NewParameter(const wxString& name, const wxString& value)
{
   PARAMETER *par = mail_newbody_parameter();
   par->attribute = SendCC_CopyBytes(SendCC_To7Bit(name));
   const wxCharBuffer encoded = EncodeHeader(value);
   par->value = cpystr(encoded.data() ? encoded.data() : "");
   return par;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF).
bool IsUtf8(const unsigned char *p, unsigned long size)
{
   for ( unsigned long i = 0; i < size; )
   {
      const unsigned char c = p[i];
      int more;
      // The smallest code point that needs this many bytes. A smaller result is an overlong form:
      // C0 80 decodes to 0, which is below 0x80, and is rejected.
      unsigned long min;
      if ( c < 0x80 ) { i++; continue; }
      else if ( (c & 0xe0) == 0xc0 ) { more = 1; min = 0x80; }
      else if ( (c & 0xf0) == 0xe0 ) { more = 2; min = 0x800; }
      else if ( (c & 0xf8) == 0xf0 ) { more = 3; min = 0x10000; }
      else return false;
      // The sequence must fit in what is left. Subtracting from size, which i never exceeds,
      // avoids the overflow that adding to i could bring.
      if ( size - i <= static_cast<unsigned long>(more) )
         return false;
      // Keeps the payload bits of the lead byte: five, four or three of them for one, two or three
      // following bytes. For C3 A9 this gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
      unsigned long cp = c & (0x3f >> more);
      for ( int k = 1; k <= more; k++ )
      {
         if ( (p[i + k] & 0xc0) != 0x80 )
            return false;
         cp = (cp << 6) | (p[i + k] & 0x3f);
      }
      if ( cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) )
         return false;
      i += more + 1;
   }
   return true;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// header names
// ----------------------------------------------------------------------------

bool SendCC_IsAddressHeader(const wxString& upper)
{
   return upper == "FROM" || upper == "TO" || upper == "CC" || upper == "BCC";
}

// The comparison is exact, so the caller must pass the name in upper case; "Message-Id" would
// count as modifiable.
bool SendCC_IsModifiableHeader(const wxString& upper)
{
   return upper != "MIME-VERSION" && upper != "CONTENT-TYPE" &&
          upper != "CONTENT-DISPOSITION" && upper != "CONTENT-TRANSFER-ENCODING" &&
          upper != "MESSAGE-ID";
}

// ----------------------------------------------------------------------------
// bytes
// ----------------------------------------------------------------------------

wxString SendCC_FromBytes(const char *data, size_t len)
{
   // ISO 8859-1 maps each byte to the character of the same number, so no byte value fails to
   // convert and SendCC_ToBytes gets the same bytes back.
   return data ? wxString(data, wxConvISO8859_1, len) : wxString();
}

// The reverse of SendCC_FromBytes: characters up to 255 become the byte of that number and
// anything above becomes "_". NUL is kept, unlike in SendCC_To7Bit.
std::string SendCC_ToBytes(const wxString& text)
{
   std::string out;
   out.reserve(text.length());
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUniChar::value_type c = (*i).GetValue();
      out += c < 256 ? char(c) : '_';
   }
   return out;
}

// Turns every bare CR and bare LF into CR LF and leaves existing pairs alone. The result tells
// whether the buffer was replaced, not whether the call succeeded. For example, the 4 bytes a CR b
// LF become the 6 bytes a CR LF b CR LF.
bool SendCC_MakeCRLF(unsigned char **data, unsigned long *len)
{
   const unsigned char *p = *data;
   if ( !p )
      return false;

   // most texts are right already: no copy for them
   bool bare = false;
   for ( unsigned long i = 0; i < *len && !bare; i++ )
   {
      if ( p[i] == '\r' )
      {
         if ( i + 1 < *len && p[i + 1] == '\n' )
            i++;
         else
            bare = true;
      }
      else if ( p[i] == '\n' )
         bare = true;
   }
   if ( !bare )
      return false;

   std::string out;
   // Room for one added byte in 16 is a guess that saves reallocations; the string still grows
   // when there are more line ends.
   out.reserve(*len + *len / 16 + 2);
   for ( unsigned long i = 0; i < *len; i++ )
   {
      const unsigned char c = p[i];
      if ( c == '\r' )
      {
         out += "\r\n";
         // Swallows the LF of an existing pair, which would otherwise yield a second line end.
         if ( i + 1 < *len && p[i + 1] == '\n' )
            i++;
      }
      else if ( c == '\n' )
         out += "\r\n";
      else
         out += char(c);
   }

   // The old buffer is released here, so it must have come from fs_get, and p dangles from now on.
   // The new length leaves out the terminating NUL.
   fs_give((void **)data);
   *data = (unsigned char *)SendCC_CopyBytes(out);
   *len = out.size();
   return true;
}

// Copies into memory from fs_get, because c-client releases the fields of its structures with
// fs_give. Unlike cpystr it keeps embedded NULs; the added terminator is not part of the size.
char *SendCC_CopyBytes(const std::string& s)
{
   char *p = (char *)fs_get(s.size() + 1);
   memcpy(p, s.data(), s.size());
   p[s.size()] = '\0';
   return p;
}

// Makes text fit for a raw header field: a non-ASCII character becomes "_", and the text is cut at
// the first NUL, as the C strings of c-client would end there anyway.
std::string SendCC_To7Bit(const wxString& text)
{
   std::string out;
   out.reserve(text.length());
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUniChar::value_type c = (*i).GetValue();
      if ( c == 0 )
         break;
      out += c < 128 ? char(c) : '_';
   }
   return out;
}

// ----------------------------------------------------------------------------
// creation
// ----------------------------------------------------------------------------

SendMessage *SendMessage::Create(Profile *profile, Protocol protocol, wxFrame *frame)
{
   return new SendMessageCC(profile, protocol, frame);
}

// Loads from the profile what sending needs: server, login, TLS settings, sender, default host,
// outbox and copy folders. Without a given profile the application's is used. With an original
// message it stops before the defaults for a new one, so reply address, sender, face and charset
// stay unset here.
SendMessageCC::SendMessageCC(Profile *profile, Protocol protocol, wxFrame *frame,
                             const Message *message)
   : m_Envelope(mail_newenvelope()),
     m_Body(NIL),
     m_profile(profile ? profile : (zApp ? zApp->GetProfile() : nullptr)),
     m_UseSSLForSMTP(0), m_UseSSLForNNTP(0),
     m_UseSSLUnsignedForSMTP(false), m_UseSSLUnsignedForNNTP(false),
     m_wasBuilt(false), m_builtForStorage(false), m_buildResult(false), m_signed(false),
     m_encHeaders(wxFONTENCODING_SYSTEM),
     m_Protocol(protocol),
     m_cloneOfExisting(false),
     m_keepDate(false),
     m_frame(frame),
     m_sign(false),
     m_mailDebug(false),
     m_mail8Bit(false),
     m_hasTypedPassword(false)
{
   SafeIncRef(m_profile);

   // by default a copy of an article is posted again, everything else mailed
   if ( m_Protocol == Prot_Default && message )
   {
      wxString groups;
      if ( message->GetHeaderLine("Newsgroups", groups) )
         m_Protocol = Prot_NNTP;
   }
   // Whatever is not news by now, the default protocol included, becomes SMTP, so later code has
   // just two cases to tell apart.
   if ( m_Protocol != Prot_NNTP )
      m_Protocol = Prot_SMTP;

   // With no profile at all the object keeps its empty envelope and the initial values, and the
   // destructor can still run on it.
   const Profile *p = m_profile;
   wxCHECK_RET( p, "SendMessageCC without a profile" );

   if ( m_Protocol == Prot_NNTP )
   {
      m_ServerHost = GetOptionValue(p, ZOPT_NewsHost).GetText();
      m_UserName = GetOptionValue(p, ZOPT_NewsHostLogin).GetText();
      m_Password = ReadBoundPassword(m_profile, GetOptionName(ZOPT_NewsHostPw),
                                     SendPasswordPeer(p, true), &m_passwordWithheld);
      m_UseSSLForNNTP = (int)GetNumericOptionValue(p, ZOPT_NewsHostSSL);
      m_UseSSLUnsignedForNNTP = GetNumericOptionValue(p, ZOPT_NewsHostSSLUnsigned) != 0;
   }
   else
   {
      m_ServerHost = GetOptionValue(p, ZOPT_MailHost).GetText();
      m_UserName = GetOptionValue(p, ZOPT_MailHostLogin).GetText();
      m_Password = ReadBoundPassword(m_profile, GetOptionName(ZOPT_MailHostPw),
                                     SendPasswordPeer(p, false), &m_passwordWithheld);
      m_UseSSLForSMTP = (int)GetNumericOptionValue(p, ZOPT_MailHostSSL);
      m_UseSSLUnsignedForSMTP = GetNumericOptionValue(p, ZOPT_MailHostSSLUnsigned) != 0;
   }

   m_From = Address::GetSenderAddress(p);

   // The host for addresses written without one: first this profile's, then the application's, and
   // last the machine's own full name.
   m_DefaultHost = GetOptionValue(p, ZOPT_HostName).GetText();
   if ( m_DefaultHost.empty() && zApp && zApp->GetProfile() )
      m_DefaultHost = GetOptionValue(zApp->GetProfile(), ZOPT_HostName).GetText();
   if ( m_DefaultHost.empty() )
      m_DefaultHost = wxGetFullHostName();

   if ( GetNumericOptionValue(p, ZOPT_UseOutBox) )
      m_OutboxName = GetOptionValue(p, ZOPT_OutBoxName).GetText();

   // an empty "SentMailFolder" means no copy, not a copy into the root folder
   if ( GetNumericOptionValue(p, ZOPT_KeepCopies) )
   {
      const wxString sent = GetOptionValue(p, ZOPT_SentMailFolder).GetText();
      if ( !sent.empty() )
         m_FccList.Add(sent);
   }

   // the defaults of a new message; a copy takes what it has from the original
   if ( message )
      return;

   m_ReplyTo = GetOptionValue(p, ZOPT_ReplyAddress).GetText();
   if ( GetNumericOptionValue(p, ZOPT_GuessSender) )
   {
      // The login serves as sender only when it differs from the From address; a Sender equal to
      // From would add nothing.
      m_Sender = GetOptionValue(p, ZOPT_MailHostLogin).GetText();
      m_Sender.Trim(true).Trim(false);
      if ( !m_Sender.empty() && Address::Compare(m_Sender, m_From) )
         m_Sender.clear();
   }
   else
   {
      m_Sender = GetOptionValue(p, ZOPT_Sender).GetText();
   }

   if ( GetNumericOptionValue(p, ZOPT_UseXFaces) )
      m_XFaceFile = p->readEntry(GetOptionName(ZOPT_XFace), wxString());

   m_CharSet = GetOptionValue(p, ZOPT_CharSet).GetText();
}

// Releases the envelope with its address lists, the tree of parts and the reference to the profile
// taken in the constructor.
SendMessageCC::~SendMessageCC()
{
   if ( m_Envelope )
   {
      // mail_free_envelope frees the address lists that are still attached, with one recursive
      // call per address. The lists go first, each through a pointer to its field, which must be
      // null afterwards or the addresses would be freed twice.
      FreeAddressChain(&m_Envelope->from);
      FreeAddressChain(&m_Envelope->sender);
      FreeAddressChain(&m_Envelope->to);
      FreeAddressChain(&m_Envelope->cc);
      FreeAddressChain(&m_Envelope->bcc);
      FreeAddressChain(&m_Envelope->return_path);
      mail_free_envelope(&m_Envelope);
   }
   if ( m_Body )
      mail_free_body_part(&m_Body);

   // the typed password leaves no copy behind
   m_typedPassword.assign(m_typedPassword.length(), 'x');
   m_typedPassword.clear();

   SafeDecRef(m_profile);
}

// ----------------------------------------------------------------------------
// setters
// ----------------------------------------------------------------------------

void SendMessageCC::SetSubject(const wxString& subject)
{
   if ( m_Envelope->subject )
      fs_give((void **)&m_Envelope->subject);

   // The subject of a copy is taken as already encoded and is only forced to ASCII; encoding it
   // again would make the encoded words themselves show up as text.
   if ( m_cloneOfExisting )
   {
      m_Envelope->subject = SendCC_CopyBytes(SendCC_To7Bit(subject));
   }
   else
   {
      // A failed encoding gives an empty subject, so the field is not left null.
      const wxCharBuffer encoded = EncodeHeader(subject, m_encHeaders);
      m_Envelope->subject = cpystr(encoded.data() ? encoded.data() : "");
   }
}

// Parses a list of addresses into a new chain that the caller owns. Unusable entries are left out
// and described in bad, which must not be null. The result is NIL when nothing usable was found or
// the text exceeds the limits.
ADDRESS *SendMessageCC::ParseAddresses(const wxString& text, wxArrayString *bad) const
{
   const wxScopedCharBuffer utf8 = text.utf8_str();
   if ( utf8.length() > MAX_ADDRESS_BYTES || CommentDepth(text) > MAX_COMMENT_DEPTH )
   {
      bad->Add(text);
      return NIL;
   }

   // c-client writes into the text while parsing it
   std::vector<char> buf(utf8.data(), utf8.data() + utf8.length());
   // The vector copies the bytes without a terminator, and the parser needs one.
   buf.push_back('\0');
   std::string host = SendCC_To7Bit(m_DefaultHost);
   if ( host.empty() )
      host = "@";

   ADDRESS *adr = NIL;
   rfc822_parse_adrlist(&adr, buf.data(), &host[0]);

   // drop what the parser marked, keeping the others in their order
   ADDRESS *head = NIL, **tail = &head;
   // Each address is detached before it is judged. This matters because mail_free_address also
   // frees whatever hangs on next, which would take the rest of the list along with one bad entry.
   while ( adr )
   {
      ADDRESS *a = adr;
      adr = a->next;
      a->next = NIL;

      if ( IsErroneous(a) )
      {
         wxString what;
         // Names the bad entry as closely as possible: mailbox and host when both are real, the
         // mailbox alone when the host was missing, otherwise the whole text.
         if ( a->mailbox && a->host && strcmp(a->host, HOST_SYNTAX_ERROR) != 0 &&
              strcmp(a->host, HOST_MISSING) != 0 )
            what = wxString::FromUTF8(a->mailbox) + "@" + wxString::FromUTF8(a->host);
         else if ( a->mailbox && strcmp(a->host ? a->host : "", HOST_MISSING) == 0 )
            what = wxString::FromUTF8(a->mailbox);
         else
            what = text;
         bad->Add(what);
         mail_free_address(&a);
         continue;
      }

      if ( a->personal )
      {
         // FromUTF8 gives an empty string for invalid bytes, so a name that comes out empty
         // although it had bytes is read as ISO 8859-1 instead of being lost.
         wxString name = wxString::FromUTF8(a->personal);
         if ( name.empty() && *a->personal )
            name = wxString(a->personal, wxConvISO8859_1);
         const wxCharBuffer encoded = EncodePhrase(name, m_encHeaders);
         fs_give((void **)&a->personal);
         a->personal = cpystr(encoded.data() ? encoded.data() : "");
      }

      *tail = a;
      tail = &a->next;
   }

   return head;
}

// Replaces the whole list of one envelope field, even when no entry was usable. Rejected entries
// are appended to m_badAddresses, which collects them for all fields.
void SendMessageCC::SetAddressField(ADDRESS **field, const wxString& text)
{
   wxArrayString bad;
   ADDRESS *adr = ParseAddresses(text, &bad);
   FreeAddressChain(field);
   *field = adr;

   for ( size_t n = 0; n < bad.size(); n++ )
      m_badAddresses.Add(bad[n]);
}

void SendMessageCC::SetAddresses(const wxString& to, const wxString& cc,
                                 const wxString& bcc)
{
   // An empty text leaves the list of that field as it was; it does not clear it.
   if ( !to.empty() )
      SetAddressField(&m_Envelope->to, to);
   if ( !cc.empty() )
      SetAddressField(&m_Envelope->cc, cc);
   if ( !bcc.empty() )
      SetAddressField(&m_Envelope->bcc, bcc);

   m_Bcc = bcc;
}

void SendMessageCC::SetFrom(const wxString& from, const wxString& replyTo,
                            const wxString& sender)
{
   // Only non-empty values replace what the constructor took from the profile. Nothing is parsed
   // here, the texts are just kept.
   if ( !from.empty() )
      m_From = from;
   if ( !replyTo.empty() )
      m_ReplyTo = replyTo;
   if ( !sender.empty() )
      m_Sender = sender;
}

void SendMessageCC::SetNewsgroups(const wxString& groups)
{
   if ( groups.empty() )
      return;

   if ( m_Envelope->newsgroups )
      fs_give((void **)&m_Envelope->newsgroups);
   m_Envelope->newsgroups = SendCC_CopyBytes(SendCC_To7Bit(groups));
}

// Replaces the copy folders, those from the profile included, by a comma-separated list. It stops
// at the first unknown folder and returns false; the names before it are then already in the list.
bool SendMessageCC::SetFcc(const wxString& folders)
{
   m_FccList.clear();

   const wxArrayString names = strutil_splitArray(folders, ',');
   for ( size_t n = 0; n < names.size(); n++ )
   {
      wxString name = names[n];
      strutil_trimLeft(name);
      if ( name.empty() )
         continue;
      // One leading slash is dropped, so " /Archive" is stored as "Archive".
      if ( name[0] == '/' )
         name.erase(0, 1);

      ZFolder *folder = ZFolder::Get(name);
      if ( !folder )
      {
         CloseSplash();
         wxLogError(_("The folder '%s' specified in the FCC list doesn't exist."), name);
         return false;
      }
      // The folder was only fetched to see whether it exists; the list keeps its name, so the
      // reference is given back at once.
      folder->DecRef();

      m_FccList.Add(name);
   }

   return true;
}

// ----------------------------------------------------------------------------
// custom headers
// ----------------------------------------------------------------------------

int SendMessageCC::FindHeader(const wxString& name) const
{
   // Case is ignored, so "x-foo" finds "X-Foo". The result is an index into m_extraHeaders that
   // holds only until an entry is erased, or -1.
   for ( size_t n = 0; n < m_extraHeaders.size(); n++ )
   {
      if ( m_extraHeaders[n].name.IsSameAs(name, false) )
         return (int)n;
   }
   return -1;
}

// Sets a header rather than adding a second one of the same name. Address headers are ignored
// without a message, the protected MIME and Message-ID headers are refused with an error, and the
// subject is passed on to SetSubject.
void SendMessageCC::AddHeaderEntry(const wxString& name, const wxString& value)
{
   wxString upper = name.Upper();
   strutil_trimLeft(upper);

   if ( SendCC_IsAddressHeader(upper) )
      return;

   if ( !SendCC_IsModifiableHeader(upper) )
   {
      CloseSplash();
      wxLogError(_("The value of the header '%s' cannot be modified."), name);
      return;
   }

   if ( upper == "SUBJECT" )
   {
      SetSubject(value);
      return;
   }

   const int n = FindHeader(upper);
   if ( n != -1 )
   {
      // The entry keeps its place and the spelling of its name. The raw mark is cleared because
      // the value is now a new one.
      m_extraHeaders[n].value = value;
      m_extraHeaders[n].raw = false;
   }
   else
      m_extraHeaders.push_back({ name, value, false });
}

// The header must exist, so callers check with HasHeaderEntry first; otherwise nothing is removed
// and a debug build asserts.
void SendMessageCC::RemoveHeaderEntry(const wxString& name)
{
   const int n = FindHeader(name);
   wxCHECK_RET( n != -1, "RemoveHeaderEntry(): no such header" );

   m_extraHeaders.erase(m_extraHeaders.begin() + n);
}

bool SendMessageCC::HasHeaderEntry(const wxString& name) const
{
   return FindHeader(name) != -1;
}

// A missing header and one with an empty value both give an empty string; HasHeaderEntry tells
// them apart.
wxString SendMessageCC::GetHeaderEntry(const wxString& name) const
{
   const int n = FindHeader(name);
   return n == -1 ? wxString() : m_extraHeaders[n].value;
}

// ----------------------------------------------------------------------------
// MIME parts
// ----------------------------------------------------------------------------

void SendMessageCC::AddPart(MimeType::Primary type, const void *data, size_t length,
                            const wxString& subtypeGiven, const wxString& disposition,
                            const MessageParameterList *dispositionParams,
                            const MessageParameterList *params,
                            wxFontEncoding encoding)
{
   // The copy comes from fs_get because the part will own it and c-client frees it. The extra byte
   // holds a terminator, which also makes the allocation valid for a length of 0.
   unsigned char *content = (unsigned char *)fs_get(length + 1);
   if ( length )
      memcpy(content, data, length);
   content[length] = '\0';
   unsigned long size = length;

   wxString subtype = subtypeGiven;
   if ( subtype.empty() )
   {
      switch ( type )
      {
         case MimeType::TEXT:
            subtype = "PLAIN";
            break;

         case MimeType::APPLICATION:
            subtype = "OCTET-STREAM";
            break;

         default:
            CloseSplash();
            wxLogError(_("MIME type specified without subtype and\n"
                         "no default subtype for this type."));
            subtype = "UNKNOWN";
      }
   }

   // placement: the first part is the body, a second makes it a multipart
   PART *part = mail_newbody_part();
   if ( !m_Body )
   {
      m_Body = part;
   }
   else if ( m_Body->body.type != TYPEMULTIPART )
   {
      // The former single body moves down as the first child of a new multipart/mixed, with the
      // new part as its sibling. From the third part on, the branch below appends to the end of
      // that list.
      PART *top = mail_newbody_part();
      top->body.type = TYPEMULTIPART;
      top->body.subtype = cpystr("MIXED");
      top->body.nested.part = m_Body;
      m_Body->next = part;
      m_Body = top;
   }
   else
   {
      PART *last = m_Body->body.nested.part;
      while ( last && last->next )
         last = last->next;
      if ( last )
         last->next = part;
      else
         m_Body->body.nested.part = part;
   }

   BODY *body = &part->body;
   // The cast relies on MimeType's primary types having the same numbers as c-client's TYPE
   // constants, as the switch below does too.
   body->type = (unsigned short)type;
   body->subtype = SendCC_CopyBytes(SendCC_To7Bit(subtype.Upper()));

   switch ( (int)type )
   {
      case TYPETEXT:
         if ( MakeTextSevenBit(&content, &size) )
         {
            body->encoding = ENC7BIT;
         }
         else
         {
            // When c-client encodes for a 7-bit path, ENC8BIT becomes quoted-printable and
            // ENCBINARY becomes base64. Charsets marked "Q" or without a mark thus stay mostly
            // readable; the others get base64, unless the profile lets SMTP mail go as 8-bit.
            const char kind = GetEncodedWordType(encoding);
            if ( kind == 0 || kind == 'Q' )
               body->encoding = ENC8BIT;
            else if ( m_Protocol == Prot_SMTP &&
                      GetNumericOptionValue(m_profile, ZOPT_Mail8Bit) )
               body->encoding = ENC8BIT;
            else
               body->encoding = ENCBINARY;
         }
         break;

      case TYPEMESSAGE:
         body->encoding = ENC7BIT;
         body->nested.msg = mail_newmsg();
         break;

      default:
         // the bytes of a file must arrive as they are: sent as they stand
         // only where nothing on the way would change them, else base64
         body->encoding = CanGoAsTheyStand(content, size) ? ENC7BIT : ENCBINARY;
   }

   // Set only now, because the conversion of a text may have replaced both buffer and size. From
   // here on the part owns the content.
   body->contents.text.data = content;
   body->contents.text.size = size;

   // the parameters come out in reverse order
   bool hasCharset = false;
   if ( params )
   {
      for ( const MessageParameter& mp : *params )
      {
         if ( mp.name.Lower() == "charset" )
         {
            if ( hasCharset )
               wxLogDebug("Multiple CHARSET parameters!");
            // A charset given by the caller wins: no other is added below.
            hasCharset = true;
         }

         PARAMETER *par = NewParameter(mp.name, mp.value);
         // Each one is put in front of the list, so a then b is stored as b, a, and the charset
         // added below comes first of all.
         par->next = body->parameter;
         body->parameter = par;
      }
   }

   // Plain ASCII is labelled as such whatever encoding was asked for. Otherwise the label must
   // follow the bytes, or the reader would decode them wrongly.
   if ( type == MimeType::TEXT && !hasCharset )
   {
      wxString charset;
      if ( body->encoding == ENC7BIT )
      {
         charset = "US-ASCII";
      }
      else if ( encoding == wxFONTENCODING_SYSTEM )
      {
         // bytes of a file: named by what they are, not by the body's charset
         charset = IsUtf8(content, size) ? wxString("UTF-8")
                                         : GetOptionValue(m_profile, ZOPT_CharSet).GetText();
      }
      else
      {
         // A known encoding also becomes the message's m_CharSet, which then serves as the
         // fallback for a later text part whose encoding has no charset name.
         charset = GetCharsetForEncoding(encoding);
         if ( charset.empty() )
            charset = m_CharSet;
         else
            m_CharSet = charset;
      }

      if ( !charset.empty() )
      {
         PARAMETER *par = mail_newbody_parameter();
         par->attribute = cpystr("CHARSET");
         par->value = SendCC_CopyBytes(SendCC_To7Bit(charset));
         par->next = body->parameter;
         body->parameter = par;
      }
   }

   if ( !disposition.empty() )
   {
      body->disposition.type = SendCC_CopyBytes(SendCC_To7Bit(disposition));

      if ( dispositionParams )
      {
         // Following the tail pointer keeps these parameters in the order given, unlike those of
         // the body above.
         PARAMETER **tail = &body->disposition.parameter;
         for ( const MessageParameter& mp : *dispositionParams )
         {
            *tail = NewParameter(mp.name, mp.value);
            tail = &(*tail)->next;
         }
      }
   }
}
