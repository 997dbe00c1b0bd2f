// One page of an options notebook: a control per field of a contiguous range of
// the option field tables, filled from a profile, kept enabled by the enabling
// rule, and written back for the fields the user changed only.
#ifndef GUI_OPTIONSPAGE_H
#define GUI_OPTIONSPAGE_H

#include "ZEvent.h"
#include "gui/dialogs/EnhancedPanel.h"
#include "gui/options/OptionsFields.h"

#include <wx/arrstr.h>

#include <cstdint>
#include <vector>

class Profile;
class wxBookCtrlBase;
class wxListBox;
class wxOptionsEditDialog;
class ZFolder;

class wxOptionsPage : public ZBookCtrlPageBase, public ZEventReceiver
{
public:
   /// A Field_List field with Add, Modify and Delete buttons: what its input
   /// boxes ask and where the last entry is remembered.
   struct LboxData
   {
      LboxData(int field, const wxString& caption, const wxString& prompt,
               const char *remember)
         : m_idField(field), m_caption(caption), m_prompt(prompt), m_remember(remember) { }

      int m_idField;
      wxString m_caption, m_prompt;
      const char *m_remember;
      LboxData *m_next = nullptr;
   };

   /// A page over the fields first .. end - 1 of the tables, element j of which
   /// is field offset + j; adds itself to the notebook (not selected).
   wxOptionsPage(wxBookCtrlBase *notebook, const wxString& title, Profile *profile,
                 int first, int end, const OptionField *fields,
                 const ConfigValueDefault *defaults, int offset, int helpId, int image);
   ~wxOptionsPage() override;

   /// Builds the controls the first time the page is shown.
   bool Show(bool show = true) override;
   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   virtual bool DoTransferOptionsToWindow();
   virtual bool DoTransferOptionsFromWindow();
   virtual bool OnListBoxAdd(wxListBox *lbox, LboxData *data);
   virtual bool OnListBoxModify(wxListBox *lbox, LboxData *data);
   virtual bool OnListBoxDelete(wxListBox *lbox, LboxData *data);

   void CreateControls();
   void UpdateUI();

   bool HasControls() const { return !m_aControls.empty(); }
   int GetFirst() const { return m_nFirst; }
   int GetEnd() const { return m_nLast; }
   int GetHelpId() const { return m_helpId; }
   /// The profile the page edits (no new reference).
   Profile *GetProfile() const { return m_Profile; }

   /// The control of field n; null when it has none or n is outside the page.
   wxWindow *GetControl(int n) const;
   wxString GetControlText(int n) const;
   bool IsFieldControl(wxWindow *win, int n) const { return win && win == GetControl(n); }
   int GetFieldType(int n) const { return GetOptionFieldType(Field(n).flags); }
   std::uint32_t GetFieldFlags(int n) const { return GetOptionFieldFlags(Field(n).flags); }
   const OptionField& Field(int n) const { return m_aFields[n - m_offset]; }
   const ConfigValueDefault& Default(int n) const { return m_aDefaults[n - m_offset]; }
   bool IsDirty(int n) const;
   void ClearDirty(int n);

   wxOptionsEditDialog *GetOptionsDialog() const;
   /// The folder whose profile the page edits, empty for the global one.
   wxString GetFolderName() const;

   /// Records a change of one of the page's controls; false when the control is
   /// none of them or the page is in no options dialog.
   bool OnChange(wxWindow *control);

   /// Sees the dialog's Cancel after an Apply, once its profile is back.
   bool OnZEvent(ZEventData& event) override;

protected:
   /// The options dialog was cancelled after an Apply: what the page did
   /// outside its profile is put back as the restored values say.
   virtual void UndoAppliedEffects() { }
   /// Marks the page's options dialog changed, when there is one.
   void MarkDialogChanged();

   /// Appends a record to the chain (done by the derived page's constructor).
   void AddListBoxData(LboxData *data);

   void OnControlChange(wxCommandEvent& event);
   void OnTextChange(wxCommandEvent& event);
   void OnButton(wxCommandEvent& event);
   void OnUpdateUIListboxBtns(wxUpdateUIEvent& event);
   bool GetListboxFromButtonEvent(const wxEvent& event, wxListBox **lbox, LboxData **data);

