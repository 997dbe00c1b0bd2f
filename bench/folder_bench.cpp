// Showing a folder: open it, the first 100 lines of its listing, all lines,
// sorted by date, the memory after all lines and the peak, next to the same
// work done by c-client alone (folder_bench_bare: mail_open, then the overview
// of every message). Then what a reader does with the listing: scrolling all
// of it forward and back twice, sorting by subject, sender and date again,
// threading; the peak covers all of it. Each side runs in a fresh process of
// its own, so that both memories are measured from the same start; the better
// of the runs is shown, then each run's ratios against the bare run just before
// it (smallest, median, largest). The library's set-up, once a process, is
// timed apart on both sides; the bare side also times the envelopes of its first
// 100 messages, what our first page fetches. For an IMAP folder one more run
// counts the FETCH commands of every phase: the listing asks for no line twice.
//
//    folder_bench [COUNT]           a generated mbox of COUNT messages (2000)
//    folder_bench FILE              a local mbox file
//    folder_bench '{host:port/imap/notls/user=NAME}BOX'
//                                   an IMAP folder; password in ZM_BENCH_PASSWORD
//    (both sides open the folder read-only, so that a file is never rewritten)
//    folder_bench --write COUNT FILE
//                                   only writes the generated mbox (to seed a server)
//    --runs R                       runs of each side (2)
//    folder_bench --first-pages N SOURCE
//                                   our open and first page N times in one
//                                   process, for a profiler (best times printed)
//    ZM_BENCH_PROTOCOL=1            the counting run prints the protocol lines
//                                   with their times, and where each phase
//                                   starts and ends among them
//
// The generated messages come in threads (References, In-Reply-To), with RFC 2047
// words in names and subjects, attachments and ">From" body lines; all but the
// last ten were read before (Status: RO). Prints its figures; asserts nothing.
#include "BenchApp.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Profile.h"
#include "SortParams.h"
#include "ThreadParams.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/MfStatusCache.h"
#include "mail/Sequence.h"
#include "mail/ZFDriver.h"

#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <ftw.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const size_t DEFAULT_COUNT = 2000;
const MsgnoType FIRST_LINES = 100;

