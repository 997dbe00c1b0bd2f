// Sort parameters, subject keys, status ranks and the local comparison.
#include "SortParams.h"
#include "ThreadParams.h"
#include "HeaderInfo.h"
#include "MailFolder.h"
#include "MemoryProfile.h"
#include "TestSupport.h"
#include "../options/MemoryCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

// One row of the table below: a raw subject and the text NormalizeSubject must return for it.
struct SubjectCase
{
   const char *subject;
   const char *key;
};

TEST(NormalizeSubject, Table)
{
   // A prefix is dropped only when it is complete: the reply word in either case, optionally a
   // number in a matching pair of brackets, then a colon. So "re(12): x" gives "x", but "Re(2]: x"
   // keeps everything because the brackets differ. Outer blanks go even when no prefix is found,
   // as " Re " shows.
   const SubjectCase cases[] =
   {
      { "  Re: x  ", "x" },
      { "RE[2]: x", "x" },
      { "re(12): x", "x" },
      { "Re:x", "x" },
      { "Re: Re: x", "Re: x" },      // one prefix only
      { "Re x", "Re x" },
      { "Reply", "Reply" },
      { "Re[2x]: x", "Re[2x]: x" },
      { "Re(2]: x", "Re(2]: x" },
      { "Re[2", "Re[2" },
      { "Re[2]]: x", "Re[2]]: x" },
      { "Re[[2]: x", "Re[[2]: x" },
      { "Re[:]: x", "Re[:]: x" },
      { "Re:", "" },
      { "Re", "Re" },
      { " Re ", "Re" },
      { "", "" },
      { "plain subject ", "plain subject" },
      { "Fwd: x", "Fwd: x" },
   };

   for ( const auto& c : cases )
      EXPECT_EQ(wxString(c.key), NormalizeSubject(c.subject)) << c.subject;
}

TEST(NormalizeSubject, TranslatedReplyWord)
{
   // The catalog has to be in place before the first NormalizeSubject call and stay alive through
   // the last, since the "AW" cases depend on its translation of "Re".
   zmtest::MemoryCatalog catalog(std::map<std::string, std::string>{{"Re", "AW"}});
   ASSERT_TRUE(catalog.IsOk());

   EXPECT_EQ("x", NormalizeSubject("AW: x"));
   EXPECT_EQ("x", NormalizeSubject("aw[3]: x"));
   EXPECT_EQ("x", NormalizeSubject("Re: x"));      // the English word still counts
   EXPECT_EQ("AW", NormalizeSubject("AW"));
   EXPECT_EQ("AWx: y", NormalizeSubject("AWx: y"));
}

// Builds a filled entry. The defaults are the same for every caller, so two entries differ only in
// the fields a test passes, and a nonzero comparison can be traced to those.
HeaderInfo Entry(int status, int64_t date = 0, const wxString& subject = wxString(),
                 unsigned long size = 0, const wxString& from = "a@example.org")
{
   HeaderInfo hi;
   // The UID is what makes the entry count as filled. Without it the comparison would treat the
   // entry like a missing one and ignore the other fields.
   hi.SetUId(1);
   hi.SetStatus(status);
   hi.SetDate(date);
   hi.SetSubject(subject);
   hi.SetSize(size);
   hi.SetFrom(from);
   return hi;
}

// The order may hold several criteria, four bits each, with the first one in the lowest bits.
SortParams Order(long order)
{
   SortParams p;
   p.sortOrder = order;
   return p;
}

