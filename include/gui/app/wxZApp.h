// The GUI application: the toolkit's application object and the system's ZAppBase.
#ifndef GUI_WXZAPP_H
#define GUI_WXZAPP_H

#include "RemoteCall.h"
#include "ZAppBase.h"

#include <wx/app.h>
#include <wx/dialup.h>
#include <wx/icon.h>

#include <functional>
#include <memory>
#include <vector>

class wxCmdLineParser;
class wxHtmlHelpController;
class wxLocale;
class wxLogChain;
class wxLogWindow;
class wxTimer;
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
   void OnAssertFailure(const wxChar *file, int line, const wxChar *func,
                        const wxChar *cond, const wxChar *msg) override;
   /// The toolkit's top window, but never the splash window.
   wxWindow *GetTopWindow() const override;
   /// Input and timer events held back inside a critical section; every user
   /// input counts as activity for the away mode.
   int FilterEvent(wxEvent& event) override;

   /// An empty icon whatever is asked.
   virtual wxIcon GetStdIcon(int which) const;
   /// The toolkit's yield, with background work held off meanwhile.
   bool Yield(bool onlyIfNeeded = false);
   /// The same, with the user's input and the windows' timers delivered all the
   /// same (the caller's own event filter holds back what must wait); background
   /// work stays held off, and so does input again inside a section entered
   /// meanwhile.
   bool YieldWithInput();

   /// The splash window, which GetTopWindow() never returns; null when it went.
   void SetSplashWindow(wxWindow *splash) { m_splash = splash; }
   wxWindow *GetSplashWindow() const { return m_splash; }

   // ZAppBase
   wxFrame *CreateTopLevelFrame() override;
   /// Asks whether to exit, then the core and every other frame.
   bool CanClose() override;
   /// A close request to the main frame, which may refuse when asking.
   void Exit(bool ask = true) override;
   void ShowSplash() override;
   void OnMainFrameClose() override;
   void Help(int id, wxWindow *parent = nullptr) override;
   /// Made on the first call and kept until the application object goes.
   wxIconManager *GetIconManager() const override;
   bool AllowBgProcessing() const override;
   void EnterCritical() override;
   void LeaveCritical() override;
   bool IsAnotherRunning() const override;
   bool CallAnother() override;
   bool SetupRemoteCallServer() override;
   /// A request handed over by another instance; true when it was understood.
   bool OnRemoteRequest(const wxString& request);
   /// Makes the next remote-call server hear only the user given (tests).
   static void SetExpectedRemotePeerUid(uid_t uid);
   /// Whether this process handed its command line to the running instance,
   /// which is a successful end of the start.
   static bool HasHandedOver();
   // until the dial-up manager exists the network state is only remembered
   bool IsOnline() const override;
   void GoOnline() const override;
   void GoOffline() const override;
   void SetupOnlineManager() override;
   /// Menu entries 112 and 113 and the online field of the status bar.
   void UpdateOnlineDisplay();
   void SetAwayMode(bool away = true) override;
   /// Makes the dial-up managers made from now on (tests); the toolkit's without.
   static void SetDialUpFactory(std::function<wxDialUpManager *()> factory);
   wxPrintData *GetPrintData() override;
   void SetPrintData(const wxPrintData& data) override;
   wxPageSetupDialogData *GetPageSetupData() override;
   void SetPageSetupData(const wxPageSetupDialogData& data) override;
   bool StartTimer(int id) override;
   bool StopTimer(int id) override;
   bool IsLogShown() const override;
   void ShowLog(bool show = true) override;
   void SetLogFile(const wxString& filename) override;
   void Lock(int) override { }
   void Unlock(int, bool) override { }
   void UpdateOutboxStatus(MailFolder *folder = nullptr) const override;
   void OnFatalError(const wxString& message) override;
   void LoadModules() override;
   void InitModules() override;
   void UnloadModules() override;
   void RecreateStatusBar() override;

   void RaiseFrame(wxFrame *frame) override;
   bool OpenFolderInMainFrame(ZFolder *folder) override;
   bool OpenFolderInNewFrame(ZFolder *folder, wxFrame *parent) override;
   void ShowAddressBooks(wxFrame *parent) override;

   /// The autosave: composers, then the configuration, then the folder status
   /// cache; false when not every composer or the configuration could be saved.
   bool AutoSave();

   /// Whether the idle timer runs (tests).
   bool HasIdleTimer() const { return m_IdleTimer != nullptr; }
   /// Whether the away timer was ever made (tests).
   static bool HasAwayTimer();
   /// The away timer, null before its first start (tests).
   static wxTimer *GetAwayTimer();

private:
   /// What went wrong choosing the language of the messages.
   enum LocaleFailure
   {
      Locale_Ok,
      Locale_NotSet,       // the system has no such locale
      Locale_NoCatalog     // the locale is there, our messages in it are not
   };

   /// Sets the locale for the language given ("none", empty for the system's).
   void InitLocale(const wxString& lang);
   /// Asks, after the start-up, whether to try the failed locale again.
   void AskAboutLocale();

   /// Finds the help book, asking for its directory when it is missing.
   bool InitHelp();
   void SavePrintSettings();

   /// Destroys what the start-up made; runs after the event loop or a failed start.
   void Cleanup();
   /// Saves what can be saved after a fatal error and tells the user, with the
   /// crash report; runs once.
   void AbnormalEnd(const wxString& message);

   void OnIdle(wxIdleEvent& event);
   /// The session may end only when the program may exit.
   void OnQueryEndSession(wxCloseEvent& event);

   void OnDialUpEvent(wxDialUpEvent& event);

   /// Takes the per-user lock that tells later starts this one runs.
   void CreateInstanceChecker();

   wxHtmlHelpController *m_HelpController = nullptr;
   wxLocale *m_locale = nullptr;
   wxPrintData *m_PrintData = nullptr;
   wxPageSetupDialogData *m_PageSetupData = nullptr;
   wxTimer *m_IdleTimer = nullptr;
   wxLogWindow *m_logWindow = nullptr;
   wxLogChain *m_logFile = nullptr;
   wxLogChain *m_statusLog = nullptr;
   wxLogChain *m_logBoxes = nullptr;
   wxWindow *m_splash = nullptr;
   std::vector<ZModule *> m_modules;

   std::unique_ptr<SingleInstanceLock> m_snglInstChecker;
   std::unique_ptr<RemoteCallServer> m_serverIPC;

   struct IconManagerDeleter
   {
      void operator()(wxIconManager *manager) const;
   };
   mutable std::unique_ptr<wxIconManager, IconManagerDeleter> m_iconManager;

   // the last known connection state, true without dial-up support
   mutable bool m_online = true;
   std::unique_ptr<wxDialUpManager> m_OnlineManager;
   bool m_dialUpEventsBound = false;
   LocaleFailure m_localeFailure = Locale_Ok;
   wxString m_localeName;
};

wxDECLARE_APP(wxZApp);

#endif // GUI_WXZAPP_H
