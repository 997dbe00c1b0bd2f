// A settings dialog over a suspended profile, driven by clicks and typing:
// which options-change events Apply, OK and Cancel send, what reaches the
// configuration file, the settings test and restart notices, and the geometry.
#include "DialogDriver.h"
#include "FixtureUtil.h"
#include "Fixtures.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/frame/wxZFrame.h"

#include <wx/config.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

using namespace zmtest;

namespace
{

// The dialog is created as "Test options" and shown with the program's prefix. Scripts and
// Receiver look for this full title.
const char *const TITLE = "Zelmarin: Test options";

// one page with a plain field, a field asking for the test and one needing a restart
class TestPage : public wxPanel
{
public:
   // The fields are stacked in one column. Only the plain one is backed by the profile; the other
   // two start empty and exist for the flags that their changes set.
   TestPage(wxWindow *parent, wxOptionsEditDialog *dlg, Profile *profile)
      : wxPanel(parent), m_dlg(dlg), m_profile(profile)
   {
      auto *sizer = new wxBoxSizer(wxVERTICAL);
      plain = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "plainField");
      test = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "testField");
      restart = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "restartField");
      for ( wxTextCtrl *t : { plain, test, restart } )
         sizer->Add(t, 0, wxEXPAND | wxALL, 5);
      SetSizer(sizer);
   }

   bool TransferDataToWindow() override
   {
      // ChangeValue() sends no wxEVT_TEXT and the handlers are bound only after it, so filling the
      // page does not mark the dialog as changed.
      m_filling = true;
      plain->ChangeValue(m_profile->readEntry("TestPlain", wxString()));
      m_filling = false;
      plain->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { if ( !m_filling ) m_dlg->SetDirty(); });
      // Asks for the settings test without calling SetDirty() here, unlike the restart field,
      // which does both of its calls.
      test->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_dlg->SetDoTest(); });
      restart->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
         m_dlg->SetDirty();
         m_dlg->SetGiveRestartWarning();
      });
      return true;
   }

   bool TransferDataFromWindow() override
   {
      // Writes to the profile whether or not the field was changed. Whether the value lasts is
      // settled by OK or Cancel, as the tests below check.
      m_profile->writeEntry("TestPlain", plain->GetValue());
      return true;
   }

   wxTextCtrl *plain, *test, *restart;

private:
   wxOptionsEditDialog *m_dlg;
   Profile *m_profile;
   bool m_filling = false;
};

class TestOptionsDialog : public wxOptionsEditDialog
{
public:
   // "TestOptions" is the name under which the geometry is kept, in /Frames/TestOptions.
   TestOptionsDialog(wxWindow *parent, Profile *profile)
      : wxOptionsEditDialog(parent, "Test options", "TestOptions"), m_profile(profile)
   {
      // Called here and not left to the base constructor, as the CreateNotebook() override can be
      // reached only once that has finished. By now m_profile is set, which the page needs.
      CreateAllControls();
   }

   Profile *GetProfile() const override
   {
      // The caller gets a reference of its own to release; the fixture keeps the one from
      // CreateProfile().
      m_profile->IncRef();
      return m_profile;
   }

   void CreateNotebook(wxPanel *panel) override
   {
      m_notebook = new wxNotebook(panel, wxID_ANY);
      // The page is a child of the notebook and is destroyed with it, so the pointer kept in page
      // is for access only and is valid as long as the dialog.
      page = new TestPage(m_notebook, this, m_profile);
      m_notebook->AddPage(page, "Page");
   }

   TestPage *page = nullptr;

private:
   Profile *m_profile;
};

// the kinds of the options-change events delivered, and whether the dialog
// was still there for each
class Receiver : public ZEventReceiver
{
public:
   // Registered for this one event id, which is what makes the cast in OnZEvent() valid.
   Receiver() { m_handle = ZEventManager::Register(*this, ZEventId_OptionsChange); }
   ~Receiver() override { ZEventManager::Deregister(m_handle); }

   bool OnZEvent(ZEventData& event) override
   {
      kinds.push_back(static_cast<ZEventOptionsChangeData&>(event).GetChangeKind());
      // Looked up at the moment of delivery, so an event arriving after the dialog is destroyed
      // records false. The two vectors grow together, so the same index means the same event.
      dialogThere.push_back(FindTopLevelByTitle(TITLE) != nullptr);
      return true;
   }

