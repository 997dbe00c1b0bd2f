// The dialog of one filter rule, its condition rows and its action row.
#include "gui/filters/OneFilterDialog.h"
#include "gui/filters/FilterDialogs.h"

#include "SpamFilter.h"
#include "ZFilterChoices.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/foldertree/FolderDialogs.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// The two button ids let OnMore() and OnFewer() be bound to one button each, so the button events
// of other controls don't end up in them.
enum
{
   Button_More = 105,
   Button_Fewer = 106,
   Text_Program = 200
};

// shown windows are enabled too; hidden ones keep their state
void ShowEnabled(wxWindow *window, bool show)
{
   // Enabling undoes an earlier Disable(), so this must not run for a rule that has become plain
   // text. DoUpdateUI() returns early in that state.
   window->Show(show);
   if ( show )
      window->Enable();
}

// the place of the window in the sizer, or its end
size_t IndexIn(wxSizer *sizer, wxWindow *window)
{
   // Spacers are counted too, their GetWindow() being null, so the result is a position that
   // wxSizer::Insert() understands. For a window that isn't in the sizer the number of items comes
   // back.
   size_t n = 0;
   for ( wxSizerItem *item : sizer->GetChildren() )
   {
      if ( item->GetWindow() == window )
         return n;
      n++;
   }
   return n;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// CritDetailsButton
// ----------------------------------------------------------------------------

CritDetailsButton::CritDetailsButton(wxWindow *parent, OneCritControl *row)
   : wxButton(parent, wxID_ANY, _("Configure &details...")), m_row(row)
{
   // The handler holds a plain pointer to the row. That works because the button is one of the
   // row's Windows() and is destroyed by the row's destructor, so no click can come in for a
   // deleted row.
   Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_row->ShowDetails(); });
}

// ----------------------------------------------------------------------------
// OneCritControl
// ----------------------------------------------------------------------------

OneCritControl::OneCritControl(wxWindow *canvas, OneCritControl *previous)
   : m_canvas(canvas)
{
   m_sizer = new wxBoxSizer(wxHORIZONTAL);
   const int flags = wxALIGN_CENTER_VERTICAL | wxRIGHT;
   if ( previous )
   {
      // The first row has nothing before it to be joined to and gets no such choice; m_logical is
      // null there and GetLogical() gives -1.
      m_logical = new wxChoice(canvas, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               ZFDialogLogicalNames());
      // the second row starts at "or", later ones as the row above
      m_logical->SetSelection(previous->m_logical ? previous->m_logical->GetSelection() : 0);
      m_sizer->Add(m_logical, 0, flags, 3);
   }
   else
   {
      // keeps the columns of all rows in line
      wxChoice probe(canvas, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     ZFDialogLogicalNames());
      // The probe is destroyed at the end of this block and never enters the sizer. What stays is
      // a spacer of its best width with the same border: if the choice wants 60 pixels, "Not"
      // begins at 63 in the first row, as it does in the rows with a real choice.
      m_sizer->Add(probe.GetBestSize().x, 1, 0, flags, 3);
   }

   m_not = new wxCheckBox(canvas, wxID_ANY, _("Not"));
   m_sizer->Add(m_not, 0, flags, 3);

   m_test = new wxChoice(canvas, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                         ZFDialogTestNames());
   // The choices work with positions, the rule with ORC_ codes. The _toSelect() and _fromSelect()
   // functions convert between them, so a raw selection must not be used as a code.
   m_test->SetSelection(ZFDialogTest_toSelect(ORC_T_ContainsI));
   m_sizer->Add(m_test, 0, flags, 3);

   m_argument = new wxTextCtrl(canvas, wxID_ANY);
   m_sizer->Add(m_argument, 1, flags, 3);

   m_flags = new wxChoice(canvas, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          ZFDialogFlagNames(true));
   m_flags->SetSelection(0);
   m_sizer->Add(m_flags, 0, flags, 3);

   m_unit = new wxStaticText(canvas, wxID_ANY, wxString());
   m_sizer->Add(m_unit, 0, flags, 3);
   // takes the argument's room when it is hidden
   m_stretch = m_sizer->AddStretchSpacer(0);

   m_target = new wxChoice(canvas, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           ZFDialogTargetNames());
   m_target->SetSelection(ZFDialogTarget_toSelect(ORC_W_Subject));
   m_sizer->Add(m_target, 0, flags, 3);

   m_header = new wxTextCtrl(canvas, wxID_ANY, wxString(), wxDefaultPosition,
                             wxSize(12 * canvas->GetCharWidth(), -1));
   m_sizer->Add(m_header, 0, wxALIGN_CENTER_VERTICAL);
}

