// Our TLS layer under c-client against the real dovecot: every way in, certificate
// verification, the question about an unverified certificate and the pins.
#include "CClientTestHelpers.h"

#include <gtest/gtest.h>

#include "FixtureUtil.h"

#include <wx/log.h>

#include <memory>
#include <string>

#include <c-client/c-client.h>

namespace
{

// The reason expected wherever the server's certificate is met without a TrustedTestCA in scope.
const std::string UNTRUSTED = "unable to get local issuer certificate "
                              "(Self-signed certificate or untrusted authority)";

// All tests talk to one shared dovecot, so each creates its own user and sets its own trust. A
// test without a TrustedTestCA sees the certificate as coming from an unknown authority; with one,
// the chain verifies.
class TlsTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // A fatal failure here keeps the test body from running against a server that did not start.
      ASSERT_TRUE(dc.Ok()) << dc.Error();
      cctest::Prepare();
   }

   // "{localhost:port<flags>/user=...}INBOX"
   std::string Spec(int port, const std::string& flags, const std::string& user,
                    const std::string& host = "localhost")
   {
      return "{" + host + ":" + std::to_string(port) + flags + "/user=" + user + "}INBOX";
   }

   // a user of our own with this many messages in INBOX
   std::string NewUser(const std::string& base, size_t messages)
   {
      // Static, because gtest makes a new fixture object for each test: a plain member would start
      // again and give a repeated test a name the shared server already has.
      static int s_count = 0;
      const std::string name = base + "-" + std::to_string(++s_count);
      // Tests build this password again as "pw of " + user when they log in, so the two have to
      // stay alike.
      EXPECT_TRUE(dc.AddUser(name, "pw of " + name));
      EXPECT_TRUE(dc.SeedMbox(name, "INBOX", messages));
      return name;
   }

   // Only a reference: the server outlives the fixture and keeps the users of earlier tests.
   zmtest::Dovecot& dc = zmtest::Dovecot::Shared();
};

} // anonymous namespace

TEST_F(TlsTest, OpensInboxOverEachPath)
{
   const std::string user = NewUser("paths", 4);
   zmtest::TrustedTestCA trust;

   // The last column works as a yes or no, as only its first character is looked at: "" means that
   // no TLS version may appear in the log.
   struct { const char *flags; int port; const char *tls; } cases[] = {
      { "/notls", dc.ImapPort(), "" },
      { "/tls", dc.ImapPort(), "TLS" },
      { "", dc.ImapPort(), "TLS" },               // TLS if available: the server offers it
      { "/ssl", dc.ImapsPort(), "TLS" },
      { "/notls/pop3", dc.Pop3Port(), "" },
      { "/tls/pop3", dc.Pop3Port(), "TLS" },
      { "/pop3", dc.Pop3Port(), "TLS" },
      { "/ssl/pop3", dc.Pop3sPort(), "TLS" },
   };
   for ( const auto& c : cases )
   {
      // A new capture for each row, or the version logged for an earlier connection could be taken
      // for this one's.
      zmtest::LogCapture log({"cccback"});
      unsigned long count = 0;
      EXPECT_TRUE(cctest::OpenOnce(Spec(c.port, c.flags, user), user, "pw of " + user,
                                   0, &count)) << c.flags << "\n" << log.All();
      EXPECT_EQ(count, 4u) << c.flags;

      const std::string version = cctest::TlsVersionIn(log);
      if ( *c.tls )
         EXPECT_TRUE(version == "TLSv1.2" || version == "TLSv1.3") << c.flags << ": " << version;
      else
         EXPECT_EQ(version, "") << c.flags;
   }
}

