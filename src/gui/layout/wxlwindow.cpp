// The layout window: layout, painting, keys, mouse, menu, search, clipboard.
#include "gui/layout/wxlwindow.h"
#include "gui/layout/wxlparser.h"
#include "gui/dialogs/AccessibleText.h"

#include "ZUI.h"

#include <wx/caret.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdlib>

namespace
{

// the text starts this far from the left and top edges
const int BORDER = 4;
// pixels of one scroll unit
const int X_SCROLL_PAGE = 10;
// DoLayout hands these units to SetScrollbars; elsewhere the current units are asked for, as they
// are 0 in a direction without a scroll bar.
const int Y_SCROLL_PAGE = 20;

// OnChar asks this before it handles a key: these keys change the selection and never replace it
// with typed text. HandleKey has a case for each of them, so a key added here needs one there too.
bool IsMovementKey(int key)
{
   switch ( key )
   {
      case WXK_END: case WXK_HOME: case WXK_LEFT: case WXK_UP:
      case WXK_RIGHT: case WXK_DOWN: case WXK_PAGEUP: case WXK_PAGEDOWN:
         return true;
      default:
         return false;
   }
}

} // anonymous namespace

// A cursor visibility of -1 means undecided: the first key or left click turns it into 1. The
// status fields of -1 mean that nothing is reported, and the reported cursor of (-1, -1) differs
// from any real position, so the first paint writes the status text.
wxLayoutWindow::wxLayoutWindow(wxWindow *parent)
   : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                      wxVSCROLL | wxHSCROLL | wxBORDER_SIMPLE | wxWANTS_CHARS, "panel"),
     m_doSendEvents(false), m_HasFocus(false), m_HandCursor(false), m_PopupMenu(nullptr),
     m_ClickPosition(0, 0), m_DoWordWrap(false), m_WrapMargin(0),
     m_hasHScrollbar(false), m_hasVScrollbar(false), m_CursorVisibility(-1),
     m_llist(new wxLayoutList), m_Editable(false), m_Selecting(false), m_Dirty(true),
     m_Modified(true), m_bitmap(nullptr), m_StatusBar(nullptr), m_StatusFieldLabel(-1),
     m_StatusFieldCursor(-1), m_BGbitmap(nullptr), m_ReplaceSelection(true),
     m_updateRequested(true), m_labelShown(false), m_lastCursorReported(-1, -1),
     m_paintCount(0), m_spare(nullptr), m_redrawAll(true), m_drawnSelection(false),
     m_rowsDrawn(0)
{
   m_PopupMenu = MakeFormatMenu();

   // the background is ours to draw, from the bitmap
   SetBackgroundStyle(wxBG_STYLE_PAINT);

   wxCaret *caret = new wxCaret(this, 2, 20);
   SetCaret(caret);
   m_llist->SetCaret(caret);
   SetCursor(wxCursor(wxCURSOR_IBEAM));
   SetDirty();

   Bind(wxEVT_CHAR, &wxLayoutWindow::OnChar, this);
   Bind(wxEVT_KEY_DOWN, &wxLayoutWindow::OnKeyDown, this);
   Bind(wxEVT_KEY_UP, &wxLayoutWindow::OnKeyUp, this);
   Bind(wxEVT_LEFT_DOWN, &wxLayoutWindow::OnMouse, this);
   Bind(wxEVT_LEFT_UP, &wxLayoutWindow::OnMouse, this);
   Bind(wxEVT_MIDDLE_DOWN, &wxLayoutWindow::OnMouse, this);
   Bind(wxEVT_RIGHT_DOWN, &wxLayoutWindow::OnMouse, this);
   Bind(wxEVT_LEFT_DCLICK, &wxLayoutWindow::OnMouse, this);
   Bind(wxEVT_MOTION, &wxLayoutWindow::OnMouse, this);
   Bind(wxEVT_MENU, &wxLayoutWindow::OnMenu, this, WXLOWIN_MENU_FIRST, WXLOWIN_MENU_LAST);
   // The range relies on the id for bold lying between those for underline and italics.
   Bind(wxEVT_UPDATE_UI, &wxLayoutWindow::OnUpdateMenu, this, WXLOWIN_MENU_UNDERLINE,
        WXLOWIN_MENU_ITALICS);
   Bind(wxEVT_PAINT, &wxLayoutWindow::OnPaint, this);
   Bind(wxEVT_IDLE, &wxLayoutWindow::OnIdle, this);
   Bind(wxEVT_SIZE, &wxLayoutWindow::OnSize, this);
   Bind(wxEVT_SET_FOCUS, &wxLayoutWindow::OnSetFocus, this);
   Bind(wxEVT_KILL_FOCUS, &wxLayoutWindow::OnKillFocus, this);
   // OnScroll only asks for a redraw and skips the event, so the base class still does the
   // scrolling itself.
   Bind(wxEVT_SCROLLWIN_TOP, &wxLayoutWindow::OnScroll, this);
   Bind(wxEVT_SCROLLWIN_BOTTOM, &wxLayoutWindow::OnScroll, this);
   Bind(wxEVT_SCROLLWIN_LINEUP, &wxLayoutWindow::OnScroll, this);
   Bind(wxEVT_SCROLLWIN_LINEDOWN, &wxLayoutWindow::OnScroll, this);
   Bind(wxEVT_SCROLLWIN_PAGEUP, &wxLayoutWindow::OnScroll, this);
   Bind(wxEVT_SCROLLWIN_PAGEDOWN, &wxLayoutWindow::OnScroll, this);
   Bind(wxEVT_SCROLLWIN_THUMBTRACK, &wxLayoutWindow::OnScroll, this);
   Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &wxLayoutWindow::OnScroll, this);
}

wxLayoutWindow::~wxLayoutWindow()
{
   // the list must not move a caret that goes with the window
   m_llist->SetCaret(nullptr);
   delete m_bitmap;
   delete m_spare;
   delete m_llist;
   delete m_PopupMenu;
   delete m_BGbitmap;
}

