// One line of a layout list: its objects, measures and editing inside it.
#include "gui/layout/wxllist.h"

#include <wx/dc.h>
#include <wx/log.h>

#include <algorithm>
#include <vector>

namespace
{

// The cast is unchecked: test for WXLO_TYPE_TEXT before calling this.
inline wxLayoutObjectText *AsText(wxLayoutObject *obj)
{
   return static_cast<wxLayoutObjectText *>(obj);
}

} // anonymous namespace

// Links the new line in behind prev, or makes a first line when prev is null. The counters of the
// list are updated here and in DeleteLine(), so lines must come and go through these two.
wxLayoutLine::wxLayoutLine(wxLayoutLine *prev, wxLayoutList *llist)
   : m_LineNumber(0), m_Length(0), m_Height(0), m_Width(0), m_BaseLine(0),
     m_Position(0, 0), m_Dirty(false), m_updateLeft(-1),
     m_Previous(prev), m_Next(nullptr), m_List(llist), m_Estimated(false)
{
   if ( prev )
   {
      m_LineNumber = prev->GetLineNumber() + 1;
      m_Next = prev->m_Next;
      prev->m_Next = this;
   }
   if ( m_Next )
   {
      m_Next->m_Previous = this;
      // Renumbering walks to the end of the list, so many insertions in a row would cost quadratic
      // time; with the flag set it is left out here.
      if ( !llist->m_deferRenumber )
         m_Next->ReNumber();
   }
   MarkDirty();
   RecalculatePosition(llist);
   m_StyleInfo.Merge(llist->GetDefaultStyleInfo());
   m_EndStyle = m_StyleInfo;
   llist->m_numLines++;
}

// The line owns its objects. It neither unlinks itself nor corrects the list's counters; that is
// the work of DeleteLine().
wxLayoutLine::~wxLayoutLine()
{
   for ( wxLayoutObject *obj : m_ObjectList )
      delete obj;
}

wxString wxLayoutLine::GetPlainText() const
{
   wxString text;
   for ( const wxLayoutObject *obj : m_ObjectList )
   {
      if ( obj->GetType() == WXLO_TYPE_TEXT )
         text += static_cast<const wxLayoutObjectText *>(obj)->GetText();
   }
   return text;
}

// m_numDirty counts lines, not calls, so it goes up only when the flag changes. The list is told
// of the line each time.
void wxLayoutLine::SetDirtyFlag()
{
   if ( !m_Dirty )
   {
      m_Dirty = true;
      m_List->m_numDirty++;
   }
   m_List->LineDirty(this);
}

// Moves the iterator to the object after the erased one, so a loop must not advance it again. The
// line's length is left to the caller.
void wxLayoutLine::EraseObject(wxLayoutObjectList::iterator& i)
{
   delete *i;
   i = m_ObjectList.erase(i);
}

// Unlinks and destroys this line and returns the one after it, or null. The object is gone on
// return, so callers may use only the returned pointer.
wxLayoutLine *wxLayoutLine::DeleteLine(bool update, wxLayoutList *llist)
{
   if ( m_Next )
      m_Next->m_Previous = m_Previous;
   if ( m_Previous )
      m_Previous->m_Next = m_Next;
   wxLayoutLine *next = m_Next;
   if ( update && next )
      next->ReNumber();
   // what followed moves up: it is re-positioned, and measured again only when
   // the style it starts with changed
   llist->LineGone(this);
   if ( next )
      llist->LineDirty(next);
   // The line takes its share out of the counters. Leaving out one of these would make the list
   // count lines that no longer exist.
   if ( m_Dirty )
      llist->m_numDirty--;
   if ( m_Estimated )
      llist->m_numEstimated--;
   delete this;
   llist->m_numLines--;
   return next;
}

// Numbers this line and those after it, counting on from the previous line, whose own number must
// be right already.
void wxLayoutLine::ReNumber()
{
   CoordType n = m_Previous ? m_Previous->GetLineNumber() + 1 : 0;
   for ( wxLayoutLine *line = this; line; line = line->m_Next )
      line->m_LineNumber = n++;
}

// Keeps the leftmost changed position, with -1 for none: calls with 7, 3 and 9 leave 3. Layout()
// and Estimate() set it back to -1.
void wxLayoutLine::MarkDirty(CoordType xpos)
{
   if ( xpos != -1 && (m_updateLeft == -1 || xpos < m_updateLeft) )
      m_updateLeft = xpos;
   SetDirtyFlag();
}

