// The entry pages: controls made from the field table, loaded from an entry and
// stored into it field by field, only where the user changed something.
#include "gui/adb/AdbNotebook.h"
#include "gui/adb/AdbTree.h"

#include "ZUI.h"
#include "adb/AdbModel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// ----------------------------------------------------------------------------
// wxAdbPage
// ----------------------------------------------------------------------------

wxAdbPage::wxAdbPage(wxAdbNotebook *notebook, const wxString& title, int image,
                     int first, int last)
   : wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
             wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
     m_notebook(notebook), m_first(first), m_last(last)
{
   // One flag per field of the half-open range [first, last), indexed by field - first. SetData
   // stores the loaded check box states here and SaveChanges compares against them.
   m_loadedChecks.assign(last - first, false);
   // The page adds itself to the notebook, unselected, so creating a page object is enough to make
   // its tab appear.
   notebook->AddPage(this, title, false, image);
}

wxWindow *wxAdbPage::GetControl(int field) const
{
   // Null for a field belonging to another page. For a page starting at field 10, field 12 is the
   // control at index 2.
   return field >= m_first && field < m_last ? m_controls[field - m_first] : nullptr;
}

void wxAdbPage::LayoutControls()
{
   // Walks the field table in order and creates one control per field. Consecutive single-line
   // fields share a two-column grid; any other type resets grid, so that a later single-line field
   // starts a new one below it and the table order is kept on screen.
   wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
   wxFlexGridSizer *grid = nullptr;
   for ( int n = m_first; n < m_last; n++ )
   {
      const AdbFieldInfo& info = AdbFieldInfoTable[n];
      const wxString label = wxGetTranslation(info.label);
      wxWindow *control = nullptr;
      switch ( info.type )
      {
         case AdbFieldType_Text:
         case AdbFieldType_Number:
         case AdbFieldType_Date:
         case AdbFieldType_URL:
         case AdbFieldType_Phone:
            if ( !grid )
            {
               grid = new wxFlexGridSizer(2, 5, 5);
               // Column 1 holds the text controls, so they take the extra width while the labels
               // keep theirs.
               grid->AddGrowableCol(1);
               top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
            }
            grid->Add(new wxStaticText(this, wxID_ANY, label), 0,
                      wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
            control = new wxTextCtrl(this, wxID_ANY);
            grid->Add(control, 1, wxEXPAND);
            break;

         case AdbFieldType_Memo:
            grid = nullptr;
            top->Add(new wxStaticText(this, wxID_ANY, label), 0, wxLEFT | wxTOP, 5);
            control = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                                     wxSize(-1, 60), wxTE_MULTILINE);
            top->Add(control, 1, wxEXPAND | wxALL, 5);
            break;

         case AdbFieldType_List:
         {
            grid = nullptr;
            wxSizer *box = CreateListBox(label);
            wxCHECK_RET( box, "control creation failed" );
            top->Add(box, 1, wxEXPAND | wxALL, 5);
            // The sizer returned by CreateListBox doesn't expose its list, so the control is found
            // among this page's descendants by name. The name has to match the one given to
            // wxListBox there.
            control = wxWindow::FindWindowByName("listBox", this);
            break;
         }

         case AdbFieldType_Bool:
            grid = nullptr;
            control = new wxCheckBox(this, wxID_ANY, label);
            top->Add(control, 0, wxLEFT | wxTOP, 5);
            break;

         default:
            wxFAIL_MSG( "unknown field type in LayoutControls" );
            return;
      }
      // Exactly one control must be added per field, in table order: GetControl, SetData and
      // SaveChanges all find it at n - m_first.
      m_controls.push_back(control);
   }
   SetSizer(top);
}

