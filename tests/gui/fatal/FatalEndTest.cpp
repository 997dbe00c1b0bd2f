// A fatal error of the mail library ends the windowed program: in a child
// process that runs the program's application object with two composers open,
// c-client's own fatal() is raised from the event loop. The test process drives
// the child's windows on the private display with real keys, as a person does,
// and looks at what is left: the autosaved composers, the text the user was
// shown, the crash report on disk (never mailed) and the abort.
#include "AppSession.h"
#include "Composer.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "Xvfb.h"

#include "../app/ProgramRunner.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// c-client's own fatal error, as the library raises it
extern "C" void fatal(char *string);

namespace
{

const char *const PREVIEW_TITLE = "Debug report \"Zelmarin\"";
const char *const BOX_TITLE = "Fatal application error";
const char *const FATAL_TEXT = "Out of memory (test)";

const char ABNORMAL[] =
   "The application is terminating abnormally,\nsorry for the inconvenience.\n\n";
const char SAVED_TWO[] =
   "2 unsaved messages were saved,\nthey will be restored on the next program startup.\n";

void RaiseFatal(const char *text)
{
   std::string copy(text);
   fatal(&copy[0]);
}

// The composers as the program's window library makes them, saved into files
// of the drafts directory when the program asks for the autosave; the save
// may itself run into a second fatal error.
class DraftComposers : public ComposerFactory
{
public:
   DraftComposers(const std::string& dir, bool failAgain)
      : m_dir(dir), m_failAgain(failAgain), m_real(Composer_GetFactory())
   {
      Composer_SetFactory(this);
   }
   ~DraftComposers() override { Composer_SetFactory(m_real); }

   Composer *CreateNewMessage(const MailFolder::Params& params, Profile *profile) override
   {
      Composer *cv = m_real ? m_real->CreateNewMessage(params, profile) : nullptr;
      if ( cv )
         m_open.push_back(cv);
      return cv;
   }
   Composer *CreateNewArticle(const MailFolder::Params&, Profile *) override { return nullptr; }
   void RestoreAll() override { }

