// The installation wizard under real clicks and keys: the route through its
// pages for each answer, the refusals of its pages, what finishing writes,
// sends (to the SMTP fixture) and leaves in the new mail, and what a cancel
// keeps. An importer of this program alone ("ZFakeInstall") applies or not as
// a test says.
#include "../options/OptionsTestUtil.h"

#include "FakeImporter.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Fixtures.h"
#include "MailFolder.h"
#include "Message.h"
#include "Upgrade.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZImporter.h"
#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/PersMessageBox.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/foldertree/InstallWizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/config.h>
#include <wx/wizard.h>

#include <algorithm>
#include <ctime>
#include <sys/stat.h>
#include <set>

// last: it brings in Xlib, whose macros clash with names above
#include "../commonwin/CommonWinTest.h"

using namespace zmtest;

namespace
{

// Shared by the importer and every test here. It outlives a test, so whoever runs the wizard sets
// "applies" first: the route test for each case, PagesKeepTheUserUntilTheirFieldsAreFilled and
// InstallWizardRun::SetUp() to false.
FakeBehaviour gs_fake;

// Has no behaviour of its own: it hands gs_fake to FakeImporterBase, so a test steers it by
// writing to gs_fake and not through an importer object.
class ZFakeInstall : public FakeImporterBase
{
public:
   explicit ZFakeInstall(ZInterface *zif) : FakeImporterBase(zif, gs_fake) { }
   ZIMPORTER_DECLARE();
};

ZIMPORTER_DEFINE(ZFakeInstall, "ZFakeInstall", "FakeInstall", "Import settings from FakeInstall");

const char *const WIZARD = "Zelmarin Installation";
// Joined by CR LF as the message carries it. The test looks for it right behind the blank line
// that ends the headers, so these words must open the body.
const char *const TEST_BODY =
   "If you have received this mail, your Zelmarin configuration works.\r\n"
   "You should also try to reply to this mail and check that your reply arrives.";

/// Clicks the button (wxID_FORWARD, wxID_BACKWARD) and waits for the page
/// expected (-1: the wizard ended).
bool Press(AppSession& s, wxDialog *dlg, int button, int expected)
{
   ClickButton(s, dlg, button);
   // Waits on a condition instead of a fixed pause; on a timeout the answer is false and the
   // caller's ASSERT names the page it was stuck at. After the end there is no page to ask for, so
   // -1 looks at IsModal() instead.
   return s.WaitUntil([&] {
      return expected == -1 ? !dlg->IsModal() : PageIdOf(dlg) == expected;
   }, 3000, true);
}

/// One picture of each page, the first time it is met.
void ShotPage(AppSession& s, wxDialog *dlg)
{
   // Static, so it lasts for the whole process and not for one test: the first test to reach a
   // page takes its picture and later ones skip it. A page in a special state therefore needs its
   // own Shot() under another name.
   static std::set<int> taken;
   const int id = PageIdOf(dlg);
   if ( taken.insert(id).second )
      Shot(s, "install-wizard-page-" + std::to_string(id), dlg);
}

wxString Setting(const wxString& key, const wxString& def = "<none>")
{
   // Flushed first, because the value is then read from wxConfig directly and not through a
   // Profile.
   Profile::FlushAll();
   return wxConfigBase::Get()->Read("/Profiles/" + key, def);
}

/// The settings every session of these tests starts from: a host name and a
/// login to build the address from, no question before sending.
void BaseConfig(ConfigFixture& c)
{
   // Registration belongs to the process while sessions come and go, so only the first session
   // registers the importer.
   if ( !ZModule_IsRegistered("ZFakeInstall") )
      ZFakeInstall::Register();
   c.Inbox();
   c.SetGlobal("HostName", "example.test");
   c.SetGlobal("UserName", "tester");
   c.SetGlobal("MailHostSSL", 0L);
   c.SetGlobal("ConfirmSend", 0L);
   c.SetGlobal("UseXFaces", 0L);
   // what the wizard does to the tips is what these tests look at
   c.Remove("/Profiles", "ShowTips");
}

/// The mailbox files in the session's home, where the program makes them.
AppOptions Options(AppSession& session)
{
   AppOptions options;
   // Below the same "home" directory into which the import test puts its .pinerc.
   options.userDir = session.File("home") + "/.zelmarin";
   return options;
}

/// Runs the wizard with the script inside, cancelling it at the end if the
/// script left it open; what RunInstallWizard() answered.
bool RunWizard(AppSession& session, const DialogScript::Script& script, bool *ran = nullptr)
{
   // The script has to be in place before RunInstallWizard(), which returns only when the wizard
   // has ended; everything done to the pages happens inside that call.
   DialogScript run(session, WIZARD, [script](AppSession& s, wxDialog *dlg) {
      script(s, dlg);
      // A failed ASSERT in a script returns from the script alone and leaves the wizard open.
      // Ending it here lets RunInstallWizard() return, and without the question that a click on
      // Cancel brings.
      if ( dlg->IsModal() )
         dlg->EndModal(wxID_CANCEL);
   });
   // The answers are global, so those of an earlier run are wiped first; what a test reads after
   // RunWizard() then belongs to this run.
   InstallWizard_Answers() = InstallWizardAnswers();
   const bool rc = RunInstallWizard();
   // Fails when no window with the wizard's title came up. The optional flag lets a caller with
   // several runs stop at the first such failure.
   EXPECT_TRUE(run.Ran());
   if ( ran )
      *ran = run.Ran();
   return rc;
}

/// Cancels the wizard as the user does, confirming it.
void CancelWizard(AppSession& s, wxDialog *dlg)
{
   // The answer is laid down before the click, since the question comes up while the click is
   // being handled.
   s.UI().AnswerYes();
   ClickButton(s, dlg, wxID_CANCEL);
   EXPECT_TRUE(s.WaitUntil([&] { return !dlg->IsModal(); }, 3000, true));
}

/// The messages of the folder, as the mail library reads them.
std::vector<wxString> Messages(const wxString& folderName, std::vector<time_t> *dates = nullptr)
{
   // Stays empty when the folder is unknown or can't be opened, just as for a folder without
   // messages. Tests that need to know whether the folder is there ask FolderExists().
   std::vector<wxString> texts;
   ZFolder_obj folder(ZFolder::Get(folderName));
   MailFolder *mf = folder ? MailFolder::OpenFolder(folder.Get()) : nullptr;
   if ( !mf )
      return texts;
   // The list may be null, which the loop condition covers. The list, each message and the folder
   // are all released below, the folder last.
   HeaderInfoList *headers = mf->GetHeaders();
   for ( MsgnoType n = 0; headers && n < headers->Count(); n++ )
   {
      const HeaderInfo *hi = headers->GetItemByIndex(n);
      Message *msg = hi ? mf->GetMessage(hi->GetUId()) : nullptr;
      // A message that can't be fetched adds neither a text nor a date, so with an empty vector
      // passed in, dates[i] always belongs to texts[i].
      if ( !msg )
         continue;
      wxString text;
      msg->WriteToString(text, true);
      texts.push_back(text);
      if ( dates )
         dates->push_back(msg->GetDate());
      msg->DecRef();
   }
   SafeDecRef(headers);
   mf->DecRef();
   return texts;
}

/// Whether every line of the text ends in CR LF.
bool AllCrlf(const wxString& text)
{
   // Looks at line feeds only: "a\r\nb" passes, "a\nb" fails at index 1, and a line feed at index
   // 0 fails because nothing stands before it. An empty text passes, and so does a last line with
   // no line end.
   for ( size_t n = 0; n < text.length(); n++ )
      if ( text[n] == '\n' && (n == 0 || text[n - 1] != '\r') )
         return false;
   return true;
}

// the first window of the kind at any depth below the parent
template <class T>
T *FirstBelow(wxWindow *parent)
{
   // Depth first: all that lies below one child is searched before its next sibling. A class
   // derived from T matches too, and null means that there is none.
   for ( wxWindow *child : parent->GetChildren() )
   {
      if ( T *w = dynamic_cast<T *>(child) )
         return w;
      if ( T *w = FirstBelow<T>(child) )
         return w;
   }
   return nullptr;
}

bool FolderExists(const wxString& name)
{
   // Asks for the folder's entry only and never opens the mailbox, so it also works for the server
   // entries, whose hosts don't exist here.
   ZFolder_obj folder(ZFolder::Get(name));
   return folder.Get() != nullptr;
}

// ----------------------------------------------------------------------------
// the pages, in one session
// ----------------------------------------------------------------------------

class InstallWizardPages : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      // One session serves all tests of this suite, so what one test changes in the settings is
      // still there for the next. Settings are written before Start() so that the program begins
      // with them.
      ms_session = new AppSession;
      BaseConfig(ms_session->Config());
      // Chosen for the Servers page: "imap" and "news" have no domain and are to get one,
      // "mail.x.org" has one already, and the empty POP server is to stay empty.
      ms_session->Config().SetGlobal("Imap4Host", "imap");
      ms_session->Config().SetGlobal("Pop3Host", "");
      ms_session->Config().SetGlobal("MailHost", "mail.x.org");
      ms_session->Config().SetGlobal("NewsHost", "news");
      ASSERT_TRUE(ms_session->Start(Options(*ms_session))) << ms_session->AllLogged();
   }
   static void TearDownTestSuite()
   {
      delete ms_session;
      ms_session = nullptr;
      // Puts the importer back to its defaults, as the last route case leaves it applying.
      gs_fake = FakeBehaviour();
   }

   static inline AppSession *ms_session = nullptr;
   // A fixture object is made for each test, so the limit counts anew for each one although the
   // session is shared.
   Watchdog guard{60000};
};

} // anonymous namespace

