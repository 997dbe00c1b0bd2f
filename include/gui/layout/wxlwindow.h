// The scrolled window that shows and edits one layout list: drawing through a
// reused off-screen bitmap at idle time, the caret, keys, mouse selection, a
// small format menu, status fields, search and the clipboard.
#ifndef GUI_WXLWINDOW_H
#define GUI_WXLWINDOW_H

#include "gui/layout/wxllist.h"

#include <wx/scrolwin.h>

class wxMenu;
class wxStatusBar;

/// Ids of the format menu, and those under which mouse actions on objects
/// are reported as menu commands (the layout object is the client data).
enum
{
   WXLOWIN_MENU_LARGER = 12000,
   WXLOWIN_MENU_SMALLER,
   WXLOWIN_MENU_UNDERLINE,
   WXLOWIN_MENU_BOLD,
   WXLOWIN_MENU_ITALICS,
   WXLOWIN_MENU_ROMAN,
   WXLOWIN_MENU_TYPEWRITER,
   WXLOWIN_MENU_SANSSERIF,
   WXLOWIN_MENU_RCLICK,
   WXLOWIN_MENU_DBLCLICK,
   WXLOWIN_MENU_MDOWN,
   WXLOWIN_MENU_LDOWN,
   WXLOWIN_MENU_LUP,
   WXLOWIN_MENU_MOUSEMOVE,
   WXLOWIN_MENU_FIRST = WXLOWIN_MENU_LARGER,
   WXLOWIN_MENU_LAST = WXLOWIN_MENU_MOUSEMOVE
};

class wxLayoutWindow : public wxScrolledWindow
{
public:
   explicit wxLayoutWindow(wxWindow *parent);
   ~wxLayoutWindow() override;

   void Clear(const wxFont& font, const wxColour *fg = nullptr, const wxColour *bg = nullptr,
              bool noUpdate = false);
   void Clear(int family = wxFONTFAMILY_ROMAN, int size = 12, int style = wxFONTSTYLE_NORMAL,
              int weight = wxFONTWEIGHT_NORMAL, int underline = 0,
              const wxColour *fg = nullptr, const wxColour *bg = nullptr,
              bool noUpdate = false);

   wxLayoutList *GetLayoutList() { return m_llist; }

   void SetWrapMargin(CoordType n) { m_WrapMargin = n; }
   CoordType GetWrapMargin() const { return m_WrapMargin; }
   void SetAutoWrap(bool on) { m_DoWordWrap = on; }
   void SetEditable(bool on) { m_Editable = on; m_CursorVisibility = on ? 1 : 0; }
   bool IsEditable() const { return m_Editable; }
   /// -1 undecided, 0 hidden, 1 shown; returns the previous value.
   int SetCursorVisibility(int visibility);
   int GetCursorVisibility() const { return m_CursorVisibility; }
   void SetSendEvents(bool on) { m_doSendEvents = on; }
   /// Fields -1 when not used.
   void SetStatusBar(wxStatusBar *bar, int labelField = -1, int cursorField = -1);

   void SetModified(bool on = true) { m_Modified = on; }
   bool IsModified() const { return m_Modified; }
   void SetDirty() { m_Dirty = true; m_Modified = true; m_redrawAll = true; }
   bool IsDirty() const { return m_Dirty; }
   void ResetDirty() { m_Dirty = false; }
   /// Takes the bitmap, tiled behind the text.
   void SetBackgroundBitmap(wxBitmap *bitmap = nullptr);

   /// The whole visible area is drawn at the next idle time.
   void RequestUpdate(const wxRect * /* area */ = nullptr)
      { m_updateRequested = true; m_redrawAll = true; }
   /// What the owner redraws through the toolkit is drawn again as a whole.
   void Refresh(bool eraseBackground = true, const wxRect *rect = nullptr) override;
   bool IsUpdateRequested() const { return m_updateRequested; }

   void DoLayout(bool forceAll = false);
   void ScrollToCursor();
   void DoPaint();
   // the line at the caret for the accessibility layer
   void TellAccessible();

