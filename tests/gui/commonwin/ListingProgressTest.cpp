// Sorting a large local folder shows the progress window of the program while
// it sorts, and takes it away afterwards.
#include "CommonWinTest.h"

#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Profile.h"
#include "SortParams.h"
#include "ZFolder.h"

#include <wx/frame.h>
#include <wx/minifram.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <fstream>

using namespace zmtest;

namespace
{

// Checks that sorting a large listing puts up a progress window and that the window is gone once
// the sort is over. The test writes an mbox file of 20000 messages, opens it as a folder and swaps
// the factory for Watching, which calls the one it replaced and notes in gs_seen what came up on
// the screen. Watching runs in the middle of the sort, so its findings wait in gs_seen until the
// sort has returned. gs_real must be set before the sort starts, since Watching calls through it.
typedef ZObjectRC_obj<ZFolder> ZFolder_obj;
typedef ZObjectRC_obj<MailFolder> MailFolder_obj;

// what the progress window showed while the listing sorted
struct Seen
{
   int created = 0;
   bool shown = false;
   wxString title, label;
   wxWeakRef<wxFrame> frame;
};
Seen gs_seen;
ZListingProgressFactory gs_real = nullptr;

ZListingProgress *Watching(wxFrame *parent, const wxString& label)
{
   ZListingProgress *progress = gs_real(parent, label);
   gs_seen.created++;
   for ( wxWindow *win : wxTopLevelWindows )
   {
      auto *frame = dynamic_cast<wxMiniFrame *>(win);
      // The parent and the visibility tell the new window from other mini frames that may be open.
      if ( frame && frame->GetParent() == parent && frame->IsShown() )
      {
         gs_seen.frame = frame;
         gs_seen.shown = true;
         gs_seen.title = frame->GetTitle();
         if ( auto *text = FindChildOf<wxStaticText>(frame) )
            gs_seen.label = text->GetLabel();
         // the sort goes on after this: the loop must not run here
         ShootNow("listing-sort-progress", frame);
      }
   }
   return progress;
}

} // anonymous namespace

class ListingProgress : public CommonWinSuite
{
};

TEST_F(ListingProgress, SortingALargeFolderShowsTheWindowUntilItIsDone)
{
   const std::string home = Session().File("home");
   const std::string file = home + "/big.mbox";
   {
      std::ofstream out(file, std::ios::binary);
      // 7919 has no common factor with 20000, so each subject number occurs once and out of order:
      // n = 1, 2, 3 gives 7919, 15838, 3757.
      for ( int n = 0; n < 20000; n++ )
         out << "From sender@example.org Mon Jan  1 00:00:00 2024\n"
             << "From: sender" << n % 97 << "@example.org\n"
             << "Subject: message " << (n * 7919) % 20000 << "\n"
             << "Message-ID: <" << n << "@example.org>\n\nbody " << n << "\n\n";
   }

   ZFolder_obj folder(ZFolder::Create("Big", ZF_FILE, false));
   ASSERT_TRUE(folder);
   Profile *profile = folder->GetProfile();
   ASSERT_TRUE(profile);
   profile->writeEntry("Path", wxString::FromUTF8(file));
   profile->writeEntry("BusyDuringSort", 1L);
   profile->writeEntry("ThreadMessages", 0L);
   profile->DecRef();

   // the program's own window, watched on its way
   gs_real = ZListingProgress_SetFactory(Watching);
   EXPECT_EQ(gs_real, &ZProgressInfo_ForListing) << "not installed by the program";
   gs_seen = Seen();

   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get(), MailFolder::Normal,
                                            Session().MainFrame()));
   ASSERT_TRUE(mf);
   ASSERT_EQ(mf->GetMessageCount(), 20000u);
   HeaderInfoList *listing = mf->GetHeaders();
   ASSERT_TRUE(listing);
   SortParams params;
   params.sortOrder = 4;   // by subject
   EXPECT_TRUE(listing->SetSortOrder(params));
   // Cleared after SetSortOrder, so the count of 1 below stands for GetIdxFromPos alone, the call
   // that needs the sorted order.
   gs_seen.created = 0;
   const MsgnoType first = listing->GetIdxFromPos(0);
   ZListingProgress_SetFactory(gs_real);

   EXPECT_NE(first, MsgnoType(-1));
   EXPECT_EQ(gs_seen.created, 1);
   EXPECT_TRUE(gs_seen.shown);
   EXPECT_EQ(gs_seen.title, "Zelmarin: please wait");
   EXPECT_EQ(gs_seen.label, "Sorting 20000 messages...");
   // The deletion is left to the event loop, so the weak reference is looked at after that has
   // run.
   Session().Settle();
   EXPECT_FALSE(gs_seen.frame) << "the progress window stayed";

   listing->DecRef();
   mf->Close(false);
}
