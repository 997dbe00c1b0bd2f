// The contents of an open c-client folder against the real dovecot: the header
// listing fetched in ranges, flags set on the server, new mail and expunges of
// other clients, and the status of closed folders.
#include "../folders/FolderServerTest.h"

#include "mail/FolderEventDetails.h"
#include "mail/MfStatusCache.h"
#include "mail/Sequence.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "ZEvent.h"
#include "FolderEventRecorder.h"

#include <wx/log.h>

#include <memory>

using namespace fstest;

namespace
{

// Tests drive a folder through MailFolder and then check two sides: what c-client sent, read from
// the captured log with Sent, and what the mailbox really holds, read through doveadm with Flags.
// A test that counts commands sets "MailDebug" on the folder before opening it, since the protocol
// lines are what Sent looks for.
class ContentsTest : public FolderServerTest
{
protected:
   // Waiting events go out while the server fixture still stands. The debug switch is not tied to
   // one folder, so it is turned off here for the tests that set "MailDebug". The status cache is
   // dropped last, after the base class has finished.
   void TearDown() override
   {
      ZEventManager::DispatchPending();
      CClient_SetMailDebug(false);
      FolderServerTest::TearDown();
      MfStatusCache::CleanUp();
   }

   // the protocol lines c-client sent with this command
   static size_t Sent(const zmtest::LogCapture& log, const wxString& command)
   {
      size_t n = 0;
      for ( const auto& r : log.Records() )
      {
         // "Mail log: 00000005 FETCH ..." for what we sent, "* ..." for answers
         const wxString& m = r.text;
         const int at = m.Find("Mail log: ");
         if ( at == wxNOT_FOUND )
            continue;
         // "Mail log: " is 10 characters long, so the line starts at the tag: "00000005 FETCH 1:3
         // ..." for a command.
         const wxString line = m.Mid(at + 10);
         if ( line.StartsWith("*") )
            continue;
         // Cutting at the first space removes the tag, so the command name must come right after
         // it, alone or behind "UID ". A tagged answer such as "00000005 OK FETCH completed"
         // passes the check for "*" but fails here, because "OK" follows its tag. The space after
         // the name means that a command without arguments is not counted.
         if ( line.AfterFirst(' ').StartsWith(command + " ") ||
              line.AfterFirst(' ').StartsWith("UID " + command + " ") )
            n++;
      }
      return n;
   }

   std::string Flags(const std::string& user, const std::string& uids)
   {
      std::string out;
      // Asked past the client under test, so a flag that was changed only in its own memory does
      // not show up here.
      Dovecot().Doveadm({ "fetch", "-u", user, "uid flags", "mailbox", "INBOX", "uid", uids },
                        &out);
      return out;
   }
};

} // anonymous namespace

