// Describing a message search: where to look, the text, and the folders.
#ifndef GUI_WXMESSAGESEARCHDIALOG_H
#define GUI_WXMESSAGESEARCHDIALOG_H

#include "gui/dialogs/DialogBase.h"

class SearchCriterium;
class ZFolder;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListBox;
class wxUpdateUIEvent;

class wxMessageSearchDialog : public wxOptionsPageSubdialog
{
public:
   enum { Btn_Add = 100, Btn_Remove = 101 };

   wxMessageSearchDialog(SearchCriterium *crit, Profile *profile, ZFolder *folder,
                         wxWindow *parent);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

private:
   void OnAdd(wxCommandEvent& event);
   void OnRemove(wxCommandEvent& event);
   void OnUpdateOk(wxUpdateUIEvent& event);
   void OnUpdateRemove(wxUpdateUIEvent& event);

   SearchCriterium *m_crit;
   wxCheckBox *m_chkInvert;
   wxComboBox *m_textSearch;
   wxChoice *m_choiceWhere;
   wxListBox *m_lboxFolders;
};

/// True after OK, with the criterion filled; the criterion and the text are
/// remembered in the profile.
bool ShowMessageSearchDialog(SearchCriterium *crit, Profile *profile, ZFolder *folder,
                             wxWindow *parent);

#endif // GUI_WXMESSAGESEARCHDIALOG_H
