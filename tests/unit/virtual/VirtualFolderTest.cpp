// Virtual folders over messages of local mbox folders: the driver, appending,
// flags of their own, expunging, searching and counting, the messages they hand
// out, and what happens when the folder the messages come from closes.
#include "Fixtures.h"
#include "TestSupport.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Message.h"
#include "Profile.h"
#include "ZEvent.h"
#include "FolderEventRecorder.h"
#include "ZFolder.h"

#include "mail/FolderEventDetails.h"
#include "mail/MfStatusCache.h"
#include "mail/Sequence.h"
#include "mail/ZFDriver.h"

#include "ASMailFolder.h"
#include "mail/cclient/MailFolderCC.h"
#include "../../../src/mail/MailFolderVirt.h"
#include "mail/cclient/MessageCC.h"
#include "../../../src/mail/MessageVirt.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace
{

// The tests put the raw pointers they get from Create(), Get(), OpenFolder() and GetHeaders() into
// these, so the reference is given back at the end of the scope, also when an ASSERT leaves the
// test early. Objects are released in reverse order of declaration.
typedef ZObjectRC_obj<ZFolder> ZFolder_obj;
typedef ZObjectRC_obj<MailFolder> MailFolder_obj;
typedef ZObjectRC_obj<Message> Message_obj;
typedef ZObjectRC_obj<HeaderInfoList> HeaderInfoList_obj;

// The source mailbox: the c-client unix driver reads the flags from "Status"
// (R seen, O not recent) and "X-Status" (F flagged, A answered).
struct SourceMessage
{
   const char *subject;
   // Whole header lines with their own line ends, copied into the mailbox as they are. An empty
   // string adds no header.
   const char *status;
   int flags;            // what the source folder reports
};

const int SEEN = MailFolder::MSG_STAT_SEEN;
const int RECENT = MailFolder::MSG_STAT_RECENT;
const int FLAGGED = MailFolder::MSG_STAT_FLAGGED;
const int DELETED = MailFolder::MSG_STAT_DELETED;
const int ANSWERED = MailFolder::MSG_STAT_ANSWERED;

// Message numbers are places in this table plus 1, and the tests refer to messages that way.
// "alpha" has no Status line and is therefore recent and unseen. "delta" has "R" without "O", so
// it is seen and still recent.
const SourceMessage SOURCE[] =
{
   { "alpha", "",                             RECENT },
   { "beta",  "Status: RO\n",                 SEEN },
   { "gamma", "Status: O\nX-Status: F\n",     FLAGGED },
   { "delta", "Status: R\nX-Status: A\n",     SEEN | RECENT | ANSWERED },
};
const size_t SOURCE_COUNT = sizeof(SOURCE) / sizeof(SOURCE[0]);

std::string MboxText()
{
   std::string mbox;
   for ( size_t n = 0; n < SOURCE_COUNT; n++ )
   {
      mbox += "From ann@example.org Mon Jan  1 10:00:00 2024\n";
      mbox += "From: Ann <ann@example.org>\n";
      mbox += "To: bob@example.org\n";
      mbox += std::string("Subject: ") + SOURCE[n].subject + "\n";
      mbox += "Message-ID: <" + std::to_string(n + 1) + "@virt.example.invalid>\n";
      mbox += "MIME-Version: 1.0\n";
      // Has to come before Content-Type, because the text added with that header also holds the
      // blank line that ends the headers.
      mbox += SOURCE[n].status;
      // Only "delta" has two parts. The tests on MIME parts depend on it.
      if ( n == 3 )
      {
         mbox += "Content-Type: multipart/mixed; boundary=\"b\"\n\n"
                 "--b\nContent-Type: text/plain\n\nfirst part\n"
                 "--b\nContent-Type: text/plain\n\nsecond part\n--b--\n";
      }
      else
      {
         mbox += std::string("Content-Type: text/plain\n\nbody of ") + SOURCE[n].subject + "\n";
      }
      // An mbox needs a blank line before the "From " line of the next message.
      mbox += "\n";
   }
   return mbox;
}

class VirtualFolderTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      zmtest::ClearAsserts();
      m_root = CreateGlobalConfig(m_dir.File("Z.conf"));
      ASSERT_NE(m_root, nullptr);
      m_app.reset(new zmtest::TestApp);
      // The profile is attached before any folder is opened. TearDown() detaches it again before
      // the last steps.
      m_app->SetProfile(m_root);
      // the recent messages of the source are new mail: no sound for it
      m_root->writeEntry("NewMailPlaySound", 0L);
   }

   void TearDown() override
   {
      // queued events hold references to folders
      ZEventManager::DispatchPending();
      // Folders and cached counts go while the application object and the configuration still
      // exist. The profile is detached from the application before the reference held here is
      // dropped.
      MailFolder::CleanUp();
      MfStatusCache::CleanUp();
      m_app->SetProfile(nullptr);
      m_app.reset();
      SafeDecRef(m_root);
      DestroyGlobalConfig();
   }

   // a local mbox folder with the SOURCE messages
   MailFolder *OpenSource(const wxString& name)
   {
      const std::string home(wxGetHomeDir().fn_str());
      // The result is ignored because the directory is already there when a test opens a second
      // source folder.
      mkdir((home + "/mail").c_str(), 0700);
      const std::string file = home + "/mail/" + std::string(name.utf8_str());
      // Written anew on each call, so each source starts with the flags given in SOURCE.
      EXPECT_TRUE(zmtest::WriteFile(file, MboxText()));

      // This also adds the folder to the configuration, so tests can find it again with
      // ZFolder::Get().
      ZFolder_obj folder(ZFolder::Create(name, ZF_FILE));
      EXPECT_TRUE(folder);
      // A plain return after the EXPECT, since ASSERT can't be used in a function returning a
      // pointer. Callers check the result themselves.
      if ( !folder )
         return nullptr;
      Profile *p = folder->GetProfile();
      p->writeEntry("Path", wxString(file));
      // GetProfile() hands out a reference that has to be given back by hand, as it isn't wrapped
      // here.
      p->DecRef();
      folder->SetFileFormat(1);

      // Collects what is logged while opening, so a failure reports the reason with it.
      zmtest::LogCapture log;
      MailFolder *mf = MailFolder::OpenFolder(folder.Get());
      EXPECT_TRUE(mf) << log.All();
      // The reference goes to the caller, who has to wrap or release it.
      return mf;
   }

   MailFolder *OpenVirtual(const wxString& name, MailFolder::OpenMode mode = MailFolder::Normal)
   {
      // An existing folder of this name is used again, so a test can open, drop and reopen the
      // same virtual folder. It is created only the first time.
      ZFolder_obj folder(ZFolder::Get(name));
      if ( !folder )
         folder.Attach(ZFolder::Create(name, ZF_VIRTUAL));
      EXPECT_TRUE(folder);
      return folder ? MailFolder::OpenFolder(folder.Get(), mode) : nullptr;
   }

   static MailFolderVirt *Virt(const MailFolder_obj& mf)
   {
      // Gives null for a null folder as well as for one of another class, so ASSERT_TRUE(Virt(mf))
      // checks both at once. No reference is added: the result is good only as long as mf holds
      // the folder.
      return dynamic_cast<MailFolderVirt *>(mf.Get());
   }

   // message n (from 1) of a source folder, made from its listing line
   static Message *Source(MailFolder *src, MsgnoType n)
   {
      // The list has to stay alive while hi is used, because hi points to one of its lines.
      HeaderInfoList_obj hil(src->GetHeaders());
      const HeaderInfo *hi = hil->GetItemByMsgno(n);
      EXPECT_TRUE(hi && hi->IsValid());
      // Gives null if the folder has no such line. Otherwise the message comes with a reference
      // for the caller.
      return hi ? MessageCC::Create(dynamic_cast<MailFolderCC *>(src), *hi) : nullptr;
   }

   // appends the source messages of these numbers, in order
   static void Append(MailFolder *vf, MailFolder *src, const std::vector<MsgnoType>& msgnos)
   {
      for ( MsgnoType n : msgnos )
      {
         // Released at the end of each round, so the virtual folder must keep by itself whatever
         // it needs of the message.
         Message_obj msg(Source(src, n));
         // A failure here leaves only this helper. The calling test goes on, which is why several
         // tests check the message count after appending.
         ASSERT_TRUE(msg);
         EXPECT_TRUE(vf->AppendMessage(*msg.Get())) << n;
      }
   }

   // the listing lines of the folder: UID and status of each
   static std::vector<std::pair<UIdType, int>> Lines(MailFolder *mf)
   {
      std::vector<std::pair<UIdType, int>> lines;
      HeaderInfoList_obj hil(mf->GetHeaders());
      for ( MsgnoType n = 1; n <= hil->Count(); n++ )
      {
         const HeaderInfo *hi = hil->GetItemByMsgno(n);
         // A missing line is kept as UID 0 and status -1, so the index in the result stays the
         // message number minus 1.
         lines.emplace_back(hi ? hi->GetUId() : 0, hi ? hi->GetStatus() : -1);
      }
      return lines;
   }

   static int SourceStatus(MailFolder *src, MsgnoType n)
   {
      // The number must be one the folder lists, since the line is used without a check.
      HeaderInfoList_obj hil(src->GetHeaders());
      return hil->GetItemByMsgno(n)->GetStatus();
   }

   // Declared first, so the directory is removed after the other members are gone.
   zmtest::ScratchDir m_dir{"virtual"};
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// the driver
// ----------------------------------------------------------------------------

