// Small text helpers: string lists, line ends, trimming, file names, numbers,
// times and regular expressions.
#include "strutil.h"
#include "SafeName.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/regex.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>

// ----------------------------------------------------------------------------
// lists in one string
// ----------------------------------------------------------------------------

wxString strutil_joinArray(const wxArrayString& array, wxChar chSep)
{
   wxString result;
   result.reserve(1024);

   // Both the separator and the backslash get a backslash in front, so strutil_splitArray() can
   // tell an element's own separator from one between elements: with ',' the elements "a,b" and
   // "c" become "a\,b,c". An empty element adds nothing but its separator.
   for ( size_t n = 0; n < array.size(); n++ )
   {
      if ( n > 0 )
         result += chSep;

      for ( wxString::const_iterator i = array[n].begin(); i != array[n].end(); ++i )
      {
         const wxUniChar ch = *i;
         if ( ch == chSep || ch == '\\' )
            result += '\\';
         result += ch;
      }
   }

   return result;
}

// Undoes strutil_joinArray() when given the same separator. The separator is tested before the
// backslash, so a backslash can't serve as the separator and still escape.
wxArrayString strutil_splitArray(const wxString& str, wxChar chSep)
{
   wxArrayString result;
   // An empty string means no elements, not one empty element.
   if ( str.empty() )
      return result;

   wxString current;
   for ( wxString::const_iterator i = str.begin(); i != str.end(); ++i )
   {
      const wxUniChar ch = *i;
      if ( ch == chSep )
      {
         result.push_back(current);
         current.clear();
      }
      else if ( ch == '\\' )
      {
         // a lone backslash at the very end: the half-built element is dropped
         if ( ++i == str.end() )
            return result;
         // Whatever follows a backslash is taken literally, so "\," adds a comma to the element
         // instead of ending it, and "\n" adds a plain "n".
         current += *i;
      }
      else
      {
         current += ch;
      }
   }

   // The last element has no separator after it and is stored here, also when it is empty: "a,"
   // gives "a" and "".
   result.push_back(current);
   return result;
}

// Only neighbours are compared, so a repeat further away stays. Empty strings are dropped before
// the comparison and don't keep equal ones apart: "a", "", "a", "b", "a" becomes "a", "b", "a".
wxArrayString strutil_removeAdjacentDuplicates(const wxArrayString& array)
{
   wxArrayString result;
   for ( size_t n = 0; n < array.size(); n++ )
   {
      const wxString& s = array[n];
      if ( s.empty() )
         continue;
      if ( !result.empty() && result.back() == s )
         continue;
      result.push_back(s);
   }
   return result;
}

// ----------------------------------------------------------------------------
// line ends
// ----------------------------------------------------------------------------

wxString strutil_toCRLF(const wxString& text)
{
   wxString result;
   result.reserve(text.length() + text.length() / 16);

   // The previous character decides whether an LF already has its CR, so text that has CRLF
   // throughout comes out unchanged. A CR without an LF is copied as it is: "a\nb\r\n" becomes
   // "a\r\nb\r\n".
   wxUniChar prev = 0;
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUniChar ch = *i;
      if ( ch == '\n' && prev != '\r' )
         result += '\r';
      result += ch;
      prev = ch;
   }

   return result;
}

// A CRLF pair and a lone CR each become one LF, so "a\r\nb\rc" gives "a\nb\nc".
wxString strutil_toLF(const wxString& text)
{
   wxString result;
   result.reserve(text.length());

   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUniChar ch = *i;
      if ( ch == '\r' )
      {
         wxString::const_iterator next = i + 1;
         // Steps onto the LF of the pair; the loop's own increment then passes it, so the pair
         // yields one LF and not two.
         if ( next != text.end() && *next == '\n' )
            i = next;
         result += '\n';
      }
      else
      {
         result += ch;
      }
   }

   return result;
}

