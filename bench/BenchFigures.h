// What the benchmarks that measure in child processes share: figures read from
// a child's "key value" lines, the best of several runs, a median, a wall
// clock.
#ifndef ZM_BENCH_BENCHFIGURES_H
#define ZM_BENCH_BENCHFIGURES_H

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <algorithm>
#include <map>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace bench
{

typedef std::map<std::string, double> Figures;

/// Milliseconds of the monotonic clock.
inline double Ms()
{
   timespec ts;
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/// The middle of the figures (the upper one of an even count), 0 for none: a
/// run that waited for another process on the shared machine does not move it.
inline double Median(std::vector<double> v)
{
   if ( v.empty() )
      return 0;
   std::sort(v.begin(), v.end());
   return v[v.size() / 2];
}

/// Runs the command and adds each "key value" line it prints to the figures.
inline bool RunChild(const std::string& command, Figures *figures)
{
   FILE *pipe = popen(command.c_str(), "r");
   if ( !pipe )
      return false;
   char line[512];
   while ( fgets(line, sizeof(line), pipe) )
   {
      char key[256];
      double value;
      if ( sscanf(line, "%255s %lf", key, &value) == 2 )
         (*figures)[key] = value;
   }
   const int status = pclose(pipe);
   if ( status != 0 )
      fprintf(stderr, "%s failed (status %d)\n", command.c_str(), status);
   return status == 0;
}

/// The peak resident size of this process in kB ("VmHWM"), -1 when unknown.
inline long PeakKb()
{
   FILE *f = fopen("/proc/self/status", "r");
   if ( !f )
      return -1;
   char line[256];
   long kb = -1;
   while ( fgets(line, sizeof(line), f) )
   {
      if ( strncmp(line, "VmHWM:", 6) == 0 )
         kb = strtol(line + 6, nullptr, 10);
   }
   fclose(f);
   return kb;
}

/// Keeps the smaller of each figure.
inline void KeepBest(Figures& best, const Figures& run)
{
   for ( const auto& kv : run )
   {
      const auto it = best.find(kv.first);
      if ( it == best.end() || kv.second < it->second )
         best[kv.first] = kv.second;
   }
}

inline double Get(const Figures& f, const std::string& key)
{
   const auto i = f.find(key);
   return i == f.end() ? 0 : i->second;
}

/// Removes the directory and all below it.
inline void RemoveTree(const std::string& dir)
{
   struct Remover
   {
      static int Entry(const char *path, const struct stat *, int, FTW *) { return remove(path); }
   };
   nftw(dir.c_str(), Remover::Entry, 16, FTW_DEPTH | FTW_PHYS);
}

/// The directory of this program, where the other benchmark programs lie.
inline std::string SelfDir()
{
   char buf[PATH_MAX];
   const ssize_t len = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
   if ( len <= 0 )
      return ".";
   buf[len] = '\0';
   const std::string path(buf);
   return path.substr(0, path.rfind('/'));
}

} // namespace bench

/// A throw-away home under TMPDIR, made the HOME of this process; empty on
/// failure, reported.
inline std::string MakeBenchHome(const char *name)
{
   const char *tmp = getenv("TMPDIR");
   std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/zm-" + name + "-XXXXXX";
   if ( !mkdtemp(&dir[0]) )
   {
      fprintf(stderr, "cannot make a directory: %s\n", strerror(errno));
      return std::string();
   }
   setenv("HOME", dir.c_str(), 1);
   return dir;
}

#endif // ZM_BENCH_BENCHFIGURES_H
