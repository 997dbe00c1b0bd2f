// The real program run as a child process on the private display, and the means
// of treating it as a person and a window manager do: its top-level windows
// found by title, closed by the window manager's request, given pointer and key
// input through the X test extension.
#ifndef ZMTEST_PROGRAMRUNNER_H
#define ZMTEST_PROGRAMRUNNER_H

#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "Xvfb.h"

// before Xlib, whose macros would break it
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <initializer_list>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zmtest
{

const char *const MAIN_FRAME_TITLE = "Zelmarin : Mail and news";

// The tree is walked while the program makes and destroys its windows: a window
// gone between listing and asking is no error here (Xlib's default handler
// would end the test process).
inline int IgnoreXError(Display *, XErrorEvent *)
{
   return 0;
}

inline std::string WindowName(Display *dpy, Window w)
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

inline Window FindXWindow(Display *dpy, Window w, const std::string& title)
{
   if ( WindowName(dpy, w) == title )
      return w;

   Window root, parent, *children = nullptr;
   unsigned int count = 0;
   if ( !XQueryTree(dpy, w, &root, &parent, &children, &count) )
      return 0;

   Window found = 0;
   for ( unsigned int i = 0; i < count && !found; i++ )
      found = FindXWindow(dpy, children[i], title);
   if ( children )
      XFree(children);
   return found;
}

/// Polls until the condition holds, for up to the seconds; whether it came to.
template <typename F>
bool Eventually(F condition, int seconds = 20)
{
   for ( int i = 0; i < seconds * 10; i++ )
   {
      if ( condition() )
         return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   return condition();
}

/// The title of a top-level window starting so, empty when none.
inline std::string TitleStartingWith(Display *dpy, const std::string& prefix)
{
   Window root, parent, *children = nullptr;
   unsigned count = 0;
   std::string found;
   if ( !XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) )
      return found;
   for ( unsigned i = 0; i < count && found.empty(); i++ )
   {
      const std::string name = WindowName(dpy, children[i]);
      if ( name.compare(0, prefix.size(), prefix) == 0 )
         found = name;
   }
   if ( children )
      XFree(children);
   return found;
}

/// The program started with the arguments (and environment variables set for
/// it alone); killed when still running at the end.
class ProgramRun
{
public:
   ProgramRun() : m_out("zout") { }
   ~ProgramRun()
   {
      if ( m_pid > 0 )
      {
         kill(m_pid, SIGKILL);
         waitpid(m_pid, nullptr, 0);
      }
      if ( m_dpy )
         XCloseDisplay(m_dpy);
   }

   /// Set before Start() for a run that meets the program's first start, with
   /// its installation wizard; else a configuration file that is missing is
   /// made with only the version stamp, which is all the wizard asks about.
   bool firstStart = false;

   bool Start(const std::vector<std::string>& args,
              const std::vector<std::pair<std::string, std::string>>& env = {})
   {
      if ( !Xvfb::Start() )
         return false;
      if ( !firstStart && !StampConfiguration(args, env) )
         return false;

      const std::string outFile = m_out.File("output.txt");
      const std::string program = std::string(ZM_BINARY_DIR) + "/zelmarin";
      std::vector<char *> argv;
      argv.push_back(const_cast<char *>(program.c_str()));
      for ( const std::string& a : args )
         argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);

      m_pid = fork();
      if ( m_pid < 0 )
         return false;
      if ( m_pid == 0 )
      {
         int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
         if ( fd >= 0 )
         {
            dup2(fd, 1);
            dup2(fd, 2);
         }
         for ( const auto& e : env )
            setenv(e.first.c_str(), e.second.c_str(), 1);
         execv(program.c_str(), argv.data());
         _exit(127);
      }

      m_dpy = XOpenDisplay(Xvfb::Display().c_str());
      XSetErrorHandler(IgnoreXError);
      return m_dpy != nullptr;
   }

   Display *Dpy() const { return m_dpy; }

   /// Whether the program is still running (its status is kept when it ended).
   bool Running()
   {
      int status;
      if ( m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid )
      {
         m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
         m_pid = 0;
      }
      return m_pid > 0;
   }

   /// The top-level window of that title once shown, 0 when the program ended
   /// or the time ran out (a loaded machine can take a while).
   Window WaitForWindow(const std::string& title, int seconds = 60)
   {
      for ( int i = 0; m_dpy && i < seconds * 10 && Running(); i++ )
      {
         if ( Window w = FindXWindow(m_dpy, DefaultRootWindow(m_dpy), title) )
            return w;
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return 0;
   }

   /// Asks the window to close as a window manager does.
   void CloseWindow(Window w)
   {
      XEvent ev = {};
      ev.xclient.type = ClientMessage;
      ev.xclient.window = w;
      ev.xclient.message_type = XInternAtom(m_dpy, "WM_PROTOCOLS", False);
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = XInternAtom(m_dpy, "WM_DELETE_WINDOW", False);
      ev.xclient.data.l[1] = CurrentTime;
      XSendEvent(m_dpy, w, False, NoEventMask, &ev);
      XFlush(m_dpy);
   }

   /// Gives the window the X input focus, as a window manager would.
   void Focus(Window w)
   {
      XSetInputFocus(m_dpy, w, RevertToParent, CurrentTime);
      XSync(m_dpy, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
   }

   /// The exit status, -1 when the program had to be killed or died of a
   /// signal. While waiting, notes whether a window of the title showed up.
   int Wait(int seconds, const std::string& watchedTitle = std::string(),
            bool *watchedShown = nullptr)
   {
      for ( int i = 0; i < seconds * 10 && Running(); i++ )
      {
         if ( watchedShown && !*watchedShown &&
              FindXWindow(m_dpy, DefaultRootWindow(m_dpy), watchedTitle) )
            *watchedShown = true;
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if ( m_pid > 0 )
      {
         kill(m_pid, SIGKILL);
         waitpid(m_pid, nullptr, 0);
         m_pid = 0;
         m_status = -1;
      }
      return m_status;
   }

   /// Standard output and error so far.
   std::string Output() const { return ReadFile(m_out.File("output.txt")); }

private:
   // The file the program reads its settings from, as it finds it.
   static std::string ConfigPath(const std::vector<std::string>& args,
                                 const std::vector<std::pair<std::string, std::string>>& env)
   {
      for ( size_t i = 0; i + 1 < args.size(); i++ )
         if ( args[i] == "--config" )
            return args[i + 1];
      std::string home = getenv("HOME") ? getenv("HOME") : "", xdg;
      if ( const char *x = getenv("XDG_CONFIG_HOME") )
         xdg = x;
      for ( const auto& e : env )
      {
         if ( e.first == "HOME" )
            home = e.second;
         else if ( e.first == "XDG_CONFIG_HOME" )
            xdg = e.second;
      }
      return (!xdg.empty() && xdg[0] == '/' ? xdg : home + "/.config") + "/Z.conf";
   }

   static bool StampConfiguration(const std::vector<std::string>& args,
                                  const std::vector<std::pair<std::string, std::string>>& env)
   {
      const std::string path = ConfigPath(args, env);
      struct stat st;
      if ( stat(path.c_str(), &st) == 0 )
         return true;
      const size_t slash = path.rfind('/');
      if ( slash != std::string::npos && slash > 0 &&
           !fixture::MakeDirs(path.substr(0, slash), 0700) )
         return false;
      return fixture::WriteFileMode(path, "[Profiles]\nVersion=" ZM_VERSION "\nShowTips=0\n",
                                    0600);
   }

   ScratchDir m_out;
   pid_t m_pid = 0;
   int m_status = -1;
   Display *m_dpy = nullptr;
};

/// Pointer and key input through the X test extension, as from a person at the
/// display; the library is looked up at run time.
class FakeInput
{
public:
   explicit FakeInput(Display *dpy) : m_dpy(dpy)
   {
      // never unloaded: the library hooks itself into the closing of every
      // display it was used on
      static void *lib = dlopen("libXtst.so.6", RTLD_NOW);
      if ( lib )
      {
         m_key = reinterpret_cast<KeyFn>(dlsym(lib, "XTestFakeKeyEvent"));
         m_button = reinterpret_cast<ButtonFn>(dlsym(lib, "XTestFakeButtonEvent"));
         m_motion = reinterpret_cast<MotionFn>(dlsym(lib, "XTestFakeMotionEvent"));
      }
   }

   bool IsOk() const { return m_dpy && m_key && m_button && m_motion; }

   /// Clicks the left button at the point of the screen.
   void Click(int x, int y)
   {
      m_motion(m_dpy, -1, x, y, 0);
      XSync(m_dpy, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      m_button(m_dpy, 1, True, 0);
      m_button(m_dpy, 1, False, 0);
      XSync(m_dpy, False);
   }

   /// Presses and releases the key, with the modifier key held when given.
   void Key(KeySym key, KeySym modifier = NoSymbol)
   {
      if ( modifier != NoSymbol )
         Key(key, { modifier });
      else
         Key(key, std::initializer_list<KeySym>());
   }

   /// Presses and releases the key with all the modifier keys held.
   void Key(KeySym key, std::initializer_list<KeySym> modifiers)
   {
      for ( KeySym m : modifiers )
         m_key(m_dpy, XKeysymToKeycode(m_dpy, m), True, 0);
      const unsigned code = XKeysymToKeycode(m_dpy, key);
      m_key(m_dpy, code, True, 0);
      m_key(m_dpy, code, False, 0);
      for ( auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m )
         m_key(m_dpy, XKeysymToKeycode(m_dpy, *m), False, 0);
      XSync(m_dpy, False);
   }

private:
   typedef int (*KeyFn)(Display *, unsigned, int, unsigned long);
   typedef int (*ButtonFn)(Display *, unsigned, int, unsigned long);
   typedef int (*MotionFn)(Display *, int, int, int, unsigned long);

   Display *m_dpy;
   KeyFn m_key = nullptr;
   ButtonFn m_button = nullptr;
   MotionFn m_motion = nullptr;
};

/// A scratch home for one run of the program: its configuration directory and
/// a private runtime directory, and the environment that points it at them.
class ProgramHome
{
public:
   explicit ProgramHome(const std::string& tag)
      : m_dir(tag), m_home(m_dir.File("home")), m_configDir(m_home + "/.config")
   {
      m_ok = fixture::MakeDirs(m_configDir, 0700) &&
             mkdir(m_dir.File("run").c_str(), 0700) == 0;
   }

   bool Ok() const { return m_ok; }
   const std::string& Home() const { return m_home; }
   std::string ConfigFile() const { return m_configDir + "/Z.conf"; }
   std::vector<std::pair<std::string, std::string>> Env() const
   {
      return { { "HOME", m_home }, { "XDG_CONFIG_HOME", m_configDir },
               { "XDG_RUNTIME_DIR", m_dir.File("run") } };
   }

private:
   ScratchDir m_dir;
   std::string m_home, m_configDir;
   bool m_ok = false;
};

/// A run on dovecot's INBOX of the user, sending through the SMTP port as the
/// address: the folder is the tree's home, and nothing runs or asks by itself.
inline void ConfigureInboxRun(ConfigFixture& c, const Dovecot& d, const std::string& user,
                              const std::string& password, int smtpPort,
                              const std::string& address, const std::string& name)
{
   c.ImapFolder("INBOX", d.Host() + ":" + std::to_string(d.ImapPort()), "INBOX",
                user, password);
   c.Set("/Profiles/INBOX", "ThreadMessages", 0L);
   c.Set("/Profiles/INBOX", "UpdateInterval", 0L);
   c.SetGlobal("FTreeHome", "INBOX");
   c.SetGlobal("MailHost", "localhost:" + std::to_string(smtpPort));
   c.SetGlobal("MailHostSSL", 0L);
   c.SetGlobal("HostName", "example.invalid");
   c.SetGlobal("ReturnAddress", address);
   c.SetGlobal("PersonalName", name);
   for ( const char *key : { "UseTrash", "KeepCopies", "UseXFaces", "GuessSender",
                             "ConfirmSend", "NewMailPlaySound", "ShowNewMail",
                             "AutoShowFirstUnread", "AutoShowFirstMessage",
                             "AutoShowLastSel", "ComposeInsertSignature" } )
      c.SetGlobal(key, 0L);
   // the editor's offer to format the paragraphs before sending: No
   c.Set("/Settings/MessageBox", "FormatParagraphBeforeExit", 8L);
}

/// A run on dovecot's INBOX of the user with the filter of that name on it and
/// "Junk" beside it: new mail is looked for only when asked (F5), without a
/// sound or a box of its own, and the trash is not used.
inline void ConfigureFilteredInbox(ConfigFixture& c, const Dovecot& d, const std::string& user,
                                   const std::string& password, const std::string& filter,
                                   const std::string& rule)
{
   const std::string server = d.Host() + ":" + std::to_string(d.ImapPort());
   c.ImapFolder("INBOX", server, "INBOX", user, password);
   c.ImapFolder("Junk", server, "Junk", user, password);
   c.Set("/Filters/" + filter, "Name", filter);
   c.Set("/Filters/" + filter, "Rule", rule);
   c.Set("/Profiles/INBOX", "Filters", filter);
   // no keep-alive ping, which would find the new mail without a window to
   // show its filtering in
   c.Set("/Profiles/INBOX", "UpdateInterval", 0L);
   c.SetGlobal("MainFolder", "INBOX");
   for ( const char *key : { "UseTrash", "NewMailPlaySound", "ShowNewMail",
                             "AutoShowFirstUnread" } )
      c.SetGlobal(key, 0L);
}

/// The home folder, selected in the tree that has the focus at the start, opened
/// in the main frame with Enter; the frame's title then, empty when it did not
/// open.
inline std::string OpenTreeHome(ProgramRun& run, Window main, FakeInput& input)
{
   run.Focus(main);
   input.Key(XK_Return);
   std::string title;
   Eventually([&] {
      title = TitleStartingWith(run.Dpy(), "Zelmarin : INBOX (");
      return !title.empty();
   }, 60);
   return title;
}

/// The main frame, whatever folder it shows (a first start opens the new
/// mail); 0 when it did not come in time.
inline Window WaitForMainFrame(ProgramRun& run, int seconds = 60)
{
   const std::string prefix = "Zelmarin : ";
   Window found = 0;
   Eventually([&] {
      Window root, parent, *children = nullptr;
      unsigned count = 0;
      if ( XQueryTree(run.Dpy(), DefaultRootWindow(run.Dpy()), &root, &parent, &children,
                      &count) )
      {
         for ( unsigned i = 0; i < count && !found; i++ )
         {
            const std::string name = WindowName(run.Dpy(), children[i]);
            if ( name.compare(0, prefix.size(), prefix) == 0 &&
                 name != "Zelmarin : Activity Log" )
               found = children[i];
         }
         if ( children )
            XFree(children);
      }
      return found || !run.Running();
   }, seconds);
   return found;
}

/// Closes the box of a warning as a window manager does, when one comes within
/// the time: the folder a first start opens warns while its configured viewer
/// is missing. Whether one came.
inline bool CloseWarningBox(ProgramRun& run, int seconds = 3)
{
   Window box = 0;
   Eventually([&] {
      box = FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), "Warning");
      return box != 0;
   }, seconds);
   if ( !box )
      return false;
   run.CloseWindow(box);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   return true;
}

/// "I&mport..." of the Mail menu chosen with the keys, the main frame having
/// the focus: the menu bar, its first menu, then upwards from its end to the
/// item two above the last; with a name, the open menu's screenshot first.
/// False when that screenshot failed.
inline bool ChooseImportByKeys(FakeInput& input, const char *menuShot = nullptr)
{
   input.Key(XK_F10);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   for ( int n = 0; n < 3; n++ )
   {
      input.Key(XK_Up);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
   }
   const bool shot = !menuShot || !Xvfb::Screenshot(menuShot).empty();
   input.Key(XK_Return);
   return shot;
}

const char *const INSTALL_WIZARD_TITLE = "Zelmarin Installation";

/// Passes the installation wizard of a first start the expert's way, by keys:
/// Alt-E ticks "I'm an expert", Return finishes. False when no wizard came
/// within the time (or the program ended first) or it stayed.
inline bool PassInstallWizard(ProgramRun& run, int seconds = 60)
{
   const Window w = run.WaitForWindow(INSTALL_WIZARD_TITLE, seconds);
   if ( !w )
      return false;
   run.Focus(w);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   FakeInput input(run.Dpy());
   input.Key(XK_e, XK_Alt_L);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   input.Key(XK_Return);
   return Eventually([&] {
      return !FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), INSTALL_WIZARD_TITLE);
   }, 20);
}

