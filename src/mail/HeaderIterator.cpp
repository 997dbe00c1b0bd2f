// HeaderIterator: a raw header block into names and values.
//
// Unfolding removes only the CR LF of a folded line, as RFC 5322 says; the
// white space that starts the continuation stays part of the value.
#include "HeaderIterator.h"

#include "MimeDecode.h"

#include <wx/log.h>

#include <unordered_map>

namespace
{

bool IsBlank(wchar_t c)
{
   return c == ' ' || c == '\t';
}

} // anonymous namespace

HeaderIterator::HeaderIterator(const wxString& header)
   : m_header(header),
     m_pcCurrent(0)
{
   m_str.reserve(1024);
}

bool HeaderIterator::GetNext(wxString *name, wxString *value, int flags)
{
   wxCHECK_MSG( name, false, "NULL header name in HeaderIterator::GetNext()" );

   name->clear();
   m_str.clear();

   const wchar_t *p = m_header.wc_str();
   const size_t len = m_header.length();
   size_t& i = m_pcCurrent;

   bool inValue = false;
   for ( ;; )
   {
      if ( i >= len )
      {
         if ( !inValue )
            return false;

         // the last header needs no final line end to keep its value
         if ( value )
            *value = m_str;
         return true;
      }

      const wchar_t c = p[i];

      if ( c == '\r' )
      {
         if ( i + 1 >= len || p[i + 1] != '\n' )
         {
            wxLogDebug("Bare '\\r' in header ignored");
            i++;
            continue;
         }

         i += 2;

         if ( !inValue )
         {
            if ( !m_str.empty() )
            {
               wxLogDebug("Header line '%s' is malformed; ignored.", m_str);
               m_str.clear();
            }
            else if ( i < len )
            {
               wxLogDebug("Blank line inside header?");
            }
            continue;
         }

         if ( i < len && IsBlank(p[i]) )
         {
            // a folded line: only the line break goes
            if ( flags & MultiLineOk )
               m_str += '\n';
            while ( i < len && IsBlank(p[i]) )
               m_str += p[i++];
            continue;
         }

         if ( value )
            *value = m_str;
         return true;
      }

      if ( c == ':' && !inValue )
      {
         *name = m_str;
         m_str.clear();
         i++;

         if ( i >= len )
         {
            if ( value )
               value->clear();
            return true;
         }

         bool folded = false;
         if ( p[i] == '\r' && i + 1 < len && p[i + 1] == '\n' )
         {
            if ( i + 2 >= len || !IsBlank(p[i + 2]) )
            {
               i += 2;
               if ( value )
                  value->clear();
               return true;
            }

            // the value starts on a continuation line: unfold it, then treat
            // it as if it followed the colon
            i += 2;
            folded = true;
         }

         if ( p[i] == '\r' )
         {
            wxLogDebug("Bare '\\r' in header ignored");
            i++;
         }
         else if ( p[i] == ' ' )
         {
            i++;
         }
         else if ( !folded )
         {
            wxLogDebug("Header without space after colon?");
         }

         inValue = true;
         continue;
      }

      m_str += c;
      i++;
   }
}

bool HeaderIterator::GetNextDecoded(wxString *name, wxString *value,
                                    wxFontEncoding *encoding, int flags)
{
   wxString raw;
   if ( !GetNext(name, &raw, flags) )
      return false;

   if ( name->CmpNoCase("Received") == 0 )
   {
      // its values are for machines: keep them as written
      if ( encoding )
         *encoding = wxFONTENCODING_SYSTEM;
      if ( value )
         *value = raw;
   }
   else
   {
      const wxString decoded = DecodeHeader(raw, encoding);
      if ( value )
         *value = decoded;
   }

   return true;
}

size_t HeaderIterator::GetAll(wxArrayString *names, wxArrayString *values, int flags)
{
   wxCHECK_MSG( names && values, 0, "NULL pointer in HeaderIterator::GetAll()" );

   return DoGetAll(names, values, nullptr, flags, false);
}

size_t HeaderIterator::GetAllDecoded(wxArrayString *names, wxArrayString *values,
                                     wxArrayInt *encodings, int flags)
{
   wxCHECK_MSG( names && values, 0, "NULL pointer in HeaderIterator::GetAllDecoded()" );

   return DoGetAll(names, values, encodings, flags, true);
}

size_t HeaderIterator::DoGetAll(wxArrayString *names, wxArrayString *values,
                                wxArrayInt *encodings, int flags, bool decode)
{
   // where each name already is, so that many headers don't cost a search each
   std::unordered_map<std::wstring, size_t> where;
   if ( !(flags & DuplicatesOk) )
   {
      for ( size_t n = 0; n < names->size() && n < values->size(); n++ )
         where.emplace((*names)[n].ToStdWstring(), n);
   }

   wxString name, value;
   wxFontEncoding enc = wxFONTENCODING_SYSTEM;
   for ( ;; )
   {
      const bool ok = decode ? GetNextDecoded(&name, &value, &enc, flags)
                             : GetNext(&name, &value, flags);
      if ( !ok )
         break;

      if ( !(flags & DuplicatesOk) )
      {
         const auto found = where.find(name.ToStdWstring());
         if ( found != where.end() )
         {
            (*values)[found->second] << '\n' << value;
            continue;
         }

         where.emplace(name.ToStdWstring(), names->size());
      }

      names->push_back(name);
      values->push_back(value);
      if ( encodings )
         encodings->push_back(enc);
   }

   return names->size();
}
