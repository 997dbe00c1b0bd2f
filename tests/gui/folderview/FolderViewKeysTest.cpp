// The folder view on dovecot driven as a person does: the one-letter keys
// and what they run, searches from the keyboard, expunged rows in a sorted
// list, the context menu's quick move and a folder in a window of its own.
#include "AppSession.h"
#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FolderViewTestUtil.h"

#include "ASMailFolder.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "gui/compose/ComposeView.h"
#include "gui/msgview/MessageView.h"
#include "gui/folderview/MsgCmdProc.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/foldertree/wxFolderMenu.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/folderview/wxFolderViewFrame.h"
#include "mail/FolderEventDetails.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using zmtest::AppSession;
using zmtest::Dovecot;
using zmtest::ViewFrame;

namespace
{

const char *const gs_user = "fvkeys";
const char *const gs_password = "keys pw";

// message k: day k + 1 of the month, so a reversed date sort puts the last first
std::string KeyMessage(const std::string& tag, int k, const std::string& subject = "")
{
   char date[64];
   snprintf(date, sizeof(date), "Date: %02d Dec 2026 10:00:00 +0000\n", k + 1);
   return "From: Writer " + std::to_string(k) + " <w" + std::to_string(k) +
          "@example.org>\nTo: fvkeys@example.org\nSubject: " +
          (subject.empty() ? tag + " " + std::to_string(k) : subject) + "\n" + date +
          "Message-ID: <" + tag + std::to_string(k) + "@example.org>\n\nText " +
          std::to_string(k) + ".\n";
}

std::vector<std::string> KeyMessages(const std::string& tag, int count)
{
   std::vector<std::string> msgs;
   for ( int k = 0; k < count; k++ )
      msgs.push_back(KeyMessage(tag, k));
   return msgs;
}

// Asks the server itself and not the program's own view of the mailbox. doveadm search prints one
// line for a match, so the lines are counted; no output is 0. A message marked as deleted is still
// in "all" until it is expunged, but not in "undeleted".
size_t ServerCount(const std::string& mailbox, const std::string& which = "all")
{
   std::string out;
   Dovecot::Shared().Doveadm({ "search", "-u", gs_user, "mailbox", mailbox, which }, &out);
   size_t n = 0;
   std::istringstream in(out);
   for ( std::string line; std::getline(in, line); )
      if ( !line.empty() )
         n++;
   return n;
}

/// Takes every command a view runs on its selection, and runs none.
class RecordingProc : public MsgCmdProc
{
public:
   struct Call
   {
      int id;
      size_t count;
      wxString folder;
   };
   std::vector<Call> *calls;

   explicit RecordingProc(std::vector<Call> *c) : calls(c) { }

   bool OnZEvent(ZEventData&) override { return true; }
   void SetFolder(ASMailFolder *) override { }
   void SetFrame(wxFrame *) override { }
   void SetWindowForDnD(wxWindow *) override { }
   bool ProcessCommand(int id, const UIdArray& messages, ZFolder *folder) override
   {
      // Keeps the number of messages and the folder's name, not the array or the folder, which are
      // the caller's. The name is empty when the command came without a target folder.
      calls->push_back({ id, messages.size(), folder ? folder->GetFullName() : wxString() });
      return true;
   }
   wxString GetFolderName() const override { return wxString(); }
};

/// The status texts and warnings logged while it lives; all passed on.
class LogRecorder : public wxLog
{
public:
   // Makes itself the active target and keeps the former one, which the destructor puts back.
   // Recorders must therefore end in the reverse order of their start, as locals do.
   LogRecorder() { m_old = wxLog::SetActiveTarget(this); }
   ~LogRecorder() override { wxLog::SetActiveTarget(m_old); }

   std::vector<wxString> status, warnings;

   size_t CountWarnings(const wxString& text) const
   {
      return std::count(warnings.begin(), warnings.end(), text);
   }

protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg,
                    const wxLogRecordInfo& info) override
   {
      // The wx levels grow as the weight falls: fatal error, error, warning, message, status. So
      // the test for wxLOG_Warning or below takes in errors too, and status needs its own branch.
      if ( level == wxLOG_Status )
         status.push_back(msg);
      else if ( level <= wxLOG_Warning )
         warnings.push_back(msg);
      if ( m_old )
         m_old->LogRecord(level, msg, info);
   }

private:
   wxLog *m_old;
};

/// A message catalogue holding the one translation, made in memory.
class OneStringLoader : public wxTranslationsLoader
{
public:
   OneStringLoader(const std::string& orig, const std::string& trans)
      : m_orig(orig), m_trans(trans) { }