// The position is that of the previous line plus its height, so it is right only once the lines
// above have been positioned and measured.
wxPoint wxLayoutLine::RecalculatePosition(wxLayoutList *)
{
   wxASSERT(m_Previous || GetLineNumber() == 0);
   if ( m_Previous )
   {
      m_Position = m_Previous->GetPosition();
      m_Position.y += m_Previous->GetHeight();
   }
   else
   {
      m_Position = wxPoint(0, 0);
   }
   return m_Position;
}

// Takes over the object and adds its length, but does not mark the line dirty; the callers do that
// themselves.
void wxLayoutLine::Append(wxLayoutObject *obj)
{
   wxCHECK_RET(obj, "obj != 0");
   m_ObjectList.push_back(obj);
   m_Length += obj->GetLength();
}

void wxLayoutLine::Prepend(wxLayoutObject *obj)
{
   wxCHECK_RET(obj, "obj != 0");
   m_ObjectList.push_front(obj);
   m_Length += obj->GetLength();
}

// Finds the object covering a position. With "abc", a command of length 1 and "de", position 3
// gives the command at offset 0, 4 gives "de" at 0, and 6, the end of the line, gives "de" at 2.
// Beyond that the result is end() and the offset is not set.
wxLayoutObjectList::iterator wxLayoutLine::FindObject(CoordType xpos, CoordType *offset)
{
   wxASSERT(xpos >= 0);
   wxASSERT(offset);
   CoordType x = 0;
   wxLayoutObjectList::iterator found = m_ObjectList.end();
   for ( auto i = m_ObjectList.begin(); i != m_ObjectList.end(); ++i )
   {
      const CoordType len = (*i)->GetLength();
      if ( x <= xpos && xpos <= x + len )
      {
         *offset = xpos - x;
         if ( xpos < x + len )
            return i;
         // at its end: a later object starting here is preferred
         found = i;
      }
      x += len;
   }
   return found;
}

// The line owns the object only when true is returned. On false the caller still has it, as the
// overload for text shows by deleting it.
bool wxLayoutLine::Insert(CoordType xpos, wxLayoutObject *obj)
{
   wxCHECK_MSG(xpos >= 0, false, "xpos >= 0");
   wxCHECK_MSG(obj, false, "obj != 0");
   MarkDirty(xpos);

   CoordType offset = 0;
   auto i = FindObject(xpos, &offset);
   if ( i == m_ObjectList.end() )
   {
      // No object was found: either the line is empty, where only position 0 exists, or the
      // position is past its end.
      if ( xpos != 0 )
         return false;
      m_ObjectList.push_back(obj);
   }
   else if ( offset == 0 )
   {
      m_ObjectList.insert(i, obj);
   }
   else if ( offset == (*i)->GetLength() )
   {
      m_ObjectList.insert(std::next(i), obj);
   }
   else
   {
      wxCHECK_MSG((*i)->GetType() == WXLO_TYPE_TEXT, false,
                  "(**i).GetType() == WXLO_TYPE_TEXT");
      wxString& text = AsText(*i)->GetText();
      // Inside a text, the object splits it: "hello" at 2 becomes "he", the object, "llo". The
      // left part must be copied before it is erased. Both halves together are as long as before,
      // so only the new object's length is added.
      const wxString left = text.substr(0, offset);
      text.erase(0, offset);
      auto at = m_ObjectList.insert(i, obj);
      m_ObjectList.insert(at, new wxLayoutObjectText(left));
   }
   m_Length += obj->GetLength();
   return true;
}

// Text joins the text object found at the position, which keeps typing from making an object per
// character. At the boundary between a text and a following command FindObject() returns the
// command, and a new text is put before it.
bool wxLayoutLine::Insert(CoordType xpos, const wxString& text)
{
   wxCHECK_MSG(xpos >= 0, false, "xpos >= 0");
   MarkDirty(xpos);

   CoordType offset = 0;
   auto i = FindObject(xpos, &offset);
   if ( i != m_ObjectList.end() && (*i)->GetType() == WXLO_TYPE_TEXT )
   {
      AsText(*i)->GetText().insert(offset, text);
      m_Length += CoordType(text.length());
      return true;
   }

   wxLayoutObject *obj = new wxLayoutObjectText(text);
   if ( !Insert(xpos, obj) )
   {
      delete obj;
      return false;
   }
   return true;
}

