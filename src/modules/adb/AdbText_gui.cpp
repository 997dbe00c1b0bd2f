// The text exporter with its dialog.
#include "modules/adb/AdbText.h"
#include "modules/adb/AdbTextDialog.h"

#include "MessageEditor.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/PersistentControls.h"

#include <wx/intl.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/config.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// in the global settings: a group below the profiles would be taken for a
// folder
const char ExportFileKey[] = "/Settings/AdbTextExportFile";

// Null when there is no application object or no profile, so both callers test the result before
// using it. It is looked up on each call and not kept, so nobody holds a pointer to the settings
// of a profile that has gone.
wxConfigBase *Settings()
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   return profile ? profile->GetConfig() : nullptr;
}

// The default stands twice because a missing config and a missing key are separate cases; both
// give the same name.
wxString ReadExportFile()
{
   wxConfigBase *config = Settings();
   return config ? config->Read(ExportFileKey, "zelmarin.csv") : wxString("zelmarin.csv");
}

class AdbTextExporterWithDialog : public AdbTextExporter
{
public:
   explicit AdbTextExporterWithDialog(ZInterface *zif) : AdbTextExporter(zif) { }

protected:
   // The outputs are written only after OK, so on any other result the caller's strings stay as
   // they were. By then the dialog's TransferDataFromWindow() has accepted both values.
   bool AskDestination(const wxString& proposed, wxString *filename,
                       wxString *delimiter) override
   {
      wxAdbTextExporterConfigDialog dlg(nullptr, proposed);
      if ( dlg.ShowModal() != wxID_OK )
         return false;
      *filename = dlg.GetFilename();
      *delimiter = dlg.GetDelimiter();
      return true;
   }
};
} // namespace

// Registers the subclass under the plain exporter's name, so that asking for "AdbTextExporter"
// creates the one with the dialog. It must run before the exporter is created to have an effect on
// it.
void AdbTextExporter_InstallDialog()
{
   ZModule_SetBuiltinCreateFunc("AdbTextExporter", &ZModule_CreateAs<AdbTextExporterWithDialog>);
}

wxAdbTextExporterConfigDialog::wxAdbTextExporterConfigDialog(wxWindow *parent,
                                                             const wxString& filename)
   : wxManuallyLaidOutDialog(parent, _("Exporting address book"), "AdbTextExport")
{
   wxStaticBox *box = CreateStdButtonsAndBox(_("Configure export"));

   const wxString choices[] =
      { _("Use &commas"), _("Use &tabs"), _("&Use custom character") };
   // The order of the choices matters: UpdateCustom() and TransferDataFromWindow() rely on 0 being
   // commas, 1 tabs and 2 the custom character.
   m_radio = new wxPRadioBox("AdbTextExportDelim", this, wxID_ANY, _("&Delimiter"),
                             wxDefaultPosition, wxDefaultSize, 3, choices, 1,
                             wxRA_SPECIFY_COLS);
   // A new constraints object is needed for each control, since the window takes ownership of the
   // one it is given.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->top.SameAs(box, wxTop, 20);
   c->height.AsIs();
   m_radio->SetConstraints(c);

   m_customLabel = new wxStaticText(this, wxID_ANY, _("Field &separator:"));
   m_custom = new wxPTextEntry("AdbTextExportSep", this, wxID_ANY);
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->centreY.SameAs(m_custom, wxCentreY);
   c->width.AsIs();
   c->height.AsIs();
   m_customLabel->SetConstraints(c);
   c = new wxLayoutConstraints;
   c->left.RightOf(m_customLabel, 5);
   c->right.SameAs(box, wxRight, 10);
   c->top.Below(m_radio, 10);
   c->height.AsIs();
   m_custom->SetConstraints(c);

   auto *fileLabel = new wxStaticText(this, wxID_ANY, _("&Filename to export to: "));
   // A name proposed by the caller wins over the remembered one.
   m_text = new wxTextCtrl(this, wxID_ANY, filename.empty() ? ReadExportFile() : filename,
                           wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                           "fileName");
   auto *browse = new wxFileBrowseButton(m_text, this, false, false);
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->centreY.SameAs(m_text, wxCentreY);
   c->width.AsIs();
   c->height.AsIs();
   fileLabel->SetConstraints(c);
   c = new wxLayoutConstraints;
   c->right.SameAs(box, wxRight, 10);
   c->centreY.SameAs(m_text, wxCentreY);
   c->width.Absolute(wBtn);
   c->height.AsIs();
   browse->SetConstraints(c);
   c = new wxLayoutConstraints;
   c->left.RightOf(fileLabel, 5);
   c->right.LeftOf(browse, 5);
   c->top.Below(m_custom, 10);
   c->height.AsIs();
   m_text->SetConstraints(c);

   Bind(wxEVT_RADIOBOX, &wxAdbTextExporterConfigDialog::OnRadioBox, this);
   // Read back, not assumed to be 0, since the persistent control may start with another choice.
   // The separator field has to match it from the start.
   m_choice = m_radio->GetSelection();
   UpdateCustom();
   // at least as big as the controls need on this theme
   const int height = 20 + m_radio->GetBestSize().y + 10 + m_custom->GetBestSize().y + 10 +
                      m_text->GetBestSize().y + 25 + 2 * hBtn;
   const int width = fileLabel->GetBestSize().x + 15 * GetCharWidth() + wBtn + 40;
   // The fixed sizes are lower limits. With wBtn 80, a label 150 wide and characters 8 wide, the
   // width is 150 + 120 + 80 + 40 = 390, so 5 * 80 = 400 is used.
   SetDefaultSize(wxMax(5 * wBtn, width), wxMax(8 * hBtn, height));
}

// The separator is disabled, not hidden, so the layout stays put and text already typed survives a
// change of choice.
void wxAdbTextExporterConfigDialog::UpdateCustom()
{
   m_custom->Enable(m_choice == 2);
   m_customLabel->Enable(m_choice == 2);
}

void wxAdbTextExporterConfigDialog::OnRadioBox(wxCommandEvent& event)
{
   m_choice = event.GetSelection();
   UpdateCustom();
   event.Skip();
}

// Returning false keeps the dialog open for another try.
bool wxAdbTextExporterConfigDialog::TransferDataFromWindow()
{
   m_filename = m_text->GetValue();
   if ( m_filename.empty() )
   {
      wxLogError(_("Please specify the file name!"));
      return false;
   }
   // Stored before the delimiter is checked, so the name is remembered even if the custom
   // delimiter is then refused.
   if ( wxConfigBase *config = Settings() )
      config->Write(ExportFileKey, m_filename);

   m_choice = m_radio->GetSelection();
   switch ( m_choice )
   {
      case 0: m_delimiter = ","; break;
      case 1: m_delimiter = "\t"; break;
      default:
         m_delimiter = m_custom->GetValue();
         if ( m_delimiter.empty() )
         {
            wxLogError(_("Please enter specify the delimiter character!"));
            // Log messages may be queued until idle time; flushing shows this one at once.
            wxLog::FlushActive();
            return false;
         }
   }
   return true;
}
