// The migration wizard in the program, driven by keys and clicks: the Tools
// menu command, the Source page's checks, the listing done once for one set of
// parameters, the pages that say why nothing can be done, the confirmation, the
// run to local files and an abort in the middle of a big folder.
#include "../dialogs/DialogDriver.h"
#include "../../server/migrate/MigrateTest.h"

#include "MailFolder.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/foldertree/wxFolderTree.h"
#include "ZModule.h"
#include "modules/migrate/MigrateWizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <sys/stat.h>
#include <dlfcn.h>

#include <X11/Xlib.h>

using namespace zmtest;

namespace
{

// The title that DialogScript waits for. The menu run and the direct call of the module's entry
// both find the wizard by it, so a changed title leaves the scripts waiting until their timeout.
const char *const TITLE = "Zelmarin Migration Tool";

// A null dialog or one of another class gives null, which Named passes on as "nothing found", so a
// test stops at its ASSERT instead of using a wrong pointer.
MigrateWizard *WizardOf(wxDialog *dlg)
{
   return dynamic_cast<MigrateWizard *>(dlg);
}

// Searches below the page currently shown, so a name used on both the Source and the Dst page,
// such as "server" or "login", means the control in view. A pointer from here belongs to that
// page: look it up again after the page changes. Null stands for no wizard, no page or too few
// matches.
template <class T>
T *Named(wxDialog *dlg, const char *name, int n = 0)
{
   MigrateWizard *wizard = WizardOf(dlg);
   wxWindow *page = wizard ? wizard->GetCurrentPage() : nullptr;
   if ( !page )
      return nullptr;
   // the Dst page has two server panels' worth of names: the n-th
   std::vector<T *> found;
   // A std::function, because the lambda has to call itself by name. It visits a window before
   // that window's children, so index 0 is the first match in the order of the child lists.
   std::function<void(wxWindow *)> walk = [&](wxWindow *w) {
      for ( wxWindow *child : w->GetChildren() )
      {
         // The class counts as well as the name: a child with the right name but another type
         // takes no index, though its own children are still searched.
         if ( child->GetName() == name )
            if ( T *t = dynamic_cast<T *>(child) )
               found.push_back(t);
         walk(child);
      }
   };
   walk(page);
   // The index starts at 0: with two matches, n = 1 gives the second and n = 2 gives null. A
   // negative n turns into a huge size_t and gives null too.
   return size_t(n) < found.size() ? found[size_t(n)] : nullptr;
}

// the X window of a toplevel, through GTK
unsigned long XidOfWindow(wxWindow *win)
{
   // Looked up among the libraries already loaded into the process, so no GDK header is needed
   // here. A symbol that isn't found leaves a null pointer, which the lines below check before
   // calling through it.
   auto getWindow = reinterpret_cast<void *(*)(void *)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
   auto getXid = reinterpret_cast<unsigned long (*)(void *)>(
      dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
   void *gdkWindow = getWindow ? getWindow(win->GetHandle()) : nullptr;
   // 0 also covers a widget that has no GDK window yet, as gtk_widget_get_window returns null
   // until the widget is realized.
   return gdkWindow && getXid ? getXid(gdkWindow) : 0;
}

bool ForwardEnabled(wxDialog *dlg)
{
   // Found by id rather than by label, because the same button reads "&Finish" on a page that
   // leads nowhere further. A dialog without the button counts as not enabled.
   wxWindow *btn = dlg->FindWindow(wxID_FORWARD);
   return btn && btn->IsEnabled();
}

/// The text of the page shown, its static texts joined.
wxString PageText(wxDialog *dlg)
{
   // A page without this text gives an empty string, so a comparison fails with a readable message
   // and no null pointer is followed.
   auto *text = Named<wxStaticText>(dlg, "pageText");
   return text ? text->GetLabel() : wxString();
}

// All the tests share one running program. Those that log in seed a user of their own on the
// server, so the folders and log lines of one test can't be taken for another's.
class MigrateWizardTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      ms_session = new AppSession;
      // The configuration is written before Start(), so the program has the inbox and the POP3
      // folder from its beginning. The browse button test later looks up "Pop box" by name in the
      // chooser's tree.
      ms_session->Config().Inbox();
      // a POP3 folder for the browse button
      ms_session->Config().Set("/Profiles/Pop box", "Type", 2L);
      ms_session->Config().Set("/Profiles/Pop box", "Pop3Host", "localhost");
      ASSERT_TRUE(ms_session->Start()) << ms_session->AllLogged();
   }
   static void TearDownTestSuite()
   {
      delete ms_session;
      ms_session = nullptr;
   }

