// The folder view in a frame of its own on real local mailboxes: the rows and
// how they are fetched, the cells, the columns and their stored widths, the
// header clicks that sort and thread, the delayed preview and the open and
// close sequence with its questions.
#include "AppSession.h"
#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "FolderViewTestUtil.h"
#include "ListColumns.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "gui/msgview/MessageView.h"
#include "gui/folderview/MessagesDropWhere.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/folderview/wxFolderViewColumnsDialog.h"
#include "gui/frame/wxZFrame.h"
#include "mail/Sequence.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// last: it brings in Xlib, whose macros clash with names above
#include "../dialogs/DialogDriver.h"

namespace
{

const int gs_localCount = 120;

// message k of the big folder: a day apart, every third one unread
std::string LocalMessage(int k)
{
   char date[64], subject[32];
   snprintf(date, sizeof(date), "Date: %02d Nov 2026 10:00:00 +0000\n", 1 + k % 28);
   snprintf(subject, sizeof(subject), "Message %03d", k);
   std::string msg = "From: Sender " + std::to_string(k) + " <s" + std::to_string(k) +
                     "@example.org>\nTo: reader@example.org\nSubject: " + subject + "\n" +
                     date + "Message-ID: <local" + std::to_string(k) + "@example.org>\n";
   msg += k % 3 ? "Status: RO\n" : "Status: O\n";
   msg += "\nBody of message " + std::to_string(k) + ".\n";
   return msg;
}

std::vector<std::string> LocalMessages(int count)
{
   std::vector<std::string> msgs;
   for ( int k = 0; k < count; k++ )
      msgs.push_back(LocalMessage(k));
   return msgs;
}

// the cell cases
const char *const gs_cellMessages[] =
{
   // new (recent, unseen), flagged, answered, deleted
   "From: Flagged <f@example.org>\nTo: reader@example.org\nSubject: All flags\n"
   "Date: 01 Nov 2026 10:00:00 +0000\nMessage-ID: <c1@example.org>\n"
   "X-Status: FAD\n\nText.\n",
   // one of our own: the recipients show instead
   "From: Me <me@example.org>\nTo: You <you@example.org>\nSubject: Topic\n"
   "Date: 02 Nov 2026 10:00:00 +0000\nMessage-ID: <c2@example.org>\n"
   "Status: RO\n\nText.\n",
   // an answer to it: one level down in the thread
   "From: You <you@example.org>\nTo: Me <me@example.org>\nSubject: Re: Topic\n"
   "Date: 03 Nov 2026 10:00:00 +0000\nMessage-ID: <c3@example.org>\n"
   "In-Reply-To: <c2@example.org>\nReferences: <c2@example.org>\n"
   "Status: RO\n\nText.\n",
};

/// Wraps a real listing and records every CachePositions() call: at which
/// idle event it came and whether the list was painting then.
class CountingListing : public HeaderInfoList
{
public:
   CountingListing(HeaderInfoList *real, wxWindow *list) : m_real(real), m_list(list) { }

   struct Call
   {
      unsigned long idle;
      bool inPaint;
      size_t count;
   };
   std::vector<Call> calls;
   unsigned long idleCount = 0;
   // the positions whose entry reads as invalid
   MsgnoType invalidPos = MsgnoType(-1);

   MsgnoType Count() const override { return m_real->Count(); }
   HeaderInfo *GetItemByIndex(MsgnoType n) const override
   {
      if ( invalidPos != MsgnoType(-1) && m_real->GetPosFromIdx(n) == invalidPos )
         return &m_invalid;
      return m_real->GetItemByIndex(n);
   }
   MsgnoType GetIdxFromUId(UIdType uid) const override { return m_real->GetIdxFromUId(uid); }
   HeaderInfo *GetEntryUId(UIdType uid) const override { return m_real->GetEntryUId(uid); }
   MsgnoType GetIdxFromPos(MsgnoType pos) const override { return m_real->GetIdxFromPos(pos); }
   MsgnoType GetPosFromIdx(MsgnoType n) const override { return m_real->GetPosFromIdx(n); }
   MsgnoType GetOldPosFromIdx(MsgnoType n) const override
      { return m_real->GetOldPosFromIdx(n); }
   MsgnoType GetIndentation(MsgnoType pos) const override
      { return m_real->GetIndentation(pos); }
   void OnRemove(MsgnoType n) override { m_real->OnRemove(n); }
   void OnAdd(MsgnoType countNew) override { m_real->OnAdd(countNew); }
   void OnClose() override { m_real->OnClose(); }
   MsgnoType FindHeaderByFlag(MailFolder::MessageStatus flag, bool set, long start) override
      { return m_real->FindHeaderByFlag(flag, set, start); }
   MsgnoType FindHeaderByFlagWrap(MailFolder::MessageStatus flag, bool set,
                                  long start) override
      { return m_real->FindHeaderByFlagWrap(flag, set, start); }
   UIdArray *GetAllHeadersByFlag(MailFolder::MessageStatus flag, bool set) override
      { return m_real->GetAllHeadersByFlag(flag, set); }
   bool SetSortOrder(const SortParams& params) override { return m_real->SetSortOrder(params); }
   bool SetThreadParameters(const ThreadParams& params) override
      { return m_real->SetThreadParameters(params); }
   LastMod GetLastMod() const override { return m_real->GetLastMod(); }
   bool HasChanged(const LastMod since) const override { return m_real->HasChanged(since); }
   void CachePositions(const Sequence& positions) override
   {
      calls.push_back({ idleCount, Painting(), positions.GetCount() });
      m_real->CachePositions(positions);
   }
   bool CacheMsgnos(MsgnoType first, MsgnoType last) override
      { return m_real->CacheMsgnos(first, last); }
   bool IsInCache(MsgnoType pos) const override
      { return pos == invalidPos || m_real->IsInCache(pos); }
   bool ReallyGet(MsgnoType pos) override { return m_real->ReallyGet(pos); }

protected:
   ~CountingListing() override { m_real->DecRef(); }

private:
   // a window has an update region only while it handles its paint event
   bool Painting() const
   {
      if ( !m_list->GetUpdateRegion().IsEmpty() )
         return true;
      for ( const wxWindow *child : m_list->GetChildren() )
         if ( !child->GetUpdateRegion().IsEmpty() )
            return true;
      return false;
   }

