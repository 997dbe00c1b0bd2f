// The keyword trie with its back links, and the step that grows a keyword into
// a whole URL or mail address.
#include "FindUrl.h"

#include <wx/crt.h>
#include <wx/debug.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace
{

// In the order they go into the trie.
const char *const KEYWORDS[] =
{
   "http://", "https://", "mailto://", "ftp://", "sftp://", "file://",
   "www.", "ftp.", "@"
};

// The classes look at the low 8 bits only: the text is usually a byte view.
inline unsigned Low8(wxChar c) { return static_cast<unsigned>(c) & 0xff; }

inline bool InSet(wxChar c, const char *set)
{
   const unsigned b = Low8(c);
   return b != 0 && std::strchr(set, static_cast<int>(b)) != nullptr;
}

bool IsAlnum(wxChar c)
{
   const unsigned b = Low8(c);
   return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
          (b >= '0' && b <= '9') || b >= 128;
}

bool IsMark(wxChar c) { return InSet(c, "!'()*-._~"); }
bool IsReserved(wxChar c) { return InSet(c, "$&+,/:;=?@"); }

bool IsURLChar(wxChar c)
{
   return IsAlnum(c) || IsMark(c) || IsReserved(c) || InSet(c, "#%[]");
}

bool IsLocalPartChar(wxChar c)
{
   return IsAlnum(c) || InSet(c, "!#$%&'*+-/=?^_`{}~.");
}

bool IsDomainChar(wxChar c)
{
   return IsLocalPartChar(c) || InSet(c, "[]");
}

// Whether the characters just before end spell word (compared whole).
bool EndsWith(const wxChar *text, size_t end, const char *word)
{
   const size_t n = std::strlen(word);
   for ( size_t i = 0; i < n; i++ )
   {
      if ( text[end - n + i] != static_cast<wxChar>(word[i]) )
         return false;
   }
   return true;
}

// Whether a URL whose last characters are just before the CR at end may go on
// with the character n that starts the next line: a line end right after a
// complete-looking file name ending is taken as the real end of the URL.
bool ContinuationAllowed(const wxChar *text, size_t end, wxChar n)
{
   const wxChar c1 = text[end - 1], c2 = text[end - 2], c3 = text[end - 3],
                c4 = text[end - 4], c5 = text[end - 5];

   if ( !IsAlnum(c1) )
      return true;

   if ( c2 == '.' )
   {
      if ( std::strchr("cCfhZ", static_cast<int>(Low8(c1))) && c1 < 128 )
         return false;
      return IsAlnum(n);
   }
   if ( !IsAlnum(c2) )
      return true;

   if ( c3 == '.' )
   {
      if ( EndsWith(text, end, "cc") || EndsWith(text, end, "gz") )
         return false;
      return IsAlnum(n);
   }
   if ( !IsAlnum(c3) )
      return true;

   static const char *const LONG_ENDINGS[] = { "html", "jpeg", "tiff" };
   if ( c4 == '.' )
   {
      for ( const char *word : LONG_ENDINGS )
      {
         if ( c3 == static_cast<wxChar>(word[0]) && c2 == static_cast<wxChar>(word[1]) &&
              c1 == static_cast<wxChar>(word[2]) )
            return n == static_cast<wxChar>(word[3]);
      }
      return false;
   }

   if ( c5 == '.' )
   {
      for ( const char *word : LONG_ENDINGS )
      {
         if ( EndsWith(text, end, word) )
            return false;
      }
      return true;
   }

   return true;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// KeywordDetectorCell
// ----------------------------------------------------------------------------

KeywordDetectorCell *
KeywordDetectorCell::computeBackArc(const KeywordDetectorCell *parent,
                                    KeywordDetectorCell *topLevel)
{
   int depth = 1;
   const KeywordDetectorCell *candidate = topLevel;
   if ( parent )
   {
      depth = parent->_mark + 1;
      candidate = parent->_son;
   }

   while ( candidate && candidate->_char != _char )
      candidate = candidate->_brother;
   if ( !candidate )
      return nullptr;

   wxCHECK_MSG( _son, nullptr, "node with a back link must have a son" );

   KeywordDetectorCell *link = new KeywordDetectorCell(0);
   link->_mark = depth;
   link->_son = candidate->_son;

   KeywordDetectorCell *last = _son;
   while ( last->_brother )
      last = last->_brother;
   last->_brother = link;

   return link;
}

// ----------------------------------------------------------------------------
// KeywordDetector: the trie
// ----------------------------------------------------------------------------

KeywordDetector::KeywordDetector()
{
   for ( const char *keyword : KEYWORDS )
      insert(keyword);
   computeBackArcs(m_root, nullptr);

   m_startsKnown = true;
   for ( const KeywordDetectorCell *cell = m_root; cell; cell = cell->_brother )
   {
      if ( cell->_char > 0 && cell->_char < 128 )
         m_starts[cell->_char] = true;
      else
         m_startsKnown = false;
   }
   for ( const char *keyword : KEYWORDS )
   {
      const size_t len = std::strlen(keyword);
      if ( m_lasts.find(keyword[len - 1]) == std::string::npos )
         m_lasts += keyword[len - 1];
      m_lookback = std::max(m_lookback, len - 1);

      wxUint64 *follows = m_follows[static_cast<unsigned char>(keyword[0]) & 127];
      const unsigned next = static_cast<unsigned char>(keyword[1]);
      if ( !next )
         follows[0] = follows[1] = ~wxUint64(0);
      else if ( next < 128 )
         follows[next >> 6] |= wxUint64(1) << (next & 63);
      else
         m_startsKnown = false;
   }
}

KeywordDetector::~KeywordDetector()
{
   release(m_root);
}

void KeywordDetector::release(KeywordDetectorCell *cell)
{
   // lists are short, but a long brother chain must not deepen the recursion
   while ( cell )
   {
      KeywordDetectorCell *next = cell->_brother;
      if ( cell->_char != 0 )
         release(cell->_son);
      delete cell;
      cell = next;
   }
}

void KeywordDetector::insert(const char *keyword)
{
   const size_t len = std::strlen(keyword);
   wxCHECK_RET( len > 0, "keyword must not be empty" );

   if ( !m_root )
      m_root = new KeywordDetectorCell(static_cast<unsigned char>(keyword[0]));

   KeywordDetectorCell *list = m_root;
   for ( size_t i = 0; i < len; i++ )
   {
      const wxChar c = static_cast<unsigned char>(keyword[i]);

      KeywordDetectorCell *cell = list, *last = nullptr;
      while ( cell && cell->_char != c )
      {
         last = cell;
         cell = cell->_brother;
      }
      if ( !cell )
      {
         cell = new KeywordDetectorCell(c);
         last->_brother = cell;
      }

      if ( i + 1 == len )
      {
         cell->_mark = 1;
         break;
      }

      if ( !cell->_son )
         cell->_son = new KeywordDetectorCell(static_cast<unsigned char>(keyword[i + 1]));
      list = cell->_son;
   }
}

void KeywordDetector::computeBackArcs(KeywordDetectorCell *list,
                                      const KeywordDetectorCell *parent)
{
   for ( KeywordDetectorCell *cell = list; cell && cell->_char != 0; cell = cell->_brother )
   {
      const KeywordDetectorCell *link = nullptr;
      if ( list != m_root && cell->_mark != 1 )
         link = cell->computeBackArc(parent, m_root);
      computeBackArcs(cell->_son, link);
   }
}

// ----------------------------------------------------------------------------
// KeywordDetector: searching
// ----------------------------------------------------------------------------

int KeywordDetector::scanAtStart(const wxChar *text, const KeywordDetectorCell *list,
                                 int depth, int best)
{
   const KeywordDetectorCell *cell = list;
   while ( *text && cell )
   {
      if ( cell->_char != *text )
      {
         cell = cell->_brother;
         continue;
      }

      text++;
      depth++;
      if ( cell->_mark == 1 )
         best = depth;
      else
         wxCHECK_MSG( cell->_son, -1, "current cell must have a son" );
      cell = cell->_son;
   }
   return best;
}

const wxChar *KeywordDetector::firstPossibleStart(const wxChar *text,
                                                 const wxChar **last) const
{
   // the text is searched a window at a time: its end is known only by its NUL
   const size_t WINDOW = 4096;
   for ( const wxChar *window = text; ; )
   {
      const size_t n = wcsnlen(window, WINDOW);
      const wxChar *first = nullptr;
      // each character after the first is looked for only before the first
      // found so far
      size_t upto = n;
      for ( const char c : m_lasts )
      {
         const wxChar *at = std::wmemchr(window, static_cast<unsigned char>(c), upto);
         if ( at )
         {
            first = at;
            upto = at - window;
         }
      }
      if ( first )
      {
         *last = first;
         return size_t(first - text) > m_lookback ? first - m_lookback : text;
      }
      if ( n < WINDOW )
         return nullptr;
      window += n;
   }
}

int KeywordDetector::scan(const wxChar *text, int& len) const
{
   const KeywordDetectorCell *cell = m_root;
   int matched = 0, skipped = 0;
   bool fresh = true;
   // the first of the keywords' last characters from where it was looked for
   // on; none from there to it, so it stays the first while the scan is before
   const wxChar *last = nullptr;

   while ( *text )
   {
      if ( fresh && cell == m_root && m_startsKnown )
      {
         // nothing matched: what starts no keyword is passed at once, be it
         // text too far before the last character of any keyword, a character
         // no keyword starts with or one followed by a character none goes on
         // with (text[1] is there: at worst the NUL)
         for ( ;; )
         {
            if ( !last || text > last )
            {
               const wxChar *from = firstPossibleStart(text, &last);
               if ( !from )
               {
                  len = 0;
                  return 0;
               }
               skipped += int(from - text);
               text = from;
            }
            const wxUint32 c = wxUint32(*text);
            if ( !c )
               break;
            if ( c < 128 && m_starts[c] )
            {
               const wxUint32 n = wxUint32(text[1]);
               if ( n < 128 && (m_follows[c][n >> 6] >> (n & 63)) & 1 )
                  break;
            }
            skipped++;
            text++;
         }
         if ( !*text )
            break;
      }

      if ( !cell )
      {
         // the current character continues nothing that was matched
         cell = m_root;
         if ( fresh )
         {
            skipped++;
            text++;
         }
         else
         {
            skipped += matched;
         }
         matched = 0;
         fresh = true;
         continue;
      }

      if ( cell->_char == 0 )
      {
         // fall back to the longest keyword start that the match ends with
         skipped += matched - cell->_mark;
         matched = cell->_mark;
         cell = cell->_son;
         continue;
      }

      if ( cell->_char != *text )
      {
         cell = cell->_brother;
         continue;
      }

      if ( cell->_mark == 1 )
      {
         len = scanAtStart(text + 1, cell->_son, matched + 1, matched + 1);
         return len < 0 ? -1 : skipped;
      }

      wxCHECK_MSG( cell->_son, -1, "current cell must have a son" );
      matched++;
      fresh = false;
      cell = cell->_son;
      text++;
   }

   len = 0;
   return 0;
}

bool KeywordDetector::joinsNextLine(const wxChar *w, size_t start, size_t end,
                                    size_t count) const
{
   if ( w[end] != '\r' || w[end + 1] != '\n' )
      return false;

   // a short URL is rarely wrapped; this also keeps the look-back inside it
   if ( count < 30 )
      return false;

   const size_t next = end + 2;
   const wxChar n = w[next];
   if ( !IsURLChar(n) )
      return false;

   if ( !ContinuationAllowed(w, end, n) )
      return false;

   // a line that starts a new address is not the rest of this one
   if ( n != '@' && scanAtStart(w + next, m_root, 0, 0) > 0 )
      return false;

   // nor is a line that starts with a word of prose
   size_t i = next;
   while ( wxIsalpha(w[i]) )
      i++;
   if ( w[i] == ' ' )
      return false;
   if ( w[i] && std::strchr(".,:;", static_cast<int>(Low8(w[i]))) && w[i] < 128 &&
        w[i + 1] == ' ' )
      return false;

   // only a URL alone on its line, or one in angle brackets, is joined
   size_t b = start;
   while ( b > 0 && wxIsspace(w[b - 1]) && w[b - 1] != '\n' && w[b - 1] != '\r' )
      b--;
   return b == 0 || w[b - 1] == '\n' || w[b - 1] == '\r' || w[b - 1] == '<';
}

int KeywordDetector::findURL(const wxChar *text, int& len) const
{
   wxCHECK_MSG( text, -1, "text must not be null" );

   size_t offset = 0;
   for ( ;; )
   {
      const wxChar *w = text + offset;

      int klen = 0;
      const int found = scan(w, klen);
      if ( found < 0 || klen <= 0 )
         return -1;

      const size_t pos = static_cast<size_t>(found), k = static_cast<size_t>(klen);
      size_t start = pos, end = pos + k;
      const bool mail = w[pos] == '@';

      if ( mail )
      {
         while ( start > 0 && IsLocalPartChar(w[start - 1]) )
            start--;
         const bool angled = start > 0 && w[start - 1] == '<';
         if ( angled )
            start--;

         while ( w[end] && IsDomainChar(w[end]) )
            end++;

         if ( angled )
         {
            if ( w[end] == '>' )
               end++;
            else
               start++;
         }
      }
      else
      {
         for ( ;; )
         {
            size_t count = 0;
            while ( w[end] && IsURLChar(w[end]) )
            {
               end++;
               count++;
            }
            if ( !joinsNextLine(w, start, end, count) )
               break;
            end += 3;   // CR, LF and the first character of the next line
         }
      }

      while ( end > start && InSet(w[end - 1], ".:,)]!?") )
         end--;

      bool accepted = k >= 3 && w[pos + k - 3] == ':';
      if ( !accepted && end - start >= 8 )
      {
         size_t dot = pos + 1;
         while ( dot < end && w[dot] != '.' )
            dot++;
         if ( dot < end )
         {
            accepted = mail;
            for ( size_t i = dot + 1; !accepted && i < end; i++ )
               accepted = w[i] == '.' || w[i] == '/';
         }
      }

      if ( accepted )
      {
         len = static_cast<int>(end - start);
         return static_cast<int>(offset + start);
      }

      // go on just after the rejected keyword
      offset += pos + k;
   }
}

// ----------------------------------------------------------------------------
// public functions
// ----------------------------------------------------------------------------

int FindURL(const wxChar *text, int& len)
{
   static const KeywordDetector detector;
   return detector.findURL(text, len);
}

wxString strutil_findurl(wxString& text, wxString& url)
{
   static const KeywordDetector detector;

   int len = 0;
   const int pos = detector.findURL(text.wc_str(), len);
   if ( pos < 0 )
   {
      wxString before;
      before.swap(text);
      url.clear();
      return before;
   }

   wxString before = text.substr(0, pos);
   url = text.substr(pos, len);
   text.erase(0, pos + len);
   return before;
}