// Gives 1 for LF, 2 for CRLF and 0 for anything else, including a position at or past the end. A
// lone CR isn't a line end here, although strutil_toLF() converts it.
int strutil_lineEndLength(const wxString& text, size_t pos)
{
   if ( pos >= text.length() )
      return 0;

   const wxUniChar ch = text[pos];
   if ( ch == '\n' )
      return 1;
   if ( ch == '\r' && pos + 1 < text.length() && text[pos + 1] == '\n' )
      return 2;
   return 0;
}

// The size counts the terminating NUL: "a\n" needs 4 bytes, for 'a', CR, LF and NUL. When the
// result is false the output holds a partial copy without a NUL and must not be read as a string.
// Unlike strutil_toCRLF(), this one also turns a lone CR into CRLF.
bool strutil_copyToCRLF(char *out, size_t size, const char *in)
{
   wxCHECK_MSG( out && in, false, "NULL buffer in strutil_copyToCRLF()" );

   size_t left = size;
   while ( *in )
   {
      if ( *in == '\r' || *in == '\n' )
      {
         // Looking at in[1] stays within the input, because in[0] is a CR and so at least the NUL
         // follows it.
         if ( in[0] == '\r' && in[1] == '\n' )
            in++;
         in++;

         if ( left == 0 )
            return false;
         *out++ = '\r';
         if ( --left == 0 )
            return false;       // no room for the LF: the copy ends after the CR
         *out++ = '\n';
         left--;
      }
      else
      {
         if ( left == 0 )
            return false;
         *out++ = *in++;
         left--;
      }
   }

   // The text may have filled the buffer exactly, which leaves no byte for the NUL; that counts as
   // not fitting.
   if ( left == 0 )
      return false;
   *out = '\0';
   return true;
}

// ----------------------------------------------------------------------------
// cutting and trimming
// ----------------------------------------------------------------------------

void strutil_trimLeft(wxString& text)
{
   // Counts the leading white space first and erases it in one go, instead of shifting the text
   // for each character.
   size_t n = 0;
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i, ++n )
   {
      if ( !std::iswspace(static_cast<wint_t>((*i).GetValue())) )
         break;
   }
   if ( n )
      text.erase(0, n);
}

// Maps one character to one character in place, so the length never changes. The result follows
// the C locale in force.
void strutil_toLower(wxString& text)
{
   // wide lower-casing: the byte function is undefined for characters above 255
   for ( wxString::iterator i = text.begin(); i != text.end(); ++i )
   {
      const wint_t ch = static_cast<wint_t>((*i).GetValue());
      const wint_t lower = std::towlower(ch);
      if ( lower != ch )
         *i = wxUniChar(static_cast<wxUint32>(lower));
   }
}

// Splits at the first occurrence: for "k=v=w" and '=' this gives "v=w" and strutil_before() gives
// "k". Without the character this one returns an empty string, strutil_before() the whole text.
wxString strutil_after(const wxString& text, wxChar ch)
{
   const size_t pos = text.find(ch);
   return pos == wxString::npos ? wxString() : text.substr(pos + 1);
}

wxString strutil_before(const wxString& text, wxChar ch)
{
   const size_t pos = text.find(ch);
   return pos == wxString::npos ? text : text.substr(0, pos);
}

// Adds no surrounding quotes and leaves backslashes alone; strutil_quoteBackslashed() does both
// the quoting and the doubling of backslashes.
wxString strutil_escapeQuotes(const wxString& text)
{
   wxString result;
   result.reserve(text.length());
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      if ( *i == '"' )
         result += '\\';
      result += *i;
   }
   return result;
}

wxString strutil_quoteBackslashed(const wxString& text)
{
   wxString quoted = "\"";
   for ( wxUniChar c : text )
   {
      if ( c == '"' || c == '\\' )
         quoted += '\\';
      quoted += c;
   }
   return quoted + "\"";
}

