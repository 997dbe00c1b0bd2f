// The composer's way out: the message it builds, the checks before sending, the
// sending thread against the SMTP and NNTP fixtures, the outbox and the
// calendar module, and what the window shows afterwards.
#include "ComposerTestUtil.h"

#include "Fixtures.h"
#include "FixtureUtil.h"

#include "AdbExpand.h"
#include "Options.h"
#include "Profile.h"
#include "SendMessage.h"
#include "ZModuleCalendar.h"
#include "ZAppBase.h"

#include <wx/menu.h>
#include <wx/statusbr.h>

#include <atomic>
#include <memory>
#include <regex>

using namespace zmtest;

namespace
{

// Turns a wxString into UTF-8 bytes, so that it can be searched for in the raw text that the
// server fixtures hold as std::string.
std::string Str(const wxString& s) { return std::string(s.utf8_str()); }

// Adds to the shared session what a send needs: settings put back to a known state before each
// test, and a collector that records addresses in place of the program's own.
class ComposerSend : public ComposerSuite
{
protected:
   // The session and its global profile last for the whole suite, so a setting written by one test
   // is still there for the next. Writing them all again here makes the tests independent of their
   // order; a test that sends names its own server afterwards.
   void SetUp() override
   {
      Profile *p = Global();
      p->writeEntry("HostName", "example.invalid");
      p->writeEntry("ConfirmSend", 0L);
      p->writeEntry("PreviewSend", 0L);
      p->writeEntry("UseOutBox", 0L);
      p->writeEntry("MailHostSSL", 0L);
      p->writeEntry("NewsHostSSL", 0L);
      p->writeEntry("UseXFaces", 0L);
      p->writeEntry("GuessSender", 0L);
      p->writeEntry("MailHost", "");
      p->writeEntry("NewsHost", "");
      // AdbSetCollector() hands back the function it replaces. The new one captures this fixture,
      // so it must not stay installed once the fixture is gone.
      m_oldCollector = AdbSetCollector([this](const AdbCollectRequest& r)
      {
         m_collected.push_back(r);
      });
   }

   // The order matters: the collector that points into this fixture goes first, then the base
   // class destroys the composers still open, and only then are the sending threads waited for,
   // since a thread can outlast its window.
   void TearDown() override
   {
      AdbSetCollector(m_oldCollector);
      ComposerSuite::TearDown();
      // no thread of a test outlives it
      EXPECT_TRUE(wxComposeView::WaitForSendThreads(10000));
   }

   static Profile *Global() { return zApp->GetProfile(); }

   // Points the global mail host at the fixture's own port, in the host:port form. Call it before
   // sending; the setting stays until the next SetUp().
   static void UseSmtp(const SmtpServer& smtp)
   {
      Global()->writeEntry("MailHost", wxString::Format("localhost:%d", smtp.Port()));
   }

   // Without a status bar the text is empty, so a test fails on its comparison instead of
   // crashing.
   static wxString Status(wxComposeView *cv)
   {
      return cv->GetStatusBar() ? cv->GetStatusBar()->GetStatusText(0) : wxString();
   }

   // a mail to a@example.test with a copy to b@example.test
   static wxComposeView *Mail(const wxString& subject = "Hello")
   {
      wxComposeView *cv = NewComposer();
      if ( !cv )
         return nullptr;
      cv->AddRecipients("a@example.test", Recipient_To, false);
      cv->AddRecipients("b@example.test", Recipient_Cc, false);
      cv->SetSubject(subject);
      cv->InsertText("Hello there\n");
      return cv;
   }

   // With this option the server takes in the message but holds back its answer until
   // ReleaseData(), which keeps a send underway for as long as a test needs.
   static SmtpOptions HoldingData()
   {
      SmtpOptions o;
      o.holdData = true;
      return o;
   }

