// The modules dialog.
#include "gui/app/ModulesDialog.h"

#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZModule.h"
#include "ZModuleListing.h"
#include "ZUI.h"
#include "strutil.h"

#include <wx/checklst.h>
#include <wx/layout.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

// Lets the user choose which modules may be loaded, by turning an option holding ignored module
// names into check marks and back. The constructor takes a counted listing and lays out the
// controls, TransferDataToWindow() fills them from the option, and TransferDataFromWindow() writes
// the names of the unchecked rows to it. Row n of the check list stands for entry n of the listing
// throughout, so neither may be sorted or filtered without the other.
wxModulesDialog::wxModulesDialog(wxWindow *parent)
   : wxManuallyLaidOutDialog(parent, _("Loadable Modules Configuration"),
                             wxString("ModulesDialog"))
{
   // all of them, the ignored ones included
   m_listing = ZModule::ListAvailableModules();

   wxStaticBox *box = CreateStdButtonsAndBox(_("Available modules"), 0, 4200);

   auto *label = new wxStaticText(this, wxID_ANY,
      _("The modules checked in the list below will be used by\n"
        "Zelmarin as needed, uncheck a module to never load it."),
      wxDefaultPosition, wxDefaultSize, 0, "staticText");
   // A window owns the constraints given to it, so each control gets a new object and c is only
   // borrowed afterwards.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.SameAs(box, wxTop, 20);
   // its own lines, never wrapped into more than it has room for
   c->width.AsIs();
   c->height.AsIs();
   label->SetConstraints(c);

   m_checklistBox = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       0, nullptr, 0, wxDefaultValidator, "listBox");
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->top.Below(label, 10);
   // In a box 300 high the list takes 180; the text below is pinned at top and bottom and gets
   // what is left.
   c->height.PercentOf(box, wxHeight, 60);
   m_checklistBox->SetConstraints(c);

   m_textCtrl = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                               wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY,
                               wxDefaultValidator, "text");
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->top.Below(m_checklistBox, 10);
   c->bottom.SameAs(box, wxBottom, 10);
   m_textCtrl->SetConstraints(c);

   m_checklistBox->Bind(wxEVT_LISTBOX, &wxModulesDialog::OnListBox, this);

   // wide enough for the text in the font the desktop gives it
   SetDefaultSize(std::max(380, label->GetBestSize().x + 30), 400);
}

wxModulesDialog::~wxModulesDialog()
{
   // The listing is kept until now because a selection reads its entries while the dialog is open.
   if ( m_listing )
      m_listing->DecRef();
}

bool wxModulesDialog::TransferDataToWindow()
{
   if ( !m_listing )
      return false;

   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   // A value of "a:b" gives two names, and their rows end up unchecked. Without a profile the
   // array is empty and every row is checked.
   const wxArrayString ignored = global
      ? strutil_splitArray(GetOptionValue(global, ZOPT_ModulesIgnore).GetText(), ':')
      : wxArrayString();

   // Rows left from an earlier call would break the match between rows and entries.
   m_checklistBox->Clear();
   for ( size_t n = 0; n < m_listing->Count(); n++ )
   {
      const ZModuleListingEntry *entry = m_listing->GetEntry(n);
      wxString label = entry->GetShortDescription();
      if ( label.empty() )
         label = entry->GetName();
      const int item = m_checklistBox->Append(label);
      // case-sensitive, as the registry compares them
      m_checklistBox->Check(item, ignored.Index(entry->GetName(), true) == wxNOT_FOUND);
   }

   // Appending selects no row, so the first module's details are shown explicitly.
   if ( m_listing->Count() )
      UpdateText(0);
   return true;
}

bool wxModulesDialog::TransferDataFromWindow()
{
   if ( !m_listing )
      return false;

   // only names of listed modules go back: those of modules gone are dropped
   wxArrayString ignored;
   // Both counts bound the loop, so a list that was never filled is not asked for rows it lacks.
   for ( size_t n = 0; n < m_listing->Count() && n < m_checklistBox->GetCount(); n++ )
   {
      if ( !m_checklistBox->IsChecked(n) )
         ignored.Add(m_listing->GetEntry(n)->GetName());
   }

   if ( Profile *global = zApp ? zApp->GetProfile() : nullptr )
      global->writeEntry(GetOptionName(ZOPT_ModulesIgnore), strutil_joinArray(ignored, ':'));
   return true;
}

void wxModulesDialog::UpdateText(size_t n)
{
   // Cleared before the range check, so an index past the end leaves an empty pane and not the
   // previous module's text.
   m_textCtrl->Clear();
   if ( !m_listing || n >= m_listing->Count() )
      return;

   const ZModuleListingEntry *entry = m_listing->GetEntry(n);
   wxString text;
   text << _("Module: ") << entry->GetName() << '\n'
        << _("Interface: ") << entry->GetInterface() << '\n'
        << _("Version: ") << entry->GetVersion() << '\n'
        << _("Author: ") << entry->GetAuthor() << "\n\n"
        << entry->GetDescription() << '\n';
   m_textCtrl->SetValue(text);
   // A long description is shown from its beginning.
   m_textCtrl->SetInsertionPoint(0);
   m_textCtrl->ShowPosition(0);
}

void wxModulesDialog::OnListBox(wxCommandEvent& event)
{
   const int n = event.GetSelection();
   // The selection is -1 when no row is selected, which as a size_t would be a huge index.
   if ( n >= 0 )
      UpdateText(size_t(n));
}

void ShowModulesDialog(wxWindow *parent)
{
   wxModulesDialog dlg(parent);
   // OK has already stored the choice by the time this returns; any other result skips the notice.
   if ( dlg.ShowModal() != wxID_OK )
      return;

   ZDialog_Message(_("Notice: most changes to the modules settings will only\n"
                     "take effect the next time you start Zelmarin."),
                   parent, _("Information"), ZMsgBoxName(M_MSGBOX_MODULES_WARNING));
}
