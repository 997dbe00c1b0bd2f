// Recorders standing in for windows that are not built yet.
#include "gui/Standins.h"

std::vector<wxString>& StandinCalls()
{
   static std::vector<wxString> s_calls;
   return s_calls;
}
