// The folder create and properties dialogs: the folder's name and parent above
// a notebook whose first page says how the folder is reached and whose other
// pages are the options notebook's, pointed at the folder's own profile. Also
// the entry points of the folder creation and MH import wizards.
#ifndef GUI_FOLDERDIALOGS_H
#define GUI_FOLDERDIALOGS_H

#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/EnhancedPanel.h"

#include "ZFolder.h"

class wxCheckBox;
class wxChoice;
class wxFileOrDirBrowseButton;
class wxFolderBrowseButton;
class wxFolderCreateDialog;
class wxFolderIconBrowseButtonInDialog;
class wxFolderPropertiesPage;
class wxRadioBox;
class wxStaticText;
class wxTextCtrl;

/// The window id of the folder name entry above the notebook.
enum { wxFolderDialog_NameId = 4096 };

/// The index of the access page in the folder notebook.
enum { FolderCreatePage_Folder = 0 };

class wxFolderBaseDialog : public wxOptionsEditDialog
{
public:
   wxFolderBaseDialog(wxWindow *parent, const wxString& title);
   ~wxFolderBaseDialog() override;

   Profile *GetProfile() const override;
   wxWindow *CreateControlsAbove(wxPanel *panel) override;
   void EnableButtons(bool enable) override;
   void CreateNotebook(wxPanel *panel) override;

   /// The edited or just created folder with a new reference, or null.
   ZFolder *GetFolder() const;
   wxString GetFolderName() const;
   wxTextCtrl *GetNameCtrl() const { return m_folderName; }
   wxTextCtrl *GetParentCtrl() const { return m_parentName; }
   wxFolderPropertiesPage *GetAccessPage() const;

   /// The access page filled its controls: OK may be enabled from now on.
   void SetControlsReady() { m_controlsReady = true; }
   bool ShouldEnableOk() const;

   /// Gives the profile to the option pages (not to the access page).
   void SetPagesProfile(Profile *profile);

protected:
   wxTextCtrl *m_folderName = nullptr;
   wxTextCtrl *m_parentName = nullptr;
   wxFolderBrowseButton *m_btnParent = nullptr;
   ZFolder *m_parentFolder = nullptr;
   ZFolder *m_newFolder = nullptr;
   mutable Profile *m_profile = nullptr;
   bool m_controlsReady = false;
};

class wxFolderCreateDialog : public wxFolderBaseDialog
{
public:
   wxFolderCreateDialog(wxWindow *parent, ZFolder *parentFolder);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// The parent with a new reference, or null when there is none.
   ZFolder *GetParentFolder() const;
   wxString GetParentFolderName() const;
   /// Fills the name from a path, mailbox or newsgroup until the user typed one.
   void SetFolderName(const wxString& name);
   /// Creates the folder below the parent; one reference, or null after an error.
   ZFolder *DoCreateFolder(ZFolderType type);

private:
   void OnNameChange(wxCommandEvent& event);
   void OnUpdateButton(wxUpdateUIEvent& event);

   // 0 untouched, 1 typed by the user, -1 being set by the program
   int m_nameEditState = 0;
};

class wxFolderPropertiesDialog : public wxFolderBaseDialog
{
public:
   wxFolderPropertiesDialog(wxWindow *parent, ZFolder *folder);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;
};

class wxFolderCreateNotebook : public wxNotebookWithImages
{
public:
   /// The create dialog, or null for the properties dialog.
   wxFolderCreateNotebook(wxWindow *parent, wxFolderCreateDialog *dlg);
};

/// The "Access" page: type, server, login, path, flags and icon of the folder.
class wxFolderPropertiesPage : public ZBookCtrlPageBase
{
public:
   wxFolderPropertiesPage(wxBookCtrlBase *notebook, Profile *profile,
                          wxFolderCreateDialog *dlg);
   ~wxFolderPropertiesPage() override;

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// The folder whose values the page shows (the parent when creating).
   void SetFolderPath(const wxString& fullName) { m_folderPath = fullName; }
   bool IsOk() const;
   void UpdateOnFolderNameChange();
   void SetFolderName(const wxString& name);
   bool IsCreating() const { return m_dlgCreate != nullptr; }

   ZFolderType GetCurrentFolderType() const;
   ZFolderType GetShownType() const { return m_type; }

