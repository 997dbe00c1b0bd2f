// The dialogs that ask the user to type something: one line of text, two
// fields, a login and a password.
#ifndef GUI_INPUTDIALOGS_H
#define GUI_INPUTDIALOGS_H

#include "gui/dialogs/DialogBase.h"

#include <wx/dialog.h>

class wxPTextEntry;
class wxTextCtrl;

/// The dialog of the input box: one field, remembering its texts under the
/// configuration name, or a masked one remembering nothing.
class ZTextInputDialog : public wxDialog
{
public:
   ZTextInputDialog(wxWindow *parent, const wxString& text, const wxString& caption,
                    const wxString& prompt, const wxString& configName,
                    const wxString& def, bool password);

   bool TransferDataToWindow() override;
   /// Fails, ending the dialog as cancelled, when the field is empty.
   bool TransferDataFromWindow() override;

   const wxString& GetText() const { return m_text; }

private:
   void OnEnter(wxCommandEvent& event);
   void OnOK(wxCommandEvent& event);

   wxString m_text;
   wxPTextEntry *m_entry = nullptr;
   wxTextCtrl *m_password = nullptr;
};

/// Two labelled fields in a box; the caller's values are shown, and filled
/// again only when the dialog is accepted.
class ZText2Dialog : public wxManuallyLaidOutDialog
{
public:
   ZText2Dialog(wxWindow *parent, const wxString& configName, const wxString& message,
                const wxString& caption, const wxString& boxLabel,
                const wxString& label1, wxString *value1,
                const wxString& label2, wxString *value2, long style2 = 0);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

protected:
   wxTextCtrl *m_text1;
   wxTextCtrl *m_text2;
   wxString *m_value1;
   wxString *m_value2;
};

/// Login and password; OK only once either holds something, the password
/// field focused.
class ZPasswordDialog : public ZText2Dialog
{
public:
   ZPasswordDialog(wxWindow *parent, const wxString& message, const wxString& boxLabel,
                   wxString *login, wxString *password);

   bool TransferDataToWindow() override;

private:
   void OnUpdateOK(wxUpdateUIEvent& event);
};

class ZFolderPasswordDialog : public ZPasswordDialog
{
public:
   ZFolderPasswordDialog(wxWindow *parent, const wxString& folder, wxString *login,
                         wxString *password);
};

/// For sending mail (protocol 1) or, any other protocol, posting news.
class ZSendPasswordDialog : public ZPasswordDialog
{
public:
   ZSendPasswordDialog(wxWindow *parent, const wxString& server, int protocol,
                       wxString *login, wxString *password);
};

#endif // GUI_INPUTDIALOGS_H
