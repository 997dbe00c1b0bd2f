// The header tests of the "headers" spam filter on small messages, the switches
// that choose them and the white list of senders.
#include "modules/spam/HeadersFilter.h"

#include "MemoryProfile.h"
#include "Message.h"
#include "SpamFilter.h"
#include "TestSupport.h"
#include "ZModule.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <memory>
#include <string>

using namespace zmtest;

namespace
{

// Reads a sample message from the spam directory of the test data.
std::string Fixture(const std::string& name)
{
   return ReadFile(std::string(ZM_TEST_DATA_DIR) + "/spam/" + name);
}

// the text with CR LF line ends, as a message is stored
std::string Crlf(const std::string& text)
{
   // A line feed gets a carriage return only when none precedes it, so text that has CR LF already
   // is left alone: "a\nb\r\n" becomes "a\r\nb\r\n". The test for an empty string guards back()
   // when the text starts with a line feed.
   std::string out;
   for ( char c : text )
   {
      if ( c == '\n' && (out.empty() || out.back() != '\r') )
         out += '\r';
      out += c;
   }
   return out;
}

// a message of the bytes given
struct Msg
{
   // Owns one reference to the message and drops it at the end of the scope. The pointer may be
   // null, so users test it before they dereference it.
   explicit Msg(const std::string& text)
   {
      const std::string crlf = Crlf(text);
      m = Message::Create(wxString(crlf.data(), wxConvISO8859_1, crlf.size()));
   }
   ~Msg() { if ( m ) m->DecRef(); }
   // A copy would drop the same reference a second time.
   Msg(const Msg&) = delete;
   Msg& operator=(const Msg&) = delete;

   Message *m = nullptr;
};

// The headers passed in must end with a line feed of their own, because the one added after them
// makes the blank line that starts the body.
std::string WithHeaders(const std::string& headers, const std::string& body = "text\n")
{
   return "From: Someone <someone@example.invalid>\nTo: me@example.invalid\n" + headers +
          "\n" + body;
}

// Adds the line feed that WithHeaders() expects, so the subject is given without one.
std::string WithSubject(const std::string& subject)
{
   return WithHeaders("Subject: " + subject + "\n");
}

// ten characters of the subject, n of them above 127
std::string EightBit(int n)
{
   // The first n characters are the byte 0xE9 and the rest are the letter a: EightBit(6) has six
   // of the one and four of the other.
   std::string s;
   for ( int i = 0; i < 10; i++ )
      s += i < n ? char(0xE9) : 'a';
   return s;
}

// Calls the filter directly, without the chain of filters, on messages built from text. The
// profile starts without entries, so a test that sets none sees the filter's defaults.
class HeadersFilterTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      m_profile = new MemoryProfile;
      m_app.reset(new TestApp);
      m_app->SetProfile(m_profile);
   }

   void TearDown() override
   {
      // The application was given the profile, so it goes before the profile is released.
      m_app.reset();
      m_profile->DecRef();
   }

   // The parameter names the tests to run, separated by colons; when it is empty the profile
   // decides. The result is cleared first, so text found in it afterwards comes from this check.
   int Check(const std::string& text, const wxString& param, wxString *result)
   {
      Msg msg(text);
      // The fatal assertions of GoogleTest need a function returning void, so a message that can't
      // be made is reported here and answered with -2, which is none of the verdicts -1, 0 and 1.
      EXPECT_TRUE(msg.m);
      if ( !msg.m )
         return -2;
      result->clear();
      return m_filter.DoCheckIfSpam(m_profile, *msg.m, param, result);
   }

   MemoryProfile *m_profile = nullptr;
   std::unique_ptr<TestApp> m_app;
   HeadersFilter m_filter;
};

} // anonymous namespace

