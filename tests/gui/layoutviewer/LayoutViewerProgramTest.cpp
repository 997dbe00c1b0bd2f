// The real program on a fresh configuration against dovecot: the preview
// shows a clicked message in the rich text viewer without any viewer
// warning, its headers and its link in their colours; a click on the link
// starts the browser command, and Page Down scrolls the preview.
#include "../mainframe/MainFrameTestUtil.h"
#include "AppSession.h"
#include "ConfigFixture.h"
#include "Fixtures.h"

#include "../../../src/modules/viewers/LayoutViewer.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/frame/wxMainFrame.h"
#include "gui/msgview/MessageView.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/uiaction.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

const char *const gs_user = "layoutprog";
const char *const gs_password = "layout prog pw";
const char *const gs_url = "https://example.org/layout";

std::string ReadAll(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream ss;
   ss << in.rdbuf();
   return ss.str();
}

/// The foreground in effect at the first text object starting with the text,
/// invalid when there is none.
wxColour ColourAt(wxLayoutList *list, const wxString& start, wxPoint *pos = nullptr)
{
   wxColour fg;
   for ( wxLayoutLine *line = list->GetFirstLine(); line; line = line->GetNextLine() )
   {
      CoordType x = 0;
      for ( wxLayoutObject *obj : line->GetObjects() )
      {
         if ( obj->GetType() == WXLO_TYPE_CMD )
         {
            const wxLayoutStyleInfo *si = static_cast<wxLayoutObjectCmd *>(obj)->GetStyle();
            if ( si->m_HasForeground )
               fg = si->m_Foreground;
         }
         else if ( obj->GetType() == WXLO_TYPE_TEXT &&
                   static_cast<wxLayoutObjectText *>(obj)->GetText().StartsWith(start) )
         {
            if ( pos )
               *pos = wxPoint(x, line->GetLineNumber());
            return fg;
         }
         x += obj->GetLength();
      }
   }
   return wxColour();
}

} // anonymous namespace

