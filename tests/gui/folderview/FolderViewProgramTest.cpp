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
#include "gui/msgview/MessageView.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/frame/wxMainFrame.h"

#include <gtest/gtest.h>

#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// last: it brings in Xlib, whose macros clash with names above
#include "../folderdlg/FolderDialogTestUtil.h"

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
      // The subject and text carry k, so a row can be matched to its message. Everything has the
      // same date; only the Status line differs: k = 0, 7, 14... get "O" (seen by a session but
      // not read), the others "RO" (read as well).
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
   // Counts the multiples of 7 below count, which is count / 7 rounded up. For 1000 that is 1006 /
   // 7 = 143 (k = 0 to 994), for 50 it is 56 / 7 = 8 (k = 0 to 49). It has to change together with
   // the k % 7 in Messages().
   return (count + 6) / 7;
}

// arrival order is not date order: message k is dated day (k * 5) % 12 + 1
std::vector<std::string> DatedMessages()
{
   std::vector<std::string> msgs;
   // 5 and 12 have no common factor, so the twelve messages get twelve different days and a sort
   // by date has no ties. k = 0 gives day 1, k = 5 gives 25 % 12 + 1 = 2, and k = 7 gives 35 % 12
   // + 1 = 12, the last.
   for ( int k = 0; k < 12; k++ )
   {
      char date[64];
      snprintf(date, sizeof(date), "Date: %02d Nov 2026 10:00:00 +0000\n", (k * 5) % 12 + 1);
      msgs.push_back("From: Dated <d@example.org>\nTo: fview@example.org\nSubject: Dated " +
                     std::to_string(k) + "\n" + date + "Message-ID: <dated" +
                     std::to_string(k) + "@example.org>\nStatus: RO\n\nText.\n");
   }
   return msgs;
}

} // anonymous namespace

