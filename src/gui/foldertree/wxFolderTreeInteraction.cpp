// The folder tree's keys, its popup menu, the home folder and renaming in place.
#include "gui/foldertree/wxFolderTree.h"

#include "MailFolder.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/menu.h>

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>

// Turns keyboard, mouse and label editing events on the folder tree into folder commands,
// selection changes and renames. Menu entries and keys share one set of numeric ids, which end in
// DoProcessMenuCommand, while opening, renaming and searching for unread folders are left to
// m_sink. A right click holds back selection reports through m_suppressSelectionReports until the
// popup menu has closed, and ShowPopupMenu then reports the change from m_previousFolder to
// m_current. Renaming in place spans three events: the begin handler strips the status suffix, the
// end handler asks for the rename, and idle time puts the suffix back.
void wxFolderTreeImpl::BindInteraction()
{
   Bind(wxEVT_CHAR, &wxFolderTreeImpl::OnChar, this);
   Bind(wxEVT_TREE_KEY_DOWN, &wxFolderTreeImpl::OnTreeKeyDown, this);
   Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &wxFolderTreeImpl::OnBeginLabelEdit, this);
   Bind(wxEVT_TREE_END_LABEL_EDIT, &wxFolderTreeImpl::OnEndLabelEdit, this);
   Bind(wxEVT_TREE_BEGIN_DRAG, &wxFolderTreeImpl::OnTreeBeginDrag, this);
   Bind(wxEVT_TREE_END_DRAG, &wxFolderTreeImpl::OnTreeEndDrag, this);
   Bind(wxEVT_CONTEXT_MENU, &wxFolderTreeImpl::OnContextMenu, this);
   Bind(wxEVT_IDLE, &wxFolderTreeImpl::OnIdle, this);
   // the popup menu's commands come here
   Bind(wxEVT_MENU, [this](wxCommandEvent& event)
   {
      if ( !DoProcessMenuCommand(event.GetId()) )
         event.Skip();
   });
   // the control selects the clicked item itself before the context menu
   // comes: that selection is reported once the menu closed
   Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event)
   {
      int flags = 0;
      // A click on empty space selects nothing, so reports are held back only when an item was
      // hit. Skipping the event lets the control go on to its own selection.
      if ( HitTest(event.GetPosition(), flags).IsOk() )
         m_suppressSelectionReports = true;
      event.Skip();
   });
}

namespace
{

// the tree's popup menu; the root's has its own entries
wxMenu *MakeFolderMenu(bool root)
{
   wxMenu *menu = new wxMenu;
   if ( !root )
   {
      menu->Append(0, _("&Open"));
      menu->Append(1, _("Open read onl&y"));
      menu->AppendSeparator();
   }
   menu->Append(2, _("Create &new folder..."));
   if ( !root )
   {
      menu->Append(133, _("&Hide folder"));
      menu->Append(134, _("&Remove from tree"));
      menu->Append(135, _("&Delete folder"));
   }
   menu->Append(131, _("Re&name folder..."));
   if ( !root )
      menu->Append(137, _("&Close folder"));
   menu->Append(140, _("&Update status"));
   menu->AppendSeparator();
   menu->Append(143, _("Browse &subfolders..."));
   menu->AppendSeparator();
   if ( root )
      menu->AppendCheckItem(159, _("Show &hidden folders"));
   menu->Append(158, _("&Properties"));
   return menu;
}

} // anonymous namespace

// Both ways in end with a point in client coordinates for ShowPopupMenu. The early exits must
// clear m_suppressSelectionReports too, because the right click may have set it already; left set,
// it would go on holding back later selections.
void wxFolderTreeImpl::OnContextMenu(wxContextMenuEvent& event)
{
   wxPoint pos = event.GetPosition();
   if ( pos == wxDefaultPosition )
   {
      // from the keyboard: at the middle of the selected item
      const wxTreeItemId item = GetSelection();
      wxRect rect;
      if ( !item.IsOk() || !GetBoundingRect(item, rect) )
      {
         m_suppressSelectionReports = false;
         event.Skip();
         return;
      }
      pos = rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
   }
   else
   {
      // The event carries screen coordinates, while HitTest and PopupMenu work in those of the
      // window.
      pos = ScreenToClient(pos);
      int flags = 0;
      const wxTreeItemId item = HitTest(pos, flags);
      if ( !item.IsOk() )
      {
         m_suppressSelectionReports = false;
         event.Skip();
         return;
      }
      m_suppressSelectionReports = true;
      SelectItemAndReport(item);
   }
   m_suppressSelectionReports = false;
   ShowPopupMenu(pos);
}

