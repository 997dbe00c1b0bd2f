// A user's status format and the size texts: any format expands without
// touching a folder when the counts are known, and never grows without bound.
#include "mail/FolderStatusFormat.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static wxInitializer init;
   wxLogNull quiet;

   const wxString format(reinterpret_cast<const char *>(data), wxConvISO8859_1, size);
   const wxString name = "Folder%s%n";

   MailFolderStatus status;
   status.total = 18446744073709551615UL;
   status.newmsgs = 1;
   status.recent = 22;
   status.unread = 333;
   status.flagged = 4444;
   status.searched = 55555;

   const wxString text = FormatFolderStatusString(format, name, &status);
   if ( text.length() > format.length() * 20 )
      __builtin_trap();

   if ( size >= 18 )
   {
      unsigned long bytes, lines;
      std::memcpy(&bytes, data, sizeof(bytes));
      std::memcpy(&lines, data + 8, sizeof(lines));
      const wxString s = SizeToString(bytes, lines, int(int8_t(data[16])), int(int8_t(data[17])));
      if ( s.length() > 40 )
         __builtin_trap();
   }
   return 0;
}
