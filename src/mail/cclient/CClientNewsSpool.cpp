// The mail library's news spool directory for the code outside the backend.
#include "ConfigSetup.h"

#include "MailFolder.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"

#include "mail/cclient/CClientCallbacks.h"
#include "mail/cclient/CClientInit.h"
#include "mail/cclient/MailFolderCC.h"

#include <string>

#include <c-client/c-client.h>

namespace
{

// what the first InitializeNewsSpool() found
wxString gs_newsSpool;

} // anonymous namespace

wxString GetNewsSpoolDirectory()
{
   return MailFolderCC::GetNewsSpool();
}

wxString MailFolder::InitializeNewsSpool()
{
   if ( !gs_newsSpool.empty() )
      return gs_newsSpool;

   // the set-up runs again only for what it did not do yet: the stream cleaner
   // and the event reflector of open folders stay
   CClientInit();

   // c-client always names its compiled-in directory, whether or not there is
   // one: a directory the user configured is handed to it instead
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   const wxString configured = profile ? GetOptionValue(profile, ZOPT_NewsSpool).GetText()
                                       : wxString(GetOptionDefault(ZOPT_NewsSpool));
   if ( !configured.empty() )
   {
      // c-client copies the text
      const std::string bytes(configured.fn_str());
      mail_parameters(NIL, SET_NEWSSPOOL, (void *)bytes.c_str());
   }

   gs_newsSpool = CClient_FromBytes((const char *)mail_parameters(NIL, GET_NEWSSPOOL, NIL));
   return gs_newsSpool;
}
