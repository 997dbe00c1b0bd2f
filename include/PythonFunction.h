// Calling one Python function of the user's scripts with an object of the
// program, for the filter language's python() and the like.
#ifndef PYTHONFUNCTION_H
#define PYTHONFUNCTION_H

/// Calls the named function with the object wrapped as className, storing its
/// result as the format says ("i": one int). False, with nothing stored, when
/// the call failed; until the interpreter is wired here every call fails.
bool PythonFunction(const char *func, void *object, const char *className,
                    const char *resultFormat, void *result);

/// What carries the calls out; null: none, every call fails.
typedef bool (*PythonFunctionCaller)(const char *func, void *object,
                                     const char *className,
                                     const char *resultFormat, void *result);
/// Installs the caller, returning the previous one.
PythonFunctionCaller PythonFunction_SetCaller(PythonFunctionCaller caller);

#endif // PYTHONFUNCTION_H
