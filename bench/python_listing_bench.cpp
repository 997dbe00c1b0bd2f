// A script reading the subject of every message of a dovecot folder through
// "_HeaderInfo" (HeaderInfoList_GetItemByIndex, HeaderInfo_GetSubject), with
// the whole range fetched ahead by CacheMsgnos and without it, next to the
// same loop in C++ in the same run. Every loop runs on a newly opened folder
// and a new listing, so none finds what another fetched. Prints the times and
// their ratios, the FETCH commands each loop sent (from the protocol log) and
// how much the process grew over each.
//
//   python_listing_bench [--messages N] [--repeat R]   (100 000 by default)
//   python_listing_bench --ctest                        a small run for ctest
#include "Fixtures.h"
#include "TestSupport.h"

#include "PythonBench.h"

#include "HeaderInfoList.h"
#include "InitPython.h"
#include "MailFolder.h"
#include "Profile.h"
#include "PythonScript.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/cclient/CClientCallbacks.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

long ResidentKiB()
{
   std::ifstream in("/proc/self/statm");
   long size = 0, resident = 0;
   in >> size >> resident;
   return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string ReadText(const std::string& path)
{
   std::ifstream in(path);
   std::string s;
   std::getline(in, s);
   return s;
}

const char *const FOLDER = "Timed";

ZFolder *ImapFolder(zmtest::Dovecot& d)
{
   ZFolder *folder = ZFolder::Create(FOLDER, ZF_IMAP, false);
   if ( folder )
   {
      Profile *p = folder->GetProfile();
      p->writeEntry("Imap4Host", wxString::Format("127.0.0.1:%d", d.ImapPort()));
      p->writeEntry("Path", wxString("INBOX"));
      p->writeEntry("UseSSL", 0L);
      p->DecRef();
      folder->SetAuthInfo(d.User(), d.Password());
   }
   return folder;
}

// the protocol log of the folder, read when it opens
void SetMailDebug(ZFolder *folder, bool on)
{
   Profile *p = folder->GetProfile();
   p->writeEntry("MailDebug", long(on));
   p->DecRef();
}

std::string Script(bool cache)
{
   return std::string(
      "import _MailFolder as M, _HeaderInfo as H, time\n"
      "f = M.MailFolder_OpenFolder('") + FOLDER + "')\n"
      "l = H.HeaderInfoList_Create(f)\n"
      "n = H.HeaderInfoList_Count(l)\n" +
      (cache ? "H.HeaderInfoList_CacheMsgnos(l, 1, n)\n" : "") +
      "get = H.HeaderInfoList_GetItemByIndex\n"
      "subject = H.HeaderInfo_GetSubject\n"
      "total = 0\n"
      "start = time.perf_counter()\n"
      "for i in range(int(n)):\n"
      "    total += len(subject(get(l, i)))\n"
      "loop = time.perf_counter() - start\n"
      "open('total', 'w').write('%d %.6f' % (total, loop))\n";
}

// the same loop in C++: the characters of all subjects; the time of the loop
// alone (after fetching ahead) in loop
size_t CppLoop(MailFolder *mf, bool cache, double *loop)
{
   HeaderInfoList *hil = HeaderInfoList::Create(mf);
   const MsgnoType n = hil->Count();
   if ( cache )
      hil->CacheMsgnos(1, n);
   size_t total = 0;
   const Clock::time_point start = Clock::now();
   for ( MsgnoType i = 0; i < n; i++ )
   {
      const HeaderInfo *hi = hil->GetItemByIndex(i);
      total += hi ? hi->GetSubject().length() : 0;
   }
   *loop = Seconds(start);
   hil->DecRef();
   return total;
}

struct Run
{
   double seconds = 0, loop = 0;
   size_t total = 0, fetches = 0;
   long grownKiB = 0;
   bool ok = false;
};

// one loop on a newly opened folder (the opening is not timed)
Run Measure(ZFolder *folder, const std::string& home, bool script, bool cache, bool count)
{
   Run run;
   if ( count )
      SetMailDebug(folder, true);
   MailFolder *mf = MailFolder::OpenFolder(folder);
   if ( !mf )
      return run;
   ZEventManager::DispatchPending();

   std::unique_ptr<zmtest::LogCapture> log;
   if ( count )
   {
      CClient_SetMailDebug(true);
      log.reset(new zmtest::LogCapture);
   }
   const long before = ResidentKiB();
   const Clock::time_point start = Clock::now();
   if ( script )
   {
      run.ok = PythonRunScript(home + (cache ? "/cached.py" : "/uncached.py"));
      const std::string written = ReadText(home + "/total");
      char *end = nullptr;
      run.total = strtoul(written.c_str(), &end, 10);
      run.loop = strtod(end, nullptr);
   }
   else
   {
      run.total = CppLoop(mf, cache, &run.loop);
      run.ok = true;
   }
   run.seconds = Seconds(start);
   run.grownKiB = ResidentKiB() - before;
   if ( log )
   {
      CClient_SetMailDebug(false);
      run.fetches = log->SentCommands("FETCH");
      log.reset();
   }

   mf->DecRef();
   if ( count )
      SetMailDebug(folder, false);
   ZEventManager::DispatchPending();
   // no connection of it is kept for the next opening
   MailFolder::CloseFolder(folder, false);
   return run;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   int messages = 100000, repeat = 3;
   PythonBench::ReadArgs(argc, argv, 1000, &messages, &repeat);

   PythonBench bench("pylisting");
   if ( !bench.Ok() )
      return 2;
   const std::string& home = bench.Home();
   if ( !PythonBench::WriteText(home + "/cached.py", Script(true)) ||
        !PythonBench::WriteText(home + "/uncached.py", Script(false)) )
      return 2;

   int status = 0;
   {
      zmtest::Dovecot d;
      if ( !d.Ok() )
      {
         fprintf(stderr, "no dovecot: %s\n", d.Error().c_str());
         return 2;
      }
      if ( !d.SeedMbox(d.User(), "INBOX", size_t(messages)) )
         return 2;
      if ( !InitPython() )
      {
         fprintf(stderr, "no interpreter\n");
         return 2;
      }
      ZFolder_obj folder(ImapFolder(d));
      if ( !folder )
         return 2;

      // best times: [script][cache]; one run of each without the cache, as
      // it fetches line by line
      double best[2][2] = { { 0, 0 }, { 0, 0 } }, loops[2] = { 0, 0 };
      long grown[2][2] = { { 0, 0 }, { 0, 0 } };
      size_t totals[2][2] = { { 0, 0 }, { 0, 0 } };
      for ( int cache = 1; cache >= 0 && status == 0; cache-- )
      {
         const int runs = cache ? repeat : 1;
         for ( int n = 0; n < 2 * runs && status == 0; n++ )
         {
            const bool script = n % 2 == 1;
            const Run r = Measure(folder.Get(), home, script, cache, false);
            if ( !r.ok )
               status = 1;
            if ( n < 2 || r.seconds < best[script][cache] )
               best[script][cache] = r.seconds;
            if ( cache && (n < 2 || r.loop < loops[script]) )
               loops[script] = r.loop;
            // the last run's: the first ones also grow the allocators' pools
            grown[script][cache] = r.grownKiB;
            totals[script][cache] = r.total;
         }
      }
      if ( totals[0][1] != totals[1][1] || totals[0][0] != totals[1][0] )
      {
         fprintf(stderr, "the loops read different subjects: %zu %zu %zu %zu\n",
                 totals[0][1], totals[1][1], totals[0][0], totals[1][0]);
         status = 1;
      }

      // the commands of each loop, counted on runs of their own
      size_t fetches[2][2] = { { 0, 0 }, { 0, 0 } };
      for ( int script = 0; script < 2 && status == 0; script++ )
         for ( int cache = 0; cache < 2; cache++ )
            fetches[script][cache] = Measure(folder.Get(), home, script, cache, true).fetches;

      printf("messages %d, subject characters %zu, best of %d with the cache\n",
             messages, totals[0][1], repeat);
      printf("cache_cpp_s %.4f\n", best[0][1]);
      printf("cache_script_s %.4f\n", best[1][1]);
      printf("cache_ratio_script_to_cpp %.2f (target at most 2)\n",
             best[0][1] > 0 ? best[1][1] / best[0][1] : 0.0);
      printf("cache_loop_only_cpp_s %.4f script_s %.4f ratio %.2f (the calls alone, lines fetched)\n",
             loops[0], loops[1], loops[0] > 0 ? loops[1] / loops[0] : 0.0);
      printf("nocache_cpp_s %.4f\n", best[0][0]);
      printf("nocache_script_s %.4f\n", best[1][0]);
      printf("nocache_ratio_script_to_cpp %.2f\n",
             best[0][0] > 0 ? best[1][0] / best[0][0] : 0.0);
      printf("fetch_commands cache cpp %zu script %zu (target: script no more)\n",
             fetches[0][1], fetches[1][1]);
      printf("fetch_commands nocache cpp %zu script %zu\n", fetches[0][0], fetches[1][0]);
      printf("rss_growth_kib (last run of each) cache cpp %ld script %ld, nocache cpp %ld script %ld\n",
             grown[0][1], grown[1][1], grown[0][0], grown[1][0]);
      if ( fetches[1][1] > fetches[0][1] )
         status = 1;

      FreePython();
      MailFolder::CloseAll();
      MailFolder::CleanUp();
   }
   return status;
}
