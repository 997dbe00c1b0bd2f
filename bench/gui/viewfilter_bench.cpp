// The view filters on big texts: quoted lines through the quote and link
// filter into a sink that records every call, as the tests' recording viewer
// keeps them (a string a call: the quote_ figures) and in one buffer (the
// quote_lean_ ones), and uuencoded blocks through the uudecode filter. Each ratio is the median of its ratios over several
// repetitions in the same run, each repetition timing both sides one after the
// other, so that a moment of load on the shared machine moves one repetition
// and not the figure. Prints the figures; asserts nothing about time, only
// that the record of the quote filter's calls makes up its text.
//
//    viewfilter_bench [--runs K]   100 000 lines, 20 MB, 7 repetitions
//    viewfilter_bench --ctest      a small run for ctest
//    viewfilter_bench --only on|off [--lines N] [--lean]
//                                  one side once at N lines (100 000), after
//                                  a first run untimed, in OneSide(): for
//                                  callgrind --toggle-collect='*OneSide*',
//                                  whose counts a loaded machine leaves alone
#include "AppSession.h"
#include "BenchFigures.h"

#include "gui/msgview/MessageView.h"
#include "gui/msgview/MessageViewer.h"
#include "modules/viewflt/ViewFilters.h"

#include <wx/frame.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using bench::Ms;

namespace
{

// What the sink got, call by call: its kind and its texts, all the texts end
// to end in one buffer that keeps its memory from run to run. A string made
// and stored for every call cost several times what the filter it records
// does.
class CallRecord
{
public:
   void Clear()
   {
      m_texts.clear();
      m_calls.clear();
   }

   void AddText(const wxString& text)
   {
      Append(text);
      m_calls.push_back({'T', m_texts.length(), m_texts.length()});
   }

   void AddLink(const wxString& text, const wxString& url)
   {
      Append(text);
      const size_t textEnd = m_texts.length();
      Append(url);
      m_calls.push_back({'L', textEnd, m_texts.length()});
   }

   size_t size() const { return m_calls.size(); }

   // the shown text of the calls, links by their texts
   std::wstring Shown() const
   {
      std::wstring shown;
      size_t from = 0;
      for ( const Call& call : m_calls )
      {
         shown.append(m_texts, from, call.textEnd - from);
         from = call.end;
      }
      return shown;
   }

private:
   struct Call
   {
      char kind;
      size_t textEnd;   // where its text ends and its URL starts
      size_t end;
   };

   void Append(const wxString& s) { m_texts.append(s.wc_str(), s.length()); }

