// The template dialogs over the stored templates.
#include "gui/compose/TemplateDialogs.h"

#include "MessageTemplate.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZUI.h"
#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/PersistentControls.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{

// Indexed by template kind, so the order must follow the enum. The strings are only marked for
// translation here and translated when KindLabel() looks them up.
const char *const gs_kindLabels[TemplateKind_Max] =
{
   gettext_noop("New message"), gettext_noop("New article"), gettext_noop("Reply"),
   gettext_noop("Follow-up"), gettext_noop("Forward")
};

wxString KindLabel(int kind)
{
   // Values outside the table, TemplateKind_Max included, give an empty label instead of reading
   // past its end.
   return kind >= 0 && kind < TemplateKind_Max ? wxString(wxGetTranslation(gs_kindLabels[kind]))
                                               : wxString();
}

// Remembers the kind shown last in wxAllTemplatesDialog, between one use of the dialog and the
// next.
const char *const EDIT_KIND = "/Settings/TemplateEditKind";

const char *const gs_explanation =
   gettext_noop("Select the template to edit in the list first. Then right click the\n"
                "mouse in the text control to get the list of all available macros.");

enum { ID_KIND_COMBO = 6100, ID_ADD, ID_DELETE };

} // anonymous namespace

// ----------------------------------------------------------------------------
// wxTemplatesDialogBase: a list of the templates of one kind and the editor
// ----------------------------------------------------------------------------

class wxTemplatesDialogBase : public wxManuallyLaidOutDialog
{
public:
   // This only creates the list and the editor. The derived constructors must place them and then
   // call FillList() and ShowKind(), because ShowKind() needs GetTitleForKind(), which is still
   // pure virtual while this constructor runs.
   wxTemplatesDialogBase(int kind, const TemplateMenuItem& menu, wxWindow *parent)
      : wxManuallyLaidOutDialog(parent, wxString(), "AllTemplates"), m_kind(kind)
   {
      m_listbox = new wxPListBox("AllTemplates", this, wxID_ANY);
      m_textctrl = new TemplateEditor(menu, this);

      Bind(wxEVT_LISTBOX, &wxTemplatesDialogBase::OnListboxSelection, this,
           m_listbox->GetId());
      Bind(wxEVT_BUTTON, [this](wxCommandEvent& event)
      {
         // Cancel still offers to save a modified template. Skip() then lets the normal handling
         // close the dialog.
         CheckForChanges();
         event.Skip();
      }, wxID_CANCEL);
      // the template is chosen first
      Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event)
      {
         // Without Skip() the dialog's default initialisation would not run.
         event.Skip();
         m_listbox->SetFocus();
      });

      // the editor shows a template of a usual length without scrolling
      SetDefaultSize(10 * wBtn, 20 * hBtn);
   }

   // Implementations index their tables with the kind unchecked, so it must lie between 0 and
   // TemplateKind_Max - 1.
   virtual wxString GetTitleForKind(int kind) const = 0;

   bool TransferDataFromWindow() override
   {
      // Accepting the dialog saves pending edits without a question, unlike cancelling it or
      // choosing another template.
      if ( m_textctrl->IsModified() )
         SaveChanges();
      return true;
   }

   int GetKind() const { return m_kind; }

