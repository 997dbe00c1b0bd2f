#include "gui/adb/AdbFrame.h"

#include <wx/log.h>

void ShowAdbFrame(wxFrame * /* parent */)
{
   // there is no address book editor yet
   wxLogDebug("No address book editor to show.");
}
