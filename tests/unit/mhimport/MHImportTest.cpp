// Finding the MH root, naming MH folders relative to it, and importing a real
// MH hierarchy made under the scratch HOME through c-client's MH driver.
#include "ASMailFolder.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/MHImport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zmtest;

namespace
{

const char *MSG =
   "From: a@example.org\nTo: b@example.org\nSubject: hello\n"
   "Date: Thu, 1 Jan 2004 10:00:00 +0000\n\nbody\n";

std::string Home()
{
   return std::string(wxGetHomeDir().fn_str());
}

// The MH store: a profile naming it, folders of numbered messages, a
// sequences file, nested folders, a hidden file and a "$" in a name.
std::string MakeMHStore()
{
   const std::string root = Home() + "/Mail";
   for ( const char *d : { "", "/inbox", "/work", "/work/projects", "/pay$HOME" } )
      mkdir((root + d).c_str(), 0700);
   WriteFile(Home() + "/.mh_profile", "Path: Mail\n");
   WriteFile(root + "/inbox/1", MSG);
   WriteFile(root + "/inbox/2", MSG);
   WriteFile(root + "/inbox/.mh_sequences", "unseen: 2\n");
   WriteFile(root + "/work/1", MSG);
   WriteFile(root + "/work/projects/3", MSG);
   WriteFile(root + "/pay$HOME/1", MSG);
   WriteFile(root + "/.hidden", "not a folder\n");
   return root;
}

class TreeEvents : public ZEventReceiver
{
public:
   TreeEvents() { m_handle = ZEventManager::Register(*this, ZEventId_FolderTreeChange); }
   ~TreeEvents() override { ZEventManager::Deregister(m_handle); }

   bool OnZEvent(ZEventData& event) override
   {
      const auto& e = static_cast<const ZEventFolderTreeChangeData&>(event);
      created.push_back(e.GetFolderFullName());
      return true;
   }

   std::vector<wxString> created;

private:
   ZEventManager::Handle m_handle;
};

class MHImportTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ClearAsserts();
      m_root = MakeMHStore();
      m_root = m_root + "/";
      m_file = m_dir.File("Z.conf");
      m_config = CreateGlobalConfig(m_file);
      ASSERT_NE(m_config, nullptr);
      m_config->writeEntry("UserDirectory", wxString(Home() + "/Mail"));
      m_app.reset(new TestApp);
      m_app->SetProfile(m_config);
   }

   void TearDown() override
   {
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      m_app->SetProfile(nullptr);
      m_app.reset();
      SafeDecRef(m_config);
      DestroyGlobalConfig();
      EXPECT_TRUE(TakeAsserts().empty());
   }

   // the messages "Found MH folder ..." in the order they came
   static std::vector<wxString> Found(const LogCapture& log)
   {
      std::vector<wxString> found;
      for ( const CapturedLog& r : log.Records() )
      {
         wxString name;
         if ( r.text.StartsWith("Found MH folder ", &name) )
            found.push_back(name);
      }
      std::sort(found.begin(), found.end());
      return found;
   }

   ScratchDir m_dir{"mhimport"};
   std::string m_file, m_root;
   Profile *m_config = nullptr;
   std::unique_ptr<TestApp> m_app;
};

} // anonymous namespace

TEST_F(MHImportTest, RootIsFoundOnceAndHoldsEntries)
{
   LogCapture log;
   EXPECT_EQ(MailFolder::InitializeMH(), wxString(m_root));
   EXPECT_TRUE(MailFolder::ExistsMH());

   // another directory later changes neither the setting's effect nor the root
   m_config->writeEntry("UserDirectory", wxString(m_dir.Path()));
   EXPECT_EQ(MailFolder::InitializeMH(), wxString(m_root));
   EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "disabled")) << log.All();
}

