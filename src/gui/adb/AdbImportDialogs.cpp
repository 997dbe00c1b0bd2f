// The import dialog, the choice of an export format, and the window modules of
// the address books.
#include "gui/adb/AdbImportDialogs.h"

#include "AdbExporter.h"
#include "AdbImporter.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "adb/AdbImport.h"
#include "adb/AdbModel.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/PersistentControls.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/frame/wxIconManager.h"
#include "modules/adb/AdbPalmDialog.h"
#include "modules/adb/AdbTextDialog.h"
#include "modules/adb/AdbVCardDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/layout.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Read in the constructor and written back in the destructor of the import dialog, so both must
// use this same key.
const char ImportFileKey[] = "/Settings/AdbImportFile";
} // namespace

void AdbInstallDialogModules()
{
   AdbPalmExporter_InstallDialog();
   AdbTextExporter_InstallDialog();
   AdbVCardExporter_InstallDialog();
}

// A file-scope object whose constructor runs during static initialisation and receives the
// function's address. No code here reads the variable; it exists for that constructor call.
static ZModuleRegistrar gs_adbDialogModulesRegistrar(&AdbInstallDialogModules);

// Drops the directory and the last extension, then adds ".adb": "/home/x/people.txt" gives
// "people.adb", "a.b.csv" gives "a.b.adb", and a name without a dot just gets the suffix.
wxString AdbProposeBookName(const wxString& filename)
{
   // by hand: the toolkit takes ".addressbook" for a name without extension
   const wxString base = filename.AfterLast('/');
   const size_t dot = base.rfind('.');
   wxString name = dot == wxString::npos ? base : base.substr(0, dot);
   // Reached when the only dot comes first: ".addressbook" has its dot at 0, so the part before it
   // is empty and the text after it is used, giving "addressbook.adb".
   if ( name.empty() && dot != wxString::npos )
      name = base.substr(dot + 1);
   return name + ".adb";
}

// ----------------------------------------------------------------------------
// wxAdbImportDialog
// ----------------------------------------------------------------------------

wxAdbImportDialog::wxAdbImportDialog(wxWindow *parent)
   : wxManuallyLaidOutDialog(parent, _("Import address book"), "AdbImport")
{
   wxStaticBox *box = CreateStdButtonsAndBox(wxString(), 0, -1);

   wxBitmap picture;
   // The dialog may be created while there is no application object or icon manager, so the
   // built-in picture stands in for the themed one.
   if ( zApp && zApp->GetIconManager() )
      picture = zApp->GetIconManager()->GetBitmap("adbimport");
   else
      picture = wxIconManager::GetBuiltinBitmap("adbimport");
   auto *bitmap = new wxStaticBitmap(this, wxID_ANY, picture, wxDefaultPosition,
                                     wxDefaultSize, 0, "staticBitmap");
   // Each window takes ownership of the constraints given to it, so a new object is made for every
   // control although the variable is reused.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.SameAs(box, wxTop, 15);
   c->width.AsIs();
   c->height.AsIs();
   bitmap->SetConstraints(c);

   auto *text = new wxStaticText(this, wxID_ANY,
      _("Select the file or directory to import the data\n"
        "from or select the import format and check the\n"
        "'location' checkbox below"),
      wxDefaultPosition, wxDefaultSize, 0, "staticText");
   c = new wxLayoutConstraints;
   c->left.RightOf(bitmap, 10);
   c->top.SameAs(box, wxTop, 15);
   c->width.AsIs();
   c->height.AsIs();
   text->SetConstraints(c);

   auto *label = new wxStaticText(this, wxID_ANY, _("&File:"));
   m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                           0, wxDefaultValidator, "fileName");
   m_browse = new wxFileBrowseButton(m_text, this, true, true);
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->centreY.SameAs(m_text, wxCentreY);
   c->width.AsIs();
   c->height.AsIs();
   label->SetConstraints(c);
   c = new wxLayoutConstraints;
   c->right.SameAs(box, wxRight, 10);
   c->centreY.SameAs(m_text, wxCentreY);
   c->width.Absolute(wBtn);
   c->height.AsIs();
   m_browse->SetConstraints(c);
   // The text field takes whatever width remains between label and button. Those two in turn are
   // centred vertically on it, so this one top constraint places the whole row.
   c = new wxLayoutConstraints;
   c->left.RightOf(label, 5);
   c->right.LeftOf(m_browse, 5);
   c->top.Below(text, 15);
   c->height.AsIs();
   m_text->SetConstraints(c);

   m_autoLocation = new wxPCheckBox("AdbImportAutoFile", this, wxID_ANY,
                                    _("Determine the &location automatically"));
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(m_text, 10);
   c->width.AsIs();
   c->height.AsIs();
   m_autoLocation->SetConstraints(c);

   m_autoFormat = new wxPCheckBox("AdbImportAutoFormat", this, wxID_ANY,
                                  _("Determine the &format automatically"));
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(m_autoLocation, 10);
   c->width.AsIs();
   c->height.AsIs();
   m_autoFormat->SetConstraints(c);

   m_formats = new wxPListBox("AdbImportFormat", this, wxID_ANY);
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->top.Below(m_autoFormat, 10);
   c->bottom.SameAs(box, wxBottom, 10);
   m_formats->SetConstraints(c);

   // Get(false) returns null rather than creating a configuration object, hence the test.
   // ChangeValue sets the text without sending wxEVT_TEXT.
   if ( wxConfigBase *conf = wxConfigBase::Get(false) )
      m_text->ChangeValue(conf->Read(ImportFileKey, wxString()));

   // Command events travel up from the child controls, so one handler per event type on the dialog
   // serves both check boxes, the file field and the list. Skip() lets other handlers see the
   // event as well.
   Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { DoUpdateUI(); event.Skip(); });
   Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { DoUpdateUI(); event.Skip(); });
   Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { DoUpdateUI(); event.Skip(); });

   SetDefaultSize(text->GetBestSize().x + bitmap->GetBestSize().x + 52, 12 * hBtn);
   DoUpdateUI();
}

