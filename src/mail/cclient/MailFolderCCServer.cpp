// Kept server connections and the cleaner of streams closed while offline (see
// MailFolderCC.h).
#include "mail/cclient/MailFolderCC.h"
#include "mail/cclient/CClientCallbacks.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/timer.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

// after the toolkit: c-client's macros (T, NIL, ERROR...) clash with its headers
#include <c-client/c-client.h>

namespace
{

const char *TRACE_SERVER = "servercache";
const char *TRACE_CALL = "mfcall";

// the TLS choices of a network mailbox: a connection made with one set of them
// does not serve a folder that asked for another
unsigned TlsFlagsOf(const NETMBX& mb)
{
   return (mb.sslflag ? 1u : 0u) | (mb.tlsflag ? 2u : 0u) | (mb.notlsflag ? 4u : 0u) |
          (mb.novalidate ? 8u : 0u);
}

// every c-client entry alive, so that the timer can check them all
std::vector<ServerInfoEntryCC *>& CCEntries()
{
   static std::vector<ServerInfoEntryCC *> s_entries;
   return s_entries;
}

wxString MailboxName(const MAILSTREAM *stream)
{
   return stream && stream->mailbox ? CClient_FromBytes(stream->mailbox) : wxString();
}

// never destroyed: what it holds stays reachable to the end
std::vector<void *>& AbandonedDriverData()
{
   static std::vector<void *> *s_data = new std::vector<void *>;
   return *s_data;
}

void CloseQuietly(MAILSTREAM *stream)
{
   CCCallbackDisabler quiet;
   mail_close_full(stream, NIL);
}

} // anonymous namespace

class ConnCloseTimer : public wxTimer
{
public:
   void Notify() override
   {
      // not from inside a critical section: c-client may be in the middle of a
      // call that yielded to the event loop
      if ( zApp && !zApp->AllowBgProcessing() )
         return;
      ServerInfoEntryCC::CheckTimeoutAll();
   }
};

namespace
{

ConnCloseTimer *gs_connCloseTimer = nullptr;

} // anonymous namespace

// ----------------------------------------------------------------------------
// helpers
// ----------------------------------------------------------------------------

bool IsReusableFolder(const ZFolder *folder)
{
   wxCHECK_MSG( folder, false, "NULL folder in IsReusableFolder" );
   const ZFolderType type = folder->GetType();
   return type == ZF_IMAP || type == ZF_NNTP;
}

bool GetFolderNetMailbox(const ZFolder *folder, net_mailbox *mb)
{
   wxCHECK_MSG( folder && mb, false, "NULL parameter in GetFolderNetMailbox" );

   memset(mb, 0, sizeof(*mb));
   std::string spec = CClient_ToBytes(MailFolder::GetImapSpec(folder, wxString()));
   if ( spec.empty() || spec[0] != '{' )
      return false;
   return mail_valid_net_parse(&spec[0], mb) != 0;
}

void CloseOrKeepStream(MAILSTREAM *stream, const ZFolder *folder, ServerInfoEntryCC *entry)
{
   const bool shuttingDown = zApp && zApp->GetCycleStage() == ZAppBase::ShuttingDown;
   if ( entry && IsReusableFolder(folder) && !shuttingDown )
   {
      entry->KeepStream(stream, folder);
      return;
   }

   wxLogTrace(TRACE_CALL, "Closing connection to '%s'", folder->GetFullName());
   mail_close_full(stream, NIL);
}

bool ConnCloseTimer_IsRunning(int *seconds)
{
   const bool running = gs_connCloseTimer && gs_connCloseTimer->IsRunning();
   if ( seconds )
      *seconds = running ? gs_connCloseTimer->GetInterval() / 1000 : 0;
   return running;
}

// ----------------------------------------------------------------------------
// ServerInfoEntryCC
// ----------------------------------------------------------------------------

ServerInfoEntryCC::ServerInfoEntryCC(const ZFolder *folder)
   : ServerInfoEntry(folder)
{
   NETMBX mb;
   if ( folder && GetFolderNetMailbox(folder, &mb) )
   {
      m_isNetwork = true;
      m_host = mb.host;
      m_user = mb.user;
      m_service = mb.service;
      m_port = mb.port;
      m_anonymous = mb.anoflag != 0;
      m_tlsFlags = TlsFlagsOf(mb);
   }

   CCEntries().push_back(this);
}

ServerInfoEntryCC::~ServerInfoEntryCC()
{
   auto& entries = CCEntries();
   entries.erase(std::remove(entries.begin(), entries.end(), this), entries.end());

   wxLogTrace(TRACE_SERVER, "Deleting server entry for %s(%s).", m_host, m_user);

   for ( MAILSTREAM *stream : m_streams )
      mail_close_full(stream, NIL);
}

ServerInfoEntryCC *ServerInfoEntryCC::GetOrCreate(const ZFolder *folder, MailFolder *mf)
{
   return dynamic_cast<ServerInfoEntryCC *>(ServerInfoEntry::GetOrCreate(folder, mf));
}