// The caller owns the menu. Underline, bold and italics must be check items, as UpdateMenuChecks
// and OnUpdateMenu set marks on them.
wxMenu *wxLayoutWindow::MakeFormatMenu()
{
   wxMenu *menu = new wxMenu(_("Layout Menu"));
   menu->Append(WXLOWIN_MENU_LARGER, _("&Larger"), _("Switch to larger font."));
   menu->Append(WXLOWIN_MENU_SMALLER, _("&Smaller"), _("Switch to smaller font."));
   menu->AppendSeparator();
   menu->AppendCheckItem(WXLOWIN_MENU_UNDERLINE, _("&Underline"), _("Underline mode."));
   menu->AppendCheckItem(WXLOWIN_MENU_BOLD, _("&Bold"), _("Bold mode."));
   menu->AppendCheckItem(WXLOWIN_MENU_ITALICS, _("&Italics"), _("Italics mode."));
   menu->AppendSeparator();
   menu->Append(WXLOWIN_MENU_ROMAN, _("&Roman"), _("Switch to roman font."));
   menu->Append(WXLOWIN_MENU_TYPEWRITER, _("&Typewriter"), _("Switch to typewriter font."));
   menu->Append(WXLOWIN_MENU_SANSSERIF, _("&Sans Serif"), _("Switch to sans serif font."));
   return menu;
}

// Called right before the menu pops up, since the font at the cursor may have changed since the
// last time.
void wxLayoutWindow::UpdateMenuChecks()
{
   m_PopupMenu->Check(WXLOWIN_MENU_UNDERLINE, m_llist->IsFontUnderlined());
   m_PopupMenu->Check(WXLOWIN_MENU_BOLD, m_llist->IsFontBold());
   m_PopupMenu->Check(WXLOWIN_MENU_ITALICS, m_llist->IsFontItalic());
}

// ----------------------------------------------------------------------------
// settings
// ----------------------------------------------------------------------------

void wxLayoutWindow::Clear(const wxFont& font, const wxColour *fg, const wxColour *bg,
                           bool noUpdate)
{
   m_llist->Clear(font, fg, bg);
   AfterClear(noUpdate);
}

void wxLayoutWindow::Clear(int family, int size, int style, int weight, int underline,
                           const wxColour *fg, const wxColour *bg, bool noUpdate)
{
   m_llist->Clear(family, size, style, weight, underline, fg, bg, 0);
   AfterClear(noUpdate);
}

// The common end of both Clear() variants. The background colour is taken from the list, so the
// list must have been cleared first; the modified flag is reset after SetDirty(), so that an
// emptied window counts as unmodified.
void wxLayoutWindow::AfterClear(bool noUpdate)
{
   m_Selecting = false;
   SetBackgroundColour(m_llist->GetDefaultStyleInfo().m_Background);
   DoLayout(true);
   SetDirty();
   SetModified(false);
   // An editable window shows its cursor at once; a read-only one keeps the state it had.
   if ( m_Editable )
      SetCursorVisibility(1);
   if ( m_CursorVisibility == 1 && GetCaret() && !GetCaret()->IsVisible() )
      GetCaret()->Show();
   if ( !noUpdate )
      RequestUpdate();
}

// Takes -1 for undecided, 0 for hidden and 1 for shown, and returns the old value so that a caller
// can restore it. The caret itself is not touched here; DoPaint follows the new value.
int wxLayoutWindow::SetCursorVisibility(int visibility)
{
   const int old = m_CursorVisibility;
   m_CursorVisibility = visibility;
   return old;
}

// The bar is only pointed to, not owned, so it must stay alive as long as it is set here. A field
// of -1 switches off that kind of report.
void wxLayoutWindow::SetStatusBar(wxStatusBar *bar, int labelField, int cursorField)
{
   m_StatusBar = bar;
   m_StatusFieldLabel = labelField;
   m_StatusFieldCursor = cursorField;
}

// Takes ownership of the bitmap; null removes the picture. The old one is deleted first, so the
// bitmap passed in must not be the one already set.
void wxLayoutWindow::SetBackgroundBitmap(wxBitmap *bitmap)
{
   delete m_BGbitmap;
   m_BGbitmap = bitmap;
   RequestUpdate();
}

// Whoever calls Refresh() expects everything to be drawn anew, so the next DoPaint may not reuse
// what its bitmap holds.
void wxLayoutWindow::Refresh(bool eraseBackground, const wxRect *rect)
{
   m_redrawAll = true;
   wxScrolledWindow::Refresh(eraseBackground, rect);
}

// ----------------------------------------------------------------------------
// layout and painting
// ----------------------------------------------------------------------------

void wxLayoutWindow::DoLayout(bool forceAll)
{
   // lines measured anew may look or sit otherwise than the bitmap shows
   if ( m_Dirty || m_llist->NeedsLayout() )
      m_redrawAll = true;

   wxClientDC dc(this);
   DoPrepareDC(dc);

   // what is below the window is measured when it is drawn
   int cw, ch;
   GetClientSize(&cw, &ch);
   int xu, yu;
   GetScrollPixelsPerUnit(&xu, &yu);
   // Measuring stops at the lower edge of the view: scrolled down by 10 units of 20 pixels in a
   // window 600 high, that is 800.
   const CoordType bottom = GetViewStart().y * yu + std::max(ch, 0);

   // Without changes only lines that came into sight are measured, and the scroll bars stay as
   // they are.
   if ( !m_Dirty )
   {
      m_llist->Layout(dc, bottom, false);
      return;
   }

   m_llist->Layout(dc, bottom, false);
   // Cleared before the scroll bars are touched: showing or removing one can resize the client
   // area and bring OnSize back into this method, which then leaves by the early return above.
   m_Dirty = false;

   wxPoint size = m_llist->GetSize();
   // Despite its name the flag does not change what is measured. Calls with false get 20 pixels of
   // slack around the text, so the size cannot fall below the limits that follow, and scroll bars
   // are removed only by calls with true.
   if ( !forceAll )
   {
      size.x += 20;
      size.y += 20;
   }

   bool removed = false;
   if ( size.x < 10 && m_hasHScrollbar )
   {
      // A removed bar leaves a scroll unit of 0 in its direction, so code that divides by the
      // units has to check for that.
      SetScrollbars(0, yu, 0, GetScrollRange(wxVERTICAL), 0, GetViewStart().y, true);
      m_hasHScrollbar = false;
      removed = true;
   }
   if ( size.y < 20 && m_hasVScrollbar )
   {
      // Read again, because removing the horizontal bar just above has changed the units.
      GetScrollPixelsPerUnit(&xu, &yu);
      SetScrollbars(xu, 0, GetScrollRange(wxHORIZONTAL), 0, GetViewStart().x, 0, true);
      m_hasVScrollbar = false;
      removed = true;
   }
   // Not in the same pass as a removal, which would bring the bar straight back.
   if ( !removed && (size.x > cw - 10 || size.y > ch - 20) )
   {
      const wxPoint start = GetViewStart();
      // The two extra units make up for the rounding down and leave room for the border: text 1010
      // high gives 50 + 2 units, or 1040 pixels. The view start is passed in again so that the
      // text does not jump to the top.
      SetScrollbars(X_SCROLL_PAGE, Y_SCROLL_PAGE, size.x / X_SCROLL_PAGE + 2,
                    size.y / Y_SCROLL_PAGE + 2, start.x, start.y, true);
      m_hasHScrollbar = m_hasVScrollbar = true;
   }
}