TEST_F(InstallWizardPages, RouteFollowsImportersDialUpAndTheExpertBox)
{
   struct Case
   {
      bool importer, dialUp, expert;
   };
   const Case cases[] =
   {
      { false, false, false }, { true, false, false }, { false, true, false },
      { true, true, false }, { false, false, true }, { true, true, true },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(testing::Message() << "importer " << c.importer << ", dial-up "
                                      << c.dialUp << ", expert " << c.expert);
      gs_fake.applies = c.importer;
      bool ran = false;
      // True even for a cancelled run: the result says that the wizard was shown, not that it was
      // finished. Whether it was finished is in InstallWizard_Answers().completed.
      EXPECT_TRUE(RunWizard(*ms_session, [&](AppSession& s, wxDialog *dlg) {
         ASSERT_EQ(PageIdOf(dlg), InstallPage_Welcome);
         EXPECT_FALSE(dlg->FindWindow(wxID_BACKWARD)->IsEnabled());
         EXPECT_EQ(ForwardLabel(dlg), "&Next >");
         ShotPage(s, dlg);

         if ( c.expert )
         {
            // Ticked, unticked and ticked again, to see the label of the forward button follow in
            // both directions. It ends ticked, so the next press of that button ends the wizard
            // from its first page.
            auto *expert = OnPage<wxCheckBox>(dlg, "expert");
            ASSERT_TRUE(ClickCheck(s, expert, true));
            EXPECT_EQ(ForwardLabel(dlg), "&Finish");
            ASSERT_TRUE(ClickCheck(s, expert, false));
            EXPECT_EQ(ForwardLabel(dlg), "&Next >");
            ASSERT_TRUE(ClickCheck(s, expert, true));
            EXPECT_EQ(ForwardLabel(dlg), "&Finish");
            Shot(s, "install-wizard-expert", dlg);
            EXPECT_TRUE(Press(s, dlg, wxID_FORWARD, -1));
            return;
         }

         // The route is built from the answers and then walked. With importer and dial-up it is
         // Welcome, Import, Identity, Servers, Operations, DialUp, Final; with neither, Import and
         // DialUp drop out and five pages remain.
         std::vector<int> route = { InstallPage_Welcome };
         if ( c.importer )
            route.push_back(InstallPage_Import);
         route.insert(route.end(), { InstallPage_Identity, InstallPage_Servers,
                                     InstallPage_Operations });
         if ( c.dialUp )
            route.push_back(InstallPage_DialUp);
         route.push_back(InstallPage_Final);

         for ( size_t i = 1; i < route.size(); i++ )
         {
            if ( route[i - 1] == InstallPage_Operations )
            {
               // The box is on the Operations page, so it is set while that page is up and before
               // the press that leaves it. It is set to false as well, so that the route never
               // hangs on what the box showed before.
               ASSERT_TRUE(ClickCheck(s, OnPage<wxCheckBox>(dlg, "useDialUp"), c.dialUp));
            }
            ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, route[i])) << "to " << route[i]
                                                     << ", at " << PageIdOf(dlg);
            ShotPage(s, dlg);
         }
         EXPECT_EQ(ForwardLabel(dlg), "&Finish");

         // Walks the same route back. The loop stops at i == 1, whose step leads to route[0], the
         // Welcome page, where Back must be disabled again.
         for ( size_t i = route.size() - 1; i > 0; i-- )
            ASSERT_TRUE(Press(s, dlg, wxID_BACKWARD, route[i - 1])) << "back to "
                                                     << route[i - 1] << ", at " << PageIdOf(dlg);
         EXPECT_FALSE(dlg->FindWindow(wxID_BACKWARD)->IsEnabled());
         CancelWizard(s, dlg);
      }, &ran));
      ASSERT_TRUE(ran);
      // only the expert's Finish ends the wizard without a cancel: still not finished
      EXPECT_FALSE(InstallWizard_Answers().completed);
      EXPECT_EQ(Setting("Modules"), "<none>");
   }
}

