// The yardstick of folder_bench: c-client alone opening a mailbox and fetching
// the overview of every message, the least any client of the library does to
// show a folder. Run by folder_bench in a process of its own; prints one
// "key value" line per figure. The password of an IMAP mailbox comes from
// ZM_BENCH_PASSWORD, the user from the mailbox name's "/user=".
//
// The overview starts with the envelopes of the first 100 messages fetched in
// one command (c-client's look-ahead), as a listing's first page does, timed
// by themselves ("first"); "overview" covers them and all the others. The
// library's set-up before the open is timed too ("init"). The peak is printed
// before the open, after it and after the first 100 envelopes.
//
//    folder_bench_bare MAILBOX
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <unistd.h>

// after the system headers: c-client's own defines what they must not see
#include <c-client/c-client.h>

namespace
{

double Ms(clockid_t clock)
{
   timespec ts;
   clock_gettime(clock, &ts);
   return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// the clock and processor time of one point
struct Stamp
{
   double wall = Ms(CLOCK_MONOTONIC), cpu = Ms(CLOCK_PROCESS_CPUTIME_ID);
};

void PrintSince(const char *key, const Stamp& from, const Stamp& to)
{
   printf("%s_ms %.3f\n%s_cpu %.3f\n", key, to.wall - from.wall, key, to.cpu - from.cpu);
}

// a figure of /proc/self/status in kB: "VmHWM:" (the peak) or "VmRSS:"
long StatusKb(const char *field)
{
   FILE *f = fopen("/proc/self/status", "r");
   if ( !f )
      return -1;
   char line[256];
   long kb = -1;
   const size_t len = strlen(field);
   while ( fgets(line, sizeof(line), f) )
   {
      if ( strncmp(line, field, len) == 0 )
         kb = strtol(line + len, nullptr, 10);
   }
   fclose(f);
   return kb;
}

long PeakKb()
{
   return StatusKb("VmHWM:");
}

// the lines of a listing's first page
const unsigned long FIRST_PAGE = 100;

} // anonymous namespace

#include "BareCClient.h"

int main(int argc, char **argv)
{
   if ( argc != 2 )
   {
      fprintf(stderr, "usage: %s MAILBOX\n", argv[0]);
      return 2;
   }

   const Stamp tInit;
   BareLinkDrivers();

   BareLogInAsRoot();
   mail_parameters(NIL, SET_MAXLOGINTRIALS, (void *) 1);

   std::string mailbox = argv[1];

   // what the process holds before the mailbox: the library and its set-up
   const long startPeak = PeakKb();
   const Stamp t0;
   PrintSince("init", tInit, t0);
   MAILSTREAM *stream = mail_open(NIL, &mailbox[0], OP_READONLY);
   if ( !stream )
   {
      fprintf(stderr, "cannot open %s\n", argv[1]);
      return 1;
   }
   const Stamp t1;
   const long openPeak = PeakKb();

   const unsigned long n = stream->nmsgs;
   const unsigned long first = n < FIRST_PAGE ? n : FIRST_PAGE;
   unsigned long firstFetched = 0;
   if ( first )
   {
      const long lookAheadWas = (long) mail_parameters(stream, GET_LOOKAHEAD, NIL);
      // the first message and as many after it
      mail_parameters(stream, SET_LOOKAHEAD, (void *) (first - 1));
      for ( unsigned long msgno = 1; msgno <= first; msgno++ )
      {
         if ( mail_fetch_structure(stream, msgno, NIL, NIL) )
            firstFetched++;
      }
      mail_parameters(stream, SET_LOOKAHEAD, (void *) lookAheadWas);
   }
   const Stamp tFirst;
   const long firstPeak = PeakKb();
   if ( n )
   {
      std::string seq = "1:" + std::to_string(n);
      mail_fetch_overview_sequence(stream, &seq[0], BareCountOverview);
   }
   const Stamp t2;
   const long allRss = StatusKb("VmRSS:"), allPeak = PeakKb();

   // c-client's own sort by date over what it has cached
   unsigned long sorted = 0;
   if ( n )
   {
      SORTPGM *pgm = mail_newsortpgm();
      pgm->function = SORTDATE;
      SEARCHPGM *all = mail_newsearchpgm();
      if ( unsigned long *result = mail_sort(stream, NIL, all, pgm, SE_FREE | SO_FREE) )
      {
         while ( result[sorted] )
            sorted++;
         fs_give((void **) &result);
      }
   }
   const Stamp t3;

   const long peak = PeakKb();

   const Stamp t4;
   mail_close(stream);
   const Stamp t5;

   printf("messages %lu\n", n);
   PrintSince("open", t0, t1);
   PrintSince("first", t1, tFirst);
   printf("first_fetched %lu\n", firstFetched);
   PrintSince("overview", t1, t2);
   printf("overviewed %lu\n", gs_bareOverviewed);
   PrintSince("sort", t2, t3);
   printf("sorted %lu\n", sorted);
   PrintSince("close", t4, t5);
   printf("start_peak_kb %ld\n", startPeak);
   printf("open_peak_kb %ld\n", openPeak);
   printf("first_peak_kb %ld\n", firstPeak);
   printf("all_rss_kb %ld\n", allRss);
   printf("all_peak_kb %ld\n", allPeak);
   printf("peak_kb %ld\n", peak);
   return 0;
}
