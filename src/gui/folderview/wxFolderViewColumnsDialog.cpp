// The columns dialog of the message list.
#include "gui/folderview/wxFolderViewColumnsDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

// Lets the user choose, order and size the columns of a message list, with a label and a width
// control for each column below the inherited checklist. The width rows stay in the order of the
// names passed in while the list is reordered, and m_posMap ties a list position to its row.
// Moves, check marks and the reset box all lead to UpdateSpin, which enables or greys a row. On OK
// the widths of the checked columns go back to the caller in list order, and
// ShowFolderViewColumnDialog tells whether there is anything to apply.
wxFolderViewColumnsDialog::wxFolderViewColumnsDialog(const wxString& folderName,
                                                     wxArrayString *names,
                                                     wxArrayInt *status, wxArrayInt *widths,
                                                     bool *asDefault, wxWindow *parent)
   : wxSelectionsOrderDialogSimple(_("&Select the columns to show:"),
                                   wxString::Format(_("Configure columns for '%s'"),
                                                    folderName),
                                   names, status, "FolderViewCol", parent),
     m_countCol(names->size()),
     m_asDefault(asDefault),
     m_widths(widths)
{
   // Before any move, position n in the list is row n of the width controls.
   for ( size_t n = 0; n < m_countCol; n++ )
      m_posMap.push_back(n);

   // the list keeps its left, right and top; only its height is fixed here
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(m_box, wxLeft, 10);
   c->right.LeftOf(m_btnDown, 10);
   c->top.SameAs(m_box, wxTop, 20);
   c->height.Absolute(120);
   m_checklstBox->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.SameAs(this, wxLeft, 5);
   c->right.SameAs(this, wxRight, 5);
   c->top.SameAs(this, wxTop, 5);
   // The negative margin puts the frame's bottom 20 pixels below the list, so the frame takes its
   // height from the list while the list takes its left and top from the frame.
   c->bottom.SameAs(m_checklstBox, wxBottom, -20);
   m_box->SetConstraints(c);

   auto *boxWidths = new wxStaticBox(this, wxID_ANY, _("Set column &widths (in pixels)"),
                                     wxDefaultPosition, wxDefaultSize, 0, "groupBox");
   c = new wxLayoutConstraints;
   c->left.SameAs(this, wxLeft, 5);
   c->right.SameAs(this, wxRight, 5);
   c->top.Below(m_box, 10);
   c->bottom.SameAs(FindWindow(wxID_OK), wxTop, 20);
   boxWidths->SetConstraints(c);

   // The widest label sets the width of them all, so that the width controls line up in one
   // column.
   int widthLabel = 0;
   for ( const wxString& name : *names )
   {
      int w = 0, h = 0;
      GetTextExtent(name + ": ", &w, &h);
      widthLabel = wxMax(widthLabel, w);
   }
   widthLabel += 10;

   wxWindow *last = nullptr;
   for ( size_t n = 0; n < m_countCol; n++ )
   {
      auto *label = new wxStaticText(this, wxID_ANY, (*names)[n] + ": ", wxDefaultPosition,
                                     wxDefaultSize, 0, "staticText");
      // The widths may be fewer than the names; a column without one starts at 0.
      const int width = n < widths->size() ? (*widths)[n] : 0;
      auto *spin = new wxSpinCtrl(this, wxID_ANY, wxString::Format("%d", width),
                                  wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 0, 1000, width, "wxSpinCtrl");

      // the rows stack by the spin controls, taller than their labels
      c = new wxLayoutConstraints;
      c->left.SameAs(boxWidths, wxLeft, 5);
      c->width.Absolute(widthLabel);
      c->centreY.SameAs(spin, wxCentreY);
      c->height.AsIs();
      label->SetConstraints(c);

      c = new wxLayoutConstraints;
      c->left.RightOf(label, 5);
      c->right.SameAs(boxWidths, wxRight, 5);
      if ( last )
         c->top.Below(last, 4);
      else
         c->top.SameAs(boxWidths, wxTop, 25);
      c->height.AsIs();
      spin->SetConstraints(c);

      m_labels.push_back(label);
      m_spins.push_back(spin);
      last = spin;
   }

   m_chkDefault = new wxCheckBox(this, Check_Default, _("Save as &default"),
                                 wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                 "check");
   c = new wxLayoutConstraints;
   c->left.SameAs(boxWidths, wxLeft, 5);
   if ( !m_spins.empty() )
      c->top.Below(m_spins.back(), 10);
   else
      c->top.SameAs(boxWidths, wxTop, 20);
   c->width.AsIs();
   c->height.AsIs();
   m_chkDefault->SetConstraints(c);

   m_chkReset = new wxCheckBox(this, Check_Reset, _("&Reset to default"),
                               wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "check");
   c = new wxLayoutConstraints;
   c->left.SameAs(boxWidths, wxLeft, 5);
   c->top.Below(m_chkDefault, 5);
   c->width.AsIs();
   c->height.AsIs();
   m_chkReset->SetConstraints(c);

   m_checklstBox->Bind(wxEVT_CHECKLISTBOX, &wxFolderViewColumnsDialog::OnCheckLstBoxToggle,
                       this);
   m_chkDefault->Bind(wxEVT_CHECKBOX, &wxFolderViewColumnsDialog::OnCheckBoxDefault, this);
   m_chkReset->Bind(wxEVT_CHECKBOX, &wxFolderViewColumnsDialog::OnCheckBoxReset, this);
   // bound only now: the initial values are no change
   for ( wxSpinCtrl *spin : m_spins )
   {
      // Typing and the arrows send different events, so both are bound to set the flag.
      spin->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
         m_hasChanges = true;
         event.Skip();
      });
      spin->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& event) {
         m_hasChanges = true;
         event.Skip();
      });
   }

   // tall enough for a row a column and both check boxes below them
   const int rowHeight = m_spins.empty() ? 0 : m_spins[0]->GetBestSize().y + 4;
   const int checkHeight = m_chkDefault->GetBestSize().y;
   // Adds up the gaps and heights of the constraints above from top to bottom. With 3 columns, a
   // row height of 28 and check boxes 20 high this gives 200 + 84 + 10 + 40 + 35 = 369, plus the
   // button height and 5.
   const int needed = 5 + 20 + 120 + 20 + 10 + 25 + int(m_countCol) * rowHeight + 10 +
                      2 * checkHeight + 5 + 10 + 20 + hBtn + 5;
   SetDefaultSize(5 * wBtn, std::max(19 * hBtn, needed));
}

