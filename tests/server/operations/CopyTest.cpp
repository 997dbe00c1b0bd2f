// Appending, copying and expunging in c-client folders against the real dovecot
// and local mailbox files, and the message objects of their UIDs.
#include "OperationsTest.h"

#include "mail/FolderEventDetails.h"

#include "ZInterface.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

using namespace optest;

namespace
{

// Three messages, the second 8-bit UTF-8 without any encoding.
const std::vector<Msg> THREE = {
   { "Ann Other <ann@example.org>", "Lunch plans", "Thu, 01 Jan 2004 10:00:00 +0100",
     "Shall we meet at noon?\n", "" },
   { "=?UTF-8?Q?D=C3=B6rte?= <doerte@example.org>", "Re: Lunch plans",
     "Fri, 02 Jan 2004 10:00:00 +0100", "Gerne, um zw\xc3\xb6lf. Gr\xc3\xbc\xc3\x9f" "e\n",
     "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
     "Content-Transfer-Encoding: 8bit\n" },
   { "carol@example.org", "Minutes", "Sat, 03 Jan 2004 10:00:00 +0100",
     "See the minutes.\n", "" },
};

// Numbers the messages from 1 in the order given, so THREE[0] gets 1 and THREE[2] gets 3. In a
// freshly seeded mailbox these are also their UIDs, which the tests below rely on.
std::vector<std::string> Raws(const std::vector<Msg>& msgs)
{
   std::vector<std::string> raws;
   for ( size_t n = 0; n < msgs.size(); n++ )
      raws.push_back(RawMessage(msgs[n], int(n) + 1));
   return raws;
}

// records the expunge reports of the folders
class ExpungeRecorder : public ZEventReceiver
{
public:
   // Listens from construction to destruction, so where the object is declared decides which
   // expunges it sees. The handle is kept because deregistering needs it.
   ExpungeRecorder() : m_handle(ZEventManager::Register(*this, ZEventId_FolderExpunge)) { }
   ~ExpungeRecorder() override { ZEventManager::Deregister(m_handle); }

   bool OnZEvent(ZEventData& event) override
   {
      // The cast holds because the receiver is registered for expunge events alone. The numbers
      // are copied, so they can be read after the event is gone.
      msgnos.push_back(static_cast<ZEventFolderExpungeData&>(event).GetDetails()->msgnos);
      return true;
   }

   // One inner list for each report, not for each message: an expunge of three messages reported
   // together is one entry of size 3.
   std::vector<std::vector<unsigned long>> msgnos;

private:
   ZEventManager::Handle m_handle;
};

class CopyTest : public OperationsTest
{
protected:
   // Sets the flags on the server through doveadm, without the client taking part. Several flags
   // go in one string separated by spaces, and uids is a set such as "1" or "1:3".
   void Flag(const std::string& user, const std::string& flags, const std::string& uids)
   {
      EXPECT_EQ(Dovecot().Doveadm({ "flags", "add", "-u", user, flags, "mailbox", "INBOX",
                                    "uid", uids }), 0);
   }

