// Ticketed operations on local mailbox folders: the tickets, the result of each
// request and when it arrives, what the requests do to the folder, the message
// a result carries, and the ticket list.
#include "TicketsTest.h"

#include "mail/Sequence.h"

#include "SearchCriterium.h"

#include <wx/filefn.h>

#include <functional>

using namespace zmtest;

namespace
{

// Callers test these bits with & against what Status() returns, so other flags a message carries
// do not disturb the checks.
const int SEEN = MailFolder::MSG_STAT_SEEN;
const int DELETED = MailFolder::MSG_STAT_DELETED;
const int FLAGGED = MailFolder::MSG_STAT_FLAGGED;

// any address will do as the caller's data: it only travels
UserData Data(int n)
{
   // Static, so the addresses stay good after the return and the same n gives the same address
   // each time: a result's user data can be compared with a second call of Data(). n must stay
   // within 0..15; the table of requests below uses 0 to 11.
   static char marks[16];
   return &marks[n];
}

// how many messages the folder holds, opened afresh
size_t CountIn(const char *name)
{
   // A folder that does not open counts as size_t(-1), which no expected count equals, so it
   // cannot pass for an empty folder, which gives 0. Both holders release what they hold on
   // return, so counting leaves no reference behind.
   ZFolder_obj f(ZFolder::Get(name));
   MailFolder_obj mf(MailFolder::OpenFolder(f.Get()));
   return mf ? size_t(mf->GetMessageCount()) : size_t(-1);
}

} // anonymous namespace

// A fresh process takes the first tickets of its run: 0, then 1, also for a
// request that sends no result.
TEST_F(TicketsTest, FirstTicketsOfARunAreZeroAndOne)
{
   // In this style the child process runs the test binary anew instead of continuing from a fork,
   // so tickets taken by tests that ran earlier here are not carried into it.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // The child reports through its exit code: 0 if both tickets are right, otherwise 10 plus the
   // first ticket, so a first ticket of 3 shows as 13. _exit() skips the normal cleanup, including
   // the flushing of stdio buffers, hence the fflush() before it.
   EXPECT_EXIT(
      {
         const Ticket first = m_asmf->Ping();
         const Ticket second = m_asmf->MarkRead(&m_uids, nullptr, true);
         fflush(nullptr);
         _exit(first == 0 && second == 1 ? 0 : 10 + first);
      },
      ::testing::ExitedWithCode(0), "");
}

// The number a run has reached depends on what ran before in the process, so only the step from
// one request to the next is checked here.
TEST_F(TicketsTest, EveryRequestTakesTheNextTicket)
{
   const UIdArray one = Pick({ 0 });
   Sequence seq;
   // Holds a UID, not a message number, to match the SEQ_UID passed along with it.
   seq.Add(m_uids[1]);

   // requests with and without a result, and those that go through another
   const std::vector<std::pair<const char *, std::function<Ticket()>>> requests = {
      { "Ping", [&] { return m_asmf->Ping(); } },
      { "MarkRead", [&] { return m_asmf->MarkRead(&one, nullptr, true); } },
      { "DeleteMessage", [&] { return m_asmf->DeleteMessage(m_uids[2]); } },
      { "UnDeleteMessage", [&] { return m_asmf->UnDeleteMessage(m_uids[2]); } },
      { "SetFlagForAll", [&] { return m_asmf->SetFlagForAll(FLAGGED, false); } },
      { "SetSequenceFlag", [&] { return m_asmf->SetSequenceFlag(MailFolder::SEQ_UID, seq,
                                                                FLAGGED, true); } },
      { "GetMessage", [&] { return m_asmf->GetMessage(m_uids[0], nullptr); } },
      { "ReplyMessages", [&] { UIdArray none;
                               // An empty selection leaves nothing to reply to, yet the request
                               // must take its ticket like the others.
                               return m_asmf->ReplyMessages(&none, MailFolder::Params(),
                                                            nullptr, nullptr); } },
      { "ExpungeMessages", [&] { return m_asmf->ExpungeMessages(); } },
   };

   // This ticket is the base for the first comparison in the loop.
   Ticket last = m_asmf->Ping();
   for ( const auto& r : requests )
   {
      const Ticket t = r.second();
      EXPECT_EQ(t, last + 1) << r.first;
      // Goes on from the ticket really returned, so one wrong step fails under one name only: with
      // 5 expected and 7 returned, the next request is checked against 8.
      last = t;
   }

   // a flag of one message takes a ticket too, though it returns none
   m_asmf->SetMessageFlag(m_uids[0], FLAGGED, true);
   // The flag call took last + 1 without handing it out, which shows only as a gap: if the loop
   // ended at 12, the flag had 13 and this gets 14.
   EXPECT_EQ(m_asmf->Ping(), last + 2);
   EXPECT_TRUE(TakeAsserts().empty());
}