// The windows are children of the canvas, which lives on when a single row is removed, so the row
// has to destroy them itself. The sizer is left alone, as it belongs to the dialog's sizer of
// rows.
OneCritControl::~OneCritControl()
{
   for ( wxWindow *w : Windows() )
      w->Destroy();
}

std::vector<wxWindow *> OneCritControl::Windows() const
{
   std::vector<wxWindow *> windows;
   // m_logical is null in the first row and m_details until a spam test is chosen. Nulls are
   // dropped here, so callers can use the pointers unchecked. A new window of the row must be
   // added to this list, or it would be neither disabled nor destroyed with the row.
   for ( wxWindow *w : { (wxWindow *)m_logical, (wxWindow *)m_not, (wxWindow *)m_test,
                         (wxWindow *)m_argument, (wxWindow *)m_flags,
                         (wxWindow *)m_details, (wxWindow *)m_unit, (wxWindow *)m_target,
                         (wxWindow *)m_header } )
   {
      if ( w )
         windows.push_back(w);
   }
   return windows;
}

int OneCritControl::GetLogical() const
{
   return m_logical ? m_logical->GetSelection() : -1;
}

bool OneCritControl::IsInverted() const
{
   return m_not->GetValue();
}

int OneCritControl::GetTest() const
{
   return ZFDialogTest_fromSelect(m_test->GetSelection());
}

int OneCritControl::GetTarget() const
{
   // The target choice keeps its selection while hidden; without this check a test that takes no
   // target would carry a stale one into the rule.
   if ( !FilterTestNeedsTarget(GetTest()) )
      return ORC_W_Illegal;
   return ZFDialogTarget_fromSelect(m_target->GetSelection());
}

wxString OneCritControl::GetArgument() const
{
   // Depending on the test, the argument is the row's spam parameters, the letter of the chosen
   // flag or the text field. A test without an argument gives an empty string, even if the hidden
   // field still holds text typed for an earlier test.
   const int test = GetTest();
   // UpdateUI() fills m_spamParams when it makes the details button, so it must have run after
   // SetValues() before a spam row is read.
   if ( test == ORC_T_IsSpam )
      return m_spamParams;
   if ( test == ORC_T_HasFlag )
   {
      // The "true" asks for the flag list of tests, the one this choice was filled with. Both must
      // agree, as the position means nothing without its list.
      const wxString letter = ZFDialogFlag_fromSelect(m_flags->GetSelection(), true);
      wxCHECK_MSG( !letter.empty(), wxString(), "Invalid test message flag" );
      return letter;
   }
   return FilterTestNeedsArgument(test) ? m_argument->GetValue() : wxString();
}

wxString OneCritControl::GetTargetArgument() const
{
   // The text is returned whatever the target is; ReadControls() passes it on just for
   // ORC_W_HeaderLine.
   return m_header->GetValue();
}

