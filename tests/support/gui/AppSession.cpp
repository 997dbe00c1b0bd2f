#include "AppSession.h"
#include "FixtureUtil.h"

#include "Fixtures.h"
#include "Sound.h"
#include "Xvfb.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "gui/app/AppDialogs.h"
#include "gui/app/wxZApp.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/confbase.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>

namespace zmtest
{

// ----------------------------------------------------------------------------
// the log of a session
// ----------------------------------------------------------------------------

class AppLog : public wxLog
{
public:
   explicit AppLog(bool echo) : m_echo(echo) { }

   std::vector<CapturedLog> records;

protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg,
                    const wxLogRecordInfo&) override
   {
      records.push_back({ level, msg });

      // what went wrong shows next to the test's own failure
      if ( m_echo && level <= wxLOG_Warning )
         fprintf(stderr, "[zelmarin] %s\n", static_cast<const char *>(msg.utf8_str()));
   }

private:
   bool m_echo;
};

// ----------------------------------------------------------------------------
// ScriptedAppDialogs
// ----------------------------------------------------------------------------

namespace
{

ScriptedAppDialogs *gs_dialogs = nullptr;
ZAppDialogHooks gs_oldHooks;

} // anonymous namespace

ScriptedAppDialogs::ScriptedAppDialogs()
{
   ZAppDialogHooks hooks;
   hooks.systemBox = &ScriptedAppDialogs::OnSystemBox;
   hooks.dirRequester = &ScriptedAppDialogs::OnDirRequester;
   hooks.showTip = &ScriptedAppDialogs::OnShowTip;
   hooks.logBox = &ScriptedAppDialogs::OnLogBox;
   gs_oldHooks = ZAppDialogs_SetHooks(hooks);
   gs_dialogs = this;
}

ScriptedAppDialogs::~ScriptedAppDialogs()
{
   ZAppDialogs_SetHooks(gs_oldHooks);
   gs_dialogs = nullptr;
}

int ScriptedAppDialogs::OnSystemBox(const wxString& text, const wxString& title, long style)
{
   ScriptedAppDialogs& self = *gs_dialogs;
   self.m_boxes.push_back({ text, title, style });
   if ( self.m_boxAnswers.empty() )
      return (style & wxYES_NO) ? wxNO : wxCANCEL;

   const int answer = self.m_boxAnswers.front();
   self.m_boxAnswers.erase(self.m_boxAnswers.begin());
   return answer;
}

wxString ScriptedAppDialogs::OnDirRequester(const wxString& prompt, const wxString&,
                                            wxWindow *, const wxString&)
{
   ScriptedAppDialogs& self = *gs_dialogs;
   self.m_dirPrompts.push_back(prompt);
   if ( self.m_dirAnswers.empty() )
      return wxString();

   const wxString dir = self.m_dirAnswers.front();
   self.m_dirAnswers.erase(self.m_dirAnswers.begin());
   return dir;
}

void ScriptedAppDialogs::OnShowTip(wxWindow *)
{
   gs_dialogs->m_tips++;
}

void ScriptedAppDialogs::OnLogBox(const wxString& text, const wxString& title, long style)
{
   gs_dialogs->m_logBoxes.push_back({ text, title, style });
}

// ----------------------------------------------------------------------------
// the toolkit's renderer across sessions
// ----------------------------------------------------------------------------

