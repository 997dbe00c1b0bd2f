// Fuzzes the importer's reading of ".xfmail/.xfmfolders" through the import it serves.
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
   fuzzimport::Write(".xfmail/.xfmfolders", data, size);
   gs_importer->ImportFolders(nullptr, 7);
   fuzzimport::RemoveFolders();
   return 0;
}
