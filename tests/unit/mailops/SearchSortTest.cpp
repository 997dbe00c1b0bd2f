// Searching, sorting and threading on the client, the folder's filters and
// its counts, on real local mailboxes.
#include "MailOpsFixture.h"

#include "FilterRule.h"
#include "SearchCriterium.h"
#include "SortParams.h"
#include "ThreadParams.h"

using namespace zmtest;

namespace
{

// Names the base class in the call, which switches off virtual dispatch: the sorting on the client
// is tested even if the folder's own class sorts in another way. The result is sized beforehand
// because SortMessages fills it through a bare pointer.
std::vector<MsgnoType> Sorted(MailFolder *mf, long sortOrder)
{
   SortParams params;
   params.sortOrder = sortOrder;
   std::vector<MsgnoType> result(mf->GetMessageCount());
   EXPECT_TRUE(static_cast<MailFolderCmn *>(mf)->MailFolderCmn::SortMessages(result.data(),
                                                                            params));
   return result;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// searching
// ----------------------------------------------------------------------------

class SearchTest : public MailOpsTest
{
protected:
   // three messages whose UIDs (2, 3, 4) differ from their msgnos (1, 2, 3)
   void SetUp() override
   {
      // The base fixture has to be set up before a mailbox can be written or opened.
      MailOpsTest::SetUp();
      WriteBox({ "Subject: gone\n\nx\n", MSG_LUNCH, MSG_REPLY, MSG_OTHER });
      m_box.Attach(Open("Box"));
      ASSERT_TRUE(m_box);
      const UIdArray first = { Uids(m_box.Get())[0] };
      // Removing the first of four messages moves the msgnos but not the UIDs, so a search that
      // confuses the two returns wrong numbers instead of passing by chance.
      ASSERT_TRUE(m_box->DeleteMessages(&first, MailFolder::DELETE_EXPUNGE));
      m_uids = Uids(m_box.Get());
      ASSERT_EQ(m_uids.size(), 3u);
      ASSERT_NE(m_uids[0], 1u);
   }

   void TearDown() override
   {
      // The folder is released while the base fixture is still in place; the member itself would
      // be destroyed only after TearDown.
      m_box.Attach(nullptr);
      MailOpsTest::TearDown();
   }

   // Runs the client's search by naming the base class, as Sorted() does. The returned array
   // belongs to the caller and is freed by the unique_ptr. A null result is reported as a failure
   // and turned into an empty array, so the calling test can go on.
   std::vector<UIdType> Search(int what, const wxString& key, bool invert,
                               int flags = MailFolder::SEARCH_MSGNO)
   {
      const SearchCriterium crit(what, key, invert);
      std::unique_ptr<UIdArray> found(Cmn(m_box.Get())->MailFolderCmn::SearchMessages(&crit,
                                                                                      flags));
      EXPECT_TRUE(found);
      return found ? *found : UIdArray();
   }

   MailFolder_obj m_box;
   UIdArray m_uids;
};

TEST_F(SearchTest, WhatIsSearched)
{
   typedef SearchCriterium SC;
   // Inverting gives the other messages: "Lunch" finds 1 and 2, inverted 3. "noon" is found in the
   // body but not in the header. An empty key matches even the messages without a CC header. An
   // unknown criterion such as 99 matches nothing, and therefore everything when inverted.
   struct { int what; const char *key; bool invert; UIdArray msgnos; } cases[] =
   {
      { SC::SC_SUBJECT, "Lunch", false, { 1, 2 } },
      { SC::SC_SUBJECT, "Lunch", true, { 3 } },
      { SC::SC_SUBJECT, "lunch", false, { } },           // case matters
      { SC::SC_FROM, "carol", false, { 3 } },
      { SC::SC_FROM, "D\xc3\xb6rte", false, { 2 } },     // decoded from the header
      { SC::SC_TO, "ann@", false, { 2 } },
      { SC::SC_HEADER, "References: <1@", false, { 2 } },
      { SC::SC_HEADER, "noon", false, { } },
      { SC::SC_BODY, "noon", false, { 1 } },
      { SC::SC_FULL, "zw\xc3\xb6lf", false, { 2 } },     // typed text against 8-bit bytes
      { SC::SC_CC, "carol", false, { 1 } },
      { SC::SC_CC, "carol", true, { 2, 3 } },            // no CC header never matches
      { SC::SC_CC, "", false, { 1, 2, 3 } },
      { 99, "x", false, { } },
      { 99, "x", true, { 1, 2, 3 } },
   };
   for ( const auto& c : cases )
   {
      EXPECT_EQ(Search(c.what, wxString::FromUTF8(c.key), c.invert), c.msgnos)
         << c.what << " '" << c.key << "'" << (c.invert ? " inverted" : "");
   }
   // The unknown criterion is answered quietly, without an assert.
   EXPECT_TRUE(TakeAsserts().empty());
}

TEST_F(SearchTest, UidsWhenAsked)
{
   // The same two messages that are msgnos 1 and 2, now given by their UIDs 2 and 3.
   EXPECT_EQ(Search(SearchCriterium::SC_SUBJECT, "Lunch", false, MailFolder::SEARCH_UID),
             (UIdArray{ m_uids[0], m_uids[1] }));
}

TEST_F(SearchTest, ProgressAboveTheThreshold)
{
   // Three messages exceed a threshold of 2 but not one of 3. Zero shows the window here, and only
   // a negative value turns it off.
   struct { long threshold; bool shown; } cases[] =
   {
      { 2, true }, { 3, false }, { 0, true }, { -1, false },
   };
   for ( const auto& c : cases )
   {
      SetOption("Box", "FolderProgressThreshold", c.threshold);
      ScriptedProgress progress;
      EXPECT_EQ(Search(SearchCriterium::SC_SUBJECT, "Lunch", false), (UIdArray{ 1, 2 }));
      ASSERT_EQ(progress.Windows().size(), c.shown ? 1u : 0u) << c.threshold;
      if ( !c.shown )
         continue;

      const auto& w = progress.Windows()[0];
      EXPECT_EQ(w.title, "Box");
      EXPECT_EQ(w.message, "Searching in 3 messages...");
      EXPECT_EQ(w.maximum, 3);
      EXPECT_EQ(w.style, ZProgress_CanAbort | ZProgress_AppModal);
      // One update for each message, with values from 0 to 2, so the maximum of 3 is never
      // reported.
      ASSERT_EQ(w.updates.size(), 3u);
      EXPECT_EQ(w.updates[0].value, 0);
      // The update comes after the message was examined: at value 0 one match is already counted.
      EXPECT_EQ(w.updates[0].message, "Searching in 3 messages... - 1 matches found.");
      EXPECT_EQ(w.updates[1].message, "Searching in 3 messages... - 2 matches found.");
      EXPECT_EQ(w.updates[2].value, 2);
      // The third message does not match, so the count is unchanged and no new text is sent.
      EXPECT_EQ(w.updates[2].message, "");
      EXPECT_TRUE(w.closed);
   }
}

TEST_F(SearchTest, AbortReturnsWhatWasFound)
{
   SetOption("Box", "FolderProgressThreshold", 0L);
   ScriptedProgress progress;
   progress.AbortAt(1);
   // The abort comes with the first update, when message 1 has been examined and found; message 2
   // would match too but is not reached.
   EXPECT_EQ(Search(SearchCriterium::SC_SUBJECT, "Lunch", false), (UIdArray{ 1 }));
   // The script counts updates across windows, so this search is stopped at its first update as
   // well. Message 1 does not match the inverted key, and message 3, which would, is never
   // examined. The result is an empty array, not null.
   EXPECT_EQ(Search(SearchCriterium::SC_SUBJECT, "Lunch", true), (UIdArray{ }));
}

// ----------------------------------------------------------------------------
// sorting and threading
// ----------------------------------------------------------------------------

TEST_F(MailOpsTest, SortByStatusFollowsTheScore)
{
   // c-client's unix driver: Status R seen, O old (else recent); X-Status
   // D deleted, A answered, F flagged
   WriteBox({
      "Subject: recent unread\n\nx\n",                       // 1: score 5
      "Subject: seen\nStatus: RO\n\nx\n",                    // 2: 0
      "Subject: flagged seen\nStatus: RO\nX-Status: F\n\nx\n", // 3: 4
      "Subject: deleted\nStatus: RO\nX-Status: D\n\nx\n",    // 4: first of all
      "Subject: unread\nStatus: O\n\nx\n",                   // 5: 3
      "Subject: answered\nStatus: RO\nX-Status: A\n\nx\n",   // 6: -1
      "Subject: recent seen\nStatus: R\n\nx\n",              // 7: 2
   });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   // The lowest score comes first, after the deleted message: 4 (deleted), 6 (-1), 2 (0), 7 (2), 5
   // (3), 3 (4), 1 (5). All scores differ, so no tie leaves the order open and the reversed sort
   // is the exact mirror.
   EXPECT_EQ(Sorted(box.Get(), MSO_STATUS), (std::vector<MsgnoType>{ 4, 6, 2, 7, 5, 3, 1 }));
   EXPECT_EQ(Sorted(box.Get(), MSO_STATUS_REV), (std::vector<MsgnoType>{ 1, 3, 5, 7, 2, 6, 4 }));
}

// A second criterion sits four bits above the first in the sort order. In the last check the reply
// and its original count as equal by subject, so the date decides between them: msgno 2 of 1
// January goes before msgno 1 of 2 January.
TEST_F(MailOpsTest, SortByDateReversedPutsTheNewestFirst)
{
   WriteBox({ MSG_REPLY, MSG_LUNCH, MSG_OTHER });   // 2, 1 and 3 January
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   EXPECT_EQ(Sorted(box.Get(), MSO_DATE_REV), (std::vector<MsgnoType>{ 3, 1, 2 }));
   // then by subject: the reply sits next to its original
   EXPECT_EQ(Sorted(box.Get(), MSO_SUBJECT | (MSO_DATE << 4)),
             (std::vector<MsgnoType>{ 2, 1, 3 }));
}

TEST_F(MailOpsTest, ThreadingGivesTheTree)
{
   const std::string answer =
      "From: ann@example.org\nSubject: Re: Re: Lunch plans\n"
      "Date: Sat, 03 Jan 2004 12:00:00 +0100\nMessage-ID: <4@example.org>\n"
      "References: <1@example.org> <2@example.org>\n\nNoon it is.\n";
   // Stored out of order on purpose of the check: the answer is msgno 2, ahead of its parent 4 and
   // of the first message 3, so the tree can only come from the references and not from the
   // position in the mailbox.
   WriteBox({ MSG_OTHER, answer, MSG_LUNCH, MSG_REPLY });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);

   ThreadParams params;
   params.useThreading = true;
   ThreadData data(4);
   // Builds the tree only; the order and the indents are filled in by OrderAndFlatten(), which
   // therefore needs the tree checked in the next step.
   ASSERT_TRUE(Cmn(box.Get())->MailFolderCmn::ThreadMessages(params, &data));
   ASSERT_TRUE(data.m_tree);

   // 1 alone, 3 with its reply 4 and that one's reply 2
   data.OrderAndFlatten({ 1, 2, 3, 4 }, false);
   EXPECT_EQ(data.m_msgnos, (std::vector<MsgnoType>{ 1, 3, 4, 2 }));
   // Indexed by msgno and not by place in the list: the second entry says that msgno 2 is indented
   // by 2, the fourth that msgno 4 is indented by 1. By place it would read 0, 0, 1, 2.
   EXPECT_EQ(data.m_indents, (std::vector<MsgnoType>{ 0, 2, 0, 1 }));
}

TEST(CompareStatus, DeletedFirstThenByScore)
{
   typedef MailFolder M;
   // If just one of the two is deleted, it goes first and the result is -1 or 1. Otherwise the
   // result is the difference of the scores: unread adds 3, recent 2, flagged 4, and answered
   // takes 1 away. Recent without seen is 2 + 3 = 5, which against 3 for new gives 2. The searched
   // flag adds nothing.
   struct { int a, b, result; } cases[] =
   {
      { M::MSG_STAT_DELETED, M::MSG_STAT_SEEN, -1 },
      { M::MSG_STAT_SEEN, M::MSG_STAT_DELETED | M::MSG_STAT_SEEN, 1 },
      { M::MSG_STAT_SEEN | M::MSG_STAT_ANSWERED, M::MSG_STAT_SEEN, -1 },
      { M::MSG_STAT_SEEN, M::MSG_STAT_SEEN | M::MSG_STAT_RECENT, -2 },
      { M::MSG_STAT_RECENT, M::MSG_STAT_NEW, 2 },
      { M::MSG_STAT_NEW, M::MSG_STAT_SEEN, 3 },
      { M::MSG_STAT_SEEN | M::MSG_STAT_FLAGGED, M::MSG_STAT_SEEN, 4 },
      { M::MSG_STAT_DELETED | M::MSG_STAT_FLAGGED, M::MSG_STAT_DELETED, 4 },
      { M::MSG_STAT_SEEN | M::MSG_STAT_SEARCHED, M::MSG_STAT_SEEN, 0 },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(MailFolderCmn::CompareStatus(c.a, c.b), c.result) << c.a << " " << c.b;
}

// ----------------------------------------------------------------------------
// counts, settings, the header cache
// ----------------------------------------------------------------------------

TEST_F(MailOpsTest, CountAllMessagesTellsWhetherAnythingIsNew)
{
   struct { const char *name; std::vector<std::string> msgs; bool result; unsigned long unread; }
   cases[] =
   {
      { "only read", { "Subject: a\nStatus: RO\n\nx\n", "Subject: b\nStatus: RO\n\nx\n" },
        false, 0 },
      { "one unread", { "Subject: a\nStatus: RO\n\nx\n", "Subject: b\nStatus: O\n\nx\n" },
        true, 1 },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.name);
      // Forgets the counts of an earlier round; they would otherwise answer for the newly written
      // mailbox.
      MfStatusCache::Get()->InvalidateStatus("Box");
      WriteBox(c.msgs);
      MailFolder_obj box(Open("Box"));
      ASSERT_TRUE(box);

      MailFolderStatus status;
      // The return value tells only whether something is unread; the status is filled in either
      // way.
      EXPECT_EQ(box->CountAllMessages(&status), c.result);
      EXPECT_EQ(status.total, 2u);
      EXPECT_EQ(status.unread, c.unread);

      // the counts are kept for the folder
      MailFolderStatus cached;
      ASSERT_TRUE(MfStatusCache::Get()->GetStatus("Box", &cached));
      EXPECT_EQ(cached.total, 2u);
      box.Attach(nullptr);
      Close("Box");
   }
}

TEST_F(MailOpsTest, HeldCountsWaitForTheLastReleaseAndAreStoredThen)
{
   MfStatusCache::Get()->InvalidateStatus("Box");
   WriteBox({ "Subject: a\nStatus: RO\n\nx\n", "Subject: b\nStatus: O\n\nx\n",
              "Subject: c\nStatus: O\n\nx\n" });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   MailFolderStatus status, cached;

   // nothing asked while held: the release counts nothing
   box->HoldCounts();
   box->ReleaseCounts();
   EXPECT_FALSE(MfStatusCache::Get()->GetStatus("Box", &cached));

   // Holds are counted: after two of them the first release still leaves the counts held.
   box->HoldCounts();
   box->HoldCounts();
   // False means "not known yet" here, not "nothing new", since two messages are unread. The
   // request is remembered for the last release.
   EXPECT_FALSE(box->CountAllMessages(&status));
   box->ReleaseCounts();
   EXPECT_FALSE(box->CountAllMessages(&status));
   EXPECT_FALSE(MfStatusCache::Get()->GetStatus("Box", &cached));

   // the last release counts what was asked for, for those who asked
   box->ReleaseCounts();
   // No count was asked for since the release, so the stored numbers come from ReleaseCounts()
   // itself.
   ASSERT_TRUE(MfStatusCache::Get()->GetStatus("Box", &cached));
   EXPECT_EQ(cached.total, 3u);
   EXPECT_EQ(cached.unread, 2u);
   EXPECT_TRUE(box->CountAllMessages(&status));
   EXPECT_EQ(status.unread, 2u);

   // counts already known are given while held
   box->HoldCounts();
   EXPECT_TRUE(box->CountAllMessages(&status));
   EXPECT_EQ(status.unread, 2u);
   box->ReleaseCounts();
   box.Attach(nullptr);
   Close("Box");
}

TEST_F(MailOpsTest, FolderProgressThreshold)
{
   // 20 is the default, given without a profile and also for a profile that has no value of its
   // own. The last check shows that the 5 set for the folder does not reach the root.
   EXPECT_EQ(MailFolderCmn::GetFolderProgressThreshold(nullptr), 20);
   SetOption("Box", "FolderProgressThreshold", 5L);
   ZFolder_obj folder(ZFolder::Get("Box"));
   ASSERT_TRUE(folder);
   Profile *profile = folder->GetProfile();
   EXPECT_EQ(MailFolderCmn::GetFolderProgressThreshold(profile), 5);
   // GetProfile() hands out a counted reference that the caller has to give back.
   profile->DecRef();
   EXPECT_EQ(MailFolderCmn::GetFolderProgressThreshold(m_root), 20);
}

TEST_F(MailOpsTest, CacheLastMessages)
{
   // The flags stand for the positions from the oldest to the newest message. A count of 2 caches
   // the last two, a count of 1 caches nothing, and 10 is cut down to the three that exist.
   struct { MsgnoType count; std::vector<bool> cached; } cases[] =
   {
      { 1, { false, false, false } },
      { 2, { false, true, true } },
      { 10, { true, true, true } },   // more than there are: all of them
   };
   // a threaded listing needs every header at once
   SetOption("Box", "ThreadMessages", 0L);
   for ( const auto& c : cases )
   {
      WriteBox({ MSG_LUNCH, MSG_REPLY, MSG_OTHER });
      MailFolder_obj box(Open("Box"));
      ASSERT_TRUE(box);
      Cmn(box.Get())->CacheLastMessages(c.count);

      HeaderInfoList *hil = box->GetHeaders();
      ASSERT_TRUE(hil);
      std::vector<bool> cached;
      for ( MsgnoType pos = 0; pos < 3; pos++ )
         cached.push_back(hil->IsInCache(pos));
      // The header list is counted too; its reference is returned before the folder is released.
      hil->DecRef();
      EXPECT_EQ(cached, c.cached) << c.count;

      box.Attach(nullptr);
      Close("Box");
   }
}

// ----------------------------------------------------------------------------
// filters
// ----------------------------------------------------------------------------

namespace
{

// A rule that records what it was given and takes every message away.
class RecordingRule : public FilterRule
{
public:
   explicit RecordingRule(ScriptedUI& ui) : m_ui(ui) { }

