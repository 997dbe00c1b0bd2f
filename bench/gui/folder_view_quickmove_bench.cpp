// The quick-move menu of many configured folders (groups of 100 under 10
// top-level groups) against the yardstick of a plain menu of the same shape
// built from names already in memory, both measured in the same run; then
// the message list losing every tenth of its rows to an expunge against
// setting the shorter list anew. Prints the figures; asserts nothing.
//
//    folder_view_quickmove_bench [--folders N] [--rows R] [--runs K]
//                                       20 000 folders, 100 000 rows
//    folder_view_quickmove_bench --ctest    a small run for ctest
#include "AppSession.h"
#include "BenchFigures.h"

#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/foldertree/wxFolderMenu.h"
#include "gui/folderview/wxFolderView.h"

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace zmtest;

using bench::Ms;

namespace
{

std::string GroupName(int g) { return "Bench" + std::to_string(g); }
std::string FolderName(int g, int n) { return GroupName(g) + "/F" + std::to_string(n); }

/// The yardstick: the same cascade from names in memory, ids counted up.
wxMenu *PlainMenu(int groups, int perGroup)
{
   wxMenu *menu = new wxMenu;
   // ids as the program's fixed commands have them, below the toolkit's limit
   int id = 1000;
   for ( int g = 0; g < groups; g++ )
   {
      wxMenu *sub = new wxMenu;
      sub->Append(id++, GroupName(g));
      sub->AppendSeparator();
      for ( int n = 0; n < perGroup; n++ )
         sub->Append(id++, "F" + std::to_string(n));
      menu->Append(id++, GroupName(g), sub);
   }
   return menu;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   int folders = 20000, rows = 100000, runs = 3;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
      {
         folders = 500;
         rows = 5000;
         runs = 1;
      }
      else if ( a == "--folders" && i + 1 < argc )
         folders = atoi(argv[++i]);
      else if ( a == "--rows" && i + 1 < argc )
         rows = atoi(argv[++i]);
      else if ( a == "--runs" && i + 1 < argc )
         runs = atoi(argv[++i]);
   }
   const int groups = 10, perGroup = std::max(1, folders / groups);

   AppSession session;
   ConfigFixture& c = session.Config();
   for ( int g = 0; g < groups; g++ )
   {
      c.Set("/Profiles/" + GroupName(g), "Type", 0L);
      for ( int n = 0; n < perGroup; n++ )
      {
         c.Set("/Profiles/" + FolderName(g, n), "Type", 1L);
         c.Set("/Profiles/" + FolderName(g, n), "Path", "/nonexistent/" + FolderName(g, n));
      }
   }
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start: %s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }

   printf("quick-move menu of %d folders in %d groups, best of %d runs\n",
          groups * perGroup, groups, runs);
   double best = 1e30, bestPlain = 1e30;
   size_t entries = 0;
   for ( int run = 0; run < runs; run++ )
   {
      double t0 = Ms();
      {
         wxFolderMenu menu;
         wxMenu *m = menu.GetMenu();
         entries = m ? m->GetMenuItemCount() : 0;
         best = std::min(best, Ms() - t0);
      }
      t0 = Ms();
      delete PlainMenu(groups, perGroup);
      bestPlain = std::min(bestPlain, Ms() - t0);
   }
   printf("  folder menu       %9.1f ms (%zu top-level entries)\n", best, entries);
   printf("  plain menu        %9.1f ms\n", bestPlain);
   printf("  ratio             %9.2f (target 2)\n", best / bestPlain);

   // every tenth row expunged, the positions as the folder reports them
   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "bench");
   frame->SetSize(800, 600);
   wxFolderView *view = wxFolderView::Create(frame);
   wxFolderListCtrl *list = view->GetListCtrl();
   frame->Show();
   session.Settle();
   double bestExpunge = 1e30, bestRebuild = 1e30;
   for ( int run = 0; run < runs; run++ )
   {
      list->SetItemCount(rows);
      list->Refresh();
      session.Settle();
      // the positions as an expunge reports them, each counted after the
      // removals before it
      std::vector<unsigned long> positions;
      for ( long n = 0; n < rows / 10; n++ )
         positions.push_back(n * 9);
      double t0 = Ms();
      list->RemoveRows(positions);
      list->Update();
      bestExpunge = std::min(bestExpunge, Ms() - t0);

      list->SetItemCount(rows);
      session.Settle();
      t0 = Ms();
      list->DeleteAllItems();
      list->SetItemCount(rows - rows / 10);
      list->Update();
      bestRebuild = std::min(bestRebuild, Ms() - t0);
   }
   printf("expunging %d of %d rows, best of %d runs\n", rows / 10, rows, runs);
   printf("  rows removed      %9.1f ms\n", bestExpunge);
   printf("  list set anew     %9.1f ms\n", bestRebuild);
   printf("  ratio             %9.2f (target 2)\n", bestExpunge / bestRebuild);
   delete view;
   frame->Destroy();
   session.Settle();
   return 0;
}