   wxMsgCatalog *LoadCatalog(const wxString& domain, const wxString&) override
   {
      // the .mo layout: header, the two string tables, then the strings
      const std::string header = "Content-Type: text/plain; charset=UTF-8\n";
      // Pair n is origs[n] with transs[n]. Pair 0 carries the header as its translation, from
      // which wx learns that the texts are UTF-8.
      std::vector<std::string> origs = { "", m_orig }, transs = { header, m_trans };
      // Reserves 92 bytes, and the strings are appended behind them. Each offset is read from
      // data.size() just before its string is added, so it is right whatever room is reserved,
      // provided that the tables fit: they end at 28 + 2 * 16 = 60.
      std::string data(28 + 16 * 2 * 2, '\0');
      // Writes a 32-bit number in the machine's own byte order, which a reader tells from the
      // magic number at 0. data is reached by reference and indexed on each call because the
      // appends below may move its memory.
      auto put = [&data](size_t at, uint32_t v) { memcpy(&data[at], &v, 4); };
      put(0, 0x950412de);
      put(4, 0);
      put(8, 2);
      put(12, 28);
      put(16, 28 + 16);
      put(20, 0);
      put(24, 0);
      for ( int table = 0; table < 2; table++ )
      {
         const std::vector<std::string>& strs = table ? transs : origs;
         for ( size_t n = 0; n < 2; n++ )
         {
            // An entry is 8 bytes, length and offset. For table 1 and n = 1 it stands at 28 + 16 +
            // 8 = 52. The length leaves out the zero byte that is added after the string.
            const size_t entry = 28 + table * 16 + n * 8;
            put(entry, uint32_t(strs[n].size()));
            put(entry + 4, uint32_t(data.size()));
            data += strs[n];
            data += '\0';
         }
      }
      // The buffer takes over the copy and releases it with free(), so the memory must come from
      // malloc(); data itself goes when the function returns.
      wxScopedCharBuffer buf = wxScopedCharBuffer::CreateOwned(
         static_cast<char *>(memcpy(malloc(data.size()), data.data(), data.size())),
         data.size());
      return wxMsgCatalog::CreateFromData(buf, domain);
   }

   wxArrayString GetAvailableTranslations(const wxString&) const override
   {
      wxArrayString langs;
      langs.push_back("de");
      return langs;
   }

private:
   std::string m_orig, m_trans;
};

} // anonymous namespace

class FolderViewKeys : public zmtest::ViewSuite
{
protected:
   // Seeds the mailboxes on the server and writes the folders' configuration once for all tests,
   // so what one test deletes or moves is gone for the ones after it. The Dele mailbox is used by
   // the expunging test alone.
   static void SetUpTestSuite()
   {
      std::string server;
      MakeDovecotSession(gs_user, gs_password, &server);
      // A fatal failure in MakeDovecotSession() only leaves that function, so it has to be asked
      // for here before ms_session is used.
      if ( HasFatalFailure() )
         return;
      Dovecot& d = Dovecot::Shared();
      zmtest::ConfigFixture& c = ms_session->Config();
      auto box = [&](const std::string& name, const std::vector<std::string>& msgs,
                     const std::string& mailbox = std::string())
      {
         const std::string onServer = mailbox.empty() ? name : mailbox;
         ASSERT_TRUE(d.SeedMbox(gs_user, onServer, msgs)) << onServer;
         c.ImapFolder(name, server, onServer, gs_user, gs_password);
      };
      box("Keys", KeyMessages("Keys", 6));
      box("Expunge", KeyMessages("Expunge", 10));
      c.Set("/Profiles/Expunge", "SortMessagesBy", 3L);   // by date, reversed
      box("Dele", KeyMessages("Dele", 5));
      box("Follow", KeyMessages("Follow", 4));
      std::vector<std::string> find = KeyMessages("Find", 6);
      // Messages 1, 3 and 4 stand in the rows of the same numbers, as no sort order is set for
      // Find and its threading is off; the search test counts on them.
      for ( int k : { 1, 3, 4 } )
         find[k] = KeyMessage("Find", k, "the needle " + std::to_string(k));
      box("Find", find);
      // the quick-move targets by themselves in a group
      c.Set("/Profiles/Move", "Type", 0L);
      box("Move/Mail", KeyMessages("Mail", 1), "Mail");
      box("Move/Mail/Lists", KeyMessages("Lists", 1), "Lists");
      box("Move/Mail/Work", KeyMessages("Work", 1), "Work");
      box("Move/Trash", KeyMessages("Trash", 1), "Trash");
      c.ImapFolder("Broken", server, "NoSuchMailbox", gs_user, gs_password);
      // Without threading the rows stay in plain order, and the tests can name a message by its
      // row.
      for ( const char *name : { "Keys", "Expunge", "Dele", "Follow", "Find", "Move/Mail",
                                 "Move/Mail/Lists", "Move/Mail/Work", "Move/Trash", "Broken" } )
         c.Set(std::string("/Profiles/") + name, "ThreadMessages", 0L);

      // Comes last: the program has to find the configuration above when it starts.
      StartSession();
   }

