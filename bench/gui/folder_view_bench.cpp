// Showing a folder in the real folder view, threaded, on a private display,
// each side in a fresh process of its own. The first rows: the time from the
// open request to the first paint of a screen of lines (every visible row with
// its data; the first_screen phase also holds the work that follows it, such as
// the folder's counts), against c-client alone selecting the same mailbox, threading it and
// fetching one screen of overviews (folder_view_bench_bare; on dovecot that is
// the server's SELECT, THREAD and one FETCH). The peak memory of the run against
// the header listing's own (folder_bench --child), each beyond its program's
// before the folder; also the first screen's against the listing's open and
// first page. Then what a reader does next: 300 wheel steps and 300 presses of Page
// Down, ten every 100 ms (in processor time, against painting the rows of a
// screen 300 times), scrolling to the end, sorting by date and reversing it,
// each with the headers it fetched; none of them may fetch the whole folder
// again.
//
//    folder_view_bench [COUNT]      a generated mbox of COUNT messages (2000),
//                                   and as many messages on a dovecot of its own
//    --local-only                   without the IMAP folder
//    --runs R                       runs of each side (1)
//    --ctest                        300 messages
//    --open [--million]             the open alone, on a local mbox of 100 000
//                                   messages (and of 1 000 000, 2.3 GB) and on
//                                   dovecot with 100 000, each unthreaded and
//                                   threaded: the first rows and the longest
//                                   time the event loop was not turned from the
//                                   open request to them (goal: 300 ms)
//
// The mbox is written by folder_bench --write; the yardsticks are
// folder_view_bench_bare and folder_bench: all next to this program. Before the
// runs the yardstick opens and threads the folder once unmeasured, so that no
// side pays the server's first indexing. Prints its figures; asserts nothing.
#include "AppSession.h"
#include "BenchFigures.h"
#include "ConfigFixture.h"
#include "Fixtures.h"

#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"

#include <wx/frame.h>
#include <wx/regex.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ftw.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

using bench::Figures;
using bench::RunChild;
using bench::KeepBest;
using bench::Get;

