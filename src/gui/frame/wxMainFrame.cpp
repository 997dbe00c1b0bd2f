/*
 * Builds the main window, a folder tree beside a folder view, and hands menu commands to the tree,
 * the view or the frame's own dialogs. The two subclasses report back to the frame, so a folder
 * picked in the tree or reached by going to the next unread message is opened through
 * OpenFolder(), which keeps m_folderName and the tree's selection in step with the view.
 * SetFolder(nullptr) empties the view and tells the frame to forget the name. Some menus are found
 * by their position, so the order in which the constructor adds them matters.
 */
#include "gui/frame/wxMainFrame.h"
#include "gui/folderview/MainFrameSearch.h"
#include "gui/folderview/FolderOpenWait.h"

#include "gui/app/AppDialogs.h"
#include "gui/frame/MenuDefs.h"
#include "gui/dialogs/PersistentControls.h"
#include "gui/app/PowerMonitor.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/foldertree/FolderDialogs.h"
#include "gui/filters/FilterDialogs.h"
#include "gui/foldertree/wxFolderTree.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/frame/wxIconManager.h"
#include "modules/migrate/MigrateWizard.h"

#include "MailFolder.h"
#include "Options.h"
#include "Profile.h"
#include "SpamFilter.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZModule.h"
#include "ZUI.h"

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

// the Tools menu's migration command comes with the main frame
static ZModuleRegistrar gs_migrateRegistrar(&ZM_RegisterMigrate);

// ----------------------------------------------------------------------------
// the tree and the view of the main frame
// ----------------------------------------------------------------------------

class wxMainFolderTree : public wxFolderTree
{
public:
   wxMainFolderTree(wxWindow *parent, wxMainFrame *frame)
      : wxFolderTree(parent), m_frame(frame) { }

   void OnSelectionChange(ZFolder *oldsel, ZFolder *newsel) override
   {
      if ( newsel )
         m_frame->UpdateFolderMenuUI(newsel);
      wxFolderTree::OnSelectionChange(oldsel, newsel);
   }

   // A reference comes with folder. When the open fails it is released here and the base class
   // gets null instead; otherwise the folder is passed on with its reference, so it must not be
   // released here. OnView() keeps to the same rule. A null folder empties the view.
   void OnOpenHere(ZFolder *folder) override
   {
      if ( !folder )
      {
         m_frame->GetFolderView()->SetFolder(nullptr);
      }
      else if ( !m_frame->OpenFolder(folder, false) )
      {
         folder->DecRef();
         folder = nullptr;
      }
      wxFolderTree::OnOpenHere(folder);
   }

   void OnView(ZFolder *folder) override
   {
      wxCHECK_RET( folder, "can't view a NULL folder" );
      if ( !m_frame->OpenFolder(folder, true) )
      {
         folder->DecRef();
         folder = nullptr;
      }
      wxFolderTree::OnView(folder);
   }

   // A null folder empties the view whatever it shows; any other does so only when it is the one
   // shown, so closing a different folder leaves the view alone.
   bool OnClose(ZFolder *folder) override
   {
      if ( !folder || folder->GetFullName() == m_frame->GetShownFolderName() )
         m_frame->GetFolderView()->SetFolder(nullptr);
      return wxFolderTree::OnClose(folder);
   }

private:
   wxMainFrame *m_frame;
};

class wxMainFolderView : public wxFolderView
{
public:
   wxMainFolderView(wxWindow *parent, wxMainFrame *frame)
      : wxFolderView(parent), m_frame(frame) { }

   void SetFolder(MailFolder *mf) override
   {
      if ( !mf )
         m_frame->ForgetShownFolder();
      wxFolderView::SetFolder(mf);
   }

   bool SelectNextUnread(bool next) override
   {
      // The open folder is tried first. Only when that finds nothing, and the option allows it, is
      // the next folder with unread messages opened in its place; false then means that there was
      // none or that it could not be opened.
      if ( wxFolderView::SelectNextUnread(next) )
         return true;

      Profile *profile = GetFolderProfile();
      const bool autoNext = GetNumericOptionValue(profile, ZOPT_FViewAutoNextFolder) != 0;
      SafeDecRef(profile);
      if ( !autoNext )
         return false;

      ZFolder_obj folder(m_frame->GetFolderTree()->FindNextUnreadFolder(next));
      return folder && m_frame->OpenFolder(folder.Get(), false);
   }