   // a mail sent to a server that has it but does not answer yet
   void StartHeldSend(const SmtpServer& smtp, wxComposeView **cv)
   {
      // A failed ASSERT returns from this function alone. That is why it is void with an out
      // parameter, and why callers wrap it in ASSERT_NO_FATAL_FAILURE.
      ASSERT_TRUE(smtp.Ok()) << smtp.Error();
      UseSmtp(smtp);
      *cv = Mail();
      ASSERT_TRUE(*cv);
      (*cv)->Send(wxComposeView::SendMode_Now);
      // Once the message shows up at the server the send is certainly midway: the text is across,
      // the answer is not.
      ASSERT_TRUE(Session().WaitUntil([&] { return smtp.Received().size() == 1; }, 20000));
   }

   // True once the composer has stopped sending, whether that went well or not. Callers must check
   // the status text or the server to learn the outcome.
   bool SentAll(wxComposeView *cv)
   {
      return Session().WaitUntil([cv] { return !cv->IsSending(); }, 20000);
   }

   // Looks through the recorded UI calls for an exact match of both kind and text. Notices of kind
   // "message" count as well as questions.
   bool Asked(const char *kind, const wxString& text) const
   {
      for ( const UICall& c : Session().UI().Calls() )
         if ( c.kind == kind && c.text == text )
            return true;
      return false;
   }

   // Requests in the order the composer made them. It starts empty in each test, because gtest
   // builds a new fixture object every time.
   std::vector<AdbCollectRequest> m_collected;
   // The collector found by SetUp(), put back by TearDown().
   AdbCollectFunction m_oldCollector;
};

// ----------------------------------------------------------------------------
// over SMTP
// ----------------------------------------------------------------------------

TEST_F(ComposerSend, SendAndKeepTransmitsOnAThreadAndReportsBothRecipients)
{
   SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp);

   wxComposeView *cv = Mail();
   ASSERT_TRUE(cv);
   // the test's locale may be ASCII: UTF-8 is chosen, as from the Language menu
   cv->SetEncoding(wxFONTENCODING_UTF8);
   cv->InsertText(wxString::FromUTF8("Grüße\n.a line with a dot\n"));
   // the short lines stay as they are
   Session().UI().AnswerNo();
   ASSERT_TRUE(cv->OnMenuCommand(246));
   // at() throws when nothing was asked, so a missing question is reported as a failure and not
   // read past the end.
   EXPECT_EQ(Session().UI().Calls().at(0).text, "Would you like to format all paragraphs first?");
   // the window waits for the thread
   EXPECT_TRUE(cv->IsSending());
   EXPECT_FALSE(cv->IsEnabled());
   EXPECT_EQ(Status(cv), "Sending message...");

   ASSERT_TRUE(SentAll(cv)) << Session().AllLogged();
   EXPECT_TRUE(cv->IsEnabled());
   EXPECT_EQ(Status(cv), "Message has been sent to a@example.test "
                         "(with courtesy copy sent to b@example.test)");
   EXPECT_TRUE(Asked("message", "Message sent."));
   // "and keep": the window stays, no longer modified
   EXPECT_EQ(wxComposeView::GetAll().size(), 1u);
   EXPECT_FALSE(cv->IsModified());

   const auto got = smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   // The envelope names the copy's address beside the main one, in the order To, then Cc.
   EXPECT_EQ(got[0].rcpts, (std::vector<std::string>{ "a@example.test", "b@example.test" }));
   const std::string& raw = got[0].raw;
   EXPECT_NE(raw.find("Subject: Hello\r\n"), std::string::npos) << raw;
   EXPECT_NE(raw.find("To: a@example.test\r\n"), std::string::npos) << raw;
   EXPECT_NE(raw.find("cc: b@example.test\r\n"), std::string::npos) << raw;
   // SMTP doubles a dot that starts a line and the receiver takes one off again. Matching from
   // line break to line break shows that exactly one dot is left.
   EXPECT_NE(raw.find("\r\n.a line with a dot\r\n"), std::string::npos) << raw;
   EXPECT_NE(raw.find("CHARSET=UTF-8"), std::string::npos) << raw;
   // the server takes 8-bit text as it is
   EXPECT_NE(raw.find("Content-Transfer-Encoding: 8BIT\r\n"), std::string::npos) << raw;
   // The literal is split before the "e" because a hex escape takes in every hex digit that
   // follows: "\x9fe" would be read as one escape.
   EXPECT_NE(raw.find("\r\nGr\xc3\xbc\xc3\x9f" "e\r\n"), std::string::npos) << raw;

