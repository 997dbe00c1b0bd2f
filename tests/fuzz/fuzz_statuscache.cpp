// The folder status cache file: any file loads without harm, and what was
// loaded is written and read back the same.
#include "mail/MfStatusCache.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{

// Creates the directory on the first call and returns the same one afterwards, so each input
// reuses a single path.
std::string Dir()
{
   static std::string s_dir;
   if ( s_dir.empty() )
   {
      // mkdtemp() writes the final name over the X's, so this must be a writable array.
      char templ[] = "/tmp/fuzz_statuscache.XXXXXX";
      if ( !mkdtemp(templ) )
         abort();
      s_dir = templ;
   }
   return s_dir;
}

bool Always(const wxString&) { return true; }

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static wxInitializer init;
   wxLogNull quiet;

   const std::string file = Dir() + "/status";
   FILE *fp = fopen(file.c_str(), "wb");
   if ( !fp )
      abort();
   fwrite(data, 1, size, fp);
   fclose(fp);

   // On the heap so that it can be destroyed before the second cache opens the file; names and
   // statuses keep the copies to compare with.
   MfStatusCache *first = new MfStatusCache(file, Always);
   const size_t count = first->GetCount();
   std::vector<wxString> names;
   std::vector<MailFolderStatus> statuses;
   for ( size_t n = 0; n < count; n++ )
   {
      names.push_back(first->GetName(n));
      MailFolderStatus s;
      // The result is not needed here: the reread below checks its own result against IsValid() of
      // this copy.
      first->GetStatus(names.back(), &s);
      statuses.push_back(s);
   }
   // A load that yields no entries ends the check here, with nothing saved or reread.
   if ( count && !first->Save() )
      __builtin_trap();
   delete first;

   if ( count )
   {
      MfStatusCache again(file, Always);
      if ( again.GetCount() != count )
         __builtin_trap();
      for ( size_t n = 0; n < count; n++ )
      {
         // Comparing by index means that the order of the entries must survive too.
         if ( again.GetName(n) != names[n] )
            __builtin_trap();
         MailFolderStatus s;
         const bool valid = again.GetStatus(names[n], &s);
         if ( valid != statuses[n].IsValid() )
            __builtin_trap();
         // Counts are compared only for a valid status.
         if ( valid && (s.total != statuses[n].total || s.unread != statuses[n].unread ||
                        s.newmsgs != statuses[n].newmsgs || s.flagged != statuses[n].flagged) )
            __builtin_trap();
      }
   }
   unlink(file.c_str());
   return 0;
}
