// What the SMTP test server must have seen of one sending: one session, one
// message, nothing after its end but QUIT, its body the text written.
#ifndef ZMTEST_SESSIONCHECK_H
#define ZMTEST_SESSIONCHECK_H

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../unit/sending/WireCheck.h"

namespace wirecheck
{

inline void ExpectOneCleanMessage(const zmtest::SmtpServer& smtp, const std::string& text,
                                  const std::string& what = std::string())
{
   const auto got = smtp.Received();
   ASSERT_EQ(got.size(), 1u) << what;
   const auto sessions = smtp.Sessions();
   ASSERT_EQ(sessions.size(), 1u) << what;

   const Session s = ReadSession(sessions[0]);
   EXPECT_FALSE(s.bareLineEnd) << what << "\n" << sessions[0];
   EXPECT_EQ(s.mailCommands, 1) << what;
   EXPECT_EQ(s.dataCommands, 1) << what;
   EXPECT_EQ(s.afterData, std::vector<std::string>{ "QUIT" }) << what;
   EXPECT_LE(s.longestLine, 998u) << what;

   EXPECT_EQ(DecodedBody(got[0].raw), AsSinglePart(text)) << what << "\n" << got[0].raw;
}

} // namespace wirecheck

#endif // ZMTEST_SESSIONCHECK_H
