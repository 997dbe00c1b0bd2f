// The yardstick of collect_bench: c-client alone doing what collecting new mail
// and sending the outbox do, without our code.
//
//    collect_bench_bare collect MAILBOX FILE   every message of the mailbox
//        appended to the mbox file, then all deleted and expunged
//    collect_bench_bare send HOST:PORT OUTBOX  every message of the outbox
//        read, sent in an SMTP session of its own and expunged, one by one
//        as the outbox is sent
//
// Prints "key value" lines. The password comes from ZM_BENCH_PASSWORD, the
// user from the mailbox name's "/user=".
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

int Collect(const char *source, const char *file)
{
   std::string mailbox = source, target = file;
   const double t0 = Ms();
   MAILSTREAM *stream = mail_open(NIL, &mailbox[0], NIL);
   if ( !stream )
   {
      fprintf(stderr, "cannot open %s\n", source);
      return 1;
   }
   // the target made and kept open, as the road keeps it
   std::string create = "#driver.unix/" + target;
   mail_create(NIL, &create[0]);
   MAILSTREAM *out = mail_open(NIL, &target[0], NIL);
   if ( !out )
   {
      fprintf(stderr, "cannot open %s\n", file);
      return 1;
   }
   const unsigned long n = stream->nmsgs;
   for ( unsigned long msgno = 1; msgno <= n; msgno++ )
   {
      unsigned long hlen = 0, tlen = 0;
      const char *h = mail_fetchheader_full(stream, msgno, NIL, &hlen, FT_PEEK);
      std::string text(h, hlen);
      const char *t = mail_fetchtext_full(stream, msgno, &tlen, FT_PEEK);
      text.append(t, tlen);
      STRING s;
      INIT(&s, mail_string, &text[0], text.size());
      if ( !mail_append_full(out, &target[0], NIL, NIL, &s) )
      {
         fprintf(stderr, "cannot append to %s\n", file);
         return 1;
      }
   }
   if ( n )
   {
      std::string all = "1:" + std::to_string(n);
      mail_flag(stream, &all[0], (char *) "\\Deleted", ST_SET);
      mail_expunge(stream);
   }
   mail_close(stream);
   mail_close(out);
   const double t1 = Ms();
   printf("messages %lu\ncollect_ms %.3f\n", n, t1 - t0);
   return 0;
}

int Send(const char *server, const char *outbox)
{
   std::string mailbox = outbox;
   const double t0 = Ms();
   MAILSTREAM *box = mail_open(NIL, &mailbox[0], NIL);
   if ( !box )
   {
      fprintf(stderr, "cannot open %s\n", outbox);
      return 1;
   }
   unsigned long n = 0;
   while ( box->nmsgs )
   {
      unsigned long hlen = 0, tlen = 0;
      const char *h = mail_fetchheader_full(box, 1, NIL, &hlen, FT_PEEK);
      std::string header(h, hlen);
      const char *t = mail_fetchtext_full(box, 1, &tlen, FT_PEEK);
      const std::string text(t, tlen);
      ENVELOPE *env = nullptr;
      char host[] = "example.invalid";
      rfc822_parse_msg_full(&env, NIL, &header[0], header.size(), NIL, host, 0, 0);
      if ( !env || !env->to )
      {
         fprintf(stderr, "message %lu has no recipient\n", n);
         return 1;
      }
      if ( !env->return_path && env->from )
         env->return_path = rfc822_cpy_adr(env->from);
      BODY *body = mail_newbody();
      body->type = TYPETEXT;
      body->contents.text.data = (unsigned char *) cpystr(text.c_str());
      body->contents.text.size = text.size();

      std::string hostPort = std::string(server) + "/novalidate-cert";
      char *hosts[] = { &hostPort[0], NIL };
      SENDSTREAM *stream = smtp_open_full(NIL, hosts, (char *) "smtp", 0, NIL);
      if ( !stream )
      {
         fprintf(stderr, "cannot connect to %s\n", server);
         return 1;
      }
      const bool ok = smtp_mail(stream, (char *) "MAIL", env, body) != NIL;
      smtp_close(stream);
      mail_free_envelope(&env);
      mail_free_body(&body);
      if ( !ok )
      {
         fprintf(stderr, "message %lu refused\n", n);
         return 1;
      }
      n++;
      // each message leaves the outbox once it is sent
      mail_flag(box, (char *) "1", (char *) "\\Deleted", ST_SET);
      mail_expunge(box);
   }
   mail_close(box);
   printf("sent %lu\nsend_ms %.3f\n", n, Ms() - t0);
   return 0;
}

} // anonymous namespace

#include "BareCClient.h"

int main(int argc, char **argv)
{
   if ( argc != 4 )
   {
      fprintf(stderr, "usage: %s collect MAILBOX FILE | send HOST:PORT OUTBOX\n", argv[0]);
      return 2;
   }

#include <c-client/linkage.c>
   BareLogInAsRoot();
   mail_parameters(NIL, SET_MAXLOGINTRIALS, (void *) 1);
   // local names are taken in the benchmark's home, as the program takes them
   if ( const char *home = getenv("HOME") )
      mail_parameters(NIL, SET_HOMEDIR, (void *) home);

   if ( !strcmp(argv[1], "collect") )
      return Collect(argv[2], argv[3]);
   if ( !strcmp(argv[1], "send") )
      return Send(argv[2], argv[3]);
   return 2;
}