// Deletes up to npos positions within this line and returns how many are left over. From "abc",
// deleting 5 at position 1 removes "bc" and returns 3; the caller decides whether to go on into
// the next line.
CoordType wxLayoutLine::Delete(CoordType xpos, CoordType npos)
{
   wxCHECK_MSG(xpos >= 0, npos, "xpos >= 0");
   wxCHECK_MSG(npos >= 0, npos, "npos >= 0");
   MarkDirty(xpos);

   CoordType offset = 0;
   auto i = FindObject(xpos, &offset);
   while ( npos > 0 && i != m_ObjectList.end() )
   {
      wxLayoutObject *obj = *i;
      const CoordType len = obj->GetLength();
      if ( obj->GetType() == WXLO_TYPE_TEXT )
      {
         // An empty text takes up no position; it is dropped on the way without changing npos.
         if ( len == 0 )
         {
            EraseObject(i);
            offset = 0;
            continue;
         }
         const CoordType n = std::min(npos, len - offset);
         if ( n == 0 )
         {
            if ( xpos == GetLength() )
               break;
            ++i;
            offset = 0;
            continue;
         }
         m_Length -= n;
         npos -= n;
         if ( offset == 0 && n == len )
         {
            EraseObject(i);
         }
         else
         {
            AsText(obj)->GetText().erase(offset, n);
            ++i;
         }
         // Only the first object can be entered in its middle; the ones after it are deleted from
         // their start.
         offset = 0;
      }
      else
      {
         // A nonzero offset means the position is behind this object, at the end of the line, so
         // there is nothing to delete.
         if ( offset != 0 )
            break;
         m_Length -= len;
         npos -= len;
         EraseObject(i);
      }
   }
   return npos;
}

// Deletes from the position to the end of the word, with the blanks before it: in "one two" at 3,
// " two" goes. An object that is not text counts as a word of its own. False means that nothing
// follows in this line.
bool wxLayoutLine::DeleteWord(CoordType xpos)
{
   wxCHECK_MSG(xpos >= 0, false, "xpos >= 0");
   MarkDirty(xpos);

   CoordType offset = 0;
   auto i = FindObject(xpos, &offset);
   while ( i != m_ObjectList.end() )
   {
      const CoordType len = (*i)->GetLength();
      if ( (*i)->GetType() != WXLO_TYPE_TEXT )
      {
         if ( offset == len )
            return false;
         m_Length -= len;
         EraseObject(i);
         return true;
      }
      if ( offset == len )
      {
         ++i;
         offset = 0;
         continue;
      }

      wxString& text = AsText(*i)->GetText();
      size_t count = 0;
      const size_t start = size_t(offset);
      while ( start + count < text.length() && wxIsspace(text[start + count]) )
         count++;
      while ( start + count < text.length() && wxIsalnum(text[start + count]) )
         count++;
      wxASSERT(count + offset <= (size_t)(*i)->GetLength());
      text.erase(start, count);
      m_Length -= CoordType(count);
      return true;
   }
   return false;
}

// Moves everything from the position on into a new line linked in after this one, which is
// returned. "hello" broken at 2 leaves "he" and moves "llo"; at the end of the line the new one
// stays empty.
wxLayoutLine *wxLayoutLine::Break(CoordType xpos, wxLayoutList *llist)
{
   wxCHECK_MSG(xpos >= 0, nullptr, "xpos >= 0");
   MarkDirty(xpos);

   wxLayoutLine *newLine = new wxLayoutLine(this, llist);

   CoordType offset = 0;
   auto i = FindObject(xpos, &offset);
   if ( i == m_ObjectList.end() )
      return newLine;

   const CoordType len = (*i)->GetLength();
   if ( (*i)->GetType() == WXLO_TYPE_TEXT && offset != 0 && offset != len )
   {
      wxString& text = AsText(*i)->GetText();
      const wxString right = text.substr(offset);
      text.erase(offset);
      newLine->Append(new wxLayoutObjectText(right));
      m_Length -= CoordType(right.length());
      ++i;
   }
   else if ( offset > 0 )
   {
      // The position is behind this object, so it stays and the move starts with the next one. At
      // offset 0 the object itself moves.
      ++i;
   }

   while ( i != m_ObjectList.end() )
   {
      wxLayoutObject *obj = *i;
      // Taken out of this list before it is appended to the other, since both destructors delete
      // what is in their list.
      i = m_ObjectList.erase(i);
      m_Length -= obj->GetLength();
      newLine->Append(obj);
   }
   newLine->MarkDirty();
   return newLine;
}

