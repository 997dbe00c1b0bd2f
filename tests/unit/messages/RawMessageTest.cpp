// Messages made from raw text: envelope, MIME tree, numbering, parts and
// header lines read from the text, and what such a message cannot answer.
#include "MessagesTestUtil.h"

#include "Message.h"
#include "MimePartCC.h"

#include <gtest/gtest.h>

using namespace msgtest;

namespace
{

typedef ZObjectRC_obj<Message> Message_obj;

// The message gets UID 17, which Envelope checks. The caller takes over the returned reference, so
// the tests hand it straight to a Message_obj.
Message *FromFixture(const char *name)
{
   return Message::Create(Latin1(Fixture(name)), 17);
}

// Walks the tree without recursion and returns the specification of each node, multiparts
// included. A node is listed before its nested parts, and those before its next sibling. The top
// must not be null, as it goes on the stack unchecked.
std::vector<wxString> SpecsInTreeOrder(const MimePart *top)
{
   std::vector<wxString> specs;
   std::vector<const MimePart *> stack{top};
   while ( !stack.empty() )
   {
      const MimePart *p = stack.back();
      stack.pop_back();
      specs.push_back(p->GetPartSpec());
      // The sibling is pushed before the nested part because the stack gives back the last one
      // first. Swapping the two would list siblings ahead of children.
      if ( p->GetNext() )
         stack.push_back(p->GetNext());
      if ( p->GetNested() )
         stack.push_back(p->GetNested());
   }
   return specs;
}

} // anonymous namespace

TEST(RawMessage, Envelope)
{
   Message_obj msg(FromFixture("mixed-nested.eml"));
   ASSERT_TRUE(msg);
   EXPECT_EQ(msg->Subject(), "nested");
   EXPECT_EQ(msg->From(), "Ann Example <ann@example.org>");
   EXPECT_EQ(msg->Date(), "Mon, 1 Jan 2024 10:00:00 +0000");
   EXPECT_EQ(msg->GetId(), "<nested@example.org>");
   EXPECT_EQ(msg->GetUId(), 17u);
   EXPECT_EQ(msg->GetFolder(), nullptr);

   // no Reply-To: the From addresses stand in
   wxArrayString replyTo;
   EXPECT_EQ(msg->GetAddresses(MAT_REPLYTO, replyTo), 1u);
   EXPECT_EQ(replyTo[0], "Ann Example <ann@example.org>");
   EXPECT_EQ(msg->GetAddressesString(MAT_CC), "");

   Message_obj encoded(FromFixture("encodings.eml"));
   // The literal is split because "c" is a hex digit: unsplit, the escape would run on as \xa9c
   // and no longer be one byte.
   EXPECT_EQ(encoded->Subject(), wxString::FromUTF8("\xc3\xa9" "cole"));
}

TEST(RawMessage, NumberingAndSpecifications)
{
   // Part numbers count from 0 and skip multiparts, while the tree has them too. In
   // mixed-nested.eml there are 4 numbered parts but 6 nodes: each multipart carries the same
   // specification as its first child, hence "1", "1" at the top and "2.1", "2.1" inside the
   // message.
   struct Case
   {
      const char *fixture;
      std::vector<const char *> types;   // by part number
      std::vector<const char *> specs;   // by part number
      std::vector<const char *> tree;    // depth first, multiparts included
   } cases[] =
   {
      { "mixed-nested.eml",
        { "TEXT/PLAIN", "MESSAGE/RFC822", "TEXT/PLAIN", "TEXT/HTML" },
        { "1", "2", "2.1", "2.2" },
        { "1", "1", "2", "2.1", "2.1", "2.2" } },
      { "reversed.eml",
        { "MESSAGE/RFC822", "TEXT/PLAIN", "TEXT/PLAIN" },
        { "1", "1.1", "2" },
        { "1", "1", "1.1", "2" } },
      { "b64-trailer.eml", { "TEXT/PLAIN" }, { "1" }, { "1" } },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.fixture);
      Message_obj msg(FromFixture(c.fixture));
      // Fatal on a mismatch, since the loop below uses the expected size to index the parts.
      ASSERT_EQ(msg->CountParts(), (int)c.types.size());
      for ( size_t n = 0; n < c.types.size(); n++ )
      {
         EXPECT_EQ(msg->GetPartMimeType(n), c.types[n]) << n;
         EXPECT_EQ(msg->GetPartSpec(n), c.specs[n]) << n;
      }

      const std::vector<wxString> tree = SpecsInTreeOrder(msg->GetTopMimePart());
      ASSERT_EQ(tree.size(), c.tree.size());
      for ( size_t i = 0; i < tree.size(); i++ )
         EXPECT_EQ(tree[i], c.tree[i]) << i;
   }

   // the message part of the reversed order holds the text inside it
   Message_obj msg(FromFixture("reversed.eml"));
   const MimePart *message = msg->GetMimePart(0);
   EXPECT_EQ(message->GetNested(), msg->GetMimePart(1));
   EXPECT_EQ(message->GetNext(), msg->GetMimePart(2));

   // Forgets earlier asserts, so the count of 2 below stands for the two bad indices alone: one
   // past the end and one negative. Each asserts once and returns null.
   zmtest::ClearAsserts();
   EXPECT_EQ(msg->GetMimePart(3), nullptr);
   EXPECT_EQ(msg->GetMimePart(-1), nullptr);
   EXPECT_EQ(zmtest::TakeAsserts().size(), 2u);
}

