// A listing line keeps its texts in UTF-8, one block per line: every
// character comes back as it was set, the texts stay apart, copies are their
// own, and the threader reading the kept bytes joins what the characters join.
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "JWZThread.h"
#include "ThreadParams.h"
#include "mail/Sequence.h"

#include "../threading/ThreadTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// last: c-client's macros clash with everything else
#include <c-client/c-client.h>

namespace
{

const HeaderInfo::TextField ALL[] = {
   HeaderInfo::Text_Subject, HeaderInfo::Text_From, HeaderInfo::Text_To,
   HeaderInfo::Text_Newsgroups, HeaderInfo::Text_References, HeaderInfo::Text_InReplyTo,
   HeaderInfo::Text_Id };

wxString Chars(std::initializer_list<unsigned long> codes)
{
   wxString s;
   for ( unsigned long c : codes )
      s += wxUniChar((wxUint32)c);
   return s;
}

std::string Utf8(const wxString& s)
{
   return std::string(s.utf8_str());
}

} // anonymous namespace

TEST(HeaderInfoTexts, EveryCharacterComesBack)
{
   const struct
   {
      const char *what;
      wxString text;
   } cases[] = {
      { "empty", wxString() },
      { "ASCII", "Re: meeting notes" },
      { "ISO-8859-1", Chars({ 'J', 0xF6, 'r', 'g', ' ', 0xFF, 0x80 }) },
      { "two and three bytes", Chars({ 0x159, 0x20AC, 0xFFFD, 0x7FF, 0x800, 0xFFFF }) },
      { "beyond the BMP", Chars({ 0x1F600, 0x10000, 0x10FFFF }) },
      { "a lone surrogate", Chars({ 'a', 0xD800, 'b', 0xDFFF }) },
      { "a NUL inside", Chars({ 'a', 0, 'b' }) },
      { "longer than the stack buffer", wxString(L'\u00e9', 300) + "end" },
   };
   for ( const auto& c : cases )
   {
      for ( HeaderInfo::TextField f : ALL )
      {
         HeaderInfo hi;
         hi.SetText(f, c.text);
         EXPECT_EQ(hi.GetText(f), c.text) << c.what << " in text " << f;
         for ( HeaderInfo::TextField other : ALL )
         {
            if ( other != f )
            {
               EXPECT_TRUE(hi.GetText(other).empty()) << c.what << " leaked into " << other;
            }
         }
      }
   }
}

TEST(HeaderInfoTexts, FieldsStayApartWhenSetInAnyOrder)
{
   HeaderInfo hi;
   hi.SetReferences("<a@x> <b@x>");
   hi.SetSubject(Chars({ 0xC4, 'p', 'f', 'e', 'l' }));
   hi.SetId("<c@x>");
   hi.SetFrom("Ann <ann@example.org>");
   hi.SetSubject("shorter");           // replacing one moves those after it
   hi.SetTo(wxString());
   hi.SetNewsgroups("comp.mail");
   hi.SetInReplyTo("<b@x>");

   EXPECT_EQ(hi.GetSubject(), "shorter");
   EXPECT_EQ(hi.GetFrom(), "Ann <ann@example.org>");
   EXPECT_TRUE(hi.GetTo().empty());
   EXPECT_EQ(hi.GetNewsgroups(), "comp.mail");
   EXPECT_EQ(hi.GetReferences(), "<a@x> <b@x>");
   EXPECT_EQ(hi.GetInReplyTo(), "<b@x>");
   EXPECT_EQ(hi.GetId(), "<c@x>");
   EXPECT_EQ(hi.GetTextUTF8(HeaderInfo::Text_References), "<a@x> <b@x>");
}