   void SetUp() override
   {
      // A fatal failure in SetUp makes GoogleTest skip the test body, so no script runs against a
      // server that didn't come up. Server B is checked in the abort test, which is the one that
      // uses it.
      ASSERT_TRUE(migtest::ServerA().Ok()) << migtest::ServerA().Error();
      ms_session->Dialogs().ClearLogBoxes();
   }

   /// Opens the wizard from the Tools menu by keys and runs the script in it;
   /// false when the wizard never came.
   static bool RunFromMenu(const DialogScript::Script& script)
   {
      AppSession& s = *ms_session;
      // Set up before any key is sent, since the wizard is modal and has to be met by a script
      // already waiting. An ASSERT in a test's script returns from that script alone, so control
      // still comes back here and an open wizard is cancelled. Without this the modal loop would
      // go on with nobody to end it.
      DialogScript run(s, TITLE, [script](AppSession& session, wxDialog *dlg) {
         script(session, dlg);
         if ( dlg->IsModal() )
            dlg->EndModal(wxID_CANCEL);
      });
      // Simulated keys go to whichever window has the keyboard focus, so without it Alt+T might
      // not reach the main frame's menu bar.
      wxFrame *frame = s.MainFrame();
      if ( !frame || !GiveFocus(s, frame) )
         return false;
      wxUIActionSimulator sim;
      // The keys are the mnemonics of "&Tools" and "&Migrate...". The pause before the second key
      // gives the menu time to open; a key sent too early would go to the frame instead.
      sim.Char('t', wxMOD_ALT);
      s.RunFor(300);
      sim.Char('m');
      s.WaitUntil([&] { return run.Ran(); }, 20000, true);
      s.Settle(true);
      // True says that the wizard came and its script was run, not that the checks in the script
      // passed: GoogleTest records those by itself. A test that must know how far its script got
      // keeps a flag of its own.
      return run.Ran();
   }

   // Clicks Next and waits for the page with the id expected, or, for -1, for the wizard to end.
   // The wait is needed because the program may list folders on a server before it changes the
   // page. False means that the time ran out on some other page.
   static bool Forward(AppSession& s, wxDialog *dlg, int expected, int ms = 20000)
   {
      ClickButton(s, dlg, wxID_FORWARD);
      return s.WaitUntil([&] {
         return expected == -1 ? !dlg->IsModal() : PageIdOf(dlg) == expected;
      }, ms, true);
   }

   /// Types the source parameters into the Source page.
   static void FillSource(AppSession& s, wxDialog *dlg, const std::string& server,
                          const std::string& root, const std::string& user)
   {
      // The ASSERTs here leave this function alone and the caller goes on, so a field that
      // couldn't be filled is followed by a second failure at the caller's next Forward.
      auto *srv = Named<wxTextCtrl>(dlg, "server");
      ASSERT_TRUE(srv);
      srv->Clear();
      ASSERT_TRUE(TypeText(s, srv, server, true));
      // The password follows from the user name: the user "why" logs in with "pw of why". The
      // fields are emptied first because the tests come back to this page with Back and fill it a
      // second time.
      for ( const auto& f : { std::make_pair("root", root), std::make_pair("login", user),
                              std::make_pair("password", "pw of " + user) } )
      {
         auto *t = Named<wxTextCtrl>(dlg, f.first);
         ASSERT_TRUE(t) << f.first;
         t->Clear();
         // An empty value leaves the field cleared, with no typing at all.
         if ( !f.second.empty() )
         {
            ASSERT_TRUE(TypeText(s, t, f.second, true));
         }
      }
   }

