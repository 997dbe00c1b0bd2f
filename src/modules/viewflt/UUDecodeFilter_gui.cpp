// Uuencoded blocks ("begin", the encoded lines, "end") become attachments of
// the message view; the text around them goes on down the chain.
#include "modules/viewflt/ViewFilters.h"

#include "MimePartCC.h"
#include "gui/compose/ComposeView.h"
#include "gui/msgview/MessageView.h"

#include <wx/buffer.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <string>

ZM_BUILTIN_VIEWFILTER(UUDecodeFilter, "UUDecodeFilter", "UUdecode", 45, true)

namespace
{

// the most bytes one encoded line carries
const int UU_LINE_MAX = 45;

const wxChar *const END_LINE = wxS("\r\nend\r\n");
const size_t END_LINE_LEN = 7;

// the 6-bit value of an encoded character, -1 outside blank to backquote
inline int UUValue(wxChar c)
{
   const wxUint32 v = wxUint32(c);
   return v >= 32 && v <= 96 ? int((v - 32) & 63) : -1;
}

// Decodes the line at pos of the text of len characters into out (room for
// UU_LINE_MAX bytes): its count, or -1 for a bad character, a count above the
// most or a text ending inside it. *after is where the data end.
int UUdecodeLine(const wxChar *text, size_t len, size_t pos, unsigned char *out,
                 size_t *after)
{
   if ( pos >= len )
      return -1;
   const int count = UUValue(text[pos]);
   if ( count < 0 || count > UU_LINE_MAX )
      return -1;
   pos++;

   int done = 0;
   while ( done < count )
   {
      if ( pos + 4 > len )
         return -1;
      const int a = UUValue(text[pos]), b = UUValue(text[pos + 1]),
                c = UUValue(text[pos + 2]), d = UUValue(text[pos + 3]);
      if ( (a | b | c | d) < 0 )
         return -1;
      out[done++] = (unsigned char)((a << 2) | (b >> 4));
      if ( done < count )
         out[done++] = (unsigned char)((b << 4) | (c >> 2));
      if ( done < count )
         out[done++] = (unsigned char)((c << 6) | d);
      pos += 4;
   }

   if ( pos < len && text[pos] != '\r' && text[pos] != '\n' )
      return -1;
   *after = pos;
   return count;
}

// room in the buffer for more bytes: it grows geometrically, so a big block
// is not copied over and over; false when the memory is not there
bool MakeRoom(wxMemoryBuffer& buf, size_t more)
{
   const size_t need = buf.GetDataLen() + more;
   if ( buf.GetData() && need <= buf.GetBufSize() )
      return true;
   if ( buf.GetData() )
      buf.SetBufSize(std::max(need, 2 * buf.GetBufSize()));
   return buf.GetData() && need <= buf.GetBufSize();
}

// Appends the decoded lines from pos to data; true when a line of count 0
// ended them, with *end at that line's line end.
bool UUdecodeFile(const wxString& text, size_t pos, wxMemoryBuffer& data, size_t *end)
{
   const wxChar *const chars = text.wc_str();
   const size_t len = text.length();

   // the bytes the lines up to the first end line can carry, so that the
   // buffer is sized once for the usual block
   const size_t endLine = text.find(END_LINE, pos);
   const size_t span = (endLine == wxString::npos ? len : endLine) - std::min(pos, len);
   if ( !MakeRoom(data, span / 4 * 3 + UU_LINE_MAX) )
   {
      wxLogError(_("Out of memory decoding uuencoded text."));
      return false;
   }

   for ( ;; )
   {
      size_t after = 0;
      if ( !MakeRoom(data, UU_LINE_MAX) )
      {
         wxLogError(_("Out of memory decoding uuencoded text."));
         return false;
      }
      unsigned char *const line =
         static_cast<unsigned char *>(data.GetData()) + data.GetDataLen();
      const int count = UUdecodeLine(chars, len, pos, line, &after);
      if ( count < 0 )
      {
         wxLogWarning(_("Invalid character in uuencoded text."));
         return false;
      }
      if ( count == 0 )
      {
         *end = after;
         return true;
      }
      data.SetDataLen(data.GetDataLen() + count);

      if ( after >= len || chars[after] != '\r' )
         wxLogWarning(_("Uuencoded Line has no '\\r' at the end!"));
      else if ( after + 1 >= len || chars[after + 1] != '\n' )
         wxLogWarning(_("Uuencoded line has no '\\n' at the end!"));
      pos = after + 2;
   }
}

// where a begin line may stand: at the start of the text, after a first
// empty line, or after an empty line
bool IsBeginLine(const wxString& text, size_t line)
{
   if ( text.compare(line, 6, "begin ") != 0 )
      return false;
   if ( line == 0 )
      return true;
   if ( line == 2 )
      return text.compare(0, 2, "\r\n") == 0;
   return line >= 4 && text.compare(line - 4, 4, "\r\n\r\n") == 0;
}

inline bool IsOctal(wxUniChar c) { return c >= '0' && c <= '7'; }

// The file name as the inside of a quoted parameter value: a quote or a
// backslash would end it or escape what follows, so each gets its backslash;
// a control character has no place in a header and becomes "_", as letters
// outside ASCII do.
wxString QuotedName(const wxString& filename)
{
   wxString quoted;
   quoted.reserve(filename.length());
   for ( wxUniChar c : filename )
   {
      const wxUint32 v = c.GetValue();
      if ( v == '"' || v == '\\' )
         quoted << '\\' << c;
      else if ( v < 32 || v == 127 )
         quoted << '_';
      else
         quoted << c;
   }
   return quoted;
}

// the MIME header of the decoded entity, in ASCII
std::string EntityHeader(const wxString& filename)
{
   const wxString name = QuotedName(filename);
   const wxString header =
      "Mime-Version: 1.0\r\nContent-Disposition: attachment; filename=\"" + name +
      "\"\r\nContent-Type: " + GuessMimeTypeFromExtension(filename) + "; name=\"" +
      name + "\"\r\n\r\n";
   std::string ascii;
   ascii.reserve(header.length());
   for ( wxUniChar c : header )
      ascii += c.GetValue() > 127 ? '_' : char(c.GetValue());
   return ascii;
}

} // anonymous namespace

