// The program run on a private display: it shows its main frame and exits cleanly
// when the frame is closed the way a window manager closes it, and it ends with a
// clear message and a failure status when it cannot start.
#include "TestSupport.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

const char *const gs_mainTitle = "Zelmarin : Mail and news";

// The tree is walked while the program makes and destroys its windows: a window
// gone between listing and asking is no error here (Xlib's default handler
// would end the test process).
int IgnoreXError(Display *, XErrorEvent *)
{
   return 0;
}

std::string WindowName(Display *dpy, Window w)
{
   XTextProperty prop;
   std::string name;
   if ( XGetWMName(dpy, w, &prop) && prop.value )
   {
      name.assign(reinterpret_cast<char *>(prop.value), prop.nitems);
      XFree(prop.value);
   }
   return name;
}

Window FindWindow(Display *dpy, Window w, const std::string& title)
{
   if ( WindowName(dpy, w) == title )
      return w;

   Window root, parent, *children = nullptr;
   unsigned int count = 0;
   if ( !XQueryTree(dpy, w, &root, &parent, &children, &count) )
      return 0;

   Window found = 0;
   for ( unsigned int i = 0; i < count && !found; i++ )
      found = FindWindow(dpy, children[i], title);
   if ( children )
      XFree(children);
   return found;
}

void SendDeleteWindow(Display *dpy, Window w)
{
   XEvent ev = {};
   ev.xclient.type = ClientMessage;
   ev.xclient.window = w;
   ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
   ev.xclient.format = 32;
   ev.xclient.data.l[0] = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
   ev.xclient.data.l[1] = CurrentTime;
   XSendEvent(dpy, w, False, NoEventMask, &ev);
   XFlush(dpy);
}

// the exit status, or -1 when the child had to be killed or died of a signal
int WaitChild(pid_t pid, int seconds)
{
   for ( int i = 0; i < seconds * 10; i++ )
   {
      int status;
      if ( waitpid(pid, &status, WNOHANG) == pid )
         return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   kill(pid, SIGKILL);
   waitpid(pid, nullptr, 0);
   return -1;
}

struct RunResult
{
   int status = -1;      // exit status, -1 for a crash or a hang
   bool window = false;  // the main frame appeared
   std::string output;   // standard output and error
};

// Runs the program with the arguments. When its main frame appears, takes a
// picture when a name is given and closes the frame.
RunResult RunProgram(const std::vector<std::string>& args, const std::string& shot = "")
{
   RunResult result;
   if ( !zmtest::Xvfb::Start() )
      return result;

   zmtest::ScratchDir out("zout");
   const std::string outFile = out.File("output.txt");
   const std::string program = std::string(ZM_BINARY_DIR) + "/zelmarin";

   std::vector<char *> argv;
   argv.push_back(const_cast<char *>(program.c_str()));
   for ( const std::string& a : args )
      argv.push_back(const_cast<char *>(a.c_str()));
   argv.push_back(nullptr);

   pid_t pid = fork();
   if ( pid < 0 )
      return result;
   if ( pid == 0 )
   {
      int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if ( fd >= 0 )
      {
         dup2(fd, 1);
         dup2(fd, 2);
      }
      execv(program.c_str(), argv.data());
      _exit(127);
   }

   Display *dpy = XOpenDisplay(zmtest::Xvfb::Display().c_str());
   XSetErrorHandler(IgnoreXError);
   Window w = 0;
   // a loaded machine can take a while to bring the first window up
   for ( int i = 0; dpy && i < 600 && !w; i++ )
   {
      int status;
      if ( waitpid(pid, &status, WNOHANG) == pid )
      {
         // ended without a window
         result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
         pid = 0;
         break;
      }
      w = FindWindow(dpy, DefaultRootWindow(dpy), gs_mainTitle);
      if ( !w )
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }

   if ( w )
   {
      result.window = true;
      if ( !shot.empty() )
      {
         // let it draw before the picture is taken
         std::this_thread::sleep_for(std::chrono::milliseconds(700));
         EXPECT_FALSE(zmtest::Xvfb::Screenshot(shot).empty());
      }
      SendDeleteWindow(dpy, w);
   }
   if ( pid )
      result.status = WaitChild(pid, 30);
   if ( dpy )
      XCloseDisplay(dpy);

   result.output = zmtest::ReadFile(outFile);
   return result;
}

bool Contains(const std::string& text, const std::string& what)
{
   return text.find(what) != std::string::npos;
}

} // anonymous namespace

