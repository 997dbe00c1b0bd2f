// Fuzzes the subject key of the sort order and the comparison of listing
// entries built from the same bytes.
#include "HeaderInfo.h"
#include "SortParams.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static wxInitializer init;
   static wxLogNull noLog;

   // mail text is bytes: a 1:1 Latin-1 view
   const wxString subject(reinterpret_cast<const char *>(data), wxConvISO8859_1, size);
   const wxString key = NormalizeSubject(subject);

   // the key is a trimmed piece of the subject and a fixed point of the
   // trimming
   wxString trimmed = subject;
   trimmed.Trim(true).Trim(false);
   wxString keyTrimmed = key;
   keyTrimmed.Trim(true).Trim(false);
   if ( key.length() > trimmed.length() || trimmed.find(key) == wxString::npos ||
        keyTrimmed != key )
      abort();

   HeaderInfo a, b;
   a.SetUId(1);
   b.SetUId(2);
   a.SetSubject(subject);
   b.SetSubject(key);
   a.SetFrom(subject);
   b.SetFrom(key);
   a.SetDate(size);
   SortParams p;
   p.sortOrder = size ? data[0] | (size > 1 ? (long)data[1] << 8 : 0) : 0;
   const int ab = CompareHeaderInfos(&a, &b, p), ba = CompareHeaderInfos(&b, &a, p);
   if ( (ab < 0) != (ba > 0) || CompareHeaderInfos(&a, &a, p) != 0 )
      abort();

   return 0;
}
