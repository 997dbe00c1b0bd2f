// The folder monitor over real local mailbox files: which folders it checks
// and when, the poll interval, the question after repeated failures, the
// offline state, and the tree and option changes that reach it mid-check.
#include "FolderMonitor.h"

#include "Fixtures.h"
#include "TestSupport.h"

#include "MailFolder.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "ZProgress.h"
#include "mail/MfStatusCache.h"

#include <wx/utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

namespace
{

// what the progress windows showed, one entry per window
struct ShownProgress
{
   wxString title, message;
   std::vector<wxString> labels;
   bool closed = false;
};

std::vector<ShownProgress> gs_progress;

class RecordedProgress : public ZProgressImpl
{
public:
   explicit RecordedProgress(size_t n) : m_n(n) { }
   ~RecordedProgress() override { gs_progress[m_n].closed = true; }
   bool Update(int, const wxString& message) override
   {
      gs_progress[m_n].labels.push_back(message);
      return true;
   }

private:
   size_t m_n;
};

ZProgressImpl *RecordProgress(const wxString& title, const wxString& message, int,
                              wxWindow *, int)
{
   gs_progress.push_back({ title, message, {}, false });
   return new RecordedProgress(gs_progress.size() - 1);
}

// runs a function on every event of one kind
class EventHook : public ZEventReceiver
{
public:
   EventHook(int id, std::function<void(ZEventData&)> f) : m_f(f)
   {
      m_handle = ZEventManager::Register(*this, id);
   }
   ~EventHook() override { ZEventManager::Deregister(m_handle); }
   bool OnZEvent(ZEventData& event) override
   {
      m_f(event);
      return true;
   }

private:
   std::function<void(ZEventData&)> m_f;
   ZEventManager::Handle m_handle;
};

const char *ONE_MESSAGE =
   "From a@example.org Mon Jan  1 10:00:00 2024\n"
   "From: a@example.org\nSubject: hi\n\nHello.\n\n";

class MonitorTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      zmtest::ClearAsserts();
      gs_progress.clear();
      m_oldFactory = ZProgress_SetFactory(RecordProgress);
      m_root = CreateGlobalConfig(m_dir.File("Z.conf"));
      ASSERT_NE(m_root, nullptr);
      m_app.reset(new zmtest::TestApp);
      m_app->SetProfile(m_root);
      // the mail found is announced, but quietly
      m_root->writeEntry("NewMailPlaySound", 0L);
   }

   void TearDown() override
   {
      m_monitor.reset();
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      MfStatusCache::CleanUp();
      m_app->SetProfile(nullptr);
      m_app.reset();
      SafeDecRef(m_root);
      DestroyGlobalConfig();
      ZProgress_SetFactory(m_oldFactory);
   }

   /// A monitored local folder; its file exists unless told otherwise. An
   /// interval of -1 leaves "PollIncomingDelay" inherited.
   void Monitored(const wxString& name, long interval = -1, bool exists = true)
   {
      ZFolder_obj f(ZFolder::Create(name, ZF_FILE, false));
      ASSERT_TRUE(f);
      const std::string path = (wxGetHomeDir() + "/" + name).ToStdString();
      if ( exists )
      {
         ASSERT_TRUE(zmtest::WriteFile(path, ONE_MESSAGE));
      }
      f->SetPath(path);
      f->SetFlags(ZF_FLAG_MONITOR);
      if ( interval != -1 )
         Set(name, "PollIncomingDelay", interval);
   }

   static void Set(const wxString& folder, const wxString& key, long value)
   {
      Profile *p = folder.empty() ? nullptr : Profile::CreateProfile(folder);
      Profile *target = p ? p : zApp->GetProfile();
      target->writeEntry(key, value);
      SafeDecRef(p);
   }

   void Start()
   {
      m_monitor.reset(FolderMonitor::Create());
      ASSERT_TRUE(m_monitor);
   }

   /// The folders one call checked, in order, and its result.
   std::vector<wxString> Check(int flags, bool *result = nullptr)
   {
      zmtest::LogCapture log({ "monitor" });
      const bool ok = m_monitor->CheckNewMail(flags);
      if ( result )
         *result = ok;
      return Checked(log);
   }

   static std::vector<wxString> Checked(const zmtest::LogCapture& log)
   {
      std::vector<wxString> names;
      for ( const auto& r : log.Records() )
      {
         // traces come with their mask in front
         const wxString lead = "(monitor) Checking for new mail in '";
         wxString rest;
         if ( r.text.StartsWith(lead, &rest) && rest.EndsWith("'.") )
            names.push_back(rest.substr(0, rest.length() - 2));
      }
      return names;
   }

   /// The failure questions asked so far, forgotten.
   size_t TakeQuestions()
   {
      size_t n = 0;
      for ( const auto& c : m_ui.Calls() )
         if ( c.kind == "yesno" )
            n++;
      m_ui.ClearCalls();
      return n;
   }

   zmtest::ScratchDir m_dir{"monitor"};
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
   zmtest::ScriptedUI m_ui;
   std::unique_ptr<FolderMonitor> m_monitor;
   ZProgressFactory m_oldFactory = nullptr;
};

