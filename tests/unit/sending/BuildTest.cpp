// The built message: its header as c-client and Python read it, the system's own
// headers, custom headers, Message-IDs, and writing it to a file.

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <wx/regex.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "SendTestUtil.h"

using sendtest::Bytes;
using sendtest::HeaderNames;
using sendtest::HeaderOf;
using sendtest::Settings;

namespace
{

// a message with every kind of recipient, two custom headers and two parts
std::unique_ptr<SendMessageCC> FullMessage(const Settings& s)
{
   auto msg = s.New();
   msg->SetSubject("Hello there");
   msg->SetAddresses("To One <to1@example.invalid>, to2@example.invalid",
                     "cc@example.invalid", "Hidden <bcc@example.invalid>");
   msg->AddHeaderEntry("X-First", "1");
   msg->AddHeaderEntry("X-Second", "two words");
   msg->AddPart(MimeType::TEXT, "body\n", 5);
   // The length counts bytes: 01, 02 and FF make 3. FF is above 127, so this part cannot go into
   // 7-bit text as it is, which is what makes the base64 check in HeaderAsCClientReadsIt
   // meaningful.
   msg->AddPart(MimeType::APPLICATION, "\x01\x02\xff", 3, "OCTET-STREAM", "attachment");
   return msg;
}

// c-client's reading of a message text
struct Parsed
{
   // Splits the text at the first empty line. The header keeps the CRLF that ends its last line
   // (end + 2) and the body starts after all four characters (end + 4), so the text must contain
   // an empty line.
   explicit Parsed(const std::string& text)
   {
      const size_t end = text.find("\r\n\r\n");
      std::string header = text.substr(0, end + 2);
      body = text.substr(end + 4);
      // INIT makes bs read straight from the buffer of body instead of copying it. The member must
      // therefore be set before this and stay unchanged while the parser runs.
      STRING bs;
      INIT(&bs, mail_string, (void *)body.data(), body.size());
      char host[] = "nohost.invalid";
      // c-client wants writable char pointers, hence &header[0] and the host array. The host is
      // what it fills in for an address without a domain, so a bare name would show up with
      // nohost.invalid.
      rfc822_parse_msg_full(&env, &b, &header[0], header.size(), &bs, host, 0, 0);
   }
   // The envelope and the body tree were allocated by c-client and must go back through its own
   // functions, which also accept pointers that are still NIL. Copying a Parsed would free both
   // twice.
   ~Parsed()
   {
      mail_free_envelope(&env);
      mail_free_body(&b);
   }

   std::string body;
   ENVELOPE *env = NIL;
   BODY *b = NIL;
};

} // anonymous namespace

TEST(SendBuild, HeaderAsCClientReadsIt)
{
   Settings s;
   auto msg = FullMessage(s);
   wxString text;
   ASSERT_TRUE(msg->WriteToString(text));
   const std::string raw = Bytes(text);

   Parsed p(raw);
   ASSERT_TRUE(p.env && p.b);
   EXPECT_STREQ(p.env->subject, "Hello there");
   ASSERT_TRUE(p.env->from);
   EXPECT_STREQ(p.env->from->mailbox, "me");
   EXPECT_STREQ(p.env->from->host, "example.invalid");
   // Both entries are required before the second is read: it proves that the To string was split
   // at its comma and not kept as one address.
   ASSERT_TRUE(p.env->to && p.env->to->next);
   EXPECT_STREQ(p.env->to->next->mailbox, "to2");
   ASSERT_TRUE(p.env->bcc);      // written copies keep the hidden recipients
   EXPECT_STREQ(p.env->bcc->mailbox, "bcc");
   EXPECT_TRUE(p.env->date);
   EXPECT_EQ(p.b->type, TYPEMULTIPART);
   // The parts are a linked list in the order they were added, so next is the OCTET-STREAM part.
   ASSERT_TRUE(p.b->nested.part && p.b->nested.part->next);
   // written text is 7-bit: the binary part became base64
   EXPECT_EQ(p.b->nested.part->next->body.encoding, ENCBASE64);
   // The loop variable has to be unsigned. Where plain char is signed, a byte like FF would be -1
   // and pass the test for being below 128.
   for ( unsigned char c : raw )
      ASSERT_LT(c, 128);

   // the order: c-client's lines, Bcc, the custom lines, then ours
   const std::vector<std::string> names = HeaderNames(raw);
   // The whole list is compared, with case, so an extra, missing, repeated or moved line fails.
   // That is why "cc" is in lower case here: c-client writes it like that.
   const std::vector<std::string> want = { "Date", "From", "Subject", "To", "cc",
      "Message-ID", "MIME-Version", "Content-Type", "Bcc", "X-First", "X-Second",
      "X-Mailer" };
   EXPECT_EQ(names, want);
}

