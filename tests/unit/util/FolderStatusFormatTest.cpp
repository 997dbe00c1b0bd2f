// Folder status formats, size texts and message flag characters.
#include "mail/FolderStatusFormat.h"

#include "Profile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <memory>

using zmtest::LogCapture;

// ----------------------------------------------------------------------------
// SizeToString
// ----------------------------------------------------------------------------

TEST(SizeToStringTest, Table)
{
   // The limits sit at ten units: 10239 is still given in bytes and 10240 becomes "10Kb", then
   // 10485759 is still in kilobytes and 10485760 becomes "10Mb".
   const unsigned long MiB = 10485760;   // 10 MiB
   // Division rounds down: 11263 / 1024 is just under 11 and gives "10 kilobytes", and 3 * 1048576
   // - 1 gives "2Mb". Mode 1 picks the unit by size, while modes 2, 3 and 4 fix it to bytes, Kb
   // and Mb. Modes 0 and 5 show lines when there are any and otherwise behave like mode 1 in these
   // rows. Zero is "empty" in modes 1 and 5 but "0 bytes" in mode 2, and a mode outside the range
   // gives no text.
   struct { unsigned long bytes, lines; int mode, verbosity; const char *text; } cases[] =
   {
      { 0, 0, 1, 1, "empty" },
      { 10239, 0, 1, 1, "10239 bytes" },
      { 10239, 0, 1, 0, "10239" },
      { 10240, 0, 1, 0, "10Kb" },
      { 10240, 0, 1, 1, "10Kb" },
      { 11263, 0, 1, 2, "10 kilobytes" },
      { MiB - 1, 0, 1, 2, "10239 kilobytes" },
      { MiB, 0, 1, 1, "10Mb" },
      { MiB, 0, 1, 2, "10 megabytes" },
      { 5000, 120, 0, 1, "120 lines" },
      { 5000, 120, 5, 0, "120 lines" },
      { 5000, 0, 0, 0, "5000" },
      { 0, 0, 5, 2, "empty" },
      { 5000, 120, 1, 1, "5000 bytes" },   // lines only count in modes 0 and 5
      { 0, 0, 2, 1, "0 bytes" },
      { 123456, 0, 2, 2, "123456 bytes" },
      { 1023, 0, 3, 1, "0Kb" },
      { 3 * 1048576 - 1, 0, 4, 0, "2Mb" },
      { 5000, 0, 6, 1, "" },
      { 5000, 0, -1, 1, "" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(SizeToString(c.bytes, c.lines, c.mode, c.verbosity), c.text)
         << c.bytes << "/" << c.lines << " mode " << c.mode << " verbosity " << c.verbosity;
}

// ----------------------------------------------------------------------------
// ConvertMessageStatusToString
// ----------------------------------------------------------------------------

TEST(ConvertMessageStatusToStringTest, Table)
{
   // The text always has four columns here: state, "*" for flagged, "A" for answered and "D" for
   // deleted, with a blank where a flag is missing. The state comes from two flags together:
   // recent and unseen is "N", recent and seen "R", neither "U", seen alone blank. MSG_STAT_NEW by
   // itself gives "U", not "N", and the searched flag leaves no mark.
   struct { int status; const char *text; } cases[] =
   {
      { MailFolder::MSG_STAT_NEW, "U   " },
      { MailFolder::MSG_STAT_SEEN, "    " },
      { MailFolder::MSG_STAT_RECENT, "N   " },
      { MailFolder::MSG_STAT_RECENT | MailFolder::MSG_STAT_SEEN, "R   " },
      { MailFolder::MSG_STAT_RECENT | MailFolder::MSG_STAT_FLAGGED, "N*  " },
      { MailFolder::MSG_STAT_SEEN | MailFolder::MSG_STAT_ANSWERED |
        MailFolder::MSG_STAT_DELETED, "  AD" },
      { MailFolder::MSG_STAT_FLAGGED | MailFolder::MSG_STAT_ANSWERED |
        MailFolder::MSG_STAT_DELETED | MailFolder::MSG_STAT_SEARCHED, "U*AD" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(ConvertMessageStatusToString(c.status), c.text) << c.status;
}

// ----------------------------------------------------------------------------
// FormatFolderStatusString with a valid record: no folder is ever looked at
// ----------------------------------------------------------------------------

namespace
{

MailFolderStatus Counts()
{
   // Each count has a different value, so a code that reads the wrong field gives a wrong number
   // in the text.
   MailFolderStatus s;
   s.total = 10;
   s.newmsgs = 2;
   s.recent = 3;
   s.unread = 4;
   s.flagged = 5;
   s.searched = 6;
   return s;
}

} // anonymous namespace

TEST(FormatFolderStatusStringTest, Codes)
{
   // A null warning means that nothing at all may be logged. An unknown code is dropped and
   // formatting goes on: "a%Tb%t" gives "ab10". Codes are case-sensitive, so "%T" is unknown
   // although "%t" is the total. A lone "%" at the end is dropped too, and "%%" gives a single
   // one.
   struct { const char *format, *text, *warning; } cases[] =
   {
      { "%f: %u/%t", "Inbox: 4/10", nullptr },
      { "%t %n %r %u %i %s", "10 2 3 4 5 6", nullptr },
      { "%f", "Inbox", nullptr },
      { "100%%", "100%", nullptr },
      { "%%f", "%f", nullptr },
      { "", "", nullptr },
      { "plain", "plain", nullptr },
      { "100%", "100",
        "Unexpected end of string in the status format string '100%'." },
      { "%", "", "Unexpected end of string in the status format string '%'." },
      { "%x", "", "Unknown macro '%x' in the status format string '%x'." },
      { "a%Tb%t", "ab10", "Unknown macro '%T' in the status format string 'a%Tb%t'." },
      { "%s%%s %d", "6%s ", "Unknown macro '%d' in the status format string '%s%%s %d'." },
   };

   for ( const auto& c : cases )
   {
      // A new capture for each row keeps the record count below to that row's own messages.
      LogCapture log;
      // Made anew for each row because the function takes a pointer and can write to the record.
      MailFolderStatus status = Counts();
      EXPECT_EQ(FormatFolderStatusString(c.format, "Inbox", &status), c.text) << c.format;
      if ( c.warning )
      {
         EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, c.warning)) << log.All();
         // Exactly one record, so the warning is neither repeated nor followed by another message.
         EXPECT_EQ(log.Records().size(), 1u) << log.All();
      }
      else
      {
         EXPECT_TRUE(log.Records().empty()) << c.format << ": " << log.All();
      }
   }
}

TEST(FormatFolderStatusStringTest, FolderNameIsNotAFormat)
{
   LogCapture log;
   MailFolderStatus status = Counts();
   // The folder name is put in as it is. If the result were scanned again, the "%n" inside the
   // name would turn into 2.
   EXPECT_EQ(FormatFolderStatusString("[%f] %t", "50%s %n", &status), "[50%s %n] 10");
   EXPECT_TRUE(log.Records().empty()) << log.All();
}

// ----------------------------------------------------------------------------
// counts of a folder whose record is not valid
// ----------------------------------------------------------------------------

namespace
{

// Gives 3 messages, 2 unread and 1 flagged: the first has "R" in its Status line and counts as
// read, the second has only "O" and is flagged through X-Status, and the third has neither header.
// The blank line before each "From " line belongs to the mbox format.
const char MBOX[] =
   "From a@example.org Thu Jan  1 10:00:00 2004\n"
   "From: a@example.org\nSubject: one\nStatus: RO\n\nbody\n\n"
   "From b@example.org Thu Jan  1 10:00:00 2004\n"
   "From: b@example.org\nSubject: two\nStatus: O\nX-Status: F\n\nbody\n\n"
   "From c@example.org Thu Jan  1 10:00:00 2004\n"
   "From: c@example.org\nSubject: three\n\nbody\n";

class FolderCountTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Drops asserts left by earlier tests before anything here is set up.
      zmtest::ClearAsserts();
      const wxString home = wxGetHomeDir();
      ASSERT_TRUE(zmtest::WriteFile((home + "/box").ToStdString(), MBOX));
      // Describes a folder named "Box" whose path is the mbox file just written. The tests find it
      // by that name.
      const std::string config = "[Profiles/Box]\nType=1\nPath=" +
                                 (home + "/box").ToStdString() + "\n";
      m_file = m_dir.File("Z.conf");
      // The file has to be written before CreateGlobalConfig() is given its name, or the folder
      // would be missing from the configuration.
      ASSERT_TRUE(zmtest::WriteFile(m_file, config));
      m_root = CreateGlobalConfig(m_file);
      ASSERT_NE(m_root, nullptr);
      // Created after the configuration, whose root profile it is given at once.
      m_app.reset(new zmtest::TestApp);
      m_app->SetProfile(m_root);
   }

   void TearDown() override
   {
      // Folders are cleaned up first, while the application object and the configuration still
      // exist. The profile is then detached from the application before the reference to it is
      // dropped.
      MailFolder::CleanUp();
      // SetUp() can stop at a failed ASSERT before the application object is made, and TearDown()
      // still runs then.
      if ( m_app )
         m_app->SetProfile(nullptr);
      m_app.reset();
      SafeDecRef(m_root);
      DestroyGlobalConfig();
   }

   // Declared first and therefore destroyed last, after the members that may still use files in
   // it.
   zmtest::ScratchDir m_dir{"statusfmt"};
   std::string m_file;
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
   // Records the calls made to the user interface. The tests expect none, since formatting a
   // status must not ask the user anything.
   zmtest::ScriptedUI m_ui;
};

} // anonymous namespace

