// The header listing on a scripted folder: fetching, translation tables under
// sort and threads, new mail, expunges and closing.
#include "FakeFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace zmtest;

namespace
{

// The tests script a FakeFolder, put a header listing over it and compare the order, indentation
// and entries which the listing gives with expected ones. Choosing a sort order or threading only
// records the wish; the tables are built when a position is read, which is why some tests call
// Order() and drop the result. The folder counts its sorts, threadings, searches and fetches,
// which shows whether the listing reused its data or asked again. Message numbers start at 1,
// indices and positions at 0. NO_POS is what lookups return when there is no such index or
// position.
const MsgnoType NO_POS = (MsgnoType)-1;

// Only an address that is not null: with a frame the listing reports its progress, without one it
// stays silent. Nothing may dereference it, as there is no window behind it.
wxFrame *TestFrame()
{
   static int dummy;
   return reinterpret_cast<wxFrame *>(&dummy);
}

// Message numbers follow the order of the list. The date also determines the subject and, in
// FakeFolder, the UID: date 7 gives "m7" and 1007. Dates must therefore differ where a test looks
// messages up by UID.
std::vector<FakeMsg> ByDate(std::initializer_list<int64_t> dates)
{
   std::vector<FakeMsg> msgs;
   for ( int64_t d : dates )
   {
      FakeMsg m;
      m.date = d;
      m.subject = wxString::Format("m%lld", (long long)d);
      msgs.push_back(m);
   }
   return msgs;
}

// The lowest four bits of the order are the first criterion and the next four the second; an odd
// value reverses its criterion.
SortParams Sorted(long order)
{
   SortParams p;
   p.sortOrder = order;
   return p;
}

ThreadParams Threaded(bool indentIfDummy = false)
{
   ThreadParams p;
   p.useThreading = true;
   p.indentIfDummy = indentIfDummy;
   return p;
}

// A folder with its listing, as MailFolder::GetHeaders() sets them up.
struct Listing
{
   explicit Listing(const std::vector<FakeMsg>& msgs) : folder(msgs)
   {
      hil = HeaderInfoList::Create(&folder);
      // Lets the folder's Add() and Remove() report to the listing. Without this they would change
      // the messages and the listing would not hear of it.
      folder.listing = hil;
   }
   // The reference is dropped while the folder still exists, since members are destroyed only
   // after this body has run.
   ~Listing() { hil->DecRef(); }

   // the msgno shown at each position
   std::vector<MsgnoType> Order() const
   {
      // Reading the first position makes the listing build any tables it needs, so this call is
      // also what triggers a pending sort or threading.
      std::vector<MsgnoType> order;
      for ( MsgnoType pos = 0; pos < hil->Count(); pos++ )
         order.push_back(hil->GetIdxFromPos(pos) + 1);
      return order;
   }

   std::vector<MsgnoType> Indents() const
   {
      std::vector<MsgnoType> indents;
      for ( MsgnoType pos = 0; pos < hil->Count(); pos++ )
         indents.push_back(hil->GetIndentation(pos));
      return indents;
   }

   // GetPosFromIdx must be the inverse of GetIdxFromPos
   void CheckInverse() const
   {
      // A wrong table can still show a plausible order; going from position to index and back
      // finds entries that are doubled or out of step.
      for ( MsgnoType pos = 0; pos < hil->Count(); pos++ )
         ASSERT_EQ(pos, hil->GetPosFromIdx(hil->GetIdxFromPos(pos))) << pos;
   }

