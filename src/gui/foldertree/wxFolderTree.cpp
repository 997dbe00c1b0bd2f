// The folder tree facade: the operations on one folder, the menu state and
// the folder status update that the tree and the main frame share.
#include "gui/foldertree/wxFolderTree.h"

#include "gui/foldertree/wxSubscriptionDialog.h"
#include "gui/options/OptionsDialogs.h"
#include "gui/foldertree/FolderDialogs.h"
#include "gui/folderview/wxFolderView.h"

#include "mail/MfStatusCache.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZProgress.h"
#include "ZUI.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <algorithm>

namespace
{

// The result is null for a null window and also when the top level window is not a wxFrame, for
// example when the tree sits in a dialog.
wxFrame *FrameOf(wxWindow *win)
{
   return win ? dynamic_cast<wxFrame *>(wxGetTopLevelParent(win)) : nullptr;
}

bool ClickToOpen()
{
   return GetNumericOptionValue(zApp ? zApp->GetProfile() : nullptr, ZOPT_ClickToOpen) != 0;
}

bool IsRootOrGroup(const ZFolder *folder)
{
   return folder->GetType() == ZF_ROOT || folder->GetType() == ZF_GROUP;
}

// Checks the folders below the start, each after the folders below it.
class UpdateFolderVisitor : public ZFolderTraversal
{
public:
   UpdateFolderVisitor(const ZFolder& start, wxWindow *parent)
      : ZFolderTraversal(start), m_parent(parent),
        m_progress(_("Updating folder tree"), _("Folders updated:"), 0, parent)
   {
   }

   // The return value steers the traversal: true goes on to the next folder, false stops it. A
   // folder that cannot be opened is passed over without being counted.
   bool OnVisitFolder(const wxString& fullName) override
   {
      ZFolder_obj folder(ZFolder::Get(fullName));
      wxCHECK_MSG( folder, false, "visiting folder which doesn't exist?" );

      if ( !folder->CanOpen() )
         return true;

      // Just the successful checks are counted, so GetCount leaves out failed and skipped folders.
      if ( MailFolder::CheckFolder(folder.Get(), FrameOf(m_parent)) )
      {
         m_count++;
         m_progress.Update(m_count, wxString::Format("%s %d", _("Folders updated:"), m_count));
         return true;
      }

      // The user's answer becomes the result: No, the default, ends the walk, and the folders
      // counted so far stay counted.
      return ZDialog_YesNoDialog(
         wxString::Format(_("Checking status of the folder \"%s\" failed, do you\n"
                            "want to continue updating the other folders?"), fullName),
         m_parent, _("Please choose"), ZDlg_NoDefault, "ContUpdateAfterError");
   }

   int GetCount() const { return m_count; }

private:
   wxWindow *m_parent;
   ZProgressDialog m_progress;
   int m_count = 0;
};

// The mailboxes of the folders below, innermost first; false after a failure.
class DeleteMailboxesVisitor : public ZFolderTraversal
{
public:
   explicit DeleteMailboxesVisitor(const ZFolder& start) : ZFolderTraversal(start) { }

   bool OnVisitFolder(const wxString& fullName) override
   {
      ZFolder_obj folder(ZFolder::Get(fullName));
      if ( !folder || !folder->CanOpen() || !CanCreateFolderOfType(folder->GetType()) )
         return true;

      // The result does not matter, since a folder that was not open needs no closing before its
      // mailbox is deleted.
      MailFolder::CloseFolder(folder.Get(), false);
      if ( !MailFolder::DeleteFolder(folder.Get()) )
      {
         wxLogError(_("Failed to physically delete folder '%s'."), fullName);
         // Stops the walk before it reaches the enclosing folders, and OnDelete then gives up as
         // well.
         return false;
      }
      return true;
   }
};

} // anonymous namespace

// Returns the number of successful checks, or -1 for a null start. The result of Traverse is not
// used: if the user stops after 3 good checks, the return value is 3 and not an error.
int UpdateFolderStatus(ZFolder *start, wxWindow *parent)
{
   wxCHECK_MSG( start, -1, "no folder to update" );
   UpdateFolderVisitor visitor(*start, parent);
   visitor.Traverse(true);
   return visitor.GetCount();
}

