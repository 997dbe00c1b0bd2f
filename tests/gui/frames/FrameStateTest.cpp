// The frame base's state under "/Frames/<name>": first opening at the defaults,
// the normal geometry kept when closed maximised, bar flags stored only when
// they differ from the default and never rewritten unchanged; and the close
// protocol with the application.
#include "FrameTestUtil.h"
#include "TestFrame.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "gui/app/wxZApp.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

namespace
{

class FrameState : public zmtest::SessionSuite
{
protected:

   void TearDown() override
   {
      wxConfigBase::Get()->DeleteGroup("/Frames/StateTest");
   }

   static wxString Stored(const wxString& key)
   {
      wxString value;
      return wxConfigBase::Get()->Read("/Frames/StateTest/" + key, &value)
                ? value : wxString("(none)");
   }

   static zmtest::TestFrame *Open(wxWindow *parent = nullptr)
   {
      zmtest::TestFrame *frame = new zmtest::TestFrame("StateTest", parent);
      frame->AddFileMenu();
      frame->AddViewMenu();
      frame->InitToolAndStatusBars();
      frame->ShowInInitialState();
      ms_session->Settle();
      return frame;
   }

   // as the frame goes at the end: its destruction saves its state
   static void CloseNow(wxFrame *frame)
   {
      delete frame;
      ms_session->Settle();
   }

};

} // anonymous namespace

TEST_F(FrameState, FirstOpenTakesTheDefaults)
{
   int x = -1, y = -1, w = -1, h = -1;
   bool iconised = true, maximised = true;
   EXPECT_FALSE(wxZFrame::RestorePosition("StateTest", &x, &y, &w, &h, &iconised, &maximised));
   EXPECT_EQ(x, 20);
   EXPECT_EQ(y, 50);
   EXPECT_EQ(w, 600);
   EXPECT_EQ(h, 400);
   EXPECT_FALSE(iconised);
   EXPECT_FALSE(maximised);

   zmtest::TestFrame *frame = Open();
   EXPECT_EQ(frame->GetName(), "StateTest");
   EXPECT_EQ(frame->GetSize(), wxSize(600, 400));
   EXPECT_EQ(frame->GetPosition(), wxPoint(20, 50));
   EXPECT_TRUE(frame->GetToolBar());
   EXPECT_TRUE(frame->GetStatusBar());
   EXPECT_FALSE(frame->IsFullScreen());
   EXPECT_TRUE(frame->GetMenuBar()->IsChecked(WXMENU_VIEW_SHOWTOOLBAR));
   EXPECT_TRUE(frame->GetMenuBar()->IsChecked(WXMENU_VIEW_SHOWSTATUSBAR));
   ms_session->Screenshot("frame-first-open", frame);

   // a second creation is refused
   {
      zmtest::AssertCatcher asserts;
      EXPECT_FALSE(frame->Create("StateTest", nullptr));
      EXPECT_TRUE(asserts.Caught("wxZFrame created twice"));
   }

   frame->SetSize(33, 44, 500, 300);
   CloseNow(frame);
   EXPECT_EQ(Stored("XPos"), "33");
   EXPECT_EQ(Stored("YPos"), "44");
   EXPECT_EQ(Stored("Width"), "500");
   EXPECT_EQ(Stored("Height"), "300");
   // flags at their defaults leave nothing behind
   for ( const char *key : { "ShowToolBar", "ShowStatusBar", "ShowFullScreen",
                             "Iconised", "Maximised" } )
      EXPECT_EQ(Stored(key), "(none)") << key;

   EXPECT_TRUE(wxZFrame::RestorePosition("StateTest", &x, &y, &w, &h));
   EXPECT_EQ(wxRect(x, y, w, h), wxRect(33, 44, 500, 300));

   zmtest::TestFrame *again = Open();
   EXPECT_EQ(again->GetSize(), wxSize(500, 300));
   EXPECT_EQ(again->GetPosition(), wxPoint(33, 44));
   CloseNow(again);

   {
      zmtest::AssertCatcher asserts;
      EXPECT_FALSE(wxZFrame::RestorePosition("StateTest", &x, nullptr, &w, &h));
      EXPECT_TRUE(asserts.Caught("NULL pointer in wxZFrame::RestorePosition"));
   }
}

