// Dragging in the folder windows, on dovecot: messages dragged from a folder
// view onto the folder tree (the toolkit's drag loop and the fetching of the
// dropped data replaced, so each drop runs through the drop target's OnData),
// what is refused, what a move deletes, and folders dragged by mouse in the
// tree, its popup menu and home key.
#include "AppSession.h"
#include "ConfigFixture.h"
#include "Fixtures.h"
#include "../folderview/FolderViewTestUtil.h"

#include "MailFolder.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "gui/folderview/MessagesDnD.h"
#include "gui/folderview/MsgCmdProc.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/foldertree/wxFolderTree.h"
#include "gui/folderview/wxFolderView.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using zmtest::AppSession;
using zmtest::Dovecot;
using zmtest::ViewFrame;

namespace
{

// Mailboxes are seeded, folders configured and the server searched under this one user, so all
// three see the same mailboxes.
const char *const gs_user = "dndtest";
const char *const gs_password = "dnd pw";

std::vector<std::string> Messages(const std::string& tag, int count)
{
   std::vector<std::string> msgs;
   for ( int k = 0; k < count; k++ )
   {
      char date[64];
      snprintf(date, sizeof(date), "Date: %02d Dec 2026 10:00:00 +0000\n", k + 1);
      msgs.push_back("From: w" + std::to_string(k) + "@example.org\nTo: dnd@example.org\n"
                     "Subject: " + tag + " " + std::to_string(k) + "\n" + date +
                     "Message-ID: <" + tag + std::to_string(k) + "@example.org>\n\nText.\n");
   }
   return msgs;
}

/// The UIDs of the mailbox's messages that match ("all", "deleted", ...).
std::set<unsigned long> ServerUids(const std::string& mailbox, const std::string& which = "all")
{
   std::string out;
   // The server is asked directly, so nothing the client has cached can hide a missing or extra
   // deletion.
   Dovecot::Shared().Doveadm({ "search", "-u", gs_user, "mailbox", mailbox, which }, &out);
   std::set<unsigned long> uids;
   std::istringstream in(out);
   // Each line of output is a mailbox guid followed by a UID; the guid is read just to get past
   // it. No match gives no output, and so an empty set.
   for ( std::string guid, uid; in >> guid >> uid; )
      uids.insert(std::stoul(uid));
   return uids;
}

/// Status texts while it lives; passed on.
class StatusRecorder : public wxLog
{
public:
   // SetActiveTarget returns the target it replaces. The destructor puts that one back, so
   // recorders have to end in the reverse order of their making, as locals do.
   StatusRecorder() { m_old = wxLog::SetActiveTarget(this); }
   ~StatusRecorder() override { wxLog::SetActiveTarget(m_old); }

   std::vector<wxString> status;

   bool Has(const wxString& text) const
   {
      // Compares whole texts, so a test has to give the message exactly, with its full stop.
      return std::find(status.begin(), status.end(), text) != status.end();
   }

protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg,
                    const wxLogRecordInfo& info) override
   {
      if ( level == wxLOG_Status )
         status.push_back(msg);
      // Every record goes on to the earlier target, status texts included, so recording takes
      // nothing away from the session's own log.
      if ( m_old )
         m_old->LogRecord(level, msg, info);
   }

private:
   wxLog *m_old;
};

/// Takes the commands a drop hands to its source, and runs none.
class RecordingProc : public MsgCmdProc
{
public:
   // The folder is kept by name and the UIDs by value, so a call can be checked after the drop is
   // over and the folder released.
   struct Call
   {
      int id;
      UIdArray uids;
      wxString folder;
   };
   std::vector<Call> calls;

   bool OnZEvent(ZEventData&) override { return true; }
   void SetFolder(ASMailFolder *) override { }
   void SetFrame(wxFrame *) override { }
   void SetWindowForDnD(wxWindow *) override { }
   bool ProcessCommand(int id, const UIdArray& messages, ZFolder *folder) override
   {
      // A null folder is recorded as an empty name.
      calls.push_back({ id, messages, folder ? folder->GetFullName() : wxString() });
      return true;
   }
   // The folder this source claims to show. The refusal test relies on it: a drop on "Dnd/Src"
   // counts as one onto the same folder.
   wxString GetFolderName() const override { return "Dnd/Src"; }
};

/// A tree that tells when its selection is reported.
class RecordingTree : public wxFolderTree
{
public:
   explicit RecordingTree(wxWindow *parent) : wxFolderTree(parent) { }

   // The base class isn't called, so a selection is noted and has no further effect. "-" stands
   // for no folder.
   void OnSelectionChange(ZFolder *, ZFolder *newsel) override
   {
      changes.push_back(newsel ? newsel->GetFullName() : wxString("-"));
   }

