// The "Synchronize" page's Store and Retrieve buttons clicked in the running
// program, against the configuration mailbox on dovecot: the store puts the
// settings on the server, the retrieval merges another installation's and the
// merged folder shows in the folder tree.
#include "../options/OptionsTestUtil.h"
#include "../mainframe/MainFrameTestUtil.h"

#include "Fixtures.h"
#include "MailFolder.h"

using namespace zmtest;

namespace
{

const char *const MAILBOX = "ZelmarinSharedConfig";
const char *const SUBJECT = "DO NOT DELETE! Zelmarin remote configuration info";

std::string OnServer(Dovecot& dc, const std::string& user)
{
   std::string out;
   EXPECT_EQ(dc.Doveadm({ "fetch", "-u", user, "text", "mailbox", MAILBOX, "all" }, &out), 0);
   return out;
}

size_t Count(const std::string& text, const std::string& what)
{
   size_t n = 0;
   for ( size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1) )
      n++;
   return n;
}

} // anonymous namespace

TEST(SyncPageServerTest, StoreAndRetrieveButtons)
{
   Dovecot& dc = Dovecot::Shared();
   ASSERT_TRUE(dc.Ok()) << dc.Error();
   const std::string user = "pagesync";
   ASSERT_TRUE(dc.AddUser(user, "pw of " + user));
   ASSERT_EQ(dc.Doveadm({ "mailbox", "create", "-u", user, MAILBOX }), 0);

   AppSession session;
   Watchdog guard{120000};
   ConfigFixture& config = session.Config();
   config.Inbox();
   config.ImapFolder(MAILBOX, "localhost:" + std::to_string(dc.ImapPort()), MAILBOX, user,
                     "pw of " + user);
   // the page's rows are enabled by synchronising; the questions at the start
   // and at the end get No from the empty script
   config.SetGlobal("SyncRemote", 1L);
   config.SetGlobal("SyncFilters", 1L);
   config.SetGlobal("SyncFolders", 1L);
   config.SetGlobal("NewMailPlaySound", 0L);
   config.SetGlobal("ShowNewMail", 0L);
   config.Set("/Filters/Mine", "Criterium", "from me");
   ASSERT_TRUE(session.Start()) << session.AllLogged();

   const wxString stored = wxString::Format("Successfully saved remote configuration to '%s'.",
                                            MAILBOX);
   const wxString restored =
      wxString::Format("Successfully restored remote configuration from '%s'.", MAILBOX);

   EXPECT_TRUE(RunProgramOptions(session, 11, [&](AppSession& s, wxDialog *dlg) {
      wxOptionsPage *page = PageOf(dlg, 11);
      ASSERT_TRUE(PressButton(s, page->GetControl(ConfigField_StoreRemoteSettings)));
      ASSERT_TRUE(s.WaitUntil([&] { return s.Logged(stored); }, 15000, true))
         << s.AllLogged();
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   std::string server = OnServer(dc, user);
   EXPECT_EQ(Count(server, "text:\n"), 1u) << server;
   EXPECT_EQ(Count(server, SUBJECT), 1u) << server;
   EXPECT_EQ(Count(server, "[Filters/Mine]"), 1u) << server;

   // another installation replaces it with its own, which adds a folder
   MailFolder::CloseAll();
   dc.Doveadm({ "expunge", "-u", user, "mailbox", MAILBOX, "all" });
   ASSERT_TRUE(dc.Deliver(user, MAILBOX,
                          std::string("From: other@example.invalid\nSubject: ") + SUBJECT +
                          "\nDate: Mon, 21 Dec 2026 10:00:00 +0000\n\n"
                          "Zelmarin configuration info:\n"
                          "[Filters/Theirs]\nCriterium=from them\n"
                          "[Profiles/Shared Lists]\nType=3\nPath=lists\n"
                          "Imap4Host=imap.example.invalid\n"));

   EXPECT_TRUE(RunProgramOptions(session, 11, [&](AppSession& s, wxDialog *dlg) {
      wxOptionsPage *page = PageOf(dlg, 11);
      ASSERT_TRUE(PressButton(s, page->GetControl(ConfigField_RetrieveRemoteSettings)));
      ASSERT_TRUE(s.WaitUntil([&] { return s.Logged(restored); }, 15000, true))
         << s.AllLogged();
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   EXPECT_TRUE(session.Logged("Retrieved 3 remote filters.")) << session.AllLogged();

   wxConfigBase *conf = zApp->GetProfile()->GetConfig();
   ASSERT_TRUE(conf);
   EXPECT_EQ(conf->Read("/Filters/Theirs/Criterium", wxString()), "from them");
   EXPECT_EQ(conf->Read("/Filters/Mine/Criterium", wxString()), "from me");

   // the tree rebuilt the root's children: the merged folder is shown
   wxFolderTreeImpl *tree = TreeOf(session);
   ASSERT_TRUE(tree);
   EXPECT_TRUE(session.WaitUntil([&] {
      return tree->GetTreeItemFromName("Shared Lists").IsOk();
   }, 5000)) << session.AllLogged();
   session.Screenshot("remote-config-merged-folder", session.MainFrame());

   MailFolder::CloseAll();
   EXPECT_EQ(session.Close(), 0);
}