// The child windows are destroyed later, by the base class destructor, so m_text can still be read
// here. The path is remembered after Cancel too.
wxAdbImportDialog::~wxAdbImportDialog()
{
   // whatever closed the dialog
   if ( wxConfigBase *conf = wxConfigBase::Get(false) )
   {
      conf->Write(ImportFileKey, m_text->GetValue());
      conf->Flush();
   }
}

bool wxAdbImportDialog::TransferDataToWindow()
{
   // The list is filled on the first call only; setting it again would discard the selection the
   // user has made.
   if ( !m_filled )
   {
      m_filled = true;
      // A failure is only reported and the dialog still opens. With an empty list nothing can be
      // selected, so OK stays disabled unless the format is to be determined automatically.
      if ( !AdbImporter::EnumImporters(m_names, m_descs) )
         wxLogError(_("Sorry, no import filters found - importing address books is not "
                      "available in this version of the program."));
      // The list shows the descriptions while m_names keeps the matching internal names. Both must
      // stay in the same order, as TransferDataFromWindow uses one index for the two.
      m_formats->Set(m_descs);
   }
   DoUpdateUI();
   return wxManuallyLaidOutDialog::TransferDataToWindow();
}

// Recomputes the enabled state of all controls from their current values, so it can be called at
// any time and in any order. Ticking one automatic option disables the other, which keeps the user
// from choosing both.
void wxAdbImportDialog::DoUpdateUI()
{
   if ( !m_formats )
      return;
   const bool autoLocation = m_autoLocation->GetValue(),
              autoFormat = m_autoFormat->GetValue();
   m_text->Enable(!autoLocation);
   // The qualified call runs wxButton's own Enable without virtual dispatch; the text field has
   // already been handled separately by the line above.
   m_browse->wxButton::Enable(!autoLocation);
   m_formats->Enable(!autoFormat);
   // a location needs a known format, a format needs a file
   m_autoLocation->Enable(!autoFormat);
   m_autoFormat->Enable(!autoLocation);

   // OK needs a value for each part that isn't automatic. With automatic location ticked, an empty
   // file field is accepted but a format must be selected; with automatic format ticked, it is the
   // other way round.
   bool ok = true;
   if ( !autoLocation && m_text->GetValue().empty() )
      ok = false;
   if ( !autoFormat && m_formats->GetSelection() == wxNOT_FOUND )
      ok = false;
   if ( wxWindow *btn = FindWindow(wxID_OK) )
      btn->Enable(ok);
}