   HeaderInfoList *m_real;
   wxWindow *m_list;
   mutable HeaderInfo m_invalid;
};

/// Counts the idle events the window gets, for the counting listing.
class IdleCounter
{
public:
   IdleCounter(wxWindow *win, CountingListing *listing) : m_win(win), m_listing(listing)
      { m_win->Bind(wxEVT_IDLE, &IdleCounter::OnIdle, this); }
   ~IdleCounter() { m_win->Unbind(wxEVT_IDLE, &IdleCounter::OnIdle, this); }

private:
   void OnIdle(wxIdleEvent& event)
   {
      m_listing->idleCount++;
      event.Skip();
   }

   wxWindow *m_win;
   CountingListing *m_listing;
};

// the generic list draws its header and its rows in two child windows, the
// header above
wxWindow *ChildOf(wxListCtrl *list, bool header)
{
   wxWindow *found = nullptr;
   for ( wxWindow *child : list->GetChildren() )
   {
      if ( !found || (header ? child->GetPosition().y < found->GetPosition().y
                             : child->GetPosition().y > found->GetPosition().y) )
         found = child;
   }
   return found;
}

wxWindow *MainWindowOf(wxListCtrl *list) { return ChildOf(list, false); }
wxWindow *HeaderWindowOf(wxListCtrl *list) { return ChildOf(list, true); }

long ReadLong(const std::string& path, long def = -12345)
{
   return wxConfigBase::Get()->ReadLong(wxString(path), def);
}

wxString ReadString(const std::string& path)
{
   return wxConfigBase::Get()->Read(wxString(path), wxString("<none>"));
}

} // anonymous namespace

using zmtest::ViewFrame;

class FolderViewTest : public zmtest::ViewSuite
{
protected:
   static void SetUpTestSuite()
   {
      ms_session = new zmtest::AppSession;
      zmtest::AppSession& s = *ms_session;
      zmtest::ConfigFixture& config = s.Config();

      const std::string mail = zmtest::SharedHomeDir("mail");
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Local", LocalMessages(gs_localCount)));
      config.MboxFolder("Local", mail + "/Local");
      // neither threaded nor sorted: only what is shown is fetched
      config.Set("/Profiles/Local", "ThreadMessages", 0L);
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Columns", LocalMessages(5)));
      config.MboxFolder("Columns", mail + "/Columns");
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Sorting", LocalMessages(6)));
      config.MboxFolder("Sorting", mail + "/Sorting");
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Failing", LocalMessages(3)));
      config.MboxFolder("Failing", mail + "/Failing");
      config.Set("/Profiles/Failing", "Type", long(ZF_FILE | ZF_FLAG_OPEN_FAILED));
      ASSERT_TRUE(zmtest::fixture::WriteFileMode(mail + "/Broken", "This is no mailbox.\n", 0600));
      config.MboxFolder("Broken", mail + "/Broken");

      std::vector<std::string> cells(std::begin(gs_cellMessages), std::end(gs_cellMessages));
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Cells", cells));
      config.MboxFolder("Cells", mail + "/Cells");
      config.Set("/Profiles/Cells", "ReplaceFrom", 1L);
      config.Set("/Profiles/Cells", "ReturnAddress", "me@example.org");
      config.Set("/Profiles/Cells", "ThreadMessages", 1L);
      config.Set("/Profiles/Cells", "ColumnNum", 5L);
      config.Set("/Profiles/Cells", "DateFormat", "%Y-%m-%d");

      // the tests choose what the view previews
      config.SetGlobal("AutoShowFirstUnread", 0L);
      config.SetGlobal("AutoShowLastSel", 0L);
      zmtest::AppOptions options;
      options.home = zmtest::SharedHome();
      ASSERT_TRUE(s.Start(options)) << s.AllLogged();
   }


