// c-client's set-up: drivers, authenticators, parameters, the user's environment.
#include "CClientTestHelpers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>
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

// what the block notifier was told, in order
std::vector<std::pair<int, void *>> gs_notes;
char gs_token;

void *RecordingNotify(int reason, void *data)
{
   gs_notes.push_back({ reason, data });
   return reason == BLOCK_SENSITIVE ? &gs_token : nullptr;
}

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

TEST(CClientInit, CClientAllocatesThroughTheProgramsFunctionsWithTheNotifierSet)
{
   CClientInit();

   // the library's own calls bind to the first definition, which must be ours:
   // otherwise each allocation asks every driver for the notifier again
   for ( const char *name : { "fs_get", "fs_resize", "fs_give" } )
   {
      Dl_info info;
      ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, name), &info), 0) << name;
      ASSERT_TRUE(info.dli_fname) << name;
      EXPECT_EQ(std::string(info.dli_fname).find("libc-client"), std::string::npos)
         << name << " comes from " << info.dli_fname;
   }

   // c-client's allocation (a copy made inside the library), a resize and a
   // release: each between the two calls of the notifier, which gets back
   // what it gave
   CClient_SetBlockNotify(RecordingNotify);
   gs_notes.clear();
   char text[] = "abc";
   char *copy = cpystr(text);
   fs_resize(reinterpret_cast<void **>(&copy), 0);
   void *empty = fs_get(0);
   const bool storage = empty != nullptr;
   fs_give(reinterpret_cast<void **>(&copy));
   fs_give(&empty);
   CClientInit();

   EXPECT_TRUE(storage);
   EXPECT_EQ(copy, nullptr);
   EXPECT_EQ(empty, nullptr);
   ASSERT_EQ(gs_notes.size(), 10u);
   for ( size_t n = 0; n < gs_notes.size(); n += 2 )
   {
      EXPECT_EQ(gs_notes[n], std::make_pair(int(BLOCK_SENSITIVE), (void *) nullptr)) << n;
      EXPECT_EQ(gs_notes[n + 1], std::make_pair(int(BLOCK_NONSENSITIVE), (void *) &gs_token))
         << n;
   }

   // the set-up put its own notifier back
   gs_notes.clear();
   fs_give(reinterpret_cast<void **>(&copy));
   EXPECT_TRUE(gs_notes.empty());
}
