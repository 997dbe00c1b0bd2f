// Importing a comma-separated file into a new native book, the book written
// at the end: the time per entry of a large file as a ratio to a small one of
// the same run, which stays near 1 while the import is linear.
//   adb_import_bench [small] [large]   (default 5000 and 50000 lines)
#include "AdbManager.h"
#include "adb/AdbImport.h"

#include "BenchFigures.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <random>
#include <string>

namespace
{
std::string Word(std::mt19937& rng, int letters)
{
   std::string w;
   for ( int n = 0; n < letters; n++ )
      w += char('a' + rng() % 26);
   return w;
}

// milliseconds of the best of the runs, each into a book of its own
double Import(const std::string& dir, size_t lines, int runs)
{
   std::mt19937 rng(7);
   std::string csv;
   for ( size_t n = 0; n < lines; n++ )
   {
      const std::string first = Word(rng, 5), last = Word(rng, 7);
      csv += "\"" + last + ", " + first + "\",," + first + ",note " + std::to_string(n) +
             ",City,Quarter," + first + "." + last + "@example.test,Dr,,1 Main St,12345,"
             "Country,555-1,555-2,555-3\n";
   }
   const std::string file = dir + "/in" + std::to_string(lines) + ".csv";
   if ( FILE *fp = fopen(file.c_str(), "w") )
   {
      fwrite(csv.data(), 1, csv.size(), fp);
      fclose(fp);
   }

   double best = 1e30;
   for ( int r = 0; r < runs; r++ )
   {
      const std::string book = dir + "/out" + std::to_string(lines) + "-" +
                               std::to_string(r) + ".adb";
      const double start = bench::Ms();
      const bool ok = AdbImportToNativeBook(file, book);
      const double took = bench::Ms() - start;
      AdbManager::ReleaseAll();
      remove(book.c_str());
      if ( !ok )
      {
         fprintf(stderr, "the import of %zu lines failed\n", lines);
         return -1;
      }
      best = std::min(best, took);
   }
   remove(file.c_str());
   return best;
}
} // namespace

int main(int argc, char **argv)
{
   wxInitializer init;
   wxLog::EnableLogging(false);
   const size_t small = argc > 1 ? strtoul(argv[1], nullptr, 10) : 5000;
   const size_t large = argc > 2 ? strtoul(argv[2], nullptr, 10) : 50000;

   char dirTemplate[] = "/tmp/adb_import_benchXXXXXX";
   if ( !mkdtemp(dirTemplate) )
      return 1;
   const std::string dir = dirTemplate;
   AdbSetUserDirectory(dir);

   const double smallMs = Import(dir, small, 3);
   const double largeMs = Import(dir, large, 2);
   rmdir(dir.c_str());
   if ( smallMs < 0 || largeMs < 0 )
      return 1;

   const double smallPer = smallMs / small, largePer = largeMs / large;
   printf("small_lines %zu\n", small);
   printf("large_lines %zu\n", large);
   printf("small_ms %.3f\n", smallMs);
   printf("large_ms %.3f\n", largeMs);
   printf("small_us_per_entry %.3f\n", smallPer * 1000);
   printf("large_us_per_entry %.3f\n", largePer * 1000);
   printf("per_entry_ratio %.2f (target <= 1.5)\n", largePer / smallPer);
   return 0;
}
