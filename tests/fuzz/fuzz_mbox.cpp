// Fuzzes writing one message in unix mailbox form: whatever the text, the
// result is one message whose quoting can be undone.
#include "mail/MboxFormat.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   wxInitialize();
   wxLog::EnableLogging(false);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
   const char *data = reinterpret_cast<const char *>(bytes);

   const std::string sender = MboxSenderOf(data, size);
   if ( sender.empty() )
      abort();
   for ( unsigned char c : sender )
   {
      if ( c <= ' ' || c == 0x7f )
         abort();
   }

   const std::string out = FormatMboxMessage(data, size, 0);
   const size_t eol = out.find('\n');
   if ( out.compare(0, 5 + sender.size() + 1, "From " + sender + " ") != 0 ||
        eol == std::string::npos )
      abort();
   if ( out.size() < eol + 2 || out.compare(out.size() - 2, 2, "\n\n") != 0 )
      abort();

   // every line after the separator: no other separator, and without one ">"
   // of each quoted line the text comes back (CR LF as LF, a final LF added)
   std::string expected;
   for ( size_t i = 0; i < size; i++ )
   {
      if ( data[i] == '\r' && i + 1 < size && data[i + 1] == '\n' )
         continue;
      expected += data[i];
   }
   if ( !expected.empty() && expected.back() != '\n' )
      expected += '\n';

   std::string unquoted;
   const std::string body = out.substr(eol + 1, out.size() - eol - 2);
   for ( size_t pos = 0; pos < body.size(); )
   {
      size_t next = body.find('\n', pos);
      next = next == std::string::npos ? body.size() : next + 1;
      std::string line = body.substr(pos, next - pos);
      if ( line.compare(0, 5, "From ") == 0 )
         abort();
      size_t gt = 0;
      while ( gt < line.size() && line[gt] == '>' )
         gt++;
      if ( gt && line.compare(gt, 5, "From ") == 0 )
         line.erase(0, 1);
      unquoted += line;
      pos = next;
   }
   if ( unquoted != expected )
      abort();

   return 0;
}