TEST_F(TlsTest, UnknownAuthorityIsRefused)
{
   const std::string user = NewUser("untrusted", 1);
   // Given no answer, it is there to show that nothing was asked: without /novalidate-cert a bad
   // certificate is refused outright.
   zmtest::ScriptedUI ui;

   struct { const char *flags; int port; } cases[] = {
      { "/tls", dc.ImapPort() },
      { "", dc.ImapPort() },      // no falling back to a plain connection either
      { "/ssl", dc.ImapsPort() },
      { "/ssl/pop3", dc.Pop3sPort() },
      { "/pop3", dc.Pop3Port() },
   };
   for ( const auto& c : cases )
   {
      zmtest::LogCapture log;
      EXPECT_FALSE(cctest::OpenOnce(Spec(c.port, c.flags, user), user, "pw of " + user))
         << c.flags;
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Certificate failure for localhost: " + UNTRUSTED))
         << c.flags << "\n" << log.All();
   }
   EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(TlsTest, UnverifiedCertificateIsAskedForOnceAndPinned)
{
   const std::string user = NewUser("pinning", 2);
   const std::string cert = zmtest::TestCA::Shared().CertFile();
   const std::string fingerprint = cctest::CertFact(cert, "fingerprint");
   // A SHA-256 hash has 32 bytes, written as two hex digits each with colons between: 64 + 31 = 95
   // characters.
   ASSERT_EQ(fingerprint.size(), 95u) << fingerprint;

   zmtest::ScriptedUI ui;
   ui.AnswerYes();
   // /novalidate-cert does not skip the check here: it turns the refusal into a question to the
   // user.
   const std::string spec = Spec(dc.ImapsPort(), "/ssl/novalidate-cert", user);
   unsigned long count = 0;
   ASSERT_TRUE(cctest::OpenOnce(spec, user, "pw of " + user, 0, &count));
   EXPECT_EQ(count, 2u);

   ASSERT_EQ(ui.Calls().size(), 1u);
   const zmtest::UICall& q = ui.Calls()[0];
   EXPECT_EQ(q.kind, "yesno");
   EXPECT_TRUE(q.flags & ZDlg_NoDefault);
   EXPECT_TRUE(q.box.empty());   // no answer remembered in a message box
   const std::string text(q.text.utf8_str());
   // The facts are read from the certificate file rather than written out, so they still match
   // when the test CA is made anew.
   const std::string expected[] = {
      "server localhost (port " + std::to_string(dc.ImapsPort()) + ")",
      "unable to get local issuer certificate",
      "Subject: " + cctest::CertFact(cert, "subject"),
      "Issuer: " + cctest::CertFact(cert, "issuer"),
      "Valid from: " + cctest::CertFact(cert, "notBefore"),
      "Valid until: " + cctest::CertFact(cert, "notAfter"),
      "SHA-256 fingerprint: " + fingerprint,
   };
   for ( const auto& e : expected )
      EXPECT_NE(text.find(e), std::string::npos) << e << "\nin:\n" << text;

   // A pin is one line of host:port, a space and the fingerprint. The whole file is compared, so a
   // pin left over from another test would fail this one.
   const std::string pinLine = "localhost:" + std::to_string(dc.ImapsPort()) + " " +
                               fingerprint + "\n";
   EXPECT_EQ(cctest::PinFileText(), pinLine);
   const std::string pinFile(SSLLayerCC_GetPinFile().fn_str());
   EXPECT_EQ(cctest::FileMode(pinFile), 0600);
   // The directory is the file's path up to the last slash; it too has to be closed to other
   // users.
   EXPECT_EQ(cctest::FileMode(pinFile.substr(0, pinFile.rfind('/'))), 0700);

   // the pinned certificate needs no question, and the pin outlives the flag
   ui.ClearCalls();
   // The scripted answer is still Yes, so success alone would prove little; the empty list of
   // calls shows that the pin was used.
   EXPECT_TRUE(cctest::OpenOnce(spec, user, "pw of " + user));
   EXPECT_TRUE(cctest::OpenOnce(Spec(dc.ImapsPort(), "/ssl", user), user, "pw of " + user));
   EXPECT_TRUE(ui.Calls().empty());

   // the same certificate on another port is another question; No refuses it
   zmtest::LogCapture log;
   // Pins are kept by host and port, so the one for the IMAPS port does not cover the IMAP port,
   // although the certificate is the same.
   ui.AnswerNo();
   EXPECT_FALSE(cctest::OpenOnce(Spec(dc.ImapPort(), "/tls/novalidate-cert", user),
                                 user, "pw of " + user));
   EXPECT_EQ(ui.Calls().size(), 1u);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Certificate failure for localhost: " + UNTRUSTED))
      << log.All();
   // Answering No must neither add a pin nor disturb the one already there.
   EXPECT_EQ(cctest::PinFileText(), pinLine);
}

TEST_F(TlsTest, ChangedCertificateIsRefusedAlthoughPinned)
{
   const std::string user = NewUser("changed", 1);
   // a pin for a different certificate: the one of the CA itself
   const std::string other = cctest::CertFact(zmtest::TestCA::Shared().CaFile(), "fingerprint");
   ASSERT_FALSE(other.empty());
   const std::string pinFile(SSLLayerCC_GetPinFile().fn_str());
   const std::string dir = pinFile.substr(0, pinFile.rfind('/'));
   // Nothing has been accepted in this test yet, so the directory may not exist and the file could
   // not be written.
   ASSERT_TRUE(zmtest::fixture::MakeDirs(dir, 0700));
   // The wrong pin stands between a comment and an entry for another host. Both have to be passed
   // over when the pin is looked up, and both have to be in the file unchanged afterwards.
   const std::string pins = "# pins\nlocalhost:" + std::to_string(dc.ImapsPort()) + " " +
                            other + "\nexample.invalid:993 AB:CD\n";
   ASSERT_TRUE(zmtest::WriteFile(pinFile, pins));

   zmtest::ScriptedUI ui;
   // Yes is ready on purpose: if the changed certificate led to a question, the connection would
   // open and the test would fail.
   ui.AnswerYes();
   {
      zmtest::LogCapture log;
      EXPECT_FALSE(cctest::OpenOnce(Spec(dc.ImapsPort(), "/ssl/novalidate-cert", user),
                                    user, "pw of " + user));
      EXPECT_TRUE(ui.Calls().empty());
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "is not the one accepted earlier")) << log.All();
      // The message has to name the fingerprint accepted earlier, so that the user can compare.
      EXPECT_TRUE(log.Contains(other)) << log.All();
      EXPECT_EQ(cctest::PinFileText(), pins);
   }

   // a certificate that verifies needs no pin and is not held against one
   zmtest::TrustedTestCA trust;
   // The wrong pin is still in the file. Success shows that a pin matters only when verification
   // fails.
   EXPECT_TRUE(cctest::OpenOnce(Spec(dc.ImapsPort(), "/ssl/novalidate-cert", user),
                                user, "pw of " + user));
   EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(TlsTest, CertificateForAnotherNameIsRefused)
{
   std::string address;
   const std::string name = cctest::MachineName(&address);
   // The name has to lead to the very address dovecot listens on, or the connection would fail
   // before any certificate is seen.
   if ( name.empty() || address != dc.Address() )
      GTEST_SKIP() << "no name of this machine reaches " << dc.Address();

   const std::string user = NewUser("othername", 1);
   zmtest::TrustedTestCA trust;   // the chain is fine, the name is not
   zmtest::ScriptedUI ui;

   zmtest::LogCapture log;
   EXPECT_FALSE(cctest::OpenOnce(Spec(dc.ImapsPort(), "/ssl", user, name), user,
                                 "pw of " + user));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Certificate failure for " + name +
                                           ": hostname mismatch")) << log.All();
   // The authority is trusted here, so the wrong name has to be the only complaint.
   EXPECT_FALSE(log.Contains("Self-signed"));
   EXPECT_TRUE(ui.Calls().empty());

   // With the flag the mismatch becomes a question as well, and the question has to state the
   // reason. Answering No still refuses the server.
   ui.AnswerNo();
   EXPECT_FALSE(cctest::OpenOnce(Spec(dc.ImapsPort(), "/ssl/novalidate-cert", user, name),
                                 user, "pw of " + user));
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_TRUE(ui.Calls()[0].text.Contains("hostname mismatch"));
}

