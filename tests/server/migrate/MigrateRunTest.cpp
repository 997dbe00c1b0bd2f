// The migration against real servers: the listing's flags, a copy from one
// dovecot to another checked message by message, and a connection that drops
// half-way through a big folder.
#include "MigrateTest.h"

#include "mail/cclient/SSLLayerCC.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

using namespace migtest;

namespace
{

// the flag word of each listed name
std::map<std::string, int> FlagsOf(const MigrationSettings& s)
{
   std::map<std::string, int> flags;
   for ( size_t n = 0; n < s.folderNames.size(); n++ )
      flags[s.folderNames[n].ToStdString()] = s.folderFlags[n];
   return flags;
}

// every message of A's folder is at B's, bytes and flags, once and in order
void ExpectCopied(zmtest::Dovecot& a, zmtest::Dovecot& b, const std::string& user,
                  const std::string& from, const std::string& to, size_t count)
{
   const std::vector<std::string> src = Messages(a, user, from);
   EXPECT_EQ(src.size(), count) << from;
   EXPECT_EQ(Messages(b, user, to), src) << from << " -> " << to;
}

} // anonymous namespace

TEST_F(MigrateTest, ListingMarksLeavesAndTheFoldersThatCannotBeOpened)
{
   const std::string user = SeedUser("list", true);
   MigrationSettings s = SourceSettings(user);
   List(s);

   EXPECT_EQ(s.source.delimiter, '/');
   const std::map<std::string, int> flags = FlagsOf(s);
   std::set<std::string> leaves, noselect;
   for ( const auto& f : flags )
   {
      if ( f.second & MigrateFolder_NoChildren )
         leaves.insert(f.first);
      if ( f.second & MigrateFolder_NoSelect )
         noselect.insert(f.first);
   }
   EXPECT_EQ(leaves, (std::set<std::string>{ "a/b/c", "d", "e/f", "x/y", "big" }));
   EXPECT_EQ(noselect, (std::set<std::string>{ "x" }));
   EXPECT_EQ(flags.size(), 9u);

   // Next without a change lists nothing anew; a change forgets the listing
   s.ForgetListing();
   EXPECT_EQ(s.folderCount, -1);
   EXPECT_TRUE(s.folderNames.empty());
}

TEST_F(MigrateTest, ServerThatCannotBeReachedLeavesTheCountUnknown)
{
   MigrationSettings s = SourceSettings("nobody");
   s.source.port = zmtest::FreePort();
   EXPECT_FALSE(ListMigrationSource(s));
   EXPECT_EQ(s.folderCount, -1);
}

TEST_F(MigrateTest, ImapToImapKeepsBytesFlagsAndTheTree)
{
   const std::string user = SeedUser("copy", true);
   MigrationSettings s = ListedToB(user, "Old");

   std::map<std::string, std::vector<std::string>> before;
   for ( const TreeFolder& f : TREE )
      before[f.name] = Messages(A(), user, std::string("Archive/") + f.name);
   before["big"] = Messages(A(), user, "Archive/big");

   zmtest::LogCapture log;
   HookProgress progress;
   MigrationRun run(s, &progress);
   const MigrationRun::Outcome outcome = run.Run();
   EXPECT_EQ(outcome, MigrationRun::Outcome_Completed);
   EXPECT_EQ(run.GetOutcomeText(outcome), "Completed successfully.") << log.All();
   EXPECT_EQ(run.GetErrorCount(), 0);
   EXPECT_EQ(s.dstDelimiter, '.');

   ExpectCopied(A(), B(), user, "Archive/a", "Old.Archive.a.messages", 3);
   ExpectCopied(A(), B(), user, "Archive/a/b", "Old.Archive.a.b.messages", 2);
   ExpectCopied(A(), B(), user, "Archive/a/b/c", "Old.Archive.a.b.c", 1);
   ExpectCopied(A(), B(), user, "Archive/e/f", "Old.Archive.e.f", 1);
   ExpectCopied(A(), B(), user, "Archive/x/y", "Old.Archive.x.y", 1);
   ExpectCopied(A(), B(), user, "Archive/big", "Old.Archive.big", BIG_COUNT);
   EXPECT_EQ(Count(B(), user, "Old.Archive.d"), 0);
   // a folder with children and no messages of its own, and one that cannot be
   // opened, make nothing
   for ( const char *none : { "Old.Archive.e", "Old.Archive.e.messages", "Old.Archive.x",
                              "Old.Archive.x.messages", "Old.Archive.a", "Old.Archive.a.b" } )
      EXPECT_EQ(Count(B(), user, none), -1) << none;

   // the source as it was, not a message marked seen
   for ( const auto& f : before )
      EXPECT_EQ(Messages(A(), user, "Archive/" + f.first), f.second) << f.first;
}