double Ms(clockid_t clock)
{
   timespec ts;
   clock_gettime(clock, &ts);
   return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// the peak of the process so far, in kB
long PeakKb()
{
   rusage ru;
   return getrusage(RUSAGE_SELF, &ru) == 0 ? ru.ru_maxrss : -1;
}

// Runs the command line (our own paths and numbers only) and reads its
// "key value" lines.
// ----------------------------------------------------------------------------
// our side
// ----------------------------------------------------------------------------

// the headers the listing fetched, from its progress lines
unsigned long HeadersFetched(const wxString& logged)
{
   static wxRegEx re("Retrieving ([0-9]+) headers\\.\\.\\.($|[^ ])");
   unsigned long total = 0;
   wxString rest = logged;
   size_t start, len;
   while ( re.Matches(rest) && re.GetMatch(&start, &len, 0) )
   {
      unsigned long n = 0;
      re.GetMatch(rest, 1).ToULong(&n);
      total += n;
      rest = rest.Mid(start + len);
   }
   return total;
}

class Phase
{
public:
   explicit Phase(zmtest::AppSession& session) : m_session(session) { Restart(); }

   void Restart()
   {
      m_wall = Ms(CLOCK_MONOTONIC);
      m_cpu = Ms(CLOCK_PROCESS_CPUTIME_ID);
      m_fetched = HeadersFetched(m_session.AllLogged());
   }

   void End(const char *key)
   {
      printf("%s_ms %.3f\n%s_cpu %.3f\n%s_headers %lu\n", key,
             Ms(CLOCK_MONOTONIC) - m_wall, key, Ms(CLOCK_PROCESS_CPUTIME_ID) - m_cpu,
             key, HeadersFetched(m_session.AllLogged()) - m_fetched);
      Restart();
   }

private:
   zmtest::AppSession& m_session;
   double m_wall = 0, m_cpu = 0;
   unsigned long m_fetched = 0;
};

// every row of the screen is fetched
bool RowsKnown(wxFolderListCtrl *list)
{
   HeaderInfoList *hil = list->GetListing();
   if ( !hil || !list->GetItemCount() )
      return false;
   const long top = list->GetTopItem();
   const long end = std::min(long(list->GetItemCount()), top + list->GetCountPerPage());
   for ( long n = top; n < end; n++ )
      if ( !hil->IsInCache(MsgnoType(n)) )
         return false;
   return true;
}

// every row of the screen is fetched, then drawn
bool ScreenShown(zmtest::AppSession& session, wxFolderListCtrl *list)
{
   const bool ok = session.WaitUntil([list] { return RowsKnown(list); }, 600000);
   list->Update();
   return ok;
}

// The wall clock when the list first began to paint a screen whose rows are
// all known: what the program does after that paint comes after the rows are
// on screen. Zero until then.
class FirstPaint
{
public:
   explicit FirstPaint(wxFolderListCtrl *list) : m_list(list)
   {
      for ( wxWindow *child : list->GetChildren() )
         child->Bind(wxEVT_PAINT, &FirstPaint::OnPaint, this);
   }
   ~FirstPaint()
   {
      // the list may be gone with its view already
      if ( !m_alive )
         return;
      for ( wxWindow *child : m_list->GetChildren() )
         child->Unbind(wxEVT_PAINT, &FirstPaint::OnPaint, this);
   }
   double At() const { return m_at; }

private:
   void OnPaint(wxPaintEvent& event)
   {
      event.Skip();
      if ( !m_at && RowsKnown(m_list) )
         m_at = Ms(CLOCK_MONOTONIC);
   }

   wxFolderListCtrl *m_list;
   wxWeakRef<wxWindow> m_alive{ m_list };
   double m_at = 0;
};

int RunOurs(const std::string& home, const std::string& spec)
{
   zmtest::AppSession session;
   zmtest::ConfigFixture& config = session.Config();
   if ( spec.compare(0, 5, "imap:") == 0 )
   {
      // imap:HOST:PORT:USER:PASSWORD
      std::vector<std::string> parts;
      size_t from = 5, colon;
      while ( (colon = spec.find(':', from)) != std::string::npos && parts.size() < 3 )
      {
         parts.push_back(spec.substr(from, colon - from));
         from = colon + 1;
      }
      parts.push_back(spec.substr(from));
      if ( parts.size() != 4 )
         return 2;
      config.ImapFolder("Bench", parts[0] + ":" + parts[1], "INBOX", parts[2], parts[3]);
   }
   else
   {
      config.MboxFolder("Bench", home + "/" + spec);
   }
   // threaded in the order of arrival, as the yardstick's
   config.Set("/Profiles/Bench", "ThreadMessages", 1L);
   config.Set("/Profiles/Bench", "SortMessagesBy", 0L);
   // Page Down moves through the list without opening each message
   config.Set("/Profiles/Bench", "PreviewOnSelect", 0L);

   zmtest::AppOptions options;
   options.home = home;
   if ( !session.Start(options) )
      return 2;

   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "Bench", wxDefaultPosition,
                                wxSize(1000, 800));
   wxFolderView *view = wxFolderView::Create(frame);
   frame->Show();
   session.Settle();
   wxFolderListCtrl *list = view->GetListCtrl();

   const long before = PeakKb();
   ZFolder *folder = ZFolder::Get("Bench");
   if ( !folder )
      return 2;

   Phase phase(session);
   const double start = Ms(CLOCK_MONOTONIC);
   FirstPaint painted(list);
   const bool opened = view->OpenFolder(folder, true);
   folder->DecRef();
   if ( !opened || !ScreenShown(session, list) )
   {
      fprintf(stderr, "the folder was not shown\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }
   const long firstPeak = PeakKb();
   printf("first_painted_ms %.3f\n", painted.At() ? painted.At() - start : Ms(CLOCK_MONOTONIC) - start);
   phase.End("first_screen");
   printf("messages %ld\nrows_per_screen %d\n", long(list->GetItemCount()),
          list->GetCountPerPage());
   printf("window_rss_kb %ld\nfirst_peak_kb %ld\n", before, firstPeak);

   // the yardstick of scrolling: the rows of a screen painted 300 times
   session.Settle();
   phase.Restart();
   for ( int n = 0; n < 300; n++ )
   {
      list->Refresh();
      list->Update();
   }
   phase.End("paint_300");

   // 300 wheel steps as a hand gives them, ten every 100 ms, until the rows
   // they lead to are shown
   const long wheelTop = list->GetTopItem();
   wxUIActionSimulator().MouseMove(list->GetScreenPosition() + wxPoint(200, 200));
   session.Settle();
   phase.Restart();
   for ( int burst = 0; burst < 30; burst++ )
   {
      zmtest::WheelDown(10);
      session.RunFor(100);
   }
   session.WaitUntil([&] { return list->GetTopItem() >= wheelTop + 900 ||
                                  list->GetTopItem() + list->GetCountPerPage() >=
                                     list->GetItemCount(); }, 60000);
   ScreenShown(session, list);
   phase.End("wheel_300");

   // and 300 presses of Page Down from the top, as fast as the wheel's steps
   list->EnsureVisible(0);
   ScreenShown(session, list);
   zmtest::GiveFocus(session, list);
   list->Focus(0);
   session.Settle();
   const long pageTarget = std::min<long>(list->GetItemCount() - 1,
                                          300L * (list->GetCountPerPage() - 1));
   phase.Restart();
   for ( int burst = 0; burst < 30; burst++ )
   {
      zmtest::QueueKeys(std::vector<int>(10, WXK_PAGEDOWN));
      session.RunFor(100);
   }
   session.WaitUntil([&] { return list->GetFocusedItem() == pageTarget; }, 60000);
   ScreenShown(session, list);
   phase.End("pagedown_300");

   list->EnsureVisible(list->GetItemCount() - 1);
   ScreenShown(session, list);
   phase.End("scroll_end");

   Profile *profile = view->GetFolderProfile();
   const long orders[] = { 2, 3 };
   const char *keys[] = { "sort_date", "sort_date_reverse" };
   for ( int n = 0; n < 2; n++ )
   {
      HeaderInfoList *hil = list->GetListing();
      const HeaderInfoList::LastMod stamp = hil ? hil->GetLastMod() : 0;
      profile->writeEntry("SortMessagesBy", orders[n]);
      ZEventManager::Send(new ZEventOptionsChangeData(profile, ZEventOptionsChangeData::Ok));
      session.WaitUntil([&] { return list->GetListing() &&
                                     list->GetListing()->HasChanged(stamp); }, 600000);
      ScreenShown(session, list);
      phase.End(keys[n]);
   }
   profile->DecRef();
   printf("peak_kb %ld\n", PeakKb());

   delete view;
   frame->Destroy();
   session.ForceClose();
   return 0;
}

// The turns of the event loop, seen by a timer that asks for one every 10 ms:
// the longest time between two of them, from the start to the end given.
class TurnWatch
{
public:
   TurnWatch() : m_last(Ms(CLOCK_MONOTONIC))
   {
      m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Turned(Ms(CLOCK_MONOTONIC)); });
      m_timer.Start(10);
   }

   // the longest wait up to the time given, which ends the watch
   double LongestUntil(double end)
   {
      m_timer.Stop();
      for ( double t : m_turns )
         Step(t, end);
      Step(end, end);
      return m_longest;
   }

   size_t Turns() const { return m_turns.size(); }

private:
   void Turned(double at) { m_turns.push_back(at); }

   void Step(double t, double end)
   {
      if ( t > end )
         return;
      m_longest = std::max(m_longest, t - m_last);
      m_last = t;
   }

   wxTimer m_timer;
   std::vector<double> m_turns;
   double m_last, m_longest = 0;
};

