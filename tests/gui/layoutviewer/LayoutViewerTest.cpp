// The rich text viewer in a message view on a dovecot folder: clicks on links
// and pictures become the view's mouse commands, links over several lines
// share their item, the wrap options, and selecting a long message whole.
#include "../msgview/MsgViewTestUtil.h"

#include "../../../src/modules/viewers/LayoutViewer.h"

#include "Fixtures.h"
#include "Profile.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{

const char *const gs_user = "layoutview";
const char *const gs_password = "layout pw";
const char *const gs_url = "https://example.org/page";

zmtest::AppSession *gs_session = nullptr;

/// An item that only has a label.
class NamedItem : public ClickableInfo
{
public:
   NamedItem(MessageView *view, const wxString& name) : ClickableInfo(view), m_name(name) { }

   wxString GetLabel() const override { return m_name; }
   void OnLeftClick(const wxPoint&) const override { }
   void OnRightClick(const wxPoint&) const override { }
   void OnDoubleClick(const wxPoint&) const override { }

private:
   wxString m_name;
};

void Sync()
{
   XSync(static_cast<Display *>(wxGetDisplay()), False);
}

/// The cursor position of the first object the test accepts; (-1, -1) if none.
wxPoint FindObject(wxLayoutList *list, const std::function<bool(wxLayoutObject *)>& test,
                   wxLayoutObject **found = nullptr)
{
   for ( wxLayoutLine *line = list->GetFirstLine(); line; line = line->GetNextLine() )
   {
      CoordType x = 0;
      for ( wxLayoutObject *obj : line->GetObjects() )
      {
         if ( test(obj) )
         {
            if ( found )
               *found = obj;
            return wxPoint(x, line->GetLineNumber());
         }
         x += obj->GetLength();
      }
   }
   return wxPoint(-1, -1);
}

wxString LabelOf(const wxLayoutObject *obj)
{
   wxLayoutObject::UserData *u = obj->GetUserData();
   if ( !u )
      return wxString();
   const wxString label = u->GetLabel();
   u->DecRef();
   return label;
}

wxString TextOf(const wxLayoutObject *obj)
{
   return obj->GetType() == WXLO_TYPE_TEXT
             ? static_cast<const wxLayoutObjectText *>(obj)->GetText() : wxString();
}

} // anonymous namespace

class LayoutViewerTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      zmtest::Dovecot& d = zmtest::Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.AddUser(gs_user, gs_password));
      ASSERT_TRUE(d.SeedMbox(gs_user, "INBOX", {
         "To: Reader <layoutview@example.org>\nFrom: Writer <w@example.org>\n"
         "Date: 07 Dec 2026 10:00:00 +0000\nSubject: A link\n"
         "Organization: " + std::string(gs_url) + "\n"
         "Message-ID: <lv0@example.org>\n\nRead the page first.\n" }));

      gs_session = new zmtest::AppSession;
      zmtest::ConfigFixture& c = gs_session->Config();
      c.ImapFolder("Links", d.Host() + ":" + std::to_string(d.ImapPort()), "INBOX", gs_user,
                   gs_password);
      // no "MsgViewer": the default viewer shows the folder
      c.Set("/Profiles/Links", "MsgViewHeaders", "Subject:Organization:");
      c.Set("/Profiles/Links", "HighlightURL", 1L);
      c.SetGlobal("AutoShowFirstUnread", 0L);
      c.SetGlobal("NewMailPlaySound", 0L);
      ASSERT_TRUE(gs_session->Start()) << gs_session->AllLogged();
   }

   static void TearDownTestSuite()
   {
      delete gs_session;
      gs_session = nullptr;
   }

   void SetUp() override
   {
      harness.reset(new zmtest::ViewHarness(Session(), "Links"));
      ASSERT_TRUE(harness->Ok()) << Session().AllLogged();
      viewer = dynamic_cast<LayoutViewer *>(harness->view->GetViewer());
      ASSERT_TRUE(viewer) << harness->view->GetViewerName();
      win = viewer->GetLayoutWindow();
      ASSERT_TRUE(win);
      harness->frame->SendSizeEvent();
      MessageView::SetMouseCommandRecorder(
         [this](int id, const ClickableInfo *ci, const wxPoint&)
         { commands.push_back({ id, ci }); });
   }

   void TearDown() override
   {
      MessageView::SetMouseCommandRecorder(MessageView::MouseCommandRecorder());
      harness.reset();
   }

   zmtest::AppSession& Session() { return *gs_session; }
   wxLayoutList *List() { return win->GetLayoutList(); }

   /// The screen point in the middle of the object at the position.
   wxPoint ScreenOf(const wxPoint& cpos, int dx = 3)
   {
      wxClientDC dc(win);
      win->DoPrepareDC(dc);
      wxPoint size;
      const wxPoint p = List()->GetScreenPos(dc, cpos, &size);
      return win->ClientToScreen(win->CalcScrolledPosition(p + wxPoint(4, 4)) +
                                 wxPoint(dx, size.y / 2));
   }

   bool WaitPainted()
   {
      const unsigned long before = win->GetPaintCount();
      return Session().WaitUntil([&] { return win->GetPaintCount() > before; });
   }

   /// Fills the viewer as a view does: Clear, the body's pieces, EndBody.
   void Fill(const std::function<void()>& body)
   {
      viewer->Clear();
      viewer->StartBody();
      body();
      viewer->EndBody();
      ASSERT_TRUE(WaitPainted());
   }

   std::unique_ptr<zmtest::ViewHarness> harness;
   LayoutViewer *viewer = nullptr;
   LayoutViewerWindow *win = nullptr;
   std::vector<std::pair<int, const ClickableInfo *>> commands;
};