protected:
   // shows the kind's title and the template chosen in the list
   void ShowKind()
   {
      SetTitle(ZDialogTitle(GetTitleForKind(m_kind)));
      UpdateText();
   }

   void FillList()
   {
      m_listbox->Clear();
      m_listbox->Append(GetTemplateNames(m_kind));
   }

   void UpdateText()
   {
      const int sel = m_listbox->GetSelection();
      // With nothing selected the name is emptied too, which keeps SaveChanges() from writing
      // anything, and the editor is disabled as there is no template to type into.
      if ( sel == wxNOT_FOUND )
      {
         m_name.clear();
         m_textctrl->Clear();
         m_textctrl->Disable();
      }
      else
      {
         m_name = m_listbox->GetString(sel);
         m_textctrl->Enable();
         // ChangeValue() sends no text event, unlike SetValue().
         m_textctrl->ChangeValue(GetTemplateValue(m_kind, m_name));
      }
      // Text put in by the program is not an edit by the user; without this CheckForChanges()
      // could ask about a template nobody touched.
      m_textctrl->DiscardEdits();
   }

   void CheckForChanges()
   {
      if ( !m_textctrl->IsModified() )
         return;
      // The question and the saving both use m_name, so this has to run before the name, the kind
      // or the text is switched to another template.
      if ( ZDialog_YesNoDialog(wxString::Format(_("You have modified the template '%s', "
                                                  "would you like to save it?"), m_name),
                               this, _("Please choose"), 0, M_MSGBOX_SAVE_TEMPLATE) )
         SaveChanges();
      // After a "no" the flag is dropped as well, so the same edits are not asked about twice.
      m_textctrl->DiscardEdits();
   }

   void SaveChanges()
   {
      // An empty name means that no template is loaded, so there is nothing to store the text
      // under.
      if ( !m_name.empty() )
         SetTemplateValue(m_name, m_textctrl->GetValue(), m_kind);
      m_textctrl->DiscardEdits();
   }

   virtual void OnListboxSelection(wxCommandEvent&)
   {
      // The list already shows the new selection here, but m_name and the editor still hold the
      // old template. It has to be dealt with first, as UpdateText() overwrites both.
      CheckForChanges();
      UpdateText();
   }

   wxStaticBox *MakeBox(const wxString& label)
   {
      return CreateStdButtonsAndBox(label);
   }

   // the list at the left of the box below the window above, the editor beside
   void PlaceListAndEditor(wxStaticBox *box, wxWindow *above)
   {
      // The window takes ownership of its constraints, hence a new object for each control.
      auto *c = new wxLayoutConstraints;
      // With no window above, the list starts 25 pixels below the top of the box, which leaves
      // room for the box label.
      if ( above )
         c->top.Below(above, 10);
      else
         c->top.SameAs(box, wxTop, 25);
      c->left.SameAs(box, wxLeft, 10);
      c->width.Absolute(3 * wBtn);
      c->bottom.SameAs(box, wxBottom, 10);
      m_listbox->SetConstraints(c);

      c = new wxLayoutConstraints;
      c->top.SameAs(m_listbox, wxTop);
      c->left.RightOf(m_listbox, 10);
      // The list has a fixed width, so all extra width of the dialog goes to the editor.
      c->right.SameAs(box, wxRight, 10);
      c->bottom.SameAs(box, wxBottom, 10);
      m_textctrl->SetConstraints(c);
   }

   // Both the kind whose templates are listed and the index into the label tables.
   int m_kind;
   // The template loaded in the editor, empty if none. While a selection event is handled it still
   // names the previous template, not the one selected in the list.
   wxString m_name;
   wxPListBox *m_listbox;
   TemplateEditor *m_textctrl;
};

// ----------------------------------------------------------------------------
// wxAllTemplatesDialog
// ----------------------------------------------------------------------------

