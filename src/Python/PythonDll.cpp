// The interpreter library is looked for only when scripting is switched on,
// so the program runs on a machine without Python, and one build serves
// every Python 3 from 3.8 on.
#include "PythonDll.h"

#include "PythonApi.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"

#include <wx/dynlib.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <memory>

#include <dlfcn.h>

PyApiSlots zpyApi;

namespace
{

std::unique_ptr<wxDynamicLibrary> gs_dllPython;
wxString gs_searchDir;

struct EntryPoint
{
   const char *name;
   void **slot;
};

#define ZPY_ROW_FN(ret, name, params) { #name, reinterpret_cast<void **>(&zpyApi.name) },
#define ZPY_ROW_DATA(name) { #name, reinterpret_cast<void **>(&zpyApi.name) },

const EntryPoint gs_entryPoints[] =
{
   ZPY_ENTRY_POINTS(ZPY_ROW_FN, ZPY_ROW_DATA, ZPY_ROW_DATA)
   { nullptr, nullptr }
};

#undef ZPY_ROW_FN
#undef ZPY_ROW_DATA

// newest first: the first that loads is used
const int gs_minorVersions[] = { 13, 12, 11, 10, 9, 8 };

// RTLD_GLOBAL: the interpreter's own extension modules find its symbols
const int gs_loadFlags = wxDL_NOW | wxDL_GLOBAL;

bool ResolveAll(wxDynamicLibrary& dll)
{
   for ( const EntryPoint *e = gs_entryPoints; e->slot; e++ )
   {
      void *address = dll.GetSymbol(e->name);
      if ( !address )
         return false;
      *e->slot = address;
   }
   return true;
}

void ClearSlots()
{
   for ( const EntryPoint *e = gs_entryPoints; e->slot; e++ )
      *e->slot = nullptr;
}

} // anonymous namespace

wxString PythonDll_SetSearchDir(const wxString& dir)
{
   wxString old = gs_searchDir;
   gs_searchDir = dir;
   return old;
}

bool IsPythonDllLoaded()
{
   return gs_dllPython != nullptr;
}

bool InitPythonDll()
{
   wxCHECK_MSG( !gs_dllPython, true, "Python DLL already loaded" );

   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   const wxString configured = GetOptionValue(profile, ZOPT_PythonDLL).GetText();

   std::unique_ptr<wxDynamicLibrary> dll(new wxDynamicLibrary);
   if ( !configured.empty() )
   {
      if ( !dll->Load(configured, gs_loadFlags) )
      {
         wxLogError(_("Python DLL \"%s\" couldn't be loaded."), configured);
         return false;
      }
   }
   else
   {
      wxLogNull noLog;   // the failed attempts are not news
      for ( int minor : gs_minorVersions )
      {
         wxString name = wxString::Format("libpython3.%d.so.1.0", minor);
         if ( !gs_searchDir.empty() )
            name = gs_searchDir + "/" + name;
         if ( dll->Load(name, gs_loadFlags | wxDL_VERBATIM) )
            break;
      }
   }

   if ( !dll->IsLoaded() )
   {
      wxLogError(_("No suitable Python DLL could be found."));
      return false;
   }

   // the search stops at the first library that loads, complete or not
   if ( !ResolveAll(*dll) )
   {
      ClearSlots();
      dll->Unload();
      return false;
   }

   // the image stays mapped after an unload: extension modules the scripts
   // imported keep their bindings into it, and the interpreter is started
   // again in the same image, the one way it supports restarting
   Dl_info info;
   if ( dladdr(reinterpret_cast<void *>(zpyApi.Py_Initialize), &info) && info.dli_fname )
      dlopen(info.dli_fname, RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD | RTLD_NODELETE);

   gs_dllPython = std::move(dll);
   return true;
}

void FreePythonDll()
{
   if ( !gs_dllPython )
      return;
   gs_dllPython->Unload();
   gs_dllPython.reset();
   ClearSlots();
}
