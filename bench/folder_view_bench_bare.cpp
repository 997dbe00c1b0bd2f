// The yardstick of a folder view's first rows: c-client alone selecting the
// mailbox, threading it by references (on an IMAP server its own THREAD, on a
// local file c-client's threader) and fetching the overviews of one screen of
// rows in thread order, the least any threading client does before it can show
// a screen. The login to a server comes before the clock. Prints one
// "key value" line per figure; the password of an IMAP mailbox comes from
// ZM_BENCH_PASSWORD, the user from the mailbox name's "/user=".
//
//    folder_view_bench_bare MAILBOX ROWS
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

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

// the messages of the tree in the order a threaded list shows them
void Walk(THREADNODE *node, std::vector<unsigned long>& order, size_t rows)
{
   for ( ; node && order.size() < rows; node = node->branch )
   {
      if ( node->num )
         order.push_back(node->num);
      Walk(node->next, order, rows);
   }
}

} // anonymous namespace

#include "BareCClient.h"

int main(int argc, char **argv)
{
   if ( argc != 3 )
   {
      fprintf(stderr, "usage: %s MAILBOX ROWS\n", argv[0]);
      return 2;
   }
   const size_t rows = strtoul(argv[2], nullptr, 10);

   BareLinkDrivers();
   BareLogInAsRoot();
   mail_parameters(NIL, SET_MAXLOGINTRIALS, (void *) 1);

   std::string mailbox = argv[1];
   MAILSTREAM *stream = NIL;
   // logged in, nothing selected yet: the open below reuses the connection
   if ( mailbox[0] == '{' )
   {
      stream = mail_open(NIL, &mailbox[0], OP_HALFOPEN);
      if ( !stream )
      {
         fprintf(stderr, "cannot log in for %s\n", argv[1]);
         return 1;
      }
   }

   const double t0 = Ms();
   stream = mail_open(stream, &mailbox[0], OP_READONLY);
   if ( !stream || !stream->nmsgs )
   {
      fprintf(stderr, "cannot open %s\n", argv[1]);
      return 1;
   }
   const double tSelect = Ms();

   char algorithm[] = "REFERENCES";
   THREADNODE *tree = mail_thread(stream, algorithm, NIL, mail_newsearchpgm(), SE_FREE);
   if ( !tree )
   {
      fprintf(stderr, "cannot thread %s\n", argv[1]);
      return 1;
   }
   const double tThread = Ms();

   std::vector<unsigned long> order;
   Walk(tree, order, rows);
   std::string seq;
   for ( unsigned long msgno : order )
      seq += (seq.empty() ? "" : ",") + std::to_string(msgno);
   mail_fetch_overview_sequence(stream, &seq[0], BareCountOverview);
   const double tScreen = Ms();

   printf("messages %lu\n", stream->nmsgs);
   printf("select_ms %.3f\nthread_ms %.3f\nscreen_fetch_ms %.3f\nfirst_rows_ms %.3f\n",
          tSelect - t0, tThread - tSelect, tScreen - tThread, tScreen - t0);
   printf("rows_fetched %lu\n", gs_bareOverviewed);
   mail_free_threadnode(&tree);
   mail_close(stream);
   return 0;
}
