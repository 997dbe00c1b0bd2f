// Choosing whether stored passwords are protected by a global password, and
// which one.
#include "gui/options/OptionsDialogsExtra.h"

#include "Options.h"
#include "Password.h"
#include "PasswordChange.h"
#include "Profile.h"
#include "ZAppBase.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{

// Lets the user switch the global password on or off and pick a new one. The constructor lays out
// the rows top to bottom and then loads the check box from the application's profile. While the
// dialog is open, update events keep the new password controls in step with that box. On
// acceptance the entries are checked first, and only a complete, consistent set goes on to
// ChangeGlobalProtection. A null profile counts as protection being off.
bool IsStrongChosen(const Profile *profile)
{
   return profile && GetNumericOptionValue(profile, ZOPT_CryptAlgo) != 0;
}

// A label with its control to the right, the label below the previous control.
void PlaceRow(wxStaticBox *box, wxWindow *above, wxStaticText *label, wxWindow *control,
              bool stretch)
{
   // Each window takes ownership of the constraints it is given, so label and control need
   // separate objects and neither is deleted here.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(above, 10);
   c->width.AsIs();
   c->height.AsIs();
   label->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.RightOf(label, 10);
   // Centring on the label keeps the pair aligned when the control is taller than the text; the
   // next row hangs from the label, not from the control.
   c->centreY.SameAs(label, wxCentreY);
   if ( stretch )
      c->right.SameAs(box, wxRight, 10);
   else
      c->width.AsIs();
   c->height.AsIs();
   control->SetConstraints(c);
}

} // anonymous namespace

wxGlobalPasswdDialog::wxGlobalPasswdDialog(Profile *profile, wxWindow *parent)
   : wxOptionsPageSubdialog(profile, parent, _("Choose a global password"),
                            wxString("GlobalPasswdChooser"))
{
   wxStaticBox *box = CreateStdButtonsAndBox(_("Global Password Settings"), 0, 4280);

   auto *explain = new wxStaticText(this, wxID_ANY,
      _("Zelmarin can use a global password setting\n"
        "to protect all sensitive information, like\n"
        "server passwords, in your configuration files.\n\n"
        "If you do not want to use a global password,\n"
        "leave this dialog and disable the use of it\n"
        "in the preferences dialog."));
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.SameAs(box, wxTop, 30);
   c->width.AsIs();
   c->height.AsIs();
   explain->SetConstraints(c);

   auto *labelUse = new wxStaticText(this, wxID_ANY, _("Use global password:"));
   m_chkUse = new wxCheckBox(this, wxID_ANY, _("(this implies using stronger encryption)"));
   PlaceRow(box, explain, labelUse, m_chkUse, false);
   // Tracks the label that the next row goes under, so the new password row closes up under the
   // check box when there is no old password row.
   wxWindow *last = labelUse;

   // The old password is asked for only when protection is already on. TransferDataFromWindow
   // tests m_textOld to learn whether this row was made.
   if ( IsStrongChosen(GetProfile()) )
   {
      auto *labelOld = new wxStaticText(this, wxID_ANY, _("Old password:"));
      m_textOld = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                                 wxDefaultSize, wxTE_PASSWORD, wxDefaultValidator,
                                 "oldPassword");
      PlaceRow(box, last, labelOld, m_textOld, true);
      last = labelOld;
   }

   m_labelNew = new wxStaticText(this, wxID_ANY, _("New password:"));
   m_textNew = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_PASSWORD, wxDefaultValidator, "newPassword");
   PlaceRow(box, last, m_labelNew, m_textNew, true);

   m_labelRetype = new wxStaticText(this, wxID_ANY, _("Retype password:"));
   m_textRetype = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                                 wxDefaultSize, wxTE_PASSWORD, wxDefaultValidator,
                                 "retypePassword");
   PlaceRow(box, m_labelNew, m_labelRetype, m_textRetype, true);

   Bind(wxEVT_UPDATE_UI, &wxGlobalPasswdDialog::OnUpdateUI, this);

   // wide enough for the check box's label in the desktop's font
   SetDefaultSize(std::max(360, labelUse->GetBestSize().x + m_chkUse->GetBestSize().x + 50),
                  400, true);

   // Must come after the controls are created, because loading the check box also enables or
   // disables the new password fields and labels through their pointers.
   TransferDataToWindow();
}

bool wxGlobalPasswdDialog::TransferDataToWindow()
{
   m_chkUse->SetValue(IsStrongChosen(zApp ? zApp->GetProfile() : nullptr));
   // Sets the dependent fields at once instead of leaving them until the next update event.
   DoUpdateUI();
   return true;
}

void wxGlobalPasswdDialog::OnUpdateUI(wxUpdateUIEvent&)
{
   DoUpdateUI();
}

void wxGlobalPasswdDialog::DoUpdateUI()
{
   // The old password field is deliberately not part of this: clearing the box turns protection
   // off, and that still needs the old password.
   const bool use = m_chkUse->GetValue();
   m_textNew->Enable(use);
   m_textRetype->Enable(use);
   m_labelNew->Enable(use);
   m_labelRetype->Enable(use);
}

// Checks the old password, then the new one, and returns false at the first problem, which in the
// usual wxWidgets OK handling leaves the dialog open for another try.
bool wxGlobalPasswdDialog::TransferDataFromWindow()
{
   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   wxCHECK_MSG( global, false, "no global profile" );

   const bool oldStrong = IsStrongChosen(global);
   // This value is what gets passed on when there is no old password row; otherwise the typed and
   // verified entry replaces it below.
   wxString oldPassword = strutil_getpasswd();

   if ( m_textOld )
   {
      const wxString typed = m_textOld->GetValue();

      // without a stored check nothing can tell a right old password from a
      // wrong one, and decrypting with a wrong one would lose every password
      const bool hasCheck = !GetOptionValue(global, ZOPT_CryptData).GetText().empty();
      // The order matters: with no stored check the entry is refused without calling
      // strutil_checkpasswd at all.
      if ( !hasCheck || !strutil_checkpasswd(typed) )
      {
         if ( !hasCheck )
            wxLogWarning(_("No check of the global password is stored, so the old "
                           "password can't be verified."));
         wxLogError(_("Incorrect old password value!"));
         return false;
      }

      // the verified entry, even when this run never asked for the password
      oldPassword = typed;
   }

   const bool newStrong = m_chkUse->GetValue();
   // Stays empty when the box is cleared, so whatever was left in the disabled fields is ignored.
   wxString newPassword;
   if ( newStrong )
   {
      newPassword = m_textNew->GetValue();
      // Tested before the comparison, since two empty fields would match each other and pass.
      if ( newPassword.empty() )
      {
         wxLogError(_("Password can't be empty."));
         return false;
      }
      if ( newPassword != m_textRetype->GetValue() )
      {
         wxLogError(_("The two values for the password do not match!"));
         return false;
      }
   }

   // Every rejection above returns before this call. With protection on and the box cleared, for
   // example, it receives true, the verified old password, false and an empty string. Its own
   // failure is passed back as a failed transfer.
   return ChangeGlobalProtection(oldStrong, oldPassword, newStrong, newPassword);
}

bool ShowGlobalPasswordDialog(Profile *profile, wxWindow *parent)
{
   wxGlobalPasswdDialog dlg(profile, parent);
   return dlg.ShowModal() == wxID_OK;
}
