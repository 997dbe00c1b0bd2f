// Attached files at the receiver: what a MIME parser decodes from the message
// the SMTP server kept is the file byte for byte, text files in their CR LF form;
// the same for a message sent on again from the folder it was kept in.
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Message.h"
#include "Profile.h"
#include "ZFolder.h"

#include <wx/utils.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../unit/sending/SendTestUtil.h"

namespace
{

// Attaches a fixed table of files to one mail, sends it to a local SMTP server and compares
// SHA-256 digests of the decoded parts with digests of the bytes expected. Files() supplies the
// table, Expected() the form a file has on arrival, and ExpectFilesIn() joins the two sides
// through DecodedDigests() and Sha256(). The test runs with Mail8Bit on and then off. In the first
// pass Keep() also stores the received message in a local mailbox, and a second mail is made from
// that copy and checked the same way. The fixture owns the server, the profile, and the folders
// and messages that Keep() opens.
struct Attachment
{
   const char *name;
   MimeType::Primary type;
   const char *subtype;
   std::string bytes;
};

// a PNG signature and every byte value after it
std::string Png()
{
   std::string png("\x89PNG\r\n\x1a\n", 8);
   // The 256 byte values come twice, so the file has 8 + 512 = 520 bytes, among them NUL, a CR
   // without LF and bytes above 127.
   for ( int i = 0; i < 512; i++ )
      png += char(i % 256);
   return png;
}

std::string Pdf()
{
   // ASCII only, LF line ends, the offsets in its xref count those bytes
   return "%PDF-1.4\n"
          "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
          "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
          "xref\n0 3\n0000000000 65535 f \n0000000009 00000 n \n0000000059 00000 n \n"
          "trailer << /Size 3 /Root 1 0 R >>\nstartxref\n113\n%%EOF\n";
}

const std::vector<Attachment>& Files()
{
   // Names must be unique and free of spaces: DecodedDigests() uses them as map keys and ends the
   // name at the first space. The entries cover a missing last line end, no content at all, CR
   // without LF, and a 1500-byte line, longer than the 998 bytes RFC 5322 allows.
   static const std::vector<Attachment> files = {
      { "doc.pdf", MimeType::APPLICATION, "PDF", Pdf() },
      { "run.sh", MimeType::APPLICATION, "X-SH", "#!/bin/sh\necho hello\nexit 0\n" },
      { "data.json", MimeType::APPLICATION, "JSON", "{\"a\": 1,\n \"b\": [true, null]}" },
      { "dot.png", MimeType::IMAGE, "PNG", Png() },
      // nothing in it needs a change: it may go as it stands
      { "crlf.bin", MimeType::APPLICATION, "OCTET-STREAM", "one\r\ntwo\r\n" },
      { "noend.bin", MimeType::APPLICATION, "OCTET-STREAM", "one\r\ntwo" },
      { "empty.bin", MimeType::APPLICATION, "OCTET-STREAM", "" },
      { "cr.bin", MimeType::APPLICATION, "OCTET-STREAM", "old mac\rline ends\r" },
      { "long.bin", MimeType::APPLICATION, "OCTET-STREAM", std::string(1500, 'z') + "\r\n" },
      { "notes.txt", MimeType::TEXT, "PLAIN", "first line\nsecond line\n" },
   };
   return files;
}

// what a file must decode to: text in its canonical form
std::string Expected(const Attachment& a)
{
   if ( a.type != MimeType::TEXT )
      return a.bytes;
   std::string crlf;
   for ( char c : a.bytes )
   {
      // Each LF gains a CR, so the 23 bytes of notes.txt become 25. A text entry must be written
      // with bare LF, since one that already had CR LF would come out as CR CR LF.
      if ( c == '\n' )
         crlf += '\r';
      crlf += c;
   }
   return crlf;
}

// file name -> hex digest of each attached part as Python's email package
// decodes it
std::map<std::string, std::string> DecodedDigests(const std::string& raw, zmtest::ScratchDir& dir)
{
   const std::string file = dir.File("received.eml");
   EXPECT_TRUE(zmtest::WriteFile(file, raw));
   std::string out;
   // walk() also reaches nested parts, and a part without a file name, such as the message text,
   // prints nothing. decode=True undoes the transfer encoding, so the digest is of the content and
   // not of its wire form.
   const int rc = zmtest::RunPython(
      "import email, hashlib, sys\n"
      "m = email.message_from_bytes(open(sys.argv[1], 'rb').read())\n"
      "for p in m.walk():\n"
      "    n = p.get_filename()\n"
      "    if n:\n"
      "        print(n, hashlib.sha256(p.get_payload(decode=True)).hexdigest(),\n"
      "              p.get('Content-Transfer-Encoding', '7bit'))\n",
      { file }, &out);
   EXPECT_EQ(rc, 0) << out;

   std::map<std::string, std::string> digests;
   size_t pos = 0;
   while ( pos < out.size() )
   {
      size_t end = out.find('\n', pos);
      // A last line without a newline runs to the end of the output; pos then lands past the end
      // and the loop stops.
      if ( end == std::string::npos )
         end = out.size();
      const std::string line = out.substr(pos, end - pos);
      const size_t sp = line.find(' ');
      // The line is "name digest encoding": the digest is the 64 hex digits after the first space,
      // and the encoding behind it is dropped. A line without a space is skipped, and of two parts
      // with one name the later wins.
      if ( sp != std::string::npos )
         digests[line.substr(0, sp)] = line.substr(sp + 1, 64);
      pos = end + 1;
   }
   return digests;
}

std::string Sha256(const std::string& bytes, zmtest::ScratchDir& dir)
{
   const std::string file = dir.File("expected.bin");
   EXPECT_TRUE(zmtest::WriteFile(file, bytes));
   std::string out;
   zmtest::RunPython("import hashlib, sys\n"
                     "print(hashlib.sha256(open(sys.argv[1], 'rb').read()).hexdigest())\n",
                     { file }, &out);
   // Only the 64 hex digits are kept, without the newline print() adds, so the result compares
   // equal to a value from DecodedDigests().
   return out.substr(0, 64);
}

class AttachmentWire : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(m_smtp.Ok()) << m_smtp.Error();
      m_root = CreateGlobalConfig(m_dir.File("Z.conf"));
      ASSERT_NE(m_root, nullptr);
      m_app.reset(new zmtest::TestApp);
      m_app->SetProfile(m_root);
      m_root->writeEntry("HostName", "example.invalid");
      m_root->writeEntry("ReturnAddress", "me@example.invalid");
      m_root->writeEntry("KeepCopies", 0L);
      m_root->writeEntry("UseXFaces", 0L);
      m_root->writeEntry("GuessSender", 0L);
      m_root->writeEntry("MailHostSSL", 0L);
      // The port is known only once the server runs, so this entry can't be a constant.
      m_root->writeEntry("MailHost", wxString::Format("localhost:%d", m_smtp.Port()));
      m_home = std::string(wxGetHomeDir().fn_str());
      // The result is not looked at, so a directory that exists already will do. Keep() writes its
      // mailbox file there.
      mkdir((m_home + "/mail").c_str(), 0700);
   }

   // Taken down from the users to what they use: messages before the folders they were read from,
   // folders before the library's clean-up, and the application lets go of the profile before its
   // last reference here is dropped.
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

   void ExpectFilesIn(const std::string& raw, const std::string& what)
   {
      const auto digests = DecodedDigests(raw, m_dir);
      for ( const Attachment& a : Files() )
      {
         const auto it = digests.find(a.name);
         // Stops before the end iterator is dereferenced. The assertion leaves only this function,
         // so the files after a missing one go unchecked while the test itself continues.
         ASSERT_NE(it, digests.end()) << what << ": " << a.name << "\n" << raw;
         EXPECT_EQ(it->second, Sha256(Expected(a), m_dir)) << what << ": " << a.name
                                                           << "\n" << raw;
      }
   }

   // the message kept as the only one of a local mailbox, read back from there
   const Message *Keep(const std::string& raw)
   {
      const std::string file = m_home + "/mail/kept";
      // An mbox file starts each message with a "From " line; without it the folder would find no
      // message in the file.
      std::string mbox = "From someone@example.invalid Mon Jan  1 10:00:00 2024\n";
      // Only a CR directly before LF is dropped: "a\r\nb\rc" becomes "a\nb\rc", so a CR standing
      // alone stays in the message.
      for ( size_t i = 0; i < raw.size(); i++ )
         if ( raw[i] != '\r' || i + 1 >= raw.size() || raw[i + 1] != '\n' )
            mbox += raw[i];
      mbox += "\n";
      EXPECT_TRUE(zmtest::WriteFile(file, mbox));
      ZFolder_obj folder(ZFolder::Create("Kept", ZF_FILE));
      EXPECT_TRUE(folder);
      if ( !folder )
         return nullptr;
      Profile *p = folder->GetProfile();
      // The folder has to point at the file before OpenFolder() below is called with it.
      p->writeEntry("Path", wxString(file));
      p->DecRef();

      MailFolder *mf = MailFolder::OpenFolder(folder.Get());
      EXPECT_TRUE(mf);
      if ( !mf )
         return nullptr;
      // The folder stays open until TearDown(), because the message returned is still read after
      // this function ends.
      m_folders.push_back(mf);
      HeaderInfoList *headers = mf->GetHeaders();
      EXPECT_TRUE(headers && headers->Count() == 1);
      // Tests again what was just expected: EXPECT doesn't stop, and ASSERT can't be used in a
      // function that returns a value. Any count but one means the mailbox wasn't read as a single
      // message.
      if ( !headers || headers->Count() != 1 )
      {
         SafeDecRef(headers);
         return nullptr;
      }
      Message *msg = mf->GetMessage(headers->GetItemByIndex(0)->GetUId());
      headers->DecRef();
      // The fixture keeps the reference and drops it in TearDown(), so a caller must not call
      // DecRef() on the result.
      if ( msg )
         m_messages.push_back(msg);
      return msg;
   }

   zmtest::SmtpServer m_smtp;
   zmtest::ScratchDir m_dir{"attachwire"};
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
   std::string m_home;
   std::vector<MailFolder *> m_folders;
   std::vector<Message *> m_messages;
};

} // anonymous namespace

