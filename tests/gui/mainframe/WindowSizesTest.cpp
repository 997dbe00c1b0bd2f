// The sizes windows come up and come back with: the main frame's panes after
// Full screen on and off and after a restart, the other frames' first sizes,
// on a screen of 1280x900.
#include "MainFrameTestUtil.h"

#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "ListColumns.h"
#include "TestSupport.h"
#include "Xvfb.h"

#include "gui/dialogs/PersistentControls.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/folderview/wxFolderViewFrame.h"
#include "gui/msgview/MessageView.h"
#include "gui/msgview/wxMessageView.h"

#include "ASMailFolder.h"
#include "Composer.h"
#include "MailFolder.h"

#include "ZFolder.h"

#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/splitter.h>

#include <memory>

using namespace zmtest;

namespace
{

// The long sender and full dates give the list's columns something wide to fit. "Status: RO" marks
// the messages as read and old, so they do not count as new mail. The minute is 5 followed by k,
// 23:50 to 23:52, which gives three distinct dates.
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
   // The tests declare the installation before their sessions, so it is destroyed after them and
   // the files last as long as a session uses them.
   ScratchDir dir{"sizes"};

   AppOptions Options() const
   {
      // The paths are the same at every call, which is what lets a second session read the
      // configuration the first one saved.
      AppOptions o;
      o.config = dir.File("z.conf");
      o.userDir = dir.File("home") + "/.zelmarin";
      o.home = dir.File("home");
      return o;
   }

   /// The configuration of a folder "Dated" of three messages.
   bool WithDatedFolder() const
   {
      const std::string mbox = dir.File("home") + "/Dated";
      if ( zmtest::Run({ "mkdir", "-p", dir.File("home") }) != 0 ||
           !WriteMbox(mbox, DatedMessages()) )
         return false;
      // This writes the file that Options() hands to the program, so it belongs before the first
      // start.
      ConfigFixture c(dir.File("z.conf"));
      c.MboxFolder("Dated", mbox);
      return c.Write();
   }
};

wxSplitterWindow *ViewSplitter(wxMainFrame *main)
{
   // The cast gives null when the view's window is no splitter, which a test can assert on before
   // using the sash.
   return dynamic_cast<wxSplitterWindow *>(main->GetFolderView()->GetWindow());
}

wxSplitterWindow *MainSplitter(wxMainFrame *main)
{
   // The splitter is reached from below, as the parent of the tree's window.
   return dynamic_cast<wxSplitterWindow *>(main->GetFolderTree()->GetWindow()->GetParent());
}

// Drags the sash to the position, as the user does.
bool DragSash(AppSession& s, wxSplitterWindow *splitter, int position)
{
   // A vertical split has its panes side by side, so its sash moves along x; a horizontal one
   // moves along y. The other coordinate stays at the middle of the window.
   const bool vertical = splitter->GetSplitMode() == wxSPLIT_VERTICAL;
   const int mid = splitter->GetSashPosition() + splitter->GetSashSize() / 2;
   const wxSize size = splitter->GetClientSize();
   // A sash position is its near edge, while the pointer holds its middle, so half the sash size
   // is added at both ends. With a sash 6 wide, dragging to 250 releases the pointer at 253.
   const wxPoint from = vertical ? wxPoint(mid, size.y / 2) : wxPoint(size.x / 2, mid);
   const wxPoint to = vertical ? wxPoint(position + splitter->GetSashSize() / 2, size.y / 2)
                               : wxPoint(size.x / 2, position + splitter->GetSashSize() / 2);
   wxUIActionSimulator sim;
   sim.MouseMove(splitter->ClientToScreen(from));
   s.Settle();
   sim.MouseDown();
   s.Settle();
   // The stop halfway gives the splitter a motion event with the button down before the final one,
   // as a real drag does, and each step is settled before the next.
   sim.MouseMove(splitter->ClientToScreen((from + to) / 2));
   s.Settle();
   sim.MouseMove(splitter->ClientToScreen(to));
   s.Settle();
   sim.MouseUp();
   // Two pixels of difference are accepted, so a caller that needs the exact place reads it back
   // from the splitter.
   return s.WaitUntil([&] { return std::abs(splitter->GetSashPosition() - position) <= 2; });
}

