/*
 * Drives the strutil functions through tables of inputs and expected results: lists packed into
 * one string, line ends, trimming and parsing, file names, numbers and times as text, and regular
 * expressions. Test data is mostly narrow literals, so the helpers below carry results between
 * wxString and UTF-8 std::string, and most checks stream the input into the failure message.
 * Functions that change their argument get a fresh object for each row. Tests that expect an
 * assertion first clear the recorded ones and then take what the calls added. The limits written
 * out for long hold where long has 64 bits.
 */
#include "strutil.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/regex.h>

#include <climits>
#include <limits>
#include <clocale>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

// Decodes the bytes as UTF-8 whatever the current locale is, so that FromArray gives back the same
// bytes. An element ends at its first NUL because it is passed as a C string.
wxArrayString ToArray(const Strings& v)
{
   wxArrayString a;
   for ( const auto& s : v )
      a.push_back(wxString::FromUTF8(s.c_str()));
   return a;
}

// Produces a plain vector of strings, which gtest can compare as a whole and print element by
// element when a row fails.
Strings FromArray(const wxArrayString& a)
{
   Strings v;
   for ( const auto& s : a )
      v.push_back(std::string(s.utf8_str()));
   return v;
}

// The returned string owns its bytes; the buffer from utf8_str() is a temporary and would be gone
// by the time a caller used a pointer into it.
std::string U8(const wxString& s)
{
   return std::string(s.utf8_str());
}

// ----------------------------------------------------------------------------
// lists in one string
// ----------------------------------------------------------------------------

TEST(StrutilList, Split)
{
   // A backslash makes the next character literal: the text a\:b:c splits only at the second colon
   // and gives "a:b" and "c". Each unescaped separator starts another element, even an empty one,
   // so ":" gives two, while the empty text gives none.
   struct Case { const char *in; char sep; Strings out; };
   const Case cases[] =
   {
      { "",             ':', {} },
      { "a",            ':', { "a" } },
      { "a:",           ':', { "a", "" } },
      { ":",            ':', { "", "" } },
      { "::",           ':', { "", "", "" } },
      { "a:b",          ':', { "a", "b" } },
      { "a\\:b:c",      ':', { "a:b", "c" } },
      { "a\\\\:b",      ':', { "a\\", "b" } },
      { "a\\x",         ':', { "ax" } },
      // a lone backslash at the very end drops the element being built
      { "a:b\\",        ':', { "a" } },
      { "a:\\",         ':', { "a" } },
      { "\\",           ':', {} },
      { "a\\\\",        ':', { "a\\" } },
      { "a;b:c",        ';', { "a", "b:c" } },
   };

   for ( const auto& c : cases )
   {
      EXPECT_EQ(FromArray(strutil_splitArray(c.in, c.sep)), c.out) << "input: " << c.in;
   }
}

TEST(StrutilList, Join)
{
   // Joining escapes backslashes and the separator in use, nothing else. With ';' the elements
   // "a;b" and "c:d" become a\;b;c:d, the colon staying bare.
   struct Case { Strings in; char sep; const char *out; };
   const Case cases[] =
   {
      { {},                    ':', "" },
      { { "a", "b" },          ':', "a:b" },
      { { "a:b", "c\\" },      ':', "a\\:b:c\\\\" },
      { { "", "" },            ':', ":" },
      { { "a;b", "c:d" },      ';', "a\\;b;c:d" },
   };

   for ( const auto& c : cases )
   {
      EXPECT_EQ(U8(strutil_joinArray(ToArray(c.in), c.sep)), c.out);
   }
}

TEST(StrutilList, RoundTrip)
{
   const Strings cases[] =
   {
      { "a:b", "c\\" },
      { "", "x", "" },
      { "\\", ":", "\\:", "::\\\\" },
      { "only" },
      { "", "" },
      { "\xc3\xa9t\xc3\xa9", "\xe6\x97\xa5:\xe6\x9c\xac" },
   };

   for ( const auto& elements : cases )
   {
      // The same list runs with each separator, so a colon is once a character to escape and twice
      // an ordinary one.
      for ( char sep : { ':', ';', ',' } )
      {
         const wxString joined = strutil_joinArray(ToArray(elements), sep);
         EXPECT_EQ(FromArray(strutil_splitArray(joined, sep)), elements)
            << "joined: " << U8(joined);
      }
   }
}

