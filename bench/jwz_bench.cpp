// Client side threading of prefetched headers in three shapes: no references
// at all, one chain as long as the folder, and a mailing-list mix (ids,
// references and list subjects). Prints the time of each (the best of a few
// runs), the time the listing then takes to order the tree and fill its tables
// and the time to free the tree, the peak memory, the growth per n log2 n, and,
// in the same process, the time of a local sort of the mix by date with the
// ratio of the two; asserts nothing.
//
//   jwz_bench [--shape none|chain|mix|all] [--count N] [--repeat R] [--no-growth]
//
// One shape with many repeats is what a profiler wants to look at.
#include "HeaderInfoList.h"
#include "JWZThread.h"
#include "SortParams.h"
#include "ThreadParams.h"
#include "mail/Sequence.h"

#include <wx/init.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

enum Shape { NoReferences, OneChain, ListMix, ShapeCount };
const char *const shapeNames[] = { "no references", "one chain", "mailing-list mix" };
const char *const shapeKeys[] = { "none", "chain", "mix" };

struct Msg
{
   wxString id, references, inReplyTo, subject;
   int64_t date;
};

wxString Id(MsgnoType n) { return wxString::Format("<%lu.bench@lists.example>", (unsigned long)n); }

std::vector<Msg> MakeCorpus(Shape shape, MsgnoType count, unsigned seed)
{
   std::mt19937 rng(seed);
   std::vector<Msg> msgs(count);
   // for the mix: the messages of each thread so far, to answer one of them
   std::vector<std::vector<MsgnoType>> threads;
   for ( MsgnoType n = 0; n < count; n++ )
   {
      Msg& m = msgs[n];
      m.id = Id(n);
      m.date = 1000000000 + (int64_t)(rng() % 50000000);
      switch ( shape )
      {
         case NoReferences:
            m.subject = wxString::Format("topic %u", (unsigned)(rng() % (count / 4 + 1)));
            break;

         case OneChain:
            m.subject = n ? "Re: the long one" : "the long one";
            if ( n )
            {
               for ( MsgnoType a = n > 5 ? n - 5 : 0; a < n; a++ )
                  m.references += Id(a) + " ";
               m.inReplyTo = Id(n - 1);
            }
            break;

         case ListMix:
         {
            // a third start a thread, the rest answer a message of a recent
            // thread, naming its ancestors (the last few) like mailers do
            const unsigned topic = (unsigned)threads.size();
            if ( threads.empty() || rng() % 3 == 0 )
            {
               m.subject = wxString::Format("[zm-list] topic %u", topic);
               threads.push_back({ n });
               break;
            }
            const size_t recent = std::min<size_t>(threads.size(), 200);
            const size_t t = threads.size() - 1 - rng() % recent;
            std::vector<MsgnoType>& th = threads[t];
            const MsgnoType parent = th[rng() % th.size()];
            m.subject = wxString::Format("Re: [zm-list] topic %u", (unsigned)t);
            // the parent's own references plus the parent, the last ten kept
            wxString refs = msgs[parent].references + Id(parent) + " ";
            size_t ids = refs.Freq('<');
            while ( ids-- > 10 )
               refs = refs.AfterFirst(' ');
            m.references = refs;
            m.inReplyTo = Id(parent);
            th.push_back(n);
            break;
         }

         case ShapeCount:
            break;
      }
   }
   return msgs;
}

class BenchFolder : public HeaderInfoListFolder
{
public:
   explicit BenchFolder(std::vector<Msg>&& msgs) : m_msgs(std::move(msgs)) { }

   MsgnoType GetMessageCount() const override { return m_msgs.size(); }

   size_t GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq) override
   {
      size_t filled = 0, cookie;
      for ( UIdType m = seq.GetFirst(cookie); m != UID_ILLEGAL; m = seq.GetNext(m, cookie) )
      {
         HeaderInfo *hi = headers[m - 1];
         const Msg& msg = m_msgs[m - 1];
         hi->SetId(msg.id);
         hi->SetReferences(msg.references);
         hi->SetInReplyTo(msg.inReplyTo);
         hi->SetSubject(msg.subject);
         hi->SetDate(msg.date);
         hi->SetUId(m);
         filled++;
      }
      return filled;
   }

   MsgnoType GetMsgnoFromUID(UIdType uid) const override { return uid; }
   UIdArray *SearchByFlag(MailFolder::MessageStatus, int, MsgnoType) const override
      { return new UIdArray; }
   bool SortMessages(MsgnoType *, const SortParams&) override { return false; }
   bool ThreadMessages(const ThreadParams&, ThreadData *) override { return false; }
   wxFrame *GetInteractiveFrame() const override { return nullptr; }
   Profile *GetProfile() const override { return nullptr; }

private:
   std::vector<Msg> m_msgs;
};

double Ms(std::chrono::steady_clock::time_point since)
{
   return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
            .count();
}

long PeakRssKb()
{
   struct rusage ru;
   getrusage(RUSAGE_SELF, &ru);
   return ru.ru_maxrss;
}

