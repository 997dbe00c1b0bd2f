// The progress windows of long reads from a server, on dovecot behind a relay
// that sends at a set pace: reading a big attachment, and the headers a sort of
// a big folder needs, with Cancel pressed while they come.
// before X11's macros
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "MimePart.h"
#include "Message.h"
#include "ZFolder.h"

#include "../mainframe/MainFrameTestUtil.h"
#include "../msgview/MsgViewTestUtil.h"

#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/msgview/wxMessageView.h"
#include "modules/viewers/TextViewer.h"

#include "Fixtures.h"
#include "FixtureUtil.h"
#include "ImapRelay.h"
#include "ListColumns.h"
#include "MenuWatcher.h"
#include "Xvfb.h"

#include <wx/base64.h>
#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/gauge.h>
#include <wx/regex.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <dlfcn.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace zmtest;

namespace
{

typedef std::chrono::steady_clock Clock;

// What was seen of a progress window whose title holds a text, looked at from
// every event the program handles while it is shown (also inside the loops the
// reads run), and what a person does with it meanwhile: a screenshot taken from
// outside once its labels hold a text, and, when asked, a click on its Cancel
// button through the X server.
class ProgressWatch : public wxEventFilter
{
public:
   ProgressWatch(const wxString& title, const wxString& waitFor, const std::string& shot,
                 bool cancel, int shotAfterMs = 400)
      : m_title(title), m_waitFor(waitFor), m_shot(shot), m_cancel(cancel),
        m_shotAfterMs(shotAfterMs)
   {
      wxEvtHandler::AddFilter(this);
      m_worker = std::thread([this] { Work(); });
   }

   ~ProgressWatch() override
   {
      wxEvtHandler::RemoveFilter(this);
      {
         std::lock_guard<std::mutex> lock(m_lock);
         m_stop = true;
      }
      m_wake.notify_all();
      m_worker.join();
   }

   int FilterEvent(wxEvent& event) override
   {
      wxDialog *dlg = Find();
      if ( !dlg )
      {
         if ( m_seen )
            m_gone = true;
         return Event_Skip;
      }

      std::lock_guard<std::mutex> lock(m_lock);
      if ( !m_seen )
      {
         m_seen = true;
         m_firstSeen = Clock::now();
         m_titleSeen = dlg->GetTitle();
      }
      if ( event.GetEventType() == wxEVT_PAINT && m_clicked )
         m_paintsAfterClick++;
      if ( event.GetEventType() == wxEVT_PAINT )
         m_paints++;

      wxString labels;
      int value = -1;
      wxRect cancel;
      std::vector<wxWindow *> todo(1, dlg);
      while ( !todo.empty() )
      {
         wxWindow *w = todo.back();
         todo.pop_back();
         for ( wxWindow *c : w->GetChildren() )
            todo.push_back(c);
         if ( auto *text = dynamic_cast<wxStaticText *>(w) )
            labels << text->GetLabel() << "\n";
         else if ( auto *gauge = dynamic_cast<wxGauge *>(w) )
            value = gauge->GetValue();
         else if ( w->GetId() == wxID_CANCEL && w->IsShown() )
            cancel = w->GetScreenRect();
      }
      if ( labels.Contains(m_waitFor) && m_shotLabels.empty() )
      {
         m_shotLabels = labels;
         m_rect = dlg->GetScreenRect();
         m_cancelRect = cancel;
         m_wake.notify_all();
      }
      if ( value >= 0 && (m_values.empty() || m_values.back() != value) )
         m_values.push_back(value);
      return Event_Skip;
   }

   bool Seen() const { return m_seen; }
   bool Gone() const { return m_gone || (m_seen && !Find()); }
   bool Clicked() const { return m_clicked; }
   wxString Title() const { return m_titleSeen; }
   wxString Labels() const { std::lock_guard<std::mutex> lock(m_lock); return m_shotLabels; }
   std::vector<int> Values() const { std::lock_guard<std::mutex> lock(m_lock); return m_values; }
   int Paints() const { return m_paints; }
   int PaintsAfterClick() const { return m_paintsAfterClick; }
   Clock::time_point FirstSeen() const { return m_firstSeen; }
   std::string ShotPath() const { return std::string(ZM_TEST_OUTPUT_DIR) + "/" + m_shot + ".png"; }

private:
   wxDialog *Find() const
   {
      for ( wxWindow *w : wxTopLevelWindows )
      {
         auto *dlg = dynamic_cast<wxDialog *>(w);
         if ( dlg && dlg->IsShown() && !dlg->IsBeingDeleted() &&
              dlg->GetTitle().Contains(m_title) )
            return dlg;
      }
      return nullptr;
   }

