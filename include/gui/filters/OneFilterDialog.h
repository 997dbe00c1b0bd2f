// The dialog of one filter rule: up to 16 condition rows and an action row
// over the program text they make, which the user may type instead.
#ifndef GUI_ONEFILTERDIALOG_H
#define GUI_ONEFILTERDIALOG_H

#include "ZFilter.h"
#include "gui/dialogs/DialogBase.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <vector>

class OneCritControl;
class wxCheckBox;
class wxChoice;
class wxColorBrowseButton;
class wxFolderBrowseButton;
class wxScrolledWindow;
class wxStaticText;
class wxTextCtrl;

class wxPanel;
class wxStaticBox;

/// A panel filling the dialog's box, for controls laid out by a sizer.
wxPanel *CreatePanelInBox(wxWindow *dialog, wxStaticBox *box);

/// The most condition rows a rule shows.
const size_t MaxCritControls = 16;

/// The details button of a row: edits the parameters of its spam test.
class CritDetailsButton : public wxButton
{
public:
   CritDetailsButton(wxWindow *parent, OneCritControl *row);

private:
   OneCritControl *m_row;
};

/// One condition row; its controls are children of the canvas and go with it.
class OneCritControl
{
public:
   /// previous: the row above, null for the first row.
   OneCritControl(wxWindow *canvas, OneCritControl *previous);
   ~OneCritControl();

   /// -1 for the first row, else 0 "or" or 1 "and".
   int GetLogical() const;
   bool IsInverted() const;
   int GetTest() const;
   /// ORC_W_Illegal for a test without a target.
   int GetTarget() const;
   wxString GetArgument() const;
   /// The header name of "in header".
   wxString GetTargetArgument() const;

   void SetValues(const ZFDialogSettings& settings, size_t n);
   void UpdateUI();
   /// Edits the spam parameters; the program follows a change.
   void ShowDetails();
   void Disable();

   wxSizer *GetSizer() const { return m_sizer; }

   // the controls, as a person sees them
   wxChoice *GetLogicalChoice() const { return m_logical; }
   wxCheckBox *GetNotCheck() const { return m_not; }
   wxChoice *GetTestChoice() const { return m_test; }
   wxTextCtrl *GetArgumentField() const { return m_argument; }
   wxChoice *GetTargetChoice() const { return m_target; }
   wxStaticText *GetUnitLabel() const { return m_unit; }
   wxChoice *GetFlagChoice() const { return m_flags; }
   wxButton *GetDetailsButton() const { return m_details; }
   wxTextCtrl *GetHeaderField() const { return m_header; }
   const wxString& GetSpamParams() const { return m_spamParams; }

private:
   /// Every control the row has.
   std::vector<wxWindow *> Windows() const;

   wxWindow *m_canvas;
   wxBoxSizer *m_sizer;
   wxChoice *m_logical = nullptr;
   wxCheckBox *m_not;
   wxChoice *m_test;
   wxTextCtrl *m_argument;
   wxChoice *m_flags;
   CritDetailsButton *m_details = nullptr;
   wxStaticText *m_unit;
   wxSizerItem *m_stretch;
   wxChoice *m_target;
   wxTextCtrl *m_header;
   wxString m_spamParams;

   OneCritControl(const OneCritControl&) = delete;
   OneCritControl& operator=(const OneCritControl&) = delete;
};

/// The action row; its controls are children of the parent and go with it.
class OneActionControl
{
public:
   explicit OneActionControl(wxWindow *parent);

   int GetAction() const;
   wxString GetArgument() const;
   void SetValues(const ZFDialogSettings& settings);
   void UpdateUI();
   void Hide();
   void Disable();
   /// For an action filing into a folder that isn't configured: asks whether
   /// to create it; false when the user cancelled or creating failed.
   bool CheckTargetFolder();
   /// The row's sizer, with the margins left and right of it.
   wxSizer *GetSizer() const { return m_sizer; }

   wxChoice *GetActionChoice() const { return m_action; }
   wxTextCtrl *GetArgumentField() const { return m_argument; }
   wxChoice *GetFlagChoice() const { return m_flags; }
   wxFolderBrowseButton *GetFolderButton() const { return m_btnFolder; }
   wxColorBrowseButton *GetColourButton() const { return m_btnColour; }

private:
   wxWindow *m_parent;
   wxBoxSizer *m_sizer;
   wxChoice *m_action;
   wxTextCtrl *m_argument;
   wxChoice *m_flags;
   wxFolderBrowseButton *m_btnFolder;
   wxColorBrowseButton *m_btnColour;

   OneActionControl(const OneActionControl&) = delete;
   OneActionControl& operator=(const OneActionControl&) = delete;
};

class wxOneFilterDialog : public wxManuallyLaidOutDialog
{
public:
   /// Edits the desc in place.
   wxOneFilterDialog(ZFilterDesc *desc, wxWindow *parent);
   ~wxOneFilterDialog() override;

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// Follows a change of the rows: the program field shows what they make.
   void UpdateProgram();
   void DoUpdateUI();
   /// Whether the edited rule differs from the one the dialog opened with.
   bool HasChanges() const { return *m_desc != m_descInitial; }

   bool IsSimple() const { return m_simple; }
   size_t GetRowCount() const { return m_rows.size(); }
   OneCritControl *GetRow(size_t n) const { return m_rows[n]; }
   OneActionControl *GetActionRow() const { return m_action; }
   wxTextCtrl *GetNameField() const { return m_name; }
   wxTextCtrl *GetProgramField() const { return m_program; }
   wxButton *GetMoreButton() const { return m_btnMore; }
   wxButton *GetFewerButton() const { return m_btnFewer; }
   /// The label of a rule the rows can't show, null for others.
   wxStaticText *GetProgramOnlyLabel() const { return m_programOnly; }

private:
   void AddOneControl();
   void RemoveOneControl();
   void LayoutControls();
   /// The rule the controls show, with the name field's name.
   void ReadControls(ZFilterDesc *desc) const;

   void OnText(wxCommandEvent& event);
   void OnChange(wxCommandEvent& event);
   void OnMore(wxCommandEvent& event);
   void OnFewer(wxCommandEvent& event);

   ZFilterDesc *m_desc;
   ZFilterDesc m_descInitial;
   bool m_simple = true;
   bool m_updatingProgram = true;
   // a simple rule the rows can't show stays as stored until its program is typed
   bool m_keepStored = false;
   bool m_transferred = false;

   wxTextCtrl *m_name;
   wxTextCtrl *m_program;
   wxScrolledWindow *m_canvas;
   wxBoxSizer *m_rowsSizer;
   wxStaticText *m_labelIf;
   wxStaticText *m_labelThen;
   wxButton *m_btnMore;
   wxButton *m_btnFewer;
   wxStaticText *m_programOnly = nullptr;
   std::vector<OneCritControl *> m_rows;
   OneActionControl *m_action;

   wxDECLARE_ABSTRACT_CLASS(wxOneFilterDialog);
};

#endif // GUI_ONEFILTERDIALOG_H
