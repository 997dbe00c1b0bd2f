// The progress of reading a message or a part from a server: c-client reports
// the bytes read, and a window shows them when the read is big or lasts.
#include "mail/cclient/MailFolderCC.h"

#include "mail/FolderStatusFormat.h"
#include "mail/NetWait.h"

#include "Options.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZProgress.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <chrono>
#include <memory>

#include <c-client/c-client.h>

namespace
{

typedef std::chrono::steady_clock Clock;

// how often the window is told while the bytes come in
const std::chrono::milliseconds UPDATE_INTERVAL(100);

// One read: the bytes, and the window once it may appear. Meanwhile it watches
// the thread's waits for the server, so that the window keeps turning while no
// byte comes. Inside a folder open, whose watcher turns the windows and offers
// Cancel, it shows nothing: its modal window would hold that Cancel back.
class CCReadProgress : public NetWaitWatcher
{
public:
   CCReadProgress(unsigned long total, long delaySeconds)
      : m_total(total ? total : 1),
        m_showAt(Clock::now() + std::chrono::seconds(delaySeconds))
   {
      m_previous = NetWait_SetWatcher(this);
      if ( !delaySeconds && !m_previous )
         CreateDialog();
   }

   ~CCReadProgress() override
   {
      NetWait_SetWatcher(m_previous);
   }

   void Update(unsigned long done)
   {
      ZEventManagerSuspender suspend;
      m_done = done;
      if ( m_previous )
         return;

      const Clock::time_point now = Clock::now();
      if ( !m_dialog )
      {
         if ( now < m_showAt )
         {
            ZProgress_KeepTurning();
            return;
         }
         CreateDialog();
      }
      else if ( now - m_lastShown < UPDATE_INTERVAL )
      {
         return;
      }

      unsigned long value = (unsigned long)((unsigned long long)m_done * 100 / m_total);
      if ( value > 100 )
         value = 99;
      m_lastShown = now;
      // Cancel cannot stop c-client in the middle of a read: it is not offered
      m_dialog->Update(int(value), wxString());
   }

   bool OnNetWait(const wxString& host, long waitedMs) override
   {
      if ( m_previous && !m_previous->OnNetWait(host, waitedMs) )
         return false;
      Update(m_done);
      return true;
   }

   void OnNetTimeout(const wxString& host, long seconds) override
   {
      if ( m_previous )
         m_previous->OnNetTimeout(host, seconds);
      else
         wxLogError(_("The server %s did not answer for %ld seconds; the connection to it "
                      "was closed."), host, seconds);
   }

private:
   void CreateDialog()
   {
      const wxString message = wxString::Format(_("Reading %s..."),
                                                SizeToString(m_total, 0, 1, 2));
      // modal: what the user clicks meanwhile cannot start another read on
      // the connection in the middle of this one
      m_dialog.reset(new ZProgressDialog(_("Retrieving data from server"), message, 100,
                                         nullptr, ZProgress_AppModal));
      m_lastShown = Clock::now();
   }

   const unsigned long m_total;
   unsigned long m_done = 0;
   const Clock::time_point m_showAt;
   Clock::time_point m_lastShown;
   std::unique_ptr<ZProgressDialog> m_dialog;
   NetWaitWatcher *m_previous = nullptr;
};

// only one read at a time: c-client reads on the GUI thread
CCReadProgress *gs_readProgress = nullptr;

// what c-client tells of a read it is doing
char *ReadProgressCallback(GETS_DATA * /* md */, unsigned long octets)
{
   ZAppCriticalGuard critical;
   if ( gs_readProgress )
      gs_readProgress->Update(octets);
   return nullptr;
}

} // anonymous namespace

void MailFolderCC::InstallReadProgress()
{
   mail_parameters(NIL, SET_READPROGRESS, (void *)ReadProgressCallback);
}

void MailFolderCC::StartReading(unsigned long size)
{
   switch ( GetType() )
   {
      case ZF_FILE:
      case ZF_NEWS:
      case ZF_MH:
         return;

      default:
         break;
   }

   const long minSize = m_Profile ? GetNumericOptionValue(m_Profile, ZOPT_MsgProgressMinSize)
                                  : GetNumericOptionDefault(ZOPT_MsgProgressMinSize);
   if ( minSize <= 0 )
      return;

   long delay = 0;
   if ( (unsigned long long)size <= (unsigned long long)minSize * 1024 )
   {
      delay = m_Profile ? GetNumericOptionValue(m_Profile, ZOPT_MsgProgressDelay)
                        : GetNumericOptionDefault(ZOPT_MsgProgressDelay);
      if ( delay < 0 )
         delay = 0;
   }

   EndReading();
   gs_readProgress = new CCReadProgress(size, delay);
}

void MailFolderCC::EndReading()
{
   CCReadProgress *progress = gs_readProgress;
   gs_readProgress = nullptr;
   delete progress;
}