   // off the program's thread: it is busy reading and only paints meanwhile
   void Work()
   {
      std::unique_lock<std::mutex> lock(m_lock);
      m_wake.wait(lock, [this] { return m_stop || !m_shotLabels.empty(); });
      if ( m_stop )
         return;
      const wxRect r = m_rect, cancel = m_cancelRect;
      lock.unlock();

      // a moment for the window to be painted whole
      std::this_thread::sleep_for(std::chrono::milliseconds(m_shotAfterMs));
      const std::string geometry = std::to_string(r.width) + "x" + std::to_string(r.height) +
                                   "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
      Run({ "import", "-display", Xvfb::Display(), "-window", "root", "-crop", geometry,
            "+repage", ShotPath() });

      if ( !m_cancel || cancel.IsEmpty() )
         return;
      Display *dpy = XOpenDisplay(Xvfb::Display().c_str());
      auto button = reinterpret_cast<int (*)(Display *, unsigned, int, unsigned long)>(
         dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
      if ( !dpy || !button )
      {
         if ( dpy )
            XCloseDisplay(dpy);
         return;
      }
      const wxPoint at = cancel.GetPosition() + wxPoint(cancel.width / 2, cancel.height / 2);
      XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, at.x, at.y);
      XSync(dpy, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      m_clicked = true;
      button(dpy, 1, True, 0);
      button(dpy, 1, False, 0);
      XSync(dpy, False);
      XCloseDisplay(dpy);
   }

   const wxString m_title, m_waitFor;
   const std::string m_shot;
   const bool m_cancel;
   const int m_shotAfterMs;

   mutable std::mutex m_lock;
   std::condition_variable m_wake;
   bool m_stop = false;
   std::atomic<bool> m_seen{ false }, m_gone{ false }, m_clicked{ false };
   std::atomic<int> m_paints{ 0 }, m_paintsAfterClick{ 0 };
   Clock::time_point m_firstSeen;
   wxString m_titleSeen, m_shotLabels;
   wxRect m_rect, m_cancelRect;
   std::vector<int> m_values;
   std::thread m_worker;
};

bool Exists(const std::string& path)
{
   struct stat st;
   return stat(path.c_str(), &st) == 0;
}

std::string Slurp(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream ss;
   ss << in.rdbuf();
   return ss.str();
}

// bytes of every value, the same for the same size
std::string Bytes(size_t size)
{
   std::string bytes(size, '\0');
   for ( size_t i = 0; i < size; i++ )
      bytes[i] = char((i * 131 + i / 7919) % 256);
   return bytes;
}

// a message with one text part and one attachment of these bytes
std::string WithAttachment(const std::string& subject, const std::string& name,
                           const std::string& bytes)
{
   std::string b64(wxBase64Encode(bytes.data(), bytes.size()).utf8_str());
   std::string lines;
   lines.reserve(b64.size() + b64.size() / 76 + 1);
   for ( size_t at = 0; at < b64.size(); at += 76 )
      lines += b64.substr(at, 76) + "\n";
   return "From: Sender <s@example.org>\nTo: r@example.org\nSubject: " + subject +
          "\nDate: 01 Dec 2026 10:00:00 +0000\nMessage-ID: <" + subject +
          "@x>\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"BND\"\n\n"
          "--BND\nContent-Type: text/plain\n\nSee the file.\n"
          "--BND\nContent-Type: application/x-zmbig; name=\"" + name + "\"\n"
          "Content-Disposition: attachment; filename=\"" + name + "\"\n"
          "Content-Transfer-Encoding: base64\n\n" + lines + "--BND--\n";
}

const size_t BIG = 20 * 1024 * 1024;
// under the threshold of 40 kB once encoded
const size_t SMALL = 20 * 1024;
const size_t HEADERS = 20000;

std::unique_ptr<ImapRelay> gs_relay;

class ServerProgress : public SessionSuite
{
protected:
   static void SetUpTestSuite()
   {
      Dovecot& dc = Dovecot::Shared();
      ASSERT_TRUE(dc.Ok()) << dc.Error();
      ASSERT_TRUE(dc.AddUser("progress", "pr0gress"));
      ASSERT_TRUE(dc.SeedMbox("progress", "Files", std::vector<std::string>{
         WithAttachment("small", "small.bin", Bytes(SMALL)),
         WithAttachment("big", "big.bin", Bytes(BIG)) }));
      std::vector<std::string> many;
      many.reserve(HEADERS);
      for ( size_t k = 1; k <= HEADERS; k++ )
         many.push_back("From: Writer " + std::to_string(k % 89) + " <w" +
                        std::to_string(k % 89) + "@example.org>\nTo: many@example.org\n"
                        "Subject: Topic " + std::to_string((k * 7919) % HEADERS) +
                        "\nDate: 02 Dec 2026 10:00:00 +0000\nMessage-ID: <many" +
                        std::to_string(k) + "@example.org>\n\nBody " + std::to_string(k) +
                        ".\n");
      ASSERT_TRUE(dc.SeedMbox("progress", "Many", many));

      gs_relay = std::make_unique<ImapRelay>(dc.ImapPort());
      ASSERT_TRUE(gs_relay->Ok());
      StartSession([](AppSession& s) {
         const std::string host = "127.0.0.1:" + std::to_string(gs_relay->Port());
         s.Config().ImapFolder("Files", host, "Files", "progress", "pr0gress");
         s.Config().Set(GroupOf("Files"), "MsgViewer", "TextViewer");
         s.Config().ImapFolder("Many", host, "Many", "progress", "pr0gress");
         // the headers come to the program to be sorted
         s.Config().Set(GroupOf("Many"), "SortOnServer", 0L);
         s.Config().Set(GroupOf("Many"), "FViewPreviewDelay", 0L);
         s.Config().SetGlobal("NewMailPlaySound", 0L);
         s.Config().SetGlobal("AutoViewer", 0L);
         s.Config().SetGlobal("CollectAtStartup", 0L);
      });
   }

