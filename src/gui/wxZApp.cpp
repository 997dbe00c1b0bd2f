/*
 * Runs the application on top of wxWidgets, from the command line and start-up through timers,
 * logging and modules to a normal or a fatal end. OnInit() has the options parsed, calls
 * OnStartup() and only then starts the timers and idle processing. A timer wakes the idle handler
 * regularly, which delivers queued events when background work is allowed. Cleanup() undoes
 * everything, both from OnExit() and after a failed start, so it must cope with parts that were
 * never made. AbnormalEnd() is the separate path for fatal errors.
 */
#include "gui/wxZApp.h"

#include "AllConfigSources.h"
#include "FolderMonitor.h"
#include "Options.h"
#include "Profile.h"
#include "ZModule.h"
#include "ZModuleListing.h"
#include "ZFile.h"
#include "ZUI.h"
#include "gui/AdbFrame.h"
#include "gui/wxFolderView.h"
#include "gui/wxMainFrame.h"
#include "gui/wxProgress.h"
#include "mail/MfStatusCache.h"

#include <wx/cmdline.h>
#include <wx/debug.h>
#include <wx/debugrpt.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace
{

// A log target appending to a file that it closes when it goes.
class ZLogFile : public wxLogStderr
{
public:
   // Takes over the open file. wxLogStderr only writes to it and does not close it, hence the
   // destructor below.
   explicit ZLogFile(FILE *fp) : wxLogStderr(fp), m_file(fp) { }
   ~ZLogFile() override { fclose(m_file); }

private:
   FILE *m_file;
};

// SetDesc() reads entries until wxCMD_LINE_NONE, which must stay last. OnCmdLineParsed() looks the
// options up by their long names, so a name has to be changed in both places.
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
   // Has to be set before Process() writes the file. With no directory given, wxWidgets picks the
   // place.
   if ( !dir.empty() )
      report.SetCompressedFileDirectory(dir);
   // The context is that of the current call, as there is no exception being handled here.
   report.AddContext(wxDebugReport::Context_Current);
   report.AddText("error.txt", message, _("Last error message"));

   wxDebugReportPreviewStd preview;
   // Show() also returns false if the user removed everything from the report, so nothing is
   // written then.
   if ( !preview.Show(report) )
      return _("Debug report generation has been cancelled.");

   // the file gets its name while it is made
   const bool made = report.Process();
   const wxString file = report.GetCompressedFileName();
   // The text names a file for the user to look for, so it must really be there: the result of
   // Process() alone is not relied on.
   if ( made && !file.empty() && wxFileName::FileExists(file) )
   {
      return _("Debug report wasn't sent but was generated in the file\n") + file +
             "\n\n" + _("Please attach this file to the the bug if you open\n"
                         "one in Zelmarin bug tracker.\n\nThank you in advance!");
   }

   return _("Debug report couldn't be generated.");
}

} // anonymous namespace

wxZApp::wxZApp()
{
}

wxZApp::~wxZApp()
{
}

// ----------------------------------------------------------------------------
// start and end
// ----------------------------------------------------------------------------