TEST(SendBuild, HeaderAsPythonReadsIt)
{
   Settings s;
   auto msg = FullMessage(s);
   // The first argument stays empty and the second is the reply address. It contains a non-ASCII
   // letter, given as its two UTF-8 bytes, so that the Reply-To line needs encoding.
   msg->SetFrom(wxString(), wxString::FromUTF8("J\xc3\xb6rg <reply@example.invalid>"));
   wxString text;
   ASSERT_TRUE(msg->WriteToString(text));

   zmtest::ScratchDir dir("sendpy");
   ASSERT_TRUE(zmtest::WriteFile(dir.File("m.eml"), Bytes(text)));
   // The script prints five lines, and the checks below pick them by index: the header names,
   // Message-ID, X-Mailer, Reply-To, and the type with the number of parts and whether the parser
   // found no defects. A new print belongs at the end, or the indices shift.
   const char *script = R"(
import sys, email, email.policy, email.header
with open(sys.argv[1], 'rb') as f:
    m = email.message_from_binary_file(f, policy=email.policy.default)
print('|'.join(m.keys()))
print(m['Message-ID'])
print(m['X-Mailer'])
print(str(m['Reply-To']))
print(m.get_content_type(), len(m.get_payload()), m.defects == [])
)";
   std::string out;
   ASSERT_EQ(zmtest::RunPython(script, { dir.File("m.eml") }, &out), 0) << out;

   std::vector<std::string> lines;
   // Cuts the output into lines, with or without a final newline. For "a\nb" the first round
   // stores "a" and moves pos to 2; the second finds no newline, stores the rest, "b", and sets
   // pos to the size, which ends the loop.
   for ( size_t pos = 0; pos < out.size(); )
   {
      size_t end = out.find('\n', pos);
      lines.push_back(out.substr(pos, end - pos));
      pos = end == std::string::npos ? out.size() : end + 1;
   }
   ASSERT_GE(lines.size(), 5u) << out;
   // Reply-To comes last, after X-Mailer, because this test sets a reply address;
   // HeaderAsCClientReadsIt sets none and its list ends with X-Mailer.
   EXPECT_EQ(lines[0], "Date|From|Subject|To|cc|Message-ID|MIME-Version|Content-Type|"
                       "Bcc|X-First|X-Second|X-Mailer|Reply-To");

   wxRegEx id("^<Zelmarin-0\\.68\\.0-([0-9]+)-[0-9]{8}-[0-9]{6}\\.[0-9]{2}@example\\.invalid>$",
              wxRE_EXTENDED);
   // GetMatch may be used only after a successful Matches, so this must stop the test on failure.
   // Group 1 is the process id, which is ours as the message is built in this same process.
   ASSERT_TRUE(id.Matches(lines[1])) << lines[1];
   EXPECT_EQ(id.GetMatch(lines[1], 1), wxString::Format("%lu", (unsigned long)getpid()));

   // the system's name, without its kernel version
   EXPECT_EQ(lines[2], "Zelmarin 0.68.0 'Tavinia', running under Linux");
   // the name of the reply address is encoded, not mangled
   EXPECT_EQ(lines[3], "Jörg <reply@example.invalid>");
   // Two parts, and an empty defect list, so Python accepted the structure without complaint.
   EXPECT_EQ(lines[4], "multipart/mixed 2 True");
}

