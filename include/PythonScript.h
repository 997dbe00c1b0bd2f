// Running script files and calling script functions by name.
#ifndef PYTHONSCRIPT_H
#define PYTHONSCRIPT_H

#include "PythonApi.h"

#include <wx/string.h>

/// Runs the script file in the interpreter's main namespace; false, after its
/// traceback and a message naming it, when it failed.
bool PythonRunScript(const wxString& path);

/// Looks up "module.function" (no dot: the function in "Zinit"), importing the
/// module and reloading it when its file changed since it was last seen. On
/// success the caller gets a reference to each and releases them.
bool FindPythonFunction(const char *name, PyObject **module, PyObject **function);

/// Forgets what was seen of module files (the interpreter stopped).
void ForgetPythonModules();

/// The interpreter's answer to PythonFunction (the default caller there).
bool PythonCallFunction(const char *func, void *object, const char *className,
                        const char *resultFormat, void *result);

#endif // PYTHONSCRIPT_H
