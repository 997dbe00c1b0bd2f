// The order of the orderly end as the events and the questions during it see
// the program; what an end after a failed start leaves alone; the question
// when the configuration cannot be saved.
#include "ShutdownTestUtil.h"

#include "mail/MFPool.h"

#include <functional>
#include <sys/stat.h>

using namespace shutdown;

namespace
{

bool Exists(const std::string& path)
{
   struct stat st;
   return stat(path.c_str(), &st) == 0;
}

// Notes what the program looks like whenever one of the events arrives.
class Recorder : public ZEventReceiver
{
public:
   Recorder(const std::vector<int>& ids, std::function<std::string()> snapshot)
      : m_snapshot(snapshot)
   {
      for ( int id : ids )
         m_handles.push_back(ZEventManager::Register(*this, id));
   }
   ~Recorder() override
   {
      for ( ZEventManager::Handle h : m_handles )
         ZEventManager::Deregister(h);
   }

   bool OnZEvent(ZEventData& event) override
   {
      seen.push_back(std::to_string(event.GetId()) + ": " + m_snapshot());
      return true;
   }

   std::vector<std::string> seen;

private:
   std::function<std::string()> m_snapshot;
   std::vector<ZEventManager::Handle> m_handles;
};

const char FLUSH_QUESTION[] =
   "Saving the program options failed, would you like to retry?\n\n"
   "Otherwise changes to the program configuration could be lost.";

// Answers the questions from the script; frees the disk at the first one when
// asked to, and notes what the program looks like whenever it is asked.
class FreeingUI : public zmtest::ScriptedUI
{
public:
   FreeingUI(std::unique_ptr<zmtest::FileSizeLimit> *limit, bool free,
             std::function<std::string()> snapshot = nullptr)
      : m_limit(limit), m_free(free), m_snapshot(snapshot) { }

   bool YesNo(const wxString& question, wxWindow *parent, const wxString& title,
              int flags, const ZMsgBoxName& box, const wxString& folder) override
   {
      if ( m_snapshot )
         seen.push_back("asked: " + m_snapshot());
      if ( m_free )
         m_limit->reset();
      return ScriptedUI::YesNo(question, parent, title, flags, box, folder);
   }

   std::vector<std::string> seen;

private:
   std::unique_ptr<zmtest::FileSizeLimit> *m_limit;
   bool m_free;
   std::function<std::string()> m_snapshot;
};

bool FolderInPool()
{
   MFPool::Cookie cookie;
   MailFolder *mf = MFPool::GetFirst(cookie);
   SafeDecRef(mf);
   return mf != nullptr;
}

} // anonymous namespace

// The user's answer when the settings can't be written and the events
// delivered during the end see the program between the steps.
TEST_F(ShutdownTest, StepsRunInOrder)
{
   // folders stay open a while after their last user went
   ASSERT_TRUE(Start("RememberAway=1\nFolderCloseDelay=600\n"));
   ASSERT_TRUE(m_app->HasFolderMonitor());
   ASSERT_TRUE(m_app->IsRegistered());
   m_app->SetAwayMode(true);

   // left open: closed at the end, its counts kept for the next run
   {
      ZFolder_obj kept(LocalFolder("Kept", Messages(2)));
      ASSERT_TRUE(kept);
      MailFolder_obj mf(MailFolder::OpenFolder(kept.Get()));
      ASSERT_TRUE(mf);
      MailFolderStatus counts;
      ASSERT_TRUE(mf->CountAllMessages(&counts));
   }
   ZEventManager::DispatchPending();
   ASSERT_TRUE(FolderInPool());

   const std::string config = m_file;
   const std::string status = m_dir.File("user") + "/cache/status";
   ASSERT_FALSE(Exists(status));
   ShutdownApp *app = m_app.get();
   const auto snapshot = [=]()
   {
      return std::string("registered ") + (app->IsRegistered() ? "1" : "0") +
             " monitor " + (app->HasFolderMonitor() ? "1" : "0") +
             " queued " + std::to_string(ZEventManager::GetPendingCount()) +
             " profile " + (app->GetProfile() ? "1" : "0") +
             " away saved " +
             (zmtest::ReadFile(config).find("AwayStatus=1") != std::string::npos ? "1" : "0") +
             " folder open " + (FolderInPool() ? "1" : "0") +
             " status saved " + (Exists(status) ? "1" : "0");
   };
   Recorder recorder({ ZEventId_MainFrameClose }, snapshot);

   // the first attempt to write the settings fails, the second works
   std::unique_ptr<zmtest::FileSizeLimit> limit(new zmtest::FileSizeLimit(8));
   FreeingUI ui(&limit, true, snapshot);
   ui.AnswerYes();

   // queued before the end: delivered during it
   ZEventManager::Send(new ZEventData(ZEventId_MainFrameClose));
   m_app->OnShutDown();
   Stopped();

   std::vector<std::string> seen = recorder.seen;
   seen.insert(seen.end(), ui.seen.begin(), ui.seen.end());
   seen.push_back("end: " + snapshot());
   const std::vector<std::string> expected =
   {
      "1000: registered 0 monitor 0 queued 0 profile 1 away saved 0 folder open 1 "
         "status saved 0",
      "asked: registered 0 monitor 0 queued 0 profile 1 away saved 0 folder open 1 "
         "status saved 0",
      "end: registered 0 monitor 0 queued 0 profile 0 away saved 1 folder open 0 "
         "status saved 1",
   };
   EXPECT_EQ(seen, expected);
   EXPECT_EQ(m_app->GetProfile(), nullptr);
   EXPECT_EQ(m_app->GetCycleStage(), ZAppBase::ShuttingDown);
   EXPECT_NE(zmtest::ReadFile(status).find("\nKept:"), std::string::npos)
      << zmtest::ReadFile(status);
   EXPECT_EQ(ui.Calls().size(), 1u);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(ShutdownTest, AwayStateIsKeptOnlyWhenAsked)
{
   struct Case { const char *lines; bool away; const char *stored; } cases[] =
   {
      { "RememberAway=1\n", true, "AwayStatus=1" },
      { "RememberAway=1\nAwayStatus=1\n", false, "AwayStatus=0" },
      { "RememberAway=0\n", true, nullptr },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.lines);
      ASSERT_TRUE(Start(c.lines));
      m_app->SetAwayMode(c.away);
      m_app->OnShutDown();
      Stopped();

      const std::string saved = zmtest::ReadFile(m_file);
      if ( c.stored )
         EXPECT_NE(saved.find(c.stored), std::string::npos) << saved;
      else
         EXPECT_EQ(saved.find("AwayStatus"), std::string::npos) << saved;
   }
}

