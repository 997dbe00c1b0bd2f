// The message list's context menu with its "Qu&ick move" submenu.
#include "gui/folderview/wxFolderListCtrl.h"

#include "ZUI.h"
#include "gui/frame/MenuDefs.h"
#include "gui/foldertree/wxFolderMenu.h"

#include <wx/intl.h>
#include <wx/menu.h>

namespace
{

// the menu table rows of the popup, 209 marking a separator
const int gs_popupRows[] =
{
   201, 209, 179, 209, 185, 186, 189, 190, 193, 194, 195, 209, 200, 181, 202,
   203, 204, 205, 207, 209, 216, 217, 209, 220, 221, 209, 233
};

const int ID_QUICK_MOVE = 439;

} // anonymous namespace

void wxFolderListCtrl::OnContextMenu(wxContextMenuEvent& event)
{
   // The flag is set while the popup is open, so a second request arriving meanwhile does not open
   // the menu again inside itself.
   if ( !m_view->HasFolder() || m_inPopup )
   {
      event.Skip();
      return;
   }
   wxPoint pos = event.GetPosition();
   // A request from the keyboard carries no position; the menu then opens at the list's top left
   // corner.
   pos = pos == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(pos);
   ShowContextMenu(pos);
}

void wxFolderListCtrl::ShowContextMenu(const wxPoint& pos)
{
   // Built once and kept. The leading separator stays in place, and the submenu is inserted above
   // it for each popup.
   if ( !m_popupMenu )
   {
      m_popupMenu.reset(new wxMenu);
      m_popupMenu->AppendSeparator();
      for ( int row : gs_popupRows )
      {
         if ( row == 209 )
         {
            m_popupMenu->AppendSeparator();
            continue;
         }
         int position = row;
         AppendToMenu(m_popupMenu.get(), position);
      }
   }
   if ( !m_folderMenu )
      m_folderMenu.reset(new wxFolderMenu);

   wxMenuItem *quickMove;
   {
      ZBusyCursor busy;
      quickMove = m_popupMenu->Insert(0, ID_QUICK_MOVE, _("Qu&ick move"),
                                      m_folderMenu->GetMenu());
   }

   m_inPopup = true;
   const int id = GetPopupMenuSelectionFromUser(*m_popupMenu, pos);
   m_inPopup = false;

   // the folder menu stays the folder menu's own
   m_popupMenu->Remove(quickMove);
   // A menu item deletes its submenu when it is destroyed, so it has to let go of the folder menu
   // first.
   quickMove->SetSubMenu(nullptr);
   delete quickMove;

   if ( id != wxID_NONE )
   {
      // The popup call only returns the chosen id and sends no event, so the command is passed on
      // here, after the menu has been restored.
      wxCommandEvent command(wxEVT_MENU, id);
      command.SetEventObject(this);
      m_view->OnCommandEvent(command);
   }
}
