// Outgoing messages made from messages of a local mailbox: copies, resent
// messages and bounces, and a bounce that waits in the outbox.
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Message.h"
#include "Profile.h"
#include "ZFolder.h"

#include <wx/utils.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SendTestUtil.h"

using sendtest::Bytes;
using sendtest::HeaderNames;
using sendtest::HeaderOf;

namespace
{

typedef ZObjectRC_obj<ZFolder> ZFolder_obj;

// three parts, the second an attachment; Reply-To but no From; a folded subject;
// the MIME lines, Message-ID and Date that a copy must not repeat
const char MULTIPART[] =
   "Reply-To: Answer Here <answer@example.invalid>\n"
   "To: Orig To <orig@example.invalid>\n"
   "Cc: copy@example.invalid\n"
   "Subject: a folded\n"
   " subject line\n"
   "Date: Mon, 1 Jan 2024 10:00:00 +0000\n"
   "Message-ID: <orig.1@example.invalid>\n"
   "MIME-Version: 1.0\n"
   "Content-Type: multipart/mixed; boundary=\"XYZ\"\n"
   "X-Tag: one\n"
   "X-Tag: two\n"
   "X-Encoded: =?UTF-8?Q?caf=C3=A9?=\n"
   "\n"
   "--XYZ\n"
   "Content-Type: text/plain; charset=us-ascii\n"
   "\n"
   "first part\n"
   "--XYZ\n"
   "Content-Type: application/octet-stream; name=\"second.bin\"\n"
   "Content-Transfer-Encoding: base64\n"
   "Content-Disposition: attachment; filename=\"second.bin\"\n"
   "\n"
   "c2Vjb25kIHBhcnQ=\n"
   "--XYZ\n"
   "Content-Type: text/plain; charset=us-ascii\n"
   "\n"
   "third part\n"
   "--XYZ--\n";

// delivery lines to hide, one of them folded and one in lower case, and 8-bit
// bytes in the header and body that must go out again as they are
const char RECEIVED[] =
   "Received: from a.example.invalid by b.example.invalid;\n"
   "\tMon, 1 Jan 2024 10:00:00 +0000\n"
   "Delivered-To: me@example.invalid\n"
   "resent-from: someone@example.invalid\n"
   "X-Received: already hidden\n"
   "From: Sender <sender@example.invalid>\n"
   "To: orig@example.invalid\n"
   "Subject: caf\xe9 8-bit\n"
   "Content-Type: text/plain; charset=iso-8859-1\n"
   "Content-Transfer-Encoding: 8bit\n"
   "\n"
   "body caf\xe9 line\n"
   ".leading dot\n";

// The body of RECEIVED with CRLF line ends. The byte E9 stays as it is and the leading dot is not
// doubled.
const char RESENT_BODY[] = "body caf\xe9 line\r\n.leading dot\r\n";

// Compares whole names without case: "Date" does not count "ReSent-Date", and a line would be
// counted whichever way it is capitalised.
size_t CountOf(const std::vector<std::string>& names, const std::string& name)
{
   return std::count_if(names.begin(), names.end(), [&](const std::string& n)
                        { return strcasecmp(n.c_str(), name.c_str()) == 0; });
}

// the value of the first header line of that name (without unfolding)
std::string LineOf(const std::string& text, const std::string& name)
{
   // The CRLF put in front lets the first header line match like the others, while the one in the
   // search keeps "To" from matching inside "Reply-To".
   const std::string header = "\r\n" + HeaderOf(text);
   const size_t at = header.find("\r\n" + name + ": ");
   // A missing line gives an empty string, so tests can expect "" for a header that must not be
   // there. Unlike CountOf this search minds case, hence "cc" in the tests.
   if ( at == std::string::npos )
      return std::string();
   // Skips the CRLF, the name, the colon and the space: for "To" the value starts 6 characters
   // after the match. A folded value ends at its first CRLF.
   const size_t start = at + 4 + name.size();
   return header.substr(start, header.find("\r\n", start) - start);
}

// Gives each test a fresh configuration and application, and local mailboxes to read from. Open
// and Get hand out borrowed pointers: the references are kept in m_folders and m_messages and
// released by TearDown, so a test must not release them itself.
class CopyTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      zmtest::ClearAsserts();
      m_root = CreateGlobalConfig(m_dir.File("Z.conf"));
      ASSERT_NE(m_root, nullptr);
      m_app.reset(new zmtest::TestApp);
      m_app->SetProfile(m_root);

