// The running instance and the ones started after it: the lock, handing a
// command line over, and serving what is handed over.
#include "gui/app/wxZApp.h"

#include "RemoteCall.h"

#include <wx/frame.h>
#include <wx/log.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace
{

const char *REMOTE_TOPIC = "ZRemote";

// whether the lock was looked for at all: without a private directory there is
// none, and this instance runs on its own without further complaint
bool gs_checkerTried = false;

// this start's work was done by the running instance
bool gs_handedOver = false;

// who may hand us requests; our own user unless a test says otherwise
uid_t gs_expectedPeerUid = (uid_t)-1;

// A request waiting on the server's thread for the GUI thread's answer.
struct PendingRequest
{
   std::mutex lock;
   std::condition_variable done;
   bool finished = false;
   bool result = false;
};

// Runs on the server's thread: the request is handled on the GUI thread, one
// at a time, and its answer goes back to the caller.
bool HandOver(const RemoteCallServer *server, const wxString& data)
{
   auto pending = std::make_shared<PendingRequest>();
   wxTheApp->CallAfter([pending, data]()
   {
      wxZApp *app = dynamic_cast<wxZApp *>(wxApp::GetInstance());
      const bool result = app && app->GetCycleStage() == ZAppBase::Running &&
                          app->OnRemoteRequest(data);
      std::lock_guard<std::mutex> hold(pending->lock);
      pending->result = result;
      pending->finished = true;
      pending->done.notify_one();
   });

   std::unique_lock<std::mutex> hold(pending->lock);
   while ( !pending->finished )
   {
      // a server being stopped stops waiting for a loop that may never run
      if ( server->IsStopping() )
         return false;
      pending->done.wait_for(hold, std::chrono::milliseconds(100));
   }
   return pending->result;
}

} // anonymous namespace

void wxZApp::SetExpectedRemotePeerUid(uid_t uid)
{
   gs_expectedPeerUid = uid;
}

void wxZApp::CreateInstanceChecker()
{
   gs_checkerTried = true;
   const wxString path = RemoteCall::GetLockFileName();
   if ( path.empty() )
      return;

   auto checker = std::make_unique<SingleInstanceLock>();
   if ( checker->Create(path) )
      m_snglInstChecker = std::move(checker);
}

bool wxZApp::IsAnotherRunning() const
{
   if ( !m_snglInstChecker )
   {
      wxASSERT_MSG( gs_checkerTried, "IsAnotherRunning() shouldn't be called" );
      return false;
   }
   return m_snglInstChecker->IsAnotherRunning();
}

bool wxZApp::CallAnother()
{
   wxCHECK_MSG( IsAnotherRunning(), false, "can't call another copy when it doesn't run!" );
   wxCHECK_MSG( m_cmdLineOptions, false,
                "we need to parse the options before doing the remote call" );

   const wxString service = RemoteCall::GetIPCServiceName();
   gs_handedOver = !service.empty() &&
                   RemoteCall::Execute(service, REMOTE_TOPIC, m_cmdLineOptions->ToString(),
                                       geteuid());
   return gs_handedOver;
}

bool wxZApp::HasHandedOver()
{
   return gs_handedOver;
}

bool wxZApp::SetupRemoteCallServer()
{
   if ( m_serverIPC )
      return true;

   const wxString service = RemoteCall::GetIPCServiceName();
   if ( service.empty() )
      return false;

   auto server = std::make_unique<RemoteCallServer>();
   if ( gs_expectedPeerUid != (uid_t)-1 )
      server->SetExpectedPeerUid(gs_expectedPeerUid);

   const RemoteCallServer *raw = server.get();
   if ( !server->Start(service, REMOTE_TOPIC,
                       [raw](const wxString& data) { return HandOver(raw, data); }) )
      return false;

   m_serverIPC = std::move(server);
   return true;
}

bool wxZApp::OnRemoteRequest(const wxString& request)
{
   CmdLineOptions options;
   if ( !options.FromString(request) )
   {
      wxLogError(_("Ignoring unrecognized remote request '%s'."), request);
      return false;
   }

   if ( !ProcessCmdLineComposer(options) )
   {
      if ( wxFrame *frame = GetTopLevelFrame() )
         RaiseFrame(frame);
   }

   return true;
}
