// The folder rename dialog.
#include "gui/foldertree/wxFolderRenameDialog.h"

#include "MailFolder.h"
#include "ZFolder.h"
#include "gui/dialogs/PersistentControls.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/layout.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

namespace
{

bool IsImapInbox(const ZFolder *folder)
{
   return folder->GetType() == ZF_IMAP && folder->GetFullName().IsSameAs("inbox", false);
}

} // anonymous namespace

// The caller's two strings work in both directions: the body fills them with the current name and
// path, and TransferDataFromWindow compares the fields with these values before writing the
// results back. The pointers are kept, so both strings must be non-null and outlive the dialog.
wxFolderRenameDialog::wxFolderRenameDialog(wxWindow *parent, ZFolder *folder,
                                           wxString *folderName, wxString *mboxName)
   : wxManuallyLaidOutDialog(parent,
                             wxString::Format(_("Rename folder '%s'"), folder->GetFullName()),
                             "RenameDialog"),
     m_folder(folder),
     m_delimiter(MailFolder::GetFolderDelimiter(folder)),
     m_folderName(folderName),
     m_mboxName(mboxName)
{
   *m_folderName = folder->GetName();
   *m_mboxName = folder->GetPath();

   wxStaticBox *box = CreateStdButtonsAndBox(_("&Rename folder:"), 0, -1);

   auto *labelFolder = new wxStaticText(this, wxID_ANY, _("New &folder name:"));
   m_labelMbox = new wxStaticText(this, wxID_ANY, _("New &mailbox name:"));
   int wFolder = 0, wMbox = 0, h = 0;
   GetTextExtent(labelFolder->GetLabelText(), &wFolder, &h);
   GetTextExtent(m_labelMbox->GetLabelText(), &wMbox, &h);
   // Both labels get the width of the wider one plus 10 pixels, so the two text fields start at
   // the same x position whatever the translation.
   const int widthLabel = wxMax(wFolder, wMbox) + 10;

   m_textFolder = new wxTextCtrl(this, wxID_ANY, *m_folderName, wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, "folderName");
   // SetConstraints hands the object to its control, which deletes it later, so every control
   // needs a new one and just the pointer is reused.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->centreY.SameAs(m_textFolder, wxCentreY);
   c->width.Absolute(widthLabel);
   c->height.AsIs();
   labelFolder->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.RightOf(labelFolder, 5);
   c->right.SameAs(box, wxRight, 10);
   c->top.SameAs(box, wxTop, 20);
   c->height.AsIs();
   m_textFolder->SetConstraints(c);

   auto *msg = new wxStaticText(this, wxID_ANY,
      _("Normally the name of the folder shown in the folder tree is just the same as\n"
        "the name of the underlying mailbox, but by activating the checkbox below you may,\n"
        "if you wish, give them different names.\n"
        "\n"
        "Otherwise the mailbox will be renamed to the same name as the folder."));
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(m_textFolder, 10);
   c->width.AsIs();
   c->height.AsIs();
   msg->SetConstraints(c);

   m_chkSeparately = new wxPCheckBox("RenameMbox", this, wxID_ANY,
                                     _("Rename mailbox &separately"));
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(msg, 10);
   c->width.AsIs();
   c->height.AsIs();
   m_chkSeparately->SetConstraints(c);
   // the server keeps its INBOX whatever the tree calls it
   if ( IsImapInbox(folder) )
      m_chkSeparately->Disable();

   m_textMbox = new wxTextCtrl(this, wxID_ANY, *m_mboxName, wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "mboxName");
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->centreY.SameAs(m_textMbox, wxCentreY);
   c->width.Absolute(widthLabel);
   c->height.AsIs();
   m_labelMbox->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.RightOf(m_labelMbox, 5);
   c->right.SameAs(box, wxRight, 10);
   c->top.Below(m_chkSeparately, 10);
   c->height.AsIs();
   m_textMbox->SetConstraints(c);

   m_chkSeparately->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
      DoUpdateUI();
      event.Skip();
   });
   // Text events propagate from both fields up to the dialog, which is why OnText has to check the
   // sender. Binding after the fields exist keeps events sent while they are created away from the
   // handler.
   Bind(wxEVT_TEXT, &wxFolderRenameDialog::OnText, this);

   DoUpdateUI();
   m_textFolder->SetFocus();

   // the explanation is wider than the usual 7 buttons on some themes
   int wMsg = 0, hMsg = 0;
   msg->GetBestSize(&wMsg, &hMsg);
   SetDefaultSize(wxMax(7 * wBtn, wMsg + 40), wxMax(10 * hBtn, hMsg + 6 * hBtn));
}