      m_root->writeEntry("HostName", "example.invalid");
      m_root->writeEntry("ReturnAddress", "me@example.invalid");
      m_root->writeEntry("PersonalName", "Me Myself");
      m_root->writeEntry("KeepCopies", 0L);
      m_root->writeEntry("UseXFaces", 0L);
      m_root->writeEntry("GuessSender", 0L);

      m_home = std::string(wxGetHomeDir().fn_str());
      // The result is not checked because the directory is there already when an earlier test has
      // made it.
      mkdir((m_home + "/mail").c_str(), 0700);
   }

   // The order matters: messages go before the folders they came from, and both before
   // MailFolder::CleanUp. The application lets go of the profile before the test's reference to it
   // is dropped, and the configuration goes last.
   void TearDown() override
   {
      for ( Message *m : m_messages )
         m->DecRef();
      for ( MailFolder *mf : m_folders )
         SafeDecRef(mf);
      MailFolder::CleanUp();
      m_app->SetProfile(nullptr);
      m_app.reset();
      SafeDecRef(m_root);
      DestroyGlobalConfig();
   }

   // a configured local mailbox holding these messages (LF line ends)
   void MakeBox(const wxString& name, const std::vector<std::string>& messages)
   {
      // The file name is the folder name in lower case: "ToBounce" is stored in mail/tobounce
      // under the home directory.
      const std::string file = m_home + "/mail/" + std::string(name.Lower().utf8_str());
      std::string mbox;
      // In the mbox format a "From " line starts a message, and an empty line separates it from
      // the next one.
      for ( const std::string& m : messages )
         mbox += "From someone@example.invalid Mon Jan  1 10:00:00 2024\n" + m + "\n";
      // An empty list configures the folder but writes no file, which is how the Outbox of
      // QueuedBounceComesBackAsResent starts.
      if ( !messages.empty() )
      {
         // A failing ASSERT leaves just this function, and the calling test goes on; its check of
         // the result of Get is what stops it then.
         ASSERT_TRUE(zmtest::WriteFile(file, mbox));
      }
      ZFolder_obj folder(ZFolder::Create(name, ZF_FILE));
      ASSERT_TRUE(folder);
      Profile *p = folder->GetProfile();
      p->writeEntry("Path", wxString(file));
      // GetProfile hands over a reference, which is given back as soon as the path is written.
      p->DecRef();
   }

   MailFolder *Open(const wxString& name)
   {
      ZFolder_obj folder(ZFolder::Get(name));
      // EXPECT with a return of null is used here and in Get, as ASSERT works only in functions
      // returning void. Callers have to check for null.
      EXPECT_TRUE(folder) << name;
      if ( !folder )
         return nullptr;
      MailFolder *mf = MailFolder::OpenFolder(folder.Get());
      EXPECT_TRUE(mf) << name;
      m_folders.push_back(mf);
      return mf;
   }

   // message n of the folder, alive until the test ends
   const Message *Get(const wxString& folder, size_t n = 0)
   {
      MailFolder *mf = Open(folder);
      if ( !mf )
         return nullptr;
      HeaderInfoList *headers = mf->GetHeaders();
      EXPECT_TRUE(headers && n < headers->Count()) << folder;
      if ( !headers || n >= headers->Count() )
      {
         SafeDecRef(headers);
         return nullptr;
      }
      // The header entry belongs to the list, so the UID must be read before the list is released.
      // The message is then fetched by UID, not by its index.
      const UIdType uid = headers->GetItemByIndex(n)->GetUId();
      headers->DecRef();
      Message *msg = mf->GetMessage(uid);
      EXPECT_TRUE(msg) << folder;
      if ( msg )
         m_messages.push_back(msg);
      return msg;
   }

   // Takes over ownership of the new message. The cast is unchecked, so the argument must really
   // be a SendMessageCC; null gives an empty pointer, which the tests can assert on.
   static std::unique_ptr<SendMessageCC> CC(SendMessage *msg)
   {
      return std::unique_ptr<SendMessageCC>(static_cast<SendMessageCC *>(msg));
   }

   static std::string Text(SendMessageCC *msg)
   {
      wxString text;
      // A failure is recorded without stopping the test, so the checks that follow still run on
      // whatever text there is.
      EXPECT_TRUE(msg->WriteToString(text));
      return Bytes(text);
   }

   // Declared first and therefore destroyed last: the configuration file is in this directory and
   // everything using it is gone by then.
   zmtest::ScratchDir m_dir{"copies"};
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
   std::string m_home;
   // released at the end, the messages first
   std::vector<MailFolder *> m_folders;
   std::vector<Message *> m_messages;
};

} // anonymous namespace