bool wxZApp::OnInit()
{
   // until a log window exists everything goes to the standard error
   delete wxLog::SetActiveTarget(new wxLogStderr);
   // The format of strftime(): the date and time in the form of the current locale.
   wxLog::SetTimestamp("%c");

   // parses the command line
   if ( !wxApp::OnInit() )
   {
      // wxWidgets does not call OnExit() when OnInit() returns false, so each failing path has to
      // clean up itself.
      Cleanup();
      return false;
   }

   // the splash window may be the only frame for a while
   SetExitOnFrameDelete(false);

   // Set before OnStartup() so that the code run there already finds it.
   ZProgress_SetFactory(wxProgress_Create);

   if ( !OnStartup() )
   {
      // An error code of -1 means no further message: the start then ends without this general
      // one.
      if ( GetLastError() != -1 )
      {
         // The splash goes first so that it can't cover the error message.
         CloseSplash();
         wxLogError(_("Can't initialize application, terminating."));
      }

      Cleanup();
      return false;
   }

   // Either call may start nothing, for example when its delay is set to 0; that is no error, so
   // the results are ignored.
   StartTimer(Timer_Autosave);
   StartTimer(Timer_Away);

   // Bound only after a successful start, so OnIdle() delivers no queued events to a half-built
   // application.
   Bind(wxEVT_IDLE, &wxZApp::OnIdle, this);

   // wake idle processing regularly so that queued events are delivered
   m_idleTimer = new wxTimer(this);
   Bind(wxEVT_TIMER, &wxZApp::OnIdleTimer, this, m_idleTimer->GetId());
   // In milliseconds, so there are about ten wake-ups a second, and a queued event waits roughly a
   // tenth of a second at most when the program is otherwise idle.
   m_idleTimer->Start(100);

   // From here on, closing the last top-level window ends the program again.
   SetExitOnFrameDelete(true);

   UpdateOutboxStatus(nullptr);

   return true;
}

int wxZApp::OnExit()
{
   Cleanup();

   return wxApp::OnExit();
}

// The order matters: the timers go first so that none fires into parts already taken down, and the
// configuration is flushed after the modules and OnShutDown(), so that what they change is still
// saved. Pointers are reset after deletion, which makes a second call harmless for them.
void wxZApp::Cleanup()
{
   delete m_idleTimer;
   m_idleTimer = nullptr;

   for ( wxTimer *& timer : m_timers )
   {
      delete timer;
      timer = nullptr;
   }

   UnloadModules();
   OnShutDown();
   ZModule::UnloadAll();

   // After an early failure, such as a bad command line, there may be no configuration yet to
   // save.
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

   if ( m_topLevelFrame )
   {
      // only after a failed start: the frame never got to be closed
      m_topLevelFrame->Destroy();
      m_topLevelFrame = nullptr;
   }
}

// ----------------------------------------------------------------------------
// the command line
// ----------------------------------------------------------------------------

void wxZApp::OnInitCmdLine(wxCmdLineParser& parser)
{
   // Adds the standard wxWidgets options; SetDesc() then appends ours to them.
   wxApp::OnInitCmdLine(parser);
   parser.SetDesc(gs_cmdLineDesc);
}

// Returning false makes wxApp::OnInit() fail and so ends the start.
bool wxZApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
   if ( !wxApp::OnCmdLineParsed(parser) )
      return false;

   wxCHECK_MSG( m_cmdLineOptions, false, "command line parsed after the start-up" );
   CmdLineOptions& opts = *m_cmdLineOptions;

   bool composerOptions = false;
   // |= always evaluates its right side, so each option is read. With || the first one found would
   // keep the others from being stored. Found() leaves the string alone if the option is absent.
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
         // The addresses become one list separated by commas: the parameters "ann" and "bob" give
         // "ann, bob".
         if ( n )
            opts.to += ", ";
         opts.to += parser.GetParam(n);
      }
   }

   opts.safe = parser.Found("safe");
   // Safe mode implies noremote, so safe has to be read first.
   opts.noremote = opts.safe || parser.Found("noremote");
   opts.debug = parser.Found("debug");
   opts.nopython = parser.Found("nopython");

   // Options such as a subject make no sense without someone to write to. Safe mode only warns and
   // goes on, while otherwise a missing recipient stops the program. A newsgroup is enough in
   // place of an address.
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
   // folderGiven tells an option that was absent from one that was given, which the string alone
   // could not do if its value were empty.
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
   wxMainFrame *frame = new wxMainFrame("wxMainFrame");
   m_topLevelFrame = frame;
   SetTopWindow(frame);
   frame->Show();
   return frame;
}

void wxZApp::RaiseFrame(wxFrame *frame)
{
   if ( frame )
      frame->Raise();
}

