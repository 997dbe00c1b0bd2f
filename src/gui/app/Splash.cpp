// The splash window and about box.
#include "gui/app/Splash.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/frame/wxIconManager.h"
#include "gui/app/wxZApp.h"

#include <wx/fs_mem.h>
#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/statbmp.h>

// Shows a single frame, a picture above an HTML page, that serves both as the start-up splash and
// as the about box. ShowSplashOrAbout() creates wxAboutFrame, which registers itself here and with
// the application, and its AboutWindow builds the contents. A key, a click or SplashCloseTimer
// leads to AboutWindow::DoClose(), while CloseSplashScreen() closes from outside; for this frame
// both end in OnClose(), which stops the timer and destroys it. The frame's destructor clears the
// registrations.
wxAboutFrame *g_pSplashScreen = nullptr;

namespace
{

// the pictures the page shows, lent to the in-memory file system while the
// page is read
const struct
{
   // The first name is asked of the icon manager, the second follows "memory:" in the page, so a
   // file name changed here must change in GetAboutPageText() too.
   const char *bitmap;
   const char *file;
} gs_pagePictures[] =
{
   { "wxlogo", "wxlogo.bmp" },
   { "ssllogo", "ssllogo.bmp" },
   { "PythonPowered", "pythonpowered.bmp" },
};

// Null when the running application is of another class, so callers test the result.
wxZApp *GetZApp()
{
   return dynamic_cast<wxZApp *>(wxTheApp);
}

} // anonymous namespace

wxString GetAboutPageText()
{
   wxString page;
   page << "<html><head><meta http-equiv=\"Content-Type\" "
           "content=\"text/html; charset=utf-8\"></head>"
        << "<body text=\"#000000\" bgcolor=\"#ffffff\">"
        << "<font face=\"sans-serif\">"
        << "<h4>" << _("Zelmarin information") << "</h4>"
        << _("Version ") << "0.68.0 'Tavinia'"
        << _("  built with ") << wxVERSION_STRING << "<br>"
        << _("Release build ") << _("Unicode build ")
        << _("(compiled at ") << __DATE__ ", " __TIME__ << ")<br>"
        << "<h4>" << _("Extra features:") << "</h4>"
        << _("SSL support") << "<br>"
        << _("Embedded Python interpreter") << "<br>"
        // no dial-up networking on this platform: not listed
        << _("Internationalization");

   // the translator's own line, when a translation names one
   const wxString original = "Translate this into your name (for About dialog)";
   // An untranslated string comes back unchanged, so equality means that no translator is named.
   const wxString translator = wxGetTranslation(original);
   if ( translator != original )
      page << " (" << _("translations by ") << translator << ")";

   page << "<h4>" << _("List of contributors:") << "</h4>"
        << _("The Zelmarin developers and testers") << ", "
        << _("and many others") << "<br>"
        << "<i>" << _("The Zelmarin team") << "</i> "
        << "<font size=\"-1\">" << _("through the project's issue tracker") << "</font>"
        << "<hr>"
        << "<p align=\"center\"><img src=\"memory:wxlogo.bmp\"></p>"
        << "<p>" << _("Zelmarin is built on the wxWidgets cross-platform toolkit.") << "</p>"
        << "<p>" << _("Mail and news protocols are spoken through the c-client library "
                      "of the University of Washington.") << "</p>"
        << "<p align=\"center\"><img src=\"memory:ssllogo.bmp\"></p>"
        << "<p>" << _("This product includes software developed by the OpenSSL Project "
                      "for use in the OpenSSL Toolkit.") << "</p>"
        << "<p align=\"center\"><img src=\"memory:pythonpowered.bmp\"></p>"
        << "<p>" << _("This program contains an embedded Python interpreter.") << "</p>"
        << "<hr>"
        << "<p>" << _("Thanks to everyone who reported problems and sent suggestions.")
        << "</p>"
        << "<p>" << _("Supported by the Zelmarin project.") << "</p>"
        << "</font></body></html>";
   return page;
}