   // the sent addresses are collected as previous recipients
   ASSERT_EQ(m_collected.size(), 2u);
   EXPECT_EQ(m_collected[0].email, "a@example.test");
   EXPECT_EQ(m_collected[1].email, "b@example.test");
   EXPECT_EQ(m_collected[0].mode, 2);
   EXPECT_EQ(m_collected[0].groupName, "Previous Recipients");
   EXPECT_EQ(m_collected[0].bookName, "autocollect.adb");
}

TEST_F(ComposerSend, RefusedRecipientLogsTheServersAnswerAndKeepsTheText)
{
   SmtpOptions o;
   // The To address is still accepted. One refused recipient is enough to stop the whole message,
   // so the server ends up with nothing received.
   o.rejectRecipients = { "b@example.test" };
   SmtpServer smtp(o);
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp);

   wxComposeView *cv = Mail();
   ASSERT_TRUE(cv);
   ASSERT_TRUE(cv->OnMenuCommand(242));
   ASSERT_TRUE(SentAll(cv));

   EXPECT_EQ(Status(cv), "Message was not sent.");
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Error, "550")) << Session().AllLogged();
   EXPECT_TRUE(smtp.Received().empty());
   EXPECT_FALSE(Asked("message", "Message sent."));
   // the window, although told to close, stays with its text
   ASSERT_EQ(wxComposeView::GetAll().size(), 1u);
   EXPECT_TRUE(cv->IsEnabled());
   EXPECT_TRUE(EditorText(cv)->GetValue().Contains("Hello there"));
   // Addresses are collected after a successful send, so a refused one leaves none, not even the
   // address that the server accepted.
   EXPECT_TRUE(m_collected.empty());
}

TEST_F(ComposerSend, AFailedSendShowsItsReasonInOneBox)
{
   struct Case
   {
      const char *name;
      bool withTo;
      // A part of the text that the error box must contain.
      const char *reason;
   };
   // The two cases fail at different stages: the first in the checks before sending, the second
   // when the connection is tried.
   const Case cases[] =
   {
      { "no To", false, "Please specify at least one \"To:\" or \"Newsgroup:\" recipient!" },
      { "server down", true, "Connection refused" },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.name);
      // Nothing is expected to listen on a free port, so connecting is refused. The host is set
      // for the "no To" case as well, to leave the missing recipient as the reason for the
      // failure.
      Global()->writeEntry("MailHost", wxString::Format("localhost:%d", FreePort()));
      wxComposeView *cv = NewComposer();
      ASSERT_TRUE(cv);
      if ( c.withTo )
         cv->AddRecipients("a@example.test", Recipient_To, false);
      cv->SetSubject("Hello");
      cv->InsertText("Hello there\n");
      // Drops the boxes of the previous case, as the count below must cover this send alone.
      Session().Dialogs().ClearLogBoxes();

      // Send, from the keyboard
      ASSERT_TRUE(PressKey(Session(), EditorText(cv), 'X', wxMOD_CONTROL | wxMOD_SHIFT));
      ASSERT_TRUE(SentAll(cv));
      // The box may come up after the send has ended, so it needs a wait of its own.
      ASSERT_TRUE(Session().WaitUntil([] {
         return !Session().Dialogs().LogBoxes().empty();
      })) << Session().AllLogged();
      // Gives a second box time to appear. Without this pause the count of one could be taken too
      // early and miss a duplicate.
      Session().RunFor(200);

      const auto& boxes = Session().Dialogs().LogBoxes();
      wxString all;
      for ( const auto& b : boxes )
         all << "[" << b.text << "]\n";
      ASSERT_EQ(boxes.size(), 1u) << all;
      EXPECT_TRUE(boxes[0].text.Contains(c.reason)) << boxes[0].text;
      // The style is a set of flags, so the icon is masked out before comparing.
      EXPECT_EQ(boxes[0].style & wxICON_ERROR, wxICON_ERROR);
      EXPECT_EQ(boxes[0].title, "Error");
      // This status belongs to a send that was started and failed; the case without a recipient is
      // stopped earlier, and its status is left unchecked.
      if ( c.withTo )
      {
         EXPECT_EQ(Status(cv), "Message was not sent.");
      }
      EXPECT_EQ(wxComposeView::GetAll().size(), 1u);
      Session().Screenshot(std::string("composer-send-failed-") + (c.withTo ? "down" : "noto"),
                           cv);
      // The next case again expects exactly one open composer, so this one has to be gone by then.
      cv->Destroy();
      Session().Settle();
   }
}

