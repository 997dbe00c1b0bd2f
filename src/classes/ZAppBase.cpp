/*
 * Runs the life of the application from reading the configuration to the last save. OnStartup()
 * builds things in a fixed order, as the directories, the window and the modules rest on the
 * profile, and ContinueStartup() then restores the session; OnShutDown() saves and releases them.
 * The life cycle state set on the way decides how much has to be undone. The command line options
 * live only until the start-up is done, and the global profile is null once the shutdown has
 * released it, so code that may run later tests it. Sending the outbox, the abnormal end, the
 * status bar panes and the closing of frames are also handled here.
 */
#include "ZAppBase.h"

#include "AdbManager.h"
#include "Composer.h"
#include "ConfigSource.h"
#include "CrashPoint.h"
#include "FolderMonitor.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "InitPython.h"
#include "MailFolder.h"
#include "Message.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "ProgressRecord.h"
#include "Profile.h"
#include "SendMessage.h"
#include "Upgrade.h"
#include "ZFolder.h"
#include "ZModule.h"
#include "ZRunAtExit.h"
#include "ZUI.h"
#include "mail/cclient/CClientEnv.h"
#include "mail/MailFolderCmn.h"
#include "mail/MfStatusCache.h"
#include "strutil.h"

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mimetype.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>
#include <wx/txtstrm.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

// Set by the constructor and cleared by the destructor. Code that may run outside that span, such
// as the template file lookup, has to test it for null.
ZAppBase *zApp = nullptr;

namespace
{

// The directory of the running program; empty when it cannot be found.
wxString GetExecutableDir()
{
   char buf[PATH_MAX];
   // readlink() doesn't terminate the string, so one byte is kept free for the zero added below.
   const ssize_t len = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
   if ( len <= 0 )
      return wxString();
   buf[len] = '\0';

   return wxFileName(wxString::FromUTF8(buf)).GetPath();
}

// Makes the directory and the missing ones above it, accessible to the user
// only; false with the reason when it cannot.
bool MakeUserDirectory(const wxString& dir, wxString *reason)
{
   // Walks down the path one component at a time: "/home/u/z" is handled as "/home", "/home/u" and
   // "/home/u/z". The path must not be empty, as the search for the next slash starts one
   // character in.
   const wxScopedCharBuffer path = dir.utf8_str();
   std::string partial;
   const char *p = path.data();
   do
   {
      const char *slash = strchr(p + 1, '/');
      const char *end = slash ? slash : p + strlen(p);
      partial.assign(path.data(), end);
      p = end;

      struct stat st;
      if ( stat(partial.c_str(), &st) == 0 )
      {
         if ( !S_ISDIR(st.st_mode) )
         {
            *reason = wxString::Format(_("'%s' is not a directory"),
                                       wxString::FromUTF8(partial.c_str()));
            return false;
         }
         // In a do-while loop this goes to the condition at the end; p has already moved, so the
         // next component follows or the loop stops.
         continue;
      }

      // EEXIST is no failure: another process may have made the directory after the stat() above.
      if ( mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST )
      {
         *reason = wxSysErrorMsgStr(errno);
         return false;
      }
   }
   while ( *p );

   return true;
}

} // anonymous namespace

ZAppBase::ZAppBase()
{
   // every slot starts empty: the panes are added by GetStatusField()
   std::fill(m_statusPanes, m_statusPanes + StatusFieldCount, -1);

   zApp = this;

   // Made here so that the options can be filled in before OnStartup() reads them.
   m_cmdLineOptions = new CmdLineOptions;
}

ZAppBase::~ZAppBase()
{
   // what the modules asked to do at exit, while the objects they use still exist
   ZRunAtExit::RunAll();

   // Each of these may be null, and the options normally are: they remain only if neither a
   // complete start-up nor OnShutDown() has deleted them.
   delete m_framesOkToClose;
   delete m_cmdLineOptions;
   delete m_mimeManager;

   if ( zApp == this )
      zApp = nullptr;
}

bool ZAppBase::OnZEvent(ZEventData& event)
{
   switch ( event.GetId() )
   {
      case ZEventId_OptionsChange:
      {
         SetupOnlineManager();

         const int kind = static_cast<ZEventOptionsChangeData&>(event).GetChangeKind();
         // Only Apply and Ok pass the setting on to the mail library; other kinds of change leave
         // it as it is.
         if ( m_profile && (kind == ZEventOptionsChangeData::Apply ||
                            kind == ZEventOptionsChangeData::Ok) )
         {
            const bool wanted =
               GetNumericOptionValue(m_profile, ZOPT_CreateInternalMessage) != 0;
            // Comparing with the library's present state makes the message below appear when the
            // option is really switched off, not at each later change of options.
            if ( CClient_GetCreateInternalMessage() != wanted )
            {
               CClient_SetCreateInternalMessage(wanted);
               if ( !wanted )
               {
                  ZDialog_Message(_("Creating hidden \"folder internal data\" message is\n"
                                    "disabled, but old such messages still appear in your\n"
                                    "folders. Delete them using text editor. Keep in mind\n"
                                    "that not all such messages were created by Zelmarin."),
                                  nullptr, _("Information"));
               }
            }
         }
         break;
      }

      case ZEventId_FolderUpdate:
      {
         MailFolder *folder = static_cast<ZEventFolderUpdateData&>(event).GetFolder();
         // The outbox is recognised by its name without regard to case, and its status is left
         // alone while the folder is locked.
         if ( folder && m_profile &&
              folder->GetName().IsSameAs(
                 GetOptionValue(m_profile, ZOPT_OutBoxName).GetText(), false) &&
              !folder->IsLocked() )
         {
            UpdateOutboxStatus(folder);
         }
         break;
      }
   }

   return true;
}

