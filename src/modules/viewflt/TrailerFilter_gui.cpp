// Mailing list footers: a line of at least 40 hyphens or underscores near the
// end of a text starts one; each goes after the text above it, in light grey.
#include "modules/viewflt/ViewFilters.h"

#include <wx/gdicmn.h>

#include <vector>

// how many lines from the end a separator is looked for
static const int TRAILER_LINES_MAX = 10;
// the shortest separator
static const size_t TRAILER_SEPARATOR_MIN = 40;

ZM_BUILTIN_VIEWFILTER(TrailerFilter, "TrailerFilter", "Trailer", 70, true)

namespace
{

// The start of the separator line among the last lines of text[0, len), or
// npos.
size_t FindTrailer(const wxString& text, size_t len)
{
   if ( !len )
      return wxString::npos;

   size_t pos = len - 1;
   for ( int step = 0; step < TRAILER_LINES_MAX; step++ )
   {
      const wxUniChar c = text[pos];
      if ( c == '-' || c == '_' )
      {
         size_t start = pos;
         while ( start > 0 && text[start - 1] == c )
            start--;
         if ( (start == 0 || text[start - 1] == '\n') &&
              pos - start + 1 >= TRAILER_SEPARATOR_MIN )
            return start;
      }

      // the last character before the previous line's break
      const size_t nl = text.rfind('\n', pos);
      if ( nl == wxString::npos || nl == 0 )
         return wxString::npos;
      pos = nl - 1;
      if ( text[pos] == '\r' )
      {
         if ( pos == 0 )
            return wxString::npos;
         pos--;
      }
   }
   return wxString::npos;
}

} // anonymous namespace

void TrailerFilter::DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style)
{
   if ( text.empty() )
      return;

   // each footer found is looked for again above it; in a loop rather than by
   // nesting, so that a text of many separator lines cannot use up the stack
   std::vector<size_t> starts;
   size_t len = text.length();
   for ( size_t start; (start = FindTrailer(text, len)) != wxString::npos; len = start )
      starts.push_back(start);

   if ( starts.empty() )
   {
      m_next->Process(text, viewer, style);
      return;
   }

   if ( len )
   {
      wxString head = text.substr(0, len);
      m_next->Process(head, viewer, style);
   }

   const wxColour colourOld = style.GetTextColour();
   size_t end = text.length();
   std::vector<std::pair<size_t, size_t>> trailers;
   for ( size_t n = 0; n < starts.size(); n++ )
   {
      trailers.emplace_back(starts[n], end);
      end = starts[n];
   }
   // the upper ones first
   for ( size_t n = trailers.size(); n-- > 0; )
   {
      m_next->EndText();
      style.SetTextColour(*wxLIGHT_GREY);
      wxString trailer = text.substr(trailers[n].first, trailers[n].second - trailers[n].first);
      m_next->Process(trailer, viewer, style);
      style.SetTextColour(colourOld);
   }
}
