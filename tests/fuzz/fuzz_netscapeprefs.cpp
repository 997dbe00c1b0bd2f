// Fuzzes the Netscape importer's reading of ".netscape/preferences.js" through
// its settings import.
#include "FuzzImporter.h"

namespace
{

ZImporter *gs_importer;

} // anonymous namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   gs_importer = fuzzimport::Setup("ZNetscapeImporter", { ".netscape" });
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   fuzzimport::Write(".netscape/preferences.js", data, size);
   gs_importer->ImportSettings();
   return 0;
}