TEST(StrutilList, RemoveAdjacentDuplicates)
{
   // Empty elements are dropped, and an element is dropped when it equals the last one kept, case
   // included. From a, a, "", b, b, a this leaves a, b, a: the final a stays because b was kept
   // before it.
   struct Case { Strings in, out; };
   const Case cases[] =
   {
      { {}, {} },
      { { "a", "a", "", "b", "b", "a" }, { "a", "b", "a" } },
      { { "", "" }, {} },
      { { "A", "a", "a" }, { "A", "a" } },
      // an empty element between two equal ones doesn't keep them apart
      { { "x", "", "x" }, { "x" } },
   };

   for ( const auto& c : cases )
      EXPECT_EQ(FromArray(strutil_removeAdjacentDuplicates(ToArray(c.in))), c.out);
}

// ----------------------------------------------------------------------------
// line ends
// ----------------------------------------------------------------------------

TEST(StrutilLineEnds, ToCRLFAndToLF)
{
   // The two directions treat a lone CR differently. Converting to CRLF only adds a CR to an LF
   // that has none, so "a\rb" stays as it is; converting to LF turns a CRLF pair or a lone CR into
   // one LF. Thus "\r\r\n" is unchanged in the first case and becomes two LFs in the second.
   struct Case { const char *in, *crlf, *lf; };
   const Case cases[] =
   {
      { "",            "",                "" },
      { "a\nb",        "a\r\nb",          "a\nb" },
      { "a\r\nb",      "a\r\nb",          "a\nb" },
      { "a\rb",        "a\rb",            "a\nb" },
      { "\n\n",        "\r\n\r\n",        "\n\n" },
      { "\r\r\n",      "\r\r\n",          "\n\n" },
      { "\n\r",        "\r\n\r",          "\n\n" },
      { "a\n",         "a\r\n",           "a\n" },
      { "\r",          "\r",              "\n" },
   };

   for ( const auto& c : cases )
   {
      EXPECT_EQ(U8(strutil_toCRLF(c.in)), c.crlf) << "input: " << c.in;
      EXPECT_EQ(U8(strutil_toLF(c.in)), c.lf) << "input: " << c.in;
   }
}

TEST(StrutilLineEnds, LineEndLength)
{
   // The position must be where the line end begins: 2 stands for a CRLF pair, 1 for an LF. In
   // "a\r\nb" position 1 gives 2, while position 2, the LF half of the pair, gives 1. A lone CR
   // gives 0, as does a position at or past the end of the text.
   struct Case { const char *text; size_t pos; int len; };
   const Case cases[] =
   {
      { "a\nb",   1, 1 },
      { "a\r\nb", 1, 2 },
      { "a\r\nb", 2, 1 },
      { "a\rb",   1, 0 },
      { "a\r",    1, 0 },
      { "a",      0, 0 },
      { "",       0, 0 },
      { "a",      5, 0 },
   };

   for ( const auto& c : cases )
      EXPECT_EQ(strutil_lineEndLength(c.text, c.pos), c.len) << c.text << " @" << c.pos;
}

TEST(StrutilLineEnds, CopyToCRLF)
{
   // the buffer is exactly `size` bytes on the heap so that a sanitizer sees any
   // write past it
   struct Case { const char *in; size_t size; bool ok; };
   // The size includes the terminator. "ab\n" grows to four characters and so needs 5 bytes: 3
   // hold "ab" and the CR, 4 hold all the text without a NUL, and both count as failure. A lone CR
   // becomes a full CRLF here, which is why "a\rb" needs as much room as "a\nb".
   const Case cases[] =
   {
      { "a\nb",       5, true },    // "a\r\nb" and NUL exactly fit
      { "a\nb",       4, false },   // one byte too small: no terminator
      { "a\r\nb",     5, true },
      { "a\r\nb",     4, false },
      { "a\rb",       5, true },
      { "ab\n",       3, false },   // one byte left for the line end: only CR
      { "ab\n",       4, false },
      { "ab\n",       5, true },
      { "\r\n\r\n",   5, true },
      { "\r\r",       4, false },
      { "",           1, true },
      { "",           0, false },
      { "abc",        0, false },
      { "plain",      100, true },
   };

   for ( const auto& c : cases )
   {
      // Going through LF first matters for lone CRs: strutil_toCRLF alone would leave them,
      // whereas the copy function expands them too.
      const std::string converted = U8(strutil_toCRLF(strutil_toLF(c.in)));
      // For size 0 this still yields a non-null pointer, so those rows test the size and not the
      // null check.
      std::unique_ptr<char[]> buf(new char[c.size]);
      // No row contains '#', so a byte the function left unwritten can't pass for copied text in
      // the comparisons below.
      memset(buf.get(), '#', c.size);

      EXPECT_EQ(strutil_copyToCRLF(buf.get(), c.size, c.in), c.ok)
         << "input: " << c.in << " size " << c.size;

      if ( c.ok )
      {
         // Checks the row itself: success is only possible if the text and its NUL fit, and the
         // string comparison after it relies on that NUL.
         ASSERT_LE(converted.size() + 1, c.size);
         EXPECT_STREQ(buf.get(), converted.c_str());
      }
      else
      {
         // what was written is the start of the converted text, filling the buffer
         ASSERT_LE(c.size, converted.size() + 1);
         // Without a terminator the buffer can't be read as a C string, so its length is given
         // explicitly. For "ab\n" in 3 bytes both sides are "ab\r".
         EXPECT_EQ(std::string(buf.get(), c.size), converted.substr(0, c.size));
      }
   }
}