TEST_F(InstallWizardPages, HostNamesGetTheDomainOfTheAddress)
{
   struct Case
   {
      const char *host, *domain, *expected;
   };
   // A host gets the domain only if it has no dot and neither part is empty. "[::1]:2525" has no
   // dot either, yet must stay, as a name can't be appended to an address in brackets.
   const Case cases[] =
   {
      { "imap", "example.org", "imap.example.org" },
      { "mail.x.org", "example.org", "mail.x.org" },
      { "", "example.org", "" },
      { "imap", "", "imap" },
      { "127.0.0.1:2525", "example.org", "127.0.0.1:2525" },
      // the domain before the port, not after it
      { "mail:587", "example.org", "mail.example.org:587" },
      { "[::1]:2525", "example.org", "[::1]:2525" },
   };
   for ( const Case& c : cases )
   {
      // A fresh copy for each case, because QualifyHostName() changes the string it is given.
      wxString host = c.host;
      InstallWizardServersPage::QualifyHostName(host, c.domain);
      EXPECT_EQ(host, c.expected) << c.host << " in " << c.domain;
   }
}

TEST_F(InstallWizardPages, PagesKeepTheUserUntilTheirFieldsAreFilled)
{
   gs_fake.applies = false;
   // as the session began: an earlier cancel emptied the servers
   Profile *global = zApp->GetProfile();
   global->writeEntry("Imap4Host", wxString("imap"));
   global->writeEntry("NewsHost", wxString("news"));
   global->writeEntry("MailHost", wxString("mail.x.org"));
   // Emptied so that the Identity page has to build its proposal from the login and the host name.
   global->writeEntry("ReturnAddress", wxString());
   RunWizard(*ms_session, [&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Identity));
      auto *email = OnPage<wxTextCtrl>(dlg, "email");
      ASSERT_TRUE(email);
      // no address stored: the login at the host name
      EXPECT_EQ(email->GetValue(), "tester@example.test");

      ASSERT_TRUE(TypeInto(s, email, ""));
      for ( int button : { wxID_FORWARD, wxID_BACKWARD } )
      {
         ClickButton(s, dlg, button);
         // Nothing is expected to change, so there is no condition to wait for; the time lets a
         // wrong page change happen before the page is checked.
         s.RunFor(300, true);
         EXPECT_EQ(PageIdOf(dlg), InstallPage_Identity) << button;
      }
      EXPECT_TRUE(s.LoggedAt(wxLOG_Error, "Please specify a valid email address."));
      EXPECT_EQ(wxWindow::FindFocus(), email);

      // Another domain than that of HostName: "imap" turning into "imap.example.org" below proves
      // that the domain comes from the address typed here and not from the setting "example.test".
      ASSERT_TRUE(TypeInto(s, email, "me@example.org"));
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Servers));
      auto *imap = OnPage<wxTextCtrl>(dlg, "imapServer");
      auto *pop = OnPage<wxTextCtrl>(dlg, "popServer");
      auto *smtp = OnPage<wxTextCtrl>(dlg, "smtpServer");
      auto *nntp = OnPage<wxTextCtrl>(dlg, "nntpServer");
      auto *leave = OnPage<wxCheckBox>(dlg, "leaveMail");
      ASSERT_TRUE(imap && pop && smtp && nntp && leave);
      EXPECT_EQ(imap->GetValue(), "imap.example.org");
      EXPECT_EQ(pop->GetValue(), "");
      EXPECT_EQ(smtp->GetValue(), "mail.x.org");
      EXPECT_EQ(nntp->GetValue(), "news.example.org");

      // enabled exactly while the POP server has a name, key by key
      EXPECT_FALSE(leave->IsEnabled());
      ASSERT_TRUE(GiveFocus(s, pop));
      // Single keys, so that the box can be checked between them: "p" enables it, "px" keeps it
      // enabled, and the second backspace empties the field and disables it.
      KeyIn(s, pop, 'p');
      EXPECT_EQ(pop->GetValue(), "p");
      EXPECT_TRUE(leave->IsEnabled());
      KeyIn(s, pop, 'x');
      EXPECT_TRUE(leave->IsEnabled());
      KeyIn(s, pop, WXK_BACK);
      KeyIn(s, pop, WXK_BACK);
      EXPECT_EQ(pop->GetValue(), "");
      EXPECT_FALSE(leave->IsEnabled());
      // Text in another field must not enable the box; only the POP server counts. The stray
      // letter is replaced by the full name just below.
      KeyIn(s, nntp, 's');
      EXPECT_FALSE(leave->IsEnabled());
      ASSERT_TRUE(TypeInto(s, nntp, "news.example.org"));

      ASSERT_TRUE(TypeInto(s, smtp, ""));
      for ( int button : { wxID_FORWARD, wxID_BACKWARD } )
      {
         ClickButton(s, dlg, button);
         s.RunFor(300, true);
         EXPECT_EQ(PageIdOf(dlg), InstallPage_Servers) << button;
      }
      EXPECT_TRUE(s.LoggedAt(wxLOG_Error, "You need to specify the SMTP server to be able "
                                          "to send email, please do it!"));
      Shot(s, "install-wizard-servers-refused", dlg);

      // shown again, the names stay as they are
      ASSERT_TRUE(TypeInto(s, smtp, "mail.x.org"));
      ASSERT_TRUE(Press(s, dlg, wxID_BACKWARD, InstallPage_Identity));
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Servers));
      EXPECT_EQ(imap->GetValue(), "imap.example.org");
      EXPECT_EQ(smtp->GetValue(), "mail.x.org");
      EXPECT_EQ(nntp->GetValue(), "news.example.org");

      // a cancel answered No stays where it was; the wizard can't be run twice
      ms_session->UI().AnswerNo();
      ClickButton(s, dlg, wxID_CANCEL);
      s.RunFor(300, true);
      EXPECT_TRUE(dlg->IsModal());
      EXPECT_EQ(PageIdOf(dlg), InstallPage_Servers);
      ASSERT_FALSE(s.UI().Calls().empty());
      EXPECT_EQ(s.UI().Calls().back().text, "Do you really want to abort the wizard?");
      EXPECT_EQ(s.UI().Calls().back().title, "Please choose");
      // Called while the first wizard is still open: it must answer false at once, since a second
      // modal wizard would leave the script stuck here.
      EXPECT_FALSE(RunInstallWizard());
      CancelWizard(s, dlg);
   });
   EXPECT_TRUE(ms_session->Logged("Please use the 'Options' dialog to configure\n"
                                  "the program before using it!"));
}

