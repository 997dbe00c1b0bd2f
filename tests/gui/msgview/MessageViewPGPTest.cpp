// Signed and encrypted messages on dovecot as the view shows them through gpg:
// the item of each verdict, for MIME and inline PGP alike, the inline block's
// bracket, the passphrase asked while a message is shown, the key fetched from
// a key server by a click, the item's menu and another message asked for while
// gpg runs.
#include "MsgViewTestUtil.h"
#include "MenuWatcher.h"

#include "Fixtures.h"
#include "GpgKeys.h"

#include "Profile.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/msgview/ClickInfo.h"
#include "modules/crypt/PGPEngine.h"
#include "../../../src/modules/viewers/TextViewer.h"

#include <wx/uiaction.h>

#include <fstream>
#include <sys/stat.h>

using zmtest::GpgKeys;
using zmtest::ViewHarness;
using zmtest::ViewerCalls;

namespace
{

// Set in SetUpTestSuite and deleted in TearDownTestSuite, so one running application serves all
// the tests here. Whatever a test changes in it, such as the configuration, the dialog answers or
// the kept passphrases, reaches the next test unless it is put back.
zmtest::AppSession *gs_session = nullptr;
const char *const gs_user = "mviewpgp";
const char *const gs_password = "pgp pw";

// The subject also becomes the left part of the Message-ID, so it has to be free of spaces and
// different for each message. The extra text goes in between header lines as it is: it must be
// whole lines, each ended by a newline, or empty.
std::string Message(const std::string& from, const std::string& subject,
                    const std::string& type, const std::string& body,
                    const std::string& extra = std::string())
{
   return "From: " + from + "\nTo: r@example.org\nSubject: " + subject +
          "\nDate: 01 Dec 2026 10:00:00 +0000\nMessage-ID: <" + subject + "@x>\n" + extra +
          "MIME-Version: 1.0\nContent-Type: " + type + "\n\n" + body;
}

// the signed part, as the server gives it (CR LF) and as the mailbox has it
struct Part
{
   // The headers end with their own newline, so the single newline added between them and the body
   // makes the blank line that separates the two.
   std::string headers, body;
   // Puts a CR before each LF, so "a\n" becomes "a\r\n". The input must have bare LF only, as an
   // existing CR LF would come out as CR CR LF. The signature of a MIME part is made over this
   // form, while the message itself is seeded with LF.
   std::string Crlf() const
   {
      std::string all = headers + "\n" + body;
      std::string out;
      for ( char c : all )
      {
         if ( c == '\n' )
            out += '\r';
         out += c;
      }
      return out;
   }
};

// The signature is passed in ready made, so giving another part as shown yields a message whose
// text no longer fits it; part itself is then not used. The newline before the closing boundary
// belongs to the boundary by the MIME rules. The signed text therefore still ends with the body's
// own newline, exactly as Crlf() gave it to the signer.
std::string MultipartSigned(const std::string& from, const std::string& subject,
                            const Part& part, const std::string& signature,
                            const Part *shown = nullptr)
{
   const Part& p = shown ? *shown : part;
   return Message(from, subject, "multipart/signed; boundary=\"BND\"; micalg=pgp-sha256; "
                  "protocol=\"application/pgp-signature\"",
                  "--BND\n" + p.headers + "\n" + p.body + "\n--BND\n"
                  "Content-Type: application/pgp-signature; name=\"signature.asc\"\n\n" +
                  signature + "\n--BND--\n");
}

// the cases, each as multipart/signed and inline: subject, From, signer, label
struct SignedCase
{
   // Completes the subject: "good" stands for the two messages "mime-good" and "inline-good".
   const char *name;
   const char *from;
   GpgKeys::Signer signer;
   // With tamper the text is altered after signing. With latin1 the body has raw 8 bit characters.
   // The two can't be combined: the tampering of the inline form searches for the ASCII sentence,
   // and replace() throws when find() does not get it.
   bool tamper, latin1;
   // UTF-8 start of the text that the clickable item must have; it is compared as a prefix.
   const char *label;
   // Whether the warning about an invalid signature must be logged. Only an altered text does
   // that; an unknown, expired or untrusted key, or a signer other than the sender, changes the
   // label alone.
   bool bad;
};

// The order counts: SignedMessages() and Subjects() both walk this table, and UidOf() pairs their
// results by position. In "othersigner" the From address is not the one of the key that signs, so
// the signature is good but the label names the real signer.
const SignedCase gs_cases[] =
{
   { "good", "Test <t@example.org>", GpgKeys::Own, false, false,
     "Good PGP signature from \"Test <t@example.org>\"", false },
   { "tampered", "Test <t@example.org>", GpgKeys::Own, true, false,
     "Bad PGP signature from \"Test <t@example.org>\"", true },
   { "unknown", "Stranger <x@example.org>", GpgKeys::Stranger, false, false,
     "PGP public key not found, click here to try to retrieve it.", false },
   { "expired", "Old <old@example.org>", GpgKeys::Expired, false, false,
     "Expired PGP signature from \"Old <old@example.org>\"", false },
   { "untrusted", "Other <o@example.org>", GpgKeys::Untrusted, false, false,
     "PGP Signature from untrusted key \"Other <o@example.org>\"", false },
   { "othersigner", "Boss <boss@example.org>", GpgKeys::Own, false, false,
     "Good PGP signature by \"Test <t@example.org>\", who did not send this message",
     false },
   { "latin1", "Test <t@example.org>", GpgKeys::Own, false, true,
     "Good PGP signature from \"Test <t@example.org>\"", false },
};

// Builds the mailbox in the order that Subjects() lists: for each case the MIME message and then
// the inline one, followed by the five special messages. A message added, removed or moved here
// needs the same change there, or UidOf() returns the UID of a neighbour.
std::vector<std::string> SignedMessages()
{
   GpgKeys& keys = GpgKeys::Shared();
   std::vector<std::string> all;
   for ( const SignedCase& c : gs_cases )
   {
      Part part = { c.latin1 ? "Content-Type: text/plain; charset=iso-8859-1\n"
                               "Content-Transfer-Encoding: 8bit\n"
                             : "Content-Type: text/plain; charset=us-ascii\n",
                    c.latin1 ? "Caf\xe9 cr\xe8me, sign\xe9.\n" : "The signed text.\n" };
      // Signed before the text is altered below, and with the part's headers included, since a
      // multipart/signed signature covers them too.
      const std::string sig = keys.DetachSign(c.signer, part.Crlf());
      Part shown = part;
      if ( c.tamper )
         shown.body = "The signed text!\n";
      all.push_back(MultipartSigned(c.from, std::string("mime-") + c.name, part, sig,
                                    &shown));

      // The inline form signs the body alone: the content type and the transfer encoding are
      // headers of the whole message here and lie outside the signature.
      std::string inline_ = keys.ClearSign(c.signer, part.body);
      // The 16 is the length of "The signed text.", so just the full stop turns into an
      // exclamation mark and the armor around it stays intact.
      if ( c.tamper )
         inline_.replace(inline_.find("The signed text."), 16, "The signed text!");
      all.push_back(Message(c.from, std::string("inline-") + c.name,
                            c.latin1 ? "text/plain; charset=iso-8859-1" : "text/plain",
                            inline_, c.latin1 ? "Content-Transfer-Encoding: 8bit\n" : ""));
   }

   const std::string block = keys.ClearSign(GpgKeys::Own, "Signed below the greeting.\n");
   std::string ten;
   // Ten lines go before the block, so that its BEGIN line is the eleventh of the body. The
   // bracketing test expects such a late block to pass as plain text.
   for ( int n = 1; n <= 10; n++ )
      ten += "line " + std::to_string(n) + "\n";
   std::string mismatch = block;
   // The 27 is the length of the whole END line, which is swapped for one of another kind. The
   // block then begins as a signed message and ends as something it never opened.
   mismatch.replace(mismatch.find("-----END PGP SIGNATURE-----"), 27,
                    "-----END PGP MESSAGE-----");
   // What gets encrypted is a complete MIME part with its own header, blank line and CR LF line
   // ends, because the decrypted data of a multipart/encrypted message is parsed as a part again.
   const std::string inner = "Content-Type: text/plain\r\n\r\nFor the passphrase key.\r\n";
   all.push_back(Message("Test <t@example.org>", "greeting", "text/plain",
                         "Hello,\n\nread this:\n" + block + "Bye.\n"));
   all.push_back(Message("Test <t@example.org>", "line11", "text/plain", ten + block));
   all.push_back(Message("Test <t@example.org>", "keyblock", "text/plain",
                         keys.PublicKey(GpgKeys::Own)));
   all.push_back(Message("Test <t@example.org>", "mismatch", "text/plain", mismatch));
   all.push_back(Message("Test <t@example.org>", "passphrase",
                         "multipart/encrypted; boundary=\"BND\"; "
                         "protocol=\"application/pgp-encrypted\"",
                         "--BND\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n\n"
                         "--BND\nContent-Type: application/octet-stream\n\n" +
                         keys.Encrypt(inner, true) + "\n--BND--\n"));
   return all;
}

// Gives the recorded viewer calls one per line, for the message of a failed check.
wxString Joined()
{
   wxString all;
   for ( const wxString& c : ViewerCalls() )
      all << c << '\n';
   return all;
}

// the index of the first call starting so, -1 when none
int CallIndex(const wxString& prefix)
{
   for ( size_t n = 0; n < ViewerCalls().size(); n++ )
   {
      wxString c = ViewerCalls()[n];
      c.Replace("\r\n", "\n");
      if ( c.StartsWith(prefix) )
         return int(n);
   }
   return -1;
}

} // anonymous namespace

