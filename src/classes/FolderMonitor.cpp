// The checker of the folders marked for new-mail monitoring: it keeps, for each
// of them, when it is next due, whether it is skipped and how often it failed,
// and leaves the mail I/O to MailFolder::CheckFolder().
#include "FolderMonitor.h"

#include "MailFolder.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "ZProgress.h"
#include "ZUI.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <vector>

#define TRACE_MONITOR "monitor"

namespace
{

// set by the first Create(), cleared when that monitor goes
FolderMonitor *s_folderMonitor = nullptr;

long FolderOption(const ZFolder *folder, const ZOption& option)
{
   Profile *profile = folder->GetProfile();
   const long value = profile ? GetNumericOptionValue(profile, option)
                              : GetNumericOptionDefault(option);
   SafeDecRef(profile);
   return value;
}

bool AppIsOnline()
{
   return !zApp || zApp->IsOnline();
}

// ----------------------------------------------------------------------------
// one monitored folder
// ----------------------------------------------------------------------------

class FolderMonitorFolderEntry
{
public:
   enum State
   {
      Normal = 0,
      Offline = 1,    // skipped until the application is online again
      Disabled = 2    // skipped until the list is made anew
   };

   explicit FolderMonitorFolderEntry(ZFolder *folder)
      : m_folder(folder), m_nextCheck(int64_t(time(nullptr)))
   {
      m_folder->IncRef();
   }

   ~FolderMonitorFolderEntry() { m_folder->DecRef(); }

   ZFolder *GetFolder() const { return m_folder; }
   wxString GetName() const { return m_folder->GetFullName(); }

   /// "PollIncomingDelay" as this folder sees it.
   int GetInterval() const { return int(FolderOption(m_folder, ZOPT_PollIncomingDelay)); }

   void UpdateCheckTime()
   {
      m_nextCheck = int64_t(time(nullptr)) + GetInterval();

      const time_t when = time_t(m_nextCheck);
      char buf[64];
      wxString text = ctime_r(&when, buf) ? wxString(buf) : wxString();
      text.Trim();
      wxLogTrace(TRACE_MONITOR, "Next check for %s scheduled for %s", GetName(), text);
   }

private:
   ZFolder *m_folder;

public:
   int32_t m_state = Normal;
   int64_t m_nextCheck;
   int32_t m_failures = 0;

private:

   FolderMonitorFolderEntry(const FolderMonitorFolderEntry&) = delete;
   FolderMonitorFolderEntry& operator=(const FolderMonitorFolderEntry&) = delete;
};

// Entries are shared with the walks under way, so that a list made anew or an
// entry removed from inside a check leaves the walk on valid entries.
typedef std::shared_ptr<FolderMonitorFolderEntry> EntryPtr;
typedef std::list<EntryPtr> FolderMonitorFolderList;

class FolderMonitorTraversal : public ZFolderTraversal
{
public:
   FolderMonitorTraversal(ZFolder *root, FolderMonitorFolderList& list)
      : ZFolderTraversal(*root), m_root(root), m_list(list) { }

   ~FolderMonitorTraversal() override { m_root->DecRef(); }

   bool OnVisitFolder(const wxString& fullName) override
   {
      ZFolder *folder = ZFolder::Get(fullName);
      wxCHECK_MSG( folder, true, "traversed a non-existing folder?" );

      if ( folder->GetFlags() & ZF_FLAG_MONITOR )
      {
         wxLogTrace(TRACE_MONITOR, "Found folder to monitor: %s", fullName);
         m_list.push_back(std::make_shared<FolderMonitorFolderEntry>(folder));
      }

      folder->DecRef();
      return true;
   }

private:
   ZFolder *m_root;
   FolderMonitorFolderList& m_list;
};

// The window shown while folders are checked; deleting it closes it.
class CheckProgress
{
public:
   CheckProgress()
      : m_dialog(_("Checking for new mail"), _("Checking for new mail, please wait..."), 0)
   {
   }

   void SetLabel(const wxString& label) { m_dialog.Update(0, label); }

   /// The frame the folder operations report to: the window belongs to the
   /// main frame.
   wxFrame *GetFrame() const { return zApp ? zApp->GetTopLevelFrame() : nullptr; }

private:
   ZProgressDialog m_dialog;
};

// ----------------------------------------------------------------------------
// the monitor
// ----------------------------------------------------------------------------

class FolderMonitorImpl : public FolderMonitor, public ZEventReceiver
{
public:
   FolderMonitorImpl()
   {
      ZEventManager::RegisterAll(this,
                                 int(ZEventId_FolderTreeChange), &m_regTreeChange,
                                 int(ZEventId_OptionsChange), &m_regOptionsChange,
                                 -1);
   }