// The cases share one folder and run in the order of the table, and later ones count on what
// earlier ones left behind: the read flags, the messages in Copy and the number of messages in the
// box. A new case must fit the state at its place.
TEST_F(TicketsTest, ResultsArriveAfterTheRequestWithWhatItDid)
{
   const std::string saved = m_home + "/saved-by-name";
   const std::string asked = m_home + "/saved-as-asked";
   ZFolder_obj copy(ZFolder::Get("Copy"));
   // The subject matches neither search below. This message is already in the folder when the
   // searches run, so a match would spoil their expected results.
   const wxString appended =
      "From: eve@example.org\r\nSubject: Appended\r\nMessage-ID: <9@example.org>\r\n"
      "\r\nText.\r\n";
   SearchCriterium minutes(SearchCriterium::SC_SUBJECT, "Minutes");
   SearchCriterium nothing(SearchCriterium::SC_SUBJECT, "no such subject");
   // Queued for the one case that asks for a file name. The case before it checks that nothing was
   // asked yet, and the end of the test that the answer was used up.
   m_ui.AnswerText(asked);

   struct Case
   {
      const char *name;
      // Gets the address of the loop's own copy of the selection. The append and search cases
      // ignore it, as they work on no given messages.
      std::function<Ticket(const UIdArray *, UserData)> request;
      UIdArray selection;
      int operation;
      int value;
      bool sequenceIsSelection;     // else: no sequence, or the one checked below
      // Runs after delivery while the recorder still holds the result, so it may look at both the
      // result and the folder.
      std::function<void(ASMailFolderResult *)> check;
   };

   // The selections are picked while the table is built, before any request has run, so they name
   // the messages by the UIDs they had at the start. The lambdas refer to this test's locals and
   // must not outlive it.
   const Case cases[] = {
      { "MarkRead",
        [&](const UIdArray *s, UserData ud) { return m_asmf->MarkRead(s, ud, true); },
        Pick({ 0, 1 }), ASMailFolder::Op_MarkRead, 1, true,
        [&](ASMailFolderResult *) {
           EXPECT_TRUE(Status(m_mf, m_uids[0]) & SEEN);
           EXPECT_TRUE(Status(m_mf, m_uids[1]) & SEEN);
           // The message left out of the selection must stay as it was.
           EXPECT_FALSE(Status(m_mf, m_uids[2]) & SEEN);
        } },
      { "MarkUnread",
        [&](const UIdArray *s, UserData ud) { return m_asmf->MarkRead(s, ud, false); },
        Pick({ 1 }), ASMailFolder::Op_MarkUnread, 1, true,
        [&](ASMailFolderResult *) {
           // Still read from the case before: only the selected message loses the flag.
           EXPECT_TRUE(Status(m_mf, m_uids[0]) & SEEN);
           EXPECT_FALSE(Status(m_mf, m_uids[1]) & SEEN);
        } },
      { "SaveMessages",
        [&](const UIdArray *s, UserData ud) { return m_asmf->SaveMessages(s, "Copy", ud); },
        Pick({ 0 }), ASMailFolder::Op_SaveMessages, 1, true,
        [&](ASMailFolderResult *) { EXPECT_EQ(CountIn("Copy"), 1u); } },
      { "SaveMessagesToFolder",
        [&](const UIdArray *s, UserData ud) {
           // Copy already holds the message saved by the case before, so the two saved here make
           // three.
           return m_asmf->SaveMessagesToFolder(s, nullptr, copy.Get(), ud); },
        Pick({ 1, 2 }), ASMailFolder::Op_SaveMessagesToFolder, 1, true,
        [&](ASMailFolderResult *) { EXPECT_EQ(CountIn("Copy"), 3u); } },
      { "SaveMessagesToFile",
        [&](const UIdArray *s, UserData ud) { return m_asmf->SaveMessagesToFile(s, saved, ud); },
        Pick({ 2 }), ASMailFolder::Op_SaveMessagesToFile, 1, true,
        [&](ASMailFolderResult *) {
           EXPECT_NE(ReadFile(saved).find("Subject: Minutes"), std::string::npos);
           EXPECT_TRUE(m_ui.Calls().empty());
        } },
      { "SaveMessagesToFileAsked",
        [&](const UIdArray *s, UserData ud) {
           // The cast selects the overload that asks for the file name instead of taking one.
           return m_asmf->SaveMessagesToFile(s, (wxWindow *)nullptr, ud); },
        Pick({ 0 }), ASMailFolder::Op_SaveMessagesToFile, 1, true,
        [&](ASMailFolderResult *) {
           // A failing ASSERT in here leaves only this lambda. That protects the index below from
           // an empty list, while the loop carries on with the next case.
           ASSERT_EQ(m_ui.Calls().size(), 1u);
           EXPECT_EQ(m_ui.Calls()[0].kind, "save");
           EXPECT_NE(ReadFile(asked).find("Subject: Lunch plans"), std::string::npos);
        } },
      { "DeleteMessages",
        [&](const UIdArray *s, UserData ud) { return m_asmf->DeleteMessages(s, 0, ud); },
        Pick({ 2 }), ASMailFolder::Op_DeleteMessages, 1, true,
        [&](ASMailFolderResult *) { EXPECT_TRUE(Status(m_mf, m_uids[2]) & DELETED); } },
      { "AppendMessage",
        [&](const UIdArray *, UserData ud) { return m_asmf->AppendMessage(appended, ud); },
        UIdArray(), ASMailFolder::Op_AppendMessage, 1, false,
        [&](ASMailFolderResult *r) {
           EXPECT_EQ(r->GetSequence(), nullptr);
           // Three messages from the start and the new one. The one marked deleted by the case
           // before still counts, as nothing has expunged it.
           EXPECT_EQ(m_mf->GetMessageCount(), 4u);
        } },
      { "SearchFindsOne",
        [&](const UIdArray *, UserData ud) { return m_asmf->SearchMessages(&minutes, ud); },
        UIdArray(), ASMailFolder::Op_SearchMessages, 1, false,
        [&](ASMailFolderResult *r) {
           // For a search the sequence carries the messages found, not a selection handed in.
           ASSERT_TRUE(r->GetSequence());
           EXPECT_EQ(*r->GetSequence(), Pick({ 2 }));
        } },
      { "SearchFindsNothing",
        [&](const UIdArray *, UserData ud) { return m_asmf->SearchMessages(&nothing, ud); },
        UIdArray(), ASMailFolder::Op_SearchMessages, 0, false,
        [&](ASMailFolderResult *r) {
           // No sequence and an empty one are both accepted as "nothing found".
           if ( r->GetSequence() )
           {
              EXPECT_TRUE(r->GetSequence()->empty());
           }
        } },
      // no filters configured: the rule's result is 0
      { "ApplyFilterRules",
        [&](const UIdArray *s, UserData ud) { return m_asmf->ApplyFilterRules(s, ud); },
        Pick({ 0 }), ASMailFolder::Op_ApplyFilterRules, 0, true,
        [&](ASMailFolderResult *) { } },
      // moved to the trash and expunged: last, as it takes the message away
      { "DeleteOrTrashMessages",
        [&](const UIdArray *s, UserData ud) {
           return m_asmf->DeleteOrTrashMessages(s, 0, ud); },
        Pick({ 1 }), ASMailFolder::Op_DeleteMessages, 1, true,
        [&](ASMailFolderResult *) {
           EXPECT_EQ(CountIn("Trash"), 1u);
           // 4 - 1 = 3: only the message moved to the trash is gone. The one merely marked deleted
           // earlier is not swept out with it.
           EXPECT_EQ(m_mf->GetMessageCount(), 3u);
        } },
   };

   int n = 0;
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.name);
      // A copy, because the array is overwritten below and the table is const.
      UIdArray selection = c.selection;
      // A different address for each case, so a result left over from another request would not
      // match.
      const UserData ud = Data(n++);
      const Ticket t = c.request(&selection, ud);
      EXPECT_NE(t, ILLEGAL_TICKET);

      // queued, not delivered, while the request runs
      EXPECT_EQ(m_results.Count(), 0u);
      // what the caller does with its array afterwards changes no result
      const UIdArray given = selection;
      selection.assign(1, 12345);
      ZEventManager::DispatchPending();

      // Exactly one result per request. The test stops here otherwise, since the index below needs
      // an element.
      ASSERT_EQ(m_results.Count(), 1u);
      ASMailFolderResult *r = m_results[0];
      EXPECT_EQ(r->GetTicket(), t);
      EXPECT_EQ(r->GetUserData(), ud);
      EXPECT_EQ(r->GetFolder(), m_asmf);
      EXPECT_EQ(r->GetOperation(), c.operation);
      ASMailFolderResultInt *ri = dynamic_cast<ASMailFolderResultInt *>(r);
      ASSERT_TRUE(ri);
      EXPECT_EQ(ri->GetValue(), c.value);
      if ( c.sequenceIsSelection )
      {
         ASSERT_TRUE(r->GetSequence());
         EXPECT_EQ(*r->GetSequence(), given);
      }
      c.check(r);
      // Comes after the check, which still uses r, and empties the recorder so that the next round
      // starts from a count of 0.
      m_results.Clear();
   }
   EXPECT_EQ(m_ui.PendingAnswers(), 0u);
   for ( const AssertReport& a : TakeAsserts() )
      ADD_FAILURE() << a.file << ":" << a.line << ": " << a.cond << " " << a.msg;
}

