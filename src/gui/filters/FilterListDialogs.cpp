// The dialogs of all stored rules, of one folder's ordered rules and of the
// rules filing into a folder, and the editing of one stored rule they share.
#include "gui/filters/FilterDialogs.h"
#include "gui/filters/OneFilterDialog.h"

#include "AllConfigSources.h"
#include "FilterLists.h"
#include "Profile.h"
#include "ZFilter.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/dialogs/PersistentControls.h"
#include "gui/dialogs/SelectionDialogs.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/layout.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{

// The values matter: the update handlers below enable whole id ranges by the selection, 101 to 104
// in the list of all rules and 101 to 102 in a folder's dialog. Button_Add stays outside both,
// since adding needs no selection. A new button that works on the selected rule has to fall inside
// the range.
enum
{
   Button_Add = 100,
   Button_Delete = 101,
   Button_Edit = 102,
   Button_Rename = 103,
   Button_Copy = 104
};

// asks for a new name for the rule until it is one a rule can have; empty
// when the user gave up
wxString AskNewName(const wxString& caption, const wxString& name, wxWindow *parent,
                    bool sameIsError)
{
   wxString answer = name;
   for ( ;; )
   {
      if ( !ZInputBox(&answer, caption, _("New filter name:"), parent, nullptr, name) ||
           answer.empty() )
         return wxString();
      // An unchanged name means different things to the two callers: for a rename there is nothing
      // to do, which counts as giving up, while a copy needs another name and asks again.
      if ( answer == name )
      {
         if ( !sameIsError )
            return wxString();
         wxLogError(_("Impossible to copy the filter to itself, please enter a "
                      "different name."));
         continue;
      }
      // A name refused by CheckFilterName() leads to another round of the loop, so a non-empty
      // result has passed the check.
      if ( CheckFilterName(answer) )
         return answer;
   }
}

} // anonymous namespace

// The dialog works on a copy of the description, so cancelling leaves the stored rule as it was.
// True means that the user accepted and the rule was also written; the name must be that of an
// existing rule.
bool EditFilter(const wxString& name, wxWindow *parent, ConfigSource *source)
{
   ZFilter *filter = ZFilter::Create(name);
   wxCHECK_MSG( filter, false, "filter unexpectedly missing" );

   ZFilterDesc desc = filter->GetDesc();
   bool ok = ShowOneFilterDialog(&desc, parent);
   if ( ok )
   {
      Profile *profile = filter->GetProfile();
      {
         // The inner scope ends the change before the profile is released, so the change object
         // does not outlive the reference it was given.
         ConfigSourceWriteChange change(profile, source);
         ok = filter->Set(desc);
      }
      profile->DecRef();
   }
   filter->DecRef();
   return ok;
}

// An empty string is the only sign of failure and covers a cancelled dialog, a refused replacement
// and a failed write alike; callers test for it before using the name.
wxString CreateNewFilter(wxWindow *parent, ConfigSource *source)
{
   ZFilterDesc desc;
   if ( !ShowOneFilterDialog(&desc, parent) )
      return wxString();

   const wxString name = desc.GetName();
   // This can be asked only now, because the name is entered in the dialog itself. The default
   // answer is No, so an existing rule is not replaced by a hasty Enter.
   if ( FilterExists(name) &&
        !ZDialog_YesNoDialog(wxString::Format(_("The filter '%s' already exists, do you "
                                                "want to replace it?"), name),
                             parent, _("Replace filter?"), ZDlg_NoDefault,
                             ZMsgBoxName("FilterReplace")) )
      return wxString();

   ZFilter *filter = ZFilter::Create(name);
   if ( !filter )
      return wxString();
   Profile *profile = filter->GetProfile();
   bool ok;
   {
      // As in EditFilter(), the change is closed before the profile and the filter are released.
      ConfigSourceWriteChange change(profile, source);
      ok = filter->Set(desc);
   }
   profile->DecRef();
   filter->DecRef();
   return ok ? name : wxString();
}

// ----------------------------------------------------------------------------
// wxAllFiltersDialog
// ----------------------------------------------------------------------------

class wxAllFiltersDialog : public wxManuallyLaidOutDialog
{
public:
   explicit wxAllFiltersDialog(wxWindow *parent,
                               const wxString& title = _("Configure Filter Rules"));

