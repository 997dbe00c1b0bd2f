// The layout list: lines, cursor, styles, selection, layout and drawing.
#include "gui/layout/wxllist.h"
#include "gui/layout/wxlparser.h"

#include <wx/window.h>
#include <wx/caret.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/log.h>
#include <wx/settings.h>

// Keeps a document as a chain of lines starting at m_FirstLine and edits it at a cursor, held both
// as a column and line number and as a pointer to the cursor's line. Edits go through that line
// and leave dirty marks; Layout later walks down from the first dirty line, carrying the running
// style in m_CurrentStyleInfo, and measures, estimates or merely moves what it meets. Draw runs
// Layout and MeasureArea before it paints, since screen positions are current only after a layout.
// A selection is a pair of cursor positions that EndSelection puts in order, and DeleteSelection
// acts only on one that was ended.
wxLayoutList::wxLayoutList()
   : m_FirstLine(nullptr), m_numLines(0), m_AutoFormat(true), m_ReLayoutAll(true),
     m_CursorPos(0, 0), m_CursorScreenPos(0, 0), m_CursorLine(nullptr),
     m_CursorSize(0, 0), m_caret(nullptr), m_FirstDirty(nullptr), m_numDirty(0),
     m_numEstimated(0), m_estHeight(-1), m_estDescent(0), m_deferRenumber(false), m_drawHint(nullptr)
{
   Clear();
}

wxLayoutList::~wxLayoutList()
{
   m_AutoFormat = false;
   InternalClear();
   Empty();
   // Empty leaves one fresh line behind, so this last one has to be removed separately before the
   // line count can reach zero.
   m_FirstLine->DeleteLine(false, this);
   m_FirstLine = nullptr;
   wxASSERT_MSG(m_numLines == 0, "line count calculation broken");
}

// Resets the selection and the three styles but leaves the lines alone. Both Clear methods call it
// first, so nothing set for the previous document carries over.
void wxLayoutList::InternalClear()
{
   m_Selection.m_selecting = false;
   m_Selection.m_valid = false;

   m_DefaultStyleInfo = wxLayoutStyleInfo(wxFONTFAMILY_SWISS, 12, wxFONTSTYLE_NORMAL,
                                          wxFONTWEIGHT_NORMAL, 0, wxBLACK, wxWHITE);
   m_CurrentStyleInfo = wxLayoutStyleInfo();
   m_CurrentStyleInfo.Merge(m_DefaultStyleInfo);
   m_CursorStyleInfo = m_CurrentStyleInfo;
}

// The given attributes are merged over the built-in default, and the outcome serves as current,
// default and cursor style alike. Layout starts from the default style, so this is what the first
// line begins with.
void wxLayoutList::Clear(int family, int size, int style, int weight, int underline,
                         const wxColour *fg, const wxColour *bg, int encoding)
{
   InternalClear();
   m_CurrentStyleInfo.Merge(wxLayoutStyleInfo(family, size, style, weight, underline,
                                              fg, bg, encoding));
   m_DefaultStyleInfo.Merge(m_CurrentStyleInfo);
   m_CursorStyleInfo = m_CurrentStyleInfo;
   Empty();
}

void wxLayoutList::Clear(const wxFont& font, const wxColour *fg, const wxColour *bg)
{
   InternalClear();
   // An invalid font is replaced by the normal one, so the style built from it has a usable font.
   const wxFont f = font.IsOk() ? font : *wxNORMAL_FONT;
   m_CurrentStyleInfo.Merge(wxLayoutStyleInfo(f, fg, bg));
   m_DefaultStyleInfo.Merge(m_CurrentStyleInfo);
   m_CursorStyleInfo = m_CurrentStyleInfo;
   Empty();
}

// Leaves one empty line rather than none. The edit methods work on m_CursorLine and the layout on
// m_FirstLine, so both need a line even in an empty document.
void wxLayoutList::Empty()
{
   // DeleteLine returns the line that followed the deleted one, and null after the last, which
   // ends the loop.
   while ( m_FirstLine )
      m_FirstLine = m_FirstLine->DeleteLine(false, this);

   m_CursorPos = m_CursorScreenPos = m_CursorSize = wxPoint(0, 0);
   m_FirstDirty = nullptr;
   m_numDirty = 0;
   m_FirstLine = new wxLayoutLine(nullptr, this);
   m_CursorLine = m_FirstLine;
   // With the flag set, the next Layout measures from the first line whatever the dirty marks say.
   m_ReLayoutAll = true;
}

wxLayoutLine *wxLayoutList::GetFirstLine() const
{
   wxASSERT(m_FirstLine);
   return m_FirstLine;
}

// Walks the chain from the top, so the cost grows with the index. The assertion compares the
// stored number with the place reached, so the numbering must be up to date when this is called.
wxLayoutLine *wxLayoutList::GetLine(CoordType index) const
{
   wxCHECK_MSG((0 <= index) && (index < (CoordType)m_numLines), nullptr, "invalid index");
   wxLayoutLine *line = m_FirstLine;
   for ( CoordType n = 0; line && n < index; n++ )
      line = line->GetNextLine();
   wxASSERT(!line || line->GetLineNumber() == index);
   return line;
}

void wxLayoutList::LineDirty(wxLayoutLine *line)
{
   if ( !m_FirstDirty || line->GetLineNumber() < m_FirstDirty->GetLineNumber() )
      m_FirstDirty = line;
}

// Drops the list's own pointers to a line that is going away. It must run while the line is still
// linked, since the neighbours are read from it. The layout start moves to the next line, or to
// the previous one when the last line goes.
void wxLayoutList::LineGone(wxLayoutLine *line)
{
   if ( m_FirstDirty == line )
      m_FirstDirty = line->GetNextLine() ? line->GetNextLine() : line->GetPreviousLine();
   // Whoever removes the cursor's line has to set a new one afterwards, as DeleteLines does with
   // the result of DeleteLine.
   if ( m_CursorLine == line )
      m_CursorLine = nullptr;
   if ( m_drawHint == line )
      m_drawHint = nullptr;
}