class wxAllTemplatesDialog : public wxTemplatesDialogBase
{
public:
   // The helper is static because it runs before any part of the object has been constructed.
   wxAllTemplatesDialog(const TemplateMenuItem& menu, wxWindow *parent)
      : wxTemplatesDialogBase(GetKindLastEdited(), menu, parent)
   {
      wxStaticBox *box = MakeBox(_("All available templates"));

      auto *text = new wxStaticText(this, wxID_ANY, wxGetTranslation(gs_explanation));
      auto *c = new wxLayoutConstraints;
      c->top.SameAs(box, wxTop, 25);
      c->left.SameAs(box, wxLeft, 10);
      c->right.SameAs(box, wxRight, 10);
      c->height.AsIs();
      text->SetConstraints(c);

      wxString kinds[TemplateKind_Max];
      for ( int n = 0; n < TemplateKind_Max; n++ )
         kinds[n] = KindLabel(n);
      m_combo = new wxComboBox(this, ID_KIND_COMBO, kinds[m_kind], wxDefaultPosition,
                               wxDefaultSize, TemplateKind_Max, kinds, wxCB_READONLY);
      // The labels were added in the order of the kinds, so a combobox index is a template kind
      // and OnComboBox() can use it directly.
      m_combo->SetSelection(m_kind);
      c = new wxLayoutConstraints;
      c->top.Below(text, 10);
      c->left.SameAs(box, wxLeft, 10);
      c->width.Absolute(3 * wBtn);
      c->height.AsIs();
      m_combo->SetConstraints(c);

      m_btnAdd = new wxButton(this, ID_ADD, _("&Add..."));
      m_btnDelete = new wxButton(this, ID_DELETE, _("&Delete"));
      c = new wxLayoutConstraints;
      c->centreY.SameAs(m_combo, wxCentreY);
      c->left.RightOf(m_combo, 10);
      c->width.Absolute(wBtn);
      c->height.Absolute(hBtn);
      m_btnAdd->SetConstraints(c);
      c = new wxLayoutConstraints;
      c->centreY.SameAs(m_combo, wxCentreY);
      c->left.RightOf(m_btnAdd, 10);
      c->width.Absolute(wBtn);
      c->height.Absolute(hBtn);
      m_btnDelete->SetConstraints(c);

      PlaceListAndEditor(box, m_combo);

      Bind(wxEVT_COMBOBOX, &wxAllTemplatesDialog::OnComboBox, this, ID_KIND_COMBO);
      Bind(wxEVT_BUTTON, &wxAllTemplatesDialog::OnAddTemplate, this, ID_ADD);
      Bind(wxEVT_BUTTON, &wxAllTemplatesDialog::OnDeleteTemplate, this, ID_DELETE);
      // The button follows m_name by itself, so the code changing the name need not update it.
      Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!m_name.empty()); },
           ID_DELETE);

      // This comes last, when the controls that get filled exist. The list must be filled before
      // ShowKind() loads the template selected in it.
      FillList();
      ShowKind();
   }

   wxString GetTitleForKind(int kind) const override
   {
      // The order must be that of the template kinds, as in gs_kindLabels.
      static const char *const what[TemplateKind_Max] =
      {
         gettext_noop("composing new messages"), gettext_noop("composing newsgroup articles"),
         gettext_noop("replying"), gettext_noop("writing follow ups"),
         gettext_noop("forwarding")
      };
      return wxString::Format(_("Configure templates for %s"),
                              wxGetTranslation(what[kind]));
   }

   bool TransferDataFromWindow() override
   {
      // The base class saves the pending edits first, while m_kind still tells where they belong.
      if ( !wxTemplatesDialogBase::TransferDataFromWindow() )
         return false;
      // Get(false) doesn't create a configuration object if there is none, and the kind is then
      // simply not remembered.
      if ( wxConfigBase *config = wxConfigBase::Get(false) )
         config->Write(EDIT_KIND, long(m_kind));
      return true;
   }

private:
   static int GetKindLastEdited()
   {
      wxConfigBase *config = wxConfigBase::Get(false);
      // The kind for replies is used until one has been stored.
      const long kind = config ? config->Read(EDIT_KIND, long(TemplateKind_Reply))
                               : long(TemplateKind_Reply);
      // The stored value comes from outside the program and is used as an array index, so a value
      // such as -1 must be replaced before it gets into m_kind.
      if ( kind < 0 || kind >= TemplateKind_Max )
      {
         wxLogDebug("Corrupted TemplateEditKind entry in config.");
         return TemplateKind_Reply;
      }
      return int(kind);
   }

   void OnComboBox(wxCommandEvent&)
   {
      const int kind = m_combo->GetSelection();
      // Choosing the current kind again must not reload the list, so edits in progress stay as
      // they are.
      if ( kind == wxNOT_FOUND || kind == m_kind )
         return;
      // Saving uses m_kind, so the old template must be settled before the kind changes; otherwise
      // its text would be stored under the new kind.
      CheckForChanges();
      m_kind = kind;
      FillList();
      ShowKind();
   }

   void OnAddTemplate(wxCommandEvent&)
   {
      wxString name;
      if ( !ZInputBox(&name, _("Create new template"), _("Name for the new template:"),
                      this, "AddTemplate") )
         return;

      // the name becomes one configuration entry
      if ( !CheckTemplateName(name) )
         return;

      // The edits belong to the template loaded so far, so they are settled before the selection
      // and m_name move to the new one.
      CheckForChanges();
      // The search is case sensitive: "Reply" and "reply" are two entries, while an exact match is
      // selected again instead of being listed twice.
      int n = m_listbox->FindString(name, true);
      if ( n == wxNOT_FOUND )
         n = m_listbox->Append(name);
      m_listbox->SetSelection(n);
      // SetSelection() sends no event, so OnListboxSelection() doesn't run and the name is set
      // here. Nothing is stored yet: SaveChanges() writes the template once text has been entered.
      m_name = name;
      m_textctrl->Clear();
      m_textctrl->DiscardEdits();
   }

   void OnDeleteTemplate(wxCommandEvent&)
   {
      const int sel = m_listbox->GetSelection();
      if ( m_name.empty() || sel == wxNOT_FOUND )
         return;
      // "No" is the default button, so pressing Enter by reflex keeps the template.
      if ( !ZDialog_YesNoDialog(wxString::Format(_("Do you really want to delete the "
                                                   "template '%s'?"), m_name),
                                this, _("Please choose"), ZDlg_NoDefault,
                                M_MSGBOX_DELETE_TEMPLATE) )
         return;

      m_listbox->Delete(sel);
      // m_name must still be the deleted template's name here, so UpdateText() comes afterwards.
      // It also discards pending edits, so no later prompt can offer to save the deleted template
      // again.
      DeleteTemplate(m_kind, m_name);
      UpdateText();
   }

   wxComboBox *m_combo;
   wxButton *m_btnAdd, *m_btnDelete;
};