TEST_F(LayoutViewerTest, ClicksOnALinkAreTheViewsMouseCommandsAndPlainTextIsNone)
{
   const UIdArray uids = harness->Uids();
   ASSERT_EQ(uids.size(), 1u);
   ASSERT_TRUE(harness->Show(uids[0])) << Session().AllLogged();
   Session().WaitUntil([&] { return win->GetPaintCount() > 0; });
   Session().Settle();

   wxLayoutObject *link = nullptr;
   const wxPoint at = FindObject(List(), [](wxLayoutObject *o)
                                 { return TextOf(o) == gs_url && LabelOf(o) == gs_url; }, &link);
   ASSERT_NE(at.y, -1) << "no link object";
   const wxPoint plain = FindObject(List(), [](wxLayoutObject *o)
                                    { return TextOf(o).Contains("Read the page"); });
   ASSERT_NE(plain.y, -1);
   Session().Screenshot("layoutviewer-link", harness->frame);

   wxUIActionSimulator sim;
   struct Click { const char *name; std::function<void()> click; std::vector<int> ids; };
   const Click clicks[] =
   {
      { "left", [&] { sim.MouseClick(); }, { WXMENU_LAYOUT_LCLICK } },
      { "right", [&] { sim.MouseClick(wxMOUSE_BTN_RIGHT); }, { WXMENU_LAYOUT_RCLICK } },
      { "double", [&] { sim.MouseDblClick(); },
        // the toolkit makes the second press the double click
        { WXMENU_LAYOUT_LCLICK, WXMENU_LAYOUT_DBLCLICK } },
   };
   for ( const Click& c : clicks )
   {
      SCOPED_TRACE(c.name);
      commands.clear();
      ASSERT_TRUE(sim.MouseMove(ScreenOf(at + wxPoint(5, 0))));
      Session().Settle();
      c.click();
      Sync();
      ASSERT_TRUE(Session().WaitUntil([&] { return commands.size() >= c.ids.size(); }));
      Session().RunFor(200);
      std::vector<int> ids;
      for ( const auto& cmd : commands )
      {
         ids.push_back(cmd.first);
         EXPECT_EQ(cmd.second->GetLabel(), gs_url);
      }
      EXPECT_EQ(ids, c.ids);
   }

   // over the link its label shows in the frame's status bar
   wxStatusBar *bar = harness->frame->GetStatusBar();
   ASSERT_TRUE(sim.MouseMove(ScreenOf(at + wxPoint(8, 0))));
   Sync();
   EXPECT_TRUE(Session().WaitUntil([&] { return bar->GetStatusText(0) == gs_url; }))
      << bar->GetStatusText(0);

   // plain text: no command at all
   commands.clear();
   ASSERT_TRUE(sim.MouseMove(ScreenOf(plain + wxPoint(2, 0))));
   Session().Settle();
   sim.MouseClick();
   sim.MouseClick(wxMOUSE_BTN_RIGHT);
   Sync();
   Session().RunFor(300);
   EXPECT_TRUE(commands.empty());
}

TEST_F(LayoutViewerTest, ALinkOverTwoLinesIsTwoObjectsSharingOneItem)
{
   Fill([&]
   {
      viewer->InsertText("see ", wxTextAttr());
      viewer->InsertURL("first\r\nsecond", gs_url);
      viewer->InsertText(" after", wxTextAttr());
   });

   wxLayoutObject *first = nullptr, *second = nullptr;
   const wxPoint a = FindObject(List(), [](wxLayoutObject *o) { return TextOf(o) == "first"; },
                                &first);
   const wxPoint b = FindObject(List(), [](wxLayoutObject *o)
                                { return TextOf(o).StartsWith("second"); }, &second);
   ASSERT_EQ(a.y, 0);
   ASSERT_EQ(b, wxPoint(0, 1));
   wxLayoutObject::UserData *ua = first->GetUserData();
   wxLayoutObject::UserData *ub = second->GetUserData();
   ASSERT_TRUE(ua);
   EXPECT_EQ(ua, ub);
   EXPECT_EQ(ua->GetLabel(), gs_url);
   ua->DecRef();
   if ( ub )
      ub->DecRef();
   // the text after the link is not part of it
   EXPECT_EQ(TextOf(second), "second");
}

