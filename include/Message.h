// A mail or news message as the rest of the system sees it.
#ifndef MESSAGE_H
#define MESSAGE_H

#include "ZObject.h"
#include "HeaderIterator.h"
#include "MimePart.h"
#include "mail/MailTypes.h"

#include <wx/string.h>
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/fontenc.h>

#include <ctime>

class AddressList;
class MailFolder;
class Profile;

/// The kinds of addresses of a message's envelope.
enum MessageAddressType
{
   MAT_FROM,
   MAT_SENDER,
   MAT_RETURNPATH,
   MAT_REPLYTO,
   MAT_TO,
   MAT_CC,
   MAT_BCC
};

/// The status bits of a message split into what the listing shows.
struct MsgStatus
{
   bool recent;
   bool unread;
   bool newmsgs;
   bool flagged;
   bool searched;
};

/// Recent, unread (not seen), new (recent and unread), flagged and searched.
MsgStatus AnalyzeStatus(int status);

/// A message of a folder, of a virtual folder, or made from text. Counted:
/// release it with DecRef(). Its MIME parts live as long as it.
class Message : public ZObjectRC
{
public:
   /// A message made from the bytes of a whole RFC 822 message (one character
   /// per byte); the caller owns the reference returned.
   static Message *Create(const wxString& text, UIdType uid = UID_ILLEGAL,
                          Profile *profile = nullptr);

   /// The values of the named headers (a null-terminated list), decoded, with
   /// their encodings when asked for.
   virtual wxArrayString GetHeaderLines(const char **headers,
                                        wxArrayInt *encodings = nullptr) const = 0;
   /// The raw header block.
   virtual wxString GetHeader() const = 0;
   /// Appends the addresses of this kind; returns how many there are now.
   virtual size_t GetAddresses(MessageAddressType type, wxArrayString& addresses) const = 0;
   /// The addresses of this kind, with a new reference, or null.
   virtual AddressList *GetAddressList(MessageAddressType type) const = 0;
   /// Appends the addresses of every kind (From, Sender, Reply-To,
   /// Return-Path, To, Cc, Bcc, duplicates kept); returns the array's size.
   virtual size_t ExtractAddressesFromHeader(wxArrayString& addresses) const;

   /// The subject, decoded.
   virtual wxString Subject() const = 0;
   virtual wxString From() const = 0;
   /// The date header as written.
   virtual wxString Date() const = 0;
   virtual wxString GetId() const = 0;
   virtual wxString GetReferences() const = 0;
   virtual wxString GetInReplyTo() const = 0;
   virtual wxString GetNewsgroups() const = 0;

   /// MailFolder::MessageStatus bits.
   virtual int GetStatus() const = 0;
   /// Size in bytes.
   virtual unsigned long GetSize() const = 0;
   virtual time_t GetDate() const = 0;
   /// The folder, without a new reference.
   virtual MailFolder *GetFolder() const = 0;
   virtual UIdType GetUId() const = 0;
   /// The profile, without a new reference.
   virtual Profile *GetProfile() const = 0;

   /// The top of the MIME tree.
   virtual const MimePart *GetTopMimePart() const = 0;
   /// The number of numbered parts: every part but the multiparts, depth first.
   virtual int CountParts() const = 0;
   /// Part number n, from 0 to CountParts() - 1.
   virtual const MimePart *GetMimePart(int n) const = 0;

   virtual wxString FetchText() const = 0;
   virtual bool WriteToString(wxString& str, bool headerToo = true) const = 0;

   /// The value of one header; false when it is absent or empty. A header that
   /// occurs more than once gives its values joined by LF.
   bool GetHeaderLine(const wxString& name, wxString& value,
                      wxFontEncoding *encoding = nullptr) const;
   /// GetHeaderLine() with the value decoded.
   bool GetDecodedHeaderLine(const wxString& name, wxString& value) const;
   /// The addresses of this kind written out, empty when there are none.
   wxString GetAddressesString(MessageAddressType type) const;
   /// All headers, repeated ones joined; returns the number of names.
   size_t GetAllHeaders(wxArrayString *names, wxArrayString *values) const;
   HeaderIterator GetHeaderIterator() const { return HeaderIterator(GetHeader()); }

   // what part n tells; an invalid number gives null, empty or invalid values
   const void *GetPartContent(int n, unsigned long *len = nullptr) const;
   MimeType::Primary GetPartType(int n) const;
   wxString GetPartMimeType(int n) const;
   const MessageParameterList& GetParameters(int n) const;
   const MessageParameterList& GetDisposition(int n, wxString *type = nullptr) const;
   wxFontEncoding GetTextPartEncoding(int n) const;
   MimeXferEncoding GetPartTransferEncoding(int n) const;
   /// In lines for text with natural units, otherwise in bytes.
   unsigned long GetPartSize(int n, bool naturalUnits = false) const;
   wxString GetPartDesc(int n) const;
   wxString GetPartSpec(int n) const;
   /// Whether part n is the message's own text, never one of its attachments:
   /// the first part, unless it is marked as an attachment.
   bool IsBodyPart(int n) const;

protected:
   Message() { }

   // the numbering of the parts of a tree, for the implementations
   static int CountMimeParts(const MimePart *top);
   /// The part after this one in depth-first order, or null.
   static const MimePart *NextMimePart(const MimePart *part);
   static const MimePart *FindMimePart(const MimePart *top, int n);

   /// GetMimePart() over GetTopMimePart() and CountParts(): an assertion and
   /// null for a number out of range.
   const MimePart *GetNumberedPart(int n) const;
};

#endif // MESSAGE_H