TEST_F(ContentsTest, HeaderFieldsOfOneRangeInOneFetch)
{
   const std::string user = NewUser("headers", 0);
   // Three kinds of header: encoded words in two different charsets, a message without a Date, and
   // raw 8-bit bytes with no charset named.
   const std::vector<std::string> messages = {
      "From: =?ISO-8859-2?Q?Ji=F8=ED?= <jiri@example.invalid>\nTo: t@example.invalid\n"
      "Subject: =?UTF-8?B?w6RwZmVs?=\nDate: Thu, 01 Jan 2004 10:00:00 +0000\n"
      "Message-ID: <a@x>\n\nbody\n",
      "From: plain@example.invalid\nTo: t@example.invalid\nSubject: no date here\n\nx\n",
      "From: Caf\xe9 <c@example.invalid>\nTo: t@example.invalid\nSubject: raw \xe9t\xe9\n"
      "Date: Fri, 02 Jan 2004 00:00:00 +0100\nReferences: <a@x>\nIn-Reply-To: <a@x>\n\nyy\n",
   };
   ASSERT_TRUE(Dovecot().SeedMbox(user, "INBOX", messages));
   ZFolder_obj folder(ImapFolder("Headers", user, "INBOX"));
   Set(folder.Get(), "MailDebug", 1L);
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);

   HeaderEntries h(3);
   Sequence seq;
   seq.AddRange(1, 3);
   zmtest::LogCapture log;
   EXPECT_EQ(mf->GetHeaderInfo(h.array, seq), 3u);
   EXPECT_EQ(Sent(log, "FETCH"), 1u) << log.All();

   // Dates are seconds since 1970 in UTC: 10:00 +0000 on 1 January 2004 is 1072951200, and
   // midnight +0100 on 2 January is 23:00 UTC the day before, 1072998000. A missing Date gives 0.
   // The encoding wanted for the first message is that of its From, not the UTF-8 of its subject.
   struct Want
   {
      const wchar_t *subject, *from;
      int64_t date;
      UIdType uid;
      wxFontEncoding enc;
   } want[] = {
      { L"\u00e4pfel", L"Ji\u0159\u00ed <jiri@example.invalid>", 1072951200, 1,
        wxFONTENCODING_ISO8859_2 },
      { L"no date here", L"plain@example.invalid", 0, 2, wxFONTENCODING_SYSTEM },
      { L"raw \u00e9t\u00e9", L"Caf\u00e9 <c@example.invalid>", 1072998000, 3,
        wxFONTENCODING_SYSTEM },
   };
   for ( size_t i = 0; i < 3; i++ )
   {
      const HeaderInfo& hi = *h.array[i];
      EXPECT_EQ(hi.GetSubject(), wxString(want[i].subject)) << i;
      EXPECT_EQ(hi.GetFrom(), wxString(want[i].from)) << i;
      EXPECT_EQ(hi.GetDate(), want[i].date) << i;
      EXPECT_EQ(hi.GetUId(), want[i].uid) << i;
      EXPECT_EQ(hi.GetEncoding(), want[i].enc) << i;
      EXPECT_EQ(hi.GetLines(), 0u);
      // One byte is added for every newline: the second message has 75 characters, 5 of them
      // newlines, so 80 is expected.
      EXPECT_EQ(hi.GetSize(), messages[i].size() + std::count(messages[i].begin(),
                                                              messages[i].end(), '\n'))
         << i;   // CRLF on the wire
      EXPECT_EQ(hi.GetStatus() & MailFolder::MSG_STAT_SEEN, 0);
   }
   EXPECT_EQ(h.array[0]->GetId(), "<a@x>");
   EXPECT_EQ(h.array[2]->GetReferences(), "<a@x>");
   EXPECT_EQ(h.array[2]->GetInReplyTo(), "<a@x>");
   EXPECT_EQ(h.array[0]->GetTo(), "t@example.invalid");
   EXPECT_TRUE(h.array[0]->GetNewsgroups().empty());
}

TEST_F(ContentsTest, LookAheadOffFetchesEachEnvelope)
{
   const std::string user = NewUser("lookahead", 4);
   ZFolder_obj folder(ImapFolder("LookAhead", user, "INBOX"));
   // Set before the folder is opened. With it the four lines below cost four FETCH commands, where
   // the test above gets three lines with one.
   Set(folder.Get(), "IMAPlookahead", -1L);
   Set(folder.Get(), "MailDebug", 1L);
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);

   HeaderEntries h(4);
   Sequence seq;
   seq.AddRange(1, 4);
   zmtest::LogCapture log;
   EXPECT_EQ(mf->GetHeaderInfo(h.array, seq), 4u);
   EXPECT_EQ(Sent(log, "FETCH"), 4u) << log.All();
}

