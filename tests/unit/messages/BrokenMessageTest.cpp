// Broken and hostile messages: each opens, shows what it can and neither
// crashes nor hangs, as a message made from text and as a tree in memory.
#include "MessagesTestUtil.h"

#include "Message.h"
#include "MimePartCC.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace msgtest;

namespace
{

// The full length is reserved first, so building the texts of a megabyte and more does not copy
// them again and again. A count of 0 gives an empty string.
std::string Repeat(const std::string& s, size_t n)
{
   std::string out;
   out.reserve(s.size() * n);
   while ( n-- )
      out += s;
   return out;
}

// This is a std::string so that the literals around it can be joined with +, which two plain
// literals do not allow.
const std::string MIME = "MIME-Version: 1.0\r\n";

// Each part announces the boundary for the next level: after boundary=b0, the line --b0 opens a
// part that declares b1, then --b1 opens one that declares b2. No level is ever closed, as the
// final --end matches none of the boundaries.
std::string NestedMultiparts(size_t depth)
{
   std::string s = "Subject: deep\r\n" + MIME +
                   "Content-Type: multipart/mixed; boundary=b0\r\n\r\n";
   for ( size_t i = 1; i <= depth; i++ )
      s += "--b" + std::to_string(i - 1) + "\r\nContent-Type: multipart/mixed; boundary=b" +
           std::to_string(i) + "\r\n\r\n";
   return s + "--end\r\n";
}

// The blank line in each round ends one header block, and the MIME line after it already belongs
// to the headers of the message inside. The CR LF before "innermost" ends the last block.
std::string NestedMessages(size_t depth)
{
   std::string s = "Subject: deep\r\n" + MIME;
   for ( size_t i = 0; i < depth; i++ )
      s += "Content-Type: message/rfc822\r\n\r\n" + MIME;
   return s + "\r\ninnermost\r\n";
}

// walks the tree without recursion, touching everything a viewer would
struct Walk
{
   // The counters are not reset by Visit, so each tree needs a fresh Walk. The part passed in has
   // depth 0 and must not be null.
   size_t parts = 0, depth = 0;

   void Visit(const MimePart *top, bool content)
   {
      // An explicit stack replaces recursion, so the depth of a tree costs heap memory and not
      // call stack.
      std::vector<std::pair<const MimePart *, size_t>> stack{{top, 0}};
      while ( !stack.empty() )
      {
         const MimePart *p = stack.back().first;
         const size_t d = stack.back().second;
         stack.pop_back();
         parts++;
         depth = std::max(depth, d);

         // The results are dropped on purpose: what is tested is that these calls return at all on
         // damaged input.
         p->GetType().GetFull();
         p->GetFilename();
         p->GetDescription();
         p->GetParameters();
         p->GetDispositionParameters();
         // Reading the content is optional because it decodes every part; the corpus does this
         // only for the tree parsed in memory.
         if ( content )
         {
            unsigned long len = 0;
            p->GetContent(&len);
            p->GetTextContent();
            p->GetHeaders();
            p->GetRawContentAsString();
         }

         // The sibling is pushed first so that the nested part is popped before it, which visits
         // the parts in the order of the text. Siblings keep the depth, nested parts add one.
         if ( p->GetNext() )
            stack.push_back({p->GetNext(), d});
         if ( p->GetNested() )
            stack.push_back({p->GetNested(), d + 1});
      }
   }
};

// The text comes from a function so that each large input is built when its turn comes and freed
// before the next. A null check means that surviving the common steps is all that is asked.
struct Case
{
   const char *name;
   std::function<std::string()> make;
   std::function<void(Message *, const MimePartVirtual *)> check;
};

} // anonymous namespace

