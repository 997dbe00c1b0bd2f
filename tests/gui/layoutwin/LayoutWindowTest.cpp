// The layout window on the private display, driven by real key presses and
// clicks: the key table, selections by keys and by the mouse, the primary
// selection, the format menu, object reports, search, the clipboard and the
// status fields.
#include "AppSession.h"

#include "gui/layout/wxlparser.h"
#include "gui/layout/wxlwindow.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// One application session serves the whole suite, while each test gets a new frame and layout
// window from SetUp. A test fills the list with SetText, sends input through Key, Shift or a
// wxUIActionSimulator, and then reads the list, the clipboard, the status bar or the window's
// counters. Simulated input travels through the X server and comes back as events, so the Settle,
// Sync or WaitUntil between an action and its check belongs to the order and cannot be dropped.
// The pointer is set only between SetUpTestSuite and TearDownTestSuite.
zmtest::AppSession *gs_session = nullptr;

/// Lines of the list as text joined by "\n" (style commands and icons left out).
wxString Text(wxLayoutList *list)
{
   // Just one line end is taken off, so a text that really ends in an empty line still shows it as
   // a trailing "\n".
   wxString out = wxLayoutExportText(list);
   // the export ends the last line too
   if ( out.EndsWith("\n") )
      out.RemoveLast();
   return out;
}

// Carries the text that a link object reports and shows. It is reference counted through its base:
// whoever creates one calls DecRef after handing it on, as AppendLink does.
class Label : public wxLayoutObject::UserData
{
public:
   explicit Label(const wxString& label) { SetLabel(label); }
};

// Gives the clipboard's text, or X11's primary selection (the text last marked) if primary is
// true. A clipboard that does not open, one without text and one with an empty text all give an
// empty string.
wxString ReadClipboard(bool primary)
{
   wxString text;
   wxTheClipboard->UsePrimarySelection(primary);
   if ( wxTheClipboard->Open() )
   {
      wxTextDataObject data;
      if ( wxTheClipboard->GetData(data) )
         text = data.GetText();
      wxTheClipboard->Close();
   }
   // The choice is a state of the one global clipboard object. Left on, it would send the next
   // Copy, Paste or ReadClipboard(false) to the primary selection.
   wxTheClipboard->UsePrimarySelection(false);
   return text;
}

// Waits until the X server has handled all requests sent on the toolkit's connection. False keeps
// the events that have arrived in the queue, so the toolkit still gets to see them.
void Sync()
{
   XSync(static_cast<Display *>(wxGetDisplay()), False);
}

/// What the window's client area shows on the screen, but for the strips at
/// the right and at the foot where GTK's overlay scroll bars fade in and out
/// on their own.
std::string ClientPixels(wxWindow *win)
{
   Display *dpy = static_cast<Display *>(wxGetDisplay());
   XSync(dpy, False);
   const wxPoint at = win->ClientToScreen(wxPoint(0, 0));
   const wxSize size = win->GetClientSize() - wxSize(30, 30);
   // Read from the root window at screen coordinates, so the result is what is really displayed,
   // including anything that lies over the window. A window off the screen makes the call fail,
   // which gives an empty string.
   XImage *image = XGetImage(dpy, DefaultRootWindow(dpy), at.x, at.y, unsigned(size.x),
                             unsigned(size.y), AllPlanes, ZPixmap);
   if ( !image )
      return std::string();
   // The bytes are copied in the server's own pixel format, with the padding at the end of each
   // row. Two results can therefore be compared only for the same size on the same display. The
   // copy has to come first, as XDestroyImage frees the data too.
   const std::string bytes(image->data, size_t(image->bytes_per_line) * size_t(image->height));
   XDestroyImage(image);
   return bytes;
}

} // anonymous namespace

class LayoutWindowTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      gs_session = new zmtest::AppSession;
      ASSERT_TRUE(gs_session->Start()) << gs_session->AllLogged();
   }

   static void TearDownTestSuite()
   {
      delete gs_session;
      gs_session = nullptr;
   }

   void SetUp() override
   {
      frame = new wxFrame(nullptr, wxID_ANY, "layout window");
      bar = frame->CreateStatusBar(2);
      frame->SetSize(500, 300);
      // The status bar and the layout window are children of the frame and go away with it; no
      // test deletes them.
      win = new wxLayoutWindow(frame);
      win->SetEditable(true);
      // Field 0 takes the label of the link under the mouse, field 1 the cursor's line and column.
      win->SetStatusBar(bar, 0, 1);
      win->Clear(wxFONTFAMILY_TELETYPE, 12);
      frame->Show();
      // The size event makes the frame stretch its only child over the client area, so the window
      // has its final size before a test works out screen points.
      frame->SendSizeEvent();
      Session().Settle();
   }

   void TearDown() override
   {
      // Destroying a top-level window is put off until the event loop is idle. Settling here lets
      // it happen now, so that no old frame lies over the next test's window or takes its focus.
      frame->Destroy();
      Session().Settle();
   }

   zmtest::AppSession& Session() { return *gs_session; }
   wxLayoutList *List() { return win->GetLayoutList(); }

   /// Replaces the text ("\n" breaks lines) and puts the cursor at pos.
   void SetText(const wxString& text, const wxPoint& pos = wxPoint(0, 0))
   {
      // Starts from an empty list in the same fixed-pitch font as in SetUp, so neither text nor
      // style is left from an earlier call. The table tests rely on this, as they use one window
      // for all their rows.
      win->Clear(wxFONTFAMILY_TELETYPE, 12);
      wxLayoutImportText(List(), text);
      // Positions are column first, then line, both from 0: wxPoint(3, 1) is column 3 of the
      // second line. The cursor is placed after the import, since before it the position would not
      // exist yet.
      List()->MoveCursorTo(pos);
      // The list was changed directly and not through the window's own editing, so the window has
      // to be told that its layout is out of date before it is asked to paint.
      win->SetDirty();
      win->RequestUpdate();
      Session().Settle();
   }

   // The result tells whether the stroke could be sent, not whether it changed anything: it is
   // also true for keys that a read-only window ignores. A modifier given here belongs to this one
   // stroke.
   bool Key(int key, int modifiers = 0) { return zmtest::PressKey(Session(), win, key, modifiers); }

   /// A text object carrying a label, at the end of the text.
   void AppendLink(const wxString& text, const wxString& label)
   {
      List()->MoveCursorToEnd();
      wxLayoutObjectText *link = new wxLayoutObjectText(text);
      // The new data starts with one reference, held here. The link takes its own in SetUserData,
      // so DecRef gives ours up and the data then lives as long as the link. The link itself
      // passes to the list with Insert.
      Label *data = new Label(label);
      link->SetUserData(data);
      data->DecRef();
      List()->Insert(link);
   }

   // Presses or releases Shift and leaves it so. The key's state is kept by the X server and not
   // by the window, so each Shift(true) needs its Shift(false), or later strokes would extend
   // selections.
   bool Shift(bool down)
   {
      if ( !zmtest::GiveFocus(Session(), win) )
         return false;
      wxUIActionSimulator sim;
      const bool ok = down ? sim.KeyDown(WXK_SHIFT) : sim.KeyUp(WXK_SHIFT);
      Sync();
      Session().Settle();
      return ok;
   }

   /// The screen point in the middle of the character at the position.
   wxPoint ScreenOf(const wxPoint& cpos)
   {
      wxClientDC dc(win);
      win->DoPrepareDC(dc);
      wxPoint size;
      // The list gives the position within the whole text and the size of the character there. The
      // scroll offset is taken off next, then client coordinates become screen ones, so the point
      // is right in a scrolled window too. The cursor in the list is not moved.
      const wxPoint p = List()->GetScreenPos(dc, cpos, &size);
      const wxPoint client = win->CalcScrolledPosition(p + wxPoint(4, 4));
      // The point lies 3 pixels right of the character's left edge and half its height down.
      // Callers that want the gap before a character take 2 pixels off again, which leaves 1
      // pixel.
      return win->ClientToScreen(client + wxPoint(3, size.y / 2));
   }

   wxFrame *frame = nullptr;
   wxStatusBar *bar = nullptr;
   wxLayoutWindow *win = nullptr;
};

// ----------------------------------------------------------------------------
// keys
// ----------------------------------------------------------------------------

