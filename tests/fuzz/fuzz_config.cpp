// Fuzzes the reading of configuration files through the source layer and the
// decoding of stored passwords.
#include "ConfigSource.h"
#include "FuzzApp.h"
#include "Password.h"
#include "Profile.h"
#include "ZAppBase.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{

std::string gs_dir;

void RemoveDir()
{
   for ( const char *name : { "/input.conf", "/global.conf" } )
      unlink((gs_dir + name).c_str());
   rmdir(gs_dir.c_str());
}

void Walk(const ConfigSource& source, const wxString& path, int depth)
{
   if ( depth > 16 )
      return;

   ConfigSource::EnumState state;
   wxString name;
   for ( bool ok = source.GetFirstEntry(path, name, state); ok;
         ok = source.GetNextEntry(name, state) )
   {
      wxString text;
      long number;
      source.Read(path + "/" + name, &text);
      source.Read(path + "/" + name, &number);
   }

   for ( bool ok = source.GetFirstGroup(path, name, state); ok;
         ok = source.GetNextGroup(name, state) )
      Walk(source, path + "/" + name, depth + 1);
}

} // anonymous namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   wxInitialize();
   wxLog::EnableLogging(false);
   // the toolkit's parser asserts on some inputs; that is not ours to fuzz
   wxSetAssertHandler(nullptr);

   char templ[] = "/tmp/zm-fuzz-config-XXXXXX";
   if ( !mkdtemp(templ) )
      abort();
   gs_dir = templ;
   atexit(RemoveDir);

   // a global password, so that strong forms are decoded (the old form fast)
   static FuzzApp app;
   Profile *root = CreateGlobalConfig(wxString::FromUTF8(gs_dir + "/global.conf"));
   app.SetProfile(root);
   root->writeEntry("TwoFishOk", 1L);
   if ( !strutil_setpasswd("fuzz") )
      abort();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const char *bytes = reinterpret_cast<const char *>(data);

   const std::string path = gs_dir + "/input.conf";
   FILE *f = fopen(path.c_str(), "wb");
   if ( !f )
      abort();
   fwrite(bytes, 1, size, f);
   fclose(f);

   ConfigSourceLocal *source = ConfigSourceLocal::CreateFile(wxString::FromUTF8(path), "Fuzz");
   if ( !source )
      abort();
   Walk(*source, "", 0);
   source->DecRef();
   unlink(path.c_str());

   wxString text = wxString::FromUTF8(bytes, size);
   if ( text.empty() && size )
      text = wxString(bytes, wxConvISO8859_1, size);
   strutil_decrypt(text);

   return 0;
}
