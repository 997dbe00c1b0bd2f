// c-client's callbacks as the folders see them: how its log lines are reported,
// the switches that quiet them, the login data, a lost connection, a server's
// goodbye, disk errors and what debugging lets through.
#include "FolderServerTest.h"

#include "mail/LogCircle.h"
#include "mail/cclient/CClientCallbacks.h"
#include "ZEvent.h"

#include <wx/log.h>

#include <wx/utils.h>

#include <sys/resource.h>
#include <csignal>
#include <cstring>
#include <thread>

#include <c-client/c-client.h>

using namespace fstest;

namespace
{

// The callbacks keep state outside the folders, such as the debug switch, the disk error sleeper
// and queued events, so a test that changes it puts it back before it ends.
class CallbackTest : public FolderServerTest { };

void Log(const char *text, long level)
{
   // mm_log() takes a writable char pointer, so a literal has to be copied first.
   std::string s(text);
   mm_log(&s[0], level);
}

// the level a text was logged at, or -1
int LevelOf(const zmtest::LogCapture& log, const wxString& text)
{
   // The first record containing the text decides; a later one at another level goes unnoticed.
   for ( const auto& r : log.Records() )
   {
      if ( r.text.find(text) != wxString::npos )
         return int(r.level);
   }
   // Zero would not do for "not found", as it is a wxLog level itself.
   return -1;
}

// The sleeper is a plain function without any context, hence the global list. A test clears it
// before installing RecordSleep.
std::vector<unsigned> gs_sleeps;
void RecordSleep(unsigned seconds) { gs_sleeps.push_back(seconds); }

} // anonymous namespace

TEST_F(CallbackTest, LogLevelsBecomeTheseMessages)
{
   // An ordinary NIL line is logged only while debugging. The last row has a level that is none of
   // c-client's names, and it must come out as an error rather than get lost.
   struct { long level; bool debug; int wanted; } cases[] = {
      { NIL, false, -1 },
      { NIL, true, wxLOG_User },
      { WARN, false, wxLOG_Status },
      { ERROR, false, wxLOG_Error },
      { PARSE, false, wxLOG_Status },
      { BYE, false, wxLOG_Status },
      { 7, false, wxLOG_Error },
   };
   int n = 0;
   for ( const auto& c : cases )
   {
      CClient_SetMailDebug(c.debug);
      const std::string text = "line " + std::to_string(++n);
      zmtest::LogCapture log;
      Log(text.c_str(), c.level);
      EXPECT_EQ(LevelOf(log, "Mail log: " + text), c.wanted) << c.level << "\n" << log.All();
      // every line goes to the ring of recent errors
      EXPECT_TRUE(MailFolder::GetLogCircle().Find(text)) << text;
   }
   CClient_SetMailDebug(false);
   // The BYE row has queued a ping of the opened folders. It is delivered here, so that it does
   // not turn up in a later test.
   ZEventManager::DispatchPending();
}