   static std::string Home()
   {
      // getenv gives null for a variable that isn't set, and a std::string must not be built from
      // null.
      const char *home = getenv("HOME");
      return home ? home : "";
   }

   static inline AppSession *ms_session = nullptr;
   TrustedTestCA m_trust;
   Watchdog guard{240000};
};

} // anonymous namespace

// One wizard run carries all the steps, so their order matters: the bad ports are tried before
// anything is listed, and the listing count taken on the first arrival at the Dst page is what the
// later Back, Next and resize are measured against.
TEST_F(MigrateWizardTest, PagesFromSourceToLocalFiles)
{
   const std::string user = migtest::SeedTreeUser("wizard", false);
   const std::string port = std::to_string(migtest::ServerA().ImapPort());
   const std::string dir = Home() + "/wizard-files";
   // Set by the last Forward of the script. RunFromMenu cancels a wizard left open, so this flag
   // alone tells a wizard that ended through its own button from a script that stopped halfway.
   bool finished = false;

   ASSERT_TRUE(RunFromMenu([&](AppSession& s, wxDialog *dlg) {
      ASSERT_EQ(PageIdOf(dlg), MigratePage_Source);
      EXPECT_FALSE(ForwardEnabled(dlg));
      Shot(s, "migrate-source-empty", dlg);

      // the first character typed enables Next
      auto *server = Named<wxTextCtrl>(dlg, "server");
      ASSERT_TRUE(server);
      ASSERT_TRUE(TypeText(s, server, "h", true));
      EXPECT_TRUE(s.WaitUntil([&] { return ForwardEnabled(dlg); }, 2000, true));

      // a port that is none keeps the page
      for ( const char *bad : { "host:", "host:abc" } )
      {
         server->Clear();
         ASSERT_TRUE(TypeText(s, server, bad, true));
         ClickButton(s, dlg, wxID_FORWARD);
         // A fixed time, since the expected result is that the page stays and there is no change
         // to wait for.
         s.RunFor(300, true);
         EXPECT_EQ(PageIdOf(dlg), MigratePage_Source) << bad;
         // The part after the colon is what the message must quote: "host:abc" gives "abc", while
         // "host:" leaves nothing to quote.
         const std::string after = strchr(bad, ':') + 1;
         EXPECT_TRUE(s.LoggedAt(wxLOG_Error, "Invalid port specification: " + after)) << bad;
      }
      Shot(s, "migrate-source-bad-port", dlg);

      // the port given is the one used: A listens on no standard port
      const size_t mark = migtest::ServerA().LogSize();
      FillSource(s, dlg, "127.0.0.1:" + port, "Archive", user);
      ASSERT_TRUE(Forward(s, dlg, MigratePage_Dst)) << s.AllLogged();
      MigrateWizard *wizard = WizardOf(dlg);
      EXPECT_EQ(wizard->GetListingCount(), 1);
      // The number of folders seeded under Archive. The Confirm page repeats it in its text
      // further down.
      EXPECT_EQ(wizard->Data().folderCount, 8);
      EXPECT_NE(migtest::ServerA().ReadLog(mark).find("user=<" + user + ">"), std::string::npos);
      Shot(s, "migrate-dst", dlg);

      // Back and Next unchanged, and a new size, list nothing again
      ClickButton(s, dlg, wxID_BACKWARD);
      ASSERT_TRUE(s.WaitUntil([&] { return PageIdOf(dlg) == MigratePage_Source; }, 3000, true));
      ASSERT_TRUE(Forward(s, dlg, MigratePage_Dst));
      dlg->SetSize(dlg->GetSize() + wxSize(60, 40));
      // The size event has to reach the pages before the count is read, or a listing started by
      // the resize would go unnoticed.
      s.RunFor(300, true);
      EXPECT_EQ(wizard->GetListingCount(), 1);

      // to local files in the default format
      auto *local = Named<wxRadioButton>(dlg, "toLocal");
      ASSERT_TRUE(local);
      ASSERT_TRUE(ClickIn(s, local));
      EXPECT_TRUE(s.WaitUntil([&] { return !wizard->Data().toImap; }, 2000, true));
      // Checked in the wizard's data and on the other button as well, so that what the page shows
      // and what the run will use agree.
      EXPECT_FALSE(Named<wxRadioButton>(dlg, "toImap")->GetValue());
      auto *directory = Named<wxTextCtrl>(dlg, "directory");
      ASSERT_TRUE(directory);
      ASSERT_TRUE(TypeText(s, directory, dir, true));
      EXPECT_TRUE(ForwardEnabled(dlg));
      Shot(s, "migrate-dst-local", dlg);

      ASSERT_TRUE(Forward(s, dlg, MigratePage_Confirm));
      // The server is named without the port typed on the Source page, and the line breaks are
      // part of the label. The format is the default one, as the script chose none.
      EXPECT_EQ(PageText(dlg),
                "About to start copying 8 folders from the\nserver 127.0.0.1 (under Archive "
                "only)\nto the files in MBOX (traditional Unix) format under the\ndirectory \"" +
                dir + "\"\n\nPlease press \"Next\" to continue, \"Back\" to\nmodify the "
                "migration parameters\nor \"Cancel\" to abort the operation.");
      Shot(s, "migrate-confirm", dlg);

      ASSERT_TRUE(Forward(s, dlg, MigratePage_Progress));
      auto *status = Named<wxStaticText>(dlg, "status");
      ASSERT_TRUE(status);
      // Any label other than the first one ends the wait, so a run that fails is reported at once
      // by the next check, with the log, and not by a timeout.
      EXPECT_TRUE(s.WaitUntil([&] { return status->GetLabel() != "Working..."; }, 60000, true));
      EXPECT_EQ(status->GetLabel(), "Completed successfully.") << s.AllLogged();
      EXPECT_TRUE(ForwardEnabled(dlg));
      // The copying is done, so there is no way back to the parameters; the one way on is to
      // finish.
      EXPECT_FALSE(dlg->FindWindow(wxID_BACKWARD)->IsEnabled());
      Shot(s, "migrate-progress-done", dlg);
      finished = Forward(s, dlg, -1);
   }));
   EXPECT_TRUE(finished);
   MailFolder::CleanUp();
   struct stat st;
   // The source root stays part of the path: the folder Archive/a/b/c lands below the chosen
   // directory under the same nested names.
   EXPECT_EQ(stat((dir + "/Archive/a/b/c").c_str(), &st), 0);
}

