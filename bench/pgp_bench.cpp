// A detached signature of 10 MB checked by the crypto engine and by gpg alone,
// in the same run and on the same files' bytes: prints the wall time of each
// (the best of a few runs), their ratio, and the engine's own CPU time (this
// process, gpg not counted) as a share of gpg's wall time; asserts nothing.
//
//   pgp_bench [--size MB] [--repeat R]
#include "BenchFigures.h"

#include "ZModule.h"
#include "../src/modules/crypt/PGPEngine.h"

#include <wx/init.h>
#include <wx/log.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

int Run(const std::string& command)
{
   const int status = system(command.c_str());
   return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double CpuMs(int who, bool userOnly = false)
{
   rusage ru;
   getrusage(who, &ru);
   if ( userOnly )
      return ru.ru_utime.tv_sec * 1e3 + ru.ru_utime.tv_usec / 1e3;
   return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
          (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   size_t megabytes = 10;
   int repeat = 3;
   for ( int n = 1; n + 1 < argc; n += 2 )
   {
      if ( std::string(argv[n]) == "--size" )
         megabytes = strtoul(argv[n + 1], nullptr, 10);
      else if ( std::string(argv[n]) == "--repeat" )
         repeat = atoi(argv[n + 1]);
   }

   wxInitializer init;
   wxLogNull quiet;

   // a key ring of its own, and the private files under a home of its own
   char tmpl[] = "/tmp/pgp_bench-XXXXXX";
   if ( !mkdtemp(tmpl) )
      return 1;
   const std::string dir = tmpl, home = dir + "/gnupg";
   mkdir(home.c_str(), 0700);
   setenv("GNUPGHOME", home.c_str(), 1);
   setenv("HOME", dir.c_str(), 1);
   unsetenv("XDG_CACHE_HOME");
   if ( Run("gpg --batch --quiet --passphrase '' --quick-gen-key 'Bench <b@example.org>' "
            "future-default default never 2>/dev/null") != 0 )
   {
      fprintf(stderr, "gpg made no key\n");
      return 1;
   }

   // text as mail carries it, one line after the other
   std::string data;
   data.reserve(megabytes << 20);
   for ( size_t n = 0; data.size() < (megabytes << 20); n++ )
      data += "Line " + std::to_string(n) + " of the signed text, long enough for a line.\r\n";
   std::ofstream(dir + "/data", std::ios::binary) << data;
   if ( Run("gpg --batch --quiet --armor --output '" + dir + "/data.asc' --detach-sign '" +
            dir + "/data'") != 0 )
      return 1;
   std::ifstream in(dir + "/data.asc", std::ios::binary);
   const std::string signature((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());

   ZModule_RegisterBuiltins();
   ZModule *module = ZModule::LoadModule("PGPEngine");
   auto *factory = dynamic_cast<ZCryptoEngineFactory *>(module);
   if ( !factory )
      return 1;
   ZCryptoEngine *engine = factory->Get();
   const wxString text(data.data(), wxConvISO8859_1, data.size());
   const wxString sig(signature.data(), wxConvISO8859_1, signature.size());

   double gpgMs = 1e30, engineMs = 1e30, engineCpu = 1e30, engineUser = 1e30;
   for ( int r = 0; r < repeat; r++ )
   {
      // the yardstick: gpg alone on the files, its status on a descriptor
      double t = bench::Ms();
      if ( Run("gpg --batch --no-tty --status-fd 3 --verify '" + dir + "/data.asc' '" + dir +
               "/data' 3>/dev/null 2>/dev/null") != 0 )
         return 1;
      gpgMs = std::min(gpgMs, bench::Ms() - t);

      CryptoEngineOutputLog log;
      const double cpu = CpuMs(RUSAGE_SELF), user = CpuMs(RUSAGE_SELF, true);
      t = bench::Ms();
      if ( engine->VerifyDetachedSignature(text, sig, &log) != ZCryptoEngine::STATUS_OK )
      {
         fprintf(stderr, "the engine did not find the signature good\n");
         return 1;
      }
      engineMs = std::min(engineMs, bench::Ms() - t);
      engineCpu = std::min(engineCpu, CpuMs(RUSAGE_SELF) - cpu);
      engineUser = std::min(engineUser, CpuMs(RUSAGE_SELF, true) - user);
   }
   module->DecRef();
   ZModule::UnloadAll();
   Run("gpgconf --homedir '" + home + "' --kill all");
   Run("rm -rf '" + dir + "'");

   printf("Detached signature of %zu MB, best of %d runs\n", megabytes, repeat);
   printf("gpg_alone_ms %.1f\n", gpgMs);
   printf("engine_ms %.1f\n", engineMs);
   printf("engine_to_gpg_ratio %.3f\n", engineMs / gpgMs);
   printf("engine_own_cpu_ms %.1f\n", engineCpu);
   printf("engine_own_user_cpu_ms %.1f\n", engineUser);
   printf("engine_cpu_share_of_gpg_wall %.3f\n", engineCpu / gpgMs);
   return 0;
}
