// The splash window of the start-up, which is also the about box: the
// program's picture above a page of build information and credits.
#ifndef GUI_SPLASH_H
#define GUI_SPLASH_H

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/window.h>

class AboutWindow;
class wxBitmap;
class wxHtmlWindow;
class wxKeyEvent;
class wxMouseEvent;

/// The borderless frame that stays on top; only one exists at a time.
class wxAboutFrame : public wxFrame
{
public:
   explicit wxAboutFrame(bool closeOnTimeout);
   ~wxAboutFrame() override;

   AboutWindow *GetAboutWindow() const { return m_window; }

private:
   void OnClose(wxCloseEvent& event);

   AboutWindow *m_window = nullptr;
};

class SplashCloseTimer;

/// The picture and the page of the frame.
class AboutWindow : public wxWindow
{
public:
   AboutWindow(wxFrame *parent, const wxBitmap& bitmap, bool closeOnTimeout);
   ~AboutWindow() override;

   /// Stops the timer and closes the frame, which cannot refuse.
   void DoClose();
   void StopTimer();
   bool HasTimer() const { return m_timer != nullptr; }

   wxHtmlWindow *GetHtmlWindow() const { return m_html; }

private:
   void OnChar(wxKeyEvent& event);
   void OnMouseUp(wxMouseEvent& event);

   wxHtmlWindow *m_html = nullptr;
   SplashCloseTimer *m_timer = nullptr;
};

/// Closes the window after "SplashDelay" seconds.
class SplashCloseTimer : public wxTimer
{
public:
   explicit SplashCloseTimer(AboutWindow *window);
   void Notify() override;

private:
   AboutWindow *m_window;
};

/// The one frame of the process, null when there is none; set while a closed
/// frame waits for its destruction too.
extern wxAboutFrame *g_pSplashScreen;

/// Shows the window unless there is one already; the parent is not used.
void ShowSplashOrAbout(wxWindow *parent, bool closeOnTimeout);
/// Hides and closes the splash when it is shown; the UI services' CloseSplash.
void CloseSplashScreen();

/// The page shown below the picture (UTF-8).
wxString GetAboutPageText();

#endif // GUI_SPLASH_H