// Takes over the objects of the next line and deletes that line. It must exist.
void wxLayoutLine::MergeNextLine(wxLayoutList *llist)
{
   wxCHECK_RET(m_Next, "wxLayout internal error: no next line to merge");
   MarkDirty();

   wxLayoutObjectList& other = m_Next->m_ObjectList;
   for ( wxLayoutObject *obj : other )
      Append(obj);
   // The pointers now belong to this line as well. Without the clear, deleting the next line would
   // destroy objects that are still in use here.
   other.clear();
   m_Next->m_Length = 0;
   wxASSERT(other.empty());

   wxLayoutLine *next = m_Next;
   // the cursor never stays on a line that goes
   if ( llist->m_CursorLine == next )
   {
      llist->m_CursorLine = this;
      llist->m_CursorPos.y = GetLineNumber();
   }
   // This also corrects the links, the numbers and the counters of the list.
   next->DeleteLine(true, llist);
}

// Breaks the line at the last blank at or before the margin. "hello big world" with a margin of 12
// is broken at 9: "hello big" stays, the blank vanishes and "world" moves to a new line. Returns
// true only if a line was added.
bool wxLayoutLine::Wrap(CoordType wrapmargin, wxLayoutList *llist)
{
   if ( GetLength() < wrapmargin )
      return false;

   CoordType offset = 0;
   auto i = FindObject(wrapmargin, &offset);
   if ( i == m_ObjectList.end() )
   {
      wxFAIL_MSG("Cannot find object covering wrapmargin.");
      return false;
   }

   // the line position of every object start
   auto startOf = [this](wxLayoutObjectList::iterator it)
   {
      CoordType x = 0;
      for ( auto j = m_ObjectList.begin(); j != it; ++j )
         x += (*j)->GetLength();
      return x;
   };

   wxString carried;
   wxLayoutObjectList::iterator moveFrom;
   CoordType breakPos;     // line position of the break
   CoordType dropped;      // positions that vanish at the break (the blank)
   if ( (*i)->GetType() == WXLO_TYPE_TEXT )
   {
      auto j = i;
      // The search starts at the margin and goes backwards, through earlier objects if need be.
      // Those that are not text are passed over.
      CoordType pos = offset;
      for ( ;; )
      {
         bool found = false;
         if ( (*j)->GetType() == WXLO_TYPE_TEXT )
         {
            const wxString& t = AsText(*j)->GetText();
            if ( pos < CoordType(t.length()) )
            {
               for ( ; pos >= 0; pos-- )
               {
                  if ( wxIsspace(t[pos]) )
                  {
                     found = true;
                     break;
                  }
               }
            }
         }
         if ( found )
            break;
         // No blank back to the start of the line: it stays longer than the margin. Nothing has
         // been changed up to here.
         if ( j == m_ObjectList.begin() )
            return false;
         --j;
         // An empty object gives -1, for which the scan finds nothing and the search goes on to
         // the object before.
         pos = (*j)->GetLength() - 1;
      }

      wxString& t = AsText(*j)->GetText();
      breakPos = startOf(j) + pos;
      carried = t.substr(pos + 1);
      // The blank is counted too: in the example 15 - 9 = 6 positions leave this line, of which
      // five arrive in the new one.
      const CoordType taken = CoordType(t.length()) - pos;
      t.erase(pos);
      m_Length -= taken;
      moveFrom = std::next(j);
      dropped = 1;
   }
   else
   {
      // An object that is not text can be broken before, so no blank is looked for and no position
      // is lost.
      breakPos = startOf(i) + offset;
      moveFrom = i;
      dropped = 0;
   }

   MarkDirty(breakPos);
   wxLayoutLine *newLine = new wxLayoutLine(this, llist);
   while ( moveFrom != m_ObjectList.end() )
   {
      wxLayoutObject *obj = *moveFrom;
      moveFrom = m_ObjectList.erase(moveFrom);
      m_Length -= obj->GetLength();
      newLine->Append(obj);
   }
   // Inserted after the later objects were moved, so that position 0 puts the text in front of
   // them.
   if ( !carried.empty() )
      newLine->Insert(0, carried);

   // the new line begins in the style this one ends with
   std::vector<wxLayoutObject *> copies;
   for ( wxLayoutObject *obj : m_ObjectList )
   {
      if ( obj->GetType() == WXLO_TYPE_CMD )
         copies.push_back(obj->Copy());
   }
   // Prepending turns the order round, so the copies are taken from the last to the first. The
   // commands end up as they were in this line, where a later one may override an earlier one.
   for ( auto c = copies.rbegin(); c != copies.rend(); ++c )
      newLine->Prepend(*c);
   newLine->MarkDirty();

   // the cursor follows its text; counted in line positions, after the copies
   if ( llist->m_CursorLine == this && llist->m_CursorPos.x >= breakPos )
   {
      CoordType x = llist->m_CursorPos.x - breakPos;
      // In the example a cursor at 12 is 3 behind the break and, without the blank, 2 into
      // "world". A cursor on the blank itself goes to the start of the moved text.
      x = x >= dropped ? x - dropped : 0;
      llist->m_CursorLine = newLine;
      llist->m_CursorPos.x = CoordType(copies.size()) + x;
      if ( llist->m_CursorPos.x > newLine->GetLength() )
         llist->m_CursorPos.x = newLine->GetLength();
   }
   llist->SyncCursorLine();
   return true;
}

