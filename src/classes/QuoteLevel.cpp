// Quote levels of the lines of a text. A mark at the start of a line is taken
// for a quote only when a neighbouring line starts alike (or is blank), so that
// a lone ">" or "*" in prose stays text.
#include "QuoteLevel.h"

#include "Options.h"
#include "Profile.h"

#include <cwchar>
#include <cwctype>

namespace
{

const wxChar *const QUOTE_MARKS = wxT(">|})*");

// the distance to the next line's compare position past which a short next
// line may be the wrapped tail of this one, and the longest such tail
const long WRAP_MIN_LINE = 50;
const long WRAP_MAX_TAIL = 25;

enum
{
   Cmp_Different = 0,
   Cmp_Same = 1,
   Cmp_NotYet = -1,
   Cmp_Blank = -2
};

// the text up to end, or (Bounded false) up to its NUL: the bound is a
// parameter of the type so that the test a character asks is one compare
template <bool Bounded>
struct Text
{
   const wxChar *end;

   bool AtEnd(const wxChar *p) const { return Bounded ? p >= end : *p == 0; }
   bool AtLineEnd(const wxChar *p) const { return AtEnd(p) || *p == '\n'; }

   const wxChar *FindLineEnd(const wxChar *p) const
   {
      if ( Bounded )
      {
         if ( p >= end )
            return p;
         const wxChar *nl = std::wmemchr(p, '\n', end - p);
         return nl ? nl : end;
      }
      while ( !AtLineEnd(p) )
         p++;
      return p;
   }

   // only spaces, tabs and CRs up to the end of the line
   bool RestIsBlank(const wxChar *p) const
   {
      for ( ; !AtLineEnd(p); p++ )
         if ( *p != ' ' && *p != '\t' && *p != '\r' )
            return false;
      return true;
   }
};

bool IsBlankChar(wxChar c)
{
   return c == ' ' || c == '\t' || c == '\r';
}

// ASCII letters without the library's call: nearly every character asked
bool IsLetter(wxChar c)
{
   const wxUint32 v = static_cast<wxUint32>(c);
   if ( v < 128 )
      return ((v | 32) - 'a') < 26;
   return std::iswalpha(static_cast<wint_t>(c)) != 0;
}

// a line next to the examined one and how far it starts alike
template <bool Bounded>
struct Neighbour
{
   const wxChar *pos;
   int state = Cmp_NotYet;

   void Compare(wxChar c, const Text<Bounded>& text)
   {
      if ( state != Cmp_NotYet && state != Cmp_Same )
         return;
      if ( !text.AtLineEnd(pos) && *pos == c )
      {
         state = Cmp_Same;
         pos++;
      }
      else
      {
         state = text.RestIsBlank(pos) ? Cmp_Blank : Cmp_Different;
      }
   }
};

} // anonymous namespace

void QuoteData::SetQuote(int level, const wxString& prefix)
{
   if ( IsKnown(level) )
      prefixes[level] = prefix;
   else
      prefixes.push_back(prefix);
}

