// The message of a c-client folder, or one made from text, and its MIME parts.
//
// Private to the mail layer: only src/mail and the tests include it.
#ifndef MAIL_MESSAGECC_H
#define MAIL_MESSAGECC_H

#include "Message.h"
#include "MimePartCC.h"

#include <ctime>
#include <string>
#include <vector>

class HeaderInfo;
class MailFolderCC;
class MessageCC;

/// Parses a whole message: the header is everything up to and including the
/// first CR LF of the first CR LF CR LF, the body what follows the blank line.
/// False without a blank line. The envelope and body belong to the caller
/// (FreeEnvelopeCC, FreeBodyCC); no pointer into the text is kept.
bool ParseRawMessage(const char *text, size_t len, mail_envelope **env,
                     mail_bodystruct **body, size_t *headerLen = nullptr);

/// Frees what c-client parsed, however long its lists are (c-client's own
/// functions recurse once per list element).
void FreeEnvelopeCC(mail_envelope **env);
void FreeBodyCC(mail_bodystruct **body);

/// A part of a MessageCC: content and header come through the message.
class MimePartCC : public MimePartCCBase
{
public:
   /// The top part of the message's tree.
   MimePartCC(MessageCC *message, mail_bodystruct *body);

   const void *GetRawContent(unsigned long *len = nullptr) const override;
   wxString GetHeaders() const override;

   /// The body record the part stands for.
   const mail_bodystruct *GetBody() const { return m_body; }

protected:
   bool IsContentAtHand() const override;
   const void *PeekRawContent(unsigned long *len) const override;

private:
   MimePartCC(MimePartCC *parent, mail_bodystruct *body, size_t n);
   void CreateNested();

   MessageCC *m_message;   // no reference: the message owns the tree
};

class MessageCC : public Message
{
public:
   /// A message of the opened folder for its listing entry, with one reference.
   static MessageCC *Create(MailFolderCC *folder, const HeaderInfo& hi);
   /// A message over a copy of the text (one byte per character).
   static MessageCC *CreateFromText(const wxString& text, UIdType uid, Profile *profile);

   wxArrayString GetHeaderLines(const char **headers,
                                wxArrayInt *encodings = nullptr) const override;
   wxString GetHeader() const override;
   size_t GetAddresses(MessageAddressType type, wxArrayString& addresses) const override;
   AddressList *GetAddressList(MessageAddressType type) const override;

   wxString Subject() const override;
   wxString From() const override;
   wxString Date() const override;
   wxString GetId() const override;
   wxString GetReferences() const override;
   wxString GetInReplyTo() const override;
   wxString GetNewsgroups() const override;

   int GetStatus() const override;
   unsigned long GetSize() const override;
   time_t GetDate() const override { return m_date; }
   MailFolder *GetFolder() const override;
   UIdType GetUId() const override { return m_uid; }
   Profile *GetProfile() const override { return m_profile; }

   const MimePart *GetTopMimePart() const override;
   int CountParts() const override;
   const MimePart *GetMimePart(int n) const override;

   wxString FetchText() const override;
   bool WriteToString(wxString& str, bool headerToo = true) const override;

   // what the parts fetch through their message
   const void *GetRawPartData(const MimePartCC& part, unsigned long *len = nullptr) const;
   wxString GetPartHeaders(const MimePartCC& part) const;
   /// The part's content read without marking the message seen.
   const void *PeekRawPartData(const MimePartCC& part, unsigned long *len) const;
   /// Whether the part's content can be had without asking a server: a
   /// message made from text, one of a local file, or a section already fetched.
   bool IsPartDataAtHand(const MimePartCC& part) const;

protected:
   ~MessageCC() override;

private:
   MessageCC(MailFolderCC *folder, const HeaderInfo& hi);
   MessageCC(const wxString& text, UIdType uid, Profile *profile);

   // fetch on demand; false when nothing could be had
   bool CheckEnvelope() const;
   bool CheckBody() const;
   bool CheckMIME() const;
   void ParseMIMEStructure() const;
   // fills envelope and body from the folder; lockError is the refusal's text
   void FetchStructure(bool withBody, const char *lockError) const;
   // the closed-folder error; false when the folder is open
   bool ReportIfClosed() const;
   const void *DoGetPartAny(const MimePartCC& part, unsigned long *len,
                            bool mimeHeader, bool peek = false) const;
   // the same for a message made from text: a slice of that text
   const void *TextPartData(const MimePartCC& part, unsigned long *len,
                            bool mimeHeader) const;
   struct mail_address *GetAddressStruct(MessageAddressType type) const;

   MailFolderCC *m_folder = nullptr;
   UIdType m_uid;
   time_t m_date;
   Profile *m_profile = nullptr;

   mutable mail_envelope *m_Envelope = nullptr;
   mutable mail_bodystruct *m_Body = nullptr;
   mutable MimePartCC *m_mimePartTop = nullptr;
   // the numbered parts in their order, made with the tree
   mutable std::vector<const MimePart *> m_numbered;

   mutable std::string m_bodyText;
   mutable bool m_hasBodyText = false;
   std::string m_msgText;
   // the length of its header, without the blank line's CR LF
   size_t m_lenHeader = 0;
};

#endif // MAIL_MESSAGECC_H
