// The choices of the filter rule dialogs: what they offer in which order, the
// lookups both ways, and which stored settings their rows can show unchanged.
#include "ZFilterChoices.h"

#include <gtest/gtest.h>

namespace
{

// Checks the tables that turn dialog rows into filter constants and back, then builds settings
// from a table of cases and asks ZFDialogCanShow about each. The holder owns the one reference
// that Create returns and drops it at the end of its scope, even when an ASSERT leaves the test
// early. It is meant to stay uncopied, since each holder calls DecRef once.
struct SettingsHolder
{
   ZFDialogSettings *s;
   SettingsHolder() : s(ZFDialogSettings::Create()) { }
   ~SettingsHolder() { s->DecRef(); }
   ZFDialogSettings *operator->() const { return s; }
};

} // anonymous namespace

TEST(FilterChoices, OnlyImplementedEntriesAreOfferedInOrder)
{
   const wxArrayString tests = ZFDialogTestNames();
   // The fixed positions below are only read once the count is known to match, so a shortened list
   // fails here instead of being indexed past its end.
   ASSERT_EQ(tests.size(), (size_t)ORC_TypesCountS);
   EXPECT_EQ(tests[0], "Always");
   EXPECT_EQ(tests[3], "Contains");
   EXPECT_EQ(tests[12], "Python");
   EXPECT_EQ(tests[13], "Sent to me");
   EXPECT_EQ(tests[15], "Flag is Set");
   // The score tests have constants, as ORC_T_ScoreAbove below shows, but must not appear as rows.
   EXPECT_EQ(tests.Index("Score above"), wxNOT_FOUND);

   const wxArrayString actions = ZFDialogActionNames();
   ASSERT_EQ(actions.size(), (size_t)OAC_TypesCountS);
   EXPECT_EQ(actions[0], "Move to");
   EXPECT_EQ(actions[8], "Set Colour");
   EXPECT_EQ(actions[9], "Print");
   EXPECT_EQ(actions[12], "Do nothing");
   EXPECT_EQ(actions.Index("Set Score"), wxNOT_FOUND);
   EXPECT_EQ(actions.Index("Add to Score"), wxNOT_FOUND);

   const wxArrayString targets = ZFDialogTargetNames();
   ASSERT_EQ(targets.size(), (size_t)ORC_WhereCountS);
   EXPECT_EQ(targets[2], "in subject");
   EXPECT_EQ(targets[8], "in header");

   // every index maps to a value that maps back to it
   for ( int n = 0; n < ORC_TypesCountS; n++ )
   {
      EXPECT_TRUE(FilterTestImplemented(ZFDialogTest_fromSelect(n))) << n;
      // The round trip also proves that no two rows share a value: the lookup back could return
      // only one of the two indices.
      EXPECT_EQ(ZFDialogTest_toSelect(ZFDialogTest_fromSelect(n)), n);
   }
   for ( int n = 0; n < ORC_WhereCountS; n++ )
      EXPECT_EQ(ZFDialogTarget_toSelect(ZFDialogTarget_fromSelect(n)), n);
   for ( int n = 0; n < OAC_TypesCountS; n++ )
   {
      EXPECT_TRUE(FilterActionImplemented(ZFDialogAction_fromSelect(n))) << n;
      EXPECT_EQ(ZFDialogAction_toSelect(ZFDialogAction_fromSelect(n)), n);
   }
   // Pins the values behind some rows, which the round trips alone would not notice if two rows
   // were swapped.
   EXPECT_EQ(ZFDialogTest_fromSelect(1), ORC_T_MatchI);
   EXPECT_EQ(ZFDialogTest_fromSelect(2), ORC_T_Match);
   EXPECT_EQ(ZFDialogAction_fromSelect(2), OAC_T_Delete);
}

