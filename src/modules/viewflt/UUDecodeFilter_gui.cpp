// Uuencoded blocks ("begin", the encoded lines, "end") become attachments of
// the message view; the text around them goes on down the chain.
#include "modules/viewflt/ViewFilters.h"

#include "MimePartCC.h"
#include "gui/compose/ComposeView.h"
#include "gui/msgview/MessageView.h"

#include <wx/buffer.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <new>
#include <string>

ZM_BUILTIN_VIEWFILTER(UUDecodeFilter, "UUDecodeFilter", "UUdecode", 45, true)

namespace
{

// the most bytes one encoded line carries
const int UU_LINE_MAX = 45;

const wxChar *const END_LINE = wxS("\r\nend\r\n");
const size_t END_LINE_LEN = 7;

// the 6-bit value of an encoded character, -1 outside blank to backquote
inline int UUValue(wxUniChar c)
{
   const wxUint32 v = c.GetValue();
   return v >= 32 && v <= 96 ? int((v - 32) & 63) : -1;
}

// Decodes the line at pos into out (room for UU_LINE_MAX bytes): its count, or
// -1 for a bad character, a count above the most or a text ending inside it.
// *after is where the data end.
int UUdecodeLine(const wxString& text, size_t pos, unsigned char *out, size_t *after)
{
   const size_t len = text.length();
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
      int v[4];
      for ( int i = 0; i < 4; i++ )
      {
         v[i] = UUValue(text[pos + i]);
         if ( v[i] < 0 )
            return -1;
      }
      const unsigned char bytes[3] =
      {
         (unsigned char)((v[0] << 2) | (v[1] >> 4)),
         (unsigned char)((v[1] << 4) | (v[2] >> 2)),
         (unsigned char)((v[2] << 6) | v[3]),
      };
      for ( int i = 0; i < 3 && done < count; i++ )
         out[done++] = bytes[i];
      pos += 4;
   }

   if ( pos < len && text[pos] != '\r' && text[pos] != '\n' )
      return -1;
   *after = pos;
   return count;
}

// Appends the decoded lines from pos to data; true when a line of count 0
// ended them, with *end at that line's line end.
bool UUdecodeFile(const wxString& text, size_t pos, std::string& data, size_t *end)
{
   const size_t len = text.length();
   unsigned char line[UU_LINE_MAX];
   for ( ;; )
   {
      size_t after = 0;
      const int count = UUdecodeLine(text, pos, line, &after);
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

      try
      {
         // the string grows geometrically: a big block is not copied over
         // and over
         data.append(reinterpret_cast<const char *>(line), count);
      }
      catch ( const std::bad_alloc& )
      {
         wxLogError(_("Out of memory decoding uuencoded text."));
         return false;
      }

      if ( after >= len || text[after] != '\r' )
         wxLogWarning(_("Uuencoded Line has no '\\r' at the end!"));
      else if ( after + 1 >= len || text[after + 1] != '\n' )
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
            std::string data = EntityHeader(filename);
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

               wxMemoryBuffer buf(data.size());
               buf.AppendData(data.data(), data.size());
               data.clear();
               MimePartVirtual *part = new MimePartVirtual(buf);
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
