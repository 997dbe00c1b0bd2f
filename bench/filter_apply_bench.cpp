// Filtering new mail: a realistic five-rule program (subject, sender,
// recipients and header line tests; a tenth of the messages moved) applied to
// N messages of a folder on a dovecot of its own (or of a local mailbox), next
// to reading the same header fields of the same messages through the same
// folder in the same run. Prints the best of a few runs, how many messages
// were moved and what was left, and, from the protocol log of a run of its
// own, the copies and deletions sent. Also times the grouping of the copies
// by destination and the removal of the moved UIDs alone, without a folder,
// per UID at 1000 to 1 000 000 UIDs (1000 and 10 000 for ctest) next to a
// yardstick that reads the same inputs, so that growth from the memory shows
// apart from growth of the work; asserts nothing.
//
//   filter_apply_bench [--messages N] [--repeat R] [--local]
//   filter_apply_bench --ctest        a small run on dovecot for ctest
//   filter_apply_bench --grouping     the grouping figures alone
#include "../src/modules/Filters/FilterRuleImpl.h"

#include "Fixtures.h"
#include "TestSupport.h"

#include "BenchApp.h"

#include "Address.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Message.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/MailFolderCmn.h"
#include "mail/MfStatusCache.h"
#include "mail/ZFDriver.h"

#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#define REST \
   "if(contains(from(), \"boss@example.org\")){setflag(\"*\");}\n" \
   "if(contains(recipients(), \"team@example.org\") & !contains(to(), \"me@\")){nop();}\n" \
   "if(headerline(\"X-Mailing-List\") == \"zm-devel\"){nop();}\n" \
   "if(matchi(subject(), \"weekly report\")){nop();}\n"

