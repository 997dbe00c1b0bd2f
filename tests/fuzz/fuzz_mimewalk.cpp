// Fuzzes the walk that decides what of a message is shown: messages parsed in
// memory go through it with a handler whose answers come from the input too.
#include "MimePart.h"
#include "MimePartCC.h"
#include "MimeWalk.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   wxInitialize();
   wxLog::EnableLogging(false);
   wxSetAssertHandler(nullptr);
   return 0;
}

namespace
{

class Handler : public MimePartHandler
{
public:
   explicit Handler(uint8_t bits) : m_bits(bits) { }

   bool InlineRFC822() const override { return m_bits & 1; }
   bool CanShowLeaf(const MimePart *part) const override
   {
      return (m_bits & 2) || part->GetType().GetFull() == "TEXT/HTML";
   }
   void ShowLeaf(const MimePart *part) override
   {
      unsigned long len = 0;
      part->GetContent(&len);
      part->GetTextContent();
      part->GetFilename();
      part->GetNumberOfLines();
   }
   void StartEmbedded(const MimePart *part) override { part->GetRawContentAsString(); }
   void EndEmbedded(const MimePart *) override { }
   void StoreRelated(const MimePart *part, const wxString& cid) override
   {
      unsigned long len = 0;
      part->GetContent(&len);
      cid.length();
   }
   bool ShowSigned(const MimePart *part) override
   {
      // as the view: the first part again, the signature as text
      const MimePart *first = part->GetNested();
      if ( !(m_bits & 4) || !first || !first->GetNext() )
         return false;
      first->GetHeaders();
      first->GetNext()->GetTextContent();
      return MimeProcessPart(*this, first);
   }
   bool ShowEncrypted(const MimePart *part) override
   {
      const MimePart *first = part->GetNested();
      if ( !(m_bits & 8) || !first || !first->GetNext() )
         return false;
      // the "decrypted" entity is the data part's own text, parsed anew
      const wxString raw = first->GetNext()->GetRawContentAsString();
      const wxCharBuffer bytes = raw.mb_str(wxConvISO8859_1);
      wxMemoryBuffer buf;
      if ( bytes.data() )
         buf.AppendData(bytes.data(), bytes.length());
      MimePartVirtual inner(buf);
      if ( inner.IsOk() && m_nesting < 4 )
      {
         m_nesting++;
         MimeProcessPart(*this, &inner);
         m_nesting--;
      }
      return true;
   }

private:
   uint8_t m_bits;
   int m_nesting = 0;
};

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if ( size < 1 )
      return 0;

   wxMemoryBuffer buf;
   buf.AppendData(data + 1, size - 1);
   const MimePartVirtual top(buf);
   if ( !top.IsOk() )
      return 0;

   Handler handler(data[0]);
   MimeProcessPart(handler, &top, MimePartHandler::Test);
   MimeProcessPart(handler, &top, MimePartHandler::Show);
   for ( const MimePart *p = top.GetNested(); p; p = p->GetNext() )
      MimeGetContentId(p);
   return 0;
}