   /// The folder open in a frame, its rows shown and fetched.
   bool Open(const char *name)
   {
      CloseFrame();
      m_frame = new ViewFrame(wxString("FViewKeys") + name);
      ZFolder *folder = ZFolder::Get(name);
      const bool ok = folder && m_frame->view->OpenFolder(folder);
      if ( folder )
         folder->DecRef();
      if ( !ok )
         return false;
      wxFolderListCtrl *list = List();
      // A row shows "..." until its header has been fetched. Rows below the first page are not
      // looked at, as they may stay unfetched while out of sight: with 10 messages and 6 rows to a
      // page only 0 to 5 count. An empty folder never meets the condition, so Open() gives false
      // for it after 10 seconds.
      return Session().WaitUntil([list]
      {
         if ( !list->GetItemCount() )
            return false;
         const long end = std::min(long(list->GetItemCount()), long(list->GetCountPerPage()));
         for ( long n = 0; n < end; n++ )
            if ( list->GetItemText(n, 1) == "..." )
               return false;
         return true;
      }, 10000);
   }

   wxFolderView *View() const { return m_frame->view; }
   wxFolderListCtrl *List() const { return m_frame->view->GetListCtrl(); }

   /// Commands go to a recorder instead of the folder.
   void RecordCommands() { View()->SetCommandProcessor(new RecordingProc(&m_calls)); }

   /// One key typed into the window, as the keyboard gives it.
   void Key(wxWindow *win, int key, int modifiers = 0, bool underBusyCursor = false)
   {
      ASSERT_TRUE(zmtest::PressKey(Session(), win, key, modifiers, underBusyCursor));
   }

   /// Clicks a row (previewing it, as the delay is 0).
   void ClickRow(long item, bool underBusyCursor = false)
   {
      wxRect rect;
      // Scrolling has to be over before the rectangle is taken, or the click would land on another
      // row.
      List()->EnsureVisible(item);
      Session().Settle(underBusyCursor);
      List()->GetItemRect(item, rect);
      wxUIActionSimulator sim;
      sim.MouseMove(List()->ClientToScreen(rect.GetPosition() +
                                           wxPoint(30, rect.height / 2)));
      Session().Settle(underBusyCursor);
      sim.MouseClick();
      // Waits until the X server has taken the click, so that Settle() finds the event it causes.
      XSync(static_cast<Display *>(wxGetDisplay()), False);
      Session().Settle(underBusyCursor);
   }

   bool StatusShown(const LogRecorder& log, const wxString& text)
   {
      // a command's result may hold the busy cursor until it arrives
      return Session().WaitUntil([&] {
         // Looks through all that was logged since the recorder began, for the whole text. A
         // message expected twice in one test would be found at once the second time, so the texts
         // waited for must differ.
         return std::find(log.status.begin(), log.status.end(), text) != log.status.end();
      }, 5000, true);
   }

   std::vector<RecordingProc::Call> m_calls;
};

TEST_F(FolderViewKeys, LettersAndSignsRunTheirCommands)
{
   ASSERT_TRUE(Open("Keys"));
   RecordCommands();
   ClickRow(0);

   struct Case
   {
      int key, modifiers, id;     // id -1: passed on, nothing runs
   };
   // Capital and small letters run the same command, as 'd' and Shift+D show with 205. Ctrl+D goes
   // with Ctrl+Delete, 206, while Ctrl+U and Alt+R are not taken for the plain letters.
   const Case cases[] =
   {
      { 'd', 0, 205 }, { 'u', 0, 207 }, { 'x', 0, 208 }, { 'c', 0, 203 },
      { 's', 0, 202 }, { 'm', 0, 204 }, { 'r', 0, 185 }, { 'f', 0, 193 },
      { 'o', 0, 179 }, { 'p', 0, 181 }, { 'h', 0, 232 }, { 'g', 0, 189 },
      { 'l', 0, 191 }, { 'D', wxMOD_SHIFT, 205 }, { WXK_DELETE, 0, 205 },
      { '#', wxMOD_SHIFT, 208 }, { '*', wxMOD_SHIFT, 214 },
      { WXK_DELETE, wxMOD_CONTROL, 206 }, { 'd', wxMOD_CONTROL, 206 },
      { 'u', wxMOD_CONTROL, -1 }, { 'r', wxMOD_ALT, -1 }, { 'q', 0, -1 }, { '7', 0, -1 },
   };
   for ( const Case& c : cases )
   {
      m_calls.clear();
      List()->FocusAndSelect(0);
      Key(List(), c.key, c.modifiers);
      SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers);
      if ( c.id == -1 )
      {
         // m_calls[0] is evaluated only when the expectation fails, and then there is an element.
         EXPECT_TRUE(m_calls.empty()) << m_calls[0].id;
         continue;
      }
      ASSERT_EQ(m_calls.size(), 1u);
      EXPECT_EQ(m_calls[0].id, c.id);
      EXPECT_EQ(m_calls[0].count, 1u);
   }

   // the same letters typed in the preview; Ctrl+A there selects its text
   wxWindow *viewer = View()->GetMessagePreview()->GetWindow();
   ASSERT_TRUE(viewer);
   m_calls.clear();
   Key(viewer, 'r');
   ASSERT_EQ(m_calls.size(), 1u);
   EXPECT_EQ(m_calls[0].id, 185);

   std::vector<int> menuIds;
   m_frame->Bind(wxEVT_MENU, [&menuIds](wxCommandEvent& e) { menuIds.push_back(e.GetId()); });
   Key(viewer, 'a', wxMOD_CONTROL);
   EXPECT_NE(std::find(menuIds.begin(), menuIds.end(), 163), menuIds.end());
   Session().Screenshot("folderview-keys", m_frame);
}

