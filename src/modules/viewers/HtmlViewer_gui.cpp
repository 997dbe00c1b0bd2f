// The HTML viewer. Every call of the viewer interface adds its HTML to one
// string shown at the end of the body; pictures go into the memory file
// system as PNG files; links get their items when first clicked. The page
// loads nothing but the images the settings allow: the message's own
// pictures, and pictures from the web only over http or https and only when
// the message view says so.
#include "modules/viewers/HtmlViewer.h"

#include "MessageEditor.h"
#include "gui/dialogs/AccessibleText.h"
#include "ZAppBase.h"

#include <wx/clipbrd.h>
#include <wx/filesys.h>
#include <wx/fontmap.h>
#include <wx/frame.h>
#include <wx/fs_inet.h>
#include <wx/fs_mem.h>
#include <wx/html/htmlpars.h>
#include <wx/html/htmprint.h>
#include <wx/html/m_templ.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/statusbr.h>

#include <algorithm>

// Collects the viewer calls into one HTML string and shows it in an HTML window when the body
// ends. The first header call opens the page and remembers the closing tags; text, links and
// pictures are appended, and the end of the body adds the closing tags. Pictures become PNG files
// in the memory file system, and their click items go to the window, which finds them by link
// target. The window asks the message view what may load and hands clicks back to it. Clear() must
// come between two messages, because a new page is opened only when the string is empty.
class HtmlViewerFactory : public MessageViewerFactory
{
public:
   explicit HtmlViewerFactory(ZInterface *zif) : MessageViewerFactory(zif) { }

   MessageViewer *Create() override { return new HtmlViewer; }

   ZMODULE_DECLARE();
};

ZMODULE_DEFINE(HtmlViewerFactory, "HtmlViewer", MESSAGEVIEWER_INTERFACE,
               "HTML message viewer", "HTML message viewer");

// Registers the factory's creation function by name; the name has to match the one in the module
// definition above.
void ZM_RegisterHtmlViewer()
{
   ZModule_SetBuiltinCreateFunc("HtmlViewer", &HtmlViewerFactory::Create);
}

namespace
{

// Shared by all viewers of the process and only ever raised, because the handler stays registered
// after the viewer that added it is gone.
int gs_internetHandlers = 0;

// the six hexadecimal digits of a colour
wxString Hex(const wxColour& col)
{
   return wxString::Format("%02x%02x%02x", col.Red(), col.Green(), col.Blue());
}

// An opening text now and its closing text when the operation ends; pairs
// made in one operation close in reverse order.
class TagPair
{
public:
   // Keeps a reference to the page string, so the string must outlive the pair. Text appended
   // while the pair exists ends up between its opening and closing text.
   explicit TagPair(wxString& html) : m_html(html) { }
   ~TagPair() { m_html += m_close; }

protected:
   // Meant to be called at most once, from a derived constructor; if it isn't called, the closing
   // text is empty and the pair adds nothing.
   void Set(const wxString& open, const wxString& close)
   {
      m_html += open;
      m_close = close;
   }

private:
   wxString& m_html;
   wxString m_close;
};

// An invalid colour means no colour was chosen and leaves the page's own in force.
class ColourPair : public TagPair
{
public:
   ColourPair(wxString& html, const wxColour& col) : TagPair(html)
   {
      if ( col.IsOk() )
         Set("<font color=\"#" + Hex(col) + "\">", "</font>");
   }
};

// A META tag has no end tag, so the closing text is a second META that names iso-8859-1.
class CharsetPair : public TagPair
{
public:
   CharsetPair(wxString& html, const wxString& charset) : TagPair(html)
   {
      if ( !charset.empty() )
         Set(Meta(charset), Meta("iso-8859-1"));
   }