// The folder is looked at right after each call, before any event is dispatched: the changes are
// made during the request, and only the news of them waits in the queue.
TEST_F(TicketsTest, RequestsWithoutResultChangeTheFolder)
{
   Sequence second;
   second.Add(m_uids[1]);
   const UIdArray third = Pick({ 2 });

   m_asmf->SetMessageFlag(m_uids[0], FLAGGED, true);
   m_asmf->SetSequenceFlag(MailFolder::SEQ_UID, second, FLAGGED, true);
   EXPECT_TRUE(Status(m_mf, m_uids[0]) & FLAGGED);
   EXPECT_TRUE(Status(m_mf, m_uids[1]) & FLAGGED);
   EXPECT_FALSE(Status(m_mf, m_uids[2]) & FLAGGED);

   m_asmf->SetFlagForAll(SEEN, true);
   for ( UIdType uid : m_uids )
      EXPECT_TRUE(Status(m_mf, uid) & SEEN);

   // marked deleted by the ticketed call, unmarked by both forms of undelete
   m_asmf->DeleteMessages(&third, 0, nullptr);
   EXPECT_TRUE(Status(m_mf, m_uids[2]) & DELETED);
   // Takes user data like the requests that answer, but no result comes back with it, as the count
   // at the end shows.
   m_asmf->UnDeleteMessages(&third, Data(1));
   EXPECT_FALSE(Status(m_mf, m_uids[2]) & DELETED);
   m_asmf->DeleteMessage(m_uids[2]);
   m_asmf->UnDeleteMessage(m_uids[2]);
   EXPECT_FALSE(Status(m_mf, m_uids[2]) & DELETED);

   m_asmf->DeleteMessage(m_uids[0]);
   m_asmf->ExpungeMessages();
   // Only the first message was still marked when the folder was expunged; the third had been
   // unmarked twice, so 3 - 1 = 2 remain.
   EXPECT_EQ(m_mf->GetMessageCount(), 2u);
   m_asmf->Ping();

   // only the three deletions queued a result
   ZEventManager::DispatchPending();
   // One from DeleteMessages() and two from DeleteMessage(), which reports under the same
   // operation as the plural form.
   ASSERT_EQ(m_results.Count(), 3u);
   for ( size_t n = 0; n < 3; n++ )
      EXPECT_EQ(m_results[n]->GetOperation(), ASMailFolder::Op_DeleteMessages);
   EXPECT_TRUE(TakeAsserts().empty());
}