   bool TransferDataToWindow() override;
   // Nothing is left to save on OK: the button handlers write each change at once, and for the
   // same reason Cancel does not take them back.
   bool TransferDataFromWindow() override { return true; }

   // Set as soon as one of the handlers has stored something, and not cleared again by this class.
   bool HasChanges() const { return m_hasChanges; }

protected:
   /// The rules listed.
   virtual wxArrayString GetNames() const { return Profile::GetFilterNames(); }

private:
   ConfigSource *GetSource() const;
   wxString GetSelected() const;
   bool DoCopyFilter(const wxString& nameOld, const wxString& nameNew);
   bool DoDeleteFilter(const wxString& name);

   void OnAddFiter(wxCommandEvent& event);
   void OnEditFiter(wxCommandEvent& event);
   void OnCopyFiter(wxCommandEvent& event);
   void OnRenameFiter(wxCommandEvent& event);
   void OnDeleteFiter(wxCommandEvent& event);

   wxListBox *m_lbox;
   // Stays null unless there are at least two sources to choose from; GetSource() and the dialog's
   // height depend on that.
   wxChoice *m_sources = nullptr;
   bool m_hasChanges = false;
};

wxAllFiltersDialog::wxAllFiltersDialog(wxWindow *parent, const wxString& title)
   : wxManuallyLaidOutDialog(parent, title, "FilterDialog")
{
   wxStaticBox *box = CreateStdButtonsAndBox(_("All &filters:"), 0, 4260);
   wxWindow *btnOk = FindWindow(wxID_OK);

   AllConfigSources *sources = AllConfigSources::Get();
   if ( sources && sources->GetSourceCount() > 1 )
   {
      // The box gives up one button height at its bottom, which makes room for the row with the
      // source choice between it and the OK button.
      box->GetConstraints()->bottom.SameAs(btnOk, wxTop, 30 + hBtn);
      auto *label = new wxStaticText(this, wxID_ANY, _("&Save changes to:"));
      m_sources = new wxChoice(this, wxID_ANY);
      // Filled in the order of the sources, so that a selected position can be used directly as a
      // source index in GetSource().
      for ( size_t n = 0; n < sources->GetSourceCount(); n++ )
         m_sources->Append(sources->GetSource(n)->GetName());
      m_sources->SetSelection(0);

      auto *c = new wxLayoutConstraints;
      c->left.SameAs(box, wxLeft);
      c->centreY.SameAs(m_sources, wxCentreY);
      c->width.AsIs();
      c->height.AsIs();
      label->SetConstraints(c);

      c = new wxLayoutConstraints;
      c->left.RightOf(label, 5);
      c->right.SameAs(box, wxRight);
      c->top.Below(box, 5);
      c->height.AsIs();
      m_sources->SetConstraints(c);
   }

   wxPanel *panel = CreatePanelInBox(this, box);

   auto *sizer = new wxBoxSizer(wxHORIZONTAL);
   // The box sorts itself, so a position is known only from what Append() or FindString() returns,
   // and it may shift when another rule is added.
   m_lbox = new wxPListBox("FiltersList", panel, wxID_ANY, wxDefaultPosition,
                           wxDefaultSize, 0, nullptr, wxLB_SORT | wxLB_SINGLE);
   sizer->Add(m_lbox, 1, wxEXPAND | wxRIGHT, 10);

   auto *buttons = new wxBoxSizer(wxVERTICAL);
   auto add = [&](int id, const wxString& label) {
      auto *btn = new wxButton(panel, id, label);
      buttons->Add(btn, 0, wxEXPAND | wxBOTTOM, 5);
   };
   add(Button_Add, _("&Add..."));
   add(Button_Copy, _("&Copy..."));
   buttons->AddStretchSpacer();
   add(Button_Edit, _("&Edit..."));
   buttons->AddStretchSpacer();
   add(Button_Rename, _("&Rename..."));
   add(Button_Delete, _("&Delete"));
   sizer->Add(buttons, 0, wxEXPAND);
   panel->SetSizer(sizer);

   Bind(wxEVT_BUTTON, &wxAllFiltersDialog::OnAddFiter, this, Button_Add);
   Bind(wxEVT_BUTTON, &wxAllFiltersDialog::OnCopyFiter, this, Button_Copy);
   Bind(wxEVT_BUTTON, &wxAllFiltersDialog::OnEditFiter, this, Button_Edit);
   Bind(wxEVT_BUTTON, &wxAllFiltersDialog::OnRenameFiter, this, Button_Rename);
   Bind(wxEVT_BUTTON, &wxAllFiltersDialog::OnDeleteFiter, this, Button_Delete);
   m_lbox->Bind(wxEVT_LISTBOX_DCLICK, &wxAllFiltersDialog::OnEditFiter, this);
   // Without a selection the four buttons from Button_Delete to Button_Copy are disabled, which is
   // why their handlers may treat an empty selection as a programming error.
   Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
      event.Enable(m_lbox->GetSelection() != wxNOT_FOUND);
   }, Button_Delete, Button_Copy);

   m_lbox->SetFocus();
   SetDefaultSize(5 * wBtn, (m_sources ? 12 : 11) * hBtn);
}

