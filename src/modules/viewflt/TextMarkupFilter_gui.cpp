// Trivial markup and ROT13: "*word*" in bold and "_word_" in italic without
// their marks, and the letter rotation of news spoilers undone.
#include "modules/viewflt/ViewFilters.h"

#include <wx/font.h>

#include <cwctype>

// Cuts a text into plain runs and marked words and hands them to the next filter in their order,
// each marked word with a bold or italic font in the style, which is put back afterwards. The
// rotation filter instead changes the letters in place and passes the whole text on in one call.
// Neither shows anything itself: the output goes through m_next.
ZM_BUILTIN_VIEWFILTER(TextMarkupFilter, "TextMarkupFilter", "Trivial Markup", -40, true)
ZM_BUILTIN_VIEWFILTER(Rot13Filter, "Rot13Filter", "ROT13", -50, false)

namespace
{

inline bool IsAlnum(wxUniChar c) { return std::iswalnum((wint_t)c.GetValue()) != 0; }
inline bool IsSpace(wxUniChar c) { return std::iswspace((wint_t)c.GetValue()) != 0; }

} // anonymous namespace

void TextMarkupFilter::DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style)
{
   auto pass = [&](wxString& piece)
   {
      if ( !piece.empty() )
         m_next->Process(piece, viewer, style);
      piece.clear();
   };

   wxUniChar mark = 0;           // 0, '*' or '_'
   bool prevWhite = true;
   wxString plain, marked;
   const size_t len = text.length();
   // Runs one step past the last character, so that a word still open there, as in "*abc", goes
   // back to the plain run before that is passed on.
   for ( size_t n = 0; ; n++ )
   {
      const bool atEnd = n == len;
      const wxUniChar c = atEnd ? wxUniChar(0) : text[n];
      if ( !atEnd && (c == '*' || c == '_') )
      {
         if ( mark == 0 )
         {
            // A mark opens a word only at the start or after white space: "2*3" keeps its star.
            if ( prevWhite )
            {
               pass(plain);
               mark = c;
            }
            else
               plain += c;
         }
         else if ( c == mark && !marked.empty() )
         {
            // In "*a*b*" the second star has a letter after it and stays in the word; the third
            // closes it, and the replacement below turns "a*b" into "a b".
            if ( n + 1 < len && IsAlnum(text[n + 1]) )
               // a mark inside a word joins words
               marked += c;
            else
            {
               const wxTextAttr styleOld = style;
               wxFont font = style.HasFont() ? style.GetFont() : *wxNORMAL_FONT;
               if ( c == '*' )
                  font.SetWeight(wxFONTWEIGHT_BOLD);
               else
                  font.SetStyle(wxFONTSTYLE_ITALIC);
               marked.Replace(wxString(c), " ");
               style.SetFont(font);
               pass(marked);
               style = styleOld;
               mark = 0;
            }
         }
         else
         {
            // the other mark or an empty word: the marks stay as written
            plain = wxString(mark) + marked + c;
            marked.clear();
            mark = 0;
         }
      }
      else
      {
         // Only letters, digits and apostrophes may stand in a marked word, so the blank in "*two
         // words*" ends the attempt and both stars are shown.
         if ( mark != 0 && (atEnd || !(IsAlnum(c) || c == '\'')) )
         {
            plain += mark;
            plain += marked;
            marked.clear();
            mark = 0;
         }
         if ( !atEnd )
         {
            if ( mark != 0 )
               marked += c;
            else
               plain += c;
         }
      }

      if ( atEnd )
      {
         pass(plain);
         break;
      }
      prevWhite = IsSpace(c);
   }
}

void Rot13Filter::DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style)
{
   for ( wxString::iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUniChar c = *i;
      // For 'n' the offset is 13, and (13 + 13) % 26 = 0 gives 'a'. Characters are replaced one
      // for one, other ones stay.
      if ( c >= 'a' && c <= 'z' )
         *i = wxUniChar('a' + (c.GetValue() - 'a' + 13) % 26);
      else if ( c >= 'A' && c <= 'Z' )
         *i = wxUniChar('A' + (c.GetValue() - 'A' + 13) % 26);
   }
   m_next->Process(text, viewer, style);
}