   // Each way out hands the caller a reference to release. The global profile is only borrowed
   // from zApp, hence its SafeIncRef(); without it the caller's release would take away a
   // reference the application still needs. The result is null when there is no application object
   // or no profile.
   Profile *GetFolderProfile() const override
   {
      if ( HasFolder() )
      {
         ZFolder_obj folder(ZFolder::Get(GetFullName()));
         if ( folder )
            if ( Profile *profile = folder->GetProfile() )
               return profile;
      }
      Profile *global = zApp ? zApp->GetProfile() : nullptr;
      SafeIncRef(global);
      return global;
   }

   // the main frame's folder is remembered as "MainFolder" instead
   void RememberOpenFolder() override { }

private:
   wxMainFrame *m_frame;
};

// ----------------------------------------------------------------------------
// wxMainFrame
// ----------------------------------------------------------------------------

wxMainFrame::wxMainFrame(const wxString& name, wxFrame *parent)
   : wxZFrame(name, parent, FirstStartSize())
{
   SetFrameIcon("MainFrame");
   SetTitle(_("Mail and news"));

   m_splitter = new wxPSplitterWindow("MainSplitter", this, wxID_ANY,
                                      wxDefaultPosition, wxDefaultSize, 0);
   m_splitter->SetSize(GetClientSize());

   m_FolderTree = new wxMainFolderTree(m_splitter, this);
   m_FolderView = new wxMainFolderView(m_splitter, this);

   wxWindow *left = m_FolderTree->GetWindow(), *right = m_FolderView->GetWindow();
   if ( !GetNumericOptionValue(zApp ? zApp->GetProfile() : nullptr, ZOPT_FTreeLeft) )
      std::swap(left, right);

   wxMenuBar *bar = GetMenuBar();
   AddFileMenu();
   // The Folder menu has to be the second: UpdateFolderMenuUI() takes the menu at position 1. Help
   // has to be the last, since GetModulesMenu() inserts Tools before the last one.
   AppendMenuFromTable(bar, 127, 158, _("&Folder"));
   AddEditMenu();
   AddMessageMenu();
   const size_t menus = bar->GetMenuCount();
   m_FolderView->CreateViewMenu(bar);
   if ( bar->GetMenuCount() == menus )
   {
      // a view that builds no menu of its own gets the table's
      AppendMenuFromTable(bar, 226, 238, _("&View"));
   }
   AddLanguageMenu();
   AddHelpMenu();

   InitToolAndStatusBars();

   bar->Enable(159, false);
   bar->Enable(161, false);
   bar->Enable(162, false);

   // the home folder, when one was selected; the root is only current
   ZFolder_obj selection(m_FolderTree->GetSelection());
   if ( selection && !selection->GetFullName().empty() )
      UpdateFolderMenuUI(selection.Get());

   // the tree's labels are short: a quarter leaves the list room for its
   // columns
   m_splitter->SetMinimumPaneSize(50);
   m_splitter->SplitVertically(left, right, GetClientSize().x / 4);

   // Bound without an id, so it is called for menu commands of any number, and OnCommandEvent()
   // must skip those it does not take or the shared handlers would not see them.
   Bind(wxEVT_MENU, &wxMainFrame::OnCommandEvent, this);
   Bind(wxEVT_IDLE, &wxMainFrame::OnIdle, this);
   Bind(wxEVT_UPDATE_UI, &wxMainFrame::OnUpdateUIEnableIfHasFolder, this, 233, 234);
   Bind(wxEVT_UPDATE_UI, &wxMainFrame::OnUpdateUIEnableIfHasPreview, this, 232);
   Bind(wxEVT_UPDATE_UI, &wxMainFrame::OnUpdateUIEnableIfHasPreview, this, 165, 166);
   Bind(wxEVT_CHOICE, &wxMainFrame::OnIdentChange, this, IDC_IDENT_COMBO);

   m_FolderTree->GetWindow()->SetFocus();

   StartPowerMonitor();
}

wxMainFrame::~wxMainFrame()
{
   // The power monitor, started last in the constructor, is stopped first. Each pointer below is
   // set to null as soon as its object is gone, because OnIdle(), the update handlers and
   // GetFolderProfile() test for that.
   StopPowerMonitor();

   if ( zApp )
      zApp->ForgetTopLevelFrame(this);

   delete m_FolderView;
   m_FolderView = nullptr;
   delete m_FolderTree;
   m_FolderTree = nullptr;
}