// ----------------------------------------------------------------------------
// running it to the end, a session each
// ----------------------------------------------------------------------------

namespace
{

// Each test gets its own session and SMTP server. SetUp() only writes settings and does not start
// the program, so a test can add or override some before it calls Start() itself.
class InstallWizardRun : public ::testing::Test
{
protected:
   void SetUp() override
   {
      gs_fake.applies = false;
      ASSERT_TRUE(smtp.Ok()) << smtp.Error();
      BaseConfig(session.Config());
      session.Config().SetGlobal("MailHost", MailHost());
      for ( const char *key : { "Pop3Host", "Imap4Host", "NewsHost" } )
         session.Config().SetGlobal(key, "");
   }

   // The port is known only once the server runs, which is why SetUp() checks smtp.Ok() first. The
   // address contains dots, so the Servers page adds no domain to it.
   std::string MailHost() const { return "127.0.0.1:" + std::to_string(smtp.Port()); }

   /// The boxes shown through the services with that title.
   std::vector<UICall> Boxes(const wxString& title) const
   {
      // Filled with copies, so the result stays valid after ClearCalls(). The const_cast is there
      // only because UI() is not a const method.
      std::vector<UICall> found;
      for ( const UICall& c : const_cast<AppSession&>(session).UI().Calls() )
         if ( c.kind == "message" && c.title == title )
            found.push_back(c);
      return found;
   }

