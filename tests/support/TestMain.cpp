// The main of every test program: a scratch HOME, a fixed locale and time zone,
// the toolkit's base initialised, and assertion reports recorded, not shown.
#include "TestSupport.h"

#include "ZEvent.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
   ::testing::InitGoogleTest(&argc, argv);

   zmtest::ScratchDir home("home");
   setenv("HOME", home.Path().c_str(), 1);
   setenv("LANG", "C.UTF-8", 1);
   setenv("LC_ALL", "C.UTF-8", 1);
   // a fixed zone that is not UTC, so that local and universal times differ
   setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
   tzset();
   unsetenv("XDG_CONFIG_HOME");
   unsetenv("XDG_RUNTIME_DIR");

   zmtest::InstallAssertRecorder();

   int rc;
   {
#if !defined(ZM_GUI_TEST)
      wxInitializer init;
      if ( !init.IsOk() )
      {
         fprintf(stderr, "cannot initialise the toolkit\n");
         return 2;
      }
#endif
      wxLog::SetLogLevel(wxLOG_Max);
      rc = RUN_ALL_TESTS();

      // events a test left queued hold references to what they carry: deliver
      // them (nobody is registered any more) while everything is still alive
      ZEventManager::DispatchPending();
   }

   return rc;
}
