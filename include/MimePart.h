// One node of a message's MIME tree.
#ifndef MIMEPART_H
#define MIMEPART_H

#include "MimeType.h"

#include <wx/string.h>
#include <wx/fontenc.h>

#include <vector>

/// c-client's body encodings, by number.
enum MimeXferEncoding
{
   MIME_ENC_7BIT,
   MIME_ENC_8BIT,
   MIME_ENC_BINARY,
   MIME_ENC_BASE64,
   MIME_ENC_QUOTEDPRINTABLE,
   MIME_ENC_OTHER,
   MIME_ENC_INVALID = 10
};

/// How far a decoded size can be trusted.
enum MimeSizeAccuracy
{
   MIME_SIZE_EXACT,     // counted from the data, or no encoding to undo
   MIME_SIZE_ABOUT,     // base64 reckoned from the size as sent
   MIME_SIZE_AT_MOST    // quoted-printable: the size as sent, which it never exceeds
};

/// The decoded size of content of that encoding and size as sent, reckoned
/// without the data: base64 as lines of 76 characters, quoted-printable as its
/// upper bound. Identity encodings give the size itself, exactly.
unsigned long EstimateDecodedSize(MimeXferEncoding encoding, unsigned long sizeAsSent,
                                  MimeSizeAccuracy *accuracy = nullptr);

/// A parameter of a content type or disposition.
struct MessageParameter
{
   wxString name;
   wxString value;
};
typedef MessageParameter MimeParameter;

/// The parameters of one header, in their order; the list owns them.
typedef std::vector<MessageParameter> MessageParameterList;
typedef MessageParameterList MimeParameterList;

/// A part is owned by its message (or by the top part of its tree) and lives as
/// long as it; callers never delete one.
class MimePart
{
public:
   virtual ~MimePart() { }

   /// The parent, null for the top part.
   virtual const MimePart *GetParent() const = 0;
   /// The next sibling, null for the last.
   virtual const MimePart *GetNext() const = 0;
   /// The first nested part, null when there is none.
   virtual const MimePart *GetNested() const = 0;

   virtual MimeType GetType() const = 0;
   /// The content description, decoded.
   virtual wxString GetDescription() const = 0;
   virtual wxString GetFilename() const = 0;
   /// The disposition type as written.
   virtual wxString GetDisposition() const = 0;
   /// The part specification, such as "2.1".
   virtual wxString GetPartSpec() const = 0;
   /// A content type parameter's value, decoded.
   virtual wxString GetParam(const wxString& name) const = 0;
   /// A disposition parameter's value, decoded.
   virtual wxString GetDispositionParam(const wxString& name) const = 0;
   virtual const MessageParameterList& GetParameters() const = 0;
   virtual const MessageParameterList& GetDispositionParameters() const = 0;

   /// The content as transported.
   virtual const void *GetRawContent(unsigned long *len = nullptr) const = 0;
   /// The content with its transfer encoding undone.
   virtual const void *GetContent(unsigned long *len) const = 0;
   /// The decoded content as text of the part's charset.
   virtual wxString GetTextContent() const = 0;
   /// The part's MIME header.
   virtual wxString GetHeaders() const = 0;

   virtual MimeXferEncoding GetTransferEncoding() const = 0;
   /// Size in bytes as transported.
   virtual unsigned long GetSize() const = 0;
   /// The encoding of the part's charset.
   virtual wxFontEncoding GetTextEncoding() const = 0;
   /// Size in lines.
   virtual unsigned long GetNumberOfLines() const = 0;

   /// The size in bytes with the transfer encoding undone, as a save writes it.
   /// Counted where the data is at hand without asking a server, or, with
   /// fetch, after fetching it; otherwise reckoned from the size as sent.
   virtual unsigned long GetDecodedSize(MimeSizeAccuracy *accuracy = nullptr,
                                        bool fetch = false) const
   {
      (void)fetch;
      return EstimateDecodedSize(GetTransferEncoding(), GetSize(), accuracy);
   }

   /// Whether the disposition is "attachment" (in any case).
   bool IsAttachment() const { return GetDisposition().CmpNoCase("attachment") == 0; }
   /// Whether the part is a file going along with the text: marked as an
   /// attachment or named.
   bool IsAttachedFile() const { return IsAttachment() || !GetFilename().empty(); }

   /// The raw content, one byte per character.
   wxString GetRawContentAsString() const
   {
      unsigned long len = 0;
      const char *data = static_cast<const char *>(GetRawContent(&len));
      return data && len ? wxString(data, wxConvISO8859_1, len) : wxString();
   }
};

#endif // MIMEPART_H
