/*
 * Starts helper programs and servers for the fixtures and keeps track of what has to be cleaned up
 * after them. Programs start in one way: ExecArgs builds argv and envp, then comes fork, and the
 * child resets its signals and calls execve. Run stays until the program ends and collects its
 * output, while Spawn returns at once with a process group that StopProcess ends later. Temp
 * directories, gpg homes and process groups are announced to a single Watchdog child over a socket
 * and withdrawn when they are gone. WaitForGreeting uses LineClient to find out whether a spawned
 * server answers.
 */
#include "FixtureUtil.h"
#include "Fixtures.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace zmtest
{

namespace
{

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as "wait forever". Parts of a millisecond
// are cut off: with 0.9 ms left this returns 0 and the caller treats the time as over.
int MsLeft(Clock::time_point deadline)
{
   auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
   return left.count() > 0 ? int(left.count()) : 0;
}

// argv and envp for execve, built before fork so that the child only calls exec
struct ExecArgs
{
   std::string path;
   // argv and envp point into these strings, so an ExecArgs must not be copied, nor its strings
   // changed, once Make has run.
   std::vector<std::string> args, env;
   std::vector<char *> argv, envp;

   // Call it once per object, since env, argv and envp are appended to. False if the command is
   // empty or a bare name is not found by FindProgram. A name with a slash is taken as it is; if
   // it is wrong, that shows only as exit code 127 of the child.
   bool Make(const std::vector<std::string>& command, const std::vector<std::string>& extra)
   {
      if ( command.empty() )
         return false;
      path = command[0].find('/') == std::string::npos ? FindProgram(command[0]) : command[0];
      if ( path.empty() )
         return false;

      args = command;
      // An entry of 'extra' replaces the inherited variable of the same name, since with both
      // present getenv would find the inherited one first. Comparing the "=" as well keeps names
      // apart: for HOME, the entry "HOMEDIR=/x" gives "HOMED", which is not "HOME=".
      for ( char **e = environ; *e; e++ )
      {
         const char *eq = strchr(*e, '=');
         std::string name(*e, eq ? size_t(eq - *e) : strlen(*e));
         bool replaced = false;
         for ( const auto& x : extra )
            if ( x.compare(0, name.size() + 1, name + "=") == 0 )
               replaced = true;
         if ( !replaced )
            env.push_back(*e);
      }
      env.insert(env.end(), extra.begin(), extra.end());

      // The pointers are taken only now that both vectors have their final size; a later push_back
      // could move the strings and leave the pointers dangling.
      for ( auto& a : args )
         argv.push_back(&a[0]);
      argv.push_back(nullptr);
      for ( auto& e : env )
         envp.push_back(&e[0]);
      envp.push_back(nullptr);
      return true;
   }
};

// in a child between fork and exec: what the test program blocked or ignored must not
// make a server deaf to our SIGTERM
void ResetSignals()
{
   sigset_t none;
   sigemptyset(&none);
   sigprocmask(SIG_SETMASK, &none, nullptr);
   // execve resets handlers by itself, but ignored signals stay ignored and the mask is inherited,
   // so both need undoing here.
   for ( int sig : { SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD } )
      signal(sig, SIG_DFL);
}

// ----------------------------------------------------------------------------
// the watchdog: a child that cleans up when our end of its stdin closes
// ----------------------------------------------------------------------------

class Watchdog
{
public:
   // The first call starts the watchdog process; later calls return the same object.
   static Watchdog& Get()
   {
      // never destroyed: fixtures unregister from their destructors at exit
      static Watchdog *s_dog = new Watchdog;
      return *s_dog;
   }

   // Sends one request per line, such as "+group 4711", so an argument must not contain a newline.
   // Without a watchdog this does nothing and the fixtures carry on.
   void Tell(const std::string& op, const std::string& arg)
   {
      if ( m_fd < 0 )
         return;
      const std::string line = op + " " + arg + "\n";
      // a dead watchdog must not kill us with SIGPIPE
      if ( send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()) )
      {
         fprintf(stderr, "fixtures: the watchdog is gone: %s\n", strerror(errno));
         close(m_fd);
         m_fd = -1;
      }
   }

private:
   // A failure here leaves m_fd at -1 and so turns Tell into a no-op. A python that cannot be
   // executed is not noticed here but by a later Tell, when its send fails.
   Watchdog()
   {
      int sv[2];
      // Close-on-exec matters for our end: a server that inherited it would keep the socket open
      // after our death, and the watchdog would see no end of file. The dup2 in the child clears
      // the flag on its copy.
      if ( socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0 )
         return;

      ExecArgs exec;
      if ( !exec.Make({ SystemPython(), std::string(ZM_FIXTURES_DIR) + "/watchdog.py" }, {}) )
      {
         close(sv[0]);
         close(sv[1]);
         return;
      }

      pid_t pid = fork();
      if ( pid == 0 )
      {
         // its own group: a signal to ours must not stop it before it cleaned up
         ResetSignals();
         setpgid(0, 0);
         dup2(sv[1], 0);
         int null = open("/dev/null", O_WRONLY);
         if ( null >= 0 )
            dup2(null, 1);
         execve(exec.path.c_str(), exec.argv.data(), exec.envp.data());
         _exit(127);
      }
      // With this copy left open, sending to a dead watchdog would succeed and Tell would not
      // notice.
      close(sv[1]);
      if ( pid < 0 )
      {
         close(sv[0]);
         return;
      }
      // it stays our child until it sees our end close: reaped by nobody but harmless
      m_fd = sv[0];
   }

   // Our end of the socket, -1 when there is no watchdog to talk to. While the watchdog lives
   // nothing here closes it; the kernel does when the process ends, in whatever way.
   int m_fd = -1;
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// programs
// ----------------------------------------------------------------------------

std::string FindProgram(const std::string& name)
{
   const char *path = getenv("PATH");
   // PATH comes first and so wins. The sbin directories are added because servers often live there
   // and a normal user's PATH may lack them.
   std::string dirs = std::string(path ? path : "") + ":/usr/local/bin:/usr/bin:/bin"
                      ":/usr/local/sbin:/usr/sbin:/sbin";
   size_t start = 0;
   while ( start <= dirs.size() )
   {
      size_t end = dirs.find(':', start);
      if ( end == std::string::npos )
         end = dirs.size();
      std::string dir = dirs.substr(start, end - start);
      start = end + 1;
      // To a shell an empty part means the current directory; here it is skipped. An unset PATH
      // gives ":/usr/local/bin:...", so the search then begins with /usr/local/bin.
      if ( dir.empty() )
         continue;
      std::string full = dir + "/" + name;
      if ( access(full.c_str(), X_OK) == 0 )
         return full;
   }
   return std::string();
}

// The slash in the path makes ExecArgs::Make take it as it is, so another python earlier in PATH
// is not picked up.
const char *SystemPython()
{
   return "/usr/bin/python3";
}

// Feeds stdin and drains stdout in one loop, since a program that writes a lot before it has read
// its input would otherwise block on one full pipe while we block on the other. Returns the exit
// code, 127 if execve failed, and -1 if the program could not be started, died of a signal or ran
// out of time. Output is appended to *out, which is not cleared first and may be null.
int Run(const std::vector<std::string>& argv, std::string *out, const RunOptions& options)
{
   ExecArgs exec;
   if ( !exec.Make(argv, options.env) )
   {
      fprintf(stderr, "fixtures: cannot run \"%s\"\n", argv.empty() ? "" : argv[0].c_str());
      return -1;
   }

   // Close-on-exec keeps the child from holding the write end of its own stdin, with which it
   // would never see end of file. The copies made by dup2 do not have the flag.
   int inPipe[2], outPipe[2];
   if ( pipe2(inPipe, O_CLOEXEC) != 0 )
      return -1;
   if ( pipe2(outPipe, O_CLOEXEC) != 0 )
   {
      close(inPipe[0]);
      close(inPipe[1]);
      return -1;
   }

   pid_t pid = fork();
   if ( pid == 0 )
   {
      ResetSignals();
      dup2(inPipe[0], 0);
      dup2(outPipe[1], 1);
      if ( options.mergeStderr )
         dup2(outPipe[1], 2);
      execve(exec.path.c_str(), exec.argv.data(), exec.envp.data());
      _exit(127);
   }
   // While we held the child's ends open, read would never report end of file and write would
   // never fail with EPIPE.
   close(inPipe[0]);
   close(outPipe[1]);
   if ( pid < 0 )
   {
      close(inPipe[1]);
      close(outPipe[0]);
      return -1;
   }

   // a program that exits before reading all its input must give us EPIPE, not SIGPIPE
   sigset_t pipeSet, oldSet;
   sigemptyset(&pipeSet);
   sigaddset(&pipeSet, SIGPIPE);
   // Changing this thread's mask is enough: a SIGPIPE from write goes to the thread that wrote.
   pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);

   // The read loop below runs until EAGAIN, and a write larger than the pipe must return with a
   // part done instead of blocking.
   fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
   fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
   size_t written = 0;
   int inFd = inPipe[1];
   // With no input the program gets end of file at once and does not wait for data.
   if ( options.input.empty() )
   {
      close(inFd);
      inFd = -1;
   }

   const auto deadline = Clock::now() + std::chrono::seconds(options.timeoutSeconds);
   int outFd = outPipe[0];
   int status = 0;
   bool exited = false, timedOut = false;
   while ( !exited )
   {
      // once the program has ended, what it left running (gpg's agent, say) may keep
      // the pipe open: take what is there and stop
      exited = waitpid(pid, &status, WNOHANG) == pid;

      pollfd fds[2];
      int n = 0;
      if ( outFd >= 0 )
         fds[n++] = { outFd, POLLIN, 0 };
      if ( inFd >= 0 )
         fds[n++] = { inFd, POLLOUT, 0 };
      // Both pipes are closed but the program still runs, so there is nothing to poll and only its
      // end to wait for.
      if ( n == 0 )
      {
         if ( exited )
            break;
         usleep(10000);
      }
      else if ( poll(fds, n, exited ? 0 : 50) < 0 && errno != EINTR )
         break;

      for ( int i = 0; i < n; i++ )
      {
         // The descriptor decides, not the index: once the output is closed, the input pipe moves
         // to slot 0. POLLHUP may come without POLLIN when the other side has closed, and the read
         // then finds the end of file.
         if ( fds[i].fd == outFd && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) )
         {
            char buf[65536];
            for ( ;; )
            {
               ssize_t got = read(outFd, buf, sizeof(buf));
               if ( got > 0 )
               {
                  if ( out )
                     out->append(buf, got);
                  continue;
               }
               if ( got < 0 && errno == EINTR )
                  continue;
               // 0 is end of file. EAGAIN only means that the pipe is empty for now, and it stays
               // open for the next pass.
               if ( got == 0 || errno != EAGAIN )
               {
                  close(outFd);
                  outFd = -1;
               }
               break;
            }
         }
         else if ( fds[i].fd == inFd && (fds[i].revents & (POLLOUT | POLLHUP | POLLERR)) )
         {
            ssize_t put = write(inFd, options.input.data() + written,
                                options.input.size() - written);
            if ( put > 0 )
               written += put;
            // Closes when all is written or when the program no longer reads. The second is no
            // failure by itself; the exit code decides.
            if ( (put < 0 && errno != EAGAIN && errno != EINTR) ||
                 written == options.input.size() )
            {
               close(inFd);
               inFd = -1;
            }
         }
      }

      // Only the program itself is killed, not what it started. Output read so far stays in *out,
      // but the result is -1.
      if ( !exited && MsLeft(deadline) == 0 )
      {
         fprintf(stderr, "fixtures: \"%s\" took longer than %d s, killed\n",
                 argv[0].c_str(), options.timeoutSeconds);
         kill(pid, SIGKILL);
         waitpid(pid, &status, 0);
         exited = timedOut = true;
      }
   }
   if ( inFd >= 0 )
      close(inFd);
   if ( outFd >= 0 )
      close(outFd);

   // drop a SIGPIPE we caused before unblocking it
   timespec zero = { 0, 0 };
   // The zero timeout takes a pending signal and fails at once when there is none. Unblocked while
   // pending, SIGPIPE would end the test program under its default action.
   while ( sigtimedwait(&pipeSet, nullptr, &zero) > 0 )
      ;
   pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);

   if ( timedOut || !WIFEXITED(status) )
      return -1;
   return WEXITSTATUS(status);
}