bool ServerInfoEntryCC::IsSameAs(const ZFolder *folder) const
{
   // the same account first: host, service, port and user exactly, so that a
   // kept connection never serves another login
   if ( !m_isNetwork || !ServerInfoEntry::IsSameAs(folder) )
      return false;

   NETMBX mb;
   if ( !GetFolderNetMailbox(folder, &mb) )
      return false;

   return m_host == mb.host && m_service == mb.service &&
          (m_port == 0 || m_port == mb.port) &&
          m_anonymous == (mb.anoflag != 0) &&
          m_tlsFlags == TlsFlagsOf(mb);
}

void ServerInfoEntryCC::KeepStream(MAILSTREAM *stream, const ZFolder *folder)
{
   wxCHECK_RET( stream && folder, "NULL parameter in ServerInfoEntryCC::KeepStream" );

   Profile *profile = folder->GetProfile();
   const long delay = profile ? GetNumericOptionValue(profile, ZOPT_ConnCloseDelay)
                              : GetNumericOptionDefault(ZOPT_ConnCloseDelay);
   SafeDecRef(profile);

   // no delay: nothing to keep, and a timer without interval would spin
   if ( delay <= 0 )
   {
      wxLogTrace(TRACE_CALL, "Closing connection to '%s'", folder->GetFullName());
      mail_close_full(stream, NIL);
      return;
   }

   const int seconds = delay > INT_MAX / 1000 ? INT_MAX / 1000 : int(delay);

   m_streams.push_back(stream);
   wxLogTrace(TRACE_SERVER, "Keeping connection to %s alive for %d seconds.",
              MailboxName(stream), seconds);
   m_expiry.push_back(wxGetUTCTime() + wxLongLong(seconds));

   if ( !gs_connCloseTimer )
      gs_connCloseTimer = new ConnCloseTimer;

   if ( gs_connCloseTimer->IsRunning() && gs_connCloseTimer->GetInterval() / 1000 <= seconds )
      return;

   wxLogTrace(TRACE_SERVER, "Starting connection clean up timer (delay = %ds)", seconds);
   gs_connCloseTimer->Start(seconds * 1000, wxTIMER_CONTINUOUS);
}

MAILSTREAM *ServerInfoEntryCC::TakeStream()
{
   if ( m_streams.empty() )
      return nullptr;

   MAILSTREAM *stream = m_streams.front();
   m_streams.erase(m_streams.begin());
   m_expiry.erase(m_expiry.begin());
   return stream;
}

bool ServerInfoEntryCC::CheckTimeout()
{
   if ( m_streams.empty() )
      return false;

   const wxLongLong limit = wxGetUTCTime() + 1;
   for ( size_t n = 0; n < m_streams.size(); )
   {
      if ( m_expiry[n] > limit )
      {
         n++;
         continue;
      }

      MAILSTREAM *stream = m_streams[n];
      wxLogTrace(TRACE_SERVER, "Connection to %s timed out, closing.", MailboxName(stream));
      m_streams.erase(m_streams.begin() + n);
      m_expiry.erase(m_expiry.begin() + n);
      CloseQuietly(stream);
   }

   return !m_streams.empty();
}

void ServerInfoEntryCC::CheckTimeoutAll()
{
   bool any = false;
   // a copy: closing a stream may log, but never adds or removes entries
   const std::vector<ServerInfoEntryCC *> entries = CCEntries();
   for ( ServerInfoEntryCC *entry : entries )
   {
      if ( entry->CheckTimeout() )
         any = true;
   }

   if ( !any && gs_connCloseTimer )
   {
      wxLogTrace(TRACE_SERVER, "Stopping connection clean up timer");
      gs_connCloseTimer->Stop();
   }
}

void ServerInfoEntryCC::DeleteTimer()
{
   delete gs_connCloseTimer;
   gs_connCloseTimer = nullptr;
}

// ----------------------------------------------------------------------------
// CCStreamCleaner
// ----------------------------------------------------------------------------

void CCStreamCleaner::Add(MAILSTREAM *stream)
{
   wxCHECK_RET( stream, "NULL stream in CCStreamCleaner::Add()" );
   m_streams.push_back(stream);
}

CCStreamCleaner::~CCStreamCleaner()
{
   wxLogTrace(TRACE_CALL, "CCStreamCleaner: checking for left-over streams");

   const bool online = !zApp || zApp->IsOnline();
   for ( MAILSTREAM *stream : m_streams )
   {
      if ( online )
      {
         CloseQuietly(stream);
         continue;
      }

      // what c-client's close does, without the driver's own close and so
      // without a word to the server
      if ( stream->mailbox )
         fs_give((void **) &stream->mailbox);
      if ( stream->original_mailbox )
         fs_give((void **) &stream->original_mailbox);
      stream->sequence++;
      for ( int i = 0; i < NUSERFLAGS; i++ )
      {
         if ( stream->user_flags[i] )
            fs_give((void **) &stream->user_flags[i]);
      }
      mail_free_cache(stream);
      // only the driver can free its own data, and it would talk to the
      // server: they stay with the process, which is ending
      AbandonedDriverData().push_back(stream->local);
      fs_give((void **) &stream);
   }
}
