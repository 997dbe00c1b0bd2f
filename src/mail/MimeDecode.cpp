// RFC 2047 encoded words: decoding, encoding and the charset questions.
//
// Header values arrive as a 1:1 Latin-1 view of their bytes; decoding turns the
// encoded words into text and leaves every other character alone.
#include "MimeDecode.h"

#include <wx/fontmap.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// a value decoded more often than this is left as the last pass made it: real
// mail is encoded at most twice, and every pass costs a walk over the value
const int MAX_DECODE_PASSES = 8;

// RFC 2047: an encoded word is at most 75 characters long
const size_t MAX_ENCODED_WORD = 75;

// the longest charset name we look up (IANA names have at most 40)
const size_t MAX_CHARSET_NAME = 64;

// how many charset names we remember the encoding of
const size_t MAX_KNOWN_CHARSETS = 256;

const char BASE64_CHARS[] =
   "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char HEX_DIGITS[] = "0123456789ABCDEF";

wxFontEncoding SystemEncoding()
{
   const wxFontEncoding enc = wxLocale::GetSystemEncoding();
   if ( enc == wxFONTENCODING_SYSTEM || enc == wxFONTENCODING_DEFAULT ||
        enc >= wxFONTENCODING_MAX )
      return wxFONTENCODING_ISO8859_1;

   return enc;
}

wxFontEncoding LookupCharset(const wxString& name)
{
   // an empty name is what the mapper calls the default encoding
   if ( name.empty() )
      return wxFONTENCODING_DEFAULT;

   if ( !IsPlainCharsetName(name) )
      return wxFONTENCODING_SYSTEM;

   // the mapper compares the name with all it knows: remember its answers for
   // the few names real mail uses
   static std::mutex s_lock;
   static std::unordered_map<std::wstring, wxFontEncoding> s_known;
   const std::wstring key = name.Upper().ToStdWstring();
   {
      std::lock_guard<std::mutex> lock(s_lock);
      const auto i = s_known.find(key);
      if ( i != s_known.end() )
         return i->second;
   }

   const wxFontEncoding enc = MapCharsetToEncoding(name, false /* no questions */);

   std::lock_guard<std::mutex> lock(s_lock);
   if ( s_known.size() < MAX_KNOWN_CHARSETS )
      s_known[key] = enc;

   return enc;
}

// Encodings whose bytes mean something else after a shift sequence: a
// converter of theirs may keep the shift of its last use.
bool IsStateful(wxFontEncoding enc)
{
   return enc == wxFONTENCODING_UTF7 || enc == wxFONTENCODING_ISO2022_JP;
}

// The toolkit's converter of a stateless encoding, made once per thread (each
// thread its own, as a converter is no object to share): making one opens an
// iconv descriptor and loads the charset's module, and closing it unloads the
// module again, which cost more than decoding the word. Null when the
// toolkit cannot convert that encoding.
const wxCSConv *KeptConverter(wxFontEncoding enc)
{
   // at most one an encoding, and there are fewer than wxFONTENCODING_MAX
   thread_local std::unordered_map<int, std::unique_ptr<wxCSConv>> t_kept;
   std::unique_ptr<wxCSConv>& conv = t_kept[enc];
   if ( !conv )
      conv.reset(new wxCSConv(enc));
   return conv->IsOk() ? conv.get() : nullptr;
}

// Converts between text and the bytes of one encoding. The default encoding
// and Latin-1 map bytes to characters one to one; the others use the toolkit.
class Converter
{
public:
   explicit Converter(wxFontEncoding enc)
      : m_enc(enc == wxFONTENCODING_SYSTEM ? SystemEncoding() : enc)
   {
      if ( m_enc == wxFONTENCODING_DEFAULT || m_enc == wxFONTENCODING_ISO8859_1 ||
           m_enc >= wxFONTENCODING_MAX )
         return;

      if ( !IsStateful(m_enc) )
      {
         m_conv = KeptConverter(m_enc);
         return;
      }

      // a shifting encoding starts from its initial state every time
      m_own.reset(new wxCSConv(m_enc));
      if ( m_own->IsOk() )
         m_conv = m_own.get();
   }