   static wxString Meta(const wxString& charset)
   {
      return "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset +
             "\">";
   }
};

// An encoding of -1 becomes an empty charset name, for which the base class writes no tags.
class EncodingPair : public CharsetPair
{
public:
   EncodingPair(wxString& html, int encoding)
      : CharsetPair(html, encoding == -1 ? wxString()
                          : wxFontMapper::GetEncodingName((wxFontEncoding)encoding)) { }
};

// Not a TagPair, since it may have two tags to close: italic opens first and closes last, so the
// two nest properly whichever of them are set.
class FontPair
{
public:
   FontPair(wxString& html, const wxFont& font) : m_html(html), m_italic(false), m_bold(false)
   {
      if ( !font.IsOk() )
         return;
      m_italic = font.GetStyle() == wxFONTSTYLE_ITALIC;
      m_bold = font.GetWeight() >= wxFONTWEIGHT_BOLD;
      if ( m_italic )
         m_html += "<i>";
      if ( m_bold )
         m_html += "<b>";
   }
   ~FontPair()
   {
      if ( m_bold )
         m_html += "</b>";
      if ( m_italic )
         m_html += "</i>";
   }

private:
   wxString& m_html;
   bool m_italic, m_bold;
};

// the range of the BODY tag's contents, the whole data when there is none
class BodyTagHandler : public wxHtmlTagHandler
{
public:
   // Starts with the whole length, which remains the answer when the parser meets no BODY tag.
   BodyTagHandler(size_t len) : m_start(0), m_end(len) { }

   wxString GetSupportedTags() override { return "BODY"; }
   bool HandleTag(const wxHtmlTag& tag) override
   {
      // Turns the parser's iterators into offsets, which can be applied to the caller's own
      // string. For a body that is opened but not closed the range runs to the end of the data.
      m_start = tag.GetBeginIter() - m_Parser->GetSource()->begin();
      m_end = tag.HasEnding() ? size_t(tag.GetEndIter1() - m_Parser->GetSource()->begin())
                              : m_Parser->GetSource()->length();
      // False tells the parser that the contents were not handled here, so it goes on into them
      // itself.
      return false;
   }

   size_t m_start, m_end;
};

// a parser that produces nothing and looks only at the tags it has handlers for
class MinimalParser : public wxHtmlParser
{
public:
   // The caller is interested only in what the tag handler recorded, so there is no product to
   // return.
   wxObject *GetProduct() override { return nullptr; }

protected:
   void AddText(const wxString&) override { }
};

// whether an image URL is of the web: the only ones loaded from outside
bool IsWebUrl(const wxString& url)
{
   const wxString lower = url.Lower();
   return lower.StartsWith("http://") || lower.StartsWith("https://");
}

} // anonymous namespace

// ============================================================================
// META tags: the charset of the text after them
// ============================================================================

TAG_HANDLER_BEGIN(META, "META")
   TAG_HANDLER_CONSTR(META) { }

   TAG_HANDLER_PROC(tag)
   {
      if ( !tag.GetParam("HTTP-EQUIV").IsSameAs("Content-Type", false) )
         return false;
      wxString content = tag.GetParam("CONTENT");
      wxString rest;
      // The prefix is compared in lower case, but the charset is cut from the original text. For
      // "text/html; charset=UTF-8", 24 characters long, the lowered rest has 14, so the cut is at
      // 10; trimming the blank and skipping "charset=" leaves "UTF-8".
      if ( !content.Lower().StartsWith("text/html;", &rest) )
         return false;
      rest = content.Mid(content.length() - rest.length());
      rest.Trim(false);
      wxString charset;
      if ( !rest.Lower().StartsWith("charset=") )
         return false;
      charset = rest.Mid(8);

      // no question to the user from inside a page being laid out
      const wxFontEncoding enc = wxFontMapper::Get()->CharsetToEncoding(charset, false);
      // This value stands for a charset the mapper doesn't know.
      if ( enc == wxFONTENCODING_SYSTEM )
         return false;

      m_WParser->GetContainer()->InsertCell(new wxHtmlFontCell(m_WParser->CreateCurrentFont()));
      return false;
   }
TAG_HANDLER_END(META)

TAGS_MODULE_BEGIN(MetaTag)
   TAGS_MODULE_ADD(META)
TAGS_MODULE_END(MetaTag)

// ============================================================================
// HtmlViewerWindow
// ============================================================================

HtmlViewerWindow::HtmlViewerWindow(HtmlViewer *viewer, wxWindow *parent)
   : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(),
                  wxHW_SCROLLBAR_AUTO | wxBORDER_SIMPLE, "htmlWindow"),
     m_viewer(viewer), m_loadNothing(false)
{
   if ( wxFrame *frame = wxDynamicCast(wxGetTopLevelParent(parent), wxFrame) )
   {
      // The frame has to be set before the status bar, which is looked up through it.
      SetRelatedFrame(frame, wxString());
      if ( frame->GetStatusBar() )
         SetRelatedStatusBar(0);
   }
}