   void OnOpen(ZFolder *folder) override
   {
      opened.push_back(folder ? folder->GetFullName() : wxString("-"));
      // The folder arrives with a reference that this method has to release; OnSelectionChange
      // above gets none to release.
      SafeDecRef(folder);
   }

   std::vector<wxString> changes, opened;
};

// The payload is binary and may hold zero bytes, so the string gets its length from GetDataSize
// and not from a terminator.
std::string Bytes(const wxDataObjectSimple& data)
{
   std::string bytes(data.GetDataSize(), '\0');
   data.GetDataHere(&bytes[0]);
   return bytes;
}

// what the replaced toolkit hands the drop target as dropped data
std::string gs_dropped;

} // anonymous namespace

// The session and the server's mailboxes are set up once for the suite, so what one test changes
// the next one finds. Tests that mark messages deleted therefore use source mailboxes of their own
// (M1 to M4, F1, F2), and growth of Dst is measured against a count taken just before.
class MessagesDnD : public zmtest::ViewSuite
{
protected:
   static void SetUpTestSuite()
   {
      std::string server;
      MakeDovecotSession(gs_user, gs_password, &server);
      // A fatal failure inside the helper returns from the helper alone, so it has to be looked
      // for here before the server is used.
      if ( HasFatalFailure() )
         return;
      Dovecot& d = Dovecot::Shared();
      zmtest::ConfigFixture& c = ms_session->Config();
      c.Set("/Profiles/Dnd", "Type", long(ZF_GROUP));
      for ( const char *box : { "Src", "Dst", "Other", "M1", "M2", "M3", "M4", "F1", "F2" } )
      {
         const std::string name = std::string("Dnd/") + box;
         ASSERT_TRUE(d.SeedMbox(gs_user, box, Messages(box, 4))) << box;
         c.ImapFolder(name, server, box, gs_user, gs_password);
         c.Set("/Profiles/" + name, "ThreadMessages", 0L);
      }
      // a folder whose mailbox is not on the server: copies to it fail
      c.ImapFolder("Dnd/Gone", server, "NoSuchMailbox", gs_user, gs_password);
      // A folder type without mailboxes to copy into; the refusal test drops on it.
      c.Set("/Profiles/Dnd/Pop", "Type", long(ZF_POP));
      c.Set("/Profiles/Dnd/Pop", "Server", d.Host());
      // folders to reorder, none with an index yet
      c.Set("/Profiles/Order", "Type", long(ZF_GROUP));
      for ( const char *name : { "A", "B", "C", "D" } )
         c.Set(std::string("/Profiles/Order/") + name, "Type", long(ZF_GROUP));
      // one to drag under another parent
      c.Set("/Profiles/Elsewhere", "Type", long(ZF_GROUP));
      c.Set("/Profiles/Elsewhere/Moved", "Type", long(ZF_GROUP));

      c.SetGlobal("ClickToOpen", 0L);
      // Comes last, so that the session starts with all the folders above already configured.
      StartSession();
   }

   void SetUp() override
   {
      zmtest::ViewSuite::SetUp();
      // The frame takes the leftmost 300 pixels. Open puts view frames at x = 320, so they don't
      // cover the tree when real mouse events are sent to it.
      m_treeFrame = new wxFrame(nullptr, wxID_ANY, "DnD tree", wxPoint(0, 0), wxSize(300, 760));
      m_treeFrame->CreateStatusBar(1);
      m_tree = new RecordingTree(m_treeFrame);
      m_treeFrame->Show();
      Session().Settle();
      gs_dropped.clear();
      // Stands in for fetching the data from the toolkit: the target's own data object is filled
      // from gs_dropped. False is returned when that object is of another kind or refuses the
      // bytes.
      MessagesDnDSeams::Get().getData = [](wxDropTarget& target)
      {
         wxDataObjectSimple *data = dynamic_cast<wxDataObjectSimple *>(target.GetDataObject());
         return data && data->SetData(gs_dropped.size(), gs_dropped.data());
      };
   }

   void TearDown() override
   {
      // The replaced functions are global, and a test's doDragDrop refers to that test's locals,
      // so it must not outlive the test.
      MessagesDnDSeams::Get() = MessagesDnDSeams::Defaults();
      // A failed assertion can leave a test while events are still held back; without this the
      // later tests would get none.
      ZEventManager::Suspend(false);
      // The tree object is deleted while the frame holding its control still exists.
      delete m_tree;
      m_treeFrame->Destroy();
      Session().Settle(true);
      zmtest::ViewSuite::TearDown();
   }

   wxFolderTreeImpl *Tree() const { return m_tree->GetTreeCtrl(); }

   // Scrolls the item into view, which can shift every other row. Take points with Middle after
   // the last call to this, not before. An unknown name gives an invalid item.
   wxTreeItemId Item(const wxString& name)
   {
      const wxTreeItemId item = Tree()->GetTreeItemFromName(name);
      if ( item.IsOk() )
      {
         Tree()->EnsureVisible(item);
         Session().Settle();
      }
      return item;
   }