// Both refusals are reached in a single wizard run by going back to the Source page in between,
// which also shows that a failed listing doesn't stop a later one with other parameters.
TEST_F(MigrateWizardTest, UnreachableServerAndEmptyRootSayWhy)
{
   const std::string user = migtest::SeedTreeUser("why", false);
   const std::string port = std::to_string(migtest::ServerA().ImapPort());
   ASSERT_TRUE(RunFromMenu([&](AppSession& s, wxDialog *dlg) {
      // A port from FreePort() is expected to have no listener, so the connection itself fails
      // before any login.
      FillSource(s, dlg, "127.0.0.1:" + std::to_string(FreePort()), "Archive", user);
      ASSERT_TRUE(Forward(s, dlg, MigratePage_CantAccess)) << s.AllLogged();
      EXPECT_EQ(PageText(dlg), "Failed to access the IMAP server 127.0.0.1,\nplease return "
                               "to the previous page and\ncheck its parameters.");
      // The button keeps its id and changes its label, because no page follows this one.
      EXPECT_EQ(dlg->FindWindow(wxID_FORWARD)->GetLabel(), "&Finish");
      Shot(s, "migrate-cant-access", dlg);

      ClickButton(s, dlg, wxID_BACKWARD);
      ASSERT_TRUE(s.WaitUntil([&] { return PageIdOf(dlg) == MigratePage_Source; }, 3000, true));
      // Here the server answers and the login works, but no folder lies below the root "Nothing".
      // That must lead to another page than a failed connection does.
      FillSource(s, dlg, "127.0.0.1:" + port, "Nothing", user);
      ASSERT_TRUE(Forward(s, dlg, MigratePage_NothingToDo)) << s.AllLogged();
      EXPECT_EQ(PageText(dlg), "There doesn't seem to be any folders on\nthe IMAP server "
                               "127.0.0.1!\n\nYou may want to return to the previous page\n"
                               "and change the server parameters there.");
      Shot(s, "migrate-nothing-to-do", dlg);

      // Cancel ends the wizard without a question
      const size_t asked = s.UI().Calls().size();
      ClickButton(s, dlg, wxID_CANCEL);
      EXPECT_TRUE(s.WaitUntil([&] { return !dlg->IsModal(); }, 3000, true));
      // Compared with the count taken just before the click, because the session's record can hold
      // questions from earlier steps.
      EXPECT_EQ(s.UI().Calls().size(), asked);
   }));
}