void OneCritControl::SetValues(const ZFDialogSettings& settings, size_t n)
{
   // A -1 is wxNOT_FOUND to wxChoice and would leave it with nothing selected, so the default set
   // by the constructor is kept instead.
   if ( m_logical && settings.GetLogical(n) != -1 )
      m_logical->SetSelection(settings.GetLogical(n));
   m_not->SetValue(settings.IsInverted(n));
   const int test = settings.GetTest(n);
   m_test->SetSelection(ZFDialogTest_toSelect(test));
   if ( FilterTestNeedsTarget(test) )
   {
      const int target = settings.GetTestTarget(n);
      m_target->SetSelection(ZFDialogTarget_toSelect(target));
      if ( target == ORC_W_HeaderLine )
         m_header->ChangeValue(settings.GetHeaderName(n));
   }

   const wxString arg = settings.GetTestArgument(n);
   if ( test == ORC_T_HasFlag )
   {
      const int flag = ZFDialogFlag_toSelect(arg, true);
      wxCHECK_RET( flag != -1, "Invalid test message flag character" );
      m_flags->SetSelection(flag);
   }
   else
   {
      // ChangeValue() sends no text event, unlike SetValue(), so loading a row doesn't start
      // UpdateProgram() while other rows are still to come.
      m_argument->ChangeValue(arg);
   }
}

void OneCritControl::UpdateUI()
{
   // Everything below follows from the selected test. With ORC_T_OlderThan, for instance, the unit
   // becomes " days" while the flag choice and the spam button stay hidden. A test that isn't
   // implemented gets none of these extras.
   const int test = GetTest();
   bool spam = false, flag = false;
   wxString unit;
   if ( FilterTestImplemented(test) )
   {
      switch ( test )
      {
         case ORC_T_LargerThan:
         case ORC_T_SmallerThan:
            unit = _(" kB");
            break;
         case ORC_T_OlderThan:
         case ORC_T_NewerThan:
            unit = _(" days");
            break;
         case ORC_T_IsSpam:
            spam = true;
            break;
         case ORC_T_HasFlag:
            flag = true;
            break;
      }
   }

   if ( m_logical )
      ShowEnabled(m_logical, true);
   ShowEnabled(m_not, true);
   ShowEnabled(m_test, true);
   ShowEnabled(m_flags, flag);
   // Spam and flag tests have an argument as well, but it is entered with the details button or
   // the flag choice, so the text field gives way to them.
   ShowEnabled(m_argument, FilterTestNeedsArgument(test) && !spam && !flag);
   const bool target = FilterTestNeedsTarget(test);
   ShowEnabled(m_target, target);
   // Both conditions are needed: a header line selected earlier is still selected in the hidden
   // target choice when the test no longer takes a target.
   ShowEnabled(m_header, target &&
                  ZFDialogTarget_fromSelect(m_target->GetSelection()) == ORC_W_HeaderLine);
   m_unit->SetLabel(unit);
   ShowEnabled(m_unit, !unit.empty());
   // the test counts every list message as addressed to the user
   if ( test == ORC_T_IsToMe )
      m_test->SetToolTip(_("Messages of mailing lists (with a \"List-Post\" header) "
                           "count as sent to me too."));
   else
      m_test->UnsetToolTip();

   // This runs once per row. When the user switches to another test and back, the same button is
   // shown again and m_spamParams keeps its value.
   if ( spam && !m_details )
   {
      m_details = new CritDetailsButton(m_canvas, this);
      // tab order and place follow the flag choice
      m_details->MoveAfterInTabOrder(m_flags);
      // The items before it are the operator or spacer at 0, "Not" at 1, the test at 2, the
      // argument at 3 and the flags at 4, so the button goes in at 5, in front of the unit label.
      m_sizer->Insert(IndexIn(m_sizer, m_flags) + 1, m_details, 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
      // the parameters of a loaded rule were put into the argument field
      m_spamParams = m_argument->GetValue();
   }
   if ( m_details )
   {
      m_details->Show(spam);
      m_details->Enable(spam);
   }
   // Either the field or the spacer has the proportion 1, so the free width is used once and the
   // target stays at the right. This has to come after the field was shown or hidden above.
   m_stretch->SetProportion(m_argument->IsShown() ? 0 : 1);
}

void OneCritControl::ShowDetails()
{
   wxWindow *dialog = wxGetTopLevelParent(m_canvas);
   // The parameters are edited in place. No control of the row changes with them and no event is
   // sent, so the dialog must be told below to rewrite the rule text.
   if ( !SpamFilter::EditParameters(dialog, &m_spamParams) )
      return;
   // The row knows just its canvas, so the dialog is found by going up the chain of parents.
   auto *dlg = wxDynamicCast(GetParentOfClass(m_canvas, CLASSINFO(wxOneFilterDialog)),
                             wxOneFilterDialog);
   wxCHECK_RET( dlg, "should be a child of wxOneFilterDialog" );
   dlg->UpdateProgram();
}

void OneCritControl::Disable()
{
   // Hidden windows are disabled as well. UpdateUI() would enable the shown ones again, so it must
   // not be called after this.
   for ( wxWindow *w : Windows() )
      w->Disable();
}

// ----------------------------------------------------------------------------
// OneActionControl
// ----------------------------------------------------------------------------

OneActionControl::OneActionControl(wxWindow *parent)
   : m_parent(parent)
{
   m_sizer = new wxBoxSizer(wxHORIZONTAL);
   const int flags = wxALIGN_CENTER_VERTICAL | wxRIGHT;

   m_action = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           ZFDialogActionNames());
   m_action->SetSelection(ZFDialogAction_toSelect(OAC_T_MoveTo));
   m_sizer->Add(m_action, 0, flags, 3);

   m_argument = new wxTextCtrl(parent, wxID_ANY);
   m_sizer->Add(m_argument, 1, flags, 3);

   m_flags = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          ZFDialogFlagNames(false));
   m_flags->SetSelection(0);
   // The flags and the text field may both stretch, because UpdateUI() shows at most one of them
   // and that one then fills the row.
   m_sizer->Add(m_flags, 1, flags, 3);

   // one place for both: at most one of them is shown
   m_btnFolder = new wxFolderBrowseButton(m_argument, parent);
   m_sizer->Add(m_btnFolder, 0, wxALIGN_CENTER_VERTICAL);
   m_btnColour = new wxColorBrowseButton(m_argument, parent);
   m_sizer->Add(m_btnColour, 0, wxALIGN_CENTER_VERTICAL);
}

