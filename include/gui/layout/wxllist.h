// The rich-text document of the layout engine: objects (text runs, icons, style
// commands), lines of objects and the list of lines with its cursor, selection,
// styles and font cache. Everything measures and draws on a wxDC.
#ifndef GUI_WXLLIST_H
#define GUI_WXLLIST_H

#include "ZObject.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>

class wxCaret;
class wxDC;
class wxLayoutDataObject;
class wxLayoutLine;
class wxLayoutList;

typedef int32_t CoordType;

enum wxLayoutObjectType
{
   WXLO_TYPE_INVALID = 0,
   WXLO_TYPE_TEXT,
   WXLO_TYPE_CMD,
   WXLO_TYPE_ICON
};

/// True for a weight the toolkit draws bold (fonts report 700, not the old 92).
inline bool wxLayoutIsBold(int weight) { return weight >= wxFONTWEIGHT_SEMIBOLD; }

// ----------------------------------------------------------------------------
// style information
// ----------------------------------------------------------------------------

/// A style: -1 (or a colour not set) leaves that value as it was. The font
/// part is valid only for a style built from a font. Family, style and weight
/// hold the toolkit's values (wxFONTFAMILY_*, wxFONTSTYLE_*, wxFONTWEIGHT_*).
class wxLayoutStyleInfo : public wxFont
{
public:
   wxLayoutStyleInfo(int family = -1, int size = -1, int style = -1, int weight = -1,
                     int underline = -1, const wxColour *fg = nullptr,
                     const wxColour *bg = nullptr, int encoding = -1);
   wxLayoutStyleInfo(const wxFont& font, const wxColour *fg = nullptr,
                     const wxColour *bg = nullptr);

   /// Takes every value the other style sets.
   void Merge(const wxLayoutStyleInfo& other);
   void SetColours(const wxColour *fg, const wxColour *bg);

   /// Same values, colours and font part.
   bool IsSameAs(const wxLayoutStyleInfo& other) const;

   int m_Size, m_Family, m_Style, m_Weight, m_Underline, m_Encoding;
   wxColour m_Background, m_Foreground;
   int m_HasForeground, m_HasBackground;
};

/// One font per distinct style request, kept for the life of its list.
class wxLayoutFontCache
{
public:
   wxFont GetFont(int family, int size, int style, int weight, int underline, int encoding);
   wxFont GetFont(const wxLayoutStyleInfo& si)
   {
      return GetFont(si.m_Family, si.m_Size, si.m_Style, si.m_Weight, si.m_Underline,
                     si.m_Encoding);
   }

   size_t GetCount() const { return m_fonts.size(); }

private:
   std::map<std::array<int, 6>, wxFont> m_fonts;
};

// ----------------------------------------------------------------------------
// objects
// ----------------------------------------------------------------------------

class wxLayoutObject : public ZObject
{
public:
   /// Data a user of the engine attaches to objects; counted, 1 when created.
   class UserData
   {
   public:
      UserData() : m_refcount(1) { }
      void IncRef() { m_refcount++; }
      void DecRef() { if ( --m_refcount == 0 ) delete this; }
      void SetLabel(const wxString& label) { m_label = label; }
      const wxString& GetLabel() const { return m_label; }

   protected:
      virtual ~UserData();

   private:
      int m_refcount;
      wxString m_label;
   };

   wxLayoutObject() : m_UserData(nullptr) { }
   ~wxLayoutObject() override;

   virtual wxLayoutObjectType GetType() const { return WXLO_TYPE_INVALID; }
   virtual void Layout(wxDC& dc, wxLayoutList *llist) = 0;
   virtual void Draw(wxDC& /* dc */, const wxPoint& /* coords */, wxLayoutList * /* llist */,
                     CoordType /* begin */ = -1, CoordType /* end */ = -1) { }
   virtual wxPoint GetSize(CoordType *top, CoordType *bottom) const;
   virtual CoordType GetWidth() const { return 0; }
   virtual CoordType GetLength() const { return 1; }
   virtual CoordType GetOffsetScreen(wxDC& /* dc */, CoordType /* xpos */) const { return 0; }
   virtual wxLayoutObject *Copy() = 0;
   virtual void Write(wxString& ostr) = 0;