   /// A frame with the folder open in its view.
   ViewFrame *Open(const char *folderName, bool expectOk = true)
   {
      CloseFrame();
      m_frame = new ViewFrame(wxString("FViewTest") + folderName);
      ZFolder *folder = ZFolder::Get(folderName);
      EXPECT_TRUE(folder) << folderName;
      if ( !folder )
         return m_frame;
      const bool ok = m_frame->view->OpenFolder(folder);
      folder->DecRef();
      EXPECT_EQ(ok, expectOk) << Session().AllLogged();
      return m_frame;
   }

   /// The folder open with its first rows shown and fetched.
   bool OpenAtTop(const char *folderName)
   {
      Open(folderName);
      if ( !WaitForRows() )
         return false;
      List()->EnsureVisible(0);
      Session().Settle();
      return true;
   }

   wxFolderListCtrl *List() const { return m_frame->view->GetListCtrl(); }
   MessageView *Preview() const { return m_frame->view->GetMessagePreview(); }

   /// Runs the loop until no visible row reads "..." any more.
   bool WaitForRows()
   {
      wxFolderListCtrl *list = List();
      return Session().WaitUntil([list]
      {
         const long top = list->GetTopItem();
         const long end = std::min(long(list->GetItemCount()), top + list->GetCountPerPage());
         for ( long n = top; n < end; n++ )
            if ( list->GetItemText(n, 1) == "..." )
               return false;
         return list->GetItemCount() > 0;
      });
   }

   /// The screen point of a row's centre.
   wxPoint RowPoint(long item)
   {
      wxRect rect;
      List()->GetItemRect(item, rect);
      return List()->ClientToScreen(rect.GetPosition() + wxPoint(30, rect.height / 2));
   }

   void ClickRow(long item, int modifiers = 0)
   {
      wxUIActionSimulator sim;
      List()->EnsureVisible(item);
      Session().Settle();
      sim.MouseMove(RowPoint(item));
      Session().Settle();
      if ( modifiers )
         sim.KeyDown(WXK_SHIFT);
      sim.MouseClick();
      if ( modifiers )
         sim.KeyUp(WXK_SHIFT);
      Session().Settle();
   }

   /// Clicks the header of the screen column.
   void ClickHeader(int column, bool right = false)
   {
      wxWindow *header = HeaderWindowOf(List());
      ASSERT_TRUE(header);
      int x = 0;
      for ( int n = 0; n < column; n++ )
         x += List()->GetColumnWidth(n);
      x += List()->GetColumnWidth(column) / 2;
      wxUIActionSimulator sim;
      sim.MouseMove(header->ClientToScreen(wxPoint(x, header->GetClientSize().y / 2)));
      Session().Settle();
      sim.MouseClick(right ? wxMOUSE_BTN_RIGHT : wxMOUSE_BTN_LEFT);
      Session().Settle();
      // a second click soon after would make a double click
      Session().RunFor(500);
   }

   /// Drags the right edge of the screen column by dx pixels.
   void DragDivider(int column, int dx)
   {
      wxWindow *header = HeaderWindowOf(List());
      ASSERT_TRUE(header);
      int x = 0;
      for ( int n = 0; n <= column; n++ )
         x += List()->GetColumnWidth(n);
      const int y = header->GetClientSize().y / 2;
      wxUIActionSimulator sim;
      sim.MouseMove(header->ClientToScreen(wxPoint(x, y)));
      Session().Settle();
      sim.MouseDown();
      Session().Settle();
      for ( int step = 1; step <= 4; step++ )
      {
         sim.MouseMove(header->ClientToScreen(wxPoint(x + dx * step / 4, y)));
         Session().Settle();
      }
      sim.MouseUp();
      Session().Settle();
   }

   wxString StatusText() const { return m_frame->GetStatusBar()->GetStatusText(0); }

   size_t CountUICalls(const wxString& text) const
   {
      size_t n = 0;
      for ( const zmtest::UICall& c : ms_session->UI().Calls() )
         if ( c.text.Contains(text) )
            n++;
      return n;
   }

};

TEST_F(FolderViewTest, OpenShowsRowsTitleAndStatusAndFetchesOnIdleOnly)
{
   ViewFrame *frame = Open("Local");
   wxFolderListCtrl *list = List();
   ASSERT_TRUE(frame->view->HasFolder());
   ASSERT_EQ(list->GetItemCount(), gs_localCount);

   // what nobody drew yet is not fetched: it reads "..." until idle time
   EXPECT_EQ(list->GetItemText(gs_localCount - 1, 1), "...");

   ASSERT_TRUE(WaitForRows());
   const long last = gs_localCount - 1;
   list->EnsureVisible(last);
   ASSERT_TRUE(Session().WaitUntil([&] { return list->GetItemText(last, 1) != "..."; }));
   EXPECT_EQ(list->GetItemText(last, 1), "Message 119");
   EXPECT_EQ(list->GetItemText(last, 2), "Sender 119 <s119@example.org>");

   // 40 of the 120 are unread (every third from 0); a folder opened before
   // holds no new ones any more
   const int unread = (gs_localCount + 2) / 3;
   EXPECT_EQ(frame->GetTitle(),
             wxString::Format("Zelmarin : Local (%d unread, 0 new)", unread));
   // the header fetches' own status lines came after the view's
   EXPECT_TRUE(StatusText().StartsWith("Retrieving ")) << StatusText();
   m_frame->view->UpdateTitleAndStatusBars();
   EXPECT_EQ(StatusText(),
             wxString::Format("Local (%d messages, %d unread, 0 new)", gs_localCount, unread));
   Session().Screenshot("folderview-local", frame);
}

