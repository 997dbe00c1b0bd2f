// The client side threader: trees of small fixtures, the subject rule, random
// folders in which no message may be lost, and input that is large or loops.
#include "ThreadTestUtil.h"
#include "TestSupport.h"

#include "ThreadParams.h"

#include <gtest/gtest.h>

#include <random>

// last: c-client's macros clash with everything else
#include <c-client/c-client.h>

using namespace zmtest;

namespace
{

// Sets the switches the threader tests vary; what else ThreadParams holds keeps its default.
// useThreading is on throughout, so a test without threading can't use this helper unchanged.
ThreadParams Params(bool breakThreads, bool gather, bool indentIfDummy = false)
{
   ThreadParams p;
   p.useThreading = true;
   p.breakThreads = breakThreads;
   p.gatherSubjects = gather;
   p.indentIfDummy = indentIfDummy;
   return p;
}

std::string Thread(const std::vector<ThreadMsg>& msgs, const ThreadParams& params)
{
   // The thread data owns the tree, so it is held in a variable until TreeText has made the
   // string.
   auto data = ThreadLocally(msgs, params);
   return TreeText(data->m_tree);
}

// ----------------------------------------------------------------------------
// trees
// ----------------------------------------------------------------------------

struct TreeCase
{
   const char *name;
   std::vector<ThreadMsg> msgs;     // { id, references, subject, in-reply-to }
   bool breakThreads, gather;
   // The expected tree as TreeText writes it: a number is the place in msgs, counted from 1,
   // brackets hold the replies, a blank separates siblings and "*" is a dummy without a message.
   // "1(3) 2" has message 3 under message 1, and message 2 as a second root.
   const char *tree;
};

TEST(JWZThread, FixtureTrees)
{
   // Where references loop, the expected tree also fixes which link gives way: with two or three
   // messages it is that of the first, so "a loop of three" gives 1(2(3)). When both switches are
   // on, cutting comes before gathering: in the last case message 2 leaves message 1 because y
   // differs from x, then goes under message 3, which has the same subject without a reply prefix.
   const TreeCase cases[] = {
      { "chain by references",
        { { "<a@x>", "", "t" }, { "<b@x>", "<a@x>", "Re: t" },
          { "<c@x>", "<a@x> <b@x>", "Re: t" } },
        false, false, "1(2(3))" },
      { "chain by in-reply-to alone",
        { { "<a@x>", "", "t" }, { "<b@x>", "", "Re: t", "<a@x>" },
          { "<c@x>", "", "Re: t", "<b@x>" } },
        false, false, "1(2(3))" },
      { "the last id of references and in-reply-to is the parent",
        { { "<a@x>", "", "t" }, { "<b@x>", "", "t" },
          { "<c@x>", "<b@x>", "Re: t", "<a@x>" } },
        false, false, "1(3) 2" },
      { "an id repeated in the references stands at its last place",
        { { "<a@x>", "", "t" }, { "<b@x>", "<a@x>", "Re: t" },
          { "<c@x>", "<b@x> <a@x> <b@x>", "Re: t" } },
        false, false, "1(2(3))" },
      { "a duplicate id: replies join the later message",
        { { "<d@x>", "", "t" }, { "<d@x>", "", "t" }, { "<e@x>", "<d@x>", "Re: t" } },
        false, false, "1 2(3)" },
      { "an id without @ has no replies but keeps its parent",
        { { "<a@x>", "", "t" }, { "no-at-sign", "<a@x>", "Re: t" },
          { "<c@x>", "<no-at-sign>", "Re: t" } },
        false, false, "1(2) 3" },
      { "messages without ids never join",
        { { "", "", "t" }, { "", "", "t" }, { "", "<>", "t" } },
        false, false, "1 2 3" },
      { "a missing parent: shown under the grandparent",
        { { "<a@x>", "", "t" }, { "<c@x>", "<a@x> <b@x>", "Re: t" } },
        false, false, "1(2)" },
      { "two replies to a missing message: a dummy root",
        { { "<r1@x>", "<m@x>", "Re: t" }, { "<r2@x>", "<m@x>", "Re: t" },
          { "<z@x>", "", "z" } },
        false, false, "*(1 2) 3" },
      { "the dummy root is placed by its first child",
        { { "<z@x>", "", "z" }, { "<r1@x>", "<m@x>", "Re: t" },
          { "<r2@x>", "<m@x>", "Re: t" } },
        false, false, "1 *(2 3)" },
      { "one reply to a missing message: no dummy",
        { { "<r1@x>", "<m@x>", "Re: t" } },
        false, false, "1" },
      { "mutual references make no loop",
        { { "<a@x>", "<b@x>", "t" }, { "<b@x>", "<a@x>", "t" } },
        false, false, "1(2)" },
      { "a message referring to itself has no parent",
        { { "<a@x>", "<a@x>", "t" }, { "<b@x>", "<b@x> <a@x> <b@x>", "t" } },
        false, false, "1 2" },
      { "itself as last reference, its reply still found",
        { { "<a@x>", "<p@x> <a@x>", "t" }, { "<b@x>", "<a@x>", "t" } },
        false, false, "1(2)" },
      { "a loop of three",
        { { "<a@x>", "<c@x>", "t" }, { "<b@x>", "<a@x>", "t" }, { "<c@x>", "<b@x>", "t" } },
        false, false, "1(2(3))" },

      { "break off: a changed subject stays",
        { { "<a@x>", "", "topic" }, { "<b@x>", "<a@x>", "Re: topic" },
          { "<c@x>", "<a@x>", "other" } },
        false, false, "1(2 3)" },
      { "break on: a changed subject is a thread of its own",
        { { "<a@x>", "", "topic" }, { "<b@x>", "<a@x>", "Re: topic" },
          { "<c@x>", "<a@x>", "other" } },
        true, false, "1(2) 3" },
      { "break on: the replies of the cut message go with it",
        { { "<a@x>", "", "t" }, { "<b@x>", "<a@x>", "new" },
          { "<c@x>", "<a@x> <b@x>", "Re: new" } },
        true, false, "1 2(3)" },
      { "break on: a dummy left with one child goes",
        { { "<r1@x>", "<m@x>", "x" }, { "<r2@x>", "<m@x>", "y" } },
        true, false, "1 2" },
      { "break on: a dummy keeps the children of its subject",
        { { "<r1@x>", "<m@x>", "x" }, { "<r2@x>", "<m@x>", "Re: x" },
          { "<r3@x>", "<m@x>", "y" } },
        true, false, "*(1 2) 3" },
      { "break on: the list tag and reply prefixes don't count",
        { { "<a@x>", "", "[l] t" }, { "<b@x>", "<a@x>", "Re: [l] t" },
          { "<c@x>", "<a@x> <b@x>", "[l] Re: t" } },
        true, false, "1(2(3))" },

      { "gather off: equal subjects stay apart",
        { { "<a@x>", "", "Re: [list] x" }, { "<b@x>", "", "[list] x" } },
        false, false, "1 2" },
      { "gather on: the one without reply prefix becomes the parent",
        { { "<a@x>", "", "Re: [list] x" }, { "<b@x>", "", "[list] x" } },
        false, true, "2(1)" },
      { "gather on: two originals under a dummy",
        { { "<a@x>", "", "x" }, { "<b@x>", "", "x" } },
        false, true, "*(1 2)" },
      { "gather on: three originals under one dummy",
        { { "<a@x>", "", "x" }, { "<b@x>", "", "x" }, { "<c@x>", "", "[l] x" } },
        false, true, "*(1 2 3)" },
      { "gather on: a thread joins the dummy root of its subject",
        { { "<r1@x>", "<m@x>", "Re: x" }, { "<r2@x>", "<m@x>", "Re: x" },
          { "<c@x>", "", "x" } },
        false, true, "*(1 2 3)" },
      { "gather on: two dummy roots become one",
        { { "<r1@x>", "<m@x>", "Re: x" }, { "<r2@x>", "<m@x>", "Re: x" },
          { "<r3@x>", "<n@x>", "Re: x" }, { "<r4@x>", "<n@x>", "Re: x" } },
        false, true, "*(1 2 3 4)" },
      { "gather on: a reply joins the original at any level",
        { { "<a@x>", "", "a" }, { "<b@x>", "<a@x>", "x" }, { "<c@x>", "", "Re: x" } },
        false, true, "1(2(3))" },
      { "gather on: an original joins as sibling of an inner original",
        { { "<a@x>", "", "a" }, { "<b@x>", "<a@x>", "x" }, { "<c@x>", "", "x" } },
        false, true, "1(2 3)" },
      { "gather on: Re:x without blank is no reply prefix",
        { { "<a@x>", "", "x" }, { "<b@x>", "", "Re:x" } },
        false, true, "1 2" },
      { "gather on: empty subjects never join",
        { { "<a@x>", "", "" }, { "<b@x>", "", "" }, { "<c@x>", "", "Re: " },
          { "<d@x>", "", "Re: " } },
        false, true, "1 2 3 4" },
      { "gather on: a thread is not joined to itself",
        { { "<a@x>", "", "Re: x" }, { "<b@x>", "<a@x>", "x" } },
        false, true, "1(2)" },
      { "break and gather: the cut reply finds its original",
        { { "<a@x>", "", "x" }, { "<b@x>", "<a@x>", "Re: y" }, { "<c@x>", "", "y" } },
        true, true, "1 3(2)" },
   };

   for ( const TreeCase& c : cases )
   {
      EXPECT_EQ(Thread(c.msgs, Params(c.breakThreads, c.gather)), c.tree) << c.name;
      // Asked after each case, so that an assert raised in the threader is reported with the name
      // of the case that caused it.
      EXPECT_TRUE(TakeAsserts().empty()) << c.name;
   }
}

TEST(JWZThread, EmptyListingLeavesNoTree)
{
   ThreadData data(0);
   // A tree is put in beforehand, so that the null at the end shows that the call removed the old
   // one; with a null to start with, a call that did nothing would pass too.
   data.m_tree = ThreadData::NewNode(1);
   ThreadFolder folder({});
   // The listing is made from the folder by address, so the folder is declared first and outlives
   // the reference released below.
   HeaderInfoList *hil = HeaderInfoList::Create(&folder);
   JWZThreadMessages(Params(true, true), hil, &data);
   hil->DecRef();
   EXPECT_EQ(data.m_tree, nullptr);
}

// The threader's tree lives in a block of the thread data, a server's tree in
// c-client's nodes: each goes with its own allocator, also when one replaces
// the other or a node of one hangs in the other (the sanitizer build sees any
// node freed wrongly or not at all).
TEST(JWZThread, TreesOfBothAllocatorsAreFreed)
{
   const std::vector<ThreadMsg> msgs = {
      { "<a@x>", "", "t" }, { "<b@x>", "<a@x>", "Re: t" }, { "<c@x>", "", "u" },
   };
   ThreadFolder folder(msgs);
   HeaderInfoList *hil = HeaderInfoList::Create(&folder);
   // The blocks below call the threader directly on one shared listing, so the headers of messages
   // 1 to 3 are asked for here, once for all of them.
   hil->CacheMsgnos(1, msgs.size());

   {
      // c-client's tree, then the threader's in its place
      ThreadData data(msgs.size());
      // This tree differs from the threaded one on purpose: were it left in place, the text below
      // would not be "1(2) 3".
      data.m_tree = ThreadData::NewNode(3, ThreadData::NewNode(1), ThreadData::NewNode(2));
      JWZThreadMessages(Params(false, false), hil, &data);
      EXPECT_EQ(TreeText(data.m_tree), "1(2) 3");
   }
   {
      // the threader's tree, then c-client's put in its place by hand
      ThreadData data(msgs.size());
      JWZThreadMessages(Params(false, false), hil, &data);
      // The last argument is the sibling, so 2 and 1 are two roots in the wrong order. The
      // assignment drops the only pointer this test has to the threader's tree, whose nodes must
      // still go with the thread data.
      data.m_tree = ThreadData::NewNode(2, nullptr, ThreadData::NewNode(1));
      data.OrderAndFlatten({ 0, 1, 2 }, false);
      // The ranks put root 1 before root 2, and message 3, which is in no node of this tree, still
      // gets its line at the end.
      EXPECT_EQ(data.m_msgnos, (std::vector<MsgnoType>{ 1, 2, 3 }));
   }
   {
      // a node of c-client's below one of the threader's
      ThreadData data(msgs.size());
      JWZThreadMessages(Params(false, false), hil, &data);
      // next leads to the first reply, so the new node goes below message 2. Message 3 is then in
      // the tree twice, once from each allocator, and KillTree has to tell the two nodes apart.
      data.m_tree->next->next = ThreadData::NewNode(3);
      EXPECT_EQ(TreeText(data.m_tree), "1(2(3)) 3");
      data.KillTree();
      EXPECT_EQ(data.m_tree, nullptr);
      // After KillTree the same object must be fit for another run, not only for destruction.
      JWZThreadMessages(Params(false, false), hil, &data);
      EXPECT_EQ(TreeText(data.m_tree), "1(2) 3");
   }
   // Released only here because the three blocks share it; each ThreadData has gone by then.
   hil->DecRef();
   EXPECT_TRUE(TakeAsserts().empty());
}

// The tree is what the listing draws: a dummy gives no line, and its children
// are indented only with indentIfDummy.
TEST(JWZThread, ListingTablesFromTheTree)
{
   const std::vector<ThreadMsg> msgs = {
      { "<r1@x>", "<m@x>", "Re: t" }, { "<r2@x>", "<m@x>", "Re: t" },
      { "<c@x>", "<r1@x>", "Re: t" },
   };
   for ( bool indent : { false, true } )
   {
      // Threaded anew for each setting, so the second pass does not start from tables the first
      // one filled.
      auto data = ThreadLocally(msgs, Params(false, false, indent));
      ASSERT_EQ(TreeText(data->m_tree), "*(1(3) 2)");
      data->OrderAndFlatten({ 0, 1, 2 }, indent);
      // This table is in display order: message 3 comes straight after message 1, which it
      // answers, and before message 2.
      EXPECT_EQ(data->m_msgnos, (std::vector<MsgnoType>{ 1, 3, 2 }));
      const MsgnoType base = indent ? 1 : 0;
      // This one goes by message number instead, so the last entry is message 3, one deeper than
      // message 1. In display order it would read base, base + 1, base. Mixing up the two indexes
      // shows only where, as here, the orders differ.
      EXPECT_EQ(data->m_indents, (std::vector<MsgnoType>{ base, base, base + 1 }));
   }
}

// ----------------------------------------------------------------------------
// subjects
// ----------------------------------------------------------------------------

TEST(JWZThread, SubjectSimplification)
{
   // Prefixes come off before and after a list tag, so "Re: [list] Re: x" ends as "x". A prefix
   // needs a blank behind its colon, and a count in brackets must be a number: "Re(2): x" loses
   // it, "Re(x): y" does not. Only one tag goes, and a tag that is not closed leaves nothing of
   // the subject.
   const struct
   {
      const char *subject, *simple;
      // True once a reply prefix was taken off, even if no text is left, as with "Re: ".
      bool reply;
   } cases[] = {
      { "x", "x", false },
      { "Re: x", "x", true },
      { "RE: re: x", "x", true },
      { "Re: Re: [list] x", "x", true },
      { "[list] Re: x", "x", true },
      { "Re: [list] Re: x", "x", true },
      { "[list] x", "x", false },
      { "Re(2): x", "x", true },
      { "Re[12]: x", "x", true },
      { "Re:  x", "x", true },
      { "  x", "x", false },
      { "Re:x", "Re:x", false },
      { "Re(x): y", "Re(x): y", false },
      { "Re[2] x", "Re[2] x", false },
      { "Ref: x", "Ref: x", false },
      { "Fwd: x", "Fwd: x", false },
      { "Re: Fwd: x", "Fwd: x", true },
      { "[a] [b] x", "[b] x", false },
      { "[list x", "", false },
      { "Re: ", "", true },
      { "", "", false },
      { "x Re: y", "x Re: y", false },
      { "Re: caf\xc3\xa9", "caf\xc3\xa9", true },
   };
   for ( const auto& c : cases )
   {
      // Starts as the opposite of the expected value, so a call that leaves the flag unset fails
      // in every row.
      bool reply = !c.reply;
      EXPECT_EQ(JWZSimplifySubject(wxString::FromUTF8(c.subject), &reply),
                wxString::FromUTF8(c.simple)) << c.subject;
      EXPECT_EQ(reply, c.reply) << c.subject;
   }
}

// ----------------------------------------------------------------------------
// no message lost
// ----------------------------------------------------------------------------

// Random folders: ids from a small pool (duplicates, missing parents, loops,
// self-references), some without id, subjects from a few with and without
// prefixes, under every combination of the switches.
TEST(JWZThread, EveryMessageOnceInRandomFolders)
{
   const char *subjects[] = { "a", "Re: a", "[l] a", "Re: [l] a", "b", "Re: b",
                              "Re:b", "", "Re: ", "[l] Re: c", "c" };
   // The seed is fixed, so a failing round comes up again when the test is rerun, and the round
   // number in the message is enough to find it.
   std::mt19937 rng(20240611);
   for ( int round = 0; round < 300; round++ )
   {
      // The first 250 rounds have 1 to 40 messages, which keeps a failing tree readable; the last
      // 50 go up to 400.
      const size_t count = 1 + rng() % (round < 250 ? 40 : 400);
      // The pool runs from a single id to five more than there are messages. A small one makes
      // duplicates and loops likely, a large one leaves references to ids that no message has.
      const size_t pool = 1 + rng() % (count + 5);
      auto someId = [&]() { return "<" + std::to_string(rng() % pool) + "@p>"; };

      std::vector<ThreadMsg> msgs(count);
      for ( ThreadMsg& m : msgs )
      {
         // One message in eight, on average, stays without an id.
         if ( rng() % 8 )
            m.id = someId();
         // None to four references, drawn independently, so a message can name itself or the same
         // id twice.
         const size_t refs = rng() % 5;
         for ( size_t r = 0; r < refs; r++ )
            m.references += someId() + " ";
         if ( rng() % 3 == 0 )
            m.inReplyTo = someId();
         m.subject = subjects[rng() % (sizeof(subjects) / sizeof(subjects[0]))];
      }

      const ThreadParams params = Params(rng() % 2, rng() % 2, rng() % 2);
      auto data = ThreadLocally(msgs, params);
      const TreeFacts f = WalkTree(data->m_tree, count);
      // ASSERT and not EXPECT: the first bad folder ends the test, instead of up to 300 trees
      // being printed.
      ASSERT_TRUE(EachOnce(f)) << "round " << round << ": " << TreeText(data->m_tree);
      ASSERT_EQ(f.badDummies, 0u) << "round " << round << ": " << TreeText(data->m_tree);
      ASSERT_TRUE(TakeAsserts().empty()) << "round " << round;
   }
}

// ----------------------------------------------------------------------------
// big and hostile input
// ----------------------------------------------------------------------------

std::string Id(size_t n) { return "<" + std::to_string(n) + "@chain.example>"; }

TEST(JWZThread, TenThousandReferencesInOneHeader)
{
   // the message named in the middle of the list is the one that is there
   std::string refs;
   // Every seventh separator, from the first on, is a folded line end, so the list must be read
   // across header lines.
   for ( size_t n = 0; n < 10000; n++ )
      refs += Id(n) + (n % 7 ? " " : "\r\n ");
   // Both ids are already in the list and now stand at its end. 5000 has no message and drops out,
   // which leaves 4321, message 1, as the parent: "1(2)".
   refs += Id(4321) + " " + Id(5000);

   const std::vector<ThreadMsg> msgs = {
      { Id(4321), "", "t" },
      { "<big@x>", refs, "Re: t" },
      { "<self@x>", refs + " <self@x>", "Re: t" },
   };
   // the one that names itself last has no parent; its subject brings it back
   EXPECT_EQ(TreeText(ThreadLocally(msgs, Params(false, false))->m_tree), "1(2) 3");
   EXPECT_EQ(TreeText(ThreadLocally(msgs, Params(true, true))->m_tree), "1(2 3)");
   EXPECT_TRUE(TakeAsserts().empty());
}

// One chain as long as the folder, in folder order and in reverse, referred to
// by in-reply-to or by references that name the last few ancestors.
TEST(JWZThread, HundredThousandMessageChain)
{
   // The depth of the tree equals the number of messages here, so code that goes one call deeper
   // for each reply could run out of stack.
   const size_t N = 100000;
   for ( int shape = 0; shape < 4; shape++ )
   {
      // The two low bits of shape choose order and kind of link, so 0 to 3 covers the four
      // combinations; shape 3 is reversed and linked by references.
      const bool reversed = shape & 1, byRefs = shape & 2;
      std::vector<ThreadMsg> msgs(N);
      for ( size_t k = 0; k < N; k++ )
      {
         // k is the place in the chain
         ThreadMsg& m = msgs[reversed ? N - 1 - k : k];
         // The id follows the place in the chain and not the message number: in reverse, k = 0 is
         // message 100000, and replies come before what they answer.
         m.id = Id(k);
         m.subject = k ? "Re: chain" : "chain";
         if ( k && byRefs )
         {
            // Names up to three ancestors, the nearest last: k = 10 gives 7, 8 and 9, k = 2 gives
            // 0 and 1. The test for k > 3 keeps the unsigned subtraction from wrapping round.
            for ( size_t a = k > 3 ? k - 3 : 0; a < k; a++ )
               m.references += Id(a) + " ";
         }
         else if ( k )
         {
            m.inReplyTo = Id(k - 1);
         }
      }

      // Both switches are on, yet neither may change anything: each subject simplifies to "chain",
      // so no reply is cut and there is no second root to gather.
      auto data = ThreadLocally(msgs, Params(true, true));
      const TreeFacts f = WalkTree(data->m_tree, N);
      EXPECT_TRUE(EachOnce(f)) << "shape " << shape;
      EXPECT_EQ(f.roots, 1u) << "shape " << shape;
      EXPECT_EQ(f.depth, N) << "shape " << shape;

      // the tables the listing draws come out whole too
      std::vector<MsgnoType> rank(N);
      for ( size_t n = 0; n < N; n++ )
         rank[n] = n;
      data->OrderAndFlatten(rank, false);
      // Message numbers count from 1 while the tables indexed by them start at 0, hence the root -
      // 1 below.
      const MsgnoType root = reversed ? N : 1;
      EXPECT_EQ(data->m_msgnos[0], root) << "shape " << shape;
      // Counts all messages below the root, not just its direct replies, of which there is one.
      EXPECT_EQ(data->m_children[root - 1], N - 1) << "shape " << shape;
      // Indexed by message number: the end of the chain is message 1 when reversed, else message
      // N, and it is indented once for each of its N - 1 ancestors.
      EXPECT_EQ(data->m_indents[reversed ? 0 : N - 1], N - 1) << "shape " << shape;
   }
   EXPECT_TRUE(TakeAsserts().empty());
}

// A chain in which every reply changes the subject: each one is cut off.
TEST(JWZThread, HundredThousandCutsAndJoins)
{
   const size_t N = 100000;
   std::vector<ThreadMsg> msgs(N);
   for ( size_t k = 0; k < N; k++ )
   {
      msgs[k].id = Id(k);
      // A message and the one it answers have different subjects all along, also where the count
      // starts over: 999 gives s999 and 1000 gives s0. So each of the N - 1 links is cut and N
      // roots remain.
      msgs[k].subject = "s" + std::to_string(k % 1000);
      if ( k )
         msgs[k].inReplyTo = Id(k - 1);
   }
   auto data = ThreadLocally(msgs, Params(true, false));
   TreeFacts f = WalkTree(data->m_tree, N);
   EXPECT_TRUE(EachOnce(f));
   EXPECT_EQ(f.roots, N);

   // and joined again by subject: 1000 subjects, each under one dummy
   data = ThreadLocally(msgs, Params(true, true));
   f = WalkTree(data->m_tree, N);
   EXPECT_TRUE(EachOnce(f));
   EXPECT_EQ(f.roots, 1000u);
   // Each subject has 100 messages and none has a reply prefix, so none of them can be the parent
   // of the others and a dummy has to be. That makes two levels, the dummy and its messages.
   EXPECT_EQ(f.dummies, 1000u);
   EXPECT_EQ(f.badDummies, 0u);
   EXPECT_EQ(f.depth, 2u);
   EXPECT_TRUE(TakeAsserts().empty());
}

TEST(JWZThread, HundredThousandRootsOfOneSubject)
{
   const size_t N = 100000;
   std::vector<ThreadMsg> msgs(N);
   for ( size_t k = 0; k < N; k++ )
   {
      msgs[k].id = Id(k);
      // Half are originals and half replies. The originals can't go under one another, so they
      // share a dummy, and the folder becomes a single thread.
      msgs[k].subject = k % 2 ? "Re: daily report" : "daily report";
   }
   auto data = ThreadLocally(msgs, Params(true, true));
   const TreeFacts f = WalkTree(data->m_tree, N);
   EXPECT_TRUE(EachOnce(f));
   EXPECT_EQ(f.roots, 1u);
   EXPECT_EQ(f.dummies, 1u);
   // A bound and not an exact depth: a reply may hang below an original, giving dummy, original
   // and reply, or directly below the dummy. What must not happen is a chain that grows with each
   // message joined.
   EXPECT_LE(f.depth, 3u);
   EXPECT_TRUE(TakeAsserts().empty());
}

} // anonymous namespace