   // the controls, for the dialogs and their tests
   wxRadioBox *GetTypeRadio() const { return m_radio; }
   wxChoice *GetSubtypeChoice() const { return m_subtype; }
   wxTextCtrl *GetUserCtrl() const { return m_login; }
   wxTextCtrl *GetPasswordCtrl() const { return m_password; }
   wxTextCtrl *GetServerCtrl() const { return m_server; }
   wxTextCtrl *GetMailboxCtrl() const { return m_mailbox; }
   wxTextCtrl *GetNewsgroupCtrl() const { return m_newsgroup; }
   wxTextCtrl *GetCommentCtrl() const { return m_comment; }
   wxTextCtrl *GetPathCtrl() const { return m_path; }
   wxChoice *GetSSLChoice() const { return m_ssl; }
   wxCheckBox *GetAcceptUnsignedCheck() const { return m_acceptUnsigned; }
   wxCheckBox *GetKeepAliveCheck() const { return m_keepAlive; }
   wxCheckBox *GetAnonymousCheck() const { return m_anonymous; }
   wxCheckBox *GetLocalCheck() const { return m_local; }
   wxCheckBox *GetHiddenCheck() const { return m_hidden; }
   wxCheckBox *GetCanOpenCheck() const { return m_canOpen; }
   wxCheckBox *GetHasChildrenCheck() const { return m_hasChildren; }

private:
   // the seven strings kept as shown at the last fill
   enum
   {
      Str_Login, Str_Password, Str_Server, Str_ServerPop, Str_ServerImap,
      Str_ServerNews, Str_Path, Str_Max
   };

   wxFolderBaseDialog *GetDialog() const;
   void SetDefaultValues();
   void DoUpdateUIForFolder();
   void FillSubtypeChoice(int radio);
   void ClearInvalidFields(int radio);
   int GetRadioIndexForFolderType(ZFolderType type, int *subtype) const;
   void SetPathText(wxTextCtrl *text, const wxString& value);
   /// Writes the string when it differs from the value shown at first.
   void WriteIfChanged(int index, const wxString& value);
   bool WriteIfChanged(const char *key, long value, long initial);

   void OnEvent(wxCommandEvent& event);
   void OnCheckBox(wxCommandEvent& event);
   void OnChoice(wxCommandEvent& event);
   void OnText(wxCommandEvent& event);
   void ChangeOfType();

   Profile *m_profile;
   wxFolderCreateDialog *m_dlgCreate;
   wxString m_folderPath;
   ZFolderType m_type = ZF_ILLEGAL;
   int m_pathEditState = 0;
   bool m_inTransfer = false;

   wxString m_initial[Str_Max];
   long m_initialSSL = 0, m_initialUnsigned = 0, m_initialFormat = 0;
   bool m_initialAnonymous = false, m_initialLocal = false, m_initialHidden = false,
        m_initialCanOpen = true, m_initialHasChildren = false;
   int m_initialIcon = -1;
   // the folder being edited was written to (it gets the changed flag)
   bool m_changedAccess = false;

   wxRadioBox *m_radio = nullptr;
   wxChoice *m_subtype = nullptr;
   wxTextCtrl *m_login = nullptr, *m_password = nullptr, *m_server = nullptr,
              *m_mailbox = nullptr, *m_newsgroup = nullptr, *m_comment = nullptr,
              *m_path = nullptr;
   wxFileOrDirBrowseButton *m_browsePath = nullptr;
   wxChoice *m_ssl = nullptr;
   wxCheckBox *m_acceptUnsigned = nullptr, *m_keepAlive = nullptr, *m_anonymous = nullptr,
              *m_local = nullptr, *m_hidden = nullptr, *m_canOpen = nullptr,
              *m_hasChildren = nullptr;
   wxFolderIconBrowseButtonInDialog *m_icon = nullptr;
};

/// Shows the dialog modally on the page (-1: the last one); the folder when it
/// ended with OK, with a reference for the caller, else null.
ZFolder *ShowFolderDialog(wxFolderBaseDialog *dlg, int page = -1);

/// A new folder below the parent (null: the root), through the wizard unless
/// the user chose the dialog; one reference for the caller, or null.
ZFolder *ShowFolderCreateDialog(wxWindow *parent, ZFolder *parentFolder);
/// True when the user accepted the folder's properties.
bool ShowFolderPropertiesDialog(ZFolder *folder, wxWindow *parent);
/// The folder of that full path: made at once below an IMAP parent, else
/// through the create dialog; one reference, or null.
ZFolder *CreateFolderByPath(wxWindow *parent, const wxString& fullPath);

/// The folder made by the wizard with one reference, or null; *useDialog tells
/// that the user asked for the dialog instead (now or for good).
ZFolder *RunCreateFolderWizard(bool *useDialog, ZFolder *parent, wxWindow *parentWindow);
/// Imports MH folders when the user asks for it; true when something was imported.
bool RunImportFoldersWizard(wxWindow *parent = nullptr);

#endif // GUI_FOLDERDIALOGS_H
