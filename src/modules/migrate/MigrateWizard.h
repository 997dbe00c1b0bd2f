// The migration module's windows: the wizard that asks where to copy from and
// to, and the page that runs the copy.
#ifndef MIGRATE_MIGRATEWIZARD_H
#define MIGRATE_MIGRATEWIZARD_H

#include "modules/migrate/Migrate.h"

#include "gui/dialogs/EnhancedPanel.h"
#include "gui/dialogs/ZWizard.h"

class wxCheckBox;
class wxChoice;
class wxGauge;
class wxRadioButton;
class wxTextCtrl;
class wxTextBrowseButton;

/// The menu command of the module.
enum { WXMENU_MIGRATE = 10041 };

enum MigratePageId
{
   MigratePage_Source,
   MigratePage_CantAccess,
   MigratePage_NothingToDo,
   MigratePage_Dst,
   MigratePage_Confirm,
   MigratePage_Progress,
   MigratePage_Max
};

/// Button flags of MigrateWizard::EnableButtons().
enum
{
   MigrateButton_Back = 2,
   MigrateButton_Next = 4,
   MigrateButton_Cancel = 8
};

class MigrateWizardProgressPage;

class MigrateWizard : public ZWizard
{
public:
   explicit MigrateWizard(wxWindow *parent);

   MigrationSettings& Data() { return m_settings; }

   bool HasNextPage(wxWizardPage *page) override;
   bool HasPrevPage(wxWizardPage *page) override;

   /// The page after the Source page, as the last listing chose it.
   int GetSourceNextId() const { return m_sourceNext; }

   /// Enables or disables the wizard's own Back, Next and Cancel buttons.
   void EnableButtons(int flags, bool enable);

   /// How often the source was listed (tests).
   int GetListingCount() const { return m_listings; }

   /// The page running the copy, while it runs.
   void SetRunning(MigrateWizardProgressPage *page) { m_running = page; }

protected:
   ZWizardPage *CreatePage(int id) override;

private:
   void OnBeforePageChanged(wxWizardEvent& event);
   void OnClose(wxCloseEvent& event);

   MigrationSettings m_settings;
   int m_sourceNext = MigratePage_Dst;
   int m_listings = 0;
   MigrateWizardProgressPage *m_running = nullptr;
};

class MigrateWizardPage : public ZWizardPage
{
public:
   MigrateWizardPage(MigrateWizard *wizard, int id);

   int GetNextPageId() const override;
   int GetPreviousPageId() const override;

   MigrationSettings& Data() const { return m_wizard->Data(); }
   MigrateWizard *GetMigrateWizard() const { return m_wizard; }
   void EnableButtons(int flags, bool enable) { m_wizard->EnableButtons(flags, enable); }

private:
   MigrateWizard *m_wizard;
};

/// The server, root, login, password and SSL of one side.
class IMAPServerPanel : public wxEnhancedPanel
{
public:
   IMAPServerPanel(wxWindow *parent, ImapServerParams *data);
   ~IMAPServerPanel() override;

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// Whether the last transfer from the window changed the settings.
   bool IsModified() const { return m_modified; }
   void ClearModified() { m_modified = false; }

   /// Next is enabled exactly when the server entry is not empty.
   void UpdateForwardBtnUI();

private:
   void OnText(wxCommandEvent& event);

   ImapServerParams *m_imapData;
   wxTextCtrl *m_server = nullptr, *m_root = nullptr, *m_login = nullptr,
              *m_password = nullptr;
   wxCheckBox *m_ssl = nullptr;
   wxTextBrowseButton *m_browse = nullptr;
   ZFolder *m_folder = nullptr;
   bool m_modified = false;
   bool m_filling = false;
};

/// The directory and format of local files.
class LocalPanel : public wxEnhancedPanel
{
public:
   LocalPanel(wxWindow *parent, LocalStoreParams *data);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

private:
   LocalStoreParams *m_data;
   wxTextCtrl *m_directory = nullptr;
   wxChoice *m_format = nullptr;
};

class MigrateWizardProgressPage : public MigrateWizardPage, public MigrationProgress
{
public:
   explicit MigrateWizardProgressPage(MigrateWizard *wizard);

   bool UpdateFolderProgress(int current, int count, const wxString& fullName) override;
   bool UpdateMessageProgress(int current, int count) override;

   /// Asks whether to abort, and stops at the next message or folder on Yes.
   void OnAbort();
   bool IsRunning() const { return m_started && !m_done; }
   bool IsDone() const { return m_done; }

private:
   void OnShow(wxShowEvent& event);
   void OnStart(wxCommandEvent& event);
   void DoMigration();
   void ShowStatus(const wxString& text);
   void SetButtonsEnabled(bool enable);

   bool m_keepGoing = true;
   bool m_started = false;
   bool m_done = false;
   wxStaticText *m_folderLabel, *m_messageLabel, *m_status;
   wxGauge *m_folderGauge, *m_messageGauge;
   wxButton *m_abort;
};

/// Gives the built-in "Migrate" entry its code.
void ZM_RegisterMigrate();

#endif // MIGRATE_MIGRATEWIZARD_H
