// What the common-window tests share: one program session per test program,
// started before the first test, with the real dialogs in place of the scripted
// ones, and the helpers of the dialog tests.
#ifndef ZMTEST_COMMONWINTEST_H
#define ZMTEST_COMMONWINTEST_H

#include "../dialogs/DialogDriver.h"

#include "gui/app/AppDialogs.h"

#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/log.h>

#include <dlfcn.h>

// readable failures
inline void PrintTo(const wxString& s, std::ostream *os) { *os << '"' << s.utf8_str() << '"'; }

namespace zmtest
{

// ----------------------------------------------------------------------------
// GTK's own windows (the file chooser and its questions), driven from outside
// the toolkit's classes: looked up through GTK itself, given the X focus (there
// is no window manager), then keys typed as a person does
// ----------------------------------------------------------------------------

namespace gtk
{

template <class F>
F Sym(const char *name)
{
   return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

/// The X window of a GTK widget's toplevel, 0 when not realised.
inline unsigned long XidOf(void *widget)
{
   static auto getWindow = Sym<void *(*)(void *)>("gtk_widget_get_window");
   static auto getXid = Sym<unsigned long (*)(void *)>("gdk_x11_window_get_xid");
   void *gdkWindow = widget && getWindow ? getWindow(widget) : nullptr;
   return gdkWindow && getXid ? getXid(gdkWindow) : 0;
}

inline void FocusX(void *widget)
{
   if ( const unsigned long xid = XidOf(widget) )
   {
      Display *dpy = static_cast<Display *>(wxGetDisplay());
      XRaiseWindow(dpy, xid);
      XSetInputFocus(dpy, xid, RevertToParent, CurrentTime);
      XSync(dpy, False);
   }
}

/// The folder a file chooser shows, empty while it has none yet.
inline wxString CurrentFolder(void *chooser)
{
   static auto get = Sym<char *(*)(void *)>("gtk_file_chooser_get_current_folder");
   static auto gfree = Sym<void (*)(void *)>("g_free");
   char *dir = get ? get(chooser) : nullptr;
   const wxString result = dir ? wxString::FromUTF8(dir) : wxString();
   if ( dir )
      gfree(dir);
   return result;
}

/// The name in a save chooser's name field.
inline wxString CurrentName(void *chooser)
{
   static auto get = Sym<char *(*)(void *)>("gtk_file_chooser_get_current_name");
   static auto gfree = Sym<void (*)(void *)>("g_free");
   char *name = get ? get(chooser) : nullptr;
   const wxString result = name ? wxString::FromUTF8(name) : wxString();
   if ( name )
      gfree(name);
   return result;
}

/// The text of the entry that has the focus in the window, empty when the
/// focus is not in an entry.
inline wxString FocusedEntryText(void *window);

struct GList { void *data; GList *next, *prev; };

/// Calls f for every shown GTK toplevel window until it answers true; the
/// window it stopped at, or null.
template <class F>
void *FindToplevel(F f)
{
   static auto list = Sym<GList *(*)()>("gtk_window_list_toplevels");
   static auto freeList = Sym<void (*)(GList *)>("g_list_free");
   static auto mapped = Sym<int (*)(void *)>("gtk_widget_get_mapped");
   void *found = nullptr;
   GList *all = list();
   for ( GList *l = all; l && !found; l = l->next )
   {
      if ( mapped(l->data) && f(l->data) )
         found = l->data;
   }
   freeList(all);
   return found;
}

inline wxString TitleOf(void *window)
{
   static auto get = Sym<const char *(*)(void *)>("gtk_window_get_title");
   const char *title = get(window);
   return title ? wxString::FromUTF8(title) : wxString();
}

/// The shown window of that title, or null.
inline void *FindByTitle(const wxString& title)
{
   return FindToplevel([&](void *w) { return TitleOf(w) == title; });
}

inline bool IsA(void *widget, const char *getType)
{
   static auto isA = Sym<int (*)(void *, unsigned long)>("g_type_check_instance_is_a");
   auto type = Sym<unsigned long (*)()>(getType);
   return type && isA(widget, type());
}

/// The question GTK shows above the given window, or null (its completion
/// pop-ups are not questions).
inline void *QuestionOf(void *owner)
{
   static auto transientFor = Sym<void *(*)(void *)>("gtk_window_get_transient_for");
   return FindToplevel([&](void *w) {
      return transientFor(w) == owner && IsA(w, "gtk_message_dialog_get_type");
   });
}

/// The entry that has the focus in the window, or null.
inline void *FocusedEntry(void *window)
{
   static auto getFocus = Sym<void *(*)(void *)>("gtk_window_get_focus");
   void *focus = getFocus ? getFocus(window) : nullptr;
   return focus && IsA(focus, "gtk_entry_get_type") ? focus : nullptr;
}

inline bool FocusInEntry(void *window)
{
   return FocusedEntry(window) != nullptr;
}

inline wxString FocusedEntryText(void *window)
{
   static auto getText = Sym<const char *(*)(void *)>("gtk_entry_get_text");
   void *focus = FocusedEntry(window);
   if ( !focus || !getText )
      return wxString();
   const char *text = getText(focus);
   return text ? wxString::FromUTF8(text) : wxString();
}

/// Ends a GTK dialog as cancelled.
inline void Cancel(void *dialog)
{
   static auto respond = Sym<void (*)(void *, int)>("gtk_dialog_response");
   respond(dialog, -6);   // GTK_RESPONSE_CANCEL
}


} // namespace gtk

/// Runs the script on GTK's own dialog of that title (the file chooser: it is
/// not among the toolkit's windows) once it is shown; arm it before asking.
/// A chooser still shown when it goes is cancelled, so a failed script ends
/// its test, not the run.
class GtkDialogScript : public wxTimer
{
public:
   using Script = std::function<void(AppSession&, void *)>;