TEST_F(FrameState, ClosedMaximisedKeepsTheNormalGeometry)
{
   wxConfigBase *config = wxConfigBase::Get();
   config->Write("/Frames/StateTest/XPos", 31L);
   config->Write("/Frames/StateTest/YPos", 62L);
   config->Write("/Frames/StateTest/Width", 520L);
   config->Write("/Frames/StateTest/Height", 310L);

   zmtest::TestFrame *frame = Open();
   frame->SetSize(0, 0, 900, 700);
   frame->forceMaximized = true;
   // what the destructor saves (which cannot see the test's override any more)
   wxZFrame::SaveState("StateTest", frame, wxZFrame::Save_Frame | wxZFrame::Save_Bars);

   EXPECT_EQ(Stored("Maximised"), "1");
   EXPECT_EQ(Stored("XPos"), "31");
   EXPECT_EQ(Stored("YPos"), "62");
   EXPECT_EQ(Stored("Width"), "520");
   EXPECT_EQ(Stored("Height"), "310");

   int x, y, w, h;
   bool iconised = true, maximised = false;
   EXPECT_TRUE(wxZFrame::RestorePosition("StateTest", &x, &y, &w, &h, &iconised, &maximised));
   EXPECT_TRUE(maximised);
   EXPECT_FALSE(iconised);
   EXPECT_EQ(wxRect(x, y, w, h), wxRect(31, 62, 520, 310));

   // reopened over that geometry and closed normal: the flag goes
   frame->forceMaximized = false;
   frame->SetSize(31, 62, 520, 310);
   CloseNow(frame);
   EXPECT_EQ(Stored("Maximised"), "(none)");

   frame = Open();
   EXPECT_EQ(frame->GetSize(), wxSize(520, 310));
   CloseNow(frame);
}

TEST_F(FrameState, ToolBarFlagStoredOnlyWhenOffAndNotRewritten)
{
   zmtest::TestFrame *frame = Open();
   ASSERT_TRUE(frame->GetToolBar());
   wxToolBar *bar = frame->GetToolBar();
   frame->SetToolBar(nullptr);
   bar->Destroy();
   CloseNow(frame);
   EXPECT_EQ(Stored("ShowToolBar"), "0");

   // reopened without the bar and with its view entry cleared
   frame = Open();
   EXPECT_FALSE(frame->GetToolBar());
   EXPECT_TRUE(frame->GetStatusBar());
   EXPECT_FALSE(frame->GetMenuBar()->IsChecked(WXMENU_VIEW_SHOWTOOLBAR));
   frame->MakeToolBar();
   CloseNow(frame);
   // back at the default: deleted, not written as 1
   EXPECT_EQ(Stored("ShowToolBar"), "(none)");

   // a flag that already reads as the new value is left as it is written
   wxConfigBase::Get()->Write("/Frames/StateTest/Iconised", wxString("00"));
   wxConfigBase::Get()->Write("/Frames/StateTest/ShowStatusBar", wxString("01"));
   frame = Open();
   CloseNow(frame);
   EXPECT_EQ(Stored("Iconised"), "00");
   EXPECT_EQ(Stored("ShowStatusBar"), "01");
}

TEST_F(FrameState, DialogsKeepOnlyTheirGeometry)
{
   wxFrame *plain = new wxFrame(nullptr, wxID_ANY, "plain", wxPoint(70, 80), wxSize(300, 200));
   wxZFrame::SaveState("StateTest", plain, 0);
   EXPECT_EQ(Stored("XPos"), "70");
   EXPECT_EQ(Stored("Width"), "300");
   EXPECT_EQ(Stored("ShowToolBar"), "(none)");
   plain->Destroy();

   wxWindow *notAFrame = new wxWindow(ms_session->MainFrame(), wxID_ANY);
   {
      zmtest::AssertCatcher asserts;
      wxZFrame::SaveState("StateTest", notAFrame, wxZFrame::Save_Frame);
      EXPECT_TRUE(asserts.Caught("should have a frame when saving state"));
   }
   notAFrame->Destroy();
}

TEST_F(FrameState, CloseAsksTheFrameUnlessTheApplicationAgreed)
{
   zmtest::TestFrame *frame = Open();
   bool destroyed = false;
   frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e)
      { if ( e.GetWindow() == frame ) destroyed = true; e.Skip(); });

   frame->canClose = false;
   EXPECT_FALSE(frame->Close());
   ms_session->Settle();
   EXPECT_FALSE(destroyed);

   // agreed to close already: not asked again
   const wxPoint pos = frame->GetPosition();
   zApp->AddToFramesOkToClose(frame);
   EXPECT_TRUE(frame->Close());
   ms_session->Settle();
   EXPECT_TRUE(destroyed);
   zApp->ResetFramesOkToClose();
   // left where it opened, at the defaults: the place is stored all the
   // same, as only a stored place is taken at the next opening
   EXPECT_EQ(Stored("XPos"), wxString::Format("%d", pos.x));
   EXPECT_EQ(Stored("YPos"), wxString::Format("%d", pos.y));
}

TEST_F(FrameState, LeftInFullScreenOpensInFullScreen)
{
   wxConfigBase::Get()->Write("/Frames/StateTest/ShowFullScreen", 1L);
   zmtest::TestFrame *frame = Open();
   EXPECT_TRUE(frame->IsShown());
   EXPECT_TRUE(frame->IsFullScreen());
   CloseNow(frame);
   EXPECT_EQ(Stored("ShowFullScreen"), "1");

   // shown normally again, the entry goes
   frame = Open();
   frame->ShowFullScreen(false);
   ms_session->Settle();
   CloseNow(frame);
   EXPECT_EQ(Stored("ShowFullScreen"), "(none)");
}