bool wxAllFiltersDialog::TransferDataToWindow()
{
   // GetNames() is virtual and is called here rather than in the constructor, where an override in
   // a derived class would not be reached yet.
   m_lbox->Clear();
   for ( const wxString& name : GetNames() )
      m_lbox->Append(name);
   return true;
}

// Null stands for 'no particular source', the case when there was nothing to choose from.
ConfigSource *wxAllFiltersDialog::GetSource() const
{
   if ( !m_sources || m_sources->GetSelection() == wxNOT_FOUND )
      return nullptr;
   return AllConfigSources::Get()->GetSource((size_t)m_sources->GetSelection());
}

wxString wxAllFiltersDialog::GetSelected() const
{
   const int sel = m_lbox->GetSelection();
   return sel == wxNOT_FOUND ? wxString() : m_lbox->GetString(sel);
}

void wxAllFiltersDialog::OnAddFiter(wxCommandEvent&)
{
   ConfigSource *source = GetSource();
   const wxString name = CreateNewFilter(this, source);
   if ( name.empty() )
      return;
   m_hasChanges = true;
   // A name already listed means that an existing rule was replaced. It may be in use by folders,
   // so the offer to assign it to one is left out.
   if ( m_lbox->FindString(name) != wxNOT_FOUND )
      return;

   // Append() returns where the sorted list placed the name, so the new rule itself gets selected.
   m_lbox->SetSelection(m_lbox->Append(name));
   if ( !ZDialog_YesNoDialog(
           wxString::Format(_("The filter '%s' which you have just created is not\n"
                              "yet used by any folder. Would you like to select\n"
                              "a folder to which you'd like to assign this filter\n"
                              "right now (otherwise you can do it later by using\n"
                              "the \"Filters\" entry in the \"Folder\" menu)?"), name),
           this, _("Filter is not used"), 0, ZMsgBoxName("FilterNotUsedYet")) )
      return;

   ZFolder *folder = ZDialog_ChooseFolder(this, nullptr, ZFolderDialog_NoFileButton);
   if ( !folder )
      return;
   Profile *profile = folder->GetProfile();
   {
      // The folder's list of filters is changed under the same source as the new rule, so both are
      // saved to the place chosen in the dialog.
      ConfigSourceWriteChange change(profile, source);
      folder->AddFilter(name);
   }
   SafeDecRef(profile);
   folder->DecRef();
}

void wxAllFiltersDialog::OnEditFiter(wxCommandEvent&)
{
   const wxString name = GetSelected();
   wxCHECK_RET( !!name, "must have selection in the listbox" );
   if ( EditFilter(name, this, GetSource()) )
      m_hasChanges = true;
}

void wxAllFiltersDialog::OnCopyFiter(wxCommandEvent&)
{
   const wxString name = GetSelected();
   wxCHECK_RET( !!name, "must have selection in the listbox" );
   // The result of the copy needs no check here, since DoCopyFilter() updates the list and the
   // change flag itself.
   const wxString nameNew = AskNewName(_("Copy filter rule"), name, this, true);
   if ( !nameNew.empty() )
      DoCopyFilter(name, nameNew);
}

void wxAllFiltersDialog::OnRenameFiter(wxCommandEvent&)
{
   const wxString name = GetSelected();
   wxCHECK_RET( !!name, "must have selection in the listbox" );
   const wxString nameNew = AskNewName(_("Rename filter rule"), name, this, false);
   // The copy comes first: if the new name is refused, the overwrite declined or the copy fails,
   // the old rule and the folders using it are untouched. Only with the copy in place is the old
   // rule deleted and the folders switched to the new name.
   if ( nameNew.empty() || !DoCopyFilter(name, nameNew) )
      return;
   DoDeleteFilter(name);
   RenameFilterInFolders(name, nameNew);
}

