// Script files from the menu, and script functions for templates, filter
// rules and hooks. Every entry first checks that the interpreter runs, and
// reports a script's failure with its traceback, then a message naming it.
#include "PythonScript.h"

#include "InitPython.h"
#include "PythonFunction.h"
#include "PythonDll.h"
#include "PythonRuntime.h"
#include "PythonWatch.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"

#include <wx/arrstr.h>
#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <map>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

namespace
{

// a module file as last imported or reloaded: its bytes, and whether the
// directory watch saw it touched since
struct SeenFile
{
   PyObject *module;   // which module object it was seen for (no reference)
   std::string path;
   std::string bytes;
   bool touched;
};

std::map<std::string, SeenFile>& SeenModuleFiles()
{
   static std::map<std::string, SeenFile> s_files;
   return s_files;
}

// the directories of the seen files are watched, so that a call whose module
// was not touched reads nothing of its file (a filter rule calls once per
// message); without a watch every call reads the file
int gs_inotify = -1;
std::map<int, std::string> gs_watchedDirs;   // watch descriptor -> directory
// tells, mostly without a system call, whether the watch has events
PythonWatchNews gs_watchNews;

// a file of the directory changed, or (no name) the directory itself
void MarkTouched(const std::string& dir, const char *name)
{
   const std::string prefix = dir + "/";
   for ( auto& f : SeenModuleFiles() )
   {
      const std::string& path = f.second.path;
      if ( *name ? path == prefix + name
                 : path.compare(0, prefix.size(), prefix) == 0 )
         f.second.touched = true;
   }
}

void DrainWatchEvents()
{
   if ( gs_inotify < 0 || !gs_watchNews.MayHaveNews() )
      return;
   alignas(struct inotify_event) char buf[8192];
   for ( ;; )
   {
      const ssize_t len = read(gs_inotify, buf, sizeof(buf));
      if ( len <= 0 )
         break;
      for ( char *p = buf; p < buf + len; )
      {
         const struct inotify_event *ev = reinterpret_cast<const struct inotify_event *>(p);
         if ( ev->mask & IN_Q_OVERFLOW )
         {
            for ( auto& f : SeenModuleFiles() )
               f.second.touched = true;
         }
         else
         {
            auto dir = gs_watchedDirs.find(ev->wd);
            if ( dir != gs_watchedDirs.end() )
               MarkTouched(dir->second, ev->len ? ev->name : "");
         }
         p += sizeof(struct inotify_event) + ev->len;
      }
   }
   gs_watchNews.Rearm();
}

// false when the file's directory cannot be watched
bool Watch(const std::string& path)
{
   if ( gs_inotify < 0 )
   {
      gs_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      // without it every call reads the watch
      if ( gs_inotify >= 0 )
         gs_watchNews.Open(gs_inotify);
   }
   if ( gs_inotify < 0 )
      return false;
   const size_t slash = path.rfind('/');
   const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
   const int wd = inotify_add_watch(gs_inotify, dir.c_str(),
                                    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_TO |
                                    IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                                    IN_DELETE_SELF | IN_MOVE_SELF);
   if ( wd < 0 )
      return false;
   gs_watchedDirs[wd] = dir;
   return true;
}

void StopWatching()
{
   gs_watchNews.Close();
   if ( gs_inotify >= 0 )
      close(gs_inotify);
   gs_inotify = -1;
   gs_watchedDirs.clear();
}

bool ReadBytes(const wxString& path, std::string *data)
{
   wxLogNull noLog;
   wxFFile file(path, "rb");
   if ( !file.IsOpened() )
      return false;
   data->clear();
   char buf[65536];
   size_t n;
   while ( (n = file.Read(buf, sizeof(buf))) > 0 )
      data->append(buf, n);
   return !file.Error();
}

// whether the module's file differs from what was last loaded of it; the
// first sight of a module loaded earlier by somebody else counts as a change.
// seen is the caller's memory of the entry for the name (null: not yet found)
bool ModuleFileChanged(PyObject *module, const std::string& name, bool wasLoaded,
                       SeenFile **seen)
{
   DrainWatchEvents();
   if ( *seen && (*seen)->module == module && !(*seen)->touched )
      return false;

   auto& files = SeenModuleFiles();
   auto it = files.find(name);
   PyObject *file = zpyApi.PyObject_GetAttrString(module, "__file__");
   if ( !file )
   {
      zpyApi.PyErr_Clear();
      return false;
   }
   const std::string path = zpy::ToString(file).utf8_string();
   zpyApi.Py_DecRef(file);
   std::string bytes;
   if ( path.empty() || !ReadBytes(wxString::FromUTF8(path.c_str()), &bytes) )
      return false;

   const bool changed = it == files.end() ? wasLoaded : it->second.bytes != bytes;
   const bool watched = it != files.end() && it->second.path == path ? true : Watch(path);
   SeenFile& entry = files[name];
   entry.module = module;
   entry.path = path;
   entry.bytes.swap(bytes);
   // without a watch the file is read at every call
   entry.touched = !watched;
   *seen = &entry;
   return changed;
}

void LogFailure(const wxString& text)
{
   CloseSplash();
   wxLogError("%s", text);
}

// the pending error's traceback, logged when there is one
void LogTraceback()
{
   const wxString text = GetPythonErrorText();
   if ( !text.empty() )
      LogFailure(text);
}

// a function's name as the calls give it, split once: a filter rule calls
// the same name for every message
struct FunctionName
{
   std::string module, function;
   // str objects of the running interpreter, for the look-ups
   PyObject *moduleKey = nullptr, *attribute = nullptr;
   SeenFile *seen = nullptr;
};

std::map<std::string, FunctionName, std::less<>>& FunctionNames()
{
   static std::map<std::string, FunctionName, std::less<>> s_names;
   return s_names;
}

// null, after saying so, when the names could not be made (not UTF-8)
FunctionName *SplitName(const char *name)
{
   if ( !name )
      name = "";
   auto& names = FunctionNames();
   auto it = names.find(name);
   if ( it != names.end() )
      return &it->second;

   const std::string full = name;
   FunctionName split;
   const size_t dot = full.find('.');
   if ( dot == std::string::npos )
   {
      split.module = GetOptionDefault(ZOPT_StartupScript);
      split.function = full;
   }
   else
   {
      split.module = full.substr(0, dot);
      split.function = full.substr(dot + 1);
   }
   split.moduleKey = zpyApi.PyUnicode_FromStringAndSize(split.module.data(), split.module.size());
   split.attribute = split.moduleKey
                   ? zpyApi.PyUnicode_FromStringAndSize(split.function.data(), split.function.size())
                   : nullptr;
   if ( !split.attribute )
   {
      zpyApi.PyErr_Clear();
      ZPy_XDecRef(split.moduleKey);
      LogFailure(wxString::Format(_("Module \"%s\" couldn't be loaded."),
                                  wxString::FromUTF8(split.module.c_str())));
      return nullptr;
   }
   return &names.emplace(full, std::move(split)).first->second;
}

PyObject *MainDict()
{
   PyObject *main = zpyApi.PyImport_AddModule("__main__");
   return main ? zpyApi.PyModule_GetDict(main) : nullptr;
}

} // anonymous namespace