TEST(SendBuild, CustomHeaderRules)
{
   Settings s;
   // Gives the profile a reply address for the custom Reply-To below to replace; the search for
   // "option@" at the end shows that it did not get through.
   s.profile->writeEntry("ReplyAddress", "option@example.invalid");
   auto msg = s.New();
   zmtest::LogCapture log;

   msg->AddHeaderEntry("Content-Type", "text/html");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                              "The value of the header 'Content-Type' cannot be modified."));
   EXPECT_FALSE(msg->HasHeaderEntry("Content-Type"));

   // Without clearing, the Content-Type error would still be recorded and the check for an empty
   // log could not show that To is dropped silently.
   log.Clear();
   msg->AddHeaderEntry("To", "x@example.invalid");
   EXPECT_FALSE(msg->HasHeaderEntry("To"));
   EXPECT_TRUE(log.Records().empty());

   // Subject is neither refused nor stored as a custom line: it sets the subject of the envelope,
   // and the name is recognised in lower case too.
   msg->AddHeaderEntry("subject", "via header");
   EXPECT_STREQ(msg->GetEnvelope()->subject, "via header");

   // Names are compared without case, so the second call replaces the value of the first. The
   // written line is "X-Thing: two": the new value under the spelling used first.
   msg->AddHeaderEntry("X-Thing", "one");
   msg->AddHeaderEntry("x-THING", "two");
   EXPECT_EQ(msg->GetHeaderEntry("X-THING"), "two");
   msg->AddHeaderEntry("X-Mailer", "Mine");
   msg->AddHeaderEntry("Reply-To", "custom@example.invalid");
   msg->AddPart(MimeType::TEXT, "x", 1);

   wxString text;
   ASSERT_TRUE(msg->WriteToString(text));
   const std::string header = HeaderOf(Bytes(text));
   EXPECT_NE(header.find("\r\nX-Thing: two\r\n"), std::string::npos) << header;
   EXPECT_NE(header.find("\r\nX-Mailer: Mine\r\n"), std::string::npos);
   // A custom X-Mailer replaces the default one instead of standing beside it.
   EXPECT_EQ(header.find("Zelmarin 0.68.0"), std::string::npos);
   EXPECT_EQ(header.find("option@"), std::string::npos);

   msg->RemoveHeaderEntry("X-Thing");
   EXPECT_FALSE(msg->HasHeaderEntry("X-Thing"));
   // Drops earlier asserts, so that the count of one belongs to the second removal alone: removing
   // a header that is not there is a caller's mistake and raises an assert.
   zmtest::ClearAsserts();
   msg->RemoveHeaderEntry("X-Thing");
   EXPECT_EQ(zmtest::TakeAsserts().size(), 1u);
}

TEST(SendBuild, InvalidHeaderNameFailsAndStaysFailed)
{
   // Tab is 9 and DEL is 127, one on each side of the printable ASCII range 32 to 126.
   for ( const char *name : { "X-Bad\tName", "X-Del\x7f" } )
   {
      Settings s;
      auto msg = s.New();
      msg->SetAddresses("to@example.invalid");
      msg->AddHeaderEntry(name, "v");
      msg->AddPart(MimeType::TEXT, "x", 1);

      // Capturing starts after AddHeaderEntry, so the errors found below come from building the
      // text and not from adding the header.
      zmtest::LogCapture log;
      wxString text;
      EXPECT_FALSE(msg->WriteToString(text));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, wxString::Format(
         "Custom header name \"%s\" is invalid, please use only printable ASCII "
         "characters in the header names.", name))) << log.All();
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to create the message text."));
      // the failure is remembered, not turned into success by a second try
      EXPECT_FALSE(msg->WriteToString(text));
      EXPECT_EQ(msg->PrepareForSending(SendMessage::NeverQueue), SendMessage::Prepare_Failed);
   }
}

