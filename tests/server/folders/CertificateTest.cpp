// Opening folders over TLS with certificates the system does not trust: refused,
// or with "accept unsigned certificates" asked for once and pinned.
#include "FolderServerTest.h"

#include "../../../src/mail/SSLLayerCC.h"

#include <wx/log.h>

#include <sys/stat.h>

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
      out = out.substr(out.find('=') + 1);
      while ( !out.empty() && (out.back() == '\n' || out.back() == '\r') )
         out.pop_back();
      return out;
   }
};

} // anonymous namespace

TEST_F(CertificateTest, UnknownAuthorityIsRefused)
{
   const std::string user = NewUser("untrusted", 1);
   zmtest::ScriptedUI ui;

   for ( int ssl : { 2, 3 } )
   {
      ZFolder_obj folder(ImapFolder(wxString::Format("Untrusted%d", ssl), user, "INBOX", ssl));
      zmtest::LogCapture log;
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
   ASSERT_EQ(fingerprint.size(), 95u);

   ZFolder_obj folder(ImapFolder("Unsigned", user, "INBOX", 3));
   Set(folder.Get(), "SSLUnsigned", 1L);

   zmtest::ScriptedUI ui;
   ui.AnswerYes();
   {
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf);
      EXPECT_EQ(mf->GetMessageCount(), 3u);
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
   const std::string other = Fingerprint(zmtest::TestCA::Shared().CaFile());
   ASSERT_TRUE(zmtest::WriteFile(pinFile, "localhost:" +
                                 std::to_string(Dovecot().ImapsPort()) + " " + other + "\n"));
   ui.AnswerYes();
   zmtest::LogCapture log;
   EXPECT_FALSE(MailFolder_obj(MailFolder::OpenFolder(folder.Get())));
   EXPECT_TRUE(ui.Calls().empty());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "is not the one accepted earlier")) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Could not open mailbox 'Unsigned'.")) << log.All();
}
