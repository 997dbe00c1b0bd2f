// Colour texts need the toolkit's colour database but no display.
#include "gui/dialogs/Colour.h"

#include "MemoryProfile.h"
#include "Options.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/colour.h>

#include <string>

namespace
{

// Checks how colours are parsed from text, turned back into text and read from a profile, mostly
// by running tables of cases through one loop per test. Each result is reduced to an RGB, which
// the two operators below let the test macros compare and print. The tests of ReadColour() share a
// fixture that gives each of them a fresh in-memory profile and an emptied list of recorded
// asserts.
struct RGB { int r, g, b; };

// Drops the alpha channel, so a test that cares about opacity has to look at the wxColour itself.
RGB Of(const wxColour& c)
{
   return { c.Red(), c.Green(), c.Blue() };
}

bool operator==(const RGB& a, const RGB& b)
{
   return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Lets a failed EXPECT_EQ print the components; it is found because it lives in the same namespace
// as RGB.
std::ostream& operator<<(std::ostream& os, const RGB& c)
{
   return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

TEST(Colour, Parse)
{
   struct Case { const char *text; bool ok; RGB rgb; };
   // Reduction to 8 bits works on the number as written, however long: 300 - 256 = 44, and -1
   // gives 255. As 10^8 is a multiple of 256, only the last eight digits of the long number count:
   // 78901234 mod 256 = 242, and its negative gives 256 - 242 = 14. Clamping to the largest
   // integer first would give other results.
   const Case cases[] =
   {
      { "RGB(0, 0, 127)",               true,  { 0, 0, 127 } },
      { "RGB(0,0,127)",                 true,  { 0, 0, 127 } },
      { "RGB(128,64,64)",               true,  { 128, 64, 64 } },
      { "RGB(1,  \t2,\n 3)",            true,  { 1, 2, 3 } },
      { "RGB( +1, 2, 3)",               true,  { 1, 2, 3 } },
      { "RGB(1, 2, 3) and more",        true,  { 1, 2, 3 } },
      // out of range: the low 8 bits
      { "RGB(300, -1, 256)",            true,  { 44, 255, 0 } },
      { "RGB(123456789012345678901234, -123456789012345678901234, 0)",
                                        true,  { 242, 14, 0 } },
      // a blank before the comma is not in the format
      { "RGB(1 , 2, 3)",                false, {} },
      { "RGB(1, 2)",                    false, {} },
      { "RGB(1, 2, x)",                 false, {} },
      { "rgb(1, 2, 3)",                 false, {} },
      { "RGB(",                         false, {} },
      // names, in any case
      { "black",                        true,  { 0, 0, 0 } },
      { "BLACK",                        true,  { 0, 0, 0 } },
      { "Thistle",                      true,  { 216, 191, 216 } },
      { "dark olive green",             true,  { 79, 79, 47 } },   // the toolkit's value
      { "nosuchcolour",                 false, {} },
      { " ",                            false, {} },
      { "",                             false, {} },
   };

   for ( const auto& c : cases )
   {
      // An unusual start value with alpha 4 shows both outcomes: success must replace all of it,
      // alpha included, and failure must leave all of it alone.
      wxColour colour(1, 2, 3, 4);
      EXPECT_EQ(ParseColour(c.text, &colour), c.ok) << c.text;
      // Without a colour to fill in, the call only validates, and must give the same verdict.
      EXPECT_EQ(ParseColour(c.text), c.ok) << c.text;
      if ( c.ok )
      {
         EXPECT_EQ(Of(colour), c.rgb) << c.text;
         EXPECT_EQ(colour.Alpha(), wxALPHA_OPAQUE) << c.text;
      }
      else
      {
         EXPECT_EQ(colour, wxColour(1, 2, 3, 4)) << c.text;
      }
   }
}

TEST(Colour, NameRoundTrip)
{
   struct Case { RGB rgb; const char *name; };
   // Names come back in lower case; a colour without one falls back to the RGB form with a blank
   // after each comma.
   const Case cases[] =
   {
      { { 0, 0, 0 },        "black" },
      { { 216, 191, 216 },  "thistle" },
      { { 79, 79, 47 },    "dark olive green" },
      { { 0, 0, 127 },      "RGB(0, 0, 127)" },
      { { 1, 2, 3 },        "RGB(1, 2, 3)" },
      { { 255, 255, 254 },  "RGB(255, 255, 254)" },
   };

   for ( const auto& c : cases )
   {
      const wxColour colour(c.rgb.r, c.rgb.g, c.rgb.b);
      const wxString name = GetColourName(colour);
      EXPECT_EQ(std::string(name.utf8_str()), c.name);

      wxColour back;
      ASSERT_TRUE(ParseColour(name, &back)) << c.name;
      EXPECT_EQ(Of(back), c.rgb) << c.name;
   }
}

TEST(Colour, GetByName)
{
   // The result tells whether the text itself was understood, not whether a colour was set:
   // "nosuch" gives false, yet the colour becomes the default, thistle.
   struct Case { const char *text, *def; bool ok; RGB rgb; };
   const Case cases[] =
   {
      { "red",          "black",           true,  { 255, 0, 0 } },
      { "nosuch",       "thistle",         false, { 216, 191, 216 } },
      { "",             "RGB(0, 0, 127)",  false, { 0, 0, 127 } },
      { "RGB(1,2,3)",   "black",           true,  { 1, 2, 3 } },
   };

   for ( const auto& c : cases )
   {
      wxColour colour;
      EXPECT_EQ(GetColourByName(&colour, c.text, c.def), c.ok) << c.text;
      ASSERT_TRUE(colour.IsOk()) << c.text;
      EXPECT_EQ(Of(colour), c.rgb) << c.text;
   }
}

class ReadColourTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      m_profile = new zmtest::MemoryProfile("/Profiles");
      zmtest::ClearAsserts();
   }

   void TearDown() override
   {
      // The profile is reference counted, so the fixture gives up its reference instead of
      // deleting it.
      m_profile->DecRef();
   }

   zmtest::MemoryProfile *m_profile;
};

TEST_F(ReadColourTest, StoredTexts)
{
   struct Case { const char *stored; RGB rgb; bool error; };
   const Case cases[] =
   {
      { nullptr,          { 0, 0, 127 },   false },   // nothing stored: the default
      { "RGB(0,0,127)",   { 0, 0, 127 },   false },
      { "Thistle",        { 216, 191, 216 }, false },
      { "",               { 0, 0, 127 },   true },
      { "no such colour", { 0, 0, 127 },   true },
   };

   // The row with nothing stored has to stay first: the rows share one profile, and no row removes
   // what an earlier one wrote.
   for ( const auto& c : cases )
   {
      if ( c.stored )
         m_profile->writeEntry(GetOptionName(ZOPT_OptionInheritedCol), wxString(c.stored));

      // A new capture for each row keeps the error of one row from counting for the next.
      zmtest::LogCapture log;
      wxColour colour;
      ReadColour(&colour, m_profile, ZOPT_OptionInheritedCol);
      ASSERT_TRUE(colour.IsOk());
      EXPECT_EQ(Of(colour), c.rgb) << (c.stored ? c.stored : "(none)");

      const wxString error = wxString::Format(
         "Cannot find a colour named \"%s\", using default instead "
         "(please check the value of option \"OptionInheritedCol\")",
         c.stored ? c.stored : "");
      // Compared with the flag, so rows without an error also prove that the message is absent.
      EXPECT_EQ(log.ContainsAt(wxLOG_Error, error), c.error) << log.All();

      // the stored text is left as it was
      if ( c.stored )
      {
         EXPECT_EQ(m_profile->readEntry("OptionInheritedCol", wxString("?")), c.stored);
      }
   }
}

TEST_F(ReadColourTest, NullProfile)
{
   wxColour colour(1, 2, 3);
   ReadColour(&colour, nullptr, ZOPT_OptionInheritedCol);
   EXPECT_EQ(Of(colour), (RGB{ 1, 2, 3 }));

   const auto asserts = zmtest::TakeAsserts();
   // Has to stop the test on a mismatch, since the lines below index the first element.
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "NULL profile in ReadColour()");
   EXPECT_NE(asserts[0].cond.find("profile"), std::string::npos);
}

} // namespace
