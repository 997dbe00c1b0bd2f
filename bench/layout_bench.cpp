// The layout engine on large texts, on the private display, each figure a
// ratio to a yardstick measured in the same run:
//  - a 5 MB text message and a 10 000-line quoted thread (a colour command at
//    each change of quote level, a link every 50 lines) imported, wrapped at
//    100 and laid out in full, against a plain wxTextCtrl loading the same
//    text (SetValue, ShowPosition of the end, events run until idle);
//  - a keystroke with layout at the first and at the last line of a 20 000-line
//    text, against the same in a 100-line text;
//  - a hit test in 2 000-character lines, against one measure of such a line.
#include "gui/layout/wxllist.h"
#include "gui/layout/wxlparser.h"

#include "Xvfb.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

// Runs f once and returns its wall time by the monotonic clock. Whatever f builds as a local is
// also destroyed inside the timing, so the layouts measured through this include freeing their
// list.
double Seconds(const std::function<void()>& f)
{
   const auto t0 = std::chrono::steady_clock::now();
   f();
   return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Takes its own copy to sort, so the caller's samples keep their order. The vector must not be
// empty; with an even number it picks the upper of the two middle values, for 300 samples the one
// at index 150.
double Median(std::vector<double> v)
{
   std::sort(v.begin(), v.end());
   return v[v.size() / 2];
}

// Works only while an event loop is active, because the application passes these calls on to that
// loop. The limit of 1000 rounds keeps an idle handler that asks for more time again and again
// from hanging the run.
void RunUntilIdle()
{
   for ( int n = 0; n < 1000; n++ )
   {
      // Dispatch() would wait for an event if the queue were empty, hence the test before each
      // call.
      while ( wxTheApp->Pending() )
         wxTheApp->Dispatch();
      // Idle handlers can post new events, so the loop ends only when they want no more time and
      // the queue is still empty.
      if ( !wxTheApp->ProcessIdle() && !wxTheApp->Pending() )
         break;
   }
}

const char *const gs_words[] =
{
   "mail", "server", "folder", "message", "the", "a", "of", "quoted", "layout",
   "text", "header", "reply", "thread", "window", "line", "and", "to", "is",
};

// Advances the caller's seed, so successive calls give different text while a run from the same
// seed repeats exactly. The length is at least chars and at most 7 more, since the last word is
// never cut; chars of 0 gives an empty string.
wxString Words(unsigned& seed, size_t chars)
{
   wxString s;
   while ( s.length() < chars )
   {
      // The unsigned arithmetic is meant to wrap. The word is picked from the bits above the
      // lowest 16, because the low bits of such a generator repeat after very few steps.
      seed = seed * 1103515245 + 12345;
      if ( !s.empty() )
         s += ' ';
      s += gs_words[(seed >> 16) % (sizeof(gs_words) / sizeof(gs_words[0]))];
   }
   return s;
}

wxString PlainMessage(size_t bytes)
{
   unsigned seed = 1;
   wxString text;
   // The last line can overshoot bytes by less than 150 characters, so the extra 200 spare the
   // string any reallocation.
   text.reserve(bytes + 200);
   // The width is computed before Words() changes the seed, so it comes from the seed the previous
   // line left: 60 to 139, and 61 for the first line, where the seed is 1.
   while ( text.length() < bytes )
      text << Words(seed, 60 + seed % 80) << '\n';
   return text;
}

// The thread as lines with their quote level; the link lines carry a URL.
struct ThreadLine
{
   int level;
   // Holds the "> " prefixes but not the URL, which ThreadText() and LayoutThread() each append
   // for themselves.
   wxString text;
   bool link;
};

std::vector<ThreadLine> QuotedThread(int lines)
{
   unsigned seed = 7;
   std::vector<ThreadLine> out;
   int level = 0;
   for ( int n = 0; n < lines; n++ )
   {
      if ( n % 17 == 0 )
         level = (n / 17) % 4;
      wxString prefix;
      for ( int q = 0; q < level; q++ )
         prefix += "> ";
      const bool link = n % 50 == 0;
      out.push_back({ level, prefix + Words(seed, 50 + seed % 60), link });
   }
   return out;
}

// Gives the control the same characters that LayoutThread() inserts piece by piece, the space
// before the URL included; a change to one must be made in the other or the ratio compares
// different texts.
wxString ThreadText(const std::vector<ThreadLine>& thread)
{
   wxString s;
   for ( const ThreadLine& l : thread )
   {
      s << l.text;
      if ( l.link )
         s << " https://example.org/list/archive/msg00042.html";
      s << '\n';
   }
   return s;
}

double TextCtrlLoad(wxTextCtrl *ctrl, const wxString& text)
{
   // Dropping the previous text and the events that follow from it are kept out of the timing.
   ctrl->Clear();
   RunUntilIdle();
   return Seconds([&]
   {
      ctrl->SetValue(text);
      ctrl->ShowPosition(ctrl->GetLastPosition());
      RunUntilIdle();
   });
}

void Finish(wxLayoutList& list, wxDC& dc)
{
   // Wrapping comes first because it changes the lines that the layout then has to measure.
   list.WrapAll(100);
   list.ForceTotalLayout();
   list.Layout(dc);
}

double LayoutPlain(wxDC& dc, const wxString& text)
{
   return Seconds([&]
   {
      wxLayoutList list;
      wxLayoutImportText(&list, text);
      Finish(list, dc);
   });
}

double LayoutThread(wxDC& dc, const std::vector<ThreadLine>& thread, size_t *objects)
{
   // Indexed by the quote level, so it needs an entry for each level QuotedThread() can produce, 0
   // to 3.
   const wxColour colours[] = { *wxBLACK, wxColour(0, 0, 160), wxColour(0, 128, 0),
                                wxColour(160, 0, 0) };
   const wxColour link(0, 0, 255);
   return Seconds([&]
   {
      wxLayoutList list;
      // No line has level -1, so the first one sets its colour too.
      int level = -1;
      for ( const ThreadLine& l : thread )
      {
         if ( l.level != level )
         {
            level = l.level;
            list.SetFontColour(&colours[level]);
         }
         wxLayoutImportText(&list, l.text);
         if ( l.link )
         {
            list.Insert(wxString(" "));
            list.Insert(new wxLayoutObjectCmd(-1, -1, -1, -1, 1, &link));
            wxLayoutObjectText *url =
               new wxLayoutObjectText("https://example.org/list/archive/msg00042.html");
            wxLayoutObject::UserData *data = new wxLayoutObject::UserData;
            data->SetLabel("https://example.org/list/archive/msg00042.html");
            url->SetUserData(data);
            // Gives up the reference held since the creation, once the URL object has its data;
            // data is not used after this.
            data->DecRef();
            list.Insert(url);
            // Puts back the colour of the level. The test at the top of the loop acts only when
            // the level changes, so without this the following lines would stay in the link
            // colour.
            list.Insert(new wxLayoutObjectCmd(-1, -1, -1, -1, 0, &colours[level]));
         }
         list.LineBreak();
      }
      Finish(list, dc);
      *objects = 0;
      // Counted after wrapping and inside the timed function, as the list no longer exists once
      // that returns.
      for ( wxLayoutLine *line = list.GetFirstLine(); line; line = line->GetNextLine() )
         *objects += line->GetObjects().size();
   });
}

// Median time of one character typed at a line and laid out.
double Keystroke(wxDC& dc, int lines, bool atEnd)
{
   wxLayoutList list;
   unsigned seed = 3;
   for ( int n = 0; n < lines; n++ )
   {
      // Breaking before each line but the first gives exactly the number of lines asked for, with
      // no empty one at the end.
      if ( n )
         list.LineBreak();
      list.Insert(Words(seed, 70));
   }
   // The full layout, and the one after the cursor move, are done before sampling, so that the
   // first keystroke does not pay for them.
   list.ForceTotalLayout();
   list.Layout(dc);
   if ( atEnd )
      list.MoveCursorToEnd();
   else
      list.MoveCursorTo(wxPoint(0, 0));
   list.Layout(dc);

   // All 300 characters go into the same line, which grows from about 70 to about 370 characters
   // in the short and the long text alike, so the ratio still compares equal lines.
   std::vector<double> times;
   for ( int n = 0; n < 300; n++ )
      times.push_back(Seconds([&] { list.Insert(wxString("x")); list.Layout(dc); }));
   return Median(times);
}

void HitTests(wxDC& dc, double *hit, double *measure)
{
   wxLayoutList list;
   unsigned seed = 5;
   std::vector<wxString> texts;
   for ( int n = 0; n < 50; n++ )
   {
      if ( n )
         list.LineBreak();
      // Words() may run a little over, so the text is cut to exactly 2000 characters.
      texts.push_back(Words(seed, 2000).Left(2000));
      list.Insert(texts.back());
   }
   list.ForceTotalLayout();
   list.Layout(dc);
   const wxLayoutLine *line = list.GetLine(25);
   const wxPoint at(line->GetWidth() * 2 / 3, line->GetPosition().y + 2);

   // Hit and measure alternate, so both medians see the same load of the machine.
   std::vector<double> hits, measures;
   for ( int n = 0; n < 200; n++ )
   {
      wxPoint cpos;
      bool found = false;
      hits.push_back(Seconds([&] { list.FindObjectScreen(dc, at, &cpos, &found); }));
      wxCoord w, h;
      measures.push_back(Seconds([&] { dc.GetTextExtent(texts[25], &w, &h); }));
   }
   *hit = Median(hits);
   *measure = Median(measures);
}

} // anonymous namespace