// Takes a quoted word off the front of the text: from ' "a\"b" rest' it returns 'a"b' and leaves '
// rest'. Leading white space is removed from the text even when no quoted word follows. Since an
// empty word "" is valid, only ok tells it from a failure.
wxString strutil_extractQuoted(wxString& text, bool *ok)
{
   if ( ok )
      *ok = false;

   strutil_trimLeft(text);

   wxString word;
   if ( text.empty() || text[0] != '"' )
      return word;

   const size_t len = text.length();
   for ( size_t n = 1; n < len; n++ )
   {
      const wxUniChar ch = text[n];
      // A backslash is special just before a quote; before anything else it is an ordinary
      // character of the word.
      if ( ch == '\\' && n + 1 < len && text[n + 1] == '"' )
      {
         word += '"';
         n++;
      }
      else if ( ch == '"' )
      {
         text.erase(0, n + 1);
         if ( ok )
            *ok = true;
         return word;
      }
      else
      {
         word += ch;
      }
   }

   // no closing quote: the text keeps what it had
   return word;
}

// A decimal number with at most one leading sign; false for anything else,
// including values that don't fit in a long.
static bool ParseDecimalLong(const wxString& s, long *value)
{
   size_t n = 0;
   bool negative = false;
   if ( n < s.length() && (s[n] == '+' || s[n] == '-') )
   {
      negative = s[n] == '-';
      n++;
   }
   if ( n == s.length() )
      return false;

   // The negative range reaches one further than the positive one, so the limit depends on the
   // sign.
   const unsigned long limit = negative
      ? static_cast<unsigned long>(LONG_MAX) + 1
      : static_cast<unsigned long>(LONG_MAX);

   unsigned long magnitude = 0;
   for ( ; n < s.length(); n++ )
   {
      const wxUniChar ch = s[n];
      if ( ch < '0' || ch > '9' )
         return false;
      const unsigned long digit = static_cast<unsigned long>(ch.GetValue() - '0');
      // Tests before multiplying, so magnitude never passes the limit. With a limit of 127, 12
      // followed by 7 passes, as (127 - 7) / 10 is 12, while 12 followed by 8 fails, as (127 - 8)
      // / 10 is 11.
      if ( magnitude > (limit - digit) / 10 )
         return false;
      magnitude = magnitude * 10 + digit;
   }

   // The magnitude of LONG_MIN doesn't fit in a long, so one less is negated and the missing 1
   // subtracted afterwards. Zero is kept apart because magnitude - 1 would wrap around.
   if ( negative )
      *value = magnitude == 0 ? 0 : -static_cast<long>(magnitude - 1) - 1;
   else
      *value = static_cast<long>(magnitude);
   return true;
}

// Takes the whole leading run of digits and signs off the text, whether or not it is a number:
// "12-3 x" leaves " x" and fails. The text may also spell the value of STRUTIL_BAD_NUMBER itself,
// so ok is the sure sign of failure.
long strutil_readNumber(wxString& text, bool *ok)
{
   strutil_trimLeft(text);

   size_t n = 0;
   while ( n < text.length() )
   {
      const wxUniChar ch = text[n];
      if ( !((ch >= '0' && ch <= '9') || ch == '+' || ch == '-') )
         break;
      n++;
   }

   const wxString prefix = text.substr(0, n);
   text.erase(0, n);

   long value;
   const bool good = ParseDecimalLong(prefix, &value);
   if ( ok )
      *ok = good;
   return good ? value : STRUTIL_BAD_NUMBER;
}

// The copy comes from new[], so the caller must release it with delete[] and not with free().
char *strutil_strdup(const char *text)
{
   if ( !text )
      return nullptr;

   const size_t len = strlen(text);
   char *copy = new char[len + 1];
   memcpy(copy, text, len + 1);
   return copy;
}

// Cuts the buffer in place by writing a NUL over the delimiter, so the buffer must be writable and
// outlive the tokens. "a,,b" gives "a", "" and "b", but "a," gives just "a": a cursor at the end
// of the string means no more tokens. With null delims the rest is one token.
char *strutil_strsep(char **cursor, const char *delims)
{
   if ( !cursor || !*cursor || !**cursor )
      return nullptr;

   char *token = *cursor;
   char *end = delims ? strpbrk(token, delims) : nullptr;
   if ( end )
   {
      *end = '\0';
      *cursor = end + 1;
   }
   else
   {
      *cursor = token + strlen(token);
   }
   return token;
}