   GtkDialogScript(AppSession& session, const wxString& title, Script script,
                   int timeoutMs = 60000)
      : GtkDialogScript(session, [title] { return gtk::FindByTitle(title); },
                        std::move(script), timeoutMs)
   {
   }
   /// On the window the finder finds: a question GTK asks in a loop of its own
   /// while another script waits, say.
   GtkDialogScript(AppSession& session, std::function<void *()> finder, Script script,
                   int timeoutMs = 60000)
      : m_session(session), m_finder(std::move(finder)), m_script(std::move(script)),
        m_deadline(wxGetLocalTimeMillis() + timeoutMs)
   {
      Start(50);
   }
   ~GtkDialogScript() override { Stop(); }

   bool Ran() const { return m_ran; }

   void Notify() override
   {
      // the script runs the loop itself, this timer included
      if ( m_running )
         return;

      void *dlg = m_finder();
      const wxLongLong now = wxGetLocalTimeMillis();
      if ( m_ran || now > m_deadline )
      {
         // a chooser the script left up, or one that never came to it
         if ( dlg && (now > m_deadline || now > m_ended + 20000) )
            gtk::Cancel(dlg);
         if ( now > m_deadline )
            Stop();
         return;
      }
      if ( !dlg )
         return;

      m_ran = m_running = true;
      m_script(m_session, dlg);
      m_running = false;
      m_ended = wxGetLocalTimeMillis();
   }

private:
   AppSession& m_session;
   std::function<void *()> m_finder;
   Script m_script;
   wxLongLong m_deadline, m_ended;
   bool m_ran = false, m_running = false;
};

/// A picture of a GTK window as the session's screenshots are kept.
inline std::string ShotGtk(AppSession& session, const std::string& name, void *widget)
{
   session.RunFor(200, true);
   Display *dpy = static_cast<Display *>(wxGetDisplay());
   XSync(dpy, False);
   const std::string path = std::string(ZM_TEST_OUTPUT_DIR) + "/" + name + ".png";
   const std::string id = std::to_string(gtk::XidOf(widget));
   if ( Run({ "import", "-display", Xvfb::Display(), "-window", id, path }) != 0 )
      return std::string();
   return path;
}


/// A picture of the window taken from the X server without running the loop.
inline std::string ShootNow(const std::string& name, wxWindow *window)
{
   XSync(static_cast<Display *>(wxGetDisplay()), False);
   const wxRect r = window->GetScreenRect();
   const std::string path = std::string(ZM_TEST_OUTPUT_DIR) + "/" + name + ".png";
   const std::string geometry = std::to_string(r.width) + "x" + std::to_string(r.height) +
                                "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
   EXPECT_EQ(Run({ "import", "-display", Xvfb::Display(), "-window", "root",
                   "-crop", geometry, "+repage", path }), 0);
   return path;
}

/// Types into a GTK file chooser shown modally: the path into its name field
/// (save) or, after Ctrl-L, its location field (open, directories), then Return.
inline void TypePathAndReturn(AppSession& session, void *chooser, const wxString& path,
                              bool locationField)
{
   // the waits end as soon as what they wait for holds: long ones, since a
   // loaded machine (sanitizers, every test at once) types slowly

   // it fills its folder after it is shown
   session.WaitUntil([chooser] { return !gtk::CurrentFolder(chooser).empty(); }, 20000, true);
   session.RunFor(200, true);
   gtk::FocusX(chooser);
   session.RunFor(100, true);
   wxUIActionSimulator sim;
   if ( locationField )
   {
      sim.Char('l', wxMOD_CONTROL);
      session.WaitUntil([chooser] { return gtk::FocusInEntry(chooser); }, 20000, true);
   }
   // what is there already goes
   sim.Char('a', wxMOD_CONTROL);
   session.RunFor(100, true);
   sim.Text(path.utf8_str());
   if ( locationField )
      session.WaitUntil([&] { return gtk::FocusedEntryText(chooser) == path; }, 30000, true);
   else
      session.WaitUntil([&] { return gtk::CurrentName(chooser) == path; }, 30000, true);
   session.RunFor(200, true);
   sim.Char(WXK_RETURN);
   // gone, or asking
   session.WaitUntil([chooser] {
      return !gtk::FindToplevel([chooser](void *w) { return w == chooser; }) ||
             gtk::QuestionOf(chooser);
   }, 30000, true);
}

// Showing a dialog again runs its transfer to the window again, which would
// undo what was typed: these focus a control of a shown modal dialog without it.

/// Gives the control of a modal dialog the X and the keyboard focus.
inline bool FocusControl(AppSession& session, wxWindow *window)
{
   gtk::FocusX(wxGetTopLevelParent(window)->GetHandle());
   window->SetFocus();
   return session.WaitUntil([window] {
      wxWindow *focus = wxWindow::FindFocus();
      return focus == window || (focus && focus->GetParent() == window);
   }, 3000, true);
}

/// Types into a control of a modal dialog (whose loop runs meanwhile).
inline bool TypeIn(AppSession& session, wxWindow *window, const wxString& text)
{
   if ( !FocusControl(session, window) )
      return false;
   wxUIActionSimulator sim;
   const bool ok = sim.Text(text.utf8_str());
   session.RunFor(200, true);
   return ok;
}

/// Presses a key in a control of a modal dialog.
inline bool KeyInto(AppSession& session, wxWindow *window, int key, int modifiers = 0)
{
   if ( !FocusControl(session, window) )
      return false;
   wxUIActionSimulator sim;
   const bool ok = sim.Char(key, modifiers);
   session.RunFor(200, true);
   return ok;
}

/// Presses a key in a GTK window given by its widget.
inline void KeyInGtk(AppSession& session, void *widget, int key)
{
   gtk::FocusX(widget);
   session.RunFor(100, true);
   wxUIActionSimulator sim;
   sim.Char(key);
   session.RunFor(300, true);
}

/// The errors logged from now on, in order.
class ErrorRecorder : public wxLog
{
public:
   ErrorRecorder() : m_old(wxLog::SetActiveTarget(this)) { }
   ~ErrorRecorder() override { wxLog::SetActiveTarget(m_old); }

