#include "gui/app/wxZApp.h"
#include "gui/app/wxZLogWindow.h"
#include "gui/app/LogBoxes.h"
#include "gui/app/ModalGuard.h"
#include "gui/app/StatusBarLog.h"

#include "AllConfigSources.h"
#include "Composer.h"
#include "FolderMonitor.h"
#include "HeaderInfoList.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZModule.h"
#include "ZModuleListing.h"
#include "ZFile.h"
#include "ZInterface.h"
#include "ZUI.h"
#include "gui/adb/AdbDialogs.h"
#include "adb/AdbUI.h"
#include "gui/dialogs/PersistentControls.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/adb/AdbFrame.h"
#include "gui/app/AppDialogs.h"
#include "gui/compose/ComposeView.h"
#include "gui/dialogs/PersMessageBox.h"
#include "gui/app/Splash.h"
#include "gui/frame/wxZFrame.h"
#include "gui/options/SpamOptionsDialog.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/foldertree/InstallWizard.h"
#include "Upgrade.h"
#include "gui/frame/wxMainFrame.h"
#include "gui/dialogs/wxProgress.h"
#include "mail/MfStatusCache.h"

#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/cmdline.h>
#include <wx/cmndata.h>
#include <wx/confbase.h>
#include <wx/debug.h>
#include <wx/debugrpt.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/fs_mem.h>
#include <wx/html/helpctrl.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/translation.h>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace
{

// A log target appending to a file that it closes when it goes.
class ZLogFile : public wxLogStderr
{
public:
   explicit ZLogFile(FILE *fp) : wxLogStderr(fp), m_file(fp) { }
   ~ZLogFile() override { fclose(m_file); }

private:
   FILE *m_file;
};

const wxCmdLineEntryDesc gs_cmdLineDesc[] =
{
   { wxCMD_LINE_OPTION, "b", "bcc", "specify the blind carbon-copy (BCC) recipients", wxCMD_LINE_VAL_STRING, 0 },
   { wxCMD_LINE_OPTION, nullptr, "body", "specify the body of the message", wxCMD_LINE_VAL_STRING, 0 },
   { wxCMD_LINE_OPTION, "c", "cc", "specify the carbon-copy (CC) recipients", wxCMD_LINE_VAL_STRING, 0 },
   { wxCMD_LINE_OPTION, nullptr, "userdir", "specify a non default directory for user files", wxCMD_LINE_VAL_STRING, 0 },
   { wxCMD_LINE_OPTION, nullptr, "config", "specify the alternative configuration file to use", wxCMD_LINE_VAL_STRING, 0 },
   { wxCMD_LINE_SWITCH, nullptr, "debug", "enable mail subsystem debug message logging", wxCMD_LINE_VAL_NONE, 0 },
   { wxCMD_LINE_OPTION, "f", "folder", "specify the folder to open in the main window", wxCMD_LINE_VAL_STRING, 0 },
   { wxCMD_LINE_OPTION, nullptr, "import", "file or remote server containing Zelmarin options", wxCMD_LINE_VAL_STRING, 0 },
   { wxCMD_LINE_OPTION, nullptr, "lang", "the language to use for the program messages", wxCMD_LINE_VAL_STRING, 0 },
   { wxCMD_LINE_SWITCH, nullptr, "nopython",
     "don't load Python interpreter even if configured to do so", wxCMD_LINE_VAL_NONE, 0 },
   { wxCMD_LINE_SWITCH, nullptr, "noremote",
     "don't reuse an already running instance even if configured to do so", wxCMD_LINE_VAL_NONE, 0 },
   { wxCMD_LINE_OPTION, nullptr, "newsgroup", "the newsgroup to post the message to", wxCMD_LINE_VAL_STRING, 0 },
   { wxCMD_LINE_SWITCH, nullptr, "safe", "don't perform any operations on startup", wxCMD_LINE_VAL_NONE, 0 },
   { wxCMD_LINE_OPTION, "s", "subject", "specify the subject", wxCMD_LINE_VAL_STRING, 0 },
   { wxCMD_LINE_PARAM, nullptr, nullptr, "address(es) to start composing the message to",
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE },
   { wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0 }
};

// The crash report kept in the directory, shown to the user first and never
// sent anywhere; the text telling what became of it.
wxString CreateCrashReport(const wxString& message, const wxString& dir)
{
   wxDebugReportCompress report;
   if ( !dir.empty() )
      report.SetCompressedFileDirectory(dir);
   report.AddContext(wxDebugReport::Context_Current);
   report.AddText("error.txt", message, _("Last error message"));

   wxDebugReportPreviewStd preview;
   if ( !preview.Show(report) )
      return _("Debug report generation has been cancelled.");

   // the file gets its name while it is made
   const bool made = report.Process();
   const wxString file = report.GetCompressedFileName();
   if ( made && !file.empty() && wxFileName::FileExists(file) )
   {
      return _("Debug report wasn't sent but was generated in the file\n") + file +
             "\n\n" + _("Please attach this file to the the bug if you open\n"
                         "one in Zelmarin bug tracker.\n\nThank you in advance!");
   }

   return _("Debug report couldn't be generated.");
}

// ----------------------------------------------------------------------------
// critical sections and the global timers
// ----------------------------------------------------------------------------

// the dialogs behind ZDialog_ while this program installed them
wxZUIServices gs_uiServices;
bool gs_uiServicesInstalled = false;

// raised while background work must wait; used on the GUI thread only
int gs_nCritical = 0;

bool BgAllowed()
{
   return gs_nCritical == 0;
}

// the depth of the critical sections at which YieldWithInput() delivers input
int gs_nCriticalWithInput = -1;

// set at the first entry into the abnormal end, which never returns to normal
// operation
std::atomic<bool> gs_abnormalEnd(false);

// Whether the event goes to a window of the dialog shown modally now.
bool ForModalDialog(const wxEvent& event)
{
   wxWindow *win = dynamic_cast<wxWindow *>(event.GetEventObject());
   wxDialog *dlg = dynamic_cast<wxDialog *>(win ? wxGetTopLevelParent(win) : nullptr);
   return dlg && dlg->IsModal();
}

// Work a timer could not do inside a critical section, done once it is left.
bool gs_autoSavePending = false;
bool gs_awayPending = false;

void GoAwayOnTimer()
{
   wxLogTrace("timer", "Going away on timer");
   if ( zApp )
      zApp->SetAwayMode(true);
}

class AutoSaveTimer : public wxTimer
{
public:
   bool Start(int ms, bool oneShot) override
   {
      m_started = true;
      return wxTimer::Start(ms, oneShot);
   }

   void Stop() override
   {
      if ( m_started )
         wxTimer::Stop();
   }

   void Notify() override
   {
      // saving must not run in the middle of what the section protects
      if ( !BgAllowed() )
      {
         gs_autoSavePending = true;
         return;
      }

      wxLogTrace("timer", "Autosaving options and folder status.");
      if ( wxZApp *app = dynamic_cast<wxZApp *>(wxTheApp) )
         app->AutoSave();
   }

private:
   bool m_started = false;
};

class MailCollectionTimer : public wxTimer
{
public:
   void Notify() override
   {
      if ( !BgAllowed() || !zApp )
         return;

      wxLogTrace("timer", "Collection timer expired.");
      zApp->UpdateOutboxStatus(nullptr);
      if ( FolderMonitor *monitor = zApp->GetFolderMonitor() )
         monitor->CheckNewMail(0);
   }
};

class AwayTimer : public wxTimer
{
public:
   void Notify() override
   {
      if ( !BgAllowed() )
      {
         gs_awayPending = true;
         return;
      }

      GoAwayOnTimer();
   }
};

// Keeps idle processing going when no input arrives, so that queued events
// are delivered.
class IdleTimer : public wxTimer
{
public:
   IdleTimer() { Start(100); }

   void Notify() override { wxWakeUpIdle(); }
};

AutoSaveTimer *gs_timerAutoSave = nullptr;
MailCollectionTimer *gs_timerMailCollection = nullptr;
AwayTimer *gs_timerAway = nullptr;

// ----------------------------------------------------------------------------
// the status bar
// ----------------------------------------------------------------------------

int StatusFieldWidth(int kind)
{
   switch ( kind )
   {
      case ZAppBase::SF_STANDARD: return -3;
      case ZAppBase::SF_FOLDER:   return -1;
      case ZAppBase::SF_ONLINE:   return 70;
      case ZAppBase::SF_OUTBOX:   return 150;
   }
   return -1;
}

// Two numbers of one geometry into their options.
void WritePair(Profile *profile, const ZOption& first, const ZOption& second, int a, int b)
{
   if ( !profile )
      return;
   profile->writeEntry(GetOptionName(first), long(a));
   profile->writeEntry(GetOptionName(second), long(b));
}

// the entry "&Send messages..." of the menus
const int WXMENU_FILE_SEND_OUTBOX = 110;

} // anonymous namespace

