// The sizes windows come back with: the main frame's panes after Full screen
// on and off and after a restart, on a screen of 1280x900.
#include "MainFrameTestUtil.h"

#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "TestSupport.h"
#include "Xvfb.h"

#include "gui/dialogs/PersistentControls.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"

#include "ZFolder.h"

#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/splitter.h>

#include <memory>

using namespace zmtest;

namespace
{

std::vector<std::string> DatedMessages()
{
   std::vector<std::string> msgs;
   for ( int k = 0; k < 3; k++ )
      msgs.push_back("From: Somebody With A Long Name <somebody.long@example.org>\n"
                     "To: me@example.org\nSubject: Message " + std::to_string(k) +
                     "\nDate: Wed, 30 Sep 2026 23:5" + std::to_string(k) + ":00 +0000\n"
                     "Message-ID: <sized" + std::to_string(k) + "@example.org>\n"
                     "Status: RO\n\nText.\n");
   return msgs;
}

// The files of the program kept across its runs: configuration, user
// directory and home.
struct Installation
{
   ScratchDir dir{"sizes"};

   AppOptions Options() const
   {
      AppOptions o;
      o.config = dir.File("z.conf");
      o.userDir = dir.File("home") + "/.zelmarin";
      o.home = dir.File("home");
      return o;
   }
};

wxSplitterWindow *ViewSplitter(wxMainFrame *main)
{
   return dynamic_cast<wxSplitterWindow *>(main->GetFolderView()->GetWindow());
}

wxSplitterWindow *MainSplitter(wxMainFrame *main)
{
   return dynamic_cast<wxSplitterWindow *>(main->GetFolderTree()->GetWindow()->GetParent());
}

// Drags the sash to the position, as the user does.
bool DragSash(AppSession& s, wxSplitterWindow *splitter, int position)
{
   const bool vertical = splitter->GetSplitMode() == wxSPLIT_VERTICAL;
   const int mid = splitter->GetSashPosition() + splitter->GetSashSize() / 2;
   const wxSize size = splitter->GetClientSize();
   const wxPoint from = vertical ? wxPoint(mid, size.y / 2) : wxPoint(size.x / 2, mid);
   const wxPoint to = vertical ? wxPoint(position + splitter->GetSashSize() / 2, size.y / 2)
                               : wxPoint(size.x / 2, position + splitter->GetSashSize() / 2);
   wxUIActionSimulator sim;
   sim.MouseMove(splitter->ClientToScreen(from));
   s.Settle();
   sim.MouseDown();
   s.Settle();
   sim.MouseMove(splitter->ClientToScreen((from + to) / 2));
   s.Settle();
   sim.MouseMove(splitter->ClientToScreen(to));
   s.Settle();
   sim.MouseUp();
   return s.WaitUntil([&] { return std::abs(splitter->GetSashPosition() - position) <= 2; });
}

bool OpenInMain(AppSession& s, const wxString& name)
{
   wxMainFrame *main = MainOf(s);
   ZFolder_obj folder(ZFolder::Get(name));
   if ( !main || !folder || !main->OpenFolder(folder.Get()) )
      return false;
   return s.WaitUntil([&] { return main->GetFolderView()->GetListCtrl()->GetItemCount() == 3; });
}

} // anonymous namespace

TEST(WindowSizes, PanesComeBackAfterFullScreenAndRestart)
{
   // the display of this test process: started here, at the size wanted
   Xvfb::SetScreenSize(1280, 900);
   ASSERT_TRUE(Xvfb::Start());

   Installation inst;
   const std::string mbox = inst.dir.File("home") + "/Dated";
   ASSERT_EQ(zmtest::Run({ "mkdir", "-p", inst.dir.File("home") }), 0);
   ASSERT_TRUE(WriteMbox(mbox, DatedMessages()));
   {
      ConfigFixture c(inst.dir.File("z.conf"));
      c.MboxFolder("Dated", mbox);
      ASSERT_TRUE(c.Write());
   }

   int treeWidth = 0, listHeight = 0;
   {
      AppSession session;
      ASSERT_TRUE(session.Start(inst.Options())) << session.AllLogged();
      wxMainFrame *main = MainOf(session);
      ASSERT_TRUE(main);
      session.Settle();

      const wxRect screen = wxDisplay(0u).GetClientArea();
      ASSERT_EQ(screen.GetSize(), wxSize(1280, 900));

      ASSERT_TRUE(OpenInMain(session, "Dated")) << session.AllLogged();
      wxFolderListCtrl *list = main->GetFolderView()->GetListCtrl();
      session.Settle();
      session.Screenshot("windowsizes-first-start", main);

      // the panes as the user leaves them
      wxSplitterWindow *tree = MainSplitter(main), *view = ViewSplitter(main);
      ASSERT_TRUE(tree && view);
      ASSERT_TRUE(DragSash(session, tree, 250));
      treeWidth = tree->GetSashPosition();
      listHeight = view->GetSashPosition();

      // Full screen on and off, from the keyboard
      ASSERT_TRUE(PressKey(session, list, WXK_F11));
      ASSERT_TRUE(session.WaitUntil([&] { return main->IsFullScreen(); }));
      session.RunFor(300);
      session.Screenshot("windowsizes-full-screen", main);
      ASSERT_TRUE(PressKey(session, list, WXK_F11));
      ASSERT_TRUE(session.WaitUntil([&] { return !main->IsFullScreen(); }));
      session.RunFor(300);
      EXPECT_EQ(tree->GetSashPosition(), treeWidth);
      EXPECT_EQ(view->GetSashPosition(), listHeight);
      session.Screenshot("windowsizes-after-full-screen", main);
      session.UI().AnswerYes();
      EXPECT_EQ(session.Close(), 0);
   }

   // the next start: the frame and the panes as they were
   {
      AppSession session;
      ASSERT_TRUE(session.Start(inst.Options())) << session.AllLogged();
      wxMainFrame *main = MainOf(session);
      ASSERT_TRUE(main);
      ASSERT_TRUE(OpenInMain(session, "Dated")) << session.AllLogged();
      session.RunFor(300);
      EXPECT_EQ(MainSplitter(main)->GetSashPosition(), treeWidth);
      EXPECT_EQ(ViewSplitter(main)->GetSashPosition(), listHeight);
      session.Screenshot("windowsizes-restarted", main);
      session.UI().AnswerYes();
      EXPECT_EQ(session.Close(), 0);
   }
}