TEST_F(CopyTest, CopyTakesOverHeadersOnceAndChosenParts)
{
   MakeBox("Box", { MULTIPART });
   const Message *orig = Get("Box");
   ASSERT_TRUE(orig);

   // Parts are numbered from 0, so 1 omits the attachment second.bin.
   wxArrayInt omit;
   omit.push_back(1);
   auto copy = CC(SendMessage::CreateFromMsg(m_root, orig, Prot_Default, nullptr, &omit));
   ASSERT_TRUE(copy);
   // Prot_Default does not remain in the message: it is resolved to SMTP when the copy is made.
   EXPECT_EQ(copy->GetProtocol(), Prot_SMTP);
   const std::string text = Text(copy.get());
   const std::vector<std::string> names = HeaderNames(text);

   // the Reply-To address stands in for the missing From
   EXPECT_EQ(LineOf(text, "From"), "Answer Here <answer@example.invalid>") << text;
   EXPECT_EQ(LineOf(text, "To"), "Orig To <orig@example.invalid>");
   EXPECT_EQ(LineOf(text, "cc"), "copy@example.invalid");
   // The line break of the folded subject is removed and a single space remains.
   EXPECT_EQ(LineOf(text, "Subject"), "a folded subject line");

   // one of each: what c-client writes for the new body, a Message-ID of our
   // own, and the date of the message copied
   for ( const char *name : { "MIME-Version", "Content-Type", "Message-ID", "Date",
                              "Reply-To", "Subject" } )
      EXPECT_EQ(CountOf(names, name), 1u) << name << "\n" << text;
   // Date and Message-ID are treated differently: the copy keeps the original date but gets a new
   // id, which must start with our own prefix.
   EXPECT_EQ(LineOf(text, "Date"), "Mon, 1 Jan 2024 10:00:00 +0000");
   EXPECT_EQ(LineOf(text, "Message-ID").find("<Zelmarin-"), 0u);
   // The original has no X-Mailer, and a copy does not get ours.
   EXPECT_EQ(CountOf(names, "X-Mailer"), 0u);

   // repeated lines stay in order, and encoded words are not encoded again
   EXPECT_NE(text.find("\r\nX-Tag: one\r\nX-Tag: two\r\n"), std::string::npos) << text;
   EXPECT_EQ(LineOf(text, "X-Encoded"), "=?UTF-8?Q?caf=C3=A9?=");

   const std::string body = text.substr(text.find("\r\n\r\n"));
   EXPECT_NE(body.find("first part"), std::string::npos);
   EXPECT_NE(body.find("third part"), std::string::npos);
   // This word also occurs in the file name of the attachment, so its absence shows that the
   // headers of the omitted part are gone too, not just its content.
   EXPECT_EQ(body.find("second"), std::string::npos) << body;
   EXPECT_EQ(body.find("c2Vjb25k"), std::string::npos);

   // nothing omitted: the attachment with its name, content and disposition
   auto whole = CC(SendMessage::CreateFromMsg(m_root, orig));
   const std::string all = Text(whole.get());
   // The attachment was stored as base64 but is found here in readable form: the content was
   // decoded and then encoded anew.
   EXPECT_NE(all.find("second part"), std::string::npos) << all;
   // The search ignores case by lowering the whole text, since the spelling of the header and
   // parameter names is not what is tested.
   std::string lower = all;
   std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
   EXPECT_NE(lower.find("\r\ncontent-disposition: attachment; filename=second.bin\r\n"),
             std::string::npos) << all;
}