TEST_F(FolderViewKeys, TranslatedLettersOfAnotherLengthKeepTheEnglishOnesAndWarnOnce)
{
   ASSERT_TRUE(Open("Keys"));
   RecordCommands();
   ClickRow(0);

   // the program runs untranslated here: the catalogue is the test's alone
   ASSERT_FALSE(wxTranslations::Get());
   wxTranslations *mine = new wxTranslations;
   // The translation has 13 letters against 14 in the original, but as Ö takes two bytes in UTF-8
   // both are 14 bytes long: only a count of letters tells them apart. The loader now belongs to
   // the wxTranslations object.
   mine->SetLoader(new OneStringLoader("DUXCSMRFOPHGLN", "LÖSCHENABCDEF"));
   mine->SetLanguage(wxString("de"));
   wxTranslations::Set(mine);
   ASSERT_TRUE(mine->AddCatalog("zelmarin"));
   ASSERT_EQ(wxString(wxGetTranslation("DUXCSMRFOPHGLN")), wxString::FromUTF8("LÖSCHENABCDEF"));
   // The view keeps the letters once it has read them, so they must be dropped for the new
   // catalogue to be seen, and again after it is gone, lest later tests inherit them.
   wxFolderView::ForgetKeyLetters();

   LogRecorder log;
   Key(List(), 'd');
   Key(List(), 'u');
   wxTranslations::Set(nullptr);
   wxFolderView::ForgetKeyLetters();

   EXPECT_EQ(log.CountWarnings("Incorrect translation of key codes string, must have the "
                               "same number of letters as the original string."), 1u);
   ASSERT_EQ(m_calls.size(), 2u);
   EXPECT_EQ(m_calls[0].id, 205);
   EXPECT_EQ(m_calls[1].id, 207);
}

TEST_F(FolderViewKeys, DeleteMarksZapAsksAndExpungeRemovesOnTheServer)
{
   ASSERT_TRUE(Open("Dele"));
   ASSERT_EQ(List()->GetItemCount(), 5);

   LogRecorder log;
   ClickRow(1);
   Key(List(), 'x', 0, true);
   EXPECT_TRUE(StatusShown(log, "No deleted messages - nothing to expunge"));

   // D marks it; with the trash off the next one becomes the selected one
   Key(List(), 'd', 0, true);
   ASSERT_TRUE(Session().WaitUntil([&] { return View()->GetDeletedCount() != 0 ||
                                                List()->GetUniqueSelection() == 2; }, 5000, true));
   EXPECT_EQ(List()->GetUniqueSelection(), 2);

   // Ctrl+Delete asks before it destroys anything: No keeps the message
   Session().UI().AnswerNo();
   Key(List(), WXK_DELETE, wxMOD_CONTROL, true);
   bool asked = false;
   for ( const zmtest::UICall& call : Session().UI().Calls() )
      asked |= call.text.StartsWith("Do you really want to permanently delete the 1 ");
   EXPECT_TRUE(asked);

   // X expunges the marked one only; the single selection stays on the focus
   ClickRow(3, true);
   // Row 1 is about to go, which moves this message from row 3 to row 2. The UID is remembered
   // since the row number will not do.
   const UIdType focused = List()->GetFocusedUId();
   Key(List(), 'x', 0, true);
   ASSERT_TRUE(Session().WaitUntil([&] { return ServerCount("Dele") == 4 &&
                                                List()->GetItemCount() == 4; }, 10000, true))
      << ServerCount("Dele") << " " << List()->GetItemCount();
   ASSERT_TRUE(Session().WaitUntil([&] { return List()->GetUniqueSelection() != -1; }, 5000, true));
   EXPECT_EQ(List()->GetUIdFromIndex(List()->GetUniqueSelection()), focused);
   Session().Screenshot("folderview-expunged", m_frame);
}

