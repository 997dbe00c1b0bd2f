// The quote level of each line of small texts, and the text a composer checks
// for words that announce an attachment, with the quoted lines gone.
#include "MemoryProfile.h"
#include "QuoteLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zmtest;

namespace
{

// the level of each line with the default limits; the text's end given, its
// NUL taken for the end and each line's end given must all say the same
std::vector<int> Levels(const wxString& text, int maxWhite = 2, int maxAlpha = 3)
{
   std::vector<int> levels, byNul, byLineEnd;
   // GetQuoteLevel() carries what it learned from one line to the next in its QuoteData, so the
   // lines must be given in order. Each way of calling has its own, or every line would be seen
   // three times.
   QuoteData data, dataNul, dataLineEnd;
   const wxChar *start = text.wc_str();
   const wxChar *end = start + text.length();
   for ( const wxChar *line = start; line < end; )
   {
      const wxChar *lineEnd = line;
      // Only the line feed ends a line, so in a CR LF text the carriage return is still part of
      // it.
      while ( lineEnd < end && *lineEnd != '\n' )
         lineEnd++;
      levels.push_back(GetQuoteLevel(line, end, maxWhite, maxAlpha, data));
      byNul.push_back(GetQuoteLevel(line, maxWhite, maxAlpha, dataNul));
      byLineEnd.push_back(GetQuoteLevel(line, lineEnd, end, maxWhite, maxAlpha, dataLineEnd));
      // After a final line feed this is the end of the text, so no empty last line is counted: ">
      // a\r\n> b\r\n" gives two levels, not three.
      line = lineEnd < end ? lineEnd + 1 : end;
   }
   EXPECT_EQ(byNul, levels) << "ended by its NUL";
   EXPECT_EQ(byLineEnd, levels) << "with each line's end";
   return levels;
}

// One row of the table: the text in UTF-8 and the level expected for each of its lines, as many
// levels as Levels() finds lines.
struct LevelCase
{
   const char *what;
   std::string text;
   std::vector<int> levels;
};

class QuoteLevelCases : public ::testing::TestWithParam<LevelCase> { };

// Its length matters: a short unmarked line after it is taken for its wrapped tail and gets level
// 1, while a long one gets 0.
const std::string LONG_QUOTED =
   "> this quoted line is long enough to have been wrapped by the mailer";

} // anonymous namespace

TEST_P(QuoteLevelCases, EachLineGetsItsLevel)
{
   const LevelCase& c = GetParam();
   EXPECT_EQ(Levels(wxString::FromUTF8(c.text.c_str())), c.levels) << c.what;
}

