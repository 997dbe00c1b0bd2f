// Editing the list of configuration sources used from the next start.
#include "gui/options/OptionsDialogsExtra.h"

#include "AllConfigSources.h"
#include "ConfigSource.h"
#include "PersMsgBox.h"
#include "ZUI.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/statbox.h>

#include <algorithm>

namespace
{

enum
{
   Button_Add = 5118,
   Button_Delete = 5038,
   Button_Up = 5120,
   Button_Down = 5121
};

enum { Col_Name, Col_Type, Col_Desc, Col_Max };

wxArrayString GetFactoryTypes()
{
   wxArrayString types;
   ConfigSourceFactory::Cookie cookie;
   for ( ConfigSourceFactory *f = ConfigSourceFactory::FindFirst(cookie); f;
         f = ConfigSourceFactory::FindNext(cookie) )
   {
      types.Add(wxGetTranslation(f->GetType()));
      f->DecRef();
   }
   return types;
}

} // anonymous namespace

wxConfigSourcesDialog::wxConfigSourcesDialog(wxFrame *parent)
   : wxManuallyLaidOutDialog(parent, _("Configuration sources"), wxString("ConfigSources"))
{
   wxStaticBox *box = CreateStdButtonsAndBox(_("&Sources:"));

   auto *btnUp = new wxButton(this, Button_Up, _("&Up"));
   auto *c = new wxLayoutConstraints;
   c->right.SameAs(box, wxRight, 10);
   c->bottom.SameAs(box, wxCentreY, 5);
   c->width.AsIs();
   c->height.AsIs();
   btnUp->SetConstraints(c);

   auto *btnDown = new wxButton(this, Button_Down, _("Do&wn"));
   c = new wxLayoutConstraints;
   c->right.SameAs(box, wxRight, 10);
   c->top.SameAs(box, wxCentreY, 5);
   c->width.AsIs();
   c->height.AsIs();
   btnDown->SetConstraints(c);

   auto *btnAdd = new wxButton(this, Button_Add, _("&Add"));
   c = new wxLayoutConstraints;
   c->bottom.SameAs(box, wxBottom, 10);
   c->right.SameAs(box, wxCentreX, 10);
   c->width.AsIs();
   c->height.AsIs();
   btnAdd->SetConstraints(c);

   auto *btnDelete = new wxButton(this, Button_Delete, _("&Delete"));
   c = new wxLayoutConstraints;
   c->top.SameAs(btnAdd, wxTop);
   c->left.RightOf(btnAdd, 10);
   c->width.AsIs();
   c->height.AsIs();
   btnDelete->SetConstraints(c);

   m_grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxWANTS_CHARS, "grid");
   m_grid->CreateGrid(0, Col_Max, wxGrid::wxGridSelectRows);
   m_grid->SetColLabelValue(Col_Name, _("Name"));
   m_grid->SetColLabelValue(Col_Type, _("Type"));
   m_grid->SetColLabelValue(Col_Desc, _("Description"));
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.SameAs(box, wxTop, 25);
   c->right.LeftOf(btnUp, 10);
   c->bottom.Above(btnAdd, -10);
   m_grid->SetConstraints(c);

   Bind(wxEVT_BUTTON, &wxConfigSourcesDialog::OnAdd, this, Button_Add);
   Bind(wxEVT_BUTTON, &wxConfigSourcesDialog::OnDelete, this, Button_Delete);
   Bind(wxEVT_BUTTON, &wxConfigSourcesDialog::OnUp, this, Button_Up);
   Bind(wxEVT_BUTTON, &wxConfigSourcesDialog::OnDown, this, Button_Down);
   Bind(wxEVT_UPDATE_UI, &wxConfigSourcesDialog::OnUpdateDelete, this, Button_Delete);
   Bind(wxEVT_UPDATE_UI, &wxConfigSourcesDialog::OnUpdateUp, this, Button_Up);
   Bind(wxEVT_UPDATE_UI, &wxConfigSourcesDialog::OnUpdateDown, this, Button_Down);

   // tall enough for a few rows of the grid beside the Up and Down buttons
   SetDefaultSize(8 * wBtn, std::max(8 * hBtn, 320));
}

