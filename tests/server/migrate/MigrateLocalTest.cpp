// The migration into local mailbox files: the five formats read back by
// c-client, directories for the folders that hold only folders, the base
// directory kept as typed, and names from the server that would lead outside it.
#include "MigrateTest.h"

#include "../cclient/CClientTestHelpers.h"

#include "MailFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <c-client/c-client.h>

using namespace migtest;

namespace
{

// With HOME unset the result is empty, so a path built on it starts at the root: "/Mail" instead
// of one below a home.
std::string Home()
{
   const char *home = getenv("HOME");
   return home ? home : "";
}

// Gives the permission bits with setuid, setgid and sticky, the file type masked off. A failed
// stat gives -1, which no masked mode can equal, so the tests below compare with -1 to say that a
// path does not exist.
int ModeOf(const std::string& path)
{
   struct stat st;
   return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Follows symbolic links, as stat does. A path that does not exist is simply no directory.
bool IsDir(const std::string& path)
{
   struct stat st;
   return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// c-client's driver for the mailbox and its message count ("" when it does
// not open)
std::string DriverOf(const std::string& name, unsigned long *count)
{
   *count = 0;
   // Opened read-only, so that looking at the mailbox does not change it. Empty and missing
   // drivers both end as an empty name.
   MAILSTREAM *stream = cctest::Open(name, "", "", OP_READONLY, count);
   if ( !stream )
      return std::string();
   // The name is copied into a string while the stream is open; after Close the stream must not be
   // touched.
   const std::string driver = stream->dtb ? stream->dtb->name : "";
   cctest::Close(stream);
   return driver;
}

// One round of the parameterized test: index goes into the migration settings, driver is the name
// c-client must report for the result. The driver also names the target directory and the test
// itself.
struct Format
{
   int index;
   const char *driver;
};

// Googletest finds this by the argument's type and then prints "mbx" in a failure instead of the
// bytes of the struct.
void PrintTo(const Format& f, std::ostream *os) { *os << f.driver; }

class MigrateLocalTest : public MigrateTest, public ::testing::WithParamInterface<Format>
{
protected:
   void SetUp() override
   {
      // The base class goes first: m_root is null until then and is used below.
      MigrateTest::SetUp();
      cctest::Prepare();
      // an MH store for c-client's MH driver, as the MH tests make it
      mkdir((Home() + "/Mail").c_str(), 0700);
      // mkdir makes one level at a time, so the parent has to come before the inbox. One that is
      // there already is left as it is.
      mkdir((Home() + "/Mail/inbox").c_str(), 0700);
      // The path in the profile is relative to the home directory, so MH names such as
      // "#mh/mig-mh/Archive/d" are looked up below Mail.
      zmtest::WriteFile(Home() + "/.mh_profile", "Path: Mail\n");
      m_root->writeEntry("UserDirectory", wxString(Home() + "/Mail"));
   }
};

} // anonymous namespace

TEST_P(MigrateLocalTest, FoldersBecomeMailboxFilesOfTheFormat)
{
   const Format format = GetParam();
   const std::string user = SeedUser("local", false);
   MigrationSettings s = SourceSettings(user);
   // The listing still concerns the IMAP source and fills in the folders to copy; only then are
   // the settings turned towards local files.
   List(s);
   s.toImap = false;
   s.local.format = format.index;
   // MH folders live below the MH root, the files anywhere under HOME
   const std::string rel = std::string(format.index == MigrateFormat_MH ? "Mail/" : "") +
                           "mig-" + format.driver;
   // For MH this is Mail/mig-mh below the home directory, for MBX just mig-mbx. The relative form
   // is kept because c-client is given names without the home directory later.
   const std::string dir = Home() + "/" + rel;
   s.local.directory = dir;

   zmtest::LogCapture log;
   HookProgress progress;
   MigrationRun run(s, &progress);
   const MigrationRun::Outcome outcome = run.Run();
   EXPECT_EQ(run.GetOutcomeText(outcome), "Completed successfully.") << log.All();
   EXPECT_FALSE(log.ContainsAt(wxLOG_Warning, "Failed")) << log.All();
   MailFolder::CleanUp();

   // A folder with both messages and children needs two names on disk: a has 3 messages and the
   // child a/b, so the directory is "a" and the mailbox "a.messages" next to it. A folder without
   // children, such as a/b/c, keeps its plain name.
   struct Expect
   {
      const char *path;
      unsigned long count;
   };
   for ( const Expect& e : { Expect{ "Archive/a.messages", 3 }, Expect{ "Archive/a/b.messages", 2 },
                             Expect{ "Archive/a/b/c", 1 }, Expect{ "Archive/e/f", 1 },
                             Expect{ "Archive/x/y", 1 }, Expect{ "Archive/d", 0 } } )
   {
      // The same folder is "#mh/mig-mh/Archive/d" for MH and "mig-mbx/Archive/d" for MBX. The MH
      // root already stands for Mail, so that part of rel is not repeated.
      const std::string name = format.index == MigrateFormat_MH
                                  ? "#mh/mig-mh/" + std::string(e.path)
                                  : rel + "/" + e.path;
      unsigned long count = 0;
      // an empty Tenex file has nothing that tells its format
      const bool untold = e.count == 0 && format.index == MigrateFormat_Tenex;
      // Archive/d is the row with no messages: in the Tenex round c-client falls back to its dummy
      // driver for it, in the other rounds the real driver is expected.
      EXPECT_EQ(DriverOf(name, &count), untold ? "dummy" : format.driver) << name;
      EXPECT_EQ(count, e.count) << name;
   }
   // x holds only folders: a directory of the user's own; e had nothing of its own
   EXPECT_EQ(ModeOf(dir + "/Archive/x"), 0700);
   // The mode alone would not tell a directory from a file.
   EXPECT_TRUE(IsDir(dir + "/Archive/x"));
   EXPECT_EQ(ModeOf(dir + "/Archive/a"), 0700);
   EXPECT_EQ(ModeOf(dir), 0700);
   // Here -1 is the wanted answer: e has only the child f, so no mailbox file may appear for e
   // itself.
   EXPECT_EQ(ModeOf(dir + "/Archive/e.messages"), -1);
}

INSTANTIATE_TEST_SUITE_P(Formats, MigrateLocalTest,
                         ::testing::Values(Format{ MigrateFormat_MBX, "mbx" },
                                           Format{ MigrateFormat_MBOX, "unix" },
                                           Format{ MigrateFormat_MMDF, "mmdf" },
                                           Format{ MigrateFormat_Tenex, "tenex" },
                                           Format{ MigrateFormat_MH, "mh" }),
                         [](const ::testing::TestParamInfo<Format>& info) {
                            // The driver becomes the end of the test's name. Googletest wants
                            // these unique and made of letters, digits and underscores, so a new
                            // format needs a driver name that fits.
                            return std::string(info.param.driver);
                         });

TEST_F(MigrateTest, BaseDirectoryKeepsTheSourceDelimiter)
{
   // B lists with ".": the directory "mail.old" is the user's and stays whole
   static int s_n = 0;
   // The counter keeps repeated runs in one process apart, the process id keeps separate processes
   // apart, as in "dotted-1-" and the id.
   const std::string user = "dotted-" + std::to_string(++s_n) + "-" + std::to_string(getpid());
   ASSERT_TRUE(B().AddUser(user, "pw"));
   ASSERT_TRUE(B().SeedMaildir(user, "Archive.a", { zmtest::MakeTestMessage(1, user) }));
   ASSERT_TRUE(B().SeedMaildir(user, "Archive.a.b", { zmtest::MakeTestMessage(2, user),
                                                      zmtest::MakeTestMessage(3, user) }));
   cctest::Prepare();

   MigrationSettings s;
   s.source.server = "localhost";
   s.source.port = B().ImapPort();
   s.source.root = "Archive";
   s.source.login = user;
   s.source.password = "pw";
   List(s);
   // The rest of the test means something only if the source really uses the dot: it must become a
   // slash in folder names but not in the directory the user typed.
   EXPECT_EQ(s.source.delimiter, '.');
   s.toImap = false;
   s.local.format = MigrateFormat_MBX;
   s.local.directory = Home() + "/mail.old";

   zmtest::LogCapture log;
   MigrationRun run(s, nullptr);
   EXPECT_EQ(run.GetOutcomeText(run.Run()), "Completed successfully.") << log.All();
   MailFolder::CleanUp();

   unsigned long count = 0;
   // Archive.a has a child and so gets the suffix, while the leaf Archive.a.b becomes Archive/a/b.
   EXPECT_EQ(DriverOf("mail.old/Archive/a.messages", &count), "mbx");
   EXPECT_EQ(count, 1u);
   EXPECT_EQ(DriverOf("mail.old/Archive/a/b", &count), "mbx");
   EXPECT_EQ(count, 2u);
   // Had the base been split at its dot, the files would be in mail/old and this directory would
   // exist.
   EXPECT_FALSE(IsDir(Home() + "/mail"));
}

TEST_F(MigrateTest, NamesLeadingOutsideTheDirectoryAreFolderErrors)
{
   cctest::Prepare();
   cctest::ScriptServer server([](cctest::ScriptConn& c) {
      cctest::ImapScript(c, "IMAP4rev1 AUTH=PLAIN",
                         cctest::ListingHook([](cctest::ScriptConn& conn, const std::string& tag) {
         conn.Send("* LIST () \"/\" \"../../x\"\r\n"
                   "* LIST () \"/\" \"a/./b\"\r\n"
                   "* LIST () \"/\" \"a//b\"\r\n"
                   "* LIST () \"/\" \"/etc/x\"\r\n" + tag + " OK done\r\n");
      }));
   });
   ASSERT_TRUE(server.Ok());

   MigrationSettings s;
   s.source.server = "localhost";
   s.source.port = server.Port();
   s.source.login = "anyone";
   s.source.password = "pw";
   List(s);
   // The listing takes all four names as they come; it is the run that has to turn them down.
   ASSERT_EQ(s.folderCount, 4);
   s.toImap = false;
   s.local.format = MigrateFormat_MBOX;
   // Two extra levels keep a climbing name inside the home directory, where it can be looked for:
   // "../../x" from deep/er/mig would land at deep/x.
   const std::string top = Home() + "/deep";
   s.local.directory = top + "/er/mig";

   zmtest::LogCapture log;
   MigrationRun run(s, nullptr);
   const MigrationRun::Outcome outcome = run.Run();
   // Each name costs one error and the run goes on to the next, hence four and not one.
   EXPECT_EQ(run.GetErrorCount(), 4) << log.All();
   EXPECT_EQ(run.GetOutcomeText(outcome), "Done with 4 error(s)");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "There were errors during the migration."));

