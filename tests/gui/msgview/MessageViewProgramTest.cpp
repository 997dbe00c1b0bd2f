// The real program against dovecot: keys in the folder list move to a
// message, the preview shows its headers in the configured order and its
// text, the server has it seen, and opening it gives a frame titled after it;
// a quoted reply shows its levels and signature in their colours, and HTML
// mail switches the preview to the HTML viewer and plain mail back.
#include "../mainframe/MainFrameTestUtil.h"

#include "AppSession.h"
#include "ConfigFixture.h"
#include "Fixtures.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "gui/dialogs/Colour.h"
#include "gui/msgview/MessageView.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/frame/wxMainFrame.h"

#include "../../../src/modules/viewers/HtmlViewer.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

// last: it brings X11 names
#include "../dialogs/DialogDriver.h"

namespace
{

// The To: addresses, the seeded mailboxes, the folder entries and the LOGIN in ImapAsk all use
// this one account.
const char *const gs_user = "mviewprog";
// The password holds a blank, so ImapAsk has to send it to the server in double quotes.
const char *const gs_password = "mview pw";

// Builds the INBOX messages. Sender, address and body carry k + 1, so the message at index 1 is
// "Writer 2" with "The body of message 2.", which matches its UID of 2 in the freshly seeded
// mailbox.
std::vector<std::string> Messages()
{
   std::vector<std::string> msgs;
   // The second subject is an encoded word. The preview and the frame title are both expected to
   // show it decoded, as "Grüße aus Köln".
   const char *subjects[] = { "First one", "=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=",
                              "Third one" };
   for ( int k = 0; k < 3; k++ )
   {
      // The headers stand in the order To, Subject, From, Date, which differs from the
      // MsgViewHeaders setting. The order seen in the preview can therefore only come from the
      // setting.
      msgs.push_back("To: Reader <mviewprog@example.org>\n"
                     "Subject: " + std::string(subjects[k]) + "\n"
                     "From: Writer " + std::to_string(k + 1) + " <w" + std::to_string(k + 1) +
                     "@example.org>\n"
                     "Date: 05 Dec 2026 10:0" + std::to_string(k) + ":00 +0000\n"
                     "Message-ID: <mview" + std::to_string(k) + "@example.org>\n"
                     "\nThe body of message " + std::to_string(k + 1) + ".\n");
   }
   return msgs;
}

// a plain message, then one of mixed parts: Latin-9 text, a PDF and an
// embedded message in quoted-printable UTF-8
std::vector<std::string> MixedMessages()
{
   // The common header lines end without an empty line, because each message still adds its own
   // Subject and Message-ID and then closes the header block itself.
   const std::string head = "To: Reader <mviewprog@example.org>\n"
                            "From: Writer <w@example.org>\n"
                            "Date: 06 Dec 2026 10:00:00 +0000\n";
   // Byte A4 is the euro sign in ISO-8859-15, so a wrong character set shows at once. The literal
   // is split after \xdf because the following "e" is a hex digit and would be taken into the
   // escape. The PDF part decodes to 52 bytes, the number the size check counts on.
   return {
      head + "Subject: Plain first\nMessage-ID: <mixed0@example.org>\n\nJust text.\n",
      head + "Subject: Mixed parts\nMessage-ID: <mixed1@example.org>\nMIME-Version: 1.0\n"
      "Content-Type: multipart/mixed; boundary=\"MX\"\n\n"
      "--MX\nContent-Type: text/plain; charset=ISO-8859-15\nContent-Transfer-Encoding: 8bit\n\n"
      "Gr\xfc\xdf" "e aus K\xf6ln: 5 \xa4\n\n"
      "--MX\nContent-Type: application/pdf; name=\"report.pdf\"\n"
      "Content-Disposition: attachment; filename=\"report.pdf\"\n"
      "Content-Transfer-Encoding: base64\n\nJVBERi0xLjQKJcOkw7zDtsOfCjEgMCBvYmoKPDwvVHlwZS9DYXRhbG9nPj4KZW5kb2JqCg==\n\n"
      "--MX\nContent-Type: message/rfc822\n\n"
      "From: Inner <i@example.org>\nSubject: Inner news\nMIME-Version: 1.0\n"
      "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: quoted-printable\n\n"
      "Sm=C3=B8rrebr=C3=B8d\n\n"
      "--MX--\n",
   };
}

// a message with a link (in a header) and a PDF, for the viewers
std::vector<std::string> LinkMessages()
{
   // The URL stands only in the Organization header; the body has none. The click test can thus
   // search the whole text for it and be sure to hit the header line.
   return {
      "To: Reader <mviewprog@example.org>\nFrom: Writer <w@example.org>\n"
      "Date: 07 Dec 2026 10:00:00 +0000\nSubject: Link and file\n"
      "Organization: https://example.org/page\n"
      "Message-ID: <links0@example.org>\nMIME-Version: 1.0\n"
      "Content-Type: multipart/mixed; boundary=\"LX\"\n\n"
      "--LX\nContent-Type: text/plain\n\nRead the page first.\n\n"
      "--LX\nContent-Type: application/pdf; name=\"report.pdf\"\n"
      "Content-Disposition: attachment; filename=\"report.pdf\"\n"
      "Content-Transfer-Encoding: base64\n\nJVBERi0xLjQKJcOkw7zDtsOfCg==\n\n"
      "--LX--\n",
   };
}

// a quoted reply with a signature, an HTML-only message and a plain one
std::vector<std::string> ReplyMessages()
{
   const std::string head = "To: Reader <mviewprog@example.org>\n"
                            "From: Writer <w@example.org>\n"
                            "Date: 08 Dec 2026 10:00:00 +0000\n";
   // Each quote level has its own marker word, so a colour can be looked up by searching the text.
   // The signature starts at the usual separator line, two dashes and a blank; without the blank
   // it would be an ordinary line.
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

// Gets the expected colour through the program's own ParseColour, so that a test can compare its
// HTML form with the colour found in the text control.
wxColour Named(const char *name)
{
   wxColour c;
   ParseColour(name, &c);
   return c;
}


/// A second client: the answer of the server to one command after login.
std::string ImapAsk(int port, const std::string& command)
{
   // Uses a plain socket instead of the program's mail code, so the answer shows what the server
   // has stored and not what the program believes. Failures come back as short texts, which then
   // appear in the test's message.
   const int fd = socket(AF_INET, SOCK_STREAM, 0);
   if ( fd < 0 )
      return "no socket";
   // A recv that gets nothing for five seconds fails, which ends readUntil. A silent server gives
   // "no answer" in place of a hanging test.
   timeval tv = { 5, 0 };
   setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
   sockaddr_in addr = {};
   addr.sin_family = AF_INET;
   addr.sin_port = htons(port);
   addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   if ( connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 )
   {
      close(fd);
      return "no connection";
   }

   std::string got;
   // Looks for the marker in everything received since the last clear, not just in the newest
   // block, so a marker split over two reads is still found. Each command has its own tag, a to d,
   // so that an older reply cannot satisfy a later wait.
   auto readUntil = [&](const std::string& end)
   {
      char buf[4096];
      while ( got.find(end) == std::string::npos )
      {
         // Zero means that the server closed the connection, a negative value an error or the
         // timeout; either way the marker can no longer be expected.
         const ssize_t n = recv(fd, buf, sizeof(buf), 0);
         if ( n <= 0 )
            return false;
         got.append(buf, n);
      }
      return true;
   };
   auto say = [&](const std::string& line)
   {
      // IMAP ends its command lines with CR LF. A partial send counts as a failure and is not
      // continued.
      const std::string l = line + "\r\n";
      return send(fd, l.data(), l.size(), 0) == ssize_t(l.size());
   };

   std::string answer = "no answer";
   // The greeting has to be read before the login. EXAMINE opens the mailbox read-only, so asking
   // for flags does not change them.
   if ( readUntil("\r\n") &&
        say(std::string("a LOGIN ") + gs_user + " \"" + gs_password + "\"") &&
        readUntil("a OK") && say("b EXAMINE INBOX") && readUntil("b OK") )
   {
      // The reply to EXAMINE lists the flags the mailbox knows, \Seen among them. Without this
      // clear, a search for \Seen in the answer would hit that list even for an unread message.
      got.clear();
      // A reply of NO or BAD does not contain "c OK", so it ends in the timeout and leaves "no
      // answer".
      if ( say("c " + command) && readUntil("c OK") )
         answer = got;
      say("d LOGOUT");
   }
   close(fd);
   return answer;
}

} // anonymous namespace

// The tests share one server account and one running program. A setting written by one test is
// still there for the next, so whoever changes a global entry has to put it back.
class MessageViewProgram : public ::testing::Test
{
protected:
   // The mailboxes are filled first, then the configuration is written, and the program starts
   // last, so that it finds the folders and their settings on its first read.
   static void SetUpTestSuite()
   {
      zmtest::Dovecot& d = zmtest::Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.AddUser(gs_user, gs_password));
      ASSERT_TRUE(d.SeedMbox(gs_user, "INBOX", Messages()));
      ASSERT_TRUE(d.SeedMbox(gs_user, "Mixed", MixedMessages()));
      ASSERT_TRUE(d.SeedMbox(gs_user, "Links", LinkMessages()));
      ASSERT_TRUE(d.SeedMbox(gs_user, "Replies", ReplyMessages()));