   // the protocol line of the command, empty when none was sent
   static wxString SentLine(const zmtest::LogCapture& log, const wxString& command)
   {
      // Returns the first match with its tag. For a record "Mail log: 0005 APPEND Dst", the 10
      // characters of the prefix are skipped, then AfterFirst drops the tag, leaving "APPEND Dst"
      // to compare. The folder needs MailDebug set, or there are no such records to find.
      for ( const auto& r : log.Records() )
      {
         const int at = r.text.Find("Mail log: ");
         if ( at != wxNOT_FOUND && r.text.Mid(at + 10).AfterFirst(' ').StartsWith(command) )
            return r.text.Mid(at + 10);
      }
      return wxString();
   }
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// copying on the server
// ----------------------------------------------------------------------------

TEST_F(CopyTest, ServerCopyIsOneCommandAndTheTargetCountsGrow)
{
   // An open target learns of the copies from the server, a closed one has only its cached status
   // to correct, so both roads are run.
   for ( const bool targetOpen : { false, true } )
   {
      SCOPED_TRACE(targetOpen ? "target open" : "target closed");
      const std::string user = UserWith("copy", Raws(THREE));
      ASSERT_TRUE(Dovecot().SeedMbox(user, "Archive", { RawMessage(THREE[2], 9) }));
      // seen and flagged, seen and deleted, unseen
      Flag(user, "\\Seen \\Flagged", "1");
      Flag(user, "\\Seen \\Deleted", "2");

      // folder names of this round
      const wxString target = targetOpen ? "OpenArchive" : "Archive";
      // The status cache is asked by folder name, so each round has names of its own and cannot
      // meet the counts left by the other.
      ZFolder_obj src(ImapFolder("Src" + target, user, "INBOX"));
      ZFolder_obj dst(ImapFolder(target, user, "Archive"));
      // Puts the protocol lines into the log, where Sent() counts the commands.
      Set(src.Get(), "MailDebug", 1L);
      Set(dst.Get(), "NewMailPlaySound", 0L);
      MailFolder_obj mf(MailFolder::OpenFolder(src.Get()));
      ASSERT_TRUE(mf);
      ZEventManager::DispatchPending();

      MailFolderStatus before;
      MailFolder_obj opened;
      if ( targetOpen )
      {
         opened.Attach(MailFolder::OpenFolder(dst.Get()));
         ASSERT_TRUE(opened);
         ZEventManager::DispatchPending();
         ASSERT_EQ(opened->GetMessageCount(), 1u);
      }
      else
      {
         // A closed folder has no counts until its status is asked for; this fills the cache with
         // the numbers the copy must then add to.
         ASSERT_TRUE(MailFolderCC::CheckStatus(dst.Get()));
         ASSERT_TRUE(MfStatusCache::Get()->GetStatus(target, &before));
         ASSERT_EQ(before.total, 1u);
      }

      const UIdArray uids = { 1, 2, 3 };
      zmtest::LogCapture log;
      EXPECT_TRUE(mf->SaveMessages(&uids, dst.Get()));
      EXPECT_EQ(Sent(log, "COPY"), 1u) << log.All();
      EXPECT_EQ(Sent(log, "APPEND"), 0u);
      // One message was there and three came. The source still has its three, as this is a copy
      // and not a move.
      EXPECT_EQ(DoveCount(user, "Archive"), 4u);
      EXPECT_EQ(DoveCount(user, "INBOX"), 3u);

      if ( targetOpen )
      {
         // pinged by the copy: it knows the copies without being asked
         EXPECT_EQ(opened->GetMessageCount(), 4u);
         continue;
      }

      MailFolderStatus after;
      ASSERT_TRUE(MfStatusCache::Get()->GetStatus(target, &after));
      // Message 1 is seen and flagged: it adds to recent and flagged. Message 2 is deleted: it
      // adds to the total only. Message 3 is unseen: it adds to recent, unread and new. Together
      // that is total +3, recent +2 and 1 for each of the others.
      EXPECT_EQ(after.total, before.total + 3);
      // every copy is recent there; the deleted one counts only in the total
      EXPECT_EQ(after.recent, before.recent + 2);
      EXPECT_EQ(after.unread, before.unread + 1);
      EXPECT_EQ(after.newmsgs, before.newmsgs + 1);
      EXPECT_EQ(after.flagged, before.flagged + 1);

      // the unseen copy went down the new-mail road of the closed target
      ZEventManager::DispatchPending();
      // Only message 3 is unseen, so the report speaks of one message and names the sender and
      // subject of THREE[2].
      EXPECT_TRUE(log.Contains("You have received 1 new message in the folder 'Archive':\n"
                               "\tFrom: carol@example.org about 'Minutes'")) << log.All();
   }
}

TEST_F(CopyTest, CopyIntoItselfLeavesTheCachedCountsAlone)
{
   const std::string user = UserWith("self", Raws(THREE));
   ZFolder_obj src(ImapFolder("Self", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(src.Get()));
   ASSERT_TRUE(mf);
   ZEventManager::DispatchPending();

   MailFolderStatus marker;
   marker.Init();
   marker.total = 77;
   // Planted after the folder is open and its events are delivered, so that the opening is over
   // when the marker goes in. No real count here comes near 77, so finding it again means that the
   // copy wrote nothing to the cache.
   MfStatusCache::Get()->UpdateStatus("Self", marker);

   const UIdArray uids = { 2 };
   // The target is the very folder that is open. The server does make the copy, 3 messages
   // becoming 4, but the open folder keeps its own counts and the cache must not be corrected a
   // second time.
   EXPECT_TRUE(mf->SaveMessages(&uids, src.Get()));
   EXPECT_EQ(DoveCount(user, "INBOX"), 4u);
   MailFolderStatus st;
   ASSERT_TRUE(MfStatusCache::Get()->GetStatus("Self", &st));
   EXPECT_EQ(st.total, 77u);
}

// ----------------------------------------------------------------------------
// copying by appending
// ----------------------------------------------------------------------------

TEST_F(CopyTest, CopyToALocalFileKeepsEveryByte)
{
   // c-client's own format and the unix mailbox
   for ( const long format : { 0L, 1L } )
   {
      SCOPED_TRACE(format);
      const std::string user = UserWith("tofile", Raws(THREE));
      const std::string file = "copy-" + std::to_string(format);
      ZFolder_obj src(ImapFolder("Src-" + file, user, "INBOX"));
      Set(src.Get(), "MailDebug", 1L);
      ZFolder_obj dst(LocalFolder(file, file));
      Set(dst.Get(), "MailboxFileFormat", format);

      MailFolder_obj mf(MailFolder::OpenFolder(src.Get()));
      ASSERT_TRUE(mf);
      // Read before the copy as the reference. The check for the UTF-8 bytes below makes sure the
      // reference itself is intact, or two equally damaged texts would compare equal.
      const std::vector<std::string> texts = Texts(mf.Get());
      ASSERT_EQ(texts.size(), 3u);
      ASSERT_NE(texts[1].find("zw\xc3\xb6lf"), std::string::npos);

      const UIdArray uids = Uids(mf.Get());
      zmtest::LogCapture log;
      EXPECT_TRUE(mf->SaveMessages(&uids, dst.Get())) << log.All();
      EXPECT_EQ(Sent(log, "COPY"), 0u);
      EXPECT_FALSE(log.Contains("Server side copy")) << log.All();
      ZEventManager::DispatchPending();

      // Closed and opened again, so that the texts compared come from the file as it was written.
      MailFolder::CloseFolder(dst.Get(), false);
      ZEventManager::DispatchPending();
      MailFolder_obj copy(MailFolder::OpenFolder(dst.Get()));
      ASSERT_TRUE(copy);
      EXPECT_EQ(Texts(copy.Get()), texts);
      EXPECT_TRUE(zmtest::TakeAsserts().empty());
   }
}

TEST_F(CopyTest, AppendedMessageKeepsItsFlagsAndItsDate)
{
   Msg far = THREE[1];
   // A zone other than the tests' own, so that losing the zone would shift the stored date
   // visibly.
   far.date = "Fri, 02 Jan 2004 10:00:00 -0500";
   const std::string user = UserWith("append", { RawMessage(far, 1) });
   Flag(user, "\\Seen \\Answered \\Flagged", "1");
   ZFolder_obj src(ImapFolder("Src", user, "INBOX"));
   ZFolder_obj dst(ImapFolder("Dst", user, "Dst", 0, true));
   Set(dst.Get(), "MailDebug", 1L);
   MailFolder_obj in(MailFolder::OpenFolder(src.Get()));
   ASSERT_TRUE(in);
   MailFolder_obj out(MailFolder::OpenFolder(dst.Get()));
   ASSERT_TRUE(out);

   // A message is reference counted and the caller has to give its reference back. The deleter
   // does so even when an ASSERT leaves the test early.
   std::unique_ptr<Message, void (*)(Message *)> dated(in->GetMessage(1),
                                                       [](Message *m) { m->DecRef(); });
   ASSERT_TRUE(dated);
   // made from text: no flags, and without a Date header no date
   Msg plain = THREE[0];
   plain.date.clear();
   // ISO 8859-1 turns each byte into the one character of the same value, which is how raw mail is
   // carried in a wxString.
   std::unique_ptr<Message, void (*)(Message *)> undated(
      Message::Create(wxString(Crlf(RawMessage(plain, 5)).c_str(), wxConvISO8859_1)),
      [](Message *m) { m->DecRef(); });
   ASSERT_TRUE(undated);

   // The date is the message's own, rewritten for IMAP: a one-digit day is padded with a space, so
   // "02 Jan" becomes " 2-Jan" inside the quotes.
   struct
   {
      const Message *msg;
      const char *date;     // in the APPEND command, null for none
      const char *flags;    // what dovecot keeps
   } cases[] = {
      { dated.get(), "\" 2-Jan-2004 10:00:00 -0500\"", "\\Answered \\Flagged \\Seen" },
      { undated.get(), nullptr, "" },
   };
   for ( size_t i = 0; i < WXSIZEOF(cases); i++ )
   {
      SCOPED_TRACE(i);
      zmtest::LogCapture log;
      ASSERT_TRUE(out->AppendMessage(*cases[i].msg)) << log.All();
      const wxString line = SentLine(log, "APPEND");
      ASSERT_FALSE(line.empty()) << log.All();
      if ( cases[i].date )
      {
         EXPECT_TRUE(line.Contains(cases[i].date)) << line;
      }
      else
      {
         // Any date-time of this century would hold "-20", as "2-Jan-2004" does.
         EXPECT_FALSE(line.Contains("-20")) << line;   // no date-time at all
      }

      std::string fetched;
      // The target starts empty and the cases are appended in order, so case i has UID i + 1.
      Dovecot().Doveadm({ "fetch", "-u", user, "flags", "mailbox", "Dst", "uid",
                          std::to_string(i + 1) }, &fetched);
      // Compared in both directions: a flag that was lost fails, and so does one that the message
      // never had.
      for ( const char *f : { "\\Seen", "\\Answered", "\\Flagged" } )
         EXPECT_EQ(fetched.find(f) != std::string::npos,
                   std::string(cases[i].flags).find(f) != std::string::npos) << fetched;
   }

   // the internal date is the moment of the Date header, zone included (doveadm
   // writes it in the tests' time zone, CET)
   std::string received;
   Dovecot().Doveadm({ "fetch", "-u", user, "date.received", "mailbox", "Dst", "uid", "1" },
                     &received, std::string());
   // 10:00 at -0500 is 15:00 UTC, which is 16:00 in CET.
   EXPECT_NE(received.find("2004-01-02 16:00:00"), std::string::npos) << received;
   EXPECT_EQ(out->GetMessageCount(), 2u);
}

TEST_F(CopyTest, TextThatIsNotMailBytesIsRefusedBeforeTheServerHearsOfIt)
{
   const std::string user = UserWith("bytes", {});
   ZFolder_obj dst(ImapFolder("Dst", user, "INBOX", 0, true));
   Set(dst.Get(), "MailDebug", 1L);
   MailFolder_obj out(MailFolder::OpenFolder(dst.Get()));
   ASSERT_TRUE(out);

   const std::string head = "From: a@example.org\nSubject: bytes\n\n";
   // The first text has only characters up to 0xFF, each standing for one byte. The euro sign in
   // the second is U+20AC, which does not fit into a byte.
   struct
   {
      wxString text;
      bool ok;
   } cases[] = {
      // UTF-8 bytes seen one per character: mail as it is
      { wxString((head + "gr\xc3\xbc\xc3\x9f" "e\n").c_str(), wxConvISO8859_1), true },
      // a character no byte can hold: not mail data
      { wxString::FromUTF8(head + "10 \xe2\x82\xac\n"), false },
   };
   for ( const auto& c : cases )
   {
      // Asserts from before are dropped, so that the one counted below belongs to this append.
      zmtest::ClearAsserts();
      zmtest::LogCapture log;
      EXPECT_EQ(out->AppendMessage(c.text), c.ok);
      // The refused text is stopped in the client: not even the start of an APPEND goes out.
      EXPECT_EQ(Sent(log, "APPEND"), c.ok ? 1u : 0u);
      if ( !c.ok )
      {
         EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "The message holds characters that are not "
                                    "mail data and cannot be saved to the folder 'Dst'."))
            << log.All();
         EXPECT_EQ(zmtest::TakeAsserts().size(), 1u);
      }
   }

