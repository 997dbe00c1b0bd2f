// The program starts on a private display, shows its main frame and exits
// cleanly when the frame is closed the way a window manager closes it.
#include "TestSupport.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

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

// waits for the child, killing it after the timeout; the exit status or -1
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

} // anonymous namespace

TEST(AppStartTest, MainFrameShowsAndClosesCleanly)
{
   ASSERT_TRUE(zmtest::Xvfb::Start());

   const std::string program = std::string(ZM_BINARY_DIR) + "/zelmarin";
   pid_t pid = fork();
   ASSERT_GE(pid, 0);
   if ( pid == 0 )
   {
      execl(program.c_str(), program.c_str(), (char *)nullptr);
      _exit(127);
   }

   Display *dpy = XOpenDisplay(zmtest::Xvfb::Display().c_str());
   ASSERT_NE(dpy, nullptr);

   const std::string title = "Zelmarin : Mail and news";
   Window w = 0;
   for ( int i = 0; i < 300 && !w; i++ )
   {
      w = FindWindow(dpy, DefaultRootWindow(dpy), title);
      if ( !w )
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   if ( !w )
   {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      XCloseDisplay(dpy);
      FAIL() << "no window titled \"" << title << "\" appeared";
   }

   // let it draw before the picture is taken
   std::this_thread::sleep_for(std::chrono::milliseconds(700));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("zelmarin-main-frame").empty());

   SendDeleteWindow(dpy, w);
   EXPECT_EQ(WaitChild(pid, 30), 0) << "the program did not exit cleanly on close";
   XCloseDisplay(dpy);
}
