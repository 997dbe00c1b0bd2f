// The layout clipboard records as another program may put them on the
// clipboard: reading always moves on, ends inside the text, and keeps every
// value within what a font or a colour can take.
#include "gui/layout/LayoutRecord.h"

#include <wx/fontenc.h>
#include <wx/init.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static wxInitializer init;

   // the clipboard carries UTF-8 with a terminating zero byte
   const wxString text = wxString::FromUTF8(reinterpret_cast<const char *>(data), size);

   size_t pos = 0;
   wxLayoutRecord rec;
   while ( true )
   {
      const size_t before = pos;
      if ( !wxLayoutParseRecord(text, pos, rec) )
         break;
      if ( pos <= before || pos > text.length() )
         __builtin_trap();
      if ( rec.type < WXLO_RECORD_INVALID || rec.type > WXLO_RECORD_LINEBREAK )
         __builtin_trap();
      if ( rec.type == WXLO_RECORD_CMD )
      {
         if ( rec.size != -1 && (rec.size < 1 || rec.size > 1000) )
            __builtin_trap();
         if ( rec.underline < -1 || rec.underline > 1 )
            __builtin_trap();
         if ( rec.encoding < -1 || rec.encoding >= wxFONTENCODING_MAX )
            __builtin_trap();
      }
      if ( rec.text.find('\n') != wxString::npos )
         __builtin_trap();
   }
   if ( pos != text.length() )
      __builtin_trap();
   return 0;
}