// Brings the cursor into sight, and does nothing if it is there already. The layout comes first,
// because the cursor's position and the scroll range are only right for measured lines.
void wxLayoutWindow::ScrollToCursor()
{
   DoLayout(false);

   int xu, yu;
   GetScrollPixelsPerUnit(&xu, &yu);
   const wxPoint start = GetViewStart();
   const int x0 = start.x * xu, y0 = start.y * yu;
   int w, h;
   GetClientSize(&w, &h);

   const wxPoint p = m_llist->GetCursorScreenPos();
   const wxPoint s = m_llist->GetCursorSize();
   int nx = -1, ny = -1;
   // A cursor out of sight is brought to about the middle, so that the next few moves need no
   // scrolling. In a window 400 wide with a cursor 2 wide, x = 500 lies beyond 398 and the view
   // goes to 300.
   if ( p.x < x0 || p.x >= x0 + w - s.x )
      nx = std::max(0, p.x - w / 2);
   if ( p.y < y0 || p.y >= y0 + h - s.y )
      ny = std::max(0, p.y - h / 2);

   if ( nx != -1 || ny != -1 )
   {
      // Scroll() counts in units and leaves a direction alone for -1, which also covers a
      // direction whose unit is 0. Pixels are rounded up to whole units, so 305 with a unit of 10
      // becomes 31.
      Scroll(nx == -1 || xu == 0 ? -1 : (nx + xu - 1) / xu,
             ny == -1 || yu == 0 ? -1 : (ny + yu - 1) / yu);
      RequestDraw();
   }
}

// Tells whether the bitmap still shows the right text apart from a vertical shift, which DoPaint
// deals with itself. A move sideways or another window size calls for a full redraw.
bool wxLayoutWindow::CanReuseBitmap(int w, int h, int x0) const
{
   if ( m_redrawAll || !m_bitmap || m_drawnSize != wxSize(w, h) || m_drawnStart.x != x0 )
      return false;
   // a background picture is tiled to the window, not to the text
   if ( m_BGbitmap && m_BGbitmap->IsOk() )
      return false;
   // The highlight is part of the bitmap, so the selection must be the same one, not merely
   // present both times.
   const bool selection = m_llist->HasSelection();
   if ( selection != m_drawnSelection )
      return false;
   return !selection || (m_llist->GetSelectionStart() == m_drawnSelA &&
                         m_llist->GetSelectionEnd() == m_drawnSelB);
}

// Draws the bitmap rows from top up to bottom for a view that starts at x0, y0. Both limits count
// from the top of the window, not of the text.
void wxLayoutWindow::DrawArea(wxDC& mdc, int x0, int y0, int w, int top, int bottom)
{
   const wxColour& bg = m_llist->GetDefaultStyleInfo().m_Background;
   mdc.SetBrush(wxBrush(bg));
   mdc.SetPen(wxPen(bg, 0, wxPENSTYLE_TRANSPARENT));
   mdc.SetBackground(wxBrush(bg));
   mdc.SetLogicalFunction(wxCOPY);
   // Lines cut by the edge of the strip are drawn whole by the list; without clipping they would
   // paint over rows that DoPaint has kept.
   mdc.SetClippingRegion(0, top, w, bottom - top);
   mdc.DrawRectangle(0, top, w, bottom - top);
   if ( m_BGbitmap && m_BGbitmap->IsOk() )
   {
      const int bw = m_BGbitmap->GetWidth(), bh = m_BGbitmap->GetHeight();
      // Tiles are counted from row 0 even for a strip further down, so that the picture keeps its
      // place; those entirely above the strip are passed over.
      for ( int y = 0; bh > 0 && y < bottom; y += bh )
         for ( int x = 0; bw > 0 && x < w; x += bw )
            if ( y + bh > top )
               mdc.DrawBitmap(*m_BGbitmap, x, y);
      // Otherwise each piece of text would paint a plain box over the picture.
      mdc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
   }

   // Turns text positions into bitmap positions. With y0 = 200 the text's row 196 lands on bitmap
   // row 0, and a strip from 580 to 600 asks the list for 776 to 796.
   const wxPoint offset(BORDER - x0, BORDER - y0);
   // lines are placed from the text's top, which lies BORDER above them
   m_llist->Draw(mdc, offset, y0 + top - BORDER, y0 + bottom - BORDER, false);
   // The caller goes on to draw the cursor with the same context, and that must not be cut off at
   // the strip.
   mdc.DestroyClippingRegion();
   m_rowsDrawn += bottom - top;
}