TEST_F(TicketsTest, MessageResultKeepsTheMessageUntilReleased)
{
   // a message holds its folder: the folder's count shows whether one lives
   ZEventManager::DispatchPending();
   // Read only once the queue is empty, as a result still waiting in it could hold the folder and
   // raise the base count.
   const uint32_t idle = m_mf->GetRefCount();

   // Takes the message out of each message result it sees and keeps it beyond the event.
   // Registration lasts as long as the object, so each block below has only its own takers
   // listening.
   struct Taker : ZEventReceiver
   {
      Taker() { h = ZEventManager::Register(*this, ZEventId_ASFolderResult); }
      ~Taker() override { ZEventManager::Deregister(h); }
      bool OnZEvent(ZEventData& ev) override
      {
         // The holder gives the result back when OnZEvent() returns. A reference left over here
         // would keep the result alive, and with it the message, and the counts below would be one
         // too high.
         ZObjectRC_obj<ASMailFolderResult>
            r(static_cast<ZEventASFolderResultData&>(ev).GetResult());
         auto *rm = dynamic_cast<ASMailFolderResultMessage *>(r.Get());
         if ( rm && take )
         {
            // Hands out a reference of the receiver's own, which has to be released apart from the
            // result's.
            Message *msg = rm->GetMessage();
            if ( msg )
            {
               subject = msg->Subject();
               uid = rm->GetUId();
               countWhileHeld = msg->GetRefCount();
               kept.push_back(msg);
            }
         }
         // Lets the event go on to the other receivers; without this the second of two takers
         // would never see the message.
         return true;
      }
      ZEventManager::Handle h;
      bool take = true;
      wxString subject;
      UIdType uid = UID_ILLEGAL;
      uint32_t countWhileHeld = 0;
      // Each pointer owns one reference that the destructor does not release: the test must call
      // DecRef() on every entry.
      std::vector<Message *> kept;
   };

   {
      Taker taker;
      m_asmf->GetMessage(m_uids[0], nullptr);
      // the result in the queue holds the message
      EXPECT_EQ(m_mf->GetRefCount(), idle + 1);
      ZEventManager::DispatchPending();

      ASSERT_EQ(taker.kept.size(), 1u);
      EXPECT_EQ(taker.subject, "Lunch plans");
      EXPECT_EQ(taker.uid, m_uids[0]);
      // the result's reference and the receiver's
      EXPECT_EQ(taker.countWhileHeld, 2u);
      // the result is gone with its event (the recorder let it go too)
      m_results.Clear();
      // With the result gone only the receiver's reference is left, and it alone keeps the
      // message, and through it the folder, held.
      EXPECT_EQ(taker.kept[0]->GetRefCount(), 1u);
      EXPECT_EQ(m_mf->GetRefCount(), idle + 1);
      taker.kept[0]->DecRef();
      EXPECT_EQ(m_mf->GetRefCount(), idle);
   }

   {
      // two receivers take it and release what they took: nothing is freed twice
      Taker one, two;
      m_asmf->GetMessage(m_uids[1], nullptr);
      ZEventManager::DispatchPending();
      m_results.Clear();
      ASSERT_EQ(one.kept.size(), 1u);
      ASSERT_EQ(two.kept.size(), 1u);
      // Both takers hold the same message, one reference each. The first DecRef() brings it to 1,
      // the second frees it and lets the folder's count fall back.
      EXPECT_EQ(one.kept[0]->GetRefCount(), 2u);
      one.kept[0]->DecRef();
      two.kept[0]->DecRef();
      EXPECT_EQ(m_mf->GetRefCount(), idle);
   }

   {
      // nobody takes it: it goes with the result and holds the folder no longer
      Taker none;
      // May be set after registration but must come before the dispatch, when the result is
      // delivered.
      none.take = false;
      m_asmf->GetMessage(m_uids[2], nullptr);
      ZEventManager::DispatchPending();
      m_results.Clear();
      EXPECT_EQ(m_mf->GetRefCount(), idle);
   }
}

