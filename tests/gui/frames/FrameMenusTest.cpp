// Frames built on the frame base under the private display: the "&Mail" menu of
// the main frame and of a child frame, the "&Folder" entries chosen with the
// pointer, the tool bars of the frame kinds and a click on a button, and
// "R&un Python script..." following accepted options.
#include "FrameTestUtil.h"
#include "TestFrame.h"

#include "Fixtures.h"
#include "TestSupport.h"

#include "InitPython.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZModule.h"
#include "gui/foldertree/wxFolderTree.h"
#include "gui/frame/wxMainFrame.h"
#include "gui/app/wxZApp.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <cstdarg>

namespace
{

// The tests run in one session, started once for the suite, so whatever a test changes in frames,
// menus or the profile is seen by the next. That is why tests here remove the frames they make and
// delete the entries and "/Frames/..." groups they used.
class FrameMenus : public zmtest::SessionSuite
{
protected:
   static void SetUpTestSuite()
   {
      // one identity, so that the main tool bar has its choice
      StartSession([](zmtest::AppSession& s)
         { s.Config().Set("/Ids/Work", "ReturnAddress", "work@example.org"); });
   }

   // The cast gives null when there is no main frame or it is of another class, so callers assert
   // the result before using it.
   static wxMainFrame *Main()
   {
      return dynamic_cast<wxMainFrame *>(ms_session->MainFrame());
   }

   // The labels keep their mnemonics and accelerators, so expected texts are written in full, as
   // in "E&xit\tCtrl-Q". A separator becomes "-", which lets a test check where it stands as well.
   static std::vector<wxString> Labels(wxMenu *menu)
   {
      std::vector<wxString> labels;
      for ( wxMenuItem *item : menu->GetMenuItems() )
         labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
      return labels;
   }

   // the tools as "|" for a separator, "[choice]" for a control, else the id
   static std::vector<wxString> Tools(wxToolBar *bar)
   {
      std::vector<wxString> tools;
      // Ids are turned into decimal text so that tools, separators and controls fit in one list,
      // in bar order. An Open button between two separators gives "|", "179", "|".
      for ( size_t n = 0; n < bar->GetToolsCount(); n++ )
      {
         const wxToolBarToolBase *tool = bar->GetToolByPos(int(n));
         if ( tool->IsSeparator() )
            tools.push_back("|");
         else if ( tool->IsControl() )
            tools.push_back("[choice]");
         else
            tools.push_back(wxString::Format("%d", tool->GetId()));
      }
      return tools;
   }

   // Turns the literals into the same type that Tools() returns, so that the two lists can be
   // compared directly and are printed in full on a mismatch.
   static std::vector<wxString> Expect(std::initializer_list<const char *> list)
   {
      return std::vector<wxString>(list.begin(), list.end());
   }

};

} // anonymous namespace

TEST_F(FrameMenus, CloseWindowOnlyInChildFrames)
{
   wxMainFrame *main = Main();
   ASSERT_TRUE(main);
   wxMenuBar *bar = main->GetMenuBar();
   ASSERT_TRUE(bar);
   EXPECT_EQ(bar->GetMenuLabel(0), "&Mail");
   EXPECT_EQ(bar->GetMenuLabel(1), "&Folder");
   // the seven of the table and the Tools menu of the migration module
   EXPECT_EQ(bar->GetMenuCount(), 8u);

   const std::vector<wxString> mainMail = Labels(bar->GetMenu(0));
   EXPECT_EQ(std::count(mainMail.begin(), mainMail.end(), "&Close window\tCtrl-W"), 0);
   EXPECT_EQ(mainMail.back(), "E&xit\tCtrl-Q");
   EXPECT_EQ(mainMail[mainMail.size() - 2], "Awa&y mode\tCtrl-Y");
   // Counting from the end keeps these checks independent of how many entries come before. In the
   // child frame the same third place from the end holds "&Close window", and the child's menu is
   // one entry longer.
   EXPECT_EQ(mainMail[mainMail.size() - 3], "-");

   zmtest::TestFrame *child = new zmtest::TestFrame("ChildMenus", main);
   child->AddFileMenu();
   child->AddHelpMenu();
   const std::vector<wxString> childMail = Labels(child->GetMenuBar()->GetMenu(0));
   ASSERT_GE(childMail.size(), 3u);
   EXPECT_EQ(childMail[childMail.size() - 3], "&Close window\tCtrl-W");
   EXPECT_EQ(childMail[childMail.size() - 2], "Awa&y mode\tCtrl-Y");
   EXPECT_EQ(childMail.back(), "E&xit\tCtrl-Q");
   // the rest of both is the same
   EXPECT_EQ(childMail.size(), mainMail.size() + 1);
   // Destroy() on a top level window puts the deletion off until the event loop is idle. Settling
   // afterwards lets the child go before the next test uses the main frame.
   child->Destroy();
   ms_session->Settle();
}

