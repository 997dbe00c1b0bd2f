// HeaderIterator: unfolding, malformed lines, duplicates and decoding.
#include "HeaderIterator.h"

#include "TestSupport.h"
#include "strutil.h"

#include <gtest/gtest.h>

namespace
{

struct Header
{
   wxString name, value;
};

// Runs one iterator to its end and keeps the pairs in block order. The loop relies on GetNext
// returning false once no header is left, so a block without valid headers gives an empty vector.
std::vector<Header> Walk(const wxString& block, int flags = HeaderIterator::Collapse)
{
   std::vector<Header> headers;
   HeaderIterator it(block);
   wxString name, value;
   while ( it.GetNext(&name, &value, flags) )
      headers.push_back({ name, value });
   return headers;
}

// Puts the whole walk into one string, so that a table row can check names, values, order and
// count in a single comparison. Line feeds and tabs become visible escapes: a value of "a", line
// feed, " b" under Subject shows as [Subject|a\n b], which can't be mistaken for the collapsed
// [Subject|a b].
wxString Show(const std::vector<Header>& headers)
{
   wxString s;
   for ( const auto& h : headers )
   {
      wxString v = h.value;
      v.Replace("\n", "\\n");
      v.Replace("\t", "\\t");
      s << "[" << h.name << "|" << v << "]";
   }
   return s;
}

// Each byte of the file becomes the character with the same code, so 8-bit bytes can't fail to
// convert, and passing the size keeps a NUL from cutting the text short.
wxString Fixture(const char *name)
{
   const std::string bytes =
      zmtest::ReadFile(std::string(ZM_TEST_DATA_DIR) + "/message/" + name);
   return strutil_toCRLF(wxString(bytes.data(), wxConvISO8859_1, bytes.size()));
}

} // anonymous namespace

TEST(HeaderIterator, Table)
{
   // With flags of 0 a folded value is joined just as with Collapse; only MultiLineOk leaves a
   // line feed at the fold. Even then a value that starts on a continuation line gets no leading
   // line feed or blank, as the second "To:" row shows.
   struct { const char *block; int flags; const char *headers; } cases[] =
   {
      // unfolding removes the line break and keeps the blanks
      { "Subject: a\r\n b\r\n",            HeaderIterator::Collapse,    "[Subject|a b]" },
      { "Subject: a\r\n b\r\n",            HeaderIterator::MultiLineOk, "[Subject|a\\n b]" },
      { "Subject: a\r\n\t\tb\r\n c\r\n",   HeaderIterator::Collapse,    "[Subject|a\\t\\tb c]" },
      { "Subject: a\r\n\t\tb\r\n",         HeaderIterator::MultiLineOk, "[Subject|a\\n\\t\\tb]" },
      { "Subject: Hello\r\n world\r\nTo: x\r\n", 0,                     "[Subject|Hello world][To|x]" },
      // one space after the colon is skipped, a second one is the value's
      { "X-Test:value\r\n",                0, "[X-Test|value]" },
      { "X-Test:  two\r\n",                0, "[X-Test| two]" },
      { "X-Test:\tvalue\r\n",              0, "[X-Test|\\tvalue]" },
      // an empty value; the next header is read normally
      { "Name:\r\nNext: v\r\n",            0, "[Name|][Next|v]" },
      { "Name: \r\nNext: v\r\n",           0, "[Name|][Next|v]" },
      { "Name:",                           0, "[Name|]" },
      // a value that starts on a continuation line is kept
      { "To:\r\n a@b,\r\n c@d\r\nX: y\r\n", 0, "[To|a@b, c@d][X|y]" },
      { "To:\r\n a@b\r\n",                 HeaderIterator::MultiLineOk, "[To|a@b]" },
      { "To:\r\n\r\nX: y\r\n",             0, "[To|][X|y]" },
      // the last header keeps its value without a final line end
      { "A: 1\r\nB: 2",                    0, "[A|1][B|2]" },
      { "A: 1\r\n folded",                 0, "[A|1 folded]" },
      // lines without a colon and blank lines are skipped
      { "A: 1\r\ngarbage\r\nB: 2\r\n",     0, "[A|1][B|2]" },
      { "garbage\r\nB: 2\r\n",             0, "[B|2]" },
      { "A: 1\r\n\r\nB: 2\r\n",            0, "[A|1][B|2]" },
      { "garbage",                         0, "" },
      { "\r\n\r\n",                        0, "" },
      { "",                                0, "" },
      // bare CRs are dropped
      { "A: x\ry\r\n",                     0, "[A|xy]" },
      { "A:\rx\r\n",                       0, "[A|x]" },
      { "A: x\r",                          0, "[A|x]" },
      // names as written, colons inside the value kept
      { "Subject : x\r\n",                 0, "[Subject |x]" },
      { "A: b:c: d\r\n",                   0, "[A|b:c: d]" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.block);
      // The block is a C string here and ends at its first NUL, so blocks with NUL bytes need a
      // test of their own that passes a length.
      EXPECT_EQ(wxString(c.headers), Show(Walk(wxString(c.block, wxConvISO8859_1), c.flags)));
   }
}