TEST(FilterChoices, TheTestAloneOffersRecent)
{
   EXPECT_EQ(ZFDialogFlagNames(true).size(), 5u);
   EXPECT_EQ(ZFDialogFlagNames(false).size(), 4u);
   // "R" is the last row, so leaving it out does not shift the others: index 3 is "*" in the short
   // list, and index 4 is past its end and gives an empty text.
   EXPECT_EQ(ZFDialogFlag_fromSelect(4, true), "R");
   EXPECT_EQ(ZFDialogFlag_fromSelect(4, false), "");
   EXPECT_EQ(ZFDialogFlag_fromSelect(3, false), "*");
   EXPECT_EQ(ZFDialogFlag_toSelect("R", true), 4);
   EXPECT_EQ(ZFDialogFlag_toSelect("R", false), -1);
   // A row stands for a single flag, so a text of two letters is not found.
   EXPECT_EQ(ZFDialogFlag_toSelect("UD", true), -1);
}

TEST(FilterChoices, RowsShowOnlyWhatTheyCanGiveBack)
{
   // Most rows differ from a showable one in a single point. 16 tests fit and 17 do not; "R" is
   // accepted as the flag of a test but not of an action, as in the two flag lists above.
   struct Case
   {
      const char *what;
      int tests, test, logical, target;
      const char *arg;
      int action;
      const char *actionArg;
      bool shown;
   } cases[] = {
      { "one test", 1, ORC_T_ContainsI, 1, ORC_W_Subject, "x", OAC_T_MoveTo, "J", true },
      { "16 tests", 16, ORC_T_ContainsI, 0, ORC_W_From, "x", OAC_T_Delete, "", true },
      { "17 tests", 17, ORC_T_ContainsI, 0, ORC_W_From, "x", OAC_T_Delete, "", false },
      { "no test", 0, ORC_T_ContainsI, 0, ORC_W_From, "x", OAC_T_Delete, "", false },
      { "score test", 1, ORC_T_ScoreAbove, 0, ORC_W_Illegal, "5", OAC_T_Delete, "", false },
      { "score action", 1, ORC_T_Always, 0, ORC_W_Illegal, "", OAC_T_SetScore, "5", false },
      { "unset action", 1, ORC_T_Always, 0, ORC_W_Illegal, "", OAC_T_Unset, "", false },
      { "bad target", 1, ORC_T_ContainsI, 0, ORC_W_Illegal, "x", OAC_T_Delete, "", false },
      { "no target needed", 1, ORC_T_IsToMe, 0, ORC_W_Illegal, "", OAC_T_Delete, "", true },
      { "recent flag", 1, ORC_T_HasFlag, 0, ORC_W_Illegal, "R", OAC_T_Delete, "", true },
      { "bad flag", 1, ORC_T_HasFlag, 0, ORC_W_Illegal, "X", OAC_T_Delete, "", false },
      { "action flag", 1, ORC_T_Always, 0, ORC_W_Illegal, "", OAC_T_SetFlag, "*", true },
      { "recent action", 1, ORC_T_Always, 0, ORC_W_Illegal, "", OAC_T_SetFlag, "R", false },
      { "no operator", 2, ORC_T_Always, -1, ORC_W_Illegal, "", OAC_T_Delete, "", false },
   };
   for ( const Case& c : cases )
   {
      // Fresh settings for each case, because AddComponent appends and would carry over the tests
      // of the case before.
      SettingsHolder s;
      for ( int n = 0; n < c.tests; n++ )
      {
         ZFDialogComponent t;
         // The first test has nothing to be joined to and gets -1. In "no operator" the second one
         // gets -1 as well, and that is what makes the settings unshowable.
         t.logical = n == 0 ? -1 : c.logical;
         t.m_Test = c.test;
         t.m_Target = c.target;
         t.argument = c.arg;
         s->AddComponent(t);
      }
      s->SetAction(c.action, c.actionArg);
      EXPECT_EQ(ZFDialogCanShow(*s.s), c.shown) << c.what;
   }
}
