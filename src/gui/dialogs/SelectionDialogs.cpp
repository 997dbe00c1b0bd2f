// The selection dialogs.
#include "gui/dialogs/SelectionDialogs.h"

#include <algorithm>

#include "gui/frame/wxZFrame.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choicdlg.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// Lets the user pick from lists of strings or reorder them in modal dialogs, through free
// functions that build a dialog on the stack, run it and hand back the outcome. The multiple
// choice and ordering dialogs keep pointers to the caller's arrays, not copies, so the arrays must
// outlive them. wxWidgets calls TransferDataToWindow() as a dialog is shown and
// TransferDataFromWindow() when OK is accepted, so Cancel leaves the arrays alone. In the ordering
// dialog the event handlers edit only the check list, and HasChanges() decides whether the arrays
// are rewritten.
enum
{
   Btn_Up = 1000,
   Btn_Down,
   Btn_Add,
   Text_Add
};

} // anonymous namespace

// Returns the zero-based index of the chosen string, or -1 on Cancel, so test for -1 before
// indexing choices with it.
int ZDialog_GetSelection(const wxString& message, const wxString& caption,
                         const wxArrayString& choices, wxWindow *parent)
{
   wxSingleChoiceDialog dlg(parent, message, caption, choices);
   dlg.SetSelection(0);
   dlg.Centre();
   return dlg.ShowModal() == wxID_OK ? dlg.GetSelection() : -1;
}

// The array works both ways: indices in it on entry start out checked, and OK replaces them with
// the checked ones. The result is their number, but 0 also stands for Cancel or an empty list of
// choices, and then the array keeps its old contents. Judge by the return value, not by the size
// of the array.
size_t ZDialog_GetSelections(const wxString& message, const wxString& caption,
                             const wxArrayString& choices, wxArrayInt *selections,
                             wxWindow *parent, const wxString& confPath, wxSize& size)
{
   wxCHECK_MSG( selections, 0, "selections pointer can't be NULL" );
   if ( choices.empty() )
      return 0;

   // Callers that pass no path share one saved geometry.
   const wxString name = confPath.empty() ? wxString("MultiSelect") : confPath;
   int x, y, w, h;
   if ( !wxZFrame::RestorePosition(name, &x, &y, &w, &h) )
   {
      // Only the width decides: wxDefaultSize, with x at -1, asks for 150 by 250, while
      // wxSize(400, 300) is taken as it is.
      if ( size.x == -1 )
      {
         w = 150;
         h = 250;
      }
      else
      {
         w = size.x;
         h = size.y;
      }
   }

   wxMultipleChoiceDialog dlg(parent, message, caption, choices, selections);
   // The constructor has already sized and centred the dialog, so the chosen geometry must be
   // applied after it.
   dlg.Move(x, y);
   dlg.SetSize(w, h);
   if ( dlg.wxDialog::ShowModal() != wxID_OK )
      return 0;

   // Reached only after OK: a resize followed by Cancel is not saved here.
   wxZFrame::SaveState(name, &dlg, 0);
   return selections->size();
}

// ----------------------------------------------------------------------------
// wxMultipleChoiceDialog
// ----------------------------------------------------------------------------

wxMultipleChoiceDialog::wxMultipleChoiceDialog(wxWindow *parent, const wxString& message,
                                               const wxString& caption,
                                               const wxArrayString& choices,
                                               wxArrayInt *selections)
   : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
     m_selections(selections)
{
   wxASSERT_MSG( !choices.empty(), "shouldn't be used without choices" );

   auto *sizer = new wxBoxSizer(wxVERTICAL);
   sizer->Add(CreateTextSizer(message), 0, wxALL, 10);

   m_checklistbox = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       choices, wxLB_EXTENDED, wxDefaultValidator,
                                       "listBox");
   sizer->Add(m_checklistbox, 1, wxEXPAND | wxLEFT | wxRIGHT, 15);
   sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 10);
   sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTRE | wxALL, 10);

   SetSizer(sizer);
   sizer->SetSizeHints(this);
   Centre();
}

bool wxMultipleChoiceDialog::TransferDataToWindow()
{
   // All rows are unchecked first, so a second call ends with the same check marks as the first.
   const unsigned count = m_checklistbox->GetCount();
   for ( unsigned n = 0; n < count; n++ )
      m_checklistbox->Check(n, false);
   for ( int n : *m_selections )
   {
      // Indices that don't fit the list are passed over: with 5 choices, 4 is checked while 5 and
      // -1 are ignored.
      if ( n >= 0 && (unsigned)n < count )
         m_checklistbox->Check(n);
   }
   if ( count )
      m_checklistbox->SetSelection(0);
   m_checklistbox->SetFocus();
   return true;
}