void ForgetPythonModules()
{
   // the names' objects die with the interpreter; released while it runs
   if ( IsPythonInitialized() && IsPythonDllLoaded() )
   {
      for ( auto& n : FunctionNames() )
      {
         zpyApi.Py_DecRef(n.second.moduleKey);
         zpyApi.Py_DecRef(n.second.attribute);
      }
   }
   FunctionNames().clear();
   SeenModuleFiles().clear();
   StopWatching();
}

bool PythonRunScript(const wxString& path)
{
   wxCHECK_MSG( IsPythonInitialized() && IsPythonDllLoaded(), false, "Can't run Python scripts!" );
   if ( !IsPythonThread() )
      return false;

   PyObject *dict = MainDict();
   if ( !dict )
   {
      zpyApi.PyErr_Clear();
      LogFailure(_("Fatal Python problem: no main module dictionary."));
      return false;
   }

   // compiled from the file's bytes under its name: no source text is built
   std::string source;
   PyObject *result = nullptr;
   if ( ReadBytes(path, &source) )
   {
      PyObject *code = zpyApi.Py_CompileStringExFlags(source.c_str(), path.utf8_str(),
                                                      ZPY_FILE_INPUT, nullptr, -1);
      if ( code )
      {
         result = zpyApi.PyEval_EvalCode(code, dict, dict);
         zpyApi.Py_DecRef(code);
      }
   }
   else
   {
      const std::string text = "No such file or unreadable: '" + std::string(path.utf8_str()) + "'";
      zpy::SetError(zpy::Error_IO, text);
   }

   if ( result )
   {
      zpyApi.Py_DecRef(result);
      return true;
   }
   LogTraceback();
   LogFailure(wxString::Format(_("Execution of the Python script \"%s\" failed."), path));
   return false;
}

