// The real program with INBOX on dovecot shown in the main frame: a rule stored under
// "/Filters" and named in INBOX's "Filters" moves the cheap one of two messages another
// client delivered to Junk when the folder is next checked, under the progress window;
// a message the other client marked deleted stays on the server.
#include "../mainframe/MainFrameTestUtil.h"

#include "AppSession.h"
#include "ConfigFixture.h"
#include "Fixtures.h"
#include "Xvfb.h"

#include "MailFolder.h"
#include "ZFolder.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/frame/wxMainFrame.h"

#include <gtest/gtest.h>

#include <wx/eventfilter.h>
#include <wx/progdlg.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const char *const gs_user = "fnewprog";
const char *const gs_password = "rules pw";
const char *const gs_title = "Zelmarin : Filtering 2 messages in folder \"INBOX\":";

std::string Raw(const std::string& subject, int n)
{
   return "From: Sender " + std::to_string(n) + " <s" + std::to_string(n) +
          "@example.org>\nTo: fnewprog@example.org\nSubject: " + subject +
          "\nDate: 20 Dec 2026 10:00:00 +0000\nMessage-ID: <fnew" + std::to_string(n) +
          "@example.org>\n\nText " + std::to_string(n) + ".\n";
}

// Notes the titles of progress windows once they were drawn and takes one picture
// of the filtering one while it is still up.
class ProgressWatch : public wxEventFilter
{
public:
   ProgressWatch() { wxEvtHandler::AddFilter(this); }
   ~ProgressWatch() override { wxEvtHandler::RemoveFilter(this); }

   int FilterEvent(wxEvent& event) override
   {
      wxWindow *win = dynamic_cast<wxWindow *>(event.GetEventObject());
      wxTopLevelWindow *top =
         win ? dynamic_cast<wxTopLevelWindow *>(wxGetTopLevelParent(win)) : nullptr;
      if ( !top || !dynamic_cast<wxGenericProgressDialog *>(top) || !top->IsShown() )
         return Event_Skip;
      if ( event.GetEventType() == wxEVT_PAINT )
      {
         if ( titles.empty() || titles.back() != top->GetTitle() )
            titles.push_back(top->GetTitle());
         m_painted = top;
      }
      else if ( m_painted == top && shot.empty() && top->GetTitle() == gs_title )
      {
         // an event after a paint: the window is on the screen
         shot = zmtest::Xvfb::Screenshot("filters-new-mail-progress");
      }
      return Event_Skip;
   }

   std::vector<wxString> titles;
   std::string shot;

private:
   wxTopLevelWindow *m_painted = nullptr;
};

bool HasRow(wxFolderListCtrl *list, const wxString& subject)
{
   const int col = list->GetColumnOrder()[WXFLC_SUBJECT];
   for ( long n = 0; n < list->GetItemCount(); n++ )
      if ( list->GetItemText(n, col) == subject )
         return true;
   return false;
}

bool AllRowsShown(wxFolderListCtrl *list)
{
   const int col = list->GetColumnOrder()[WXFLC_SUBJECT];
   for ( long n = 0; n < list->GetItemCount(); n++ )
      if ( list->GetItemText(n, col) == "..." )
         return false;
   return true;
}

size_t Count(zmtest::Dovecot& d, const std::string& mailbox)
{
   std::string out;
   if ( d.Doveadm({ "mailbox", "status", "-u", gs_user, "messages", mailbox }, &out) != 0 )
      return size_t(-1);
   const size_t at = out.find("messages=");
   return at == std::string::npos ? size_t(-1) : std::stoul(out.substr(at + 9));
}

} // anonymous namespace

TEST(NewMailFilterProgram, CheckMovesTheCheapOneToJunkUnderProgressAndKeepsTheDeleted)
{
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.AddUser(gs_user, gs_password));
   ASSERT_TRUE(d.SeedMbox(gs_user, "INBOX", { Raw("Agenda", 1), Raw("Old notes", 2) }));
   ASSERT_TRUE(d.SeedMbox(gs_user, "Junk", std::vector<std::string>()));

   zmtest::AppSession session;
   zmtest::ConfigFixture& c = session.Config();
   const std::string server = d.Host() + ":" + std::to_string(d.ImapPort());
   c.ImapFolder("INBOX", server, "INBOX", gs_user, gs_password);
   c.ImapFolder("Junk", server, "Junk", gs_user, gs_password);
   c.Set("/Filters/Cheap", "Name", "Cheap");
   c.Set("/Filters/Cheap", "Rule", "if(containsi(subject(),\"cheap\")){move(\"Junk\");}");
   c.Set("/Profiles/INBOX", "Filters", "Cheap");
   c.SetGlobal("AutoShowFirstUnread", 0L);
   ASSERT_TRUE(session.Start()) << session.AllLogged();

   wxMainFrame *main = zmtest::MainOf(session);
   ASSERT_TRUE(main);
   main->SetSize(0, 0, 1000, 700);
   ZFolder_obj inbox(ZFolder::Get("INBOX"));
   ASSERT_TRUE(inbox);
   main->OpenFolder(inbox.Get());
   ASSERT_TRUE(session.WaitUntil([&] { return main->GetShownFolderName() == "INBOX"; }, 15000))
      << session.AllLogged();
   wxFolderListCtrl *list = main->GetFolderView()->GetListCtrl();
   ASSERT_TRUE(session.WaitUntil([&] { return list->GetItemCount() == 2 && AllRowsShown(list); }))
      << session.AllLogged();

   // the other client marks one deleted and delivers two
   ASSERT_EQ(d.Doveadm({ "flags", "add", "-u", gs_user, "\\Deleted", "mailbox", "INBOX",
                         "uid", "2" }), 0);
   ASSERT_TRUE(d.Deliver(gs_user, "INBOX", Raw("Cheap watches", 3)));
   ASSERT_TRUE(d.Deliver(gs_user, "INBOX", Raw("Lunch", 4)));

   ProgressWatch watch;
   EXPECT_TRUE(MailFolder::CheckFolder(inbox.Get(), main)) << session.AllLogged();
   ASSERT_TRUE(session.WaitUntil([&] { return HasRow(list, "Lunch") && AllRowsShown(list); },
                                 15000)) << session.AllLogged();
   session.Settle();

   EXPECT_FALSE(HasRow(list, "Cheap watches"));
   EXPECT_TRUE(HasRow(list, "Agenda"));
   EXPECT_EQ(Count(d, "Junk"), 1u);
   // the moved one is expunged, the one the other client kept deleted is not
   EXPECT_EQ(Count(d, "INBOX"), 3u);
   std::string flags;
   d.Doveadm({ "fetch", "-u", gs_user, "uid flags", "mailbox", "INBOX", "all" }, &flags);
   const size_t at = flags.find("uid: 2\n");
   ASSERT_NE(at, std::string::npos) << flags;
   EXPECT_NE(flags.find("\\Deleted", at), std::string::npos) << flags;

   EXPECT_NE(std::find(watch.titles.begin(), watch.titles.end(), wxString(gs_title)),
             watch.titles.end());
   EXPECT_FALSE(watch.shot.empty());
   session.Screenshot("filters-new-mail-after", main);
}
