// Importing from other mail programs: the choice of programs, and the dialog of
// one program that runs its imports and shows what they log.
#ifndef GUI_IMPORTDIALOG_H
#define GUI_IMPORTDIALOG_H

#include <wx/dialog.h>
#include <wx/log.h>

#include <functional>

class wxCheckBox;
class wxListBox;
class ZImporter;

/// Lets the user pick the programs to import from and runs the dialog of each;
/// true when one of them ended with all its imports done.
bool ShowImportDialog(wxWindow *parent);

/// The import dialog of one importer, shown modally: true when it ended with OK
/// after imports that all succeeded.
bool RunImportDialog(ZImporter *importer, wxWindow *parent);

class wxImportDialog : public wxDialog
{
public:
   /// The caller keeps its reference to the importer while the dialog lives.
   wxImportDialog(ZImporter *importer, wxWindow *parent);

   /// Runs the ticked imports the first time, ends the dialog the second.
   void OnOk(wxCommandEvent& event);

   /// Whether every import that ran succeeded.
   bool IsOk() const { return m_ok; }

   /// Adds a line to the log list.
   void AddLogLine(const wxString& line);

private:
   /// One step: the box is disabled and the import runs under a busy cursor.
   void RunStep(wxCheckBox *check, const wxString& what, bool (ZImporter::*import)());
   void RunFoldersStep();
   /// Logs the step's heading and notes its failure.
   void DoStep(const wxString& what, const std::function<bool()>& import);

   ZImporter *m_importer;
   wxListBox *m_listLog;
   wxCheckBox *m_checkSettings, *m_checkADB, *m_checkFolders, *m_checkFilters;
   bool m_done = false;
   bool m_ok = true;

   wxDECLARE_EVENT_TABLE();
};

/// The log target while the imports run: every record becomes a line of the
/// dialog's list, none goes on to the previous target. Owns neither.
class wxImportDialogLog : public wxLog
{
public:
   wxImportDialogLog(wxImportDialog *dialog, wxLog *previous)
      : m_dialog(dialog), m_previousTarget(previous) { }

   wxLog *GetPreviousTarget() const { return m_previousTarget; }

protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg,
                    const wxLogRecordInfo& info) override;

private:
   wxImportDialog *m_dialog;
   wxLog *m_previousTarget;
};

#endif // GUI_IMPORTDIALOG_H
