#include "mail/cclient/CClientEnv.h"

#include <cstdlib>

// after the standard headers: c-client asks for an outdated feature macro
#include <c-client/c-client.h>

// c-client calls a user without the internal message one who "has no life"
void CClient_SetCreateInternalMessage(bool create)
{
   env_parameters(SET_USERHASNOLIFE, create ? NIL : VOIDT);
}

bool CClient_GetCreateInternalMessage()
{
   return env_parameters(GET_USERHASNOLIFE, NIL) == NIL;
}
