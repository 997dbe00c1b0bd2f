// The quick filter: a rule made from the sender, subject and recipients of one
// message, put first in the rule list of its folder.
#include "gui/filters/FilterDialogs.h"
#include "gui/filters/OneFilterDialog.h"

#include "Profile.h"
#include "ZFilter.h"
#include "ZFolder.h"
#include "gui/frame/wxZFrame.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{

// the conditions, in the order shown and joined into the name
struct QuickCondition
{
   // The label has an "&" for the keyboard shortcut, while namePart is a plain word for the name
   // of the rule. wxTRANSLATE() just marks the strings; wxGetTranslation() looks them up when they
   // are used.
   const char *label;
   int target;
   const char *namePart;
};

const QuickCondition gs_conditions[] =
{
   { wxTRANSLATE("the message was sent &from"), ORC_W_From, wxTRANSLATE("from") },
   { wxTRANSLATE("the message &subject contains"), ORC_W_Subject, wxTRANSLATE("subject") },
   // any recipient, not only "To"
   { wxTRANSLATE("the message was sent &to"), ORC_W_Recipients, wxTRANSLATE("to") },
};
// This must equal the number of entries above. The positions are used as plain numbers too: the
// constructor stores the sender, subject and recipients at 0, 1 and 2, and OnCheck() reads the
// fields 0 and 2, so a new order has to be followed there.
const int ConditionCount = 3;

} // anonymous namespace

// Nothing is stored while the dialog is open. TransferDataFromWindow() builds the rule from the
// controls, saves it and enters it in the folder, to which the dialog holds a reference for its
// whole life.
class wxQuickFilterDialog : public wxProfileSettingsEditDialog
{
public:
   wxQuickFilterDialog(ZFolder *folder, const wxString& from, const wxString& subject,
                       const wxString& to, wxWindow *parent);
   ~wxQuickFilterDialog() override;

   Profile *GetProfile() const override { return m_folder->GetProfile(); }
   wxWindow *CreateMainControl(wxPanel *panel) override;

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

private:
   /// Adds the test of a checked condition with a text; false for others.
   bool AddTest(ZFDialogSettings **settings, wxString *name, int n) const;
   void UpdateState();

   void OnText(wxCommandEvent& event);
   void OnChoice(wxCommandEvent& event);
   void OnCheck(wxCommandEvent& event);

   ZFolder *m_folder;
   wxString m_texts[ConditionCount];
   wxCheckBox *m_checks[ConditionCount] = { };
   wxTextCtrl *m_fields[ConditionCount] = { };
   OneActionControl *m_action = nullptr;
   wxStaticText *m_labelExtra = nullptr;
   wxWindow *m_main = nullptr;
   wxCheckBox *m_checkRecipient = nullptr, *m_checkReturn = nullptr;
   wxTextCtrl *m_recipient = nullptr, *m_return = nullptr;
   bool m_creating = true;
   bool m_focusSet = false;
};

wxQuickFilterDialog::wxQuickFilterDialog(ZFolder *folder, const wxString& from,
                                         const wxString& subject, const wxString& to,
                                         wxWindow *parent)
   : wxProfileSettingsEditDialog(parent, _("Create quick filter"), "QuickFilter"),
     m_folder(folder)
{
   // The folder and the texts must be set before CreateAllControls(), as CreateMainControl() fills
   // the fields from m_texts.
   m_folder->IncRef();
   m_texts[0] = from;
   m_texts[1] = subject;
   m_texts[2] = to;

   CreateAllControls(false);
   m_creating = false;

   Bind(wxEVT_TEXT, &wxQuickFilterDialog::OnText, this);
   Bind(wxEVT_CHOICE, &wxQuickFilterDialog::OnChoice, this);
   Bind(wxEVT_CHECKBOX, &wxQuickFilterDialog::OnCheck, this);

   // No event has reached the handlers yet, so the first state of the controls is set by hand.
   m_action->UpdateUI();
   UpdateState();
   // as tall as its controls need: the buttons' row below them and nothing
   // empty in between (the settings dialogs' taller least size goes first)
   const wxSize best = m_main->GetBestSize();
   SetSizeHints(wxDefaultSize);
   // With wBtn 80, hBtn 25 and controls needing 400 by 300, the width is the larger of 640 and 410
   // and the height the smaller of 400 and 355, which gives 640 by 355.
   const wxSize fitted(std::max(8 * wBtn, best.x + 10), std::min(16 * hBtn, best.y + hBtn + 30));
   const wxSize window = ClientToWindowSize(fitted);
   int x, y, w, h;
   // The four numbers are read just when RestorePosition() has succeeded. A remembered size below
   // what the controls need is raised to it, a larger one is kept.
   if ( WasGeometryRestored() && wxZFrame::RestorePosition("QuickFilter", &x, &y, &w, &h) )
      SetSize(x, y, std::max(w, window.x), std::max(h, window.y));
   else
      SetSize(window);
   SetDefaultSize(fitted.x, fitted.y);
}

