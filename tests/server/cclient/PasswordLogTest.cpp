// With protocol debugging on, a login over any path leaves no password in the log.
#include "CClientTestHelpers.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <string>

#include <c-client/c-client.h>

namespace
{

// the password or what would carry it in a SASL exchange
std::string SecretIn(const wxString& logged, const std::string& login, const std::string& pw)
{
   const std::string text(logged.utf8_str());
   // Base64 works on groups of three bytes, so the encoded password looks different inside a
   // longer message. For "tester" it starts at offset 1 + 6 + 1 = 8, which is no multiple of
   // three, and Base64(pw) would not match there. Hence the complete PLAIN messages, without and
   // with an authorization identity.
   const std::string forms[] = {
      pw, cctest::Base64(pw), cctest::Base64(std::string(1, '\0') + login + '\0' + pw),
      cctest::Base64(login + '\0' + login + '\0' + pw),
   };
   for ( const auto& f : forms )
   {
      // Returning the form itself, not a bool, makes a failed comparison with "" print what was
      // leaked.
      if ( text.find(f) != std::string::npos )
         return f;
   }
   return std::string();
}

} // anonymous namespace

TEST(PasswordLog, DebugLoginsShowNoPassword)
{
   cctest::Prepare();
   auto& dc = zmtest::Dovecot::Shared();
   ASSERT_TRUE(dc.Ok()) << dc.Error();
   const std::string pw = "Sec-r3t-dbg";
   // The dovecot is shared, so a repeated run of this test needs a new user name.
   static int s_run = 0;
   const std::string user = "debugged-" + std::to_string(++s_run);
   ASSERT_TRUE(dc.AddUser(user, pw));
   ASSERT_TRUE(dc.SeedMbox(user, "INBOX", 1));
   // Needed for the /tls and /ssl rows, whose server certificate would otherwise be refused before
   // any login.
   zmtest::TrustedTestCA trust;

   // These servers offer no TLS. The logins go through only because the spec names localhost,
   // where a password in clear is allowed.
   cctest::ScriptServer imapPlain([](cctest::ScriptConn& c) {
      cctest::ImapScript(c, "IMAP4rev1 AUTH=PLAIN AUTH=LOGIN"); });
   cctest::ScriptServer imapLogin([](cctest::ScriptConn& c) {
      cctest::ImapScript(c, "IMAP4rev1"); });
   cctest::ScriptServer pop3([](cctest::ScriptConn& c) { cctest::Pop3UserScript(c); });

   auto spec = [&user](int port, const char *flags) {
      return "{localhost:" + std::to_string(port) + flags + "/user=" + user + "}INBOX";
   };
   const std::string cases[] = {
      spec(dc.ImapPort(), "/notls"), spec(dc.ImapPort(), "/tls"),
      spec(dc.ImapsPort(), "/ssl"), spec(dc.Pop3Port(), "/notls/pop3"),
      spec(dc.Pop3Port(), "/tls/pop3"), spec(dc.Pop3sPort(), "/ssl/pop3"),
      spec(imapPlain.Port(), ""), spec(imapLogin.Port(), ""),
      spec(pop3.Port(), "/pop3"),
   };
   for ( const auto& c : cases )
   {
      zmtest::LogCapture log({"cccback"});
      EXPECT_TRUE(cctest::OpenOnce(c, user, pw, OP_DEBUG)) << c << "\n" << log.All();
      // the exchange itself was logged
      EXPECT_TRUE(log.Contains("<suppressed>") || log.Contains("CRAM-MD5"))
         << c << "\n" << log.All();
      EXPECT_EQ(SecretIn(log.All(), user, pw), "") << c << "\n" << log.All();
   }
}

TEST(PasswordLog, DebugSmtpLoginShowsNoPassword)
{
   cctest::Prepare();
   zmtest::SmtpOptions o;
   o.starttls = o.auth = true;
   o.password = "Smtp-s3cret";
   zmtest::SmtpServer smtp(o);
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   zmtest::TrustedTestCA trust;

   zmtest::LogCapture log({"cccback"});
   std::string entry = smtp.Host() + ":" + std::to_string(smtp.Port()) + "/tls/user=tester";
   // smtp_open() takes a null-terminated list of writable strings, so it gets the buffer of entry,
   // which has to outlive the call.
   char *hosts[] = { &entry[0], nullptr };
   CClient_SetLoginData("tester", o.password,
                        smtp.Host() + ":" + std::to_string(smtp.Port()));
   SENDSTREAM *stream = smtp_open(hosts, SOP_DEBUG);
   // Cleared before the assertion, which may leave the test, so that the password does not stay
   // set for later tests.
   CClient_ClearLoginData();
   ASSERT_TRUE(stream) << log.All();
   smtp_close(stream);

   // Without this the next check would also pass on a log that holds no login at all.
   EXPECT_TRUE(log.Contains("AUTH ")) << log.All();
   EXPECT_EQ(SecretIn(log.All(), "tester", o.password), "") << log.All();
}
