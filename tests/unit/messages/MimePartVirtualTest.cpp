// MIME trees parsed from text in memory: raw stretches, decoding byte for byte,
// charsets and the parts that cannot be parsed.
#include "MessagesTestUtil.h"

#include "MimePartCC.h"

#include <gtest/gtest.h>

#include <memory>

using namespace msgtest;

namespace
{

// An object comes back even if parsing failed, so a test has to look at IsOk before relying on the
// tree.
std::unique_ptr<MimePartVirtual> Parse(const std::string& bytes)
{
   return std::unique_ptr<MimePartVirtual>(new MimePartVirtual(Buffer(bytes)));
}

// the n-th nested part of a part (from 0)
const MimePart *Nested(const MimePart *part, int n)
{
   // Follows the sibling links n times from the first nested part. The result is null when there
   // are fewer parts, which is why the tests assert it first.
   const MimePart *p = part->GetNested();
   while ( p && n-- )
      p = p->GetNext();
   return p;
}

// No content and empty content both end up as an empty string here; a test that must tell them
// apart calls GetContent itself.
std::string Content(const MimePart *part)
{
   unsigned long len = 0;
   const void *data = part->GetContent(&len);
   return Bytes(data, len);
}

std::string Raw(const MimePart *part)
{
   unsigned long len = 0;
   const void *data = part->GetRawContent(&len);
   return Bytes(data, len);
}

} // anonymous namespace

TEST(MimePartVirtual, StretchesOfTheText)
{
   const std::string text = Fixture("mixed-nested.eml");
   auto top = Parse(text);
   ASSERT_TRUE(top->IsOk());
   EXPECT_EQ(top->GetPartSpec(), "");

   // The search finds the line end in front of the blank line, and adding 2 keeps that line end in
   // the header. The body starts another 2 further on, behind the blank line.
   const size_t lenHeader = text.find("\r\n\r\n") + 2;
   EXPECT_EQ(Raw(top.get()), text.substr(lenHeader + 2));
   EXPECT_EQ(Bytes(top->GetHeaders()), text.substr(0, lenHeader));

   const MimePart *first = Nested(top.get(), 0);
   const MimePart *message = Nested(top.get(), 1);
   ASSERT_TRUE(first && message);
   EXPECT_EQ(first->GetPartSpec(), "1");
   EXPECT_EQ(Raw(first), "first text");
   EXPECT_EQ(Bytes(first->GetHeaders()), "Content-Type: text/plain; charset=us-ascii\r\n");

   EXPECT_EQ(message->GetPartSpec(), "2");
   EXPECT_EQ(Raw(message).substr(0, 24), "From: inner@example.org\r");

   // the embedded message's body and its alternatives, whose offsets c-client
   // counts from the start of the outer body
   const MimePart *alt = message->GetNested();
   ASSERT_TRUE(alt);
   EXPECT_EQ(alt->GetType().GetFull(), "MULTIPART/ALTERNATIVE");
   // The headers of the part nested in a message are those of the embedded message, so they start
   // with its From line.
   EXPECT_EQ(Bytes(alt->GetHeaders()).substr(0, 24), "From: inner@example.org\r");
   const MimePart *plain = Nested(alt, 0);
   const MimePart *html = Nested(alt, 1);
   ASSERT_TRUE(plain && html);
   // The multipart adds no level to the number: its children are 2.1 and 2.2, directly below
   // message 2.
   EXPECT_EQ(plain->GetPartSpec(), "2.1");
   EXPECT_EQ(Raw(plain), "plain alternative");
   EXPECT_EQ(html->GetPartSpec(), "2.2");
   EXPECT_EQ(Raw(html), "<p>html alternative</p>");
   EXPECT_EQ(Bytes(html->GetHeaders()), "Content-Type: text/html\r\n");
}

TEST(MimePartVirtual, DecodingByteForByte)
{
   auto top = Parse(Fixture("encodings.eml"));
   ASSERT_TRUE(top->IsOk());

   // Every byte value occurs twice, 512 bytes in all, so a decoder that changes or drops a single
   // value is noticed.
   std::string binary;
   for ( int round = 0; round < 2; round++ )
      for ( int b = 0; b < 256; b++ )
         binary += char(b);

   EXPECT_EQ(Content(Nested(top.get(), 0)), binary);
   // The length of 17 is given because the expected bytes contain a NUL, at which a plain literal
   // would end.
   EXPECT_EQ(Content(Nested(top.get(), 1)), std::string("caf\xe9 = \0 end soft", 17));
   // 8-bit content is the raw bytes
   EXPECT_EQ(Content(Nested(top.get(), 2)), "caf\xc3\xa9");
}

