// The decoded size of a part: counted from the data where it is at hand,
// reckoned from the size as sent where it is not.
#include "MimePart.h"
#include "MimePartCC.h"

#include <gtest/gtest.h>

#include <wx/base64.h>

#include <string>

namespace
{

// bytes of every value, not a multiple of 3 long unless asked
std::string Bytes(size_t n)
{
   std::string s(n, '\0');
   for ( size_t i = 0; i < n; i++ )
      s[i] = char((i * 131 + 7) % 256);
   return s;
}

// base64 as mailers write it: lines of the length given, CR LF between them
std::string Base64Lines(const std::string& bytes, size_t lineLength, bool lastLineEnd)
{
   const std::string b64(wxBase64Encode(bytes.data(), bytes.size()).utf8_str());
   std::string out;
   for ( size_t at = 0; at < b64.size(); at += lineLength )
   {
      if ( at )
         out += "\r\n";
      out += b64.substr(at, lineLength);
   }
   if ( lastLineEnd && !out.empty() )
      out += "\r\n";
   return out;
}

TEST(DecodedSize, Base64OfUsualLinesIsReckonedWithinTwoBytes)
{
   for ( size_t n : std::initializer_list<size_t>{ 1, 2, 3, 4, 56, 57, 58, 114, 1000, 74401,
                                                    10u << 20 } )
   {
      for ( bool lastLineEnd : { false, true } )
      {
         SCOPED_TRACE(testing::Message() << n << " bytes, last line end " << lastLineEnd);
         const std::string encoded = Base64Lines(Bytes(n), 76, lastLineEnd);
         MimeSizeAccuracy accuracy = MIME_SIZE_EXACT;
         const unsigned long size =
            EstimateDecodedSize(MIME_ENC_BASE64, encoded.size(), &accuracy);
         EXPECT_EQ(accuracy, MIME_SIZE_ABOUT);
         EXPECT_LE(size, n + 2);
         EXPECT_GE(size + 2, n);
      }
   }
}

TEST(DecodedSize, OtherEncodingsGiveTheSizeAsSent)
{
   const struct
   {
      MimeXferEncoding encoding;
      MimeSizeAccuracy accuracy;
   } cases[] =
   {
      { MIME_ENC_7BIT, MIME_SIZE_EXACT },
      { MIME_ENC_8BIT, MIME_SIZE_EXACT },
      { MIME_ENC_BINARY, MIME_SIZE_EXACT },
      { MIME_ENC_OTHER, MIME_SIZE_EXACT },
      { MIME_ENC_INVALID, MIME_SIZE_EXACT },
      // decoding quoted-printable only ever shortens it
      { MIME_ENC_QUOTEDPRINTABLE, MIME_SIZE_AT_MOST },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.encoding);
      MimeSizeAccuracy accuracy = MIME_SIZE_ABOUT;
      EXPECT_EQ(EstimateDecodedSize(c.encoding, 4321, &accuracy), 4321u);
      EXPECT_EQ(accuracy, c.accuracy);
   }
}

// the size counted agrees with what the content gives, byte for byte
TEST(DecodedSize, PartsInMemoryAreCountedAsTheirContentDecodes)
{
   const std::string bin = Bytes(1000);
   std::string qpDecoded, qp;
   for ( int i = 0; i < 300; i++ )
   {
      const unsigned char c = (unsigned char)((i * 37) % 256);
      qpDecoded += char(c);
      char hex[4];
      snprintf(hex, sizeof hex, "=%02X", c);
      qp += hex;
      if ( i % 20 == 19 )
         qp += "=\r\n";   // soft line break
   }
   const std::string text =
      "From: a@example.org\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
      "--B\r\nContent-Type: application/x-one\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
      Base64Lines(bin, 76, false) + "\r\n"
      "--B\r\nContent-Type: application/x-two\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n\r\n" + qp + "\r\n"
      "--B\r\nContent-Type: application/x-three\r\n\r\nseven bits\r\n"
      "--B--\r\n";
   wxMemoryBuffer buf;
   buf.AppendData(text.data(), text.size());
   MimePartVirtual top(buf);
   ASSERT_TRUE(top.IsOk());

   const MimePart *b64 = top.GetNested();
   ASSERT_TRUE(b64 && b64->GetNext() && b64->GetNext()->GetNext());
   const MimePart *qpPart = b64->GetNext();
   const MimePart *plain = qpPart->GetNext();

   const struct
   {
      const MimePart *part;
      size_t decoded;
   } cases[] = { { b64, bin.size() }, { qpPart, qpDecoded.size() }, { plain, 10 } };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.part->GetPartSpec());
      MimeSizeAccuracy accuracy = MIME_SIZE_ABOUT;
      EXPECT_EQ(c.part->GetDecodedSize(&accuracy), c.decoded);
      EXPECT_EQ(accuracy, MIME_SIZE_EXACT);
      unsigned long len = 0;
      ASSERT_TRUE(c.part->GetContent(&len));
      EXPECT_EQ(len, c.decoded);
      // and the same once the content is held
      EXPECT_EQ(c.part->GetDecodedSize(), c.decoded);
   }
   EXPECT_GT(qpPart->GetSize(), 2 * qpDecoded.size());
}

// a whole message in base64 with a plain trailer a list added behind it
TEST(DecodedSize, AWholeBase64BodyCountsItsTrailerAsContentDoes)
{
   const std::string text =
      "From: a@example.org\r\nMIME-Version: 1.0\r\nContent-Type: application/x-one\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\n" + Base64Lines(Bytes(100), 76, true) +
      "-- \r\nList trailer\r\n";
   wxMemoryBuffer buf;
   buf.AppendData(text.data(), text.size());
   MimePartVirtual top(buf);
   ASSERT_TRUE(top.IsOk());
   const unsigned long counted = top.GetDecodedSize();
   unsigned long len = 0;
   ASSERT_TRUE(top.GetContent(&len));
   EXPECT_EQ(counted, len);
   EXPECT_EQ(len, 100u + strlen("-- \r\nList trailer\r\n"));
}

} // anonymous namespace