// Brings the window up to date from idle time: lays out, redraws as little of the bitmap as
// possible, then copies the bitmap to the window in one go, which avoids flicker. What was drawn
// is noted at the end for the next call to compare with.
void wxLayoutWindow::DoPaint()
{
   wxCaret *caret = GetCaret();
   // The caret is drawn by the system straight on the window, so it must be away while the bitmap
   // is copied over it; it is shown again further down.
   if ( caret && caret->IsVisible() )
      caret->Hide();

   int w, h;
   GetClientSize(&w, &h);
   if ( w <= 0 || h <= 0 )
      return;

   // Must come before the view start is read, as it may change the scroll units and the range.
   DoLayout(true);

   int xu, yu;
   GetScrollPixelsPerUnit(&xu, &yu);
   const wxPoint start = GetViewStart();
   const int x0 = start.x * xu, y0 = start.y * yu;

   // where only the view moved, the part still in sight is moved within the
   // bitmap and only the lines that came into sight are drawn
   const int dy = y0 - m_drawnStart.y;
   // A move by the window's height or more leaves nothing in sight that could be kept.
   bool reuse = CanReuseBitmap(w, h, x0) && std::abs(dy) < h;
   if ( reuse && dy < 0 )
   {
      // lines coming into sight above, measured for the first time, may
      // move those below them, which the bitmap holds where they were
      wxClientDC dc(this);
      // Scrolling up from 160 to 100 gives dy = -60, so the text from 96 to 156 is checked.
      // Scrolling down needs no such check: DoLayout has already measured to the bottom, and lines
      // below do not move those above.
      if ( m_llist->MeasureArea(dc, y0 - BORDER, y0 - dy - BORDER) )
         reuse = false;
   }

   // The bitmap only grows, so it may be larger than the window; w and h count, not its own size.
   // It is never replaced while it is to be reused, because then the last drawing had the same
   // size and fitted.
   if ( !m_bitmap || m_bitmap->GetWidth() < w || m_bitmap->GetHeight() < h )
   {
      delete m_bitmap;
      m_bitmap = new wxBitmap(w, h);
   }

   {
      wxMemoryDC mdc;
      if ( reuse && dy != 0 )
      {
         // The spare has to match the bitmap exactly, since the two change places after each
         // shift.
         if ( !m_spare || m_spare->GetWidth() != m_bitmap->GetWidth() ||
              m_spare->GetHeight() != m_bitmap->GetHeight() )
         {
            delete m_spare;
            m_spare = new wxBitmap(m_bitmap->GetWidth(), m_bitmap->GetHeight());
         }
         // Source and target of the shift overlap, so it goes through a second bitmap instead of
         // copying within one.
         mdc.SelectObject(*m_spare);
         {
            wxMemoryDC old;
            old.SelectObject(*m_bitmap);
            // In a window 600 high, dy = 40 moves rows 40 to 599 up to 0 to 559 and leaves the
            // last 40 to be drawn; dy = -40 moves rows 0 to 559 down by 40 and leaves the first
            // 40.
            if ( dy > 0 )
               mdc.Blit(0, 0, w, h - dy, &old, 0, dy);
            else
               mdc.Blit(0, -dy, w, h + dy, &old, 0, 0);
            // A bitmap may be selected into only one context at a time, so this one is released
            // before it becomes the spare.
            old.SelectObject(wxNullBitmap);
         }
         // Only the pointers change: the context still holds the bitmap just filled, which is now
         // m_bitmap, and the missing strip is drawn into it.
         std::swap(m_bitmap, m_spare);
         if ( dy > 0 )
            DrawArea(mdc, x0, y0, w, h - dy, h);
         else
            DrawArea(mdc, x0, y0, w, 0, -dy);
      }
      else
      {
         mdc.SelectObject(*m_bitmap);
         mdc.SetDeviceOrigin(0, 0);
         // With reuse and no shift the bitmap is already right, and it is only copied to the
         // window again.
         if ( !reuse )
            DrawArea(mdc, x0, y0, w, 0, h);
      }

      const wxPoint offset(BORDER - x0, BORDER - y0);
      if ( m_CursorVisibility == 1 )
         m_llist->DrawCursor(mdc, m_HasFocus && m_Editable, offset);

      wxClientDC dc(this);
      DoPrepareDC(dc);
      // The context is prepared for scrolling, so x0, y0 is the upper left corner of the visible
      // part.
      dc.Blit(x0, y0, w, h, &mdc, 0, 0);
      mdc.SelectObject(wxNullBitmap);
   }

   // Set only now that the bitmap is complete: CanReuseBitmap compares the next paint with these
   // values, so anything new that changes the look of the text must be noted here or set
   // m_redrawAll.
   m_redrawAll = false;
   m_drawnStart = wxPoint(x0, y0);
   m_drawnSize = wxSize(w, h);
   m_drawnSelection = m_llist->HasSelection();
   m_drawnSelA = m_llist->GetSelectionStart();
   m_drawnSelB = m_llist->GetSelectionEnd();

   if ( caret && m_CursorVisibility == 1 && !caret->IsVisible() )
      caret->Show();
   m_Dirty = false;
   m_paintCount++;

   TellAccessible();

   if ( m_StatusBar && m_StatusFieldCursor != -1 )
   {
      const wxPoint pos = m_llist->GetCursorPos();
      // The status bar is written to only when the cursor has moved, not on each paint. Positions
      // count from 0 and are shown from 1, so (0, 0) reads Ln:1 Col:1.
      if ( pos != m_lastCursorReported )
      {
         m_StatusBar->SetStatusText(wxString::Format(_("Ln:%d Col:%d"), pos.y + 1, pos.x + 1),
                                    m_StatusFieldCursor);
         m_lastCursorReported = pos;
      }
   }
}

// Runs with each paint, which every handled key asks for, so the text follows the cursor. If the
// list has no line there, the text becomes empty.
void wxLayoutWindow::TellAccessible()
{
   // the line at the caret, as a screen reader reads where the user is
   const wxPoint pos = m_llist->GetCursorPos();
   const wxLayoutLine *line = m_llist->GetLine(pos.y);
   SetAccessibleText(this, line ? line->GetPlainText() : wxString(), AccessibleRole::Text);
}

void wxLayoutWindow::OnPaint(wxPaintEvent&)
{
   // Has to be created even though nothing is drawn with it: on some platforms the area stays
   // invalid without it and paint events keep coming.
   wxPaintDC dc(this);
   // an exposed window shows the bitmap again; what changed asked for more
   RequestDraw();
}

void wxLayoutWindow::OnIdle(wxIdleEvent& event)
{
   if ( m_updateRequested )
   {
      // Cleared before painting, so that a request made during DoPaint is kept for the next idle
      // event. Requests made between two idle events end in a single paint.
      m_updateRequested = false;
      DoPaint();
   }
   event.Skip();
}

void wxLayoutWindow::OnSize(wxSizeEvent& event)
{
   if ( m_llist )
      DoLayout(false);
   RequestUpdate();
   // The base class needs the event too, to adjust its scroll bars.
   event.Skip();
}

void wxLayoutWindow::OnScroll(wxScrollWinEvent& event)
{
   // the toolkit scrolls first; the exposed part is drawn at idle time
   RequestDraw();
   event.Skip();
}

void wxLayoutWindow::OnSetFocus(wxFocusEvent& event)
{
   // The cursor looks different with and without the focus, as DrawCursor is told of it, so
   // gaining or losing it asks for a paint.
   m_HasFocus = true;
   RequestUpdate();
   event.Skip();
}

void wxLayoutWindow::OnKillFocus(wxFocusEvent& event)
{
   m_HasFocus = false;
   RequestUpdate();
   event.Skip();
}

