#include "gui/app/LogBoxes.h"

#include "gui/app/AppDialogs.h"

#include "ZAppBase.h"

#include <wx/intl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace
{

ZLogBoxes *gs_logBoxes = nullptr;
int gs_holds = 0;

// Counts the modal dialogs that are up: a box shown over a question would
// cover it and take the clicks meant for it, so it waits for the answer.
class ModalCount : public wxModalDialogHook
{
public:
   int Open() const { return m_open; }

protected:
   int Enter(wxDialog *) override { m_open++; return wxID_NONE; }
   void Exit(wxDialog *) override { if ( m_open > 0 ) m_open--; }

private:
   int m_open = 0;
};

ModalCount gs_modals;

wxString Joined(const std::vector<wxString>& messages)
{
   wxString text;
   for ( const wxString& msg : messages )
   {
      if ( !text.empty() )
         text += "\n\n";
      text += msg;
   }
   return text;
}

} // anonymous namespace

ZLogBoxes::ZLogBoxes()
{
   gs_logBoxes = this;
   gs_modals.Register();
}

ZLogBoxes::~ZLogBoxes()
{
   gs_modals.Unregister();
   if ( gs_logBoxes == this )
      gs_logBoxes = nullptr;
}

ZLogBoxesHold::ZLogBoxesHold()
{
   gs_holds++;
}

ZLogBoxesHold::~ZLogBoxesHold()
{
   gs_holds--;
}

wxString ZLogBoxes_TakePending()
{
   if ( !gs_logBoxes )
      return wxString();

   const wxString text = Joined(gs_logBoxes->m_pending);
   gs_logBoxes->m_pending.clear();
   gs_logBoxes->m_worst = wxLOG_Warning;
   return text;
}

void ZLogBoxes_Withdraw(const wxString& text)
{
   if ( !gs_logBoxes )
      return;
   std::vector<wxString>& pending = gs_logBoxes->m_pending;
   pending.erase(std::remove(pending.begin(), pending.end(), text), pending.end());
   if ( pending.empty() )
      gs_logBoxes->m_worst = wxLOG_Warning;
}

void ZLogBoxes::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
   if ( level > wxLOG_Warning || msg.empty() )
      return;

   // the same failure reported twice on its way up is told once
   if ( std::find(m_pending.begin(), m_pending.end(), msg) == m_pending.end() )
      m_pending.push_back(msg);
   if ( level < m_worst )
      m_worst = level;
}

void ZLogBoxes::Flush()
{
   // what is logged while the box is up waits for the next one
   if ( m_showing || gs_holds || gs_modals.Open() || m_pending.empty() )
      return;
   // before the main frame, and after it, what went wrong goes to the log
   // only: a start that fails says so where it was started
   if ( !zApp || !zApp->GetTopLevelFrame() )
      return;

   const wxString text = Joined(m_pending);
   const bool error = m_worst <= wxLOG_Error;
   m_pending.clear();
   m_worst = wxLOG_Warning;

   m_showing = true;
   ZLogMessageBox(text, error ? _("Error") : _("Warning"),
                  wxOK | (error ? wxICON_ERROR : wxICON_WARNING));
   m_showing = false;
}