TEST_F(CopyTest, OriginatorOfTheCopy)
{
   struct Case
   {
      const char *header, *from, *replyTo, *sender, *returnPath;
   };
   // From is taken from the message's From, then its Reply-To, then the user's own address. The
   // return path follows Sender if there is one: in the last row it is "s" although From is "a".
   const Case cases[] = {
      { "From: A <a@example.invalid>\nReply-To: b@example.invalid\n",
        "A <a@example.invalid>", "b@example.invalid", "", "a" },
      { "Reply-To: b@example.invalid\n", "b@example.invalid", "b@example.invalid", "", "b" },
      // neither: the user's own address
      { "", "Me Myself <me@example.invalid>", "", "", "me" },
      // the sender stays the envelope's sender, written once
      { "From: A <a@example.invalid>\nSender: S <s@example.invalid>\n",
        "A <a@example.invalid>", "", "S <s@example.invalid>", "s" },
   };
   std::vector<std::string> messages;
   // Message n of the mailbox is made from row n, which the loop below relies on when it compares
   // with cases[n].
   for ( const Case& c : cases )
      messages.push_back(std::string(c.header) + "To: t@example.invalid\nSubject: s\n\nx\n");
   MakeBox("Origin", messages);

   for ( size_t n = 0; n < messages.size(); n++ )
   {
      const Message *orig = Get("Origin", n);
      ASSERT_TRUE(orig);
      auto copy = CC(SendMessage::CreateFromMsg(m_root, orig));
      const std::string text = Text(copy.get());
      EXPECT_EQ(LineOf(text, "From"), cases[n].from) << text;
      EXPECT_EQ(LineOf(text, "Reply-To"), cases[n].replyTo) << text;
      EXPECT_EQ(LineOf(text, "Sender"), cases[n].sender) << text;
      // Sender is known to the envelope and is also a line of the original, so it could be written
      // from both.
      EXPECT_LE(CountOf(HeaderNames(text), "Sender"), 1u);
      ASSERT_TRUE(copy->GetEnvelope()->return_path);
      EXPECT_STREQ(copy->GetEnvelope()->return_path->mailbox, cases[n].returnPath);
   }
}

