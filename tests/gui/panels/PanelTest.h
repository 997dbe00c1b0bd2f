// What the panel and chooser tests share: one program session per test
// program with the real dialogs, a frame to build panels in, and the helpers
// of the dialog tests.
#ifndef ZMTEST_PANELTEST_H
#define ZMTEST_PANELTEST_H

#include "../dialogs/DialogDriver.h"

#include "Profile.h"

#include <wx/config.h>
#include <wx/frame.h>
#include <wx/log.h>

namespace zmtest
{

/// The warnings and errors logged while it lives.
class LogRecorder : public wxLog
{
public:
   LogRecorder() : m_old(wxLog::SetActiveTarget(this)) { }
   ~LogRecorder() override { wxLog::SetActiveTarget(m_old); }

   std::vector<wxString> warnings, errors;

protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg,
                    const wxLogRecordInfo& info) override
   {
      if ( level == wxLOG_Warning )
         warnings.push_back(msg);
      else if ( level == wxLOG_Error )
         errors.push_back(msg);
      else if ( m_old )
         m_old->LogRecord(level, msg, info);
   }

private:
   wxLog *m_old;
};

class PanelSuite : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      ms_session = new AppSession;
      ASSERT_TRUE(ms_session->Start()) << ms_session->AllLogged();
   }
   static void TearDownTestSuite()
   {
      delete ms_session;
      ms_session = nullptr;
   }

   static AppSession& Session() { return *ms_session; }
   static wxConfigBase *Config() { return wxConfigBase::Get(false); }

   /// A shown frame of that client size to put test windows in; destroyed
   /// with the test.
   wxFrame *MakeFrame(const wxSize& size)
   {
      m_frame = new wxFrame(nullptr, wxID_ANY, "Panel test");
      m_frame->SetClientSize(size);
      m_frame->Show();
      Session().WaitUntil([&] { return m_frame->IsShownOnScreen(); });
      return m_frame;
   }

   void TearDown() override
   {
      if ( m_frame )
      {
         m_frame->Destroy();
         Session().Settle();
      }
   }

   RealDialogs real;
   Watchdog guard{30000};        // a failed script ends its test, not the run

   static inline AppSession *ms_session = nullptr;

private:
   wxFrame *m_frame = nullptr;
};

/// A fresh profile below the folder tree with a reference, its group cleared.
inline Profile *FreshProfile(const wxString& name)
{
   wxConfigBase::Get(false)->DeleteGroup("/Profiles/" + name);
   return Profile::CreateProfile(name);
}

} // namespace zmtest

#endif // ZMTEST_PANELTEST_H