void wxAllFiltersDialog::OnDeleteFiter(wxCommandEvent&)
{
   const wxString name = GetSelected();
   wxCHECK_RET( !!name, "must have selection in the listbox" );
   DoDeleteFilter(name);
}

// The search for an existing rule ignores case, so copying to 'spam' while 'Spam' is stored asks
// before going on. False means that nothing was copied, and renaming stops there.
bool wxAllFiltersDialog::DoCopyFilter(const wxString& nameOld, const wxString& nameNew)
{
   wxCHECK_MSG( nameOld != nameNew, false, "can't copy filter to itself" );

   // every stored rule counts, not only those listed here
   if ( Profile::GetFilterNames().Index(nameNew, false) != wxNOT_FOUND &&
        !ZDialog_YesNoDialog(wxString::Format(_("Filter '%s' already exists, are you "
                                                "sure you want to overwrite it with "
                                                "the filter '%s'?"), nameNew, nameOld),
                             this, _("Overwrite filter?"), ZDlg_NoDefault,
                             ZMsgBoxName("FilterOverwrite")) )
      return false;

   if ( !ZFilter::Copy(nameOld, nameNew) )
      return false;
   m_hasChanges = true;
   // An overwritten rule that is listed already must not appear twice.
   if ( m_lbox->FindString(nameNew) == wxNOT_FOUND )
      m_lbox->Append(nameNew);
   return true;
}

bool wxAllFiltersDialog::DoDeleteFilter(const wxString& name)
{
   // If the stored rule can't be deleted, its line stays in the list and no change is recorded.
   if ( !ZFilter::DeleteFromProfile(name) )
      return false;
   m_hasChanges = true;
   // Here the case has to match, so that deleting 'spam' does not take the line of 'Spam' away.
   const int n = m_lbox->FindString(name, true);
   if ( n != wxNOT_FOUND )
      m_lbox->Delete((unsigned)n);
   return true;
}

// ----------------------------------------------------------------------------
// wxMultipleFiltersDialog
// ----------------------------------------------------------------------------

class wxMultipleFiltersDialog : public wxAllFiltersDialog
{
public:
   // Shows a fixed choice of rules with all the buttons of the base class. The names were gathered
   // before the dialog opened and are not gathered again, so a rule edited to file elsewhere stays
   // listed until the dialog closes.
   wxMultipleFiltersDialog(const wxArrayString& names, const wxString& title,
                           wxWindow *parent)
      : wxAllFiltersDialog(parent, title), m_names(names) { }

protected:
   wxArrayString GetNames() const override { return m_names; }

private:
   wxArrayString m_names;
};

// ----------------------------------------------------------------------------
// wxFolderFiltersDialog
// ----------------------------------------------------------------------------

class wxFolderFiltersDialog : public wxSelectionsOrderDialog
{
public:
   wxFolderFiltersDialog(ZFolder *folder, wxWindow *parent);
   // Gives back the reference taken in the constructor, which keeps the folder alive as long as
   // the dialog.
   ~wxFolderFiltersDialog() override { m_folder->DecRef(); }

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

private:
   wxString GetSelected() const;

   void OnAddFilter(wxCommandEvent& event);
   void OnEditFilter(wxCommandEvent& event);
   void OnDeleteFilter(wxCommandEvent& event);

   ZFolder *m_folder;
   // The folder's filters in order, as last loaded or saved; TransferDataFromWindow() compares the
   // checked lines with it.
   wxArrayString m_filters;
};

