#include "gui/folderview/MessagesDropWhere.h"

#include "gui/folderview/wxFolderView.h"
#include "ZFolder.h"

ZFolder *FolderViewMessagesDropWhere::GetFolder(wxCoord, wxCoord) const
{
   // a view that shows nothing is no place to drop to: an empty name would
   // be the tree's root
   if ( !m_view || m_view->GetFullName().empty() )
      return nullptr;
   return ZFolder::Get(m_view->GetFullName());
}

void FolderViewMessagesDropWhere::Refresh()
{
   if ( m_view && m_view->HasFolder() )
      m_view->Update();
}
