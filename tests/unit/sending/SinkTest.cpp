// The message text handed over in pieces: the same bytes as the whole text,
// and a sink that refuses stops the writing without a build error.

#include <gtest/gtest.h>

#include <string>

#include "SendTestUtil.h"

using sendtest::Settings;

namespace
{

std::unique_ptr<SendMessageCC> WithAttachment(const Settings& s)
{
   auto msg = s.New();
   msg->SetAddresses("to@example.invalid");
   msg->SetSubject("Pieces");
   msg->AddPart(MimeType::TEXT, "From the top.\n", 14);
   std::string data;
   for ( int i = 0; data.size() < 300000; i++ )
      data += char(i * 31);
   msg->AddPart(MimeType::APPLICATION, data.data(), data.size());
   return msg;
}

} // anonymous namespace

TEST(SendSink, PiecesMakeTheWholeText)
{
   Settings s;
   auto msg = WithAttachment(s);
   std::string bytes;
   int pieces = 0;
   ASSERT_TRUE(msg->WriteToSink([&](const char *p, size_t n)
                                {
                                   bytes.append(p, n);
                                   pieces++;
                                   return true;
                                }));
   EXPECT_GT(pieces, 1);

   wxString text;
   ASSERT_TRUE(msg->WriteToString(text));
   EXPECT_TRUE(bytes == sendtest::Bytes(text)) << bytes.size() << " bytes against "
                                               << text.length();
}

TEST(SendSink, ARefusingSinkStopsWithoutABuildError)
{
   Settings s;
   auto msg = WithAttachment(s);
   zmtest::LogCapture log;
   int calls = 0;
   EXPECT_FALSE(msg->WriteToSink([&calls](const char *, size_t)
                                 {
                                    calls++;
                                    return false;
                                 }));
   EXPECT_EQ(calls, 1);
   EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "Failed to create the message text."))
      << log.All();

   // a message that can't be built is reported, and reaches no sink
   auto bad = s.New();
   bad->AddHeaderEntry("X-Bad\tName", "v");
   bad->AddPart(MimeType::TEXT, "x", 1);
   calls = 0;
   EXPECT_FALSE(bad->WriteToSink([&calls](const char *, size_t) { return ++calls > 0; }));
   EXPECT_EQ(calls, 0);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to create the message text."));
}
