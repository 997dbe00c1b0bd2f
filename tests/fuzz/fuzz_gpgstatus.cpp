// gpg's status lines, as the signing engine reads them.
#include "../../src/modules/crypt/PGPEngine.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   GpgStatusLine line;
   const char *text = reinterpret_cast<const char *>(data);
   if ( !GpgParseStatusLine(text, size, &line) )
      return 0;

   if ( line.keyword.empty() )
      abort();

   wxString hash;
   if ( GpgSigCreatedHash(line, &hash) && hash.empty() )
      abort();
   return 0;
}