// ----------------------------------------------------------------------------
// wxFolderTree
// ----------------------------------------------------------------------------

wxFolderTree::wxFolderTree(wxWindow *parent, wxWindowID id, const wxPoint& pos,
                           const wxSize& size)
{
   Init(parent, id, pos, size);
}

wxFolderTree::~wxFolderTree()
{
   delete m_tree;
}

// False does not mean that there is no tree: apart from a second call, it tells that no home
// folder was selected, and the window has been created by then.
bool wxFolderTree::Init(wxWindow *parent, wxWindowID id, const wxPoint& pos,
                        const wxSize& size)
{
   wxCHECK_MSG( !m_tree, false, "wxFolderTree::Init() called twice" );
   m_tree = new wxFolderTreeImpl(this, parent, id, pos, size);

   // the home folder, when one is set and still exists
   const wxString home = GetOptionValue(zApp ? zApp->GetProfile() : nullptr,
                                        ZOPT_FTreeHome).GetText();
   if ( home.empty() )
      return false;
   ZFolder_obj folder(ZFolder::Get(home));
   return folder && SelectFolder(folder.Get());
}

wxWindow *wxFolderTree::GetWindow() const
{
   return m_tree;
}

// The reference is added for the caller, who must release it or pass it to a method that does, as
// OnDoubleClick does.
ZFolder *wxFolderTree::GetSelection() const
{
   wxCHECK_MSG( m_tree, nullptr, "you didn't call Init()" );
   wxFolderTreeNode *node = m_tree->GetCurrentNode();
   if ( !node )
      return nullptr;
   ZFolder *folder = node->GetFolder();
   folder->IncRef();
   return folder;
}

bool wxFolderTree::SelectFolder(ZFolder *folder)
{
   wxCHECK_MSG( m_tree && folder, false, "you didn't call Init()" );
   const wxTreeItemId item = m_tree->GetTreeItemFromName(folder->GetFullName());
   if ( !item.IsOk() )
      return false;
   m_tree->EnsureVisible(item);
   m_tree->SelectItemAndReport(item);
   return true;
}

namespace
{

// "Skip this folder" of the folder's tree properties
bool IsSkippedByUnreadWalk(ZFolder *folder)
{
   // GetProfile hands out a counted reference, so it is released once the option has been read. A
   // folder without a profile is not skipped.
   Profile *profile = folder->GetProfile();
   if ( !profile )
      return false;
   const bool skip = GetNumericOptionValue(profile, ZOPT_FTreeNeverUnread) != 0;
   profile->DecRef();
   return skip;
}

} // anonymous namespace

