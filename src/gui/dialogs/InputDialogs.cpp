// The input box, the two-field and password dialogs and the number entry.
#include "gui/dialogs/InputDialogs.h"

#include "gui/dialogs/PersistentControls.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/button.h>
#include <wx/layout.h>
#include <wx/numdlg.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

// ----------------------------------------------------------------------------
// ZTextInputDialog
// ----------------------------------------------------------------------------

ZTextInputDialog::ZTextInputDialog(wxWindow *parent, const wxString& text,
                                   const wxString& caption, const wxString& prompt,
                                   const wxString& configName, const wxString& def,
                                   bool password)
   : wxDialog(parent, wxID_ANY, ZDialogTitle(caption), wxDefaultPosition,
              wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
     m_text(def.empty() ? text : def)
{
   // laid out by hand from the size of the prompt
   wxCoord wl = 0, hl = 0;
   // The extent is measured with this font explicitly. An empty prompt is measured as "W" to get a
   // usable line height, and its width is then set back to 0.
   const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
   GetTextExtent(prompt.empty() ? wxString("W") : prompt, &wl, &hl, nullptr, nullptr, &font);
   if ( prompt.empty() )
      wl = 0;

   auto *ok = new wxButton(this, wxID_OK, _("OK"));
   auto *cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));

   // Button sizes scale with the text height: a prompt 13 pixels high gives buttons of 75 by 23.
   // The theme's best sizes can only enlarge them.
   int hb = hl * 23 / 13, wb = hb * 75 / 23;
   // the theme's buttons must not be clipped
   wxSize best = ok->GetBestSize();
   best.IncTo(cancel->GetBestSize());
   hb = std::max(hb, best.y);
   wb = std::max(wb, best.x);
   // The field is at least three buttons wide and never narrower than the prompt, so with 75 pixel
   // buttons and a prompt of 100 it gets 225.
   const int wt = std::max(wb * 3, int(wl)), ht = hb;

   // The 15 is three gaps of 5. In that example the width is 100 + 225 + 15 = 340 and the height
   // 23 + 23 + 15 = 61.
   const int width = wl + wt + 15, height = ht + hb + 15;

   // The prompt is centred vertically on the field: with heights of 13 and 23 it starts at 5 + 5 =
   // 10.
   new wxStaticText(this, wxID_ANY, prompt, wxPoint(5, 5 + (ht - hl) / 2), wxSize(wl, hl));

   const wxPoint posField(5 + wl + 5, 5);
   const wxSize sizeField(wt, ht);
   wxWindow *field;
   if ( password )
   {
      // Exactly one of m_password and m_entry is created, and the transfer methods test m_entry to
      // tell which. The password goes into a plain wxTextCtrl, not into the wxPTextEntry that is
      // tied to a configuration name.
      m_password = new wxTextCtrl(this, wxID_ANY, wxString(), posField, sizeField,
                                  wxTE_PASSWORD | wxTE_PROCESS_ENTER);
      field = m_password;
   }
   else
   {
      m_entry = new wxPTextEntry(configName, this, wxID_ANY, wxString(), posField,
                                 sizeField, wxTE_PROCESS_ENTER);
      field = m_entry;
   }
   field->SetFocus();

   // The buttons are placed from the right edge: at a width of 340, OK starts at 180 and Cancel at
   // 260, which leaves 5 pixels after it.
   ok->SetSize(width - 2 * wb - 10, height - hb - 5, wb, hb);
   cancel->SetSize(width - wb - 5, height - hb - 5, wb, hb);
   ok->SetDefault();

   // With wxTE_PROCESS_ENTER the field receives Enter itself instead of the default button, so the
   // key needs a handler of its own.
   Bind(wxEVT_TEXT_ENTER, &ZTextInputDialog::OnEnter, this);
   Bind(wxEVT_BUTTON, &ZTextInputDialog::OnOK, this, wxID_OK);

   SetClientSize(width, height);
   Centre(wxBOTH);
}

bool ZTextInputDialog::TransferDataToWindow()
{
   // a password box always starts empty
   if ( !m_entry )
      return true;

   // With neither a text nor a default from the caller, the first string in the entry's list is
   // proposed.
   if ( m_text.empty() && m_entry->GetCount() > 0 )
      m_text = m_entry->GetString(0);
   // The whole text is selected so that typing replaces the proposal at once.
   m_entry->SetValue(m_text);
   m_entry->SelectAll();
   return true;
}

