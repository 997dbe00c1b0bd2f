// The view filters on big texts: quoted lines through the quote and link
// filter into a viewer that records every call, and uuencoded blocks through
// the uudecode filter. Prints the figures as ratios; asserts nothing.
//
//    viewfilter_bench [--runs K]   100 000 lines, 20 MB, best of 3
//    viewfilter_bench --ctest      a small run for ctest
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

// what the viewer got, kept as a recording viewer keeps it
std::vector<wxString> gs_calls;

// the end of the chains: each piece goes to the record
class RecordingSink : public ViewFilter
{
public:
   RecordingSink() : ViewFilter(nullptr, nullptr, true) { }
   void InsertURL(const wxString& text, const wxString& url, MessageViewer *) override
      { gs_calls.push_back("Link:" + text + "|" + url); }

protected:
   void DoProcess(wxString& text, MessageViewer *, wxTextAttr&) override
      { gs_calls.push_back("Text:" + text); }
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

// the best of the runs of the filter over the text, in milliseconds
double Time(ViewFilter& filter, const wxString& text, int runs)
{
   double best = 1e300;
   for ( int r = 0; r < runs; r++ )
   {
      gs_calls.clear();
      gs_calls.shrink_to_fit();
      wxString copy = text;
      wxTextAttr style(*wxBLACK);
      const double start = Ms();
      filter.Process(copy, nullptr, style);
      best = std::min(best, Ms() - start);
   }
   return best;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   size_t lines = 100000, small = 10000;
   size_t mb = 20;
   int runs = 3;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
      {
         lines = 10000;
         small = 1000;
         mb = 2;
         runs = 1;
      }
      else if ( a == "--runs" && i + 1 < argc )
         runs = std::max(1, atoi(argv[++i]));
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

   // quotes and links
   RecordingSink sink;
   QuoteURLFilter quotes(view, &sink, true);
   const wxString big = QuotedText(lines), few = QuotedText(small);
   const double onMs = Time(quotes, big, runs);
   const double onSmallMs = Time(quotes, few, runs);
   const size_t callsOn = gs_calls.size();
   quotes.Enable(false);
   const double offMs = Time(quotes, big, runs);

   printf("quote_lines %zu\n", lines);
   printf("quote_on_ms %.2f\n", onMs);
   printf("quote_off_ms %.2f\n", offMs);
   printf("quote_calls_small %zu\n", callsOn);
   printf("quote_on_to_off %.2f\n", onMs / std::max(offMs, 0.01));
   printf("quote_per_line_%zu_to_%zu %.2f\n", lines, small,
          (onMs / lines) / std::max(onSmallMs / small, 1e-9));

   // uuencoded blocks: one big one against ten of a tenth
   UUDecodeFilter uu(view, &sink, true);
   const wxString one = UUBlock(mb << 20, 88172645463325252UL);
   wxString ten;
   for ( unsigned long n = 0; n < 10; n++ )
      ten += UUBlock((mb << 20) / 10, 88172645463325252UL + n);
   const double oneMs = Time(uu, one, runs);
   const double tenMs = Time(uu, ten, runs);
   printf("uu_mb %zu\n", mb);
   printf("uu_one_ms %.2f\n", oneMs);
   printf("uu_ten_ms %.2f\n", tenMs);
   printf("uu_one_to_ten %.2f\n", oneMs / std::max(tenMs, 0.01));

   delete view;
   frame->Destroy();
   session.Settle();
   return 0;
}