// The tests share one mailbox, session and key ring. Each opens its own ViewHarness on one of two
// folders over that mailbox: "Signed" records what the view tells its viewer, and "SignedText" has
// a real text window that can be clicked.
class MessageViewPGPTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      GpgKeys& keys = GpgKeys::Shared();
      ASSERT_TRUE(keys.Ok()) << keys.Error();
      zmtest::Dovecot& d = zmtest::Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.AddUser(gs_user, gs_password));
      ASSERT_TRUE(d.SeedMbox(gs_user, "Signed", SignedMessages()));

      // Created only after the keys and the server are known to work. When an assertion above
      // fails the pointer stays null, which the delete in TearDownTestSuite accepts.
      gs_session = new zmtest::AppSession;
      zmtest::ConfigFixture& c = gs_session->Config();
      const std::string host = d.Host() + ":" + std::to_string(d.ImapPort());
      c.ImapFolder("Signed", host, "Signed", gs_user, gs_password);
      c.Set("/Profiles/Signed", "MsgViewer", "RecordingViewer");
      c.Set("/Profiles/Signed", "PGPFilter", 1L);
      // The same mailbox under a second profile, which differs in the viewer alone, so UidOf()
      // works for both folders.
      c.ImapFolder("SignedText", host, "Signed", gs_user, gs_password);
      c.Set("/Profiles/SignedText", "MsgViewer", "TextViewer");
      c.Set("/Profiles/SignedText", "PGPFilter", 1L);
      c.SetGlobal("MsgViewHeaders", "Subject:");
      c.SetGlobal("NewMailPlaySound", 0L);
      c.SetGlobal("AutoViewer", 0L);
      c.SetGlobal("CollectAtStartup", 0L);
      c.SetGlobal("PGPCommand", keys.Command());

      ASSERT_TRUE(gs_session->Start(zmtest::AppOptions())) << gs_session->AllLogged();
      zmtest::RecordingViewerFactory::Register();
   }

   static void TearDownTestSuite()
   {
      delete gs_session;
      gs_session = nullptr;
   }

   // Drops the dialogs recorded and the passphrases kept by the test before, so that a test counts
   // its own questions only and gpg's key is locked again for the program.
   void SetUp() override
   {
      Session().UI().ClearCalls();
      PGPEngine_ForgetPassphrases();
   }

   zmtest::AppSession& Session() { return *gs_session; }

   // Pairs subjects and UIDs by position, which holds as long as the folder has exactly the seeded
   // messages in their order: "inline-good" is at index 1 and "greeting" at 14, after the seven
   // cases with two messages each. An unknown subject, or a folder with too few messages, gives
   // UID_ILLEGAL.
   static UIdType UidOf(ViewHarness& h, const std::string& subject)
   {
      const std::vector<std::string> all = Subjects();
      const UIdArray uids = h.Uids();
      for ( size_t n = 0; n < all.size() && n < uids.size(); n++ )
         if ( all[n] == subject )
            return uids[n];
      return UID_ILLEGAL;
   }

   // Must repeat the order of SignedMessages(), as the position in this list is what selects a
   // message.
   static std::vector<std::string> Subjects()
   {
      std::vector<std::string> all;
      for ( const SignedCase& c : gs_cases )
      {
         all.push_back(std::string("mime-") + c.name);
         all.push_back(std::string("inline-") + c.name);
      }
      for ( const char *s : { "greeting", "line11", "keyblock", "mismatch", "passphrase" } )
         all.push_back(s);
      return all;
   }
};

