// New mail of an open local folder through the folder's filter rules and the
// collection into the new-mail folder.
#include "NewMailTestUtil.h"

#include "mail/MailFolderCmn.h"

#include "ZEvent.h"

using namespace nmtest;

namespace
{

// Delivers messages to the mailbox behind INBOX, opens the folder and hands the uids of its
// messages straight to ProcessNewMail(). SetUp() stores three messages already seen, so opening
// stays quiet and what a test observes comes from its own call. Options and rule effects are set
// before the folder is opened. The uid array is passed by reference and carries the state between
// the steps: rules and collection take uids out of it, and the announcement reports what remains.
// The return value, the log, the recorded sounds and the message counts show where the processing
// stopped.
class RoadTest : public NewMailTest
{
protected:
   void SetUp() override
   {
      // A fatal assertion in the base SetUp() only leaves that function, so its failure has to be
      // checked here before the mailbox is filled.
      NewMailTest::SetUp();
      if ( HasFatalFailure() )
         return;
      // three messages a reader saw before: opening announces nothing
      Deliver("incoming", Messages(3, true));
   }

   void Collect(const wxString& target, long move)
   {
      // Collection depends on three settings: the flag on the folder, the target's name and the
      // choice between moving (1) and copying (0).
      Inbox()->AddFlags(ZF_FLAG_COLLECT);
      Set("INBOX", "NewMailFolder", target);
      Set("INBOX", "MoveNewMail", move);
   }
};

// the rule deletes (flags) the first message and takes it out of the new ones
int DeleteFirst(MailFolder *mf, UIdArray& uids, int result)
{
   // Needs a non-empty array, and front() must be read before the erase. Of three uids the first
   // is flagged in the folder and two stay in the array for the steps after the rules.
   mf->SetMessageFlag(uids.front(), MailFolder::MSG_STAT_DELETED, true);
   uids.erase(uids.begin());
   return result;
}

} // anonymous namespace

TEST_F(RoadTest, RuleSeesTheFolderAndItsNewMessages)
{
   TestRule *rule = m_filters.RuleFor("INBOX");
   MailFolder_obj mf(OpenInbox());
   ASSERT_TRUE(mf);
   // A call made during opening would be counted together with the direct one below, which must be
   // the only one.
   ASSERT_TRUE(rule->calls.empty()) << "old messages went through the rules";

   UIdArray uids = AllUIds(mf.Get());
   ASSERT_EQ(uids.size(), 3u);
   // ProcessNewMail() may change the array it is given, so the recorded call is compared with a
   // copy taken beforehand.
   const UIdArray given = uids;
   EXPECT_TRUE(mf->ProcessNewMail(uids, nullptr));

   ASSERT_EQ(rule->calls.size(), 1u);
   EXPECT_EQ(rule->calls[0].folder, "INBOX");
   EXPECT_EQ(rule->calls[0].uids, given);
}

TEST_F(RoadTest, EverythingFilteredAwayIsNeitherCollectedNorAnnounced)
{
   // Collection by moving is switched on, so that the untouched target and the three messages left
   // in INBOX show the effect of the emptied array, not of a missing setting.
   Collect("Collected", 1);
   Set("INBOX", "CommandOnNewMail", 1L);
   Set("INBOX", "OnNewMail", wxString("touch " + m_dir.File("ran")));
   m_filters.RuleFor("INBOX")->effect = [](MailFolder *, UIdArray& uids)
   {
      // Clearing the array only stops the messages from counting as new. Nothing is flagged and
      // the result 0 asks for no expunge, so the folder still holds all three.
      uids.clear();
      return 0;
   };

   MailFolder_obj mf(OpenInbox());
   ASSERT_TRUE(mf);
   UIdArray uids = AllUIds(mf.Get());
   ASSERT_EQ(uids.size(), 3u);

   zmtest::LogCapture log;
   EXPECT_TRUE(mf->ProcessNewMail(uids, nullptr));
   EXPECT_TRUE(uids.empty());
   EXPECT_TRUE(Announcements(log).empty()) << log.All();
   EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "")) << log.All();
   EXPECT_TRUE(SoundRecorder::Requests().empty());
   EXPECT_EQ(zmtest::ReadFile(MailboxPath("collected")), "");
   EXPECT_EQ(mf->GetMessageCount(), 3u);
}

