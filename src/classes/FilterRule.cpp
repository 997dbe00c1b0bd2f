// The folders' way to the filters: whatever filters module is installed
// answers; without one no folder has any rules.
#include "FilterRule.h"

namespace
{

FilterProvider *gs_filterProvider = nullptr;

} // anonymous namespace

FilterProvider *FilterProvider_Set(FilterProvider *provider)
{
   FilterProvider *old = gs_filterProvider;
   gs_filterProvider = provider;
   return old;
}

FilterRule *GetFilterForFolder(const ZFolder *folder)
{
   return gs_filterProvider ? gs_filterProvider->GetFilterForFolder(folder) : nullptr;
}

void InvalidateFilterForFolder(const ZFolder *folder)
{
   if ( gs_filterProvider )
      gs_filterProvider->InvalidateFilterForFolder(folder);
}