double NowMs()
{
   return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ZM_BENCH_PROTOCOL=1: the counting run prints every protocol line with its
// time, and the phases among them, to see where an open waits
bool ShowProtocol()
{
   static const bool show = getenv("ZM_BENCH_PROTOCOL") != nullptr;
   return show;
}

// the processor time of this process: steadier than the clock on a busy machine
double CpuMs()
{
   timespec ts;
   clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
   return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// the clock and processor time of one point
struct Stamp
{
   double wall = NowMs(), cpu = CpuMs();
};

void PrintSince(const char *key, const Stamp& from, const Stamp& to)
{
   printf("%s_ms %.3f\n%s_cpu %.3f\n", key, to.wall - from.wall, key, to.cpu - from.cpu);
}

// a figure of /proc/self/status in kB: "VmHWM:" (the peak) or "VmRSS:"
long StatusKb(const char *field)
{
   FILE *f = fopen("/proc/self/status", "r");
   if ( !f )
      return -1;
   char line[256];
   long kb = -1;
   const size_t len = strlen(field);
   while ( fgets(line, sizeof(line), f) )
   {
      if ( strncmp(line, field, len) == 0 )
         kb = strtol(line + len, nullptr, 10);
   }
   fclose(f);
   return kb;
}

long PeakKb()
{
   return StatusKb("VmHWM:");
}

// ----------------------------------------------------------------------------
// the generated mailbox
// ----------------------------------------------------------------------------

const char *const FIRST[] = { "Anna", "Bernd", "Clara", "David", "Eva", "Frank", "Greta",
                              "Hans", "Ines", "Jan", "Karin", "Lars", "Mona", "Nils" };
const char *const LAST[] = { "Schmidt", "Weber", "Novak", "Dubois", "Rossi", "Jensen",
                             "Kowalski", "Horvat", "Silva", "Berg" };
// names that need encoded words
const char *const ENCODED_NAMES[] = {
   "=?ISO-8859-1?Q?J=F6rg_M=FCller?=", "=?ISO-8859-2?Q?Ji=F8=ED_Dvo=F8=E1k?=",
   "=?UTF-8?B?w4lsb2RpZSBDaGFzc2U=?=", "=?ISO-8859-1?Q?Fran=E7ois_L=E9ger?=" };
const char *const TOPICS[] = {
   "release planning", "build failure on the test machine", "budget for next year",
   "meeting notes", "the new logo", "server migration", "holiday schedule",
   "question about the API", "patch review", "quarterly report", "office move",
   "printer on the second floor", "conference travel", "security update" };
const char *const ENCODED_SUBJECTS[] = {
   "=?UTF-8?B?w5xiZXJhcmJlaXR1bmcgZGVyIFNlaXRl?=",
   "=?ISO-8859-1?Q?Gr=FC=DFe_aus_K=F6ln?=",
   "=?UTF-8?Q?R=C3=A9sum=C3=A9_of_the_workshop?=" };
const char *const WORDS[] = {
   "the", "system", "message", "folder", "please", "review", "change", "server",
   "tomorrow", "attached", "version", "report", "we", "should", "discuss", "this",
   "again", "before", "release", "thanks", "and", "for", "with", "numbers", "list" };

struct Generated
{
   std::string id;
   std::string refs;      // the References of a reply to this one
   std::string subject;   // without "Re: "
};

std::string Base64Line(std::mt19937& rng)
{
   static const char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
   std::string line(76, 'A');
   for ( char& c : line )
      c = alphabet[rng() % 64];
   return line;
}

// Writes count messages in mbox form; returns the bytes written, 0 on failure.
size_t WriteCorpus(const std::string& path, size_t count)
{
   FILE *f = fopen(path.c_str(), "w");
   if ( !f )
   {
      fprintf(stderr, "cannot write %s: %s\n", path.c_str(), strerror(errno));
      return 0;
   }

   std::mt19937 rng(20040101);
   std::vector<Generated> all;
   all.reserve(count);
   const time_t base = 1072951200;   // 1 January 2004, 10:00 UTC

   std::string msg;
   for ( size_t n = 1; n <= count; n++ )
   {
      Generated g;
      g.id = "<" + std::to_string(n) + ".bench@example.invalid>";

      // about 60 % are replies to one of the last 200 messages
      const Generated *parent = nullptr;
      if ( !all.empty() && rng() % 10 < 6 )
      {
         const size_t window = std::min<size_t>(all.size(), 200);
         parent = &all[all.size() - 1 - rng() % window];
      }

      std::string subject;
      if ( parent )
      {
         g.subject = parent->subject;
         subject = "Re: " + g.subject;
         // references grow with the thread, the oldest dropped beyond ten
         std::string refs = parent->refs;
         size_t ids = std::count(refs.begin(), refs.end(), '<');
         while ( ids >= 10 )
         {
            refs.erase(0, refs.find('<', 1));
            ids--;
         }
         g.refs = refs.empty() ? parent->id : refs + " " + parent->id;
      }
      else
      {
         if ( rng() % 6 == 0 )
            g.subject = ENCODED_SUBJECTS[rng() % 3];
         else
            g.subject = std::string(TOPICS[rng() % 14]) + " #" + std::to_string(n);
         subject = g.subject;
      }

      std::string from;
      if ( rng() % 5 == 0 )
         from = std::string(ENCODED_NAMES[rng() % 4]) + " <u" +
                std::to_string(rng() % 300) + "@example.org>";
      else
      {
         const char *first = FIRST[rng() % 14], *last = LAST[rng() % 10];
         from = std::string("\"") + first + " " + last + "\" <" + first + "." + last +
                "@example.org>";
      }

      // mostly in order of arrival, some a few hours off
      const time_t date = base + time_t(n) * 300 + time_t(rng() % 21600) - 10800;
      tm t;
      gmtime_r(&date, &t);
      char fromLine[64], dateHeader[64];
      strftime(fromLine, sizeof(fromLine), "%a %b %e %H:%M:%S %Y", &t);
      strftime(dateHeader, sizeof(dateHeader), "%a, %d %b %Y %H:%M:%S +0000", &t);

      const bool attachment = rng() % 8 == 0;

      msg.clear();
      msg += "From bench@example.org ";
      msg += fromLine;
      msg += "\nReturn-Path: <bench@example.org>\n";
      msg += "Received: from mail.example.org by mx.example.invalid; ";
      msg += dateHeader;
      msg += "\nDate: ";
      msg += dateHeader;
      msg += "\nFrom: " + from + "\nTo: team@example.org\n";
      if ( rng() % 3 == 0 )
         msg += "Cc: \"Project List\" <project@example.org>\n";
      msg += "Subject: " + subject + "\nMessage-ID: " + g.id + "\n";
      if ( parent )
         msg += "In-Reply-To: " + parent->id + "\nReferences: " + g.refs + "\n";
      msg += "MIME-Version: 1.0\n";
      const std::string boundary = "=_bench_" + std::to_string(n);
      if ( attachment )
         msg += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n";
      else
         msg += "Content-Type: text/plain; charset=ISO-8859-1\n"
                "Content-Transfer-Encoding: 8bit\n";
      if ( n + 10 <= count )
         msg += "Status: RO\n";
      msg += "\n";

      if ( attachment )
         msg += "--" + boundary + "\nContent-Type: text/plain; charset=us-ascii\n\n";

      const size_t lines = 8 + rng() % 17;
      for ( size_t l = 0; l < lines; l++ )
      {
         if ( rng() % 12 == 0 )
         {
            // what was "From " in the message, quoted as mbox wants
            msg += ">From the notes of the last meeting:\n";
            continue;
         }
         std::string line;
         while ( line.size() < 60 )
         {
            if ( !line.empty() )
               line += ' ';
            line += WORDS[rng() % 25];
         }
         msg += line + "\n";
      }

      if ( attachment )
      {
         msg += "\n--" + boundary + "\nContent-Type: application/octet-stream; "
                "name=\"data.bin\"\nContent-Transfer-Encoding: base64\n"
                "Content-Disposition: attachment; filename=\"data.bin\"\n\n";
         const size_t b64 = 40 + rng() % 80;
         for ( size_t l = 0; l < b64; l++ )
            msg += Base64Line(rng) + "\n";
         msg += "\n--" + boundary + "--\n";
      }
      msg += "\n";

      if ( fwrite(msg.data(), 1, msg.size(), f) != msg.size() )
      {
         fclose(f);
         return 0;
      }

      all.push_back(std::move(g));
   }

   const long size = ftell(f);
   if ( fclose(f) != 0 || size <= 0 )
      return 0;
   return size_t(size);
}

// ----------------------------------------------------------------------------
// our side, in the child
// ----------------------------------------------------------------------------

// Counts what c-client sent and received, from its protocol log.
class FetchCounter : public wxLog
{
public:
   size_t commands = 0;      // FETCH commands sent
   size_t requested = 0;     // messages named in them
   size_t envelopes = 0;     // envelopes the server sent

   // the counts of another counter, as they stand
   void Take(const FetchCounter& other)
   {
      commands = other.commands;
      requested = other.requested;
      envelopes = other.envelopes;
   }

protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
   {
      const int at = msg.Find("Mail log: ");
      if ( at == wxNOT_FOUND )
      {
         if ( level <= wxLOG_Warning )
            fprintf(stderr, "%s\n", (const char *)msg.utf8_str());
         return;
      }
      const wxString line = msg.Mid(at + 10);
      if ( ShowProtocol() )
         fprintf(stderr, "%.3f %.200s\n", NowMs(), (const char *)line.utf8_str());
      if ( line.StartsWith("* ") )
      {
         if ( line.Contains(" FETCH (") && line.Contains("ENVELOPE") )
            envelopes++;
         return;
      }
      wxString rest = line.AfterFirst(' ');
      if ( rest.StartsWith("UID ") )
         rest = rest.Mid(4);
      if ( !rest.StartsWith("FETCH ") )
         return;
      commands++;
      requested += SetSize(rest.Mid(6).BeforeFirst(' '));
   }

private:
   // the number of elements of an IMAP sequence set such as "1:5,7"
   static size_t SetSize(const wxString& set)
   {
      size_t n = 0;
      for ( const wxString& part : wxSplit(set, ',', '\0') )
      {
         unsigned long a = 0, b = 0;
         if ( part.BeforeFirst(':').ToULong(&a) )
         {
            if ( part.Contains(":") && part.AfterFirst(':').ToULong(&b) )
               n += (b >= a ? b - a : a - b) + 1;
            else
               n++;
         }
      }
      return n;
   }
};

struct Target
{
   bool imap = false;
   std::string mailbox;            // the file (relative to HOME) or the c-client spec
   std::string host, path, user;   // of an IMAP spec
   bool ssl = false;
};

bool ParseImapSpec(const std::string& spec, Target *t)
{
   const size_t close = spec.find('}');
   if ( spec.empty() || spec[0] != '{' || close == std::string::npos )
      return false;
   const std::string server = spec.substr(1, close - 1);
   t->imap = true;
   t->mailbox = spec;
   t->path = spec.substr(close + 1);
   t->host = server.substr(0, server.find('/'));
   const size_t u = server.find("/user=");
   if ( u != std::string::npos )
      t->user = server.substr(u + 6, server.find('/', u + 6) - (u + 6));
   t->ssl = server.find("/ssl") != std::string::npos;
   return !t->host.empty();
}

ZFolder *MakeFolder(const Target& t, bool protocolLog)
{
   ZFolder *folder = ZFolder::Create("Bench", t.imap ? ZF_IMAP : ZF_FILE, false);
   if ( !folder )
      return nullptr;
   Profile *p = folder->GetProfile();
   if ( t.imap )
   {
      p->writeEntry("Imap4Host", wxString(t.host));
      p->writeEntry("Path", wxString(t.path));
      p->writeEntry("UseSSL", t.ssl ? 3L : 0L);
      const char *password = getenv("ZM_BENCH_PASSWORD");
      folder->SetAuthInfo(t.user, password ? password : "");
   }
   else
   {
      p->writeEntry("Path", wxGetHomeDir() + "/" + wxString(t.mailbox));
   }
   // the first lines come in the order of arrival, as the bare side's overview
   // does; threading, on by default, is a phase of its own further on
   p->writeEntry("ThreadMessages", 0L);
   if ( protocolLog )
      p->writeEntry("MailDebug", 1L);
   p->DecRef();
   return folder;
}

// touches what a view shows of a line
size_t Show(const HeaderInfo *hi)
{
   return hi && hi->IsValid() ? hi->GetSubject().length() + hi->GetFrom().length() + 1 : 0;
}

// The view's way through the whole listing: a page of positions fetched in
// one request, then its lines shown; returns the lines shown.
size_t Scroll(HeaderInfoList *hil, bool forward)
{
   const MsgnoType n = hil->Count();
   size_t shown = 0;
   for ( MsgnoType done = 0; done < n; done += FIRST_LINES )
   {
      const MsgnoType len = std::min(FIRST_LINES, n - done);
      const MsgnoType first = forward ? done : n - done - len;
      Sequence positions;
      positions.AddRange(first, first + len - 1);
      hil->CachePositions(positions);
      for ( MsgnoType k = 0; k < len; k++ )
      {
         const MsgnoType pos = forward ? first + k : first + len - 1 - k;
         shown += Show(hil->GetItem(pos)) != 0;
      }
   }
   return shown;
}

// the first page of the listing in its current order (building the tables)
size_t FirstPage(HeaderInfoList *hil)
{
   const MsgnoType first = std::min(hil->Count(), FIRST_LINES);
   size_t shown = 0;
   if ( first )
   {
      Sequence positions;
      positions.AddRange(0, first - 1);
      hil->CachePositions(positions);
      for ( MsgnoType pos = 0; pos < first; pos++ )
         shown += Show(hil->GetItem(pos)) != 0;
   }
   return shown;
}

long RssKb()
{
   return StatusKb("VmRSS:");
}

// The phases of one run, each ended with its name: its times in a timed
// run, what it sent to the server in a counting run.
class Phases
{
public:
   explicit Phases(FetchCounter *counter) : m_counter(counter) { }

   void End(const char *key)
   {
      const Stamp now;
      if ( m_counter )
      {
         if ( ShowProtocol() )
            fprintf(stderr, "%.3f (end of %s)\n", now.wall, key);
         printf("%s_fetch_commands %lu\n%s_fetch_requested %lu\n%s_envelopes %lu\n",
                key, (unsigned long)(m_counter->commands - m_last.commands),
                key, (unsigned long)(m_counter->requested - m_last.requested),
                key, (unsigned long)(m_counter->envelopes - m_last.envelopes));
         m_last.Take(*m_counter);
      }
      else
      {
         PrintSince(("phase_" + std::string(key)).c_str(), m_start, now);
      }
      m_start = Stamp();
   }

private:
   FetchCounter *m_counter;
   FetchCounter m_last;
   Stamp m_start;
};

// Our side of one run; with counting, every line of the protocol is logged
// and counted, and the times mean nothing.
// A configuration of the run's own for the program object, whose root the
// caller releases: new mail is announced, but without a sound.
Profile *UseFreshConfig(BenchApp& app)
{
   const wxString config = wxGetHomeDir() + "/Z.conf";
   if ( wxFileExists(config) )
      wxRemoveFile(config);
   Profile *root = app.UseConfig(config);
   if ( !root )
      return nullptr;
   root->writeEntry("NewMailPlaySound", 0L);
   return root;
}

// The mail layer and the configuration of UseFreshConfig() ended.
void EndOurSide(BenchApp& app, Profile *root)
{
   MailFolder::CleanUp();
   MfStatusCache::CleanUp();
   ZEventManager::DispatchPending();
   app.SetProfile(nullptr);
   SafeDecRef(root);
   DestroyGlobalConfig();
}

// Opens the folder and lists its first page again and again in one process,
// for a profiler to see what the first screen costs beyond the open: prints
// the best open and first page (wall and processor) of the repeats.
int RunFirstPages(const Target& t, int repeat)
{
   wxInitializer init;
   if ( !init.IsOk() )
      return 2;
   wxLog::SetLogLevel(wxLOG_Warning);

   BenchApp app;
   Profile *root = UseFreshConfig(app);
   if ( !root )
      return 2;

   ZFolder_obj folder(MakeFolder(t, false));
   ZFDriver *driver = folder && MailFolder::Init() ? ZFDriver::Find("cclient") : nullptr;
   if ( !driver )
      return 2;
   ZFDriver::Init(driver);

   double bestOpen[2] = { 0, 0 }, bestFirst[2] = { 0, 0 };
   for ( int run = 0; run < repeat; run++ )
   {
      const Stamp t0;
      MailFolder *mf = MailFolder::OpenFolder(folder.Get(), MailFolder::ReadOnly);
      if ( !mf )
         return 1;
      ZEventManager::DispatchPending();
      const Stamp t1;
      HeaderInfoList *hil = mf->GetHeaders();
      const size_t shown = hil ? FirstPage(hil) : 0;
      const Stamp t2;
      if ( hil )
         hil->DecRef();
      // not kept for the next open: each one logs in afresh, as the other side does
      mf->Close(false);
      mf->DecRef();
      ZEventManager::DispatchPending();
      if ( run == 0 && !shown )
         fprintf(stderr, "the first page showed nothing\n");
      const double open[2] = { t1.wall - t0.wall, t1.cpu - t0.cpu };
      const double first[2] = { t2.wall - t0.wall, t2.cpu - t0.cpu };
      for ( int k = 0; k < 2; k++ )
      {
         if ( run == 0 || open[k] < bestOpen[k] )
            bestOpen[k] = open[k];
         if ( run == 0 || first[k] < bestFirst[k] )
            bestFirst[k] = first[k];
      }
   }
   printf("repeats %d\nopen_ms %.3f\nopen_cpu %.3f\nfirst_page_ms %.3f\nfirst_page_cpu %.3f\n",
          repeat, bestOpen[0], bestOpen[1], bestFirst[0], bestFirst[1]);

   folder.Attach(nullptr);
   EndOurSide(app, root);
   return 0;
}

int RunOurs(const Target& t, bool countFetches)
{
   wxInitializer init;
   if ( !init.IsOk() )
      return 2;
   // the protocol log is wanted only when counting; the rest only when it matters
   wxLog::SetLogLevel(countFetches ? wxLOG_Max : wxLOG_Warning);

   BenchApp app;
   Profile *root = UseFreshConfig(app);
   if ( !root )
      return 2;

   FetchCounter *counter = countFetches ? new FetchCounter : nullptr;
   wxLog *old = counter ? wxLog::SetActiveTarget(counter) : nullptr;

   {
      ZFolder_obj folder(MakeFolder(t, countFetches));
      if ( !folder )
         return 2;

      // c-client's set-up runs once a process, at the first use of the mail
      // layer, as the bare side's does before its clock: timed apart
      const Stamp tInit;
      ZFDriver *driver = MailFolder::Init() ? ZFDriver::Find("cclient") : nullptr;
      if ( !driver )
         return 2;
      ZFDriver::Init(driver);

      // what the process holds before the folder, the library set up
      const long startPeak = PeakKb();
      const Stamp t0;
      if ( counter && ShowProtocol() )
         fprintf(stderr, "%.3f (start)\n", t0.wall);
      Phases phases(counter);
      MailFolder *mf = MailFolder::OpenFolder(folder.Get(), MailFolder::ReadOnly);
      if ( !mf )
      {
         fprintf(stderr, "cannot open the folder\n");
         return 1;
      }
      ZEventManager::DispatchPending();
      const Stamp tOpen;
      const long openPeak = PeakKb();
      phases.End("open");

      const MsgnoType n = mf->GetMessageCount();
      HeaderInfoList *hil = mf->GetHeaders();
      const size_t shown = FirstPage(hil);
      const Stamp tFirst;
      const long firstPeak = PeakKb();
      phases.End("first_page");

      size_t all = 0;
      if ( n )
         hil->CacheMsgnos(1, n);
      for ( MsgnoType idx = 0; idx < n; idx++ )
         all += Show(hil->GetItemByIndex(idx)) != 0;
      const Stamp tAll;
      const long allRss = RssKb(), allPeak = PeakKb();
      phases.End("all_lines");

      SortParams params;
      params.Read(mf->GetProfile());
      params.sortOrder = MSO_DATE;
      hil->SetSortOrder(params);
      if ( n )
         hil->GetPosFromIdx(0);
      const Stamp tSort;
      phases.End("sort");

      bool sorted = n > 1;
      int64_t last = INT64_MIN;
      for ( MsgnoType pos = 0; pos < n && sorted; pos++ )
      {
         const HeaderInfo *hi = hil->GetItem(pos);
         sorted = hi && hi->GetDate() >= last;
         if ( hi )
            last = hi->GetDate();
      }
      const long sortPeak = PeakKb();
      phases.End("check_sort");

      // what a reader does with the listing afterwards
      size_t scrolled = 0;
      for ( int round = 0; round < 2; round++ )
      {
         scrolled += Scroll(hil, true);
         scrolled += Scroll(hil, false);
      }
      phases.End("scroll");

      size_t resorted = 0;
      const struct { long order; const char *key; } orders[] = {
         { MSO_SUBJECT, "by_subject" }, { MSO_AUTHOR, "by_sender" }, { MSO_DATE, "by_date" }
      };
      for ( const auto& o : orders )
      {
         params.sortOrder = o.order;
         hil->SetSortOrder(params);
         resorted += FirstPage(hil);
         phases.End(o.key);
      }

      ThreadParams threads;
      threads.Read(mf->GetProfile());
      threads.useThreading = true;
      hil->SetThreadParameters(threads);
      resorted += FirstPage(hil);
      phases.End("threads");
      resorted += Scroll(hil, true);
      phases.End("scroll_threads");
      const long peak = PeakKb();

      printf("messages %lu\n", (unsigned long)n);
      printf("first_lines %lu\n", (unsigned long)shown);
      printf("all_lines %lu\n", (unsigned long)all);
      printf("scrolled_lines %lu\n", (unsigned long)scrolled);
      printf("resorted_lines %lu\n", (unsigned long)resorted);

      if ( !counter )
      {
         const Stamp tClose;
         hil->DecRef();
         hil = nullptr;
         mf->Close(false);
         const Stamp tClosed;

         PrintSince("init", tInit, t0);
         PrintSince("open", t0, tOpen);
         PrintSince("first", t0, tFirst);
         PrintSince("all", t0, tAll);
         PrintSince("sort", tAll, tSort);
         printf("sorted %d\n", sorted ? 1 : 0);
         PrintSince("close", tClose, tClosed);
         printf("start_peak_kb %ld\n", startPeak);
         printf("open_peak_kb %ld\n", openPeak);
         printf("first_peak_kb %ld\n", firstPeak);
         printf("all_rss_kb %ld\n", allRss);
         printf("all_peak_kb %ld\n", allPeak);
         printf("sort_peak_kb %ld\n", sortPeak);
         printf("peak_kb %ld\n", peak);
      }
      fflush(stdout);

      if ( hil )
         hil->DecRef();
      mf->Close(false);
      mf->DecRef();
      ZEventManager::DispatchPending();
   }

   if ( counter )
   {
      wxLog::SetActiveTarget(old);
      delete counter;
   }

   EndOurSide(app, root);
   return 0;
}

// ----------------------------------------------------------------------------
// the parent
// ----------------------------------------------------------------------------

typedef std::map<std::string, double> Figures;

// Runs the program and reads its "key value" lines.
bool RunChild(const std::vector<std::string>& args, Figures *figures)
{
   int fds[2];
   if ( pipe(fds) != 0 )
      return false;

   const pid_t pid = fork();
   if ( pid < 0 )
      return false;
   if ( pid == 0 )
   {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      std::vector<char *> argv;
      for ( const std::string& a : args )
         argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      fprintf(stderr, "cannot run %s: %s\n", argv[0], strerror(errno));
      _exit(127);
   }

   close(fds[1]);
   std::string out;
   char buf[4096];
   ssize_t got;
   while ( (got = read(fds[0], buf, sizeof(buf))) > 0 || (got < 0 && errno == EINTR) )
   {
      if ( got > 0 )
         out.append(buf, size_t(got));
   }
   close(fds[0]);

   int status = 0;
   while ( waitpid(pid, &status, 0) < 0 && errno == EINTR )
      ;
   if ( !WIFEXITED(status) || WEXITSTATUS(status) != 0 )
   {
      fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
      return false;
   }

   size_t start = 0;
   while ( start < out.size() )
   {
      size_t end = out.find('\n', start);
      if ( end == std::string::npos )
         end = out.size();
      const std::string line = out.substr(start, end - start);
      const size_t blank = line.find(' ');
      if ( blank != std::string::npos )
         (*figures)[line.substr(0, blank)] = strtod(line.c_str() + blank + 1, nullptr);
      start = end + 1;
   }
   return true;
}

// the better of two runs: smaller times and memory, counts as they are
void KeepBest(Figures& best, const Figures& run)
{
   for ( const auto& kv : run )
   {
      auto it = best.find(kv.first);
      const bool smaller = kv.first.size() > 3 &&
                           (kv.first.compare(kv.first.size() - 3, 3, "_ms") == 0 ||
                            kv.first.compare(kv.first.size() - 3, 3, "_kb") == 0 ||
                            kv.first.compare(kv.first.size() - 4, 4, "_cpu") == 0);
      if ( it == best.end() || (smaller && kv.second < it->second) )
         best[kv.first] = kv.second;
   }
}

// one figure of both sides: clock and processor time (or one number), and
// their ratios
void Row(const Figures& ours, const Figures& bare, const char *what, const char *key,
         const std::vector<std::string>& bareKeys, const char *bareWhat, double target)
{
   auto get = [](const Figures& f, const std::string& k)
   {
      const auto i = f.find(k);
      return i == f.end() ? 0.0 : i->second;
   };
   auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };

   const double oursWall = get(ours, std::string(key) + "_ms"),
                oursCpu = get(ours, std::string(key) + "_cpu");
   double bareWall = 0, bareCpu = 0;
   for ( const std::string& k : bareKeys )
   {
      bareWall += get(bare, k + "_ms");
      bareCpu += get(bare, k + "_cpu");
   }

   printf("  %-24s %9.1f %9.1f %9.1f %9.1f  %-16s %5.2f %5.2f", what, oursWall, oursCpu,
          bareWall, bareCpu, bareWhat, ratio(oursWall, bareWall), ratio(oursCpu, bareCpu));
   if ( target > 0 )
      printf("  (target %.1f)", target);
   printf("\n");
}

} // anonymous namespace