TEST_F(FolderViewKeys, ExpungedRowsOfAReversedListClearThePreviewExactlyWhenItWent)
{
   struct Case
   {
      // Positions are rows of the list, each counted after the ones before it are gone. { 4, 4 }
      // takes the row above the preview, which moves up to 4, and then the preview itself; { 9, 4
      // } only shifts it from 5 to 4, and { 0, 0, 0 } from 5 to 2.
      std::vector<unsigned long> removed;
      bool previewGone;
      long previewAfter;
   };
   // the preview stands at row 5 each time; when its row goes, the row that
   // takes the selection is shown
   const Case cases[] =
   {
      { { 7, 5 }, true, 5 },
      { { 9, 4 }, false, 4 },
      { { 4, 4 }, true, 4 },
      { { 6 }, false, 5 },
      { { 0, 0, 0 }, false, 2 },
   };
   for ( const Case& c : cases )
   {
      // Opened afresh for each case, as the event takes rows from the view while the mailbox keeps
      // its 10 messages.
      ASSERT_TRUE(Open("Expunge"));
      ClickRow(5);
      MessageView *preview = View()->GetMessagePreview();
      const UIdType shown = List()->GetUIdFromIndex(5);
      ASSERT_TRUE(Session().WaitUntil([&] { return preview->GetUId() == shown; }));
      // the newest first: row 5 is message 5 of 10
      HeaderInfoList *hil = List()->GetListing();
      ASSERT_TRUE(hil);
      ASSERT_EQ(hil->GetIdxFromPos(5), 4u);

      MailFolder *mf = View()->GetMailFolder();
      ASSERT_TRUE(mf);
      ExpungeData *details = new ExpungeData;
      details->positions = c.removed;
      for ( size_t n = 0; n < c.removed.size(); n++ )
         details->msgnos.push_back(c.removed[n] + 1);
      ZEventFolderExpungeData event(mf, details);
      View()->OnFolderExpungeEvent(event);
      mf->DecRef();

      SCOPED_TRACE(testing::Message() << "removed " << c.removed[0] << " first");
      EXPECT_EQ(List()->GetItemCount(), long(10 - c.removed.size()));
      EXPECT_EQ(List()->GetPreviewPos(), c.previewAfter);
      EXPECT_EQ(List()->GetUniqueSelection(), c.previewAfter);
      // the listing itself is not changed by this event: a row shows what the
      // folder has there
      const UIdType after = c.previewGone ? List()->GetUIdFromIndex(c.previewAfter) : shown;
      EXPECT_EQ(List()->GetPreviewUId(), after);
      EXPECT_TRUE(Session().WaitUntil([&] { return preview->GetUId() == after; }, 5000, true));
      EXPECT_EQ(View()->GetDeletedCount(), 0);
   }
}

TEST_F(FolderViewKeys, SlashSearchesStepsWithNAndWrapsAtTheEnds)
{
   ASSERT_TRUE(Open("Find"));
   ClickRow(0);

   LogRecorder log;
   Session().UI().AnswerText("needle");
   Key(List(), '/');
   ASSERT_TRUE(StatusShown(log, "Search result 1 of 3 for \"needle\""))
      << Session().AllLogged();
   EXPECT_EQ(List()->GetUniqueSelection(), 1);
   Key(List(), 'n');
   EXPECT_TRUE(StatusShown(log, "Search result 2 of 3 for \"needle\""));
   EXPECT_EQ(List()->GetUniqueSelection(), 3);
   Key(List(), 'n');
   EXPECT_TRUE(StatusShown(log, "Search result 3 of 3 for \"needle\""));
   EXPECT_EQ(List()->GetUniqueSelection(), 4);
   // The matches are rows 1, 3 and 4. Next from the last goes round to row 1, and previous from
   // there back to row 4; the status text tells both apart from a plain step.
   Key(List(), 'n');
   EXPECT_TRUE(StatusShown(log, "Search result 1 of 3 for \"needle\" "
                                "(Search wrapped to the folder top)"));
   EXPECT_EQ(List()->GetUniqueSelection(), 1);
   Key(List(), 'N', wxMOD_SHIFT);
   EXPECT_TRUE(StatusShown(log, "Search result 3 of 3 for \"needle\" "
                                "(Search wrapped to the folder bottom)"));
   EXPECT_EQ(List()->GetUniqueSelection(), 4);

   // nothing found: the old matches went when the search started
   Session().UI().AnswerText("nothing like it");
   Key(List(), '/');
   ASSERT_TRUE(StatusShown(log, "No messages matching \"nothing like it\" found."));
   // With no matches kept, n and N must log nothing at all, so the number of status texts stays
   // equal, and the selection remains on row 4.
   const size_t shown = log.status.size();
   Key(List(), 'n');
   Key(List(), 'N', wxMOD_SHIFT);
   EXPECT_EQ(log.status.size(), shown);
   EXPECT_EQ(List()->GetUniqueSelection(), 4);
   Session().Screenshot("folderview-search", m_frame);
}

