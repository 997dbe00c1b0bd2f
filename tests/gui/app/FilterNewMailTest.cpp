// The real program with INBOX on dovecot open in its main frame and a stored
// rule moving "cheap" mail to Junk named in INBOX's filters: another IMAP
// client marks a message deleted and appends two; at the next check the cheap
// one is moved while the progress window shows, the other stays listed, and the
// message the other client deleted is not expunged with the moved one.
#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FixtureUtil.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <fstream>

namespace
{

const char *const USER = "fnewmail";
const char *const PASSWORD = "filter pw";
const char *const PROGRESS_TITLE = "Zelmarin : Filtering 2 messages in folder \"INBOX\":";
const char *const RULE = "if(containsi(subject(),\"cheap\")){move(\"Junk\");}";

std::string Message(const std::string& subject, const std::string& id)
{
   return "From: Sender <sender@example.org>\r\nTo: fnewmail@example.org\r\n"
          "Subject: " + subject + "\r\nDate: 05 Dec 2026 10:00:00 +0000\r\n"
          "Message-ID: <" + id + "@example.org>\r\n\r\nText of " + id + ".\r\n";
}

// A plain IMAP session of its own: what another mail client does to the mailbox.
class OtherClient
{
public:
   ~OtherClient()
   {
      if ( m_fd >= 0 )
         close(m_fd);
   }

   bool Connect(int port)
   {
      m_fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr = {};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(port);
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if ( m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 )
         return false;
      timeval tv = { 20, 0 };
      setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
      return ReadLine().compare(0, 4, "* OK") == 0;
   }

   /// Sends the command and reads up to its tagged reply; true when that is OK.
   /// A literal is sent after the server's continuation.
   bool Command(const std::string& command, const std::string& literal = std::string())
   {
      const std::string tag = "c" + std::to_string(++m_tag);
      if ( !Send(tag + " " + command + "\r\n") )
         return false;
      if ( !literal.empty() )
      {
         if ( ReadLine().compare(0, 1, "+") != 0 || !Send(literal + "\r\n") )
            return false;
      }
      for ( ;; )
      {
         const std::string line = ReadLine();
         m_transcript += line + "\n";
         if ( line.empty() )
            return false;
         if ( line.compare(0, tag.size() + 1, tag + " ") == 0 )
            return line.compare(tag.size() + 1, 2, "OK") == 0;
      }
   }

   bool Append(const std::string& mailbox, const std::string& msg)
   {
      return Command("APPEND " + mailbox + " {" + std::to_string(msg.size()) + "}", msg);
   }

   const std::string& Transcript() const { return m_transcript; }

private:
   bool Send(const std::string& s)
   {
      return write(m_fd, s.data(), s.size()) == ssize_t(s.size());
   }

   std::string ReadLine()
   {
      std::string line;
      char c;
      while ( read(m_fd, &c, 1) == 1 )
      {
         if ( c == '\n' )
            break;
         if ( c != '\r' )
            line += c;
      }
      return line;
   }