// headers longer than c-client's buffer are written whole
TEST(SendBuild, HeadersOfAnyLength)
{
   Settings s;
   auto msg = s.New();
   wxString bcc;
   for ( int n = 0; n < 2000; n++ )
      bcc << (n ? ", " : "") << "hidden" << n << "@example.invalid";
   // The list has 2000 addresses. Without their numbers they take 22 characters each, the numbers
   // add 6890 digits and the separators 3998 characters: 54888 in all.
   msg->SetAddresses("to@example.invalid", wxString(), bcc);
   const std::string longValue(40000, 'v');
   msg->AddHeaderEntry("X-Long", wxString(longValue));
   msg->AddPart(MimeType::TEXT, "end of body\n", 12);

   wxString text;
   ASSERT_TRUE(msg->WriteToString(text));
   const std::string raw = Bytes(text);
   // The bound is 49152 bytes. The Bcc list and the 40000 characters of X-Long each come close to
   // it or pass it, so a text cut short at a buffer's end would be noticed here or by the searches
   // below.
   EXPECT_GT(raw.size(), 16384u * 3);
   EXPECT_NE(raw.find("hidden1999@example.invalid"), std::string::npos);
   // The long value must be on one line, as it contains no space to fold at.
   EXPECT_NE(raw.find("X-Long: " + longValue + "\r\n"), std::string::npos);
   EXPECT_NE(raw.find("\r\n\r\nend of body\r\n"), std::string::npos);

   Parsed p(raw);
   int count = 0;
   // Counting the parsed addresses catches what the searches cannot: an address lost or damaged
   // where the long list is folded.
   for ( const ADDRESS *a = p.env->bcc; a; a = a->next )
      count++;
   EXPECT_EQ(count, 2000);
}

TEST(SendBuild, MessageIds)
{
   // the counter restarts each second: start at a new one
   wxString first, second;
   for ( int tries = 0; tries < 5; tries++ )
   {
      // Polls until time() moves on, which leaves almost a whole second for the two calls. If the
      // second changed between them, the counter would restart and the second id would end in .00
      // again, not .01.
      const time_t start = time(nullptr);
      while ( time(nullptr) == start )
         usleep(1000);
      first = BuildMessageId("h.example");
      second = BuildMessageId("h.example");
      if ( first.BeforeLast('.') == second.BeforeLast('.') )
         break;
   }
   EXPECT_TRUE(first.EndsWith(".00@h.example>")) << first;
   EXPECT_TRUE(second.EndsWith(".01@h.example>")) << second;

   // a host without a dot takes the sender's domain; with neither there is none
   const struct
   {
      const char *from;
      const char *id;     // the end of the Message-ID, null for none
   } cases[] =
   {
      { "me@example.invalid", "@example.invalid>" },
      { "me@nodot", nullptr },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.from);
      Settings s;
      // The host name has no dot in either case, so the result depends on the domain of
      // ReturnAddress alone.
      s.profile->writeEntry("HostName", "nodot");
      s.profile->writeEntry("ReturnAddress", c.from);
      auto msg = s.New();
      msg->SetAddresses("to@example.invalid");
      msg->AddPart(MimeType::TEXT, "x", 1);
      wxString text;
      // The text must be built in both cases: a message without a Message-ID is not an error.
      ASSERT_TRUE(msg->WriteToString(text));
      const std::string header = HeaderOf(Bytes(text));
      const size_t at = header.find("Message-ID: <Zelmarin-");
      if ( !c.id )
      {
         EXPECT_EQ(header.find("Message-ID"), std::string::npos) << header;
         continue;
      }
      ASSERT_NE(at, std::string::npos) << header;
      // Cuts out the single line up to its CR. The domain also occurs in From and To, so a search
      // of the whole header would prove nothing.
      const std::string line = header.substr(at, header.find('\r', at) - at);
      EXPECT_NE(line.find(c.id), std::string::npos) << line;
   }
}

