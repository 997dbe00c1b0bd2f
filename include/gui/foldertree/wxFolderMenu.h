// Every configured folder as an entry of a cascading menu, so that one menu
// choice picks a folder: the folder view's "Qu&ick move".
#ifndef GUI_WXFOLDERMENU_H
#define GUI_WXFOLDERMENU_H

#include <memory>

class wxMenu;
class ZFolder;
class wxFolderMenuData;

class wxFolderMenu
{
public:
   wxFolderMenu();
   ~wxFolderMenu();

   /// The menu, built when needed; it stays owned here, and a caller that
   /// inserts it into a menu of its own detaches it before that one goes.
   wxMenu *GetMenu();
   /// The folder of an entry with a new reference; none for an id that is not
   /// one of the current menu's.
   ZFolder *GetFolder(int id) const;
   /// The id is one of the block the current menu took.
   bool HasId(int id) const;
   /// The first id of the block, wxID_NONE without a menu.
   int GetFirstId() const;

private:
   std::unique_ptr<wxFolderMenuData> m_data;
};

#endif // GUI_WXFOLDERMENU_H
