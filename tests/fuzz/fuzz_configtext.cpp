// Fuzzes the one-pass reading of settings text against the toolkit's file
// configuration reading the same UTF-8 text: both must give the same groups,
// names and values in the same order (but for the value of a name the file
// configuration lists twice, and for groups nested absurdly deep).
#include "ConfigText.h"

#include "../unit/configtext/ConfigTextDump.h"

#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// the toolkit's complaints about odd texts are not what is looked at here
void IgnoreAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
}

} // anonymous namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
   static wxInitializer init(*argc, *argv);
   wxLog::EnableLogging(false);
   wxSetAssertHandler(IgnoreAssert);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const char *bytes = reinterpret_cast<const char *>(data);
   const wxString text = wxString::FromUTF8(bytes, size);
   if ( text.empty() && size )
      return 0;
   // groups nested that deep are left out on purpose
   if ( std::count(bytes, bytes + size, '/') > 64 )
      return 0;

   wxMemoryInputStream in(bytes, size);
   wxFileConfig theirs(in, wxConvUTF8);
   theirs.SetExpandEnvVars(false);
   ConfigText ours(text, "Fuzzed");
   ours.SetExpandEnvVars(false);

   // the value of a name it lists twice depends on how it looks it up
   std::set<std::string> twice;
   configtexttest::Dump(theirs, "/", &twice);
   const std::string expected = configtexttest::Dump(theirs, "/", nullptr, &twice);
   const std::string got = configtexttest::Dump(ours, "/", nullptr, &twice);
   if ( got != expected )
   {
      fprintf(stderr, "file configuration:\n%s\none pass:\n%s\n", expected.c_str(),
              got.c_str());
      abort();
   }
   return 0;
}