TEST_F(MigrateWizardTest, UntrustedCertificateIsAskedAboutAndNoLeadsToCantAccess)
{
   const std::string user = migtest::SeedTreeUser("certgui", false);
   const std::string imaps = std::to_string(migtest::ServerA().ImapsPort());
   const std::string imap = std::to_string(migtest::ServerA().ImapPort());

   ASSERT_TRUE(RunFromMenu([&](AppSession& s, wxDialog *dlg) {
      // the test CA is not trusted for the first try
      const char *trusted = getenv("SSL_CERT_FILE");
      // Copied into a string at once: the pointer from getenv may no longer be valid after
      // unsetenv changes the environment.
      const std::string saved = trusted ? trusted : "";
      // OpenSSL takes its default CA file from this variable. Without it the server's certificate
      // can't be verified and the question has to come.
      unsetenv("SSL_CERT_FILE");
      const size_t asked = s.UI().Calls().size();
      // Queued before Next is clicked, since the question comes up during the listing, while the
      // script is still inside Forward.
      s.UI().AnswerNo();

      FillSource(s, dlg, "localhost:" + imaps, "Archive", user);
      auto *ssl = Named<wxCheckBox>(dlg, "ssl");
      ASSERT_TRUE(ssl);
      // clickBox toggles, so the later waits for "ticked" and "not ticked" make sense only from a
      // known start.
      ASSERT_FALSE(ssl->GetValue());
      // the box sits at the right end of the control, its label at the left
      auto clickBox = [&] {
         // The box is taken to be as wide as the control is high. For a control at (100, 50) of
         // size 200 x 20 the click goes to x = 100 + 200 - 10 = 290 and y = 50 + 10 = 60.
         const wxRect r = ssl->GetScreenRect();
         wxUIActionSimulator sim;
         sim.MouseMove(wxPoint(r.x + r.width - r.height / 2, r.y + r.height / 2));
         s.RunFor(50, true);
         sim.MouseClick();
         s.RunFor(150, true);
      };
      clickBox();
      ASSERT_TRUE(s.WaitUntil([&] { return ssl->GetValue(); }, 2000, true));
      const bool cantAccess = Forward(s, dlg, MigratePage_CantAccess);
      // Put back before the ASSERT below, which may leave the script: otherwise the rest of this
      // program run would go on without the CA. If the variable wasn't set before, it stays unset.
      if ( !saved.empty() )
         setenv("SSL_CERT_FILE", saved.c_str(), 1);
      ASSERT_TRUE(cantAccess) << s.AllLogged();
      // Exactly one question: after the No the wizard gives up and doesn't ask again. The new call
      // sits at index "asked", the count before it.
      ASSERT_EQ(s.UI().Calls().size(), asked + 1);
      EXPECT_EQ(s.UI().Calls()[asked].title, "Unverified certificate");
      Shot(s, "migrate-cert-refused", dlg);

      // SSL off on the plain port: the login still goes over TLS (STARTTLS)
      ClickButton(s, dlg, wxID_BACKWARD);
      ASSERT_TRUE(s.WaitUntil([&] { return PageIdOf(dlg) == MigratePage_Source; }, 3000, true));
      clickBox();
      ASSERT_TRUE(s.WaitUntil([&] { return !ssl->GetValue(); }, 2000, true));
      const size_t mark = migtest::ServerA().LogSize();
      FillSource(s, dlg, "localhost:" + imap, "Archive", user);
      ASSERT_TRUE(Forward(s, dlg, MigratePage_Dst)) << s.AllLogged();
      std::string login;
      // The server may write its log line after the page has changed, so the log is read again
      // until the login shows up. Reading from the mark leaves out logins made before this
      // attempt.
      s.WaitUntil([&] {
         const std::string log = migtest::ServerA().ReadLog(mark);
         // The line is cut from here to the next newline. If none has been written yet, find gives
         // npos, the length becomes oversized and substr stops at the end of the log.
         const size_t at = log.find("Login: user=<" + user + ">");
         if ( at != std::string::npos )
            login = log.substr(at, log.find('\n', at) - at);
         return !login.empty();
      }, 5000, true);
      ASSERT_FALSE(login.empty()) << migtest::ServerA().ReadLog(mark);
      EXPECT_NE(login.find(", TLS"), std::string::npos) << login;
   }));
}