   /// Searches from cpos (the start without it) and selects the match; cpos
   /// moves past the match's start.
   bool Find(const wxString& text, wxPoint *cpos = nullptr, const char *configPath = nullptr);
   bool FindAgain();
   /// Asks for the text (remembered under "MsgViewFindString") and searches.
   bool AskAndFind();
   const wxString& GetFindString() const { return m_FindString; }

   bool Copy(bool invalidate = true, bool privateFormat = false, bool primary = false);
   bool Cut(bool privateFormat = false, bool primary = false);
   bool Paste(bool privateFormat = false, bool primary = false);

   /// The last mouse position in window pixels.
   const wxPoint& GetClickPosition() const { return m_ClickPosition; }
   wxMenu *GetFormatMenu() const { return m_PopupMenu; }
   bool IsSelecting() const { return m_Selecting; }
   /// How many times the window was drawn (tests and benchmarks).
   unsigned long GetPaintCount() const { return m_paintCount; }
   /// How many rows of pixels the drawings so far drew afresh; the rest
   /// they moved within the bitmap (tests and benchmarks).
   unsigned long GetRowsDrawnCount() const { return m_rowsDrawn; }

protected:
   void OnChar(wxKeyEvent& event);
   void OnKeyDown(wxKeyEvent& event);
   void OnKeyUp(wxKeyEvent& event);
   void OnMouse(wxMouseEvent& event);
   void OnMenu(wxCommandEvent& event);
   void OnUpdateMenu(wxUpdateUIEvent& event);
   void OnPaint(wxPaintEvent& event);
   void OnIdle(wxIdleEvent& event);
   void OnSize(wxSizeEvent& event);
   void OnScroll(wxScrollWinEvent& event);
   void OnSetFocus(wxFocusEvent& event);
   void OnKillFocus(wxFocusEvent& event);

private:
   void MouseAction(int id, wxMouseEvent& event);
   /// A drawing at idle time that may reuse what the bitmap holds where only
   /// the view moved.
   void RequestDraw() { m_updateRequested = true; }
   /// Whether the bitmap shows the text as it is now, from another view start.
   bool CanReuseBitmap(int w, int h, int x0) const;
   /// Draws the lines between top and bottom (window pixels) into the bitmap.
   void DrawArea(wxDC& mdc, int x0, int y0, int w, int top, int bottom);
   void AfterClear(bool noUpdate);
   bool InsertFromClipboard(bool privateFormat);
   wxMenu *MakeFormatMenu();
   void UpdateMenuChecks();
   /// What a key does in the table; false when it is passed on.
   bool HandleKey(int keyCode, int unicode, bool ctrl, bool shift, bool alt);

   bool m_doSendEvents;
   bool m_HasFocus;
   bool m_HandCursor;
   wxMenu *m_PopupMenu;
   wxPoint m_ClickPosition;
   bool m_DoWordWrap;
   CoordType m_WrapMargin;
   bool m_hasHScrollbar, m_hasVScrollbar;
   int m_CursorVisibility;
   wxLayoutList *m_llist;
   bool m_Editable;
   bool m_Selecting;
   bool m_Dirty;
   bool m_Modified;
   wxBitmap *m_bitmap;
   wxStatusBar *m_StatusBar;
   int m_StatusFieldLabel, m_StatusFieldCursor;
   wxBitmap *m_BGbitmap;
   bool m_ReplaceSelection;
   wxString m_FindString;
   bool m_updateRequested;
   // ours: whether a label is in the label field, the last "Ln/Col" shown
   bool m_labelShown;
   wxPoint m_lastCursorReported;
   unsigned long m_paintCount;
   // what the bitmap holds: drawn at this view start and size, with this
   // selection; m_redrawAll when the text or its look changed since
   wxBitmap *m_spare;
   bool m_redrawAll;
   wxPoint m_drawnStart;
   wxSize m_drawnSize;
   bool m_drawnSelection;
   wxPoint m_drawnSelA, m_drawnSelB;
   unsigned long m_rowsDrawn;
};

#endif // GUI_WXLWINDOW_H
