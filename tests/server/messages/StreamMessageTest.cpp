// Messages of opened c-client folders, over dovecot and over a local mbox file:
// the MIME tree, decoded parts, header lines (and those of a message made from
// the same text), the seen flag and a closed folder.
#include "Fixtures.h"
#include "TestSupport.h"

#include "HeaderInfo.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZFolder.h"

#include "mail/cclient/MailFolderCC.h"
#include "mail/cclient/MessageCC.h"
#include "mail/cclient/SSLLayerCC.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <c-client/c-client.h>

namespace
{

typedef ZObjectRC_obj<ZFolder> ZFolder_obj;
typedef ZObjectRC_obj<MailFolder> MailFolder_obj;
typedef ZObjectRC_obj<Message> Message_obj;

std::string Fixture(const std::string& name)
{
   return zmtest::ReadFile(std::string(ZM_TEST_DATA_DIR) + "/messages/" + name);
}

// the fixtures are stored with CR LF; mailboxes keep LF
std::string Lf(const std::string& crlf)
{
   // Only a CR directly before an LF is dropped; a lone CR, or one ending the text, stays. So
   // "a\r\nb\rc" becomes "a\nb\rc".
   std::string out;
   for ( size_t i = 0; i < crlf.size(); i++ )
   {
      if ( crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n' )
         continue;
      out += crlf[i];
   }
   return out;
}

std::string Bytes(const void *data, unsigned long len)
{
   // The explicit length keeps NUL bytes in the result, and a null pointer gives an empty string
   // whatever the length says.
   return data ? std::string(static_cast<const char *>(data), len) : std::string();
}

std::string Bytes(const wxString& latin1)
{
   // Latin-1 maps the characters 0 to 255 one to one to bytes, so text that was decoded that way
   // turns back into its original bytes. The buffer's own length is used because a NUL may stand
   // in the middle.
   const wxScopedCharBuffer buf = latin1.mb_str(wxConvISO8859_1);
   return std::string(buf.data(), buf.length());
}

// The order counts: the tests fetch by position, so Get(1) is mixed-nested.eml and Get(4) is
// reversed.eml. Adding a name also changes the message count that TreeAndContent expects.
const char *const FIXTURES[] =
{
   "mixed-nested.eml", "encodings.eml", "nul-8bit.eml", "reversed.eml",
};

// Runs each test on either backend, true for dovecot and false for a local mbox file. A test first
// calls OpenWithFixtures, which remembers the folder in m_folder, and then Get, which needs that
// folder's open stream.
class StreamMessageTest : public ::testing::TestWithParam<bool>
{
protected:
   void SetUp() override
   {
      zmtest::ClearAsserts();
      m_root = CreateGlobalConfig(m_dir.File("Z.conf"));
      ASSERT_NE(m_root, nullptr);
      m_app.reset(new zmtest::TestApp);
      m_app->SetProfile(m_root);
      // Removed so that nothing an earlier test left in it carries over; the result is ignored
      // because the file may well not exist.
      unlink(SSLLayerCC_GetPinFile().fn_str());
   }

   // The order matters: the folder code is cleaned up while the application and its profile still
   // exist, and the application lets go of the profile before the last reference and the global
   // configuration go.
   void TearDown() override
   {
      m_folder = nullptr;
      MailFolder::CleanUp();
      m_app->SetProfile(nullptr);
      m_app.reset();
      SafeDecRef(m_root);
      DestroyGlobalConfig();
   }

   bool Imap() const { return GetParam(); }

   // the fixtures, in order, in INBOX of a new dovecot user or in a local mbox
   MailFolder *OpenWithFixtures(const std::vector<std::string>& names =
                                   std::vector<std::string>(std::begin(FIXTURES),
                                                            std::end(FIXTURES)))
   {
      std::vector<std::string> raw;
      for ( const std::string& f : names )
         raw.push_back(Lf(Fixture(f)));

      // Shared by both backends and all tests of the process, so no user, folder or mbox file is
      // used twice. The first call makes user msg-1 with folder Imap1, or file msgs1 with folder
      // Local1.
      static int s_count = 0;
      ZFolder_obj folder;
      if ( Imap() )
      {
         zmtest::Dovecot& dc = zmtest::Dovecot::Shared();
         EXPECT_TRUE(dc.Ok()) << dc.Error();
         m_user = "msg-" + std::to_string(++s_count);
         EXPECT_TRUE(dc.AddUser(m_user, "pw"));
         EXPECT_TRUE(dc.SeedMbox(m_user, "INBOX", raw));
         folder.Attach(ZFolder::Create(wxString::Format("Imap%d", s_count), ZF_IMAP));
         SetEntry(folder.Get(), "Imap4Host", wxString::Format("localhost:%d", dc.ImapPort()));
         SetEntry(folder.Get(), "Path", "INBOX");
         Profile *p = folder->GetProfile();
         p->writeEntry("UseSSL", 0L);   // plain IMAP on loopback
         p->DecRef();
         folder->SetAuthInfo(m_user, "pw");
      }
      else
      {
         // The mkdir result is not checked, as the directory is already there from the second
         // local test on.
         const std::string home(wxGetHomeDir().fn_str());
         mkdir((home + "/mail").c_str(), 0700);
         const std::string file = home + "/mail/msgs" + std::to_string(++s_count);
         std::string mbox;
         // In mbox format a "From " line starts each message. The line feed added after a text
         // that already ends in one gives the blank line that comes before the next separator.
         for ( const std::string& r : raw )
            mbox += "From ann@example.org Mon Jan  1 10:00:00 2024\n" + r + "\n";
         EXPECT_TRUE(zmtest::WriteFile(file, mbox));
         folder.Attach(ZFolder::Create(wxString::Format("Local%d", s_count), ZF_FILE));
         SetEntry(folder.Get(), "Path", wxString(file));
         folder->SetFileFormat(1);
      }

      zmtest::LogCapture log;
      MailFolder *mf = MailFolder::OpenFolder(folder.Get());
      EXPECT_TRUE(mf) << log.All();
      // m_folder only borrows the folder: the caller gets the pointer returned here and puts it in
      // a MailFolder_obj. The cast gives null if the open failed, and the test's own assertion on
      // the result then stops it.
      m_folder = dynamic_cast<MailFolderCC *>(mf);
      return mf;
   }

   // message number n (from 1) of the opened folder
   Message *Get(MsgnoType n)
   {
      // Only the UID is filled in, looked up by c-client from the sequence number. This must
      // happen before the folder is closed, as the lookup goes through the stream.
      HeaderInfo hi;
      hi.SetUId(mail_uid(m_folder->GetStream(), n));
      return MessageCC::Create(m_folder, hi);
   }

   static void SetEntry(ZFolder *folder, const wxString& key, const wxString& value)
   {
      // GetProfile hands out a counted reference, so it has to be released after the write.
      Profile *p = folder->GetProfile();
      p->writeEntry(key, value);
      p->DecRef();
   }

   zmtest::ScratchDir m_dir{"streammsg"};
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
   MailFolderCC *m_folder = nullptr;
   std::string m_user;
};

} // anonymous namespace

TEST_P(StreamMessageTest, TreeAndContent)
{
   MailFolder_obj mf(OpenWithFixtures());
   ASSERT_TRUE(mf);
   ASSERT_EQ(mf->GetMessageCount(), 4u);

   {
      // Parts are numbered depth first and a multipart container counts as a part. Here index 1 is
      // the container "2", and its children "2.1" and "2.2" follow at 2 and 3, which is why the
      // HTML text is at index 3.
      Message_obj msg(Get(1));
      EXPECT_EQ(msg->Subject(), "nested");
      EXPECT_EQ(msg->From(), "Ann Example <ann@example.org>");
      const char *specs[] = { "1", "2", "2.1", "2.2" };
      ASSERT_EQ(msg->CountParts(), 4);
      for ( int n = 0; n < 4; n++ )
         EXPECT_EQ(msg->GetPartSpec(n), specs[n]) << n;
      EXPECT_EQ(msg->GetMimePart(3)->GetTextContent(), "<p>html alternative</p>");
      EXPECT_EQ(msg->GetMimePart(2)->GetNested(), nullptr);
      EXPECT_EQ(msg->GetMimePart(1)->GetNested()->GetPartSpec(), "2.1");   // the alternative
   }

   {
      // The container comes first this time, so its child "1.1" takes index 1 and the second
      // top-level part moves to index 2.
      Message_obj msg(Get(4));
      const char *specs[] = { "1", "1.1", "2" };
      ASSERT_EQ(msg->CountParts(), 3);
      for ( int n = 0; n < 3; n++ )
         EXPECT_EQ(msg->GetPartSpec(n), specs[n]) << n;
      EXPECT_EQ(msg->GetMimePart(1)->GetTextContent(), "inner text");
   }

   {
      Message_obj msg(Get(2));
      ASSERT_EQ(msg->CountParts(), 8);
      // Every byte value from 0 to 255, twice over: 512 bytes that the decoded part must match
      // exactly, NUL, CR and LF included.
      std::string binary;
      for ( int round = 0; round < 2; round++ )
         for ( int b = 0; b < 256; b++ )
            binary += char(b);
      unsigned long len = 0;
      const void *data = msg->GetPartContent(0, &len);
      EXPECT_EQ(Bytes(data, len), binary);
      data = msg->GetPartContent(1, &len);
      // The length 17 is needed because of the NUL at the eighth byte; without it the expected
      // string would end after seven.
      EXPECT_EQ(Bytes(data, len), std::string("caf\xe9 = \0 end soft", 17));
      EXPECT_EQ(msg->GetMimePart(0)->GetFilename(), "by-disposition.bin");
      EXPECT_EQ(msg->GetMimePart(6)->GetFilename(), "only-name.dat");
      EXPECT_EQ(msg->GetTextPartEncoding(2), wxFONTENCODING_UTF8);
      EXPECT_EQ(msg->GetTextPartEncoding(3), wxFONTENCODING_ISO8859_1);
      EXPECT_EQ(msg->GetMimePart(3)->GetTextContent(), wxString::FromUTF8("caf\xc3\xa9 bad"));
      EXPECT_EQ(msg->GetMimePart(1)->GetHeaders().Left(13), "Content-Type:");
   }

   {
      // the body comes whole, NUL and 8-bit bytes included
      Message_obj msg(Get(3));
      // The mailbox holds LF, yet the text comes back with CR LF. For IMAP the comparison starts
      // at the third byte, passing over the A and the place of the NUL. The literals are split
      // before the C, which would otherwise be read as one more hex digit of \x80.
      const std::string text = Bytes(msg->FetchText());
      if ( Imap() )   // dovecot does not send NUL bytes
         EXPECT_EQ(text.substr(2), "B\xff\x80" "C\r\nend\r\n");
      else
         EXPECT_EQ(text, std::string("A\0B\xff\x80" "C\r\nend\r\n", 13));
      // The size counts the header as well, so it must exceed that of the body alone.
      EXPECT_GT(msg->GetSize(), text.size());
   }

   EXPECT_TRUE(zmtest::TakeAsserts().empty());
   mf->Close(false);
}

TEST_P(StreamMessageTest, ClosedFolder)
{
   // The message is created while the folder is open and read after the close: it must then answer
   // with empty results and a logged error.
   MailFolder_obj mf(OpenWithFixtures());
   ASSERT_TRUE(mf);
   Message_obj msg(Get(2));
   mf->Close(false);

   // Capturing starts after the close and is checked right after FetchText, so it is that call
   // which must log the error.
   zmtest::LogCapture log;
   EXPECT_EQ(msg->FetchText(), "");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, wxString::Format(
      "Cannot access closed folder '%s'.", mf->GetName()))) << log.All();
   EXPECT_EQ(msg->GetHeader(), "");
   EXPECT_EQ(msg->CountParts(), 0);
}

