// Stored font family numbers and the toolkit families they select.
#include "gui/dialogs/FontFamily.h"
#include "Options.h"
#include "MemoryProfile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(FontFamily, StoredNumbers)
{
   static const struct
   {
      long stored;
      wxFontFamily family;
      size_t asserts;
   } cases[] =
   {
      { 0, wxFONTFAMILY_DEFAULT, 0 },
      { 1, wxFONTFAMILY_DECORATIVE, 0 },
      { 2, wxFONTFAMILY_ROMAN, 0 },
      { 3, wxFONTFAMILY_SCRIPT, 0 },
      { 4, wxFONTFAMILY_SWISS, 0 },
      { 5, wxFONTFAMILY_MODERN, 0 },
      { 6, wxFONTFAMILY_TELETYPE, 0 },
      { 7, wxFONTFAMILY_DEFAULT, 1 },
      { -1, wxFONTFAMILY_DEFAULT, 1 },
      { 1000, wxFONTFAMILY_DEFAULT, 1 },
   };

   static const ZOption *const options[] = { &ZOPT_MViewFont, &ZOPT_FViewFont, &ZOPT_CViewFont };

   for ( const auto& c : cases )
   {
      for ( const ZOption *opt : options )
      {
         SCOPED_TRACE(testing::Message() << GetOptionName(*opt) << " = " << c.stored);
         zmtest::ClearAsserts();

         zmtest::MemoryProfile *p = new zmtest::MemoryProfile("/Profiles");
         p->writeEntry(GetOptionName(*opt), c.stored);
         EXPECT_EQ(GetFontFamilyFromProfile(p, *opt), c.family);
         p->DecRef();

         const std::vector<zmtest::AssertReport> asserts = zmtest::TakeAsserts();
         ASSERT_EQ(asserts.size(), c.asserts);
         if ( c.asserts )
         {
            EXPECT_EQ(asserts[0].msg, "bad font setting in config");
         }
      }
   }
}

TEST(FontFamily, NothingStoredOrNoProfile)
{
   zmtest::ClearAsserts();

   zmtest::MemoryProfile *p = new zmtest::MemoryProfile("/Profiles");
   EXPECT_EQ(GetFontFamilyFromProfile(p, ZOPT_MViewFont), wxFONTFAMILY_DEFAULT);
   p->DecRef();
   EXPECT_TRUE(zmtest::TakeAsserts().empty());

   // the read reports the missing profile; the family is the default
   EXPECT_EQ(GetFontFamilyFromProfile(nullptr, ZOPT_FViewFont), wxFONTFAMILY_DEFAULT);
   const std::vector<zmtest::AssertReport> asserts = zmtest::TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "NULL profile");
}
