// Opening a server folder that holds new mail: the search for it and the
// announcement naming the new messages leave c-client without an entry for
// each of the other messages (a folder of 100 000 would hold them all from
// the open on); a message is found by its UID wherever it is; and a search
// still forgets the marks of the one before it, as c-client's own clearing did.
// A flag search that finds most messages (the unread count of a folder never
// read) leaves no entry for each either, yet keeps the marks of those found.
#include "../folders/FolderServerTest.h"

#include "HeaderInfoList.h"
#include "Message.h"
#include "ZEvent.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <c-client/c-client.h>

using namespace fstest;

namespace
{

const unsigned long OLD = 60, ALL = 62;
// reading a new message's envelope may bring a few around it along
const unsigned long UNTOUCHED = 30;

// messages 1..OLD were seen in an earlier session (not recent), the last
// two are new
std::vector<std::string> Messages()
{
   std::vector<std::string> all;
   for ( unsigned long n = 1; n <= ALL; n++ )
   {
      std::string m = "From: Sender " + std::to_string(n) + " <s" + std::to_string(n) +
                      "@example.org>\nTo: tester@example.org\nSubject: message " +
                      std::to_string(n) + "\nMessage-ID: <" + std::to_string(n) +
                      ".open@example.org>\nDate: Thu, 1 Jan 2004 10:" +
                      std::to_string(10 + n) + ":00 +0000\n";
      if ( n <= OLD )
         m += "Status: RO\n";
      m += "\nbody " + std::to_string(n) + "\n";
      all.push_back(m);
   }
   return all;
}

// c-client's entry of the message if it made one, without making it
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

class OpenSearchTest : public FolderServerTest
{
protected:
   // showInfo: "ShowNewMailInfo", under which count the new messages are named
   MailFolder *Open(const wxString& name, long showInfo = 10,
                    MailFolder::OpenMode mode = MailFolder::ReadOnly)
   {
      const std::string user = NewUser("opensearch", 0);
      EXPECT_TRUE(Dovecot().SeedMbox(user, "INBOX", Messages()));
      ZFolder_obj folder(ImapFolder(name, user, "INBOX"));
      Set(folder.Get(), "ShowNewMailInfo", showInfo);
      MailFolder *mf = MailFolder::OpenFolder(folder.Get(), mode);
      ZEventManager::DispatchPending();
      return mf;
   }

   void TearDown() override
   {
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
   }
};

} // anonymous namespace

TEST_F(OpenSearchTest, NewMailAtTheOpenMakesNoEntryForTheOldMessages)
{
   // the announcement with the count alone, and naming each new message
   // (whose number c-client would find by going through all the others)
   const struct { long showInfo; const char *said; } cases[] = {
      { 0, "You have received 2 new messages in the folder 'NewAtOpen0'." },
      { 10, "\tFrom: Sender 62 <s62@example.org> about 'message 62'" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.showInfo);
      zmtest::LogCapture log;
      MailFolder_obj mf(Open(wxString::Format("NewAtOpen%ld", c.showInfo), c.showInfo));
      ASSERT_TRUE(mf);
      MAILSTREAM *stream = CC(mf.Get())->GetStream();
      ASSERT_TRUE(stream);
      ASSERT_EQ(stream->nmsgs, ALL);
      ASSERT_EQ(stream->recent, ALL - OLD);

      // the open's new-mail road found the two and only them
      EXPECT_TRUE(log.Contains("You have received 2 new messages")) << log.All();
      EXPECT_TRUE(log.Contains(c.said)) << log.All();
      if ( c.showInfo )
      {
         EXPECT_TRUE(log.Contains("\tFrom: Sender 61 <s61@example.org> about 'message 61'"))
            << log.All();
      }

      for ( unsigned long m = 1; m <= UNTOUCHED; m++ )
         EXPECT_EQ(ExistingElt(stream, m), nullptr) << m;

      // counting searches again, still without touching the others
      EXPECT_EQ(mf->CountNewMessages(), ALL - OLD);
      EXPECT_EQ(mf->CountUnseenMessages(), ALL - OLD);
      for ( unsigned long m = 1; m <= UNTOUCHED; m++ )
         EXPECT_EQ(ExistingElt(stream, m), nullptr) << m;
   }
}