// Walking the rows upwards gives ascending indices without duplicates: an array of 3, 0, 3 comes
// back as 0, 3 if the user changes nothing.
bool wxMultipleChoiceDialog::TransferDataFromWindow()
{
   m_selections->clear();
   const unsigned count = m_checklistbox->GetCount();
   for ( unsigned n = 0; n < count; n++ )
   {
      if ( m_checklistbox->IsChecked(n) )
         m_selections->push_back((int)n);
   }
   return true;
}

// ----------------------------------------------------------------------------
// wxSelectionsOrderDialog
// ----------------------------------------------------------------------------

wxSelectionsOrderDialog::wxSelectionsOrderDialog(wxWindow *parent, const wxString& message,
                                                 const wxString& caption,
                                                 const wxString& profileKey, int flags)
   : wxManuallyLaidOutDialog(parent, caption, profileKey)
{
   m_box = CreateStdButtonsAndBox(message);

   // Down is made before the other controls because their constraints refer to it: Up and Add copy
   // its width, and the list and the text field end at its left edge.
   m_btnDown = new wxButton(this, Btn_Down, _("&Down"));
   auto *c = new wxLayoutConstraints;
   c->right.SameAs(m_box, wxRight, 10);
   c->top.SameAs(m_box, wxCentreY, 5);
   c->width.AsIs();
   c->height.AsIs();
   m_btnDown->SetConstraints(c);

   m_btnUp = new wxButton(this, Btn_Up, _("&Up"));
   c = new wxLayoutConstraints;
   c->right.SameAs(m_box, wxRight, 10);
   // Up ends 5 pixels above the centre and Down starts 5 below it, which leaves a gap of 10
   // between them.
   c->bottom.SameAs(m_box, wxCentreY, 5);
   c->width.SameAs(m_btnDown, wxWidth);
   c->height.AsIs();
   m_btnUp->SetConstraints(c);

   wxButton *btnAdd = nullptr;
   // The text field is created only in this branch, so the handlers that read it are bound here as
   // well.
   if ( flags & wxSelectionsOrderDialog_AllowAdd )
   {
      auto *label = new wxStaticText(this, wxID_ANY, _("&Add another:"));
      // The control sends wxEVT_TEXT_ENTER only with wxTE_PROCESS_ENTER, and the binding below
      // needs that event.
      m_textAdd = new wxTextCtrl(this, Text_Add, wxString(), wxDefaultPosition,
                                 wxDefaultSize, wxTE_PROCESS_ENTER);
      btnAdd = new wxButton(this, Btn_Add, _("A&dd"));

      c = new wxLayoutConstraints;
      c->left.SameAs(m_box, wxLeft, 10);
      c->centreY.SameAs(m_textAdd, wxCentreY);
      c->width.AsIs();
      c->height.AsIs();
      label->SetConstraints(c);

      c = new wxLayoutConstraints;
      c->left.RightOf(label, 5);
      c->right.LeftOf(m_btnDown, 10);
      c->bottom.SameAs(m_box, wxBottom, 10);
      c->height.AsIs();
      m_textAdd->SetConstraints(c);

      c = new wxLayoutConstraints;
      c->left.RightOf(m_textAdd, 5);
      c->width.SameAs(m_btnDown, wxWidth);
      c->centreY.SameAs(m_textAdd, wxCentreY);
      c->height.AsIs();
      btnAdd->SetConstraints(c);

      Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, Btn_Add);
      Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnAdd(); }, Text_Add);
      Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
         event.Enable(!m_textAdd->GetValue().empty());
      }, Btn_Add);
   }

   // Without a multiple selection style at most one row is selected, which the GetSelection()
   // calls in UpdateButtons() and OnButtonMove() rely on.
   m_checklstBox = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      0, nullptr, 0, wxDefaultValidator, "listBox");
   c = new wxLayoutConstraints;
   c->left.SameAs(m_box, wxLeft, 10);
   c->right.LeftOf(m_btnDown, 10);
   c->top.SameAs(m_box, wxTop, 20);
   if ( btnAdd )
      c->bottom.Above(btnAdd, -10);
   else
      c->bottom.SameAs(m_box, wxBottom, 10);
   m_checklstBox->SetConstraints(c);

   Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButtonMove(true); }, Btn_Up);
   Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButtonMove(false); }, Btn_Down);
   m_checklstBox->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
      UpdateButtons();
      event.Skip();
   });
   // The event comes from the user's clicks and not from Check() calls, so filling the list does
   // not count as a change.
   m_checklstBox->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& event) {
      m_hasChanges = true;
      event.Skip();
   });

   // The list is still empty, so both buttons start disabled.
   UpdateButtons();
   // wide enough for the box's own label, which would be cut otherwise
   const int labelWidth = GetTextExtent(message).x + 40;
   SetDefaultSize(std::max(3 * wBtn, labelWidth), 7 * hBtn);
}

