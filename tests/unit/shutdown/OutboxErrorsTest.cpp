// Emptying the outbox when there is nothing to send or no outbox to send from:
// what the user is told, and that nothing else happens.
#include "ShutdownTestUtil.h"

using namespace shutdown;

TEST_F(ShutdownTest, SendOutboxWithNothingToSend)
{
   struct Case
   {
      const char *what, *lines;
      const char *junkFile;          // the outbox's file holds this when set
      std::vector<std::string> status;
      const char *error;             // the last one logged, empty for none
      std::vector<std::string> calls;
   } cases[] =
   {
      { "no outbox in use", "UseOutBox=0\nOutBoxName=Outbox\n", nullptr, { }, "", { } },
      { "empty outbox", "UseOutBox=1\nOutBoxName=Outbox\n", nullptr,
        { "Checking for queued messages..." }, "", { "UpdateOutboxStatus" } },
      { "no such folder", "UseOutBox=1\nOutBoxName=Nowhere\n", nullptr,
        { "Checking for queued messages..." }, "Outbox folder 'Nowhere' doesn't exist",
        { "UpdateOutboxStatus" } },
      // after the reason the mail library gave
      { "not a mailbox", "UseOutBox=1\nOutBoxName=Outbox\n", "just some text\n",
        { "Checking for queued messages..." }, "Cannot open outbox 'Outbox'",
        { "UpdateOutboxStatus" } },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(Start(c.lines));
      ZFolder_obj outbox(LocalFolder("Outbox", { }));
      ASSERT_TRUE(outbox);
      if ( c.junkFile )
      {
         Profile *p = outbox->GetProfile();
         ASSERT_TRUE(zmtest::WriteFile(std::string(p->readEntry("Path", wxString()).fn_str()),
                                       c.junkFile));
         p->DecRef();
      }
      m_log.Clear();
      m_app->calls.clear();
      const int splashCloses = m_ui.SplashCloses();

      m_app->ZAppBase::SendOutbox();

      std::vector<std::string> status;
      std::string error;
      for ( const zmtest::CapturedLog& r : m_log.Records() )
      {
         if ( r.level == wxLOG_Status )
            status.push_back(r.text.ToStdString());
         else if ( r.level == wxLOG_Error )
            error = r.text.ToStdString();
      }
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(error, c.error) << m_log.All();
      EXPECT_EQ(m_app->calls, c.calls);
      // the splash goes before an error is shown
      EXPECT_EQ(m_ui.SplashCloses() > splashCloses, *c.error != '\0');
      EXPECT_TRUE(m_ui.Calls().empty());
   }
}

TEST_F(ShutdownTest, SendOutboxNeedsAName)
{
   ASSERT_TRUE(Start("UseOutBox=1\n"));
   zmtest::ClearAsserts();
   m_app->SendOutbox(wxString(), true);
   const auto asserts = zmtest::TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "missing outbox folder name");
}
