// The plain-text viewer: the message in a read-only rich text control, links
// and other items as pieces of text that answer the mouse.
#ifndef VIEWERS_TEXTVIEWER_H
#define VIEWERS_TEXTVIEWER_H

#include "gui/msgview/MessageViewer.h"

#include <wx/dialog.h>
#include <wx/html/htmprint.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <vector>

class TextViewer;

class TextViewerWindow : public wxTextCtrl
{
public:
   TextViewerWindow(TextViewer *viewer, wxWindow *parent);
   ~TextViewerWindow() override;

   /// Empties the text, the default style and the items.
   void Clear() override;
   /// Appends the text as an item in that colour (none when invalid).
   void InsertClickable(const wxString& text, ClickableInfo *ci, const wxColour& col);
   /// Every append to the control goes through here.
   void Append(const wxString& text);

   /// The viewer is gone; the window may outlive it a little.
   void DetachViewer() { m_viewer = nullptr; }

   /// The character under the point, false beside the text.
   bool CharAt(const wxPoint& pt, long *pos) const;

   /// How many appends reached the control since the last clear (tests).
   unsigned long GetAppendCount() const { return m_appends; }
   size_t GetClickableCount() const { return m_ranges.size(); }

private:
   struct Range
   {
      long start;
      long len;
      ClickableInfo *ci;
   };

   void OnMouseEvent(wxMouseEvent& event);
   bool ProcessMouse(wxMouseEvent& event, long pos);
   void DeleteRanges();

   TextViewer *m_viewer;
   std::vector<Range> m_ranges;
   unsigned long m_appends;
};

/// HTML printing of a text control's plain text.
class wxTextEasyPrinting : public wxHtmlEasyPrinting
{
public:
   wxTextEasyPrinting(const wxString& name, wxWindow *win);

   bool PrintTextCtrl(const wxTextCtrl *ctrl);
   bool PreviewTextCtrl(const wxTextCtrl *ctrl);

   /// The control's text as monospaced HTML.
   static wxString ControlToHtml(const wxTextCtrl *ctrl);
};

/// The face picture, shown in a small window when clicked.
class ClickableFace : public ClickableInfo
{
public:
   ClickableFace(MessageView *msgView, const wxBitmap& face)
      : ClickableInfo(msgView), m_face(face) { }

   wxString GetLabel() const override;
   void OnLeftClick(const wxPoint& pt) const override;
   void OnRightClick(const wxPoint&) const override { }
   void OnDoubleClick(const wxPoint&) const override { }

   class FaceWindow : public wxDialog
   {
   public:
      FaceWindow(wxWindow *parent, const wxPoint& pt, const wxBitmap& face);

   private:
      void OnPaint(wxPaintEvent& event);

      wxBitmap m_face;
   };

private:
   wxBitmap m_face;
};

class TextViewer : public MessageViewer
{
public:
   TextViewer();
   ~TextViewer() override;

   void Create(MessageView *msgView, wxWindow *parent) override;
   void Clear() override;
   void Update() override;
   void UpdateOptions() override { }
   wxWindow *GetWindow() const override;

   bool Find(const wxString& text) override;
   bool FindAgain() override;
   void SelectAll() override;
   wxString GetSelection() const override;
   void Copy() override;
   bool Print() override;
   void PrintPreview() override;

   void StartHeaders() override { }
   void ShowRawHeaders(const wxString& header) override;
   void ShowHeaderName(const wxString& name) override;
   void ShowHeaderValue(const wxString& value, wxFontEncoding encoding) override;
   void ShowHeaderURL(const wxString& text, const wxString& url) override
      { InsertURL(text, url); }
   void EndHeader() override;
   void ShowXFace(const wxBitmap& face) override;
   void EndHeaders() override { }

   void StartBody() override { }
   void StartPart() override;
   void InsertClickable(const wxBitmap& icon, ClickableInfo *ci, const wxColour& col) override;
   void InsertAttachment(const wxBitmap& icon, ClickableInfo *ci) override;
   void InsertImage(const wxImage&, ClickableInfo *ci) override { delete ci; }
   void InsertRawContents(const wxString&) override { }
   void InsertText(const wxString& text, const wxTextAttr& style) override;
   void InsertURL(const wxString& text, const wxString& url) override;
   void EndPart() override { Flush(); }
   void EndBody() override;

   bool LineDown() override;
   bool LineUp() override;
   bool PageDown() override;
   bool PageUp() override;

   bool CanInlineImages() const override { return false; }
   bool CanProcess(const wxString&) const override { return false; }

   /// The view the viewer serves (for its window's clicks).
   MessageView *GetMessageView() const { return m_msgView; }
   /// Whether drawing is held back for a fill (tests).
   bool IsFrozenForFill() const { return m_frozen; }

private:
   void Flush();
   void PreparePrinting();

   wxWeakRef<TextViewerWindow> m_window;
   long m_findPos;
   wxString m_findText;
   wxString m_pending;
   wxTextEasyPrinting *m_printing;
   bool m_frozen;
};

/// Gives the built-in "TextViewer" entry its code.
void ZM_RegisterBuiltinViewers();

#endif // VIEWERS_TEXTVIEWER_H