bool ZAppBase::OnStartup()
{
   wxCHECK_MSG( m_cmdLineOptions, false, "ZAppBase::OnStartup() called twice" );
   // This reference is used up to the end of the method, so the options may be deleted only as the
   // last step.
   const CmdLineOptions& opts = *m_cmdLineOptions;

   // registered at static initialisation; again only when an earlier run in this
   // process unloaded them
   ZModule_RegisterBuiltins();

   // a file named on the command line is where the user stands, not in the
   // configuration directory
   wxString configFile = opts.configFile;
   if ( !configFile.empty() )
   {
      wxFileName fn(configFile);
      fn.MakeAbsolute();
      configFile = fn.GetFullPath();
   }

   m_profile = CreateGlobalConfig(configFile);
   if ( !m_profile )
      return false;

   if ( !opts.importFile.empty() )
   {
      // a name typed on the command line means a file from here
      wxFileName fn(opts.importFile);
      fn.MakeAbsolute();
      const wxString file = fn.GetFullPath();

      // a missing file would be an empty source: nothing copied is no success
      bool ok = false;
      if ( wxFileName::FileExists(file) && wxFileName::IsFileReadable(file) )
      {
         // into the source this run reads and writes, so that the imported
         // settings are seen now and not overwritten by it at exit
         ConfigSourceLocal *src = ConfigSourceLocal::CreateFile(file, wxString());
         ConfigSourceLocal *dst = ConfigSourceLocal::GetDefaultSource();
         // The import counts as successful only when the settings have also been flushed. The
         // order of the tests matters: both sources must exist before the copy.
         ok = src && dst && ConfigSource::Copy(*dst, *src) && dst->Flush();
         SafeDecRef(src);
         SafeDecRef(dst);
      }

      if ( ok )
         wxLogMessage(_("Successfully imported Zelmarin settings from \"%s\"."),
                      opts.importFile);
      else
         wxLogError(_("Failed to import Zelmarin settings from \"%s\"."),
                    opts.importFile);
   }

   // Read after the import, so that an imported value of this option already applies.
   m_profile->SetExpandEnvVars(GetNumericOptionValue(m_profile, ZOPT_ExpandEnvVars) != 0);

   m_debugMail = opts.debug ? 1 : 0;

   if ( !opts.noremote && GetNumericOptionValue(m_profile, ZOPT_RunOneOnly) )
   {
      // If the running instance can't be reached, this process carries on and tries to become the
      // server itself. A failure to do so is reported but doesn't stop the start-up.
      if ( IsAnotherRunning() && CallAnother() )
      {
         // the running instance took the command line
         SetLastError(-1);
         return false;
      }

      if ( !SetupRemoteCallServer() )
      {
         wxLogError(_("Communication between different Zelmarin processes won't "
                      "work, please disable the \"Always run only one instance\" "
                      "option if you don't use it to avoid this error message in "
                      "the future."));
      }
   }

   m_persistentRoot = "/Settings/";

   // Must come before the search path is built below, which needs both directories.
   if ( !SetupDirectories() )
      return false;

   // Safe mode leaves out the away state, the splash screen, the modules and the restoring of the
   // session, so that none of them can stop the program from starting.
   if ( !opts.safe )
      SetAwayMode(GetNumericOptionValue(m_profile, ZOPT_AwayStatus) != 0);

   if ( GetNumericOptionValue(m_profile, ZOPT_FirstRun) == 0 &&
        GetNumericOptionValue(m_profile, ZOPT_ShowSplash) && !opts.safe )
      ShowSplash();

   if ( !CheckConfiguration() )
   {
      CloseSplash();
      wxLogError(_("Program execution aborted."));
      return false;
   }

   // Only the "off" setting has to be passed on; otherwise the library keeps the state it has.
   if ( GetNumericOptionValue(m_profile, ZOPT_CreateInternalMessage) == 0 )
      CClient_SetCreateInternalMessage(false);

   // the user's own scripts first, then the shared ones
   wxString path = m_localDir + "/scripts:" + GetDataDir() + "/scripts";
   wxString oldPath;
   // The old search path goes last, so a script in the user's or the shared directory wins over a
   // system program of the same name. Template commands are looked up along this path too.
   if ( wxGetEnv("PATH", &oldPath) && !oldPath.empty() )
      path << ':' << oldPath;
   wxSetEnv("PATH", path);

   if ( !opts.nopython && GetNumericOptionValue(m_profile, ZOPT_UsePython) &&
        !InitPython() )
   {
      // Shows what the failed initialisation logged before the question about it appears.
      wxLog::FlushActive();

      if ( ZDialog_YesNoDialog(
            _("Detected a possible problem with your Python installation.\n"
              "A properly installed Python system is required for using\n"
              "Z's scripting capabilities. Some minor functionality might\n"
              "be missing without it, however the core functions will be\n"
              "unaffected.\n"
              "Would you like to disable Python support for now?\n"
              "(You can re-enable it later from the options dialog)"),
            nullptr, _("Please choose")) )
      {
         m_profile->writeEntry(GetOptionName(ZOPT_UsePython), 0L);
         // as switching it off in the options: a half-started interpreter
         // would still run template and filter functions
         FreePython();
      }
   }

   if ( !opts.safe )
      LoadModules();

   if ( !CreateTopLevelFrame() )
   {
      wxLogError(_("Failed to create the program window."));
      return false;
   }

   if ( GetNumericOptionValue(m_profile, ZOPT_ShowLog) )
   {
      ShowLog(true);
      // The log window has just been opened, so the main window is brought to the front again.
      RaiseFrame(m_topLevelFrame);
   }

   SetLogFile(GetOptionValue(m_profile, ZOPT_LogFile).GetText());

   // From here on OnShutDown() saves settings and cleans up; after a start-up that failed earlier
   // it only releases the profile and the options.
   m_cycle = Running;

   // The handlers are registered once the window and the profile they work with exist.
   // OnShutDown() removes them again.
   m_eventOptChangeReg = ZEventManager::Register(*this, ZEventId_OptionsChange);
   wxCHECK_MSG( m_eventOptChangeReg, false,
                "failed to register event handler for options change event" );
   m_eventFolderUpdateReg = ZEventManager::Register(*this, ZEventId_FolderUpdate);
   wxCHECK_MSG( m_eventFolderUpdateReg, false,
                "failed to register event handler for folder status event" );

   if ( !opts.safe )
   {
      ContinueStartup();
      // The modules were loaded before the window was made, but are initialised after the session
      // is restored.
      InitModules();
      m_autoAwayOn = GetNumericOptionValue(m_profile, ZOPT_AutoAway) != 0;
   }
   else
   {
      m_autoAwayOn = false;
   }

   // The null pointer is also the mark by which OnStartup() and ContinueStartup() notice a call at
   // the wrong time.
   delete m_cmdLineOptions;
   m_cmdLineOptions = nullptr;

   return true;
}