// The script sees 'args' as sys.argv[1:]. stderr is merged, so a traceback ends up in *out.
int RunPython(const std::string& script, const std::vector<std::string>& args,
              std::string *out, int timeoutSeconds)
{
   std::vector<std::string> argv = { SystemPython(), "-W", "ignore", "-c", script };
   argv.insert(argv.end(), args.begin(), args.end());
   RunOptions options;
   options.timeoutSeconds = timeoutSeconds;
   options.mergeStderr = true;
   return Run(argv, out, options);
}

// Binds to port 0, asks the kernel which port it gave and lets go of it; 0 on failure. Another
// process may take the port before the caller uses it, so the caller must be ready to try again.
int FreePort()
{
   int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
   if ( fd < 0 )
      return 0;
   sockaddr_in sa = {};
   sa.sin_family = AF_INET;
   sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   socklen_t len = sizeof(sa);
   int port = 0;
   if ( bind(fd, (sockaddr *)&sa, sizeof(sa)) == 0 &&
        getsockname(fd, (sockaddr *)&sa, &len) == 0 )
      port = ntohs(sa.sin_port);
   close(fd);
   return port;
}

namespace fixture
{

// ----------------------------------------------------------------------------
// directories
// ----------------------------------------------------------------------------

std::string MakeTempDir(const std::string& tag, bool shortPath)
{
   const char *tmp = getenv("TMPDIR");
   std::string base = tmp && *tmp ? tmp : "/tmp";
   // gpg's agent puts its sockets in the home, and a socket path has ~107 bytes
   if ( shortPath && base.size() > 40 )
      base = "/tmp";
   // With a base of at most 40 bytes and the tag "gpg", the path has at most 40 + 4 + 3 + 7 = 54
   // bytes, which leaves about 50 for a socket name.
   std::string templ = base + "/zm-" + tag + "-XXXXXX";
   // mkdtemp writes the name it chose over the X's, so it needs a writable buffer with a
   // terminator. The directory gets mode 0700; callers that need more open it themselves.
   std::vector<char> buf(templ.begin(), templ.end());
   buf.push_back('\0');
   if ( !mkdtemp(buf.data()) )
   {
      fprintf(stderr, "fixtures: cannot make a directory %s: %s\n", templ.c_str(),
              strerror(errno));
      return std::string();
   }
   Watchdog::Get().Tell("+dir", buf.data());
   return buf.data();
}

void RemoveTempDir(const std::string& path)
{
   if ( path.empty() )
      return;
   if ( !getenv("ZM_KEEP_SCRATCH") )
   {
      // FTW_DEPTH delivers the contents before the directory, which must be empty to be removed.
      // FTW_PHYS does not follow symlinks, so a link out of the tree goes but its target stays.
      // Returning 0 carries on past entries that cannot be removed.
      nftw(path.c_str(),
           [](const char *p, const struct stat *, int, struct FTW *) -> int
           {
              ::remove(p);
              return 0;
           },
           32, FTW_DEPTH | FTW_PHYS);
   }
   // Withdrawn last, so that the watchdog still knows the tree if we die halfway, and also when
   // ZM_KEEP_SCRATCH left the tree in place.
   Watchdog::Get().Tell("-dir", path);
}

void WatchGpgHome(const std::string& home, bool watch)
{
   Watchdog::Get().Tell(watch ? "+gpg" : "-gpg", home);
}

// For "/a/b/c" this makes "/a", "/a/b" and "/a/b/c"; starting at 1 skips the leading slash. Parts
// that exist keep their mode, and the umask applies to the new ones.
bool MakeDirs(const std::string& path, mode_t mode)
{
   if ( path.empty() )
      return false;
   for ( size_t pos = 1; ; pos++ )
   {
      pos = path.find('/', pos);
      std::string part = path.substr(0, pos);
      if ( mkdir(part.c_str(), mode) != 0 && errno != EEXIST )
      {
         fprintf(stderr, "fixtures: cannot make %s: %s\n", part.c_str(), strerror(errno));
         return false;
      }
      if ( pos == std::string::npos )
         return true;
   }
}

// lchown changes a symlink itself and not what it points to.
bool GiveTo(const std::string& path, uid_t uid, gid_t gid)
{
   if ( geteuid() != 0 )
      return true;
   if ( lchown(path.c_str(), uid, gid) != 0 )
   {
      fprintf(stderr, "fixtures: cannot chown %s: %s\n", path.c_str(), strerror(errno));
      return false;
   }
   return true;
}

bool WriteFileMode(const std::string& path, const std::string& data, mode_t mode)
{
   int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
   if ( fd < 0 )
   {
      fprintf(stderr, "fixtures: cannot write %s: %s\n", path.c_str(), strerror(errno));
      return false;
   }
   size_t done = 0;
   while ( done < data.size() )
   {
      ssize_t n = write(fd, data.data() + done, data.size() - done);
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n <= 0 )
      {
         close(fd);
         return false;
      }
      done += n;
   }
   // open applies the umask to the mode and ignores the mode for a file that exists, so it is set
   // again here.
   fchmod(fd, mode);
   return close(fd) == 0;
}

