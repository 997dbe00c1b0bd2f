// The create, find and properties dialogs of the address book editor.
#include "gui/adb/AdbEditDialogs.h"
#include "gui/adb/AdbTree.h"

#include "adb/AdbModel.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>

namespace
{
// a control row is this high; a button this wide
int RowHeight(wxWindow *win)
{
   // Scales with the font in whole numbers: a character height of 13 gives 23, and 16 gives 368 /
   // 13 = 28.
   return win->GetCharHeight() * 23 / 13;
}

int ButtonWidth(wxWindow *win)
{
   // Keeps the proportion of 75 to 23: a row of 23 gives 75, a row of 28 gives 2100 / 23 = 91.
   return RowHeight(win) * 75 / 23;
}

// Call it last, when the other controls are in the sizer, because the fitted size is measured
// here. Each dimension takes the larger of the fitted and the wanted size: a fit of 300 x 120 with
// a minimum of 250 x 150 gives 300 x 150.
void FinishDialog(wxDialog *dlg, wxSizer *top, const wxSize& minimum)
{
   top->Add(dlg->CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
   dlg->SetSizerAndFit(top);
   dlg->SetMinSize(wxSize(std::max(minimum.x, dlg->GetSize().x),
                          std::max(minimum.y, dlg->GetSize().y)));
   dlg->SetSize(dlg->GetMinSize());
   dlg->CentreOnParent();
}
} // namespace

// ----------------------------------------------------------------------------
// wxADBCreateDialog
// ----------------------------------------------------------------------------

wxADBCreateDialog::wxADBCreateDialog(wxWindow *parent, const wxString& name, bool group)
   : wxDialog(parent, wxID_ANY, _("Create a new entry/group"), wxDefaultPosition,
              wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
     m_name(name), m_group(group)
{
   wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
   wxStaticBoxSizer *box = new wxStaticBoxSizer(wxVERTICAL, this);
   box->GetStaticBox()->SetName("groupBox");
   wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
   wxStaticText *label = new wxStaticText(box->GetStaticBox(), wxID_ANY,
                                          _("&New entry/group name:"));
   row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
   // The field starts as wide as its label, which is why the label is made first.
   m_text = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition,
                           wxSize(label->GetBestSize().x, -1), 0, wxDefaultValidator, "text");
   row->Add(m_text, 1, wxEXPAND);
   box->Add(row, 0, wxEXPAND | wxALL, 5);
   m_check = new wxCheckBox(box->GetStaticBox(), wxID_ANY, _("Create a &group"),
                            wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
   box->Add(m_check, 0, wxALL, 5);
   top->Add(box, 1, wxEXPAND | wxALL, 5);

   const int w = label->GetBestSize().x, u = RowHeight(this);
   // With a label 120 wide and a row height of 23 the minimum is 265 x 99.
   FinishDialog(this, top, wxSize(2 * w + 25, 3 * u + 30));
}

bool wxADBCreateDialog::TransferDataToWindow()
{
   m_text->SetValue(m_name);
   // With the proposed name selected, typing replaces it at once.
   m_text->SelectAll();
   m_text->SetFocus();
   m_check->SetValue(m_group);
   return true;
}

bool wxADBCreateDialog::TransferDataFromWindow()
{
   // Both values are stored before the check, since the error text depends on whether a group is
   // wanted.
   m_name = m_text->GetValue();
   m_group = m_check->GetValue();
   if ( m_name.empty() )
   {
      wxLogError(_("Please specify a name for the new %s!"),
                 m_group ? _("group") : _("entry"));
      // Returning false keeps the dialog open after OK, so the user can enter a name.
      return false;
   }
   return true;
}

// ----------------------------------------------------------------------------
// wxADBFindDialog
// ----------------------------------------------------------------------------

namespace
{
// Ties one check box to one bit of a lookup mask. The row number is also the index in m_boxes, so
// the constructor and both transfer methods rely on the same order and on the count of 7.
struct FindBox
{
   // Kept untranslated, as the table is static data; the translation is looked up when the box is
   // made.
   const char *label;
   bool mode;   // the mode mask, else the field mask
   int bit;
};

// in the order of the two boxes: "&How", then "&Where" by columns
const FindBox gs_findBoxes[7] =
{
   { "&Case sensitive", true, AdbLookup_CaseSensitive },
   { "&Substring search", true, AdbLookup_Substring },
   { "&Nick name", false, AdbLookup_NickName },
   { "&E-mail address", false, AdbLookup_EMail },
   { "&Full name", false, AdbLookup_FullName },
   { "&Home page", false, AdbLookup_HomePage },
   { "&Organization", false, AdbLookup_Organization },
};
} // namespace

// The text entry and both masks belong to the caller and must outlive the dialog, which reads them
// when it opens and writes them on OK.
wxADBFindDialog::wxADBFindDialog(wxWindow *parent, wxTextEntry *lookup, long *where,
                                 long *how)
   : wxDialog(parent, wxID_ANY, _("Find address book entry"), wxDefaultPosition,
              wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
     m_lookup(lookup), m_where(where), m_how(how)
{
   // At least one field must be searched, so an empty mask becomes the nick name. This changes the
   // caller's variable right away, even if the dialog is cancelled later.
   if ( *m_where == 0 )
      *m_where = AdbLookup_NickName;

   wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
   wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
   wxStaticText *label = new wxStaticText(this, wxID_ANY, _("Find &what:"));
   row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
   m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                           0, wxDefaultValidator, "text");
   row->Add(m_text, 1, wxEXPAND);
   top->Add(row, 0, wxEXPAND | wxALL, 5);

   wxStaticBoxSizer *howBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("&How"));
   wxStaticBoxSizer *whereBox = new wxStaticBoxSizer(wxVERTICAL, this, _("&Where"));
   // Two columns filled row by row, so the five field boxes take three rows.
   wxFlexGridSizer *grid = new wxFlexGridSizer(2, 5, 10);
   for ( int n = 0; n < 7; n++ )
   {
      const FindBox& b = gs_findBoxes[n];
      // A check box must be a child of the static box whose sizer holds it, hence the same choice
      // here and below.
      wxWindow *parentBox = b.mode ? howBox->GetStaticBox() : whereBox->GetStaticBox();
      m_boxes[n] = new wxCheckBox(parentBox, wxID_ANY, wxGetTranslation(b.label));
      if ( b.mode )
         howBox->Add(m_boxes[n], 1, wxALL, 5);
      else
         grid->Add(m_boxes[n]);
   }
   whereBox->Add(grid, 0, wxEXPAND | wxALL, 5);
   top->Add(howBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
   top->Add(whereBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

   const int h = GetCharHeight(), u = RowHeight(this);
   // With a character height of 13 the row is 23 and the button 75, so the minimum is 375 x 190.
   FinishDialog(this, top, wxSize(5 * ButtonWidth(this), 8 * h + 2 * u + 40));
   SetEscapeId(wxID_CANCEL);
}

bool wxADBFindDialog::TransferDataToWindow()
{
   m_text->SetValue(m_lookup->GetValue());
   m_text->SelectAll();
   m_text->SetFocus();
   for ( int n = 0; n < 7; n++ )
   {
      const FindBox& b = gs_findBoxes[n];
      // Each box shows one bit: if the mode mask holds only AdbLookup_Substring, the second box is
      // checked and the first is not.
      m_boxes[n]->SetValue(((b.mode ? *m_how : *m_where) & b.bit) != 0);
   }
   return true;
}

bool wxADBFindDialog::TransferDataFromWindow()
{
   // The masks are built anew from zero, so a bit that has no check box doesn't survive OK.
   long where = 0, how = 0;
   for ( int n = 0; n < 7; n++ )
   {
      const FindBox& b = gs_findBoxes[n];
      if ( m_boxes[n]->GetValue() )
         (b.mode ? how : where) |= b.bit;
   }
   *m_how = how;
   *m_where = where;
   // Refusing here keeps the dialog open. The masks are already stored at this point, while the
   // search text reaches the caller's entry only after the check.
   if ( where == 0 )
   {
      wxLogError(_("Please specify where to search!"));
      return false;
   }
   m_lookup->SetValue(m_text->GetValue());
   return true;
}

// ----------------------------------------------------------------------------
// wxADBPropertiesDialog
// ----------------------------------------------------------------------------

wxADBPropertiesDialog::wxADBPropertiesDialog(wxWindow *parent, AdbTreeBook *book)
   : wxDialog(parent, wxID_ANY,
              wxString::Format(_("Properties for '%s'"),
                               book->GetAdbBook() ? book->GetAdbBook()->GetName()
                                                  : book->GetName()),
              wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
     m_book(book)
{
   // The order must match the cases of the switch below: label n stands beside the control made
   // for n. A new row needs a label, a case and a higher loop limit.
   static const wxString labels[] =
   {
      _("&Name:"), _("File name:"), _("File size:"), _("&Description: "),
      _("Number of entries: ")
   };

   wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
   wxStaticBoxSizer *box = new wxStaticBoxSizer(wxVERTICAL, this);
   wxWindow *in = box->GetStaticBox();
   wxFlexGridSizer *grid = new wxFlexGridSizer(2, 5, 10);
   grid->AddGrowableCol(1);
   int m = 0;
   for ( int n = 0; n < 5; n++ )
   {
      wxStaticText *label = new wxStaticText(in, wxID_ANY, labels[n]);
      // Ends up as the width of the widest label, from which the dialog's minimum width is taken.
      m = std::max(m, label->GetBestSize().x);
      grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
      wxWindow *control;
      switch ( n )
      {
         case 0:
            control = m_name = new wxTextCtrl(in, wxID_ANY, wxString(), wxDefaultPosition,
                                              wxDefaultSize, 0, wxDefaultValidator, "name");
            break;
         case 1:
            control = m_fileName = new wxTextCtrl(in, wxID_ANY, wxString(),
                                                  wxDefaultPosition, wxDefaultSize,
                                                  wxTE_READONLY);
            break;
         case 2:
            control = m_size = new wxStaticText(in, wxID_ANY, wxString());
            break;
         case 3:
            control = m_description = new wxTextCtrl(in, wxID_ANY, wxString(),
                                                     wxDefaultPosition, wxDefaultSize, 0,
                                                     wxDefaultValidator, "description");
            break;
         default:
            control = m_count = new wxStaticText(in, wxID_ANY, wxString());
      }
      grid->Add(control, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
   }
   // the whole file name in sight, as far as the screen allows
   if ( book->GetAdbBook() )
      m_fileName->SetMinSize(wxSize(std::min(GetTextExtent(book->GetAdbBook()->GetFileName()).x
                                             + 30, 600), -1));
   box->Add(grid, 1, wxEXPAND | wxALL, 5);
   top->Add(box, 1, wxEXPAND | wxALL, 5);
   // With a widest label of 100 and a row height of 23 the minimum is 325 x 163.
   FinishDialog(this, top, wxSize(3 * m + 25, 6 * RowHeight(this) + 25));
}

// Fails when the book is not open, although the constructor copes with that by using the tree's
// name for it.
bool wxADBPropertiesDialog::TransferDataToWindow()
{
   AdbBook *book = m_book->GetAdbBook();
   wxCHECK_MSG( book, false, "properties of a book that is not open" );
   const wxString file = book->GetFileName();
   wxString size;
   // A book without a file name has no size to show, and a file that can't be opened counts as
   // unknown.
   if ( file.empty() )
      size = _("not applicable");
   else if ( FILE *fp = fopen(file.fn_str(), "rb") )
   {
      // The position at the end of the file is its length in bytes, so a file of 2048 bytes shows
      // "2048".
      fseek(fp, 0, SEEK_END);
      size.Printf("%lu", static_cast<unsigned long>(ftell(fp)));
      fclose(fp);
   }
   else
      size = _("unknown");
   m_size->SetLabel(size);
   m_fileName->SetValue(file);
   m_count->SetLabel(wxString::Format("%ld", long(book->GetNumberOfEntries())));
   m_name->SetValue(book->GetName());
   m_description->SetValue(book->GetDescription());
   return true;
}

// Only the name and description go back to the book, whether or not they were edited; the file
// name, size and entry count are for display.
bool wxADBPropertiesDialog::TransferDataFromWindow()
{
   AdbBook *book = m_book->GetAdbBook();
   wxCHECK_MSG( book, false, "properties of a book that is not open" );
   book->SetName(m_name->GetValue());
   book->SetDescription(m_description->GetValue());
   return true;
}
