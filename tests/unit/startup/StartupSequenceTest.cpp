// The order of the start-up, what safe mode leaves out, the hand-over to a
// running instance, the splash and log steps and the ways the start-up fails.
#include "StartupTestUtil.h"

using startup::StartupTest;

namespace
{

typedef std::vector<std::string> Calls;

} // anonymous namespace

// The whole list of calls is compared, so a step that is added, lost or moved fails the test. A
// new step in the start-up needs its place in the expected lists.
TEST_F(StartupTest, SafeModeSkipsExactlyTheOptionalSteps)
{
   struct Case
   {
      bool safe;
      Calls calls;
      // The composer factory keeps a list of its own, so this shows that the composers are
      // restored but not at which point among the application's calls.
      Calls composerCalls;
      bool away, autoAway, monitor;
   };
   const Case cases[] =
   {
      { false,
        { "IsAnotherRunning", "SetupRemoteCallServer", "SetAwayMode(1)", "ShowSplash",
          "LoadModules", "CreateTopLevelFrame", "ShowLog(1)", "RaiseFrame(main)",
          "SetLogFile()", "UpdateOutboxStatus", "SetupOnlineManager", "StartTimer(1)",
          "InitModules" },
        { "RestoreAll" },
        true, true, true },
      // safe: no hand-over, away restore, splash, modules or continuation; the
      // frame, the log and the registrations all the same
      { true,
        { "CreateTopLevelFrame", "ShowLog(1)", "RaiseFrame(main)", "SetLogFile()" },
        { },
        false, false, false },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.safe ? "safe" : "normal");
      Restart();

      // Both settings are on in both cases, so a false in the safe case comes from safe mode and
      // not from a missing option.
      Config("AwayStatus=1\nAutoAway=5\n");
      Opts().safe = c.safe;
      Opts().noremote = c.safe;   // as the command line sets it
      ASSERT_TRUE(Start());

      EXPECT_EQ(m_app.calls, c.calls);
      EXPECT_EQ(m_composers.calls, c.composerCalls);
      EXPECT_EQ(m_app.IsInAwayMode(), c.away);
      EXPECT_EQ(m_app.IsAutoAwayOn(), c.autoAway);
      EXPECT_EQ(m_app.HasFolderMonitor(), c.monitor);
      EXPECT_TRUE(m_app.IsRegistered());
      EXPECT_EQ(m_app.GetCycleStage(), ZAppBase::Running);
      // The options are gone once the start is over. Opts() dereferences this pointer and can be
      // used again only after Restart() has made new ones.
      EXPECT_EQ(m_app.GetCmdLineOptions(), nullptr);
      EXPECT_EQ(m_app.GetPersistentConfigRoot(), "/Settings/");
      EXPECT_TRUE(Complaints().empty()) << m_log.All();
      EXPECT_TRUE(zmtest::TakeAsserts().empty());
   }
}

TEST_F(StartupTest, HandOverToARunningInstance)
{
   const std::string serverError =
      "Communication between different Zelmarin processes won't work, please disable "
      "the \"Always run only one instance\" option if you don't use it to avoid this "
      "error message in the future.";

   struct Case
   {
      const char *what;
      const char *profileLines;
      // The option first, then what IsAnotherRunning(), CallAnother() and SetupRemoteCallServer()
      // answer.
      bool noremote, another, callOk, serverOk;
      bool started;
      Calls calls;   // the single-instance calls made
      bool serverErrorLogged;
   };
   // CallAnother() is tried only when another instance was found. When it fails, the start goes on
   // as if alone and still sets up the server; a server that fails is complained about but does
   // not stop the start.
   const Case cases[] =
   {
      { "alone", "", false, false, false, true,
        true, { "IsAnotherRunning", "SetupRemoteCallServer" }, false },
      { "handed over", "", false, true, true, true,
        false, { "IsAnotherRunning", "CallAnother" }, false },
      { "the other one does not answer", "", false, true, false, true,
        true, { "IsAnotherRunning", "CallAnother", "SetupRemoteCallServer" }, false },
      { "no server", "", false, false, false, false,
        true, { "IsAnotherRunning", "SetupRemoteCallServer" }, true },
      { "RunOneOnly off", "RunOneOnly=0\n", false, true, true, true, true, { }, false },
      { "noremote", "", true, true, true, true, true, { }, false },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      Restart();

      // Restart() leaves these answers as they are, so all three are set again for each case.
      m_app.anotherRunning = c.another;
      m_app.callAnotherOk = c.callOk;
      m_app.serverOk = c.serverOk;
      Config(c.profileLines);
      Opts().noremote = c.noremote;

      EXPECT_EQ(Start(), c.started);

      // Only the three instance calls are kept, in their order, so changes to other steps do not
      // disturb this test.
      Calls instanceCalls;
      for ( const std::string& call : m_app.calls )
         if ( call == "IsAnotherRunning" || call == "CallAnother" ||
              call == "SetupRemoteCallServer" )
            instanceCalls.push_back(call);
      EXPECT_EQ(instanceCalls, c.calls);

      if ( c.started )
      {
         EXPECT_EQ(Complaints(), c.serverErrorLogged ? Calls{ serverError } : Calls());
      }
      else
      {
         // quietly: the other instance does the work
         EXPECT_EQ(m_app.GetLastError(), -1);
         EXPECT_TRUE(Complaints().empty()) << m_log.All();
         EXPECT_FALSE(m_app.Called("CreateTopLevelFrame"));
      }
   }
}