// The two menus are made at first use and kept, so title, check mark and enabled entries are set
// again at each showing.
void wxFolderTreeImpl::ShowPopupMenu(const wxPoint& pos)
{
   if ( m_current )
   {
      ZFolder *folder = m_current->GetFolder();
      const bool root = folder->GetType() == ZF_ROOT;
      wxMenu *&menu = root ? m_menuRoot : m_menu;
      if ( !menu )
         menu = MakeFolderMenu(root);

      const wxString name = folder->GetName();
      // A folder without a name, as the root can be, is titled "All folders".
      menu->SetTitle(wxString::Format(_("Folder '%s'"),
                                      name.empty() ? wxString(_("All folders")) : name));
      m_sink->UpdateMenu(menu, folder);
      if ( root )
      {
         // Entry 159 exists in the root's menu only, just as 0 and 1, set below, exist only in the
         // other one.
         menu->Check(159, GetNumericOptionValue(zApp ? zApp->GetProfile() : nullptr,
                                                ZOPT_ShowHiddenFolders) != 0);
      }
      else
      {
         const bool canOpen = CanOpenFolder(folder->GetType(), folder->GetFlags());
         menu->Enable(0, canOpen);
         menu->Enable(1, canOpen);
         menu->Enable(2, CanHaveSubfolders(folder->GetType(), folder->GetFlags()));
      }
      PopupMenu(menu, pos);
   }

   // what the right click selected is reported now that the menu is gone
   ZFolder *previous = m_previousFolder;
   // The member is emptied before the sink is called, so the same change is not reported twice.
   // Its reference passes to keepPrevious; the current folder gets one of its own, so both outlive
   // whatever the sink does. m_current is read again here because a menu command may have changed
   // it.
   m_previousFolder = nullptr;
   ZFolder *current = m_current ? m_current->GetFolder() : nullptr;
   SafeIncRef(current);
   ZFolder_obj keepPrevious(previous), keepCurrent(current);
   if ( previous || current )
      m_sink->OnSelectionChange(previous, current);
}

// Returns false both when the option is empty and when the configured name has no item in the
// tree; the selection is then left alone.
bool wxFolderTreeImpl::SelectHomeFolder()
{
   const wxString home = GetOptionValue(zApp ? zApp->GetProfile() : nullptr,
                                        ZOPT_FTreeHome).GetText();
   if ( home.empty() )
      return false;
   const wxTreeItemId item = GetTreeItemFromName(home);
   if ( !item.IsOk() )
      return false;
   SelectItemAndReport(item);
   EnsureVisible(item);
   return true;
}

void wxFolderTreeImpl::GoToHomeFolder()
{
   if ( !SelectHomeFolder() )
      wxLogStatus(GetFrame(this), _("No home folder configured."));
}

// Each refusal is also logged as an error, so a caller that wants to stay silent must test
// beforehand, as OnBeginLabelEdit does for the root.
bool wxFolderTreeImpl::CanRenameFolder(const ZFolder *folder) const
{
   wxCHECK_MSG( folder, false, "no folder to rename" );
   if ( folder->GetType() == ZF_INBOX )
   {
      wxLogError(_("INBOX folder is a special folder used by the mail system and "
                   "can not be renamed."));
      return false;
   }
   if ( folder->GetType() == ZF_ROOT )
   {
      wxLogError(_("The root folder can not be renamed."));
      return false;
   }
   if ( folder->GetFlags() & ZF_FLAG_SYSTEM )
   {
      wxLogError(_("The folder '%s' is used by Zelmarin and cannot be renamed."),
                 folder->GetName());
      return false;
   }
   return true;
}

// The folder found comes with a reference that is released here once the sink has selected it.
bool wxFolderTreeImpl::GoToNextUnreadFolder(bool forward)
{
   ZFolder *folder = m_sink->FindNextUnreadFolder(forward);
   if ( !folder )
   {
      wxLogStatus(GetFrame(this), _("No more folders with unread messages."));
      return false;
   }
   m_sink->SelectFolder(folder);
   folder->DecRef();
   return true;
}

