// A flag change reported just before the folder closes: its event is still
// queued when the folder goes, and may be delivered after a reopen.
#include "../folders/FolderServerTest.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "ZEvent.h"

using namespace fstest;

namespace
{

class StatusEvents : public ZEventReceiver
{
public:
   StatusEvents() : m_handle(ZEventManager::Register(*this, ZEventId_MsgStatus)) { }
   ~StatusEvents() override { ZEventManager::Deregister(m_handle); }

   bool OnZEvent(ZEventData&) override
   {
      count++;
      return true;
   }

   int count = 0;

private:
   ZEventManager::Handle m_handle;
};

class StatusAfterCloseTest : public FolderServerTest
{
};

} // anonymous namespace

TEST_F(StatusAfterCloseTest, QueuedStatusChangeOutlivesTheClose)
{
   for ( bool reopen : { false, true } )
   {
      SCOPED_TRACE(reopen ? "reopened before the event" : "left closed");
      const std::string user = NewUser(reopen ? "status-reopen" : "status-closed", 3);
      ZFolder_obj folder(ImapFolder(reopen ? "Reopened" : "Closed", user, "INBOX"));
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf);
      HeaderInfoList *listing = mf->GetHeaders();
      ASSERT_TRUE(listing);
      ASSERT_EQ(listing->Count(), 3u);
      listing->DecRef();
      ZEventManager::DispatchPending();
      zmtest::ClearAsserts();

      ASSERT_TRUE(mf->SetMessageFlag(1, MailFolder::MSG_STAT_FLAGGED, true));
      // the status event is queued, not delivered, when the folder closes
      mf->Close();

      StatusEvents events;
      if ( reopen )
      {
         MailFolder_obj again(MailFolder::OpenFolder(folder.Get()));
         ASSERT_TRUE(again);
         listing = again->GetHeaders();
         ASSERT_TRUE(listing);
         ZEventManager::DispatchPending();
         ASSERT_TRUE(again->SetMessageFlag(2, MailFolder::MSG_STAT_FLAGGED, true));
         ZEventManager::DispatchPending();

         // the change after the reopen is told and shown
         EXPECT_GE(events.count, 1);
         const HeaderInfo *second = listing->GetItemByMsgno(2);
         ASSERT_TRUE(second);
         EXPECT_TRUE(second->GetStatus() & MailFolder::MSG_STAT_FLAGGED);
         listing->DecRef();
         again->Close();
      }
      ZEventManager::DispatchPending();

      for ( const auto& a : zmtest::TakeAsserts() )
         ADD_FAILURE() << a.file << ":" << a.line << " " << a.cond << " " << a.msg;
   }
}