TEST(StrutilLineEnds, CopyToCRLFNullBuffer)
{
   // Assertions left over from earlier code would spoil the count of two, one for each null
   // argument.
   zmtest::ClearAsserts();
   char buf[4];
   EXPECT_FALSE(strutil_copyToCRLF(nullptr, 4, "a"));
   EXPECT_FALSE(strutil_copyToCRLF(buf, sizeof(buf), nullptr));
   EXPECT_EQ(zmtest::TakeAsserts().size(), 2u);
}

// ----------------------------------------------------------------------------
// cutting and trimming
// ----------------------------------------------------------------------------

TEST(StrutilTrim, TrimLeft)
{
   // Vertical tab and form feed count as white space too, and trailing blanks must survive.
   struct Case { const char *in, *out; };
   const Case cases[] =
   {
      { " \t\r\n\v\f a b ", "a b " },
      { "ab", "ab" },
      { "   ", "" },
      { "", "" },
   };

   for ( const auto& c : cases )
   {
      wxString s(c.in);
      strutil_trimLeft(s);
      EXPECT_EQ(U8(s), c.out);
   }
}

TEST(StrutilTrim, ToLowerIsWide)
{
   // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so a range check that is off by one
   // would change them.
   wxString ascii("MiXeD 123 @[Z");
   strutil_toLower(ascii);
   EXPECT_EQ(ascii, wxString("mixed 123 @[z"));

   // non-ASCII letters, including ones above 255, follow the locale's wide rules
   const std::string old = setlocale(LC_CTYPE, nullptr);
   // The locale belongs to the whole process. Where "C.UTF-8" is not available the test stops
   // here, before anything was changed.
   ASSERT_TRUE(setlocale(LC_CTYPE, "C.UTF-8"));
   wxString wide(L"\u00c4\u00d6 \u0410\u0411 x");
   strutil_toLower(wide);
   // Restored before the comparison, so that a failure can't leave later tests in the wrong
   // locale. The old name was copied into a string because a further setlocale() call may
   // overwrite the storage it came from.
   setlocale(LC_CTYPE, old.c_str());
   EXPECT_EQ(wide, wxString(L"\u00e4\u00f6 \u0430\u0431 x"));
}

TEST(StrutilTrim, AfterBeforeEscape)
{
   // Both functions cut at the first occurrence: "a=b=c" gives "b=c" and "a". If the character is
   // missing, the part before is the whole text and the part after is empty.
   struct Case { const char *in; char ch; const char *after, *before; };
   const Case cases[] =
   {
      { "a=b=c", '=', "b=c", "a" },
      { "abc",   '=', "",    "abc" },
      { "=x",    '=', "x",   "" },
      { "x=",    '=', "",    "x" },
      { "",      '=', "",    "" },
   };
   for ( const auto& c : cases )
   {
      EXPECT_EQ(U8(strutil_after(c.in, c.ch)), c.after) << c.in;
      EXPECT_EQ(U8(strutil_before(c.in, c.ch)), c.before) << c.in;
   }

   EXPECT_EQ(U8(strutil_escapeQuotes("say \"hi\"")), "say \\\"hi\\\"");
   EXPECT_EQ(U8(strutil_escapeQuotes("")), "");
}

