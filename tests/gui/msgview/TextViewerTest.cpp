// The text viewer in a real window: runs of one style reach the control in
// one append, searching, the HTML made for printing, the frozen fill, and
// clicks on items given as a person gives them.
#include "AppSession.h"

#include "../../../src/modules/viewers/TextViewer.h"

#include "gui/msgview/MessageView.h"
#include "gui/msgview/wxMessageView.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <memory>
#include <vector>

namespace
{

// One application session serves the whole suite. SetUpTestSuite() creates it and
// TearDownTestSuite() deletes it, so what one test leaves behind in it is still there for the
// next.
zmtest::AppSession *gs_session = nullptr;

/// An item that notes the clicks it gets.
class RecordingItem : public ClickableInfo
{
public:
   // The list is borrowed, not owned. It may be null as long as no click reaches the item, which
   // ItemsShowAsBracketedLabels relies on, because the handlers use the pointer unchecked.
   RecordingItem(MessageView *view, std::vector<wxString> *clicks)
      : ClickableInfo(view), m_clicks(clicks) { }

   wxString GetLabel() const override { return "item"; }
   void OnLeftClick(const wxPoint&) const override { m_clicks->push_back("left"); }
   void OnRightClick(const wxPoint&) const override { m_clicks->push_back("right"); }
   void OnDoubleClick(const wxPoint&) const override { m_clicks->push_back("double"); }

private:
   std::vector<wxString> *m_clicks;
};

} // anonymous namespace

// Each test gets a fresh frame, view and viewer. Tests fill the viewer as a message display would:
// Clear() starts a fill and freezes the window, the Insert calls add to it, and EndBody() ends it.
class TextViewerTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      gs_session = new zmtest::AppSession;
      ASSERT_TRUE(gs_session->Start()) << gs_session->AllLogged();
   }

   static void TearDownTestSuite()
   {
      delete gs_session;
      gs_session = nullptr;
   }

   void SetUp() override
   {
      frame = new wxFrame(nullptr, wxID_ANY, "text viewer");
      frame->CreateStatusBar();
      frame->SetSize(600, 400);
      frame->Show();
      // a view without folder serves the viewer's clicks
      view.reset(MessageView::Create(frame));
      viewer.reset(new TextViewer);
      viewer->Create(view.get(), frame);
      // The cast gives null when the viewer made another kind of window.
      // RunsOfOneStyleReachTheControlInOneAppend asserts it; the other tests use the pointer
      // directly.
      window = dynamic_cast<TextViewerWindow *>(viewer->GetWindow());
      frame->SendSizeEvent();
   }

   void TearDown() override
   {
      // The viewer goes before the view it was created with, and both go before the frame that
      // holds the windows. Destroy() of a frame only queues the deletion, so Settle() comes after
      // it.
      viewer.reset();
      view.reset();
      frame->Destroy();
      gs_session->Settle();
   }

   zmtest::AppSession& Session() { return *gs_session; }

   wxFrame *frame = nullptr;
   std::unique_ptr<MessageView> view;
   std::unique_ptr<TextViewer> viewer;
   TextViewerWindow *window = nullptr;
};

TEST_F(TextViewerTest, RunsOfOneStyleReachTheControlInOneAppend)
{
   ASSERT_TRUE(window);
   viewer->Clear();
   const wxTextAttr red(*wxRED);
   viewer->InsertText("one ", red);
   viewer->InsertText("two ", wxTextAttr(*wxRED));
   // a style that sets nothing is no change
   viewer->InsertText("three\n", wxTextAttr());
   // Nothing has reached the control yet: the two reds are equal although they are separate
   // objects, and the empty style doesn't end the run.
   EXPECT_EQ(window->GetAppendCount(), 0u);
   viewer->InsertText("blue", wxTextAttr(*wxBLUE));
   // The change to blue sends the pending "one two three\n" as the first append, while "blue"
   // itself waits until EndBody() sends it as the second.
   EXPECT_EQ(window->GetAppendCount(), 1u);
   viewer->EndBody();
   EXPECT_EQ(window->GetAppendCount(), 2u);
   EXPECT_EQ(window->GetValue(), "one two three\nblue");
   EXPECT_FALSE(window->IsFrozen());

   wxTextAttr style;
   // Positions 1 and 15 each lie one character inside their run. The red text is 4 + 4 + 6 = 14
   // characters long with its line break, so blue starts at 14.
   ASSERT_TRUE(window->GetStyle(1, style));
   EXPECT_EQ(style.GetTextColour(), *wxRED);
   ASSERT_TRUE(window->GetStyle(15, style));
   EXPECT_EQ(style.GetTextColour(), *wxBLUE);
}