      // The session exists before the program runs: its configuration is filled in below and used
      // by Start at the end.
      ms_session = new zmtest::AppSession;
      zmtest::ConfigFixture& c = ms_session->Config();
      c.ImapFolder("INBOX", d.Host() + ":" + std::to_string(d.ImapPort()), "INBOX", gs_user,
                   gs_password);
      c.ImapFolder("Mixed", d.Host() + ":" + std::to_string(d.ImapPort()), "Mixed", gs_user,
                   gs_password);
      c.ImapFolder("Links", d.Host() + ":" + std::to_string(d.ImapPort()), "Links", gs_user,
                   gs_password);
      c.ImapFolder("Replies", d.Host() + ":" + std::to_string(d.ImapPort()), "Replies", gs_user,
                   gs_password);
      // Only the Subject is shown in this folder, so the words searched for in the colour test
      // come from the body. AutoViewer and AllowHTML are set here alone, which keeps the viewer
      // from changing in the other folders' tests.
      c.Set("/Profiles/Replies", "MsgViewHeaders", "Subject:");
      c.Set("/Profiles/Replies", "AutoViewer", 1L);
      c.Set("/Profiles/Replies", "AllowHTML", 1L);
      // the link is in a header, where the view finds links itself
      c.Set("/Profiles/Links", "MsgViewHeaders", "Subject:Organization:");
      c.Set("/Profiles/Links", "HighlightURL", 1L);
      // The tests find the shown text as a wxTextCtrl named "text", so the text viewer has to be
      // the one in use.
      c.SetGlobal("MsgViewer", "TextViewer");
      // With this entry on, an embedded message is written into the text; the mixed-message test
      // later switches it off to see the one-line form.
      c.SetGlobal("Rfc822IsText", 1L);
      c.SetGlobal("Rfc822AsTextDecorate", 1L);
      c.SetGlobal("Rfc822AsTextHeaders", 1L);
      c.SetGlobal("MsgViewHeaders", "Date:From:Subject:To:");
      // The first test asks the server that message 2 is unread before a key is pressed, so the
      // program must not pick a message by itself.
      c.SetGlobal("AutoShowFirstUnread", 0L);
      c.SetGlobal("NewMailPlaySound", 0L);
      ASSERT_TRUE(ms_session->Start()) << ms_session->AllLogged();
   }