// The open alone: the first rows, the longest time the window did not turn.
int RunOpen(const std::string& home, const std::string& spec, bool threaded)
{
   zmtest::AppSession session;
   zmtest::ConfigFixture& config = session.Config();
   if ( spec.compare(0, 5, "imap:") == 0 )
   {
      std::vector<std::string> parts;
      size_t from = 5, colon;
      while ( (colon = spec.find(':', from)) != std::string::npos && parts.size() < 3 )
      {
         parts.push_back(spec.substr(from, colon - from));
         from = colon + 1;
      }
      parts.push_back(spec.substr(from));
      if ( parts.size() != 4 )
         return 2;
      config.ImapFolder("Bench", parts[0] + ":" + parts[1], "INBOX", parts[2], parts[3]);
   }
   else
   {
      config.MboxFolder("Bench", home + "/" + spec);
   }
   config.Set("/Profiles/Bench", "ThreadMessages", threaded ? 1L : 0L);
   config.Set("/Profiles/Bench", "SortMessagesBy", 0L);
   config.Set("/Profiles/Bench", "PreviewOnSelect", 0L);

   zmtest::AppOptions options;
   options.home = home;
   if ( !session.Start(options) )
      return 2;

   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "Bench", wxDefaultPosition,
                                wxSize(1000, 800));
   wxFolderView *view = wxFolderView::Create(frame);
   frame->Show();
   session.Settle();
   wxFolderListCtrl *list = view->GetListCtrl();
   ZFolder *folder = ZFolder::Get("Bench");
   if ( !folder )
      return 2;

   // the watchers go before the view whose windows they watch
   {
      Phase phase(session);
      FirstPaint painted(list);
      TurnWatch turns;
      const double start = Ms(CLOCK_MONOTONIC);
      const bool opened = view->OpenFolder(folder, true);
      folder->DecRef();
      if ( !opened || !ScreenShown(session, list) )
      {
         fprintf(stderr, "the folder was not shown\n%s\n",
                 (const char *)session.AllLogged().utf8_str());
         return 1;
      }
      const double end = painted.At() ? painted.At() : Ms(CLOCK_MONOTONIC);
      printf("first_rows_ms %.3f\nlongest_wait_ms %.3f\n", end - start,
             turns.LongestUntil(end));
      printf("messages %ld\nturns %lu\n", long(list->GetItemCount()),
             (unsigned long)turns.Turns());
      phase.End("open");
   }

   delete view;
   frame->Destroy();
   session.ForceClose();
   return 0;
}