   // Gives the centre of the item's text in the tree's client coordinates: text at (40, 60) of
   // size 50 by 20 gives (65, 70). The item has to be visible, which Item sees to.
   wxPoint Middle(const wxTreeItemId& item)
   {
      wxRect rect;
      Tree()->GetBoundingRect(item, rect, true);
      return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
   }

   ZMessagesDropTarget *Target() const
   {
      return dynamic_cast<ZMessagesDropTarget *>(Tree()->GetDropTarget());
   }

   /// A drop of the bytes on the tree at the point, as the toolkit delivers it.
   wxDragResult DropAt(const wxPoint& at, const std::string& bytes, wxDragResult how)
   {
      gs_dropped = bytes;
      ZMessagesDropTarget *target = Target();
      // An error, not wxDragNone, so that a missing target can't pass for a refused drop in the
      // tests that expect one.
      if ( !target )
         return wxDragError;
      target->OnEnter(at.x, at.y, how);
      target->OnDragOver(at.x, at.y, how);
      // Refusing here ends the drop before any data is fetched; otherwise OnData fetches it
      // through the getData function set in SetUp.
      if ( !target->OnDrop(at.x, at.y) )
         return wxDragNone;
      return target->OnData(at.x, at.y, how);
   }

   bool Open(const char *name)
   {
      CloseFrame();
      m_frame = new ViewFrame(wxString("DnD") + name);
      m_frame->SetPosition(wxPoint(320, 0));
      ZFolder_obj folder(ZFolder::Get(name));
      if ( !folder || !m_frame->view->OpenFolder(folder.Get()) )
         return false;
      wxFolderListCtrl *list = m_frame->view->GetListCtrl();
      // The listing arrives after OpenFolder has returned. Four messages are seeded in each
      // mailbox, and Dst has more once a copy has run, hence "at least".
      return Session().WaitUntil([list] { return list->GetItemCount() >= 4; }, 10000);
   }

   /// The first rows selected; their UIDs.
   UIdArray SelectRows(int count)
   {
      // Select adds to what is already selected, so the list should be freshly opened. The UIDs
      // come from the view, which spares the tests any guess about which row holds which message.
      wxFolderListCtrl *list = m_frame->view->GetListCtrl();
      for ( int n = 0; n < count; n++ )
         list->Select(n);
      Session().Settle();
      return m_frame->view->GetSelections();
   }

   /// Presses the left button at one screen point, moves in steps to the
   /// other and lets go there.
   void DragByMouse(const wxPoint& from, const wxPoint& to)
   {
      wxUIActionSimulator sim;
      sim.MouseMove(from);
      Session().Settle();
      sim.MouseDown();
      Session().Settle();
      // A single jump might not be seen as a drag, so the pointer goes in six steps. From (10, 10)
      // to (10, 70) it passes (11, 20), (10, 30), (11, 40) and so on. Multiplying before dividing,
      // with no sideways pixel on even steps, makes step 6 end exactly on the target.
      for ( int step = 1; step <= 6; step++ )
      {
         sim.MouseMove(from + (to - from) * step / 6 + wxPoint(step % 2, 0));
         // Waits until the X server has processed the simulated move, so that Settle finds the
         // event waiting.
         XSync(static_cast<Display *>(wxGetDisplay()), False);
         Session().Settle();
      }
      sim.MouseUp();
      XSync(static_cast<Display *>(wxGetDisplay()), False);
      Session().Settle();
   }

   RecordingTree *m_tree = nullptr;
   wxFrame *m_treeFrame = nullptr;
};