int OneActionControl::GetAction() const
{
   return ZFDialogAction_fromSelect(m_action->GetSelection());
}

wxString OneActionControl::GetArgument() const
{
   const int action = GetAction();
   // Text left in the field by an earlier action is ignored when the present one takes no
   // argument.
   if ( !FilterActionNeedsArg(action) )
      return wxString();
   if ( FilterActionMsgFlag(action) )
   {
      const wxString letter = ZFDialogFlag_fromSelect(m_flags->GetSelection(), false);
      wxCHECK_MSG( !letter.empty(), wxString(), "Invalid action message flag" );
      return letter;
   }
   return m_argument->GetValue();
}

void OneActionControl::SetValues(const ZFDialogSettings& settings)
{
   const int action = settings.GetAction();
   m_action->SetSelection(ZFDialogAction_toSelect(action));
   if ( FilterActionMsgFlag(action) )
   {
      // The "false" selects the flag list of actions, as in the constructor. A letter that isn't
      // in it gives -1, and the choice then keeps its former selection.
      const int flag = ZFDialogFlag_toSelect(settings.GetActionArgument(), false);
      wxCHECK_RET( flag != -1, "Invalid action message flag character" );
      m_flags->SetSelection(flag);
   }
   else
   {
      m_argument->ChangeValue(settings.GetActionArgument());
   }
}

void OneActionControl::UpdateUI()
{
   const int action = GetAction();
   // For an action that isn't implemented the choice of the action is all that remains visible.
   const bool implemented = FilterActionImplemented(action);
   const bool flag = implemented && FilterActionMsgFlag(action);

   m_action->Enable();
   m_flags->Show(flag);
   m_flags->Enable(flag);
   // the browse buttons' own Enable() would switch the field too
   const bool colour = implemented && FilterActionUsesColour(action);
   m_btnColour->Show(colour);
   m_btnColour->wxButton::Enable(colour);
   const bool folder = implemented && FilterActionUsesFolder(action);
   m_btnFolder->Show(folder);
   m_btnFolder->wxButton::Enable(folder);
   const bool arg = implemented && FilterActionNeedsArg(action) && !flag;
   m_argument->Show(arg);
   m_argument->Enable(arg);

   // The row lays itself out here, as the quick filter dialog calls UpdateUI() without a layout of
   // its own.
   m_sizer->Layout();
}

