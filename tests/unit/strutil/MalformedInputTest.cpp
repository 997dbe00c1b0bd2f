// Outside text that is garbage, empty, huge or has NULs inside: the readers give
// their failure value and never crash.
#include "strutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

// a byte string as the 1:1 Latin-1 view the program keeps mail data in
wxString Bytes(const std::string& s)
{
   wxString w;
   // The unsigned type matters: byte 0xff becomes character 255, where a signed char would give a
   // negative value. Iterating over the string also carries NULs across, so the lengths agree.
   for ( unsigned char c : s )
      w += wxUniChar(static_cast<unsigned>(c));
   return w;
}

// The bytes are a std::string because some inputs contain NULs, where a plain C string would end.
struct Input
{
   const char *name;
   std::string bytes;
};

// Texts with a NUL inside are built with an explicit length, which must be adjusted when the
// literal changes: "nul inside" counts 11 bytes, its two NULs included.
std::vector<Input> Inputs()
{
   // An even number, so that "huge backslashes" consists of complete pairs, while "odd
   // backslashes" with one more ends in an escape that has nothing to escape.
   const size_t huge = 100000;
   return
   {
      { "empty",            "" },
      { "garbage",          std::string("\x01\xff\x80\"\\%:\r", 8) },
      { "nul inside",       std::string("12\0 34\":\\\0\"", 11) },
      { "only nul",         std::string(1, '\0') },
      { "huge digits",      std::string(huge, '7') },
      { "huge signs",       std::string(huge, '-') },
      { "huge quotes",      std::string(huge, '"') },
      { "huge open quote",  "\"" + std::string(huge, 'q') },
      { "huge backslashes", std::string(huge, '\\') },
      { "odd backslashes",  std::string(huge + 1, '\\') },
      { "huge percents",    std::string(huge, '%') },
      { "huge separators",  std::string(huge, ':') },
      { "huge line ends",   std::string(huge, '\n') + std::string(huge, '\r') },
      { "huge blanks",      std::string(huge, ' ') + "1" },
   };
}

bool IsNumberChar(wxUniChar ch)
{
   return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-';
}

TEST(StrutilMalformed, ReadNumber)
{
   for ( const auto& in : Inputs() )
   {
      wxString text = Bytes(in.bytes);
      bool ok = true;
      const long value = strutil_readNumber(text, &ok);
      if ( !ok )
      {
         EXPECT_EQ(value, STRUTIL_BAD_NUMBER) << in.name;
      }
      // the whole number prefix is always consumed
      EXPECT_TRUE(text.empty() || !IsNumberChar(text[0])) << in.name;
   }

   // restLen is what remains unread. An overflowing number is still consumed whole and leaves 0,
   // whereas "12\0 34" stops at the NUL and leaves 4 characters. Leading zeros do not count as
   // overflow, so 100000 of them before a 5 give 5.
   struct Case { std::string in; long value; bool ok; size_t restLen; };
   const Case cases[] =
   {
      { std::string(100000, '7'),        STRUTIL_BAD_NUMBER, false, 0 },
      { std::string(100000, '-'),        STRUTIL_BAD_NUMBER, false, 0 },
      { std::string(100000, '0') + "5",  5,                  true,  0 },
      { std::string(100000, ' ') + "1",  1,                  true,  0 },
      { std::string("12\0 34", 6),       12,                 true,  4 },
   };
   for ( const auto& c : cases )
   {
      wxString text = Bytes(c.in);
      // Starts as the opposite of the expected result, so a reader that forgets to set it is
      // noticed.
      bool ok = !c.ok;
      EXPECT_EQ(strutil_readNumber(text, &ok), c.value);
      EXPECT_EQ(ok, c.ok);
      EXPECT_EQ(text.length(), c.restLen);
   }
}

TEST(StrutilMalformed, ExtractQuoted)
{
   for ( const auto& in : Inputs() )
   {
      const wxString original = Bytes(in.bytes);
      wxString trimmed = original;
      // Leading blanks are removed even when the extraction fails, so the remainder is compared
      // with the trimmed text and not with the original.
      strutil_trimLeft(trimmed);

      wxString text = original;
      bool ok = true;
      const wxString word = strutil_extractQuoted(text, &ok);
      if ( ok )
      {
         // Strictly less, since a success must use up more than the word it returns: from the 7
         // characters of "a\0b" c with its quotes come a word of 3 and a rest of 2, and the quotes
         // are the other two.
         EXPECT_LT(text.length() + word.length(), trimmed.length()) << in.name;
      }
      else
      {
         EXPECT_EQ(text, trimmed) << in.name;
      }
   }

   wxString open = Bytes("\"" + std::string(100000, 'q'));
   bool ok = true;
   // Without a closing quote the word read so far is still returned, but the flag is false and the
   // input keeps all its 100001 characters, the opening quote included.
   EXPECT_EQ(strutil_extractQuoted(open, &ok).length(), 100000u);
   EXPECT_FALSE(ok);
   EXPECT_EQ(open.length(), 100001u);

   wxString nul = Bytes(std::string("\"a\0b\" c", 7));
   EXPECT_EQ(strutil_extractQuoted(nul, &ok), Bytes(std::string("a\0b", 3)));
   EXPECT_TRUE(ok);
   EXPECT_EQ(nul, " c");
}