TEST_F(LayoutWindowTest, KeysDoWhatTheirRowsSay)
{
   // Shift held over several keys, as a person selects
   enum { SHIFT_DOWN = -1, SHIFT_UP = -2 };
   // A key is a character or a WXK_ code. The two Shift marks are negative so that they cannot be
   // taken for either, and their mods are not used.
   struct Stroke { int key; int mods; };
   // One row of the table: the text and cursor to begin with, the wrap settings, the strokes, and
   // the text and cursor expected after them.
   struct Case
   {
      const char *name;
      const char *text;
      wxPoint cursor;
      int margin;
      bool autoWrap;
      std::vector<Stroke> keys;
      const char *after;
      wxPoint cursorAfter;
   };
   const Case cases[] =
   {
      { "Tab at x 5 fills to 8", "abcde", { 5, 0 }, 0, false,
        { { WXK_TAB, 0 } }, "abcde   ", { 8, 0 } },
      { "Tab at x 8 inserts 8", "abcdefgh", { 8, 0 }, 0, false,
        { { WXK_TAB, 0 } }, "abcdefgh        ", { 16, 0 } },
      { "a blank past the margin moves the last word first", "hello wonderful",
        { 15, 0 }, 10, true, { { ' ', 0 } }, "hello\nwonderful ", { 10, 1 } },
      { "without auto wrap the blank only goes in", "hello wonderful",
        { 15, 0 }, 10, false, { { ' ', 0 } }, "hello wonderful ", { 16, 0 } },
      { "Backspace at the start does nothing", "abc", { 0, 0 }, 0, false,
        { { WXK_BACK, 0 } }, "abc", { 0, 0 } },
      { "Backspace joins a line to the one before", "ab\ncd", { 0, 1 }, 0, false,
        { { WXK_BACK, 0 } }, "abcd", { 2, 0 } },
      { "a letter replaces the selection", "abcdef", { 1, 0 }, 0, false,
        { { SHIFT_DOWN, 0 }, { WXK_RIGHT, 0 }, { WXK_RIGHT, 0 }, { SHIFT_UP, 0 }, { 'x', 0 } },
        "axdef", { 2, 0 } },
      { "Backspace deletes only the selection", "abcdef", { 1, 0 }, 0, false,
        { { SHIFT_DOWN, 0 }, { WXK_RIGHT, 0 }, { WXK_RIGHT, 0 }, { SHIFT_UP, 0 },
          { WXK_BACK, 0 } },
        "adef", { 1, 0 } },
      { "Ctrl+K deletes to the end of the line", "abc def\nnext", { 3, 0 }, 0, false,
        { { 'k', wxMOD_CONTROL } }, "abc\nnext", { 3, 0 } },
      { "Ctrl+Y deletes the line", "one\ntwo\nthree", { 1, 1 }, 0, false,
        { { 'y', wxMOD_CONTROL } }, "one\nthree", { 1, 1 } },
      { "Ctrl+D deletes one position", "abc", { 1, 0 }, 0, false,
        { { 'd', wxMOD_CONTROL } }, "ac", { 1, 0 } },
      { "Return breaks the line", "abcd", { 2, 0 }, 0, false,
        { { WXK_RETURN, 0 } }, "ab\ncd", { 0, 1 } },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.name);
      // Both settings are given for every row because the window is shared: otherwise the auto
      // wrap of one row would still be on in the next.
      win->SetWrapMargin(c.margin);
      win->SetAutoWrap(c.autoWrap);
      SetText(c.text, c.cursor);
      for ( const Stroke& k : c.keys )
      {
         if ( k.key == SHIFT_DOWN || k.key == SHIFT_UP )
            ASSERT_TRUE(Shift(k.key == SHIFT_DOWN));
         else
            ASSERT_TRUE(Key(k.key, k.mods));
      }
      EXPECT_EQ(Text(List()), c.after);
      EXPECT_EQ(List()->GetCursorPos(), c.cursorAfter);
      // A changed text must have marked the window as modified. Rows whose text stays as it was,
      // such as Backspace at the start, are let through either way.
      EXPECT_TRUE(win->IsModified() || std::string(c.text) == c.after);
   }
   Session().Screenshot("layoutwin-keys", frame);
}

TEST_F(LayoutWindowTest, ShiftRightTwiceSelectsTwoAndRightDropsThem)
{
   SetText("abcdef", wxPoint(1, 0));
   ASSERT_TRUE(Shift(true));
   ASSERT_TRUE(Key(WXK_RIGHT));
   ASSERT_TRUE(Key(WXK_RIGHT));
   ASSERT_TRUE(Shift(false));
   ASSERT_TRUE(List()->HasSelection());
   // The end is the position after the last selected character: columns 1 to 3 hold "bc".
   EXPECT_EQ(List()->GetSelectionStart(), wxPoint(1, 0));
   EXPECT_EQ(List()->GetSelectionEnd(), wxPoint(3, 0));
   Session().Screenshot("layoutwin-shift-selection", frame);

   // Right without Shift goes on from the moving end of the selection, from column 3 to 4. It does
   // not merely drop the selection and stay where it was.
   ASSERT_TRUE(Key(WXK_RIGHT));
   EXPECT_FALSE(List()->HasSelection());
   EXPECT_EQ(List()->GetCursorPos(), wxPoint(4, 0));
   EXPECT_EQ(Text(List()), "abcdef");
}

TEST_F(LayoutWindowTest, ACharacterBeyondLatin1IsInserted)
{
   SetText("ab", wxPoint(1, 0));
   ASSERT_TRUE(zmtest::GiveFocus(Session(), win));
   // no key of the server's map gives this letter: the toolkit's event
   wxKeyEvent ev(wxEVT_CHAR);
   // The letter travels only in the Unicode field; the key code WXK_NONE says that no key code
   // stands for it. The event is handled within ProcessEvent, so the text can be checked without
   // waiting.
   ev.m_uniChar = 0x0436;
   ev.m_keyCode = WXK_NONE;
   ev.SetEventObject(win);
   win->GetEventHandler()->ProcessEvent(ev);
   // U+0436 is the two bytes D0 B6 in UTF-8. The literal is split before "b", because a hex escape
   // takes in all hex digits that follow and would read "\xb6b" as one number.
   EXPECT_EQ(Text(List()), wxString::FromUTF8("a\xd0\xb6" "b"));
}

TEST_F(LayoutWindowTest, AWindowThatIsNotEditableTakesNoText)
{
   win->SetEditable(false);
   // Filling the window works although it is read-only, since the text goes straight into the
   // list. Only editing through the window is barred.
   SetText("abc", wxPoint(1, 0));
   ASSERT_TRUE(Key('x'));
   ASSERT_TRUE(Key(WXK_BACK));
   ASSERT_TRUE(Key('k', wxMOD_CONTROL));
   EXPECT_EQ(Text(List()), "abc");
   // moving still works
   ASSERT_TRUE(Key(WXK_END));
   EXPECT_EQ(List()->GetCursorPos(), wxPoint(3, 0));
}