   int m_nFirst, m_nLast;
   const OptionField *m_aFields;
   const ConfigValueDefault *m_aDefaults;
   int m_offset;
   Profile *m_Profile;
   LboxData *m_lboxData = nullptr;
   int m_helpId;
   std::vector<wxWindow *> m_aControls;
   std::vector<wxWindow *> m_aRestartControls;
   std::vector<wxWindow *> m_aTestControls;
   std::vector<bool> m_aDirtyFlags;

private:
   ZEventManager::Handle m_regOptionsChange = nullptr;

   /// Whether field n is left out in the dialog the page lies in.
   bool IsLeftOut(int n, bool inGlobalFamily, bool inIdentity) const;
   void EnableField(int n, bool enable);
   int FindControl(wxWindow *win) const;

   wxDECLARE_EVENT_TABLE();
};

/// Every options page of the book enables its fields as their values say.
void UpdateOptionPagesUI(wxBookCtrlBase *book);

/// A page over the global tables.
class wxOptionsPageStandard : public wxOptionsPage
{
public:
   /// Fields first + 1 .. last; the image is the notebook's page count.
   wxOptionsPageStandard(wxBookCtrlBase *notebook, const wxString& title, Profile *profile,
                         int first, int last, int helpId);
   wxOptionsPageStandard(wxBookCtrlBase *notebook, const wxString& title, Profile *profile,
                         const OptionField *fields, const ConfigValueDefault *defaults,
                         size_t count, int offset, int helpId, int image);
};

/// A page over the caller's arrays (modules' pages, custom dialogs).
class wxOptionsPageDynamic : public wxOptionsPage
{
public:
   wxOptionsPageDynamic(wxBookCtrlBase *notebook, const wxString& title, Profile *profile,
                        const OptionField *fields, const ConfigValueDefault *defaults,
                        size_t count, int offset, int helpId, int image);
};


// the fourteen pages of the program options, in notebook order

class wxOptionsPageIdent : public wxOptionsPageStandard
{
public:
   wxOptionsPageIdent(wxBookCtrlBase *notebook, Profile *profile);

private:
   void OnButton(wxCommandEvent& event);
};

class wxOptionsPageNetwork : public wxOptionsPageStandard
{
public:
   wxOptionsPageNetwork(wxBookCtrlBase *notebook, Profile *profile);
   /// Over the caller's arrays (the identity options dialog).
   wxOptionsPageNetwork(wxBookCtrlBase *notebook, const wxString& title, Profile *profile,
                 const OptionField *fields, const ConfigValueDefault *defaults,
                 size_t count, int offset, int helpId, int image);

   bool DoTransferOptionsToWindow() override;

private:
   void FillConnectionList();
   void OnDialUpCheck(wxCommandEvent& event);

   bool m_boundDialUp = false;
};

/// The names of this machine's dial-up connections (none on this platform).
wxArrayString GetDialUpConnectionNames();

class wxOptionsPageNewMail : public wxOptionsPageStandard
{
public:
   wxOptionsPageNewMail(wxBookCtrlBase *notebook, Profile *profile);
   ~wxOptionsPageNewMail() override;

   bool DoTransferOptionsToWindow() override;
   bool DoTransferOptionsFromWindow() override;

protected:
   void UndoAppliedEffects() override;

private:
   /// Holds the folder of the page's profile; false when there is none.
   bool GetFolderFromProfile();
   void OnButton(wxCommandEvent& event);

   ZFolder *m_folder = nullptr;
   bool m_collectLoaded = false;
   bool m_monitorLoaded = false;
   long m_pollDelayLoaded = -1;
   // what an Apply did, for a later Cancel: -1 nothing, else the state set
   int m_collectApplied = -1;
   int m_monitorApplied = -1;
   bool m_timerRestarted = false;
};

class wxOptionsPageCompose : public wxOptionsPageStandard
{
public:
   wxOptionsPageCompose(wxBookCtrlBase *notebook, Profile *profile);
   /// Over the caller's arrays (the identity options dialog).
   wxOptionsPageCompose(wxBookCtrlBase *notebook, const wxString& title, Profile *profile,
                 const OptionField *fields, const ConfigValueDefault *defaults,
                 size_t count, int offset, int helpId, int image);

private:
   void OnButton(wxCommandEvent& event);
};

class wxOptionsPageReply : public wxOptionsPageStandard
{
public:
   wxOptionsPageReply(wxBookCtrlBase *notebook, Profile *profile);
};

/// Shows the main frame's folder among the folders opened at start-up, and
/// stores the list without it.
class wxOptionsPageFolders : public wxOptionsPageStandard
{
public:
   wxOptionsPageFolders(wxBookCtrlBase *notebook, Profile *profile);

