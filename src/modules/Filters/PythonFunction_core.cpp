// The scripting layer installs the caller once its interpreter runs; until then
// (and in tests that script the results) the installed caller answers.
#include "PythonFunction.h"

#include <wx/arrstr.h>
#include <wx/log.h>
#include <wx/string.h>

namespace
{

PythonFunctionCaller gs_caller = nullptr;

} // anonymous namespace

PythonFunctionCaller PythonFunction_SetCaller(PythonFunctionCaller caller)
{
   PythonFunctionCaller old = gs_caller;
   gs_caller = caller;
   return old;
}

bool PythonFunction(const char *func, void *object, const char *className,
                    const char *resultFormat, void *result)
{
   if ( !gs_caller || !func || !resultFormat || !result )
      return false;
   return gs_caller(func, object, className, resultFormat, result);
}

// No interpreter yet: every call fails the way a missing function does.
bool PythonStringFunction(const wxString& func, const wxArrayString& arguments,
                          wxString * /* value */)
{
   if ( arguments.size() > 3 )
   {
      wxLogError("Too many arguments to Python function \"%s\".", func);
      return false;
   }
   wxLogError("Calling Python function \"%s\" failed.", func);
   return false;
}
