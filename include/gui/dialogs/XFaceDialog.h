// Choosing the X-Face picture of outgoing mail: a button that shows a file as
// the X-Face will look, and the dialog that stores the file and whether to use it.
#ifndef GUI_XFACEDIALOG_H
#define GUI_XFACEDIALOG_H

#include "gui/dialogs/DialogBase.h"

#include <wx/bmpbuttn.h>

class Profile;
class wxCheckBox;

class wxXFaceButton : public wxBitmapButton
{
public:
   wxXFaceButton(wxWindow *parent, wxWindowID id, const wxString& filename);

   /// Shows the file's picture; a file that does not load shows the error
   /// picture and is forgotten, an empty name shows "noxface" and keeps the file.
   void SetFile(const wxString& filename);
   /// The file whose picture is shown, empty when none.
   wxString GetFile() const { return m_file; }

private:
   wxString m_file;
   wxWindow *m_parent;
};

class wxXFaceDialog : public wxOptionsPageSubdialog
{
public:
   wxXFaceDialog(Profile *profile, wxWindow *parent);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// Another file was chosen, or the use flag changed.
   bool WasChanged() const;

   void OnChange(wxCommandEvent& event) override;

private:
   void OnButton(wxCommandEvent& event);
   void UpdateButton();

   // the stored file: kept unless the user picks another that loads, so that
   // a file missing for a while is not erased by opening the dialog
   wxString m_file;
   wxString m_fileOrig;
   bool m_useOrig = false;
   wxXFaceButton *m_button = nullptr;
   wxCheckBox *m_checkBox = nullptr;
};

/// True when the dialog ended with OK and something changed; both options are
/// written into the profile on OK in any case.
bool ShowXFaceDialog(Profile *profile, wxWindow *parent);

#endif // GUI_XFACEDIALOG_H