wxFolderFiltersDialog::wxFolderFiltersDialog(ZFolder *folder, wxWindow *parent)
   : wxSelectionsOrderDialog(parent, _("Select the filters to use:"),
                             wxString::Format(_("Configure filters for '%s'"),
                                              folder->GetName()),
                             "FolderFilters"),
     m_folder(folder)
{
   // This must come before the checks below: they can leave the constructor early, and the
   // destructor releases the folder in that case too.
   m_folder->IncRef();

   auto *box = dynamic_cast<wxStaticBox *>(FindWindow("groupBox"));
   wxCHECK_RET( box, "can't find static box in wxFolderFiltersDialog" );
   wxWindow *btnOk = FindWindow(wxID_OK);
   wxCHECK_RET( btnOk, "can't find ok button in wxFolderFiltersDialog" );

   // the list's box makes room for the instructions below it
   box->GetConstraints()->bottom.SameAs(btnOk, wxTop, 30 + 5 * hBtn);
   auto *instructions = new wxStaticBox(this, wxID_ANY, _("Instructions:"));
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft);
   c->right.SameAs(box, wxRight);
   // The instructions end 20 above OK and are five buttons high. With hBtn at 25 their top is 145
   // above OK, while the list's box ends at 155, which leaves a gap of 10.
   c->bottom.SameAs(btnOk, wxTop, 20);
   c->height.Absolute(5 * hBtn);
   instructions->SetConstraints(c);

   // Delete is the middle one of the three buttons and is placed first, because Insert is laid out
   // above it and Edit below it.
   auto *btnDelete = new wxButton(this, Button_Delete, _("&Delete"));
   c = new wxLayoutConstraints;
   c->right.SameAs(instructions, wxRight, 10);
   c->centreY.SameAs(instructions, wxCentreY, 8);
   c->width.Absolute(wBtn);
   c->height.AsIs();
   btnDelete->SetConstraints(c);

   auto *btnInsert = new wxButton(this, Button_Add, _("&Insert..."));
   c = new wxLayoutConstraints;
   c->right.SameAs(instructions, wxRight, 10);
   c->bottom.Above(btnDelete, -5);
   c->width.Absolute(wBtn);
   c->height.AsIs();
   btnInsert->SetConstraints(c);

   auto *btnEdit = new wxButton(this, Button_Edit, _("&Edit..."));
   c = new wxLayoutConstraints;
   c->right.SameAs(instructions, wxRight, 10);
   c->top.Below(btnDelete, 5);
   c->width.Absolute(wBtn);
   c->height.AsIs();
   btnEdit->SetConstraints(c);

   auto *text = new wxStaticText(this, wxID_ANY,
      _("You may check the filters you want to use in\n"
        "the list above. Additionally, use the buttons\n"
        "to the right of it to choose the filter priority.\n"
        "Use the buttons to the right to create, delete\n"
        "or modify a filter."));
   c = new wxLayoutConstraints;
   c->left.SameAs(instructions, wxLeft, 10);
   c->right.LeftOf(btnDelete, 10);
   c->centreY.SameAs(instructions, wxCentreY, 8);
   c->height.AsIs();
   text->SetConstraints(c);

   // the buttons follow the list in the tab order
   btnInsert->MoveAfterInTabOrder(m_btnDown);
   // Each call names the button placed just before, giving the order Insert, Delete, Edit, the
   // same as on the screen from top to bottom.
   btnDelete->MoveAfterInTabOrder(btnInsert);
   btnEdit->MoveAfterInTabOrder(btnDelete);

   Bind(wxEVT_BUTTON, &wxFolderFiltersDialog::OnAddFilter, this, Button_Add);
   Bind(wxEVT_BUTTON, &wxFolderFiltersDialog::OnDeleteFilter, this, Button_Delete);
   Bind(wxEVT_BUTTON, &wxFolderFiltersDialog::OnEditFilter, this, Button_Edit);
   m_checklstBox->Bind(wxEVT_LISTBOX_DCLICK, &wxFolderFiltersDialog::OnEditFilter, this);
   Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
      event.Enable(m_checklstBox->GetSelection() != wxNOT_FOUND);
   }, Button_Delete, Button_Edit);

   // The text, one button and the margins must fit side by side: with wBtn at 80 and a text 300
   // wide this is 300 + 80 + 50 = 430, more than the minimum of 400.
   const int width = std::max(5 * wBtn, text->GetBestSize().x + wBtn + 50);
   SetDefaultSize(width, 19 * hBtn);
}

bool wxFolderFiltersDialog::TransferDataToWindow()
{
   m_checklstBox->Clear();
   m_filters = m_folder->GetFilters();
   // The folder's own filters come first, checked and in their order, and the other stored rules
   // follow unchecked. With 'b, a' in the folder and 'a, b, c' stored, the list shows b, a, c.
   for ( const wxString& name : m_filters )
      m_checklstBox->Check(m_checklstBox->Append(name));
   for ( const wxString& name : Profile::GetFilterNames() )
   {
      if ( m_filters.Index(name, true) == wxNOT_FOUND )
         m_checklstBox->Append(name);
   }
   UpdateButtons();
   return true;
}

