// The migration run: one big folder and a tree of small ones copied from one
// dovecot to another and to local MBX files, each as a ratio to a bare c-client
// copy of the same folders (one fetch, one append with the flags per message)
// measured in the same run, the median of a few repetitions; the peak memory of both; the delay from an abort to
// the run's stop; and the listing of many folders as a ratio to a bare
// mail_list. Prints the figures; asserts nothing.
//
//    migrate_bench [--big N] [--tree F M] [--folders L] [--reps R] [--no-imap]
//                  [--no-local] [--tls]
//                                  100 000, 100 x 20, 20 000, 3 repetitions;
//                                  --no-imap: the local files alone (a server's
//                                  appends slow down as a folder grows);
//                                  --no-local: A to B alone;
//                                  --tls: the servers offer STARTTLS, which ours
//                                  takes and the bare copy cannot
//    migrate_bench --ctest         a small run for ctest, once
#include "../BenchApp.h"
#include "../BenchFigures.h"
#include "Fixtures.h"

#include "MailFolder.h"
#include "modules/migrate/Migrate.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

using bench::Ms;

namespace
{

const char *const USER = "bench";
const char *const PASSWORD = "bench pw";

// a progress that stops when asked and notes when that was
class BenchProgress : public MigrationProgress
{
public:
   bool UpdateFolderProgress(int, int, const wxString&) override { return !m_stop; }
   bool UpdateMessageProgress(int, int) override
   {
      if ( m_abortAt >= 0 && ++m_seen == m_abortAt && !m_stop )
      {
         // the click: from here to the run's return is the delay
         m_stop = true;
         m_abortMs = Ms();
      }
      return !m_stop;
   }

   long m_abortAt = -1;
   long m_seen = 0;
   bool m_stop = false;
   double m_abortMs = 0;
};

MigrationSettings Source(zmtest::Dovecot& a)
{
   MigrationSettings s;
   s.source.server = "localhost";
   s.source.port = a.ImapPort();
   s.source.root = "Archive";
   s.source.login = USER;
   s.source.password = PASSWORD;
   return s;
}

std::string Spec(zmtest::Dovecot& dc, const std::string& mailbox)
{
   return "{localhost:" + std::to_string(dc.ImapPort()) + "/imap/notls/user=" + USER + "}" + mailbox;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   long big = 100000, treeFolders = 100, treeMessages = 20, listFolders = 20000;
   int reps = 3;
   bool withImap = true, withLocal = true, tls = false;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
      {
         big = 1000;
         treeFolders = 5;
         treeMessages = 5;
         listFolders = 300;
         reps = 1;
      }
      else if ( a == "--big" && i + 1 < argc )
         big = atol(argv[++i]);
      else if ( a == "--tree" && i + 2 < argc )
      {
         treeFolders = atol(argv[++i]);
         treeMessages = atol(argv[++i]);
      }
      else if ( a == "--folders" && i + 1 < argc )
         listFolders = atol(argv[++i]);
      else if ( a == "--reps" && i + 1 < argc )
         reps = std::max(1, atoi(argv[++i]));
      else if ( a == "--no-imap" )
         withImap = false;
      else if ( a == "--no-local" )
         withLocal = false;
      else if ( a == "--tls" )
         tls = true;
   }

   const std::string home = MakeBenchHome("migrate-bench");
   if ( home.empty() )
      return 1;
   wxInitializer init;
   wxLog::SetLogLevel(wxLOG_Warning);
   // the bare copy goes in clear (c-client's own TLS cannot talk to this
   // dovecot) and ours takes TLS wherever a server offers it: without --tls
   // neither server offers it, so that both copies speak the same dialogue
   zmtest::TrustedTestCA trust;

   zmtest::DovecotOptions oa, ob;
   oa.maildir = ob.maildir = true;
   oa.tls = ob.tls = tls;
   ob.separator = ".";
   zmtest::Dovecot a(oa), b(ob);
   if ( !a.Ok() || !b.Ok() || !a.AddUser(USER, PASSWORD) || !b.AddUser(USER, PASSWORD) )
   {
      fprintf(stderr, "dovecot: %s %s\n", a.Error().c_str(), b.Error().c_str());
      return 1;
   }

