// Opening folders over TLS with certificates the system does not trust: refused,
// or with "accept unsigned certificates" asked for once and pinned.
#include "FolderServerTest.h"
#include "CertFixture.h"

#include "mail/cclient/SSLLayerCC.h"

#include <wx/log.h>

#include <sys/stat.h>

#include <memory>

using namespace fstest;

namespace
{

class CertificateTest : public FolderServerTest
{
protected:
   // the SHA-256 fingerprint as the openssl program writes it
   std::string Fingerprint(const std::string& certFile)
   {
      std::string out;
      EXPECT_EQ(zmtest::Run({"openssl", "x509", "-noout", "-in", certFile, "-fingerprint",
                             "-sha256"}, &out), 0);
      // The text after the first '=' is kept, which drops the label openssl prints before the
      // digits. Without an '=' find() returns npos, npos + 1 wraps to 0 and the whole output
      // stays.
      out = out.substr(out.find('=') + 1);
      while ( !out.empty() && (out.back() == '\n' || out.back() == '\r') )
         out.pop_back();
      return out;
   }
};

} // anonymous namespace

// Without "SSLUnsigned" in the folder's profile the certificate is refused with no question,
// whether TLS follows STARTTLS (2) or starts with the connection (3).
TEST_F(CertificateTest, UnknownAuthorityIsRefused)
{
   const std::string user = NewUser("untrusted", 1);
   zmtest::ScriptedUI ui;

   for ( int ssl : { 2, 3 } )
   {
      ZFolder_obj folder(ImapFolder(wxString::Format("Untrusted%d", ssl), user, "INBOX", ssl));
      zmtest::LogCapture log;
      // The temporary MailFolder_obj takes the reference, so an open that wrongly succeeds fails
      // the test without leaking the folder.
      EXPECT_FALSE(MailFolder_obj(MailFolder::OpenFolder(folder.Get()))) << ssl;
      // the error explains what the user can do about it
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, wxString::Format(
                     "Could not open mailbox 'Untrusted%d'.\n\nYou chose not to trust the "
                     "SSL certificate of this server.", ssl))) << log.All();
   }
   EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(CertificateTest, AcceptUnsignedAsksOncePinsAndRefusesAnother)
{
   const std::string user = NewUser("pinned", 3);
   const std::string fingerprint = Fingerprint(zmtest::TestCA::Shared().CertFile());
   // 32 bytes as two hex digits each, with 31 colons between them: 64 + 31 = 95. Stopping here
   // keeps a failed openssl run from turning into a search for an empty fingerprint below.
   ASSERT_EQ(fingerprint.size(), 95u);

   ZFolder_obj folder(ImapFolder("Unsigned", user, "INBOX", 3));
   Set(folder.Get(), "SSLUnsigned", 1L);

   zmtest::ScriptedUI ui;
   ui.AnswerYes();
   {
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf);
      EXPECT_EQ(mf->GetMessageCount(), 3u);
      // Closing without lingering keeps no connection. A kept one could serve the next open with
      // no new handshake, and the pin would go untested.
      mf->Close(false);
   }
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_NE(ui.Calls()[0].text.find("SHA-256 fingerprint: " + fingerprint), wxString::npos)
      << ui.Calls()[0].text;
   EXPECT_EQ(SSLLayerCC_GetPin("localhost", Dovecot().ImapsPort()), wxString(fingerprint));

   // pinned: no second question
   ui.ClearCalls();
   {
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      EXPECT_TRUE(mf);
      if ( mf )
         mf->Close(false);
   }
   EXPECT_TRUE(ui.Calls().empty());

   // another certificate on the same host and port is refused without a question
   const std::string pinFile(SSLLayerCC_GetPinFile().fn_str());
   // The shared server keeps its certificate, so the pin is changed instead: the CA's own
   // fingerprint is well formed but belongs to another certificate, and the comparison fails as it
   // would after a swap on the server.
   const std::string other = Fingerprint(zmtest::TestCA::Shared().CaFile());
   // The line is host, colon, port, space, fingerprint. Writing the file replaces the pin stored
   // above, and SetUp removes it before the next test.
   ASSERT_TRUE(zmtest::WriteFile(pinFile, "localhost:" +
                                 std::to_string(Dovecot().ImapsPort()) + " " + other + "\n"));
   // A yes stands ready, so a question asked by mistake would let the open succeed and be noticed.
   ui.AnswerYes();
   zmtest::LogCapture log;
   EXPECT_FALSE(MailFolder_obj(MailFolder::OpenFolder(folder.Get())));
   EXPECT_TRUE(ui.Calls().empty());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "is not the one accepted earlier")) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Could not open mailbox 'Unsigned'.")) << log.All();
}

