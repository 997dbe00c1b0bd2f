// RFC 2047 encoded words: decoding, encoding, folding and the round trip.
#include "MimeDecode.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace
{

wxString U8(const char *s) { return wxString::FromUTF8(s); }

// the bytes of an 8-bit header value, each as one character
wxString L1(const char *s) { return wxString(s, wxConvISO8859_1); }

wxString Encoded(const wxString& text, wxFontEncoding enc)
{
   return wxString::FromAscii(EncodeHeader(text, enc).data());
}

// the encoded words of a header value, split at the folding white space
wxArrayString Words(const wxString& value)
{
   return wxSplit(value, ' ', '\0');
}

struct DecodeCase
{
   const char *in;       // header bytes
   const char *out;      // UTF-8
   wxFontEncoding enc;
};

const DecodeCase decodeCases[] =
{
   // the examples of RFC 2047 itself
   { "(=?ISO-8859-1?Q?a?=)",                          "(a)",     wxFONTENCODING_ISO8859_1 },
   { "(=?ISO-8859-1?Q?a?= b)",                        "(a b)",   wxFONTENCODING_ISO8859_1 },
   { "(=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=)",       "(ab)",    wxFONTENCODING_ISO8859_1 },
   { "(=?ISO-8859-1?Q?a?=  =?ISO-8859-1?Q?b?=)",      "(ab)",    wxFONTENCODING_ISO8859_1 },
   { "(=?ISO-8859-1?Q?a?=\r\n    =?ISO-8859-1?Q?b?=)", "(ab)",   wxFONTENCODING_ISO8859_1 },
   { "(=?ISO-8859-1?Q?a_b?=)",                        "(a b)",   wxFONTENCODING_ISO8859_1 },
   { "(=?ISO-8859-1?Q?a?= =?ISO-8859-2?Q?_b?=)",      "(a b)",   wxFONTENCODING_ISO8859_2 },
   { "=?US-ASCII?Q?Keith_Moore?= <moore@cs.utk.edu>", "Keith Moore <moore@cs.utk.edu>", wxFONTENCODING_DEFAULT },
   { "=?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>", "Andr\xc3\xa9 Pirard <PIRARD@vm1.ulg.ac.be>", wxFONTENCODING_ISO8859_1 },
   { "=?ISO-8859-1?B?SWYgeW91IGNhbiByZWFkIHRoaXMgeW8=?=\r\n  =?ISO-8859-2?B?dSB1bmRlcnN0YW5kIHRoZSBleGFtcGxlLg==?=",
     "If you can read this you understand the example.", wxFONTENCODING_ISO8859_2 },

   // B and Q, either case, hexadecimal digits in either case
   { "=?UTF-8?B?Y2Fmw6k=?=",                          "caf\xc3\xa9", wxFONTENCODING_UTF8 },
   { "=?utf-8?q?caf=c3=a9?=",                         "caf\xc3\xa9", wxFONTENCODING_UTF8 },
   { "=?ISO-8859-1?b?Y2Fm6Q?=",                       "caf\xc3\xa9", wxFONTENCODING_ISO8859_1 },
   { "Re: =?UTF-8?Q?caf=C3=A9?= au lait",            "Re: caf\xc3\xa9 au lait", wxFONTENCODING_UTF8 },
   { "pre=?UTF-8?Q?x?=post",                          "prexpost", wxFONTENCODING_UTF8 },
   // a tab between two words of a folded line is white space too
   { "=?UTF-8?Q?a?=\r\n\t=?UTF-8?Q?b?=",              "ab",      wxFONTENCODING_UTF8 },
   { "=?UTF-8?Q?a?=\t=?UTF-8?Q?b?=",                  "ab",      wxFONTENCODING_UTF8 },
   // white space around plain text stays, around encoded words it goes
   { "  abc  ",                                       "  abc  ", wxFONTENCODING_SYSTEM },
   { "  =?UTF-8?Q?a?=  ",                             "a",       wxFONTENCODING_UTF8 },
   { "   ",                                           "",        wxFONTENCODING_SYSTEM },
   { "",                                              "",        wxFONTENCODING_SYSTEM },
   // US-ASCII and an empty name: every byte is one character
   { "=?US-ASCII?Q?a=E9?=",                           "a\xc3\xa9", wxFONTENCODING_DEFAULT },
   { "=??Q?abc?=",                                    "abc",     wxFONTENCODING_DEFAULT },

   // an unknown charset goes through the system's (UTF-8 here)
   { "=?x-unknown?Q?abc?=",                           "abc",     wxFONTENCODING_SYSTEM },
   { "=?x-unknown?Q?caf=E9?=",                        "=?x-unknown?Q?caf=E9?=", wxFONTENCODING_SYSTEM },
   // names that could be taken for a path are not looked up
   { "=?../../Charsets/x?Q?abc?=",                    "abc",     wxFONTENCODING_SYSTEM },

   // malformed words stay as written; a value no pass changed reports no charset
   { "=?ISO-8859-1?X?abc?= =?ISO-8859-1?Q?d?=",       "=?ISO-8859-1?X?abc?=d", wxFONTENCODING_ISO8859_1 },
   { "a =?ISO-8859-1?X?abc",                          "a =?ISO-8859-1?X?abc", wxFONTENCODING_SYSTEM },
   { "abc =?UTF-8?Q?caf",                             "abc =?UTF-8?Q?caf", wxFONTENCODING_SYSTEM },
   { "abc =?UTF-8?Q?caf?",                            "abc =?UTF-8?Q?caf?", wxFONTENCODING_SYSTEM },
   { "x =?abc",                                       "x =?abc", wxFONTENCODING_SYSTEM },
   { "=?",                                            "=?",      wxFONTENCODING_SYSTEM },
   { "=",                                             "=",       wxFONTENCODING_SYSTEM },
   { "=?UTF-8?Q?" "?=",                                "=?UTF-8?Q?" "?=", wxFONTENCODING_SYSTEM },
   { "=?UTF-8?B?@@@@?=",                              "=?UTF-8?B?@@@@?=", wxFONTENCODING_SYSTEM },
   { "=?UTF-8?Q?=FF?=",                               "=?UTF-8?Q?=FF?=", wxFONTENCODING_SYSTEM },
   { "=?UTF-8?Q?a=?= b",                              "a= b",    wxFONTENCODING_UTF8 },
   { "=?UTF-8?Q?a=Zz?=",                              "a=Zz",    wxFONTENCODING_UTF8 },
   // 8-bit bytes outside encoded words are left alone
   { "caf\xe9 =?UTF-8?Q?x?=",                         "caf\xc3\xa9 x", wxFONTENCODING_UTF8 },
};

} // anonymous namespace