   FakeFolder folder;
   HeaderInfoList *hil;
};

typedef std::vector<MsgnoType> Msgnos;

// ----------------------------------------------------------------------------
// sort orders
// ----------------------------------------------------------------------------

TEST(ListingOrder, SortOrders)
{
   // dates and subjects: msgno 1 (2, "b"), 2 (1, "z"), 3 (2, "a"), 4 (1, "c")
   std::vector<FakeMsg> msgs = ByDate({2, 1, 2, 1});
   const char *subjects[] = { "b", "z", "a", "c" };
   for ( size_t n = 0; n < msgs.size(); n++ )
      msgs[n].subject = subjects[n];

   // "sorts" says whether the folder has to be asked at all. For 0x42 the date decides first:
   // messages 2 and 4 share date 1 and go by subject, "c" before "z", giving 4, 2; then 3 and 1
   // with date 2, "a" before "b".
   const struct { long order; Msgnos shown; bool sorts; } cases[] =
   {
      { 0, {1, 2, 3, 4}, false },
      { 1, {4, 3, 2, 1}, false },
      { 3, {1, 3, 2, 4}, true },            // latest first, ties by msgno
      { 0x42, {4, 2, 3, 1}, true },         // date, then subject
      { 0x20, {1, 2, 3, 4}, false },        // natural order first: the rest is ignored
      { 4, {3, 1, 4, 2}, true },
   };

   for ( const auto& c : cases )
   {
      Listing l(msgs);
      l.hil->SetSortOrder(Sorted(c.order));
      EXPECT_EQ(c.shown, l.Order()) << std::hex << c.order;
      EXPECT_EQ(c.sorts, !l.folder.sorts.empty()) << std::hex << c.order;
      l.CheckInverse();
   }
}

// With five messages an index and its position add up to 4, so the reversed order follows from the
// count and the folder is not asked to sort.
TEST(ListingOrder, NaturalReversed)
{
   Listing l(ByDate({1, 2, 3, 4, 5}));
   EXPECT_TRUE(l.hil->SetSortOrder(Sorted(MSO_NONE_REV)));

   EXPECT_EQ(Msgnos({5, 4, 3, 2, 1}), l.Order());
   EXPECT_EQ(4u, l.hil->GetPosFromIdx(0));
   EXPECT_EQ(4u, l.hil->GetOldPosFromIdx(0));
   EXPECT_EQ(0u, l.hil->GetOldPosFromIdx(4));
   EXPECT_TRUE(l.folder.sorts.empty());
}

// The setters return whether the shown order may change. With no message or one there is nothing
// to rearrange, so they return false and the folder is asked neither to sort nor to thread.
TEST(ListingOrder, SmallListingsBuildNoTables)
{
   for ( long order : { 0L, 1L, 3L } )
   {
      Listing empty({});
      EXPECT_FALSE(empty.hil->SetSortOrder(Sorted(order)));
      EXPECT_FALSE(empty.hil->SetThreadParameters(Threaded()));
      EXPECT_EQ(0u, empty.hil->Count());

      Listing one(ByDate({7}));
      EXPECT_FALSE(one.hil->SetSortOrder(Sorted(order)));
      EXPECT_EQ(Msgnos({1}), one.Order());
      EXPECT_EQ(0u, one.hil->GetPosFromIdx(0));
      EXPECT_TRUE(one.folder.sorts.empty());
      EXPECT_EQ(0, one.folder.threads);
   }
}

TEST(ListingOrder, DirectionChangeReadsTablesBackwards)
{
   Listing l(ByDate({10, 30, 20, 40}));
   EXPECT_TRUE(l.hil->SetSortOrder(Sorted(MSO_DATE)));
   EXPECT_EQ(Msgnos({1, 3, 2, 4}), l.Order());
   ASSERT_EQ(1u, l.folder.sorts.size());

   // Turning the same criterion round needs no new sort: the count of sorts stays at 1 while the
   // order is reversed.
   EXPECT_TRUE(l.hil->SetSortOrder(Sorted(MSO_DATE_REV)));
   EXPECT_EQ(3u, l.hil->GetIdxFromPos(0));         // the one that was last
   EXPECT_EQ(Msgnos({4, 2, 3, 1}), l.Order());
   EXPECT_EQ(1u, l.folder.sorts.size());           // same tables
   l.CheckInverse();

   // new mail rebuilds them and the order stays descending
   l.folder.Add(ByDate({25})[0]);
   // The new message is number 5 with date 25. Ascending, the order is 1, 3, 5, 2, 4, and read
   // backwards it is the one expected here.
   EXPECT_EQ(Msgnos({4, 2, 5, 3, 1}), l.Order());
   ASSERT_EQ(2u, l.folder.sorts.size());
   EXPECT_EQ(MSO_DATE, l.folder.sorts.back());     // read backwards, as before

   EXPECT_TRUE(l.hil->SetSortOrder(Sorted(MSO_DATE)));
   EXPECT_EQ(Msgnos({1, 3, 5, 2, 4}), l.Order());
   EXPECT_EQ(2u, l.folder.sorts.size());
   l.folder.Add(ByDate({5})[0]);
   EXPECT_EQ(Msgnos({6, 1, 3, 5, 2, 4}), l.Order());
   l.CheckInverse();
}

TEST(ListingOrder, ParameterChangesThatShowNothingNew)
{
   Listing l(ByDate({1, 2, 3}));
   SortParams p = Sorted(MSO_DATE);
   EXPECT_TRUE(l.hil->SetSortOrder(p));
   l.Order();

   // own addresses don't matter without the author criterion
   p.detectOwnAddresses = true;
   p.ownAddresses.Add("me@example.org");
   // The changed addresses are accepted but the result is false, as a sort by date doesn't use
   // them; the folder must not be asked again either.
   EXPECT_FALSE(l.hil->SetSortOrder(p));
   EXPECT_FALSE(l.hil->SetSortOrder(p));
   l.Order();
   EXPECT_EQ(1u, l.folder.sorts.size());

   // with it they do
   p.sortOrder = MSO_AUTHOR;
   EXPECT_TRUE(l.hil->SetSortOrder(p));
   l.Order();
   p.ownAddresses[0] = "other@example.org";
   EXPECT_TRUE(l.hil->SetSortOrder(p));
   l.Order();
   // One sort by date, one by author, and one more by author because the own addresses changed.
   EXPECT_EQ(3u, l.folder.sorts.size());

   // changing threading settings while threading is off changes nothing
   ThreadParams t;
   t.gatherSubjects = true;
   EXPECT_FALSE(l.hil->SetThreadParameters(t));
}

TEST(ListingOrder, NewMailWhileSorted)
{
   Listing l(ByDate({30, 10, 20}));
   l.folder.frame = TestFrame();
   l.hil->SetSortOrder(Sorted(MSO_DATE));

   {
      LogCapture log;
      EXPECT_EQ(Msgnos({2, 3, 1}), l.Order());
      EXPECT_TRUE(log.ContainsAt(wxLOG_Status, "Sorting 3 messages..."));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Status, "Sorting 3 messages... done."));
   }

   // Taken after the tables were built, to show that an addition doesn't count as a change for
   // HasChanged(): indices handed out before still mean the same messages.
   const MsgnoType lastMod = l.hil->GetLastMod();
   l.folder.Add(ByDate({15})[0]);
   EXPECT_EQ(4u, l.hil->Count());
   // where the messages stood before the change, for the view
   EXPECT_EQ(2u, l.hil->GetOldPosFromIdx(0));
   EXPECT_EQ(3u, l.hil->GetOldPosFromIdx(3));
   EXPECT_FALSE(l.hil->HasChanged(lastMod));

   // rebuilt silently
   LogCapture log;
   EXPECT_EQ(Msgnos({2, 4, 3, 1}), l.Order());
   EXPECT_EQ(2u, l.folder.sorts.size());
   // A rebuild caused by new mail shows no status text even though there is a frame, unlike the
   // first sort above.
   EXPECT_FALSE(log.Contains("Sorting"));
   l.CheckInverse();
}

TEST(ListingOrder, FailedSortKeepsNaturalOrderUntilAChange)
{
   Listing l(ByDate({3, 1, 2}));
   l.folder.frame = TestFrame();
   l.folder.failSort = true;
   l.hil->SetSortOrder(Sorted(MSO_DATE));

   LogCapture log;
   // Read twice on purpose: the failure has to be remembered, or every read of a position would
   // send another sort to the server.
   EXPECT_EQ(Msgnos({1, 2, 3}), l.Order());
   EXPECT_EQ(Msgnos({1, 2, 3}), l.Order());
   EXPECT_EQ(1u, l.folder.sorts.size());           // not tried again and again
   EXPECT_TRUE(log.ContainsAt(wxLOG_Status, "Sorting failed!"));
   EXPECT_FALSE(log.Contains("done."));

   l.folder.failSort = false;
   // Any new message makes the listing try again. The dates are now 3, 1, 2, 0, so message 4 comes
   // first.
   l.folder.Add(ByDate({0})[0]);
   EXPECT_EQ(Msgnos({4, 2, 3, 1}), l.Order());
}

