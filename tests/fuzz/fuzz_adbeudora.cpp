// Fuzzes the Eudora nickname file importer: whatever the file holds beside its
// table of contents, every alias listed imports and the tags stay inside
// their line.
#include "modules/adb/AdbEudora.h"

#include "FuzzAdb.h"

using fuzzadb::Check;
using fuzzadb::MemoryEntry;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   fuzzadb::Setup("adbeudora");
   static const uint8_t toc[] = { '*', 0 };
   fuzzadb::Write("nndbase.toc", toc, sizeof(toc));
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const std::string file = fuzzadb::Write("nndbase.txt", data, size);

   AdbEudoraImporter *importer = new AdbEudoraImporter;
   Check(importer->StartImport(file), "a file beside its table of contents did not start");
   wxArrayString names;
   const size_t count = importer->GetEntryNames(wxString(), names);
   Check(count == names.size(), "entry count");
   for ( size_t n = 0; n < count && n < 100; n++ )
   {
      MemoryEntry *entry = new MemoryEntry;
      Check(importer->ImportEntry(wxString(), n, entry), "a listed alias did not import");
      wxString comment;
      entry->GetField(AdbField_Comments, &comment);
      Check(comment.find('\n') == wxString::npos, "a comment beyond its line");
      entry->DecRef();
   }
   importer->DecRef();
   return 0;
}