TEST(HeaderDecoding, Table)
{
   for ( const auto& c : decodeCases )
   {
      SCOPED_TRACE(c.in);
      wxFontEncoding enc = wxFONTENCODING_MAX;
      EXPECT_EQ(U8(c.out), DecodeHeader(L1(c.in), &enc));
      EXPECT_EQ(c.enc, enc);
   }
}

TEST(HeaderDecoding, EncodedTwiceIsDecodedTwice)
{
   const wxString twice = "=?UTF-8?Q?=3D=3FISO-8859-1=3FQ=3Fcaf=3DE9=3F=3D?=";

   wxFontEncoding enc;
   EXPECT_EQ("=?ISO-8859-1?Q?caf=E9?=", DecodeHeaderOnce(twice, &enc));
   EXPECT_EQ(wxFONTENCODING_UTF8, enc);

   EXPECT_EQ(U8("caf\xc3\xa9"), DecodeHeader(twice, &enc));
   EXPECT_EQ(wxFONTENCODING_ISO8859_1, enc);

   // and the same for what EncodeHeader makes of an encoded text
   EXPECT_EQ("=?ISO-8859-1?Q?caf=E9?=",
             DecodeHeaderOnce(Encoded("=?ISO-8859-1?Q?caf=E9?=", wxFONTENCODING_UTF8)));
}

