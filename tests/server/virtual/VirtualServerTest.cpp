// Virtual folders over messages of an IMAP folder on the real dovecot: flags and
// expunges stay in the virtual folder (the server is asked with doveadm), the
// messages read the server's, and the source folder's connection may close.
#include "../folders/FolderServerTest.h"

#include "mail/FolderEventDetails.h"
#include "mail/MfStatusCache.h"
#include "mail/Sequence.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Message.h"
#include "ZEvent.h"
#include "FolderEventRecorder.h"

#include "../../../src/mail/MailFolderVirt.h"
#include "../../../src/mail/MessageVirt.h"

#include <algorithm>
#include <memory>

using namespace fstest;

namespace
{

// The tests hold what GetMessage() and GetHeaders() return in these holders, so no test releases a
// message or header list by hand.
typedef ZObjectRC_obj<Message> Message_obj;
typedef ZObjectRC_obj<HeaderInfoList> HeaderInfoList_obj;

const int SEEN = MailFolder::MSG_STAT_SEEN;
const int FLAGGED = MailFolder::MSG_STAT_FLAGGED;
const int DELETED = MailFolder::MSG_STAT_DELETED;

// The order fixes the UIDs on the server: each mailbox is seeded once for a new user, so the plain
// message is UID 1 and the multipart one UID 2. Subjects, Message-IDs, part text and the file name
// are compared literally in the tests below.
const std::vector<std::string> MESSAGES =
{
   "From: Ann <ann@example.invalid>\nTo: t@example.invalid\nSubject: plain one\n"
   "Message-ID: <p1@virt.example.invalid>\n\nplain body\n",

   "From: Bob <bob@example.invalid>\nTo: t@example.invalid\nSubject: two parts\n"
   "Message-ID: <p2@virt.example.invalid>\nMIME-Version: 1.0\n"
   "Content-Type: multipart/mixed; boundary=\"zz\"\n\n"
   "--zz\nContent-Type: text/plain\n\nfirst part\n"
   "--zz\nContent-Type: text/plain; name=\"n.txt\"\n"
   "Content-Disposition: attachment; filename=\"n.txt\"\n\nattached\n--zz--\n",
};

// A test opens the source with OpenImap(), copies entries into a virtual folder with Fill(), and
// then compares up to three views: the virtual folder, the IMAP folder and the server's own
// answer. OpenImap() has to come first, because ServerFlags() and ServerCount() ask for the user
// it stores in m_user.
class VirtualServerTest : public FolderServerTest
{
protected:
   void SetUp() override
   {
      FolderServerTest::SetUp();
      // the seeded messages are new mail: no sound for it
      if ( m_root )
         m_root->writeEntry("NewMailPlaySound", 0L);
   }

   void TearDown() override
   {
      // Events still queued are delivered while the base fixture stands; the status cache is
      // cleaned up only after the base has finished.
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
      MfStatusCache::CleanUp();
   }

   // a user of the test's own with MESSAGES in INBOX, opened over IMAP
   MailFolder *OpenImap(const wxString& name)
   {
      // The counter gives each call its own user (virt-1, virt-2 and so on), so no flags or UIDs
      // carry over from an earlier test in the same process.
      static int s_count = 0;
      m_user = "virt-" + std::to_string(++s_count);
      EXPECT_TRUE(Dovecot().AddUser(m_user, PasswordOf(m_user)));
      EXPECT_TRUE(Dovecot().SeedMbox(m_user, "INBOX", MESSAGES));
      ZFolder_obj folder(ImapFolder(name, m_user, "INBOX"));
      // The ASSERT macros cannot be used in a function that returns a value, so failures here are
      // only recorded and the caller's ASSERT_TRUE on the result ends the test.
      if ( !folder )
         return nullptr;
      zmtest::LogCapture log;
      MailFolder *mf = MailFolder::OpenFolder(folder.Get());
      EXPECT_TRUE(mf) << log.All();
      return mf;
   }

   static MailFolder *OpenVirtual(const wxString& name)
   {
      ZFolder_obj folder(ZFolder::Create(name, ZF_VIRTUAL));
      EXPECT_TRUE(folder);
      MailFolder *mf = folder ? MailFolder::OpenFolder(folder.Get()) : nullptr;
      // The cast of a null pointer is null as well, so this one check catches both a failed open
      // and a folder of another class.
      EXPECT_TRUE(dynamic_cast<MailFolderVirt *>(mf));
      return mf;
   }

