// The common part of every opened folder (see MailFolderCmn.h).
#include "mail/MailFolderCmn.h"

#include "mail/FolderEventDetails.h"
#include "mail/MFPool.h"
#include "mail/ZFDriver.h"

#include "HeaderInfoList.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"

#include <wx/datetime.h>
#include <wx/debug.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/timer.h>

#include <climits>

namespace
{

// Runs what opened folders have in common: reference counting, delayed closing, keep-alive pings
// and reaction to changed options. When the last reference goes, DecRef() may pass the folder to
// the single MfCloser, whose entry holds a reference until a timer tick finds it expired or the
// clean-up runs, and then releases it with RealDecRef(). Each folder owns an event receiver, which
// rereads its options when a relevant profile changes, and a one-shot ping timer that starts
// itself again after each tick. The ping timer is made only once the folder has had a frame and
// its interval is above zero.
const char *TRACE_REF = "mfref";
const char *TRACE_CLOSE = "mfclose";
const char *TRACE_KEEPALIVE = "mfkeepalive";

MfCloser *gs_MailFolderCloser = nullptr;

wxString Now()
{
   return wxDateTime::UNow().Format("%Y-%m-%d %H:%M:%S.%l");
}

// Works without a profile too: the option's built-in default is returned then.
long ReadNumber(const Profile *profile, const ZOption& opt)
{
   return profile ? GetNumericOptionValue(profile, opt) : GetNumericOptionDefault(opt);
}

// the longest interval a timer takes in milliseconds
int ToMilliseconds(int seconds)
{
   // The product must fit an int: 2147483 seconds still give 2147483000 ms, while 2147484 would
   // overflow and give INT_MAX instead.
   return seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
}

bool AppShuttingDown()
{
   return zApp && zApp->GetCycleStage() == ZAppBase::ShuttingDown;
}

bool AllowBgProcessing()
{
   return !zApp || zApp->AllowBgProcessing();
}

// Takes the folder's frame away while the keep-alive ping runs, so that nothing
// it causes asks or shows anything there; the frame comes back once the events
// of the ping have been delivered.
class KeepAliveFrameRestorer : public ZFolderRestoreRecord
{
public:
   explicit KeepAliveFrameRestorer(MailFolder *mf) : m_mf(mf)
   {
      // The reference keeps the folder there until its frame has been put back.
      m_mf->IncRef();
      m_frame = m_mf->SetInteractiveFrame(nullptr);
   }

   ~KeepAliveFrameRestorer() override
   {
      // The frame goes back before the reference does, as this may be the last one and the folder
      // may not exist after it.
      m_mf->SetInteractiveFrame(m_frame);
      m_mf->DecRef();
   }

private:
   MailFolder *m_mf;
   wxFrame *m_frame;
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// companion classes
// ----------------------------------------------------------------------------

class MailFolderKeepAliveTimer : public wxTimer
{
public:
   explicit MailFolderKeepAliveTimer(MailFolderCmn *mf) : m_mf(mf) { }

   void Notify() override;

private:
   MailFolderCmn *m_mf;   // no reference: the folder owns the timer
};

class MfCmnEventReceiver : public ZEventReceiver
{
public:
   explicit MfCmnEventReceiver(MailFolderCmn *mf) : m_mf(mf)
   {
      m_handle = ZEventManager::Register(*this, ZEventId_OptionsChange);
   }

   ~MfCmnEventReceiver() override
   {
      if ( m_handle )
         ZEventManager::Deregister(m_handle);
   }

   bool OnZEvent(ZEventData& event) override;

private:
   MailFolderCmn *m_mf;
   ZEventManager::Handle m_handle;
};

class MfCloseTimer : public wxTimer
{
public:
   explicit MfCloseTimer(MfCloser *closer) : m_closer(closer) { }

   void Notify() override
   {
      // While background processing is not allowed the tick is skipped. The timer is continuous,
      // so expired entries are simply found by a later tick.
      if ( AllowBgProcessing() )
         m_closer->OnTimer();
   }

private:
   MfCloser *m_closer;
};

// One folder waiting to be closed, with one reference of its own to it. A delay of INT_MAX marks
// an entry that does not expire: only the closer's destructor releases it.
struct MfCloser::Entry
{
   Entry(MailFolderCmn *mf_, int delay)
      : mf(mf_), expires(delay != INT_MAX)
   {
      wxLogTrace(TRACE_CLOSE, "Delaying closing of '%s' (%lu refs) for %d seconds.",
                 mf->GetName(), (unsigned long)mf->GetRefCount(),
                 delay == INT_MAX ? -1 : delay);
      mf->IncRef();
      // In seconds: added at 1000 with a delay of 30, the entry expires at 1030.
      expiry = wxGetUTCTime() + wxLongLong(delay);
   }

