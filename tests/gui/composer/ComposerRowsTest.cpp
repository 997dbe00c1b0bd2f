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

TEST_F(ComposerRows, AReplyToThreePeopleShowsEachRecipientRowWhole)
{
   FolderMessage original("Group");
   ASSERT_TRUE(original.Get());
   auto *cv = dynamic_cast<wxComposeView *>(
      MailFolder::ReplyMessage(original.Get(), MailFolder::Params(MailFolder::REPLY_ALL)));
   ASSERT_TRUE(cv);

   // the window at its first size: every row above the subject, none cut
   auto *panel = FindByName<wxScrolledWindow>("rcptPanel", cv);
   ASSERT_TRUE(panel);
   Session().WaitUntil([&] { return AllRowsShown(panel); });
   Session().Settle();
   EXPECT_TRUE(AllRowsShown(panel)) << panel->GetVirtualSize().y << " in "
                                    << panel->GetClientSize().y;
   const wxString all = cv->GetRecipients(Recipient_To) + ", " +
                        cv->GetRecipients(Recipient_Cc);
   for ( const char *who : { "ann@example.com", "bob@example.com", "carol@example.com" } )
      EXPECT_TRUE(all.Contains(who)) << all;
   int rows = 0;
   std::vector<wxRcptControl *> rowsShown(cv->GetExtraRows().begin(), cv->GetExtraRows().end());
   rowsShown.push_back(cv->GetMainRow());
   for ( wxRcptControl *row : rowsShown )
   {
      for ( wxWindow *part : { static_cast<wxWindow *>(row->GetText()),
                               static_cast<wxWindow *>(row->GetChoice()) } )
      {
         if ( !part || !part->IsShownOnScreen() )
            continue;
         // whole within the window that holds it: the main row sits above
         // the scrolled rows
         const wxRect shown(wxPoint(0, 0), part->GetParent()->GetClientSize());
         const wxRect rect(part->GetPosition(), part->GetSize());
         EXPECT_TRUE(shown.Contains(rect)) << row->GetValue() << " at " << rect.y << "+"
                                           << rect.height << " in " << shown.height;
      }
      if ( row->GetText()->IsShownOnScreen() )
         rows++;
   }
   EXPECT_EQ(rows, 4);
   Session().Screenshot("composer-reply-to-three", cv);
   cv->Destroy();
   Session().Settle();
}
