// Starting and stopping the embedded Python interpreter.
#ifndef INITPYTHON_H
#define INITPYTHON_H

#include <wx/string.h>

/// With "UsePython" set: loads the library, starts the interpreter, puts the
/// script directories first on its search path, creates the wrapper modules
/// and runs the start-up module's Init. True when scripting is off or all of
/// it went well; false (reported) otherwise. The interpreter keeps running
/// after a failure of the start-up module.
bool InitPython();

/// Finalises the interpreter when it runs, then unloads the library.
void FreePython();

/// Whether the interpreter is up, so that scripts can run.
bool IsPythonInitialized();

/// Makes IsPythonInitialized() answer as given without an interpreter (tests).
void SetPythonInitializedForTesting(bool initialized);

/// True when no Python error is pending; otherwise reports its traceback and
/// answers false.
bool CheckPyError();

/// Takes the pending Python error and returns its traceback text; empty when
/// none was pending.
wxString GetPythonErrorText();

/// Puts the directories of "PythonPath" (composed and stored when empty) at
/// the front of sys.path; part of InitPython.
void SetPythonPath();

/// False, after an assertion, on any thread but the GUI thread: only that
/// thread ever enters the interpreter.
bool IsPythonThread();

#endif // INITPYTHON_H