TEST(HeaderDecoding, ReportsMalformedWordsAsDebugMessages)
{
   struct { const char *in, *message; } cases[] =
   {
      { "x =?abc",                   "Invalid encoded word syntax in 'x =?abc': missing charset." },
      { "=?x-nothing?Q?a?=",         "Unrecognized charset name \"x-nothing\"" },
      { "=?UTF-8?X?a?=",             "Unrecognized header encoding in '=?UTF-8?X?a?='." },
      { "=?UTF-8?X?a",               "Missing encoded word end marker in '=?UTF-8?X?a'." },
      { "=?UTF-8?Q?a",               "Missing encoded word end marker in '=?UTF-8?Q?a'." },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.in);
      zmtest::LogCapture log;
      DecodeHeaderOnce(c.in);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Debug, c.message)) << log.All();
   }
}

TEST(HeaderEncoding, NeedsEncoding)
{
   EXPECT_FALSE(NeedsEncoding(""));
   EXPECT_FALSE(NeedsEncoding("plain text ~ with ?= and ="));
   EXPECT_TRUE(NeedsEncoding("a=?b"));
   EXPECT_TRUE(NeedsEncoding("a\tb"));
   EXPECT_TRUE(NeedsEncoding("a\x7f"));
   EXPECT_TRUE(NeedsEncoding(U8("caf\xc3\xa9")));
   EXPECT_TRUE(NeedsEncoding(wxString("a\0b", 3)));
}

TEST(HeaderEncoding, KindAndCharsetOfEncodings)
{
   struct { wxFontEncoding enc; char kind; const char *charset; } cases[] =
   {
      { wxFONTENCODING_ISO8859_1,  'Q', "ISO-8859-1" },
      { wxFONTENCODING_ISO8859_15, 'Q', "ISO-8859-15" },
      { wxFONTENCODING_CP1252,     'Q', "WINDOWS-1252" },
      { wxFONTENCODING_UTF8,       'Q', "UTF-8" },
      { wxFONTENCODING_UTF7,       'Q', "UTF-7" },
      { wxFONTENCODING_KOI8,       'B', "KOI8-R" },
      { wxFONTENCODING_ISO8859_5,  'B', "ISO-8859-5" },
      { wxFONTENCODING_CP1251,     'B', "WINDOWS-1251" },
      { wxFONTENCODING_KOI8_U,     0,   "KOI8-U" },
      { wxFONTENCODING_CP437,      0,   nullptr },
      { wxFONTENCODING_EUC_JP,     0,   "EUC-JP" },
      { wxFONTENCODING_SYSTEM,     0,   "" },
      { wxFONTENCODING_DEFAULT,    0,   "" },
      { wxFONTENCODING_ISO8859_MAX, 0,  "" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.enc);
      EXPECT_EQ(c.kind, GetEncodedWordType(c.enc));
      if ( c.charset )
      {
         EXPECT_EQ(wxString(c.charset), GetCharsetForEncoding(c.enc));
      }
   }
}