TEST_F(VirtualFolderTest, DriverOpensEmptyFolderKeyedByNameAndPath)
{
   ZFolder_obj folder(ZFolder::Create("Views/Mine", ZF_VIRTUAL));
   ASSERT_TRUE(folder);
   Profile *p = folder->GetProfile();
   // Virtual folders have no use for a file here. The value is set only to make the second half of
   // the key visible.
   p->writeEntry("Path", wxString("anything"));
   p->DecRef();

   ZFDriver *driver = ZFDriver::Find("virtual");
   ASSERT_TRUE(driver);
   // The key is the folder name, a semicolon and the path. The login given is not part of it.
   EXPECT_EQ(driver->GetFullSpec(folder.Get(), "login"), "Views/Mine;anything");
   // Checking the status works, but deleting, renaming and clearing are refused, the last with -1
   // instead of a count.
   EXPECT_TRUE(driver->CheckStatus(folder.Get()));
   EXPECT_FALSE(MailFolder::DeleteFolder(folder.Get()));
   EXPECT_FALSE(MailFolder::Rename(folder.Get(), "Other"));
   EXPECT_EQ(MailFolder::ClearFolder(folder.Get()), -1);

   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(Virt(mf));
   EXPECT_TRUE(mf->IsOpened());
   EXPECT_FALSE(mf->IsReadOnly());
   EXPECT_TRUE(mf->IsEmpty());
   EXPECT_EQ(mf->GetName(), "Views/Mine");
   EXPECT_EQ(mf->GetType(), ZF_VIRTUAL);
   // no offline question for it
   EXPECT_FALSE(mf->NeedsNetwork());

   // the pool finds it again under its key
   MailFolder_obj again(MailFolder::OpenFolder(folder.Get()));
   // The same object, not an equal one: opening by the same key must not make a second folder with
   // separate entries.
   EXPECT_EQ(again.Get(), mf.Get());

   Profile *fp = folder->GetProfile();
   // Compared as pointers, so the folder has to use the profile of its configuration entry and not
   // a copy.
   EXPECT_EQ(mf->GetProfile(), fp);
   fp->DecRef();

   // The caller owns the entry returned, hence the unique_ptr. A virtual folder gives its own kind
   // of it.
   std::unique_ptr<ServerInfoEntry> info(mf->CreateServerInfo(folder.Get()));
   EXPECT_TRUE(dynamic_cast<VirtualServerInfo *>(info.get()));

   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(VirtualFolderTest, ReadOnlyModeAndNullFolders)
{
   MailFolder_obj mf(OpenVirtual("RO", MailFolder::ReadOnly));
   ASSERT_TRUE(Virt(mf));
   EXPECT_TRUE(mf->IsReadOnly());

   // Called directly on the class to reach its own null checks. Each call reports one assert and
   // returns an empty result.
   EXPECT_EQ(MailFolderVirt::OpenFolder(nullptr, "", "", MailFolder::Normal, nullptr), nullptr);
   EXPECT_EQ(MailFolderVirt::GetFullImapSpec(nullptr, ""), "");
   const auto asserts = zmtest::TakeAsserts();
   // Has to be an ASSERT, because the next lines index into the list.
   ASSERT_EQ(asserts.size(), 2u);
   EXPECT_EQ(asserts[0].msg, "NULL folder in MailFolderVirt::OpenFolder");
   EXPECT_EQ(asserts[1].msg, "NULL folder in MailFolderVirt::GetFullImapSpec");
}

// ----------------------------------------------------------------------------
// appending and the listing
// ----------------------------------------------------------------------------

TEST_F(VirtualFolderTest, AppendedMessagesKeepTheirSourceAndGetNewUIDs)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   ASSERT_EQ(src->GetMessageCount(), SOURCE_COUNT);
   // Checks first that the source reports the flags in the table. The other tests compare with
   // them, so a difference in reading the mailbox shows up here by itself.
   for ( size_t n = 0; n < SOURCE_COUNT; n++ )
      ASSERT_EQ(SourceStatus(src.Get(), n + 1), SOURCE[n].flags) << SOURCE[n].subject;

   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));

   // in another order than the source's
   Append(mf.Get(), src.Get(), { 3, 1, 4 });
   ASSERT_EQ(mf->GetMessageCount(), 3u);

   // Maps the position in the virtual folder to the message number in the source: entry 1 is
   // "gamma", 2 is "alpha" and 3 is "delta".
   const MsgnoType sourceOf[] = { 3, 1, 4 };
   HeaderInfoList_obj srcList(src->GetHeaders());
   HeaderInfoList_obj hil(mf->GetHeaders());
   ASSERT_EQ(hil->Count(), 3u);
   for ( MsgnoType n = 1; n <= 3; n++ )
   {
      const HeaderInfo *hi = hil->GetItemByMsgno(n);
      const HeaderInfo *orig = srcList->GetItemByMsgno(sourceOf[n - 1]);
      ASSERT_TRUE(hi && hi->IsValid()) << n;
      // UIDs are given out from 1 in the order of appending. Here they equal the message numbers
      // because nothing has been expunged yet.
      EXPECT_EQ(hi->GetUId(), n);
      EXPECT_EQ(hi->GetSubject(), orig->GetSubject());
      EXPECT_EQ(hi->GetFrom(), orig->GetFrom());
      EXPECT_EQ(hi->GetId(), orig->GetId());
      // The flags are copied from the source when a message is appended. Later changes are the
      // subject of the flag tests.
      EXPECT_EQ(hi->GetStatus(), orig->GetStatus());

      MailFolder *from = nullptr;
      UIdType uidThere = 0;
      // Asked with the virtual UID, it gives the folder the message comes from and the UID it has
      // there.
      EXPECT_TRUE(Virt(mf)->GetSource(n, &from, &uidThere));
      EXPECT_EQ(from, src.Get());
      EXPECT_EQ(uidThere, orig->GetUId());
      EXPECT_EQ(mf->GetMsgnoFromUID(n), n);
   }
   // 0 means that there is no such UID, as message numbers start at 1.
   EXPECT_EQ(mf->GetMsgnoFromUID(4), 0u);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(VirtualFolderTest, AppendRefusesWhatHasNoSource)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));

   // text, and a message made from text (no folder)
   EXPECT_FALSE(mf->AppendMessage(wxString("Subject: x\r\n\r\nbody\r\n")));
   Message_obj loose(Message::Create("Subject: loose\r\n\r\nbody\r\n"));
   ASSERT_TRUE(loose);
   EXPECT_FALSE(mf->AppendMessage(*loose.Get()));

   // a message its folder no longer has
   HeaderInfo hi;
   // Builds a listing line for a UID the source never had, since only three more messages than
   // "alpha" exist in it.
   hi.SetUId(9999);
   Message_obj gone(MessageCC::Create(dynamic_cast<MailFolderCC *>(src.Get()), hi));
   ASSERT_TRUE(gone);
   EXPECT_FALSE(mf->AppendMessage(*gone.Get()));

   // a message of a folder that was closed meanwhile: no listing any more
   Message_obj msg(Source(src.Get(), 1));
   ASSERT_TRUE(msg);
   ZFolder_obj srcFolder(ZFolder::Get("Src"));
   // The src variable still holds a reference, so the folder object lives on, but it is closed.
   EXPECT_TRUE(MailFolder::CloseFolder(srcFolder.Get()));
   EXPECT_FALSE(mf->AppendMessage(*msg.Get()));

   // A refused message must leave nothing behind, neither an entry nor a hold on the source
   // folder.
   EXPECT_EQ(mf->GetMessageCount(), 0u);
   EXPECT_EQ(Virt(mf)->GetSourceFolderCount(), 0u);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(VirtualFolderTest, EachEntryHoldsItsSourceFolderOnce)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   // Queued events can hold folder references, so they are delivered before the count is taken.
   // Otherwise the numbers below would depend on what is still waiting.
   ZEventManager::DispatchPending();

   const auto before = src->GetRefCount();
   Append(mf.Get(), src.Get(), { 1, 2 });
   // One reference per entry, but only one folder in the count of sources, because both entries
   // come from it.
   EXPECT_EQ(src->GetRefCount(), before + 2);
   EXPECT_EQ(Virt(mf)->GetSourceFolderCount(), 1u);

   // the same message twice is two entries
   Append(mf.Get(), src.Get(), { 1 });
   EXPECT_EQ(mf->GetMessageCount(), 3u);
   EXPECT_EQ(src->GetRefCount(), before + 3);

   // Removing all three entries has to give back all three references, including both for the
   // message that was added twice.
   ASSERT_TRUE(mf->SetFlagForAll(DELETED));
   mf->ExpungeMessages();
   ZEventManager::DispatchPending();
   EXPECT_EQ(mf->GetMessageCount(), 0u);
   EXPECT_EQ(src->GetRefCount(), before);
   EXPECT_EQ(Virt(mf)->GetSourceFolderCount(), 0u);
}