// ----------------------------------------------------------------------------
// threads
// ----------------------------------------------------------------------------

struct ThreadCase
{
   const char *name;
   // Nodes are a message number and its replies; 0 stands for a parent that is not in the folder.
   std::vector<TreeSpec> tree;
   bool indentIfDummy;
   long order;
   // Both go by position, and the length of "shown" is also the number of messages created for the
   // case.
   Msgnos shown, indents;
};

TEST(ListingThreads, OrderAndIndentation)
{
   const ThreadCase cases[] =
   {
      { "chain", { {1, {{2, {{3, {}}}}}} }, false, 0, {1, 2, 3}, {0, 1, 2} },
      { "dummy root, indented", { {0, {{1, {}}, {2, {}}}} }, true, 0, {1, 2}, {1, 1} },
      { "dummy root, not indented", { {0, {{1, {}}, {2, {}}}} }, false, 0, {1, 2}, {0, 0} },
      { "threads by rank, reversed",
        { {1, {{2, {}}}}, {3, {{4, {}}}} }, false, MSO_NONE_REV, {3, 4, 1, 2}, {0, 1, 0, 1} },
      { "dummy ranked by its first child; missing message at the end",
        { {0, {{4, {}}, {2, {}}}}, {3, {}} }, false, 0, {2, 4, 3, 1}, {0, 0, 0, 0} },
      { "replies by date, latest first",
        { {1, {{2, {}}, {3, {}}}} }, false, MSO_DATE_REV, {1, 3, 2}, {0, 1, 1} },
      { "duplicate msgno shown once", { {1, {{1, {}}, {2, {}}}} }, false, 0, {1, 2}, {0, 1} },
      { "msgno out of range ignored", { {1, {{9, {{2, {}}}}}} }, false, 0, {1, 2}, {0, 1} },
   };

   for ( const auto& c : cases )
   {
      std::vector<FakeMsg> msgs;
      // The dates equal the message numbers, so an order by date is the numeric one. In the case
      // of the ranked dummy its children become 2, 4; the first of them puts the thread before
      // message 3, and message 1, which the tree leaves out, goes to the end.
      for ( MsgnoType m = 1; m <= c.shown.size(); m++ )
         msgs.push_back(ByDate({(int64_t)m})[0]);
      Listing l(msgs);
      l.folder.tree = c.tree;
      l.hil->SetSortOrder(Sorted(c.order));
      // The return value is checked before anything is read, so it doesn't depend on whether the
      // folder can supply the threads.
      EXPECT_TRUE(l.hil->SetThreadParameters(Threaded(c.indentIfDummy))) << c.name;

      EXPECT_EQ(c.shown, l.Order()) << c.name;
      EXPECT_EQ(c.indents, l.Indents()) << c.name;
      l.CheckInverse();
   }
}

TEST(ListingThreads, SortChangeKeepsThreadsAndThreadChangeKeepsSort)
{
   Listing l(ByDate({3, 1, 2, 4}));
   l.folder.tree = { {1, {{2, {}}, {3, {}}}}, {4, {}} };
   l.hil->SetSortOrder(Sorted(MSO_DATE));
   l.hil->SetThreadParameters(Threaded());
   EXPECT_EQ(Msgnos({1, 2, 3, 4}), l.Order());     // threads go by their roots

   // latest first: the threads are re-ordered, not made again
   EXPECT_TRUE(l.hil->SetSortOrder(Sorted(MSO_DATE_REV)));
   // Roots and replies are each turned round among their siblings: 4 comes before 1, and below 1
   // the reply 3 comes before 2. A reply never leaves its parent.
   EXPECT_EQ(Msgnos({4, 1, 3, 2}), l.Order());
   EXPECT_EQ(1, l.folder.threads);
   EXPECT_EQ(2u, l.folder.sorts.size());

   ThreadParams t = Threaded(true);
   EXPECT_TRUE(l.hil->SetThreadParameters(t));
   EXPECT_EQ(Msgnos({4, 1, 3, 2}), l.Order());
   EXPECT_EQ(2, l.folder.threads);
   // The new threading setting needs new threads, but the sort result is still good and is used
   // again.
   EXPECT_EQ(2u, l.folder.sorts.size());
}

// The listing may hold ascending tables and read them backwards. Switching threading on and off
// must keep the descending order, and the count shows that the one sort serves all of it.
TEST(ListingThreads, DirectionKeptThroughThreadingOnAndOff)
{
   Listing l(ByDate({10, 30, 20}));
   l.folder.tree = { {1, {}}, {2, {}}, {3, {}} };
   l.hil->SetSortOrder(Sorted(MSO_DATE));
   l.Order();
   l.hil->SetSortOrder(Sorted(MSO_DATE_REV));       // read backwards
   EXPECT_EQ(Msgnos({2, 3, 1}), l.Order());

   l.hil->SetThreadParameters(Threaded());
   EXPECT_EQ(Msgnos({2, 3, 1}), l.Order());
   l.hil->SetThreadParameters(ThreadParams());
   EXPECT_EQ(Msgnos({2, 3, 1}), l.Order());
   EXPECT_EQ(1u, l.folder.sorts.size());
}

TEST(ListingThreads, FailureFallsBackWithoutLooping)
{
   Listing l(ByDate({2, 1, 3}));
   l.folder.frame = TestFrame();
   l.folder.failThread = true;
   l.hil->SetSortOrder(Sorted(MSO_DATE));
   l.hil->SetThreadParameters(Threaded());

   LogCapture log;
   EXPECT_EQ(Msgnos({2, 1, 3}), l.Order());       // sorted, not threaded
   EXPECT_EQ(Msgnos({0, 0, 0}), l.Indents());
   // Reading the order twice over, once for the positions and once for the indentation, must not
   // repeat the failed threading. The sort result is still applied.
   EXPECT_EQ(1, l.folder.threads);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Status, "Threading failed!"));
}