TEST(SendBuild, WriteToFile)
{
   Settings s;
   auto msg = s.New();
   msg->SetAddresses("to@example.invalid");
   msg->AddPart(MimeType::TEXT, "line\n", 5);

   zmtest::ScratchDir dir("sendfile");
   const std::string file = dir.File("saved");
   ASSERT_TRUE(zmtest::WriteFile(file, "earlier\n"));
   // With true the message is appended: the 8 characters of "earlier\n" must still stand in front
   // of the separator.
   ASSERT_TRUE(msg->WriteToFile(file, true));
   std::string data = zmtest::ReadFile(file);
   ASSERT_EQ(data.compare(0, 8, "earlier\n"), 0);
   data.erase(0, 8);
   ASSERT_EQ(data.compare(0, 23, "From Zelmarin-AutoSave "), 0) << data;
   const size_t lf = data.find('\n');
   ASSERT_NE(lf, std::string::npos);
   EXPECT_NE(data[lf - 1], '\r');   // the separator ends with a bare LF
   EXPECT_NE(data.find("\r\n\r\nline\r\n"), std::string::npos);

   const std::string fresh = dir.File("fresh");
   ASSERT_TRUE(msg->WriteToFile(fresh, false));
   // With false the file is replaced. After two writes the separator is at position 0, and
   // searching from 1 must not find another.
   ASSERT_TRUE(msg->WriteToFile(fresh, false));
   const std::string again = zmtest::ReadFile(fresh);
   EXPECT_EQ(again.compare(0, 23, "From Zelmarin-AutoSave "), 0);
   EXPECT_EQ(again.find("From Zelmarin-AutoSave ", 1), std::string::npos);
   struct stat st;
   ASSERT_EQ(stat(fresh.c_str(), &st), 0);
   // The mask strips the file type bits. The file did not exist before WriteToFile made it, so
   // 0600, access for the owner alone, is the mode it chose.
   EXPECT_EQ(st.st_mode & 0777, 0600u);

   zmtest::LogCapture log;
   EXPECT_FALSE(msg->WriteToFile(dir.File("no/such/dir"), true));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to write message to file '" +
                              dir.File("no/such/dir") + "'."));
}

TEST(SendBuild, EightBitTextIsQuotedPrintableWhenWritten)
{
   Settings s;
   s.profile->writeEntry("Mail8Bit", 1L);
   auto msg = s.New();
   msg->SetAddresses("to@example.invalid");
   // The 5 bytes are c, a, f, E9 and the newline. The Mail8Bit option is on, yet the written text
   // still has the letter as "=E9".
   msg->AddPart(MimeType::TEXT, "caf\xe9\n", 5, wxString(), wxString(), nullptr, nullptr,
                wxFONTENCODING_ISO8859_1);
   wxString text;
   ASSERT_TRUE(msg->WriteToString(text));
   const std::string raw = Bytes(text);
   EXPECT_NE(raw.find("Content-Transfer-Encoding: QUOTED-PRINTABLE"), std::string::npos);
   EXPECT_NE(raw.find("caf=E9"), std::string::npos);
}

// a queued message keeps its hidden recipients in X-BCC and has no date yet; the
// same message sent later gets its Bcc list back and the date of sending
TEST(SendBuild, StorageAndSendingForms)
{
   Settings s;
   auto msg = s.New();
   msg->SetAddresses("to@example.invalid", wxString(), "hidden@example.invalid");
   msg->AddPart(MimeType::TEXT, "x", 1);

   ASSERT_TRUE(msg->Build(true));
   EXPECT_EQ(msg->GetEnvelope()->date, nullptr);
   EXPECT_EQ(msg->GetHeaderEntry("X-BCC"), "hidden@example.invalid");

   // The second Build starts from what the first one left, so it must undo the storage form as
   // well as add the date. An X-BCC line left in would show the hidden recipient to the others.
   ASSERT_TRUE(msg->Build(false));
   EXPECT_NE(msg->GetEnvelope()->date, nullptr);
   EXPECT_FALSE(msg->HasHeaderEntry("X-BCC"));
   ASSERT_TRUE(msg->GetEnvelope()->bcc);
   EXPECT_STREQ(msg->GetEnvelope()->bcc->mailbox, "hidden");
}