TEST_F(MessagesDnD, PayloadHoldsTokenSerialCountAndUidsAndMeansNothingOnceTheDragEnded)
{
   RecordingProc proc;
   std::string bytes;
   {
      // The drag counts as running while this object lives; the end of the block is what makes the
      // same bytes worthless further down.
      ZMessagesDataObject data(&proc, nullptr, { 5, 7, 9 });
      bytes = Bytes(data);
      // 36 bytes for three messages: a 16 byte token, 4 for the serial, 4 for the count and 4 for
      // each UID.
      ASSERT_EQ(bytes.size(), 24u + 3 * 4);
      EXPECT_EQ(memcmp(bytes.data(), ZMessagesDataObject::ProcessToken(), 16), 0);
      // Copied out because the string's bytes need not be aligned for 32 bit reads. The five words
      // are the serial, the count and the three UIDs, bytes 16 to 35.
      uint32_t word[5];
      memcpy(word, bytes.data() + 16, sizeof(word));
      EXPECT_NE(word[0], 0u);   // the drag's serial
      EXPECT_EQ(word[1], 3u);
      EXPECT_EQ(word[2], 5u);
      EXPECT_EQ(word[3], 7u);
      EXPECT_EQ(word[4], 9u);

      ZMessagesDataObject received;
      ASSERT_TRUE(received.SetData(bytes.size(), bytes.data()));
      // The payload has no room for a pointer, so the receiver finds the source through the
      // serial.
      EXPECT_EQ(received.GetMsgCmdProc(), &proc);
      EXPECT_EQ(received.GetMessages(), (UIdArray{ 5, 7, 9 }));

      // while the drag runs, a drop on a folder hands the UIDs to the source
      ASSERT_EQ(DropAt(Middle(Item("Dnd/Dst")), bytes, wxDragMove), wxDragMove);
      ASSERT_EQ(proc.calls.size(), 1u);
      EXPECT_EQ(proc.calls[0].id, 5000);
      EXPECT_EQ(proc.calls[0].uids, (UIdArray{ 5, 7, 9 }));
      EXPECT_EQ(proc.calls[0].folder, "Dnd/Dst");
   }

   // the drag's images are built in
   for ( const char *name : { "msg_copy", "msg_move" } )
   {
      const wxIcon icon = GetMessageDragCursor(name);
      EXPECT_TRUE(icon.IsOk() && icon.GetWidth() == 16) << name;
   }

   // the same bytes after the drag: no source any more
   ZMessagesDataObject late;
   late.SetData(bytes.size(), bytes.data());
   EXPECT_FALSE(late.IsValid());
   EXPECT_EQ(late.GetMsgCmdProc(), nullptr);
   EXPECT_EQ(DropAt(Middle(Item("Dnd/Dst")), bytes, wxDragMove), wxDragNone);
   // Still the one call from the drop made while the drag was running.
   EXPECT_EQ(proc.calls.size(), 1u);
}

TEST_F(MessagesDnD, DataNotFromARunningDragOfThisProcessIsNeverUsed)
{
   RecordingProc proc;
   // Stays alive through the whole test, so each refusal is due to the altered bytes and not to a
   // drag that has ended.
   ZMessagesDataObject data(&proc, nullptr, { 1, 2, 3 });
   const std::string good = Bytes(data);

   std::string otherProcess = good;   // a second instance: same layout, its own token
   // Byte 3 lies within the token, and XOR with a value other than zero is certain to change it.
   otherProcess[3] ^= 0x5a;
   // Takes off the last UID: the count still says 3, but 8 bytes are left, enough for two.
   std::string shortOfUids = good.substr(0, good.size() - 4);
   std::string longerCount = good;
   // Times 4 this is 2 to the power of 32, which wraps to 0 in 32 bits. A length check done in
   // that width would accept the count.
   const uint32_t huge = 0x40000000;
   memcpy(&longerCount[20], &huge, 4);
   std::string unknownSerial = good;
   const uint32_t serial = 0xfffffff0;
   // Bytes 16 to 19 hold the serial; token, count and UIDs stay correct, so the serial alone
   // decides.
   memcpy(&unknownSerial[16], &serial, 4);

   const struct
   {
      const char *what;
      std::string bytes;
   } cases[] = {
      { "token of another process", otherProcess },
      { "count larger than the UIDs", shortOfUids },
      { "count beyond the data", longerCount },
      { "serial of no running drag", unknownSerial },
      { "shorter than the header", good.substr(0, 20) },
      { "nothing", std::string() },
   };
   const wxPoint at = Middle(Item("Dnd/Dst"));
   for ( const auto& c : cases )
   {
      EXPECT_EQ(DropAt(at, c.bytes, wxDragMove), wxDragNone) << c.what;
      EXPECT_TRUE(proc.calls.empty()) << c.what;
   }
   // the same target takes the real thing
   EXPECT_EQ(DropAt(at, good, wxDragCopy), wxDragCopy);
   EXPECT_EQ(proc.calls.size(), 1u);
}

