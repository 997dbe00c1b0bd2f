// MIME parts over c-client's body records: the common base, and the tree parsed
// from the text of a whole message held in memory.
#ifndef MIMEPARTCC_H
#define MIMEPARTCC_H

#include "MimePart.h"

#include <wx/buffer.h>

#include <memory>

// c-client's BODY and ENVELOPE, without its headers
struct mail_bodystruct;
struct mail_envelope;

/// Everything but the content and the MIME header, over a body record that
/// belongs to c-client or to the message that parsed it. A part owns its next
/// sibling and its first nested part.
class MimePartCCBase : public MimePart
{
public:
   ~MimePartCCBase() override;

   const MimePart *GetParent() const override { return m_parent; }
   const MimePart *GetNext() const override { return m_next; }
   const MimePart *GetNested() const override { return m_nested; }

   MimeType GetType() const override;
   wxString GetDescription() const override;
   wxString GetFilename() const override;
   wxString GetDisposition() const override;
   wxString GetPartSpec() const override { return m_spec; }
   wxString GetParam(const wxString& name) const override;
   wxString GetDispositionParam(const wxString& name) const override;
   const MessageParameterList& GetParameters() const override;
   const MessageParameterList& GetDispositionParameters() const override;

   const void *GetContent(unsigned long *len) const override;
   wxString GetTextContent() const override;

   MimeXferEncoding GetTransferEncoding() const override;
   unsigned long GetSize() const override;
   wxFontEncoding GetTextEncoding() const override;
   unsigned long GetNumberOfLines() const override;
   unsigned long GetDecodedSize(MimeSizeAccuracy *accuracy = nullptr,
                                bool fetch = false) const override;

protected:
   /// A part over the body, the n-th (from 1) of its parent's (null for the top).
   MimePartCCBase(mail_bodystruct *body, MimePartCCBase *parent, size_t n);
   /// Nothing yet: Create() gives the body, parent and position later.
   MimePartCCBase();

   /// Takes the body, parent and position, and makes the part specification.
   void Create(mail_bodystruct *body, MimePartCCBase *parent, size_t n);

   /// How deep this part is: 0 for the top part.
   size_t GetDepth() const;

   /// Whether the content can be had without asking a server.
   virtual bool IsContentAtHand() const { return true; }
   /// The content as transported, read without marking the message seen.
   virtual const void *PeekRawContent(unsigned long *len) const { return GetRawContent(len); }

   mail_bodystruct *m_body = nullptr;
   MimePartCCBase *m_parent = nullptr;
   MimePartCCBase *m_nested = nullptr;
   MimePartCCBase *m_next = nullptr;
   wxString m_spec;

   // trees deeper than this are not followed (c-client stops at 50 levels of
   // multiparts; this bounds every recursion over the tree)
   static const size_t MAX_DEPTH = 128;

private:
   mutable std::unique_ptr<MessageParameterList> m_parameterList;
   mutable std::unique_ptr<MessageParameterList> m_dispositionParameterList;

   mutable const void *m_content = nullptr;
   mutable unsigned long m_lenContent = 0;
   mutable bool m_ownsContent = false;
   mutable wxFontEncoding m_encoding = wxFONTENCODING_SYSTEM;
   // counted once: a big attachment is not decoded again for each label
   mutable unsigned long m_decodedSize = 0;
   mutable bool m_hasDecodedSize = false;

   // the raw content (lenRaw bytes fetched) decoded into a new c-client
   // buffer; null when there is nothing to decode or it does not decode, with
   // *len the length of the raw content that stands for itself then
   void *Decode(const unsigned char *raw, unsigned long lenRaw, unsigned long *len,
                bool quiet) const;

   MimePartCCBase(const MimePartCCBase&) = delete;
   MimePartCCBase& operator=(const MimePartCCBase&) = delete;
};

/// A MIME tree parsed from the bytes of a whole RFC 822 message (one byte per
/// character). Every part reads its content and header from the top part's
/// buffer, which the caller may share.
class MimePartVirtual : public MimePartCCBase
{
public:
   /// The top part: parses the text and builds the tree.
   explicit MimePartVirtual(const wxMemoryBuffer& msgText);
   ~MimePartVirtual() override;

   /// Whether the text could be parsed.
   bool IsOk() const { return m_env && m_body; }

   /// Where this part's body begins.
   const char *GetBodyStart() const { return m_pBody; }

   const void *GetRawContent(unsigned long *len = nullptr) const override;
   wxString GetHeaders() const override;

private:
   // a nested part; the positions are bounded by the top part's buffer
   MimePartVirtual(mail_bodystruct *body, MimePartVirtual *parent, size_t n,
                   const char *headerStart, size_t lenHeader,
                   const char *bodyStart, size_t lenBody);

   void CreateNested();
   // the stretch [from, from + len) clamped to the top part's text
   void Clamp(const char *& from, size_t& len) const;
   const MimePartVirtual *GetTop() const;

   wxMemoryBuffer m_msgText;           // the top part's only
   const char *m_textTop = nullptr;    // where c-client's offsets count from
   const char *m_pStart = nullptr;
   size_t m_lenHeader = 0;
   const char *m_pBody = nullptr;
   size_t m_lenBody = 0;
   mail_envelope *m_env = nullptr;
};

#endif // MIMEPARTCC_H