// Finds the user's directory and the shared one. For the user's, the command line comes before the
// stored option, and "~/.zelmarin" is the last choice. A directory given on the command line isn't
// stored, so it applies to this run alone.
bool ZAppBase::SetupDirectories()
{
   const CmdLineOptions& opts = *m_cmdLineOptions;

   m_localDir = opts.userDir;
   if ( !m_localDir.empty() )
   {
      // the program may change its working directory later
      wxFileName fn = wxFileName::DirName(m_localDir);
      fn.MakeAbsolute();
      m_localDir = fn.GetPath();
   }
   else
   {
      m_localDir = GetOptionValue(m_profile, ZOPT_UserDirectory).GetText();
      if ( m_localDir.empty() )
      {
         m_localDir = wxGetHomeDir() + "/.zelmarin";
         m_profile->writeEntry(GetOptionName(ZOPT_UserDirectory), m_localDir);
      }
   }

   wxString reason;
   if ( !MakeUserDirectory(m_localDir, &reason) )
   {
      CloseSplash();
      wxLogError(_("Cannot create the directory '%s' for the user files (%s)."),
                 m_localDir, reason);
      return false;
   }

   // A stored directory that no longer exists is looked for anew: first the one set at build time,
   // then that of the program.
   m_globalDir = GetOptionValue(m_profile, ZOPT_GlobalDir).GetText();
   if ( m_globalDir.empty() || !wxDirExists(m_globalDir) )
   {
      m_globalDir = wxDirExists(ZM_DATA_DIR) ? wxString(ZM_DATA_DIR) : GetExecutableDir();
      if ( m_globalDir.empty() )
         m_globalDir = m_localDir;
      else
         m_profile->writeEntry(GetOptionName(ZOPT_GlobalDir), m_globalDir);
   }

   return true;
}

