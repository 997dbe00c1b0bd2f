// c-client's side of MH folders: the root lookup, and the driver kept from taking
// subfolders for messages (see MHImportCC.h).
#include "mail/cclient/MHImportCC.h"
#include "mail/cclient/CClientCallbacks.h"
#include "mail/cclient/CClientInit.h"

#include "mail/cclient/MailFolderCC.h"

#include <memory>
#include <string>

#include <sys/stat.h>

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

long (*gs_realMhPing)(MAILSTREAM *) = nullptr;
MAILSTREAM *(*gs_realMhOpen)(MAILSTREAM *) = nullptr;

// c-client's MH driver takes every all-digit entry of the folder's directory
// for a message, also a subfolder named so ("2026"): such entries leave the
// stream again as soon as they came, so that a folder never shows as a message
// of its parent.
void DropSubfolderEntries(MAILSTREAM *stream)
{
   if ( !stream || !stream->mailbox || !stream->nmsgs )
      return;
   const char *root = (const char *) mh_parameters(GET_MHPATH, NIL);
   const std::string name = stream->mailbox;
   if ( !root || name.compare(0, 4, "#mh/") != 0 )
      return;
   const std::string dir = std::string(root) + "/" + name.substr(4) + "/";

   // an open that is still going on has no folder object to tell yet
   std::unique_ptr<CCCallbackDisabler> quiet;
   if ( !MailFolderCC::LookupObject(stream) )
      quiet.reset(new CCCallbackDisabler);
   for ( unsigned long msgno = stream->nmsgs; msgno >= 1; msgno-- )
   {
      const unsigned long uid = mail_uid(stream, msgno);
      struct stat st;
      if ( stat((dir + std::to_string(uid)).c_str(), &st) == 0 && S_ISDIR(st.st_mode) )
         mail_expunged(stream, msgno);
   }
}

long GuardedMhPing(MAILSTREAM *stream)
{
   const long ok = gs_realMhPing(stream);
   if ( ok )
      DropSubfolderEntries(stream);
   return ok;
}

MAILSTREAM *GuardedMhOpen(MAILSTREAM *stream)
{
   MAILSTREAM *opened = gs_realMhOpen(stream);
   // without a stream c-client only asks for the driver's prototype
   if ( stream && opened )
      DropSubfolderEntries(opened);
   return opened;
}

} // anonymous namespace

void MHCClient_GuardDriver()
{
   if ( mhdriver.ping != GuardedMhPing )
   {
      gs_realMhPing = mhdriver.ping;
      mhdriver.ping = GuardedMhPing;
   }
   if ( mhdriver.open != GuardedMhOpen )
   {
      gs_realMhOpen = mhdriver.open;
      mhdriver.open = GuardedMhOpen;
   }
}