TEST_F(MessagesDnD, DropsOnTheSourceAServerOfNoMailboxesTheRootOrNoItemAreRefused)
{
   RecordingProc proc;
   ZMessagesDataObject data(&proc, nullptr, { 1, 2 });
   const std::string bytes = Bytes(data);
   // Brings the folder into view before any point is taken. The point below the items is then
   // confirmed by HitTest to hit none of them.
   Item("Dnd/Pop");
   const wxPoint below(5, Tree()->GetClientSize().y - 5);
   int flags = 0;
   ASSERT_FALSE(Tree()->HitTest(below, flags).IsOk());

   const struct
   {
      // Both texts are checked because the refusals come at different stages: over Src and Pop the
      // hover text still offers the drop, while over the root and the empty space it already says
      // no.
      wxPoint at;
      const char *over, *dropped;
   } cases[] = {
      { Middle(Item("Dnd/Src")), "Drop messages to the folder 'Src'",
        "Can't drop messages to the same folder." },
      { Middle(Item("Dnd/Pop")), "Drop messages to the folder 'Pop'",
        "Can't drop messages to this folder." },
      { Middle(Tree()->GetRootItem()), "You cannot drop messages here.",
        "Can't drop messages to this folder." },
      { below, "You cannot drop messages here.",
        "No folder under cursor, messages not dropped." },
   };
   for ( const auto& c : cases )
   {
      // A new recorder for each case, so a text from the case before can't satisfy this one.
      StatusRecorder log;
      EXPECT_EQ(DropAt(c.at, bytes, wxDragMove), wxDragNone) << c.dropped;
      EXPECT_TRUE(log.Has(c.over)) << c.over;
      EXPECT_TRUE(log.Has(c.dropped)) << c.dropped;
   }
   EXPECT_TRUE(proc.calls.empty());
   Session().Screenshot("dnd-tree-refused", m_treeFrame);
}

// A drag from the view onto the tree, on the server: a move deletes exactly
// the copied messages in their own folder, whether the copy's result came
// during the drag or after it (with the view on another folder by then); a
// copy deletes nothing.
TEST_F(MessagesDnD, MoveDeletesExactlyTheCopiedInTheSourceWhicheverComesFirst)
{
   const struct
   {
      const char *source;
      bool resultDuringDrag;
      wxDragResult end;
   } cases[] = {
      { "M1", true, wxDragMove },
      { "M2", false, wxDragMove },
      { "M3", true, wxDragCopy },
      { "M4", false, wxDragCopy },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.source);
      const std::string source = std::string("Dnd/") + c.source;
      ASSERT_TRUE(Open(source.c_str()));
      const UIdArray dragged = SelectRows(2);
      ASSERT_EQ(dragged.size(), 2u);
      // Dst gains two messages in each case, so the comparison is with the number just before the
      // drop: 4 becomes 6, then 8 and so on.
      const size_t dstBefore = ServerUids("Dst").size(),
                   otherDeleted = ServerUids("Other", "deleted").size();
      const wxPoint at = Middle(Item("Dnd/Dst"));

      StatusRecorder log;
      bool dropped = false;
      // Runs in place of the toolkit's drag loop. Whatever it returns is what the view takes as
      // the end of the drag.
      MessagesDnDSeams::Get().doDragDrop = [&](ZMessagesDataObject& data, wxWindow *from)
      {
         EXPECT_EQ(from, m_frame->view->GetListCtrl());
         // Holding events back keeps the copy's result from being delivered before the drag has
         // ended.
         if ( !c.resultDuringDrag )
            ZEventManager::Suspend(true);
         dropped = DropAt(at, Bytes(data), c.end) == c.end;
         if ( c.resultDuringDrag )
         {
            // Here the result has to come first, so the loop runs inside the drag until the target
            // has reported the copy.
            EXPECT_TRUE(Session().WaitUntil([&] {
               return log.Has("Dropped 2 message(s).");
            }, 10000, true));
         }
         return c.end;
      };
      EXPECT_TRUE(m_frame->view->DragSelectedMessages());
      EXPECT_TRUE(dropped);

      if ( !c.resultDuringDrag )
      {
         // the view goes on to another folder before the copy's result is in
         ZFolder_obj other(ZFolder::Get("Dnd/Other"));
         // By the time the result arrives the view shows Other. A deletion that went by the view's
         // current folder would mark messages there, which the count taken in otherDeleted would
         // show.
         m_frame->view->OpenFolder(other.Get());
         ZEventManager::Suspend(false);
      }
      ASSERT_TRUE(Session().WaitUntil([&] { return ServerUids("Dst").size() == dstBefore + 2; },
                                      10000, true));
      const std::set<unsigned long> expected =
         c.end == wxDragMove ? std::set<unsigned long>(dragged.begin(), dragged.end())
                             : std::set<unsigned long>();
      // The outcome is left to the checks below, which print both sets. For a copy the condition
      // holds at once, so the Settle after it gives a wrong deletion time to show up.
      Session().WaitUntil([&] { return ServerUids(c.source, "deleted") == expected; },
                          5000, true);
      Session().Settle(true);
      EXPECT_EQ(ServerUids(c.source, "deleted"), expected);
      EXPECT_EQ(ServerUids(c.source).size(), 4u) << "marked, never expunged";
      EXPECT_EQ(ServerUids("Other", "deleted").size(), otherDeleted);
      if ( c.end == wxDragMove && !c.resultDuringDrag )
      {
         EXPECT_TRUE(log.Has("Moved 2 message(s)."));
      }
   }
}