TEST_F(FolderCountTest, NameOnlyOpensNothing)
{
   // A new record is not valid, so a format with a count in it would have to go to the folder.
   MailFolderStatus status;
   EXPECT_EQ(FormatFolderStatusString("%f", "Box", &status), "Box");
   // Still not valid afterwards, which shows that "%f" alone did no counting.
   EXPECT_FALSE(status.IsValid());
   EXPECT_TRUE(m_ui.Calls().empty());
}

// What the folder itself counts, or a skip while its backend can't count yet.
#define COUNT_OR_SKIP(mf, counts)                                               \
   MailFolderStatus counts;                                                    \
   if ( !(mf)->CountAllMessages(&counts) )                                     \
      GTEST_SKIP() << "the folder backend does not count messages yet";        \
   ASSERT_EQ(counts.total, 3u)

TEST_F(FolderCountTest, CountsFromTheConfiguredFolder)
{
   {
      // The inner block finds out whether this build can open and count the folder at all. Its
      // references are gone before the status is formatted, so the formatting has to get at the
      // folder by name.
      ZFolder_obj folder(ZFolder::Get("Box"));
      ASSERT_TRUE(folder);
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      if ( !mf )
         GTEST_SKIP() << "no folder backend opens local files yet";
      COUNT_OR_SKIP(mf, counts);
   }

   MailFolderStatus status;
   // Unread are the second and third messages, flagged is the second: 2 of 3, and 1.
   EXPECT_EQ(FormatFolderStatusString("%f: %u/%t (%i)", "Box", &status), "Box: 2/3 (1)");
   // The caller's record is filled in as well, not just the text, so it can be used again without
   // another count.
   ASSERT_TRUE(status.IsValid());
   EXPECT_EQ(status.total, 3u);
   EXPECT_EQ(status.unread, 2u);
   EXPECT_EQ(status.flagged, 1u);
   EXPECT_TRUE(m_ui.Calls().empty());
}

