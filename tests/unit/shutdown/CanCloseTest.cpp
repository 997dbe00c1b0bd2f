// The questions asked before the program may end: queued mail, the trash and
// folders in the middle of an operation; and the counts of the queued mail and
// news.
#include "ShutdownTestUtil.h"

#include "mail/cclient/MailFolderCC.h"

// last: c-client's macros clash with the standard headers
#include "MailboxHolder.h"

using namespace shutdown;

namespace
{

const char QUEUED_QUESTION[] =
   "You still have messages queued to be sent.\n"
   "Do you want to send them before exiting the application?";
const char CRITICAL_QUESTION[] =
   "Some folders are in critical sections and should be allowed\n"
   "to finish whatever operation is pending on them before exiting\n"
   "the application.\n"
   "These folders are:\n"
   "Busy\n"
   "Do you want to exit anyway?";

} // anonymous namespace

TEST_F(ShutdownTest, CanCloseAsksAboutWhatIsLeft)
{
   struct Case
   {
      const char *what;
      long useOutBox;
      size_t queued;
      long useTrash;
      size_t trashed;
      bool critical;
      std::vector<int> answers;
      std::vector<std::string> asked;   // the boxes of the questions, in order
      bool result, sent;
      long trashLeft;
   } cases[] =
   {
      { "nothing left", 1, 0, 1, 0, false, { }, { }, true, false, 0 },
      { "queued, sent", 1, 2, 1, 0, false, { 1 }, { "SendOutboxOnExit" }, true, true, 0 },
      { "queued, kept", 1, 2, 1, 0, false, { 0 }, { "SendOutboxOnExit" }, true, false, 0 },
      { "no outbox in use", 0, 2, 1, 0, false, { }, { }, true, false, 0 },
      { "trash purged", 1, 0, 1, 3, false, { 1 }, { "EmptyTrashOnExit" }, true, false, 0 },
      { "trash kept", 1, 0, 1, 3, false, { 0 }, { "EmptyTrashOnExit" }, true, false, 3 },
      { "no trash in use", 1, 0, 0, 3, false, { }, { }, true, false, 3 },
      { "critical, leave anyway", 1, 0, 1, 0, true, { 1 }, { "AbandonCriticalFolders" },
        true, false, 0 },
      { "critical, stay", 1, 0, 1, 0, true, { 0 }, { "AbandonCriticalFolders" },
        false, false, 0 },
      // refusing the first two doesn't stop the exit, the last one does
      { "all of them", 1, 1, 1, 1, true, { 0, 0, 0 },
        { "SendOutboxOnExit", "EmptyTrashOnExit", "AbandonCriticalFolders" },
        false, false, 1 },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(Start("UseOutBox=" + std::to_string(c.useOutBox) + "\n"
                        "OutBoxName=Outbox\n"
                        "UseTrash=" + std::to_string(c.useTrash) + "\n"
                        "TrashFolder=Trash\n"));
      ZFolder_obj outbox(LocalFolder("Outbox", Messages(c.queued, "queued")));
      ZFolder_obj trash(LocalFolder("Trash", Messages(c.trashed, "trashed")));
      ZFolder_obj busy(LocalFolder("Busy", Messages(1)));
      ASSERT_TRUE(outbox && trash && busy);

      MailFolder_obj busyMf(MailFolder::OpenFolder(busy.Get()));
      ASSERT_TRUE(busyMf);
      MAILSTREAM *stream = static_cast<MailFolderCC *>(busyMf.Get())->GetStream();
      if ( c.critical )
         mm_critical(stream);

      m_ui.ClearCalls();
      m_app->calls.clear();
      for ( int a : c.answers )
      {
         if ( a )
            m_ui.AnswerYes();
         else
            m_ui.AnswerNo();
      }

      EXPECT_EQ(m_app->CanClose(), c.result);

      std::vector<std::string> asked;
      for ( const zmtest::UICall& q : m_ui.Calls() )
         asked.push_back(q.box.ToStdString());
      EXPECT_EQ(asked, c.asked);
      EXPECT_EQ(m_ui.PendingAnswers(), 0u);
      // the status bar hears of the outbox whenever it is looked at
      std::vector<std::string> calls;
      for ( const std::string& call : m_app->calls )
         if ( call.compare(0, 18, "UpdateOutboxStatus") != 0 )
            calls.push_back(call);
      EXPECT_EQ(calls, c.sent ? std::vector<std::string>{ "SendOutbox" }
                              : std::vector<std::string>());
      EXPECT_EQ(CountIn("Trash"), c.trashLeft);
      EXPECT_TRUE(Complaints().empty()) << m_log.All();

      if ( c.critical )
         mm_nocritical(stream);
   }
}