   std::wstring m_texts;
   std::vector<Call> m_calls;
};

CallRecord gs_calls;
int gs_reps = 7;

// the end of the chains: each piece goes to the record
class RecordingSink : public ViewFilter
{
public:
   RecordingSink() : ViewFilter(nullptr, nullptr, true) { }
   void InsertURL(const wxString& text, const wxString& url, MessageViewer *) override
      { gs_calls.AddLink(text, url); }

protected:
   void DoProcess(wxString& text, MessageViewer *, wxTextAttr&) override
      { gs_calls.AddText(text); }
};

// what the tests' recording viewer keeps: a string a call
std::vector<wxString> gs_viewerCalls;

class ViewerLikeSink : public ViewFilter
{
public:
   ViewerLikeSink() : ViewFilter(nullptr, nullptr, true) { }
   void InsertURL(const wxString& text, const wxString& url, MessageViewer *) override
      { gs_viewerCalls.push_back("Link:" + text + "|" + url); }

protected:
   void DoProcess(wxString& text, MessageViewer *, wxTextAttr&) override
      { gs_viewerCalls.push_back("Text:" + text); }
};

// lines quoted 0 to 4 times in runs of five, a URL in every fiftieth
wxString QuotedText(size_t lines)
{
   wxString text;
   text.reserve(lines * 48);
   for ( size_t n = 0; n < lines; n++ )
   {
      const size_t level = (n / 5) % 5;
      for ( size_t l = 0; l < level; l++ )
         text += "> ";
      text += "some words of the quoted text, line ";
      text << n;
      if ( n % 50 == 49 )
         text += " see http://www.example.org/page/";
      text += "\r\n";
   }
   return text;
}

// a uuencoded block of that many bytes, with the empty line before it
wxString UUBlock(size_t bytes, unsigned long seed)
{
   std::string out = "\r\nbegin 644 data.bin\r\n";
   out.reserve(bytes * 62 / 45 + 64);
   auto enc = [](unsigned v) { return char(v ? (v & 63) + 32 : '`'); };
   unsigned long x = seed;
   unsigned char line[45];
   for ( size_t done = 0; done < bytes; )
   {
      const size_t n = std::min<size_t>(45, bytes - done);
      for ( size_t i = 0; i < n; i++ )
      {
         x ^= x << 13;
         x ^= x >> 7;
         x ^= x << 17;
         line[i] = (unsigned char)x;
      }
      out += enc(unsigned(n));
      for ( size_t i = 0; i < n; i += 3 )
      {
         const unsigned a = line[i], b = i + 1 < n ? line[i + 1] : 0,
                        c = i + 2 < n ? line[i + 2] : 0;
         out += enc(a >> 2);
         out += enc(((a << 4) | (b >> 4)) & 63);
         out += enc(((b << 2) | (c >> 6)) & 63);
         out += enc(c & 63);
      }
      out += "\r\n";
      done += n;
   }
   out += "`\r\nend\r\n";
   return wxString::FromAscii(out.c_str());
}

// one run of the filter over a copy of the text, in milliseconds; the view
// lets go of the parts of the run before
double Once(ViewFilter& filter, const wxString& text, MessageView *view)
{
   gs_calls.Clear();
   gs_viewerCalls.clear();
   view->Clear();
   wxString copy = text;
   wxTextAttr style(*wxBLACK);
   const double start = Ms();
   filter.Process(copy, nullptr, style);
   return Ms() - start;
}

// the run that a profiler's count is restricted to
__attribute__((noinline)) double OneSide(ViewFilter& filter, const wxString& text,
                                         MessageView *view)
{
   return Once(filter, text, view);
}

// the quote filter on or off over that many lines into that sink, once
void OnlyOneSide(ViewFilter& sink, size_t lines, bool on, MessageView *view)
{
   const wxString text = QuotedText(lines);
   QuoteURLFilter quotes(view, &sink, on);
   Once(quotes, text, view);
   const double ms = OneSide(quotes, text, view);
   printf("quote_%s_lines %zu\n", on ? "on" : "off", lines);
   printf("quote_%s_ms %.2f\n", on ? "on" : "off", ms);
}

// the median, the smallest and the largest of the ratios
struct Spread
{
   double median, low, high;
};

Spread SpreadOf(const std::vector<double>& ratios)
{
   const auto minmax = std::minmax_element(ratios.begin(), ratios.end());
   return { bench::Median(ratios), *minmax.first, *minmax.second };
}

// with the target its median is to keep to
void PrintRatio(const char *name, const std::vector<double>& ratios, double target)
{
   const Spread s = SpreadOf(ratios);
   printf("%s %.2f\n", name, s.median);
   printf("%s_target %.2f\n", name, target);
   printf("%s_low %.2f\n", name, s.low);
   printf("%s_high %.2f\n", name, s.high);
}

// the quote filter's figures into that sink, printed with the prefix; false
// when the filter lost or changed text on its way
bool QuoteFigures(const char *prefix, ViewFilter& sink, size_t lines, size_t small,
                  MessageView *view)
{
   const wxString big = QuotedText(lines), few = QuotedText(small);
   const size_t times = lines / small;
   QuoteURLFilter quotes(view, &sink, true);

   // a first run of each, untimed: the record grows to its size
   Once(quotes, big, view);
   const size_t calls = std::max(gs_calls.size(), gs_viewerCalls.size());
   if ( gs_calls.size() && gs_calls.Shown() != big.ToStdWstring() )
   {
      fprintf(stderr, "the recorded calls do not make up the text\n");
      return false;
   }
   quotes.Enable(false);
   Once(quotes, big, view);
   quotes.Enable(true);

   std::vector<double> onMs, offMs, onToOff, perLine;
   for ( int r = 0; r < gs_reps; r++ )
   {
      const double on = Once(quotes, big, view);
      double few10 = 0;
      for ( size_t n = 0; n < times; n++ )
         few10 += Once(quotes, few, view);
      quotes.Enable(false);
      const double off = Once(quotes, big, view);
      quotes.Enable(true);

      onMs.push_back(on);
      offMs.push_back(off);
      onToOff.push_back(on / std::max(off, 0.01));
      perLine.push_back(on / std::max(few10, 0.01));
   }

   const std::string p = prefix;
   printf("%s_calls %zu\n", prefix, calls);
   printf("%s_on_ms %.2f\n", prefix, bench::Median(onMs));
   printf("%s_off_ms %.2f\n", prefix, bench::Median(offMs));
   PrintRatio((p + "_on_to_off").c_str(), onToOff, 3);
   char name[64];
   snprintf(name, sizeof(name), "%s_per_line_%zu_to_%zu", prefix, lines, small);
   PrintRatio(name, perLine, 1.2);
   return true;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   size_t lines = 100000, small = 10000;
   size_t mb = 20;
   int &reps = gs_reps;
   std::string only;
   bool lean = false;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
      {
         lines = 10000;
         small = 1000;
         mb = 2;
         reps = 3;
      }
      else if ( a == "--runs" && i + 1 < argc )
         reps = std::max(1, atoi(argv[++i]));
      else if ( a == "--only" && i + 1 < argc )
         only = argv[++i];
      else if ( a == "--lines" && i + 1 < argc )
         lines = std::max(1L, atol(argv[++i]));
      else if ( a == "--lean" )
         lean = true;
      else
      {
         fprintf(stderr, "usage: viewfilter_bench [--ctest] [--runs K] "
                         "[--only on|off [--lines N] [--lean]]\n");
         return 2;
      }
   }
   if ( !only.empty() && only != "on" && only != "off" )
   {
      fprintf(stderr, "--only takes on or off\n");
      return 2;
   }