   static void TearDownTestSuite()
   {
      // The pointer is still null if set-up stopped before the session was made; delete does
      // nothing then.
      delete ms_session;
      ms_session = nullptr;
   }

   // The folder shown in the main frame after a double click on it in the tree.
   static bool OpenByDoubleClick(wxMainFrame *main, const wxString& name)
   {
      // A fixed size and place keep the tree and the list on the screen, where the simulated mouse
      // has to reach them.
      main->SetSize(0, 0, 1000, 700);
      ms_session->Settle();
      wxFolderTreeImpl *tree = zmtest::TreeOf(*ms_session);
      // The smart pointer gives the folder reference back on every return path.
      ZFolder_obj folder(ZFolder::Get(name));
      if ( !tree || !folder || !main->GetFolderTree()->SelectFolder(folder.Get()) )
         return false;
      ms_session->Settle();
      // The item is found by its name in the tree and the pointer is moved onto it; false means
      // that there was nothing to point at.
      if ( !zmtest::PointAtItem(*ms_session, tree, tree->GetTreeItemFromName(name)) )
         return false;
      wxUIActionSimulator sim;
      // MouseDblClick takes no position. It acts where PointAtItem has left the pointer.
      sim.MouseDblClick();
      // The result is that of the wait: false if the main frame does not name this folder within
      // 15 seconds.
      return ms_session->WaitUntil([&] { return main->GetShownFolderName() == name; }, 15000);
   }

