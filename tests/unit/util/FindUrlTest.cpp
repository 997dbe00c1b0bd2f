// Finding URLs and mail addresses in message text: keywords, the grown match,
// trimming, acceptance, and long URLs wrapped onto the next line.
#include "FindUrl.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Compared by content, because Found() turns it into a wxString. A separate marker is needed since
// a match of length zero would come back as an empty string, and the two must not look alike in a
// failure.
const char *NONE = "<none>";

// What FindURL finds in the text, as text; NONE when nothing.
wxString Found(const wxString& text, int *where = nullptr)
{
   // Starts at an impossible length, so a successful search that leaves the length unset fails the
   // range check below instead of passing by chance.
   int len = -7;
   const int pos = FindURL(text.wc_str(), len);
   // Stored before the early return, so a caller sees the raw result of the search even when
   // nothing was found.
   if ( where )
      *where = pos;
   // A negative position alone means "nothing found". The length is not looked at in that case.
   if ( pos < 0 )
      return NONE;
   // Checked with EXPECT because ASSERT can't be used in a function that returns a value. The
   // match has to lie wholly inside the text before it is cut out.
   EXPECT_GE(len, 0);
   EXPECT_LE(size_t(pos + len), text.length());
   return text.substr(pos, len);
}

struct UrlCase
{
   // Printed when a row fails. The generated test names carry just an index, so this is what
   // identifies the row.
   const char *what;
   const char *text;
   const char *url;     // NONE when nothing is found
   int pos;             // -1: don't check
};

// Long enough to be continued on the next line and ending in a slash. The "short URL" row in
// WrapCases() has only 14 characters after its scheme, "example.org/a/", and is expected to stop
// at the line break.
const char *const WRAP1 = "http://www.example.org/some/long/path/";   // 31 after the scheme

const UrlCase URL_CASES[] =
{
   { "no keyword", "just some words, a.b and c/d", NONE, -1 },
   { "empty", "", NONE, -1 },
   { "plain http", "see http://example.org/page for it", "http://example.org/page", 4 },
   { "https is the longer keyword", "https://example.org/x", "https://example.org/x", 0 },
   { "capital scheme", "HTTP://EXAMPLE.ORG/PAGE", NONE, -1 },
   { "scheme alone", "go to http:// now", "http://", 6 },
   { "full stop", "Go to http://example.org/a.", "http://example.org/a", -1 },
   { "comma", "http://example.org/a, then", "http://example.org/a", 0 },
   { "parenthesis", "(see http://example.org/a)", "http://example.org/a", 5 },
   { "question mark", "Did you try http://example.org/a?", "http://example.org/a", -1 },
   { "run of punctuation", "http://example.org/a?!.)]:", "http://example.org/a", 0 },
   { "query kept", "http://example.org/a?b=1&c=2.", "http://example.org/a?b=1&c=2", 0 },
   { "ftp scheme", "get ftp://ftp.example.org/pub", "ftp://ftp.example.org/pub", 4 },
   { "sftp whole", "sftp://host", "sftp://host", 0 },
   { "file scheme", "file:///tmp/x", "file:///tmp/x", 0 },
   { "www single word", "visit www.example today", NONE, -1 },
   { "www two dots", "visit www.example.org today", "www.example.org", 6 },
   { "www with slash", "www.example/path", "www.example/path", 0 },
   { "search goes on after www", "www.example or www.example.org",
     "www.example.org", 15 },
   { "www too short", "www.a.b", NONE, -1 },
   { "ftp dot", "ftp.example.org/pub.", "ftp.example.org/pub", 0 },
   { "back link: wwww", "wwww.example.org", "www.example.org", 1 },
   { "back link: hhttp", "hhttp://x", "http://x", 1 },
   { "back link: ftp. in sftp.", "xsftp.example.org", "ftp.example.org", 2 },
   { "retry after partial", "htthttp://x", "http://x", 3 },
   // a keyword's first letter doubled, or followed by what no keyword goes on
   // with, is passed over without losing the keyword after it
   { "doubled f before file", "ffile:///tmp/x", "file:///tmp/x", 1 },
   { "doubled f before ftp", "fftp.example.org/p", "ftp.example.org/p", 1 },
   { "doubled s before sftp", "ssftp://host", "sftp://host", 1 },
   { "m before mailto", "mmailto://x.org/", "mailto://x.org/", 1 },
   { "start letter at the end", "see h", NONE, -1 },
   { "start letter before a mark", "h-http://a.org/", "http://a.org/", 2 },

   // mail addresses
   { "address", "mail me: joe@example.org.", "joe@example.org", 9 },
   { "address in mailto", "mailto:joe@example.org", "joe@example.org", 7 },
   { "address local-part chars", "a.b+c_d-e@mail.example.org", "a.b+c_d-e@mail.example.org", 0 },
   { "address too short", "a@b.cd", NONE, -1 },
   { "address without dot", "joseph@localhost", NONE, -1 },
   { "angled", "To: <joe@example.org>, x", "<joe@example.org>", 4 },
   { "angled without close", "To: <joe@example.org", "joe@example.org", 5 },
   { "at first character", "@example.org", "@example.org", 0 },
   { "lone at", "@", NONE, -1 },
   { "rejected address, then URL", "x@y and http://a.org/", "http://a.org/", 8 },
};