// Finds the object at a horizontal screen position and the matching position in the line. Right of
// the last object, found is false, the position is the line's length and the last object is
// returned, or end() for an empty line.
wxLayoutObjectList::iterator wxLayoutLine::FindObjectScreen(wxDC& dc, wxLayoutList *llist,
                                                            CoordType xpos, CoordType *cxpos,
                                                            bool *found)
{
   wxASSERT(cxpos);
   // The styles are replayed from the start of the line, with the commands laid out on the way, so
   // that the offset inside a text is measured in the font that applies there.
   llist->SetStyle(m_StyleInfo, dc);

   CoordType x = 0, cx = 0;
   auto last = m_ObjectList.end();
   for ( auto i = m_ObjectList.begin(); i != m_ObjectList.end(); ++i )
   {
      wxLayoutObject *obj = *i;
      if ( obj->GetType() == WXLO_TYPE_CMD )
         obj->Layout(dc, llist);
      const CoordType w = obj->GetWidth();
      if ( x <= xpos && xpos <= x + w )
      {
         if ( cxpos )
            *cxpos = cx + obj->GetOffsetScreen(dc, xpos - x);
         wxASSERT(!cxpos || *cxpos >= 0);
         if ( found )
            *found = true;
         return i;
      }
      x += w;
      cx += obj->GetLength();
      last = i;
   }
   if ( cxpos )
      *cxpos = GetLength();
   if ( found )
      *found = false;
   return last;
}

// Returns the first match at or after xpos as a position in the line, or -1. Each text object is
// searched alone, so a match that runs over two of them is not found.
CoordType wxLayoutLine::FindText(const wxString& needle, CoordType xpos) const
{
   CoordType cx = 0;
   for ( const wxLayoutObject *obj : m_ObjectList )
   {
      const CoordType len = obj->GetLength();
      if ( obj->GetType() == WXLO_TYPE_TEXT && cx + len >= xpos )
      {
         const wxString& text = static_cast<const wxLayoutObjectText *>(obj)->GetText();
         // In the object holding xpos the search starts inside it: with the object at 5 and xpos 7
         // it starts at 2. Later objects are searched from their beginning.
         const size_t from = cx >= xpos ? 0 : size_t(xpos - cx);
         const size_t at = text.find(needle, from);
         if ( at != wxString::npos )
            return cx + CoordType(at);
      }
      cx += len;
   }
   return -1;
}