TEST_F(TicketsTest, MessageOfNoSuchUidIsAnEmptyResult)
{
   // The box holds three messages, so 100 above the last UID names none of them. The request still
   // gets a ticket and an answer; the failure shows only in the missing message.
   const Ticket t = m_asmf->GetMessage(m_uids[2] + 100, Data(3));
   ZEventManager::DispatchPending();
   ASSERT_EQ(m_results.Count(), 1u);
   auto *rm = dynamic_cast<ASMailFolderResultMessage *>(m_results[0]);
   ASSERT_TRUE(rm);
   EXPECT_EQ(rm->GetTicket(), t);
   EXPECT_EQ(rm->GetOperation(), ASMailFolder::Op_GetMessage);
   EXPECT_EQ(rm->GetUserData(), Data(3));
   EXPECT_EQ(rm->GetUId(), m_uids[2] + 100);
   EXPECT_EQ(rm->GetMessage(), nullptr);
   EXPECT_EQ(rm->GetSequence(), nullptr);
   // the folder's own complaint about the UID
   TakeAsserts();
}

TEST_F(TicketsTest, AppendingAMessage)
{
   // a message of another folder is copied in; the request holds it only while
   // it runs
   WriteBox({ MSG_OTHER }, "copy");
   MailFolder_obj other(Open("Copy"));
   ASSERT_TRUE(other);
   // at() throws if the other folder turned out empty, where [] would read past the end.
   Message *msg = other->GetMessage(Uids(other.Get()).at(0));
   ASSERT_TRUE(msg);
   const uint32_t before = msg->GetRefCount();

   const Ticket t = m_asmf->AppendMessage(msg, Data(2));
   // An unchanged count means the request let go of the message before it returned. The caller may
   // therefore release it below although the result is still queued.
   EXPECT_EQ(msg->GetRefCount(), before);
   msg->DecRef();
   EXPECT_EQ(m_mf->GetMessageCount(), 4u);

   // no message: refused at once, no ticket taken, nothing queued
   const size_t pending = ZEventManager::GetPendingCount();
   // The cast selects the overload that takes a message object over the one that takes the text.
   EXPECT_EQ(m_asmf->AppendMessage(static_cast<Message *>(nullptr), nullptr), ILLEGAL_TICKET);
   const auto asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "NULL message");
   EXPECT_EQ(ZEventManager::GetPendingCount(), pending);
   // Directly after t, so the refused request used up no number.
   EXPECT_EQ(m_asmf->Ping(), t + 1);

   ZEventManager::DispatchPending();
   // Only the successful append answers: neither the refused one nor the ping adds a result.
   ASSERT_EQ(m_results.Count(), 1u);
   EXPECT_EQ(m_results[0]->GetOperation(), ASMailFolder::Op_AppendMessage);
   EXPECT_EQ(dynamic_cast<ASMailFolderResultInt *>(m_results[0])->GetValue(), 1);
}

