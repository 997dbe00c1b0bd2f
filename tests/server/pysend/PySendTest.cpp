// Scripts composing and sending mail through "_SendMessage" against the SMTP
// fixture, with an outbox configured.
#include "../folders/FolderServerTest.cpp"
#include "../pylisting/PyScriptTest.h"

#include <wx/utils.h>

namespace
{

// a body whose bytes must reach the server as they are: 8-bit, a dot line
const char BODY[] = "b'Gr\\xc3\\xbc\\xc3\\x9fe, line one\\r\\n.dot line\\r\\nend\\r\\n'";
// BODY is Python source for these same bytes. The literal is split before the "e" because a hex
// escape takes all the hex digits that follow it: unsplit, the compiler would read \x9fe as one
// escape too large for a char.
const std::string BODY_BYTES = "Gr\xc3\xbc\xc3\x9f" "e, line one\r\n.dot line\r\nend\r\n";

// SetUp points the root profile at a local SMTP server and an outbox file, then lends that profile
// to Python. The scripts compose with it as fixture.profile, and the tests look in two places for
// the result: what the server received and what the outbox file holds. A message should turn up in
// just one of them.
class PySend : public PyScriptTest
{
protected:
   void SetUp() override
   {
      PyScriptTest::SetUp();
      ASSERT_TRUE(m_smtp.Ok()) << m_smtp.Error();
      // These settings fix what the tests compare: ReturnAddress with an empty PersonalName gives
      // a bare address in From, and KeepCopies at 0 asks for no further copy of a sent message.
      m_root->writeEntry("HostName", "example.invalid");
      m_root->writeEntry("ReturnAddress", "me@example.invalid");
      m_root->writeEntry("PersonalName", "");
      m_root->writeEntry("KeepCopies", 0L);
      m_root->writeEntry("UseXFaces", 0L);
      m_root->writeEntry("GuessSender", 0L);
      m_root->writeEntry("MailHostSSL", 0L);
      m_root->writeEntry("ShowNewMail", 0L);
      m_root->writeEntry("NewMailPlaySound", 0L);
      m_root->writeEntry("MailHost", wxString::Format("localhost:%d", m_smtp.Port()));
      // The outbox is on for all tests, so sending at once happens only where a script passes
      // NeverQueue.
      m_root->writeEntry("UseOutBox", 1L);
      m_root->writeEntry("OutBoxName", "Outbox");
      // The test's name is part of the file name, which keeps tests that share a home directory
      // out of each other's outbox.
      m_outbox = std::string(wxGetHomeDir().fn_str()) + "/outbox-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
      // Starts as an empty file, so "nothing was queued" can be checked as equal to the empty
      // string.
      ASSERT_TRUE(zmtest::WriteFile(m_outbox, ""));
      fstest::ZFolder_obj outbox(ZFolder::Create("Outbox", ZF_FILE));
      ASSERT_TRUE(outbox);
      Set(outbox.Get(), "Path", wxString(m_outbox));
      ASSERT_TRUE(InitPython());
      // Needs the running interpreter, so it follows InitPython. The type name is the one the
      // binding expects for the first argument of SendMessage_Create.
      Lend("profile", m_root, "Profile *");
   }

   void TearDown() override
   {
      PyScriptTest::TearDown();
      // Last, once the base class has shut down what might still use the file.
      unlink(m_outbox.c_str());
   }

   // Hides the two-argument version of the base class, which therefore has to be called by its
   // qualified name. The first argument there is the common opening of the script.
   std::string Script(const std::string& body)
   {
      return PyScriptTest::Script("import _SendMessage as S, fixture\n", body);
   }

   // a message to two recipients with the fixture body, left in m
   static std::string Compose()
   {
      // The script text also leaves body defined, and later lines of a test may use it. Its length
      // is counted on a bytes object, so it is the byte count that AddPart wants.
      return std::string(
         "m = S.SendMessage_Create(fixture.profile)\n"
         "S.SendMessage_SetAddresses(m, 'to@example.invalid', 'cc@example.invalid')\n"
         "S.SendMessage_SetSubject(m, 'From a script')\n"
         "S.SendMessage_SetFrom(m, '', '', 'sender@example.invalid')\n"
         "body = ") + BODY + "\n"
         "S.SendMessage_AddPart(m, 0, body, len(body), 'PLAIN')\n";
   }

   // Gives the value of the first header line of that name, or "(none)", which differs from a
   // header that is present but empty. The name is matched with its case.
   static std::string Header(const std::string& raw, const std::string& name)
   {
      // The leading CRLF ties the name to the start of a line, so "From" does not match inside
      // "X-From: ". The very first line of the message has no CRLF before it and is not found.
      const size_t at = raw.find("\r\n" + name + ": ");
      // A match beyond the first empty line is body text that only looks like a header.
      if ( at == std::string::npos || at > raw.find("\r\n\r\n") )
         return "(none)";
      // The 4 covers the CRLF before the name and the colon and space after it: for "Subject" the
      // value begins 7 + 4 = 11 characters past the match. It ends at the next CRLF, so a folded
      // header gives its first line only.
      const size_t begin = at + name.size() + 4;
      return raw.substr(begin, raw.find("\r\n", begin) - begin);
   }