// Measures the line and, if asked, finds the place and size of the cursor at position cx. The line
// starts in the style the list has at that moment, so the line before must have been laid out or
// estimated first, or its end style set.
void wxLayoutLine::Layout(wxDC& dc, wxLayoutList *llist, wxPoint *cursorPos,
                          wxPoint *cursorSize, wxLayoutStyleInfo *cursorStyle, CoordType cx)
{
   if ( llist->m_measureHook )
      llist->m_measureHook(this);

   // Kept to see at the end whether the lines below have to move.
   const CoordType oldHeight = m_Height;
   m_Height = m_Width = m_BaseLine = 0;
   CoordType topHeight = 0, bottomHeight = 0;

   RecalculatePosition(llist);
   if ( cursorPos )
      *cursorPos = m_Position;
   if ( cursorSize )
      *cursorSize = wxPoint(0, 0);

   m_StyleInfo = llist->GetStyleInfo();

   bool cursorFound = false;
   CoordType count = 0;
   for ( wxLayoutObject *obj : m_ObjectList )
   {
      obj->Layout(dc, llist);
      CoordType top = 0, bottom = 0;
      const wxPoint size = obj->GetSize(&top, &bottom);
      const CoordType len = obj->GetLength();

      if ( cursorPos && !cursorFound )
      {
         // The end is excluded, so a cursor between two objects belongs to the second one, and an
         // object of length 0 never holds it.
         if ( count <= cx && cx < count + len )
         {
            cursorFound = true;
            cursorPos->y = m_Position.y;
            if ( obj->GetType() == WXLO_TYPE_TEXT )
            {
               const wxString& text = AsText(obj)->GetText();
               wxCoord w = 0, h = 0;
               // The x position grows by the width of the text before the cursor; the extent of
               // the single character under it gives the cursor's size.
               dc.GetTextExtent(text.substr(0, cx - count), &w, &h);
               cursorPos->x += w;
               dc.GetTextExtent(text.substr(cx - count, 1), &w, &h);
               if ( cursorSize )
                  *cursorSize = wxPoint(w == 0 ? 4 : w, h == 0 ? size.y : h);
               if ( cursorStyle )
                  *cursorStyle = llist->GetStyleInfo();
            }
            else
            {
               if ( cursorSize )
                  *cursorSize = size;
            }
         }
         else
         {
            // If no object holds the cursor, it has moved past all of them and stands at the end
            // of the line.
            count += len;
            cursorPos->x += obj->GetWidth();
         }
      }

      m_Width += obj->GetWidth();
      if ( size.y > m_Height )
         m_Height = size.y;
      if ( top > topHeight )
         topHeight = top;
      if ( bottom > bottomHeight )
         bottomHeight = bottom;
   }

   // Objects are aligned on a common base line, so the highest one may not be enough. One with 8
   // above and 2 below next to one with 7 above and 5 below needs 8 + 5 = 13, though neither is
   // higher than 12.
   if ( topHeight + bottomHeight > m_Height )
      m_Height = topHeight + bottomHeight;
   m_BaseLine = topHeight;

   // An empty line, or one of objects without height, gets the height of a letter in the current
   // font, so that it still takes up room.
   if ( m_Height == 0 )
   {
      wxCoord w = 0, h = 0, descent = 0;
      dc.GetTextExtent("E", &w, &h, &descent);
      m_Height = h;
      m_BaseLine = h - descent;
   }

   // the lines below move: they are re-positioned, not measured
   if ( m_Height != oldHeight && m_Next )
      llist->LineDirty(m_Next);

   if ( cursorPos && cursorSize )
   {
      if ( cursorSize->x < 4 )
      {
         wxCoord w = 0, h = 0;
         dc.GetTextExtent("E", &w, &h);
         *cursorSize = wxPoint(w, h);
      }
      // Puts the lower edge of the cursor on the base line: with a base line at 12 and a cursor 10
      // high it moves down by 2. A cursor higher than that stays at the top of the line.
      if ( m_BaseLine >= cursorSize->y )
         cursorPos->y += m_BaseLine - cursorSize->y;
   }

   m_EndStyle = llist->GetStyleInfo();
   if ( m_Dirty )
   {
      m_Dirty = false;
      llist->m_numDirty--;
   }
   // The measures are real now, so the line leaves the count of estimated ones.
   if ( m_Estimated )
   {
      m_Estimated = false;
      llist->m_numEstimated--;
   }
   m_updateLeft = -1;
}