TEST_F(ShutdownTest, CanCloseQuestionsAsWritten)
{
   ASSERT_TRUE(Start("UseOutBox=1\nOutBoxName=Outbox\nUseTrash=1\nTrashFolder=Trash\n"));
   ZFolder_obj outbox(LocalFolder("Outbox", Messages(1, "queued")));
   ZFolder_obj trash(LocalFolder("Trash", Messages(1)));
   ZFolder_obj busy(LocalFolder("Busy", Messages(1)));
   MailFolder_obj busyMf(MailFolder::OpenFolder(busy.Get()));
   ASSERT_TRUE(busyMf);
   MAILSTREAM *stream = static_cast<MailFolderCC *>(busyMf.Get())->GetStream();
   mm_critical(stream);

   m_ui.ClearCalls();
   EXPECT_FALSE(m_app->CanClose());
   mm_nocritical(stream);

   struct Expected { const char *text, *title; int flags; const char *box; } expected[] =
   {
      { QUEUED_QUESTION, "Please choose", 0, "SendOutboxOnExit" },
      { "Would you like to purge all messages from the trash mailbox (Trash)?",
        "Empty trash?", ZDlg_NoDefault, "EmptyTrashOnExit" },
      { CRITICAL_QUESTION, "Please choose", ZDlg_NoDefault, "AbandonCriticalFolders" },
   };
   ASSERT_EQ(m_ui.Calls().size(), 3u);
   for ( size_t n = 0; n < 3; n++ )
   {
      SCOPED_TRACE(n);
      const zmtest::UICall& q = m_ui.Calls()[n];
      EXPECT_EQ(q.kind, "yesno");
      EXPECT_EQ(q.text, expected[n].text);
      EXPECT_EQ(q.title, expected[n].title);
      EXPECT_EQ(q.flags, expected[n].flags);
      EXPECT_EQ(q.box, expected[n].box);
   }
}

// The mailbox can only be read here: emptying it fails, and the user hears so.
TEST_F(ShutdownTest, TrashThatCannotBeEmptiedIsReported)
{
   ASSERT_TRUE(Start("UseTrash=1\nTrashFolder=Trash\n"));
   ZFolder_obj trash(LocalFolder("Trash", Messages(2)));
   ASSERT_TRUE(trash);
   ASSERT_EQ(CountIn("Trash"), 2);
   // the events of the opening hold the folder open until they are delivered
   ZEventManager::DispatchPending();

   Profile *p = trash->GetProfile();
   zmtest::MailboxHolder holder(std::string(p->readEntry("Path", wxString()).fn_str()));
   p->DecRef();
   ASSERT_TRUE(holder.Ok());

   m_ui.ClearCalls();
   m_ui.AnswerYes();
   m_log.Clear();
   const int splashCloses = m_ui.SplashCloses();
   EXPECT_TRUE(m_app->CanClose());

   ASSERT_EQ(m_ui.Calls().size(), 1u);
   EXPECT_EQ(m_ui.Calls()[0].box, "EmptyTrashOnExit");
   EXPECT_TRUE(m_log.ContainsAt(wxLOG_Error, "Failed to empty the trash folder."))
      << m_log.All();
   EXPECT_GT(m_ui.SplashCloses(), splashCloses);
   EXPECT_EQ(CountIn("Trash"), 2);
}

