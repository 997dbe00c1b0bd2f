// Posting over NNTP, and PGP/MIME signatures that gpg verifies.
#include "Fixtures.h"
#include "MemoryProfile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <memory>
#include <string>

// last: c-client's macros clash with the standard headers
#include "mail/cclient/SendMessageCC.h"

namespace
{

// Posts an article to a local news server and looks for it among the articles kept there, then has
// gpg check a signed mail, and last drives the cases in which signing must fail. Every test takes
// its settings from NewProfile() and drops that reference at its end. NewArticle() builds the
// posts, while SplitSigned() cuts a multipart/signed message into the exact bytes gpg needs. The
// signing tests share one key directory and must set GNUPGHOME before anything is signed.
zmtest::MemoryProfile *NewProfile()
{
   zmtest::MemoryProfile *p = new zmtest::MemoryProfile("/Profiles");
   p->writeEntry("HostName", "example.invalid");
   p->writeEntry("ReturnAddress", "poster@example.invalid");
   p->writeEntry("KeepCopies", 0L);
   p->writeEntry("UseXFaces", 0L);
   p->writeEntry("GuessSender", 0L);
   return p;
}

std::unique_ptr<SendMessageCC> NewArticle(Profile *profile, const wxString& group,
                                          const wxString& subject)
{
   auto msg = std::unique_ptr<SendMessageCC>(
      static_cast<SendMessageCC *>(SendMessage::Create(profile, Prot_NNTP)));
   msg->SetNewsgroups(group);
   msg->SetSubject(subject);
   msg->AddPart(MimeType::TEXT, "news body\n", 10);
   return msg;
}

// the bytes between "--boundary\r\n" lines: the signed part and the signature
bool SplitSigned(const std::string& raw, std::string *signedPart, std::string *signature,
                 std::string *contentType)
{
   // The search is case-sensitive and relies on the capitals the writer uses. The header is taken
   // up to its first CR LF, so a boundary folded onto a second line would not be found and the
   // result is false.
   const size_t ct = raw.find("Content-Type: MULTIPART/SIGNED");
   if ( ct == std::string::npos )
      return false;
   *contentType = raw.substr(ct, raw.find("\r\n", ct) - ct);
   const size_t b = contentType->find("BOUNDARY=\"");
   if ( b == std::string::npos )
      return false;
   // 10 is the length of BOUNDARY=" with its quote: BOUNDARY="abc" gives the delimiter --abc.
   const std::string boundary = "--" + contentType->substr(b + 10,
                                   contentType->find('"', b + 10) - b - 10);
   const size_t first = raw.find(boundary + "\r\n");
   // The CR LF before a delimiter belongs to the delimiter and not to the part. Left in the signed
   // part, these two bytes would make the signature fail.
   const size_t second = raw.find("\r\n" + boundary + "\r\n", first);
   // If second is npos the sum wraps round to 1 and the search just starts near the front; the
   // check below returns false in that case whatever is found.
   const size_t end = raw.find("\r\n" + boundary + "--", second + 2);
   if ( first == std::string::npos || second == std::string::npos || end == std::string::npos )
      return false;
   const size_t start = first + boundary.size() + 2;
   *signedPart = raw.substr(start, second - start);
   // The 4 covers the CR LF on both sides of the delimiter: with --abc found at 100, the second
   // part starts at 100 + 5 + 4 = 109. Its own headers end at the first blank line, and the
   // signature follows.
   const std::string part2 = raw.substr(second + boundary.size() + 4,
                                        end - second - boundary.size() - 4);
   *signature = part2.substr(part2.find("\r\n\r\n") + 4);
   return true;
}

} // anonymous namespace

