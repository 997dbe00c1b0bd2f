// Colours as configuration text: database names and the numeric "RGB(...)" form.
#include "gui/dialogs/Colour.h"

#include "Options.h"
#include "Profile.h"
#include "strutil.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cwctype>

namespace
{

const char *const RGB_FORMAT = "RGB(%d, %d, %d)";

// The database the toolkit made at start-up, or one of our own when there is no
// application object (tools and tests).
const wxColourDatabase& ColourDatabase()
{
   if ( wxTheColourDatabase )
      return *wxTheColourDatabase;

   static wxColourDatabase s_db;
   return s_db;
}

// The numeric form, translated. It is used as a printf format, so a catalog entry
// that no longer takes exactly three ints is ignored.
wxString GetRGBFormat()
{
   const wxString format = _("RGB(%d, %d, %d)");
   if ( strutil_formatSignature(format) != "ddd" ||
        format.find('*') != wxString::npos || format.find('$') != wxString::npos )
      return RGB_FORMAT;
   return format;
}

bool IsSpace(wxUniChar ch)
{
   return std::iswspace(static_cast<wint_t>(ch.GetValue())) != 0;
}

// Scans the text as the wide scanf does with a format of "%d" conversions: white
// space in the format matches any amount of white space, none included; "%d" skips
// white space and reads an optionally signed decimal; "%%" and other characters
// match themselves. Stops at the first mismatch and returns how many numbers were
// read. Only the low 8 bits of each number are kept, so any length of digits is fine.
int ScanBytes(const wxString& text, const wxString& format, unsigned char *values, int max)
{
   const size_t tlen = text.length(),
                flen = format.length();
   size_t t = 0;
   int count = 0;

   for ( size_t f = 0; f < flen; f++ )
   {
      const wxUniChar fc = format[f];
      if ( IsSpace(fc) )
      {
         while ( t < tlen && IsSpace(text[t]) )
            t++;
         continue;
      }

      if ( fc == '%' && f + 1 < flen && format[f + 1] == 'd' )
      {
         f++;
         if ( count == max )
            return count;

         while ( t < tlen && IsSpace(text[t]) )
            t++;

         bool negative = false;
         if ( t < tlen && (text[t] == '+' || text[t] == '-') )
         {
            negative = text[t] == '-';
            t++;
         }

         unsigned value = 0;
         size_t digits = 0;
         for ( ; t < tlen && text[t] >= '0' && text[t] <= '9'; t++, digits++ )
            value = (value * 10 + (text[t].GetValue() - '0')) & 0xff;
         if ( !digits )
            return count;

         values[count++] = static_cast<unsigned char>(negative ? (0x100 - value) & 0xff
                                                               : value);
         continue;
      }

      if ( fc == '%' )
      {
         // only "%%" is left as a literal; any other conversion ends the scan
         if ( f + 1 >= flen || format[f + 1] != '%' )
            return count;
         f++;
      }

      if ( t >= tlen || text[t] != fc )
         return count;
      t++;
   }

   return count;
}

} // anonymous namespace

wxString GetColourName(const wxColour& colour)
{
   wxCHECK_MSG( colour.IsOk(), wxString(), "invalid colour in GetColourName()" );

   const wxString name = ColourDatabase().FindName(colour);
   if ( !name.empty() )
      return name.Lower();

   return wxString::Format(GetRGBFormat(),
                           int(colour.Red()), int(colour.Green()), int(colour.Blue()));
}

bool ParseColour(const wxString& text, wxColour *colour)
{
   if ( text.empty() )
      return false;

   unsigned char rgb[3];
   if ( ScanBytes(text, GetRGBFormat(), rgb, 3) == 3 )
   {
      if ( colour )
         colour->Set(rgb[0], rgb[1], rgb[2], wxALPHA_OPAQUE);
      return true;
   }

   const wxColour found = ColourDatabase().Find(text);
   if ( !found.IsOk() )
      return false;

   if ( colour )
      *colour = found;
   return true;
}

bool GetColourByName(wxColour *colour, const wxString& text, const wxString& defaultText)
{
   wxCHECK_MSG( colour, false, "NULL colour in GetColourByName()" );

   if ( ParseColour(text, colour) )
      return true;

   // the defaults are our own texts, in one of the two forms we parse; the
   // toolkit's own parser is the last resort
   if ( !ParseColour(defaultText, colour) )
      *colour = wxColour(defaultText);

   return false;
}

void ReadColour(wxColour *colour, const Profile *profile, const ZOption& opt)
{
   wxCHECK_RET( profile, "NULL profile in ReadColour()" );
   wxCHECK_RET( colour, "NULL colour in ReadColour()" );

   const wxString text = GetOptionValue(profile, opt).GetText();
   if ( !GetColourByName(colour, text, GetOptionDefault(opt)) )
   {
      wxLogError("Cannot find a colour named \"%s\", using default instead "
                 "(please check the value of option \"%s\")",
                 text, GetOptionName(opt));
   }
}
