// What the tests of ticketed operations share: local mailbox folders opened
// through c-client, wrapped for ticketed operations, and a receiver that keeps
// every result it is given.
#ifndef ZMTEST_TICKETS_TICKETSTEST_H
#define ZMTEST_TICKETS_TICKETSTEST_H

#include "../mailops/MailOpsFixture.h"

#include "ASMailFolder.h"
#include "ZEvent.h"

#include <vector>

namespace zmtest
{

/// Keeps a reference to each result of a ticketed operation it receives, and
/// lets every other receiver see it too.
class ResultRecorder : public ZEventReceiver
{
public:
   ResultRecorder() { m_handle = ZEventManager::Register(*this, ZEventId_ASFolderResult); }

   ~ResultRecorder() override
   {
      ZEventManager::Deregister(m_handle);
      Clear();
   }

   bool OnZEvent(ZEventData& event) override
   {
      m_results.push_back(static_cast<ZEventASFolderResultData&>(event).GetResult());
      return true;
   }

   size_t Count() const { return m_results.size(); }
   ASMailFolderResult *operator[](size_t n) const { return m_results.at(n); }

   void Clear()
   {
      for ( ASMailFolderResult *r : m_results )
         SafeDecRef(r);
      m_results.clear();
   }

private:
   ZEventManager::Handle m_handle;
   std::vector<ASMailFolderResult *> m_results;
};

class TicketsTest : public MailOpsTest
{
protected:
   void SetUp() override
   {
      MailOpsTest::SetUp();
      WriteBox({ MSG_LUNCH, MSG_REPLY, MSG_OTHER });
      m_mf = Open("Box");
      ASSERT_TRUE(m_mf);
      m_asmf = ASMailFolder::Create(m_mf);
      ASSERT_TRUE(m_asmf);
      m_uids = Uids(m_mf);
      ASSERT_EQ(m_uids.size(), 3u);
   }

   void TearDown() override
   {
      ZEventManager::DispatchPending();
      m_results.Clear();
      SafeDecRef(m_asmf);
      m_asmf = nullptr;
      SafeDecRef(m_mf);
      m_mf = nullptr;
      MailOpsTest::TearDown();
   }

   /// The UIDs of the messages given by their positions (from 0).
   UIdArray Pick(std::initializer_list<size_t> positions) const
   {
      UIdArray uids;
      for ( size_t n : positions )
         uids.push_back(m_uids.at(n));
      return uids;
   }

   MailFolder *m_mf = nullptr;
   ASMailFolder *m_asmf = nullptr;
   UIdArray m_uids;
   ResultRecorder m_results;
};

} // namespace zmtest

#endif // ZMTEST_TICKETS_TICKETSTEST_H
