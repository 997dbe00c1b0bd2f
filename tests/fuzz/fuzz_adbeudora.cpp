// Fuzzes the Eudora nickname file importer: whatever the file holds beside its
// table of contents, every alias listed imports and the tags stay inside
// their line.
#include "modules/adb/AdbEudora.h"

#include "adb/AdbModel.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
void Check(bool ok, const char *what)
{
   if ( !ok )
   {
      fprintf(stderr, "%s\n", what);
      abort();
   }
}

class FuzzEntry : public AdbEntryStoredInMemory
{
public:
   AdbEntryGroup *GetGroup() const override { return nullptr; }
};

std::string& Dir()
{
   static std::string name;
   return name;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   static wxInitializer init;
   wxLog::EnableLogging(false);
   char name[] = "/tmp/zm-fuzz-adbeudora-XXXXXX";
   Check(mkdtemp(name) != nullptr, "no temporary directory");
   Dir() = name;
   FILE *toc = fopen((Dir() + "/nndbase.toc").c_str(), "wb");
   Check(toc && fwrite("*\0", 1, 2, toc) == 2 && fclose(toc) == 0, "no table of contents");
   atexit([] {
      unlink((Dir() + "/nndbase.toc").c_str());
      unlink((Dir() + "/nndbase.txt").c_str());
      rmdir(Dir().c_str());
   });
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const std::string file = Dir() + "/nndbase.txt";
   FILE *fp = fopen(file.c_str(), "wb");
   Check(fp && fwrite(data, 1, size, fp) == size && fclose(fp) == 0, "write failed");

   AdbEudoraImporter *importer = new AdbEudoraImporter;
   Check(importer->StartImport(file), "a file beside its table of contents did not start");
   wxArrayString names;
   const size_t count = importer->GetEntryNames(wxString(), names);
   Check(count == names.size(), "entry count");
   for ( size_t n = 0; n < count && n < 100; n++ )
   {
      FuzzEntry *entry = new FuzzEntry;
      Check(importer->ImportEntry(wxString(), n, entry), "a listed alias did not import");
      wxString comment;
      entry->GetField(AdbField_Comments, &comment);
      Check(comment.find('\n') == wxString::npos, "a comment beyond its line");
      entry->DecRef();
   }
   importer->DecRef();
   return 0;
}
