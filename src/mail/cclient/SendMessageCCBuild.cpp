// Building the outgoing message, our header writer under c-client, and writing the
// message to a string, a file or a folder.
#include "SendMessage.h"

#include "MailFolder.h"
#include "MimeDecode.h"
#include "Options.h"
#include "ZFolder.h"
#include "ZModule.h"
#include "ZUI.h"

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <unistd.h>

#include <cstring>
#include <ctime>
#include <mutex>

#include "AddressCC.h"
#include "mail/cclient/SendMessageCC.h"
#include "mail/XFace.h"
#include "modules/crypt/PGPEngine.h"

// c-client renames write(); wxFile has a member of that name
#undef write

namespace
{

// the size of c-client's own transmission buffer, used for our writes too
const size_t HEADER_BUFFER = 16384;

// the longest line a message may have, its CR LF not counted
const size_t MAX_WIRE_LINE = 998;

// ----------------------------------------------------------------------------
// output into memory
// ----------------------------------------------------------------------------

long AppendToString(void *stream, char *string)
{
   static_cast<std::string *>(stream)->append(string);
   return LONGT;
}

// a sink behind c-client's writer, which remembers whether it was the sink
// that stopped the writing
struct SinkOutput
{
   const SendMessage::TextSink& sink;
   bool refused = false;
};

long AppendToSink(void *stream, char *string)
{
   SinkOutput *out = static_cast<SinkOutput *>(stream);
   if ( out->sink(string, strlen(string)) )
      return LONGT;
   out->refused = true;
   return NIL;
}

// an RFC822BUFFER that collects into a string
class StringOutput
{
public:
   explicit StringOutput(size_t size = HEADER_BUFFER) : m_tmp(size + 1)
   {
      m_buf.f = AppendToString;
      m_buf.s = &m_text;
      m_buf.beg = m_buf.cur = m_tmp.data();
      m_buf.end = m_buf.beg + size;
   }

   RFC822BUFFER *Buf() { return &m_buf; }
   std::string& Text() { rfc822_output_flush(&m_buf); return m_text; }

private:
   std::vector<char> m_tmp;
   std::string m_text;
   RFC822BUFFER m_buf;
};

// Passes text on to the writer of an output in pieces that each end with a line
// end, so that no piece starts in the middle of a line: c-client's SMTP and NNTP
// writers double a dot at the start of each piece and after each CR LF within it.
class LineWriter
{
public:
   explicit LineWriter(RFC822BUFFER *out) : m_out(out), m_tmp(HEADER_BUFFER + 1)
   {
      m_buf.f = Collect;
      m_buf.s = this;
      m_buf.beg = m_buf.cur = m_tmp.data();
      m_buf.end = m_buf.beg + HEADER_BUFFER;
   }

   /// For c-client's writers.
   RFC822BUFFER *Buf() { return &m_buf; }

   bool Write(const char *data, size_t len)
   {
      m_pending.append(data, len);
      return ForwardLines();
   }

   /// Everything still held, the last line also when it has no line end.
   bool Finish()
   {
      return rfc822_output_flush(&m_buf) && Forward(m_pending.size());
   }

private:
   static long Collect(void *self, char *text)
   {
      LineWriter *w = static_cast<LineWriter *>(self);
      w->m_pending += text;
      return w->ForwardLines() ? LONGT : NIL;
   }

   bool ForwardLines()
   {
      const size_t eol = m_pending.rfind("\r\n");
      return eol == std::string::npos || Forward(eol + 2);
   }

   bool Forward(size_t len)
   {
      if ( !len )
         return true;
      // the writer may change the text in place while it works
      std::string piece(m_pending, 0, len);
      m_pending.erase(0, len);
      return (*m_out->f)(m_out->s, &piece[0]) != NIL;
   }