namespace
{

/// The entries of a menu without its separators.
std::vector<wxMenuItem *> Entries(wxMenu *menu)
{
   std::vector<wxMenuItem *> items;
   for ( wxMenuItem *item : menu->GetMenuItems() )
      if ( !item->IsSeparator() )
         items.push_back(item);
   return items;
}

// Looks at this one level and gives the first entry of that label, or null. Submenus are not
// searched, so callers go down level by level.
wxMenuItem *EntryNamed(wxMenu *menu, const wxString& label)
{
   for ( wxMenuItem *item : Entries(menu) )
      if ( item->GetItemLabelText() == label )
         return item;
   return nullptr;
}

wxString FolderOf(const wxFolderMenu& menu, int id)
{
   ZFolder *folder = menu.GetFolder(id);
   const wxString name = folder ? folder->GetFullName() : wxString("<none>");
   if ( folder )
      folder->DecRef();
   return name;
}

} // anonymous namespace

TEST_F(FolderViewKeys, QuickMoveMenuNumbersItsBlockAndFollowsTheTree)
{
   wxFolderMenu menu;
   wxMenu *m = menu.GetMenu();
   ASSERT_TRUE(m);
   const std::vector<wxMenuItem *> top = Entries(m);
   ASSERT_FALSE(top.empty());
   EXPECT_EQ(top[0]->GetId(), menu.GetFirstId());

   // Move holds itself, a separator, Mail (itself, a separator, Lists and
   // Work) and Trash
   wxMenuItem *move = EntryNamed(m, "Move");
   ASSERT_TRUE(move && move->GetSubMenu());
   wxMenuItem *mail = EntryNamed(move->GetSubMenu(), "Mail");
   ASSERT_TRUE(mail && mail->GetSubMenu());
   wxMenu *sub = mail->GetSubMenu();
   ASSERT_EQ(sub->GetMenuItemCount(), 4u);
   EXPECT_TRUE(sub->FindItemByPosition(1)->IsSeparator());
   const int base = sub->FindItemByPosition(0)->GetId();
   // A submenu's entries are numbered before the item that opens it. Mail's contents take 0 to 2
   // from base, the item leading to them 3, then come Trash with 4 and Move with 5. Mail occurs
   // twice, as an entry and as the opener, and both ids name the same folder.
   const struct { wxMenuItem *item; int offset; const char *label, *folder; } rows[] =
   {
      { sub->FindItemByPosition(0), 0, "Mail", "Move/Mail" },
      { sub->FindItemByPosition(2), 1, "Lists", "Move/Mail/Lists" },
      { sub->FindItemByPosition(3), 2, "Work", "Move/Mail/Work" },
      { mail, 3, "Mail", "Move/Mail" },
      { EntryNamed(move->GetSubMenu(), "Trash"), 4, "Trash", "Move/Trash" },
      { move, 5, "Move", "Move" },
   };
   for ( const auto& row : rows )
   {
      ASSERT_TRUE(row.item) << row.label;
      EXPECT_EQ(row.item->GetId(), base + row.offset) << row.label;
      EXPECT_EQ(row.item->GetItemLabelText(), row.label);
      EXPECT_EQ(FolderOf(menu, row.item->GetId()), row.folder);
   }
   EXPECT_EQ(FolderOf(menu, menu.GetFirstId() - 1), "<none>");
   EXPECT_EQ(FolderOf(menu, 439), "<none>");

   // a new folder is in the next menu, numbered from its block's start again
   ZFolder *created = ZFolder::Create("Move/Mail/Zeta", ZF_FILE, false);
   ASSERT_TRUE(created);
   // as the folder dialogs announce what they made
   ZEventManager::Send(new ZEventFolderTreeChangeData("Move/Mail/Zeta",
                                                      ZEventFolderTreeChangeData::Create));
   // Lets the event reach the menu before it is asked for again. The items found above belong to
   // the former menu and are not used from here on.
   Session().Settle();
   m = menu.GetMenu();
   wxMenu *mailMenu = EntryNamed(EntryNamed(m, "Move")->GetSubMenu(), "Mail")->GetSubMenu();
   wxMenuItem *zeta = EntryNamed(mailMenu, "Zeta");
   ASSERT_TRUE(zeta);
   EXPECT_EQ(FolderOf(menu, zeta->GetId()), "Move/Mail/Zeta");
   EXPECT_EQ(Entries(m)[0]->GetId(), menu.GetFirstId());
   // Takes the folder out of the tree; the reference from Create() is still held and is released
   // next. No event is sent by hand this time, and the following menu must lack the entry all the
   // same.
   created->Delete();
   created->DecRef();
   Session().Settle();
   mailMenu = EntryNamed(EntryNamed(menu.GetMenu(), "Move")->GetSubMenu(), "Mail")->GetSubMenu();
   EXPECT_FALSE(EntryNamed(mailMenu, "Zeta"));
}