TEST_F(FrameMenus, FolderEntriesChosenWithThePointer)
{
   wxMainFrame *main = Main();
   ASSERT_TRUE(main);
   main->SetSize(20, 50, 700, 450);
   ASSERT_TRUE(zmtest::GiveFocus(*ms_session, main));

   // what the frame's menus report while the test runs
   struct Recorder : wxEvtHandler
   {
      // Handlers bound at run time are tried before the frame's own event table, so the recorder
      // sees the events first.
      explicit Recorder(wxWindow *w) : win(w)
      {
         win->Bind(wxEVT_MENU, &Recorder::OnMenu, this);
         win->Bind(wxEVT_MENU_OPEN, &Recorder::OnOpen, this);
         win->Bind(wxEVT_MENU_HIGHLIGHT, &Recorder::OnHighlight, this);
      }
      // The frame outlives this local object, so the bindings end with it. Each Unbind() names the
      // same method and handler as its Bind(), otherwise it would find nothing to remove.
      ~Recorder() override
      {
         win->Unbind(wxEVT_MENU, &Recorder::OnMenu, this);
         win->Unbind(wxEVT_MENU_OPEN, &Recorder::OnOpen, this);
         win->Unbind(wxEVT_MENU_HIGHLIGHT, &Recorder::OnHighlight, this);
      }
      wxWindow *win;
      std::vector<int> commands;
      wxMenu *opened = nullptr;
      int highlighted = -1;
      // the entry is chosen, not carried out: the test is about reaching it
      void OnMenu(wxCommandEvent& e) { commands.push_back(e.GetId()); }
      // Skip() lets the frame go on handling opening and highlighting as usual. OnMenu() does not
      // call it, which is what stops the chosen command from being carried out.
      void OnOpen(wxMenuEvent& e) { opened = e.GetMenu(); e.Skip(); }
      void OnHighlight(wxMenuEvent& e) { highlighted = e.GetMenuId(); e.Skip(); }
   } rec(main);
   std::vector<int>& commands = rec.commands;
   // A reference to the pointer itself, so that clearing it in the lambdas clears the recorder's
   // field and a later event is seen through the same name.
   wxMenu *&opened = rec.opened;
   int& highlighted = rec.highlighted;

   wxMenu *folder = main->GetMenuBar()->GetMenu(1);
   wxUIActionSimulator sim;
   // Read once, after the resize. The pointer positions below are computed from it, so the frame
   // has to stay where it is for the rest of the test.
   const wxPoint origin = main->GetScreenPosition();

   // the title "&Folder": along the menu bar until the menu that opens is it
   const auto openFolderMenu = [&]() -> wxPoint
   {
      // Clicks at x = 5, 13, 21 and so on, 10 pixels below the frame's top edge. Searching this
      // way keeps the test free of font and theme widths, as long as a title is wider than the
      // step of 8.
      for ( int x = 5; x < 400; x += 8 )
      {
         // Cleared before each click, so that a menu opened at the previous position is not taken
         // for the result of this one.
         opened = nullptr;
         const wxPoint at = origin + wxPoint(x, 10);
         sim.MouseMove(at);
         ms_session->RunFor(30);
         sim.MouseClick();
         ms_session->WaitUntil([&] { return opened != nullptr; }, 400);
         if ( opened == folder )
            return at;
         if ( opened )
         {
            // Another menu came up, so it is closed before the next position is tried. The
            // condition of the wait below is never true, so it runs its full time and gives the
            // menu time to go away.
            sim.Char(WXK_ESCAPE);
            ms_session->WaitUntil([] { return false; }, 150);
         }
      }
      // Stands for "not found"; callers compare with it before they use the position.
      return wxDefaultPosition;
   };

   // then down the open menu until the entry is highlighted, and click it
   const auto choose = [&](const wxPoint& title, int id, const char *shot) -> bool
   {
      for ( int y = 20; y < 700; y += 6 )
      {
         // Back to -1, meaning nothing reported yet, so the wait ends early only for a highlight
         // that arrives after this reset.
         highlighted = -1;
         sim.MouseMove(title + wxPoint(20, y));
         ms_session->WaitUntil([&] { return highlighted != -1; }, 60);
         if ( highlighted == id )
         {
            if ( shot )
               ms_session->Screenshot(shot);
            sim.MouseClick();
            // Waits for the first recorded command, so the list has to be empty on entry. With an
            // old id still in it the wait would end at once and prove nothing.
            return ms_session->WaitUntil([&] { return !commands.empty(); });
         }
      }
      return false;
   };

   wxPoint title = openFolderMenu();
   ASSERT_NE(title, wxDefaultPosition) << "the \"&Folder\" menu did not open";
   ASSERT_TRUE(choose(title, 144, "frame-folder-menu-open"));
   EXPECT_EQ(commands, std::vector<int>{ 144 });

   // Without this the second choice would be compared with a list that still begins with 144.
   commands.clear();
   title = openFolderMenu();
   ASSERT_NE(title, wxDefaultPosition);
   ASSERT_TRUE(choose(title, 143, nullptr));
   EXPECT_EQ(commands, std::vector<int>{ 143 });

}