TEST(StatusRank, Table)
{
   const int SEEN = MailFolder::MSG_STAT_SEEN, RECENT = MailFolder::MSG_STAT_RECENT,
             FLAGGED = MailFolder::MSG_STAT_FLAGGED, ANSWERED = MailFolder::MSG_STAT_ANSWERED;
   // The ranks add up from independent parts: unseen gives 3, recent 2, flagged 4 and answered -1.
   // The last row is unseen as well, so it yields 3 + 2 + 4 - 1 = 8.
   const struct { int status, rank; } cases[] =
   {
      { SEEN, 0 },
      { SEEN | RECENT, 2 },
      { 0, 3 },
      { RECENT, 5 },
      { SEEN | FLAGGED, 4 },
      { SEEN | ANSWERED, -1 },
      { RECENT | FLAGGED | ANSWERED, 8 },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(c.rank, GetStatusRank(c.status)) << c.status;
}

TEST(StatusRank, OrderUnderStatusCriterion)
{
   const int SEEN = MailFolder::MSG_STAT_SEEN, DELETED = MailFolder::MSG_STAT_DELETED,
             ANSWERED = MailFolder::MSG_STAT_ANSWERED, RECENT = MailFolder::MSG_STAT_RECENT;
   const SortParams status = Order(MSO_STATUS);

   // In each row the first status must sort before the second. Deletion outweighs the rank: by the
   // weights above, an unseen recent message would get 5 against 0 for a seen one, yet with the
   // deleted flag it still comes first.
   const struct { int first, second; } cases[] =
   {
      { DELETED, SEEN },                      // deleted first, whatever else
      { DELETED | RECENT, SEEN },
      { SEEN, 0 },                            // seen before unseen
      { SEEN | ANSWERED, SEEN },              // answered before unanswered
      { ANSWERED, 0 },
   };
   for ( const auto& c : cases )
   {
      const HeaderInfo a = Entry(c.first), b = Entry(c.second);
      EXPECT_LT(CompareHeaderInfos(&a, &b, status), 0) << c.first << " " << c.second;
      EXPECT_GT(CompareHeaderInfos(&b, &a, status), 0) << c.first << " " << c.second;
      EXPECT_GT(CompareHeaderInfos(&a, &b, Order(MSO_STATUS_REV)), 0);
   }
}

TEST(Compare, CriteriaAndInvalidEntries)
{
   const HeaderInfo early = Entry(0, 10, "Re: beta", 500, "Zed <z@example.org>"),
                    late = Entry(0, 20, "ALPHA", 100, "adam <a@example.org>");
   HeaderInfo unfilled;

   // Later criteria matter only when the earlier ones tie. Both entries have equal scores, so
   // MSO_SCORE alone gives 0, while MSO_SCORE | (MSO_SIZE << 4) falls through to the sizes, 500
   // against 100, and gives 1.
   const struct { long order; int rc; } cases[] =
   {
      { MSO_NONE, 0 },
      { MSO_DATE, -1 },
      { MSO_DATE_REV, 1 },
      { MSO_SUBJECT, 1 },                // "beta" after "alpha", case ignored
      { MSO_AUTHOR, 1 },                 // "Zed" after "adam", case ignored
      { MSO_SIZE, 1 },
      { MSO_SCORE, 0 },
      { MSO_SCORE | (MSO_SIZE << 4), 1 },
      { MSO_NONE | (MSO_DATE << 4), -1 },   // natural order passes on
      { 0xE, 0 },                           // not a criterion
   };
   for ( const auto& c : cases )
   {
      const int rc = CompareHeaderInfos(&early, &late, Order(c.order));
      // Only the sign of the result is compared, so CompareHeaderInfos may return any negative or
      // positive number.
      EXPECT_EQ(c.rc, (rc > 0) - (rc < 0)) << std::hex << c.order;
   }

   // unfilled and missing entries come first and are equal among themselves
   EXPECT_LT(CompareHeaderInfos(&unfilled, &early, Order(MSO_DATE)), 0);
   // Reversing a criterion does not move missing entries to the end: they stay first under
   // MSO_DATE_REV too.
   EXPECT_GT(CompareHeaderInfos(&early, nullptr, Order(MSO_DATE_REV)), 0);
   EXPECT_EQ(0, CompareHeaderInfos(&unfilled, nullptr, Order(MSO_DATE)));
   EXPECT_EQ(0, CompareHeaderInfos(nullptr, nullptr, Order(MSO_SUBJECT)));
}

TEST(Compare, AuthorShowsRecipientsOfOwnMessages)
{
   SortParams p = Order(MSO_AUTHOR);
   p.detectOwnAddresses = true;
   p.ownAddresses.Add("me@example.org");

   // The sender matches the own address, so the recipient set below takes its place as the sort
   // text while detection is on.
   HeaderInfo mine = Entry(0, 0, "", 0, "Me <me@example.org>");
   mine.SetTo("zack@example.org");
   const HeaderInfo other = Entry(0, 0, "", 0, "mike@example.org");

   // "zack" comes after "mike"; the sender "Me" would come before
   EXPECT_GT(CompareHeaderInfos(&mine, &other, p), 0);
   p.detectOwnAddresses = false;
   EXPECT_LT(CompareHeaderInfos(&mine, &other, p), 0);
}

// std::sort needs a strict weak order: check its four laws on random entries,
// invalid ones included, under random orders.
TEST(Compare, IsStrictWeakOrder)
{
   // The fixed seed makes each run draw the same entries and orders, so a failure can be
   // reproduced.
   std::mt19937 rng(12345);
   // texts beyond ASCII and the same first bytes with different ends, which
   // the sort must order as the comparison of the wide strings does
   const wxString subjects[] = { "x", "X", "Re: x", "re[2]: X", "y", "Re: Re: x", "", "Re:",
                                 wxString::FromUTF8("\xc3\xa9t\xc3\xa9"),
                                 wxString::FromUTF8("\xf0\x9f\x98\x80"),
                                 wxString::FromUTF8("\xe2\x82\xac"), "z",
                                 "a long common beginning 1", "a long common beginning",
                                 "a long common beginning 2" };
   const wxString froms[] = { "a@example.org", "A@example.org", "b@example.org",
                              "Me <me@x.org>", wxString::FromUTF8("\xc3\x9cnal <u@x.org>") };
   const int statuses[] = { 0, 1, 2, 3, 4, 8, 9, 0x40, 0x41, 0x4d };

   std::vector<HeaderInfo> pool(30);
   for ( auto& hi : pool )
   {
      // About one entry in five gets no UID and so stays invalid. Its other fields are still
      // filled in below, which checks that they have no influence on where it sorts.
      if ( rng() % 5 )
         hi.SetUId(rng() % 1000);
      hi.SetSubject(subjects[rng() % WXSIZEOF(subjects)]);
      hi.SetFrom(froms[rng() % WXSIZEOF(froms)]);
      hi.SetTo(rng() % 2 ? "to@example.org" : "");
      hi.SetStatus(statuses[rng() % WXSIZEOF(statuses)]);
      // Dates and sizes come from a handful of values so that many entries tie. Without ties the
      // later criteria and the laws about equivalent entries would hardly be exercised.
      hi.SetDate(rng() % 4);
      hi.SetSize(rng() % 3);
   }
   std::vector<const HeaderInfo *> items;
   // The list points into the pool, so the pool must not grow or shrink from here on. An entry's
   // position here plus one is its msgno in the sort result.
   for ( const auto& hi : pool )
      items.push_back(&hi);
   items.push_back(nullptr);

   for ( int round = 0; round < 40; round++ )
   {
      SortParams p;
      const int criteria = 1 + rng() % 5;
      for ( int n = 0; n < criteria; n++ )
         p.sortOrder |= (long)(rng() % 14) << (4 * n);
      p.detectOwnAddresses = rng() % 2;
      p.ownAddresses.Add("me@x.org");

      // the relation once, then its laws over every pair and triple
      const size_t n = items.size();
      // All pairs are compared once up front, because the triple loop below looks each result up
      // many times.
      std::vector<std::vector<int>> cmp(n, std::vector<int>(n));
      for ( size_t i = 0; i < n; i++ )
         for ( size_t j = 0; j < n; j++ )
            cmp[i][j] = CompareHeaderInfos(items[i], items[j], p);
      auto less = [&cmp](size_t i, size_t j) { return cmp[i][j] < 0; };
      auto equiv = [&less](size_t i, size_t j) { return !less(i, j) && !less(j, i); };

      for ( size_t a = 0; a < n; a++ )
      {
         ASSERT_FALSE(less(a, a)) << std::hex << p.sortOrder;
         for ( size_t b = 0; b < n; b++ )
         {
            // Swapping the arguments must flip the sign, so a tie in one direction must be a tie
            // in the other.
            ASSERT_EQ(cmp[a][b] < 0, cmp[b][a] > 0) << std::hex << p.sortOrder;
            for ( size_t c = 0; c < n; c++ )
            {
               if ( less(a, b) && less(b, c) )
               {
                  ASSERT_TRUE(less(a, c)) << std::hex << p.sortOrder;
               }
               // Being equivalent must carry over from a to c through b. A comparison that breaks
               // this can pass the other checks and still leave std::sort with an inconsistent
               // order.
               if ( equiv(a, b) && equiv(b, c) )
               {
                  ASSERT_TRUE(equiv(a, c)) << std::hex << p.sortOrder;
               }
            }
         }
      }

      // the local sort agrees with the comparison and breaks ties by msgno
      std::vector<MsgnoType> result(items.size());
      SortHeaderInfos(items, p, result.data());
      // A sorted copy must read 1, 2, 3 and so on, which proves that result is a permutation. This
      // has to come before the next loop, which uses result[n] - 1 as an index into items.
      std::vector<MsgnoType> each(result);
      std::sort(each.begin(), each.end());
      for ( size_t n = 0; n < each.size(); n++ )
         ASSERT_EQ(each[n], n + 1) << "not every msgno once";
      for ( size_t n = 0; n + 1 < result.size(); n++ )
      {
         const int rc = CompareHeaderInfos(items[result[n] - 1], items[result[n + 1] - 1], p);
         ASSERT_LE(rc, 0);
         // Tied entries must keep ascending msgnos, whatever the direction of the criteria.
         if ( rc == 0 )
         {
            ASSERT_LT(result[n], result[n + 1]);
         }
      }
   }
}

TEST(SortParams, Equality)
{
   SortParams a, b;
   EXPECT_TRUE(a == b);

   // the own addresses only count while they are used
   b.ownAddresses.Add("me@example.org");
   EXPECT_TRUE(a == b);
   a.detectOwnAddresses = b.detectOwnAddresses = true;
   EXPECT_FALSE(a == b);
   a.ownAddresses = b.ownAddresses;
   EXPECT_TRUE(a == b);

   b.sortOrder = MSO_DATE;
   EXPECT_TRUE(a != b);
}

TEST(SortParams, ReadFromProfile)
{
   // The profile is reference counted, so it is released with DecRef at the end and not deleted.
   zmtest::MemoryProfile *profile = new zmtest::MemoryProfile("/Profiles/Folder");

   SortParams p;
   p.ownAddresses.Add("kept");
   p.Read(profile);
   EXPECT_EQ(0, p.sortOrder);
   EXPECT_FALSE(p.detectOwnAddresses);
   EXPECT_EQ(1u, p.ownAddresses.size());   // untouched without ReplaceFrom

   profile->writeEntry("SortMessagesBy", 0x42L);
   profile->writeEntry("ReplaceFrom", 1L);
   profile->writeEntry("ReturnAddress", "me@example.org");
   p.Read(profile);
   EXPECT_EQ(0x42, p.sortOrder);
   EXPECT_TRUE(p.detectOwnAddresses);
   // The size of 1 shows that Read replaced the list: "kept" is gone and only the return address
   // remains.
   ASSERT_EQ(1u, p.ownAddresses.size());
   EXPECT_EQ("me@example.org", p.ownAddresses[0]);

   profile->writeEntry("ReplaceFromAdr", "a@x.org:b\\:c@x.org");
   p.Read(profile);
   ASSERT_EQ(2u, p.ownAddresses.size());
   EXPECT_EQ("b:c@x.org", p.ownAddresses[1]);

   profile->DecRef();
}

TEST(ThreadParams, EqualityIgnoresSettingsWhileOff)
{
   // The settings differ from here on, but they do not count until useThreading is on in both
   // objects.
   ThreadParams a, b;
   b.gatherSubjects = true;
   b.simplifyingRegex = "x";
   EXPECT_TRUE(a == b);

   a.useThreading = b.useThreading = true;
   EXPECT_FALSE(a == b);
   a.gatherSubjects = true;
   a.simplifyingRegex = "x";
   EXPECT_TRUE(a == b);
   a.replacementString = "\\2";
   EXPECT_FALSE(a == b);
}

TEST(ThreadParams, ReadFromProfile)
{
   zmtest::MemoryProfile *profile = new zmtest::MemoryProfile("/Profiles/Folder");

   // The profile is still empty, so this first Read shows the defaults.
   ThreadParams p;
   p.Read(profile);
   EXPECT_TRUE(p.useThreading);
   EXPECT_TRUE(p.useServer);
   EXPECT_FALSE(p.threadByRefOnly);
   EXPECT_TRUE(p.gatherSubjects);
   EXPECT_TRUE(p.breakThreads);
   EXPECT_FALSE(p.indentIfDummy);
   EXPECT_EQ("\\3", p.replacementString);
   // The third group is a bracketed tag with reply prefixes allowed on either side, and "\\3" puts
   // back just that tag. Applied to "Re: [list] x", the pair gives "[list] x".
   EXPECT_EQ("^ *(R[Ee](\\[[0-9]+\\])?: +)*(\\[[^][]+\\]+)?(R[Ee](\\[[0-9]+\\])?: +)*",
             p.simplifyingRegex);

   profile->writeEntry("IndentIfDummy", 1L);
   profile->writeEntry("ThreadMessages", 0L);
   p.Read(profile);
   EXPECT_TRUE(p.indentIfDummy);
   EXPECT_FALSE(p.useThreading);

   profile->DecRef();
}

// An order converts only if the server can reproduce all of it. MSO_NONE is skipped without
// leaving a gap, but one unsupported criterion, even in second place, makes the whole conversion
// fail.
TEST(ServerSort, Keys)
{
   using K = ServerSortKey;
   const struct
   {
      long order;
      // With own addresses detected, sorting by author uses recipients for own messages. A plain
      // From key cannot express that, so the same criterion is accepted with false and refused
      // with true.
      bool detectOwn;
      bool ok;
      std::vector<ServerSortKey> keys;
   } cases[] =
   {
      { MSO_DATE_REV, false, true, { {K::Date, true} } },
      { MSO_SUBJECT | (MSO_NONE << 4) | (MSO_SIZE << 8), false, true,
        { {K::Subject, false}, {K::Size, false} } },
      { MSO_NONE | (MSO_DATE << 4), false, true, { {K::Date, false} } },
      { MSO_AUTHOR_REV, false, true, { {K::From, true} } },
      { MSO_AUTHOR, true, false, { } },
      { MSO_DATE | (MSO_STATUS << 4), false, false, { } },
      { MSO_SCORE, false, false, { } },
   };

   for ( const auto& c : cases )
   {
      SortParams p = Order(c.order);
      p.detectOwnAddresses = c.detectOwn;
      std::vector<ServerSortKey> keys;
      ASSERT_EQ(c.ok, GetServerSortKeys(p, &keys)) << std::hex << c.order;
      // After a failure the contents of keys are not checked, so callers should go by the return
      // value.
      if ( c.ok )
      {
         EXPECT_EQ(c.keys, keys) << std::hex << c.order;
      }
   }
}

} // anonymous namespace
