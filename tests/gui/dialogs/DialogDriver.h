// Driving modal dialogs of the dialog tests: a script runs inside the dialog's
// own modal loop (queued before the dialog is shown), waits for the window and
// gives it real input; a watchdog ends a box that should never have been shown.
#ifndef ZMTEST_DIALOGDRIVER_H
#define ZMTEST_DIALOGDRIVER_H

#include "AppSession.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/dialogs/ZWizard.h"
#include "Fixtures.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/wizard.h>

#include <functional>
#include <string>

#include <X11/Xlib.h>

namespace zmtest
{

/// The real dialogs in place of the scripted ones while it lives.
class RealDialogs
{
public:
   RealDialogs() : m_old(ZUI_SetServices(&m_services)) { }
   ~RealDialogs() { ZUI_SetServices(m_old); }

private:
   wxZUIServices m_services;
   ZUIServices *m_old;
};

/// Runs the script on the dialog of that title once it is shown modally (the
/// dialog's own loop runs meanwhile); arm it before the dialog is asked for.
class DialogScript : public wxTimer
{
public:
   using Script = std::function<void(AppSession&, wxDialog *)>;

   DialogScript(AppSession& session, const wxString& title, Script script)
      : m_session(session), m_title(title), m_script(std::move(script))
   {
      Start(50);
   }
   ~DialogScript() override { Stop(); }

   bool Ran() const { return m_ran; }

   void Notify() override
   {
      auto *dlg = dynamic_cast<wxDialog *>(FindTopLevelByTitle(m_title));
      if ( m_ran || !dlg || !dlg->IsModal() || !dlg->IsShownOnScreen() )
         return;
      m_ran = true;
      Stop();
      m_script(m_session, dlg);
   }

private:
   AppSession& m_session;
   wxString m_title;
   Script m_script;
   bool m_ran = false;
};

template <class T>
T *FindChildOf(wxWindow *parent, int n = 0)
{
   for ( wxWindow *child : parent->GetChildren() )
   {
      if ( T *found = dynamic_cast<T *>(child) )
      {
         if ( n-- == 0 )
            return found;
      }
   }
   return nullptr;
}

// Inside a modal loop the loop is never without pending work, so the input
// helpers here run it for a while in place of settling it.

/// Clicks the middle of the window.
inline bool ClickIn(AppSession& session, wxWindow *window)
{
   if ( !window || !window->IsShownOnScreen() )
      return false;
   const wxSize size = window->GetClientSize();
   wxUIActionSimulator sim;
   if ( !sim.MouseMove(window->ClientToScreen(wxPoint(size.x / 2, size.y / 2))) )
      return false;
   session.RunFor(50, true);
   const bool ok = sim.MouseClick();
   session.RunFor(150, true);
   return ok;
}

/// Presses the key with the window focused.
inline bool KeyIn(AppSession& session, wxWindow *window, int key)
{
   if ( !GiveFocus(session, window) )
      return false;
   wxUIActionSimulator sim;
   const bool ok = sim.Char(key);
   session.RunFor(150, true);
   return ok;
}

/// A picture of the window as the session's screenshots are kept.
inline std::string Shot(AppSession& session, const std::string& name, wxWindow *window)
{
   window->Update();
   session.RunFor(200, true);
   XSync(static_cast<Display *>(wxGetDisplay()), False);
   const wxRect r = window->GetScreenRect();
   const std::string path = std::string(ZM_TEST_OUTPUT_DIR) + "/" + name + ".png";
   const std::string geometry = std::to_string(r.width) + "x" + std::to_string(r.height) +
                                "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
   if ( Run({ "import", "-display", Xvfb::Display(), "-window", "root",
                       "-crop", geometry, "+repage", path }) != 0 )
      return std::string();
   return path;
}

/// The id of the wizard's page shown, -2 when it is no wizard of numbered pages.
inline int PageIdOf(wxDialog *dlg)
{
   auto *wizard = dynamic_cast<wxWizard *>(dlg);
   auto *page = wizard ? dynamic_cast<ZWizardPage *>(wizard->GetCurrentPage()) : nullptr;
   return page ? page->GetPageId() : -2;
}

/// The label of the wizard's forward button.
inline wxString ForwardLabel(wxDialog *dlg)
{
   wxWindow *btn = dlg->FindWindow(wxID_FORWARD);
   return btn ? btn->GetLabel() : wxString();
}

/// The control of that name on the wizard's page shown.
template <class T>
T *OnPage(wxDialog *dlg, const char *name)
{
   auto *wizard = dynamic_cast<wxWizard *>(dlg);
   wxWindow *page = wizard ? wizard->GetCurrentPage() : nullptr;
   return page ? FindByName<T>(name, page) : nullptr;
}

/// Clicks the button of that id in the dialog.
inline bool ClickButton(AppSession& session, wxDialog *dlg, int id)
{
   wxWindow *button = dlg ? dlg->FindWindow(id) : nullptr;
   EXPECT_TRUE(button) << "no button " << id;
   return ClickIn(session, button);
}

/// Ends any modal dialog still shown after the time, counting them: a box
/// that should not show, or a script that failed, ends the test, not the run.
class Watchdog : public wxTimer
{
public:
   explicit Watchdog(int ms = 8000) { StartOnce(ms); }
   ~Watchdog() override { Stop(); }

   int Ended() const { return m_ended; }

   void Notify() override
   {
      for ( wxWindow *win : wxTopLevelWindows )
      {
         auto *dlg = dynamic_cast<wxDialog *>(win);
         if ( dlg && dlg->IsModal() )
         {
            m_ended++;
            dlg->EndModal(wxID_NO);
         }
      }
   }

private:
   int m_ended = 0;
};

} // namespace zmtest

#endif // ZMTEST_DIALOGDRIVER_H