inline bool ConfirmExit(ProgramRun& run, int seconds = 30)
{
   const Window box = run.WaitForWindow("Zelmarin: Please choose", seconds);
   if ( !box )
      return false;
   run.Focus(box);
   FakeInput(run.Dpy()).Key(XK_Return);
   return true;
}

// Keys as a person types them, Shift where the keyboard needs it; a character
// the keyboard lacks is put on a spare key first.
class Typist
{
public:
   explicit Typist(Display *dpy) : m_dpy(dpy)
   {
      static void *lib = dlopen("libXtst.so.6", RTLD_NOW);
      if ( lib )
         m_key = reinterpret_cast<KeyFn>(dlsym(lib, "XTestFakeKeyEvent"));
   }

   bool IsOk() const { return m_key != nullptr; }

   void Press(KeySym sym, std::initializer_list<KeySym> modifiers = { })
   {
      KeyCode code = XKeysymToKeycode(m_dpy, sym);
      if ( !code )
         code = Spare(sym);
      bool shift = XkbKeycodeToKeysym(m_dpy, code, 0, 0) != sym &&
                   XkbKeycodeToKeysym(m_dpy, code, 0, 1) == sym;
      std::vector<KeyCode> held;
      for ( KeySym m : modifiers )
         held.push_back(XKeysymToKeycode(m_dpy, m));
      if ( shift )
         held.push_back(XKeysymToKeycode(m_dpy, XK_Shift_L));
      for ( KeyCode h : held )
         m_key(m_dpy, h, True, 0);
      m_key(m_dpy, code, True, 0);
      m_key(m_dpy, code, False, 0);
      for ( auto h = held.rbegin(); h != held.rend(); ++h )
         m_key(m_dpy, *h, False, 0);
      XSync(m_dpy, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
   }

   void Type(const std::string& utf8)
   {
      for ( size_t i = 0; i < utf8.size(); )
      {
         // the few characters of the test, by their keysyms
         KeySym sym;
         const unsigned char c = utf8[i];
         if ( c == 0xc3 && i + 1 < utf8.size() )
         {
            sym = static_cast<unsigned char>(utf8[i + 1]) + 0x40;   // Latin-1 keysyms
            i += 2;
         }
         else
         {
            i++;
            switch ( c )
            {
               case '\n': sym = XK_Return; break;
               case ' ': sym = XK_space; break;
               case '@': sym = XK_at; break;
               case '.': sym = XK_period; break;
               case ':': sym = XK_colon; break;
               default: sym = c;   // letters: their keysyms are their codes
            }
         }
         Press(sym);
      }
   }

private:
   KeyCode Spare(KeySym sym)
   {
      int min, max;
      XDisplayKeycodes(m_dpy, &min, &max);
      for ( int code = max; code >= min; code-- )
      {
         if ( XkbKeycodeToKeysym(m_dpy, code, 0, 0) == NoSymbol )
         {
            KeySym syms[2] = { sym, sym };
            XChangeKeyboardMapping(m_dpy, code, 2, syms, 1);
            XSync(m_dpy, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return code;
         }
      }
      return 0;
   }

   typedef int (*KeyFn)(Display *, unsigned, int, unsigned long);
   Display *m_dpy;
   KeyFn m_key = nullptr;
};

// The colour a test gives to the rows it must find on the screen, and the
// test for the pixels drawn in it.
const char *const MARKED_COLOUR = "RGB(255, 0, 255)";
inline bool IsMarked(int r, int g, int b) { return r > 200 && g < 60 && b > 200; }

/// The first point of the window, row by row from the row given and right of
/// the fraction of its width given, drawn in a colour the test accepts; false
/// when there is none.
template <class Near>
bool FindColour(Display *dpy, Window w, Near near, int *x, int *y, int fromRow = 0,
                double fromX = 0)
{
   XWindowAttributes at;
   if ( !XGetWindowAttributes(dpy, w, &at) )
      return false;
   XImage *image = XGetImage(dpy, DefaultRootWindow(dpy), at.x, at.y, at.width, at.height,
                             AllPlanes, ZPixmap);
   if ( !image )
      return false;
   auto channel = [](unsigned long pixel, unsigned long mask) {
      int shift = 0;
      while ( mask && !(mask & 1) )
      {
         mask >>= 1;
         shift++;
      }
      return mask ? int((pixel >> shift) & mask) * 255 / int(mask) : 0;
   };
   bool found = false;
   for ( int j = fromRow; j < at.height && !found; j++ )
   {
      for ( int i = int(at.width * fromX); i < at.width && !found; i++ )
      {
         const unsigned long p = XGetPixel(image, i, j);
         if ( near(channel(p, image->red_mask), channel(p, image->green_mask),
                   channel(p, image->blue_mask)) )
         {
            *x = at.x + i;
            *y = at.y + j;
            found = true;
         }
      }
   }
   XDestroyImage(image);
   return found;
}

/// The first point of the window drawn in the marked colour.
inline bool FindMarked(Display *dpy, Window w, int *x, int *y)
{
   return FindColour(dpy, w, &IsMarked, x, y);
}

// The text the program offers as the selection (the primary one, or
// CLIPBOARD), asked for as a person's paste would ask for it; empty when none
// came.
inline std::string Selection(Display *dpy, Atom selection)
{
   const Window me = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
   const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
   const Atom prop = XInternAtom(dpy, "ZM_TEST_SEL", False);
   XConvertSelection(dpy, selection, utf8, prop, me, CurrentTime);
   XFlush(dpy);

   std::string text;
   for ( int i = 0; i < 50 && text.empty(); i++ )
   {
      XEvent ev;
      if ( XCheckTypedWindowEvent(dpy, me, SelectionNotify, &ev) )
      {
         if ( ev.xselection.property == None )
            break;
         Atom type;
         int format;
         unsigned long count, after;
         unsigned char *data = nullptr;
         if ( XGetWindowProperty(dpy, me, prop, 0, 1 << 20, True, AnyPropertyType, &type,
                                 &format, &count, &after, &data) == Success && data )
         {
            text.assign(reinterpret_cast<char *>(data), count);
            XFree(data);
         }
         break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   XDestroyWindow(dpy, me);
   return text;
}

inline std::string PrimarySelection(Display *dpy)
{
   return Selection(dpy, XA_PRIMARY);
}

// Ctrl-D in the main frame, shown a moment before, opens the address book
// editor, given a moment to settle; the editor, or 0.
inline Window OpenAdbEditorByKeys(ProgramRun& run, FakeInput& input, Window main)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(700));
   run.Focus(main);
   input.Key(XK_d, XK_Control_L);
   const Window editor = run.WaitForWindow("Zelmarin : Address Book Editor", 20);
   if ( editor )
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
   return editor;
}

// In the address book editor, "&Book" > "&Import..." by keys: the file and
// format the dialog proposes taken with Enter, then the proposed name of the
// new book; with a name, a screenshot of the import dialog. False when one of
// the dialogs never came.
inline bool ImportAdbBookByKeys(ProgramRun& run, FakeInput& input, Window editor,
                                const char *shot = nullptr)
{
   run.Focus(editor);
   input.Key(XK_b, XK_Alt_L);
   std::this_thread::sleep_for(std::chrono::milliseconds(600));
   input.Key(XK_i);
   const Window dialog = run.WaitForWindow("Zelmarin: Import address book", 20);
   if ( !dialog )
      return false;
   std::this_thread::sleep_for(std::chrono::milliseconds(800));
   if ( shot )
      Xvfb::Screenshot(shot);
   run.Focus(dialog);
   input.Key(XK_Return);

   const Window name = run.WaitForWindow("Zelmarin: Address book import", 20);
   if ( !name )
      return false;
   std::this_thread::sleep_for(std::chrono::milliseconds(600));
   run.Focus(name);
   input.Key(XK_Return);
   return true;
}

// Ctrl-N in the main frame opens a composer (its title starting with the one
// given); its main row then makes a To row of "a@example.test" and, chosen in
// the type choice of that row, a Cc row of "b@example.test", and Enter in the
// empty main row leaves the keyboard to the subject. The composer, or 0.
inline Window ComposeToAndCc(ProgramRun& run, Typist& keys, Window main,
                             const std::string& title, int seconds)
{
   run.Focus(main);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   keys.Press(XK_n, { XK_Control_L });
   const Window w = run.WaitForWindow(title, seconds);
   if ( !w )
      return 0;
   run.Focus(w);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));