TEST_F(RoadTest, RuleResultDecidesTheExpunge)
{
   // The expunge flag works whatever SafeFilters says, the deleted flag only while SafeFilters is
   // 0. The last two rows carry an extra bit beside the named flags, and then nothing is expunged
   // although a named flag is set as well.
   struct
   {
      int result;
      long safeFilters;
      bool expunged;
   } cases[] =
   {
      { 0, 0, false },                                      // flagged only
      { FilterRule_Expunge, 0, true },                      // a rule asked for it
      { FilterRule_Expunge, 1, true },                      // ... even with safe filters
      { FilterRule_Deleted, 0, true },                      // rules deleted messages
      { FilterRule_Deleted, 1, false },                     // ... which safe filters keep
      { FilterRule_Deleted | FilterRule_Expunge | 0x1000, 0, false },   // the rules failed
      { FilterRule_Deleted | 0x8000, 0, false },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(testing::Message() << "result " << c.result << ", SafeFilters "
                                      << c.safeFilters);
      // An earlier turn may have flagged or expunged the first message, so each turn starts again
      // from an emptied mailbox with three messages.
      ASSERT_TRUE(zmtest::WriteFile(MailboxPath("incoming"), ""));
      Deliver("incoming", Messages(3, true));
      m_root->writeEntry("SafeFilters", c.safeFilters);
      // The effect stays stored in the rule after this turn, so it captures its own copy of the
      // result instead of referring to the loop's c.
      const int result = c.result;
      m_filters.RuleFor("INBOX")->effect = [result](MailFolder *mf, UIdArray& uids)
      {
         return DeleteFirst(mf, uids, result);
      };

      MailFolder_obj mf(OpenInbox());
      ASSERT_TRUE(mf);
      UIdArray uids = AllUIds(mf.Get());
      ASSERT_EQ(uids.size(), 3u);

      zmtest::LogCapture log;
      // a failing rule does not fail the road: what is left is announced
      EXPECT_TRUE(mf->ProcessNewMail(uids, nullptr));
      EXPECT_EQ(uids.size(), 2u);
      // A message that is only flagged still counts, giving 3, and the expunge brings it down to
      // 2. The announcement says 2 in both cases because it follows the uid array.
      EXPECT_EQ(mf->GetMessageCount(), c.expunged ? 2u : 3u);
      const auto texts = Announcements(log);
      ASSERT_EQ(texts.size(), 1u) << log.All();
      EXPECT_TRUE(texts[0].StartsWith("You have received 2 new messages in the folder 'INBOX'"))
         << texts[0];

      // Closed before the next turn rewrites the mailbox file.
      mf->Close(false);
   }
}

TEST_F(RoadTest, MovingToTheNewMailFolderLeavesNothingToAnnounce)
{
   Collect("Collected", 1);
   MailFolder_obj mf(OpenInbox());
   ASSERT_TRUE(mf);
   UIdArray uids = AllUIds(mf.Get());
   ASSERT_EQ(uids.size(), 3u);

   // Capturing starts after the opening, so the checks see only what ProcessNewMail() logs.
   zmtest::LogCapture log;
   EXPECT_TRUE(mf->ProcessNewMail(uids, nullptr)) << log.All();
   EXPECT_TRUE(uids.empty());
   EXPECT_TRUE(Announcements(log).empty()) << log.All();
   EXPECT_TRUE(SoundRecorder::Requests().empty());

   EXPECT_EQ(mf->GetMessageCount(), 0u);
   mf->Close(false);
   EXPECT_EQ(CountMessages("Collected"), 3);
}

TEST_F(RoadTest, CopyingToTheNewMailFolderStillAnnounces)
{
   Collect("Collected", 0);
   MailFolder_obj mf(OpenInbox());
   ASSERT_TRUE(mf);
   UIdArray uids = AllUIds(mf.Get());
   const UIdArray given = uids;

   zmtest::LogCapture log;
   EXPECT_TRUE(mf->ProcessNewMail(uids, nullptr)) << log.All();
   // Copying leaves the originals in INBOX, so their uids stay valid and the announcement goes on
   // with all three. Afterwards both folders hold three messages.
   EXPECT_EQ(uids, given);
   const auto texts = Announcements(log);
   ASSERT_EQ(texts.size(), 1u) << log.All();
   EXPECT_TRUE(texts[0].StartsWith("You have received 3 new messages in the folder 'INBOX':"))
      << texts[0];
   EXPECT_EQ(SoundRecorder::Requests().size(), 1u);

   EXPECT_EQ(mf->GetMessageCount(), 3u);
   EXPECT_EQ(CountMessages("Collected"), 3);
}

