// The window of the PalmOS exporter: where to, the category and what to include.
#ifndef MODULES_ADB_ADBPALMDIALOG_H
#define MODULES_ADB_ADBPALMDIALOG_H

#include "gui/dialogs/DialogBase.h"
#include "modules/adb/AdbPalm.h"

class wxCheckBox;
class wxTextCtrl;

class wxAdbPalmExporterConfigDialog : public wxManuallyLaidOutDialog
{
public:
   wxAdbPalmExporterConfigDialog(wxWindow *parent, const wxString& filename);

   bool TransferDataFromWindow() override;

   const AdbPalmExportOptions& GetOptions() const { return m_options; }

   wxTextCtrl *GetFileText() const { return m_file; }
   wxTextCtrl *GetCategoryText() const { return m_category; }
   wxCheckBox *GetIncludeEmpty() const { return m_includeEmpty; }
   wxCheckBox *GetIncludeComments() const { return m_includeComments; }

private:
   AdbPalmExportOptions m_options;
   wxTextCtrl *m_file = nullptr, *m_category = nullptr;
   wxCheckBox *m_includeEmpty = nullptr, *m_includeComments = nullptr;
};

/// Makes the PalmOS exporter ask the user through the dialog.
void AdbPalmExporter_InstallDialog();

#endif // MODULES_ADB_ADBPALMDIALOG_H
