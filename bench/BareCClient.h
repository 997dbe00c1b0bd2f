// What c-client asks of an application, answered as the bare benchmarks need:
// nothing shown, errors and warnings to stderr, the login's password from
// ZM_BENCH_PASSWORD. A benchmark that counts the protocol lines defines
// ZM_BARE_OWN_DLOG and its own mm_dlog, one that counts the folders listed
// ZM_BARE_OWN_LIST and its own mm_list. Include it in one source file.
#ifndef ZM_BENCH_BARECCLIENT_H
#define ZM_BENCH_BARECCLIENT_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include <c-client/c-client.h>

extern "C"
{
void mm_searched(MAILSTREAM *, unsigned long) { }
void mm_exists(MAILSTREAM *, unsigned long) { }
void mm_expunged(MAILSTREAM *, unsigned long) { }
void mm_flags(MAILSTREAM *, unsigned long) { }
void mm_notify(MAILSTREAM *, char *, long) { }
#ifndef ZM_BARE_OWN_LIST
void mm_list(MAILSTREAM *, int, char *, long) { }
#endif
void mm_lsub(MAILSTREAM *, int, char *, long) { }
void mm_status(MAILSTREAM *, char *, MAILSTATUS *) { }
void mm_log(char *string, long errflg)
{
   if ( errflg == ERROR || errflg == WARN )
      fprintf(stderr, "c-client: %s\n", string);
}
#ifndef ZM_BARE_OWN_DLOG
void mm_dlog(char *) { }
#endif
void mm_login(NETMBX *mb, char *user, char *pwd, long)
{
   const char *password = getenv("ZM_BENCH_PASSWORD");
   snprintf(user, MAILTMPLEN, "%s", mb->user);
   snprintf(pwd, MAILTMPLEN, "%s", password ? password : "");
}
void mm_critical(MAILSTREAM *) { }
void mm_nocritical(MAILSTREAM *) { }
// a disk error ends the operation: a benchmark does not wait for it to mend
long mm_diskerror(MAILSTREAM *, long, long) { return T; }
void mm_fatal(char *string) { fprintf(stderr, "c-client fatal: %s\n", string); }
}

// An overview callback that counts the messages c-client gave overviews of.
inline unsigned long gs_bareOverviewed = 0;
inline void BareCountOverview(MAILSTREAM *, unsigned long, OVERVIEW *ov, unsigned long)
{
   if ( ov )
      gs_bareOverviewed++;
}

// The drivers and logins of a mail client: IMAP and the local formats.
inline void BareLinkDrivers()
{
   mail_link(&imapdriver);
   mail_link(&mbxdriver);
   mail_link(&unixdriver);
   mail_link(&dummydriver);
   auth_link(&auth_pla);
   auth_link(&auth_log);
}

// Run as root c-client waits for a login before it serves local files: the
// process logs in as its own user, after the drivers are linked.
inline void BareLogInAsRoot()
{
   if ( getuid() != 0 )
      return;
   const passwd *pw = getpwuid(0);
   std::string user = pw ? pw->pw_name : "root";
   const char *h = getenv("HOME");
   std::string home = h ? h : "/root";
   env_init(&user[0], &home[0]);
}

#endif // ZM_BENCH_BARECCLIENT_H
