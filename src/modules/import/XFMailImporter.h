// The importer of XFMail's settings, filter rules and folders.
#ifndef MODULES_IMPORT_XFMAILIMPORTER_H
#define MODULES_IMPORT_XFMAILIMPORTER_H

#include "ZModule.h"

/// The module "ZXFMailImporter".
ZModule *XFMailImporter_Create(int major, int minor, int release, ZInterface *zif,
                               int *errorCode);

#endif // MODULES_IMPORT_XFMAILIMPORTER_H
