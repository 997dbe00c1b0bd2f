// The folder status cache reaches its file when the program ends and whenever
// the autosave timer flushes it.
#include "TestSupport.h"

#include "ZEvent.h"
#include "mail/MfStatusCache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

const std::string HEADER = "Zelmarin Folder Status Cache File (version 1.1)\n";

// an application that got as far as running (or not), over a local directory
class ShutDownApp : public zmtest::TestApp
{
public:
   ShutDownApp(const std::string& localDir, bool running)
   {
      m_localDir = localDir;
      if ( running )
         m_cycle = Running;
   }
};

class StatusCacheFlushTest : public ::testing::Test
{
protected:
   void SetUp() override { zmtest::ClearAsserts(); }

   void TearDown() override
   {
      MfStatusCache::CleanUp();
      ZEventManager::DispatchPending();
   }

   static MailFolderStatus Status(unsigned long total, unsigned long unread)
   {
      MailFolderStatus s;
      s.total = total;
      s.newmsgs = 0;
      s.unread = unread;
      s.flagged = 0;
      return s;
   }

   static bool Exists(const std::string& path)
   {
      struct stat st;
      return stat(path.c_str(), &st) == 0;
   }

   zmtest::ScratchDir m_dir{"statusflush"};
   std::string m_local = m_dir.File("user");
   std::string m_file = m_local + "/cache/status";
};

} // anonymous namespace

TEST_F(StatusCacheFlushTest, ShutDownOfARunningProgramWritesTheCache)
{
   struct
   {
      bool running, written;
   } cases[] = {
      { true, true },
      // a start that failed early has no program state to save
      { false, false },
   };
   for ( const auto& c : cases )
   {
      unlink(m_file.c_str());
      {
         ShutDownApp app(m_local, c.running);
         MfStatusCache::Get()->UpdateStatus("Inbox", Status(10, 3));
         ASSERT_FALSE(Exists(m_file));

         app.OnShutDown();
         EXPECT_EQ(Exists(m_file), c.written) << c.running;
         if ( c.written )
         {
            EXPECT_EQ(zmtest::ReadFile(m_file), HEADER + "Inbox:10:0:3:0\n");
         }
      }
      MfStatusCache::CleanUp();
      ZEventManager::DispatchPending();
   }
}

TEST_F(StatusCacheFlushTest, AutosaveFlushWritesOnlyAChangedCache)
{
   ShutDownApp app(m_local, true);

   // nothing to flush before the cache is first used
   MfStatusCache::Flush();
   EXPECT_FALSE(Exists(m_file));

   MfStatusCache::Get()->UpdateStatus("Inbox", Status(10, 3));
   MfStatusCache::Flush();
   EXPECT_EQ(zmtest::ReadFile(m_file), HEADER + "Inbox:10:0:3:0\n");
   EXPECT_FALSE(MfStatusCache::Get()->IsDirty());

   // unchanged since: the file is not written again
   ASSERT_EQ(unlink(m_file.c_str()), 0);
   MfStatusCache::Flush();
   EXPECT_FALSE(Exists(m_file));

   MfStatusCache::Get()->UpdateStatus("Inbox", Status(11, 4));
   MfStatusCache::Flush();
   EXPECT_EQ(zmtest::ReadFile(m_file), HEADER + "Inbox:11:0:4:0\n");
}

TEST_F(StatusCacheFlushTest, AutosaveStopsAfterAFailedSave)
{
   // a file where the local directory should be: the cache directory can't be made
   ASSERT_TRUE(zmtest::WriteFile(m_local, "in the way"));
   ShutDownApp app(m_local, true);

   zmtest::LogCapture log;
   MfStatusCache::Get()->UpdateStatus("Inbox", Status(10, 3));
   MfStatusCache::Flush();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to create directory for cache files."))
      << log.All();
   EXPECT_TRUE(MfStatusCache::Get()->HasFailed());

   // the way is free again, but this run no longer autosaves
   ASSERT_EQ(unlink(m_local.c_str()), 0);
   ASSERT_EQ(mkdir(m_local.c_str(), 0700), 0);
   MfStatusCache::Get()->UpdateStatus("Inbox", Status(12, 3));
   MfStatusCache::Flush();
   EXPECT_FALSE(Exists(m_file));

   // the end of the program still writes it
   app.OnShutDown();
   EXPECT_EQ(zmtest::ReadFile(m_file), HEADER + "Inbox:12:0:3:0\n");
}
