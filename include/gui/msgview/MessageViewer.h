// What a message view hands the pieces of a message to: the viewer interface,
// the items a viewer keeps beside what it shows, the viewer modules' factory
// and the viewer that shows nothing.
#ifndef GUI_MESSAGEVIEWER_H
#define GUI_MESSAGEVIEWER_H

#include "ZModule.h"
#include "gui/msgview/MessageView.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/fontenc.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/textctrl.h>

class wxStaticText;
class wxWindow;

#define MESSAGEVIEWER_INTERFACE "MessageViewer"

/// Mouse commands a viewer reports for an item.
enum
{
   WXMENU_LAYOUT_LCLICK = 336,
   WXMENU_LAYOUT_RCLICK = 337,
   WXMENU_LAYOUT_DBLCLICK = 338
};

/// Something a viewer keeps beside a piece of the shown message.
class ClickableInfo
{
public:
   explicit ClickableInfo(MessageView *msgView) : m_msgView(msgView) { }
   virtual ~ClickableInfo() { }

   virtual wxString GetLabel() const = 0;
   virtual void OnLeftClick(const wxPoint& pt) const = 0;
   virtual void OnRightClick(const wxPoint& pt) const = 0;
   virtual void OnDoubleClick(const wxPoint& pt) const = 0;

   /// The view's profile (no reference added).
   Profile *GetProfile() const;
   MessageView *GetMessageView() const { return m_msgView; }

private:
   MessageView *m_msgView;
};

/// A web link or a mail address.
class ClickableURL : public ClickableInfo
{
public:
   ClickableURL(MessageView *msgView, const wxString& url);

   /// Decides once whether this is a mail address, dropping "mailto:".
   bool IsMail() const;
   const wxString& GetUrl() const;

   wxString GetLabel() const override { return GetUrl(); }
   void OnLeftClick(const wxPoint& pt) const override;
   void OnRightClick(const wxPoint& pt) const override;
   void OnDoubleClick(const wxPoint& pt) const override;

   /// Opens the link with the "Browser" command or the desktop's opener; only
   /// links of the schemes IsUrlSchemeAllowed() lets through.
   void OpenInBrowser(bool newWindow) const;
   /// A new message to the address (the fields of a "mailto:" query too).
   void OpenAddress() const;
   void AddToAddressBook() const;
   /// "EMail address", else the scheme in capitals (or "HTTP") and " url".
   wxString GetMenuTitle() const;
   /// The command of the link menu (1 to 9; others do nothing).
   void DoPopupCommand(int id) const;

private:
   void AddToWhiteList(bool domain) const;

public:

private:
   mutable wxString m_url;
   mutable int m_isMail;
};

class MessageViewer
{
public:
   MessageViewer() : m_msgView(nullptr) { }
   virtual ~MessageViewer() { }

   virtual void Create(MessageView *msgView, wxWindow *parent) = 0;
   virtual void Clear() = 0;
   virtual void Update() = 0;
   virtual void UpdateOptions() = 0;
   virtual wxWindow *GetWindow() const = 0;

   virtual bool Find(const wxString& text) = 0;
   virtual bool FindAgain() = 0;
   virtual void SelectAll() = 0;
   virtual wxString GetSelection() const = 0;
   virtual void Copy() = 0;
   virtual bool Print() = 0;
   virtual void PrintPreview() = 0;

   virtual void StartHeaders() = 0;
   virtual void ShowRawHeaders(const wxString& header) = 0;
   virtual void ShowHeaderName(const wxString& name) = 0;
   virtual void ShowHeaderValue(const wxString& value, wxFontEncoding encoding) = 0;
   virtual void ShowHeaderURL(const wxString& text, const wxString& url) = 0;
   virtual void EndHeader() = 0;
   virtual void ShowXFace(const wxBitmap& face) = 0;
   virtual void EndHeaders() = 0;

   virtual void StartBody() = 0;
   virtual void StartPart() = 0;
   /// The Insert*() taking an item own it from now on.
   virtual void InsertClickable(const wxBitmap& icon, ClickableInfo *ci,
                                const wxColour& col) = 0;
   virtual void InsertAttachment(const wxBitmap& icon, ClickableInfo *ci) = 0;
   virtual void InsertImage(const wxImage& image, ClickableInfo *ci) = 0;
   virtual void InsertRawContents(const wxString& data) = 0;
   virtual void InsertText(const wxString& text, const wxTextAttr& style) = 0;
   virtual void InsertURL(const wxString& text, const wxString& url) = 0;
   virtual void EndPart() = 0;
   virtual void EndBody() = 0;

   virtual bool LineDown() = 0;
   virtual bool LineUp() = 0;
   virtual bool PageDown() = 0;
   virtual bool PageUp() = 0;

   virtual bool CanInlineImages() const = 0;
   virtual bool CanProcess(const wxString& mimetype) const = 0;

   const AllProfileValues& GetOptions() const;
   /// The view's profile (no reference added).
   Profile *GetProfile() const;

protected:
   MessageView *m_msgView;
};

/// The module class of the "MessageViewer" interface.
class MessageViewerFactory : public ZModule
{
public:
   explicit MessageViewerFactory(ZInterface *zif = nullptr) : ZModule(zif) { }

   /// A new viewer, not yet created in a window; the caller owns it.
   virtual MessageViewer *Create() = 0;
};

/// What a view shows when it has no viewer module: a fixed text.
class DummyViewer : public MessageViewer
{
public:
   DummyViewer() : m_window(nullptr) { }

   void Create(MessageView *msgView, wxWindow *parent) override;
   void Clear() override { }
   void Update() override { }
   void UpdateOptions() override { }
   wxWindow *GetWindow() const override;

   bool Find(const wxString&) override { return false; }
   bool FindAgain() override { return false; }
   void SelectAll() override { }
   wxString GetSelection() const override { return wxString(); }
   void Copy() override { }
   bool Print() override { return false; }
   void PrintPreview() override { }

   void StartHeaders() override { }
   void ShowRawHeaders(const wxString&) override { }
   void ShowHeaderName(const wxString&) override { }
   void ShowHeaderValue(const wxString&, wxFontEncoding) override { }
   void ShowHeaderURL(const wxString&, const wxString&) override { }
   void EndHeader() override { }
   void ShowXFace(const wxBitmap&) override { }
   void EndHeaders() override { }

   void StartBody() override { }
   void StartPart() override { }
   // it keeps no item: those given are dropped at once
   void InsertClickable(const wxBitmap&, ClickableInfo *ci, const wxColour&) override
      { delete ci; }
   void InsertAttachment(const wxBitmap&, ClickableInfo *ci) override { delete ci; }
   void InsertImage(const wxImage&, ClickableInfo *ci) override { delete ci; }
   void InsertRawContents(const wxString&) override { }
   void InsertText(const wxString&, const wxTextAttr&) override { }
   void InsertURL(const wxString&, const wxString&) override { }
   void EndPart() override { }
   void EndBody() override { }

   bool LineDown() override { return false; }
   bool LineUp() override { return false; }
   bool PageDown() override { return false; }
   bool PageUp() override { return false; }

   bool CanInlineImages() const override { return false; }
   bool CanProcess(const wxString&) const override { return false; }

private:
   wxStaticText *m_window;
};

/// Module names and descriptions of the modules of the interface, and with
/// states, whether each view filter module is on by default; the count.
size_t GetAllAvailablePlugins(const wxString& interfaceName, wxArrayString *names,
                              wxArrayString *descs, wxArrayInt *states = nullptr);

#endif // GUI_MESSAGEVIEWER_H
