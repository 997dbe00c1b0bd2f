/*
 * Exercises the event queue: sending, dispatching, suspending and registering, including calls
 * made from inside a receiver. Send() queues a payload, and a dispatch passes it to the receivers
 * registered for its id, which append to gs_log, and then deletes it, which gs_payloadsDeleted
 * counts. Comparing the log with an expected list checks both who was called and in what order.
 * The queue and the registrations are static and outlive a test, so the fixture removes its
 * handles and drains the queue after each one.
 */
#include "ZEvent.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// what the receivers saw, in order: "name:id"
std::vector<std::string> gs_log;

// Logs each event it gets, then runs m_action if one is set, and answers with m_answer. Logging
// comes first, so entries made by nested calls in the action follow the receiver's own. An answer
// of false ends the delivery of that event.
class Receiver : public ZEventReceiver
{
public:
   explicit Receiver(const std::string& name, bool answer = true)
      : m_name(name), m_answer(answer) { }

   bool OnZEvent(ZEventData& event) override
   {
      gs_log.push_back(m_name + ":" + std::to_string(event.GetId()));
      if ( m_action )
         m_action(event);
      return m_answer;
   }

   std::string m_name;
   bool m_answer;
   std::function<void (ZEventData&)> m_action;
};

int gs_payloadsDeleted = 0;

// Counts its deletions, which shows whether the manager freed a payload exactly once, even when no
// receiver saw it.
class Payload : public ZEventData
{
public:
   explicit Payload(int id) : ZEventData(id) { }
   ~Payload() override { gs_payloadsDeleted++; }
};

class EventManagerTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      gs_log.clear();
      gs_payloadsDeleted = 0;
      zmtest::ClearAsserts();
   }

   // The receivers are locals of the test body and already gone here. Their handles must be
   // removed before the queue is drained, or a leftover event could call a dead object.
   void TearDown() override
   {
      for ( auto h : m_handles )
         ZEventManager::Deregister(h);
      ZEventManager::DispatchPending();
      EXPECT_EQ(ZEventManager::GetPendingCount(), 0u);
      EXPECT_FALSE(ZEventManager::IsSuspended());
   }

   // Registers and remembers the handle for TearDown(). A test that deregisters such a handle
   // itself must also call Forget(), because a second deregistration raises an assert.
   ZEventManager::Handle Reg(Receiver& r, int id)
   {
      ZEventManager::Handle h = ZEventManager::Register(r, id);
      m_handles.push_back(h);
      return h;
   }

   void Forget(ZEventManager::Handle h)
   {
      m_handles.erase(std::remove(m_handles.begin(), m_handles.end(), h), m_handles.end());
   }

   std::vector<ZEventManager::Handle> m_handles;
};

typedef std::vector<std::string> Log;

} // anonymous namespace

TEST_F(EventManagerTest, DeliversInRegistrationOrderToMatchingIdsOnly)
{
   Receiver a("A"), b("B"), c("C");
   Reg(a, ZEventId_OptionsChange);
   Reg(b, ZEventId_FolderUpdate);
   Reg(c, ZEventId_OptionsChange);

   ZEventManager::Send(new Payload(ZEventId_OptionsChange));
   ZEventManager::Send(new Payload(ZEventId_FolderUpdate));
   EXPECT_TRUE(gs_log.empty()) << "Send() must only queue";

   ZEventManager::DispatchPending();
   // The payloads go out in the order sent, and each one's receivers in the order registered: A
   // and C share the first event, although B was registered between them.
   EXPECT_EQ(gs_log, (Log{ "A:801", "C:801", "B:400" }));
   EXPECT_EQ(gs_payloadsDeleted, 2);
}

TEST_F(EventManagerTest, FalseStopsDeliveryButPayloadIsDeleted)
{
   Receiver a("A", false), b("B");
   Reg(a, ZEventId_OptionsChange);
   Reg(b, ZEventId_OptionsChange);

   ZEventManager::Send(new Payload(ZEventId_OptionsChange));
   ZEventManager::DispatchPending();
   EXPECT_EQ(gs_log, (Log{ "A:801" }));
   EXPECT_EQ(gs_payloadsDeleted, 1);
}

