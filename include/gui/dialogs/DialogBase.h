// The base classes of every dialog: closing the splash window, remembered
// geometry, the standard buttons, and the settings dialogs that edit a profile
// with Apply, OK and Cancel over its suspended state.
#ifndef GUI_DIALOGBASE_H
#define GUI_DIALOGBASE_H

#include <wx/dialog.h>

class ConfigSource;
class Profile;
class wxBookCtrlBase;
class wxButton;
class wxChoice;
class wxFrame;
class wxPanel;
class wxStaticBox;
class ZProgressInfo;

/// Sends a message to the user's own address (queued when an outbox is used)
/// and tells what came of it; false, after the error box, when it failed. The
/// progress window, when given, is deleted as soon as sending has ended.
bool SendTestMessage(ZProgressInfo *progress = nullptr);

class wxZDialog : public wxDialog
{
public:
   wxZDialog(wxWindow *parent, wxWindowID id, const wxString& title,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = wxDEFAULT_DIALOG_STYLE, const wxString& name = "dialog");

   /// Closes the splash window first.
   int ShowModal() override;
   void EndModal(int retCode) override;
};

/// A dialog that keeps its position and size under "/Frames/<name>"; kept
/// unless it ended with Cancel.
class wxPDialog : public wxZDialog
{
public:
   wxPDialog(const wxString& configName, wxWindow *parent, const wxString& title,
             long style = wxDEFAULT_DIALOG_STYLE);
   ~wxPDialog() override;

   virtual bool WasGeometryRestored() const { return m_didRestoreSize; }

private:
   wxString m_configName;
   bool m_didRestoreSize = false;
};

class wxManuallyLaidOutDialog : public wxPDialog
{
public:
   wxManuallyLaidOutDialog(wxWindow *parent = nullptr, const wxString& title = wxString(),
                           const wxString& configName = wxString());

   virtual wxSize GetMinimalSize() const { return m_sizeMin; }
   virtual wxSize GetButtonSize() const { return wxSize(wBtn, hBtn); }
   virtual void OnHelp();
   /// Flag 1: no group box (null returned); flag 2: OK only. Help id -1: no Help.
   virtual wxStaticBox *CreateStdButtonsAndBox(const wxString& boxTitle, int flags = 0,
                                               int helpId = -1);
   virtual void SetDefaultSize(int width, int height, bool setAsMinimalSizeToo = true);

protected:
   int hBtn, wBtn;

private:
   void OnHelpButton(wxCommandEvent& event);

   wxSize m_sizeMin;
   int m_helpId = -1;

   wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxManuallyLaidOutDialog);
};

/// A dialog editing the settings of a profile.
class wxProfileSettingsEditDialog : public wxManuallyLaidOutDialog
{
public:
   wxProfileSettingsEditDialog(wxWindow *parent, const wxString& title,
                               const wxString& configName);

   void EndModal(int retCode) override;

   virtual bool HasChanges() const { return m_hasChanges; }
   virtual void SetDirty() { m_hasChanges = true; }
   /// The edited profile with a new reference, or null.
   virtual Profile *GetProfile() const = 0;
   virtual wxWindow *CreateControlsAbove(wxPanel *) { return nullptr; }
   virtual wxWindow *CreateMainControl(wxPanel *panel) = 0;
   virtual wxWindow *CreateControlsBelow(wxPanel *panel);

   void CreateAllControls(bool withApply = true);

protected:
   /// Makes a profile made after the controls (a new folder's) write into the
   /// source chosen in the dialog, until the dialog ends.
   void RememberProfile(Profile *profile);

   bool m_hasChanges = false;
   wxButton *m_btnHelp = nullptr, *m_btnOk = nullptr, *m_btnApply = nullptr;

private:
   void OnConfigSourceChange(wxCommandEvent& event);
   void SwitchSource(Profile *profile, ConfigSource *source);

   wxChoice *m_chcSources = nullptr;
   ConfigSource *m_configOld = nullptr;
   bool m_changedConfigSource = false;
};

/// A settings dialog with a notebook of pages.
class wxOptionsEditDialog : public wxProfileSettingsEditDialog
{
public:
   wxOptionsEditDialog(wxWindow *parent, const wxString& title,
                       const wxString& configName);
   ~wxOptionsEditDialog() override;

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;
   void OnHelp() override;
   void SetDirty() override;
   wxWindow *CreateMainControl(wxPanel *panel) override;

   virtual bool OnSettingsChange();
   virtual void SetDoTest();
   virtual void SetGiveRestartWarning() { m_giveRestartWarning = true; }
   virtual void EnableButtons(bool enable);
   virtual void ResetDirty();
   virtual void CreateNotebook(wxPanel *panel) = 0;

   void SelectPage(int index);
   bool IsDataTransferred() const { return m_bTransferred; }
   wxBookCtrlBase *GetNotebook() const { return m_notebook; }

protected:
   wxBookCtrlBase *m_notebook = nullptr;

private:
   bool DoApply();
   void SendOptionsChange();
   void OnOK(wxCommandEvent& event);
   void OnApply(wxCommandEvent& event);
   void OnCancel(wxCommandEvent& event);

   int m_lastBtn = 0;
   Profile *m_profileForButtons = nullptr;
   bool m_bTest = false;
   bool m_giveRestartWarning = false;
   bool m_bTransferred = false;

   wxDECLARE_ABSTRACT_CLASS(wxOptionsEditDialog);
};

/// Keeps one reference to a profile while it lives.
class ProfileHolder
{
public:
   explicit ProfileHolder(Profile *profile);
   ~ProfileHolder();
   Profile *GetProfile() const { return m_profile; }

private:
   Profile *m_profile;
};

/// The base of the small dialogs that option pages open.
class wxOptionsPageSubdialog : public wxManuallyLaidOutDialog, public ProfileHolder
{
public:
   wxOptionsPageSubdialog(Profile *profile, wxWindow *parent, const wxString& label,
                          const wxString& configName);

   virtual void OnChange(wxCommandEvent&) { }
};

#endif // GUI_DIALOGBASE_H