void wxAdbPage::SetData(const AdbEntry& entry)
{
   for ( int n = m_first; n < m_last; n++ )
   {
      wxWindow *control = m_controls[n - m_first];
      switch ( AdbFieldInfoTable[n].type )
      {
         // Lists are not held in a single field value; the page that creates the list loads and
         // saves it in its own override.
         case AdbFieldType_List:
            break;
         case AdbFieldType_Bool:
         {
            // Only "1" counts as ticked; an empty or any other value shows as unticked.
            const bool ticked = entry.GetFieldValue(n) == "1";
            static_cast<wxCheckBox *>(control)->SetValue(ticked);
            m_loadedChecks[n - m_first] = ticked;
            break;
         }
         default:
         {
            wxTextCtrl *text = static_cast<wxTextCtrl *>(control);
            // ChangeValue sends no wxEVT_TEXT, so loading an entry doesn't reach OnText and mark
            // the notebook as changed. DiscardEdits then clears the modified flag, which
            // SaveChanges uses to tell typed text from loaded text.
            text->ChangeValue(entry.GetFieldValue(n));
            text->DiscardEdits();
         }
      }
   }
}

void wxAdbPage::SaveChanges(AdbEntry& entry)
{
   for ( int n = m_first; n < m_last; n++ )
   {
      wxWindow *control = m_controls[n - m_first];
      switch ( AdbFieldInfoTable[n].type )
      {
         case AdbFieldType_List:
            break;
         case AdbFieldType_Bool:
         {
            const bool ticked = static_cast<wxCheckBox *>(control)->GetValue();
            // Compares with the loaded state, so a box ticked and unticked again writes nothing,
            // and a field that was empty stays empty instead of becoming "0".
            if ( ticked != m_loadedChecks[n - m_first] )
               entry.SetField(n, ticked ? "1" : "0");
            break;
         }
         default:
         {
            wxTextCtrl *text = static_cast<wxTextCtrl *>(control);
            if ( text->IsModified() )
               entry.SetField(n, text->GetValue());
         }
      }
   }
}

// ----------------------------------------------------------------------------
// the pages
// ----------------------------------------------------------------------------

wxAdbNamePage::wxAdbNamePage(wxAdbNotebook *notebook)
   : wxAdbPage(notebook, _("General"), 0, AdbField_NickName, AdbField_EMail)
{
   // This page covers the fields from AdbField_NickName up to, but not including, AdbField_EMail,
   // where the next page begins. The ranges depend on the order of the field constants.
   LayoutControls();
}

wxAdbEMailPage::wxAdbEMailPage(wxAdbNotebook *notebook)
   : wxAdbPage(notebook, _("Email"), 1, AdbField_EMail, AdbField_H_StreetNo)
{
   // Called from the derived constructor because LayoutControls calls CreateListBox: during the
   // base constructor the override of this class would not be in effect yet.
   LayoutControls();
   // Both ends of an id range are inclusive in Bind, hence the -1.
   Bind(wxEVT_BUTTON, &wxAdbEMailPage::OnButton, this, AdbPage_BtnFirst,
        AdbPage_BtnLast - 1);
   // Check boxes send no wxEVT_TEXT, so the notebook's OnText would not notice them.
   Bind(wxEVT_CHECKBOX, &wxAdbEMailPage::OnCheck, this);
}

wxSizer *wxAdbEMailPage::CreateListBox(const wxString& label)
{
   wxStaticBoxSizer *box = new wxStaticBoxSizer(wxHORIZONTAL, this, label);
   m_list = new wxListBox(box->GetStaticBox(), wxID_ANY, wxDefaultPosition,
                          wxDefaultSize, 0, nullptr, wxLB_SINGLE, wxDefaultValidator,
                          "listBox");
   box->Add(m_list, 1, wxEXPAND | wxALL, 5);
   wxBoxSizer *buttons = new wxBoxSizer(wxVERTICAL);
   static const char *const aszLabels[] = { "&Add", "&Modify", "&Delete" };
   // The buttons get consecutive ids from AdbPage_BtnFirst in label order, and OnButton relies on
   // this order: add, modify, delete. Adding a label without extending the id range stops the
   // build here.
   static_assert(WXSIZEOF(aszLabels) == AdbPage_BtnLast - AdbPage_BtnFirst,
                 "one label per button");
   for ( int n = 0; n < AdbPage_BtnLast - AdbPage_BtnFirst; n++ )
      buttons->Add(new wxButton(box->GetStaticBox(), AdbPage_BtnFirst + n,
                                wxGetTranslation(aszLabels[n])),
                   0, wxEXPAND | wxBOTTOM, 5);
   box->Add(buttons, 0, wxTOP | wxRIGHT, 5);
   return box;
}