void wxLayoutLine::Estimate(wxDC& dc, wxLayoutList *llist)
{
   const CoordType oldHeight = m_Height;
   RecalculatePosition(llist);
   m_StyleInfo = llist->GetStyleInfo();

   // the style commands are followed, so that the lines after this one start
   // in the right style; a text is taken to be as high as the style's "E",
   // which is what measuring gives for most texts
   CoordType height = 0, topHeight = 0, bottomHeight = 0;
   for ( wxLayoutObject *obj : m_ObjectList )
   {
      CoordType h = 0, top = 0, bottom = 0;
      switch ( obj->GetType() )
      {
         case WXLO_TYPE_CMD:
            obj->Layout(dc, llist);
            // Goes on with the next object: a command changes the style but adds no height.
            continue;
         case WXLO_TYPE_TEXT:
            llist->TextExtentEstimate(dc, &h, &bottom);
            top = h - bottom;
            break;
         default:
            h = obj->GetSize(&top, &bottom).y;
      }
      height = std::max(height, h);
      topHeight = std::max(topHeight, top);
      bottomHeight = std::max(bottomHeight, bottom);
   }
   height = std::max(height, topHeight + bottomHeight);
   if ( height == 0 )
   {
      CoordType descent;
      llist->TextExtentEstimate(dc, &height, &descent);
   }
   m_Height = height;
   if ( m_Height != oldHeight && m_Next )
      llist->LineDirty(m_Next);

   m_EndStyle = llist->GetStyleInfo();
   // An estimated line no longer counts as dirty; it is counted in m_numEstimated instead.
   if ( m_Dirty )
   {
      m_Dirty = false;
      llist->m_numDirty--;
   }
   if ( !m_Estimated )
   {
      m_Estimated = true;
      llist->m_numEstimated++;
   }
   m_updateLeft = -1;
}

// Draws with the positions and measures computed before. The objects get a point on the base line,
// not the top of the line.
void wxLayoutLine::Draw(wxDC& dc, wxLayoutList *llist, const wxPoint& offset)
{
   wxPoint pos = offset + m_Position;
   pos.y += m_BaseLine;

   CoordType from = 0, to = 0;
   const int sel = llist->IsSelected(this, &from, &to);
   CoordType cx = 0;
   for ( wxLayoutObject *obj : m_ObjectList )
   {
      if ( sel == -1 )
      {
         // The line is partly selected, and the range is made relative to the object: a selection
         // from 3 to 8 is -2 to 3 for an object starting at 5.
         obj->Draw(dc, pos, llist, from - cx, to - cx);
      }
      else
      {
         // The whole line has one state here, set again before each object.
         if ( sel == 1 )
            llist->StartHighlighting(dc);
         else
            llist->EndHighlighting(dc);
         obj->Draw(dc, pos, llist, -1, -1);
      }
      pos.x += obj->GetWidth();
      cx += obj->GetLength();
   }
}

// Inserts copies of the range into the given list and leaves this line as it is; -1 as the end
// means the end of the line. With "abc", a command of length 1 and "de", the range 1 to 5 gives
// "bc", a copy of the command and "d".
void wxLayoutLine::Copy(wxLayoutList *llist, CoordType from, CoordType to)
{
   if ( to == -1 )
      to = GetLength();
   if ( from == to )
      return;

   CoordType fromOffset = 0, toOffset = 0;
   auto first = FindObject(from, &fromOffset);
   auto last = FindObject(to, &toOffset);
   if ( first == m_ObjectList.end() || last == m_ObjectList.end() )
      return;

   if ( first == last )
   {
      if ( (*first)->GetType() == WXLO_TYPE_TEXT )
         llist->Insert(AsText(*first)->GetText().substr(fromOffset, toOffset - fromOffset));
      else if ( fromOffset < toOffset )
         llist->Insert((*first)->Copy());
      return;
   }

   if ( (*first)->GetType() == WXLO_TYPE_TEXT && fromOffset != 0 )
      llist->Insert(AsText(*first)->GetText().substr(fromOffset));
   else if ( fromOffset == 0 )
      llist->Insert((*first)->Copy());

   for ( auto i = std::next(first); i != last; ++i )
      llist->Insert((*i)->Copy());

   // At offset 0 the last object begins where the range ends, so nothing of it belongs to the
   // copy.
   if ( toOffset != 0 )
   {
      if ( (*last)->GetType() == WXLO_TYPE_TEXT )
         llist->Insert(AsText(*last)->GetText().substr(0, toOffset));
      else
         llist->Insert((*last)->Copy());
   }
}
