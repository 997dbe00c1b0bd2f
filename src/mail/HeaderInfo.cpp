// A listing line: its texts kept in UTF-8, and its From column.
#include "HeaderInfo.h"
#include "Address.h"

#include <wx/debug.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// ----------------------------------------------------------------------------
// the texts
// ----------------------------------------------------------------------------

void HeaderInfo::AppendUTF8(std::string& out, const wxString& s)
{
   for ( wxString::const_iterator i = s.begin(); i != s.end(); ++i )
   {
      unsigned long c = (wxUint32)(*i).GetValue();
      if ( c < 0x80 )
         out += char(c);
      else if ( c < 0x800 )
      {
         out += char(0xC0 | (c >> 6));
         out += char(0x80 | (c & 0x3F));
      }
      else
      {
         // beyond Unicode there is nothing to keep
         if ( c > 0x10FFFF )
            c = 0xFFFD;
         if ( c < 0x10000 )
            out += char(0xE0 | (c >> 12));
         else
         {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
         }
         out += char(0x80 | ((c >> 6) & 0x3F));
         out += char(0x80 | (c & 0x3F));
      }
   }
}

void HeaderInfo::AppendLatin1(std::string& out, const char *bytes, size_t len)
{
   for ( size_t i = 0; i < len; i++ )
   {
      const unsigned char c = (unsigned char)bytes[i];
      if ( c < 0x80 )
         out += char(c);
      else
      {
         out += char(0xC0 | (c >> 6));
         out += char(0x80 | (c & 0x3F));
      }
   }
}

namespace
{

// Decodes what AppendUTF8() and AppendLatin1() wrote; bytes that came
// through SetTextsUTF8() are not trusted to be whole, a broken sequence gives
// U+FFFD. Returns the characters written, never more than the bytes.
size_t DecodeUTF8(const unsigned char *p, size_t len, wchar_t *out)
{
   size_t n = 0;
   for ( size_t i = 0; i < len; )
   {
      const unsigned char c = p[i++];
      if ( c < 0x80 )
      {
         out[n++] = c;
         continue;
      }

      size_t more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      unsigned long ch = more == 3 ? c & 0x07 : more == 2 ? c & 0x0F : c & 0x1F;
      if ( !more )
         ch = 0xFFFD;
      for ( ; more && i < len && (p[i] & 0xC0) == 0x80; more--, i++ )
         ch = (ch << 6) | (p[i] & 0x3F);
      out[n++] = more ? 0xFFFD : wchar_t(ch);
   }
   return n;
}

} // anonymous namespace

wxString HeaderInfo::GetText(TextField which) const
{
   const std::string_view utf8 = GetTextUTF8(which);
   if ( utf8.empty() )
      return wxString();

   // the view shows these for every line it draws: the usual short text is
   // decoded on the stack and copied once
   const unsigned char *p = (const unsigned char *)utf8.data();
   wchar_t local[256];
   if ( utf8.size() <= WXSIZEOF(local) )
      return wxString(local, DecodeUTF8(p, utf8.size(), local));

   std::vector<wchar_t> buf(utf8.size());
   return wxString(buf.data(), DecodeUTF8(p, utf8.size(), buf.data()));
}

void HeaderInfo::SetTextsUTF8(const std::string (&texts)[Text_Max])
{
   // the ends are 32 bits: what goes beyond 4 GB in all is left out
   size_t sizes[Text_Max], total = 0;
   for ( int i = 0; i < Text_Max; i++ )
   {
      sizes[i] = std::min<size_t>(texts[i].size(), UINT32_MAX - total);
      total += sizes[i];
   }

   char *block = total ? new char[total] : nullptr;
   uint32_t end = 0;
   for ( int i = 0; i < Text_Max; i++ )
   {
      if ( sizes[i] )
         memcpy(block + end, texts[i].data(), sizes[i]);
      end += (uint32_t)sizes[i];
      m_ends[i] = end;
   }

   delete [] m_texts;
   m_texts = block;
}

void HeaderInfo::SetText(TextField which, const wxString& s)
{
   std::string texts[Text_Max];
   for ( int i = 0; i < Text_Max; i++ )
   {
      if ( i == which )
         AppendUTF8(texts[i], s);
      else
         texts[i] = GetTextUTF8((TextField)i);
   }
   SetTextsUTF8(texts);
}

HeaderInfo& HeaderInfo::operator=(const HeaderInfo& other)
{
   if ( this == &other )
      return *this;

   const uint32_t total = other.m_ends[Text_Max - 1];
   char *block = total ? new char[total] : nullptr;
   if ( total )
      memcpy(block, other.m_texts, total);
   delete [] m_texts;
   m_texts = block;
   memcpy(m_ends, other.m_ends, sizeof(m_ends));

   m_status = other.m_status;
   m_encoding = other.m_encoding;
   m_size = other.m_size;
   m_lines = other.m_lines;
   m_uid = other.m_uid;
   m_date = other.m_date;
   return *this;
}

// ----------------------------------------------------------------------------
// the From column
// ----------------------------------------------------------------------------

HeaderInfo::GetFromOrToResult
HeaderInfo::GetFromOrTo(const HeaderInfo *hi, bool replace,
                        const wxArrayString& ownAddresses, wxString *out)
{
   wxCHECK_MSG( hi && out, Invalid, "invalid parameter in HeaderInfo::GetFromOrTo" );

   const wxString from = hi->GetFrom();
   *out = from;
   if ( !replace )
      return From;

   for ( const wxString& own : ownAddresses )
   {
      if ( !Address::Compare(from, own) )
         continue;

      // our own message: show where it went instead
      if ( !hi->GetTo().empty() )
      {
         *out = hi->GetTo();
         return To;
      }
      if ( !hi->GetNewsgroups().empty() )
      {
         *out = hi->GetNewsgroups();
         return Newsgroup;
      }
      *out = hi->GetTo();
      return To;
   }

   return From;
}