TEST_F(VirtualFolderTest, ListingMadeBeforeAnAppendShowsTheNewMessage)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));

   // The list is taken while the folder is still empty and kept, so the same object has to follow
   // the append.
   HeaderInfoList_obj hil(mf->GetHeaders());
   ASSERT_EQ(hil->Count(), 0u);
   Append(mf.Get(), src.Get(), { 2 });
   ASSERT_EQ(hil->Count(), 1u);
   EXPECT_EQ(hil->GetItemByMsgno(1)->GetSubject(), "beta");

   // and its flags can be changed at once
   EXPECT_TRUE(mf->SetMessageFlag(1, FLAGGED, true));
   // "beta" came with the seen flag from its source, and the new flag is added to it.
   EXPECT_EQ(hil->GetItemByMsgno(1)->GetStatus(), SEEN | FLAGGED);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

// ----------------------------------------------------------------------------
// flags
// ----------------------------------------------------------------------------

TEST_F(VirtualFolderTest, FlagsChangeHereOnlyAndAreReported)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   Append(mf.Get(), src.Get(), { 1, 2, 3 });
   // Delivers the events of the appends before the recorder exists, so it sees only the flag
   // changes made below.
   ZEventManager::DispatchPending();

   zmtest::FolderEventRecorder events;
   EXPECT_TRUE(mf->SetMessageFlag(1, SEEN, true));
   ZEventManager::DispatchPending();
   ASSERT_EQ(events.changes.size(), 1u);
   // The event carries message numbers with the old and the new status at the same index, so a
   // listener can tell what changed without asking the folder.
   EXPECT_EQ(events.changes[0].msgnos, std::vector<unsigned long>({ 1 }));
   EXPECT_EQ(events.changes[0].statusOld, std::vector<int>({ RECENT }));
   EXPECT_EQ(events.changes[0].statusNew, std::vector<int>({ RECENT | SEEN }));
   EXPECT_EQ(Lines(mf.Get())[0], std::make_pair(UIdType(1), RECENT | SEEN));

   // the source message stays unseen
   EXPECT_EQ(SourceStatus(src.Get(), 1), RECENT);

   // nothing changes, nothing is reported; an unknown UID fails
   EXPECT_TRUE(mf->SetMessageFlag(1, SEEN, true));
   EXPECT_FALSE(mf->SetMessageFlag(77, SEEN, true));
   // Still one change: a listener must not get an event for a flag that was set already or for a
   // message that isn't there.
   ZEventManager::DispatchPending();
   EXPECT_EQ(events.changes.size(), 1u);

   // clearing
   EXPECT_TRUE(mf->SetMessageFlag(3, FLAGGED, false));
   ZEventManager::DispatchPending();
   ASSERT_EQ(events.changes.size(), 2u);
   // "gamma" had only the flagged flag, so clearing it leaves 0 here while the source message
   // keeps it.
   EXPECT_EQ(events.changes[1].statusOld, std::vector<int>({ FLAGGED }));
   EXPECT_EQ(events.changes[1].statusNew, std::vector<int>({ 0 }));
   EXPECT_EQ(SourceStatus(src.Get(), 3), FLAGGED);

   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(VirtualFolderTest, SequenceTriesEveryElementAndReportsOnce)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   Append(mf.Get(), src.Get(), { 1, 2, 3 });
   ZEventManager::DispatchPending();

   zmtest::FolderEventRecorder events;

   // by UID, with one that isn't there in the middle
   Sequence uids;
   uids.Add(1);
   uids.Add(9);
   uids.Add(3);
   // The result is false because of UID 9, but that doesn't stop or undo the rest: 1 and 3 are
   // changed and arrive in a single event.
   EXPECT_FALSE(mf->SetSequenceFlag(MailFolder::SEQ_UID, uids, ANSWERED, true));
   ZEventManager::DispatchPending();
   ASSERT_EQ(events.changes.size(), 1u);
   EXPECT_EQ(events.changes[0].msgnos, std::vector<unsigned long>({ 1, 3 }));
   EXPECT_EQ(events.changes[0].statusNew, std::vector<int>({ RECENT | ANSWERED,
                                                             FLAGGED | ANSWERED }));

   // by msgno; message 2 is seen already: nothing changed, nothing reported
   Sequence msgnos;
   // A range of one message. It is "beta", which is seen already, so the call succeeds without an
   // event.
   msgnos.AddRange(2, 2);
   EXPECT_TRUE(mf->SetSequenceFlag(MailFolder::SEQ_MSGNO, msgnos, SEEN, true));
   ZEventManager::DispatchPending();
   EXPECT_EQ(events.changes.size(), 1u);

   const auto lines = Lines(mf.Get());
   EXPECT_EQ(lines[0].second, RECENT | ANSWERED);
   EXPECT_EQ(lines[1].second, SEEN);
   EXPECT_EQ(lines[2].second, FLAGGED | ANSWERED);
   for ( MsgnoType n = 1; n <= 3; n++ )
      EXPECT_EQ(SourceStatus(src.Get(), n), SOURCE[n - 1].flags) << n;
}

