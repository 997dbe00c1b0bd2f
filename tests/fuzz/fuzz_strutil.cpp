// Text helpers that read outside text: list entries, numbers, quoted words, line
// ends and printf formats.
#include "strutil.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

// the input as the 1:1 Latin-1 view the program keeps outside bytes in
wxString Latin1(const uint8_t *data, size_t size)
{
   wxString s;
   s.reserve(size);
   for ( size_t n = 0; n < size; n++ )
      s += wxUniChar(static_cast<unsigned>(data[n]));
   return s;
}

void Check(bool cond)
{
   if ( !cond )
      abort();
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static const char seps[] = ":;,\\";
   const wxChar sep = size ? seps[data[0] % 4] : ':';
   const wxString text = Latin1(data, size);

   // a split list joins and re-splits to the same elements
   const wxArrayString parts = strutil_splitArray(text, sep);
   const wxString joined = strutil_joinArray(parts, sep);
   if ( sep != '\\' )
      Check(strutil_splitArray(joined, sep) == parts);

   wxString number = text;
   bool ok = false;
   const long value = strutil_readNumber(number, &ok);
   Check(ok || value == STRUTIL_BAD_NUMBER);
   Check(number.length() <= text.length());

   wxString quoted = text;
   const wxString word = strutil_extractQuoted(quoted, &ok);
   Check(word.length() <= text.length());

   const wxString crlf = strutil_toCRLF(text);
   Check(strutil_toLF(crlf) == strutil_toLF(text));
   for ( size_t n = 0; n < crlf.length(); n++ )
      Check(strutil_lineEndLength(crlf, n) != 1 || (n > 0 && crlf[n - 1] == '\r'));

   // a narrow copy into a buffer much smaller than most inputs
   const std::string narrow(reinterpret_cast<const char *>(data), size);
   for ( size_t bufSize : { size_t(0), size_t(1), size_t(16) } )
   {
      std::unique_ptr<char[]> buf(new char[bufSize]);
      const bool fit = strutil_copyToCRLF(buf.get(), bufSize, narrow.c_str());
      Check(!fit || strlen(buf.get()) < bufSize);
   }

   const wxString sig = strutil_formatSignature(text);
   Check(sig.length() <= text.length());

   std::string tokens = narrow;
   char *cursor = &tokens[0];
   while ( strutil_strsep(&cursor, ",;") )
      ;

   return 0;
}