TEST_F(FrameMenus, ToolBarsOfTheFrameKinds)
{
   wxMainFrame *main = Main();
   ASSERT_TRUE(main);
   wxToolBar *bar = main->GetToolBar();
   ASSERT_TRUE(bar);
   // Check mail | Compose | Next unread, Open, Reply, Reply to all, Forward,
   // Print, Delete | Addresses, identity | Help | Exit
   EXPECT_EQ(Tools(bar), Expect({ "103", "|", "100", "|", "211", "179", "185", "189", "193",
                                  "181", "205", "|", "168", "[choice]", "|", "322", "|",
                                  "127" }));
   // The identity control is looked up by its window id. Its two entries are "Default" and the
   // "Work" identity that the suite's setup writes to the configuration.
   wxChoice *ident = dynamic_cast<wxChoice *>(bar->FindControl(4998));
   ASSERT_TRUE(ident);
   EXPECT_EQ(ident->GetCount(), 2u);
   EXPECT_EQ(ident->GetString(0), "Default");
   EXPECT_EQ(ident->GetString(1), "Work");
   ms_session->Screenshot("frame-main-toolbar", main);

   const struct { int kind; std::vector<wxString> tools; } cases[] =
   {
      { WXFRAME_COMPOSE, Expect({ "242", "|", "248", "251", "239", "254", "|", "168",
                                  "|", "322", "|", "124", "|", "127" }) },
      { WXFRAME_FOLDER, Expect({ "179", "|", "100", "|", "211", "185", "193", "181", "205",
                                 "|", "168", "|", "322", "|", "124", "|", "127" }) },
      { WXFRAME_MESSAGE, Expect({ "100", "185", "193", "181", "205", "|", "168",
                                  "|", "322", "|", "124", "|", "127" }) },
      // begins with a separator and ends Help, Close, Exit
      { WXFRAME_ADB, Expect({ "|", "304", "305", "312", "|", "314",
                              "|", "322", "|", "124", "|", "127" }) },
   };
   // The menu is added before the bars are made, and the frame is never shown, since only the
   // bar's contents matter. None of the expected lists has a "[choice]", which the search for
   // control 4998 confirms.
   for ( const auto& c : cases )
   {
      zmtest::TestFrame *frame = new zmtest::TestFrame("KindTools", main, c.kind);
      frame->AddFileMenu();
      frame->InitToolAndStatusBars();
      ASSERT_TRUE(frame->GetToolBar());
      EXPECT_EQ(Tools(frame->GetToolBar()), c.tools) << c.kind;
      EXPECT_FALSE(frame->GetToolBar()->FindControl(4998)) << c.kind;
      delete frame;
   }
   // Done after the last frame of this name is gone, so that its stored settings do not stay
   // behind in the shared session.
   wxConfigBase::Get()->DeleteGroup("/Frames/KindTools");

   EnableToolbarButton(bar, WXTBAR_MSG_REPLY, false);
   EXPECT_FALSE(bar->GetToolEnabled(185));
   // Besides checking the way back, this leaves the main frame's Reply button enabled for the
   // tests that follow.
   EnableToolbarButton(bar, WXTBAR_MSG_REPLY, true);
   EXPECT_TRUE(bar->GetToolEnabled(185));
   {
      // Catches the assertion for as long as this block lasts, so that a null tool bar can be
      // shown to be reported by its message instead of stopping the program.
      zmtest::AssertCatcher asserts;
      EnableToolbarButton(nullptr, WXTBAR_MSG_REPLY, false);
      EXPECT_TRUE(asserts.Caught("no toolbar in EnableToolbarButton"));
   }
}

