// The built-in view filters take their places in the module list.
#include "modules/viewflt/ViewFilters.h"

void ZM_RegisterBuiltinViewFilters()
{
   ZM_RegisterQuoteURLFilter();
   ZM_RegisterSignatureFilter();
   ZM_RegisterTrailerFilter();
   ZM_RegisterTextMarkupFilter();
   ZM_RegisterRot13Filter();
   ZM_RegisterUUDecodeFilter();
}