   /// Reads one clipboard record from the front of the text and removes it; a
   /// new object, or null (unknown record, icon not ours or unreadable).
   static wxLayoutObject *Read(wxString& istr);

   void SetUserData(UserData *data);
   /// One reference more, for the caller to release; null when none.
   UserData *GetUserData() const;

protected:
   void CopyUserDataTo(wxLayoutObject *obj) const { obj->SetUserData(m_UserData); }

   UserData *m_UserData;
};

class wxLayoutObjectText : public wxLayoutObject
{
public:
   explicit wxLayoutObjectText(const wxString& text = wxString());

   wxLayoutObjectType GetType() const override { return WXLO_TYPE_TEXT; }
   void Layout(wxDC& dc, wxLayoutList *llist) override;
   void Draw(wxDC& dc, const wxPoint& coords, wxLayoutList *llist,
             CoordType begin = -1, CoordType end = -1) override;
   wxPoint GetSize(CoordType *top, CoordType *bottom) const override;
   CoordType GetWidth() const override { return m_Width; }
   CoordType GetLength() const override { return CoordType(m_Text.length()); }
   CoordType GetOffsetScreen(wxDC& dc, CoordType xpos) const override;
   wxLayoutObject *Copy() override;
   void Write(wxString& ostr) override;

   wxString& GetText() { return m_Text; }
   const wxString& GetText() const { return m_Text; }
   void SetText(const wxString& text) { m_Text = text; }

private:
   wxString m_Text;
   CoordType m_Width, m_Height, m_Top, m_Bottom;
};

class wxLayoutObjectIcon : public wxLayoutObject
{
public:
   explicit wxLayoutObjectIcon(const wxBitmap& icon);
   /// Takes the bitmap (may be null).
   explicit wxLayoutObjectIcon(wxBitmap *icon = nullptr);
   ~wxLayoutObjectIcon() override;

   wxLayoutObjectType GetType() const override { return WXLO_TYPE_ICON; }
   void Layout(wxDC& /* dc */, wxLayoutList * /* llist */) override { }
   void Draw(wxDC& dc, const wxPoint& coords, wxLayoutList *llist,
             CoordType begin = -1, CoordType end = -1) override;
   wxPoint GetSize(CoordType *top, CoordType *bottom) const override;
   CoordType GetWidth() const override;
   wxLayoutObject *Copy() override;
   void Write(wxString& ostr) override;

   const wxBitmap *GetBitmap() const { return m_Icon; }

private:
   wxBitmap *m_Icon;
};

class wxLayoutObjectCmd : public wxLayoutObject
{
public:
   wxLayoutObjectCmd(int family = -1, int size = -1, int style = -1, int weight = -1,
                     int underline = -1, const wxColour *fg = nullptr,
                     const wxColour *bg = nullptr, int encoding = -1);
   explicit wxLayoutObjectCmd(const wxLayoutStyleInfo& si);
   explicit wxLayoutObjectCmd(const wxFont& font);
   ~wxLayoutObjectCmd() override;

   wxLayoutObjectType GetType() const override { return WXLO_TYPE_CMD; }
   void Layout(wxDC& dc, wxLayoutList *llist) override;
   void Draw(wxDC& dc, const wxPoint& coords, wxLayoutList *llist,
             CoordType begin = -1, CoordType end = -1) override;
   wxLayoutObject *Copy() override;
   void Write(wxString& ostr) override;

   wxLayoutStyleInfo *GetStyle() const { return m_StyleInfo; }

private:
   wxLayoutStyleInfo *m_StyleInfo;
};

typedef std::list<wxLayoutObject *> wxLayoutObjectList;

// ----------------------------------------------------------------------------
// lines
// ----------------------------------------------------------------------------

class wxLayoutLine
{
public:
   wxLayoutLine(wxLayoutLine *prev, wxLayoutList *llist);
   ~wxLayoutLine();

   /// Unlinks and deletes this line; returns the one that followed it.
   wxLayoutLine *DeleteLine(bool update, wxLayoutList *llist);

   void Append(wxLayoutObject *obj);
   void Prepend(wxLayoutObject *obj);
   bool Insert(CoordType xpos, wxLayoutObject *obj);
   bool Insert(CoordType xpos, const wxString& text);
   /// The count of positions that were not in this line.
   CoordType Delete(CoordType xpos, CoordType npos);
   bool DeleteWord(CoordType xpos);
   wxLayoutLine *Break(CoordType xpos, wxLayoutList *llist);
   void MergeNextLine(wxLayoutList *llist);
   bool Wrap(CoordType wrapmargin, wxLayoutList *llist);

