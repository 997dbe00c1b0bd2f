// The ordered list of the headers a message view shows, picked from every
// header name the profile knows, which the user may extend.
#ifndef GUI_WXMSGVIEWHEADERSDIALOG_H
#define GUI_WXMSGVIEWHEADERSDIALOG_H

#include "gui/dialogs/SelectionDialogs.h"

class Profile;

class wxMsgViewHeadersDialog : public wxSelectionsOrderDialog
{
public:
   wxMsgViewHeadersDialog(Profile *profile, wxWindow *parent);
   ~wxMsgViewHeadersDialog() override;

   bool TransferDataToWindow() override;
   /// Writes the shown headers when they changed (only that counts as a
   /// change) and the full list when it changed.
   bool TransferDataFromWindow() override;

   /// Refuses a text that cannot be a header name.
   bool OnItemAdd(const wxString& item) override;

private:
   Profile *m_profile;
   // filled more than once as it is shown, reported once
   bool m_reportedEmpty = false;
};

#endif // GUI_WXMSGVIEWHEADERSDIALOG_H
