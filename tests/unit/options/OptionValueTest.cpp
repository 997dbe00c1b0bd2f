// Options read through a profile: defaults, stored and inherited values, the two
// "Type" rows and the null profile.
#include "Options.h"
#include "MemoryProfile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Reads options through profiles kept in memory and checks where each value comes from: the
// profile's own entry, the parent's entry or the table's default. Each test gets a fresh root
// profile from SetUp(), and TearDown() releases it. TearDown() also fails the test if an assertion
// report is left over, so a test that provokes one must take it itself, as the null profile test
// does.
class OptionValue : public ::testing::Test
{
protected:
   void SetUp() override
   {
      zmtest::ClearAsserts();
      m_root = new zmtest::MemoryProfile("/Profiles");
   }

   void TearDown() override
   {
      m_root->DecRef();
      EXPECT_TRUE(zmtest::TakeAsserts().empty());
   }

   zmtest::MemoryProfile *m_root = nullptr;
};

} // anonymous namespace

TEST_F(OptionValue, FreshProfileGivesDefaults)
{
   // Nothing is stored in the fresh profile, so the expected values are the table's defaults.
   static const struct
   {
      const ZOption *opt;
      long number;          // for numeric rows
      const char *text;     // for text rows (null: numeric)
   } cases[] =
   {
      { &ZOPT_TwoFishOk, -1, nullptr },
      { &ZOPT_FViewLastSel, -1, nullptr },
      { &ZOPT_Icon, -1, nullptr },
      { &ZOPT_Index, -1, nullptr },
      { &ZOPT_ColumnNum, -1, nullptr },
      { &ZOPT_MViewFontSize, -1, nullptr },
      { &ZOPT_FViewFontSize, -1, nullptr },
      { &ZOPT_CViewFontSize, -1, nullptr },
      { &ZOPT_PollIncomingDelay, 300, nullptr },
      { &ZOPT_FolderType, 255, nullptr },
      { &ZOPT_ConfigSourceType, 0, "" },
      { &ZOPT_Path, 0, "" },
      { &ZOPT_ReplyPrefix, 0, "Re: " },
      { &ZOPT_OptionInheritedCol, 0, "RGB(0, 0, 127)" },
      { &ZOPT_TreeViewFmt, 0, "%f (%t, %u)" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(GetOptionName(*c.opt));
      const ZOptionValue v = GetOptionValue(m_root, *c.opt);
      // The pointer decides, not the text: a row whose default is "" is still a text row, and only
      // null marks a numeric one.
      if ( c.text )
      {
         EXPECT_EQ(v.GetKind(), ZOptionValue::Text);
         EXPECT_EQ(v.GetText(), c.text);
      }
      else
      {
         EXPECT_EQ(v.GetKind(), ZOptionValue::Number);
         EXPECT_EQ(v.GetLong(), c.number);
         // The numeric shortcut must agree with the general reader.
         EXPECT_EQ(GetNumericOptionValue(m_root, *c.opt), c.number);
      }
   }
}

TEST_F(OptionValue, StoredAndInheritedValues)
{
   m_root->writeEntry("PollIncomingDelay", 60L);
   m_root->writeEntry("ReplyPrefix", wxString("AW: "));

   zmtest::MemoryProfile *folder = m_root->CreateChild("Mail/INBOX");
   folder->writeEntry("ReplyPrefix", wxString("Antw: "));

   // the folder's own value wins, the global one is inherited, the table fills in
   EXPECT_EQ(GetOptionValue(folder, ZOPT_ReplyPrefix).GetText(), "Antw: ");
   // The inherited 60 comes before the table's default of 300.
   EXPECT_EQ(GetNumericOptionValue(folder, ZOPT_PollIncomingDelay), 60);
   // Neither profile stores this entry, so the default is used.
   EXPECT_EQ(GetNumericOptionValue(folder, ZOPT_UpdateInterval), 1500);
   EXPECT_EQ(GetOptionValue(m_root, ZOPT_ReplyPrefix).GetText(), "AW: ");

   // The test holds its own reference to the child and gives it back before TearDown() releases
   // the root.
   folder->DecRef();
}

// Both "Type" rows read the same entry, each with its own kind and default.
TEST_F(OptionValue, TheTwoTypeRows)
{
   // The entry is converted to the kind of the row that reads it: a stored 3 reads as "3" in the
   // text row, and a stored "1" reads as 1 in the numeric row.
   static const struct
   {
      bool store, numeric;
      long number;
      const char *text;
      long folderType;           // what the numeric row reads
      const char *sourceType;    // what the text row reads
   } cases[] =
   {
      { false, false, 0, nullptr, 255, "" },
      { true, false, 0, "file", 255, "file" },   // not a number: the default
      { true, true, 3, nullptr, 3, "3" },
      { true, false, 0, "1", 1, "1" },
   };

   for ( const auto& c : cases )
   {
      // A new profile for each case keeps an entry stored by one from being read by the next.
      zmtest::MemoryProfile *p = new zmtest::MemoryProfile("/Configs/Extra");
      if ( c.store && c.numeric )
         p->writeEntry("Type", c.number);
      else if ( c.store )
         p->writeEntry("Type", wxString(c.text));

      const ZOptionValue source = GetOptionValue(p, ZOPT_ConfigSourceType);
      const ZOptionValue folder = GetOptionValue(p, ZOPT_FolderType);
      EXPECT_EQ(source.GetKind(), ZOptionValue::Text);
      EXPECT_EQ(source.GetText(), c.sourceType);
      EXPECT_EQ(folder.GetKind(), ZOptionValue::Number);
      EXPECT_EQ(folder.GetLong(), c.folderType);

      p->DecRef();
   }
}

TEST_F(OptionValue, AccessorsIgnoreTheKind)
{
   ZOptionValue none;
   EXPECT_EQ(none.GetKind(), ZOptionValue::None);
   EXPECT_EQ(none.GetLong(), 0);
   EXPECT_TRUE(none.GetText().empty());

   const ZOptionValue text = GetOptionValue(m_root, ZOPT_RshPath);
   EXPECT_EQ(text.GetText(), "rsh");
   // The value object does not convert: the text "rsh" gives 0 as a number, and the number 30
   // below gives an empty text.
   EXPECT_EQ(text.GetLong(), 0);

   const ZOptionValue number = GetOptionValue(m_root, ZOPT_TCPOpenTimeout);
   EXPECT_EQ(number.GetLong(), 30);
   EXPECT_TRUE(number.GetText().empty());

   // a copy keeps kind and contents
   ZOptionValue copy = number;
   EXPECT_EQ(copy.GetKind(), ZOptionValue::Number);
   EXPECT_EQ(copy.GetLong(), 30);
}

TEST_F(OptionValue, NullProfile)
{
   const ZOptionValue v = GetOptionValue(nullptr, ZOPT_ReplyPrefix);
   EXPECT_EQ(v.GetKind(), ZOptionValue::None);
   EXPECT_TRUE(v.GetText().empty());

   // A plain long cannot say that there is no value, so the numeric reader answers a null profile
   // with -1.
   EXPECT_EQ(GetNumericOptionValue(nullptr, ZOPT_AutoExitAway), -1);

   // Taking the reports here also keeps TearDown() from failing. Two are expected, one for each
   // call above.
   const std::vector<zmtest::AssertReport> asserts = zmtest::TakeAsserts();
   ASSERT_EQ(asserts.size(), 2u);
   for ( const zmtest::AssertReport& a : asserts )
   {
      EXPECT_EQ(a.msg, "NULL profile");
      EXPECT_NE(a.cond.find("profile"), std::string::npos) << a.cond;
   }
}
