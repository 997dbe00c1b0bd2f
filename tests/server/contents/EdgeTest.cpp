// An open folder whose mailbox loses messages or gets new UIDs behind its
// back: the listing keeps the server's count and UIDs, holds no line of a
// message that is gone, and new mail is still found afterwards.
#include "../folders/FolderServerTest.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "ZEvent.h"

#include <wx/utils.h>

#include <cstdio>
#include <map>
#include <sstream>

#include <unistd.h>

using namespace fstest;

namespace
{

// counts the folder events of its lifetime by id
class EventCounter : public ZEventReceiver
{
public:
   EventCounter()
   {
      for ( int id : { int(ZEventId_FolderClosed), int(ZEventId_FolderExpunge) } )
         m_handles.push_back(ZEventManager::Register(*this, id));
   }
   ~EventCounter() override
   {
      for ( auto h : m_handles )
         ZEventManager::Deregister(h);
   }

   bool OnZEvent(ZEventData& event) override
   {
      counts[event.GetId()]++;
      return true;
   }

   std::map<int, int> counts;

private:
   std::vector<ZEventManager::Handle> m_handles;
};

// a message of a local mailbox with the subject given; the first of a file
// names the UID validity, so that a rewritten file can keep it
std::string LocalMessage(const std::string& subject, bool first)
{
   std::string m = "From sender@example.invalid Mon Jan  5 10:00:00 2004\n";
   if ( first )
      m += "X-IMAPbase: 1234567890 0000000000\n";
   m += "From: sender@example.invalid\nTo: you@example.invalid\nSubject: " + subject +
        "\nDate: Mon, 5 Jan 2004 10:00:00 +0000\n\nbody of " + subject + "\n\n";
   return m;
}

std::string LocalMailbox(const std::string& tag, int count)
{
   std::string text;
   for ( int n = 1; n <= count; n++ )
      text += LocalMessage(tag + " " + std::to_string(n), n == 1);
   return text;
}

// as a program that rewrites the file where it is, without asking anybody
bool RewriteInPlace(const std::string& path, const std::string& text)
{
   FILE *f = fopen(path.c_str(), "r+");
   if ( !f )
      return false;
   const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size() &&
                   fflush(f) == 0 && ftruncate(fileno(f), off_t(text.size())) == 0;
   return fclose(f) == 0 && ok;
}

class EdgeTest : public FolderServerTest
{
protected:
   void TearDown() override
   {
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
   }

   // "uid subject" of every line of the listing, fetching what is missing
   static std::vector<std::string> Lines(HeaderInfoList *listing)
   {
      std::vector<std::string> lines;
      for ( MsgnoType i = 0; i < listing->Count(); i++ )
      {
         const HeaderInfo *hi = listing->GetItemByIndex(i);
         lines.push_back(!hi || !hi->IsValid()
                            ? std::string("-")
                            : std::to_string(hi->GetUId()) + " " +
                              std::string(hi->GetSubject().utf8_str()));
      }
      return lines;
   }

   // the same, as the server has them
   std::vector<std::string> ServerLines(const std::string& user, const std::string& box)
   {
      std::string out;
      Dovecot().Doveadm({ "fetch", "-u", user, "uid hdr.subject", "mailbox", box, "all" },
                        &out);
      std::vector<std::string> lines;
      std::istringstream in(out);
      std::string line, uid;
      while ( std::getline(in, line) )
      {
         if ( line.compare(0, 5, "uid: ") == 0 )
            uid = line.substr(5);
         else if ( line.compare(0, 13, "hdr.subject: ") == 0 )
            lines.push_back(uid + " " + line.substr(13));
      }
      return lines;
   }
};

} // anonymous namespace