   // nothing beside or above the directory, nothing in it either
   EXPECT_EQ(ModeOf(top + "/x"), -1);
   EXPECT_EQ(ModeOf(top + "/er/x"), -1);
   EXPECT_EQ(ModeOf("/etc/x"), -1);
   // Both "a/./b" and "a//b" would have begun with this directory.
   EXPECT_EQ(ModeOf(s.local.directory.ToStdString() + "/a"), -1);
   // The absolute name must not be quietly moved below the base directory either.
   EXPECT_EQ(ModeOf(s.local.directory.ToStdString() + "/etc"), -1);
}

TEST_F(MigrateTest, TargetThatCannotBeMadeIsOneFolderError)
{
   const std::string user = SeedUser("readonly", false);
   cctest::Prepare();
   MigrationSettings s = SourceSettings(user);
   List(s);
   s.toImap = false;
   s.local.format = MigrateFormat_MBX;
   const std::string dir = Home() + "/ro";
   s.local.directory = dir;
   // x/y cannot become a file: x is read-only, and for root (whom modes do not
   // stop) a directory already stands where the file would go
   ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
   ASSERT_EQ(mkdir((dir + "/Archive").c_str(), 0700), 0);
   ASSERT_EQ(mkdir((dir + "/Archive/x").c_str(), 0700), 0);
   if ( geteuid() == 0 )
      ASSERT_EQ(mkdir((dir + "/Archive/x/y").c_str(), 0700), 0);
   else
      ASSERT_EQ(chmod((dir + "/Archive/x").c_str(), 0500), 0);

   zmtest::LogCapture log;
   MigrationRun run(s, nullptr);
   const MigrationRun::Outcome outcome = run.Run();
   // The mode is restored before any check, so that the tree can be removed whatever the checks
   // find.
   chmod((dir + "/Archive/x").c_str(), 0700);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to create the target folder \"x/y\""))
      << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "There were errors during the migration."));
   EXPECT_EQ(run.GetOutcomeText(outcome), "Done with 1 error(s)");
   MailFolder::CleanUp();
   unsigned long count = 0;
   // One failed folder does not stop the others: a/b/c still arrives with its message.
   EXPECT_EQ(DriverOf("ro/Archive/a/b/c", &count), "mbx");
   EXPECT_EQ(count, 1u);
}