// All tests share one running program, created in SetUpTestSuite(), and one set of seeded servers.
// What a test leaves behind, such as recorded UI calls or queued answers, is still there for the
// next, so tests clear the calls before counting them and use up their answers.
class FolderViewProgram : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      zmtest::Dovecot& d = zmtest::Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      zmtest::NntpServer& news = zmtest::NntpServer::Shared();
      ASSERT_TRUE(news.Ok()) << news.Error();
      ASSERT_TRUE(news.CreateGroup("local.fview"));
      // Three articles, the row count the newsgroup test expects. Post() returns an empty string
      // on failure, hence the check for a non-empty result.
      for ( int n = 1; n <= 3; n++ )
         ASSERT_FALSE(news.Post("From: poster@example.invalid\nNewsgroups: local.fview\n"
                                "Subject: article " + std::to_string(n) + "\n\nbody\n")
                      .empty()) << news.LastError();
      ASSERT_TRUE(d.AddUser(gs_user, gs_password));
      ASSERT_TRUE(d.SeedMbox(gs_user, "INBOX", Messages(gs_count)));
      ASSERT_TRUE(d.SeedMbox(gs_user, "Dated", DatedMessages()));

      ms_session = new zmtest::AppSession;
      zmtest::ConfigFixture& c = ms_session->Config();
      c.ImapFolder("INBOX", d.Host() + ":" + std::to_string(d.ImapPort()), "INBOX", gs_user,
                   gs_password);
      const std::string dir = zmtest::SharedHomeDir("prog");
      // Same generator as the IMAP folder, only shorter: 50 messages, 8 of them unread.
      ASSERT_TRUE(zmtest::WriteMbox(dir + "/Local", Messages(50)));
      c.MboxFolder("Local", dir + "/Local");
      const std::string server = d.Host() + ":" + std::to_string(d.ImapPort());

      // the same messages sorted by the server and by us
      c.ImapFolder("Dated", server, "Dated", gs_user, gs_password);
      // The sort test searches this folder's log output for the SORT command, so the mail traffic
      // has to be logged.
      c.Set("/Profiles/Dated", "MailDebug", 1L);
      ASSERT_TRUE(zmtest::WriteMbox(dir + "/DatedLocal", DatedMessages()));
      c.MboxFolder("DatedLocal", dir + "/DatedLocal");
      // Threading would arrange the rows by conversation as well. With it off in both folders,
      // their order depends on the sort alone and can be compared row by row.
      for ( const char *g : { "/Profiles/Dated", "/Profiles/DatedLocal" } )
         c.Set(g, "ThreadMessages", 0L);

      // a login that fails, on a folder whose settings were changed since it last failed
      // (another user: a connection of ours is reused without a new login)
      c.ImapFolder("BadLogin", server, "INBOX", d.Users().at(1).first, "not the password");
      // Type holds the folder type and its flags in one number. This folder starts with both
      // flags; after the failed open the test expects OPEN_FAILED to remain and CHANGED to be
      // gone.
      c.Set("/Profiles/BadLogin", "Type", long(ZF_IMAP | ZF_FLAG_OPEN_FAILED | ZF_FLAG_CHANGED));
      c.ImapFolder("Retyped", server, "INBOX", d.Users().at(1).first, "not the password");
      // Only CHANGED is set here; a successful open has to leave neither flag.
      c.Set("/Profiles/Retyped", "Type", long(ZF_IMAP | ZF_FLAG_CHANGED));
      // a server that is not running
      c.ImapFolder("Down", d.Host() + ":" + std::to_string(zmtest::FreePort()), "INBOX",
                   gs_user, gs_password);
      // The port comes from FreePort(), so nothing answers there and the connection is refused
      // before any login. User and password are the right ones, so correcting the server address
      // is enough to open the folder.
      c.Set("/Profiles/Down", "Type", long(ZF_IMAP | ZF_FLAG_CHANGED));

      // a newsgroup read anonymously
      c.Set("/Profiles/News", "Type", long(ZF_NNTP | ZF_FLAG_ANONYMOUS));
      // The news server gets its port at run time, so the address is put together here rather than
      // fixed.
      c.Set("/Profiles/News", "NewsHost", "localhost:" + std::to_string(news.Port()));
      c.Set("/Profiles/News", "Path", "local.fview");
      c.Set("/Profiles/News", "UseSSL", 0L);

      // a server entry without a mailbox
      c.ImapFolder("Server", server, "", gs_user, gs_password);
      // the preview is read back from the text viewer's control
      c.SetGlobal("MsgViewer", "TextViewer");
      // A message shown by itself on opening would raise the preview's show count, which
      // ClickRowAndWaitForPreview() expects to change only through its click.
      c.SetGlobal("AutoShowFirstUnread", 0L);
      zmtest::AppOptions options;
      options.home = zmtest::SharedHome();
      // Started last, so that the program finds all the profiles and settings written above.
      ASSERT_TRUE(ms_session->Start(options)) << ms_session->AllLogged();
   }

   static void TearDownTestSuite()
   {
      // If the set-up stopped before creating the session, this is still null and the delete does
      // nothing.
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
      // The folder is selected first and the events are handled before its tree item is looked up,
      // so the mouse goes to where the item has come to rest.
      if ( !folder || !main->GetFolderTree()->SelectFolder(folder.Get()) )
         return false;
      ms_session->Settle();
      const wxTreeItemId item = tree->GetTreeItemFromName(name);
      if ( !zmtest::PointAtItem(*ms_session, tree, item) )
         return false;
      wxUIActionSimulator().MouseDblClick();
      // Waits for the frame to name the folder as shown, not for its rows to have their data. A
      // folder that is already shown satisfies this at once.
      return ms_session->WaitUntil([&] { return main->GetShownFolderName() == name; }, 15000);
   }

   /// Clicks the row and waits until the preview shows it.
   static bool ClickRowAndWaitForPreview(wxFolderListCtrl *list, long item)
   {
      MessageView *preview = Main()->GetFolderView()->GetMessagePreview();
      // The count, not the text, tells that a new message was shown: the preview may still hold an
      // earlier one.
      const unsigned long shown = preview->GetShowCount();
      // A row scrolled out of sight has no place to click. The scrolling must be finished before
      // the rectangle is read, or the click would land on another row.
      list->EnsureVisible(item);
      ms_session->Settle();
      wxRect rect;
      list->GetItemRect(item, rect);
      wxUIActionSimulator sim;
      // The simulator moves the mouse in screen coordinates, while the item's rectangle is
      // relative to the list. The point is 40 pixels in from the row's left edge and halfway down
      // it.
      sim.MouseMove(list->ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2)));
      ms_session->Settle();
      sim.MouseClick();
      // the preview waits for the selection to rest
      ms_session->RunFor(200);
      // A preview within these first 200 ms means the delay was not kept, which counts as failure.
      // A delay set to less than that would fail here too.
      if ( preview->GetShowCount() != shown )
         return false;
      // Exactly one more: a click that shows the message twice does not pass as shown once.
      return ms_session->WaitUntil([&] { return preview->GetShowCount() == shown + 1; });
   }

   // Owned by the fixture: made in SetUpTestSuite() and deleted in TearDownTestSuite(). Being
   // inline, it needs no definition outside the class.
   static inline zmtest::AppSession *ms_session = nullptr;
};