bool wxZApp::OpenFolderInMainFrame(ZFolder *folder)
{
   wxCHECK_MSG( m_topLevelFrame, false, "no main frame to open the folder in" );

   // The cast relies on m_topLevelFrame holding a wxMainFrame, as CreateTopLevelFrame() stores it.
   // Another kind of frame there would break it.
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

void wxZApp::Help(int, wxWindow *)
{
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
   // The window is made once, when first shown, and from then on only shown or hidden, so it keeps
   // its earlier messages. Hiding a log that was never shown creates nothing.
   if ( m_logWindow )
   {
      if ( m_logWindow->GetFrame() )
         m_logWindow->Show(show);
      return;
   }

   // Passing on lets messages still reach the target that was active before, such as the standard
   // error or the log file.
   if ( show )
      m_logWindow = new wxLogWindow(m_topLevelFrame, _("Zelmarin : Activity Log"),
                                    true /* show */, true /* pass on */);
}

// An empty name ends logging to a file. If the new file can't be opened, logging to the previous
// one goes on, since nothing has been replaced by then.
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
      // After fdopen() succeeds the descriptor belongs to fp and is closed with it. Only when
      // fdopen() fails must it be closed by hand.
      if ( fd != -1 )
         close(fd);
      wxLogError(_("Failed to open log file for writing."));
      return;
   }

   // SetLog() deletes the previous ZLogFile, which closes its file. The chain itself stays in
   // place, so the targets behind it are not disturbed.
   if ( m_logFile )
      m_logFile->SetLog(new ZLogFile(fp));
   else
      m_logFile = new wxLogChain(new ZLogFile(fp));

   wxLogVerbose(_("Started logging to the log file '%s'."), filename);
}

// ----------------------------------------------------------------------------
// timers and critical sections
// ----------------------------------------------------------------------------

void wxZApp::LeaveCritical()
{
   // Critical sections nest: after two entries, one call here leaves the count at 1. A call
   // without a matching entry is refused, so the count can't go below zero.
   wxCHECK_RET( m_nCritical > 0, "wxZApp::LeaveCritical(): not in a critical section" );
   m_nCritical--;
}

// Reads the interval from the options at each call, so calling it again applies a changed setting
// and restarts the wait. It returns false without starting anything if there is no profile or the
// interval is not positive; a timer already running is then left as it is.
bool wxZApp::StartTimer(int id)
{
   wxCHECK_MSG( id >= 0 && id < Timer_Max, false, "invalid global timer id" );

   long seconds = 0;
   if ( m_profile )
   {
      switch ( id )
      {
         case Timer_Autosave:
            seconds = GetNumericOptionValue(m_profile, ZOPT_AutoSaveDelay);
            break;
         case Timer_PollIncoming:
            seconds = m_folderMonitor ? m_folderMonitor->GetPollInterval() : 0;
            break;
         case Timer_Away:
            // This option is in minutes, the other delays in seconds: 10 becomes 600 seconds,
            // which Start() gets as 600000 milliseconds.
            seconds = 60 * GetNumericOptionValue(m_profile, ZOPT_AutoAway);
            break;
      }
   }

   if ( seconds <= 0 )
      return false;

   // Each timer is created and bound once, on first use, and kept for later starts.
   if ( !m_timers[id] )
   {
      m_timers[id] = new wxTimer(this);
      Bind(wxEVT_TIMER, &wxZApp::OnGlobalTimer, this, m_timers[id]->GetId());
   }

   // The away timer fires once per start; the others repeat until stopped.
   return m_timers[id]->Start(int(seconds * 1000), id == Timer_Away);
}

// True only if a running timer was stopped. The object is kept, with its binding, for the next
// StartTimer().
bool wxZApp::StopTimer(int id)
{
   wxCHECK_MSG( id >= 0 && id < Timer_Max, false, "invalid global timer id" );
   if ( !m_timers[id] || !m_timers[id]->IsRunning() )
      return false;

   m_timers[id]->Stop();
   return true;
}