TEST_F(CopyTest, ResentMessageHidesDeliveryLinesAndKeepsTheBytes)
{
   MakeBox("Resend", { RECEIVED });
   const Message *orig = Get("Resend");
   ASSERT_TRUE(orig);

   auto resent = CC(SendMessage::CreateResent(m_root, orig));
   ASSERT_TRUE(resent);
   resent->SetAddresses("Bounce Here <bounce@example.invalid>");
   const std::string text = Text(resent.get());

   // The position must be 0: the original header comes first, in its own order. Delivery lines get
   // "X-" in front and keep their case, the folded line goes along unprefixed, X-Received is not
   // prefixed again and E9 is not encoded.
   EXPECT_EQ(text.find("X-Received: from a.example.invalid by b.example.invalid;\r\n"
                       "\tMon, 1 Jan 2024 10:00:00 +0000\r\n"
                       "X-Delivered-To: me@example.invalid\r\n"
                       "X-resent-from: someone@example.invalid\r\n"
                       "X-Received: already hidden\r\n"
                       "From: Sender <sender@example.invalid>\r\n"
                       "To: orig@example.invalid\r\n"
                       "Subject: caf\xe9 8-bit\r\n"), 0u) << text;

   const std::vector<std::string> names = HeaderNames(text);
   for ( const char *name : { "ReSent-Date", "ReSent-From", "ReSent-To",
                              "ReSent-Message-ID", "Content-Type" } )
      EXPECT_EQ(CountOf(names, name), 1u) << name << "\n" << text;
   EXPECT_EQ(LineOf(text, "ReSent-To"), "Bounce Here <bounce@example.invalid>");
   EXPECT_EQ(LineOf(text, "ReSent-From"), "Me Myself <me@example.invalid>");
   // RECEIVED has none of these lines, and resending must not add them: the new date and id belong
   // in the ReSent- lines.
   for ( const char *name : { "MIME-Version", "X-Mailer", "Date", "Message-ID" } )
      EXPECT_EQ(CountOf(names, name), 0u) << name;

   // the body as stored
   const std::string body = text.substr(text.find("\r\n\r\n") + 4);
   EXPECT_EQ(body.find(RESENT_BODY), 0u) << body;
   EXPECT_EQ(body, Bytes(orig->FetchText()));

   // the bounce address is the only recipient
   ASSERT_NE(resent->GetEnvelope()->to, nullptr);
   // The envelope and the written header differ on purpose: the text still says "To: orig", while
   // the envelope decides who gets the message, and the original recipient must not get it again.
   EXPECT_STREQ(resent->GetEnvelope()->to->mailbox, "bounce");
   EXPECT_EQ(resent->GetEnvelope()->to->next, nullptr);
}

// a message made from text holds its header in its text: resent, the header
// goes out once and the body is what follows it
TEST_F(CopyTest, AResentMessageMadeFromTextSendsItsHeaderOnce)
{
   MakeBox("FromText", { RECEIVED });
   const Message *stored = Get("FromText");
   ASSERT_TRUE(stored);
   wxString whole;
   // Goes through text to get a message with the same content that belongs to no folder; the check
   // of GetFolder below makes sure that this is the case being tested.
   ASSERT_TRUE(stored->WriteToString(whole));
   ZObjectRC_obj<Message> made(Message::Create(whole));
   ASSERT_TRUE(made);
   ASSERT_FALSE(made->GetFolder());

   auto resent = CC(SendMessage::CreateResent(m_root, made.Get()));
   ASSERT_TRUE(resent);
   resent->SetAddresses("bounce@example.invalid");
   const std::string text = Text(resent.get());
   const std::vector<std::string> names = HeaderNames(text);
   EXPECT_EQ(CountOf(names, "From"), 1u) << text;
   EXPECT_EQ(CountOf(names, "ReSent-To"), 1u) << text;
   // A header repeated at the start of the body would make this comparison fail even if the lines
   // counted above were right.
   EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4), Bytes(stored->FetchText())) << text;
}

// the stored body goes out byte for byte, also when it ends with empty lines;
// dot lines in it are no different
TEST_F(CopyTest, ResentBodyEndsAsStored)
{
   // A line with a single dot ends the data in SMTP, so it is the line most likely to be changed
   // on the way; the two newlines after it make the empty lines at the end.
   MakeBox("Trailing", { "From: Sender <sender@example.invalid>\n"
                         "Subject: trailing\n"
                         "\n"
                         "text\n"
                         ".\n"
                         "\n"
                         "\n" });
   const Message *orig = Get("Trailing");
   ASSERT_TRUE(orig);
   const std::string stored = Bytes(orig->FetchText());
   // Has to come before the substr: with fewer than 4 bytes the subtraction would wrap around. The
   // next check confirms that the stored text really ends with an empty line, without which the
   // test would show nothing.
   ASSERT_GE(stored.size(), 4u);
   ASSERT_EQ(stored.substr(stored.size() - 4), "\r\n\r\n") << stored;

   auto resent = CC(SendMessage::CreateResent(m_root, orig));
   ASSERT_TRUE(resent);
   resent->SetAddresses("bounce@example.invalid");
   const std::string text = Text(resent.get());
   // The first empty line ends the header, so the later ones remain part of the body compared.
   EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4), stored);
}

