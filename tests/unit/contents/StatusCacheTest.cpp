// The folder status cache file: its format, what it reads of older and newer
// files, damaged files, and how it is written.
#include "TestSupport.h"

#include "mail/MfStatusCache.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <sys/stat.h>

namespace
{

const char *HEADER = "Zelmarin Folder Status Cache File (version 1.1)\n";

class StatusCacheTest : public ::testing::Test
{
protected:
   void SetUp() override { zmtest::ClearAsserts(); }

   // Writes the text as the cache file and reads it through a new cache, which the caller owns.
   // The mkdir() result is ignored because the directory already exists when a test has saved
   // before. The predicate says no to the folder name "gone", which lets a case check that an
   // entry for such a folder is dropped on load.
   std::unique_ptr<MfStatusCache> Load(const std::string& text)
   {
      mkdir(m_dir.File("cache").c_str(), 0700);
      zmtest::WriteFile(m_file, text);
      return std::unique_ptr<MfStatusCache>(
         new MfStatusCache(m_file, [](const wxString& name) { return name != "gone"; }));
   }

   // The arguments have the order of the numbers in a version 1.1 line: Status(10, 2, 3, 1) is
   // written as 10:2:3:1.
   static MailFolderStatus Status(unsigned long total, unsigned long newmsgs,
                                  unsigned long unread, unsigned long flagged)
   {
      MailFolderStatus s;
      s.total = total;
      s.newmsgs = newmsgs;
      s.unread = unread;
      s.flagged = flagged;
      return s;
   }

   zmtest::ScratchDir m_dir{"statuscache"};
   // Must stay below m_dir, whose path it is built from. The cache directory is not made here, so
   // a test that saves without Load() also covers its creation.
   std::string m_file = m_dir.File("cache/status");
};

} // anonymous namespace

TEST_F(StatusCacheTest, WritesHeaderAndEscapedNamesOwnerOnly)
{
   {
      MfStatusCache cache(m_file);
      cache.UpdateStatus("a:b", Status(10, 2, 3, 1));
      cache.UpdateStatus("end:", Status(1, 0, 1, 0));
      EXPECT_TRUE(cache.IsDirty());
      EXPECT_TRUE(cache.Save());
      EXPECT_FALSE(cache.IsDirty());
   }
   // A colon inside a name is doubled and a single one ends the name. So "end:" becomes "end::",
   // and with the separator and the counts the line is end:::1:0:1:0.
   EXPECT_EQ(zmtest::ReadFile(m_file),
             std::string(HEADER) + "a::b:10:2:3:1\nend:::1:0:1:0\n");

   struct stat st;
   ASSERT_EQ(stat(m_file.c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);
   ASSERT_EQ(stat(m_dir.File("cache").c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0700u);

   // The round trip proves the reader undoes the doubling: of the three colons after "end" it must
   // take two as part of the name and the third as the separator.
   auto back = Load(zmtest::ReadFile(m_file));
   MailFolderStatus s;
   ASSERT_TRUE(back->GetStatus("a:b", &s));
   EXPECT_EQ(s.total, 10u);
   EXPECT_EQ(s.newmsgs, 2u);
   EXPECT_EQ(s.unread, 3u);
   EXPECT_EQ(s.flagged, 1u);
   EXPECT_TRUE(back->GetStatus("end:"));
}

TEST_F(StatusCacheTest, ReadsVersionOneZeroLines)
{
   // Lines of version 1.0 have three numbers, total, unread and flagged, so 10:2:1 must not put 2
   // into newmsgs, which stays 0. The CRLF line ends must not spoil the last number.
   auto cache = Load("Zelmarin Folder Status Cache File (version 1.0)\r\nINBOX:10:2:1\r\n");
   MailFolderStatus s;
   ASSERT_TRUE(cache->GetStatus("INBOX", &s));
   EXPECT_EQ(s.total, 10u);
   EXPECT_EQ(s.unread, 2u);
   EXPECT_EQ(s.flagged, 1u);
   EXPECT_EQ(s.newmsgs, 0u);
}

TEST_F(StatusCacheTest, NewerVersionIsIgnoredAndReplaced)
{
   zmtest::LogCapture log;
   auto cache = Load("Zelmarin Folder Status Cache File (version 1.2)\nINBOX:1:1:1:1\n");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "was created by a newer version of Zelmarin"))
      << log.All();
   EXPECT_EQ(cache->GetCount(), 0u);
   cache->UpdateStatus("INBOX", Status(3, 0, 0, 0));
   // Destroying the cache saves the pending update. The new file has the 1.1 header and just the
   // updated entry, as nothing was taken from the 1.2 file.
   cache.reset();
   EXPECT_EQ(zmtest::ReadFile(m_file), std::string(HEADER) + "INBOX:3:0:0:0\n");
}