// ----------------------------------------------------------------------------
// wxChooseTemplateDialog
// ----------------------------------------------------------------------------

class wxChooseTemplateDialog : public wxTemplatesDialogBase
{
public:
   // The kind is fixed by the caller for the life of this dialog; only a template within it can be
   // chosen.
   wxChooseTemplateDialog(int kind, const TemplateMenuItem& menu, wxWindow *parent)
      : wxTemplatesDialogBase(kind, menu, parent)
   {
      wxStaticBox *box = MakeBox(_("Choose the template to use:"));
      PlaceListAndEditor(box, nullptr);

      Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&)
      {
         // A double click does what OK does, in the same order: validate, save the edits, close.
         // Calling EndModal() alone would lose changes made in the editor.
         if ( m_listbox->GetSelection() != wxNOT_FOUND && Validate() &&
              TransferDataFromWindow() )
            EndModal(wxID_OK);
      }, m_listbox->GetId());
      Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event)
      {
         // OK is available only while a template is selected.
         event.Enable(m_listbox->GetSelection() != wxNOT_FOUND);
      }, wxID_OK);

      FillList();
      ShowKind();
   }

   wxString GetTitleForKind(int kind) const override
   {
      static const char *const what[TemplateKind_Max] =
      {
         gettext_noop("the new message"), gettext_noop("the new article"),
         gettext_noop("the reply"), gettext_noop("the follow up"),
         gettext_noop("the forwarded message")
      };
      return wxString::Format(_("Please choose template for %s"),
                              wxGetTranslation(what[kind]));
   }

   // Still valid after ShowModal() has returned, as long as the dialog object exists; empty if
   // nothing was chosen.
   wxString GetTemplateName() const { return m_name; }
};

// ----------------------------------------------------------------------------
// wxFolderTemplatesDialog
// ----------------------------------------------------------------------------

class wxFolderTemplatesDialog : public wxOptionsPageSubdialog
{
public:
   wxFolderTemplatesDialog(const TemplateMenuItem& menu, Profile *profile, wxWindow *parent)
      : wxOptionsPageSubdialog(profile, parent, _("Configure message templates"),
                               "ComposeTemplates")
   {
      // no box: the text, the kinds and the editor fill the dialog
      CreateStdButtonsAndBox(wxString(), 1);
      // The buttons exist only after CreateStdButtonsAndBox(), and the list and the editor are
      // attached to the top of this one below.
      wxWindow *ok = FindWindow(wxID_OK);

      auto *text = new wxStaticText(this, wxID_ANY, wxGetTranslation(gs_explanation));
      auto *c = new wxLayoutConstraints;
      c->top.SameAs(this, wxTop, 10);
      c->left.SameAs(this, wxLeft, 10);
      c->right.SameAs(this, wxRight, 10);
      c->height.AsIs();
      text->SetConstraints(c);

      wxString kinds[TemplateKind_Max];
      for ( int n = 0; n < TemplateKind_Max; n++ )
         kinds[n] = KindLabel(n);
      // One entry for each kind in the order of the enum, so the selected index is the template
      // kind.
      m_listbox = new wxPListBox("MsgTemplate", this, wxID_ANY, wxDefaultPosition,
                                 wxDefaultSize, TemplateKind_Max, kinds);
      c = new wxLayoutConstraints;
      c->top.Below(text, 10);
      c->left.SameAs(this, wxLeft, 10);
      c->width.Absolute(2 * wBtn);
      c->bottom.Above(ok, -10);
      m_listbox->SetConstraints(c);

      m_textctrl = new TemplateEditor(menu, this);
      c = new wxLayoutConstraints;
      c->top.SameAs(m_listbox, wxTop);
      c->left.RightOf(m_listbox, 10);
      c->right.SameAs(this, wxRight, 10);
      c->bottom.Above(ok, -10);
      m_textctrl->SetConstraints(c);

      Bind(wxEVT_LISTBOX, &wxFolderTemplatesDialog::OnListboxSelection, this,
           m_listbox->GetId());

      SetDefaultSize(6 * wBtn, 11 * hBtn);
   }