TEST(HeaderIterator, ReportsMalformedLines)
{
   struct { const char *block, *message; } cases[] =
   {
      { "A: 1\r\ngarbage\r\nB: 2\r\n", "Header line 'garbage' is malformed; ignored." },
      { "A: 1\r\n\r\nB: 2\r\n",        "Blank line inside header?" },
      { "X-Test:value\r\n",            "Header without space after colon?" },
      { "A: x\ry\r\n",                 "Bare '\\r' in header ignored" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.block);
      // The capture has to exist before the walk starts. It is made anew for each row, so a
      // message from an earlier row can't satisfy a later one.
      zmtest::LogCapture log;
      Walk(c.block);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Debug, c.message)) << log.All();
   }
}

TEST(HeaderIterator, NulBytesStayInTheValue)
{
   // The length is explicit because the text holds NULs: 8 characters up to the first line end and
   // 7 for the second line make 15, without the literal's own terminator.
   const wxString block("A: x\0y\r\nB\0: z\r\n", 15);
   const auto headers = Walk(block);
   ASSERT_EQ(2u, headers.size());
   EXPECT_EQ(wxString("x\0y", 3), headers[0].value);
   EXPECT_EQ(wxString("B\0", 2), headers[1].name);
}

// Values of a repeated name are joined with a line feed at the place of its first occurrence.
// Names are compared with case, so RECEIVED gets its own entry and four header lines give three
// results.
TEST(HeaderIterator, GetAllJoinsDuplicates)
{
   const wxString block = "Received: one\r\nTo: a\r\nReceived: two\r\nRECEIVED: three\r\n";

   wxArrayString names, values;
   HeaderIterator it(block);
   EXPECT_EQ(3u, it.GetAll(&names, &values));
   ASSERT_EQ(3u, values.size());
   EXPECT_EQ("Received", names[0]);
   EXPECT_EQ("one\ntwo", values[0]);
   EXPECT_EQ("To", names[1]);
   EXPECT_EQ("RECEIVED", names[2]);
   EXPECT_EQ("three", values[2]);

   names.clear();
   values.clear();
   it.Reset();
   // With DuplicatesOk each line has its own entry in block order, so index 2 is now the second
   // Received and no longer RECEIVED.
   EXPECT_EQ(4u, it.GetAll(&names, &values, HeaderIterator::DuplicatesOk));
   EXPECT_EQ("two", values[2]);

   // the walk is used up; Reset starts over, a copy walks on its own
   names.clear();
   values.clear();
   EXPECT_EQ(0u, it.GetAll(&names, &values));
   it.Reset();
   // Copied while the iterator stands at the start. The original then moves on two headers, and
   // the copy must still return the first one.
   HeaderIterator copy(it);
   wxString name;
   // The value pointer may be null when only the name is wanted; a null name is an error.
   ASSERT_TRUE(it.GetNext(&name, nullptr));
   EXPECT_EQ("Received", name);
   ASSERT_TRUE(it.GetNext(&name, nullptr));
   EXPECT_EQ("To", name);
   ASSERT_TRUE(copy.GetNext(&name, nullptr));
   EXPECT_EQ("Received", name);

   // A default-constructed iterator has nothing to walk and reports no headers.
   EXPECT_EQ(0u, HeaderIterator().GetAll(&names, &values));
}