typedef std::vector<wxString> Names;

} // anonymous namespace

TEST_F(MonitorTest, PollIntervalIsTheShortestPositiveBelowTheGlobal)
{
   struct Case
   {
      long global;
      std::vector<long> folders;
      int expected;
   };
   const Case cases[] =
   {
      { 300, { }, 300 },
      { 300, { 60, 600 }, 60 },
      { 300, { 600 }, 300 },
      { 300, { 0, -5 }, 300 },   // due at every expiry, but no shorter timer
      { 0, { 60 }, 0 },          // no timer at all
   };

   int n = 0;
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(n);
      m_monitor.reset();
      Set("", "PollIncomingDelay", c.global);
      for ( long interval : c.folders )
         Monitored(wxString::Format("F%d", n++), interval);
      Start();
      EXPECT_EQ(m_monitor->GetPollInterval(), c.expected);

      // the folders of this case leave the list with their groups
      for ( int k = n - int(c.folders.size()); k < n; k++ )
      {
         ZFolder_obj f(ZFolder::Get(wxString::Format("F%d", k)));
         f->Delete();
      }
      ZEventManager::DispatchPending();
   }
}

TEST_F(MonitorTest, ChecksWhatIsDueAndEverythingWhenAsked)
{
   // without monitored folders nothing is shown at the start, nothing checked
   Start();
   EXPECT_TRUE(gs_progress.empty());
   bool ok = false;
   EXPECT_TRUE(Check(0, &ok).empty());
   EXPECT_TRUE(ok);
   EXPECT_TRUE(gs_progress.empty());
   EXPECT_TRUE(Check(FolderMonitor::Interactive, &ok).empty());
   ASSERT_EQ(gs_progress.size(), 1u);
   EXPECT_EQ(gs_progress[0].title, "Checking for new mail");
   EXPECT_EQ(gs_progress[0].message, "Checking for new mail, please wait...");
   EXPECT_TRUE(gs_progress[0].closed);
   m_monitor.reset();
   gs_progress.clear();

   // "Often" is due at every expiry, "Rarely" every 300 s (the default)
   Monitored("Often", 0);
   Monitored("Rarely");
   Start();
   ASSERT_EQ(gs_progress.size(), 1u);   // shown though nothing is collected now
   EXPECT_TRUE(gs_progress[0].labels.empty());
   EXPECT_TRUE(gs_progress[0].closed);
   gs_progress.clear();

   // new entries are due at once
   const time_t before = time(nullptr);
   zmtest::LogCapture log({ "monitor" });
   EXPECT_TRUE(m_monitor->CheckNewMail(0));
   const time_t after = time(nullptr);
   EXPECT_EQ(Checked(log), (Names{ "Often", "Rarely" }));
   EXPECT_TRUE(gs_progress.empty());

   // the next check of "Rarely" is 300 s on
   bool scheduled = false;
   for ( time_t t = before; t <= after; t++ )
   {
      const time_t due = t + 300;
      char buf[64];
      wxString text(ctime_r(&due, buf));
      text.Trim();
      scheduled |= log.Contains("Next check for Rarely scheduled for " + text);
   }
   EXPECT_TRUE(scheduled) << log.All();

   EXPECT_EQ(Check(0), Names{ "Often" });
   EXPECT_EQ(Check(FolderMonitor::Interactive), (Names{ "Often", "Rarely" }));
   ASSERT_EQ(gs_progress.size(), 1u);
   EXPECT_EQ(gs_progress[0].labels, (Names{ "Checking folder Often...",
                                             "Checking folder Rarely..." }));
   gs_progress.clear();

   // both flags: the opened folders first
   EXPECT_EQ(Check(FolderMonitor::Opened | FolderMonitor::Interactive, &ok),
             (Names{ "Often", "Rarely" }));
   EXPECT_TRUE(ok);
   ASSERT_EQ(gs_progress.size(), 1u);
   EXPECT_EQ(gs_progress[0].labels, (Names{ "Checking all opened folders...",
                                             "Checking folder Often...",
                                             "Checking folder Rarely..." }));
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(MonitorTest, CollectsAtStartOnlyTheFoldersAskingForIt)
{
   Monitored("Now");
   Monitored("Later");
   Set("Now", "CollectAtStartup", 1);

   zmtest::LogCapture log({ "monitor" });
   Start();
   EXPECT_EQ(Checked(log), Names{ "Now" });
   ASSERT_EQ(gs_progress.size(), 1u);
   EXPECT_EQ(gs_progress[0].labels, Names{ "Checking folder Now..." });

   // what was collected at the start is due at the first expiry all the same
   // (in the order of the tree)
   EXPECT_EQ(Check(0), (Names{ "Later", "Now" }));

   // one monitor at a time
   EXPECT_EQ(FolderMonitor::Create(), nullptr);
   const auto asserts = zmtest::TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "FolderMonitor::Create() called twice!");
}