bool OpenInMain(AppSession& s, const wxString& name)
{
   wxMainFrame *main = MainOf(s);
   ZFolder_obj folder(ZFolder::Get(name));
   if ( !main || !folder || !main->OpenFolder(folder.Get()) )
      return false;
   // Three is the number of messages DatedMessages writes; the rows may arrive after OpenFolder
   // has returned.
   return s.WaitUntil([&] { return main->GetFolderView()->GetListCtrl()->GetItemCount() == 3; });
}

} // anonymous namespace

TEST(WindowSizes, PanesComeBackAfterFullScreenAndRestart)
{
   // the display of this test process: started here, at the size wanted
   Xvfb::SetScreenSize(1280, 900);
   ASSERT_TRUE(Xvfb::Start());

   Installation inst;
   ASSERT_TRUE(inst.WithDatedFolder());

   // These outlive the first session's block and carry its pane sizes to the comparison after the
   // restart.
   int treeWidth = 0, listHeight = 0;
   {
      AppSession session;
      ASSERT_TRUE(session.Start(inst.Options())) << session.AllLogged();
      wxMainFrame *main = MainOf(session);
      ASSERT_TRUE(main);
      session.Settle();

      const wxRect screen = wxDisplay(0u).GetClientArea();
      // The limits below are worked out for this size, so on another screen they would mean
      // nothing and the test stops.
      ASSERT_EQ(screen.GetSize(), wxSize(1280, 900));

      // the first start: two thirds of the screen
      const wxSize first = main->GetSize();
      // Two thirds of 1280x900 are 853x600; the lower limits of 800 and 560 leave some slack for
      // rounding and borders.
      EXPECT_GE(first.x, 800);
      EXPECT_GE(first.y, 560);
      EXPECT_LE(first.x, screen.width);
      EXPECT_LE(first.y, screen.height);

      ASSERT_TRUE(OpenInMain(session, "Dated")) << session.AllLogged();
      wxFolderListCtrl *list = main->GetFolderView()->GetListCtrl();
      session.Settle();
      session.Screenshot("windowsizes-first-start", main);

      // the date column holds the whole date, with room to spare at its sides
      int datePos = -1;
      // The column is looked up by its header instead of a fixed index, so the check does not
      // depend on the order of the columns.
      for ( int pos = 0; pos < list->GetColumnCount(); pos++ )
      {
         wxListItem col;
         col.SetMask(wxLIST_MASK_TEXT);
         if ( list->GetColumn(pos, col) && col.GetText() == "Date" )
            datePos = pos;
      }
      ASSERT_GE(datePos, 0);
      for ( long row = 0; row < list->GetItemCount(); row++ )
      {
         const wxString date = list->GetItemText(row, datePos);
         // The year must be part of the text, otherwise a shortened date would make the width
         // check below easy to pass.
         EXPECT_TRUE(date.Contains("2026")) << date;
         EXPECT_GE(list->GetColumnWidth(datePos), list->GetTextExtent(date).x + 12) << date;
      }
      // and no column needs the list scrolled sideways or cuts its header
      EXPECT_EQ(ColumnsCut(list), "");

      // the list a third of the view's height, the preview the rest
      wxSplitterWindow *split = ViewSplitter(main);
      ASSERT_TRUE(split);
      const int viewHeight = split->GetClientSize().y;
      // A view 600 high puts the sash at 200, give or take 30, and the preview then has to be at
      // least 300 high.
      EXPECT_NEAR(split->GetSashPosition(), viewHeight / 3, 30);
      EXPECT_GE(split->GetWindow2()->GetSize().y, viewHeight / 2);

      // the panes as the user leaves them
      wxSplitterWindow *tree = MainSplitter(main), *view = ViewSplitter(main);
      ASSERT_TRUE(tree && view);
      ASSERT_TRUE(DragSash(session, tree, 250));
      // The place really reached is stored, not the 250 asked for, because the drag may end two
      // pixels off. The list's height is read after the drag as well, so both values describe the
      // same layout.
      treeWidth = tree->GetSashPosition();
      listHeight = view->GetSashPosition();

      // Full screen on and off, from the keyboard
      ASSERT_TRUE(PressKey(session, list, WXK_F11));
      ASSERT_TRUE(session.WaitUntil([&] { return main->IsFullScreen(); }));
      // The frame reports full screen before its panes need have taken their new sizes; the pause
      // lets the layout finish, here and after the way back.
      session.RunFor(300);
      session.Screenshot("windowsizes-full-screen", main);
      ASSERT_TRUE(PressKey(session, list, WXK_F11));
      ASSERT_TRUE(session.WaitUntil([&] { return !main->IsFullScreen(); }));
      session.RunFor(300);
      // Equality is exact: a sash that drifts by a pixel per switch would add up over many of
      // them.
      EXPECT_EQ(tree->GetSashPosition(), treeWidth);
      EXPECT_EQ(view->GetSashPosition(), listHeight);
      EXPECT_EQ(ColumnsCut(list), "");
      session.Screenshot("windowsizes-after-full-screen", main);
      // The answer is set up before Close, so a question asked while closing does not hold the
      // program up.
      session.UI().AnswerYes();
      EXPECT_EQ(session.Close(), 0);
   }

   // the columns no one changed keep following the defaults
   const std::string saved = ReadFile(inst.dir.File("z.conf"));
   // Neither entry may be in the file after opening a folder, dragging the tree's sash and
   // switching full screen: a width stored without the user changing it would be taken as the
   // user's choice.
   EXPECT_EQ(saved.find("FolderListCtrl"), std::string::npos) << saved;
   EXPECT_EQ(saved.find("UserColWidths"), std::string::npos) << saved;

   // the next start: the frame and the panes as they were
   {
      AppSession session;
      ASSERT_TRUE(session.Start(inst.Options())) << session.AllLogged();
      wxMainFrame *main = MainOf(session);
      ASSERT_TRUE(main);
      ASSERT_TRUE(OpenInMain(session, "Dated")) << session.AllLogged();
      session.RunFor(300);
      // The folder is opened again before this, so that the panes are compared with the same
      // content as in the first session.
      EXPECT_EQ(MainSplitter(main)->GetSashPosition(), treeWidth);
      EXPECT_EQ(ViewSplitter(main)->GetSashPosition(), listHeight);
      EXPECT_EQ(ColumnsCut(main->GetFolderView()->GetListCtrl()), "");
      session.Screenshot("windowsizes-restarted", main);
      session.UI().AnswerYes();
      EXPECT_EQ(session.Close(), 0);
   }
}

