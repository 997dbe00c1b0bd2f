// Writing one message in the form of a unix mailbox (see MboxFormat.h).
#include "mail/MboxFormat.h"

#include <wx/file.h>

#include <cstring>

const char *const MBOX_DUMMY_SENDER = "ZELMARIN-DUMMY-SENDER";

namespace
{

bool IsBlank(char c)
{
   return c == ' ' || c == '\t';
}

// whether the line starts with the header name (case does not matter) and a colon
bool HasName(const char *line, size_t len, const char *name)
{
   const size_t n = strlen(name);
   if ( len <= n || line[n] != ':' )
      return false;
   for ( size_t i = 0; i < n; i++ )
   {
      char c = line[i];
      if ( c >= 'A' && c <= 'Z' )
         c = char(c - 'A' + 'a');
      if ( c != name[i] )
         return false;
   }
   return true;
}

// The address alone: what stands in angle brackets, else the text without its
// comments; a blank left in it means there is more than an address, and then
// only a word with an "@" will do. Empty when nothing usable is there.
std::string BareAddress(const std::string& value)
{
   std::string addr;
   const size_t lt = value.find('<');
   if ( lt != std::string::npos )
   {
      const size_t gt = value.find('>', lt + 1);
      addr = value.substr(lt + 1, gt == std::string::npos ? std::string::npos : gt - lt - 1);
   }
   else
   {
      int depth = 0;
      for ( char c : value )
      {
         if ( c == '(' )
            depth++;
         else if ( c == ')' && depth > 0 )
            depth--;
         else if ( !depth )
            addr += c;
      }
   }

   size_t start = 0, end = addr.size();
   while ( start < end && IsBlank(addr[start]) )
      start++;
   while ( end > start && IsBlank(addr[end - 1]) )
      end--;
   addr = addr.substr(start, end - start);

   if ( addr.find_first_of(" \t") != std::string::npos )
   {
      std::string found;
      size_t pos = 0;
      while ( pos < addr.size() && found.empty() )
      {
         while ( pos < addr.size() && IsBlank(addr[pos]) )
            pos++;
         size_t stop = pos;
         while ( stop < addr.size() && !IsBlank(addr[stop]) )
            stop++;
         const std::string word = addr.substr(pos, stop - pos);
         if ( word.find('@') != std::string::npos )
            found = word;
         pos = stop;
      }
      addr = found;
   }

   for ( unsigned char c : addr )
   {
      if ( c <= ' ' || c == 0x7f )
         return std::string();
   }
   return addr;
}

} // anonymous namespace

std::string MboxSenderOf(const char *data, size_t len)
{
   std::string returnPath, from;
   bool haveReturnPath = false, haveFrom = false;

   size_t pos = 0;
   while ( data && pos < len )
   {
      const char *eol = static_cast<const char *>(memchr(data + pos, '\n', len - pos));
      const size_t next = eol ? size_t(eol - data) + 1 : len;
      size_t lineLen = (eol ? size_t(eol - data) : len) - pos;
      const char *line = data + pos;
      if ( lineLen && line[lineLen - 1] == '\r' )
         lineLen--;

      // the header section ends at the first empty line
      if ( !lineLen )
         break;

      const char *value = nullptr;
      std::string *target = nullptr;
      if ( !haveReturnPath && HasName(line, lineLen, "return-path") )
      {
         value = line + 12;
         target = &returnPath;
         haveReturnPath = true;
      }
      else if ( !haveFrom && HasName(line, lineLen, "from") )
      {
         value = line + 5;
         target = &from;
         haveFrom = true;
      }

      if ( target )
      {
         // one line of the header only: a carriage return ends it too
         const char *stop = line + lineLen;
         const char *cr = static_cast<const char *>(memchr(value, '\r', stop - value));
         *target = BareAddress(std::string(value, cr ? cr : stop));
      }

      pos = next;
   }

   if ( !returnPath.empty() )
      return returnPath;
   if ( !from.empty() )
      return from;
   return MBOX_DUMMY_SENDER;
}

namespace
{

// what the output gets at a time
const size_t MBOX_OUTPUT_PIECE = 1 << 18;

// one line of the text as it stands in the file
inline void AppendLine(std::string& out, const char *line, size_t len, bool ended)
{
   if ( ended && len && line[len - 1] == '\r' )
      len--;

   // a line that a reader could take for a separator, quoted or not, gets
   // one more ">" (so that quoting can be undone)
   size_t gt = 0;
   while ( gt < len && line[gt] == '>' )
      gt++;
   if ( len - gt >= 5 && memcmp(line + gt, "From ", 5) == 0 )
      out += '>';

   out.append(line, len);
   out += '\n';
}

} // anonymous namespace

