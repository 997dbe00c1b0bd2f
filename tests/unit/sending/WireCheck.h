// Texts that are hard to carry (lines of dots, SMTP commands, every kind of line
// end), and reading what was written or received: the MIME entity decoded as a
// recipient would decode it, and an SMTP session as the server parsed it.
#ifndef ZMTEST_WIRECHECK_H
#define ZMTEST_WIRECHECK_H

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace wirecheck
{

// "Grüße" and a line end, UTF-8
const std::string GREETING = "Gr\xc3\xbc\xc3\x9f" "e\n";

// where a dot line ends the text early, the rest is a second message of
// somebody else's
const char SMUGGLER[] =
   "hello\n"
   ".\n"
   "RSET\n"
   "MAIL FROM:<someone@else.invalid>\n"
   "RCPT TO:<victim@example.invalid>\n"
   "DATA\n"
   "From: someone@else.invalid\n"
   "Subject: smuggled\n"
   "\n"
   "not from you\n"
   ".\n"
   "QUIT\n";

struct Body
{
   const char *what;
   std::string text;
};

// the texts every way out must carry unchanged
inline const std::vector<Body>& Bodies()
{
   static const std::vector<Body> bodies = {
      { "a line of one dot", "first\n.\nlast\n" },
      { "a dot and a space", "first\n. \nlast\n" },
      { "a leading dot", ".leading dot\nsecond\n" },
      { "two dots", "..two dots\n..\n" },
      { "From at the start", "From the start\nFrom here\n" },
      { "last line without line end", "one\n.\ntwo" },
      { "CR only", "one\r.\rtwo\r" },
      { "CR LF", "one\r\n.\r\ntwo\r\n" },
      { "mixed line ends", "a\r\n.\rb\n.\r\nc\n\rd" },
      { "the smuggling body", SMUGGLER },
   };
   return bodies;
}

/// The text as it must arrive: every CR LF, lone CR and lone LF a CR LF.
inline std::string WithCrLf(const std::string& text)
{
   std::string out;
   for ( size_t i = 0; i < text.size(); i++ )
   {
      if ( text[i] == '\r' )
      {
         out += "\r\n";
         if ( i + 1 < text.size() && text[i + 1] == '\n' )
            i++;
      }
      else if ( text[i] == '\n' )
         out += "\r\n";
      else
         out += text[i];
   }
   return out;
}

/// What the body of a one-part message must decode to: the text with CR LF
/// line ends, its last line ended as every line of a message is.
inline std::string AsSinglePart(const std::string& text)
{
   std::string out = WithCrLf(text);
   if ( out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0 )
      out += "\r\n";
   return out;
}

inline std::string HeaderOf(const std::string& entity)
{
   const size_t end = entity.find("\r\n\r\n");
   return end == std::string::npos ? entity : entity.substr(0, end + 2);
}

inline std::string BodyOf(const std::string& entity)
{
   const size_t end = entity.find("\r\n\r\n");
   return end == std::string::npos ? std::string() : entity.substr(end + 4);
}

/// The value of a header line (unfolded, white space at the ends removed), the
/// name compared ignoring case; empty when there is none.
inline std::string HeaderValue(const std::string& entity, const char *name)
{
   const std::string header = "\r\n" + HeaderOf(entity);
   const size_t len = strlen(name);
   for ( size_t pos = 0; (pos = header.find("\r\n", pos)) != std::string::npos; pos += 2 )
   {
      if ( strncasecmp(header.c_str() + pos + 2, name, len) != 0 ||
           header.compare(pos + 2 + len, 1, ":") != 0 )
         continue;
      std::string value;
      size_t i = pos + 3 + len;
      for ( ;; )
      {
         const size_t eol = header.find("\r\n", i);
         value += header.substr(i, eol - i);
         if ( eol == std::string::npos || eol + 2 >= header.size() ||
              (header[eol + 2] != ' ' && header[eol + 2] != '\t') )
            break;
         i = eol + 2;
      }
      const size_t first = value.find_first_not_of(" \t");
      const size_t last = value.find_last_not_of(" \t");
      return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
   }
   return std::string();
}

inline int HexDigit(char c)
{
   if ( c >= '0' && c <= '9' ) return c - '0';
   if ( c >= 'A' && c <= 'F' ) return c - 'A' + 10;
   if ( c >= 'a' && c <= 'f' ) return c - 'a' + 10;
   return -1;
}

inline std::string DecodeQuotedPrintable(const std::string& text)
{
   std::string out;
   for ( size_t i = 0; i < text.size(); i++ )
   {
      if ( text[i] != '=' )
      {
         out += text[i];
         continue;
      }
      if ( text.compare(i + 1, 2, "\r\n") == 0 )
      {
         i += 2;
         continue;
      }
      const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
      const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      if ( hi < 0 || lo < 0 )
         return "<bad quoted-printable at " + std::to_string(i) + ">";
      out += char(hi * 16 + lo);
      i += 2;
   }
   return out;
}

inline std::string DecodeBase64(const std::string& text)
{
   static const char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
   std::string out;
   unsigned bits = 0;
   int count = 0;
   for ( char c : text )
   {
      if ( c == '=' )
         break;
      const char *d = c ? strchr(digits, c) : nullptr;
      if ( !d )
         continue;
      bits = (bits << 6) | unsigned(d - digits);
      count += 6;
      if ( count >= 8 )
      {
         count -= 8;
         out += char((bits >> count) & 0xff);
      }
   }
   return out;
}

/// The body of an entity with its transfer encoding undone.
inline std::string DecodedBody(const std::string& entity)
{
   const std::string cte = HeaderValue(entity, "Content-Transfer-Encoding");
   const std::string body = BodyOf(entity);
   if ( strcasecmp(cte.c_str(), "quoted-printable") == 0 )
      return DecodeQuotedPrintable(body);
   if ( strcasecmp(cte.c_str(), "base64") == 0 )
      return DecodeBase64(body);
   return body;
}

/// The parts of a multipart entity (each its header and body), empty when it
/// has no boundary or its closing delimiter is missing.
inline std::vector<std::string> PartsOf(const std::string& entity)
{
   std::vector<std::string> parts;
   const std::string type = HeaderValue(entity, "Content-Type");
   std::string lower = type;
   for ( char& c : lower )
      c = (char)tolower((unsigned char)c);
   const size_t b = lower.find("boundary=");
   if ( b == std::string::npos )
      return parts;
   std::string boundary = type.substr(b + 9);
   if ( !boundary.empty() && boundary[0] == '"' )
      boundary = boundary.substr(1, boundary.find('"', 1) - 1);
   else
      boundary = boundary.substr(0, boundary.find(';'));

   // the CR LF in front of a delimiter belongs to the delimiter
   const std::string body = "\r\n" + BodyOf(entity);
   const std::string delimiter = "\r\n--" + boundary;
   size_t pos = body.find(delimiter + "\r\n");
   while ( pos != std::string::npos )
   {
      const size_t start = pos + delimiter.size() + 2;
      const size_t next = body.find(delimiter, start);
      if ( next == std::string::npos )
         return std::vector<std::string>();
      parts.push_back(body.substr(start, next - start));
      if ( body.compare(next + delimiter.size(), 2, "--") == 0 )
         return parts;
      pos = next;
   }
   return std::vector<std::string>();
}

/// A CR not followed by LF, or a LF without CR in front.
inline bool HasBareLineEnd(const std::string& text)
{
   for ( size_t i = 0; i < text.size(); i++ )
   {
      if ( (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ||
           (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) )
         return true;
   }
   return false;
}

/// The length of the longest line, its CR LF not counted.
inline size_t LongestLine(const std::string& text)
{
   size_t longest = 0;
   for ( size_t pos = 0; pos < text.size(); )
   {
      size_t eol = text.find("\r\n", pos);
      if ( eol == std::string::npos )
         eol = text.size();
      if ( eol - pos > longest )
         longest = eol - pos;
      pos = eol + 2;
   }
   return longest;
}

/// An SMTP session as a server that takes only CR LF as a line end reads it.
struct Session
{
   int mailCommands = 0;
   int dataCommands = 0;
   // the commands after the end of the first message's text
   std::vector<std::string> afterData;
   // a CR not followed by LF, or a LF without CR in front
   bool bareLineEnd = false;
   // the longest line of the message texts, without its CR LF
   size_t longestLine = 0;
};

inline Session ReadSession(const std::string& wire)
{
   Session s;
   s.bareLineEnd = HasBareLineEnd(wire);

   bool inData = false, afterFirst = false;
   for ( size_t pos = 0; pos < wire.size(); )
   {
      size_t eol = wire.find("\r\n", pos);
      if ( eol == std::string::npos )
         eol = wire.size();
      const std::string line = wire.substr(pos, eol - pos);
      pos = eol + 2;

      if ( inData )
      {
         if ( line == "." )
         {
            inData = false;
            afterFirst = true;
         }
         else if ( line.size() > s.longestLine )
            s.longestLine = line.size();
         continue;
      }

      if ( afterFirst )
         s.afterData.push_back(line);
      if ( strncasecmp(line.c_str(), "MAIL FROM:", 10) == 0 )
         s.mailCommands++;
      else if ( strcasecmp(line.c_str(), "DATA") == 0 )
      {
         s.dataCommands++;
         inData = true;
      }
   }
   return s;
}

} // namespace wirecheck

#endif // ZMTEST_WIRECHECK_H