wxZApp::wxZApp()
{
   SetAppName("Zelmarin");
   Bind(wxEVT_IDLE, &wxZApp::OnIdle, this);
   Bind(wxEVT_QUERY_END_SESSION, &wxZApp::OnQueryEndSession, this);
}

wxZApp::~wxZApp()
{
}

// ----------------------------------------------------------------------------
// start and end
// ----------------------------------------------------------------------------

bool wxZApp::OnInit()
{
   // until a log window exists everything goes to the standard error; a target
   // set by whoever runs the program (a test) stays
   wxLog *target = wxLog::SetActiveTarget(nullptr);
#if wxUSE_LOGGUI
   if ( dynamic_cast<wxLogGui *>(target) )
   {
      delete target;
      target = nullptr;
   }
#endif
   wxLog::SetActiveTarget(target ? target : new wxLogStderr);
   // status messages also reach the status bars
   m_statusLog = new wxLogChain(new ZStatusBarLog);
   // and errors and warnings reach the user in a box
   m_logBoxes = new wxLogChain(new ZLogBoxes);
   // the windows behind a modal dialog take no commands
   ZModalGuard_Start();

   // its complaints, if any, go to the log just made
   CreateInstanceChecker();

   // the real dialogs, unless whoever runs the program (a test) put its own
   if ( !ZUI_GetServices() )
   {
      ZUI_SetServices(&gs_uiServices);
      gs_uiServicesInstalled = true;
   }
   // and so do the address books' questions
   if ( !AdbGetUI() )
      AdbSetUI(AdbGetDialogsUI());

   // parses the command line
   if ( !wxApp::OnInit() )
   {
      Cleanup();
      return false;
   }

   wxLog::SetTimestamp("%c");

   InitLocale(m_cmdLineOptions ? m_cmdLineOptions->lang : wxString());

   wxInitAllImageHandlers();
   wxFileSystem::AddHandler(new wxMemoryFSHandler);
   // the help book is an archive
   wxFileSystem::AddHandler(new wxArchiveFSHandler);

   // the splash window may be the only frame for a while
   SetExitOnFrameDelete(false);

   gs_timerAutoSave = new AutoSaveTimer;
   gs_timerMailCollection = new MailCollectionTimer;

   ZProgress_SetFactory(wxProgress_Create);
   ZProgress_SetTurner(wxProgress_KeepTurning);
   ZInterface_SetPListCtrlCreator(PListCtrl_Create);
   ZListingProgress_SetFactory(ZProgressInfo_ForListing);
   RunInstallWizard_SetRunner(RunInstallWizardDialog);
   ComposeView_InstallServices();
   SpamOptions_InstallUI();

   if ( !OnStartup() )
   {
      if ( GetLastError() != -1 )
      {
         CloseSplash();
         wxLogError(_("Can't initialize application, terminating."));
      }

      Cleanup();
      return false;
   }

   if ( m_localeFailure != Locale_Ok )
      AskAboutLocale();

   StartTimer(Timer_Autosave);
   StartTimer(Timer_Away);

   m_IdleTimer = new IdleTimer;

   SetExitOnFrameDelete(true);

   UpdateOutboxStatus(nullptr);

   if ( m_profile && GetNumericOptionValue(m_profile, ZOPT_ShowTips) )
      ShowTip(GetTopWindow());

   return true;
}

