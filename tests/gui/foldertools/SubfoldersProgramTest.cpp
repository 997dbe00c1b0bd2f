// The real program on dovecot, as a new user would try it: a server entry with
// an empty path, "Browse subfolders..." from its menu in the tree by keys; No
// shows the server's folders to choose from, Yes adds them all: the tree gains
// every mailbox of the server, each entry with the server's name as its path,
// and the configuration keeps them.
#include "../app/ProgramRunner.h"
#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FixtureUtil.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <sys/stat.h>

namespace
{

const char *const gs_user = "subprog";
const char *const gs_password = "sub pw";

// the value of the key in the group of the configuration file's text, with
// found false when the group or the key is not there
std::string ConfigValue(const std::string& text, const std::string& group,
                        const std::string& key, bool *found)
{
   *found = false;
   const std::string head = "[" + group + "]\n";
   size_t pos = text.find(head);
   if ( pos == std::string::npos )
      return std::string();
   pos += head.size();
   const size_t end = text.find("\n[", pos);
   const std::string body = text.substr(pos, end == std::string::npos ? end : end - pos + 1);
   const std::string wanted = key + "=";
   for ( size_t at = 0; at < body.size(); )
   {
      const size_t nl = body.find('\n', at);
      const std::string line = body.substr(at, nl == std::string::npos ? nl : nl - at);
      if ( line.compare(0, wanted.size(), wanted) == 0 )
      {
         *found = true;
         return line.substr(wanted.size());
      }
      if ( nl == std::string::npos )
         break;
      at = nl + 1;
   }
   return std::string();
}

// The process that made the window, as GTK notes it on its top-level windows.
long WindowPid(Display *dpy, Window w)
{
   Atom type;
   int format;
   unsigned long count = 0, after = 0;
   unsigned char *data = nullptr;
   long pid = -1;
   const Atom prop = XInternAtom(dpy, "_NET_WM_PID", False);
   if ( XGetWindowProperty(dpy, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success && data )
   {
      if ( count == 1 && format == 32 )
         pid = *reinterpret_cast<long *>(data);
      XFree(data);
   }
   return pid;
}

// a top-level window of that title made by another process than this one:
// other tests of this program leave windows of the same titles on the display
// (no window manager: top-level windows are children of the root)
Window OtherWindow(Display *dpy, const std::string& title)
{
   Window root, parent, *children = nullptr;
   unsigned int count = 0;
   if ( !XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) )
      return 0;
   Window found = 0;
   for ( unsigned int i = 0; i < count && !found; i++ )
      if ( zmtest::WindowName(dpy, children[i]) == title &&
           WindowPid(dpy, children[i]) != long(getpid()) )
         found = children[i];
   if ( children )
      XFree(children);
   return found;
}

Window WaitForProgramWindow(zmtest::ProgramRun& run, const std::string& title, int seconds)
{
   for ( int i = 0; i < seconds * 10 && run.Running(); i++ )
   {
      if ( Window w = OtherWindow(run.Dpy(), title) )
         return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   return 0;
}

} // anonymous namespace

TEST(SubfoldersProgram, BrowseSubfoldersOfAServerAddsEveryMailboxToTheTree)
{
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.AddUser(gs_user, gs_password));
   for ( const char *box : { "a/b/c", "x" } )
      ASSERT_TRUE(d.SeedMbox(gs_user, box, 1));

   zmtest::ScratchDir dir("zsubprog");
   const std::string home = dir.File("home"), configDir = home + "/.config";
   const std::string configFile = configDir + "/Z.conf";
   ASSERT_TRUE(zmtest::fixture::MakeDirs(configDir, 0700));
   {
      zmtest::ConfigFixture config(configFile);
      // the whole server: no mailbox of its own, room for subfolders
      config.ImapFolder("Server", d.Host() + ":" + std::to_string(d.ImapPort()), "",
                        gs_user, gs_password);
      config.Set("/Profiles/Server", "Type", long(3 | 0x40000));
      config.SetGlobal("FTreeHome", "Server");
      config.SetGlobal("UseTrash", 0L);
      ASSERT_TRUE(config.Write());
   }

   zmtest::ProgramRun run;
   mkdir(dir.File("run").c_str(), 0700);
   ASSERT_TRUE(run.Start({ "--noremote" },
                         { { "HOME", home }, { "XDG_CONFIG_HOME", configDir },
                           { "XDG_RUNTIME_DIR", dir.File("run") } }));
   const Window main = WaitForProgramWindow(run, zmtest::MAIN_FRAME_TITLE, 60);
   ASSERT_TRUE(main) << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(1000));

   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   XWindowAttributes at;
   ASSERT_TRUE(XGetWindowAttributes(run.Dpy(), main, &at));
   run.Focus(main);
   // into the tree below its items, where a click leaves the home folder selected
   input.Click(at.x + 40, at.y + at.height - 60);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));

   // the selected folder's menu from the keyboard, its entry by its mnemonic;
   // the question that comes, once drawn
   auto browse = [&]() -> Window {
      input.Key(XK_F10, XK_Shift_L);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      EXPECT_FALSE(zmtest::Xvfb::Screenshot("subfolders-program-menu").empty());
      input.Key(XK_s);
      const Window w = WaitForProgramWindow(run, "Zelmarin: Subfolders of 'Server'", 30);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      return w;
   };

   // No: the server's folders to choose from, one level shown; Escape leaves
   const Window first = browse();
   ASSERT_TRUE(first) << run.Output();
   run.Focus(first);
   // from Yes, the default, back to No
   input.Key(XK_ISO_Left_Tab, XK_Shift_L);
   input.Key(XK_space);
   const Window chooser = WaitForProgramWindow(run, "Zelmarin: Select subfolders to add to "
                                               "the tree", 30);
   ASSERT_TRUE(chooser) << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("subfolders-program-dialog").empty());
   run.Focus(chooser);
   input.Key(XK_Escape);
   for ( int i = 0; i < 100 && OtherWindow(run.Dpy(), "Zelmarin: Select subfolders to add to "
                                                      "the tree"); i++ )
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   EXPECT_FALSE(OtherWindow(run.Dpy(), "Zelmarin: Select subfolders to add to the tree"));

   // Yes, the default: all of them
   run.Focus(main);
   const Window question = browse();
   ASSERT_TRUE(question) << run.Output();
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("subfolders-program-question").empty());
   run.Focus(question);
   input.Key(XK_Return);

   // the server entry opened in the tree shows what came; the frame has the
   // focus back once the question is gone
   std::this_thread::sleep_for(std::chrono::milliseconds(1500));
   run.Focus(main);
   input.Key(XK_Right);
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("subfolders-program-tree").empty());

   run.CloseWindow(main);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();

   // what the program kept: every level, its path the server's name
   const std::string saved = zmtest::ReadFile(configFile);
   struct Expected
   {
      const char *group, *path;
   };
   const Expected entries[] = {
      { "Profiles/Server/a", "a" },
      { "Profiles/Server/a/b", "a/b" },
      { "Profiles/Server/a/b/c", "a/b/c" },
      { "Profiles/Server/x", "x" },
      { "Profiles/Server/INBOX", "INBOX" },
   };
   for ( const Expected& e : entries )
   {
      bool found = false;
      EXPECT_EQ(ConfigValue(saved, e.group, "Path", &found), e.path) << e.group;
      EXPECT_TRUE(found) << e.group << "\n" << saved;
   }
   // the server entry itself is left as it was
   bool found = false;
   EXPECT_EQ(ConfigValue(saved, "Profiles/Server", "Path", &found), "");
}
