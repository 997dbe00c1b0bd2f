// Recorders for the option pages' subdialogs still to come, and the folder
// properties by name.
#include "gui/options/OptionsSubdialogs.h"

#include "ZFolder.h"

#include "gui/foldertree/FolderDialogs.h"
#include "gui/Standins.h"

namespace
{

bool Record(const char *name)
{
   StandinCalls().push_back(name);
   return OptionsStandinAnswer();
}

} // anonymous namespace

bool& OptionsStandinAnswer()
{
   static bool s_answer = false;
   return s_answer;
}

bool ConfigureTemplates(Profile *, wxWindow *) { return Record("ConfigureTemplates"); }

void ShowFolderPropertiesDialog(wxWindow *parent, const wxString& folderName)
{
   ZFolder *folder = ZFolder::Get(folderName);
   if ( !folder )
      return;
   ShowFolderPropertiesDialog(folder, parent);
   folder->DecRef();
}