   // Owned by the suite: made in SetUpTestSuite, deleted in TearDownTestSuite.
   static inline zmtest::AppSession *ms_session = nullptr;
};

// Goes through the whole path of one message: the row picked by a key, the preview drawn, the flag
// stored on the server, and the same message opened in its own frame, first by a key and then by a
// double click.
TEST_F(MessageViewProgram, KeysShowTheSecondMessageMarkItSeenAndOpenItInAFrame)
{
   wxMainFrame *main = zmtest::MainOf(*ms_session);
   ASSERT_TRUE(main);
   // INBOX from a double click in the tree
   ASSERT_TRUE(OpenByDoubleClick(main, "INBOX")) << ms_session->AllLogged();
   wxUIActionSimulator sim;

   wxFolderView *view = main->GetFolderView();
   wxFolderListCtrl *list = view->GetListCtrl();
   ASSERT_EQ(list->GetItemCount(), 3);
   // A row shows "..." until its header has arrived. The last row is awaited, as the UIDs and the
   // keys below need a filled list.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemText(2, 1) != "..."; }));
   // Rows count from 0 and UIDs here from 1, so row 1 is UID 2. The IMAP commands below name UID 2
   // outright and depend on this.
   const UIdType uid = list->GetUIdFromIndex(1);
   ASSERT_EQ(uid, 2u);
   EXPECT_EQ(ImapAsk(zmtest::Dovecot::Shared().ImapPort(), "UID FETCH 2 (FLAGS)")
                .find("\\Seen"), std::string::npos) << "seen before it was shown";

   // the first row focused, then one key down to the second
   MessageView *preview = view->GetMessagePreview();
   ASSERT_TRUE(preview);
   list->SetFocus();
   // The down key moves from the focused row, so row 0 has to have the focus before the key goes
   // out; the wait below makes sure of it.
   list->FocusAndSelect(0);
   ms_session->Settle();
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetFocusedUId() == 1; }));
   sim.Char(WXK_DOWN);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return preview->GetUId() == uid; }, 10000))
      << ms_session->AllLogged();

   wxTextCtrl *text = zmtest::FindByName<wxTextCtrl>("text", main);
   ASSERT_TRUE(text);
   // The UID alone does not prove that the text is drawn, so the body is awaited as well before
   // the text is copied.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return text->GetValue().Contains("message 2"); }));
   const wxString shown = text->GetValue();
   // Only the name of the Date header is checked, since its value may be formatted in several
   // ways.
   const std::vector<wxString> order = {
      "Date:", "From: Writer 2 <w2@example.org>", wxString::FromUTF8("Subject: Grüße aus Köln"),
      "To: Reader <mviewprog@example.org>", "The body of message 2." };
   // Each search starts behind the part found before. A header that is present but stands ahead of
   // its predecessor is therefore not found, and the check fails.
   size_t at = 0;
   for ( const wxString& part : order )
   {
      const size_t found = shown.find(part, at);
      ASSERT_NE(found, wxString::npos) << part << " after " << at << " in\n" << shown;
      at = found + part.length();
   }
   // The message has this header, but MsgViewHeaders does not list it.
   EXPECT_FALSE(shown.Contains("Message-ID")) << shown;
   ms_session->Screenshot("msgview-program-preview", main);

   // the server has it seen, as another client sees
   ASSERT_TRUE(ms_session->WaitUntil([&]
   {
      // Each poll is a new login with a fresh EXAMINE, so it sees the flag as soon as the server
      // has stored it.
      return ImapAsk(zmtest::Dovecot::Shared().ImapPort(), "UID FETCH 2 (FLAGS)")
                .find("\\Seen") != std::string::npos;
   }, 10000)) << ImapAsk(zmtest::Dovecot::Shared().ImapPort(), "UID FETCH 2 (FLAGS)");
   // Message 3 was not selected. Its missing flag shows that only the displayed message was
   // marked.
   EXPECT_EQ(ImapAsk(zmtest::Dovecot::Shared().ImapPort(), "UID FETCH 3 (FLAGS)")
                .find("\\Seen"), std::string::npos);

   // opening it from the keyboard gives a frame of its own
   const wxString title = wxString::FromUTF8("Zelmarin : from Writer 2 <w2@example.org> "
                                             "about \"Grüße aus Köln\"");
   // Searches all top-level windows but the main frame for the exact title. The same function
   // serves to wait for the frame to open and, by nullptr, for it to be gone.
   auto frameTitled = [&]() -> wxTopLevelWindow *
   {
      for ( wxWindow *w : wxTopLevelWindows )
      {
         wxTopLevelWindow *tlw = dynamic_cast<wxTopLevelWindow *>(w);
         if ( tlw && tlw != main && tlw->GetTitle() == title )
            return tlw;
      }
      return nullptr;
   };
   // Keys go to the window with the focus, so the list gets it back before the "o".
   list->SetFocus();
   ms_session->Settle();
   sim.Char('o');
   // Used only in failure messages, to show which windows were open instead.
   auto titles = [&]
   {
      wxString all;
      for ( wxWindow *w : wxTopLevelWindows )
         all += "[" + w->GetLabel() + "] ";
      return all;
   };
   ASSERT_TRUE(ms_session->WaitUntil([&] { return frameTitled() != nullptr; }, 10000))
      << titles() << ms_session->AllLogged();
   wxTopLevelWindow *frame = frameTitled();
   // The search starts at the new frame, because the main frame has a control of the same name.
   wxTextCtrl *frameText = zmtest::FindByName<wxTextCtrl>("text", frame);
   ASSERT_TRUE(frameText);
   ASSERT_TRUE(ms_session->WaitUntil([&]
      { return frameText->GetValue().Contains("The body of message 2."); }));
   ms_session->Screenshot("msgview-program-frame", frame);
   frame->Close(true);
   // A closed frame is destroyed a little later. The next step waits for a frame with the same
   // title, so the old one must be gone or it would be taken for the new one.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return frameTitled() == nullptr; }));

   // and so does a double click on its row, the preview following the selection
   wxRect row;
   ASSERT_TRUE(list->GetItemRect(1, row));
   // The rectangle is in the list's client coordinates while the simulator wants screen
   // coordinates, so the middle of the row is converted.
   sim.MouseMove(list->ClientToScreen(row.GetPosition() + wxPoint(row.width / 2, row.height / 2)));
   ms_session->Settle();
   sim.MouseDblClick();
   ASSERT_TRUE(ms_session->WaitUntil([&] { return frameTitled() != nullptr; }, 10000))
      << titles() << ms_session->AllLogged();
   frameTitled()->Close(true);
   ms_session->Settle();
}