// Each byte becomes the character of the same code, 0 to 255, with no decoding. The LF is consumed
// but not stored, and a CR before it stays. A last line without an LF leaves the stream failed
// although its text was read, so the stream's state alone doesn't show that nothing came.
void strutil_readLine(std::istream& in, wxString& text)
{
   text.clear();

   char ch;
   while ( in.get(ch) && ch != '\n' )
      text += wxUniChar(static_cast<unsigned>(static_cast<unsigned char>(ch)));
}

// ----------------------------------------------------------------------------
// file names
// ----------------------------------------------------------------------------

bool strutil_isAbsolutePath(const wxString& path)
{
   return !path.empty() && path[0] == '/';
}

// Returns the path unchanged: a leading "~" stays an ordinary character, and
// strutil_isAbsolutePath() takes such a path as relative.
wxString strutil_expandpath(const wxString& path)
{
   return path;
}

void strutil_collapseSlashes(wxString& path)
{
   wxString result;
   result.reserve(path.length());

   wxUniChar prev = 0;
   for ( wxString::const_iterator i = path.begin(); i != path.end(); ++i )
   {
      const wxUniChar ch = *i;
      if ( ch == '/' && prev == '/' )
         continue;
      result += ch;
      prev = ch;
   }

   path.swap(result);
}

// A path ending in a slash gives an empty name.
wxString strutil_getFileName(const wxString& path)
{
   const size_t pos = path.rfind('/');
   return pos == wxString::npos ? path : path.substr(pos + 1);
}

// Compares text only and never looks at the disk: "a//b" equals "a/b", but "a/" differs from "a",
// and links or "." components aren't resolved.
bool strutil_compareFilenames(const wxString& first, const wxString& second)
{
   wxString a = strutil_expandpath(first),
            b = strutil_expandpath(second);
   strutil_collapseSlashes(a);
   strutil_collapseSlashes(b);
   return a == b;
}

// ----------------------------------------------------------------------------
// numbers, times and formats
// ----------------------------------------------------------------------------

wxString strutil_ultoa(unsigned long n)
{
   return wxString::Format("%lu", n);
}

wxString strutil_ltoa(long n)
{
   return wxString::Format("%ld", n);
}

wxString strutil_ftime(time_t when, const wxString& format, bool gmt)
{
   struct tm tmBuf;
   const struct tm *tm = gmt ? gmtime_r(&when, &tmBuf) : localtime_r(&when, &tmBuf);
   if ( !tm )
      return _("invalid");

   // wcsftime() returns 0 when the result doesn't fit, so a text too long for the buffer comes
   // back as an empty string.
   wchar_t buf[256];
   const size_t len = wcsftime(buf, WXSIZEOF(buf), format.wc_str(), tm);
   return wxString(buf, len);
}