// A message made from the same text answers its header lines as the folder's
// copy does.
TEST_P(StreamMessageTest, HeaderLinesAsFromText)
{
   MailFolder_obj mf(OpenWithFixtures({ "headers.eml" }));
   ASSERT_TRUE(mf);
   Message_obj stored(Get(1));
   // This copy keeps the CR LF of the fixture, while the stored one went through Lf. Latin-1 makes
   // one character of each byte, so both can be compared bytewise.
   Message_obj fromText(Message::Create(wxString(Fixture("headers.eml").c_str(),
                                                 wxConvISO8859_1)));
   // Drops whatever opening the folder and building the messages raised, so the check at the end
   // covers the header calls alone.
   zmtest::ClearAsserts();

   // the folder's header block goes on to the blank line
   const std::string header = Bytes(fromText->GetHeader());
   ASSERT_NE(header, "");
   EXPECT_EQ(Bytes(stored->GetHeader()), header + "\r\n");

   // The null ends the list. "Received" is asked for in two spellings to cover case, and absent
   // names keep their place, so 13 values come back and index 6 is X-Attribution.
   const char *names[] =
   {
      "Received", "received", "From", "To", "Subject", "Message-ID", "X-Attribution",
      "X-Empty", "X-Latin", "X-Two-Spaces", "X-Late", "Body", "X-Absent", nullptr
   };
   wxArrayInt storedEnc, textEnc;
   const wxArrayString storedValues = stored->GetHeaderLines(names, &storedEnc);
   const wxArrayString textValues = fromText->GetHeaderLines(names, &textEnc);
   ASSERT_EQ(storedValues.size(), WXSIZEOF(names) - 1);
   for ( size_t n = 0; names[n]; n++ )
   {
      SCOPED_TRACE(names[n]);
      EXPECT_EQ(textValues[n], storedValues[n]);
   }
   EXPECT_EQ(textEnc, storedEnc);
   EXPECT_NE(storedValues[0].find('\n'), wxString::npos);   // both Received lines
   EXPECT_EQ(storedValues[6], "Ann");

   // These are all combinations of the two lowest flag bits; both messages must list the same
   // names and values in the same order under each.
   for ( int flags : { 0, 1, 2, 3 } )
   {
      SCOPED_TRACE(flags);
      wxArrayString storedNames, storedAll, textNames, textAll;
      stored->GetHeaderIterator().GetAll(&storedNames, &storedAll, flags);
      fromText->GetHeaderIterator().GetAll(&textNames, &textAll, flags);
      EXPECT_EQ(textNames, storedNames);
      EXPECT_EQ(textAll, storedAll);
   }

   EXPECT_TRUE(zmtest::TakeAsserts().empty());
   mf->Close(false);
}