bool wxFolderRenameDialog::TransferDataToWindow()
{
   // the box's state is restored from the configuration by now
   DoUpdateUI();
   return wxManuallyLaidOutDialog::TransferDataToWindow();
}

void wxFolderRenameDialog::DoUpdateUI()
{
   wxCHECK_RET(m_textMbox && m_labelMbox && m_chkSeparately, "where are our controls?");
   // A disabled box may still be checked, as its value is restored from the configuration, so
   // testing the value alone would not be enough.
   const bool enable = m_chkSeparately->IsEnabled() && m_chkSeparately->GetValue();
   m_textMbox->Enable(enable);
   m_labelMbox->Enable(enable);
}

void wxFolderRenameDialog::OnText(wxCommandEvent& event)
{
   event.Skip();
   // Typing in the mailbox field itself ends here, and so does typing while the box is checked, so
   // that a mailbox name entered by hand is not overwritten.
   if ( !m_textMbox || event.GetEventObject() != m_textFolder ||
        !m_chkSeparately->IsEnabled() || m_chkSeparately->GetValue() )
      return;

   const wxString mbox = m_textMbox->GetValue();
   wxString base;
   const ZFolderType type = m_folder->GetType();
   if ( type == ZF_FILE || type == ZF_MH )
   {
      wxString name, ext;
      // The name and the extension are both dropped: with "/mail/old.mbx" in the field the base is
      // "/mail", and a folder name "new" gives "/mail/new" where the separator is a slash.
      wxFileName::SplitPath(mbox, &base, &name, &ext);
   }
   else if ( m_delimiter != '\0' && mbox.Find(m_delimiter, true) != wxNOT_FOUND )
      base = mbox.BeforeLast(m_delimiter);

   // For the other types, "lists.old" with the delimiter '.' gives the base "lists", which becomes
   // "lists." here and "lists.new" below. A plain "old" has an empty base and gets no separator,
   // so the result is "new".
   if ( !base.empty() )
      base += type == ZF_FILE || type == ZF_MH ? wxFILE_SEP_PATH : m_delimiter;
   // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so the update does not come back to this
   // handler.
   m_textMbox->ChangeValue(base + m_textFolder->GetValue());
}

// A cleared string tells the caller that this name stays as it was, a filled one is the name to
// use.
bool wxFolderRenameDialog::TransferDataFromWindow()
{
   const wxString folderName = m_textFolder->GetValue();
   if ( folderName != *m_folderName )
   {
      m_hasChanges = true;
      *m_folderName = folderName;
   }
   else
      m_folderName->clear();

   const wxString mbox = m_textMbox->GetValue();
   // With the box checked, the mailbox counts as a change of its own. Unchecked, its field matters
   // only after the folder name has changed; otherwise the mailbox string is cleared too.
   if ( m_chkSeparately->GetValue() )
   {
      if ( mbox != *m_mboxName )
      {
         m_hasChanges = true;
         *m_mboxName = mbox;
      }
      else
         m_mboxName->clear();
   }
   else if ( m_hasChanges )
      *m_mboxName = mbox;
   else
      m_mboxName->clear();
   return true;
}

// The strings are meant to be used after a true result: the full dialog fills them with the
// current names before it is shown, and they keep these after Cancel.
bool ShowFolderRenameDialog(ZFolder *folder, wxString *folderName, wxString *mboxName,
                            wxWindow *parent)
{
   wxCHECK_MSG(folder && folderName, false, "invalid parameter in ShowFolderRenameDialog");

   const ZFolderType type = folder->GetType();
   // Without mboxName, for a group, or for a type that CanCreateFolderOfType rejects, a plain
   // prompt asks for the folder name and the mailbox string is left untouched.
   if ( mboxName && type != ZF_GROUP && CanCreateFolderOfType(type) )
   {
      wxFolderRenameDialog dlg(parent, folder, folderName, mboxName);
      // Accepting the dialog runs TransferDataFromWindow before ShowModal returns, so HasChanges
      // is up to date here.
      return dlg.ShowModal() == wxID_OK && dlg.HasChanges();
   }

   // Cancel and an emptied field both come back as an empty string, so neither renames the folder.
   const wxString name = wxGetTextFromUser(_("New folder name:"),
                                           wxString::Format(_("Rename folder '%s'"),
                                                            folder->GetFullName()),
                                           folder->GetName(), parent, -1, -1, true);
   if ( name.empty() || name == *folderName )
      return false;
   *folderName = name;
   return true;
}
