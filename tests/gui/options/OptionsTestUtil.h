// What the options notebook tests share: opening the real dialogs with a
// script run inside them, reaching pages and their field controls, real input
// on check boxes, choices and radio boxes, and reading the configuration file.
#ifndef ZMTEST_OPTIONSTESTUTIL_H
#define ZMTEST_OPTIONSTESTUTIL_H

// before Xlib, whose macros would break them
#include "Options.h"
#include "Profile.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/options/OptionsDialogs.h"
#include "gui/options/OptionsPage.h"
#include "gui/foldertree/wxFolderTree.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/listbook.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "../dialogs/DialogDriver.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zmtest
{

const char *const PROGRAM_OPTIONS = "Zelmarin: Program options";

/// The dialog's notebook.
inline wxBookCtrlBase *BookOf(wxDialog *dlg)
{
   auto *opts = dynamic_cast<wxOptionsEditDialog *>(dlg);
   return opts ? opts->GetNotebook() : nullptr;
}

inline wxOptionsPage *PageOf(wxDialog *dlg, int k)
{
   wxBookCtrlBase *book = BookOf(dlg);
   return book && k < (int)book->GetPageCount()
             ? dynamic_cast<wxOptionsPage *>(book->GetPage(k)) : nullptr;
}

/// Clicks the page's entry in the list book and waits until it is shown.
inline bool ShowPageByClick(AppSession& s, wxBookCtrlBase *book, int k)
{
   auto *lb = dynamic_cast<wxListbook *>(book);
   if ( !lb )
      return false;
   wxListView *lv = lb->GetListView();
   // the list scrolls to the entry on idle time, which may come late: click
   // where it is then, and again should the click land on its neighbour
   for ( int attempt = 0; attempt < 4 && book->GetSelection() != k; attempt++ )
   {
      lv->EnsureVisible(k);
      s.RunFor(150 + 150 * attempt, true);
      wxRect r;
      if ( !lv->GetItemRect(k, r) )
         return false;
      wxUIActionSimulator sim;
      sim.MouseMove(lv->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
      s.RunFor(50, true);
      sim.MouseClick();
      s.WaitUntil([&] { return book->GetSelection() == k; }, 1500, true);
   }
   return book->GetSelection() == k;
}

/// Presses the key on the focused control until its selection is the target.
template <class T>
bool StepSelection(AppSession& s, T *ctrl, int target, int key)
{
   if ( !GiveFocus(s, ctrl) )
      return false;
   for ( int i = 0; i < 6 && ctrl->GetSelection() != target; i++ )
   {
      wxUIActionSimulator sim;
      sim.Char(key);
      s.RunFor(150, true);
   }
   return ctrl->GetSelection() == target;
}

/// Clicks along the middle of a radio box from its left until the choice is
/// made: its buttons are drawn by the toolkit and are no windows of their own.
inline bool ClickRadio(AppSession& s, wxRadioBox *radio, int target)
{
   const wxRect r = radio->GetScreenRect();
   for ( int x = r.x + 4; x < r.GetRight() && radio->GetSelection() != target; x += 8 )
   {
      wxUIActionSimulator sim;
      sim.MouseMove(wxPoint(x, r.y + r.height / 2 + 2));
      s.RunFor(30, true);
      sim.MouseClick();
      s.RunFor(120, true);
   }
   return radio->GetSelection() == target;
}

/// Toggles the check box from the keyboard until it shows the state.
inline bool ClickCheck(AppSession& s, wxCheckBox *check, bool state)
{
   if ( check->GetValue() != state )
   {
      GiveFocus(s, check);
      wxUIActionSimulator sim;
      sim.Char(' ');
   }
   return s.WaitUntil([&] { return check->GetValue() == state; }, 2000, true);
}

/// Replaces the entry's text by typing (a long text may need a longer wait).
inline bool TypeInto(AppSession& s, wxWindow *win, const wxString& text, int timeoutMs = 3000)
{
   auto *entry = dynamic_cast<wxTextCtrl *>(win);
   if ( !entry || !GiveFocus(s, entry) )
      return false;
   entry->SelectAll();
   if ( text.empty() )
   {
      PressKey(s, entry, WXK_DELETE, 0, true);
   }
   else
   {
      wxUIActionSimulator sim;
      sim.Text(text.utf8_str());
   }
   return s.WaitUntil([&] { return entry->GetValue() == text; }, timeoutMs, true);
}

/// Presses the button from the keyboard: it may lie below the page's
/// visible part, where a click would land elsewhere.
inline bool PressButton(AppSession& s, wxWindow *button)
{
   if ( !dynamic_cast<wxButton *>(button) || !GiveFocus(s, button) )
      return false;
   wxUIActionSimulator sim;
   sim.Char(' ');
   s.RunFor(150, true);
   return true;
}

/// Answers the folder chooser, when it comes, with a double click on the
/// folder of that full name.
class ChooseFolderWhenAsked
{
public:
   ChooseFolderWhenAsked(AppSession& session, const wxString& fullName)
      : m_run(session, "Zelmarin: Choose folder", [fullName](AppSession& s, wxDialog *dlg) {
           auto *tree = dynamic_cast<wxFolderTreeImpl *>(FindChildOf<wxTreeCtrl>(dlg));
           const wxTreeItemId item = tree ? tree->GetTreeItemFromName(fullName)
                                          : wxTreeItemId();
           wxRect r;
           if ( !item.IsOk() )
           {
              ADD_FAILURE() << "no folder " << fullName << " to choose";
              dlg->EndModal(wxID_CANCEL);
              return;
           }
           tree->EnsureVisible(item);
           s.RunFor(150, true);
           tree->GetBoundingRect(item, r, true);
           wxUIActionSimulator sim;
           sim.MouseMove(tree->ClientToScreen(r.GetPosition() + r.GetSize() / 2));
           s.RunFor(50, true);
           sim.MouseDblClick();
           s.WaitUntil([dlg] { return !dlg->IsModal(); }, 3000, true);
        })
   {
   }
   bool Ran() const { return m_run.Ran(); }

private:
   DialogScript m_run;
};

/// The "&Add..." button of a list box made by the page.
inline wxButton *ListButton(wxListBox *lbox, int id)
{
   for ( wxWindow *w : lbox->GetParent()->GetChildren() )
   {
      auto *btn = dynamic_cast<wxButton *>(w);
      if ( btn && btn->GetId() == id && btn->GetClientData() == lbox )
         return btn;
   }
   return nullptr;
}

/// The label a person reads next to field n's control.
inline wxString ShownLabel(wxWindow *control, int type)
{
   if ( type == Field_Bool || type == Field_SubDlg )
      return control->GetLabel();
   if ( type == Field_Message )
      return static_cast<wxStaticText *>(control)->GetLabel();
   if ( type == Field_Colour )
      control = static_cast<wxColorBrowseButton *>(control)->GetText();
   wxWindow *label = control->GetPrevSibling();
   if ( type == Field_List )
   {
      // the group box comes before the three buttons
      for ( int i = 0; i < 3 && label; i++ )
         label = label->GetPrevSibling();
   }
   return label ? label->GetLabel() : wxString("<none>");
}

/// Whether the control is of the kind a field of that type gets.
inline bool IsControlOfType(wxWindow *w, int type)
{
   switch ( type )
   {
      case Field_Text: case Field_Number: case Field_Password: case Field_File:
      case Field_Folder: case Field_Dir: case Field_Font:
         return dynamic_cast<wxTextCtrl *>(w) != nullptr;
      case Field_List: return dynamic_cast<wxListBox *>(w) != nullptr;
      case Field_Bool: return dynamic_cast<wxCheckBox *>(w) != nullptr;
      case Field_Message: return dynamic_cast<wxStaticText *>(w) != nullptr;
      case Field_Radio: return dynamic_cast<wxRadioBox *>(w) != nullptr;
      case Field_Combo: return dynamic_cast<wxChoice *>(w) != nullptr;
      case Field_Colour: return dynamic_cast<wxColorBrowseButton *>(w) != nullptr;
      case Field_SubDlg: case Field_XFace: return dynamic_cast<wxButton *>(w) != nullptr;
   }
   return false;
}

/// The label expected for a field: up to the first colon for choices, up to
/// the id for a button.
inline wxString ExpectedLabel(int n)
{
   wxString label = wxGetTranslation(gs_aOptionFields[n].label);
   const int type = GetOptionFieldType(gs_aOptionFields[n].flags);
   if ( type == Field_Radio || type == Field_Combo || type == Field_SubDlg ||
        type == Field_XFace )
      label = label.BeforeFirst(':');
   return label;
}

/// The entries directly in a group of the configuration file, as written.
inline std::map<std::string, std::string> GroupEntries(const std::string& path,
                                                       const wxString& group)
{
   Profile::FlushAll();
   wxFileConfig conf(wxString(), wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE);
   conf.SetExpandEnvVars(false);
   std::map<std::string, std::string> entries;
   conf.SetPath(group);
   wxString name;
   long cookie;
   for ( bool more = conf.GetFirstEntry(name, cookie); more;
         more = conf.GetNextEntry(name, cookie) )
      entries[name.ToStdString()] = conf.Read(name, wxString()).ToStdString();
   return entries;
}

/// The script, and then the dialog ended if the script left it open (a
/// failed assertion returns early), so that a failure never hangs the test.
inline DialogScript::Script Ending(const DialogScript::Script& script)
{
   return [script](AppSession& s, wxDialog *dlg) {
      script(s, dlg);
      if ( dlg->IsModal() )
         dlg->EndModal(wxID_CANCEL);
   };
}

/// Shows the program options on that page with the script run inside.
inline bool RunProgramOptions(AppSession& session, int page, const DialogScript::Script& script)
{
   DialogScript run(session, PROGRAM_OPTIONS, Ending(script));
   ShowOptionsDialog(session.MainFrame(), page);
   return run.Ran();
}

/// A dialog that hosts option pages over a profile of its own outside the
/// program options family, as a folder's properties do.
class HostDialog : public wxOptionsEditDialog
{
public:
   using Maker = std::function<void(wxBookCtrlBase *, Profile *)>;

   /// Titled "Zelmarin: " and the title; the maker adds the pages.
   HostDialog(wxWindow *parent, const wxString& title, Profile *profile,
              const char *const *icons, Maker maker)
      : wxOptionsEditDialog(parent, title, "HostedPagesTest"), m_profile(profile),
        m_icons(icons), m_maker(std::move(maker))
   {
      m_profile->IncRef();
      CreateAllControls();
      SetDefaultSize(700, 740);
   }
   ~HostDialog() override { m_profile->DecRef(); }

   Profile *GetProfile() const override
   {
      m_profile->IncRef();
      return m_profile;
   }

   // raised again while open, as the program's own dialogs do: keep what
   // the user changed
   bool TransferDataToWindow() override
   {
      return IsDataTransferred() || wxOptionsEditDialog::TransferDataToWindow();
   }

   void CreateNotebook(wxPanel *panel) override
   {
      m_notebook = new wxNotebookWithImages(panel, m_icons);
      m_maker(m_notebook, m_profile);
   }

private:
   Profile *m_profile;
   const char *const *m_icons;
   Maker m_maker;
};

} // namespace zmtest

#endif // ZMTEST_OPTIONSTESTUTIL_H