   bool TransferDataFromWindow() override
   {
      // Before a kind is chosen there is no template that text in the editor could belong to, so
      // it is not saved.
      if ( m_kind != TemplateKind_Max && m_textctrl->IsModified() )
         SaveTemplate();
      return true;
   }

   // Tells whether SaveTemplate() has run at least once, not whether the text differs from what
   // was there before.
   bool HasChanged() const { return m_changed; }

private:
   void OnListboxSelection(wxCommandEvent&)
   {
      const int sel = m_listbox->GetSelection();
      // Clicking the current kind again must not reload its template over the edits.
      if ( sel == wxNOT_FOUND || sel == m_kind )
         return;

      // m_kind is still the previous kind here, the one the text in the editor belongs to; it is
      // changed only after the question has been answered.
      if ( m_kind != TemplateKind_Max && m_textctrl->IsModified() )
      {
         if ( ZDialog_YesNoDialog(wxString::Format(_("You have modified the template "
                                                     "for message of type '%s', would "
                                                     "you like to save it?"),
                                                   KindLabel(m_kind)),
                                  this, _("Please choose"), 0, M_MSGBOX_SAVE_TEMPLATE) )
            SaveTemplate();
      }

      m_kind = sel;
      // Replaces the old text, so edits the user chose not to save are gone from here on.
      m_textctrl->ChangeValue(GetMessageTemplate(m_kind, GetProfile()));
      m_textctrl->DiscardEdits();
   }

   void SaveTemplate()
   {
      m_changed = true;
      // The name is made of the profile and the kind. For a profile "Work/Lists" and the label
      // "Reply" it is "Work/Lists_Reply", then "Work_Lists_Reply": a slash would act as a path
      // separator in the configuration.
      wxString name = GetProfile()->GetName() + "_" + KindLabel(m_kind);
      name.Replace("/", "_");
      SetTemplateValue(name, m_textctrl->GetValue(), m_kind, GetProfile());
      // Clears the modified flag so that closing the dialog doesn't save the same text again.
      m_textctrl->DiscardEdits();
   }

   // TemplateKind_Max can't equal a list index, so the first selection always gets past the check
   // for an unchanged kind.
   int m_kind = TemplateKind_Max;     // none chosen yet
   wxPListBox *m_listbox;
   TemplateEditor *m_textctrl;
   bool m_changed = false;
};

// ----------------------------------------------------------------------------
// the entry points
// ----------------------------------------------------------------------------

void EditTemplates(wxWindow *parent, const TemplateMenuItem& menu)
{
   wxAllTemplatesDialog dlg(menu, parent);
   dlg.ShowModal();
}

wxString ChooseTemplateFor(int kind, wxWindow *parent, const TemplateMenuItem& menu)
{
   wxCHECK_MSG( kind >= 0 && kind < TemplateKind_Max, wxString(), "invalid template kind" );

   wxChooseTemplateDialog dlg(kind, menu, parent);
   // An empty result stands for a cancelled dialog as well as for no template chosen.
   if ( dlg.ShowModal() != wxID_OK || dlg.GetTemplateName().empty() )
      return wxString();
   // The text is read from the store rather than from the editor. OK has already saved any edits
   // by then, so they are included.
   return GetTemplateValue(kind, dlg.GetTemplateName());
}

bool ConfigureTemplates(Profile *profile, wxWindow *window, const TemplateMenuItem& menu)
{
   wxCHECK_MSG( profile, false, "no profile to configure the templates of" );

   wxFolderTemplatesDialog dlg(menu, profile, window);
   // True needs both: the dialog accepted with OK and at least one template saved in it.
   return dlg.ShowModal() == wxID_OK && dlg.HasChanged();
}
