// The application object of the benchmarks that run folders: no windows, always
// online, a fatal error ends the run; and the throw-away home they run in.
#ifndef ZM_BENCH_BENCHAPP_H
#define ZM_BENCH_BENCHAPP_H

#include "BenchFigures.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "mail/ZFDriver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

class BenchApp : public ZAppBase
{
public:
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
   bool StartTimer(int) override { return false; }
   bool StopTimer(int) override { return false; }
   bool IsLogShown() const override { return false; }
   void ShowLog(bool) override { }
   void SetLogFile(const wxString&) override { }
   void Lock(int) override { }
   void Unlock(int, bool) override { }
   void UpdateOutboxStatus(MailFolder *) const override { }
   void OnFatalError(const wxString& message) override
   {
      fprintf(stderr, "fatal: %s\n", (const char *)message.utf8_str());
      abort();
   }
   void LoadModules() override { }
   void InitModules() override { }
   void UnloadModules() override { }
   void RecreateStatusBar() override { }

   void SetProfile(Profile *profile) { m_profile = profile; }

   /// Makes the configuration file the root profile of the run; null when it
   /// cannot be made.
   Profile *UseConfig(const wxString& file)
   {
      Profile *root = CreateGlobalConfig(file);
      if ( root )
         SetProfile(root);
      return root;
   }

   /// UseConfig(), new mail neither heard nor shown, and the c-client folders
   /// ready; null when any of it fails.
   Profile *UseConfigForMail(const wxString& file)
   {
      Profile *root = UseConfig(file);
      if ( !root )
         return nullptr;
      root->writeEntry("NewMailPlaySound", 0L);
      root->writeEntry("ShowNewMail", 0L);
      ZFDriver *driver = MailFolder::Init() ? ZFDriver::Find("cclient") : nullptr;
      if ( !driver )
         return nullptr;
      ZFDriver::Init(driver);
      return root;
   }
};

#endif // ZM_BENCH_BENCHAPP_H
