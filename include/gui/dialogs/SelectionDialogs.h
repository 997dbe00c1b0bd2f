// Picking from a list of strings: one choice, several by check marks, or an
// ordered list with check marks that the user reorders and may extend.
#ifndef GUI_SELECTIONDIALOGS_H
#define GUI_SELECTIONDIALOGS_H

#include "gui/dialogs/DialogBase.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

class wxButton;
class wxCheckListBox;
class wxStaticBox;
class wxTextCtrl;

/// The chosen index, -1 when cancelled.
int ZDialog_GetSelection(const wxString& message, const wxString& caption,
                         const wxArrayString& choices, wxWindow *parent = nullptr);

/// The number of items ticked at OK, their indices ascending in *selections
/// (which gives the ones ticked at start); 0 after Cancel or without choices.
/// A remembered geometry under the name ("MultiSelect" when empty) wins over
/// the size given.
size_t ZDialog_GetSelections(const wxString& message, const wxString& caption,
                             const wxArrayString& choices, wxArrayInt *selections,
                             wxWindow *parent, const wxString& confPath, wxSize& size);

class wxMultipleChoiceDialog : public wxDialog
{
public:
   wxMultipleChoiceDialog(wxWindow *parent, const wxString& message,
                          const wxString& caption, const wxArrayString& choices,
                          wxArrayInt *selections);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

private:
   wxArrayInt *m_selections;
   wxCheckListBox *m_checklistbox;
};

/// Flags of wxSelectionsOrderDialog.
enum
{
   /// A row for adding entries below the list.
   wxSelectionsOrderDialog_AllowAdd = 2
};

class wxSelectionsOrderDialog : public wxManuallyLaidOutDialog
{
public:
   wxSelectionsOrderDialog(wxWindow *parent, const wxString& message,
                           const wxString& caption, const wxString& profileKey,
                           int flags = 0);

   bool TransferDataToWindow() override = 0;
   bool TransferDataFromWindow() override = 0;

   /// An item moved from one place to another.
   virtual void OnItemMoved(size_t /* idxOld */, size_t /* idxNew */) { }
   /// Whether the typed text may be added; refuses (and says so) a text already listed.
   virtual bool OnItemAdd(const wxString& item);

   bool HasChanges() const { return m_hasChanges; }

   wxCheckListBox *GetCheckListBox() const { return m_checklstBox; }

protected:
   void OnButtonMove(bool up);
   void OnAdd();
   void UpdateButtons();

   wxStaticBox *m_box;
   wxButton *m_btnUp, *m_btnDown;
   wxTextCtrl *m_textAdd = nullptr;
   wxCheckListBox *m_checklstBox;
   bool m_hasChanges = false;
};

class wxSelectionsOrderDialogSimple : public wxSelectionsOrderDialog
{
public:
   wxSelectionsOrderDialogSimple(const wxString& message, const wxString& caption,
                                 wxArrayString *choices, wxArrayInt *status,
                                 const wxString& profileKey, wxWindow *parent);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

protected:
   wxArrayString *m_choices;
   wxArrayInt *m_status;
};

/// True only when the dialog ended with OK and something changed: the arrays
/// then hold the strings in their new order and 1 or 0 for each check mark.
bool ZDialog_GetSelectionsInOrder(const wxString& message, const wxString& caption,
                                  wxArrayString *choices, wxArrayInt *status,
                                  const wxString& profileKey, wxWindow *parent = nullptr);

#endif // GUI_SELECTIONDIALOGS_H
