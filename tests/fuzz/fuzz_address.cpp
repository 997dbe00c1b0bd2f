// Fuzzes address list parsing, writing and comparison.
#include "Address.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   wxInitialize();
   wxLog::EnableLogging(false);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const char *bytes = reinterpret_cast<const char *>(data);
   wxString text = wxString::FromUTF8(bytes, size);
   // FromUTF8() gives an empty string for malformed UTF-8, such as a lone byte 0xE9; Latin-1 maps
   // every byte to a character, so those inputs still reach the parser.
   if ( text.empty() && size )
      text = wxString(bytes, wxConvISO8859_1, size);

   AddressList *list = AddressList::Create(text);
   const wxString all = list->GetAddresses();

   for ( const Address *a = list->GetFirst(); a; a = list->GetNext(a) )
   {
      a->GetAddress();
      a->GetName();
      a->GetMailbox();
      a->GetDomain();
      const wxString email = a->GetEMail();
      Address::BuildFullForm(a->GetName(), email);
      // Only a valid address must equal itself, while the list comparison after the loop has no
      // such exception.
      if ( a->IsValid() && !a->IsSameAs(*a) )
         abort();
   }

   if ( !list->IsSameAs(*list) )
      abort();

   // what we write is parsed again (a recipient list goes back to c-client)
   AddressList *again = AddressList::Create(all);
   // Nothing is compared with the first list: this only has to run without crashing.
   again->GetAddresses();
   again->DecRef();

   // One pattern is a bare wildcard, the other has a display name around it.
   wxArrayString patterns;
   patterns.push_back("*@example.org");
   patterns.push_back("Me <me@*.example.net>");
   Address::IsInList(patterns, text);

   list->DecRef();
   return 0;
}
