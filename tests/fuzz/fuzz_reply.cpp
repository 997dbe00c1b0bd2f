// Fuzzes what a reply reads from the message answered: the subject with its
// reply prefixes, and the List-Post header.
#include "mail/MailFolderReply.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static wxInitializer init;
   static wxLogNull noLog;

   // mail text is bytes: a 1:1 Latin-1 view
   const wxString text(reinterpret_cast<const char *>(data), wxConvISO8859_1, size);

   // the reply is the prefix, or the counted prefix, and what is left of the
   // subject after its reply prefixes
   static const struct { const char *prefix, *word; } prefixes[] =
   {
      { "Re: ", "Re" }, { "AW:", "AW" }, { "", "" }
   };
   for ( const auto& p : prefixes )
   {
      const wxString prefix = p.prefix;
      if ( MakeReplySubject(text, prefix, 0) != prefix + text )
         abort();
      for ( long collapse : { 1L, 2L } )
      {
         const wxString reply = MakeReplySubject(text, prefix, collapse);
         bool ok = reply.StartsWith(prefix) && text.EndsWith(reply.substr(prefix.length()));
         const wxString counted = wxString(p.word) + "[";
         if ( !ok && collapse == 2 && reply.StartsWith(counted) )
         {
            const size_t close = reply.find("]: ", counted.length());
            ok = close != wxString::npos && close > counted.length() &&
                 reply.substr(counted.length(), close - counted.length())
                      .find_first_not_of("0123456789") == wxString::npos &&
                 text.EndsWith(reply.substr(close + 3));
         }
         if ( !ok )
            abort();
      }
   }

   // the address is a piece of the value, ended before any ">" or "?"
   const wxString address = ExtractListPostAddress(text);
   if ( !address.empty() &&
        (text.find("mailto:" + address) == wxString::npos ||
         address.find_first_of(">?") != wxString::npos) )
      abort();

   return 0;
}
