// Fuzzes the PINE address book importer: whatever the file holds, the walk of
// entries and lists ends, every listed name can be imported and list items
// come with one address each.
#include "modules/adb/AdbPine.h"

#include "FuzzAdb.h"

using fuzzadb::Check;
using fuzzadb::MemoryEntry;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   fuzzadb::Setup("adbpine");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const std::string file = fuzzadb::Write("book", data, size);

   AdbPineImporter *importer = new AdbPineImporter;
   // The answer is ignored on purpose: StartImport() has to succeed whether or not the text was
   // recognised as an address book.
   importer->CanImport(file);
   Check(importer->StartImport(file), "a tested file did not start");

   wxArrayString entries, lists;
   const size_t count = importer->GetEntryNames(wxString(), entries);
   Check(count == entries.size(), "entry count");
   const size_t groups = importer->GetGroupNames(wxString(), lists);
   Check(groups == lists.size(), "list count");

   // One entry takes every import of this run, from the top level and from the lists, so it is
   // released once after both loops.
   AdbEntry *entry = new MemoryEntry;
   // The counts are checked in full above; the caps here and below only bound the time one input
   // can take.
   for ( size_t n = 0; n < count && n < 100; n++ )
      Check(importer->ImportEntry(wxString(), n, entry), "a listed entry did not import");
   for ( size_t g = 0; g < groups && g < 20; g++ )
   {
      const wxString path = "/" + lists[g];
      wxArrayString names, addresses;
      const size_t items = importer->GetEntryNames(path, names);
      Check(items == names.size(), "item count");
      // The split gets the same names array, so the loop below relies on items, counted before
      // this call.
      AdbPineImporter::SplitMailingListAddresses(importer->GetListText(path), &names,
                                                 &addresses);
      Check(names.size() == addresses.size(), "names and addresses differ");
      // A list called "a/b" would give the path "/a/b", which reads as two levels, and an empty
      // one just "/"; such lists are split but their items not imported.
      for ( size_t n = 0; n < items && n < 100; n++ )
         if ( !lists[g].empty() && lists[g].find('/') == wxString::npos )
            Check(importer->ImportEntry(path, n, entry), "a list item did not import");
   }
   entry->DecRef();
   importer->DecRef();
   return 0;
}