TEST_F(ShutdownTest, AfterAFailedStartOnlyTheProfileGoes)
{
   // written by a newer program: the configuration check stops the start
   EXPECT_FALSE(Start("Version=0.99\nRememberAway=1\n"));
   ASSERT_EQ(m_app->GetCycleStage(), ZAppBase::Initializing);
   ASSERT_TRUE(Root());
   m_app->SetAwayMode(true);
   Root()->writeEntry("Changed", 1L);
   const std::string before = zmtest::ReadFile(m_file);

   Recorder recorder({ ZEventId_MainFrameClose }, [] { return std::string("late"); });
   ZEventManager::Send(new ZEventData(ZEventId_MainFrameClose));
   m_ui.ClearCalls();
   m_app->OnShutDown();
   Stopped();

   EXPECT_EQ(m_app->GetProfile(), nullptr);
   EXPECT_EQ(m_app->GetCmdLineOptions(), nullptr);
   // nothing written, nothing delivered, nothing asked
   EXPECT_EQ(zmtest::ReadFile(m_file), before);
   EXPECT_TRUE(recorder.seen.empty());
   EXPECT_EQ(ZEventManager::GetPendingCount(), 1u);
   EXPECT_TRUE(m_ui.Calls().empty());

   ZEventManager::DispatchPending();
   EXPECT_EQ(recorder.seen, std::vector<std::string>{ "1000: late" });
}

TEST_F(ShutdownTest, UnsavedSettingsAskToRetry)
{
   struct Case
   {
      const char *what;
      std::vector<int> answers;
      bool freeDisk;
      size_t questions;
      bool saved;
   } cases[] =
   {
      { "the disk stays full, retried once, then given up", { 1, 0 }, false, 2, false },
      { "given up at once", { 0 }, false, 1, false },
      { "room made before the retry", { 1 }, true, 1, true },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(Start("RememberAway=1\n"));
      m_app->SetAwayMode(true);

      std::unique_ptr<zmtest::FileSizeLimit> limit(new zmtest::FileSizeLimit(8));
      {
         FreeingUI ui(&limit, c.freeDisk);
         for ( int a : c.answers )
         {
            if ( a )
               ui.AnswerYes();
            else
               ui.AnswerNo();
         }
         m_app->OnShutDown();
         Stopped();

         ASSERT_EQ(ui.Calls().size(), c.questions);
         for ( const zmtest::UICall& q : ui.Calls() )
         {
            EXPECT_EQ(q.kind, "yesno");
            EXPECT_EQ(q.text, FLUSH_QUESTION);
            EXPECT_EQ(q.title, "Please choose");
            EXPECT_EQ(q.flags, 0);
            EXPECT_EQ(q.box, "");
         }
         EXPECT_EQ(ui.PendingAnswers(), 0u);
      }
      limit.reset();

      EXPECT_EQ(zmtest::ReadFile(m_file).find("AwayStatus=1") != std::string::npos, c.saved);
      // the configuration keeps its changes only in memory now: don't let the
      // clean-up write them after all
      DestroyGlobalConfig();
      m_log.Clear();
   }
}
