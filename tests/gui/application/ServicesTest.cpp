// The application's services to the windows: the main frame's status fields,
// the outbox display, the start-up modules, help, print settings and the tip of
// the day.
#include "AppSession.h"
#include "../dialogs/DialogDriver.h"
#include "ConfigFixture.h"
#include "Fixtures.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "ZInterface.h"
#include "ZModule.h"
#include "gui/app/AppDialogs.h"
#include "gui/app/wxZApp.h"
#include "gui/dialogs/PersistentControls.h"

#include <gtest/gtest.h>

#include <wx/cmndata.h>
#include <wx/frame.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cstdarg>
#include <cstdlib>
#include <sys/stat.h>

namespace
{

// The widths are returned as they were set, not as drawn: a negative one is a share of the free
// space, a positive one is in pixels. { -3, -1, 150 } is a field of 150 pixels, with the rest
// split three to one between the first two.
std::vector<int> FieldWidths(wxStatusBar *bar)
{
   std::vector<int> widths;
   for ( int n = 0; n < bar->GetFieldsCount(); n++ )
      widths.push_back(bar->GetStatusWidth(n));
   return widths;
}

// What a module of the tests says of itself.
class TestModule : public ZModule
{
public:
   // The three texts are kept as pointers and not copied, so they must outlive the module; the
   // callers pass string literals.
   TestModule(const char *name, const char *interfaceName, const char *desc,
              ZInterface *zif = nullptr)
      : ZModule(zif), m_name(name), m_interface(interfaceName), m_desc(desc) { }

   wxString GetName() const override { return m_name; }
   wxString GetInterface() const override { return m_interface; }
   wxString GetDescription() const override { return m_desc; }
   wxString GetVersion() const override { return "1.00"; }
   void GetZVersion(int *major, int *minor, int *release) const override
      { *major = 0; *minor = 68; *release = 0; }

private:
   const char *m_name, *m_interface, *m_desc;
};

// A "Startup" module whose initialisation fails.
class FailingModule : public TestModule
{
public:
   FailingModule() : TestModule("TestStartupFails", "Startup", "fails to initialise") { }

   // Entry_Init answers 1, which the program takes as a failed start of the module; other requests
   // get 0. The further arguments are not read.
   int Entry(int request, ...) override
   {
      if ( request == Entry_Init )
         inits++;
      return request == Entry_Init ? 1 : 0;
   }

   // Static because the program makes the module through CreateFailing and the test has no
   // instance to ask. It keeps its value between tests, so each test that reads it sets it to 0
   // first.
   static int inits;
};

int FailingModule::inits = 0;

// Called by the module registry, which finds it through ZModule_Register; each call makes a new
// object.
ZModule *CreateFailing(int, int, int, ZInterface *, int *)
{
   return new FailingModule;
}

// The other way to fail: no module at all. The caller may pass no errorCode, so it is checked
// before the write.
ZModule *CreateNothing(int, int, int, ZInterface *, int *errorCode)
{
   if ( errorCode )
      *errorCode = 1;
   return nullptr;
}

// A module that asks to be unloaded from its own menu command and, when it
// goes, lets go of the module it was given.
class SelfUnloadingModule : public TestModule
{
public:
   // gone is written by the destructor and must outlive the module. held, if given, is a reference
   // handed over: this module queues its release when it goes.
   SelfUnloadingModule(bool *gone, ZModule *held = nullptr)
      : TestModule("TestSelfUnloading", "Test", "unloads itself", ZInterface_Get()),
        m_gone(gone), m_held(held) { }

