// The rich text viewer. While a message is filled the list formats nothing;
// at its end the list is wrapped, laid out once in full and shown read-only.
#include "modules/viewers/LayoutViewer.h"

#include "MessageEditor.h"
#include "Options.h"
#include "gui/dialogs/AccessibleText.h"
#include "gui/layout/wxlparser.h"
#include "gui/layout/wxlprint.h"

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/statusbr.h>

class LayoutViewerFactory : public MessageViewerFactory
{
public:
   explicit LayoutViewerFactory(ZInterface *zif) : MessageViewerFactory(zif) { }

   MessageViewer *Create() override { return new LayoutViewer; }

   ZMODULE_DECLARE();
};

ZMODULE_DEFINE(LayoutViewerFactory, "LayoutViewer", MESSAGEVIEWER_INTERFACE,
               "Rich text message viewer", "Rich text message viewer");

void ZM_RegisterLayoutViewer()
{
   ZModule_SetBuiltinCreateFunc("LayoutViewer", &LayoutViewerFactory::Create);
}

// ============================================================================
// LayoutUserData
// ============================================================================

LayoutUserData::LayoutUserData(ClickableInfo *ci)
   : m_ci(ci)
{
   if ( m_ci )
      SetLabel(m_ci->GetLabel());
}

LayoutUserData::~LayoutUserData()
{
   delete m_ci;
}

// ============================================================================
// LayoutViewerWindow
// ============================================================================

LayoutViewerWindow::LayoutViewerWindow(LayoutViewer *viewer, wxWindow *parent)
   : wxLayoutWindow(parent), m_viewer(viewer)
{
   SetSendEvents(true);
   if ( wxFrame *frame = wxDynamicCast(wxGetTopLevelParent(parent), wxFrame) )
   {
      if ( wxStatusBar *bar = frame->GetStatusBar() )
         SetStatusBar(bar, 0, -1);
   }

   Bind(wxEVT_MENU, &LayoutViewerWindow::OnMouseCommand, this, WXLOWIN_MENU_RCLICK);
   Bind(wxEVT_MENU, &LayoutViewerWindow::OnMouseCommand, this, WXLOWIN_MENU_DBLCLICK);
   Bind(wxEVT_MENU, &LayoutViewerWindow::OnMouseCommand, this, WXLOWIN_MENU_LDOWN);
}

void LayoutViewerWindow::OnMouseCommand(wxCommandEvent& event)
{
   const wxLayoutObject *obj = static_cast<wxLayoutObject *>(event.GetClientData());
   // our reference keeps the item alive even when the click shows another
   // message, which clears the list and its objects
   wxLayoutObject::UserData *u = obj ? obj->GetUserData() : nullptr;
   LayoutUserData *data = dynamic_cast<LayoutUserData *>(u);
   if ( !data )
   {
      if ( u )
         u->DecRef();
      return;
   }

   int id;
   switch ( event.GetId() )
   {
      case WXLOWIN_MENU_RCLICK: id = WXMENU_LAYOUT_RCLICK; break;
      case WXLOWIN_MENU_DBLCLICK: id = WXMENU_LAYOUT_DBLCLICK; break;
      default: id = WXMENU_LAYOUT_LCLICK;
   }

   MessageView *view = m_viewer ? m_viewer->GetMessageView() : nullptr;
   if ( view && data->GetClickable() )
      view->DoMouseCommand(id, data->GetClickable(), GetClickPosition());
   data->DecRef();
}

// ============================================================================
// LayoutViewer
// ============================================================================

LayoutViewer::~LayoutViewer()
{
   if ( m_window )
      m_window->DetachViewer();
}

void LayoutViewer::Create(MessageView *msgView, wxWindow *parent)
{
   m_msgView = msgView;
   m_window = new LayoutViewerWindow(this, parent);
}

wxWindow *LayoutViewer::GetWindow() const
{
   return m_window.get();
}

void LayoutViewer::Clear()
{
   if ( !m_window )
      return;

   m_window->SetCursorVisibility(-1);
   const AllProfileValues& opts = GetOptions();
   const wxColour fg = opts.FgCol, bg = opts.BgCol;
   m_window->Clear(opts.GetFont(), fg.IsOk() ? &fg : nullptr, bg.IsOk() ? &bg : nullptr, true);
   List()->SetAutoFormatting(false);
}

