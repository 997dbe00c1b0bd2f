// Files the program rewrites all at once, and its log file: their modes, and the
// temporaries that a writer killed before its rename leaves behind.
#include "ZFile.h"

#include "ConfigSource.h"
#include "ConfigTestUtil.h"
#include "mail/MfStatusCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zmtest;

namespace
{

// Reduces the result to yes or no; a failure of whatever kind counts as false.
bool Write(const std::string& path, const std::string& data)
{
   return ZWriteFileAtomically(wxString::FromUTF8(path), data) == ZAtomicWrite_Ok;
}

// SIGKILL cannot be caught, so no destructor or exit handler gets to remove the temporary, as in a
// real crash.
void KillSelf(const char *)
{
   raise(SIGKILL);
}

/// Runs the save in a child process that is killed when its new file is
/// complete, just before the rename.
void SaveKilledBeforeRename(const std::function<void()>& save)
{
   // The hook is set in the child only, so the parent's own saves go on working. The function
   // returns void because the ASSERT macros need that; a failed one ends this function, not the
   // test that called it.
   const pid_t pid = fork();
   ASSERT_NE(pid, -1);
   if ( pid == 0 )
   {
      ZSetAtomicWriteHook(KillSelf);
      save();
      _exit(3);   // the hook was never called
   }

   // Only death by SIGKILL passes. If the save never reached the hook, the child exits with 3 and
   // the status is shown.
   int status = 0;
   ASSERT_EQ(waitpid(pid, &status, 0), pid);
   ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

/// A process id that no longer runs.
pid_t DeadPid()
{
   const pid_t pid = fork();
   if ( pid == 0 )
      _exit(0);
   int status;
   // Waiting removes the finished child from the process table. Until then its id would still be
   // in use and a check for a running process would find it.
   waitpid(pid, &status, 0);
   return pid;
}

/// The names in the directory other than the file's own.
std::vector<std::string> Others(const std::string& dir, const std::string& name)
{
   std::vector<std::string> names = ListDir(dir);
   names.erase(std::remove(names.begin(), names.end(), name), names.end());
   return names;
}

// a cache file of the simplest kind
class LinesCache : public CacheFile
{
public:
   // Keeps one text. The file name is fixed here, so two objects made with the same path save to
   // and load from the same file.
   explicit LinesCache(const std::string& path) : m_path(wxString::FromUTF8(path)) { }

   wxString GetFileName() const override { return m_path; }
   wxString GetFileHeader() const override { return "Test Cache File (version %d.%d)"; }
   int GetFormatVersion() const override { return BuildVersion(1, 0); }
   // Joins the lines without line ends, so a text of one line reads back just as DoSave wrote it.
   // The old text is dropped first.
   bool DoLoad(const std::vector<wxString>& lines, int) override
   {
      m_text.clear();
      for ( const wxString& line : lines )
         m_text += line;
      return true;
   }
   bool DoSave(std::string& out) override
   {
      // Appends, so whatever the caller has already put into the string stays in front.
      out += std::string(m_text.utf8_str()) + "\n";
      return true;
   }

   wxString m_text;

private:
   wxString m_path;
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// modes
// ----------------------------------------------------------------------------

TEST(AtomicWriteTest, NewFileIsPrivateUnlessTheOldWasStricter)
{
   ScratchDir dir;
   const std::string path = dir.File("f");
   ASSERT_TRUE(Write(path, "first"));
   EXPECT_EQ(FileMode(path), 0600);

   // The new mode is the old one with everything but the owner's read and write bits removed: 0644
   // & 0600 is 0600, 04755 loses set-user-ID and execute, and 0400 stays 0400.
   const struct { int before, after; } modes[] =
   {
      { 0644, 0600 }, { 0666, 0600 }, { 0604, 0600 }, { 04755, 0600 }, { 0400, 0400 },
      { 0600, 0600 },
   };
   for ( const auto& m : modes )
   {
      SCOPED_TRACE(m.before);
      // With 0400 the owner may not write to the file, yet the save must work: it puts a new file
      // in place of the old one, which takes write permission for the directory only.
      ASSERT_EQ(chmod(path.c_str(), m.before), 0);
      ASSERT_TRUE(Write(path, "again"));
      EXPECT_EQ(FileMode(path), m.after);
      EXPECT_EQ(ReadFile(path), "again");
   }
   // Seven saves have been made by now, and none may leave a temporary behind.
   EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{ "f" });
}

TEST(LogFileTest, SymlinkIsNotFollowed)
{
   ScratchDir dir;
   const std::string target = dir.File("elsewhere"), link = dir.File("z.log");
   ASSERT_TRUE(WriteFile(target, "not a log"));
   ASSERT_EQ(chmod(target.c_str(), 0644), 0);
   ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

   // Cleared first, so that the ELOOP below can only come from this call. It is what open reports
   // for a link it was told not to follow.
   errno = 0;
   EXPECT_EQ(ZOpenLogFile(wxString::FromUTF8(link)), -1);
   EXPECT_EQ(errno, ELOOP);
   // The target must keep both its contents and its mode, as opening a log file normally empties
   // it and makes it private.
   EXPECT_EQ(ReadFile(target), "not a log");
   EXPECT_EQ(FileMode(target), 0644);

   // nor a dangling one, which would create its target
   const std::string dangling = dir.File("d.log");
   ASSERT_EQ(symlink(dir.File("made").c_str(), dangling.c_str()), 0);
   EXPECT_EQ(ZOpenLogFile(wxString::FromUTF8(dangling)), -1);
   // FileMode gives -1 for a file that does not exist, so the link's target has not been created.
   EXPECT_EQ(FileMode(dir.File("made")), -1);
}

TEST(LogFileTest, IsPrivateAndStartsEmpty)
{
   ScratchDir dir;
   const std::string fresh = dir.File("new.log"), old = dir.File("old.log");
   ASSERT_TRUE(WriteFile(old, "the last run's log"));
   ASSERT_EQ(chmod(old.c_str(), 0644), 0);

   // One path does not exist yet and the other has an old log that everyone may read. Both must
   // end up the same.
   for ( const std::string& path : { fresh, old } )
   {
      SCOPED_TRACE(path);
      const int fd = ZOpenLogFile(wxString::FromUTF8(path));
      ASSERT_NE(fd, -1);
      EXPECT_EQ(write(fd, "line\n", 5), 5);
      close(fd);
      EXPECT_EQ(FileMode(path), 0600);
      // The old text was longer than the new line, so without truncation its tail would still
      // follow.
      EXPECT_EQ(ReadFile(path), "line\n");
   }

   // a device is written to as it is
   struct stat before, after;
   // Making a log file private must not extend to devices: run as root, it would take /dev/null
   // away from the other users of the system.
   ASSERT_EQ(stat("/dev/null", &before), 0);
   const int fd = ZOpenLogFile("/dev/null");
   EXPECT_NE(fd, -1);
   if ( fd != -1 )
      close(fd);
   ASSERT_EQ(stat("/dev/null", &after), 0);
   EXPECT_EQ(before.st_mode, after.st_mode);
}

// ----------------------------------------------------------------------------
// writers killed before the rename
// ----------------------------------------------------------------------------

TEST(AtomicWriteKillTest, LeftoverIsNeverTakenAndGoesWithTheNextSave)
{
   // each kind of file that is saved so: how to save a text, how it reads back
   struct Saver
   {
      const char *name;
      std::function<bool(const std::string& path, const std::string& text)> save;
      std::function<std::string(const std::string& path)> read;
   };
   // The three ways of saving share the file writing below them but wrap the text differently.
   // Each saver takes a path and a text, so the loop can put all of them through the same
   // sequence.
   const Saver savers[] =
   {
      {
         "plain",
         [](const std::string& path, const std::string& text) { return Write(path, text); },
         [](const std::string& path) { return ReadFile(path); }
      },
      {
         "configuration",
         [](const std::string& path, const std::string& text)
         {
            // Creation may give no object, hence the test of the pointer first. The write alone is
            // not enough: Flush has to succeed too for the save to count.
            ConfigSourceLocal *s = ConfigSourceLocal::CreateFile(wxString::FromUTF8(path));
            const bool ok = s && s->Write("/G/Text", wxString::FromUTF8(text)) && s->Flush();
            SafeDecRef(s);
            return ok;
         },
         [](const std::string& path)
         {
            ConfigSourceLocal *s = ConfigSourceLocal::CreateFile(wxString::FromUTF8(path));
            wxString value;
            // A value that can't be read gives "<missing>", which none of the saved texts equals.
            if ( !s || !s->Read("/G/Text", &value) )
               value = "<missing>";
            SafeDecRef(s);
            return std::string(value.utf8_str());
         }
      },
      {
         "cache",
         [](const std::string& path, const std::string& text)
         {
            LinesCache cache(path);
            cache.m_text = wxString::FromUTF8(text);
            return cache.Save();
         },
         [](const std::string& path)
         {
            LinesCache cache(path);
            // Load replaces this text only when it gets as far as DoLoad, so a file that isn't
            // loaded reads as "<missing>".
            cache.m_text = "<missing>";
            cache.Load();
            return std::string(cache.m_text.utf8_str());
         }
      },
   };

   for ( const Saver& s : savers )
   {
      SCOPED_TRACE(s.name);
      ScratchDir dir;
      const std::string path = dir.File("file"), name = "file";

      // killed on its first save there is no file at all, else the old one
      SaveKilledBeforeRename([&] { s.save(path, "first"); });
      // The first save died before its rename, so the name itself must not exist. The next save
      // has to succeed and also clear away what the dead one left.
      EXPECT_EQ(FileMode(path), -1);
      ASSERT_TRUE(s.save(path, "old"));
      EXPECT_TRUE(Others(dir.Path(), name).empty());

      SaveKilledBeforeRename([&] { s.save(path, "new"); });
      const std::vector<std::string> left = Others(dir.Path(), name);
      ASSERT_EQ(left.size(), 1u);
      // The 10 characters compared are the length of ".file.tmp-": a dot, the file's name and the
      // marker for temporaries.
      EXPECT_EQ(left[0].compare(0, 10, ".file.tmp-"), 0) << left[0];
      // Searches instead of comparing, because the configuration and the cache write more than the
      // bare text. It proves that the leftover was complete and still wasn't used.
      EXPECT_NE(ReadFile(dir.File(left[0])).find("new"), std::string::npos);
      EXPECT_EQ(s.read(path), "old");

      ASSERT_TRUE(s.save(path, "newer"));
      EXPECT_TRUE(Others(dir.Path(), name).empty());
      EXPECT_EQ(s.read(path), "newer");
   }
}

TEST(AtomicWriteKillTest, OnlyTheFilesOwnDeadTemporariesAreRemoved)
{
   ScratchDir dir;
   const std::string path = dir.File("f");
   ASSERT_TRUE(Write(path, "old"));
   // Used to learn the format of a real temporary, above all how the host is written in it, so the
   // names below can be built to match.
   SaveKilledBeforeRename([&] { Write(path, "new"); });
   const std::vector<std::string> left = Others(dir.Path(), "f");
   ASSERT_EQ(left.size(), 1u);

   // ".f.tmp-<pid>@<host>-XXXXXX"
   const std::string& leftover = left[0];
   // The last dash is taken because a host name may contain dashes itself. In
   // ".f.tmp-12@my-host-a1b2c3" the at sign is at 9 and the last dash at 17, which leaves 17 - 9 -
   // 1 = 7 characters, "my-host".
   const size_t at = leftover.find('@'), dash = leftover.rfind('-');
   ASSERT_TRUE(at != std::string::npos && dash > at) << leftover;
   const std::string host = leftover.substr(at + 1, dash - at - 1);
   const std::string dead = std::to_string(DeadPid()), own = std::to_string(getpid());

   // A file goes only if the name has the full form, belongs to this file and this host, and its
   // writer is gone. Our own process id counts as gone when this process has no such save under
   // way. Process 1 runs as long as the system does. The last two rows lack the final part or have
   // a letter in the number.
   const struct
   {
      std::string name;
      bool removed;
   } cases[] =
   {
      { ".f.tmp-" + dead + "@" + host + "-a1b2c3", true },
      { ".f.tmp-" + own + "@" + host + "-a1b2c3", true },    // an earlier run with our pid
      { ".f.tmp-1@" + host + "-a1b2c3", false },             // its writer runs
      { ".f.tmp-" + dead + "@" + host + "x-a1b2c3", false }, // another host's
      { ".g.tmp-" + dead + "@" + host + "-a1b2c3", false },  // another file's
      { "f.a1b2c3", false },
      { ".f.tmp-" + dead + "@" + host, false },
      { ".f.tmp-x" + dead + "@" + host + "-a1b2c3", false },
   };
   for ( const auto& c : cases )
      ASSERT_TRUE(WriteFile(dir.File(c.name), "temporary"));
   // Its name matches in every part, but it is a directory and has to stay.
   const std::string dirName = ".f.tmp-" + dead + "@" + host + "-dirdir";
   ASSERT_EQ(mkdir(dir.File(dirName).c_str(), 0700), 0);

   // One successful save does the whole clean-up; the checks below look at its result.
   ASSERT_TRUE(Write(path, "newer"));
   EXPECT_EQ(ReadFile(path), "newer");
   EXPECT_EQ(FileMode(dir.File(leftover)), -1);
   EXPECT_EQ(FileMode(dir.File(dirName)), 0700);
   // A mode of -1 means that the file is gone, which must be so in exactly the rows marked as
   // removed.
   for ( const auto& c : cases )
      EXPECT_EQ(FileMode(dir.File(c.name)) == -1, c.removed) << c.name;
}

namespace
{

// Index 0 of a pipe is the end to read from, index 1 the end to write to. They are global because
// the hook is a plain function and gets nothing but the name.
int gs_toChild[2], gs_toParent[2];

// Runs in the child. The byte it writes says that the new file is complete, and the read then
// blocks until the parent answers. If a pipe fails, the child leaves with 4, which the parent sees
// as a failure.
void WaitInHook(const char *)
{
   char c = 'w';
   if ( write(gs_toParent[1], &c, 1) != 1 || read(gs_toChild[0], &c, 1) != 1 )
      _exit(4);
}

} // anonymous namespace

TEST(AtomicWriteKillTest, LiveWritersTemporaryIsLeftAlone)
{
   ScratchDir dir;
   const std::string path = dir.File("f");
   ASSERT_TRUE(Write(path, "old"));
   // Both pipes are made before the fork, so that parent and child share them.
   ASSERT_EQ(pipe(gs_toChild), 0);
   ASSERT_EQ(pipe(gs_toParent), 0);

   const pid_t pid = fork();
   ASSERT_NE(pid, -1);
   if ( pid == 0 )
   {
      ZSetAtomicWriteHook(WaitInHook);
      // The exit code carries the result of the save to the parent. _exit skips the exit handlers
      // and buffers copied from the parent.
      _exit(Write(path, "child") ? 0 : 1);
   }

   // the child's new file is complete; another save runs meanwhile
   char c;
   // Waits for the child to reach its hook, so the order of the two saves does not depend on
   // timing.
   ASSERT_EQ(read(gs_toParent[0], &c, 1), 1);
   const std::vector<std::string> writing = Others(dir.Path(), "f");
   ASSERT_EQ(writing.size(), 1u);
   EXPECT_TRUE(Write(path, "parent"));
   // The same single name as before: the child's temporary is still there and the parent's own has
   // become the file.
   EXPECT_EQ(Others(dir.Path(), "f"), writing);

   // and the child still finishes its own
   ASSERT_EQ(write(gs_toChild[1], "g", 1), 1);
   int status = 0;
   ASSERT_EQ(waitpid(pid, &status, 0), pid);
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
   // The child renames last, so its text replaces the parent's.
   EXPECT_EQ(ReadFile(path), "child");
   EXPECT_TRUE(Others(dir.Path(), "f").empty());

   for ( int fd : { gs_toChild[0], gs_toChild[1], gs_toParent[0], gs_toParent[1] } )
      close(fd);
}

namespace
{

// Two threads use these, so they are atomic. The hook sets gs_inHook once the first writer is
// held, and the test sets gs_release to let it go on.
std::atomic<int> gs_hookCalls{0};
std::atomic<bool> gs_inHook{false}, gs_release{false};

void HoldFirstWriter(const char *)
{
   // The increment gives the old value: 0 for the first writer, which stays and waits, and 1 for
   // the second, which returns at once and finishes its save.
   if ( gs_hookCalls++ )
      return;
   gs_inHook = true;
   while ( !gs_release )
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // anonymous namespace

TEST(AtomicWriteKillTest, AnotherThreadsTemporaryIsLeftAlone)
{
   ScratchDir dir;
   const std::string path = dir.File("f");
   ASSERT_TRUE(Write(path, "old"));

   // the first writer stops with its new file complete
   const ZAtomicWriteHook old = ZSetAtomicWriteHook(HoldFirstWriter);
   // Written by the thread and read only after join, which is why a plain bool will do.
   bool firstOk = false;
   std::thread first([&] { firstOk = Write(path, "first"); });
   while ( !gs_inHook )
      std::this_thread::sleep_for(std::chrono::milliseconds(1));

   const std::vector<std::string> writing = Others(dir.Path(), "f");
   // EXPECT and not ASSERT: returning here would destroy a thread that has not been joined, and
   // that ends the whole program.
   EXPECT_EQ(writing.size(), 1u);
   // Both writers have the same process id, so the id alone can't tell this save that the other
   // temporary is still in use.
   EXPECT_TRUE(Write(path, "second"));
   EXPECT_EQ(Others(dir.Path(), "f"), writing);

   gs_release = true;
   first.join();
   // Put back after the join, when no writer can still be inside the hook.
   ZSetAtomicWriteHook(old);
   EXPECT_TRUE(firstOk);
   // The first writer was held before its rename, so it comes last and its text stays.
   EXPECT_EQ(ReadFile(path), "first");
   EXPECT_TRUE(Others(dir.Path(), "f").empty());
}
