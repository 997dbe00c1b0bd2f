// The user's script hooks. The interpreter is never started yet (InitPython
// only reports that it is missing), so every hook gives its default result.
#include "PythonHook.h"

#include "Profile.h"
#include "ZAppBase.h"

#include <wx/log.h>

namespace
{

bool IsInterpreterRunning()
{
   return false;
}

} // anonymous namespace

int PythonCallHook(const wxString& hookName, int def, void * /* object */,
                   const char *className, Profile *profile)
{
   if ( !IsInterpreterRunning() )
      return def;

   if ( !profile )
      profile = zApp ? zApp->GetProfile() : nullptr;
   const wxString function = profile ? profile->readEntry(hookName, wxString()) : wxString();
   if ( function.empty() )
      return def;

   wxLogDebug("Script hook '%s' (%s for a %s) cannot be called yet.", hookName, function,
              className ? className : "");
   return def;
}