TEST(RawMessage, PartAttributes)
{
   Message_obj msg(FromFixture("encodings.eml"));
   ASSERT_EQ(msg->CountParts(), 8);

   const MimePart *bin = msg->GetMimePart(0);
   EXPECT_EQ(bin->GetTransferEncoding(), MIME_ENC_BASE64);
   EXPECT_EQ(bin->GetFilename(), "by-disposition.bin");
   EXPECT_TRUE(bin->IsAttachment());
   EXPECT_EQ(bin->GetDescription(), wxString::FromUTF8("donn\xc3\xa9" "es"));
   // 512 bytes make 171 groups of 4 characters, 684 in all, or exactly 9 lines of 76. The 8 line
   // breaks between them add 16 bytes, giving 700; the break after the last line is not counted.
   EXPECT_EQ(bin->GetSize(), 700u);   // 512 bytes in base64 lines of 76

   const MimePart *qp = msg->GetMimePart(1);
   EXPECT_FALSE(qp->IsAttachment());
   EXPECT_EQ(qp->GetDisposition().Lower(), "inline");
   // decoded by GetParam, as written in the list
   EXPECT_EQ(qp->GetFilename(), wxString::FromUTF8("\xc3\xa9.txt"));
   bool listed = false;
   // The parameter list keeps the encoded word exactly as the header has it, unlike GetFilename
   // above. The parameter may stand anywhere in the list, so the loop gathers matches instead of
   // relying on an index.
   for ( const MessageParameter& p : qp->GetParameters() )
      listed |= p.name.CmpNoCase("name") == 0 && p.value == "=?UTF-8?B?w6kudHh0?=";
   EXPECT_TRUE(listed);
   EXPECT_EQ(qp->GetParam("CHARSET"), "ISO-8859-1");

   EXPECT_EQ(msg->GetMimePart(6)->GetFilename(), "only-name.dat");
   EXPECT_EQ(msg->GetMimePart(7)->GetType().GetFull(), "MESSAGE/DELIVERY-STATUS");
}

TEST(RawMessage, WhatATextMessageCannotAnswer)
{
   const std::string text = Fixture("nul-8bit.eml");
   Message_obj msg(Message::Create(Latin1(text)));

   // the whole text, NUL and 8-bit bytes included
   EXPECT_EQ(Bytes(msg->FetchText()), text);
   wxString all;
   EXPECT_TRUE(msg->WriteToString(all, false));
   EXPECT_EQ(Bytes(all), text);

   // From here to the end of the test exactly one assert is expected, the one from GetSize.
   // GetStatus and GetPartContent must not add to it.
   zmtest::ClearAsserts();
   EXPECT_EQ(msg->GetStatus(), 0);
   EXPECT_EQ(msg->GetSize(), 0u);

   // a part is a slice of the text
   unsigned long len = 99;
   // The length starts at 99 so that a call which leaves it untouched would show in the comparison
   // below.
   const char *content = static_cast<const char *>(msg->GetPartContent(0, &len));
   ASSERT_NE(content, nullptr);
   // The length is passed explicitly because the text has NUL bytes, at which a plain C string
   // would end. Adding 4 skips the CR LF CR LF that closes the header.
   EXPECT_EQ(std::string(content, len), text.substr(text.find("\r\n\r\n") + 4));
   // the size, which only a folder can tell
   EXPECT_EQ(zmtest::TakeAsserts().size(), 1u);
}

