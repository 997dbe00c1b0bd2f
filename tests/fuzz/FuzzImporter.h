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
   while ( root->GetSubfolderCount() )
   {
      ZFolder *f = root->GetSubfolder(size_t(0));
      if ( !f )
         break;
      f->Delete();
      f->DecRef();
   }
   root->DecRef();
}

} // namespace fuzzimport

#endif // ZMFUZZ_FUZZIMPORTER_H
