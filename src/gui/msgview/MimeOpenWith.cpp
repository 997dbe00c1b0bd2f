// The open-with dialog: the command for data of one MIME type.
#include "gui/msgview/MimeOpenWith.h"

#include "strutil.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/PersistentControls.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{

// the ">>" button beside the command field (a combo box, not a text entry)
class ProgramBrowseButton : public wxBrowseButton
{
public:
   ProgramBrowseButton(wxPTextEntry *text, wxWindow *parent)
      : wxBrowseButton(parent, _("Browse for the file")), m_text(text) { }

   void DoBrowse() override
   {
      const wxString path = wxFileSelector(_("Open with"), wxString(), wxString(),
                                           wxString(), wxFileSelectorDefaultWildcardStr,
                                           wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
      if ( !path.empty() )
         m_text->SetValue(path);
   }

private:
   wxPTextEntry *m_text;
};

} // anonymous namespace

wxMimeOpenWithDialog::wxMimeOpenWithDialog(wxWindow *parent, const wxString& mimetype,
                                           bool *openAsMsg)
   : wxManuallyLaidOutDialog(parent, _("Open with"), "MimeOpenWithDialog"),
     m_openAsMsg(openAsMsg), m_check(nullptr)
{
   wxStaticBox *box = CreateStdButtonsAndBox(wxString());

   wxString text = wxString::Format(
      _("Please enter the command to handle data of type \"%s\".\n\n"
        "The command may contain the string \"%%s\" which will be replaced by "
        "the file name and if you don't specify it, the file name will be "
        "appended at the end."), mimetype);
   if ( openAsMsg )
      text << '\n' << _("or use the checkbox below to open it as a mail message in "
                        "Zelmarin itself");
   auto *msg = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0,
                                "message");
   msg->Wrap(6 * wBtn - 20);
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 5);
   c->right.SameAs(box, wxRight, 5);
   c->top.SameAs(box, wxTop, 15);
   c->height.AsIs();
   msg->SetConstraints(c);

   m_label = new wxStaticText(this, wxID_ANY, _("Open &with:"), wxDefaultPosition,
                              wxDefaultSize, 0, "staticText");
   m_text = new wxPTextEntry("/Prompts/MimeHandler/" + mimetype + "::", this, wxID_ANY);
   auto *btn = new ProgramBrowseButton(m_text, this);

   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 5);
   c->centreY.SameAs(m_text, wxCentreY);
   c->width.AsIs();
   c->height.AsIs();
   m_label->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.RightOf(m_label, 5);
   c->right.LeftOf(btn, 5);
   c->top.Below(msg, 10);
   c->height.AsIs();
   m_text->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->right.SameAs(box, wxRight, 10);
   c->centreY.SameAs(m_text, wxCentreY);
   c->width.Absolute(4 * GetCharWidth() + 10);
   c->height.AsIs();
   btn->SetConstraints(c);

   if ( openAsMsg )
   {
      m_check = new wxCheckBox(this, wxID_ANY, _("Open as &mail message"),
                               wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "check");
      c = new wxLayoutConstraints;
      c->centreX.SameAs(box, wxCentreX);
      c->top.Below(m_text, 15);
      c->width.AsIs();
      c->height.AsIs();
      m_check->SetConstraints(c);
      m_check->Bind(wxEVT_CHECKBOX, &wxMimeOpenWithDialog::OnCheckBox, this);
   }

   SetDefaultSize(6 * wBtn, 10 * hBtn);
   m_text->SetFocus();
}

bool wxMimeOpenWithDialog::TransferDataToWindow()
{
   if ( m_openAsMsg && m_check )
   {
      m_check->SetValue(*m_openAsMsg);
      m_label->Enable(!*m_openAsMsg);
      m_text->Enable(!*m_openAsMsg);
   }
   return true;
}

bool wxMimeOpenWithDialog::TransferDataFromWindow()
{
   if ( m_openAsMsg && m_check && m_check->GetValue() )
   {
      *m_openAsMsg = true;
      return true;
   }

   wxString command = m_text->GetValue();
   // run on nothing, the temporary copy itself would be the program
   if ( command.Strip(wxString::both).empty() )
   {
      wxLogError(_("Please enter a command."));
      return false;
   }

   const wxString letters = strutil_formatLetters(command);
   if ( letters.empty() )
   {
      command += " %s";
   }
   else if ( letters != "s" )
   {
      wxLogError(_("Please use at most one %% sign in the command string or use %%%% "
                   "if you need to insert an additional one."));
      return false;
   }

   m_command = command;
   return true;
}

void wxMimeOpenWithDialog::OnCheckBox(wxCommandEvent& event)
{
   const bool enable = !event.IsChecked();
   m_label->Enable(enable);
   m_text->Enable(enable);
}

wxString GetCommandForMimeType(wxWindow *parent, const wxString& mimetype, bool *openAsMsg)
{
   wxMimeOpenWithDialog dlg(parent, mimetype, openAsMsg);
   if ( dlg.ShowModal() != wxID_OK )
      return wxString();
   if ( openAsMsg && *openAsMsg )
      return "Z";
   return dlg.GetCommand();
}