TEST_F(MessageViewProgram, AMixedMessagePickedByKeysShowsEachPartInTurn)
{
   wxMainFrame *main = zmtest::MainOf(*ms_session);
   ASSERT_TRUE(main);
   ASSERT_TRUE(OpenByDoubleClick(main, "Mixed")) << ms_session->AllLogged();
   wxUIActionSimulator sim;

   wxFolderView *view = main->GetFolderView();
   wxFolderListCtrl *list = view->GetListCtrl();
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemCount() == 2; }));
   MessageView *preview = view->GetMessagePreview();
   ASSERT_TRUE(preview);
   list->SetFocus();
   list->FocusAndSelect(0);
   ms_session->Settle();
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetFocusedUId() == 1; }));
   sim.Char(WXK_DOWN);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return preview->GetUId() == 2; }, 10000))
      << ms_session->AllLogged();

   wxTextCtrl *text = zmtest::FindByName<wxTextCtrl>("text", main);
   ASSERT_TRUE(text);
   // With Rfc822AsTextDecorate on, a line of 80 underscores is expected before and after the
   // embedded message.
   const wxString line(80, '_');
   // Reads the text anew on each call, as WaitUntil calls it again and again while the view is
   // still drawing. On failure, why holds the first piece that was not found and the position the
   // search began at.
   auto inOrder = [&](const std::vector<wxString>& pieces, wxString *why)
   {
      const wxString shown = text->GetValue();
      size_t at = 0;
      for ( const wxString& piece : pieces )
      {
         const size_t found = shown.find(piece, at);
         if ( found == wxString::npos )
         {
            *why = piece + " after " + wxString::Format("%zu", at) + " in\n" + shown;
            return false;
         }
         at = found + piece.length();
      }
      return true;
   };
   wxString why;
   // The pieces follow the order of the parts: the Latin-9 text with A4 turned into the euro sign,
   // the PDF as a label with its type in capitals, then the embedded message between its two
   // lines.
   const std::vector<wxString> inline822 = {
      wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln: 5 \xe2\x82\xac"),
      "[Attachment: report.pdf : APPLICATION/PDF, ", " bytes]",
      line, "Subject: Inner news", wxString::FromUTF8("Sm\xc3\xb8rrebr\xc3\xb8" "d"), line };
   ASSERT_TRUE(ms_session->WaitUntil([&] { return inOrder(inline822, &why); }, 10000)) << why;
   // the size is reckoned from the one the server gives the part, which
   // is not fetched for it: within two bytes of the 52 it decodes to
   const wxString shown = text->GetValue();
   // 23 is the length of the text searched for, so sizeAt is the first digit of the size. The
   // number runs from there to " bytes]".
   const size_t sizeAt = shown.find("APPLICATION/PDF, about ") + 23;
   long size = 0;
   EXPECT_TRUE(shown.Mid(sizeAt, shown.find(" bytes]", sizeAt) - sizeAt).ToLong(&size))
      << shown;
   // Sizes from 50 to 54 pass.
   EXPECT_LE(std::abs(size - 52), 2) << shown;
   ms_session->Screenshot("msgview-program-mixed-inline", main);

   // the embedded message as one item
   Profile *global = zApp->GetProfile();
   // The entry is written before the event goes out, so a view that reads its options again on the
   // event finds the new value.
   global->writeEntry("Rfc822IsText", 0L);
   ZEventManager::Dispatch(new ZEventOptionsChangeData(global, ZEventOptionsChangeData::Ok));
   const std::vector<wxString> item = { "[Attachment: MESSAGE/RFC822, ", " lines]" };
   ASSERT_TRUE(ms_session->WaitUntil([&] { return inOrder(item, &why); }, 10000)) << why;
   // The label alone would not prove the change; the rule lines and the inner subject have to be
   // gone too.
   EXPECT_FALSE(text->GetValue().Contains(line));
   EXPECT_FALSE(text->GetValue().Contains("Inner news"));
   ms_session->Screenshot("msgview-program-mixed-item", main);
   // Puts back the suite's value, since the other tests share this profile.
   global->writeEntry("Rfc822IsText", 1L);
}