bool FindPythonFunction(const char *name, PyObject **module, PyObject **function)
{
   *module = *function = nullptr;
   // the option is read only while the interpreter is down: reading it costs
   // more than the call of a small function, and switching it off stops the
   // interpreter
   const bool running = IsPythonInitialized() && IsPythonDllLoaded();
   if ( !running &&
        GetNumericOptionValue(zApp ? zApp->GetProfile() : nullptr, ZOPT_UsePython) <= 0 )
   {
      LogFailure(_("Python support is disabled, please enable it in the \"Preferences\" dialog."));
      return false;
   }
   if ( !running )
   {
      LogFailure(_("Cannot call Python function because Python interpreter failed to start up."));
      return false;
   }
   if ( !IsPythonThread() )
      return false;

   FunctionName *split = SplitName(name);
   if ( !split )
      return false;
   const std::string& moduleName = split->module;

   // a module already loaded is taken from sys.modules, as an import would
   PyObject *modules = zpyApi.PyImport_GetModuleDict();
   PyObject *mod = zpyApi.PyDict_GetItem(modules, split->moduleKey);
   const bool wasLoaded = mod != nullptr;
   if ( mod )
      zpyApi.Py_IncRef(mod);
   else
      mod = zpyApi.PyImport_ImportModule(moduleName.c_str());
   if ( !mod )
   {
      zpyApi.PyErr_Clear();
      LogFailure(wxString::Format(_("Module \"%s\" couldn't be loaded."),
                                  wxString::FromUTF8(moduleName.c_str())));
      return false;
   }

   if ( ModuleFileChanged(mod, moduleName, wasLoaded, &split->seen) )
   {
      PyObject *reloaded = zpyApi.PyImport_ReloadModule(mod);
      if ( reloaded )
      {
         zpyApi.Py_DecRef(mod);
         mod = reloaded;
      }
      else
      {
         zpyApi.PyErr_Clear();
      }
   }

   // looked up at every call: a script may rebind it
   PyObject *func = zpyApi.PyObject_GetAttr(mod, split->attribute);
   if ( !func )
   {
      zpyApi.PyErr_Clear();
      zpyApi.Py_DecRef(mod);
      LogFailure(wxString::Format(_("Function \"%s\" not found in module \"%s\"."),
                                  wxString::FromUTF8(split->function.c_str()),
                                  wxString::FromUTF8(moduleName.c_str())));
      return false;
   }
   *module = mod;
   *function = func;
   return true;
}

bool PythonStringFunction(const wxString& func, const wxArrayString& arguments,
                          wxString *value)
{
   if ( !IsPythonThread() )
      return false;
   PyObject *module = nullptr, *function = nullptr;
   bool ok = false;
   if ( arguments.size() > 3 )
   {
      // the function is not called at all
      LogFailure(wxString::Format(_("Too many arguments to Python function \"%s\"."), func));
   }
   else if ( FindPythonFunction(func.utf8_str(), &module, &function) )
   {
      PyObject *args = zpyApi.PyTuple_New(arguments.size());
      for ( size_t n = 0; args && n < arguments.size(); n++ )
         zpyApi.PyTuple_SetItem(args, n, zpy::FromString(arguments[n]));
      PyObject *result = args ? zpyApi.PyObject_CallObject(function, args) : nullptr;
      ZPy_XDecRef(args);

      // a failed call is reported and cleared, also when no result is wanted
      if ( result && value )
      {
         if ( zpy::IsStringArg(result) )
         {
            *value = zpy::ToString(result);
            ok = true;
         }
         else
         {
            zpy::SetError(zpy::Error_Type, "the function did not return a string");
         }
      }
      else
      {
         ok = result != nullptr;
      }
      ZPy_XDecRef(result);
      if ( !ok )
         LogTraceback();
   }
   ZPy_XDecRef(function);
   ZPy_XDecRef(module);
   if ( !ok )
      LogFailure(wxString::Format(_("Calling Python function \"%s\" failed."), func));
   return ok;
}

bool PythonCallFunction(const char *func, void *object, const char *className,
                        const char *resultFormat, void *result)
{
   if ( !IsPythonThread() )
      return false;
   PyObject *module = nullptr, *function = nullptr;
   if ( !FindPythonFunction(func, &module, &function) )
   {
      LogFailure(wxString::Format(_("Calling Python function \"%s\" failed."),
                                  wxString::FromUTF8(func)));
      return false;
   }

   // the type text of the class, made again only when the class changes
   static std::string s_class, s_type;
   const char *cls = className ? className : "void";
   if ( s_type.empty() || s_class != cls )
   {
      s_class = cls;
      s_type = s_class + " *";
   }

   bool ok = false;
   PyObject *arg = zpy::NewPointer(object, s_type.c_str(), zpy::Borrowed);
   PyObject *answer = arg ? zpyApi.PyObject_CallFunctionObjArgs(function, arg, static_cast<PyObject *>(nullptr)) : nullptr;
   if ( answer )
   {
      ok = zpyApi.PyArg_Parse(answer, resultFormat, result) != 0;
      zpyApi.Py_DecRef(answer);
   }
   ZPy_XDecRef(arg);
   zpyApi.Py_DecRef(function);
   zpyApi.Py_DecRef(module);

   if ( !ok )
   {
      LogTraceback();
      zpyApi.PyErr_Clear();
      LogFailure(wxString::Format(_("Calling Python function \"%s\" failed."),
                                  wxString::FromUTF8(func)));
   }
   return ok;
}