TEST(HeaderEncoding, Table)
{
   struct { const char *in; wxFontEncoding enc; const char *out; } cases[] =
   {
      // nothing to encode: the text as it is, with its own spacing
      { "Hello  world ",            wxFONTENCODING_ISO8859_1, "Hello  world " },
      { "",                         wxFONTENCODING_UTF8,      "" },
      // Q: words joined by single spaces, plain words left alone
      { "caf\xc3\xa9  au   lait",   wxFONTENCODING_ISO8859_1, "=?ISO-8859-1?Q?caf=E9?= au lait" },
      // two neighbours that need encoding make one word with "_" between
      { "caf\xc3\xa9 cr\xc3\xa8me", wxFONTENCODING_ISO8859_1, "=?ISO-8859-1?Q?caf=E9_cr=E8me?=" },
      { "a caf\xc3\xa9 b cr\xc3\xa8me", wxFONTENCODING_ISO8859_1, "a =?ISO-8859-1?Q?caf=E9?= b =?ISO-8859-1?Q?cr=E8me?=" },
      // a tab alone: split as a blank, nothing left to encode
      { "a\tb",                     wxFONTENCODING_ISO8859_1, "a b" },
      // in a B encoding the whole text is encoded, tab and all
      { "a\tb",                     wxFONTENCODING_KOI8,      "=?KOI8-R?B?YQli?=" },
      // underscore, question mark, equals sign and space inside a word
      { "a_\xc3\xa9?=",             wxFONTENCODING_ISO8859_1, "=?ISO-8859-1?Q?a=5F=E9=3F=3D?=" },
      // "=?" alone makes a word need encoding
      { "a=?b",                     wxFONTENCODING_ISO8859_1, "=?ISO-8859-1?Q?a=3D=3Fb?=" },
      // text the encoding can't hold goes out in UTF-8
      { "\xe4\xb8\xad",             wxFONTENCODING_ISO8859_1, "=?UTF-8?Q?=E4=B8=AD?=" },
      { "\xd0\x96",                 wxFONTENCODING_KOI8,      "=?KOI8-R?B?9g==?=" },
      // an encoding without a name
      { "a\x01",                    wxFONTENCODING_DEFAULT,   "=?UNKNOWN?Q?a=01?=" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.in);
      EXPECT_EQ(wxString(c.out), Encoded(U8(c.in), c.enc));
   }
}

TEST(HeaderEncoding, LongTextIsFoldedIntoShortWords)
{
   // B with a 5-character charset name: 43 bytes per word
   const wxString ascii(wxString('x', 100));
   const wxString folded = MakeEncodedWords(ascii, wxFONTENCODING_UTF8, 'B', "UTF-8");
   const wxArrayString lines = wxSplit(folded, '\n', '\0');
   ASSERT_EQ(3u, lines.size()) << folded;
   EXPECT_TRUE(lines[0].EndsWith("?=\r"));
   EXPECT_TRUE(lines[1].StartsWith("  =?UTF-8?B?"));
   EXPECT_EQ(wxString('x', 43), DecodeHeader(lines[0]));
   EXPECT_EQ(wxString('x', 43), DecodeHeader(lines[1]));
   EXPECT_EQ(wxString('x', 14), DecodeHeader(lines[2]));
   EXPECT_EQ(ascii, DecodeHeader(folded));

   // two-byte characters: 43 is odd, so a word takes 21 of them
   const wxString accents(wxUniChar(0xe9), 30);
   const wxArrayString words = Words(MakeEncodedWords(accents, wxFONTENCODING_UTF8, 'B', "UTF-8"));
   wxString joined;
   size_t count = 0;
   for ( const auto& w : words )
   {
      if ( w.empty() || w == "\r\n" )
         continue;
      wxString word = w;
      word.Trim();
      const wxString decoded = DecodeHeader(word);
      EXPECT_NE(word, decoded) << "word does not decode alone: " << word;
      EXPECT_LE(word.length(), 75u);
      joined += decoded;
      count++;
   }
   EXPECT_EQ(2u, count);
   EXPECT_EQ(accents, joined);

   // Q: no word longer than 75 characters, even with the longest names
   const wxString text = U8("\xc3\xa9t\xc3\xa9 ") + wxString('a', 200) + U8(" \xe2\x82\xac");
   for ( wxFontEncoding enc : { wxFONTENCODING_UTF8, wxFONTENCODING_ISO8859_15, wxFONTENCODING_CP1252 } )
   {
      const wxString value = Encoded(text, enc);
      for ( auto w : Words(value) )
      {
         w.Trim();
         if ( w.StartsWith("=?") )
         {
            EXPECT_LE(w.length(), 75u) << w;
         }
      }
      EXPECT_EQ(text, DecodeHeader(value));
   }
}

