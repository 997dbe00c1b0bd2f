// Calling the user's script hooks.
#ifndef PYTHONHOOK_H
#define PYTHONHOOK_H

#include <wx/string.h>

class Profile;

/// Calls the Python function named by the option hookName of the profile (the
/// application's when null) with the object wrapped as className; returns its
/// integer result, or def when the interpreter is not running, no function is
/// named or the call fails.
int PythonCallHook(const wxString& hookName, int def, void *object,
                   const char *className, Profile *profile = nullptr);

#endif // PYTHONHOOK_H