   // Only the first of the two texts arrived in the mailbox, which was empty before.
   ASSERT_EQ(DoveCount(user, "INBOX"), 1u);
   const std::vector<std::string> texts = Texts(out.Get());
   ASSERT_EQ(texts.size(), 1u);
   // The literal is split because a hex escape takes in every hex digit that follows, and "e" is
   // one.
   EXPECT_NE(texts[0].find("gr\xc3\xbc\xc3\x9f" "e"), std::string::npos);
}

// ----------------------------------------------------------------------------
// copies that fail
// ----------------------------------------------------------------------------

TEST_F(CopyTest, FailedCopyReportsAndLeavesTheSourceAlone)
{
   // A directory that is there already is as good as a new one.
   ASSERT_TRUE(wxFileName::Mkdir(wxGetHomeDir() + "/plain", 0700, wxPATH_MKDIR_FULL) ||
               wxDirExists(wxGetHomeDir() + "/plain"));
   // A regular file where the target's path needs a directory: "plain/file/box" cannot be created
   // below it.
   ASSERT_TRUE(zmtest::WriteFile((wxGetHomeDir() + "/plain/file").ToStdString(), "x\n"));

   enum Target { NoSelect, UnderAFile, Dropped };
   // Each row fails at another point: a server copy that is refused and then tried by appending, a
   // local file that cannot be made, and a connection that goes away during the server copy. A
   // null server text means that no server copy may be reported at all.
   struct
   {
      Target target;
      bool append;         // tried after the server's copy failed
      const char *server;  // what the server said, null without a server copy
   } cases[] = {
      { NoSelect, true, "" },
      { UnderAFile, false, nullptr },
      // the connection is gone: nothing to append from
      { Dropped, false, "[CLOSED] IMAP connection broken" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(int(c.target));
      const wxString srcName = wxString::Format("Src%d", int(c.target));
      const wxString dstName = wxString::Format("Target%d", int(c.target));
      const std::string user = UserWith("fail", Raws(THREE));
      // "lists" holds mailboxes only
      ASSERT_TRUE(Dovecot().SeedMbox(user, "lists/zm", { RawMessage(THREE[0], 7) }));

      // Declared before the folders and so destroyed after them: the proxy is still there when
      // they let go of their connections.
      std::unique_ptr<ImapProxy> proxy;
      ZFolder_obj src(ImapFolder(srcName, user, "INBOX"));
      ZFolder_obj dst;
      if ( c.target == UnderAFile )
         dst.Attach(LocalFolder(dstName, "plain/file/box"));
      else
         dst.Attach(ImapFolder(dstName, user, c.target == NoSelect ? "lists" : "Dst", 0));
      if ( c.target == Dropped )
      {
         ASSERT_TRUE(Dovecot().SeedMbox(user, "Dst", { RawMessage(THREE[0], 8) }));
         proxy.reset(new ImapProxy(Dovecot().ImapPort()));
         ASSERT_TRUE(proxy->Ok());
         // The spaces around the word keep the proxy from acting on a mailbox name that merely
         // contains it.
         proxy->DropAt(" COPY ");
         const wxString host = wxString::Format("localhost:%d", proxy->Port());
         Set(src.Get(), "Imap4Host", host);
         // Both folders get the proxy's address, so that they are still on one server and the copy
         // is still left to that server.
         Set(dst.Get(), "Imap4Host", host);
      }

      MailFolder_obj mf(MailFolder::OpenFolder(src.Get()));
      ASSERT_TRUE(mf);
      ZEventManager::DispatchPending();
      const UIdArray uids = { 1, 2, 3 };

      zmtest::LogCapture log;
      EXPECT_FALSE(mf->SaveMessages(&uids, dst.Get()));
      ZEventManager::DispatchPending();
      // Written only when the client goes on to append after the server's refusal, so it must be
      // absent in the other two rows.
      EXPECT_EQ(log.Contains("Server side copy from '" + srcName + "' to '" + dstName +
                             "' failed ("), c.append) << log.All();
      EXPECT_EQ(log.ContainsAt(wxLOG_Error, wxString("Server failed to perform the copy: ") +
                               (c.server ? c.server : "")), c.server != nullptr)
         << log.All();
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to copy from '" + srcName + "' to '" +
                                 dstName + "'.")) << log.All();
      if ( proxy )
      {
         // Shows that the copy failed because of the cut and not for some other reason.
         EXPECT_TRUE(proxy->Dropped());
      }

      // nothing of the source went anywhere
      EXPECT_EQ(DoveCount(user, "INBOX"), 3u);
      EXPECT_EQ(DoveFlags(user, "INBOX").find("\\Deleted"), std::string::npos);
      if ( c.target == Dropped )
      {
         // Just the seeded message: the command that was cut off added nothing.
         EXPECT_EQ(DoveCount(user, "Dst"), 1u);
      }
      mf->Close(false);
   }
}