TEST_F(FolderViewProgram, ImapFolderOfAThousandShowsLinesPreviewTitleAndStatus)
{
   wxMainFrame *main = Main();
   ASSERT_TRUE(main);
   // A fixed size keeps the list far shorter than 500 rows, so the row tested below is out of
   // sight and has not been fetched for display.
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
   // This and the next check must come before anything that runs the event loop, as idle time
   // would fill the row. The WaitUntil() after them is what lets that happen.
   EXPECT_FALSE(hil->IsInCache(MsgnoType(far)));
   EXPECT_EQ(list->GetItemText(far, 1), "...");
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemText(far, 1) != "..."; }));
   // Rows are in mailbox order, so row n shows the message with number n.
   EXPECT_EQ(list->GetItemText(far, 1), "Line 500");

   // Gives "143 unread, 0 new", used both in the title and in the status bar text.
   const wxString counts = wxString::Format("%d unread, 0 new", Unread(gs_count));
   EXPECT_EQ(main->GetTitle(), "Zelmarin : INBOX (" + counts + ")");
   // the header fetches' own status lines came after the view's
   EXPECT_TRUE(main->GetStatusBar()->GetStatusText(0).StartsWith("Retrieving "))
      << main->GetStatusBar()->GetStatusText(0);
   // Writes the folder's counts into the status bar again, over the fetch message, so that their
   // text can be compared: "INBOX (1000 messages, 143 unread, 0 new)".
   view->UpdateTitleAndStatusBars();
   EXPECT_EQ(main->GetStatusBar()->GetStatusText(0),
             wxString::Format("INBOX (%d messages, ", gs_count) + counts + ")");

   // Message 3 is already read (3 % 7 is not 0), so showing it does not change the unread count.
   ASSERT_TRUE(ClickRowAndWaitForPreview(list, 3));
   wxTextCtrl *text = zmtest::FindByName<wxTextCtrl>("text", main);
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
   // The row count is known before the rows have their data, so the first subject is waited for.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemText(0, 1) == "Line 0"; }));

   ASSERT_TRUE(ClickRowAndWaitForPreview(list, 10));
   wxTextCtrl *text = zmtest::FindByName<wxTextCtrl>("text", main);
   ASSERT_TRUE(text);
   EXPECT_TRUE(text->GetValue().Contains("Subject: Line 10")) << text->GetValue();
   // Still 8 unread after the preview, because message 10 was read from the start (10 % 7 = 3).
   EXPECT_EQ(main->GetTitle(), wxString::Format("Zelmarin : Local (%d unread, 0 new)",
                                                Unread(50)));
   ms_session->Screenshot("folderview-program-local", main);
}

namespace
{

// the subjects of the rows, in order, once every row has its data
std::vector<wxString> Subjects(zmtest::AppSession& s, wxFolderListCtrl *list)
{
   // Looks up where the subject column stands in this list instead of relying on a fixed position.
   const int col = list->GetColumnOrder()[WXFLC_SUBJECT];
   std::vector<wxString> rows;
   // Each try starts over with an empty vector and gives up at the first row still reading "...".
   // If the wait runs out, the rows of the last try are returned, possibly too few, so callers
   // check the size or compare the whole result. An empty list is never taken as complete.
   s.WaitUntil([&]
   {
      rows.clear();
      for ( long n = 0; n < list->GetItemCount(); n++ )
      {
         rows.push_back(list->GetItemText(n, col));
         if ( rows.back() == "..." )
            return false;
      }
      return !rows.empty();
   });
   return rows;
}

// opens the folder in the view, sorts it by date as an options change does
// and gives the rows then shown
std::vector<wxString> SortedByDate(zmtest::AppSession& s, wxFolderView *view, const char *name)
{
   ZFolder_obj folder(ZFolder::Get(name));
   if ( !folder || !view->OpenFolder(folder.Get()) )
      return {};
   wxFolderListCtrl *list = view->GetListCtrl();
   // The result is not needed; the call waits until the unsorted rows have all arrived, so that
   // late headers are not taken for the effect of the sort.
   Subjects(s, list);
   HeaderInfoList *hil = list->GetListing();
   // Taken before the setting changes, so the wait below can tell the listing after the sort from
   // the one before it.
   const HeaderInfoList::LastMod stamp = hil->GetLastMod();
   Profile *profile = view->GetFolderProfile();
   profile->writeEntry("SortMessagesBy", 2L);
   // Writing the entry does not by itself tell the open view; this event does. It carries the
   // profile pointer, so our reference is given back only afterwards.
   ZEventManager::Send(new ZEventOptionsChangeData(profile, ZEventOptionsChangeData::Ok));
   profile->DecRef();
   // The listing is fetched anew on each try and may be missing for a while, so the earlier
   // pointer is not used again.
   s.WaitUntil([&] { return list->GetListing() && list->GetListing()->HasChanged(stamp); });
   s.Settle();
   return Subjects(s, list);
}

} // anonymous namespace