TEST_F(ComposerSend, SecondSendWhileTheFirstIsUnderwayIsRefused)
{
   SmtpServer smtp(HoldingData());
   wxComposeView *cv = nullptr;
   ASSERT_NO_FATAL_FAILURE(StartHeldSend(smtp, &cv));
   ASSERT_TRUE(cv->IsSending());

   {
      // The catcher lives just for this block, so that it covers the second Send() and not the
      // rest of the first.
      AssertCatcher asserts;
      cv->Send(wxComposeView::SendMode_Now);
      EXPECT_TRUE(asserts.Caught("wxComposeView::Send() reentered"));
   }

   smtp.ReleaseData();
   ASSERT_TRUE(SentAll(cv));
   EXPECT_EQ(Status(cv), "Message has been sent to a@example.test "
                         "(with courtesy copy sent to b@example.test)");
   // One message at the server shows that the second call added nothing.
   EXPECT_EQ(smtp.Received().size(), 1u);
}

TEST_F(ComposerSend, ComposerDestroyedWhileSendingLeavesTheMessageToTheThread)
{
   SmtpServer smtp(HoldingData());
   wxComposeView *cv = nullptr;
   ASSERT_NO_FATAL_FAILURE(StartHeldSend(smtp, &cv));

   // Destroying a frame takes effect later, from the event loop, which is why Settle() follows.
   // The window must be gone before the data is released, or the result could still find it. The
   // pointer cv must not be used after this.
   cv->Destroy();
   Session().Settle();
   ASSERT_TRUE(wxComposeView::GetAll().empty());

   smtp.ReleaseData();
   // the result finds no composer: the message goes, nothing else happens
   EXPECT_TRUE(wxComposeView::WaitForSendThreads(20000));
   // Lets any late notice of the result be handled first; otherwise the checks that nothing
   // happened would prove little.
   Session().Settle();
   EXPECT_FALSE(Asked("message", "Message sent."));
   EXPECT_TRUE(m_collected.empty());
}

TEST_F(ComposerSend, ReplyMarksItsOriginalAnsweredAndForwardDoesNot)
{
   SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp);

   // Each case has a folder of its own, holding one identical message, so a flag set by the reply
   // cannot be counted for the forward.
   const struct { const char *folder; bool reply; bool answered; } cases[] =
   {
      { "Local", true, true },
      { "Other", false, false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.folder);
      FolderMessage original(c.folder);
      ASSERT_TRUE(original.Get());
      // Used without a release of its own: original keeps the folder open until the end of the
      // case.
      MailFolder *folder = original.Get()->GetFolder();
      ASSERT_TRUE(folder);
      const MailFolder::Params params(MailFolder::REPLY);
      Composer *composer = c.reply
         ? Composer::CreateReplyMessage(params, nullptr, original.Get())
         : Composer::CreateFwdMessage(params, nullptr, original.Get());
      wxComposeView *cv = dynamic_cast<wxComposeView *>(composer);
      ASSERT_TRUE(cv);
      cv->AddRecipients("a@example.test", Recipient_To, false);
      cv->SetSubject("Re: Lunch");
      cv->InsertText("Yes.\n");
      cv->Send(wxComposeView::SendMode_Now);
      ASSERT_TRUE(SentAll(cv)) << Session().AllLogged();
      EXPECT_EQ(Status(cv), "Message has been sent to a@example.test.");

      // The caller owns the returned array. No match is expected to give an empty array, not a
      // null pointer.
      std::unique_ptr<UIdArray> answered(folder->SearchByFlag(MailFolder::MSG_STAT_ANSWERED));
      ASSERT_TRUE(answered);
      EXPECT_EQ(answered->size(), c.answered ? 1u : 0u);
      cv->Destroy();
      Session().Settle();
   }
   // Both messages arrived, so the count of zero answered after the forward does not come from a
   // send that failed.
   EXPECT_EQ(smtp.Received().size(), 2u);
}