TEST(StrutilTrim, ExtractQuoted)
{
   // The text is both input and output: leading white space goes, then the quoted word with its
   // quotes, and the rest begins right behind the closing quote. Only a backslash before a quote
   // is an escape, so in "a\b" the backslash is kept. Without an opening quote the word is empty
   // and only the white space is removed.
   struct Case { const char *in, *word; bool ok; const char *rest; };
   const Case cases[] =
   {
      { "  \"abc\" rest",   "abc",     true,  " rest" },
      { "\"a\\\"b\"",       "a\"b",    true,  "" },
      { "\"a\\b\"",         "a\\b",    true,  "" },
      { "\"\"",             "",        true,  "" },
      { "\"x\"\"y\"",       "x",       true,  "\"y\"" },
      // unterminated: the collected characters, and the text as trimmed
      { "  \"open word",    "open word", false, "\"open word" },
      { "\"a\\\"",          "a\"",     false, "\"a\\\"" },
      { "\"ab\\",           "ab\\",    false, "\"ab\\" },
      { "\"",               "",        false, "\"" },
      { "abc \"q\"",        "",        false, "abc \"q\"" },
      { "  ",               "",        false, "" },
   };

   for ( const auto& c : cases )
   {
      wxString text(c.in);
      // Starts as the opposite of what is expected, so a call that never sets the flag fails the
      // row.
      bool ok = !c.ok;
      EXPECT_EQ(U8(strutil_extractQuoted(text, &ok)), c.word) << "input: " << c.in;
      EXPECT_EQ(ok, c.ok) << "input: " << c.in;
      EXPECT_EQ(U8(text), c.rest) << "input: " << c.in;
   }

   // The flag is optional, and leaving it out must not change the result.
   wxString noFlag("\"w\"");
   EXPECT_EQ(U8(strutil_extractQuoted(noFlag)), "w");
}

TEST(StrutilTrim, ReadNumber)
{
   // What gets removed is leading white space and then the whole run of signs and digits, before
   // it is known whether they form a number. "5-3 rest" therefore loses "5-3" and fails, while "+
   // 5" loses just the sign because the blank ends the run. The rows at the limits differ by one
   // from those that must fail as out of range.
   struct Case { const char *in; long value; bool ok; const char *rest; };
   const Case cases[] =
   {
      { "  -12 word",             -12,      true,  " word" },
      { "42",                     42,       true,  "" },
      { "+7x",                    7,        true,  "x" },
      { "007",                    7,        true,  "" },
      { "-0",                     0,        true,  "" },
      { "\t\n 9",                 9,        true,  "" },
      // the failure value itself, told apart by the flag
      { "-123456",                -123456,  true,  "" },
      { "9223372036854775807",    LONG_MAX, true,  "" },
      { "-9223372036854775808",   LONG_MIN, true,  "" },
      // malformed: the prefix is removed all the same
      { "abc",                    STRUTIL_BAD_NUMBER, false, "abc" },
      { "",                       STRUTIL_BAD_NUMBER, false, "" },
      { "-",                      STRUTIL_BAD_NUMBER, false, "" },
      { "+ 5",                    STRUTIL_BAD_NUMBER, false, " 5" },
      { "--5",                    STRUTIL_BAD_NUMBER, false, "" },
      { "5-3 rest",               STRUTIL_BAD_NUMBER, false, " rest" },
      { "1+",                     STRUTIL_BAD_NUMBER, false, "" },
      // out of range
      { "9223372036854775808",    STRUTIL_BAD_NUMBER, false, "" },
      { "-9223372036854775809",   STRUTIL_BAD_NUMBER, false, "" },
      { "99999999999999999999999", STRUTIL_BAD_NUMBER, false, "" },
   };

   for ( const auto& c : cases )
   {
      wxString text(c.in);
      bool ok = !c.ok;
      EXPECT_EQ(strutil_readNumber(text, &ok), c.value) << "input: " << c.in;
      EXPECT_EQ(ok, c.ok) << "input: " << c.in;
      EXPECT_EQ(U8(text), c.rest) << "input: " << c.in;
   }

   wxString noFlag("5");
   EXPECT_EQ(strutil_readNumber(noFlag), 5);
}