TEST_F(MessagesDnD, FolderDraggedByMouseOntoASiblingGetsTheIndexesOfTheReorderRules)
{
   const char *const names[] = { "A", "B", "C", "D" };
   // The numbers stand in the order A, B, C, D, whatever the order shown; -1 means no index, and
   // such folders are shown after the indexed ones. For A onto C with none indexed, B gets 1 and A
   // gets 2, shown as BACD. For D onto B from 1, 2, 3, 4, D needs the 2 after A, so B and C become
   // 3 and 4. From 1, 5, 6, 7 the 2 is free and the others stay.
   const struct
   {
      int start[4];
      const char *dragged, *onto;
      int after[4];
      const char *order;
   } cases[] = {
      // none indexed: the ones up to the target's previous sibling are numbered
      { { -1, -1, -1, -1 }, "D", "B", { 1, -1, -1, 2 }, "ADBC" },
      { { -1, -1, -1, -1 }, "A", "C", { 2, 1, -1, -1 }, "BACD" },
      { { -1, -1, -1, -1 }, "C", "A", { -1, -1, 0, -1 }, "CABD" },
      // all indexed: no room between, so the target and those after it move up
      { { 1, 2, 3, 4 }, "D", "B", { 1, 3, 4, 2 }, "ADBC" },
      { { 1, 2, 3, 4 }, "D", "A", { 1, 2, 3, 0 }, "DABC" },
      // room below the target's index
      { { 1, 5, 6, 7 }, "D", "B", { 1, 5, 6, 2 }, "ADBC" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(std::string(c.dragged) + " onto " + c.onto);
      for ( int n = 0; n < 4; n++ )
      {
         ZFolder_obj f(ZFolder::Get(wxString("Order/") + names[n]));
         f->SetTreeIndex(c.start[n]);
      }
      const wxTreeItemId parent = Item("Order");
      ASSERT_TRUE(parent.IsOk());
      // The tree still shows the order of the case before, so the branch is built again from the
      // indexes just set.
      Tree()->ReopenBranch(parent);
      Tree()->Expand(parent);
      Session().Settle();

      // both in view before either place is taken
      const wxTreeItemId draggedItem = Item(wxString("Order/") + c.dragged),
                         ontoItem = Item(wxString("Order/") + c.onto);
      ASSERT_TRUE(Item(wxString("Order/") + c.dragged) == draggedItem);
      const wxPoint from = Tree()->ClientToScreen(Middle(draggedItem)),
                    to = Tree()->ClientToScreen(Middle(ontoItem));
      DragByMouse(from, to);

      for ( int n = 0; n < 4; n++ )
      {
         ZFolder_obj f(ZFolder::Get(wxString("Order/") + names[n]));
         EXPECT_EQ(f->GetTreeIndex(), c.after[n]) << names[n];
      }
      // The order is read back from the tree itself, by the first letter of each label, as the
      // stored indexes alone don't prove what is shown.
      std::string order;
      wxTreeItemIdValue cookie;
      const wxTreeItemId shown = Item("Order");
      for ( wxTreeItemId i = Tree()->GetFirstChild(shown, cookie); i.IsOk();
            i = Tree()->GetNextChild(shown, cookie) )
         order += Tree()->GetItemText(i).ToStdString().substr(0, 1);
      EXPECT_EQ(order, c.order);
   }
   Session().Screenshot("dnd-tree-reordered", m_treeFrame);
}

TEST_F(MessagesDnD, RightClickSelectsShowsTheFolderMenuReportsAfterItClosedAndRunsTheChosenEntry)
{
   const wxTreeItemId item = Item("Dnd/Other");
   ASSERT_TRUE(item.IsOk());
   m_tree->changes.clear();

   wxString title;
   // No real count of reports here would be 99, so if the timer didn't run, the check for 0 fails
   // instead of passing by chance.
   size_t reportsDuringMenu = 99;
   wxTimer timer;
   // The open menu runs an event loop of its own, in which timers still fire. The handler is thus
   // able to look at the menu and send keys while the click is still being handled.
   timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&)
   {
      if ( wxMenu *menu = Tree()->GetPopupMenu(false) )
         title = menu->GetTitle();
      reportsDuringMenu = m_tree->changes.size();
      Session().Screenshot("dnd-tree-popup", nullptr);
      // the first entry, "&Open"
      wxUIActionSimulator().Char(WXK_DOWN);
      wxUIActionSimulator().Char(WXK_RETURN);
      XSync(static_cast<Display *>(wxGetDisplay()), False);
   });
   // Started before the click, since code after the click may not run until the menu has closed.
   timer.StartOnce(500);

   wxUIActionSimulator sim;
   sim.MouseMove(Tree()->ClientToScreen(Middle(item)));
   Session().Settle();
   sim.MouseClick(wxMOUSE_BTN_RIGHT);
   XSync(static_cast<Display *>(wxGetDisplay()), False);
   ASSERT_TRUE(Session().WaitUntil([&] { return !m_tree->changes.empty(); }, 5000));

   EXPECT_EQ(title, "Folder 'Other'");
   EXPECT_EQ(reportsDuringMenu, 0u);
   // One report in all, and none while the menu was up: a folder opened under an open menu would
   // change things beneath it.
   EXPECT_EQ(m_tree->changes, (std::vector<wxString>{ "Dnd/Other" }));
   EXPECT_EQ(m_tree->opened, (std::vector<wxString>{ "Dnd/Other" }));
   EXPECT_EQ(Tree()->GetSelection(), item);
}