TEST_F(EventManagerTest, ReceiverDeregisteredDuringDispatchIsSkipped)
{
   Receiver a("A"), b("B");
   Reg(a, ZEventId_FolderStatus);
   ZEventManager::Handle hb = Reg(b, ZEventId_FolderStatus);
   // A runs first and removes B while the same event is being delivered, so B must be skipped even
   // though it was registered when the dispatch began.
   a.m_action = [&](ZEventData&) { EXPECT_TRUE(ZEventManager::Deregister(hb)); Forget(hb); };

   ZEventManager::Send(new Payload(ZEventId_FolderStatus));
   ZEventManager::DispatchPending();
   EXPECT_EQ(gs_log, (Log{ "A:404" }));
}

TEST_F(EventManagerTest, ReceiverRegisteredDuringDispatchSeesOnlyLaterEvents)
{
   Receiver a("A"), late("Late");
   Reg(a, ZEventId_FolderStatus);
   bool once = true;
   a.m_action = [&](ZEventData&)
   {
      if ( once )
         Reg(late, ZEventId_FolderStatus);
      once = false;
   };

   ZEventManager::Send(new Payload(ZEventId_FolderStatus));
   ZEventManager::Send(new Payload(ZEventId_FolderStatus));
   ZEventManager::DispatchPending();
   // Late joins during the first event and misses it, but gets the second, although that one was
   // queued before Late was registered.
   EXPECT_EQ(gs_log, (Log{ "A:404", "A:404", "Late:404" }));
}

TEST_F(EventManagerTest, SuspendedEventsStayQueuedAndArriveInOrder)
{
   Receiver a("A");
   Reg(a, ZEventId_FolderUpdate);
   Reg(a, ZEventId_FolderStatus);

   {
      ZEventManagerSuspender outer;
      // Suspensions are counted: the depth is 2 here, and the Suspend(false) below brings it to 1,
      // so events are still held until the suspender goes out of scope.
      ZEventManager::Suspend(true);   // nested
      ZEventManager::Send(new Payload(ZEventId_FolderUpdate));
      ZEventManager::Send(new Payload(ZEventId_FolderStatus));
      ZEventManager::DispatchPending();
      ZEventManager::Suspend(false);
      ZEventManager::DispatchPending();
      EXPECT_TRUE(gs_log.empty());
      EXPECT_EQ(ZEventManager::GetPendingCount(), 2u);

      // Dispatch() refuses too, and the payload stays the caller's
      Payload *p = new Payload(ZEventId_FolderUpdate);
      EXPECT_FALSE(ZEventManager::Dispatch(p));
      EXPECT_EQ(gs_payloadsDeleted, 0);
      delete p;
      // Takes back the count from the delete above, which was the test's own.
      gs_payloadsDeleted = 0;
   }

   ZEventManager::DispatchPending();
   EXPECT_EQ(gs_log, (Log{ "A:400", "A:404" }));
}

TEST_F(EventManagerTest, ResumeWithoutSuspendIsReported)
{
   // The unmatched resume must leave the depth at zero, not below it, or a later Suspend(true)
   // would not hold events.
   ZEventManager::Suspend(false);
   auto reports = zmtest::TakeAsserts();
   ASSERT_EQ(reports.size(), 1u);
   EXPECT_NE(reports[0].msg.find("resuming events but not suspended"), std::string::npos);
   EXPECT_FALSE(ZEventManager::IsSuspended());
}

TEST_F(EventManagerTest, CheckedDispatchFromInsideReceiverDoesNothing)
{
   Receiver a("A"), b("B");
   Reg(a, ZEventId_FolderUpdate);
   Reg(b, ZEventId_FolderStatus);
   a.m_action = [&](ZEventData&)
   {
      ZEventManager::Send(new Payload(ZEventId_FolderStatus));
      // Returns at once because a checked dispatch is already running, so "after-nested" is logged
      // before B gets its event.
      ZEventManager::DispatchPendingChecked();
      gs_log.push_back("after-nested");
   };

   ZEventManager::Send(new Payload(ZEventId_FolderUpdate));
   ZEventManager::DispatchPendingChecked();
   // the outer loop delivers what the receiver queued
   EXPECT_EQ(gs_log, (Log{ "A:400", "after-nested", "B:404" }));
}

TEST_F(EventManagerTest, CheckedDispatchSkipsWhileBusyCursorIsSwitched)
{
   class SwitchingUI : public zmtest::ScriptedUI
   {
   public:
      // Tries to dispatch in the middle of the cursor switch, the moment when a checked dispatch
      // must leave the queue alone.
      void BeginBusyCursor() override
      {
         ZEventManager::DispatchPendingChecked();
         zmtest::ScriptedUI::BeginBusyCursor();
      }
   } ui;

   Receiver a("A");
   Reg(a, ZEventId_FolderUpdate);
   ZEventManager::Send(new Payload(ZEventId_FolderUpdate));

   {
      ZBusyCursor busy;
      EXPECT_TRUE(gs_log.empty()) << "no dispatch while the cursor is being switched";
      EXPECT_EQ(ui.BusyDepth(), 1);
      // once switched, dispatching works again
      ZEventManager::DispatchPendingChecked();
      EXPECT_EQ(gs_log, (Log{ "A:400" }));
   }
   EXPECT_EQ(ui.BusyDepth(), 0);
}