TEST(StrutilTrim, Strsep)
{
   struct Case { const char *in, *delims; Strings tokens; };
   // Empty tokens at the start and in the middle are kept, but unlike with the BSD strsep() a
   // trailing delimiter adds no empty token and an empty text has none at all. Each character of
   // the delimiter string separates by itself, and an empty one leaves the text whole.
   const Case cases[] =
   {
      { "a,,b",   ",",  { "a", "", "b" } },
      { "a,",     ",",  { "a" } },
      { ",a",     ",",  { "", "a" } },
      { "abc",    ",",  { "abc" } },
      { "",       ",",  {} },
      { "a;b,c",  ";,", { "a", "b", "c" } },
      { "a b",    "",   { "a b" } },
   };

   for ( const auto& c : cases )
   {
      // A writable copy, as the function takes a char ** and a string literal must not be written
      // to.
      std::string buf(c.in);
      char *cursor = &buf[0];
      Strings tokens;
      // The function moves the cursor forward by itself; a null token is the only end signal,
      // since an empty token is a valid result.
      while ( const char *tok = strutil_strsep(&cursor, c.delims) )
      {
         tokens.push_back(tok);
         // Stops a cursor that no longer advances from looping forever. The longest row has three
         // tokens.
         ASSERT_LE(tokens.size(), 10u);
      }
      EXPECT_EQ(tokens, c.tokens) << "input: " << c.in;
      // Calling again after the end must keep returning null.
      EXPECT_EQ(strutil_strsep(&cursor, c.delims), nullptr);
   }

   // Covers both levels of null: a cursor that is null, and no cursor at all.
   char *none = nullptr;
   EXPECT_EQ(strutil_strsep(&none, ","), nullptr);
   EXPECT_EQ(strutil_strsep(nullptr, ","), nullptr);
}

TEST(StrutilTrim, Strdup)
{
   char *copy = strutil_strdup("abc");
   ASSERT_NE(copy, nullptr);
   EXPECT_STREQ(copy, "abc");
   // The copy belongs to the caller and comes from new[], so free() would be the wrong way to
   // release it.
   delete [] copy;

   EXPECT_EQ(strutil_strdup(nullptr), nullptr);
}

TEST(StrutilTrim, ReadLineKeepsBytes)
{
   // Only LF ends a line, so the CR of the first one stays in the result. The bytes 0xE9 0xFF are
   // not valid UTF-8 and must come back as the characters with the same codes, one for each byte.
   std::istringstream in("ab\r\ncd\n\n\xe9\xff" "x");
   wxString line("stale");

   // The fourth line has no LF and is still returned whole. The fifth read finds nothing left and
   // has to empty the string instead of keeping the previous line.
   const wxString expected[] = { "ab\r", "cd", "", wxString(L"\u00e9\u00ffx"), "" };
   for ( const auto& e : expected )
   {
      strutil_readLine(in, line);
      EXPECT_EQ(line, e);
   }
}

// ----------------------------------------------------------------------------
// file names
// ----------------------------------------------------------------------------