TEST_F(MessageViewPGPTest, EachSignatureShowsTheItemOfItsVerdictInlineAndAsMime)
{
   ViewHarness h(Session(), "Signed");
   ASSERT_TRUE(h.Ok());
   for ( const SignedCase& c : gs_cases )
   {
      for ( const char *form : { "mime-", "inline-" } )
      {
         const std::string subject = std::string(form) + c.name;
         SCOPED_TRACE(subject);
         // A new capture for each message, so that the warning of a tampered one is not counted
         // for those that follow.
         zmtest::LogCapture logged;
         ASSERT_TRUE(h.Show(UidOf(h, subject), 15000)) << logged.All();
         EXPECT_NE(CallIndex(wxString("Clickable:") + wxString::FromUTF8(c.label)), -1)
            << Joined();
         // Compared with the flag instead of just looked for, so a warning that appears for any
         // other case fails as well.
         EXPECT_EQ(logged.ContainsAt(wxLOG_Warning, "This message is cryptographically "
                                     "signed but its signature is invalid!"), c.bad)
            << logged.All();
         // the text shows however the signature is
         const wxString text = c.latin1 ? wxString::FromUTF8("Text:Caf\xc3\xa9 cr\xc3\xa8me")
                                        : wxString(c.tamper ? "Text:The signed text!"
                                                            : "Text:The signed text.");
         EXPECT_NE(CallIndex(text), -1) << Joined();
      }
   }
}