void ZAppBase::ContinueStartup()
{
   wxCHECK_RET( m_cmdLineOptions, "ZAppBase::ContinueStartup() outside the start-up" );
   const CmdLineOptions& opts = *m_cmdLineOptions;

   // Brings back the messages that SaveForAbnormalEnd() saved in an earlier run.
   Composer::RestoreAll();

   // a copy into a server folder that a kill cut off is taken out again
   MailFolderCmn::RepairInterruptedCopies();

   // A folder option given with an empty name means that no folder is wanted, which is why
   // folderGiven is tested and not just the name. Without the option the configured main folder is
   // opened, unless opening at start-up is switched off.
   wxString name = opts.folder;
   if ( name.empty() && !opts.folderGiven &&
        !GetNumericOptionValue(m_profile, ZOPT_DontOpenAtStartup) )
      name = GetOptionValue(m_profile, ZOPT_MainFolder).GetText();

   if ( !name.empty() )
   {
      // a file path is no folder name: don't have the lookup complain about it
      ZFolder *folder = ZFolder::IsValidFullName(name) ? ZFolder::Get(name) : nullptr;
      // A name that isn't in the folder tree is tried as the path of a mail file, through a
      // temporary folder.
      if ( !folder )
         folder = ZFolder::CreateTempFile(name, name);

      if ( folder )
      {
         OpenFolderInMainFrame(folder);
         folder->DecRef();
      }
      else
      {
         wxLogWarning(_("Failed to open folder '%s' in the main window."), name);
      }
   }

   UpdateOutboxStatus(nullptr);
   SetupOnlineManager();

   if ( !GetNumericOptionValue(m_profile, ZOPT_DontOpenAtStartup) )
   {
      const wxArrayString names =
         strutil_splitArray(GetOptionValue(m_profile, ZOPT_OpenFolders).GetText(), ';');

      // A folder that can't be reopened doesn't stop the others; the summary warning comes once,
      // after the loop.
      bool complete = true;
      for ( const wxString& n : names )
      {
         if ( n.empty() )
            continue;

         ZFolder *folder = ZFolder::Get(n);
         if ( !folder )
         {
            wxLogWarning(_("Failed to reopen folder '%s', it doesn't seem to exist "
                           "any more."), n);
            complete = false;
            continue;
         }

         if ( !OpenFolderInNewFrame(folder, m_topLevelFrame) )
            complete = false;
         folder->DecRef();
      }

      if ( !complete )
         wxLogWarning(_("Not all folders could be reopened."));
   }

   // Created after the folders of the session have been opened; OnShutDown() deletes it before the
   // pending events are dispatched.
   m_folderMonitor = FolderMonitor::Create();
   StartTimer(Timer_PollIncoming);

   if ( GetNumericOptionValue(m_profile, ZOPT_ShowAdb) )
      ShowAddressBooks(m_topLevelFrame);

   ProcessCmdLineComposer(opts);
}

// Opens a composer when the command line names a recipient or a newsgroup, with the mail recipient
// deciding if both are given; the newsgroup is then added to the mail message. A subject, body, cc
// or bcc alone opens nothing.
bool ZAppBase::ProcessCmdLineComposer(const CmdLineOptions& options)
{
   const MailFolder::Params params(MailFolder::REPLY);

   Composer *composer;
   if ( !options.to.empty() )
      composer = Composer::CreateNewMessage(params);
   else if ( !options.newsgroup.empty() )
      composer = Composer::CreateNewArticle(params);
   else
      return false;

   // the factory reported why
   if ( !composer )
      return false;

   composer->AddRecipients(options.to, Recipient_To, true);
   composer->AddRecipients(options.bcc, Recipient_Bcc, true);
   composer->AddRecipients(options.cc, Recipient_Cc, true);
   composer->AddRecipients(options.newsgroup, Recipient_Newsgroup, true);

   if ( !options.subject.empty() )
      composer->SetSubject(options.subject);

   composer->InsertText(options.body);
   // The text from the command line doesn't count as a change by the user. This has to follow the
   // last insertion, which would mark the composer as changed again.
   composer->ResetDirty();
   RaiseFrame(composer->GetTopLevelFrame());

   return true;
}

// Saves and releases in an order that keeps each object alive while others still need it. After a
// start-up that never reached the running state nothing is saved, and only the profile and the
// options go.
void ZAppBase::OnShutDown()
{
   const bool wasRunning = m_cycle != Initializing;
   m_cycle = ShuttingDown;

   if ( wasRunning )
   {
      if ( m_profile && GetNumericOptionValue(m_profile, ZOPT_RememberAway) )
         m_profile->writeEntry(GetOptionName(ZOPT_AwayStatus), m_isAway ? 1L : 0L);

      if ( !SaveRemoteConfigSettings() )
         wxLogError(_("Synchronised configuration information could not be stored "
                      "remotely."));

      // The handlers go first, so that no event dispatched further down reaches this object while
      // it is being taken apart.
      if ( m_eventOptChangeReg )
      {
         ZEventManager::Deregister(m_eventOptChangeReg);
         m_eventOptChangeReg = nullptr;
      }
      if ( m_eventFolderUpdateReg )
      {
         ZEventManager::Deregister(m_eventFolderUpdateReg);
         m_eventFolderUpdateReg = nullptr;
      }

      delete m_folderMonitor;
      m_folderMonitor = nullptr;

      ZEventManager::DispatchPendingChecked();

      AdbManager::ReleaseAll();

      // a file left unsaved on purpose (it could not be read) has been
      // reported already: trying again could not save it
      bool retry = false;
      // Saving is repeated as long as it fails, a retry makes sense and the user agrees. The log
      // is flushed first, so the reason is seen before the question.
      while ( m_profile && !Profile::FlushAll(&retry) && retry )
      {
         wxLog::FlushActive();
         if ( !ZDialog_YesNoDialog(_("Saving the program options failed, would you "
                                     "like to retry?\n\nOtherwise changes to the "
                                     "program configuration could be lost."),
                                   nullptr, _("Please choose")) )
            break;
      }
   }

   // Done after the settings are flushed. The pointer is cleared because the clean-up below can
   // still run code that tests it.
   SafeDecRef(m_profile);
   m_profile = nullptr;

   if ( wasRunning )
   {
      delete m_mimeManager;
      m_mimeManager = nullptr;

      // the folders closed here still report their counts to the status
      // cache, which is written last
      MailFolder::CleanUp();
      MfStatusCache::CleanUp();

      // Delivers what the closing of the folders has queued, while the receivers in Python are
      // still there.
      ZEventManager::DispatchPending();

      FreePython();
   }

   delete m_cmdLineOptions;
   m_cmdLineOptions = nullptr;
}

