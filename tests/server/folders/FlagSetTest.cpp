// The unseen, flagged and new messages of an open IMAP folder are found once and
// then kept: after flag changes, an expunge and new mail, made here or by another
// client, they are what the server's own search finds.
#include "FolderServerTest.h"

#include "mail/MfStatusCache.h"
#include "ZEvent.h"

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

// The first unseen message the server names on the select, kept as flags change
// and messages go; once the unseen set is known the search needs no shortcut.
TEST_F(FlagSetTest, FirstUnseenOfTheSelectFollowsTheChanges)
{
   // the INBOX of a new user of so many messages, those read marked seen
   const auto openRead = [this](const char *name, size_t count, const char *read) {
      const std::string user = NewUser(name, count);
      EXPECT_EQ(zmtest::Dovecot::Shared().Doveadm({ "flags", "add", "-u", user, "\\Seen",
                                                    "mailbox", "INBOX", "uid", read }), 0);
      ZFolder_obj folder(ImapFolder(name, user, "INBOX"));
      return MailFolder_obj(folder ? MailFolder::OpenFolder(folder.Get()) : nullptr);
   };

   MailFolder_obj mf(openRead("firstunseen", 12, "1:4"));
   ASSERT_TRUE(mf);
   EXPECT_EQ(mf->GetFirstUnseenBound(), 5u);

   ASSERT_TRUE(mf->SetMessageFlag(3, MailFolder::MSG_STAT_SEEN, false));
   EXPECT_EQ(mf->GetFirstUnseenBound(), 3u);
   // an unseen message above it changes nothing
   ASSERT_TRUE(mf->SetMessageFlag(5, MailFolder::MSG_STAT_SEEN, true));
   EXPECT_EQ(mf->GetFirstUnseenBound(), 3u);

   ASSERT_TRUE(mf->DeleteMessage(1));
   mf->ExpungeMessages();
   ASSERT_EQ(mf->GetMessageCount(), 11u);
   EXPECT_EQ(mf->GetFirstUnseenBound(), 2u);

   EXPECT_EQ(mf->CountUnseenMessages(), 8u);
   EXPECT_EQ(mf->GetFirstUnseenBound(), 0u);
   mf->Close(false);

   // a mailbox read to its end names none
   MailFolder_obj readMf(openRead("allread", 3, "1:*"));
   ASSERT_TRUE(readMf);
   EXPECT_EQ(readMf->GetFirstUnseenBound(), 0u);
   readMf->Close(false);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}
