// Recorders standing in for windows that are not built yet.
#include "gui/Standins.h"

std::vector<wxString>& StandinCalls()
{
   static std::vector<wxString> s_calls;
   return s_calls;
}

namespace
{
void Record(const char *name) { StandinCalls().push_back(name); }
} // anonymous namespace

// wait for the filter dialogs
void ConfigureAllFilters(wxWindow *) { Record("ConfigureAllFilters"); }
bool ConfigureFiltersForFolder(ZFolder *, wxWindow *) { Record("ConfigureFiltersForFolder"); return false; }
bool CreateQuickFilter(ZFolder *, const wxString&, const wxString&, const wxString&, wxWindow *) { Record("CreateQuickFilter"); return false; }
void FindFiltersForFolder(ZFolder *, wxWindow *) { Record("FindFiltersForFolder"); }
