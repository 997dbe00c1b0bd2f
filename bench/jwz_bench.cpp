// Client side threading of 100 000 prefetched headers in three shapes: no
// references at all, one chain as long as the folder, and a mailing-list mix
// (the listing benchmark's subjects, with ids and references). Prints the time
// and the peak memory of each, the growth per n log2 n, and the time of a local
// sort by date of the same mix; asserts nothing.
#include "HeaderInfoList.h"
#include "JWZThread.h"
#include "SortParams.h"
#include "ThreadParams.h"
#include "mail/Sequence.h"

#include <wx/init.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace
{

enum Shape { NoReferences, OneChain, ListMix };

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
   double threadMs = 0, sortMs = 0;
};

Result Run(Shape shape, MsgnoType count, bool sortToo)
{
   BenchFolder folder(MakeCorpus(shape, count, 7));
   HeaderInfoList *hil = HeaderInfoList::Create(&folder);
   hil->CacheMsgnos(1, count);

   ThreadParams params;
   params.useThreading = true;
   params.gatherSubjects = params.breakThreads = true;

   Result r;
   {
      ThreadData data(count);
      auto t = std::chrono::steady_clock::now();
      JWZThreadMessages(params, hil, &data);
      r.threadMs = Ms(t);
   }

   if ( sortToo )
   {
      // what a folder without server sorting does: sort the listing by date
      std::vector<const HeaderInfo *> entries(count);
      for ( MsgnoType n = 0; n < count; n++ )
         entries[n] = hil->GetItemByIndex(n);
      std::vector<MsgnoType> result(count);
      SortParams sp;
      sp.sortOrder = MSO_DATE;
      auto t = std::chrono::steady_clock::now();
      SortHeaderInfos(entries, sp, result.data());
      r.sortMs = Ms(t);
   }

   hil->DecRef();
   return r;
}

} // anonymous namespace

int main()
{
   wxInitializer init;
   if ( !init.IsOk() )
      return 1;

   const MsgnoType N = 100000;
   const char *names[] = { "no references", "one chain", "mailing-list mix" };

   std::printf("client side threading, %lu prefetched headers (break and gather on)\n",
               (unsigned long)N);
   for ( Shape shape : { NoReferences, OneChain, ListMix } )
   {
      const long before = PeakRssKb();
      const Result r = Run(shape, N, shape == ListMix);
      std::printf("  %-18s %8.1f ms, peak RSS %ld kB (+%ld kB)\n", names[shape],
                  r.threadMs, PeakRssKb(), PeakRssKb() - before);
      if ( shape == ListMix )
         std::printf("  %-18s %8.1f ms (local sort of the same mix by date)\n",
                     "sort by date", r.sortMs);
   }

   // the growth: time / (n log2 n) should stay about flat
   std::printf("  ns per n log2 n:\n");
   for ( Shape shape : { NoReferences, OneChain, ListMix } )
   {
      std::printf("    %-18s", names[shape]);
      for ( MsgnoType n : { N / 8, N / 4, N / 2, N } )
      {
         const double ms = Run(shape, n, false).threadMs;
         std::printf(" %6.1f", ms * 1e6 / (n * std::log2((double)n)));
      }
      std::printf("\n");
   }
   return 0;
}
