// Importing a vCard file of many cards and a PINE book with one long list
// into new native books: the time per card and per list member of a large
// file as a ratio to a tenth of it in the same run, which stays near 1 while
// the imports are linear.
//   adb_formats_bench [cards] [members]   (default 10000 and 2000)
#include "AdbManager.h"
#include "adb/AdbImport.h"
#include "modules/adb/AdbPine.h"
#include "modules/adb/AdbVCard.h"

#include "BenchFigures.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <string>

namespace
{
std::string Cards(size_t count)
{
   std::string text;
   for ( size_t n = 0; n < count; n++ )
   {
      const std::string id = std::to_string(n);
      text += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Family" + id + ";Given" + id + "\r\n"
              "FN:Given" + id + " Family" + id + "\r\nORG:Acme;Unit\r\n"
              "EMAIL;INTERNET:p" + id + "@example.test\r\n"
              "TEL;HOME;VOICE:555-" + id + "\r\nTEL;WORK;FAX:556-" + id + "\r\n"
              "ADR;HOME:;;1 Main St;City;Region;12345;Country\r\n"
              "NOTE;ENCODING=QUOTED-PRINTABLE:line one=0D=0Aline two\r\nEND:VCARD\r\n";
   }
   return text;
}

std::string PineList(size_t members)
{
   std::string text = "list\tThe List\t(";
   for ( size_t n = 0; n < members; n++ )
      text += std::string(n ? ",\n   " : "") + "Member " + std::to_string(n) + " <m" +
              std::to_string(n) + "@example.test>";
   return text + ")\n";
}

// milliseconds of the best of the runs, each into a book of its own
double Import(const std::string& dir, const std::string& name, const std::string& text,
              AdbImporter *importer, int runs)
{
   const std::string file = dir + "/" + name;
   if ( FILE *fp = fopen(file.c_str(), "w") )
   {
      fwrite(text.data(), 1, text.size(), fp);
      fclose(fp);
   }
   double best = 1e30;
   for ( int r = 0; r < runs; r++ )
   {
      const std::string book = file + "-" + std::to_string(r) + ".adb";
      const double start = bench::Ms();
      const bool ok = AdbImportToNativeBook(file, book, wxString(), importer);
      const double took = bench::Ms() - start;
      AdbManager::ReleaseAll();
      remove(book.c_str());
      if ( !ok )
      {
         fprintf(stderr, "the import of %s failed\n", name.c_str());
         return -1;
      }
      best = std::min(best, took);
   }
   remove(file.c_str());
   return best;
}

// a fresh module each time, so that nothing of the file before is kept
template <class T>
double ImportWith(const std::string& dir, const std::string& name, const std::string& text,
                  int runs)
{
   T *importer = new T;
   const double ms = Import(dir, name, text, importer, runs);
   importer->DecRef();
   return ms;
}
} // namespace

int main(int argc, char **argv)
{
   wxInitializer init;
   wxLog::EnableLogging(false);
   const size_t cards = argc > 1 ? strtoul(argv[1], nullptr, 10) : 10000;
   const size_t members = argc > 2 ? strtoul(argv[2], nullptr, 10) : 2000;
   const size_t fewCards = std::max<size_t>(1, cards / 10),
                fewMembers = std::max<size_t>(1, members / 10);

   char dirTemplate[] = "/tmp/adb_formats_benchXXXXXX";
   if ( !mkdtemp(dirTemplate) )
      return 1;
   const std::string dir = dirTemplate;
   AdbSetUserDirectory(dir);

   const double fewCardsMs = ImportWith<AdbVCardImporter>(dir, "few.vcf", Cards(fewCards), 3);
   const double cardsMs = ImportWith<AdbVCardImporter>(dir, "many.vcf", Cards(cards), 2);
   const double fewMembersMs = ImportWith<AdbPineImporter>(dir, "few.addressbook",
                                                           PineList(fewMembers), 3);
   const double membersMs = ImportWith<AdbPineImporter>(dir, "many.addressbook",
                                                        PineList(members), 2);
   rmdir(dir.c_str());
   if ( fewCardsMs < 0 || cardsMs < 0 || fewMembersMs < 0 || membersMs < 0 )
      return 1;

   const double fewCardPer = fewCardsMs / fewCards, cardPer = cardsMs / cards,
                fewMemberPer = fewMembersMs / fewMembers, memberPer = membersMs / members;
   printf("cards %zu (and %zu)\n", cards, fewCards);
   printf("cards_ms %.3f (%.3f)\n", cardsMs, fewCardsMs);
   printf("us_per_card %.3f (%.3f)\n", cardPer * 1000, fewCardPer * 1000);
   printf("per_card_ratio %.2f (target <= 1.5)\n", cardPer / fewCardPer);
   printf("list_members %zu (and %zu)\n", members, fewMembers);
   printf("list_ms %.3f (%.3f)\n", membersMs, fewMembersMs);
   printf("us_per_member %.3f (%.3f)\n", memberPer * 1000, fewMemberPer * 1000);
   printf("per_member_ratio %.2f (target <= 1.5)\n", memberPer / fewMemberPer);
   return 0;
}