bool wxFolderFiltersDialog::TransferDataFromWindow()
{
   wxArrayString filters;
   for ( unsigned n = 0; n < m_checklstBox->GetCount(); n++ )
   {
      if ( m_checklstBox->IsChecked(n) )
         filters.Add(m_checklstBox->GetString(n));
   }
   // The comparison takes order into account, so moving a checked filter counts as a change, while
   // moving an unchecked one does not. An unchanged list is not written back to the folder.
   m_hasChanges = filters != m_filters;
   if ( m_hasChanges )
   {
      m_filters = filters;
      m_folder->SetFilters(m_filters);
   }
   return true;
}

wxString wxFolderFiltersDialog::GetSelected() const
{
   const int sel = m_checklstBox->GetSelection();
   return sel == wxNOT_FOUND ? wxString() : m_checklstBox->GetString(sel);
}

void wxFolderFiltersDialog::OnAddFilter(wxCommandEvent& event)
{
   if ( event.GetId() != Button_Add )
   {
      event.Skip();
      return;
   }
   const wxString name = CreateNewFilter(this);
   if ( name.empty() )
      return;
   const int found = m_checklstBox->FindString(name);
   // The new rule replaced one listed here, so its line is kept where it is and only checked.
   if ( found != wxNOT_FOUND )
   {
      m_checklstBox->Check(found);
      return;
   }
   const int sel = m_checklstBox->GetSelection();
   // The new rule goes in front of the selected one, or to the top without a selection: in x, y, z
   // with y selected, the position is 1 and the result x, new, y, z. Checking it puts it to use
   // once OK is pressed.
   const unsigned pos = sel == wxNOT_FOUND ? 0 : (unsigned)sel;
   m_checklstBox->Insert(name, pos);
   m_checklstBox->Check(pos);
   UpdateButtons();
}

void wxFolderFiltersDialog::OnEditFilter(wxCommandEvent& event)
{
   const wxString name = GetSelected();
   // A double click may arrive without a selected line, so this is passed on quietly instead of
   // being treated as an error.
   if ( name.empty() )
   {
      event.Skip();
      return;
   }
   EditFilter(name, this);
}

void wxFolderFiltersDialog::OnDeleteFilter(wxCommandEvent& event)
{
   const int sel = m_checklstBox->GetSelection();
   if ( sel == wxNOT_FOUND )
   {
      event.Skip();
      return;
   }
   // This deletes the stored rule itself, at once and not just for this folder; unchecking a line
   // is the way to stop using a rule here. Cancel does not bring it back.
   ZFilter::DeleteFromProfile(m_checklstBox->GetString(sel));
   m_checklstBox->Delete((unsigned)sel);
   UpdateButtons();
}

// ----------------------------------------------------------------------------
// entry points
// ----------------------------------------------------------------------------

bool ConfigureAllFilters(wxWindow *parent)
{
   wxAllFiltersDialog dlg(parent);
   return dlg.ShowModal() == wxID_OK && dlg.HasChanges();
}

bool ConfigureFiltersForFolder(ZFolder *folder, wxWindow *parent)
{
   wxCHECK_MSG( folder, false, "ConfigureFiltersForFolder(): NULL folder" );
   wxFolderFiltersDialog dlg(folder, parent);
   // HasChanges() has its final value by then, because accepting the dialog runs
   // TransferDataFromWindow() before ShowModal() returns.
   return dlg.ShowModal() == wxID_OK && dlg.HasChanges();
}

// The result tells whether there were rules to show, not whether any of them was changed in the
// dialog.
bool FindFiltersForFolder(ZFolder *folder, wxWindow *parent)
{
   wxCHECK_MSG( folder, false, "FindFiltersForFolder(): NULL folder" );

   const wxString fullName = folder->GetFullName();
   const wxArrayString names = FindFilterNamesForFolder(fullName);
   if ( names.empty() )
   {
      const wxString text = wxString::Format(_("No filters copying messages to folder "
                                               "\"%s\" found."), fullName);
      // The message goes to the status bar of the frame around the parent; without such a frame
      // the log picks the place.
      if ( wxFrame *frame = GetFrame(parent) )
         wxLogStatus(frame, "%s", text);
      else
         wxLogStatus("%s", text);
      return false;
   }

   wxMultipleFiltersDialog dlg(names, wxString::Format(_("Filters copying messages to "
                                                         "\"%s\""), fullName), parent);
   dlg.ShowModal();
   return true;
}