// ----------------------------------------------------------------------------
// servers
// ----------------------------------------------------------------------------

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& logFile, int *stdoutPipe)
{
   ExecArgs exec;
   if ( !exec.Make(argv, env) )
   {
      fprintf(stderr, "fixtures: cannot find \"%s\"\n", argv.empty() ? "" : argv[0].c_str());
      return 0;
   }

   // make sure the watchdog runs before the first server does
   Watchdog::Get();

   // Append mode lets a restarted server write after its earlier output, and stdout and stderr can
   // share the file without overwriting each other.
   int logFd = open(logFile.empty() ? "/dev/null" : logFile.c_str(),
                    O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
   if ( logFd < 0 )
      return 0;
   int fds[2] = { -1, -1 };
   if ( stdoutPipe && pipe2(fds, O_CLOEXEC) != 0 )
   {
      close(logFd);
      return 0;
   }
   int null = open("/dev/null", O_RDONLY | O_CLOEXEC);

   pid_t pid = fork();
   if ( pid == 0 )
   {
      ResetSignals();
      setpgid(0, 0);
      dup2(null, 0);
      dup2(stdoutPipe ? fds[1] : logFd, 1);
      dup2(logFd, 2);
      execve(exec.path.c_str(), exec.argv.data(), exec.envp.data());
      // A failed execve looks like a server that exits with 127, so a pid from Spawn does not yet
      // mean that the program runs; WaitForGreeting finds out.
      _exit(127);
   }
   close(logFd);
   close(null);
   // Our copy of the write end must go, or the reader would see no end of file when the server
   // dies.
   if ( stdoutPipe )
      close(fds[1]);
   if ( pid < 0 )
   {
      if ( stdoutPipe )
         close(fds[0]);
      return 0;
   }
   // Done on both sides of the fork, so the group exists before anyone signals it, whichever side
   // runs first. If the child has already called execve this call fails, which is harmless since
   // the child made the group itself.
   setpgid(pid, pid);
   Watchdog::Get().Tell("+group", std::to_string(pid));
   if ( stdoutPipe )
      *stdoutPipe = fds[0];
   return pid;
}

// waitpid reports an end only once. After that it fails with ECHILD, which also counts as ended,
// but *status is set only by the call that reaps.
bool HasExited(pid_t pid, int *status)
{
   int st = 0;
   pid_t r = waitpid(pid, &st, WNOHANG);
   if ( r == pid && status )
      *status = st;
   return r == pid || (r < 0 && errno == ECHILD);
}

// Reads /proc because killpg with signal 0 also succeeds for zombies, and StopProcess would then
// wait for processes that are already dead. killpg is the fallback without /proc.
bool GroupAlive(pid_t pgid)
{
   DIR *proc = opendir("/proc");
   if ( !proc )
      return killpg(pgid, 0) == 0;
   bool alive = false;
   while ( dirent *e = readdir(proc) )
   {
      if ( !isdigit((unsigned char)e->d_name[0]) )
         continue;
      char path[300], buf[512];
      snprintf(path, sizeof(path), "/proc/%s/stat", e->d_name);
      int fd = open(path, O_RDONLY | O_CLOEXEC);
      if ( fd < 0 )
         continue;
      ssize_t n = read(fd, buf, sizeof(buf) - 1);
      close(fd);
      if ( n <= 0 )
         continue;
      buf[n] = '\0';
      // "pid (name) state ppid pgrp ...": the name may hold anything but not the last ')'
      const char *p = strrchr(buf, ')');
      char state;
      int ppid, pgrp;
      // For "812 (my) prog) S 1 800 ..." the last ')' leaves " S 1 800 ...", so the state is S and
      // the group 800.
      if ( p && sscanf(p + 1, " %c %d %d", &state, &ppid, &pgrp) == 3 && pgrp == pgid &&
           state != 'Z' )
      {
         alive = true;
         break;
      }
   }
   closedir(proc);
   return alive;
}

// Expects a child from Spawn, since the pid also serves as the group id. First the process alone
// gets SIGTERM and graceMs to end, then the group is signalled, and what still runs after about
// half a second gets SIGKILL.
void StopProcess(pid_t pid, int graceMs)
{
   // Spawn returns 0 on failure, and kill with 0 would signal our own group.
   if ( pid <= 0 )
      return;

   kill(pid, SIGTERM);
   const auto deadline = Clock::now() + std::chrono::milliseconds(graceMs);
   bool gone = false;
   while ( !(gone = HasExited(pid)) && MsLeft(deadline) > 0 )
      usleep(10000);

   // what the server forked and left behind goes with it
   killpg(pid, gone ? SIGTERM : SIGKILL);
   if ( !gone )
      waitpid(pid, nullptr, 0);
   for ( int i = 0; i < 50 && GroupAlive(pid); i++ )
      usleep(10000);
   if ( GroupAlive(pid) )
      killpg(pid, SIGKILL);
   Watchdog::Get().Tell("-group", std::to_string(pid));
}

// Looks at the process before each attempt, so a server that fails at its start is reported at
// once and not after timeoutMs. The deadline is checked only after an attempt: there is at least
// one, and the call may overrun by about 3 s, 1 for connecting and 2 for the line.
bool WaitForGreeting(pid_t pid, int port, const std::string& token, int timeoutMs,
                     std::string *error)
{
   const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
   std::string last;
   for ( ;; )
   {
      int status;
      if ( HasExited(pid, &status) )
      {
         *error = "the server exited";
         if ( WIFEXITED(status) )
            *error += " with " + std::to_string(WEXITSTATUS(status));
         else if ( WIFSIGNALED(status) )
            *error += " on signal " + std::to_string(WTERMSIG(status));
         return false;
      }

      LineClient c;
      std::string line;
      if ( c.Connect(port, 1000) && c.ReadLine(&line, 2000) )
      {
         // someone else's server on a port we took for free would not know the token
         if ( line.find(token) != std::string::npos )
            return true;
         last = line;
      }
      if ( MsLeft(deadline) == 0 )
      {
         *error = "no greeting on port " + std::to_string(port);
         if ( !last.empty() )
            *error += " (only \"" + last + "\")";
         return false;
      }
      usleep(20000);
   }
}

// "READY 40123" gives 40123. fd is closed on every path, so the caller must not use it again.
int ReadReadyPort(int fd, int timeoutMs)
{
   const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
   std::string line;
   while ( line.find('\n') == std::string::npos && MsLeft(deadline) > 0 )
   {
      pollfd p = { fd, POLLIN, 0 };
      int r = poll(&p, 1, MsLeft(deadline));
      if ( r < 0 && errno == EINTR )
         continue;
      if ( r <= 0 )
         break;
      char buf[256];
      ssize_t n = read(fd, buf, sizeof(buf));
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n <= 0 )
         break;
      line.append(buf, n);
   }
   close(fd);
   return line.compare(0, 6, "READY ") == 0 ? atoi(line.c_str() + 6) : 0;
}