   int Entry(int request, ...) override
   {
      if ( request != Entry_MenuCommand )
         return 0;
      // Unloading is queued, not done at once, because this very method is still running on the
      // object. If the object went here, the member used next would be gone with it.
      QueueUnload(this);
      // still here: this runs after the request
      m_commands++;
      // The first command answers 0 and a later one -1, so the result also proves that the counter
      // was still usable after the request.
      return m_commands == 1 ? 0 : -1;
   }

protected:
   // Protected, so that outside code cannot delete the module directly; it goes when its last
   // reference is released.
   ~SelfUnloadingModule() override
   {
      *m_gone = true;
      // This runs while the unload queue is being worked through, so the queue grows during its
      // own processing.
      if ( m_held )
         QueueUnload(m_held);
   }

private:
   bool *m_gone;
   ZModule *m_held;
   int m_commands = 0;
};

ZModule *CreateSelfUnloading(int, int, int, ZInterface *, int *)
{
   // The registry can hold the module beyond the test that loaded it, so the flag its destructor
   // writes is static and not a local of a test.
   static bool gone;
   return new SelfUnloadingModule(&gone);
}

// A help book of one page, as the toolkit's help viewer reads it.
bool WriteHelpBook(const std::string& dir)
{
   // The book is a zip archive with a project file, a contents file and one page. The project
   // names the contents and the default topic; the page's title "Welcome" is what the tests later
   // look for in the frame's title.
   const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1] + '/Manual.htb', 'w')\n"
      "z.writestr('Manual.hhp', '[OPTIONS]\\nContents file=Manual.hhc\\n"
      "Default topic=index.html\\nTitle=Zelmarin Manual\\n\\n[FILES]\\nindex.html\\n')\n"
      "z.writestr('Manual.hhc', '<html><body><ul><li><object type=\"text/sitemap\">"
      "<param name=\"Name\" value=\"Welcome\"><param name=\"Local\" value=\"index.html\">"
      "</object></ul></body></html>')\n"
      "z.writestr('index.html', '<html><head><title>Welcome</title></head><body>"
      "<h1>Welcome</h1><p>The manual of the test.</p></body></html>')\n"
      "z.close()\n";
   std::string out;
   return zmtest::RunPython(script, { dir }, &out) == 0;
}

// The help frame, shown and titled as the program's frames are.
wxWindow *FindHelpFrame(int *count = nullptr)
{
   wxWindow *found = nullptr;
   // Reset here, so the caller's variable may hold anything. With several frames the last one
   // found is returned and the count tells that there was more than one.
   if ( count )
      *count = 0;
   for ( wxWindow *w : wxTopLevelWindows )
   {
      wxHtmlHelpFrame *tlw = dynamic_cast<wxHtmlHelpFrame *>(w);
      if ( tlw && tlw->IsShown() && tlw->GetTitle().StartsWith("Zelmarin : ") )
      {
         found = tlw;
         if ( count )
            ++*count;
      }
   }
   return found;
}

// The folder tree, to give the frame the keyboard so that its menus answer keys.
wxWindow *KeyboardTarget(wxWindow *parent)
{
   // Depth first: a tree control among the children is returned as it is met, otherwise the search
   // goes down into that child. A hidden child is skipped with all it contains, as it could not
   // take the focus. Null means that no tree is shown.
   for ( wxWindow *child : parent->GetChildren() )
   {
      if ( !child->IsShown() )
         continue;
      if ( dynamic_cast<wxTreeCtrl *>(child) )
         return child;
      if ( wxWindow *inner = KeyboardTarget(child) )
         return inner;
   }
   return nullptr;
}

} // anonymous namespace

// The place of a field follows from the kinds present, not from the order of the calls, so an
// index is good only until another field is added or removed.
TEST(Services, StatusFieldsKeepTheirKindOrder)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());
   wxStatusBar *bar = session.MainFrame()->GetStatusBar();
   ASSERT_TRUE(bar);

   // The only field beside the general one at 0, so the outbox gets 1.
   EXPECT_EQ(zApp->GetStatusField(ZAppBase::SF_OUTBOX), 1);
   // The folder field goes before the outbox and takes 1, which moves the outbox to 2. The widths
   // below show it: general -3, folder -1, outbox 150.
   EXPECT_EQ(zApp->GetStatusField(ZAppBase::SF_FOLDER), 1);
   EXPECT_EQ(FieldWidths(bar), (std::vector<int>{ -3, -1, 150 }));
   // asked again, a kind keeps its place
   EXPECT_EQ(zApp->GetStatusField(ZAppBase::SF_OUTBOX), 2);

   zApp->RemoveStatusField(ZAppBase::SF_FOLDER);
   EXPECT_EQ(FieldWidths(bar), (std::vector<int>{ -3, 150 }));
   // With the folder field gone the outbox moves back from 2 to 1.
   EXPECT_EQ(zApp->GetStatusField(ZAppBase::SF_OUTBOX), 1);
   // Online sorts before the outbox as well, so it takes 1 and its 70 pixels appear between the
   // general field and the outbox.
   EXPECT_EQ(zApp->GetStatusField(ZAppBase::SF_ONLINE), 1);
   EXPECT_EQ(FieldWidths(bar), (std::vector<int>{ -3, 70, 150 }));

   // each field shows where it is
   bar->SetStatusText("general", 0);
   bar->SetStatusText("Online", 1);
   bar->SetStatusText("Outbox empty", 2);
   session.Screenshot("status-fields", session.MainFrame());
   EXPECT_EQ(session.Close(), 0);
}

