// What the address book fuzz targets share: a failed check that stops the run
// with its reason, an entry kept in memory, and each input written as the
// file an importer reads from a scratch directory removed at exit.
#ifndef ZMFUZZ_FUZZADB_H
#define ZMFUZZ_FUZZADB_H

#include "adb/AdbModel.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzadb
{

inline void Check(bool ok, const char *what)
{
   if ( !ok )
   {
      fprintf(stderr, "%s\n", what);
      abort();
   }
}

class MemoryEntry : public AdbEntryStoredInMemory
{
public:
   AdbEntryGroup *GetGroup() const override { return nullptr; }
};

inline std::string& Dir()
{
   static std::string dir;
   return dir;
}

/// The toolkit without logging, and a new scratch directory named after the
/// target.
inline void Setup(const char *target)
{
   static wxInitializer init;
   wxLog::EnableLogging(false);
   std::string templ = std::string("/tmp/zm-fuzz-") + target + "-XXXXXX";
   Check(mkdtemp(&templ[0]) != nullptr, "no temporary directory");
   Dir() = templ;
   atexit([] {
      wxFileName::Rmdir(wxString::FromUTF8(Dir()), wxPATH_RMDIR_RECURSIVE);
   });
}

/// The bytes as the file of that name in the scratch directory; its path.
inline std::string Write(const char *name, const uint8_t *data, size_t size)
{
   const std::string path = Dir() + "/" + name;
   FILE *fp = fopen(path.c_str(), "wb");
   Check(fp && fwrite(data, 1, size, fp) == size && fclose(fp) == 0, "write failed");
   return path;
}

} // namespace fuzzadb

#endif // ZMFUZZ_FUZZADB_H