TEST(NntpSend, PostedArticleReadsBack)
{
   auto& news = zmtest::NntpServer::Shared();
   ASSERT_TRUE(news.Ok()) << news.Error();
   zmtest::MemoryProfile *profile = NewProfile();
   profile->writeEntry("NewsHost", wxString::Format("localhost:%d", news.Port()));
   profile->writeEntry("NewsHostSSL", 0L);

   // The server is shared and may hold articles from other tests, so the time in the subject picks
   // out this one.
   const wxString subject = wxString::Format("posted %lu", (unsigned long)time(nullptr));
   auto msg = NewArticle(profile, "local.test", subject);
   msg->AddHeaderEntry("X-Custom", "in the article");
   zmtest::LogCapture log;
   ASSERT_TRUE(msg->SendOrQueue()) << log.All();

   // Needed because the checks sit inside the loop: with no matching article they would not run
   // and the test would pass.
   bool found = false;
   for ( const auto& a : news.Articles("local.test") )
   {
      if ( a.raw.find("Subject: " + std::string(subject.utf8_str())) == std::string::npos )
         continue;
      found = true;
      EXPECT_NE(a.raw.find("Newsgroups: local.test\r\n"), std::string::npos) << a.raw;
      EXPECT_NE(a.raw.find("X-Custom: in the article\r\n"), std::string::npos);
      EXPECT_NE(a.raw.find("\r\n\r\nnews body\r\n"), std::string::npos);
      // one line each
      EXPECT_EQ(a.raw.find("\r\nDate:", a.raw.find("\r\nDate:") + 1), std::string::npos);
   }
   EXPECT_TRUE(found);

   // a group the server doesn't carry
   auto bad = NewArticle(profile, "local.nosuchgroup", "lost");
   // Preparing succeeds even for an unknown group, and the refusal comes only from SendNow(). The
   // two steps are called separately to get at both error texts.
   ASSERT_EQ(bad->PrepareForSending(0), SendMessage::Prepare_SendNow);
   wxString general, detailed;
   EXPECT_FALSE(bad->SendNow(&general, &detailed));
   EXPECT_TRUE(general.StartsWith("Failed to post the article")) << general;
   // Only tested for being there, since the general text is the part with a fixed start.
   EXPECT_FALSE(detailed.empty());

   profile->DecRef();
}

TEST(SignSend, SignatureVerifiesWithGpg)
{
   auto& gpg = zmtest::GpgHome::Shared();
   ASSERT_TRUE(gpg.Ok()) << gpg.Error();
   setenv("GNUPGHOME", gpg.Home().c_str(), 1);

   zmtest::MemoryProfile *profile = NewProfile();
   auto msg = std::unique_ptr<SendMessageCC>(
      static_cast<SendMessageCC *>(SendMessage::Create(profile, Prot_SMTP)));
   msg->SetAddresses("to@example.invalid");
   msg->SetSubject("signed");
   // 22 counts bytes: 9 for the first line, 9 for the second and two CR LF pairs. The \xe9 is a
   // single byte in ISO 8859-1, the encoding named in the call.
   msg->AddPart(MimeType::TEXT, "caf\xe9 text\r\nlast line\r\n", 22, wxString(), wxString(),
                nullptr, nullptr, wxFONTENCODING_ISO8859_1);
   msg->EnableSigning(wxString(gpg.Fingerprint()));

   zmtest::LogCapture log;
   wxString text;
   // Signs and renders the message without a server, so the text has the very bytes the signature
   // was made over.
   ASSERT_TRUE(msg->WriteToString(text)) << log.All();
   const std::string raw = SendCC_ToBytes(text);

   std::string signedPart, signature, contentType;
   ASSERT_TRUE(SplitSigned(raw, &signedPart, &signature, &contentType)) << raw;
   EXPECT_NE(contentType.find("protocol=\"application/pgp-signature\"; micalg=pgp-"),
             std::string::npos) << contentType;
   // The part has to begin with its own headers, because the signature covers them along with the
   // body.
   EXPECT_EQ(signedPart.find("Content-Type: TEXT/PLAIN"), 0u) << signedPart;
   // The 8-bit byte shows up as =E9, so the signature was made over the encoded form, not over the
   // text as it was added.
   EXPECT_NE(signedPart.find("caf=E9 text\r\nlast line\r\n"), std::string::npos);

   zmtest::ScratchDir dir("signed");
   ASSERT_TRUE(zmtest::WriteFile(dir.File("part"), signedPart));
   ASSERT_TRUE(zmtest::WriteFile(dir.File("part.asc"), signature));
   std::string out;
   // For a detached signature gpg takes the signature file first and the signed data second.
   // Status fd 1 puts the machine-readable lines into out, where VALIDSIG is looked for below.
   ASSERT_EQ(gpg.Gpg({ "--status-fd", "1", "--verify", dir.File("part.asc"),
                       dir.File("part") }, &out), 0) << out;

   // micalg names the hash of VALIDSIG: <fpr> <date> <time> <expire> <version>
   // <reserved> <pk algo> <hash algo> ...
   const size_t v = out.find("[GNUPG:] VALIDSIG ");
   ASSERT_NE(v, std::string::npos) << out;
   std::vector<std::string> fields;
   std::string line = out.substr(v, out.find('\n', v) - v);
   // Splits at single spaces. The last field has no space after it, so it takes the rest of the
   // line and sets pos to npos, which ends the loop.
   for ( size_t pos = 0; pos != std::string::npos; )
   {
      const size_t sp = line.find(' ', pos);
      fields.push_back(line.substr(pos, sp == std::string::npos ? sp : sp - pos));
      pos = sp == std::string::npos ? sp : sp + 1;
   }
   // Counting from 0, "[GNUPG:]" and "VALIDSIG" are fields 0 and 1 and the fingerprint is 2, which
   // puts the hash algorithm at 9.
   ASSERT_GT(fields.size(), 9u);
   const std::map<std::string, std::string> names = { { "2", "sha1" }, { "8", "sha256" },
      { "9", "sha384" }, { "10", "sha512" } };
   // Checked first because at() throws for a number the table lacks. The keys are OpenPGP hash
   // numbers: a 10 in the status line calls for micalg=pgp-sha512.
   ASSERT_TRUE(names.count(fields[9])) << line;
   EXPECT_NE(contentType.find("micalg=pgp-" + names.at(fields[9])), std::string::npos)
      << contentType << "\n" << line;

   profile->DecRef();
}