// Each folder made at the destination is opened through a kept connection, so
// that a tree of many folders does not leave as many logins open behind it
// (dovecot refuses more than ten a user by default).
TEST_F(MigrateTest, FoldersMadeAtTheDestinationShareTheKeptConnections)
{
   const std::string user = SeedUser("conns", false);
   MigrationSettings s = ListedToB(user, "Kept");

   zmtest::LogCapture log;
   MigrationRun run(s, nullptr);
   ASSERT_EQ(run.Run(), MigrationRun::Outcome_Completed) << log.All();
   // six folders made: a.messages, a.b.messages, a.b.c, d, e.f, x.y
   ASSERT_EQ(Count(B(), user, "Kept.Archive.x.y"), 1);

   std::string out;
   ASSERT_EQ(B().Doveadm({ "who", "-1", user }, &out), 0) << out;
   size_t logins = 0;
   for ( size_t pos = 0; (pos = out.find(user + " ", pos)) != std::string::npos; pos++ )
      logins++;
   EXPECT_GE(logins, 1u) << out;
   EXPECT_LE(logins, 2u) << out;
}

// After 1 500 messages of big the connection to one side is cut.
class MigrateDropTest : public MigrateTest, public ::testing::WithParamInterface<bool> { };

TEST_P(MigrateDropTest, DroppedConnectionLeavesACompletePrefix)
{
   const bool dropSource = GetParam();
   const std::string user = SeedUser(dropSource ? "kicka" : "kickb", true);
   MigrationSettings s = ListedToB(user, "");

   const std::vector<std::string> big = Messages(A(), user, "Archive/big");
   ASSERT_EQ(big.size(), BIG_COUNT);

   zmtest::LogCapture log;
   HookProgress progress;
   bool kicked = false;
   progress.onMessage = [&](const wxString& folder, int message) {
      if ( !kicked && folder == "Archive/big" && message == 1500 )
      {
         kicked = true;
         std::string out;
         (dropSource ? A() : B()).Doveadm({ "kick", user }, &out);
      }
   };
   MigrationRun run(s, &progress);
   const MigrationRun::Outcome outcome = run.Run();
   ASSERT_TRUE(kicked);
   EXPECT_EQ(outcome, MigrationRun::Outcome_Completed);

   // a prefix of big, every message whole, none twice
   const std::vector<std::string> copied = Messages(B(), user, "Archive.big");
   ASSERT_LE(copied.size(), big.size());
   EXPECT_GE(copied.size(), 1500u);
   for ( size_t n = 0; n < copied.size(); n++ )
      ASSERT_EQ(copied[n], big[n]) << "message " << n;

   ExpectCopied(A(), B(), user, "Archive/a", "Archive.a.messages", 3);
   ExpectCopied(A(), B(), user, "Archive/a/b/c", "Archive.a.b.c", 1);
   ExpectCopied(A(), B(), user, "Archive/e/f", "Archive.e.f", 1);
   ExpectCopied(A(), B(), user, "Archive/x/y", "Archive.x.y", 1);
   EXPECT_EQ(Messages(A(), user, "Archive/big"), big);

   // success is told only when everything arrived
   if ( copied.size() == big.size() )
   {
      EXPECT_EQ(run.GetOutcomeText(outcome), "Completed successfully.") << log.All();
   }
   else
   {
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "There were errors during the migration."));
      EXPECT_EQ(run.GetOutcomeText(outcome), "Done with 1 error(s)") << log.All();
   }
}