// With an outbox the bounce waits there; what the outbox later makes of it is
// again a resent message to the bounce address, not a copy to the recipients
// of the message bounced.
TEST_F(CopyTest, QueuedBounceComesBackAsResent)
{
   MakeBox("ToBounce", { RECEIVED });
   // The outbox starts without messages, so the bounce will be message 0, the one Get returns by
   // default.
   MakeBox("Outbox", {});
   m_root->writeEntry("UseOutBox", 1L);
   m_root->writeEntry("OutBoxName", "Outbox");

   const Message *orig = Get("ToBounce");
   ASSERT_TRUE(orig);
   zmtest::LogCapture log;
   ASSERT_TRUE(SendMessage::Bounce("bounce@example.invalid", m_root, orig)) << log.All();

   const Message *queued = Get("Outbox");
   ASSERT_TRUE(queued);
   const std::string stored = Bytes(queued->GetHeader());
   // The queued message holds both addresses: To still names the original recipient and ReSent-To
   // the one to deliver to. Mixing them up would send the message to the wrong person.
   EXPECT_NE(stored.find("\r\nTo: orig@example.invalid\r\n"), std::string::npos) << stored;
   EXPECT_NE(stored.find("\r\nReSent-To: bounce@example.invalid\r\n"), std::string::npos);

   // CreateFromMsg is called, not CreateResent, so it has to recognise the queued bounce itself. A
   // set remail field shows that it did.
   auto again = CC(SendMessage::CreateFromMsg(m_root, queued));
   ASSERT_TRUE(again);
   ASSERT_NE(again->GetEnvelope()->remail, nullptr);
   ASSERT_NE(again->GetEnvelope()->to, nullptr);
   EXPECT_STREQ(again->GetEnvelope()->to->mailbox, "bounce");
   EXPECT_EQ(again->GetEnvelope()->to->next, nullptr);
   EXPECT_EQ(again->GetEnvelope()->cc, nullptr);

   const std::string text = Text(again.get());
   const std::vector<std::string> names = HeaderNames(text);
   // The ReSent- lines are already in the stored header, so each could be written twice: once as
   // stored and once anew.
   for ( const char *name : { "ReSent-To", "ReSent-Date", "ReSent-From", "ReSent-Message-ID",
                              "To", "Subject" } )
      EXPECT_EQ(CountOf(names, name), 1u) << name << "\n" << text;
   // When resending, foreign ReSent- lines are hidden behind "X-". This must not happen to the
   // bounce's own lines, nor may lines hidden in the first pass get a second "X-".
   EXPECT_EQ(text.find("X-ReSent-"), std::string::npos) << text;
   EXPECT_EQ(text.find("X-X-"), std::string::npos);
   EXPECT_EQ(text.find("Zelmarin-Resent"), std::string::npos);
   EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4), Bytes(orig->FetchText()));
}

TEST_F(CopyTest, WithoutAMessage)
{
   EXPECT_EQ(SendMessage::CreateFromMsg(m_root, nullptr), nullptr);
   EXPECT_EQ(SendMessage::CreateResent(m_root, nullptr), nullptr);
   auto asserts = zmtest::TakeAsserts();
   // SetUp cleared the asserts, so the two found are one for each call above, in the order of the
   // calls.
   ASSERT_EQ(asserts.size(), 2u);
   EXPECT_EQ(asserts[0].msg, "no Message in SendMessage::CreateFromMsg()");
   EXPECT_EQ(asserts[1].msg, "no Message in SendMessage::CreateResent()");

   zmtest::LogCapture log;
   // Bounce reports the failure to the user through the log as well as by its result.
   EXPECT_FALSE(SendMessage::Bounce("b@example.invalid", m_root, nullptr));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to create the message to bounce."));
   // Asserts raised during Bounce are not checked here; they are dropped.
   zmtest::ClearAsserts();
}
