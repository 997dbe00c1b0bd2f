// Grouping the copies of a filter run by destination and taking the moved UIDs
// out of the caller's array.
#include "FilterRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// "dest:i,j;dest:k" for the groups, in their order
std::string Describe(const std::vector<FilterCopyGroup>& groups)
{
   // Members are written as positions: "Junk" with members 0 and 3 becomes "Junk:0,3".
   std::string out;
   for ( const FilterCopyGroup& g : groups )
   {
      // The separator goes before every group but the first, so no groups give an empty text and
      // there is no trailing ';'.
      if ( !out.empty() )
         out += ';';
      out += g.destination.utf8_string() + ':';
      for ( size_t k = 0; k < g.members.size(); k++ )
         out += (k ? "," : "") + std::to_string(g.members[k]);
   }
   return out;
}

} // anonymous namespace

TEST(FilterCopyGroups, GroupsByExactNameInTheOrderOfTheirFirstMessage)
{
   struct Case
   {
      std::vector<const char *> dests;   // null: not copied
      const char *groups;
   } cases[] =
   {
      { {}, "" },
      { { nullptr, nullptr }, "" },
      { { "Junk", nullptr, "junk", "Junk", "A", "junk" }, "Junk:0,3;junk:2,5;A:4" },
      // the destination of a message that is not copied makes no group
      { { nullptr, "B", "A", "B" }, "B:1,3;A:2" },
      // an empty name is a destination like any other
      { { "", "x", "" }, ":0,2;x:1" },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.groups);
      std::vector<wxString> dests;
      // Runs parallel to dests: entry i of both describes message i, so both get one entry per
      // row.
      std::vector<bool> copy;
      for ( const char *d : c.dests )
      {
         // A message that is not copied still has a name here, so a grouping that overlooked the
         // copy flag would show up as "ignored:...".
         dests.push_back(d ? wxString::FromUTF8(d) : wxString("ignored"));
         copy.push_back(d != nullptr);
      }
      EXPECT_EQ(Describe(GroupFilterCopies(dests, copy)), c.groups);
   }
}

TEST(FilterCopyGroups, ManyMessagesOverFewDestinationsKeepEveryIndexOnce)
{
   const size_t n = 30000;
   std::vector<wxString> dests(n);
   std::vector<bool> copy(n);
   const char *const names[] = { "Junk", "junk", "Lists/a" };
   for ( size_t i = 0; i < n; i++ )
   {
      // Every fourth message is left out, starting with message 0.
      copy[i] = i % 4 != 0;
      dests[i] = names[i % 3];
   }
   const std::vector<FilterCopyGroup> groups = GroupFilterCopies(dests, copy);
   ASSERT_EQ(groups.size(), 3u);
   size_t total = 0;
   for ( size_t g = 0; g < 3; g++ )
   {
      // Message 0 is not copied, so the first name met is that of message 1, "junk", followed by
      // "Lists/a" and "Junk": names 1, 2, 0.
      EXPECT_EQ(groups[g].destination, names[(g + 1) % 3]);
      for ( size_t k = 0; k < groups[g].members.size(); k++ )
      {
         const size_t i = groups[g].members[k];
         ASSERT_TRUE(copy[i]);
         ASSERT_EQ(dests[i], groups[g].destination);
         if ( k )
         {
            // Strictly rising members rule out a repeated index within a group.
            ASSERT_LT(groups[g].members[k - 1], i);
         }
      }
      total += groups[g].members.size();
   }
   // 7500 of the 30000 indices are multiples of 4, which leaves 22500. With the checks above, this
   // total means that none was lost.
   EXPECT_EQ(total, n - n / 4);
}

TEST(FilterCopyGroups, CompactingKeepsTheOthersInOrder)
{
   // Removal goes by position, not by value: taking entry 1 out of 9, 3, 9 keeps both nines.
   struct Case
   {
      UIdArray uids;
      std::vector<bool> remove;
      UIdArray left;
   } cases[] =
   {
      { {}, {}, {} },
      { { 5, 6, 7 }, { false, false, false }, { 5, 6, 7 } },
      { { 5, 6, 7 }, { true, true, true }, {} },
      { { 5, 6, 7, 8, 9 }, { true, false, true, false, false }, { 6, 8, 9 } },
      { { 9, 3, 9 }, { false, true, false }, { 9, 9 } },
   };
   // Not const, because the array is compacted in place.
   for ( Case& c : cases )
   {
      CompactUIdArray(c.uids, c.remove);
      EXPECT_EQ(c.uids, c.left);
   }
}