int main(int argc, char **argv)
{
   std::vector<std::string> args(argv + 1, argv + argc);

   // for a profiler: open and first page REPEAT times in one process
   if ( args.size() == 3 && args[0] == "--first-pages" )
   {
      Target t;
      if ( !ParseImapSpec(args[2], &t) )
         t.mailbox = args[2];
      return RunFirstPages(t, std::max(1, atoi(args[1].c_str())));
   }

   // the child: our side of one run
   if ( !args.empty() && (args[0] == "--child" || args[0] == "--child-count") )
   {
      Target t;
      if ( args.size() < 2 )
         return 2;
      if ( !ParseImapSpec(args[1], &t) )
         t.mailbox = args[1];
      return RunOurs(t, args[0] == "--child-count");
   }

   if ( args.size() == 3 && args[0] == "--write" )
   {
      const size_t bytes = WriteCorpus(args[2], strtoul(args[1].c_str(), nullptr, 10));
      if ( !bytes )
         return 1;
      printf("%s: %s messages, %.1f MB\n", args[2].c_str(), args[1].c_str(), bytes / 1e6);
      return 0;
   }

   int runs = 2;
   std::string source;
   for ( size_t i = 0; i < args.size(); i++ )
   {
      if ( args[i] == "--runs" && i + 1 < args.size() )
         runs = std::max(1, atoi(args[++i].c_str()));
      else
         source = args[i];
   }
   if ( source.empty() )
      source = std::to_string(DEFAULT_COUNT);

   // a home of its own for both sides: c-client's local names are relative
   // to it, and our side keeps its configuration there
   std::string dir = MakeBenchHome("folder-bench");
   if ( dir.empty() )
      return 1;

   Target t;
   std::string what;
   bool ok = true;
   if ( ParseImapSpec(source, &t) )
   {
      what = "IMAP folder " + source;
   }
   else if ( source.find_first_not_of("0123456789") == std::string::npos )
   {
      t.mailbox = "box";
      const double t0 = NowMs();
      const size_t bytes = WriteCorpus(dir + "/box", strtoul(source.c_str(), nullptr, 10));
      ok = bytes != 0;
      char buf[128];
      snprintf(buf, sizeof(buf), "generated mbox of %s messages, %.1f MB (written in %.0f ms)",
               source.c_str(), bytes / 1e6, NowMs() - t0);
      what = buf;
   }
   else
   {
      // the file is seen through a link in the home
      char real[PATH_MAX];
      t.mailbox = "box";
      ok = realpath(source.c_str(), real) && symlink(real, (dir + "/box").c_str()) == 0;
      if ( !ok )
         fprintf(stderr, "cannot use %s: %s\n", source.c_str(), strerror(errno));
      what = "mbox file " + source;
   }

   const std::string self = bench::SelfDir();
   const std::string& mailbox = t.mailbox;
   Figures ours, bare, counts;
   std::vector<Figures> oursRuns, bareRuns;
   for ( int r = 0; ok && r < runs; r++ )
   {
      Figures run;
      ok = RunChild({ self + "/folder_bench_bare", mailbox }, &run);
      KeepBest(bare, run);
      bareRuns.push_back(run);
      run.clear();
      ok = ok && RunChild({ self + "/folder_bench", "--child", mailbox }, &run);
      KeepBest(ours, run);
      oursRuns.push_back(run);
   }
   if ( ok && t.imap )
      ok = RunChild({ self + "/folder_bench", "--child-count", mailbox }, &counts);

   bench::RemoveTree(dir);

   if ( !ok )
      return 1;

   printf("folder listing: %s; best of %d runs\n", what.c_str(), runs);
   printf("  %lu messages; lines shown: first %lu, all %lu; c-client overviews %lu\n",
          (unsigned long)ours["messages"], (unsigned long)ours["first_lines"],
          (unsigned long)ours["all_lines"], (unsigned long)bare["overviewed"]);
   printf("  %-24s %9s %9s %9s %9s  %-16s %5s %5s\n", "(ms)", "ours", "ours cpu",
          "bare", "bare cpu", "bare figure", "ratio", "cpu");
   Row(ours, bare, "c-client set-up", "init", { "init" }, "(once a process)", 0);
   Row(ours, bare, "open", "open", { "open" }, "open", 0);
   Row(ours, bare, "open + first 100 lines", "first", { "open" }, "open", 1.2);
   Row(ours, bare, "", "first", { "open", "first" }, "open + 100 env.", 0);
   Row(ours, bare, "open + all lines", "all", { "open", "overview" }, "open + overview",
       1.3);
   if ( ours["sorted"] )
      Row(ours, bare, "sort by date", "sort", { "sort" }, "mail_sort", 0);
   else
      printf("  %-24s %9s (the folder did not sort; %.1f ms)\n", "sort by date", "failed",
             ours["sort_ms"]);
   Row(ours, bare, "close", "close", { "close" }, "mail_close", 0);
   auto memory = [&](const char *what, const char *key, const char *bareKey,
                     const char *bareWhat, double target)
   {
      const double o = ours[key], b = bare[bareKey];
      printf("  %-24s %9.1f %9s %9.1f %9s  %-16s %5.2f", what, o / 1024, "", b / 1024, "",
             bareWhat, b > 0 ? o / b : 0.0);
      if ( target > 0 )
         printf("        (target %.1f)", target);
      printf("\n");
   };
   memory("memory after open (MB)", "open_peak_kb", "open_peak_kb", "after open", 0);
   memory("memory after all lines", "all_rss_kb", "all_rss_kb", "after overview", 0);
   memory("peak after all lines", "all_peak_kb", "all_peak_kb", "after overview", 0);
   memory("peak after sort by date", "sort_peak_kb", "peak_kb", "peak", 0);
   memory("peak memory (MB)", "peak_kb", "peak_kb", "peak", t.imap ? 1.3 : 1.1);
   printf("  (the peak is the highest of the whole run: the sort, scrolling all lines\n"
          "   forward and back twice, sorting by subject, sender and date, threading)\n");

   // the runs one by one, ours against the bare run just before it: how far the
   // ratios move on a machine that others use too
   printf("  %-44s %5s %6s %5s  (of %d runs)\n", "ours / bare in the same run", "min",
          "median", "max", runs);
   auto spread = [&](const char *what, const std::vector<std::string>& oursKeys,
                     const std::vector<std::string>& bareKeys, double target)
   {
      std::vector<double> ratios;
      for ( size_t r = 0; r < oursRuns.size() && r < bareRuns.size(); r++ )
      {
         double o = 0, b = 0;
         for ( const std::string& k : oursKeys )
            o += oursRuns[r][k];
         for ( const std::string& k : bareKeys )
            b += bareRuns[r][k];
         if ( b > 0 )
            ratios.push_back(o / b);
      }
      if ( ratios.empty() )
         return;
      std::sort(ratios.begin(), ratios.end());
      const size_t m = ratios.size();
      const double median = m % 2 ? ratios[m / 2] : (ratios[m / 2 - 1] + ratios[m / 2]) / 2;
      printf("  %-44s %5.2f %6.2f %5.2f", what, ratios.front(), median, ratios.back());
      if ( target > 0 )
         printf("  (target %.1f)", target);
      printf("\n");
   };
   spread("open / bare open", { "open_ms" }, { "open_ms" }, 0);
   spread("open + first 100 lines / bare open", { "first_ms" }, { "open_ms" }, 1.2);
   spread("open + first 100 lines / bare open + 100 env.", { "first_ms" },
          { "open_ms", "first_ms" }, 0);
   spread("open + all lines / bare open + overview", { "all_ms" },
          { "open_ms", "overview_ms" }, 1.3);
   spread("peak memory", { "peak_kb" }, { "peak_kb" }, t.imap ? 1.3 : 1.1);

   // what the phases after the sort took
   printf("  %-24s %9s %9s\n", "later phases (ms)", "ours", "ours cpu");
   const char *const later[][2] = {
      { "scroll", "scroll 4 times" }, { "by_subject", "sort by subject" },
      { "by_sender", "sort by sender" }, { "by_date", "sort by date again" },
      { "threads", "threads" }, { "scroll_threads", "scroll the threads" } };
   for ( const auto& l : later )
   {
      printf("  %-24s %9.1f %9.1f\n", l[1], ours["phase_" + std::string(l[0]) + "_ms"],
             ours["phase_" + std::string(l[0]) + "_cpu"]);
   }

   if ( t.imap )
   {
      printf("  FETCH commands (messages named, envelopes received) of %lu messages:\n",
             (unsigned long)counts["messages"]);
      const char *const phases[][2] = {
         { "open", "open" }, { "first_page", "first 100 lines" },
         { "all_lines", "all lines" }, { "sort", "sort by date" },
         { "check_sort", "reading the sorted lines" }, { "scroll", "scroll 4 times" },
         { "by_subject", "sort by subject" }, { "by_sender", "sort by sender" },
         { "by_date", "sort by date again" }, { "threads", "threads" },
         { "scroll_threads", "scroll the threads" } };
      for ( const auto& p : phases )
      {
         const std::string k = p[0];
         printf("    %-26s %6lu (%lu, %lu)\n", p[1],
                (unsigned long)counts[k + "_fetch_commands"],
                (unsigned long)counts[k + "_fetch_requested"],
                (unsigned long)counts[k + "_envelopes"]);
      }
   }
   return 0;
}