// ----------------------------------------------------------------------------
// mouse
// ----------------------------------------------------------------------------

TEST_F(LayoutWindowTest, ADoubleClickSelectsTheWordWithoutItsBlank)
{
   SetText("hello world again");
   wxUIActionSimulator sim;
   // The pointer is moved and the event loop settled before the clicks, so that the window has
   // seen the pointer arrive. Column 8 is the "r" of "world".
   ASSERT_TRUE(sim.MouseMove(ScreenOf(wxPoint(8, 0))));
   Session().Settle();
   ASSERT_TRUE(sim.MouseDblClick());
   Sync();
   ASSERT_TRUE(Session().WaitUntil([&] { return List()->HasSelection(); }));
   Session().Settle();
   // "world" takes columns 6 to 10. The end position 11 is that of the blank after it, which is
   // not part of the selection.
   EXPECT_EQ(List()->GetSelectionStart(), wxPoint(6, 0));
   EXPECT_EQ(List()->GetSelectionEnd(), wxPoint(11, 0));
   Session().Screenshot("layoutwin-double-click", frame);
}

TEST_F(LayoutWindowTest, ADragGoesToThePrimarySelectionAndAMiddleClickPastesIt)
{
   SetText("alpha beta\nend");
   wxUIActionSimulator sim;
   // One pixel inside the first character, so the drag begins before "a" and not after it.
   ASSERT_TRUE(sim.MouseMove(ScreenOf(wxPoint(0, 0)) - wxPoint(2, 0)));
   Session().Settle();
   ASSERT_TRUE(sim.MouseDown());
   Session().Settle();
   // A stop on the way gives the window a motion event with the button down before the drag
   // reaches its last point.
   ASSERT_TRUE(sim.MouseMove(ScreenOf(wxPoint(3, 0))));
   Session().Settle();
   // One pixel into the blank at column 5, close to the gap before it: the selection ends there
   // and holds "alpha" without the blank.
   ASSERT_TRUE(sim.MouseMove(ScreenOf(wxPoint(5, 0)) - wxPoint(2, 0)));
   Session().Settle();
   ASSERT_TRUE(sim.MouseUp());
   Sync();
   ASSERT_TRUE(Session().WaitUntil([&] { return !win->IsSelecting(); }));
   EXPECT_EQ(ReadClipboard(true), "alpha");
   Session().Screenshot("layoutwin-drag-selection", frame);

   // a click at the end of the second line puts the cursor there, and a
   // middle click pastes the selection at the cursor
   ASSERT_TRUE(sim.MouseMove(ScreenOf(wxPoint(3, 1)) + wxPoint(30, 0)));
   Session().Settle();
   ASSERT_TRUE(sim.MouseClick());
   Sync();
   Session().Settle();
   EXPECT_EQ(List()->GetCursorPos(), wxPoint(3, 1));
   // The click has moved the cursor and ended the marking in the window, yet the primary selection
   // must keep its text, as the middle click is about to paste it.
   EXPECT_EQ(ReadClipboard(true), "alpha");
   ASSERT_TRUE(sim.MouseClick(wxMOUSE_BTN_MIDDLE));
   Sync();
   ASSERT_TRUE(Session().WaitUntil([&] { return Text(List()) == "alpha beta\nendalpha"; }))
      << Text(List());
}

TEST_F(LayoutWindowTest, DraggingBelowTheWindowScrollsIt)
{
   wxString text;
   for ( int n = 0; n < 200; n++ )
      text << "line " << n << "\n";
   SetText(text);
   ASSERT_EQ(win->GetViewStart().y, 0);

   wxUIActionSimulator sim;
   ASSERT_TRUE(sim.MouseMove(ScreenOf(wxPoint(0, 1))));
   Session().Settle();
   ASSERT_TRUE(sim.MouseDown());
   Session().Settle();
   const wxPoint below = win->ClientToScreen(wxPoint(40, win->GetClientSize().y + 30));
   // Each move goes one pixel further right, because a pointer that stays where it is gives no new
   // motion event.
   for ( int n = 0; n < 3; n++ )
   {
      ASSERT_TRUE(sim.MouseMove(below + wxPoint(n, 0)));
      Sync();
      Session().Settle();
   }
   // Checked with the button still down: the scrolling has to come from the drag, not from its
   // end.
   EXPECT_GT(win->GetViewStart().y, 0);
   ASSERT_TRUE(sim.MouseUp());
   Sync();
   ASSERT_TRUE(Session().WaitUntil([&] { return !win->IsSelecting(); }));
   // the selection reaches beyond the first screen
   EXPECT_EQ(List()->GetSelectionStart().y, 1);
   EXPECT_GT(List()->GetSelectionEnd().y, 15);
   Session().Screenshot("layoutwin-drag-scrolled", frame);
}