   // Declared before the session and therefore destroyed after it, so the server is still there
   // while the session shuts down.
   SmtpServer smtp;
   AppSession session;
   Watchdog guard{60000};
};

} // anonymous namespace

// Ticked, the wizard resized and unticked again, the expert box leaves the
// wizard to be finished: everything it was told is written and made.
TEST_F(InstallWizardRun, FinishedWizardWritesSendsAndWelcomes)
{
   ASSERT_TRUE(session.Start(Options(session))) << session.AllLogged();
   // Taken before the wizard runs, as the lower bound for the date of the welcome message.
   const time_t started = time(nullptr);

   RunWizard(session, [&](AppSession& s, wxDialog *dlg) {
      auto *expert = OnPage<wxCheckBox>(dlg, "expert");
      ASSERT_TRUE(ClickCheck(s, expert, true));
      const wxSize size = dlg->GetSize();
      dlg->SetSize(size.x + 120, size.y + 80);
      s.RunFor(300, true);
      ASSERT_TRUE(ClickCheck(s, expert, false));
      EXPECT_EQ(ForwardLabel(dlg), "&Next >");
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Identity));

      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "personalName"), "Test User"));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "organization"), "Example Org"));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "userName"), "me"));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "email"), "me@example.test"));
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Servers));

      EXPECT_EQ(OnPage<wxTextCtrl>(dlg, "smtpServer")->GetValue(), MailHost());
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "imapServer"), "imap.example.test"));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "popServer"), "pop.example.test"));
      // Must follow the typing of the POP server: the box is disabled while that field is empty.
      ASSERT_TRUE(ClickCheck(s, OnPage<wxCheckBox>(dlg, "leaveMail"), true));
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "nntpServer"), "news.example.test"));
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Operations));
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Final));
      EXPECT_TRUE(OnPage<wxCheckBox>(dlg, "sendTestMessage")->GetValue());
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, -1));
   });
   EXPECT_TRUE(InstallWizard_Answers().completed);

   struct Written
   {
      const char *key, *value;
   };
   const Written written[] =
   {
      { "Modules", "Filters" }, { "ReturnAddress", "me@example.test" },
      { "PersonalName", "Test User" }, { "Organization", "Example Org" },
      { "UserName", "me" }, { "Imap4Host", "imap.example.test" },
      { "Pop3Host", "pop.example.test" }, { "NewsHost", "news.example.test" },
      { "MoveNewMail", "0" }, { "MainFolder", "New Mail" }, { "KeepCopies", "1" },
      { "MailboxFileFormat", "<none>" }, { "ShowTips", "<none>" },
   };
   for ( const Written& w : written )
      EXPECT_EQ(Setting(w.key), w.value) << w.key;
   EXPECT_EQ(Setting("MailHost"), MailHost());

   // the test message, once, to the address given
   ASSERT_TRUE(session.WaitUntil([&] { return !smtp.Received().empty(); }, 10000));
   const std::vector<SmtpMessage> got = smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   EXPECT_EQ(got[0].rcpts, std::vector<std::string>({ "me@example.test" }));
   EXPECT_NE(got[0].raw.find("To: me@example.test\r\n"), std::string::npos) << got[0].raw;
   EXPECT_NE(got[0].raw.find("Subject: Zelmarin Test Message\r\n"), std::string::npos)
      << got[0].raw;
   EXPECT_NE(got[0].raw.find(std::string("\r\n\r\n") + TEST_BODY), std::string::npos)
      << got[0].raw;
   const std::vector<UICall> boxes = Boxes("Testing your configuration");
   ASSERT_EQ(boxes.size(), 1u);
   EXPECT_EQ(boxes[0].text, "Sent email message to:\nme@example.test\n\n"
                            "Please check whether it arrives.");
   EXPECT_EQ(boxes[0].box, "TestMailSent");

   // the folders and the servers asked for, no outbox
   for ( const char *name : { "New Mail", "SentMail", "Trash", "IMAP Server",
                              "POP3 Server", "NNTP Server" } )
      EXPECT_TRUE(FolderExists(name)) << name;
   // UseOutBox was never switched on, so finishing must not make this folder.
   EXPECT_FALSE(FolderExists("Outbox"));

   std::vector<time_t> dates;
   const std::vector<wxString> welcome = Messages("New Mail", &dates);
   ASSERT_EQ(welcome.size(), 1u);
   EXPECT_TRUE(welcome[0].Contains("\r\nSubject: Welcome to Zelmarin!\r\n")) << welcome[0];
   EXPECT_TRUE(AllCrlf(welcome[0])) << welcome[0];
   // Two seconds of slack on either side: with a start at 1000 a message dated 998 still passes
   // and one dated 997 does not.
   EXPECT_GE(dates[0], started - 2);
   EXPECT_LE(dates[0], time(nullptr) + 2);

   // The copy that KeepCopies, written as 1 above, asks for; the test message leaves exactly one.
   const std::vector<wxString> sent = Messages("SentMail");
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_TRUE(sent[0].Contains("Subject: Zelmarin Test Message")) << sent[0];
}

