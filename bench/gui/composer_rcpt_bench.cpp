// Many distinct addresses added to a composer one by one, each looked for among
// the rows already there, as a ratio to making the same rows without looking
// (the yardstick, measured in the same run); and how often the row panel is
// painted for them. Prints the figures; asserts nothing.
//
//    composer_rcpt_bench [--rows R]    1 000 rows
//    composer_rcpt_bench --ctest       a small run for ctest
#include "AppSession.h"
#include "BenchFigures.h"

#include "Composer.h"
#include "MailFolder.h"
#include "gui/compose/ComposeRcpt.h"
#include "gui/compose/ComposeView.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace zmtest;

using bench::Ms;

namespace
{

wxComposeView *NewComposer(AppSession& session)
{
   wxComposeView *cv = dynamic_cast<wxComposeView *>(
      Composer::CreateNewMessage(MailFolder::Params(MailFolder::REPLY)));
   if ( cv )
      session.Settle();
   return cv;
}

// the time until the rows are shown, and the panel's paints meanwhile
double AddRows(AppSession& session, wxComposeView *cv, int rows, bool checked, int *paints)
{
   wxWindow *panel = FindByName("rcptPanel", cv);
   *paints = 0;
   if ( panel )
      panel->Bind(wxEVT_PAINT, [paints](wxPaintEvent& event) { ++*paints; event.Skip(); });

   const double t = Ms();
   for ( int i = 0; i < rows; i++ )
   {
      const wxString address = wxString::Format("User %d <user%d@example.com>", i, i);
      if ( checked )
         cv->AddRecipients(address, Recipient_To, false);
      else
         cv->AddRecipientControl(address, Recipient_To);
   }
   session.Settle();
   return Ms() - t;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   int rows = 1000;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
         rows = 100;
      else if ( a == "--rows" && i + 1 < argc )
         rows = atoi(argv[++i]);
   }

   AppSession session;
   session.Config().SetGlobal("KeepCopies", 0L);
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }

   int paintsPlain = 0, paintsChecked = 0;
   wxComposeView *cv = NewComposer(session);
   if ( !cv )
   {
      fprintf(stderr, "no composer\n");
      return 1;
   }
   const double plain = AddRows(session, cv, rows, false, &paintsPlain);
   cv->Destroy();
   session.Settle();

   cv = NewComposer(session);
   if ( !cv )
      return 1;
   const double checked = AddRows(session, cv, rows, true, &paintsChecked);
   const size_t made = cv->GetExtraRows().size();
   cv->Destroy();
   session.Settle();

   if ( made != static_cast<size_t>(rows) )
   {
      fprintf(stderr, "%zu rows made of %d\n", made, rows);
      return 1;
   }

   printf("rows %d\n", rows);
   printf("rows_unchecked_ms %.2f\n", plain);
   printf("rows_added_recipients_ms %.2f\n", checked);
   printf("rows_ratio %.2f\n", checked / plain);
   printf("rows_panel_paints %d\n", paintsChecked);
   return 0;
}