TEST_F(MonitorTest, FifthFailureAsksWhetherToStop)
{
   Monitored("Gone", 0, false);
   Start();

   const wxString question = "Checking for new mail in the folder 'Gone' failed.\n"
                             "Do you want to stop checking it during this session?";
   bool ok = true;
   for ( int n = 1; n <= 4; n++ )
   {
      EXPECT_EQ(Check(0, &ok), Names{ "Gone" });
      EXPECT_FALSE(ok);
   }
   EXPECT_EQ(TakeQuestions(), 0u);

   // No starts the count again
   m_ui.AnswerNo();
   EXPECT_EQ(Check(0, &ok), Names{ "Gone" });
   EXPECT_FALSE(ok);
   ASSERT_EQ(m_ui.Calls().size(), 1u);
   const zmtest::UICall call = m_ui.Calls()[0];
   EXPECT_EQ(call.kind, "yesno");
   EXPECT_EQ(call.text, question);
   EXPECT_EQ(call.title, "Check for new mail failed");
   EXPECT_EQ(call.flags, 0);
   EXPECT_EQ(call.box, "SuspendAutoCollectFolder");
   EXPECT_EQ(call.folder, "");
   m_ui.ClearCalls();

   for ( int n = 1; n <= 4; n++ )
      Check(0);
   EXPECT_EQ(TakeQuestions(), 0u);

   // Yes stops checking it
   m_ui.AnswerYes();
   Check(0);
   EXPECT_EQ(TakeQuestions(), 1u);
   EXPECT_TRUE(Check(FolderMonitor::Interactive, &ok).empty());
   EXPECT_TRUE(ok);

   // until the options change and the list is made anew
   ZEventManager::Dispatch(new ZEventOptionsChangeData(m_root, ZEventOptionsChangeData::Apply));
   EXPECT_EQ(Check(0), Names{ "Gone" });
   EXPECT_EQ(TakeQuestions(), 0u);
}

TEST_F(MonitorTest, OfflineIsReportedOnceAndSkippedUntilOnline)
{
   // a server folder nobody listens for
   ZFolder_obj f(ZFolder::Create("Remote", ZF_IMAP, false));
   ASSERT_TRUE(f);
   Profile *p = f->GetProfile();
   p->writeEntry("Imap4Host", wxString::Format("127.0.0.1:%d", zmtest::FreePort()));
   p->writeEntry("UseSSL", 0L);
   p->DecRef();
   f->SetPath("INBOX");
   f->SetAuthInfo("me", "pw");
   f->SetFlags(ZF_FLAG_MONITOR);
   Set("Remote", "PollIncomingDelay", 0);
   Start();

   const wxString error = "Cannot check for new mail in the folder 'Remote' while offline.\n"
                          "If you believe this message to be wrong, please set the flag "
                          "allowing to access the folder\nwithout network in its \"Access\" "
                          "properties page.";
   m_app->GoOffline();
   for ( int n = 0; n < 3; n++ )
   {
      SCOPED_TRACE(n);
      zmtest::LogCapture log({ "monitor" });
      EXPECT_TRUE(m_monitor->CheckNewMail(FolderMonitor::Interactive));
      EXPECT_TRUE(Checked(log).empty());
      EXPECT_EQ(log.ContainsAt(wxLOG_Error, error), n == 0);
   }
   EXPECT_EQ(m_ui.SplashCloses(), 1);

   // online again, it is checked (and fails: nothing listens)
   m_app->GoOnline();
   bool ok = true;
   EXPECT_EQ(Check(0, &ok), Names{ "Remote" });
   EXPECT_FALSE(ok);
}

