// A fatal error of the mail library ends the program in a child process: what
// it logs, what it keeps (composers, settings, folder counts) and that it ends
// by abort; a second fatal error while the first is handled ends it at once.
#include "TestSupport.h"

#include "Composer.h"
#include "Profile.h"
#include "ZEvent.h"
#include "mail/MfStatusCache.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// c-client's own fatal error, as the library raises it
extern "C" void fatal(char *string);

namespace
{

enum Entry
{
   Entry_MailLibrary,   // c-client's fatal(), through our callback
   Entry_Application    // ZAppFatalError()
};

// An application over a local directory that ends as every front end does.
class FatalApp : public zmtest::TestApp
{
public:
   explicit FatalApp(const std::string& localDir) { m_localDir = localDir; }
   void OnFatalError(const wxString& message) override { ZAppBase::OnFatalError(message); }
};

void RaiseFatal(Entry entry, const char *text)
{
   if ( entry == Entry_MailLibrary )
   {
      std::string copy(text);
      fatal(&copy[0]);
   }
   else
   {
      ZAppFatalError(text);
   }
}

// Composers as the saving finds them: notes what the program looks like then,
// and may fail a second time.
class SavingComposers : public ComposerFactory
{
public:
   SavingComposers(const std::string& note, int saved, bool failAgain, Entry entry)
      : m_note(note), m_saved(saved), m_failAgain(failAgain), m_entry(entry)
   {
      m_old = Composer_SetFactory(this);
   }
   ~SavingComposers() override { Composer_SetFactory(m_old); }

   Composer *CreateNewMessage(const MailFolder::Params&, Profile *) override { return nullptr; }
   Composer *CreateNewArticle(const MailFolder::Params&, Profile *) override { return nullptr; }
   void RestoreAll() override { }

   int SaveAll() override
   {
      zmtest::WriteFile(m_note,
         std::string("suspended ") + (ZEventManager::IsSuspended() ? "1" : "0") +
         " stage " + std::to_string(zApp->GetCycleStage()) +
         " background " + (zApp->AllowBgProcessing() ? "1" : "0") + "\n");
      if ( m_failAgain )
         RaiseFatal(m_entry, "again");
      return m_saved;
   }

private:
   std::string m_note;
   int m_saved;
   bool m_failAgain;
   Entry m_entry;
   ComposerFactory *m_old;
};

struct ChildResult
{
   bool aborted = false;
   std::string log;     // what the child wrote to its standard error
};

// Runs the program's end in a child over the files of dir.
ChildResult RunFatalChild(const zmtest::ScratchDir& dir, Entry entry, int saved,
                          bool failAgain)
{
   ChildResult result;
   const std::string errFile = dir.File("stderr.txt");

   fflush(nullptr);
   const pid_t pid = fork();
   if ( pid < 0 )
      return result;

   if ( pid == 0 )
   {
      const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if ( fd < 0 )
         _exit(3);
      dup2(fd, 2);

      // no windows and no scripted answers here: what the user is told is logged
      ZUI_SetServices(nullptr);
      wxLog::SetActiveTarget(new wxLogStderr);
      wxLog::SetTimestamp(wxString());

      Profile *root = CreateGlobalConfig(dir.File("z.conf"));
      if ( !root )
         _exit(4);
      FatalApp app(dir.File("user"));
      app.SetProfile(root);
      SavingComposers composers(dir.File("composers.txt"), saved, failAgain, entry);

      // changes not yet saved when the error comes
      root->writeEntry("Unsaved", wxString("kept"));
      MailFolderStatus status;
      status.total = 7;
      status.newmsgs = 1;
      status.unread = 2;
      status.flagged = 0;
      MfStatusCache::Get()->UpdateStatus("Inbox", status);

      RaiseFatal(entry, "boom");
      _exit(5);   // never: the end aborts
   }

   int status = 0;
   if ( waitpid(pid, &status, 0) == pid )
      result.aborted = WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
   result.log = zmtest::ReadFile(errFile);
   return result;
}

bool Has(const std::string& text, const std::string& what)
{
   return text.find(what) != std::string::npos;
}

const char ABNORMAL[] =
   "The application is terminating abnormally,\nsorry for the inconvenience.\n\n";

} // anonymous namespace

TEST(FatalErrorTest, AbnormalEndKeepsWhatItCan)
{
   struct Case
   {
      const char *what;
      Entry entry;
      int saved;
      const char *composerLine;   // after the fixed text; empty for none
      bool loggedByMailLibrary;
   } cases[] =
   {
      { "from the mail library", Entry_MailLibrary, 2,
        "2 unsaved messages were saved,\nthey will be restored on the next program startup.\n",
        true },
      { "no composers", Entry_Application, 0, "", false },
      { "composers not all saved", Entry_Application, -1,
        "Not all composer windows could be saved.\n", false },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      zmtest::ScratchDir dir("fatal");
      const ChildResult r = RunFatalChild(dir, c.entry, c.saved, false);

      EXPECT_TRUE(r.aborted) << r.log;
      EXPECT_EQ(Has(r.log, "Fatal error: boom"), c.loggedByMailLibrary) << r.log;

      // the user is told, with the composers
      const std::string told = std::string(ABNORMAL) + c.composerLine;
      EXPECT_TRUE(Has(r.log, told)) << r.log;
      if ( !*c.composerLine )
      {
         EXPECT_FALSE(Has(r.log, "were saved")) << r.log;
         EXPECT_FALSE(Has(r.log, "could be saved")) << r.log;
      }

      // saved with the events stopped and the background work held off
      EXPECT_EQ(zmtest::ReadFile(dir.File("composers.txt")),
                "suspended 1 stage 2 background 0\n");
      EXPECT_TRUE(Has(zmtest::ReadFile(dir.File("z.conf")), "Unsaved=kept"))
         << zmtest::ReadFile(dir.File("z.conf"));
      EXPECT_TRUE(Has(zmtest::ReadFile(dir.File("user/cache/status")), "\nInbox:7:1:2:0\n"))
         << zmtest::ReadFile(dir.File("user/cache/status"));
   }
}

TEST(FatalErrorTest, SecondFatalErrorEndsAtOnce)
{
   struct Case { const char *what; Entry entry; } cases[] =
   {
      { "from the mail library", Entry_MailLibrary },
      { "through the application", Entry_Application },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      zmtest::ScratchDir dir("fatal2");
      const ChildResult r = RunFatalChild(dir, c.entry, 2, true);

      EXPECT_TRUE(r.aborted) << r.log;
      if ( c.entry == Entry_MailLibrary )
      {
         EXPECT_TRUE(Has(r.log, "Fatal error: boom")) << r.log;
         EXPECT_TRUE(Has(r.log, "Fatal error: again")) << r.log;
      }

      // the saving had begun and went no further
      EXPECT_FALSE(zmtest::ReadFile(dir.File("composers.txt")).empty());
      EXPECT_FALSE(Has(r.log, "terminating abnormally")) << r.log;
      EXPECT_FALSE(Has(zmtest::ReadFile(dir.File("z.conf")), "Unsaved"));
      EXPECT_TRUE(zmtest::ReadFile(dir.File("user/cache/status")).empty());
   }
}