void LayoutViewer::Update()
{
   if ( m_window )
      m_window->RequestUpdate();
}

long LayoutViewer::GetWrapMargin() const
{
   Profile *profile = GetProfile();
   return profile ? GetNumericOptionValue(profile, ZOPT_ViewWrapMargin)
                  : GetNumericOptionDefault(ZOPT_ViewWrapMargin);
}

void LayoutViewer::UpdateOptions()
{
   if ( m_window )
      m_window->SetWrapMargin(CoordType(GetWrapMargin()));
}

bool LayoutViewer::Find(const wxString& text)
{
   return m_window && m_window->Find(text, nullptr, "MsgViewFindString");
}

bool LayoutViewer::FindAgain()
{
   return m_window && m_window->FindAgain();
}

void LayoutViewer::SelectAll()
{
   if ( !m_window )
      return;

   // up to the end of the last line, however long the message
   wxLayoutList *list = List();
   const CoordType last = list->GetNumberOfLines() - 1;
   list->StartSelection(wxPoint(0, 0));
   list->EndSelection(wxPoint(list->GetLine(last)->GetLength(), last));
   m_window->Refresh(true);
   m_window->RequestUpdate();
}

wxString LayoutViewer::GetSelection() const
{
   if ( !m_window || !List()->HasSelection() )
      return wxString();

   // the selection stays for the user to see
   wxLayoutList *copy = List()->GetSelectionAsDataObject(nullptr, false);
   if ( !copy )
      return wxString();

   const wxString text = wxLayoutExportText(copy, WXLO_EXPORT_CRLF);
   delete copy;
   return text;
}

void LayoutViewer::Copy()
{
   if ( m_window )
      m_window->Copy(false, false, false);
}

bool LayoutViewer::Print()
{
   return m_window && wxLayoutPrint(m_window, List());
}

void LayoutViewer::PrintPreview()
{
   if ( m_window )
      wxLayoutPrintPreview(List());
}

void LayoutViewer::SetTextColour(const wxColour& col)
{
   const wxColour c = col.IsOk() ? col : GetOptions().FgCol;
   List()->SetFontColour(c.IsOk() ? &c : nullptr, nullptr);
}

// ----------------------------------------------------------------------------
// headers
// ----------------------------------------------------------------------------

void LayoutViewer::ShowRawHeaders(const wxString& header)
{
   if ( !m_window )
      return;
   wxLayoutImportText(List(), header, -1);
   List()->LineBreak();
}

void LayoutViewer::ShowHeaderName(const wxString& name)
{
   if ( !m_window )
      return;
   wxLayoutList *list = List();
   list->SetFontWeight(wxFONTWEIGHT_BOLD);
   SetTextColour(GetOptions().HeaderNameCol);
   list->Insert(name + ": ");
   list->SetFontWeight(wxFONTWEIGHT_NORMAL);
}

void LayoutViewer::ShowHeaderValue(const wxString& value, wxFontEncoding encoding)
{
   if ( !m_window )
      return;
   SetTextColour(GetOptions().HeaderValueCol);
   wxLayoutImportText(List(), value, int(encoding));
}

void LayoutViewer::EndHeader()
{
   if ( !m_window )
      return;
   List()->LineBreak();
   List()->SetFontEncoding(0);
}

void LayoutViewer::ShowXFace(const wxBitmap& face)
{
   if ( !m_window )
      return;
   List()->Insert(new wxLayoutObjectIcon(face));
   List()->LineBreak();
}

// ----------------------------------------------------------------------------
// body
// ----------------------------------------------------------------------------

void LayoutViewer::StartBody()
{
   if ( m_window )
      SetTextColour(GetOptions().FgCol);
}

void LayoutViewer::StartPart()
{
   if ( m_window )
      List()->LineBreak();
}

void LayoutViewer::InsertClickable(const wxBitmap& icon, ClickableInfo *ci, const wxColour&)
{
   InsertAttachment(icon, ci);
}

