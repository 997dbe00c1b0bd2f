// Splitting a configured command into the arguments of one run.
#include "ExternalCommand.h"

#include <wx/cmdline.h>
#include <wx/intl.h>
#include <wx/log.h>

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
