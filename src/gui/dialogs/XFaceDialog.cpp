// The X-Face button and dialog.
#include "gui/dialogs/XFaceDialog.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/dialogs/XFaceImage.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/frame/wxIconManager.h"

#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/layout.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{

// Falls back to a bare 48 by 48 bitmap when there is no application object or no icon manager, so
// the button can be built without either.
wxBitmap NoXFaceBitmap()
{
   wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
   return icons ? icons->GetBitmap("noxface") : wxBitmap(48, 48);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// wxXFaceButton
// ----------------------------------------------------------------------------

wxXFaceButton::wxXFaceButton(wxWindow *parent, wxWindowID id, const wxString& filename)
   : wxBitmapButton(parent, id, NoXFaceBitmap(), wxDefaultPosition, wxSize(64, 64),
                    wxBU_AUTODRAW, wxDefaultValidator, "button"),
     m_parent(parent)
{
   SetFile(filename);
}

// m_file takes the new name only when the picture loaded, and is emptied when the file is missing
// or unreadable, in which case the error icon is shown. The dialog relies on this to tell success
// from failure.
void wxXFaceButton::SetFile(const wxString& filename)
{
   wxBitmap bmp;
   if ( !filename.empty() )
   {
      // only the file's own picture counts, not the default one shown instead
      wxImage img;
      if ( wxFileName::FileExists(filename) )
         img = LoadXFaceFile(filename, m_parent);
      if ( img.IsOk() )
      {
         m_file = filename;
         bmp = wxBitmap(img);
      }
      else
      {
         m_file.clear();
         bmp = wxArtProvider::GetBitmap(wxART_ERROR, wxART_OTHER, wxSize(48, 48));
      }
   }
   else
      bmp = NoXFaceBitmap();

   // Each state gets the same bitmap, otherwise a focused or pressed button could still show the
   // previous picture.
   SetBitmapLabel(bmp);
   SetBitmapFocus(bmp);
   SetBitmapPressed(bmp);
}

// ----------------------------------------------------------------------------
// wxXFaceDialog
// ----------------------------------------------------------------------------

wxXFaceDialog::wxXFaceDialog(Profile *profile, wxWindow *parent)
   : wxOptionsPageSubdialog(profile, parent, _("Choose a XFace"), "XFaceChooser")
{
   wxStaticBox *box = CreateStdButtonsAndBox(_("XFace"), 0, 4240);

   auto *text = new wxStaticText(this, wxID_ANY,
      _("XFaces are small images that can be included\n"
        "in your mail message to help recognise you.\n"
        "They are limited to 48*48 pixels black and white,\n"
        "but Zelmarin will automatically convert any file\n"
        "to this specification automatically.\n\n"
        "Click on the button to change it."));
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.SameAs(box, wxTop, 30);
   c->width.AsIs();
   c->height.AsIs();
   text->SetConstraints(c);

   // Built without a file: the stored one is put in by TransferDataToWindow() at the end of the
   // constructor, once the check box exists as well.
   m_button = new wxXFaceButton(this, wxID_ANY, wxString());
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(text, 10);
   c->width.AsIs();
   c->height.AsIs();
   m_button->SetConstraints(c);

   m_checkBox = new wxCheckBox(this, wxID_ANY, _("Use XFace."));
   c = new wxLayoutConstraints;
   c->left.RightOf(m_button, 20);
   c->centreY.SameAs(m_button, wxCentreY);
   c->width.AsIs();
   c->height.AsIs();
   m_checkBox->SetConstraints(c);

   Bind(wxEVT_BUTTON, &wxXFaceDialog::OnButton, this);

   // wide enough for the explanation in the desktop's font
   SetDefaultSize(std::max(325, text->GetBestSize().x + 40), 348, true);

   // The originals are taken after the controls are filled, so that WasChanged() compares with the
   // stored settings and not with empty controls.
   TransferDataToWindow();
   m_fileOrig = m_file;
   m_useOrig = m_checkBox->GetValue();
}

bool wxXFaceDialog::TransferDataToWindow()
{
   Profile *profile = GetProfile();
   m_file = GetOptionValue(profile, ZOPT_XFace).GetText();
   // The stored file may fail to load, yet m_file keeps its name, so pressing OK does not lose the
   // setting.
   m_button->SetFile(m_file);
   m_checkBox->SetValue(GetNumericOptionValue(profile, ZOPT_UseXFaces) != 0);
   UpdateButton();
   return true;
}

bool wxXFaceDialog::TransferDataFromWindow()
{
   Profile *profile = GetProfile();
   profile->writeEntry(GetOptionName(ZOPT_XFace), m_file);
   profile->writeEntry(GetOptionName(ZOPT_UseXFaces), m_checkBox->GetValue() ? 1L : 0L);
   return true;
}

bool wxXFaceDialog::WasChanged() const
{
   // The check box is read live, so this must be called while the dialog still exists.
   return m_file != m_fileOrig || m_checkBox->GetValue() != m_useOrig;
}

void wxXFaceDialog::UpdateButton()
{
   m_button->Enable(m_checkBox->GetValue());
}

void wxXFaceDialog::OnChange(wxCommandEvent& event)
{
   if ( event.GetEventObject() == m_checkBox )
      UpdateButton();
   else
      event.Skip();
}

void wxXFaceDialog::OnButton(wxCommandEvent& event)
{
   // The handler is bound for the whole dialog, so clicks on OK and Cancel arrive here too;
   // without Skip() they would go no further and the dialog would not close.
   if ( event.GetEventObject() != m_button )
   {
      event.Skip();
      return;
   }

   // After a failed load the button has no file, so the selector starts from the last name the
   // dialog accepted.
   const wxString current = m_button->GetFile().empty() ? m_file : m_button->GetFile();
   wxString dir, name;
   // '/home/me/face.png' is split into '/home/me' and 'face.png'; a name without a slash leaves
   // the directory empty.
   const size_t slash = current.rfind('/');
   if ( slash == wxString::npos )
      name = current;
   else
   {
      dir = current.substr(0, slash);
      name = current.substr(slash + 1);
   }

   const wxString chosen = wxPLoadExistingFileSelector(this,
                              GetProfile()->GetName() + "/xfacefilerequester",
                              _("Please pick an image file"), dir, name);
   // a cancelled selector keeps the file and picture shown before
   if ( !chosen.empty() )
   {
      m_button->SetFile(chosen);
      // SetFile() returns nothing, so success is read back from the button; a picture that failed
      // to load does not replace the name to be saved.
      if ( m_button->GetFile() == chosen )
         m_file = chosen;
   }
   UpdateButton();
}

bool ShowXFaceDialog(Profile *profile, wxWindow *parent)
{
   wxXFaceDialog dlg(profile, parent);
   return dlg.ShowModal() == wxID_OK && dlg.WasChanged();
}
