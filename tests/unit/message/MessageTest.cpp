// Message: what the base class answers from a message's header block and MIME
// tree, the numbering of parts and the status split.
#include "Message.h"

#include "Address.h"
#include "MailFolder.h"
#include "MimeDecode.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Decodes UTF-8 bytes, so an expected value can spell a non-ASCII letter as escapes and does not
// depend on the encoding of this source file.
wxString U8(const char *s) { return wxString::FromUTF8(s); }

// A part of a tree built by hand.
class TestPart : public MimePart
{
public:
   // Size and line count are stored separately and never checked against m_content, so a test can
   // tell which of the two a caller picked.
   TestPart(const char *type, unsigned long size = 0, unsigned long lines = 0)
      : m_type(type), m_size(size), m_lines(lines) { }

   // deep trees are taken apart one level at a time
   ~TestPart() override
   {
      // Each part is emptied before it dies, so its own destructor finds nothing to do and the
      // call depth stays constant. Destroying m_children directly would recurse once per level,
      // which the tree of 100000 levels in PartNumbers would turn into as many nested calls.
      std::vector<std::unique_ptr<TestPart>> pending;
      pending.swap(m_children);
      while ( !pending.empty() )
      {
         std::unique_ptr<TestPart> part = std::move(pending.back());
         pending.pop_back();
         for ( auto& child : part->m_children )
            pending.push_back(std::move(child));
         // Moving from the entries leaves null pointers in the list. Without this clear, the
         // destructor of part would take them into its own pending list and dereference them.
         part->m_children.clear();
      }
   }

   // adds a nested part and returns it
   TestPart *Add(TestPart *child)
   {
      // The parent takes ownership, so child must come from new and must not be added twice.
      // Returning the child lets calls be chained to build downwards.
      child->m_parent = this;
      m_children.emplace_back(child);
      // Links the previous sibling to the new one: the second child makes the size 2, so entry 0
      // gets its m_next set. The last child keeps a null m_next, which ends a walk over the
      // siblings.
      if ( m_children.size() > 1 )
         m_children[m_children.size() - 2]->m_next = child;
      return child;
   }

   const MimePart *GetParent() const override { return m_parent; }
   const MimePart *GetNext() const override { return m_next; }
   // Only the first child is handed out; the others are reached from it through GetNext.
   const MimePart *GetNested() const override
      { return m_children.empty() ? nullptr : m_children[0].get(); }

   MimeType GetType() const override { return m_type; }
   wxString GetDescription() const override { return m_desc; }
   wxString GetFilename() const override { return wxString(); }
   wxString GetDisposition() const override { return m_disposition; }
   wxString GetPartSpec() const override { return m_spec; }
   wxString GetParam(const wxString&) const override { return wxString(); }
   wxString GetDispositionParam(const wxString&) const override { return wxString(); }
   const MessageParameterList& GetParameters() const override { return m_params; }
   const MessageParameterList& GetDispositionParameters() const override { return m_dispParams; }
   // The length is written even when there is no content, so a caller gets a null pointer together
   // with 0.
   const void *GetRawContent(unsigned long *len) const override
   {
      if ( len )
         *len = m_content.size();
      return m_content.empty() ? nullptr : m_content.data();
   }
   // The stored bytes come back undecoded although GetTransferEncoding reports base64, so tests
   // put the plain content into m_content.
   const void *GetContent(unsigned long *len) const override { return GetRawContent(len); }
   wxString GetTextContent() const override { return GetRawContentAsString(); }
   wxString GetHeaders() const override { return wxString(); }
   MimeXferEncoding GetTransferEncoding() const override { return MIME_ENC_BASE64; }
   unsigned long GetSize() const override { return m_size; }
   wxFontEncoding GetTextEncoding() const override { return wxFONTENCODING_ISO8859_1; }
   unsigned long GetNumberOfLines() const override { return m_lines; }

   // These fields are public so that a test can fill them in after adding the part to the tree.
   wxString m_desc, m_disposition, m_spec;
   MessageParameterList m_params, m_dispParams;
   std::string m_content;

private:
   MimeType m_type;
   unsigned long m_size, m_lines;
   // The parent and sibling pointers own nothing. Ownership runs only downwards through
   // m_children, and the pointers stay valid as long as the whole tree does.
   TestPart *m_parent = nullptr;
   TestPart *m_next = nullptr;
   std::vector<std::unique_ptr<TestPart>> m_children;
};