TEST(ListingThreads, OnRemovePatches)
{
   // X -> A -> B -> C -> D, and a missing message with the replies E and F
   const std::vector<TreeSpec> deep =
      { {1, {{2, {{3, {{4, {{5, {}}}}}}}}}}, {0, {{6, {}}, {7, {}}}} };

   const struct
   {
      const char *name;
      std::vector<TreeSpec> tree;
      size_t count;
      bool indentIfDummy;
      // The index of the message to remove, so Remove() below gets this plus one. With 2 in the
      // deep tree message 3 goes: the two below it move from indentation 3 and 4 to 2 and 3, and
      // the other lines keep theirs.
      MsgnoType remove;
      Msgnos shown, indents;
   } cases[] =
   {
      { "root, IndentIfDummy on: replies stay",
        { {1, {{2, {}}, {3, {}}}}, {4, {}} }, 4, true, 0, {1, 2, 3}, {1, 1, 0} },
      { "root, IndentIfDummy off: replies move up",
        { {1, {{2, {}}, {3, {}}}}, {4, {}} }, 4, false, 0, {1, 2, 3}, {0, 0, 0} },
      { "reply at depth 2: its replies move up",
        deep, 7, true, 2, {1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 1, 1} },
      { "reply at depth 1 with a reply below",
        { {1, {{2, {{3, {}}}}}}, {4, {}} }, 4, false, 1, {1, 2, 3}, {0, 1, 0} },
      { "last line", { {1, {{2, {}}}}, {3, {}} }, 3, false, 2, {1, 2}, {0, 1} },
   };

   for ( const auto& c : cases )
   {
      std::vector<FakeMsg> msgs;
      for ( MsgnoType m = 1; m <= c.count; m++ )
         msgs.push_back(ByDate({(int64_t)m})[0]);
      Listing l(msgs);
      l.folder.tree = c.tree;
      l.hil->SetThreadParameters(Threaded(c.indentIfDummy));
      // Builds the tables before the removal. Otherwise there would be nothing to patch and the
      // test would only see a fresh build.
      l.Order();

      l.folder.Remove(c.remove + 1);
      EXPECT_EQ(c.shown, l.Order()) << c.name;
      EXPECT_EQ(c.indents, l.Indents()) << c.name;
      EXPECT_EQ(1, l.folder.threads) << c.name;       // patched, not threaded again
      l.CheckInverse();
   }
}

TEST(ListingThreads, OnRemoveLowersDescendantCountsOfAncestors)
{
   // X -> A -> B -> C -> D, E and F under a missing message
   Listing l(ByDate({1, 2, 3, 4, 5, 6, 7}));
   l.folder.tree = { {1, {{2, {{3, {{4, {{5, {}}}}}}}}}}, {0, {{6, {}}, {7, {}}}} };
   l.hil->SetThreadParameters(Threaded(true));
   EXPECT_EQ(Msgnos({0, 1, 2, 3, 4, 1, 1}), l.Indents());

   // B at depth 2: A now has 2 descendants, X 3
   l.folder.Remove(3);
   EXPECT_EQ(Msgnos({0, 1, 2, 3, 1, 1}), l.Indents());

   // removing A moves exactly its two remaining descendants up; E keeps its place
   l.folder.Remove(2);
   EXPECT_EQ(Msgnos({0, 1, 2, 1, 1}), l.Indents());

   // and X's count went down with both: its three lines move, E does not
   l.hil->SetThreadParameters(Threaded(false));
   // The new tree may be set after the parameters because threads are requested only when the
   // order is read. It describes the five messages left, renumbered from 1.
   l.folder.tree = { {1, {{2, {{3, {}}}}}}, {0, {{4, {}}, {5, {}}}} };
   l.Order();
   EXPECT_EQ(Msgnos({0, 1, 2, 0, 0}), l.Indents());
}

// A run of expunges without reading in between gives what a fresh build of the
// remaining messages gives.
TEST(ListingRemove, RunOfExpungesMatchesFreshBuild)
{
   // The seed is fixed, so each run removes the same messages and a failure can be repeated.
   std::mt19937 rng(4711);
   for ( int round = 0; round < 6; round++ )
   {
      std::vector<FakeMsg> msgs;
      for ( int n = 0; n < 300; n++ )
      {
         FakeMsg m;
         m.date = n;
         // Only 40 subjects for 300 messages, so there are many ties, which the second criterion
         // or the message number has to decide.
         m.subject = wxString::Format("s%u", (unsigned)(rng() % 40));
         msgs.push_back(m);
      }

      Listing l(msgs);
      // Even rounds break ties by date, latest first; odd rounds leave them to the message number.
      l.hil->SetSortOrder(Sorted(MSO_SUBJECT | (round % 2 ? 0 : MSO_DATE_REV << 4)));
      l.Order();
      // Fetches every seventh entry, so that the removals have to move a cache with gaps in it.
      for ( MsgnoType m = 1; m <= 300; m += 7 )
         l.hil->GetItemByMsgno(m);

      // remove 100, reading now and then in some rounds
      for ( int k = 0; k < 100; k++ )
      {
         l.folder.Remove(1 + rng() % l.folder.Messages().size());
         // The last two rounds read a position at every ninth removal. This mixes removals applied
         // at once with runs that are still pending when the next one arrives.
         if ( round >= 4 && k % 9 == 0 )
            l.hil->GetPosFromIdx(0);
      }
      ASSERT_EQ(200u, l.hil->Count());
      EXPECT_EQ(1u, l.folder.sorts.size());

      // The reference: a listing which never saw the removed messages has to show the same order.
      Listing fresh(l.folder.Messages());
      fresh.hil->SetSortOrder(Sorted(MSO_SUBJECT | (round % 2 ? 0 : MSO_DATE_REV << 4)));
      EXPECT_EQ(fresh.Order(), l.Order()) << round;
      l.CheckInverse();

      // the entries fetched before still belong to their messages
      for ( MsgnoType idx = 0; idx < l.hil->Count(); idx++ )
      {
         // Entries not in the cache are passed over, as GetItemByIndex() would fetch them now and
         // they would prove nothing about the moved ones.
         if ( !l.hil->IsInCache(l.hil->GetPosFromIdx(idx)) )
            continue;
         EXPECT_EQ(l.folder.Messages()[idx].subject, l.hil->GetItemByIndex(idx)->GetSubject());
      }
   }
}

