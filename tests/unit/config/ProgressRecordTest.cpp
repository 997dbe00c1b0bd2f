// The records of work under way that a killed run leaves for the next: what
// they hold, how a torn or bad line reads, and their mode.
#include "ProgressRecord.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace zmtest;

namespace
{

typedef std::vector<ProgressRecord::Line> Lines;

} // anonymous namespace

TEST(ProgressRecordTest, LinesComeBackInOrderFromAPrivateFile)
{
   ProgressRecord record("collect-Inbox/Work");
   unlink(record.GetPath().fn_str());
   EXPECT_FALSE(record.Exists());
   EXPECT_TRUE(record.Read().empty());
   // the folder's '/' does not make a directory of the name
   EXPECT_TRUE(record.GetPath().EndsWith("/progress/collect-Inbox_Work"));

   ASSERT_TRUE(record.Add({ { "validity", "17" }, { "chosen", "4" } }));
   ASSERT_TRUE(record.Add({ { "copied", "4", "t.1" }, { "commit", "t.1" } }));
   EXPECT_EQ(record.Read(), (Lines{ { "validity", "17" }, { "chosen", "4" },
                                    { "copied", "4", "t.1" }, { "commit", "t.1" } }));

   struct stat st;
   ASSERT_EQ(stat(record.GetPath().fn_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);

   ASSERT_TRUE(record.Replace({ { "chosen", "9" } }));
   EXPECT_EQ(record.Read(), (Lines{ { "chosen", "9" } }));
   ASSERT_EQ(stat(record.GetPath().fn_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);

   // nothing left to record: the file goes
   ASSERT_TRUE(record.Replace(Lines()));
   EXPECT_FALSE(record.Exists());
}

TEST(ProgressRecordTest, TornOrBadLinesReadAsNothingWithALogLine)
{
   ProgressRecord record("torn");
   // the directory is made by the first write
   ASSERT_TRUE(record.Add({ { "chosen", "x" } }));
   struct
   {
      const char *text;
      Lines lines;
      const char *warning;   // null: none
   } cases[] = {
      { "chosen a\nchosen b\n", { { "chosen", "a" }, { "chosen", "b" } }, nullptr },
      // a kill in the middle of the last write
      { "chosen a\nchosen b", { { "chosen", "a" } }, "is incomplete" },
      { "chosen a\ncop", { { "chosen", "a" } }, "is incomplete" },
      // blanks where words should be, an empty line, a control character
      { "chosen  a\nchosen b\n", { { "chosen", "b" } }, "Line 1 of the record" },
      { "chosen a \nchosen b\n", { { "chosen", "b" } }, "Line 1 of the record" },
      { "chosen a\n\nchosen b\n", { { "chosen", "a" }, { "chosen", "b" } },
        "Line 2 of the record" },
      { "chosen a\x01\nchosen b\n", { { "chosen", "b" } }, "Line 1 of the record" },
      { "", {}, nullptr },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text);
      ASSERT_TRUE(WriteFile(std::string(record.GetPath().fn_str()), c.text));
      LogCapture log;
      EXPECT_EQ(record.Read(), c.lines);
      if ( c.warning )
         EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, c.warning)) << log.All();
      else
         EXPECT_FALSE(log.ContainsAt(wxLOG_Warning, "record")) << log.All();
   }
}

TEST(ProgressRecordTest, TokensDifferWithinARun)
{
   const std::string a = ProgressRecord::UniqueToken(), b = ProgressRecord::UniqueToken();
   EXPECT_NE(a, b);
   EXPECT_EQ(a.find(' '), std::string::npos);
   EXPECT_EQ(a.compare(0, std::to_string(getpid()).size() + 1, std::to_string(getpid()) + "."),
             0);
}

TEST(ProgressRecordTest, AnyTextGoesIntoOneWordAndBack)
{
   ProgressRecord record("words");
   unlink(record.GetPath().fn_str());
   // an empty text, one that looks like the empty one, blanks, the escape itself
   const std::vector<std::string> texts = {
      "", "-", "--", "<1.a b@example.invalid>", "100%", "%41", "tab\there", "\x7f\x01",
      "caf\xc3\xa9 Posteingang/Work",
   };
   Lines lines;
   for ( const std::string& text : texts )
      lines.push_back({ "w", ProgressRecord::ToWord(text) });
   ASSERT_TRUE(record.Add(lines));
   const Lines read = record.Read();
   ASSERT_EQ(read.size(), texts.size());
   for ( size_t i = 0; i < texts.size(); i++ )
      EXPECT_EQ(ProgressRecord::FromWord(read[i][1]), texts[i]) << i;
   record.Replace(Lines());
}