// Every TEST_P above runs once per value, and the lambda makes the test names end in Dovecot or
// LocalMbox instead of a number.
INSTANTIATE_TEST_SUITE_P(Backends, StreamMessageTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i)
                         { return i.param ? "Dovecot" : "LocalMbox"; });

// Reading the header, the text or single header lines must leave a message unseen, while fetching
// a part marks it. This is checked against the server's flags.
TEST(StreamMessageSeen, HeaderAndTextPeekPartsMark)
{
   zmtest::ScratchDir dir("seen");
   Profile *root = CreateGlobalConfig(dir.File("Z.conf"));
   ASSERT_TRUE(root);
   std::unique_ptr<zmtest::TestApp> app(new zmtest::TestApp);
   app->SetProfile(root);

   zmtest::Dovecot& dc = zmtest::Dovecot::Shared();
   ASSERT_TRUE(dc.Ok()) << dc.Error();
   ASSERT_TRUE(dc.AddUser("seen-1", "pw"));
   // The second Received header is folded over two lines, to be joined again in the values
   // expected below.
   const std::string two =
      "Received: from a by b\nReceived: from c\n by d\nFrom: x@y\nSubject: s\n\nbody\n";
   ASSERT_TRUE(dc.SeedMbox("seen-1", "INBOX", {Lf(Fixture("mixed-nested.eml")), two}));

   {
      ZFolder_obj folder(ZFolder::Create("Seen", ZF_IMAP));
      Profile *p = folder->GetProfile();
      p->writeEntry("Imap4Host", wxString::Format("localhost:%d", dc.ImapPort()));
      p->writeEntry("Path", "INBOX");
      p->writeEntry("UseSSL", 0L);
      p->DecRef();
      folder->SetAuthInfo("seen-1", "pw");
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf);
      MailFolderCC *cc = dynamic_cast<MailFolderCC *>(mf.Get());

      // Asks dovecot through doveadm, outside the client's session, so a flag changed only in the
      // client's memory would not count.
      auto flags = [&](UIdType uid)
      {
         std::string out;
         dc.Doveadm({"fetch", "-u", "seen-1", "flags", "mailbox", "INBOX", "uid",
                     std::to_string(uid)}, &out);
         return out;
      };

      HeaderInfo hi;
      hi.SetUId(mail_uid(cc->GetStream(), 1));
      Message_obj msg(MessageCC::Create(cc, hi));
      // These reads have to come before GetPartContent, which sets the flag for good.
      EXPECT_NE(Bytes(msg->GetHeader()).find("Subject: nested"), std::string::npos);
      EXPECT_NE(Bytes(msg->FetchText()).find("first text"), std::string::npos);
      EXPECT_EQ(flags(hi.GetUId()).find("\\Seen"), std::string::npos) << flags(hi.GetUId());
      EXPECT_FALSE(msg->GetStatus() & MailFolder::MSG_STAT_SEEN);

      unsigned long len = 0;
      const void *first = msg->GetPartContent(0, &len);
      EXPECT_EQ(Bytes(first, len), "first text");
      EXPECT_NE(flags(hi.GetUId()).find("\\Seen"), std::string::npos) << flags(hi.GetUId());

      // A second message, still unseen, is needed because the first one is marked by now.
      HeaderInfo hi2;
      hi2.SetUId(mail_uid(cc->GetStream(), 2));
      Message_obj msg2(MessageCC::Create(cc, hi2));
      const char *names[] = { "received", "subject", "x-none", nullptr };
      wxArrayInt encodings;
      const wxArrayString values = msg2->GetHeaderLines(names, &encodings);
      ASSERT_EQ(values.size(), 3u);
      // Repeated headers are joined by a line feed, while the fold inside the second becomes a
      // single space.
      EXPECT_EQ(values[0], "from a by b\nfrom c by d");
      EXPECT_EQ(values[1], "s");
      EXPECT_EQ(values[2], "");
      EXPECT_EQ(encodings.size(), 3u);
      EXPECT_EQ(flags(hi2.GetUId()).find("\\Seen"), std::string::npos);
      mf->Close(false);
   }

   // Same order as in the fixture's TearDown; the block above has already released the folder and
   // its messages.
   MailFolder::CleanUp();
   app->SetProfile(nullptr);
   app.reset();
   SafeDecRef(root);
   DestroyGlobalConfig();
}
