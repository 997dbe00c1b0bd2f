// Fuzzes header word decoding, and the round trip of whatever text comes out.
#include "MimeDecode.h"

#include <wx/arrstr.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>

namespace
{

// the form a Q encoding keeps: words joined by single blanks, and no "=?"
// (a literal encoded word in the text would be decoded once more)
wxString Normalized(const wxString& text)
{
   wxString out;
   bool blank = false;
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUniChar c = *i;
      if ( c == ' ' || c == '\t' || c == '\r' || c == '\n' )
      {
         blank = true;
         continue;
      }
      if ( blank && !out.empty() )
         out += ' ';
      blank = false;
      out += c;
   }
   out.Replace("=?", "=!");
   return out;
}

void CheckWords(const wxString& value)
{
   // an encoded word never exceeds 75 characters
   const wxArrayString tokens = wxSplit(value, ' ', '\0');
   for ( wxString token : tokens )
   {
      token.Trim();
      if ( token.StartsWith("=?") && token.length() > 75 )
         abort();
   }
}

void CheckRoundTrip(const wxString& text, wxFontEncoding enc)
{
   const wxCharBuffer encoded = EncodeHeader(text, enc);
   const wxString value = wxString::FromAscii(encoded.data());

   CheckWords(value);
   if ( DecodeHeader(value) != text )
      abort();
}

} // anonymous namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   wxInitialize();
   wxLog::EnableLogging(false);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const wxString value(reinterpret_cast<const char *>(data), wxConvISO8859_1, size);

   wxFontEncoding enc;
   const wxString once = DecodeHeaderOnce(value, &enc);
   const wxString decoded = DecodeHeader(value, &enc);
   (void)once;

   const wxString text = Normalized(decoded);
   CheckRoundTrip(text, wxFONTENCODING_UTF8);
   CheckRoundTrip(text, wxFONTENCODING_ISO8859_1);

   // B words keep every blank; they too come back whole
   wxString plain = decoded;
   plain.Replace("=?", "=!");
   const wxString words = MakeEncodedWords(plain, wxFONTENCODING_UTF8, 'B', "UTF-8");
   CheckWords(words);
   if ( DecodeHeader(words) != plain )
      abort();

   return 0;
}