TEST_F(ComposerSend, ReplyCarriesTheThreadsReferences)
{
   SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   UseSmtp(smtp);

   FolderMessage original("Thread");
   ASSERT_TRUE(original.Get());
   wxComposeView *cv = dynamic_cast<wxComposeView *>(
      MailFolder::ReplyMessage(original.Get(), MailFolder::Params(MailFolder::REPLY)));
   ASSERT_TRUE(cv);
   Session().Settle();
   EXPECT_TRUE(cv->IsReply());
   cv->InsertText("Fine.\n");
   // the reply text need not be formatted
   Session().UI().AnswerNo();
   ASSERT_TRUE(cv->OnMenuCommand(242));
   // This command closes the window after a successful send, so the wait watches the list of
   // composers; asking cv itself could touch a deleted window.
   ASSERT_TRUE(Session().WaitUntil([] { return wxComposeView::GetAll().empty(); }, 20000))
      << Session().AllLogged();

   const auto got = smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   const std::string& raw = got[0].raw;
   EXPECT_NE(raw.find("\r\nIn-Reply-To: <m1@example.test>\r\n"), std::string::npos) << raw;
   // The list must hold the original's own reference first and then the original's id. The
   // optional line break before the space allows for a folded header line.
   EXPECT_TRUE(std::regex_search(raw, std::regex("\r\nReferences: <m0@example.test>"
                                                 "(\r\n)? <m1@example.test>\r\n")))
      << raw;
   // No recipient was added by hand: the address comes from the sender of the original.
   EXPECT_EQ(got[0].rcpts, std::vector<std::string>{ "ann@example.com" });
}

// ----------------------------------------------------------------------------
// before sending
// ----------------------------------------------------------------------------

TEST_F(ComposerSend, ChecksBeforeSending)
{
   struct Case
   {
      const char *name;
      bool news;
      const char *mailHost, *newsHost;
      RecipientType type;
      const char *rcpt;
      bool ready;
      // Null when the message is expected to be ready and no error should be logged.
      const char *error;
   };
   const Case cases[] =
   {
      { "no mail server", false, "", "news.invalid", Recipient_To, "a@example.test", false,
        "Cannot send message - network is not configured." },
      // a news composer asks for the news server only
      { "news without mail server", true, "", "news.invalid", Recipient_Newsgroup,
        "local.test", true, nullptr },
      { "news without news server", true, "mail.invalid", "", Recipient_Newsgroup,
        "local.test", false, "Cannot send message - network is not configured." },
      { "copy only", false, "mail.invalid", "", Recipient_Cc, "a@example.test", false,
        "Please specify at least one \"To:\" or \"Newsgroup:\" recipient!" },
      { "blind copy only", false, "mail.invalid", "", Recipient_Bcc, "a@example.test", true,
        nullptr },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.name);
      Global()->writeEntry("MailHost", c.mailHost);
      Global()->writeEntry("NewsHost", c.newsHost);
      Composer *composer = c.news
         ? Composer::CreateNewArticle(MailFolder::Params(MailFolder::REPLY))
         : Composer::CreateNewMessage(MailFolder::Params(MailFolder::REPLY));
      wxComposeView *cv = dynamic_cast<wxComposeView *>(composer);
      ASSERT_TRUE(cv);
      cv->AddRecipients(c.rcpt, c.type, false);
      // Each case gets a subject, or the question about an empty one would break the expectation
      // below that a ready message asks nothing.
      cv->SetSubject("Hi");
      // Forgets the calls made so far, so that the check for none counts just those of
      // IsReadyToSend().
      Session().UI().ClearCalls();
      // "No" to the offer of the network settings
      EXPECT_EQ(cv->IsReadyToSend(), c.ready) << Session().AllLogged();
      if ( c.error )
      {
         EXPECT_TRUE(Session().LoggedAt(wxLOG_Error, c.error)) << Session().AllLogged();
      }
      if ( c.ready )
      {
         EXPECT_TRUE(Session().UI().Calls().empty());
      }
      cv->Destroy();
      Session().Settle();
   }
}

