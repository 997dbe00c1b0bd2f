// Fuzzes the importer's reading of ".xfmail/.xfmrules" through the import it serves.
#include "FuzzImporter.h"

namespace
{

ZImporter *gs_importer;

} // anonymous namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   gs_importer = fuzzimport::Setup("ZXFMailImporter", { ".xfmail" });
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   fuzzimport::Write(".xfmail/.xfmrules", data, size);
   gs_importer->ImportFilters();
   fuzzimport::RemoveFolders();
   return 0;
}
