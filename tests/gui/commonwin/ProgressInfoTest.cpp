// The progress window: its caption, the count right of the label, and that the
// screen shows each change while the caller keeps the event loop waiting.
#include "CommonWinTest.h"

#include <wx/frame.h>
#include <wx/stattext.h>

using namespace zmtest;

namespace
{

class ProgressInfo : public CommonWinSuite
{
protected:
   static bool SamePicture(const std::string& a, const std::string& b)
   {
      return zmtest::Run({ "compare", "-metric", "AE", a, b, "null:" }) == 0;
   }

   static wxStaticText *Text(wxFrame *frame, int n)
   {
      return FindChildOf<wxStaticText>(frame, n);
   }
};

} // anonymous namespace

TEST_F(ProgressInfo, ShowsTheCountRightOfTheLabelWithoutTheEventLoop)
{
   // the first picture only after the loop ran: the window manager-less server
   // needs that once for the window to appear at all
   auto info = std::make_unique<ZProgressInfo>(nullptr, "Sorting...");
   wxFrame *frame = info->GetFrame();
   ASSERT_TRUE(frame);
   EXPECT_EQ(frame->GetTitle(), "Zelmarin: please wait");
   EXPECT_EQ(frame->GetName(), "frame");
   EXPECT_TRUE(frame->IsShown());
   wxStaticText *label = Text(frame, 0), *value = Text(frame, 1);
   ASSERT_TRUE(label && value);
   EXPECT_EQ(label->GetLabel(), "Sorting...");
   EXPECT_EQ(value->GetLabel(), "");

   const std::string empty = ShootNow("progressinfo-empty", frame);

   const struct { unsigned long count; const char *text; } cases[] = {
      { 0, "0 done" }, { 1, "1 done" }, { 123456, "123456 done" },
   };
   std::string last;
   for ( const auto& c : cases )
   {
      info->SetValue(c.count);
      EXPECT_EQ(value->GetLabel(), c.text);
      EXPECT_EQ(label->GetLabel(), "Sorting...");
      last = ShootNow(std::string("progressinfo-") + std::to_string(c.count), frame);
   }
   EXPECT_GT(value->GetPosition().x, label->GetRect().GetRight());
   EXPECT_FALSE(SamePicture(empty, last)) << "the count never reached the screen";

   // what the screen showed before the loop ran is what it shows after
   Session().RunFor(300);
   const std::string settled = ShootNow("progressinfo-settled", frame);
   EXPECT_TRUE(SamePicture(last, settled)) << last << " " << settled;

   info->SetLabel("Threading...");
   EXPECT_EQ(label->GetLabel(), "Threading...");
   EXPECT_EQ(value->GetLabel(), "123456 done");

   // the user cannot close it
   EXPECT_FALSE(frame->Close());
   Session().Settle();
   EXPECT_TRUE(frame->IsShown());

   wxWeakRef<wxFrame> gone(frame);
   info.reset();
   Session().Settle();
   EXPECT_FALSE(gone);
}

TEST_F(ProgressInfo, KeepsAGivenCaptionAndStandsOverItsParent)
{
   wxFrame *main = Session().MainFrame();
   ASSERT_TRUE(main);
   ZProgressInfo info(main, "Checking folder INBOX...", "Zelmarin: checking");
   EXPECT_EQ(info.GetFrame()->GetTitle(), "Zelmarin: checking");
   EXPECT_EQ(info.GetFrame()->GetParent(), main);
   EXPECT_TRUE(info.GetFrame()->HasFlag(wxFRAME_FLOAT_ON_PARENT));
}