void OneActionControl::Hide()
{
   // UpdateUI() would bring some of these back. The dialog therefore clears m_simple along with
   // this call, which turns DoUpdateUI() into a no-op.
   wxWindow *windows[] = { m_action, m_argument, m_flags, m_btnFolder, m_btnColour };
   for ( wxWindow *w : windows )
      w->Hide();
}

void OneActionControl::Disable()
{
   m_action->Disable();
   m_argument->Disable();
   m_flags->Disable();
   m_btnFolder->wxButton::Disable();
   m_btnColour->wxButton::Disable();
}

bool OneActionControl::CheckTargetFolder()
{
   // A false result means that the dialog should stay open: the question was cancelled (-1) or the
   // folder couldn't be created. Refusing to create it gives true, and the action keeps the name
   // of the folder that doesn't exist.
   if ( !FilterActionUsesFolder(GetAction()) )
      return true;

   const wxString name = m_argument->GetValue();
   // Get() hands out a reference, which must be released although just the existence of the folder
   // matters.
   if ( ZFolder *folder = ZFolder::Get(name) )
   {
      folder->DecRef();
      return true;
   }

   const int answer = ZDialog_YesNoCancel(
      wxString::Format(_("The folder \"%s\" specified by the filter action doesn't "
                         "exist, would you like to create it now?"), name),
      wxGetTopLevelParent(m_parent), _("Filter target folder doesn't exist"), 0,
      ZMsgBoxName("FilterCreateTarget"));
   if ( answer == -1 )
      return false;
   if ( answer == 1 )
   {
      ZFolder *made = CreateFolderByPath(wxGetTopLevelParent(m_parent), name);
      if ( !made )
         return false;
      made->DecRef();
   }
   return true;
}

// ----------------------------------------------------------------------------
// wxOneFilterDialog
// ----------------------------------------------------------------------------

wxPanel *CreatePanelInBox(wxWindow *dialog, wxStaticBox *box)
{
   // The panel is a child of the dialog and merely placed over the box: 10 pixels in from three
   // sides and 20 from the top, below the title. A box of 400 by 300 gives a panel of 380 by 270,
   // and the constraints keep this on resizing.
   auto *panel = new wxPanel(dialog, wxID_ANY);
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->top.SameAs(box, wxTop, 20);
   c->bottom.SameAs(box, wxBottom, 10);
   panel->SetConstraints(c);
   return panel;
}

wxIMPLEMENT_ABSTRACT_CLASS(wxOneFilterDialog, wxManuallyLaidOutDialog);