// Takes the line pointer as the truth and derives the position from it, for use after lines were
// split or renumbered. If the cursor stood at column 80 and its line is now 60 long, it ends up at
// column 60.
void wxLayoutList::SyncCursorLine()
{
   if ( !m_CursorLine )
      return;
   m_CursorPos.y = m_CursorLine->GetLineNumber();
   if ( m_CursorPos.x > m_CursorLine->GetLength() )
      m_CursorPos.x = m_CursorLine->GetLength();
}

// ----------------------------------------------------------------------------
// cursor
// ----------------------------------------------------------------------------

bool wxLayoutList::MoveCursorTo(const wxPoint& p)
{
   // A line outside the document leaves the cursor where it was. A column outside the line is
   // clamped and the cursor does move, yet the result is false: asking for column 15 on a line of
   // length 10 puts it at 10.
   if ( p.y < 0 || p.y >= m_numLines )
      return false;
   wxLayoutLine *line = GetLine(p.y);
   if ( !line )
      return false;
   m_CursorLine = line;
   m_CursorPos.y = p.y;
   m_CursorPos.x = p.x < 0 ? 0 : std::min(p.x, line->GetLength());
   return m_CursorPos == p;
}

// Moves as far as the lines allow and returns false if they ran out, with the cursor then at the
// very start or the very end. The column is clamped only after the walk, so going from column 20
// across a line of length 5 to one of length 30 still arrives at column 20.
bool wxLayoutList::MoveCursorVertically(int n)
{
   if ( !m_CursorLine )
      return false;
   bool ok = true;
   for ( ; n < 0; n++ )
   {
      if ( !m_CursorLine->GetPreviousLine() )
      {
         m_CursorPos = wxPoint(0, 0);
         ok = false;
         break;
      }
      m_CursorLine = m_CursorLine->GetPreviousLine();
      m_CursorPos.y--;
   }
   for ( ; n > 0; n-- )
   {
      if ( !m_CursorLine->GetNextLine() )
      {
         m_CursorPos.x = m_CursorLine->GetLength();
         ok = false;
         break;
      }
      m_CursorLine = m_CursorLine->GetNextLine();
      m_CursorPos.y++;
   }
   if ( m_CursorPos.x > m_CursorLine->GetLength() )
      m_CursorPos.x = m_CursorLine->GetLength();
   return ok;
}

// Takes whole stretches of a line at a time, and a line end counts as one position. For n = -5 at
// column 2, two steps reach column 0, one crosses to the end of the previous line, and the last
// two go back from there; if that line is 10 long, the cursor ends at column 8.
bool wxLayoutList::MoveCursorHorizontally(int n)
{
   if ( !m_CursorLine )
      return false;
   while ( n < 0 )
   {
      const int step = std::min(-n, int(m_CursorPos.x));
      m_CursorPos.x -= step;
      n += step;
      if ( n == 0 )
         break;
      if ( !m_CursorLine->GetPreviousLine() )
         break;
      m_CursorLine = m_CursorLine->GetPreviousLine();
      m_CursorPos.y--;
      m_CursorPos.x = m_CursorLine->GetLength();
      // Crossing the line end uses up one position, the same count by which Delete joins two
      // lines.
      n++;
   }
   while ( n > 0 )
   {
      const int step = std::min(n, int(m_CursorLine->GetLength() - m_CursorPos.x));
      m_CursorPos.x += step;
      n -= step;
      if ( n == 0 )
         break;
      if ( !m_CursorLine->GetNextLine() )
         break;
      m_CursorLine = m_CursorLine->GetNextLine();
      m_CursorPos.y++;
      m_CursorPos.x = 0;
      n--;
   }
   wxASSERT(m_CursorPos.x >= 0);
   // A remainder means the document ended first; the cursor then stays at its start or end.
   return n == 0;
}

bool wxLayoutList::MoveCursorToBeginOfLine()
{
   return MoveCursorHorizontally(-m_CursorPos.x);
}

bool wxLayoutList::MoveCursorToEndOfLine()
{
   wxCHECK_MSG(m_CursorLine, false, "m_CursorLine");
   return MoveCursorHorizontally(m_CursorLine->GetLength() - m_CursorPos.x);
}

void wxLayoutList::MoveCursorToEnd()
{
   MoveCursorTo(wxPoint(0, m_numLines - 1));
   MoveCursorToEndOfLine();
}

namespace
{

// What stands at one position of a line, seen by the word moves.
enum PosKind { Pos_Blank, Pos_Char, Pos_Cmd, Pos_Icon };

// The kind at position x (x below the line's length); for a character, whether
// it is the first and the last of its text object.
PosKind KindAt(wxLayoutLine *line, CoordType x, bool *firstOfText, bool *lastOfText)
{
   // FindObject gives the object that holds x and, in offset, the place of x inside that object.
   CoordType offset = 0;
   auto i = line->FindObject(x, &offset);
   wxLayoutObject *obj = *i;
   *firstOfText = *lastOfText = false;
   switch ( obj->GetType() )
   {
      case WXLO_TYPE_TEXT:
      {
         const wxString& t = static_cast<wxLayoutObjectText *>(obj)->GetText();
         *firstOfText = offset == 0;
         *lastOfText = offset + 1 == CoordType(t.length());
         // A text of one character is both first and last, so a word move may end on either side
         // of it.
         return wxIsspace(t[offset]) ? Pos_Blank : Pos_Char;
      }
      case WXLO_TYPE_ICON:
         return Pos_Icon;
      // Anything that is neither text nor icon counts as a command, which the word moves step over
      // without ending a word.
      default:
         return Pos_Cmd;
   }
}

} // anonymous namespace

