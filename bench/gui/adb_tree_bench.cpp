// The address book editor's tree: the first expansion of a group of many
// entries, as a ratio to the toolkit's own tree given the same names (appended,
// expanded and drawn), and a search over every entry of a big book, as a ratio
// to a plain scan of the book's entries through the model, both measured in the
// same run. Prints the figures; asserts nothing.
//
//    adb_tree_bench [--entries N] [--book M]   10 000 and 100 000 entries
//    adb_tree_bench --ctest                    a small run for ctest
#include "AppSession.h"
#include "BenchFigures.h"
#include "Fixtures.h"

#include "AdbManager.h"
#include "adb/AdbModel.h"
#include "gui/adb/AdbFrame.h"
#include "gui/adb/AdbTree.h"

#include <wx/app.h>
#include <wx/combobox.h>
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

std::string EntryName(int n, char prefix = 'e')
{
   char name[32];
   snprintf(name, sizeof(name), "%c%06d", prefix, n);
   return name;
}

// a book of one group "G" with the entries
std::string GroupBook(int entries)
{
   std::string text = "[ADB_Header]\nName=Big\n[ADB_Entries/G]\n";
   for ( int n = 0; n < entries; n++ )
      text += EntryName(n, 'g') + "=Person " + std::to_string(n) + "::::::::p" +
              std::to_string(n) + "@example.test\n";
   return text;
}

// a book of the entries spread over 100 groups
std::string SearchBook(int entries)
{
   std::string text = "[ADB_Header]\nName=Huge\n";
   const int groups = 100;
   for ( int g = 0; g < groups; g++ )
   {
      text += "[ADB_Entries/g" + std::to_string(g) + "]\n";
      for ( int n = g; n < entries; n += groups )
         text += EntryName(n) + "=Person " + std::to_string(n) + ":::ACME::::p" +
                 std::to_string(n) + "@example.test\n";
   }
   return text;
}

// the toolkit's tree with the same names, appended, expanded and drawn
double ToolkitTree(int entries)
{
   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "Toolkit tree", wxDefaultPosition,
                                wxSize(600, 600));
   auto *tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxSUNKEN_BORDER);
   frame->Show();
   wxTheApp->ProcessIdle();
   tree->Update();

   const double t = Ms();
   const wxTreeItemId root = tree->AddRoot("G");
   for ( int n = 0; n < entries; n++ )
      tree->AppendItem(root, EntryName(n, 'g'));
   tree->Expand(root);
   wxTheApp->ProcessIdle();
   tree->Update();
   const double end = Ms();
   frame->Destroy();
   return end - t;
}

// every entry of the book read and compared through the model
double ModelScan(AdbBook *book, const wxString& text, int where, int how, size_t *found)
{
   const double t = Ms();
   *found = 0;
   wxArrayString groups;
   book->GetGroupNames(groups);
   for ( const wxString& g : groups )
   {
      AdbEntryGroup *group = book->GetGroup(g);
      wxArrayString names;
      group->GetEntryNames(names);
      for ( const wxString& name : names )
      {
         AdbEntry *entry = group->GetEntry(name);
         if ( entry->Matches(text, where, how) )
            ++*found;
         entry->DecRef();
      }
      group->DecRef();
   }
   return Ms() - t;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   int entries = 10000, bookEntries = 100000;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
      {
         entries = 500;
         bookEntries = 2000;
      }
      else if ( a == "--entries" && i + 1 < argc )
         entries = atoi(argv[++i]);
      else if ( a == "--book" && i + 1 < argc )
         bookEntries = atoi(argv[++i]);
   }

   zmtest::AppSession session;
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }
   wxLog::SetLogLevel(wxLOG_Info);

   const std::string dir(AdbGetUserDirectory().fn_str());
   if ( !zmtest::WriteFile(dir + "/big.adb", GroupBook(entries)) ||
        !zmtest::WriteFile(dir + "/huge.adb", SearchBook(bookEntries)) )
   {
      fprintf(stderr, "the books could not be written\n");
      return 1;
   }
   wxConfigBase *conf = wxConfigBase::Get();
   conf->Write("/Settings/AdbEditor/AddressBooks/0", "big.adb");
   conf->Write("/Settings/AdbEditor/AddressBooks/1", "huge.adb");

   auto *frame = new wxAdbEditFrame(session.MainFrame());
   frame->SetSize(800, 600);
   session.Settle();
   wxAdbTree *tree = frame->GetTree();

   // the first expansion of the group: loading, inserting and drawing
   AdbTreeElement *group = frame->ExpandBranch("/Big/G");
   if ( !group )
   {
      fprintf(stderr, "no group\n%s\n", (const char *)session.AllLogged().utf8_str());
      return 1;
   }
   double t = Ms();
   tree->Expand(group->GetId());
   wxTheApp->ProcessIdle();
   tree->Update();
   const double expand = Ms() - t;
   const size_t items = tree->GetChildrenCount(group->GetId(), false);
   const double toolkit = ToolkitTree(entries);
   session.Settle();

   // a search over the big book, which no one expanded (the group's book,
   // a tenth of its size, is searched too)
   const wxString text = "e000042";
   size_t scanned = 0;
   double scan;
   {
      AdbManagerHolder manager;
      AdbBook *book = manager->CreateBook("huge.adb");
      scan = ModelScan(book, text, AdbLookup_NickName, 0, &scanned);
      book->DecRef();
   }
   frame->GetLookup()->SetValue(text);
   t = Ms();
   frame->DoFind();
   const double find = Ms() - t;
   const size_t found = frame->GetFoundPaths().size();

   printf("entries %d\n", entries);
   printf("tree_items %zu\n", items);
   printf("expand_ms %.2f\n", expand);
   printf("toolkit_tree_ms %.2f\n", toolkit);
   printf("expand_ratio %.2f\n", expand / toolkit);
   printf("book_entries %d\n", bookEntries);
   printf("found %zu\n", found);
   printf("scanned_found %zu\n", scanned);
   printf("scan_ms %.2f\n", scan);
   printf("find_ms %.2f\n", find);
   printf("find_ratio %.2f\n", find / scan);

   frame->Destroy();
   session.Settle();
   return session.ForceClose() == 0 ? 0 : 1;
}