   int SaveAll() override
   {
      if ( m_failAgain )
         RaiseFatal("again");

      int saved = 0;
      for ( Composer *cv : m_open )
      {
         const std::string subject(cv->GetSubject().utf8_str());
         if ( !zmtest::WriteFile(m_dir + "/draft-" + std::to_string(saved + 1), subject) )
            return -1;
         saved++;
      }
      return saved;
   }

private:
   std::string m_dir;
   bool m_failAgain;
   ComposerFactory *m_real;
   std::vector<Composer *> m_open;
};

struct ChildPlan
{
   std::string output, tmp, userDir, drafts;
   std::string mailHost;
   bool failAgain = false;
};

// The child: the program with two composers, each holding a subject not yet
// saved, meets the fatal error inside its event loop. It never returns.
[[noreturn]] void ChildMain(const ChildPlan& plan)
{
   // the abort leaves no core to write; the child goes with the test
   const struct rlimit noCore = { 0, 0 };
   setrlimit(RLIMIT_CORE, &noCore);
   prctl(PR_SET_PDEATHSIG, SIGKILL);

   const int fd = open(plan.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
   if ( fd < 0 )
      _exit(20);
   dup2(fd, 1);
   dup2(fd, 2);
   // the session's files and the report's working directory land in the test's
   setenv("TMPDIR", plan.tmp.c_str(), 1);

   zmtest::AppSession session;
   session.Config().SetGlobal("MailHost", plan.mailHost);
   zmtest::AppOptions options;
   options.userDir = plan.userDir;
   if ( !session.Start(options) )
      _exit(21);

   DraftComposers composers(plan.drafts, plan.failAgain);
   for ( int n = 1; n <= 2; n++ )
   {
      Composer *cv = Composer::CreateNewMessage(MailFolder::Params());
      if ( !cv )
         _exit(22);
      cv->SetSubject(wxString::Format("Unsent draft %d", n));
      cv->SetDirty();
   }
   session.Settle();
   fprintf(stderr, "composers open\n");
   fflush(stderr);

   wxTheApp->CallAfter([] { RaiseFatal(FATAL_TEXT); });
   session.RunFor(120000, true);
   _exit(23);
}

// The child seen from the test: its windows on the display, its end. Every
// wait is bounded by one deadline, after which the child is killed.
class FatalChild
{
public:
   explicit FatalChild(bool failAgain)
      : m_dir("fatal"), m_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(150))
   {
      m_plan.output = m_dir.File("output.txt");
      m_plan.tmp = m_dir.File("tmp");
      m_plan.userDir = m_dir.File("user");
      m_plan.drafts = m_dir.File("drafts");
      m_plan.failAgain = failAgain;
      mkdir(m_plan.tmp.c_str(), 0700);
      mkdir(m_plan.userDir.c_str(), 0700);
      mkdir(m_plan.drafts.c_str(), 0700);
   }

   ~FatalChild()
   {
      Kill();
      if ( m_dpy )
         XCloseDisplay(m_dpy);
   }

   const zmtest::ScratchDir& Dir() const { return m_dir; }
   const ChildPlan& Plan() const { return m_plan; }

   bool Start(const std::string& mailHost)
   {
      if ( !zmtest::Xvfb::Start() )
         return false;
      m_plan.mailHost = mailHost;

      fflush(nullptr);
      m_pid = fork();
      if ( m_pid < 0 )
         return false;
      if ( m_pid == 0 )
         ChildMain(m_plan);

      m_dpy = XOpenDisplay(zmtest::Xvfb::Display().c_str());
      XSetErrorHandler(zmtest::IgnoreXError);
      return m_dpy != nullptr;
   }

   Display *Dpy() const { return m_dpy; }

   /// The child's window of that title once shown; 0 when the child ended
   /// first or the time is up. Notes every title of interest seen meanwhile.
   Window WaitForWindow(const std::string& title, int seconds = 60)
   {
      const auto end = std::min(m_deadline, Clock::now() + std::chrono::seconds(seconds));
      while ( Running() && Clock::now() < end )
      {
         Look();
         if ( Window w = Shown(title) )
            return w;
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return 0;
   }

   /// Presses the key in the window, given the input focus as a window manager
   /// would; the window takes a moment to be ready for keys after it is mapped.
   void Press(Window w, KeySym key)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      XRaiseWindow(m_dpy, w);
      XSetInputFocus(m_dpy, w, RevertToParent, CurrentTime);
      XSync(m_dpy, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      zmtest::FakeInput(m_dpy).Key(key);
   }

   /// The signal that ended the child; 0 for a normal exit, -1 when it had to
   /// be killed at the deadline.
   int WaitEnd(int seconds = 60)
   {
      const auto end = std::min(m_deadline, Clock::now() + std::chrono::seconds(seconds));
      while ( Running() && Clock::now() < end )
      {
         Look();
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if ( Running() )
      {
         Kill();
         return -1;
      }
      return m_signal;
   }

   /// The titles of the windows shown now, for a failure's message.
   std::string Titles() const
   {
      std::string all;
      Window root, parent, *children = nullptr;
      unsigned int count = 0;
      if ( XQueryTree(m_dpy, DefaultRootWindow(m_dpy), &root, &parent, &children, &count) )
      {
         for ( unsigned int i = 0; i < count; i++ )
         {
            const std::string name = zmtest::WindowName(m_dpy, children[i]);
            if ( !name.empty() )
               all += "[" + name + "] ";
         }
         if ( children )
            XFree(children);
      }
      return all;
   }

   bool Seen(const std::string& title) const { return m_seen.count(title) != 0; }

   std::string Output() const { return zmtest::ReadFile(m_plan.output); }

private:
   using Clock = std::chrono::steady_clock;

   bool Running()
   {
      int status;
      if ( m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid )
      {
         m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
         m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
         m_pid = 0;
      }
      return m_pid > 0;
   }

   // The window of that title when it is on the screen (the toolkit makes a
   // window some time before it maps it).
   Window Shown(const std::string& title)
   {
      const Window w = zmtest::FindXWindow(m_dpy, DefaultRootWindow(m_dpy), title);
      XWindowAttributes attrs;
      if ( w && XGetWindowAttributes(m_dpy, w, &attrs) && attrs.map_state == IsViewable )
         return w;
      return 0;
   }

   void Look()
   {
      for ( const char *title : { PREVIEW_TITLE, BOX_TITLE } )
      {
         if ( Shown(title) )
            m_seen.insert(title);
      }
   }

   void Kill()
   {
      if ( m_pid > 0 )
      {
         kill(m_pid, SIGKILL);
         waitpid(m_pid, nullptr, 0);
         m_pid = 0;
      }
   }

   zmtest::ScratchDir m_dir;
   ChildPlan m_plan;
   Clock::time_point m_deadline;
   pid_t m_pid = 0;
   int m_signal = -1;
   int m_exit = -1;
   Display *m_dpy = nullptr;
   std::set<std::string> m_seen;
};

bool Has(const std::string& text, const std::string& what)
{
   return text.find(what) != std::string::npos;
}

std::vector<std::string> ListDir(const std::string& path)
{
   std::vector<std::string> names;
   if ( DIR *dir = opendir(path.c_str()) )
   {
      while ( dirent *e = readdir(dir) )
      {
         const std::string name = e->d_name;
         if ( name != "." && name != ".." )
            names.push_back(name);
      }
      closedir(dir);
   }
   return names;
}

// The entries of the zip file and the text of the one named.
std::set<std::string> ZipEntries(const std::string& path, const std::string& name,
                                 std::string *text)
{
   std::set<std::string> names;
   wxFFileInputStream file(path);
   if ( !file.IsOk() )
      return names;
   wxZipInputStream zip(file);
   while ( wxZipEntry *entry = zip.GetNextEntry() )
   {
      const std::string entryName(entry->GetName().utf8_str());
      names.insert(entryName);
      if ( entryName == name && text )
      {
         char buf[4096];
         while ( zip.Read(buf, sizeof(buf)).LastRead() > 0 )
            text->append(buf, zip.LastRead());
      }
      delete entry;
   }
   return names;
}

// What the two runs that reach the preview share: the child up to the
// preview, with the composers autosaved before it shows.
class FatalEndTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   }

   // The screen once a window just mapped was drawn.
   static std::string Shot(const std::string& name)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      return zmtest::Xvfb::Screenshot(name);
   }

