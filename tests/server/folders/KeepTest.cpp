// What outlives a close: connections kept for the next folder on the same
// account, folders kept open for their close delay, and the keep-alive ping.
#include "FolderServerTest.h"

#include "mail/MFPool.h"
#include "mail/ServerInfo.h"
#include "Options.h"
#include "ZEvent.h"

#include <wx/log.h>
#include <wx/time.h>
#include <wx/timer.h>

#include <climits>
#include <thread>

using namespace fstest;

namespace
{

class KeepTest : public FolderServerTest
{
protected:
   ServerInfoEntryCC *EntryOf(ZFolder *folder)
   {
      return dynamic_cast<ServerInfoEntryCC *>(ServerInfoEntry::Get(folder));
   }

   // dovecot's log process writes a moment after the login
   size_t WaitForLogins(size_t mark, const std::string& user, size_t atLeast)
   {
      size_t n = 0;
      for ( int i = 0; i < 50; i++ )
      {
         n = LoginsSince(mark, user);
         if ( n >= atLeast )
            break;
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return n;
   }

   // the options change event for a profile, delivered at once
   void OptionsChanged(ZFolder *folder)
   {
      Profile *p = folder->GetProfile();
      ZEventManager::Send(new ZEventOptionsChangeData(p, ZEventOptionsChangeData::Apply));
      p->DecRef();
      ZEventManager::DispatchPending();
   }

   wxFrame *SomeFrame() { return reinterpret_cast<wxFrame *>(this); }
};

} // anonymous namespace

TEST_F(KeepTest, SecondFolderOfTheAccountReusesTheConnection)
{
   const std::string user = NewUser("reuse", 2);
   ASSERT_TRUE(Dovecot().SeedMbox(user, "Other", 4));
   ZFolder_obj inbox(ImapFolder("Inbox", user, "INBOX"));
   ZFolder_obj other(ImapFolder("Other", user, "Other"));

   const size_t mark = Dovecot().LogSize();
   {
      MailFolder_obj mf(MailFolder::OpenFolder(inbox.Get()));
      ASSERT_TRUE(mf);
      EXPECT_EQ(mf->GetMessageCount(), 2u);
      mf->Close(true);
   }
   ServerInfoEntryCC *entry = EntryOf(other.Get());
   ASSERT_TRUE(entry);
   EXPECT_EQ(entry->GetKeptCount(), 1u);
   int seconds = 0;
   EXPECT_TRUE(ConnCloseTimer_IsRunning(&seconds));
   EXPECT_EQ(seconds, 60);

   zmtest::LogCapture log({"mfcall"});
   MailFolder_obj mf(MailFolder::OpenFolder(other.Get()));
   ASSERT_TRUE(mf) << log.All();
   EXPECT_EQ(mf->GetMessageCount(), 4u);
   EXPECT_EQ(entry->GetKeptCount(), 0u);
   EXPECT_EQ(WaitForLogins(mark, user, 1), 1u) << Dovecot().ReadLog(mark);

   // closed without lingering, nothing is kept
   mf->Close(false);
   EXPECT_EQ(entry->GetKeptCount(), 0u);
}

TEST_F(KeepTest, AnotherLoginGetsAConnectionOfItsOwn)
{
   const std::string first = NewUser("first", 1);
   const std::string second = NewUser("second", 1);
   ZFolder_obj a(ImapFolder("A", first, "INBOX"));
   ZFolder_obj b(ImapFolder("B", second, "INBOX"));

   {
      MailFolder_obj mf(MailFolder::OpenFolder(a.Get()));
      ASSERT_TRUE(mf);
      mf->Close(true);
   }
   ASSERT_TRUE(EntryOf(a.Get()));
   EXPECT_NE(EntryOf(b.Get()), EntryOf(a.Get()));

   const size_t mark = Dovecot().LogSize();
   MailFolder_obj mf(MailFolder::OpenFolder(b.Get()));
   ASSERT_TRUE(mf);
   EXPECT_EQ(WaitForLogins(mark, second, 1), 1u);
   EXPECT_EQ(EntryOf(a.Get())->GetKeptCount(), 1u);
   mf->Close(false);
}

TEST_F(KeepTest, KeptConnectionsCloseWhenTheirTimeIsUp)
{
   const std::string user = NewUser("expire", 1);
   ASSERT_TRUE(Dovecot().SeedMbox(user, "Other", 1));
   ZFolder_obj longer(ImapFolder("Longer", user, "INBOX"));
   ZFolder_obj shorter(ImapFolder("Shorter", user, "Other"));
   Set(longer.Get(), "ConnCloseDelay", 60L);
   Set(shorter.Get(), "ConnCloseDelay", 1L);

   auto openAndKeep = [](ZFolder *f)
   {
      MailFolder_obj mf(MailFolder::OpenFolder(f));
      ASSERT_TRUE(mf);
      mf->Close(true);
   };

   // two connections at once, kept one after the other
   MailFolder_obj l(MailFolder::OpenFolder(longer.Get()));
   MailFolder_obj s(MailFolder::OpenFolder(shorter.Get()));
   ASSERT_TRUE(l && s);
   ASSERT_NE(l.Get(), s.Get());
   l->Close(true);
   int seconds = 0;
   ASSERT_TRUE(ConnCloseTimer_IsRunning(&seconds));
   EXPECT_EQ(seconds, 60);

   // a shorter delay makes the timer tick more often
   s->Close(true);
   ServerInfoEntryCC *entry = EntryOf(longer.Get());
   ASSERT_TRUE(entry);
   EXPECT_EQ(entry->GetKeptCount(), 2u);
   ASSERT_TRUE(ConnCloseTimer_IsRunning(&seconds));
   EXPECT_EQ(seconds, 1);

   // a longer one leaves it alone
   openAndKeep(longer.Get());   // takes the oldest kept stream and keeps it again
   ASSERT_TRUE(ConnCloseTimer_IsRunning(&seconds));
   EXPECT_EQ(seconds, 1);

   // a tick closes the one whose time is within a second, quietly
   zmtest::LogCapture log;
   ServerInfoEntryCC::CheckTimeoutAll();
   EXPECT_EQ(entry->GetKeptCount(), 1u);
   EXPECT_TRUE(ConnCloseTimer_IsRunning());
   EXPECT_TRUE(log.Records().empty()) << log.All();

   // a delay of 0 keeps nothing
   Set(longer.Get(), "ConnCloseDelay", 0L);
   openAndKeep(longer.Get());
   EXPECT_EQ(entry->GetKeptCount(), 0u);
   ServerInfoEntryCC::CheckTimeoutAll();
   EXPECT_FALSE(ConnCloseTimer_IsRunning());
}

TEST_F(KeepTest, Pop3ConnectionsAreNeverKept)
{
   const std::string user = NewUser("popkeep", 1);
   ZFolder_obj pop(Pop3Folder("Pop", user));
   Set(pop.Get(), "FolderCloseDelay", 60L);

   MailFolder *mf = MailFolder::OpenFolder(pop.Get());
   ASSERT_TRUE(mf);
   mf->Close(true);
   EXPECT_FALSE(EntryOf(pop.Get()));

   // nor does a POP3 folder linger
   ZEventManager::DispatchPending();   // the new-mail event holds a reference
   mf->DecRef();
   MailFolder *again = MailFolder::OpenFolder(pop.Get());
   ASSERT_TRUE(again);
   ZEventManager::DispatchPending();   // the new-mail event holds a reference
   again->DecRef();
   EXPECT_FALSE(MailFolder::GetOpenedFolderFor(pop.Get()));
   EXPECT_EQ(MfCloser::Get()->GetCount(), 0u);
}

TEST_F(KeepTest, FolderLingersForItsCloseDelay)
{
   const std::string user = NewUser("linger", 2);
   ZFolder_obj folder(ImapFolder("Linger", user, "INBOX"));
   Set(folder.Get(), "FolderCloseDelay", 2L);

   MailFolder *mf = MailFolder::OpenFolder(folder.Get());
   ASSERT_TRUE(mf);
   MfCloser *closer = MfCloser::Get();
   ASSERT_TRUE(closer);
   ZEventManager::DispatchPending();   // the new-mail event holds a reference
   // the expiry is counted in whole seconds from the moment it is handed over
   const wxLongLong before = wxGetUTCTime();
   mf->DecRef();
   const wxLongLong after = wxGetUTCTime();

   // still open and shared; the closer's timer runs although the application
   // itself asks for no delay
   ASSERT_TRUE(closer->HasFolder(mf));
   EXPECT_TRUE(closer->IsTimerRunning());
   EXPECT_EQ(closer->GetInterval(), 2);
   MailFolder_obj found(MailFolder::GetOpenedFolderFor(folder.Get()));
   EXPECT_EQ(found.Get(), mf);
   found.Attach(nullptr);

   closer->OnTimerAt(before + 1);
   EXPECT_TRUE(closer->HasFolder(mf));
   closer->OnTimerAt(after + 2);   // the expiry time itself, at the latest
   EXPECT_FALSE(closer->HasFolder(mf));
   EXPECT_FALSE(MailFolder_obj(MailFolder::GetOpenedFolderFor(folder.Get())));

   // its connection went to the server entry
   ASSERT_TRUE(EntryOf(folder.Get()));
   EXPECT_EQ(EntryOf(folder.Get())->GetKeptCount(), 1u);
}

TEST_F(KeepTest, NoDelayClosesAtOnceAndKeepAliveFlagLingersToTheEnd)
{
   const std::string user = NewUser("nodelay", 1);
   ZFolder_obj plain(ImapFolder("Plain", user, "INBOX"));
   ZFolder_obj kept(ImapFolder("Kept", user, "INBOX"));
   kept->AddFlags(ZF_FLAG_KEEP_ALIVE);
   Set(kept.Get(), "FolderCloseDelay", 5L);   // the flag wins

   MailFolder *mf = MailFolder::OpenFolder(plain.Get());
   ASSERT_TRUE(mf);
   ZEventManager::DispatchPending();   // the new-mail event holds a reference
   mf->DecRef();
   EXPECT_FALSE(MailFolder_obj(MailFolder::GetOpenedFolderFor(plain.Get())));

   MailFolder *k = MailFolder::OpenFolder(kept.Get());
   ASSERT_TRUE(k);
   ZEventManager::DispatchPending();   // the new-mail event holds a reference
   k->DecRef();
   MfCloser *closer = MfCloser::Get();
   ASSERT_TRUE(closer->HasFolder(k));
   closer->OnTimerAt(wxGetUTCTime() + 100000);
   EXPECT_TRUE(closer->HasFolder(k));

   // released at the clean-up, and its connection with it
   const size_t mark = Dovecot().LogSize();
   MailFolder::CleanUp();
   EXPECT_FALSE(MfCloser::Get());
   EXPECT_FALSE(EntryOf(kept.Get()));
   EXPECT_FALSE(ConnCloseTimer_IsRunning());
   std::string log;
   for ( int i = 0; i < 50 && log.find("Logged out") == std::string::npos; i++ )
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      log = Dovecot().ReadLog(mark);
   }
   EXPECT_NE(log.find("imap(" + user + ")"), std::string::npos) << log;
   EXPECT_NE(log.find("Logged out"), std::string::npos) << log;
}

