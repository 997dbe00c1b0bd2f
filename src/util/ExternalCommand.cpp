// Splitting a configured command into the arguments of one run.
#include "ExternalCommand.h"

#include <wx/cmdline.h>
#include <wx/intl.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <unistd.h>

wxArrayString ExpandExternalCommand(const wxString& command, const wxString& file)
{
   wxArrayString argv = wxCmdLineParser::ConvertStringToArgs(command,
                                                            wxCMD_LINE_SPLIT_UNIX);
   if ( argv.empty() )
   {
      wxLogError(_("No external command is configured."));
      return argv;
   }

   // the words come from the user's own setting and are split only here; the
   // file name (often from a received message) is never split at all
   bool placed = false;
   for ( wxString& word : argv )
   {
      // one pass: a "%s" inside the file name is not expanded again
      if ( word.Replace("%s", file) != 0 )
         placed = true;
   }

   if ( !placed )
      argv.push_back(file);

   return argv;
}

bool CanExecuteProgram(const wxString& program)
{
   if ( program.Contains("/") )
      return access(program.fn_str(), X_OK) == 0 && !wxDirExists(program);

   wxString path;
   if ( !wxGetEnv("PATH", &path) )
      path = "/bin:/usr/bin";   // what execvp searches then
   const wxArrayString dirs = wxSplit(path, ':', '\0');
   for ( const wxString& dir : dirs )
   {
      const wxString candidate = (dir.empty() ? wxString(".") : dir) + "/" + program;
      if ( access(candidate.fn_str(), X_OK) == 0 && !wxDirExists(candidate) )
         return true;
   }
   return false;
}
