// No interpreter is loaded yet: a start with scripting switched on fails and the
// user is offered to switch it off.
#include "InitPython.h"

#include <wx/log.h>

bool InitPython()
{
   wxLogDebug("The Python interpreter is not available.");
   return false;
}

void FreePythonDll()
{
}