TEST_F(FolderViewTest, OneCachePositionsPerIdleEventForANewPageAndNoneFromAPaint)
{
   ASSERT_TRUE(OpenAtTop("Local"));
   wxFolderListCtrl *list = List();

   MailFolder *mf = m_frame->view->GetMailFolder();
   ASSERT_TRUE(mf);
   // a fresh listing of the folder that has fetched nothing yet
   HeaderInfoList *real = HeaderInfoList::Create(mf);
   mf->DecRef();
   CountingListing *listing = new CountingListing(real, MainWindowOf(list));
   IdleCounter idle(list, listing);
   list->UpdateListing(listing);
   ASSERT_TRUE(WaitForRows());
   Session().Settle();
   ASSERT_FALSE(listing->calls.empty());

   // every page scrolled to costs one request, made at an idle event
   for ( int page = 0; page < 2; page++ )
   {
      // the first row nothing fetched yet
      long item = 0;
      while ( item < gs_localCount && listing->IsInCache(MsgnoType(item)) )
         item++;
      ASSERT_LT(item, gs_localCount);
      SCOPED_TRACE(item);
      const size_t before = listing->calls.size();
      const unsigned long idleBefore = listing->idleCount;
      list->EnsureVisible(item);
      ASSERT_TRUE(Session().WaitUntil([&]
      {
         const long top = list->GetTopItem();
         for ( long n = top; n < top + list->GetCountPerPage() && n < gs_localCount; n++ )
            if ( !listing->IsInCache(MsgnoType(n)) )
               return false;
         return true;
      }));
      Session().Settle();
      // one request for the new page, the row the toolkit itself asks for
      // when it scrolls among it
      ASSERT_EQ(listing->calls.size(), before + 1);
      EXPECT_LE(listing->calls[before].count, size_t(list->GetCountPerPage()) + 1);
      EXPECT_GT(listing->calls[before].idle, idleBefore);
   }

   for ( size_t n = 0; n < listing->calls.size(); n++ )
   {
      SCOPED_TRACE(n);
      EXPECT_FALSE(listing->calls[n].inPaint);
      EXPECT_GT(listing->calls[n].count, 0u);
      if ( n )
      {
         EXPECT_GT(listing->calls[n].idle, listing->calls[n - 1].idle);
      }
   }

   // scrolling back to what is fetched asks for nothing
   const size_t before = listing->calls.size();
   list->EnsureVisible(0);
   list->Refresh();
   Session().Settle();
   EXPECT_EQ(listing->calls.size(), before);

   // an entry that reads as invalid shows "???" but for From and Subject
   listing->invalidPos = 0;
   listing->IncRef();
   list->UpdateListing(listing);    // the same listing: a refresh
   Session().Settle();
   const int *cols = list->GetColumnOrder();
   EXPECT_EQ(list->GetItemText(0, cols[WXFLC_STATUS]), "???");
   EXPECT_EQ(list->GetItemText(0, cols[WXFLC_SIZE]), "???");
   EXPECT_EQ(list->GetItemText(0, cols[WXFLC_FROM]), "");
   EXPECT_EQ(list->GetItemText(0, cols[WXFLC_SUBJECT]), "");
   listing->invalidPos = MsgnoType(-1);
   m_frame->view->Update();
}

TEST_F(FolderViewTest, CellsShowStatusColoursOwnAddressesThreadsAndNumbers)
{
   Open("Cells");
   wxFolderListCtrl *list = List();
   ASSERT_EQ(list->GetItemCount(), 3);
   ASSERT_TRUE(WaitForRows());

   const int *cols = list->GetColumnOrder();
   ASSERT_EQ(cols[WXFLC_NUMBER], 5);

   // threaded: the answer follows its parent one level down
   struct Row { const char *status, *from, *subject, *number, *date; };
   const Row rows[] =
   {
      { "N*AD", "Flagged <f@example.org>", "All flags", "   1", "2026-11-01" },
      { "    ", "To: You <you@example.org>", "Topic", "   2", "2026-11-02" },
      { "    ", "You <you@example.org>", "   Re: Topic", "   3", "2026-11-03" },
   };
   for ( long n = 0; n < 3; n++ )
   {
      SCOPED_TRACE(n);
      EXPECT_EQ(list->GetItemText(n, cols[WXFLC_STATUS]), rows[n].status);
      EXPECT_EQ(list->GetItemText(n, cols[WXFLC_FROM]), rows[n].from);
      EXPECT_EQ(list->GetItemText(n, cols[WXFLC_SUBJECT]), rows[n].subject);
      EXPECT_EQ(list->GetItemText(n, cols[WXFLC_NUMBER]), rows[n].number);
      EXPECT_EQ(list->GetItemText(n, cols[WXFLC_DATE]), rows[n].date);
   }

   // flagged and deleted: the flagged colour wins
   const FolderViewSettings& settings = m_frame->view->GetSettings();
   ASSERT_NE(settings.FlaggedMsgCol, settings.DeletedMsgCol);
   ASSERT_TRUE(list->OnGetItemAttr(0));
   EXPECT_EQ(list->OnGetItemAttr(0)->GetTextColour(), settings.FlaggedMsgCol);
   ASSERT_TRUE(list->OnGetItemAttr(1));
   EXPECT_FALSE(list->OnGetItemAttr(1)->GetTextColour().IsOk());
   Session().Screenshot("folderview-cells", m_frame);
}