bool ZTextInputDialog::TransferDataFromWindow()
{
   const wxString value = m_entry ? m_entry->GetValue() : m_password->GetValue();
   if ( value.empty() )
   {
      // Accepting an empty field counts as a cancel. The dialog is closed here and false is
      // returned, which keeps OnOK() and OnEnter() from ending it a second time with wxID_OK.
      EndModal(wxID_CANCEL);
      return false;
   }
   m_text = value;
   return true;
}

void ZTextInputDialog::OnOK(wxCommandEvent&)
{
   if ( TransferDataFromWindow() )
      EndModal(wxID_OK);
}

void ZTextInputDialog::OnEnter(wxCommandEvent&)
{
   if ( TransferDataFromWindow() )
      EndModal(wxID_OK);
}

bool wxZUIServices::InputBox(wxString *result, const wxString& caption,
                             const wxString& prompt, wxWindow *parent,
                             const wxString& key, const wxString& def, bool password)
{
   // The result string must not be null, as it also supplies the initial text, unless def is given
   // and takes its place. It changes only when the dialog is accepted.
   ZTextInputDialog dlg(ZDialog_GetParentWindow(parent), *result, caption, prompt,
                        "/Prompts/" + key, def, password);
   if ( dlg.ShowModal() != wxID_OK )
      return false;

   *result = dlg.GetText();
   return true;
}

// ----------------------------------------------------------------------------
// ZText2Dialog
// ----------------------------------------------------------------------------

ZText2Dialog::ZText2Dialog(wxWindow *parent, const wxString& configName,
                           const wxString& message, const wxString& caption,
                           const wxString& boxLabel, const wxString& label1,
                           wxString *value1, const wxString& label2, wxString *value2,
                           long style2)
   : wxManuallyLaidOutDialog(parent, caption, configName),
     m_value1(value1), m_value2(value2)
{
   wxStaticBox *box = CreateStdButtonsAndBox(boxLabel);

   auto *msg = new wxStaticText(this, wxID_ANY, message);
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   // A labelled box needs more room at the top, 25 instead of 10, so that the message stays clear
   // of the label.
   c->top.SameAs(box, wxTop, boxLabel.empty() ? 10 : 25);
   c->width.AsIs();
   c->height.AsIs();
   msg->SetConstraints(c);

   auto *l1 = new wxStaticText(this, wxID_ANY, label1);
   auto *l2 = new wxStaticText(this, wxID_ANY, label2);
   // Both labels get the width of the wider one, which makes the two fields start at the same
   // position whatever the translation.
   const int wLabel = std::max(l1->GetBestSize().x, l2->GetBestSize().x);

   m_text1 = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            0, wxDefaultValidator, "text");
   m_text2 = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            style2, wxDefaultValidator, "text");

   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(msg, 15);
   c->width.Absolute(wLabel);
   c->height.AsIs();
   l1->SetConstraints(c);

   c = new wxLayoutConstraints;
   // The field takes up what is left between its label and the right edge of the box, so it grows
   // with the dialog.
   c->left.RightOf(l1, 10);
   c->centreY.SameAs(l1, wxCentreY);
   c->right.SameAs(box, wxRight, 10);
   c->height.AsIs();
   m_text1->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(m_text1, 10);
   c->width.Absolute(wLabel);
   c->height.AsIs();
   l2->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.RightOf(l2, 10);
   c->centreY.SameAs(l2, wxCentreY);
   c->right.SameAs(box, wxRight, 10);
   c->height.AsIs();
   m_text2->SetConstraints(c);

   // wide enough for the message and the labels of the theme
   const int width = std::max(5 * wBtn, msg->GetBestSize().x + 40);
   SetDefaultSize(width, std::max(10 * hBtn, 0));
}

bool ZText2Dialog::TransferDataToWindow()
{
   // The dialog keeps only pointers to the caller's strings, so these must outlive it; they are
   // read here and written back on acceptance.
   m_text1->SetValue(*m_value1);
   m_text2->SetValue(*m_value2);
   return true;
}

bool ZText2Dialog::TransferDataFromWindow()
{
   *m_value1 = m_text1->GetValue();
   *m_value2 = m_text2->GetValue();
   return true;
}

