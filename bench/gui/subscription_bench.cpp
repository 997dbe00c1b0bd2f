// Subfolders of a big news server: one level of many groups expanded in the
// subscription dialog's tree, and "Add all" of them into the folder tree, each
// as a ratio to a bare listing of the same names (a receiver that only counts
// them) measured in the same run. Beside them, the toolkit's own tree control
// holding the same names, none of the program's code in it: the floor under
// both. Prints the figures; asserts nothing.
//
//    subscription_bench [--groups N]   50 000 groups
//    subscription_bench --ctest        a small run for ctest
//    subscription_bench --only level   one of the two (for a profiler); or "all"
#include "AppSession.h"
#include "BenchFigures.h"
#include "Fixtures.h"

#include "ASMailFolder.h"
#include "ListReceiver.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "gui/foldertree/wxSubscriptionDialog.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/treectrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using bench::Ms;

namespace
{

// counts the names listed, nothing else
class CountingReceiver : public ListEventReceiver
{
public:
   void OnListFolder(const wxString&, wxChar, long) override { m_count++; }
   void OnNoMoreFolders() override { m_done = true; }

   size_t m_count = 0;
   bool m_done = false;
};

// a bare listing: the milliseconds until its end, -1 when it failed
double BareListing(ASMailFolder *asmf, const wxString& pattern, size_t *count)
{
   CountingReceiver receiver;
   const double t = Ms();
   if ( !receiver.List(asmf, pattern) )
      return -1;
   while ( !receiver.m_done )
      ZEventManager::DispatchPending();
   *count = receiver.m_count;
   return Ms() - t;
}

// The toolkit's own tree with the same names and nothing of ours: appended in
// order, then expanded and drawn, as both trees must show a level. What it
// costs is the floor under the figures above; *expandMs gets the expansion
// and drawing alone (the toolkit measures every text of the level then).
double ToolkitTree(int groups, double *expandMs)
{
   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "Toolkit tree");
   auto *tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTR_HAS_BUTTONS | wxTR_MULTIPLE | wxBORDER_SIMPLE);
   frame->Show();
   wxTheApp->ProcessIdle();
   tree->Update();

   const double t = Ms();
   const wxTreeItemId root = tree->AddRoot("zb");
   char name[32];
   for ( int n = 0; n < groups; n++ )
   {
      snprintf(name, sizeof(name), "g%06d", n);
      tree->AppendItem(root, name);
   }
   const double t2 = Ms();
   tree->Expand(root);
   wxTheApp->ProcessIdle();
   tree->Update();
   const double end = Ms();
   *expandMs = end - t2;
   frame->Destroy();
   return end - t;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   int groups = 50000;
   std::string only;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
         groups = 500;
      else if ( a == "--groups" && i + 1 < argc )
         groups = atoi(argv[++i]);
      else if ( a == "--only" && i + 1 < argc )
         only = argv[++i];
   }
   const bool level = only != "all", all = only != "level";

   // one level of groups below "zb", itself a group: a news entry opens as one
   zmtest::NntpOptions options;
   options.groups = { "zb" };
   char name[32];
   for ( int n = 0; n < groups; n++ )
   {
      snprintf(name, sizeof(name), "zb.g%06d", n);
      options.groups.push_back(name);
   }
   zmtest::NntpServer news(options);
   if ( !news.Ok() )
   {
      fprintf(stderr, "no news server: %s\n", news.Error().c_str());
      return 1;
   }

   zmtest::AppSession session;
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }

   // the program's own log level: the session's keeps every trace for tests
   wxLog::SetLogLevel(wxLOG_Info);

   ZFolder *folder = ZFolder::Create("BenchNews", ZF_NNTP, false);
   if ( !folder )
   {
      fprintf(stderr, "no folder\n");
      return 1;
   }
   {
      Profile *profile = folder->GetProfile();
      profile->writeEntry("NewsHost", wxString::Format("localhost:%d", news.Port()));
      profile->writeEntry("Path", wxString("zb"));
      profile->DecRef();
   }
   folder->AddFlags(ZF_FLAG_ANONYMOUS | ZF_FLAG_HAS_CHILDREN);
   // the main frame's tree knows it before subfolders are made under it
   ZEventManager::Send(new ZEventFolderTreeChangeData("BenchNews",
                                                      ZEventFolderTreeChangeData::Create));
   session.Settle();
   ASMailFolder *asmf = ASMailFolder::OpenFolder(folder);
   if ( !asmf )
   {
      fprintf(stderr, "the news server did not open\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }

   // one level: the bare listing, then the tree's first expansion of it
   size_t listed = 0, items = 0;
   double bareLevel = 0, treeLevel = 0, treeDrawn = 0, toolkit = 0, toolkitExpand = 0;
   if ( level )
   {
      bareLevel = BareListing(asmf, "%", &listed);
      wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "Subscription bench");
      auto *tree = new wxSubfoldersTree(frame, folder, asmf);
      frame->Show();
      session.Settle();
      double t = Ms();
      tree->Expand(tree->GetRootItem());
      treeLevel = Ms() - t;
      // its first layout and drawing: the tree measures the items it has not yet
      t = Ms();
      wxTheApp->ProcessIdle();
      tree->Update();
      treeDrawn = Ms() - t;
      items = tree->GetChildrenCount(tree->GetRootItem(), false);
      frame->Destroy();
      session.Settle();
      toolkit = ToolkitTree(groups, &toolkitExpand);
      session.Settle();
   }

   // every name: the bare listing, then the entries made of them
   size_t listedAll = 0;
   double bareAll = 0, addAll = 0;
   long added = 0;
   if ( all )
   {
      bareAll = BareListing(asmf, "*", &listedAll);
      const double t = Ms();
      added = AddAllSubfoldersToTree(folder, asmf);
      addAll = Ms() - t;
   }

   printf("groups %d\n", groups);
   printf("listed %zu\n", listed);
   printf("tree_items %zu\n", items);
   printf("bare_level_ms %.2f\n", bareLevel);
   printf("tree_level_ms %.2f\n", treeLevel);
   printf("tree_level_ratio %.2f\n", treeLevel / bareLevel);
   printf("tree_drawn_ms %.2f\n", treeDrawn);
   printf("tree_level_drawn_ratio %.2f\n", (treeLevel + treeDrawn) / bareLevel);
   printf("toolkit_tree_ms %.2f\n", toolkit);
   printf("toolkit_expand_ms %.2f\n", toolkitExpand);
   printf("toolkit_tree_ratio %.2f\n", toolkit / bareLevel);
   printf("listed_all %zu\n", listedAll);
   printf("added_all %ld\n", added);
   printf("bare_all_ms %.2f\n", bareAll);
   printf("add_all_ms %.2f\n", addAll);
   printf("add_all_ratio %.2f\n", addAll / bareAll);

   asmf->DecRef();
   folder->DecRef();
   MailFolder::CloseAll();
   wxConfigBase::Get()->DeleteGroup("/Profiles/BenchNews");
   session.Settle();
   const bool complete = bareLevel >= 0 && bareAll >= 0 &&
                         (!level || items >= size_t(groups)) && (!all || added >= groups);
   if ( !complete )
      fprintf(stderr, "not every group was listed\n");
   return complete ? 0 : 1;
}