// Searches with a local line and column and only counts the positions passed; the cursor moves
// once, at the end, through MoveCursorHorizontally. In the single text "foo bar", going back from
// column 7 stops at 4. Going forwards from 0 stops at 3, behind the word, or at 4, on the next
// word, when untilNext is set.
bool wxLayoutList::MoveCursorWord(int n, bool untilNext)
{
   wxCHECK_MSG(n == -1 || n == +1, false, "not implemented yet");
   wxCHECK_MSG(m_CursorLine, false, "no current line");

   wxLayoutLine *line = m_CursorLine;
   CoordType x = m_CursorPos.x;
   int moved = 0;

   if ( n < 0 )
   {
      if ( x == 0 )
      {
         // From column 0 the search goes on in the previous line, and the line end crossed on the
         // way counts as one position.
         if ( !line->GetPreviousLine() )
            return false;
         line = line->GetPreviousLine();
         x = line->GetLength();
         moved++;
      }
      bool inWord = false;
      while ( x > 0 )
      {
         bool firstOfText, lastOfText;
         const PosKind k = KindAt(line, x - 1, &firstOfText, &lastOfText);
         if ( k == Pos_Cmd )
         {
            x--, moved++;
            continue;
         }
         if ( k == Pos_Icon )
         {
            // An icon is a word of its own: it is passed when it comes first, but it ends a word
            // already begun.
            if ( !inWord )
               x--, moved++;
            break;
         }
         if ( k == Pos_Blank )
         {
            if ( inWord )
               break;
            x--, moved++;
            continue;
         }
         inWord = true;
         x--, moved++;
         // a word begins with its text object
         if ( firstOfText )
            break;
      }
      return MoveCursorHorizontally(-moved);
   }

   // forwards
   if ( x == line->GetLength() )
   {
      if ( !line->GetNextLine() )
         return false;
      // From the end of a line with content the move goes only to the start of the next line; no
      // word is looked for there.
      if ( line->GetLength() > 0 )
         return MoveCursorHorizontally(1);
      // empty lines are passed over
      while ( line->GetLength() == 0 && line->GetNextLine() )
      {
         line = line->GetNextLine();
         moved++;
      }
      // The search restarts at the first column of the line reached, while moved already holds one
      // position for each line end crossed.
      x = 0;
   }

   // Blanks lasts until the first character of a word and Word while inside it. After is reached
   // only with untilNext and covers the blanks behind the word; the next character then ends the
   // move.
   enum { Blanks, Word, After } state = Blanks;
   const CoordType len = line->GetLength();
   while ( x < len )
   {
      bool firstOfText, lastOfText;
      const PosKind k = KindAt(line, x, &firstOfText, &lastOfText);
      if ( k == Pos_Cmd )
      {
         x++, moved++;
         continue;
      }
      if ( k == Pos_Icon )
      {
         if ( state == Blanks )
            x++, moved++;
         break;
      }
      if ( k == Pos_Blank )
      {
         if ( state == Word )
         {
            if ( !untilNext )
               break;
            state = After;
         }
         x++, moved++;
         continue;
      }
      if ( state == After )
         break;
      state = Word;
      x++, moved++;
      // a word ends with its text object
      if ( lastOfText )
         break;
   }
   // If no word was found in the rest of the line, the count leads to the line's end.
   return MoveCursorHorizontally(moved);
}

// ----------------------------------------------------------------------------
// editing
// ----------------------------------------------------------------------------

bool wxLayoutList::Insert(const wxString& text)
{
   // Line ends exist only as separate lines in the chain, so a newline inside a text object would
   // upset the counting of positions.
   wxCHECK_MSG(text.Find('\n') == wxNOT_FOUND, false, "use wxLayoutImportText!");
   if ( text.empty() )
      return true;
   wxCHECK_MSG(m_CursorLine, false, "m_CursorLine");
   wxASSERT(m_CursorLine->GetLength() >= m_CursorPos.x);
   if ( !m_CursorLine->Insert(m_CursorPos.x, text) )
      return false;
   // The cursor ends up behind the new text, so consecutive inserts appear in the order they were
   // made.
   m_CursorPos.x += CoordType(text.length());
   if ( m_AutoFormat )
      m_CursorLine->MarkDirty();
   return true;
}

// Takes over obj in either case: the line keeps it, or it is deleted here when the line refuses
// it. The caller must not use the pointer after a false result.
bool wxLayoutList::Insert(wxLayoutObject *obj)
{
   wxCHECK_MSG(obj, false, "obj != 0");
   if ( !m_CursorLine )
      m_CursorLine = GetFirstLine();
   if ( !m_CursorLine->Insert(m_CursorPos.x, obj) )
   {
      delete obj;
      return false;
   }
   // The step is the object's own length, so whatever is inserted next goes behind it.
   m_CursorPos.x += obj->GetLength();
   if ( m_AutoFormat )
      m_CursorLine->MarkDirty();
   return true;
}

bool wxLayoutList::LineBreak()
{
   wxCHECK_MSG(m_CursorLine, false, "m_CursorLine");
   // Break returns the line on which the cursor goes on, at its first column.
   m_CursorLine = m_CursorLine->Break(m_CursorPos.x, this);
   m_CursorPos.y++;
   m_CursorPos.x = 0;
   return true;
}

bool wxLayoutList::WrapLine(CoordType margin)
{
   wxCHECK_MSG(m_CursorLine, false, "m_CursorLine");
   return m_CursorLine->Wrap(margin, this);
}

