// The attachment properties dialog: local file, name in the message,
// disposition and MIME type of one attachment.
#include "gui/msgview/wxAttachmentDialog.h"

#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/EnhancedPanel.h"
#include "gui/dialogs/PersistentControls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace
{

const char *const DISPOSITIONS[] = { "INLINE", "ATTACHMENT" };

class wxAttachmentDialog : public wxManuallyLaidOutDialog
{
public:
   wxAttachmentDialog(wxWindow *parent, AttachmentProperties *properties,
                      bool *dontShowAgain);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   bool HasChanges() const { return m_changed; }

private:
   AttachmentProperties *m_properties;
   bool *m_dontShowAgain;
   bool m_changed = false;

   wxTextCtrl *m_filename = nullptr;
   wxTextCtrl *m_name = nullptr;
   wxRadioBox *m_disposition = nullptr;
   wxPTextEntry *m_mimetype = nullptr;
   wxCheckBox *m_checkDontShow = nullptr;
};

wxAttachmentDialog::wxAttachmentDialog(wxWindow *parent, AttachmentProperties *properties,
                                       bool *dontShowAgain)
   : wxManuallyLaidOutDialog(parent, _("Attachment properties"), "AttachmentDialog"),
     m_properties(properties), m_dontShowAgain(dontShowAgain)
{
   wxStaticBox *box = CreateStdButtonsAndBox(wxString());

   if ( dontShowAgain )
   {
      m_checkDontShow = new wxCheckBox(this, wxID_ANY, _("&Don't show again"),
                                       wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, "check");
      auto *c = new wxLayoutConstraints;
      c->left.SameAs(this, wxLeft, 10);
      c->centreY.SameAs(FindWindow(wxID_OK), wxCentreY);
      c->width.AsIs();
      c->height.AsIs();
      m_checkDontShow->SetConstraints(c);
   }

   auto *panel = new wxEnhancedPanel(this, false);
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->top.SameAs(box, wxTop, 10);
   c->bottom.SameAs(box, wxBottom, 10);
   panel->SetConstraints(c);

   const wxString labels[] =
   {
      _("Local &file name:"),
      _("&Name in the message:"),
      _("&Disposition"),
      _("&MIME type:"),
   };
   const long widthMax = GetMaxLabelWidth(wxArrayString(WXSIZEOF(labels), labels),
                                          panel->GetCanvas());

   m_filename = panel->CreateFileEntry(labels[0], widthMax, nullptr);
   m_name = panel->CreateTextWithLabel(labels[1], widthMax, m_filename);
   m_disposition = panel->CreateRadioBox(labels[2] + ":" + _("&inline") + ":" +
                                         _("&attachment"), widthMax, m_name);
   m_mimetype = new wxPTextEntry("AttachMimeType", panel->GetCanvas(), wxID_ANY);
   panel->CreateLabel(m_mimetype, labels[3], widthMax, m_disposition);

   // names the accessibility layer and the tests find the fields by
   m_filename->SetName("attachFileName");
   m_name->SetName("attachName");
   m_disposition->SetName("attachDisposition");
   m_mimetype->SetName("attachMimeType");

   SetDefaultSize(6 * wBtn, 10 * hBtn);
}

bool wxAttachmentDialog::TransferDataToWindow()
{
   if ( m_properties->disposition == AttachmentProperties::Disposition_Max )
   {
      wxFAIL_MSG( "disposition field hasn't been initialized" );
      return true;
   }

   m_filename->SetValue(m_properties->filename);
   m_name->SetValue(m_properties->name);
   m_disposition->SetSelection(m_properties->disposition);
   m_mimetype->SetValue(m_properties->mimetype.GetFull());
   if ( m_checkDontShow )
      m_checkDontShow->SetValue(*m_dontShowAgain);
   return true;
}

bool wxAttachmentDialog::TransferDataFromWindow()
{
   const wxString typeText = m_mimetype->GetValue();
   const MimeType type(typeText);
   if ( !type.IsOk() )
   {
      wxLogError(_("MIME type \"%s\" is illegal."), typeText);
      return false;
   }

   AttachmentProperties edited;
   edited.filename = m_filename->GetValue();
   edited.name = m_name->GetValue();
   const int sel = m_disposition->GetSelection();
   edited.disposition = sel == AttachmentProperties::Disposition_Inline
                           ? AttachmentProperties::Disposition_Inline
                           : AttachmentProperties::Disposition_Attachment;
   edited.mimetype = type;

   if ( edited != *m_properties )
   {
      m_changed = true;
      *m_properties = edited;
   }
   if ( m_checkDontShow )
      *m_dontShowAgain = m_checkDontShow->GetValue();
   return true;
}

} // anonymous namespace

void AttachmentProperties::SetDisposition(const wxString& text)
{
   for ( size_t n = 0; n < WXSIZEOF(DISPOSITIONS); n++ )
   {
      if ( text.CmpNoCase(DISPOSITIONS[n]) == 0 )
      {
         disposition = static_cast<Disposition>(n);
         return;
      }
   }
}

wxString AttachmentProperties::GetDispositionString() const
{
   wxCHECK_MSG( disposition != Disposition_Max, wxString(),
                "disposition field hasn't been initialized" );
   return DISPOSITIONS[disposition];
}

bool ShowAttachmentDialog(wxWindow *parent, AttachmentProperties *properties,
                          bool *dontShowAgain)
{
   wxCHECK_MSG( properties, false, "NULL properties in ShowAttachmentDialog" );

   wxAttachmentDialog dlg(parent, properties, dontShowAgain);
   return dlg.ShowModal() == wxID_OK;
}

bool EditAttachmentProperties(wxWindow *parent, AttachmentProperties *properties)
{
   wxCHECK_MSG( properties, false, "NULL properties in EditAttachmentProperties" );

   wxAttachmentDialog dlg(parent, properties, nullptr);
   return dlg.ShowModal() == wxID_OK && dlg.HasChanges();
}
