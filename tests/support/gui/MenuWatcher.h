// A popup menu seen from inside: the items of the menu a window opens, and a
// real click on one of them where GTK has put it on the screen.
#ifndef ZMTEST_MENUWATCHER_H
#define ZMTEST_MENUWATCHER_H

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <dlfcn.h>

#include <functional>
#include <utility>
#include <vector>

namespace zmtest
{

// the few GTK calls that find a menu item on the screen, from the toolkit
// the process runs on
template <class F>
F *Gtk(const char *name)
{
   return reinterpret_cast<F *>(dlsym(RTLD_DEFAULT, name));
}

/// Notes the items of the menu opened in the window and clicks the item of
/// that id while the menu is up (a timer runs inside the menu's own loop),
/// where GTK has put it on the screen; until done() holds.
class MenuWatcher : public wxTimer
{
public:
   MenuWatcher(wxWindow *window, int id, std::function<bool()> done)
      : m_window(window), m_id(id), m_done(std::move(done))
   {
      m_window->Bind(wxEVT_MENU_OPEN, &MenuWatcher::OnOpen, this);
      m_window->Bind(wxEVT_MENU_CLOSE, &MenuWatcher::OnClose, this);
      Start(500);
   }
   ~MenuWatcher() override
   {
      Stop();
      m_window->Unbind(wxEVT_MENU_OPEN, &MenuWatcher::OnOpen, this);
      m_window->Unbind(wxEVT_MENU_CLOSE, &MenuWatcher::OnClose, this);
   }

   void Notify() override
   {
      if ( m_done() || ++m_ticks > 12 || !m_menu )
      {
         if ( m_ticks > 12 || m_done() )
            Stop();
         return;
      }
      wxMenuItem *item = m_menu->FindItem(m_id);
      GtkWidget *widget = item ? item->GetMenuItem() : nullptr;
      auto *getWindow = Gtk<GdkWindow *(GtkWidget *)>("gtk_widget_get_window");
      auto *getOrigin = Gtk<int (GdkWindow *, int *, int *)>("gdk_window_get_origin");
      auto *getAllocation = Gtk<void (GtkWidget *, Allocation *)>("gtk_widget_get_allocation");
      GdkWindow *gdkwin = widget && getWindow ? getWindow(widget) : nullptr;
      if ( !gdkwin || !getOrigin || !getAllocation )
         return;
      int x = 0, y = 0;
      getOrigin(gdkwin, &x, &y);
      Allocation a;
      getAllocation(widget, &a);
      wxUIActionSimulator sim;
      sim.MouseMove(x + a.x + a.width / 2, y + a.y + a.height / 2);
      wxMilliSleep(100);
      sim.MouseClick();
   }

   std::vector<std::pair<int, wxString>> items;
   wxString title;

private:
   struct Allocation { int x, y, width, height; };

   void OnOpen(wxMenuEvent& event)
   {
      event.Skip();
      wxMenu *menu = event.GetMenu();
      if ( !menu || !items.empty() )
         return;
      m_menu = menu;
      title = menu->GetTitle();
      for ( wxMenuItem *item : menu->GetMenuItems() )
         items.emplace_back(item->GetId(), item->IsSeparator() ? wxString("-")
                                                               : item->GetItemLabel());
   }

   // the menu is gone once closed
   void OnClose(wxMenuEvent& event)
   {
      event.Skip();
      if ( event.GetMenu() == m_menu )
         m_menu = nullptr;
   }

   wxWindow *m_window;
   int m_id;
   std::function<bool()> m_done;
   wxMenu *m_menu = nullptr;
   int m_ticks = 0;
};

} // namespace zmtest

#endif // ZMTEST_MENUWATCHER_H