// ----------------------------------------------------------------------------
// expunging
// ----------------------------------------------------------------------------

TEST_F(VirtualFolderTest, ExpungeRemovesDeletedEntriesUpToTheLast)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   Append(mf.Get(), src.Get(), { 1, 2, 3, 4 });
   ZEventManager::DispatchPending();

   zmtest::FolderEventRecorder events;
   // Deleting only sets the deleted flag. The entries stay in the folder until it is expunged.
   EXPECT_TRUE(mf->DeleteMessage(1));
   EXPECT_TRUE(mf->DeleteMessage(3));
   EXPECT_TRUE(mf->DeleteMessage(4));
   mf->ExpungeMessages();
   ZEventManager::DispatchPending();

   // each msgno as it was when that message went
   ASSERT_EQ(events.expunged.size(), 1u);
   // The entries go one by one. After 1 is removed, UID 3 has become message 2; once it is gone,
   // UID 4 is message 2 as well, hence 1, 2, 2. Positions are the same numbers counted from 0. A
   // listener has to apply them in this order.
   EXPECT_EQ(events.expunged[0].msgnos, std::vector<unsigned long>({ 1, 2, 2 }));
   EXPECT_EQ(events.expunged[0].positions, std::vector<unsigned long>({ 0, 1, 1 }));

   ASSERT_EQ(mf->GetMessageCount(), 1u);
   // UID 2 keeps its value and moves up to message number 1, so UIDs and message numbers are no
   // longer the same from here on.
   EXPECT_EQ(mf->GetMsgnoFromUID(2), 1u);
   EXPECT_EQ(mf->GetMsgnoFromUID(4), 0u);
   const auto lines = Lines(mf.Get());
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0], std::make_pair(UIdType(2), SEEN));

   // the source keeps everything; UIDs are not given out again
   EXPECT_EQ(src->GetMessageCount(), SOURCE_COUNT);
   // UIDs 1 to 4 have been used, so the new entry gets 5 although the folder now has only two
   // messages.
   Append(mf.Get(), src.Get(), { 4 });
   EXPECT_EQ(mf->GetMsgnoFromUID(5), 2u);

   // nothing deleted: no expunge event
   mf->ExpungeMessages();
   ZEventManager::DispatchPending();
   EXPECT_EQ(events.expunged.size(), 1u);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(VirtualFolderTest, ExpungeSelectedRemovesOnlyTheNamedDeletedOnes)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   Append(mf.Get(), src.Get(), { 1, 2, 3 });

   EXPECT_TRUE(mf->DeleteMessage(1));
   EXPECT_TRUE(mf->DeleteMessage(2));
   // 3 is named but not deleted
   EXPECT_TRUE(mf->ExpungeSelected({ 2, 3 }));
   ZEventManager::DispatchPending();

   ASSERT_EQ(mf->GetMessageCount(), 2u);
   EXPECT_EQ(mf->GetMsgnoFromUID(1), 1u);
   EXPECT_EQ(mf->GetMsgnoFromUID(3), 2u);
   // UID 1 keeps its deleted flag, so a later full expunge would remove it.
   EXPECT_EQ(Lines(mf.Get())[0].second, RECENT | DELETED);
}