TEST_F(FolderViewTest, FreshColumnsThenDraggedWidthsAreStoredAndDefaultsFollowedAgain)
{
   Open("Columns");
   wxFolderListCtrl *list = List();
   ASSERT_TRUE(WaitForRows());

   const char *names[] = { "Status", "Subject", "From", "Date", "Size" };
   ASSERT_EQ(list->GetColumnCount(), 5);
   for ( int n = 0; n < 5; n++ )
   {
      SCOPED_TRACE(n);
      wxListItem item;
      item.SetMask(wxLIST_MASK_TEXT);
      list->GetColumn(n, item);
      EXPECT_EQ(item.GetText(), names[n]);
   }
   // the built-in widths stand for widths that fit: each header and the whole
   // date, the sender and the subject sharing what is left of the list
   auto expectFitted = [&]
   {
      EXPECT_EQ(zmtest::ColumnsCut(list), "");
      const wxString date = list->GetItemText(0, 3);
      EXPECT_GE(list->GetColumnWidth(3), list->GetTextExtent(date).x + 12) << date;
      int total = 0;
      for ( int n = 0; n < list->GetColumnCount(); n++ )
         total += list->GetColumnWidth(n);
      EXPECT_GE(total, list->GetClientSize().x - 2);
      EXPECT_NEAR(list->GetColumnWidth(1) * 2, list->GetColumnWidth(2) * 3, 4);
   };
   expectFitted();
   const int dateWidth = list->GetColumnWidth(3);

   // and follow the list's width
   const wxSize frameSize = m_frame->GetSize();
   m_frame->SetSize(wxSize(frameSize.x * 3 / 4, frameSize.y));
   ASSERT_TRUE(Session().WaitUntil([&] { return list->GetColumnWidth(1) < 250; }));
   expectFitted();
   EXPECT_EQ(list->GetColumnWidth(3), dateWidth);
   Session().Screenshot("folderview-columns-fitted", m_frame);
   CloseFrame();
   EXPECT_EQ(ReadString("/Profiles/Columns/FolderListCtrl"), "<none>");

   // the folder followed the defaults: a dragged divider gives it its own widths
   // (the fitted columns still stand for the built-in widths)
   Open("Columns");
   list = List();
   ASSERT_TRUE(WaitForRows());
   wxConfigBase::Get()->Write("/Profiles/Columns/FolderDefWidths", 1L);
   const int subject = list->GetColumnWidth(1);
   DragDivider(1, 40);
   ASSERT_EQ(list->GetColumnWidth(1), subject + 40);
   CloseFrame();
   EXPECT_EQ(ReadString("/Profiles/Columns/FolderListCtrl"),
             wxString::Format("60:80:80:200:%d:-1", subject + 40));
   EXPECT_EQ(ReadLong("/Profiles/Columns/FolderDefWidths"), -12345);

   // dragged back to the defaults: the custom widths go and the defaults rule again
   Open("Columns");
   ASSERT_EQ(List()->GetColumnWidth(1), subject + 40);
   EXPECT_EQ(zmtest::ColumnsCut(List()), "");
   DragDivider(1, 300 - (subject + 40));
   ASSERT_EQ(List()->GetColumnWidth(1), 300);
   List()->SetColumnWidth(5, 40);   // no "#" column: its default stands
   CloseFrame();
   EXPECT_EQ(ReadString("/Profiles/Columns/FolderListCtrl"), "<none>");
   EXPECT_EQ(ReadLong("/Profiles/Columns/FolderDefWidths"), 1);

   // widths the user stored are shown as they are
   wxConfigBase::Get()->Write("/Profiles/UserColWidths", "60:90:80:150:250:40");
   Open("Columns");
   EXPECT_EQ(List()->GetColumnWidth(1), 250);
   EXPECT_EQ(List()->GetColumnWidth(2), 150);
   EXPECT_EQ(List()->GetColumnWidth(3), 90);
   CloseFrame();
   wxConfigBase::Get()->DeleteEntry("/Profiles/UserColWidths");
}

