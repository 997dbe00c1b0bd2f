// The names of drawn controls as the accessibility layer (ATK on GTK) sees them.
#include "gui/dialogs/AccessibleText.h"

#include <wx/window.h>

#include <gtk/gtk.h>

#include <cstring>

namespace
{

// Gives windows an accessible name, description and role by writing them to the ATK objects of
// their GTK widgets. Both setters and the getter go through ForEachAccessible, which visits the
// outer widget first and then the inner one. No state is kept here: ATK holds the strings, and the
// status bar rebuilds its name from its fields after each field update.
AtkRole AtkRoleOf(AccessibleRole role)
{
   switch ( role )
   {
      case AccessibleRole::Tree: return ATK_ROLE_TREE;
      case AccessibleRole::List: return ATK_ROLE_TABLE;
      case AccessibleRole::StatusBar: return ATK_ROLE_STATUSBAR;
      case AccessibleRole::Text: return ATK_ROLE_TEXT;
      case AccessibleRole::Html: return ATK_ROLE_DOCUMENT_WEB;
      case AccessibleRole::Keep: break;
   }
   return ATK_ROLE_INVALID;
}

// The outer widget and the one inside that takes the focus: a screen reader
// asks the focused one, a look over the window's children finds the outer.
template <class F>
void ForEachAccessible(wxWindow *win, F f)
{
   // A null window is accepted: the setters then do nothing and GetAccessibleText returns an empty
   // string.
   if ( !win )
      return;
   GtkWidget *widgets[] = { win->m_widget, win->m_wxwindow };
   for ( size_t i = 0; i < WXSIZEOF(widgets); i++ )
   {
      GtkWidget *w = widgets[i];
      // The inner pointer may be null or the same as the outer one, so f runs at most once per
      // widget.
      if ( !w || (i == 1 && w == widgets[0]) )
         continue;
      if ( AtkObject *acc = gtk_widget_get_accessible(w) )
         f(acc);
   }
}

} // anonymous namespace

void SetAccessibleText(wxWindow *win, const wxString& name, AccessibleRole role)
{
   const wxScopedCharBuffer utf8 = name.utf8_str();
   const AtkRole atkRole = AtkRoleOf(role);
   ForEachAccessible(win, [&](AtkObject *acc) {
      // AccessibleRole::Keep maps to ATK_ROLE_INVALID, which leaves the widget's own role alone.
      if ( atkRole != ATK_ROLE_INVALID && atk_object_get_role(acc) != atkRole )
         atk_object_set_role(acc, atkRole);
      // Setting a name notifies listeners even if the text is the same, so an equal name is not
      // written again.
      const char *old = atk_object_get_name(acc);
      if ( !old || strcmp(old, utf8.data()) != 0 )
         atk_object_set_name(acc, utf8.data());
   });
}

void SetAccessibleDescription(wxWindow *win, const wxString& description)
{
   const wxScopedCharBuffer utf8 = description.utf8_str();
   ForEachAccessible(win, [&](AtkObject *acc) {
      const char *old = atk_object_get_description(acc);
      if ( !old || strcmp(old, utf8.data()) != 0 )
         atk_object_set_description(acc, utf8.data());
   });
}

wxString GetAccessibleText(wxWindow *win)
{
   wxString name;
   ForEachAccessible(win, [&](AtkObject *acc) {
      // The first non-empty name wins, so the inner widget counts only when the outer one has no
      // name.
      if ( name.empty() )
         if ( const char *n = atk_object_get_name(acc) )
            name = wxString::FromUTF8(n);
   });
   return name;
}

void wxAccessibleStatusBar::DoUpdateStatusText(int field)
{
   wxStatusBar::DoUpdateStatusText(field);
   wxString text;
   // Empty fields are left out together with their separator: "Ready", "" and "3 new" give "Ready,
   // 3 new".
   for ( int n = 0; n < GetFieldsCount(); n++ )
   {
      const wxString part = GetStatusText(n);
      if ( part.empty() )
         continue;
      if ( !text.empty() )
         text << ", ";
      text << part;
   }
   SetAccessibleText(this, text, AccessibleRole::StatusBar);
}
