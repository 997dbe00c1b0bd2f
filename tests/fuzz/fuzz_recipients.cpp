// Fuzzes the splitting and expansion of typed recipient lists, mailto: items
// included, with a scripted address book behind them.
#include "AdbExpand.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   static wxInitializer init;
   wxLog::EnableLogging(false);
   // a book that knows every text starting with "a"
   AdbSetExpander([](wxArrayString& results, const wxString& text, int, wxFrame *)
   {
      if ( text.StartsWith("a") )
         results.push_back("Expanded <" + text + "@example.test>");
      return !results.empty();
   });
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   // Bytes that are not valid UTF-8 convert to an empty string, so such input tests the empty
   // list, which must still yield an address below.
   const wxString text = wxString::FromUTF8(reinterpret_cast<const char *>(data), size);
   wxArrayString addresses;
   wxArrayInt types;
   wxString subject;
   const int count = AdbExpandAllRecipients(text, addresses, types, &subject, nullptr,
                                            nullptr);
   // The two arrays run in parallel, one type per address. A negative count is accepted as it is,
   // but a count of 2 must come with exactly 2 addresses.
   if ( addresses.size() != types.size() ||
        (count >= 0 && size_t(count) != addresses.size()) || addresses.empty() )
   {
      fprintf(stderr, "counts disagree\n");
      abort();
   }
   for ( const int t : types )
      if ( t < Recipient_To || t >= Recipient_Max )
         abort();

   // The expansion may rewrite its argument, so it gets a copy and text stays as the reference for
   // the comparison below.
   wxString single = text, singleSubject;
   const RecipientType t = AdbExpandSingleRecipient(&single, &singleSubject, nullptr,
                                                    nullptr);
   if ( t == Recipient_Max && single != text )
   {
      fprintf(stderr, "a failed expansion changed the text\n");
      abort();
   }
   return 0;
}