   bool DoTransferOptionsToWindow() override;
   bool DoTransferOptionsFromWindow() override;

private:
   /// Add of the start-up list: a folder picked from the tree.
   void OnAddFolder(wxCommandEvent& event);

   // the main folder's name put into the list at loading
   wxString m_mainFolderShown;
   bool m_mainFolderInserted = false;
};

class wxOptionsPageMessageView : public wxOptionsPageStandard
{
public:
   wxOptionsPageMessageView(wxBookCtrlBase *notebook, Profile *profile);

   bool DoTransferOptionsToWindow() override;
   bool DoTransferOptionsFromWindow() override;

private:
   void OnButton(wxCommandEvent& event);

   wxArrayString m_nameViewers;
   int m_currentViewer = -1;
};

/// "&Go to this message" stands for "AutoShowFirstUnread" and
/// "AutoShowFirstMessage".
class wxOptionsPageFolderView : public wxOptionsPageStandard
{
public:
   wxOptionsPageFolderView(wxBookCtrlBase *notebook, Profile *profile);

   bool DoTransferOptionsToWindow() override;
   bool DoTransferOptionsFromWindow() override;

private:
   void OnButton(wxCommandEvent& event);
};

/// "Is &home folder" says whether the global "FTreeHome" names this folder.
class wxOptionsPageFolderTree : public wxOptionsPageStandard
{
public:
   wxOptionsPageFolderTree(wxBookCtrlBase *notebook, Profile *profile);

   bool DoTransferOptionsToWindow() override;
   bool DoTransferOptionsFromWindow() override;

protected:
   void UndoAppliedEffects() override;

private:
   bool m_wasHomeFolder = false;
   // "FTreeHome" as found at loading, for a later Cancel
   bool m_homeApplied = false;
   bool m_hadHome = false;
   wxString m_homeLoaded;
};

/// Shows the return address among the own addresses while none is stored.
class wxOptionsPageAdb : public wxOptionsPageStandard
{
public:
   wxOptionsPageAdb(wxBookCtrlBase *notebook, Profile *profile);

   bool DoTransferOptionsToWindow() override;
   bool DoTransferOptionsFromWindow() override;
};

class wxOptionsPageHelpers : public wxOptionsPageStandard
{
public:
   wxOptionsPageHelpers(wxBookCtrlBase *notebook, Profile *profile);
};

/// Stores and retrieves the remote settings on demand, and keeps "&Config
/// file" in step with the registry's "/Profiles/UseConfigFile".
class wxOptionsPageSync : public wxOptionsPageStandard
{
public:
   wxOptionsPageSync(wxBookCtrlBase *notebook, Profile *profile);

   bool DoTransferOptionsToWindow() override;
   bool DoTransferOptionsFromWindow() override;

private:
   void OnButton(wxCommandEvent& event);

   long m_syncRemoteLoaded = 0;
   // the configuration file named at loading (empty: the registry)
   wxString m_configFileLoaded;
};

class wxOptionsPagePython : public wxOptionsPageStandard
{
public:
   wxOptionsPagePython(wxBookCtrlBase *notebook, Profile *profile);

   bool DoTransferOptionsFromWindow() override;

protected:
   void UndoAppliedEffects() override;

private:
   // the interpreter's state an Apply left: -1 untouched
   int m_pythonApplied = -1;
};

/// Timers, the log window and file, and the exit question's box.
class wxOptionsPageOthers : public wxOptionsPageStandard
{
public:
   wxOptionsPageOthers(wxBookCtrlBase *notebook, Profile *profile);

   bool DoTransferOptionsToWindow() override;
   bool DoTransferOptionsFromWindow() override;

protected:
   void UndoAppliedEffects() override;

private:
   void OnButton(wxCommandEvent& event);

   long m_autoSaveDelayLoaded = -1;
   long m_autoAwayLoaded = -1;
   // for a later Cancel: the exit box's stored answer at loading, and what
   // an Apply changed
   int m_confirmExitBoxLoaded = 0;
   bool m_applied = false;
   bool m_logFileSwitched = false;
};

/// What the pages call beyond the options; tests put recorders in.
struct OptionsPageServices
{
   bool (*initPython)();
   void (*freePython)();
   bool (*saveRemote)(bool confirm);
   bool (*retrieveRemote)(bool confirm);
};
OptionsPageServices& GetOptionsPageServices();

#endif // GUI_OPTIONSPAGE_H