   keys.Type("a@example.test\n");
   keys.Press(XK_Tab, { XK_Shift_L });
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   keys.Press(XK_space);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   keys.Press(XK_Down);
   keys.Press(XK_Return);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   keys.Press(XK_Tab);
   keys.Type("b@example.test\n");
   keys.Press(XK_Return);
   return w;
}

/// The accessibility bus on the test's own session bus, while it lives: the
/// program's accessibility bridge finds it there.
class AccessibilityBus
{
public:
   static constexpr const char *LAUNCHER = "/usr/libexec/at-spi-bus-launcher";

   AccessibilityBus()
   {
      m_pid = fork();
      if ( m_pid == 0 )
      {
         execl(LAUNCHER, LAUNCHER, "--launch-immediately", (char *)nullptr);
         _exit(127);
      }
   }
   ~AccessibilityBus()
   {
      if ( m_pid > 0 )
      {
         kill(m_pid, SIGTERM);
         waitpid(m_pid, nullptr, 0);
      }
   }
   AccessibilityBus(const AccessibilityBus&) = delete;
   AccessibilityBus& operator=(const AccessibilityBus&) = delete;

   /// Whether a screen reader's way in is installed: the bus and pyatspi.
   static bool Available()
   {
      struct stat st;
      return stat(LAUNCHER, &st) == 0 &&
             Run({ "/usr/bin/python3", "-c", "import pyatspi" }) == 0;
   }

private:
   pid_t m_pid = -1;
};

/// What the accessibility helper script of the fixtures printed for the
/// arguments, "exit N: ..." when it failed.
inline std::string AtspiScript(const std::string& script, const std::vector<std::string>& args)
{
   std::vector<std::string> argv = { "/usr/bin/python3",
                                     std::string(ZM_FIXTURES_DIR) + "/atspi/" + script };
   argv.insert(argv.end(), args.begin(), args.end());
   std::string out;
   RunOptions options;
   options.timeoutSeconds = 30;
   const int rc = Run(argv, &out, options);
   while ( !out.empty() && (out.back() == '\n' || out.back() == '\r') )
      out.pop_back();
   return rc == 0 ? out : "exit " + std::to_string(rc) + ": " + out;
}

} // namespace zmtest

#endif // ZMTEST_PROGRAMRUNNER_H
