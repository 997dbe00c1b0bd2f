/*
 * Provides the migration tests with two IMAP servers, seeded mail, ready settings and a way to
 * read mailboxes back. The servers are created on first use and shared by the whole process.
 * SeedTreeUser adds a new user to both but puts mail only on server A, under Archive.
 * SourceSettings, List and ToServerB then fill the settings for that user in this order, as
 * ListedToB does, and each derives the password from the user name by the same rule. Messages and
 * Count go through doveadm, so results are judged independently of the migration code.
 */
#include "MigrateTest.h"

#include "MailFolder.h"
#include "mail/cclient/SSLLayerCC.h"

#include <algorithm>
#include <unistd.h>

namespace migtest
{

// Names are relative to Archive. The cases include empty folders, an empty one with a child, and
// "x/y", whose parent is not listed. The eight messages are enough to use each entry of
// FLAG_CYCLE.
const std::vector<TreeFolder> TREE =
{
   { "a", 3 }, { "a/b", 2 }, { "a/b/c", 1 }, { "d", 0 }, { "e", 0 }, { "e/f", 1 },
   { "x/y", 1 },
};
const size_t BIG_COUNT = 3000;

namespace
{

// flags of the seeded messages: seen, flagged, answered and draft mixed
const char *const FLAG_CYCLE[] = { "", "S", "FS", "R", "DS", "FRS", "S" };

// Makes one comparable string per message: "flags: \Seen \Flagged" with the text "abc" becomes
// "\Flagged \Seen ", a line feed and "abc".
std::vector<std::string> SplitMessages(const std::string& out)
{
   // doveadm's pager output: "name: value" lines, the text last, a form feed
   // between two messages
   std::vector<std::string> messages;
   size_t pos = 0;
   while ( pos < out.size() )
   {
      // The last message has no separator after it; pos then passes the end and the loop stops.
      size_t end = out.find("\f\n", pos);
      if ( end == std::string::npos )
         end = out.size();
      std::string one = out.substr(pos, end - pos);
      pos = end + 2;
      if ( one.empty() )
         continue;
      std::string flags, text;
      if ( one.compare(0, 7, "flags: ") == 0 )
      {
         // Searching from the end of the flags line takes the first "text:" line, so a similar
         // line in the message itself does no harm.
         const size_t nl = one.find('\n');
         flags = one.substr(7, nl - 7);
         const size_t body = one.find("text:\n", nl);
         if ( body != std::string::npos )
            text = one.substr(body + 6);
      }
      // the flags in a fixed order, without the one a session adds
      std::vector<std::string> list;
      size_t f = 0;
      while ( f < flags.size() )
      {
         size_t sp = flags.find(' ', f);
         if ( sp == std::string::npos )
            sp = flags.size();
         const std::string flag = flags.substr(f, sp - f);
         if ( !flag.empty() && flag != "\\Recent" )
            list.push_back(flag);
         f = sp + 1;
      }
      std::sort(list.begin(), list.end());
      std::string key;
      for ( const std::string& flag : list )
         key += flag + " ";
      messages.push_back(key + "\n" + text);
   }
   return messages;
}

} // anonymous namespace

std::vector<std::string> Messages(zmtest::Dovecot& dc, const std::string& user,
                                  const std::string& mailbox)
{
   // A failed command gives an empty list, just as an empty mailbox does; Count tells them apart
   // with -1 and 0.
   std::string out;
   if ( dc.Doveadm({ "fetch", "-u", user, "flags text", "mailbox", mailbox, "all" }, &out) != 0 )
      return {};
   return SplitMessages(out);
}

long Count(zmtest::Dovecot& dc, const std::string& user, const std::string& mailbox)
{
   std::string out;
   if ( dc.Doveadm({ "mailbox", "status", "-u", user, "messages", mailbox }, &out) != 0 )
      return -1;
   const size_t at = out.find("messages=");
   return at == std::string::npos ? -1 : std::stol(out.substr(at + 9));
}

zmtest::Dovecot& ServerA()
{
   static zmtest::DovecotOptions options = [] {
      zmtest::DovecotOptions o;
      o.maildir = true;
      return o;
   }();
   static zmtest::Dovecot dc(options);
   return dc;
}

// Differs from ServerA in its separator: a folder a/b is named a.b here.
zmtest::Dovecot& ServerB()
{
   static zmtest::DovecotOptions options = [] {
      zmtest::DovecotOptions o;
      o.maildir = true;
      o.separator = ".";
      return o;
   }();
   static zmtest::Dovecot dc(options);
   return dc;
}

std::string SeedTreeUser(const std::string& base, bool withBig)
{
   static int s_count = 0;
   // The counter keeps names apart within a process and the process id between processes, as in
   // "copy-1-4711".
   const std::string user = base + "-" + std::to_string(++s_count) + "-" +
                            std::to_string(getpid());
   EXPECT_TRUE(ServerA().AddUser(user, "pw of " + user));
   EXPECT_TRUE(ServerB().AddUser(user, "pw of " + user));
   size_t n = 0;
   auto seed = [&](const std::string& name, size_t count) {
      std::vector<std::string> msgs, flags;
      for ( size_t i = 0; i < count; i++, n++ )
      {
         msgs.push_back(zmtest::MakeTestMessage(n + 1, user + "/" + name));
         // n runs on across folders, so the flags do too: "a" takes entries 0 to 2 and "a/b" goes
         // on with 3. The 7 must match the length of FLAG_CYCLE.
         flags.push_back(FLAG_CYCLE[n % 7]);
      }
      EXPECT_TRUE(ServerA().SeedMaildir(user, "Archive/" + name, msgs, flags)) << name;
   };
   for ( const TreeFolder& f : TREE )
      seed(f.name, f.messages);
   if ( withBig )
      seed("big", BIG_COUNT);
   return user;
}

void MigrateTest::SetUp()
{
   zmtest::ClearAsserts();
   ASSERT_TRUE(A().Ok()) << A().Error();
   ASSERT_TRUE(B().Ok()) << B().Error();
   m_root = CreateGlobalConfig(m_dir.File("Z.conf"));
   ASSERT_NE(m_root, nullptr);
   m_app.reset(new zmtest::TestApp);
   m_app->SetProfile(m_root);
   unlink(SSLLayerCC_GetPinFile().fn_str());
}

void MigrateTest::TearDown()
{
   MailFolder::CleanUp();
   m_app->SetProfile(nullptr);
   m_app.reset();
   SafeDecRef(m_root);
   m_root = nullptr;
   DestroyGlobalConfig();
}

MigrationSettings MigrateTest::SourceSettings(const std::string& user) const
{
   MigrationSettings s;
   s.source.server = "localhost";
   s.source.port = A().ImapPort();
   s.source.root = "Archive";
   s.source.login = user;
   s.source.password = "pw of " + user;
   return s;
}

void MigrateTest::ToServerB(MigrationSettings& s, const std::string& user,
                            const std::string& root)
{
   s.toImap = true;
   s.destination.server = "localhost";
   s.destination.port = B().ImapPort();
   s.destination.root = root;
   s.destination.login = user;
   s.destination.password = "pw of " + user;
}

void MigrateTest::List(MigrationSettings& s)
{
   // The ASSERT macros return from this function only, so a caller such as ListedToB still carries
   // on after a failure.
   EXPECT_TRUE(ListMigrationSource(s));
   ASSERT_GT(s.folderCount, 0);
   ASSERT_EQ(size_t(s.folderCount), s.folderNames.size());
}

MigrationSettings MigrateTest::ListedToB(const std::string& user, const std::string& root)
{
   MigrationSettings s = SourceSettings(user);
   List(s);
   ToServerB(s, user, root);
   return s;
}

} // namespace migtest
