// Header listing: building the tables of a prefetched listing, re-sorting it
// and patching expunges. Prints its figures; asserts nothing.
#include "HeaderInfoList.h"
#include "mail/Sequence.h"

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace
{

// A folder whose messages live in memory and which sorts locally, the way a
// folder without server sorting does: over the listing's own entries.
class BenchFolder : public HeaderInfoListFolder
{
public:
   // The same count and seed give the same folder again, which makes runs comparable.
   BenchFolder(MsgnoType count, unsigned seed)
   {
      std::mt19937 rng(seed);
      for ( MsgnoType n = 0; n < count; n++ )
      {
         Msg m;
         m.date = 1000000000 + (int64_t)(rng() % 50000000);
         // About two in three are replies. Topics run from 0 to count / 4, so some four messages
         // share each number and a sort by subject meets many equal or nearly equal keys.
         m.subject = wxString::Format(rng() % 3 ? "Re: topic %u" : "topic %u",
                                      (unsigned)(rng() % (count / 4 + 1)));
         m.from = wxString::Format("User %u <user%u@example.org>",
                                   (unsigned)(rng() % 500), (unsigned)(rng() % 500));
         m.size = 500 + rng() % 100000;
         m_msgs.push_back(m);
      }
   }

   // Not owned. It can be set only once the listing has been created from this folder, and must be
   // set before anything sorts or expunges, as both use it unchecked.
   HeaderInfoList *listing = nullptr;

   MsgnoType GetMessageCount() const override { return m_msgs.size(); }

   size_t GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq) override
   {
      size_t filled = 0, cookie;
      // The sequence counts messages from 1, while headers and m_msgs count from 0.
      for ( UIdType m = seq.GetFirst(cookie); m != UID_ILLEGAL; m = seq.GetNext(m, cookie) )
      {
         HeaderInfo *hi = headers[m - 1];
         const Msg& msg = m_msgs[m - 1];
         hi->SetSubject(msg.subject);
         hi->SetFrom(msg.from);
         hi->SetDate(msg.date);
         hi->SetSize(msg.size);
         // The UID is the message number itself, which is what lets GetMsgnoFromUID() return its
         // argument.
         hi->SetUId(m);
         filled++;
      }
      return filled;
   }

   MsgnoType GetMsgnoFromUID(UIdType uid) const override { return uid; }
   UIdArray *SearchByFlag(MailFolder::MessageStatus, int, MsgnoType) const override
      { return new UIdArray; }

   bool SortMessages(MsgnoType *result, const SortParams& params) override
   {
      // Asks the listing and not m_msgs, because Expunge() shrinks only the listing. The result
      // array must have room for this many numbers.
      const MsgnoType count = listing->Count();
      listing->CacheMsgnos(1, count);
      std::vector<const HeaderInfo *> entries(count);
      for ( MsgnoType n = 0; n < count; n++ )
         entries[n] = listing->GetItemByIndex(n);
      SortHeaderInfos(entries, params, result);
      return true;
   }

   // threads of five: a root, two replies, a reply to the first reply, one more
   bool ThreadMessages(const ThreadParams&, ThreadData *data) override
   {
      const MsgnoType count = data->m_nMessages;
      thread_node *first = nullptr;
      // Goes from the last root to the first, so that each new root can take the chain built so
      // far as its next sibling. For 12 messages the roots are 11, 6 and 1. At least one message
      // is needed.
      for ( MsgnoType base = ((count - 1) / 5) * 5 + 1; ; base -= 5 )
      {
         // A number past the end yields its sibling instead of a node, which cuts the last thread
         // short: with 12 messages, root 11 gets 12 as its only child.
         auto node = [count](MsgnoType m, thread_node *child, thread_node *sib)
            { return m <= count ? ThreadData::NewNode(m, child, sib) : sib; };
         thread_node *r4 = node(base + 4, nullptr, nullptr);
         thread_node *r3 = node(base + 3, nullptr, nullptr);
         // Siblings are linked right to left, since a node needs its next sibling when it is made.
         // The root ends up with base + 1, base + 2 and base + 4 below it, and base + 3 under base
         // + 1.
         thread_node *r2 = node(base + 2, nullptr, r4);
         thread_node *r1 = node(base + 1, r3, r2);
         first = ThreadData::NewNode(base, r1, first);
         // Tested before the step, which would otherwise go below message 1.
         if ( base == 1 )
            break;
      }
      // The tree is handed over to data; nothing here frees it.
      data->m_tree = first;
      return true;
   }

   wxFrame *GetInteractiveFrame() const override { return nullptr; }
   Profile *GetProfile() const override { return nullptr; }

   // only the listing is measured: the folder's own records stay as they are
   void Expunge(MsgnoType idx) { listing->OnRemove(idx); }

private:
   struct Msg
   {
      wxString subject, from;
      int64_t date;
      unsigned long size;
   };
   std::vector<Msg> m_msgs;
};