wxFolderTree *wxMainFrame::GetFolderTree() const
{
   return m_FolderTree;
}

wxFolderView *wxMainFrame::GetFolderView() const
{
   return m_FolderView;
}

void wxMainFrame::SetFrameIcon(const wxString& name)
{
   m_iconName = name;
   if ( wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr )
      SetIcon(icons->GetIcon(name));
}

void wxMainFrame::MakeToolBar()
{
   CreateZToolbar(this, WXFRAME_MAIN);
}

void wxMainFrame::MakeStatusBar()
{
   CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0, "status_line");
}

// The folder selected in the tree comes first, then the view's choice, then the global profile.
// The caller gets a reference in each case and must release it; null is returned when there is no
// profile to give.
Profile *wxMainFrame::GetFolderProfile() const
{
   if ( m_FolderTree )
   {
      ZFolder_obj selection(m_FolderTree->GetSelection());
      if ( selection )
         if ( Profile *profile = Profile::CreateProfile(selection->GetFullName()) )
            return profile;
   }
   if ( m_FolderView )
      return m_FolderView->GetFolderProfile();

   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   SafeIncRef(global);
   return global;
}

bool wxMainFrame::CanClose() const
{
   CloseSplash();

   // The application is asked before anything is changed, so after a refusal the folder is still
   // open and the stored name untouched.
   if ( zApp && !zApp->CanClose() )
      return false;

   // The name is written before the view is emptied, since SetFolder(nullptr) makes the frame
   // forget it. With no folder open an empty name is written.
   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   if ( global && GetNumericOptionValue(global, ZOPT_ReopenLastFolder) )
      global->writeEntry(GetOptionName(ZOPT_MainFolder), m_folderName);

   // the close protocol asks through a const frame; closing the view is ours
   if ( m_FolderView )
      m_FolderView->SetFolder(nullptr);
   return true;
}

void wxMainFrame::OnClosing()
{
   if ( zApp )
      zApp->OnMainFrameClose();
}

bool wxMainFrame::OpenFolder(ZFolder *folder, bool readOnly)
{
   wxCHECK_MSG( folder, false, "can't open NULL folder" );

   // ZFolder_obj takes over a reference without adding one, so IncRef() comes first. The folder
   // then lives to the end of this method, even if the caller's reference goes while the open is
   // running.
   folder->IncRef();
   ZFolder_obj hold(folder);

   const wxString fullName = folder->GetFullName();
   if ( FolderOpenWait::IsOpening() )
   {
      wxLogStatus(this, _("The folder '%s' is being opened: please wait."),
                  FolderOpenWait::OpeningName());
      return false;
   }
   // (a view emptied since, by a cancelled open say, shows nothing)
   if ( !m_folderName.empty() && fullName == m_folderName && m_FolderView->HasFolder() )
   {
      wxLogStatus(this, _("The folder '%s' is already opened."), fullName);
      return true;
   }

   // The name is set before the open, so that code run during it already finds it, and again on
   // success, because a SetFolder(nullptr) on the way would have told the frame to forget it.
   m_folderName = fullName;
   if ( m_FolderView->OpenFolder(folder, readOnly) )
   {
      if ( MailFolder *mf = m_FolderView->GetMailFolder() )
      {
         mf->SetInteractiveFrame(this);
         mf->DecRef();
      }
      m_folderName = fullName;
      m_FolderTree->SelectFolder(folder);
      // also when it was not opened from the tree, at start-up say
      m_FolderTree->GetTreeCtrl()->SetOpenFolderName(fullName);
   }
   else
   {
      if ( zApp && zApp->GetLastError() == -1 )
         wxLogStatus(this, _("Opening folder '%s' cancelled."), fullName);
      m_folderName.clear();
   }

   return !m_folderName.empty();
}

void wxMainFrame::UpdateFolderMenuUI(ZFolder *folder)
{
   wxMenuBar *bar = GetMenuBar();
   if ( m_FolderTree && bar && bar->GetMenuCount() > 1 )
      m_FolderTree->UpdateMenu(bar->GetMenu(1), folder);
}