TEST_F(OpenSearchTest, AMessageIsFoundByItsUIdWhereverItIs)
{
   MailFolder_obj mf(Open("ByUId", 0));
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();
   ASSERT_TRUE(stream);

   // a fresh mailbox numbers its UIDs from 1 on, as its messages; the line
   // of message 40 is held, the others are not
   HeaderInfoList *hil = mf->GetHeaders();
   ASSERT_TRUE(hil);
   hil->CacheMsgnos(40, 40);
   hil->DecRef();
   ASSERT_EQ(mail_uid(stream, 40), 40u);
   mail_elt(stream, 40)->searched = T;   // as an earlier search left it

   // held, and asked of the server
   for ( unsigned long m : { 40ul, 25ul, 1ul, ALL } )
      EXPECT_EQ(mf->GetMsgnoFromUID(m), m) << m;

   // none of them made an entry for the messages between, and the marks are
   // as they were
   for ( unsigned long m : { 2ul, 24ul, 26ul, 39ul } )
      EXPECT_EQ(ExistingElt(stream, m), nullptr) << m;
   EXPECT_TRUE(mail_elt(stream, 40)->searched);
   EXPECT_FALSE(mail_elt(stream, 25)->searched);
   EXPECT_FALSE(mail_elt(stream, 1)->searched);

   // a UID past the last is none
   EXPECT_EQ(mf->GetMsgnoFromUID(ALL + 100), 0u);
   EXPECT_EQ(mf->GetMsgnoFromUID(ALL), ALL);
}

TEST_F(OpenSearchTest, ASearchForgetsTheMarksOfTheOneBefore)
{
   MailFolder_obj mf(Open("Marks"));
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();
   ASSERT_TRUE(stream);

   // the listing of the first three lines makes their entries
   HeaderInfoList *hil = mf->GetHeaders();
   ASSERT_TRUE(hil);
   hil->CacheMsgnos(1, 3);
   hil->DecRef();
   ASSERT_NE(ExistingElt(stream, 2), nullptr);

   // as an earlier search left it
   mail_elt(stream, 2)->searched = T;
   Message *msg = mf->GetMessage(mail_uid(stream, 2));
   ASSERT_TRUE(msg);
   EXPECT_TRUE(msg->GetStatus() & MailFolder::MSG_STAT_SEARCHED);
   msg->DecRef();

   // (the counts of the open's kept sets ask the server nothing: a search does)
   std::unique_ptr<UIdArray> flagged(mf->SearchByFlag(MailFolder::MSG_STAT_FLAGGED,
                                                      MailFolder::SEARCH_SET));
   ASSERT_TRUE(flagged);
   EXPECT_TRUE(flagged->empty());
   EXPECT_FALSE(mail_elt(stream, 2)->searched);
   msg = mf->GetMessage(mail_uid(stream, 2));
   ASSERT_TRUE(msg);
   EXPECT_FALSE(msg->GetStatus() & MailFolder::MSG_STAT_SEARCHED);
   msg->DecRef();

   // and the messages no line asked for still have none
   for ( unsigned long m = 4; m <= UNTOUCHED; m++ )
      EXPECT_EQ(ExistingElt(stream, m), nullptr) << m;
}

TEST_F(OpenSearchTest, AMessageReadByItselfMakesNoEntryForTheOthers)
{
   MailFolder_obj mf(Open("ReadAlone", 0));
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();
   ASSERT_TRUE(stream);

   // message 40 (UID 40) with no line of the listing held before
   const unsigned long which = 40;
   Message *msg = mf->GetMessage(which);
   ASSERT_TRUE(msg);
   EXPECT_EQ(msg->Subject(), "message 40");
   EXPECT_TRUE(msg->GetHeader().Contains("Message-ID: <40.open@example.org>"))
      << msg->GetHeader();
   const char *names[] = { "Message-ID", nullptr };
   const wxArrayString lines = msg->GetHeaderLines(names);
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0], "<40.open@example.org>");
   EXPECT_TRUE(msg->FetchText().StartsWith("body 40")) << msg->FetchText();
   ASSERT_EQ(msg->CountParts(), 1);
   unsigned long len = 0;
   const char *part = static_cast<const char *>(msg->GetPartContent(0, &len));
   ASSERT_TRUE(part);
   EXPECT_EQ(std::string(part, len).substr(0, 7), "body 40");
   EXPECT_TRUE(msg->GetStatus() & MailFolder::MSG_STAT_SEEN);
   msg->DecRef();

   // c-client's look-ahead may read on from the message, never back to the start
   for ( unsigned long m = 1; m < which; m++ )
      EXPECT_EQ(ExistingElt(stream, m), nullptr) << m;
}

