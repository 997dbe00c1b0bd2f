// The hand-over between two instances: the request text, the lock that tells
// a second start the first one runs, and the socket only our own user reaches.
#include "RemoteCall.h"
#include "ZAppBase.h"

#include "Fixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <atomic>
#include <clocale>
#include <mutex>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Tests the three parts of the hand-over: CmdLineOptions written as text and read back,
// SingleInstanceLock held by one process at a time, and RemoteCallServer answering
// RemoteCall::Execute() over a Unix socket. A request is a version and nine more fields joined by
// the character defined here. Client and server run in the same process: Start() makes the socket,
// Execute() sends a topic and data, and the handler's result comes back as its return value.
// PrivateDir supplies the directory closed to others that the client insists on, and Recorder
// keeps what arrived.
const wxString SEP(wxChar(0x0001));

wxString Fields(const std::vector<wxString>& fields)
{
   wxString text;
   // The separator goes before each field but the first, so empty fields count as well: ten fields
   // always give nine separators, even when the last is empty.
   for ( size_t n = 0; n < fields.size(); n++ )
      text += (n ? SEP : wxString()) + fields[n];
   return text;
}

TEST(RemoteRequest, RoundTripsEveryFieldAndALongBody)
{
   CmdLineOptions opts;
   opts.userDir = "/home/u/.zelmarin";
   opts.configFile = "z.conf";
   opts.bcc = "b@x.org";
   // The body holds a line break and letters outside ASCII, neither of which may end or change a
   // field.
   opts.body = wxString('x', 64 * 1024) + "\nGr\u00fc\u00dfe";
   opts.cc = "c@x.org";
   opts.newsgroup = "comp.mail";
   opts.subject = "Hello";
   opts.to = "a@x.org, d@y.org";
   opts.debug = true;

   const wxString text = opts.ToString();
   EXPECT_TRUE(text.StartsWith("1.200000" + SEP + "/home/u/.zelmarin" + SEP + "z.conf" + SEP));
   EXPECT_TRUE(text.EndsWith(SEP + "a@x.org, d@y.org" + SEP + "1"));

   CmdLineOptions back;
   ASSERT_TRUE(back.FromString(text));
   EXPECT_EQ(back.userDir, opts.userDir);
   EXPECT_EQ(back.configFile, opts.configFile);
   EXPECT_EQ(back.bcc, opts.bcc);
   EXPECT_EQ(back.body, opts.body);
   EXPECT_EQ(back.cc, opts.cc);
   EXPECT_EQ(back.newsgroup, opts.newsgroup);
   EXPECT_EQ(back.subject, opts.subject);
   EXPECT_EQ(back.to, opts.to);
   EXPECT_TRUE(back.debug);
}

TEST(RemoteRequest, OnlyTenFieldsOfVersionOnePointTwoAreRead)
{
   const std::vector<wxString> nine(9, wxString()), eleven(11, wxString());
   struct Case { const char *what; wxString text; bool ok; };
   // The version comes first, the "to" addresses are the ninth field and the debug flag the tenth.
   std::vector<wxString> ten = { "1.200000", "", "", "", "", "", "", "", "a@x.org", "" };
   std::vector<wxString> v13 = ten;
   v13[0] = "1.3";
   std::vector<wxString> nine2 = { "1.200000", "", "", "", "", "", "", "", "a@x.org" };
   std::vector<wxString> eleven2 = ten;
   eleven2.push_back("");
   std::vector<wxString> shortVersion = ten;
   // The version is compared as a number, so "1.2" equals "1.200000". The whole field must be one,
   // though: "1.2x" is refused.
   shortVersion[0] = "1.2";
   std::vector<wxString> junk = ten;
   junk[0] = "1.2x";

   const Case cases[] =
   {
      { "ten fields, trailing empty", Fields(ten), true },
      { "version written short", Fields(shortVersion), true },
      { "nine fields", Fields(nine2), false },
      { "eleven fields", Fields(eleven2), false },
      { "version 1.3", Fields(v13), false },
      { "version with junk", Fields(junk), false },
      { "empty text", "", false },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      CmdLineOptions opts;
      EXPECT_EQ(opts.FromString(c.text), c.ok);
      if ( c.ok )
      {
         EXPECT_EQ(opts.to, "a@x.org");
         // An empty last field reads as a flag that is off.
         EXPECT_FALSE(opts.debug);
      }
   }
}

