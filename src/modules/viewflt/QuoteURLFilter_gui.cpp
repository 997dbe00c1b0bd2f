// Quote colours and links: every line goes on in the colour of its quote
// level, and the URLs and addresses in it go on as links.
#include "modules/viewflt/ViewFilters.h"

#include "FindUrl.h"
#include "Options.h"
#include "QuoteLevel.h"
#include "gui/dialogs/Colour.h"
#include "gui/msgview/MessageView.h"

#include <wx/debug.h>

#include <cwchar>

// the deepest level with a colour of its own
static const int QUOTE_LEVEL_MAX = 3;

ZM_BUILTIN_VIEWFILTER(QuoteURLFilter, "QuoteURLFilter", "Quotes and URLs", 0, true)

bool QuoteURLFilter::Options::operator==(const Options& o) const
{
   if ( maxWhitespace != o.maxWhitespace || maxAlpha != o.maxAlpha ||
        colourize != o.colourize || cycleColours != o.cycleColours ||
        highlightURLs != o.highlightURLs )
      return false;
   if ( colourize )
   {
      for ( int n = 1; n <= QUOTE_LEVEL_MAX; n++ )
         if ( quotedCol[n] != o.quotedCol[n] )
            return false;
   }
   return true;
}

QuoteURLFilter::QuoteURLFilter(MessageView *msgView, ViewFilter *next, bool enabled)
   : ViewFilter(msgView, next, enabled)
{
   ReadOptions(m_options, msgView ? msgView->GetProfileNoRef() : nullptr);
}

void QuoteURLFilter::ReadOptions(Options& options, const Profile *profile)
{
   ReadColour(&options.quotedCol[1], profile, ZOPT_MViewQuotedColour1);
   ReadColour(&options.quotedCol[2], profile, ZOPT_MViewQuotedColour2);
   ReadColour(&options.quotedCol[3], profile, ZOPT_MViewQuotedColour3);
   options.maxWhitespace = (int)GetNumericOptionValue(profile, ZOPT_MViewQuotedMaxWhitespace);
   options.maxAlpha = (int)GetNumericOptionValue(profile, ZOPT_MViewQuotedMaxAlpha);
   options.colourize = GetNumericOptionValue(profile, ZOPT_MViewQuotedColourized) != 0;
   options.cycleColours = GetNumericOptionValue(profile, ZOPT_MViewQuotedCycleColours) != 0;
   options.highlightURLs = GetNumericOptionValue(profile, ZOPT_HighlightURL) != 0;
}

bool QuoteURLFilter::UpdateOptions(Profile *profile)
{
   Options options;
   ReadOptions(options, profile);
   options.quotedCol[0] = m_options.quotedCol[0];
   if ( options == m_options )
      return false;
   m_options = options;
   return true;
}

wxColour QuoteURLFilter::GetQuoteColour(size_t level) const
{
   wxCHECK_MSG( level <= QUOTE_LEVEL_MAX, wxColour(),
                "QuoteURLFilter::GetQuoteColour(): invalid quoting level" );
   return m_options.quotedCol[level];
}

int QuoteURLFilter::GetLevel(const wxChar *line, const wxChar *lineEnd, const wxChar *end,
                             QuoteData& data) const
{
   const int level = GetQuoteLevel(line, lineEnd, end, m_options.maxWhitespace,
                                   m_options.maxAlpha, data);
   if ( level <= QUOTE_LEVEL_MAX )
      return level;
   return m_options.cycleColours ? ((level - 1) % QUOTE_LEVEL_MAX) + 1 : QUOTE_LEVEL_MAX;
}

namespace
{

// the first link at or after from, null for none (len: its length)
const wxChar *NextURL(const wxChar *from, const wxChar *end, bool highlight, int *len)
{
   if ( !highlight || from >= end )
      return nullptr;
   const int pos = FindURL(from, *len);
   if ( pos < 0 || *len <= 0 || from + pos >= end )
      return nullptr;
   return from + pos;
}

// the line end at or after from: its "\n", else the end of the text
const wxChar *LineEnd(const wxChar *from, const wxChar *end)
{
   if ( from >= end )
      return from;
   const wxChar *nl = std::wmemchr(from, '\n', end - from);
   return nl ? nl : end;
}

} // anonymous namespace

void QuoteURLFilter::DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style)
{
   m_options.quotedCol[0] = style.GetTextColour();

   QuoteData data;
   int levelLast = -1;

   const wxChar *const start = text.wc_str();
   const wxChar *const end = start + text.length();
   int lenURL = 0;
   const wxChar *url = NextURL(start, end, m_options.highlightURLs, &lenURL);

   // one string for all the pieces: a line's piece reuses the memory of the
   // line before
   wxString piece;
   auto pass = [&](const wxChar *from, const wxChar *to)
   {
      if ( to <= from )
         return;
      piece.assign(from, to - from);
      m_next->Process(piece, viewer, style);
   };

   for ( const wxChar *line = start; line < end; )
   {
      // found once for the level and the links
      const wxChar *lineEnd = LineEnd(line, end);
      if ( m_options.colourize )
      {
         const int level = GetLevel(line, lineEnd, end, data);
         if ( level != levelLast )
         {
            levelLast = level;
            style.SetTextColour(GetQuoteColour(level));
         }
      }

      const wxChar *cur = line;
      while ( url && url < lineEnd )
      {
         pass(cur, url);
         const wxString link(url, lenURL);
         m_next->InsertURL(link, link, viewer);
         cur = url + lenURL;
         // a link that ran across line ends: the line goes on to the first
         // line end after it
         if ( cur > lineEnd )
            lineEnd = LineEnd(cur, end);
         url = NextURL(cur, end, m_options.highlightURLs, &lenURL);
      }

      const wxChar *next = lineEnd < end ? lineEnd + 1 : end;
      pass(cur, next);
      line = next;
   }
}
