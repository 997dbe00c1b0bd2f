// Rule names in the folders' rule lists, and the rules filing into a folder.
#include "FilterLists.h"

#include "Options.h"
#include "Profile.h"
#include "ZFilter.h"

#include <wx/debug.h>

bool FilterExists(const wxString& name)
{
   return Profile::GetFilterNames().Index(name, true) != wxNOT_FOUND;
}

wxArrayString FindFilterNamesForFolder(const wxString& fullName)
{
   wxArrayString found;
   for ( const wxString& name : Profile::GetFilterNames() )
   {
      ZFilter_obj filter(name);
      if ( !filter )
         continue;
      ZFDialogSettings *settings = filter->GetDesc().GetSettings();
      if ( !settings )
         continue;
      const int action = settings->GetAction();
      if ( (action == OAC_T_CopyTo || action == OAC_T_MoveTo) &&
           settings->GetActionArgument() == fullName )
         found.Add(name);
      settings->DecRef();
   }
   return found;
}

namespace
{

// the folder's own list with the name replaced; false when it wasn't there (a
// list inherited from above is renamed where it is stored)
bool Replaced(ZFolder *folder, const wxString& oldName, const wxString& newName)
{
   Profile *profile = folder->GetProfile();
   const bool own = profile && profile->HasEntry(GetOptionName(ZOPT_Filters));
   SafeDecRef(profile);
   if ( !own )
      return false;

   wxArrayString filters = folder->GetFilters();
   bool changed = false;
   for ( wxString& f : filters )
   {
      if ( f == oldName )
      {
         f = newName;
         changed = true;
      }
   }
   if ( changed )
      folder->SetFilters(filters);
   return changed;
}

} // anonymous namespace

bool RenameAFilterTraversal::OnVisitFolder(const wxString& fullName)
{
   ZFolder *folder = ZFolder::Get(fullName);
   wxCHECK_MSG( folder, false, "RenameAFilterTraversal: NULL folder" );
   Replaced(folder, m_oldName, m_newName);
   folder->DecRef();
   return true;
}

void RenameFilterInFolders(const wxString& oldName, const wxString& newName)
{
   ZFolder *root = ZFolder::Get(wxString());
   wxCHECK_RET( root, "no root folder" );
   // the walk visits the folders below the root, not the root itself
   Replaced(root, oldName, newName);
   RenameAFilterTraversal traversal(*root, oldName, newName);
   traversal.Traverse(true);
   root->DecRef();
}