// Looks for the nearest folder with unread messages after the selected one, or before it if next
// is false. The search ends at the last or first item without wrapping round. The folder returned
// carries an added reference that the caller must release.
ZFolder *wxFolderTree::FindNextUnreadFolder(bool next)
{
   wxCHECK_MSG( m_tree, nullptr, "you didn't call Init()" );
   wxFolderTreeNode *current = m_tree->GetCurrentNode();
   if ( !current )
      return nullptr;

   // the items there are, in the order they are shown
   std::vector<wxTreeItemId> items;
   // An explicit stack gives a walk in which a parent comes before its children. For a root with A
   // and B, where A holds A1 and A2, the list becomes root, A, A1, A2, B.
   std::vector<wxTreeItemId> stack{ m_tree->GetRootItem() };
   while ( !stack.empty() )
   {
      const wxTreeItemId item = stack.back();
      stack.pop_back();
      items.push_back(item);
      std::vector<wxTreeItemId> children;
      wxTreeItemIdValue cookie;
      for ( wxTreeItemId c = m_tree->GetFirstChild(item, cookie); c.IsOk();
            c = m_tree->GetNextChild(item, cookie) )
         children.push_back(c);
      // The children are pushed in reverse because the last one pushed is taken first; in forward
      // order B would come before A.
      stack.insert(stack.end(), children.rbegin(), children.rend());
   }

   const auto here = std::find(items.begin(), items.end(), current->GetId());
   if ( here == items.end() )
      return nullptr;

   MfStatusCache *cache = MfStatusCache::Get();
   // The unread state comes from the status cache alone, so a folder whose status is not cached is
   // passed over like one with nothing unread.
   const auto hasUnread = [&](const wxTreeItemId& item) -> ZFolder *
   {
      ZFolder *folder = m_tree->GetFolderFromTreeItem(item);
      MailFolderStatus status;
      if ( folder && folder->CanOpen() && !IsSkippedByUnreadWalk(folder) && cache &&
           cache->GetStatus(folder->GetFullName(), &status) && status.unread )
      {
         folder->IncRef();
         return folder;
      }
      return nullptr;
   };

   if ( next )
   {
      // Starting one past the selected item keeps the search from returning the same folder again;
      // from A1 in the example above it looks at A2, then B.
      for ( auto i = here + 1; i != items.end(); ++i )
         if ( ZFolder *f = hasUnread(*i) )
            return f;
   }
   else
   {
      // The decrement comes before the use, so the selected item is left out while the first item
      // is still looked at: from A1 this visits A, then the root. With the first item selected the
      // loop does not run.
      for ( auto i = here; i != items.begin(); )
         if ( ZFolder *f = hasUnread(*--i) )
            return f;
   }
   return nullptr;
}

void wxFolderTree::UpdateMenu(wxMenu *menu, const ZFolder *folder)
{
   wxCHECK_RET( menu, "NULL menu in wxFolderTree::UpdateMenu" );
   if ( !folder )
      return;

   const ZFolderType type = folder->GetType();
   const bool isRoot = type == ZF_ROOT;
   // True for the root as well, so the conditions with !isGroup shut out both kinds.
   const bool isGroup = IsRootOrGroup(folder);

   // wxMenu::Enable asserts on an id that the menu does not have; the lookup lets one method serve
   // menus with different sets of items.
   const auto enable = [menu](int id, bool on)
   {
      if ( menu->FindItem(id) )
         menu->Enable(id, on);
   };

   enable(131, !isRoot && type != ZF_INBOX);
   enable(154, !isGroup);
   // Item 134 decides for its neighbours: in a menu without it, 133, 135 and 137 are not touched.
   if ( menu->FindItem(134) )
   {
      enable(134, !isRoot);
      enable(133, !isRoot);
      enable(135, CanCreateFolderOfType(type));
      enable(137, !isGroup);
   }
   enable(136, !isGroup);
   // A folder that is neither root nor group has this item enabled whatever it holds, whereas a
   // group needs a subfolder: 0 disables it, 1 enables it.
   enable(140, !isGroup || folder->GetSubfolderCount() > 0);
   enable(143, !isGroup && CanHaveSubfolders(type, folder->GetFlags()));
}

bool wxFolderTree::ProcessMenuCommand(int id)
{
   wxCHECK_MSG( m_tree, false, "you didn't call Init()" );
   return m_tree->DoProcessMenuCommand(id);
}

// ----------------------------------------------------------------------------
// the operations
// ----------------------------------------------------------------------------

void wxFolderTree::OnSelectionChange(ZFolder * /* oldsel */, ZFolder *newsel)
{
   // With the option off, a selection change leaves the open folder alone and opening waits for a
   // double click.
   if ( !ClickToOpen() )
      return;

   if ( newsel && newsel->CanOpen() )
   {
      // OnOpenHere releases the reference it is given, but newsel is merely lent to this method.
      // Without the extra reference the count would drop by one at each such selection.
      newsel->IncRef();
      OnOpenHere(newsel);
   }
   else
   {
      // Selecting nothing, or a folder that cannot be opened, clears the open folder name instead
      // of keeping the previous one.
      OnOpenHere(nullptr);
   }
}