// ----------------------------------------------------------------------------
// the frame
// ----------------------------------------------------------------------------

wxAboutFrame::wxAboutFrame(bool closeOnTimeout)
   // the splash greets; asked for from the menu it is the about box
   : wxFrame(nullptr, wxID_ANY, closeOnTimeout ? _("Welcome") : _("About Zelmarin"),
             wxDefaultPosition, wxDefaultSize,
             wxSTAY_ON_TOP, "frame")
{
   // A second frame stops here, unregistered and without contents; ShowSplashOrAbout() tests the
   // pointer first to avoid that.
   wxCHECK_RET( g_pSplashScreen == nullptr, "one splash is more than enough" );

   g_pSplashScreen = this;
   // never the program's top window
   if ( wxZApp *app = GetZApp() )
      app->SetSplashWindow(this);

   // Without an icon manager the bitmap is invalid, and AboutWindow falls back to a fixed size.
   wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
   const wxBitmap bitmap = icons ? icons->GetBitmap("Zsplash") : wxBitmap();
   m_window = new AboutWindow(this, bitmap, closeOnTimeout);
   // The window takes its size from the picture, so the frame is fitted to it afterwards and
   // centred only then.
   SetClientSize(m_window->GetSize());
   Centre(wxBOTH);

   Bind(wxEVT_CLOSE_WINDOW, &wxAboutFrame::OnClose, this);
   Show();
}

wxAboutFrame::~wxAboutFrame()
{
   // The test matters for a frame refused by the constructor's check: its end must not unregister
   // the first one.
   if ( g_pSplashScreen == this )
      g_pSplashScreen = nullptr;
   wxZApp *app = GetZApp();
   if ( app && app->GetSplashWindow() == this )
      app->SetSplashWindow(nullptr);
}

void wxAboutFrame::OnClose(wxCloseEvent& /* event */)
{
   // Destroy() deletes a frame later, so the timer is stopped now and cannot expire in between.
   if ( m_window )
      m_window->StopTimer();
   Destroy();
}

// ----------------------------------------------------------------------------
// the window
// ----------------------------------------------------------------------------

AboutWindow::AboutWindow(wxFrame *parent, const wxBitmap& bitmap, bool closeOnTimeout)
{
   // The panel is created only once its size is known. With no picture, 400 by 300 is assumed and
   // the panel is 400 by 600, picture above and page below.
   const wxSize picture = bitmap.IsOk() ? bitmap.GetSize() : wxSize(400, 300);
   Create(parent, wxID_ANY, wxDefaultPosition, wxSize(picture.x, 2 * picture.y), 0, "panel");

   auto *image = new wxStaticBitmap(this, wxID_ANY, bitmap.IsOk() ? bitmap : wxBitmap(),
                                    wxPoint(0, 0), picture, 0, "staticBitmap");
   m_html = new wxHtmlWindow(this, wxID_ANY, wxPoint(0, picture.y + 1), picture,
                             wxHW_SCROLLBAR_AUTO | wxHW_NO_SELECTION, "htmlWindow");

   // The children cover the panel, and mouse events do not travel up to a parent, so the handlers
   // are bound on each child.
   for ( wxWindow *child : { static_cast<wxWindow *>(image), static_cast<wxWindow *>(m_html) } )
   {
      child->Bind(wxEVT_CHAR, &AboutWindow::OnChar, this);
      child->Bind(wxEVT_LEFT_UP, &AboutWindow::OnMouseUp, this);
      child->Bind(wxEVT_RIGHT_UP, &AboutWindow::OnMouseUp, this);
      child->Bind(wxEVT_MIDDLE_UP, &AboutWindow::OnMouseUp, this);
   }

   // Remembers which pictures were really added, so that just those are removed. Left in place,
   // their names would be taken when the next about box adds them.
   std::vector<wxString> lent;
   for ( const auto& pic : gs_pagePictures )
   {
      const wxBitmap bmp = wxIconManager::GetBuiltinBitmap(pic.bitmap);
      if ( !bmp.IsOk() )
         continue;
      wxMemoryFSHandler::AddFile(pic.file, bmp, wxBITMAP_TYPE_BMP);
      lent.push_back(pic.file);
   }

   {
      // a picture that could not be lent leaves a gap, not a complaint
      wxLogNull noLog;
      // The images are read while the page is parsed, so the pictures must be lent before this and
      // can be taken back right after.
      m_html->SetPage(GetAboutPageText());
   }

   for ( const wxString& file : lent )
      wxMemoryFSHandler::RemoveFile(file);

   // With the focus here, the arrow and page keys reach the scrolling page.
   m_html->SetFocus();

   if ( closeOnTimeout )
      m_timer = new SplashCloseTimer(this);
}

