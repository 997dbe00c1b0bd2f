// What a killed append left at the end of a local mailbox file (see AppendTail.h).
#include "AppendTail.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace AppendTail
{

namespace
{

const char *const MBOX_MARK = "From ";
const char *const MMDF_MARK = "\1\1\1\1\n";

// the headers c-client writes of its own into an mbox or MMDF message, and
// leaves out of the message it is given
const char *const STATUS_HEADERS[] = {
   "Status:", "X-Status:", "X-Keywords:", "X-UID:", "X-IMAP:", "X-IMAPbase:"
};

bool StartsWith(const std::string& s, size_t at, const char *prefix)
{
   const size_t len = strlen(prefix);
   return s.size() >= at + len && s.compare(at, len, prefix) == 0;
}

// Whether the bytes are the mark or its start.
bool BeginsWithMark(const std::string& s, const char *mark)
{
   const size_t len = strlen(mark);
   return s.size() >= len ? s.compare(0, len, mark) == 0
                          : strncmp(mark, s.data(), s.size()) == 0;
}

bool IsStatusLine(const std::string& line)
{
   for ( const char *h : STATUS_HEADERS )
   {
      if ( StartsWith(line, 0, h) )
         return true;
   }
   return false;
}

size_t CommonPrefix(const std::string& a, const std::string& b)
{
   size_t n = 0;
   while ( n < a.size() && n < b.size() && a[n] == b[n] )
      n++;
   return n;
}

bool IsPrefixOf(const std::string& part, const std::string& whole)
{
   return part.size() <= whole.size() && whole.compare(0, part.size(), part) == 0;
}

// The last offset from "to" down to "from" where another message begins.
long long LastStartIn(const std::string& tail, size_t from, size_t to, const char *mark)
{
   for ( size_t q = to; ; q-- )
   {
      if ( mark ? StartsWith(tail, q, mark) : StartsMessage(tail, q) )
         return (long long)q;
      if ( q == from )
         return -1;
   }
}

// The lines of the message as mbox and MMDF files hold them: without the CR
// of a line's end.
std::vector<std::string> LinesOf(const std::string& text)
{
   std::vector<std::string> lines;
   size_t pos = 0;
   while ( pos < text.size() )
   {
      size_t eol = text.find('\n', pos);
      const bool complete = eol != std::string::npos;
      if ( !complete )
         eol = text.size();
      size_t end = eol;
      if ( complete && end > pos && text[end - 1] == '\r' )
         end--;
      lines.push_back(text.substr(pos, end - pos));
      pos = complete ? eol + 1 : eol;
   }
   return lines;
}

// A message of the formats made of lines: a "From " line of c-client's, the
// message's lines (those starting with "From " may be quoted by a '>'), the
// status headers c-client writes and an empty line (MMDF: its mark before and
// after instead).
long long LinedLength(const std::string& tail, const std::string& expected, bool mmdf)
{
   const char *mark = mmdf ? MMDF_MARK : MBOX_MARK;
   const size_t n = tail.size();
   size_t p = 0;
   if ( mmdf )
   {
      if ( n <= strlen(MMDF_MARK) )
         return (long long)n;
      p = strlen(MMDF_MARK);
   }

   // the "From " line c-client makes: nothing of the message's own; another
   // message merged into it when it was cut off
   {
      size_t eol = tail.find('\n', p);
      const size_t lineEnd = eol == std::string::npos ? n : eol;
      for ( size_t q = p + 1; q <= lineEnd; q++ )
      {
         if ( StartsWith(tail, q, mark) )
            return (long long)q;
      }
      if ( eol == std::string::npos )
         return (long long)n;
      p = eol + 1;
   }

   const std::vector<std::string> want = LinesOf(expected);
   size_t i = 0;
   bool header = true, ended = false, matched = false;
   while ( p < n )
   {
      const size_t eol = tail.find('\n', p);
      const bool complete = eol != std::string::npos;
      const size_t lineEnd = complete ? eol : n;
      const std::string line = tail.substr(p, lineEnd - p);
      const size_t next = complete ? eol + 1 : n;

      if ( i >= want.size() )
      {
         // what c-client ends the message with, once
         const bool end = mmdf ? line == "\1\1\1\1" : line.empty();
         if ( !ended && end )
         {
            ended = true;
            p = next;
            if ( mmdf && complete )
               break;
            continue;
         }
         if ( !complete && mmdf && !ended && IsPrefixOf(line, "\1\1\1\1") )
            return (long long)n;
         break;
      }

      const std::string& w = want[i];
      const std::string quoted = StartsWith(w, 0, "From ") ? ">" + w : w;
      if ( complete && (line == w || line == quoted) )
      {
         matched = true;
         if ( w.empty() )
            header = false;
         i++;
         p = next;
         continue;
      }
      if ( header && complete && IsStatusLine(line) )
      {
         matched = true;
         p = next;
         continue;
      }
      if ( header && IsStatusLine(w) )
      {
         i++;
         continue;
      }
      if ( !complete && (IsPrefixOf(line, w) || IsPrefixOf(line, quoted) ||
                         (header && IsStatusLine(line))) )
         return (long long)n;
      if ( !complete && header )
      {
         // a status header cut off in its name
         for ( const char *h : STATUS_HEADERS )
         {
            if ( IsPrefixOf(line, h) )
               return (long long)n;
         }
      }

      // nothing of it after the "From " line: the append never began, and
      // this is another program's message
      if ( !matched )
         return 0;

      // the message was cut off in this line and another one follows
      size_t same = std::max(CommonPrefix(line, w), CommonPrefix(line, quoted));
      if ( header )
      {
         for ( const char *h : STATUS_HEADERS )
            same = std::max(same, CommonPrefix(line, h));
      }
      return LastStartIn(tail, p, p + same, mark);
   }
   return (long long)std::min(p, n);
}

// The text with CRLF line ends (and with LF ones).
std::string WithCrlf(const std::string& text)
{
   std::string out;
   out.reserve(text.size() + text.size() / 32);
   for ( size_t i = 0; i < text.size(); i++ )
   {
      if ( text[i] == '\n' && (i == 0 || text[i - 1] != '\r') )
         out += '\r';
      out += text[i];
   }
   return out;
}

std::string WithLf(const std::string& text)
{
   std::string out;
   out.reserve(text.size());
   for ( size_t i = 0; i < text.size(); i++ )
   {
      if ( !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') )
         out += text[i];
   }
   return out;
}

// The size of a message of the formats whose messages begin with a line
// "DATE,SIZE;FLAGS" (MBX, MTX, Tenex), from the line at the offset; the
// line's length goes to lineLen. -1 when the line is no such one.
long long SizeLine(const std::string& bytes, size_t at, size_t *lineLen)
{
   const size_t eol = bytes.find('\n', at);
   if ( eol == std::string::npos || eol - at > 200 )
      return -1;
   size_t p = at;
   while ( p < eol && bytes[p] == ' ' )
      p++;
   if ( p == eol || bytes[p] < '0' || bytes[p] > '9' )
      return -1;
   const size_t comma = bytes.find(',', p);
   if ( comma == std::string::npos || comma > eol || bytes.find('-', p) > comma )
      return -1;
   char *end = nullptr;
   const char *digits = bytes.c_str() + comma + 1;
   if ( *digits < '0' || *digits > '9' )
      return -1;
   const unsigned long long size = strtoull(digits, &end, 10);
   if ( *end != ';' || size_t(end - bytes.c_str()) > eol )
      return -1;
   *lineLen = eol + 1 - at;
   return (long long)size;
}

long long SizedLength(const std::string& tail, const std::string& expected)
{
   const size_t n = tail.size();
   size_t lineLen = 0;
   const long long size = SizeLine(tail, 0, &lineLen);
   if ( size < 0 )
   {
      // cut off in its first line (short: a date and two numbers), perhaps
      // with another message after it
      if ( tail.find('\n') != std::string::npos || n > 200 )
         return -1;
      for ( size_t q = 1; q < n; q++ )
      {
         if ( StartsMessage(tail, q) )
            return (long long)q;
      }
      return (long long)n;
   }

   // c-client stores the text with the line ends of the format
   const std::string crlf = WithCrlf(expected), lf = WithLf(expected);
   const std::string *text = size == (long long)crlf.size() ? &crlf
                           : size == (long long)lf.size() ? &lf : nullptr;
   // of another size or other bytes from the start: another program's
   if ( !text )
      return 0;
   const size_t avail = std::min(n - lineLen, size_t(size));
   const size_t same = CommonPrefix(tail.substr(lineLen, avail), *text);
   if ( same == avail )
      return (long long)(lineLen + avail);
   if ( same == 0 )
      return 0;
   return LastStartIn(tail, lineLen, lineLen + same, nullptr);
}

} // anonymous namespace

uint64_t Digest(const char *data, size_t len, uint64_t digest)
{
   for ( size_t i = 0; i < len; i++ )
   {
      digest ^= (unsigned char)data[i];
      digest *= 1099511628211ull;
   }
   return digest;
}

bool StartsMessage(const std::string& bytes, size_t at)
{
   if ( StartsWith(bytes, at, MBOX_MARK) || StartsWith(bytes, at, MMDF_MARK) )
      return true;
   size_t lineLen;
   return SizeLine(bytes, at, &lineLen) >= 0;
}

long long TornLength(const std::string& tail, const std::string& expected)
{
   if ( tail.empty() )
      return 0;

   // c-client makes room for the message before it writes it: what it had
   // not written yet is zeros, and mail that came after follows them
   const size_t zero = tail.find('\0');
   if ( zero != std::string::npos )
   {
      size_t end = zero;
      while ( end < tail.size() && tail[end] == '\0' )
         end++;
      const std::string written = tail.substr(0, zero);
      if ( TornLength(written, expected) == (long long)written.size() )
         return (long long)end;
   }

   if ( BeginsWithMark(tail, MBOX_MARK) )
      return LinedLength(tail, expected, false);
   if ( BeginsWithMark(tail, MMDF_MARK) )
      return LinedLength(tail, expected, true);
   return SizedLength(tail, expected);
}

} // namespace AppendTail