TEST(SignSend, FailuresAreReported)
{
   auto& gpg = zmtest::GpgHome::Shared();
   ASSERT_TRUE(gpg.Ok()) << gpg.Error();
   setenv("GNUPGHOME", gpg.Home().c_str(), 1);

   zmtest::MemoryProfile *profile = NewProfile();
   auto msg = std::unique_ptr<SendMessageCC>(
      static_cast<SendMessageCC *>(SendMessage::Create(profile, Prot_SMTP)));
   msg->SetAddresses("to@example.invalid");
   msg->AddPart(MimeType::TEXT, "x", 1);
   // No key matches this user ID, so signing fails while the message is being prepared.
   msg->EnableSigning("nobody-with-this-key@example.invalid");

   zmtest::LogCapture log;
   EXPECT_EQ(msg->PrepareForSending(SendMessage::NeverQueue), SendMessage::Prepare_Failed);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Signing the message failed: ")) << log.All();
   // the failure stays: no unsigned message goes out after it
   wxString text;
   EXPECT_FALSE(msg->WriteToString(text));

   // a message to be signed is not put into the outbox, where it would lose it
   profile->writeEntry("UseOutBox", 1L);
   profile->writeEntry("OutBoxName", "Outbox");
   auto queued = std::unique_ptr<SendMessageCC>(
      static_cast<SendMessageCC *>(SendMessage::Create(profile, Prot_SMTP)));
   queued->SetAddresses("to@example.invalid");
   queued->AddPart(MimeType::TEXT, "x", 1);
   queued->EnableSigning();
   // Drops the messages of the first failure, so the check below sees only what the second message
   // logged.
   log.Clear();
   // The flags are 0 and not NeverQueue as above, so the outbox set in the profile applies and the
   // refusal comes from there.
   EXPECT_EQ(queued->PrepareForSending(0), SendMessage::Prepare_Failed);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "can't be put into the outbox")) << log.All();

   profile->DecRef();
}
