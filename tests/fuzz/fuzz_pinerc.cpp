// Fuzzes the importer's reading of ".pinerc" through the import it serves.
#include "FuzzImporter.h"

FUZZ_IMPORT_TARGET("ZPineImporter", { "mail" }, ".pinerc", ImportSettings());