TEST_F(CallbackTest, ExceptionsOfTheLog)
{
   // a failed SELECT is for the debug log only
   {
      zmtest::LogCapture log;
      // The text decides here, not the level: any other ERROR line in the table above becomes
      // wxLOG_Error.
      Log("SELECT failed: no such mailbox", ERROR);
      EXPECT_EQ(LevelOf(log, "SELECT failed"), int(wxLOG_User)) << log.All();
   }

   // the warning about plain-text logins matters only for another machine
   const std::string user = NewUser("plainwarn", 1);
   ZFolder_obj local(ImapFolder("LocalWarn", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(local.Get()));
   ASSERT_TRUE(mf);
   const wxString warning = "SECURITY PROBLEM: insecure server advertised AUTH=PLAIN";
   {
      zmtest::LogCapture log;
      // Called directly because mm_log() has no stream argument, and so no way to say which folder
      // the line belongs to.
      MailFolderCC::mm_log(warning, WARN, CC(mf.Get()));
      EXPECT_TRUE(log.Records().empty()) << log.All();
   }
   {
      // without a folder or a name being opened the host is not known
      zmtest::LogCapture log;
      MailFolderCC::mm_log(warning, WARN, nullptr);
      EXPECT_EQ(LevelOf(log, warning), int(wxLOG_Status)) << log.All();
   }
   mf->Close(false);

   // errors go to a collector instead of the log, one per line
   {
      zmtest::LogCapture log;
      // The collector works for as long as it exists and takes errors only. The warning between
      // the two failures still goes to the log and leaves no gap in the collected text.
      CCErrorCollector collector;
      Log("first failure", ERROR);
      Log("only a warning", WARN);
      Log("second failure", ERROR);
      EXPECT_EQ(collector.GetText(), "first failure\nsecond failure");
      EXPECT_EQ(LevelOf(log, "failure"), -1) << log.All();
      EXPECT_EQ(LevelOf(log, "only a warning"), int(wxLOG_Status));
   }
}

TEST_F(CallbackTest, SwitchesQuietTheCallbacks)
{
   const std::string user = NewUser("quiet", 1);
   ZFolder_obj folder(ImapFolder("Quiet", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   // The stream is needed to call c-client's callbacks by hand, as if the library had done it.
   MAILSTREAM *stream = CC(mf.Get())->GetStream();

   {
      zmtest::LogCapture log;
      // IsOn() tells that the disabler is on, which means the callbacks are off. The end of the
      // nested one must not switch them on again while the outer one lives.
      CCCallbackDisabler off;
      {
         CCCallbackDisabler nested;
      }
      EXPECT_TRUE(CCCallbackDisabler::IsOn());
      Log("while off", ERROR);
      char bye[] = "going away";
      // With the callbacks on, this BYE would close the folder, see LostConnectionClosesTheFolder.
      mm_notify(stream, bye, BYE);
      EXPECT_TRUE(log.Records().empty()) << log.All();
      EXPECT_TRUE(mf->IsOpened());

      // the status still reaches a redirection, for its own mailbox only
      MAILSTATUS want, got;
      memset(&want, 0, sizeof(want));
      want.flags = SA_MESSAGES;
      want.messages = 42;
      // Nothing here initialises got, so the check for 0 messages after the status of the other
      // mailbox relies on the redirection having cleared it. Only the second status, for the
      // folder's own spec, may bring the 42.
      MMStatusRedirector redirect(CC(mf.Get())->GetImapSpec(), &got);
      std::string otherBox = "{localhost:1/user=" + user + "}Other";
      mm_status(stream, &otherBox[0], &want);
      EXPECT_EQ(got.messages, 0u);
      std::string box(CClient_ToBytes(CC(mf.Get())->GetImapSpec()));
      mm_status(stream, &box[0], &want);
      EXPECT_EQ(got.messages, 42u);
   }
   EXPECT_FALSE(CCCallbackDisabler::IsOn());

   {
      zmtest::LogCapture log;
      // Narrower than CCCallbackDisabler: lines from mm_log() are dropped, while those from
      // mm_dlog() still get through.
      CCLogDisabler noLog;
      Log("silenced", ERROR);
      std::string debugLine = "debug goes on";
      mm_dlog(&debugLine[0]);
      EXPECT_EQ(LevelOf(log, "silenced"), -1);
      EXPECT_EQ(LevelOf(log, "Mail log: debug goes on"), int(wxLOG_User)) << log.All();
   }
   mf->Close(false);
}

TEST_F(CallbackTest, LoginDataGoOnlyToTheirServer)
{
   struct Case
   {
      const char *server;             // what the login data were given for
      const char *host, *orighost;    // what c-client asks for
      unsigned long port;
      bool sent;
   };
   // The host is compared without regard to case and as a whole, so a longer name that merely
   // begins with it does not match. A port given with the server must be the same: 1143 does not
   // serve 2143. If orighost is set it counts instead of host, which lets "host7" pass in the
   // third row and refuses "referred.test" although host itself matches.
   const Case cases[] =
   {
      { "localhost", "localhost", "", 0, true },
      { "Mail.Example.Test:1143", "mail.example.test", "", 1143, true },
      // the name as configured counts, not the one c-client made canonical
      { "imap.example.test", "host7.example.test", "imap.example.test", 0, true },
      { "[::1]:993", "[::1]", "", 993, true },
      { "localhost", "elsewhere.test", "", 0, false },
      { "localhost:1143", "localhost", "", 2143, false },
      { "imap.example.test", "imap.example.test", "referred.test", 0, false },
      { "imap.example.test.evil", "imap.example.test", "", 0, false },
   };
   for ( const Case& c : cases )
   {
      NETMBX mb;
      // Clears the flags and the port too, so that just the fields set below influence the
      // decision.
      memset(&mb, 0, sizeof(mb));
      strcpy(mb.host, c.host);
      strcpy(mb.orighost, c.orighost);
      mb.port = c.port;
      mb.tlsflag = 1;   // over TLS: only the server decides
      // Both start empty, so anything found in them after a refused login was put there by
      // mm_login().
      char user[MAILTMPLEN] = "", pwd[MAILTMPLEN] = "";
      zmtest::LogCapture log;
      MailFolderCC::SetLoginData("someone", "his secret", c.server);
      mm_login(&mb, user, pwd, 0);
      // Compares two truth values, so one line checks both the rows that send and those that
      // refuse.
      EXPECT_EQ(std::string(pwd) == "his secret", c.sent) << c.server << " " << c.host;
      if ( !c.sent )
      {
         EXPECT_STREQ(user, "") << c.server;
         EXPECT_STREQ(pwd, "") << c.server;
         EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "was not sent")) << log.All();
         EXPECT_FALSE(log.Contains("his secret")) << log.All();
      }
      // nothing is left for a later login either way
      EXPECT_FALSE(CClient_HasLoginData()) << c.server;
   }
   // A refusal is an expected outcome and warns. Asserts are for a login without any data, as the
   // next test shows.
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(CallbackTest, LoginDataServeOneLoginOnTheirThread)
{
   NETMBX mb;
   // Unlike in the test above tlsflag stays 0, so this also covers localhost without TLS.
   memset(&mb, 0, sizeof(mb));
   strcpy(mb.host, "localhost");
   char user[MAILTMPLEN], pwd[MAILTMPLEN];

   // Set before the other thread starts and used after it has ended: were the data shared, the
   // login below would get those of "another" or nothing at all.
   MailFolderCC::SetLoginData("someone", "his secret", "localhost");
   std::string seenByOther = "unset";
   std::thread other([&]
   {
      char u[MAILTMPLEN] = "x", p[MAILTMPLEN] = "x";
      MailFolderCC::SetLoginData("another", "other secret", "LocalHost");
      mm_login(&mb, u, p, 0);
      seenByOther = std::string(u) + "/" + p;
   });
   // The thread writes to seenByOther by reference, so it may be read only after the join.
   other.join();
   EXPECT_EQ(seenByOther, "another/other secret");

   mm_login(&mb, user, pwd, 0);
   EXPECT_STREQ(user, "someone");
   EXPECT_STREQ(pwd, "his secret");
   EXPECT_TRUE(zmtest::TakeAsserts().empty());

   // used up
   strcpy(user, "left");
   // A second login without new data leaves the user's buffer alone and raises exactly one assert.
   mm_login(&mb, user, pwd, 1);
   EXPECT_STREQ(user, "left");
   const auto asserts = zmtest::TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "no username in mm_login()?");
}

TEST_F(CallbackTest, DebuggedLoginLogsNoPassword)
{
   const std::string user = NewUser("debugged", 1);
   zmtest::TrustedTestCA trust;
   for ( int ssl : { 0, 2, 3 } )
   {
      ZFolder_obj imap(ImapFolder(wxString::Format("DebugImap%d", ssl), user, "INBOX", ssl));
      ZFolder_obj pop(Pop3Folder(wxString::Format("DebugPop%d", ssl), user, ssl));
      for ( ZFolder *f : { imap.Get(), pop.Get() } )
      {
         // Set before opening, because the login to be watched takes place within OpenFolder().
         Set(f, "MailDebug", 1L);
         zmtest::LogCapture log({"cccback", "mfcall"});
         MailFolder_obj mf(MailFolder::OpenFolder(f));
         ASSERT_TRUE(mf) << f->GetFullName() << "\n" << log.All();
         mf->Close(false);

         // the exchange was logged, the password nowhere
         EXPECT_TRUE(log.ContainsAt(wxLOG_User, "Mail log: ")) << log.All();
         // Means something only together with the check before it: an empty log would contain no
         // password either.
         EXPECT_FALSE(log.Contains(PasswordOf(user))) << log.All();
         // The ring is separate from the log and has to be searched on its own.
         EXPECT_FALSE(MailFolder::GetLogCircle().Find(PasswordOf(user)));
      }
   }
   CClient_SetMailDebug(false);
}

TEST_F(CallbackTest, LostConnectionClosesTheFolder)
{
   const std::string user = NewUser("lost", 1);
   ZFolder_obj folder(ImapFolder("Lost", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();
   ASSERT_TRUE(stream);

   struct Receiver : ZEventReceiver
   {
      bool OnZEvent(ZEventData& ev) override
      {
         // The cast is valid because the receiver is registered for ZEventId_FolderClosed alone.
         closed = static_cast<ZEventWithFolderData&>(ev).GetFolder();
         return true;
      }
      MailFolder *closed = nullptr;
   } receiver;
   // Must come before the notification, which queues the event that DispatchPending() delivers
   // below.
   ZEventManager::Handle h = ZEventManager::Register(receiver, ZEventId_FolderClosed);

   zmtest::LogCapture log;
   char text[] = "server shutting down";
   mm_notify(stream, text, BYE);
   // The callback itself has closed the folder, which is why there is no Close() at the end of
   // this test.
   EXPECT_FALSE(mf->IsOpened());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
                              "Connection to the folder 'Lost' lost unexpectedly.")) << log.All();
   EXPECT_TRUE(log.Contains("Mail log (Lost): server shutting down")) << log.All();
   // the stream is not used again, and released at the end
   EXPECT_EQ(CCStreamCleaner::Get()->GetCount(), 1u);
   // The object still exists, as mf holds it, but a lookup must not hand out a folder without a
   // connection.
   EXPECT_FALSE(MailFolder_obj(MailFolder::GetOpenedFolderFor(folder.Get())));

   ZEventManager::DispatchPending();
   EXPECT_EQ(receiver.closed, mf.Get());
   // The receiver lives on the stack and must not stay registered after this scope.
   ZEventManager::Deregister(h);
}

TEST_F(CallbackTest, GoodbyePingsTheFoldersAfterTheCallback)
{
   const std::string user = NewUser("bye", 1);
   ZFolder_obj folder(ImapFolder("Bye", user, "INBOX"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);

   zmtest::LogCapture log({"mfcall"});
   Log("BYE from somewhere", BYE);
   // Two goodbyes before the events are dispatched make one ping, not two.
   Log("BYE again", BYE);
   // not from inside c-client's call
   EXPECT_FALSE(log.Contains("MailFolderCC::Ping(Bye)")) << log.All();

   ZEventManager::DispatchPending();
   size_t pings = 0;
   for ( const auto& r : log.Records() )
      pings += r.text.find("MailFolderCC::Ping(Bye)") != wxString::npos;
   EXPECT_EQ(pings, 1u) << log.All();
   EXPECT_FALSE(log.Contains("Attempt to re-open all folders failed.")) << log.All();
   mf->Close(false);
}

TEST_F(CallbackTest, SeriousDiskErrorAsksAndBacksOff)
{
   // From the second attempt on the wait doubles, 2 to the power of attempt - 2, up to a limit of
   // 30 seconds: attempt 6 gives 16, attempt 7 would give 32 and is cut to 30. The row for 100
   // checks that a huge attempt number neither overflows nor wraps to a short wait.
   struct { unsigned attempt, seconds; } table[] = {
      { 1, 0 }, { 2, 1 }, { 3, 2 }, { 4, 4 }, { 6, 16 }, { 7, 30 }, { 100, 30 },
   };
   for ( const auto& t : table )
      EXPECT_EQ(CClient_DiskErrorBackoff(t.attempt), t.seconds) << t.attempt;

   gs_sleeps.clear();
   // Records the waits instead of sleeping, so the test takes no time.
   CClient_SetDiskErrorSleeper(RecordSleep);
   zmtest::ScriptedUI ui;

   // an error c-client can undo gives the write up without a question
   {
      zmtest::LogCapture log;
      // The last argument tells whether the error is serious. A result of 1 makes c-client give
      // the write up, 0 makes it try again.
      EXPECT_EQ(mm_diskerror(nullptr, ENOSPC, 0), 1);
      EXPECT_TRUE(ui.Calls().empty());
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, strerror(ENOSPC))) << log.All();
   }

   // one it cannot undo is retried by c-client: after the user's answer, and
   // further apart each time
   ui.AnswerYes();
   ui.AnswerYes();
   ui.AnswerNo();
   // The three calls use up the answers Yes, Yes and No in this order. The fatal error after No is
   // only recorded in m_fatal here, so the third call returns as well.
   EXPECT_EQ(mm_diskerror(nullptr, ENOSPC, 1), 0);
   EXPECT_EQ(mm_diskerror(nullptr, ENOSPC, 1), 0);
   EXPECT_EQ(mm_diskerror(nullptr, ENOSPC, 1), 0);
   ASSERT_EQ(ui.Calls().size(), 3u);
   EXPECT_NE(ui.Calls()[0].text.find("Free some disk space"), wxString::npos);
   // Three questions but two waits, 1 and 2 seconds, which are the table's values for attempts 2
   // and 3.
   EXPECT_EQ(gs_sleeps, (std::vector<unsigned>{1, 2}));
   // No ends the program
   ASSERT_EQ(m_app->m_fatal.size(), 1u);
   EXPECT_NE(m_app->m_fatal[0].find(strerror(ENOSPC)), wxString::npos);

   CClient_SetDiskErrorSleeper(nullptr);
}

