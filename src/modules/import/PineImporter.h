// The importer of PINE's settings, local folders and address book.
#ifndef MODULES_IMPORT_PINEIMPORTER_H
#define MODULES_IMPORT_PINEIMPORTER_H

#include "ZModule.h"

#include <wx/arrstr.h>

/// The module "ZPineImporter".
ZModule *PineImporter_Create(int major, int minor, int release, ZInterface *zif,
                             int *errorCode);

/// The system-wide configuration files read before the user's, in order (by
/// default "/usr/lib/pine.conf" and "/etc/pine.conf"); tests put their own.
void PineImporter_SetGlobalFiles(const wxArrayString& files);

#endif // MODULES_IMPORT_PINEIMPORTER_H
