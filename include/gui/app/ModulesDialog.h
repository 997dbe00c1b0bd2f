// The dialog switching single modules off: every registered module with a
// check box, the unchecked ones kept in "ModulesIgnore".
#ifndef GUI_MODULESDIALOG_H
#define GUI_MODULESDIALOG_H

#include "gui/dialogs/DialogBase.h"

class wxCheckListBox;
class wxCommandEvent;
class wxTextCtrl;
class wxWindow;
class ZModuleListing;

class wxModulesDialog : public wxManuallyLaidOutDialog
{
public:
   explicit wxModulesDialog(wxWindow *parent);
   ~wxModulesDialog() override;

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// Shows the details of listing entry n below the list.
   void UpdateText(size_t n);

private:
   void OnListBox(wxCommandEvent& event);

   ZModuleListing *m_listing = nullptr;
   wxCheckListBox *m_checklistBox = nullptr;
   wxTextCtrl *m_textCtrl = nullptr;
};

/// Runs the dialog; after OK tells that most changes need a restart.
void ShowModulesDialog(wxWindow *parent);

#endif // GUI_MODULESDIALOG_H
