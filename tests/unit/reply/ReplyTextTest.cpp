// The texts a reply takes from the message: the subject with its reply
// prefixes collapsed, and the address of a List-Post header.
#include "mail/MailFolderReply.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zmtest;

namespace
{

// Runs two functions that need no mailbox, MakeReplySubject and ExtractListPostAddress, over
// tables of input and expected result. The last argument of MakeReplySubject chooses what happens
// to old prefixes: 0 keeps them, 1 reduces them to one, 2 reduces them and writes their number.
// Results go through Text as UTF-8, so that they can be compared with the literals and printed on
// failure.
std::string Text(const wxString& s)
{
   return s.ToStdString(wxConvUTF8);
}

} // anonymous namespace

TEST(ReplySubject, Prefixes)
{
   // The count is the sum of the old prefixes plus one for this reply: "Re[4]: Re: Hello" gives 4
   // + 1 + 1 = 6. A plain prefix counts as one, and a total of one is written without brackets, so
   // "Re[0]: x" becomes "Re: x". Counting stops at the first word that is no prefix, which is why
   // the "Re:" behind "Fwd:" stays.
   struct { const char *subject, *prefix; long collapse; const char *reply; } cases[] =
   {
      { "Re: Re: Hello", "Re: ", 2, "Re[3]: Hello" },
      { "Re[4]: Re: Hello", "Re: ", 2, "Re[6]: Hello" },
      { "Re(2): Re: x", "Re: ", 2, "Re[4]: x" },
      { "Replay", "Re: ", 2, "Re: Replay" },
      { "", "Re: ", 2, "Re: " },
      { "Hello", "Re: ", 2, "Re: Hello" },
      { "Re: Hello", "Re: ", 2, "Re[2]: Hello" },
      { "re:Hello", "Re: ", 2, "Re[2]: Hello" },
      { "Re:   \tHello", "Re: ", 2, "Re[2]: Hello" },
      { "Re: ", "Re: ", 2, "Re[2]: " },
      { "Re", "Re: ", 2, "Re: Re" },
      { "Re[0]: x", "Re: ", 2, "Re: x" },
      { "Re[]: x", "Re: ", 2, "Re: Re[]: x" },
      { "Re[2", "Re: ", 2, "Re: Re[2" },
      // a counted word that is no prefix after all adds nothing to the count
      { "Re[5] hello", "Re: ", 2, "Re: Re[5] hello" },
      { "Re: Re[5] x", "Re: ", 2, "Re[2]: Re[5] x" },
      { "Re: Fwd: Re: x", "Re: ", 2, "Re[2]: Fwd: Re: x" },
      // the configured prefix counts as well as "re", in any case
      { "AW: Re: AW: x", "AW: ", 2, "AW[4]: x" },
      { "aw[2]: x", "AW:", 2, "AW[3]: x" },
      { "SV: x", "AW: ", 2, "AW: SV: x" },
      { "RE: re: Hello", "Re: ", 1, "Re: Hello" },
      { "Re[7]: x", "Re: ", 1, "Re: x" },
      { "Re: Hello", "Re: ", 0, "Re: Re: Hello" },
      { "Re[3]: x", "", 2, "Re[3]: x" },
   };
   for ( const auto& c : cases )
   {
      EXPECT_EQ(Text(MakeReplySubject(wxString::FromUTF8(c.subject), c.prefix, c.collapse)),
                c.reply) << '"' << c.subject << "\" with \"" << c.prefix << "\", " << c.collapse;
   }
}

TEST(ReplySubject, TextAfterThePrefixesIsKeptAsItIs)
{
   // lower-casing must not move the cut: the rest is the original text
   EXPECT_EQ(MakeReplySubject(wxString::FromUTF8("RE: \xc3\x84RGER \xc3\x9c"), "Re: ", 2),
             wxString::FromUTF8("Re[2]: \xc3\x84RGER \xc3\x9c"));

   // a NUL from a decoded word does not end the subject
   const char subject[] = "Re: Re: a\0b", reply[] = "Re[3]: a\0b";
   // The lengths are given because a plain C string would end at the NUL. The 1 taken off is the
   // terminator the compiler adds.
   EXPECT_EQ(MakeReplySubject(wxString(subject, sizeof(subject) - 1), "Re: ", 2),
             wxString(reply, sizeof(reply) - 1));
}

TEST(ReplySubject, HugeCountsDoNotOverflow)
{
   // Twenty nines are more than 64 bits can hold, and there are two of them so that the addition
   // is tried as well as the reading of a single number.
   const wxString reply =
      MakeReplySubject("Re[99999999999999999999]: Re[99999999999999999999]: x", "Re: ", 2);
   // Only the form of the result is fixed, not the number that huge counts end up as.
   EXPECT_TRUE(reply.StartsWith("Re[")) << reply;
   EXPECT_TRUE(reply.EndsWith("]: x")) << reply;
   // A minus sign would show that a signed count has wrapped around.
   EXPECT_EQ(reply.find('-'), wxString::npos) << reply;
}

TEST(ListPost, Address)
{
   // A null "debug" means that the log isn't looked at, not that it must be empty. An address in
   // angle brackets with another scheme is passed over and the search goes on behind the comma, so
   // a later mailto is still found. The scheme is compared with its case, so "<MAILTO:" is
   // unknown. Comments in parentheses may be nested.
   struct { const char *value, *address, *debug; } cases[] =
   {
      { "<mailto:list@example.org>", "list@example.org", nullptr },
      { "<mailto:list@example.org?subject=post>", "list@example.org", nullptr },
      { " \t(the list (really)) <mailto:l@example.org>", "l@example.org", nullptr },
      { "NO", "", nullptr },
      { "NO (posting not allowed)", "", nullptr },
      { "<http://example.org/post>, <mailto:l@example.org>", "l@example.org",
        "Unknown URL scheme in List-Post (<http://example.org/post>, <mailto:l@example.org>)" },
      { "<http://example.org/post> (web), <mailto:l@example.org>", "l@example.org", nullptr },
      { "<http://example.org/post>", "", "Unknown URL scheme in List-Post (<http://example.org/post>)" },
      { "<http://example.org/post", "", nullptr },
      { "<MAILTO:l@example.org>", "", "Unknown URL scheme" },
      { "<mailto:l@example.org", "", "Malformed List-Post header '<mailto:l@example.org'!" },
      { "mailto:l@example.org", "", "Malformed List-Post header 'mailto:l@example.org'!" },
      { "(never closed <mailto:l@example.org>", "", "Malformed List-Post header" },
      { "", "", "Malformed List-Post header ''!" },
      { "<", "", "Unknown URL scheme" },
   };
   for ( const auto& c : cases )
   {
      // A new capture for each case, so that a message logged for an earlier value can't satisfy
      // this one.
      LogCapture log;
      EXPECT_EQ(Text(ExtractListPostAddress(c.value)), c.address) << c.value;
      if ( c.debug )
      {
         // A part of the message is enough, which lets some cases give only its beginning.
         EXPECT_TRUE(log.ContainsAt(wxLOG_Debug, c.debug)) << c.value << "\n" << log.All();
      }
   }
}