void ZAppBase::OnAbnormalTermination(wxFrame * /* frame */)
{
   // nothing is delivered any more: the receivers may be what broke
   ZEventManager::Suspend(true);
   m_cycle = ShuttingDown;
}

void ZAppBase::OnFatalError(const wxString& /* message */)
{
   // a fatal error raised while saving must not start the saving again
   static std::atomic<bool> s_running(false);
   if ( s_running.exchange(true) )
      return;

   // Holds off the background work until the user has closed the message.
   EnterCritical();
   OnAbnormalTermination();

   // Saving comes before the dialog for two reasons: the text tells how many messages were saved,
   // and the data is written even if the dialog can't be shown.
   const wxString text = GetAbnormalEndText(SaveForAbnormalEnd());
   ZDialog_ErrorMessage(text, nullptr, _("Fatal application error"));

   LeaveCritical();
}

// The composers go first, as unsent text can't be had again from anywhere else. The result is the
// number of messages saved, or -1 if some could not be.
int ZAppBase::SaveForAbnormalEnd()
{
   const int composers = Composer::SaveAll();
   Profile::FlushAll();
   MfStatusCache::Flush();
   return composers;
}

// Takes the result of SaveForAbnormalEnd(): -1 adds a warning, a positive number says how many
// messages will come back, and 0 adds nothing.
wxString ZAppBase::GetAbnormalEndText(int composersSaved)
{
   wxString text = _("The application is terminating abnormally,\n"
                     "sorry for the inconvenience.\n\n");
   if ( composersSaved == -1 )
   {
      text << _("Not all composer windows could be saved.") << '\n';
   }
   else if ( composersSaved > 0 )
   {
      text << wxString::Format(wxPLURAL("%d unsaved message was saved,\n"
                                          "it will be restored on the next program startup.",
                                          "%d unsaved messages were saved,\n"
                                          "they will be restored on the next program startup.",
                                          composersSaved),
                               composersSaved)
           << '\n';
   }
   return text;
}

// Never returns. The flag sends a fatal error raised during the handling straight to abort()
// instead of into the handler again.
void ZAppFatalError(const wxString& message)
{
   static std::atomic<bool> s_handling(false);
   if ( !s_handling.exchange(true) && zApp )
      zApp->OnFatalError(message);

   // whatever was saved is saved: the mail library can't go on
   abort();
}

// Asks up to three questions. The answers about the outbox and the trash, and failures there,
// don't keep the program open; false comes only from refusing to leave folders that are still
// busy.
bool ZAppBase::CanClose()
{
   if ( CheckOutbox(nullptr, nullptr) &&
        ZDialog_YesNoDialog(_("You still have messages queued to be sent.\n"
                              "Do you want to send them before exiting the application?"),
                            nullptr, _("Please choose"), 0, M_MSGBOX_SEND_OUTBOX_ON_EXIT) )
   {
      SendOutbox();
   }

   const wxString trash = m_profile ? GetOptionValue(m_profile, ZOPT_TrashFolder).GetText()
                                    : wxString();
   if ( m_profile && GetNumericOptionValue(m_profile, ZOPT_UseTrash) && !trash.empty() )
   {
      ZFolder *folder = ZFolder::Get(trash);
      if ( folder )
      {
         // The trash is opened just to see whether there is anything in it, so an empty one raises
         // no question.
         MailFolder *mf = MailFolder::OpenFolder(folder);
         if ( mf && mf->GetMessageCount() != 0 &&
              ZDialog_YesNoDialog(wxString::Format(_("Would you like to purge all messages "
                                                     "from the trash mailbox (%s)?"), trash),
                                  nullptr, _("Empty trash?"), ZDlg_NoDefault,
                                  M_MSGBOX_EMPTY_TRASH_ON_EXIT) )
         {
            if ( MailFolder::ClearFolder(folder) < 0 )
            {
               CloseSplash();
               wxLogError(_("Failed to empty the trash folder."));
            }
         }
         SafeDecRef(mf);
         folder->DecRef();
      }
   }

   wxString names;
   // Fills in the names of the busy folders, which are then listed in the question.
   if ( MailFolder::CanExit(&names) )
      return true;

   return ZDialog_YesNoDialog(_("Some folders are in critical sections and should be allowed\n"
                                "to finish whatever operation is pending on them before "
                                "exiting\nthe application.\nThese folders are:\n") +
                              names + _("Do you want to exit anyway?"),
                              nullptr, _("Please choose"), ZDlg_NoDefault,
                              M_MSGBOX_ABANDON_CRITICAL_FOLDERS);
}

void ZAppBase::OnMainFrameClose()
{
   // The event is queued and then delivered at once, so the receivers have handled it before the
   // closing goes on.
   ZEventManager::Send(new ZEventData(ZEventId_MainFrameClose));
   ZEventManager::DispatchPending();
}