int wxZApp::OnExit()
{
   Cleanup();
   ZModalGuard_Stop();

   return wxApp::OnExit();
}

void wxZApp::Cleanup()
{
   // each step is traced under "cleanup": after a failed start any of the
   // objects may be missing
   wxLogTrace("cleanup", "1 single instance and remote requests");
   m_snglInstChecker.reset();
   m_serverIPC.reset();

   wxLogTrace("cleanup", "2 timers");
   delete m_IdleTimer;
   m_IdleTimer = nullptr;
   if ( gs_timerAutoSave )
   {
      delete gs_timerAutoSave;
      gs_timerAutoSave = nullptr;
      delete gs_timerMailCollection;
      gs_timerMailCollection = nullptr;
      delete gs_timerAway;
      gs_timerAway = nullptr;
   }
   gs_autoSavePending = gs_awayPending = false;

   // the toolkit frees the clipboard's data when it ends, but not the primary
   // selection's, which the rich text windows fill
   if ( wxClipboard *clipboard = wxClipboard::Get() )
   {
      clipboard->UsePrimarySelection(true);
      clipboard->Clear();
      clipboard->UsePrimarySelection(false);
   }

   wxLogTrace("cleanup", "3 print settings");
   SavePrintSettings();

   wxLogTrace("cleanup", "4 help");
   if ( m_HelpController )
   {
      wxSize size;
      wxPoint pos;
      m_HelpController->GetFrameParameters(&size, &pos);
      WritePair(m_profile, ZOPT_HelpFrameWidth, ZOPT_HelpFrameHeight, size.x, size.y);
      WritePair(m_profile, ZOPT_HelpFrameXpos, ZOPT_HelpFrameYpos, pos.x, pos.y);
      delete m_HelpController;
      m_HelpController = nullptr;
   }

   wxLogTrace("cleanup", "5 start-up modules");
   UnloadModules();

   wxLogTrace("cleanup", "6 core shut-down");
   OnShutDown();
   ComposeView_RemoveServices();
   SpamOptions_RemoveUI();

   wxLogTrace("cleanup", "7 module registry");
   ZModule::UnloadAll();

   wxLogTrace("cleanup", "8 icon manager, locale, dial-up manager");
   m_iconManager.reset();
   delete m_locale;
   m_locale = nullptr;
   m_OnlineManager.reset();

   wxLogTrace("cleanup", "9 configuration");
   if ( AllConfigSources::Get() )
   {
      Profile::FlushAll();
      DestroyGlobalConfig();
   }

   // the targets were chained in this order: unchain them the other way round
   delete m_logFile;
   m_logFile = nullptr;
   delete m_logWindow;
   m_logWindow = nullptr;
   delete m_logBoxes;
   m_logBoxes = nullptr;
   delete m_statusLog;
   m_statusLog = nullptr;

   if ( m_topLevelFrame )
   {
      // only after a failed start: the frame never got to be closed
      m_topLevelFrame->Destroy();
      m_topLevelFrame = nullptr;
   }

   if ( gs_uiServicesInstalled )
   {
      if ( ZUI_GetServices() == &gs_uiServices )
         ZUI_SetServices(nullptr);
      gs_uiServicesInstalled = false;
   }
}