   std::vector<int> kinds;
   std::vector<bool> dialogThere;

private:
   ZEventManager::Handle m_handle;
};

// Flushes first, since changes held in memory would otherwise be missing from the text. A file
// that cannot be opened gives an empty string.
std::string FileText(const std::string& path)
{
   Profile::FlushAll();
   std::ifstream in(path);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

// The session comes first among the members, so the receiver is deregistered and the guard stopped
// before it is destroyed.
class OptionsDialogTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(session.Start()) << session.AllLogged();
      profile = Profile::CreateProfile("TestOpts");
      ASSERT_TRUE(profile);
   }

   void TearDown() override
   {
      // gtest calls TearDown() even when SetUp() failed, and then the profile may still be null.
      if ( profile )
         profile->DecRef();
   }

   // shows the dialog, running the script on it; the code it ended with
   int Show(const DialogScript::Script& script)
   {
      // The script is armed before the dialog exists, because ShowModal() returns only when the
      // dialog has ended. The dialog lives on the stack here, so it is gone once Show() returns,
      // and with it the page that PageOf() gives.
      DialogScript run(session, TITLE, script);
      TestOptionsDialog dlg(session.MainFrame(), profile);
      const int rc = dlg.ShowModal();
      EXPECT_TRUE(run.Ran());
      return rc;
   }

   static TestPage *PageOf(wxDialog *dlg)
   {
      // Holds for the dialogs made by Show(), which are all TestOptionsDialog; the message boxes
      // that other scripts get are not.
      return static_cast<TestOptionsDialog *>(dlg)->page;
   }

   AppSession session;
   Profile *profile = nullptr;
   Receiver receiver;
   Watchdog guard{30000};
};

// Sends real keys, so the wxEVT_TEXT handlers run as they do for a user. The wait at the end lets
// them finish before the caller looks at the buttons.
void Type(AppSession& s, wxTextCtrl *text, const wxString& value)
{
   GiveFocus(s, text);
   wxUIActionSimulator sim;
   sim.Text(value.utf8_str());
   s.RunFor(200, true);
}

} // anonymous namespace

TEST_F(OptionsDialogTest, ApplyThenOkSendsOneEventAndCommits)
{
   EXPECT_EQ(Show([&](AppSession& s, wxDialog *dlg) {
      EXPECT_FALSE(dlg->FindWindow(wxID_APPLY)->IsEnabled());
      Type(s, PageOf(dlg)->plain, "applied");
      EXPECT_TRUE(dlg->FindWindow(wxID_APPLY)->IsEnabled());
      Shot(s, "options-dialog-changed", dlg);
      ClickButton(s, dlg, wxID_APPLY);
      // The event of Apply must have arrived before OK is pressed, so that the single kind 1 below
      // is known to come from Apply.
      s.WaitUntil([&] { return !receiver.kinds.empty(); }, 3000, true);
      EXPECT_FALSE(dlg->FindWindow(wxID_APPLY)->IsEnabled());
      ClickButton(s, dlg, wxID_OK);
   }), wxID_OK);
   // Delivers whatever is still queued. Without it, a second event sent by OK could be missed and
   // the check for just one would pass wrongly.
   session.Settle();
   EXPECT_EQ(receiver.kinds, std::vector<int>({ 1 }));

   // committed: in the file, and the geometry kept
   Profile::FlushAll();
   wxConfigBase *config = wxConfigBase::Get(false);
   EXPECT_EQ(config->Read("/Profiles/TestOpts/TestPlain", ""), "applied");
   // The geometry is written on OK, under the name given to the dialog's constructor.
   EXPECT_TRUE(config->HasEntry("/Frames/TestOptions/XPos"));
   EXPECT_TRUE(config->HasEntry("/Frames/TestOptions/Height"));
}

TEST_F(OptionsDialogTest, OkWithUnappliedChangesSendsKindThree)
{
   EXPECT_EQ(Show([&](AppSession& s, wxDialog *dlg) {
      Type(s, PageOf(dlg)->plain, "direct");
      ClickButton(s, dlg, wxID_OK);
   }), wxID_OK);
   session.Settle();
   // OK on its own sends one event of kind 3, not the 1 of Apply followed by another.
   EXPECT_EQ(receiver.kinds, std::vector<int>({ 3 }));
   EXPECT_EQ(profile->readEntry("TestPlain", wxString()), "direct");
}