TEST_F(TlsTest, ServerWithOnlyOldTlsIsRefused)
{
   const int port = zmtest::FreePort();
   zmtest::TestCA& ca = zmtest::TestCA::Shared();
   // A server limited to TLS 1.1. Recent OpenSSL allows that version only at security level 0,
   // hence the cipher string; without it the server could not negotiate at all.
   const pid_t pid = zmtest::fixture::Spawn(
      { "openssl", "s_server", "-quiet", "-accept", "127.0.0.1:" + std::to_string(port),
        "-cert", ca.CertFile(), "-key", ca.KeyFile(), "-tls1_1",
        "-cipher", "DEFAULT:@SECLEVEL=0" }, {}, "");
   ASSERT_GT(pid, 0);
   // A shared_ptr calls its deleter even for a null pointer, unlike unique_ptr. This stops the
   // process on every way out, including a failed ASSERT.
   std::shared_ptr<void> stop(nullptr, [pid](void *) {
      zmtest::fixture::StopProcess(pid, 500); });

   zmtest::fixture::LineClient probe;
   bool up = false;
   // Spawn() returning does not mean that the port is open yet. 100 tries with pauses of 50 ms
   // give the server about 5 seconds.
   for ( int n = 0; n < 100 && !up; n++ )
   {
      up = probe.Connect(port, 100);
      if ( !up )
         usleep(50000);
   }
   // s_server handles one client at a time, so a probe left open would block the connection under
   // test.
   probe.Close();
   ASSERT_TRUE(up);

   // With the authority trusted, the certificate cannot be what fails, which leaves the protocol
   // version.
   zmtest::TrustedTestCA trust;
   zmtest::LogCapture log;
   EXPECT_FALSE(cctest::OpenOnce(Spec(port, "/ssl", "nobody"), "nobody", "x"));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "TLS negotiation with localhost failed: "))
      << log.All();
}
