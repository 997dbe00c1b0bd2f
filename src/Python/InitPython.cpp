// Starting the interpreter with the user's script directories and start-up
// module, stopping it, and the traceback text of a pending error.
#include "InitPython.h"

#include "PythonApi.h"
#include "PythonDll.h"
#include "PythonModules.h"
#include "PythonRuntime.h"
#include "PythonScript.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/tokenzr.h>

#define TRACE_PYTHON "Python"

namespace
{

bool gs_pythonInitialized = false;

Profile *AppProfile()
{
   return zApp ? zApp->GetProfile() : nullptr;
}

// the steps of the traceback text, each with the text given when it fails
wxString TracebackText(PyObject *type, PyObject *value, PyObject *traceback)
{
   wxString text;
   PyObject *io = nullptr, *tb = nullptr, *cls = nullptr, *buffer = nullptr,
            *print = nullptr, *args = nullptr, *printed = nullptr, *getvalue = nullptr,
            *result = nullptr;

   if ( !(io = zpyApi.PyImport_ImportModule("io")) )
      text = "<Error getting traceback - cant import StringIO>";
   else if ( !(tb = zpyApi.PyImport_ImportModule("traceback")) )
      text = "<Error getting traceback - cant import traceback>";
   else if ( !(cls = zpyApi.PyObject_GetAttrString(io, "StringIO")) )
      text = "<Error getting traceback - cant find StringIO.StringIO>";
   else if ( !(buffer = zpyApi.PyObject_CallObject(cls, nullptr)) )
      text = "<Error getting traceback - StringIO.StringIO() failed>";
   else if ( !(print = zpyApi.PyObject_GetAttrString(tb, "print_exception")) )
      text = "<Error getting traceback - cant find traceback.print_exception>";
   else if ( !(args = zpyApi.PyTuple_New(5)) )
      text = "<Error getting traceback - cant make print_exception arguments>";
   else
   {
      PyObject *items[5] = { type, value ? value : ZPy_None(),
                             traceback ? traceback : ZPy_None(), ZPy_None(), buffer };
      for ( int n = 0; n < 5; n++ )
      {
         zpyApi.Py_IncRef(items[n]);
         zpyApi.PyTuple_SetItem(args, n, items[n]);
      }
      if ( !(printed = zpyApi.PyObject_CallObject(print, args)) )
         text = "<Error getting traceback - traceback.print_exception() failed>";
      else if ( !(getvalue = zpyApi.PyObject_GetAttrString(buffer, "getvalue")) )
         text = "<Error getting traceback - cant find getvalue function>";
      else if ( !(result = zpyApi.PyObject_CallObject(getvalue, nullptr)) )
         text = "<Error getting traceback - getvalue() failed.>";
      else
         text = zpy::ToString(result);
   }
   // a failed step's own error is not the one reported
   zpyApi.PyErr_Clear();

   for ( PyObject *o : { result, getvalue, printed, args, print, buffer, cls, tb, io } )
      ZPy_XDecRef(o);
   return text;
}

// sys.path gets the entries as string objects: nothing of the path is ever
// read as Python source
void PrependToSysPath(const wxString& path)
{
   PyObject *sysPath = zpyApi.PySys_GetObject("path");
   if ( !sysPath )
      return;
   const wxArrayString dirs = wxStringTokenize(path, ";", wxTOKEN_RET_EMPTY_ALL);
   Py_ssize_t pos = 0;
   for ( const wxString& dir : dirs )
   {
      PyObject *entry = zpy::FromString(dir);
      if ( !entry || zpyApi.PyList_Insert(sysPath, pos++, entry) < 0 )
         zpyApi.PyErr_Clear();
      ZPy_XDecRef(entry);
   }
}

} // anonymous namespace

bool IsPythonThread()
{
   wxCHECK_MSG( wxThread::IsMain(), false, "Python called from a thread other than the GUI one" );
   return true;
}

bool IsPythonInitialized()
{
   return gs_pythonInitialized;
}