// The descriptor belongs to the caller, must outlive the dialog and is edited in place;
// m_descInitial is a copy from before the first edit. Here the controls are just built:
// TransferDataToWindow() adds the rows and fills in the values.
wxOneFilterDialog::wxOneFilterDialog(ZFilterDesc *desc, wxWindow *parent)
   : wxManuallyLaidOutDialog(parent, _("Filter Rule"), "OneFilterDialog"),
     m_desc(desc), m_descInitial(*desc)
{
   wxStaticBox *box = CreateStdButtonsAndBox(_("Filter Rule"), 0, 4261);

   wxPanel *panel = CreatePanelInBox(this, box);

   auto *top = new wxBoxSizer(wxVERTICAL);
   auto *nameRow = new wxBoxSizer(wxHORIZONTAL);
   nameRow->Add(new wxStaticText(panel, wxID_ANY, _("&Name: ")), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
   m_name = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "filterName");
   nameRow->Add(m_name, 1, wxALIGN_CENTER_VERTICAL);
   top->Add(nameRow, 0, wxEXPAND | wxBOTTOM, 5);

   m_canvas = new wxScrolledWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxVSCROLL | wxBORDER_THEME, "filterCanvas");
   // There is no horizontal step, as the rows are fitted to the width of the canvas; it scrolls
   // when there are too many of them for its height.
   m_canvas->SetScrollRate(0, 10);
   top->Add(m_canvas, 1, wxEXPAND | wxBOTTOM, 5);

   m_program = new wxTextCtrl(panel, Text_Program, wxString(), wxDefaultPosition,
                              wxSize(-1, 4 * hBtn), wxTE_MULTILINE, wxDefaultValidator,
                              "filterProgram");
   top->Add(m_program, 0, wxEXPAND);
   panel->SetSizer(top);

   auto *canvasSizer = new wxBoxSizer(wxVERTICAL);
   m_labelIf = new wxStaticText(m_canvas, wxID_ANY, _("If message..."));
   canvasSizer->Add(m_labelIf, 0, wxALL, 5);
   m_rowsSizer = new wxBoxSizer(wxVERTICAL);
   canvasSizer->Add(m_rowsSizer, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

   auto *buttons = new wxBoxSizer(wxHORIZONTAL);
   m_btnMore = new wxButton(m_canvas, Button_More, _("&More"));
   m_btnMore->SetToolTip(_("Add another condition"));
   m_btnFewer = new wxButton(m_canvas, Button_Fewer, _("&Fewer"));
   m_btnFewer->SetToolTip(_("Remove the last condition"));
   buttons->AddStretchSpacer();
   buttons->Add(m_btnMore, 0, wxRIGHT, 3);
   buttons->Add(m_btnFewer, 0, wxLEFT, 3);
   buttons->AddStretchSpacer();
   canvasSizer->Add(buttons, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);

   m_labelThen = new wxStaticText(m_canvas, wxID_ANY, _("Then do this:"));
   canvasSizer->Add(m_labelThen, 0, wxALL, 5);
   m_action = new OneActionControl(m_canvas);
   auto *actionRow = new wxBoxSizer(wxHORIZONTAL);
   actionRow->AddSpacer(40);
   actionRow->Add(m_action->GetSizer(), 1, wxEXPAND);
   actionRow->AddSpacer(10);
   canvasSizer->Add(actionRow, 0, wxEXPAND | wxBOTTOM, 5);
   m_canvas->SetSizer(canvasSizer);

   // The name can be entered for a new rule but not changed for an existing one. The disabled
   // field also tells TransferDataFromWindow() to skip the name check.
   if ( m_desc->GetName().empty() )
      m_name->SetFocus();
   else
      m_name->Disable();

   // Command events travel up from the controls to the dialog, so these handlers serve rows added
   // later without any binding of their own.
   Bind(wxEVT_TEXT, &wxOneFilterDialog::OnText, this);
   Bind(wxEVT_CHOICE, &wxOneFilterDialog::OnChange, this);
   Bind(wxEVT_CHECKBOX, &wxOneFilterDialog::OnChange, this);
   Bind(wxEVT_BUTTON, &wxOneFilterDialog::OnMore, this, Button_More);
   Bind(wxEVT_BUTTON, &wxOneFilterDialog::OnFewer, this, Button_Fewer);

   SetDefaultSize(8 * wBtn, 18 * hBtn);
}

wxOneFilterDialog::~wxOneFilterDialog()
{
   // The rows must go while the canvas still exists. The base class destructor deletes the child
   // windows, after which the rows would be left with dangling pointers to destroy.
   for ( OneCritControl *row : m_rows )
      delete row;
   delete m_action;
}

void wxOneFilterDialog::AddOneControl()
{
   // The last row is passed on as the model for the operator of the new one; null makes it a first
   // row without an operator.
   auto *row = new OneCritControl(m_canvas, m_rows.empty() ? nullptr : m_rows.back());
   m_rowsSizer->Add(row->GetSizer(), 0, wxEXPAND | wxBOTTOM, 4);
   m_rows.push_back(row);
}