TEST_F(LayoutWindowTest, ARightClickOnPlainTextShowsTheFormatMenu)
{
   win->SetSendEvents(true);
   SetText("plain ");
   List()->MoveCursorToEnd();
   List()->SetFontWeight(wxFONTWEIGHT_BOLD);
   List()->Insert(wxString("bold"));
   // A style command takes up a position. "plain " is columns 0 to 5, the bold command column 6
   // and the word 7 to 10, so column 8 lies inside the bold word.
   List()->MoveCursorTo(wxPoint(8, 0));
   win->SetDirty();
   win->RequestUpdate();
   Session().Settle();

   std::vector<wxString> items;
   bool boldChecked = false, opened = false;
   wxString title;
   win->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event)
   {
      // The event may come without a menu and then counts as the format menu's. Any other menu, or
      // a second opening, is passed over, so the results are those of the first showing.
      wxMenu *menu = event.GetMenu() ? event.GetMenu() : win->GetFormatMenu();
      if ( opened || menu != win->GetFormatMenu() )
         return;
      opened = true;
      title = menu->GetTitle();
      // the toolkit shows the title as the first items
      bool started = false;
      for ( wxMenuItem *item : menu->GetMenuItems() )
      {
         started = started || item->GetId() == WXLOWIN_MENU_LARGER;
         if ( started )
            items.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
      }
      // Read while the menu opens, when its check marks have been set for this showing. They
      // follow the cursor in the bold word: the right click at column 2 is on plain text, and Bold
      // is still expected to be checked.
      boldChecked = menu->IsChecked(WXLOWIN_MENU_BOLD);
      // shown once the menu's own loop has drawn it
      wxTheApp->CallAfter([this]
      {
         Session().RunFor(300, true);
         Session().Screenshot("layoutwin-format-menu");
         // An open menu runs an event loop of its own. This call was queued so that it runs inside
         // that loop; without the Escape the menu would stay open and keep the test from going on.
         wxUIActionSimulator().Char(WXK_ESCAPE);
      });
   });

   wxUIActionSimulator sim;
   ASSERT_TRUE(sim.MouseMove(ScreenOf(wxPoint(2, 0))));
   Session().Settle();
   ASSERT_TRUE(sim.MouseClick(wxMOUSE_BTN_RIGHT));
   Sync();
   ASSERT_TRUE(Session().WaitUntil([&] { return opened; }));
   Session().Settle();

   EXPECT_EQ(title, "Layout Menu");
   const std::vector<wxString> expected =
      { "&Larger", "&Smaller", "-", "&Underline", "&Bold", "&Italics", "-",
        "&Roman", "&Typewriter", "&Sans Serif" };
   EXPECT_EQ(items, expected);
   EXPECT_TRUE(boldChecked);
   EXPECT_FALSE(win->GetFormatMenu()->IsChecked(WXLOWIN_MENU_ITALICS));
}

TEST_F(LayoutWindowTest, AClickRightOfALineEndingInALinkReportsTheLink)
{
   win->SetEditable(false);
   win->SetSendEvents(true);
   SetText("see ");
   AppendLink("http://example.org/", "http://example.org/");
   List()->LineBreak();
   List()->Insert(wxString("plain text below"));
   win->SetDirty();
   win->RequestUpdate();
   Session().Settle();

   std::vector<std::pair<int, wxString>> reports;
   win->Bind(wxEVT_MENU, [&](wxCommandEvent& event)
   {
      // Reports of mere mouse movement are left out: how many come depends on the pointer's path,
      // and they would upset the count and order checked below.
      if ( event.GetId() != WXLOWIN_MENU_MOUSEMOVE )
      {
         auto *obj = static_cast<wxLayoutObject *>(event.GetClientData());
         wxLayoutObject::UserData *u = obj ? obj->GetUserData() : nullptr;
         reports.push_back({ event.GetId(), u ? u->GetLabel() : wxString() });
         // GetUserData hands out a reference of its own, which has to be given back. The label is
         // copied into the report before that.
         if ( u )
            u->DecRef();
      }
      // Lets the event travel on to other handlers, so that listening here does not change what
      // the window does.
      event.Skip();
   }, WXLOWIN_MENU_FIRST, WXLOWIN_MENU_LAST);

   wxUIActionSimulator sim;
   // The link has 19 characters from column 4 on, so the line ends at column 23. Another 60 pixels
   // to the right there is no text at all, only the space after the link.
   ASSERT_TRUE(sim.MouseMove(ScreenOf(wxPoint(23, 0)) + wxPoint(60, 0)));
   Session().Settle();
   ASSERT_TRUE(sim.MouseClick());
   Sync();
   ASSERT_TRUE(Session().WaitUntil([&] { return reports.size() >= 2; }));
   // One click gives two reports, button down and then button up, and both carry the link at the
   // end of the line.
   EXPECT_EQ(reports[0].first, WXLOWIN_MENU_LDOWN);
   EXPECT_EQ(reports[0].second, "http://example.org/");
   EXPECT_EQ(reports[1].first, WXLOWIN_MENU_LUP);
   EXPECT_EQ(reports[1].second, "http://example.org/");
}

