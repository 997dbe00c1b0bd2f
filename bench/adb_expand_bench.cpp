// Expanding a typed prefix and collecting a known sender in a large address
// book, each set against a plain scan of the same entries in memory.
//   adb_expand_bench [entries]   (default 100000; 5000 without arguments)
#include "AdbExpand.h"
#include "AdbManager.h"
#include "Message.h"
#include "adb/AdbModel.h"
#include "adb/AdbUI.h"

#include "BenchFigures.h"

#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Person
{
   wxString nick, full, email;
};

// Stands in for the user so that no call waits for a window: of several candidates the one at
// index 0 is taken.
class FirstChoice : public AdbUI
{
public:
   int ChooseExpansion(std::vector<AdbElement *>&, std::vector<AdbEntry *>&, size_t,
                       wxFrame *) override { return 0; }
   void Status(wxFrame *, const wxString&) override { }
   bool YesNo(const wxString&, const wxString&, wxFrame *) override { return true; }
   // Leaves the array as the caller filled it and reports its size, so whatever was preselected
   // counts as the selection.
   size_t GetSelections(const wxString&, const wxString&, const wxArrayString&,
                        wxArrayInt *s, wxFrame *, const wxString&) override
      { return s->size(); }
   bool GetText2(const wxString&, const wxString&, const wxString&, wxString *,
                 const wxString&, wxString *, wxFrame *) override { return true; }
};

// Every letter advances the shared generator, so the order of the calls decides the text of all
// later words.
std::string Word(std::mt19937& rng, int letters)
{
   std::string w;
   for ( int n = 0; n < letters; n++ )
      w += char('a' + rng() % 26);
   return w;
}

// the yardstick: every entry's fields lowered and prefix-compared
size_t LinearScan(const std::vector<Person>& people, const wxString& prefix)
{
   // Each entry adds 0 or 1 however many of its fields match. Only the fields are lowered, so the
   // prefix must come in lower case.
   size_t found = 0;
   for ( const Person& p : people )
      found += p.nick.Lower().StartsWith(prefix) || p.full.Lower().StartsWith(prefix) ||
               p.email.Lower().StartsWith(prefix);
   return found;
}

// The smallest time is the one least disturbed by other load; with no runs the 1e30 it starts from
// comes back.
double Best(int runs, const std::function<void()>& f)
{
   double best = 1e30;
   for ( int n = 0; n < runs; n++ )
   {
      const double start = bench::Ms();
      f();
      best = std::min(best, bench::Ms() - start);
   }
   return best;
}
} // namespace

int main(int argc, char **argv)
{
   wxInitializer init;
   wxLog::EnableLogging(false);
   const size_t count = argc > 1 ? strtoul(argv[1], nullptr, 10) : 5000;

   char dirTemplate[] = "/tmp/adb_benchXXXXXX";
   if ( !mkdtemp(dirTemplate) )
      return 1;
   const std::string dir = dirTemplate;
   const std::string book = dir + "/big.adb";

   // collection order: as senders came, not sorted
   std::mt19937 rng(42);
   std::vector<Person> people;
   std::string file = "[ADB_Header]\nName=Big\n[ADB_Entries/INBOX]\n";
   for ( size_t n = 0; n < count; n++ )
   {
      const std::string first = Word(rng, 5), last = Word(rng, 7);
      // The running number keeps the nicknames unique even when a first name is drawn twice:
      // "abcde" at n = 17 becomes "abcde17".
      const std::string nick = first + std::to_string(n);
      const std::string email = first + "." + last + "@example.test";
      file += nick + "=" + first + " " + last + "::::::::" + email + "\n";
      people.push_back({ nick, first + " " + last, email });
   }
   if ( FILE *fp = fopen(book.c_str(), "w") )
   {
      fwrite(file.data(), 1, file.size(), fp);
      fclose(fp);
   }

   wxFileConfig *conf = new wxFileConfig(wxString(), wxString(), dir + "/conf.ini");
   wxConfigBase::Set(conf);
   // AdbExpand() below is given no book, so the configuration has to name it before the first
   // lookup.
   conf->Write("/Settings/AdbEditor/AddressBooks/0", wxString(book));
   FirstChoice ui;
   AdbSetUI(&ui);
   AdbSetUserDirectory(dir);

   // Nickname, full name and address all begin with the first name, so about one entry in 26 * 26
   // = 676 matches, some 7 of 5000.
   const wxString prefix = "ka";
   const int runs = 5;
   const double scan = Best(runs, [&] { LinearScan(people, prefix); });

   wxArrayString results;
   // Timed once and apart from the others: a repeated call would no longer be the first.
   const double start = bench::Ms();
   AdbExpand(results, prefix, AdbLookup_StartsWith, nullptr);
   const double firstTab = bench::Ms() - start;
   const double laterTab = Best(runs, [&]
                                { AdbExpand(results, prefix, AdbLookup_StartsWith, nullptr); });

   // A sender from the middle of the book, entry 2500 of 5000, so the address to collect is
   // already there.
   const Person& known = people[count / 2];
   Message *msg = Message::Create("From: " + known.full + " <" + known.email + ">\r\n"
                                  "Subject: again\r\n\r\nbody\r\n");
   const double collect = Best(runs, [&]
      { AdbAutoCollectMessage(msg, 2, true, false, book, "INBOX", nullptr); });
   msg->DecRef();

   printf("entries %zu\n", count);
   printf("scan_ms %.3f\n", scan);
   printf("first_tab_ms %.3f\n", firstTab);
   printf("later_tab_ms %.3f\n", laterTab);
   printf("collect_ms %.3f\n", collect);
   // Dividing by the scan of the same run evens out the machine's speed: 20 ms against a scan of 2
   // ms gives 10.00. The targets are only printed and do not affect the exit code.
   printf("first_tab_ratio %.2f (target <= 15)\n", firstTab / scan);
   printf("later_tab_ratio %.2f (target <= 3)\n", laterTab / scan);
   printf("collect_ratio %.2f (target <= 3)\n", collect / scan);

   AdbManager::ReleaseAll();
   AdbSetUI(nullptr);
   // Set() hands back the previous object, here conf. Its destructor may still write conf.ini, so
   // it goes before the files, and they before rmdir(), which needs an empty directory.
   delete wxConfigBase::Set(nullptr);
   remove(book.c_str());
   remove((dir + "/conf.ini").c_str());
   rmdir(dir.c_str());
   return results.empty() ? 1 : 0;
}