void wxZApp::OnAssertFailure(const wxChar *file, int line, const wxChar *func,
                             const wxChar *cond, const wxChar *msg)
{
   // the assertion box runs the event loop: nothing else may run meanwhile
   ZAppCriticalGuard guard;
   wxApp::OnAssertFailure(file, line, func, cond, msg);
}

wxWindow *wxZApp::GetTopWindow() const
{
   wxWindow *top = wxApp::GetTopWindow();
   return top && top == m_splash ? nullptr : top;
}

wxIcon wxZApp::GetStdIcon(int) const
{
   return wxIcon();
}

bool wxZApp::Yield(bool onlyIfNeeded)
{
   ZAppCriticalGuard guard;
   return wxApp::Yield(onlyIfNeeded);
}

bool wxZApp::YieldWithInput()
{
   ZAppCriticalGuard guard;
   const int old = gs_nCriticalWithInput;
   gs_nCriticalWithInput = gs_nCritical;
   wxEventLoopBase *loop = wxEventLoopBase::GetActive();
   const bool ok = loop && loop->Yield(true);
   gs_nCriticalWithInput = old;
   return ok;
}

// ----------------------------------------------------------------------------
// the language of the messages
// ----------------------------------------------------------------------------

void wxZApp::InitLocale(const wxString& lang)
{
   if ( lang == "none" )
      return;

   const wxLanguageInfo *info = nullptr;
   wxString name = lang;
   if ( name.empty() )
   {
      const int language = wxLocale::GetSystemLanguage();
      if ( language == wxLANGUAGE_UNKNOWN || language == wxLANGUAGE_DEFAULT )
         return;

      // our messages are written in English
      if ( language >= wxLANGUAGE_ENGLISH && language <= wxLANGUAGE_ENGLISH_ZIMBABWE )
         return;

      info = wxLocale::GetLanguageInfo(language);
      name = info ? info->CanonicalName
                  : wxString::Format(_("unknown language (%d)"), language);
   }
   else
   {
      info = wxLocale::FindLanguageInfo(name);
   }

   m_localeName = name;
   m_locale = new wxLocale;
   const bool ok = info ? m_locale->Init(info->Language, wxLOCALE_LOAD_DEFAULT)
                        : m_locale->Init(name, name, wxString(), true);
   if ( !ok || !m_locale->IsOk() )
   {
      delete m_locale;
      m_locale = nullptr;
      m_localeFailure = Locale_NotSet;
      return;
   }

   // the installed catalogs first, then those beside the program
   wxFileName installed = wxFileName::DirName(ZM_DATA_DIR);
   installed.RemoveLastDir();
   installed.AppendDir("locale");
   wxFileTranslationsLoader::AddCatalogLookupPathPrefix(installed.GetPath());

   wxFileName beside(wxStandardPaths::Get().GetExecutablePath());
   beside.AppendDir("locale");
   wxFileTranslationsLoader::AddCatalogLookupPathPrefix(beside.GetPath());

   if ( !m_locale->AddCatalog("Z") )
   {
      delete m_locale;
      m_locale = nullptr;
      m_localeFailure = Locale_NoCatalog;
   }
}

void wxZApp::AskAboutLocale()
{
   if ( !m_profile )
      return;

   const wxString key = "UseLocale_" + m_localeName;
   if ( !m_profile->readEntry(key, 1L) )
      return;

   CloseSplash();
   const wxString text = m_localeFailure == Locale_NotSet
      ? _("Locale '%s' couldn't be set, do you want to retry setting it the next time?")
      : _("Impossible to load message catalog(s) for the locale '%s', do you want to "
          "retry next time?");
   if ( ZSystemMessageBox(wxString::Format(text, m_localeName), _("Error"),
                          wxYES_NO | wxICON_ERROR) != wxYES )
   {
      m_profile->writeEntry(key, 0L);
   }
}

// ----------------------------------------------------------------------------
// the command line
// ----------------------------------------------------------------------------

void wxZApp::OnInitCmdLine(wxCmdLineParser& parser)
{
   wxApp::OnInitCmdLine(parser);
   parser.SetDesc(gs_cmdLineDesc);
}

bool wxZApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
   if ( !wxApp::OnCmdLineParsed(parser) )
      return false;

   wxCHECK_MSG( m_cmdLineOptions, false, "command line parsed after the start-up" );
   CmdLineOptions& opts = *m_cmdLineOptions;

   bool composerOptions = false;
   composerOptions |= parser.Found("bcc", &opts.bcc);
   composerOptions |= parser.Found("body", &opts.body);
   composerOptions |= parser.Found("cc", &opts.cc);
   composerOptions |= parser.Found("subject", &opts.subject);

   bool recipient = parser.Found("newsgroup", &opts.newsgroup);
   if ( parser.GetParamCount() > 0 )
   {
      recipient = true;
      for ( size_t n = 0; n < parser.GetParamCount(); n++ )
      {
         if ( n )
            opts.to += ", ";
         opts.to += parser.GetParam(n);
      }
   }

   opts.safe = parser.Found("safe");
   opts.noremote = opts.safe || parser.Found("noremote");
   opts.debug = parser.Found("debug");
   opts.nopython = parser.Found("nopython");

   if ( composerOptions )
   {
      if ( opts.safe )
      {
         wxLogWarning(_("Composer options are ignored in safe mode."));
      }
      else if ( !recipient )
      {
         wxLogError(_("A message recipient or a newsgroup must be specified if any "
                      "of the composer-related options are used."));
         return false;
      }
   }

   parser.Found("userdir", &opts.userDir);
   parser.Found("config", &opts.configFile);
   opts.folderGiven = parser.Found("folder", &opts.folder);
   parser.Found("lang", &opts.lang);
   parser.Found("import", &opts.importFile);

   return true;
}