TEST_F(CopyTest, ConnectionLostHalfWayThroughAppendingLosesNothing)
{
   const std::string from = UserWith("half", Raws(THREE));
   // Another user's mailbox, so the server cannot be told to copy and the messages are appended
   // one at a time.
   const std::string to = UserWith("half-to", { RawMessage(THREE[2], 9) });
   ImapProxy proxy(Dovecot().ImapPort());
   ASSERT_TRUE(proxy.Ok());
   // the first message gets there, the second's command ends the connection
   proxy.DropAt(" APPEND ", 2);

   ZFolder_obj src(ImapFolder("Src", from, "INBOX"));
   ZFolder_obj dst(ImapFolder("Other", to, "INBOX"));
   // Only the destination goes through the proxy. The source keeps its direct connection and is
   // not touched by the cut.
   Set(dst.Get(), "Imap4Host", wxString::Format("localhost:%d", proxy.Port()));
   MailFolder_obj mf(MailFolder::OpenFolder(src.Get()));
   ASSERT_TRUE(mf);
   const std::vector<std::string> texts = Texts(mf.Get());

   const UIdArray uids = { 1, 2, 3 };
   zmtest::LogCapture log;
   EXPECT_FALSE(mf->SaveMessages(&uids, dst.Get()));
   ZEventManager::DispatchPending();
   EXPECT_TRUE(proxy.Dropped());
   EXPECT_FALSE(log.Contains("Server side copy")) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to copy from 'Src' to 'Other'."))
      << log.All();

   EXPECT_EQ(DoveCount(from, "INBOX"), 3u);
   EXPECT_EQ(DoveFlags(from, "INBOX").find("\\Deleted"), std::string::npos);
   // The seeded message and the first of the three; the second and third did not get there.
   ASSERT_EQ(DoveCount(to, "INBOX"), 2u);

   // what did arrive is the first message, whole
   ZFolder_obj check(ImapFolder("Check", to, "INBOX"));
   MailFolder_obj got(MailFolder::OpenFolder(check.Get()));
   ASSERT_TRUE(got);
   const std::vector<std::string> arrived = Texts(got.Get());
   ASSERT_EQ(arrived.size(), 2u);
   // Entry 0 is the message seeded at the start, so the copy is entry 1.
   EXPECT_EQ(arrived[1], texts[0]);
}

