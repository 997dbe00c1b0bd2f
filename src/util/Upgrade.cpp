// The check and the version table are complete; the installation wizard, the
// environment defaults, the upgrade steps, the standard folders and the remote
// settings come with their own parts of the setup and are empty here.
#include "Upgrade.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace
{

// what a stored version asks of Upgrade()
enum
{
   Version_Unknown = -2,   // refused: written by a newer program
   Version_Current = -1,
   Version_Fresh = 0       // never set up: the installation wizard
   // 1 .. 10: the first upgrade step
};

int ClassifyVersion(const wxString& stored)
{
   if ( stored.empty() )
      return Version_Fresh;

   wxString v = stored;
   if ( v.Last() == 'a' )
      v.RemoveLast();
   if ( v.EndsWith(".0") )
      v.RemoveLast(2);

   static const struct { const char *version; int step; } table[] =
   {
      { "0.01", 1 },
      { "0.02", 2 }, { "0.10", 2 },
      { "0.20", 3 },
      { "0.21", 4 }, { "0.22", 4 }, { "0.23", 4 }, { "0.50", 4 },
      { "0.60", 5 },
      { "0.61", 6 }, { "0.62", 6 }, { "0.63", 6 },
      { "0.64", 7 },
      { "0.64.1", 8 }, { "0.64.2", 8 },
      { "0.65", 9 },
      { "0.66", 10 }, { "0.67", 10 }, { "0.67.1", 10 }, { "0.67.2", 10 },
      { "0.68", Version_Current },
   };

   for ( const auto& row : table )
      if ( v == row.version )
         return row.step;

   return Version_Unknown;
}

void SetupFromEnvironment() { }
void RunInstallWizard() { }
bool VerifyStdFolders() { return true; }
bool RetrieveRemoteConfigSettings(bool /* ask */) { return true; }

} // anonymous namespace

bool Upgrade(const wxString& fromVersion)
{
   const int step = ClassifyVersion(fromVersion);
   if ( step == Version_Unknown )
   {
      wxLogError(_("The previously installed version of Zelmarin (%s) was probably "
                   "newer than this one. Cannot upgrade."), fromVersion);
      return false;
   }

   if ( step == Version_Fresh )
      RunInstallWizard();

   return true;
}

bool SaveRemoteConfigSettings(bool /* ask */)
{
   // nothing is synchronised through a configuration mailbox yet
   return true;
}

bool CheckConfiguration()
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   wxCHECK_MSG( profile, false, "CheckConfiguration() called without a configuration" );

   if ( GetNumericOptionValue(profile, ZOPT_FirstRun) )
   {
      SetupFromEnvironment();
      profile->writeEntry(GetOptionName(ZOPT_FirstRun), 0L);
   }

   const wxString version = profile->readEntry(GetOptionName(ZOPT_Version), wxString());
   if ( version != ZM_CONFIG_VERSION )
   {
      CloseSplash();
      if ( !Upgrade(version) )
         return false;

      const int step = ClassifyVersion(version);
      if ( step > Version_Fresh )
      {
         // the upgrade steps are not there yet: stamping the settings now would
         // make them skip the steps for good
         wxLogDebug("Settings of version %s are used without upgrading them.", version);
      }
      else
      {
         profile->writeEntry(GetOptionName(ZOPT_Version), wxString(ZM_CONFIG_VERSION));
      }
   }

   if ( !VerifyStdFolders() )
   {
      wxLogError(_("Some of the standard folders are missing, the program won't "
                   "function normally."));
      return false;
   }

   if ( !RetrieveRemoteConfigSettings(true) )
      wxLogError(_("Remote configuration information could not be retrieved."));

   return true;
}