TEST_F(RoadTest, CollectingIntoItselfSwitchesCollectionOff)
{
   Collect("INBOX", 1);
   MailFolder_obj mf(OpenInbox());
   ASSERT_TRUE(mf);
   UIdArray uids = AllUIds(mf.Get());
   const UIdArray given = uids;

   zmtest::LogCapture log;
   // The error ends the processing before the announcement, with the uids and the folder
   // unchanged.
   EXPECT_FALSE(mf->ProcessNewMail(uids, nullptr));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
      "Cannot collect mail from folder 'INBOX' into itself, please modify the properties "
      "for this folder.\n\nDisabling automatic mail collection for now.")) << log.All();
   EXPECT_EQ(m_ui.SplashCloses(), 1);
   EXPECT_TRUE(Announcements(log).empty()) << log.All();
   EXPECT_EQ(uids, given);
   EXPECT_EQ(mf->GetMessageCount(), 3u);

   // switched off for good: the stored type lost the flag, the type is kept
   EXPECT_FALSE(Inbox()->GetFlags() & ZF_FLAG_COLLECT);
   EXPECT_EQ(Inbox()->GetType(), ZF_FILE);
   // The second call gets the same uids. With the flag gone it skips the collection, succeeds and
   // announces them; clearing the log keeps the first call's messages out of the count.
   log.Clear();
   EXPECT_TRUE(mf->ProcessNewMail(uids, nullptr));
   EXPECT_EQ(Announcements(log).size(), 1u) << log.All();
}

TEST_F(RoadTest, FailedCollectionEndsTheRoad)
{
   struct { long move; const char *verb; } cases[] = { { 1, "move" }, { 0, "copy" } };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.verb);
      Collect("No such folder", c.move);
      MailFolder_obj mf(OpenInbox());
      ASSERT_TRUE(mf);
      UIdArray uids = AllUIds(mf.Get());
      const UIdArray given = uids;

      zmtest::LogCapture log;
      EXPECT_FALSE(mf->ProcessNewMail(uids, nullptr));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
         wxString::Format("Cannot %s new mail from folder 'INBOX' to 'No such folder'.",
                          c.verb))) << log.All();
      // A failed collection changes neither the array nor the folder, which is also why the second
      // turn can use the same mailbox without a new delivery.
      EXPECT_EQ(uids, given);
      EXPECT_TRUE(Announcements(log).empty()) << log.All();
      EXPECT_TRUE(SoundRecorder::Requests().empty());
      EXPECT_EQ(mf->GetMessageCount(), 3u);
   }
}

TEST_F(RoadTest, FolderOutsideTheTreeHasNoRoad)
{
   // This folder reads the same mailbox file as INBOX but has no place in the folder tree.
   ZFolder_obj loose(ZFolder::CreateTempFile("Loose", MailboxPath("incoming")));
   ASSERT_TRUE(loose);
   // A rule is registered on purpose: its empty call list then shows that the filters were not
   // reached, not that there was no rule to run.
   m_filters.RuleFor("Loose");
   MailFolder_obj mf(MailFolder::OpenFolder(loose.Get()));
   ASSERT_TRUE(mf);
   // Events queued by the opening are delivered now, before the log is captured.
   ZEventManager::DispatchPending();
   UIdArray uids = AllUIds(mf.Get());

   zmtest::LogCapture log;
   // Having nothing to do counts as success, and the uids are left alone.
   EXPECT_TRUE(mf->ProcessNewMail(uids, nullptr));
   EXPECT_EQ(uids.size(), 3u);
   EXPECT_TRUE(m_filters.RuleFor("Loose")->calls.empty());
   EXPECT_TRUE(Announcements(log).empty()) << log.All();
}
