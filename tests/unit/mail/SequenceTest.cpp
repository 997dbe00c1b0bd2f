/*
 * Checks Sequence, which collects message numbers or UIDs and writes them as text such as "1:3,5".
 * The latest run of consecutive numbers stays pending so that it can still grow, and reading the
 * text or walking the elements closes it. Many tests are therefore about when a read happens
 * between additions. The table tests replay steps through Apply, then compare the count, the text
 * and the elements gathered by Walk, while the last test does the same with random steps.
 */
#include "mail/Sequence.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace
{

const UIdType MAXN = std::numeric_limits<UIdType>::max();

// One step of building a sequence: a single Add, or an AddRange when last is set,
// or reading the text in between (which closes the pending run).
struct Step
{
   enum { ADD, RANGE, READ } kind;
   UIdType first;
   UIdType last;
};

// Single additions store n as last too, though Apply uses last only for ranges.
Step A(UIdType n) { return { Step::ADD, n, n }; }
Step R(UIdType first, UIdType last) { return { Step::RANGE, first, last }; }
Step Read() { return { Step::READ, 0, 0 }; }

void Apply(Sequence& seq, const std::vector<Step>& steps)
{
   for ( const Step& s : steps )
   {
      switch ( s.kind )
      {
         case Step::ADD: seq.Add(s.first); break;
         case Step::RANGE: seq.AddRange(s.first, s.last); break;
         // The text is thrown away: the call is made only because it closes the pending run.
         case Step::READ: seq.GetString(); break;
      }
   }
}

std::vector<UIdType> Walk(const Sequence& seq)
{
   std::vector<UIdType> out;
   // GetFirst sets the cookie, and each GetNext needs both it and the previous element.
   size_t cookie;
   for ( UIdType n = seq.GetFirst(cookie); n != UID_ILLEGAL; n = seq.GetNext(n, cookie) )
   {
      out.push_back(n);
      if ( out.size() > 1000 )
         break;                  // a runaway walk fails below instead of hanging
   }
   return out;
}

struct SequenceCase
{
   const char *name;
   std::vector<Step> steps;
   const char *text;
   size_t count;
   std::vector<UIdType> elements;
};

} // anonymous namespace

// Runs of three or more become "first:last", while a pair stays two items. Only a number following
// directly on the pending run extends it: after a read has closed 1:3, adding 4 gives "1:3,4".
TEST(SequenceTest, TextCountAndWalk)
{
   const UIdType M = MAXN - 1;      // the largest element (MAXN is the end mark)
   // The two limit rows spell out 64-bit values. In the last one the text and the count include
   // all four numbers, but the walk returns only MAXN - 1, because the next element equals the end
   // mark. The 0 after MAXN must start a new item and not continue the run by wrapping round.
   const SequenceCase cases[] =
   {
      { "empty", { }, "", 0, { } },
      { "single", { A(5) }, "5", 1, { 5 } },
      { "run of three", { A(1), A(2), A(3) }, "1:3", 3, { 1, 2, 3 } },
      { "pair stays two items", { A(5), A(6) }, "5,6", 2, { 5, 6 } },
      { "order kept, nothing merged backwards", { A(5), A(3), A(4) }, "5,3,4", 3, { 5, 3, 4 } },
      { "duplicates kept", { A(4), A(4) }, "4,4", 2, { 4, 4 } },
      { "range", { R(1, 5) }, "1:5", 5, { 1, 2, 3, 4, 5 } },
      { "range of one", { R(7, 7) }, "7", 1, { 7 } },
      { "range of two", { R(7, 8) }, "7,8", 2, { 7, 8 } },
      { "range extends pending run", { A(1), A(2), R(3, 5) }, "1:5", 5, { 1, 2, 3, 4, 5 } },
      { "add extends range", { R(1, 3), A(4) }, "1:4", 4, { 1, 2, 3, 4 } },
      { "closed run is not extended", { A(1), A(2), A(3), Read(), A(4) }, "1:3,4", 4,
        { 1, 2, 3, 4 } },
      { "closed pair is not extended", { A(5), A(6), Read(), A(7) }, "5,6,7", 3, { 5, 6, 7 } },
      { "run then single", { A(1), A(2), A(3), A(5) }, "1:3,5", 4, { 1, 2, 3, 5 } },
      { "single then run", { A(9), R(2, 4) }, "9,2:4", 4, { 9, 2, 3, 4 } },
      { "two runs", { R(1, 3), R(10, 12) }, "1:3,10:12", 6, { 1, 2, 3, 10, 11, 12 } },
      { "zero", { A(0), A(1), A(2) }, "0:2", 3, { 0, 1, 2 } },
      { "near the limit", { R(M - 2, M) }, "18446744073709551612:18446744073709551614", 3,
        { M - 2, M - 1, M } },
      { "no wrap after the largest", { R(MAXN - 1, MAXN), A(0), A(1) },
        "18446744073709551614,18446744073709551615,0,1", 4, { MAXN - 1 } },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.name);
      Sequence seq;
      Apply(seq, c.steps);
      // The count is asked for before anything reads the text, so it has to include the run still
      // pending.
      EXPECT_EQ(seq.GetCount(), c.count);
      EXPECT_EQ(seq.GetString(), wxString(c.text));
      // the walk runs in text order, and reading twice changes nothing
      EXPECT_EQ(Walk(seq), c.elements);
      EXPECT_EQ(seq.GetString(), wxString(c.text));
   }
}