   int m_fd = -1;
   int m_tag = 0;
   std::string m_transcript;
};

// the pid of our child running the program (the only child here)
pid_t ProgramPid()
{
   DIR *dir = opendir("/proc");
   pid_t found = 0;
   while ( dirent *e = dir ? readdir(dir) : nullptr )
   {
      std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
      pid_t pid = 0, ppid = 0;
      std::string comm;
      char state;
      if ( in >> pid >> comm >> state >> ppid && ppid == getpid() &&
           comm == "(zelmarin)" )
         found = pid;
   }
   if ( dir )
      closedir(dir);
   return found;
}

// Watches the top-level windows mapped on the display until the time runs out
// or one of the title is mapped; then stops the program for the screenshot.
// The progress window lives only as long as the filtering, too short to find
// by walking the tree now and then.
bool WatchForWindow(zmtest::ProgramRun& run, const std::string& title, int seconds,
                    std::string *shot)
{
   Display *dpy = run.Dpy();
   for ( int i = 0; i < seconds * 200 && run.Running(); i++ )
   {
      while ( XPending(dpy) )
      {
         XEvent ev;
         XNextEvent(dpy, &ev);
         if ( ev.type != MapNotify || zmtest::WindowName(dpy, ev.xmap.window) != title )
            continue;
         const pid_t pid = ProgramPid();
         if ( pid > 0 )
            kill(pid, SIGSTOP);
         *shot = zmtest::Xvfb::Screenshot("filter-new-mail-progress");
         if ( pid > 0 )
            kill(pid, SIGCONT);
         return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
   return false;
}

// the title of a top-level window beginning so, once one shows; empty when
// none did in time
std::string WaitForTitle(zmtest::ProgramRun& run, const std::string& prefix, int seconds)
{
   Display *dpy = run.Dpy();
   for ( int i = 0; i < seconds * 10 && run.Running(); i++ )
   {
      Window root, parent, *children = nullptr;
      unsigned int count = 0;
      std::string found;
      if ( XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) )
      {
         for ( unsigned int n = 0; n < count && found.empty(); n++ )
         {
            const std::string name = zmtest::WindowName(dpy, children[n]);
            if ( name.compare(0, prefix.size(), prefix) == 0 )
               found = name;
         }
         if ( children )
            XFree(children);
      }
      if ( !found.empty() )
         return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   return std::string();
}

// "subject flags" of each message of the mailbox, as doveadm gives them
std::string Listing(zmtest::Dovecot& d, const std::string& mailbox)
{
   std::string out;
   d.Doveadm({ "fetch", "-u", USER, "hdr.subject flags", "mailbox", mailbox, "all" }, &out);
   return out;
}

} // anonymous namespace

TEST(FilterNewMail, NewMailRuleMovesTheCheapOneAndKeepsTheOtherClientsDeletion)
{
   zmtest::Dovecot& d = zmtest::Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.AddUser(USER, PASSWORD));
   ASSERT_TRUE(d.SeedMbox(USER, "INBOX", { "From: Sender <sender@example.org>\n"
                                           "Subject: Kept for later\nStatus: RO\n\nKept.\n" }));
   ASSERT_TRUE(d.SeedMbox(USER, "Junk", std::vector<std::string>()));

   zmtest::ProgramHome home("zfilternew");
   ASSERT_TRUE(home.Ok());
   {
      zmtest::ConfigFixture c(home.ConfigFile());
      zmtest::ConfigureFilteredInbox(c, d, USER, PASSWORD, "Cheap", RULE);
      ASSERT_TRUE(c.Write());
   }

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   XSelectInput(run.Dpy(), DefaultRootWindow(run.Dpy()), SubstructureNotifyMask);
   // INBOX is shown once the title counts it
   const std::string shown = WaitForTitle(run, "Zelmarin : INBOX (", 60);
   ASSERT_FALSE(shown.empty()) << run.Output();
   // mail arriving while the folder is still being listed is listed as old:
   // the other client comes once the listing is done and the program idle
   for ( int i = 0; i < 300 && run.Output().find("Retrieving 1 header... done") ==
                                std::string::npos; i++ )
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   ASSERT_NE(run.Output().find("Retrieving 1 header... done"), std::string::npos)
      << run.Output();
   std::this_thread::sleep_for(std::chrono::seconds(3));
   OtherClient other;
   ASSERT_TRUE(other.Connect(d.ImapPort()));
   ASSERT_TRUE(other.Command(std::string("LOGIN ") + USER + " \"" + PASSWORD + "\""))
      << other.Transcript();
   ASSERT_TRUE(other.Command("SELECT INBOX")) << other.Transcript();
   ASSERT_TRUE(other.Command("STORE 1 +FLAGS (\\Deleted)")) << other.Transcript();
   // saved from outside the mailbox, as a client files mail: the program's
   // session is the first to see them, so they are recent, new to it
   ASSERT_TRUE(other.Command("UNSELECT")) << other.Transcript();
   ASSERT_TRUE(other.Append("INBOX", Message("Very cheap watches", "cheap")));
   ASSERT_TRUE(other.Append("INBOX", Message("Minutes of the meeting", "minutes")));
   ASSERT_TRUE(other.Command("LOGOUT"));

   // F5 in the message list checks the opened folders, showing progress; the
   // list is right of the folder tree, above the preview
   const Window frame = run.WaitForWindow(shown, 5);
   ASSERT_TRUE(frame);
   XWindowAttributes at;
   ASSERT_TRUE(XGetWindowAttributes(run.Dpy(), frame, &at));
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   run.Focus(frame);
   input.Click(at.x + at.width * 7 / 10, at.y + at.height * 45 / 100);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   input.Key(XK_F5);

   std::string shot;
   EXPECT_TRUE(WatchForWindow(run, PROGRESS_TITLE, 20, &shot)) << run.Output();
   EXPECT_FALSE(shot.empty());

   // listed: the other client's deleted one, read, and the new one
   EXPECT_EQ(WaitForTitle(run, "Zelmarin : INBOX (1 unread, 1 new)", 10),
             "Zelmarin : INBOX (1 unread, 1 new)")
      << WaitForTitle(run, "Zelmarin : INBOX (", 1) << "\n" << run.Output();

   // the server: the cheap one in Junk alone, gone from INBOX, the deleted
   // one still there
   std::string junk, inbox;
   for ( int i = 0; i < 30; i++ )
   {
      junk = Listing(d, "Junk");
      inbox = Listing(d, "INBOX");
      if ( junk.find("cheap") != std::string::npos &&
           inbox.find("Very cheap") == std::string::npos )
         break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   EXPECT_NE(junk.find("Very cheap watches"), std::string::npos) << junk;
   EXPECT_EQ(junk.find("Minutes"), std::string::npos) << junk;
   EXPECT_EQ(inbox.find("Very cheap watches"), std::string::npos) << inbox;
   EXPECT_NE(inbox.find("Minutes of the meeting"), std::string::npos) << inbox;
   EXPECT_NE(inbox.find("Kept for later"), std::string::npos) << inbox;
   EXPECT_NE(inbox.find("\\Deleted"), std::string::npos) << inbox;

   run.CloseWindow(run.WaitForWindow(WaitForTitle(run, "Zelmarin : INBOX (", 1), 1));
   run.Wait(30);
}