   int Apply(MailFolder *mf, UIdArray& uids) override
   {
      folder = mf;
      // Copied before the array is emptied below, or there would be nothing left to compare.
      given = uids;
      // Has to be read during the call, because the busy state is over again once
      // ApplyFilterRules() returns.
      busy = m_ui.BusyDepth();
      // Emptying the array checks the caller as well: ApplyFilterRules() must work on a copy for
      // the test's own list to stay whole.
      uids.clear();
      return FilterRule_Expunge | FilterRule_Deleted;
   }

   MailFolder *folder = nullptr;
   UIdArray given;
   int busy = 0;

private:
   ScriptedUI& m_ui;
};

class OneRuleProvider : public FilterProvider
{
public:
   // Installs itself on construction and remembers the provider it replaces, which the destructor
   // puts back. Two of them therefore have to end in the reverse order of their creation, as the
   // separate blocks in the test ensure.
   explicit OneRuleProvider(FilterRule *rule) : m_rule(rule), m_old(FilterProvider_Set(this)) { }
   ~OneRuleProvider() override { FilterProvider_Set(m_old); }

   // Returns a new reference that the caller must release, or null if there is no rule. The
   // folder's name is recorded for the test to compare.
   FilterRule *GetFilterForFolder(const ZFolder *folder) override
   {
      asked = folder ? folder->GetFullName() : wxString("<none>");
      if ( m_rule )
         m_rule->IncRef();
      return m_rule;
   }
   void InvalidateFilterForFolder(const ZFolder *) override { }