// ----------------------------------------------------------------------------
// certificates made for the test, each served by a dovecot of its own
// ----------------------------------------------------------------------------

namespace
{

// Each test gets a new fixture object and with it a new pki. A test makes its certificate there,
// trusts the root with TrustedCertFile so that only the intended fault is left, and opens a folder
// from FolderOn on a server from ServerWith. The server is declared before the folder so that it
// outlives it.
class MadeCertificateTest : public FolderServerTest
{
protected:
   // a dovecot serving the certificate (with its issuer when sendChain) of name
   std::unique_ptr<zmtest::Dovecot> ServerWith(const std::string& name, bool sendChain)
   {
      zmtest::DovecotOptions o;
      o.certFile = sendChain ? pki.ChainFile(name) : pki.CertFile(name);
      o.keyFile = pki.KeyFile(name);
      std::unique_ptr<zmtest::Dovecot> dc(new zmtest::Dovecot(o));
      // EXPECT rather than ASSERT: gtest's fatal checks return without a value, which this
      // function can't do.
      EXPECT_TRUE(dc->Ok()) << dc->Error();
      EXPECT_TRUE(dc->SeedMbox(dc->User(), "INBOX", 2));
      return dc;
   }

   // an IMAP folder on its TLS port, reached as host
   ZFolder *FolderOn(const zmtest::Dovecot& dc, const wxString& name, const std::string& host)
   {
      ZFolder *f = ZFolder::Create(name, ZF_IMAP, false);
      EXPECT_TRUE(f) << name;
      if ( !f )
         return nullptr;
      // The host given here is the name the certificate is checked against, so it decides between
      // a match and a mismatch.
      Set(f, "Imap4Host", wxString::Format("%s:%d", host, dc.ImapsPort()));
      Set(f, "Path", "INBOX");
      Set(f, "UseSSL", 3L);
      f->SetAuthInfo(dc.User(), dc.Password());
      return f;
   }

   // The server belongs to one test alone, so its log needs no start mark: a login line can only
   // come from the opens made there.
   static bool LoggedIn(const zmtest::Dovecot& dc)
   {
      return dc.ReadLog().find("Login: user=<" + dc.User() + ">") != std::string::npos;
   }

   zmtest::TestPKI pki;
};

} // anonymous namespace