TEST_F(FolderViewProgram, ServerSortShowsTheOrderOfTheLocalSort)
{
   zmtest::ViewFrame *frame = new zmtest::ViewFrame("FViewSorted");
   const std::vector<wxString> local = SortedByDate(*ms_session, frame->view, "DatedLocal");
   ASSERT_EQ(local.size(), 12u);
   // Day 1 belongs to message 0 and day 12 to message 7, see DatedMessages(). This proves the
   // local order right before it serves as the measure for the server's.
   EXPECT_EQ(local.front(), "Dated 0");
   EXPECT_EQ(local.back(), "Dated 7");

   // Only what is logged from here on is searched, so a SORT from earlier in the session cannot
   // satisfy the check.
   const size_t logged = ms_session->AllLogged().length();
   const std::vector<wxString> server = SortedByDate(*ms_session, frame->view, "Dated");
   EXPECT_EQ(server, local);
   // Equal rows alone would not show who sorted them; the command in the log does.
   EXPECT_TRUE(ms_session->AllLogged().Mid(logged).Contains(" SORT (")) << "no server sort";
   // wxWidgets deletes a destroyed frame only later, in idle time. Settle() lets that happen
   // before the next test begins.
   frame->Destroy();
   ms_session->Settle();
}

namespace
{

const zmtest::UICall *FindCall(const zmtest::AppSession& session, const std::string& kind)
{
   // Gives the first call of that kind, or null if there was none. The pointer leads into the
   // session's own list, so it must not be used after ClearCalls(). The cast is there because UI()
   // is called on a const session.
   for ( const zmtest::UICall& c : const_cast<zmtest::AppSession&>(session).UI().Calls() )
   {
      if ( c.kind == kind )
         return &c;
   }
   return nullptr;
}

// The part of the question that does not contain the folder's name.
const wxString OPEN_FAILED_QUESTION = "would you like to change its settings?";

} // anonymous namespace

TEST_F(FolderViewProgram, FailedLoginAsksThePasswordThenOffersTheSettingsWithTheReason)
{
   zmtest::ViewFrame *frame = new zmtest::ViewFrame("FViewBadLogin");
   // Calls recorded by earlier tests would spoil the exact count below.
   ms_session->UI().ClearCalls();
   ZFolder_obj folder(ZFolder::Get("BadLogin"));
   ASSERT_TRUE(folder);
   // the password prompt is cancelled; a Yes to the settings question opens
   // them, closed again at once
   ms_session->UI().AnswerCancel();
   ms_session->UI().AnswerYes();
   // Has to exist before OpenFolder(), which does not return while the modal dialog is open; the
   // script closes it from within that call.
   zmtest::DialogScript settings(*ms_session, "Zelmarin: Folder properties",
                                 [](zmtest::AppSession&, wxDialog *dlg) {
                                    dlg->EndModal(wxID_CANCEL);
                                 });
   EXPECT_FALSE(frame->view->OpenFolder(folder.Get()));
   EXPECT_FALSE(frame->view->HasFolder());
   EXPECT_EQ(folder->GetFlags() & (ZF_FLAG_OPEN_FAILED | ZF_FLAG_CHANGED), ZF_FLAG_OPEN_FAILED);

   const std::vector<zmtest::UICall>& calls = ms_session->UI().Calls();
   // Exactly two, in this order: the password prompt, then the question about the settings. The
   // cancelled prompt is not repeated.
   ASSERT_EQ(calls.size(), 2u) << ms_session->AllLogged();
   EXPECT_EQ(calls[0].kind, "folderpassword");
   EXPECT_EQ(calls[0].folder, "BadLogin");
   EXPECT_EQ(calls[0].text, wxString(zmtest::Dovecot::Shared().Users().at(1).first));
   EXPECT_TRUE(calls[1].text.StartsWith("The folder 'BadLogin' could not be opened, would you "
                                        "like to change its settings?")) << calls[1].text;
   // The server's own response code, which shows that the reason for the failure reaches the user.
   EXPECT_TRUE(calls[1].text.Contains("[AUTHENTICATIONFAILED]")) << calls[1].text;
   EXPECT_TRUE(settings.Ran());
   // told in the question, not once more in a box of its own
   ms_session->Settle();
   EXPECT_TRUE(ms_session->Dialogs().LogBoxes().empty());
   frame->Destroy();
   ms_session->Settle();
}

