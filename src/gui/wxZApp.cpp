#include "gui/wxZApp.h"

#include "gui/wxMainFrame.h"

#include <wx/debug.h>
#include <wx/log.h>

namespace
{

// one timer per global timer id
wxTimer *gs_timers[ZAppBase::Timer_Max];

} // anonymous namespace

wxZApp::wxZApp()
{
}

wxZApp::~wxZApp()
{
}

bool wxZApp::OnInit()
{
   if ( !wxApp::OnInit() )
      return false;

   if ( !OnStartup() )
   {
      if ( GetLastError() != -1 )
         wxLogError(_("Can't initialize application, terminating."));
      return false;
   }

   if ( !CreateTopLevelFrame() )
   {
      wxLogError(_("Failed to create the program window."));
      return false;
   }

   Bind(wxEVT_IDLE, &wxZApp::OnIdle, this);

   // wake idle processing regularly so that queued events are delivered
   m_idleTimer = new wxTimer(this);
   Bind(wxEVT_TIMER, &wxZApp::OnIdleTimer, this, m_idleTimer->GetId());
   m_idleTimer->Start(100);

   return true;
}

int wxZApp::OnExit()
{
   delete m_idleTimer;
   m_idleTimer = nullptr;

   for ( wxTimer *& timer : gs_timers )
   {
      delete timer;
      timer = nullptr;
   }

   OnShutDown();
   ZEventManager::DispatchPending();

   return wxApp::OnExit();
}

wxFrame *wxZApp::CreateTopLevelFrame()
{
   wxMainFrame *frame = new wxMainFrame("wxMainFrame");
   m_topLevelFrame = frame;
   SetTopWindow(frame);
   frame->Show();
   return frame;
}

void wxZApp::Help(int, wxWindow *)
{
}

void wxZApp::LeaveCritical()
{
   wxCHECK_RET( m_nCritical > 0, "wxZApp::LeaveCritical(): not in a critical section" );
   m_nCritical--;
}

bool wxZApp::StartTimer(int id)
{
   wxCHECK_MSG( id >= 0 && id < Timer_Max, false, "invalid global timer id" );
   return false;
}

bool wxZApp::StopTimer(int id)
{
   wxCHECK_MSG( id >= 0 && id < Timer_Max, false, "invalid global timer id" );
   if ( !gs_timers[id] || !gs_timers[id]->IsRunning() )
      return false;

   gs_timers[id]->Stop();
   return true;
}

void wxZApp::OnFatalError(const wxString& message)
{
   wxLogError("%s", message);
   abort();
}

void wxZApp::OnIdle(wxIdleEvent& event)
{
   if ( AllowBgProcessing() )
      ZEventManager::DispatchPendingChecked();

   event.Skip();
}

void wxZApp::OnIdleTimer(wxTimerEvent&)
{
   wxWakeUpIdle();
}