// ----------------------------------------------------------------------------
// expunging
// ----------------------------------------------------------------------------

TEST_F(CopyTest, ExpungeRemovesTheDeletedOrOnlyTheNamedOnes)
{
   enum Where { Imap, Local };
   // UIDs 1 to 3 are marked deleted in each round. Expunging the named 2, 3 and 4 removes just 2
   // and 3: 4 is not deleted and 1 is not named, so 1 and 4 are left. Expunging without names
   // removes all three and leaves 4.
   struct
   {
      Where where;
      bool selected;          // ExpungeSelected(2, 3, 4), else ExpungeMessages()
      UIdArray left;
      size_t reported;        // messages in the one expunge report
   } cases[] = {
      { Imap, true, { 1, 4 }, 2 },
      { Local, true, { 1, 4 }, 2 },
      { Imap, false, { 4 }, 3 },
      { Local, false, { 4 }, 3 },
   };

   std::vector<Msg> four = THREE;
   four.push_back({ "dan@example.org", "Fourth", "Sun, 04 Jan 2004 10:00:00 +0100", "4\n", "" });

   int n = 0;
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(n);
      // A new name and a new file for each round, so that nothing cached or stored by the previous
      // one is met again.
      const wxString name = wxString::Format("Box%d", n);
      ZFolder_obj folder;
      std::string user;
      if ( c.where == Imap )
      {
         user = UserWith("expunge", Raws(four));
         folder.Attach(ImapFolder(name, user, "INBOX"));
         Set(folder.Get(), "MailDebug", 1L);
      }
      else
      {
         std::string text;
         // In the unix format a "From " line starts each message and an empty line ends it;
         // without them the four would not be read as separate messages.
         for ( const std::string& raw : Raws(four) )
            text += "From sender@example.org Thu Jan  1 10:00:00 2004\n" + raw + "\n";
         const std::string file = "expunge-" + std::to_string(n);
         ASSERT_TRUE(zmtest::WriteFile(wxGetHomeDir().ToStdString() + "/" + file, text));
         folder.Attach(LocalFolder(name, file));
      }
      n++;
      // a hook is named, but none can run: the default lets the expunge go on
      Set(folder.Get(), "FolderExpungeHook", wxString("keep_everything"));

      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf);
      // The marks and the expected rest are given as UIDs, so both kinds of mailbox must first be
      // seen to number their messages 1 to 4.
      ASSERT_EQ(Uids(mf.Get()), (UIdArray{ 1, 2, 3, 4 }));
      ZEventManager::DispatchPending();   // the views know all four

      const UIdArray marked = { 1, 2, 3 };
      ASSERT_TRUE(mf->SetFlag(&marked, MailFolder::MSG_STAT_DELETED));
      ZEventManager::DispatchPending();

      // Created once the flag changes have been delivered, so that only what the expunge causes is
      // recorded.
      ExpungeRecorder events;
      zmtest::LogCapture log;
      if ( c.selected )
      {
         EXPECT_TRUE(mf->ExpungeSelected(UIdArray{ 2, 3, 4 })) << log.All();
      }
      else
      {
         mf->ExpungeMessages();
      }
      ZEventManager::DispatchPending();
      EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "Failed to expunge")) << log.All();
      if ( c.where == Imap )
      {
         EXPECT_EQ(Sent(log, "EXPUNGE"), 1u) << log.All();
      }

      EXPECT_EQ(Uids(mf.Get()), c.left);
      // All removed messages come in a single report, not one report each.
      ASSERT_EQ(events.msgnos.size(), 1u);
      // in the order c-client reports them, which differs by server
      EXPECT_EQ(events.msgnos[0].size(), c.reported);
      if ( c.selected )
      {
         // the deleted message nobody named is still there, still deleted
         Message *msg = mf->GetMessage(1);
         ASSERT_TRUE(msg);
         EXPECT_TRUE(msg->GetStatus() & MailFolder::MSG_STAT_DELETED);
         msg->DecRef();
      }
      if ( c.where == Imap )
      {
         EXPECT_EQ(DoveCount(user, "INBOX"), c.left.size());
      }
      mf->Close(false);
   }
}