// The open's figures of each folder, in fresh processes, best of the runs
// (the first run of each only warms up the files and the server).
int RunOpens(const std::string& self, bool million, bool imap, int runs)
{
   const std::string dir = MakeBenchHome("view-open-bench");
   if ( dir.empty() )
      return 1;

   struct Side { std::string what, spec; };
   std::vector<Side> sides;
   std::vector<unsigned long> sizes = { 100000 };
   if ( million )
      sizes.push_back(1000000);
   Figures written;
   bool ok = true;
   for ( unsigned long n : sizes )
   {
      const std::string name = "box" + std::to_string(n);
      ok = ok && RunChild(self + "/folder_bench --write " + std::to_string(n) + " " + dir +
                          "/" + name, &written);
      sides.push_back({ "local mbox, " + std::to_string(n) + " messages", name });
   }

   std::unique_ptr<zmtest::Dovecot> dovecot;
   if ( ok && imap )
   {
      dovecot.reset(new zmtest::Dovecot);
      ok = dovecot->Ok() && dovecot->SeedMbox(dovecot->User(), "INBOX", sizes[0]);
      if ( !ok )
         fprintf(stderr, "no dovecot: %s\n", dovecot->Error().c_str());
      else
         sides.push_back({ "IMAP on dovecot, " + std::to_string(sizes[0]) + " messages",
                           "imap:127.0.0.1:" + std::to_string(dovecot->ImapPort()) + ":" +
                              dovecot->User() + ":" + dovecot->Password() });
   }

   std::vector<Figures> results[2];
   for ( size_t i = 0; ok && i < sides.size(); i++ )
   {
      for ( int threaded = 0; ok && threaded < 2; threaded++ )
      {
         const std::string cmd = self + "/folder_view_bench --open-child " + dir + " " +
                                 sides[i].spec + " " + std::to_string(threaded);
         Figures best, run;
         ok = RunChild(cmd, &run);
         for ( int r = 0; ok && r < runs; r++ )
         {
            run.clear();
            ok = RunChild(cmd, &run);
            KeepBest(best, run);
         }
         results[threaded].push_back(best);
      }
   }
   dovecot.reset();
   bench::RemoveTree(dir);
   if ( !ok )
      return 1;

   printf("the open in the folder view: the first rows after the request and the longest "
          "time the event loop was not turned meanwhile (goal 300 ms); best of %d runs\n",
          runs);
   const size_t yard = imap ? sides.size() - 1 : sides.size();
   for ( int threaded = 0; threaded < 2; threaded++ )
   {
      printf("  %s:\n", threaded ? "threaded" : "neither threaded nor sorted");
      for ( size_t i = 0; i < sides.size(); i++ )
      {
         const Figures& f = results[threaded][i];
         printf("    %-36s first rows %9.1f ms   longest wait %7.1f ms   %8.0f headers",
                sides[i].what.c_str(), Get(f, "first_rows_ms"), Get(f, "longest_wait_ms"),
                Get(f, "open_headers"));
         if ( yard < sides.size() && i != yard )
         {
            const Figures& y = results[threaded][yard];
            const double first = Get(y, "first_rows_ms"), wait = Get(y, "longest_wait_ms");
            printf("   against IMAP: %5.2f, %5.2f", first > 0 ? Get(f, "first_rows_ms") / first : 0,
                   wait > 0 ? Get(f, "longest_wait_ms") / wait : 0);
         }
         printf("\n");
      }
   }
   return 0;
}