TEST_F(TextViewerTest, FindSelectsEachMatchThenFailsWithAnEmptySelection)
{
   viewer->Clear();
   viewer->InsertText("one two one three", wxTextAttr());
   viewer->EndBody();

   long from = -1, to = -1;
   ASSERT_TRUE(viewer->Find("one"));
   // The end of a selection is one past its last character: "one" at 0 gives 0 to 3, the second
   // one at 8 gives 8 to 11.
   window->GetSelection(&from, &to);
   EXPECT_EQ(from, 0);
   EXPECT_EQ(to, 3);
   ASSERT_TRUE(viewer->FindAgain());
   window->GetSelection(&from, &to);
   EXPECT_EQ(from, 8);
   EXPECT_EQ(to, 11);
   // A failed search is repeated to show that it keeps failing. It must neither wrap round to the
   // match at 0 nor leave the last match selected.
   for ( int n = 0; n < 2; n++ )
   {
      EXPECT_FALSE(viewer->FindAgain());
      window->GetSelection(&from, &to);
      EXPECT_EQ(from, to);
      EXPECT_EQ(viewer->GetSelection(), "");
   }
   // case counts; a new search starts from the top
   EXPECT_FALSE(viewer->Find("ONE"));
   EXPECT_TRUE(viewer->Find("three"));
   EXPECT_EQ(viewer->GetSelection(), "three");
}

TEST_F(TextViewerTest, PrintedHtmlKeepsEveryCharacterAndBlank)
{
   // The tab follows six characters and still becomes eight blanks, so it has a fixed width and
   // doesn't run to the next tab stop, which would take two. CR LF gives a single line break.
   window->SetValue("a<b &\"\tc\r\n");
   EXPECT_EQ(wxTextEasyPrinting::ControlToHtml(window),
             "<html><body><tt>a&lt;b&nbsp;&amp;&quot;"
             "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;c<br>\n</tt></body></html>");
   // Both blanks must become non-breaking ones, since HTML would show a run of ordinary blanks as
   // one.
   window->SetValue("x  >y");
   EXPECT_EQ(wxTextEasyPrinting::ControlToHtml(window),
             "<html><body><tt>x&nbsp;&nbsp;&gt;y</tt></body></html>");
}

TEST_F(TextViewerTest, NoFillLeavesTheWindowFrozen)
{
   // a fill started twice before it ends
   viewer->Clear();
   // Freezing a wxWindow is counted, so two Freeze() calls would need two Thaw() calls. The single
   // EndBody() below has to be enough, which means the second Clear() must not add to the count.
   viewer->Clear();
   EXPECT_TRUE(window->IsFrozen());
   viewer->EndBody();
   EXPECT_FALSE(window->IsFrozen());

   // the view cleared, its viewer changed, a display
   std::unique_ptr<MessageView> own(MessageView::Create(frame));
   ASSERT_TRUE(own->ChangeViewer("TextViewer"));
   own->Clear();
   // The viewer is replaced while the fill begun by Clear() is still open, so no EndBody() of the
   // old viewer comes before the change.
   ASSERT_TRUE(own->ChangeViewer("TextViewer"));
   own->Update();
   ASSERT_TRUE(own->GetWindow());
   EXPECT_FALSE(own->GetWindow()->IsFrozen());
   // one viewer window of the view in the frame
   int windows = 0;
   // The fixture's own viewer window is a child of the same frame, so the children are compared
   // with this view's window and not simply counted.
   for ( wxWindow *child : frame->GetChildren() )
      if ( child == own->GetWindow() )
         windows++;
   EXPECT_EQ(windows, 1);
}

