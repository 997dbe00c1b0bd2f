// Filter rules applied to the messages of a folder on dovecot: the copies go
// out grouped by destination, the deletions in one request, and the caller's
// list loses exactly the messages taken away.
#include "OperationsTest.h"

#include "../../../src/modules/Filters/FilterRuleImpl.h"

#include "FilterRule.h"
#include "mail/MailFolderCmn.h"

using namespace optest;

namespace
{

std::vector<std::string> Inbox(const std::vector<std::string>& subjects)
{
   std::vector<std::string> raws;
   for ( size_t n = 0; n < subjects.size(); n++ )
   {
      raws.push_back(RawMessage({ "Sam <sam@example.org>", subjects[n],
                                  "Thu, 01 Jan 2004 10:00:00 +0100", "Body.\n" },
                                int(n) + 1));
   }
   return raws;
}

// whether doveadm's listing shows the message marked deleted
bool Deleted(const std::string& flags, int uid)
{
   const std::string head = "uid: " + std::to_string(uid) + "\nflags: ";
   const size_t at = flags.find(head);
   if ( at == std::string::npos )
      return false;
   const size_t end = flags.find('\n', at + head.size());
   return flags.substr(at + head.size(), end - at - head.size()).find("\\Deleted") !=
          std::string::npos;
}

const std::vector<std::string> SIX = {
   "Cheap pills", "Meeting", "cheap flights", "Lunch", "Very CHEAP watches", "Minutes",
};

class FilterApplyTest : public OperationsTest
{
protected:
   // the rule compiled, applied to the UIDs of INBOX and released
   // a user with the six messages and an empty "Junk", both configured, INBOX
   // opened with its protocol logged
   MailFolder *OpenSix(const std::string& base, const wxString& name, std::string *user)
   {
      *user = UserWith(base, Inbox(SIX));
      EXPECT_TRUE(Dovecot().SeedMbox(*user, "Junk", std::vector<std::string>()));
      m_inbox.Attach(ImapFolder(name, *user, "INBOX"));
      m_junk.Attach(ImapFolder("Junk", *user, "Junk"));
      if ( !m_inbox || !m_junk )
         return nullptr;
      Set(m_inbox.Get(), "MailDebug", 1L);
      MailFolder *mf = MailFolder::OpenFolder(m_inbox.Get());
      ZEventManager::DispatchPending();
      return mf;
   }

   int Apply(MailFolder *mf, const wxString& program, UIdArray& uids)
   {
      FilterRuleImpl *rule = new FilterRuleImpl(program, nullptr, nullptr);
      EXPECT_TRUE(rule->IsOk()) << program;
      const int rc = rule->Apply(mf, uids);
      EXPECT_EQ(rule->GetRefCount(), 1u);
      rule->DecRef();
      return rc;
   }

   ZFolder_obj m_inbox, m_junk;
};

} // anonymous namespace

TEST_F(FilterApplyTest, MovesAreOneCopyAndOneDeletion)
{
   std::string user;
   MailFolder_obj mf(OpenSix("fmove", "FInbox", &user));
   ASSERT_TRUE(mf);

   UIdArray uids = Uids(mf.Get());
   ASSERT_EQ(uids.size(), 6u);
   const UIdArray kept = { uids[1], uids[3], uids[5] };

   zmtest::LogCapture log;
   const int rc = Apply(mf.Get(), "if(containsi(subject(),\"cheap\")){move(\"Junk\");}", uids);
   EXPECT_EQ(rc, FilterRule::ActionsDone);
   EXPECT_EQ(Sent(log, "COPY"), 1u) << log.All();
   EXPECT_EQ(Sent(log, "STORE"), 1u) << log.All();
   EXPECT_EQ(uids, kept);
   EXPECT_EQ(DoveCount(user, "Junk"), 3u);
   // marked, not expunged: that is for the caller to decide
   EXPECT_EQ(DoveCount(user, "INBOX"), 6u);
   const std::string flags = DoveFlags(user, "INBOX");
   for ( int uid = 1; uid <= 6; uid++ )
      EXPECT_EQ(Deleted(flags, uid), uid % 2 == 1) << uid << "\n" << flags;
}