// ----------------------------------------------------------------------------
// the parent
// ----------------------------------------------------------------------------

void Report(const char *what, const Figures& ours, const Figures& bare,
            const Figures& listing)
{
   printf("\n%s: %.0f messages, %.0f rows a screen\n", what, Get(ours, "messages"),
          Get(ours, "rows_per_screen"));
   const double oursFirst = Get(ours, "first_painted_ms"), bareFirst = Get(bare, "first_rows_ms");
   printf("  first rows    %9.1f ms   SELECT + THREAD + one FETCH %9.1f ms "
          "(%.1f + %.1f + %.1f)   ratio %5.2f  (target 1.2)\n", oursFirst, bareFirst,
          Get(bare, "select_ms"), Get(bare, "thread_ms"), Get(bare, "screen_fetch_ms"),
          bareFirst > 0 ? oursFirst / bareFirst : 0);

   // scrolling against painting the same screen as often, in processor time
   const double paint = Get(ours, "paint_300_cpu");
   for ( const char *p : { "wheel_300", "pagedown_300" } )
   {
      const double cpu = Get(ours, std::string(p) + "_cpu");
      printf("  %-13s %9.1f ms cpu   painting a screen 300 times %9.1f ms cpu   "
             "ratio %5.2f  (target 1.5)\n", p, cpu, paint, paint > 0 ? cpu / paint : 0);
   }

   // each beyond what its process held before the folder: the window's whole
   // run against folder_bench's (every line, sorts, threads), and the first
   // screen against the listing's open and first page
   const double window = Get(ours, "window_rss_kb"), listingStart = Get(listing, "start_peak_kb");
   const struct { const char *what, *yardstick; double ours, listing; const char *target; }
   memory[] = {
      { "peak memory", "the header listing's peak", Get(ours, "peak_kb") - window,
        Get(listing, "peak_kb") - listingStart, "  (target 1.2)" },
      { "first screen", "its open and first page", Get(ours, "first_peak_kb") - window,
        Get(listing, "first_peak_kb") - listingStart, "" },
   };
   for ( const auto& m : memory )
      printf("  %-13s %9.0f kB beyond the empty program   %s %9.0f kB   ratio %5.2f%s\n",
             m.what, m.ours, m.yardstick, m.listing, m.listing > 0 ? m.ours / m.listing : 0,
             m.target);

   const char *phases[] = { "first_screen", "paint_300", "wheel_300", "pagedown_300",
                            "scroll_end", "sort_date", "sort_date_reverse" };
   for ( const char *p : phases )
      printf("  %-18s %9.1f ms  %9.1f cpu  %8.0f headers fetched\n", p,
             Get(ours, std::string(p) + "_ms"), Get(ours, std::string(p) + "_cpu"),
             Get(ours, std::string(p) + "_headers"));
   printf("  whole run peak %9.0f kB\n", Get(ours, "peak_kb"));
}

