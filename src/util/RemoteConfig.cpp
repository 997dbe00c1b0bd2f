// Settings shared by several installations through one message in a mailbox.
#include "Upgrade.h"

bool RetrieveRemoteConfigSettings(bool /* ask */)
{
   // nothing is synchronised through a configuration mailbox yet
   return true;
}

bool SaveRemoteConfigSettings(bool /* ask */)
{
   // nothing is synchronised through a configuration mailbox yet
   return true;
}