void wxOneFilterDialog::RemoveOneControl()
{
   // There must be a row to remove; OnFewer() goes further and keeps at least one in the dialog.
   OneCritControl *row = m_rows.back();
   m_rows.pop_back();
   // the sizer goes first, leaving its windows to the row
   m_rowsSizer->Remove(row->GetSizer());
   // Remove() has deleted the sizer, so the row's pointer to it is dangling by now and its
   // destructor may touch nothing but the windows.
   delete row;
}

void wxOneFilterDialog::LayoutControls()
{
   // Layout() places the rows at the present size, then FitInside() adapts the scrolled area to
   // them. Both are needed after rows come, go or change height.
   m_canvas->Layout();
   m_canvas->FitInside();
}

bool wxOneFilterDialog::TransferDataToWindow()
{
   // the toolkit may ask again as the dialog is shown
   if ( m_transferred )
      return true;
   // A second pass would append the rows again, and a rule with two tests would show four.
   m_transferred = true;

   m_name->ChangeValue(m_desc->GetName());
   if ( wxWindow *ok = FindWindow(wxID_OK) )
      ok->Enable(!m_desc->GetName().empty());

   ZFDialogSettings *settings = m_desc->GetSettings();
   if ( settings && ZFDialogCanShow(*settings) )
   {
      for ( size_t n = 0; n < settings->CountTests(); n++ )
      {
         AddOneControl();
         m_rows.back()->SetValues(*settings, n);
      }
      m_action->SetValues(*settings);
      m_program->ChangeValue(settings->WriteRule());
   }
   else if ( m_desc->IsEmpty() )
   {
      // A new rule starts with one row at its defaults; the rule text stays empty until a control
      // is changed.
      AddOneControl();
   }
   else
   {
      // what the rows can't show is edited as text, or kept as it is
      m_action->Hide();
      m_btnMore->Hide();
      m_btnFewer->Hide();
      m_labelIf->Hide();
      m_labelThen->Hide();
      // This must be cleared before DoUpdateUI() is called below, which would otherwise show the
      // action row again.
      m_simple = false;
      // If there are settings which the rows can't show, [Ok] leaves the descriptor as it is until
      // the user types in the text field. Without settings the program text is read back as usual.
      m_keepStored = settings != nullptr;
      m_programOnly = new wxStaticText(m_canvas, wxID_ANY,
                                       _("This filter rule can only be edited directly."));
      wxSizer *sizer = m_canvas->GetSizer();
      // The stretch above and the equal one below centre the message in the empty canvas.
      sizer->Prepend(0, 0, 1);
      sizer->Add(m_programOnly, 0, wxALIGN_CENTER_HORIZONTAL);
      sizer->AddStretchSpacer(1);
      m_program->ChangeValue(m_desc->GetProgram());
   }
   SafeDecRef(settings);

   DoUpdateUI();
   LayoutControls();
   // While this flag is set, UpdateProgram() doesn't write the text and OnText() doesn't take a
   // change of it for typing. It is cleared once everything is filled in.
   m_updatingProgram = false;

   if ( m_desc->GetName().empty() )
      CallAfter([this] { m_name->SetFocus(); });
   return true;
}

void wxOneFilterDialog::ReadControls(ZFilterDesc *desc) const
{
   desc->SetName(m_name->GetValue());
   if ( !m_simple )
   {
      desc->SetProgram(m_program->GetValue());
      return;
   }

   // The new reference passes to the descriptor with SetSettings(), so there is no DecRef() here.
   ZFDialogSettings *settings = ZFDialogSettings::Create();
   for ( const OneCritControl *row : m_rows )
   {
      const int target = row->GetTarget();
      settings->AddTest(row->GetLogical(), row->IsInverted(), row->GetTest(), target,
                        row->GetArgument(),
                        target == ORC_W_HeaderLine ? row->GetTargetArgument() : wxString());
   }
   settings->SetAction(m_action->GetAction(), m_action->GetArgument());
   desc->SetSettings(settings);
}