struct Result
{
   // the best of the runs
   double threadMs = 1e100, tablesMs = 1e100, freeMs = 1e100, sortMs = 1e100;
};

Result Run(Shape shape, MsgnoType count, unsigned repeat, bool sortToo)
{
   BenchFolder folder(MakeCorpus(shape, count, 7));
   HeaderInfoList *hil = HeaderInfoList::Create(&folder);
   hil->CacheMsgnos(1, count);

   ThreadParams params;
   params.useThreading = true;
   params.gatherSubjects = params.breakThreads = true;

   // what a folder without server sorting does: sort the listing by date
   std::vector<const HeaderInfo *> entries(count);
   for ( MsgnoType n = 0; n < count; n++ )
      entries[n] = hil->GetItemByIndex(n);
   std::vector<MsgnoType> sorted(count);
   SortParams sp;
   sp.sortOrder = MSO_DATE;

   // the listing's order of the threads: by msgno
   std::vector<MsgnoType> rank(count);
   for ( MsgnoType n = 0; n < count; n++ )
      rank[n] = n;

   // the two in turns, so that both meet the same load of the machine
   Result r;
   for ( unsigned n = 0; n < repeat; n++ )
   {
      ThreadData *data = new ThreadData(count);
      auto t = std::chrono::steady_clock::now();
      JWZThreadMessages(params, hil, data);
      r.threadMs = std::min(r.threadMs, Ms(t));

      // what the listing does with the tree: order it and fill its tables
      t = std::chrono::steady_clock::now();
      data->OrderAndFlatten(rank, false);
      r.tablesMs = std::min(r.tablesMs, Ms(t));

      t = std::chrono::steady_clock::now();
      delete data;
      r.freeMs = std::min(r.freeMs, Ms(t));

      if ( sortToo )
      {
         t = std::chrono::steady_clock::now();
         SortHeaderInfos(entries, sp, sorted.data());
         r.sortMs = std::min(r.sortMs, Ms(t));
      }
   }

   hil->DecRef();
   return r;
}

int Usage()
{
   std::fprintf(stderr, "usage: jwz_bench [--shape none|chain|mix|all] [--count N] "
                        "[--repeat R] [--no-growth]\n");
   return 2;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   MsgnoType count = 100000;
   unsigned repeat = 3;
   bool growth = true;
   std::vector<Shape> shapes = { NoReferences, OneChain, ListMix };
   for ( int i = 1; i < argc; i++ )
   {
      const bool hasValue = i + 1 < argc;
      if ( !std::strcmp(argv[i], "--shape") && hasValue )
      {
         const char *key = argv[++i];
         if ( !std::strcmp(key, "all") )
            continue;
         shapes.clear();
         for ( int s = 0; s < ShapeCount; s++ )
         {
            if ( !std::strcmp(key, shapeKeys[s]) )
               shapes.push_back((Shape)s);
         }
         if ( shapes.empty() )
            return Usage();
      }
      else if ( !std::strcmp(argv[i], "--count") && hasValue )
      {
         count = std::strtoul(argv[++i], nullptr, 10);
         if ( count < 8 )
            return Usage();
      }
      else if ( !std::strcmp(argv[i], "--repeat") && hasValue )
      {
         repeat = std::max(1ul, std::strtoul(argv[++i], nullptr, 10));
      }
      else if ( !std::strcmp(argv[i], "--no-growth") )
      {
         growth = false;
      }
      else
      {
         return Usage();
      }
   }

   wxInitializer init;
   if ( !init.IsOk() )
      return 1;

   std::printf("client side threading, %lu prefetched headers (break and gather on), "
               "best of %u\n", (unsigned long)count, repeat);
   for ( Shape shape : shapes )
   {
      const long before = PeakRssKb();
      const Result r = Run(shape, count, repeat, shape == ListMix);
      std::printf("  %-18s %8.1f ms, the listing's tables %.1f ms, freeing the tree %.1f ms, "
                  "peak RSS %ld kB (+%ld kB)\n", shapeNames[shape], r.threadMs, r.tablesMs,
                  r.freeMs, PeakRssKb(), PeakRssKb() - before);
      if ( shape == ListMix )
      {
         std::printf("  %-18s %8.1f ms (local sort of the same listing by date)\n",
                     "sort by date", r.sortMs);
         std::printf("  %-18s %8.2f (threading the mix / sorting it by date)\n",
                     "ratio", r.threadMs / r.sortMs);
      }
   }

   if ( !growth )
      return 0;

   // the growth: time / (n log2 n) should stay about flat
   std::printf("  ns per n log2 n, n = %lu, %lu, %lu, %lu:\n", (unsigned long)(count / 8),
               (unsigned long)(count / 4), (unsigned long)(count / 2), (unsigned long)count);
   for ( Shape shape : shapes )
   {
      std::printf("    %-18s", shapeNames[shape]);
      for ( MsgnoType n : { count / 8, count / 4, count / 2, count } )
      {
         const double ms = Run(shape, n, repeat, false).threadMs;
         std::printf(" %6.1f", ms * 1e6 / (n * std::log2((double)n)));
      }
      std::printf("\n");
   }
   return 0;
}
