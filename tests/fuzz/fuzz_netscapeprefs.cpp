// Fuzzes the importer's reading of ".netscape/preferences.js" through the import it serves.
#include "FuzzImporter.h"

FUZZ_IMPORT_TARGET("ZNetscapeImporter", { ".netscape" }, ".netscape/preferences.js", ImportSettings());