TEST(ListingRemove, RunOfExpungesInThreadsKeepsTheRest)
{
   std::mt19937 rng(99);
   const MsgnoType count = 200;

   // random forest: each message replies to an earlier one or starts a thread
   std::vector<std::vector<MsgnoType>> kids(count + 1);
   // The parent is drawn from 0 to m - 1, so it is always an earlier message and no cycle can
   // arise; 0 starts a thread. One draw in three goes straight to 0 to get more roots.
   for ( MsgnoType m = 1; m <= count; m++ )
      kids[rng() % 3 ? rng() % m : 0].push_back(m);

   // It has to be a std::function because the lambda calls itself by this name.
   std::function<TreeSpec(MsgnoType)> make = [&](MsgnoType m)
   {
      TreeSpec t{m, {}};
      for ( MsgnoType k : kids[m] )
         t.kids.push_back(make(k));
      return t;
   };
   std::vector<TreeSpec> forest;
   for ( MsgnoType k : kids[0] )
      forest.push_back(make(k));

   Listing l{std::vector<FakeMsg>(count)};
   l.folder.tree = forest;
   l.hil->SetThreadParameters(Threaded());
   const Msgnos before = l.Order();

   // remember the shown order by identity (the original msgno)
   std::vector<MsgnoType> ids(count);
   for ( MsgnoType n = 0; n < count; n++ )
      ids[n] = n + 1;
   for ( int k = 0; k < 60; k++ )
   {
      const MsgnoType idx = rng() % ids.size();
      ids.erase(ids.begin() + idx);
      l.folder.Remove(idx + 1);
   }

   Msgnos expected;
   for ( MsgnoType m : before )
   {
      // The old order is walked, the removed messages are left out and the others are given their
      // current number. With ids 1, 3, 4 the message once numbered 3 is now 2.
      auto it = std::find(ids.begin(), ids.end(), m);
      if ( it != ids.end() )
         expected.push_back(it - ids.begin() + 1);
   }
   EXPECT_EQ(expected, l.Order());
   EXPECT_EQ(1, l.folder.threads);
   l.CheckInverse();
}

// ----------------------------------------------------------------------------
// changes reported from inside a fetch or a sort
// ----------------------------------------------------------------------------

TEST(ListingReentry, AdditionDuringFetch)
{
   Listing l(ByDate({30, 10, 20}));
   l.hil->SetSortOrder(Sorted(MSO_DATE));
   // The folder clears the hook before running it and fills the headers afterwards, so the listing
   // grows once, in the middle of the fetch.
   l.folder.duringFetch = [&l] { l.folder.Add(ByDate({5})[0]); };

   l.hil->CacheMsgnos(1, 3);
   EXPECT_EQ(4u, l.hil->Count());
   // The three messages asked for must be filled although the listing's size changed meanwhile.
   for ( MsgnoType m = 1; m <= 3; m++ )
      EXPECT_TRUE(l.hil->GetItemByMsgno(m)->IsValid());
   EXPECT_EQ(Msgnos({4, 2, 3, 1}), l.Order());
}

TEST(ListingReentry, RemovalDuringFetchKeepsEntriesInPlace)
{
   Listing l(ByDate({1, 2, 3, 4}));
   // the server answers for the msgnos it was asked, then reports the expunge
   l.folder.duringFetch = [&l]
   {
      // This goes round the folder's Remove(), which would also update what fetches see. The
      // answer must still use the old numbers, as from a server that sent its data before the
      // expunge.
      l.folder.Messages().erase(l.folder.Messages().begin());
      l.hil->OnRemove(0);
   };

   // Index 2 is asked for, but by the time the call returns the message has moved to index 1. The
   // entry must be that of "m3" and not of what now stands at index 2.
   const HeaderInfo *hi = l.hil->GetItemByIndex(2);
   ASSERT_TRUE(hi);
   EXPECT_EQ("m3", hi->GetSubject());
   EXPECT_EQ(3u, l.hil->Count());
   // The same pointer shows that the entry was moved along with its message, not dropped and
   // fetched anew.
   EXPECT_EQ(hi, l.hil->GetItemByIndex(1));
   EXPECT_EQ(1u, l.folder.fetches.size());

   // the message being fetched went itself: no entry, nothing dangling
   l.folder.duringFetch = [&l]
   {
      l.folder.Messages().erase(l.folder.Messages().begin());
      l.hil->OnRemove(0);
   };
   // The caller gets null instead of the entry of the message that moved up into index 0.
   EXPECT_EQ(nullptr, l.hil->GetItemByIndex(0));
   EXPECT_EQ(2u, l.hil->Count());
}

TEST(ListingReentry, CloseDuringFetch)
{
   Listing l(ByDate({1, 2, 3}));
   // The listing is emptied before the folder fills in the headers, so the rest of the fetch has
   // to cope with entries that are gone.
   l.folder.duringFetch = [&l] { l.hil->OnClose(); };
   l.hil->CacheMsgnos(1, 3);
   EXPECT_EQ(0u, l.hil->Count());
}

TEST(ListingReentry, ChangesDuringSortRestartTheBuild)
{
   {
      Listing l(ByDate({30, 10, 20}));
      l.hil->SetSortOrder(Sorted(MSO_DATE));
      // The folder sorts the three messages it had when asked, while the listing now has four.
      // That answer no longer fits, so a second sort is expected.
      l.folder.duringSort = [&l] { l.folder.Add(ByDate({15})[0]); };
      EXPECT_EQ(Msgnos({2, 4, 3, 1}), l.Order());
      EXPECT_EQ(2u, l.folder.sorts.size());
      l.CheckInverse();
   }
   {
      Listing l(ByDate({30, 10, 20, 5}));
      l.hil->SetSortOrder(Sorted(MSO_DATE));
      // The opposite case: the answer covers four messages, but only three are left, with the
      // dates 10, 20 and 5.
      l.folder.duringSort = [&l] { l.folder.Remove(1); };
      EXPECT_EQ(Msgnos({3, 1, 2}), l.Order());
      EXPECT_EQ(2u, l.folder.sorts.size());
      l.CheckInverse();
   }
}

