// The real program against dovecot: a quoted reply shows in the preview with
// its levels in gray, brown and purple and its signature in thistle; an
// HTML-only message switches the preview to the HTML viewer and the next
// plain one back.
#include "../mainframe/MainFrameTestUtil.h"

#include "AppSession.h"
#include "ConfigFixture.h"
#include "Fixtures.h"

#include "ZFolder.h"
#include "gui/dialogs/Colour.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/frame/wxMainFrame.h"
#include "gui/msgview/MessageView.h"

#include "../../../src/modules/viewers/HtmlViewer.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace
{

// The same name and password go to the server's account and to the folder's configuration. They
// have to agree, or the program can't log in.
const char *const gs_user = "viewfltprog";
const char *const gs_password = "viewflt pw";

// The order matters: the test takes row 0 for the quoted reply, row 1 for the HTML-only message
// and row 2 for the plain one, and it walks through them with the arrow keys.
std::vector<std::string> Messages()
{
   // The shared headers end without an empty line, so each message can add its own before the
   // empty line that starts its body.
   const std::string head = "To: Reader <viewfltprog@example.org>\n"
                            "From: Writer <w@example.org>\n"
                            "Date: 08 Dec 2026 10:00:00 +0000\n";
   return {
      head + "Subject: Quoted reply\nMessage-ID: <vf0@example.org>\n\n"
      "My answer.\n"
      "> LEVELONE first\n> LEVELONE second\n"
      "> > LEVELTWO first\n> > LEVELTWO second\n"
      "> > > LEVELTHREE first\n> > > LEVELTHREE second\n"
      "Thanks.\n"
      "-- \nSIGNATURE Writer\n",
      head + "Subject: Only HTML\nMessage-ID: <vf1@example.org>\nMIME-Version: 1.0\n"
      "Content-Type: text/html; charset=us-ascii\n\n"
      "<html><body><p>HTMLBODY <b>bold</b> <a href=\"http://example.org/\">link</a></p>"
      "</body></html>\n",
      head + "Subject: Plain again\nMessage-ID: <vf2@example.org>\n\nPLAINBODY here.\n",
   };
}

wxColour Named(const char *name)
{
   wxColour c;
   ParseColour(name, &c);
   return c;
}

} // anonymous namespace

// The server comes first, because its host and port go into the configuration, and the
// configuration is written before the session starts. Server and session serve the whole suite, so
// a further test would find the state this one left.
class ViewFiltersProgram : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      zmtest::Dovecot& d = zmtest::Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.AddUser(gs_user, gs_password));
      ASSERT_TRUE(d.SeedMbox(gs_user, "INBOX", Messages()));

      ms_session = new zmtest::AppSession;
      zmtest::ConfigFixture& c = ms_session->Config();
      c.ImapFolder("Replies", d.Host() + ":" + std::to_string(d.ImapPort()), "INBOX", gs_user,
                   gs_password);
      // The text viewer is the configured one, so the change to the HTML viewer in the test has to
      // come from the message shown, as does the change back.
      c.SetGlobal("MsgViewer", "TextViewer");
      c.SetGlobal("AutoViewer", 1L);
      c.SetGlobal("AllowHTML", 1L);
      c.SetGlobal("MsgViewHeaders", "Subject:");
      // With this off, it is the test's own key press that brings up the first message.
      c.SetGlobal("AutoShowFirstUnread", 0L);
      c.SetGlobal("NewMailPlaySound", 0L);
      ASSERT_TRUE(ms_session->Start()) << ms_session->AllLogged();
   }

   static void TearDownTestSuite()
   {
      delete ms_session;
      ms_session = nullptr;
   }

   // Opens the folder as a user does, with the real mouse. It reports failure by its result and
   // not by an assertion, since the ASSERT macros of Google Test can be used only in functions
   // returning void.
   static bool OpenByDoubleClick(wxMainFrame *main, const wxString& name)
   {
      // A fixed place and size keep the tree at a known spot on the screen, where the simulated
      // pointer can reach it.
      main->SetSize(0, 0, 1000, 700);
      ms_session->Settle();
      wxFolderTreeImpl *tree = zmtest::TreeOf(*ms_session);
      ZFolder_obj folder(ZFolder::Get(name));
      if ( !tree || !folder || !main->GetFolderTree()->SelectFolder(folder.Get()) )
         return false;
      ms_session->Settle();
      if ( !zmtest::PointAtItem(*ms_session, tree, tree->GetTreeItemFromName(name)) )
         return false;
      wxUIActionSimulator sim;
      sim.MouseDblClick();
      // The folder opens over IMAP some time after the double click, hence the wait of up to 15
      // seconds for its name to appear as the shown folder.
      return ms_session->WaitUntil([&] { return main->GetShownFolderName() == name; }, 15000);
   }

   // Being inline, the static member needs no separate definition outside the class.
   static inline zmtest::AppSession *ms_session = nullptr;
};