namespace
{

// a recorder of its arguments, one per line
std::string Recorder(const std::string& dir, const std::string& name)
{
   const std::string path = dir + "/" + name;
   // The script writes its arguments to a .tmp file, copies the file named by the first argument
   // if there is one, and only then renames .tmp to .args. Once .args exists, both the arguments
   // and the copy are complete. The paths stand in single quotes, so dir must not contain one.
   std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                       << path << ".tmp'\n"
                       << "[ -f \"$1\" ] && cp \"$1\" '" << path << ".copy'\n"
                       << "mv '" << path << ".tmp' '" << path << ".args'\n";
   // The temporary stream above is closed at the end of its statement, so the script is fully
   // written before it becomes executable.
   chmod(path.c_str(), 0755);
   return path;
}

// A missing file reads as an empty string, so the tests can poll for a file that has not been
// written yet.
std::string ReadAll(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream ss;
   ss << in.rdbuf();
   return ss.str();
}

// a left click on the character at that position of the text
void ClickAt(zmtest::AppSession& s, wxTextCtrl *text, long pos)
{
   // PositionToCoords gives the corner of the character. Two pixels to the right and half a line
   // down puts the pointer inside it.
   const wxPoint at = text->PositionToCoords(pos) + wxPoint(2, text->GetCharHeight() / 2);
   wxUIActionSimulator sim;
   sim.MouseMove(text->ClientToScreen(at));
   // Lets the program handle the move before the click comes.
   s.RunFor(100);
   sim.MouseClick();
}

} // anonymous namespace