   zmtest::AppSession session;
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }
   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "viewfilter bench");
   frame->Show();
   MessageView *view = MessageView::Create(frame);

   if ( !only.empty() )
   {
      RecordingSink sink;
      ViewerLikeSink viewerSink;
      OnlyOneSide(lean ? static_cast<ViewFilter&>(sink) : viewerSink, lines,
                  only == "on", view);
      view->Clear();
      delete view;
      frame->Destroy();
      session.Settle();
      return 0;
   }

   // quotes and links: the big text on and off, and the small one as many
   // times as make the big one; into a sink that keeps a string a call, as
   // the tests' recording viewer does, and into one that keeps the calls in
   // one buffer, where "off" is little more than a copy
   printf("repetitions %d (each ratio their median, _low and _high the extremes)\n", reps);
   printf("quote_lines %zu\n", lines);
   RecordingSink sink;
   ViewerLikeSink viewerSink;
   if ( !QuoteFigures("quote", viewerSink, lines, small, view) ||
        !QuoteFigures("quote_lean", sink, lines, small, view) )
      return 1;

   // uuencoded blocks: one big one against ten of a tenth
   UUDecodeFilter uu(view, &sink, true);
   const wxString one = UUBlock(mb << 20, 88172645463325252UL);
   wxString ten;
   for ( unsigned long n = 0; n < 10; n++ )
      ten += UUBlock((mb << 20) / 10, 88172645463325252UL + n);
   // the first use of the MIME database is not timed
   Once(uu, ten, view);

   std::vector<double> oneMs, tenMs, oneToTen;
   for ( int r = 0; r < reps; r++ )
   {
      const double o = Once(uu, one, view);
      const double t = Once(uu, ten, view);
      oneMs.push_back(o);
      tenMs.push_back(t);
      oneToTen.push_back(o / std::max(t, 0.01));
   }
   printf("uu_mb %zu\n", mb);
   printf("uu_one_ms %.2f\n", bench::Median(oneMs));
   printf("uu_ten_ms %.2f\n", bench::Median(tenMs));
   PrintRatio("uu_one_to_ten", oneToTen, 1.2);

   view->Clear();
   delete view;
   frame->Destroy();
   session.Settle();
   return 0;
}