TEST_F(OptionsDialogTest, CancelAfterApplyUndoesAndAnnouncesWhileTheDialogIsThere)
{
   // Taken before the dialog is made, to compare the whole file afterwards: any entry left behind
   // would show, not only TestPlain.
   const std::string before = FileText(session.Config().Path());
   EXPECT_EQ(Show([&](AppSession& s, wxDialog *dlg) {
      Type(s, PageOf(dlg)->plain, "temporary");
      ClickButton(s, dlg, wxID_APPLY);
      // Waits until kind 1 has been delivered, so that the value is read and Cancel is pressed
      // with the change already announced.
      s.WaitUntil([&] { return !receiver.kinds.empty(); }, 3000, true);
      // the applied value is seen by everybody meanwhile
      EXPECT_EQ(profile->readEntry("TestPlain", wxString()), "temporary");
      ClickButton(s, dlg, wxID_CANCEL);
   }), wxID_CANCEL);
   session.Settle();
   EXPECT_EQ(receiver.kinds, std::vector<int>({ 1, 2 }));
   // Fatal, because the next line reads element 1.
   ASSERT_EQ(receiver.dialogThere.size(), 2u);
   EXPECT_TRUE(receiver.dialogThere[1]);
   // The default "none" comes back only if the entry is gone; an entry left empty would give an
   // empty string.
   EXPECT_EQ(profile->readEntry("TestPlain", wxString("none")), "none");
   // nothing of it stored, not even the geometry
   EXPECT_EQ(FileText(session.Config().Path()), before);

   // Cancel alone announces nothing
   receiver.kinds.clear();
   EXPECT_EQ(Show([&](AppSession& s, wxDialog *dlg) {
      Type(s, PageOf(dlg)->plain, "dropped");
      ClickButton(s, dlg, wxID_CANCEL);
   }), wxID_CANCEL);
   session.Settle();
   EXPECT_TRUE(receiver.kinds.empty());
}

