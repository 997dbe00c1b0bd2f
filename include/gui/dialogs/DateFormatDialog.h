// Editing the date format of a profile: an entry whose right-button menu
// inserts format specifiers, and an example of the current time that follows
// typing and advances every second.
#ifndef GUI_DATEFORMATDIALOG_H
#define GUI_DATEFORMATDIALOG_H

#include "gui/dialogs/DialogBase.h"

#include <wx/textctrl.h>
#include <wx/timer.h>

class Profile;
class wxCheckBox;
class wxMenu;
class wxStaticText;

/// The specifiers the entry's menu offers and their (untranslated) labels;
/// item n of the menu has id n.
extern const char *const DateFormatSpecifiers[];
extern const char *const DateFormatLabels[];
extern const size_t DateFormatCount;

class wxDateTextCtrl : public wxTextCtrl
{
public:
   explicit wxDateTextCtrl(wxWindow *parent);
   ~wxDateTextCtrl() override;

   wxMenu *GetMenu() const { return m_menu; }

private:
   void OnRClick(wxMouseEvent& event);
   void OnMenu(wxCommandEvent& event);

   wxMenu *m_menu;

   wxDECLARE_EVENT_TABLE();
};

class wxDateFmtDialog : public wxOptionsPageSubdialog
{
public:
   wxDateFmtDialog(Profile *profile, wxWindow *parent);
   ~wxDateFmtDialog() override;

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// The format differs from the one at opening; the GMT box alone does not count.
   bool WasChanged() const { return m_DateFmt != m_DateFmtOrig; }

   void UpdateExample();
   void OnChange(wxCommandEvent& event) override;

   class ExampleUpdateTimer : public wxTimer
   {
   public:
      explicit ExampleUpdateTimer(wxDateFmtDialog *dlg) : m_dlg(dlg) { }
      void Notify() override { m_dlg->UpdateExample(); }

   private:
      wxDateFmtDialog *m_dlg;
   };

private:
   ExampleUpdateTimer *m_timer = nullptr;
   wxString m_DateFmt;
   wxString m_DateFmtOrig;
   wxCheckBox *m_UseGMT = nullptr;
   wxStaticText *m_Example = nullptr;
   wxDateTextCtrl *m_textctrl = nullptr;
};

/// True when the dialog ended with OK and the format changed; both options are
/// written into the profile on OK in any case.
bool ShowDateFormatDialog(Profile *profile, wxWindow *parent);

#endif // GUI_DATEFORMATDIALOG_H