// ----------------------------------------------------------------------------
// fetching
// ----------------------------------------------------------------------------

TEST(ListingFetch, StatusTextsWhileRetrieving)
{
   Listing l(ByDate({1, 2, 3, 4, 5}));
   l.folder.frame = TestFrame();

   {
      LogCapture log;
      l.hil->CacheMsgnos(2, 4);
      ASSERT_EQ(2u, log.Records().size());
      EXPECT_EQ(wxLOG_Status, log.Records()[0].level);
      EXPECT_EQ("Retrieving 3 headers...", log.Records()[0].text);
      EXPECT_EQ("Retrieving 3 headers... done.", log.Records()[1].text);
      EXPECT_EQ(std::vector<wxString>({"2:4"}), l.folder.fetches);
   }
   {
      // everything there: the folder is not asked, nothing is shown
      LogCapture log;
      l.hil->CacheMsgnos(2, 4);
      EXPECT_TRUE(log.Records().empty());
      EXPECT_EQ(1u, l.folder.fetches.size());
   }
   {
      // only the missing ones are counted, the whole range is asked for
      LogCapture log;
      l.hil->CacheMsgnos(1, 5);
      // Messages 2 to 4 are there already, so just 1 and 5 are missing.
      EXPECT_TRUE(log.ContainsAt(wxLOG_Status, "Retrieving 2 headers..."));
      EXPECT_EQ("1:5", l.folder.fetches.back());
   }
   {
      // without a frame nothing is shown
      Listing quiet(ByDate({1, 2}));
      LogCapture log;
      quiet.hil->CacheMsgnos(1, 2);
      EXPECT_TRUE(log.Records().empty());
      EXPECT_EQ(1u, quiet.folder.fetches.size());
   }
}

TEST(ListingFetch, EntriesAFetchLeftEmptyAreAskedForAgain)
{
   // a fetch cancelled or cut short fills nothing
   Listing l(ByDate({1, 2, 3, 4}));
   l.folder.failFetch = true;
   EXPECT_FALSE(l.hil->CacheMsgnos(1, 4));
   for ( MsgnoType pos = 0; pos < 4; pos++ )
      EXPECT_FALSE(l.hil->IsInCache(pos)) << pos;

   // the next look asks the folder again, and gets them
   l.folder.failFetch = false;
   EXPECT_TRUE(l.hil->CacheMsgnos(1, 4));
   // The same range goes out twice, which shows that the first attempt left nothing behind that
   // would shorten the second.
   EXPECT_EQ(std::vector<wxString>({"1:4", "1:4"}), l.folder.fetches);
   const HeaderInfo *hi = l.hil->GetItemByIndex(2);
   ASSERT_TRUE(hi);
   EXPECT_TRUE(hi->IsValid());
   EXPECT_EQ("m3", hi->GetSubject());
   EXPECT_EQ(2u, l.folder.fetches.size());
}

TEST(ListingFetch, CachePositionsTranslatesToMsgnos)
{
   Listing l(ByDate({50, 10, 40, 20, 30}));
   l.hil->SetSortOrder(Sorted(MSO_DATE));

   Sequence positions;
   // Positions 0 to 2 hold the dates 10, 20 and 30, which are scattered over the folder, so the
   // request names single messages.
   positions.AddRange(0, 2);           // msgnos 2, 4, 5
   l.hil->CachePositions(positions);
   EXPECT_EQ(std::vector<wxString>({"2,4,5"}), l.folder.fetches);

   Listing natural(ByDate({1, 2, 3}));
   Sequence first;
   first.AddRange(0, 1);
   natural.hil->CachePositions(first);
   EXPECT_EQ(std::vector<wxString>({"1,2"}), natural.folder.fetches);
}

TEST(ListingFetch, FailedFetchLeavesInvalidEntries)
{
   Listing l(ByDate({1, 2, 3}));
   l.folder.failFetch = true;

   const HeaderInfo *hi = l.hil->GetItemByIndex(1);
   // A failed fetch still gives the caller an entry, with an illegal UID and date -1. Callers that
   // need real data must check IsValid() or use ReallyGet().
   ASSERT_TRUE(hi);
   EXPECT_FALSE(hi->IsValid());
   EXPECT_EQ(UID_ILLEGAL, hi->GetUId());
   EXPECT_EQ(-1, hi->GetDate());
   EXPECT_FALSE(hi->HasEncoding());

   // The entry is in the cache although it is invalid, so being cached doesn't mean being filled.
   // ReallyGet() looks at validity and fetches again.
   EXPECT_TRUE(l.hil->IsInCache(1));
   EXPECT_FALSE(l.hil->IsInCache(0));
   EXPECT_FALSE(l.hil->ReallyGet(1));
   EXPECT_EQ(2u, l.folder.fetches.size());        // asked again

   l.folder.failFetch = false;
   EXPECT_TRUE(l.hil->ReallyGet(1));
   EXPECT_EQ(3u, l.folder.fetches.size());
   EXPECT_TRUE(l.hil->ReallyGet(1));               // valid: not asked again
   EXPECT_EQ(3u, l.folder.fetches.size());

   // also in natural order reversed, where no tables are built
   l.hil->SetSortOrder(Sorted(MSO_NONE_REV));
   // Position 0 is message 3 in the reversed order, which has not been fetched so far.
   EXPECT_TRUE(l.hil->ReallyGet(0));
   EXPECT_EQ("m3", l.hil->GetItem(0)->GetSubject());
   EXPECT_TRUE(TakeAsserts().empty());
}