bool wxConfigSourcesDialog::TransferDataToWindow()
{
   // filled anew each time: showing the dialog transfers once more
   if ( m_grid->GetNumberRows() > 0 )
      m_grid->DeleteRows(0, m_grid->GetNumberRows());

   const AllConfigSources *all = AllConfigSources::Get();
   const size_t count = all ? all->GetSourceCount() : 0;
   for ( size_t n = 0; n < count; n++ )
   {
      const ConfigSource *source = all->GetSource(n);
      m_grid->AppendRows(1);
      const int row = m_grid->GetNumberRows() - 1;
      const wxString spec = source->GetSpec();
      m_grid->SetCellValue(row, Col_Name, source->GetName());
      m_grid->SetCellValue(row, Col_Desc, spec);
      m_grid->SetCellValue(row, Col_Type, n == 0 && spec.empty()
                                              ? _("registry")
                                              : wxGetTranslation(source->GetType()));
   }

   if ( m_grid->GetNumberRows() > 0 )
   {
      const wxArrayString types = GetFactoryTypes();
      m_grid->SetReadOnly(0, Col_Name);

      auto *colAttr = new wxGridCellAttr;
      colAttr->SetEditor(new wxGridCellChoiceEditor(types));
      m_grid->SetColAttr(Col_Type, colAttr);

      wxArrayString localTypes = types;
      localTypes.Add(_("registry"));
      m_grid->SetCellEditor(0, Col_Type, new wxGridCellChoiceEditor(localTypes));
   }

   for ( int col = 0; col < Col_Max; col++ )
   {
      m_grid->AutoSizeColumn(col, true);
      m_grid->SetColSize(col, m_grid->GetColSize(col) + 10);
   }
   Layout();
   return true;
}

bool wxConfigSourcesDialog::TransferDataFromWindow()
{
   // an edit still open in a cell counts as typed
   if ( m_grid->IsCellEditControlEnabled() )
      m_grid->SaveEditControlValue();

   const int rows = m_grid->GetNumberRows();
   wxCHECK_MSG( rows >= 1, true, "first row can't be deleted, where is it?" );

   WriteConfigFileSetting(m_grid->GetCellValue(0, Col_Desc));

   wxArrayString names, types, specs;
   for ( int row = 1; row < rows; row++ )
   {
      const wxString name = m_grid->GetCellValue(row, Col_Name);
      if ( name.empty() )
      {
         wxLogError(_("Configuration sources must be named."));
         return false;
      }
      // the configuration file's groups ignore case: "Work" would overwrite
      // the group of an earlier "work" and lose that source
      if ( names.Index(name, false /* any case */) != wxNOT_FOUND )
      {
         wxLogError(_("Name \"%s\" is not unique."), name);
         return false;
      }
      names.Add(name);
      types.Add(m_grid->GetCellValue(row, Col_Type));
      specs.Add(m_grid->GetCellValue(row, Col_Desc));
   }

   AllConfigSources *all = AllConfigSources::Get();
   if ( !all || !all->SetSources(names, types, specs) )
      return false;

   ZDialog_Message(_("Please notice that changes to configuration sources will only "
                     "take effect during next program run."),
                   nullptr, _("Configuration Sources Updated"),
                   ZMsgBoxName(M_MSGBOX_WARN_RESTART_OPT));
   return true;
}

void wxConfigSourcesDialog::OnAdd(wxCommandEvent&)
{
   m_grid->AppendRows(1);
}

void wxConfigSourcesDialog::OnDelete(wxCommandEvent&)
{
   const int row = m_grid->GetGridCursorRow();
   if ( row > 0 )
      m_grid->DeleteRows(row, 1);
}

void wxConfigSourcesDialog::OnUp(wxCommandEvent&)
{
   const int row = m_grid->GetGridCursorRow();
   if ( row > 1 )
      ExchangeRows(row, row - 1);
}

void wxConfigSourcesDialog::OnDown(wxCommandEvent&)
{
   const int row = m_grid->GetGridCursorRow();
   if ( row > 0 && row < m_grid->GetNumberRows() - 1 )
      ExchangeRows(row, row + 1);
}

void wxConfigSourcesDialog::ExchangeRows(int row1, int row2)
{
   for ( int col = 0; col < Col_Max; col++ )
   {
      const wxString value = m_grid->GetCellValue(row1, col);
      m_grid->SetCellValue(row1, col, m_grid->GetCellValue(row2, col));
      m_grid->SetCellValue(row2, col, value);
   }
   m_grid->SetGridCursor(row2, m_grid->GetGridCursorCol());
}

void wxConfigSourcesDialog::OnUpdateDelete(wxUpdateUIEvent& event)
{
   event.Enable(m_grid->GetGridCursorRow() > 0);
}

void wxConfigSourcesDialog::OnUpdateUp(wxUpdateUIEvent& event)
{
   event.Enable(m_grid->GetGridCursorRow() > 1);
}

void wxConfigSourcesDialog::OnUpdateDown(wxUpdateUIEvent& event)
{
   const int row = m_grid->GetGridCursorRow();
   event.Enable(row > 0 && row < m_grid->GetNumberRows() - 1);
}

void ShowConfigSourcesDialog(wxFrame *parent)
{
   wxConfigSourcesDialog dlg(parent);
   dlg.ShowModal();
}