TEST_F(KeepTest, KeepAliveTimerFollowsTheFrameAndTheSetting)
{
   const std::string user = NewUser("alive", 1);
   ZFolder_obj folder(ImapFolder("Alive", user, "INBOX"));
   Set(folder.Get(), "UpdateInterval", 30L);

   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   MailFolderCC *cc = CC(mf.Get());

   // no frame yet: nothing wanted
   mf->SetInteractiveFrame(nullptr);
   EXPECT_FALSE(cc->IsKeepAliveWanted());
   EXPECT_FALSE(cc->GetKeepAliveTimer());

   mf->SetInteractiveFrame(SomeFrame());
   ASSERT_TRUE(cc->GetKeepAliveTimer());
   EXPECT_TRUE(cc->GetKeepAliveTimer()->IsRunning());
   EXPECT_EQ(cc->GetKeepAliveTimer()->GetInterval(), 30000);
   EXPECT_TRUE(cc->GetKeepAliveTimer()->IsOneShot());

   // its tick pings and starts it again
   {
      zmtest::LogCapture log({"mfkeepalive", "mfcall"});
      cc->GetKeepAliveTimer()->Notify();
      EXPECT_TRUE(log.Contains("Pinging \"Alive\" to keep it alive")) << log.All();
      EXPECT_TRUE(log.Contains("MailFolderCC::Ping(Alive)")) << log.All();
      EXPECT_TRUE(cc->GetKeepAliveTimer()->IsRunning());
      // the frame is away during the ping and back after its events
      EXPECT_EQ(cc->GetInteractiveFrame(), nullptr);
      ZEventManager::DispatchPending();
      EXPECT_EQ(cc->GetInteractiveFrame(), SomeFrame());
   }

   // not while something holds the folder's lock
   {
      zmtest::LogCapture log({"mfkeepalive"});
      mf->Lock();
      cc->GetKeepAliveTimer()->Notify();
      mf->UnLock();
      EXPECT_FALSE(log.Contains("Pinging")) << log.All();
      EXPECT_TRUE(cc->GetKeepAliveTimer()->IsRunning());
   }

   Set(folder.Get(), "UpdateInterval", 0L);
   OptionsChanged(folder.Get());
   EXPECT_FALSE(cc->GetKeepAliveTimer()->IsRunning());

   Set(folder.Get(), "UpdateInterval", 5L);
   OptionsChanged(folder.Get());
   EXPECT_TRUE(cc->GetKeepAliveTimer()->IsRunning());
   EXPECT_EQ(cc->GetKeepAliveTimer()->GetInterval(), 5000);

   // closing stops it, resuming starts it again
   mf->Close(false);
   EXPECT_FALSE(cc->GetKeepAliveTimer()->IsRunning());
   EXPECT_TRUE(mf->Resume());
   EXPECT_TRUE(mf->IsOpened());
   EXPECT_TRUE(cc->GetKeepAliveTimer()->IsRunning());
   mf->Close(false);
}

