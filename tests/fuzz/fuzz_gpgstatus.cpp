// gpg's status lines, as the engine reads them and the verdict one gives.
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

   // a line never makes a run good on its own
   GpgStatusState state;
   state.Feed(line);
   if ( state.Result(GpgStatusState::Op_Verify) == ZCryptoEngine::STATUS_OK ||
        state.HasGoodSignature() )
      abort();
   state.Result(GpgStatusState::Op_Decrypt);
   state.Result(GpgStatusState::Op_Sign);
   state.Result(GpgStatusState::Op_Import);
   return 0;
}