// A message over a header block and a tree: only what the base class needs
// is answered, through the real header and address code.
class TestMessage : public Message
{
public:
   // The message is reference counted and starts with one reference, which the caller has to give
   // back with DecRef. It also takes over top, so a test may keep using its raw part pointers only
   // while the message lives.
   static TestMessage *Create(const wxString& header, TestPart *top = nullptr)
      { return new TestMessage(header, top); }

   // Gives one value for each requested name, in the order asked. The list of names has to end
   // with a null pointer.
   wxArrayString GetHeaderLines(const char **headers, wxArrayInt *encodings) const override
   {
      wxArrayString names, values;
      wxArrayInt encs;
      GetHeaderIterator().GetAllDecoded(&names, &values, &encs);

      wxArrayString result;
      for ( const char **h = headers; *h; h++ )
      {
         int found = wxNOT_FOUND;
         // The search ignores case and stops at the first match, so if a name occurs in two
         // spellings the earlier entry answers for both.
         for ( size_t n = 0; n < names.size() && found == wxNOT_FOUND; n++ )
         {
            if ( names[n].CmpNoCase(*h) == 0 )
               found = int(n);
         }
         result.push_back(found == wxNOT_FOUND ? wxString() : values[found]);
         // An absent header still adds an entry, which keeps the encodings parallel to the values.
         if ( encodings )
            encodings->push_back(found == wxNOT_FOUND ? wxFONTENCODING_SYSTEM : encs[found]);
      }
      return result;
   }

   wxString GetHeader() const override { return m_header; }

   // Appends to what the caller already has and returns the size of the whole array, not the
   // number of addresses added. A header that is missing leaves the array as it was.
   size_t GetAddresses(MessageAddressType type, wxArrayString& addresses) const override
   {
      AddressList *list = GetAddressList(type);
      if ( !list )
         return addresses.size();
      for ( const Address *a = list->GetFirst(); a; a = list->GetNext(a) )
         addresses.push_back(a->GetAddress());
      // GetAddressList gives its caller a reference. It is released only after the loop, because
      // the Address pointers are obtained from the list.
      list->DecRef();
      return addresses.size();
   }

   AddressList *GetAddressList(MessageAddressType type) const override
   {
      // The type is used directly as the index, so the order of these names has to follow the
      // enumerators of MessageAddressType.
      static const char *names[] =
         { "From", "Sender", "Return-Path", "Reply-To", "To", "Cc", "Bcc" };
      wxString value;
      // The result of the call is not needed: value ends up empty both for an absent header and
      // for one without text.
      GetHeaderLine(names[type], value);
      // a kind the message has no header for has no list at all
      return value.empty() ? nullptr : AddressList::Create(value);
   }

   // From here to GetProfile the answers are fixed; no test in this file checks them.
   wxString Subject() const override { return wxString(); }
   wxString From() const override { return wxString(); }
   wxString Date() const override { return wxString(); }
   wxString GetId() const override { return wxString(); }
   wxString GetReferences() const override { return wxString(); }
   wxString GetInReplyTo() const override { return wxString(); }
   wxString GetNewsgroups() const override { return wxString(); }
   int GetStatus() const override { return 0; }
   unsigned long GetSize() const override { return 0; }
   time_t GetDate() const override { return 0; }
   MailFolder *GetFolder() const override { return nullptr; }
   UIdType GetUId() const override { return UID_ILLEGAL; }
   Profile *GetProfile() const override { return nullptr; }
   const MimePart *GetTopMimePart() const override { return m_top.get(); }
   // Counting and numbering are not done here but in CountMimeParts and GetNumberedPart, so the
   // part tests exercise that shared code on a tree built by hand.
   int CountParts() const override { return CountMimeParts(m_top.get()); }
   const MimePart *GetMimePart(int n) const override { return GetNumberedPart(n); }
   wxString FetchText() const override { return wxString(); }
   bool WriteToString(wxString&, bool) const override { return false; }

private:
   TestMessage(const wxString& header, TestPart *top) : m_header(header), m_top(top) { }

   wxString m_header;
   std::unique_ptr<TestPart> m_top;
};

// Gives back the reference from Create at the end of the scope, also when a failed ASSERT leaves
// the test early.
struct Holder
{
   explicit Holder(TestMessage *m) : msg(m) { }
   ~Holder() { msg->DecRef(); }
   TestMessage *operator->() const { return msg; }
   TestMessage *msg;
};