namespace
{

// The toolkit's native renderer is made once a process and keeps a reference
// to the generic renderer it draws some parts with (list headers), which the
// toolkit's clean-up deletes: a later session drew through freed memory. The
// first generic renderer is kept instead, for the whole process; it holds no
// resources of a display.
void *gs_keptRenderer = nullptr;

void **GenericRendererSlot()
{
   static void **slot = static_cast<void **>(
      dlsym(RTLD_DEFAULT, "_ZN17wxRendererGeneric18sm_rendererGenericE"));
   return slot;
}

void KeepGenericRenderer()
{
   void **slot = GenericRendererSlot();
   if ( !slot )
      return;
   if ( !gs_keptRenderer )
      gs_keptRenderer = *slot;
   // the clean-up then finds none to delete
   if ( *slot && *slot == gs_keptRenderer )
      *slot = nullptr;
}

void ReuseGenericRenderer()
{
   void **slot = GenericRendererSlot();
   if ( slot && !*slot )
      *slot = gs_keptRenderer;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// AppSession
// ----------------------------------------------------------------------------

namespace
{

// The test machines have no sound card: playing fails as it would there,
// without starting the sound library, whose threads may still be winding
// down when the leak checker stops the process at exit.
bool NoSoundCard(const wxString&, bool)
{
   return false;
}

} // anonymous namespace

AppSession::AppSession()
   : m_dir(new ScratchDir("app")),
     m_ui(new ScriptedUI),
     m_dialogs(new ScriptedAppDialogs)
{
   ZSound_SetPlayer(NoSoundCard);
}

AppSession::~AppSession()
{
   if ( m_running )
      ForceClose();
   else if ( m_toolkit )
      Finish();

   if ( !m_oldHome.empty() )
      setenv("HOME", m_oldHome.c_str(), 1);
}

wxZApp& AppSession::App() const
{
   return *static_cast<wxZApp *>(wxTheApp);
}

wxFrame *AppSession::MainFrame() const
{
   return m_running && zApp ? zApp->GetTopLevelFrame() : nullptr;
}

ConfigFixture& AppSession::Config()
{
   if ( !m_config )
      m_config.reset(new ConfigFixture(File("z.conf")));
   return *m_config;
}

bool AppSession::Start(const AppOptions& options)
{
   if ( m_toolkit )
   {
      ADD_FAILURE() << "the session was started already";
      return false;
   }

   if ( !Xvfb::Start() )
   {
      ADD_FAILURE() << "no private display";
      return false;
   }

   if ( m_config && options.config.empty() && !m_config->Write() )
   {
      ADD_FAILURE() << "cannot write " << m_config->Path();
      return false;
   }
   const std::string configPath = options.config.empty() ? File("z.conf") : options.config;
   struct stat configStat;
   if ( !options.firstStart && stat(configPath.c_str(), &configStat) != 0 &&
        !fixture::WriteFileMode(configPath, "[Profiles]\nVersion=" ZM_VERSION "\n", 0600) )
   {
      ADD_FAILURE() << "cannot write " << configPath;
      return false;
   }

   // a home of its own: nothing of the user running the tests is read
   const std::string home = options.home.empty() ? File("home") : options.home;
   mkdir(home.c_str(), 0700);
   if ( const char *old = getenv("HOME") )
      m_oldHome = old;
   setenv("HOME", home.c_str(), 1);
   const std::string run = File("run");
   mkdir(run.c_str(), 0700);
   setenv("XDG_RUNTIME_DIR", run.c_str(), 1);

   m_argStrings = { "zelmarin",
                    "--config", options.config.empty() ? File("z.conf") : options.config,
                    "--userdir", options.userDir.empty() ? File("user") : options.userDir };
   if ( !options.remote )
      m_argStrings.push_back("--noremote");
   if ( !options.lang.empty() )
   {
      m_argStrings.push_back("--lang");
      m_argStrings.push_back(options.lang);
   }
   m_argStrings.insert(m_argStrings.end(), options.args.begin(), options.args.end());

   m_argv.clear();
   for ( std::string& s : m_argStrings )
      m_argv.push_back(&s[0]);
   m_argv.push_back(nullptr);
   m_argc = int(m_argStrings.size());

   // the test program's main set up the toolkit's base with an application
   // object of its own: that gives way to the program's
   wxAppConsole *base = wxAppConsole::GetInstance();
   if ( base && !dynamic_cast<wxZApp *>(base) )
      wxEntryCleanup();

   // becomes the toolkit's application object, as the program's entry makes it
   new wxZApp;
   m_toolkit = true;
   ReuseGenericRenderer();
   if ( !wxEntryStart(m_argc, m_argv.data()) )
   {
      ADD_FAILURE() << "the toolkit did not start";
      return false;
   }

   // the program's start-up keeps a log target it finds; the toolkit's own
   // start replaces any set before it
   m_log.reset(new AppLog(true));
   delete wxLog::SetActiveTarget(m_log.get());
   wxLog::SetLogLevel(wxLOG_Max);

   m_running = wxTheApp->CallOnInit();
   if ( !m_running )
   {
      Finish();
      return false;
   }

   // the program's main loop, run by the waits below
   m_loop = new wxGUIEventLoop;
   wxEventLoopBase::SetActive(m_loop);

   if ( !WaitUntil([this] { return MainFrame() && MainFrame()->IsShown(); }, 10000) )
      ADD_FAILURE() << "the main frame did not appear";
   return true;
}

bool AppSession::Logged(const wxString& text) const
{
   if ( m_log )
   {
      for ( const CapturedLog& r : m_log->records )
      {
         if ( r.text.Contains(text) )
            return true;
      }
   }
   return false;
}

bool AppSession::LoggedAt(int level, const wxString& text) const
{
   if ( m_log )
   {
      for ( const CapturedLog& r : m_log->records )
      {
         if ( int(r.level) == level && r.text.Contains(text) )
            return true;
      }
   }
   return false;
}

wxString AppSession::AllLogged() const
{
   wxString all;
   if ( m_log )
   {
      for ( const CapturedLog& r : m_log->records )
         all << r.text << '\n';
   }
   return all;
}

void AppSession::TraceMask(const wxString& mask)
{
   wxLog::AddTraceMask(mask);
}

bool AppSession::WaitUntil(const std::function<bool()>& condition, int timeoutMs,
                           bool allowCritical)
{
   using clock = std::chrono::steady_clock;
   const auto end = clock::now() + std::chrono::milliseconds(timeoutMs);

   while ( !condition() )
   {
      if ( !allowCritical && zApp && !zApp->AllowBgProcessing() )
      {
         ADD_FAILURE() << "waiting inside a critical section: nothing queued is delivered";
         return false;
      }
      if ( !allowCritical && ((m_ui && m_ui->BusyDepth() > 0) || wxIsBusy()) )
      {
         ADD_FAILURE() << "waiting under the busy cursor: nothing queued is delivered";
         return false;
      }
      if ( clock::now() >= end )
         return false;

      if ( m_loop )
         m_loop->DispatchTimeout(10);
      else if ( wxTheApp )
         wxTheApp->Yield(true);
   }

   return true;
}

void AppSession::RunFor(int ms, bool allowCritical)
{
   using clock = std::chrono::steady_clock;
   const auto end = clock::now() + std::chrono::milliseconds(ms);
   WaitUntil([&end] { return clock::now() >= end; }, ms + 1000, allowCritical);
}

void AppSession::Settle(bool allowCritical)
{
   // what input caused is handled, and the idle time after it
   RunFor(50, allowCritical);
   // the loop running now, a modal dialog's among them: another one refuses
   // to dispatch (and would be asked again for ever)
   if ( wxEventLoopBase *loop = m_loop ? wxEventLoopBase::GetActive() : nullptr )
   {
      for ( int n = 0; n < 10000 && loop->Pending(); n++ )
      {
         if ( !loop->Dispatch() )
            break;
      }
   }
   if ( wxTheApp )
      wxTheApp->ProcessIdle();
   RunFor(20, allowCritical);
}

int AppSession::Close()
{
   wxFrame *frame = MainFrame();
   if ( !frame )
      return -1;

   // a session on a configuration of its own ends unasked, as one on the
   // fixture's does; one that says how to answer keeps its say
   if ( wxConfigBase *config = wxConfigBase::Get(false) )
   {
      const wxString key = (zApp ? zApp->GetPersistentConfigRoot() : wxString("/Settings/")) +
                           "MessageBox/ConfirmExit";
      if ( !config->HasEntry(key) )
         config->Write(key, 2L);
   }

   frame->Close(false);
   // the frame goes at the next idle time, and the program ends when no window
   // that keeps it running is left
   const bool gone = WaitUntil([]
   {
      // with no window shown nothing may wake the idle handling by itself
      if ( wxTheApp && !wxPendingDelete.IsEmpty() )
         wxTheApp->ProcessIdle();
      if ( zApp && zApp->GetTopLevelFrame() )
         return false;
      for ( wxWindow *w : wxTopLevelWindows )
      {
         wxTopLevelWindow *tlw = dynamic_cast<wxTopLevelWindow *>(w);
         if ( tlw && tlw->ShouldPreventAppExit() && !wxPendingDelete.Member(tlw) )
            return false;
      }
      return wxPendingDelete.IsEmpty();
   }, 10000);

   if ( !gone )
      return -1;

   return Finish();
}

int AppSession::ForceClose()
{
   if ( wxFrame *frame = MainFrame() )
   {
      // as when the system ends the session: no question can keep it
      frame->Close(true);
      // the frame itself goes at an idle time, before the program ends; with
      // no window shown nothing may wake the idle handling by itself
      WaitUntil([]
      {
         if ( wxTheApp && !wxPendingDelete.IsEmpty() )
            wxTheApp->ProcessIdle();
         return (!zApp || !zApp->GetTopLevelFrame()) && wxPendingDelete.IsEmpty();
      }, 5000, true);
   }
   return Finish();
}

int AppSession::Finish()
{
   int rc = -1;
   if ( m_running )
   {
      m_running = false;
      rc = wxTheApp->OnExit();
   }

   if ( m_loop )
   {
      wxEventLoopBase::SetActive(nullptr);
      delete m_loop;
      m_loop = nullptr;
   }

   // the toolkit deletes the target it finds at its clean-up
   wxLog::SetActiveTarget(new wxLogStderr);

   if ( m_toolkit )
   {
      KeepGenericRenderer();
      wxEntryCleanup();
      m_toolkit = false;
   }

   return rc;
}

std::string AppSession::Screenshot(const std::string& name, wxWindow *window)
{
   // what was asked to be drawn is drawn
   if ( window )
      window->Update();
   Settle(true);
   XSync(static_cast<Display *>(wxGetDisplay()), False);

   if ( !window )
      return Xvfb::Screenshot(name);

   const wxRect r = window->GetScreenRect();
   const std::string path = std::string(ZM_TEST_OUTPUT_DIR) + "/" + name + ".png";
   const std::string geometry = std::to_string(r.width) + "x" + std::to_string(r.height) +
                                "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
   if ( Run({ "import", "-display", Xvfb::Display(), "-window", "root",
              "-crop", geometry, "+repage", path }) != 0 )
      return std::string();
   return path;
}

// ----------------------------------------------------------------------------
// windows
// ----------------------------------------------------------------------------

namespace
{

wxWindow *FindBelow(const wxString& name, wxWindow *w)
{
   if ( w->GetName() == name )
      return w;

   for ( wxWindow *child : w->GetChildren() )
   {
      if ( wxWindow *found = FindBelow(name, child) )
         return found;
   }
   return nullptr;
}

} // anonymous namespace

wxWindow *FindByName(const wxString& name, wxWindow *parent)
{
   if ( parent )
      return FindBelow(name, parent);

   for ( wxWindow *tlw : wxTopLevelWindows )
   {
      if ( wxWindow *found = FindBelow(name, tlw) )
         return found;
   }
   return nullptr;
}

wxWindow *FindTopLevelByTitle(const wxString& title)
{
   for ( wxWindow *w : wxTopLevelWindows )
   {
      wxTopLevelWindow *tlw = dynamic_cast<wxTopLevelWindow *>(w);
      if ( tlw && tlw->IsShown() && tlw->GetTitle() == title )
         return tlw;
   }
   return nullptr;
}

TestControls AddTestControls(AppSession& session)
{
   TestControls c;
   wxFrame *frame = session.MainFrame();
   if ( !frame )
      return c;

   wxPanel *panel = new wxPanel(frame);
   c.text = new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "testText");
   c.button = new wxButton(panel, wxID_ANY, "&Press", wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "testButton");
   wxBoxSizer *sizer = new wxBoxSizer(wxVERTICAL);
   sizer->Add(c.text, 0, wxEXPAND | wxALL, 5);
   sizer->Add(c.button, 0, wxALL, 5);
   panel->SetSizer(sizer);

   // the frame's own contents make way: it fills a frame only as its one child
   for ( wxWindow *child : frame->GetChildren() )
   {
      if ( child != panel && child != frame->GetStatusBar() &&
           child != frame->GetToolBar() && child != frame->GetMenuBar() &&
           !child->IsTopLevel() )
         child->Hide();
   }
   wxBoxSizer *frameSizer = new wxBoxSizer(wxVERTICAL);
   frameSizer->Add(panel, 1, wxEXPAND);
   frame->SetSizer(frameSizer);
   frame->Layout();
   session.Settle();
   return c;
}

// ----------------------------------------------------------------------------
// input
// ----------------------------------------------------------------------------

namespace
{

// The X window of a top-level window. The toolkit's headers are not at hand:
// the two calls are looked up in the libraries the program runs with.
unsigned long XWindowOf(wxWindow *tlw)
{
   typedef void *(*GetWindowFunc)(void *widget);
   typedef unsigned long (*GetXidFunc)(void *gdkWindow);
   static GetWindowFunc s_getWindow =
      reinterpret_cast<GetWindowFunc>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
   static GetXidFunc s_getXid =
      reinterpret_cast<GetXidFunc>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
   if ( !s_getWindow || !s_getXid || !tlw->GetHandle() )
      return 0;

   void *gdkWindow = s_getWindow(tlw->GetHandle());
   return gdkWindow ? s_getXid(gdkWindow) : 0;
}

} // anonymous namespace

namespace
{

// XTest's calls, looked up as the toolkit loaded them; false without them
struct XTestCalls
{
   int (*button)(void *, unsigned, int, unsigned long) = nullptr;
   int (*key)(void *, unsigned, int, unsigned long) = nullptr;
   void *display = nullptr;