// A stored size is tried too small, too large and usable. Each case has its own installation, so
// no case starts from the size another one saved.
TEST(WindowSizes, StoredFrameSizesAreKeptWithinTheScreenAndTheDefaults)
{
   Xvfb::SetScreenSize(1280, 900);
   ASSERT_TRUE(Xvfb::Start());

   // Equal least and most ask for one exact size: 100x80 has to come up as 600x400, and 700x500
   // stays as it is. For 4000x3000 a range is allowed, from 1200x850 up to the full 1280x900.
   const struct
   {
      long width, height;
      wxSize least, most;
   } cases[] =
   {
      { 100, 80, wxSize(600, 400), wxSize(600, 400) },
      { 4000, 3000, wxSize(1200, 850), wxSize(1280, 900) },
      { 700, 500, wxSize(700, 500), wxSize(700, 500) },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
      Installation inst;
      ASSERT_EQ(zmtest::Run({ "mkdir", "-p", inst.dir.File("home") }), 0);
      {
         ConfigFixture config(inst.dir.File("z.conf"));
         // With the frame stored at the corner, the whole screen is available to it, so its
         // position gives no reason to shrink it.
         config.Set("/Frames/wxMainFrame", "XPos", 0L);
         config.Set("/Frames/wxMainFrame", "YPos", 0L);
         config.Set("/Frames/wxMainFrame", "Width", c.width);
         config.Set("/Frames/wxMainFrame", "Height", c.height);
         // The file has to be written before the session starts, since the program takes the
         // frame's size from it when the frame is made.
         ASSERT_TRUE(config.Write());
      }
      AppSession session;
      ASSERT_TRUE(session.Start(inst.Options())) << session.AllLogged();
      wxMainFrame *main = MainOf(session);
      ASSERT_TRUE(main);
      session.Settle();
      const wxSize size = main->GetSize();
      EXPECT_GE(size.x, c.least.x);
      EXPECT_GE(size.y, c.least.y);
      EXPECT_LE(size.x, c.most.x);
      EXPECT_LE(size.y, c.most.y);
      session.UI().AnswerYes();
      EXPECT_EQ(session.Close(), 0);
   }
}