// ----------------------------------------------------------------------------
// windows
// ----------------------------------------------------------------------------

wxFrame *wxZApp::CreateTopLevelFrame()
{
   // the windows' controls keep their state below the core's root
   wxPHelper::SetRootPath(GetPersistentConfigRoot());

   wxMainFrame *frame = new wxMainFrame("wxMainFrame");
   m_topLevelFrame = frame;
   SetTopWindow(frame);
   frame->ShowInInitialState();
   return frame;
}

void wxZApp::OnMainFrameClose()
{
   ZAppBase::OnMainFrameClose();

   // idle processing need not be forced any more
   delete m_IdleTimer;
   m_IdleTimer = nullptr;

   // the other frames agreed to close when the main frame did (or the exit
   // was forced): the program ends when the last of them is gone
   CloseSplashScreen();
   const std::vector<wxWindow *> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
   for ( wxWindow *win : windows )
   {
      wxZFrame *frame = dynamic_cast<wxZFrame *>(win);
      if ( frame && frame != m_topLevelFrame && !wxPendingDelete.Member(frame) )
         frame->Close(true);
   }

   // what is still buffered is shown before the program ends
   wxLog::FlushActive();
}

bool wxZApp::CanClose()
{
   // a remembered No would make exiting impossible
   const wxString box = ZMsgBoxName(M_MSGBOX_CONFIRM_EXIT).GetName();
   if ( wxConfigBase::Get(false) && wxPMessageBoxIsDisabled(box) == wxNO )
   {
      wxLogDebug("Exit confirmation msg box has been disabled on [No], reenabling it.");
      wxPMessageBoxEnable(box);
   }

   bool ok = ZDialog_YesNoDialog(_("Do you really want to exit Zelmarin?"), m_topLevelFrame,
                                 _("Please choose"), ZDlg_NeverRememberNo,
                                 M_MSGBOX_CONFIRM_EXIT);
   if ( ok )
      ok = ZAppBase::CanClose();

   if ( ok )
   {
      // the list may change while frames ask their questions
      const std::vector<wxWindow *> windows(wxTopLevelWindows.begin(),
                                            wxTopLevelWindows.end());
      for ( wxWindow *win : windows )
      {
         wxZFrame *frame = dynamic_cast<wxZFrame *>(win);
         if ( !frame || frame == m_topLevelFrame || IsOkToClose(frame) )
            continue;
         if ( !frame->CanClose() )
         {
            ok = false;
            break;
         }
         // asked once: its close during the shut-down does not ask again
         AddToFramesOkToClose(frame);
      }
   }

   // everything is asked again next time
   if ( !ok )
      ResetFramesOkToClose();
   return ok;
}

void wxZApp::Exit(bool ask)
{
   wxCHECK_RET( m_topLevelFrame, "can't close main window - there is none" );

   m_topLevelFrame->Close(!ask);
}

void wxZApp::OnQueryEndSession(wxCloseEvent& event)
{
   if ( !CanClose() )
      event.Veto();
}

void wxZApp::ShowSplash()
{
   ShowSplashOrAbout(nullptr, true);
}

void wxZApp::RaiseFrame(wxFrame *frame)
{
   if ( frame )
      frame->Raise();
}

bool wxZApp::OpenFolderInMainFrame(ZFolder *folder)
{
   wxCHECK_MSG( m_topLevelFrame, false, "no main frame to open the folder in" );

   return static_cast<wxMainFrame *>(m_topLevelFrame)->OpenFolder(folder, false);
}

bool wxZApp::OpenFolderInNewFrame(ZFolder *folder, wxFrame *parent)
{
   return OpenFolderViewFrame(folder, parent, false);
}

void wxZApp::ShowAddressBooks(wxFrame *parent)
{
   ShowAdbFrame(parent);
}

// ----------------------------------------------------------------------------
// help
// ----------------------------------------------------------------------------

void wxZApp::Help(int id, wxWindow *)
{
   CloseSplash();

   if ( !m_HelpController && !InitHelp() )
      return;

   // a topic the book has a page for (the copyright, the release notes)
   // opens that page, every other request the contents
   if ( id > 0 && m_HelpController->Display(id) )
      return;

   m_HelpController->DisplayContents();
}