TEST_F(ContentsTest, NumbersBeyondTheServersCountAreSkipped)
{
   const std::string user = NewUser("beyond", 2);
   ZFolder_obj folder(ImapFolder("Beyond", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);

   HeaderEntries h(5);
   Sequence seq;
   seq.AddRange(1, 5);
   // The result counts the entries filled, not the numbers asked for. Entries 3 to 5 still exist
   // in the array but stay invalid, so a caller has to test IsValid().
   EXPECT_EQ(mf->GetHeaderInfo(h.array, seq), 2u);
   EXPECT_EQ(h.array[1]->GetUId(), 2u);
   EXPECT_FALSE(h.array[2]->IsValid());
}

TEST_F(ContentsTest, FlagsBySequenceReachTheServer)
{
   const std::string user = NewUser("flags", 8);
   ZFolder_obj folder(ImapFolder("Flags", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);

   Sequence uids;
   uids.AddRange(5, 7);
   EXPECT_TRUE(mf->SetSequenceFlag(MailFolder::SEQ_UID, uids,
                                   MailFolder::MSG_STAT_SEEN | MailFolder::MSG_STAT_FLAGGED,
                                   true));
   // One more UID is read on either side of 5 to 7, to show that the range does not spill over.
   const std::string flags = Flags(user, "4:8");
   for ( int uid = 4; uid <= 8; uid++ )
   {
      // The newline ends the number, so that "uid: 4" could not match the start of "uid: 40".
      const size_t at = flags.find("uid: " + std::to_string(uid) + "\n");
      ASSERT_NE(at, std::string::npos) << flags;
      // A record runs up to the next "uid:". For UID 8, the last one, find() gives npos; the
      // length is then far too big and substr() stops at the end of the text.
      const std::string line = flags.substr(at, flags.find("uid:", at + 1) - at);
      const bool set = uid >= 5 && uid <= 7;
      EXPECT_EQ(line.find("\\Seen") != std::string::npos, set) << line;
      EXPECT_EQ(line.find("\\Flagged") != std::string::npos, set) << line;
   }

   // clearing by message number
   Sequence msgnos;
   // Nothing was expunged from this mailbox, so message number 6 is also UID 6, which is what the
   // server is asked about below.
   msgnos.Add(6);
   EXPECT_TRUE(mf->SetSequenceFlag(MailFolder::SEQ_MSGNO, msgnos,
                                   MailFolder::MSG_STAT_SEEN, false));
   EXPECT_EQ(Flags(user, "6").find("\\Seen"), std::string::npos);
}

TEST_F(ContentsTest, ChangesBeforeDispatchMakeOneEvent)
{
   const std::string user = NewUser("batch", 6);
   ZFolder_obj folder(ImapFolder("Batch", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   ZEventManager::DispatchPending();

   // The listing comes with a reference that the test gives back with DecRef() at its end.
   HeaderInfoList *listing = mf->GetHeaders();
   ASSERT_TRUE(listing);
   listing->CacheMsgnos(1, 6);
   // Events from filling the listing are sent before the recorder exists, so that it sees just the
   // two flag changes.
   ZEventManager::DispatchPending();

   zmtest::FolderEventRecorder events;
   Sequence s1, s2;
   s1.AddRange(1, 2);
   s2.Add(4);
   EXPECT_TRUE(mf->SetSequenceFlag(MailFolder::SEQ_MSGNO, s1, MailFolder::MSG_STAT_SEEN, true));
   EXPECT_TRUE(mf->SetSequenceFlag(MailFolder::SEQ_MSGNO, s2, MailFolder::MSG_STAT_FLAGGED, true));
   ZEventManager::DispatchPending();

   ASSERT_EQ(events.Count(ZEventId_MsgStatus), 1u);
   // The vectors run in parallel: index 0 is message 1 and index 2 is message 4, which is why the
   // flagged state is looked up at 2.
   const StatusChangeData& d = events.changes[0];
   EXPECT_EQ(d.msgnos, (std::vector<unsigned long>{ 1, 2, 4 }));
   EXPECT_TRUE(d.statusNew[0] & MailFolder::MSG_STAT_SEEN);
   EXPECT_FALSE(d.statusOld[0] & MailFolder::MSG_STAT_SEEN);
   EXPECT_TRUE(d.statusNew[2] & MailFolder::MSG_STAT_FLAGGED);
   // the listing shows the new flags
   EXPECT_TRUE(listing->GetItemByMsgno(2)->GetStatus() & MailFolder::MSG_STAT_SEEN);
   listing->DecRef();
}

TEST_F(ContentsTest, ReadOnlyFolderRefusesFlags)
{
   const std::string user = NewUser("rdonly", 3);
   ZFolder_obj folder(ImapFolder("ReadOnly", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get(), MailFolder::ReadOnly));
   ASSERT_TRUE(mf);
   ASSERT_TRUE(mf->IsReadOnly());

   zmtest::LogCapture log;
   Sequence seq;
   seq.Add(1);
   EXPECT_FALSE(mf->SetSequenceFlag(MailFolder::SEQ_UID, seq, MailFolder::MSG_STAT_SEEN, true));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                              "Impossible to set this flag for the folder 'ReadOnly'."))
      << log.All();
   EXPECT_EQ(Flags(user, "1").find("\\Seen"), std::string::npos);
}

TEST_F(ContentsTest, DeliveryByAnotherClientIsNewMailOnce)
{
   const std::string user = NewUser("newmail", 3);
   ZFolder_obj folder(ImapFolder("NewMail", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   ZEventManager::DispatchPending();
   // The three messages there at the first open count as new mail, so the mark already stands at
   // the highest UID.
   EXPECT_EQ(CC(mf.Get())->GetLastNewUId(), 3u);

   ASSERT_TRUE(Dovecot().Deliver(user, "INBOX", zmtest::MakeTestMessage(99, "new")));
   {
      zmtest::LogCapture log({ "mfevent" });
      EXPECT_TRUE(mf->Ping());
      ZEventManager::DispatchPending();
      // Each matching record adds 1, over both the ping and the dispatch, so a second notification
      // from either would show.
      size_t notes = 0;
      for ( const auto& r : log.Records() )
         notes += r.text.Contains("Got new mail notification for 'NewMail'");
      EXPECT_EQ(notes, 1u) << log.All();
   }
   EXPECT_EQ(mf->GetMessageCount(), 4u);
   EXPECT_EQ(CC(mf.Get())->GetLastNewUId(), 4u);

   // reopened in the same run, the same message is not new again
   mf->Close(false);
   MailFolder_obj again(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(again);
   EXPECT_EQ(CC(again.Get())->GetLastNewUId(), 4u);
}

TEST_F(ContentsTest, ExpungeByAnotherClientIsOneEvent)
{
   const std::string user = NewUser("expunge", 5);
   ZFolder_obj folder(ImapFolder("Expunge", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   HeaderInfoList *listing = mf->GetHeaders();
   ASSERT_TRUE(listing);
   ZEventManager::DispatchPending();   // the views see 5 messages
   listing->CacheMsgnos(1, 5);

   ASSERT_EQ(Dovecot().Doveadm({ "expunge", "-u", user, "mailbox", "INBOX", "uid", "2" }), 0);
   zmtest::FolderEventRecorder events;
   EXPECT_TRUE(mf->Ping());
   ZEventManager::DispatchPending();

   ASSERT_EQ(events.Count(ZEventId_FolderExpunge), 1u);
   // Message numbers count from 1 and positions from 0, so message 2 of this unsorted listing is
   // at position 1.
   EXPECT_EQ(events.expunged[0].msgnos, (std::vector<unsigned long>{ 2 }));
   EXPECT_EQ(events.expunged[0].positions, (std::vector<unsigned long>{ 1 }));
   EXPECT_EQ(mf->GetMessageCount(), 4u);
   ASSERT_EQ(listing->Count(), 4u);
   // The later messages move down by one: number 2 is now the message with UID 3.
   EXPECT_EQ(listing->GetItemByMsgno(2)->GetUId(), 3u);
   listing->DecRef();
}

TEST_F(ContentsTest, ClosedFolderCheckUsesStatusOnAKeptStream)
{
   const std::string user = NewUser("status", 4);
   ZFolder_obj folder(ImapFolder("Status", user, "INBOX"));
   Set(folder.Get(), "MailDebug", 1L);
   {
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf);
      ZEventManager::DispatchPending();
      mf->Close(true);   // the connection is kept
   }
   ASSERT_TRUE(Dovecot().Deliver(user, "INBOX", zmtest::MakeTestMessage(50, "st")));

   // The mark and the log capture both start after the folder was closed, so logins and commands
   // of the first open are not counted against the check.
   const size_t mark = Dovecot().LogSize();
   zmtest::LogCapture log;
   EXPECT_TRUE(MailFolderCC::CheckStatus(folder.Get()));
   EXPECT_EQ(Sent(log, "STATUS"), 1u) << log.All();
   EXPECT_EQ(Sent(log, "SELECT"), 0u) << log.All();
   EXPECT_EQ(Sent(log, "EXAMINE"), 0u) << log.All();
   EXPECT_EQ(LoginsSince(mark, user), 0u);

   MailFolderStatus st;
   ASSERT_TRUE(MfStatusCache::Get()->GetStatus("Status", &st));
   // The 4 messages from the start plus the one delivered after closing; none has been read.
   EXPECT_EQ(st.total, 5u) << log.All();
   EXPECT_EQ(st.unread, 5u);
}

TEST_F(ContentsTest, CountsComeFromTheListedFlagsAndFromSearchesOtherwise)
{
   // 1 seen, 2 seen flagged, 3 old unseen, 4 old unseen flagged deleted,
   // 5 new, 6 new flagged
   const char *status[] = { "Status: RO\n", "Status: RO\nX-Status: F\n", "Status: O\n",
                            "Status: O\nX-Status: DF\n", "", "X-Status: F\n" };
   // The status lines go in as mbox headers, from which the server takes the flags when the
   // mailbox is seeded. An empty one leaves the message without any, which makes it new.
   std::vector<std::string> messages;
   for ( int n = 0; n < 6; n++ )
      messages.push_back("From: a@example.invalid\nTo: t@example.invalid\nSubject: m" +
                         std::to_string(n + 1) + "\n" + status[n] + "\nbody\n");

   // The same six messages are counted twice, for two users: once with the header lines held by
   // the listing, where no SEARCH may be sent, and once without, where there must be one.
   const struct { const char *name; bool listed; } cases[] = {
      { "HeldCounts", true },
      { "SearchedCounts", false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.name);
      const std::string user = NewUser(c.listed ? "heldcounts" : "searchedcounts", 0);
      ASSERT_TRUE(Dovecot().SeedMbox(user, "INBOX", messages));
      ZFolder_obj folder(ImapFolder(c.name, user, "INBOX"));
      Set(folder.Get(), "MailDebug", 1L);
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf);
      ZEventManager::DispatchPending();
      if ( c.listed )
      {
         HeaderInfoList *hil = mf->GetHeaders();
         ASSERT_TRUE(hil);
         hil->CacheMsgnos(1, 6);
         hil->DecRef();
      }

      const wxString name = mf->GetName();
      auto count = [&](MailFolderStatus *s, size_t *searches)
      {
         // Without this a count stored earlier could be returned and neither the flags nor the
         // searches would be put to the test.
         MfStatusCache::Get()->InvalidateStatus(name);
         zmtest::LogCapture log;
         mf->CountAllMessages(s);
         *searches = Sent(log, "SEARCH");
      };

      MailFolderStatus s;
      size_t searches = 0;
      count(&s, &searches);
      // Deleted message 4 is left out of the unread and flagged counts: unread are 3, 5 and 6,
      // flagged are 2 and 6. Recent and new are 5 and 6. The total still includes it.
      EXPECT_EQ(s.total, 6u);
      EXPECT_EQ(s.recent, 2u);
      EXPECT_EQ(s.unread, 3u);
      EXPECT_EQ(s.newmsgs, 2u);
      EXPECT_EQ(s.flagged, 2u);
      if ( c.listed )
         EXPECT_EQ(searches, 0u);
      else
         EXPECT_GT(searches, 0u);

      // our own changes: 5 read, 3 flagged, 2 undeleted-and-unflagged
      Sequence seq5, seq3, seq2;
      seq5.Add(5);
      seq3.Add(3);
      seq2.Add(2);
      ASSERT_TRUE(mf->SetSequenceFlag(MailFolder::SEQ_MSGNO, seq5, MailFolder::MSG_STAT_SEEN,
                                      true));
      ASSERT_TRUE(mf->SetSequenceFlag(MailFolder::SEQ_MSGNO, seq3,
                                      MailFolder::MSG_STAT_FLAGGED, true));
      ASSERT_TRUE(mf->SetSequenceFlag(MailFolder::SEQ_MSGNO, seq2,
                                      MailFolder::MSG_STAT_FLAGGED, false));
      ZEventManager::DispatchPending();
      // Now 3 and 6 are unread and only 6 is new. Flagged stays at 2, but with other messages: 3
      // and 6 in place of 2 and 6.
      count(&s, &searches);
      EXPECT_EQ(s.unread, 2u);
      EXPECT_EQ(s.newmsgs, 1u);
      EXPECT_EQ(s.flagged, 2u);
      if ( c.listed )
      {
         EXPECT_EQ(searches, 0u);
      }
   }
}