TEST_F(EventManagerTest, DoubleDeregisterIsReported)
{
   Receiver a("A");
   // Registered without Reg(), since the test removes the handle itself and TearDown() would
   // report it again.
   ZEventManager::Handle h = ZEventManager::Register(a, ZEventId_FolderUpdate);
   EXPECT_TRUE(ZEventManager::Deregister(h));
   EXPECT_FALSE(ZEventManager::Deregister(h));
   auto reports = zmtest::TakeAsserts();
   ASSERT_EQ(reports.size(), 1u);
   EXPECT_NE(reports[0].msg.find("unregistering event handler which was not registered"),
             std::string::npos);
}

TEST_F(EventManagerTest, RestoreEventReachesNobodyButRunsItsDestructor)
{
   Receiver a("A");
   Reg(a, ZEventId_FolderUpdate);
   // The receiver listens for another id, so the log stays empty, yet the payload must be deleted
   // for its destructor to run.
   ZEventManager::Send(new Payload(ZEventId_FolderRestoreInter));
   ZEventManager::DispatchPending();
   EXPECT_TRUE(gs_log.empty());
   EXPECT_EQ(gs_payloadsDeleted, 1);
}

TEST_F(EventManagerTest, DispatchNullIsReported)
{
   EXPECT_FALSE(ZEventManager::Dispatch(nullptr));
   auto reports = zmtest::TakeAsserts();
   ASSERT_EQ(reports.size(), 1u);
   EXPECT_NE(reports[0].msg.find("NULL event in Dispatch()"), std::string::npos);
}

TEST_F(EventManagerTest, ReceiverSuspendingMidQueueKeepsTheRest)
{
   // a receiver that suspends while later events are queued: they are neither
   // lost nor leaked, and arrive after the resume
   Receiver a("A");
   Reg(a, ZEventId_FolderUpdate);
   Reg(a, ZEventId_FolderStatus);
   bool once = true;
   a.m_action = [&](ZEventData& ev)
   {
      if ( ev.GetId() == ZEventId_FolderUpdate && once )
      {
         once = false;
         ZEventManager::Suspend(true);
      }
   };

   ZEventManager::Send(new Payload(ZEventId_FolderUpdate));
   ZEventManager::Send(new Payload(ZEventId_FolderStatus));
   // The first event suspends the manager from within this loop, which must notice it before
   // taking the second event off the queue.
   ZEventManager::DispatchPending();
   EXPECT_EQ(gs_log, (Log{ "A:400" }));
   EXPECT_EQ(ZEventManager::GetPendingCount(), 1u);

   ZEventManager::Suspend(false);
   ZEventManager::DispatchPending();
   EXPECT_EQ(gs_log, (Log{ "A:400", "A:404" }));
   EXPECT_EQ(gs_payloadsDeleted, 2);
}

TEST_F(EventManagerTest, RegisterAllAndDeregisterAll)
{
   Receiver a("A");
   ZEventManager::Handle h1 = nullptr, h2 = nullptr;
   // The ids and the places for their handles come in pairs, and -1 ends the list.
   EXPECT_TRUE(ZEventManager::RegisterAll(&a, int(ZEventId_FolderUpdate), &h1,
                                          int(ZEventId_FolderStatus), &h2, -1));
   ASSERT_TRUE(h1 && h2);

   ZEventManager::Send(new Payload(ZEventId_FolderStatus));
   ZEventManager::Send(new Payload(ZEventId_FolderUpdate));
   ZEventManager::DispatchPending();
   // The order follows the two Send() calls, not the registration.
   EXPECT_EQ(gs_log, (Log{ "A:404", "A:400" }));

   // This list ends with a null pointer of the handle pointer type. The event sent next finds no
   // receiver, so the log stays at two entries.
   EXPECT_TRUE(ZEventManager::DeregisterAll(&h1, &h2, (ZEventManager::Handle *)nullptr));
   ZEventManager::Send(new Payload(ZEventId_FolderStatus));
   ZEventManager::DispatchPending();
   EXPECT_EQ(gs_log.size(), 2u);
}