TEST_F(MessageViewProgram, ClicksOnTheAttachmentAndTheLinkRunTheViewerAndTheBrowser)
{
   wxMainFrame *main = zmtest::MainOf(*ms_session);
   ASSERT_TRUE(main);
   const std::string dir = ms_session->Dir().Path();
   const std::string viewer = Recorder(dir, "pdfviewer");
   const std::string browser = Recorder(dir, "browser");
   // In a mailcap line %s is replaced by the name of the file to view, so the recorder gets the
   // temporary file as its first argument.
   std::ofstream(dir + "/home/.mailcap") << "application/pdf; " << viewer << " %s\n";
   Profile *global = zApp->GetProfile();
   // The recorder takes the place of the browser until the entry is deleted at the end of the
   // test.
   global->writeEntry("Browser", wxString(browser));

   ASSERT_TRUE(OpenByDoubleClick(main, "Links")) << ms_session->AllLogged();
   wxFolderListCtrl *list = main->GetFolderView()->GetListCtrl();
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemCount() == 1; }));
   MessageView *preview = main->GetFolderView()->GetMessagePreview();

   // a click on the row shows it
   wxRect row;
   ASSERT_TRUE(list->GetItemRect(0, row));
   wxUIActionSimulator sim;
   sim.MouseMove(list->ClientToScreen(row.GetPosition() + wxPoint(row.width / 2, row.height / 2)));
   ms_session->Settle();
   sim.MouseClick();
   wxTextCtrl *text = zmtest::FindByName<wxTextCtrl>("text", main);
   ASSERT_TRUE(text);
   ASSERT_TRUE(ms_session->WaitUntil([&]
      { return preview->GetUId() == 1 && text->GetValue().Contains("[Attachment: "); }, 10000))
      << ms_session->AllLogged();
   ms_session->Settle();
   ms_session->Screenshot("msgview-program-links", main);

   // the attachment label: the mailcap viewer gets the decoded copy
   const long att = text->GetValue().Find("[Attachment: report.pdf");
   ASSERT_NE(att, wxNOT_FOUND);
   // Three characters in is the second "t" of "Attachment", well inside the label.
   ClickAt(*ms_session, text, att + 3);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return !ReadAll(viewer + ".args").empty(); }, 10000))
      << ms_session->AllLogged();
   // The 19 bytes are the decoded form of the base64 in LinkMessages, so the viewer got the
   // content and not the encoded text.
   EXPECT_EQ(ReadAll(viewer + ".copy"), "%PDF-1.4\n%\xc3\xa4\xc3\xbc\xc3\xb6\xc3\x9f\n");
   EXPECT_NE(ReadAll(viewer + ".args").find("Ztemp"), std::string::npos);

   // the link: the "Browser" command gets the URL
   const long link = text->GetValue().Find("https://example.org/page");
   ASSERT_NE(link, wxNOT_FOUND);
   // Five characters in is the colon after "https", still part of the link.
   ClickAt(*ms_session, text, link + 5);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return !ReadAll(browser + ".args").empty(); }, 10000))
      << ms_session->AllLogged();
   // The recorder writes one line per argument, so this also shows that the URL came as the only
   // one.
   EXPECT_EQ(ReadAll(browser + ".args"), "https://example.org/page\n");

   // Shift-Ctrl-Z in the list: the MIME structure of the message
   wxString boxLabel;
   bool withSave = false;
   // The script has to be in place before the key is sent, because it handles the dialog when it
   // comes up. It notes what it sees in the locals above and cancels the dialog; the checks follow
   // once it has run.
   zmtest::DialogScript tree(*ms_session, "Zelmarin: MIME structure of the message",
                             [&](zmtest::AppSession& s, wxDialog *dlg)
   {
      boxLabel = dlg->FindWindow("groupBox")->GetLabel();
      withSave = dlg->FindWindow(100) != nullptr;
      zmtest::Shot(s, "msgview-program-mime-tree", dlg);
      zmtest::ClickButton(s, dlg, wxID_CANCEL);
   });
   list->SetFocus();
   ms_session->Settle();
   sim.Char('z', wxMOD_CONTROL | wxMOD_SHIFT);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return tree.Ran(); }, 10000))
      << ms_session->AllLogged();
   ms_session->Settle();
   // The multipart container counts as a part too: container, text and PDF make three.
   EXPECT_EQ(boxLabel, "3 MIME parts");
   EXPECT_TRUE(withSave);

   // Removes the recorder from the shared profile again.
   global->DeleteEntry("Browser");
   ms_session->RunFor(500);
}

