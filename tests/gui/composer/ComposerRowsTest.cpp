// The composer's header area: it grows with the recipient rows, so that a few
// rows show whole above the subject, and scrolls only beyond a limit.
#include "ComposerTestUtil.h"

#include <wx/scrolwin.h>

using namespace zmtest;

namespace
{

class ComposerRows : public ComposerSuite
{
};

// Whether every row of the panel is shown whole: nothing to scroll to.
bool AllRowsShown(wxScrolledWindow *panel)
{
   return panel->GetVirtualSize().y <= panel->GetClientSize().y;
}

} // anonymous namespace

TEST_F(ComposerRows, HeaderAreaGrowsWithItsRowsUpToALimit)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->SetSize(700, 600);
   cv->AddRecipients("first@example.test", Recipient_To, false);
   cv->AddRecipients("second@example.test", Recipient_Cc, false);
   cv->AddRecipients("third@example.test", Recipient_Cc, false);
   Session().RunFor(300);

   auto *panel = FindByName<wxScrolledWindow>("rcptPanel", cv);
   ASSERT_TRUE(panel);
   const int withThree = panel->GetClientSize().y;
   EXPECT_TRUE(AllRowsShown(panel)) << panel->GetVirtualSize().y << " in " << withThree;
   // the text keeps room below
   EXPECT_GT(EditorText(cv)->GetSize().y, 150);
   Session().Screenshot("composer-three-recipients", cv);

   // many more: the area stops growing and the rows scroll
   for ( int n = 0; n < 20; n++ )
      cv->AddRecipients(wxString::Format("more%d@example.test", n), Recipient_Bcc, false);
   Session().RunFor(300);
   EXPECT_GT(panel->GetClientSize().y, withThree);
   EXPECT_FALSE(AllRowsShown(panel));
   EXPECT_LE(panel->GetClientSize().y, cv->GetClientSize().y / 3 + 1);
   EXPECT_GT(EditorText(cv)->GetSize().y, 100);
   Session().Screenshot("composer-many-recipients", cv);
   cv->Destroy();
   Session().Settle();
}
