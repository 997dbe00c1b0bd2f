// The upkeep of an open server folder while the network is down: a ping asks
// first, a checkpoint refuses; and the news spool setting handed to c-client.
#include "FolderServerTest.h"

#include "Options.h"
#include "ZEvent.h"

#include "mail/cclient/CClientInit.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <c-client/c-client.h>

using namespace fstest;

namespace
{

class OfflineUpkeepTest : public FolderServerTest { };

// counts the folder-closed events
class ClosedEvents : public ZEventReceiver
{
public:
   ClosedEvents() : m_handle(ZEventManager::Register(*this, ZEventId_FolderClosed)) { }
   ~ClosedEvents() override { ZEventManager::Deregister(m_handle); }

   bool OnZEvent(ZEventData&) override
   {
      count++;
      return true;
   }

   int count = 0;

private:
   ZEventManager::Handle m_handle;
};

} // anonymous namespace

TEST_F(OfflineUpkeepTest, PingOfflineAsksAndNoClosesTheFolder)
{
   const std::string user = NewUser("offping", 3);
   ZFolder_obj folder(ImapFolder("OffPing", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);

   zmtest::ScriptedUI ui;

   // online: no question
   EXPECT_TRUE(mf->Ping());
   EXPECT_TRUE(ui.Calls().empty());

   // offline, Yes: the server is asked all the same
   m_app->m_online = false;
   ui.AnswerYes();
   EXPECT_TRUE(mf->Ping());
   EXPECT_TRUE(mf->IsOpened());
   ASSERT_EQ(ui.Calls().size(), 1u);
   const zmtest::UICall& asked = ui.Calls()[0];
   EXPECT_EQ(asked.kind, "yesno");
   EXPECT_EQ(asked.text, "Dial-Up network is down.\n"
                         "Do you want to try to check folder 'OffPing' anyway?");
   EXPECT_EQ(asked.title, "Please choose");
   EXPECT_EQ(asked.flags, ZDlg_NoDefault);
   EXPECT_EQ(asked.box, "NoNetPingAnyway");
   EXPECT_EQ(asked.folder, "OffPing");

   // No: closed, and the views are told
   ui.ClearCalls();
   ui.AnswerNo();
   ClosedEvents closed;
   EXPECT_FALSE(mf->Ping());
   EXPECT_EQ(ui.Calls().size(), 1u);
   EXPECT_FALSE(mf->IsOpened());
   EXPECT_FALSE(CC(mf.Get())->GetStream());
   ZEventManager::DispatchPending();
   EXPECT_EQ(closed.count, 1);

   // a closed folder is not pinged and asks nothing
   ui.ClearCalls();
   EXPECT_FALSE(mf->Ping());
   EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(OfflineUpkeepTest, CheckpointOfflineRefusesForServerFoldersOnly)
{
   const std::string user = NewUser("offcheck", 2);
   ZFolder_obj folder(ImapFolder("OffCheck", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);

   zmtest::ScriptedUI ui;
   {
      zmtest::LogCapture log({"mfcall"});
      mf->Checkpoint();
      EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "offline")) << log.All();
      EXPECT_TRUE(log.Contains("MailFolderCC::Checkpoint() on OffCheck.")) << log.All();
   }

   m_app->m_online = false;
   {
      zmtest::LogCapture log({"mfcall"});
      mf->Checkpoint();
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                                 "System is offline, cannot access mailbox 'OffCheck'"))
         << log.All();
      // c-client was not asked
      EXPECT_FALSE(log.Contains("Checkpoint() on")) << log.All();
   }
   EXPECT_TRUE(mf->IsOpened());
   EXPECT_TRUE(ui.Calls().empty());
   EXPECT_GE(ui.SplashCloses(), 1);

   // a local folder needs no network
   const std::string box = wxGetHomeDir().ToStdString() + "/offline-local.mbox";
   ASSERT_TRUE(zmtest::WriteFile(box, "From a@b.invalid Mon Jan  1 00:00:00 2024\n"
                                      "Subject: x\n\nx\n"));
   ZFolder_obj local(ZFolder::Create("LocalBox", ZF_FILE));
   ASSERT_TRUE(local);
   Set(local.Get(), "Path", wxString(box));
   MailFolder_obj lmf(MailFolder::OpenFolder(local.Get()));
   ASSERT_TRUE(lmf);
   zmtest::LogCapture log;
   lmf->Checkpoint();
   EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "System is offline")) << log.All();
}

TEST_F(OfflineUpkeepTest, ConfiguredNewsSpoolReachesCClientOnce)
{
   // c-client names a directory of its own whether there is one or not
   CClientInit();
   const char *given = (const char *)mail_parameters(NIL, GET_NEWSSPOOL, NIL);
   const std::string before = given ? given : "";

   const std::string spool = m_dir.File("spool");
   m_root->writeEntry("NewsSpool", wxString(spool));

   // the folders' part of the set-up is not made again behind open streams
   const std::string user = NewUser("spool", 1);
   ZFolder_obj folder(ImapFolder("SpoolOpen", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   CCStreamCleaner *cleaner = CCStreamCleaner::Get();
   ASSERT_TRUE(cleaner);

   EXPECT_EQ(MailFolder::InitializeNewsSpool(), wxString(spool));
   const char *now = (const char *)mail_parameters(NIL, GET_NEWSSPOOL, NIL);
   ASSERT_TRUE(now);
   EXPECT_EQ(std::string(now), spool);
   EXPECT_EQ(MailFolderCC::GetNewsSpool(), wxString(spool));
   EXPECT_EQ(CCStreamCleaner::Get(), cleaner);
   EXPECT_TRUE(mf->IsOpened());
   EXPECT_TRUE(mf->Ping());

   // found once: a later change of the setting is not taken
   m_root->writeEntry("NewsSpool", wxString(m_dir.File("other")));
   EXPECT_EQ(MailFolder::InitializeNewsSpool(), wxString(spool));

   mail_parameters(NIL, SET_NEWSSPOOL, (void *)before.c_str());
}