TEST_F(CopyTest, ExpungeThatCannotHappenIsAFailure)
{
   // opened read-only (the server would say OK and keep everything), or the
   // server refuses
   for ( const bool readOnly : { true, false } )
   {
      SCOPED_TRACE(readOnly);
      const std::string user = UserWith("refuse", Raws(THREE));
      // There has to be something to remove, or keeping all three messages would prove nothing.
      Flag(user, "\\Deleted", "1:3");
      ImapProxy proxy(Dovecot().ImapPort());
      ASSERT_TRUE(proxy.Ok());
      // the server never sees an expunge it knows
      proxy.RewriteFromClient(" EXPUNGE", " XEXPUNGE");
      const wxString name = readOnly ? "ReadOnly" : "Refused";
      ZFolder_obj folder(ImapFolder(name, user, "INBOX"));
      Set(folder.Get(), "MailDebug", 1L);
      Set(folder.Get(), "Imap4Host", wxString::Format("localhost:%d", proxy.Port()));
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get(), readOnly ? MailFolder::ReadOnly
                                                                    : MailFolder::Normal));
      ASSERT_TRUE(mf);
      ASSERT_EQ(mf->IsReadOnly(), readOnly);

      // The same folder serves for both ways of expunging, as a failure leaves everything in place
      // for the next try.
      for ( const bool selected : { true, false } )
      {
         zmtest::LogCapture log;
         // Only ExpungeSelected returns a result to check; for ExpungeMessages the logged error is
         // the sign of failure.
         if ( selected )
         {
            EXPECT_FALSE(mf->ExpungeSelected(UIdArray{ 1 }));
         }
         else
         {
            mf->ExpungeMessages();
         }
         EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to expunge deleted messages from "
                                    "folder '" + name + "'.")) << log.All();
         // A read-only folder is turned down before anything is sent; otherwise the command goes
         // out once and is not repeated after the refusal.
         EXPECT_EQ(Sent(log, "EXPUNGE"), readOnly ? 0u : 1u) << log.All();
      }
      // The client's own count must not drop either, or it would disagree with the server.
      EXPECT_EQ(mf->GetMessageCount(), 3u);
      EXPECT_EQ(DoveCount(user, "INBOX"), 3u);
      mf->Close(false);
   }
}

