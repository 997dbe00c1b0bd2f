// The unseen, flagged and new messages of an open IMAP folder are found once and
// then kept: after flag changes, an expunge and new mail, made here or by another
// client, they are what the server's own search finds.
#include "FolderServerTest.h"

#include <algorithm>
#include <memory>

using namespace fstest;

namespace
{

class FlagSetTest : public FolderServerTest { };

typedef std::vector<MsgnoType> Msgnos;

// what the server finds now (searches by UID are never answered from the kept
// sets), as message numbers
Msgnos OnServer(MailFolder *mf, int flag, int flags)
{
   std::unique_ptr<UIdArray> uids(
      mf->SearchByFlag(MailFolder::MessageStatus(flag), flags | MailFolder::SEARCH_UID));
   Msgnos found;
   if ( uids )
      for ( UIdType uid : *uids )
         found.push_back(mf->GetMsgnoFromUID(uid));
   std::sort(found.begin(), found.end());
   return found;
}

Msgnos Kept(MailFolder *mf, int flag, int flags)
{
   std::unique_ptr<UIdArray> found(mf->SearchByFlag(MailFolder::MessageStatus(flag), flags));
   return found ? Msgnos(found->begin(), found->end()) : Msgnos{ 0 };
}

void Check(MailFolder *mf, const char *after)
{
   const struct { int flag, flags; } kinds[] = {
      { MailFolder::MSG_STAT_SEEN, MailFolder::SEARCH_UNSET | MailFolder::SEARCH_UNDELETED },
      { MailFolder::MSG_STAT_FLAGGED, MailFolder::SEARCH_SET | MailFolder::SEARCH_UNDELETED },
      { MailFolder::MSG_STAT_NEW, MailFolder::SEARCH_SET | MailFolder::SEARCH_UNDELETED },
   };
   for ( const auto& k : kinds )
      EXPECT_EQ(Kept(mf, k.flag, k.flags), OnServer(mf, k.flag, k.flags))
         << after << ", flag " << k.flag;
   EXPECT_EQ(mf->CountUnseenMessages(), OnServer(mf, kinds[0].flag, kinds[0].flags).size())
      << after;
}

} // anonymous namespace

TEST_F(FlagSetTest, KeptSetsFollowChangesAsTheServerSeesThem)
{
   const std::string user = NewUser("flagsets", 12);
   ZFolder_obj folder(ImapFolder("Sets", user, "INBOX"));
   ASSERT_TRUE(folder);
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   Check(mf.Get(), "open");

   ASSERT_TRUE(mf->SetMessageFlag(2, MailFolder::MSG_STAT_SEEN, true));
   ASSERT_TRUE(mf->SetMessageFlag(4, MailFolder::MSG_STAT_SEEN, true));
   ASSERT_TRUE(mf->SetMessageFlag(5, MailFolder::MSG_STAT_FLAGGED, true));
   ASSERT_TRUE(mf->SetMessageFlag(9, MailFolder::MSG_STAT_FLAGGED, true));
   Check(mf.Get(), "flags set");

   // a deleted message leaves the sets, and the expunge moves those after it
   ASSERT_TRUE(mf->DeleteMessage(3));
   ASSERT_TRUE(mf->SetMessageFlag(4, MailFolder::MSG_STAT_SEEN, false));
   Check(mf.Get(), "deleted");
   mf->ExpungeMessages();
   EXPECT_EQ(mf->GetMessageCount(), 11u);
   Check(mf.Get(), "expunged");

   // another client's changes and new mail arrive with the next check
   zmtest::Dovecot& dc = zmtest::Dovecot::Shared();
   ASSERT_EQ(dc.Doveadm({ "flags", "add", "-u", user, "\\Seen \\Flagged", "mailbox", "INBOX",
                          "uid", "7" }), 0);
   ASSERT_TRUE(dc.Deliver(user, "INBOX", zmtest::MakeTestMessage(13, user + "/INBOX")));
   ASSERT_TRUE(mf->Ping());
   EXPECT_EQ(mf->GetMessageCount(), 12u);
   Check(mf.Get(), "another client");

   mf->Close(false);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}