TEST_F(LayoutWindowTest, ALinksLabelShowsWhileTheMouseIsOverIt)
{
   win->SetEditable(false);
   SetText("text ");
   AppendLink("link", "the link's label");
   win->SetDirty();
   win->RequestUpdate();
   Session().Settle();

   wxUIActionSimulator sim;
   // "text " fills columns 0 to 4 and the link 5 to 8. Column 6 is therefore over the link, and
   // column 1, where the pointer goes later, is not.
   ASSERT_TRUE(sim.MouseMove(ScreenOf(wxPoint(6, 0))));
   Sync();
   ASSERT_TRUE(Session().WaitUntil([&] { return bar->GetStatusText(0) == "the link's label"; }))
      << bar->GetStatusText(0);
   Session().Screenshot("layoutwin-link-label", frame);
   ASSERT_TRUE(sim.MouseMove(ScreenOf(wxPoint(1, 0))));
   Sync();
   ASSERT_TRUE(Session().WaitUntil([&] { return bar->GetStatusText(0).empty(); }));
}

// ----------------------------------------------------------------------------
// search, clipboard, status
// ----------------------------------------------------------------------------

TEST_F(LayoutWindowTest, CtrlSAsksAndSelectsTheFirstMatchCtrlTTheNext)
{
   win->SetEditable(false);
   SetText("one two\nthree one\none");
   // The calls recorded so far are dropped and the answer is set before the key is pressed,
   // because the question comes up and is answered while the key is being handled.
   Session().UI().ClearCalls();
   Session().UI().AnswerText("one");
   ASSERT_TRUE(Key('s', wxMOD_CONTROL));
   ASSERT_FALSE(Session().UI().Calls().empty());
   EXPECT_EQ(Session().UI().Calls().back().kind, "input");
   EXPECT_EQ(Session().UI().Calls().back().box, "MsgViewFindString");
   ASSERT_TRUE(List()->HasSelection());
   EXPECT_EQ(List()->GetSelectionStart(), wxPoint(0, 0));
   EXPECT_EQ(List()->GetSelectionEnd(), wxPoint(3, 0));

   ASSERT_TRUE(Key('t', wxMOD_CONTROL));
   // In "three one" the word starts after five letters and a blank, at column 6, and ends before
   // column 9. The search goes on after the last match and does not find that one again.
   EXPECT_EQ(List()->GetSelectionStart(), wxPoint(6, 1));
   EXPECT_EQ(List()->GetSelectionEnd(), wxPoint(9, 1));
   Session().Screenshot("layoutwin-find-next", frame);

   EXPECT_TRUE(win->FindAgain());
   EXPECT_EQ(List()->GetSelectionStart(), wxPoint(0, 2));
   // The third match was the last. The search does not start again at the top, and says so by
   // returning false.
   EXPECT_FALSE(win->FindAgain());

   // a cancelled question searches nothing
   Session().UI().AnswerCancel();
   const wxPoint before = List()->GetCursorPos();
   ASSERT_TRUE(Key('s', wxMOD_CONTROL));
   EXPECT_EQ(List()->GetCursorPos(), before);
}

TEST_F(LayoutWindowTest, CopyLeavesOutTheLastLineEndAndCutRemovesTheText)
{
   SetText("abc\ndef\nghi");
   // up to the end of a line: without a line end
   List()->StartSelection(wxPoint(1, 0));
   List()->EndSelection(wxPoint(3, 1));
   ASSERT_TRUE(win->Copy());
   // Lines are joined by "\r\n" on the clipboard whatever the list uses, and nothing follows the
   // last one.
   EXPECT_EQ(ReadClipboard(false), "bc\r\ndef");
   // into the next line: the line end selected comes along
   List()->StartSelection(wxPoint(1, 0));
   List()->EndSelection(wxPoint(0, 2));
   ASSERT_TRUE(win->Copy());
   EXPECT_EQ(ReadClipboard(false), "bc\r\ndef\r\n");

   List()->StartSelection(wxPoint(1, 0));
   List()->EndSelection(wxPoint(0, 1));
   ASSERT_TRUE(win->Cut());
   EXPECT_EQ(ReadClipboard(false), "bc\r\n");
   // The selection ran from column 1 of the first line to the start of the second, so it held "bc"
   // and the line end. With both gone, "a" and "def" become one line.
   EXPECT_EQ(Text(List()), "adef\nghi");

   // nothing selected: nothing copied, the clipboard kept
   EXPECT_FALSE(win->Copy());
   EXPECT_EQ(ReadClipboard(false), "bc\r\n");
}