// ----------------------------------------------------------------------------
// searching and counting
// ----------------------------------------------------------------------------

TEST_F(VirtualFolderTest, SearchByFlag)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   // UIDs 1 to 5 hold alpha, alpha, beta, gamma and delta; UID 1 goes, so
   // msgno n is UID n + 1
   Append(mf.Get(), src.Get(), { 1, 1, 2, 3, 4 });
   // Removing the first entry moves UIDs and message numbers apart, so a search that returns the
   // wrong kind of number can't pass.
   EXPECT_TRUE(mf->DeleteMessage(1));
   mf->ExpungeMessages();
   // message 4 (UID 5, "delta") deleted but kept
   EXPECT_TRUE(mf->SetMessageFlag(5, FLAGGED, true));
   EXPECT_TRUE(mf->DeleteMessage(5));
   ZEventManager::DispatchPending();

   const int UNSET = MailFolder::SEARCH_UNSET;
   const int UNDEL = MailFolder::SEARCH_UNDELETED;
   const int UID = MailFolder::SEARCH_UID;
   const struct
   {
      MailFolder::MessageStatus flag;
      int flags;
      // Messages up to and including this number are left out, and 0 leaves out none. It is a
      // message number even when UIDs are asked for: with 2 and SEARCH_UID only UID 5 is found.
      // Taken as a UID, 2 would also let in "beta", which is UID 3.
      MsgnoType last;
      // UNSET turns the test of the flag round, while UNDELETED drops message 4. Both can be
      // combined: unseen are 1 and 3, and neither is deleted.
      UIdArray expected;
   } cases[] =
   {
      { MailFolder::MSG_STAT_FLAGGED, 0,             0, { 3, 4 } },
      { MailFolder::MSG_STAT_FLAGGED, UNDEL,         0, { 3 } },
      { MailFolder::MSG_STAT_FLAGGED, UNDEL | UID,   0, { 4 } },
      { MailFolder::MSG_STAT_FLAGGED, UNSET,         0, { 1, 2 } },
      { MailFolder::MSG_STAT_FLAGGED, UNSET | UID,   0, { 2, 3 } },
      { MailFolder::MSG_STAT_SEEN,    UNSET | UNDEL, 0, { 1, 3 } },
      { MailFolder::MSG_STAT_SEEN,    0,             2, { 4 } },
      { MailFolder::MSG_STAT_SEEN,    UID,           2, { 5 } },
      { MailFolder::MSG_STAT_SEEN,    0,             4, { } },
      { MailFolder::MSG_STAT_SEEN,    0,  MsgnoType(-1), { } },
   };
   for ( const auto& c : cases )
   {
      // The caller owns the array. No match gives an empty array, not a null pointer.
      std::unique_ptr<UIdArray> found(mf->SearchByFlag(c.flag, c.flags, c.last));
      ASSERT_TRUE(found);
      EXPECT_EQ(*found, c.expected) << "flag " << c.flag << " flags " << c.flags
                                    << " last " << c.last;
   }
}

