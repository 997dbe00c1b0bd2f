// Until address books are searched, an address stays as it was typed.
#include "AdbExpand.h"

#include <wx/debug.h>

bool AdbExpandSingleAddress(wxString *address, wxString *subject, Profile *, wxFrame *)
{
   wxCHECK_MSG( address && subject, false, "NULL input address" );

   subject->clear();
   return false;
}
