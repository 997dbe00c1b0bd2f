// The folder create and properties dialogs, their notebook and the entry
// points the tree, the folder view and the filters call.
#include "gui/foldertree/FolderDialogs.h"

#include "MailFolder.h"
#include "Profile.h"
#include "ZEvent.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/options/OptionsPage.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/frame.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/persist.h>
#include <wx/persist/bookctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// One icon for each page, in the order in which wxFolderCreateNotebook creates the pages, closed
// by a null pointer: "access" belongs to the folder page and "python" to the last one. Adding or
// moving a page means changing both places.
const char *const gs_folderPageIcons[] =
{
   "access", "ident", "network", "newmail", "compose", "reply", "folders", "msgview",
   "folderview", "foldertree", "adrbook", "helpers", "python", nullptr
};

/// An option page whose profile can be replaced once the folder it edits exists.
class FolderPageProfile
{
public:
   // The option pages have different base classes; this small interface is what they share, so
   // that SetPagesProfile() can find them with a dynamic_cast.
   virtual ~FolderPageProfile() { }
   virtual void SetPageProfile(Profile *profile) = 0;
};

// Adds the interface to any option page without touching its class. The base depends on the
// template parameter, so its members have to be reached through "this->".
template <class Page>
class wxFolderOptionsPage : public Page, public FolderPageProfile
{
public:
   wxFolderOptionsPage(wxBookCtrlBase *book, Profile *profile) : Page(book, profile) { }

   void SetPageProfile(Profile *profile) override
   {
      // The new profile is referenced before the old one is released. If both are the same object,
      // the other order could drop its last reference and leave the page with a deleted profile.
      if ( profile )
         profile->IncRef();
      if ( this->m_Profile )
         this->m_Profile->DecRef();
      this->m_Profile = profile;
   }
};

