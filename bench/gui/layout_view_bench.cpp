// The rich text viewer on a long plain message and on a long quoted thread:
// showing each (from Clear to the first paint after EndBody) and paging down
// to the end, beside a plain rich text control that loads and pages through
// the same text in the same run (the yardstick). Prints the figures and their
// ratios; asserts nothing.
//
//    layout_view_bench [--mb N] [--lines K]   a 5 MB message, a 10 000-line thread
//    layout_view_bench --ctest                a small run for ctest
#include "AppSession.h"
#include "BenchFigures.h"

#include "gui/msgview/MessageView.h"

#include "../../src/modules/viewers/LayoutViewer.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using bench::Median;
using bench::Ms;

namespace
{

// steps timed at the start and at the end of a text
const int STEPS = 20;

// what the step caused is handled, its drawing among it, without the fixed
// waits of the session's own settling
void Pump()
{
   wxEventLoopBase *loop = wxEventLoopBase::GetActive();
   for ( int k = 0; k < 3; k++ )
   {
      for ( int n = 0; loop && n < 10000 && loop->Pending(); n++ )
         loop->Dispatch();
      wxTheApp->ProcessIdle();
   }
}

wxString MakeProse(size_t bytes)
{
   std::string body;
   body.reserve(bytes + 100);
   for ( int n = 0; body.size() < bytes; n++ )
      body += "Line " + std::to_string(n) + " of a long message, with <some> & \"marks\" in it.\n";
   return wxString::FromUTF8(body);
}

wxString MakeThread(int lines)
{
   wxString body;
   for ( int n = 0; n < lines; n++ )
   {
      const int depth = (n / 7) % 4;
      for ( int d = 0; d < depth; d++ )
         body << "> ";
      body << "Quoted line " << n << " of the thread, as the earlier writer put it.\n";
   }
   return body;
}

struct Figures
{
   double show = 0;
   double stepStart = 0;
   double stepEnd = 0;
   int pages = 0;
};

/// The median of one step at the start and at the end (the machine is shared:
/// a median is not moved by a step that waited for another process), and the
/// pages to the end.
template <class Step, class AtEnd>
void Page(Figures& f, Step step, AtEnd atEnd)
{
   std::vector<double> steps;
   for ( ;; )
   {
      const double t = Ms();
      if ( !step() )
         break;
      Pump();
      steps.push_back(Ms() - t);
      if ( atEnd() )
         break;
   }
   f.pages = int(steps.size());
   const size_t k = std::min<size_t>(STEPS, steps.size());
   f.stepStart = Median(std::vector<double>(steps.begin(), steps.begin() + k));
   f.stepEnd = Median(std::vector<double>(steps.end() - k, steps.end()));
}

Figures MeasureLayout(zmtest::AppSession& session, LayoutViewer *viewer, const wxString& text)
{
   Figures f;
   LayoutViewerWindow *win = viewer->GetLayoutWindow();
   win->Scroll(0, 0);
   session.Settle();
   const unsigned long painted = win->GetPaintCount();
   const double t = Ms();
   viewer->Clear();
   viewer->StartBody();
   viewer->InsertText(text, wxTextAttr());
   viewer->EndBody();
   while ( win->GetPaintCount() == painted )
      Pump();
   f.show = Ms() - t;

   Page(f, [&] { const bool moved = viewer->PageDown(); win->Update(); return moved; },
        [&]
        {
           int range = win->GetScrollRange(wxVERTICAL);
           return win->GetViewStart().y + win->GetScrollThumb(wxVERTICAL) >= range;
        });
   return f;
}

Figures MeasureText(zmtest::AppSession& session, wxFrame *frame, const wxString& text)
{
   Figures f;
   wxTextCtrl *ctrl = new wxTextCtrl(frame, wxID_ANY, wxString(), wxPoint(0, 0),
                                     frame->GetClientSize(), wxTE_MULTILINE | wxTE_RICH2);
   ctrl->Hide();
   session.Settle();
   const double t = Ms();
   ctrl->SetValue(text);
   ctrl->Show();
   ctrl->Update();
   Pump();
   f.show = Ms() - t;
   // the native control draws at the toolkit's next frame unless told now
   Page(f, [&] { const bool moved = ctrl->ScrollPages(1); ctrl->Update(); return moved; },
        [] { return false; });
   ctrl->Destroy();
   session.Settle();
   return f;
}

void Print(const char *name, const Figures& layout, const Figures& text)
{
   printf("%s_layout_show_ms %.2f\n", name, layout.show);
   printf("%s_text_show_ms %.2f\n", name, text.show);
   printf("%s_layout_step_start_ms %.3f\n", name, layout.stepStart);
   printf("%s_layout_step_end_ms %.3f\n", name, layout.stepEnd);
   printf("%s_text_step_ms %.3f\n", name, text.stepStart);
   printf("%s_layout_pages %d\n", name, layout.pages);
   printf("%s_text_pages %d\n", name, text.pages);
   printf("%s_show_ratio %.2f (target 3 or less)\n", name, layout.show / text.show);
   printf("%s_step_ratio %.2f (target 2 or less)\n", name, layout.stepStart / text.stepStart);
   printf("%s_end_start_ratio %.2f (target 1.5 or less)\n", name,
          layout.stepEnd / layout.stepStart);
}

} // anonymous namespace

int main(int argc, char **argv)
{
   double mb = 5;
   int lines = 10000;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
      {
         mb = 0.2;
         lines = 1000;
      }
      else if ( a == "--mb" && i + 1 < argc )
         mb = atof(argv[++i]);
      else if ( a == "--lines" && i + 1 < argc )
         lines = atoi(argv[++i]);
   }

   zmtest::AppSession session;
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }

   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "layout view bench");
   frame->CreateStatusBar();
   frame->SetSize(800, 600);
   frame->Show();
   session.Settle();

   MessageView *view = MessageView::Create(frame);
   LayoutViewer *viewer = new LayoutViewer;
   viewer->Create(view, frame);
   viewer->GetWindow()->SetSize(frame->GetClientSize());
   session.Settle();

   const wxString prose = MakeProse(size_t(mb * 1024 * 1024));
   const wxString thread = MakeThread(lines);
   printf("prose_chars %zu\n", prose.length());
   printf("thread_lines %d\n", lines);

   const Figures layoutProse = MeasureLayout(session, viewer, prose);
   const Figures layoutThread = MeasureLayout(session, viewer, thread);
   viewer->GetWindow()->Hide();
   const Figures textProse = MeasureText(session, frame, prose);
   const Figures textThread = MeasureText(session, frame, thread);

   Print("prose", layoutProse, textProse);
   Print("thread", layoutThread, textThread);

   delete viewer;
   delete view;
   frame->Destroy();
   session.Settle();
   return 0;
}
