// The toolkit-independent half of the application object; exactly one exists and
// every part of the system reaches it through zApp.
#ifndef ZAPPBASE_H
#define ZAPPBASE_H

#include "ZEvent.h"

#include <wx/string.h>

#include <vector>

class wxFrame;
class wxWindow;
class wxMimeTypesManager;
class wxPrintData;
class wxPageSetupDialogData;
class wxIconManager;
class MailFolder;
class FolderMonitor;
class Profile;
class ZFolder;
class ZModuleCommon;

/// The parsed command line; texts empty and flags false when absent.
struct CmdLineOptions
{
   // the composer options
   wxString bcc, body, cc, newsgroup, subject, to;

   wxString userDir;      // "userdir"
   wxString configFile;   // "config"
   wxString importFile;   // "import"
   wxString lang;         // "lang"
   wxString folder;       // "folder"
   bool folderGiven = false;
   bool safe = false;
   bool debug = false;
   bool nopython = false;
   bool noremote = false;

   /// The request text a second instance hands to the running one: ten fields
   /// separated by U+0001, the first the version "1.200000".
   wxString ToString() const;

   /// Reads a request text; false unless it has exactly ten fields and the
   /// version 1.2.
   bool FromString(const wxString& text);
};

class ZAppBase : public ZEventReceiver
{
public:
   /// Global timers by number.
   enum Timer
   {
      Timer_Autosave,
      Timer_PollIncoming,
      Timer_Away,
      Timer_Max
   };

   /// Kinds of the main frame's status-bar panes.
   enum StatusFieldKind
   {
      SF_STANDARD,
      SF_FOLDER,
      SF_ONLINE,
      SF_OUTBOX,
      SF_MAXIMUM
   };

   /// The life-cycle state.
   enum CycleStage
   {
      Initializing,
      Running,
      ShuttingDown
   };

   ZAppBase();

   /// Options change (801) and folder update (400); always true.
   bool OnZEvent(ZEventData& event) override;
   ~ZAppBase() override;

   virtual wxFrame *CreateTopLevelFrame() = 0;
   virtual bool OnStartup();
   virtual void OnShutDown();
   virtual void OnAbnormalTermination(wxFrame *frame = nullptr);
   /// Asks about queued mail, the trash and folders in critical sections;
   /// false when the user chose to keep the program running.
   virtual bool CanClose();
   virtual void OnMainFrameClose();
   virtual void Help(int id, wxWindow *parent = nullptr) = 0;
   virtual wxFrame *GetTopLevelFrame() const { return m_topLevelFrame; }
   virtual Profile *GetProfile() const { return m_profile; }
   virtual wxIconManager *GetIconManager() const = 0;
   virtual bool AllowBgProcessing() const = 0;
   virtual void EnterCritical() = 0;
   virtual void LeaveCritical() = 0;
   virtual void SetAwayMode(bool isAway = true) { m_isAway = isAway; }
   virtual bool IsAnotherRunning() const = 0;
   virtual bool CallAnother() = 0;
   virtual bool SetupRemoteCallServer() = 0;
   virtual bool IsOnline() const = 0;
   virtual void GoOnline() const = 0;
   virtual void GoOffline() const = 0;
   virtual void SetupOnlineManager() = 0;
   virtual wxPrintData *GetPrintData() = 0;
   virtual void SetPrintData(const wxPrintData& data) = 0;
   virtual wxPageSetupDialogData *GetPageSetupData() = 0;
   virtual void SetPageSetupData(const wxPageSetupDialogData& data) = 0;
   /// Sends the configured outbox when an outbox is used.
   virtual void SendOutbox();
   /// Sends every message of the outbox folder and removes those that went.
   void SendOutbox(const wxString& outboxName, bool checkOnline);
   /// Counts the queued mail and news (of the folder given, else of the
   /// configured outbox); true when there is any.
   virtual bool CheckOutbox(unsigned long *countMail, unsigned long *countNews,
                            MailFolder *folder = nullptr) const;
   virtual bool StartTimer(int id) = 0;
   virtual bool StopTimer(int id) = 0;
   virtual bool IsLogShown() const = 0;
   virtual void ShowLog(bool show = true) = 0;
   virtual void SetLogFile(const wxString& filename) = 0;
   virtual void Lock(int section) = 0;
   virtual void Unlock(int section, bool final) = 0;
   virtual int GetStatusField(int kind);
   virtual void RemoveStatusField(int kind);
   virtual void UpdateOutboxStatus(MailFolder *folder = nullptr) const = 0;
   /// The abnormal end after a fatal error: saves what can be saved and tells
   /// the user; runs once, the caller then aborts the process.
   virtual void OnFatalError(const wxString& message);
   virtual void LoadModules() = 0;
   virtual void InitModules() = 0;
   virtual void UnloadModules() = 0;
   virtual void RecreateStatusBar() = 0;