TEST_F(CallbackTest, FailedWriteThatCanBeUndoneIsGivenUp)
{
   const std::string home(wxGetHomeDir().fn_str());
   std::string box;
   // The messages have no status headers, so storing flags must add lines to the file.
   for ( int n = 1; n <= 20; n++ )
      box += "From a@b.invalid Mon Jan  1 00:00:00 2024\nSubject: " + std::to_string(n) +
             "\n\nbody\n\n";
   ASSERT_TRUE(zmtest::WriteFile(home + "/full.mbox", box));

   ZFolder_obj folder(ZFolder::Create("Full", ZF_FILE));
   Set(folder.Get(), "Path", wxString(home + "/full.mbox"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();
   ASSERT_TRUE(stream);
   // Makes sure that all separators were recognised and that the sequence "1:20" below is valid.
   ASSERT_EQ(stream->nmsgs, 20u);

   // flags make the file grow when it is written back, which the size limit stops
   char all[] = "1:20", flags[] = "\\Seen \\Flagged \\Answered";
   mail_setflag(stream, all, flags);

   zmtest::ScriptedUI ui;
   // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
   // the write fails with EFBIG instead.
   signal(SIGXFSZ, SIG_IGN);
   // The soft limit is the present size of the file: what is there can be rewritten, but it cannot
   // grow. The hard limit stays infinite, because an ordinary process could not raise it again.
   rlimit limit = { box.size(), RLIM_INFINITY };
   ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

   zmtest::LogCapture log;
   mf->Checkpoint();

   rlimit unlimited = { RLIM_INFINITY, RLIM_INFINITY };
   // The limit holds for the whole process, so it is lifted right after the checkpoint, before
   // anything else has to write.
   setrlimit(RLIMIT_FSIZE, &unlimited);

   // reported, nobody asked, the mailbox as it was
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Writing the mailbox")) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, strerror(EFBIG))) << log.All();
   EXPECT_TRUE(ui.Calls().empty());
   EXPECT_TRUE(m_app->m_fatal.empty());
   // Compared in full, so a partly written or truncated mailbox would show.
   EXPECT_EQ(zmtest::ReadFile(home + "/full.mbox"), box);
   mf->Close(false);
}

TEST_F(CallbackTest, CriticalSectionIsNamedInAFatalError)
{
   const std::string home(wxGetHomeDir().fn_str());
   ASSERT_TRUE(zmtest::WriteFile(home + "/critical.mbox", ""));
   ZFolder_obj folder(ZFolder::Create("Critical", ZF_FILE));
   Set(folder.Get(), "Path", wxString(home + "/critical.mbox"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();

   // Between mm_critical() and mm_nocritical() the folder also keeps the program from exiting, and
   // CanExit() names it.
   mm_critical(stream);
   EXPECT_TRUE(mf->IsInCriticalSection());
   wxString names;
   EXPECT_FALSE(MailFolder::CanExit(&names));
   EXPECT_NE(names.find("Critical"), wxString::npos);

   char boom[] = "out of memory";
   // Has to happen while the section is still open, or there would be no folder to name. The
   // test's application records the message and returns, so the test can go on.
   mm_fatal(boom);
   ASSERT_EQ(m_app->m_fatal.size(), 1u);
   EXPECT_EQ(m_app->m_fatal[0], "out of memory\nLast folder in a critical section was: " +
                                CClient_FromBytes(stream->mailbox));

   // Ends the section before the folder is closed, and CanExit() must agree again.
   mm_nocritical(stream);
   EXPECT_FALSE(mf->IsInCriticalSection());
   EXPECT_TRUE(MailFolder::CanExit(&names));
   mf->Close(false);
}

TEST_F(CallbackTest, ProtocolLinesWithSecretsAreCut)
{
   // After LOGIN the user name goes too, after AUTHENTICATE the mechanism stays and only what
   // follows it is cut. The last two rows hold no password and must pass unchanged.
   struct { const char *line, *logged; } cases[] = {
      { "00000001 LOGIN joe s3cret", "00000001 LOGIN <suppressed>" },
      { "PASS s3cret", "PASS <suppressed>" },
      { "AUTHINFO PASS s3cret", "AUTHINFO PASS <suppressed>" },
      { "A1 AUTHENTICATE PLAIN AGpvZQBzM2NyZXQ=", "A1 AUTHENTICATE PLAIN <suppressed>" },
      { "00000002 SELECT INBOX", "00000002 SELECT INBOX" },
      { "USER joe", "USER joe" },
   };
   for ( const auto& c : cases )
   {
      zmtest::LogCapture log;
      std::string line = c.line;
      mm_dlog(&line[0]);
      EXPECT_TRUE(log.ContainsAt(wxLOG_User, wxString("Mail log: ") + c.logged)) << log.All();
      // The check above finds the shortened line; these make sure that no other record has the
      // full one.
      EXPECT_FALSE(log.Contains("s3cret")) << c.line;
      EXPECT_FALSE(log.Contains("AGpvZQBzM2NyZXQ=")) << c.line;
   }
   EXPECT_FALSE(MailFolder::GetLogCircle().Find("s3cret"));
}