TEST_F(FrameMenus, ShowTbarImagesChoosesIconsTextOrBoth)
{
   wxMainFrame *main = Main();
   ASSERT_TRUE(main);
   Profile *profile = zApp->GetProfile();

   const struct { long value; bool icons, text; const char *shot; } cases[] =
   {
      { 0, true, false, "frame-toolbar-icons" },
      { 1, false, true, "frame-toolbar-text" },
      { 2, true, true, "frame-toolbar-both" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.value);
      // Written before the frame exists, because the style is checked on a bar built under this
      // setting; each round makes a new frame for that reason.
      profile->writeEntry("ShowTbarImages", c.value);
      zmtest::TestFrame *frame = new zmtest::TestFrame("TbarImages", main, WXFRAME_COMPOSE);
      frame->AddFileMenu();
      frame->InitToolAndStatusBars();
      frame->Show();
      ms_session->Settle();
      wxToolBar *bar = frame->GetToolBar();
      ASSERT_TRUE(bar);
      const long style = bar->GetWindowStyleFlag();
      EXPECT_EQ((style & wxTB_NOICONS) == 0, c.icons);
      // wxTB_TEXT is expected only together with icons. For value 1, icons is false and text is
      // true, so the flag must be absent and the text-only bar is recognised by wxTB_NOICONS
      // alone.
      EXPECT_EQ((style & wxTB_TEXT) != 0, c.icons && c.text);
      EXPECT_TRUE(style & wxTB_FLAT);
      // Compares two truth values: 24 by 24 is required with icons, and any other size without
      // them.
      EXPECT_EQ(bar->GetToolBitmapSize() == wxSize(24, 24), c.icons);

      const wxToolBarToolBase *send = bar->FindById(242);
      ASSERT_TRUE(send);
      // shown or not by the style, it names the button in every case
      EXPECT_EQ(send->GetLabel(), "Send");
      EXPECT_EQ(send->GetNormalBitmap().IsOk(), c.icons);
      EXPECT_EQ(send->GetShortHelp(), "Send Message");
      ms_session->Screenshot(c.shot, frame);
      delete frame;
   }
   profile->DeleteEntry("ShowTbarImages");
   wxConfigBase::Get()->DeleteGroup("/Frames/TbarImages");
}