TEST(ListingFetch, InvalidArgumentsAssert)
{
   Listing l(ByDate({1, 2}));
   // Drops what earlier tests may have left, as the complete list is compared below.
   ClearAsserts();

   EXPECT_EQ(nullptr, l.hil->GetItemByIndex(2));
   EXPECT_EQ(NO_POS, l.hil->GetIdxFromPos(2));
   EXPECT_EQ(NO_POS, l.hil->GetPosFromIdx(2));
   // An index out of range is reported and otherwise ignored, so the count stays at 2.
   l.hil->OnRemove(2);
   EXPECT_EQ(2u, l.hil->Count());
   EXPECT_FALSE(l.hil->IsInCache(5));
   EXPECT_EQ(nullptr, l.hil->GetEntryUId(4242));
   EXPECT_EQ(nullptr, HeaderInfoList::Create((HeaderInfoListFolder *)nullptr));

   std::vector<std::string> msgs;
   for ( const auto& a : TakeAsserts() )
      msgs.push_back(a.msg);
   // The messages come in the order of the calls. The second one about GetItemByIndex comes from
   // GetEntryUId(), which passes on the invalid index it got for the unknown UID.
   EXPECT_EQ(std::vector<std::string>({
                "invalid index in HeaderInfoList::GetItemByIndex",
                "invalid position in GetIdxFromPos",
                "invalid index in GetPosFromIdx",
                "invalid index in HeaderInfoList::OnRemove",
                "HeaderInfoListImpl::IsInCache(): invalid position",
                "invalid index in HeaderInfoList::GetItemByIndex",
                "NULL mailfolder in HeaderInfoList::Create" }), msgs);
}

TEST(ListingFetch, UidsAndModificationCounter)
{
   Listing l(ByDate({7, 8}));
   EXPECT_EQ(1u, l.hil->GetIdxFromUId(1008));
   EXPECT_EQ(NO_POS, l.hil->GetIdxFromUId(1));
   EXPECT_EQ("m8", l.hil->GetEntryUId(1008)->GetSubject());

   const HeaderInfoList::LastMod mod = l.hil->GetLastMod();
   EXPECT_FALSE(l.hil->HasChanged(mod));
   // Reading a cached entry must not count as a modification; a removal does, because it shifts
   // the indices after it.
   l.hil->GetItemByIndex(1);                        // already there
   EXPECT_FALSE(l.hil->HasChanged(mod));
   l.folder.Remove(1);
   EXPECT_TRUE(l.hil->HasChanged(mod));
   EXPECT_EQ("m8", l.hil->GetItemByIndex(0)->GetSubject());

   l.hil->OnClose();
   EXPECT_EQ(0u, l.hil->Count());
   EXPECT_TRUE(l.hil->HasChanged(mod));
}

// ----------------------------------------------------------------------------
// flags
// ----------------------------------------------------------------------------

TEST(ListingFlags, FindHeaderByFlag)
{
   std::vector<FakeMsg> msgs = ByDate({50, 40, 30, 20, 10});
   const int SEEN = MailFolder::MSG_STAT_SEEN, DELETED = MailFolder::MSG_STAT_DELETED;
   msgs[0].status = 0;
   msgs[1].status = DELETED;           // unseen but deleted: never found
   msgs[3].status = 0;
   msgs[2].status = msgs[4].status = SEEN;

   Listing l(msgs);
   // The flag to look for is "seen"; passing false with it asks for the messages that lack it.
   const auto UNSEEN = MailFolder::MSG_STAT_SEEN;
   // The search starts after the given position, so -1 includes position 0. From 0 the next hit is
   // 3, and after 3 there is none unless the search wraps.
   EXPECT_EQ(0u, l.hil->FindHeaderByFlag(UNSEEN, false, -1));
   EXPECT_EQ(3u, l.hil->FindHeaderByFlag(UNSEEN, false, 0));
   EXPECT_EQ(NO_POS, l.hil->FindHeaderByFlag(UNSEEN, false, 3));
   EXPECT_EQ(0u, l.hil->FindHeaderByFlagWrap(UNSEEN, false, 4));
   EXPECT_EQ(2u, l.hil->FindHeaderByFlag(UNSEEN, true, 0));

   // by position: latest last, so msgno 4 comes first now
   l.hil->SetSortOrder(Sorted(MSO_DATE));
   // By date the messages stand as 5, 4, 3, 2, 1: the unseen ones, 4 and 1, are now at positions 1
   // and 4.
   EXPECT_EQ(1u, l.hil->FindHeaderByFlag(UNSEEN, false, -1));
   EXPECT_EQ(4u, l.hil->FindHeaderByFlag(UNSEEN, false, 1));
   EXPECT_EQ(1u, l.hil->FindHeaderByFlagWrap(UNSEEN, false, 4));

   // The caller owns the array. Despite its type it holds message numbers here, and the deleted
   // message 2 is left out.
   std::unique_ptr<UIdArray> all(l.hil->GetAllHeadersByFlag(UNSEEN, false));
   ASSERT_TRUE(all);
   EXPECT_EQ(UIdArray({1, 4}), *all);
}