TEST(Services, OutboxShowsItsQueueInTheStatusBarAndMenu)
{
   struct Case
   {
      const char *what;
      const char *shot;
      long useOutbox;
      std::vector<std::string> messages;
      bool field;
      const char *text;
      bool sendEnabled;
   };
   // The queue is told apart by the Newsgroups header: two messages without it and one with it
   // give "Outbox 2, 1". The last case has a message in the folder but the option off, so neither
   // the field nor the menu command may react to it.
   const Case cases[] =
   {
      { "two mails and one article", "outbox-two-mails-one-article", 1,
        { zmtest::MboxMessage("a@example.invalid", "first"),
          zmtest::MboxMessage("b@example.invalid", "second"),
          zmtest::MboxMessage("c@example.invalid", "article", "Newsgroups: local.test\n") },
        true, "Outbox 2, 1", true },
      { "empty", "outbox-empty", 1, {}, true, "Outbox empty", false },
      { "no outbox used", "outbox-not-used", 0,
        { zmtest::MboxMessage("a@example.invalid", "first") }, false, "", false },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      zmtest::AppSession session;
      zmtest::ConfigFixture& config = session.Config();
      mkdir(session.File("home").c_str(), 0700);
      const std::string outbox = session.File("home/Outbox");
      ASSERT_TRUE(zmtest::WriteMbox(outbox, c.messages));
      // The folder has to exist under the name that OutBoxName gives, as the program finds its
      // queue by that name.
      config.MboxFolder("Outbox", outbox);
      config.SetGlobal("OutBoxName", "Outbox");
      config.SetGlobal("UseOutBox", c.useOutbox);
      ASSERT_TRUE(session.Start());

      wxFrame *frame = session.MainFrame();
      // The test puts in a menu of its own, with the send command's id 110, so that the update has
      // an item to enable or disable. The frame owns the menu bar once it is set.
      wxMenu *menu = new wxMenu;
      menu->Append(110, "&Send messages...");
      wxMenuBar *menuBar = new wxMenuBar;
      menuBar->Append(menu, "&Mail");
      frame->SetMenuBar(menuBar);
      // enabled before, so that the update must disable it
      menuBar->Enable(110, true);

      zApp->UpdateOutboxStatus();
      session.Settle();

      wxStatusBar *bar = frame->GetStatusBar();
      ASSERT_TRUE(bar);
      // Without an outbox the general field is alone; with one there are two, and the outbox text
      // is in field 1.
      EXPECT_EQ(bar->GetFieldsCount(), c.field ? 2 : 1);
      if ( c.field )
      {
         EXPECT_EQ(bar->GetStatusText(1), c.text);
      }
      EXPECT_EQ(menuBar->IsEnabled(110), c.sendEnabled);
      session.Screenshot(c.shot, frame);

      EXPECT_EQ(session.Close(), 0);
   }
}

// Two ways to fail at the start, both survived: one module is made but refuses its initialisation,
// the other cannot be made at all.
TEST(Services, StartupModulesThatFailDoNotStopTheStart)
{
   ZModule_Register("TestStartupFails", "Startup", "fails to initialise", "1.00",
                    &CreateFailing);
   ZModule_Register("TestStartupMissing", "Startup", "cannot be made", "1.00",
                    &CreateNothing);
   FailingModule::inits = 0;

   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());
   EXPECT_TRUE(session.MainFrame());
   // Tried once and not again after the failure.
   EXPECT_EQ(FailingModule::inits, 1);
   // The two failures differ in level: a module that fails to initialise is a warning, one that
   // cannot be loaded is an error.
   EXPECT_TRUE(session.LoggedAt(wxLOG_Warning, "Module 'TestStartupFails' failed to initialize."))
      << session.AllLogged();
   EXPECT_TRUE(session.LoggedAt(wxLOG_Error, "Cannot load module 'TestStartupMissing'."))
      << session.AllLogged();

   EXPECT_EQ(session.Close(), 0);
}

