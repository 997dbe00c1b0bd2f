// MimePartVirtual: a MIME tree over the text of a message held in memory.
#include "MimePartCC.h"

#include "mail/cclient/MessageCC.h"

#include <wx/log.h>

#include <c-client/c-client.h>

// Parses a whole message held in memory with c-client and mirrors the resulting BODY tree as a
// tree of parts. The public constructor parses the text and makes the top part; CreateNested then
// builds the children through the second constructor, which calls CreateNested again for their
// own. The parts hold pointers into the top part's m_msgText instead of copies, so nested parts
// and what GetRawContent returns are usable only while the top part lives.
MimePartVirtual::MimePartVirtual(const wxMemoryBuffer& msgText)
   : m_msgText(msgText)
{
   const char *text = static_cast<const char *>(m_msgText.GetData());
   const size_t len = m_msgText.GetDataLen();
   m_pStart = text;

   ENVELOPE *env = nullptr;
   BODY *body = nullptr;
   size_t lenHeader = 0;
   if ( !text || !ParseRawMessage(text, len, &env, &body, &lenHeader) || !body )
   {
      FreeEnvelopeCC(&env);
      wxLogError("%s", "Failed to parse the text of the embedded message.");
      return;
   }

   m_env = env;
   m_body = body;
   m_lenHeader = lenHeader;
   // c-client counts every offset from the start of the top part's body
   m_textTop = text + lenHeader + 2;
   m_pBody = m_textTop;
   // The 2 is the CRLF of the blank line after the header: 500 bytes with a 100-byte header leave
   // a body of 398 starting at offset 102.
   m_lenBody = len - lenHeader - 2;
   m_body->contents.text.size = m_lenBody;
   m_body->size.bytes = m_lenBody;

   CreateNested();
}

MimePartVirtual::MimePartVirtual(BODY *body, MimePartVirtual *parent, size_t n,
                                 const char *headerStart, size_t lenHeader,
                                 const char *bodyStart, size_t lenBody)
   : m_textTop(parent->m_textTop)
{
   // Must precede the Clamp calls, which climb the parent links to find the text's bounds.
   Create(body, parent, n);

   m_pStart = headerStart;
   m_lenHeader = lenHeader;
   m_pBody = bodyStart;
   m_lenBody = lenBody;
   Clamp(m_pStart, m_lenHeader);
   Clamp(m_pBody, m_lenBody);

   CreateNested();
}

MimePartVirtual::~MimePartVirtual()
{
   // the nested parts point into the body record: they go first
   delete m_nested;
   m_nested = nullptr;

   FreeEnvelopeCC(&m_env);
   // Nested bodies belong to the top part's BODY tree, so only the top frees it.
   if ( !m_parent )
      FreeBodyCC(&m_body);
}

const MimePartVirtual *MimePartVirtual::GetTop() const
{
   const MimePartCCBase *part = this;
   while ( part->GetParent() )
      part = static_cast<const MimePartCCBase *>(part->GetParent());
   return static_cast<const MimePartVirtual *>(part);
}

// Keeps a range inside the message, as the offsets come from parsed mail: in a 1000-byte text, 300
// bytes from offset 900 become 100, and a start outside the text becomes an empty range at its
// end.
void MimePartVirtual::Clamp(const char *& from, size_t& len) const
{
   const MimePartVirtual *top = GetTop();
   const char *begin = static_cast<const char *>(top->m_msgText.GetData());
   const char *end = begin + top->m_msgText.GetDataLen();

   if ( !from || from < begin || from > end )
   {
      from = end;
      len = 0;
   }
   else if ( len > size_t(end - from) )
   {
      len = end - from;
   }
}

void MimePartVirtual::CreateNested()
{
   // Bounds the recursion on deeply nested mail; a part at the limit simply gets no children.
   if ( GetDepth() >= MAX_DEPTH )
      return;

   if ( m_body->type == TYPEMULTIPART )
   {
      MimePartVirtual *last = nullptr;
      size_t n = 1;
      for ( PART *part = m_body->nested.part; part; part = part->next, n++ )
      {
         BODY *b = &part->body;
         const size_t lenMime = b->mime.text.size;
         MimePartVirtual *p = new MimePartVirtual(
            b, this, n, m_textTop + b->mime.offset, lenMime >= 2 ? lenMime - 2 : 0,
            m_textTop + b->contents.offset, b->contents.text.size);

         if ( last )
            last->m_next = p;
         else
            m_nested = p;
         last = p;
      }
   }
   else if ( m_body->type == TYPEMESSAGE )
   {
      MESSAGE *msg = m_body->nested.msg;
      if ( !msg || !msg->body )
      {
         wxLogError("%s", "Corrupted nested message.");
         return;
      }

      // the embedded message's header is the MIME header of its body
      BODY *b = msg->body;
      const char *bodyStart = m_textTop + b->contents.offset;
      size_t lenHeader = 0;
      // Without this test a body starting under 2 bytes in would wrap the unsigned length; one
      // starting 80 bytes in gives a header of 78.
      if ( bodyStart >= m_pBody + 2 )
         lenHeader = bodyStart - m_pBody - 2;
      m_nested = new MimePartVirtual(b, this, 1, m_pBody, lenHeader,
                                     bodyStart, b->contents.text.size);
   }
}

// The data is not terminated at the part's end, so callers need the length.
const void *MimePartVirtual::GetRawContent(unsigned long *len) const
{
   if ( len )
      *len = m_lenBody;
   return m_body ? m_pBody : nullptr;
}

wxString MimePartVirtual::GetHeaders() const
{
   // mail data: one character per byte
   return m_pStart && m_lenHeader ? wxString(m_pStart, wxConvISO8859_1, m_lenHeader)
                                  : wxString();
}
