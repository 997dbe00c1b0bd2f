#include "Xvfb.h"

#include "Fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zmtest
{

namespace
{

pid_t gs_pid = 0;
std::string gs_display;
std::string gs_screen = "1024x768x24";

void StopAtExit()
{
   Xvfb::Stop();
}

// A session bus of the process's own. Without one, GTK autolaunches a bus tied
// to the X display where dbus-x11 is installed, and that bus ending with the
// display at exit makes the toolkit's bus connection send SIGTERM to the
// process. The bus is never stopped here: it goes when the process has gone,
// so no connection of the process ever sees it close.
bool StartSessionBus()
{
   static bool started = false;
   if ( started )
      return true;

   int fds[2];
   if ( pipe(fds) != 0 )
      return false;

   const pid_t parent = getpid();
   pid_t pid = fork();
   if ( pid < 0 )
   {
      close(fds[0]);
      close(fds[1]);
      return false;
   }

   if ( pid == 0 )
   {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if ( getppid() != parent )
         _exit(1);

      close(fds[0]);
      int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
      // services it starts (the accessibility bus) must not find the
      // display's own bus either
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
      char fdarg[32];
      snprintf(fdarg, sizeof(fdarg), "--print-address=%d", fds[1]);
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--nosyslog", fdarg, (char *)nullptr);
      _exit(127);
   }

   close(fds[1]);
   std::string address;
   char buf[256];
   for ( ;; )
   {
      ssize_t n = read(fds[0], buf, sizeof(buf));
      if ( n <= 0 )
         break;
      address.append(buf, n);
      if ( address.find('\n') != std::string::npos )
         break;
   }
   close(fds[0]);

   const size_t eol = address.find('\n');
   if ( eol == std::string::npos || eol == 0 )
   {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      return false;
   }
   address.resize(eol);

   setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
   started = true;
   return true;
}

} // anonymous namespace

bool Xvfb::Start()
{
   if ( gs_pid )
      return true;

   if ( !StartSessionBus() )
      return false;

   int fds[2];
   if ( pipe(fds) != 0 )
      return false;

   const pid_t parent = getpid();
   pid_t pid = fork();
   if ( pid < 0 )
      return false;

   if ( pid == 0 )
   {
      // the display goes with the test process, also when it crashes
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if ( getppid() != parent )
         _exit(1);

      close(fds[0]);
      int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
      char fdarg[16];
      snprintf(fdarg, sizeof(fdarg), "%d", fds[1]);
      // -noreset: the server would start over when its last client goes, and
      // refuse the next one meanwhile (between two runs of the program)
      execlp("Xvfb", "Xvfb", "-displayfd", fdarg, "-screen", "0", gs_screen.c_str(),
             "-nolisten", "tcp", "-nolisten", "unix", "-noreset", (char *)nullptr);
      _exit(127);
   }

   close(fds[1]);
   char buf[32] = { 0 };
   size_t len = 0;
   while ( len < sizeof(buf) - 1 )
   {
      ssize_t n = read(fds[0], buf + len, sizeof(buf) - 1 - len);
      if ( n <= 0 )
         break;
      len += n;
      if ( memchr(buf, '\n', len) )
         break;
   }
   close(fds[0]);

   int num = atoi(buf);
   if ( len == 0 || buf[0] < '0' || buf[0] > '9' )
   {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      return false;
   }

   gs_pid = pid;
   gs_display = ":" + std::to_string(num);
   setenv("DISPLAY", gs_display.c_str(), 1);
   // no sound card here: the sound library would load ALSA for each sound
   // and drop it again when it fails, and a library unloaded with thread
   // storage has crashed the leak checker's tracer at the program's exit
   setenv("CANBERRA_DRIVER", "none", 0);
   atexit(StopAtExit);
   return true;
}

void Xvfb::SetScreenSize(int width, int height)
{
   gs_screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
}

void Xvfb::Stop()
{
   if ( !gs_pid )
      return;

   kill(gs_pid, SIGTERM);
   waitpid(gs_pid, nullptr, 0);
   gs_pid = 0;
   gs_display.clear();
}

std::string Xvfb::Display()
{
   return gs_display;
}

std::string Xvfb::Screenshot(const std::string& name)
{
   const std::string path = std::string(ZM_TEST_OUTPUT_DIR) + "/" + name + ".png";
   if ( Run({ "import", "-display", gs_display, "-window", "root", path }) != 0 )
      return std::string();
   return path;
}

} // namespace zmtest
