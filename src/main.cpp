// The program: hands control to the toolkit, which creates wxZApp.
#include "gui/app/wxZApp.h"

#include <wx/log.h>

wxIMPLEMENT_APP_NO_MAIN(wxZApp);

int main(int argc, char **argv)
{
   // in a normal run a failed check only makes its function return its failure value
   wxSetAssertHandler(nullptr);
   wxLog::SetLogLevel(wxLOG_Info);

   const int rc = wxEntry(argc, argv);
   // the running instance took over: nothing failed
   return wxZApp::HasHandedOver() ? 0 : rc;
}