// Takes over the caller's reference; null is allowed and clears the name. The name is read before
// the release, as the folder may go with its last reference.
void wxFolderTree::OnOpenHere(ZFolder *folder)
{
   if ( m_tree )
      m_tree->SetOpenFolderName(folder ? folder->GetFullName() : wxString());
   SafeDecRef(folder);
}

void wxFolderTree::OnOpen(ZFolder *folder)
{
   // The reference is released below even when the folder cannot be opened, so the caller must not
   // use the pointer afterwards unless it holds another one.
   if ( folder && folder->CanOpen() )
      OpenFolderViewFrame(folder, FrameOf(m_tree), false);
   SafeDecRef(folder);
}

void wxFolderTree::OnView(ZFolder *folder)
{
   wxFolderTree::OnOpenHere(folder);
}

void wxFolderTree::OnBrowseSubfolders(ZFolder *folder)
{
   if ( !folder )
      return;
   // The root starts the import wizard instead of the subfolders dialog. Either way the caller's
   // reference is released after the call.
   if ( folder->GetType() == ZF_ROOT )
      RunImportFoldersWizard(m_tree);
   else
      ShowFolderSubfoldersDialog(folder, m_tree);
   folder->DecRef();
}

void wxFolderTree::OnProperties(ZFolder *folder)
{
   if ( !folder )
      return;
   if ( folder->GetType() == ZF_ROOT )
      ShowOptionsDialog(FrameOf(m_tree), -1);
   else
      ShowFolderPropertiesDialog(folder, m_tree);
   folder->DecRef();
}

ZFolder *wxFolderTree::OnCreate(ZFolder *parent)
{
   // The parent has to stay alive while the dialog runs, so its reference is released afterwards.
   ZFolder *folder = ShowFolderCreateDialog(zApp ? zApp->GetTopLevelFrame() : nullptr, parent);
   SafeDecRef(parent);
   return folder;
}

// With removeOnly the mailboxes stay and just the folder entry is deleted; otherwise the mailboxes
// go first and the entry last. Unlike OnOpen or OnProperties, this method leaves the caller's
// reference alone.
bool wxFolderTree::OnDelete(ZFolder *folder, bool removeOnly)
{
   wxCHECK_MSG( folder, false, "can't delete NULL folder" );

   if ( folder->GetFlags() & ZF_FLAG_SYSTEM )
   {
      wxLogError(_("The folder '%s' is used by Zelmarin and cannot be deleted"),
                 folder->GetFullName());
      return false;
   }
   if ( folder->GetType() == ZF_ROOT )
   {
      wxLogError(_("The root folder can not be deleted."));
      return false;
   }

   wxWindow *parent = m_tree ? m_tree->GetParent() : nullptr;
   const bool hasChildren = folder->GetSubfolderCount() > 0;
   wxString question;
   ZMsgBoxName box;
   if ( hasChildren )
   {
      question = removeOnly
         ? wxString::Format(_("Do you really want to remove folder '%s' and all of its\n"
                              "subfolders? You will permanently lose all the settings\n"
                              "for the removed folders!"), folder->GetName())
         : wxString::Format(_("Do you really want to delete folder '%s' and all of its\n"
                              "subfolders? All messages contained in them will be "
                              "permanently lost!"), folder->GetFullName());
   }
   else if ( !removeOnly )
   {
      question = wxString::Format(_("Do you really want to delete folder '%s' with\n"
                                    "all the messages contained in it?"),
                                  folder->GetFullName());
   }
   else
   {
      question = wxString::Format(_("Do you really want to remove folder '%s'?"),
                                  folder->GetFullName());
      box = ZMsgBoxName("ConfirmFolderPhysDelete");
   }

   if ( !ZDialog_YesNoDialog(question, parent, _("Please choose"), ZDlg_NoDefault, box) )
      return false;

   // the item may go during the operation
   folder->IncRef();
   // The holder takes the reference added above and releases it on each return below, early
   // failures included.
   ZFolder_obj hold(folder);

   if ( !OnClose(folder) )
   {
      wxLogError(_("The folder must be closed before it can be deleted."));
      return false;
   }

   if ( !removeOnly )
   {
      // the question promised that the messages below go too
      if ( hasChildren )
      {
         // The subfolders' mailboxes go before the folder's own. A failure returns before
         // folder->Delete(), so the entry stays in the tree.
         DeleteMailboxesVisitor below(*folder);
         if ( !below.Traverse(true) )
            return false;
      }
      if ( folder->CanOpen() && !MailFolder::DeleteFolder(folder) )
      {
         wxLogError(_("Failed to physically delete folder '%s'."), folder->GetFullName());
         return false;
      }
   }

   // Comes last because the mailbox operations above still need the folder.
   folder->Delete();
   return true;
}