TEST_F(LayoutViewerTest, AnInlineImageIsAnIconAndABlankAndItsClickReachesItsItem)
{
   wxImage image(16, 16);
   image.SetRGB(wxRect(0, 0, 16, 16), 200, 30, 30);
   NamedItem *item = new NamedItem(harness->view, "picture");
   Fill([&]
   {
      viewer->InsertText("before ", wxTextAttr());
      viewer->InsertImage(image, item);
      viewer->InsertText("after", wxTextAttr());
   });

   wxLayoutObject *icon = nullptr;
   const wxPoint at = FindObject(List(), [](wxLayoutObject *o)
                                 { return o->GetType() == WXLO_TYPE_ICON; }, &icon);
   ASSERT_EQ(at.y, 0);
   EXPECT_EQ(LabelOf(icon), "picture");
   // the blank follows the icon directly
   const wxLayoutObjectList& objs = List()->GetFirstLine()->GetObjects();
   auto it = std::find(objs.begin(), objs.end(), icon);
   ASSERT_NE(it, objs.end());
   while ( ++it != objs.end() && (*it)->GetType() == WXLO_TYPE_CMD )
      ;
   ASSERT_NE(it, objs.end());
   EXPECT_EQ(TextOf(*it), " ");
   EXPECT_EQ(Session().Screenshot("layoutviewer-image", harness->frame).empty(), false);

   wxUIActionSimulator sim;
   ASSERT_TRUE(sim.MouseMove(ScreenOf(at, 6)));
   Session().Settle();
   sim.MouseClick();
   Sync();
   ASSERT_TRUE(Session().WaitUntil([&] { return !commands.empty(); }));
   EXPECT_EQ(commands[0].first, WXMENU_LAYOUT_LCLICK);
   EXPECT_EQ(commands[0].second, item);
}

TEST_F(LayoutViewerTest, TheWrapMarginWrapsOnlyWithAutoWrap)
{
   const wxString longLine =
      "This line of the message runs on well beyond seventy-two characters before it ends.";
   struct Case { long margin; long autoWrap; CoordType windowMargin; bool wrapped; };
   const Case cases[] = { { 0, 1, 0, false }, { 72, 0, 72, false }, { 72, 1, 72, true } };
   Profile *profile = viewer->GetProfile();
   ASSERT_TRUE(profile);
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.margin * 10 + c.autoWrap);
      profile->writeEntry("ViewWrapMargin", c.margin);
      profile->writeEntry("ViewAutoWrap", c.autoWrap);
      Fill([&] { viewer->InsertText(longLine + "\n", wxTextAttr()); });
      EXPECT_EQ(win->GetWrapMargin(), c.windowMargin);
      // the text, the line end and the empty line the body ends with
      EXPECT_EQ(List()->GetNumberOfLines() > 3, c.wrapped) << List()->GetNumberOfLines();
      EXPECT_EQ(List()->GetFirstLine()->GetLength() <= 72, c.wrapped);
   }
   profile->DeleteEntry("ViewWrapMargin");
   profile->DeleteEntry("ViewAutoWrap");
}

TEST_F(LayoutViewerTest, SelectAllTakesEveryLineOfALongMessage)
{
   wxString text;
   for ( int n = 1; n <= 1500; n++ )
      text << "line " << n << "\n";
   Fill([&] { viewer->InsertText(text, wxTextAttr()); });

   EXPECT_EQ(viewer->GetSelection(), "");
   viewer->SelectAll();
   const wxString sel = viewer->GetSelection();
   EXPECT_TRUE(sel.StartsWith("line 1\r\nline 2\r\n"));
   EXPECT_TRUE(sel.Contains("\r\nline 1001\r\n"));
   EXPECT_TRUE(sel.Contains("\r\nline 1500\r\n")) << sel.Right(40);
   // asking for it leaves it selected
   EXPECT_EQ(viewer->GetSelection(), sel);
}

TEST_F(LayoutViewerTest, SearchingSelectsTheMatchesInTurn)
{
   Fill([&] { viewer->InsertText("one two\none three\n", wxTextAttr()); });
   // the style commands before the text take positions too
   EXPECT_TRUE(viewer->Find("one"));
   const wxPoint first = List()->GetSelectionStart();
   EXPECT_EQ(first.y, 0);
   EXPECT_EQ(List()->GetSelectionEnd(), first + wxPoint(3, 0));
   EXPECT_TRUE(viewer->FindAgain());
   EXPECT_EQ(List()->GetSelectionStart().y, 1);
   EXPECT_FALSE(viewer->FindAgain());
   EXPECT_FALSE(viewer->Find("absent"));
}

TEST_F(LayoutViewerTest, PageDownScrollsUntilTheEnd)
{
   wxString text;
   for ( int n = 1; n <= 300; n++ )
      text << "line " << n << "\n";
   Fill([&] { viewer->InsertText(text, wxTextAttr()); });
   ASSERT_EQ(win->GetViewStart().y, 0);
   EXPECT_FALSE(viewer->PageUp());
   int pages = 0;
   while ( viewer->PageDown() && pages < 200 )
      pages++;
   EXPECT_GT(pages, 3);
   EXPECT_GT(win->GetViewStart().y, 0);
   EXPECT_TRUE(viewer->LineUp());
   EXPECT_TRUE(viewer->LineDown());
   EXPECT_FALSE(viewer->LineDown());
}