TEST(BrokenMessage, Corpus)
{
   // The repeat counts are chosen by the length of the piece: 1 << 20 single characters, 1 << 19
   // times two bytes and 1 << 18 times four bytes all make 1 MB. The texts with NUL bytes pass
   // their length, 26 and 27, because a string made from a bare literal would end at the first
   // NUL. If such a literal is edited, its length has to be counted again.
   const Case cases[] =
   {
      { "missing end boundary",
        [] { return "Subject: s\r\n" + MIME + "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
                    "--b\r\n\r\none\r\n--b\r\n\r\ntwo\r\n"; },
        [](Message *m, const MimePartVirtual *) { EXPECT_EQ(m->CountParts(), 2); } },
      { "repeated boundaries",
        [] { return "Subject: s\r\n" + MIME + "Content-Type: multipart/mixed; boundary=b\r\n\r\n" +
                    Repeat("--b\r\n", 50) + "--b--\r\n"; },
        [](Message *m, const MimePartVirtual *) { EXPECT_GE(m->CountParts(), 1); } },
      { "boundary that never comes",
        [] { return "Subject: s\r\n" + MIME + "Content-Type: multipart/mixed; boundary=never\r\n\r\n"
                    "text\r\n--other\r\n"; },
        nullptr },
      { "boundary without a value",
        [] { return "Subject: s\r\n" + MIME + "Content-Type: multipart/mixed; boundary=\r\n\r\n--\r\n\r\nx\r\n"; },
        nullptr },
      { "bad base64",
        [] { return "Subject: s\r\n" + MIME + "Content-Transfer-Encoding: base64\r\n\r\n!!!!@@@@====\r\n"; },
        nullptr },
      // found by the fuzzer: c-client quoted the data after a bad character
      // without a bound
      { "bad base64 character at the end of a part",
        [] { return zmtest::ReadFile(std::string(ZM_TEST_DATA_DIR) +
                                     "/messages/bad-base64-at-end.eml"); },
        nullptr },
      { "bad quoted-printable",
        [] { return "Subject: s\r\n" + MIME + "Content-Transfer-Encoding: quoted-printable\r\n\r\n=ZZ=\r\n=4"; },
        nullptr },
      { "wrong lengths",
        [] { return "Subject: s\r\nContent-Length: 999999999\r\nLines: 77\r\n" + MIME +
                    "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
                    "Content-Type: message/rfc822\r\nContent-Length: 5000\r\n\r\nSubject: cut\r\n"; },
        nullptr },
      { "10 000 nested multiparts", [] { return NestedMultiparts(10000); },
        [](Message *m, const MimePartVirtual *v)
        {
           // The outer header must stay readable however deep the body goes. The text declares
           // 10000 levels, but the tree must stay below 200, so the nesting has to be cut off
           // during parsing.
           EXPECT_EQ(m->Subject(), "deep");
           Walk w;
           w.Visit(v, false);
           EXPECT_LT(w.depth, 200u);
        } },
      { "10 000 nested messages", [] { return NestedMessages(10000); },
        [](Message *m, const MimePartVirtual *) { EXPECT_EQ(m->Subject(), "deep"); } },
      { "200 000 parts",
        [] { return "Subject: many\r\n" + MIME + "Content-Type: multipart/mixed; boundary=b\r\n\r\n" +
                    Repeat("--b\r\n\r\nx\r\n", 200000) + "--b--\r\n"; },
        [](Message *m, const MimePartVirtual *) { EXPECT_EQ(m->CountParts(), 200000); } },
      { "1 MB subject",
        [] { return "Subject: " + Repeat("a", 1 << 20) + "\r\n\r\nbody\r\n"; },
        [](Message *m, const MimePartVirtual *) { EXPECT_EQ(m->Subject().length(), 1u << 20); } },
      { "1 MB of words in To",
        [] { return "Subject: s\r\nTo: " + Repeat("a ", 1 << 19) + "<x@y>\r\n\r\nbody\r\n"; },
        [](Message *m, const MimePartVirtual *) { EXPECT_EQ(m->Subject(), "s"); } },
      { "1 MB of quoted words in From",
        [] { return "Subject: s\r\nFrom: " + Repeat("\"a\" ", 1 << 18) + "<x@y>\r\n\r\nbody\r\n"; },
        nullptr },
      { "1 MB of addresses in Cc",
        [] { return "Subject: s\r\nCc: " + Repeat("a@b, ", 200000) + "z@y\r\n\r\nbody\r\n"; },
        [](Message *m, const MimePartVirtual *)
        {
           // The header lists 200001 addresses. The check asks only for more than 1000, which
           // leaves room for a limit on how many are taken.
           wxArrayString cc;
           m->GetAddresses(MAT_CC, cc);
           EXPECT_GT(cc.size(), 1000u);
        } },
      { "1 MB of comments in To",
        [] { return "Subject: s\r\nTo: " + Repeat("(", 1 << 20) + "\r\n\r\nbody\r\n"; },
        [](Message *m, const MimePartVirtual *) { EXPECT_EQ(m->Subject(), "s"); } },
      { "1 MB of comments in Content-Type",
        [] { return "Subject: s\r\n" + MIME + "Content-Type: text/plain; " + Repeat("(", 1 << 20) +
                    "\r\n\r\nbody\r\n"; },
        nullptr },
      { "1 MB of comments in a part header",
        [] { return "Subject: s\r\n" + MIME + "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
                    "--b\r\nContent-Type: text/plain " + Repeat("(", 1 << 20) + "\r\n\r\nx\r\n--b--\r\n"; },
        [](Message *m, const MimePartVirtual *) { EXPECT_EQ(m->CountParts(), 1); } },
      // however the header spells a type with parts, the headers inside the
      // body are made safe for the parser too
      { "1 MB of comments in a part header, type in capitals and folded",
        [] { return "Subject: s\r\n" + MIME + "Content-Type:\r\n MULTIPART/Mixed; boundary=b\r\n\r\n"
                    "--b\r\nContent-Type: text/plain " + Repeat("(", 1 << 20) + "\r\n\r\nx\r\n--b--\r\n"; },
        [](Message *m, const MimePartVirtual *) { EXPECT_EQ(m->CountParts(), 1); } },
      { "1 MB of comments in a part header, blank before the colon",
        [] { return "Subject: s\r\n" + MIME + "content-type : multipart/mixed; boundary=b\r\n\r\n"
                    "--b\r\nContent-Type: text/plain " + Repeat("(", 1 << 20) + "\r\n\r\nx\r\n--b--\r\n"; },
        nullptr },
      { "1 MB of comments in a part header, comment before the type",
        [] { return "Subject: s\r\n" + MIME + "Content-Type: (c) multipart/mixed; boundary=b\r\n\r\n"
                    "--b\r\nContent-Type: text/plain " + Repeat("(", 1 << 20) + "\r\n\r\nx\r\n--b--\r\n"; },
        nullptr },
      { "1 MB of comments in a nested message's To",
        [] { return "Subject: s\r\n" + MIME + "Content-Type: message/rfc822\r\n\r\n"
                    "Subject: inner\r\nTo: " + Repeat("(", 1 << 20) + "\r\n\r\nx\r\n"; },
        [](Message *m, const MimePartVirtual *) { EXPECT_EQ(m->Subject(), "s"); } },
      { "1 MB of comments in a To line of a text body",
        [] { return "Subject: s\r\n" + MIME + "Content-Type: text/plain\r\n\r\n"
                    "To: " + Repeat("(", 1 << 20) + "\r\n\r\nx\r\n"; },
        [](Message *m, const MimePartVirtual *v)
        {
           // The To line stands after the blank line, so it is body text. It must neither disturb
           // the headers nor change the type of the part.
           EXPECT_EQ(m->Subject(), "s");
           EXPECT_EQ(v->GetType().GetPrimary(), MimeType::TEXT);
        } },
      { "200 000 parameters",
        [] { return "Subject: s\r\n" + MIME + "Content-Type: text/plain" + Repeat("; a=b", 200000) +
                    "\r\nContent-Disposition: inline" + Repeat("; c=d", 200000) + "\r\n\r\nbody\r\n"; },
        [](Message *, const MimePartVirtual *v) { EXPECT_EQ(v->GetParameters().size(), 200000u); } },
      { "1 MB folded header",
        [] { return "Subject: s" + Repeat("\r\n x", 1 << 18) + "\r\n\r\nbody\r\n"; }, nullptr },
      { "NUL bytes",
        [] { return std::string("Subject: a\0b\r\nFrom: x\0@y\r\n", 26) + MIME +
                    "Content-Type: multipart/mixed; boundary=b\r\n\r\n" +
                    std::string("--b\r\n\r\n\0\0\0\r\n--b\0--\r\n--b--\r\n", 27); },
        nullptr },
      { "header of CR LF only", [] { return std::string("\r\n\r\n"); }, nullptr },
      { "bare LF line ends",
        [] { return "Subject: lf\nContent-Type: multipart/mixed; boundary=b\n\n--b\n\nx\n--b--\n\r\n\r\n"; },
        nullptr },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.name);
      // The text is kept for the whole round, since it is parsed twice and also compared with what
      // the message gives back.
      const std::string text = c.make();

      zmtest::LogCapture log;
      // Latin-1 maps every byte to one character, so NUL and 8-bit bytes get into the message
      // unchanged and can be compared byte by byte below.
      ZObjectRC_obj<Message> msg(Message::Create(Latin1(text)));
      ASSERT_TRUE(msg);
      Walk walk;
      if ( const MimePart *top = msg->GetTopMimePart() )
         walk.Visit(top, false);
      // The numbers themselves may differ, because the walk counts multiparts and CountParts does
      // not. Only having parts or having none has to agree.
      EXPECT_EQ(walk.parts > 0, msg->CountParts() > 0);
      msg->Subject();
      msg->From();
      wxArrayString all;
      msg->ExtractAddressesFromHeader(all);
      // The text has to come back exactly as it went in, whatever was done to the headers to make
      // them fit for the parser.
      EXPECT_EQ(Bytes(msg->FetchText()), text);

      auto virt = std::unique_ptr<MimePartVirtual>(new MimePartVirtual(Buffer(text)));
      // Some inputs cannot be parsed as a tree at all, and then there is nothing to walk. The
      // pointer itself is not null even so.
      if ( virt->IsOk() )
      {
         Walk w;
         w.Visit(virt.get(), true);
      }

      // The check runs whether or not the tree in memory is valid, so one that uses its second
      // argument relies on its own input being parsed.
      if ( c.check )
         c.check(msg.Get(), virt.get());
   }
   // Damaged input may have raised asserts on the way; they are dropped so that they do not carry
   // over into another test.
   zmtest::ClearAsserts();
}