TEST_F(ComposerSend, EmptySubjectAsksAndYesGoesBackToTheSubject)
{
   Global()->writeEntry("MailHost", "mail.invalid");
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->AddRecipients("a@example.test", Recipient_To, false);

   // The answer serves one question. The second IsReadyToSend() below gets "No" and so lets the
   // message pass.
   Session().UI().AnswerYes();
   EXPECT_FALSE(cv->IsReadyToSend());
   ASSERT_FALSE(Session().UI().Calls().empty());
   EXPECT_EQ(Session().UI().Calls().back().text,
             "The subject of your message is empty, would you like to change it?");
   EXPECT_EQ(Session().UI().Calls().back().box, "SendemptySubject");
   // No sends without one
   EXPECT_TRUE(cv->IsReadyToSend());
}

// ----------------------------------------------------------------------------
// queued, posted, scheduled
// ----------------------------------------------------------------------------

TEST_F(ComposerSend, QueuedMailIsAnnouncedAsQueued)
{
   // Writes the outbox anew without messages, so that the count below starts from zero. It is the
   // file behind the folder "Outbox" that the suite configures.
   const std::string outbox = ms_mailDir + "/Outbox";
   ASSERT_TRUE(WriteMbox(outbox, { }));
   Global()->writeEntry("MailHost", "mail.invalid");
   Global()->writeEntry("UseOutBox", 1L);
   Global()->writeEntry("OutBoxName", "Outbox");

   wxComposeView *cv = Mail("Queued");
   ASSERT_TRUE(cv);
   cv->Send(wxComposeView::SendMode_Default);
   // Queueing is finished when Send() returns, so the status and the file can be checked without
   // waiting.
   EXPECT_FALSE(cv->IsSending());
   Global()->writeEntry("UseOutBox", 0L);

   EXPECT_EQ(Status(cv), "Message queued in 'Outbox'.") << Session().AllLogged();
   EXPECT_TRUE(Asked("message", "Message queued in 'Outbox'."));
   EXPECT_FALSE(Asked("message", "Message sent."));

   const std::string box = ReadFile(outbox);
   size_t messages = 0;
   // Counts the mbox separators: "From " at the start of the file or of a line. The header "From:"
   // does not match because of its colon, and the words inside a line are skipped. A match at 0
   // counts, and the next search starts at 1, so no match is found twice.
   for ( size_t pos = 0; (pos = box.find("From ", pos)) != std::string::npos; pos++ )
      if ( pos == 0 || box[pos - 1] == '\n' )
         messages++;
   EXPECT_EQ(messages, 1u) << box;
   EXPECT_NE(box.find("Subject: Queued"), std::string::npos) << box;
}

TEST_F(ComposerSend, NewsComposerPostsToTheNewsServer)
{
   NntpServer& news = NntpServer::Shared();
   ASSERT_TRUE(news.Ok()) << news.Error();
   Global()->writeEntry("NewsHost", wxString::Format("localhost:%d", news.Port()));

   wxComposeView *cv = dynamic_cast<wxComposeView *>(
      Composer::CreateNewArticle(MailFolder::Params(MailFolder::REPLY)));
   ASSERT_TRUE(cv);
   cv->AddRecipients("local.test", Recipient_Newsgroup, false);
   // The server is shared and its group may hold other articles; the process id in the subject
   // singles out the one posted here.
   const wxString subject = wxString::Format("Posted from the composer %ld",
                                             static_cast<long>(getpid()));
   cv->SetSubject(subject);
   cv->InsertText("An article.\n");
   ASSERT_TRUE(cv->OnMenuCommand(246));
   ASSERT_TRUE(SentAll(cv)) << Session().AllLogged();
   EXPECT_EQ(Status(cv), "Message has been posted to local.test") << Session().AllLogged();

   std::string id;
   for ( const NntpArticle& a : news.Articles("local.test") )
   {
      if ( a.raw.find(Str("Subject: " + subject)) == std::string::npos )
         continue;
      const size_t pos = a.raw.find("Message-ID: ");
      ASSERT_NE(pos, std::string::npos) << a.raw;
      // 12 is the length of "Message-ID: ". With the header at 100 and the line break at 117, the
      // id starts at 112 and has 117 - 100 - 12 = 5 characters.
      id = a.raw.substr(pos + 12, a.raw.find("\r\n", pos) - pos - 12);
   }
   // Still empty if no article in the group carried the subject.
   ASSERT_FALSE(id.empty());
   EXPECT_NE(news.Article(id).find("An article."), std::string::npos);
}

