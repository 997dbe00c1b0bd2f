// Loading and starting the embedded Python interpreter.
#ifndef INITPYTHON_H
#define INITPYTHON_H

/// Loads and initialises the interpreter and the wrapper modules; false on failure.
bool InitPython();

/// Finalises the interpreter when it was initialised and unloads it.
void FreePythonDll();

#endif // INITPYTHON_H