// Returns true if at least one line was split. While the loop runs, line numbers are out of date,
// so nothing in it may look up a line by number.
bool wxLayoutList::WrapAll(CoordType margin)
{
   // the lines are numbered once at the end, not after every wrap
   m_deferRenumber = true;
   bool wrapped = false;
   for ( wxLayoutLine *line = m_FirstLine; line; line = line->GetNextLine() )
   {
      // a wrapped line's rest is the next line, wrapped in its turn
      if ( line->Wrap(margin, this) )
         wrapped = true;
   }
   m_deferRenumber = false;
   // Renumbering has to come before SyncCursorLine, which reads the number of the cursor's line.
   m_FirstLine->ReNumber();
   SyncCursorLine();
   return wrapped;
}

// Deletes npos positions forwards from the cursor, line ends included. At column 3 of "abcde",
// Delete(4) removes "de", joins the next line for one more position and then removes that line's
// first position.
bool wxLayoutList::Delete(CoordType npos)
{
   wxCHECK_MSG(m_CursorLine, false, "can't delete in non existing line");
   if ( npos == 0 )
      return true;

   // The line returns how many positions it could not delete because its end was reached.
   CoordType left = m_CursorLine->Delete(m_CursorPos.x, npos);
   while ( left > 0 )
   {
      // the line end is one position: deleting it joins the next line, or
      // removes the line when it is empty
      if ( m_CursorLine->GetLength() == 0 && m_CursorLine->GetNextLine() )
         DeleteLines(1);
      else if ( m_CursorLine->GetNextLine() )
         m_CursorLine->MergeNextLine(this);
      else
         break;
      if ( --left > 0 )
         left = m_CursorLine->Delete(m_CursorPos.x, left);
   }
   // False means that the document ended before npos positions were gone; what could be deleted is
   // deleted.
   return left == 0;
}

bool wxLayoutList::DeleteWord()
{
   wxCHECK_MSG(m_CursorLine, false, "m_CursorLine");
   return m_CursorLine->DeleteWord(m_CursorPos.x);
}

bool wxLayoutList::DeleteToEndOfLine()
{
   wxCHECK_MSG(m_CursorLine, false, "m_CursorLine");
   // The count stops exactly at the line's end, so the next line is not joined.
   return Delete(m_CursorLine->GetLength() - m_CursorPos.x);
}

bool wxLayoutList::DeleteToBeginOfLine()
{
   wxCHECK_MSG(m_CursorLine, false, "m_CursorLine");
   // The count is read before the move, which sets the column to 0.
   const CoordType n = m_CursorPos.x;
   MoveCursorToBeginOfLine();
   return Delete(n);
}

// Returns the number of lines that could not be deleted. The last line is emptied instead of
// removed, and that counts as one: DeleteLines(3) with a single line below the cursor's removes
// one, empties the other and returns 1.
CoordType wxLayoutList::DeleteLines(CoordType n)
{
   wxCHECK_MSG(m_CursorLine, n, "m_CursorLine");
   for ( ; n > 0; n-- )
   {
      if ( !m_CursorLine->GetNextLine() )
      {
         // the last line stays, empty
         m_CursorPos.x = 0;
         m_CursorLine->Delete(0, m_CursorLine->GetLength());
         n--;
         break;
      }
      wxLayoutLine *line = m_CursorLine;
      // Compared before the deletion, since m_FirstLine must move on when its line goes.
      const bool first = line == m_FirstLine;
      m_CursorLine = line->DeleteLine(true, this);
      if ( first )
         m_FirstLine = m_CursorLine;
      wxASSERT(m_FirstLine);
      wxASSERT(m_CursorLine);
      // The column is kept across the deletion as far as the line that moved up is long enough.
      if ( m_CursorPos.x > m_CursorLine->GetLength() )
         m_CursorPos.x = m_CursorLine->GetLength();
   }
   if ( m_AutoFormat )
      m_CursorLine->MarkDirty();
   return n;
}

// ----------------------------------------------------------------------------
// styles
// ----------------------------------------------------------------------------

void wxLayoutList::SetFontAttributes(int family, int size, int style, int weight,
                                     int underline, const wxColour *fg,
                                     const wxColour *bg, int encoding)
{
   // Here -1 leaves an attribute as it is, as do 0 for the encoding and null for a colour.
   wxLayoutStyleInfo& si = m_CurrentStyleInfo;
   if ( family != -1 ) si.m_Family = family;
   if ( size != -1 ) si.m_Size = size;
   if ( style != -1 ) si.m_Style = style;
   if ( weight != -1 ) si.m_Weight = weight;
   if ( underline != -1 ) si.m_Underline = underline != 0;
   if ( fg )
   {
      si.m_Foreground = *fg;
      si.m_HasForeground = true;
   }
   if ( bg )
   {
      si.m_Background = *bg;
      si.m_HasBackground = true;
   }
   if ( encoding != 0 ) si.m_Encoding = encoding;
   // the values above now make the font
   static_cast<wxFont&>(si) = wxNullFont;

   // The command carries the complete set of font values as they now stand, but only the colours
   // passed to this call; the others stay null.
   Insert(new wxLayoutObjectCmd(si.m_Family, si.m_Size, si.m_Style, si.m_Weight,
                                si.m_Underline, fg, bg, si.m_Encoding));
}

void wxLayoutList::SetFont(int family, int size, int style, int weight, int underline,
                           const char *fg, const char *bg, int encoding)
{
   // Colours come by name here. A name the colour database does not know gives an invalid colour,
   // which is passed on as null and so leaves the current one in place.
   wxColour cfg, cbg;
   if ( fg )
      cfg = wxTheColourDatabase->Find(fg);
   if ( bg )
      cbg = wxTheColourDatabase->Find(bg);
   SetFontAttributes(family, size, style, weight, underline,
                     fg && cfg.IsOk() ? &cfg : nullptr,
                     bg && cbg.IsOk() ? &cbg : nullptr, encoding);
}

bool wxLayoutList::SetFont(const wxFont& font)
{
   wxCHECK_MSG(font.IsOk(), false, "invalid font in wxLayoutList::SetFont");
   // Only the font part of the style is replaced; the colours stay.
   static_cast<wxFont&>(m_CurrentStyleInfo) = font;
   return Insert(new wxLayoutObjectCmd(font));
}