TEST_F(OpenSearchTest, AFlagSearchFindingMostMessagesKeepsNoEntryForThemButTheirMarks)
{
   MailFolder_obj mf(Open("MostFound", 0, MailFolder::Normal));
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
   ASSERT_EQ(found->size(), OLD);
   for ( unsigned long n = 0; n < OLD; n++ )
      EXPECT_EQ((*found)[n], n + 1);

   // entries that hold something keep it and the mark; no other was kept
   for ( unsigned long m : { 1ul, 2ul } )
   {
      ASSERT_NE(ExistingElt(stream, m), nullptr) << m;
      EXPECT_TRUE(ExistingElt(stream, m)->searched) << m;
   }
   for ( unsigned long m = 3; m <= UNTOUCHED; m++ )
      EXPECT_EQ(ExistingElt(stream, m), nullptr) << m;

   // the messages found say so, the others do not (UIDs are msgnos here)
   EXPECT_TRUE(Searched(mf.Get(), 2));
   EXPECT_TRUE(Searched(mf.Get(), 10));
   EXPECT_TRUE(Searched(mf.Get(), OLD));
   EXPECT_FALSE(Searched(mf.Get(), OLD + 1));
   EXPECT_FALSE(Searched(mf.Get(), ALL));

   // an expunge before them moves the marks along with the messages
   const UIdArray first = { 1 };
   ASSERT_TRUE(mf->SetFlag(&first, MailFolder::MSG_STAT_DELETED));
   ZEventManager::DispatchPending();
   mf->ExpungeMessages();
   ZEventManager::DispatchPending();
   ASSERT_EQ(stream->nmsgs, ALL - 1);
   EXPECT_TRUE(CC(mf.Get())->IsMarkedBySearch(OLD - 2));
   EXPECT_TRUE(CC(mf.Get())->IsMarkedBySearch(OLD - 1));
   EXPECT_FALSE(CC(mf.Get())->IsMarkedBySearch(OLD));
   EXPECT_TRUE(Searched(mf.Get(), OLD));
   EXPECT_FALSE(Searched(mf.Get(), OLD + 1));

   // the next search forgets them
   found.reset(mf->SearchByFlag(MailFolder::MSG_STAT_FLAGGED, MailFolder::SEARCH_SET));
   ASSERT_TRUE(found);
   EXPECT_TRUE(found->empty());
   EXPECT_FALSE(Searched(mf.Get(), 10));
   EXPECT_FALSE(CC(mf.Get())->IsMarkedBySearch(OLD - 2));
   EXPECT_FALSE(ExistingElt(stream, 1)->searched);
}

TEST_F(OpenSearchTest, AListedFolderFindsEachMessageByItsUIdAcrossTheGapsOfExpunges)
{
   MailFolder_obj mf(Open("Gaps", 0, MailFolder::Normal));
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();
   ASSERT_TRUE(stream);

   // UIDs 1, 5..20 and 33 go: the numbers no longer follow the UIDs
   UIdArray gone;
   for ( UIdType uid = 1; uid <= ALL; uid++ )
   {
      if ( uid == 1 || (uid >= 5 && uid <= 20) || uid == 33 )
         gone.push_back(uid);
   }
   ASSERT_TRUE(mf->DeleteMessages(&gone, MailFolder::DELETE_EXPUNGE));
   ZEventManager::DispatchPending();
   ASSERT_EQ(stream->nmsgs, ALL - gone.size());

   // the UID of each message number: those kept, in order
   std::vector<UIdType> uids{ 0 };
   for ( UIdType uid = 1; uid <= ALL; uid++ )
   {
      if ( std::find(gone.begin(), gone.end(), uid) == gone.end() )
         uids.push_back(uid);
   }

   // the start of the folder listed (as a copy reading it in order has it),
   // then all of it: each kept message by its UID, those beside a gap included
   HeaderInfoList *hil = mf->GetHeaders();
   ASSERT_TRUE(hil);
   for ( MsgnoType listed : { MsgnoType(10), MsgnoType(stream->nmsgs) } )
   {
      SCOPED_TRACE(listed);
      hil->CacheMsgnos(1, listed);
      for ( unsigned long msgno = 1; msgno <= stream->nmsgs; msgno++ )
         EXPECT_EQ(mf->GetMsgnoFromUID(uids[msgno]), msgno) << msgno;

      // an expunged one, or one past the last, is none
      for ( UIdType uid : { 1ul, 12ul, 33ul, ALL + 1 } )
         EXPECT_EQ(mf->GetMsgnoFromUID(uid), 0u) << uid;
   }
   hil->DecRef();
}