// The timers share this handler and are told apart by id. Each is checked for null first because
// it exists only after its first successful start.
void wxZApp::OnGlobalTimer(wxTimerEvent& event)
{
   if ( m_timers[Timer_Autosave] && event.GetId() == m_timers[Timer_Autosave]->GetId() )
   {
      if ( m_profile )
         Profile::FlushAll();
      // The status cache is written even when there is no profile to flush.
      MfStatusCache::Flush();
   }
   else if ( m_timers[Timer_PollIncoming] &&
             event.GetId() == m_timers[Timer_PollIncoming]->GetId() )
   {
      // A tick that comes while background work is not allowed is dropped. The timer repeats, so
      // the next one tries again.
      if ( AllowBgProcessing() )
      {
         wxLogTrace("timer", "Collection timer expired.");
         UpdateOutboxStatus(nullptr);
         if ( m_folderMonitor )
            m_folderMonitor->CheckNewMail(0);
      }
   }
   else if ( m_timers[Timer_Away] && event.GetId() == m_timers[Timer_Away]->GetId() )
   {
      // The setting may have been switched off after the timer was started, so it is looked at
      // again here.
      if ( m_autoAwayOn )
         SetAwayMode(true);
   }
}

// Does not return: abort() follows once the saving and reporting are over.
void wxZApp::OnFatalError(const wxString& message)
{
   AbnormalEnd(message);
   abort();
}

void wxZApp::AbnormalEnd(const wxString& message)
{
   // a fatal error raised while saving must not start the saving again
   static std::atomic<bool> s_running(false);
   // exchange() sets the flag and returns its old value in one step, so of two threads failing
   // together only one goes on. The flag is never reset, which limits this to one run per process.
   if ( s_running.exchange(true) )
      return;

   EnterCritical();
   OnAbnormalTermination();

   // Saving comes before the report and the dialog: if either of those fails, the data has already
   // been dealt with.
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
      // No parent is given, so the dialog does not depend on a frame that may be broken.
      wxMessageDialog dlg(nullptr, text, _("Fatal application error"),
                          wxOK | wxICON_ERROR);
      dlg.ShowModal();
   }

   LeaveCritical();
}

void wxZApp::OnIdle(wxIdleEvent& event)
{
   // Queued events stay in the queue while background work is not allowed and are delivered at a
   // later idle time.
   if ( AllowBgProcessing() )
      ZEventManager::DispatchPendingChecked();

   // Without this the idle processing of wxWidgets itself would not run.
   event.Skip();
}

void wxZApp::OnIdleTimer(wxTimerEvent&)
{
   // Idle events normally follow other events, so without this call a program nobody touches would
   // leave its queue waiting.
   wxWakeUpIdle();
}

// ----------------------------------------------------------------------------
// modules
// ----------------------------------------------------------------------------

void wxZApp::LoadModules()
{
   ZModuleListing *listing = ZModule::ListAvailableModules("Startup");
   // No listing means there is nothing to load, which is not an error.
   if ( !listing )
      return;

   for ( size_t n = 0; n < listing->Count(); n++ )
   {
      const wxString name = listing->GetEntry(n)->GetName();
      ZModule *module = ZModule::LoadModule(name);
      if ( module )
      {
         // The list holds the reference to the module until UnloadModules() releases it.
         m_modules.push_back(module);
      }
      else
      {
         // One module that can't be loaded does not stop the rest. The splash is closed so that
         // the message can be seen.
         CloseSplash();
         wxLogError(_("Cannot load module '%s'."), name);
      }
   }

   // Released after the loop, because its entries are read there.
   listing->DecRef();
}

void wxZApp::InitModules()
{
   for ( ZModule *module : m_modules )
   {
      // 0 means success. A module that fails gets a warning but stays in the list, so its
      // reference is still released at the end.
      if ( module->Entry(ZModule::Entry_Init) != 0 )
         wxLogWarning(_("Module '%s' failed to initialize."), module->GetName());
   }
}

void wxZApp::UnloadModules()
{
   for ( ZModule *module : m_modules )
      module->DecRef();
   // Emptied so that another call does not release the same modules twice.
   m_modules.clear();
}