TEST_F(MHImportTest, FolderNamesRelativeToRoot)
{
   ASSERT_FALSE(MailFolder::InitializeMH().empty());

   struct Case
   {
      std::string path;
      bool ok;
      const char *expected;
   };
   const Case cases[] = {
      { "inbox", true, "inbox" },                      // relative: as it is
      { "work/projects", true, "work/projects" },
      { m_root + "inbox", true, "inbox" },
      { m_root + "work/projects", true, "work/projects" },
      { m_root, true, "" },
      { "/tmp/elsewhere/inbox", false, nullptr },
      { Home() + "/Mailbox/inbox", false, nullptr },   // shares the root's letters only
      { Home() + "/mail/inbox", false, nullptr },      // file names are case-sensitive
   };
   for ( const Case& c : cases )
   {
      LogCapture log;
      wxString path(c.path);
      const bool ok = MailFolder::GetMHFolderName(&path);
      EXPECT_EQ(ok, c.ok) << c.path;
      if ( c.ok )
      {
         EXPECT_EQ(path, wxString(c.expected)) << c.path;
      }
      else
      {
         const wxString text = wxString::Format(
            "Invalid MH folder name '%s' - all MH folders should be under '%s' directory.",
            wxString(c.path), wxString(m_root));
         EXPECT_TRUE(log.ContainsAt(wxLOG_Error, text)) << log.All();
         EXPECT_EQ(path, wxString(c.path));
      }
   }
}

TEST_F(MHImportTest, ImportCreatesGroupAndTheFoldersFoundBelowIt)
{
   TreeEvents events;
   LogCapture log;
   EXPECT_TRUE(MailFolder::ImportFoldersMH(m_root, true)) << log.All();
   EXPECT_FALSE(log.Contains("Failed to import MH subfolders")) << log.All();

   const std::vector<wxString> expected = { "inbox", "pay$HOME", "work", "work/projects" };
   EXPECT_EQ(Found(log), expected) << log.All();

   ZFolder *group = ZFolder::Get("MH folders");
   ASSERT_TRUE(group);
   EXPECT_EQ(group->GetType(), ZF_MH);
   EXPECT_TRUE(group->GetPath().empty());
   // each folder found is made below the group, a level for each "/", its
   // path its MH name; a "$" would be read as a variable of the environment
   EXPECT_EQ(group->GetSubfolderCount(), 2u);
   group->DecRef();
   struct Made { const char *name, *path; };
   for ( const Made& m : { Made{ "MH folders/inbox", "inbox" },
                           Made{ "MH folders/work", "work" },
                           Made{ "MH folders/work/projects", "work/projects" } } )
   {
      SCOPED_TRACE(m.name);
      ZFolder *f = ZFolder::Get(m.name);
      ASSERT_TRUE(f);
      EXPECT_EQ(f->GetType(), ZF_MH);
      EXPECT_EQ(f->GetPath(), m.path);
      f->DecRef();
   }

   ZEventManager::DispatchPending();
   std::vector<wxString> created = events.created;
   std::sort(created.begin(), created.end());
   EXPECT_EQ(created, (std::vector<wxString>{ "MH folders", "MH folders/inbox",
                                              "MH folders/work",
                                              "MH folders/work/projects" }));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "The MH folder 'pay$HOME' was not imported: its "
                                             "name cannot be a folder name.")) << log.All();

   // the "$" name is reported as it is, not as the home directory
   EXPECT_FALSE(log.Contains(wxString("Found MH folder pay") + wxGetHomeDir()));
}

TEST_F(MHImportTest, ImportOfOneLevelCreatesOnlyTheGroup)
{
   LogCapture log;
   EXPECT_TRUE(MailFolder::ImportFoldersMH(m_root, false)) << log.All();
   EXPECT_TRUE(Found(log).empty());
   ZFolder *group = ZFolder::Get("MH folders");
   ASSERT_TRUE(group);
   EXPECT_EQ(group->GetType(), ZF_MH);
   group->DecRef();
}

TEST_F(MHImportTest, ImportFailsWhenGroupExists)
{
   ASSERT_TRUE(MailFolder::ImportFoldersMH(m_root, false));

   LogCapture log;
   EXPECT_FALSE(MailFolder::ImportFoldersMH(m_root, true));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                              wxString::Format("Failed to create root MH folder at '%s'.",
                                               wxString(m_root)))) << log.All();
   EXPECT_TRUE(Found(log).empty());
}