TEST_F(KeepTest, LingeringFolderIsNotKeptAlive)
{
   const std::string user = NewUser("idle", 1);
   ZFolder_obj folder(ImapFolder("Idle", user, "INBOX"));
   Set(folder.Get(), "FolderCloseDelay", 60L);

   MailFolder *mf = MailFolder::OpenFolder(folder.Get(), MailFolder::Normal, SomeFrame());
   ASSERT_TRUE(mf);
   MailFolderCC *cc = CC(mf);
   ASSERT_TRUE(cc->GetKeepAliveTimer());
   ZEventManager::DispatchPending();   // the new-mail event holds a reference
   mf->DecRef();
   ASSERT_TRUE(MfCloser::Get()->HasFolder(mf));

   zmtest::LogCapture log({"mfkeepalive"});
   cc->GetKeepAliveTimer()->Notify();
   EXPECT_FALSE(log.Contains("Pinging")) << log.All();
   EXPECT_TRUE(log.Contains("Restarting keep alive timer for \"Idle\"")) << log.All();
   EXPECT_TRUE(cc->GetKeepAliveTimer()->IsRunning());
}

TEST_F(KeepTest, OfflineCloseLeavesTheStreamToTheCleaner)
{
   const std::string user = NewUser("offline", 1);
   ZFolder_obj folder(ImapFolder("Offline", user, "INBOX"));

   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   m_app->GoOffline();
   const size_t mark = Dovecot().LogSize();
   mf->Close(true);
   EXPECT_FALSE(mf->IsOpened());
   ASSERT_TRUE(CCStreamCleaner::Get());
   EXPECT_EQ(CCStreamCleaner::Get()->GetCount(), 1u);
   EXPECT_FALSE(EntryOf(folder.Get()));

   // at the end the stream is released without a word to the server
   MailFolder::CleanUp();
   EXPECT_FALSE(CCStreamCleaner::Get());
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   EXPECT_EQ(Dovecot().ReadLog(mark).find("Logged out"), std::string::npos)
      << Dovecot().ReadLog(mark);
}
