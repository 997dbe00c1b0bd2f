// The plain-text viewer. Text waits in a pending buffer until the style
// changes or an item, a part end or the body end comes: every append to the
// rich control is costly, so a run of one style goes in at once, and drawing
// is held back for the whole fill.
#include "modules/viewers/TextViewer.h"

#include "MessageEditor.h"
#include "ZAppBase.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/sizer.h>

namespace
{

// What the control can take: line ends as line feeds only, and no character
// the toolkit cannot pass on as UTF-8 (NUL, lone surrogates); those show as
// the replacement character.
wxString ForControl(const wxString& text)
{
   wxString out;
   out.reserve(text.length());
   const size_t len = text.length();
   for ( size_t n = 0; n < len; n++ )
   {
      const wxUint32 c = text[n].GetValue();
      if ( c == '\r' && n + 1 < len && text[n + 1] == '\n' )
         continue;
      if ( c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF )
         out += wxUniChar(0xFFFD);
      else
         out += text[n];
   }
   return out;
}

} // anonymous namespace

class TextViewerFactory : public MessageViewerFactory
{
public:
   explicit TextViewerFactory(ZInterface *zif) : MessageViewerFactory(zif) { }

   MessageViewer *Create() override { return new TextViewer; }

   ZMODULE_DECLARE();
};

ZMODULE_DEFINE(TextViewerFactory, "TextViewer", MESSAGEVIEWER_INTERFACE,
               "Text only message viewer", "Text only message viewer");

void ZM_RegisterBuiltinViewers()
{
   ZModule_SetBuiltinCreateFunc("TextViewer", &TextViewerFactory::Create);
}

// ============================================================================
// TextViewerWindow
// ============================================================================

TextViewerWindow::TextViewerWindow(TextViewer *viewer, wxWindow *parent)
   : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, parent->GetClientSize(),
                wxTE_MULTILINE | wxTE_RICH2, wxDefaultValidator, "text"),
     m_viewer(viewer), m_appends(0)
{
   SetEditable(false);

   Bind(wxEVT_LEFT_UP, &TextViewerWindow::OnMouseEvent, this);
   Bind(wxEVT_RIGHT_DOWN, &TextViewerWindow::OnMouseEvent, this);
   Bind(wxEVT_RIGHT_UP, &TextViewerWindow::OnMouseEvent, this);
   Bind(wxEVT_LEFT_DCLICK, &TextViewerWindow::OnMouseEvent, this);
}

TextViewerWindow::~TextViewerWindow()
{
   DeleteRanges();
}

void TextViewerWindow::DeleteRanges()
{
   for ( Range& r : m_ranges )
      delete r.ci;
   m_ranges.clear();
}

void TextViewerWindow::Clear()
{
   wxTextCtrl::Clear();
   SetDefaultStyle(wxTextAttr());
   DeleteRanges();
   m_appends = 0;
}

void TextViewerWindow::Append(const wxString& text)
{
   m_appends++;
   AppendText(ForControl(text));
}

void TextViewerWindow::InsertClickable(const wxString& text, ClickableInfo *ci,
                                       const wxColour& col)
{
   if ( col.IsOk() )
      SetDefaultStyle(wxTextAttr(col));

   const wxString shown = ForControl(text);
   m_ranges.push_back({ GetLastPosition(), long(shown.length()), ci });
   m_appends++;
   AppendText(shown);

   if ( col.IsOk() )
      SetDefaultStyle(wxTextAttr());
}

bool TextViewerWindow::CharAt(const wxPoint& pt, long *pos) const
{
   long p = -1;
   const wxTextCtrlHitTestResult res = HitTest(pt, &p);
   if ( res != wxTE_HT_ON_TEXT || p < 0 || p >= GetLastPosition() )
      return false;

   // the toolkit answers the nearest character even for a point beside the
   // text: look at the character's own box
   const wxPoint topLeft = PositionToCoords(p);
   if ( topLeft == wxDefaultPosition )
      return false;
   const wxPoint next = PositionToCoords(p + 1);
   const int lineHeight = GetCharHeight();
   if ( pt.y < topLeft.y || pt.y >= topLeft.y + lineHeight + lineHeight / 2 )
      return false;
   if ( pt.x < topLeft.x )
      return false;
   if ( next != wxDefaultPosition && next.y == topLeft.y && pt.x >= next.x )
      return false;
   if ( GetRange(p, p + 1) == "\n" )
      return false;

   *pos = p;
   return true;
}

