// The MIME parts of an outgoing message: structure, transfer encodings, charsets
// and parameters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SendTestUtil.h"

using sendtest::Settings;

namespace
{

std::vector<std::string> Params(const PARAMETER *par)
{
   std::vector<std::string> out;
   for ( ; par; par = par->next )
      out.push_back(std::string(par->attribute) + "=" + par->value);
   return out;
}

std::string Content(const BODY *body)
{
   return std::string((const char *)body->contents.text.data, body->contents.text.size);
}

} // anonymous namespace

// one part each: what encoding and charset it gets
TEST(SendParts, EncodingTable)
{
   struct Case
   {
      const char *what;
      std::string data;
      Protocol protocol;
      long mail8bit;
      wxFontEncoding encoding;
      int wantEncoding;
      const char *wantCharset;     // the first parameter, "" for none
   };
   const std::string line800(800, 'a'), line801(801, 'a');
   const Case cases[] = {
      { "plain ASCII", "one\ntwo\n", Prot_SMTP, 1, wxFONTENCODING_SYSTEM, ENC7BIT,
        "CHARSET=US-ASCII" },
      { "800 bytes in a line", line800 + "\n", Prot_SMTP, 1, wxFONTENCODING_SYSTEM,
        ENC7BIT, "CHARSET=US-ASCII" },
      { "801 bytes in a line", line801 + "\n", Prot_SMTP, 1, wxFONTENCODING_ISO8859_1,
        ENC8BIT, "CHARSET=ISO-8859-1" },
      { "a NUL byte", std::string("a\0b", 3), Prot_SMTP, 1, wxFONTENCODING_ISO8859_1,
        ENC8BIT, "CHARSET=ISO-8859-1" },
      { "Latin-1 (Q)", "caf\xe9", Prot_SMTP, 1, wxFONTENCODING_ISO8859_1, ENC8BIT,
        "CHARSET=ISO-8859-1" },
      { "KOI8-R (B) over SMTP", "\xf0\xd2\xc9", Prot_SMTP, 1, wxFONTENCODING_KOI8, ENC8BIT,
        "CHARSET=KOI8-R" },
      { "KOI8-R (B) without Mail8Bit", "\xf0\xd2\xc9", Prot_SMTP, 0, wxFONTENCODING_KOI8,
        ENCBINARY, "CHARSET=KOI8-R" },
      { "KOI8-R (B) over NNTP", "\xf0\xd2\xc9", Prot_NNTP, 1, wxFONTENCODING_KOI8,
        ENCBINARY, "CHARSET=KOI8-R" },
      { "system encoding: the CharSet option", "caf\xe9", Prot_SMTP, 1,
        wxFONTENCODING_SYSTEM, ENC8BIT, "CHARSET=ISO-8859-1" },
      { "system encoding, UTF-8 bytes", "caf\xc3\xa9", Prot_SMTP, 1,
        wxFONTENCODING_SYSTEM, ENC8BIT, "CHARSET=UTF-8" },
      { "system encoding, a surrogate in UTF-8 form", "\xed\xa0\x80", Prot_SMTP, 1,
        wxFONTENCODING_SYSTEM, ENC8BIT, "CHARSET=ISO-8859-1" },
   };

   for ( const Case& c : cases )
   {
      Settings s;
      s.profile->writeEntry("Mail8Bit", c.mail8bit);
      auto msg = s.New(c.protocol);
      msg->AddPart(MimeType::TEXT, c.data.data(), c.data.size(), wxString(), wxString(),
                   nullptr, nullptr, c.encoding);

      const BODY *body = msg->GetBody();
      ASSERT_NE(body, nullptr) << c.what;
      EXPECT_EQ(body->type, TYPETEXT) << c.what;
      EXPECT_STREQ(body->subtype, "PLAIN") << c.what;
      EXPECT_EQ(body->encoding, c.wantEncoding) << c.what;
      const auto params = Params(body->parameter);
      ASSERT_FALSE(params.empty()) << c.what;
      EXPECT_EQ(params[0], c.wantCharset) << c.what;
      // the content is kept with a NUL after it, unchanged unless it is 7bit
      EXPECT_EQ(body->contents.text.data[body->contents.text.size], '\0') << c.what;
      if ( c.wantEncoding != ENC7BIT )
      {
         EXPECT_EQ(Content(body), c.data) << c.what;
      }
   }
}

TEST(SendParts, SevenBitTextGetsCrLf)
{
   Settings s;
   auto msg = s.New();
   const std::string text = "a\nb\r\nc\rd";
   msg->AddPart(MimeType::TEXT, text.data(), text.size());
   EXPECT_EQ(Content(msg->GetBody()), "a\r\nb\r\nc\r\nd");
}

TEST(SendParts, MultipartGrowsInOrder)
{
   Settings s;
   auto msg = s.New();
   msg->AddPart(MimeType::TEXT, "first", 5);
   EXPECT_EQ(msg->GetBody()->type, TYPETEXT);

   msg->AddPart(MimeType::APPLICATION, "second", 6);
   msg->AddPart(MimeType::IMAGE, "third", 5, "PNG");

   const BODY *body = msg->GetBody();
   ASSERT_EQ(body->type, TYPEMULTIPART);
   EXPECT_STREQ(body->subtype, "MIXED");
   const PART *p = body->nested.part;
   ASSERT_TRUE(p && p->next && p->next->next);
   EXPECT_EQ(Content(&p->body), "first");
   EXPECT_STREQ(p->next->body.subtype, "OCTET-STREAM");
   EXPECT_STREQ(p->next->next->body.subtype, "PNG");
   EXPECT_EQ(p->next->next->next, nullptr);
}

TEST(SendParts, ParametersAndDisposition)
{
   Settings s;
   auto msg = s.New();
   const MessageParameterList params = { { "a", "1" }, { "b", "2" }, { "c", "3" } };
   const MessageParameterList disp = { { "filename", "x.txt" }, { "size", "3" } };
   msg->AddPart(MimeType::TEXT, "abc", 3, "PLAIN", "attachment", &disp, &params);

   const BODY *body = msg->GetBody();
   EXPECT_EQ(Params(body->parameter),
             (std::vector<std::string>{ "CHARSET=US-ASCII", "c=3", "b=2", "a=1" }));
   EXPECT_STREQ(body->disposition.type, "attachment");
   EXPECT_EQ(Params(body->disposition.parameter),
             (std::vector<std::string>{ "filename=x.txt", "size=3" }));
}

TEST(SendParts, GivenCharsetIsKept)
{
   Settings s;
   auto msg = s.New();
   const MessageParameterList params = { { "charset", "UTF-8" } };
   msg->AddPart(MimeType::TEXT, "abc", 3, "PLAIN", wxString(), nullptr, &params);
   EXPECT_EQ(Params(msg->GetBody()->parameter), (std::vector<std::string>{ "charset=UTF-8" }));
}

TEST(SendParts, MissingSubtype)
{
   Settings s;
   auto msg = s.New();
   zmtest::LogCapture log;
   msg->AddPart(MimeType::IMAGE, "\x89PNG", 4);
   EXPECT_STREQ(msg->GetBody()->subtype, "UNKNOWN");
   EXPECT_EQ(msg->GetBody()->encoding, ENCBINARY);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
      "MIME type specified without subtype and\nno default subtype for this type."))
      << log.All();
}