TEST_F(ShutdownTest, TrashThatCannotBeFoundOrOpenedAsksNothing)
{
   struct Case { const char *what, *trashName; } cases[] =
   {
      { "no such folder", "Gone" },
      { "its file is missing", "Trash" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(Start(std::string("UseTrash=1\nTrashFolder=") + c.trashName + "\n"));
      ZFolder_obj trash(ZFolder::Create("Trash", ZF_FILE));
      ASSERT_TRUE(trash);
      Profile *p = trash->GetProfile();
      p->writeEntry("Path", wxString(m_dir.File("no-such.mbox")));
      p->DecRef();

      m_ui.ClearCalls();
      EXPECT_TRUE(m_app->CanClose());
      EXPECT_TRUE(m_ui.Calls().empty());
      m_log.Clear();
   }
}

TEST_F(ShutdownTest, CheckOutboxCountsMailAndNews)
{
   const std::string mail =
      MboxMessage("From: a@example.invalid\nTo: b@example.invalid\nSubject: mail\n");
   const std::string article =
      MboxMessage("From: a@example.invalid\nNewsgroups: local.test\nSubject: article\n");

   struct Case
   {
      const char *what;
      std::vector<std::string> queued;
      bool result;
      unsigned long mail, news;
   } cases[] =
   {
      { "empty", { }, false, 0, 0 },
      { "mail only", { mail, mail }, true, 2, 0 },
      { "news only", { article }, true, 0, 1 },
      { "both", { article, mail, article }, true, 1, 2 },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(Start("UseOutBox=1\nOutBoxName=Outbox\n"));
      ZFolder_obj outbox(LocalFolder("Outbox", c.queued));
      ASSERT_TRUE(outbox);

      unsigned long countMail = 99, countNews = 99;
      EXPECT_EQ(m_app->CheckOutbox(&countMail, &countNews), c.result);
      EXPECT_EQ(countMail, c.mail);
      EXPECT_EQ(countNews, c.news);

      // the same from the folder itself, already open
      MailFolder_obj mf(MailFolder::OpenFolder(outbox.Get()));
      ASSERT_TRUE(mf);
      countMail = countNews = 99;
      EXPECT_EQ(m_app->CheckOutbox(&countMail, &countNews, mf.Get()), c.result);
      EXPECT_EQ(countMail, c.mail);
      EXPECT_EQ(countNews, c.news);
      EXPECT_EQ(m_app->CheckOutbox(nullptr, nullptr), c.result);
      EXPECT_TRUE(Complaints().empty()) << m_log.All();
   }
}

TEST_F(ShutdownTest, CheckOutboxWithoutAnOutbox)
{
   struct Case
   {
      const char *what, *lines;
      std::vector<std::string> complaints;
      unsigned long counts;   // as left in both outputs
   } cases[] =
   {
      // untouched: nothing was counted
      { "no outbox in use", "UseOutBox=0\nOutBoxName=Outbox\n", { }, 99 },
      { "no such folder", "UseOutBox=1\nOutBoxName=Nowhere\n",
        { "Outbox folder 'Nowhere' doesn't exist" }, 0 },
      { "no name", "UseOutBox=1\n", { "Outbox folder '' doesn't exist" }, 0 },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(Start(c.lines));
      ZFolder_obj outbox(LocalFolder("Outbox", Messages(1)));
      m_log.Clear();

      unsigned long countMail = 99, countNews = 99;
      EXPECT_FALSE(m_app->CheckOutbox(&countMail, &countNews));
      EXPECT_EQ(countMail, c.counts);
      EXPECT_EQ(countNews, c.counts);
      EXPECT_EQ(Complaints(), c.complaints);

      // the exit asks nothing about queued mail then
      m_ui.ClearCalls();
      EXPECT_TRUE(m_app->CanClose());
      EXPECT_TRUE(m_ui.Calls().empty());
   }
}

TEST_F(ShutdownTest, CheckOutboxOfAnOutboxThatDoesNotOpen)
{
   ASSERT_TRUE(Start("UseOutBox=1\nOutBoxName=Outbox\n"));
   // a file in no mailbox format
   const std::string path = std::string(wxGetHomeDir().fn_str()) + "/not-a-mailbox";
   ASSERT_TRUE(zmtest::WriteFile(path, "just some text\n"));
   ZFolder_obj outbox(ZFolder::Create("Outbox", ZF_FILE));
   ASSERT_TRUE(outbox);
   Profile *p = outbox->GetProfile();
   p->writeEntry("Path", wxString(path));
   p->DecRef();
   m_log.Clear();

   unsigned long countMail = 99, countNews = 99;
   EXPECT_FALSE(m_app->CheckOutbox(&countMail, &countNews));
   EXPECT_EQ(countMail, 0u);
   EXPECT_EQ(countNews, 0u);
   EXPECT_TRUE(m_log.ContainsAt(wxLOG_Error, "Cannot open outbox 'Outbox'")) << m_log.All();
}