   // bytes to text; false when they aren't valid in the encoding
   bool ToText(const std::string& bytes, wxString& text) const
   {
      text.clear();
      if ( bytes.empty() )
         return true;

      if ( IsOneToOne() )
      {
         text.reserve(bytes.size());
         for ( unsigned char c : bytes )
            text += wchar_t(c);
         return true;
      }

      if ( !m_conv )
         return false;

      const size_t len = m_conv->ToWChar(nullptr, 0, bytes.data(), bytes.size());
      if ( len == wxCONV_FAILED )
         return false;

      std::vector<wchar_t> buf(len + 1);
      if ( m_conv->ToWChar(buf.data(), len, bytes.data(), bytes.size()) == wxCONV_FAILED )
         return false;

      text.assign(buf.data(), len);
      return true;
   }

   // characters to bytes; false when one of them has no form in the encoding
   bool ToBytes(const wchar_t *p, size_t len, std::string& bytes) const
   {
      bytes.clear();
      if ( !len )
         return true;

      if ( IsOneToOne() )
      {
         const wchar_t last = m_enc == wxFONTENCODING_DEFAULT ? 127 : 255;
         for ( size_t i = 0; i < len; i++ )
         {
            if ( p[i] < 0 || p[i] > last )
               return false;
            bytes += char(p[i]);
         }
         return true;
      }

      if ( !m_conv )
         return false;

      const size_t n = m_conv->FromWChar(nullptr, 0, p, len);
      if ( n == wxCONV_FAILED )
         return false;

      bytes.resize(n);
      return !n || m_conv->FromWChar(&bytes[0], n, p, len) != wxCONV_FAILED;
   }

   wxFontEncoding GetEncoding() const { return m_enc; }

private:
   bool IsOneToOne() const
      { return m_enc == wxFONTENCODING_DEFAULT || m_enc == wxFONTENCODING_ISO8859_1; }

   wxFontEncoding m_enc;
   std::unique_ptr<wxCSConv> m_own;
   const wxCSConv *m_conv = nullptr;
};

int HexValue(wxChar c)
{
   if ( c >= '0' && c <= '9' )
      return c - '0';
   if ( c >= 'A' && c <= 'F' )
      return c - 'A' + 10;
   if ( c >= 'a' && c <= 'f' )
      return c - 'a' + 10;
   return -1;
}

// the encoded text of a Q word, "_" already turned into a space
std::string DecodeQ(const std::string& in)
{
   std::string out;
   out.reserve(in.size());
   for ( size_t i = 0; i < in.size(); i++ )
   {
      const char c = in[i];
      if ( c != '=' )
      {
         out += c;
         continue;
      }

      const int hi = i + 1 < in.size() ? HexValue(in[i + 1]) : -1;
      const int lo = i + 2 < in.size() ? HexValue(in[i + 2]) : -1;
      if ( hi >= 0 && lo >= 0 )
      {
         out += char(hi * 16 + lo);
         i += 2;
      }
      else if ( in.compare(i + 1, 2, "\r\n") == 0 )
      {
         // a soft line break
         i += 2;
      }
      else
      {
         // not an escape: the "=" stands for itself
         out += c;
      }
   }

   return out;
}

// false for a character outside the base64 alphabet
bool DecodeB(const std::string& in, std::string& out)
{
   out.clear();
   out.reserve(in.size() / 4 * 3 + 3);

   unsigned long bits = 0;
   int count = 0;
   for ( const char c : in )
   {
      if ( c == ' ' || c == '\t' || c == '\r' || c == '\n' )
         continue;
      if ( c == '=' )
         break;

      const char *pos = c ? strchr(BASE64_CHARS, c) : nullptr;
      if ( !pos )
         return false;

      bits = (bits << 6) | unsigned(pos - BASE64_CHARS);
      if ( ++count == 4 )
      {
         out += char((bits >> 16) & 0xff);
         out += char((bits >> 8) & 0xff);
         out += char(bits & 0xff);
         bits = 0;
         count = 0;
      }
   }

   // a partial group: 2 sextets give one byte, 3 give two
   if ( count == 2 )
      out += char((bits >> 4) & 0xff);
   else if ( count == 3 )
   {
      out += char((bits >> 10) & 0xff);
      out += char((bits >> 2) & 0xff);
   }

   return true;
}