TEST(Services, SafeModeLoadsNoStartupModule)
{
   // Registered here too, so that there is a startup module to skip even when this test runs
   // alone. Without it a count of 0 would prove nothing.
   ZModule_Register("TestStartupFails", "Startup", "fails to initialise", "1.00",
                    &CreateFailing);
   FailingModule::inits = 0;

   zmtest::AppSession session;
   zmtest::AppOptions safe;
   safe.args = { "--safe" };
   ASSERT_TRUE(session.Start(safe));
   EXPECT_EQ(FailingModule::inits, 0);
   EXPECT_FALSE(session.Logged("TestStartupFails"));
   EXPECT_EQ(session.Close(), 0);
}

TEST(Services, ModulesAskingToGoAreUnloadedAtIdleTime)
{
   zmtest::AppSession session;
   // The line about unloading is a trace message and reaches the log only with this mask on; it
   // has to be set before the start.
   session.TraceMask("zmodule");
   ASSERT_TRUE(session.Start());

   // the module asks from its own code; it goes once that has returned, and
   // what its destructor queues goes in the same round
   bool innerGone = false, outerGone = false;
   // The outer module takes over the inner one, so the test releases neither. Both are expected to
   // go in a single Settle.
   ZModule *outer = new SelfUnloadingModule(&outerGone,
                                            new SelfUnloadingModule(&innerGone));
   EXPECT_EQ(outer->Entry(ZModule::Entry_MenuCommand, ZModule::MenuId_First), 0);
   EXPECT_FALSE(outerGone);
   session.Settle();
   EXPECT_TRUE(outerGone);
   EXPECT_TRUE(innerGone);
   // The object is gone by now; only the value of the pointer is printed, to match the address in
   // the log.
   EXPECT_TRUE(session.Logged(wxString::Format("Unloading module %p",
                                               static_cast<void *>(outer))));
   // False says that the queue had nothing left to do.
   EXPECT_FALSE(ZModule::ProcessUnloadQueue());

   // a registered module gives up only the reference queued: the registry's
   // own keeps it loaded
   ZModule_Register("TestSelfUnloading", "Test", "unloads itself", "1.00",
                    &CreateSelfUnloading);
   ZModule *loaded = ZModule::LoadModule("TestSelfUnloading");
   ASSERT_TRUE(loaded);
   // One reference belongs to the registry and one to this caller.
   EXPECT_EQ(loaded->GetRefCount(), 2u);
   ZModule::QueueUnload(loaded);
   session.Settle();
   // The count can still be read because the registry's reference keeps the object alive. Loading
   // once more returns the same object and raises the count to 2 again.
   EXPECT_EQ(loaded->GetRefCount(), 1u);
   ZModule *again = ZModule::LoadModule("TestSelfUnloading");
   EXPECT_EQ(again, loaded);
   // queued and not yet released at exit: the clean-up releases it
   ZModule::QueueUnload(again);

   EXPECT_EQ(session.Close(), 0);
   EXPECT_FALSE(ZModule::ProcessUnloadQueue());
}

TEST(Services, HelpWithoutItsBookAsksForTheDirectoryEachTime)
{
   zmtest::AppSession session;
   zmtest::ConfigFixture& config = session.Config();
   config.SetGlobal("HelpDir", session.File("nohelp"));
   ASSERT_TRUE(session.Start());

   const wxString question =
      "Cannot initialise help system:\nhelp files not found in the directory '" +
      wxString(session.File("nohelp")) + "'.\n\n";
   // The second round shows that a cancelled directory question is not remembered. The message
   // calls are cleared in each round and stay at one, while the directory prompts add up: 1, then
   // 2.
   for ( int n = 1; n <= 2; n++ )
   {
      SCOPED_TRACE(n);
      session.UI().ClearCalls();
      session.UI().AnswerYes();
      // the directory question cancelled
      zApp->Help(100, session.MainFrame());
      session.Settle();

      ASSERT_EQ(session.UI().Calls().size(), 1u);
      EXPECT_TRUE(session.UI().Calls()[0].text.StartsWith(question))
         << session.UI().Calls()[0].text;
      EXPECT_EQ(session.UI().Calls()[0].title, "Zelmarin Help");
      ASSERT_EQ(session.Dialogs().DirectoryPrompts().size(), size_t(n));
      EXPECT_EQ(session.Dialogs().DirectoryPrompts().back(),
                "Please choose the directory containing the Zelmarin help files.");
      EXPECT_EQ(FindHelpFrame(), nullptr);
   }

   // No ends it without the directory question
   session.UI().AnswerNo();
   zApp->Help(100, session.MainFrame());
   // Still the two from the loop: after No the directory question did not come.
   EXPECT_EQ(session.Dialogs().DirectoryPrompts().size(), 2u);

   EXPECT_EQ(session.Close(), 0);
}