   RFC822BUFFER *m_out;
   std::vector<char> m_tmp;
   RFC822BUFFER m_buf;
   std::string m_pending;
};

// 8-bit text can go out as it is only without a NUL and with no line longer than
// the 998 bytes a message line may have
bool CanGoOutUnencoded(const unsigned char *p, unsigned long len)
{
   size_t line = 0;
   for ( unsigned long i = 0; i < len; i++ )
   {
      if ( p[i] == '\0' )
         return false;
      if ( p[i] == '\r' || p[i] == '\n' )
         line = 0;
      else if ( ++line > MAX_WIRE_LINE )
         return false;
   }
   return true;
}

// Text and included messages as every output needs them, whatever their
// encoding: CR LF line ends, the only ones the dot-escaping of SMTP and NNTP and
// the end of the text on the wire are recognised by; and 8-bit text that can't go
// out as it is made quoted-printable here, as it would be for 7-bit output.
void PrepareBodyText(BODY *body)
{
   if ( !body )
      return;

   if ( body->type == TYPEMULTIPART )
   {
      for ( PART *part = body->nested.part; part; part = part->next )
         PrepareBodyText(&part->body);
      return;
   }

   if ( body->type != TYPETEXT && body->type != TYPEMESSAGE )
      return;
   if ( body->encoding != ENC7BIT && body->encoding != ENC8BIT &&
        body->encoding != ENCBINARY )
      return;

   SendCC_MakeCRLF(&body->contents.text.data, &body->contents.text.size);

   if ( body->type == TYPETEXT && body->encoding == ENC8BIT &&
        body->contents.text.data &&
        !CanGoOutUnencoded(body->contents.text.data, body->contents.text.size) )
   {
      unsigned char *raw = body->contents.text.data;
      body->contents.text.data = rfc822_8bit(raw, body->contents.text.size,
                                             &body->contents.text.size);
      fs_give((void **)&raw);
      body->encoding = ENCQUOTEDPRINTABLE;
   }
}

// ----------------------------------------------------------------------------
// the header writer's process-wide state
// ----------------------------------------------------------------------------

std::mutex gs_outputLock;
const std::vector<std::string> *gs_headerNames = nullptr;
const std::vector<std::string> *gs_headerValues = nullptr;
int gs_outputFlags = 0;
void *gs_previousOutput = nullptr;

// the Message-ID state
unsigned long gs_pid = 0;
time_t gs_lastIdTime = 0;
unsigned gs_idCounter = 0;

bool IsValidHeaderName(const wxString& name)
{
   for ( wxString::const_iterator i = name.begin(); i != name.end(); ++i )
   {
      const wxUniChar::value_type c = (*i).GetValue();
      if ( c < 32 || c == 127 || c > 255 )
         return false;
   }
   return true;
}

void SetDateNow(ENVELOPE *env)
{
   char tmp[MAILTMPLEN];
   rfc822_date(tmp);
   if ( env->date )
      fs_give((void **)&env->date);
   env->date = (unsigned char *)cpystr(tmp);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// Message-ID
// ----------------------------------------------------------------------------

wxString BuildMessageId(const char *host)
{
   if ( !gs_pid )
      gs_pid = (unsigned long)getpid();

   const time_t now = time(nullptr);
   if ( gs_lastIdTime && gs_lastIdTime == now )
   {
      gs_idCounter++;
   }
   else
   {
      gs_lastIdTime = now;
      gs_idCounter = 0;
   }

   struct tm local;
   localtime_r(&now, &local);
   char when[32];
   strftime(when, sizeof(when), "%Y%m%d-%H%M%S", &local);

   return wxString::Format("<Zelmarin-%s-%lu-%s.%02u@%s>",
                           ZM_VERSION, gs_pid, when, gs_idCounter,
                           wxString(host, wxConvISO8859_1));
}

// ----------------------------------------------------------------------------
// Rfc822OutputRedirector
// ----------------------------------------------------------------------------

Rfc822OutputRedirector::Rfc822OutputRedirector(const std::vector<std::string> *names,
                                               const std::vector<std::string> *values,
                                               int flags)
{
   gs_outputLock.lock();

   gs_headerNames = names;
   gs_headerValues = values;
   gs_outputFlags = flags;
   gs_previousOutput = mail_parameters(NIL, GET_RFC822OUTPUTFULL, NIL);
   mail_parameters(NIL, SET_RFC822OUTPUTFULL, (void *)FullRfc822Output);
}

Rfc822OutputRedirector::~Rfc822OutputRedirector()
{
   mail_parameters(NIL, SET_RFC822OUTPUTFULL, gs_previousOutput);
   gs_previousOutput = nullptr;
   gs_headerNames = gs_headerValues = nullptr;
   gs_outputFlags = 0;

   gs_outputLock.unlock();
}

long Rfc822OutputRedirector::FullRfc822Output(RFC822BUFFER *buf, ENVELOPE *env,
                                              BODY *body, long ok8)
{
   PrepareBodyText(body);
   if ( ok8 )
      rfc822_encode_body_8bit(env, body);
   else
      rfc822_encode_body_7bit(env, body);

   // The header is assembled in memory, so that a header of any length (a long
   // Bcc list, many custom lines) is written whole and nothing runs past a buffer.
   StringOutput headerOut;
   if ( !rfc822_output_header(headerOut.Buf(), env, body, NIL, NIL) )
      return NIL;
   std::string& header = headerOut.Text();

   // our lines go before the blank line that ends c-client's header
   const size_t len = header.size();
   if ( len > 4 && header[len - 4] == '\r' )
      header.erase(len - 2);
   else
      wxFAIL_MSG( "cclient message header doesn't have terminating blank line?" );

   const long resent = env->remail ? (long)strlen(env->remail) : 0;
   if ( (gs_outputFlags & AddBcc) && env->bcc )
   {
      StringOutput bcc;
      char name[] = "Bcc";
      if ( !rfc822_output_address_line(bcc.Buf(), name, resent, env->bcc, NIL) )
         return NIL;
      header += bcc.Text();
   }

   if ( gs_headerNames && gs_headerValues )
   {
      for ( size_t n = 0; n < gs_headerNames->size(); n++ )
      {
         header += (*gs_headerNames)[n];
         header += ": ";
         header += (*gs_headerValues)[n];
         header += "\r\n";
      }
   }

   header += "\r\n";

   // pending output first, then the header in one piece and the body in whole lines
   LineWriter out(buf);
   if ( !rfc822_output_flush(buf) || !out.Write(header.data(), header.size()) )
      return NIL;

   if ( body && body->type == TYPEMULTIPART )
   {
      // the CR LF c-client adds after each part belongs to the next delimiter
      if ( !rfc822_output_text(out.Buf(), body) )
         return NIL;
   }
   else if ( body && body->contents.text.data && body->contents.text.size )
   {
      // c-client would add a line end after the text's own, giving it one empty
      // line more than it has; the last line must end all the same
      const char *text = (const char *)body->contents.text.data;
      const size_t size = body->contents.text.size;
      if ( !out.Write(text, size) )
         return NIL;
      if ( (size < 2 || text[size - 2] != '\r' || text[size - 1] != '\n') &&
           !out.Write("\r\n", 2) )
         return NIL;
   }

   return out.Finish() ? LONGT : NIL;
}

// ----------------------------------------------------------------------------
// Build
// ----------------------------------------------------------------------------

void SendMessageCC::SetupFromAddresses()
{
   wxArrayString bad;

   FreeAddressChain(&m_Envelope->from);
   m_Envelope->from = ParseAddresses(m_From, &bad);

   FreeAddressChain(&m_Envelope->sender);
   if ( !m_Sender.empty() )
      m_Envelope->sender = ParseAddresses(m_Sender, &bad);

   FreeAddressChain(&m_Envelope->return_path);
   const ADDRESS *origin = m_Sender.empty() ? m_Envelope->from : m_Envelope->sender;
   if ( origin )
   {
      ADDRESS *rp = mail_newaddr();
      rp->mailbox = cpystr(origin->mailbox);
      rp->host = cpystr(origin->host);
      m_Envelope->return_path = rp;
   }

   for ( size_t n = 0; n < bad.size(); n++ )
      wxLogWarning(_("The sender address \"%s\" is invalid and was ignored."), bad[n]);
}

bool SendMessageCC::BuildCustomHeaders()
{
   m_headerNames.clear();
   m_headerValues.clear();

   bool hasReplyTo = false, hasXMailer = false;
   for ( const HeaderEntry& entry : m_extraHeaders )
   {
      if ( !IsValidHeaderName(entry.name) )
      {
         wxLogError(_("Custom header name \"%s\" is invalid, please use only printable "
                      "ASCII characters in the header names."), entry.name);
         return false;
      }

      // a value taken over from a message is already encoded as it must be
      std::string value;
      if ( entry.raw )
      {
         value = SendCC_ToBytes(entry.value);
      }
      else
      {
         const wxCharBuffer encoded = EncodeHeader(entry.value);
         if ( !encoded.data() )
         {
            wxLogError(_("Invalid value \"%s\" for the custom header \"%s\""),
                       entry.value, entry.name);
            return false;
         }
         value = encoded.data();
      }

      if ( entry.name.IsSameAs("Reply-To", false) )
         hasReplyTo = true;
      else if ( entry.name.IsSameAs("X-Mailer", false) )
         hasXMailer = true;

      m_headerNames.push_back(SendCC_ToBytes(entry.name));
      m_headerValues.push_back(value);
   }

   if ( m_cloneOfExisting )
      return true;

   if ( !hasXMailer )
   {
      m_headerNames.push_back("X-Mailer");
      // the system's name only: its kernel version tells strangers which
      // holes the machine may have
      m_headerValues.push_back(SendCC_To7Bit(
         "Zelmarin " "0.68.0 'Tavinia'" ", running under " +
         wxGetOsDescription().BeforeFirst(' ')));
   }

   // the reply address written as an address list: its names encoded, not mangled
   if ( !hasReplyTo && !m_ReplyTo.empty() )
   {
      wxArrayString bad;
      ADDRESS *adr = ParseAddresses(m_ReplyTo, &bad);
      for ( size_t n = 0; n < bad.size(); n++ )
         wxLogWarning(_("The reply address \"%s\" is invalid and was ignored."), bad[n]);
      if ( adr )
      {
         StringOutput out;
         const long ok = rfc822_output_address_list(out.Buf(), adr, 0, NIL);
         FreeAddressChain(&adr);
         if ( ok )
         {
            m_headerNames.push_back("Reply-To");
            m_headerValues.push_back(out.Text());
         }
      }
   }

   if ( FindHeader("X-Face") == -1 && !m_XFaceFile.empty() )
   {
      XFace face;
      if ( face.CreateFromFile(m_XFaceFile) )
      {
         m_headerNames.push_back("X-Face");
         m_headerValues.push_back(SendCC_To7Bit(face.GetHeaderLine()));
      }
   }

   return true;
}

bool SendMessageCC::Build(bool forStorage)
{
   if ( m_wasBuilt )
   {
      if ( forStorage == m_builtForStorage )
         return m_buildResult;

      // a signed body can't go back into the outbox unsigned
      if ( m_signed )
      {
         wxLogError(_("This message has already been signed for sending and can't be "
                      "put into the outbox now."));
         return false;
      }
   }

   m_wasBuilt = true;
   m_builtForStorage = forStorage;
   m_buildResult = false;

   SetupFromAddresses();

   // what the transmission needs of the profile, read here on the GUI thread
   if ( !forStorage )
   {
      m_mailDebug = GetNumericOptionValue(m_profile, ZOPT_MailDebug) != 0;
      m_mail8Bit = GetNumericOptionValue(m_profile, ZOPT_Mail8Bit) != 0;
   }

   const bool resent = m_Envelope->remail != NIL;
   if ( resent && FindHeader("Date") == -1 )
      SetDateNow(m_Envelope);

   if ( m_Envelope->message_id )
      fs_give((void **)&m_Envelope->message_id);
   if ( !m_queuedMessageId.empty() )
   {
      m_Envelope->message_id = SendCC_CopyBytes(SendCC_To7Bit(m_queuedMessageId));
   }
   else
   {
      // a machine named without its domain still sends from a domain: the
      // sender's, so that every message has its Message-ID
      std::string host = SendCC_To7Bit(m_DefaultHost);
      if ( host.find('.') == std::string::npos && m_Envelope->from && m_Envelope->from->host &&
           strchr(m_Envelope->from->host, '.') && m_Envelope->from->host[0] != '.' )
         host = m_Envelope->from->host;
      if ( host.find('.') != std::string::npos )
         m_Envelope->message_id =
            SendCC_CopyBytes(SendCC_To7Bit(BuildMessageId(host.c_str())));
   }

   if ( resent )
   {
      // No custom lines, but one in the outbox: it makes the message resent from
      // there too, where a copy would go to the recipients of the original.
      m_headerNames.clear();
      m_headerValues.clear();
      if ( forStorage )
      {
         m_headerNames.push_back(SENDCC_QUEUED_RESENT);
         m_headerValues.push_back("yes");
      }
      m_buildResult = true;
      return true;
   }

   if ( forStorage )
   {
      // the hidden recipients wait in a header of their own, and the date is that
      // of the sending
      if ( m_Envelope->bcc )
         AddHeaderEntry("X-BCC", m_Bcc);
      if ( m_Envelope->date )
         fs_give((void **)&m_Envelope->date);
      m_keepDate = false;
   }
   else
   {
      const int n = FindHeader("X-BCC");
      if ( n != -1 )
      {
         // a value from a queued message has its names encoded already
         const wxString bcc = m_extraHeaders[n].raw ? DecodeHeader(m_extraHeaders[n].value)
                                                    : m_extraHeaders[n].value;
         m_extraHeaders.erase(m_extraHeaders.begin() + n);
         wxArrayString bad;
         FreeAddressChain(&m_Envelope->bcc);
         m_Envelope->bcc = ParseAddresses(bcc, &bad);
         for ( size_t k = 0; k < bad.size(); k++ )
            m_badAddresses.Add(bad[k]);
      }
      if ( !m_keepDate || !m_Envelope->date )
         SetDateNow(m_Envelope);
   }

   if ( !BuildCustomHeaders() )
      return false;

   if ( !forStorage && m_sign )
   {
      m_buildResult = Sign();
      m_signed = m_buildResult;
      return m_buildResult;
   }

   m_buildResult = true;
   return true;
}

// ----------------------------------------------------------------------------
// writing
// ----------------------------------------------------------------------------

bool SendMessageCC::WriteMessage(soutr_t writer, void *data)
{
   // a message built for the outbox is written in that form
   if ( !Build(m_wasBuilt && m_builtForStorage) )
      return false;

   std::vector<char> tmp(HEADER_BUFFER + 1);
   RFC822BUFFER buf;
   buf.f = writer;
   buf.s = data;
   buf.beg = buf.cur = tmp.data();
   buf.end = buf.beg + HEADER_BUFFER;

   Rfc822OutputRedirector redirect(&m_headerNames, &m_headerValues,
                                   Rfc822OutputRedirector::AddBcc);
   return rfc822_output_full(&buf, m_Envelope, GetBody(), NIL) != NIL;
}

bool SendMessageCC::WriteToSink(const TextSink& sink)
{
   SinkOutput out{ sink };
   if ( WriteMessage(AppendToSink, &out) )
      return true;
   if ( !out.refused )
   {
      CloseSplash();
      wxLogError(_("Failed to create the message text."));
   }
   return false;
}

bool SendMessageCC::WriteToString(wxString& text)
{
   text.clear();

   std::string bytes;
   bytes.reserve(4096);
   if ( !WriteToSink([&bytes](const char *data, size_t len)
                     {
                        bytes.append(data, len);
                        return true;
                     }) )
      return false;

   text = SendCC_FromBytes(bytes.data(), bytes.size());
   return true;
}

bool SendMessageCC::WriteToFile(const wxString& filename, bool append)
{
   std::string bytes;
   bool ok = WriteMessage(AppendToString, &bytes);
   if ( ok )
   {
      const time_t now = time(nullptr);
      char when[64];
      ok = ctime_r(&now, when) != nullptr;

      wxFile file;
      {
         wxLogNull quiet;
         // saved mail is for the user's eyes only
         ok = ok && file.Open(filename, append ? wxFile::write_append : wxFile::write,
                              wxS_IRUSR | wxS_IWUSR);
      }
      const std::string separator = std::string("From Zelmarin-AutoSave ") + when;
      ok = ok && file.Write(separator.data(), separator.size()) == separator.size() &&
                 file.Write(bytes.data(), bytes.size()) == bytes.size() &&
                 file.Close();
   }

   if ( !ok )
   {
      CloseSplash();
      wxLogError(_("Failed to write message to file '%s'."), filename);
   }
   return ok;
}

bool SendMessageCC::WriteToFolder(const wxString& folderName)
{
   ZFolder *folder = ZFolder::Get(folderName);
   if ( !folder )
   {
      CloseSplash();
      wxLogError(_("Can't save sent message in the folder '%s' which doesn't exist."),
                 folderName);
      return false;
   }

   MailFolder *mf = MailFolder::OpenFolder(folder, MailFolder::Normal, nullptr);
   folder->DecRef();
   if ( !mf )
   {
      CloseSplash();
      wxLogError(_("Can't open folder '%s' to save the message to."), folderName);
      return false;
   }

   wxString text;
   // our own copy: sent mail, a draft or the outbox is no new mail
   const bool ok = WriteToString(text) && mf->AppendOwnMessage(text);
   mf->DecRef();
   return ok;
}

void SendMessageCC::Preview(wxString *text)
{
   wxString str;
   if ( !WriteToString(str) )
      return;

   ZDialog_ShowText(reinterpret_cast<wxWindow *>(m_frame), _("Outgoing message text"), str, "SendPreview");

   if ( text )
      *text = str;
}

// ----------------------------------------------------------------------------
// signing
// ----------------------------------------------------------------------------

bool SendMessageCC::Sign()
{
   BODY *body = GetBody();
   if ( !body )
   {
      wxLogError(_("Failed to create the text to sign."));
      return false;
   }

   // what is signed must be what is sent
   PrepareBodyText(body);
   rfc822_encode_body_7bit(m_Envelope, body);

   StringOutput header(1024), content(1024);
   if ( !rfc822_output_body_header(header.Buf(), body) ||
        !rfc822_output_text(content.Buf(), body) )
   {
      CloseSplash();
      wxLogError(_("Failed to create the text to sign."));
      return false;
   }

   std::string text = header.Text() + "\r\n" + content.Text();
   if ( text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0 )
      text.erase(text.size() - 2);

   ZModule *module = ZModule::LoadModule("PGPEngine");
   ZCryptoEngineFactory *factory = dynamic_cast<ZCryptoEngineFactory *>(module);
   if ( !factory )
   {
      if ( module )
         module->DecRef();
      wxFAIL_MSG( "failed to create PGPEngineFactory" );
      return false;
   }

   CryptoEngineOutputLog log(reinterpret_cast<wxWindow *>(m_frame));
   wxString signature;
   const int status = factory->Get()->Sign(m_signAsUser,
                                           SendCC_FromBytes(text.data(), text.size()),
                                           signature, &log);
   module->DecRef();

   if ( status != 0 || log.GetMicalg().empty() )
   {
      CloseSplash();
      const size_t count = log.GetCount();
      wxLogError(_("Signing the message failed: %s"),
                 count ? log.GetLine(count - 1)
                       : wxString(_("no error information available")));
      return false;
   }

   PART *top = mail_newbody_part();
   top->body.type = TYPEMULTIPART;
   top->body.subtype = cpystr("SIGNED");
   PARAMETER *protocol = mail_newbody_parameter();
   protocol->attribute = cpystr("protocol");
   protocol->value = cpystr("application/pgp-signature");
   PARAMETER *micalg = mail_newbody_parameter();
   micalg->attribute = cpystr("micalg");
   micalg->value = SendCC_CopyBytes(SendCC_To7Bit("pgp-" + log.GetMicalg().Lower()));
   protocol->next = micalg;
   top->body.parameter = protocol;
   top->body.nested.part = m_Body;
   m_Body = top;

   // armoured text: CR LF ends keep it readable as it stands on the wire
   std::string sig = SendCC_To7Bit(signature);
   unsigned char *crlf = (unsigned char *)SendCC_CopyBytes(sig);
   unsigned long crlfSize = sig.size();
   SendCC_MakeCRLF(&crlf, &crlfSize);
   sig.assign((const char *)crlf, crlfSize);
   fs_give((void **)&crlf);
   AddPart(MimeType::APPLICATION, sig.data(), sig.size(), "PGP-SIGNATURE", wxString(),
           nullptr, nullptr, wxFONTENCODING_SYSTEM);
   return true;
}
