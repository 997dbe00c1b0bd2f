// New mail found by pinging an open folder or by checking a closed one: each
// message is announced once, and a closed folder's check runs the road with
// the count it found.
#include "NewMailTestUtil.h"

#include "mail/MailFolderCmn.h"
#include "mail/MfStatusCache.h"

#include "ZEvent.h"


using namespace nmtest;

namespace
{

class ClosedTest : public NewMailTest
{
protected:
   // the number of announcements made by a ping of the open folder
   static std::vector<wxString> Ping(MailFolder *mf)
   {
      zmtest::LogCapture log;
      EXPECT_TRUE(mf->Ping());
      ZEventManager::DispatchPending();
      return Announcements(log);
   }

   std::vector<wxString> Check()
   {
      zmtest::LogCapture log;
      EXPECT_TRUE(MailFolder::CheckFolder(Inbox())) << log.All();
      ZEventManager::DispatchPending();
      return Announcements(log);
   }

   static wxString Short(unsigned long n)
   {
      return wxString::Format(n == 1 ? "You have received %lu new message in the folder 'INBOX'."
                                     : "You have received %lu new messages in the folder 'INBOX'.",
                              n);
   }
};

} // anonymous namespace

TEST_F(ClosedTest, DeliveredMailIsAnnouncedOnce)
{
   Deliver("incoming", Messages(2, true));
   MailFolder_obj mf(OpenInbox());
   ASSERT_TRUE(mf);
   Set("INBOX", "ShowNewMailInfo", 0L);

   Deliver("incoming", Messages(1, false, 3));
   EXPECT_EQ(Ping(mf.Get()), std::vector<wxString>{ "You have received 1 new message in the "
                                                   "folder 'INBOX'." });
   EXPECT_TRUE(Ping(mf.Get()).empty());

   // only the newer ones, also when an older new one is still unseen
   Deliver("incoming", Messages(2, false, 4));
   EXPECT_EQ(Ping(mf.Get()), std::vector<wxString>{ "You have received 2 new messages in the "
                                                   "folder 'INBOX'." });
   EXPECT_TRUE(Ping(mf.Get()).empty());
   EXPECT_EQ(mf->GetMessageCount(), 5u);

   // closed, the folder's check finds nothing it did not announce
   mf->Close(false);
   mf.Attach(nullptr);
   EXPECT_TRUE(Check().empty());
   EXPECT_TRUE(Check().empty());

   // and reopened in the same run, nothing either
   mf.Attach(OpenInbox());
   ASSERT_TRUE(mf);
   EXPECT_TRUE(Ping(mf.Get()).empty());
}

TEST_F(ClosedTest, StatusCheckRunsTheRoadWithTheCount)
{
   Deliver("incoming", Messages(1, true));
   Deliver("incoming", Messages(2, false, 2));
   Set("INBOX", "ShowNewMailInfo", -1L);   // there is nothing to list from a count

   EXPECT_EQ(Check(), std::vector<wxString>{ Short(2) });
   ASSERT_EQ(SoundRecorder::Requests().size(), 1u);
   EXPECT_EQ(SoundRecorder::Requests()[0].what, "MailBeep");

   MailFolderStatus st;
   ASSERT_TRUE(MfStatusCache::Get()->GetStatus("INBOX", &st));
   EXPECT_EQ(st.total, 3u);
   EXPECT_EQ(st.recent, 2u);
   EXPECT_EQ(st.unread, 3u);

   // nothing changed: nothing to announce
   EXPECT_TRUE(Check().empty());

   // one more arrives: only that one is new
   Deliver("incoming", Messages(1, false, 4));
   EXPECT_EQ(Check(), std::vector<wxString>{ Short(1) });
}

TEST_F(ClosedTest, OldUnreadMailIsNotNew)
{
   // unseen but seen by a reader before: not recent, not new
   Deliver("incoming", Messages(3, true));
   EXPECT_TRUE(Check().empty());
   MailFolderStatus st;
   ASSERT_TRUE(MfStatusCache::Get()->GetStatus("INBOX", &st));
   EXPECT_EQ(st.total, 3u);
   EXPECT_EQ(st.unread, 3u);
}

