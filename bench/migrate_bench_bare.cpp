// The yardstick of migrate_bench: c-client alone copying mailboxes as a bare
// migration would, one fetch and one append with the flags per message, or
// listing a server's folders. Run by migrate_bench in a process of its own;
// prints "key value" lines. The password comes from ZM_BENCH_PASSWORD, the user
// from the names' "/user=".
//
//    migrate_bench_bare copy SRC DST [SRC DST]...   (DST may be a local name, made
//                                                   as "#driver.mbx/DST" says)
//    migrate_bench_bare list SERVER PATTERN         ("{host:port/user=u}", "Root/*")
#include "BenchFigures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

// after the system headers: c-client's own defines what they must not see
#define ZM_BARE_OWN_LIST
#include "BareCClient.h"

namespace
{

unsigned long gs_listed = 0;

// c-client's sockets wait for the peer's delayed acknowledgement between a
// command and its literal; ours do not, and a yardstick that waits 40 ms a
// message measures the wait. Every open socket goes without the delay.
void NoDelayAll()
{
   const int on = 1;
   for ( int fd = 3; fd < 256; fd++ )
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

// the flags of a message as APPEND takes them
std::string FlagsOf(MESSAGECACHE *elt)
{
   std::string flags;
   auto add = [&flags](bool on, const char *name) {
      if ( on )
         flags += (flags.empty() ? "" : " ") + std::string(name);
   };
   add(elt->seen, "\\Seen");
   add(elt->answered, "\\Answered");
   add(elt->flagged, "\\Flagged");
   add(elt->draft, "\\Draft");
   add(elt->deleted, "\\Deleted");
   return flags;
}

// copies one mailbox; the number of messages copied, -1 on failure
long CopyOne(const char *srcName, const char *dstName)
{
   std::string src = srcName, dst = dstName;
   MAILSTREAM *in = mail_open(NIL, &src[0], OP_READONLY);
   if ( !in )
      return -1;
   mail_create(NIL, &dst[0]);
   // "#driver.mbx/name" makes a file of that format; it is opened by its name
   if ( dst.compare(0, 8, "#driver.") == 0 && dst.find('/') != std::string::npos )
      dst.erase(0, dst.find('/') + 1);
   // one connection to the destination for all its appends, with the mailbox
   // open on it as a client that copies into it keeps it: a server appending to a
   // mailbox no one has open reads its whole state again for each message
   // (dovecot's maildir: its list of UIDs), which grows with the mailbox
   MAILSTREAM *out = mail_open(NIL, &dst[0], 0);
   NoDelayAll();

   // the flags and dates of all in one command, as a listing gets them
   if ( in->nmsgs )
   {
      std::string all = "1:" + std::to_string(in->nmsgs);
      mail_fetch_fast(in, &all[0], 0);
   }

   long copied = 0;
   for ( unsigned long msgno = 1; msgno <= in->nmsgs; msgno++ )
   {
      unsigned long len = 0;
      char *m = mail_fetch_message(in, msgno, &len, FT_PEEK);
      std::string text(m ? m : "", m ? len : 0);
      MESSAGECACHE *elt = mail_elt(in, msgno);
      std::string flags = FlagsOf(elt);
      char date[MAILTMPLEN];
      mail_date(date, elt);
      STRING str;
      INIT(&str, mail_string, &text[0], text.size());
      if ( !mail_append_full(out, &dst[0], flags.empty() ? NIL : &flags[0], date, &str) )
         break;
      copied++;
   }
   if ( out )
      mail_close(out);
   mail_close(in);
   return copied;
}

} // anonymous namespace

// c-client's callbacks are the bare ones, with the folders listed counted
extern "C" void mm_list(MAILSTREAM *, int, char *name, long)
{
   if ( name )
      gs_listed++;
}

int main(int argc, char **argv)
{
   if ( argc < 4 || (strcmp(argv[1], "copy") != 0 && strcmp(argv[1], "list") != 0) )
   {
      fprintf(stderr, "usage: %s copy SRC DST... | list SERVER PATTERN\n", argv[0]);
      return 2;
   }

   BareLinkDrivers();
   if ( getuid() == 0 )
   {
      const passwd *pw = getpwuid(0);
      std::string user = pw ? pw->pw_name : "root";
      const char *h = getenv("HOME");
      std::string home = h ? h : "/root";
      env_init(&user[0], &home[0]);
   }
   mail_parameters(NIL, SET_MAXLOGINTRIALS, (void *) 1);

   const double t0 = bench::Ms();
   if ( strcmp(argv[1], "list") == 0 )
   {
      // the pattern names the server, as c-client's IMAP listing wants it
      std::string server = argv[2], pattern = server + argv[3];
      MAILSTREAM *stream = mail_open(NIL, &server[0], OP_HALFOPEN);
      if ( !stream )
         return 1;
      NoDelayAll();
      const double t1 = bench::Ms();
      mail_list(stream, NIL, &pattern[0]);
      printf("list_ms %.3f\nlisted %lu\nopen_ms %.3f\n", bench::Ms() - t1, gs_listed, t1 - t0);
      mail_close(stream);
      return 0;
   }

   long total = 0;
   for ( int i = 2; i + 1 < argc; i += 2 )
   {
      const long n = CopyOne(argv[i], argv[i + 1]);
      if ( n < 0 )
      {
         fprintf(stderr, "cannot copy %s\n", argv[i]);
         return 1;
      }
      total += n;
   }
   printf("copy_ms %.3f\ncopied %ld\npeak_kb %ld\n", bench::Ms() - t0, total, bench::PeakKb());
   return 0;
}
