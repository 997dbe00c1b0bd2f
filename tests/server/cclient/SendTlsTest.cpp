// Our TLS layer under c-client's SMTP client.
#include "CClientTestHelpers.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <string>

#include <c-client/c-client.h>

namespace
{

// sends one short message; false when c-client could not open or send
bool SendOne(const std::string& host, zmtest::LogCapture *log = nullptr)
{
   std::string entry = host;
   char *hosts[] = { &entry[0], nullptr };
   // The login data is given for host and port without the flags: "localhost:2525/tls/user=tester"
   // becomes "localhost:2525". With no slash, find() returns npos and the whole string is used.
   CClient_SetLoginData("tester", "s3cret", host.substr(0, host.find('/')));
   SENDSTREAM *stream = smtp_open(hosts, SOP_DEBUG);
   // Cleared before the null check, so that neither way out leaves the password set.
   CClient_ClearLoginData();
   if ( !stream )
      return false;

   ENVELOPE *env = mail_newenvelope();
   // Arrays rather than literals, since the address parser takes writable strings.
   char from[] = "tester@example.invalid", to[] = "someone@example.invalid",
        domain[] = "example.invalid";
   rfc822_parse_adrlist(&env->from, from, domain);
   rfc822_parse_adrlist(&env->to, to, domain);
   // cpystr() because mail_free_envelope() and mail_free_body() free these strings later; a
   // literal here would be passed to free.
   env->subject = cpystr("over TLS");
   BODY *body = mail_newbody();
   body->type = TYPETEXT;
   body->contents.text.data = (unsigned char *) cpystr("hello\r\n");
   // 5 for "hello" and 2 for the line end; the terminating NUL is not sent.
   body->contents.text.size = 7;

   char mail[] = "MAIL";
   const long ok = smtp_mail(stream, mail, env, body);
   // The reply belongs to the stream, so it is read before smtp_close(). Only callers that pass a
   // log get a test failure here; the others just see false.
   if ( !ok && log )
      ADD_FAILURE() << "SMTP: " << stream->reply << "\n" << log->All();

   mail_free_envelope(&env);
   mail_free_body(&body);
   smtp_close(stream);
   return ok != 0;
}

} // anonymous namespace

TEST(SendTls, SmtpStartTlsAndLogin)
{
   cctest::Prepare();
   zmtest::SmtpOptions o;
   o.starttls = o.requireTls = o.auth = true;
   zmtest::SmtpServer smtp(o);
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   zmtest::TrustedTestCA trust;

   const std::string base = smtp.Host() + ":" + std::to_string(smtp.Port());
   // The second entry does not ask for TLS, yet c-client has to take up the STARTTLS offered, so
   // both rows expect the same.
   for ( const char *flags : { "/tls/user=tester", "/user=tester" } )
   {
      // Forgets the message of the previous round, or the count of one below would fail.
      smtp.Clear();
      zmtest::LogCapture log({"cccback"});
      EXPECT_TRUE(SendOne(base + flags, &log)) << flags;
      const std::string version = cctest::TlsVersionIn(log);
      EXPECT_TRUE(version == "TLSv1.2" || version == "TLSv1.3") << flags << ": " << version;

      const auto got = smtp.Received();
      ASSERT_EQ(got.size(), 1u) << flags;
      EXPECT_TRUE(got[0].tls);
      EXPECT_EQ(got[0].authLogin, "tester");
      EXPECT_NE(got[0].raw.find("hello"), std::string::npos);
   }
}

TEST(SendTls, SmtpRefusesUnknownAuthority)
{
   cctest::Prepare();
   zmtest::SmtpOptions o;
   o.starttls = true;
   zmtest::SmtpServer smtp(o);
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();

   zmtest::LogCapture log;
   // No TrustedTestCA is in place, so verification has to fail. No log is passed because failing
   // is the expected result.
   EXPECT_FALSE(SendOne(smtp.Host() + ":" + std::to_string(smtp.Port()) + "/tls"));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Certificate failure for localhost: unable to get "
      "local issuer certificate (Self-signed certificate or untrusted authority)"))
      << log.All();
   // The refusal has to come before any message is handed over.
   EXPECT_TRUE(smtp.Received().empty());
}
