// c-client's set-up: drivers, authenticators, parameters, the user's environment.
#include "CClientTestHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <c-client/c-client.h>

extern "C"
{
void *imap_parameters(long function, void *value);
void *pop3_parameters(long function, void *value);
}

namespace
{

std::vector<std::string> DriverNames()
{
   std::vector<std::string> names;
   for ( DRIVER *d = (DRIVER *) mail_parameters(NIL, GET_DRIVERS, NIL); d; d = d->next )
      names.push_back(d->name);
   return names;
}

std::vector<std::string> AuthenticatorNames()
{
   std::vector<std::string> names;
   for ( AUTHENTICATOR *a = mail_lookup_auth(1); a; a = a->next )
      names.push_back(a->name);
   return names;
}

int gs_inits = 0, gs_cleanups = 0;

} // anonymous namespace

TEST(CClientInit, LinksDriversAndAuthenticatorsOnceInOrder)
{
   CClientInit();
   CClientInit();

   const std::vector<std::string> drivers = { "imap", "nntp", "pop3", "mbx", "mtx",
                                              "tenex", "mmdf", "unix", "mh", "dummy" };
   EXPECT_EQ(DriverNames(), drivers);
   const std::vector<std::string> auths = { "EXTERNAL", "CRAM-MD5", "PLAIN", "LOGIN" };
   EXPECT_EQ(AuthenticatorNames(), auths);
}

TEST(CClientInit, SetsParameters)
{
   CClientInit();

   struct { const char *what; void *value, *want; } cases[] = {
      { "login trials", mail_parameters(NIL, GET_MAXLOGINTRIALS, NIL), (void *) 1 },
      { "IMAP login trials", imap_parameters(GET_MAXLOGINTRIALS, NIL), (void *) 1 },
      { "POP3 login trials", pop3_parameters(GET_MAXLOGINTRIALS, NIL), (void *) 1 },
      { "no rsh", mail_parameters(NIL, GET_RSHTIMEOUT, NIL), (void *) 0 },
      { "no ssh", mail_parameters(NIL, GET_SSHTIMEOUT, NIL), (void *) 0 },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(c.value, c.want) << c.what;
   // a switch: any non-null value is on
   EXPECT_NE(mail_parameters(NIL, GET_DISABLE822TZTEXT, NIL), nullptr);

   EXPECT_TRUE(SSLLayerCC_IsInstalled());
}

TEST(CClientInit, OpensLocalMailboxUnderHome)
{
   // as root, c-client opens nothing local unless told whose environment it is in
   CClientInit();

   const std::string home = getenv("HOME");
   mkdir((home + "/mail").c_str(), 0700);
   ASSERT_TRUE(zmtest::WriteFile(home + "/mail/box",
      "From a@example.invalid Mon Jan  1 00:00:00 2024\nSubject: one\n\nbody\n\n"
      "From b@example.invalid Mon Jan  1 00:00:01 2024\nSubject: two\n\nbody\n"));

   unsigned long count = 0;
   EXPECT_TRUE(cctest::OpenOnce("mail/box", "", "", 0, &count));
   EXPECT_EQ(count, 2u);
}

TEST(CClientInit, RunsTheFolderHooks)
{
   gs_inits = gs_cleanups = 0;
   CClient_SetFolderHooks([] { gs_inits++; }, [] { gs_cleanups++; });

   CClientInit();
   CClientInit();
   CClientCleanup();
   EXPECT_EQ(gs_inits, 2);
   EXPECT_EQ(gs_cleanups, 1);

   CClient_SetFolderHooks(nullptr, nullptr);
   CClientInit();
   CClientCleanup();
   EXPECT_EQ(gs_inits, 2);
   EXPECT_EQ(gs_cleanups, 1);
}