   ~FolderMonitorImpl() override
   {
      ZEventManager::DeregisterAll(&m_regTreeChange, &m_regOptionsChange, nullptr);
      m_list.clear();
      if ( s_folderMonitor == this )
         s_folderMonitor = nullptr;
   }

   bool CheckNewMail(int flags) override;
   bool AddOrRemoveFolder(ZFolder *folder, bool add) override;
   int GetPollInterval() const override;

   bool OnZEvent(ZEventData& event) override;

   void BuildList();
   /// The collection at start-up: the checks of the folders asking for it.
   void CollectAtStartup();

private:
   bool CheckOneFolder(FolderMonitorFolderEntry& entry, CheckProgress *progress);
   bool RemoveFolder(const wxString& fullName);

   std::vector<EntryPtr> Snapshot() const
   {
      return std::vector<EntryPtr>(m_list.begin(), m_list.end());
   }

   // the lock flag: set for the whole of a CheckNewMail() call
   class Lock
   {
   public:
      bool IsLocked() const { return m_locked; }
      bool Take()
      {
         if ( m_locked )
            return false;
         m_locked = true;
         return true;
      }
      bool Release()
      {
         if ( !m_locked )
            return false;
         m_locked = false;
         return true;
      }

   private:
      bool m_locked = false;
   };

   class LockHolder
   {
   public:
      explicit LockHolder(Lock& lock) : m_lock(lock) { }
      ~LockHolder() { m_lock.Release(); }

   private:
      Lock& m_lock;
   };

   FolderMonitorFolderList m_list;
   ZEventManager::Handle m_regTreeChange = nullptr;
   ZEventManager::Handle m_regOptionsChange = nullptr;
   Lock m_inNewMailCheck;
};

void FolderMonitorImpl::BuildList()
{
   m_list.clear();

   ZFolder *root = ZFolder::Get(wxString());
   bool ok = false;
   if ( root )
   {
      FolderMonitorTraversal walk(root, m_list);
      ok = walk.Traverse(true);
   }

   if ( !ok )
      wxLogWarning(_("Cannot build list of incoming mail folders."));
}

void FolderMonitorImpl::CollectAtStartup()
{
   std::unique_ptr<CheckProgress> progress;
   for ( const EntryPtr& entry : Snapshot() )
   {
      // shown whenever a folder is monitored, collected now or not
      if ( !progress )
         progress.reset(new CheckProgress);

      if ( FolderOption(entry->GetFolder(), ZOPT_CollectAtStartup) )
         CheckOneFolder(*entry, progress.get());
   }
}

bool FolderMonitorImpl::CheckNewMail(int flags)
{
   if ( !m_inNewMailCheck.Take() )
      return true;
   LockHolder unlock(m_inNewMailCheck);

   bool result = true;

   std::unique_ptr<CheckProgress> progress;
   if ( flags & Interactive )
      progress.reset(new CheckProgress);

   if ( flags & Opened )
   {
      if ( progress )
         progress->SetLabel(_("Checking all opened folders..."));
      if ( !MailFolder::PingAllOpened(progress ? progress->GetFrame() : nullptr) )
         result = false;
   }

   const int64_t now = int64_t(time(nullptr));

   unsigned long checked = 0;
   for ( const EntryPtr& entry : Snapshot() )
   {
      if ( !(flags & Interactive) && entry->m_nextCheck > now )
         continue;

      checked++;
      if ( !CheckOneFolder(*entry, progress.get()) )
         result = false;

      entry->UpdateCheckTime();
   }

   // the user who asked is told how it went even when nothing arrived; new
   // mail and failures speak for themselves
   if ( flags & Interactive )
   {
      progress.reset();
      if ( !checked )
         wxLogGeneric(wxLOG_Status, _("No folders are monitored for new mail."));
      else if ( result )
         wxLogGeneric(wxLOG_Status, wxPLURAL("Checked %lu folder for new mail.",
                                             "Checked %lu folders for new mail.", checked),
                      checked);
      else
         wxLogGeneric(wxLOG_Status, _("Checking for new mail failed."));
   }

   return result;
}

bool FolderMonitorImpl::CheckOneFolder(FolderMonitorFolderEntry& entry,
                                       CheckProgress *progress)
{
   ZFolder *folder = entry.GetFolder();

   if ( entry.m_state == FolderMonitorFolderEntry::Offline )
   {
      if ( folder->NeedsNetwork() && AppIsOnline() )
         entry.m_state = FolderMonitorFolderEntry::Normal;
      else
         return true;
   }

   if ( entry.m_state == FolderMonitorFolderEntry::Disabled )
      return true;

   if ( FolderOption(folder, ZOPT_PollOpenedOnly) )
   {
      MailFolder *mf = MailFolder::GetOpenedFolderFor(folder);
      if ( !mf )
      {
         wxLogTrace(TRACE_MONITOR, "Skipping not opened folder %s", folder->GetFullName());
         return true;
      }
      mf->DecRef();
   }

   if ( folder->NeedsNetwork() && !AppIsOnline() )
   {
      CloseSplash();
      wxLogError(_("Cannot check for new mail in the folder '%s' while offline.\n"
                   "If you believe this message to be wrong, please set the flag "
                   "allowing to access the folder\n"
                   "without network in its \"Access\" properties page."),
                 entry.GetName());
      entry.m_state = FolderMonitorFolderEntry::Offline;
      return true;
   }

   wxLogTrace(TRACE_MONITOR, "Checking for new mail in '%s'.", entry.GetName());

   if ( progress )
      progress->SetLabel(wxString::Format(_("Checking folder %s..."), folder->GetFullName()));

   if ( MailFolder::CheckFolder(folder, progress ? progress->GetFrame() : nullptr) )
   {
      ZEventManager::DispatchPending();
      return true;
   }

   entry.m_failures++;
   if ( entry.m_failures >= 5 )
   {
      if ( ZDialog_YesNoDialog(
               wxString::Format(_("Checking for new mail in the folder '%s' failed.\n"
                                  "Do you want to stop checking it during this session?"),
                                entry.GetName()),
               nullptr, _("Check for new mail failed"), 0,
               M_MSGBOX_SUSPEND_AUTO_COLLECT_FOLDER) )
      {
         entry.m_state = FolderMonitorFolderEntry::Disabled;
      }
      else
      {
         entry.m_failures = 0;
      }
   }

   return false;
}

int FolderMonitorImpl::GetPollInterval() const
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   int result = profile ? int(GetNumericOptionValue(profile, ZOPT_PollIncomingDelay))
                        : int(GetNumericOptionDefault(ZOPT_PollIncomingDelay));