// ----------------------------------------------------------------------------
// commands
// ----------------------------------------------------------------------------

void wxMainFrame::OnCommandEvent(wxCommandEvent& event)
{
   const int id = event.GetId();

   // The folder ids have a gap, 147 to 151, that belongs to the view: 149 goes there, 152 to
   // OnFolderCommand(), and 159 matches no test and is skipped at the end.
   if ( id >= 128 && id <= 158 && !(id >= 147 && id <= 151) )
   {
      OnFolderCommand(id);
      return;
   }

   if ( m_FolderView &&
        ((id >= 147 && id <= 151) || (id >= 179 && id <= 226) || (id >= 336 && id <= 339) ||
         (id >= 259 && id <= 291) || id == 160 || id == 163 || id == 165 || id == 166 ||
         (id >= 227 && id <= 235) || (id >= 10043 && id <= 10102)) )
   {
      m_FolderView->OnCommandEvent(event);
      return;
   }

   if ( id == 322 )
   {
      if ( zApp )
         zApp->Help(2001, this);
      return;
   }

   // the shared commands of every frame
   event.Skip();
}

void wxMainFrame::OnFolderCommand(int id)
{
   // The selection's reference is held to the end of the command, so folder stays valid while
   // dialogs are open. It is null when nothing is selected, so a case that needs a folder has to
   // test for it.
   ZFolder_obj selection(m_FolderTree->GetSelection());
   ZFolder *folder = selection.Get();

   switch ( id )
   {
      case 128:
      case 129:
         if ( ZFolder *chosen = ZDialog_ChooseFolder(this, nullptr, 1) )
         {
            OpenFolderViewFrame(chosen, this, id == 129);
            chosen->DecRef();
         }
         break;

      case 130:
         SafeDecRef(ShowFolderCreateDialog(this, folder));
         break;

      case 138:
         {
            const int closed = MailFolder::CloseAll();
            if ( closed < 0 )
               wxLogError(_("Failed to close all opened folders."));
            else
               wxLogStatus(this, wxPLURAL("Closed %d folder.", "Closed %d folders.", closed), closed);
         }
         break;

      case 140:
         // the tree's own update also goes through the folders of a group
         if ( folder )
            m_FolderTree->OnUpdate(folder);
         break;

      case 141:
         {
            // With nothing selected the update starts from the root. start owns just that root; a
            // selected folder is already owned by selection and would otherwise be released twice.
            ZFolder_obj start(folder ? nullptr : ZFolder::Get(wxString()));
            const int count = UpdateFolderStatus(folder ? folder : start.Get(), this);
            wxLogStatus(this, wxPLURAL("Updated status of %d folder.", "Updated status of %d folders.", count),
                        count);
         }
         break;

      case 144:
         {
            const wxString dir = ZDialog_DirRequester(
               _("Choose directory containing MBOX folders"),
               zApp ? zApp->GetLocalDir() : wxString(), this);
            if ( dir.empty() )
               break;
            // the files become folders of the selected group: below a mailbox
            // (the IMAP inbox, say) they would read as its subfolders, so
            // they go to the group that holds it, or to the root
            SafeIncRef(folder);
            // Both selection and target release the folder, hence the extra reference taken just
            // before.
            ZFolder_obj target(folder ? folder : ZFolder::Get(wxString()));
            // For an inbox inside a group "Work" the first step makes "Work" the target and the
            // loop stops. GetParent() is called on the old folder before Attach() replaces it. If
            // the parents run out, target is empty and the root is used.
            while ( target && target->GetType() != ZF_GROUP &&
                    target->GetType() != ZF_ROOT )
               target.Attach(target->GetParent());
            if ( !target )
               target.Attach(ZFolder::Get(wxString()));
            ZFolder *parent = target.Get();
            if ( !parent )
               break;
            const int created = CreateMboxSubtree(parent, dir);
            if ( created > 0 )
               wxLogStatus(this, wxPLURAL("Created %u folder under '%s'.",
                                          "Created %u folders under '%s'.", created),
                           unsigned(created),
                           // a group has no path of its own: its name tells where
                           !parent->GetPath().empty() ? parent->GetPath()
                           : !parent->GetFullName().empty() ? parent->GetFullName()
                           : wxString(_("All folders")));
         }
         break;

      case 152:
         if ( Profile *profile = GetFolderProfile() )
         {
            DoFolderSearch(this, folder, profile);
            profile->DecRef();
         }
         break;

      case 154:
         if ( folder )
            ConfigureFiltersForFolder(folder, this);
         break;

      case 155:
         if ( folder )
            FindFiltersForFolder(folder, this);
         break;

      case 156:
         if ( folder )
         {
            Profile *profile = folder->GetProfile();
            SpamFilter::Configure(profile, this);
            SafeDecRef(profile);
         }
         break;

      default:
         // The folder ids without a case here, 131 for one, are left to the tree.
         m_FolderTree->ProcessMenuCommand(id);
   }
}

