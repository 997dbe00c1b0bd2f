// Asking for a folder's new name in the tree and for the new name of its
// mailbox, which follows the tree name unless the user sets it apart.
#ifndef GUI_WXFOLDERRENAMEDIALOG_H
#define GUI_WXFOLDERRENAMEDIALOG_H

#include "gui/dialogs/DialogBase.h"

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
class ZFolder;

class wxFolderRenameDialog : public wxManuallyLaidOutDialog
{
public:
   /// The strings get the current names, then what OK decided.
   wxFolderRenameDialog(wxWindow *parent, ZFolder *folder, wxString *folderName,
                        wxString *mboxName);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// The mailbox name is editable only while it is renamed separately.
   void DoUpdateUI();

   bool HasChanges() const { return m_hasChanges; }

private:
   void OnText(wxCommandEvent& event);

   ZFolder *m_folder;
   char m_delimiter;
   bool m_hasChanges = false;
   wxString *m_folderName, *m_mboxName;
   wxTextCtrl *m_textFolder = nullptr;
   wxCheckBox *m_chkSeparately = nullptr;
   wxStaticText *m_labelMbox = nullptr;
   wxTextCtrl *m_textMbox = nullptr;
};

/// True when the user asked for a change. A non-empty *folderName is then the
/// new tree name, a non-empty *mboxName the new mailbox name; empty means no
/// change. Without mboxName, or for a mailbox that cannot be renamed, only
/// the tree name is asked for.
bool ShowFolderRenameDialog(ZFolder *folder, wxString *folderName, wxString *mboxName,
                            wxWindow *parent);

#endif // GUI_WXFOLDERRENAMEDIALOG_H