TEST_F(MessageViewPGPTest, AnInlineBlockIsBracketedAndWhatIsNotABlockPassesAsText)
{
   ViewHarness h(Session(), "Signed");
   ASSERT_TRUE(h.Ok());

   ASSERT_TRUE(h.Show(UidOf(h, "greeting"), 15000));
   const wxString label = "Good PGP signature from \"Test <t@example.org>\"";
   const int greeting = CallIndex("Text:Hello,");
   const int before = CallIndex("Text:[" + label + "]");
   const int text = CallIndex("Text:Signed below the greeting.");
   const int item = CallIndex("Clickable:" + label);
   const int bye = CallIndex("Text:Bye.");
   // The first index is checked against 0 and the rest must rise strictly from it, which also
   // rules out the -1 of a call that was not found.
   EXPECT_TRUE(greeting >= 0 && greeting < before && before < text && text < item &&
               item < bye) << Joined();
   // the greeting is not inside the bracket
   EXPECT_EQ(CallIndex("Text:Hello,\n\nread this:\n-----BEGIN"), -1) << Joined();

   const struct
   {
      const char *subject;
      const char *warning;      // null: none at all
   } cases[] =
   {
      { "line11", nullptr },
      { "keyblock", nullptr },
      { "mismatch", "Mismatch between BEGIN and END lines." },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.subject);
      zmtest::LogCapture logged;
      ASSERT_TRUE(h.Show(UidOf(h, c.subject), 15000));
      // The bare prefix matches an item with any label, so this says that no item was made at all.
      EXPECT_EQ(CallIndex("Clickable:"), -1) << Joined();
      // The block must come through with its BEGIN line still there, where a recognised block
      // would be replaced by its bracket and item. For "line11" the text starts with the lines
      // before the block, hence the other prefix.
      EXPECT_NE(CallIndex(c.subject == std::string("line11") ? "Text:line 1\n"
                                                             : "Text:-----BEGIN PGP "), -1)
         << Joined();
      if ( c.warning )
      {
         EXPECT_TRUE(logged.ContainsAt(wxLOG_Warning, c.warning)) << logged.All();
      }
      else
      {
         EXPECT_FALSE(logged.ContainsAt(wxLOG_Warning, "PGP")) << logged.All();
      }
   }
}