namespace
{

typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

const char *const PROGRAM =
   "if(containsi(subject(), \"lottery\")){move(\"Junk\");}\n"
   REST;
// the same tests without the move: what evaluating and reporting alone cost
const char *const NO_MOVE =
   "if(containsi(subject(), \"lottery\")){nop();}\n"
   REST;

// the messages, without the mbox "From " line
std::vector<std::string> Messages(int n)
{
   std::vector<std::string> msgs;
   for ( int i = 0; i < n; i++ )
   {
      char buf[512];
      snprintf(buf, sizeof(buf),
               "From: User %d <user%d@example.org>\n"
               "To: me@example.org, team@example.org\n"
               "Cc: other%d@example.org\n"
               "Subject: %s number %d\n"
               "Date: Thu, 01 Jan 2004 10:00:00 +0100\n"
               "Message-ID: <%d@example.org>\n"
               "%s"
               "\nBody of message %d.\n\n",
               i % 97, i % 97, i % 13, i % 10 == 3 ? "You won the LOTTERY" : "Plans", i, i,
               i % 4 == 0 ? "X-Mailing-List: zm-devel\n" : "", i);
      msgs.push_back(buf);
   }
   return msgs;
}

std::string Mailbox(int n)
{
   std::string text;
   for ( const std::string& m : Messages(n) )
      text += "From sender@example.org Thu Jan  1 10:00:00 2004\n" + m;
   return text;
}

bool WriteText(const wxString& path, const std::string& text)
{
   FILE *f = fopen(path.utf8_str(), "w");
   if ( !f )
      return false;
   const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
   return fclose(f) == 0 && ok;
}

ZFolder *LocalFolder(const wxString& name, const wxString& file)
{
   // made by the first run, used again by the others
   if ( ZFolder *known = ZFolder::Get(name) )
      return known;
   ZFolder *folder = ZFolder::Create(name, ZF_FILE, false);
   if ( folder )
   {
      Profile *p = folder->GetProfile();
      p->writeEntry("Path", wxGetHomeDir() + "/" + file);
      p->DecRef();
   }
   return folder;
}

// what the rules read, read directly
size_t ReadFields(MailFolder *mf, const UIdArray& uids)
{
   static const char *headers[] = { "To", "Cc", "Bcc", nullptr };
   static const char *list[] = { "X-Mailing-List", nullptr };
   size_t total = 0;
   for ( UIdType uid : uids )
   {
      Message *msg = mf->GetMessage(uid);
      if ( !msg )
         continue;
      total += msg->Subject().length();
      AddressList *from = msg->GetAddressList(MAT_FROM);
      if ( from )
      {
         total += from->GetAddresses().length();
         from->DecRef();
      }
      total += msg->GetHeaderLines(headers).size();
      total += msg->GetHeaderLines(list).size();
      msg->DecRef();
   }
   return total;
}

struct Result
{
   double read = 0, filter = 0, evaluate = 0;
   size_t moved = 0, left = 0;
   // from the protocol log: commands sent while filtering
   size_t copies = 0, stores = 0, expunges = 0;
};

// the commands of that name (plain or UID) c-client sent
size_t Sent(const zmtest::LogCapture& log, const wxString& command)
{
   size_t n = 0;
   for ( const auto& r : log.Records() )
   {
      const int at = r.text.Find("Mail log: ");
      if ( at == wxNOT_FOUND )
         continue;
      wxString rest = r.text.Mid(at + 10).AfterFirst(' ');
      rest.StartsWith("UID ", &rest);
      if ( rest.StartsWith(command + " ") || rest == command )
         n++;
   }
   return n;
}

ZFolder *ImapFolder(const wxString& name, const wxString& mailbox, zmtest::Dovecot& d,
                    bool debug)
{
   ZFolder *folder = ZFolder::Get(name);
   if ( !folder )
      folder = ZFolder::Create(name, ZF_IMAP, false);
   if ( folder )
   {
      Profile *p = folder->GetProfile();
      p->writeEntry("Imap4Host", wxString::Format("127.0.0.1:%d", d.ImapPort()));
      p->writeEntry("Path", mailbox);
      p->writeEntry("UseSSL", 0L);
      p->writeEntry("MailDebug", long(debug));
      p->DecRef();
      folder->SetAuthInfo(d.User(), d.Password());
   }
   return folder;
}

// Filters every message of the box: "Junk" is where the rules move to. With
// a log the commands are counted and the times mean little.
bool RunOnce(ZFolder *boxFolder, bool newMail, zmtest::LogCapture *log, Result *r)
{
   MailFolder *mf = boxFolder ? MailFolder::OpenFolder(boxFolder) : nullptr;
   if ( !mf )
      return false;
   ZEventManager::DispatchPending();

   UIdArray uids;
   HeaderInfoList *hil = mf->GetHeaders();
   if ( !hil )
      return false;
   const MsgnoType count = mf->GetMessageCount();
   hil->CacheMsgnos(1, count);
   for ( MsgnoType i = 0; i < count; i++ )
      uids.push_back(hil->GetItemByIndex(i)->GetUId());
   hil->DecRef();

   Clock::time_point t = Clock::now();
   const size_t fields = ReadFields(mf, uids);
   r->read = Seconds(t);

   FilterRuleImpl *tests = new FilterRuleImpl(NO_MOVE, nullptr, nullptr);
   UIdArray all(uids);
   t = Clock::now();
   const int rcTests = tests->IsOk() ? tests->Apply(mf, all) : FilterRule::Error;
   r->evaluate = Seconds(t);
   tests->DecRef();
   if ( FilterRule::Failed(rcTests) )
      return false;

   if ( log )
      log->Clear();
   FilterRuleImpl *rule = new FilterRuleImpl(PROGRAM, nullptr, nullptr);
   t = Clock::now();
   const size_t before = uids.size();
   bool ok = rule->IsOk();
   if ( ok && newMail )
   {
      // as new mail: the moved messages are expunged too
      MailFolderCmn *cmn = dynamic_cast<MailFolderCmn *>(mf);
      ok = cmn && cmn->FilterNewMail(rule, uids);
   }
   else if ( ok )
   {
      ok = !FilterRule::Failed(rule->Apply(mf, uids));
   }
   r->filter = Seconds(t);
   rule->DecRef();
   if ( log )
   {
      r->copies = Sent(*log, "COPY");
      r->stores = Sent(*log, "STORE");
      r->expunges = Sent(*log, "EXPUNGE");
   }

   r->moved = before - uids.size();
   r->left = uids.size();
   mf->DecRef();
   MailFolder::CleanUp();
   ZEventManager::DispatchPending();
   return fields > 0 && ok;
}

bool RunLocal(int messages, Result *r)
{
   if ( !WriteText(wxGetHomeDir() + "/box", Mailbox(messages)) ||
        !WriteText(wxGetHomeDir() + "/junk", "") )
      return false;
   ZFolder_obj box(LocalFolder("Box", "box"));
   ZFolder_obj junk(LocalFolder("Junk", "junk"));
   return box && junk && RunOnce(box.Get(), false, nullptr, r);
}

// a run on a fresh mailbox of the dovecot; run n names its own
bool RunImap(zmtest::Dovecot& d, const std::vector<std::string>& msgs, int n, bool count,
             Result *r)
{
   const std::string box = "Box" + std::to_string(n), junk = "Junk" + std::to_string(n);
   if ( !d.SeedMbox(d.User(), box, msgs) || !d.SeedMbox(d.User(), junk, {}) )
      return false;
   ZFolder_obj boxFolder(ImapFolder("Box", box, d, count));
   ZFolder_obj junkFolder(ImapFolder("Junk", junk, d, false));
   std::unique_ptr<zmtest::LogCapture> log(count ? new zmtest::LogCapture : nullptr);
   return boxFolder && junkFolder && RunOnce(boxFolder.Get(), true, log.get(), r);
}

// The input of a filter run over n UIDs: a tenth of them copied, to five
// destinations ("Junk" and "junk" apart), the destination texts made one by
// one as the rules' actions make them.
struct GroupingInput
{
   explicit GroupingInput(size_t n) : destinations(n), copy(n, false), uids(n)
   {
      static const char *const dests[] = { "Junk", "Lists/zm-devel", "junk",
                                           "Archive/2004", "Lists/zm-users" };
      for ( size_t i = 0; i < n; i += 10 )
      {
         copy[i] = true;
         destinations[i] = dests[(i / 10) % 5];
      }
      for ( size_t i = 0; i < n; i++ )
         uids[i] = UIdType(i + 1);
   }