TEST_F(VirtualFolderTest, CountsFollowTheEntriesFlags)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));

   MailFolderStatus status;
   // An empty folder is counted successfully with a total of 0, which is not a failure.
   EXPECT_TRUE(Virt(mf)->DoCountMessages(&status));
   EXPECT_EQ(status.total, 0u);

   // new; seen; flagged; seen, recent and answered; and one searched
   Append(mf.Get(), src.Get(), { 1, 2, 3, 4, 2 });
   EXPECT_TRUE(mf->SetMessageFlag(5, MailFolder::MSG_STAT_SEARCHED, true));
   // Deleted but not expunged: "gamma" still counts in the total and among the unread and the
   // flagged.
   EXPECT_TRUE(mf->DeleteMessage(3));
   ZEventManager::DispatchPending();

   EXPECT_EQ(mf->GetMessageCount(), 5u);
   EXPECT_EQ(mf->CountNewMessages(), 1u);       // alpha
   EXPECT_EQ(mf->CountRecentMessages(), 2u);    // alpha, delta
   EXPECT_EQ(mf->CountUnseenMessages(), 2u);    // alpha, gamma
   EXPECT_EQ(mf->CountDeletedMessages(), 1u);   // gamma

   // The same record is used again, so each count has to be set anew and not added to the old one.
   ASSERT_TRUE(Virt(mf)->DoCountMessages(&status));
   EXPECT_EQ(status.total, 5u);
   EXPECT_EQ(status.newmsgs, 1u);
   // every recent message, seen or not, as the other folders count it
   EXPECT_EQ(status.recent, 2u);
   EXPECT_EQ(status.unread, 2u);
   EXPECT_EQ(status.flagged, 1u);
   EXPECT_EQ(status.searched, 1u);

   // seeing alpha makes it neither new nor unread, but it stays recent
   EXPECT_TRUE(mf->SetMessageFlag(1, SEEN, true));
   ASSERT_TRUE(Virt(mf)->DoCountMessages(&status));
   EXPECT_EQ(status.newmsgs, 0u);
   EXPECT_EQ(status.recent, 2u);
   EXPECT_EQ(status.unread, 1u);
   EXPECT_EQ(mf->CountRecentMessages(), 2u);
}

// ----------------------------------------------------------------------------
// messages
// ----------------------------------------------------------------------------