TEST(AppStartTest, MainFrameShowsAndClosesCleanly)
{
   zmtest::ScratchDir dir("zstart");
   const std::string config = dir.File("z.conf");

   const RunResult run = RunProgram({ "--config", config, "--noremote" },
                                    "zelmarin-main-frame");
   ASSERT_TRUE(run.window) << "no window titled \"" << gs_mainTitle << "\" appeared\n"
                           << run.output;
   EXPECT_EQ(run.status, 0) << "the program did not exit cleanly on close\n" << run.output;

   // the first run stamped and saved its configuration
   const std::string saved = zmtest::ReadFile(config);
   EXPECT_TRUE(Contains(saved, "Version=0.68.0")) << saved;
   EXPECT_TRUE(Contains(saved, "FirstRun=0")) << saved;
   const char *home = getenv("HOME");
   ASSERT_NE(home, nullptr);
   EXPECT_TRUE(Contains(saved, std::string("UserDirectory=") + home + "/.zelmarin")) << saved;
   struct stat st;
   ASSERT_EQ(stat(config.c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AppStartTest, FailedConfigurationCheckEndsTheProgram)
{
   zmtest::ScratchDir dir("zcheck");
   const std::string config = dir.File("z.conf");
   // written by a newer program
   ASSERT_TRUE(zmtest::WriteFile(config, "[Profiles]\nVersion=0.99\nFirstRun=0\n"));

   const RunResult run = RunProgram({ "--config", config, "--noremote" });
   EXPECT_FALSE(run.window);
   EXPECT_NE(run.status, 0);
   EXPECT_NE(run.status, -1) << "crashed or hung\n" << run.output;

   const size_t aborted = run.output.find("Program execution aborted.");
   const size_t terminating = run.output.find("Can't initialize application, terminating.");
   ASSERT_NE(aborted, std::string::npos) << run.output;
   ASSERT_NE(terminating, std::string::npos) << run.output;
   EXPECT_LT(aborted, terminating) << run.output;
   EXPECT_TRUE(Contains(zmtest::ReadFile(config), "Version=0.99"));
}

TEST(AppStartTest, CommandLinesThatCannotStart)
{
   zmtest::ScratchDir dir("zbad");
   const std::string config = dir.File("z.conf");
   ASSERT_TRUE(zmtest::WriteFile(dir.File("plain"), "not a directory"));

   struct Case
   {
      const char *what;
      std::vector<std::string> args;
      std::vector<std::string> messages;
   };
   const Case cases[] =
   {
      { "unknown option", { "--bogus" }, { "Unknown long option 'bogus'", "Usage:" } },
      { "help", { "--help" }, { "Usage:" } },
      { "composer option without a recipient",
        { "--config", config, "--noremote", "--subject", "hello" },
        { "A message recipient or a newsgroup must be specified if any of the "
          "composer-related options are used." } },
      { "user directory that cannot be made",
        { "--config", config, "--noremote", "--userdir", dir.File("plain/sub") },
        { "Cannot create the directory '" + dir.File("plain/sub") + "'",
          "Can't initialize application, terminating." } },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      const RunResult run = RunProgram(c.args);
      EXPECT_FALSE(run.window);
      EXPECT_NE(run.status, 0) << run.output;
      EXPECT_NE(run.status, -1) << "crashed or hung\n" << run.output;
      for ( const std::string& m : c.messages )
         EXPECT_TRUE(Contains(run.output, m)) << m << "\n" << run.output;
   }
}

TEST(AppStartTest, StartsDespiteWhatItCanWorkAround)
{
   zmtest::ScratchDir dir("zaround");
   ASSERT_EQ(mkdir(dir.File("confdir").c_str(), 0700), 0);

   struct Case
   {
      const char *what;
      std::vector<std::string> args;
      std::string message;
   };
   const Case cases[] =
   {
      // the settings cannot be read: run on the defaults, never overwrite the file
      { "unreadable configuration", { "--config", dir.File("confdir"), "--noremote" },
        "The configuration file '" + dir.File("confdir") + "' could not be read" },
      { "composer options in safe mode",
        { "--config", dir.File("safe.conf"), "--safe", "--subject", "hello" },
        "Composer options are ignored in safe mode." },
      { "import of a missing file",
        { "--config", dir.File("import.conf"), "--noremote", "--import",
          dir.File("missing.conf") },
        "Failed to import Zelmarin settings from \"" + dir.File("missing.conf") + "\"." },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      const RunResult run = RunProgram(c.args);
      EXPECT_TRUE(run.window) << run.output;
      EXPECT_EQ(run.status, 0) << run.output;
      EXPECT_TRUE(Contains(run.output, c.message)) << run.output;
   }
}