// ----------------------------------------------------------------------------
// LineClient
// ----------------------------------------------------------------------------

LineClient::~LineClient()
{
   Close();
}

void LineClient::Close()
{
   if ( m_fd >= 0 )
      close(m_fd);
   m_fd = -1;
   // Lines left over from one connection must not be read as answers on the next.
   m_buf.clear();
}

int ListenOnLoopback(int *port, const std::string& address)
{
   sockaddr_in sa = {};
   sa.sin_family = AF_INET;
   if ( inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1 ||
        (ntohl(sa.sin_addr.s_addr) >> 24) != 127 )
      return -1;

   const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
   socklen_t len = sizeof(sa);
   if ( fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)) != 0 ||
        listen(fd, 128) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len) != 0 )
   {
      if ( fd >= 0 )
         close(fd);
      return -1;
   }
   if ( port )
      *port = ntohs(sa.sin_port);
   return fd;
}

// The socket stays non-blocking after this; ReadLine and Send wait with poll.
bool LineClient::Connect(int port, int timeoutMs)
{
   Close();
   m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
   if ( m_fd < 0 )
      return false;
   sockaddr_in sa = {};
   sa.sin_family = AF_INET;
   sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   sa.sin_port = htons(port);
   if ( connect(m_fd, (sockaddr *)&sa, sizeof(sa)) != 0 )
   {
      if ( errno != EINPROGRESS )
      {
         Close();
         return false;
      }
      // The socket becomes writable when the connection is decided, also when it was refused;
      // SO_ERROR tells which.
      pollfd p = { m_fd, POLLOUT, 0 };
      int err = 0;
      socklen_t len = sizeof(err);
      if ( poll(&p, 1, timeoutMs) != 1 ||
           getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0 )
      {
         Close();
         return false;
      }
   }
   return true;
}