TEST(LayoutViewerProgram, AFreshConfigurationShowsTheMessageInTheRichTextViewer)
{
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.AddUser(gs_user, gs_password));
   std::string body;
   for ( int n = 1; n <= 200; n++ )
      body += "Body line " + std::to_string(n) + " of the long message.\n";
   ASSERT_TRUE(d.SeedMbox(gs_user, "INBOX", {
      "To: Reader <layoutprog@example.org>\nFrom: Writer <w@example.org>\n"
      "Date: 08 Dec 2026 10:00:00 +0000\nSubject: Short one\n"
      "Message-ID: <lp0@example.org>\n\nShort.\n",
      "To: Reader <layoutprog@example.org>\nFrom: Writer <w@example.org>\n"
      "Date: 08 Dec 2026 10:01:00 +0000\nSubject: With a link\n"
      "Organization: " + std::string(gs_url) + "\n"
      "Message-ID: <lp1@example.org>\n\n" + body }));

   zmtest::AppSession session;
   zmtest::ConfigFixture& c = session.Config();
   c.ImapFolder("INBOX", d.Host() + ":" + std::to_string(d.ImapPort()), "INBOX", gs_user,
                gs_password);
   // nothing about the viewer: the default one shows the messages
   c.Set("/Profiles/INBOX", "MsgViewHeaders", "From:Subject:Organization:");
   c.Set("/Profiles/INBOX", "HighlightURL", 1L);
   c.SetGlobal("AutoShowFirstUnread", 0L);
   c.SetGlobal("NewMailPlaySound", 0L);
   ASSERT_TRUE(session.Start()) << session.AllLogged();

   const std::string browser = session.Dir().Path() + "/browser";
   std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << browser << ".tmp'\n"
                          << "mv '" << browser << ".tmp' '" << browser << ".args'\n";
   chmod(browser.c_str(), 0755);
   zApp->GetProfile()->writeEntry("Browser", wxString(browser));

   // INBOX from a double click in the tree
   wxMainFrame *main = zmtest::MainOf(session);
   ASSERT_TRUE(main);
   main->SetSize(0, 0, 1000, 700);
   session.Settle();
   wxFolderTreeImpl *tree = zmtest::TreeOf(session);
   ZFolder_obj folder(ZFolder::Get("INBOX"));
   ASSERT_TRUE(tree && folder && main->GetFolderTree()->SelectFolder(folder.Get()));
   session.Settle();
   ASSERT_TRUE(zmtest::PointAtItem(session, tree, tree->GetTreeItemFromName("INBOX")));
   wxUIActionSimulator sim;
   sim.MouseDblClick();
   ASSERT_TRUE(session.WaitUntil([&] { return main->GetShownFolderName() == "INBOX"; }, 15000))
      << session.AllLogged();

   wxFolderListCtrl *list = main->GetFolderView()->GetListCtrl();
   ASSERT_TRUE(session.WaitUntil([&] { return list->GetItemCount() == 2; }, 10000));
   ASSERT_TRUE(session.WaitUntil([&] { return list->GetItemText(1, 1) != "..."; }));
   MessageView *preview = main->GetFolderView()->GetMessagePreview();
   ASSERT_TRUE(preview);

   // a click on the second row shows it
   wxRect row;
   ASSERT_TRUE(list->GetItemRect(1, row));
   sim.MouseMove(list->ClientToScreen(row.GetPosition() + wxPoint(row.width / 2, row.height / 2)));
   session.Settle();
   sim.MouseClick();
   const UIdType uid = list->GetUIdFromIndex(1);
   ASSERT_TRUE(session.WaitUntil([&] { return preview->GetUId() == uid; }, 10000))
      << session.AllLogged();

   LayoutViewer *viewer = dynamic_cast<LayoutViewer *>(preview->GetViewer());
   ASSERT_TRUE(viewer) << preview->GetViewerName();
   LayoutViewerWindow *win = viewer->GetLayoutWindow();
   ASSERT_TRUE(session.WaitUntil([&] { return win->GetPaintCount() > 0 &&
                                              !win->IsUpdateRequested(); }));
   session.Settle();
   EXPECT_FALSE(session.Logged("Failed to load the configured message viewer"))
      << session.AllLogged();
   session.Screenshot("layoutviewer-program-preview", main);

   // the colours of the options
   const AllProfileValues& opts = preview->GetProfileValues();
   wxLayoutList *llist = win->GetLayoutList();
   EXPECT_EQ(ColourAt(llist, "Organization: "), opts.HeaderNameCol);
   // no colour of its own for the values: the text's
   EXPECT_EQ(ColourAt(llist, "With a link"),
             opts.HeaderValueCol.IsOk() ? opts.HeaderValueCol : opts.FgCol);
   wxPoint linkAt;
   EXPECT_EQ(ColourAt(llist, gs_url, &linkAt), opts.UrlCol);
   EXPECT_EQ(opts.UrlCol, wxColour(0, 0, 255)) << "the default link colour";
   EXPECT_EQ(ColourAt(llist, "Body line 1 "), opts.FgCol);

   // a click on the link: the browser command gets it
   wxPoint size;
   wxPoint p;
   {
      wxClientDC dc(win);
      win->DoPrepareDC(dc);
      p = llist->GetScreenPos(dc, linkAt + wxPoint(4, 0), &size);
   }
   sim.MouseMove(win->ClientToScreen(win->CalcScrolledPosition(p + wxPoint(4, 4)) +
                                     wxPoint(3, size.y / 2)));
   session.Settle();
   sim.MouseClick();
   ASSERT_TRUE(session.WaitUntil([&] { return !ReadAll(browser + ".args").empty(); }, 10000))
      << session.AllLogged();
   EXPECT_EQ(ReadAll(browser + ".args"), std::string(gs_url) + "\n");

   // Page Down in the preview scrolls it
   ASSERT_EQ(win->GetViewStart().y, 0);
   ASSERT_TRUE(zmtest::GiveFocus(session, win));
   for ( int n = 0; n < 4 && win->GetViewStart().y == 0; n++ )
      ASSERT_TRUE(zmtest::PressKey(session, win, WXK_PAGEDOWN));
   EXPECT_GT(win->GetViewStart().y, 0);
   session.Settle();
   session.Screenshot("layoutviewer-program-paged", main);

   zApp->GetProfile()->DeleteEntry("Browser");
   EXPECT_EQ(session.Close(), 0);
}