   ~Entry()
   {
      // Traced first, since the folder may be gone after the release; the count shown still
      // includes the entry's own reference.
      wxLogTrace(TRACE_CLOSE, "Destroying MfCloseEntry(%s) (%lu refs left)",
                 mf->GetName(), (unsigned long)mf->GetRefCount());
      // not DecRef(): the folder must not come back to the closer
      mf->RealDecRef();
   }

   MailFolderCmn *mf;
   wxLongLong expiry;
   bool expires;
};

// ----------------------------------------------------------------------------
// MfCloser
// ----------------------------------------------------------------------------

MfCloser::MfCloser()
   : m_timer(new MfCloseTimer(this)),
     m_interval(int(ReadNumber(zApp ? zApp->GetProfile() : nullptr, ZOPT_FolderCloseDelay)))
{
   // Zero stands for no periodic check: RestartTimer() then leaves the timer stopped until Add()
   // brings a positive delay.
   if ( m_interval < 0 )
      m_interval = 0;
}

MfCloser::~MfCloser()
{
   m_timer->Stop();

   // the list first, so that a folder destroyed meanwhile finds no entry
   std::list<Entry *> entries;
   entries.swap(m_entries);
   for ( Entry *e : entries )
      delete e;

   delete m_timer;
}

MfCloser *MfCloser::Get()
{
   return gs_MailFolderCloser;
}

// Takes a further reference to the folder, for at least delay seconds. An entry goes at the first
// tick on or after its expiry, so with a 10-second interval a 25-second delay can last nearly 35.
// The interval only ever shrinks here: with 60 set, a folder asking for 20 makes it 20 for the
// others as well.
void MfCloser::Add(MailFolderCmn *mf, int delay)
{
   wxCHECK_RET( mf, "NULL MailFolder in MfCloser::Add()" );
   wxCHECK_RET( delay > 0, "folder close timeout must be positive" );

   wxLogTrace(TRACE_REF, "Adding '%s' to gs_MailFolderCloser", mf->GetName());

   m_entries.push_back(new Entry(mf, delay));

   if ( delay == INT_MAX )
      return;   // nothing to check until the clean-up

   // a shorter delay checks more often; with none so far (the application-wide
   // delay being 0) or the timer not running, the entry starts it, so that a
   // folder's own delay always expires
   if ( m_interval <= 0 || delay < m_interval )
   {
      m_interval = delay;
      RestartTimer();
   }
   else if ( !m_timer->IsRunning() )
   {
      RestartTimer();
   }
}

// Starts a full interval afresh, also when the timer was already running.
void MfCloser::RestartTimer()
{
   if ( m_timer->IsRunning() )
      m_timer->Stop();
   if ( m_interval > 0 )
      m_timer->Start(ToMilliseconds(m_interval), wxTIMER_CONTINUOUS);
}

bool MfCloser::IsTimerRunning() const
{
   return m_timer->IsRunning();
}

void MfCloser::OnTimer()
{
   OnTimerAt(wxGetUTCTime());
}

// Releases the entries whose expiry is now or earlier. The time is a parameter, so the check
// doesn't depend on the clock itself.
void MfCloser::OnTimerAt(wxLongLong now)
{
   for ( auto i = m_entries.begin(); i != m_entries.end(); )
   {
      Entry *e = *i;
      if ( e->expires && e->expiry <= now )
      {
         // off the list before the folder goes
         i = m_entries.erase(i);
         delete e;
      }
      else
      {
         ++i;
      }
   }
}

// Compares the pointers, not the names. The keep-alive timer asks this to tell a folder waiting to
// be closed from one in use.
bool MfCloser::HasFolder(const MailFolder *mf) const
{
   for ( const Entry *e : m_entries )
   {
      if ( e->mf == mf )
         return true;
   }
   return false;
}

namespace
{

bool MailFolderCmnInit()
{
   // A second call keeps the existing closer and its entries.
   if ( !gs_MailFolderCloser )
      gs_MailFolderCloser = new MfCloser;
   return true;
}

void MailFolderCmnCleanup()
{
   MfCloser *closer = gs_MailFolderCloser;
   // Cleared before the deletion, so that a DecRef() made while the entries are released finds no
   // closer and can't add a folder to it again.
   gs_MailFolderCloser = nullptr;
   delete closer;
}

ZFDriverInitList gs_cmnInit(MailFolderCmnInit, MailFolderCmnCleanup);

} // anonymous namespace

// ----------------------------------------------------------------------------
// receivers and timers
// ----------------------------------------------------------------------------

bool MfCmnEventReceiver::OnZEvent(ZEventData& event)
{
   if ( event.GetId() != ZEventId_OptionsChange )
      return true;

   ZEventOptionsChangeData& change = static_cast<ZEventOptionsChangeData&>(event);
   Profile *changed = change.GetProfile();
   Profile *mine = m_mf->GetProfile();
   // Options are inherited, so a change in a parent's profile counts as well as one in the
   // folder's own. With either profile missing the folder is left as it is.
   if ( changed && mine && (changed == mine || changed->IsAncestorOf(mine)) )
      m_mf->OnOptionsChange(change.GetChangeKind());

   if ( gs_MailFolderCloser )
      gs_MailFolderCloser->RestartTimer();

   return true;
}

void MailFolderKeepAliveTimer::Notify()
{
   const wxString name = m_mf->GetName();
   wxLogTrace(TRACE_KEEPALIVE, "Keep alive timer triggered for \"%s\" at %s", name, Now());

   // A folder held only for its delayed closing is not pinged, unless ZF_FLAG_KEEP_ALIVE asks for
   // it. A locked folder is busy, so this tick passes without a ping and the next one tries again.
   if ( AllowBgProcessing() && !m_mf->IsLocked() &&
        ((m_mf->GetFlags() & ZF_FLAG_KEEP_ALIVE) || !gs_MailFolderCloser ||
         !gs_MailFolderCloser->HasFolder(m_mf)) )
   {
      // the record holds a reference, so the folder outlives its ping
      KeepAliveFrameRestorer *restore = new KeepAliveFrameRestorer(m_mf);
      wxLogTrace(TRACE_KEEPALIVE, "Pinging \"%s\" to keep it alive", name);
      m_mf->Ping();
      ZEventManager::Send(new ZEventFolderRestoreInterData(restore));
   }

   wxLogTrace(TRACE_KEEPALIVE, "Restarting keep alive timer for \"%s\" at %s", name, Now());
   // One-shot, so the next interval is counted from here and not from before the ping, however
   // long that took.
   Start(GetInterval(), wxTIMER_ONE_SHOT);
}

// ----------------------------------------------------------------------------
// MailFolderCmn
// ----------------------------------------------------------------------------

MailFolderCmn::MailFolderCmn()
{
   m_receiver = new MfCmnEventReceiver(this);
}

MailFolderCmn::~MailFolderCmn()
{
   delete m_statusChangeData;
   delete m_expungeData;
   SafeDecRef(m_headers);
   delete m_keepAliveTimer;
   delete m_receiver;
}

void MailFolderCmn::IncRef()
{
   const unsigned long n = GetRefCount();
   wxLogTrace(TRACE_REF, "MF(%s)::IncRef(): %lu -> %lu", GetName(), n, n + 1);
   MailFolder::IncRef();
}

// Puts off the closing of an opened folder when its last reference goes. The closer's entry raises
// the count from 1 to 2 and RealDecRef() brings it back to 1, so the folder lives on. POP folders,
// folders already closed and everything during shutdown are released at once.
bool MailFolderCmn::DecRef()
{
   if ( gs_MailFolderCloser && !AppShuttingDown() && GetRefCount() == 1 &&
        IsOpened() && GetType() != ZF_POP )
   {
      int delay;
      // Such a folder stays open until the closer is cleaned up, whatever its close delay says.
      if ( GetFlags() & ZF_FLAG_KEEP_ALIVE )
         delay = INT_MAX;
      else
         delay = int(ReadNumber(GetProfile(), ZOPT_FolderCloseDelay));

      // Must come before RealDecRef(): without the entry's reference the folder would be destroyed
      // there. A delay of zero or less means no waiting.
      if ( delay > 0 )
         gs_MailFolderCloser->Add(this, delay);
   }

   return RealDecRef();
}

// The plain release that goes round the closer. Entries use it, since DecRef() would add the
// folder to the closer again.
bool MailFolderCmn::RealDecRef()
{
   const unsigned long n = GetRefCount();
   wxLogTrace(TRACE_REF, "MF(%s)::DecRef(): %lu -> %lu", GetName(), n, n - 1);
   return MailFolder::DecRef();
}

void MailFolderCmn::Close(bool /* linger */)
{
   MFPool::Remove(this);

   if ( m_headers )
   {
      // Callers of GetHeaders() may still hold the listing, so it is told of the closing and not
      // merely released.
      m_headers->OnClose();
      m_headers->DecRef();
      m_headers = nullptr;
   }

   if ( m_keepAliveTimer )
   {
      wxLogTrace(TRACE_KEEPALIVE, "Keep alive timer for \"%s\" stopped on folder close at %s",
                 GetName(), Now());
      // Stopped but not deleted: Resume() starts the same timer with the interval it remembers.
      m_keepAliveTimer->Stop();
   }
}

bool MailFolderCmn::Resume()
{
   if ( m_keepAliveTimer )
   {
      wxLogTrace(TRACE_KEEPALIVE, "Restarting keep alive timer for \"%s\" at %s",
                 GetName(), Now());
      m_keepAliveTimer->Start(m_keepAliveTimer->GetInterval(), wxTIMER_ONE_SHOT);
   }
   return true;
}

// Returns the previous frame so that a caller can put it back later. The first real frame also
// turns on the keep-alive pings, and they stay wanted when the frame is taken away again.
wxFrame *MailFolderCmn::SetInteractiveFrame(wxFrame *frame)
{
   wxFrame *old = m_frame;
   m_frame = frame;

   if ( frame && !m_keepAliveWanted )
   {
      m_keepAliveWanted = true;
      // Read here because ReadConfig() leaves the interval alone until pings are wanted.
      m_config.keepAliveInterval = int(ReadNumber(GetProfile(), ZOPT_UpdateInterval));
      UpdateKeepAliveTimer();
   }

   return old;
}

// In away mode the folder acts as if it had no frame, though m_frame is kept for later.
wxFrame *MailFolderCmn::GetInteractiveFrame() const
{
   if ( zApp && zApp->IsInAwayMode() )
      return nullptr;
   return m_frame;
}

void MailFolderCmn::ReadConfig(CommonFolderOptions& config)
{
   const Profile *profile = GetProfile();
   config.m_SortParams.Read(profile);
   config.m_ThrParams.Read(profile);
   if ( m_keepAliveWanted )
      config.keepAliveInterval = int(ReadNumber(GetProfile(), ZOPT_UpdateInterval));
}

void MailFolderCmn::UpdateConfig()
{
   ReadConfig(m_config);
   UpdateKeepAliveTimer();
}

void MailFolderCmn::UpdateKeepAliveTimer()
{
   if ( !m_keepAliveWanted )
      return;

   const int interval = m_config.keepAliveInterval;
   if ( interval > 0 )
   {
      int current = 0;
      if ( !m_keepAliveTimer )
         m_keepAliveTimer = new MailFolderKeepAliveTimer(this);
      else
         current = m_keepAliveTimer->GetInterval();

      // The interval is at least one second here, so ms is never the 0 that stands for a timer
      // just made, and a new timer always gets started.
      const int ms = ToMilliseconds(interval);
      if ( ms == current )
         return;

      wxLogTrace(TRACE_KEEPALIVE, "Starting keep alive timer for \"%s\" with interval %dms at %s",
                 GetName(), ms, Now());
      m_keepAliveTimer->Start(ms, wxTIMER_ONE_SHOT);
   }
   else if ( m_keepAliveTimer )
   {
      wxLogTrace(TRACE_KEEPALIVE, "Stopping keep alive timer for \"%s\" at %s", GetName(), Now());
      m_keepAliveTimer->Stop();
   }
}

wxTimer *MailFolderCmn::GetKeepAliveTimer() const
{
   return m_keepAliveTimer;
}

void MailFolderCmn::OnOptionsChange(int /* kind */)
{
   // Begins as a copy, so that a field ReadConfig() doesn't fill, such as the interval of a folder
   // without pings, compares equal and is not taken for a change.
   CommonFolderOptions config = m_config;
   ReadConfig(config);
   if ( config == m_config )
      return;

   // the listing re-sorts or re-threads only when its order really changed
   bool listingChanged = false;
   if ( m_headers )
   {
      if ( m_headers->SetSortOrder(config.m_SortParams) )
         listingChanged = true;
      if ( m_headers->SetThreadParameters(config.m_ThrParams) )
         listingChanged = true;
   }

   const int oldInterval = m_config.keepAliveInterval;
   // Stored before the two calls below, as UpdateKeepAliveTimer() takes its interval from
   // m_config.
   m_config = config;
   if ( m_config.keepAliveInterval != oldInterval )
      UpdateKeepAliveTimer();

   // One request covers both a new sort order and new threading.
   if ( listingChanged )
      RequestUpdate();
}

// Drops the gathered expunge report without sending it; RequestUpdateAfterExpunge() must not be
// called until there is a new one.
void MailFolderCmn::DiscardExpungeData()
{
   delete m_expungeData;
   m_expungeData = nullptr;
}