// Renames the mailbox first and the tree entry second, and tries to undo the first if a later step
// fails. An empty string means no change, which is how the rename dialog reports an untouched
// name.
bool wxFolderTree::OnRename(ZFolder *folder, const wxString& folderNewName,
                            const wxString& mboxNewName)
{
   wxCHECK_MSG( folder, false, "can't rename NULL folder" );

   bool ok = true;
   const wxString oldPath = folder->GetPath();
   bool moved = false;
   // an IMAP INBOX keeps its mailbox: it comes back with its own path
   if ( !mboxNewName.empty() && mboxNewName != oldPath )
   {
      // an open folder would keep the old mailbox
      if ( !OnClose(folder) )
      {
         wxLogError(_("The folder must be closed before it can be renamed."));
         return false;
      }
      ok = MailFolder::Rename(folder, mboxNewName);
      if ( ok )
      {
         // Kept apart from ok, which can turn false again below although the mailbox has already
         // moved; the undo step has to know both.
         moved = true;
         folder->SetPath(mboxNewName);
         // the folder must open the moved file, not a new empty one
         const ZFolderType type = folder->GetType();
         // A failed check leaves ok false, which skips the tree rename and leads to the undo step.
         if ( (type == ZF_FILE || type == ZF_MH) && !MailFolder::CheckFolder(folder) )
         {
            wxLogError(_("The renamed mailbox '%s' cannot be opened by the folder '%s'."),
                       mboxNewName, folder->GetFullName());
            ok = false;
         }
      }
   }

   if ( ok && !folderNewName.empty() && folderNewName != folder->GetName() )
      ok = folder->Rename(folderNewName);

   // the mailbox goes back where the folder's old path finds it
   if ( !ok && moved )
   {
      // If the path went from "/mail/old" to "/mail/new" and the tree rename failed, the mailbox
      // is moved back and the path set to "/mail/old" again. If moving back fails too, the path
      // stays "/mail/new", where the mailbox is, and the message names it.
      if ( MailFolder::Rename(folder, oldPath) )
         folder->SetPath(oldPath);
      else
         wxLogError(_("The mailbox of the folder '%s' is now '%s'."),
                    folder->GetFullName(), folder->GetPath());
   }

   if ( ok )
      wxLogStatus(FrameOf(m_tree), _("Successfully renamed folder '%s'."),
                  folder->GetFullName());
   else
      wxLogError(_("Failed to rename the folder or mailbox."));
   return ok;
}

bool wxFolderTree::OnMove(ZFolder *folder, ZFolder *newParent)
{
   wxCHECK_MSG( folder, false, "can't move NULL folder" );
   wxCHECK_MSG( newParent, false, "can't move folder to NULL parent" );

   const wxString fullName = folder->GetFullName();
   wxCHECK_MSG( !fullName.empty(), false, "can't move the root pseudo-folder" );

   // The old names are taken before the move for use in the failure message. For "a/b/c" the name
   // is "c" and the old parent "a/b"; for a top level "c" the old parent is empty.
   const wxString name = fullName.AfterLast('/');
   const wxString oldParent = fullName.Contains("/") ? fullName.BeforeLast('/') : wxString();

   folder->IncRef();
   ZFolder_obj hold(folder);

   if ( !OnClose(folder) )
   {
      wxLogError(_("The folder must be closed before it can be moved."));
      return false;
   }

   if ( !folder->Move(newParent) )
   {
      wxLogError(_("Failed to move the folder '%s' from '%s' to '%s'."),
                 name, oldParent, newParent->GetFullName());
      return false;
   }

   const wxString parentName = newParent->GetFullName();
   // The parent name is empty for the root, and the test keeps a folder "c" moved there from being
   // reported as "/c".
   wxLogStatus(FrameOf(m_tree), _("Successfully moved folder '%s' to '%s'."),
               parentName.empty() ? name : parentName + "/" + name, parentName);
   return true;
}