namespace
{

// the level of the line from line to lineEnd (its "\n" or the end of the text)
template <bool Bounded>
int LevelOf(const wxChar *line, const wxChar *lineEnd, const Text<Bounded>& text,
            int maxWhite, int maxAlpha, const wxChar *prevLine, QuoteData& data)
{
   const bool hasNext = !text.AtEnd(lineEnd);
   const wxChar *nextLine = hasNext ? lineEnd + 1 : line;

   Neighbour<Bounded> prev{prevLine}, next{nextLine};
   auto compare = [&](wxChar c)
   {
      prev.Compare(c, text);
      next.Compare(c, text);
   };

   int level = 0;
   const wxChar *c = line;
   const wxChar *segment = line;
   // the line's own end is known: its characters need no test of their own
   while ( c < lineEnd )
   {
      for ( int n = 0; c < lineEnd && IsBlankChar(*c); c++ )
      {
         if ( ++n > maxWhite )
            return level;
      }

      for ( int n = 0; c < lineEnd && IsLetter(*c); c++ )
      {
         if ( ++n > maxAlpha )
            return level;
      }

      // no mark before the end of the line
      if ( c >= lineEnd )
         return level;

      // the neighbours are compared only up to a mark: the last stretch of
      // nearly every line has none, and its comparison would go unread
      for ( const wxChar *p = segment; p < c; p++ )
         compare(*p);

      const wxChar mark = *c;
      // the prefix is made a string only when it is kept: most lines repeat
      // the one of their level
      const size_t prefixLen = c - segment + 1;
      const auto prefix = [&]() { return wxString(segment, prefixLen); };
      if ( data.IsKnown(level) )
      {
         const wxString& known = data.GetQuote(level);
         const wxChar *k = known.wc_str();
         size_t same = 0;
         if ( known.length() >= prefixLen )
         {
            // a prefix is a character or two: no call for them
            while ( same < prefixLen && k[same] == segment[same] )
               same++;
         }
         if ( same < prefixLen )
         {
            if ( mark != '>' )
               return level;
            data.SetQuote(level, prefix());
         }
      }
      else
      {
         if ( !std::wcschr(QUOTE_MARKS, mark) )
            return level;
         // these two are common in prose: only a run of lines counts
         if ( (mark == '*' || mark == '}') &&
              (text.AtLineEnd(next.pos) || *next.pos != mark) )
            return level;
         data.SetQuote(level, prefix());
      }

      compare(mark);
      const bool viaPrev = prev.state == Cmp_Same;
      bool accepted = viaPrev || next.state == Cmp_Same || next.state == Cmp_Blank;

      if ( next.state != Cmp_Same && next.state != Cmp_Blank &&
           (viaPrev || (hasNext && mark == '>')) &&
           next.pos - line > WRAP_MIN_LINE )
      {
         // a long line whose short next line may be its wrapped tail
         const wxChar *nextEnd = text.FindLineEnd(next.pos);
         bool wrapped = !text.AtEnd(nextEnd) && nextEnd - next.pos <= WRAP_MAX_TAIL;
         if ( wrapped )
         {
            const wxChar *after = nextEnd + 1;
            if ( !text.RestIsBlank(after) )
            {
               const long shared = (next.pos - nextLine) + 1;
               for ( long i = 0; i < shared && wrapped; i++ )
                  wrapped = !text.AtLineEnd(after + i) && after[i] == line[i];
            }
         }

         if ( wrapped )
         {
            data.levelPending = level + 1;
            accepted = true;
         }
         else if ( !accepted && prev.state == Cmp_Blank )
         {
            accepted = true;
         }
      }

      // the neighbours tell a quote from prose starting with a mark; inside a
      // quote a further '>' is the next level even on a line of its own
      if ( !accepted && level > 0 && mark == '>' )
         accepted = true;

      if ( !accepted )
         return level;

      level++;
      segment = ++c;
   }

   return level;
}

// the start of the line before, and the pending level if one was decided
bool TakePending(const wxChar *line, QuoteData& data, const wxChar **prevLine, int *level)
{
   *prevLine = data.prevLine ? data.prevLine : line;
   data.prevLine = line;
   *level = data.levelPending;
   data.levelPending = 0;
   return *level != 0;
}

} // anonymous namespace

int GetQuoteLevel(const wxChar *line, const wxChar *end, int maxWhite, int maxAlpha,
                  QuoteData& data)
{
   const wxChar *prevLine;
   int level;
   if ( TakePending(line, data, &prevLine, &level) )
      return level;

   if ( end )
   {
      const Text<true> text{end};
      return LevelOf(line, text.FindLineEnd(line), text, maxWhite, maxAlpha, prevLine, data);
   }
   const Text<false> text{nullptr};
   return LevelOf(line, text.FindLineEnd(line), text, maxWhite, maxAlpha, prevLine, data);
}

int GetQuoteLevel(const wxChar *line, const wxChar *lineEnd, const wxChar *end,
                  int maxWhite, int maxAlpha, QuoteData& data)
{
   const wxChar *prevLine;
   int level;
   if ( TakePending(line, data, &prevLine, &level) )
      return level;

   return LevelOf(line, lineEnd, Text<true>{end}, maxWhite, maxAlpha, prevLine, data);
}

wxString StripQuotedText(const wxString& text, const Profile *profile)
{
   wxCHECK_MSG( profile, text, "NULL profile in StripQuotedText" );

   const int maxWhite = static_cast<int>(GetNumericOptionValue(profile,
                                                               ZOPT_MViewQuotedMaxWhitespace));
   const int maxAlpha = static_cast<int>(GetNumericOptionValue(profile,
                                                               ZOPT_MViewQuotedMaxAlpha));

   const wxChar *start = text.wc_str();
   const wxChar *end = start + text.length();

   wxString result;
   result.reserve(text.length());
   QuoteData data;
   for ( const wxChar *line = start; line < end; )
   {
      const wxChar *lineEnd = line;
      while ( lineEnd < end && *lineEnd != '\n' )
         lineEnd++;
      const wxChar *next = lineEnd < end ? lineEnd + 1 : end;

      if ( GetQuoteLevel(line, lineEnd, end, maxWhite, maxAlpha, data) == 0 )
         result.append(line, next - line);

      line = next;
   }

   return result;
}