bool wxZApp::InitHelp()
{
   if ( !m_profile )
      return false;

   wxString dir = GetOptionValue(m_profile, ZOPT_HelpDir).GetText();
   if ( dir.empty() )
   {
      dir = GetDataDir();
      if ( !dir.empty() )
         dir += '/';
      dir += "help";
   }

   while ( !m_HelpController )
   {
      m_HelpController = new wxHtmlHelpController(wxHF_DEFAULT_STYLE, nullptr);

      // the controller's own complaint says no more than the question below
      bool ok;
      {
         wxLogNull noLog;
         ok = m_HelpController->Initialize(dir + "/Manual.htb");
      }
      if ( ok )
         break;

      delete m_HelpController;
      m_HelpController = nullptr;

      if ( !ZDialog_YesNoDialog(wxString::Format(
               _("Cannot initialise help system:\n"
                 "help files not found in the directory '%s'.\n\n"
                 "Would you like to specify another help files location "
                 "(otherwise help will be unavailable)?"), dir),
            nullptr, _("Zelmarin Help")) )
      {
         return false;
      }

      const wxString chosen = ZDialog_DirRequester(
         _("Please choose the directory containing the Zelmarin help files."),
         wxGetCwd());
      if ( chosen.empty() )
         return false;

      dir = chosen;
   }

   m_HelpController->SetFrameParameters(
      _("Zelmarin : %s"),
      wxSize(GetNumericOptionValue(m_profile, ZOPT_HelpFrameWidth),
             GetNumericOptionValue(m_profile, ZOPT_HelpFrameHeight)),
      wxPoint(GetNumericOptionValue(m_profile, ZOPT_HelpFrameXpos),
              GetNumericOptionValue(m_profile, ZOPT_HelpFrameYpos)),
      false /* one frame for every request */);
   // the help window never keeps the program running
   m_HelpController->SetShouldPreventAppExit(false);

   if ( dir != GetOptionValue(m_profile, ZOPT_HelpDir).GetText() )
      m_profile->writeEntry(GetOptionName(ZOPT_HelpDir), dir);

   return true;
}

// ----------------------------------------------------------------------------
// print settings
// ----------------------------------------------------------------------------

wxPrintData *wxZApp::GetPrintData()
{
   if ( !m_PrintData )
   {
      m_PrintData = new wxPrintData;

      // what was saved at the last exit, else the toolkit's defaults
      if ( m_profile )
      {
         ReadResult found;
         long n = m_profile->readEntry(GetOptionName(ZOPT_PrintOrientation), 0L, &found);
         if ( found != Profile_NotFound )
            m_PrintData->SetOrientation(static_cast<wxPrintOrientation>(n));
         n = m_profile->readEntry(GetOptionName(ZOPT_PrintMode), 0L, &found);
         if ( found != Profile_NotFound )
            m_PrintData->SetPrintMode(static_cast<wxPrintMode>(n));
         n = m_profile->readEntry(GetOptionName(ZOPT_PrintPaperType), 0L, &found);
         if ( found != Profile_NotFound )
            m_PrintData->SetPaperId(static_cast<wxPaperSize>(n));
         n = m_profile->readEntry(GetOptionName(ZOPT_PrintUseColour), 0L, &found);
         if ( found != Profile_NotFound )
            m_PrintData->SetColour(n != 0);
         if ( m_PrintData->GetFilename().empty() )
            m_PrintData->SetFilename(GetOptionValue(m_profile, ZOPT_PrintFilenname).GetText());
      }
   }

   return m_PrintData;
}

void wxZApp::SetPrintData(const wxPrintData& data)
{
   wxCHECK_RET( m_PrintData, "must have called GetPrintData() before!" );

   *m_PrintData = data;
}

wxPageSetupDialogData *wxZApp::GetPageSetupData()
{
   if ( !m_PageSetupData )
      m_PageSetupData = new wxPageSetupDialogData(*GetPrintData());

   return m_PageSetupData;
}

void wxZApp::SetPageSetupData(const wxPageSetupDialogData& data)
{
   wxCHECK_RET( m_PageSetupData, "must have called GetPageSetupData() before!" );

   *m_PageSetupData = data;
}

void wxZApp::SavePrintSettings()
{
   if ( m_PrintData )
   {
      if ( m_profile )
      {
         m_profile->writeEntry(GetOptionName(ZOPT_PrintOrientation),
                               long(m_PrintData->GetOrientation()));
         m_profile->writeEntry(GetOptionName(ZOPT_PrintMode),
                               long(m_PrintData->GetPrintMode()));
         m_profile->writeEntry(GetOptionName(ZOPT_PrintPaperType),
                               long(m_PrintData->GetPaperId()));
         m_profile->writeEntry(GetOptionName(ZOPT_PrintFilenname),
                               m_PrintData->GetFilename());
         m_profile->writeEntry(GetOptionName(ZOPT_PrintUseColour),
                               m_PrintData->GetColour() ? 1L : 0L);
      }
      delete m_PrintData;
      m_PrintData = nullptr;
   }

   if ( m_PageSetupData )
   {
      const wxPoint topLeft = m_PageSetupData->GetMarginTopLeft();
      const wxPoint bottomRight = m_PageSetupData->GetMarginBottomRight();
      WritePair(m_profile, ZOPT_PrintMarginLeft, ZOPT_PrintMarginTop, topLeft.x, topLeft.y);
      WritePair(m_profile, ZOPT_PrintMarginRight, ZOPT_PrintMarginBottom,
                bottomRight.x, bottomRight.y);
      delete m_PageSetupData;
      m_PageSetupData = nullptr;
   }
}