TEST_F(FolderViewTest, ColumnsDialogShowsTheFittedWidthsAndKeepsThemDefaultsUntilChanged)
{
   Open("Columns");
   wxFolderListCtrl *list = List();
   ASSERT_TRUE(WaitForRows());
   const int dateWidth = list->GetColumnWidth(3);
   ASSERT_GT(dateWidth, 80);

   // the rows in screen order: Status, Subject, From, Date, Size
   auto runDialog = [&](const char *shot, const wxString& typedDate)
   {
      std::vector<int> shown;
      zmtest::DialogScript run(Session(), "Zelmarin: Configure columns for 'Columns'",
                               [&](zmtest::AppSession& s, wxDialog *dlg) {
         auto *cd = dynamic_cast<wxFolderViewColumnsDialog *>(dlg);
         ASSERT_TRUE(cd);
         for ( size_t row = 0; row < 5; row++ )
            shown.push_back(cd->GetSpinAt(row)->GetValue());
         if ( !typedDate.empty() )
         {
            wxSpinCtrl *spin = cd->GetSpinAt(3);
            spin->SetFocus();
            s.WaitUntil([spin] { return wxWindow::FindFocus() == spin ||
                                        spin->IsDescendant(wxWindow::FindFocus()); },
                        3000, true);
            wxUIActionSimulator sim;
            sim.Char('a', wxMOD_CONTROL);
            sim.Text(typedDate.utf8_str());
            sim.Char(WXK_TAB);
            s.RunFor(200, true);
         }
         Session().Screenshot(shot, dlg);
         zmtest::ClickButton(s, dlg, wxID_OK);
      });
      m_frame->view->OnHeaderPopupMenu(wxFolderListCtrl::ID_COLUMNS);
      EXPECT_TRUE(run.Ran());
      Session().Settle();
      return shown;
   };

   // what the list shows, and OK leaves the folder following the defaults
   std::vector<int> widths;
   for ( int pos = 0; pos < 5; pos++ )
      widths.push_back(list->GetColumnWidth(pos));
   EXPECT_EQ(runDialog("folderview-columns-dialog", wxString()), widths);
   EXPECT_EQ(ReadString("/Profiles/Columns/FolderListCtrl"), "<none>");
   EXPECT_EQ(List()->GetColumnWidth(3), dateWidth);

   // a width typed in is the folder's own; the others stay defaults
   runDialog("folderview-columns-dialog-typed", "150");
   EXPECT_EQ(ReadString("/Profiles/Columns/FolderListCtrl"), "60:150:80:200:300:-1");
   EXPECT_EQ(List()->GetColumnWidth(3), 150);
   EXPECT_EQ(zmtest::ColumnsCut(List()), "");
   CloseFrame();
   wxConfigBase::Get()->DeleteEntry("/Profiles/Columns/FolderListCtrl");
}

TEST(FolderViewColumns, WidthsAreCompletedFromTheDefaults)
{
   struct Case { const char *in, *out; };
   const Case cases[] =
   {
      { "10:20:30:40", "10:20:30:40:300:40" },
      { "1:2:3:4:5:6", "1:2:3:4:5:6" },
      { "1:2:3:4:5:6:7", "1:2:3:4:5:6:7" },
   };
   for ( const Case& c : cases )
   {
      const wxArrayString got = NormalizeColumnWidths(c.in);
      wxString text;
      for ( size_t n = 0; n < got.size(); n++ )
         text += (n ? ":" : "") + got[n];
      EXPECT_EQ(text, c.out) << c.in;
   }
}

TEST_F(FolderViewTest, HeaderClicksSortThreadAndRefuse)
{
   Open("Sorting");
   wxFolderListCtrl *list = List();
   ASSERT_TRUE(WaitForRows());
   const std::string key = "/Profiles/Sorting/SortMessagesBy";
   const int *cols = list->GetColumnOrder();

   // Date on 2 gives 3, then 2; the rows follow the folder's new order
   wxConfigBase::Get()->Write(wxString(key), 2L);
   ZEventManager::Send(new ZEventOptionsChangeData(zApp->GetProfile(), 3));
   Session().Settle();
   Session().UI().AnswerYes();
   ClickHeader(cols[WXFLC_DATE]);
   EXPECT_EQ(ReadLong(key), 3);
   EXPECT_EQ(CountUICalls("Clicking on the column sorts messages"), 1u);
   ASSERT_TRUE(WaitForRows());
   EXPECT_EQ(list->GetItemText(0, cols[WXFLC_SUBJECT]), "Message 005");
   Session().UI().AnswerYes();
   ClickHeader(cols[WXFLC_DATE]);
   EXPECT_EQ(ReadLong(key), 2);
   ASSERT_TRUE(WaitForRows());
   EXPECT_EQ(list->GetItemText(0, cols[WXFLC_SUBJECT]), "Message 000");
   EXPECT_EQ(list->GetSortColumn(), WXFLC_DATE);

   // Cancel in the explanation changes nothing
   Session().UI().AnswerCancel();
   ClickHeader(cols[WXFLC_DATE]);
   EXPECT_EQ(ReadLong(key), 2);

   // Subject replaces all criteria
   wxConfigBase::Get()->Write(wxString(key), 67L);
   Session().UI().AnswerYes();
   ClickHeader(cols[WXFLC_SUBJECT]);
   EXPECT_EQ(ReadLong(key), 4);

   // Status toggles threading without a question
   Session().UI().ClearCalls();
   Profile *profile = m_frame->view->GetFolderProfile();
   const long threaded = GetNumericOptionValue(profile, ZOPT_ThreadMessages);
   profile->DecRef();
   ClickHeader(cols[WXFLC_STATUS]);
   EXPECT_EQ(ReadLong("/Profiles/Sorting/ThreadMessages"), !threaded);
   EXPECT_TRUE(Session().UI().Calls().empty());
   ClickHeader(cols[WXFLC_STATUS]);
   EXPECT_EQ(ReadLong("/Profiles/Sorting/ThreadMessages"), threaded);

   // score has no column to carry the mark
   wxConfigBase::Get()->Write(wxString(key), 10L);
   list->UpdateSortIndicator();
   EXPECT_EQ(list->GetSortColumn(), WXFLC_NONE);
   for ( int n = 0; n < list->GetColumnCount(); n++ )
   {
      wxListItem item;
      item.SetMask(wxLIST_MASK_IMAGE);
      list->GetColumn(n, item);
      EXPECT_NE(item.GetImage(), 0) << n;
      EXPECT_NE(item.GetImage(), 1) << n;
   }
   CloseFrame();

   // "#" cannot sort
   wxConfigBase::Get()->Write("/Profiles/Sorting/ColumnNum", 5L);
   Open("Sorting");
   ASSERT_EQ(List()->GetColumnOrder()[WXFLC_NUMBER], 5);
   ClickHeader(5);
   EXPECT_TRUE(Session().Logged("Impossible to sort messages using # column"));
   EXPECT_EQ(ReadLong(key), 10);
   wxConfigBase::Get()->DeleteEntry("/Profiles/Sorting/ColumnNum");
   wxConfigBase::Get()->DeleteEntry(wxString(key));
}