TEST(MimePartVirtual, Charsets)
{
   auto top = Parse(Fixture("encodings.eml"));

   struct Case
   {
      int part;
      wxFontEncoding enc;
      const char *utf8;
   } cases[] =
   {
      { 1, wxFONTENCODING_ISO8859_1, "caf\xc3\xa9 = " },   // up to the NUL
      { 2, wxFONTENCODING_UTF8, "caf\xc3\xa9" },
      { 3, wxFONTENCODING_ISO8859_1, "caf\xc3\xa9 bad" },  // invalid UTF-8
      { 4, wxFONTENCODING_ISO8859_1, "plain \xc3\xa9" },   // no charset
      { 5, wxFONTENCODING_ISO8859_2, "\xc4\x85" },
   };

   for ( const Case& c : cases )
   {
      const MimePart *part = Nested(top.get(), c.part);
      ASSERT_TRUE(part) << c.part;
      EXPECT_EQ(part->GetTextEncoding(), c.enc) << c.part;
      // Only the beginning is compared, as long as the expected text. In the row for part 1 that
      // text ends before the NUL, so what follows is left to the length check below.
      EXPECT_EQ(part->GetTextContent().substr(0, wxString::FromUTF8(c.utf8).length()),
                wxString::FromUTF8(c.utf8)) << c.part;
   }

   // the NUL stays in the text
   EXPECT_EQ(Nested(top.get(), 1)->GetTextContent().length(), 17u);
}

TEST(MimePartVirtual, Base64Trailer)
{
   // Decoding stops at the padding, and what follows the line end is added as it is. In the second
   // row "aGk=" already makes "hi", and the surplus "=" is swallowed with the line end.
   struct Case
   {
      const char *body;
      const char *content;
   } cases[] =
   {
      // a list footer behind a whole-message base64 body
      { "aGVsbG8gd29ybGQ=\r\n_______________\r\nlist footer\r\n",
        "hello world_______________\r\nlist footer\r\n" },
      // "==" and the CR LF are taken, then the scan stops
      { "aGk==\r\n-- \r\nsig\r\n", "hi-- \r\nsig\r\n" },
      { "aGk=\r\n", "hi" },
   };

   for ( const auto& c : cases )
   {
      const std::string text = std::string("Subject: t\r\nMIME-Version: 1.0\r\n"
                                           "Content-Transfer-Encoding: base64\r\n\r\n") +
                               c.body;
      auto top = Parse(text);
      ASSERT_TRUE(top->IsOk());
      EXPECT_EQ(Content(top.get()), c.content) << c.body;
   }

   // a nested base64 part is not scanned
   auto multi = Parse(Crlf("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=x\n\n"
                           "--x\nContent-Transfer-Encoding: base64\n\naGk=\ntrailer\n--x--\n"));
   const MimePart *part = Nested(multi.get(), 0);
   ASSERT_TRUE(part);
   // Only the first two bytes are compared, because the letters of the trailer are valid base64
   // characters themselves and may be decoded into something. The plain word must not appear, as
   // it would for a whole message.
   EXPECT_EQ(Content(part).substr(0, 2), "hi");
   EXPECT_EQ(Content(part).find("trailer"), std::string::npos);
}

TEST(MimePartVirtual, Failures)
{
   {
      zmtest::LogCapture log;
      // There is no blank line to end the header, and that makes the parsing fail. The accessors
      // then have to answer with null or empty values.
      auto top = Parse("Subject: only a header\r\n");
      EXPECT_FALSE(top->IsOk());
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                                 "Failed to parse the text of the embedded message."));
      unsigned long len = 5;
      EXPECT_EQ(top->GetContent(&len), nullptr);
      EXPECT_EQ(top->GetNested(), nullptr);
      EXPECT_EQ(top->GetTextContent(), "");
   }

   {
      zmtest::LogCapture log;
      auto top = Parse(Fixture("encodings.eml"));
      // One damaged message inside is reported but does not spoil the tree around it: part 7 is
      // still there, only without anything nested.
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Corrupted nested message.")) << log.All();
      EXPECT_EQ(Nested(top.get(), 7)->GetNested(), nullptr);
   }

   // an empty part has no content
   auto empty = Parse("Subject: empty\r\n\r\n");
   ASSERT_TRUE(empty->IsOk());
   // Starting from 7 shows that the length is really set to 0 and not left alone when null is
   // returned.
   unsigned long len = 7;
   EXPECT_EQ(empty->GetContent(&len), nullptr);
   EXPECT_EQ(len, 0u);
}
