#include "gui/wxFolderView.h"

#include "ZFolder.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

bool OpenFolderViewFrame(ZFolder *folder, wxWindow * /* parent */, bool /* readOnly */)
{
   wxCHECK_MSG( folder, false, "OpenFolderViewFrame(): NULL folder" );

   // there is no folder view frame yet
   wxLogDebug("No folder view to show '%s' in.", folder->GetFullName());
   return false;
}