   // appends the messages of these UIDs of src, as saving them does
   static void Fill(MailFolder *vf, MailFolder *src, const std::vector<UIdType>& uids)
   {
      // Entries get their virtual UIDs in the order of uids: with { 2, 1 } the server's message 2
      // becomes UID 1 here.
      for ( UIdType uid : uids )
      {
         Message_obj msg(src->GetMessage(uid));
         // This leaves Fill() only, not the test that called it.
         ASSERT_TRUE(msg) << uid;
         EXPECT_TRUE(vf->AppendMessage(*msg.Get())) << uid;
      }
   }

   // the flags dovecot has for the message
   std::string ServerFlags(UIdType uid)
   {
      // doveadm reads the mailbox apart from the program's IMAP connection, so the answer does not
      // depend on what the folder objects believe.
      std::string out;
      Dovecot().Doveadm({ "fetch", "-u", m_user, "flags", "mailbox", "INBOX",
                          "uid", std::to_string(uid) }, &out);
      return out;
   }

   size_t ServerCount()
   {
      std::string out;
      Dovecot().Doveadm({ "fetch", "-u", m_user, "uid", "mailbox", "INBOX", "all" }, &out);
      size_t n = 0;
      // Each message prints one "uid: " field, so the two seeded messages give 2. The search goes
      // on one character after the last hit, which cannot find the same one again.
      for ( size_t at = out.find("uid: "); at != std::string::npos; at = out.find("uid: ", at + 1) )
         n++;
      return n;
   }

   // Gives -1 when the header is missing or not valid. That value has all bits set, so check for
   // it before masking out a flag.
   static int Status(MailFolder *mf, MsgnoType msgno)
   {
      HeaderInfoList_obj hil(mf->GetHeaders());
      const HeaderInfo *hi = hil->GetItemByMsgno(msgno);
      return hi && hi->IsValid() ? hi->GetStatus() : -1;
   }

   std::string m_user;
};

} // anonymous namespace

TEST_F(VirtualServerTest, TemporaryFolderCollectsMessagesAsTheSearchDoes)
{
   MailFolder_obj imap(OpenImap("Imap"));
   ASSERT_TRUE(imap);

   // not in the tree, as the search command makes its results folder
   ZFolder_obj results(ZFolder::CreateTemp("Search results", ZF_VIRTUAL));
   ASSERT_TRUE(results);
   MailFolder_obj vf(MailFolder::OpenFolder(results.Get()));
   MailFolderVirt *virt = dynamic_cast<MailFolderVirt *>(vf.Get());
   ASSERT_TRUE(virt);
   EXPECT_EQ(vf->GetName(), "Search results");

   // Reversed on purpose of the check: virtual and server UIDs differ, so mixing them up would
   // show.
   const UIdArray uids = { 2, 1 };
   Fill(vf.Get(), imap.Get(), uids);
   ZEventManager::DispatchPending();

   ASSERT_EQ(vf->GetMessageCount(), 2u);
   for ( UIdType uid = 1; uid <= 2; uid++ )
   {
      MailFolder *from = nullptr;
      UIdType uidThere = 0;
      ASSERT_TRUE(virt->GetSource(uid, &from, &uidThere));
      EXPECT_EQ(from, imap.Get());
      // Virtual UID 1 is uids[0], the server's 2, and virtual UID 2 is uids[1], the server's 1.
      EXPECT_EQ(uidThere, uids[uid - 1]);
   }
   HeaderInfoList_obj hil(vf->GetHeaders());
   EXPECT_EQ(hil->GetItemByMsgno(1)->GetSubject(), "two parts");
   EXPECT_EQ(hil->GetItemByMsgno(2)->GetSubject(), "plain one");
   EXPECT_EQ(ServerCount(), 2u);
}