HtmlViewerWindow::~HtmlViewerWindow()
{
   ClearClickables();
   if ( m_viewer )
      m_viewer = nullptr;
}

void HtmlViewerWindow::StoreClickable(ClickableInfo *ci, const wxString& target)
{
   // The position returned for the target is used for the item as well, which keeps the two arrays
   // parallel. Anything that adds to or removes from one of them must do the same to the other.
   const size_t n = m_targets.Add(target);
   m_items.insert(m_items.begin() + n, ci);
}

ClickableInfo *HtmlViewerWindow::FindClickable(const wxString& target) const
{
   // The comparison is exact and respects case, so the target must be spelled as it was stored.
   // The pointer returned still belongs to the window and is valid until ClearClickables().
   const int n = m_targets.Index(target);
   return n == wxNOT_FOUND ? nullptr : m_items[n];
}

void HtmlViewerWindow::ClearClickables()
{
   // The window owns the items, whether they came with pictures or were made by a click; both
   // arrays are emptied together so that no target leads to a deleted item.
   for ( ClickableInfo *ci : m_items )
      delete ci;
   m_items.clear();
   m_targets.Clear();
}

wxHtmlOpeningStatus HtmlViewerWindow::OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                                   wxString *redirect) const
{
   // The viewer may be gone before the window; then there is no one to ask and everything is
   // blocked.
   MessageView *view = m_viewer ? m_viewer->GetMessageView() : nullptr;
   // only images, and nothing at all for a page read as text
   if ( m_loadNothing || !view || type != wxHTML_URL_IMAGE )
      return wxHTML_BLOCK;

   const wxString lower = url.Lower();
   if ( lower.StartsWith("memory:") || lower.StartsWith("cid:") )
   {
      // The setting for inline pictures covers the message's own images, before any look at where
      // they come from.
      if ( view->GetProfileValues().inlineGFX == 0 )
         return wxHTML_BLOCK;
      if ( lower.StartsWith("cid:") )
      {
         // the message's related parts under this view's own names
         const wxString own = view->GetMIMEPartLocation(wxString());
         if ( !url.StartsWith(own) )
         {
            *redirect = view->GetMIMEPartLocation(url.Mid(4));
            return wxHTML_REDIRECT;
         }
      }
      return wxHTML_OPEN;
   }

   // Both conditions are needed: permission from the view doesn't extend to other schemes such as
   // "file:".
   return IsWebUrl(url) && view->MayLoadExternalImages() ? wxHTML_OPEN : wxHTML_BLOCK;
}

void HtmlViewerWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
   MessageView *view = m_viewer ? m_viewer->GetMessageView() : nullptr;
   if ( !view )
      return;

   const wxString target = link.GetHref();
   // Pictures and attachments had their items stored when they were inserted, so only ordinary
   // links come up empty here.
   ClickableInfo *ci = FindClickable(target);
   if ( !ci )
   {
      ci = new ClickableURL(view, target);
      // Stored for two reasons: the window will delete the item, and the next click on the same
      // link finds it instead of making another.
      StoreClickable(ci, target);
   }

   const wxMouseEvent *event = link.GetEvent();
   // A left release activates the link; any other button, or a click without an event, is passed
   // on as a right click.
   const int id = event && event->GetEventType() == wxEVT_LEFT_UP ? WXMENU_LAYOUT_DBLCLICK
                                                                  : WXMENU_LAYOUT_RCLICK;
   view->DoMouseCommand(id, ci, event ? event->GetPosition() : wxDefaultPosition);
}

void HtmlViewerWindow::OnCellMouseHover(wxHtmlCell *cell, wxCoord x, wxCoord y)
{
   wxFrame *frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
   wxCHECK_RET( frame, "no parent frame?" );

   // Stays empty when the mouse is not over a link, which wipes the text left by the previous one.
   wxString status;
   if ( wxHtmlLinkInfo *link = cell ? cell->GetLink(x, y) : nullptr )
   {
      const ClickableInfo *ci = FindClickable(link->GetHref());
      // An ordinary link gets its item with the first click; until then the status bar keeps the
      // text it had.
      if ( !ci )
         return;
      status = ci->GetLabel();
   }
   if ( wxStatusBar *bar = frame->GetStatusBar() )
      bar->SetStatusText(status, 0);
}