// ----------------------------------------------------------------------------
// message objects
// ----------------------------------------------------------------------------

TEST_F(CopyTest, MessageOfAUid)
{
   const std::string user = UserWith("getmsg", Raws(THREE));
   // UIDs no longer run with the msgnos
   ASSERT_EQ(Dovecot().Doveadm({ "expunge", "-u", user, "mailbox", "INBOX", "uid", "1" }), 0);
   ZFolder_obj folder(ImapFolder("Box", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);

   struct
   {
      UIdType uid;
      const char *subject;   // null: no message
   } cases[] = {
      { 2, "Re: Lunch plans" },
      { 3, "Minutes" },
      { 1, nullptr },
      { 99, nullptr },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.uid);
      // Leaves only the asserts of the coming call to be counted.
      zmtest::ClearAsserts();
      Message *msg = mf->GetMessage(c.uid);
      EXPECT_EQ(msg != nullptr, c.subject != nullptr);
      if ( msg )
      {
         EXPECT_EQ(msg->Subject(), c.subject);
         EXPECT_EQ(msg->GetUId(), c.uid);
         // GetMessage hands over a reference, which has to be released here.
         msg->DecRef();
      }
      else
      {
         // A UID that is gone and one that never existed are treated alike: no message, and
         // exactly one assert.
         const auto asserts = zmtest::TakeAsserts();
         ASSERT_EQ(asserts.size(), 1u);
         EXPECT_NE(asserts[0].msg.find("GetMessage: no UID with this message"),
                   std::string::npos);
      }
   }
}

TEST_F(CopyTest, ModulesMakeMessagesOfBytes)
{
   // The message with unencoded UTF-8, as its body shows whether bytes above 0x7F survive.
   const std::string raw = Crlf(RawMessage(THREE[1], 4));
   Message *msg = ZInterface_Get()->CreateMessage(raw.c_str(), 12);
   ASSERT_TRUE(msg);
   // The UID is the one passed in, not one from a folder: this message belongs to none.
   EXPECT_EQ(msg->GetUId(), 12u);
   EXPECT_EQ(msg->Subject(), "Re: Lunch plans");
   wxString text;
   ASSERT_TRUE(msg->WriteToString(text));
   // The same one-to-one mapping backwards: each character becomes one byte again, so the result
   // can be compared with the input, line ends included.
   const wxScopedCharBuffer bytes = text.mb_str(wxConvISO8859_1);
   EXPECT_EQ(std::string(bytes.data(), bytes.length()), raw);
   msg->DecRef();

   // No text gives no message, so a caller has to check the result before using it.
   EXPECT_EQ(ZInterface_Get()->CreateMessage(nullptr, 1), nullptr);
}
