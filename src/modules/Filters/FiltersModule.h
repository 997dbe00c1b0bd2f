// The "Filters" module's creation function, for the list of built-in modules.
#ifndef MODULES_FILTERS_FILTERSMODULE_H
#define MODULES_FILTERS_FILTERSMODULE_H

#include "ZModule.h"

/// Accepts only the program version 0.68.0 (error code 1 otherwise).
ZModule *Filters_Create(int major, int minor, int release, ZInterface *zif,
                        int *errorCode);

#endif // MODULES_FILTERS_FILTERSMODULE_H