TEST_F(MigrateWizardTest, AbortInTheMiddleKeepsWhatWasCopied)
{
   ASSERT_TRUE(migtest::ServerB().Ok()) << migtest::ServerB().Error();
   const std::string user = migtest::SeedTreeUser("abortgui", true);
   const std::string portA = std::to_string(migtest::ServerA().ImapPort());
   const std::string portB = std::to_string(migtest::ServerB().ImapPort());
   // Copied out by the script, because the checks on the boxes come after the wizard has ended.
   std::vector<SystemBoxCall> boxes;

   ASSERT_TRUE(RunFromMenu([&](AppSession& s, wxDialog *dlg) {
      FillSource(s, dlg, "127.0.0.1:" + portA, "Archive", user);
      ASSERT_TRUE(Forward(s, dlg, MigratePage_Dst)) << s.AllLogged();
      // the IMAP panel comes first on the page
      auto *server = Named<wxTextCtrl>(dlg, "server");
      ASSERT_TRUE(server);
      ASSERT_TRUE(TypeText(s, server, "127.0.0.1:" + portB, true));
      ASSERT_TRUE(TypeText(s, Named<wxTextCtrl>(dlg, "root"), "Gui", true));
      ASSERT_TRUE(TypeText(s, Named<wxTextCtrl>(dlg, "login"), user, true));
      ASSERT_TRUE(TypeText(s, Named<wxTextCtrl>(dlg, "password"), "pw of " + user, true));
      ASSERT_TRUE(Forward(s, dlg, MigratePage_Confirm));

      // after 50 messages of big the window is asked to close and the question
      // answered No: the run goes on; after 100 Abort is clicked and it is Yes
      s.Dialogs().AnswerSystemBox(wxNO);
      s.Dialogs().AnswerSystemBox(wxYES);
      wxTimer watcher;
      bool escaped = false, clicked = false;
      watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
         auto *label = Named<wxStaticText>(dlg, "messageLabel");
         auto *folder = Named<wxStaticText>(dlg, "folderLabel");
         // The timer also ticks before the Progress page is shown, when the labels aren't found,
         // and while other folders are copied. Once Abort has been clicked nothing more is to be
         // done.
         if ( clicked || !label || !folder || !folder->GetLabel().Contains("Archive/big") )
            return;
         long n = 0;
         // Takes the number between the first space and the slash: a label ending in " 51/200"
         // gives 51. Text that holds no number there is skipped until the next tick.
         if ( !label->GetLabel().AfterFirst(' ').BeforeFirst('/').ToLong(&n) )
            return;
         // (a simulator made only when it acts: making one waits a little)
         if ( !escaped && n > 50 )
         {
            // as a window manager asks a window to close
            escaped = true;
            Display *dpy = static_cast<Display *>(wxGetDisplay());
            XEvent ev = {};
            // The ICCCM close request: a client message of type WM_PROTOCOLS in format 32, with
            // the WM_DELETE_WINDOW atom first and a timestamp second. The program may answer it
            // with a question, unlike a window that is simply destroyed.
            ev.xclient.type = ClientMessage;
            ev.xclient.window = XidOfWindow(dlg);
            ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
            ev.xclient.data.l[1] = CurrentTime;
            // With NoEventMask X delivers the event to the client that created the window. The
            // flush is needed because Xlib buffers requests and nothing here waits for a reply.
            XSendEvent(dpy, ev.xclient.window, False, NoEventMask, &ev);
            XFlush(dpy);
         }
         else if ( escaped && n > 100 )
         {
            // Set before the click, since making the simulator and asking the question both let
            // events run: a tick arriving meanwhile must already be turned away, or Abort would be
            // clicked twice.
            clicked = true;
            auto *abort = dynamic_cast<wxButton *>(dlg->FindWindow(wxID_ABORT));
            wxUIActionSimulator sim;
            sim.MouseMove(abort->GetScreenRect().GetPosition() + wxPoint(5, 5));
            sim.MouseClick();
         }
      });
      // Started before Next is clicked, because copying may already be under way when ClickButton
      // returns.
      watcher.Start(20);
      ClickButton(s, dlg, wxID_FORWARD);
      auto *status = Named<wxStaticText>(dlg, "status");
      EXPECT_TRUE(s.WaitUntil([&] {
         // Looked up anew on each try: right after the click the page may not have changed yet and
         // the label may not be there.
         status = Named<wxStaticText>(dlg, "status");
         return status && status->GetLabel() != "Working...";
      }, 120000, true));
      watcher.Stop();
      EXPECT_TRUE(escaped);
      EXPECT_TRUE(clicked);
      EXPECT_EQ(status->GetLabel(), "Migration aborted.");
      Shot(s, "migrate-aborted", dlg);
      boxes = s.Dialogs().SystemBoxes();
      Forward(s, dlg, -1);
   }));

   // the same question for the close and for Abort
   ASSERT_EQ(boxes.size(), 2u);
   for ( const SystemBoxCall& box : boxes )
   {
      EXPECT_EQ(box.text, "Warning: you won't be able to resume later!\nAre you still "
                          "sure you want to abort?");
      EXPECT_EQ(box.title, "Zelmarin: Please confirm");
      // Yes and No buttons with No as the default, so a careless Enter doesn't abort. Other style
      // bits are left out of the comparison.
      EXPECT_EQ(box.style & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
   }
   // The target root, then the source path, joined by the separator of server B: Archive/big
   // copied under "Gui" becomes Gui.Archive.big.
   const long copied = migtest::Count(migtest::ServerB(), user, "Gui.Archive.big");
   // Abort isn't clicked before the label shows more than 100, so at least 100 messages were
   // copied by then. Staying below the full count shows that the run stopped inside the folder.
   EXPECT_GE(copied, 100);
   EXPECT_LT(copied, long(migtest::BIG_COUNT));
}

