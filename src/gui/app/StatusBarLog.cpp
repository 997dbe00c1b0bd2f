/*
 * Shows status messages in the status bar of the frame named in the log record, or else of the
 * application's top-level frame.
 */
#include "gui/app/StatusBarLog.h"

#include "ZAppBase.h"

#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/thread.h>

void ZStatusBarLog::DoLogRecord(wxLogLevel level, const wxString& msg,
                                const wxLogRecordInfo& info)
{
   // windows belong to the GUI thread
   if ( level != wxLOG_Status || !wxThread::IsMain() )
      return;

   wxUIntPtr ptr = 0;
   wxFrame *frame = info.GetNumValue(wxLOG_KEY_FRAME, &ptr) && ptr
                    ? static_cast<wxFrame *>(wxUIntToPtr(ptr))
                    : (zApp ? zApp->GetTopLevelFrame() : nullptr);
   // A message is dropped when there is no frame or it has no status bar.
   if ( frame && frame->GetStatusBar() )
      frame->SetStatusText(msg);
}
