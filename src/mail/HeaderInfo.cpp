// The From column of a listing line.
#include "HeaderInfo.h"
#include "Address.h"

#include <wx/debug.h>

HeaderInfo::GetFromOrToResult
HeaderInfo::GetFromOrTo(const HeaderInfo *hi, bool replace,
                        const wxArrayString& ownAddresses, wxString *out)
{
   wxCHECK_MSG( hi && out, Invalid, "invalid parameter in HeaderInfo::GetFromOrTo" );

   *out = hi->GetFrom();
   if ( !replace )
      return From;

   for ( const wxString& own : ownAddresses )
   {
      if ( !Address::Compare(hi->GetFrom(), own) )
         continue;

      // our own message: show where it went instead
      if ( !hi->GetTo().empty() )
      {
         *out = hi->GetTo();
         return To;
      }
      if ( !hi->GetNewsgroups().empty() )
      {
         *out = hi->GetNewsgroups();
         return Newsgroup;
      }
      *out = hi->GetTo();
      return To;
   }

   return From;
}