TEST_F(FolderViewKeys, RightClickQuickMoveChosenByKeysMovesTheSelectionOnTheServer)
{
   ASSERT_TRUE(Open("Keys"));
   ClickRow(2);
   // The original may be merely marked as deleted after the copy. Counting "undeleted" shows that,
   // while "all" would not change.
   const size_t before = ServerCount("Keys", "undeleted"),
                trashBefore = ServerCount("Trash");

   // the keys come while the menu runs its own loop
   int downs = -1;
   wxTimer timer;
   timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&)
   {
      wxFolderMenu *fm = List()->GetFolderMenu();
      if ( !fm )
         return;
      // Separators are left out, as the arrow keys pass over them too. So the index of Move among
      // the entries equals the number of Downs from the first one, which Right has selected.
      const std::vector<wxMenuItem *> top = Entries(fm->GetMenu());
      for ( size_t n = 0; n < top.size(); n++ )
         if ( top[n]->GetItemLabelText() == "Move" )
            downs = int(n);
      // "Qu&ick move", into it, down to Move, into it: Move, Mail, Trash
      wxUIActionSimulator sim;
      sim.Char(WXK_DOWN);
      sim.Char(WXK_RIGHT);
      for ( int n = 0; n < downs; n++ )
         sim.Char(WXK_DOWN);
      sim.Char(WXK_RIGHT);
      // Two steps from the submenu's first entry, Move, past Mail to Trash.
      sim.Char(WXK_DOWN);
      sim.Char(WXK_DOWN);
      XSync(static_cast<Display *>(wxGetDisplay()), False);
      wxMilliSleep(300);
      Session().Screenshot("folderview-context-menu", nullptr);
      sim.Char(WXK_RETURN);
      XSync(static_cast<Display *>(wxGetDisplay()), False);
   });
   // Started before the right click, since the handler of that click does not return until the
   // menu is closed.
   timer.StartOnce(500);

   wxRect rect;
   List()->GetItemRect(2, rect);
   wxUIActionSimulator sim;
   sim.MouseMove(List()->ClientToScreen(rect.GetPosition() + wxPoint(30, rect.height / 2)));
   Session().Settle();
   sim.MouseClick(wxMOUSE_BTN_RIGHT);
   XSync(static_cast<Display *>(wxGetDisplay()), False);

   ASSERT_TRUE(Session().WaitUntil([&] { return ServerCount("Trash") == trashBefore + 1; },
                                   10000, true)) << downs;
   EXPECT_GE(downs, 0);
   // the original is deleted once the copy's result is in
   EXPECT_TRUE(Session().WaitUntil([&] { return ServerCount("Keys", "undeleted") == before - 1; },
                                   30000, true));
   Session().Settle(true);
}

TEST_F(FolderViewKeys, FolderOpensInItsOwnFrameAndAFailedOpenLeavesNone)
{
   auto frames = []
   {
      std::vector<wxFolderViewFrame *> found;
      // Destroy() puts off the deletion of a top level window until idle time, so a frame on its
      // way out may still be in the list and must not be counted.
      for ( wxWindow *w : wxTopLevelWindows )
         if ( wxFolderViewFrame *f = dynamic_cast<wxFolderViewFrame *>(w) )
            if ( !f->IsBeingDeleted() )
               found.push_back(f);
      return found;
   };
   ASSERT_TRUE(frames().empty());

   ZFolder *broken = ZFolder::Get("Broken");
   ASSERT_TRUE(broken);
   Session().UI().AnswerNo();   // no look at the folder's settings
   EXPECT_FALSE(OpenFolderViewFrame(broken, nullptr));
   broken->DecRef();
   Session().Settle();
   EXPECT_TRUE(frames().empty());
   // An answer that was not asked for would be given to a later question; each call takes one out.
   while ( Session().UI().PendingAnswers() )
      Session().UI().YesNo("drain", nullptr, wxString(), 0, ZMsgBoxName(), wxString());

   ZFolder *keys = ZFolder::Get("Keys");
   ASSERT_TRUE(keys);
   EXPECT_TRUE(OpenFolderViewFrame(keys, nullptr));
   keys->DecRef();
   ASSERT_EQ(frames().size(), 1u);
   wxFolderViewFrame *frame = frames()[0];
   EXPECT_TRUE(frame->GetTitle().Contains("Keys")) << frame->GetTitle();
   ASSERT_TRUE(frame->GetFolderView());
   wxFolderListCtrl *list = frame->GetFolderView()->GetListCtrl();
   ASSERT_TRUE(Session().WaitUntil([list] { return list->GetItemCount() > 0; }, 10000));
   ASSERT_TRUE(frame->GetMenuBar());
   EXPECT_NE(frame->GetMenuBar()->FindMenu("Me&ssage"), wxNOT_FOUND);
   Session().Screenshot("folderview-frame", frame);
   frame->Destroy();
   Session().Settle();
}