TEST(StrutilMalformed, SplitJoin)
{
   for ( const auto& in : Inputs() )
   {
      const wxArrayString parts = strutil_splitArray(Bytes(in.bytes), ':');
      // The parts are compared and not the texts, because splitting resolves escapes and the
      // joined text may be spelled differently from the input.
      EXPECT_EQ(strutil_splitArray(strutil_joinArray(parts, ':'), ':'), parts) << in.name;
   }

   const wxArrayString halved = strutil_splitArray(Bytes(std::string(100000, '\\')), ':');
   ASSERT_EQ(halved.size(), 1u);
   // Each pair of backslashes stands for one, so 100000 become 50000.
   EXPECT_EQ(halved[0], wxString('\\', 50000));
   // The last backslash has no partner, and the whole split fails with an empty array instead of
   // returning a part.
   EXPECT_TRUE(strutil_splitArray(Bytes(std::string(100001, '\\')), ':').empty());
   // Empty parts are kept: n separators give n + 1 parts.
   EXPECT_EQ(strutil_splitArray(Bytes(std::string(100000, ':')), ':').size(), 100001u);

   const wxArrayString nul = strutil_splitArray(Bytes(std::string("a\0b:c", 5)), ':');
   ASSERT_EQ(nul.size(), 2u);
   EXPECT_EQ(nul[0].length(), 3u);
}

TEST(StrutilMalformed, LineEnds)
{
   for ( const auto& in : Inputs() )
   {
      const wxString text = Bytes(in.bytes);
      const wxString crlf = strutil_toCRLF(text);
      for ( size_t n = 0; n < crlf.length(); n++ )
      {
         if ( crlf[n] == '\n' )
         {
            // An ASSERT, because one input holds 100000 line feeds and a broken conversion would
            // otherwise report each of them.
            ASSERT_TRUE(n > 0 && crlf[n - 1] == '\r') << in.name << " @" << n;
         }
      }
      // Converting to CRLF first must not change the outcome, so no line end is lost or doubled on
      // the way.
      EXPECT_EQ(strutil_toLF(crlf), strutil_toLF(text)) << in.name;
      EXPECT_EQ(strutil_toLF(text).find('\r'), wxString::npos) << in.name;

      // the narrow copy stops at the first NUL, like any C text
      const std::string narrow(in.bytes.c_str());
      // The expected text is built with the wide functions, then turned into Latin-1 so that one
      // character is one byte and the sizes below can be compared.
      const std::string converted(strutil_toCRLF(strutil_toLF(Bytes(narrow))).mb_str(wxConvISO8859_1));
      for ( size_t size : { size_t(0), size_t(1), size_t(64), converted.size() + 1 } )
      {
         std::unique_ptr<char[]> buf(new char[size]);
         // The copy succeeds only if the terminating NUL fits too: an empty text needs size 1 and
         // fails with 0. The last size tried is the exact fit, and the buffer has no spare bytes
         // beyond it.
         EXPECT_EQ(strutil_copyToCRLF(buf.get(), size, narrow.c_str()),
                   converted.size() < size) << in.name << " size " << size;
      }
   }
}

TEST(StrutilMalformed, FormatSignature)
{
   for ( const auto& in : Inputs() )
   {
      const wxString format = Bytes(in.bytes);
      // Each character of the result needs a percent sign in the format, so text without one
      // yields nothing.
      EXPECT_LE(strutil_formatSignature(format).length(),
                size_t(std::count(in.bytes.begin(), in.bytes.end(), '%'))) << in.name;
   }

   wxString many;
   for ( int n = 0; n < 50000; n++ )
      many += "%d";
   // Reaches that bound exactly: 50000 times "%d" gives 50000 letters.
   EXPECT_EQ(strutil_formatSignature(many), wxString('d', 50000));
}

TEST(StrutilMalformed, StrsepAndFtime)
{
   for ( const auto& in : Inputs() )
   {
      // The tokenizer takes a writable, NUL-terminated buffer, so it works on a copy with a
      // terminator added.
      std::string buf = in.bytes;
      buf.push_back('\0');
      char *cursor = &buf[0];
      size_t tokens = 0;
      while ( strutil_strsep(&cursor, ":\"\\") )
         tokens++;
      // An empty input must give no token at all, and 100000 separators at most 100000, so a
      // tokenizer returning one token more than there are separators would fail.
      EXPECT_LE(tokens, in.bytes.size()) << in.name;

      // a format from the configuration: whatever it expands to, it is bounded
      EXPECT_LE(strutil_ftime(0, Bytes(in.bytes), true).length(), 255u) << in.name;
   }
}

} // namespace
