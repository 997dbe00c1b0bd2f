// The real program: a double click in the folder tree shows a folder of 1 000
// messages on dovecot, and a local mbox, in the main frame's view; a click on
// a line shows that message in the preview after its delay, and the title and
// the status bar count the folder.
#include "../mainframe/MainFrameTestUtil.h"

#include "AppSession.h"
#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FolderViewTestUtil.h"

#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "gui/MessageView.h"
#include "gui/wxFolderListCtrl.h"
#include "gui/wxFolderView.h"
#include "gui/wxMainFrame.h"

#include <gtest/gtest.h>

#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

const int gs_count = 1000;
const char *const gs_user = "fview";
const char *const gs_password = "view pw";

// every seventh is unread; none is new, as after an earlier session
std::vector<std::string> Messages(int count)
{
   std::vector<std::string> msgs;
   for ( int k = 0; k < count; k++ )
   {
      msgs.push_back("From: Writer " + std::to_string(k) + " <w" + std::to_string(k) +
                     "@example.org>\nTo: fview@example.org\nSubject: Line " +
                     std::to_string(k) + "\nDate: 05 Dec 2026 10:00:00 +0000\n"
                     "Message-ID: <line" + std::to_string(k) + "@example.org>\n" +
                     (k % 7 ? "Status: RO\n" : "Status: O\n") +
                     "\nThe text of line " + std::to_string(k) + ".\n");
   }
   return msgs;
}

int Unread(int count)
{
   return (count + 6) / 7;
}

} // anonymous namespace

class FolderViewProgram : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      zmtest::Dovecot& d = zmtest::Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.AddUser(gs_user, gs_password));
      ASSERT_TRUE(d.SeedMbox(gs_user, "INBOX", Messages(gs_count)));

      ms_session = new zmtest::AppSession;
      zmtest::ConfigFixture& c = ms_session->Config();
      c.ImapFolder("INBOX", d.Host() + ":" + std::to_string(d.ImapPort()), "INBOX", gs_user,
                   gs_password);
      const std::string dir = zmtest::SharedHomeDir("prog");
      ASSERT_TRUE(zmtest::WriteMbox(dir + "/Local", Messages(50)));
      c.MboxFolder("Local", dir + "/Local");
      c.SetGlobal("AutoShowFirstUnread", 0L);
      zmtest::AppOptions options;
      options.home = zmtest::SharedHome();
      ASSERT_TRUE(ms_session->Start(options)) << ms_session->AllLogged();
   }

   static void TearDownTestSuite()
   {
      delete ms_session;
      ms_session = nullptr;
   }

   static wxMainFrame *Main() { return zmtest::MainOf(*ms_session); }

   /// Opens the folder by a double click on its tree item.
   static bool OpenFromTree(const wxString& name)
   {
      wxMainFrame *main = Main();
      wxFolderTreeImpl *tree = zmtest::TreeOf(*ms_session);
      if ( !main || !tree )
         return false;
      ZFolder_obj folder(ZFolder::Get(name));
      if ( !folder || !main->GetFolderTree()->SelectFolder(folder.Get()) )
         return false;
      ms_session->Settle();
      const wxTreeItemId item = tree->GetTreeItemFromName(name);
      if ( !zmtest::PointAtItem(*ms_session, tree, item) )
         return false;
      wxUIActionSimulator().MouseDblClick();
      return ms_session->WaitUntil([&] { return main->GetShownFolderName() == name; }, 15000);
   }

   /// Clicks the row and waits until the preview shows it.
   static bool ClickRowAndWaitForPreview(wxFolderListCtrl *list, long item)
   {
      MessageView *preview = Main()->GetFolderView()->GetMessagePreview();
      const unsigned long shown = preview->GetShowCount();
      list->EnsureVisible(item);
      ms_session->Settle();
      wxRect rect;
      list->GetItemRect(item, rect);
      wxUIActionSimulator sim;
      sim.MouseMove(list->ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2)));
      ms_session->Settle();
      sim.MouseClick();
      // the preview waits for the selection to rest
      ms_session->RunFor(200);
      if ( preview->GetShowCount() != shown )
         return false;
      return ms_session->WaitUntil([&] { return preview->GetShowCount() == shown + 1; });
   }

   static inline zmtest::AppSession *ms_session = nullptr;
};

TEST_F(FolderViewProgram, ImapFolderOfAThousandShowsLinesPreviewTitleAndStatus)
{
   wxMainFrame *main = Main();
   ASSERT_TRUE(main);
   main->SetSize(0, 0, 1000, 700);
   ms_session->Settle();

   ASSERT_TRUE(OpenFromTree("INBOX")) << ms_session->AllLogged();
   wxFolderView *view = main->GetFolderView();
   wxFolderListCtrl *list = view->GetListCtrl();
   ASSERT_EQ(list->GetItemCount(), gs_count);

   // rows nobody showed read "..." until the next idle time fetches them
   const long far = gs_count / 2;
   HeaderInfoList *hil = list->GetListing();
   ASSERT_TRUE(hil);
   EXPECT_FALSE(hil->IsInCache(MsgnoType(far)));
   EXPECT_EQ(list->GetItemText(far, 1), "...");
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemText(far, 1) != "..."; }));
   EXPECT_EQ(list->GetItemText(far, 1), "Line 500");

   const wxString counts = wxString::Format("%d unread, 0 new", Unread(gs_count));
   EXPECT_EQ(main->GetTitle(), "Zelmarin : INBOX (" + counts + ")");
   EXPECT_EQ(main->GetStatusBar()->GetStatusText(0),
             wxString::Format("INBOX (%d messages, ", gs_count) + counts + ")");

   ASSERT_TRUE(ClickRowAndWaitForPreview(list, 3));
   wxTextCtrl *text = zmtest::FindByName<wxTextCtrl>("preview", main);
   ASSERT_TRUE(text);
   EXPECT_TRUE(text->GetValue().Contains("Subject: Line 3")) << text->GetValue();
   EXPECT_TRUE(text->GetValue().Contains("The text of line 3.")) << text->GetValue();
   ms_session->Screenshot("folderview-program-imap", main);
}

TEST_F(FolderViewProgram, LocalMboxShowsLinesAndPreview)
{
   wxMainFrame *main = Main();
   ASSERT_TRUE(OpenFromTree("Local")) << ms_session->AllLogged();
   wxFolderListCtrl *list = main->GetFolderView()->GetListCtrl();
   ASSERT_EQ(list->GetItemCount(), 50);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemText(0, 1) == "Line 0"; }));

   ASSERT_TRUE(ClickRowAndWaitForPreview(list, 10));
   wxTextCtrl *text = zmtest::FindByName<wxTextCtrl>("preview", main);
   ASSERT_TRUE(text);
   EXPECT_TRUE(text->GetValue().Contains("Subject: Line 10")) << text->GetValue();
   EXPECT_EQ(main->GetTitle(), wxString::Format("Zelmarin : Local (%d unread, 0 new)",
                                                Unread(50)));
   ms_session->Screenshot("folderview-program-local", main);
}