TEST_F(MadeCertificateTest, NameOnlyInTheCommonNameIsAWrongName)
{
   std::string address;
   const std::string name = zmtest::LoopbackMachineName(&address);
   if ( name.empty() )
      GTEST_SKIP() << "this machine has no name on a loopback address";
   // Both certificates are for the same host name, and the second lists it as a subjectAltName.
   // The later open on "in-san" therefore shows that the trust, the name and the server are in
   // order, and that the first refusal was about the name.
   ASSERT_TRUE(pki.MakeServer("cn-only", name, "", false)) << pki.Error();
   ASSERT_TRUE(pki.MakeServer("in-san", name, "subjectAltName=DNS:" + name, false))
      << pki.Error();
   zmtest::TrustedCertFile trust(pki.RootFile());

   {
      auto dc = ServerWith("cn-only", false);
      ZFolder_obj folder(FolderOn(*dc, "CnOnly", name));
      zmtest::ScriptedUI ui;
      zmtest::LogCapture log;
      EXPECT_FALSE(MailFolder_obj(MailFolder::OpenFolder(folder.Get())));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Certificate failure for " + name +
                                 ": hostname mismatch (the certificate does not name " +
                                 name + " among the server names it is valid for)"))
         << log.All();
      EXPECT_FALSE(log.Contains("You chose not to trust")) << log.All();
      EXPECT_TRUE(ui.Calls().empty());
      EXPECT_FALSE(LoggedIn(*dc)) << dc->ReadLog();

      // the same road as any other failure: asked once when unsigned ones may be
      // accepted, refused when the user says no
      Set(folder.Get(), "SSLUnsigned", 1L);
      ui.AnswerNo();
      EXPECT_FALSE(MailFolder_obj(MailFolder::OpenFolder(folder.Get())));
      // The first open asked nothing, so the one call comes from this second open.
      ASSERT_EQ(ui.Calls().size(), 1u);
      EXPECT_TRUE(ui.Calls()[0].text.Contains("hostname mismatch")) << ui.Calls()[0].text;
      EXPECT_FALSE(LoggedIn(*dc)) << dc->ReadLog();
   }

   auto dc = ServerWith("in-san", false);
   ZFolder_obj folder(FolderOn(*dc, "InSan", name));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   EXPECT_EQ(mf->GetMessageCount(), 2u);
   mf->Close(false);
   EXPECT_TRUE(LoggedIn(*dc));
}

TEST_F(MadeCertificateTest, MissingIntermediateIsNamedAsSuch)
{
   // as the public authorities' certificates do, it says where its issuer's is
   ASSERT_TRUE(pki.MakeServer("leaf", "localhost",
                              "subjectAltName=DNS:localhost\n"
                              "authorityInfoAccess=caIssuers;URI:http://ca.example.invalid/i.crt",
                              true)) << pki.Error();
   // Only the root is trusted, so the client depends on the server for the intermediate
   // certificate. The issuer address in the leaf can't help: names under .invalid never resolve.
   zmtest::TrustedCertFile trust(pki.RootFile());
   zmtest::ScriptedUI ui;

   {
      // The leaf goes out alone here and with its issuer further down; the certificate and the
      // trust stay the same, so the chain makes the whole difference.
      auto dc = ServerWith("leaf", false);
      ZFolder_obj folder(FolderOn(*dc, "LeafOnly", "localhost"));
      zmtest::LogCapture log;
      EXPECT_FALSE(MailFolder_obj(MailFolder::OpenFolder(folder.Get())));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Certificate failure for localhost: unable to "
                                 "get local issuer certificate (the server did not send the "
                                 "certificate of the authority that issued its own)"))
         << log.All();
      EXPECT_FALSE(log.Contains("Self-signed certificate or untrusted authority")) << log.All();
      EXPECT_FALSE(log.Contains("You chose not to trust")) << log.All();
      EXPECT_TRUE(ui.Calls().empty());
      EXPECT_FALSE(LoggedIn(*dc)) << dc->ReadLog();
   }

   auto dc = ServerWith("leaf", true);
   ZFolder_obj folder(FolderOn(*dc, "FullChain", "localhost"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   EXPECT_EQ(mf->GetMessageCount(), 2u);
   mf->Close(false);
   EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(MadeCertificateTest, ExpiredCertificateSaysWhen)
{
   // The name matches and the root is trusted, so the validity period is the only thing left to
   // fail.
   ASSERT_TRUE(pki.MakeServer("expired", "localhost", "subjectAltName=DNS:localhost", false,
                              -1)) << pki.Error();
   zmtest::TrustedCertFile trust(pki.RootFile());
   zmtest::ScriptedUI ui;

   auto dc = ServerWith("expired", false);
   ZFolder_obj folder(FolderOn(*dc, "Expired", "localhost"));
   zmtest::LogCapture log;
   EXPECT_FALSE(MailFolder_obj(MailFolder::OpenFolder(folder.Get())));
   // The expected text stops before the date, which changes from run to run.
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Certificate failure for localhost: certificate "
                              "has expired (the server's certificate expired on "))
      << log.All();
   EXPECT_FALSE(log.Contains("You chose not to trust")) << log.All();
   EXPECT_FALSE(LoggedIn(*dc)) << dc->ReadLog();
}