// Nothing calls GetString before the walk. Walk takes a const reference, so the pending run has to
// be written out by const methods.
TEST(SequenceTest, WalkFlushesPendingRun)
{
   Sequence seq;
   seq.Add(1);
   seq.Add(2);
   seq.Add(3);
   seq.Add(5);
   seq.Add(6);

   // the pending "6" is written out by the walk itself
   EXPECT_EQ(Walk(seq), (std::vector<UIdType>{ 1, 2, 3, 5, 6 }));
   EXPECT_EQ(seq.GetString(), "1:3,5,6");
}

TEST(SequenceTest, ReversedRangeIsRefused)
{
   zmtest::ClearAsserts();
   Sequence seq;
   seq.Add(1);
   // A range whose end lies before its start is reported once and changes nothing, so the pending
   // 1 must survive.
   seq.AddRange(5, 4);

   auto reports = zmtest::TakeAsserts();
   // This stops the test when there is no report, as reports[0] would then not exist.
   ASSERT_EQ(reports.size(), 1u);
   EXPECT_NE(reports[0].msg.find("invalid range in Sequence::AddRange"), std::string::npos);
   EXPECT_EQ(seq.GetCount(), 1u);
   EXPECT_EQ(seq.GetString(), "1");
}

TEST(SequenceTest, GetNextNeverReadsPastTheText)
{
   Sequence seq;
   seq.AddRange(1, 3);
   seq.Add(5);
   // Reading the text closes the pending 5, so its length of 5 stays fixed for the loop below,
   // which tries cookies 0 to 7.
   const wxString text = seq.GetString();      // "1:3,5"

   // every cookie position, with previous values inside, at and beyond the runs
   const UIdType prevs[] = { UID_ILLEGAL, 0, 1, 3, 5, 100, MAXN - 1 };
   for ( size_t pos = 0; pos <= text.length() + 2; pos++ )
   {
      for ( UIdType prev : prevs )
      {
         // GetNext changes the cookie, so each previous value starts from a new copy.
         size_t cookie = pos;
         UIdType n = seq.GetNext(prev, cookie);
         if ( pos >= text.length() )
         {
            EXPECT_EQ(n, UID_ILLEGAL) << pos;
         }
         EXPECT_LE(cookie, text.length() + 2) << pos;
      }
   }

   // Adding anything to the largest position would wrap to a small index and seem to be inside the
   // text again.
   size_t cookie = std::numeric_limits<size_t>::max();
   EXPECT_EQ(seq.GetNext(1, cookie), UID_ILLEGAL);

   Sequence empty;
   EXPECT_EQ(empty.GetFirst(cookie), UID_ILLEGAL);
   EXPECT_EQ(empty.GetNext(UID_ILLEGAL, cookie), UID_ILLEGAL);
}

