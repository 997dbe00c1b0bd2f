// What the benchmarks of scripts share: a throw-away home (the working
// directory) with an empty start-up module in its "scripts", the toolkit, the
// application object with a root profile that runs scripts from the home and
// keeps new mail quiet, and the c-client driver; all gone with the object.
#ifndef ZM_BENCH_PYTHONBENCH_H
#define ZM_BENCH_PYTHONBENCH_H

#include "BenchApp.h"

#include "MailFolder.h"
#include "mail/MfStatusCache.h"
#include "mail/ZFDriver.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class PythonBench
{
public:
   explicit PythonBench(const char *name) : m_home(EnterHome(name))
   {
      if ( m_home.empty() || !m_init.IsOk() )
         return;
      wxLog::SetLogLevel(wxLOG_Warning);
      if ( mkdir((m_home + "/scripts").c_str(), 0700) != 0 ||
           !WriteText(m_home + "/scripts/Zinit.py", "") )
         return;
      Profile *root = m_app.UseConfig(wxGetHomeDir() + "/Z.conf");
      if ( !root )
         return;
      root->writeEntry("NewMailPlaySound", 0L);
      root->writeEntry("ShowNewMail", 0L);
      root->writeEntry("UsePython", 1L);
      root->writeEntry("UserDirectory", wxString(m_home));
      root->writeEntry("GlobalDir", wxString(m_home));
      ZFDriver *driver = MailFolder::Init() ? ZFDriver::Find("cclient") : nullptr;
      if ( !driver )
         return;
      ZFDriver::Init(driver);
      m_ok = true;
   }

   ~PythonBench()
   {
      MfStatusCache::CleanUp();
      if ( !m_home.empty() )
         wxFileName::Rmdir(m_home, wxPATH_RMDIR_RECURSIVE);
   }

   bool Ok() const { return m_ok; }
   const std::string& Home() const { return m_home; }

   /// "--messages N", "--repeat R", or "--ctest": a small run of ctestMessages, once.
   static void ReadArgs(int argc, char **argv, int ctestMessages, int *messages, int *repeat)
   {
      for ( int i = 1; i < argc; i++ )
      {
         if ( !strcmp(argv[i], "--messages") && i + 1 < argc )
            *messages = atoi(argv[++i]);
         else if ( !strcmp(argv[i], "--repeat") && i + 1 < argc )
            *repeat = atoi(argv[++i]);
         else if ( !strcmp(argv[i], "--ctest") )
            *messages = ctestMessages, *repeat = 1;
      }
   }

   static bool WriteText(const std::string& path, const std::string& text)
   {
      std::ofstream out(path);
      out << text;
      return bool(out);
   }

private:
   // made and entered before the toolkit starts
   static std::string EnterHome(const char *name)
   {
      const std::string home = MakeBenchHome(name);
      return !home.empty() && chdir(home.c_str()) == 0 ? home : std::string();
   }

   std::string m_home;
   wxInitializer m_init;
   BenchApp m_app;
   bool m_ok = false;
};

#endif // ZM_BENCH_PYTHONBENCH_H
