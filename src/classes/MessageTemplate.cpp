// The template language: literal text with "$" variables, expanded through an
// expander into a sink.
#include "MessageTemplate.h"

#include "strutil.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace
{

bool IsNameChar(wxUniChar c)
{
   // the underscore is deliberately not a name character
   return c != 0 && wxIsalnum(c);
}

enum Alignment { Align_None, Align_Left, Align_Right, Align_Centre };

void Align(wxString& value, Alignment align, size_t width, bool truncate)
{
   const size_t len = value.length();
   switch ( align )
   {
      case Align_None:
         break;

      case Align_Left:
         if ( len < width )
            value.append(width - len, ' ');
         else if ( len > width && truncate )
            value.Truncate(width);
         break;

      case Align_Right:
         if ( len < width )
            value.insert(0, width - len, ' ');
         else if ( len > width && truncate )
            value = value.substr(len - width);
         break;

      case Align_Centre:
         if ( len < width )
         {
            const size_t before = (width - len) / 2;
            value = wxString(' ', before) + value + wxString(' ', width - len - before);
         }
         else if ( len > width && truncate )
         {
            value = value.substr((len - width) / 2, width);
         }
         break;
   }
}

} // anonymous namespace

MessageTemplateParser::MessageTemplateParser(const wxString& text, const wxString& filename,
                                             const MessageTemplateVarExpander *expander)
   : m_expander(expander), m_text(text), m_filename(filename)
{
}

bool MessageTemplateParser::Parse(MessageTemplateSink& sink)
{
   m_text = strutil_toLF(m_text);
   m_line = 1;
   m_lineStart = 0;

   const size_t len = m_text.length();
   size_t pos = 0;
   while ( pos < len )
   {
      // literal text goes out in runs, not character by character
      size_t dollar = m_text.find('$', pos);
      if ( dollar == wxString::npos )
         dollar = len;
      if ( dollar > pos )
      {
         for ( size_t n = pos; n < dollar; n++ )
         {
            if ( m_text[n] == '\n' )
            {
               m_line++;
               m_lineStart = n;
            }
         }
         if ( m_expander )
            sink.Output(m_text.substr(pos, dollar - pos));
         pos = dollar;
         continue;
      }

      wxString value;
      if ( !ExpandTemplate(pos, value) )
         return false;
      if ( m_expander )
         sink.Output(value);
   }

   return true;
}

wxString MessageTemplateParser::ExtractWord(size_t& pos, wxUniChar closing, WordMode mode)
{
   const size_t len = m_text.length();
   bool quoted = false;
   if ( At(pos) == '"' )
   {
      quoted = true;
      pos++;
   }

   wxString word;
   while ( pos < len && m_text[pos] != '\n' )
   {
      const wxUniChar c = m_text[pos];
      if ( !quoted || c == '"' )
      {
         if ( mode == Word_Name && !IsNameChar(c) )
            break;
         if ( c == closing )
            break;
      }

      if ( quoted && c == '\\' && pos + 1 < len && m_text[pos + 1] != '\n' )
      {
         pos++;
         word += m_text[pos++];
         continue;
      }

      word += c;
      pos++;
   }

   if ( quoted && At(pos) == '"' )
      pos++;

   return word;
}

bool MessageTemplateParser::ReadArguments(size_t& pos, wxUniChar closing,
                                          wxArrayString& args)
{
   const size_t len = m_text.length();
   do
   {
      // behind the "?" or ","
      pos++;
      wxString arg;
      bool quoted = false;
      if ( At(pos) == '"' )
      {
         quoted = true;
         pos++;
      }

      while ( pos < len )
      {
         const wxUniChar c = m_text[pos];
         if ( quoted )
         {
            if ( c == '"' )
               break;
         }
         else if ( c == '+' || c == '-' || c == '=' || c == ',' || c == ' ' || c == closing )
         {
            break;
         }

         if ( c == '\\' )
         {
            pos++;
            if ( pos < len )
               arg += m_text[pos++];
            continue;
         }

         if ( c == '$' )
         {
            wxString nested;
            if ( !ExpandTemplate(pos, nested) )
               return false;
            arg += nested;
            continue;
         }

         arg += c;
         pos++;
      }

      if ( quoted )
      {
         if ( At(pos) == '"' )
            pos++;
         else
            wxLogWarning(_("Expected closing quote at line %d, position %d in the file '%s'"),
                         m_line, Column(pos), m_filename);
      }

      args.push_back(arg);
   }
   while ( At(pos) == ',' );

   return true;
}