TEST_F(MessageViewPGPTest, ThePassphraseIsAskedWhileTheEncryptedMessageIsShown)
{
   // Without this gpg's agent could supply the passphrase from its own cache, and the questions
   // counted below would depend on what ran before.
   ASSERT_TRUE(GpgKeys::Shared().NoAgentCache());
   ViewHarness h(Session(), "Signed");
   ASSERT_TRUE(h.Ok());

   // The answers are queued before the message is shown, in the order of the dialogs: first the
   // passphrase itself, then Yes to remembering it.
   Session().UI().AnswerText("secret");
   Session().UI().AnswerYes();
   ASSERT_TRUE(h.Show(UidOf(h, "passphrase"), 15000)) << Session().AllLogged();
   EXPECT_NE(CallIndex("Text:For the passphrase key."), -1) << Joined();
   EXPECT_NE(CallIndex("Clickable:Decrypted PGP message"), -1) << Joined();
   const auto& calls = Session().UI().Calls();
   ASSERT_EQ(calls.size(), 2u);
   EXPECT_EQ(calls[0].title, "Zelmarin: Please enter the passphrase");
   EXPECT_EQ(calls[1].title, "Zelmarin: Remember the passphrase?");

   // kept: shown again without a question
   ASSERT_TRUE(h.Show(UidOf(h, "greeting"), 15000));
   // The two questions of the first showing are dropped here, so that an empty list afterwards
   // proves that none was asked the second time.
   Session().UI().ClearCalls();
   ASSERT_TRUE(h.Show(UidOf(h, "passphrase"), 15000));
   EXPECT_TRUE(Session().UI().Calls().empty());

   // cancelled: the encrypted item, and no error
   PGPEngine_ForgetPassphrases();
   // Moves the view to another message, so that the next Show really changes the message and has
   // to decrypt again, now with no passphrase kept.
   ASSERT_TRUE(h.Show(UidOf(h, "greeting"), 15000));
   zmtest::LogCapture logged;
   Session().UI().AnswerCancel();
   ASSERT_TRUE(h.Show(UidOf(h, "passphrase"), 15000));
   EXPECT_NE(CallIndex("Clickable:Encrypted PGP message"), -1) << Joined();
   EXPECT_FALSE(logged.ContainsAt(wxLOG_Error, "")) << logged.All();
}