TEST_F(TicketsTest, FailureReachesTheReceiverAsTheValue)
{
   // a file that cannot be made, a folder that does not exist, no folder
   const UIdArray all = m_uids;
   // Three ways to fail, each of which must still queue an answer with the value 0 and the full
   // selection, so that a waiting receiver learns which messages were not saved.
   m_asmf->SaveMessagesToFile(&all, m_home + "/no/such/dir/file", nullptr);
   m_asmf->SaveMessages(&all, "NoSuchFolder", nullptr);
   m_asmf->SaveMessagesToFolder(&all, nullptr, nullptr, nullptr);
   ZEventManager::DispatchPending();
   ASSERT_EQ(m_results.Count(), 3u);
   for ( size_t n = 0; n < 3; n++ )
   {
      auto *ri = dynamic_cast<ASMailFolderResultInt *>(m_results[n]);
      ASSERT_TRUE(ri);
      EXPECT_EQ(ri->GetValue(), 0) << n;
      ASSERT_TRUE(ri->GetSequence());
      EXPECT_EQ(*ri->GetSequence(), all);
   }
   // Drops whatever the failures reported, as it is not what this test is about.
   TakeAsserts();
}

TEST_F(TicketsTest, QueuedResultsKeepTheFolderOpen)
{
   // Fetched first, as the open folder is looked up through it once the wrapper and our own
   // reference are gone.
   ZFolder_obj box(ZFolder::Get("Box"));
   // the wrapper is the folder's only owner
   m_mf->DecRef();
   // Cleared so that the reference given up above is not used or released again.
   m_mf = nullptr;

   // Looks at the folder from inside the delivery, when the event's result is what still leads to
   // it.
   struct Check : ZEventReceiver
   {
      Check() { h = ZEventManager::Register(*this, ZEventId_ASFolderResult); }
      ~Check() override { ZEventManager::Deregister(h); }
      bool OnZEvent(ZEventData& ev) override
      {
         ZObjectRC_obj<ASMailFolderResult>
            r(static_cast<ZEventASFolderResultData&>(ev).GetResult());
         MailFolder_obj mf(r->GetFolder()->GetMailFolder());
         opened = mf->IsOpened();
         count = mf->GetMessageCount();
         return true;
      }
      ZEventManager::Handle h;
      bool opened = false;
      MsgnoType count = 0;
   } check;

   const UIdArray first = Pick({ 0 });
   m_asmf->MarkRead(&first, nullptr, true);
   // From here on the queued result is what keeps the wrapper, and so the folder, alive.
   m_asmf->DecRef();
   m_asmf = nullptr;
   {
      // The block ends this reference before the dispatch. Held longer, it would keep the folder
      // open by itself and the last check would fail.
      MailFolder_obj still(MailFolder::GetOpenedFolderFor(box.Get()));
      EXPECT_TRUE(still);
   }

   ZEventManager::DispatchPending();
   EXPECT_TRUE(check.opened);
   EXPECT_EQ(check.count, 3u);

   // the last result delivered, the folder goes
   m_results.Clear();
   // The recorder's copy had to go first, since a recorded result holds the folder just as a
   // queued one does.
   EXPECT_FALSE(MailFolder_obj(MailFolder::GetOpenedFolderFor(box.Get())));
}