   wxLayoutObjectList::iterator FindObject(CoordType xpos, CoordType *offset);
   wxLayoutObjectList::iterator FindObjectScreen(wxDC& dc, wxLayoutList *llist,
                                                 CoordType xpos, CoordType *cxpos,
                                                 bool *found = nullptr);
   CoordType FindText(const wxString& needle, CoordType xpos = 0) const;

   void Layout(wxDC& dc, wxLayoutList *llist, wxPoint *cursorPos = nullptr,
               wxPoint *cursorSize = nullptr, wxLayoutStyleInfo *cursorStyle = nullptr,
               CoordType cx = 0);
   void Draw(wxDC& dc, wxLayoutList *llist, const wxPoint& offset = wxPoint(0, 0));
   void Copy(wxLayoutList *llist, CoordType from = 0, CoordType to = -1);

   wxPoint RecalculatePosition(wxLayoutList *llist);
   /// Marks the line for measuring; lines after it are only moved when its
   /// height changes.
   void MarkDirty(CoordType xpos = -1);
   void ReNumber();

   wxLayoutLine *GetNextLine() const { return m_Next; }
   wxLayoutLine *GetPreviousLine() const { return m_Previous; }
   CoordType GetLineNumber() const { return m_LineNumber; }
   CoordType GetLength() const { return m_Length; }
   CoordType GetWidth() const { return m_Width; }
   CoordType GetHeight() const { return m_Height; }
   const wxPoint& GetPosition() const { return m_Position; }
   bool IsDirty() const { return m_Dirty; }
   /// Placed with a height guessed from its fonts and icons, not yet measured.
   bool IsEstimated() const { return m_Estimated; }
   const wxLayoutStyleInfo& GetStyleInfo() const { return m_StyleInfo; }
   const wxLayoutObjectList& GetObjects() const { return m_ObjectList; }
   /// The text runs of the line joined, without its styles and icons.
   wxString GetPlainText() const;
   wxLayoutObjectList::iterator begin() { return m_ObjectList.begin(); }
   wxLayoutObjectList::iterator end() { return m_ObjectList.end(); }

private:
   friend class wxLayoutList;

   void SetDirtyFlag();
   /// Places the line and guesses its height without measuring its text.
   void Estimate(wxDC& dc, wxLayoutList *llist);
   void EraseObject(wxLayoutObjectList::iterator& i);

   CoordType m_LineNumber;
   CoordType m_Length;
   CoordType m_Height, m_Width, m_BaseLine;
   wxPoint m_Position;
   wxLayoutObjectList m_ObjectList;
   bool m_Dirty;
   CoordType m_updateLeft;
   wxLayoutLine *m_Previous, *m_Next;
   wxLayoutStyleInfo m_StyleInfo;
   // what follows is ours: the owner, and the style in effect at the line's end
   // as the last measure left it, so that a later line can be measured alone
   wxLayoutList *m_List;
   wxLayoutStyleInfo m_EndStyle;
   bool m_Estimated;
};

// ----------------------------------------------------------------------------
// the list
// ----------------------------------------------------------------------------

class wxLayoutList
{
public:
   wxLayoutList();
   ~wxLayoutList();

   void Clear(int family = wxFONTFAMILY_ROMAN, int size = 12, int style = wxFONTSTYLE_NORMAL,
              int weight = wxFONTWEIGHT_NORMAL, int underline = 0,
              const wxColour *fg = nullptr, const wxColour *bg = nullptr, int encoding = 0);
   void Clear(const wxFont& font, const wxColour *fg = nullptr, const wxColour *bg = nullptr);
   void Empty();