// Bytes after the newline stay in m_buf, so further lines from the same packet need no recv. After
// a timeout a partial line stays there too, and a later call goes on with it.
bool LineClient::ReadLine(std::string *line, int timeoutMs)
{
   if ( m_fd < 0 )
      return false;
   const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
   for ( ;; )
   {
      size_t nl = m_buf.find('\n');
      if ( nl != std::string::npos )
      {
         // "OK\r\n" has nl = 3 and end = 2 and gives "OK". Testing nl > 0 keeps an empty line from
         // looking before the buffer.
         size_t end = nl > 0 && m_buf[nl - 1] == '\r' ? nl - 1 : nl;
         line->assign(m_buf, 0, end);
         m_buf.erase(0, nl + 1);
         return true;
      }
      pollfd p = { m_fd, POLLIN, 0 };
      int r = poll(&p, 1, MsLeft(deadline));
      if ( r < 0 && errno == EINTR )
         continue;
      if ( r <= 0 )
         return false;
      char buf[16384];
      ssize_t n = recv(m_fd, buf, sizeof(buf), 0);
      if ( n < 0 && (errno == EINTR || errno == EAGAIN) )
         continue;
      if ( n <= 0 )
         return false;
      m_buf.append(buf, n);
   }
}

// True once the kernel has taken all the data, which does not mean that the server has read it.
// Without a connection the result is false, even for empty data.
bool LineClient::Send(const std::string& data)
{
   size_t done = 0;
   while ( m_fd >= 0 && done < data.size() )
   {
      ssize_t n = send(m_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if ( n < 0 && (errno == EINTR || errno == EAGAIN) )
      {
         pollfd p = { m_fd, POLLOUT, 0 };
         poll(&p, 1, 1000);
         continue;
      }
      if ( n <= 0 )
         return false;
      done += n;
   }
   return m_fd >= 0;
}

} // namespace fixture
} // namespace zmtest
