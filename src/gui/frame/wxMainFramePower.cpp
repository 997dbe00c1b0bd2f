// The opened folders across the system's sleep: the connections to servers
// would die silently, so they are closed before it and reopened after it.
#include "gui/frame/wxMainFrame.h"

#include "MailFolder.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "gui/app/PowerMonitor.h"
#include "mail/MFPool.h"

#include <wx/log.h>
#include <wx/utils.h>

// Suspends the pool's folders when the system goes to sleep and resumes them when it wakes. The
// two callbacks given to the monitor share m_foldersToResume: going to sleep puts the suspended
// folders there with their references, and waking takes them out, resumes each one and releases
// it. Stopping destroys the monitor first and then drops the references still waiting in the list.
void wxMainFrame::StartPowerMonitor()
{
   m_powerMonitor.reset(new ZPowerMonitor([this] { OnPowerSuspended(); },
                                          [this] { OnPowerResume(); }));
   m_powerMonitor->Start();
}

void wxMainFrame::StopPowerMonitor()
{
   m_powerMonitor.reset();
   for ( MailFolder *mf : m_foldersToResume )
      mf->DecRef();
   m_foldersToResume.clear();
}

void wxMainFrame::OnPowerSuspended()
{
   MFPool::Cookie cookie;
   for ( MailFolder *mf = MFPool::GetFirst(cookie); mf; mf = MFPool::GetNext(cookie) )
   {
      // Folders shown in a frame or being monitored are suspended for reopening, the others are
      // just closed.
      if ( mf->GetInteractiveFrame() || (mf->GetFlags() & ZF_FLAG_MONITOR) )
      {
         // the list keeps the walk's reference
         if ( mf->Suspend() )
         {
            m_foldersToResume.push_back(mf);
            continue;
         }
      }
      else
      {
         mf->Close(false);
      }
      // Reached after a plain close or a failed Suspend(); a suspended folder skips it, as its
      // reference now belongs to the list.
      mf->DecRef();
   }

   if ( !m_foldersToResume.empty() )
      wxLogStatus(this, _("Closed %lu folders which will be reopened on resume."),
                  (unsigned long)m_foldersToResume.size());

   Profile::FlushAll();
}

void wxMainFrame::OnPowerResume()
{
   if ( m_foldersToResume.empty() )
      return;

   std::vector<MailFolder *> folders;
   // The swap empties the member first, so a further resume finds nothing and no reference is
   // released twice.
   folders.swap(m_foldersToResume);
   wxLogStatus(this, _("Reopening %lu folders on system resume"),
               (unsigned long)folders.size());

   bool waited = false;
   for ( MailFolder *mf : folders )
   {
      // The wait happens at most once, for the first folder needing the network; the folders are
      // then resumed whatever came of it.
      if ( !waited && mf->NeedsNetwork() )
      {
         // the network often comes back a little after the system
         waited = true;
         const long attempts =
            GetNumericOptionValue(zApp ? zApp->GetProfile() : nullptr, ZOPT_WaitNetAfterResume) / 2;
         for ( long n = 0; n < attempts; n++ )
         {
            if ( IsNetworkConnected() )
            {
               wxLogDebug("Network is available.");
               break;
            }
            wxLogDebug("Network is still not available, sleeping.");
            wxMilliSleep(500);
         }
      }

      if ( mf->Resume() )
      {
         ZEventManager::Send(new ZEventFolderUpdateData(mf));
      }
      else
      {
         CloseSplash();
         wxLogError(_("Failed to reopen folder \"%s\" after resuming from sleep."), mf->GetName());
      }
      mf->DecRef();
   }
}
