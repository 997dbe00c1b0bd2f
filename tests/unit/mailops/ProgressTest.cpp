// The progress window of long folder operations: what reaches the installed
// window, and the application's critical section while it exists.
#include "ScriptedProgress.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using zmtest::ScriptedProgress;

TEST(ZProgressDialog, WithoutWindowNothingStopsButTheSectionHolds)
{
   zmtest::TestApp app;
   {
      // The critical section lasts as long as this object: m_critical is 1 inside the block and 0
      // after it, although no window was ever shown.
      ZProgressDialog dlg("Box", "Working...", 10, nullptr, ZProgress_CanAbort);
      EXPECT_EQ(app.m_critical, 1);
      EXPECT_FALSE(app.AllowBgProcessing());
      // With no window there is nobody to abort, so the answer stays true, even at the maximum of
      // 10.
      EXPECT_TRUE(dlg.Update(5));
      EXPECT_TRUE(dlg.Update(10, "done"));
   }
   EXPECT_EQ(app.m_critical, 0);
}

TEST(ZProgressDialog, ShownWindowGetsWhatTheCoreSays)
{
   zmtest::TestApp app;
   ScriptedProgress script;
   script.AbortAt(2);
   {
      ZProgressDialog dlg("Box", "Saving...", 6, nullptr,
                          ZProgress_CanAbort | ZProgress_AppModal);
      ASSERT_EQ(script.Windows().size(), 1u);
      EXPECT_EQ(app.m_critical, 1);
      EXPECT_TRUE(dlg.Update(1));
      EXPECT_FALSE(dlg.Update(2, "more"));
      // An abort only changes the answer of Update; the window stays until the dialog itself is
      // destroyed.
      EXPECT_FALSE(script.Windows()[0].closed);
   }
   EXPECT_EQ(app.m_critical, 0);

   // Readable after the dialog is gone, because the script owns the records and outlives the
   // block.
   const auto& w = script.Windows()[0];
   // the window adds the product name itself
   EXPECT_EQ(w.title, "Box");
   EXPECT_EQ(w.message, "Saving...");
   EXPECT_EQ(w.maximum, 6);
   EXPECT_EQ(w.style, ZProgress_CanAbort | ZProgress_AppModal);
   ASSERT_EQ(w.updates.size(), 2u);
   EXPECT_EQ(w.updates[0].value, 1);
   // An update without text reaches the window as an empty string, not as a repeat of "Saving...".
   EXPECT_EQ(w.updates[0].message, "");
   EXPECT_EQ(w.updates[1].message, "more");
   EXPECT_TRUE(w.closed);
}
