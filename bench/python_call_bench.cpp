// A filter rule's "python" function called for every filtered message: the
// whole road (look-up, change check of the module file, wrapping the message,
// the call, its result) against calling the same function object directly;
// with the look-up alone and two of its would-be parts (reading the option
// "UsePython", a stat of the module file) for scale.
//
//    python_call_bench [calls]      (default 10000)
#include "BenchApp.h"

#include "InitPython.h"
#include "Message.h"
#include "Options.h"
#include "PythonApi.h"
#include "PythonFunction.h"
#include "PythonRuntime.h"
#include "PythonScript.h"

#include <wx/init.h>
#include <wx/log.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

bool WriteText(const std::string& path, const std::string& text)
{
   FILE *f = fopen(path.c_str(), "w");
   if ( !f )
      return false;
   const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
   return fclose(f) == 0 && ok;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   const long calls = argc > 1 ? std::max(1L, atol(argv[1])) : 10000;

   const std::string dir = MakeBenchHome("python-bench");
   if ( dir.empty() )
      return 1;
   wxInitializer init;
   if ( !init.IsOk() )
      return 2;
   wxLog::SetLogLevel(wxLOG_Warning);

   BenchApp app;
   Profile *root = app.UseConfig(wxString(dir + "/Z.conf"));
   if ( !root )
      return 2;
   root->writeEntry("UsePython", 1L);
   root->writeEntry("UserDirectory", wxString(dir));
   root->writeEntry("GlobalDir", wxString(dir));
   root->writeEntry("StartupScript", wxString());

   // a module written long before the run, as a user's filter script is
   const std::string module = dir + "/scripts/rules.py";
   mkdir((dir + "/scripts").c_str(), 0700);
   int rc = WriteText(module, "def score(msg):\n    return 1\n") ? 0 : 1;
   struct utimbuf old = { time(nullptr) - 3600, time(nullptr) - 3600 };
   utime(module.c_str(), &old);

   if ( !rc && !InitPython() )
      rc = 1;

   // the message the rule is applied to, lent to the script as filters lend it
   Message *msg = Message::Create("Subject: bench\r\n\r\nbody\r\n");
   if ( !msg )
      rc = 1;
   long sum = 0;
   double ours = 0, direct = 0, lookup = 0;
   if ( !rc )
   {
      // once, so that both sides start from a loaded module
      int r = 0;
      if ( !PythonFunction("rules.score", msg, "Message", "i", &r) )
         rc = 1;

      // the yardstick: the function object called with a wrapped pointer and
      // its result parsed, nothing looked up
      PyObject *mod = nullptr, *func = nullptr;
      if ( rc || !FindPythonFunction("rules.score", &mod, &func) )
         rc = 1;

      // the best of a few rounds of each, taken in turn: a busy machine
      // stretches single rounds
      const int rounds = 5;
      ours = direct = lookup = 1e30;
      for ( int round = 0; !rc && round < rounds; round++ )
      {
         double t0 = bench::Ms();
         for ( long n = 0; !rc && n < calls; n++ )
         {
            if ( !PythonFunction("rules.score", msg, "Message", "i", &r) )
               rc = 1;
            sum += r;
         }
         ours = std::min(ours, bench::Ms() - t0);

         t0 = bench::Ms();
         for ( long n = 0; n < calls; n++ )
         {
            PyObject *args = zpyApi.PyTuple_New(1);
            zpyApi.PyTuple_SetItem(args, 0, zpy::NewPointer(msg, "Message *", zpy::Borrowed));
            PyObject *res = zpyApi.PyObject_CallObject(func, args);
            if ( !res || !zpyApi.PyArg_Parse(res, "i", &r) )
               rc = 1;
            ZPy_XDecRef(res);
            zpyApi.Py_DecRef(args);
            sum += r;
         }
         direct = std::min(direct, bench::Ms() - t0);

         // the look-up alone, as each call makes it
         t0 = bench::Ms();
         for ( long n = 0; n < calls; n++ )
         {
            PyObject *m2, *f2;
            if ( FindPythonFunction("rules.score", &m2, &f2) )
               zpyApi.Py_DecRef(f2), zpyApi.Py_DecRef(m2);
         }
         lookup = std::min(lookup, bench::Ms() - t0);
      }
      ZPy_XDecRef(func);
      ZPy_XDecRef(mod);
   }

   // two of the parts of the road, alone
   double t0 = bench::Ms();
   long on = 0;
   for ( long n = 0; n < calls; n++ )
      on += GetNumericOptionValue(root, ZOPT_UsePython);
   const double optionMs = bench::Ms() - t0;
   t0 = bench::Ms();
   struct stat st;
   for ( long n = 0; n < calls; n++ )
      on += stat(module.c_str(), &st);
   const double statMs = bench::Ms() - t0;

   if ( !rc )
   {
      printf("option_read_ms %.2f\n", optionMs);
      printf("stat_ms %.2f\n", statMs);
      printf("calls %ld (best of 5 rounds)\n", calls);
      printf("filter_python_ms %.2f\n", ours);
      printf("direct_call_ms %.2f\n", direct);
      printf("lookup_ms %.2f\n", lookup);
      printf("ratio %.2f (target <= 3)\n", direct > 0 ? ours / direct : 0.0);
      printf("results %ld\n", sum);
   }
   else
   {
      fprintf(stderr, "the benchmark could not run\n");
   }

   FreePython();
   if ( msg )
      msg->DecRef();
   app.SetProfile(nullptr);
   root->DecRef();
   DestroyGlobalConfig();
   bench::RemoveTree(dir);
   return rc;
}