TEST_F(FolderViewProgram, RefusedPasswordIsAskedAgainAndTheRightOneOpens)
{
   zmtest::ViewFrame *frame = new zmtest::ViewFrame("FViewRetyped");
   ms_session->UI().ClearCalls();
   ZFolder_obj folder(ZFolder::Get("Retyped"));
   ASSERT_TRUE(folder);
   // A pair of user name and real password; the folder's profile has the same name with a wrong
   // password.
   const auto& user = zmtest::Dovecot::Shared().Users().at(1);
   // a wrong one first, then the right one; neither remembered
   ms_session->UI().AnswerLogin(user.first, "still wrong");
   // Answers are used in the order they are queued. The two logins serve the two prompts and the
   // two No answers keep either password from being stored.
   ms_session->UI().AnswerLogin(user.first, user.second);
   ms_session->UI().AnswerNo();
   ms_session->UI().AnswerNo();
   // no settings are offered; should they be, they are closed again
   zmtest::DialogScript settings(*ms_session, zmtest::PROPERTIES_TITLE,
                                 [](zmtest::AppSession&, wxDialog *dlg) {
                                    dlg->EndModal(wxID_CANCEL);
                                 });
   EXPECT_TRUE(frame->view->OpenFolder(folder.Get())) << ms_session->AllLogged();
   EXPECT_FALSE(settings.Ran());
   EXPECT_TRUE(frame->view->HasFolder());
   EXPECT_EQ(folder->GetFlags() & (ZF_FLAG_OPEN_FAILED | ZF_FLAG_CHANGED), 0);

   size_t prompts = 0;
   for ( const zmtest::UICall& c : ms_session->UI().Calls() )
   {
      // Adds 1 for each password prompt, as the comparison converts to 0 or 1.
      prompts += c.kind == "folderpassword";
      EXPECT_FALSE(c.text.Contains(OPEN_FAILED_QUESTION)) << c.text;
   }
   EXPECT_EQ(prompts, 2u);
   // All four answers were used, so none is left to answer a question in a later test.
   EXPECT_EQ(ms_session->UI().PendingAnswers(), 0u);
   // the wrong password stays where it was stored
   EXPECT_EQ(folder->GetPassword(), "not the password");
   frame->Destroy();
   ms_session->Settle();
}

TEST_F(FolderViewProgram, StoppedServerIsNamedAndTheSettingsChangedOpenTheFolder)
{
   zmtest::ViewFrame *frame = new zmtest::ViewFrame("FViewDown");
   ms_session->UI().ClearCalls();
   ZFolder_obj folder(ZFolder::Get("Down"));
   ASSERT_TRUE(folder);
   ms_session->UI().AnswerYes();
   const std::string server = zmtest::Dovecot::Shared().Host() + ":" +
                              std::to_string(zmtest::Dovecot::Shared().ImapPort());
   // The script types the running server's address and presses OK. It refers to the local string
   // above, which therefore has to outlive the OpenFolder() call.
   zmtest::DialogScript settings(*ms_session, zmtest::PROPERTIES_TITLE,
                                 [&](zmtest::AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(zmtest::TypeInto(s, zmtest::AccessOf(dlg)->GetServerCtrl(), server));
      zmtest::Shot(s, "folderview-open-failed-settings", dlg);
      zmtest::ClickButton(s, dlg, wxID_OK);
   });
   // A single call does it all: the first attempt fails, the question and the dialog follow, and
   // the folder is opened again with the new server.
   EXPECT_TRUE(frame->view->OpenFolder(folder.Get())) << ms_session->AllLogged();
   EXPECT_TRUE(settings.Ran());
   EXPECT_TRUE(frame->view->HasFolder());
   EXPECT_EQ(frame->view->GetListCtrl()->GetItemCount(), gs_count);

   const zmtest::UICall *asked = FindCall(*ms_session, "yesno");
   ASSERT_TRUE(asked) << ms_session->AllLogged();
   EXPECT_TRUE(asked->text.StartsWith("The folder 'Down' could not be opened, would you like "
                                      "to change its settings?")) << asked->text;
   EXPECT_TRUE(asked->text.Contains("Connection refused")) << asked->text;
   // The failure came before any login, and the stored password is right for the second attempt,
   // so there is no reason to ask for one.
   EXPECT_FALSE(FindCall(*ms_session, "folderpassword"));
   ms_session->Screenshot("folderview-opened-after-settings", frame);
   frame->Destroy();
   ms_session->Settle();
}

