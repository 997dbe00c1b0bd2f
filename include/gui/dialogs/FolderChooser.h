// Picking one configured folder from the folder tree, or a mailbox file on
// disk; the tree starts at the folder picked last.
#ifndef GUI_FOLDERCHOOSER_H
#define GUI_FOLDERCHOOSER_H

#include "gui/dialogs/DialogBase.h"

class ZFolder;
class ZFolderDialogTree;

/// Flags of ZDialog_ChooseFolder().
enum
{
   /// The file button picks an existing file to open (else a file to write).
   ZFolderDialog_OpenFile = 1,
   /// No file button.
   ZFolderDialog_NoFileButton = 2
};

/// The chosen folder with a reference for the caller, null when cancelled or
/// nothing was chosen. The folder given is not preselected.
ZFolder *ZDialog_ChooseFolder(wxWindow *parent, ZFolder *folder, int flags);

class ZFolderDialog : public wxManuallyLaidOutDialog
{
public:
   ZFolderDialog(wxWindow *parent, ZFolder *folder = nullptr, int flags = 0);
   ~ZFolderDialog() override;

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// The chosen folder with a new reference, or null.
   ZFolder *GetFolder() const;
   bool IsAccepted() const { return m_accepted; }

private:
   void OnButton(wxCommandEvent& event);

   wxString m_fileName;
   ZFolder *m_folder;
   ZFolderDialogTree *m_tree;
   wxWindow *m_winTree;
   bool m_accepted = false;
   int m_flags;
};

#endif // GUI_FOLDERCHOOSER_H