// the type of each numbered part, in number order
wxString Numbering(const Message *msg)
{
   // The blank goes before every part except number 0, so two parts read "TEXT/PLAIN IMAGE/PNG"
   // with nothing at either end.
   wxString s;
   for ( int n = 0; n < msg->CountParts(); n++ )
      s << (n ? " " : "") << msg->GetPartMimeType(n);
   return s;
}

} // anonymous namespace

TEST(Message, HeaderLines)
{
   // The encoded Subject tests decoding. The three X-Twice lines differ in case, and X-Empty
   // stands between them, so that repeated headers are not simply neighbours.
   Holder msg(TestMessage::Create(
      "Subject: =?ISO-8859-1?Q?caf=E9?=\r\n"
      "X-Twice: one\r\n"
      "X-Empty:\r\n"
      "x-twice: two\r\n"
      "X-Twice: three\r\n"));

   wxString value;
   wxFontEncoding enc;

   // The two lines spelled X-Twice are joined by a newline. The value "two" is missing because
   // x-twice forms an entry of its own, which the search in GetHeaderLines reaches too late.
   EXPECT_TRUE(msg->GetHeaderLine("X-Twice", value));
   EXPECT_EQ("one\nthree", value);

   // A header without text counts as not found, just like an absent one, and value must lose what
   // the check before left in it.
   EXPECT_FALSE(msg->GetHeaderLine("X-Empty", value));
   EXPECT_EQ("", value);
   EXPECT_FALSE(msg->GetHeaderLine("X-Absent", value, &enc));
   EXPECT_EQ(wxFONTENCODING_SYSTEM, enc);

   // =E9 is the ISO-8859-1 byte for the accented letter, expected here through its UTF-8 form C3
   // A9. The encoding reported is the one named in the encoded word.
   EXPECT_TRUE(msg->GetHeaderLine("Subject", value, &enc));
   EXPECT_EQ(U8("caf\xc3\xa9"), value);
   EXPECT_EQ(wxFONTENCODING_ISO8859_1, enc);

   EXPECT_TRUE(msg->GetDecodedHeaderLine("subject", value));
   EXPECT_EQ(U8("caf\xc3\xa9"), value);
   EXPECT_FALSE(msg->GetDecodedHeaderLine("X-Empty", value));

   wxArrayString names, values;
   // Five header lines give four entries, since both X-Twice lines share one. Values come back
   // undecoded here, as the raw Subject shows.
   EXPECT_EQ(4u, msg->GetAllHeaders(&names, &values));
   EXPECT_EQ("x-twice", names[3]);
   EXPECT_EQ("=?ISO-8859-1?Q?caf=E9?=", values[0]);
}

TEST(Message, Addresses)
{
   Holder msg(TestMessage::Create(
      "From: Me <me@x.org>\r\n"
      "To: me@x.org, You <you@y.org>\r\n"
      "Return-Path: <bounce@x.org>\r\n"
      "Reply-To: reply@x.org\r\n"
      "Cc: c@d\r\n"
      "Bcc: g: e@f;\r\n"));

   wxArrayString all;
   // This entry proves that addresses are appended. It is also part of the count: 1 already there
   // and 9 extracted make 10.
   all.push_back("already there");
   EXPECT_EQ(10u, msg->ExtractAddressesFromHeader(all));
   // The order is that of the extraction, not of the header block: Reply-To comes before
   // Return-Path, and both before To. The group "g: e@f;" in Bcc yields three entries: its opening
   // "g: ", the member, and an empty string for its end.
   const char *expected[] =
   {
      "already there", "Me <me@x.org>", "reply@x.org", "bounce@x.org",
      "me@x.org", "You <you@y.org>", "c@d", "g: ", "e@f", "",
   };
   // This has to be an ASSERT, because the loop uses positions in all to index expected.
   ASSERT_EQ(WXSIZEOF(expected), all.size());
   for ( size_t n = 0; n < all.size(); n++ )
      EXPECT_EQ(wxString(expected[n]), all[n]);

   // The text is put together again from the parsed list, so the three entries of the group become
   // "g: e@f;" once more. A kind without a header gives an empty string.
   EXPECT_EQ("me@x.org, You <you@y.org>", msg->GetAddressesString(MAT_TO));
   EXPECT_EQ("g: e@f;", msg->GetAddressesString(MAT_BCC));
   EXPECT_EQ("", msg->GetAddressesString(MAT_SENDER));
}