TEST(RawMessage, HeaderComesFromItsText)
{
   const std::string text = Fixture("headers.eml");
   Message_obj msg(Message::Create(Latin1(text)));
   zmtest::ClearAsserts();

   // the bytes before the blank line
   const std::string header = text.substr(0, text.find("\r\n\r\n") + 2);
   // The expected text keeps the CR LF of the last header line, hence the 2 added above, but not
   // the blank line after it.
   EXPECT_EQ(Bytes(msg->GetHeader()), header);

   struct { const char *name, *value; wxFontEncoding enc; } cases[] =
   {
      // repeated names (compared as written) joined with a LF, folds joined
      { "RECEIVED", "from a.example by b.example; Mon, 1 Jan 2024 10:00:02 +0000\n"
                    "from c.example\tby d.example; Mon, 1 Jan 2024 10:00:01 +0000",
        wxFONTENCODING_SYSTEM },
      { "From", "J\xc3\xbcrgen <j@example.org>", wxFONTENCODING_UTF8 },
      { "to", "ann@example.org,  bob@example.org", wxFONTENCODING_SYSTEM },
      { "X-Attribution", "Ann", wxFONTENCODING_SYSTEM },
      { "X-Latin", "caf\xc3\xa9", wxFONTENCODING_SYSTEM },
      { "X-Two-Spaces", " two", wxFONTENCODING_SYSTEM },
      { "X-Late", "starts below", wxFONTENCODING_SYSTEM },
      { "X-Empty", "", wxFONTENCODING_SYSTEM },
      // in the body, not the header
      { "Body", "", wxFONTENCODING_SYSTEM },
      { "X-Absent", "", wxFONTENCODING_SYSTEM },
   };

   std::vector<const char *> names;
   for ( const auto& c : cases )
      names.push_back(c.name);
   // The array carries no count, so the null pointer marks its end and has to come last.
   names.push_back(nullptr);
   wxArrayInt encodings;
   encodings.push_back(42);   // what the caller had stays
   const wxArrayString values = msg->GetHeaderLines(names.data(), &encodings);
   // A name that is not found still yields an empty value, so values[n] always belongs to
   // names[n].
   ASSERT_EQ(values.size(), WXSIZEOF(cases));
   ASSERT_EQ(encodings.size(), WXSIZEOF(cases) + 1);
   EXPECT_EQ(encodings[0], 42);
   for ( size_t n = 0; n < WXSIZEOF(cases); n++ )
   {
      SCOPED_TRACE(cases[n].name);
      EXPECT_EQ(values[n], wxString::FromUTF8(cases[n].value));
      // Encodings are appended after the 42 already there, which shifts each one by one place
      // against its value.
      EXPECT_EQ(encodings[n + 1], cases[n].enc);
   }

   wxString value;
   EXPECT_TRUE(msg->GetHeaderLine("X-Attribution", value));
   EXPECT_EQ(value, "Ann");
   // An empty value counts as failure here, whereas GetHeaderLines simply returns an empty string
   // for it.
   EXPECT_FALSE(msg->GetHeaderLine("X-Empty", value));

   // every header, in order, up to the blank line
   wxArrayString all, allValues;
   // Repeated headers are counted separately here and keep their own spelling, unlike the joined
   // values above.
   EXPECT_EQ(msg->GetAllHeaders(&all, &allValues), 12u);
   EXPECT_EQ(all[0], "Received");
   EXPECT_EQ(all[3], "received");
   EXPECT_EQ(all.back(), "X-Late");

   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST(RawMessage, WithoutBlankLine)
{
   // The capture has to exist before the message is created, as the error is logged during
   // creation.
   zmtest::LogCapture log;
   Message_obj msg(Message::Create("From: a@b\r\nSubject: no body\r\n", 1));
   ASSERT_TRUE(msg);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to create a mail message.")) << log.All();
   // Creation logs an error but still returns an object. It behaves as an empty message: even the
   // From and Subject lines present in the text are not reported.
   EXPECT_EQ(msg->CountParts(), 0);
   EXPECT_EQ(msg->GetTopMimePart(), nullptr);
   EXPECT_EQ(msg->Subject(), "");
   EXPECT_EQ(msg->From(), "");

   // no header either, and nothing asserts
   zmtest::ClearAsserts();
   EXPECT_EQ(msg->GetHeader(), "");
   const char *names[] = { "Subject", nullptr };
   const wxArrayString values = msg->GetHeaderLines(names);
   // One value comes back for the one name asked, even with no header to search.
   ASSERT_EQ(values.size(), 1u);
   EXPECT_EQ(values[0], "");
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}
