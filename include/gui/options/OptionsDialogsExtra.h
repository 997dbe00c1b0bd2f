// Dialogs working on the configuration as a whole: the global password, the
// configuration sources and restoring defaults; and the font of a view.
#ifndef GUI_OPTIONSDIALOGSEXTRA_H
#define GUI_OPTIONSDIALOGSEXTRA_H

#include "gui/dialogs/DialogBase.h"

#include <wx/font.h>

#include <vector>

class wxCheckBox;
class wxCheckListBox;
class wxGrid;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

/// The font described by a native font description; failing that, when a size
/// or a family other than the default is given, a plain font of that size and
/// family (the normal GUI font's for what is missing); else an unset font.
wxFont CreateFontFromDesc(const wxString& desc, int size, wxFontFamily family);

class wxGlobalPasswdDialog : public wxOptionsPageSubdialog
{
public:
   wxGlobalPasswdDialog(Profile *profile, wxWindow *parent);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;
   void DoUpdateUI();

private:
   void OnUpdateUI(wxUpdateUIEvent& event);

   wxCheckBox *m_chkUse = nullptr;
   wxTextCtrl *m_textOld = nullptr;
   wxTextCtrl *m_textNew = nullptr;
   wxTextCtrl *m_textRetype = nullptr;
   wxStaticText *m_labelNew = nullptr;
   wxStaticText *m_labelRetype = nullptr;
};

/// True when the dialog was closed with OK (its settings are written then).
bool ShowGlobalPasswordDialog(Profile *profile, wxWindow *parent);

class wxConfigSourcesDialog : public wxManuallyLaidOutDialog
{
public:
   explicit wxConfigSourcesDialog(wxFrame *parent);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   wxGrid *GetGrid() const { return m_grid; }

private:
   void OnAdd(wxCommandEvent& event);
   void OnDelete(wxCommandEvent& event);
   void OnUp(wxCommandEvent& event);
   void OnDown(wxCommandEvent& event);
   void OnUpdateDelete(wxUpdateUIEvent& event);
   void OnUpdateUp(wxUpdateUIEvent& event);
   void OnUpdateDown(wxUpdateUIEvent& event);
   void ExchangeRows(int row1, int row2);

   wxGrid *m_grid = nullptr;
};

void ShowConfigSourcesDialog(wxFrame *parent);

class wxRestoreDefaultsDialog : public wxManuallyLaidOutDialog, public ProfileHolder
{
public:
   wxRestoreDefaultsDialog(Profile *profile, wxFrame *parent);

   bool TransferDataFromWindow() override;
   bool HasChanges() const { return m_changed; }

   wxCheckListBox *GetListBox() const { return m_checklistBox; }
   /// The field table row of each list entry.
   const std::vector<int>& GetRows() const { return m_rows; }

private:
   wxCheckListBox *m_checklistBox = nullptr;
   std::vector<int> m_rows;
   bool m_changed = false;
};

/// True when at least one setting was reset.
bool ShowRestoreDefaultsDialog(Profile *profile, wxFrame *parent);

#endif // GUI_OPTIONSDIALOGSEXTRA_H