// The first unread line from the first unseen message the server named: a
// reply to an earlier thread shows before that message, a deleted one doesn't
// count, and too many lines to look at leave it to the search.
TEST(ListingFlags, FirstUnreadFromTheServersFirstUnseen)
{
   const int SEEN = MailFolder::MSG_STAT_SEEN, DELETED = MailFolder::MSG_STAT_DELETED;
   const struct
   {
      const char *what;
      // The first unseen message as the folder names it. If it is still unread, only the lines
      // shown before it can hold an earlier hit; 0 or a number beyond the folder can't be used.
      MsgnoType bound;
      std::vector<int> status;         // of msgnos 1..6
      MsgnoType expected;              // position
      // How often the folder was asked to search: 0 where the named message was enough, 1 where
      // the listing had to fall back.
      int searches;
   } cases[] = {
      // shown as 1 5 2 3 6 4
      { "a reply in an earlier thread", 2, { SEEN, 0, SEEN, SEEN, 0, SEEN }, 1, 0 },
      { "the named one itself", 2, { SEEN, 0, SEEN, SEEN, SEEN, SEEN }, 2, 0 },
      { "the named one deleted", 2, { SEEN, DELETED, SEEN, SEEN, SEEN, 0 }, 4, 1 },
      { "the named one read since", 2, { SEEN, SEEN, SEEN, SEEN, SEEN, 0 }, 4, 1 },
      { "none named", 0, { SEEN, 0, SEEN, SEEN, 0, SEEN }, 1, 1 },
      { "a number beyond the folder", 9, { SEEN, 0, SEEN, SEEN, 0, SEEN }, 1, 1 },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      std::vector<FakeMsg> msgs = ByDate({1, 2, 3, 4, 5, 6});
      for ( size_t n = 0; n < msgs.size(); n++ )
         msgs[n].status = c.status[n];
      Listing l(msgs);
      l.folder.tree = { {1, {{5, {}}}}, {2, {}}, {3, {{6, {}}}}, {4, {}} };
      l.folder.firstUnseenBound = c.bound;
      l.hil->SetThreadParameters(Threaded());
      // The expected positions rest on this order, so the case stops here if the threads come out
      // differently.
      ASSERT_EQ(std::vector<MsgnoType>({1, 5, 2, 3, 6, 4}), l.Order());

      EXPECT_EQ(c.expected, l.hil->FindHeaderByFlagWrap(MailFolder::MSG_STAT_SEEN, false, -1));
      EXPECT_EQ(c.searches, l.folder.searches);
   }

   // newest first: before the first unseen come all the messages after it
   std::vector<FakeMsg> msgs;
   for ( int64_t d = 1; d <= 200; d++ )
      msgs.push_back(ByDate({d})[0]);
   // Message 190 is the only unread one. Newest first it stands at position 200 - 190 = 10.
   msgs[189].status = 0;
   // For 190 there are 10 lines before the named message, few enough to look at. Message 1 is at
   // the very end, with 199 lines before it, so the search is used.
   for ( MsgnoType bound : { 190u, 1u } )
   {
      SCOPED_TRACE(bound);
      Listing l(msgs);
      l.folder.firstUnseenBound = bound;
      l.hil->SetSortOrder(Sorted(MSO_DATE_REV));
      EXPECT_EQ(10u, l.hil->FindHeaderByFlag(MailFolder::MSG_STAT_SEEN, false, -1));
      EXPECT_EQ(bound == 1 ? 1 : 0, l.folder.searches);
   }
}

// ----------------------------------------------------------------------------
// the From column
// ----------------------------------------------------------------------------

TEST(HeaderInfo, GetFromOrTo)
{
   wxArrayString own;
   own.Add("other@example.org");
   own.Add("me@example.org");

   const struct
   {
      const char *from, *to, *newsgroups;
      // Whether a message from one of the own addresses shows its recipient instead. If it has no
      // To text the newsgroups are shown, and if it has neither the result is still To, with an
      // empty text.
      bool replace;
      HeaderInfo::GetFromOrToResult result;
      const char *shown;
   } cases[] =
   {
      { "Me <me@example.org>", "you@example.org", "", false, HeaderInfo::From, "Me <me@example.org>" },
      { "Me <me@example.org>", "you@example.org", "", true, HeaderInfo::To, "you@example.org" },
      { "me@example.org", "", "comp.test", true, HeaderInfo::Newsgroup, "comp.test" },
      { "me@example.org", "", "", true, HeaderInfo::To, "" },
      { "you@example.org", "me@example.org", "", true, HeaderInfo::From, "you@example.org" },
   };

   for ( const auto& c : cases )
   {
      HeaderInfo hi;
      hi.SetFrom(c.from);
      hi.SetTo(c.to);
      hi.SetNewsgroups(c.newsgroups);
      wxString shown;
      EXPECT_EQ(c.result, HeaderInfo::GetFromOrTo(&hi, c.replace, own, &shown)) << c.from;
      EXPECT_EQ(c.shown, shown) << c.from;
   }

   ClearAsserts();
   wxString out;
   // A null header gives Invalid and one assertion instead of a crash.
   EXPECT_EQ(HeaderInfo::Invalid, HeaderInfo::GetFromOrTo(nullptr, true, own, &out));
   const auto asserts = TakeAsserts();
   ASSERT_EQ(1u, asserts.size());
   EXPECT_EQ("invalid parameter in HeaderInfo::GetFromOrTo", asserts[0].msg);
}

// ----------------------------------------------------------------------------
// the progress window
// ----------------------------------------------------------------------------

std::vector<wxString> gs_progressLabels;

// The labels go to a global list because the window is already destroyed when the test looks at
// them; the destructor adds "closed" to show that this happened.
class RecordingProgress : public ZListingProgress
{
public:
   explicit RecordingProgress(const wxString& label) { gs_progressLabels.push_back(label); }
   ~RecordingProgress() override { gs_progressLabels.push_back("closed"); }
   void SetLabel(const wxString& label) override { gs_progressLabels.push_back(label); }
};

TEST(ListingProgress, ShownForSortAndThreadInTheFrame)
{
   gs_progressLabels.clear();
   // The factory is global, so the previous one is kept and put back at the end; otherwise later
   // tests would get recording windows too.
   ZListingProgressFactory old = ZListingProgress_SetFactory(
      [](wxFrame *, const wxString& label) -> ZListingProgress *
      { return new RecordingProgress(label); });

   Listing l(ByDate({2, 1, 3}));
   l.folder.tree = { {1, {}}, {2, {}}, {3, {}} };
   l.hil->SetSortOrder(Sorted(MSO_DATE));
   l.hil->SetThreadParameters(Threaded());

   // no frame: no window
   l.Order();
   EXPECT_TRUE(gs_progressLabels.empty());

   l.folder.frame = TestFrame();
   // Both settings change, as the tables built above would otherwise be reused and no window would
   // be needed.
   l.hil->SetSortOrder(Sorted(MSO_SIZE));
   l.hil->SetThreadParameters(Threaded(true));
   l.Order();
   // A single window serves both steps: it opens with the sorting text, gets a new label for the
   // threading and is closed once.
   EXPECT_EQ(std::vector<wxString>({ "Sorting 3 messages...", "Threading 3 messages...",
                                     "closed" }), gs_progressLabels);

   ZListingProgress_SetFactory(old);
}

} // anonymous namespace