// Built while no SMTP server was known (the page is made at the first layout),
// the last page reminds of it and sends nothing; the welcome message comes.
TEST_F(InstallWizardRun, FinalPageWithoutSmtpServerSendsNothing)
{
   session.Config().SetGlobal("MailHost", "");
   ASSERT_TRUE(session.Start(Options(session))) << session.AllLogged();

   RunWizard(session, [&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Identity));
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Servers));
      // The server typed now comes too late for the last page, which already exists without its
      // check box. The name itself is still saved, as the MailHost check after the run shows.
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "smtpServer"), MailHost()));
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Operations));
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Final));
      EXPECT_EQ(OnPage<wxCheckBox>(dlg, "sendTestMessage"), nullptr);
      auto *note = OnPage<wxStaticText>(dlg, "smtpReminder");
      ASSERT_TRUE(note);
      EXPECT_EQ(note->GetLabel(), "\nPlease don't forget to configure SMTP server\n"
                                  "to be able to send the outgoing messages!");
      ShotPage(s, dlg);
      Shot(s, "install-wizard-final-no-smtp", dlg);
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, -1));
   });
   EXPECT_TRUE(InstallWizard_Answers().completed);
   EXPECT_FALSE(InstallWizard_Answers().sendTestMessage);
   EXPECT_EQ(Setting("MailHost"), MailHost());
   // Time for a message sent by mistake to arrive; without it the empty list would prove nothing.
   session.RunFor(500);
   EXPECT_TRUE(smtp.Received().empty());
   EXPECT_TRUE(Boxes("Testing your configuration").empty());
   EXPECT_EQ(Messages("New Mail").size(), 1u);
}

// A confirmed cancel on the Identity page, which was made and shown but never
// left: the hint, no servers but the SMTP one, and the identity of before.
TEST_F(InstallWizardRun, CancelKeepsIdentityAndSmtpAndMakesNothing)
{
   session.Config().SetGlobal("PersonalName", "Env Name");
   // Overrides the empty values of SetUp(), so that the empty strings found after the cancel can
   // only come from the wizard.
   for ( const char *key : { "Pop3Host", "Imap4Host", "NewsHost" } )
      session.Config().SetGlobal(key, "host.example.test");
   ASSERT_TRUE(session.Start(Options(session))) << session.AllLogged();

   RunWizard(session, [&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Identity));
      // Typed but never taken over, because the page is not left by Next or Back: UserName must
      // still read "tester" afterwards.
      ASSERT_TRUE(TypeInto(s, OnPage<wxTextCtrl>(dlg, "userName"), "typed"));
      CancelWizard(s, dlg);
   });
   EXPECT_FALSE(InstallWizard_Answers().completed);
   EXPECT_TRUE(session.Logged("Please use the 'Options' dialog to configure\n"
                              "the program before using it!"));

   // A cancel turns the tips off, whereas a finished wizard leaves the key unwritten.
   EXPECT_EQ(Setting("ShowTips"), "0");
   for ( const char *key : { "Pop3Host", "Imap4Host", "NewsHost" } )
      EXPECT_EQ(Setting(key), "") << key;
   EXPECT_EQ(Setting("MailHost"), MailHost());
   EXPECT_EQ(Setting("UserName"), "tester");
   EXPECT_EQ(Setting("PersonalName"), "Env Name");
   EXPECT_EQ(Setting("ReturnAddress"), "<none>");
   EXPECT_EQ(Setting("Modules"), "<none>");
   EXPECT_EQ(Setting("UseTrash"), "0");

   session.RunFor(500);
   EXPECT_TRUE(smtp.Received().empty());
   EXPECT_TRUE(Messages("New Mail").empty());
   for ( const char *name : { "IMAP Server", "POP3 Server", "NNTP Server" } )
      EXPECT_FALSE(FolderExists(name)) << name;
}