TEST_F(LayoutWindowTest, ALayoutPasteKeepsTheStyleAfterIt)
{
   SetText("plain ");
   List()->MoveCursorToEnd();
   List()->SetFontWeight(wxFONTWEIGHT_BOLD);
   List()->Insert(wxString("bold"));
   List()->SetFontWeight(wxFONTWEIGHT_NORMAL);
   List()->Insert(wxString(" after"));
   // a style command takes a position: the bold one and the word
   List()->StartSelection(wxPoint(6, 0));
   List()->EndSelection(wxPoint(11, 0));
   // The second argument adds the layout format, which carries styles; the copy further down goes
   // without it. The command back to normal weight, at column 11, is outside the selection, so the
   // copied piece turns bold on and never off.
   ASSERT_TRUE(win->Copy(true, true, false));
   EXPECT_EQ(ReadClipboard(false), "bold");

   // into the plain text at its start
   List()->MoveCursorTo(wxPoint(0, 0));
   ASSERT_TRUE(win->Paste(true, false));
   EXPECT_EQ(Text(List()), "boldplain bold after");
   win->DoLayout(true);
   // The cursor now stands after the pasted word, where the text must be plain again although the
   // piece brought no command for that. The layout comes first, so that the style is asked for the
   // new position.
   EXPECT_FALSE(List()->IsFontBold());
   List()->Insert(wxString("x"));
   // The pasted bold command is at column 0 and "b" at column 1, so column 2 is within the bold
   // word.
   List()->MoveCursorTo(wxPoint(2, 0));
   win->DoLayout(true);
   EXPECT_TRUE(List()->IsFontBold());

   // the text format alone carries no style
   List()->StartSelection(wxPoint(0, 0));
   List()->EndSelection(wxPoint(5, 0));
   ASSERT_TRUE(win->Copy(true, false, false));
   List()->MoveCursorToEnd();
   ASSERT_TRUE(win->Paste(true, false));
   EXPECT_EQ(Text(List()), "boldxplain bold afterbold");
}

TEST_F(LayoutWindowTest, EachNewWindowShowsLine1Column1AfterItsFirstPaint)
{
   // Done twice so that the second window shows the field does not depend on something only the
   // first one sets up.
   for ( int n = 0; n < 2; n++ )
   {
      SCOPED_TRACE(n);
      wxFrame *f = new wxFrame(nullptr, wxID_ANY, "empty layout window");
      wxStatusBar *sb = f->CreateStatusBar(2);
      f->SetSize(300, 200);
      wxLayoutWindow *w = new wxLayoutWindow(f);
      w->SetStatusBar(sb, 0, 1);
      f->Show();
      // Waits for the paint itself, since the field is expected to be filled once the window has
      // been drawn, without a key or a click.
      ASSERT_TRUE(Session().WaitUntil([&] { return w->GetPaintCount() > 0; }));
      EXPECT_EQ(sb->GetStatusText(1), "Ln:1 Col:1");
      if ( n == 0 )
         Session().Screenshot("layoutwin-empty", f);
      f->Destroy();
      Session().Settle();
   }
}

TEST_F(LayoutWindowTest, ManyUpdateRequestsPaintOnce)
{
   SetText("some text");
   // Taken after SetText has settled, so its own paint is already counted. The ten requests are
   // made without running the event loop and must be merged into one paint.
   const unsigned long before = win->GetPaintCount();
   for ( int n = 0; n < 10; n++ )
      win->RequestUpdate();
   Session().Settle();
   EXPECT_EQ(win->GetPaintCount(), before + 1);
}

TEST_F(LayoutWindowTest, APaintAfterScrollingMeasuresNoCleanLineAgain)
{
   wxString text;
   for ( int n = 0; n < 2000; n++ )
      text << "line " << n << " of a long text\n";
   SetText(text);
   ASSERT_GT(win->GetPaintCount(), 0u);

   std::vector<CoordType> measured;
   // Set after the text was filled in, so only what later drawing measures is noted. The hook
   // writes into a local vector and is taken out at the end of the test, before that vector is
   // gone.
   List()->SetMeasureHook([&](const wxLayoutLine *line)
                          { measured.push_back(line->GetLineNumber()); });
   for ( int step = 0; step < 3; step++ )
   {
      // far down, as a page step at the end of a long message
      win->Scroll(0, win->GetScrollRange(wxVERTICAL) - step * 10);
      win->RequestUpdate();
      Session().Settle();
   }
   // the lines that come into view are measured the first time they are
   // drawn, the cursor's line for every drawing: none other again
   EXPECT_FALSE(measured.empty());
   std::map<CoordType, int> times;
   for ( CoordType n : measured )
      times[n]++;
   for ( const auto& t : times )
   {
      if ( t.first != 0 )
      {
         EXPECT_EQ(t.second, 1) << "line " << t.first;
      }
   }
   // far from the whole text: what was not shown was not measured
   EXPECT_LT(times.size(), 200u);

   // typing at the end measures that line, not the ones above it that were
   // measured already
   measured.clear();
   List()->MoveCursorTo(wxPoint(3, 1990));
   ASSERT_TRUE(Key('x'));
   // Accepted are lines from the edited one on and lines never measured before. A line above 1990
   // that is already in times would mean that clean lines are measured again.
   for ( CoordType n : measured )
      EXPECT_TRUE(n >= 1990 || !times.count(n)) << "line " << n;
   EXPECT_FALSE(measured.empty());
   List()->SetMeasureHook(nullptr);
}