TEST_F(MigrateWizardTest, Pop3FolderFromTheBrowseButtonIsRefused)
{
   ASSERT_TRUE(RunFromMenu([&](AppSession& s, wxDialog *dlg) {
      auto *server = Named<wxTextCtrl>(dlg, "server");
      ASSERT_TRUE(server);
      // Something has to stand in the field first, or the check below that the refusal empties it
      // would prove nothing.
      ASSERT_TRUE(TypeText(s, server, "imap.example.org", true));
      wxTextBrowseButton *browse = nullptr;
      // The button has no name to look for, so it is taken from the siblings of the server field
      // by its class.
      for ( wxWindow *w : server->GetParent()->GetChildren() )
         if ( auto *b = dynamic_cast<wxFolderBrowseButton *>(w) )
            browse = b;
      ASSERT_TRUE(browse);

      // the chooser: the POP3 folder double-clicked in its tree
      DialogScript choose(s, "Zelmarin: Choose folder", [](AppSession& session, wxDialog *chooser) {
         auto *tree = dynamic_cast<wxFolderTreeImpl *>(FindChildOf<wxTreeCtrl>(chooser));
         ASSERT_TRUE(tree);
         const wxTreeItemId item = tree->GetTreeItemFromName("Pop box");
         ASSERT_TRUE(item.IsOk());
         // The item must be scrolled into view and the scrolling finished before its rectangle is
         // read: GetBoundingRect fails for an item that isn't visible, and an old position would
         // send the click to another row.
         tree->EnsureVisible(item);
         session.RunFor(150, true);
         wxRect r;
         ASSERT_TRUE(tree->GetBoundingRect(item, r, true));
         wxUIActionSimulator sim;
         // The middle of the item's label. The rectangle is in the tree's client coordinates,
         // while the simulator wants screen coordinates.
         sim.MouseMove(tree->ClientToScreen(r.GetPosition() + r.GetSize() / 2));
         session.RunFor(50, true);
         sim.MouseDblClick();
         session.RunFor(300, true);
         // The double click may have closed the chooser already. If not, it is cancelled here so
         // that the wizard's script can go on.
         if ( chooser->IsModal() )
            chooser->EndModal(wxID_CANCEL);
      });
      ASSERT_TRUE(ClickIn(s, browse));
      EXPECT_TRUE(s.WaitUntil([&] { return choose.Ran(); }, 5000, true));
      s.RunFor(300, true);

      EXPECT_TRUE(s.LoggedAt(wxLOG_Error, "You can only migrate from or to an IMAP server."))
         << s.AllLogged();
      EXPECT_EQ(server->GetValue(), "");
      // The refusal leaves the page as it was at the start: an empty server and no way forward.
      EXPECT_FALSE(ForwardEnabled(dlg));
      EXPECT_EQ(PageIdOf(dlg), MigratePage_Source);
      Shot(s, "migrate-source-pop3-refused", dlg);

      // typing goes on without a second refusal
      ASSERT_TRUE(TypeText(s, server, "h", true));
      EXPECT_TRUE(ForwardEnabled(dlg));
      EXPECT_EQ(server->GetValue(), "h");
   }));
}

