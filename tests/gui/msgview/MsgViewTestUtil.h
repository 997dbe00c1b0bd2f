// What the message view tests share: one session for the test program, local
// mbox folders made from message texts, a frame holding a view on one opened
// folder, and a viewer module that records every call it gets.
#ifndef ZMTEST_MSGVIEWTESTUTIL_H
#define ZMTEST_MSGVIEWTESTUTIL_H

#include "AppSession.h"
#include "ConfigFixture.h"
#include "FolderTestText.h"

#include "ASMailFolder.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "ZFolder.h"
#include "ZModule.h"
#include "gui/msgview/MessageView.h"
#include "gui/msgview/MessageViewer.h"
#include "gui/msgview/wxMessageView.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <functional>
#include <string>
#include <vector>

namespace zmtest
{

/// The calls of every recording viewer, "Call" or "Call:argument".
inline std::vector<wxString>& ViewerCalls()
{
   static std::vector<wxString> s_calls;
   return s_calls;
}

/// What the recording viewers say they can show (reset by each test that
/// changes it).
struct ViewerAbilities
{
   bool inlineImages = false;
   std::vector<wxString> types;   // full types CanProcess() accepts
};
inline ViewerAbilities& Abilities()
{
   static ViewerAbilities s_abilities;
   return s_abilities;
}

/// Called with each raw content the viewer gets (tests look at the view then).
inline std::function<void(MessageView *)>& OnRawContents()
{
   static std::function<void(MessageView *)> s_hook;
   return s_hook;
}

/// Whether the recording viewers note the colour and font of each text, as
/// "Text[#rrggbb,bold,italic]:text" ("none" for no colour).
inline bool& RecordStyles()
{
   static bool s_on = false;
   return s_on;
}

/// Called with each attachment item before the viewer drops it.
inline std::function<void(const ClickableInfo *)>& OnAttachment()
{
   static std::function<void(const ClickableInfo *)> s_hook;
   return s_hook;
}

/// The style as RecordStyles() notes it.
inline wxString StyleTag(const wxTextAttr& style)
{
   wxString tag = "[";
   tag += style.HasTextColour() && style.GetTextColour().IsOk()
             ? style.GetTextColour().GetAsString(wxC2S_HTML_SYNTAX).Lower() : wxString("none");
   if ( style.HasFontWeight() && style.GetFontWeight() == wxFONTWEIGHT_BOLD )
      tag += ",bold";
   if ( style.HasFontItalic() && style.GetFontStyle() == wxFONTSTYLE_ITALIC )
      tag += ",italic";
   return tag + "]";
}

/// A viewer that shows nothing and notes what it is asked to show.
class RecordingViewer : public MessageViewer
{
public:
   void Create(MessageView *msgView, wxWindow *parent) override
   {
      m_msgView = msgView;
      m_window = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL, "recorder");
   }
   void Clear() override { ViewerCalls().clear(); Note("Clear"); }
   void Update() override { Note("Update"); }
   void UpdateOptions() override { }
   wxWindow *GetWindow() const override { return m_window; }
   bool Find(const wxString&) override { return false; }
   bool FindAgain() override { return false; }
   void SelectAll() override { }
   wxString GetSelection() const override { return selection; }
   void Copy() override { }
   bool Print() override { return false; }
   void PrintPreview() override { }
   void StartHeaders() override { Note("StartHeaders"); }
   void ShowRawHeaders(const wxString& h) override { Note("Raw", h); }
   void ShowHeaderName(const wxString& name) override { Note("Name", name); }
   void ShowHeaderValue(const wxString& value, wxFontEncoding) override { Note("Value", value); }
   void ShowHeaderURL(const wxString& text, const wxString& url) override
      { Note("URL", text + "|" + url); }
   void EndHeader() override { Note("EndHeader"); }
   void ShowXFace(const wxBitmap& face) override
      { Note("Face", wxString::Format("%dx%d", face.GetWidth(), face.GetHeight())); }
   void EndHeaders() override { Note("EndHeaders"); }
   void StartBody() override { Note("StartBody"); }
   void StartPart() override { Note("StartPart"); }
   void InsertClickable(const wxBitmap&, ClickableInfo *ci, const wxColour&) override
      { Note("Clickable", ci->GetLabel()); delete ci; }
   void InsertAttachment(const wxBitmap&, ClickableInfo *ci) override
   {
      Note("Attachment", ci->GetLabel());
      if ( OnAttachment() )
         OnAttachment()(ci);
      delete ci;
   }
   void InsertImage(const wxImage& image, ClickableInfo *ci) override
   {
      Note("Image", wxString::Format("%dx%d ", image.GetWidth(), image.GetHeight()) +
                    ci->GetLabel());
      delete ci;
   }
   void InsertRawContents(const wxString& data) override
   {
      Note("Raw", data);
      if ( OnRawContents() )
         OnRawContents()(m_msgView);
   }
   void InsertText(const wxString& text, const wxTextAttr& style) override
   {
      if ( RecordStyles() )
         ViewerCalls().push_back("Text" + StyleTag(style) + ":" + text);
      else
         Note("Text", text);
   }
   void InsertURL(const wxString& text, const wxString& url) override
      { Note("Link", text + "|" + url); }
   void EndPart() override { Note("EndPart"); }
   void EndBody() override { Note("EndBody"); }
   bool LineDown() override { return false; }
   bool LineUp() override { return false; }
   bool PageDown() override { return false; }
   bool PageUp() override { return false; }
   bool CanInlineImages() const override { return Abilities().inlineImages; }
   bool CanProcess(const wxString& type) const override
   {
      for ( const wxString& t : Abilities().types )
         if ( t == type )
            return true;
      return false;
   }

