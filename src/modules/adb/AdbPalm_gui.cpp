// The PalmOS exporter with its dialog.
#include "modules/adb/AdbPalmDialog.h"

#include "MessageEditor.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/dialogs/BrowseButtons.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// the last choices, in the global settings: a group below the profiles would
// be taken for a folder
const char FileKey[] = "/Settings/AdbPalmExportFile",
           CategoryKey[] = "/Settings/AdbPalmExportCategory",
           IncludeEmptyKey[] = "/Settings/AdbPalmExportIncludeEmpty",
           IncludeCommentsKey[] = "/Settings/AdbPalmExportIncludeComments";

// Null while there is no application or no profile. The readers below then return their defaults,
// and the dialog saves nothing.
wxConfigBase *Settings()
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   return profile ? profile->GetConfig() : nullptr;
}

wxString ReadText(const char *key, const char *def)
{
   wxConfigBase *config = Settings();
   return config ? config->Read(key, def) : wxString(def);
}

// The flags are kept as numbers, and every value but 0 counts as set.
bool ReadFlag(const char *key, long def)
{
   wxConfigBase *config = Settings();
   return (config ? config->ReadLong(key, def) : def) != 0;
}

// Replaces only the question to the user. Export of the base class calls AskDestination and goes
// on to write the file with the options filled in here.
class AdbPalmExporterWithDialog : public AdbPalmExporter
{
public:
   explicit AdbPalmExporterWithDialog(ZInterface *zif) : AdbPalmExporter(zif) { }

protected:
   bool AskDestination(const wxString& proposed, AdbPalmExportOptions *options) override
   {
      wxAdbPalmExporterConfigDialog dlg(nullptr, proposed);
      // However else the window is closed, the caller's options stay untouched and Export ends
      // without a file.
      if ( dlg.ShowModal() != wxID_OK )
         return false;
      *options = dlg.GetOptions();
      return true;
   }
};

// a label left of its control, which reaches to the right of the box
void PlaceLabelled(wxStaticText *label, wxWindow *control, wxStaticBox *box,
                   wxWindow *above, wxWindow *right)
{
   // A window needs four constraints to be placed. The label takes its vertical position from the
   // control and the control its left edge from the label, so the two are set up together. The
   // window owns the object after SetConstraints, which is why the control gets a new one.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->centreY.SameAs(control, wxCentreY);
   c->width.AsIs();
   c->height.AsIs();
   label->SetConstraints(c);
   c = new wxLayoutConstraints;
   c->left.RightOf(label, 5);
   // The control has a right edge in place of a width, so it stretches with the box: up to the
   // neighbour on its right if there is one, else to 10 pixels from the box edge.
   if ( right )
      c->right.LeftOf(right, 5);
   else
      c->right.SameAs(box, wxRight, 10);
   if ( above )
      c->top.Below(above, 10);
   else
      c->top.SameAs(box, wxTop, 20);
   c->height.AsIs();
   control->SetConstraints(c);
}

// For controls without a separate label: they keep their own width and do not stretch.
void PlaceBelow(wxWindow *control, wxStaticBox *box, wxWindow *above)
{
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(above, 10);
   c->width.AsIs();
   c->height.AsIs();
   control->SetConstraints(c);
}
} // namespace

void AdbPalmExporter_InstallDialog()
{
   // The name has to be the one the exporter is defined under in ADB_MODULE_DEFINE, or the plain
   // exporter, which asks nobody, would stay in use.
   ZModule_SetBuiltinCreateFunc("AdbPalmExporter", &ZModule_CreateAs<AdbPalmExporterWithDialog>);
}