// ----------------------------------------------------------------------------
// the format menu
// ----------------------------------------------------------------------------

void wxLayoutWindow::OnMenu(wxCommandEvent& event)
{
   switch ( event.GetId() )
   {
      case WXLOWIN_MENU_LARGER: m_llist->FontLarger(); break;
      case WXLOWIN_MENU_SMALLER: m_llist->FontSmaller(); break;
      case WXLOWIN_MENU_UNDERLINE: m_llist->ToggleUnderline(); break;
      case WXLOWIN_MENU_BOLD: m_llist->ToggleBold(); break;
      case WXLOWIN_MENU_ITALICS: m_llist->ToggleItalic(); break;
      case WXLOWIN_MENU_ROMAN:
         m_llist->SetFontFamily(wxLayoutFamilyFromRecord(72));
         break;
      case WXLOWIN_MENU_TYPEWRITER:
         m_llist->SetFontFamily(wxLayoutFamilyFromRecord(81));
         break;
      case WXLOWIN_MENU_SANSSERIF:
         m_llist->SetFontFamily(wxLayoutFamilyFromRecord(74));
         break;
      default:
         // the mouse reports are for the owner's handlers, bound to this
         // window; they mean nothing to the windows around it
         event.StopPropagation();
         event.Skip();
         // Returns early because these ids change nothing in the list and need no redraw.
         return;
   }
   RequestUpdate();
}

// Keeps the marks right for update events that reach this window; UpdateMenuChecks does the same
// for the window's own menu just before it opens.
void wxLayoutWindow::OnUpdateMenu(wxUpdateUIEvent& event)
{
   switch ( event.GetId() )
   {
      case WXLOWIN_MENU_UNDERLINE: event.Check(m_llist->IsFontUnderlined()); break;
      case WXLOWIN_MENU_BOLD: event.Check(m_llist->IsFontBold()); break;
      case WXLOWIN_MENU_ITALICS: event.Check(m_llist->IsFontItalic()); break;
      default: event.Skip();
   }
}

// ----------------------------------------------------------------------------
// keys
// ----------------------------------------------------------------------------

void wxLayoutWindow::OnKeyDown(wxKeyEvent& event)
{
   // The window asks for all keys with wxWANTS_CHARS, so the toolkit no longer moves the focus on
   // Tab. A read-only window has to do it here, or the keyboard user could not get out.
   if ( event.GetKeyCode() == WXK_TAB )
   {
      if ( !m_Editable )
         Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                    : wxNavigationKeyEvent::IsForward);
      // an editable window takes the Tab as its character
      else
         event.Skip();
      return;
   }
   // Skipping is what makes the toolkit go on to send the character event, and OnChar does the
   // real work.
   event.Skip();
}

void wxLayoutWindow::OnKeyUp(wxKeyEvent& event)
{
   // Letting go of Shift finishes a selection made with the keyboard, so the next movement key
   // starts afresh.
   if ( event.GetKeyCode() == WXK_SHIFT && m_Selecting )
   {
      m_llist->EndSelection();
      m_Selecting = false;
   }
   event.Skip();
}

// Settles the selection before the key acts, lets HandleKey do the action, then extends the
// selection to the new cursor and scrolls there. The order matters: a selection has to start at
// the cursor's old position.
void wxLayoutWindow::OnChar(wxKeyEvent& event)
{
   // After the translation below HandleKey need only compare capital letters: Ctrl+C may arrive as
   // 3 and becomes 'A' + 3 - 1 = 'C'. Ctrl+Backspace, if it arrives as 8, turns into 'H' in the
   // same way and also deletes backwards.
   int keyCode = event.GetKeyCode();
   const bool ctrl = event.ControlDown();
   const bool shift = event.ShiftDown();
   const bool alt = event.AltDown();
   const int unicode = event.GetUnicodeKey();

   // GTK gives Ctrl+letter as the control codes 1 to 26
   if ( ctrl && keyCode >= 1 && keyCode <= 26 )
      keyCode = 'A' + keyCode - 1;
   else if ( (ctrl || alt) && keyCode >= 'a' && keyCode <= 'z' )
      keyCode = keyCode - 'a' + 'A';

   // 1. a Shift selection ends with the first key without Shift
   if ( m_Selecting && !shift )
   {
      m_llist->EndSelection();
      m_Selecting = false;
      // The finished selection goes to the primary selection, as X11 users expect; the ordinary
      // clipboard is left alone.
      Copy(false, false, true);
   }

   const bool movement = IsMovementKey(keyCode);

   // 2. typing replaces the selection
   if ( m_Editable && m_ReplaceSelection && !m_Selecting && m_llist->HasSelection() &&
        !movement && !alt && !ctrl )
   {
      m_llist->DeleteSelection();
      SetDirty();
      // Removing the selection was all these two keys had to do; going on would delete one more
      // character. Other keys continue to HandleKey, which inserts the typed text where the
      // selection was.
      if ( keyCode == WXK_BACK || keyCode == WXK_DELETE )
      {
         ScrollToCursor();
         RequestUpdate();
         return;
      }
   }

   // 3. movement keys make, continue or drop the selection
   if ( movement )
   {
      if ( m_Selecting && shift )
      {
         m_llist->ContinueSelection();
      }
      else
      {
         m_llist->DiscardSelection();
         m_Selecting = false;
         if ( shift )
         {
            // Anchors the selection at the cursor before HandleKey moves it.
            m_llist->StartSelection();
            m_Selecting = true;
         }
      }
   }

   // 4.
   if ( m_CursorVisibility == -1 )
      m_CursorVisibility = 1;

   // 5.
   if ( !HandleKey(keyCode, unicode, ctrl, shift, alt) )
   {
      // An unused key is left to the toolkit or the owner, without scrolling or drawing.
      event.Skip();
      return;
   }

   // 6.
   if ( m_Selecting )
      m_llist->ContinueSelection();
   ScrollToCursor();
   // what the key changed the drawing finds: edits, the selection
   RequestDraw();
}