TEST_F(TicketsTest, OpenFolderWrapsAHalfOpenedFolder)
{
   ZFolder_obj box(ZFolder::Get("Box"));
   ASMailFolder_obj asmf(ASMailFolder::OpenFolder(box.Get()));
   ASSERT_TRUE(asmf);
   EXPECT_EQ(asmf->GetName(), "Box");
   EXPECT_EQ(asmf->GetType(), ZF_FILE);
   MailFolder_obj mf(asmf->GetMailFolder());
   // a local file opens in full whatever the mode: the same folder as ours
   EXPECT_EQ(mf.Get(), m_mf);
   ZObjectRC_obj<HeaderInfoList> headers(asmf->GetHeaders());
   EXPECT_TRUE(headers);
   EXPECT_TRUE(asmf->LockFolder());
   // The lock is taken through the wrapper and seen through our own pointer, as both lead to the
   // same folder.
   EXPECT_TRUE(m_mf->IsLocked());
   asmf->UnLockFolder();
   EXPECT_FALSE(m_mf->IsLocked());

   ZFolder_obj missing(ZFolder::Create("Missing", ZF_FILE, false));
   ASSERT_TRUE(missing);
   // The directory does not exist either, so the folder cannot be opened and no wrapper may come
   // back.
   missing->SetPath(wxString(m_home) + "/no/such/box");
   LogCapture log;
   EXPECT_FALSE(ASMailFolder_obj(ASMailFolder::OpenFolder(missing.Get())));
   TakeAsserts();
}

// ----------------------------------------------------------------------------
// the ticket list
// ----------------------------------------------------------------------------

TEST(TicketList, KeepsTicketsInOrder)
{
   ZObjectRC_obj<ASTicketList> list(ASTicketList::Create());
   EXPECT_TRUE(list->IsEmpty());

   // 4 is added twice on purpose, as the list keeps duplicates.
   for ( Ticket t : { 4, 7, 4, 9 } )
      list->Add(t);
   EXPECT_FALSE(list->IsEmpty());
   EXPECT_TRUE(list->Contains(7));
   EXPECT_FALSE(list->Contains(5));

   // the first 4 goes, the second stays
   EXPECT_TRUE(list->Remove(4));
   EXPECT_TRUE(list->Contains(4));
   EXPECT_FALSE(list->Remove(5));

   // the last one added comes first
   EXPECT_EQ(list->Pop(), 9);
   // The order tells which 4 was removed: 4 7 4 9 without the first is 7 4 9 and pops as 9, 4, 7.
   // Without the second it would be 4 7 9 and pop as 9, 7, 4.
   EXPECT_EQ(list->Pop(), 4);
   EXPECT_EQ(list->Pop(), 7);
   EXPECT_TRUE(list->IsEmpty());

   // Drops earlier reports so that the single one counted below is from Pop() on the empty list.
   ClearAsserts();
   EXPECT_EQ(list->Pop(), ILLEGAL_TICKET);
   const auto asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "ticket list is empty in Pop()");

   list->Add(1);
   list->Add(2);
   list->Clear();
   EXPECT_TRUE(list->IsEmpty());
   EXPECT_FALSE(list->Contains(1));
}