TEST_F(TextViewerTest, AClickOnAnItemReachesItAndOneBesideTheTextDoesNot)
{
   std::vector<wxString> clicks;
   viewer->Clear();
   viewer->InsertText("Go to ", wxTextAttr());
   viewer->InsertClickable(wxNullBitmap, new RecordingItem(view.get(), &clicks), *wxBLUE);
   viewer->InsertText("\nsecond line\n", wxTextAttr());
   viewer->EndBody();
   // The label stands in the text with its brackets, so the item covers positions 6 to 11. The
   // click position 8 used below is the "t" of "item".
   ASSERT_EQ(window->GetValue(), "Go to [item]\nsecond line\n");
   ASSERT_EQ(window->GetClickableCount(), 1u);
   Session().Settle();
   Session().Screenshot("msgview-textviewer-item", frame);

   // Two pixels to the right and half a line down put the pointer inside the letter and not on its
   // edge. The second point is in the same row near the right border, past the end of the text.
   const wxPoint onItem = window->PositionToCoords(8) + wxPoint(2, window->GetCharHeight() / 2);
   const wxPoint beside(window->GetClientSize().x - 20, onItem.y);
   wxUIActionSimulator sim;

   // The simulator moves the real pointer and takes screen coordinates, so points of the window
   // are converted first.
   sim.MouseMove(window->ClientToScreen(beside));
   sim.MouseClick();
   // A click that must not arrive gives no event to wait for, so the test runs for a fixed time
   // before it looks. The expected click below can use WaitUntil() instead.
   Session().RunFor(300);
   EXPECT_TRUE(clicks.empty());

   sim.MouseMove(window->ClientToScreen(onItem));
   sim.MouseClick();
   ASSERT_TRUE(Session().WaitUntil([&] { return !clicks.empty(); }));
   EXPECT_EQ(clicks, (std::vector<wxString>{ "left" }));

   // the end of a selection drag over it is no click
   clicks.clear();
   sim.MouseMove(window->ClientToScreen(window->PositionToCoords(0) + wxPoint(1, onItem.y)));
   // The button is pressed at the start of the text and released over the item, with pauses so
   // that press, move and release are handled as separate steps.
   sim.MouseDown();
   Session().RunFor(100);
   sim.MouseMove(window->ClientToScreen(onItem));
   Session().RunFor(100);
   sim.MouseUp();
   Session().RunFor(300);
   EXPECT_TRUE(clicks.empty());
   // Without this check the empty click list could also mean that the mouse did nothing at all. A
   // selection proves that the drag took place.
   EXPECT_FALSE(viewer->GetSelection().empty());

   // the view's text for replies is that selection
   EXPECT_EQ(dynamic_cast<TextViewer *>(viewer.get())->GetSelection(), window->GetStringSelection());
}

TEST_F(TextViewerTest, ItemsShowAsBracketedLabels)
{
   viewer->Clear();
   viewer->InsertAttachment(wxNullBitmap, new RecordingItem(view.get(), nullptr));
   viewer->InsertURL("the site", "http://example.org/");
   viewer->EndBody();
   // An attachment shows its label with a prefix in brackets, while a URL shows just the text
   // given for it. Both count as clickable.
   EXPECT_EQ(window->GetValue(), "[Attachment: item]the site");
   EXPECT_EQ(window->GetClickableCount(), 2u);
   // a new fill drops the old items
   viewer->Clear();
   EXPECT_EQ(window->GetClickableCount(), 0u);
   // Ends the fill that the last Clear() began, so that the window isn't left frozen for
   // TearDown().
   viewer->EndBody();
}
