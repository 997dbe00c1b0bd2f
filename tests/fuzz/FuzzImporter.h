// The setting of the importer fuzz targets: a scratch HOME and configuration,
// the importer module, and each input written as the file the importer reads.
#ifndef ZMFUZZ_FUZZIMPORTER_H
#define ZMFUZZ_FUZZIMPORTER_H

#include "FuzzApp.h"
#include "ZFolder.h"
#include "ZImporter.h"
#include "ZModule.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace fuzzimport
{

inline std::string& Home()
{
   static std::string home;
   return home;
}

inline void RemoveHome()
{
   wxFileName::Rmdir(wxString::FromUTF8(Home()), wxPATH_RMDIR_RECURSIVE);
}

/// The importer of that name over a new HOME holding the directories given.
inline ZImporter *Setup(const char *module, std::initializer_list<const char *> dirs)
{
   wxInitialize();
   wxLog::EnableLogging(false);
   wxSetAssertHandler(nullptr);

   char templ[] = "/tmp/zm-fuzz-import-XXXXXX";
   if ( !mkdtemp(templ) )
      abort();
   Home() = templ;
   atexit(RemoveHome);
   setenv("HOME", templ, 1);
   for ( const char *d : dirs )
      wxFileName::Mkdir(wxString::FromUTF8(Home() + "/" + d), 0700, wxPATH_MKDIR_FULL);

   static FuzzApp app;
   Profile *root = CreateGlobalConfig(wxString::FromUTF8(Home() + "/fuzz.conf"));
   if ( !root )
      abort();
   app.SetProfile(root);
   ZModule_RegisterBuiltins();
   ZImporter *importer = dynamic_cast<ZImporter *>(ZModule::LoadModule(module));
   if ( !importer )
      abort();
   return importer;
}

/// The input as the file below HOME.
inline void Write(const char *name, const uint8_t *data, size_t size)
{
   FILE *f = fopen((Home() + "/" + name).c_str(), "wb");
   if ( !f )
      abort();
   fwrite(data, 1, size, f);
   fclose(f);
}

/// Removes the folders an import made, so that runs don't pile them up.
inline void RemoveFolders()
{
   ZFolder *root = ZFolder::Get(wxString());
   if ( !root )
      abort();
   std::vector<wxString> names;
   for ( size_t n = 0; n < root->GetSubfolderCount(); n++ )
   {
      ZFolder *f = root->GetSubfolder(n);
      if ( f )
      {
         names.push_back(f->GetFullName());
         f->DecRef();
      }
   }
   root->DecRef();
   for ( const wxString& name : names )
   {
      ZFolder *f = ZFolder::Get(name);
      if ( f )
      {
         f->Delete();
         f->DecRef();
      }
   }
}

} // namespace fuzzimport

/// The fuzz target of one file: each input written as it, then the import.
#define FUZZ_IMPORT_TARGET(module, dirs, file, import) \
   namespace { ZImporter *gs_importer; } \
   extern "C" int LLVMFuzzerInitialize(int *, char ***) \
   { \
      gs_importer = fuzzimport::Setup(module, dirs); \
      return 0; \
   } \
   extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) \
   { \
      fuzzimport::Write(file, data, size); \
      gs_importer->import; \
      fuzzimport::RemoveFolders(); \
      return 0; \
   } \
   static_assert(true, "")

#endif // ZMFUZZ_FUZZIMPORTER_H