TEST(HeaderInfoTexts, CopiesAreTheirOwn)
{
   HeaderInfo a;
   a.SetSubject("first");
   a.SetFrom(Chars({ 0x158, 'e', 'h', 'o', 'r' }));
   a.SetUId(7);
   a.SetDate(1072951200);
   a.SetStatus(5);
   a.SetSize(1234);
   a.SetEncoding(wxFONTENCODING_ISO8859_2);

   HeaderInfo b(a);
   HeaderInfo c;
   c.SetSubject("overwritten");
   c = a;
   a.SetSubject("changed");
   a = a;                              // assigning itself keeps it

   for ( const HeaderInfo *hi : { &b, &c } )
   {
      EXPECT_EQ(hi->GetSubject(), "first");
      EXPECT_EQ(hi->GetFrom(), Chars({ 0x158, 'e', 'h', 'o', 'r' }));
      EXPECT_EQ(hi->GetUId(), 7u);
      EXPECT_EQ(hi->GetDate(), 1072951200);
      EXPECT_EQ(hi->GetStatus(), 5);
      EXPECT_EQ(hi->GetSize(), 1234u);
      EXPECT_EQ(hi->GetEncoding(), wxFONTENCODING_ISO8859_2);
   }
   EXPECT_EQ(a.GetSubject(), "changed");

   // an empty line copied over a full one empties it
   c = HeaderInfo();
   EXPECT_TRUE(c.GetSubject().empty());
   EXPECT_FALSE(c.IsValid());
}

TEST(HeaderInfoTexts, BytesTakenAsLatin1AndBrokenUTF8)
{
   // what a folder hands over as bytes, each one character
   std::string texts[HeaderInfo::Text_Max];
   const char raw[] = "caf\xe9 \x80\xff";
   HeaderInfo::AppendLatin1(texts[HeaderInfo::Text_Subject], raw, sizeof(raw) - 1);
   // UTF-8 cut short, a stray continuation byte, a lead byte at the end
   texts[HeaderInfo::Text_From] = "a\xc3";
   texts[HeaderInfo::Text_To] = "\x80z";
   texts[HeaderInfo::Text_Id] = "<x@y>\xe2\x82";
   texts[HeaderInfo::Text_References] = "\xf0\x9f\x98\x80!";

   HeaderInfo hi;
   hi.SetTextsUTF8(texts);
   EXPECT_EQ(hi.GetSubject(), Chars({ 'c', 'a', 'f', 0xE9, ' ', 0x80, 0xFF }));
   EXPECT_EQ(hi.GetFrom(), Chars({ 'a', 0xFFFD }));
   EXPECT_EQ(hi.GetTo(), Chars({ 0xFFFD, 'z' }));
   EXPECT_EQ(hi.GetId(), Chars({ '<', 'x', '@', 'y', '>', 0xFFFD }));
   EXPECT_EQ(hi.GetReferences(), Chars({ 0x1F600, '!' }));
   EXPECT_TRUE(hi.GetNewsgroups().empty());
}

// ----------------------------------------------------------------------------
// the threader over the kept bytes
// ----------------------------------------------------------------------------

TEST(HeaderInfoTexts, ThreadsJoinByCharactersNotByAccident)
{
   const std::string e = Utf8(Chars({ 0xE9 })), egrave = Utf8(Chars({ 0xE8 })),
                     snow = Utf8(Chars({ 0x2603 }));
   const std::vector<zmtest::ThreadMsg> msgs = {
      { "<" + e + "@x>", "", "caf" + e },
      // its parent named in another character of the same low byte
      { "<b@x>", "<" + egrave + "@x>", "Re: caf" + e },
      { "<c@x>", "<" + e + "@x>", "Re: caf" + e },
      { "<" + snow + "@x>", "<c@x>", "Re: caf" + e },
      { "<e@x>", "<" + snow + "@x>", "Re: " + snow },
   };
   zmtest::ThreadFolder folder(msgs);
   HeaderInfoList *hil = HeaderInfoList::Create(&folder);
   hil->CacheMsgnos(1, msgs.size());

   ThreadParams params;
   params.useThreading = true;
   ThreadData data(msgs.size());
   JWZThreadMessages(params, hil, &data);
   // message 2's parent is no message here: it stands alone
   EXPECT_EQ(zmtest::TreeText(data.m_tree), "1(3(4(5))) 2");

   // subjects gather by their characters too
   params.gatherSubjects = true;
   ThreadData gathered(msgs.size());
   JWZThreadMessages(params, hil, &gathered);
   EXPECT_EQ(zmtest::TreeText(gathered.m_tree), "1(2 3(4(5)))");
   hil->DecRef();
}

// the tree printer shared with the threading tests
#include "../threading/ThreadTestUtil.cpp"
