// Resetting chosen settings of a profile to their defaults.
#include "gui/options/OptionsDialogsExtra.h"

#include "Profile.h"
#include "gui/options/OptionsFields.h"

#include <wx/checklst.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/layout.h>
#include <wx/menuitem.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxRestoreDefaultsDialog::wxRestoreDefaultsDialog(Profile *profile, wxFrame *parent)
   : wxManuallyLaidOutDialog(parent, _("Restore default options"), wxString("RestoreOptionsDlg")),
     ProfileHolder(profile)
{
   wxStaticBox *box = CreateStdButtonsAndBox(_("&All settings"));

   auto *text = new wxStaticText(this, wxID_ANY,
                                 _("Please check the settings whose values\n"
                                   "should be reset to the defaults."));
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->top.SameAs(box, wxTop, 20);
   c->height.AsIs();
   text->SetConstraints(c);

   m_checklistBox = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       0, nullptr, 0, wxDefaultValidator, "listBox");
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->top.Below(text, 10);
   c->bottom.SameAs(box, wxBottom, 10);
   m_checklistBox->SetConstraints(c);

   wxArrayString labels;
   // List rows and field numbers part ways once a row is skipped, so m_rows receives the field
   // index of each label added. If field 0 is a Field_Message and field 1 is kept, list row 0
   // stands for field 1. A label added without its m_rows entry would make
   // TransferDataFromWindow() delete the wrong settings.
   for ( int n = 0; n < ConfigField_Max; n++ )
   {
      const int type = GetOptionFieldType(gs_aOptionFields[n].flags);
      if ( type == Field_Message || type == Field_SubDlg || type == Field_XFace )
         continue;

      // a choice row's label is followed by its choices, each after a ':'
      wxString label = wxGetTranslation(gs_aOptionFields[n].label);
      // A label such as "Mode:One:Two" is listed as "Mode".
      if ( type == Field_Radio || type == Field_Combo )
         label = label.BeforeFirst(':');
      labels.Add(wxStripMenuCodes(label));
      m_rows.push_back(n);
   }
   m_checklistBox->Append(labels);

   SetDefaultSize(4 * wBtn, 10 * hBtn);
}

// Resets by deleting the stored entries instead of writing default values. List rows lead through
// m_rows into gs_aConfigDefaults, while the labels came from gs_aOptionFields, so both tables must
// keep the same order.
bool wxRestoreDefaultsDialog::TransferDataFromWindow()
{
   Profile *profile = GetProfile();
   for ( unsigned n = 0; n < m_checklistBox->GetCount(); n++ )
   {
      if ( !m_checklistBox->IsChecked(n) )
         continue;

      m_changed = true;

      // rows without a key (the profile's own controls) store nothing to reset
      const char *key = gs_aConfigDefaults[m_rows[n]].GetName();
      if ( profile && key && *key )
         profile->DeleteEntry(key);
   }
   return true;
}

// OK alone does not count as a change: HasChanges() must hold too, and m_changed is set only for a
// checked row.
bool ShowRestoreDefaultsDialog(Profile *profile, wxFrame *parent)
{
   wxRestoreDefaultsDialog dlg(profile, parent);
   return dlg.ShowModal() == wxID_OK && dlg.HasChanges();
}
