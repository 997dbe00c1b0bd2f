// A large text/plain message in the text viewer: showing it and making the
// HTML printed for it, each as a ratio to one bare AppendText of the same text
// into a rich text control (the yardstick, measured in the same run). Prints
// the figures; asserts nothing.
//
//    msgview_bench [--mb N] [--runs K]   a 5 MB message, 3 runs
//    msgview_bench --ctest               a small run for ctest
#include "AppSession.h"
#include "BenchFigures.h"
#include "ConfigFixture.h"

#include "ASMailFolder.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "ZFolder.h"
#include "gui/msgview/MessageView.h"

#include "../../src/modules/viewers/TextViewer.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

using namespace zmtest;

using bench::Ms;

namespace
{

// lines of ordinary prose up to the size
std::string MakeBody(size_t bytes)
{
   std::string body;
   // The loop stops after the first line that reaches the size, so the body overshoots by less
   // than one line. A line is 54 characters plus the digits of its number, which the spare 100
   // bytes hold without a reallocation.
   body.reserve(bytes + 100);
   for ( int n = 0; body.size() < bytes; n++ )
      body += "Line " + std::to_string(n) + " of a long message, with <some> & \"marks\" in it.\n";
   return body;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   double mb = 5;
   int runs = 3;
   // Options apply in order, the later one winning: "--ctest --runs 3" gives 0.5 MB and 3 runs. A
   // value option that comes last without its value is ignored.
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
      {
         mb = 0.5;
         runs = 1;
      }
      else if ( a == "--mb" && i + 1 < argc )
         mb = atof(argv[++i]);
      else if ( a == "--runs" && i + 1 < argc )
         runs = atoi(argv[++i]);
   }

   AppSession session;
   const std::string mail = session.Dir().Path() + "/home/mail";
   std::filesystem::create_directories(mail);
   const std::string body = MakeBody(size_t(mb * 1024 * 1024));
   if ( !WriteMbox(mail + "/Big", { MboxMessage("Big <big@example.org>", "Big one",
                                                std::string(), body) }) )
   {
      fprintf(stderr, "cannot write the mailbox\n");
      return 1;
   }
   session.Config().MboxFolder("Big", mail + "/Big");
   session.Config().Set("/Profiles/Big", "MsgViewer", "TextViewer");
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }

   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "msgview bench");
   frame->CreateStatusBar();
   frame->SetSize(800, 600);
   frame->Show();

   ZFolder_obj folder(ZFolder::Get("Big"));
   // A folder that was not found leaves mf null too, so the one check below covers both failures.
   MailFolder_obj mf(folder ? MailFolder::OpenFolder(folder.Get()) : nullptr);
   if ( !mf )
   {
      fprintf(stderr, "the folder did not open\n");
      return 1;
   }
   ASMailFolder_obj asmf(ASMailFolder::Create(mf.Get()));
   // Stays illegal when the listing is empty. Message numbers start at 1, and the mailbox holds
   // just the one message.
   UIdType uid = UID_ILLEGAL;
   {
      ZObjectRC_obj<HeaderInfoList> hil(mf->GetHeaders());
      if ( hil && hil->Count() )
         uid = hil->GetItemByMsgno(1)->GetUId();
   }

   MessageView *view = MessageView::Create(frame);
   view->SetFolder(asmf.Get());
   view->ShowMessage(uid);
   // The message's text can be read back only once it has been shown.
   if ( !session.WaitUntil([&] { return view->GetShowCount() == 1; }, 120000) )
   {
      fprintf(stderr, "the message was not shown\n");
      return 1;
   }
   wxTextCtrl *shown = dynamic_cast<wxTextCtrl *>(view->GetWindow());
   // Taken from the viewer, so that the yardstick appends the text the viewer holds and not the
   // raw body.
   const wxString text = view->GetTextForReply();

   // Larger than any real timing, so the first run replaces them. The smallest time of the runs is
   // kept, as load on the machine can only add to one.
   double bare = 1e100, display = 1e100, html = 1e100;
   size_t htmlLen = 0;
   for ( int r = 0; r < runs; r++ )
   {
      wxTextCtrl *plain = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition,
                                         wxDefaultSize, wxTE_MULTILINE | wxTE_RICH2);
      double t = Ms();
      plain->AppendText(text);
      // Inside the timing, as for the display below, so that work left to pending events counts on
      // both sides.
      session.Settle();
      bare = std::min(bare, Ms() - t);
      plain->Destroy();
      // Untimed: the old control's cleanup must not run into the display figure.
      session.Settle();

      t = Ms();
      view->Update();
      session.Settle();
      display = std::min(display, Ms() - t);
      // Fetched again after each update, in case the viewer has made a new control.
      shown = dynamic_cast<wxTextCtrl *>(view->GetWindow());

      t = Ms();
      htmlLen = wxTextEasyPrinting::ControlToHtml(shown).length();
      html = std::min(html, Ms() - t);
   }

   printf("message_bytes %zu\n", body.size());
   printf("html_chars %zu\n", htmlLen);
   printf("bare_append_ms %.2f\n", bare);
   printf("display_ms %.2f\n", display);
   printf("control_to_html_ms %.2f\n", html);
   // With 200 ms bare and 500 ms for the display this prints 2.50.
   printf("display_ratio %.2f\n", display / bare);
   printf("control_to_html_ratio %.2f\n", html / bare);

   delete view;
   // A top-level window is deleted later, from the event loop, hence the settling after it.
   frame->Destroy();
   session.Settle();
   return 0;
}