   std::vector<wxString> errors;
   wxString all;

protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
   {
      all << msg << '\n';
      if ( level == wxLOG_Error )
         errors.push_back(msg);
      if ( m_old )
         m_old->LogRecord(level, msg, info);
   }

private:
   wxLog *m_old;
};

class CommonWinSuite : public ::testing::Test
{
protected:
   static void SetUpTestSuite() { StartSession(nullptr); }

   /// Starts the session after letting prepare fill its configuration.
   static void StartSession(void (*prepare)(AppSession&))
   {
      // GTK's file chooser keeps its settings in memory, not in a dconf it cannot reach
      setenv("GSETTINGS_BACKEND", "memory", 1);
      ms_session = new AppSession;
      if ( prepare )
         prepare(*ms_session);
      ASSERT_TRUE(ms_session->Start()) << ms_session->AllLogged();
      // the real directory requester and tip of the day
      ms_oldHooks = ZAppDialogs_SetHooks(ZAppDialogHooks());
   }
   static void TearDownTestSuite()
   {
      ZAppDialogs_SetHooks(ms_oldHooks);
      delete ms_session;
      ms_session = nullptr;
   }

   static AppSession& Session() { return *ms_session; }
   static wxConfigBase *Config() { return wxConfigBase::Get(false); }

   RealDialogs real;
   Watchdog guard{120000};        // a failed script ends its test, not the run

   static inline AppSession *ms_session = nullptr;
   static inline ZAppDialogHooks ms_oldHooks;
};

} // namespace zmtest

#endif // ZMTEST_COMMONWINTEST_H