TEST_F(MigrateWizardTest, ModuleOffersItsCommandAndAnswersForItWhateverTheWizardEnded)
{
   // the Tools menu holds the command, made by the module's initialisation
   auto *frame = dynamic_cast<wxFrame *>(ms_session->MainFrame());
   ASSERT_TRUE(frame && frame->GetMenuBar());
   wxMenuBar *bar = frame->GetMenuBar();
   const int tools = bar->FindMenu("&Tools");
   // FindMenu counts from 0, so the check below expects 4 in a bar of six menus, the last one
   // having index 5.
   ASSERT_NE(tools, wxNOT_FOUND);
   // before the last menu of the bar
   EXPECT_EQ(tools, int(bar->GetMenuCount()) - 2);
   wxMenuItem *item = bar->FindItem(WXMENU_MIGRATE);
   ASSERT_TRUE(item);
   EXPECT_EQ(item->GetItemLabel(), "&Migrate...");
   EXPECT_EQ(item->GetHelp(), "Migrate IMAP server contents");

   // Gives a reference that is dropped by the DecRef at the end of the test.
   ZModule *module = ZModule::LoadModule("Migrate");
   ASSERT_TRUE(module);
   EXPECT_EQ(module->GetInterface(), "Startup");
   EXPECT_EQ(module->GetDescription(), "Migration tool");
   EXPECT_EQ(module->GetVersion(), "1.00");

   // cancelled or not, the command was the module's: no other module is asked
   DialogScript cancel(*ms_session, TITLE, [](AppSession& s, wxDialog *dlg) {
      ClickButton(s, dlg, wxID_CANCEL);
      s.WaitUntil([&] { return !dlg->IsModal(); }, 3000, true);
   });
   // Entry returns after the wizard has been closed, so the script has to be in place before the
   // call and Ran() can be checked right after it. The answer is -1 although the user cancelled.
   EXPECT_EQ(module->Entry(ZModule::Entry_MenuCommand, int(WXMENU_MIGRATE)), -1);
   EXPECT_TRUE(cancel.Ran());
   // 0 means "not mine": for the neighbouring menu id as for an entry number the module doesn't
   // know.
   EXPECT_EQ(module->Entry(ZModule::Entry_MenuCommand, int(WXMENU_MIGRATE) + 1), 0);
   EXPECT_EQ(module->Entry(99), 0);
   module->DecRef();
}
