// Just enough of an application to hold the global profile, for the fuzz
// targets that need one.
#ifndef ZMFUZZ_FUZZAPP_H
#define ZMFUZZ_FUZZAPP_H

#include "Profile.h"
#include "ZAppBase.h"

class FuzzApp : public ZAppBase
{
public:
   void SetProfile(Profile *profile) { m_profile = profile; }

   wxFrame *CreateTopLevelFrame() override { return nullptr; }
   void Help(int, wxWindow *) override { }
   wxIconManager *GetIconManager() const override { return nullptr; }
   bool AllowBgProcessing() const override { return true; }
   void EnterCritical() override { }
   void LeaveCritical() override { }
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
   bool StartTimer(int) override { return true; }
   bool StopTimer(int) override { return true; }
   bool IsLogShown() const override { return false; }
   void ShowLog(bool) override { }
   void SetLogFile(const wxString&) override { }
   void Lock(int) override { }
   void Unlock(int, bool) override { }
   void UpdateOutboxStatus(MailFolder *) const override { }
   void OnFatalError(const wxString&) override { }
   void LoadModules() override { }
   void InitModules() override { }
   void UnloadModules() override { }
   void RecreateStatusBar() override { }
};

#endif // ZMFUZZ_FUZZAPP_H
