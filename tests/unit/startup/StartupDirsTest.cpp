// The user's and the global directory, and the script path put before PATH.
#include "StartupTestUtil.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

using startup::StartupTest;

namespace
{

// The mask drops the file type bits, so the result compares directly with a value such as 0700. A
// failed stat gives -1, which equals no mode, so a directory that was never made fails the
// comparison.
int Mode(const std::string& path)
{
   struct stat st;
   return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

std::string ExecutableDir()
{
   char buf[4096];
   // readlink() does not end its result with a NUL, so one byte of the buffer is held back and the
   // terminator is written at the returned length.
   const ssize_t len = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
   if ( len <= 0 )
      return std::string();
   buf[len] = '\0';
   return wxFileName(wxString::FromUTF8(buf)).GetPath().ToStdString();
}

// where a missing or unusable "GlobalDir" leads
std::string DefaultGlobalDir()
{
   // The tests compute the expected directory instead of fixing it: it is ZM_DATA_DIR where that
   // exists and the directory of the test program otherwise, so they hold with or without
   // installed data.
   return wxDirExists(ZM_DATA_DIR) ? std::string(ZM_DATA_DIR) : ExecutableDir();
}

// puts HOME somewhere fresh for its lifetime
class HomeGuard
{
public:
   // The old value has to be read before it is overwritten, because the destructor puts it back.
   // HOME belongs to the whole process and would otherwise leak into later tests.
   explicit HomeGuard(const std::string& home)
   {
      wxGetEnv("HOME", &m_old);
      wxSetEnv("HOME", home);
   }
   ~HomeGuard() { wxSetEnv("HOME", m_old); }

private:
   wxString m_old;
};

} // anonymous namespace

TEST_F(StartupTest, UserDirectory)
{
   zmtest::ScratchDir home("home");
   // Declared after the scratch directory and therefore destroyed before it, so HOME is restored
   // while that directory object is still alive.
   HomeGuard guard(home.Path());
   const std::string given = m_dir.File("given/deeper");
   const std::string stored = m_dir.File("stored");

   struct Case
   {
      const char *what;
      std::string userdir;       // the command line's
      std::string profileLines;
      std::string local;         // the directory that results
      // A directory from the command line holds for one run and is not stored: with
      // "UserDirectory" unset the entry stays empty, and with it set the stored path survives. The
      // default, in contrast, is written back.
      std::string writtenBack;   // "UserDirectory" after the start, "" when none
   };
   const Case cases[] =
   {
      { "command line", given, "", given, "" },
      { "command line beats the option", given, "UserDirectory=" + stored + "\n",
        given, stored },
      { "option", "", "UserDirectory=" + stored + "\n", stored, stored },
      { "default", "", "", home.Path() + "/.zelmarin", home.Path() + "/.zelmarin" },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      // This replaces the command line options, so it must come before Opts() is filled in.
      Restart();
      Config(c.profileLines);
      Opts().userDir = c.userdir;
      Opts().configFile = m_file;
      // Called directly because Start() would replace an empty userDir with its own "user"
      // directory, and the "option" and "default" cases would never be reached.
      ASSERT_TRUE(m_app.OnStartup());

      EXPECT_EQ(m_app.GetLocalDir(), c.local);
      // made for the user alone, also the missing directories above it
      EXPECT_EQ(Mode(c.local), 0700);
      EXPECT_EQ(Root()->readEntry("UserDirectory", wxString()), c.writtenBack);
      // The first two cases both end in the same directory. Removing it makes the second start
      // create it again, so the mode check does not look at a leftover.
      rmdir(c.local.c_str());
   }
}

TEST_F(StartupTest, UserDirectoryThatCannotBeMade)
{
   // A regular file stands where a parent directory is needed, so creation fails whatever rights
   // the test runs with.
   ASSERT_TRUE(zmtest::WriteFile(m_dir.File("plain"), "x"));
   Opts().userDir = m_dir.File("plain/sub");

   EXPECT_FALSE(Start());

   const std::vector<std::string> expected = {
      "Cannot create the directory '" + m_dir.File("plain/sub") +
      "' for the user files ('" + m_dir.File("plain") + "' is not a directory)." };
   EXPECT_EQ(Complaints(), expected);
   EXPECT_FALSE(m_app.Called("CreateTopLevelFrame"));
   // -1 is what the quiet hand-over to a running instance leaves behind; a real failure must stay
   // distinguishable from it.
   EXPECT_NE(m_app.GetLastError(), -1);
}

TEST_F(StartupTest, RelativeUserDirectoryBecomesAbsolute)
{
   char cwd[4096];
   ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
   ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
   Opts().userDir = "rel";
   const bool started = Start();
   // The working directory is restored before the ASSERT below, which would leave the function on
   // failure and strand later tests in the scratch directory.
   EXPECT_EQ(chdir(cwd), 0);

   ASSERT_TRUE(started);
   EXPECT_EQ(m_app.GetLocalDir(), m_dir.File("rel"));
}

TEST_F(StartupTest, GlobalDirectory)
{
   const std::string existing = m_dir.File("global");
   ASSERT_EQ(mkdir(existing.c_str(), 0755), 0);

   struct Case
   {
      const char *what;
      std::string profileLines;
      std::string global;
   };
   const Case cases[] =
   {
      { "existing", "GlobalDir=" + existing + "\n", existing },
      // replaced, and the replacement is stored
      { "missing", "GlobalDir=" + m_dir.File("gone") + "\n", DefaultGlobalDir() },
      { "not set", "", DefaultGlobalDir() },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      Restart();
      Config(c.profileLines);
      ASSERT_TRUE(Start());

      EXPECT_EQ(m_app.GetDataDir(), c.global);
      EXPECT_EQ(Root()->readEntry("GlobalDir", wxString()), c.global);
   }
}

TEST_F(StartupTest, ScriptDirectoriesComeFirstOnPath)
{
   // Written once for both cases: Start() keeps a configuration file that is not empty.
   Config("GlobalDir=" + m_dir.Path() + "\n");
   const std::string scripts = m_dir.File("user") + "/scripts:" + m_dir.Path() + "/scripts";

   // an empty PATH gets no trailing separator: that would add the current directory
   struct Case { const char *before; std::string after; } cases[] =
   {
      { "/usr/bin:/bin", scripts + ":/usr/bin:/bin" },
      { "", scripts },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.before);
      Restart();
      // Set after Restart(), which puts the original PATH back.
      wxSetEnv("PATH", c.before);
      ASSERT_TRUE(Start());

      wxString path;
      ASSERT_TRUE(wxGetEnv("PATH", &path));
      EXPECT_EQ(path, c.after);
   }
}
