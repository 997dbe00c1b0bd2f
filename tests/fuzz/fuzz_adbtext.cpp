// Fuzzes the delimited text importer: whatever the file holds, detection,
// splitting and the entry names stay within the file's lines.
#include "modules/adb/AdbText.h"

#include "FuzzAdb.h"

#include <functional>

using fuzzadb::Check;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   fuzzadb::Setup("adbtext");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const std::string file = fuzzadb::Write("book", data, size);

   // a new importer each time: the same name would be answered from memory
   AdbTextImporter *importer = new AdbTextImporter;
   const bool recognised = importer->CanImport(file);
   if ( !recognised )
      Check(importer->GetDelimiter() == 0, "a delimiter kept for an unknown file");
   Check(importer->StartImport(file), "a readable file did not start");

   if ( importer->IsExported() )
   {
      // the exporter's lines: every line is an entry somewhere in the tree
      Check(recognised, "an exported file not recognised");
      const std::function<size_t(const wxString&, int)> below =
         [&](const wxString& path, int depth) {
            wxArrayString names, groups;
            size_t total = importer->GetEntryNames(path, names);
            Check(depth < 1000, "groups nest without end");
            importer->GetGroupNames(path, groups);
            for ( const wxString& g : groups )
               total += below(path + "/" + g, depth + 1);
            return total;
         };
      Check(below(wxString(), 0) == importer->GetLines().size(), "entries and lines differ");
      importer->DecRef();
      return 0;
   }

   wxArrayString names;
   const size_t count = importer->GetEntryNames(wxString(), names);
   Check(count == names.size() && count == importer->GetLines().size(),
         "names and lines differ");
   for ( size_t n = 0; n < count && n < 200; n++ )
   {
      const wxString& line = importer->GetLines()[n];
      Check(!line.empty(), "a blank line listed");
      Check(line.find('\n') == wxString::npos && line.find('\r') == wxString::npos,
            "a line end inside a line");
      wxArrayString fields;
      const size_t nf = importer->SplitLine(line, fields);
      Check(nf == fields.size() && nf >= 1 && nf <= line.length(), "field count");
      Check(fields[0] == names[n], "the name is not the first field");
      size_t total = 0;
      for ( const wxString& f : fields )
         total += f.length();
      Check(total <= line.length(), "fields longer than their line");
   }
   importer->DecRef();
   return 0;
}
