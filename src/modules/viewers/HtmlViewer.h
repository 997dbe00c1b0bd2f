// The HTML viewer: the message as one HTML page in the toolkit's HTML window,
// pictures in the memory file system, links that answer the mouse, and
// nothing loaded from outside the message unless the settings allow it.
#ifndef VIEWERS_HTMLVIEWER_H
#define VIEWERS_HTMLVIEWER_H

#include "gui/msgview/MessageViewer.h"

#include <wx/arrstr.h>
#include <wx/html/htmlwin.h>
#include <wx/weakref.h>

#include <vector>

class HtmlViewer;
class wxHtmlEasyPrinting;

class HtmlViewerWindow : public wxHtmlWindow
{
public:
   HtmlViewerWindow(HtmlViewer *viewer, wxWindow *parent);
   ~HtmlViewerWindow() override;

   /// The item keeps the link target; the window owns it.
   void StoreClickable(ClickableInfo *ci, const wxString& target);
   /// The item of exactly that target, null for none.
   ClickableInfo *FindClickable(const wxString& target) const;
   /// Deletes the items and forgets their targets.
   void ClearClickables();

   void DetachViewer() { m_viewer = nullptr; }

   /// Whether the next pages may load anything at all (a page made only to
   /// be read as text loads nothing).
   void SetLoadNothing(bool nothing) { m_loadNothing = nothing; }

   /// The decision for one URL the page wants (tests).
   wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                    wxString *redirect) const override;

protected:
   void OnSetTitle(const wxString&) override { }
   void OnLinkClicked(const wxHtmlLinkInfo& link) override;
   void OnCellMouseHover(wxHtmlCell *cell, wxCoord x, wxCoord y) override;
   // the status text follows the items, not the raw link targets
   void SetHTMLStatusText(const wxString&) override { }

private:
   HtmlViewer *m_viewer;
   wxArrayString m_targets;                  // sorted
   std::vector<ClickableInfo *> m_items;     // at the positions of their targets
   bool m_loadNothing;
};

class HtmlViewer : public MessageViewer
{
public:
   HtmlViewer();
   ~HtmlViewer() override;

   void Create(MessageView *msgView, wxWindow *parent) override;
   void Clear() override;
   void Update() override { }
   void UpdateOptions() override { }
   wxWindow *GetWindow() const override;

   bool Find(const wxString&) override { return FindAgain(); }
   bool FindAgain() override;
   void SelectAll() override;
   wxString GetSelection() const override;
   void Copy() override;
   bool Print() override;
   void PrintPreview() override;

   void StartHeaders() override;
   void ShowRawHeaders(const wxString& header) override;
   void ShowHeaderName(const wxString& name) override;
   void ShowHeaderValue(const wxString& value, wxFontEncoding encoding) override;
   void ShowHeaderURL(const wxString& text, const wxString& url) override
      { InsertURL(text, url); }
   void EndHeader() override { m_htmlText += "</td></tr>"; }
   void ShowXFace(const wxBitmap& face) override;
   void EndHeaders() override;

   void StartBody() override { m_htmlText += "<br>"; }
   void StartPart() override { m_htmlText += "<p>"; }
   void InsertClickable(const wxBitmap& icon, ClickableInfo *ci, const wxColour&) override
      { InsertAttachment(icon, ci); }
   void InsertAttachment(const wxBitmap& icon, ClickableInfo *ci) override;
   void InsertImage(const wxImage& image, ClickableInfo *ci) override;
   void InsertRawContents(const wxString& data) override;
   void InsertText(const wxString& text, const wxTextAttr& style) override;
   void InsertURL(const wxString& text, const wxString& url) override;
   void EndPart() override { m_htmlText += "<br>"; }
   void EndBody() override;

   bool LineDown() override { return ScrollBy(1, false); }
   bool LineUp() override { return ScrollBy(-1, false); }
   bool PageDown() override { return ScrollBy(1, true); }
   bool PageUp() override { return ScrollBy(-1, true); }

   bool CanInlineImages() const override { return true; }
   bool CanProcess(const wxString& mimetype) const override
      { return mimetype == "TEXT/HTML"; }

   MessageView *GetMessageView() const { return m_msgView; }

   /// The page built so far (the whole page after EndBody()).
   const wxString& GetHtmlText() const { return m_htmlText; }
   /// The memory file system name of the image of that number.
   wxString GetImageName(unsigned long n) const;
   unsigned long GetImageCount() const { return m_nImages; }

   /// Text escaped for the page: tabs as eight blanks, line feeds as breaks,
   /// markup characters as entities; blanks kept as such when asked.
   static wxString EscapeText(const wxString& text, bool keepSpaces);
   /// Only the double quote as its entity (for attribute values).
   static wxString EscapeQuotes(const wxString& text);
   /// The page's font size step of a font: 0 for the normal one.
   static int GetHtmlSize(const wxFont& font);

   /// How many Internet file system handlers the viewers added (one at most).
   static int GetInternetHandlersAdded();

private:
   // stores the image as a PNG in the memory file system; its name
   wxString StoreImage(const wxImage& image);
   void FreeImages();
   void InsertPicture(const wxImage& image, ClickableInfo *ci, const char *between);
   void PreparePrinting();
   bool ScrollBy(int n, bool pages);
   // the page's text for the accessibility layer
   void TellAccessible();

   wxWeakRef<HtmlViewerWindow> m_window;
   wxString m_htmlText;
   wxString m_htmlEnd;
   wxString m_rawText;           // the raw parts alone, for the reply text
   unsigned long m_nImages;
   wxBitmap m_xface;
   wxHtmlEasyPrinting *m_printing;
   bool m_firstheader;
   bool m_hasRaw;
};

/// Gives the built-in "HtmlViewer" entry its code.
void ZM_RegisterHtmlViewer();

#endif // VIEWERS_HTMLVIEWER_H
