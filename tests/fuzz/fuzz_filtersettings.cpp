// The stored settings of simple filter rules, as a folder move rewrites them:
// whatever text is read, what is written back reads again into the same text,
// so that a move never leaves a rule its settings can't be read from.
#include "../../src/classes/ZFolderTree.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static wxInitializer init;
   wxLogNull quiet;

   const wxString text(reinterpret_cast<const char *>(data), wxConvISO8859_1, size);

   FilterSettingsText settings;
   if ( !settings.Read(text) )
      return 0;

   settings.argument += "/moved";
   const wxString written = settings.Write();

   FilterSettingsText again;
   if ( !again.Read(written) || again.Write() != written ||
        again.argument != settings.argument )
      __builtin_trap();

   return 0;
}
