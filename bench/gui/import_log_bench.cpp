// The import dialog's log list while an import reports: LINES messages
// (default 20 000) logged through the dialog's log target, as an importer's
// steps log them, and the time of the last 1 000 as a ratio to the first 1 000
// of the same run, each block drawn at its end. The list must not get slower
// as it fills (target at most 1.5). Prints the figures; asserts nothing.
//
//    import_log_bench [--lines N] [--runs R]
//    import_log_bench --ctest              a small run for ctest
#include "AppSession.h"
#include "BenchFigures.h"

#include "ZImporter.h"
#include "ZModule.h"
#include "gui/import/ImportDialog.h"

#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace zmtest;

using bench::Ms;

namespace
{

const int BLOCK = 1000;

// logs the lines from..to and draws the dialog; the milliseconds it took
double LogBlock(wxImportDialog *dlg, int from, int to)
{
   const double t = Ms();
   for ( int n = from; n < to; n++ )
      wxLogMessage("Imported folder '/home/user/mail/folder%d'.", n);
   dlg->Update();
   return Ms() - t;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   int lines = 20000, runs = 3;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
      {
         lines = 3 * BLOCK;
         runs = 1;
      }
      else if ( a == "--lines" && i + 1 < argc )
         lines = std::max(2 * BLOCK, atoi(argv[++i]));
      else if ( a == "--runs" && i + 1 < argc )
         runs = std::max(1, atoi(argv[++i]));
   }

   AppSession session;
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }
   auto *importer = dynamic_cast<ZImporter *>(ZModule::LoadModule("ZPineImporter"));
   if ( !importer )
   {
      fprintf(stderr, "no PINE importer\n");
      return 1;
   }

   double first = 1e300, last = 1e300;
   unsigned shown = 0;
   for ( int run = 0; run < runs; run++ )
   {
      auto *dlg = new wxImportDialog(importer, session.MainFrame());
      dlg->Show();
      session.Settle();
      {
         wxImportDialogLog log(dlg, wxLog::GetActiveTarget());
         wxLog *previous = wxLog::SetActiveTarget(&log);
         first = std::min(first, LogBlock(dlg, 0, BLOCK));
         LogBlock(dlg, BLOCK, lines - BLOCK);
         last = std::min(last, LogBlock(dlg, lines - BLOCK, lines));
         wxLog::SetActiveTarget(previous);
      }
      session.Settle();
      if ( wxListBox *list = FindByName<wxListBox>("listBox", dlg) )
         shown = list->GetCount();
      dlg->Destroy();
      session.Settle();
   }
   importer->DecRef();

   printf("lines %d\n", lines);
   printf("lines_in_list %u\n", shown);
   printf("first_1000_ms %.2f\n", first);
   printf("last_1000_ms %.2f\n", last);
   printf("last_over_first %.2f (target <= 1.5)\n", last / first);
   return 0;
}