TEST(Services, HelpOpensTheBookFromTheChosenDirectoryAndRemembersIt)
{
   zmtest::AppSession session;
   const std::string book = session.File("book");
   ASSERT_EQ(mkdir(book.c_str(), 0700), 0);
   ASSERT_TRUE(WriteHelpBook(book));
   zmtest::ConfigFixture& config = session.Config();
   // A directory without the book, so that the first request must ask and the chosen one can be
   // told from the configured one.
   config.SetGlobal("HelpDir", session.File("nohelp"));
   ASSERT_TRUE(session.Start());

   session.UI().AnswerYes();
   session.Dialogs().AnswerDirectory(book);
   // whatever the topic, the contents
   zApp->Help(512, session.MainFrame());

   wxWindow *help = nullptr;
   // The lambda stores the frame it finds in help, so the wait and the lookup are one step and the
   // pointer is set once this has passed.
   ASSERT_TRUE(session.WaitUntil([&help] { return (help = FindHelpFrame()) != nullptr; },
                                 5000));
   // Only the screenshot needs the frame to be visible, so a wait that runs out does not fail the
   // test.
   session.WaitUntil([help] { return help->IsShownOnScreen(); }, 3000);
   session.RunFor(300);
   session.Screenshot("help-contents", help);

   // a second request reuses the frame and asks nothing
   session.UI().ClearCalls();
   zApp->Help(100, session.MainFrame());
   session.Settle();
   EXPECT_TRUE(session.UI().Calls().empty());
   int helpFrames = 0;
   EXPECT_EQ(FindHelpFrame(&helpFrames), help);
   EXPECT_EQ(helpFrames, 1);
   // The frame is titled after the page that is open, "Welcome", and not after the book, whose
   // title is "Zelmarin Manual".
   EXPECT_EQ(static_cast<wxTopLevelWindow *>(help)->GetTitle(), "Zelmarin : Welcome");

   EXPECT_EQ(session.Close(), 0);
   // Read after Close, when the program has written its settings, the frame's size among them.
   const std::string saved = zmtest::ReadFile(config.Path());
   EXPECT_NE(saved.find("HelpDir=" + book), std::string::npos) << saved;
   EXPECT_NE(saved.find("HelpFrameWidth="), std::string::npos) << saved;

   // the next start finds the book there without asking
   zmtest::AppSession next;
   zmtest::AppOptions options;
   // The second session runs on the first one's file, which now holds the chosen directory.
   options.config = config.Path();
   ASSERT_TRUE(next.Start(options));
   zApp->Help(100, next.MainFrame());
   EXPECT_TRUE(next.WaitUntil([] { return FindHelpFrame() != nullptr; }, 5000));
   EXPECT_TRUE(next.UI().Calls().empty());
   EXPECT_TRUE(next.Dialogs().DirectoryPrompts().empty());
   EXPECT_EQ(next.Close(), 0);
}

