// The mail layer cleaned up is set up again by its next use: its drivers run
// their set-up once more, so folders opened afterwards get their events.
#include "MailOpsFixture.h"

#include "mail/ZFDriver.h"

using namespace zmtest;

TEST_F(MailOpsTest, CleanedUpLayerIsSetUpAgainByTheNextOpen)
{
   WriteBox({ MSG_LUNCH });
   ZFDriver *driver = ZFDriver::Find("cclient");
   ASSERT_TRUE(driver);
   {
      MailFolder_obj mf(Open("Box"));
      ASSERT_TRUE(mf);
   }
   EXPECT_TRUE(driver->IsInitialized());

   ZEventManager::DispatchPending();
   MailFolder::CleanUp();
   EXPECT_FALSE(driver->IsInitialized());

   // a message arriving in the reopened folder is noticed again
   MailFolder_obj mf(Open("Box"));
   ASSERT_TRUE(mf);
   EXPECT_TRUE(driver->IsInitialized());
   EXPECT_EQ(mf->GetMessageCount(), 1u);
   const std::string more = "From sender@example.org Thu Jan  1 10:00:00 2004\n" +
                            std::string(MSG_OTHER) + "\n";
   FILE *fp = fopen((m_home + "/box").c_str(), "a");
   ASSERT_TRUE(fp);
   fputs(more.c_str(), fp);
   fclose(fp);
   EXPECT_TRUE(mf->Ping());
   EXPECT_EQ(mf->GetMessageCount(), 2u);
}
