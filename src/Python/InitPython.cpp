// No interpreter is loaded yet: a start with scripting switched on fails and the
// user is offered to switch it off.
#include "InitPython.h"

#include <wx/log.h>

namespace
{

bool gs_pythonInitialized = false;

} // anonymous namespace

bool IsPythonInitialized()
{
   return gs_pythonInitialized;
}

void SetPythonInitializedForTesting(bool initialized)
{
   gs_pythonInitialized = initialized;
}

bool InitPython()
{
   wxLogDebug("The Python interpreter is not available.");
   return false;
}

void FreePythonDll()
{
}