// What the test message reports: refused, queued and left in the outbox, and
// sent with its box remembered as not to be shown again.
TEST_F(InstallWizardRun, TestMessageReportsWhatBecameOfIt)
{
   session.Config().SetGlobal("ReturnAddress", "me@example.test");
   ASSERT_TRUE(session.Start(Options(session))) << session.AllLogged();
   Profile *global = zApp->GetProfile();
   smtp.Stop();

   // Called directly, without a wizard. MailHost still names the port of the stopped server, so
   // the sending has to fail, with the error box and no success box.
   EXPECT_FALSE(SendTestMessage(new ZProgressInfo(nullptr, "Sending the test message...")));
   std::vector<UICall> errors = Boxes("Error");
   ASSERT_EQ(errors.size(), 1u);
   EXPECT_EQ(errors[0].text, "Sending the test message failed, please recheck your "
                             "configuration settings");
   EXPECT_TRUE(Boxes("Testing your configuration").empty());

   // queued, and the outbox could not send it either
   global->writeEntry("UseOutBox", 1L);
   // Called once UseOutBox is on, so that the outbox is among the standard folders before a
   // message is queued into it.
   ASSERT_TRUE(VerifyStdFolders());
   // Drops the error box of the first step, so that the count below covers this step alone.
   session.UI().ClearCalls();
   // Still true with the server gone: a message kept in the outbox counts as accepted, and only
   // the text of the box tells that it wasn't sent.
   EXPECT_TRUE(SendTestMessage());
   std::vector<UICall> boxes = Boxes("Testing your configuration");
   ASSERT_EQ(boxes.size(), 1u);
   EXPECT_EQ(boxes[0].text, "The test message to me@example.test was queued in the "
                            "outbox but could not be sent yet.");
   const std::vector<wxString> queued = Messages("Outbox");
   ASSERT_EQ(queued.size(), 1u);
   EXPECT_TRUE(queued[0].Contains("Subject: Zelmarin Test Message")) << queued[0];

   // sent at once, the box switched off: nothing shown, the server has it
   global->writeEntry("UseOutBox", 0L);
   // The first server was stopped, so a new one takes over; its port differs, which is why
   // MailHost is written again.
   SmtpServer again;
   ASSERT_TRUE(again.Ok()) << again.Error();
   global->writeEntry("MailHost", wxString("127.0.0.1:" + std::to_string(again.Port())));
   RealDialogs real;
   wxPMessageBoxDisable("TestMailSent", wxOK);
   bool shown = false;
   // Expected never to run. Should the box appear after all, the script notes it and presses OK,
   // so the test fails on "shown" and doesn't wait for a click.
   DialogScript box(session, "Zelmarin: Testing your configuration",
                    [&](AppSession& s, wxDialog *dlg) {
      shown = true;
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(SendTestMessage());
   session.RunFor(500);
   EXPECT_FALSE(shown);
   ASSERT_EQ(again.Received().size(), 1u);
   EXPECT_EQ(again.Received()[0].rcpts, std::vector<std::string>({ "me@example.test" }));
   // Takes back the switch made above, so that the box is enabled again for later code.
   wxPMessageBoxEnable("TestMailSent");
}

// The settings of PINE imported from the Import page: the servers it names
// are taken as they stand, the guesses of before do not come back; an empty
// SMTP server is refused in a box shown at once, over the wizard.
TEST_F(InstallWizardRun, ImportedServersWinOverTheGuesses)
{
   // The guess the import has to beat. It has no dot, so as a guess it would become
   // "localhost.example.test" on the Servers page.
   session.Config().SetGlobal("MailHost", "localhost");
   const std::string home = session.File("home");
   mkdir(home.c_str(), 0700);
   ASSERT_TRUE(WriteFile(home + "/.pinerc", "personal-name=Pine User\n"
                                            "smtp-server=" + MailHost() + "\n"
                                            "nntp-server=newshost\n"));
   ASSERT_TRUE(session.Start(Options(session))) << session.AllLogged();

   const wxString refusal = "You need to specify the SMTP server to be able to send email, "
                            "please do it!";
   RunWizard(session, [&](AppSession& s, wxDialog *dlg) {
      // This page comes up because of the .pinerc alone, as SetUp() turned the fake importer off.
      // That is also why the list below holds a single entry, "Pine".
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Import));

      // A failed ASSERT in one of the nested scripts ends only that script; these flags carry the
      // outcome to the wizard's script, which stops if either is false.
      bool chosen = false, imported = false;
      wxArrayString importLog;
      // Both scripts are set up before the button is clicked, since the click brings up the choice
      // and then the dialog for Pine.
      DialogScript choice(s, "Zelmarin: Import Settings", [&](AppSession& s, wxDialog *d) {
         auto *list = FindChildOf<wxCheckListBox>(d);
         ASSERT_TRUE(list);
         ASSERT_EQ(list->GetCount(), 1u);
         EXPECT_EQ(list->GetString(0), "Pine");
         ASSERT_TRUE(KeyInto(s, list, ' '));
         s.WaitUntil([list] { return list->IsChecked(0); }, 3000, true);
         chosen = list->IsChecked(0);
         ClickButton(s, d, wxID_OK);
         s.WaitUntil([d] { return !d->IsModal(); }, 3000, true);
      });
      DialogScript pine(s, "Zelmarin: Import Dialog for Pine", [&](AppSession& s, wxDialog *d) {
         // the settings alone
         for ( const char *label : { "import &address books", "import &folders",
                                     "import filter &rules" } )
         {
            // A space toggles the box, so it is pressed only when the box is ticked; on an
            // unticked one it would switch the import on.
            auto *box = dynamic_cast<wxCheckBox *>(wxWindow::FindWindowByLabel(label, d));
            if ( box && box->IsEnabled() && box->GetValue() )
            {
               ASSERT_TRUE(KeyInto(s, box, ' '));
               s.WaitUntil([box] { return !box->GetValue(); }, 3000, true);
            }
         }
         // One button does two jobs: the first click runs the import, after which its label turns
         // to "Ok", and the second click closes the dialog.
         wxWindow *ok = d->FindWindow(wxID_OK);
         ASSERT_TRUE(ok);
         ClickButton(s, d, wxID_OK);
         imported = s.WaitUntil([ok] { return ok->GetLabel() == "Ok"; }, 10000, true);
         // Read while the dialog is still open, since its list goes away with it.
         if ( auto *log = FirstBelow<wxListBox>(d) )
            importLog = log->GetStrings();
         Shot(s, "install-wizard-pine-imported", d);
         ClickButton(s, d, wxID_OK);
         s.WaitUntil([d] { return !d->IsModal(); }, 3000, true);
      });
      wxWindow *button = wxWindow::FindWindowByName("importButton", dlg);
      ASSERT_TRUE(button);
      ASSERT_TRUE(Click(s, button));
      // Waits for the dialog to be gone too and not only for its script to have run, so that the
      // next click finds the wizard in front.
      ASSERT_TRUE(s.WaitUntil([&] { return pine.Ran() && !FindTopLevelByTitle(
                                    "Zelmarin: Import Dialog for Pine"); }, 20000, true));
      ASSERT_TRUE(chosen && imported);
      const wxString line = "Imported SMTP server setting from PINE: " + MailHost();
      EXPECT_TRUE(std::any_of(importLog.begin(), importLog.end(),
                              [&](const wxString& l) { return l.Contains(line); }))
         << wxJoin(importLog, '\n');

      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Identity));
      EXPECT_EQ(OnPage<wxTextCtrl>(dlg, "personalName")->GetValue(), "Pine User");
      // the address's domain would make "localhost" a guess at a host
      EXPECT_EQ(OnPage<wxTextCtrl>(dlg, "email")->GetValue(), "tester@example.test");
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Servers));
      auto *smtpField = OnPage<wxTextCtrl>(dlg, "smtpServer");
      EXPECT_EQ(smtpField->GetValue(), MailHost());
      // No dot, and still not "newshost.example.test": a server taken from an import is not
      // qualified as a guess would be.
      EXPECT_EQ(OnPage<wxTextCtrl>(dlg, "nntpServer")->GetValue(), "newshost");
      Shot(s, "install-wizard-servers-imported", dlg);

      // emptied: refused at once, in a box over the wizard
      ASSERT_TRUE(TypeInto(s, smtpField, ""));
      // From here on the recorded calls belong to the refusal, both for the check just below and
      // for the count at the end of the test.
      s.UI().ClearCalls();
      ClickButton(s, dlg, wxID_FORWARD);
      s.RunFor(300, true);
      EXPECT_EQ(PageIdOf(dlg), InstallPage_Servers);
      ASSERT_EQ(s.UI().Calls().size(), 1u);
      EXPECT_EQ(s.UI().Calls()[0].kind, "message");
      EXPECT_EQ(s.UI().Calls()[0].text, refusal);
      EXPECT_TRUE(s.LoggedAt(wxLOG_Error, refusal));
      EXPECT_EQ(wxWindow::FindFocus(), smtpField);

      ASSERT_TRUE(TypeInto(s, smtpField, MailHost()));
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Operations));
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, InstallPage_Final));
      ASSERT_TRUE(Press(s, dlg, wxID_FORWARD, -1));
   });
   EXPECT_TRUE(InstallWizard_Answers().completed);
   EXPECT_EQ(Setting("MailHost"), MailHost());
   EXPECT_EQ(Setting("NewsHost"), "newshost");
   EXPECT_EQ(Setting("PersonalName"), "Pine User");
   ASSERT_TRUE(session.WaitUntil([&] { return !smtp.Received().empty(); }, 10000));
   EXPECT_EQ(smtp.Received().size(), 1u);
   // the refusal was told once, not again after the end
   session.RunFor(500);
   // Adds up both ways the user could be told: the recorded boxes since ClearCalls() and the boxes
   // of the log. The refusal's own box makes 1; the logged error shown again after the wizard
   // would make it 2.
   size_t told = 0;
   for ( const UICall& c : session.UI().Calls() )
      told += c.text.Contains(refusal) ? 1 : 0;
   for ( const SystemBoxCall& c : session.Dialogs().LogBoxes() )
      told += c.text.Contains(refusal) ? 1 : 0;
   EXPECT_EQ(told, 1u);
}
