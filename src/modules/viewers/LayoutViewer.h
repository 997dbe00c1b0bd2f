// The rich text viewer: the message as a layout list in a read-only layout
// window; links, attachments and pictures are objects whose user data holds
// their item.
#ifndef VIEWERS_LAYOUTVIEWER_H
#define VIEWERS_LAYOUTVIEWER_H

#include "gui/layout/wxlwindow.h"
#include "gui/msgview/MessageViewer.h"

#include <wx/weakref.h>

class LayoutViewer;

/// An object's item, owned and deleted with the last object that holds it.
class LayoutUserData : public wxLayoutObject::UserData
{
public:
   explicit LayoutUserData(ClickableInfo *ci);

   ClickableInfo *GetClickable() const { return m_ci; }

protected:
   ~LayoutUserData() override;

private:
   ClickableInfo *m_ci;
};

class LayoutViewerWindow : public wxLayoutWindow
{
public:
   LayoutViewerWindow(LayoutViewer *viewer, wxWindow *parent);

   /// The viewer is gone; the window may outlive it a little.
   void DetachViewer() { m_viewer = nullptr; }

private:
   void OnMouseCommand(wxCommandEvent& event);

   LayoutViewer *m_viewer;
};

class LayoutViewer : public MessageViewer
{
public:
   LayoutViewer() { }
   ~LayoutViewer() override;

   void Create(MessageView *msgView, wxWindow *parent) override;
   void Clear() override;
   void Update() override;
   void UpdateOptions() override;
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

   void StartBody() override;
   void StartPart() override;
   void InsertClickable(const wxBitmap& icon, ClickableInfo *ci, const wxColour& col) override;
   void InsertAttachment(const wxBitmap& icon, ClickableInfo *ci) override;
   void InsertImage(const wxImage& image, ClickableInfo *ci) override;
   void InsertRawContents(const wxString&) override { }
   void InsertText(const wxString& text, const wxTextAttr& style) override;
   void InsertURL(const wxString& text, const wxString& url) override;
   void EndPart() override { }
   void EndBody() override;

   bool LineDown() override;
   bool LineUp() override;
   bool PageDown() override;
   bool PageUp() override;

   bool CanInlineImages() const override { return true; }
   bool CanProcess(const wxString&) const override { return false; }

   MessageView *GetMessageView() const { return m_msgView; }
   LayoutViewerWindow *GetLayoutWindow() const { return m_window.get(); }

private:
   wxLayoutList *List() const { return m_window->GetLayoutList(); }
   /// A colour change; the text colour of the options when col is not set.
   void SetTextColour(const wxColour& col);
   /// "ViewWrapMargin" of the view's profile.
   long GetWrapMargin() const;
   bool ScrollByKey(int key);

   wxWeakRef<LayoutViewerWindow> m_window;
};

/// Gives the built-in "LayoutViewer" entry its code.
void ZM_RegisterLayoutViewer();

#endif // VIEWERS_LAYOUTVIEWER_H