// The settings test sends the real test message through the SMTP server of
// the settings: refused, the dialog stays; accepted, the server has it.
TEST_F(OptionsDialogTest, SettingsTestSendsTheTestMessage)
{
   RealDialogs real;
   SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   const std::string port = std::to_string(smtp.Port());
   // The server was started only to get a port number. Stopped again, it leaves a port where
   // nothing listens, so the first sending is refused.
   smtp.Stop();
   Profile *global = zApp->GetProfile();
   global->writeEntry("MailHost", wxString("127.0.0.1:" + port));
   global->writeEntry("MailHostSSL", 0L);
   global->writeEntry("ReturnAddress", wxString("me@example.test"));
   global->writeEntry("ConfirmSend", 0L);

   bool stillOpen = false;
   wxString restartText, errorText;
   // These boxes open above the options dialog in modal loops of their own, so their scripts are
   // armed before Show() and run while the dialog's script is still waiting.
   DialogScript yes(session, "Zelmarin: Test setup?", [&](AppSession& s, wxDialog *q) {
      Shot(s, "options-test-setup", q);
      ClickButton(s, q, wxID_YES);
   });
   DialogScript error(session, "Zelmarin: Error", [&](AppSession& s, wxDialog *box) {
      errorText = FindChildOf<wxStaticText>(box)->GetLabel();
      ClickButton(s, box, wxID_OK);
   });
   EXPECT_EQ(Show([&](AppSession& s, wxDialog *dlg) {
      Type(s, PageOf(dlg)->test, "x");
      ClickButton(s, dlg, wxID_OK);
      s.WaitUntil([&] { return error.Ran(); }, 20000, true);
      // Time for the dialog to close, if the failed test let it, before stillOpen is read.
      s.RunFor(300, true);
      stillOpen = dlg->IsModal();
      // the test is not asked again for a restart-only change
      DialogScript info(s, "Zelmarin: Information", [&](AppSession& s2, wxDialog *box) {
         restartText = FindChildOf<wxStaticText>(box)->GetLabel();
         ClickButton(s2, box, wxID_OK);
      });
      // ChangeValue() sends no event, so clearing the field does not ask for the test again.
      // ResetDirty() then drops the flags, leaving the restart field as the only change.
      PageOf(dlg)->test->ChangeValue("");
      static_cast<wxOptionsEditDialog *>(dlg)->ResetDirty();
      Type(s, PageOf(dlg)->restart, "y");
      // The script for the setup question has already run, so a second question would stay
      // unanswered until the guard ended it.
      ClickButton(s, dlg, wxID_APPLY);
      s.WaitUntil([&] { return info.Ran(); }, 3000, true);
      ClickButton(s, dlg, wxID_CANCEL);
   }), wxID_CANCEL);

   EXPECT_TRUE(yes.Ran());
   EXPECT_TRUE(stillOpen);
   EXPECT_EQ(errorText, "Sending the test message failed, please recheck your "
                        "configuration settings");
   EXPECT_EQ(restartText, "Some of the changes to the program options will\n"
                          "only take effect when the progam will be run the\n"
                          "next time and not during this session.");

   // with the server there the message goes and the dialog closes
   SmtpServer live;
   ASSERT_TRUE(live.Ok()) << live.Error();
   // The new server has a port of its own, so the setting must follow it.
   global->writeEntry("MailHost", wxString("127.0.0.1:" + std::to_string(live.Port())));
   wxString sentText;
   // The first script has run and will not run again, so the second question needs another one.
   DialogScript yes2(session, "Zelmarin: Test setup?", [&](AppSession& s, wxDialog *q) {
      ClickButton(s, q, wxID_YES);
   });
   DialogScript sent(session, "Zelmarin: Testing your configuration",
                     [&](AppSession& s, wxDialog *box) {
      sentText = FindChildOf<wxStaticText>(box)->GetLabel();
      ClickButton(s, box, wxID_OK);
   });
   EXPECT_EQ(Show([&](AppSession& s, wxDialog *dlg) {
      Type(s, PageOf(dlg)->test, "x");
      ClickButton(s, dlg, wxID_OK);
      // The pointer can still be used after the dialog ends, because Show() destroys it only when
      // ShowModal() has returned, and that waits for this script.
      s.WaitUntil([&] { return !dlg->IsModal(); }, 20000, true);
   }), wxID_OK);
   EXPECT_TRUE(sent.Ran());
   EXPECT_EQ(sentText, "Sent email message to:\nme@example.test\n\n"
                       "Please check whether it arrives.");
   // Exactly one message also shows that the refused attempt was not sent later. It is fatal
   // because element 0 is read next.
   ASSERT_EQ(live.Received().size(), 1u);
   EXPECT_NE(live.Received()[0].raw.find("Subject: Zelmarin Test Message\r\n"),
             std::string::npos) << live.Received()[0].raw;
}

TEST_F(OptionsDialogTest, DefaultSizeIsCappedByTheDisplay)
{
   // Never shown modally, so no script is needed and the sizes can be asked for directly.
   TestOptionsDialog dlg(session.MainFrame(), profile);
   const int displayHeight = wxDisplay(0u).GetGeometry().height;
   // Far higher than any display, so both limits apply. With a display of 1000 and buttons of 30,
   // the height is capped at 900 and the minimum is min(900, 1200) = 900; with buttons of 20 it is
   // min(900, 800) = 800.
   dlg.SetDefaultSize(300, 100000, true);
   EXPECT_LE(dlg.GetClientSize().y, displayHeight * 9 / 10);
   EXPECT_EQ(dlg.GetMinSize().y, std::min(displayHeight * 9 / 10,
                                          40 * dlg.GetButtonSize().y));
   // a height above the display's but below 40 buttons is the minimum as asked
   dlg.SetDefaultSize(300, 20 * dlg.GetButtonSize().y, true);
   EXPECT_EQ(dlg.GetMinSize().y, 20 * dlg.GetButtonSize().y);
   // This session has stored no geometry for the dialog, so the default size is the one that
   // counts.
   EXPECT_FALSE(dlg.WasGeometryRestored());

   // buttons from the right: Apply, Cancel, OK
   dlg.Show();
   // The positions are final only after the window has been shown and laid out.
   session.RunFor(200);
   const int ok = dlg.FindWindow(wxID_OK)->GetScreenPosition().x;
   const int cancel = dlg.FindWindow(wxID_CANCEL)->GetScreenPosition().x;
   const int apply = dlg.FindWindow(wxID_APPLY)->GetScreenPosition().x;
   EXPECT_LT(ok, cancel);
   EXPECT_LT(cancel, apply);
   EXPECT_LT(dlg.FindWindow(999)->GetScreenPosition().x, ok);
   dlg.Hide();
}