void LayoutViewer::InsertAttachment(const wxBitmap& icon, ClickableInfo *ci)
{
   if ( !m_window )
   {
      delete ci;
      return;
   }

   wxLayoutObject *obj = new wxLayoutObjectIcon(icon);
   LayoutUserData *data = new LayoutUserData(ci);
   obj->SetUserData(data);
   data->DecRef();
   List()->Insert(obj);
   List()->Insert(wxString(" "));
}

void LayoutViewer::InsertImage(const wxImage& image, ClickableInfo *ci)
{
   InsertAttachment(image.IsOk() ? wxBitmap(image) : wxBitmap(), ci);
}

void LayoutViewer::InsertText(const wxString& text, const wxTextAttr& style)
{
   if ( !m_window )
      return;

   wxLayoutList *list = List();
   const AllProfileValues& opts = GetOptions();
   if ( style.HasFont() )
      list->SetFont(style.GetFont());
   const wxColour fg = style.HasTextColour() ? style.GetTextColour() : opts.FgCol;
   const wxColour bg = style.HasBackgroundColour() ? style.GetBackgroundColour() : opts.BgCol;
   list->SetFontColour(fg.IsOk() ? &fg : nullptr, bg.IsOk() ? &bg : nullptr);
   wxLayoutImportText(list, text, style.HasFont() ? int(style.GetFont().GetEncoding()) : -1);
}

void LayoutViewer::InsertURL(const wxString& text, const wxString& url)
{
   if ( !m_window )
      return;

   wxLayoutList *list = List();
   LayoutUserData *data = new LayoutUserData(new ClickableURL(m_msgView, url));
   SetTextColour(GetOptions().UrlCol);

   // one object per line of the link, all sharing the one item
   size_t start = 0;
   for ( ;; )
   {
      const size_t lf = text.find('\n', start);
      wxString line = text.substr(start, lf == wxString::npos ? wxString::npos : lf - start);
      if ( lf != wxString::npos && line.EndsWith("\r") )
         line.RemoveLast();
      wxLayoutObject *obj = new wxLayoutObjectText(line);
      obj->SetUserData(data);
      list->Insert(obj);
      if ( lf == wxString::npos )
         break;
      list->LineBreak();
      start = lf + 1;
   }
   data->DecRef();
}

void LayoutViewer::EndBody()
{
   if ( !m_window )
      return;

   wxLayoutList *list = List();
   list->LineBreak();
   list->MoveCursorTo(wxPoint(0, 0));
   m_window->SetDirty();
   list->SetAutoFormatting(true);

   const long margin = GetWrapMargin();
   m_window->SetWrapMargin(CoordType(margin));
   Profile *profile = GetProfile();
   const long autoWrap = profile ? GetNumericOptionValue(profile, ZOPT_ViewAutoWrap)
                                 : GetNumericOptionDefault(ZOPT_ViewAutoWrap);
   if ( margin > 0 && autoWrap )
      list->WrapAll(CoordType(margin));

   m_window->SetEditable(false);
   m_window->SetCursorVisibility(-1);
   // the text a screen reader reads of the message (its start, of a long one)
   wxString text;
   for ( const wxLayoutLine *line = list->GetFirstLine(); line && text.length() < 64 * 1024;
         line = line->GetNextLine() )
   {
      text << line->GetPlainText() << '\n';
   }
   SetAccessibleDescription(m_window, text);
   list->ForceTotalLayout();
   m_window->ScrollToCursor();
   Update();
}

// ----------------------------------------------------------------------------
// scrolling
// ----------------------------------------------------------------------------

bool LayoutViewer::ScrollByKey(int key)
{
   if ( !m_window )
      return false;
   const int before = m_window->GetViewStart().y;
   wxKeyEvent event(wxEVT_CHAR);
   event.m_keyCode = key;
   event.SetEventObject(m_window);
   m_window->HandleOnChar(event);
   return m_window->GetViewStart().y != before;
}

bool LayoutViewer::LineDown() { return ScrollByKey(WXK_DOWN); }
bool LayoutViewer::LineUp() { return ScrollByKey(WXK_UP); }
bool LayoutViewer::PageDown() { return ScrollByKey(WXK_PAGEDOWN); }
bool LayoutViewer::PageUp() { return ScrollByKey(WXK_PAGEUP); }