// Prefixes are judged by the default limits of two blanks and three letters: "ab>" passes,
// "abcde>" and three blanks do not. A single marked line also depends on its neighbours: "> lone"
// between "Hello" and "Bye" gets 0, but 1 after "> first", and a text of one marked line gets 1.
INSTANTIATE_TEST_SUITE_P(Texts, QuoteLevelCases, ::testing::Values(
   LevelCase{ "one quoted line is its own neighbour", "> word", { 1 } },
   LevelCase{ "initials before the mark", "ab> word", { 1 } },
   LevelCase{ "too many letters", "abcde> word", { 0 } },
   LevelCase{ "too many blanks", "   > word", { 0 } },
   LevelCase{ "two blanks are allowed", "  > word", { 1 } },
   LevelCase{ "nested", "> > x", { 2 } },
   LevelCase{ "a deeper line of its own inside a quote",
              "> a\n> > b\n> > > c\n> > d\n> e", { 1, 2, 3, 2, 1 } },
   LevelCase{ "a second level line between first level ones",
              "> a\n> > b\n> c", { 1, 2, 1 } },
   LevelCase{ "a quote block between text",
              "Hello\n> first\n> second\nBye", { 0, 1, 1, 0 } },
   LevelCase{ "a lone short quote line between text",
              "Hello\n> lone\nBye", { 0, 0, 0 } },
   LevelCase{ "the same line after a quoted one",
              "> first\n> lone\nBye", { 1, 1, 0 } },
   LevelCase{ "emphasis inside a paragraph",
              "some text\n*important* stuff\nmore text", { 0, 0, 0 } },
   LevelCase{ "a run of starred lines",
              "* one\n* two\n* three", { 1, 1, 1 } },
   LevelCase{ "a lone brace is no quote", "}\nx", { 0, 0 } },
   LevelCase{ "pipes quote like marks",
              "| a\n| b", { 1, 1 } },
   LevelCase{ "CR LF line ends",
              "> a\r\n> b\r\n", { 1, 1 } },
   LevelCase{ "the author's initials stay the prefix of later lines",
              "AB> one\nAB> two\nAB> three", { 1, 1, 1 } },
   LevelCase{ "a mark after a blank line with the next line different",
              "\n> x\nfoo", { 0, 0, 0 } },
   LevelCase{ "a wrapped tail takes the long line's level",
              (LONG_QUOTED + "\nshort tail\n> next quoted\n> more quoted\nafter"),
              { 1, 1, 1, 1, 0 } },
   LevelCase{ "a wrapped tail before a blank line",
              LONG_QUOTED + "\nshort tail\n\n", { 1, 1, 0 } },
   LevelCase{ "a run of braces quotes like stars",
              "} a\n} b\nplain", { 1, 1, 0 } },
   LevelCase{ "a long line with a long unmarked next line",
              LONG_QUOTED + "\nthis next line is far too long to be a wrapped tail\nend",
              { 1, 0, 0 } }
));

TEST(QuoteLevel, LimitsComeFromTheCaller)
{
   // Each limit is inclusive: five letters pass with a limit of 5, three blanks with 3, while two
   // letters fail with 1.
   EXPECT_EQ(Levels("abcde> word", 2, 5), std::vector<int>{ 1 });
   EXPECT_EQ(Levels("   > word", 3, 3), std::vector<int>{ 1 });
   EXPECT_EQ(Levels("ab> word", 2, 1), std::vector<int>{ 0 });
}

TEST(QuoteLevel, TextEndsAtTheGivenEndNotAtANul)
{
   // the bytes past the end belong to no line of this text
   const wxString whole = "> a\n> b";
   QuoteData data;
   const wxChar *start = whole.wc_str();
   // Three characters are "> a" alone. The text stops there without a line feed or a NUL, and the
   // line still counts as quoted.
   EXPECT_EQ(GetQuoteLevel(start, start + 3, 2, 3, data), 1);
   // an end inside a line cuts it: nothing but "x" is left, no mark
   QuoteData other;
   const wxString text = "x>\n";
   EXPECT_EQ(GetQuoteLevel(text.wc_str(), text.wc_str() + 1, 2, 3, other), 0);
}

TEST(StripQuotedText, KeepsOnlyTheUnquotedLinesInOrder)
{
   // On the heap because it is counted: the DecRef() at the end gives it up, so it is neither
   // deleted nor put on the stack.
   MemoryProfile *profile = new MemoryProfile;
   // Lines go by their level, not by their mark: two quoted lines in a row are dropped, but the
   // lone one between plain lines has level 0 and stays. Blank lines outside the quote are kept,
   // and a text that is all quote leaves nothing.
   const struct
   {
      const char *text, *stripped;
   } cases[] =
   {
      { "Hi\n> quoted one\n> quoted two\nsee attached\n", "Hi\nsee attached\n" },
      { "Hi\n> lone\nBye", "Hi\n> lone\nBye" },
      { "no line break", "no line break" },
      { "> quoted, no line break", "" },
      { "", "" },
      { "text\n\n> a\n> b\n", "text\n\n" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(StripQuotedText(c.text, profile), c.stripped) << c.text;

   // the limits are read from the profile
   profile->writeEntry("MViewQuotedMaxAlpha", 0L);
   EXPECT_EQ(StripQuotedText("ab> x\nab> y\nz", profile), "ab> x\nab> y\nz");
   profile->DecRef();
}