TEST_F(StatusCacheTest, DamagedFilesAreReportedAndIgnored)
{
   struct Case
   {
      std::string text;
      const char *error;       // null: nothing reported
      size_t kept;
   } cases[] = {
      { std::string(HEADER) + "INBOX:1:0:0:0\nabc\nlater:1:1:1:1\n", "Missing ':' at line 3.", 1 },
      { std::string(HEADER) + "INBOX:1:2\n", "Missing field(s) at line 2.", 0 },
      { std::string(HEADER) + "INBOX:99999999999999999999:0:0:0\n", "Missing field(s) at line 2.", 0 },
      { std::string(HEADER) + "INBOX:-1:0:0:0\n", "Missing field(s) at line 2.", 0 },
      { "garbage\x01\xff\nmore\n", "Missing header at line 1.", 0 },
      { std::string(HEADER, 20), nullptr, 0 },              // truncated in the header
      { std::string("\xEF\xBB\xBF") + HEADER + "gone:1:0:0:0\nINBOX:1:0:0:0", nullptr, 1 },
   };
   for ( const Case& c : cases )
   {
      zmtest::LogCapture log;
      auto cache = Load(c.text);
      EXPECT_EQ(cache->GetCount(), c.kept) << c.text;
      if ( c.error )
      {
         EXPECT_TRUE(log.ContainsAt(wxLOG_Error, c.error)) << c.text << "\n" << log.All();
         // The errors about a line's contents are followed by two more general messages. The
         // missing header case does not pass this filter, so just its own text is checked.
         if ( wxString(c.error).StartsWith("Missing '") || wxString(c.error).StartsWith("Missing f") )
         {
            EXPECT_TRUE(log.Contains("was corrupted.")) << log.All();
            EXPECT_TRUE(log.Contains("Failed to load cache file")) << log.All();
         }
      }
      // Bad input is a matter for the log and must not trigger an assert.
      EXPECT_TRUE(zmtest::TakeAsserts().empty());
   }
}

TEST_F(StatusCacheTest, UpdatesInvalidationsAndRenames)
{
   MfStatusCache cache(m_file);
   cache.UpdateStatus("F", Status(5, 1, 2, 0));
   EXPECT_TRUE(cache.Save());

   // the same counts change nothing
   cache.UpdateStatus("F", Status(5, 1, 2, 0));
   EXPECT_FALSE(cache.IsDirty());

   // Invalidating keeps the entry but makes its status unavailable, so the count below is still 1.
   cache.InvalidateStatus("F");
   EXPECT_FALSE(cache.GetStatus("F"));
   cache.InvalidateStatus("unknown");   // no entry: nothing to mark
   EXPECT_EQ(cache.GetCount(), 1u);

   // invalid statuses are refused, and written as the invalid total
   MailFolderStatus invalid;
   // A default-constructed status counts as invalid. The update raises an assert and adds no
   // entry, which is why the file below has no line for G. F is written with 4294967295, the
   // largest 32 bit value, as its total, while its other counts keep their old values.
   cache.UpdateStatus("G", invalid);
   EXPECT_FALSE(zmtest::TakeAsserts().empty());
   EXPECT_TRUE(cache.Save());
   EXPECT_EQ(zmtest::ReadFile(m_file), std::string(HEADER) + "F:4294967295:1:2:0\n");

   // The event is handed to the cache directly, without the queue, and the entry must then be
   // found under the new name.
   ZEventFolderTreeChangeData rename("F", ZEventFolderTreeChangeData::Rename, "H");
   cache.OnZEvent(rename);
   EXPECT_EQ(cache.GetName(0), "H");
}

TEST_F(StatusCacheTest, EmptyCacheNeverWrites)
{
   {
      MfStatusCache cache(m_file);
      EXPECT_TRUE(cache.Save());
   }
   // Checked after the block so that neither Save() nor the destructor can have made the file.
   EXPECT_FALSE(wxFileExists(m_file));
}

TEST_F(StatusCacheTest, FailedSaveKeepsTheOldFile)
{
   {
      MfStatusCache cache(m_file);
      cache.UpdateStatus("A", Status(1, 0, 0, 0));
   }
   const std::string before = zmtest::ReadFile(m_file);
   ASSERT_FALSE(before.empty());

   MfStatusCache cache(m_file);
   cache.UpdateStatus("A", Status(2, 0, 0, 0));
   {
      zmtest::LogCapture log;
      // The limit is smaller than the header, so the write fails early. The old contents can
      // survive this only if saving does not overwrite the file in place.
      zmtest::FileSizeLimit full(4);
      EXPECT_FALSE(cache.Save());
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to write cache file.")) << log.All();
   }
   EXPECT_TRUE(cache.HasFailed());
   EXPECT_EQ(zmtest::ReadFile(m_file), before);
}