void wxMainFrame::OnIdle(wxIdleEvent& event)
{
   event.Skip();
   if ( !m_FolderView )
      return;

   const bool hasFolder = m_FolderView->HasFolder();
   // Idle events come often, so the menus and buttons are touched only when the state differs from
   // the remembered one.
   if ( hasFolder != m_hadFolder )
   {
      m_hadFolder = hasFolder;
      EnableZMenu(3, this, hasFolder);
      if ( wxToolBar *bar = GetToolBar() )
      {
         for ( int row = WXTBAR_MSG_NEXT_UNREAD; row <= WXTBAR_MSG_DELETE; row++ )
            EnableToolbarButton(bar, row, hasFolder);
      }
   }

   // No folder means no message, so closing the folder turns both off in the same pass.
   const bool hasMessage = hasFolder && m_FolderView->HasPreviewMessage();
   if ( hasMessage != m_hadMessage )
   {
      m_hadMessage = hasMessage;
      EnableZMenu(5, this, hasMessage);
   }
}

void wxMainFrame::OnUpdateUIEnableIfHasFolder(wxUpdateUIEvent& event)
{
   event.Enable(m_FolderView && m_FolderView->HasFolder());
}

void wxMainFrame::OnUpdateUIEnableIfHasPreview(wxUpdateUIEvent& event)
{
   event.Enable(m_FolderView && m_FolderView->HasPreviewMessage());
}

void wxMainFrame::OnIdentChange(wxCommandEvent& event)
{
   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   if ( !global )
      return;

   const int sel = event.GetSelection();
   // The first entry, or -1 for no selection, removes the stored identity; any later entry is
   // stored by its text. This changes the global profile, not that of the open folder.
   if ( sel <= 0 )
      global->DeleteEntry(GetOptionName(ZOPT_Identity));
   else
      global->writeEntry(GetOptionName(ZOPT_Identity), event.GetString());
}

// ----------------------------------------------------------------------------
// "&Tools"
// ----------------------------------------------------------------------------

wxMenu *wxMainFrame::GetModulesMenu()
{
   // The menu is made at the first request, so as long as nothing asks for it there is no empty
   // Tools menu.
   if ( m_ModulesMenu )
      return m_ModulesMenu;

   wxMenuBar *bar = GetMenuBar();
   wxCHECK_MSG( bar, nullptr, "no menu bar in the main frame?" );
   // The place is just before the last menu: with seven menus it is position 6, and Help moves on
   // to 7. At least three are needed, which also keeps the Folder menu at position 1.
   const int pos = int(bar->GetMenuCount()) - 1;
   wxCHECK_MSG( pos > 1, nullptr, "no menus in the main frame menubar?" );
   m_ModulesMenu = new wxMenu(wxEmptyString, wxMENU_TEAROFF);
   bar->Insert(size_t(pos), m_ModulesMenu, _("&Tools"));
   return m_ModulesMenu;
}

void wxMainFrame::AddModulesMenu(const wxString& label, const wxString& help, int id)
{
   if ( wxMenu *menu = GetModulesMenu() )
      menu->Append(id, label, help);
}

void wxMainFrame::AddModulesMenu(const wxString& label, const wxString& help,
                                 wxMenu *submenu, int id)
{
   wxCHECK_RET( submenu, "submenu" );
   // The menu takes over submenu when it is appended. If there is no menu to take it, it is
   // deleted here, so the caller gives it up in either case. An id of -1 is replaced with a new
   // one.
   if ( wxMenu *menu = GetModulesMenu() )
      menu->Append(id == -1 ? wxWindow::NewControlId() : id, label, submenu, help);
   else
      delete submenu;
}
