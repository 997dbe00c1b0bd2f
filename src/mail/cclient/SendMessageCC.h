// The outgoing message over c-client's envelope and body records. Only the
// SendMessageCC*.cpp files include this (it pulls in c-client).
#ifndef MAIL_SENDMESSAGECC_H
#define MAIL_SENDMESSAGECC_H

#include "SendMessage.h"

#include <wx/string.h>
#include <wx/arrstr.h>

#include <string>
#include <utility>
#include <vector>

// after the toolkit: c-client's macros clash with its headers
#include <c-client/c-client.h>

class SendMessageCC : public SendMessage
{
public:
   /// A new message, or one to be made from an existing message (which decides
   /// the default protocol and keeps the new-message defaults out).
   SendMessageCC(Profile *profile, Protocol protocol, wxFrame *frame,
                 const Message *message = nullptr);
   ~SendMessageCC() override;

   void SetSubject(const wxString& subject) override;
   void SetAddresses(const wxString& to, const wxString& cc = wxString(),
                     const wxString& bcc = wxString()) override;
   void SetFrom(const wxString& from, const wxString& replyTo = wxString(),
                const wxString& sender = wxString()) override;
   void SetNewsgroups(const wxString& groups) override;
   bool SetFcc(const wxString& folders) override;
   void SetHeaderEncoding(wxFontEncoding encoding) override { m_encHeaders = encoding; }

   void AddHeaderEntry(const wxString& name, const wxString& value) override;
   void RemoveHeaderEntry(const wxString& name) override;
   bool HasHeaderEntry(const wxString& name) const override;
   wxString GetHeaderEntry(const wxString& name) const override;

   void AddPart(MimeType::Primary type, const void *data, size_t length,
                const wxString& subtype = wxString(),
                const wxString& disposition = wxString(),
                const MessageParameterList *dispositionParams = nullptr,
                const MessageParameterList *params = nullptr,
                wxFontEncoding encoding = wxFONTENCODING_SYSTEM) override;

   void EnableSigning(const wxString& user = wxString()) override
      { m_sign = true; m_signAsUser = user; }

   bool WriteToString(wxString& text) override;
   bool WriteToSink(const TextSink& sink) override;
   bool WriteToFile(const wxString& filename, bool append = true) override;
   bool WriteToFolder(const wxString& folderName) override;

   int PrepareForSending(int flags, wxString *outbox = nullptr) override;
   bool SendNow(wxString *errGeneral, wxString *errDetailed) override;
   void AfterSending() override;
   void Preview(wxString *text = nullptr) override;
   wxString GetQueuedMessageId() const override { return m_queuedMessageId; }
   void SetAcceptedHook(const AcceptedHook& hook) override { m_accepted = hook; }

   // the steps, public for the tests
   /// Takes over the originator, recipients, headers and parts of a message.
   void InitFromMsg(const Message *message, const wxArrayInt *partsToOmit);
   /// Makes this a resent message carrying the message's header and body.
   void InitResent(const Message *message);
   /// Completes the envelope and freezes the custom headers. The result of the
   /// first build of a kind is kept; a build of the other kind redoes the work,
   /// except after signing.
   bool Build(bool forStorage);
   /// Writes the whole message (7-bit, with the Bcc line) through the writer.
   bool WriteMessage(soutr_t writer, void *data);
   Protocol GetProtocol() const { return m_Protocol; }
   const wxArrayString& GetFccList() const { return m_FccList; }
   /// The recipients that the parser refused, as given.
   const wxArrayString& GetBadAddresses() const { return m_badAddresses; }
   ENVELOPE *GetEnvelope() const { return m_Envelope; }
   BODY *GetBody() const { return m_Body ? &m_Body->body : NIL; }

   /// The c-client server specification for a transmission; empty with *error set
   /// when the host or login can't be used safely or TLS is needed and missing.
   static wxString BuildServerSpec(const wxString& host, const wxString& login,
                                   int sslMode, bool acceptUnsigned, bool sslAvailable,
                                   wxString *error);

private:
   struct HeaderEntry
   {
      wxString name, value;
      // taken over from an existing message: written as it was, not encoded again
      bool raw;
   };

