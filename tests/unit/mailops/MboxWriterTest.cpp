// One message in unix mailbox form made piece by piece: wherever the text is
// cut, the result is the one made at once, and a refusing output stops it.
#include "mail/MboxFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const time_t WHEN = 1072947600;

// the text in the pieces that start at the cuts
std::string InPieces(const std::string& text, const std::vector<size_t>& cuts)
{
   std::string out;
   MboxMessageWriter writer([&out](const char *p, size_t n)
                            {
                               out.append(p, n);
                               return true;
                            }, WHEN);
   size_t from = 0;
   for ( size_t cut : cuts )
   {
      EXPECT_TRUE(writer.Add(text.data() + from, cut - from));
      from = cut;
   }
   EXPECT_TRUE(writer.Add(text.data() + from, text.size() - from));
   EXPECT_TRUE(writer.Finish());
   return out;
}

} // anonymous namespace

TEST(MboxWriter, AnyCutGivesTheMessageMadeAtOnce)
{
   const char *texts[] =
   {
      "Return-Path: <rp@example.org>\r\nFrom: Ann <ann@example.org>\r\n\r\n"
         "From here\r\n>From there\r\nlast\r",
      "Subject: s\nFrom: lf@example.org\n\nFrom x\n\n>>From y\nend",
      // no end of the header: all of it is the header
      "From: only@example.org\r\nSubject: no body",
      "\r\nFrom: in the body@example.org\r\n",
      "From x\n",
      "",
   };
   for ( const char *t : texts )
   {
      const std::string text = t;
      const std::string whole = FormatMboxMessage(text.data(), text.size(), WHEN);
      for ( size_t cut = 0; cut <= text.size(); cut++ )
         EXPECT_EQ(InPieces(text, { cut }), whole) << "cut at " << cut << " of " << text;

      std::vector<size_t> bytes;
      for ( size_t i = 1; i < text.size(); i++ )
         bytes.push_back(i);
      EXPECT_EQ(InPieces(text, bytes), whole) << "byte by byte: " << text;
   }
}

TEST(MboxWriter, ALargeMessageGoesOutBeforeItEnds)
{
   std::string text = "From: big@example.org\r\n\r\n";
   while ( text.size() < (4u << 20) )
      text += "From a line of base64-ish text, long enough to fill the file soon\r\n";

   std::string out;
   MboxMessageWriter writer([&out](const char *p, size_t n)
                            {
                               out.append(p, n);
                               return true;
                            }, WHEN);
   const size_t piece = 16384;
   for ( size_t pos = 0; pos < text.size(); pos += piece )
      ASSERT_TRUE(writer.Add(text.data() + pos, std::min(piece, text.size() - pos)));
   // not held back to the end: most of it is out already
   EXPECT_GT(out.size(), text.size() / 2);
   ASSERT_TRUE(writer.Finish());
   EXPECT_EQ(out, FormatMboxMessage(text.data(), text.size(), WHEN));
}

TEST(MboxWriter, ARefusingOutputStopsTheWriting)
{
   const std::string line = "From: a@example.org\n\n" + std::string(1 << 20, 'x') + "\n";
   int calls = 0;
   MboxMessageWriter writer([&calls](const char *, size_t)
                            {
                               calls++;
                               return false;
                            }, WHEN);
   EXPECT_FALSE(writer.Add(line.data(), line.size()));
   EXPECT_FALSE(writer.Add("more\n", 5));
   EXPECT_FALSE(writer.Finish());
   EXPECT_EQ(calls, 1);

   // a refusal only at the end counts as well
   MboxMessageWriter small([](const char *, size_t) { return false; }, WHEN);
   EXPECT_TRUE(small.Add("From: a@example.org\n\nx\n", 23));
   EXPECT_FALSE(small.Finish());
}
