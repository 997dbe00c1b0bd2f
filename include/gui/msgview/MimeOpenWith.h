// Asking for the command that opens data of one MIME type.
#ifndef GUI_MIMEOPENWITH_H
#define GUI_MIMEOPENWITH_H

#include "gui/dialogs/DialogBase.h"

class wxCheckBox;
class wxPTextEntry;
class wxStaticText;

/// The command typed for the type (the last one for it is offered), "Z" when
/// the flag was given and the user chose to open the data as a message (the
/// flag is then set), empty when cancelled.
wxString GetCommandForMimeType(wxWindow *parent, const wxString& mimetype,
                               bool *openAsMsg = nullptr);

class wxMimeOpenWithDialog : public wxManuallyLaidOutDialog
{
public:
   wxMimeOpenWithDialog(wxWindow *parent, const wxString& mimetype, bool *openAsMsg);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   const wxString& GetCommand() const { return m_command; }

private:
   void OnCheckBox(wxCommandEvent& event);

   wxString m_command;
   bool *m_openAsMsg;
   wxStaticText *m_label;
   wxPTextEntry *m_text;
   wxCheckBox *m_check;
};

#endif // GUI_MIMEOPENWITH_H