TEST(HeaderEncoding, MakeEncodedWordsOddInput)
{
   // a label must name the charset of its bytes
   EXPECT_EQ("=?UTF-8?Q?=E4=B8=AD?=",
             MakeEncodedWords(U8("\xe4\xb8\xad"), wxFONTENCODING_ISO8859_1, 'Q', "ISO-8859-1"));

   // line breaks never go out raw inside a word
   EXPECT_EQ("=?ISO-8859-1?Q?a=0D=0Ab?=",
             MakeEncodedWords("a\r\nb", wxFONTENCODING_ISO8859_1, 'Q', "ISO-8859-1"));

   // a name too long to leave room still makes progress, one character a word
   const wxString longName(wxString('N', 80));
   const wxString words = MakeEncodedWords("abc", wxFONTENCODING_ISO8859_1, 'Q', longName);
   EXPECT_EQ(3u, wxSplit(words, '\n', '\0').size()) << words;
   EXPECT_EQ("abc", DecodeHeader(words));
}

// decode(encode(s)) == s for random texts, and no word splits a character
TEST(HeaderEncoding, RoundTrip)
{
   std::mt19937 rng(20470);

   // code points by range: printable ASCII (no blank), Latin-1 (controls
   // included), Greek, Cyrillic, CJK, and beyond the BMP
   const std::pair<uint32_t, uint32_t> unicode[] =
   {
      { 0x21, 0x7e }, { 0x21, 0x7e }, { 0x80, 0xff }, { 0x391, 0x3c9 },
      { 0x410, 0x44f }, { 0x4e00, 0x4fff }, { 0x1f600, 0x1f64f }, { 0x01, 0x08 },
   };
   const std::pair<uint32_t, uint32_t> latin1[] =
   {
      { 0x21, 0x7e }, { 0x21, 0x7e }, { 0xa0, 0xff }, { 0x7f, 0x9f }, { 0x0b, 0x0c },
   };
   const std::pair<uint32_t, uint32_t> cyrillic[] =
   {
      { 0x21, 0x7e }, { 0x410, 0x44f }, { 0x410, 0x44f },
   };

   struct Run
   {
      wxFontEncoding enc;
      const std::pair<uint32_t, uint32_t> *ranges;
      size_t nRanges;
   };
   const Run runs[] =
   {
      { wxFONTENCODING_UTF8,      unicode,  WXSIZEOF(unicode) },
      { wxFONTENCODING_ISO8859_1, unicode,  WXSIZEOF(unicode) },
      { wxFONTENCODING_UTF8,      latin1,   WXSIZEOF(latin1) },
      { wxFONTENCODING_ISO8859_1, latin1,   WXSIZEOF(latin1) },
      { wxFONTENCODING_KOI8,      cyrillic, WXSIZEOF(cyrillic) },
   };

   for ( const auto& run : runs )
   {
      std::uniform_int_distribution<size_t> pickRange(0, run.nRanges - 1);
      for ( int n = 0; n < 1000; n++ )
      {
         // words of 1 to 30 characters joined by single blanks: the form a
         // Q encoding keeps
         wxString text;
         const int nWords = 1 + rng() % 8;
         for ( int w = 0; w < nWords; w++ )
         {
            if ( w )
               text += ' ';
            const int nChars = 1 + rng() % 30;
            for ( int k = 0; k < nChars; k++ )
            {
               const auto& r = run.ranges[pickRange(rng)];
               text += wxUniChar(r.first + rng() % (r.second - r.first + 1));
            }
         }

         // a literal encoded word in the text is decoded again, as it should
         text.Replace("=?", "=!");

         const wxString value = Encoded(text, run.enc);
         ASSERT_EQ(text, DecodeHeader(value))
            << "encoding " << run.enc << ": " << value;

         for ( auto w : Words(value) )
         {
            w.Trim();
            if ( !w.StartsWith("=?") )
               continue;
            ASSERT_LE(w.length(), 75u) << w;
            ASSERT_NE(w, DecodeHeaderOnce(w)) << "word does not decode alone: " << w;
         }
      }
   }
}