double Ms(std::chrono::steady_clock::time_point since)
{
   return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
            .count();
}

SortParams Order(long order)
{
   SortParams p;
   p.sortOrder = order;
   return p;
}

// One listing of count messages, prefetched; returns the time of a re-sort by
// the order given.
double Resort(HeaderInfoList *hil, long order)
{
   auto t = std::chrono::steady_clock::now();
   hil->SetSortOrder(Order(order));
   // Reading a position makes the listing have its tables ready before the clock is read, so work
   // put off by SetSortOrder() is counted as well. The listing must not be empty.
   hil->GetPosFromIdx(0);
   return Ms(t);
}

struct Setup
{
   // The folder is complete before the listing is created from it, and gets its pointer back
   // before any sort can ask for it. The headers are fetched here so that no later timing includes
   // that.
   Setup(MsgnoType count, unsigned seed) : folder(count, seed)
   {
      hil = HeaderInfoList::Create(&folder);
      folder.listing = hil;
      hil->CacheMsgnos(1, count);
   }
   // Runs before the members are destroyed, so the listing lets go while its folder still exists.
   ~Setup() { hil->DecRef(); }

   BenchFolder folder;
   HeaderInfoList *hil;
};

} // anonymous namespace

int main()
{
   wxInitializer init;
   if ( !init.IsOk() )
      return 1;

   const MsgnoType N = 100000, K = 10000;
   std::printf("header listing, %lu prefetched entries\n", (unsigned long)N);

   {
      Setup s(N, 1);
      // Each call starts from the order the one before left, so these lines cannot be swapped
      // without changing what they measure.
      std::printf("  tables by date:            %8.1f ms\n", Resort(s.hil, MSO_DATE));
      std::printf("  re-sort by subject:        %8.1f ms\n", Resort(s.hil, MSO_SUBJECT));
      std::printf("  re-sort by sender:         %8.1f ms\n", Resort(s.hil, MSO_AUTHOR));
      std::printf("  re-sort by date:           %8.1f ms\n", Resort(s.hil, MSO_DATE));
      std::printf("  reverse direction:         %8.3f ms\n", Resort(s.hil, MSO_DATE_REV));
   }

   // the growth of a re-sort: time / (n log2 n) should stay about flat
   std::printf("  re-sort by subject, ns per n log2 n:\n");
   for ( MsgnoType n : { N / 8, N / 4, N / 2, N } )
   {
      Setup s(n, 2);
      // Builds the tables first, so that the subject figure is a re-sort from an unrelated order
      // and not a first build.
      Resort(s.hil, MSO_DATE);
      const double ms = Resort(s.hil, MSO_SUBJECT);
      // Milliseconds become nanoseconds before the division: for n = 100000, n log2 n is about
      // 1.66 million, so 100 ms would print as about 60 ns.
      std::printf("    n = %6lu: %8.1f ms, %6.2f ns\n", (unsigned long)n, ms,
                  ms * 1e6 / (n * std::log2((double)n)));
   }

   // the growth of a sort from 100 000 to 1 000 000 entries: n log n gives
   // 12.0 (best of three sorts of each size, each from another order)
   {
      const MsgnoType sizes[2] = { N, 10 * N };
      Setup small(sizes[0], 7), large(sizes[1], 7);
      Setup *setups[2] = { &small, &large };
      const struct { long order; const char *what; } orders[] = {
         { MSO_DATE, "date" }, { MSO_SUBJECT, "subject" }, { MSO_AUTHOR, "sender" },
      };
      std::printf("  sort of %lu against %lu entries (n log n: %.1f, at most 12):\n",
                  (unsigned long)sizes[1], (unsigned long)sizes[0],
                  10 * std::log2(10.0 * N) / std::log2((double)N));
      for ( const auto& o : orders )
      {
         double ms[2];
         for ( int i = 0; i < 2; i++ )
         {
            // Larger than any real time, so the first round replaces it.
            ms[i] = 1e300;
            for ( int round = 0; round < 3; round++ )
            {
               // Moves the listing away from the order being measured; otherwise the second and
               // third rounds would ask for the one already in place.
               Resort(setups[i]->hil, MSO_SIZE);
               ms[i] = std::min(ms[i], Resort(setups[i]->hil, o.order));
            }
         }
         std::printf("    by %-8s %8.1f ms against %8.1f ms, ratio %5.1f\n", o.what, ms[1],
                     ms[0], ms[1] / ms[0]);
      }
   }

   // expunges: k removals reported one by one, then the view reads again
   std::mt19937 rng(3);
   {
      Setup s(N, 4);
      const double rebuild = Resort(s.hil, MSO_DATE);
      auto t = std::chrono::steady_clock::now();
      // Count() is read anew for each removal, which keeps the index in range as the listing
      // shrinks from 100000 to 90000 entries.
      for ( MsgnoType k = 0; k < K; k++ )
         s.folder.Expunge(rng() % s.hil->Count());
      // One read after all the removals, inside the timing, so that updates the listing has put
      // off are paid for here.
      s.hil->GetPosFromIdx(0);
      std::printf("  %lu expunges, sorted:      %8.1f ms (one full build: %.1f ms)\n",
                  (unsigned long)K, Ms(t), rebuild);
   }
   {
      Setup s(N, 5);
      s.hil->SetSortOrder(Order(MSO_DATE));
      ThreadParams threads;
      threads.useThreading = true;
      // No position has been read since the sort order was set, so the first read, inside this
      // timing, has to serve both the order and the threads.
      auto t0 = std::chrono::steady_clock::now();
      s.hil->SetThreadParameters(threads);
      s.hil->GetPosFromIdx(0);
      const double rebuild = Ms(t0);

      auto t = std::chrono::steady_clock::now();
      for ( MsgnoType k = 0; k < K; k++ )
         s.folder.Expunge(rng() % s.hil->Count());
      s.hil->GetPosFromIdx(0);
      std::printf("  %lu expunges, threaded:    %8.1f ms (one full build: %.1f ms)\n",
                  (unsigned long)K, Ms(t), rebuild);
   }
   {
      // the view reading after every expunge: no batching possible
      Setup s(N, 6);
      // The time is dropped: this only gets the tables built, so that the loop starts from a
      // finished listing.
      Resort(s.hil, MSO_DATE);
      auto t = std::chrono::steady_clock::now();
      // A tenth of the removals, 1000, as each is followed by a read of its own.
      for ( MsgnoType k = 0; k < K / 10; k++ )
      {
         s.folder.Expunge(rng() % s.hil->Count());
         s.hil->GetPosFromIdx(0);
      }
      std::printf("  %lu expunges, read after each: %6.1f ms\n", (unsigned long)(K / 10),
                  Ms(t));
   }

   return 0;
}