// ----------------------------------------------------------------------------
// the status bar and the outbox
// ----------------------------------------------------------------------------

void wxZApp::RecreateStatusBar()
{
   if ( !m_topLevelFrame )
      return;

   wxStatusBar *bar = m_topLevelFrame->GetStatusBar();
   wxCHECK_RET( bar, "no status bar to recreate?" );

   int widths[StatusFieldCount];
   int count = 0;
   while ( count < StatusFieldCount && m_statusPanes[count] != -1 )
   {
      widths[count] = StatusFieldWidth(m_statusPanes[count]);
      count++;
   }

   bar->SetFieldsCount(count, widths);
}

void wxZApp::UpdateOutboxStatus(MailFolder *folder) const
{
   if ( !m_topLevelFrame )
      return;

   unsigned long countMail = 0, countNews = 0;
   const bool queued = CheckOutbox(&countMail, &countNews, folder);

   wxMenuBar *menuBar = m_topLevelFrame->GetMenuBar();
   wxCHECK_RET( menuBar, "no menubar in the main frame?" );

   const bool useOutbox = m_profile && GetNumericOptionValue(m_profile, ZOPT_UseOutBox);
   if ( menuBar->FindItem(WXMENU_FILE_SEND_OUTBOX) )
      menuBar->Enable(WXMENU_FILE_SEND_OUTBOX, queued && useOutbox);

   if ( !useOutbox )
      return;

   const wxString text = countMail || countNews
      ? wxString::Format(_("Outbox %lu, %lu"), countMail, countNews)
      : wxString(_("Outbox empty"));

   wxStatusBar *bar = m_topLevelFrame->GetStatusBar();
   wxCHECK_RET( bar, "no status bar in the main frame?" );

   // adding the field on first use changes only the application's list of them
   const int field = const_cast<wxZApp *>(this)->GetStatusField(SF_OUTBOX);
   if ( field >= 0 && field < bar->GetFieldsCount() )
      bar->SetStatusText(text, field);
}

// ----------------------------------------------------------------------------
// the log
// ----------------------------------------------------------------------------

bool wxZApp::IsLogShown() const
{
   return m_logWindow && m_logWindow->GetFrame() && m_logWindow->GetFrame()->IsShown();
}

void wxZApp::ShowLog(bool show)
{
   if ( m_logWindow )
   {
      if ( m_logWindow->GetFrame() )
         m_logWindow->Show(show);
      return;
   }

   if ( show )
   {
      // the window passes messages on to the target before it
      if ( !wxLog::GetActiveTarget() )
         wxLog::SetActiveTarget(new wxLogStderr);
      m_logWindow = new wxZLogWindow(m_topLevelFrame, _("Zelmarin : Activity Log"));
   }
}

void wxZApp::SetLogFile(const wxString& filename)
{
   if ( filename.empty() )
   {
      delete m_logFile;
      m_logFile = nullptr;
      return;
   }

   // what is logged may be private: the file is the user's alone
   const int fd = ZOpenLogFile(filename);
   FILE *fp = fd == -1 ? nullptr : fdopen(fd, "w");
   if ( !fp )
   {
      if ( fd != -1 )
         close(fd);
      wxLogError(_("Failed to open log file for writing."));
      return;
   }

   if ( m_logFile )
      m_logFile->SetLog(new ZLogFile(fp));
   else
      m_logFile = new wxLogChain(new ZLogFile(fp));

   wxLogVerbose(_("Started logging to the log file '%s'."), filename);
}

// ----------------------------------------------------------------------------
// timers and critical sections
// ----------------------------------------------------------------------------

bool wxZApp::AllowBgProcessing() const
{
   return BgAllowed();
}

void wxZApp::EnterCritical()
{
   gs_nCritical++;
}

void wxZApp::LeaveCritical()
{
   wxCHECK_RET( gs_nCritical > 0, "wxZApp::LeaveCritical(): not in a critical section" );
   gs_nCritical--;

   // what the timers put off runs at the next idle time
   if ( gs_nCritical == 0 && (gs_autoSavePending || gs_awayPending) )
      wxWakeUpIdle();
}

bool wxZApp::HasAwayTimer()
{
   return gs_timerAway != nullptr;
}

wxTimer *wxZApp::GetAwayTimer()
{
   return gs_timerAway;
}

bool wxZApp::StartTimer(int id)
{
   switch ( id )
   {
      case Timer_Autosave:
      {
         const long delay = m_profile ? GetNumericOptionValue(m_profile, ZOPT_AutoSaveDelay) : 0;
         if ( delay <= 0 || !gs_timerAutoSave )
            return false;
         return gs_timerAutoSave->Start(int(delay * 1000), wxTIMER_CONTINUOUS);
      }

      case Timer_PollIncoming:
      {
         const long interval = m_folderMonitor ? m_folderMonitor->GetPollInterval() : 0;
         if ( interval <= 0 || !gs_timerMailCollection )
            return false;
         return gs_timerMailCollection->Start(int(interval * 1000), wxTIMER_CONTINUOUS);
      }

      case Timer_Away:
      {
         const long minutes = m_profile ? GetNumericOptionValue(m_profile, ZOPT_AutoAway) : 0;
         if ( minutes <= 0 )
            return false;
         if ( !gs_timerAway )
            gs_timerAway = new AwayTimer;
         return gs_timerAway->Start(int(minutes * 60000), wxTIMER_CONTINUOUS);
      }

      case Timer_Max:
         wxFAIL_MSG( "invalid global timer id" );
         return false;
   }

   return false;
}

