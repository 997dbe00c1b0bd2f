/*
 * Checks the application base object through zmtest::TestApp: the global pointer, the status bar
 * fields, the frames that may close and the timers. Each test makes its own app on the stack,
 * because zApp is set just while such an object lives. The app counts timer starts and status bar
 * rebuilds, which lets a test tell a call that did nothing from one that repeated its work.
 */
#include "ZAppBase.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(AppBaseTest, PointerLivesWithTheObject)
{
   EXPECT_EQ(zApp, nullptr);
   {
      zmtest::TestApp app;
      EXPECT_EQ(zApp, &app);
      EXPECT_EQ(app.GetLastError(), 0);
      EXPECT_FALSE(app.IsMailDebugFromCmdLine());
      EXPECT_EQ(app.GetCycleStage(), ZAppBase::Initializing);
      EXPECT_NE(app.GetCmdLineOptions(), nullptr);
      for ( int n = 0; n < 4; n++ )
         EXPECT_EQ(app.StatusPane(n), -1) << n;
   }
   EXPECT_EQ(zApp, nullptr);
}

TEST(AppBaseTest, StatusFieldsKeepAscendingKinds)
{
   zmtest::TestApp app;

   // kind, expected index, panes after
   struct Case { int kind, index; int panes[4]; } cases[] =
   {
      { ZAppBase::SF_OUTBOX,   1, { 0, 3, -1, -1 } },
      { ZAppBase::SF_ONLINE,   1, { 0, 2, 3, -1 } },
      { ZAppBase::SF_OUTBOX,   2, { 0, 2, 3, -1 } },   // already there
      { ZAppBase::SF_FOLDER,   1, { 0, 1, 2, 3 } },
      { ZAppBase::SF_STANDARD, 0, { 0, 1, 2, 3 } },
   };

   // The rows share one app, so their order matters. The outbox field first gets index 1, then the
   // online field, a lower kind, takes that place and moves it to 2. A slot of -1 is empty.
   for ( const auto& c : cases )
   {
      EXPECT_EQ(app.GetStatusField(c.kind), c.index) << "kind " << c.kind;
      for ( int n = 0; n < 4; n++ )
         EXPECT_EQ(app.StatusPane(n), c.panes[n]) << "kind " << c.kind << " slot " << n;
   }

   // Removal closes the gap: the outbox kind, 3, moves from slot 3 to slot 2.
   app.RemoveStatusField(ZAppBase::SF_ONLINE);
   EXPECT_EQ(app.StatusPane(1), 1);
   EXPECT_EQ(app.StatusPane(2), 3);
   EXPECT_EQ(app.StatusPane(3), -1);

   const int before = app.m_statusBarRecreated;
   app.RemoveStatusField(ZAppBase::SF_ONLINE);   // not there: nothing happens
   EXPECT_EQ(app.m_statusBarRecreated, before);
}

TEST(AppBaseTest, FramesOkToClose)
{
   zmtest::TestApp app;
   // Made-up addresses that serve as identities and must not be dereferenced.
   const wxWindow *f1 = reinterpret_cast<const wxWindow *>(0x10);
   const wxWindow *f2 = reinterpret_cast<const wxWindow *>(0x20);

   EXPECT_FALSE(app.IsOkToClose(f1));
   app.AddToFramesOkToClose(f1);
   EXPECT_TRUE(app.IsOkToClose(f1));
   EXPECT_FALSE(app.IsOkToClose(f2));
   app.ResetFramesOkToClose();
   EXPECT_FALSE(app.IsOkToClose(f1));
}

TEST(AppBaseTest, RestartTimerOnlyRestartsARunningTimer)
{
   zmtest::TestApp app;
   EXPECT_FALSE(app.RestartTimer(ZAppBase::Timer_Away));
   EXPECT_EQ(app.TimerStarts(ZAppBase::Timer_Away), 0);

   app.StartTimer(ZAppBase::Timer_Away);
   EXPECT_TRUE(app.RestartTimer(ZAppBase::Timer_Away));
   // One start from StartTimer() and one from the restart.
   EXPECT_EQ(app.TimerStarts(ZAppBase::Timer_Away), 2);
   EXPECT_TRUE(app.TimerRunning(ZAppBase::Timer_Away));
}

TEST(AppBaseTest, UserActivityRestartsTheAwayTimerWhenAutoAwayIsOn)
{
   zmtest::TestApp app;
   app.StartTimer(ZAppBase::Timer_Away);

   app.OnUserActivity();
   EXPECT_EQ(app.TimerStarts(ZAppBase::Timer_Away), 1) << "auto-away off: nothing to do";

   app.SetAutoAway(true);
   app.OnUserActivity();
   EXPECT_EQ(app.TimerStarts(ZAppBase::Timer_Away), 2);
}
