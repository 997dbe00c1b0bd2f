// Bounds on server lines and on the nesting of IMAP responses (see CClientResponse.h).
#include "mail/cclient/CClientResponse.h"

#include "mail/cclient/CClientCallbacks.h"

#include <wx/intl.h>
#include <wx/string.h>

#include <string.h>

#include <string>

// after the toolkit: c-client's macros clash with its headers
#include <c-client/c-client.h>

namespace
{

// the characters the scan stops at, outside quoted strings and inside them
struct Stops
{
   Stops()
   {
      memset(outside, 0, sizeof(outside));
      memset(inside, 0, sizeof(inside));
      outside[0] = outside[(unsigned char)'('] = outside[(unsigned char)')'] =
         outside[(unsigned char)'"'] = 1;
      inside[0] = inside[(unsigned char)'('] = inside[(unsigned char)'"'] =
         inside[(unsigned char)'\\'] = 1;
   }

   unsigned char outside[256], inside[256];
};

const Stops gs_stops;

// "{123}", "{123+}" or "~{123}" at the end
bool EndsWithLiteral(const char *line, const char *end)
{
   if ( end == line || end[-1] != '}' )
      return false;
   const char *p = end - 1;
   if ( p > line && p[-1] == '+' )
      p--;
   const char *digits = p;
   while ( p > line && p[-1] >= '0' && p[-1] <= '9' )
      p--;
   return p < digits && p > line && p[-1] == '{';
}

void ReportError(const wxString& text)
{
   std::string bytes = CClient_ToBytes(text);
   mm_log(&bytes[0], ERROR);
}

} // anonymous namespace

bool CClientResponseNesting::Line(const char *line)
{
   if ( !m_goesOn )
   {
      m_depth = 0;
      m_quotedOpen = 0;
   }
   m_goesOn = false;

   // Parentheses inside quoted strings are text; but a parser that takes a quote
   // for part of a word where this scan sees a string would take them for
   // structure, so they are counted too, apart: the bound holds for the sum.
   unsigned depth = m_depth, quotedOpen = m_quotedOpen;
   bool quoted = false;
   const unsigned char *p = reinterpret_cast<const unsigned char *>(line);
   for ( ;; )
   {
      // the listing of a large folder comes through here: runs of other
      // characters are passed over in a tight loop
      if ( !quoted )
      {
         while ( !gs_stops.outside[*p] )
            p++;
         const unsigned char c = *p++;
         if ( c == '(' )
         {
            if ( ++depth + quotedOpen > m_max )
               break;
         }
         else if ( c == ')' )
         {
            if ( depth )
               depth--;
         }
         else if ( c == '"' )
            quoted = true;
         else
            break;
      }
      else
      {
         while ( !gs_stops.inside[*p] )
            p++;
         const unsigned char c = *p++;
         if ( c == '(' )
         {
            if ( depth + ++quotedOpen > m_max )
               break;
         }
         else if ( c == '"' )
            quoted = false;
         else if ( c == '\\' && *p )
         {
            // what it escapes is text too, and counts as such
            if ( *p++ == '(' && depth + ++quotedOpen > m_max )
               break;
         }
         else if ( !c )
            break;
      }
   }

   m_depth = depth;
   m_quotedOpen = quotedOpen;
   if ( p[-1] )
      return false;   // stopped at the "(" one too deep

   // a quoted string never goes on over the line's end
   m_goesOn = !quoted && EndsWithLiteral(line, reinterpret_cast<const char *>(p - 1));
   return true;
}

char *CClient_ReadLine(char *&iptr, int &ictr, CClient_FillFn fill, void *conn,
                       const char *host, bool *tooLong)
{
   *tooLong = false;
   if ( ictr <= 0 && !fill(conn) )
      return nullptr;

   // nearly every line is whole in the buffer
   char *nl = static_cast<char *>(memchr(iptr, '\n', size_t(ictr)));
   if ( nl && nl > iptr && nl[-1] == '\r' )
   {
      const size_t len = size_t(nl - 1 - iptr);
      char *ret = static_cast<char *>(fs_get(len + 1));
      memcpy(ret, iptr, len);
      ret[len] = '\0';
      ictr -= int(nl + 1 - iptr);
      iptr = nl + 1;
      return ret;
   }

   // the rest in c-client's storage, growing as it comes; the CR LF and the NUL fit
   char *ret = nullptr;
   size_t len = 0, size = 0;
   for ( ;; )
   {
      if ( ictr <= 0 && !fill(conn) )
      {
         if ( ret )
            fs_give(reinterpret_cast<void **>(&ret));
         return nullptr;
      }

      nl = static_cast<char *>(memchr(iptr, '\n', size_t(ictr)));
      const size_t n = nl ? size_t(nl - iptr) + 1 : size_t(ictr);
      if ( len + n > CClient_MaxLine + 2 )
      {
         if ( ret )
            fs_give(reinterpret_cast<void **>(&ret));
         iptr += ictr;
         ictr = 0;
         *tooLong = true;
         ReportError(wxString::Format(
            _("The server %s sent a line longer than %lu MB; the connection to it was closed."),
            CClient_FromBytes(host ? host : ""), (unsigned long)(CClient_MaxLine >> 20)));
         return nullptr;
      }

      if ( len + n + 1 > size )
      {
         size_t want = size ? size * 2 : 2 * size_t(ictr) + 256;
         if ( want < len + n + 1 )
            want = len + n + 1;
         if ( want > CClient_MaxLine + 3 )
            want = CClient_MaxLine + 3;
         if ( ret )
            fs_resize(reinterpret_cast<void **>(&ret), want);
         else
            ret = static_cast<char *>(fs_get(want));
         size = want;
      }
      memcpy(ret + len, iptr, n);
      len += n;
      iptr += n;
      ictr -= int(n);
      if ( nl && len >= 2 && ret[len - 2] == '\r' )
         break;
   }

   ret[len - 2] = '\0';
   return ret;
}