// Carries out one key and returns false for a key it has no use for, which OnChar then passes on.
// Movement comes first and works with any modifier and in read-only windows; then follow Ctrl, Alt
// and plain typing. Cases that change the text themselves end at a SetDirty(), while Cut and Paste
// call it on their own.
bool wxLayoutWindow::HandleKey(int keyCode, int unicode, bool ctrl, bool shift, bool alt)
{
   switch ( keyCode )
   {
      case WXK_END:
         if ( ctrl )
            m_llist->MoveCursorToEnd();
         else
            m_llist->MoveCursorToEndOfLine();
         return true;
      case WXK_HOME:
         if ( ctrl )
            m_llist->MoveCursorTo(wxPoint(0, 0));
         else
            m_llist->MoveCursorToBeginOfLine();
         return true;
      case WXK_LEFT:
         if ( ctrl )
            m_llist->MoveCursorWord(-1);
         else
            m_llist->MoveCursorHorizontally(-1);
         return true;
      case WXK_RIGHT:
         if ( ctrl )
            m_llist->MoveCursorWord(1);
         else
            m_llist->MoveCursorHorizontally(1);
         return true;
      case WXK_UP:
         m_llist->MoveCursorVertically(-1);
         return true;
      case WXK_DOWN:
         m_llist->MoveCursorVertically(1);
         return true;
      case WXK_PAGEUP:
         // A page is a fixed 20 lines, whatever the height of the window.
         m_llist->MoveCursorVertically(-20);
         return true;
      case WXK_PAGEDOWN:
         m_llist->MoveCursorVertically(20);
         return true;
   }

   if ( ctrl && !alt )
   {
      // Ctrl with Shift is the toolkit's (or the owner's)
      if ( shift && m_Editable )
         return false;
      // Copying and searching change no text, so they stand before the check for an editable
      // window.
      switch ( keyCode )
      {
         case 'C':
            Copy(false, false, false);
            return true;
         case 'S':
            AskAndFind();
            return true;
         case 'T':
            FindAgain();
            return true;
      }
      if ( !m_Editable )
         return false;
      switch ( keyCode )
      {
         case 'D':
            m_llist->Delete(1);
            break;
         case 'H':
            // Deletes only if the cursor could move back; at the very start of the text the
            // character after it would be lost instead.
            if ( m_llist->MoveCursorHorizontally(-1) )
               m_llist->Delete(1);
            break;
         case 'K':
            m_llist->DeleteToEndOfLine();
            break;
         case 'Q':
            // Without a wrap margin the key counts as unused and is passed on; the same goes for
            // Ctrl+W.
            if ( m_WrapMargin > 0 )
               m_llist->WrapAll(m_WrapMargin);
            return m_WrapMargin > 0;
         case 'U':
            m_llist->DeleteToBeginOfLine();
            break;
         case 'V':
            Paste(false, false);
            return true;
         case 'W':
            if ( m_WrapMargin > 0 )
               m_llist->WrapLine(m_WrapMargin);
            return m_WrapMargin > 0;
         case 'X':
            Cut(false, false);
            return true;
         case 'Y':
            m_llist->DeleteLines(1);
            break;
         case WXK_DELETE:
            m_llist->DeleteWord();
            break;
         case WXK_INSERT:
            Copy(false, false, false);
            return true;
         default:
            return false;
      }
      SetDirty();
      return true;
   }

   if ( alt && !ctrl )
   {
      if ( m_Editable && (keyCode == 'D' || keyCode == WXK_DELETE) )
      {
         m_llist->DeleteWord();
         SetDirty();
         return true;
      }
      return false;
   }

   // Everything below changes the text or needs to, so a read-only window stops here.
   if ( ctrl || alt || !m_Editable )
      return false;

   // The column before the key takes effect; both the Tab stops and the wrapping go by it.
   const CoordType x = m_llist->GetCursorPos().x;
   switch ( keyCode )
   {
      case WXK_BACK:
         if ( m_llist->MoveCursorHorizontally(-1) )
            m_llist->Delete(1);
         break;
      case WXK_TAB:
         if ( shift )
            return false;
         // Fills up to the next multiple of 8: from column 5 with 3 blanks, from column 8 with 8.
         // No tab character gets into the text.
         m_llist->Insert(wxString(' ', 8 - x % 8));
         break;
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER:
         // The line is wrapped before it is broken, while the cursor is still on it. With a margin
         // of 72, column 72 still fits and 73 wraps.
         if ( m_DoWordWrap && m_WrapMargin > 0 && m_WrapMargin < x )
            m_llist->WrapLine(m_WrapMargin);
         m_llist->LineBreak();
         break;
      case WXK_DELETE:
         if ( shift )
         {
            // Cut marks the change itself, and only if something was cut. The key counts as used
            // either way.
            Cut(false, false);
            return true;
         }
         m_llist->Delete(1);
         break;
      case WXK_INSERT:
         if ( !shift )
            return false;
         Paste(false, false);
         return true;
      default:
      {
         // any printable character, not only those of Latin-1
         // not through the C library: its idea of printable is the locale's
         if ( unicode == WXK_NONE || unicode < 32 || unicode == 127 ||
              (unicode >= 0x80 && unicode < 0xA0) || (unicode >= 0xD800 && unicode < 0xE000) ||
              unicode > 0x10FFFF )
            return false;
         const wxUniChar c(unicode);
         // Wrapping waits for white space past the margin, so a word is not moved while it is
         // still being typed.
         if ( m_DoWordWrap && m_WrapMargin > 0 && m_WrapMargin < x && wxIsspace(c) )
            m_llist->WrapLine(m_WrapMargin);
         m_llist->Insert(wxString(c));
         break;
      }
   }
   SetDirty();
   return true;
}

// ----------------------------------------------------------------------------
// mouse
// ----------------------------------------------------------------------------

void wxLayoutWindow::OnMouse(wxMouseEvent& event)
{
   // Gives each event one id for MouseAction. Buttons and wheel movements without an id here go on
   // to the toolkit.
   int id;
   if ( event.LeftDClick() )
      id = WXLOWIN_MENU_DBLCLICK;
   else if ( event.LeftDown() )
      id = WXLOWIN_MENU_LDOWN;
   else if ( event.LeftUp() )
      id = WXLOWIN_MENU_LUP;
   else if ( event.MiddleDown() )
      id = WXLOWIN_MENU_MDOWN;
   else if ( event.RightDown() )
      id = WXLOWIN_MENU_RCLICK;
   else if ( event.Moving() || event.Dragging() )
      id = WXLOWIN_MENU_MOUSEMOVE;
   else
   {
      event.Skip();
      return;
   }
   MouseAction(id, event);
}