   static void TearDownTestSuite()
   {
      SessionSuite::TearDownTestSuite();
      gs_relay.reset();
   }
};

const MimePart *PartNamed(const MimePart *part, const wxString& name)
{
   for ( ; part; part = part->GetNext() )
   {
      if ( part->GetFilename() == name )
         return part;
      if ( const MimePart *inner = PartNamed(part->GetNested(), name) )
         return inner;
   }
   return nullptr;
}

// Saves the attachment of the message through its menu, opened by a right
// click on its label in the text of the message; true once the file is there.
bool SaveByRightClick(AppSession& s, ViewHarness& h, const wxString& name,
                      const std::string& target)
{
   auto *window = dynamic_cast<TextViewerWindow *>(h.view->GetViewer()->GetWindow());
   if ( !window )
      return false;
   const long at = window->GetValue().Find("[Attachment: " + name);
   if ( at == wxNOT_FOUND )
   {
      ADD_FAILURE() << window->GetValue();
      return false;
   }
   s.Settle();
   s.UI().AnswerText(wxString::FromUTF8(target));
   MenuWatcher watcher(window, 330, [&] { return Exists(target); });
   const wxPoint onItem = window->PositionToCoords(at + 3) +
                          wxPoint(2, window->GetCharHeight() / 2);
   wxUIActionSimulator sim;
   sim.MouseMove(window->ClientToScreen(onItem));
   s.RunFor(100);
   sim.MouseClick(wxMOUSE_BTN_RIGHT);
   return s.WaitUntil([&] { return Exists(target) && Slurp(target).size() > 0; }, 120000);
}

} // anonymous namespace

TEST_F(ServerProgress, BigAttachmentReadShowsItsProgressAndASmallOneNone)
{
   ViewHarness h(*ms_session, "Files");
   ASSERT_TRUE(h.Ok()) << ms_session->AllLogged();
   h.frame->SetSize(0, 0, 800, 600);
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 2u);

   // the small one, as fast as the server sends it
   ASSERT_TRUE(h.Show(uids[0]));
   {
      ProgressWatch watch("Retrieving data from server", "Reading", "read-progress-small",
                          false);
      const std::string target = ms_session->Dir().Path() + "/small.bin";
      ASSERT_TRUE(SaveByRightClick(*ms_session, h, "small.bin", target))
         << ms_session->AllLogged();
      ms_session->Settle();
      EXPECT_FALSE(watch.Seen());
      EXPECT_EQ(Slurp(target), Bytes(SMALL));
   }

   // the big one at 8 MB a second: a few seconds
   ASSERT_TRUE(h.Show(uids[1], 30000));
   gs_relay->SetPace(8 * 1024 * 1024);
   ProgressWatch watch("Retrieving data from server", "Reading", "read-progress-big", false,
                       1500);
   const std::string target = ms_session->Dir().Path() + "/big.bin";
   const Clock::time_point start = Clock::now();
   ASSERT_TRUE(SaveByRightClick(*ms_session, h, "big.bin", target)) << ms_session->AllLogged();
   gs_relay->SetPace(0);
   ms_session->Settle();

