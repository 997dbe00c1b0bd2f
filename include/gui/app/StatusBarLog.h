// Status messages of the log shown where the user looks for them: in the
// status bar of the frame they name, else of the main frame.
#ifndef GUI_STATUSBARLOG_H
#define GUI_STATUSBARLOG_H

#include <wx/log.h>

/// Chained in front of the log target (wxLogChain), it puts the status
/// messages into the status bar; everything goes on to the target as before.
class ZStatusBarLog : public wxLog
{
protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg,
                    const wxLogRecordInfo& info) override;
};

#endif // GUI_STATUSBARLOG_H
