// The folder tree with many folders in one group (a news server after "Add
// all"): the first expansion of the group, one status event per folder and a
// lookup of the last folder by name, for 2 000 and 20 000 folders. Prints the
// cost per folder at 20 000 as a ratio to that at 2 000 (target 1.5 or less).
#include "BenchApp.h"
#include "Xvfb.h"

#include "gui/foldertree/wxFolderTree.h"

#include "mail/MfStatusCache.h"

#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{

// Seconds on a clock that never runs backwards. Its zero point is arbitrary, so only differences
// between two calls mean anything.
double Now()
{
   using namespace std::chrono;
   return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The size is part of the name, so the two runs use different groups, Server2000 and Server20000.
std::string GroupName(size_t n)
{
   return "Server" + std::to_string(n);
}

// Zero-padding to six digits keeps the names equally long and makes their alphabetical order the
// numeric one: 1999 becomes zt.group.001999, which sorts right after zt.group.001998.
std::string ChildName(size_t k)
{
   char buf[32];
   snprintf(buf, sizeof(buf), "zt.group.%06zu", k);
   return buf;
}

// Writes one group section with n news folders below it. A failed open or write leaves the
// stream's error state set, so the single test at the end reports it.
bool WriteConfig(const std::string& file, size_t n)
{
   std::ofstream out(file);
   out << "[Profiles]\nVersion=0.68.0\nFirstRun=0\n";
   out << "[Profiles/" << GroupName(n) << "]\nType=" << (ZF_NNTP | ZF_FLAG_HAS_CHILDREN |
                                                     ZF_FLAG_NOT_OPENABLE) << "\n";
   for ( size_t k = 0; k < n; k++ )
      out << "[Profiles/" << GroupName(n) << "/" << ChildName(k) << "]\nType=" << ZF_NNTP
          << "\nPath=" << ChildName(k) << "\n";
   return bool(out);
}

// All in seconds, but on different bases: expand and status cover all n folders, lookup a single
// call. The zeros remain when a run stops early, and main() checks for them before dividing.
struct Result
{
   double expand = 0, status = 0, lookup = 0;
};

bool RunOne(const std::string& dir, size_t n, Result *result)
{
   const std::string file = dir + "/Z-" + std::to_string(n) + ".conf";
   if ( !WriteConfig(file, n) )
      return false;

   BenchApp app;
   Profile *root = app.UseConfig(wxString(file));
   if ( !root )
      return false;

   bool ok = true;
   {
      wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "bench");
      wxFolderTree *tree = new wxFolderTree(frame);
      wxFolderTreeImpl *ctrl = tree->GetTreeCtrl();
      const wxString group = GroupName(n);

      const double t0 = Now();
      // Finding the group by its name is part of the timed expansion.
      ctrl->Expand(ctrl->GetTreeItemFromName(group));
      const double t1 = Now();
      // Counted after t1, so the check costs the figure nothing; false limits the count to direct
      // children.
      ok = ctrl->GetChildrenCount(ctrl->GetTreeItemFromName(group), false) == n;

      MfStatusCache *cache = MfStatusCache::Get();
      MailFolderStatus status;
      status.total = 10;
      status.unread = 1;
      // Filling the cache ends before t2. The status figure therefore covers only the dispatch of
      // the pending events, not the updates that caused them.
      for ( size_t k = 0; k < n; k++ )
         cache->UpdateStatus(group + "/" + ChildName(k), status);
      const double t2 = Now();
      ZEventManager::DispatchPending();
      const double t3 = Now();

      // The last folder is the hardest case for a search that walks the children in order: it
      // would pass n - 1 others first.
      const wxString last = group + "/" + ChildName(n - 1);
      const int rounds = 1000;
      wxTreeItemId item;
      for ( int r = 0; r < rounds; r++ )
         item = ctrl->GetTreeItemFromName(last);
      const double t4 = Now();
      // The label proves that the status reached the tree: total 10 and unread 1 must show as "
      // (10, 1)". IsOk() comes first because an invalid item has no text to ask for.
      ok = ok && item.IsOk() && ctrl->GetItemText(item).EndsWith(" (10, 1)");

      result->expand = t1 - t0;
      result->status = t3 - t2;
      result->lookup = (t4 - t3) / rounds;

      delete tree;
      frame->Destroy();
   }

   // The windows are dealt with in the block above, and the application lets go of the profile
   // before its reference is dropped here.
   app.SetProfile(nullptr);
   root->DecRef();
   DestroyGlobalConfig();
   wxRemoveFile(file);
   return ok;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   const std::string dir = MakeBenchHome("folder-tree-bench");
   if ( dir.empty() )
      return 1;
   // The display has to exist before wxEntryStart(), which connects to it.
   if ( !zmtest::Xvfb::Start() )
   {
      fprintf(stderr, "folder_tree_bench: no private display\n");
      return 1;
   }

   // Setting the instance first makes wxEntryStart() use this object instead of creating an
   // application of its own.
   wxApp::SetInstance(new wxApp);
   if ( !wxEntryStart(argc, argv) || !wxTheApp->CallOnInit() )
   {
      fprintf(stderr, "folder_tree_bench: the toolkit did not start\n");
      return 1;
   }
   wxLog::SetLogLevel(wxLOG_Error);

   const size_t sizes[] = { 2000, 20000 };
   Result results[2];
   int rc = 0;
   printf("%8s %12s %12s %12s %14s\n", "folders", "expand ms", "404s ms", "lookup us",
          "per folder us");
   // A failed size sets the exit code but doesn't end the loop, so its row is still printed.
   for ( int i = 0; i < 2; i++ )
   {
      if ( !RunOne(dir, sizes[i], &results[i]) )
      {
         fprintf(stderr, "folder_tree_bench: the tree did not show %zu folders\n", sizes[i]);
         rc = 1;
      }
      const Result& r = results[i];
      printf("%8zu %12.1f %12.1f %12.2f %14.2f\n", sizes[i], r.expand * 1e3, r.status * 1e3,
             r.lookup * 1e6, (r.expand + r.status) / double(sizes[i]) * 1e6);
   }

   // Cost that grows linearly gives a ratio near 1, quadratic cost one near 10. For example, 0.2 s
   // for 2 000 folders is 100 us each and 3 s for 20 000 is 150 us each: ratio 1.5. Missing the
   // target doesn't change the exit code.
   const double small = (results[0].expand + results[0].status) / double(sizes[0]);
   const double big = (results[1].expand + results[1].status) / double(sizes[1]);
   printf("per-folder cost at 20 000 / at 2 000: ratio %.2f (target 1.5 or less); "
          "lookup of the last folder: ratio %.2f\n",
          small > 0 ? big / small : 0.0,
          results[0].lookup > 0 ? results[1].lookup / results[0].lookup : 0.0);

   wxEntryCleanup();
   zmtest::Xvfb::Stop();
   wxRmdir(dir);
   return rc;
}