TEST(Message, AnalyzeStatus)
{
   // Unread means that the SEEN bit is missing, so plain 0 is already unread. New needs both
   // recent and unread: RECENT alone is new, while RECENT with SEEN is recent only.
   struct { int bits; bool recent, unread, isNew, flagged, searched; } cases[] =
   {
      { 0,                                                         false, true,  false, false, false },
      { MailFolder::MSG_STAT_RECENT,                               true,  true,  true,  false, false },
      { MailFolder::MSG_STAT_RECENT | MailFolder::MSG_STAT_SEEN,   true,  false, false, false, false },
      { MailFolder::MSG_STAT_SEEN | MailFolder::MSG_STAT_FLAGGED,  false, false, false, true,  false },
      { MailFolder::MSG_STAT_SEARCHED,                             false, true,  false, false, true  },
      // deleted and answered are not shown here
      { MailFolder::MSG_STAT_SEEN | MailFolder::MSG_STAT_DELETED |
        MailFolder::MSG_STAT_ANSWERED,                             false, false, false, false, false },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.bits);
      const MsgStatus s = AnalyzeStatus(c.bits);
      EXPECT_EQ(c.recent, s.recent);
      EXPECT_EQ(c.unread, s.unread);
      EXPECT_EQ(c.isNew, s.newmsgs);
      EXPECT_EQ(c.flagged, s.flagged);
      EXPECT_EQ(c.searched, s.searched);
   }
}

TEST(Message, PartNumbers)
{
   // one text body: part 0 is the top part
   {
      // The raw pointer is kept for the comparison below; msg owns the part.
      TestPart *top = new TestPart("text/plain");
      Holder msg(TestMessage::Create("", top));
      EXPECT_EQ(1, msg->CountParts());
      EXPECT_EQ(top, msg->GetMimePart(0));
      EXPECT_EQ(msg->GetTopMimePart(), msg->GetMimePart(0));
   }

   // mixed: text, then a message whose body is text
   {
      TestPart *top = new TestPart("multipart/mixed");
      top->Add(new TestPart("text/plain"));
      // The chained Add puts the HTML part inside the message part, not next to it.
      top->Add(new TestPart("message/rfc822"))->Add(new TestPart("text/html"));
      Holder msg(TestMessage::Create("", top));
      // Numbers follow a walk that goes down before it goes on: the message part gets 1 and its
      // body 2. The multipart at the top gets none.
      EXPECT_EQ("TEXT/PLAIN MESSAGE/RFC822 TEXT/HTML", Numbering(msg.msg));
   }

   // the same the other way round: the message part comes first
   {
      TestPart *top = new TestPart("multipart/mixed");
      top->Add(new TestPart("message/rfc822"))->Add(new TestPart("text/html"));
      top->Add(new TestPart("text/plain"));
      Holder msg(TestMessage::Create("", top));
      // With the message part first, its body has to be numbered before the text that follows on
      // the outer level. A walk level by level would put TEXT/PLAIN second.
      EXPECT_EQ("MESSAGE/RFC822 TEXT/HTML TEXT/PLAIN", Numbering(msg.msg));
   }

   // an alternative inside: multiparts get no number
   {
      TestPart *top = new TestPart("multipart/mixed");
      top->Add(new TestPart("text/plain"));
      TestPart *alt = top->Add(new TestPart("multipart/alternative"));
      alt->Add(new TestPart("text/plain"));
      alt->Add(new TestPart("text/html"));
      top->Add(new TestPart("image/png"));
      Holder msg(TestMessage::Create("", top));
      // The tree holds six parts, and the two multiparts are left out of the count.
      EXPECT_EQ(4, msg->CountParts());
      EXPECT_EQ("TEXT/PLAIN TEXT/PLAIN TEXT/HTML IMAGE/PNG", Numbering(msg.msg));
   }

   // deep nesting is walked without recursion
   {
      TestPart *top = new TestPart("multipart/mixed");
      TestPart *p = top;
      // Each round goes one level deeper, giving 100001 multiparts in a single chain with the text
      // at the bottom as the only part that is numbered.
      for ( int n = 0; n < 100000; n++ )
         p = p->Add(new TestPart("multipart/mixed"));
      p->Add(new TestPart("text/plain"));
      Holder msg(TestMessage::Create("", top));
      EXPECT_EQ(1, msg->CountParts());
      EXPECT_EQ("TEXT/PLAIN", msg->GetPartMimeType(0));
   }
}

