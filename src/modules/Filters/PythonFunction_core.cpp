// The interpreter answers unless a test installs a caller that scripts the
// results.
#include "PythonFunction.h"

#include "PythonScript.h"

namespace
{

PythonFunctionCaller gs_caller = &PythonCallFunction;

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
