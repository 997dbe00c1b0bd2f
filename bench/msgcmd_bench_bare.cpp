// The yardstick of msgcmd_bench: c-client alone opening an IMAP mailbox,
// fetching the overview of every message, marking them all read with one UID
// STORE, then flipping \Flagged over a mixed selection with one UID STORE per
// direction. Prints one "key value" line per figure, the commands sent among
// them. The password comes from ZM_BENCH_PASSWORD, the user from the
// mailbox name's "/user=".
//
//    msgcmd_bench_bare MAILBOX BLOCK
//
// The mixed selection: the messages were flagged in alternate runs of BLOCK
// (the first run flagged); each message's flag is flipped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

// after the system headers: c-client's own defines what they must not see
#include <c-client/c-client.h>

namespace
{

double Ms()
{
   timespec ts;
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

unsigned long gs_stores = 0;
unsigned long gs_commands = 0;

// the UIDs of messages first to last, in runs: "a:b,c:d"
std::string Runs(MAILSTREAM *stream, unsigned long n, unsigned long block, bool flagged)
{
   std::string seq;
   for ( unsigned long start = 1; start <= n; start += block )
   {
      const bool runFlagged = ((start - 1) / block) % 2 == 0;
      if ( runFlagged != flagged )
         continue;
      const unsigned long end = start + block - 1 < n ? start + block - 1 : n;
      if ( !seq.empty() )
         seq += ",";
      seq += std::to_string(mail_uid(stream, start)) + ":" +
             std::to_string(mail_uid(stream, end));
   }
   return seq;
}

} // anonymous namespace

#define ZM_BARE_OWN_DLOG
#include "BareCClient.h"

// the commands sent, counted from the protocol log
extern "C"
{
void mm_dlog(char *string)
{
   // the lines sent start with our tag; the server's tagged answers do too,
   // but never with a command name after the tag
   const char *space = strchr(string, ' ');
   if ( !space || *string == '*' || *string == '+' )
      return;
   const std::string rest(space + 1);
   if ( rest.compare(0, 3, "OK ") == 0 || rest.compare(0, 3, "NO ") == 0 ||
        rest.compare(0, 4, "BAD ") == 0 )
      return;
   gs_commands++;
   if ( rest.compare(0, 10, "UID STORE ") == 0 )
      gs_stores++;
}
}

int main(int argc, char **argv)
{
   if ( argc != 3 )
   {
      fprintf(stderr, "usage: %s MAILBOX BLOCK\n", argv[0]);
      return 2;
   }
   const unsigned long block = strtoul(argv[2], nullptr, 10);
   if ( !block )
      return 2;

   mail_link(&imapdriver);
   auth_link(&auth_pla);
   auth_link(&auth_log);
   mail_parameters(NIL, SET_MAXLOGINTRIALS, (void *) 1);

   std::string mailbox = argv[1];
   const double t0 = Ms();
   MAILSTREAM *stream = mail_open(NIL, &mailbox[0], OP_DEBUG);
   if ( !stream )
   {
      fprintf(stderr, "cannot open %s\n", argv[1]);
      return 1;
   }
   const double t1 = Ms();
   const unsigned long n = stream->nmsgs;
   if ( n )
   {
      std::string all = "1:" + std::to_string(n);
      mail_fetch_overview_sequence(stream, &all[0], BareCountOverview);
   }
   const double t2 = Ms();

   // every message read: one request
   const unsigned long commandsBefore = gs_commands, storesBefore = gs_stores;
   std::string uids = std::to_string(mail_uid(stream, 1)) + ":" +
                      std::to_string(mail_uid(stream, n));
   mail_flag(stream, &uids[0], (char *) "\\Seen", ST_UID | ST_SET);
   const double t3 = Ms();
   const unsigned long markCommands = gs_commands - commandsBefore,
                       markStores = gs_stores - storesBefore;

   // each message flipped by its state, one request per direction
   std::string toClear = Runs(stream, n, block, true), toSet = Runs(stream, n, block, false);
   const double t4 = Ms();
   if ( !toSet.empty() )
      mail_flag(stream, &toSet[0], (char *) "\\Flagged", ST_UID | ST_SET);
   if ( !toClear.empty() )
      mail_flag(stream, &toClear[0], (char *) "\\Flagged", ST_UID);
   const double t5 = Ms();
   const unsigned long toggleCommands = gs_commands - commandsBefore - markCommands,
                       toggleStores = gs_stores - storesBefore - markStores;

   unsigned long flagged = 0, seen = 0;
   for ( unsigned long msgno = 1; msgno <= n; msgno++ )
   {
      MESSAGECACHE *elt = mail_elt(stream, msgno);
      flagged += elt->flagged;
      seen += elt->seen;
   }
   mail_close(stream);

   printf("messages %lu\n", n);
   printf("open_ms %.3f\n", t1 - t0);
   printf("overview_ms %.3f\n", t2 - t1);
   printf("overviewed %lu\n", gs_bareOverviewed);
   printf("markread_ms %.3f\n", t3 - t2);
   printf("markread_commands %lu\nmarkread_stores %lu\n", markCommands, markStores);
   printf("toggle_ms %.3f\n", t5 - t4);
   printf("toggle_commands %lu\ntoggle_stores %lu\n", toggleCommands, toggleStores);
   printf("seen_after %lu\nflagged_after %lu\n", seen, flagged);
   return 0;
}
