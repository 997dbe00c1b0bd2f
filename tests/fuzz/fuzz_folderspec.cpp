// Mailbox specifications and folder names from outside: the splitting and
// name-deriving helpers and the folder-name check must take anything.
#include "MailFolder.h"
#include "ZFolder.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static wxInitializer init;

   // bytes as a 1:1 Latin-1 view, the way mail data is carried
   const wxString text(reinterpret_cast<const char *>(data), wxConvISO8859_1, size);

   const ZFolderType types[] = { ZF_IMAP, ZF_NNTP, ZF_NEWS, ZF_MH, ZF_FILE };
   for ( ZFolderType type : types )
   {
      wxString name;
      if ( MailFolder::SpecToFolderName(text, type, &name) && name.length() > text.length() )
         __builtin_trap();
   }

   const wxString server = GetServerFromImapSpec(text);
   const wxString mailbox = GetNameFromImapSpec(text);
   if ( server.length() > text.length() || mailbox.length() > text.length() )
      __builtin_trap();

   if ( ZFolder::IsValidFullName(text) &&
        (text.StartsWith("/") || text.Contains("//") || text.find(wxUniChar(0)) != wxString::npos) )
      __builtin_trap();

   MailFolder::GetLogicalMailboxName(text);
   return 0;
}
