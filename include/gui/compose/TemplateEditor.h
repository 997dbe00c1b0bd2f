// The text field in which templates are edited: its right-click menu inserts
// the template variables, so that nobody has to know their syntax.
#ifndef GUI_TEMPLATEEDITOR_H
#define GUI_TEMPLATEEDITOR_H

#include <wx/textctrl.h>

#include <vector>

class wxMenu;
class wxMouseEvent;

/// One entry of the insert-variable menu.
struct TemplateMenuItem
{
   enum Kind
   {
      Separator,
      Text,        // inserts the text
      Submenu,     // opens the children
      File,        // asks for an existing file, inserts the format with its name
      Value        // asks for a typed value, inserts the format with it
   };

   Kind kind;
   const char *label;       // translatable, with its mnemonic
   const char *format;      // the text, or the format with "%s" for the answer
   std::vector<TemplateMenuItem> children;
};

/// The menu every template editor shows (a submenu item).
const TemplateMenuItem& TemplateMenuRoot();

/// What a typed value or a file name becomes in a variable: unchanged when it
/// holds letters and digits only, else quoted with its quotes and backslashes
/// escaped.
wxString QuoteTemplateArgument(const wxString& value);

class TemplateEditor : public wxTextCtrl
{
public:
   TemplateEditor(const TemplateMenuItem& root, wxWindow *parent);
   ~TemplateEditor() override;

   /// Appends the items to the menu, recording those that can be chosen.
   void AppendMenuItems(wxMenu *menu, const TemplateMenuItem& item);
   /// Inserts what the chosen entry gives at the insertion point.
   void OnMenu(int id);

   /// The menu of the right click, made on the first one; null before.
   wxMenu *GetPopupMenu() const { return m_menu; }

private:
   void OnRightClick(wxMouseEvent& event);

   const TemplateMenuItem& m_root;
   std::vector<const TemplateMenuItem *> m_items;   // by command id
   wxMenu *m_menu = nullptr;
};

#endif // GUI_TEMPLATEEDITOR_H