void EncodeB(const std::string& in, std::string& out)
{
   for ( size_t i = 0; i < in.size(); i += 3 )
   {
      const size_t n = std::min<size_t>(3, in.size() - i);
      unsigned long bits = (unsigned char)in[i] << 16;
      if ( n > 1 )
         bits |= (unsigned char)in[i + 1] << 8;
      if ( n > 2 )
         bits |= (unsigned char)in[i + 2];

      out += BASE64_CHARS[(bits >> 18) & 0x3f];
      out += BASE64_CHARS[(bits >> 12) & 0x3f];
      out += n > 1 ? BASE64_CHARS[(bits >> 6) & 0x3f] : '=';
      out += n > 2 ? BASE64_CHARS[bits & 0x3f] : '=';
   }
}

// whether a byte of a Q word must be written in its hexadecimal form; in a
// phrase (a display name) only letters, digits and "!*+-/" may stand as they are
bool QNeedsEscape(unsigned char c, bool phrase)
{
   if ( phrase )
      return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               (c != '\0' && strchr("!*+-/", c)));
   return c < 32 || c > 126 || c == ' ' || c == '\t' ||
          c == '=' || c == '?' || c == '_';
}

size_t QCost(const std::string& bytes, bool spaceAsUnderscore, bool phrase)
{
   size_t cost = 0;
   for ( unsigned char c : bytes )
      cost += (QNeedsEscape(c, phrase) && !(spaceAsUnderscore && c == ' ')) ? 3 : 1;
   return cost;
}

void EncodeQ(const std::string& in, bool spaceAsUnderscore, bool phrase, std::string& out)
{
   for ( unsigned char c : in )
   {
      if ( spaceAsUnderscore && c == ' ' )
         out += '_';
      else if ( QNeedsEscape(c, phrase) )
      {
         out += '=';
         out += HEX_DIGITS[c >> 4];
         out += HEX_DIGITS[c & 0xf];
      }
      else
         out += char(c);
   }
}

// the cost of n bytes in a word of this kind, compared with the budget below
size_t ChunkCost(char kind, const std::string& bytes, bool spaceAsUnderscore,
                 bool phrase)
{
   return kind == 'B' ? bytes.size() : QCost(bytes, spaceAsUnderscore, phrase);
}

// The encoded words of the text. Chunks are cut between characters, never
// inside one, and each chunk is converted on its own so that every word can be
// decoded by itself (this matters for encodings with shift states).
wxString EncodeWords(const wxString& text, wxFontEncoding enc, char kind,
                     wxString charset, bool spaceAsUnderscore, bool phrase = false)
{
   kind = (kind == 'B' || kind == 'b') ? 'B' : 'Q';

   const wchar_t *p = text.wc_str();
   const size_t len = text.length();

   // the bytes of every character by itself
   std::unique_ptr<Converter> conv(new Converter(enc));
   std::vector<std::string> units(len);
   bool ok = true;
   for ( size_t i = 0; i < len && ok; i++ )
      ok = conv->ToBytes(p + i, 1, units[i]);

   if ( !ok )
   {
      // the label must name the charset of the bytes that follow it
      conv.reset(new Converter(wxFONTENCODING_UTF8));
      charset = "UTF-8";
      for ( size_t i = 0; i < len; i++ )
      {
         if ( !conv->ToBytes(p + i, 1, units[i]) )
            units[i] = "?";  // a lone surrogate has no UTF-8 form either
      }
   }

   // what the encoded text of one word may cost: the whole word, "=?" charset
   // "?" kind "?" text "?=", stays within 75 characters
   const long nameLen = (long)charset.length();
   long budget;
   if ( kind == 'Q' )
   {
      budget = (long)MAX_ENCODED_WORD - 7 - nameLen;
   }
   else
   {
      long room = std::min(60L, (long)MAX_ENCODED_WORD - 7 - nameLen);
      budget = room / 4 * 3 - 2;
   }

   wxString out;
   out.reserve(len * 3);

   const std::string prefix = "=?" + std::string(charset.ToAscii()) + "?" + kind + "?";

   size_t pos = 0;
   while ( pos < len )
   {
      // take whole characters while they fit, and always at least one
      size_t end = pos;
      long cost = 0;
      while ( end < len )
      {
         const long c = (long)ChunkCost(kind, units[end], spaceAsUnderscore, phrase);
         if ( end > pos && cost + c > budget )
            break;
         cost += c;
         end++;
      }

      // convert the chunk as a whole; with a shift state that can be longer
      // than its characters one by one
      std::string bytes;
      for ( ;; )
      {
         std::string whole;
         if ( ok && conv->ToBytes(p + pos, end - pos, whole) )
            bytes = whole;
         else
         {
            bytes.clear();
            for ( size_t i = pos; i < end; i++ )
               bytes += units[i];
         }

         if ( end - pos == 1 ||
              (long)ChunkCost(kind, bytes, spaceAsUnderscore, phrase) <= budget )
            break;

         end--;
      }

      std::string word = prefix;
      if ( kind == 'Q' )
         EncodeQ(bytes, spaceAsUnderscore, phrase, word);
      else
         EncodeB(bytes, word);
      word += "?=";

      if ( !out.empty() )
         out += "\r\n  ";
      out += wxString::FromAscii(word.c_str());

      pos = end;
   }

   return out;
}