TEST(SendBuild, InvalidRecipientIsReportedBeforeSending)
{
   Settings s;
   auto msg = s.New();
   // Setting bad addresses does not fail by itself. They are available from GetBadAddresses at
   // once, and PrepareForSending is what refuses the message.
   msg->SetAddresses("good@example.invalid, <broken@", "also@@bad");
   msg->AddPart(MimeType::TEXT, "x", 1);
   EXPECT_FALSE(msg->GetBadAddresses().empty());

   zmtest::LogCapture log;
   EXPECT_EQ(msg->PrepareForSending(SendMessage::NeverQueue), SendMessage::Prepare_Failed);
   EXPECT_TRUE(log.Contains("recipient addresses are invalid")) << log.All();
}

TEST(SendBuild, FccList)
{
   Settings s;
   s.profile->writeEntry("KeepCopies", 1L);
   s.profile->writeEntry("SentMailFolder", "");
   auto msg = s.New();
   // no copy into the root folder for an empty setting
   EXPECT_TRUE(msg->GetFccList().empty());

   zmtest::LogCapture log;
   // The error quotes the name without the leading space and slash, so both are removed before the
   // folder is looked up.
   EXPECT_FALSE(msg->SetFcc(" /NoSuchFolderAnywhere"));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
      "The folder 'NoSuchFolderAnywhere' specified in the FCC list doesn't exist."));
   // An empty list is valid and means no copies, unlike a list naming an unknown folder.
   EXPECT_TRUE(msg->SetFcc(""));
   EXPECT_TRUE(msg->GetFccList().empty());
}

TEST(SendBuild, ServerSpecification)
{
   struct Case
   {
      const char *host, *login;
      // As the table shows, 0 adds /notls, 1 adds nothing, 2 adds /tls and 3 adds /ssl, which is
      // refused if SSL is unavailable. The flag unsigned_ adds /novalidate-cert.
      int mode;
      bool unsigned_, available;
      const char *want;    // "" when refused
   };
   const Case cases[] = {
      { "host", "login", 2, true, true, "host/user=\"login\"/tls/novalidate-cert" },
      { "host", "", 0, false, false, "host/notls" },
      { "host:2525", "", 1, false, false, "host:2525" },
      { "host", "", 1, true, false, "host/novalidate-cert" },
      { "host", "", 3, false, true, "host/ssl" },
      { "host", "", 3, false, false, "" },
      { "[::1]:25", "", 0, false, true, "[::1]:25/notls" },
      { "host/novalidate-cert", "", 2, false, true, "" },
      { "host}INBOX", "", 2, false, true, "" },
      { "host", "me\"/novalidate-cert", 2, false, true, "" },
      { "host", "a/b", 2, false, true, "" },
      { "", "", 2, false, true, "" },
   };
   // Host and login become part of a c-client mailbox name, where "/" starts a switch and "}" ends
   // the server part. Rows with such characters, or a quote in the login, must be refused, or a
   // login could add switches of its own.
   for ( const Case& c : cases )
   {
      wxString error;
      const wxString spec = SendMessageCC::BuildServerSpec(c.host, c.login, c.mode,
                                                           c.unsigned_, c.available, &error);
      EXPECT_EQ(spec, c.want) << c.host << " " << c.login;
      // An error text is given exactly when the specification is empty: for "host/ssl" both sides
      // are true, for a refused row both are false.
      EXPECT_EQ(error.empty(), *c.want != '\0') << c.host << " " << c.login;
   }

   wxString error;
   SendMessageCC::BuildServerSpec("host", "", 3, false, false, &error);
   EXPECT_EQ(error, "SSL support is unavailable; try disabling SSL/TLS.");
}
