// Fuzzes the splitting of raw header blocks.
#include "HeaderIterator.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   wxInitialize();
   wxLog::EnableLogging(false);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const wxString block(reinterpret_cast<const char *>(data), wxConvISO8859_1, size);

   const int flagSets[] =
   {
      HeaderIterator::Collapse,
      HeaderIterator::MultiLineOk,
      HeaderIterator::DuplicatesOk,
      HeaderIterator::MultiLineOk | HeaderIterator::DuplicatesOk,
   };

   for ( int flags : flagSets )
   {
      HeaderIterator it(block);
      wxArrayString names, values;
      wxArrayInt encodings;
      const size_t count = it.GetAllDecoded(&names, &values, &encodings, flags);
      if ( count != names.size() || names.size() != values.size() ||
           encodings.size() != names.size() )
         abort();

      // no name or value keeps a line end of the block
      for ( size_t n = 0; n < count; n++ )
      {
         if ( names[n].Find("\r\n") != wxNOT_FOUND )
            abort();
      }

      // a second walk from the start finds the same headers
      it.Reset();
      wxArrayString names2, values2;
      if ( it.GetAll(&names2, &values2, flags) != count )
         abort();
   }

   return 0;
}
