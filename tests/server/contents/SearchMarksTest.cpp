// A flag search of a server folder that finds most of its messages (the count
// of unread mail in a folder never read, say) leaves c-client no entry for each
// message found: a folder of 100 000 would hold one for each of them from the
// first count on. The marks of the messages found are kept all the same,
// follow expunges and are forgotten by the next search.
#include "../folders/FolderServerTest.h"

#include "HeaderInfoList.h"
#include "Message.h"
#include "ZEvent.h"

#include <memory>
#include <string>
#include <vector>

#include <c-client/c-client.h>

using namespace fstest;

namespace
{

// messages 1..SEEN were read before, the others are new
const unsigned long SEEN = 30, ALL = 40;
// the new ones, read at the open, may bring a few lines before them along
const unsigned long UNTOUCHED = 20;

std::vector<std::string> Messages()
{
   std::vector<std::string> all;
   for ( unsigned long n = 1; n <= ALL; n++ )
   {
      std::string m = "From: Sender " + std::to_string(n) + " <s" + std::to_string(n) +
                      "@example.org>\nTo: tester@example.org\nSubject: message " +
                      std::to_string(n) + "\nMessage-ID: <" + std::to_string(n) +
                      ".marks@example.org>\n";
      if ( n <= SEEN )
         m += "Status: RO\n";
      m += "\nbody " + std::to_string(n) + "\n";
      all.push_back(m);
   }
   return all;
}

MESSAGECACHE *ExistingElt(MAILSTREAM *stream, unsigned long msgno)
{
   mailcache_t cache = (mailcache_t) mail_parameters(NIL, GET_CACHE, NIL);
   return static_cast<MESSAGECACHE *>(cache(stream, msgno, CH_ELT));
}

bool Searched(MailFolder *mf, UIdType uid)
{
   Message *msg = mf->GetMessage(uid);
   if ( !msg )
      return false;
   const bool searched = (msg->GetStatus() & MailFolder::MSG_STAT_SEARCHED) != 0;
   msg->DecRef();
   return searched;
}

class SearchMarksTest : public FolderServerTest
{
protected:
   void TearDown() override
   {
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
   }
};

} // anonymous namespace

TEST_F(SearchMarksTest, AFlagSearchFindingMostMessagesKeepsNoEntryForThemButTheirMarks)
{
   const std::string user = NewUser("searchmarks", 0);
   ASSERT_TRUE(Dovecot().SeedMbox(user, "INBOX", Messages()));
   ZFolder_obj folder(ImapFolder("Marks", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get(), MailFolder::Normal));
   ZEventManager::DispatchPending();
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();
   ASSERT_TRUE(stream);
   ASSERT_EQ(stream->nmsgs, ALL);

   // the first two lines are shown: their entries hold their data
   HeaderInfoList *hil = mf->GetHeaders();
   ASSERT_TRUE(hil);
   hil->CacheMsgnos(1, 2);
   hil->DecRef();

   std::unique_ptr<UIdArray> found(mf->SearchByFlag(MailFolder::MSG_STAT_SEEN,
                                                    MailFolder::SEARCH_SET));
   ASSERT_TRUE(found);
   ASSERT_EQ(found->size(), SEEN);
   for ( unsigned long n = 0; n < SEEN; n++ )
      EXPECT_EQ((*found)[n], n + 1);

   // entries that hold something keep it and the mark; no other was kept
   for ( unsigned long m : { 1ul, 2ul } )
   {
      ASSERT_NE(ExistingElt(stream, m), nullptr) << m;
      EXPECT_TRUE(ExistingElt(stream, m)->searched) << m;
   }
   for ( unsigned long m = 3; m <= UNTOUCHED; m++ )
      EXPECT_EQ(ExistingElt(stream, m), nullptr) << m;

   // the messages found say so, the others do not (a fresh mailbox numbers
   // its UIDs as its messages)
   EXPECT_TRUE(Searched(mf.Get(), 2));
   EXPECT_TRUE(Searched(mf.Get(), 10));
   EXPECT_TRUE(Searched(mf.Get(), SEEN));
   EXPECT_FALSE(Searched(mf.Get(), SEEN + 1));
   EXPECT_FALSE(Searched(mf.Get(), ALL));

   // an expunge before them moves the marks along with the messages
   const UIdArray first = { 1 };
   ASSERT_TRUE(mf->SetFlag(&first, MailFolder::MSG_STAT_DELETED));
   ZEventManager::DispatchPending();
   mf->ExpungeMessages();
   ZEventManager::DispatchPending();
   ASSERT_EQ(stream->nmsgs, ALL - 1);
   EXPECT_TRUE(CC(mf.Get())->IsMarkedBySearch(SEEN - 2));
   EXPECT_TRUE(CC(mf.Get())->IsMarkedBySearch(SEEN - 1));
   EXPECT_FALSE(CC(mf.Get())->IsMarkedBySearch(SEEN));
   EXPECT_TRUE(Searched(mf.Get(), SEEN - 1));
   EXPECT_FALSE(Searched(mf.Get(), SEEN + 1));

   // the next search forgets them
   EXPECT_EQ(mf->CountUnseenMessages(), ALL - SEEN);
   EXPECT_FALSE(Searched(mf.Get(), 10));
   EXPECT_FALSE(CC(mf.Get())->IsMarkedBySearch(SEEN - 2));
   EXPECT_FALSE(ExistingElt(stream, 1)->searched);
}