void SetPythonInitializedForTesting(bool initialized)
{
   gs_pythonInitialized = initialized;
}

wxString GetPythonErrorText()
{
   PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
   zpyApi.PyErr_Fetch(&type, &value, &traceback);
   if ( !type )
   {
      ZPy_XDecRef(value);
      ZPy_XDecRef(traceback);
      return wxString();
   }
   zpyApi.PyErr_NormalizeException(&type, &value, &traceback);
   wxString text = TracebackText(type, value, traceback);
   ZPy_XDecRef(type);
   ZPy_XDecRef(value);
   ZPy_XDecRef(traceback);
   return text;
}

bool CheckPyError()
{
   if ( !zpyApi.PyErr_Occurred() )
      return true;
   CloseSplash();
   wxLogError("%s", GetPythonErrorText());
   return false;
}

void SetPythonPath()
{
   Profile *profile = AppProfile();
   wxString path = GetOptionValue(profile, ZOPT_PythonPath).GetText();
   if ( path.empty() )
   {
      const wxString userDir = GetOptionValue(profile, ZOPT_UserDirectory).GetText();
      const wxString globalDir = GetOptionValue(profile, ZOPT_GlobalDir).GetText();
      if ( !userDir.empty() )
         path << userDir << "/scripts;" << userDir << "/python";
      if ( !globalDir.empty() && globalDir != userDir )
      {
         if ( !path.empty() )
            path << ';';
         path << globalDir << "/scripts;" << globalDir << "/python";
      }
      if ( profile )
         profile->writeEntry(GetOptionName(ZOPT_PythonPath), path);
   }

   wxLogTrace(TRACE_PYTHON, "Prepending \"%s\" to sys.path", path);
   if ( !path.empty() )
      PrependToSysPath(path);
}

bool InitPython()
{
   Profile *profile = AppProfile();
   if ( GetNumericOptionValue(profile, ZOPT_UsePython) <= 0 )
      return true;
   if ( !IsPythonThread() )
      return false;
   wxCHECK_MSG( !gs_pythonInitialized, true, "Python is already running" );

   if ( !InitPythonDll() )
   {
      wxLogError(_("Python dynamic library couldn't be loaded."));
      return false;
   }

   zpyApi.Py_Initialize();
   gs_pythonInitialized = true;

   // a script module edited within the second of its last import must not
   // come back from a stale cached compilation
   if ( zpyApi.PySys_SetObject("dont_write_bytecode", zpyApi._Py_TrueStruct) < 0 )
      zpyApi.PyErr_Clear();

   SetPythonPath();
   CreatePythonModules();
   zpyApi.PyErr_Clear();

   const wxString script = GetOptionValue(profile, ZOPT_StartupScript).GetText();
   if ( script.empty() )
      return true;

   PyObject *module = zpyApi.PyImport_ImportModule(script.utf8_str());
   bool ok = CheckPyError() && module;
   if ( ok )
   {
      // the module stays loaded for the rest of the run
      PyObject *init = zpyApi.PyObject_GetAttrString(module, "Init");
      if ( init )
      {
         PyObject *result = zpyApi.PyObject_CallObject(init, nullptr);
         ZPy_XDecRef(result);
         ok = CheckPyError();
         zpyApi.Py_DecRef(init);
      }
      else
      {
         zpyApi.PyErr_Clear();
      }
   }
   else
   {
      CloseSplash();
      wxLogError(_("Cannot load Python module \"%s\"."), script);
   }
   return ok;
}

void FreePython()
{
   // what was kept of the modules goes while the interpreter still runs
   ForgetPythonModules();
   if ( gs_pythonInitialized && IsPythonDllLoaded() )
   {
      zpyApi.PyErr_Clear();
      zpyApi.Py_Finalize();
      // a registry the finalisation did not release must not be found again
      zpy::ForgetRegistry();
   }
   gs_pythonInitialized = false;
   FreePythonDll();
}