TEST_F(LayoutWindowTest, APageStepDrawsOnlyWhatCameIntoSightAndShowsWhatAWholeDrawingShows)
{
   wxString text;
   for ( int n = 0; n < 300; n++ )
      // descenders reach the foot of their lines
      text << "line " << n << wxString('x', n % 37) << " of a jumpy, gappy text\n";
   frame->SetSize(500, 600);
   frame->SendSizeEvent();
   SetText(text);
   // the caret blinks on its own
   win->SetCursorVisibility(0);
   ASSERT_TRUE(zmtest::GiveFocus(Session(), win));
   win->RequestUpdate();
   Session().Settle();
   const int h = win->GetClientSize().y;
   int xu, yu;
   // The view's start is counted in scroll units, the drawn rows in pixels; yu turns the one into
   // the other.
   win->GetScrollPixelsPerUnit(&xu, &yu);

   // whether the step moves what the bitmap holds or draws all again
   enum Drawing { Moved, Whole, Either };
   struct Case
   {
      int key, modifiers;
      Drawing drawing;
   };
   // The order counts: each row starts from the scroll position, selection and measured lines that
   // the row before it left.
   const Case cases[] = {
      { WXK_PAGEDOWN, 0, Moved },
      { WXK_PAGEDOWN, 0, Moved },
      { WXK_PAGEUP, 0, Moved },
      // a selection that grows is drawn again
      { WXK_PAGEDOWN, wxMOD_SHIFT, Whole },
      // and so is the one dropped
      { WXK_PAGEDOWN, 0, Whole },
      // above the end the lines were not measured yet: measured, they may
      // move those below them
      { WXK_END, wxMOD_CONTROL, Whole },
      { WXK_PAGEUP, 0, Either },
      { WXK_PAGEUP, 0, Moved },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers);
      const int y0 = win->GetViewStart().y * yu;
      const unsigned long rows = win->GetRowsDrawnCount();
      // a step the cursor makes inside the view does not scroll
      for ( int k = 0; k < 4 && win->GetViewStart().y * yu == y0; k++ )
         ASSERT_TRUE(Key(c.key, c.modifiers));
      Session().Settle();
      // Paging up makes the difference negative, while the rows drawn are counted the same way in
      // both directions.
      const int dy = std::abs(win->GetViewStart().y * yu - y0);
      ASSERT_GT(dy, 0);
      const std::string stepped = ClientPixels(win);

      if ( c.drawing == Moved )
      {
         // The step must be shorter than the view, or there would be nothing left to move. With a
         // view of 500 rows and a step of 480, the 20 rows still in sight are moved and exactly
         // 480 are drawn.
         ASSERT_LT(dy, h);
         EXPECT_EQ(win->GetRowsDrawnCount() - rows, unsigned(dy));
      }
      else if ( c.drawing == Whole )
      {
         // At least the whole view, and more if it took several key presses, and so several
         // drawings, until the view scrolled.
         EXPECT_GE(win->GetRowsDrawnCount() - rows, unsigned(h));
      }

      // The picture put together by moving is now compared with one drawn in full. A request for
      // an update has to draw all h rows, or the comparison would say nothing.
      const unsigned long before = win->GetRowsDrawnCount();
      win->RequestUpdate();
      Session().Settle();
      EXPECT_EQ(win->GetRowsDrawnCount() - before, unsigned(h));
      // Compared inside EXPECT_TRUE, so that a failure prints the message and not the bytes of two
      // whole images.
      EXPECT_TRUE(ClientPixels(win) == stepped) << "the step left other pixels";
   }

   // the wheel's small steps put the edge of what is drawn anew at many
   // places within a line
   wxUIActionSimulator sim;
   const wxRect at = win->GetScreenRect();
   // The wheel acts on the window under the pointer, so the pointer has to be over the layout
   // window.
   ASSERT_TRUE(sim.MouseMove(at.x + at.width / 2, at.y + at.height / 2));
   Session().Settle();
   for ( int turn = 0; turn < 8; turn++ )
   {
      SCOPED_TRACE(testing::Message() << "wheel turn " << turn);
      const int y0 = win->GetViewStart().y * yu;
      const unsigned long rows = win->GetRowsDrawnCount();
      ASSERT_TRUE(zmtest::WheelDown(1));
      // The wheel's event may take several rounds to arrive. The loop stops at the first change
      // and gives up after 50 rounds, in which case the check of dy fails.
      for ( int k = 0; k < 50 && win->GetViewStart().y * yu == y0; k++ )
         Session().Settle();
      const int dy = win->GetViewStart().y * yu - y0;
      ASSERT_GT(dy, 0);
      EXPECT_EQ(win->GetRowsDrawnCount() - rows, unsigned(dy));
      const std::string scrolled = ClientPixels(win);
      win->RequestUpdate();
      Session().Settle();
      EXPECT_TRUE(ClientPixels(win) == scrolled) << "the wheel left other pixels";
   }
   Session().Screenshot("layoutwin-page-steps", frame);
}