void wxFolderTreeImpl::OnChar(wxKeyEvent& event)
{
   // The ids are those of the popup menu. "No command" has to be -1, since 0 is the Open entry.
   // Enter without Alt leaves it at -1, and the key goes on to the control.
   int id = -1;
   switch ( event.GetKeyCode() )
   {
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER:
         if ( event.AltDown() )
            id = 158;
         break;
      case WXK_DELETE:
      case WXK_NUMPAD_DELETE:
         // Shift only takes it out of the tree; its mailbox stays
         id = event.ShiftDown() ? 134 : 135;
         break;
      case WXK_INSERT:
      case WXK_NUMPAD_INSERT:
         id = 2;
         break;
   }
   if ( id == -1 || !DoProcessMenuCommand(id) )
      event.Skip();
}

void wxFolderTreeImpl::OnTreeKeyDown(wxTreeEvent& event)
{
   const wxKeyEvent& key = event.GetKeyEvent();
   // Returning without Skip() uses the key up; all other keys, with Ctrl or not, reach the
   // control's own handling.
   if ( key.ControlDown() )
   {
      switch ( key.GetKeyCode() )
      {
         case WXK_HOME:
         case WXK_NUMPAD_HOME:
            GoToHomeFolder();
            return;
         case WXK_UP:
         case WXK_NUMPAD_UP:
            GoToNextUnreadFolder(false);
            return;
         case WXK_DOWN:
         case WXK_NUMPAD_DOWN:
            GoToNextUnreadFolder(true);
            return;
      }
   }
   event.Skip();
}

void wxFolderTreeImpl::OnBeginLabelEdit(wxTreeEvent& event)
{
   wxFolderTreeNode *node = GetNode(event.GetItem());
   ZFolder *folder = node ? node->GetFolder() : nullptr;
   // a click on the selected root is no request to rename it: nothing to say
   if ( !folder || folder->GetType() == ZF_ROOT || !CanRenameFolder(folder) )
   {
      event.Veto();
      return;
   }
   // the name alone is edited; the status suffix comes back after the edit
   const wxTreeItemId item = event.GetItem();
   wxString suffix;
   // With the name "Work" and the text "Work (3)", the suffix " (3)" is put aside and the editor
   // starts with "Work". Without this the status would become part of the new name.
   if ( GetItemText(item).StartsWith(node->GetName(), &suffix) )
   {
      m_editedSuffix = suffix;
      SetItemText(item, node->GetName());
   }
   else
   {
      m_editedSuffix.clear();
   }
   // Tells OnIdle that an edit is under way, even when there is no suffix to restore.
   m_editedItem = item;
}

// The control sets the new text only after the end handler has returned, so a suffix added there
// would be overwritten. Waiting until the edit control is gone covers accepted, cancelled and
// vetoed edits alike. Resetting the item makes this happen once for each edit.
void wxFolderTreeImpl::OnIdle(wxIdleEvent& event)
{
   if ( m_editedItem.IsOk() && !GetEditControl() )
   {
      if ( !m_editedSuffix.empty() )
         SetItemText(m_editedItem, GetItemText(m_editedItem) + m_editedSuffix);
      m_editedSuffix.clear();
      m_editedItem = wxTreeItemId();
   }
   event.Skip();
}

void wxFolderTreeImpl::OnEndLabelEdit(wxTreeEvent& event)
{
   const wxString label = event.GetLabel();
   // An empty name counts as a cancelled edit.
   if ( event.IsEditCancelled() || label.empty() )
   {
      event.Veto();
      return;
   }
   wxFolderTreeNode *node = GetNode(event.GetItem());
   ZFolder *folder = node ? node->GetFolder() : nullptr;
   wxCHECK_RET( folder, "how can we edit a label without folder?" );
   // An unchanged name is accepted without asking the sink for a rename.
   if ( label == folder->GetName() )
      return;

   // Keeps the folder alive while the sink renames it, whatever becomes of the node that holds it.
   folder->IncRef();
   ZFolder_obj hold(folder);
   // a failed rename keeps the old text
   if ( !m_sink->OnRename(folder, label, wxString()) )
      event.Veto();
}