bool wxZApp::StopTimer(int id)
{
   wxTimer *timer = nullptr;
   switch ( id )
   {
      case Timer_Autosave:
         timer = gs_timerAutoSave;
         break;
      case Timer_PollIncoming:
         timer = gs_timerMailCollection;
         break;
      case Timer_Away:
         timer = gs_timerAway;
         break;
      default:
         wxFAIL_MSG( "attempt to stop an unknown timer" );
         return false;
   }

   if ( timer )
      timer->Stop();
   return true;
}

bool wxZApp::AutoSave()
{
   const int composers = Composer::SaveAll();
   const bool flushed = Profile::FlushAll();
   MfStatusCache::Flush();
   return composers != -1 && flushed;
}

int wxZApp::FilterEvent(wxEvent& event)
{
   const wxEventType type = event.GetEventType();
   if ( type == wxEVT_KEY_DOWN || type == wxEVT_MOTION || type == wxEVT_LEFT_DOWN ||
        type == wxEVT_RIGHT_DOWN || type == wxEVT_MENU )
   {
      OnUserActivity();
   }

   const int modal = ZModalGuard_Filter(event);
   if ( modal != -1 )
      return modal;

   if ( BgAllowed() || gs_nCritical == gs_nCriticalWithInput )
      return Event_Skip;

   if ( type == wxEVT_MENU )
      return Event_Ignore;

   // held back input must not reach the native control either, which would
   // act on an event nobody handled; the boxes of the abnormal end are
   // answered from the keyboard too
   if ( type == wxEVT_CHAR || type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN )
      return gs_abnormalEnd && ForModalDialog(event) ? Event_Skip : Event_Processed;

   if ( type == wxEVT_TIMER )
   {
      // a one-shot timer would never fire: it fires one interval later
      wxTimer& timer = static_cast<wxTimerEvent&>(event).GetTimer();
      if ( timer.IsOneShot() )
         timer.Start(timer.GetInterval(), wxTIMER_ONE_SHOT);
      return Event_Ignore;
   }

   return Event_Skip;
}

void wxZApp::OnIdle(wxIdleEvent& event)
{
   // modules that asked to go while their code ran
   ProcessModulesToUnload();

   if ( BgAllowed() )
   {
      ZEventManager::DispatchPendingChecked();

      // what the timers put off inside a critical section
      if ( gs_autoSavePending )
      {
         gs_autoSavePending = false;
         wxLogTrace("timer", "Autosaving options and folder status.");
         AutoSave();
      }
      if ( gs_awayPending )
      {
         gs_awayPending = false;
         GoAwayOnTimer();
      }
   }

   event.Skip();
}

void wxZApp::OnFatalError(const wxString& message)
{
   AbnormalEnd(message);
   abort();
}

void wxZApp::AbnormalEnd(const wxString& message)
{
   // a fatal error raised while saving must not start the saving again
   if ( gs_abnormalEnd.exchange(true) )
      return;

   EnterCritical();
   OnAbnormalTermination();

   wxString text = GetAbnormalEndText(SaveForAbnormalEnd());

   // windows belong to the GUI thread: from the sending thread only the text
   // on the standard error is left
   const bool gui = wxIsMainThread();
   if ( gui )
      text << CreateCrashReport(message, GetLocalDir());

   // the windows may no longer work: the text is kept there too
   fprintf(stderr, "%s\n", static_cast<const char *>(text.utf8_str()));

   if ( gui )
   {
      wxMessageDialog dlg(nullptr, text, _("Fatal application error"),
                          wxOK | wxICON_ERROR);
      dlg.ShowModal();
   }

   LeaveCritical();
}

// ----------------------------------------------------------------------------
// modules
// ----------------------------------------------------------------------------

void wxZApp::LoadModules()
{
   ZModuleListing *listing = ZModule::ListAvailableModules("Startup");
   if ( !listing )
      return;

   for ( size_t n = 0; n < listing->Count(); n++ )
   {
      const wxString name = listing->GetEntry(n)->GetName();
      ZModule *module = ZModule::LoadModule(name);
      if ( module )
      {
         m_modules.push_back(module);
      }
      else
      {
         CloseSplash();
         wxLogError(_("Cannot load module '%s'."), name);
      }
   }

   listing->DecRef();
}

void wxZApp::InitModules()
{
   for ( ZModule *module : m_modules )
   {
      if ( module->Entry(ZModule::Entry_Init) != 0 )
         wxLogWarning(_("Module '%s' failed to initialize."), module->GetName());
   }
}

void wxZApp::UnloadModules()
{
   for ( ZModule *module : m_modules )
      module->DecRef();
   m_modules.clear();
}
