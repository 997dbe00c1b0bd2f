// The user's script hooks: a hook that is not set, or fails, gives its default.
#include "PythonHook.h"

#include "InitPython.h"
#include "PythonDll.h"
#include "PythonFunction.h"
#include "Profile.h"
#include "ZAppBase.h"

int PythonCallHook(const wxString& hookName, int def, void *object,
                   const char *className, Profile *profile)
{
   if ( !IsPythonInitialized() || !IsPythonDllLoaded() || !IsPythonThread() )
      return def;

   if ( !profile )
      profile = zApp ? zApp->GetProfile() : nullptr;
   if ( !profile )
      return def;
   const wxString function = profile->readEntry(hookName, wxString());
   if ( function.empty() )
      return def;

   int result = 0;
   if ( !PythonFunction(function.utf8_str(), object, className, "i", &result) )
      return def;
   return result;
}