// A folder window, a message window and the composer are opened in turn in one session with
// nothing stored for them. The message is taken from the folder window's own folder, so that
// window stays open until the end.
TEST(WindowSizes, OtherFramesFirstComeUpFittingWhatTheyShow)
{
   Xvfb::SetScreenSize(1280, 900);
   ASSERT_TRUE(Xvfb::Start());

   Installation inst;
   ASSERT_TRUE(inst.WithDatedFolder());

   AppSession session;
   ASSERT_TRUE(session.Start(inst.Options())) << session.AllLogged();
   wxMainFrame *main = MainOf(session);
   ASSERT_TRUE(main);
   session.Settle();
   const wxSize screen = wxDisplay(0u).GetClientArea().GetSize();
   // The same limits hold for the three frames: at least 800x560, a little below two thirds of the
   // screen, and at most the screen itself.
   auto expectFirstSize = [&](wxTopLevelWindow *frame)
   {
      const wxSize size = frame->GetSize();
      EXPECT_GE(size.x, 800) << frame->GetTitle();
      EXPECT_GE(size.y, 560) << frame->GetTitle();
      EXPECT_LE(size.x, screen.x) << frame->GetTitle();
      EXPECT_LE(size.y, screen.y) << frame->GetTitle();
   };
   // a line of usual length, as a message or the editor holds it
   const wxString line = wxString('0', 78);

   // the folder in a window of its own: the list's columns whole
   ZFolder_obj folder(ZFolder::Get("Dated"));
   ASSERT_TRUE(folder);
   ASSERT_TRUE(OpenFolderViewFrame(folder.Get(), main)) << session.AllLogged();
   wxFolderViewFrame *folderFrame = nullptr;
   // The new frame is found by its type among the top-level windows; the test opens just one of
   // this kind, so the last match is the one.
   for ( wxWindow *w : wxTopLevelWindows )
      if ( auto *f = dynamic_cast<wxFolderViewFrame *>(w) )
         folderFrame = f;
   ASSERT_TRUE(folderFrame);
   wxFolderListCtrl *list = folderFrame->GetFolderView()->GetListCtrl();
   ASSERT_TRUE(session.WaitUntil([&] { return list->GetItemCount() == 3; }));
   session.Settle();
   expectFirstSize(folderFrame);
   EXPECT_EQ(ColumnsCut(list), "");
   session.Screenshot("windowsizes-folder-window", folderFrame);

   // a message in its window: a usual line fits the text's width
   MessageView *msgView = ShowMessageViewFrame(main, folderFrame->GetFolderView()->GetASMailFolder(),
                                               list->GetUIdFromIndex(0));
   ASSERT_TRUE(msgView);
   wxFrame *msgFrame = msgView->GetParentFrame();
   ASSERT_TRUE(msgFrame);
   // The window exists before its message is shown, so the text's width is judged only after the
   // first showing.
   ASSERT_TRUE(session.WaitUntil([&] { return msgView->GetShowCount() >= 1; }));
   session.Settle();
   expectFirstSize(msgFrame);
   wxWindow *text = msgView->GetWindow();
   ASSERT_TRUE(text);
   // The client size leaves out borders and scrollbars, so this compares the line with the room
   // the text really has.
   EXPECT_GE(text->GetClientSize().x, text->GetTextExtent(line).x);
   session.Screenshot("windowsizes-message-window", msgFrame);
   msgFrame->Destroy();
   // Destroying a top-level window is put off until idle time, so the events are run here to have
   // it gone before the composer opens.
   session.Settle();

   // the composer: a usual line fits the editor's width
   Composer *composer = Composer::CreateNewMessage(MailFolder::Params());
   ASSERT_TRUE(composer);
   wxFrame *composeFrame = composer->GetFrame();
   ASSERT_TRUE(composeFrame);
   session.Settle();
   expectFirstSize(composeFrame);
   wxTextCtrl *editor = FindByName<wxTextCtrl>("text", composeFrame);
   ASSERT_TRUE(editor);
   // The editor is held to the same line as the message text, so that what is written at usual
   // length does not wrap early.
   EXPECT_GE(editor->GetClientSize().x, editor->GetTextExtent(line).x);
   session.Screenshot("windowsizes-composer", composeFrame);
   composeFrame->Destroy();
   folderFrame->Destroy();
   session.Settle();

   session.UI().AnswerYes();
   EXPECT_EQ(session.Close(), 0);
}