   for ( const EntryPtr& entry : m_list )
   {
      const int interval = entry->GetInterval();
      if ( interval > 0 && interval < result )
         result = interval;
   }

   return result;
}

bool FolderMonitorImpl::AddOrRemoveFolder(ZFolder *folder, bool add)
{
   wxCHECK_MSG( folder, false, "FolderMonitor::AddOrRemoveFolder(): NULL folder" );

   if ( add )
   {
      m_list.push_back(std::make_shared<FolderMonitorFolderEntry>(folder));
      folder->AddFlags(ZF_FLAG_MONITOR);
      return true;
   }

   if ( !RemoveFolder(folder->GetFullName()) )
      return false;

   folder->ResetFlags(ZF_FLAG_MONITOR);
   return true;
}

bool FolderMonitorImpl::RemoveFolder(const wxString& fullName)
{
   wxCHECK_MSG( !m_inNewMailCheck.IsLocked(), false, "can't remove it now" );

   for ( auto i = m_list.begin(); i != m_list.end(); ++i )
   {
      if ( (*i)->GetName() == fullName )
      {
         m_list.erase(i);
         return true;
      }
   }

   return false;
}

bool FolderMonitorImpl::OnZEvent(ZEventData& event)
{
   switch ( event.GetId() )
   {
      case ZEventId_FolderTreeChange:
      {
         const ZEventFolderTreeChangeData& change =
            static_cast<const ZEventFolderTreeChangeData&>(event);
         if ( change.GetChangeKind() == ZEventFolderTreeChangeData::Delete )
            RemoveFolder(change.GetFolderFullName());
         break;
      }

      case ZEventId_OptionsChange:
         BuildList();
         break;
   }

   return true;
}

} // anonymous namespace

FolderMonitor *FolderMonitor::Create()
{
   wxCHECK_MSG( !s_folderMonitor, nullptr, "FolderMonitor::Create() called twice!" );

   FolderMonitorImpl *monitor = new FolderMonitorImpl;
   monitor->BuildList();
   monitor->CollectAtStartup();

   s_folderMonitor = monitor;
   return monitor;
}