// After a command that moves the selection on, the preview shows the newly
// selected message, and a reply answers that one: Subject and In-Reply-To. A
// message deleted through the trash leaves the list, and the one that takes
// its row is shown.
TEST_F(FolderViewKeys, PreviewFollowsTheSelectionACommandMovedAndReplyAnswersIt)
{
   struct Case
   {
      int key;
      long useTrash;
      const char *what;
   };
   // The order matters: the first case marks row 0 as deleted, the second takes the mark off the
   // same message, and the last removes it from the list, so it comes at the end.
   const Case cases[] =
   {
      { 'd', 0, "delete" },
      { 'u', 0, "undelete" },
      { 'd', 1, "delete to the trash" },
   };
   ZFolder_obj folder(ZFolder::Get("Follow"));
   ASSERT_TRUE(folder);
   Profile *profile = folder->GetProfile();
   profile->writeEntry("TrashFolder", wxString("Move/Trash"));
   for ( const Case& t : cases )
   {
      SCOPED_TRACE(t.what);
      profile->writeEntry("UseTrash", t.useTrash);
      ASSERT_TRUE(Open("Follow"));
      MessageView *preview = View()->GetMessagePreview();
      ClickRow(0);
      const UIdType first = List()->GetUIdFromIndex(0);
      // Both UIDs are taken before the key. In the trash case row 0 goes and this message moves up
      // into it, so the selected row would be 0 there and 1 in the other cases; the UID is the
      // same.
      const UIdType next = List()->GetUIdFromIndex(1);
      ASSERT_TRUE(Session().WaitUntil([&] { return preview->GetUId() == first; }, 5000, true));

      Key(List(), t.key, 0, true);
      const auto selected = [&] {
         const long sel = List()->GetUniqueSelection();
         return sel == -1 ? UID_ILLEGAL : List()->GetUIdFromIndex(sel);
      };
      ASSERT_TRUE(Session().WaitUntil([&] { return selected() == next; }, 10000, true))
         << selected();
      EXPECT_TRUE(Session().WaitUntil([&] { return preview->GetUId() == next; }, 5000, true))
         << "preview " << preview->GetUId() << ", selected " << next;
      Session().Screenshot(std::string("folderview-follow-") + t.what, m_frame);

      // the reply answers the message shown and selected
      const HeaderInfo *hi = List()->GetHeaderInfo(List()->GetUniqueSelection());
      ASSERT_TRUE(hi);
      const wxString subject = hi->GetSubject();
      ASSERT_TRUE(subject.StartsWith("Follow ")) << subject;
      const std::string id = "<Follow" + subject.Mid(7).ToStdString() + "@example.org>";
      const size_t before = wxComposeView::GetAll().size();
      Key(List(), 'r', 0, true);
      ASSERT_TRUE(Session().WaitUntil([&] { return wxComposeView::GetAll().size() > before; },
                                      10000, true));
      wxComposeView *cv = wxComposeView::GetAll().back();
      EXPECT_EQ(cv->GetSubject(), "Re: " + subject);
      wxString inReplyTo;
      const auto& names = cv->GetExtraHeaderNames();
      for ( size_t n = 0; n < names.size(); n++ )
         if ( names[n] == "In-Reply-To" )
            inReplyTo = cv->GetExtraHeaderValues()[n];
      EXPECT_EQ(inReplyTo, id);
      Session().Screenshot(std::string("folderview-follow-reply-") + t.what, cv->GetFrame());
      cv->ResetDirty();
      cv->GetFrame()->Destroy();
      Session().Settle(true);
   }
   // The profile's entries outlive the test; the next one that opens Follow must find neither
   // setting.
   profile->DeleteEntry("UseTrash");
   profile->DeleteEntry("TrashFolder");
   profile->DecRef();
}

// Opening the selected message in its own window leaves the list where it was:
// the preview and the next command stay with the message opened
TEST_F(FolderViewKeys, OpenLeavesTheSelectionOnTheMessageOpened)
{
   ASSERT_TRUE(Open("Follow"));
   MessageView *preview = View()->GetMessagePreview();
   ClickRow(1);
   const UIdType opened = List()->GetUIdFromIndex(1);
   ASSERT_TRUE(Session().WaitUntil([&] { return preview->GetUId() == opened; }, 5000, true));

   const size_t windows = wxTopLevelWindows.size();
   Key(List(), 'o', 0, true);
   ASSERT_TRUE(Session().WaitUntil([&] { return wxTopLevelWindows.size() > windows; },
                                   10000, true));
   // A selection that moves could do so after the window has appeared, so the list is given time
   // before it is checked.
   Session().RunFor(800, true);
   wxWindow *frame = wxTopLevelWindows.GetLast()->GetData();
   Session().Screenshot("folderview-open-keeps-selection", m_frame);

   EXPECT_EQ(List()->GetUniqueSelection(), 1);
   EXPECT_EQ(List()->GetFocusedItem(), 1);
   EXPECT_EQ(preview->GetUId(), opened);
   // New top level windows are added at the end of the list. Should the last one be the fixture's
   // own frame, it is left for the fixture to close.
   if ( frame != m_frame )
      frame->Close(true);
   Session().Settle(true);
}