TEST_F(FolderViewTest, HeaderMenuSortCommandsFollowTheTable)
{
   Open("Sorting");
   const std::string key = "/Profiles/Sorting/SortMessagesBy";
   struct Case { int id; long order; };
   const Case cases[] =
   {
      { 3013, 8 }, { 3014, 2 }, { 3015, 12 }, { 3016, 6 }, { 3017, 4 },
      { 3018, 9 }, { 3019, 3 }, { 3020, 13 }, { 3021, 7 }, { 3022, 5 },
   };
   for ( const Case& c : cases )
   {
      m_frame->view->OnHeaderPopupMenu(c.id);
      EXPECT_EQ(ReadLong(key), c.order) << c.id;
   }

   // "Don't sort at all" drops the folder's own order
   m_frame->view->OnHeaderPopupMenu(3001);
   EXPECT_EQ(ReadLong(key), -12345);
   Session().Settle();
}

TEST_F(FolderViewTest, PreviewWaitsForTheSelectionToRest)
{
   ASSERT_TRUE(OpenAtTop("Local"));
   wxFolderListCtrl *list = List();

   ClickRow(0);
   ASSERT_TRUE(Session().WaitUntil([&] { return Preview()->GetShowCount() == 1; }));
   const UIdType first = Preview()->GetUId();
   EXPECT_EQ(first, list->GetUIdFromIndex(0));

   // three steps 100 ms apart: only where the selection rests is shown
   // the rows' own window takes the keys
   zmtest::GiveFocus(Session(), list);
   wxWindow *focus = wxWindow::FindFocus();
   ASSERT_TRUE(focus == list || (focus && focus->GetParent() == list));
   wxUIActionSimulator sim;
   for ( int n = 0; n < 3; n++ )
   {
      sim.Char(WXK_DOWN);
      Session().RunFor(100);
   }
   ASSERT_EQ(list->GetUniqueSelection(), 3);
   ASSERT_TRUE(Session().WaitUntil([&] { return Preview()->GetShowCount() == 2; }, 3000));
   EXPECT_EQ(Preview()->GetUId(), list->GetUIdFromIndex(3));
   Session().RunFor(700);
   EXPECT_EQ(Preview()->GetShowCount(), 2u);

   // several rows: nothing is previewed, not even when the delay of the first
   // click runs out; the count shows in the status bar
   wxConfigBase::Get()->Write("/Profiles/Local/FViewPreviewDelay", 1500L);
   ZEventManager::Send(new ZEventOptionsChangeData(zApp->GetProfile(), 3));
   Session().Settle();
   ClickRow(5);
   ClickRow(7, wxMOD_SHIFT);
   ASSERT_EQ(list->GetSelectedItemCount(), 3);
   Session().RunFor(1700);
   wxConfigBase::Get()->DeleteEntry("/Profiles/Local/FViewPreviewDelay");
   ZEventManager::Send(new ZEventOptionsChangeData(zApp->GetProfile(), 3));
   EXPECT_EQ(Preview()->GetShowCount(), 2u);
   EXPECT_EQ(Preview()->GetUId(), list->GetUIdFromIndex(3));
   ASSERT_TRUE(Session().WaitUntil([&] { return StatusText() == "3 messages selected"; }))
      << StatusText();
   Session().Screenshot("folderview-preview", m_frame);
}

// A stored font description that makes no sense gives way to the stored
// family and size in the message list.
TEST_F(FolderViewTest, ListFontFallsBackToTheStoredFamilyAndSize)
{
   wxConfigBase *config = wxConfigBase::Get();
   config->Write("/Profiles/Columns/FViewFontDesc", "not a font!!");
   config->Write("/Profiles/Columns/FViewFontSize", 15L);
   config->Write("/Profiles/Columns/FViewFont", 6L);
   ASSERT_TRUE(OpenAtTop("Columns"));
   const wxFont font = List()->GetFont();
   EXPECT_EQ(font.GetPointSize(), 15);
   EXPECT_EQ(font.GetFamily(), wxFONTFAMILY_TELETYPE);
   Session().Screenshot("folderview-font-fallback", m_frame);
   for ( const char *key : { "FViewFontDesc", "FViewFontSize", "FViewFont" } )
      config->DeleteEntry(wxString("/Profiles/Columns/") + key);
   CloseFrame();
}