TEST_F(VirtualFolderTest, MessageAnswersContentFromTheRealOne)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));

   // Left unwrapped because the MessageVirt made below takes over its reference. That makes real
   // usable only while msg holds it.
   Message *real = Source(src.Get(), 4);
   ASSERT_TRUE(real);
   // The test keeps its own pointer to the flags, so it can change them and see the message follow
   // without being told.
   auto flags = std::make_shared<int>(FLAGGED);
   Message_obj msg(MessageVirt::Create(Virt(mf), 7, flags, real));
   ASSERT_TRUE(msg);

   EXPECT_EQ(msg->GetFolder(), mf.Get());
   EXPECT_EQ(msg->GetUId(), 7u);
   EXPECT_EQ(msg->GetStatus(), FLAGGED);
   *flags = SEEN;
   EXPECT_EQ(msg->GetStatus(), SEEN);
   // The status of the real message is its own and is not touched by the shared flags.
   EXPECT_EQ(real->GetStatus(), SEEN | RECENT | ANSWERED);

   EXPECT_EQ(msg->Subject(), "delta");
   EXPECT_EQ(msg->From(), real->From());
   EXPECT_EQ(msg->GetId(), "<4@virt.example.invalid>");
   EXPECT_EQ(msg->GetHeader(), real->GetHeader());
   EXPECT_EQ(msg->GetSize(), real->GetSize());
   // The profile is that of the source message. Only the folder, the UID and the status come from
   // the virtual side.
   EXPECT_EQ(msg->GetProfile(), real->GetProfile());
   EXPECT_NE(msg->GetProfile(), mf->GetProfile());
   ASSERT_EQ(msg->CountParts(), 2);
   // Compared as pointers: the parts are those of the real message and not copies. Parts are
   // counted from 0, so 1 is the second.
   EXPECT_EQ(msg->GetMimePart(1), real->GetMimePart(1));
   EXPECT_EQ(msg->GetMimePart(1)->GetTextContent(), "second part");
   EXPECT_EQ(msg->GetTopMimePart(), real->GetTopMimePart());
   wxString text, realText;
   EXPECT_TRUE(msg->WriteToString(text));
   EXPECT_TRUE(real->WriteToString(realText));
   EXPECT_EQ(text, realText);
   wxArrayString addresses, realAddresses;
   msg->ExtractAddressesFromHeader(addresses);
   real->ExtractAddressesFromHeader(realAddresses);
   EXPECT_EQ(addresses, realAddresses);
   EXPECT_FALSE(addresses.empty());

   // the virtual folder is held by its message
   const auto refs = mf->GetRefCount();
   // Drops the last reference to msg and with it the one to the real message, so real must not be
   // used after this.
   msg.Attach(nullptr);
   EXPECT_EQ(mf->GetRefCount(), refs - 1);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(VirtualFolderTest, MessagesFollowAndOutliveTheirEntries)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   // "delta" becomes UID 1 and "alpha" UID 2.
   Append(mf.Get(), src.Get(), { 4, 1 });

   Message_obj msg(mf->GetMessage(1));
   ASSERT_TRUE(msg);
   // Only another view of msg, without a reference of its own.
   MessageVirt *mv = dynamic_cast<MessageVirt *>(msg.Get());
   ASSERT_TRUE(mv);
   EXPECT_EQ(mv->GetRealMessage()->GetFolder(), src.Get());
   EXPECT_EQ(msg->GetFolder(), mf.Get());
   EXPECT_EQ(msg->GetUId(), 1u);
   EXPECT_EQ(msg->Subject(), "delta");
   EXPECT_EQ(msg->GetStatus(), SEEN | RECENT | ANSWERED);

   EXPECT_TRUE(mf->SetMessageFlag(1, FLAGGED, true));
   EXPECT_TRUE(mf->SetMessageFlag(1, SEEN, false));
   // The message was fetched before the changes and still shows them: flagged was added and seen
   // removed, while the real message keeps its first status.
   EXPECT_EQ(msg->GetStatus(), RECENT | ANSWERED | FLAGGED);
   EXPECT_EQ(mv->GetRealMessage()->GetStatus(), SEEN | RECENT | ANSWERED);

   // the entry goes, the message handed out stays usable
   EXPECT_TRUE(mf->DeleteMessage(1));
   mf->ExpungeMessages();
   ZEventManager::DispatchPending();
   // The deleted flag was set before the entry went, and the message still sees it. The flags must
   // therefore live as long as the message and not only as long as the entry.
   EXPECT_EQ(msg->GetStatus(), RECENT | ANSWERED | FLAGGED | DELETED);
   EXPECT_EQ(msg->Subject(), "delta");
   EXPECT_EQ(msg->CountParts(), 2);

   // UID 1 was expunged and 99 never existed. Both give null, without an assert.
   EXPECT_EQ(mf->GetMessage(1), nullptr);
   EXPECT_EQ(mf->GetMessage(99), nullptr);
   Message_obj alpha(mf->GetMessage(2));
   ASSERT_TRUE(alpha);
   EXPECT_EQ(alpha->Subject(), "alpha");
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(VirtualFolderTest, MessageExpungedFromItsFolderIsGone)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   Append(mf.Get(), src.Get(), { 1, 2 });

   // The source needs its own UID for the message, which is read from its listing.
   HeaderInfoList_obj srcList(src->GetHeaders());
   const UIdType uid = srcList->GetItemByMsgno(1)->GetUId();
   ASSERT_TRUE(src->DeleteMessage(uid));
   src->ExpungeMessages();
   ZEventManager::DispatchPending();
   ASSERT_EQ(src->GetMessageCount(), SOURCE_COUNT - 1);
   // Only asserts raised by the virtual folder itself matter from here on.
   zmtest::ClearAsserts();

   EXPECT_EQ(mf->GetMessage(1), nullptr);
   Message_obj beta(mf->GetMessage(2));
   ASSERT_TRUE(beta);
   EXPECT_EQ(beta->Subject(), "beta");
   HeaderInfoList_obj hil(mf->GetHeaders());
   // The entry stays in the virtual folder when its message is gone. Its line is there but not
   // valid, so callers have to check IsValid() before using one.
   EXPECT_FALSE(hil->GetItemByMsgno(1)->IsValid());
   EXPECT_EQ(hil->GetItemByMsgno(2)->GetSubject(), "beta");
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(VirtualFolderTest, CreateNeedsFolderFlagsAndMessage)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   // Wrapped here, unlike where creation succeeds: a refused message stays with the caller, who
   // has to release it.
   Message_obj real(Source(src.Get(), 1));
   ASSERT_TRUE(real);
   auto flags = std::make_shared<const int>(0);

   // One argument is null at a time, so each of the three checks is reached by itself and reports
   // one assert.
   EXPECT_EQ(MessageVirt::Create(nullptr, 1, flags, real.Get()), nullptr);
   EXPECT_EQ(MessageVirt::Create(Virt(mf), 1, nullptr, real.Get()), nullptr);
   EXPECT_EQ(MessageVirt::Create(Virt(mf), 1, flags, nullptr), nullptr);
   const auto asserts = zmtest::TakeAsserts();
   ASSERT_EQ(asserts.size(), 3u);
   for ( const auto& a : asserts )
      EXPECT_EQ(a.msg, "NULL pointer in MessageVirt::Create");
}

TEST_F(VirtualFolderTest, AppendingAVirtualMessageAddsTheMessageItStandsFor)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   MailFolder_obj other(OpenVirtual("W"));
   // Two virtual folders are needed to cover both cases below, appending to the folder the message
   // belongs to and to another one.
   ASSERT_TRUE(Virt(mf) && Virt(other));
   Append(mf.Get(), src.Get(), { 2 });
   EXPECT_TRUE(mf->SetMessageFlag(1, FLAGGED, true));
   ZEventManager::DispatchPending();

   // Taken after the pending events are delivered, so the comparison below sees only what the
   // appends leave behind.
   const auto refsV = mf->GetRefCount();
   const auto refsW = other->GetRefCount();
   for ( MailFolder *target : { mf.Get(), other.Get() } )
   {
      Message *real = Source(src.Get(), 2);
      ASSERT_TRUE(real);
      // Its own flags are 0, while entry 1 of "V" is seen and flagged. The new entries have to
      // show the latter, so the flags are taken from the entry and not from this object.
      Message_obj msg(MessageVirt::Create(Virt(mf), 1, std::make_shared<int>(0), real));
      EXPECT_TRUE(target->AppendMessage(*msg.Get()));
   }

   // neither folder holds a virtual folder: both point at the source message
   EXPECT_EQ(mf->GetRefCount(), refsV);
   EXPECT_EQ(other->GetRefCount(), refsW);
   for ( MailFolder *f : { mf.Get(), other.Get() } )
   {
      // "V" already has an entry, so the new one is UID 2 there, while in the empty "W" it is UID
      // 1.
      const UIdType uid = f == mf.Get() ? 2 : 1;
      MailFolder *from = nullptr;
      UIdType uidThere = 0;
      ASSERT_TRUE(dynamic_cast<MailFolderVirt *>(f)->GetSource(uid, &from, &uidThere));
      EXPECT_EQ(from, src.Get());
      EXPECT_EQ(uidThere, 2u);
      // with the flags the entry had where it came from
      EXPECT_EQ(Lines(f).back().second, SEEN | FLAGGED);
   }
}

// ----------------------------------------------------------------------------
// lifetime
// ----------------------------------------------------------------------------