TEST_F(MonitorTest, OpenedOnlySkipsClosedFolders)
{
   Monitored("Box", 0);
   Set("Box", "PollOpenedOnly", 1);
   Start();

   zmtest::LogCapture log({ "monitor" });
   EXPECT_TRUE(m_monitor->CheckNewMail(0));
   EXPECT_TRUE(Checked(log).empty());
   EXPECT_TRUE(log.Contains("Skipping not opened folder Box"));

   ZFolder_obj f(ZFolder::Get("Box"));
   MailFolder_obj mf(MailFolder::OpenFolder(f.Get()));
   ASSERT_TRUE(mf);
   EXPECT_EQ(Check(0), Names{ "Box" });
}

TEST_F(MonitorTest, TreeChangesAndExplicitAdditions)
{
   Monitored("A", 0);
   Monitored("B", 0);
   ZFolder_obj plain(ZFolder::Create("Plain", ZF_FILE, false));
   ASSERT_TRUE(plain);
   plain->SetPath((wxGetHomeDir() + "/A").ToStdString());
   Set("Plain", "PollIncomingDelay", 0);
   Start();
   EXPECT_EQ(Check(0), (Names{ "A", "B" }));

   // a rename leaves the list alone, a deletion takes the folder out
   ZFolder_obj b(ZFolder::Get("B"));
   ASSERT_TRUE(b->Rename("B2"));
   ZEventManager::DispatchPending();
   EXPECT_EQ(Check(0), (Names{ "A", "B2" }));
   ZFolder_obj a(ZFolder::Get("A"));
   a->Delete();
   ZEventManager::DispatchPending();
   EXPECT_EQ(Check(0), Names{ "B2" });

   // added twice, checked twice; removed, its flag goes
   EXPECT_TRUE(m_monitor->AddOrRemoveFolder(plain.Get(), true));
   EXPECT_TRUE(m_monitor->AddOrRemoveFolder(plain.Get(), true));
   EXPECT_TRUE(plain->GetFlags() & ZF_FLAG_MONITOR);
   EXPECT_EQ(Check(0), (Names{ "B2", "Plain", "Plain" }));
   EXPECT_TRUE(m_monitor->AddOrRemoveFolder(plain.Get(), false));
   EXPECT_EQ(Check(0), (Names{ "B2", "Plain" }));
   EXPECT_TRUE(m_monitor->AddOrRemoveFolder(plain.Get(), false));
   EXPECT_FALSE(plain->GetFlags() & ZF_FLAG_MONITOR);
   EXPECT_FALSE(m_monitor->AddOrRemoveFolder(plain.Get(), false));

   EXPECT_FALSE(m_monitor->AddOrRemoveFolder(nullptr, true));
   const auto asserts = zmtest::TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "FolderMonitor::AddOrRemoveFolder(): NULL folder");
}

TEST_F(MonitorTest, ChangesFromInsideACheckLeaveTheWalkWhole)
{
   Monitored("A", 0);
   Monitored("B", 0);
   Monitored("C", 0);
   Start();

   // the first folder's status event, delivered inside its check, changes the
   // options (C no longer monitored) and tries to stop monitoring B
   bool removed = true;
   bool reentered = false;
   int changes = 0;
   EventHook hook(ZEventId_FolderStatus, [&](ZEventData& event)
   {
      if ( static_cast<ZEventFolderStatusData&>(event).GetFolderName() != "A" || changes++ )
         return;
      ZFolder_obj c(ZFolder::Get("C"));
      c->ResetFlags(ZF_FLAG_MONITOR);
      ZEventManager::Dispatch(new ZEventOptionsChangeData(m_root,
                                                          ZEventOptionsChangeData::Apply));
      ZFolder_obj b(ZFolder::Get("B"));
      removed = m_monitor->AddOrRemoveFolder(b.Get(), false);
      reentered = m_monitor->CheckNewMail(FolderMonitor::Interactive);
   });

   bool ok = false;
   EXPECT_EQ(Check(0, &ok), (Names{ "A", "B", "C" }));
   EXPECT_TRUE(ok);
   EXPECT_EQ(changes, 1);

   // no removal while a check is under way, and a nested check does nothing
   EXPECT_FALSE(removed);
   EXPECT_TRUE(reentered);
   const auto asserts = zmtest::TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "can't remove it now");
   ZFolder_obj b(ZFolder::Get("B"));
   EXPECT_TRUE(b->GetFlags() & ZF_FLAG_MONITOR);

   // the list made during the check holds what is monitored now
   EXPECT_EQ(Check(0), (Names{ "A", "B" }));
}