TEST(StrutilFiles, IsAbsolutePath)
{
   struct Case { const char *path; bool absolute; };
   // Only a leading slash makes a path absolute: a tilde, a drive letter or a backslash doesn't.
   const Case cases[] =
   {
      { "/a", true }, { "/", true }, { "a/b", false }, { "", false },
      { "~/mail", false }, { "c:/mail", false }, { "\\mail", false },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(strutil_isAbsolutePath(c.path), c.absolute) << c.path;
}

TEST(StrutilFiles, CollapseAndFileName)
{
   // Collapsing shortens each run of slashes to one and keeps those at the ends. The name is what
   // follows the last slash, hence empty for "//a///b/".
   struct Case { const char *in, *collapsed, *name; };
   const Case cases[] =
   {
      { "//a///b/",     "/a/b/",    "" },
      { "/abc",         "/abc",     "abc" },
      { "a/b/c",        "a/b/c",    "c" },
      { "abc",          "abc",      "abc" },
      { "",             "",         "" },
      // backslash is an ordinary character in a file name here
      { "a\\b/c\\d",    "a\\b/c\\d", "c\\d" },
   };

   for ( const auto& c : cases )
   {
      wxString path(c.in);
      strutil_collapseSlashes(path);
      EXPECT_EQ(U8(path), c.collapsed) << c.in;
      EXPECT_EQ(U8(strutil_getFileName(c.in)), c.name) << c.in;
   }

   // Neither the tilde nor the doubled slash is touched by this function.
   EXPECT_EQ(U8(strutil_expandpath("~/x//y")), "~/x//y");
}

TEST(StrutilFiles, CompareFilenames)
{
   // Repeated slashes make no difference, but letter case, backslashes and a trailing slash do.
   struct Case { const char *a, *b; bool same; };
   const Case cases[] =
   {
      { "/home//u/mail",   "/home/u/mail",   true },
      { "a///b",           "a/b",            true },
      { "/Mail/Inbox",     "/mail/inbox",    false },
      { "a\\b",            "a/b",            false },
      { "/a/b/",           "/a/b",           false },
      { "",                "",               true },
   };
   for ( const auto& c : cases )
   {
      EXPECT_EQ(strutil_compareFilenames(c.a, c.b), c.same) << c.a << " vs " << c.b;
      // The second spelling of the function must agree with the first, and swapping the arguments
      // must not matter.
      EXPECT_EQ(strutil_compare_filenames(c.b, c.a), c.same) << c.b << " vs " << c.a;
   }
}

// ----------------------------------------------------------------------------
// numbers, times and formats
// ----------------------------------------------------------------------------

TEST(StrutilFormat, NumbersAsText)
{
   EXPECT_EQ(U8(strutil_ultoa(0)), "0");
   EXPECT_EQ(U8(strutil_ultoa(ULONG_MAX)), "18446744073709551615");
   // LONG_MIN has no positive counterpart in a long, so converting by negating first would
   // overflow.
   EXPECT_EQ(U8(strutil_ltoa(LONG_MIN)), "-9223372036854775808");
   EXPECT_EQ(U8(strutil_ltoa(-5)), "-5");
}

TEST(StrutilFormat, Ftime)
{
   // the test main fixes TZ to CET with European summer time
   struct Case { time_t when; const char *format; bool gmt; std::string out; };
   // The flag picks UTC over local time. Time 0 is 00:00 in UTC and 01:00 in CET; 1720000000 falls
   // in July, when summer time is two hours ahead, so 09:46:40 becomes 11:46:40.
   const Case cases[] =
   {
      { 0,          "%Y-%m-%d %H:%M", true,  "1970-01-01 00:00" },
      { 0,          "%Y-%m-%d %H:%M", false, "1970-01-01 01:00" },
      { 1720000000, "%H:%M:%S %Z",    false, "11:46:40 CEST" },
      { 1720000000, "%H:%M:%S",       true,  "09:46:40" },
      { 0,          "",               true,  "" },
      { 0,          "100%%",          true,  "100%" },
      // 255 characters fit the buffer, 256 don't
      { 0, nullptr, true, std::string(255, 'x') },
   };

   for ( const auto& c : cases )
   {
      // The row without a format uses its expected text as the format, which works because 255
      // times 'x' contains no conversion.
      const wxString format = c.format ? wxString(c.format) : wxString(c.out);
      EXPECT_EQ(U8(strutil_ftime(c.when, format, c.gmt)), c.out) << format;
   }

   EXPECT_EQ(U8(strutil_ftime(0, wxString('x', 256), true)), "");
   // The limit applies to the result, not the format: these 255 characters expand to 4 + 253 =
   // 257, so the result is empty.
   EXPECT_EQ(U8(strutil_ftime(0, "%Y" + wxString('x', 253), true)), "");
}

TEST(StrutilFormat, FtimeInvalidTime)
{
   // a year that doesn't fit the calendar fields
   EXPECT_EQ(U8(strutil_ftime(std::numeric_limits<time_t>::max(), "%Y", true)), "invalid");
   // Takes the local time branch, after the UTC one above; both have to notice that the conversion
   // to calendar fields failed.
   EXPECT_EQ(U8(strutil_ftime(std::numeric_limits<time_t>::min(), "%Y", false)), "invalid");
}

TEST(StrutilFormat, FormatSignature)
{
   // The signature has one letter for each argument, by kind: 'd' for int, 'h' and 'l' for the
   // sized integers, 'f', 's', 'c' and 'p'. In "%10.3Lf" width, precision and size are skipped and
   // 'f' remains. Unknown conversions add nothing. In "100%% done %s" the scan runs from the
   // second '%' over the blank to the 'd' of "done", which gives "ds".
   struct Case { const char *format, *sig; };
   const Case cases[] =
   {
      { "%s %10.3Lf %hd %%",          "sfh" },
      { "",                           "" },
      { "no conversions",             "" },
      { "%",                          "" },
      { "%5",                         "" },
      { "%l",                         "" },
      { "%d %i %o %u %x %X",          "dddddd" },
      { "%ld %Lx %hu %lf",            "llhf" },
      { "%c %C %e %E %f %g %G %S",    "ccfffffs" },
      { "%n %p",                      "pp" },
      { "%y %-08.2q",                 "" },
      // further '%' and anything else are passed over up to the next letter
      { "100%% done %s",              "ds" },
      // the character after a size marker is the conversion, even a '%'
      { "%l%d",                       "" },
   };

   for ( const auto& c : cases )
      EXPECT_EQ(U8(strutil_formatSignature(c.format)), c.sig) << c.format;
}

// ----------------------------------------------------------------------------
// regular expressions
// ----------------------------------------------------------------------------

TEST(StrutilRegEx, CompileAndMatch)
{
   // The caller owns the compiled expression and hands it back through strutil_freeRegEx().
   wxRegEx *re = strutil_compileRegEx("^a+b$", wxRE_EXTENDED);
   ASSERT_NE(re, nullptr);
   EXPECT_TRUE(strutil_matchRegEx(re, "aab", 0));
   EXPECT_FALSE(strutil_matchRegEx(re, "ab c", 0));
   strutil_freeRegEx(re);

   wxRegEx *icase = strutil_compileRegEx("subject", wxRE_EXTENDED | wxRE_ICASE);
   ASSERT_NE(icase, nullptr);
   EXPECT_TRUE(strutil_matchRegEx(icase, "Re: SUBJECT line", 0));
   strutil_freeRegEx(icase);

   wxRegEx *bol = strutil_compileRegEx("^x", wxRE_EXTENDED);
   ASSERT_NE(bol, nullptr);
   // This flag is given when matching, not when compiling: it says that the text doesn't start a
   // line, so '^' can't match although "xy" begins with 'x'.
   EXPECT_FALSE(strutil_matchRegEx(bol, "xy", wxRE_NOTBOL));
   strutil_freeRegEx(bol);
}

TEST(StrutilRegEx, Failures)
{
   {
      // wxRegEx logs an error for a bad expression; the capture keeps it within this block.
      zmtest::LogCapture log;
      EXPECT_EQ(strutil_compileRegEx("(unclosed", wxRE_EXTENDED), nullptr);
   }

   zmtest::ClearAsserts();
   EXPECT_FALSE(strutil_matchRegEx(nullptr, "text", 0));
   const auto asserts = zmtest::TakeAsserts();
   // Must stop the test on a mismatch, as the next checks index the first element.
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "NULL regex");
   // wxCHECK_MSG hands the condition over quoted once more
   EXPECT_NE(asserts[0].cond.find("regex"), std::string::npos);

   // A failed compilation returns null, so freeing null has to be harmless.
   strutil_freeRegEx(nullptr);
}

} // namespace

