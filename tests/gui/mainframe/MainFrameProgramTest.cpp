// The real program on the private display with folders of every kind: its main
// frame comes up with the tree, and closing it ends the program cleanly and
// forgets the folder it did not show.
#include "MainFrameTestUtil.h"

#include "ConfigFixture.h"
#include "TestSupport.h"
#include "Xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zmtest;

namespace
{

// windows come and go while the tree is read
int IgnoreErrors(Display *, XErrorEvent *) { return 0; }

Window FindTitled(Display *dpy, Window w, const std::string& title)
{
   char *name = nullptr;
   if ( XFetchName(dpy, w, &name) && name )
   {
      const bool match = title == name;
      XFree(name);
      if ( match )
         return w;
   }
   Window root, parent, *children = nullptr;
   unsigned count = 0;
   Window found = 0;
   if ( XQueryTree(dpy, w, &root, &parent, &children, &count) )
   {
      for ( unsigned i = 0; i < count && !found; i++ )
         found = FindTitled(dpy, children[i], title);
      if ( children )
         XFree(children);
   }
   return found;
}

} // anonymous namespace

TEST(MainFrameProgram, ShowsTheFolderTreeAndExitsCleanly)
{
   Dovecot& d = Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.SeedMbox(d.User(), "Lists/Jobs", 1));
   ASSERT_TRUE(Xvfb::Start());

   ScratchDir dir("zmain");
   const std::string home = dir.File("home");
   ConfigFixture config(dir.File("z.conf"));
   config.Inbox();
   config.Set("/Profiles/Lists", "Type", long(ZF_GROUP));
   config.MboxTree(home + "/Mail", { "Lists/Work", "Lists/Home" });
   config.Set("/Profiles/Server", "Type", long(ZF_GROUP));
   const std::string host = d.Host() + ":" + std::to_string(d.ImapPort());
   config.ImapFolder("Server/INBOX", host, "INBOX", d.User(), d.Password());
   config.ImapFolder("Server/Jobs", host, "Lists/Jobs", d.User(), d.Password());
   config.Set("/Profiles", "MainFolder", "Lists/Work");
   config.Set("/Profiles", "ReopenLastFolder", 1L);
   ASSERT_TRUE(config.Write());

   const std::string program = std::string(ZM_BINARY_DIR) + "/zelmarin";
   const std::string out = dir.File("output.txt");
   const std::string userDir = dir.File("user");
   const pid_t pid = fork();
   ASSERT_GE(pid, 0);
   if ( pid == 0 )
   {
      const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      dup2(fd, 2);
      setenv("HOME", home.c_str(), 1);
      setenv("DISPLAY", Xvfb::Display().c_str(), 1);
      execl(program.c_str(), program.c_str(), "--config", config.Path().c_str(),
            "--userdir", userDir.c_str(), "--noremote", (char *)nullptr);
      _exit(127);
   }

   Display *dpy = XOpenDisplay(Xvfb::Display().c_str());
   ASSERT_TRUE(dpy);
   XSetErrorHandler(IgnoreErrors);
   Window w = 0;
   for ( int i = 0; i < 600 && !w; i++ )
   {
      w = FindTitled(dpy, DefaultRootWindow(dpy), "Zelmarin : Mail and news");
      if ( !w )
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   EXPECT_TRUE(w) << ReadFile(out);
   if ( w )
   {
      // time to draw the tree and open the remembered folder
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      EXPECT_FALSE(Xvfb::Screenshot("mainframe-program").empty());

      XEvent ev = {};
      ev.xclient.type = ClientMessage;
      ev.xclient.window = w;
      ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
      XSendEvent(dpy, w, False, NoEventMask, &ev);
      XFlush(dpy);
   }
   XCloseDisplay(dpy);

   int status = -1;
   for ( int i = 0; i < 300; i++ )
   {
      if ( waitpid(pid, &status, WNOHANG) == pid )
         break;
      if ( i == 299 )
      {
         kill(pid, SIGKILL);
         waitpid(pid, &status, 0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   ASSERT_TRUE(WIFEXITED(status)) << ReadFile(out);
   EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(out);

   // the folder it showed at the end is the one to reopen
   const std::string saved = ReadFile(config.Path());
   EXPECT_NE(saved.find("MainFolder=Lists/Work"), std::string::npos) << saved;
}
