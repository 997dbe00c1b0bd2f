// How deeply each line of a mail text is quoted: marks such as ">" at the start
// of a line, maybe after a few blanks or the initials of the quoted author,
// counted only where the neighbouring lines support them.
#ifndef QUOTELEVEL_H
#define QUOTELEVEL_H

#include <wx/arrstr.h>
#include <wx/string.h>

class Profile;

/// What one pass over the lines of a text remembers between them; a new one
/// for each text, handed to every line of it in order.
struct QuoteData
{
   /// The start of the line examined last, null before the first.
   const wxChar *prevLine = nullptr;
   /// A level already decided for the next line (0: none).
   int levelPending = 0;
   /// The characters that introduced each level the last time it was seen.
   wxArrayString prefixes;

   bool IsKnown(int level) const
      { return level >= 0 && static_cast<size_t>(level) < prefixes.size(); }
   const wxString& GetQuote(int level) const { return prefixes[level]; }
   /// Replaces a known level's prefix, else appends it (levels come in order).
   void SetQuote(int level, const wxString& prefix);
};

/// The quote level of the line starting at line (0: not quoted). The text ends
/// at end or, without one, at its NUL; the line at its "\n". The two lines
/// after it may be read.
int GetQuoteLevel(const wxChar *line, const wxChar *end, int maxWhite, int maxAlpha,
                  QuoteData& data);
/// The same for a line whose end (its "\n", else end) the caller has found.
int GetQuoteLevel(const wxChar *line, const wxChar *lineEnd, const wxChar *end,
                  int maxWhite, int maxAlpha, QuoteData& data);
inline int GetQuoteLevel(const wxChar *line, int maxWhite, int maxAlpha, QuoteData& data)
   { return GetQuoteLevel(line, nullptr, maxWhite, maxAlpha, data); }

/// The text without its quoted lines, the others in order with their line
/// ends; the limits are "MViewQuotedMaxWhitespace" and "MViewQuotedMaxAlpha"
/// of the profile.
wxString StripQuotedText(const wxString& text, const Profile *profile);

#endif // QUOTELEVEL_H