// The book the program ships: found beside the program in the build tree
// and under the data directory of an installed prefix, with the pages the
// Help menu's topics name.
TEST(Services, TheProgramsOwnHelpBookOpensFromTheBuildTreeAndAnInstalledPrefix)
{
   zmtest::ScratchDir prefix("prefix");
   // The installation goes into a scratch prefix and its normal output is dropped. It must
   // succeed, since the second case reads the book from there.
   const std::string install = "cmake --install '" + std::string(ZM_BINARY_DIR) +
                               "' --prefix '" + prefix.Path() + "' >/dev/null";
   ASSERT_EQ(std::system(install.c_str()), 0) << install;

   const struct { const char *where; std::string dataDir; } cases[] = {
      { "build tree", ZM_BINARY_DIR },
      { "installed prefix", prefix.Path() + "/share/zelmarin" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.where);
      zmtest::AppSession session;
      session.Config().SetGlobal("GlobalDir", c.dataDir);
      ASSERT_TRUE(session.Start());

      // Help > Help Contents (F1)
      wxUIActionSimulator sim;
      // F1 is a menu key of the main frame and arrives there only when a window inside the frame
      // has the focus.
      ASSERT_TRUE(zmtest::GiveFocus(session, KeyboardTarget(session.MainFrame())));
      sim.KeyDown(WXK_F1);
      sim.KeyUp(WXK_F1);
      wxWindow *found = nullptr;
      ASSERT_TRUE(session.WaitUntil([&found] { return (found = FindHelpFrame()) != nullptr; },
                                    5000));
      wxHtmlHelpFrame *help = dynamic_cast<wxHtmlHelpFrame *>(found);
      ASSERT_NE(help, nullptr);
      wxHtmlWindow *page = help->GetHelpWindow()->GetHtmlWindow();
      // If the book were missing, the program would ask about the directory, so an empty list of
      // calls means it was found.
      EXPECT_TRUE(session.UI().Calls().empty()) << "the book was not found";
      EXPECT_EQ(page->GetOpenedPageTitle(), "Welcome");
      EXPECT_NE(page->ToText().Find("folder tree"), wxNOT_FOUND);

      // Help > Copyright and Help > Release Notes show their own texts
      const auto chooseFromHelp = [&](char item) {
         ASSERT_TRUE(zmtest::GiveFocus(session, KeyboardTarget(session.MainFrame())));
         sim.Char('h', wxMOD_ALT);
         session.RunFor(300);
         sim.Char(item);
         session.RunFor(300);
         session.Settle();
      };
      chooseFromHelp('o');
      // page still points at the same html window: the commands load a new page into the open
      // frame.
      EXPECT_EQ(page->GetOpenedPageTitle(), "Copyright");
      EXPECT_NE(page->ToText().Find(wxString::FromUTF8("Copyright \u00a9 2026")), wxNOT_FOUND)
         << page->ToText();
      session.WaitUntil([help] { return help->IsShownOnScreen(); }, 3000);
      session.RunFor(300);
      session.Screenshot(std::string("help-copyright-") +
                         (c.where[0] == 'b' ? "build" : "installed"), help);

      chooseFromHelp('r');
      EXPECT_EQ(page->GetOpenedPageTitle(), "Release notes");

      // a topic without a page of its own: the contents
      chooseFromHelp('c');
      EXPECT_EQ(page->GetOpenedPageTitle(), "Welcome");
      EXPECT_EQ(session.Close(), 0);
   }
}

TEST(Services, PrintSettingsAreSavedAtExitOnceUsed)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());
   wxZApp& app = session.App();
   // Drops what the start may have left, so that the count below belongs to SetPageSetupData
   // alone.
   zmtest::ClearAsserts();

   // before the first use there is nothing to copy into
   wxPageSetupDialogData early;
   early.SetMarginTopLeft(wxPoint(33, 44));
   app.SetPageSetupData(early);
   // One assert and no crash: the data is made by the first GetPrintData or GetPageSetupData,
   // which has not been called yet.
   ASSERT_EQ(zmtest::TakeAsserts().size(), 1u);

   wxPrintData *print = app.GetPrintData();
   ASSERT_TRUE(print);
   // The object is made once and the same pointer is returned afterwards, so changes made through
   // it are the ones saved at exit.
   EXPECT_EQ(app.GetPrintData(), print);
   EXPECT_EQ(print->GetFilename(), "zelmarin.ps");
   wxPageSetupDialogData *page = app.GetPageSetupData();
   ASSERT_TRUE(page);
   // The margins passed in too early were dropped and not kept for later.
   EXPECT_NE(page->GetMarginTopLeft(), wxPoint(33, 44));
   // Four different numbers, so that a swapped pair would show: left 5, top 6, right 7, bottom 8.
   // The points hold x before y.
   page->SetMarginTopLeft(wxPoint(5, 6));
   page->SetMarginBottomRight(wxPoint(7, 8));

   EXPECT_EQ(session.Close(), 0);

   const std::string saved = zmtest::ReadFile(session.File("z.conf"));
   // Entries that end in "=" are checked for presence only, as their values depend on the system's
   // defaults.
   for ( const char *entry : { "PrintFilenname=zelmarin.ps", "PrintOrientation=",
                               "PrintMode=", "PrintPaperType=", "PrintUseColour=",
                               "PrintMarginLeft=5", "PrintMarginTop=6",
                               "PrintMarginRight=7", "PrintMarginBottom=8" } )
      EXPECT_NE(saved.find(entry), std::string::npos) << entry << "\n" << saved;
}