TEST_F(VirtualFolderTest, ReopeningStartsEmpty)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   ZEventManager::DispatchPending();
   // The number to return to once the virtual folder and its two entries are gone.
   const auto refs = src->GetRefCount();
   {
      MailFolder_obj mf(OpenVirtual("V"));
      ASSERT_TRUE(Virt(mf));
      Append(mf.Get(), src.Get(), { 1, 2 });
      EXPECT_TRUE(mf->SetMessageFlag(2, FLAGGED, true));
      // Inside the block on purpose: a queued event could otherwise hold the virtual folder beyond
      // the end of the scope.
      ZEventManager::DispatchPending();
   }
   // the folder went with its last reference, releasing the source
   EXPECT_EQ(src->GetRefCount(), refs);

   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   // Entries are kept only in the folder object. A new object under the same name starts with no
   // messages and gives out UIDs from 1 again.
   EXPECT_EQ(mf->GetMessageCount(), 0u);
   Append(mf.Get(), src.Get(), { 2 });
   EXPECT_EQ(mf->GetMsgnoFromUID(1), 1u);
   // The flagged state set before is gone. The entry has just the status of the source message.
   EXPECT_EQ(Lines(mf.Get())[0].second, SEEN);
}

TEST_F(VirtualFolderTest, ClosedSourceLeavesEntriesWithoutContent)
{
   MailFolder_obj src(OpenSource("Src"));
   ASSERT_TRUE(src);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   Append(mf.Get(), src.Get(), { 1, 2 });

   ZFolder_obj srcFolder(ZFolder::Get("Src"));
   ASSERT_TRUE(MailFolder::CloseFolder(srcFolder.Get()));
   // The object is still held by src and by the entries, so their pointers stay good. It just no
   // longer gives any content.
   ASSERT_FALSE(src->IsOpened());
   zmtest::ClearAsserts();

   // the listing has no lines to show, nothing else breaks
   HeaderInfoList_obj hil(mf->GetHeaders());
   // Closing the source removes no entries, so the count stays at 2 while both lines are not
   // valid.
   ASSERT_EQ(hil->Count(), 2u);
   EXPECT_FALSE(hil->GetItemByMsgno(1)->IsValid());
   EXPECT_FALSE(hil->GetItemByMsgno(2)->IsValid());
   EXPECT_TRUE(zmtest::TakeAsserts().empty());

   // no message, and the closed folder says why
   {
      // The capture keeps the expected error out of the test's output and lets it be checked for
      // the folder's name.
      zmtest::LogCapture log;
      EXPECT_EQ(mf->GetMessage(1), nullptr);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Src")) << log.All();
   }

   // the entries still keep their own flags
   EXPECT_TRUE(mf->SetMessageFlag(2, DELETED, true));
   EXPECT_EQ(mf->CountDeletedMessages(), 1u);
   // Deleting and expunging work on the entries alone and so don't need the source to be open.
   mf->ExpungeMessages();
   ZEventManager::DispatchPending();
   EXPECT_EQ(mf->GetMessageCount(), 1u);
   // Suspending is refused in this state, and resuming afterwards must still pass without an
   // assert.
   EXPECT_FALSE(mf->Suspend());
   mf->Resume();
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(VirtualFolderTest, ClosedSourceDoesNotBlankTheOtherLines)
{
   MailFolder_obj a(OpenSource("A"));
   MailFolder_obj b(OpenSource("B"));
   ASSERT_TRUE(a && b);
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(Virt(mf));
   // UID 1 comes from the folder that is closed below, UIDs 2 and 3 from the one that stays open.
   Append(mf.Get(), a.Get(), { 1 });
   Append(mf.Get(), b.Get(), { 2, 3 });

   ZFolder_obj folderA(ZFolder::Get("A"));
   ASSERT_TRUE(MailFolder::CloseFolder(folderA.Get()));

   // one fetch of all three lines
   HeaderInfoList_obj hil(mf->GetHeaders());
   // Asking for the whole range at once makes the line without content part of the same fetch as
   // the others, so its failure must not stop or blank them.
   hil->CacheMsgnos(1, 3);
   EXPECT_FALSE(hil->GetItemByMsgno(1)->IsValid());
   EXPECT_EQ(hil->GetItemByMsgno(2)->GetSubject(), "beta");
   EXPECT_EQ(hil->GetItemByMsgno(3)->GetSubject(), "gamma");
   EXPECT_EQ(hil->GetItemByMsgno(3)->GetUId(), 3u);
}

// A virtual folder has no mailboxes below it, but a listing of it still ends.
TEST_F(VirtualFolderTest, ListingEndsWithoutMailboxes)
{
   MailFolder_obj mf(OpenVirtual("V"));
   ASSERT_TRUE(mf);
   ASMailFolder *asmf = ASMailFolder::Create(mf.Get());
   ASSERT_TRUE(asmf);

   // Collects the operation of each result event, so the test can count them as well as check
   // their kind.
   struct Ends : ZEventReceiver
   {
      std::vector<int> ops;
      bool OnZEvent(ZEventData& event) override
      {
         // The event hands out a reference to the result. The operation is read before that
         // reference is given back.
         ASMailFolderResult *r = static_cast<ZEventASFolderResultData&>(event).GetResult();
         ops.push_back(r->GetOperation());
         r->DecRef();
         return true;
      }
   } ends;
   // Registered before the listing starts, so its result can't be missed.
   void *reg = ZEventManager::Register(ends, ZEventId_ASFolderResult);
   const Ticket t = asmf->ListFolders();
   EXPECT_NE(t, ILLEGAL_TICKET);
   ZEventManager::DispatchPending();
   // Done before the checks below, since a failed ASSERT would leave the test while the manager
   // still knew the local object.
   ZEventManager::Deregister(reg);
   asmf->DecRef();

   // One event in all: the one that ends the listing. Someone waiting for that end would otherwise
   // wait for good.
   ASSERT_EQ(ends.ops.size(), 1u);
   EXPECT_EQ(ends.ops[0], ASMailFolder::Op_ListFolders);
}