void TextViewerWindow::OnMouseEvent(wxMouseEvent& event)
{
   long pos;
   if ( !CharAt(event.GetPosition(), &pos) || !ProcessMouse(event, pos) )
      event.Skip();
}

bool TextViewerWindow::ProcessMouse(wxMouseEvent& event, long pos)
{
   for ( const Range& r : m_ranges )
   {
      if ( pos < r.start || pos - r.start >= r.len )
         continue;

      int id;
      // the control's own menu would open on the press, over the item's
      if ( event.RightDown() )
         return true;
      if ( event.RightUp() )
      {
         id = WXMENU_LAYOUT_RCLICK;
      }
      else if ( event.LeftUp() )
      {
         long from, to;
         GetSelection(&from, &to);
         // the end of a selection drag, not a click
         if ( to > from )
            return false;
         if ( HasCapture() )
            ReleaseMouse();
         id = WXMENU_LAYOUT_LCLICK;
      }
      else if ( event.LeftDClick() )
      {
         id = WXMENU_LAYOUT_DBLCLICK;
      }
      else
      {
         return false;
      }

      MessageView *view = m_viewer ? m_viewer->GetMessageView() : nullptr;
      if ( !view )
         return false;
      view->DoMouseCommand(id, r.ci, event.GetPosition());
      return true;
   }
   return false;
}

// ============================================================================
// wxTextEasyPrinting
// ============================================================================

wxTextEasyPrinting::wxTextEasyPrinting(const wxString& name, wxWindow *win)
   : wxHtmlEasyPrinting(name, win ? GetFrame(win) : nullptr)
{
}

bool wxTextEasyPrinting::PrintTextCtrl(const wxTextCtrl *ctrl)
{
   return PrintText(ControlToHtml(ctrl), wxString());
}

bool wxTextEasyPrinting::PreviewTextCtrl(const wxTextCtrl *ctrl)
{
   return PreviewText(ControlToHtml(ctrl), wxString());
}

wxString wxTextEasyPrinting::ControlToHtml(const wxTextCtrl *ctrl)
{
   wxCHECK_MSG( ctrl, wxString(), "NULL control in wxTextEasyPrinting" );

   // the whole text once: asking the control for each character is slow
   const wxString text = ctrl->GetValue();

   wxString html;
   html.reserve(text.length() + 100);
   html += "<html><body><tt>";
   for ( wxUniChar c : text )
   {
      switch ( c.GetValue() )
      {
         case '\t':
            html += "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
            break;
         case '\n':
            html += "<br>\n";
            break;
         case '\r':
            break;
         case ' ':
            html += "&nbsp;";
            break;
         case '"':
            html += "&quot;";
            break;
         case '&':
            html += "&amp;";
            break;
         case '<':
            html += "&lt;";
            break;
         case '>':
            html += "&gt;";
            break;
         default:
            html += c;
      }
   }
   html += "</tt></body></html>";
   return html;
}

// ============================================================================
// ClickableFace
// ============================================================================

wxString ClickableFace::GetLabel() const
{
   return _("Face picture");
}

void ClickableFace::OnLeftClick(const wxPoint& pt) const
{
   MessageView *view = GetMessageView();
   FaceWindow dlg(view ? view->GetWindow() : nullptr, pt, m_face);
   dlg.ShowModal();
}

