// What the common-window tests share: one program session per test program,
// started before the first test, with the real dialogs in place of the scripted
// ones, and the helpers of the dialog tests.
#ifndef ZMTEST_COMMONWINTEST_H
#define ZMTEST_COMMONWINTEST_H

#include "../dialogs/DialogDriver.h"

#include "gui/AppDialogs.h"

#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/log.h>

#include <dlfcn.h>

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
inline wxString CurrentFolder(wxWindow *chooser)
{
   static auto get = Sym<char *(*)(void *)>("gtk_file_chooser_get_current_folder");
   static auto gfree = Sym<void (*)(void *)>("g_free");
   char *dir = get ? get(chooser->GetHandle()) : nullptr;
   const wxString result = dir ? wxString::FromUTF8(dir) : wxString();
   if ( dir )
      gfree(dir);
   return result;
}

/// The name in a save chooser's name field.
inline wxString CurrentName(wxWindow *chooser)
{
   static auto get = Sym<char *(*)(void *)>("gtk_file_chooser_get_current_name");
   static auto gfree = Sym<void (*)(void *)>("g_free");
   char *name = get ? get(chooser->GetHandle()) : nullptr;
   const wxString result = name ? wxString::FromUTF8(name) : wxString();
   if ( name )
      gfree(name);
   return result;
}

/// A shown window that GTK keeps above the given one (its question), or null.
inline void *TransientOf(wxWindow *owner)
{
   struct GList { void *data; GList *next, *prev; };
   static auto list = Sym<GList *(*)()>("gtk_window_list_toplevels");
   static auto freeList = Sym<void (*)(GList *)>("g_list_free");
   static auto transientFor = Sym<void *(*)(void *)>("gtk_window_get_transient_for");
   static auto mapped = Sym<int (*)(void *)>("gtk_widget_get_mapped");
   void *found = nullptr;
   GList *all = list();
   for ( GList *l = all; l; l = l->next )
   {
      if ( transientFor(l->data) == owner->GetHandle() && mapped(l->data) )
         found = l->data;
   }
   freeList(all);
   return found;
}

} // namespace gtk

/// Types into a GTK file chooser shown modally: the path into its name field
/// (save) or, after Ctrl-L, its location field (open, directories), then Return.
inline void TypePathAndReturn(AppSession& session, wxDialog *chooser, const wxString& path,
                              bool locationField)
{
   // it fills its folder after it is shown
   session.RunFor(300, true);
   gtk::FocusX(chooser->GetHandle());
   session.RunFor(100, true);
   wxUIActionSimulator sim;
   if ( locationField )
   {
      sim.Char('l', wxMOD_CONTROL);
      session.RunFor(200, true);
   }
   // what is there already goes
   sim.Char('a', wxMOD_CONTROL);
   session.RunFor(100, true);
   sim.Text(path.utf8_str());
   session.RunFor(300, true);
   sim.Char(WXK_RETURN);
   session.RunFor(300, true);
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
   static void SetUpTestSuite()
   {
      ms_session = new AppSession;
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
   Watchdog guard{30000};        // a failed script ends its test, not the run

   static inline AppSession *ms_session = nullptr;
   static inline ZAppDialogHooks ms_oldHooks;
};

} // namespace zmtest

#endif // ZMTEST_COMMONWINTEST_H