TEST(RemoteRequest, TheVersionIgnoresTheDecimalComma)
{
   zmtest::ScratchDir dir("locales");
   // The locale is built in the scratch directory, so the test does not depend on which ones are
   // installed. LOCPATH has to point there before setlocale() looks for it.
   if ( zmtest::Run({ "localedef", "-i", "de_DE", "-f", "UTF-8", dir.File("de_DE.UTF-8") }) != 0 )
      GTEST_SKIP() << "no German locale sources";
   setenv("LOCPATH", dir.Path().c_str(), 1);
   ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);

   CmdLineOptions opts;
   opts.to = "a@x.org";
   // Writing and reading both happen while the decimal comma is in force. Number formatting that
   // follows the locale would write "1,200000", and parsing that follows it would stop at the
   // point in "1.200000".
   const wxString text = opts.ToString();
   CmdLineOptions back;
   const bool parsed = back.FromString(Fields({ "1.200000", "", "", "", "", "", "", "", "a@x.org", "0" }));

   // The locale belongs to the whole process, so it is put back before the results are checked.
   setlocale(LC_NUMERIC, "C.UTF-8");
   unsetenv("LOCPATH");
   EXPECT_TRUE(text.StartsWith("1.200000" + SEP)) << text.utf8_string();
   EXPECT_TRUE(parsed);
}

// A private directory for a socket, made under the scratch area.
struct PrivateDir
{
   // The mode is set explicitly, so it does not hang on the umask or on how the scratch directory
   // was made.
   PrivateDir() : dir("ipc") { chmod(dir.Path().c_str(), 0700); }
   std::string Socket() const { return dir.File(".zelmarin-test.ipc"); }
   zmtest::ScratchDir dir;
};

// Records what the server was handed.
struct Recorder
{
   // Taken by the handler and by Count(), so that the handler may run on another thread than the
   // test.
   std::mutex lock;
   std::vector<wxString> data;
   bool answer = true;

   // The function returned keeps a pointer to this object, so a Recorder must outlive the server
   // it is given to. The tests declare it first, which destroys it last.
   RemoteCallServer::Handler Handler()
   {
      return [this](const wxString& d)
      {
         std::lock_guard<std::mutex> hold(lock);
         data.push_back(d);
         return answer;
      };
   }
   size_t Count() { std::lock_guard<std::mutex> hold(lock); return data.size(); }
};

TEST(RemoteCallServer, ServesItsTopicAndAnswersWithTheHandlersResult)
{
   PrivateDir dir;
   Recorder rec;
   RemoteCallServer server;
   ASSERT_TRUE(server.Start(dir.Socket(), "ZRemote", rec.Handler()));

   struct stat st;
   ASSERT_EQ(lstat(dir.Socket().c_str(), &st), 0);
   EXPECT_TRUE(S_ISSOCK(st.st_mode));
   // The mask covers all rights of group and others; any one of them fails the test.
   EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is for our user only";

   // More than 64 KiB may not pass in a single read or write, so this also checks that the pieces
   // are put together again, with the multibyte character at the end intact.
   const wxString big = wxString('b', 64 * 1024) + "\u20ac";
   EXPECT_TRUE(RemoteCall::Execute(dir.Socket(), "ZRemote", "first", geteuid()));
   EXPECT_TRUE(RemoteCall::Execute(dir.Socket(), "ZRemote", big, geteuid()));
   rec.answer = false;
   EXPECT_FALSE(RemoteCall::Execute(dir.Socket(), "ZRemote", "refused", geteuid()));
   rec.answer = true;
   // The topic must match exactly, case included. A request for another one is refused before the
   // handler sees it.
   EXPECT_FALSE(RemoteCall::Execute(dir.Socket(), "Other", "never", geteuid()));
   EXPECT_FALSE(RemoteCall::Execute(dir.Socket(), "zremote", "never", geteuid()));

   // A refused request was still delivered: "first", the big one and "refused" make three, and the
   // two with a wrong topic add nothing.
   ASSERT_EQ(rec.Count(), 3u);
   EXPECT_EQ(rec.data[0], "first");
   EXPECT_EQ(rec.data[1], big);
   EXPECT_EQ(rec.data[2], "refused");

   server.Stop();
   EXPECT_NE(lstat(dir.Socket().c_str(), &st), 0) << "the socket goes with the server";
   EXPECT_FALSE(RemoteCall::Execute(dir.Socket(), "ZRemote", "after", geteuid()));
}

