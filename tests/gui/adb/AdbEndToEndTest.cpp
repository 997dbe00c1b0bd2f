// The address books in the running program: a nickname typed into a new
// message becomes the full address on Tab, the message reaches the SMTP
// fixture, a message previewed from dovecot has its sender collected, and both
// are in the collection book once the program ends.
#include "../msgview/MsgViewTestUtil.h"
#include "Fixtures.h"

#include "AdbManager.h"
#include "ZAppBase.h"
#include "gui/compose/ComposeRcpt.h"
#include "gui/compose/ComposeView.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <clocale>
#include <regex>

using namespace zmtest;

TEST(AdbEndToEnd, TabCompletesANicknameAndTheRecipientIsCollected)
{
   setlocale(LC_TIME, "C");
   SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   Dovecot& dovecot = Dovecot::Shared();
   ASSERT_TRUE(dovecot.Ok()) << dovecot.Error();
   ASSERT_TRUE(dovecot.AddUser("adbuser", "adbpass"));
   ASSERT_TRUE(dovecot.SeedMbox("adbuser", "Lists", {
      "From: Sam Sender <sam@example.test>\nTo: adbuser@example.test\nSubject: List mail\n"
      "Date: 01 Dec 2026 10:00:00 +0000\n\nText.\n" }));

   AppSession session;
   ConfigFixture& config = session.Config();
   config.SetGlobal("MailHost", "localhost:" + std::to_string(smtp.Port()));
   config.SetGlobal("MailHostSSL", 0L);
   config.SetGlobal("HostName", "example.invalid");
   config.SetGlobal("ConfirmSend", 0L);
   config.SetGlobal("PreviewSend", 0L);
   config.SetGlobal("UseOutBox", 0L);
   config.SetGlobal("GuessSender", 0L);
   config.SetGlobal("NewMailPlaySound", 0L);
   config.Set("/Settings/AdbEditor/AddressBooks", "0", "friends.adb");
   config.ImapFolder("Lists", dovecot.Host() + ":" + std::to_string(dovecot.ImapPort()),
                     "Lists", "adbuser", "adbpass");
   config.Set("/Profiles/Lists", "MsgViewer", "TextViewer");
   ASSERT_TRUE(session.Start()) << session.AllLogged();

   const std::string userDir(AdbGetUserDirectory().fn_str());
   ASSERT_TRUE(WriteFile(userDir + "/friends.adb",
                         "[ADB_Header]\nName=Friends\n[ADB_Entries]\n"
                         "bob=Bob Smith::::::::bob@example.test\n"
                         "carol=Carol Jones::::::::carol@example.test\n"));

   // Ctrl-N in the main frame opens a composer
   ASSERT_TRUE(PressKey(session, session.MainFrame(), 'N', wxMOD_CONTROL));
   ASSERT_TRUE(session.WaitUntil([] { return wxComposeView::GetAll().size() == 1; }))
      << session.AllLogged();
   wxComposeView *cv = wxComposeView::GetAll()[0];
   wxTextCtrl *to = cv->GetMainRow()->GetText();
   ASSERT_TRUE(TypeText(session, to, "bo"));
   ASSERT_TRUE(PressKey(session, to, WXK_TAB));
   ASSERT_TRUE(session.WaitUntil([to] { return to->GetValue() != "bo"; }));
   EXPECT_EQ(to->GetValue(), "Bob Smith <bob@example.test>");
   session.Screenshot("adb-e2e-completed", cv);

   cv->SetSubject("Hello Bob");
   cv->InsertText("Hello there\n");
   session.UI().AnswerNo();   // no paragraphs to format
   ASSERT_TRUE(cv->OnMenuCommand(246));
   ASSERT_TRUE(session.WaitUntil([cv] { return !cv->IsSending(); }, 20000))
      << session.AllLogged();
   const auto got = smtp.Received();
   ASSERT_EQ(got.size(), 1u) << session.AllLogged();
   EXPECT_EQ(got[0].rcpts, std::vector<std::string>{ "bob@example.test" });

   // a message of the server folder previewed
   {
      ViewHarness h(session, "Lists");
      ASSERT_TRUE(h.Ok()) << session.AllLogged();
      const UIdArray uids = h.Uids();
      ASSERT_EQ(uids.size(), 1u);
      ASSERT_TRUE(h.Show(uids[0], 10000));
   }

   // the kept composer would ask; the books are written as the program ends
   EXPECT_EQ(session.ForceClose(), 0);
   const std::string text = ReadFile(userDir + "/autocollect.adb");
   EXPECT_NE(text.find("[ADB_Entries/Previous\\ Recipients]\n"), std::string::npos) << text;
   const std::regex entry(R"(Bob\\ Smith=Bob Smith:{7}This entry was automatically added on )"
                          R"([0-9]{2}/[A-Z][a-z]{2}/[0-9]{4} [0-9]{2}(\\\\:[0-9]{2}){2}\.:)"
                          R"(bob@example\.test\n)");
   EXPECT_TRUE(std::regex_search(text, entry)) << text;
   EXPECT_NE(text.find("[ADB_Entries/Lists]\nSam\\ Sender=Sam Sender:"), std::string::npos)
      << text;
}
