// Dragging in the folder tree: folders moved or put in another order, and
// messages dropped on a folder.
#include "gui/foldertree/wxFolderTree.h"

#include "MailFolder.h"
#include "ZFolder.h"
#include "gui/folderview/MessagesDnD.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <vector>

namespace
{

// the folder of the item under the point
class TreeMessagesDropWhere : public ZMessagesDropWhere
{
public:
   explicit TreeMessagesDropWhere(wxFolderTreeImpl *tree) : m_tree(tree) { }

   ZFolder *GetFolder(wxCoord x, wxCoord y) const override
   {
      int flags = 0;
      const wxTreeItemId item = m_tree->HitTest(wxPoint(x, y), flags);
      // anywhere on an item's row counts; off the rows there is no folder
      if ( !item.IsOk() )
         return nullptr;
      ZFolder *folder = m_tree->GetFolderFromTreeItem(item);
      SafeIncRef(folder);
      return folder;
   }

private:
   wxFolderTreeImpl *m_tree;
};

// says in the status bar where the dragged messages would go
class TreeDropTarget : public ZMessagesDropTarget
{
public:
   explicit TreeDropTarget(wxFolderTreeImpl *tree)
      : ZMessagesDropTarget(new TreeMessagesDropWhere(tree), tree)
   {
   }

   ~TreeDropTarget() override { Forget(); }

   wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override
   {
      ZFolder *folder = GetWhere()->GetFolder(x, y);
      if ( folder != m_candidate || !m_shown )
      {
         Forget();
         m_candidate = folder;
         m_shown = true;
         if ( !folder || folder->GetType() == ZF_ROOT )
            ShowStatus(_("You cannot drop messages here."));
         else
            ShowStatus(_("Drop messages to the folder '") + folder->GetName() + "'");
      }
      else if ( folder )
      {
         folder->DecRef();
      }
      return def;
   }

   void OnLeave() override
   {
      Forget();
      ZMessagesDropTarget::OnLeave();
   }

   bool OnDrop(wxCoord x, wxCoord y) override
   {
      Forget();
      return ZMessagesDropTarget::OnDrop(x, y);
   }

private:
   void Forget()
   {
      if ( m_candidate )
         m_candidate->DecRef();
      m_candidate = nullptr;
      m_shown = false;
   }

   ZFolder *m_candidate = nullptr;
   bool m_shown = false;
};

int IndexOf(wxFolderTreeImpl *tree, const wxTreeItemId& item)
{
   ZFolder *folder = tree->GetFolderFromTreeItem(item);
   return folder ? folder->GetTreeIndex() : -1;
}

void SetIndex(wxFolderTreeImpl *tree, const wxTreeItemId& item, int index)
{
   if ( ZFolder *folder = tree->GetFolderFromTreeItem(item) )
      folder->SetTreeIndex(index);
}

} // anonymous namespace

void wxFolderTreeImpl::InstallDropTarget()
{
   new TreeDropTarget(this);
}

void wxFolderTreeImpl::OnTreeBeginDrag(wxTreeEvent& event)
{
   ZFolder *folder = GetFolderFromTreeItem(event.GetItem());
   if ( !folder )
      return;
   if ( folder->GetType() == ZF_ROOT || (folder->GetFlags() & ZF_FLAG_SYSTEM) )
   {
      wxLogStatus(GetFrame(this), _("The folder \"%s\" cannot be moved."),
                  folder->GetFullName());
      return;
   }
   m_draggedItem = event.GetItem();
   event.Allow();
}

void wxFolderTreeImpl::OnTreeEndDrag(wxTreeEvent& event)
{
   wxCHECK_RET( m_draggedItem.IsOk(), "end drag without begin drag?" );
   const wxTreeItemId dragged = m_draggedItem;
   m_draggedItem = wxTreeItemId();

   const wxTreeItemId target = event.GetItem();
   if ( !target.IsOk() || target == dragged )
      return;
   ZFolder *folder = GetFolderFromTreeItem(dragged),
           *dest = GetFolderFromTreeItem(target);
   if ( !folder || !dest )
      return;

   if ( GetItemParent(dragged) == GetItemParent(target) )
   {
      // before the target: after the sibling before it that is not the
      // dragged folder itself
      wxTreeItemId prev = GetPrevSibling(target);
      if ( prev == dragged )
         prev = GetPrevSibling(prev);
      const wxTreeItemId parent = GetItemParent(target);
      ReorderItem(dragged, prev, target);
      ReopenBranch(parent);
      return;
   }

   folder->IncRef();
   dest->IncRef();
   ZFolder_obj holdFolder(folder), holdDest(dest);
   // an open folder is closed before its configuration moves, as the menu's
   // move does
   MailFolder::CloseFolder(folder, false);
   // the object we hold may still answer with its old name afterwards
   const wxString newName = dest->GetFullName().empty()
                               ? folder->GetName()
                               : dest->GetFullName() + "/" + folder->GetName();
   if ( folder->Move(dest) )
   {
      wxLogStatus(GetFrame(this), _("Successfully moved the folder \"%s\" to \"%s\"."),
                  newName, dest->GetFullName());
   }
   else
   {
      wxLogError(_("Failed to move the folder \"%s\" to \"%s\"."),
                 folder->GetFullName(), dest->GetFullName());
   }
}

void wxFolderTreeImpl::ReorderItem(const wxTreeItemId& dragged, const wxTreeItemId& prev,
                                   const wxTreeItemId& next)
{
   wxCHECK_RET( dragged.IsOk() && next.IsOk(), "nothing to reorder" );

   // the siblings in their shown order, the dragged one left out
   std::vector<wxTreeItemId> siblings;
   wxTreeItemIdValue cookie;
   for ( wxTreeItemId child = GetFirstChild(GetItemParent(next), cookie); child.IsOk();
         child = GetNextChild(GetItemParent(next), cookie) )
   {
      if ( child != dragged )
         siblings.push_back(child);
   }

   const int n = IndexOf(this, next);
   if ( n == -1 )
   {
      if ( !prev.IsOk() )
      {
         SetIndex(this, dragged, 0);
         return;
      }
      if ( IndexOf(this, prev) == -1 )
      {
         // number the siblings up to the previous one
         int last = 0;
         for ( const wxTreeItemId& item : siblings )
         {
            int index = IndexOf(this, item);
            if ( index == -1 )
            {
               index = last + 1;
               SetIndex(this, item, index);
            }
            last = index;
            if ( item == prev )
               break;
         }
      }
      SetIndex(this, dragged, IndexOf(this, prev) + 1);
      return;
   }

   int candidate;
   if ( prev.IsOk() )
   {
      const int p = IndexOf(this, prev);
      candidate = p == -1 ? 0 : p + 1;
   }
   else
   {
      candidate = n - 1;
   }
   if ( candidate < 0 || candidate >= n )
   {
      // make room: the next folder and those after it move one up
      for ( auto it = siblings.rbegin(); it != siblings.rend(); ++it )
      {
         const int index = IndexOf(this, *it);
         if ( index != -1 )
            SetIndex(this, *it, index + 1);
         if ( *it == next )
            break;
      }
      candidate = n;
   }
   SetIndex(this, dragged, candidate);
}