TEST_F(MessageViewPGPTest, AClickOnAMissingKeyFetchesItAndTheMessageShowsAgain)
{
   // Starts before the view and has the stranger's key from the outset, so the empty request log
   // checked after the cancelled dialog shows that the program did not contact it.
   zmtest::HkpServer server;
   ASSERT_TRUE(server.Ok()) << server.Error();
   GpgKeys& keys = GpgKeys::Shared();
   const std::string id = keys.KeyId(GpgKeys::Stranger);
   ASSERT_TRUE(server.AddKey(id, keys.PublicKey(GpgKeys::Stranger)));
   Profile *global = zApp->GetProfile();

   ViewHarness h(Session(), "SignedText");
   ASSERT_TRUE(h.Ok());
   auto *window = dynamic_cast<TextViewerWindow *>(h.view->GetViewer()->GetWindow());
   ASSERT_TRUE(window);
   // Clicks the item whose bracket starts with the label and returns false when the window has no
   // such text. The position found is that of "[", so 3 further is inside the label; 2 pixels
   // right and half a line down then move the point from the character's corner into the
   // character.
   const auto clickOnItem = [&](const wxString& label)
   {
      const long at = window->GetValue().Find("[" + label);
      if ( at == wxNOT_FOUND )
         return false;
      h.frame->Raise();
      // not so soon after the last click that the toolkit makes them a double click
      Session().RunFor(700);
      Session().Settle();
      const wxPoint on = window->PositionToCoords(at + 3) +
                         wxPoint(2, window->GetCharHeight() / 2);
      wxUIActionSimulator sim;
      sim.MouseMove(window->ClientToScreen(on));
      // Lets the window handle the motion before the button goes down, so that the click meets an
      // item the pointer is already over.
      Session().RunFor(100);
      sim.MouseClick();
      return true;
   };

   // an empty key server is asked for, and Cancel ends it
   global->writeEntry("PGPKeyServer", wxString());
   ASSERT_TRUE(h.Show(UidOf(h, "mime-unknown"), 15000));
   Session().UI().AnswerCancel();
   ASSERT_TRUE(clickOnItem("PGP public key not found"));
   ASSERT_TRUE(Session().WaitUntil([&] { return !Session().UI().Calls().empty(); }, 5000))
      << Session().AllLogged() << "\n" << window->GetValue();
   EXPECT_EQ(Session().UI().Calls()[0].text, "Please enter GPG public ket server:");
   // Leaves time for a request sent in spite of the Cancel to reach the server, as checking at
   // once would pass too early.
   Session().RunFor(300);
   EXPECT_EQ(server.Requests(), "");

   // a key the server does not have
   {
      zmtest::LogCapture logged;
      // A second server that runs but has no keys, which makes the failure one of a missing key
      // and not of a missing connection.
      zmtest::HkpServer empty;
      ASSERT_TRUE(empty.Ok());
      global->writeEntry("PGPKeyServer", wxString::FromUTF8(empty.Url().c_str()));
      ASSERT_TRUE(clickOnItem("PGP public key not found"));
      ASSERT_TRUE(Session().WaitUntil([&] {
         return logged.Contains("Public key not found on the key server"); }, 30000))
         << logged.All();
      EXPECT_TRUE(logged.ContainsAt(wxLOG_Warning, "Public key not found on the key server \"" +
                                    wxString::FromUTF8(empty.Url().c_str()) + "\"."))
         << logged.All();
   }

   // the key comes, and the message shows again checked with it
   zmtest::LogCapture logged;
   global->writeEntry("PGPKeyServer", wxString::FromUTF8(server.Url().c_str()));
   // Taken before the click, so that a higher count later means the message was displayed anew.
   const unsigned long shown = h.view->GetShowCount();
   ASSERT_TRUE(clickOnItem("PGP public key not found"));
   // Both are needed: the count tells that the view showed the message again, the label that the
   // new check used the fetched key. That key is known now but nobody vouches for it, so the
   // verdict is an untrusted key and not a good signature.
   ASSERT_TRUE(Session().WaitUntil([&] { return h.view->GetShowCount() > shown + 0 &&
      window->GetValue().Contains("[PGP Signature from untrusted key"); }, 30000))
      << logged.All() << "\n" << window->GetValue();
   EXPECT_TRUE(logged.Contains("Successfully imported public key \"" +
                               wxString::FromUTF8(id.c_str()) + "\".")) << logged.All();
   EXPECT_NE(server.Requests().find("search=0x" + id), std::string::npos) << server.Requests();
   Session().Screenshot("pgp-key-fetched", h.frame);

   // the ring is as it was for the other tests
   zmtest::Run({ "gpg", "--batch", "--homedir", keys.Home(), "--yes", "--delete-keys",
                 keys.KeyId(GpgKeys::Stranger) });
}

namespace
{

// Skips windows already being deleted: Destroy() on a top level window is carried out later, and
// until then the window is still in the list with its title.
wxTopLevelWindow *TopLevelTitled(const wxString& title)
{
   for ( wxWindow *w : wxTopLevelWindows )
      if ( auto *t = dynamic_cast<wxTopLevelWindow *>(w) )
         if ( !t->IsBeingDeleted() && t->GetTitle() == title )
            return t;
   return nullptr;
}

// Searches depth first, beginning with the window itself, and returns the first text control or
// null.
wxTextCtrl *TextIn(wxWindow *window)
{
   if ( auto *text = dynamic_cast<wxTextCtrl *>(window) )
      return text;
   for ( wxWindow *child : window->GetChildren() )
      if ( wxTextCtrl *text = TextIn(child) )
         return text;
   return nullptr;
}

} // anonymous namespace

