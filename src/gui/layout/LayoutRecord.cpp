// Reading the layout clipboard records; no display needed (the fuzz target
// links this alone).
#include "gui/layout/LayoutRecord.h"

#include <wx/fontenc.h>

#include <climits>

// Returns the line at pos without its LF and moves pos behind it. For "ab\ncd" the calls give "ab"
// with pos 3, then "cd" with pos 5, then empty strings with pos staying at 5, so reading past the
// end does no harm.
wxString wxLayoutRecordLine(const wxString& text, size_t& pos)
{
   if ( pos >= text.length() )
   {
      pos = text.length();
      return wxString();
   }
   size_t lf = text.find('\n', pos);
   wxString line;
   if ( lf == wxString::npos )
   {
      line = text.substr(pos);
      pos = text.length();
   }
   else
   {
      line = text.substr(pos, lf - pos);
      pos = lf + 1;
   }
   return line;
}

// Reads one line as a number. The line is used up even when it is no number and 0 is returned, so
// the fields after it stay in step.
long wxLayoutRecordNumber(const wxString& text, size_t& pos)
{
   wxString line = wxLayoutRecordLine(text, pos);
   // written with CR LF by some clipboards
   if ( !line.empty() && line.Last() == '\r' )
      line.RemoveLast();
   // A long may be wider than an int; the limits make the cast in ReadInt() keep the value.
   long n;
   if ( !line.ToLong(&n) || n < INT_MIN || n > INT_MAX )
      return 0;
   return n;
}

namespace
{

int ReadInt(const wxString& text, size_t& pos)
{
   return int(wxLayoutRecordNumber(text, pos));
}

// Clamps instead of cutting off bits: 300 becomes 255, not 44, and -5 becomes 0.
unsigned char ReadColourPart(const wxString& text, size_t& pos)
{
   long n = wxLayoutRecordNumber(text, pos);
   return (unsigned char)(n < 0 ? 0 : n > 255 ? 255 : n);
}

} // anonymous namespace

// False means only that the text is used up. An unknown type returns true with WXLO_RECORD_INVALID
// and has consumed just its own line, so a caller's loop still moves forward.
bool wxLayoutParseRecord(const wxString& text, size_t& pos, wxLayoutRecord& rec)
{
   rec = wxLayoutRecord();
   if ( pos >= text.length() )
      return false;

   const long type = wxLayoutRecordNumber(text, pos);
   switch ( type )
   {
      // a text, or the file name of an icon
      case WXLO_RECORD_TEXT:
      case WXLO_RECORD_ICON:
         rec.type = int(type);
         rec.text = wxLayoutRecordLine(text, pos);
         break;

      case WXLO_RECORD_CMD:
         rec.type = WXLO_RECORD_CMD;
         // The fields are read in the order they were written. Colour lines are there only when
         // their flag is set: with a foreground alone the record has 12 lines, the type, seven
         // numbers, three colour parts and the encoding.
         rec.family = ReadInt(text, pos);
         rec.size = ReadInt(text, pos);
         rec.style = ReadInt(text, pos);
         rec.weight = ReadInt(text, pos);
         rec.underline = ReadInt(text, pos);
         rec.hasFg = ReadInt(text, pos) != 0;
         rec.hasBg = ReadInt(text, pos) != 0;
         if ( rec.hasFg )
            for ( unsigned char& c : rec.fg )
               c = ReadColourPart(text, pos);
         if ( rec.hasBg )
            for ( unsigned char& c : rec.bg )
               c = ReadColourPart(text, pos);
         rec.encoding = ReadInt(text, pos);
         // a font of a billion points or of no encoding we know is not made
         if ( rec.size != -1 && (rec.size < 1 || rec.size > 1000) )
            rec.size = -1;
         // The upper bound depends on the wxWidgets in use; -1 stays as it is.
         if ( rec.encoding < -1 || rec.encoding >= wxFONTENCODING_MAX )
            rec.encoding = -1;
         // -1 is kept apart from the two real values; other numbers become 0 or 1.
         if ( rec.underline != -1 )
            rec.underline = rec.underline != 0;
         break;

      case WXLO_RECORD_LINEBREAK:
         rec.type = WXLO_RECORD_LINEBREAK;
         break;

      default:
         rec.type = WXLO_RECORD_INVALID;
   }
   return true;
}
