// The folder tree's keys and its renaming in place.
#include "gui/wxFolderTree.h"

#include "ZFolder.h"
#include "gui/ZDialogs.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>

// OnChar() handles keys that stand for menu commands, OnTreeKeyDown() the moves with Ctrl and an
// arrow. Both skip what they don't use, so the tree's own navigation keeps working.
void wxFolderTreeImpl::BindInteraction()
{
   Bind(wxEVT_CHAR, &wxFolderTreeImpl::OnChar, this);
   Bind(wxEVT_TREE_KEY_DOWN, &wxFolderTreeImpl::OnTreeKeyDown, this);
   Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &wxFolderTreeImpl::OnBeginLabelEdit, this);
   Bind(wxEVT_TREE_END_LABEL_EDIT, &wxFolderTreeImpl::OnEndLabelEdit, this);
}

// Logs the reason for a refusal itself, so OnBeginLabelEdit() only has to veto. The tests go by
// type and flags, not by name.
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

bool wxFolderTreeImpl::GoToNextUnreadFolder(bool forward)
{
   ZFolder *folder = m_sink->FindNextUnreadFolder(forward);
   if ( !folder )
   {
      wxLogStatus(GetFrame(this), _("No more folders with unread messages."));
      return false;
   }
   m_sink->SelectFolder(folder);
   // FindNextUnreadFolder() hands over a reference. It is released only after SelectFolder() has
   // finished with the folder.
   folder->DecRef();
   return true;
}

void wxFolderTreeImpl::OnChar(wxKeyEvent& event)
{
   int id = -1;
   switch ( event.GetKeyCode() )
   {
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER:
         // Plain Enter leaves id at -1 and so goes on to the tree; only Alt+Enter becomes a
         // command.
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
   // A key whose command was not processed is skipped too, so it isn't swallowed without effect.
   if ( id == -1 || !DoProcessMenuCommand(id) )
      event.Skip();
}

void wxFolderTreeImpl::OnTreeKeyDown(wxTreeEvent& event)
{
   const wxKeyEvent& key = event.GetKeyEvent();
   // Returning without Skip() keeps the tree from also moving its selection by one line. This
   // holds even when no unread folder is found.
   if ( key.ControlDown() )
   {
      switch ( key.GetKeyCode() )
      {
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
   if ( !folder || !CanRenameFolder(folder) )
      event.Veto();
}

void wxFolderTreeImpl::OnEndLabelEdit(wxTreeEvent& event)
{
   const wxString label = event.GetLabel();
   // An empty name counts as a cancelled edit, and the veto keeps the old text on screen.
   if ( event.IsEditCancelled() || label.empty() )
   {
      event.Veto();
      return;
   }
   wxFolderTreeNode *node = GetNode(event.GetItem());
   ZFolder *folder = node ? node->GetFolder() : nullptr;
   wxCHECK_RET( folder, "how can we edit a label without folder?" );
   // Unchanged text needs neither a rename nor a veto.
   if ( label == folder->GetName() )
      return;

   // The extra reference keeps the folder alive during OnRename(), even if the tree drops the node
   // that led to it.
   folder->IncRef();
   ZFolder_obj hold(folder);
   // a failed rename keeps the old text
   if ( !m_sink->OnRename(folder, label, wxString()) )
      event.Veto();
}
