#include "ZAppBase.h"

#include "Options.h"
#include "Profile.h"
#include "ZModule.h"

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/mimetype.h>

#include <algorithm>

ZAppBase *zApp = nullptr;

ZAppBase::ZAppBase()
{
   // every slot starts empty: the panes are added by GetStatusField()
   std::fill(m_statusPanes, m_statusPanes + StatusFieldCount, -1);

   zApp = this;

   m_cmdLineOptions = new CmdLineOptions;
}

ZAppBase::~ZAppBase()
{
   delete m_framesOkToClose;
   delete m_cmdLineOptions;
   delete m_mimeManager;

   if ( zApp == this )
      zApp = nullptr;
}

bool ZAppBase::OnZEvent(ZEventData& /* event */)
{
   return true;
}

bool ZAppBase::OnStartup()
{
   m_cycle = Running;

   delete m_cmdLineOptions;
   m_cmdLineOptions = nullptr;

   return true;
}

void ZAppBase::OnShutDown()
{
   m_cycle = ShuttingDown;

   delete m_cmdLineOptions;
   m_cmdLineOptions = nullptr;

   delete m_mimeManager;
   m_mimeManager = nullptr;
}

void ZAppBase::OnAbnormalTermination(wxFrame * /* frame */)
{
   m_cycle = ShuttingDown;
}

bool ZAppBase::CanClose() const
{
   return true;
}

void ZAppBase::OnMainFrameClose()
{
   ZEventManager::Send(new ZEventData(ZEventId_MainFrameClose));
   ZEventManager::DispatchPending();
}

void ZAppBase::SendOutbox()
{
}

bool ZAppBase::CheckOutbox(unsigned long *countMail, unsigned long *countNews,
                           MailFolder * /* folder */) const
{
   if ( countMail )
      *countMail = 0;
   if ( countNews )
      *countNews = 0;
   return false;
}

wxMimeTypesManager& ZAppBase::GetMimeManager()
{
   if ( !m_mimeManager )
      m_mimeManager = new wxMimeTypesManager;

   return *m_mimeManager;
}

void ZAppBase::OnUserActivity()
{
   if ( m_isAway )
   {
      if ( m_profile && GetNumericOptionValue(m_profile, ZOPT_AutoExitAway) )
         SetAwayMode(false);
   }
   else if ( m_autoAwayOn )
   {
      RestartTimer(Timer_Away);
   }
}

int ZAppBase::GetStatusField(int kind)
{
   if ( m_statusPanes[0] == -1 )
      m_statusPanes[0] = SF_STANDARD;

   for ( int n = 0; n < StatusFieldCount; n++ )
   {
      if ( m_statusPanes[n] == kind )
         return n;

      if ( m_statusPanes[n] == -1 || m_statusPanes[n] > kind )
      {
         // insert here, shifting the later panes right
         for ( int m = StatusFieldCount - 1; m > n; m-- )
            m_statusPanes[m] = m_statusPanes[m - 1];
         m_statusPanes[n] = kind;

         RecreateStatusBar();
         return n;
      }
   }

   return -1;
}

void ZAppBase::RemoveStatusField(int kind)
{
   for ( int n = 0; n < StatusFieldCount && m_statusPanes[n] != -1; n++ )
   {
      if ( m_statusPanes[n] != kind )
         continue;

      for ( int m = n; m < StatusFieldCount - 1; m++ )
         m_statusPanes[m] = m_statusPanes[m + 1];
      m_statusPanes[StatusFieldCount - 1] = -1;

      RecreateStatusBar();
      return;
   }
}

void ZAppBase::AddToFramesOkToClose(const wxWindow *frame)
{
   if ( !m_framesOkToClose )
      m_framesOkToClose = new std::vector<const wxWindow *>;

   m_framesOkToClose->push_back(frame);
}

bool ZAppBase::IsOkToClose(const wxWindow *frame) const
{
   return m_framesOkToClose &&
          std::find(m_framesOkToClose->begin(), m_framesOkToClose->end(), frame)
            != m_framesOkToClose->end();
}

void ZAppBase::ResetFramesOkToClose()
{
   if ( m_framesOkToClose )
      m_framesOkToClose->clear();
}

bool ZAppBase::RestartTimer(int id)
{
   return StopTimer(id) && StartTimer(id);
}

void ZAppBase::Exit(bool ask)
{
   if ( ask && !CanClose() )
      return;

   m_cycle = ShuttingDown;
}

void ZAppBase::RemoveModule(ZModuleCommon *module)
{
   wxCHECK_RET( module, "NULL module in ZApp::RemoveModule()?" );

   wxLogTrace("zmodule", "Unloading module %p", static_cast<void *>(module));

   ZModule::RemoveFromRegistry(module);
}