bool wxQuickFilterDialog::TransferDataToWindow()
{
   // once shown: showing gives the focus to the first control that takes it
   if ( !m_focusSet )
   {
      m_focusSet = true;
      CallAfter([this] { m_checks[0]->SetFocus(); });
   }
   return wxProfileSettingsEditDialog::TransferDataToWindow();
}

wxQuickFilterDialog::~wxQuickFilterDialog()
{
   delete m_action;
   m_folder->DecRef();
}

wxWindow *wxQuickFilterDialog::CreateMainControl(wxPanel *parent)
{
   auto *panel = new wxPanel(parent, wxID_ANY);
   auto *box = new wxStaticBoxSizer(wxVERTICAL, panel, _("Apply this filter"));
   wxWindow *inner = box->GetStaticBox();

   box->Add(new wxStaticText(inner, wxID_ANY,
                             _("Only if all of the below conditions are true:")),
            0, wxALL, 5);

   auto *conditions = new wxFlexGridSizer(2, 5, 10);
   conditions->AddGrowableCol(1);
   for ( int n = 0; n < ConditionCount; n++ )
   {
      m_checks[n] = new wxCheckBox(inner, wxID_ANY, wxGetTranslation(gs_conditions[n].label));
      // The text of the message is offered at once, but the box beside it starts unchecked, so
      // [Ok] stays disabled until the user picks a condition or edits a field.
      m_fields[n] = new wxTextCtrl(inner, wxID_ANY, m_texts[n]);
      conditions->Add(m_checks[n], 0, wxALIGN_CENTER_VERTICAL);
      conditions->Add(m_fields[n], 1, wxEXPAND);
   }
   box->Add(conditions, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

   box->Add(new wxStaticText(inner, wxID_ANY, _("&And if they are, then:")), 0, wxALL, 5);
   m_action = new OneActionControl(inner);
   auto *actionRow = new wxBoxSizer(wxHORIZONTAL);
   actionRow->AddSpacer(10);
   actionRow->Add(m_action->GetSizer(), 1, wxEXPAND);
   actionRow->AddSpacer(15);
   box->Add(actionRow, 0, wxEXPAND | wxBOTTOM, 5);

   m_labelExtra = new wxStaticText(inner, wxID_ANY,
                                   _("Additionally, configure the folder chosen above to:"));
   box->Add(m_labelExtra, 0, wxALL, 5);
   auto *extras = new wxFlexGridSizer(2, 5, 10);
   extras->AddGrowableCol(1);
   m_checkRecipient = new wxCheckBox(inner, wxID_ANY,
                                     _("use the following recipient by default:"));
   m_recipient = new wxTextCtrl(inner, wxID_ANY);
   m_checkReturn = new wxCheckBox(inner, wxID_ANY, _("use the following return address:"));
   m_return = new wxTextCtrl(inner, wxID_ANY);
   extras->Add(m_checkRecipient, 0, wxALIGN_CENTER_VERTICAL);
   extras->Add(m_recipient, 1, wxEXPAND);
   extras->Add(m_checkReturn, 0, wxALIGN_CENTER_VERTICAL);
   extras->Add(m_return, 1, wxEXPAND);
   box->Add(extras, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

   panel->SetSizer(box);
   m_main = panel;
   return panel;
}

void wxQuickFilterDialog::UpdateState()
{
   // A condition counts if it is checked and has a text, exactly as in AddTest(). The two must
   // agree: [Ok] enabled with no usable condition would run into the check for null settings in
   // TransferDataFromWindow().
   bool any = false;
   for ( int n = 0; n < ConditionCount; n++ )
      any = any || (m_checks[n]->GetValue() && !m_fields[n]->GetValue().empty());
   if ( m_btnOk )
      m_btnOk->Enable(any);

   // The extra settings belong to the folder named by the action, so they make sense just for
   // actions that use one. TransferDataFromWindow() applies the same test before writing them.
   const bool folder = FilterActionUsesFolder(m_action->GetAction());
   m_labelExtra->Enable(folder);
   m_checkRecipient->Enable(folder);
   m_checkReturn->Enable(folder);
   m_recipient->Enable(folder && m_checkRecipient->GetValue());
   m_return->Enable(folder && m_checkReturn->GetValue());
}

void wxQuickFilterDialog::OnText(wxCommandEvent& event)
{
   event.Skip();
   if ( m_creating )
      return;
   for ( int n = 0; n < ConditionCount; n++ )
   {
      // Editing a text selects its condition. SetValue() sends no checkbox event, so UpdateState()
      // has to be called afterwards. Emptying the field checks the box too, but the condition
      // still doesn't count.
      if ( event.GetEventObject() == m_fields[n] )
         m_checks[n]->SetValue(true);
   }
   UpdateState();
}

void wxQuickFilterDialog::OnChoice(wxCommandEvent& event)
{
   event.Skip();
   m_action->UpdateUI();
   UpdateState();
}

void wxQuickFilterDialog::OnCheck(wxCommandEvent& event)
{
   event.Skip();
   // The fields are prefilled from the conditions: the sender becomes the default recipient and
   // the recipients of the message the return address. Text already entered is kept, and
   // ChangeValue() raises no text event.
   if ( event.GetEventObject() == m_checkRecipient && event.IsChecked() &&
        m_recipient->GetValue().empty() )
      m_recipient->ChangeValue(m_fields[0]->GetValue());
   else if ( event.GetEventObject() == m_checkReturn && event.IsChecked() &&
             m_return->GetValue().empty() )
      m_return->ChangeValue(m_fields[2]->GetValue());
   UpdateState();
}

bool wxQuickFilterDialog::AddTest(ZFDialogSettings **settings, wxString *name, int n) const
{
   const wxString text = m_fields[n]->GetValue();
   if ( !m_checks[n]->GetValue() || text.empty() )
      return false;
   // The settings are made with the first usable condition, so a null pointer at the end means
   // that there was none. It also decides on the joining word: the sender "ann" and the subject
   // "lunch" give "from ann and subject lunch", with no " and " in front.
   if ( !*settings )
      *settings = ZFDialogSettings::Create();
   else
      *name += _(" and ");
   (*settings)->AddTest(1, false, ORC_T_ContainsI, gs_conditions[n].target, text);
   *name << wxGetTranslation(gs_conditions[n].namePart) << ' ' << text;
   return true;
}

bool wxQuickFilterDialog::TransferDataFromWindow()
{
   // The folder is settled before anything is stored, so cancelling the question leaves the rule
   // and the folder's list unchanged.
   if ( !m_action->CheckTargetFolder() )
      return false;

   wxString name = _("quick filter ");
   ZFDialogSettings *settings = nullptr;
   for ( int n = 0; n < ConditionCount; n++ )
      AddTest(&settings, &name, n);
   wxCHECK_MSG( settings, false, "the [Ok] button not supposed to be enabled in this case" );

   const int action = m_action->GetAction();
   const wxString target = m_action->GetArgument();
   settings->SetAction(action, target);

   // the name is a configuration group and an entry of a ":" list
   name = FilterNameFromText(name);
   ZFilter *filter = ZFilter::Create(name);
   if ( !filter )
   {
      // The settings are still owned by this method here. After SetSettings() below the descriptor
      // holds the reference, and the later exits don't release it.
      settings->DecRef();
      return false;
   }
   ZFilterDesc desc;
   desc.SetName(name);
   desc.SetSettings(settings);

   // the rule goes where the folder's settings go
   Profile *folderProfile = m_folder->GetProfile();
   Profile *ruleProfile = filter->GetProfile();
   bool ok;
   {
      // The block ends the guard before the profiles are released, as it works on both of them.
      // The folder may have no profile, in which case there is no write source to pass.
      WriteSourceGuard change(ruleProfile, folderProfile ? folderProfile->GetWriteSource()
                                                         : nullptr);
      ok = filter->Set(desc);
   }
   ruleProfile->DecRef();
   SafeDecRef(folderProfile);
   filter->DecRef();
   // The folder's list is changed after the rule was stored, so a failure doesn't add a name
   // without a rule behind it.
   if ( !ok )
      return false;

   // a rule made again under its name is listed once
   m_folder->RemoveFilter(name);
   m_folder->PrependFilter(name);

   if ( FilterActionUsesFolder(action) )
   {
      // An unchecked box counts as an empty text, and empty texts aren't written: an entry the
      // folder already has stays as it is.
      const wxString recipient = m_checkRecipient->GetValue() ? m_recipient->GetValue()
                                                              : wxString();
      const wxString returnAddress = m_checkReturn->GetValue() ? m_return->GetValue()
                                                               : wxString();
      if ( !recipient.empty() || !returnAddress.empty() )
      {
         // For an action that uses a folder the argument is the folder's name, so this opens the
         // profile of the target, not of the folder the rule is listed in.
         Profile *profile = Profile::CreateProfile(target);
         if ( profile )
         {
            if ( !recipient.empty() )
               profile->writeEntry("ComposeToDefault", recipient);
            if ( !returnAddress.empty() )
               profile->writeEntry("ReturnAddress", returnAddress);
            profile->DecRef();
         }
      }
   }
   return true;
}

bool CreateQuickFilter(ZFolder *folder, const wxString& from, const wxString& subject,
                       const wxString& to, wxWindow *parent)
{
   wxCHECK_MSG( folder, false, "CreateQuickFilter(): NULL folder" );
   wxQuickFilterDialog dlg(folder, from, subject, to, parent);
   return dlg.ShowModal() == wxID_OK;
}