// Reduces a printf-like format to one letter per recognised conversion, so formats can be compared
// by the arguments they take: "%-5s %lu %hd" gives "slh".
wxString strutil_formatSignature(const wxString& format)
{
   wxString sig;

   const size_t len = format.length();
   for ( size_t n = 0; n < len; n++ )
   {
      if ( format[n] != '%' )
         continue;

      // flags, widths, precisions and further '%' are passed over
      for ( n++; n < len; n++ )
      {
         const wxUniChar ch = format[n];
         if ( (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') )
            break;
      }
      if ( n == len )
         break;

      char size = 0;
      if ( format[n] == 'l' || format[n] == 'L' || format[n] == 'h' )
      {
         size = format[n] == 'h' ? 'h' : 'l';
         if ( ++n == len )
            break;
      }

      switch ( static_cast<wxChar>(format[n].GetValue()) )
      {
         case 'c': case 'C':
            sig += 'c';
            break;

         case 'e': case 'E': case 'f': case 'g': case 'G':
            sig += 'f';
            break;

         case 's': case 'S':
            sig += 's';
            break;

         case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
            // The size matters for integers alone: "%ld" gives 'l' and "%d" gives 'd', whereas
            // "%lf" gives 'f' just as "%f" does.
            sig += size ? size : 'd';
            break;

         case 'n': case 'p':
            sig += 'p';
            break;

         default:
            break;
      }
   }

   return sig;
}

// ----------------------------------------------------------------------------
// regular expressions
// ----------------------------------------------------------------------------

wxRegEx *strutil_compileRegEx(const wxString& pattern, int flags)
{
   // The caller owns the result and hands it to strutil_freeRegEx(); a pattern that doesn't
   // compile gives a null pointer, which strutil_matchRegEx() refuses.
   wxRegEx *regex = new wxRegEx;
   if ( !regex->Compile(pattern, flags) )
   {
      delete regex;
      return nullptr;
   }
   return regex;
}

bool strutil_matchRegEx(const wxRegEx *regex, const wxString& text, int flags)
{
   wxCHECK_MSG( regex, false, "NULL regex" );

   return regex->Matches(text, flags);
}

void strutil_freeRegEx(wxRegEx *regex)
{
   delete regex;
}

wxString strutil_formatLetters(const wxString& format)
{
   wxString letters;
   const size_t len = format.length();
   for ( size_t n = 0; n < len; n++ )
   {
      if ( format[n] != '%' )
         continue;
      // forward to the next letter, past anything else
      size_t k = n + 1;
      while ( k < len && !wxIsalpha(format[k]) )
         k++;
      if ( k == len )
         break;
      wxUniChar modifier = 0;
      if ( format[k] == 'l' || format[k] == 'L' || format[k] == 'h' )
      {
         modifier = format[k] == 'h' ? 'h' : 'l';
         if ( ++k == len )
            break;
      }
      switch ( format[k].GetValue() )
      {
         case 'c': case 'C':
            letters += 'c';
            break;
         case 'e': case 'E': case 'f': case 'g': case 'G':
            letters += 'f';
            break;
         case 's': case 'S':
            letters += 's';
            break;
         case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
            letters += modifier == 0 ? wxUniChar('d') : modifier;
            break;
         case 'n': case 'p':
            letters += 'p';
            break;
         default:
            break;
      }
      // Goes on after the conversion letter, so that nothing inside this conversion is scanned
      // again.
      n = k;
   }
   return letters;
}

// Accepts names such as "a/b.txt" and refuses "/a", "a//b" and "a/../b". When why is given it is
// always set, to an empty string for an accepted name.
bool strutil_isSafeRelativeName(const wxString& name, wxString *why)
{
   wxString reason;
   if ( name.empty() )
      reason = _("the name is empty");
   else if ( name[0] == '/' )
      reason = _("the name begins with \"/\"");
   else if ( name.find('\0') != wxString::npos )
      reason = _("the name holds a NUL character");
   else
   {
      // The '\0' turns off wxSplit()'s escape character; with its default, a backslash before a
      // slash would hide that separator and the components would be cut wrongly.
      for ( const wxString& part : wxSplit(name, '/', '\0') )
      {
         if ( part.empty() )
            reason = _("the name has an empty component");
         else if ( part == "." || part == ".." )
            reason = wxString::Format(_("the name has a \"%s\" component"), part);
         if ( !reason.empty() )
            break;
      }
   }
   if ( why )
      *why = reason;
   return reason.empty();
}

// Builds a bare file name instead of refusing a bad one: "dir/..x.txt" gives "x.txt". The result
// is empty when nothing remains, as for "dir/" or "..", so callers must be ready for that.
wxString strutil_safeBaseName(const wxString& name)
{
   wxString base;
   for ( wxUniChar c : name.AfterLast('/') )
   {
      if ( c.GetValue() < 0x20 || c.GetValue() == 0x7f )
         continue;
      // Tests what has been kept so far, not the position in the name, so dots that follow dropped
      // control characters are dropped as well. Later dots stay.
      if ( base.empty() && c == '.' )
         continue;
      base += c;
   }
   return base;
}