INSTANTIATE_TEST_SUITE_P(Side, MigrateDropTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                            return std::string(info.param ? "Source" : "Destination");
                         });

TEST_F(MigrateTest, AbortStopsBeforeTheNextMessageAndKeepsWhatWasCopied)
{
   const std::string user = SeedUser("abort", true);
   MigrationSettings s = ListedToB(user, "Ab");

   zmtest::LogCapture log;
   HookProgress progress;
   progress.onMessage = [&](const wxString& folder, int message) {
      if ( folder == "Archive/big" && message == 100 )
         progress.stop = true;
   };
   MigrationRun run(s, &progress);
   const MigrationRun::Outcome outcome = run.Run();
   EXPECT_EQ(outcome, MigrationRun::Outcome_Aborted);
   EXPECT_EQ(run.GetOutcomeText(outcome), "Migration aborted.");
   EXPECT_EQ(run.GetErrorCount(), 0);
   EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "There were errors during the migration."));

   // the hundred handed over stay, in order; nothing after big was begun
   const std::vector<std::string> big = Messages(A(), user, "Archive/big");
   const std::vector<std::string> copied = Messages(B(), user, "Ab.Archive.big");
   ASSERT_EQ(copied.size(), 100u);
   EXPECT_TRUE(std::equal(copied.begin(), copied.end(), big.begin()));
   const int bigIndex = s.folderNames.Index("big");
   EXPECT_EQ(run.GetCurrentFolder(), bigIndex);
   for ( int n = bigIndex + 1; n < s.folderCount; n++ )
   {
      const std::string name = s.folderNames[size_t(n)].ToStdString();
      std::string dst = "Ab.Archive." + name;
      std::replace(dst.begin(), dst.end(), '/', '.');
      EXPECT_EQ(Count(B(), user, dst), -1) << dst;
      EXPECT_EQ(Count(B(), user, dst + ".messages"), -1) << dst;
   }
}

TEST_F(MigrateTest, WithoutSslTheLoginGoesOverStartTls)
{
   const std::string user = SeedUser("starttls", false);
   MigrationSettings s = SourceSettings(user);
   const size_t mark = A().LogSize();
   List(s);

   // dovecot notes how each login came: over TLS, not in clear
   std::string login;
   for ( int i = 0; i < 60 && login.empty(); i++ )
   {
      const std::string log = A().ReadLog(mark);
      const size_t at = log.find("Login: user=<" + user + ">");
      if ( at != std::string::npos )
         login = log.substr(at, log.find('\n', at) - at);
      else
         usleep(50000);
   }
   ASSERT_FALSE(login.empty()) << A().ReadLog(mark);
   EXPECT_NE(login.find(", TLS"), std::string::npos) << login;
}

TEST_F(MigrateTest, UntrustedCertificateIsAskedAboutOnceAndNoMeansNoAccess)
{
   const std::string user = SeedUser("cert", false);
   // the test CA no longer trusted, for this test only
   const char *trusted = getenv("SSL_CERT_FILE");
   const std::string saved = trusted ? trusted : "";
   unsetenv("SSL_CERT_FILE");

   zmtest::ScriptedUI ui;
   ui.AnswerNo();
   MigrationSettings s = SourceSettings(user);
   s.source.port = A().ImapsPort();
   s.source.useSSL = true;
   EXPECT_FALSE(ListMigrationSource(s));
   if ( !saved.empty() )
      setenv("SSL_CERT_FILE", saved.c_str(), 1);

   EXPECT_EQ(s.folderCount, -1);
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_EQ(ui.Calls()[0].title, "Unverified certificate");
   EXPECT_TRUE(SSLLayerCC_GetPin("localhost", A().ImapsPort()).empty());
}