TEST_F(FolderCountTest, CountsFromTheOpenedFolderGiven)
{
   ZFolder_obj folder(ZFolder::Get("Box"));
   ASSERT_TRUE(folder);
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   if ( !mf )
      GTEST_SKIP() << "no folder backend opens local files yet";
   // Taken before the call so that it can be compared right after it.
   const uint32_t refs = mf->GetRefCount();

   // the reference taken for the time is given back, counts or not
   MailFolderStatus status;
   // The name given has no configured folder behind it, so a count can come only from the opened
   // folder in the last argument.
   const wxString text = FormatFolderStatusString("%t", "not configured", &status, mf.Get());
   // Compared before the possible skip below, so a kept reference is noticed even with a backend
   // that can't count.
   EXPECT_EQ(mf->GetRefCount(), refs);

   COUNT_OR_SKIP(mf, counts);
   EXPECT_EQ(text, "3");
   EXPECT_TRUE(status.IsValid());
}

TEST_F(FolderCountTest, NoFolderKeepsTheRecord)
{
   LogCapture log;
   MailFolderStatus status;
   // Sets one count but not the total, so the record stays invalid and the function has to try to
   // look the folder up.
   status.unread = 7;
   // No folder of this name is configured. The count that was already there is shown instead of
   // being reset to 0.
   EXPECT_EQ(FormatFolderStatusString("%u", "Missing", &status), "7");
   EXPECT_FALSE(status.IsValid());
   // the total of an invalid record is its mark, never shown as a number
   EXPECT_EQ(FormatFolderStatusString("%f (%t, %u)", "Missing", &status), "Missing (?, 7)");
}