TEST_F(FrameMenus, ClickOnAButtonSendsItsId)
{
   wxMainFrame *main = Main();
   ASSERT_TRUE(main);
   zmtest::TestFrame *frame = new zmtest::TestFrame("ToolClick", main, WXFRAME_COMPOSE);
   frame->AddFileMenu();
   frame->InitToolAndStatusBars();
   frame->ShowInInitialState();
   ASSERT_TRUE(zmtest::GiveFocus(*ms_session, frame));
   wxToolBar *bar = frame->GetToolBar();
   ASSERT_TRUE(bar);

   int entered = -1;
   // The event's selection is the id of the tool entered, or -1 when the pointer leaves one. The
   // lambda refers to a local variable, which is fine because the bar is deleted with its frame
   // before the function ends.
   bar->Bind(wxEVT_TOOL_ENTER, [&](wxCommandEvent& e) { entered = e.GetSelection(); e.Skip(); });

   // along the bar until the pointer is over "Clear"
   wxUIActionSimulator sim;
   const wxPoint origin = bar->GetScreenPosition();
   const int mid = bar->GetSize().y / 2;
   bool over = false;
   // Stops at the first position where tool 251 reports the pointer and moves no further, so the
   // click below lands on that button.
   for ( int x = 2; x < bar->GetSize().x && !over; x += 4 )
   {
      sim.MouseMove(origin + wxPoint(x, mid));
      ms_session->WaitUntil([&] { return entered == 251; }, 40);
      over = entered == 251;
   }
   ASSERT_TRUE(over) << "the pointer never came over the button";
   sim.MouseClick();
   ASSERT_TRUE(ms_session->WaitUntil([&] { return !frame->commands.empty(); }));
   EXPECT_EQ(frame->commands, std::vector<int>{ 251 });
   ms_session->Screenshot("frame-toolbar-clicked", frame);

   delete frame;
   wxConfigBase::Get()->DeleteGroup("/Frames/ToolClick");
}

TEST_F(FrameMenus, RunPythonScriptFollowsAcceptedOptions)
{
   wxMainFrame *main = Main();
   ASSERT_TRUE(main);
   zmtest::TestFrame *child = new zmtest::TestFrame("PyFrame", main);
   child->AddFileMenu();

   const auto enabled = [](wxFrame *f) { return f->GetMenuBar()->IsEnabled(108); };
   EXPECT_FALSE(enabled(main));
   EXPECT_FALSE(enabled(child));

   Profile *profile = zApp->GetProfile();
   profile->writeEntry("UsePython", 1L);
   SetPythonInitializedForTesting(true);

   // settings only tried with Apply leave the entry alone
   ZEventManager::Dispatch(new ZEventOptionsChangeData(profile, ZEventOptionsChangeData::Apply));
   // The option and the interpreter flag are both on by now, so the entries are still disabled
   // purely because the event was of the Apply kind.
   EXPECT_FALSE(enabled(main));
   EXPECT_FALSE(enabled(child));

   ZEventManager::Dispatch(new ZEventOptionsChangeData(profile, ZEventOptionsChangeData::Ok));
   // One accepted change updates the main frame and the child alike, and it has taken effect by
   // the time Dispatch() returns.
   EXPECT_TRUE(enabled(main));
   EXPECT_TRUE(enabled(child));

   // without the interpreter the option alone is not enough
   SetPythonInitializedForTesting(false);
   // The entries are worked out again when an accepted change is dispatched, so the event is sent
   // anew after the flag is cleared.
   ZEventManager::Dispatch(new ZEventOptionsChangeData(profile, ZEventOptionsChangeData::Ok));
   EXPECT_FALSE(enabled(main));
   EXPECT_FALSE(enabled(child));

   profile->DeleteEntry("UsePython");
   delete child;
   wxConfigBase::Get()->DeleteGroup("/Frames/PyFrame");
}

namespace
{

// A module that takes the menu commands it is offered.
class MenuModule : public ZModule
{
public:
   wxString GetName() const override { return "TestMenuModule"; }
   wxString GetInterface() const override { return "Test"; }
   wxString GetDescription() const override { return "takes menu commands"; }
   wxString GetVersion() const override { return "1.00"; }
   void GetZVersion(int *major, int *minor, int *release) const override
      { *major = 0; *minor = 68; *release = 0; }
   // What follows the request depends on its code, so the id is read only for Entry_MenuCommand.
   // Other requests get 0; 1 tells the caller that the command was taken.
   int Entry(int request, ...) override
   {
      if ( request != Entry_MenuCommand )
         return 0;
      va_list ap;
      va_start(ap, request);
      const int id = va_arg(ap, int);
      va_end(ap);
      received.push_back(id);
      return 1;
   }

   // Static, so that the test can read the ids without a pointer to the concrete module class; it
   // holds just a ZModule pointer.
   static std::vector<int> received;
};

std::vector<int> MenuModule::received;

// The factory handed to ZModule_Register(). It needs none of its arguments, and the object it
// makes is reference counted.
ZModule *CreateMenuModule(int, int, int, ZInterface *, int *)
{
   return new MenuModule;
}

} // anonymous namespace