void wxFolderTree::OnClear(ZFolder *folder)
{
   wxCHECK_RET( folder, "can't clear NULL folder" );

   wxWindow *parent = m_tree ? m_tree->GetParent() : nullptr;
   if ( !ZDialog_YesNoDialog(
           wxString::Format(_("Are you sure you want to delete all messages from the\n"
                              "folder '%s'?\n\nWarning: it will be impossible to "
                              "undelete them!"), folder->GetFullName()),
           parent, _("Please confirm"), ZDlg_NoDefault) )
   {
      wxLogStatus(FrameOf(m_tree), _("No messages were deleted."));
      return;
   }

   // A negative count means failure, while 0 is reported as a success. The cast below matches the
   // %lu of the message, and negative values no longer reach it.
   const long count = MailFolder::ClearFolder(folder);
   if ( count < 0 )
      wxLogError(_("Failed to delete messages from folder '%s'."), folder->GetFullName());
   else
      wxLogStatus(FrameOf(m_tree), wxPLURAL("%lu message was deleted from folder '%s'.",
                           "%lu messages were deleted from folder '%s'.", count),
                  (unsigned long)count, folder->GetFullName());
}

// Gives true for a non-null folder whether it was open or not, so OnDelete, OnRename and OnMove
// can call it without asking first.
bool wxFolderTree::OnClose(ZFolder *folder)
{
   wxCHECK_MSG( folder, false, "can't close NULL folder" );

   // false only tells that it was not open
   MailFolder::CloseFolder(folder, false);

   wxLogStatus(FrameOf(m_tree), _("Folder '%s' closed."), folder->GetFullName());
   if ( m_tree )
      m_tree->SetOpenFolderName(wxString());
   return true;
}

void wxFolderTree::OnUpdate(ZFolder *folder)
{
   wxCHECK_RET( folder, "can't update NULL folder" );

   // A folder that cannot be opened but has subfolders is updated through them. One that can be
   // opened gets a check of its own status alone, even if it has subfolders.
   if ( !folder->CanOpen() && folder->GetSubfolderCount() > 0 )
   {
      const int count = UpdateFolderStatus(folder, m_tree);
      if ( count < 0 )
         wxLogError(_("Failed to update the status"));
      else
         wxLogStatus(FrameOf(m_tree), wxPLURAL("Updated status of %d folder.", "Updated status of %d folders.", count),
                     count);
      return;
   }

   if ( MailFolder::CheckFolder(folder, FrameOf(m_tree)) )
      wxLogStatus(FrameOf(m_tree), _("Updated status of the folder '%s'"),
                  folder->GetFullName());
   else
      wxLogError(_("Failed to update the status of the folder '%s'."), folder->GetFullName());
}

// GetSelection gives a counted reference, which OnOpen or OnOpenHere takes over; the path that
// calls neither releases it itself.
bool wxFolderTree::OnDoubleClick()
{
   ZFolder *folder = GetSelection();
   wxCHECK_MSG( folder, false, "no folder to open" );

   if ( !folder->CanOpen() )
   {
      wxLogStatus(FrameOf(m_tree), _("Cannot open this folder."));
      folder->DecRef();
      return false;
   }

   // With the option on, the selection change has already handled opening the folder here, so the
   // double click goes to OnOpen for a separate frame. With it off, the double click is what opens
   // the folder in place.
   if ( ClickToOpen() )
      OnOpen(folder);
   else
      OnOpenHere(folder);
   return true;
}