   // the source: big, a tree of small folders, and many empty ones to list
   const double tSeed = Ms();
   const char *const flagCycle[] = { "", "S", "FS", "R", "DS" };
   auto seed = [&](const std::string& name, long count, long first) {
      std::vector<std::string> msgs, flags;
      for ( long i = 0; i < count; i++ )
      {
         msgs.push_back(zmtest::MakeTestMessage(size_t(first + i), name));
         flags.push_back(flagCycle[(first + i) % 5]);
      }
      return a.SeedMaildir(USER, name, msgs, flags);
   };
   bool seeded = seed("Archive/big", big, 1);
   std::vector<std::string> small;
   for ( long f = 0; f < treeFolders && seeded; f++ )
   {
      small.push_back("Archive/t" + std::to_string(f / 10) + "/s" + std::to_string(f));
      seeded = seed(small.back(), treeMessages, 1);
   }
   for ( long f = 0; f < listFolders && seeded; f++ )
      seeded = a.SeedMaildir(USER, "List/g" + std::to_string(f / 100) + "/f" +
                             std::to_string(f), {});
   if ( !seeded )
      return 1;
   printf("seeded %ld + %ld x %ld messages, %ld folders to list, in %.0f ms\n", big,
          treeFolders, treeMessages, listFolders, Ms() - tSeed);
   // B as the bare copy and ours meet it: each appends through a connection
   // with the folder open on it
   printf("A and B: dovecot maildir, B with \".\"; %s\n",
          tls ? "STARTTLS offered: ours over TLS, the bare copy in clear"
              : "no TLS offered: both copies in clear");
   fflush(stdout);

   BenchApp app;
   Profile *root = app.UseConfig(wxString(home + "/Z.conf"));
   if ( !root )
      return 1;
   setenv("ZM_BENCH_PASSWORD", PASSWORD, 1);
   const std::string bare = bench::SelfDir() + "/migrate_bench_bare";

   // the bare copies of the same folders, A to B and A to local MBX files
   auto bareCopy = [&](const std::string& dstRoot, bool imap, bench::Figures *f) {
      std::string cmd = bare + " copy";
      std::vector<std::string> names = small;
      names.insert(names.begin(), "Archive/big");
      for ( const std::string& n : names )
      {
         std::string dst = dstRoot + n;
         if ( imap )
            std::replace(dst.begin(), dst.end(), '/', '.');
         // the files made in the format ours makes them in, not c-client's default
         cmd += " '" + Spec(a, n) + "' '" + (imap ? Spec(b, dst) : "#driver.mbx/" + dst) + "'";
      }
      if ( !imap )
      {
         for ( const std::string& n : names )
         {
            const std::string dir = home + "/" + dstRoot + n.substr(0, n.rfind('/'));
            zmtest::Run({ "mkdir", "-p", dir });
         }
         cmd = "cd '" + home + "' && " + cmd;
      }
      return bench::RunChild(cmd, f);
   };

   // ours: the whole run, listing excluded
   auto ours = [&](bool imap, const std::string& dstRoot, BenchProgress *progress,
                   long *peakKb) {
      MigrationSettings s = Source(a);
      ListMigrationSource(s);
      // the many empty folders are the listing's part, not the copy's
      s.toImap = imap;
      if ( imap )
      {
         s.destination.server = "localhost";
         s.destination.port = b.ImapPort();
         s.destination.login = USER;
         s.destination.password = PASSWORD;
         s.destination.root = dstRoot;
      }
      else
      {
         s.local.directory = home + "/" + dstRoot;
         s.local.format = MigrateFormat_MBX;
      }
      MigrationRun run(s, progress);
      const double t0 = Ms();
      run.Run();
      const double t = Ms() - t0;
      MailFolder::CleanUp();
      *peakKb = bench::PeakKb();
      return t;
   };