wxCharBuffer ToAsciiBuffer(const wxString& text)
{
   std::string s;
   s.reserve(text.length());
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUniChar::value_type c = (*i).GetValue();
      s += c > 127 ? '_' : char(c);
   }

   wxCharBuffer buf(s.size());
   if ( !s.empty() )
      memcpy(buf.data(), s.data(), s.size());
   return buf;
}

bool IsWordSeparator(wchar_t c)
{
   return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // anonymous namespace

wxFontEncoding MapCharsetToEncoding(const wxString& name, bool interactive)
{
   // the GUI thread lists while a sending thread encodes: two first uses at
   // once would make two mappers (or two configurations of one); recursive,
   // as the mapper's question runs a loop that may draw more headers
   static std::recursive_mutex s_mapper;
   std::lock_guard<std::recursive_mutex> lock(s_mapper);
   return wxFontMapperBase::Get()->CharsetToEncoding(name, interactive);
}

// only plain charset names reach the font mapper: it reads its configuration
// under the name, so a name with "/" or ".." must not become a path there
bool IsPlainCharsetName(const wxString& name)
{
   if ( name.empty() || name.length() > MAX_CHARSET_NAME )
      return false;

   for ( wxString::const_iterator i = name.begin(); i != name.end(); ++i )
   {
      const wxUniChar::value_type c = (*i).GetValue();
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                      c == '.' || c == ':' || c == '+';
      if ( !ok )
         return false;
   }

   return true;
}

// ----------------------------------------------------------------------------
// decoding
// ----------------------------------------------------------------------------

wxString DecodeHeaderOnce(const wxString& value, wxFontEncoding *encoding)
{
   wxFontEncoding found = wxFONTENCODING_SYSTEM;

   const wchar_t *p = value.wc_str();
   const size_t len = value.length();

   std::wstring out;
   out.reserve(len);

   // white space after an encoded word is held until we know what follows it:
   // it goes between two encoded words and stays before plain text
   std::wstring held;
   bool holding = true;

   // finds "?=" at or after start, npos when there is none
   auto findEnd = [p, len](size_t start) -> size_t
   {
      for ( size_t i = start; i + 1 < len; i++ )
      {
         if ( p[i] == '?' && p[i + 1] == '=' )
            return i;
      }
      return std::wstring::npos;
   };

   // a long value of broken words would otherwise be logged once per word
   bool reportedKind = false;
   bool reportedCharset = false;

   size_t i = 0;
   while ( i < len )
   {
      const wchar_t c = p[i];

      if ( c == '=' && i + 1 < len && p[i + 1] == '?' )
      {
         const size_t csStart = i + 2;
         size_t csEnd = csStart;
         while ( csEnd < len && p[csEnd] != '?' )
            csEnd++;

         if ( csEnd == len )
         {
            wxLogDebug("Invalid encoded word syntax in '%s': missing charset.", value);
            out.append(p + i, len - i);
            held.clear();
            i = len;
            break;
         }

         const wxString charset(p + csStart, csEnd - csStart);
         const wxFontEncoding enc = LookupCharset(charset);
         found = enc;
         if ( enc == wxFONTENCODING_SYSTEM && !reportedCharset )
         {
            wxLogDebug("Unrecognized charset name \"%s\"", charset);
            reportedCharset = true;
         }

         const size_t kindPos = csEnd + 1;
         const wchar_t kind = kindPos < len ? p[kindPos] : 0;
         const bool isB = kind == 'B' || kind == 'b';
         const bool isQ = kind == 'Q' || kind == 'q';
         if ( !(isB || isQ) || kindPos + 1 >= len || p[kindPos + 1] != '?' )
         {
            if ( !reportedKind )
            {
               wxLogDebug("Unrecognized header encoding in '%s'.", value);
               reportedKind = true;
            }
            const size_t end = findEnd(kindPos);
            if ( end == std::wstring::npos )
            {
               wxLogDebug("Missing encoded word end marker in '%s'.", value);
               out.append(p + i, len - i);
               held.clear();
               i = len;
               break;
            }

            out.append(p + i, end + 2 - i);
            held.clear();
            holding = true;
            i = end + 2;
            continue;
         }

         const size_t textStart = kindPos + 2;
         const size_t end = findEnd(textStart);
         if ( end == std::wstring::npos )
         {
            wxLogDebug("Missing encoded word end marker in '%s'.", value);
            out.append(p + i, len - i);
            held.clear();
            i = len;
            break;
         }

         // the encoded text is ASCII; anything beyond Latin-1 can't be decoded
         std::string raw;
         bool ok = true;
         raw.reserve(end - textStart);
         for ( size_t k = textStart; k < end; k++ )
         {
            if ( p[k] < 0 || p[k] > 255 )
            {
               ok = false;
               break;
            }
            raw += char(p[k]);
         }

         std::string bytes;
         if ( ok )
         {
            if ( isB )
               ok = DecodeB(raw, bytes);
            else
            {
               for ( char& ch : raw )
               {
                  if ( ch == '_' )
                     ch = ' ';
               }
               bytes = DecodeQ(raw);
            }
         }

         wxString decoded;
         if ( !ok || !Converter(enc).ToText(bytes, decoded) )
            decoded.clear();

         if ( decoded.empty() )
            out.append(p + i, end + 2 - i);
         else
            out.append(decoded.wc_str(), decoded.length());

         held.clear();
         holding = true;
         i = end + 2;
         continue;
      }

      // RFC 2047 ignores any linear white space between two encoded words,
      // tabs of folded lines included
      if ( holding && (c == ' ' || c == '\t' || c == '\r' || c == '\n') )
      {
         held += c;
      }
      else
      {
         out += held;
         held.clear();
         out += c;
         holding = false;
      }
      i++;
   }

   if ( encoding )
      *encoding = found;

   return wxString(out.data(), out.size());
}

wxString DecodeHeader(const wxString& value, wxFontEncoding *encoding)
{
   if ( encoding )
      *encoding = wxFONTENCODING_SYSTEM;

   wxString current = value;
   for ( int pass = 0; pass < MAX_DECODE_PASSES; pass++ )
   {
      wxFontEncoding enc;
      wxString next = DecodeHeaderOnce(current, &enc);
      if ( next == current )
         break;

      if ( encoding )
         *encoding = enc;
      current.swap(next);
   }

   return current;
}

// ----------------------------------------------------------------------------
// encoding
// ----------------------------------------------------------------------------

bool NeedsEncoding(const wxString& text)
{
   const wchar_t *p = text.wc_str();
   const size_t len = text.length();
   for ( size_t i = 0; i < len; i++ )
   {
      const wchar_t c = p[i];
      if ( (c >= 0 && c < 32) || c > 126 || c < 0 )
         return true;
      if ( c == '=' && i + 1 < len && p[i + 1] == '?' )
         return true;
   }

   return false;
}

char GetEncodedWordType(wxFontEncoding encoding)
{
   switch ( encoding )
   {
      case wxFONTENCODING_ISO8859_5:
      case wxFONTENCODING_ISO8859_6:
      case wxFONTENCODING_ISO8859_7:
      case wxFONTENCODING_ISO8859_8:
      case wxFONTENCODING_ISO8859_11:
      case wxFONTENCODING_ISO8859_12:
      case wxFONTENCODING_KOI8:
      case wxFONTENCODING_CP932:
      case wxFONTENCODING_CP936:
      case wxFONTENCODING_CP950:
      case wxFONTENCODING_CP1251:
      case wxFONTENCODING_CP1253:
      case wxFONTENCODING_CP1255:
      case wxFONTENCODING_CP1256:
         return 'B';

      case wxFONTENCODING_ISO8859_1:
      case wxFONTENCODING_ISO8859_2:
      case wxFONTENCODING_ISO8859_3:
      case wxFONTENCODING_ISO8859_4:
      case wxFONTENCODING_ISO8859_9:
      case wxFONTENCODING_ISO8859_10:
      case wxFONTENCODING_ISO8859_13:
      case wxFONTENCODING_ISO8859_14:
      case wxFONTENCODING_ISO8859_15:
      case wxFONTENCODING_CP1250:
      case wxFONTENCODING_CP1252:
      case wxFONTENCODING_CP1254:
      case wxFONTENCODING_CP1257:
      case wxFONTENCODING_UTF7:
      case wxFONTENCODING_UTF8:
         return 'Q';

      default:
         return 0;
   }
}

wxString GetCharsetForEncoding(wxFontEncoding encoding)
{
   if ( encoding == wxFONTENCODING_SYSTEM || encoding == wxFONTENCODING_DEFAULT ||
        encoding < wxFONTENCODING_SYSTEM || encoding >= wxFONTENCODING_MAX )
      return wxString();

   const wxString name = wxFontMapperBase::GetEncodingName(encoding);

   // the toolkit names encodings it doesn't know "unknown-<number>"
   if ( name.empty() || name.StartsWith("unknown") )
      return wxString();

   return name.Upper();
}

wxString MakeEncodedWords(const wxString& text, wxFontEncoding encoding,
                          char kind, const wxString& charset)
{
   return EncodeWords(text, encoding, kind, charset, false);
}

namespace
{

// The encoding that holds the text (UTF-8 when the one asked for can't), the
// kind of encoded word it takes and its charset name.
void ChooseHeaderEncoding(const wxString& text, wxFontEncoding *encoding, char *kind,
                          wxString *charset)
{
   if ( *encoding == wxFONTENCODING_SYSTEM )
      *encoding = SystemEncoding();

   std::string probe;
   if ( !Converter(*encoding).ToBytes(text.wc_str(), text.length(), probe) )
      *encoding = wxFONTENCODING_UTF8;

   *kind = GetEncodedWordType(*encoding);
   if ( !*kind )
      *kind = 'Q';

   *charset = GetCharsetForEncoding(*encoding);
   if ( charset->empty() )
      *charset = "UNKNOWN";
}

} // anonymous namespace

wxCharBuffer EncodePhrase(const wxString& text, wxFontEncoding encoding)
{
   if ( !NeedsEncoding(text) )
      return ToAsciiBuffer(text);

   char kind;
   wxString charset;
   ChooseHeaderEncoding(text, &encoding, &kind, &charset);
   return ToAsciiBuffer(EncodeWords(text, encoding, kind, charset, true, true));
}

wxCharBuffer EncodeHeader(const wxString& text, wxFontEncoding encoding)
{
   if ( !NeedsEncoding(text) )
      return ToAsciiBuffer(text);

   char kind;
   wxString charset;
   ChooseHeaderEncoding(text, &encoding, &kind, &charset);

   if ( kind == 'B' )
      return ToAsciiBuffer(EncodeWords(text, encoding, 'B', charset, false));

   // Q: words that need no encoding stay as they are; neighbouring words that
   // need it become one run of encoded words with "_" for the spaces between
   wxString out;
   out.reserve(text.length() * 3);

   const wchar_t *p = text.wc_str();
   const size_t len = text.length();

   wxString run;
   bool lastEncoded = false;
   auto flushRun = [&]()
   {
      if ( run.empty() )
         return;
      if ( !out.empty() )
         out += ' ';
      out += EncodeWords(run, encoding, 'Q', charset, true);
      run.clear();
   };

   size_t i = 0;
   while ( i < len )
   {
      while ( i < len && IsWordSeparator(p[i]) )
         i++;
      if ( i == len )
         break;

      size_t end = i;
      while ( end < len && !IsWordSeparator(p[end]) )
         end++;

      const wxString word(p + i, end - i);
      if ( NeedsEncoding(word) )
      {
         if ( lastEncoded )
            run += ' ';
         run += word;
         lastEncoded = true;
      }
      else
      {
         flushRun();
         if ( !out.empty() )
            out += ' ';
         out += word;
         lastEncoded = false;
      }

      i = end;
   }

   flushRun();

   return ToAsciiBuffer(out);
}
