// The dialog choosing, ordering and sizing the columns of a folder's message
// list; it edits the arrays its caller hands it.
#ifndef GUI_WXFOLDERVIEWCOLUMNSDIALOG_H
#define GUI_WXFOLDERVIEWCOLUMNSDIALOG_H

#include "gui/folderview/FolderViewDialogs.h"
#include "gui/dialogs/SelectionDialogs.h"

#include <vector>

class wxCheckBox;
class wxSpinCtrl;
class wxStaticText;

class wxFolderViewColumnsDialog : public wxSelectionsOrderDialogSimple
{
public:
   /// Ids of the two boxes below the widths.
   enum { Check_Default = 0, Check_Reset = 1 };

   wxFolderViewColumnsDialog(const wxString& folderName, wxArrayString *names,
                             wxArrayInt *status, wxArrayInt *widths, bool *asDefault,
                             wxWindow *parent);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// Enables the width row of the entry now at that list position.
   void UpdateSpin(size_t pos);
   /// Up and Down exchange neighbours: their width rows go with them.
   void OnItemMoved(size_t idxOld, size_t idxNew) override;
   void OnItemSwap(size_t item1, size_t item2);

   /// The spin control of the width row of the entry now at that position.
   wxSpinCtrl *GetSpinAt(size_t pos) const { return m_spins[m_posMap[pos]]; }

private:
   void OnCheckLstBoxToggle(wxCommandEvent& event);
   void OnCheckBoxDefault(wxCommandEvent& event);
   void OnCheckBoxReset(wxCommandEvent& event);

   size_t m_countCol;
   std::vector<size_t> m_posMap;
   bool *m_asDefault;
   wxArrayInt *m_widths;
   std::vector<wxSpinCtrl *> m_spins;
   std::vector<wxStaticText *> m_labels;
   wxCheckBox *m_chkDefault, *m_chkReset;
};

#endif // GUI_WXFOLDERVIEWCOLUMNSDIALOG_H