ClickableFace::FaceWindow::FaceWindow(wxWindow *parent, const wxPoint& pt,
                                      const wxBitmap& face)
   : wxDialog(parent, wxID_ANY, _("Face picture"), pt, wxDefaultSize,
              wxCAPTION | wxCLOSE_BOX, "dialog"),
     m_face(face)
{
   Bind(wxEVT_PAINT, &FaceWindow::OnPaint, this);
   SetClientSize(m_face.GetWidth(), m_face.GetHeight());
}

void ClickableFace::FaceWindow::OnPaint(wxPaintEvent&)
{
   wxPaintDC dc(this);
   dc.DrawBitmap(m_face, 0, 0, false);
}

// ============================================================================
// TextViewer
// ============================================================================

TextViewer::TextViewer()
   : m_findPos(-1), m_printing(nullptr), m_frozen(false)
{
}

TextViewer::~TextViewer()
{
   if ( m_window )
   {
      // a window left frozen would never draw again
      if ( m_frozen && m_window->IsFrozen() )
         m_window->Thaw();
      m_window->DetachViewer();
   }
   delete m_printing;
}

void TextViewer::Create(MessageView *msgView, wxWindow *parent)
{
   m_msgView = msgView;
   // a viewer set aside and put back starts with a new window
   m_frozen = false;
   m_pending.clear();
   m_window = new TextViewerWindow(this, parent);
}

wxWindow *TextViewer::GetWindow() const
{
   return m_window.get();
}

void TextViewer::Clear()
{
   if ( !m_window )
      return;

   m_pending.clear();
   m_window->Clear();
   // freezes nest in the toolkit: one freeze per fill however often the
   // fill starts again before it ends
   if ( !m_frozen )
   {
      m_window->Freeze();
      m_frozen = true;
   }

   const AllProfileValues& opts = GetOptions();
   const wxFont font = opts.GetFont();
   if ( font.IsOk() )
      m_window->SetFont(font);
   if ( opts.FgCol.IsOk() )
      m_window->SetForegroundColour(opts.FgCol);
   if ( opts.BgCol.IsOk() )
      m_window->SetBackgroundColour(opts.BgCol);
}

void TextViewer::Update()
{
   if ( m_window && m_frozen )
   {
      m_frozen = false;
      m_window->Thaw();
   }
}

void TextViewer::Flush()
{
   if ( m_window && !m_pending.empty() )
   {
      m_window->Append(m_pending);
      m_pending.clear();
   }
}

bool TextViewer::Find(const wxString& text)
{
   m_findPos = -1;
   m_findText = text;
   return FindAgain();
}

bool TextViewer::FindAgain()
{
   if ( !m_window )
      return false;

   const wxString text = m_window->GetValue();
   const size_t start = m_findPos == -1 ? 0 : size_t(m_findPos) + 1;
   const size_t found = start < text.length() && !m_findText.empty()
                           ? text.find(m_findText, start) : wxString::npos;
   if ( found == wxString::npos )
   {
      m_window->SetSelection(0, 0);
      return false;
   }

   m_findPos = long(found);
   m_window->SetSelection(m_findPos, m_findPos + long(m_findText.length()));
   return true;
}

void TextViewer::SelectAll()
{
   if ( m_window )
      m_window->SetSelection(-1, -1);
}

wxString TextViewer::GetSelection() const
{
   return m_window ? m_window->GetStringSelection() : wxString();
}

void TextViewer::Copy()
{
   if ( m_window )
      m_window->Copy();
}

void TextViewer::PreparePrinting()
{
   if ( !m_printing )
      m_printing = new wxTextEasyPrinting(_("Zelmarin Printing"), GetWindow());

   if ( zApp )
   {
      if ( wxPrintData *data = zApp->GetPrintData() )
         *m_printing->GetPrintData() = *data;
      if ( wxPageSetupDialogData *setup = zApp->GetPageSetupData() )
         *m_printing->GetPageSetupData() = *setup;
   }
}

bool TextViewer::Print()
{
   if ( !m_window )
      return false;
   PreparePrinting();
   return m_printing->PrintTextCtrl(m_window);
}