bool wxOneFilterDialog::TransferDataFromWindow()
{
   // a new rule's name becomes a configuration group: refused before anything is
   // written, the dialog stays for another name
   if ( m_name->IsEnabled() && !CheckFilterName(m_name->GetValue()) )
      return false;
   // Reading the controls would replace the stored settings by program text, as m_simple is false
   // whenever m_keepStored is set.
   if ( !m_keepStored )
      ReadControls(m_desc);
   return true;
}

void wxOneFilterDialog::DoUpdateUI()
{
   // Once the rule is edited as text, the calls below would enable rows that OnText() has
   // disabled.
   if ( !m_simple )
      return;
   for ( OneCritControl *row : m_rows )
      row->UpdateUI();
   m_action->UpdateUI();
   m_btnFewer->Enable(m_rows.size() > 1);
   m_btnMore->Enable(m_rows.size() < MaxCritControls);
   LayoutControls();
}

void wxOneFilterDialog::UpdateProgram()
{
   // This comes first because a row just switched to the spam test takes over its parameters in
   // UpdateUI(), and ReadControls() needs them.
   DoUpdateUI();
   if ( m_updatingProgram || !m_simple )
      return;

   ZFilterDesc fresh;
   ReadControls(&fresh);
   // Events that leave the rule as it was end here. Otherwise the edit goes into the caller's
   // descriptor at once, not just when [Ok] is pressed.
   if ( fresh == *m_desc )
      return;
   *m_desc = fresh;
   ZFDialogSettings *settings = m_desc->GetSettings();
   wxCHECK_RET( settings, "can't update program for a non-simple filter rule!" );
   // A text event arriving with the flag clear would look like typing to OnText() and lock the
   // rows.
   m_updatingProgram = true;
   m_program->ChangeValue(settings->WriteRule());
   m_updatingProgram = false;
   settings->DecRef();
}

void wxOneFilterDialog::OnText(wxCommandEvent& event)
{
   event.Skip();
   if ( event.GetEventObject() == m_name )
   {
      wxWindow *ok = FindWindow(wxID_OK);
      wxCHECK_RET( ok, "no [Ok] button in the dialog?" );
      ok->Enable(!m_name->GetValue().empty());
   }
   else if ( event.GetEventObject() == m_program )
   {
      if ( m_updatingProgram )
         return;
      // typed by the user: the rule is its text from now on
      m_keepStored = false;
      if ( !m_simple )
         return;
      // The way back is closed: the rows stay visible with their last values, but nothing in the
      // dialog sets m_simple again, and from now on ReadControls() takes the text.
      for ( OneCritControl *row : m_rows )
         row->Disable();
      m_action->Disable();
      m_btnMore->Disable();
      m_btnFewer->Disable();
      m_simple = false;
   }
   else
   {
      // This is the argument or header field of a row, or the argument of the action.
      UpdateProgram();
   }
}

void wxOneFilterDialog::OnChange(wxCommandEvent& event)
{
   event.Skip();
   UpdateProgram();
}

void wxOneFilterDialog::OnMore(wxCommandEvent&)
{
   if ( !m_simple || m_rows.size() >= MaxCritControls )
      return;
   // The new row has controls its test doesn't use, which DoUpdateUI() then hides.
   AddOneControl();
   DoUpdateUI();
   LayoutControls();
}

void wxOneFilterDialog::OnFewer(wxCommandEvent&)
{
   if ( !m_simple || m_rows.size() <= 1 )
      return;
   // The removed condition must leave the rule text too, hence UpdateProgram(), which also updates
   // the state of the two buttons.
   RemoveOneControl();
   UpdateProgram();
   LayoutControls();
}

// ----------------------------------------------------------------------------
// entry point
// ----------------------------------------------------------------------------

bool ShowOneFilterDialog(ZFilterDesc *desc, wxWindow *parent)
{
   wxCHECK_MSG( desc, false, "NULL filter desc" );
   wxOneFilterDialog dlg(desc, parent);
   // The result is true if the dialog was accepted and the rule really changed.
   return dlg.ShowModal() == wxID_OK && dlg.HasChanges();
}
