/*
 * Records each call by name and adds nothing, returning 0.
 */
#include "gui/FolderViewDialogs.h"

#include "gui/Standins.h"

long AddAllSubfoldersToTree(ZFolder *, MailFolder *)
{
   StandinCalls().push_back("AddAllSubfoldersToTree");
   return 0;
}
