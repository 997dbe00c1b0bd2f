// URL and address detection over any message text: the match stays inside the
// text, and cutting the text at its URLs gives back the whole text.
#include "FindUrl.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static wxInitializer init;

   // bytes as a 1:1 Latin-1 view, the way mail data is carried
   const wxString text(reinterpret_cast<const char *>(data), wxConvISO8859_1, size);

   int len = -1;
   const int pos = FindURL(text.wc_str(), len);
   if ( pos >= 0 && (len <= 0 || size_t(pos) + size_t(len) > text.length()) )
      __builtin_trap();

   wxString rest = text, url, joined;
   while ( !rest.empty() )
   {
      const size_t before = rest.length();
      joined += strutil_findurl(rest, url);
      joined += url;
      if ( !rest.empty() && rest.length() >= before )
         __builtin_trap();
   }
   if ( joined != text )
      __builtin_trap();
   return 0;
}