TEST_F(MessageViewPGPTest, ARightClickOnTheItemOffersItsMenuAndDetailsShowTheLog)
{
   ViewHarness h(Session(), "SignedText");
   ASSERT_TRUE(h.Ok());
   auto *window = dynamic_cast<TextViewerWindow *>(h.view->GetViewer()->GetWindow());
   ASSERT_TRUE(window);
   ASSERT_TRUE(h.Show(UidOf(h, "mime-good"), 15000));
   const wxString label = "Good PGP signature from \"Test <t@example.org>\"";
   const long at = window->GetValue().Find("[" + label + "]");
   ASSERT_NE(at, wxNOT_FOUND) << window->GetValue();
   h.frame->Raise();
   Session().Settle();
   Session().Screenshot("pgp-good-item", h.frame);

   // the details come in the program's own text window
   struct RealDialogs
   {
      // The order of the members matters: real is constructed before old, whose initialiser
      // already hands it over. The destructor puts the former services back while real still
      // exists, also when a failed assertion leaves the test early.
      RealDialogs() : old(ZUI_SetServices(&real)) { }
      ~RealDialogs() { ZUI_SetServices(old); }
      wxZUIServices real;
      ZUIServices *old;
   } dialogs;
   const wxString details = "Zelmarin: PGP Information";
   // Has to exist before the right click, since a popup menu keeps control until it is closed. The
   // 1 is the number of "&Details..." in the list expected below, and the condition tells the
   // watcher that the details window has come.
   zmtest::MenuWatcher watcher(window, 1, [&] { return TopLevelTitled(details) != nullptr; });
   const wxPoint on = window->PositionToCoords(at + 3) + wxPoint(2, window->GetCharHeight() / 2);
   wxUIActionSimulator sim;
   sim.MouseMove(window->ClientToScreen(on));
   Session().RunFor(100);
   sim.MouseClick(wxMOUSE_BTN_RIGHT);
   ASSERT_TRUE(Session().WaitUntil([&] { return TopLevelTitled(details) != nullptr; }, 8000))
      << Session().AllLogged();

   EXPECT_EQ(watcher.title, "PGP: " + label);
   const std::vector<std::pair<int, wxString>> expected =
      { { 0, "Show ra&w text..." }, { wxID_SEPARATOR, "-" }, { 1, "&Details..." } };
   // after the title and its separator, which GTK's menu gets as items
   ASSERT_EQ(watcher.items.size(), expected.size() + 2);
   // The first two items are the title and its separator, so entry n is item n + 2 and
   // "&Details..." is the fifth of five. The number of a separator is not compared, only its
   // label.
   for ( size_t n = 0; n < expected.size(); n++ )
   {
      if ( expected[n].second != "-" )
      {
         EXPECT_EQ(watcher.items[n + 2].first, expected[n].first) << n;
      }
      EXPECT_EQ(watcher.items[n + 2].second, expected[n].second) << n;
   }

   // the log: the command run and what gpg said
   wxTopLevelWindow *dlg = TopLevelTitled(details);
   Session().WaitUntil([dlg] { return dlg->IsShownOnScreen(); });
   wxTextCtrl *text = TextIn(dlg);
   ASSERT_TRUE(text);
   EXPECT_TRUE(text->GetValue().StartsWith("Executing \"gpg --homedir ")) << text->GetValue();
   EXPECT_TRUE(text->GetValue().Contains("Good signature from \"Test <t@example.org>\""))
      << text->GetValue();
   Session().Screenshot("pgp-details", dlg);
   // The window goes away only once events are handled, so Settle() follows while the real dialog
   // services are still in place.
   dlg->Destroy();
   Session().Settle();
}