TEST(HeaderDecoding, BadInputIsKeptAsFarAsItCanBe)
{
   // NUL bytes, inside and outside encoded words
   EXPECT_EQ(wxString("a\0b", 3), DecodeHeader("=?UTF-8?Q?a=00b?="));
   EXPECT_EQ(wxString("a\0x", 3), DecodeHeader(wxString("a\0=?UTF-8?Q?x?=", 15)));

   // 100 000 characters of broken words: each pass is one walk
   struct { const char *shape; bool kept; } shapes[] =
   {
      { "=?",         true },
      { "=?=?",       true },
      { "=?a?X?",     true },
      { "?=",         true },
      { "=?UTF-8?B?", true },
      // these make words of their neighbours, which decode to more of the same
      { "=?a?Q?",     false },
      { "=?UTF-8?Q?=", false },
   };
   for ( const auto& c : shapes )
   {
      SCOPED_TRACE(c.shape);
      wxString value;
      while ( value.length() < 100000 )
         value += c.shape;

      zmtest::LogCapture log;
      const wxString decoded = DecodeHeader(value);
      if ( c.kept )
      {
         EXPECT_EQ(value, decoded);
      }
      EXPECT_LE(decoded.length(), value.length());
      EXPECT_LT(log.Records().size(), 100u);
   }

   // and as many good words in one line
   wxString many;
   for ( int n = 0; n < 10000; n++ )
      many += "=?UTF-8?Q?ab?= ";
   EXPECT_EQ(20000u, DecodeHeader(many).length());
}

TEST(HeaderDecoding, StopsAfterAFewPasses)
{
   // a text encoded again and again: decoding gives up after eight passes
   std::vector<wxString> levels(1, "x");
   for ( int n = 0; n < 12; n++ )
      levels.push_back(MakeEncodedWords(levels.back(), wxFONTENCODING_UTF8, 'B', "UTF-8"));

   wxString expected = levels[12];
   for ( int n = 0; n < 8; n++ )
      expected = DecodeHeaderOnce(expected);

   EXPECT_EQ(levels[4], expected);
   EXPECT_EQ(levels[4], DecodeHeader(levels[12]));
   EXPECT_EQ("x", DecodeHeader(levels[3]));
}

TEST(HeaderDecoding, AShiftLeftOpenDoesNotReachTheNextValue)
{
   // a JIS word that ends still shifted into two-byte characters (ESC $ B
   // without ESC ( B), then plain letters in the same charset
   wxFontEncoding enc;
   const wxString shifted = DecodeHeader("=?ISO-2022-JP?B?GyRCMCE=?=", &enc);
   ASSERT_EQ(wxFONTENCODING_ISO2022_JP, enc);
   EXPECT_EQ(U8("\xe4\xba\x9c"), shifted);
   for ( int n = 0; n < 2; n++ )
      EXPECT_EQ("abc", DecodeHeader("=?ISO-2022-JP?B?YWJj?=")) << n;
   EXPECT_EQ(U8("\xe4\xba\x9c"), DecodeHeader("=?ISO-2022-JP?B?GyRCMCE=?="));
}

TEST(HeaderDecoding, ThreadsDecodeAndEncodeAtOnce)
{
   // the GUI thread lists while the sending thread encodes; each charset's
   // converter is kept, so they must not be one object for both
   struct Word { const char *in; const char *out; };
   const Word words[] = {
      { "=?ISO-8859-2?B?S/ZsbiCj82S8?=", "K\xc3\xb6ln \xc5\x81\xc3\xb3" "d\xc5\xba" },
      { "=?KOI8-R?B?8NLJ18XU?=", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82" },
      { "=?ISO-8859-15?Q?=A4uro?=", "\xe2\x82\xac" "uro" },
   };
   const wxString latin2 = U8("\xc5\x81\xc3\xb3" "d\xc5\xba");

   std::atomic<int> wrong(0);
   auto work = [&](int seed)
   {
      for ( int n = 0; n < 2000; n++ )
      {
         const Word& w = words[(n + seed) % WXSIZEOF(words)];
         if ( DecodeHeader(L1(w.in)) != U8(w.out) )
            wrong++;
         if ( DecodeHeader(Encoded(latin2, wxFONTENCODING_ISO8859_2)) != latin2 )
            wrong++;
      }
   };
   std::thread a(work, 0), b(work, 1);
   work(2);
   a.join();
   b.join();
   EXPECT_EQ(0, wrong.load());
}
