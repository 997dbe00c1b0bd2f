// Fuzzes the header of a resent message made from the header block of a message:
// lines only ever get "X-" in front, and from a message of the outbox no line of
// its queueing (a resent line or the outbox mark) is left at the start of a line.
#include <wx/init.h>
#include <wx/log.h>

#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// last: c-client's macros clash with the standard headers
#include "mail/cclient/SendMessageCC.h"

namespace
{

std::string WithoutX(const std::string& text)
{
   std::string out;
   out.reserve(text.size());
   for ( size_t i = 0; i < text.size(); i++ )
   {
      if ( text.compare(i, 2, "X-") == 0 )
         i++;
      else
         out += text[i];
   }
   return out;
}

bool LineStartsWith(const std::string& text, size_t pos, const char *prefix)
{
   const size_t len = strlen(prefix);
   return text.size() - pos >= len && strncasecmp(text.c_str() + pos, prefix, len) == 0;
}

} // anonymous namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   wxInitialize();
   wxLog::EnableLogging(false);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
   const std::string header(reinterpret_cast<const char *>(bytes), size);

   const std::string remail = SendCC_MakeRemail(header, nullptr);
   if ( WithoutX(remail) != WithoutX(header) )
      abort();

   SendCC_ResentAddresses addresses;
   const std::string queued = SendCC_MakeRemail(header, &addresses);
   if ( queued.size() > remail.size() )
      abort();
   for ( size_t pos = 0; pos < queued.size(); )
   {
      if ( LineStartsWith(queued, pos, "Resent-") ||
           LineStartsWith(queued, pos, (std::string(SENDCC_QUEUED_RESENT) + ":").c_str()) )
         abort();
      const size_t eol = queued.find("\r\n", pos);
      if ( eol == std::string::npos )
         break;
      pos = eol + 2;
   }

   return 0;
}
