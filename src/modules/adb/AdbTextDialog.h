// The window of the text exporter: where to and with which delimiter.
#ifndef MODULES_ADB_ADBTEXTDIALOG_H
#define MODULES_ADB_ADBTEXTDIALOG_H

#include "gui/dialogs/DialogBase.h"

class wxRadioBox;
class wxStaticText;
class wxTextCtrl;
class wxComboBox;

class wxAdbTextExporterConfigDialog : public wxManuallyLaidOutDialog
{
public:
   wxAdbTextExporterConfigDialog(wxWindow *parent, const wxString& filename);

   bool TransferDataFromWindow() override;
   void OnRadioBox(wxCommandEvent& event);

   const wxString& GetFilename() const { return m_filename; }
   const wxString& GetDelimiter() const { return m_delimiter; }

   wxRadioBox *GetChoice() const { return m_radio; }
   wxComboBox *GetCustom() const { return m_custom; }
   wxTextCtrl *GetFileText() const { return m_text; }

private:
   void UpdateCustom();

   wxString m_filename, m_delimiter;
   int m_choice = 0;
   wxRadioBox *m_radio = nullptr;
   wxComboBox *m_custom = nullptr;
   wxStaticText *m_customLabel = nullptr;
   wxTextCtrl *m_text = nullptr;
};

/// Makes the text exporter ask the user through the dialog.
void AdbTextExporter_InstallDialog();

#endif // MODULES_ADB_ADBTEXTDIALOG_H
