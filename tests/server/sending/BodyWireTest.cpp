// Message texts on the wire: whatever the user wrote (lines of dots, SMTP
// commands, any line ends, 8-bit text, very long lines) arrives as one message
// whose body decodes to exactly that text.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "../../unit/sending/SendTestUtil.h"
#include "SessionCheck.h"

using namespace wirecheck;

namespace
{

// the unit tests' settings with the servers of a test
struct Settings : sendtest::Settings
{
   explicit Settings(int port)
   {
      profile->writeEntry("MailHost", wxString::Format("localhost:%d", port));
      profile->writeEntry("MailHostSSL", 0L);
      profile->writeEntry("NewsHostSSL", 0L);
   }

   std::unique_ptr<SendMessageCC> New(const std::string& text, bool utf8,
                                      Protocol protocol = Prot_SMTP) const
   {
      auto msg = sendtest::Settings::New(protocol);
      msg->SetSubject("body");
      if ( protocol == Prot_SMTP )
         msg->SetAddresses("to@example.invalid");
      msg->AddPart(MimeType::TEXT, text.data(), text.size(), wxString(), wxString(),
                   nullptr, nullptr, utf8 ? wxFONTENCODING_UTF8 : wxFONTENCODING_SYSTEM);
      return msg;
   }
};

} // anonymous namespace

// every body of the table, as 7-bit ASCII and as UTF-8 (8-bit over 8BITMIME,
// base64 without it)
TEST(BodyWire, DotsAndLineEndsArriveAsWritten)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   Settings s(smtp.Port());

   for ( long mail8bit : { 1L, 0L } )
   {
      s.profile->writeEntry("Mail8Bit", mail8bit);
      for ( const Body& b : Bodies() )
      {
         for ( bool utf8 : { false, true } )
         {
            const std::string text = utf8 ? GREETING + b.text : b.text;
            const std::string what = std::string(b.what) + (utf8 ? ", UTF-8" : ", ASCII") +
                                     (mail8bit ? ", 8BITMIME" : ", 7-bit");
            smtp.Clear();
            auto msg = s.New(text, utf8);
            zmtest::LogCapture log;
            ASSERT_TRUE(msg->SendOrQueue()) << what << "\n" << log.All();
            ExpectOneCleanMessage(smtp, text, what);
         }
      }
   }
}

// Texts longer than the writer's buffer, full of dot lines, alone and as the
// first part of a multipart message: every piece handed to the wire starts at a
// line start, or a dot line split from its CR would end the message early.
TEST(BodyWire, DotLinesAcrossTheWritersBuffer)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   Settings s(smtp.Port());
   s.profile->writeEntry("Mail8Bit", 1L);

   std::string lines;
   while ( lines.size() < 70000 )
      lines += "x\n.\n..\n";

   for ( bool utf8 : { false, true } )
   {
      for ( bool attachment : { false, true } )
      {
         const std::string text = utf8 ? GREETING + lines : lines;
         const std::string what = std::string(utf8 ? "UTF-8" : "ASCII") +
                                  (attachment ? ", with an attachment" : ", alone");
         smtp.Clear();
         auto msg = s.New(text, utf8);
         if ( attachment )
            msg->AddPart(MimeType::APPLICATION, "\x01\xff\n.\n", 5);
         zmtest::LogCapture log;
         ASSERT_TRUE(msg->SendOrQueue()) << what << "\n" << log.All();

         if ( !attachment )
         {
            ExpectOneCleanMessage(smtp, text, what);
            continue;
         }
         const auto got = smtp.Received();
         ASSERT_EQ(got.size(), 1u) << what;
         const Session session = ReadSession(smtp.Sessions().at(0));
         EXPECT_FALSE(session.bareLineEnd) << what;
         EXPECT_EQ(session.afterData, std::vector<std::string>{ "QUIT" }) << what;
         const auto parts = PartsOf(got[0].raw);
         ASSERT_EQ(parts.size(), 2u) << what;
         EXPECT_EQ(DecodedBody(parts[0]), WithCrLf(text)) << what;
         EXPECT_EQ(DecodedBody(parts[1]), std::string("\x01\xff\n.\n", 5)) << what;
      }
   }
}

// 8-bit text goes out as it is only where no line is too long for the wire, and
// without a NUL, which the wire can't carry either
TEST(BodyWire, TextThatCannotGoOutRawIsEncoded)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   Settings s(smtp.Port());
   s.profile->writeEntry("Mail8Bit", 1L);

   const std::string line2000(2000, 'x');
   const struct
   {
      const char *what;
      std::string text;
      bool utf8;
      const char *encoding;
   } cases[] = {
      { "2000 ASCII bytes", "short\n" + line2000 + "\n.\nend\n", false, "QUOTED-PRINTABLE" },
      { "2000 bytes after UTF-8", GREETING + line2000 + "\n", true, "QUOTED-PRINTABLE" },
      { "998 bytes stay 8-bit", GREETING + std::string(998, 'y') + "\n", true, "8BIT" },
      { "one line, no line end", line2000, false, "QUOTED-PRINTABLE" },
      { "a NUL byte", GREETING + std::string("a\0b\n", 4) + ".\n", true, "QUOTED-PRINTABLE" },
   };

   for ( const auto& c : cases )
   {
      smtp.Clear();
      auto msg = s.New(c.text, c.utf8);
      zmtest::LogCapture log;
      ASSERT_TRUE(msg->SendOrQueue()) << c.what << "\n" << log.All();
      ExpectOneCleanMessage(smtp, c.text, c.what);
      const auto got = smtp.Received();
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(HeaderValue(got[0].raw, "Content-Transfer-Encoding"), c.encoding) << c.what;
   }
}