TEST(Message, PartShortcuts)
{
   TestPart *top = new TestPart("multipart/mixed");
   TestPart *text = top->Add(new TestPart("text/plain", 1200, 30));
   TestPart *image = top->Add(new TestPart("image/png", 5000, 70));
   text->m_desc = "the text";
   text->m_spec = "1";
   text->m_content = "hello";
   image->m_disposition = "attachment";
   image->m_dispParams.push_back({ "filename", "a.png" });
   image->m_params.push_back({ "name", "a.png" });
   Holder msg(TestMessage::Create("", top));

   // Asking for lines has an effect only on a text part: part 0 answers 30 lines instead of 1200
   // bytes, while the image answers its 5000 bytes and not its 70 lines.
   EXPECT_EQ(30u, msg->GetPartSize(0, true));
   EXPECT_EQ(1200u, msg->GetPartSize(0));
   EXPECT_EQ(5000u, msg->GetPartSize(1, true));
   EXPECT_EQ(MimeType::TEXT, msg->GetPartType(0));
   EXPECT_EQ("IMAGE/PNG", msg->GetPartMimeType(1));
   EXPECT_EQ("the text", msg->GetPartDesc(0));
   EXPECT_EQ("1", msg->GetPartSpec(0));
   EXPECT_EQ(MIME_ENC_BASE64, msg->GetPartTransferEncoding(1));
   EXPECT_EQ(wxFONTENCODING_ISO8859_1, msg->GetTextPartEncoding(0));
   EXPECT_EQ("name", msg->GetParameters(1)[0].name);

   unsigned long len = 0;
   const void *data = msg->GetPartContent(0, &len);
   ASSERT_TRUE(data);
   EXPECT_EQ(5u, len);
   EXPECT_EQ(std::string("hello"), std::string(static_cast<const char *>(data), len));

   wxString disposition;
   // The call returns the parameters of the disposition and hands out the disposition itself
   // through the pointer.
   EXPECT_EQ("a.png", msg->GetDisposition(1, &disposition)[0].value);
   EXPECT_EQ("attachment", disposition);
   EXPECT_TRUE(msg->GetMimePart(1)->IsAttachment());
   EXPECT_FALSE(msg->GetMimePart(0)->IsAttachment());
   EXPECT_EQ("hello", msg->GetMimePart(0)->GetRawContentAsString());
}

TEST(Message, InvalidPartNumbers)
{
   TestPart *top = new TestPart("text/plain", 10, 1);
   Holder msg(TestMessage::Create("", top));

   // The only valid number is 0, so these are one below the range, the first one past it and one
   // far outside.
   for ( int n : { -1, 1, 1000 } )
   {
      SCOPED_TRACE(n);
      // Asserts recorded earlier are dropped so that the count of exactly one belongs to this call
      // alone.
      zmtest::ClearAsserts();
      EXPECT_EQ(nullptr, msg->GetMimePart(n));
      const auto asserts = zmtest::TakeAsserts();
      ASSERT_EQ(1u, asserts.size());
      EXPECT_EQ("invalid part number", asserts[0].msg);
      // The text of the checked condition is compared too, so rewording that condition in the code
      // under test makes this fail.
      EXPECT_NE(std::string::npos, asserts[0].cond.find("n >= 0 && n < CountParts()"));

      // the shortcuts answer their neutral values
      zmtest::ClearAsserts();
      // Starting with a non-empty string shows that GetDisposition clears it for a bad number
      // instead of leaving it alone.
      wxString disposition = "x";
      unsigned long len = 7;
      EXPECT_EQ(nullptr, msg->GetPartContent(n, &len));
      EXPECT_EQ(MimeType::INVALID, msg->GetPartType(n));
      EXPECT_EQ("", msg->GetPartMimeType(n));
      EXPECT_TRUE(msg->GetParameters(n).empty());
      EXPECT_TRUE(msg->GetDisposition(n, &disposition).empty());
      EXPECT_EQ("", disposition);
      EXPECT_EQ(wxFONTENCODING_SYSTEM, msg->GetTextPartEncoding(n));
      EXPECT_EQ(MIME_ENC_INVALID, msg->GetPartTransferEncoding(n));
      EXPECT_EQ(0u, msg->GetPartSize(n, true));
      EXPECT_EQ("", msg->GetPartDesc(n));
      EXPECT_EQ("", msg->GetPartSpec(n));
      // Whatever the shortcuts above recorded is dropped, so it cannot reach the next round or
      // another test.
      zmtest::ClearAsserts();
   }
}