TEST_F(MessagesDnD, CtrlHomeGoesToTheHomeFolderOrSaysThereIsNone)
{
   StatusRecorder log;
   Tree()->SetFocus();
   Session().Settle();
   ASSERT_TRUE(zmtest::PressKey(Session(), Tree(), WXK_HOME, wxMOD_CONTROL));
   EXPECT_TRUE(log.Has("No home folder configured."));

   // Written while the session runs; the next key press has to pick it up without a restart.
   zApp->GetProfile()->writeEntry("FTreeHome", "Dnd/M3");
   ASSERT_TRUE(zmtest::PressKey(Session(), Tree(), WXK_HOME, wxMOD_CONTROL));
   EXPECT_EQ(Tree()->GetSelection(), Item("Dnd/M3"));
   EXPECT_EQ(m_tree->changes.back(), "Dnd/M3");
   // The session is shared by the suite, so the setting is cleared again for the tests that
   // follow.
   zApp->GetProfile()->writeEntry("FTreeHome", "");
}

TEST_F(MessagesDnD, RenamingInPlaceEditsTheBareNameAndTheStatusComesBackAfter)
{
   // opened once, its status is known and shown after its name
   ASSERT_TRUE(Open("Dnd/M4"));
   CloseFrame();
   const wxTreeItemId item = Item("Dnd/M4");
   ASSERT_TRUE(item.IsOk());
   ASSERT_TRUE(Session().WaitUntil([&] { return Tree()->GetItemText(item) != "M4"; }, 5000));
   // The label with the status is kept to compare with after the edit, as the numbers in it are
   // not this test's concern.
   const wxString shown = Tree()->GetItemText(item);
   ASSERT_TRUE(shown.StartsWith("M4 ")) << shown;

   Tree()->SelectItem(item);
   Session().Settle();
   wxTextCtrl *edit = Tree()->EditLabel(item);
   ASSERT_TRUE(edit);
   Session().Settle();
   EXPECT_EQ(edit->GetValue(), "M4");
   Session().Screenshot("dnd-tree-rename-in-place", m_treeFrame);

   // Cancelling has to bring the status back too, since the label was cut down to the bare name
   // for editing.
   ASSERT_TRUE(zmtest::PressKey(Session(), edit, WXK_ESCAPE));
   Session().Settle();
   EXPECT_EQ(Tree()->GetItemText(item), shown);
}

TEST_F(MessagesDnD, ListOfAViewTakesTheDropIntoItsFolderAndAnEmptyViewNone)
{
   RecordingProc proc;
   ZMessagesDataObject data(&proc, nullptr, { 4, 2 });
   const std::string bytes = Bytes(data);

   // A view in which no folder was opened, so its list has a drop target but no folder to put
   // messages into.
   ViewFrame *empty = new ViewFrame("DnDEmptyView");
   ZMessagesDropTarget *none =
      dynamic_cast<ZMessagesDropTarget *>(empty->view->GetListCtrl()->GetDropTarget());
   ASSERT_TRUE(none);
   // DropAt works on the tree alone. Here OnData is called directly, so the bytes it will fetch
   // have to be set first.
   gs_dropped = bytes;
   EXPECT_EQ(none->OnData(10, 10, wxDragCopy), wxDragNone);
   empty->Destroy();
   Session().Settle();
   EXPECT_TRUE(proc.calls.empty());

   ASSERT_TRUE(Open("Dnd/Dst"));
   ZMessagesDropTarget *target =
      dynamic_cast<ZMessagesDropTarget *>(m_frame->view->GetListCtrl()->GetDropTarget());
   ASSERT_TRUE(target);
   StatusRecorder log;
   EXPECT_EQ(target->OnData(10, 10, wxDragCopy), wxDragCopy);
   ASSERT_EQ(proc.calls.size(), 1u);
   EXPECT_EQ(proc.calls[0].folder, "Dnd/Dst");
   // The UIDs were given as 4, 2 and have to arrive in that order, not sorted.
   EXPECT_EQ(proc.calls[0].uids, (UIdArray{ 4, 2 }));
   EXPECT_TRUE(log.Has("2 message(s) dropped."));
}

