#include "gui/foldertree/wxFolderMenu.h"

#include "ZEvent.h"
#include "ZFolder.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/windowid.h>

#include <vector>

namespace
{

/// One configured folder as the menu shows it.
struct FolderNode
{
   wxString name, path;
   std::vector<FolderNode> children;
};

/// The full names of a folder's direct subfolders, in their stored order.
class ChildNames : public ZFolderTraversal
{
public:
   explicit ChildNames(const ZFolder& any) : ZFolderTraversal(any) { }

   bool OnVisitFolder(const wxString& fullName) override
   {
      names.push_back(fullName);
      return true;
   }

   std::vector<wxString> names;
};

// one walk over each folder's children: asking for the n-th subfolder walks
// them again every time, which makes a group of thousands slow
void ReadSubfolders(const ZFolder& root, const wxString& path, std::vector<FolderNode> *out,
                    size_t *entries)
{
   ChildNames children(root);
   children.DoTraverse(path, 0);
   for ( const wxString& full : children.names )
   {
      FolderNode node;
      node.path = full;
      node.name = full.AfterLast('/');
      ReadSubfolders(root, node.path, &node.children, entries);
      // a folder with subfolders is offered first inside its own submenu
      *entries += node.children.empty() ? 1 : 2;
      out->push_back(std::move(node));
   }
}

} // anonymous namespace

/// The built menu and the folder of each id; rebuilt after a change of the tree.
class wxFolderMenuData : public ZEventReceiver
{
public:
   wxFolderMenuData()
   {
      m_regTreeChange = ZEventManager::Register(*this, ZEventId_FolderTreeChange);
   }

   ~wxFolderMenuData() override
   {
      ZEventManager::Deregister(m_regTreeChange);
      Discard();
   }

   bool OnZEvent(ZEventData&) override
   {
      // the menu may be shown right now: thrown away on its next use, and
      // until then its ids still name the folders it shows
      m_stale = true;
      return true;
   }

   wxMenu *GetMenu()
   {
      if ( m_stale )
         Discard();
      if ( !m_menu )
         Build();
      return m_menu;
   }

   bool HasId(int id) const
   {
      return m_menu && m_firstId != wxID_NONE && id >= m_firstId &&
             size_t(id - m_firstId) < m_paths.size();
   }

   ZFolder *GetFolder(int id) const
   {
      return HasId(id) ? ZFolder::Get(m_paths[size_t(id - m_firstId)]) : nullptr;
   }

   bool IsBuilt() const { return m_menu != nullptr; }
   int GetFirstId() const { return m_menu ? m_firstId : wxID_NONE; }

private:
   void Build()
   {
      std::vector<FolderNode> top;
      size_t entries = 0;
      ZFolder *root = ZFolder::Get(wxString());
      if ( root )
      {
         ReadSubfolders(*root, wxString(), &top, &entries);
         root->DecRef();
      }

      m_menu = new wxMenu;
      m_stale = false;
      if ( !entries )
         return;
      // a block of its own, so that no folder entry takes another command's id
      m_firstId = wxIdManager::ReserveId(int(entries));
      if ( m_firstId == wxID_NONE )
      {
         wxLogError(_("Too many folders to show them all in a menu."));
         return;
      }
      m_idCount = int(entries);
      m_paths.reserve(entries);
      AddToMenu(top, nullptr, m_menu);
   }

   int NextId(const wxString& path)
   {
      m_paths.push_back(path);
      return m_firstId + int(m_paths.size()) - 1;
   }

   void AddToMenu(const std::vector<FolderNode>& nodes, const FolderNode *self, wxMenu *menu)
   {
      if ( self && !nodes.empty() )
      {
         menu->Append(NextId(self->path), self->name);
         menu->AppendSeparator();
      }
      for ( const FolderNode& node : nodes )
      {
         if ( node.children.empty() )
         {
            menu->Append(NextId(node.path), node.name);
            continue;
         }
         wxMenu *sub = new wxMenu;
         AddToMenu(node.children, &node, sub);
         menu->Append(NextId(node.path), node.name, sub);
      }
   }

   void Discard()
   {
      delete m_menu;
      m_menu = nullptr;
      m_paths.clear();
      if ( m_firstId != wxID_NONE )
         wxIdManager::UnreserveId(m_firstId, m_idCount);
      m_firstId = wxID_NONE;
      m_idCount = 0;
   }

   ZEventManager::Handle m_regTreeChange = nullptr;
   wxMenu *m_menu = nullptr;
   std::vector<wxString> m_paths;
   int m_firstId = wxID_NONE;
   int m_idCount = 0;
   bool m_stale = false;
};

wxFolderMenu::wxFolderMenu() = default;

wxFolderMenu::~wxFolderMenu() = default;

wxMenu *wxFolderMenu::GetMenu()
{
   if ( !m_data )
      m_data.reset(new wxFolderMenuData);
   return m_data->GetMenu();
}

ZFolder *wxFolderMenu::GetFolder(int id) const
{
   wxCHECK_MSG( m_data && m_data->IsBuilt(), nullptr,
                "must call wxFolderMenu::GetMenu() first" );
   return m_data->GetFolder(id);
}

bool wxFolderMenu::HasId(int id) const
{
   return m_data && m_data->HasId(id);
}

int wxFolderMenu::GetFirstId() const
{
   return m_data ? m_data->GetFirstId() : wxID_NONE;
}