TEST_F(FolderViewProgram, ServerEntryWithoutMailboxOffersToBrowseIt)
{
   zmtest::ViewFrame *frame = new zmtest::ViewFrame("FViewServer");
   ZFolder_obj folder(ZFolder::Get("Server"));
   ASSERT_TRUE(folder);

   // Yes: the server's mailboxes go into the tree, nothing is shown
   ms_session->UI().ClearCalls();
   ms_session->UI().AnswerYes();
   // False although nothing went wrong: browsing adds subfolders to the entry but leaves the view
   // without a folder.
   EXPECT_FALSE(frame->view->OpenFolder(folder.Get()));
   ASSERT_FALSE(ms_session->UI().Calls().empty());
   EXPECT_EQ(ms_session->UI().Calls().front().box, "BrowseImapServers");
   EXPECT_FALSE(frame->view->HasFolder());
   EXPECT_GT(folder->GetSubfolderCount(), 0u) << ms_session->AllLogged();

   // No: the server's INBOX opens
   ms_session->UI().AnswerNo();
   EXPECT_TRUE(frame->view->OpenFolder(folder.Get())) << ms_session->AllLogged();
   EXPECT_EQ(frame->view->GetListCtrl()->GetItemCount(), gs_count);
   frame->Destroy();
   ms_session->Settle();
}

TEST_F(FolderViewProgram, ClosingANewsgroupWithDeletedArticlesOffersToMarkThemRead)
{
   zmtest::ViewFrame *frame = new zmtest::ViewFrame("FViewNews");
   ZFolder_obj folder(ZFolder::Get("News"));
   ASSERT_TRUE(folder);
   ASSERT_TRUE(frame->view->OpenFolder(folder.Get())) << ms_session->AllLogged();
   ASSERT_EQ(frame->view->GetListCtrl()->GetItemCount(), 3);

   // nothing deleted: closed without a question
   ms_session->UI().ClearCalls();
   frame->view->Clear();
   EXPECT_TRUE(ms_session->UI().Calls().empty());

   ASSERT_TRUE(frame->view->OpenFolder(folder.Get()));
   // The caller gets a reference of its own, given back with DecRef() below before the view closes
   // the folder.
   MailFolder *mf = frame->view->GetMailFolder();
   ASSERT_TRUE(mf);
   // The message is deleted by its UID, which is looked up from the row's index.
   const UIdType uid = frame->view->GetListCtrl()->GetUIdFromIndex(0);
   ASSERT_TRUE(mf->DeleteMessage(uid));
   mf->DecRef();
   ms_session->Settle();

   // the question comes first, then the expunge question
   ms_session->UI().ClearCalls();
   ms_session->UI().AnswerNo();
   ms_session->UI().AnswerNo();
   frame->view->Clear();
   const std::vector<zmtest::UICall>& calls = ms_session->UI().Calls();
   ASSERT_FALSE(calls.empty());
   // Only the first call is checked in detail, as the expunge question may follow it.
   EXPECT_EQ(calls.front().text, "Mark all articles in\n'News'\nas read?");
   EXPECT_EQ(calls.front().box, "MarkRead");
   EXPECT_EQ(calls.front().folder, "News");
   EXPECT_FALSE(frame->view->HasFolder());
   // An answer that no question used would be taken by the next test. Each pass asks a dummy
   // question that uses up one, until none is left.
   while ( ms_session->UI().PendingAnswers() )
      ms_session->UI().YesNo("drain", nullptr, wxString(), 0, ZMsgBoxName(), wxString());
   frame->Destroy();
   ms_session->Settle();
}