AboutWindow::~AboutWindow()
{
   StopTimer();
}

void AboutWindow::StopTimer()
{
   // On one way out DoClose(), OnClose() and the destructor may each come here; deleting a null
   // pointer does nothing, so repeated calls do no harm.
   delete m_timer;
   m_timer = nullptr;
}

void AboutWindow::DoClose()
{
   StopTimer();

   wxFrame *frame = dynamic_cast<wxFrame *>(GetParent());
   wxCHECK_RET( frame, "should have the splash frame as parent!" );

   // Hiding makes the frame vanish at once although it is deleted later, and the forced close
   // cannot be vetoed.
   frame->Hide();
   frame->Close(true);
}

void AboutWindow::OnChar(wxKeyEvent& event)
{
   // Skipping passes a key on to the HTML window. Keys other than these four close the window.
   switch ( event.GetKeyCode() )
   {
      case WXK_UP:
      case WXK_DOWN:
      case WXK_PAGEUP:
      case WXK_PAGEDOWN:
         // the page scrolls
         event.Skip();
         break;

      default:
         DoClose();
   }
}

void AboutWindow::OnMouseUp(wxMouseEvent& /* event */)
{
   DoClose();
}

// ----------------------------------------------------------------------------
// the timer and the entry points
// ----------------------------------------------------------------------------

SplashCloseTimer::SplashCloseTimer(AboutWindow *window)
   : m_window(window)
{
   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   // The option counts seconds: 5 becomes 5000 ms, and a negative value is treated like 0, giving
   // 1 ms. Without a profile the option's default is used.
   const long delay = global ? GetNumericOptionValue(global, ZOPT_SplashDelay)
                             : GetNumericOptionDefault(ZOPT_SplashDelay);
   // a delay of 0 closes at the first timer event
   StartOnce(delay > 0 ? int(delay * 1000) : 1);
}

void SplashCloseTimer::Notify()
{
   // closing deletes this timer: not from inside its own notification
   m_window->CallAfter(&AboutWindow::DoClose);
}

void ShowSplashOrAbout(wxWindow * /* parent */, bool closeOnTimeout)
{
   // The constructor registers the frame and closing destroys it, so the result of new is not
   // kept. If one is already shown, it keeps its own title and timeout whatever is asked for now.
   if ( !g_pSplashScreen )
      new wxAboutFrame(closeOnTimeout);

   // painted before the start-up goes on
   if ( g_pSplashScreen )
      g_pSplashScreen->Update();
   // Delivers events already queued, calls put off with CallAfter() among them.
   if ( wxTheApp )
      wxTheApp->ProcessPendingEvents();
}

void CloseSplashScreen()
{
   // a window the application was told is the splash stands in for ours
   wxZApp *app = GetZApp();
   wxWindow *splash = g_pSplashScreen;
   if ( !splash && app && app->GetSplashWindow() )
   {
      splash = app->GetSplashWindow();
      app->SetSplashWindow(nullptr);
   }
   // With no splash open the call does nothing, so callers need not check first.
   if ( !splash )
      return;

   splash->Hide();
   splash->Close(true);
}