TEST(RemoteCallServer, NeitherSideTalksToAnotherUser)
{
   PrivateDir dir;
   Recorder rec;
   RemoteCallServer server;
   // Set before Start(), so the server expects a user other than the one this test runs as and
   // must turn our own call away.
   server.SetExpectedPeerUid(geteuid() + 1);
   ASSERT_TRUE(server.Start(dir.Socket(), "ZRemote", rec.Handler()));
   zmtest::LogCapture log;
   EXPECT_FALSE(RemoteCall::Execute(dir.Socket(), "ZRemote", "x", geteuid()));
   // Frees the socket's path for the second server.
   server.Stop();

   RemoteCallServer ours;
   ASSERT_TRUE(ours.Start(dir.Socket(), "ZRemote", rec.Handler()));
   // the client expects the server to be someone else
   EXPECT_FALSE(RemoteCall::Execute(dir.Socket(), "ZRemote", "y", geteuid() + 1));
   // Counts for both servers, as they share the recorder: neither refusal let any data through to
   // a handler.
   EXPECT_EQ(rec.Count(), 0u);
}

TEST(RemoteCallServer, ASocketInADirectoryOthersCanWriteIsNotUsed)
{
   PrivateDir dir;
   Recorder rec;
   RemoteCallServer server;
   ASSERT_TRUE(server.Start(dir.Socket(), "ZRemote", rec.Handler()));
   // Whoever can write to the directory could put another socket in place of ours, so the
   // directory counts as much as the socket's own mode. It is checked at each call: with the mode
   // restored, the same server is reached again.
   chmod(dir.dir.Path().c_str(), 0777);
   EXPECT_FALSE(RemoteCall::Execute(dir.Socket(), "ZRemote", "x", geteuid()));
   chmod(dir.dir.Path().c_str(), 0700);
   EXPECT_TRUE(RemoteCall::Execute(dir.Socket(), "ZRemote", "x", geteuid()));
   EXPECT_EQ(rec.Count(), 1u);
}

TEST(RemoteCallServer, AStaleSocketIsReplacedAndAnotherFileIsNot)
{
   PrivateDir dir;
   {
      // what a killed instance leaves behind
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr = {};
      addr.sun_family = AF_UNIX;
      strncpy(addr.sun_path, dir.Socket().c_str(), sizeof(addr.sun_path) - 1);
      // Binding creates the file and closing the descriptor does not remove it. With nobody
      // listening behind it, the call below fails although the path exists.
      ASSERT_EQ(bind(fd, (sockaddr *)&addr, sizeof(addr)), 0);
      close(fd);
   }
   EXPECT_FALSE(RemoteCall::Execute(dir.Socket(), "ZRemote", "x", geteuid()));

   Recorder rec;
   RemoteCallServer server;
   // Start() has to clear the dead socket away first, since bind() fails on a path that exists.
   ASSERT_TRUE(server.Start(dir.Socket(), "ZRemote", rec.Handler()));
   EXPECT_TRUE(RemoteCall::Execute(dir.Socket(), "ZRemote", "x", geteuid()));
   server.Stop();

   ASSERT_TRUE(zmtest::WriteFile(dir.Socket(), "not a socket"));
   zmtest::LogCapture log;
   RemoteCallServer other;
   EXPECT_FALSE(other.Start(dir.Socket(), "ZRemote", rec.Handler()));
   // Start() may remove only a socket: an ordinary file at the path makes it fail and keeps its
   // content.
   EXPECT_EQ(zmtest::ReadFile(dir.Socket()), "not a socket");
}