// The constraints are complete before they are set: a window named in them
// afterwards is not told of it and, destroyed first, would leave them dangling.
void PlaceLabelled(wxWindow *panel, wxStaticText *label, int labelWidth, wxWindow *ctrl,
                   wxWindow *above, int rightMargin)
{
   // Each window gets four constraints, two for each direction, which is what the layout needs to
   // place it. The window owns the object after SetConstraints(), so it is not deleted here.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(panel, wxLeft, 5);
   c->centreY.SameAs(ctrl, wxCentreY);
   c->width.Absolute(labelWidth);
   c->height.AsIs();
   label->SetConstraints(c);

   c = new wxLayoutConstraints;
   // The left edge follows the label and the right edge the panel, so the entry takes up all the
   // width between them. The right margin leaves room for a button beside it.
   c->left.RightOf(label, 5);
   c->right.SameAs(panel, wxRight, rightMargin);
   if ( above )
      c->top.Below(above, 5);
   else
      c->top.SameAs(panel, wxTop, 5);
   c->height.AsIs();
   ctrl->SetConstraints(c);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// wxFolderCreateNotebook
// ----------------------------------------------------------------------------

wxFolderCreateNotebook::wxFolderCreateNotebook(wxWindow *parent, wxFolderCreateDialog *dlg)
   : wxNotebookWithImages(parent, gs_folderPageIcons)
{
   // A new folder has no profile yet, so its pages start with that of the parent and show what the
   // folder would inherit. Without a create dialog the name is empty; the properties dialog gives
   // its pages the folder's own profile later, through SetPagesProfile().
   Profile *profile = Profile::CreateProfile(dlg ? dlg->GetParentFolderName() : wxString());
   wxCHECK_RET( profile, "failed to create profile in wxFolderCreateNotebook" );

   // The pages become children of the notebook, which deletes them. The folder page must stay
   // first: GetAccessPage() looks for it at FolderCreatePage_Folder, and SetPagesProfile() leaves
   // out page 0.
   new wxFolderPropertiesPage(this, profile, dlg);
   new wxFolderOptionsPage<wxOptionsPageIdent>(this, profile);
   new wxFolderOptionsPage<wxOptionsPageNetwork>(this, profile);
   new wxFolderOptionsPage<wxOptionsPageNewMail>(this, profile);
   new wxFolderOptionsPage<wxOptionsPageCompose>(this, profile);
   new wxFolderOptionsPage<wxOptionsPageReply>(this, profile);
   new wxFolderOptionsPage<wxOptionsPageFolders>(this, profile);
   new wxFolderOptionsPage<wxOptionsPageMessageView>(this, profile);
   new wxFolderOptionsPage<wxOptionsPageFolderView>(this, profile);
   new wxFolderOptionsPage<wxOptionsPageFolderTree>(this, profile);
   new wxFolderOptionsPage<wxOptionsPageAdb>(this, profile);
   new wxFolderOptionsPage<wxOptionsPageHelpers>(this, profile);
   new wxFolderOptionsPage<wxOptionsPagePython>(this, profile);
   // Gives up the reference from CreateProfile(). It has to come after the last page is created,
   // since they all use this profile.
   profile->DecRef();

   // Persistent windows are stored under their name, so it must be set before the registration,
   // which also brings back the page that was selected last.
   SetName("FolderCreateNotebook");
   wxPersistenceManager::Get().RegisterAndRestore(static_cast<wxBookCtrlBase *>(this));
}

// ----------------------------------------------------------------------------
// wxFolderBaseDialog
// ----------------------------------------------------------------------------

wxFolderBaseDialog::wxFolderBaseDialog(wxWindow *parent, const wxString& title)
   : wxOptionsEditDialog(GetFrame(parent), title, "FolderProperties")
{
}

// The dialog owns one reference to each of the three; the getters give out further ones, so a
// caller's object outlives the dialog.
wxFolderBaseDialog::~wxFolderBaseDialog()
{
   SafeDecRef(m_newFolder);
   SafeDecRef(m_parentFolder);
   SafeDecRef(m_profile);
}

Profile *wxFolderBaseDialog::GetProfile() const
{
   // Created when first asked for and then kept. While the folder does not exist the result is
   // null, unless DoCreateFolder() has set the profile already.
   if ( m_newFolder && !m_profile )
      m_profile = Profile::CreateProfile(m_newFolder->GetFullName());
   // The caller gets a reference of its own and has to release it, as
   // wxFolderPropertiesDialog::TransferDataToWindow() does.
   SafeIncRef(m_profile);
   return m_profile;
}

ZFolder *wxFolderBaseDialog::GetFolder() const
{
   // Here too the caller has to release what it gets; null means that no folder has been created.
   SafeIncRef(m_newFolder);
   return m_newFolder;
}

wxString wxFolderBaseDialog::GetFolderName() const
{
   // Empty as well before the controls exist, which ShouldEnableOk() takes as "not ready".
   return m_folderName ? m_folderName->GetValue() : wxString();
}

wxFolderPropertiesPage *wxFolderBaseDialog::GetAccessPage() const
{
   // The count is tested because the notebook is left without pages if its profile could not be
   // created.
   return m_notebook && m_notebook->GetPageCount() > 0
             ? dynamic_cast<wxFolderPropertiesPage *>(m_notebook->GetPage(FolderCreatePage_Folder))
             : nullptr;
}

// Builds the two rows above the notebook, name and parent. It looks at m_newFolder to tell the
// properties of a folder from the creation of one, so that member must be set before.
wxWindow *wxFolderBaseDialog::CreateControlsAbove(wxPanel *panel)
{
   auto *labelName = new wxStaticText(panel, wxID_ANY, _("Folder Name: "));
   m_folderName = new wxTextCtrl(panel, wxFolderDialog_NameId, wxString());
   auto *labelParent = new wxStaticText(panel, wxID_ANY, _("Parent folder: "));
   m_parentName = new wxTextCtrl(panel, wxID_ANY, wxString());

   // the two labels share one column
   const int labelWidth = std::max(labelName->GetBestSize().x, labelParent->GetBestSize().x);
   // The parent entry stops btnWidth + 10 short of the panel's edge. With a browse button of 20
   // that is 40: a gap of 5, the button at 30 and another 5 to the edge.
   const int btnWidth = (int)GetBrowseButtonWidth(panel) + 10;
   PlaceLabelled(panel, labelName, labelWidth, m_folderName, nullptr, 5);
   PlaceLabelled(panel, labelParent, labelWidth, m_parentName, m_folderName, btnWidth + 10);

   if ( m_newFolder )
   {
      // the properties of a folder: its name and where it is are fixed here
      m_folderName->SetValue(m_newFolder->GetFullName());
      m_folderName->SetEditable(false);
      // The parent is taken from the folder itself; a reference held before is released so that it
      // is not lost.
      SafeDecRef(m_parentFolder);
      m_parentFolder = m_newFolder->GetParent();
   }
   if ( m_parentFolder )
      m_parentName->SetValue(m_parentFolder->GetFullName());

   m_btnParent = new wxFolderBrowseButton(m_parentName, panel, m_parentFolder);
   auto *c = new wxLayoutConstraints;
   c->centreY.SameAs(m_parentName, wxCentreY);
   c->left.RightOf(m_parentName, 5);
   c->width.Absolute(btnWidth);
   c->height.AsIs();
   m_btnParent->SetConstraints(c);
   // Off until the create dialog turns it on in TransferDataToWindow(). In the properties dialog
   // it stays off, as the folder cannot be moved there.
   m_btnParent->Enable(false);
   // the button's Enable() takes its entry along; the entry itself stays usable
   m_parentName->Enable(true);
   if ( m_newFolder )
      m_parentName->SetEditable(false);

   return m_parentName;
}

void wxFolderBaseDialog::CreateNotebook(wxPanel *panel)
{
   // The cast gives null for the properties dialog, which tells the notebook that there is no
   // parent name to ask for.
   m_notebook = new wxFolderCreateNotebook(panel, dynamic_cast<wxFolderCreateDialog *>(this));
}

bool wxFolderBaseDialog::ShouldEnableOk() const
{
   const wxFolderPropertiesPage *page = GetAccessPage();
   // The one rule for OK and Apply: the controls are complete, a name is entered and the folder
   // page agrees with its own contents.
   return m_controlsReady && !GetFolderName().empty() && page && page->IsOk();
}

void wxFolderBaseDialog::EnableButtons(bool enable)
{
   // A request to enable is dropped while the input is incomplete, but one to disable always goes
   // through.
   if ( enable && !ShouldEnableOk() )
      return;
   wxOptionsEditDialog::EnableButtons(enable);
}

void wxFolderBaseDialog::SetPagesProfile(Profile *profile)
{
   // Starts at 1, as page 0 is the folder page, which has no replaceable profile.
   for ( size_t n = 1; m_notebook && n < m_notebook->GetPageCount(); n++ )
   {
      if ( auto *page = dynamic_cast<FolderPageProfile *>(m_notebook->GetPage(n)) )
         page->SetPageProfile(profile);
   }
}

// ----------------------------------------------------------------------------
// wxFolderCreateDialog
// ----------------------------------------------------------------------------

wxFolderCreateDialog::wxFolderCreateDialog(wxWindow *parent, ZFolder *parentFolder)
   : wxFolderBaseDialog(parent, _("Create new folder"))
{
   m_parentFolder = parentFolder;
   // The caller keeps its own reference; this one is released by the base destructor or when the
   // parent is looked up again.
   SafeIncRef(m_parentFolder);

   Bind(wxEVT_TEXT, &wxFolderCreateDialog::OnNameChange, this, wxFolderDialog_NameId);
   // wxWidgets sends these events again and again while idle, so both buttons follow the input
   // without every change having to update them.
   Bind(wxEVT_UPDATE_UI, &wxFolderCreateDialog::OnUpdateButton, this, wxID_OK);
   Bind(wxEVT_UPDATE_UI, &wxFolderCreateDialog::OnUpdateButton, this, wxID_APPLY);
}

ZFolder *wxFolderCreateDialog::GetParentFolder() const
{
   SafeIncRef(m_parentFolder);
   return m_parentFolder;
}

wxString wxFolderCreateDialog::GetParentFolderName() const
{
   // The text of the entry and not the name of m_parentFolder, as the user may have typed another
   // parent. It is empty until CreateControlsAbove() has run.
   return m_parentName ? m_parentName->GetValue() : wxString();
}

void wxFolderCreateDialog::OnUpdateButton(wxUpdateUIEvent& event)
{
   event.Enable(ShouldEnableOk());
}

void wxFolderCreateDialog::OnNameChange(wxCommandEvent& event)
{
   SetDirty();
   // m_nameEditState is -1 while SetFolderName() puts in a proposed name, 1 once the user has
   // changed the name and 0 before that. Only a change by the user is passed on to the folder
   // page.
   if ( m_nameEditState != -1 )
   {
      m_nameEditState = 1;
      if ( wxFolderPropertiesPage *page = GetAccessPage() )
         page->UpdateOnFolderNameChange();
   }
   event.Skip();
}

void wxFolderCreateDialog::SetFolderName(const wxString& name)
{
   // A proposed name never replaces one the user typed.
   if ( m_nameEditState != 0 || !m_folderName )
      return;

   // Takes the last part of a path or of a dotted name: "news/comp.lang.misc" gives
   // "comp.lang.misc" and then "misc". A name without either sign stays whole.
   const wxString shown = name.AfterLast('/').AfterLast('.');
   // SetValue() calls OnNameChange() before it returns. The -1 around it keeps the proposal from
   // counting as the user's own edit, which would stop later proposals.
   m_nameEditState = -1;
   m_folderName->SetValue(shown);
   m_nameEditState = 0;
}

bool wxFolderCreateDialog::TransferDataToWindow()
{
   // shown again (raised) while open: keep what the user entered so far
   if ( IsDataTransferred() )
      return true;

   SelectPage(FolderCreatePage_Folder);

   wxFolderPropertiesPage *page = GetAccessPage();
   // Given to the page before the base class transfers the data, so the page knows the parent's
   // name by then.
   if ( page && m_parentFolder )
      page->SetFolderPath(m_parentFolder->GetFullName());

   if ( !wxFolderBaseDialog::TransferDataToWindow() )
      return false;

   if ( m_btnParent )
      m_btnParent->Enable(true);
   if ( m_folderName )
      m_folderName->SetFocus();
   return true;
}

bool wxFolderCreateDialog::TransferDataFromWindow()
{
   bool ok = true;

   const wxString name = GetFolderName();
   // Stops at the first character outside ASCII, so that a name with several of them gives one
   // message only. The parent is still checked afterwards, and both errors can be shown together.
   for ( const wxUniChar ch : name )
   {
      if ( ch.GetValue() >= 0x80 )
      {
         wxLogError(_("Sorry, international characters (like '%s') are not supported in "
                      "the mailbox folder names, please don't use them."),
                    wxString(ch));
         ok = false;
         break;
      }
   }

   // The parent is looked up again by the name in the entry, which may have changed since the
   // dialog was opened. An empty name is looked up as well and stands for the root.
   SafeDecRef(m_parentFolder);
   m_parentFolder = ZFolder::Get(GetParentFolderName());
   if ( !m_parentFolder )
   {
      wxLogError(_("Folder '%s' specified as the parent for the new folder doesn't exist. "
                   "Please choose an existing folder as parent or leave it blank."),
                 GetParentFolderName());
      ok = false;
   }

   // Only now, with the name and the parent accepted, may the base class store the pages.
   if ( ok )
      ok = wxFolderBaseDialog::TransferDataFromWindow();

   if ( ok && !m_newFolder )
   {
      // The folder must exist by now. Keeping it makes GetFolder() return it to the caller and
      // makes DoCreateFolder() reuse it when OK follows Apply.
      m_newFolder = m_parentFolder->GetSubfolder(name);
      wxCHECK_MSG( m_newFolder, false, "new folder not created" );
   }

   // Shows the logged errors at once, while the dialog is still open for the user to correct them.
   if ( !ok )
      wxLog::FlushActive();
   return ok;
}

ZFolder *wxFolderCreateDialog::DoCreateFolder(ZFolderType type)
{
   // Apply pressed before: the folder is there already
   if ( m_newFolder )
      return GetFolder();

   // The parent is sought in three steps: the one the dialog holds, the one chosen with the browse
   // button and at last the root folder. Each gives a reference, which is released after the
   // subfolder is made.
   ZFolder *parent = GetParentFolder();
   if ( !parent && m_btnParent )
      parent = m_btnParent->GetFolder();
   if ( !parent )
      parent = ZFolder::Get(wxString());
   wxCHECK_MSG( parent, nullptr, "should have created parent folder" );

   ZFolder *folder = parent->CreateSubfolder(GetFolderName(), type, true);
   parent->DecRef();
   if ( !folder )
      return nullptr;

   // A profile held so far is not that of the new folder and has to go before it is replaced.
   SafeDecRef(m_profile);
   m_profile = Profile::CreateProfile(folder->GetFullName());
   if ( !m_profile )
   {
      // Nobody else will get the folder on this path, so its reference is released before null is
      // returned.
      folder->DecRef();
      wxFAIL_MSG( "failed to create profile for new folder" );
      return nullptr;
   }

   RememberProfile(m_profile);
   // Until now the pages worked on the parent's profile. Without the switch their settings would
   // be written to the parent instead of the new folder.
   SetPagesProfile(m_profile);
   return folder;
}

// ----------------------------------------------------------------------------
// wxFolderPropertiesDialog
// ----------------------------------------------------------------------------

wxFolderPropertiesDialog::wxFolderPropertiesDialog(wxWindow *parent, ZFolder *folder)
   : wxFolderBaseDialog(parent, _("Folder properties"))
{
   // Set here, before the controls are made, because CreateControlsAbove() shows name and parent
   // as fixed when there is a folder.
   m_newFolder = folder;
   SafeIncRef(m_newFolder);
}

bool wxFolderPropertiesDialog::TransferDataToWindow()
{
   wxCHECK_MSG( m_newFolder, false, "no folder in folder properties dialog" );
   if ( IsDataTransferred() )
      return true;

   if ( wxFolderPropertiesPage *page = GetAccessPage() )
      page->SetFolderPath(m_newFolder->GetFullName());

   // The pages get the folder's own profile before the base class fills them, so they show its
   // values and not those from the notebook's start. Each page takes its own reference, so the one
   // from GetProfile() can be released right away.
   Profile *profile = GetProfile();
   SetPagesProfile(profile);
   SafeDecRef(profile);

   return wxFolderBaseDialog::TransferDataToWindow();
}

bool wxFolderPropertiesDialog::TransferDataFromWindow()
{
   wxCHECK_MSG( m_newFolder, false, "no folder in folder properties dialog" );

   return wxFolderBaseDialog::TransferDataFromWindow();
}

// ----------------------------------------------------------------------------
// entry points
// ----------------------------------------------------------------------------

ZFolder *ShowFolderDialog(wxFolderBaseDialog *dlg, int page)
{
   // Called here, when the dialog is fully constructed: the controls depend on the folder members
   // that the derived constructors set.
   dlg->CreateAllControls();
   dlg->SelectPage(page);
   // Used only if no earlier size was restored. It is reckoned in buttons to suit the font: a
   // button of 80 by 25 gives a dialog of 640 by 550.
   if ( !dlg->WasGeometryRestored() )
      dlg->SetDefaultSize(8 * dlg->GetButtonSize().x, 22 * dlg->GetButtonSize().y);
   dlg->Layout();

   // With OK the caller gets a reference to release; any other end gives null.
   return dlg->ShowModal() == wxID_OK ? dlg->GetFolder() : nullptr;
}

ZFolder *ShowFolderCreateDialog(wxWindow *parent, ZFolder *parentFolder)
{
   bool useDialog = false;
   // The wizard comes first and sets useDialog if the full dialog is wanted instead. Otherwise its
   // result is final, including null when no folder was made.
   ZFolder *folder = RunCreateFolderWizard(&useDialog, parentFolder, parent);
   if ( !useDialog )
      return folder;

   // The dialog will return a folder of its own, so the wizard's reference must not be kept.
   SafeDecRef(folder);
   wxFolderCreateDialog dlg(parent, parentFolder);
   return ShowFolderDialog(&dlg, -1);
}

bool ShowFolderPropertiesDialog(ZFolder *folder, wxWindow *parent)
{
   wxCHECK_MSG( folder, false, "no folder in ShowFolderPropertiesDialog" );

   wxFolderPropertiesDialog dlg(parent, folder);
   ZFolder *shown = ShowFolderDialog(&dlg, -1);
   if ( !shown )
      return false;
   // Only the fact that OK was pressed is of interest, so the extra reference is given back.
   shown->DecRef();
   return true;
}

ZFolder *CreateFolderByPath(wxWindow *parent, const wxString& fullPath)
{
   // Searched from the end: "a/b/c" gives the parent "a/b" and the name "c". Without a slash the
   // whole string is the name and the parent name is empty, which means the root.
   const int slash = fullPath.Find('/', true);
   const wxString parentName = slash == wxNOT_FOUND ? wxString() : fullPath.Left(size_t(slash));
   const wxString name = slash == wxNOT_FOUND ? fullPath : fullPath.Mid(size_t(slash) + 1);

   ZFolder_obj parentFolder(ZFolder::Get(parentName));
   // Below an IMAP folder the type and the path follow from the parent, so the folder is made
   // without asking. If that fails, the dialog below is used as for other parents.
   if ( parentFolder && parentFolder->GetType() == ZF_IMAP )
   {
      if ( ZFolder *folder = ZFolder::Create(fullPath, ZF_IMAP, true) )
      {
         // The path on the server is the parent's mailbox, the server's delimiter and the name:
         // "INBOX", '.' and "work" give "INBOX.work". With an empty parent path no delimiter is
         // added, so the name does not start with one.
         wxString path = MailFolder::GetLogicalMailboxName(parentFolder->GetPath());
         const char delim = MailFolder::GetFolderDelimiter(parentFolder.Get());
         if ( !path.empty() && delim )
            path += delim;
         folder->SetPath(path + name);
         // Sent after the path is set, so that whoever reacts to the event finds the folder
         // complete.
         ZEventManager::Send(new ZEventFolderTreeChangeData(
            fullPath, ZEventFolderTreeChangeData::Create));
         return folder;
      }
   }

   return ShowFolderCreateDialog(parent, parentFolder.Get());
}
