// What went wrong shown to the user: the errors and warnings logged while a
// command runs are collected and shown in one message box when the program is
// idle again, so that one failure gives one box.
#ifndef GUI_LOGBOXES_H
#define GUI_LOGBOXES_H

#include <wx/log.h>

#include <vector>

/// Chained in front of the log target (wxLogChain), it keeps the errors and
/// warnings until the log is flushed (at idle time) and then shows them; every
/// message goes on to the target as before, traces and informational messages
/// only there.
class ZLogBoxes : public wxLog
{
public:
   ZLogBoxes();
   ~ZLogBoxes() override;

   void Flush() override;

   /// Whether messages are waiting to be shown.
   bool HasPending() const { return !m_pending.empty(); }

protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg,
                    const wxLogRecordInfo& info) override;

private:
   friend wxString ZLogBoxes_TakePending();

/// Takes the message back from those waiting for the next box: it is shown in
/// a box of its own (it stays in the log).
void ZLogBoxes_Withdraw(const wxString& text);
   friend void ZLogBoxes_Withdraw(const wxString& text);

   std::vector<wxString> m_pending;
   wxLogLevel m_worst = wxLOG_Warning;
   bool m_showing = false;
};

/// While one exists, the collected messages wait instead of being shown (a
/// command that shows them itself, in a question of its own).
class ZLogBoxesHold
{
public:
   ZLogBoxesHold();
   ~ZLogBoxesHold();
   ZLogBoxesHold(const ZLogBoxesHold&) = delete;
   ZLogBoxesHold& operator=(const ZLogBoxesHold&) = delete;
};

/// The errors and warnings collected since the last box, one paragraph each,
/// which are then not shown by themselves; empty when there are none.
wxString ZLogBoxes_TakePending();

/// Takes the message back from those waiting for the next box: it is shown in
/// a box of its own (it stays in the log).
void ZLogBoxes_Withdraw(const wxString& text);

#endif // GUI_LOGBOXES_H