// The first row can't go up nor the last one down: of 3 rows, row 0 enables only Down, row 1 both
// and row 2 only Up.
void wxSelectionsOrderDialog::UpdateButtons()
{
   const int sel = m_checklstBox->GetSelection();
   const int count = (int)m_checklstBox->GetCount();
   m_btnUp->Enable(sel != wxNOT_FOUND && sel >= 1);
   m_btnDown->Enable(sel != wxNOT_FOUND && sel < count - 1);
}

// A row moves by inserting a copy at the new place and deleting the old one, so its check mark and
// selection must be carried over by hand.
void wxSelectionsOrderDialog::OnButtonMove(bool up)
{
   const int sel = m_checklstBox->GetSelection();
   if ( sel == wxNOT_FOUND )
      return;

   const int count = (int)m_checklstBox->GetCount();
   // The position counts the old row too, hence the 2 for Down. With A B C and row 1 selected,
   // Down inserts at 3 for A B C B, and deleting row 1 leaves A C B with B at 2. Up inserts at 0
   // for B A B C, which pushes the old row to 2.
   const int pos = up ? sel - 1 : sel + 2;
   // Stops a move past either end: Down on row 2 of 3 gives 4, which is more than 3.
   if ( pos < 0 || pos > count )
      return;

   const bool checked = m_checklstBox->IsChecked(sel);
   m_checklstBox->Insert(m_checklstBox->GetString(sel), pos);
   m_checklstBox->Delete(up ? sel + 1 : sel);

   const int moved = up ? pos : pos - 1;
   m_checklstBox->Check(moved, checked);
   // Selecting the row again lets repeated clicks carry the same item further.
   m_checklstBox->SetSelection(moved);
   m_checklstBox->SetFirstItem(moved);

   // The hook gets the final index, not the insertion position: row 1 moved down is reported as 1
   // and 2.
   OnItemMoved((size_t)sel, (size_t)moved);
   // SetSelection() sends no wxEVT_LISTBOX, so the buttons must be refreshed by hand.
   UpdateButtons();
   m_hasChanges = true;
}

// Returning false keeps OnAdd() from appending the item. The comparison respects case, so "Inbox"
// and "inbox" may both be in the list.
bool wxSelectionsOrderDialog::OnItemAdd(const wxString& item)
{
   if ( m_checklstBox->FindString(item, true) != wxNOT_FOUND )
   {
      wxLogWarning(_("The string \"%s\" is already present in the list."), item);
      return false;
   }
   return true;
}

void wxSelectionsOrderDialog::OnAdd()
{
   const wxString item = m_textAdd->GetValue();
   // Enter leads here even while the Add button is disabled, so empty text has to be turned away
   // again.
   if ( item.empty() || !OnItemAdd(item) )
      return;
   const int n = m_checklstBox->Append(item);
   m_checklstBox->Check(n);
}

// ----------------------------------------------------------------------------
// wxSelectionsOrderDialogSimple
// ----------------------------------------------------------------------------

wxSelectionsOrderDialogSimple::wxSelectionsOrderDialogSimple(const wxString& message,
                                                             const wxString& caption,
                                                             wxArrayString *choices,
                                                             wxArrayInt *status,
                                                             const wxString& profileKey,
                                                             wxWindow *parent)
   : wxSelectionsOrderDialog(parent, message, caption, profileKey),
     m_choices(choices), m_status(status)
{
}

bool wxSelectionsOrderDialogSimple::TransferDataToWindow()
{
   // the toolkit may fill a dialog more than once as it is shown
   m_checklstBox->Clear();
   for ( size_t n = 0; n < m_choices->size(); n++ )
   {
      const int i = m_checklstBox->Append((*m_choices)[n]);
      // The status array may be shorter than the choices, and rows beyond its end start unchecked:
      // 3 choices with a status of 1, 0 check only the first.
      if ( n < m_status->size() && (*m_status)[n] != 0 )
         m_checklstBox->Check(i);
   }
   UpdateButtons();
   return true;
}

bool wxSelectionsOrderDialogSimple::TransferDataFromWindow()
{
   // Without changes neither array is touched, so even a short status array keeps its length.
   // Otherwise both are rebuilt in row order with equal lengths, and any nonzero status comes back
   // as 1.
   if ( !HasChanges() )
      return true;

   m_choices->clear();
   m_status->clear();
   const unsigned count = m_checklstBox->GetCount();
   for ( unsigned n = 0; n < count; n++ )
   {
      m_choices->push_back(m_checklstBox->GetString(n));
      m_status->push_back(m_checklstBox->IsChecked(n) ? 1 : 0);
   }
   return true;
}

// True means that OK was accepted and HasChanges() held, which is when the arrays were rewritten.
// On false they are as the caller passed them.
bool ZDialog_GetSelectionsInOrder(const wxString& message, const wxString& caption,
                                  wxArrayString *choices, wxArrayInt *status,
                                  const wxString& profileKey, wxWindow *parent)
{
   wxSelectionsOrderDialogSimple dlg(message, caption, choices, status, profileKey, parent);
   return dlg.ShowModal() == wxID_OK && dlg.HasChanges();
}