void wxAdbEMailPage::SetData(const AdbEntry& entry)
{
   wxAdbPage::SetData(entry);
   // The list is rebuilt for each entry; otherwise addresses of the previous one would remain.
   m_list->Clear();
   for ( size_t n = 0; n < entry.GetEMailCount(); n++ )
   {
      wxString address;
      entry.GetEMail(n, &address);
      m_list->Append(address);
   }
   m_listChanged = false;
}

void wxAdbEMailPage::SaveChanges(AdbEntry& entry)
{
   wxAdbPage::SaveChanges(entry);
   if ( !m_listChanged )
      return;
   // Single edits aren't tracked, so the stored extra addresses are dropped and the whole list is
   // written again in its order. If "b" was deleted from "a", "b", "c", the entry is cleared and
   // gets "a" and "c".
   entry.ClearExtraEMails();
   for ( unsigned n = 0; n < m_list->GetCount(); n++ )
      entry.AddEMail(m_list->GetString(n));
}

void wxAdbEMailPage::OnButton(wxCommandEvent& event)
{
   // Is wxNOT_FOUND when no address is selected. Adding works without a selection; modifying and
   // deleting check for it.
   const int selection = m_list->GetSelection();
   switch ( event.GetId() )
   {
      case AdbPage_BtnFirst:   // add
      {
         wxString address;
         if ( !ZInputBox(&address, _("Add another address"), _("E-mail &address:"), this) )
            return;
         m_list->Append(address);
         break;
      }
      case AdbPage_BtnFirst + 1:   // modify
      {
         if ( selection == wxNOT_FOUND )
         {
            wxLogError(_("Please select an entry to modify it."));
            return;
         }
         wxString address;
         if ( !ZInputBox(&address, _("Modify address"), _("E-mail &address:"), this,
                         nullptr, m_list->GetString(selection)) )
            return;
         m_list->SetString(selection, address);
         break;
      }
      // The id range in Bind lets only the three buttons through, so what remains here is the
      // delete button.
      default:   // delete
         if ( selection == wxNOT_FOUND )
         {
            wxLogError(_("Please select an entry to delete."));
            return;
         }
         m_list->Delete(selection);
   }
   // Reached only after the list was really altered: a cancelled input or a missing selection
   // returns earlier and sets neither flag. m_listChanged is what makes SaveChanges rewrite the
   // addresses.
   m_notebook->SetChanged();
   m_listChanged = true;
}

void wxAdbEMailPage::OnCheck(wxCommandEvent& event)
{
   m_notebook->SetChanged();
   event.Skip();
}

wxAdbAddrPage::wxAdbAddrPage(wxAdbNotebook *notebook, const wxString& title, int image,
                             bool office)
   : wxAdbPage(notebook, title, image,
               office ? AdbField_O_StreetNo : AdbField_H_StreetNo,
               office ? AdbField_Reserved : AdbField_O_StreetNo)
{
   // Home and office pages share this class and differ in their field range: home ends where
   // office starts, at AdbField_O_StreetNo, and office ends before AdbField_Reserved.
   LayoutControls();
}

wxAdbOfficeAddrPage::wxAdbOfficeAddrPage(wxAdbNotebook *notebook)
   : wxAdbAddrPage(notebook, _("Office"), 3, true)
{
}

wxAdbHomeAddrPage::wxAdbHomeAddrPage(wxAdbNotebook *notebook)
   : wxAdbAddrPage(notebook, _("Home"), 2, false)
{
}

// ----------------------------------------------------------------------------
// wxAdbNotebook
// ----------------------------------------------------------------------------