TEST_F(AttachmentWire, FilesArriveByteForByteAndSoDoTheirForwards)
{
   // 8-bit comes first, and only that pass goes on to the kept copy.
   for ( long mail8bit : { 1L, 0L } )
   {
      m_root->writeEntry("Mail8Bit", mail8bit);
      const std::string what = mail8bit ? "8BITMIME" : "7-bit";
      m_smtp.Clear();

      std::unique_ptr<SendMessageCC> msg(
         static_cast<SendMessageCC *>(SendMessage::Create(m_root, Prot_SMTP)));
      msg->SetSubject("files");
      msg->SetAddresses("to@example.invalid");
      const std::string text = "see the files\n";
      msg->AddPart(MimeType::TEXT, text.data(), text.size());
      for ( const Attachment& a : Files() )
      {
         // The name goes into both headers, as FILENAME of the disposition and NAME of the content
         // type. Python's get_filename() reads the first and falls back on the second.
         MessageParameterList dispParams, params;
         dispParams.push_back({ "FILENAME", a.name });
         params.push_back({ "NAME", a.name });
         // The size is passed along with the data because dot.png contains NUL bytes and empty.bin
         // has none at all.
         msg->AddPart(a.type, a.bytes.data(), a.bytes.size(), a.subtype, "ATTACHMENT",
                      &dispParams, &params, wxFONTENCODING_SYSTEM);
      }
      zmtest::LogCapture log;
      ASSERT_TRUE(msg->SendOrQueue()) << log.All();
      auto got = m_smtp.Received();
      ASSERT_EQ(got.size(), 1u) << what;
      ExpectFilesIn(got[0].raw, what);

      // sent on from the folder it was kept in: its parts as it holds them
      if ( mail8bit )
      {
         const Message *kept = Keep(got[0].raw);
         ASSERT_TRUE(kept);
         // Forgets the first delivery, so that the count of one below can only be the message sent
         // on. The raw bytes are still in got, which is a copy.
         m_smtp.Clear();
         std::unique_ptr<SendMessageCC> again(
            static_cast<SendMessageCC *>(SendMessage::CreateFromMsg(m_root, kept)));
         ASSERT_TRUE(again);
         again->SetAddresses("next@example.invalid");
         ASSERT_TRUE(again->SendOrQueue()) << log.All();
         got = m_smtp.Received();
         ASSERT_EQ(got.size(), 1u);
         ExpectFilesIn(got[0].raw, "sent on");
      }
   }
}
