// Loading the Python interpreter library at run time.
#ifndef PYTHONDLL_H
#define PYTHONDLL_H

#include <wx/string.h>

/// Loads the library ("PythonDLL", or the newest of libpython3.13 down to 3.8)
/// and fills every slot of zpyApi; false, after reporting, when none loads or
/// one entry point is missing.
bool InitPythonDll();

/// Unloads the library when it is loaded.
void FreePythonDll();

/// Whether the library is loaded and every slot valid.
bool IsPythonDllLoaded();

/// The directory searched for the versioned library names instead of the
/// system's search path (empty: the system's); returns the previous one.
wxString PythonDll_SetSearchDir(const wxString& dir);

#endif // PYTHONDLL_H