   wxString asked;

private:
   // Held without a reference of its own, so the rule has to outlive the provider.
   FilterRule *m_rule;
   FilterProvider *m_old;
};

} // anonymous namespace

TEST_F(MailOpsTest, ApplyFilterRules)
{
   WriteBox({ MSG_LUNCH, MSG_REPLY, MSG_OTHER });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray uids = Uids(box.Get());

   {
      OneRuleProvider none(nullptr);
      LogCapture log;
      EXPECT_EQ(box->ApplyFilterRules(uids), 0);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "No filters configured for this folder."))
         << log.All();
      EXPECT_EQ(none.asked, "Box");
   }

   // The test keeps the first reference, so it can still read the record after the rule was
   // applied; the DecRef() at the end gives it up.
   RecordingRule *rule = new RecordingRule(m_ui);
   {
      OneRuleProvider provider(rule);
      // Leaves out the middle message, to see that the rule is given the chosen UIDs and not the
      // whole folder.
      const UIdArray mine = { uids[0], uids[2] };
      EXPECT_EQ(box->ApplyFilterRules(mine), FilterRule_Expunge | FilterRule_Deleted);
      EXPECT_EQ(rule->folder, box.Get());
      EXPECT_EQ(rule->given, mine);
      // The rule emptied the array it was handed, and still the caller's list is unchanged.
      EXPECT_EQ(mine, (UIdArray{ uids[0], uids[2] }));
      EXPECT_EQ(rule->busy, 1);
      EXPECT_EQ(m_ui.BusyDepth(), 0);
      // whatever the rule says, nothing is expunged here
      EXPECT_EQ(box->GetMessageCount(), 3u);
      // the rule's reference was given back
      EXPECT_EQ(rule->GetRefCount(), 1u);
   }
   rule->DecRef();
}
