// Online and offline through the dial-up manager, and the away mode.
#include "gui/app/wxZApp.h"

#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZUI.h"

#include <wx/dialup.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

namespace
{

enum
{
   MENU_NET_ON = 112,
   MENU_NET_OFF = 113,
   MENU_AWAY_MODE = 126
};

// how often the toolkit's manager looks at the connection to announce changes
const size_t DIALUP_CHECK_SECONDS = 60;

std::function<wxDialUpManager *()> gs_dialUpFactory;

} // anonymous namespace

// The factory is consulted only when SetupOnlineManager() has no manager yet, so set it before
// that call. An empty function brings back wxDialUpManager::Create(). m_OnlineManager takes over
// the returned pointer, so the factory must hand out a new object each time.
void wxZApp::SetDialUpFactory(std::function<wxDialUpManager *()> factory)
{
   gs_dialUpFactory = std::move(factory);
}

// Can be called again after the options change: an existing manager is kept and only given its
// test host anew.
void wxZApp::SetupOnlineManager()
{
   m_dialUpSupport = m_profile && GetNumericOptionValue(m_profile, ZOPT_DialUpNetSupport) != 0;

   if ( m_dialUpSupport )
   {
      // The flag outlives the manager. Binding again after support was switched off and on would
      // run OnDialUpEvent() twice for one event.
      if ( !m_dialUpEventsBound )
      {
         Bind(wxEVT_DIALUP_CONNECTED, &wxZApp::OnDialUpEvent, this);
         Bind(wxEVT_DIALUP_DISCONNECTED, &wxZApp::OnDialUpEvent, this);
         m_dialUpEventsBound = true;
      }

      if ( !m_OnlineManager )
      {
         m_OnlineManager.reset(gs_dialUpFactory ? gs_dialUpFactory()
                                                : wxDialUpManager::Create());
         if ( m_OnlineManager && m_OnlineManager->IsOk() )
            m_OnlineManager->EnableAutoCheckOnlineStatus(DIALUP_CHECK_SECONDS);
      }

      if ( m_OnlineManager )
      {
         // Only leading blanks are stripped, so a beacon of blanks alone counts as unset. "  host"
         // is probed as "host" on port 80, while "  " falls back to the mail host on port 25.
         wxString beacon = GetOptionValue(m_profile, ZOPT_BeaconHost).GetText();
         beacon.Trim(false);
         if ( !beacon.empty() )
            m_OnlineManager->SetWellKnownHost(beacon, 80);
         else
            m_OnlineManager->SetWellKnownHost(GetOptionValue(m_profile, ZOPT_MailHost).GetText(), 25);

         m_online = m_OnlineManager->IsOnline();
      }
   }
   else
   {
      // Without dial-up support the machine counts as permanently connected, and IsOnline()
      // returns true without asking anyone.
      m_OnlineManager.reset();
      m_online = true;
   }

   UpdateOnlineDisplay();
}

bool wxZApp::IsOnline() const
{
   if ( !m_dialUpSupport || !m_OnlineManager )
      return true;

   // Refreshes the cached state even though the method is const, so m_online follows the manager
   // at each query.
   m_online = m_OnlineManager->IsOnline();
   return m_online;
}

void wxZApp::GoOnline() const
{
   wxCHECK_RET( m_OnlineManager, "can't go online" );

   if ( m_OnlineManager->IsOnline() )
   {
      m_online = true;
      CloseSplash();
      wxLogError(_("Dial-up network is already online."));
      return;
   }

   // the outcome comes as a connected or disconnected event
   m_OnlineManager->Dial(wxString(), wxString(), wxString(), true);
}

void wxZApp::GoOffline() const
{
   wxCHECK_RET( m_OnlineManager, "can't go offline" );

   if ( m_OnlineManager->IsOnline() )
   {
      // HangUp() reporting success isn't enough, the connection is queried again. On success
      // m_online isn't touched here: the disconnected event or the next IsOnline() updates it.
      if ( !m_OnlineManager->HangUp() || m_OnlineManager->IsOnline() )
      {
         CloseSplash();
         wxLogError(_("Attempt to shut down network seems to have failed."));
      }
   }
   else
   {
      m_online = false;
      CloseSplash();
      wxLogError(_("Dial-up network is already offline."));
   }
}

void wxZApp::UpdateOnlineDisplay()
{
   if ( !m_topLevelFrame )
      return;

   wxMenuBar *menuBar = m_topLevelFrame->GetMenuBar();
   wxStatusBar *statusBar = m_topLevelFrame->GetStatusBar();
   wxCHECK_RET( menuBar && statusBar, "no status/menu bar in the main frame?" );

   // Both entries must exist, as wxMenuBar::Enable() asserts on an unknown id.
   const bool hasEntries = menuBar->FindItem(MENU_NET_ON) && menuBar->FindItem(MENU_NET_OFF);
   if ( !m_dialUpSupport )
   {
      if ( hasEntries )
      {
         menuBar->Enable(MENU_NET_ON, false);
         menuBar->Enable(MENU_NET_OFF, false);
      }
      return;
   }

   const bool online = IsOnline();
   if ( hasEntries )
   {
      menuBar->Enable(MENU_NET_OFF, online);
      menuBar->Enable(MENU_NET_ON, !online);
   }

   const int field = GetStatusField(SF_ONLINE);
   // Fetched again because GetStatusField() ran since the first lookup. With 3 fields, indices 0
   // to 2 are written and -1 or 3 is skipped.
   statusBar = m_topLevelFrame->GetStatusBar();
   if ( statusBar && field >= 0 && field < statusBar->GetFieldsCount() )
      statusBar->SetStatusText(online ? _("Online") : _("Offline"), field);
}

void wxZApp::OnDialUpEvent(wxDialUpEvent& event)
{
   // The handlers stay bound when support is switched off, so a late event must not overwrite the
   // fixed online state.
   if ( !m_dialUpSupport )
      return;

   const bool connected = event.IsConnectedEvent();
   m_online = connected;
   UpdateOnlineDisplay();

   if ( connected )
      ZDialog_Message(_("Dial-Up network connection established."), m_topLevelFrame,
                      _("Information"), ZMsgBoxName(M_MSGBOX_DIAL_UP_CONNECTED_MSG));
   else
      ZDialog_Message(_("Dial-Up network shut down."), m_topLevelFrame,
                      _("Information"), ZMsgBoxName(M_MSGBOX_DIAL_UP_DISCONNECTED_MSG));
}

void wxZApp::SetAwayMode(bool away)
{
   ZAppBase::SetAwayMode(away);

   if ( m_topLevelFrame )
   {
      wxMenuBar *menuBar = m_topLevelFrame->GetMenuBar();
      // Check() only sets the mark and sends no menu event, so this can't call itself again.
      if ( menuBar && menuBar->FindItem(MENU_AWAY_MODE) )
         menuBar->Check(MENU_AWAY_MODE, away);

      if ( m_topLevelFrame->GetStatusBar() )
         m_topLevelFrame->SetStatusText(away ? _("Zelmarin is now in unattended mode")
                                             : _("Zelmarin is not in unattended mode any more"));
   }

   // while nobody watches, messages are collected but pop up no box
   if ( m_logWindow )
   {
      // Flushed before the switch, so that messages already pending are still handled under the
      // previous setting.
      m_logWindow->Flush();
      m_logWindow->PassMessages(!away);
   }
}