// Runs one named test at a time, mostly in pairs that lie on either side of a limit. Six
// characters of ten above 127 fire and five do not; six blanks before the junk fire and five do
// not.
TEST_F(HeadersFilterTest, EachTestOnItsFixtures)
{
   const std::string exe = Fixture("exe-attachment.eml");
   std::string exeByName = exe;
   // Moves the file name from the disposition to the content type, with an extension in mixed
   // case. If the fixture lost one of these strings, find() would give npos and replace() would
   // throw.
   exeByName.replace(exeByName.find("Content-Type: application/octet-stream"),
                     strlen("Content-Type: application/octet-stream"),
                     "Content-Type: application/octet-stream; name=\"setup.Scr\"");
   // Another parameter takes the place of the file name, so the name in the type is the only one
   // left to find.
   exeByName.replace(exeByName.find("filename=\"Report.EXE\""),
                     strlen("filename=\"Report.EXE\""), "size=10");

   // The token goes to the filter as its parameter, so a message that would also trip another test
   // can't blur the outcome.
   struct Case
   {
      const char *what, *token;
      std::string text;
      const char *reason;    // "" when the test must not fire
   } cases[] =
   {
      { "6 of 10 above 127", "subj8bit", WithSubject(EightBit(6)), "8 bit subject" },
      { "5 of 10 above 127", "subj8bit", WithSubject(EightBit(5)), "" },
      { "encoded", "subj8bit",
        WithSubject("=?iso-8859-1?Q?=E9=E9=E9=E9=E9=E9=E9=E9=E9=E9?="), "" },
      { "caps", "subjcaps", WithSubject("HELLO WORLD"), "only caps in subject" },
      { "one word", "subjcaps", WithSubject("HELLO"), "" },
      { "a lower case word", "subjcaps", WithSubject("HELLO world"), "" },
      { "8 bit caps", "subjcaps", WithSubject("HELLO W\xC9RLD"), "" },
      { "junk", "subjendjunk", WithSubject("Buy now      abc12345678"),
        "junk at end of subject" },
      { "short junk", "subjendjunk", WithSubject("Buy now      abc"), "" },
      { "five blanks", "subjendjunk", WithSubject("Buy now     abc12345678"), "" },
      { "junk with a blank", "subjendjunk", WithSubject("Buy now      abc 12345678"), "" },
      { "nested euc-kr", "korean", Fixture("korean-nested.eml"), "message in Korean" },
      { "us-ascii", "korean", Fixture("text-alternative.eml"), "" },
      { "tagged", "spamassassin", WithHeaders("X-Spam-Status: Yes, hits=9\n"),
        "tagged by SpamAssassin" },
      { "not tagged", "spamassassin", WithHeaders("X-Spam-Status: No, hits=0.1\n"), "" },
      { "claimed name is the host's first label", "xauthwarn",
        WithHeaders("X-Authentication-Warning: mx.example.invalid: "
                    "Host spam.example.invalid [10.0.0.1] claimed to be spam\n"), "" },
      { "claimed name of another domain", "xauthwarn",
        WithHeaders("X-Authentication-Warning: mx.example.invalid: "
                    "Host mail.example.invalid [10.0.0.1] claimed to be mail.other.invalid\n"),
        "contains X-Authentication-Warning" },
      { "from unknown", "received",
        WithHeaders("Received: from unknown (HELO x) by mx.example.invalid\n"),
        "suspicious \"Received:\"" },
      { "from a known host", "received",
        WithHeaders("Received: from relay.example.invalid by mx.example.invalid\n"), "" },
      { "from unknown, folded further", "received",
        WithHeaders("Received: from unknown (HELO x)\n\tby mx.example.invalid; today\n"), "" },
      { "html only", "html", Fixture("html-only.eml"), "pure HTML content" },
      { "html behind an empty text", "html", Fixture("html-alternative.eml"),
        "pure HTML content" },
      { "html behind a real text", "html", Fixture("text-alternative.eml"), "" },
      { "html without MIME-Version", "html",
        WithHeaders("Content-Type: text/html\n", "<p>buy</p>\n"), "pure HTML content" },
      { "plain text", "html", WithSubject("hello"), "" },
      { "one part in a multipart", "badmime", Fixture("badmime.eml"),
        "suspicious MIME structure" },
      { "alternative of two", "badmime", Fixture("text-alternative.eml"), "" },
      { "Report.EXE", "exeattach", exe, "contains Windows executable attachment" },
      { "named in the type", "exeattach", exeByName,
        "contains Windows executable attachment" },
      { "report.txt", "exeattach", Fixture("txt-attachment.eml"), "" },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      wxString result;
      // An empty reason means two things at once: the verdict must be 0 and the result must stay
      // empty.
      const bool fires = *c.reason != '\0';
      EXPECT_EQ(Check(c.text, c.token, &result), fires ? 1 : 0);
      EXPECT_EQ(result, fires ? wxString(c.reason) : wxString());
   }
}

