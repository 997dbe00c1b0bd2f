// The folder view's status line on focus: its format is a template over the
// header of the focused message.
#include "HeaderInfo.h"
#include "HeaderVarExpander.h"
#include "MessageTemplate.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(HeaderVarExpander, StatusFormatsExpandBracedBracketedAndAligned)
{
   HeaderInfo hi;
   hi.SetUId(7);
   hi.SetSubject("Message 002");
   hi.SetFrom("Sender 2 <s2@example.org>");
   hi.SetDate(1793700000);   // 3 Nov 2026 10:00 UTC
   hi.SetSize(2048);
   const HeaderVarExpander expander(&hi, "%Y-%m-%d", true);

   const struct { const char *format, *shown; } cases[] = {
      // the default format names its variables bare
      { "Date: $date, Subject: $subject, From: $from",
        "Date: 2026-11-03, Subject: Message 002, From: Sender 2 <s2@example.org>" },
      { "${date}|$(subject+14)|$(from-10!)|$$", "2026-11-03|   Message 002|Sender 2 <|$" },
      { "[$(SUBJECT=15)]", "[  Message 002  ]" },
      { "$size", "2048" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.format);
      zmtest::LogCapture log;
      EXPECT_EQ(ExpandTemplateText(c.format, expander), wxString::FromUTF8(c.shown))
         << log.All();
   }
}

TEST(HeaderVarExpander, WhatItDoesNotKnowIsNotExpanded)
{
   HeaderInfo hi;
   hi.SetUId(7);
   hi.SetSubject("s");
   const HeaderVarExpander expander(&hi, "%c", false);
   wxString value;
   EXPECT_FALSE(expander.Expand("", "to", wxArrayString(), &value));
   EXPECT_FALSE(expander.Expand("message", "subject", wxArrayString(), &value));
   EXPECT_TRUE(expander.Expand("", "Subject", wxArrayString(), &value));
   EXPECT_EQ(value, "s");
   EXPECT_FALSE(HeaderVarExpander(nullptr, "%c", false).Expand("", "subject", wxArrayString(),
                                                              &value));

   // an unknown variable spoils the line, and says so
   zmtest::LogCapture log;
   EXPECT_TRUE(ExpandTemplateText("$subject $to", expander).empty());
   EXPECT_TRUE(log.Contains("Unknown variable 'to'")) << log.All();
}
