// Fuzzes messages made from raw text and MIME trees parsed in memory: every
// part is walked and decoded.
#include "Message.h"
#include "MimePartCC.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   wxInitialize();
   wxLog::EnableLogging(false);
   // With a null handler, wx assertions that malformed input trips are ignored and the run goes
   // on.
   wxSetAssertHandler(nullptr);
   return 0;
}

namespace
{

// Visits the tree with an explicit stack, so deep nesting uses heap instead of call stack. The
// nested part is pushed last and popped first, so a part's children come before its next sibling.
// The stack only borrows pointers, so top must outlive the walk.
void WalkTree(const MimePart *top)
{
   std::vector<const MimePart *> stack{top};
   while ( !stack.empty() )
   {
      const MimePart *p = stack.back();
      stack.pop_back();

      p->GetType().GetFull();
      p->GetPartSpec();
      p->GetFilename();
      p->GetDescription();
      p->GetParameters();
      unsigned long len = 0;
      p->GetContent(&len);
      p->GetTextContent();
      p->GetHeaders();

      if ( p->GetNext() )
         stack.push_back(p->GetNext());
      if ( p->GetNested() )
         stack.push_back(p->GetNested());
   }
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const char *text = reinterpret_cast<const char *>(data);

   // Latin-1 maps each byte to one character, so no input fails to convert, and the explicit size
   // keeps embedded NULs.
   Message *msg = Message::Create(wxString(text, wxConvISO8859_1, size));
   msg->Subject();
   msg->From();
   wxArrayString addresses;
   msg->ExtractAddressesFromHeader(addresses);
   const int count = msg->CountParts();
   for ( int n = 0; n < count; n++ )
   {
      msg->GetPartSpec(n);
      msg->GetParameters(n);
   }
   // The message is reference counted: this gives up the reference from Create().
   msg->DecRef();

   wxMemoryBuffer buf;
   buf.AppendData(text, size);
   MimePartVirtual top(buf);
   if ( top.IsOk() )
      WalkTree(&top);

   return 0;
}