TEST_F(ClosedTest, ClosedFolderWithRulesIsOpenedForThem)
{
   Deliver("incoming", Messages(1, true));
   Deliver("incoming", Messages(2, false, 2));
   TestRule *rule = m_filters.RuleFor("INBOX");

   zmtest::LogCapture log;
   EXPECT_TRUE(MailFolderCmn::ProcessClosedFolderNewMail(Inbox(), 2));
   // this call announces nothing: the opened folder does, with its messages
   EXPECT_TRUE(Announcements(log).empty()) << log.All();
   EXPECT_TRUE(SoundRecorder::Requests().empty());

   ZEventManager::DispatchPending();
   ASSERT_EQ(rule->calls.size(), 1u) << log.All();
   EXPECT_EQ(rule->calls[0].folder, "INBOX");
   EXPECT_EQ(rule->calls[0].uids, (UIdArray{ 2, 3 }));
   const auto texts = Announcements(log);
   ASSERT_EQ(texts.size(), 1u) << log.All();
   EXPECT_TRUE(texts[0].StartsWith("You have received 2 new messages in the folder 'INBOX':"))
      << texts[0];
}

TEST_F(ClosedTest, ClosedFolderThatCollectsIsOpenedForIt)
{
   Deliver("incoming", Messages(2, false));
   Inbox()->AddFlags(ZF_FLAG_COLLECT);
   Set("INBOX", "NewMailFolder", wxString("Collected"));

   zmtest::LogCapture log;
   EXPECT_TRUE(MailFolderCmn::ProcessClosedFolderNewMail(Inbox(), 2));
   EXPECT_TRUE(Announcements(log).empty()) << log.All();
   ZEventManager::DispatchPending();

   // moved away, they are the new mail of the folder that collects them
   const auto texts = Announcements(log);
   ASSERT_EQ(texts.size(), 1u) << log.All();
   EXPECT_TRUE(texts[0].StartsWith("You have received 2 new messages in the folder "
                                   "'Collected':")) << texts[0];
   EXPECT_EQ(CountMessages("Collected"), 2);
   EXPECT_EQ(CountMessages("INBOX"), 0);
}

TEST_F(ClosedTest, ClosedFolderWithoutRulesAnnouncesTheCount)
{
   zmtest::LogCapture log;
   EXPECT_TRUE(MailFolderCmn::ProcessClosedFolderNewMail(Inbox(), 7));
   EXPECT_EQ(Announcements(log), std::vector<wxString>{ Short(7) });
   // the folder was not opened for it
   EXPECT_EQ(MailFolder::GetOpenedFolderFor(Inbox()), nullptr);
}

TEST_F(ClosedTest, BadParametersAreRefused)
{
   zmtest::ClearAsserts();
   UIdArray uids{ 1 };
   EXPECT_FALSE(MailFolderCmn::DoProcessNewMail(nullptr, nullptr, &uids, 0, nullptr));
   MailFolder_obj mf(OpenInbox());
   ASSERT_TRUE(mf);
   EXPECT_FALSE(MailFolderCmn::DoProcessNewMail(Inbox(), mf.Get(), nullptr, 1, nullptr));
   EXPECT_FALSE(dynamic_cast<MailFolderCmn *>(mf.Get())->FilterNewMail(nullptr, uids));
   MailFolderCmn::ReportNewMail(nullptr, &uids, 0, nullptr);

   const auto asserts = zmtest::TakeAsserts();
   ASSERT_EQ(asserts.size(), 4u);
   EXPECT_EQ(asserts[1].msg, "ProcessNewMail: bad parameters");
   EXPECT_EQ(asserts[2].msg, "FilterNewMail: NULL filter");
   EXPECT_EQ(asserts[3].msg, "ReportNewMail: NULL folder");
}