// ============================================================================
// HtmlViewer
// ============================================================================

HtmlViewer::HtmlViewer()
   : m_nImages(0), m_printing(nullptr), m_firstheader(true), m_hasRaw(false)
{
   // Only saves early reallocations while the many small pieces are appended; the string still
   // grows as needed.
   m_htmlText.reserve(4096);

   // one handler for the program, however many viewers come and go
   if ( !gs_internetHandlers )
   {
      // The file system class takes over the handler, so nothing here deletes it. A second one
      // would only duplicate the first.
      wxFileSystem::AddHandler(new wxInternetFSHandler);
      gs_internetHandlers++;
   }
}

HtmlViewer::~HtmlViewer()
{
   // The names are built from this object's address, so the pictures have to go while the object
   // still exists: a later viewer at the same address would use the same names.
   FreeImages();
   delete m_printing;
   // The window isn't destroyed here. If it lives on, it must forget the viewer, or its next click
   // or picture request would use a dangling pointer.
   if ( m_window )
      m_window->DetachViewer();
}

int HtmlViewer::GetInternetHandlersAdded()
{
   return gs_internetHandlers;
}

void HtmlViewer::Create(MessageView *msgView, wxWindow *parent)
{
   m_msgView = msgView;
   // The weak reference turns null when the window is destroyed, for example together with its
   // parent, which is why the other methods test it before use.
   m_window = new HtmlViewerWindow(this, parent);
}

wxWindow *HtmlViewer::GetWindow() const
{
   return m_window.get();
}

void HtmlViewer::Clear()
{
   if ( m_window )
   {
      m_window->ClearClickables();
      // The empty page replaces the old one before the pictures it refers to are removed below.
      m_window->SetPage("<html><body></body></html>");
   }
   // An empty string is what makes the next StartHeaders() open a new page, so this is more than
   // freeing memory.
   m_htmlText.clear();
   m_rawText.clear();
   m_xface = wxBitmap();
   m_hasRaw = false;
   m_firstheader = true;
   // Also restarts the numbering; without removing the old files first, the next message's
   // pictures would collide with them.
   FreeImages();
}

bool HtmlViewer::FindAgain()
{
   wxLogError(_("Sorry, searching is not implemented in the HTML viewer yet"));
   return false;
}

void HtmlViewer::SelectAll()
{
   if ( m_window )
      m_window->SelectAll();
}

wxString HtmlViewer::GetSelection() const
{
   return m_window ? m_window->SelectionToText() : wxString();
}

void HtmlViewer::Copy()
{
   if ( !m_window )
      return;
   // Taken before the clipboard is opened, so an empty selection leaves its present contents
   // alone.
   const wxString text = m_window->SelectionToText();
   if ( !text.empty() && wxTheClipboard->Open() )
   {
      // The clipboard takes ownership of the data object. Close() must follow each successful
      // Open(), or other programs can't get at the clipboard.
      wxTheClipboard->SetData(new wxTextDataObject(text));
      wxTheClipboard->Close();
   }
}

void HtmlViewer::PreparePrinting()
{
   // Made on first use and kept until the viewer is destroyed.
   if ( !m_printing )
      m_printing = new wxHtmlEasyPrinting(_("Zelmarin Printing"),
                                          m_window ? wxGetTopLevelParent(m_window.get())
                                                   : nullptr);
   if ( zApp )
   {
      // Copied again before each job, so that changes made to the program's settings since the
      // last one take effect.
      if ( wxPrintData *data = zApp->GetPrintData() )
         *m_printing->GetPrintData() = *data;
      if ( wxPageSetupDialogData *setup = zApp->GetPageSetupData() )
         *m_printing->GetPageSetupData() = *setup;
   }
}

bool HtmlViewer::Print()
{
   PreparePrinting();
   // Prints from the page string and not from the window, so it works without a window too; the
   // page is complete only after EndBody().
   return m_printing->PrintText(m_htmlText, wxString());
}

