// Saving one raw message to a file in mbox form, read back by c-client as the
// configured folder "Saved" ($HOME/saved).
#include "../mailops/MailOpsFixture.h"

#include "MailFolder.h"

#include <sys/stat.h>

#include <ctime>

using namespace zmtest;

namespace
{

// Saves messages with MailFolder::SaveMessageAsMBOX and checks the file twice: byte by byte, and
// by opening it as the folder "Saved" to see which messages c-client finds. The second check shows
// whether the separator lines and the quoting of body lines hold up for a real reader. Saving
// appends, so the order of the calls in a test is the order expected in the file.
class SaveAsMboxTest : public MailOpsTest
{
protected:
   std::string SavedPath() const { return m_home + "/saved"; }

   /// The subjects of the messages c-client finds in the saved file.
   std::vector<std::string> SavedSubjects()
   {
      // Closed first, so that the folder is opened anew and shows the file as it is now.
      Close("Saved");
      std::vector<std::string> subjects;
      MailFolder_obj saved(Open("Saved"));
      // The empty list then differs from the subjects expected, and the test fails at the
      // comparison.
      if ( !saved )
         return subjects;
      for ( UIdType uid : Uids(saved.Get()) )
      {
         ZObjectRC_obj<Message> msg(saved->GetMessage(uid));
         // A message that can't be got still takes its place in the list, so the count and the
         // order stay visible in a failure.
         subjects.push_back(msg ? Text(msg->Subject()) : "<no message>");
      }
      return subjects;
   }

   static std::string Text(const wxString& s) { return s.ToStdString(wxConvUTF8); }
};

// Whether the line is "From <sender> " and the ctime text of a moment between
// the two times.
bool IsSeparator(const std::string& line, const std::string& sender, time_t from, time_t to)
{
   // The save happened at an unknown second between the two times, so each one is tried, both ends
   // included.
   for ( time_t t = from; t <= to; t++ )
   {
      char date[64];
      // The text from ctime_r ends with a line end, so the line passed in must still have its own.
      if ( ctime_r(&t, date) && line == "From " + sender + " " + date )
         return true;
   }
   return false;
}

} // anonymous namespace

TEST_F(SaveAsMboxTest, BodyLinesStayInTheirMessage)
{
   // Adds two more lines that matter to an mbox reader. Each gets one ">" in front, also the one
   // that has a ">" already: ">From y" becomes ">>From y", so the quoting can be undone without
   // loss.
   const std::string text = std::string(MSG_REPLY) + "From x again\n>From y\n";
   // Taken before and after both saves, to bracket the time written in the separator.
   const time_t before = time(nullptr);
   ASSERT_TRUE(MailFolder::SaveMessageAsMBOX(SavedPath(), text.data(), text.size()));
   ASSERT_TRUE(MailFolder::SaveMessageAsMBOX(SavedPath(), MSG_LUNCH, strlen(MSG_LUNCH)));
   const time_t after = time(nullptr);

   const std::string file = ReadFile(SavedPath());
   // one line with the bare address of the sender and the time of saving
   const std::string first = file.substr(0, file.find('\n') + 1);
   EXPECT_TRUE(IsSeparator(first, "doerte@example.org", before, after)) << first;
   // Also checks the empty line between the messages, which has to stand in front of the next
   // separator.
   EXPECT_NE(file.find("\n>From x\nStill the same message.\n>From x again\n>>From y\n\n"
                       "From ann@example.org "),
             std::string::npos) << file;

   // Two subjects and no more: a body line taken for a separator would show up as an additional
   // message.
   EXPECT_EQ(SavedSubjects(), (std::vector<std::string>{ "Re: Lunch plans", "Lunch plans" }));
   EXPECT_TRUE(TakeAsserts().empty());
}

TEST_F(SaveAsMboxTest, AppendsToAFileThatDoesNotEndItsLastLine)
{
   // The file was left by somebody else without a final line end. Appended as it is, the separator
   // would stick to the last line and the new message would be lost in the first.
   ASSERT_TRUE(WriteFile(SavedPath(), "From a@example.org Thu Jan  1 10:00:00 2004\n"
                                      "Subject: first\n\nno line end"));
   ASSERT_TRUE(MailFolder::SaveMessageAsMBOX(SavedPath(), MSG_OTHER, strlen(MSG_OTHER)));

   // The position found equals the length of the text in front of the last line, so the old
   // content hasn't moved, and a line end now stands between it and the new separator.
   EXPECT_EQ(ReadFile(SavedPath()).find("no line end\nFrom carol@example.org "),
             std::string("From a@example.org Thu Jan  1 10:00:00 2004\n"
                         "Subject: first\n\n").size());
   EXPECT_EQ(SavedSubjects(), (std::vector<std::string>{ "first", "Minutes" }));
}

TEST_F(SaveAsMboxTest, MessageWithoutSender)
{
   // The "From:" stands behind the empty line that ends the headers, so it is body text and must
   // not be used as the sender.
   const std::string text = "Subject: anonymous\n\nFrom: in the body\n";
   LogCapture log;
   ASSERT_TRUE(MailFolder::SaveMessageAsMBOX(SavedPath(), text.data(), text.size()));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Debug, "Couldn't find from header in the message"))
      << log.All();
   // The separator needs some sender to be recognised, so a fixed one is written. The 27 is the
   // length of the text compared, with its last blank.
   EXPECT_EQ(ReadFile(SavedPath()).compare(0, 27, "From ZELMARIN-DUMMY-SENDER "), 0);
   EXPECT_EQ(SavedSubjects(), std::vector<std::string>{ "anonymous" });
}

TEST_F(SaveAsMboxTest, TextIsSavedAsItsBytes)
{
   // a byte per character, not the locale's encoding
   const std::string bytes = "From: a@example.org\nSubject: s\n\nK\xe4se\n";
   // ISO 8859-1 gives each byte the character of the same number, so the byte E4 has to come back
   // as E4 and not as the two bytes of UTF-8.
   const wxString text(bytes.data(), wxConvISO8859_1, bytes.size());
   ASSERT_TRUE(MailFolder::SaveMessageAsMBOX(SavedPath(), text));

   const std::string file = ReadFile(SavedPath());
   // Behind the separator line come the very bytes of the message, then the empty line that closes
   // it.
   EXPECT_EQ(file.substr(file.find('\n') + 1), bytes + "\n");

   struct stat st;
   ASSERT_EQ(stat(SavedPath().c_str(), &st), 0);
   // Mail is private: the new file may be read and written by its owner only. The mask leaves out
   // the bits for the file type.
   EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SaveAsMboxTest, FailuresAreFalse)
{
   LogCapture log;
   EXPECT_FALSE(MailFolder::SaveMessageAsMBOX(m_home + "/no/such/dir/file", MSG_LUNCH,
                                              strlen(MSG_LUNCH)));
   // The path is an existing directory, which can't be opened as a file to write to.
   EXPECT_FALSE(MailFolder::SaveMessageAsMBOX(m_home, MSG_LUNCH, strlen(MSG_LUNCH)));

   // a disk that fills up while writing
   const std::string big = std::string(MSG_LUNCH) + std::string(8192, 'x') + "\n";
   {
      // The message has more than 8192 bytes, so the file opens well but writing breaks off at the
      // limit. This failure must reach the caller too. The block ends the limit before the last
      // check.
      FileSizeLimit limit(1000);
      EXPECT_FALSE(MailFolder::SaveMessageAsMBOX(SavedPath(), big.data(), big.size()));
   }
   // Such failures are ordinary events, told by the result and not by an assert.
   EXPECT_TRUE(TakeAsserts().empty());
}