TEST_F(FolderViewTest, FolderThatFailedBeforeAsksAndNoLeavesTheViewEmpty)
{
   // No: nothing is opened and the last error says cancelled
   Session().UI().AnswerNo();
   Open("Failing", false);
   EXPECT_FALSE(m_frame->view->HasFolder());
   EXPECT_EQ(zApp->GetLastError(), -1);
   ASSERT_EQ(CountUICalls("The folder 'Failing' couldn't be opened last time"), 1u);
   const zmtest::UICall& asked = Session().UI().Calls().front();
   EXPECT_EQ(asked.flags & 0x1000, 0x1000);
   EXPECT_EQ(asked.box, "OpenUnaccessibleFolder");
   EXPECT_EQ(asked.folder, "Failing");

   // Yes, no settings change: it opens and both flags go
   Session().UI().AnswerYes();
   Session().UI().AnswerNo();
   Open("Failing");
   EXPECT_TRUE(m_frame->view->HasFolder());
   EXPECT_EQ(ReadLong("/Profiles/Failing/Type") & 0xC00, 0);
}

TEST_F(FolderViewTest, OpenThatFailsMarksTheFolderAndOffersItsSettings)
{
   wxConfigBase::Get()->Write("/Profiles/Broken/Type", long(ZF_FILE | ZF_FLAG_CHANGED));
   Session().UI().AnswerYes();
   zmtest::DialogScript settings(Session(), "Zelmarin: Folder properties",
                                 [](zmtest::AppSession&, wxDialog *dlg) {
                                    dlg->EndModal(wxID_CANCEL);
                                 });
   Open("Broken", false);
   EXPECT_FALSE(m_frame->view->HasFolder());
   EXPECT_EQ(ReadLong("/Profiles/Broken/Type") & 0xC00, 0x400);
   EXPECT_EQ(CountUICalls("The folder 'Broken' could not be opened, would you like to "
                          "change its settings?"), 1u);
   EXPECT_TRUE(settings.Ran());
}

TEST_F(FolderViewTest, ReopenRestoresTheFocusClippedToTheEnd)
{
   wxConfigBase::Get()->Write("/Profiles/Columns/AutoShowLastSel", 1L);
   Open("Columns");
   ASSERT_TRUE(WaitForRows());
   List()->Focus(3);
   Session().Settle();
   m_frame->view->Clear();
   EXPECT_EQ(ReadLong("/Profiles/Columns/FViewLastSel"), 3);

   Open("Columns");
   EXPECT_EQ(List()->GetFocusedItem(), 3);

   CloseFrame();
   wxConfigBase::Get()->Write("/Profiles/Columns/FViewLastSel", 999L);
   Open("Columns");
   EXPECT_EQ(List()->GetFocusedItem(), 4);
   CloseFrame();
   wxConfigBase::Get()->DeleteEntry("/Profiles/Columns/AutoShowLastSel");
   wxConfigBase::Get()->DeleteEntry("/Profiles/Columns/FViewLastSel");
}

TEST_F(FolderViewTest, CloseEventDeliveredWhileShowingEmptiesTheViewAfterwards)
{
   m_frame = new ViewFrame("FViewTestClosed");
   ZFolder *folder = ZFolder::Get("Columns");
   ASSERT_TRUE(folder);
   MailFolder *mf = MailFolder::OpenFolder(folder);
   folder->DecRef();
   ASSERT_TRUE(mf);

   // queued now, delivered by the view itself while it shows the folder
   ZEventManager::Send(new ZEventFolderClosedData(mf));
   m_frame->view->SetFolder(mf);
   mf->DecRef();
   EXPECT_FALSE(m_frame->view->HasFolder());
   EXPECT_EQ(List()->GetItemCount(), 0);
   Session().Settle();
}

TEST_F(FolderViewTest, MessagesDroppedOnTheListGoToTheShownFolder)
{
   ViewFrame *frame = Open("Local");
   ASSERT_TRUE(WaitForRows());
   FolderViewMessagesDropWhere where(frame->view);

   // wherever the point is, even outside the window
   for ( const wxPoint& p : { wxPoint(0, 0), wxPoint(400, 300), wxPoint(-5, 9000) } )
   {
      ZFolder *folder = where.GetFolder(p.x, p.y);
      ASSERT_TRUE(folder);
      EXPECT_EQ(folder->GetFullName(), "Local");
      folder->DecRef();
   }

   // a refresh after the drop lists the folder again
   List()->SetItemCount(0);
   where.Refresh();
   EXPECT_EQ(List()->GetItemCount(), gs_localCount);

   // a view that was never given a folder takes no drop and ignores a refresh
   ViewFrame empty("FViewTestEmpty");
   FolderViewMessagesDropWhere nowhere(empty.view);
   EXPECT_FALSE(nowhere.GetFolder(10, 10));
   nowhere.Refresh();
}