// signing on, and a server that keeps what it gets
class SignedWire : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(m_gpg.Ok()) << m_gpg.Error();
      setenv("GNUPGHOME", m_gpg.Home().c_str(), 1);
      ASSERT_TRUE(m_smtp.Ok()) << m_smtp.Error();
      m_settings.profile->writeEntry("Mail8Bit", 1L);
   }

   // the signed part of a multipart/signed message as it arrived, which gpg
   // must find signed by the signature that came with it
   std::string VerifiedPart(const std::string& raw)
   {
      const auto parts = PartsOf(raw);
      EXPECT_EQ(parts.size(), 2u) << raw;
      if ( parts.size() != 2 )
         return std::string();

      zmtest::ScratchDir dir("wiresigned");
      EXPECT_TRUE(zmtest::WriteFile(dir.File("part"), parts[0]));
      EXPECT_TRUE(zmtest::WriteFile(dir.File("part.asc"), BodyOf(parts[1])));
      std::string out;
      EXPECT_EQ(m_gpg.Gpg({ "--status-fd", "1", "--verify", dir.File("part.asc"),
                            dir.File("part") }, &out), 0) << out;
      return parts[0];
   }

   zmtest::GpgHome& m_gpg = zmtest::GpgHome::Shared();
   zmtest::SmtpServer m_smtp;
   Settings m_settings{ m_smtp.Port() };
};

// the library ends the text with a line end of its own: none is added to one
// that has it, signed or not, and the signature holds for what arrives
TEST_F(SignedWire, SignedAndUnsignedEndAsWritten)
{
   const std::string text = GREETING + "first line\n.\nlast line\n";

   auto plain = m_settings.New(text, true);
   ASSERT_TRUE(plain->SendOrQueue());
   ExpectOneCleanMessage(m_smtp, text, "unsigned");
   const std::string unsignedRaw = m_smtp.Received().at(0).raw;
   ASSERT_GE(unsignedRaw.size(), 13u);
   EXPECT_EQ(unsignedRaw.substr(unsignedRaw.size() - 13), "\r\nlast line\r\n");

   m_smtp.Clear();
   auto sig = m_settings.New(text, true);
   sig->EnableSigning(wxString(m_gpg.Fingerprint()));
   zmtest::LogCapture log;
   ASSERT_TRUE(sig->SendOrQueue()) << log.All();
   const auto got = m_smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   const Session session = ReadSession(m_smtp.Sessions().at(0));
   EXPECT_FALSE(session.bareLineEnd);
   EXPECT_EQ(session.afterData, std::vector<std::string>{ "QUIT" });

   const std::string part = VerifiedPart(got[0].raw);
   EXPECT_EQ(DecodedBody(part), WithCrLf(text)) << part;
   EXPECT_EQ(DecodedBody(part), DecodedBody(unsignedRaw));
}

// a signed body of several parts: what is made fit for the wire is made so
// before it is signed, so the signature holds for every part as it arrives
TEST_F(SignedWire, SignedPartsVerifyAsTheyArrive)
{
   const std::string text = GREETING + "a\n.\n" + std::string(1200, 'z') + "\n";
   const std::string second = "second\r.\rpart";
   auto msg = m_settings.New(text, true);
   msg->AddPart(MimeType::TEXT, second.data(), second.size());
   msg->AddPart(MimeType::APPLICATION, "\x01\xff\n.\n", 5);
   msg->EnableSigning(wxString(m_gpg.Fingerprint()));
   zmtest::LogCapture log;
   ASSERT_TRUE(msg->SendOrQueue()) << log.All();

   const auto got = m_smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   EXPECT_FALSE(ReadSession(m_smtp.Sessions().at(0)).bareLineEnd);
   const auto parts = PartsOf(VerifiedPart(got[0].raw));
   ASSERT_EQ(parts.size(), 3u) << got[0].raw;
   EXPECT_EQ(DecodedBody(parts[0]), WithCrLf(text));
   EXPECT_EQ(DecodedBody(parts[1]), WithCrLf(second));
}

// an article is posted with the same dot-escaping: one article, all of its text
TEST(BodyWire, SmugglingArticleIsPostedWhole)
{
   auto& news = zmtest::NntpServer::Shared();
   ASSERT_TRUE(news.Ok()) << news.Error();
   Settings s(0);
   s.profile->writeEntry("NewsHost", wxString::Format("localhost:%d", news.Port()));

   const std::string smuggler = std::string(SMUGGLER) +
      "POST\nNewsgroups: local.test\nSubject: smuggled\nFrom: x@else.invalid\n\nevil\n.\n";
   for ( bool utf8 : { false, true } )
   {
      const std::string text = utf8 ? GREETING + smuggler : smuggler;
      const size_t before = news.Articles("local.test").size();

      auto msg = s.New(text, utf8, Prot_NNTP);
      msg->SetNewsgroups("local.test");
      msg->AddHeaderEntry("X-Wire", utf8 ? "utf8" : "ascii");
      zmtest::LogCapture log;
      ASSERT_TRUE(msg->SendOrQueue()) << log.All();

      const auto articles = news.Articles("local.test");
      ASSERT_EQ(articles.size(), before + 1) << utf8;
      const std::string& raw = articles.back().raw;
      EXPECT_EQ(HeaderValue(raw, "X-Wire"), utf8 ? "utf8" : "ascii") << raw;
      EXPECT_EQ(DecodedBody(raw), AsSinglePart(text)) << raw;
   }
}
