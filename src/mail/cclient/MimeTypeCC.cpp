// Access to c-client's table of body type names.
#include "mail/cclient/MimeTypeCC.h"

// a system header first: c-client defines old feature macros glibc warns about
#include <cstdlib>

#include <c-client/c-client.h>

const char *CClientBodyTypeName(int n)
{
   if ( n < 0 || n > TYPEMAX )
      return nullptr;

   return body_types[n];
}

int CClientBodyTypeCount()
{
   return TYPEMAX + 1;
}
