// What a screen reader hears of the controls the toolkit draws itself (the
// folder tree, the message list, the status bar, the rich-text and HTML
// windows): to the desktop's accessibility layer they are bare panels, so
// each tells it a role and the text of where the user is.
#ifndef ZM_GUI_ACCESSIBLETEXT_H
#define ZM_GUI_ACCESSIBLETEXT_H

#include <wx/statusbr.h>
#include <wx/string.h>

class wxWindow;

enum class AccessibleRole
{
   Keep,          // leave the role as it is
   Tree,
   List,
   StatusBar,
   Text,          // a text the user reads or edits
   Html
};

/// Names the window to the accessibility layer (a change only when the name
/// differs, so that a screen reader reads it once), with the role given.
void SetAccessibleText(wxWindow *win, const wxString& name,
                       AccessibleRole role = AccessibleRole::Keep);

/// Describes the window further: the whole text of a page, say.
void SetAccessibleDescription(wxWindow *win, const wxString& description);

/// The name the accessibility layer has for the window, empty if none.
wxString GetAccessibleText(wxWindow *win);

/// A status bar whose texts, joined, are its accessible name as they change.
class wxAccessibleStatusBar : public wxStatusBar
{
public:
   wxAccessibleStatusBar(wxWindow *parent, wxWindowID id, long style, const wxString& name)
      : wxStatusBar(parent, id, style, name) { }

protected:
   void DoUpdateStatusText(int field) override;
};

#endif // ZM_GUI_ACCESSIBLETEXT_H
