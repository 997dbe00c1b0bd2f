#include "gui/FolderViewDialogs.h"

#include "gui/Standins.h"

bool ConfigureSortOrder(Profile *, wxWindow *)
{
   StandinCalls().push_back("ConfigureSortOrder");
   return false;
}

bool ConfigureThreading(Profile *, wxWindow *)
{
   StandinCalls().push_back("ConfigureThreading");
   return false;
}

bool ShowFolderViewColumnDialog(const wxString&, wxArrayString *, wxArrayInt *, wxArrayInt *,
                                bool *, wxWindow *)
{
   StandinCalls().push_back("ShowFolderViewColumnDialog");
   return false;
}

long AddAllSubfoldersToTree(ZFolder *, MailFolder *)
{
   StandinCalls().push_back("AddAllSubfoldersToTree");
   return 0;
}