TEST_F(StartupTest, SplashOnlyWhenSetUpAndWanted)
{
   // Each later case differs from the first in one condition, which shows that any one of them is
   // enough to suppress the splash. Both entries are written out because Config() adds FirstRun=0
   // only where the lines do not name it.
   struct Case { const char *profileLines; bool safe; bool splash; } cases[] =
   {
      { "FirstRun=0\nShowSplash=1\n", false, true },
      { "FirstRun=1\nShowSplash=1\n", false, false },
      { "FirstRun=0\nShowSplash=0\n", false, false },
      { "FirstRun=0\nShowSplash=1\n", true, false },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.profileLines + std::string(c.safe ? "safe" : ""));
      Restart();

      Config(c.profileLines);
      Opts().safe = c.safe;
      Opts().noremote = c.safe;
      ASSERT_TRUE(Start());
      EXPECT_EQ(m_app.Called("ShowSplash"), c.splash);
   }
}

TEST_F(StartupTest, LogWindowAndLogFileFollowTheOptions)
{
   Config("ShowLog=0\nLogFile=/var/log/z.log\n");
   ASSERT_TRUE(Start());

   EXPECT_FALSE(m_app.Called("ShowLog(1)"));
   // The main frame is raised only after the log window has been shown, so without that window
   // there is no such call.
   EXPECT_FALSE(m_app.Called("RaiseFrame(main)"));
   EXPECT_TRUE(m_app.Called("SetLogFile(/var/log/z.log)"));
}

TEST_F(StartupTest, NoMainFrameEndsTheStartUp)
{
   // Makes CreateTopLevelFrame() return null; the attempt itself is still recorded.
   m_app.createFrame = false;
   EXPECT_FALSE(Start());

   EXPECT_EQ(Complaints(), Calls{ "Failed to create the program window." });
   EXPECT_FALSE(m_app.IsRegistered());
   // nothing of the running program exists, so the shut-down saves nothing
   EXPECT_EQ(m_app.GetCycleStage(), ZAppBase::Initializing);
   EXPECT_NE(m_app.GetLastError(), -1);
}

TEST_F(StartupTest, ShutDownForgetsTheRegistrations)
{
   ASSERT_TRUE(Start());
   ASSERT_TRUE(m_app.IsRegistered());
   Profile *root = Root();
   // Shutting down clears the application's profile pointer. This extra reference keeps the object
   // alive for the event sent below and is given back at the end.
   root->IncRef();

   // Called directly and not through Stop(), so m_stopped remains false and TearDown() shuts down
   // once more. OnShutDown() therefore has to bear a second call.
   m_app.OnShutDown();
   EXPECT_FALSE(m_app.IsRegistered());
   EXPECT_FALSE(m_app.HasFolderMonitor());
   EXPECT_EQ(m_app.GetProfile(), nullptr);

   // an options change after the end reaches nobody
   m_app.calls.clear();
   // The start itself recorded "SetupOnlineManager", hence the cleared list. Pending events are
   // dispatched before the check, as an event still waiting would let it pass without proving
   // anything.
   ZEventManager::Send(new ZEventOptionsChangeData(root, ZEventOptionsChangeData::Apply));
   ZEventManager::DispatchPending();
   EXPECT_FALSE(m_app.Called("SetupOnlineManager"));
   root->DecRef();
}