TEST_F(ViewFiltersProgram, QuotesAndSignatureInTheirColoursThenHtmlAndBack)
{
   wxMainFrame *main = zmtest::MainOf(*ms_session);
   ASSERT_TRUE(main);
   ASSERT_TRUE(OpenByDoubleClick(main, "Replies")) << ms_session->AllLogged();
   wxUIActionSimulator sim;

   wxFolderView *view = main->GetFolderView();
   wxFolderListCtrl *list = view->GetListCtrl();
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemCount() == 3; }));
   // The rows exist before their texts do: a row shows "..." until its data has come. The last row
   // is the one waited for.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemText(2, 1) != "..."; }));
   MessageView *preview = view->GetMessagePreview();
   ASSERT_TRUE(preview);

   // the first row by a key press from the top
   list->SetFocus();
   // Row 1 is selected first so that the Up key has somewhere to go. The first message then
   // appears through a real key event and not through a direct call.
   list->FocusAndSelect(1);
   ms_session->Settle();
   sim.Char(WXK_UP);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return preview->GetUId() == list->GetUIdFromIndex(0); },
                                     10000)) << ms_session->AllLogged();
   wxTextCtrl *text = zmtest::FindByName<wxTextCtrl>("text", main);
   ASSERT_TRUE(text);
   // "SIGNATURE" stands in the last line of the message, so once it is there the quoted lines
   // above it are there too.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return text->GetValue().Contains("SIGNATURE"); },
                                     10000));

   // the colour at a word of the text
   const wxString shown = text->GetValue();
   // Looks one character into the first occurrence of the word, clear of the border between two
   // styles. A word that isn't found gives "none", which equals no colour string.
   auto colourAt = [&](const char *word)
   {
      const long pos = (long)shown.find(word);
      wxTextAttr style;
      if ( pos == (long)wxString::npos || !text->GetStyle(pos + 1, style) )
         return wxString("none");
      return style.GetTextColour().GetAsString(wxC2S_HTML_SYNTAX);
   };
   // The colour of ordinary text depends on the setup, so it is read from the control and "Thanks"
   // is compared with it. That line follows the deepest quote, so it also shows that the quote
   // colour ends there.
   const wxString plain = colourAt("My answer");
   EXPECT_EQ(colourAt("LEVELONE"), Named("gray").GetAsString(wxC2S_HTML_SYNTAX)) << shown;
   EXPECT_EQ(colourAt("LEVELTWO"), Named("brown").GetAsString(wxC2S_HTML_SYNTAX));
   EXPECT_EQ(colourAt("LEVELTHREE"), Named("purple").GetAsString(wxC2S_HTML_SYNTAX));
   EXPECT_EQ(colourAt("SIGNATURE"), Named("thistle").GetAsString(wxC2S_HTML_SYNTAX));
   EXPECT_EQ(colourAt("Thanks"), plain);
   EXPECT_NE(plain, Named("gray").GetAsString(wxC2S_HTML_SYNTAX));
   ms_session->Screenshot("viewflt-program-quoted-reply", main);

   // down to the HTML-only message: the HTML viewer shows it
   sim.Char(WXK_DOWN);
   // Both conditions are needed, since the number of the shown message alone doesn't tell which
   // viewer shows it. The viewer is fetched only after this wait, when the change is done.
   ASSERT_TRUE(ms_session->WaitUntil([&] {
      return preview->GetUId() == list->GetUIdFromIndex(1) &&
             preview->GetViewerName() == "HtmlViewer"; }, 10000))
      << preview->GetViewerName() << ms_session->AllLogged();
   HtmlViewer *html = dynamic_cast<HtmlViewer *>(preview->GetViewer());
   ASSERT_TRUE(html);
   auto *window = dynamic_cast<HtmlViewerWindow *>(html->GetWindow());
   ASSERT_TRUE(window);
   // The right viewer may be in place before its page is, so the content gets a wait of its own.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return window->ToText().Contains("HTMLBODY"); },
                                     10000));
   EXPECT_TRUE(window->IsShownOnScreen());
   ms_session->Screenshot("viewflt-program-html", main);

   // and the next plain one back in the text viewer
   sim.Char(WXK_DOWN);
   ASSERT_TRUE(ms_session->WaitUntil([&] {
      return preview->GetUId() == list->GetUIdFromIndex(2) &&
             preview->GetViewerName() == "TextViewer"; }, 10000))
      << preview->GetViewerName();
   // The control is looked up again. The viewer has changed twice since the first lookup, so the
   // earlier pointer must not be relied on.
   wxTextCtrl *again = zmtest::FindByName<wxTextCtrl>("text", main);
   ASSERT_TRUE(again);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return again->GetValue().Contains("PLAINBODY"); },
                                     10000));
   ms_session->Screenshot("viewflt-program-plain-again", main);
}