// Sends the configured outbox and brings its status up to date; without the outbox option it does
// nothing.
void ZAppBase::SendOutbox()
{
   if ( !m_profile || !GetNumericOptionValue(m_profile, ZOPT_UseOutBox) )
      return;

   wxLogGeneric(wxLOG_Status, "%s", _("Checking for queued messages..."));
   SendOutbox(GetOptionValue(m_profile, ZOPT_OutBoxName).GetText(), true);
   UpdateOutboxStatus(nullptr);
}

namespace
{

// The configured outbox opened, or null after the error.
MailFolder *OpenOutbox(const wxString& name)
{
   // the empty name would be the root of the tree, which is no folder
   ZFolder *folder = name.empty() ? nullptr : ZFolder::Get(name);
   if ( !folder )
   {
      CloseSplash();
      wxLogError(_("Outbox folder '%s' doesn't exist"), name);
      return nullptr;
   }

   MailFolder *mf = MailFolder::OpenFolder(folder);
   // The opened mail folder is a separate object with its own reference, so the tree entry can go
   // already. The caller releases the mail folder.
   folder->DecRef();
   if ( !mf )
   {
      CloseSplash();
      wxLogError(_("Cannot open outbox '%s'"), name);
      return nullptr;
   }

   return mf;
}

// The Message-ID as a word of the outbox record, empty when it can't be one.
std::string RecordWord(const wxString& id)
{
   const std::string word(id.utf8_str());
   for ( char c : word )
   {
      // A blank or control character would break the record line into other words, and the reader
      // accepts exactly two. The cast keeps bytes above 0x7F, which may be negative as char, from
      // passing as control characters.
      if ( (unsigned char)c <= ' ' || c == 0x7F )
         return std::string();
   }
   return word;
}

// The UID of the message shown at the position, UID_ILLEGAL past the end.
UIdType UIdAtPos(const HeaderInfoList *headers, MsgnoType pos)
{
   if ( pos >= headers->Count() )
      return UID_ILLEGAL;

   // The position is the place in the sorted view and must be turned into an index before the
   // header can be read.
   const HeaderInfo *hi = headers->GetItemByIndex(headers->GetIdxFromPos(pos));
   return hi ? hi->GetUId() : UID_ILLEGAL;
}

} // anonymous namespace