bool wxAdbImportDialog::TransferDataFromWindow()
{
   // Empty strings mean "determine automatically" to AdbShowImportDialog, so results of an earlier
   // call are cleared first and filled in only for the parts the user specified.
   m_filename.clear();
   m_importerName.clear();
   m_importerDesc.clear();
   if ( !m_autoLocation->GetValue() )
      m_filename = m_text->GetValue();
   if ( !m_autoFormat->GetValue() )
   {
      const int sel = m_formats->GetSelection();
      if ( sel != wxNOT_FOUND && size_t(sel) < m_names.size() )
      {
         m_importerName = m_names[sel];
         m_importerDesc = m_descs[sel];
      }
   }
   return true;
}

// ----------------------------------------------------------------------------
// the commands
// ----------------------------------------------------------------------------

bool AdbShowImportDialog(wxWindow *parent, wxString *nameOfNativeAdb)
{
   // The results are copied out of the inner scope so that the dialog is destroyed, and its file
   // name stored, before any further dialog opens.
   wxString filename, name, desc;
   {
      wxAdbImportDialog dlg(ZDialog_GetParentWindow(parent));
      if ( dlg.ShowModal() != wxID_OK )
         return false;
      filename = dlg.GetFileName();
      name = dlg.GetImporterName();
      desc = dlg.GetImporterDesc();
   }

   // From here on the function holds a reference to the importer, if there is one, and every later
   // return has to release it. A null importer means that no particular one was found or asked
   // for.
   AdbImporter *importer = name.empty() ? nullptr : AdbImporter::GetImporterByName(name);
   if ( filename.empty() )
   {
      // Without a file name only an importer can supply a default location, so there is nothing to
      // go on when both are absent.
      if ( !importer )
         return false;
      filename = importer->GetDefaultFilename();
      if ( filename.empty() )
      {
         wxLogWarning(_("Sorry, impossible to determine the location of the default "
                        "address book file for the format '%s' - please specify the "
                        "file manually in the next dialog."), desc);
         // Log messages are normally held back until idle time. Flushing shows the warning now,
         // before the file selector it refers to.
         wxLog::FlushActive();
         filename = wxPLoadExistingFileSelector(parent, "AdbImportFile",
                                                _("Please select source address book file"));
      }
      // Still empty only if the user cancelled the file selector.
      if ( filename.empty() )
      {
         importer->DecRef();
         return false;
      }
   }

   wxString book;
   if ( !ZInputBox(&book, _("Address book import"), _("Native address book to create: "),
                   parent, "AdbImportBook", AdbProposeBookName(filename)) )
   {
      if ( importer )
         importer->DecRef();
      return false;
   }
   // Stored before the import runs, so the caller gets the chosen name even when the result is
   // false. A cancelled dialog leaves the caller's string untouched.
   if ( nameOfNativeAdb )
      *nameOfNativeAdb = book;
   const bool ok = AdbImportToNativeBook(filename, book, wxString(), importer);
   if ( importer )
      importer->DecRef();
   return ok;
}

bool AdbShowExportDialog(const AdbEntryGroup& group)
{
   wxArrayString names, descs;
   // The two arrays run in parallel: descriptions are shown to the user, names are used for the
   // lookup.
   const size_t count = AdbExporter::EnumExporters(names, descs);
   wxString name;
   // Even with nothing enumerated, a lookup by this fixed name is tried; if it finds nothing, the
   // error below is reported. With exactly one exporter the user isn't asked.
   if ( count == 0 )
      name = "AdbTextExporter";
   else if ( count == 1 )
      name = names[0];
   else
   {
      wxSingleChoiceDialog dlg(nullptr, _("Please choose an export format:"),
                               wxString("Zelmarin : ") + _("ADB export options"), descs);
      dlg.SetSize(400, 400);
      dlg.Centre();
      dlg.SetSelection(0);
      if ( dlg.ShowModal() != wxID_OK )
         return false;
      // The position in the list of descriptions is also the position in names. Cancelling
      // returned earlier, before any exporter was obtained, so there was nothing to release.
      name = names[dlg.GetSelection()];
   }

   AdbExporter *exporter = AdbExporter::GetExporterByName(name);
   if ( !exporter )
   {
      wxLogError(_("Cannot export address book - the functionality is missing in this "
                   "version of the program."));
      return false;
   }
   const bool ok = AdbExport(group, exporter);
   // Releases the reference from GetExporterByName, whether or not the export succeeded.
   exporter->DecRef();
   return ok;
}