   std::vector<wxString> destinations;
   std::vector<bool> copy;
   UIdArray uids;
};

// The best of a few runs of the work, in seconds; the work gets a fresh copy of
// the UIDs each time, made before the clock starts.
template <class Work>
double BestOf(const GroupingInput& in, int runs, Work work)
{
   double best = 0;
   for ( int run = 0; run < runs; run++ )
   {
      UIdArray uids = in.uids;
      const Clock::time_point start = Clock::now();
      work(uids);
      const double s = Seconds(start);
      if ( run == 0 || s < best )
         best = s;
   }
   return best;
}

// Groups the copies and takes the copied UIDs out of the array, as the copying
// and deletion phases of a filter run do.
double TimeGrouping(const GroupingInput& in, int runs, size_t *groups, size_t *left)
{
   return BestOf(in, runs, [&](UIdArray& uids) {
      const std::vector<FilterCopyGroup> grouped = GroupFilterCopies(in.destinations,
                                                                     in.copy);
      std::vector<bool> remove(uids.size(), false);
      for ( const FilterCopyGroup& group : grouped )
         for ( size_t i : group.members )
            remove[i] = true;
      CompactUIdArray(uids, remove);
      *groups = grouped.size();
      *left = uids.size();
   });
}

// The yardstick: reading the same inputs once (every mark, the text of every
// copied message's destination) and writing the UIDs kept, with no grouping.
// Its time per UID grows with the size only as the memory does.
double TimeTouch(const GroupingInput& in, int runs, size_t *sum)
{
   return BestOf(in, runs, [&](UIdArray& uids) {
      size_t total = 0, kept = 0;
      for ( size_t i = 0; i < uids.size(); i++ )
      {
         if ( in.copy[i] )
            total += size_t(*in.destinations[i].wx_str());
         else
            uids[kept++] = uids[i];
      }
      uids.resize(kept);
      *sum = total + kept;
   });
}

// Per UID at several sizes, the grouping and the yardstick side by side: a step
// that grows faster than the number of UIDs shows as a rising grouping/touch
// figure, while cache effects raise both columns alike. Returns the ratio of
// each size to the one before it; ratio_grouping_10x is 100 000 against 10 000
// UIDs where both were measured, else the last two sizes.
double ReportGrouping(const std::vector<size_t>& sizes)
{
   printf("grouping: UIDs, ns per UID grouped, ns per UID touched, grouping/touch\n");
   std::vector<double> times;
   for ( size_t n : sizes )
   {
      const GroupingInput in(n);
      // small sizes are quick: more runs to find their best
      const int runs = n <= 10000 ? 50 : n <= 100000 ? 10 : 3;
      size_t groups = 0, left = 0, sum = 0;
      const double g = TimeGrouping(in, runs, &groups, &left);
      const double t = TimeTouch(in, runs, &sum);
      times.push_back(g);
      printf("grouping_%zu_s %.6f groups %zu left %zu ns_per_uid %.2f touch_ns_per_uid %.2f "
             "ratio_to_touch %.2f\n", n, g, groups, left, 1e9 * g / double(n),
             1e9 * t / double(n), t > 0 ? g / t : 0.0);
   }
   double ratio = 0, last = 0;
   for ( size_t k = 1; k < sizes.size(); k++ )
   {
      last = times[k - 1] > 0 ? times[k] / times[k - 1] : 0.0;
      printf("ratio_grouping_%zu_to_%zu %.2f\n", sizes[k], sizes[k - 1], last);
      if ( sizes[k] == 100000 )
         ratio = last;
   }
   if ( ratio == 0 )
      ratio = last;
   printf("ratio_grouping_10x %.2f\n", ratio);
   return ratio;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   int messages = 10000, repeat = 3;
   bool local = false, ctest = false;
   for ( int i = 1; i < argc; i++ )
   {
      if ( !strcmp(argv[i], "--messages") && i + 1 < argc )
         messages = atoi(argv[++i]);
      else if ( !strcmp(argv[i], "--repeat") && i + 1 < argc )
         repeat = atoi(argv[++i]);
      else if ( !strcmp(argv[i], "--local") )
         local = true;
      else if ( !strcmp(argv[i], "--ctest") )
         ctest = true;
      else if ( !strcmp(argv[i], "--grouping") )
      {
         ReportGrouping({ 1000, 10000, 100000, 1000000 });
         return 0;
      }
   }
   if ( ctest )
   {
      messages = 300;
      repeat = 1;
   }

   if ( MakeBenchHome("filterapply").empty() )
      return 2;
   wxInitializer init;
   if ( !init.IsOk() )
      return 2;
   wxLog::SetLogLevel(wxLOG_Warning);

   BenchApp app;
   Profile *root = app.UseConfigForMail(wxGetHomeDir() + "/Z.conf");
   if ( !root )
      return 2;

   std::unique_ptr<zmtest::Dovecot> dovecot;
   std::vector<std::string> msgs;
   if ( !local )
   {
      dovecot.reset(new zmtest::Dovecot);
      if ( !dovecot->Ok() )
      {
         fprintf(stderr, "no dovecot: %s\n", dovecot->Error().c_str());
         return 2;
      }
      msgs = Messages(messages);
   }

   Result best, counted;
   for ( int n = 0; n < repeat; n++ )
   {
      Result r;
      if ( !(local ? RunLocal(messages, &r) : RunImap(*dovecot, msgs, n, false, &r)) )
      {
         fprintf(stderr, "run %d failed\n", n);
         return 1;
      }
      if ( n == 0 || r.filter < best.filter )
         best.filter = r.filter;
      if ( n == 0 || r.evaluate < best.evaluate )
         best.evaluate = r.evaluate;
      if ( n == 0 || r.read < best.read )
         best.read = r.read;
      best.moved = r.moved;
      best.left = r.left;
   }
   // the commands, counted in a run of their own
   if ( !local && !RunImap(*dovecot, msgs, repeat, true, &counted) )
   {
      fprintf(stderr, "the counted run failed\n");
      return 1;
   }

   printf("messages %d on %s\n", messages, local ? "a local mailbox" : "dovecot");
   printf("read_fields_s %.3f\n", best.read);
   printf("filter_s %.3f\n", best.filter);
   printf("tests_only_s %.3f\n", best.evaluate);
   printf("ratio_tests_only %.2f\n", best.read > 0 ? best.evaluate / best.read : 0.0);
   printf("ratio_with_moves %.2f\n", best.read > 0 ? best.filter / best.read : 0.0);
   printf("moved %zu left %zu\n", best.moved, best.left);
   if ( !local )
      printf("copies %zu deletions %zu expunges %zu\n", counted.copies, counted.stores,
             counted.expunges);

   if ( ctest )
      ReportGrouping({ 1000, 10000 });
   else
      ReportGrouping({ 1000, 10000, 100000, 1000000 });

   dovecot.reset();
   MfStatusCache::CleanUp();
   return 0;
}
