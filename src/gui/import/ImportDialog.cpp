// The choice of programs to import from and the import dialog of one program.
#include "gui/import/ImportDialog.h"

#include "PersMsgBox.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZImporter.h"
#include "ZUI.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/dialogs/SelectionDialogs.h"
#include "gui/frame/wxIconManager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace
{

// Makes the dialog's log target active for its lifetime and then puts back the
// one that was active before: whatever way the imports end, no destroyed target
// is left active.
class ImportLogScope
{
public:
   // The previous target is read in the initializer list, before the body installs the new one.
   // Read any later, it would be the dialog's own log, and nothing would be left to restore.
   explicit ImportLogScope(wxImportDialog *dialog)
      : m_log(dialog, wxLog::GetActiveTarget())
   {
      wxLog::SetActiveTarget(&m_log);
   }

   // The body runs before the member is destroyed, so the active target is switched while m_log
   // still exists.
   ~ImportLogScope()
   {
      wxLog::SetActiveTarget(m_log.GetPreviousTarget());
   }

private:
   wxImportDialogLog m_log;

   // A copy would put the old target back a second time, at the end of its own life, so copying is
   // ruled out.
   ImportLogScope(const ImportLogScope&) = delete;
   ImportLogScope& operator=(const ImportLogScope&) = delete;
};

// The program's own group for its folders below the folder (none: the root),
// made the first time; null when it could not be made.
ZFolder *SystemFoldersGroup(const wxString& progName, ZFolder *where)
{
   const wxString name = wxString::Format(_("%s System Folders"), progName);
   // An empty path stands for the root. With a program called Foo and a folder "Mail", the name
   // looked up is "Mail/Foo System Folders"; at the root it is just "Foo System Folders".
   const wxString above = where ? where->GetFullName() : wxString();
   if ( ZFolder *group = ZFolder::Get(above.empty() ? name : above + "/" + name) )
      return group;
   // The caller gets a reference on both paths, or null, and gives it back with DecRef once the
   // import is over.
   return CreateFolderTreeEntry(where, name, ZF_GROUP, 0, wxString(), false);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// the entry points
// ----------------------------------------------------------------------------

bool ShowImportDialog(wxWindow *parent)
{
   // The two lists run in parallel: names[n] is the label shown for importers[n]. Sorting or
   // filtering one without the other would start the wrong importer.
   std::vector<ZImporter *> importers;
   wxArrayString names;
   if ( !FindAllImporters(&importers, &names) )
   {
      wxLogWarning(_("None of Zelmarin's importers can be used, sorry."));
      return false;
   }

   wxArrayInt selections;
   wxSize size(150, 200);
   // The selections come back as indexes into names, which is why they can index importers
   // directly below.
   const size_t count = ZDialog_GetSelections(
      _("Please select the programs you want to\nimport the settings from."),
      _("Zelmarin: Import Settings"), names, &selections, parent, "Importers", size);

   // One successful program is enough for a true result; a cancelled or failed one does not stop
   // those after it.
   bool imported = false;
   for ( size_t n = 0; n < count; n++ )
   {
      if ( RunImportDialog(importers[size_t(selections[n])], parent) )
         imported = true;
   }

   // Each dialog keeps a bare pointer to its importer, so the importers are released only after
   // the last dialog has gone.
   ReleaseImporters(&importers);
   return imported;
}

bool RunImportDialog(ZImporter *importer, wxWindow *parent)
{
   // The dialog's constructor uses the importer at once, for the title, so null has to be stopped
   // here.
   wxCHECK_MSG( importer, false, "no importer for the import dialog" );

   wxImportDialog dlg(importer, parent);
   // Closing with OK is not enough for success: a step may have failed while the user still
   // confirmed the finished dialog.
   return dlg.ShowModal() == wxID_OK && dlg.IsOk();
}

// ----------------------------------------------------------------------------
// wxImportDialog
// ----------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxImportDialog, wxDialog)
   EVT_BUTTON(wxID_OK, wxImportDialog::OnOk)
wxEND_EVENT_TABLE()

wxImportDialog::wxImportDialog(ZImporter *importer, wxWindow *parent)
   : wxDialog(parent, wxID_ANY,
              wxString::Format(_("Zelmarin: Import Dialog for %s"), importer->GetProgName()),
              wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
     m_importer(importer)
{
   auto *sizerTop = new wxBoxSizer(wxVERTICAL);

   auto *sizerHeader = new wxBoxSizer(wxHORIZONTAL);
   // The dialog can be built without an application object; the header then has an empty bitmap.
   wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
   sizerHeader->Add(new wxStaticBitmap(this, wxID_ANY,
                                       icons ? icons->GetBitmap("import") : wxNullBitmap),
                    0, wxALL | wxALIGN_CENTRE_VERTICAL, 5);
   sizerHeader->Add(new wxStaticText(this, wxID_ANY,
      _("Please choose the actions below you would like to perform\n"
        "and then click the [Start] button to start importing.")),
      1, wxALL | wxALIGN_CENTRE_VERTICAL, 5);
   sizerTop->Add(sizerHeader, 0, wxEXPAND);

   auto *sizerWhat = new wxStaticBoxSizer(wxVERTICAL, this, _("&What to do:"));
   // The check boxes are children of the static box, not of the dialog, to match the sizer they
   // are placed in.
   wxStaticBox *boxWhat = sizerWhat->GetStaticBox();
   // made in the order Tab goes through them, shown in the order of the features
   m_checkSettings = new wxCheckBox(boxWhat, wxID_ANY, _("import &settings"));
   m_checkADB = new wxCheckBox(boxWhat, wxID_ANY, _("import &address books"));
   m_checkFolders = new wxCheckBox(boxWhat, wxID_ANY, _("import &folders"));
   m_checkFilters = new wxCheckBox(boxWhat, wxID_ANY, _("import filter &rules"));
   for ( wxCheckBox *check : { m_checkADB, m_checkFolders, m_checkSettings, m_checkFilters } )
      sizerWhat->Add(check, 0, wxALL, 2);
   sizerTop->Add(sizerWhat, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 15);

   auto *sizerLog = new wxStaticBoxSizer(wxVERTICAL, this, _("Import log"));
   // room for a dozen lines of a usual width; longer ones scroll
   m_listLog = new wxListBox(sizerLog->GetStaticBox(), wxID_ANY, wxDefaultPosition,
                             wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
   m_listLog->SetMinSize(wxSize(m_listLog->GetCharWidth() * 72,
                                m_listLog->GetCharHeight() * 18));
   sizerLog->Add(m_listLog, 1, wxEXPAND);
   sizerTop->Add(sizerLog, 1, wxEXPAND | wxLEFT | wxRIGHT, 15);

   sizerTop->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

   // The button keeps the id wxID_OK under its new label, so the event table entry and the later
   // FindWindow() calls still find it.
   wxStdDialogButtonSizer *buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
   if ( wxWindow *ok = FindWindow(wxID_OK) )
      ok->SetLabel(_("&Start"));
   sizerTop->Add(buttons, 0, wxEXPAND | wxALL, 10);

   // The features are a bit mask. A supported action starts out checked; an unsupported one is
   // disabled and stays unchecked, and since the steps look at the value of their box, it is
   // skipped without another test.
   const int features = m_importer->GetFeatures();
   const struct
   {
      int feature;
      wxCheckBox *check;
   } boxes[] =
   {
      { ImportFeature_AddressBooks, m_checkADB },
      { ImportFeature_Folders, m_checkFolders },
      { ImportFeature_Settings, m_checkSettings },
      { ImportFeature_Filters, m_checkFilters },
   };
   for ( const auto& b : boxes )
   {
      if ( features & b.feature )
         b.check->SetValue(true);
      else
         b.check->Disable();
   }

   // The log can't be used until the imports are over; OnOk() enables it as its last act.
   m_listLog->Disable();

   SetSizerAndFit(sizerTop);
   // The fitted size becomes the minimum, so the resizable dialog can grow but not shrink until
   // its controls are cut off.
   SetMinSize(GetSize());
   Centre();
}

// Called by wxImportDialogLog for each record it lets through, while the imports run.
void wxImportDialog::AddLogLine(const wxString& line)
{
   m_listLog->Append(line);
}

// Runs one import with a busy cursor that lasts until the return. A failure clears m_ok and
// nothing here sets it again, so a later success can't hide it; the remaining steps still run.
void wxImportDialog::DoStep(const wxString& what, const std::function<bool()>& import)
{
   ZBusyCursor busy;
   wxLogMessage(_("Importing %s %s"), m_importer->GetProgName(), what);
   if ( !import() )
      m_ok = false;
}

// Covers the imports that take no arguments, given as a pointer to a member of ZImporter. The
// folders need a question and a parent folder first, hence their own function. An unchecked box
// means no work and no log line.
void wxImportDialog::RunStep(wxCheckBox *check, const wxString& what,
                             bool (ZImporter::*import)())
{
   if ( !check->GetValue() )
      return;

   // Disabled before the work starts, so the dialog shows which steps have been reached.
   check->Disable();
   DoStep(what, [this, import] { return (m_importer->*import)(); });
}

void wxImportDialog::RunFoldersStep()
{
   if ( !m_checkFolders->GetValue() )
      return;

   m_checkFolders->Disable();

   const wxString progName = m_importer->GetProgName();

   // asked before the step's busy cursor. Yes puts them all into a subgroup
   // of their own, made where the user picks (the root when none is
   // picked); No puts them at the root of the tree, as the question says
   ZFolder *parent = nullptr;
   // These flags, with a null parent, are the result for the answer No. They also stay in force
   // when the group could not be made: the folders then go to the root instead of the step being
   // dropped.
   int flags = ImportFolders_System;
   if ( ZDialog_YesNoDialog(wxString::Format(
           _("Would you like to put %s folders under a subgroup\n"
             "(otherwise they will be created at the tree root level)?"), progName),
           this, _("Import Folders"), 0, M_MSGBOX_IMPORT_UNDER_ROOT) )
   {
      ZFolder *where = ZDialog_ChooseFolder(this, nullptr, 0);
      parent = SystemFoldersGroup(progName, where);
      // The chosen folder is needed only to make the group. Its reference ends here, while that of
      // the group is held until the import has returned.
      SafeDecRef(where);
      if ( parent )
         flags = ImportFolders_System | ImportFolders_SystemUnderParent |
                 ImportFolders_OthersUnderParent;
   }

   DoStep(_("folders"), [this, parent, flags] {
      return m_importer->ImportFolders(parent, flags);
   });

   // The lambda uses the group by its bare pointer, so the reference must outlast DoStep().
   if ( parent )
      parent->DecRef();
}

// Handles both uses of the one button. The first click runs the imports and does not skip the
// event, which keeps the dialog open with its log; the second click finds m_done set and lets the
// default handling close it.
void wxImportDialog::OnOk(wxCommandEvent& event)
{
   if ( m_done )
   {
      // the toolkit ends the dialog
      event.Skip();
      return;
   }

   {
      // The inner block sets how long the log is redirected: the closing success or failure
      // message still reaches the list, and the former target is back before the function returns.
      ImportLogScope logScope(this);

      RunStep(m_checkSettings, _("settings"), &ZImporter::ImportSettings);
      RunStep(m_checkADB, _("address books"), &ZImporter::ImportADB);
      RunFoldersStep();
      RunStep(m_checkFilters, _("filter rules"), &ZImporter::ImportFilters);

      m_done = true;
      // Boxes the user left unchecked are still enabled at this point. All four are disabled,
      // since the button no longer starts anything.
      for ( wxCheckBox *check : { m_checkSettings, m_checkADB, m_checkFolders, m_checkFilters } )
         check->Disable();
      if ( wxWindow *ok = FindWindow(wxID_OK) )
         ok->SetLabel(_("Ok"));
      // The imports have been carried out and can't be cancelled any more; the dialog is left
      // through the Ok button.
      if ( wxWindow *cancel = FindWindow(wxID_CANCEL) )
         cancel->Disable();

      const wxString progName = m_importer->GetProgName();
      if ( m_ok )
         wxLogMessage(_("%s configuration settings imported successfully."), progName);
      else
         wxLogError(_("Importing from %s failed."), progName);
   }

   m_listLog->Enable();
}

// ----------------------------------------------------------------------------
// wxImportDialogLog
// ----------------------------------------------------------------------------

void wxImportDialogLog::DoLogRecord(wxLogLevel level, const wxString& msg,
                                    const wxLogRecordInfo& info)
{
   // traces are for whoever debugs an importer, not for the user's log
   if ( level > wxLOG_Info )
      return;
   // The levels of wxLog grow with detail, so errors, warnings, messages and infos get this far.
   // The time stamp is in milliseconds since the epoch, and the wxLongLong selects the constructor
   // taking that. "%X" prints the time of day in the form of the locale.
   const wxDateTime when(wxLongLong(info.timestampMS));
   m_dialog->AddLogLine(wxString::Format("%s:\t%s", when.Format("%X"), msg));
}