class FindUrlTableTest : public ::testing::TestWithParam<UrlCase> { };

} // anonymous namespace

TEST_P(FindUrlTableTest, Finds)
{
   const UrlCase& c = GetParam();
   // Asserts are collected outside the test, so one left by an earlier test would otherwise be
   // blamed on this row at the last check.
   zmtest::ClearAsserts();
   // Neither a valid index nor the -1 that marks an unchecked position, so it shows up if Found()
   // doesn't store anything.
   int pos = -2;
   EXPECT_EQ(Found(c.text, &pos), c.url) << c.what;
   // Rows expecting NONE carry -1 here and so rely on the text comparison alone.
   if ( c.pos >= 0 )
   {
      EXPECT_EQ(pos, c.pos) << c.what;
   }
   EXPECT_TRUE(zmtest::TakeAsserts().empty()) << c.what;
}

// Tests are numbered by the row's place in the table, so a row inserted in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Table, FindUrlTableTest, ::testing::ValuesIn(URL_CASES));

// ----------------------------------------------------------------------------
// wrapped URLs
// ----------------------------------------------------------------------------

namespace
{

struct WrapCase
{
   const char *what;
   // These are wxStrings, not C strings as in UrlCase, because some rows add a file name to the
   // common long URL.
   wxString before, first, next, after;   // before + first + CR LF + next + after
   // When true, the match is first, CR LF and next together; when false, it is first alone. In
   // both cases it starts right after before.
   bool joined;
};

// The rows vary one condition at a time around the same long URL. The file name before the break
// matters: "page.html" looks complete and ends the match, while "page.htm" followed by "l" is
// joined because the break may have split "html". The same "page.htm" followed by "x" is not
// joined. "index.ph" followed by "p" is joined for the same reason.
std::vector<WrapCase> WrapCases()
{
   const wxString u = WRAP1;
   // In the joined rows the URL is first on its line, apart from blanks, or follows "<". Plain
   // words before it, as in "Look at ", prevent the join. What follows the break counts too: prose
   // or a new keyword there is not taken into the match.
   return
   {
      { "after a slash", "", u, "more/index.html", " x", true },
      { "indented", "  \t", u, "more/index.html", "", true },
      { "second line", "words\r\n", u, "more/index.html", "", true },
      { "angled after words", "Look at <", u, "more/index.html", ">", true },
      { "next line at end of text", "", u, "tail", "", true },
      { "preceded by words", "Look at ", u, "more/index.html", "", false },
      { "short URL", "", "http://example.org/a/", "more/index.html", "", false },
      { "html ending", "", u + "page.html", "more", "", false },
      { "jpeg ending", "", u + "pic.jpeg", "more", "", false },
      { "htm then l", "", u + "page.htm", "l", "", true },
      { "htm then x", "", u + "page.htm", "x", "", false },
      { "gz ending", "", u + "file.tar.gz", "more", "", false },
      { "c ending", "", u + "main.c", "more", "", false },
      { "two-letter ending", "", u + "index.ph", "p", "", true },
      { "name with dash", "", u + "dir-name", "more", "", true },
      { "prose next line", "", u, "This is text", "", false },
      { "sentence end next line", "", u, "Bye. See you", "", false },
      { "keyword next line", "", u, "http://other.org/", "", false },
      { "address next line", "", u, "@host.org/x", "", true },
      { "no URL character next", "", u, " indented", "", false },
   };
}

class WrapTest : public ::testing::TestWithParam<WrapCase> { };

} // anonymous namespace

TEST_P(WrapTest, JoinsOrEndsAtLineBreak)
{
   const WrapCase& c = GetParam();
   // The break is CR LF. BareLineFeedEndsTheUrl covers the other kind.
   const wxString text = c.before + c.first + "\r\n" + c.next + c.after;
   int pos = -2;
   const wxString url = Found(text, &pos);
   // The position is the same whether or not the lines are joined. For "Look at <" it is 9, just
   // past the bracket: a URL doesn't include its "<", unlike the mail address in the "angled" row.
   EXPECT_EQ(pos, int(c.before.length())) << c.what;

   // The CR LF stays inside the match and counts in its length: 38 characters, 2 for the break and
   // 4 for "tail" make 44. A caller wanting a usable link has to take the break out itself.
   EXPECT_EQ(url, c.joined ? c.first + "\r\n" + c.next : c.first) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, WrapTest, ::testing::ValuesIn(WrapCases()));

TEST(FindUrlTest, WrappedTwiceJoinsBothBreaks)
{
   // Ends in a slash like WRAP1, so the second break meets the same condition as the first
   // although this line has no scheme of its own.
   const wxString second = "second/part/of/the/long/path/here/";
   // The third break comes after "end.html", a complete file name, so "not this" must stay out of
   // the match.
   const wxString text = wxString(WRAP1) + "\r\n" + second + "\r\nend.html\r\nnot this";
   EXPECT_EQ(Found(text), wxString(WRAP1) + "\r\n" + second + "\r\nend.html");
}

