// Loading and starting the embedded Python interpreter.
#ifndef INITPYTHON_H
#define INITPYTHON_H

/// Loads and initialises the interpreter and the wrapper modules; false on failure.
bool InitPython();

/// Whether the interpreter is up, so that scripts can run.
bool IsPythonInitialized();

/// Makes IsPythonInitialized() answer as given without an interpreter (tests).
void SetPythonInitializedForTesting(bool initialized);

/// Finalises the interpreter when it was initialised and unloads it.
void FreePythonDll();

#endif // INITPYTHON_H
