// Fuzzes the importer's reading of ".xfmail/.xfmfolders" through the import it serves.
#include "FuzzImporter.h"

FUZZ_IMPORT_TARGET("ZXFMailImporter", { ".xfmail" }, ".xfmail/.xfmfolders", ImportFolders(nullptr, 7));