   std::string MailHost() const
   {
      return smtp.Host() + ":" + std::to_string(smtp.Port());
   }

   // The preview, once the composers were saved.
   Window Preview(FatalChild& child)
   {
      const Window preview = child.WaitForWindow(PREVIEW_TITLE);
      EXPECT_TRUE(preview) << child.Titles() << "\n" << child.Output();
      EXPECT_EQ(zmtest::ReadFile(child.Plan().drafts + "/draft-1"), "Unsent draft 1");
      EXPECT_EQ(zmtest::ReadFile(child.Plan().drafts + "/draft-2"), "Unsent draft 2");
      return preview;
   }

   // Answers the last box and waits for the end; the text the box showed.
   std::string FinalBox(FatalChild& child, const std::string& shot)
   {
      const Window box = child.WaitForWindow(BOX_TITLE);
      EXPECT_TRUE(box) << child.Titles() << "\n" << child.Output();
      if ( !box )
         return std::string();
      EXPECT_FALSE(Shot(shot).empty());
      child.Press(box, XK_Return);

      // the program does not go on: it aborts once the box is answered
      EXPECT_EQ(child.WaitEnd(), SIGABRT) << child.Output();
      EXPECT_TRUE(smtp.Sessions().empty()) << "the report went out by mail";
      return child.Output();
   }

   zmtest::SmtpServer smtp;
};

} // anonymous namespace

TEST_F(FatalEndTest, CancelledReportLeavesNoFile)
{
   FatalChild child(false);
   ASSERT_TRUE(child.Start(MailHost()));
   const Window preview = Preview(child);
   ASSERT_TRUE(preview);
   EXPECT_FALSE(Shot("fatal-end-preview").empty());
   child.Press(preview, XK_Escape);

   const std::string out = FinalBox(child, "fatal-end-cancelled-box");
   EXPECT_TRUE(Has(out, "Fatal error: " + std::string(FATAL_TEXT))) << out;
   EXPECT_TRUE(Has(out, std::string(ABNORMAL) + SAVED_TWO +
                        "Debug report generation has been cancelled.")) << out;

   // nothing of the report is kept, there or in the working directory
   for ( const std::string& name : ListDir(child.Plan().userDir) )
      EXPECT_EQ(name.find(".zip"), std::string::npos) << name;
   for ( const std::string& name : ListDir(child.Plan().tmp) )
      EXPECT_EQ(name.find("dbgrpt"), std::string::npos) << name;
}

TEST_F(FatalEndTest, AcceptedReportIsKeptInUserDirectory)
{
   FatalChild child(false);
   ASSERT_TRUE(child.Start(MailHost()));
   const Window preview = Preview(child);
   ASSERT_TRUE(preview);
   child.Press(preview, XK_Return);

   const std::string out = FinalBox(child, "fatal-end-report-box");
   EXPECT_TRUE(Has(out, std::string(ABNORMAL) + SAVED_TWO +
                        "Debug report wasn't sent but was generated in the file\n")) << out;

   std::vector<std::string> zips;
   for ( const std::string& name : ListDir(child.Plan().userDir) )
   {
      if ( name.size() > 4 && name.compare(name.size() - 4, 4, ".zip") == 0 )
         zips.push_back(child.Plan().userDir + "/" + name);
   }
   ASSERT_EQ(zips.size(), 1u) << out;
   EXPECT_TRUE(Has(out, "generated in the file\n" + zips[0] + "\n\n")) << out;

   std::string error;
   EXPECT_EQ(ZipEntries(zips[0], "error.txt", &error),
             (std::set<std::string>{ "Zelmarin.xml", "error.txt" }));
   EXPECT_TRUE(Has(error, FATAL_TEXT)) << error;

   for ( const std::string& name : ListDir(child.Plan().tmp) )
      EXPECT_EQ(name.find("dbgrpt"), std::string::npos) << name;
}

TEST_F(FatalEndTest, SecondFatalErrorWhileSavingAbortsAtOnce)
{
   FatalChild child(true);
   ASSERT_TRUE(child.Start(MailHost()));

   EXPECT_EQ(child.WaitEnd(), SIGABRT) << child.Output();
   const std::string out = child.Output();
   EXPECT_TRUE(Has(out, "composers open")) << out;
   EXPECT_TRUE(Has(out, "Fatal error: " + std::string(FATAL_TEXT))) << out;
   EXPECT_TRUE(Has(out, "Fatal error: again")) << out;
   EXPECT_FALSE(Has(out, "terminating abnormally")) << out;
   EXPECT_FALSE(child.Seen(PREVIEW_TITLE));
   EXPECT_FALSE(child.Seen(BOX_TITLE));
   EXPECT_TRUE(ListDir(child.Plan().drafts).empty());
   EXPECT_TRUE(smtp.Sessions().empty());
}
