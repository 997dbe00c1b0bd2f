// The folder properties by name, for the option pages.
#include "gui/options/OptionsSubdialogs.h"

#include "ZFolder.h"

#include "gui/foldertree/FolderDialogs.h"

void ShowFolderPropertiesDialog(wxWindow *parent, const wxString& folderName)
{
   ZFolder *folder = ZFolder::Get(folderName);
   if ( !folder )
      return;
   ShowFolderPropertiesDialog(folder, parent);
   folder->DecRef();
}
