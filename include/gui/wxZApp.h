// The GUI application: the toolkit's application object and the system's ZAppBase.
#ifndef GUI_WXZAPP_H
#define GUI_WXZAPP_H

#include "ZAppBase.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <vector>

class wxCmdLineParser;
class wxLogChain;
class wxLogWindow;
class ZModule;

class wxZApp : public wxApp, public ZAppBase
{
public:
   wxZApp();
   ~wxZApp() override;

   // wxApp
   bool OnInit() override;
   int OnExit() override;
   void OnInitCmdLine(wxCmdLineParser& parser) override;
   bool OnCmdLineParsed(wxCmdLineParser& parser) override;

   // ZAppBase
   wxFrame *CreateTopLevelFrame() override;
   void Help(int id, wxWindow *parent = nullptr) override;
   wxIconManager *GetIconManager() const override { return nullptr; }
   bool AllowBgProcessing() const override { return m_nCritical == 0; }
   void EnterCritical() override { m_nCritical++; }
   void LeaveCritical() override;
   // no second instance is looked for yet, and no remote-request socket is made
   bool IsAnotherRunning() const override { return false; }
   bool CallAnother() override { return false; }
   bool SetupRemoteCallServer() override { return true; }
   bool IsOnline() const override { return true; }
   void GoOnline() const override { }
   void GoOffline() const override { }
   void SetupOnlineManager() override { }
   wxPrintData *GetPrintData() override { return nullptr; }
   void SetPrintData(const wxPrintData&) override { }
   wxPageSetupDialogData *GetPageSetupData() override { return nullptr; }
   void SetPageSetupData(const wxPageSetupDialogData&) override { }
   bool StartTimer(int id) override;
   bool StopTimer(int id) override;
   bool IsLogShown() const override;
   void ShowLog(bool show = true) override;
   void SetLogFile(const wxString& filename) override;
   void Lock(int) override { }
   void Unlock(int, bool) override { }
   void UpdateOutboxStatus(MailFolder * = nullptr) const override { }
   void OnFatalError(const wxString& message) override;
   void LoadModules() override;
   void InitModules() override;
   void UnloadModules() override;
   void RecreateStatusBar() override { }

   void RaiseFrame(wxFrame *frame) override;
   bool OpenFolderInMainFrame(ZFolder *folder) override;
   bool OpenFolderInNewFrame(ZFolder *folder, wxFrame *parent) override;
   void ShowAddressBooks(wxFrame *parent) override;

private:
   /// Destroys what the start-up made; runs after the event loop or a failed start.
   void Cleanup();
   /// Saves what can be saved after a fatal error and tells the user, with the
   /// crash report; runs once.
   void AbnormalEnd(const wxString& message);

   void OnIdle(wxIdleEvent& event);
   void OnIdleTimer(wxTimerEvent& event);
   void OnGlobalTimer(wxTimerEvent& event);

   int m_nCritical = 0;
   wxTimer *m_idleTimer = nullptr;
   wxTimer *m_timers[Timer_Max] = { nullptr, nullptr, nullptr };
   wxLogWindow *m_logWindow = nullptr;
   wxLogChain *m_logFile = nullptr;
   std::vector<ZModule *> m_modules;
};

wxDECLARE_APP(wxZApp);

#endif // GUI_WXZAPP_H