   wxLayoutLine *GetFirstLine() const;
   wxLayoutLine *GetLine(CoordType index) const;
   CoordType GetNumberOfLines() const { return m_numLines; }
   wxPoint GetCursorPos() const { return m_CursorPos; }
   wxPoint GetCursorScreenPos() const { return m_CursorScreenPos; }
   wxPoint GetCursorSize() const { return m_CursorSize; }
   wxLayoutLine *GetCursorLine() const { return m_CursorLine; }
   const wxLayoutStyleInfo& GetDefaultStyleInfo() const { return m_DefaultStyleInfo; }
   wxLayoutStyleInfo& GetDefaultStyleInfo() { return m_DefaultStyleInfo; }
   const wxLayoutStyleInfo& GetStyleInfo() const { return m_CurrentStyleInfo; }
   const wxLayoutStyleInfo& GetCursorStyleInfo() const { return m_CursorStyleInfo; }
   wxLayoutFontCache& GetFontCache() { return m_FontCache; }
   wxPoint GetSize() const;
   void SetCaret(wxCaret *caret) { m_caret = caret; }
   void SetAutoFormatting(bool on) { m_AutoFormat = on; }
   void ForceTotalLayout(bool force = true) { m_ReLayoutAll = force; }
   /// Whether some line waits to be measured or moved.
   bool NeedsLayout() const { return m_ReLayoutAll || m_FirstDirty || m_numDirty != 0; }

   // editing at the cursor
   bool Insert(const wxString& text);
   bool Insert(wxLayoutObject *obj);
   bool LineBreak();
   bool WrapLine(CoordType margin);
   bool WrapAll(CoordType margin);
   bool Delete(CoordType npos);
   bool DeleteWord();
   bool DeleteToEndOfLine();
   bool DeleteToBeginOfLine();
   CoordType DeleteLines(CoordType n);
   void Read(wxString& istr);

   // cursor
   bool MoveCursorTo(const wxPoint& pos);
   bool MoveCursorVertically(int n);
   bool MoveCursorHorizontally(int n);
   bool MoveCursorWord(int n, bool untilNext = true);
   bool MoveCursorToBeginOfLine();
   bool MoveCursorToEndOfLine();
   void MoveCursorToEnd();

   // styles
   bool SetFont(const wxFont& font);
   void SetFontAttributes(int family = -1, int size = -1, int style = -1, int weight = -1,
                          int underline = -1, const wxColour *fg = nullptr,
                          const wxColour *bg = nullptr, int encoding = 0);
   void SetFont(int family, int size, int style, int weight, int underline,
                const char *fg, const char *bg, int encoding = 0);
   void SetFontFamily(int family) { SetFontAttributes(family); }
   void SetFontSize(int size) { SetFontAttributes(-1, size); }
   void SetFontStyle(int style) { SetFontAttributes(-1, -1, style); }
   void SetFontWeight(int weight) { SetFontAttributes(-1, -1, -1, weight); }
   void SetFontUnderline(bool u) { SetFontAttributes(-1, -1, -1, -1, u ? 1 : 0); }
   void SetFontEncoding(int enc) { SetFontAttributes(-1, -1, -1, -1, -1, nullptr, nullptr, enc); }
   void SetFontColour(const wxColour *fg, const wxColour *bg = nullptr)
      { SetFontAttributes(-1, -1, -1, -1, -1, fg, bg); }
   void FontLarger() { SetFontSize(m_CurrentStyleInfo.m_Size * 12 / 10); }
   void FontSmaller() { SetFontSize(m_CurrentStyleInfo.m_Size * 10 / 12); }
   void ToggleUnderline() { SetFontUnderline(!IsFontUnderlined()); }
   void ToggleBold();
   void ToggleItalic();
   bool IsFontUnderlined() const { return m_CursorStyleInfo.m_Underline > 0; }
   bool IsFontBold() const { return wxLayoutIsBold(m_CursorStyleInfo.m_Weight); }
   bool IsFontItalic() const { return m_CursorStyleInfo.m_Style == wxFONTSTYLE_ITALIC; }

   void ApplyStyle(const wxLayoutStyleInfo& si, wxDC& dc);
   void StartHighlighting(wxDC& dc);
   void EndHighlighting(wxDC& dc);