TEST(FindUrlTest, BareLineFeedEndsTheUrl)
{
   // The same two lines are joined in the "after a slash" row when CR LF stands between them, so
   // the result here depends on the kind of line break alone.
   EXPECT_EQ(Found(wxString(WRAP1) + "\nmore/index.html"), WRAP1);
}

TEST(FindUrlTest, ClassesLookAtTheLowByte)
{
   // 8-bit letters belong to the URL; characters past 255 count by their low byte
   EXPECT_EQ(Found(wxString::FromUTF8("http://b\xc3\xa4r.example/x y")),
             wxString::FromUTF8("http://b\xc3\xa4r.example/x"));
   // The wide character is appended separately, between "x" and "y". If it were taken as a URL
   // character, the match would run on to the "y".
   wxString text = "http://a.org/x";
   text += wxUniChar(0x100);      // low byte 0: no URL character
   text += "y";
   EXPECT_EQ(Found(text), "http://a.org/x");
}

// ----------------------------------------------------------------------------
// the keyword scan itself
// ----------------------------------------------------------------------------

TEST(KeywordDetectorTest, Scan)
{
   struct { const char *text; int pos, len; } cases[] =
   {
      { "", 0, 0 },
      { "nothing here", 0, 0 },
      { "xx@", 2, 1 },
      { "https://", 0, 8 },
      { "ab ftp://", 3, 6 },
      { "wwww.", 1, 4 },
      { "sftp.", 1, 4 },
      { "sftp://", 0, 7 },
      { "mailtx mailto://", 7, 9 },
      { "file.ftp.", 5, 4 },
   };

   // One detector serves every row, so state left behind by one scan would show up as a failure in
   // a later row.
   const KeywordDetector detector;
   for ( const auto& c : cases )
   {
      // Not a length any row expects, so a scan that finds nothing must still write its 0.
      int len = -1;
      const wxString text = c.text;
      EXPECT_EQ(detector.scan(text.wc_str(), len), c.pos) << c.text;
      EXPECT_EQ(len, c.len) << c.text;
   }
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

// ----------------------------------------------------------------------------
// strutil_findurl
// ----------------------------------------------------------------------------

TEST(StrutilFindUrlTest, LoopsThroughTheText)
{
   // Holds one URL and one bracketed address with plain text before, between and after them, so
   // each kind of piece occurs in the loop.
   wxString text = "a http://x.org/, b <joe@example.org> c";
   // A leftover value, to show that the last call clears the URL instead of leaving the previous
   // one in place.
   wxString url = "stale";

   std::vector<std::pair<wxString, wxString>> pieces;
   while ( !text.empty() )
   {
      const wxString before = strutil_findurl(text, url);
      pieces.push_back({ before, url });
   }

   // Joined in order, the pieces give back the original text, so nothing is lost between calls.
   // The empty URL in the last pair means that the rest had none.
   const std::vector<std::pair<wxString, wxString>> expected =
   {
      { "a ", "http://x.org/" },
      { ", b ", "<joe@example.org>" },
      { " c", "" },
   };
   EXPECT_EQ(pieces, expected);
}

TEST(StrutilFindUrlTest, NoUrlReturnsEverything)
{
   // With no match the whole text comes back as the piece before the URL, and both arguments end
   // up empty.
   wxString text = "nothing to see", url = "stale";
   EXPECT_EQ(strutil_findurl(text, url), "nothing to see");
   EXPECT_TRUE(text.empty());
   EXPECT_TRUE(url.empty());
}

// The search passes over long text without a keyword's last character in
// pieces: a keyword on either side of a piece's end, or across it, is found
// where it is, and so is the first of several.
TEST(FindUrlTest, KeywordsAfterLongPlainTextAreFoundWhereTheyAre)
{
   const wxString keywords[] = { "http://example.org/a", "mailto://example.org",
                                 "www.example.org", "joe@example.org" };
   for ( const wxString& url : keywords )
   {
      for ( size_t before : { size_t(0), size_t(4080), size_t(4087), size_t(4090),
                              size_t(4095), size_t(4096), size_t(4100), size_t(9000) } )
      {
         // wxString takes the character first and the count second, the reverse of std::string.
         // The blank after the filler is needed for the address row, whose local part would
         // otherwise grow back over the x's. The second URL shows that the first match wins.
         const wxString text = wxString('x', before) + " " + url + " and http://other.org/";
         int pos = -2;
         EXPECT_EQ(Found(text, &pos), url) << before;
         EXPECT_EQ(pos, int(before) + 1) << url << " after " << before;
      }
   }
   // Long text without any keyword has to end in "nothing found", not in a match at the end of a
   // piece.
   EXPECT_EQ(Found(wxString('y', 10000) + " words"), NONE);
}