TEST_F(MessagesDnD, FolderDraggedOntoAFolderOfAnotherParentMovesUnderIt)
{
   StatusRecorder log;
   const wxTreeItemId movedItem = Item("Elsewhere/Moved"), ontoItem = Item("Order");
   // Looking up "Order" may have scrolled the tree, so the dragged item is brought back into view
   // before either point is measured.
   Item("Elsewhere/Moved");
   const wxPoint from = Tree()->ClientToScreen(Middle(movedItem)),
                 to = Tree()->ClientToScreen(Middle(ontoItem));
   DragByMouse(from, to);

   std::string said;
   // All the status texts are joined so that a failure shows what was said instead of the expected
   // message.
   for ( const wxString& text : log.status )
      said += text.ToStdString() + "\n";
   EXPECT_TRUE(log.Has("Successfully moved the folder \"Order/Moved\" to \"Order\".")) << said;
   // Both paths are looked up, as the folder has to be gone from its old parent as well as present
   // under the new one.
   ZFolder_obj moved(ZFolder::Get("Order/Moved")), old(ZFolder::Get("Elsewhere/Moved"));
   EXPECT_TRUE(moved);
   EXPECT_FALSE(old);
}

TEST_F(MessagesDnD, RootMenuFromTheKeyboardShowsAndFlipsTheStoredHiddenFoldersSetting)
{
   // Gives the test a known start, so that the one flip below has to end at 1.
   zApp->GetProfile()->writeEntry("ShowHiddenFolders", 0L);
   Tree()->SelectItem(Tree()->GetRootItem());
   Tree()->SetFocus();
   Session().Settle();

   // Stays -1 if the timer finds no menu, which sets that failure apart from an entry that is
   // merely unticked (0).
   int checked = -1;
   wxString title;
   wxTimer timer;
   timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&)
   {
      if ( wxMenu *menu = Tree()->GetPopupMenu(true) )
      {
         checked = menu->IsChecked(159);
         title = menu->GetTitle();
      }
      Session().Screenshot("dnd-tree-root-popup", nullptr);
      // "Show &hidden folders" by its mnemonic
      wxUIActionSimulator().Char('h');
      XSync(static_cast<Display *>(wxGetDisplay()), False);
   });
   timer.StartOnce(500);
   // the keyboard's menu key: GTK's Shift+F10
   ASSERT_TRUE(zmtest::PressKey(Session(), Tree(), WXK_F10, wxMOD_SHIFT));
   ASSERT_TRUE(Session().WaitUntil([&] { return Tree()->ShowsHidden(); }, 5000));

   EXPECT_EQ(title, "Folder 'All folders'");
   EXPECT_EQ(checked, 0);
   // Read from the profile as well as from the tree, because the menu has to store the new state
   // and not just show it.
   EXPECT_EQ(zApp->GetProfile()->readEntry("ShowHiddenFolders", 0L), 1L);
   zApp->GetProfile()->writeEntry("ShowHiddenFolders", 0L);
}

TEST_F(MessagesDnD, MoveWhoseCopyFailedDeletesNothingWhicheverComesFirst)
{
   const struct
   {
      const char *source;
      bool resultDuringDrag;
      // The text depends on the order: a failure known before the drag ends is reported as a
      // failed drag, one that arrives later as a failed move.
      const char *said;
   } cases[] = {
      { "F1", true, "Dragging messages failed." },
      { "F2", false, "Moving messages failed." },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.source);
      ASSERT_TRUE(Open((std::string("Dnd/") + c.source).c_str()));
      ASSERT_EQ(SelectRows(2).size(), 2u);
      // This folder is configured, so the tree offers it, but its mailbox isn't on the server. The
      // copy can therefore fail once the drop has been made.
      const wxPoint at = Middle(Item("Dnd/Gone"));

      StatusRecorder log;
      MessagesDnDSeams::Get().doDragDrop = [&](ZMessagesDataObject& data, wxWindow *)
      {
         if ( !c.resultDuringDrag )
            ZEventManager::Suspend(true);
         DropAt(at, Bytes(data), wxDragMove);
         if ( c.resultDuringDrag )
            Session().WaitUntil([&] { return log.Has(c.said); }, 10000, true);
         // The drag ends as a move although nothing was copied, so the source must not delete on
         // the strength of this value alone.
         return wxDragMove;
      };
      m_frame->view->DragSelectedMessages();
      // Releases the held events for F2, whose failure can be delivered now that the drag is over;
      // for F1 nothing was held.
      ZEventManager::Suspend(false);
      EXPECT_TRUE(Session().WaitUntil([&] { return log.Has(c.said); }, 10000, true));
      Session().Settle(true);
      // Asked of the server after everything has settled, so a deletion that came late would still
      // be seen.
      EXPECT_TRUE(ServerUids(c.source, "deleted").empty());
      Session().UI().ClearCalls();
   }
}
