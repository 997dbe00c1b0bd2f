// The mail library's news spool directory for the code outside the backend.
#include "ConfigSetup.h"

#include "mail/cclient/MailFolderCC.h"

wxString GetNewsSpoolDirectory()
{
   return MailFolderCC::GetNewsSpool();
}
