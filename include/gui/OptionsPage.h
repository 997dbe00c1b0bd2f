// One page of an options notebook: a control per field of a contiguous range of
// the option field tables, filled from a profile, kept enabled by the enabling
// rule, and written back for the fields the user changed only.
#ifndef GUI_OPTIONSPAGE_H
#define GUI_OPTIONSPAGE_H

#include "gui/EnhancedPanel.h"
#include "gui/OptionsFields.h"

#include <cstdint>
#include <vector>

class Profile;
class wxBookCtrlBase;
class wxListBox;
class wxOptionsEditDialog;

class wxOptionsPage : public ZBookCtrlPageBase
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

protected:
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
   /// Whether field n is left out in the dialog the page lies in.
   bool IsLeftOut(int n, bool inGlobalFamily, bool inIdentity) const;
   void EnableField(int n, bool enable);
   int FindControl(wxWindow *win) const;

   wxDECLARE_EVENT_TABLE();
};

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
};

class wxOptionsPageNetwork : public wxOptionsPageStandard
{
public:
   wxOptionsPageNetwork(wxBookCtrlBase *notebook, Profile *profile);
   /// Over the caller's arrays (the identity options dialog).
   wxOptionsPageNetwork(wxBookCtrlBase *notebook, const wxString& title, Profile *profile,
                 const OptionField *fields, const ConfigValueDefault *defaults,
                 size_t count, int offset, int helpId, int image);
};

class wxOptionsPageNewMail : public wxOptionsPageStandard
{
public:
   wxOptionsPageNewMail(wxBookCtrlBase *notebook, Profile *profile);
};

class wxOptionsPageCompose : public wxOptionsPageStandard
{
public:
   wxOptionsPageCompose(wxBookCtrlBase *notebook, Profile *profile);
   /// Over the caller's arrays (the identity options dialog).
   wxOptionsPageCompose(wxBookCtrlBase *notebook, const wxString& title, Profile *profile,
                 const OptionField *fields, const ConfigValueDefault *defaults,
                 size_t count, int offset, int helpId, int image);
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
   // the main folder's name put into the list at loading
   wxString m_mainFolderShown;
   bool m_mainFolderInserted = false;
};

class wxOptionsPageMessageView : public wxOptionsPageStandard
{
public:
   wxOptionsPageMessageView(wxBookCtrlBase *notebook, Profile *profile);
};

class wxOptionsPageFolderView : public wxOptionsPageStandard
{
public:
   wxOptionsPageFolderView(wxBookCtrlBase *notebook, Profile *profile);
};

class wxOptionsPageFolderTree : public wxOptionsPageStandard
{
public:
   wxOptionsPageFolderTree(wxBookCtrlBase *notebook, Profile *profile);
};

class wxOptionsPageAdb : public wxOptionsPageStandard
{
public:
   wxOptionsPageAdb(wxBookCtrlBase *notebook, Profile *profile);
};

class wxOptionsPageHelpers : public wxOptionsPageStandard
{
public:
   wxOptionsPageHelpers(wxBookCtrlBase *notebook, Profile *profile);
};

class wxOptionsPageSync : public wxOptionsPageStandard
{
public:
   wxOptionsPageSync(wxBookCtrlBase *notebook, Profile *profile);
};

class wxOptionsPagePython : public wxOptionsPageStandard
{
public:
   wxOptionsPagePython(wxBookCtrlBase *notebook, Profile *profile);
};

class wxOptionsPageOthers : public wxOptionsPageStandard
{
public:
   wxOptionsPageOthers(wxBookCtrlBase *notebook, Profile *profile);
};

#endif // GUI_OPTIONSPAGE_H
