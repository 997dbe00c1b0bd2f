// Fuzzes the address book file: a book is parsed, its entries read and written
// back, and the result saved and parsed again, which must change nothing more.
#include "adb/AdbFileFormat.h"
#include "adb/AdbIniFile.h"
#include "adb/AdbModel.h"

#include "FuzzAdb.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using fuzzadb::Check;

std::vector<wxString> Trimmed(std::vector<wxString> fields)
{
   while ( fields.size() > 1 && fields.back().empty() )
      fields.pop_back();
   return fields;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   static wxInitializer init;
   wxLog::EnableLogging(false);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   AdbIniFile ini;
   ini.Parse(std::string(reinterpret_cast<const char *>(data), size), "fuzz.adb");

   // every entry rewritten from its fields reads back as the same fields
   std::vector<wxString> paths(1, "/ADB_Entries");
   for ( size_t p = 0; p < paths.size() && p < 64; p++ )
   {
      wxArrayString keys, subgroups;
      ini.GetKeys(paths[p], keys);
      for ( const wxString& key : keys )
      {
         wxString value;
         Check(ini.Read(paths[p], key, &value), "listed key not readable");
         std::vector<wxString> fields, emails, again, emailsAgain;
         const wxString name = AdbDecodeName(key);
         AdbParseEntryValue(value, name, fields, emails);
         Check(fields.size() <= AdbField_Max, "too many fields kept");
         const wxString written = AdbFormatEntryValue(fields, emails, !emails.empty());
         AdbParseEntryValue(written, name, again, emailsAgain);
         // the additional addresses keep the old list format, which a
         // backslash inside an address can confuse
         bool plainList = true;
         for ( const wxString& a : emails )
            plainList = plainList && a.find('\\') == wxString::npos;
         if ( fields.size() > AdbField_OtherEMails )
            fields[AdbField_OtherEMails].clear();
         if ( again.size() > AdbField_OtherEMails )
            again[AdbField_OtherEMails].clear();
         Check(Trimmed(fields) == Trimmed(again), "fields changed by a round trip");
         if ( plainList )
            Check(emails == emailsAgain, "addresses changed by a round trip");
         ini.Write(paths[p], key, written);
      }
      ini.GetSubgroups(paths[p], subgroups);
      for ( const wxString& sub : subgroups )
         paths.push_back(paths[p] + "/" + sub);
   }

   // a saved book reads back to the same bytes
   const std::string once = ini.Serialise();
   AdbIniFile reread;
   reread.Parse(once, "fuzz.adb");
   Check(reread.Serialise() == once, "saved file reads back differently");

   // a name stays one key component
   const wxString name = wxString::FromUTF8(reinterpret_cast<const char *>(data),
                                            std::min<size_t>(size, 64));
   Check(AdbEncodeName(name).find('/') == wxString::npos, "\"/\" left in a key");
   Check(AdbDecodeName(AdbEncodeName(name)) == name, "name changed by its key");
   return 0;
}