// Finds the text under the mouse, updates the cursor and the selection, and then tells the owner
// which object was hit. The report comes last, so the owner's handler sees the new cursor and
// selection.
void wxLayoutWindow::MouseAction(int id, wxMouseEvent& event)
{
   // 1. a click in a window of the active frame takes the focus to it
   if ( id != WXLOWIN_MENU_MOUSEMOVE )
   {
      wxWindow *tlw = wxGetTopLevelParent(this);
      wxWindow *focus = FindFocus();
      // A click in an inactive frame does not pull the focus here while another window has it; if
      // no window has it, this one takes it.
      if ( tlw && static_cast<wxTopLevelWindow *>(tlw)->IsActive() && focus != this )
         SetFocus();
      else if ( !focus )
         SetFocus();
   }

   // 2.
   const wxPoint raw = event.GetPosition();
   // Undoes the offset used for drawing: a click at (50, 10) in a view scrolled down by 200 is
   // (50, 210) and, less the border, (46, 206) in the text. Clicks on the border itself count as
   // 0.
   wxPoint findPos = CalcUnscrolledPosition(raw);
   findPos.x = std::max(0, findPos.x - BORDER);
   findPos.y = std::max(0, findPos.y - BORDER);
   // Kept in window coordinates, which the pop-up menu needs.
   m_ClickPosition = raw;

   // 3. dragging outside the window scrolls it
   if ( id == WXLOWIN_MENU_MOUSEMOVE && m_Selecting )
   {
      int cw, ch;
      GetClientSize(&cw, &ch);
      int dx = 0, dy = 0;
      // A band of 10 pixels inside each edge scrolls too. The distance is used as a number of
      // scroll units, so the view moves faster the further out the mouse is: 5 pixels below the
      // window gives 15 units.
      if ( raw.x < 10 )
         dx = raw.x - 10;
      else if ( raw.x > cw - 10 )
         dx = raw.x - cw + 10;
      if ( raw.y < 10 )
         dy = raw.y - 10;
      else if ( raw.y > ch - 10 )
         dy = raw.y - ch + 10;
      if ( dx || dy )
      {
         const wxPoint start = GetViewStart();
         Scroll(std::max(0, start.x + dx), std::max(0, start.y + dy));
         RequestUpdate();
         // The same point in the window now lies over other text, so the position is worked out
         // again before the selection is extended to it.
         findPos = CalcUnscrolledPosition(raw);
         findPos.x = std::max(0, findPos.x - BORDER);
         findPos.y = std::max(0, findPos.y - BORDER);
      }
   }

   // 4.
   wxPoint cursorPos;
   bool found = false;
   wxLayoutObject *obj;
   {
      wxClientDC dc(this);
      DoPrepareDC(dc);
      obj = m_llist->FindObjectScreen(dc, findPos, &cursorPos, &found);
   }
   // This is a counted reference, so each way out of the method has to release it.
   wxLayoutObject::UserData *u = obj ? obj->GetUserData() : nullptr;

   int xu, yu;
   GetScrollPixelsPerUnit(&xu, &yu);
   const wxPoint start = GetViewStart();
   const wxPoint offset(BORDER - start.x * xu, BORDER - start.y * yu);

   // 5.
   switch ( id )
   {
      case WXLOWIN_MENU_DBLCLICK:
         // Selects a word by going back to its start, anchoring there and moving one word on.
         m_llist->MoveCursorTo(cursorPos);
         m_llist->MoveCursorWord(-1);
         m_llist->StartSelection();
         m_llist->MoveCursorWord(1, false);
         m_llist->EndSelection();
         // The button release that follows a double click then finds no selection in progress and
         // leaves the word selected.
         m_Selecting = false;
         RequestUpdate();
         break;

      case WXLOWIN_MENU_MDOWN:
         // The middle button pastes the primary selection, the one that Copy() fills when a mouse
         // selection ends.
         if ( m_Editable )
            Paste(false, true);
         break;

      case WXLOWIN_MENU_LDOWN:
         m_llist->MoveCursorTo(cursorPos);
         if ( m_llist->HasSelection() )
         {
            m_llist->DiscardSelection();
            m_Selecting = false;
            RequestUpdate();
         }
         if ( m_CursorVisibility == -1 )
            m_CursorVisibility = 1;
         if ( m_CursorVisibility == 1 && GetCaret() && !GetCaret()->IsVisible() )
            GetCaret()->Show();
         if ( m_CursorVisibility != 0 )
         {
            // Drawn straight on the window, so the cursor follows the click without waiting for
            // the next idle paint.
            wxClientDC dc(this);
            DoPrepareDC(dc);
            m_llist->DrawCursor(dc, m_HasFocus && m_Editable, offset);
         }
         // Each press starts a selection, which moving extends and the release ends, so a plain
         // click passes through the same steps.
         m_llist->StartSelection(wxPoint(-1, -1), m_ClickPosition);
         m_Selecting = true;
         break;

      case WXLOWIN_MENU_LUP:
         if ( m_Selecting )
         {
            m_llist->EndSelection(cursorPos, m_ClickPosition);
            m_Selecting = false;
            // A selection made with the mouse goes to the primary selection at once, like one made
            // with Shift.
            Copy(false, false, true);
            RequestUpdate();
         }
         break;

      case WXLOWIN_MENU_MOUSEMOVE:
         if ( found && u && !m_Selecting )
         {
            // The flag saves setting the same cursor again with each movement.
            if ( !m_HandCursor )
               SetCursor(wxCursor(wxCURSOR_HAND));
            m_HandCursor = true;
            if ( m_StatusBar && m_StatusFieldLabel != -1 && !u->GetLabel().empty() )
            {
               m_StatusBar->SetStatusText(u->GetLabel(), m_StatusFieldLabel);
               m_labelShown = true;
            }
         }
         else
         {
            if ( m_HandCursor )
               SetCursor(wxCursor(wxCURSOR_IBEAM));
            m_HandCursor = false;
            // The field is cleared only if a label from here is in it, so that text from others
            // stays.
            if ( m_StatusBar && m_StatusFieldLabel != -1 && m_labelShown )
            {
               m_StatusBar->SetStatusText(wxString(), m_StatusFieldLabel);
               m_labelShown = false;
            }
         }
         if ( event.LeftIsDown() && m_Selecting )
         {
            m_llist->ContinueSelection(cursorPos, m_ClickPosition);
            RequestUpdate();
         }
         break;
   }

   // 6. the owner hears of actions on objects
   if ( m_doSendEvents )
   {
      // In an editable window a right click on plain text opens the format menu and is not
      // reported; on an object with user data it goes to the owner instead.
      if ( id == WXLOWIN_MENU_RCLICK && m_Editable && (!obj || !u) )
      {
         if ( u )
            u->DecRef();
         UpdateMenuChecks();
         PopupMenu(m_PopupMenu, m_ClickPosition);
         return;
      }
      if ( obj )
      {
         wxCommandEvent cmd(wxEVT_MENU, id);
         cmd.SetEventObject(this);
         cmd.SetClientData(obj);
         // The handlers run before this call returns, so the object pointer is meant for use
         // during the event, not for keeping. The event passes through OnMenu, which skips it on
         // to the owner's handlers.
         GetEventHandler()->ProcessEvent(cmd);
      }
   }

   // 7.
   if ( u )
      u->DecRef();

   // the toolkit's own handling (focus on GTK) goes on
   if ( id == WXLOWIN_MENU_MOUSEMOVE )
      event.Skip();
}

