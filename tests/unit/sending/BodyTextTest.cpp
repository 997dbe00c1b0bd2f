// The text of a message as it is written for the outbox, the sent-mail folder
// and the preview: CR LF line ends whatever the part's encoding, no line longer
// than a message may have, and each body ending as it was written.

#include <gtest/gtest.h>

#include <string>

#include "SendTestUtil.h"
#include "WireCheck.h"

using sendtest::Settings;
using namespace wirecheck;

namespace
{

std::string Written(SendMessageCC *msg)
{
   wxString text;
   EXPECT_TRUE(msg->WriteToString(text));
   return sendtest::Bytes(text);
}

} // anonymous namespace

TEST(SendBodyText, WrittenBodiesDecodeAsWritten)
{
   for ( const Body& b : Bodies() )
   {
      for ( bool utf8 : { false, true } )
      {
         const std::string text = utf8 ? GREETING + b.text : b.text;
         const std::string what = std::string(b.what) + (utf8 ? ", UTF-8" : ", ASCII");
         Settings s;
         auto msg = s.New();
         msg->AddPart(MimeType::TEXT, text.data(), text.size(), wxString(), wxString(),
                      nullptr, nullptr, utf8 ? wxFONTENCODING_UTF8 : wxFONTENCODING_SYSTEM);

         const std::string written = Written(msg.get());
         EXPECT_FALSE(HasBareLineEnd(written)) << what << "\n" << written;
         EXPECT_EQ(HeaderValue(written, "Content-Transfer-Encoding"),
                   utf8 ? "QUOTED-PRINTABLE" : "") << what;
         EXPECT_EQ(DecodedBody(written), AsSinglePart(text)) << what << "\n" << written;

         // the preview and every copy are the same text
         EXPECT_EQ(Written(msg.get()), written) << what;
      }
   }
}

TEST(SendBodyText, LongLinesAndNulAreEncoded)
{
   const std::string line2000(2000, 'x');
   const struct
   {
      const char *what;
      std::string text;
      wxFontEncoding encoding;
      Protocol protocol;
   } cases[] = {
      { "2000 ASCII bytes", "a\n" + line2000 + "\n.\n", wxFONTENCODING_SYSTEM, Prot_SMTP },
      { "2000 bytes in Latin-1 text", "caf\xe9\n" + line2000, wxFONTENCODING_ISO8859_1,
        Prot_SMTP },
      { "a NUL byte", std::string("caf\xe9\n\0.\n", 8), wxFONTENCODING_ISO8859_1, Prot_SMTP },
      // binary: base64 of the text with CR LF line ends
      { "KOI8-R article", "\xf0\xd2\xc9\n.\n" + line2000 + "\n", wxFONTENCODING_KOI8, Prot_NNTP },
   };

   for ( const auto& c : cases )
   {
      Settings s;
      auto msg = s.New(c.protocol);
      if ( c.protocol == Prot_NNTP )
         msg->SetNewsgroups("local.test");
      msg->AddPart(MimeType::TEXT, c.text.data(), c.text.size(), wxString(), wxString(),
                   nullptr, nullptr, c.encoding);

      const std::string written = Written(msg.get());
      EXPECT_FALSE(HasBareLineEnd(written)) << c.what;
      EXPECT_LE(LongestLine(written), 998u) << c.what;
      EXPECT_EQ(written.find('\0'), std::string::npos) << c.what;
      EXPECT_EQ(DecodedBody(written), AsSinglePart(c.text)) << c.what << "\n" << written;
   }
}

// the parts of a multipart body each end exactly as written: the line end in
// front of a delimiter is the delimiter's
TEST(SendBodyText, PartsOfAMultipartBody)
{
   Settings s;
   auto msg = s.New();
   const std::string first = GREETING + "one\n.\n";
   const std::string second = "no line end";
   const std::string included = "From: a@example.invalid\nSubject: inside\n\nline\n.\n";
   msg->AddPart(MimeType::TEXT, first.data(), first.size(), wxString(), wxString(),
                nullptr, nullptr, wxFONTENCODING_UTF8);
   msg->AddPart(MimeType::TEXT, second.data(), second.size());
   msg->AddPart((MimeType::Primary)TYPEMESSAGE, included.data(), included.size(), "RFC822");

   const std::string written = Written(msg.get());
   EXPECT_FALSE(HasBareLineEnd(written)) << written;
   const auto parts = PartsOf(written);
   ASSERT_EQ(parts.size(), 3u) << written;
   EXPECT_EQ(DecodedBody(parts[0]), WithCrLf(first));
   EXPECT_EQ(DecodedBody(parts[1]), second);
   EXPECT_EQ(DecodedBody(parts[2]), WithCrLf(included));
}
