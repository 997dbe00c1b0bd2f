// The upgrade of settings written by version 0.01 with many configured folders
// (news groups, say), against a yardstick in the same run: one walk over the
// same folders reading each folder's flags. The upgrade walks the tree several
// times and rewrites groups, so a few walks' worth is what it should cost.
//
// upgrade_bench [folders...]   (default: 5000 20000)
#include "BenchApp.h"

#include "Profile.h"
#include "Upgrade.h"
#include "ZFolder.h"

#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

double NowMs()
{
   using namespace std::chrono;
   return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

/// A configuration of version 0.01 with n folders under "/Profiles/Folders":
/// some collect new mail, some used SSL, some name their host, a few have a
/// reply template.
bool WriteOldConfig(const std::string& path, size_t n)
{
   std::string text = "[Profiles]\nVersion=0.01\nFirstRun=0\n";
   text.reserve(n * 80);
   for ( size_t i = 0; i < n; i++ )
   {
      const std::string name = "group" + std::to_string(i);
      long type = 4;                       // a news group
      if ( i % 3 == 0 )
         type |= 0x200;
      if ( i % 7 == 0 )
         type |= 0x80000 | 0x8000;
      text += "[Profiles/Folders/" + name + "]\nProfileType=1\nType=" +
              std::to_string(type) + "\nPath=comp.test." + name + "\n";
      if ( i % 5 == 0 )
         text += "HostName=news" + std::to_string(i % 4) + ".example.org\n";
      if ( i % 50 == 0 )
         text += "[Profiles/Folders/" + name + "/Template]\nReply=Dear %s\n";
   }

   FILE *f = fopen(path.c_str(), "w");
   if ( !f )
      return false;
   const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
   return fclose(f) == 0 && ok;
}

class FlagsTraversal : public ZFolderTraversal
{
public:
   explicit FlagsTraversal(const ZFolder& root) : ZFolderTraversal(root) { }

   bool OnVisitFolder(const wxString& fullName) override
   {
      ZFolder *folder = ZFolder::Get(fullName);
      if ( !folder )
         return false;
      m_sum += folder->GetFlags();
      m_count++;
      folder->DecRef();
      return true;
   }

   long m_sum = 0;
   size_t m_count = 0;
};

struct Result
{
   double upgradeMs = 0, walkMs = 0;
   size_t visited = 0;
};

bool RunOne(const std::string& dir, size_t n, Result *result)
{
   const std::string file = dir + "/Z-" + std::to_string(n) + ".conf";
   if ( !WriteOldConfig(file, n) )
   {
      fprintf(stderr, "cannot write %s\n", file.c_str());
      return false;
   }

   BenchApp app;
   Profile *root = app.UseConfig(wxString(file));
   if ( !root )
      return false;

   const double t0 = NowMs();
   const bool ok = Upgrade("0.01");
   const double t1 = NowMs();

   // the yardstick over the upgraded tree of the same folders
   ZFolder *top = ZFolder::Get(wxString());
   FlagsTraversal walk(*top);
   const double t2 = NowMs();
   walk.Traverse(true);
   const double t3 = NowMs();
   top->DecRef();

   result->upgradeMs = t1 - t0;
   result->walkMs = t3 - t2;
   result->visited = walk.m_count;

   app.SetProfile(nullptr);
   root->DecRef();
   DestroyGlobalConfig();
   wxRemoveFile(file);
   return ok && walk.m_count == n;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   std::vector<size_t> counts;
   for ( int i = 1; i < argc; i++ )
      counts.push_back(strtoul(argv[i], nullptr, 10));
   if ( counts.empty() )
      counts = { 5000, 20000 };

   const std::string dir = MakeBenchHome("upgrade-bench");
   if ( dir.empty() )
      return 1;

   wxInitializer init;
   if ( !init.IsOk() )
      return 2;
   // the upgrade's own reports are not what is measured
   wxLog::SetLogLevel(wxLOG_Error);

   int rc = 0;
   std::vector<double> ratios;
   printf("%10s %12s %12s %8s\n", "folders", "upgrade ms", "walk ms", "ratio");
   for ( size_t n : counts )
   {
      Result r;
      if ( !RunOne(dir, n, &r) )
      {
         fprintf(stderr, "the upgrade of %zu folders failed (%zu visited)\n", n, r.visited);
         rc = 1;
         continue;
      }
      const double ratio = r.walkMs > 0 ? r.upgradeMs / r.walkMs : 0;
      ratios.push_back(ratio);
      printf("%10zu %12.1f %12.1f %8.2f\n", n, r.upgradeMs, r.walkMs, ratio);
   }

   if ( ratios.size() >= 2 && ratios.front() > 0 )
      printf("ratio at %zu over ratio at %zu: %.2f\n", counts.back(), counts.front(),
             ratios.back() / ratios.front());

   wxRmdir(dir);
   return rc;
}