   ASSERT_TRUE(watch.Seen());
   EXPECT_EQ(watch.Title(), "Zelmarin : Retrieving data from server");
   // above the threshold: at once, not after the delay of a second
   EXPECT_LT(watch.FirstSeen() - start, std::chrono::seconds(1));
   wxRegEx reading("(^|\n)Reading 27 megabytes\\.\\.\\.\n", wxRE_NEWLINE);
   EXPECT_TRUE(reading.Matches(watch.Labels())) << watch.Labels();
   // the window kept turning while the bytes came: painted again and again,
   // its bar going up step by step
   const std::vector<int> values = watch.Values();
   EXPECT_GE(values.size(), 5u);
   for ( size_t n = 1; n < values.size(); n++ )
      EXPECT_GT(values[n], values[n - 1]);
   EXPECT_GE(watch.Paints(), 5);
   EXPECT_TRUE(watch.Gone());
   EXPECT_TRUE(Exists(watch.ShotPath()));
   EXPECT_EQ(Slurp(target), Bytes(BIG));
}

TEST_F(ServerProgress, SortingABigFolderShowsTheHeadersComingAndCancelEndsTheFetch)
{
   wxMainFrame *main = MainOf(*ms_session);
   ASSERT_TRUE(main);
   main->SetSize(0, 0, 1000, 700);
   ms_session->Settle();

   ZFolder_obj many(ZFolder::Get("Many"));
   ASSERT_TRUE(many);
   ASSERT_TRUE(main->OpenFolder(many.Get(), false)) << ms_session->AllLogged();
   wxFolderListCtrl *list = main->GetFolderView()->GetListCtrl();
   ASSERT_TRUE(list);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemCount() == long(HEADERS); },
                                     60000));
   ASSERT_TRUE(ms_session->WaitUntil([&] {
      return list->GetItemText(list->GetTopItem(), 1) != "...";
   }, 30000));
   ms_session->Settle();

   // the Subject column's header, clicked
   int subjectAt = -1, left = 0;
   for ( int pos = 0; pos < list->GetColumnCount() && subjectAt < 0; pos++ )
   {
      wxListItem col;
      col.SetMask(wxLIST_MASK_TEXT);
      list->GetColumn(pos, col);
      if ( col.GetText() == "Subject" )
         subjectAt = left + list->GetColumnWidth(pos) / 2;
      else
         left += list->GetColumnWidth(pos);
   }
   ASSERT_GE(subjectAt, 0);
   wxWindow *header = ListHeaderOf(list);
   ASSERT_TRUE(header);

   // slow enough to be watched: the 20 000 envelopes take a minute
   gs_relay->SetPace(100 * 1024);
   const int fetchesBefore = gs_relay->Fetches();
   {
      ProgressWatch watch("Many", "From: ", "header-progress-sort", true);
      // the explanation of a click on a column, answered Ok
      ms_session->UI().AnswerYes();
      wxUIActionSimulator sim;
      sim.MouseMove(header->ClientToScreen(wxPoint(subjectAt, header->GetSize().y / 2)));
      ms_session->RunFor(100);
      sim.MouseClick();
      ASSERT_TRUE(ms_session->WaitUntil([&] { return watch.Seen(); }, 30000))
         << ms_session->AllLogged();
      ASSERT_TRUE(ms_session->WaitUntil([&] { return watch.Clicked(); }, 60000, true));
      ASSERT_TRUE(ms_session->WaitUntil([&] { return watch.Gone(); }, 60000, true))
         << ms_session->AllLogged();
      gs_relay->SetPace(0);
      ms_session->Settle();

      EXPECT_EQ(watch.Title(), "Zelmarin : Many");
      wxRegEx shown("(^|\n)Retrieving [0-9]+ message headers\\.\\.\\.\nFrom: Writer [0-9]+ "
                    "<w[0-9]+@example\\.org>\nSubject: Topic [0-9]+\n");
      EXPECT_TRUE(shown.Matches(watch.Labels())) << watch.Labels();
      // the window answered while the headers came: the bar moved, it was
      // painted, and the click reached its button
      EXPECT_GE(watch.Values().size(), 2u);
      EXPECT_GE(watch.Paints(), 3);
      EXPECT_TRUE(Exists(watch.ShotPath()));
   }

   // the fetch ended at the request under way: far from all the envelopes
   const int fetches = gs_relay->Fetches() - fetchesBefore;
   EXPECT_GE(fetches, 1);
   EXPECT_LT(fetches, 10);
   // and the list goes on: its rows are there and shown
   EXPECT_EQ(list->GetItemCount(), long(HEADERS));
   ASSERT_TRUE(ms_session->WaitUntil([&] {
      return list->GetItemText(list->GetTopItem(), 1) != "...";
   }, 30000));
   ms_session->Screenshot("header-progress-after-cancel", main);

   main->GetFolderView()->SetFolder(nullptr);
   ms_session->Settle();
}