wxAdbPalmExporterConfigDialog::wxAdbPalmExporterConfigDialog(wxWindow *parent,
                                                             const wxString& filename)
   : wxManuallyLaidOutDialog(parent, _("Exporting address book"), "AdbTextExport")
{
   // Created before the controls, because their constraints refer to it.
   wxStaticBox *box = CreateStdButtonsAndBox(_("Configure export"));

   auto *fileLabel = new wxStaticText(this, wxID_ANY, _("&Filename to export to: "));
   // The remembered file is shown only when the caller proposes none.
   m_file = new wxTextCtrl(this, wxID_ANY,
                           filename.empty() ? ReadText(FileKey, "zelmarin.txt") : filename,
                           wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                           "fileName");
   auto *browse = new wxFileBrowseButton(m_file, this, false, false);
   auto *c = new wxLayoutConstraints;
   // The button is tied to the box on the right and to the text field only vertically. The text
   // field in turn ends at the button, so the two do not wait for each other's horizontal
   // position.
   c->right.SameAs(box, wxRight, 10);
   c->centreY.SameAs(m_file, wxCentreY);
   c->width.Absolute(wBtn);
   c->height.AsIs();
   browse->SetConstraints(c);
   PlaceLabelled(fileLabel, m_file, box, nullptr, browse);

   auto *categoryLabel = new wxStaticText(this, wxID_ANY, _("&Addressbook Category: "));
   m_category = new wxTextCtrl(this, wxID_ANY, ReadText(CategoryKey, "Unfiled"),
                               wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "category");
   PlaceLabelled(categoryLabel, m_category, box, m_file, nullptr);

   m_includeEmpty = new wxCheckBox(this, wxID_ANY, _("&Include entries with no name: "));
   // Until the user has chosen otherwise, nameless entries are left out and comments are included.
   m_includeEmpty->SetValue(ReadFlag(IncludeEmptyKey, 0));
   PlaceBelow(m_includeEmpty, box, m_category);
   m_includeComments = new wxCheckBox(this, wxID_ANY, _("&Include comments: "));
   m_includeComments->SetValue(ReadFlag(IncludeCommentsKey, 1));
   PlaceBelow(m_includeComments, box, m_includeEmpty);

   // at least as big as the controls need on this theme
   const int height = 20 + m_file->GetBestSize().y + 10 + m_category->GetBestSize().y + 10 +
                      m_includeEmpty->GetBestSize().y + 10 +
                      m_includeComments->GetBestSize().y + 25 + 2 * hBtn;
   // The wider label decides. The 40 covers the gaps of 10, 5, 5 and 10 around label, text and
   // button and leaves 10 over; the text gets room for about 15 characters.
   const int label = wxMax(fileLabel->GetBestSize().x, categoryLabel->GetBestSize().x);
   const int width = label + 15 * GetCharWidth() + wBtn + 40;
   // The measured size counts only where it exceeds 5 button widths or 8 button heights.
   SetDefaultSize(wxMax(5 * wBtn, width), wxMax(8 * hBtn, height));
}

// Runs when OK is pressed; false keeps the window open so that the user can complete the input.
// The options may be half filled by then, but AskDestination reads them only after the window was
// closed with OK.
bool wxAdbPalmExporterConfigDialog::TransferDataFromWindow()
{
   wxConfigBase *config = Settings();
   m_options.filename = m_file->GetValue();
   if ( m_options.filename.empty() )
   {
      wxLogError(_("Please specify the file name!"));
      return false;
   }
   // Saved before the category is checked, so the file name is remembered even if an empty
   // category is refused next.
   if ( config )
      config->Write(FileKey, m_options.filename);

   m_options.category = m_category->GetValue();
   if ( m_options.category.empty() )
   {
      wxLogError(_("Please specify the category name!"));
      return false;
   }
   m_options.includeEmpty = m_includeEmpty->GetValue();
   m_options.includeComments = m_includeComments->GetValue();
   if ( config )
   {
      config->Write(CategoryKey, m_options.category);
      // Stored as a long because ReadFlag reads it back with ReadLong.
      config->Write(IncludeEmptyKey, long(m_options.includeEmpty));
      config->Write(IncludeCommentsKey, long(m_options.includeComments));
   }
   return true;
}