TEST(HeaderIterator, DecodesAllButReceived)
{
   const wxString block =
      "Subject: =?UTF-8?Q?a?=\r\n =?UTF-8?Q?b?= c\r\n"
      "Received: from =?UTF-8?Q?x?= by y\r\n"
      "From: =?ISO-8859-1?Q?Andr=E9?= <a@b>\r\n"
      "From: =?UTF-8?Q?Second?= <c@d>\r\n";

   HeaderIterator it(block);
   wxString name, value;
   wxFontEncoding enc;
   ASSERT_TRUE(it.GetNextDecoded(&name, &value, &enc));
   // Unfolding leaves one blank between the two encoded words, and decoding drops it. The blank
   // before "c" stands next to plain text and stays.
   EXPECT_EQ("ab c", value);
   EXPECT_EQ(wxFONTENCODING_UTF8, enc);
   ASSERT_TRUE(it.GetNextDecoded(&name, &value, &enc));
   // The encoded word in Received comes back as written, and the encoding is reported as the
   // system's, as for a value with nothing to decode.
   EXPECT_EQ("from =?UTF-8?Q?x?= by y", value);
   EXPECT_EQ(wxFONTENCODING_SYSTEM, enc);

   // each new name records its first value's encoding
   it.Reset();
   wxArrayString names, values;
   wxArrayInt encodings;
   // The two From lines share one entry, so four lines give three names, values and encodings, all
   // with the same indices.
   EXPECT_EQ(3u, it.GetAllDecoded(&names, &values, &encodings));
   ASSERT_EQ(3u, encodings.size());
   EXPECT_EQ(wxString::FromUTF8("Andr\xc3\xa9 <a@b>\nSecond <c@d>"), values[2]);
   // The second From is UTF-8, yet the entry keeps ISO-8859-1 from the first.
   EXPECT_EQ(wxFONTENCODING_ISO8859_1, encodings[2]);
   EXPECT_EQ(wxFONTENCODING_SYSTEM, encodings[1]);
}

TEST(HeaderIterator, NullPointersAreAssertions)
{
   // Asserts recorded earlier are dropped first, since the count and order are checked below.
   zmtest::ClearAsserts();
   HeaderIterator it("A: b\r\n");
   wxString value;
   wxArrayString names;

   EXPECT_FALSE(it.GetNext(nullptr, &value));
   EXPECT_EQ(0u, it.GetAll(&names, nullptr));
   EXPECT_EQ(0u, it.GetAllDecoded(nullptr, &names));

   const auto asserts = zmtest::TakeAsserts();
   ASSERT_EQ(3u, asserts.size());
   EXPECT_EQ("NULL header name in HeaderIterator::GetNext()", asserts[0].msg);
   EXPECT_EQ("NULL pointer in HeaderIterator::GetAll()", asserts[1].msg);
   EXPECT_EQ("NULL pointer in HeaderIterator::GetAllDecoded()", asserts[2].msg);
}

TEST(HeaderIterator, RealHeaderBlock)
{
   wxArrayString names, values;
   HeaderIterator it(Fixture("list-message.hdr"));
   it.GetAllDecoded(&names, &values);

   // A name that isn't found gives "(none)", so a missing header shows up as a failed comparison
   // and not as an access outside the array.
   auto value = [&](const char *name) -> wxString
   {
      const int n = names.Index(name);
      return n == wxNOT_FOUND ? wxString("(none)") : values[n];
   };

   EXPECT_EQ(wxString::FromUTF8("Caf\xc3\xa9 and cr\xc3\xa8me for everyone"), value("Subject"));
   EXPECT_EQ("many@example.com, more@example.com", value("Cc"));
   EXPECT_EQ(wxString::FromUTF8("Andr\xc3\xa9 Pirard <pirard@example.org>"), value("From"));
   EXPECT_TRUE(value("Received").StartsWith("from mx.example.org (mx.example.org [192.0.2.1])\t"
                                             "by mail.example.net"));
   // Joined values have a line feed between them, so one line feed means two Received headers.
   EXPECT_EQ(2u, value("Received").Freq('\n') + 1);
   EXPECT_EQ("no space", value("X-Mailer"));
   EXPECT_EQ("A list <list.example.org>", value("List-Id"));
   EXPECT_EQ(wxNOT_FOUND, names.Index("X-Broken-Line"));
}

TEST(HeaderIterator, HugeInputs)
{
   // one 100 000-character line
   const wxString longValue(wxString('x', 100000));
   auto headers = Walk("Subject: " + longValue + "\r\nTo: a\r\n");
   ASSERT_EQ(2u, headers.size());
   EXPECT_EQ(longValue, headers[0].value);

   // many distinct names
   wxString block;
   for ( int n = 0; n < 50000; n++ )
      block << "X-" << n << ": v\r\n";
   wxArrayString names, values;
   // No name repeats, so nothing is joined and the count must equal the number of lines.
   EXPECT_EQ(50000u, HeaderIterator(block).GetAll(&names, &values));

   // and as many continuation lines
   wxString folded = "Subject: a";
   for ( int n = 0; n < 50000; n++ )
      folded << "\r\n b";
   headers = Walk(folded);
   ASSERT_EQ(1u, headers.size());
   // The first line gives "a", and each continuation adds its blank and "b" but no line break: 1 +
   // 100000 characters.
   EXPECT_EQ(1u + 50000 * 2, headers[0].value.length());
}