TEST_F(MessageViewPGPTest, AMessageAskedForWhileGpgRunsIsShownAfterwards)
{
   // a gpg that takes its time
   const std::string slow = Session().Dir().Path() + "/slowgpg";
   // The stream is a temporary and is closed at the end of this statement; a script still open for
   // writing could not be executed. It sleeps for 2 seconds and then becomes the real gpg, with
   // the arguments passed on unchanged.
   std::ofstream(slow) << "#!/bin/sh\nsleep 2\nexec gpg --homedir '" << GpgKeys::Shared().Home()
                       << "' \"$@\"\n";
   chmod(slow.c_str(), 0700);
   Profile *global = zApp->GetProfile();
   global->writeEntry("PGPCommand", wxString::FromUTF8(slow.c_str()));

   ViewHarness h(Session(), "Signed");
   ASSERT_TRUE(h.Ok());
   // The second message is one that gets no item, so whatever remained of the first one's
   // signature would be seen in the last checks.
   const UIdType first = UidOf(h, "mime-good"), second = UidOf(h, "line11");
   bool asked = false, displaying = false;
   wxTimer timer;
   // Runs from the event loop, so it is called only if the program handles events while it waits
   // for gpg. Asking for the second message from here is what a user's click in the list would do.
   timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&)
   {
      // the window is served while gpg runs: the user picks another message
      displaying = h.view->IsDisplaying();
      asked = true;
      h.view->ShowMessage(second);
   });
   const unsigned long before = h.view->GetShowCount();
   h.view->ShowMessage(first);
   // One second falls in the middle of the script's two second sleep. Started after ShowMessage(),
   // the timer can find the view still displaying only because that call returns before gpg is
   // done.
   timer.StartOnce(1000);
   // Two more showings are awaited, one for each message: the second request waits for the first
   // display to end and does not replace it.
   ASSERT_TRUE(Session().WaitUntil([&] { return h.view->GetShowCount() >= before + 2; }, 20000))
      << Session().AllLogged();
   // The configuration is shared, so later tests would otherwise run the slow script too.
   global->writeEntry("PGPCommand", wxString::FromUTF8(GpgKeys::Shared().Command().c_str()));

   EXPECT_TRUE(asked && displaying);
   EXPECT_EQ(h.view->GetUId(), second);
   EXPECT_NE(CallIndex("Text:line 1\n"), -1) << Joined();
   EXPECT_EQ(CallIndex("Clickable:"), -1) << Joined();
}

TEST_F(MessageViewPGPTest, TheBadSignatureBoxGoesWithItsMessage)
{
   ViewHarness h(Session(), "SignedText");
   ASSERT_TRUE(h.Ok());
   const wxString warning = "This message is cryptographically signed but its signature "
                            "is invalid!";
   // the box of the view, over its frame
   auto boxes = [] {
      std::vector<wxWindow *> found;
      for ( wxWindow *w : wxTopLevelWindows )
         if ( w->GetName() == "logBox" && w->IsShown() && !wxPendingDelete.Member(w) )
            found.push_back(w);
      return found;
   };

   // Forgets the log boxes of earlier tests, as the loop below goes through all that were
   // recorded.
   Session().Dialogs().ClearLogBoxes();
   ASSERT_TRUE(h.Show(UidOf(h, "mime-tampered"), 15000));
   ASSERT_TRUE(Session().WaitUntil([&] { return boxes().size() == 1; }, 5000));
   wxWindow *box = boxes()[0];
   EXPECT_EQ(box->GetParent(), h.frame);
   EXPECT_EQ(h.view->GetWarningBoxCount(), 1u);
   EXPECT_TRUE(box->GetScreenRect().Intersects(h.frame->GetScreenRect()));
   Session().Settle();
   Session().Screenshot("pgp-bad-signature-box");
   // told in its own box only, not again in the box of what went wrong
   for ( const zmtest::SystemBoxCall& b : Session().Dialogs().LogBoxes() )
      EXPECT_FALSE(b.text.Contains(warning)) << b.text;

   // shown again, the same box stays alone
   h.view->Update();
   // Waits for events to be handled and not for a count of 1, which is already true before the
   // update and would hide a second box that comes a moment later.
   Session().Settle();
   EXPECT_EQ(boxes().size(), 1u);

   // the next, validly signed message takes it away
   ASSERT_TRUE(h.Show(UidOf(h, "mime-good"), 15000));
   // Waited for, because the box is removed through the event loop and may outlast Show() for a
   // moment.
   EXPECT_TRUE(Session().WaitUntil([&] { return boxes().empty(); }, 3000));
   EXPECT_EQ(h.view->GetWarningBoxCount(), 0u);
   Session().Screenshot("pgp-good-signature-after-bad");

   // and so does a view that shows nothing any more
   ASSERT_TRUE(h.Show(UidOf(h, "inline-tampered"), 15000));
   // The box must be up before the view is cleared, or the check that it goes away would pass
   // without proving anything.
   ASSERT_TRUE(Session().WaitUntil([&] { return boxes().size() == 1; }, 5000));
   h.view->Clear();
   EXPECT_TRUE(Session().WaitUntil([&] { return boxes().empty(); }, 3000));
}
