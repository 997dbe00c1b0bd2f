// c-client's side of the MH root lookup (see MHImportCC.h).
#include "mail/cclient/MHImportCC.h"
#include "mail/cclient/CClientCallbacks.h"
#include "mail/cclient/CClientInit.h"

#include <string>

// after the toolkit: c-client's macros (T, NIL, ERROR...) clash with its headers
#include <c-client/c-client.h>

// exported by c-client's MH driver but declared in none of its headers
extern "C"
{
int mh_isvalid(char *name, char *tmp, long synonym);
void *mh_parameters(long function, void *value);
}

void MHCClient_SetPath(const wxString& path)
{
   // the MH driver is ours whether or not a c-client folder was ever opened
   CClientInit();

   // the driver keeps its own copy
   std::string bytes = CClient_MailboxNameBytes(path, false);
   mail_parameters(NIL, SET_MHPATH, &bytes[0]);
}

wxString MHCClient_GetPath()
{
   // mail_parameters asks only the first driver for a value
   const char *path = (const char *) mh_parameters(GET_MHPATH, NIL);
   return path ? CClient_MailboxFromBytes(path, false) : wxString();
}

bool MHCClient_InboxIsValid()
{
   char name[] = "#MHINBOX";
   char tmp[MAILTMPLEN];
   return mh_isvalid(name, tmp, T) != 0;
}

namespace
{

void CollectListed(struct mail_stream *, int, const char *name, long, void *data)
{
   if ( name )
      static_cast<std::vector<wxString> *>(data)->push_back(CClient_MailboxFromBytes(name, false));
}

} // anonymous namespace

bool MHCClient_ListAll(std::vector<wxString> *names)
{
   CClientInit();

   MMListRedirector redirect(CollectListed, names);
   char pattern[] = "#mh/*";
   mail_list(NIL, NIL, pattern);
   return true;
}