// The yardsticks and our side, in turns; the first yardstick run only warms up.
bool RunSides(const std::string& self, const std::string& dir, const std::string& mailbox,
              const std::string& oursSpec, int runs, Figures& ours, Figures& bare,
              Figures& listing)
{
   const std::string bareCmd = self + "/folder_view_bench_bare " + mailbox + " 40";
   Figures run;
   bool ok = RunChild(bareCmd, &run);
   for ( int r = 0; ok && r < runs; r++ )
   {
      run.clear();
      ok = RunChild(bareCmd, &run);
      KeepBest(bare, run);
      run.clear();
      ok = ok && RunChild(self + "/folder_bench --child " + mailbox, &run);
      KeepBest(listing, run);
      run.clear();
      ok = ok && RunChild(self + "/folder_view_bench --child " + dir + " " + oursSpec, &run);
      KeepBest(ours, run);
   }
   return ok;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   std::vector<std::string> args(argv + 1, argv + argc);
   if ( args.size() == 3 && args[0] == "--child" )
      return RunOurs(args[1], args[2]);
   if ( args.size() == 4 && args[0] == "--open-child" )
      return RunOpen(args[1], args[2], args[3] == "1");
   if ( std::find(args.begin(), args.end(), "--open") != args.end() )
   {
      int openRuns = 1;
      for ( size_t i = 0; i + 1 < args.size(); i++ )
         if ( args[i] == "--runs" )
            openRuns = std::max(1, atoi(args[i + 1].c_str()));
      return RunOpens(bench::SelfDir(),
                      std::find(args.begin(), args.end(), "--million") != args.end(),
                      std::find(args.begin(), args.end(), "--local-only") == args.end(),
                      openRuns);
   }

   unsigned long count = 2000;
   int runs = 1;
   bool imap = true;
   for ( size_t i = 0; i < args.size(); i++ )
   {
      if ( args[i] == "--runs" && i + 1 < args.size() )
         runs = std::max(1, atoi(args[++i].c_str()));
      else if ( args[i] == "--local-only" )
         imap = false;
      else if ( args[i] == "--ctest" )
         count = 300;
      else
         count = strtoul(args[i].c_str(), nullptr, 10);
   }

   const std::string dir = MakeBenchHome("view-bench");
   if ( dir.empty() )
      return 1;

   // the other programs lie beside this one
   const std::string self = bench::SelfDir();
   Figures written;
   bool ok = RunChild(self + "/folder_bench --write " + std::to_string(count) + " " +
                      dir + "/box", &written);

   Figures oursLocal, bareLocal, listingLocal, oursImap, bareImap, listingImap;
   ok = ok && RunSides(self, dir, "box", "box", runs, oursLocal, bareLocal, listingLocal);

   std::unique_ptr<zmtest::Dovecot> dovecot;
   if ( ok && imap )
   {
      dovecot.reset(new zmtest::Dovecot);
      ok = dovecot->Ok() && dovecot->SeedMbox(dovecot->User(), "INBOX", count);
      if ( !ok )
         fprintf(stderr, "no dovecot: %s\n", dovecot->Error().c_str());
      const std::string port = std::to_string(dovecot->ImapPort());
      setenv("ZM_BENCH_PASSWORD", dovecot->Password().c_str(), 1);
      const std::string spec = "'{127.0.0.1:" + port + "/imap/notls/user=" +
                               dovecot->User() + "}INBOX'";
      ok = ok && RunSides(self, dir, spec, "imap:127.0.0.1:" + port + ":" + dovecot->User() +
                          ":" + dovecot->Password(), runs, oursImap, bareImap, listingImap);
      dovecot.reset();
   }

   bench::RemoveTree(dir);
   if ( !ok )
      return 1;

   printf("threaded folder view: first rows, scrolling and memory against their "
          "yardsticks; best of %d runs\n", runs);
   Report("local mbox", oursLocal, bareLocal, listingLocal);
   if ( imap )
      Report("IMAP folder on dovecot", oursImap, bareImap, listingImap);
   return 0;
}