TEST(StrutilFormatLetters, Table)
{
   // Follows the same rules as the signature above: "%%s" gives "s" because the second '%' is
   // passed over and the next letter taken as the conversion.
   const std::pair<const char *, const char *> cases[] =
   {
      { "view %s", "s" }, { "view", "" }, { "x %d", "d" }, { "a %s %s", "ss" },
      { "%ld %hx %Lu", "lhl" }, { "%5.2f %c %p %n", "fcpp" }, { "%%s", "s" },
      { "ends with %", "" }, { "%y %s", "s" }, { "%-08S", "s" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(strutil_formatLetters(c.first), c.second) << c.first;
}

TEST(StrutilSafeBaseName, NamesFromMessagesStayOneFileName)
{
   // The part behind the last slash is kept, then leading dots and control characters go:
   // "a/../../.profile" ends up as "profile", while the dot inside "report.pdf" stays. Names such
   // as ".." or "dir/" leave nothing, so callers have to expect an empty result.
   const std::pair<const char *, const char *> cases[] =
   {
      { "report.pdf", "report.pdf" }, { "../x", "x" }, { "/etc/evil", "evil" },
      { "a/../../.profile", "profile" }, { "..", "" }, { "dir/", "" },
      { "bad\x01name\n.txt", "badname.txt" }, { "", "" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(strutil_safeBaseName(c.first), c.second) << c.first;
}