TEST_F(MessageViewProgram, QuotesAndSignatureInTheirColoursThenHtmlAndBack)
{
   wxMainFrame *main = zmtest::MainOf(*ms_session);
   ASSERT_TRUE(main);
   ASSERT_TRUE(OpenByDoubleClick(main, "Replies")) << ms_session->AllLogged();
   wxUIActionSimulator sim;

   wxFolderView *view = main->GetFolderView();
   wxFolderListCtrl *list = view->GetListCtrl();
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemCount() == 3; }));
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemText(2, 1) != "..."; }));
   MessageView *preview = view->GetMessagePreview();
   ASSERT_TRUE(preview);

   // the first row by a key press from the top
   list->SetFocus();
   // The focus starts one row lower, so that the up key really moves to row 0 and the message is
   // picked by a key.
   list->FocusAndSelect(1);
   ms_session->Settle();
   sim.Char(WXK_UP);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return preview->GetUId() == list->GetUIdFromIndex(0); },
                                     10000)) << ms_session->AllLogged();
   wxTextCtrl *text = zmtest::FindByName<wxTextCtrl>("text", main);
   ASSERT_TRUE(text);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return text->GetValue().Contains("SIGNATURE"); },
                                     10000));

   // the colour at a word of the text
   const wxString shown = text->GetValue();
   // Looks at the style one character into the first occurrence of the word, away from the place
   // where the colour changes. A word that is not there gives "none", and GetStyle is then not
   // called.
   auto colourAt = [&](const char *word)
   {
      const long pos = (long)shown.find(word);
      wxTextAttr style;
      if ( pos == (long)wxString::npos || !text->GetStyle(pos + 1, style) )
         return wxString("none");
      return style.GetTextColour().GetAsString(wxC2S_HTML_SYNTAX);
   };
   // The normal colour is taken from the text itself, as it may depend on the theme.
   const wxString plain = colourAt("My answer");
   EXPECT_EQ(colourAt("LEVELONE"), Named("gray").GetAsString(wxC2S_HTML_SYNTAX)) << shown;
   EXPECT_EQ(colourAt("LEVELTWO"), Named("brown").GetAsString(wxC2S_HTML_SYNTAX));
   EXPECT_EQ(colourAt("LEVELTHREE"), Named("purple").GetAsString(wxC2S_HTML_SYNTAX));
   EXPECT_EQ(colourAt("SIGNATURE"), Named("thistle").GetAsString(wxC2S_HTML_SYNTAX));
   // After the quoted lines the text has to return to its normal colour.
   EXPECT_EQ(colourAt("Thanks"), plain);
   // Rules out that the whole text is simply drawn in the colour of the first level.
   EXPECT_NE(plain, Named("gray").GetAsString(wxC2S_HTML_SYNTAX));
   ms_session->Screenshot("viewflt-program-quoted-reply", main);

   // down to the HTML-only message: the HTML viewer shows it
   sim.Char(WXK_DOWN);
   // Both are awaited, the new message and the changed viewer, since either could be there before
   // the other.
   ASSERT_TRUE(ms_session->WaitUntil([&] {
      return preview->GetUId() == list->GetUIdFromIndex(1) &&
             preview->GetViewerName() == "HtmlViewer"; }, 10000))
      << preview->GetViewerName() << ms_session->AllLogged();
   HtmlViewer *html = dynamic_cast<HtmlViewer *>(preview->GetViewer());
   ASSERT_TRUE(html);
   auto *window = dynamic_cast<HtmlViewerWindow *>(html->GetWindow());
   ASSERT_TRUE(window);
   // ToText gives the page without its tags, so the word has to come from the laid-out body.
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
   // The control is looked up again, because the viewer has changed twice since the first lookup
   // and the old pointer may no longer be valid.
   wxTextCtrl *again = zmtest::FindByName<wxTextCtrl>("text", main);
   ASSERT_TRUE(again);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return again->GetValue().Contains("PLAINBODY"); },
                                     10000));
   ms_session->Screenshot("viewflt-program-plain-again", main);
}
