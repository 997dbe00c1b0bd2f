// Calling one Python function of the user's scripts with an object of the
// program, for the filter language's python() and the like.
#ifndef PYTHONFUNCTION_H
#define PYTHONFUNCTION_H

/// Calls the named function with the object wrapped as className, storing its
/// result as the format says ("i": one int). False, after the failure was
/// reported, when the call failed.
bool PythonFunction(const char *func, void *object, const char *className,
                    const char *resultFormat, void *result);

/// What carries the calls out (the interpreter by default); null: none, every
/// call fails.
typedef bool (*PythonFunctionCaller)(const char *func, void *object,
                                     const char *className,
                                     const char *resultFormat, void *result);
/// Installs the caller, returning the previous one.
PythonFunctionCaller PythonFunction_SetCaller(PythonFunctionCaller caller);

class wxString;
class wxArrayString;

/// Calls the named function with up to three text arguments, in order, and
/// stores its result converted to text in value (when given). False, after an
/// error is logged, when there are more than three arguments or the call failed
/// (also when no value is wanted).
bool PythonStringFunction(const wxString& func, const wxArrayString& arguments,
                          wxString *value);

#endif // PYTHONFUNCTION_H
