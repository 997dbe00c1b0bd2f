// The folder chooser over the program's folder tree, and the folder icons'
// browse button.
#include "gui/dialogs/FolderChooser.h"

#include "ZFolder.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/foldertree/wxFolderTree.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/statbox.h>
#include <wx/utils.h>

namespace
{

enum
{
   Button_File = 5000
};

// Holds the full name of the folder last accepted from the tree; TransferDataFromWindow() writes
// it and TransferDataToWindow() reads it at the next opening.
const char *const LAST_PICKED = "/Settings/LastPickedFolder";

} // anonymous namespace

/// The tree of the chooser: a double click picks the folder as OK does.
class ZFolderDialogTree : public wxFolderTree
{
public:
   explicit ZFolderDialogTree(ZFolderDialog *dlg) : wxFolderTree(dlg), m_dlg(dlg) { }

   bool OnDoubleClick() override
   {
      // A click on OK is imitated instead of closing the dialog directly, so the double click
      // takes the same way through TransferDataFromWindow() as the button.
      wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
      event.SetEventObject(m_dlg->FindWindow(wxID_OK));
      m_dlg->GetEventHandler()->ProcessEvent(event);
      // ProcessEvent() returns only after the handlers have run, so the flag already tells whether
      // the choice was taken.
      return m_dlg->IsAccepted();
   }

private:
   ZFolderDialog *m_dlg;
};

// ----------------------------------------------------------------------------
// ZFolderDialog
// ----------------------------------------------------------------------------

ZFolderDialog::ZFolderDialog(wxWindow *parent, ZFolder *folder, int flags)
   : wxManuallyLaidOutDialog(parent, _("Choose folder"), "FolderSelDlg"),
     m_folder(folder), m_flags(flags)
{
   // The dialog holds its own reference to m_folder for as long as the pointer is set; each
   // replacement and the destructor release it.
   if ( m_folder )
      m_folder->IncRef();

   wxStaticBox *box = CreateStdButtonsAndBox(_("Please select a folder"), 0, 4230);
   wxWindow *btnOk = FindWindow(wxID_OK);

   if ( !(m_flags & ZFolderDialog_NoFileButton) )
   {
      auto *btnFile = new wxButton(this, Button_File, _("&File..."));
      auto *c = new wxLayoutConstraints;
      // The button takes its size and bottom edge from OK and sits 10 pixels to its left, so it
      // follows OK when the dialog is resized.
      c->right.LeftOf(btnOk, 10);
      c->bottom.SameAs(btnOk, wxBottom);
      c->width.SameAs(btnOk, wxWidth);
      c->height.SameAs(btnOk, wxHeight);
      btnFile->SetConstraints(c);
   }

   m_tree = new ZFolderDialogTree(this);
   m_winTree = m_tree->GetWindow();
   auto *c = new wxLayoutConstraints;
   c->top.SameAs(box, wxTop, 15);
   c->left.SameAs(box, wxLeft, 5);
   c->right.SameAs(box, wxRight, 5);
   c->bottom.SameAs(box, wxBottom, 10);
   m_winTree->SetConstraints(c);

   Bind(wxEVT_BUTTON, &ZFolderDialog::OnButton, this, Button_File);

   SetDefaultSize(6 * wBtn, 20 * hBtn);
}

ZFolderDialog::~ZFolderDialog()
{
   // Releases whichever folder is held at the end, be it the one passed in or the one picked
   // since.
   if ( m_folder )
      m_folder->DecRef();
   delete m_tree;
}

ZFolder *ZFolderDialog::GetFolder() const
{
   // The caller gets a reference of its own and must release it with DecRef().
   // ZDialog_ChooseFolder() depends on this: its dialog is destroyed on return and drops the
   // reference it held.
   if ( m_folder )
      m_folder->IncRef();
   return m_folder;
}

void ZFolderDialog::OnButton(wxCommandEvent&)
{
   // With ZFolderDialog_OpenFile the file must exist already; otherwise a new name may be typed,
   // and an existing file has to be confirmed.
   const int style = m_flags & ZFolderDialog_OpenFile
                        ? wxFD_OPEN | wxFD_FILE_MUST_EXIST
                        : wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
   const wxString file = wxPFileSelector("FolderDialogFile",
                                         _("Zelmarin: Please choose a folder file"),
                                         wxString(), wxString(), wxString(), wxString(),
                                         style, this);
   // Cancelling the file selector only returns to the folder dialog, which stays open with its
   // tree selection.
   if ( file.empty() )
      return;

   // The name must be set before the transfer, because TransferDataFromWindow() takes the file
   // instead of the tree selection whenever m_fileName is not empty.
   m_fileName = file;
   if ( TransferDataFromWindow() )
      EndModal(wxID_OK);
}

bool ZFolderDialog::TransferDataToWindow()
{
   if ( wxConfigBase *config = wxConfigBase::Get(false) )
   {
      const wxString last = config->Read(LAST_PICKED, wxString());
      if ( !last.empty() )
      {
         // A remembered folder that can no longer be found gives null here, and the tree then
         // keeps its initial state. The reference obtained is needed only for the selection and is
         // dropped right after it.
         if ( ZFolder *folder = ZFolder::Get(last) )
         {
            if ( !m_tree->SelectFolder(folder) )
               wxLogDebug("Couldn't restore the last selected folder in the tree.");
            folder->DecRef();
         }
      }
   }

   m_winTree->SetFocus();
   return true;
}

bool ZFolderDialog::TransferDataFromWindow()
{
   // The old reference goes first, since both branches below overwrite m_folder.
   if ( m_folder )
      m_folder->DecRef();

   // A folder made from a file is named after it without directory and extension: "/tmp/old.mbx"
   // becomes "old".
   if ( !m_fileName.empty() )
   {
      // not remembered: the next opening starts at a folder of the tree
      m_folder = ZFolder::CreateTempFile(wxFileName(m_fileName).GetName(), m_fileName, 0);
   }
   else
   {
      // Nothing may be selected, in which case m_folder becomes null, the remembered name is kept
      // and the dialog is still accepted.
      m_folder = m_tree->GetSelection();
      wxConfigBase *config = wxConfigBase::Get(false);
      if ( m_folder && config )
         config->Write(LAST_PICKED, m_folder->GetFullName());
   }

   m_accepted = true;
   return true;
}

ZFolder *ZDialog_ChooseFolder(wxWindow *parent, ZFolder *folder, int flags)
{
   ZFolderDialog dlg(parent, folder, flags);
   // Null means either a cancel or an OK with no folder selected; any other result carries a
   // reference the caller must release.
   return dlg.ShowModal() == wxID_OK ? dlg.GetFolder() : nullptr;
}

// ----------------------------------------------------------------------------
// wxFolderIconBrowseButton
// ----------------------------------------------------------------------------

wxFolderIconBrowseButton::wxFolderIconBrowseButton(wxWindow *parent, const wxString& tooltip)
   : wxIconBrowseButton(parent, tooltip)
{
   // The names are gathered in index order, so a position in the button's list is also the number
   // of the folder icon.
   wxArrayString names;
   const size_t count = GetNumberOfFolderIcons();
   for ( size_t n = 0; n < count; n++ )
      names.push_back(GetFolderIconName(n));
   SetIconNames(names);
}
