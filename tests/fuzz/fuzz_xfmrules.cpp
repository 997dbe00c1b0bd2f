// Fuzzes the importer's reading of ".xfmail/.xfmrules" through the import it serves.
#include "FuzzImporter.h"

FUZZ_IMPORT_TARGET("ZXFMailImporter", { ".xfmail" }, ".xfmail/.xfmrules", ImportFilters());