TEST_F(FrameMenus, ModuleCommandsReachTheLoadedModules)
{
   wxMainFrame *main = Main();
   ASSERT_TRUE(main);

   // nothing loaded takes them
   EXPECT_FALSE(main->ProcessModulesMenu(10000));

   ZModule_Register("TestMenuModule", "Test", "takes menu commands", "1.00", &CreateMenuModule);
   ZModule *module = ZModule::LoadModule("TestMenuModule");
   ASSERT_TRUE(module);
   // Taken while the test holds its own reference, as the value to return to after the menu calls
   // below.
   const uint32_t refs = module->GetRefCount();

   EXPECT_TRUE(main->ProcessModulesMenu(10103));
   EXPECT_TRUE(main->ProcessModulesMenu(10000));
   // outside the range they are not offered
   EXPECT_FALSE(main->ProcessModulesMenu(10104));
   EXPECT_FALSE(main->ProcessModulesMenu(9999));
   // Two of the four ids sent since loading are here, in the order of the calls: 10103 and 10000
   // are the ends of the accepted range, while 10104 and 9999 just outside never reached Entry().
   EXPECT_EQ(MenuModule::received, (std::vector<int>{ 10103, 10000 }));
   // the listing's references are all given back
   EXPECT_EQ(module->GetRefCount(), refs);

   module->DecRef();
}

// Help > Show a tip by keys: with no tips file the user is told so, with one
// the tip of the day comes up.
TEST(FrameMenusTip, ShowATipSaysWhenThereAreNoTips)
{
   for ( bool withTips : { false, true } )
   {
      SCOPED_TRACE(withTips);
      // Each round has a program of its own, because the data directory and the tips setting have
      // to be in the configuration before Start().
      zmtest::AppSession session;
      const std::string data = session.File("data");
      ASSERT_EQ(zmtest::Run({ "mkdir", "-p", data + "/doc" }), 0);
      if ( withTips )
         zmtest::WriteFile(data + "/doc/Tips.txt", "A tip.\n");
      session.Config().SetGlobal("GlobalDir", data);
      // Keeps a tip from coming up at startup, so that the count of 1 expected below comes from
      // the menu entry.
      session.Config().SetGlobal("ShowTips", 0L);
      ASSERT_TRUE(session.Start()) << session.AllLogged();
      ASSERT_EQ(session.App().GetDataDir(), data);
      // Drops whatever was logged during startup, so that the first box found later belongs to the
      // menu command.
      session.Dialogs().ClearLogBoxes();

      wxMainFrame *main = dynamic_cast<wxMainFrame *>(session.MainFrame());
      ASSERT_TRUE(main);
      ASSERT_TRUE(zmtest::GiveFocus(session, main->GetFolderTree()->GetTreeCtrl()));
      wxUIActionSimulator sim;
      // Alt-H opens the Help menu, and after a pause for it to appear the plain "t" picks the
      // entry by its mnemonic. The focus was given to the tree first so that the keys go to the
      // main frame.
      sim.Char('h', wxMOD_ALT);
      session.RunFor(300);
      sim.Char('t');
      if ( withTips )
      {
         EXPECT_TRUE(session.WaitUntil([&] { return session.Dialogs().TipsShown() == 1; }));
         // Leaves time for a late message box to appear, since checking at once could miss it.
         session.RunFor(300);
         EXPECT_TRUE(session.Dialogs().LogBoxes().empty());
      }
      else
      {
         // An assertion rather than an expectation, because front() on an empty list below would
         // be undefined.
         ASSERT_TRUE(session.WaitUntil([&] { return !session.Dialogs().LogBoxes().empty(); }));
         const wxString text = session.Dialogs().LogBoxes().front().text;
         EXPECT_TRUE(text.Contains("There are no tips to show")) << text;
         EXPECT_TRUE(text.Contains(data + "/doc/Tips.txt")) << text;
         EXPECT_EQ(session.Dialogs().TipsShown(), 0);
      }
      EXPECT_EQ(session.Close(), 0);
   }
}