TEST_F(FilterApplyTest, DestinationsDifferingInCaseAreTwoGroups)
{
   std::string user;
   MailFolder_obj mf(OpenSix("fcase", "CInbox", &user));
   ASSERT_TRUE(mf);

   UIdArray uids = Uids(mf.Get());
   zmtest::LogCapture log;
   const int rc = Apply(mf.Get(),
                        "if(contains(subject(),\"cheap\")){move(\"junk\");}"
                        "if(containsi(subject(),\"CHEAP\") & !contains(subject(),\"cheap\"))"
                        "{move(\"Junk\");}", uids);
   EXPECT_EQ(rc, FilterRule::ActionsDone);
   EXPECT_EQ(Sent(log, "COPY"), 2u) << log.All();
   EXPECT_EQ(Sent(log, "STORE"), 1u) << log.All();
   // the configured folder's name is found whatever its case
   EXPECT_EQ(DoveCount(user, "Junk"), 3u);
   EXPECT_EQ(uids.size(), 3u);
}

TEST_F(FilterApplyTest, FailedCopyLeavesItsMessagesUndeleted)
{
   std::string user;
   MailFolder_obj mf(OpenSix("ffail", "EInbox", &user));
   ASSERT_TRUE(mf);
   ZFolder_obj missing(ImapFolder("Missing", user, "NoSuchBox"));

   UIdArray uids = Uids(mf.Get());
   const UIdArray all = uids;
   zmtest::LogCapture log;
   const int rc = Apply(mf.Get(),
                        "if(subject()==\"Cheap pills\"){move(\"Junk\");}"
                        "if(subject()==\"cheap flights\"){move(\"Missing\");}", uids);
   EXPECT_EQ(rc, FilterRule::Error | FilterRule::ActionsDone);
   EXPECT_TRUE(FilterRule::Failed(rc));
   EXPECT_EQ(DoveCount(user, "Junk"), 1u);
   // only the message that reached its folder left the list and was marked
   const UIdArray expected(all.begin() + 1, all.end());
   EXPECT_EQ(uids, expected);
   const std::string flags = DoveFlags(user, "INBOX");
   EXPECT_FALSE(Deleted(flags, 3)) << flags;
   EXPECT_TRUE(Deleted(flags, 1)) << flags;
}

TEST_F(FilterApplyTest, NothingDeletedIsNoActionToExpungeFor)
{
   const std::string user = UserWith("fnone", Inbox({ "Hello", "World" }));
   ZFolder_obj inbox(ImapFolder("NInbox", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(inbox.Get()));
   ASSERT_TRUE(mf);
   ZEventManager::DispatchPending();

   struct
   {
      const char *program;
      int rc;
   } cases[] =
   {
      { "if(headerline(\"X-List\")){move(\"L\");}", 0 },
      // a text result stands for its truth value
      { "{subject();}", 0 },
      { "{setflag(\"*\");}", 0 },
      { "if(\"\"){nop();}", 0 },
      { "if(1/0){nop();}", FilterRule::Error },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.program);
      UIdArray uids = Uids(mf.Get());
      EXPECT_EQ(Apply(mf.Get(), c.program, uids), c.rc);
      EXPECT_EQ(uids.size(), 2u);
   }
   UIdArray none;
   EXPECT_EQ(Apply(mf.Get(), "{delete();}", none), 0);
}

TEST_F(FilterApplyTest, NewMailExpungesOnlyWhatTheRulesDeleted)
{
   std::string user;
   MailFolder_obj mf(OpenSix("fnew", "NMInbox", &user));
   ASSERT_TRUE(mf);
   // the user marked "Meeting" deleted and kept it
   EXPECT_EQ(Dovecot().Doveadm({ "flags", "add", "-u", user, "\\Deleted", "mailbox", "INBOX",
                                 "uid", "2" }), 0);
   MailFolderCmn *cmn = dynamic_cast<MailFolderCmn *>(mf.Get());
   ASSERT_NE(cmn, nullptr);

   UIdArray uids = Uids(mf.Get());
   FilterRuleImpl *rule =
      new FilterRuleImpl("if(containsi(subject(),\"cheap\")){move(\"Junk\");}", nullptr, nullptr);
   EXPECT_TRUE(cmn->FilterNewMail(rule, uids));
   rule->DecRef();

   EXPECT_EQ(uids.size(), 3u);
   EXPECT_EQ(DoveCount(user, "Junk"), 3u);
   // the three moved are gone, the kept one is still there
   EXPECT_EQ(DoveCount(user, "INBOX"), 3u);
   EXPECT_TRUE(Deleted(DoveFlags(user, "INBOX"), 2));
}