void UUDecodeFilter::DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style)
{
   const size_t len = text.length();
   size_t mark = 0;
   auto passOn = [&](size_t from, size_t to)
   {
      if ( to <= from )
         return;
      wxString piece = text.substr(from, to - from);
      m_next->Process(piece, viewer, style);
   };

   for ( size_t line = 0; line < len; )
   {
      if ( IsBeginLine(text, line) )
      {
         const size_t mode = line + 6;
         // the name ends at the line's CR: a line without one has no name,
         // which keeps its line breaks out of the entity's header
         const size_t lineEnd = text.find_first_of("\r\n", mode);
         if ( lineEnd == wxString::npos )
         {
            wxLogWarning(_("The BEGIN line is unterminated."));
            passOn(mark, len);
            return;
         }
         if ( mode + 4 > lineEnd || !IsOctal(text[mode]) || !IsOctal(text[mode + 1]) ||
              !IsOctal(text[mode + 2]) || text[mode + 3] != ' ' || text[lineEnd] != '\r' )
         {
            wxLogWarning(_("The BEGIN line is not correctly formed."));
         }
         else
         {
            const wxString filename = text.substr(mode + 4, lineEnd - mode - 4);
            const std::string header = EntityHeader(filename);
            wxMemoryBuffer data(header.size() + UU_LINE_MAX);
            if ( data.GetData() )
               data.AppendData(header.data(), header.size());
            size_t end = 0;
            bool ok = UUdecodeFile(text, lineEnd + 2, data, &end);
            if ( ok && text.compare(end, END_LINE_LEN, END_LINE) != 0 )
            {
               wxLogError(_("No \"end\" line at the end of uuencoded text."));
               ok = false;
            }

            if ( ok )
            {
               passOn(mark, line);

               MimePartVirtual *part = new MimePartVirtual(data);
               if ( part->IsOk() )
               {
                  m_msgView->AddVirtualMimePart(part);
                  m_msgView->ShowPart(part);
               }
               else
                  delete part;

               line = mark = end + END_LINE_LEN;
               continue;
            }
            wxLogWarning(_("Corrupted message with uuencoded attachment."));
         }
      }

      const size_t nl = text.find('\n', line);
      if ( nl == wxString::npos )
         break;
      line = nl + 1;
   }

   passOn(mark, len);
}