TEST_F(VirtualServerTest, FlagsAndExpungeStayInTheVirtualFolder)
{
   MailFolder_obj imap(OpenImap("Imap"));
   ASSERT_TRUE(imap);
   MailFolder_obj vf(OpenVirtual("Virtual"));
   ASSERT_TRUE(vf);
   Fill(vf.Get(), imap.Get(), { 1, 2 });
   ZEventManager::DispatchPending();

   // the entries start with the source's flags
   const int initial = Status(imap.Get(), 1);
   // Rules out the -1 of Status() before the bits are used. SEEN must be clear too, or setting it
   // below would change nothing to report.
   ASSERT_GE(initial, 0);
   ASSERT_EQ(initial & SEEN, 0);
   EXPECT_EQ(Status(vf.Get(), 1), initial);
   EXPECT_EQ(Status(vf.Get(), 2), Status(imap.Get(), 2));

   // Created after the events of Fill() were dispatched, so it holds only what the calls below
   // cause.
   zmtest::FolderEventRecorder events;
   EXPECT_TRUE(vf->SetMessageFlag(1, SEEN, true));
   Sequence both;
   both.AddRange(1, 2);
   EXPECT_TRUE(vf->SetSequenceFlag(MailFolder::SEQ_UID, both, FLAGGED, true));
   ZEventManager::DispatchPending();

   // One event for each call, not for each message: the first names message 1, the second names
   // both.
   ASSERT_EQ(events.changes.size(), 2u);
   EXPECT_EQ(events.changes[0].msgnos, std::vector<unsigned long>({ 1 }));
   EXPECT_EQ(events.changes[0].statusOld, std::vector<int>({ initial }));
   EXPECT_EQ(events.changes[0].statusNew, std::vector<int>({ initial | SEEN }));
   EXPECT_EQ(events.changes[1].msgnos, std::vector<unsigned long>({ 1, 2 }));
   // Message 1 already had SEEN from the first call, so FLAGGED is added to it and does not
   // replace it.
   EXPECT_EQ(events.changes[1].statusNew[0], initial | SEEN | FLAGGED);

   // the counts follow the virtual flags
   EXPECT_EQ(vf->GetMessageCount(), 2u);
   // Message 1 is seen now and message 2 is not.
   EXPECT_EQ(vf->CountUnseenMessages(), 1u);
   EXPECT_EQ(vf->CountDeletedMessages(), 0u);

   // nothing reached the server, nor the source folder
   for ( UIdType uid = 1; uid <= 2; uid++ )
   {
      const std::string flags = ServerFlags(uid);
      EXPECT_EQ(flags.find("\\Seen"), std::string::npos) << flags;
      EXPECT_EQ(flags.find("\\Flagged"), std::string::npos) << flags;
   }
   EXPECT_EQ(Status(imap.Get(), 1), initial);

   // deleting and expunging remove the entry only
   EXPECT_TRUE(vf->DeleteMessage(2));
   // Deleting only marks the entry; it stays in the folder until ExpungeMessages().
   EXPECT_EQ(vf->CountDeletedMessages(), 1u);
   EXPECT_EQ(ServerFlags(2).find("\\Deleted"), std::string::npos);
   vf->ExpungeMessages();
   ZEventManager::DispatchPending();

   ASSERT_EQ(events.expunged.size(), 1u);
   EXPECT_EQ(events.expunged[0].msgnos, std::vector<unsigned long>({ 2 }));
   // Message numbers count from 1 and positions from 0, so message 2 is at position 1.
   EXPECT_EQ(events.expunged[0].positions, std::vector<unsigned long>({ 1 }));
   EXPECT_EQ(vf->GetMessageCount(), 1u);
   EXPECT_EQ(vf->CountDeletedMessages(), 0u);
   EXPECT_TRUE(imap->Ping());
   EXPECT_EQ(imap->GetMessageCount(), 2u);
   EXPECT_EQ(ServerCount(), 2u);
}

TEST_F(VirtualServerTest, MessageReadsTheServerMessage)
{
   MailFolder_obj imap(OpenImap("Imap"));
   ASSERT_TRUE(imap);
   MailFolder_obj vf(OpenVirtual("Virtual"));
   ASSERT_TRUE(vf);
   // the multipart message first: it is UID 1 here, 2 on the server
   Fill(vf.Get(), imap.Get(), { 2, 1 });
   ZEventManager::DispatchPending();

   Message_obj msg(vf->GetMessage(1));
   ASSERT_TRUE(msg);
   MessageVirt *mv = dynamic_cast<MessageVirt *>(msg.Get());
   ASSERT_TRUE(mv);
   // The source folder's message behind the virtual one. It is kept as a plain pointer and used
   // only while msg is held.
   Message *real = mv->GetRealMessage();
   EXPECT_EQ(real->GetFolder(), imap.Get());
   EXPECT_EQ(real->GetUId(), 2u);

   // The folder and UID are those of the virtual entry, while the subject, Message-ID, profile and
   // parts come from the source: UID 1 here, UID 2 there.
   EXPECT_EQ(msg->GetFolder(), vf.Get());
   EXPECT_EQ(msg->GetUId(), 1u);
   EXPECT_EQ(msg->Subject(), "two parts");
   EXPECT_EQ(msg->GetId(), "<p2@virt.example.invalid>");
   EXPECT_EQ(msg->GetProfile(), imap->GetProfile());
   ASSERT_EQ(msg->CountParts(), 2);
   // No newline at the end: in MIME the line break before a boundary belongs to the boundary.
   EXPECT_EQ(msg->GetMimePart(0)->GetTextContent(), "first part");
   EXPECT_EQ(msg->GetMimePart(1)->GetFilename(), "n.txt");
   EXPECT_NE(msg->FetchText().Find("attached"), wxNOT_FOUND);

   // the flags are the entry's, at once
   EXPECT_EQ(msg->GetStatus(), Status(vf.Get(), 1));
   EXPECT_TRUE(vf->SetMessageFlag(1, FLAGGED, true));
   // msg was fetched before the flag was set and shows it without being fetched again; the real
   // message and the server do not get it.
   EXPECT_EQ(msg->GetStatus() & FLAGGED, FLAGGED);
   EXPECT_EQ(real->GetStatus() & FLAGGED, 0);
   EXPECT_EQ(ServerFlags(2).find("\\Flagged"), std::string::npos);

   // the message outlives its entry, with the flags it had last
   EXPECT_TRUE(vf->DeleteMessage(1));
   vf->ExpungeMessages();
   ZEventManager::DispatchPending();
   EXPECT_EQ(vf->GetMessageCount(), 1u);
   EXPECT_EQ(msg->GetStatus() & (FLAGGED | DELETED), FLAGGED | DELETED);
   EXPECT_EQ(msg->Subject(), "two parts");

   // Expunging does not renumber UIDs: 1 is gone for good and the plain message keeps UID 2,
   // though it is now the only entry.
   EXPECT_EQ(vf->GetMessage(1), nullptr);
   Message_obj other(vf->GetMessage(2));
   ASSERT_TRUE(other);
   EXPECT_EQ(other->Subject(), "plain one");
}