// ----------------------------------------------------------------------------
// search
// ----------------------------------------------------------------------------

bool wxLayoutWindow::Find(const wxString& text, wxPoint *cpos, const char * /* configPath */)
{
   // Remembered even if nothing is found, so that FindAgain can repeat it. An empty text ends
   // here, which is also what happens to FindAgain before any search.
   m_FindString = text;
   if ( m_FindString.empty() )
      return false;

   const wxPoint f = m_llist->FindText(text, cpos ? *cpos : wxPoint(0, 0));
   if ( f.y == -1 )
      return false;

   // The next search starts one column after this hit, not after its end, so overlapping hits are
   // found too. For "abc" at column 5 the selection runs from 5 to 8 and the next search starts at
   // 6.
   if ( cpos )
      *cpos = wxPoint(f.x + 1, f.y);
   m_llist->MoveCursorTo(f);
   m_llist->StartSelection(f);
   m_llist->EndSelection(wxPoint(f.x + CoordType(text.length()), f.y));
   m_Selecting = false;
   ScrollToCursor();
   RequestUpdate();
   // Moves the cursor off the start of the hit, because FindAgain searches from the cursor and
   // would find the same place again.
   m_llist->MoveCursorHorizontally(1);
   return true;
}

bool wxLayoutWindow::FindAgain()
{
   wxPoint cpos = m_llist->GetCursorPos();
   return Find(m_FindString, &cpos, "MsgViewFindString");
}

bool wxLayoutWindow::AskAndFind()
{
   wxString text;
   if ( !ZInputBox(&text, _("Find text"), _("   Find:"), this, "MsgViewFindString") ||
        text.empty() )
      return false;
   // A null position makes a new search start at the top of the text; only FindAgain goes on from
   // the cursor.
   return Find(text, nullptr, "MsgViewFindString");
}

// ----------------------------------------------------------------------------
// clipboard
// ----------------------------------------------------------------------------

bool wxLayoutWindow::Copy(bool invalidate, bool privateFormat, bool primary)
{
   // A selection still being made has to be ended before its text can be taken.
   if ( m_Selecting )
   {
      m_llist->EndSelection();
      m_Selecting = false;
   }

   // Filled by the list even if the private format is not wanted, so each path below must either
   // hand it to the composite object or delete it.
   wxLayoutDataObject *wldo = new wxLayoutDataObject;
   wxLayoutList *llist = m_llist->GetSelectionAsDataObject(wldo, invalidate);
   if ( !llist )
   {
      delete wldo;
      return false;
   }

   wxString text = wxLayoutExportText(llist, WXLO_EXPORT_CRLF);
   delete llist;

   // the last line end is not part of what was meant
   const size_t len = text.length();
   // Takes off one line end at most: "one\\r\\ntwo\\r\\n" becomes "one\\r\\ntwo".
   if ( len > 2 && text[len - 2] == '\r' )
      text.RemoveLast(2);
   else if ( len > 1 && text[len - 1] == '\n' )
      text.RemoveLast(1);

   // This is a mode of the one clipboard object the whole program shares, so it is switched back
   // at the end, even if opening fails.
   wxTheClipboard->UsePrimarySelection(primary);
   bool ok = false;
   if ( wxTheClipboard->Open() )
   {
      wxDataObjectComposite *data = new wxDataObjectComposite;
      data->Add(new wxTextDataObject(text), true);
      if ( privateFormat )
         data->Add(wldo);
      else
         delete wldo;
      // The clipboard takes over the composite object together with its parts, so nothing is
      // deleted here afterwards.
      ok = wxTheClipboard->SetData(data);
      wxTheClipboard->Close();
   }
   else
   {
      delete wldo;
   }
   wxTheClipboard->UsePrimarySelection(false);
   return ok;
}

bool wxLayoutWindow::Cut(bool privateFormat, bool primary)
{
   // The text is deleted only once it is on the clipboard; a failed copy leaves it in place.
   if ( !Copy(false, privateFormat, primary) )
      return false;
   m_llist->DeleteSelection();
   SetDirty();
   return true;
}

bool wxLayoutWindow::InsertFromClipboard(bool privateFormat)
{
   if ( !wxTheClipboard->Open() )
      return false;

   wxLayoutDataObject wldo;
   // The private format is tried first because it goes back in through the list's own Read();
   // plain text is what remains if it is not wanted, not there or cannot be fetched.
   if ( privateFormat && wxTheClipboard->IsSupported(wldo.GetFormat()) &&
        wxTheClipboard->GetData(wldo) )
   {
      wxTheClipboard->Close();
      wxString data = wldo.GetLayoutData();
      m_llist->Read(data);
      SetDirty();
      RequestUpdate();
      return true;
   }

   wxTextDataObject text;
   if ( wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(text) )
   {
      // The data is already in our object, so the clipboard is closed before the list is changed;
      // no path may leave it open.
      wxTheClipboard->Close();
      wxLayoutImportText(m_llist, text.GetText());
      SetDirty();
      RequestUpdate();
      return true;
   }
   wxTheClipboard->Close();
   return false;
}

bool wxLayoutWindow::Paste(bool privateFormat, bool primary)
{
   // The switch is made around the call because InsertFromClipboard returns from several places;
   // this way the shared clipboard is set back after each of them.
   wxTheClipboard->UsePrimarySelection(primary);
   const bool ok = InsertFromClipboard(privateFormat);
   wxTheClipboard->UsePrimarySelection(false);
   return ok;
}
