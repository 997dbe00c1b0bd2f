// Stored font family numbers and the toolkit families they select.
#include "gui/dialogs/FontFamily.h"
#include "gui/compose/ComposeView.h"
#include "gui/msgview/MessageView.h"
#include "gui/options/OptionsDialogsExtra.h"
#include "Options.h"
#include "MemoryProfile.h"
#include "TestSupport.h"
#include "AppSession.h"

#include <gtest/gtest.h>

#include <wx/settings.h>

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

// A stored description decides the font when the toolkit makes sense of it;
// one that does not (GTK takes any text, but no size comes of nonsense) gives
// way to the stored family and size, as it does for the message view and the
// composer, whose settings come from the same three options.
TEST(FontFromDesc, ADescriptionThatDoesNotParseGivesTheStoredFamilyAndSize)
{
   // fonts need the display
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());
   const int normalSize = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
   static const struct
   {
      const char *desc;
      int size;
      wxFontFamily family;
      bool ok;
      int shownSize;               // 0: the normal GUI font's
      wxFontFamily shownFamily;    // default: not checked
   } cases[] =
   {
      { "Monospace Bold 9", 15, wxFONTFAMILY_ROMAN, true, 9, wxFONTFAMILY_TELETYPE },
      { "not a font!!", 15, wxFONTFAMILY_TELETYPE, true, 15, wxFONTFAMILY_TELETYPE },
      { "1;12;70;90;90;0;Sans;0", -1, wxFONTFAMILY_TELETYPE, true, 0, wxFONTFAMILY_TELETYPE },
      { "not a font!!", 13, wxFONTFAMILY_DEFAULT, true, 13, wxFONTFAMILY_DEFAULT },
      { "not a font!!", -1, wxFONTFAMILY_DEFAULT, false, 0, wxFONTFAMILY_DEFAULT },
      { "", -1, wxFONTFAMILY_DEFAULT, false, 0, wxFONTFAMILY_DEFAULT },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(testing::Message() << "'" << c.desc << "' " << c.size << " " << int(c.family));
      AllProfileValues view;
      view.fontDesc = c.desc;
      view.fontSize = c.size;
      view.fontFamily = c.family;

      zmtest::MemoryProfile *p = new zmtest::MemoryProfile("/Profiles");
      p->writeEntry("CViewFontDesc", wxString(c.desc));
      p->writeEntry("CViewFontSize", long(c.size));
      p->writeEntry("CViewFont", long(c.family - wxFONTFAMILY_DEFAULT));
      ComposerOptions composer;
      composer.Read(p);
      p->DecRef();

      for ( const wxFont& font : { CreateFontFromDesc(c.desc, c.size, c.family),
                                   view.GetFont(wxFONTENCODING_DEFAULT), composer.GetFont() } )
      {
         ASSERT_EQ(font.IsOk(), c.ok);
         if ( !c.ok )
            continue;
         EXPECT_EQ(font.GetPointSize(), c.shownSize ? c.shownSize : normalSize);
         if ( c.shownFamily != wxFONTFAMILY_DEFAULT )
         {
            EXPECT_EQ(font.GetFamily(), c.shownFamily);
         }
      }
   }
   EXPECT_EQ(session.Close(), 0);
}
