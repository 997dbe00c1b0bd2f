// The plain text editor on a long, mostly quoted reply: "Wrap All" and the
// check made before the text is used, each as a ratio to setting the same text
// into the control once (the yardstick, measured in the same run); then many
// recipient rows added at once, counting how often their panel is painted.
// Prints the figures; asserts nothing.
//
//    composer_bench [--lines N] [--rows R] [--runs K]   5 000 lines, 1 000 rows
//    composer_bench --ctest                             a small run for ctest
#include "AppSession.h"
#include "BenchFigures.h"

#include "Composer.h"
#include "MailFolder.h"
#include "MessageEditor.h"
#include "gui/compose/ComposeView.h"

#include <wx/button.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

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

// A reply of that many lines: quoted paragraphs with, every tenth paragraph,
// one of the user's own that needs wrapping, and a signature.
wxString MakeReply(int lines)
{
   wxString text;
   int n = 0;
   for ( int para = 0; n < lines; para++ )
   {
      if ( para % 10 == 9 )
      {
         for ( int i = 0; i < 3 && n < lines; i++, n++ )
            text << "My own answer to point " << para << " is rather longer than the margin "
                 << "allows, so that wrapping it gives it one more line.\n";
      }
      else
      {
         for ( int i = 0; i < 5 && n < lines; i++, n++ )
            text << "> quoted line " << n << " of the original message, as it came\n";
      }
      text << "\n";
      n++;
   }
   text << "-- \nAnn Lee\n";
   return text;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   int lines = 5000, rows = 1000, runs = 3;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
      {
         lines = 500;
         rows = 100;
         runs = 1;
      }
      else if ( a == "--lines" && i + 1 < argc )
         lines = atoi(argv[++i]);
      else if ( a == "--rows" && i + 1 < argc )
         rows = atoi(argv[++i]);
      else if ( a == "--runs" && i + 1 < argc )
         runs = std::max(1, atoi(argv[++i]));
   }

   AppSession session;
   session.Config().SetGlobal("KeepCopies", 0L);
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }

   wxComposeView *cv = dynamic_cast<wxComposeView *>(
      Composer::CreateNewMessage(MailFolder::Params(MailFolder::REPLY)));
   if ( !cv || !cv->GetEditor() )
   {
      fprintf(stderr, "no composer\n");
      return 1;
   }
   session.Settle();
   MessageEditor *editor = cv->GetEditor();
   wxTextCtrl *text = FindByName<wxTextCtrl>("text", editor->GetWindow());
   wxButton *wrapAll = dynamic_cast<wxButton *>(editor->GetWindow()->FindWindow(101));
   if ( !text || !wrapAll )
   {
      fprintf(stderr, "no editor windows\n");
      return 1;
   }

   const wxString reply = MakeReply(lines);
   double setText = 1e9, wrap = 1e9, finishAsked = 1e9, finishClean = 1e9;
   for ( int run = 0; run < runs; run++ )
   {
      text->Clear();
      session.Settle();
      double t = Ms();
      text->SetValue(reply);
      setText = std::min(setText, Ms() - t);

      wxCommandEvent click(wxEVT_BUTTON, wrapAll->GetId());
      click.SetEventObject(wrapAll);
      t = Ms();
      wrapAll->ProcessWindowEvent(click);
      wrap = std::min(wrap, Ms() - t);

      // the check on text that is already formatted asks nothing
      t = Ms();
      const bool clean = editor->FinishWork();
      finishClean = std::min(finishClean, Ms() - t);

      // and on the raw text it finds the paragraph that needs wrapping
      text->SetValue(reply);
      session.UI().AnswerNo();
      t = Ms();
      const bool asked = editor->FinishWork();
      finishAsked = std::min(finishAsked, Ms() - t);
      if ( !clean || !asked || session.UI().Calls().size() != size_t(run + 1) )
      {
         fprintf(stderr, "the check did not behave as expected\n");
         return 1;
      }
   }

   printf("lines %d\n", lines);
   printf("set_text_ms %.2f\n", setText);
   printf("wrap_all_ms %.2f\n", wrap);
   printf("finish_work_clean_ms %.2f\n", finishClean);
   printf("finish_work_asking_ms %.2f\n", finishAsked);
   printf("wrap_all_ratio %.2f\n", wrap / setText);
   printf("finish_work_clean_ratio %.2f\n", finishClean / setText);
   printf("finish_work_asking_ratio %.2f\n", finishAsked / setText);

   // the rows, added in one go, are painted once they are all there
   wxWindow *panel = FindByName("rcptPanel", cv);
   int paints = 0;
   if ( panel )
      panel->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) { paints++; event.Skip(); });
   session.Settle();
   paints = 0;
   double t = Ms();
   for ( int i = 0; i < rows; i++ )
      cv->AddRecipients(wxString::Format("user%d@example.com", i), Recipient_To, false);
   const double added = Ms() - t;
   session.Settle();
   const double shown = Ms() - t;
   printf("rows %d\n", rows);
   printf("rows_added_ms %.2f\n", added);
   printf("rows_shown_ms %.2f\n", shown);
   printf("rows_panel_paints %d\n", paints);
   printf("rows_frozen_after %d\n", cv->IsFrozen() ? 1 : 0);

   // the same many rows without looking for the address among the rows
   while ( !cv->GetExtraRows().empty() )
      cv->RemoveRecipientControl(0);
   session.Settle();
   t = Ms();
   for ( int i = 0; i < rows; i++ )
      cv->AddRecipientControl(wxString::Format("user%d@example.com", i), Recipient_To);
   printf("rows_windows_only_ms %.2f\n", Ms() - t);
   session.Settle();

   cv->Destroy();
   session.Settle();
   return 0;
}