   zmtest::SmtpServer m_smtp;
   std::string m_outbox;
};

// Covers the immediate way out, and along it the errors a script gets for a wrong length, a
// deleted message and None.
TEST_F(PySend, NeverQueueSendsAtOnceWithItsBodyBytes)
{
   zmtest::LogCapture log;
   // The refused AddPart claims one byte more than body has and must add nothing, since the
   // message received later has to equal BODY_BYTES. WriteToString replaces 'old', so the list
   // still has length 1. After delete_SendMessage the name m still exists in Python, but using it
   // gives the same TypeError as None.
   const std::string out = Script(Compose() +
      "put(repr(S.SendMessage_GetHeaderEntry(m, 'X-Never-Set')), S.SendMessage_HasHeaderEntry(m, 'X-Never-Set'))\n"
      "err(S.SendMessage_AddPart, m, 0, body, len(body) + 1)\n"
      "put(S.SendMessage_SendOrQueue(m, S.SendMessage_NeverQueue), S.SendMessage_NeverQueue, S.SendMessage_Silent)\n"
      "t = ['old']\n"
      "put(S.SendMessage_WriteToString(m, t), len(t), type(t[0]).__name__, b'\\r\\nSubject: From a script\\r\\n' in t[0])\n"
      "S.delete_SendMessage(m)\n"
      "err(S.SendMessage_SetSubject, m, 'x')\n"
      "err(S.SendMessage_SetSubject, None, 'x')\n");
   EXPECT_EQ(out,
      "'' False\n"
      "ValueError: in method 'SendMessage_AddPart', argument 4 of type 'size_t': longer than the data\n"
      "True 1 2\n"
      "True 1 bytes True\n"
      "TypeError: in method 'SendMessage_SetSubject', argument 1 of type 'SendMessage *'\n"
      "TypeError: in method 'SendMessage_SetSubject', argument 1 of type 'SendMessage *'\n")
      << log.All();

   // sent at once, not queued
   const std::vector<zmtest::SmtpMessage> got = m_smtp.Received();
   // Fatal, because got[0] is read below.
   ASSERT_EQ(got.size(), 1u) << log.All();
   EXPECT_EQ(zmtest::ReadFile(m_outbox), "");
   const std::string& raw = got[0].raw;
   // The To and Cc addresses both become envelope recipients, in this order.
   EXPECT_EQ(got[0].rcpts, (std::vector<std::string>{ "to@example.invalid", "cc@example.invalid" }));
   EXPECT_EQ(Header(raw, "Subject"), "From a script");
   // the empty from and reply-to left the defaults alone
   EXPECT_EQ(Header(raw, "From"), "me@example.invalid");
   EXPECT_EQ(Header(raw, "Reply-To"), "(none)");
   // The third argument of SetFrom goes to Sender, while From stays the configured ReturnAddress.
   EXPECT_EQ(Header(raw, "Sender"), "sender@example.invalid");
   // one part only: the body after the header, byte for byte (dot-unstuffed)
   EXPECT_EQ(raw.substr(raw.find("\r\n\r\n") + 4), BODY_BYTES);
}

// The same message without the flag. The call returns True here too, so the return value alone
// does not tell a sent message from a queued one; the server and the file do.
TEST_F(PySend, WithoutNeverQueueTheOutboxKeepsIt)
{
   const std::string out = Script(Compose() + "put(S.SendMessage_SendOrQueue(m))\n");
   EXPECT_EQ(out, "True\n");
   EXPECT_TRUE(m_smtp.Received().empty());
   EXPECT_NE(zmtest::ReadFile(m_outbox).find("Subject: From a script"), std::string::npos);
}

// The shorter call forms come first, then six calls that must raise. The expected text lists the
// errors in the order of the calls.
TEST_F(PySend, FormsAndTheirFailures)
{
   const std::string out = Script(
      "m = S.SendMessage_Create(fixture.profile, 1)\n"
      "S.SendMessage_SetFrom(m, 'a@example.invalid')\n"
      "S.SendMessage_AddHeaderEntry(m, 'X-Script', 'yes')\n"
      "S.SendMessage_AddPart(m, 0, 'text', 4)\n"
      "t = []\n"
      "S.SendMessage_WriteToString(m, t)\n"
      "put(S.SendMessage_GetHeaderEntry(m, 'X-Script'), b'\\r\\nFrom: a@example.invalid\\r\\n' in t[0])\n"
      "err(S.SendMessage_SetFrom, m, 5)\n"
      "err(S.SendMessage_Create, fixture.profile, 'mail')\n"
      "err(S.SendMessage_AddPart, m, 99, b'x', 1)\n"
      "err(S.SendMessage_AddPart, m, 0, None, 0)\n"
      "err(S.SendMessage_WriteToString, m, None)\n"
      "err(S.SendMessage_SetSubject, m, b'bytes')\n");
   // Arguments that fit no overload give NotImplementedError with the list of forms. The number 99
   // does fit one and is refused afterwards for its value, hence a ValueError that names the
   // argument.
   EXPECT_EQ(out,
      "yes True\n"
      "NotImplementedError: Wrong number of arguments for overloaded function 'SendMessage_SetFrom'.\n"
      "  Possible C/C++ prototypes are:\n"
      "    SetFrom(SendMessage *,String const &,String const &,String const &)\n"
      "    SetFrom(SendMessage *,String const &,String const &)\n"
      "    SetFrom(SendMessage *,String const &)\n\n"
      "NotImplementedError: Wrong number of arguments for overloaded function 'SendMessage_Create'.\n"
      "  Possible C/C++ prototypes are:\n"
      "    Create(Profile const *,Protocol,wxFrame *)\n"
      "    Create(Profile const *,Protocol)\n"
      "    SendMessage::Create(Profile const *)\n\n"
      "ValueError: in method 'SendMessage_AddPart', argument 2 of type 'MimeType::Primary': not a MIME type\n"
      "NotImplementedError: Wrong number of arguments for overloaded function 'SendMessage_AddPart'.\n"
      "  Possible C/C++ prototypes are:\n"
      "    AddPart(SendMessage *,MimeType::Primary,void const *,size_t,String const &,String const &,MessageParameterList const *,MessageParameterList const *,wxFontEncoding)\n"
      "    AddPart(SendMessage *,MimeType::Primary,void const *,size_t,String const &,String const &,MessageParameterList const *,MessageParameterList const *)\n"
      "    AddPart(SendMessage *,MimeType::Primary,void const *,size_t,String const &,String const &,MessageParameterList const *)\n"
      "    AddPart(SendMessage *,MimeType::Primary,void const *,size_t,String const &,String const &)\n"
      "    AddPart(SendMessage *,MimeType::Primary,void const *,size_t,String const &)\n"
      "    AddPart(SendMessage *,MimeType::Primary,void const *,size_t)\n\n"
      "ValueError: invalid null reference in method 'SendMessage_WriteToString', argument 2 of type 'String &'\n"
      "TypeError: bad argument type for built-in operation\n");
}

// a str is taken as UTF-8, and its part says so; bytes keep the default
TEST_F(PySend, ATextPartGivenAsAStrIsLabelledUtf8)
{
   // The length counts encoded bytes, not characters: the text has 9 characters but 15 bytes in
   // UTF-8, as the two umlaut-like letters take 2 each and the two Japanese ones 3 each.
   const std::string out = Script(
      "m = S.SendMessage_Create(fixture.profile)\n"
      "S.SendMessage_SetAddresses(m, 'to@example.invalid')\n"
      "S.SendMessage_SetSubject(m, 'Text')\n"
      "t = 'Gr\\u00fc\\u00dfe \\u65e5\\u672c\\n'\n"
      "S.SendMessage_AddPart(m, 0, t, len(t.encode()), 'PLAIN')\n"
      "put(S.SendMessage_SendOrQueue(m, S.SendMessage_NeverQueue))\n");
   EXPECT_EQ(out, "True\n");
   const std::vector<zmtest::SmtpMessage> got = m_smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   // Upper case on both sides, since charset names are compared without regard to case.
   wxString type = wxString::FromUTF8(Header(got[0].raw, "Content-Type")).Upper();
   EXPECT_NE(type.find("CHARSET=UTF-8"), wxString::npos) << got[0].raw;
}

TEST_F(PySend, AFolderMessageIsSentOnAsANewOne)
{
   // a message of the folder module is taken where a message is expected
   const std::string user = NewUser("pysend", 3);
   fstest::ZFolder_obj folder(ImapFolder("Source", user, "INBOX"));
   ASSERT_TRUE(folder.Get());
   // The script sets recipients but no subject, so the subject checked below can only have come
   // from message 2 of the source folder. With None as the source the result is None, not an
   // exception.
   const std::string out = Script(
      "import _MailFolder as M\n"
      "f = M.MailFolder_OpenFolder('Source')\n"
      "src = M.MailFolder_GetMessage(f, 2)\n"
      "m = S.SendMessage_CreateFromMsg(fixture.profile, src, 1)\n"
      "S.SendMessage_SetAddresses(m, 'on@example.invalid')\n"
      "put(S.SendMessage_SendOrQueue(m, S.SendMessage_NeverQueue))\n"
      "put(S.SendMessage_CreateFromMsg(fixture.profile, None))\n");
   EXPECT_EQ(out, "True\nNone\n");
   const std::vector<zmtest::SmtpMessage> got = m_smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   EXPECT_EQ(got[0].rcpts, std::vector<std::string>{ "on@example.invalid" });
   EXPECT_NE(Header(got[0].raw, "Subject").find("Test message 2:"), std::string::npos)
      << got[0].raw;
   zmtest::ClearAsserts();
}

} // anonymous namespace