TEST_F(MHImportTest, ImportOfAnotherRootListsItsFolders)
{
   const wxString before = MailFolder::InitializeMH();
   ASSERT_FALSE(before.empty());

   ScratchDir other("mhother");
   mkdir(other.File("inbox").c_str(), 0700);
   mkdir(other.File("lists").c_str(), 0700);
   WriteFile(other.File("lists/1"), MSG);

   LogCapture log;
   EXPECT_TRUE(MailFolder::ImportFoldersMH(wxString(other.Path() + "/"), true)) << log.All();
   const std::vector<wxString> expected = { "inbox", "lists" };
   EXPECT_EQ(Found(log), expected) << log.All();

   // the remembered root stays, and c-client opens MH folders below it again
   EXPECT_EQ(MailFolder::InitializeMH(), before);
   ZFolder *f = ZFolder::Get("MH folders/inbox");
   ASSERT_TRUE(f);
   MailFolder *mf = MailFolder::OpenFolder(f);
   f->DecRef();
   ASSERT_TRUE(mf) << log.All();
   EXPECT_EQ(mf->GetMessageCount(), 2u);
   EXPECT_TRUE(mf->Ping());
   mf->Close(false);
   mf->DecRef();
}

namespace
{

// Runs one of nmh's own commands (from /usr/bin/mh) on the scratch home; its
// exit status, -1 when it could not be run.
int RunNmh(const std::vector<std::string>& args)
{
   const std::string program = "/usr/bin/mh/" + args[0];
   if ( access(program.c_str(), X_OK) != 0 )
      return -1;
   const pid_t pid = fork();
   if ( pid == 0 )
   {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      setenv("HOME", Home().c_str(), 1);
      setenv("MH", (Home() + "/.mh_profile").c_str(), 1);
      std::vector<char *> argv;
      argv.push_back(const_cast<char *>(program.c_str()));
      for ( size_t n = 1; n < args.size(); n++ )
         argv.push_back(const_cast<char *>(args[n].c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
   }
   int status = 0;
   if ( pid < 0 || waitpid(pid, &status, 0) != pid )
      return -1;
   return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // anonymous namespace

// A year's archive below a folder, made and filled by nmh itself: it is
// imported as a folder of its own, and its parent holds only its messages.
TEST_F(MHImportTest, AllDigitSubfolderIsAFolderAndNoMessage)
{
   ASSERT_EQ(RunNmh({ "folder", "-create", "+work/2026" }), 0) << "nmh is not installed";
   const std::string msg = m_dir.File("msg");
   ASSERT_TRUE(WriteFile(msg, MSG));
   ASSERT_EQ(RunNmh({ "refile", "-file", msg, "+work/2026" }), 0);
   ASSERT_TRUE(WriteFile(msg, MSG));
   ASSERT_EQ(RunNmh({ "refile", "-file", msg, "+work" }), 0);
   struct stat st;
   ASSERT_EQ(stat((m_root + "work/2026/1").c_str(), &st), 0);

   LogCapture log;
   ASSERT_TRUE(MailFolder::ImportFoldersMH(m_root, true)) << log.All();
   const std::vector<wxString> expected = { "inbox", "pay$HOME", "work", "work/2026",
                                            "work/projects" };
   EXPECT_EQ(Found(log), expected) << log.All();

   struct Box { const char *name, *path; MsgnoType count; };
   for ( const Box& b : { Box{ "MH folders/work/2026", "work/2026", 1 },
                          // its own message and the one refiled, not the archive
                          Box{ "MH folders/work", "work", 2 } } )
   {
      SCOPED_TRACE(b.name);
      ZFolder *f = ZFolder::Get(b.name);
      ASSERT_TRUE(f);
      EXPECT_EQ(f->GetPath(), b.path);
      MailFolder *mf = MailFolder::OpenFolder(f);
      f->DecRef();
      ASSERT_TRUE(mf) << log.All();
      EXPECT_EQ(mf->GetMessageCount(), b.count);
      // a ping looks at the directory again
      EXPECT_TRUE(mf->Ping());
      EXPECT_EQ(mf->GetMessageCount(), b.count);
      mf->Close(false);
      mf->DecRef();
   }
}

namespace
{

class Importer : public MHFoldersImporter
{
public:
   void OnNewFolder(const wxString& name) override { found.push_back(name); }
   std::vector<wxString> found;
};

// one listing result for the importer, handed over as the event manager would
bool Deliver(MHFoldersImporter& to, ASMailFolderResult *r)
{
   ZEventASFolderResultData event(r);
   r->DecRef();
   return to.OnZEvent(event);
}

} // anonymous namespace

TEST(MHFoldersImporter, NamesThatCannotBeFolderNamesAreRefused)
{
   struct Case
   {
      wxString listed;
      const char *name;   // null: refused with a warning
   };
   const Case cases[] = {
      { "inbox", "inbox" },
      { "#mh/work/projects", "work/projects" },
      { "#mh//abs", "abs" },             // leading slashes are no part of the name
      { "a$HOME", "a$HOME" },
      { "a/../../etc", nullptr },
      { "..", nullptr },
      { "a/./b", nullptr },
      { "a//b", nullptr },
      { "a/", nullptr },
      { wxString("a\0b", 3), nullptr },
      { "#mh/", nullptr },
   };
   for ( const Case& c : cases )
   {
      LogCapture log;
      Importer importer;
      EXPECT_FALSE(Deliver(importer,
                           ASMailFolderResultFolderExists::Create(nullptr, c.listed, '/', 0,
                                                                  &importer, 1)));
      if ( c.name )
      {
         EXPECT_EQ(importer.found, std::vector<wxString>{ c.name }) << c.listed;
      }
      else
      {
         EXPECT_TRUE(importer.found.empty()) << c.listed;
         EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "was not imported")) << c.listed;
      }
      EXPECT_FALSE(importer.IsDone());
   }
}

TEST(MHFoldersImporter, TakesOnlyItsOwnListingResults)
{
   Importer importer, other;

   // another receiver's result goes on to it
   EXPECT_TRUE(Deliver(importer, ASMailFolderResultFolderExists::Create(nullptr, "x", '/', 0,
                                                                        &other, 1)));
   // a result of another operation for this importer stops here, unused
   EXPECT_FALSE(Deliver(importer, ASMailFolderResultInt::Create(nullptr, 1,
                                                                ASMailFolder::Op_MarkRead,
                                                                nullptr, 1, &importer)));
   EXPECT_TRUE(importer.found.empty());
   EXPECT_FALSE(importer.IsDone());

   EXPECT_FALSE(Deliver(importer, ASMailFolderResultFolderExists::CreateNoMore(nullptr,
                                                                              &importer, 1)));
   EXPECT_TRUE(importer.IsDone());
   EXPECT_FALSE(other.IsDone());
}

// The root is found once per run, so a run without an MH directory is tried
// in a process of its own.
TEST(MHImportDeathTest, NoDirectoryDisablesMH)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   ScratchDir dir("nomh");
   const std::string conf = dir.File("Z.conf");
   EXPECT_EXIT(
      {
         Profile *config = CreateGlobalConfig(conf);
         config->writeEntry("UserDirectory", wxString());
         TestApp app;
         app.SetProfile(config);
         LogCapture log;
         wxString path(dir.Path() + "/inbox");
         const bool ok = MailFolder::InitializeMH().empty() && !MailFolder::ExistsMH() &&
                         !MailFolder::GetMHFolderName(&path) &&
                         log.ContainsAt(wxLOG_Error,
                                        "Sorry, support for MH folders is disabled.");
         fprintf(stderr, "%s", ok ? "MH disabled as expected" : "MH not disabled");
         _exit(0);
      },
      ::testing::ExitedWithCode(0), "MH disabled as expected");
}