void wxLayoutList::ToggleBold()
{
   SetFontWeight(IsFontBold() ? wxFONTWEIGHT_NORMAL : wxFONTWEIGHT_BOLD);
}

void wxLayoutList::ToggleItalic()
{
   SetFontStyle(IsFontItalic() ? wxFONTSTYLE_NORMAL : wxFONTSTYLE_ITALIC);
}

// Lays a possibly partial style over the current one and brings the context in line. A valid font
// replaces the whole font; otherwise only values other than -1 are taken, so a style with just a
// weight keeps family and size.
void wxLayoutList::ApplyStyle(const wxLayoutStyleInfo& si, wxDC& dc)
{
   wxLayoutStyleInfo& cur = m_CurrentStyleInfo;
   if ( si.IsOk() )
   {
      static_cast<wxFont&>(cur) = si;
      dc.SetFont(si);
   }
   else
   {
      bool changed = false;
      auto take = [&changed](int& to, int from)
      {
         if ( from != -1 )
         {
            to = from;
            changed = true;
         }
      };
      take(cur.m_Family, si.m_Family);
      take(cur.m_Size, si.m_Size);
      take(cur.m_Style, si.m_Style);
      take(cur.m_Weight, si.m_Weight);
      take(cur.m_Underline, si.m_Underline);
      take(cur.m_Encoding, si.m_Encoding);
      if ( changed )
      {
         // The old font must go first: while it is valid it would count as the style's font,
         // although the single values have changed.
         static_cast<wxFont&>(cur) = wxNullFont;
         dc.SetFont(m_FontCache.GetFont(cur));
      }
   }
   // The context is touched only when the colour differs, which relies on it already holding the
   // colours of the current style.
   if ( si.m_HasForeground && si.m_Foreground != cur.m_Foreground )
   {
      cur.m_Foreground = si.m_Foreground;
      cur.m_HasForeground = true;
      dc.SetTextForeground(cur.m_Foreground);
   }
   if ( si.m_HasBackground && si.m_Background != cur.m_Background )
   {
      cur.m_Background = si.m_Background;
      cur.m_HasBackground = true;
      dc.SetTextBackground(cur.m_Background);
   }
}

// Replaces the current style outright, unlike ApplyStyle. Layout and Draw use it to enter the
// document at a line without having walked through the lines before it.
void wxLayoutList::SetStyle(const wxLayoutStyleInfo& si, wxDC& dc)
{
   m_CurrentStyleInfo = si;
   dc.SetFont(si.IsOk() ? wxFont(si) : m_FontCache.GetFont(si));
   dc.SetTextForeground(si.m_Foreground);
   dc.SetTextBackground(si.m_Background);
}

// Draws text in the background colour on the inverse of that colour: on a background of (200, 0,
// 50) the highlight is (55, 255, 205). The solid mode is needed for the text background to be
// painted at all.
void wxLayoutList::StartHighlighting(wxDC& dc)
{
   const wxColour& bg = m_CurrentStyleInfo.m_Background;
   dc.SetTextForeground(bg);
   dc.SetTextBackground(wxColour(255 - bg.Red(), 255 - bg.Green(), 255 - bg.Blue()));
   dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
}