   wxString selection;

private:
   static void Note(const char *what, const wxString& arg = wxString())
   {
      ViewerCalls().push_back(arg.empty() && std::string(what) != "Value"
                                 ? wxString(what) : wxString(what) + ":" + arg);
   }

   wxWindow *m_window = nullptr;
};

class RecordingViewerFactory : public MessageViewerFactory
{
public:
   explicit RecordingViewerFactory(ZInterface *zif) : MessageViewerFactory(zif) { }

   wxString GetName() const override { return "RecordingViewer"; }
   wxString GetInterface() const override { return MESSAGEVIEWER_INTERFACE; }
   wxString GetDescription() const override { return "Recording viewer"; }
   wxString GetVersion() const override { return "1.00"; }
   void GetZVersion(int *major, int *minor, int *release) const override
   {
      *major = ZMODULE_ZVERSION_MAJOR;
      *minor = ZMODULE_ZVERSION_MINOR;
      *release = ZMODULE_ZVERSION_RELEASE;
   }
   MessageViewer *Create() override { return new RecordingViewer; }

   static ZModule *Make(int major, int minor, int, ZInterface *zif, int *err)
   {
      if ( !ZModule_CheckZVersion(major, minor, err) )
         return nullptr;
      return new RecordingViewerFactory(zif);
   }

   static void Register()
   {
      if ( !ZModule_IsRegistered("RecordingViewer") )
         ZModule_Register("RecordingViewer", MESSAGEVIEWER_INTERFACE, "Recording viewer",
                          "1.00", &Make);
   }
};

/// The calls between two markers of the last display (both excluded).
inline std::vector<wxString> CallsBetween(const wxString& from, const wxString& to)
{
   std::vector<wxString> out;
   bool in = false;
   for ( const wxString& c : ViewerCalls() )
   {
      if ( c == to && in )
         break;
      if ( in )
         out.push_back(c);
      if ( c == from )
         in = true;
   }
   return out;
}

/// A frame with a status bar holding a view on one opened folder.
class ViewHarness
{
public:
   ViewHarness(AppSession& session, const wxString& folderName) : m_session(session)
   {
      frame = new wxFrame(nullptr, wxID_ANY, "msgview " + folderName);
      frame->CreateStatusBar();
      frame->SetSize(700, 500);
      frame->Show();
      view = MessageView::Create(frame);
      if ( folderName.empty() )
         return;
      ZFolder_obj folder(ZFolder::Get(folderName));
      if ( folder )
         mf = MailFolder::OpenFolder(folder.Get(), MailFolder::Normal);
      if ( mf )
      {
         asmf = ASMailFolder::Create(mf);
         view->SetFolder(asmf);
      }
   }

   ~ViewHarness()
   {
      delete view;
      if ( asmf )
         asmf->DecRef();
      if ( mf )
         mf->DecRef();
      frame->Destroy();
      m_session.Settle();
   }

   bool Ok() const { return asmf != nullptr; }

   UIdArray Uids() const { return mf ? ListedUids(mf) : UIdArray(); }

   /// Shows the message and waits until it is drawn.
   bool Show(UIdType uid, int timeoutMs = 5000)
   {
      const unsigned long before = view->GetShowCount();
      view->ShowMessage(uid);
      return m_session.WaitUntil([&] { return view->GetShowCount() > before; }, timeoutMs);
   }

   wxFrame *frame;
   MessageView *view;
   MailFolder *mf = nullptr;
   ASMailFolder *asmf = nullptr;

private:
   AppSession& m_session;
};

} // namespace zmtest

#endif // ZMTEST_MSGVIEWTESTUTIL_H