// Calls the test on bare header values, with no message or profile.
TEST_F(HeadersFilterTest, TheHostTestOfXAuthenticationWarning)
{
   // A host may claim its own first label, such as a for a.example.invalid. Another name is
   // suspicious even within the same domain, as b.example.invalid shows. A value without a host or
   // without a claim has nothing to compare and passes.
   const struct
   {
      const char *value;
      bool spam;
   } cases[] =
   {
      { "mx: Host a.example.invalid [1.2.3.4] claimed to be a", false },
      { "mx: Host a.example.invalid [1.2.3.4] claimed to be b.example.invalid", true },
      { "mx: Host a.example.invalid [1.2.3.4] claimed to be b.other.invalid", true },
      // the claimed name has no domain to compare
      { "mx: Host a.example.invalid [1.2.3.4] claimed to be b", true },
      { "mx: nothing of the kind", false },
      { "mx: Host a.example.invalid [1.2.3.4]", false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.value);
      EXPECT_EQ(HeadersFilter::IsSuspiciousXAuth(c.value), c.spam);
   }
}

// the profile says which tests run when the parameters name none
TEST_F(HeadersFilterTest, SwitchesAndParameters)
{
   const std::string korean = Fixture("korean-nested.eml");
   const std::string taggedHtml = Fixture("html-only.eml");
   // taggedHtml is the fixture as it stands; only this copy carries the tag. It goes in at the
   // very start, which makes it the first header.
   std::string tagged = taggedHtml;
   tagged.insert(0, "X-Spam-Status: Yes, hits=12\n");

   wxString result;
   // "korean" is off by default
   EXPECT_EQ(Check(korean, "", &result), 0);
   // From here on the steps build on each other, since each entry written stays in the profile for
   // the checks that follow.
   m_profile->writeEntry("SpamKoreanCharset", 1L);
   EXPECT_EQ(Check(korean, "", &result), 1);
   EXPECT_EQ(result, "message in Korean");

   // the first test that fires gives the reason; the table's order counts
   EXPECT_EQ(Check(tagged, "", &result), 1);
   EXPECT_EQ(result, "tagged by SpamAssassin");
   // With this switch off the tagged message passes, though its HTML content would fire if asked
   // for: the "html" test is not on by default either.
   m_profile->writeEntry("SpamAssassin", 0L);
   EXPECT_EQ(Check(tagged, "", &result), 0);

   // named tests run whatever the switches say, and only they
   m_profile->writeEntry("SpamKoreanCharset", 0L);
   // The Korean switch has just been turned off, yet the test runs because it is named. The tag is
   // ignored because its test is not.
   EXPECT_EQ(Check(tagged, "html:korean", &result), 1);
   EXPECT_EQ(result, "pure HTML content");
   EXPECT_EQ(Check(korean, "html:korean", &result), 1);
   EXPECT_EQ(result, "message in Korean");
   m_profile->writeEntry("SpamAssassin", 1L);
   // The switch for the tag is on again here, so a verdict of 0 shows that the names replace the
   // switches and don't add to them.
   EXPECT_EQ(Check(WithHeaders("X-Spam-Status: Yes\n"), "html:korean", &result), 0);
   // An unknown name runs nothing and does not fall back on the switches, which would have found
   // the tag.
   EXPECT_EQ(Check(tagged, "nosuchtest", &result), 0);
}