// Goes through the outbox once: each message is sent, or recognised as sent by an earlier run,
// then marked deleted and expunged either at once or with the batch at the end. Failures are
// reported and the loop goes on with the next message.
void ZAppBase::SendOutbox(const wxString& outboxName, bool checkOnline)
{
   wxCHECK_RET( !outboxName.empty(), "missing outbox folder name" );

   MailFolder *mf = OpenOutbox(outboxName);
   if ( !mf )
      return;

   // Tested before the question about going online, which would make no sense with nothing to
   // send.
   if ( mf->GetMessageCount() == 0 )
   {
      mf->DecRef();
      return;
   }

   if ( checkOnline && !IsOnline() )
   {
      if ( !ZDialog_YesNoDialog(_("Cannot send queued messages while dialup network is "
                                  "down.\nDo you want to go online now?"),
                                nullptr, _("Please choose"), 0,
                                M_MSGBOX_GO_ONLINE_TO_SEND_OUTBOX) )
      {
         mf->DecRef();
         return;
      }

      wxLogGeneric(wxLOG_Status, "%s", _("Going online..."));
      GoOnline();
   }

   HeaderInfoList *headers = mf->GetHeaders();
   if ( !headers )
   {
      mf->DecRef();
      return;
   }

   // The messages the server accepted are recorded at once: a run killed
   // before they left the outbox must not send them again.
   ProgressRecord record("outbox-sent");
   // "recorded" holds the Message-IDs known to be sent, from earlier runs and this one. "kept"
   // collects those whose messages could not be removed and whose record must therefore stay.
   std::set<std::string> recorded, kept;
   for ( const ProgressRecord::Line& line : record.Read() )
   {
      if ( line.size() == 2 && line[0] == "sent" )
         recorded.insert(line[1]);
   }

   // What went and is recorded leaves the outbox in one expunge at the end: a
   // next start takes the record for it. What went without a record (no
   // Message-ID to name it by) leaves at once.
   struct Gone
   {
      UIdType uid;
      std::string id;
      wxString subject;
   };
   std::vector<Gone> batch;
   auto stillThere = [&](UIdType uid)
   {
      // For a UID that is gone, the lookup gives an index that is not below the count.
      return headers->GetIdxFromUId(uid) < headers->Count();
   };
   auto cannotRemove = [&](const wxString& subject, const std::string& id)
   {
      // sent but still there: taking it again would send it again
      CloseSplash();
      wxLogError(_("The message '%s' was sent but could not be removed from the "
                   "outbox."), subject);
      if ( !id.empty() )
         kept.insert(id);
   };

   // The total is taken before the loop, as the list shrinks while messages are expunged. n
   // numbers the messages for the user, while i is the position in the list.
   const unsigned long total = headers->Count();
   unsigned long n = 0, sent = 0;
   // The position isn't advanced here: when a message is expunged, the next one moves into its
   // place. With A at 0 and B at 1, expunging A puts B at 0, and i must stay 0.
   for ( MsgnoType i = 0; i < headers->Count(); )
   {
      n++;

      const HeaderInfo *hi = headers->GetItemByIndex(headers->GetIdxFromPos(i));
      if ( !hi || !hi->IsValid() )
      {
         CloseSplash();
         wxLogError(_("Failed to access message #%lu in the outbox."), n);
         i++;
         continue;
      }

      const UIdType uid = hi->GetUId();
      Message *msg = mf->GetMessage(uid);
      if ( !msg )
      {
         CloseSplash();
         wxLogError(_("Failed to recreate message #%lu from the outbox."), n);
         i++;
         continue;
      }

      // The subject is copied, as it is needed in the batch after the message has been released.
      const wxString subject = msg->Subject();
      wxLogGeneric(wxLOG_Status, _("Sending message %lu/%lu: %s"), n, total, subject);

      // let the windows redraw, with the background work held off meanwhile
      EnterCritical();
      if ( wxTheApp )
         wxTheApp->Yield(true);
      LeaveCritical();

      SendMessage *out = SendMessage::CreateFromMsg(mf->GetProfile(), msg);
      const std::string id = out ? RecordWord(out->GetQueuedMessageId()) : std::string();
      bool sentNow = false;
      // An earlier run sent this message but ended before removing it. It isn't sent again, but
      // goes through the removal below like one sent now.
      if ( !id.empty() && recorded.count(id) )
      {
         wxLogGeneric(wxLOG_Status, _("Message %lu/%lu was sent before: %s"), n, total,
                      subject);
         sentNow = true;
      }
      else
      {
         if ( out && !id.empty() )
         {
            // Runs when the server accepts the message, before it is removed from the outbox. The
            // ID counts as recorded only if writing it succeeded; otherwise the message is
            // expunged at once below. The hook refers to local variables and so must not outlive
            // this call.
            out->SetAcceptedHook([&record, &recorded, id]()
            {
               if ( record.Add({ { "sent", id } }) )
                  recorded.insert(id);
               ZCrashPoint("send-recorded");
            });
         }
         // With queueing ruled out, a message that can't be sent now isn't put into the outbox a
         // second time.
         if ( out && out->SendOrQueue(SendMessage::NeverQueue) )
         {
            sent++;
            sentNow = true;
         }
         else
         {
            CloseSplash();
            wxLogError(_("Cannot send message '%s'."), subject);
         }
      }

      // only the messages sent go: others the user marked deleted stay
      if ( sentNow )
      {
         mf->DeleteMessage(uid);
         ZCrashPoint("outbox-deleted");
         // True for a message sent before as well as for one the hook has just recorded. No usable
         // ID, or a record that could not be written, leads to the immediate expunge.
         if ( recorded.count(id) )
            batch.push_back({ uid, id, subject });
         else
         {
            mf->ExpungeSelected(UIdArray(1, uid));
            ZCrashPoint("outbox-expunged");
            // The same UID still at this position means that the expunge did not remove the
            // message.
            if ( UIdAtPos(headers, i) == uid )
               cannotRemove(subject, id);
         }
      }
      // Moves on only past a message that is still there: one waiting for the batch, one that
      // failed, or one that could not be removed.
      if ( UIdAtPos(headers, i) == uid )
         i++;

      delete out;
      msg->DecRef();
   }

   if ( !batch.empty() )
   {
      UIdArray uids;
      // One expunge with the listed UIDs takes out the sent messages and leaves those that the
      // user marked deleted.
      for ( const Gone& g : batch )
         uids.push_back(g.uid);
      ZCrashPoint("outbox-expunging");
      mf->ExpungeSelected(uids);
      ZCrashPoint("outbox-expunged");
      for ( const Gone& g : batch )
      {
         if ( stillThere(g.uid) )
            cannotRemove(g.subject, g.id);
      }
   }

   // what left the outbox needs no record any more
   if ( !recorded.empty() )
   {
      // The record is rewritten with the IDs in "kept" alone, so an empty list clears it.
      std::vector<ProgressRecord::Line> lines;
      for ( const std::string& id : kept )
         lines.push_back({ "sent", id });
      record.Replace(lines);
   }

   if ( sent > 0 )
   {
      wxLogGeneric(wxLOG_Status, wxPLURAL("Sent %lu message from outbox \"%s\".",
                            "Sent %lu messages from outbox \"%s\".", sent),
                   sent, mf->GetName());
   }

   headers->DecRef();
   mf->DecRef();
}

