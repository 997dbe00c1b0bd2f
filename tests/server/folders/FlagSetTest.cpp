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

// The searches the protocol log shows sent for the criterion with no set of
// numbers or UIDs narrowing them.
size_t WholeFolderSearchesFor(const wxString& criterion, const zmtest::LogCapture& log)
{
   size_t n = 0;
   for ( const auto& r : log.Records() )
   {
      const int at = r.text.Find("Mail log: ");
      if ( at == wxNOT_FOUND )
         continue;
      wxArrayString words = wxSplit(r.text.Mid(at + 10), ' ', '\0');
      if ( words.size() < 2 || words[0].StartsWith("*") || words[0].StartsWith("+") )
         continue;
      words.RemoveAt(0);   // the tag
      if ( words[0] == "UID" )
         words.RemoveAt(0);
      if ( words.empty() || words[0] != "SEARCH" )
         continue;
      bool whole = true, named = false;
      for ( const wxString& w : words )
      {
         if ( w.find_first_of("0123456789") != wxString::npos )
            whole = false;
         if ( w == criterion )
            named = true;
      }
      if ( whole && named )
         n++;
   }
   return n;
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

// The open's look for new mail and the counts the window shows after it need one
// search of the whole folder for its unseen messages: which of them are new
// follows from the select's count of recent ones, or from a search for the
// recent ones alone, whose answer is no longer than that count.
TEST_F(FlagSetTest, AnOpenSearchesTheFolderForItsUnseenMessagesOnce)
{
   zmtest::Dovecot& dc = zmtest::Dovecot::Shared();
   const struct
   {
      const char *name;
      size_t messages;     // in the INBOX before the first session
      const char *seen;    // UIDs marked seen by another client, or null
      size_t later;        // delivered after a first session took the others' \Recent
      unsigned long unread, newmsgs;
      UIdType firstNew, lastNew;
   } cases[] = {
      { "allnew", 20000, "5:9", 0, 19995, 19995, 1, 20000 },
      { "nonenew", 12, "1:3", 0, 9, 0, 0, 0 },
      { "somenew", 12, "2", 3, 14, 3, 13, 15 },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.name);
      const std::string user = NewUser(c.name, c.messages);
      if ( c.seen )
      {
         ASSERT_EQ(dc.Doveadm({ "flags", "add", "-u", user, "\\Seen", "mailbox", "INBOX",
                                "uid", c.seen }), 0);
      }
      ZFolder_obj folder(ImapFolder(c.name, user, "INBOX"));
      ASSERT_TRUE(folder);
      if ( c.later || !c.newmsgs )
      {
         // a session of its own takes the \Recent flag of what is there now
         MailFolder_obj first(MailFolder::OpenFolder(folder.Get()));
         ASSERT_TRUE(first);
         first->Close(false);
         first.Attach(nullptr);
         MailFolder::CloseAll();
         for ( size_t n = 1; n <= c.later; n++ )
         {
            ASSERT_TRUE(dc.Deliver(user, "INBOX",
                                   zmtest::MakeTestMessage(c.messages + n, user)));
         }
      }

      Set(folder.Get(), "MailDebug", 1L);
      zmtest::LogCapture log;
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf);
      MailFolderStatus status;
      ASSERT_TRUE(mf->CountAllMessages(&status));
      EXPECT_EQ(status.unread, c.unread);
      EXPECT_EQ(status.newmsgs, c.newmsgs);
      std::unique_ptr<UIdArray> fresh(mf->SearchByFlag(
         MailFolder::MSG_STAT_NEW,
         MailFolder::SEARCH_SET | MailFolder::SEARCH_UNDELETED | MailFolder::SEARCH_UID));
      ASSERT_TRUE(fresh);
      ASSERT_EQ(fresh->size(), c.newmsgs);
      if ( c.newmsgs )
      {
         EXPECT_EQ(fresh->front(), c.firstNew);
         EXPECT_EQ(fresh->back(), c.lastNew);
      }
      EXPECT_EQ(WholeFolderSearchesFor("UNSEEN", log), 1u) << log.All().Left(4000);

      // the kept sets are what the server finds when asked each on its own
      Check(mf.Get(), c.name);
      mf->Close(false);
   }
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}