   // a recipient list parsed into a c-client chain; refused addresses are dropped
   // and remembered
   void SetAddressField(ADDRESS **field, const wxString& text);
   ADDRESS *ParseAddresses(const wxString& text, wxArrayString *bad) const;
   void SetupFromAddresses();
   int FindHeader(const wxString& name) const;
   bool BuildCustomHeaders();
   bool Sign();
   bool ConfirmSending();
   bool GetPassword();
   wxString GetClearPassword() const;

   ENVELOPE *m_Envelope;
   // a part record, so that the body can become the first part of a multipart
   PART *m_Body;
   Profile *m_profile;

   wxString m_ServerHost, m_UserName, m_Password;
   int m_UseSSLForSMTP, m_UseSSLForNNTP;
   bool m_UseSSLUnsignedForSMTP, m_UseSSLUnsignedForNNTP;

   bool m_wasBuilt;
   bool m_builtForStorage;
   bool m_buildResult;
   bool m_signed;

   wxString m_From, m_ReplyTo, m_Sender, m_Bcc;
   wxString m_XFaceFile, m_OutboxName, m_CharSet, m_DefaultHost;
   wxFontEncoding m_encHeaders;
   Protocol m_Protocol;

   // the custom lines as Build made them, 8-bit, in output order
   std::vector<std::string> m_headerNames, m_headerValues;
   std::vector<HeaderEntry> m_extraHeaders;
   bool m_cloneOfExisting;
   // a copy keeps the date of the message copied
   bool m_keepDate;
   // and a copy from the outbox the Message-ID it was queued with
   wxString m_queuedMessageId;
   AcceptedHook m_accepted;
   wxArrayString m_FccList;
   wxArrayString m_badAddresses;
   wxFrame *m_frame;
   bool m_sign;
   wxString m_signAsUser;

   // the settings of the transmission, read on the GUI thread when the message is
   // built: the sending thread must not read the profile while the GUI thread does
   bool m_mailDebug;
   bool m_mail8Bit;

   // typed by the user while preparing, kept in memory for the transmission only
   wxString m_typedPassword;
   bool m_hasTypedPassword;
   // the stored password was for another server or login: the one typed
   // instead is stored for this one once the message went
   bool m_passwordWithheld = false;
};

/// "<Zelmarin-...@host>": version, process id, local time, a counter within the
/// second and the host.
wxString BuildMessageId(const char *host);

/// Installs our header writer under c-client for its lifetime and holds the
/// process-wide output lock meanwhile (one message is written at a time).
class Rfc822OutputRedirector
{
public:
   enum { AddBcc = 1 };

   Rfc822OutputRedirector(const std::vector<std::string> *names,
                          const std::vector<std::string> *values, int flags);
   ~Rfc822OutputRedirector();

   static long FullRfc822Output(RFC822BUFFER *buf, ENVELOPE *env, BODY *body, long ok8);

private:
   Rfc822OutputRedirector(const Rfc822OutputRedirector&) = delete;
   Rfc822OutputRedirector& operator=(const Rfc822OutputRedirector&) = delete;
};

/// The header that marks a resent message waiting in the outbox.
constexpr char SENDCC_QUEUED_RESENT[] = "X-Zelmarin-Resent";

/// The addresses of the resent lines of a resent message waiting in the outbox.
struct SendCC_ResentAddresses
{
   wxString to, cc, bcc, from, messageId;
};

/// The remail header of a resent message made from the header block of the
/// message resent: the lines of its delivery and earlier resending get "X-" in
/// front. For a resent message from the outbox (*queued given), the resent lines
/// of its queueing and the outbox mark are dropped and their addresses collected.
std::string SendCC_MakeRemail(const std::string& header, SendCC_ResentAddresses *queued);

// header names in upper case: the address headers, which the envelope holds, and
// whether a custom header of that name may be set
bool SendCC_IsAddressHeader(const wxString& upper);
bool SendCC_IsModifiableHeader(const wxString& upper);

// the byte-for-byte view of 8-bit text, and 7-bit ASCII with "_" for the rest
wxString SendCC_FromBytes(const char *data, size_t len);
std::string SendCC_ToBytes(const wxString& text);
std::string SendCC_To7Bit(const wxString& text);
/// A copy from c-client's allocator.
char *SendCC_CopyBytes(const std::string& bytes);
/// Rewrites content from c-client's allocator with every lone CR or LF as CR LF
/// (a NUL after it); false when it had none and stays as it was.
bool SendCC_MakeCRLF(unsigned char **data, unsigned long *len);

#endif // MAIL_SENDMESSAGECC_H