void HtmlViewer::PrintPreview()
{
   PreparePrinting();
   m_printing->PreviewText(m_htmlText, wxString());
}

// ----------------------------------------------------------------------------
// escaping and sizes
// ----------------------------------------------------------------------------

wxString HtmlViewer::EscapeText(const wxString& text, bool keepSpaces)
{
   wxString out;
   out.reserve(text.length());
   for ( wxUniChar c : text )
   {
      switch ( c.GetValue() )
      {
         case '\t':
            // A fixed eight blanks, not the distance to the next tab stop, so columns line up only
            // when the texts before the tab are equally long.
            for ( int n = 0; n < 8; n++ )
               out += "&nbsp;";
            break;
         case '\n': out += "<br>"; break;
         // Dropped because the line feed makes the break: CRLF gives one and not two.
         case '\r': break;
         case ' ': out += keepSpaces ? "&nbsp;" : " "; break;
         case '&': out += "&amp;"; break;
         case '<': out += "&lt;"; break;
         case '>': out += "&gt;"; break;
         case '"': out += "&quot;"; break;
         default: out += c;
      }
   }
   return out;
}

wxString HtmlViewer::EscapeQuotes(const wxString& text)
{
   // Ampersands and angle brackets stay as they are, so this suits attribute values in double
   // quotes and not text between tags.
   wxString out = text;
   out.Replace("\"", "&quot;");
   return out;
}

int HtmlViewer::GetHtmlSize(const wxFont& font)
{
   if ( !font.IsOk() )
      return 0;
   // Points above or below the system's normal font. Larger fonts go up one step per four points,
   // smaller ones down one per two, and the division cuts towards zero: with a normal size of 10,
   // 14 gives 1, 13 gives 0 and 7 gives -1.
   const int d = font.GetPointSize() - wxNORMAL_FONT->GetPointSize();
   return d > 0 ? d / 4 : d / 2;
}

// ----------------------------------------------------------------------------
// images
// ----------------------------------------------------------------------------

wxString HtmlViewer::GetImageName(unsigned long n) const
{
   // The address keeps viewers apart in the one memory file system of the process, the number
   // keeps the pictures of one viewer apart. The name must come out the same each time, since
   // FreeImages() builds it again instead of keeping a list.
   return wxString::Format("Zhtml%08lx%lu.png", (unsigned long)(wxUIntPtr)this, n);
}

wxString HtmlViewer::StoreImage(const wxImage& image)
{
   // The counter goes up with each stored picture, so it is both the next number and the count
   // that FreeImages() relies on.
   const wxString name = GetImageName(m_nImages++);
   // an item without a picture still gets a place to click
   wxImage png = image.IsOk() ? image : wxImage(16, 16);
   wxMemoryFSHandler::AddFile(name, png, wxBITMAP_TYPE_PNG);
   return name;
}

void HtmlViewer::FreeImages()
{
   // Goes through the numbers handed out since the last call; with none stored it does nothing.
   for ( unsigned long n = 0; n < m_nImages; n++ )
      wxMemoryFSHandler::RemoveFile(GetImageName(n));
   m_nImages = 0;
}

void HtmlViewer::InsertPicture(const wxImage& image, ClickableInfo *ci, const char *between)
{
   // The same text is the link target, the picture's address and the key of the item, which is how
   // a click on the picture finds its item.
   const wxString target = "memory:" + StoreImage(image);
   // The callers' text in the middle closes the href value and opens the image up to its alt
   // attribute; the label follows it and therefore needs its quotes escaped.
   m_htmlText += "<a href=\"" + target + between + EscapeQuotes(ci->GetLabel()) +
                 "\" src=\"" + target + "\"></a>";
   // The item was handed over by the caller: the window takes it, and without a window it has to
   // be deleted here.
   if ( m_window )
      m_window->StoreClickable(ci, target);
   else
      delete ci;
}

void HtmlViewer::InsertAttachment(const wxBitmap& icon, ClickableInfo *ci)
{
   // An invalid icon is passed on as an empty image, which StoreImage() replaces by a blank one of
   // 16 by 16.
   InsertPicture(icon.IsOk() ? icon.ConvertToImage() : wxImage(), ci, "\"><img alt=\"");
}