// A calendar that keeps the text of what it is given.
class TestCalendar : public ZModule_Calendar
{
public:
   explicit TestCalendar(ZInterface *zif) : ZModule_Calendar(zif) { }

   // The same name is used to register the module and to put it on the list of ignored modules, so
   // the three must agree.
   wxString GetName() const override { return "TestCalendar"; }
   wxString GetInterface() const override { return "Calendar"; }
   wxString GetDescription() const override { return "Keeps what it schedules"; }
   wxString GetVersion() const override { return "1.00"; }
   void GetZVersion(int *major, int *minor, int *release) const override
   {
      *major = 0; *minor = 68; *release = 0;
   }

   // Keeps the written text and not the pointer, so the check later does not depend on how long
   // the message lives. A message that cannot be written is reported as not scheduled and leaves
   // no entry.
   bool ScheduleMessage(SendMessage *message) override
   {
      wxString text;
      if ( !message->WriteToString(text) )
         return false;
      ms_scheduled.push_back(text);
      return true;
   }

   // The factory given to ZModule_Register(). It passes on the interface pointer and ignores the
   // version numbers and the error pointer.
   static ZModule *Create(int, int, int, ZInterface *zif, int *)
   {
      return new TestCalendar(zif);
   }

   // Static because the instance is created through the factory and the test holds no pointer to
   // it.
   static inline std::vector<wxString> ms_scheduled;
};

TEST_F(ComposerSend, SendLaterHandsTheMessageToTheCalendarModule)
{
   // Registration is not undone at the end of the test, so it is made only if the name is not
   // known yet.
   if ( !ZModule_IsRegistered("TestCalendar") )
      ZModule_Register("TestCalendar", "Calendar", "Keeps what it schedules", "1.00",
                       &TestCalendar::Create);
   // the other tests of the program know no calendar
   const wxString ignoreKey = GetOptionName(ZOPT_ModulesIgnore);
   // The calendar is let in twice: while the composer is created, so that its menu gets the item,
   // and while the command runs.
   Global()->writeEntry(ignoreKey, "");
   Global()->writeEntry("MailHost", "mail.invalid");

   wxComposeView *cv = Mail("Later");
   // Ignored again before the first ASSERT, which would leave the test at once and let the
   // calendar stay visible to later tests.
   Global()->writeEntry(ignoreKey, "TestCalendar");
   ASSERT_TRUE(cv);
   // The item is still there although the module is ignored again by now: the menu was settled
   // when the composer was created.
   ASSERT_TRUE(cv->GetMenuBar()->FindItem(245));

   Global()->writeEntry(ignoreKey, "");
   ASSERT_TRUE(cv->OnMenuCommand(245));
   Global()->writeEntry(ignoreKey, "TestCalendar");

   // One entry means that the module was asked once and that the message could be written out.
   ASSERT_EQ(TestCalendar::ms_scheduled.size(), 1u) << Session().AllLogged();
   EXPECT_TRUE(TestCalendar::ms_scheduled[0].Contains("Subject: Later"));
   // "Send Later" closes the window
   EXPECT_TRUE(Session().WaitUntil([] { return wxComposeView::GetAll().empty(); }));
}

} // anonymous namespace