// the buffer grows to a piece, no more, and only as the message needs it: a
// small message costs no large allocation
MboxMessageWriter::MboxMessageWriter(const Output& out, time_t when)
   : m_out(out), m_when(when)
{
}

void MboxMessageWriter::PutSeparator(const std::string& sender)
{
   char date[64];
   if ( !ctime_r(&m_when, date) )
      strcpy(date, "Thu Jan  1 00:00:00 1970\n");

   m_buf += "From ";
   m_buf += sender;
   m_buf += ' ';
   m_buf += date;
   m_started = true;
}

void MboxMessageWriter::PutHeld()
{
   std::string held;
   held.swap(m_held);
   PutText(held.data(), held.size());
}

size_t MboxMessageWriter::HeaderEnd(const char *data, size_t len)
{
   size_t pos = 0;
   while ( pos < len )
   {
      const char *eol = static_cast<const char *>(memchr(data + pos, '\n', len - pos));
      const size_t piece = (eol ? size_t(eol - data) : len) - pos;
      if ( !m_lineLen && piece )
         m_lineIsCR = data[pos] == '\r';
      m_lineLen += piece;
      if ( !eol )
         break;
      pos += piece + 1;
      const bool empty = m_lineLen == 0 || (m_lineLen == 1 && m_lineIsCR);
      m_lineLen = 0;
      if ( empty )
         return pos;
   }
   return std::string::npos;
}

void MboxMessageWriter::PutText(const char *data, size_t len)
{
   const char *const end = data + len;
   if ( !m_held.empty() )
   {
      const char *eol = static_cast<const char *>(memchr(data, '\n', len));
      if ( !eol )
      {
         m_held.append(data, len);
         return;
      }
      m_held.append(data, eol);
      AppendLine(m_buf, m_held.data(), m_held.size(), true);
      m_held.clear();
      data = eol + 1;
   }

   while ( data < end )
   {
      const char *eol = static_cast<const char *>(memchr(data, '\n', end - data));
      if ( !eol )
      {
         m_held.assign(data, end);
         break;
      }
      AppendLine(m_buf, data, size_t(eol - data), true);
      data = eol + 1;
   }
}

bool MboxMessageWriter::Flush()
{
   // without an output everything stays in the buffer (the message made at once)
   if ( !m_out )
      return m_ok;
   if ( m_ok && !m_buf.empty() )
      m_ok = m_out(m_buf.data(), m_buf.size());
   m_buf.clear();
   return m_ok;
}

bool MboxMessageWriter::Add(const char *data, size_t len)
{
   if ( !m_ok )
      return false;
   if ( !data || !len )
      return true;

   if ( m_started )
   {
      PutText(data, len);
   }
   else
   {
      // the separator names the sender, so the header is held until its end
      // (unless it comes whole in one piece)
      const size_t end = HeaderEnd(data, len);
      if ( end != std::string::npos && m_held.empty() )
      {
         PutSeparator(MboxSenderOf(data, end));
         PutText(data, len);
      }
      else
      {
         m_held.append(data, len);
         if ( end != std::string::npos )
         {
            PutSeparator(MboxSenderOf(m_held.data(), m_held.size()));
            PutHeld();
         }
      }
   }

   return m_buf.size() < MBOX_OUTPUT_PIECE || Flush();
}

bool MboxMessageWriter::Finish()
{
   if ( !m_ok )
      return false;
   if ( !m_started )
   {
      PutSeparator(MboxSenderOf(m_held.data(), m_held.size()));
      PutHeld();
   }
   if ( !m_held.empty() )
   {
      AppendLine(m_buf, m_held.data(), m_held.size(), false);
      m_held.clear();
   }

   // the message ends with its line feed and a blank line parts it from the
   // next separator
   m_buf += '\n';
   return Flush();
}

std::string FormatMboxMessage(const char *data, size_t len, time_t when)
{
   if ( !data )
      len = 0;

   MboxMessageWriter writer(MboxMessageWriter::Output(), when);
   writer.m_buf.reserve(len + len / 50 + 100);
   writer.Add(data, len);
   writer.Finish();
   return std::move(writer.m_buf);
}

bool WriteMboxMessage(wxFile& file, const char *data, size_t len, time_t when)
{
   const std::string text = FormatMboxMessage(data, len, when);
   return file.Write(text.data(), text.size()) == text.size();
}

std::string MailTextBytes(const wxString& text)
{
   std::string bytes;
   bytes.reserve(text.length());
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUniChar c = *i;
      const unsigned long v = c.GetValue();
      if ( v <= 0xff )
         bytes += char(v);
      else
         bytes += wxString(c).utf8_str().data();
   }
   return bytes;
}