TEST(Services, PrintSettingsUnusedLeaveNoKeys)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());
   EXPECT_EQ(session.Close(), 0);
   // The settings are saved only if they were asked for, so a run that never printed adds nothing
   // to the file.
   EXPECT_EQ(zmtest::ReadFile(session.File("z.conf")).find("PrintFilenname"), std::string::npos);
}

TEST(Services, TipOfTheDayFollowsItsOption)
{
   for ( long show : { 1L, 0L } )
   {
      SCOPED_TRACE(show);
      zmtest::AppSession session;
      zmtest::ConfigFixture& config = session.Config();
      config.SetGlobal("ShowTips", show);
      ASSERT_TRUE(session.Start());
      // The option is 1 or 0 and the count of tips is expected to equal it.
      EXPECT_EQ(session.Dialogs().TipsShown(), int(show));
      EXPECT_EQ(session.Close(), 0);
   }
}

// A module asks the interface for a list control: it gets one of the frame's
// children that keeps its column widths as the program's own lists do.
TEST(Services, ModulesGetRealListControlsThatKeepTheirWidths)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());
   wxFrame *frame = session.MainFrame();

   // The name "ModuleList" is what the widths are kept under. The second list below has the same
   // name but another id, so the id cannot be what brings them back.
   wxPListCtrl *list = ZInterface_Get()->CreatePListCtrl("ModuleList", frame, 4711, wxLC_REPORT);
   ASSERT_NE(list, nullptr);
   EXPECT_EQ(list->GetParent(), frame);
   EXPECT_EQ(list->GetId(), 4711);
   EXPECT_TRUE(list->InReportView());
   list->AppendColumn("Name");
   list->AppendColumn("Size");
   list->InsertItem(0, "first");
   EXPECT_EQ(list->GetItemCount(), 1);
   list->SetColumnWidth(1, 123);
   // The list is destroyed before the second one is made, so the width of 123 must come from what
   // was stored and not from a living control.
   list->Destroy();
   session.Settle();

   list = ZInterface_Get()->CreatePListCtrl("ModuleList", frame, 4712, wxLC_REPORT);
   ASSERT_NE(list, nullptr);
   list->AppendColumn("Name");
   list->AppendColumn("Size");
   list->SetSize(300, 100);
   // Waited for and not read at once, since the widths may be restored only after the new list has
   // been sized.
   ASSERT_TRUE(session.WaitUntil([list] { return list->GetColumnWidth(1) == 123; }, 3000))
      << list->GetColumnWidth(1);
   list->Destroy();
   EXPECT_EQ(session.Close(), 0);
}