void HtmlViewer::InsertImage(const wxImage& image, ClickableInfo *ci)
{
   InsertPicture(image, ci, "\"><p><img alt=\"");
}

// ----------------------------------------------------------------------------
// headers
// ----------------------------------------------------------------------------

void HtmlViewer::StartHeaders()
{
   // Opened once per page: a further header block, as of an enclosed message, is added to the same
   // page and gets no second opening.
   if ( m_htmlText.empty() )
   {
      m_htmlEnd.clear();
      m_htmlText = "<html><body";

      const AllProfileValues& profileValues = m_msgView->GetProfileValues();
      const struct
      {
         const char *name;
         const wxColour& col;
      } attrs[] =
      {
         { "text", profileValues.FgCol },
         { "bgcolor", profileValues.BgCol },
         { "link", profileValues.UrlCol },
      };
      // Colours that aren't set are left out, so the window's defaults apply to them.
      for ( const auto& a : attrs )
         if ( a.col.IsOk() )
            m_htmlText += wxString::Format(" %s=\"#%s\"", a.name, Hex(a.col));
      m_htmlText += ">";

      const wxFont font = profileValues.GetFont();
      const int size = GetHtmlSize(font);
      if ( size )
      {
         // The sign is always written, which makes the number a relative step and not an absolute
         // size.
         m_htmlText += wxString::Format("<font size=%+d>", size);
         // Put in front of what is there, so that the tag opened last is closed first: with both a
         // size and a fixed font the end reads tt, then font.
         m_htmlEnd = "</font>" + m_htmlEnd;
      }
      if ( font.IsOk() && font.IsFixedWidth() )
      {
         m_htmlText += "<tt>";
         m_htmlEnd = "</tt>" + m_htmlEnd;
      }
   }
   m_firstheader = true;
}

void HtmlViewer::ShowRawHeaders(const wxString& header)
{
   // Preformatted text doesn't take over the size set for the page, so the step is given again,
   // even when it is zero.
   m_htmlText += wxString::Format("<pre><font size=%+d>",
                                  GetHtmlSize(m_msgView->GetProfileValues().GetFont())) +
                 EscapeText(header, true) + "</font></pre>";
}

void HtmlViewer::ShowHeaderName(const wxString& name)
{
   // The table is opened by the first name, so a header block without headers leaves no empty
   // table behind.
   if ( m_firstheader )
   {
      m_htmlText += "<table cellspacing=1 cellpadding=1 border=0>";
      m_firstheader = false;
   }
   m_htmlText += "<tr><td align=\"right\" valign=\"top\" width=\"1\">";
   {
      ColourPair colour(m_htmlText, m_msgView->GetProfileValues().HeaderNameCol);
      // the names come from the message too: escaped as the values are
      m_htmlText += "<tt>" + EscapeText(name, true) + ":&nbsp;</tt>";
   }
   m_htmlText += "</td><td>";
}

void HtmlViewer::ShowHeaderValue(const wxString& value, wxFontEncoding encoding)
{
   // Declared before the encoding, so the encoding is closed first and the colour around it last.
   ColourPair colour(m_htmlText, m_msgView->GetProfileValues().HeaderValueCol);
   EncodingPair enc(m_htmlText, encoding);
   m_htmlText += EscapeText(value, true);
}

void HtmlViewer::ShowXFace(const wxBitmap& face)
{
   // Opens an outer table whose first cell will hold the header table, so this has to be called
   // before the first header name.
   m_htmlText += "<table cellspacing=1 cellpadding=1 border=0><td>";
   m_xface = face;
}

void HtmlViewer::EndHeaders()
{
   // The header table is closed first, as it lies inside the cell that the face's table opened.
   if ( !m_firstheader )
   {
      m_htmlText += "</table>";
      m_firstheader = true;
   }
   if ( m_xface.IsOk() )
   {
      // Converted only now; the second cell, as wide as the face, puts it to the right of the
      // headers.
      const wxString name = StoreImage(m_xface.ConvertToImage());
      m_htmlText += wxString::Format("</td><td width=%d><img src=\"memory:",
                                     m_xface.GetWidth()) +
                    EscapeQuotes(name) + "\"></td></table>";
   }
   m_htmlText += "<br>";
}

