// Fuzzes the vCard object library: whatever the text holds, parsing ends, and
// every card it keeps is written as 2.1 that parses back into one card.
#include "adb/VObject.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
void Check(bool ok, const char *what, const std::string& text)
{
   if ( !ok )
   {
      fprintf(stderr, "%s:\n%s\n", what, text.c_str());
      abort();
   }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   static wxInitializer init;
   wxLog::EnableLogging(false);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const std::string text(reinterpret_cast<const char *>(data), size);
   VObject *card = Parse_MIME_FromString(text, "fuzz.vcf");
   while ( card )
   {
      VObject *next = nextVObjectInList(card);
      std::string written;
      writeVObjectToString(written, card);
      VObject *again = Parse_MIME_FromString(written, "written.vcf");
      Check(again && !nextVObjectInList(again), "a written card did not read back as one", written);
      cleanVObject(again);
      cleanVObject(card);
      card = next;
   }
   return 0;
}