namespace
{

// the tips the real window showed, each looked at and closed by a click
zmtest::AppSession *gs_tipSession = nullptr;
std::string gs_tipShot;
// Globals because the hook is a plain function that takes nothing but the parent window, so it has
// no other way to reach the session or hand back the texts.
std::vector<wxString> gs_tipsShown;

void ReadTheTipShown(zmtest::AppSession& s, wxDialog *dlg)
{
   wxTextCtrl *text = nullptr;
   for ( wxWindow *w : dlg->GetChildren() )
      if ( auto *t = dynamic_cast<wxTextCtrl *>(w) )
         text = t;
   // A dialog without a text control still adds an entry, so the count stays right and the
   // comparison with the file shows what is wrong.
   gs_tipsShown.push_back(text ? text->GetValue() : wxString("<no text>"));
   s.RunFor(300);
   s.Screenshot(gs_tipShot + "-" + std::to_string(gs_tipsShown.size()), dlg);
   wxWindow *close = dlg->FindWindow(wxID_CLOSE);
   ASSERT_TRUE(close);
   // The click ends the dialog, and with it the ShowTip call that is waiting in ShowTheRealTip.
   ASSERT_TRUE(zmtest::Click(s, close));
}

// The program's own tip window, with a script armed just before it comes.
void ShowTheRealTip(wxWindow *parent)
{
   // Setting the hooks returns the ones in force, so an empty set is passed just to get them. They
   // are put back without showTip: with it, ShowTip would call this function again instead of
   // opening the program's window.
   const ZAppDialogHooks hooks = ZAppDialogs_SetHooks(ZAppDialogHooks());
   ZAppDialogHooks without = hooks;
   without.showTip = nullptr;
   ZAppDialogs_SetHooks(without);
   {
      // Armed first, because ShowTip does not return until the window is closed and nobody else
      // would close it.
      zmtest::DialogScript script(*gs_tipSession, "Tip of the Day", ReadTheTipShown);
      ShowTip(parent);
      EXPECT_TRUE(script.Ran());
   }
   // Put back for the next tip, which has to come through this function again.
   ZAppDialogs_SetHooks(hooks);
}

} // anonymous namespace

// The tips the program ships, found under the data directory of the build tree
// and of an installed prefix: the first at the start of a configuration that
// leaves them on, the next one by Help > Show a tip.
TEST(Services, TheProgramsOwnTipsShowAtTheStartAndOnTheCommand)
{
   zmtest::ScratchDir prefix("tipsprefix");
   const std::string install = "cmake --install '" + std::string(ZM_BINARY_DIR) +
                               "' --prefix '" + prefix.Path() + "' >/dev/null";
   ASSERT_EQ(std::system(install.c_str()), 0) << install;

   // the tips as the file has them, comments left out
   std::vector<wxString> tips;
   {
      const std::string text = zmtest::ReadFile(std::string(ZM_SOURCE_DIR) + "/share/doc/Tips.txt");
      size_t start = 0;
      // A line counts when its newline is found, so text after the last newline is left out. Empty
      // lines and those starting with "#" are not tips.
      for ( size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1 )
      {
         const std::string line = text.substr(start, end - start);
         if ( !line.empty() && line[0] != '#' )
            tips.push_back(wxString::FromUTF8(line));
      }
   }
   // Guards the look at tips[0] and tips[1] below, and fails if the file was not read.
   ASSERT_GE(tips.size(), 20u);

   const struct { const char *where; std::string dataDir; } cases[] = {
      { "build", ZM_BINARY_DIR },
      { "installed", prefix.Path() + "/share/zelmarin" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.where);
      zmtest::AppSession session;
      session.Config().SetGlobal("GlobalDir", c.dataDir);
      // as a new configuration has it
      session.Config().Remove("/Profiles", "ShowTips");
      gs_tipSession = &session;
      gs_tipShot = std::string("tip-") + c.where;
      gs_tipsShown.clear();
      // Only showTip is replaced; the other hooks of the session stay. This must come before
      // Start, since the first tip is shown while the program starts.
      ZAppDialogHooks hooks = ZAppDialogs_SetHooks(ZAppDialogHooks());
      hooks.showTip = ShowTheRealTip;
      ZAppDialogs_SetHooks(hooks);

      ASSERT_TRUE(session.Start()) << session.AllLogged();
      ASSERT_EQ(gs_tipsShown.size(), 1u);

      wxUIActionSimulator sim;
      ASSERT_TRUE(zmtest::GiveFocus(session, KeyboardTarget(session.MainFrame())));
      sim.Char('h', wxMOD_ALT);
      session.RunFor(300);
      sim.Char('t');
      // The text is added to the list before the window is closed, so a size of 2 can be seen with
      // the dialog still open; the Settle after it lets the dialog go.
      EXPECT_TRUE(session.WaitUntil([] { return gs_tipsShown.size() == 2; }, 5000));
      session.Settle();

      ASSERT_EQ(gs_tipsShown.size(), 2u);
      EXPECT_EQ(gs_tipsShown[0], tips[0]);
      // The second tip follows the first in the file, so the position moved on by one between the
      // two.
      EXPECT_EQ(gs_tipsShown[1], tips[1]);
      EXPECT_EQ(session.Close(), 0);
      // The session ends with this round, and the pointer must not outlive it.
      gs_tipSession = nullptr;
   }
}