void TextViewer::PrintPreview()
{
   if ( !m_window )
      return;
   PreparePrinting();
   m_printing->PreviewTextCtrl(m_window);
}

void TextViewer::ShowRawHeaders(const wxString& header)
{
   Flush();
   if ( m_window )
      m_window->Append(header);
}

void TextViewer::ShowHeaderName(const wxString& name)
{
   if ( !m_window )
      return;
   Flush();

   const AllProfileValues& opts = GetOptions();
   wxFont font = m_window->GetFont();
   wxTextAttr style;
   if ( opts.HeaderNameCol.IsOk() )
      style.SetTextColour(opts.HeaderNameCol);
   style.SetFont(font.Bold());
   m_window->SetDefaultStyle(style);
   m_window->Append(name + ": ");

   // the colour stays until the value's style replaces it
   style.SetFont(font);
   m_window->SetDefaultStyle(style);
}

void TextViewer::ShowHeaderValue(const wxString& value, wxFontEncoding encoding)
{
   const AllProfileValues& opts = GetOptions();
   wxTextAttr style(opts.HeaderValueCol.IsOk() ? opts.HeaderValueCol : opts.FgCol);
   if ( encoding != wxFONTENCODING_SYSTEM )
   {
      const wxFont font = opts.GetFont(encoding);
      if ( font.IsOk() )
         style.SetFont(font);
   }
   InsertText(value, style);
}

void TextViewer::EndHeader()
{
   InsertText("\n", wxTextAttr());
}

void TextViewer::ShowXFace(const wxBitmap& face)
{
   if ( !m_window )
      return;
   Flush();
   m_window->InsertClickable(_("[Click here to see the face picture]"),
                             new ClickableFace(m_msgView, face),
                             GetOptions().HeaderValueCol);
   EndHeader();
}

void TextViewer::StartPart()
{
   InsertText("\n", wxTextAttr());
}

void TextViewer::InsertClickable(const wxBitmap&, ClickableInfo *ci, const wxColour& col)
{
   if ( !m_window )
   {
      delete ci;
      return;
   }
   Flush();
   m_window->InsertClickable("[" + ci->GetLabel() + "]", ci, col);
}

void TextViewer::InsertAttachment(const wxBitmap&, ClickableInfo *ci)
{
   if ( !m_window )
   {
      delete ci;
      return;
   }
   Flush();
   m_window->InsertClickable(_("[Attachment: ") + ci->GetLabel() + "]", ci,
                             GetOptions().AttCol);
}

void TextViewer::InsertText(const wxString& text, const wxTextAttr& style)
{
   if ( !m_window )
      return;

   const wxTextAttr current = m_window->GetDefaultStyle();
   bool changed = false;
   if ( style.HasTextColour() &&
        (!current.HasTextColour() || style.GetTextColour() != current.GetTextColour()) )
      changed = true;
   if ( style.HasBackgroundColour() &&
        (!current.HasBackgroundColour() ||
         style.GetBackgroundColour() != current.GetBackgroundColour()) )
      changed = true;
   if ( style.HasFont() && (!current.HasFont() || style.GetFont() != current.GetFont()) )
      changed = true;

   if ( changed )
   {
      Flush();
      m_window->SetDefaultStyle(style);
   }

   m_pending += text;
}

void TextViewer::InsertURL(const wxString& text, const wxString& url)
{
   if ( !m_window )
      return;
   Flush();
   m_window->InsertClickable(text, new ClickableURL(m_msgView, url), GetOptions().UrlCol);
}

void TextViewer::EndBody()
{
   Flush();
   if ( m_window )
      m_window->SetInsertionPoint(0);
   Update();
}

bool TextViewer::LineDown() { return m_window && m_window->ScrollLines(1); }
bool TextViewer::LineUp() { return m_window && m_window->ScrollLines(-1); }
bool TextViewer::PageDown() { return m_window && m_window->ScrollPages(1); }
bool TextViewer::PageUp() { return m_window && m_window->ScrollPages(-1); }