   XTestCalls()
   {
      button = reinterpret_cast<decltype(button)>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
      key = reinterpret_cast<decltype(key)>(dlsym(RTLD_DEFAULT, "XTestFakeKeyEvent"));
      auto getDisplay = reinterpret_cast<void *(*)()>(
         dlsym(RTLD_DEFAULT, "gdk_x11_get_default_xdisplay"));
      if ( getDisplay )
         display = getDisplay();
   }

   bool Ok() const { return button && key && display; }
};

} // anonymous namespace

bool WheelDown(int steps)
{
   static XTestCalls fake;
   if ( !fake.Ok() )
      return false;
   for ( int n = 0; n < steps; n++ )
   {
      fake.button(fake.display, 5, 1, 0);
      fake.button(fake.display, 5, 0, 0);
   }
   XSync(static_cast<Display *>(fake.display), False);
   return true;
}

bool QueueKeys(const std::vector<int>& keys)
{
   static XTestCalls fake;
   if ( !fake.Ok() )
      return false;
   Display *dpy = static_cast<Display *>(fake.display);
   for ( int key : keys )
   {
      KeySym sym = NoSymbol;
      switch ( key )
      {
         case WXK_PAGEDOWN: sym = XK_Next; break;
         case WXK_PAGEUP: sym = XK_Prior; break;
         case WXK_HOME: sym = XK_Home; break;
         case WXK_END: sym = XK_End; break;
         case WXK_DOWN: sym = XK_Down; break;
         case WXK_UP: sym = XK_Up; break;
      }
      const unsigned code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
      if ( !code )
         return false;
      fake.key(dpy, code, 1, 0);
      fake.key(dpy, code, 0, 0);
   }
   XSync(dpy, False);
   return true;
}

bool GiveFocus(AppSession& session, wxWindow *window)
{
   if ( !window )
      return false;

   wxWindow *tlw = wxGetTopLevelParent(window);
   if ( !tlw )
      return false;

   tlw->Show();
   tlw->Raise();
   session.WaitUntil([tlw] { return tlw->IsShownOnScreen(); }, 3000, true);

   // no window manager gives the frame the keyboard
   if ( const unsigned long xid = XWindowOf(tlw) )
   {
      Display *dpy = static_cast<Display *>(wxGetDisplay());
      Window focused = 0;
      int revert = 0;
      XGetInputFocus(dpy, &focused, &revert);
      if ( focused != xid )
      {
         XSetInputFocus(dpy, xid, RevertToParent, CurrentTime);
         XSync(dpy, False);
         // the frame's focus-in must come before any typing: handled late,
         // it focuses the field again, which selects what was typed so far
         // and the next key replaces it
         if ( wxTopLevelWindow *frame = dynamic_cast<wxTopLevelWindow *>(tlw) )
            session.WaitUntil([frame] { return frame->IsActive(); }, 3000, true);
      }
   }

   window->SetFocus();
   return session.WaitUntil([window] { return wxWindow::FindFocus() == window; }, 3000, true);
}

bool Click(AppSession& session, wxWindow *window, bool allowCritical)
{
   if ( !window || !window->IsShownOnScreen() )
      return false;

   const wxSize size = window->GetClientSize();
   const wxPoint pos = window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));

   wxUIActionSimulator sim;
   if ( !sim.MouseMove(pos) )
      return false;
   session.Settle(allowCritical);
   const bool ok = sim.MouseClick();
   session.Settle(allowCritical);
   return ok;
}

bool TypeText(AppSession& session, wxWindow *window, const wxString& text, bool allowCritical)
{
   if ( !GiveFocus(session, window) )
      return false;

   wxUIActionSimulator sim;
   const bool ok = sim.Text(text.utf8_str());
   // the server has made the key events once it answers; then they are ours
   XSync(static_cast<Display *>(wxGetDisplay()), False);
   session.Settle(allowCritical);
   return ok;
}

bool PressKey(AppSession& session, wxWindow *window, int key, int modifiers,
              bool allowCritical)
{
   if ( !GiveFocus(session, window) )
      return false;

   wxUIActionSimulator sim;
   const bool ok = sim.Char(key, modifiers);
   XSync(static_cast<Display *>(wxGetDisplay()), False);
   session.Settle(allowCritical);
   return ok;
}

} // namespace zmtest