int main(int argc, char **argv)
{
   // The display has to exist before wxEntryStart(), which connects to it.
   if ( !zmtest::Xvfb::Start() )
   {
      fprintf(stderr, "layout_bench: no private display\n");
      return 1;
   }
   // No application macro is used here, so the object must be set before the toolkit starts.
   wxApp::SetInstance(new wxApp);
   if ( !wxEntryStart(argc, argv) || !wxTheApp->CallOnInit() )
   {
      fprintf(stderr, "layout_bench: the toolkit did not start\n");
      return 1;
   }
   {
      wxGUIEventLoop loop;
      // OnRun() is never called, so no loop would be active otherwise and RunUntilIdle() would
      // find nothing to do.
      wxEventLoopBase::SetActive(&loop);

      wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "layout_bench", wxDefaultPosition,
                                   wxSize(800, 600));
      wxTextCtrl *ctrl = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition,
                                        wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY);
      // Showing the window and its first events are over before the first timing begins.
      frame->Show();
      RunUntilIdle();

      wxBitmap bmp(800, 600);
      // Declared after the bitmap so that it is destroyed before it.
      wxMemoryDC dc(bmp);

      const wxString plain = PlainMessage(5 * 1024 * 1024);
      const double ctrlPlain = TextCtrlLoad(ctrl, plain);
      const double layoutPlain = LayoutPlain(dc, plain);
      printf("5 MB message: layout %.3f s, wxTextCtrl %.3f s, ratio %.2f (target 3 or less)\n",
             layoutPlain, ctrlPlain, layoutPlain / ctrlPlain);

      const std::vector<ThreadLine> thread = QuotedThread(10000);
      const wxString threadText = ThreadText(thread);
      const double ctrlThread = TextCtrlLoad(ctrl, threadText);
      size_t objects = 0;
      const double layoutThread = LayoutThread(dc, thread, &objects);
      printf("10 000-line quoted thread: layout %.3f s, wxTextCtrl %.3f s, ratio %.2f "
             "(target 3 or less), %zu objects\n",
             layoutThread, ctrlThread, layoutThread / ctrlThread, objects);

      const double smallFirst = Keystroke(dc, 100, false), bigFirst = Keystroke(dc, 20000, false);
      const double smallLast = Keystroke(dc, 100, true), bigLast = Keystroke(dc, 20000, true);
      printf("keystroke at the first line: 20 000 lines %.1f us, 100 lines %.1f us, ratio %.2f "
             "(target 2 or less)\n", bigFirst * 1e6, smallFirst * 1e6, bigFirst / smallFirst);
      printf("keystroke at the last line: 20 000 lines %.1f us, 100 lines %.1f us, ratio %.2f "
             "(target 2 or less)\n", bigLast * 1e6, smallLast * 1e6, bigLast / smallLast);

      double hit = 0, measure = 0;
      HitTests(dc, &hit, &measure);
      printf("hit test in 2 000-character lines: %.1f us, one measure of the line %.1f us, "
             "ratio %.2f (target 3 or less)\n", hit * 1e6, measure * 1e6, hit / measure);

      dc.SelectObject(wxNullBitmap);
      // Destroy() only schedules the deletion of a top-level window, which idle processing carries
      // out; the events must therefore run while the loop is still active. The control goes with
      // its parent.
      frame->Destroy();
      RunUntilIdle();
      wxEventLoopBase::SetActive(nullptr);
   }
   wxTheApp->OnExit();
   wxEntryCleanup();
   // Last, since the toolkit's cleanup still needs its display connection.
   zmtest::Xvfb::Stop();
   return 0;
}