// The bounds are the smallest and largest elements, not the first and last: 5,3,4 gives 3 and 5.
// An empty sequence gives 0 and 0.
TEST(SequenceTest, Bounds)
{
   struct
   {
      std::vector<Step> steps;
      UIdType lo, hi;
   } cases[] =
   {
      { { A(5), A(3), A(4) }, 3, 5 },
      { { }, 0, 0 },
      { { A(7) }, 7, 7 },
      { { R(10, 20), A(2) }, 2, 20 },
      { { R(MAXN - 3, MAXN - 1) }, MAXN - 3, MAXN - 1 },
   };

   for ( const auto& c : cases )
   {
      Sequence seq;
      Apply(seq, c.steps);
      // No row expects 99, so an output left unwritten shows up as a failure.
      UIdType lo = 99, hi = 99;
      seq.GetBounds(&lo, &hi);
      EXPECT_EQ(lo, c.lo) << seq.GetString();
      EXPECT_EQ(hi, c.hi) << seq.GetString();

      // either output may be left out
      UIdType only = 99;
      seq.GetBounds(nullptr, &only);
      EXPECT_EQ(only, c.hi);
      seq.GetBounds(&only, nullptr);
      EXPECT_EQ(only, c.lo);
   }
}

TEST(SequenceTest, TransformMapsEachElementInOrder)
{
   Sequence msgnos;
   msgnos.AddRange(1, 3);
   msgnos.Add(7);

   // message numbers to UIDs: 1..3 become consecutive, 7 falls behind them
   const UIdType uids[] = { 0, 101, 102, 103, 0, 0, 0, 50 };
   Sequence out;
   out.Add(999);                    // whatever out held is replaced
   msgnos.Transform(out, [&](UIdType n) { return uids[n]; });
   EXPECT_EQ(out.GetString(), "101:103,50");
   EXPECT_EQ(out.GetCount(), 4u);
   EXPECT_EQ(msgnos.GetString(), "1:3,7");

   // into itself
   msgnos.Transform(msgnos, [](UIdType n) { return n * 2; });
   EXPECT_EQ(msgnos.GetString(), "2,4,6,14");

   Sequence empty;
   // Transforming an empty sequence must still clear the four elements that out holds.
   empty.Transform(out, [](UIdType n) { return n; });
   EXPECT_EQ(out.GetString(), "");
   EXPECT_EQ(out.GetCount(), 0u);
}

TEST(SequenceTest, AddArrayClearAndCopy)
{
   Sequence seq;
   seq.AddArray(UIdArray{ 4, 5, 6, 9, 10 });
   EXPECT_EQ(seq.GetCount(), 5u);

   // a copy taken while the run 9..10 is pending carries it and grows on its own
   Sequence copy(seq);
   seq.Add(11);
   copy.Add(20);
   EXPECT_EQ(seq.GetString(), "4:6,9:11");
   EXPECT_EQ(copy.GetString(), "4:6,9,10,20");
   EXPECT_EQ(seq.GetCount(), 6u);
   EXPECT_EQ(copy.GetCount(), 6u);

   seq.Clear();
   EXPECT_EQ(seq.GetCount(), 0u);
   EXPECT_EQ(seq.GetString(), "");
   // The first number after Clear starts a new text, with no comma or run left from before.
   seq.Add(2);
   EXPECT_EQ(seq.GetString(), "2");
}

// Any mix of additions and reads walks back exactly the elements added.
TEST(SequenceTest, WalkReturnsWhatWasAdded)
{
   // The fixed seed gives the same steps on every run, so a failing round can be repeated.
   std::mt19937 rng(12345);
   for ( int round = 0; round < 300; round++ )
   {
      Sequence seq;
      std::vector<UIdType> expected;
      // n is the number the next consecutive step continues from. This start value is not itself
      // added.
      UIdType n = rng() % 5;
      const int steps = rng() % 12;
      for ( int i = 0; i < steps; i++ )
      {
         // The steps continue the run by one, jump to a number from 0 to 39 that may go back or
         // repeat, add a range of one to four numbers right after n, or read the text to close the
         // run at that point.
         switch ( rng() % 4 )
         {
            case 0: n += 1; seq.Add(n); expected.push_back(n); break;
            case 1: n = rng() % 40; seq.Add(n); expected.push_back(n); break;
            case 2:
            {
               UIdType last = n + 1 + rng() % 4;
               seq.AddRange(n + 1, last);
               for ( UIdType k = n + 1; k <= last; k++ )
                  expected.push_back(k);
               n = last;
               break;
            }
            default: seq.GetString(); break;
         }
      }

      ASSERT_EQ(Walk(seq), expected) << seq.GetString();
      ASSERT_EQ(seq.GetCount(), expected.size());
   }
}