wxAdbNotebook::wxAdbNotebook(wxWindow *parent, wxWindowID id, wxWindow *placeholder,
                             wxWindow *statusFrame)
   : wxNotebook(parent, id, wxDefaultPosition, wxDefaultSize, 0, "notebook"),
     m_placeholder(placeholder), m_statusFrame(statusFrame)
{
   // The position in this array is the image index the pages pass to their base class: 0 general,
   // 1 email, 2 home, 3 work. Reordering it would put wrong icons on the tabs.
   static const char *const icons[] = { "general", "email", "home", "work" };
   // AssignImageList hands the list over to the notebook, which deletes it. It comes before the
   // pages because they refer to its images when they add themselves.
   AssignImageList(AdbMakeImageList(icons, WXSIZEOF(icons), 32));

   // The order of creation is the order of the tabs, so office stands before home although its
   // image index is higher. As child windows the pages are destroyed by the notebook; m_pages only
   // refers to them.
   m_pages.push_back(new wxAdbNamePage(this));
   m_pages.push_back(new wxAdbEMailPage(this));
   m_pages.push_back(new wxAdbOfficeAddrPage(this));
   m_pages.push_back(new wxAdbHomeAddrPage(this));
   SetSelection(0);

   // Text events travel up from the controls on the pages, so this single handler covers every
   // text field.
   Bind(wxEVT_TEXT, &wxAdbNotebook::OnText, this);
   Hide();
   if ( m_placeholder )
      m_placeholder->Show();
}

wxAdbNotebook::~wxAdbNotebook()
{
   // The entry should have been released earlier by passing null to SetData or ChangeData. The
   // line after the check gives back a reference still held where assertions are disabled.
   wxASSERT_MSG( !m_entry, "the editor leaves the entry before it goes" );
   SafeDecRef(m_entry);
}

void wxAdbNotebook::OnText(wxCommandEvent& event)
{
   m_changed = true;
   event.Skip();
}

void wxAdbNotebook::SetData(AdbTreeEntry *element)
{
   // The notebook owns one reference to the entry it shows: the old one is given back here and the
   // one from GetEntry is kept until the next call. Nothing is saved at this point, so pending
   // edits must have been written before.
   SafeDecRef(m_entry);
   m_element = element;
   m_entry = element ? element->GetEntry() : nullptr;

   if ( m_entry )
   {
      const AdbTreeNode *parent = element->GetParent();
      AdbBook *book = parent ? parent->GetBook() : nullptr;
      wxASSERT_MSG( book, "entry outside of an address book?" );
      if ( book )
         m_readOnly = book->IsReadOnly();
      for ( wxAdbPage *page : m_pages )
      {
         page->SetData(*m_entry);
         // Entries of a read-only book are displayed with their pages disabled, and SaveChanges
         // skips them as well.
         page->Enable(!m_readOnly);
      }
   }

   const bool shown = element != nullptr;
   if ( m_placeholder )
      m_placeholder->Show(!shown);
   Show(shown);
   // Notebook and placeholder swap visibility, so the parent has to arrange its children again.
   if ( GetParent() )
      GetParent()->Layout();
   // Cleared last, so that the newly loaded entry starts out unchanged.
   m_changed = false;
}

void wxAdbNotebook::SaveChanges()
{
   if ( !m_entry || m_readOnly )
      return;
   // Every page is asked regardless of m_changed, since each one finds out for itself which fields
   // differ. The flag decides only whether the status message appears.
   for ( wxAdbPage *page : m_pages )
      page->SaveChanges(*m_entry);
   if ( m_changed )
   {
      // The cast gives null when there is no status window or it isn't a frame; the message then
      // goes out without naming a frame.
      wxFrame *frame = dynamic_cast<wxFrame *>(m_statusFrame);
      if ( frame )
         wxLogStatus(frame, _("Entry '%s' saved."), m_entry->GetFieldValue(AdbField_NickName));
      else
         wxLogStatus(_("Entry '%s' saved."), m_entry->GetFieldValue(AdbField_NickName));
   }
}

void wxAdbNotebook::ChangeData(AdbTreeEntry *element)
{
   // Must come first: SetData releases the current entry and overwrites the controls, and with
   // them the edits. Passing null saves the current entry and leaves the notebook hidden.
   SaveChanges();
   SetData(element);
   m_changed = false;
}