TEST_F(EdgeTest, ExpungesOfAnotherClientLeaveNoStaleLine)
{
   const std::string user = NewUser("shrink", 8);
   ZFolder_obj folder(ImapFolder("Shrink", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   HeaderInfoList *listing = mf->GetHeaders();
   ASSERT_TRUE(listing);
   ZEventManager::DispatchPending();   // the views know all 8
   // some lines fetched, some not; sorted, so that positions differ from msgnos
   listing->CacheMsgnos(2, 6);
   SortParams byDate;
   byDate.sortOrder = MSO_DATE_REV;
   listing->SetSortOrder(byDate);
   listing->GetPosFromIdx(0);
   zmtest::ClearAsserts();

   // the first, a fetched one in the middle, one never fetched and the last
   ASSERT_EQ(Dovecot().Doveadm({ "expunge", "-u", user, "mailbox", "INBOX", "uid",
                                 "1,4,7:8" }), 0);
   EventCounter events;
   EXPECT_TRUE(mf->Ping());
   ZEventManager::DispatchPending();

   EXPECT_EQ(mf->GetMessageCount(), 4u);
   EXPECT_EQ(listing->Count(), 4u);
   EXPECT_EQ(Lines(listing), ServerLines(user, "INBOX"));
   EXPECT_EQ(events.counts[ZEventId_FolderExpunge], 1);

   // what the sorted view shows is still every message once, newest first
   std::vector<UIdType> shown;
   for ( MsgnoType pos = 0; pos < listing->Count(); pos++ )
      shown.push_back(listing->GetItem(pos)->GetUId());
   EXPECT_EQ(shown, (std::vector<UIdType>{ 6, 5, 3, 2 }));
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
   listing->DecRef();
}

TEST_F(EdgeTest, UidValidityChangeClosesTheFolderAndTheNextOpenStartsOver)
{
   const std::string user = NewUser("validity", 0);
   ASSERT_TRUE(Dovecot().SeedMbox(user, "box", 5));
   ZFolder_obj folder(ImapFolder("Validity", user, "box"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   ZEventManager::DispatchPending();
   ASSERT_EQ(CC(mf.Get())->GetLastNewUId(), 5u);
   HeaderInfoList *listing = mf->GetHeaders();
   ASSERT_TRUE(listing);
   listing->CacheMsgnos(1, 5);
   zmtest::ClearAsserts();

   // dovecot says goodbye to a session whose mailbox changed its UID validity
   ASSERT_EQ(Dovecot().Doveadm({ "mailbox", "update", "-u", user, "--uid-validity", "4711",
                                 "box" }), 0);
   EventCounter events;
   EXPECT_FALSE(mf->Ping());
   ZEventManager::DispatchPending();
   EXPECT_FALSE(mf->IsOpened());
   EXPECT_EQ(listing->Count(), 0u);
   EXPECT_EQ(events.counts[ZEventId_FolderClosed], 1);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
   listing->DecRef();

   // made anew with two messages: their UIDs start again from 1
   ASSERT_EQ(Dovecot().Doveadm({ "mailbox", "delete", "-u", user, "box" }), 0);
   ASSERT_TRUE(Dovecot().Deliver(user, "box", zmtest::MakeTestMessage(31, "again")));
   ASSERT_TRUE(Dovecot().Deliver(user, "box", zmtest::MakeTestMessage(32, "again")));

   MailFolder_obj again(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(again);
   ZEventManager::DispatchPending();
   HeaderInfoList *fresh = again->GetHeaders();
   ASSERT_TRUE(fresh);
   EXPECT_EQ(Lines(fresh), ServerLines(user, "box"));
   EXPECT_EQ(fresh->Count(), 2u);
   // both are new mail, though their UIDs are below the last new one before
   EXPECT_EQ(CC(again.Get())->GetLastNewUId(), 2u);
   fresh->DecRef();
}

TEST_F(EdgeTest, LocalMailboxRewrittenByAnotherProgram)
{
   const std::string home(wxGetHomeDir().fn_str());
   struct
   {
      const char *name;
      int count;      // messages in the file the other program writes
      const char *why;   // what c-client says of it
   } cases[] = {
      { "Shrunk", 2, "Mailbox shrank from" },
      { "Grown", 7, "Unexpected changes to mailbox" },
   };
   for ( const auto& c : cases )
   {
      const std::string path = home + "/" + c.name;
      ASSERT_TRUE(zmtest::WriteFile(path, LocalMailbox("old", 5)));
      ZFolder_obj folder(ZFolder::Create(c.name, ZF_FILE));
      ASSERT_TRUE(folder);
      Set(folder.Get(), "Path", wxString(path));

      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf) << c.name;
      ZEventManager::DispatchPending();
      EXPECT_EQ(CC(mf.Get())->GetLastNewUId(), 5u) << c.name;
      HeaderInfoList *listing = mf->GetHeaders();
      ASSERT_TRUE(listing);
      listing->CacheMsgnos(1, 5);
      zmtest::ClearAsserts();

      // new messages with UIDs from 1 again, under the same UID validity
      ASSERT_TRUE(RewriteInPlace(path, LocalMailbox("rewritten", c.count))) << c.name;
      EventCounter events;
      zmtest::LogCapture log;
      EXPECT_FALSE(mf->Ping()) << c.name;
      ZEventManager::DispatchPending();
      EXPECT_TRUE(log.Contains(c.why)) << c.name << "\n" << log.All();

      // the stream c-client gave up is not used any more
      EXPECT_FALSE(mf->IsOpened()) << c.name;
      EXPECT_EQ(listing->Count(), 0u) << c.name;
      EXPECT_EQ(events.counts[ZEventId_FolderClosed], 1) << c.name;
      EXPECT_TRUE(zmtest::TakeAsserts().empty()) << c.name;
      listing->DecRef();

      MailFolder_obj again(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(again) << c.name;
      ZEventManager::DispatchPending();
      HeaderInfoList *fresh = again->GetHeaders();
      ASSERT_TRUE(fresh);
      std::vector<std::string> want;
      for ( int n = 1; n <= c.count; n++ )
         want.push_back(std::to_string(n) + " rewritten " + std::to_string(n));
      EXPECT_EQ(Lines(fresh), want) << c.name;
      EXPECT_EQ(CC(again.Get())->GetLastNewUId(), UIdType(c.count)) << c.name;
      fresh->DecRef();
      again->Close(false);
   }
}