bool ZDialog_GetText2FromUser(const wxString& message, const wxString& caption,
                              const wxString& label1, wxString *value1,
                              const wxString& label2, wxString *value2,
                              wxWindow *parent)
{
   // Both pointers are dereferenced without further checks by the transfer methods, so null has to
   // be stopped here.
   wxCHECK_MSG( value1 && value2, false, "ZDialog_GetText2FromUser(): NULL value" );

   ZText2Dialog dlg(ZDialog_GetParentWindow(parent), "Text2Dialog", message, caption,
                    wxString(), label1, value1, label2, value2);
   return dlg.ShowModal() == wxID_OK;
}

// ----------------------------------------------------------------------------
// password dialogs
// ----------------------------------------------------------------------------

ZPasswordDialog::ZPasswordDialog(wxWindow *parent, const wxString& message,
                                 const wxString& boxLabel, wxString *login,
                                 wxString *password)
   : ZText2Dialog(parent, "PasswordDialog", message, _("Password required"), boxLabel,
                  _("&Username: "), login, _("&Password: "), password, wxTE_PASSWORD)
{
   // The state of OK is recomputed in update events, so it follows the typing without handlers on
   // the two fields.
   Bind(wxEVT_UPDATE_UI, &ZPasswordDialog::OnUpdateOK, this, wxID_OK);
}

bool ZPasswordDialog::TransferDataToWindow()
{
   ZText2Dialog::TransferDataToWindow();
   // The focus goes to the password even if the user name is still empty.
   m_text2->SetFocus();
   return true;
}

void ZPasswordDialog::OnUpdateOK(wxUpdateUIEvent& event)
{
   // OK is disabled only while both fields are empty; either one is enough to accept.
   event.Enable(!m_text1->IsEmpty() || !m_text2->IsEmpty());
}

ZFolderPasswordDialog::ZFolderPasswordDialog(wxWindow *parent, const wxString& folder,
                                             wxString *login, wxString *password)
   : ZPasswordDialog(parent, _("Please enter login/password to access this folder"),
                     wxString::Format(_("Folder '%s':"), folder), login, password)
{
}

ZSendPasswordDialog::ZSendPasswordDialog(wxWindow *parent, const wxString& server,
                                         int protocol, wxString *login,
                                         wxString *password)
   : ZPasswordDialog(parent,
                     wxString::Format(_("Please enter login/password to %s this message"),
                                      protocol == 1 ? _("send") : _("post")),
                     wxString::Format(_("Server '%s':"), server), login, password)
{
}

namespace
{

// the caller's strings change only when the dialog is accepted
bool AskLogin(ZPasswordDialog& dlg, wxString *login, wxString *password,
              const wxString& typedLogin, const wxString& typedPassword)
{
   // The typed values are references to the locals the dialog writes through its pointers. They
   // must stay references: copies made at the call would still hold the values from before
   // ShowModal().
   if ( dlg.ShowModal() != wxID_OK )
      return false;
   if ( login )
      *login = typedLogin;
   if ( password )
      *password = typedPassword;
   return true;
}

} // anonymous namespace

bool wxZUIServices::GetFolderPassword(const wxString& folder, wxString *login,
                                      wxString *password, wxWindow *parent)
{
   // The dialog works on local copies, which also lets login or password be null: such a value
   // starts empty, and AskLogin() does not hand it back.
   wxString user = login ? *login : wxString(), pass = password ? *password : wxString();
   ZFolderPasswordDialog dlg(ZDialog_GetParentWindow(parent), folder, &user, &pass);
   return AskLogin(dlg, login, password, user, pass);
}

bool wxZUIServices::GetSendPassword(int protocol, const wxString& server, wxString *login,
                                    wxString *password, wxWindow *parent)
{
   // The copies are declared before the dialog and so outlive it, as the pointers it holds
   // require.
   wxString user = login ? *login : wxString(), pass = password ? *password : wxString();
   ZSendPasswordDialog dlg(ZDialog_GetParentWindow(parent), server, protocol, &user, &pass);
   return AskLogin(dlg, login, password, user, pass);
}

// ----------------------------------------------------------------------------
// number entry
// ----------------------------------------------------------------------------

long ZDialog_GetNumber(const wxString& message, const wxString& prompt,
                       const wxString& caption, long value, long min, long max,
                       wxWindow *parent, const wxPoint& pos)
{
   CloseSplash();
   // Normal cursor handling is restored for as long as this object lives, which is until the
   // number dialog has closed.
   ZBusyCursorSuspender noBusy;

   // wxGetNumberFromUser() returns -1 on a cancel, so a caller whose range includes -1 cannot tell
   // the two apart.
   return wxGetNumberFromUser(message, prompt, caption, value, min, max, parent, pos);
}