void wxLayoutList::EndHighlighting(wxDC& dc)
{
   dc.SetTextForeground(m_CurrentStyleInfo.m_Foreground);
   // The highlight colour remains set as text background, but in transparent mode it is no longer
   // painted.
   dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

// ----------------------------------------------------------------------------
// selection
// ----------------------------------------------------------------------------

void wxLayoutList::StartSelection(const wxPoint& cpos, const wxPoint& spos)
{
   // A column of -1 stands for the current cursor position. Both ends start out equal, and the
   // selection does not become valid before EndSelection.
   const wxPoint p = cpos.x == -1 ? m_CursorPos : cpos;
   m_Selection.m_CursorA = m_Selection.m_CursorB = p;
   m_Selection.m_ScreenA = m_Selection.m_ScreenB = spos;
   m_Selection.m_selecting = true;
   m_Selection.m_valid = false;
}

void wxLayoutList::ContinueSelection(const wxPoint& cpos, const wxPoint& spos)
{
   wxASSERT(m_Selection.m_selecting == true);
   wxASSERT(m_Selection.m_valid == false);
   // Only the moving end changes. It may lie before the fixed end, and the two are not put in
   // order while the selection is still growing.
   m_Selection.m_CursorB = cpos.x == -1 ? m_CursorPos : cpos;
   m_Selection.m_ScreenB = spos;
}

void wxLayoutList::EndSelection(const wxPoint& cpos, const wxPoint& spos)
{
   ContinueSelection(cpos, spos);
   wxPoint& a = m_Selection.m_CursorA;
   wxPoint& b = m_Selection.m_CursorB;
   if ( b.y < a.y || (b.y == a.y && b.x < a.x) )
   {
      std::swap(a, b);
      std::swap(m_Selection.m_ScreenA, m_Selection.m_ScreenB);
   }
   m_Selection.m_selecting = false;
   // Two equal ends select nothing, so such a selection does not become valid.
   m_Selection.m_valid = a != b;
}

bool wxLayoutList::DiscardSelection()
{
   if ( !HasSelection() )
      return false;
   m_Selection.m_selecting = false;
   m_Selection.m_valid = false;
   return true;
}

int wxLayoutList::IsSelected(const wxLayoutLine *line, CoordType *from, CoordType *to) const
{
   wxASSERT(line);
   wxASSERT(from);
   wxASSERT(to);
   if ( !HasSelection() )
      return 0;

   const wxPoint& a = m_Selection.m_CursorA;
   const wxPoint& b = m_Selection.m_CursorB;
   const CoordType y = line->GetLineNumber();
   if ( (a.y < y && y < b.y) || (b.y < y && y < a.y) )
      return 1;
   if ( y == a.y )
   {
      *from = a.x;
      *to = b.y == a.y ? b.x : b.y > a.y ? line->GetLength() : 0;
   }
   else if ( y == b.y )
   {
      *to = b.x;
      *from = b.y > a.y ? 0 : line->GetLength();
   }
   else
   {
      return 0;
   }
   // The ends may still be in reverse order while selecting, so the range is turned round here if
   // needed.
   if ( *to < *from )
      std::swap(*from, *to);
   return -1;
}

void wxLayoutList::DeleteSelection()
{
   if ( !m_Selection.m_valid )
      return;
   // Cleared before the text changes, because the stored positions no longer fit the document
   // afterwards.
   m_Selection.m_valid = false;

   const wxPoint a = m_Selection.m_CursorA;
   const wxPoint b = m_Selection.m_CursorB;
   if ( a.y == b.y )
   {
      MoveCursorTo(a);
      Delete(b.x - a.x);
      return;
   }

   MoveCursorTo(a);
   DeleteToEndOfLine();
   // the lines strictly between
   for ( CoordType n = a.y + 1; n < b.y; n++ )
   {
      // Fetched anew in each pass, since the line that followed before has just been deleted.
      wxLayoutLine *next = m_CursorLine->GetNextLine();
      if ( next )
         next->DeleteLine(true, this);
   }
   // the end line joins this one; its selected part goes
   if ( m_CursorLine->GetNextLine() )
      m_CursorLine->MergeNextLine(this);
   Delete(b.x);
   wxLayoutLine *before = m_CursorLine->GetPreviousLine();
   (before ? before->GetNextLine() : m_FirstLine)->MarkDirty();
}

// Copies a range into a new list that belongs to the caller. The ends may come in either order,
// and an end of (-1, -1) stands for the end of the document. The result is null if an end's line
// does not exist.
wxLayoutList *wxLayoutList::Copy(const wxPoint& from, const wxPoint& to)
{
   wxPoint a = from, b = to;
   if ( b.x == -1 && b.y == -1 )
   {
      b.y = m_numLines - 1;
      b.x = GetLine(b.y)->GetLength();
   }
   if ( b.y < a.y || (b.y == a.y && b.x < a.x) )
      std::swap(a, b);
   if ( a.y < 0 || a.y >= m_numLines || b.y < 0 || b.y >= m_numLines )
      return nullptr;

   wxLayoutLine *first = GetLine(a.y);
   wxLayoutList *llist = new wxLayoutList;
   if ( a.y == b.y )
   {
      first->Copy(llist, a.x, b.x);
      return llist;
   }

   // Each line but the last is followed by a break, which opens the line in the copy that the next
   // piece goes into. The last gets none, so the copy has no extra empty line.
   first->Copy(llist, a.x);
   llist->LineBreak();
   wxLayoutLine *line = first->GetNextLine();
   for ( ; line && line->GetLineNumber() < b.y; line = line->GetNextLine() )
   {
      line->Copy(llist);
      llist->LineBreak();
   }
   if ( line )
      line->Copy(llist, 0, b.x);
   return llist;
}

wxLayoutList *wxLayoutList::GetSelectionAsDataObject(wxLayoutDataObject *wxlo, bool invalidate)
{
   if ( !m_Selection.m_valid )
   {
      if ( !m_Selection.m_selecting )
         return nullptr;
      // A selection still in progress is ended at the current cursor, which also puts its ends in
      // order.
      EndSelection();
      if ( !m_Selection.m_valid )
         return nullptr;
   }
   // Only the flag is dropped; the two positions stay readable for the copy below.
   if ( invalidate )
      m_Selection.m_valid = false;

   wxLayoutList *llist = Copy(m_Selection.m_CursorA, m_Selection.m_CursorB);
   // Without a data object only the copied list is returned, and the text form is not built.
   if ( llist && wxlo )
   {
      wxString text;
      wxLayoutExportStatus status(llist);
      // Each exported piece is owned by this loop and deleted once it is written; a null result
      // ends the export.
      while ( wxLayoutExportObject *exp = wxLayoutExport(&status, WXLO_EXPORT_MODE_OBJECTS,
                                                         WXLO_EXPORT_CRLF) )
      {
         if ( exp->type == WXLO_EXPORTED_LINEBREAK )
            text << "4\n";
         else if ( exp->type == WXLO_EXPORTED_OBJECT )
            exp->content.object->Write(text);
         delete exp;
      }
      wxlo->SetLayoutData(text);
   }
   return llist;
}

// ----------------------------------------------------------------------------
// layout and drawing
// ----------------------------------------------------------------------------

void wxLayoutList::Layout(wxDC& dc, CoordType bottom, bool forceAll, wxPoint *cpos,
                          wxPoint *csize)
{
   // The default style is what the first line starts with. When the walk begins further down, the
   // end style of the line above replaces it.
   SetStyle(m_DefaultStyleInfo, dc);
   if ( m_ReLayoutAll )
   {
      forceAll = true;
      m_ReLayoutAll = false;
   }
   // the estimate is for this context: a printer's differs from the screen's
   m_estHeight = -1;
   // no limit: the lines only estimated so far are measured too
   const bool all = bottom == -1;

   bool cursorDone = false, cposDone = false;
   auto measure = [&](wxLayoutLine *line)
   {
      const bool withCpos = cpos && cpos->y == line->GetLineNumber();
      if ( line == m_CursorLine )
      {
         // Measuring the cursor's line also refreshes the cursor's screen position, size and
         // style, which DrawCursor and GetSize read later.
         line->Layout(dc, this, &m_CursorScreenPos, &m_CursorSize, &m_CursorStyleInfo,
                      m_CursorPos.x);
         cursorDone = true;
         if ( withCpos )
         {
            if ( cpos->x == m_CursorPos.x )
            {
               *cpos = m_CursorScreenPos;
               if ( csize )
                  *csize = m_CursorSize;
            }
            else
            {
               // the same line once more for the other position
               SetStyle(line->m_StyleInfo, dc);
               line->Layout(dc, this, cpos, csize, nullptr, cpos->x);
            }
            cposDone = true;
         }
      }
      else if ( withCpos )
      {
         line->Layout(dc, this, cpos, csize, nullptr, cpos->x);
         cposDone = true;
      }
      else
      {
         line->Layout(dc, this);
      }
   };

   // Only lines whose content changed, or whose starting style did, are
   // measured; the others are moved to follow the line before them, and the
   // walk ends at the first line that neither changed nor moved. Below the
   // limit a changed line is only placed: measuring the text of a long
   // document is what costs.
   wxLayoutLine *line = forceAll ? m_FirstLine : m_FirstDirty;
   // Estimated lines may lie above the first dirty one, so a layout without a limit has to start
   // at the top to reach them.
   if ( all && m_numEstimated > 0 )
      line = m_FirstLine;
   m_FirstDirty = nullptr;
   if ( line && line->GetPreviousLine() )
      SetStyle(line->GetPreviousLine()->m_EndStyle, dc);
   // False while m_CurrentStyleInfo has moved on past unchanged lines without the context
   // following. The context is then set only when a line is really about to be measured.
   bool dcCurrent = true;
   for ( ; line; line = line->GetNextLine() )
   {
      const bool changed = forceAll || line->IsDirty() ||
                           !line->m_StyleInfo.IsSameAs(m_CurrentStyleInfo) ||
                           (all && line->IsEstimated());
      if ( changed )
      {
         if ( !dcCurrent )
            SetStyle(m_CurrentStyleInfo, dc);
         dcCurrent = true;
         // These lines are measured even below the limit, because an estimate would not yield the
         // screen position wanted from them.
         const bool needed = all || line == m_CursorLine ||
                             (cpos && cpos->y == line->GetLineNumber());
         if ( !needed && line->RecalculatePosition(this).y >= bottom )
            line->Estimate(dc, this);
         else
            measure(line);
         continue;
      }

      const wxPoint old = line->GetPosition();
      // An unmoved line ends the walk only when no dirty line remains and, without a limit, no
      // estimated one either; otherwise there may still be work further down.
      if ( line->RecalculatePosition(this) == old && m_numDirty == 0 &&
           !(all && m_numEstimated > 0) )
         break;
      if ( !line->m_EndStyle.IsSameAs(m_CurrentStyleInfo) )
      {
         m_CurrentStyleInfo = line->m_EndStyle;
         dcCurrent = false;
      }
   }

   // The walk may have stopped above the cursor's line or begun below it, so the line is measured
   // separately to keep the cursor's screen position current.
   if ( !cursorDone && m_CursorLine )
   {
      SetStyle(m_CursorLine->m_StyleInfo, dc);
      measure(m_CursorLine);
   }
   if ( cpos && !cposDone )
   {
      if ( wxLayoutLine *cl = GetLine(cpos->y) )
      {
         SetStyle(cl->m_StyleInfo, dc);
         measure(cl);
      }
   }
   m_FirstDirty = nullptr;
}

void wxLayoutList::TextExtentEstimate(wxDC& dc, CoordType *height, CoordType *descent)
{
   // One measurement serves all lines estimated in the same style. A height of -1 means that none
   // is stored, and each Layout resets it.
   if ( m_estHeight < 0 || !m_estStyle.IsSameAs(m_CurrentStyleInfo) )
   {
      // the context may hold another font than the current style's
      const wxLayoutStyleInfo si = m_CurrentStyleInfo;
      SetStyle(si, dc);
      wxCoord w = 0, h = 0, d = 0;
      dc.GetTextExtent("E", &w, &h, &d);
      m_estStyle = si;
      m_estHeight = h;
      m_estDescent = d;
   }
   *height = m_estHeight;
   *descent = m_estDescent;
}

wxLayoutLine *wxLayoutList::FirstShown(CoordType top) const
{
   wxLayoutLine *line = m_FirstLine;
   if ( top == -1 )
      return line;
   if ( m_drawHint )
   {
      // back to a line that ends above the top; the walk below goes on from it
      line = m_drawHint;
      while ( line->GetPreviousLine() && line->GetPosition().y + line->GetHeight() > top )
         line = line->GetPreviousLine();
   }
   while ( line && line->GetPosition().y + line->GetHeight() <= top )
      line = line->GetNextLine();
   return line;
}

// Replaces estimates by real measurements for the lines in the area and returns true if there was
// at least one. A changed height shifts the lines below, so the caller has to run Layout and ask
// again.
bool wxLayoutList::MeasureShown(wxDC& dc, CoordType top, CoordType bottom)
{
   if ( m_numEstimated == 0 )
      return false;
   wxLayoutLine *line = FirstShown(top);
   bool measured = false;
   for ( ; line && (bottom == -1 || line->GetPosition().y < bottom);
         line = line->GetNextLine() )
   {
      if ( line->IsEstimated() )
      {
         // This walk carries no style from line to line, so each line is measured with the
         // starting style it stored.
         SetStyle(line->m_StyleInfo, dc);
         line->Layout(dc, this);
         measured = true;
      }
      else if ( measured )
      {
         // follows the lines measured above it
         line->RecalculatePosition(this);
      }
   }
   if ( !measured )
      return false;
   // every line up to here is in place; the next layout moves the rest
   if ( m_numDirty == 0 )
      m_FirstDirty = line;
   else if ( line )
      LineDirty(line);
   return true;
}

// The width is that of the widest line and the height is the lower edge of the last one.
wxPoint wxLayoutList::GetSize() const
{
   if ( !m_FirstLine )
      return wxPoint(0, 0);
   wxPoint size(0, 0);
   const wxLayoutLine *last = m_FirstLine;
   for ( const wxLayoutLine *line = m_FirstLine; line; line = line->GetNextLine() )
   {
      if ( line->GetWidth() > size.x )
         size.x = line->GetWidth();
      last = line;
   }
   size.y = last->GetPosition().y + last->GetHeight();
   // A dirty last line may have no size yet; the cursor's size then stands in for it.
   if ( last->IsDirty() )
   {
      if ( last->GetHeight() == 0 )
         size.y += m_CursorSize.y;
      if ( last->GetWidth() == 0 && size.x < m_CursorSize.x )
         size.x = m_CursorSize.x;
   }
   return size;
}

bool wxLayoutList::MeasureArea(wxDC& dc, CoordType top, CoordType bottom)
{
   // the first line below the area: those after it follow it
   wxLayoutLine *below = bottom == -1 ? nullptr : FirstShown(bottom);
   while ( below && below->GetPosition().y < bottom )
      below = below->GetNextLine();
   const CoordType was = below ? below->GetPosition().y : 0;

   // lines only placed so far are measured before they are shown; that can
   // move what follows them
   bool measured = false;
   // Real heights can be smaller than the estimates, which pulls further estimated lines up into
   // the area, so this repeats until none is left in it.
   while ( MeasureShown(dc, top, bottom) )
   {
      Layout(dc, bottom, false);
      measured = true;
   }
   // Tells the caller whether the first line below the area has moved. With no lower limit, or no
   // line below it, the answer is false.
   return measured && below && below->GetPosition().y != was;
}

void wxLayoutList::Draw(wxDC& dc, const wxPoint& offset, CoordType top, CoordType bottom,
                        bool clipStrictly)
{
   Layout(dc, bottom, false);
   MeasureArea(dc, top, bottom);
   // Measuring leaves some line's style as the current one, so the default is restored before its
   // background is used for the brush.
   SetStyle(m_DefaultStyleInfo, dc);
   dc.SetBrush(wxBrush(m_CurrentStyleInfo.m_Background, wxBRUSHSTYLE_SOLID));
   dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
   wxLayoutLine *line = FirstShown(top);
   bool first = true;
   for ( ; line; line = line->GetNextLine() )
   {
      const wxPoint& p = line->GetPosition();
      if ( top != -1 && p.y + line->GetHeight() <= top )
         continue;
      if ( first )
      {
         // Remembered as the starting point of the next FirstShown, which is close by when the
         // view has scrolled only a little.
         m_drawHint = line;
         first = false;
      }
      // With strict clipping a line must end above the bottom to be drawn. A line at 90 with
      // height 20 and a bottom of 100 is drawn when clipping is loose and left out when it is
      // strict.
      if ( bottom != -1 && p.y + (clipStrictly ? line->GetHeight() : 0) >= bottom )
         break;
      SetStyle(line->m_StyleInfo, dc);
      line->Draw(dc, this, offset);
   }
}

void wxLayoutList::DrawCursor(wxDC&, bool, const wxPoint& translate)
{
   // The position comes from the last layout, so this must follow it; without a caret nothing
   // happens.
   if ( m_caret )
      m_caret->Move(m_CursorScreenPos + translate);
}

wxPoint wxLayoutList::GetScreenPos(wxDC& dc, const wxPoint& cpos, wxPoint *csize)
{
   wxPoint pos = cpos;
   // A bottom of -1 means no limit, so this call also measures lines that were only estimated so
   // far.
   Layout(dc, -1, false, &pos, csize);
   return pos;
}

wxLayoutObject *wxLayoutList::FindObjectScreen(wxDC& dc, const wxPoint& pos,
                                               wxPoint *cursorPos, bool *found)
{
   SetStyle(m_DefaultStyleInfo, dc);
   wxLayoutLine *line = m_FirstLine, *last = m_FirstLine;
   for ( ; line; line = line->GetNextLine() )
   {
      const CoordType y = line->GetPosition().y;
      // Both edges count as inside, so a point on the border between two lines belongs to the
      // upper one.
      if ( y <= pos.y && pos.y <= y + line->GetHeight() )
         break;
      last = line;
   }
   // Kept apart from the fallback to the last line: a point below the text still gives a cursor
   // position there, but found stays false.
   const bool lineFound = line != nullptr;
   if ( !line )
      line = last;
   if ( line->IsEstimated() )
   {
      // hit before it was drawn: its objects have no widths yet
      SetStyle(line->m_StyleInfo, dc);
      // Only this line is measured; the lines below keep their places here.
      line->Layout(dc, this);
   }

   if ( cursorPos )
      cursorPos->y = line->GetLineNumber();
   CoordType cx = 0;
   bool objFound = false;
   auto i = line->FindObjectScreen(dc, this, pos.x, &cx, &objFound);
   wxASSERT(cx >= 0);
   if ( cursorPos )
      cursorPos->x = cx;
   if ( found )
      *found = lineFound && objFound;
   return i == line->end() ? nullptr : *i;
}

// Searches line by line from start to the end of the document, without going round to the
// beginning. Text that runs across a line end is not found, as each line is searched by itself.
// The result is column and line number, or (-1, -1).
wxPoint wxLayoutList::FindText(const wxString& needle, const wxPoint& start) const
{
   if ( start.y < 0 || start.y >= m_numLines )
      return wxPoint(-1, -1);
   const wxLayoutLine *line = GetLine(start.y);
   CoordType x = start.x;
   for ( ; line; line = line->GetNextLine() )
   {
      const CoordType found = line->FindText(needle, x);
      if ( found != -1 )
         return wxPoint(found, line->GetLineNumber());
      // The starting column applies only to the first line searched.
      x = 0;
   }
   return wxPoint(-1, -1);
}