// ----------------------------------------------------------------------------
// body
// ----------------------------------------------------------------------------

void HtmlViewer::InsertText(const wxString& text, const wxTextAttr& style)
{
   const bool hasFont = style.HasFont() && style.GetFont().IsOk();
   // These three wrap the text from the outside in and are closed in reverse when the function
   // returns, so their order of declaration is the order of nesting.
   EncodingPair enc(m_htmlText, hasFont ? int(style.GetFont().GetEncoding()) : -1);
   ColourPair colour(m_htmlText, style.HasTextColour() ? style.GetTextColour() : wxColour());
   FontPair font(m_htmlText, hasFont ? style.GetFont() : wxFont());
   m_htmlText += EscapeText(text, false);
}

void HtmlViewer::InsertURL(const wxString& text, const wxString& url)
{
   // The address is escaped as well: the parser turns the entities back, so the window still sees
   // the original target.
   m_htmlText += "<a href=\"" + EscapeText(url, true) + "\">" + EscapeText(text, true) + "</a>";
}

void HtmlViewer::InsertRawContents(const wxString& data)
{
   MinimalParser parser;
   // The parser owns the handler once it is added and deletes it in its own destructor, so the
   // range must be read while the parser is still in scope.
   BodyTagHandler *body = new BodyTagHandler(data.length());
   parser.AddTagHandler(body);
   parser.Parse(data);
   // The larger of the two ends is used so that the unsigned length can't wrap around. Only the
   // body's contents are taken, since the page already has its own html and body tags.
   const wxString contents = data.substr(body->m_start,
                                         std::max(body->m_end, body->m_start) - body->m_start);

   {
      // The charset is usually named in the head, which is cut off here, so it is read from the
      // full data and written anew around the contents.
      CharsetPair charset(m_htmlText, wxHtmlParser::ExtractCharsetInformation(data));
      m_htmlText += contents;
   }
   // Kept a second time without headers and text parts, for the reply text made in EndBody().
   m_rawText += contents;
   m_hasRaw = true;
}

void HtmlViewer::EndBody()
{
   // Done even without a window, so that printing and GetHtmlText() get a complete page.
   m_htmlText += m_htmlEnd + "</body></html>";
   if ( !m_window )
      return;

   if ( m_hasRaw )
   {
      // replies quote the raw parts' text: the text parts and the headers are
      // not in it, the first having been recorded on their way to the viewer
      m_window->SetLoadNothing(true);
      // The window serves as the converter here: it lays out the raw parts, gives back their text
      // and is then filled with the real page.
      m_window->SetPage("<html><body>" + m_rawText + "</body></html>");
      m_msgView->AppendToTextBody(m_window->ToText());
      // Has to be lifted before the real page is set, or its pictures would be blocked too.
      m_window->SetLoadNothing(false);
      m_hasRaw = false;
   }
   m_window->SetPage(m_htmlText);
   TellAccessible();
}

void HtmlViewer::TellAccessible()
{
   // a screen reader reads the page from its text: the window itself is drawn
   const wxString text = m_window->ToText();
   // The first line serves as the short name; a text without a line feed is taken whole.
   SetAccessibleText(m_window, text.BeforeFirst('\n').Strip(wxString::both),
                     AccessibleRole::Html);
   SetAccessibleDescription(m_window, text);
}

bool HtmlViewer::ScrollBy(int n, bool pages)
{
   if ( !m_window )
      return false;
   int x, y;
   m_window->GetViewStart(&x, &y);
   int stepX, stepY;
   m_window->GetScrollPixelsPerUnit(&stepX, &stepY);
   // A page is as many scroll units as fit into the window: 400 pixels at 16 per unit make 25. At
   // least one, so that a very low window still moves.
   if ( pages && stepY > 0 )
      n *= std::max(1, m_window->GetClientSize().y / stepY);
   // -1 leaves the horizontal position as it is.
   m_window->Scroll(-1, y + n);
   int x2, y2;
   m_window->GetViewStart(&x2, &y2);
   // Compares the real positions, since the window stops at the ends of the page: false means it
   // couldn't move any further.
   return y2 != y;
}