bool MessageTemplateParser::ExpandTemplate(size_t& pos, wxString& value)
{
   const size_t start = pos;
   const wxUniChar next = At(pos + 1);
   if ( pos + 1 >= m_text.length() )
   {
      wxLogWarning(_("Unexpected end of file '%s'."), m_filename);
      return false;
   }

   wxString category;
   wxUniChar closing = 0;
   WordMode mode = Word_Name;
   switch ( next.GetValue() )
   {
      case '$':
         if ( m_expander )
            value = "$";
         pos += 2;
         return true;

      case '`':
      case '\'':
         closing = next;
         category = "cmd";
         mode = Word_Delimited;
         break;

      case '<':
         closing = '<';
         category = "file";
         mode = Word_Delimited;
         break;

      case '(':
         closing = ')';
         break;

      case '{':
         closing = '}';
         break;

      default:
         if ( !wxIsalpha(next) )
         {
            wxLogWarning(_("Unexpected character at position %d in line %d in the file '%s'."),
                         Column(start + 1) + 1, m_line, m_filename);
            return false;
         }
   }

   pos = closing ? start + 2 : start + 1;
   const wxString firstWord = ExtractWord(pos, closing, mode);

   wxString name;
   bool haveName = false;
   wxArrayString args;
   Alignment align = Align_None;
   size_t width = 0;
   bool truncate = false;

   if ( !closing )
   {
      name = firstWord;
      haveName = true;
   }
   else
   {
      for ( ;; )
      {
         const wxUniChar c = At(pos);
         if ( c == closing )
         {
            if ( !haveName )
            {
               name = firstWord;
               haveName = true;
            }
            pos++;
            break;
         }

         if ( c == ':' )
         {
            if ( !category.empty() )
            {
               wxLogWarning(_("Unexpected \":\" at line %d, position %d in the file '%s'"),
                            m_line, Column(pos), m_filename);
               return false;
            }
            category = firstWord;
            pos++;
            name = ExtractWord(pos, closing, Word_Name);
            haveName = true;
         }
         else if ( c == '?' )
         {
            if ( !ReadArguments(pos, closing, args) )
               return false;
         }
         else if ( c == '+' || c == '=' || c == '-' || (c >= '1' && c <= '9') )
         {
            if ( c == '+' )
               align = Align_Right;
            else if ( align == Align_None )
               align = c == '=' ? Align_Centre : Align_Left;

            if ( !haveName )
            {
               name = firstWord;
               haveName = true;
            }
            if ( !wxIsdigit(c) )
               pos++;

            const size_t digits = pos;
            width = 0;
            while ( pos < m_text.length() && wxIsdigit(m_text[pos]) )
            {
               // a width this long is nonsense anyway: keep it from overflowing
               if ( width < 100000 )
                  width = width * 10 + (m_text[pos] - '0');
               pos++;
            }
            if ( pos == digits || width == 0 )
            {
               wxLogWarning(_("Incorrect alignment width value at line %d, position %d in the file '%s'."),
                            m_line, Column(digits), m_filename);
               return false;
            }
            if ( At(pos) == '!' )
            {
               truncate = true;
               pos++;
            }
         }
         else if ( pos >= m_text.length() )
         {
            // no character to show: the variable is cut off by the end
            wxLogWarning(_("Unexpected end of file '%s'."), m_filename);
            return false;
         }
         else
         {
            wxLogWarning(_("Unexpected character '%c' at line %d, position %d in the file '%s' (expected \"%c\" instead)."),
                         c, m_line, Column(pos), m_filename, closing);
            return false;
         }
      }
   }

   if ( !m_expander )
      return true;

   value.clear();
   if ( !m_expander->Expand(category, name, args, &value) )
   {
      if ( value.empty() )
         wxLogWarning(_("Unknown variable '%s' at line %d, position %d in the file '%s'."),
                      name, m_line, Column(pos) - static_cast<int>(name.length()),
                      m_filename);
      return false;
   }

   Align(value, align, width, truncate);
   return true;
}

wxString ExpandTemplateText(const wxString& text, const MessageTemplateVarExpander& expander)
{
   MessageTemplateParser parser(text, _("no file"), &expander);
   StringTemplateSink sink;
   if ( !parser.Parse(sink) )
      return wxString();
   return sink.GetText();
}
