// The scripting layer installs the caller once its interpreter runs; until then
// (and in tests that script the results) the installed caller answers.
#include "PythonFunction.h"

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