   // selection
   void StartSelection(const wxPoint& cpos = wxPoint(-1, -1), const wxPoint& spos = wxPoint(-1, -1));
   void ContinueSelection(const wxPoint& cpos = wxPoint(-1, -1), const wxPoint& spos = wxPoint(-1, -1));
   void EndSelection(const wxPoint& cpos = wxPoint(-1, -1), const wxPoint& spos = wxPoint(-1, -1));
   bool DiscardSelection();
   bool HasSelection() const { return m_Selection.m_valid || m_Selection.m_selecting; }
   /// 0 not, 1 wholly, -1 partly selected (from..to set).
   int IsSelected(const wxLayoutLine *line, CoordType *from, CoordType *to) const;
   void DeleteSelection();
   wxLayoutList *GetSelectionAsDataObject(wxLayoutDataObject *obj = nullptr, bool invalidate = true);
   wxLayoutList *Copy(const wxPoint& from = wxPoint(0, 0), const wxPoint& to = wxPoint(-1, -1));
   wxPoint GetSelectionStart() const { return m_Selection.m_CursorA; }
   wxPoint GetSelectionEnd() const { return m_Selection.m_CursorB; }

   // layout and drawing
   /// Measures what changed. Lines that start at or below bottom, other than
   /// the cursor's, are only placed, with an estimated height, and measured
   /// when they are drawn or hit; -1 measures every line.
   void Layout(wxDC& dc, CoordType bottom = -1, bool forceAll = false,
               wxPoint *cpos = nullptr, wxPoint *csize = nullptr);
   /// Measures the lines between top and bottom that were only placed, as a
   /// drawing does; true when that moved the lines below bottom.
   bool MeasureArea(wxDC& dc, CoordType top, CoordType bottom);
   void Draw(wxDC& dc, const wxPoint& offset = wxPoint(0, 0), CoordType top = -1,
             CoordType bottom = -1, bool clipStrictly = false);
   void DrawCursor(wxDC& dc, bool active = true, const wxPoint& translate = wxPoint(0, 0));
   wxPoint GetScreenPos(wxDC& dc, const wxPoint& cpos, wxPoint *csize = nullptr);
   wxLayoutObject *FindObjectScreen(wxDC& dc, const wxPoint& pos, wxPoint *cursorPos = nullptr,
                                    bool *found = nullptr);
   wxPoint FindText(const wxString& needle, const wxPoint& start = wxPoint(0, 0)) const;

   /// Called with every line measured (tests and benchmarks count them).
   void SetMeasureHook(std::function<void(const wxLayoutLine *)> hook) { m_measureHook = hook; }

private:
   friend class wxLayoutLine;

   void InternalClear();
   /// Gives dc and the current style the whole of a style.
   void SetStyle(const wxLayoutStyleInfo& si, wxDC& dc);
   void LineDirty(wxLayoutLine *line);
   void LineGone(wxLayoutLine *line);
   void SyncCursorLine();
   /// The first line ending below top (the first line for -1).
   wxLayoutLine *FirstShown(CoordType top) const;
   /// Measures the estimated lines between top and bottom; false when none.
   bool MeasureShown(wxDC& dc, CoordType top, CoordType bottom);
   /// The height and descent of a text in the current style, for estimates.
   void TextExtentEstimate(wxDC& dc, CoordType *height, CoordType *descent);

   wxLayoutLine *m_FirstLine;
   CoordType m_numLines;
   bool m_AutoFormat;
   bool m_ReLayoutAll;
   wxPoint m_CursorPos;
   wxPoint m_CursorScreenPos;
   wxLayoutLine *m_CursorLine;
   wxPoint m_CursorSize;
   wxCaret *m_caret;

   struct Selection
   {
      bool m_selecting = false, m_valid = false;
      wxPoint m_CursorA, m_CursorB, m_ScreenA, m_ScreenB;
   } m_Selection;

   wxLayoutFontCache m_FontCache;
   wxLayoutStyleInfo m_DefaultStyleInfo;
   wxLayoutStyleInfo m_CurrentStyleInfo;
   wxLayoutStyleInfo m_CursorStyleInfo;

   // incremental layout: the first line to measure or move, and how many lines
   // wait to be measured
   wxLayoutLine *m_FirstDirty;
   CoordType m_numDirty;
   // lines placed but not measured, and the text extent last guessed for them
   CoordType m_numEstimated;
   CoordType m_estHeight, m_estDescent;
   wxLayoutStyleInfo m_estStyle;
   // set while many lines are made at once, which are numbered afterwards
   bool m_deferRenumber;
   // the first line the last drawing showed: a drawing of a part of a long
   // text starts looking near it, not at the first line
   wxLayoutLine *m_drawHint;
   std::function<void(const wxLayoutLine *)> m_measureHook;
};

#endif // GUI_WXLLIST_H