// Takes a position in the list, not a row: the check mark is read at pos, the controls are found
// through m_posMap. A row is enabled only if its column is checked and the reset box is not.
void wxFolderViewColumnsDialog::UpdateSpin(size_t pos)
{
   if ( pos >= m_countCol )
      return;
   const size_t row = m_posMap[pos];
   const bool enable = !m_chkReset->GetValue() && m_checklstBox->IsChecked((unsigned)pos);
   m_labels[row]->Enable(enable);
   m_spins[row]->Enable(enable);
}

bool wxFolderViewColumnsDialog::TransferDataToWindow()
{
   if ( !wxSelectionsOrderDialogSimple::TransferDataToWindow() )
      return false;
   // Follows the base transfer because UpdateSpin reads the check marks from the list.
   for ( size_t n = 0; n < m_countCol; n++ )
      UpdateSpin(n);
   return true;
}

void wxFolderViewColumnsDialog::OnItemMoved(size_t idxOld, size_t idxNew)
{
   OnItemSwap(idxOld, idxNew);
}

// Keeps m_posMap in step with the list. With three columns, exchanging positions 0 and 1 turns 0,
// 1, 2 into 1, 0, 2, so position 0 now reads the second width control. Both positions are then
// updated, as each may have a different check mark.
void wxFolderViewColumnsDialog::OnItemSwap(size_t item1, size_t item2)
{
   wxCHECK_RET(item1 < m_countCol && item2 < m_countCol, "invalid item in OnItemSwap");
   std::swap(m_posMap[item1], m_posMap[item2]);
   UpdateSpin(item1);
   UpdateSpin(item2);
}

void wxFolderViewColumnsDialog::OnCheckLstBoxToggle(wxCommandEvent& event)
{
   UpdateSpin((size_t)event.GetInt());
   event.Skip();
}

void wxFolderViewColumnsDialog::OnCheckBoxDefault(wxCommandEvent& event)
{
   // The two check boxes exclude each other: ticking one disables the other until it is cleared
   // again.
   m_chkReset->Enable(!m_chkDefault->GetValue());
   event.Skip();
}

void wxFolderViewColumnsDialog::OnCheckBoxReset(wxCommandEvent& event)
{
   m_chkDefault->Enable(!m_chkReset->GetValue());
   for ( size_t n = 0; n < m_countCol; n++ )
      UpdateSpin(n);
   event.Skip();
}

bool wxFolderViewColumnsDialog::TransferDataFromWindow()
{
   if ( !wxSelectionsOrderDialogSimple::TransferDataFromWindow() )
      return false;

   // The array is emptied only once the base transfer has succeeded. It stays empty on a reset;
   // otherwise it gets one entry per checked column, so it can end up shorter than the list of
   // names.
   m_widths->clear();
   if ( !m_chkReset->GetValue() )
   {
      for ( size_t pos = 0; pos < m_countCol; pos++ )
      {
         if ( m_checklstBox->IsChecked((unsigned)pos) )
            m_widths->push_back(m_spins[m_posMap[pos]]->GetValue());
      }
   }
   *m_asDefault = m_chkDefault->GetValue();
   return true;
}

// Returns true only if the user pressed OK and there is something to apply: the default is to be
// saved, the widths came back empty, or something was changed. The four pointers must not be null;
// the parent is not tested.
bool ShowFolderViewColumnDialog(const wxString& folderName, wxArrayString *names,
                                wxArrayInt *status, wxArrayInt *widths, bool *asDefault,
                                wxWindow *parent)
{
   wxCHECK_MSG(names && status && widths && asDefault, false,
               "NULL pointer in ShowFolderViewColumnDialog");

   wxFolderViewColumnsDialog dlg(folderName, names, status, widths, asDefault, parent);
   if ( dlg.ShowModal() != wxID_OK )
      return false;
   return *asDefault || widths->empty() || dlg.HasChanges();
}