// A listed sender gives -1, a firmer answer than the 0 of a message on which no test fired.
TEST_F(HeadersFilterTest, TheWhiteListNamesSendersOnly)
{
   m_profile->writeEntry("WhiteList", "friend@example.invalid:*.trusted.invalid");
   // Each case carries this tag, so a sender who is not recognized ends with the verdict 1 and not
   // with a 0 that could mean anything.
   const std::string spamHeader = "X-Spam-Status: Yes, hits=9\n";
   const struct
   {
      const char *what;
      std::string text;
      int verdict;
      const char *result;
   } cases[] =
   {
      { "from", "From: Friend <friend@example.invalid>\nTo: me@example.invalid\n" +
                spamHeader + "\ntext\n",
        -1, "\"Friend <friend@example.invalid>\" is in the white list" },
      { "sender of a domain", "From: x@spam.invalid\nSender: list@lists.trusted.invalid\n" +
                              spamHeader + "\ntext\n",
        -1, "\"list@lists.trusted.invalid\" is in the white list" },
      { "return path", "Return-Path: <friend@example.invalid>\nFrom: x@spam.invalid\n" +
                       spamHeader + "\ntext\n",
        -1, "\"friend@example.invalid\" is in the white list" },
      // copying a listed address in vouches for nothing
      { "cc", "From: x@spam.invalid\nCc: friend@example.invalid\n" + spamHeader + "\ntext\n",
        1, "tagged by SpamAssassin" },
      { "to", "From: x@spam.invalid\nTo: friend@example.invalid\n" + spamHeader + "\ntext\n",
        1, "tagged by SpamAssassin" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      wxString result;
      EXPECT_EQ(Check(c.text, "", &result), c.verdict);
      // The text quotes the header that matched, with the display name if it had one, so it also
      // tells which header was used.
      EXPECT_EQ(result, c.result);
   }

   // without "whitelist" among the tests the list is not looked at
   wxString result;
   // The message from the listed friend is spam here, because naming one test leaves the white
   // list out as well.
   EXPECT_EQ(Check(cases[0].text, "spamassassin", &result), 1);
}

// a certain "no" of the white list ends the whole check: the statistical
// filter after it never even opens its store
TEST_F(HeadersFilterTest, WhiteListedSenderEndsTheChain)
{
   // The statistical filter keeps its files in the user directory; a scratch one starts without
   // them, so a file found there later comes from this check.
   ScratchDir dir("whitelist");
   m_profile->writeEntry("UserDirectory", wxString(dir.Path()));
   m_profile->writeEntry("WhiteList", "friend@example.invalid");
   // Registers the modules afresh and drops the filters already loaded, so the chain does not
   // depend on what an earlier test left behind.
   ZModule::UnloadAll();
   ZModule_RegisterBuiltins();
   SpamFilter::UnloadAll();

   Msg msg("From: friend@example.invalid\nX-Spam-Status: Yes, hits=9\n\ntext\n");
   ASSERT_TRUE(msg.m);
   wxString result;
   // The chain turns the -1 of the headers filter into false, but still fills in the result with
   // the name of the filter and its reason.
   EXPECT_FALSE(SpamFilter::CheckIfSpam(*msg.m, "", &result));
   EXPECT_EQ(result, "recognized as non-spam by headers filter: "
                     "\"friend@example.invalid\" is in the white list");
   // The lock file would be the trace of an opened store.
   EXPECT_FALSE(wxFileExists(wxString(dir.Path()) + "/zelmarin.zdspam.lock"));

   // not listed: the tag decides
   m_profile->writeEntry("WhiteList", "");
   EXPECT_TRUE(SpamFilter::CheckIfSpam(*msg.m, "", &result));
   EXPECT_EQ(result, "recognized as spam by headers filter: tagged by SpamAssassin");
   // The loaded filters go while the application and the profile still exist.
   SpamFilter::UnloadAll();
}