// Counts mail and news separately and tells whether there is either. With the outbox option off it
// returns before touching the counts, so callers should set them first.
bool ZAppBase::CheckOutbox(unsigned long *countMail, unsigned long *countNews,
                           MailFolder *folder) const
{
   if ( !m_profile || !GetNumericOptionValue(m_profile, ZOPT_UseOutBox) )
      return false;

   if ( countMail )
      *countMail = 0;
   if ( countNews )
      *countNews = 0;

   MailFolder *mf = folder;
   // Takes a reference to a folder passed in, so that the single release below fits both this case
   // and the outbox opened here.
   if ( mf )
      mf->IncRef();
   else if ( !(mf = OpenOutbox(GetOptionValue(m_profile, ZOPT_OutBoxName).GetText())) )
      return false;

   unsigned long mail = 0, news = 0;
   if ( mf->GetMessageCount() != 0 )
   {
      HeaderInfoList *headers = mf->GetHeaders();
      // Runs over plain indices, as the order doesn't matter for counting. Headers or messages
      // that can't be had are left out of both counts.
      for ( MsgnoType n = 0; headers && n < headers->Count(); n++ )
      {
         const HeaderInfo *hi = headers->GetItemByIndex(n);
         Message *msg = hi && hi->IsValid() ? mf->GetMessage(hi->GetUId()) : nullptr;
         if ( !msg )
            continue;

         if ( msg->GetNewsgroups().empty() )
            mail++;
         else
            news++;
         msg->DecRef();
      }
      SafeDecRef(headers);
   }

   mf->DecRef();

   if ( countMail )
      *countMail = mail;
   if ( countNews )
      *countNews = news;

   return mail > 0 || news > 0;
}

// The user's own "type ext ext..." lines from a mime.types file, as Unix mail
// programs read them. The toolkit here reads only the system's shared database,
// which still answers first: the user's lines add the extensions it doesn't
// know. Lines in Netscape's "type=... exts=..." form are not read.
static size_t AddUserMimeTypes(wxMimeTypesManager& manager, const wxString& path)
{
   if ( !wxFileName::FileExists(path) )
      return 0;
   wxFileInputStream file(path);
   if ( !file.IsOk() )
      return 0;
   wxTextInputStream text(file, " \t", wxConvUTF8);
   size_t added = 0;
   while ( !file.Eof() )
   {
      wxString line = text.ReadLine();
      // Cuts off a comment, also one after the entry: "text/x-foo foo .bar # note" registers the
      // type with the extensions "foo" and "bar".
      line = line.BeforeFirst('#');
      if ( line.find('=') != wxString::npos )
         continue;
      wxStringTokenizer words(line, " \t\r", wxTOKEN_STRTOK);
      if ( !words.HasMoreTokens() )
         continue;
      const wxString type = words.GetNextToken();
      if ( type.find('/') == wxString::npos )
         continue;
      wxFileTypeInfo info(type.Lower());
      while ( words.HasMoreTokens() )
      {
         wxString ext = words.GetNextToken();
         // The extension is replaced by what follows the dot; without a dot it stays as it is.
         ext.StartsWith(".", &ext);
         if ( !ext.empty() )
            info.AddExtension(ext);
      }
      // A type without extensions can't help to recognise a file, so it is neither registered nor
      // counted.
      if ( info.GetExtensionsCount() == 0 )
         continue;
      manager.AddFallback(info);
      added++;
   }
   return added;
}

// Made on first use, which is also when the user's file is read; later changes to that file aren't
// noticed while the manager exists.
wxMimeTypesManager& ZAppBase::GetMimeManager()
{
   if ( !m_mimeManager )
   {
      m_mimeManager = new wxMimeTypesManager;
      AddUserMimeTypes(*m_mimeManager, wxGetHomeDir() + "/.mime.types");
   }

   return *m_mimeManager;
}

// Ends the away state if the option says so. When not away, it restarts the timer, so that the
// time to automatic away runs from the last activity.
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

// Returns the index of the pane for this kind, adding it if needed. The used slots come first,
// sorted by kind, and -1 marks a free one. With 0, 1, 4, -1 a request for 3 gives 0, 1, 3, 4 and
// returns 2. An index may change when another pane is added or removed, so it should be asked for
// anew.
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

   // Reached when the slots are full and each holds a lower kind.
   return -1;
}

// Closes the gap by shifting the later panes left and frees the last slot, which keeps the used
// slots together as GetStatusField() expects. A kind without a pane changes nothing.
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

// The frames are kept as mere addresses to compare with: they aren't owned or accessed here.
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

// Empties the list but keeps the vector for the next round of closing.
void ZAppBase::ResetFramesOkToClose()
{
   if ( m_framesOkToClose )
      m_framesOkToClose->clear();
}

bool ZAppBase::RestartTimer(int id)
{
   // A timer that can't be stopped isn't started again, and the result is false.
   return StopTimer(id) && StartTimer(id);
}

// Here only the state changes, and not even that if the user refuses in CanClose().
void ZAppBase::Exit(bool ask)
{
   if ( ask && !CanClose() )
      return;

   m_cycle = ShuttingDown;
}

// Called with a frame that is about to go. For the main window the pointer is cleared so that it
// isn't used afterwards, and the application starts to shut down; other frames are ignored.
void ZAppBase::ForgetTopLevelFrame(const wxFrame *frame)
{
   if ( !frame || frame != m_topLevelFrame )
      return;

   m_topLevelFrame = nullptr;
   m_cycle = ShuttingDown;
}

void ZAppBase::RemoveModule(ZModuleCommon *module)
{
   wxCHECK_RET( module, "NULL module in ZApp::RemoveModule()?" );

   wxLogTrace("zmodule", "Unloading module %p", static_cast<void *>(module));

   // Takes the module out of the registry only; queued unloading is carried out by
   // ProcessModulesToUnload().
   ZModule::RemoveFromRegistry(module);
}

void ZAppBase::ProcessModulesToUnload()
{
   ZModule::ProcessUnloadQueue();
}