   // GUI operations of the start-up; without windows they do nothing
   virtual void ShowSplash() { }
   virtual void RaiseFrame(wxFrame * /* frame */) { }
   /// Shows the configured folder in the main frame's folder view.
   virtual bool OpenFolderInMainFrame(ZFolder * /* folder */) { return false; }
   /// Opens the configured folder in a folder-view frame of its own.
   virtual bool OpenFolderInNewFrame(ZFolder * /* folder */, wxFrame * /* parent */)
      { return false; }
   /// Opens the address book editor.
   virtual void ShowAddressBooks(wxFrame * /* parent */) { }

   /// The second half of the start-up: reopens what the user left open.
   void ContinueStartup();
   /// Opens a composer for the composer options; false when they ask for none.
   bool ProcessCmdLineComposer(const CmdLineOptions& options);

   // non-virtual services
   void SetLastError(int code) { m_error = code; }
   int GetLastError() const { return m_error; }

   wxString GetDataDir() const { return m_globalDir; }
   const wxString& GetLocalDir() const { return m_localDir; }

   wxMimeTypesManager& GetMimeManager();

   /// The checker of the monitored folders, made by the start-up; null before.
   FolderMonitor *GetFolderMonitor() const { return m_folderMonitor; }

   bool IsInAwayMode() const { return m_isAway; }
   void OnUserActivity();

   bool IsMailDebugFromCmdLine() const { return m_debugMail == 1; }

   void AddToFramesOkToClose(const wxWindow *frame);
   bool IsOkToClose(const wxWindow *frame) const;
   void ResetFramesOkToClose();

   bool RestartTimer(int id);
   virtual void Exit(bool ask = true);

   CycleStage GetCycleStage() const { return m_cycle; }
   bool IsDialUpSupported() const { return m_dialUpSupport; }
   CmdLineOptions *GetCmdLineOptions() const { return m_cmdLineOptions; }
   /// Where persistent controls and message boxes keep their state.
   const wxString& GetPersistentConfigRoot() const { return m_persistentRoot; }

   /// The main frame is being destroyed: there is none from now on and the
   /// program is ending.
   void ForgetTopLevelFrame(const wxFrame *frame);

   /// Forgets a module being destroyed: it leaves the module registry.
   void RemoveModule(ZModuleCommon *module);
   /// Releases the modules queued for unloading (ZModule::QueueUnload()).
   void ProcessModulesToUnload();

protected:
   enum { StatusFieldCount = 4 };

   /// Settles the user's and the global directory; false after an error message.
   bool SetupDirectories();

   /// Saves the composers, the configuration and the folder status cache at an
   /// abnormal end; the composers saved as Composer::SaveAll() counts them.
   int SaveForAbnormalEnd();
   /// What the user is told at an abnormal end, given that count.
   static wxString GetAbnormalEndText(int composersSaved);

   int m_statusPanes[StatusFieldCount];
   wxFrame *m_topLevelFrame = nullptr;
   wxString m_globalDir;
   wxString m_localDir;
   wxMimeTypesManager *m_mimeManager = nullptr;
   Profile *m_profile = nullptr;
   int m_error = 0;
   FolderMonitor *m_folderMonitor = nullptr;
   ZEventManager::Handle m_eventOptChangeReg = nullptr;
   ZEventManager::Handle m_eventFolderUpdateReg = nullptr;
   bool m_dialUpSupport = false;
   std::vector<const wxWindow *> *m_framesOkToClose = nullptr;
   CycleStage m_cycle = Initializing;
   bool m_isAway = false;
   bool m_autoAwayOn = false;
   CmdLineOptions *m_cmdLineOptions = nullptr;
   int m_debugMail = -1;
   wxString m_persistentRoot;

private:
   ZAppBase(const ZAppBase&) = delete;
   ZAppBase& operator=(const ZAppBase&) = delete;
};

/// The one application object, valid from its construction to its destruction.
extern ZAppBase *zApp;

/// The scope of a critical section of the application: while one exists no
/// queued event is delivered, no timer does its work and input is held back.
class ZAppCriticalGuard
{
public:
   ZAppCriticalGuard() : m_app(zApp) { if ( m_app ) m_app->EnterCritical(); }
   ~ZAppCriticalGuard() { if ( m_app ) m_app->LeaveCritical(); }

private:
   ZAppBase *m_app;

   ZAppCriticalGuard(const ZAppCriticalGuard&) = delete;
   ZAppCriticalGuard& operator=(const ZAppCriticalGuard&) = delete;
};

/// The process-wide entry for a fatal error of the mail library: the abnormal
/// end, then the process is aborted. A fatal error while one is being handled
/// aborts at once.
[[noreturn]] void ZAppFatalError(const wxString& message);

#endif // ZAPPBASE_H