   // each repetition times the bare copy and ours one after the other, so that
   // both see the same load of a shared disk; the ratio of each pair, and their
   // median, is the figure
   struct Road
   {
      const char *what;
      bool imap;
      std::vector<double> ours, bare, ratios;
   } roads[] = { { "A to local MBX", false, {}, {}, {} },
                 { "A to B (IMAP)", true, {}, {}, {} } };
   long peakOurs = 0;
   double peakBareImap = 0, peakBareLocal = 0;
   bool bareOk = true;
   for ( int r = 0; r < reps; r++ )
   {
      for ( Road& road : roads )
      {
         if ( road.imap ? !withImap : !withLocal )
            continue;
         const std::string n = std::to_string(r);
         bench::Figures f;
         const std::string bareRoot = road.imap ? "Bare" + n + "." : "bare" + n + "/";
         bareOk = bareCopy(bareRoot, road.imap, &f) && bareOk;
         BenchProgress p;
         const double t = ours(road.imap, road.imap ? "Ours" + n : "ours" + n, &p, &peakOurs);
         road.ours.push_back(t);
         road.bare.push_back(bench::Get(f, "copy_ms"));
         road.ratios.push_back(road.bare.back() > 0 ? t / road.bare.back() : 0);
         // said at once: a long run that is stopped still tells what it measured
         printf("%-34s repetition %d: ours %.0f ms, bare %.0f ms, ratio %.2f\n", road.what,
                r + 1, t, road.bare.back(), road.ratios.back());
         fflush(stdout);
         double& peak = road.imap ? peakBareImap : peakBareLocal;
         peak = std::max(peak, bench::Get(f, "peak_kb"));
         if ( !road.imap )
         {
            // the disk holds one repetition's files at a time
            bench::RemoveTree(home + "/bare" + n);
            bench::RemoveTree(home + "/ours" + n);
         }
      }
   }
   if ( !bareOk )
      fprintf(stderr, "a bare copy failed\n");

   printf("\n%ld + %ld x %ld messages, %d repetition(s), the median of the ratios:\n", big,
          treeFolders, treeMessages, reps);
   for ( const Road& road : roads )
   {
      if ( road.ours.empty() )
         continue;
      printf("%-34s ours %9.0f ms  bare %9.0f ms  ratio %.2f (target 1.5)\n", road.what,
             bench::Median(road.ours), bench::Median(road.bare), bench::Median(road.ratios));
   }
   printf("%-34s ours %ld kB (after all runs)  bare %.0f kB / %.0f kB\n", "peak memory",
          peakOurs, peakBareImap, peakBareLocal);

   // an abort half-way through big: the delay until the run returns
   BenchProgress pAbort;
   pAbort.m_abortAt = big / 2 > 0 ? big / 2 : 1;
   MigrationSettings s = Source(a);
   ListMigrationSource(s);
   s.toImap = false;
   s.local.directory = home + "/aborted";
   s.local.format = MigrateFormat_MBX;
   {
      MigrationRun run(s, &pAbort);
      run.Run();
      const double delay = Ms() - pAbort.m_abortMs;
      printf("%-34s %.1f ms from Abort to stop\n", "abort", delay);
   }
   MailFolder::CleanUp();

   // the listing of many folders against a bare mail_list
   MigrationSettings l = Source(a);
   l.source.root = "List";
   const double tl = Ms();
   ListMigrationSource(l);
   const double listOurs = Ms() - tl;
   bench::Figures bareList;
   bench::RunChild(bare + " list '{localhost:" + std::to_string(a.ImapPort()) +
                   "/imap/notls/user=" + USER + "}' 'List/*'", &bareList);
   const double listBare = bench::Get(bareList, "list_ms") + bench::Get(bareList, "open_ms");
   printf("%-34s ours %9.0f ms  bare %9.0f ms  ratio %.2f (target 2.0), %d and %.0f listed\n",
          "listing", listOurs, listBare, listBare > 0 ? listOurs / listBare : 0,
          l.folderCount, bench::Get(bareList, "listed"));

   MailFolder::CleanUp();
   app.SetProfile(nullptr);
   SafeDecRef(root);
   DestroyGlobalConfig();
   bench::RemoveTree(home);
   return 0;
}