TEST_F(VirtualServerTest, SuspendAndResumeTheSourceConnection)
{
   MailFolder_obj imap(OpenImap("Imap"));
   ASSERT_TRUE(imap);
   MailFolder_obj vf(OpenVirtual("Virtual"));
   ASSERT_TRUE(vf);
   Fill(vf.Get(), imap.Get(), { 1 });
   ZEventManager::DispatchPending();

   // Suspending the virtual folder closes the connection of its source, which shows in the IMAP
   // folder object itself.
   EXPECT_TRUE(vf->Suspend());
   EXPECT_FALSE(imap->IsOpened());
   {
      // Limited to this block, so that only messages logged by the fetch that must fail are
      // captured.
      zmtest::LogCapture log;
      Message_obj msg(vf->GetMessage(1));
      EXPECT_FALSE(msg);
   }

   vf->Resume();
   // Resuming opens the same folder object again, so the entry finds its message without being
   // filled anew.
   ASSERT_TRUE(imap->IsOpened());
   Message_obj msg(vf->GetMessage(1));
   ASSERT_TRUE(msg);
   EXPECT_EQ(msg->Subject(), "plain one");
}

TEST_F(VirtualServerTest, SourceClosedAndReleasedLeavesEmptyEntries)
{
   MailFolder_obj imap(OpenImap("Imap"));
   ASSERT_TRUE(imap);
   MailFolder_obj vf(OpenVirtual("Virtual"));
   ASSERT_TRUE(vf);
   Fill(vf.Get(), imap.Get(), { 1, 2 });
   ZEventManager::DispatchPending();

   // closed, and nobody but the virtual folder holds it any more
   ZFolder_obj imapFolder(ZFolder::Get("Imap"));
   ASSERT_TRUE(MailFolder::CloseFolder(imapFolder.Get()));
   imap.Attach(nullptr);
   ZEventManager::DispatchPending();
   // Drops asserts raised while closing, so the check at the end sees only those from working on
   // entries that lost their source.
   zmtest::ClearAsserts();

   zmtest::LogCapture log;
   Message_obj msg(vf->GetMessage(1));
   EXPECT_FALSE(msg);
   HeaderInfoList_obj hil(vf->GetHeaders());
   // The entries are still counted without their source, but their headers are no longer valid.
   ASSERT_EQ(hil->Count(), 2u);
   EXPECT_FALSE(hil->GetItemByMsgno(2)->IsValid());
   // Flags and expunging need only the entry, so both still work: entry 2 is marked and removed,
   // and entry 1 remains.
   EXPECT_TRUE(vf->SetMessageFlag(2, DELETED, true));
   vf->ExpungeMessages();
   ZEventManager::DispatchPending();
   EXPECT_EQ(vf->GetMessageCount(), 1u);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());

   // a new session sees the mailbox as it was
   EXPECT_EQ(ServerCount(), 2u);
   EXPECT_EQ(ServerFlags(2).find("\\Deleted"), std::string::npos);
}
