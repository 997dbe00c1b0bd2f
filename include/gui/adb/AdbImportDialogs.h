// The address book editor's import and export dialogs.
#ifndef GUI_ADB_ADBIMPORTDIALOGS_H
#define GUI_ADB_ADBIMPORTDIALOGS_H

#include "gui/dialogs/DialogBase.h"

#include <wx/arrstr.h>

class AdbEntryGroup;
class wxCheckBox;
class wxListBox;
class wxStaticText;
class wxTextBrowseButton;
class wxTextCtrl;

/// Picks a foreign address book file and its format and imports it into a new
/// native book; true when it was imported, the book's name in the out-string.
bool AdbShowImportDialog(wxWindow *parent, wxString *nameOfNativeAdb = nullptr);
/// Picks an exporter (when there are several) and lets it export the group.
bool AdbShowExportDialog(const AdbEntryGroup& group);

/// The native book name proposed for an imported file: "contacts.txt" gives
/// "contacts.adb", ".addressbook" gives "addressbook.adb".
wxString AdbProposeBookName(const wxString& filename);

/// The window modules of the address books, given to the module list.
void AdbInstallDialogModules();

class wxAdbImportDialog : public wxManuallyLaidOutDialog
{
public:
   explicit wxAdbImportDialog(wxWindow *parent);
   ~wxAdbImportDialog() override;

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   const wxString& GetImporterName() const { return m_importerName; }
   const wxString& GetImporterDesc() const { return m_importerDesc; }
   const wxString& GetFileName() const { return m_filename; }

   wxTextCtrl *GetFileText() const { return m_text; }
   wxCheckBox *GetAutoFile() const { return m_autoLocation; }
   wxCheckBox *GetAutoFormat() const { return m_autoFormat; }
   wxListBox *GetFormats() const { return m_formats; }

   void DoUpdateUI();

private:
   wxString m_importerName, m_importerDesc, m_filename;
   wxArrayString m_names, m_descs;

   wxTextCtrl *m_text = nullptr;
   wxTextBrowseButton *m_browse = nullptr;
   wxCheckBox *m_autoLocation = nullptr, *m_autoFormat = nullptr;
   wxListBox *m_formats = nullptr;
   bool m_filled = false;
};

#endif // GUI_ADB_ADBIMPORTDIALOGS_H