TEST(SingleInstanceLock, AnotherHolderIsSeenUntilItDiesHoweverItEnds)
{
   PrivateDir dir;
   const std::string path = dir.dir.File(".zelmarin-test.lock");

   // Through this pipe the child says that it has tried the lock. The parent's read() waits for
   // that byte, so the check for another instance cannot come too early.
   int ready[2];
   ASSERT_EQ(pipe(ready), 0);
   const pid_t child = fork();
   ASSERT_GE(child, 0);
   if ( child == 0 )
   {
      SingleInstanceLock lock;
      // '1' is sent only if the lock was both created and obtained.
      const char c = lock.Create(path) && lock.IsHeld() ? '1' : '0';
      if ( write(ready[1], &c, 1) != 1 )
         _exit(2);
      // Keeps the child alive with the lock until the signal comes. SIGKILL cannot be caught, so
      // no destructor gets to release it.
      pause();
      _exit(0);
   }
   char c = 0;
   ASSERT_EQ(read(ready[0], &c, 1), 1);
   EXPECT_EQ(c, '1');

   SingleInstanceLock second;
   // Create() succeeds even while another process has the lock; only IsAnotherRunning() tells the
   // two cases apart.
   ASSERT_TRUE(second.Create(path));
   EXPECT_TRUE(second.IsAnotherRunning());

   kill(child, SIGKILL);
   // Waits until the child is really gone, and its lock with it, before the third lock is tried.
   waitpid(child, nullptr, 0);
   close(ready[0]);
   close(ready[1]);

   // The file was left behind, but it is the lock on it that counts, so a path that exists does
   // not look like a running instance.
   SingleInstanceLock third;
   ASSERT_TRUE(third.Create(path));
   EXPECT_FALSE(third.IsAnotherRunning());
   EXPECT_TRUE(third.IsHeld());

   struct stat st;
   ASSERT_EQ(stat(path.c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(RemoteCallDir, RuntimeDirectoryIsPrivateOrNone)
{
   const wxString login = RemoteCall::GetLoginName();
   ASSERT_FALSE(login.empty());

   PrivateDir runtime;
   setenv("XDG_RUNTIME_DIR", runtime.dir.Path().c_str(), 1);
   EXPECT_EQ(RemoteCall::GetIPCServiceName(),
             wxString::FromUTF8(runtime.dir.Path()) + "/.zelmarin-" + login + ".ipc");
   EXPECT_EQ(RemoteCall::GetLockFileName(),
             wxString::FromUTF8(runtime.dir.Path()) + "/.zelmarin-" + login + ".lock");

   // Rights for the group alone are enough to refuse the directory: the name comes back empty,
   // with a message in the log, and nothing is used in its place.
   chmod(runtime.dir.Path().c_str(), 0770);
   {
      zmtest::LogCapture log;
      EXPECT_TRUE(RemoteCall::GetIPCServiceName().empty());
      EXPECT_TRUE(log.Contains("is not private"));
   }
   chmod(runtime.dir.Path().c_str(), 0700);

   // without a runtime directory: one of ours under the user directory
   unsetenv("XDG_RUNTIME_DIR");
   zmtest::ScratchDir home("home");
   wxString oldHome;
   wxGetEnv("HOME", &oldHome);
   // HOME is changed only around the one call and put back before any check can leave the test.
   setenv("HOME", home.Path().c_str(), 1);
   const wxString dir = RemoteCall::GetRuntimeDir();
   setenv("HOME", oldHome.utf8_str(), 1);

   EXPECT_EQ(dir, wxString::FromUTF8(home.Path()) + "/.zelmarin/run");
   struct stat st;
   // The directory was not there before, so GetRuntimeDir() also creates it. All the mode bits are
   // compared, which means the owner must have full access and nobody else any.
   ASSERT_EQ(stat(dir.utf8_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0700u);
}

} // anonymous namespace
